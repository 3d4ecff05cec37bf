/*
 * Drives generate::RunIntBatD from a full set of controls to the written files, and judges it by
 * the returned result, the last status text, the progress values and the lines on disk. controls()
 * gives a set that passes the checks, and the tests change the fields they are about. hooks()
 * leads the callbacks and flags back into the fixture, so panel_, progress_, stop_ and busy_ show
 * what the run did. The random generator is global and moves on with the draws, so a comparison of
 * two runs has to seed it before each of them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "IssueRunFixture.h"
#include "generate/IntBatDRun.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"

namespace test_int_bat_d_run {

using generate::IntBatDControls;
using generate::IntBatDHooks;
using generate::IntBatDResult;

// One text per issue. Each has 14 CRLF-ended lines, one per match, with three tab-separated odds,
// which is why the written media have 14 items.
const char* const kOddsD[2] = {
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n",
    "1.80\t3.40\t4.20\r\n2.10\t3.10\t3.30\r\n2.50\t3.00\t2.80\r\n1.45\t4.00\t6.50\r\n3.10\t3.20\t2.20\r\n"
    "2.00\t3.20\t3.60\r\n1.70\t3.50\t4.80\r\n2.60\t3.10\t2.70\r\n2.30\t3.00\t3.10\r\n1.95\t3.30\t3.80\r\n"
    "1.60\t3.70\t5.40\r\n2.80\t3.10\t2.50\r\n2.15\t3.05\t3.35\r\n1.50\t3.90\t6.00\r\n",
};
// Issue A is 2009069 and issue B 2009070; some tests below spell these numbers out in folder
// names, so a change in the fixture has to be carried over there.
constexpr int32_t kIssueA = issue_run_fixture::kRunIssueA;
constexpr int32_t kIssueB = issue_run_fixture::kRunIssueB;

// The 14 item texts of a plain line (name TAB author TAB items).
QStringList itemsOfLine(const QString& line) {
    // Holds for the tab-separated form only, where the items come last and are joined by hyphens;
    // the forms of codes 1 and 2 are not read through here.
    return line.split(QLatin1Char('\t')).last().split(QLatin1Char('-'));
}

// Counts the places where two media differ. An item is compared as a whole, so a double against
// one of its own singles counts as one place, and so does a result against the empty marker. Both
// lists need 14 items, since the loop indexes them without looking at their size.
int distanceOf(const QStringList& a, const QStringList& b) {
    int d = 0;
    for (int k = 0; k < 14; ++k) d += a[k] != b[k] ? 1 : 0;
    return d;
}

class IntBatDRunTest : public issue_run_fixture::IssueRunFixture {
protected:
    // Sets up both issues from odds alone. The votes test builds on that: it writes a vote file
    // for issue B and expects issue A to have no shares.
    void SetUp() override { SetUpIssues(kOddsD, nullptr, 777); }

    // Odds, any 9, layout 72 (two triples, three doubles), 2 groups of 5, issue A, no spacing.
    IntBatDControls controls(std::vector<int32_t> issues = {kIssueA}) {
        // Fields not set here keep their defaults, and the tests count on them: odds basis, format
        // code 0 and the extension .txt, as the expected file names show.
        IntBatDControls c;
        c.output = out_.path();
        c.gamesText = QStringLiteral("9");
        // The lambda holds its own copy of the list, so the controls stay usable after this method
        // has returned.
        c.issueSet = [issues] { return issues; };
        c.groupText = QStringLiteral("2");
        c.countText = QStringLiteral("5");
        // The bracket gives the matches with one, two and three results: 4 + 3 + 2 = 9 matches,
        // and 2*2*2 * 3*3 = 72 bets. The nine agree with the games text above.
        c.mediaText = QStringLiteral("72[4,3,2]");
        return c;
    }
    // The run gets pointers to stop_ and busy_, not copies, so a callback can set stop_ in mid-run
    // and the test can read busy_ afterwards. The yield hook stays unset; tests that count turns
    // or press Esc add their own.
    IntBatDHooks hooks() {
        IntBatDHooks h;
        h.status = [this](const QString& t) { panel_ = t; };
        h.setProgress = [this](int32_t v) { progress_.push_back(v); };
        h.stop = &stop_;
        h.busy = &busy_;
        return h;
    }

    // Grows over all runs of a test, as hooks() does not clear it. The tests that check its size
    // therefore run the batch once only.
    std::vector<int32_t> progress_;
};

// Every case spoils the valid controls and names the one message that must appear. The cases with
// two faults fix the order of the checks, so moving a check in the run changes which text the user
// sees and fails here.
TEST_F(IntBatDRunTest, ChecksRefuseInOrderAndStartNothing) {
    struct Case {
        const char* what;
        std::function<void(IntBatDControls&)> edit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"no folder", [](IntBatDControls& c) { c.output = QStringLiteral("  "); },
         "媒体输出文件夹设置错误。"},
        {"games 0", [](IntBatDControls& c) { c.gamesText = QStringLiteral("0"); }, "任选场次设置错误。"},
        {"games 15", [](IntBatDControls& c) { c.gamesText = QStringLiteral("15"); }, "任选场次设置错误。"},
        {"games text", [](IntBatDControls& c) { c.gamesText = QStringLiteral("x"); }, "任选场次设置错误。"},
        // A typed count below the layout's five matches with two or three results.
        {"games below layout", [](IntBatDControls& c) { c.gamesText = QStringLiteral("4"); },
         "任选场次设置错误。"},
        {"no issue", [](IntBatDControls& c) { c.issueSet = [] { return std::vector<int32_t>{}; }; },
         "尚未设定期次，或设置的期次有误。"},
        {"groups", [](IntBatDControls& c) { c.groupText = QStringLiteral("a"); },
         "生成组数/每组条数设置错误。"},
        {"count", [](IntBatDControls& c) { c.countText = QString(); }, "生成组数/每组条数设置错误。"},
        {"no layout", [](IntBatDControls& c) { c.mediaText.clear(); }, "指定的媒体注数类型无效。"},
        {"unknown layout", [](IntBatDControls& c) { c.mediaText = QStringLiteral("73[1]"); },
         "指定的媒体注数类型无效。"},
        {"zero", [](IntBatDControls& c) { c.countText = QStringLiteral("0"); },
         "每组条数/生成组数不能设置为零。"},
        {"spacing",
         [](IntBatDControls& c) {
             // Baseline controls leave spacing off, so the index matters only together with this
             // switch. Index -1 chooses no entry.
             c.disperse = true;
             c.disperseIndex = -1;
         },
         "离散化类型设置错误。"},
        // Two faults at once: the earlier check speaks.
        {"games before issues",
         [](IntBatDControls& c) {
             // Both the games text and the issue set are bad here; the games message must win.
             c.gamesText = QStringLiteral("x");
             c.issueSet = [] { return std::vector<int32_t>{}; };
         },
         "任选场次设置错误。"},
        {"numbers before layout",
         [](IntBatDControls& c) {
             c.groupText = QStringLiteral("a");
             c.mediaText.clear();
         },
         "生成组数/每组条数设置错误。"},
        {"layout before zero",
         [](IntBatDControls& c) {
             c.mediaText.clear();
             c.countText = QStringLiteral("0");
         },
         "指定的媒体注数类型无效。"},
        {"spacing before typed games",
         [](IntBatDControls& c) {
             // Four is a number from 1 to 14 and so passes the first games check. It fails only
             // against the layout, and that comparison comes after the spacing check.
             c.gamesText = QStringLiteral("4");
             c.disperse = true;
             c.disperseIndex = -1;
         },
         "离散化类型设置错误。"},
    };
    for (const Case& k : cases) {
        IntBatDControls c = controls();
        k.edit(c);
        // Cleared for each case, or the message of the case before could pass for this one where
        // two neighbours expect the same text.
        panel_.clear();
        const IntBatDResult r = generate::RunIntBatD(c, hooks());
        EXPECT_TRUE(r.refused) << k.what;
        EXPECT_FALSE(r.started) << k.what;
        EXPECT_EQ(panel_, QString::fromUtf8(k.text)) << k.what;
        // A refusal must come before any folder is made for the issue.
        EXPECT_FALSE(QFileInfo::exists(issueDir(kIssueA))) << k.what;
    }
}

// A number of groups or of media per group beyond a Long ends the run with the overflow before
// anything is drawn or written; a box that holds no number is still refused first.
TEST_F(IntBatDRunTest, GroupsOrCountBeyondALongEndTheRunWithTheOverflow) {
    // A Long ends at 2147483647, so 2147483648 is the first count that does not fit. The groups
    // text of twenty nines is beyond 64 bits as well and must end in the same message, not in a
    // wrapped number. The last row has a bad groups box beside a count that is too large, and the
    // bad box wins.
    struct Case {
        const char* groups;
        const char* count;
        bool failed;
        const char* text;
    } cases[] = {
        {"99999999999", "5", true, "批量智能媒体生成失败：溢出"},
        {"2", "2147483648", true, "批量智能媒体生成失败：溢出"},
        {"99999999999999999999", "5", true, "批量智能媒体生成失败：溢出"},
        {"a", "99999999999", false, "生成组数/每组条数设置错误。"},
    };
    for (const Case& k : cases) {
        IntBatDControls c = controls();
        c.groupText = QString::fromLatin1(k.groups);
        c.countText = QString::fromLatin1(k.count);
        panel_.clear();
        const IntBatDResult r = generate::RunIntBatD(c, hooks());
        EXPECT_EQ(r.failed, k.failed) << k.groups << "/" << k.count;
        // An overflow counts as a failure and not as a refusal, so exactly one of the two flags is
        // set in each row.
        EXPECT_EQ(r.refused, !k.failed) << k.groups << "/" << k.count;
        EXPECT_FALSE(r.started) << k.groups << "/" << k.count;
        EXPECT_EQ(panel_, QString::fromUtf8(k.text)) << k.groups << "/" << k.count;
        // The busy flag has to be down again on these early ends too, not only after a full run.
        EXPECT_FALSE(busy_);
        EXPECT_FALSE(QFileInfo::exists(issueDir(kIssueA))) << k.groups << "/" << k.count;
    }
}

TEST_F(IntBatDRunTest, EmptyMatchesAndFormatsByCode) {
    // N 9 with the single-bet layout: nine single results and five empty matches.
    struct Case {
        int32_t code;
        const char* ext;
        QChar empty;
    };
    // The code picks the line form and the empty marker, while the extension is handed over
    // separately. Codes 0 and 3 share .txt and differ in the marker.
    for (const Case k : {Case{0, ".txt", QLatin1Char('?')}, Case{1, ".zsm", QLatin1Char('#')},
                         Case{2, ".mt.txt", QLatin1Char('?')}, Case{3, ".txt", QLatin1Char('#')}}) {
        IntBatDControls c = controls();
        // Nine matches with one result each make a single bet, and 14 - 9 = 5 matches stay empty.
        c.mediaText = QStringLiteral("1[9,0,0]");
        c.groupText = QStringLiteral("1");
        c.formatCode = k.code;
        c.extension = QString::fromLatin1(k.ext);
        const IntBatDResult r = generate::RunIntBatD(c, hooks());
        ASSERT_FALSE(r.failed) << panel_.toStdString();
        const QString path =
            issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_1(5)") + QString::fromLatin1(k.ext);
        const QStringList l = lines(path);
        ASSERT_EQ(l.size(), 5) << k.code;
        // Counting over the whole line works because neither the name nor the author contains the
        // marker.
        for (const QString& line : l) EXPECT_EQ(line.count(k.empty), 5) << k.code << line.toStdString();
        // Code 2 lines start with the author and an equals sign; there is no media name in front
        // as in code 0.
        if (k.code == 2) {
            EXPECT_TRUE(l[0].startsWith(QStringLiteral("赔率虚拟[1]_1="))) << l[0].toStdString();
        }
        if (k.code == 0) {
            const QStringList items = itemsOfLine(l[0]);
            ASSERT_EQ(items.size(), 14);
            int singles = 0;
            // A single is one character long, and so is the empty marker, which has to be left out
            // of the count.
            for (const QString& m : items) singles += m.size() == 1 && m != QStringLiteral("?") ? 1 : 0;
            EXPECT_EQ(singles, 9);
            EXPECT_TRUE(l[0].startsWith(QStringLiteral("R9智能媒体\t赔率虚拟[1]_1\t")));
        }
        // Codes 0 and 3 write the same file name, so the file is removed to keep an old one from
        // being read as the new result.
        QFile::remove(path);
    }
    // N 14 leaves no empty match.
    IntBatDControls c = controls();
    // The typed count, not the nine matches named by the layout, decides how many matches get a
    // result.
    c.gamesText = QStringLiteral("14");
    generate::RunIntBatD(c, hooks());
    for (const QString& line : lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率72_1(5).txt")))
        EXPECT_FALSE(line.contains(QLatin1Char('?'))) << line.toStdString();
}

// Two issues with 2 groups of 6 give 12 media per issue and 24 progress steps. The serial runs on
// through the groups of an issue and starts again with the next issue, while the progress value
// covers the whole run.
TEST_F(IntBatDRunTest, SerialsRestartPerIssueAndProgressRunsOn) {
    IntBatDControls c = controls({kIssueA, kIssueB});
    c.groupText = QStringLiteral("2");
    c.countText = QStringLiteral("6");
    const IntBatDResult r = generate::RunIntBatD(c, hooks());
    EXPECT_EQ(r.files, 4);
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。"));
    for (const int32_t issue : {kIssueA, kIssueB}) {
        QStringList authors;
        for (const char* g : {"1", "2"})
            for (const QString& line :
                 lines(issueDir(issue) +
                       QStringLiteral("智能媒体_赔率72_%1(6).txt").arg(QString::fromLatin1(g))))
                authors << line.split(QLatin1Char('\t'))[1];
        ASSERT_EQ(authors.size(), 12);
        // Serials are padded to the width of the issue's total: 2 * 6 = 12 has two digits, hence
        // _01. The run with 1 * 5 media above writes _1.
        EXPECT_EQ(authors.first(), QStringLiteral("赔率虚拟[72]_01"));
        // Entry 9 is the fourth media of group 2, since group 1 took serials 1 to 6; it shows that
        // a new group does not restart the count.
        EXPECT_EQ(authors[9], QStringLiteral("赔率虚拟[72]_10"));
        EXPECT_EQ(authors.last(), QStringLiteral("赔率虚拟[72]_12"));
    }
    ASSERT_EQ(progress_.size(), 24u);
    for (size_t i = 0; i < progress_.size(); ++i) EXPECT_EQ(progress_[i], int32_t(i + 1));
    // The current issue is put back; the switches stay as the run set them.
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

TEST_F(IntBatDRunTest, SpacingKeepsGroupsApartAndEndsAGroupItCannotFill) {
    // "N-3": every two media of a group differ in three or more places.
    IntBatDControls c = controls();
    c.groupText = QStringLiteral("1");
    c.countText = QStringLiteral("200");
    c.disperse = true;
    // The index is one below the required distance: 1 stands for "N-2", 2 for "N-3" and 13 for
    // "N-14".
    c.disperseIndex = 2;
    generate::RunIntBatD(c, hooks());
    const QStringList l = lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率72_1(200).txt"));
    ASSERT_EQ(l.size(), 200);
    // Compares all 200 * 199 / 2 = 19,900 pairs, because spacing has to hold within the whole
    // group and not just between neighbours.
    for (int a = 0; a < l.size(); ++a)
        for (int b = a + 1; b < l.size(); ++b) ASSERT_GE(distanceOf(itemsOfLine(l[a]), itemsOfLine(l[b])), 3);

    // Any 1 match, one result: 42 patterns. Without spacing the group fills with repeats and
    // holds media one place apart (same match, other result).
    c.gamesText = QStringLiteral("1");
    c.mediaText = QStringLiteral("1[1,0,0]");
    // Sixty media cannot all differ when there are only 14 * 3 = 42 patterns, so repeats are
    // certain here.
    c.countText = QStringLiteral("60");
    c.disperse = false;
    generate::RunIntBatD(c, hooks());
    const QStringList free = lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_1(60).txt"));
    ASSERT_EQ(free.size(), 60);
    QSet<QString> distinct;
    bool oneApart = false;
    for (int a = 0; a < free.size(); ++a) {
        distinct.insert(free[a].split(QLatin1Char('\t')).last());
        // Two media on the same match with different results are one place apart. On different
        // matches they are two apart, as each has an empty marker where the other has its result.
        for (int b = a + 1; b < free.size(); ++b)
            oneApart = oneApart || distanceOf(itemsOfLine(free[a]), itemsOfLine(free[b])) == 1;
    }
    EXPECT_LT(distinct.size(), 60);
    EXPECT_LE(distinct.size(), 42);
    EXPECT_TRUE(oneApart);

    // "N-2" allows one media per match: 14 at most. The group ends there with a message.
    c.disperse = true;
    // A distance of two rules out a second media on a match already used, and there are 14
    // matches. The group asks for 20, so it cannot be filled.
    c.disperseIndex = 1;
    c.countText = QStringLiteral("20");
    int yields = 0;
    IntBatDHooks h = hooks();
    h.yield = [&yields] { ++yields; };
    const IntBatDResult r = generate::RunIntBatD(c, h);
    EXPECT_FALSE(r.failed);
    // Giving up a group is counted but is no failure: the 14 media found are still written, under
    // the name that says 20.
    EXPECT_EQ(r.givenUp, 1);
    EXPECT_EQ(lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_1(20).txt")).size(), 14);
    EXPECT_TRUE(panel_.contains(QStringLiteral("无法满足离散化要求"))) << panel_.toStdString();
    // The redraws must keep yielding, at least once for every 256 refusals up to the limit;
    // otherwise the window would freeze and Esc go unheard while a group cannot be filled.
    EXPECT_GT(yields, generate::kIntBatDRefusals / 256 - 1);
}

TEST_F(IntBatDRunTest, EscWhileASpacingCannotBeMetStopsTheRun) {
    IntBatDControls c = controls();
    c.gamesText = QStringLiteral("1");
    c.mediaText = QStringLiteral("1[1,0,0]");
    c.groupText = QStringLiteral("1");
    c.countText = QStringLiteral("20");
    c.disperse = true;
    // With one filled match two media differ in two places at most, so a distance of 14 refuses
    // every media after the first and the run stays in its redraws.
    c.disperseIndex = 13;  // "N-14"
    int yields = 0;
    IntBatDHooks h = hooks();
    // The first yield is the one of media 1; the next come from the redraws.
    h.yield = [&] {
        if (++yields == 2) stop_ = true;
    };
    const IntBatDResult r = generate::RunIntBatD(c, h);
    EXPECT_TRUE(r.stopped);
    // The stop ends the group before the refusal limit is reached, so it does not count as given
    // up.
    EXPECT_EQ(r.givenUp, 0);
    // The one media accepted before the stop is still written.
    EXPECT_EQ(lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_1(20).txt")).size(), 1);
}

TEST_F(IntBatDRunTest, EscMidGroupWritesTheShortGroup) {
    IntBatDControls c = controls();
    c.countText = QStringLiteral("1000");
    int yields = 0;
    IntBatDHooks h = hooks();
    // Yields: media 1, after group 1, media 1025 (the 25th of group 2).
    h.yield = [&] {
        // Media 1025 is the next one to yield after media 1, a step of 1,024. With 1000 media in
        // group 1 it is number 25 of group 2.
        if (++yields == 3) stop_ = true;
    };
    const IntBatDResult r = generate::RunIntBatD(c, h);
    EXPECT_TRUE(r.stopped);
    // A stopped run closes with the same text as a finished one; only the result's stopped flag
    // tells them apart.
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率72_1(1000).txt")).size(), 1000);
    // The name keeps the count asked for, although the file holds 25 lines.
    EXPECT_EQ(lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率72_2(1000).txt")).size(), 25);
    EXPECT_FALSE(busy_);
}

TEST_F(IntBatDRunTest, UnknownIssueSkippedMissingFolderMadeWriteFailureReported) {
    IntBatDControls c = controls({2009001, kIssueA});
    // Neither level of this folder exists, so the run has to make both.
    c.output = out_.path() + QStringLiteral("/a/b");
    const IntBatDResult r = generate::RunIntBatD(c, hooks());
    EXPECT_FALSE(r.failed);
    // Two groups of the known issue; the unknown one adds no file and no folder.
    EXPECT_EQ(r.files, 2);
    EXPECT_TRUE(
        QFileInfo::exists(out_.path() + QStringLiteral("/a/b/toto-2009069/智能媒体_赔率72_1(5).txt")));
    EXPECT_FALSE(QFileInfo::exists(out_.path() + QStringLiteral("/a/b/toto-2009001")));
    EXPECT_TRUE(panel_.startsWith(QStringLiteral("批量智能媒体生成完毕。")));
    EXPECT_TRUE(panel_.contains(QStringLiteral("2009001"))) << panel_.toStdString();

    // The issue folder's name taken by a file: the write fails and says so.
    QFile block(out_.path() + QStringLiteral("/toto-2009069"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // Uses the plain output folder, where the blocking file lies. The run before wrote below /a/b
    // and was not touched by it.
    const IntBatDResult f = generate::RunIntBatD(controls(), hooks());
    EXPECT_TRUE(f.failed);
    EXPECT_TRUE(panel_.startsWith(QStringLiteral("批量智能媒体生成失败："))) << panel_.toStdString();
    EXPECT_FALSE(busy_);
}

TEST_F(IntBatDRunTest, VotesBasisAndAnIssueWithoutShares) {
    // Issue B has vote shares, issue A none: A makes no media and no folder, but its slots are
    // counted; B's files and authors name the votes.
    QString votes;
    // The same three shares for each of the 14 matches, adding up to 100.
    for (int m = 0; m < 14; ++m) votes += QStringLiteral("30.0\t45.0\t25.0\r\n");
    // This is the data folder the issues are loaded from, not the output folder of the run.
    const QString dirB = root_.path() + QStringLiteral("/Media/toto-2009070/");
    ASSERT_TRUE(text::writeTextAtomic(dirB + QStringLiteral("toto-2009070-vote.txt"), votes));
    IntBatDControls c = controls({kIssueA, kIssueB});
    // Basis 1 draws from the votes; the default used by the other tests draws from the odds.
    c.basis = 1;
    const IntBatDResult r = generate::RunIntBatD(c, hooks());
    ASSERT_FALSE(r.failed) << panel_.toStdString();
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(r.files, 2);
    EXPECT_FALSE(QFileInfo::exists(issueDir(kIssueA)));
    const QStringList l = lines(issueDir(kIssueB) + QStringLiteral("智能媒体_投票72_1(5).txt"));
    ASSERT_EQ(l.size(), 5);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("R9智能媒体\t投票虚拟[72]_01\t"))) << l[0].toStdString();
    EXPECT_EQ(lines(issueDir(kIssueB) + QStringLiteral("智能媒体_投票72_2(5).txt")).size(), 5);
    // 2 issues * 2 groups * 5 media = 20. Issue A's ten steps are passed although nothing is drawn
    // for it, so the bar still reaches its end.
    ASSERT_EQ(progress_.size(), 20u);
    EXPECT_EQ(progress_.back(), 20);
}

TEST_F(IntBatDRunTest, RepeatsAcrossGroupsAreAvoidedInTheRun) {
    // 42 patterns; two groups of 10 draw 20 different ones: the second group avoids the first's.
    IntBatDControls c = controls();
    c.gamesText = QStringLiteral("1");
    c.mediaText = QStringLiteral("1[1,0,0]");
    c.groupText = QStringLiteral("2");
    c.countText = QStringLiteral("10");
    generate::RunIntBatD(c, hooks());
    QSet<QString> all;
    for (int g = 1; g <= 2; ++g)
        for (const QString& line :
             lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_%1(10).txt").arg(g)))
            all.insert(line.split(QLatin1Char('\t')).last());
    // Twenty lines and twenty patterns: no repeat within a group or between them. The avoidance
    // gives way when patterns run out, as the group of 60 above shows.
    EXPECT_EQ(all.size(), 20);
}

TEST_F(IntBatDRunTest, MappedTypeWritesTheMappedText) {
    IntBatDControls c = controls();
    c.groupText = QStringLiteral("1");
    // Both runs start from the same seed, so a difference in the files comes from the mapped
    // switch and not from other draws.
    vb::globalRnd().setSeed(99);
    generate::RunIntBatD(c, hooks());
    const QString path = issueDir(kIssueA) + QStringLiteral("智能媒体_赔率72_1(5).txt");
    // Read before the second run, which writes to the same path: the name does not tell mapped
    // from plain.
    const QStringList plain = lines(path);
    c.mapped = true;
    vb::globalRnd().setSeed(99);
    const IntBatDResult r = generate::RunIntBatD(c, hooks());
    ASSERT_FALSE(r.failed) << panel_.toStdString();
    const QStringList mapped = lines(path);
    ASSERT_EQ(mapped.size(), 5);
    EXPECT_NE(mapped, plain);
}

}  // namespace test_int_bat_d_run
