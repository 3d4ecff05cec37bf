/*
 * Takes the batch from typed input to written files: CheckIntBatInput turns texts into a request,
 * IntBatFileName names a group's file, and RunIntBatch draws and writes, reporting through hooks
 * and a result. The fixture lays out three issues on disk and points the store root, the issue
 * list and the global flags at them. That state is shared by the whole process and changed by a
 * run, so it is set before each test and reset after it. Tests pass their own seeded generator
 * where a run must be repeatable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "generate/BetCountIndex.h"
#include "generate/IntBatchRun.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "util/RangeTexts.h"

namespace test_int_batch_run {

using generate::IntBatRequest;
using generate::IntBatResult;

// Keeps source data and output in two temporary folders, which are deleted with the fixture. The
// third issue has odds but no votes, which the vote test depends on.
class IntBatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(out_.isValid());
        const QString data = root_.path() + QStringLiteral("/Media/");
        // Three issues of odds; the first two have vote files too.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(testing_support::writeIssueData(data, 2008001 + i, testing_support::kIssueOdds[i],
                                                        i < 2 ? testing_support::kIssueVotes : nullptr));
        // Remembered before the root is changed, so that TearDown can put it back for the tests
        // that follow in the same process.
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data);
        // Records loaded from another root must not survive, as a run uses a loaded record without
        // reading its files. The list then fixes the table's order: 2008001 is entry 0 and 2008003
        // entry 2.
        model::ResetIssueTable();
        model::SetIssueList({2008001, 2008002, 2008003});
        // The value that tests look for after a run, to see that the current issue was put back.
        model::setCurrentIssueIndex(1);
        model::IntReverse = false;
        model::IntEnhanced = false;
    }
    void TearDown() override {
        // The table is emptied again, so no record from the temporary folder reaches a later test.
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
        model::IntReverse = false;
        model::IntEnhanced = false;
    }

    // A checked request of layout 1024 (ten doubles) into the output folder.
    IntBatRequest request(int groups, int count, std::vector<int32_t> issues = {2008001, 2008002, 2008003}) {
        // Goes through the real check instead of filling the request by hand, so folder, bet count
        // and doubles are derived as in use. The check also limits the numbers: groups times count
        // has to fit a Long.
        generate::IntBatInput in;
        in.outputText = out_.path();
        in.issues = std::move(issues);
        // Ten matches with two results each give 2^10 = 1024 bets. The request takes the row of
        // the layout table, not the bet count.
        in.layoutRow = generate::BetCountRow(QStringLiteral("1024"));
        in.groupText = QString::number(groups);
        in.countText = QString::number(count);
        in.enhanced = true;
        IntBatRequest r;
        // An ASSERT cannot be used in a function that returns a value, so a refused input is
        // recorded here and the test goes on with the request as it is.
        EXPECT_EQ(generate::CheckIntBatInput(in, r), QString());
        return r;
    }
    // Ends in a slash, so a file name can be added directly.
    QString issueDir(int32_t issue) const {
        return out_.path() + QStringLiteral("/toto-") + QString::number(issue) + QLatin1Char('/');
    }
    // Every line ends in CRLF, so a plain split would leave an empty piece at the end; skipping
    // empty parts makes the size equal to the number of media. An unreadable file is recorded as a
    // failure.
    static QStringList lines(const QString& path) {
        bool ok = false;
        const QString t = text::readText(path, &ok);
        EXPECT_TRUE(ok) << path.toStdString();
        return t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir root_, out_;
    QString savedRoot_;
};

// Runs the checks over one row of inputs at a time and compares the message; an empty message
// means accepted. Rows with several faults show which check comes first.
TEST_F(IntBatchRunTest, ChecksInTheirOrderWithTheirTexts) {
    const int32_t row = generate::BetCountRow(QStringLiteral("1024"));
    // The row has to exist, or the cases meant to reach the number checks would all stop at the
    // layout.
    ASSERT_GE(row, 0);
    struct Case {
        QString output;
        std::vector<int32_t> issues;
        int32_t row;
        QString groups, count, message;
    };
    // Two levels that do not exist yet; the check makes them itself.
    const QString out = out_.path() + QStringLiteral("/new/deeper");
    // The third row is bad in its issues, layout and both numbers, and the issue text wins. Rows
    // -1 and 120 both lie outside the layout table. 100000 * 100000 is 10^10 and beyond a Long
    // though each factor fits, while 0 times 2147483647 is only a zero. "0.4" rounds to 0 and gets
    // the zero text, "-3" counts as a bad number, and " 10 " and "1e3" are read as 10 and 1000.
    const std::vector<Case> cases = {
        {"", {2008001}, row, "10", "1000", generate::IntBatBadFolderText()},
        {"   ", {2008001}, row, "10", "1000", generate::IntBatBadFolderText()},
        {out, {}, -1, "", "", util::NoIssueSetText()},
        {out, {2008001}, -1, "10", "1000", generate::IntBatBadLayoutText()},
        {out, {2008001}, 120, "10", "1000", generate::IntBatBadLayoutText()},
        {out, {2008001}, row, "", "1000", generate::IntBatBadNumberText()},
        {out, {2008001}, row, "10", "abc", generate::IntBatBadNumberText()},
        // A number beyond a Long: the overflow ends the run before it starts; a box without a
        // number is refused first.
        {out, {2008001}, row, "99999999999", "1", generate::BatchGenFailedText(QStringLiteral("溢出"))},
        {out, {2008001}, row, "10", "2147483648", generate::BatchGenFailedText(QStringLiteral("溢出"))},
        {out, {2008001}, row, "99999999999", "abc", generate::IntBatBadNumberText()},
        // Groups times media per group is a Long too.
        {out, {2008001}, row, "100000", "100000", generate::BatchGenFailedText(QStringLiteral("溢出"))},
        {out, {2008001}, row, "0", "2147483647", generate::IntBatZeroText()},
        {out, {2008001}, row, "-3", "1", generate::IntBatBadNumberText()},
        {out, {2008001}, row, "0", "1000", generate::IntBatZeroText()},
        {out, {2008001}, row, "10", "0", generate::IntBatZeroText()},
        {out, {2008001}, row, "0.4", "7", generate::IntBatZeroText()},
        {out, {2008001}, row, " 10 ", "1e3", QString()},
    };
    for (const Case& c : cases) {
        generate::IntBatInput in;
        in.outputText = c.output;
        in.issues = c.issues;
        in.layoutRow = c.row;
        in.groupText = c.groups;
        in.countText = c.count;
        IntBatRequest r;
        EXPECT_EQ(generate::CheckIntBatInput(in, r), c.message)
            << c.groups.toStdString() << "/" << c.count.toStdString();
    }
    // The missing folders were made along the way; the last request is filled.
    EXPECT_TRUE(QFileInfo(out).isDir());
    generate::IntBatInput in;
    in.outputText = out;
    in.issues = {2008001};
    in.layoutRow = row;
    in.groupText = QStringLiteral("10");
    in.countText = QStringLiteral("1e3");
    // Votes and mapped are both switched on so that both parts show up in the file name below.
    in.votes = true;
    in.mapped = true;
    IntBatRequest r;
    ASSERT_EQ(generate::CheckIntBatInput(in, r), QString());
    // The folder comes back with a slash at its end, and the run appends to it directly.
    EXPECT_EQ(r.folder, out + QLatin1Char('/'));
    EXPECT_EQ(r.groups, 10);
    EXPECT_EQ(r.count, 1000);
    EXPECT_EQ(r.betCount, 1024);
    // 1024 is 2^10, so the layout splits into ten doubles and no triples.
    EXPECT_EQ(r.doubles, 10);
    EXPECT_EQ(r.triples, 0);
    r.extension = QStringLiteral(".mt.txt");
    // The group number is padded to the width of the group count: with 10 groups the third is 03,
    // with 5 groups it is 3. This keeps the files in order when sorted by name.
    EXPECT_EQ(generate::IntBatFileName(r, 3), QStringLiteral("智能媒体_映射_投票1024_03(1000).mt.txt"));
    r.groups = 5;
    EXPECT_EQ(generate::IntBatFileName(r, 3), QStringLiteral("智能媒体_映射_投票1024_3(1000).mt.txt"));
}

// A full run over 3 issues * 10 groups * 1000 media, followed through the hooks and then through
// every written line.
TEST_F(IntBatchRunTest, TenGroupsOverThreeIssues) {
    const IntBatRequest r = request(10, 1000);
    int32_t maximum = -1, last = 0, yields = 0;
    QString caption;
    generate::IntBatHooks h;
    h.startProgress = [&](int32_t len, const QString& c) {
        maximum = len;
        caption = c;
    };
    // Each value must be exactly one more than the last, so no media is left out of the progress
    // or reported twice, not even where a group or an issue changes.
    h.setProgress = [&](int32_t v) {
        EXPECT_EQ(v, last + 1);
        last = v;
    };
    h.yield = [&] { ++yields; };
    vb::RndGenerator rnd;
    // A fixed seed makes the draws the same each time, so a failure can be run again.
    rnd.setSeed(12345);
    const IntBatResult res = generate::RunIntBatch(r, h, rnd);
    EXPECT_FALSE(res.failed);
    EXPECT_EQ(res.status, generate::IntBatDoneText());
    EXPECT_EQ(maximum, 30000);
    EXPECT_EQ(caption, QStringLiteral("批量智能媒体生成"));
    EXPECT_EQ(last, 30000);
    // Every 1,024th media (30 of them), after each of 30 groups and 3 issues.
    EXPECT_EQ(yields, 30 + 30 + 3);
    EXPECT_EQ(res.files, 30);
    EXPECT_EQ(res.media, 30000);

    // Lives outside the issue loop, so a pattern must not come back anywhere in the run, not only
    // within its group or issue.
    QSet<QString> seen;
    for (int32_t issue : {2008001, 2008002, 2008003}) {
        const QStringList files = QDir(issueDir(issue)).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), 10);
        // Counts on through the ten groups of an issue and starts again for the next, as the
        // serials in the author field do.
        int32_t n = 0;
        for (int g = 1; g <= 10; ++g) {
            const QString name =
                QStringLiteral("智能媒体_票面_赔率1024_%1(1000).txt").arg(g, 2, 10, QLatin1Char('0'));
            // The sorted listing matches the group order only because of the padding; without it
            // group 10 would come before group 2.
            EXPECT_EQ(files[g - 1], name);
            const QStringList rows = lines(issueDir(issue) + name);
            ASSERT_EQ(rows.size(), 1000);
            for (const QString& row : rows) {
                const QStringList f = row.split(QLatin1Char('\t'));
                ASSERT_EQ(f.size(), 3);
                EXPECT_EQ(f[0], QStringLiteral("智能媒体"));
                // The serial is written without padding here, in contrast to the group number in
                // the file name.
                EXPECT_EQ(f[1], QStringLiteral("赔率虚拟[1024]_") + QString::number(++n));
                EXPECT_FALSE(seen.contains(f[2])) << "repeat " << f[2].toStdString();
                seen.insert(f[2]);
            }
        }
        EXPECT_EQ(n, 10000);
    }
    // The current issue is back; the flags as the request left them.
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_TRUE(model::IntEnhanced);
    EXPECT_FALSE(model::IntReverse);
    // The table of the last issue is left in place at its full size after the run.
    EXPECT_EQ(model::OutcomeTable.size(), size_t(model::kDrawTableSize));
    // Every record was loaded once, with its number.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(model::IssueTable()[size_t(i)].Issue, 2008001 + i);
}

// The progress maximum, issues times groups times media per group, is a Long: beyond it the run
// ends with the overflow before anything is drawn or written, and the current issue stays.
TEST_F(IntBatchRunTest, AMediaTotalBeyondALongEndsTheRunWithTheOverflow) {
    // 1000 * 1000000 is 10^9 and passes the check, which does not multiply by the issues. The
    // three issues make it 3 * 10^9, beyond 2147483647, so only the run can notice it.
    const IntBatRequest r = request(1000, 1000000);
    bool stop = false, started = false;
    generate::IntBatHooks h;
    h.stop = &stop;
    h.startProgress = [&](int32_t, const QString&) { started = true; };
    h.setProgress = [&stop](int32_t) { stop = true; };  // a run that does start ends at once
    const IntBatResult res = generate::RunIntBatch(r, h);
    EXPECT_TRUE(res.failed);
    // The maximum has to be formed before the progress starts; a wrapped value must never reach
    // the hook.
    EXPECT_FALSE(started);
    EXPECT_EQ(res.status, generate::BatchGenFailedText(QStringLiteral("溢出")));
    EXPECT_EQ(res.files, 0);
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008001)));
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_TRUE(model::IntEnhanced);  // set before the maximum is formed
}

// Stops in the second group and checks that the media drawn so far are kept, in contrast to a
// failed run.
TEST_F(IntBatchRunTest, EscAtMedia1025WritesTheGroupSoFar) {
    const IntBatRequest r = request(10, 1000);
    bool stop = false;
    int32_t last = 0;
    generate::IntBatHooks h;
    h.setProgress = [&](int32_t v) { last = v; };
    // Progress is reported before the turn is given, so last already holds the media just counted.
    // The turns at media 1 and after group 1 come with other values and leave stop alone.
    h.yield = [&] {
        if (last == 1025) stop = true;  // Esc pressed during that turn
    };
    h.stop = &stop;
    vb::RndGenerator rnd;
    rnd.setSeed(5);
    const IntBatResult res = generate::RunIntBatch(r, h, rnd);
    EXPECT_TRUE(res.stopped);
    EXPECT_FALSE(res.failed);
    // Stopping is no failure, and the status text is that of a finished run; the stopped flag
    // makes the difference.
    EXPECT_EQ(res.status, generate::IntBatDoneText());
    EXPECT_EQ(last, 1025);
    const QStringList files = QDir(issueDir(2008001)).entryList(QDir::Files, QDir::Name);
    // Both names say 1000, the count asked for, even though the second file is shorter.
    ASSERT_EQ(files, QStringList({QStringLiteral("智能媒体_票面_赔率1024_01(1000).txt"),
                                  QStringLiteral("智能媒体_票面_赔率1024_02(1000).txt")}));
    EXPECT_EQ(lines(issueDir(2008001) + files[0]).size(), 1000);
    const QStringList second = lines(issueDir(2008001) + files[1]);
    // 1025 - 1000 = 25 media belong to group 2, the one at which the stop came included.
    ASSERT_EQ(second.size(), 25);
    EXPECT_TRUE(second.last().contains(QStringLiteral("赔率虚拟[1024]_1025\t")));
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008002)));
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

// Covers the vote basis with the pipe-separated form, then the mapped form on the odds of the
// issue that was skipped before.
TEST_F(IntBatchRunTest, VoteBasisSkipsAnIssueWithoutVotesAndFormatsWriteTheirForms) {
    IntBatRequest r = request(2, 50);
    r.votes = true;
    r.formatCode = 1;
    r.extension = QStringLiteral(".zsm");
    const IntBatResult res = generate::RunIntBatch(r, {});
    EXPECT_EQ(res.status, generate::IntBatDoneText());
    // The skipped issue is named in the result only; the status stays the plain closing text.
    EXPECT_EQ(res.noData, std::vector<int32_t>({2008003}));
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008003)));
    const QString file = issueDir(2008002) + QStringLiteral("智能媒体_票面_投票1024_2(50).zsm");
    const QStringList rows = lines(file);
    ASSERT_EQ(rows.size(), 50);
    // First line of group 2: group 1 used the serials 1 to 50.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Y|投票虚拟[1024]_51|")));
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|0-14|0-14|保留")));

    // The mapped form on the odds basis writes the issue's odds order, code 3 compact items.
    r.votes = false;
    r.mapped = true;
    r.formatCode = 3;
    r.extension = QStringLiteral(".txt");
    // This issue gave nothing on the vote basis, but its odds are there, so changing the basis is
    // enough to make it usable.
    r.issues = {2008003};
    const IntBatResult mapped = generate::RunIntBatch(r, {});
    EXPECT_FALSE(mapped.failed) << mapped.failure.toStdString();
    EXPECT_EQ(lines(issueDir(2008003) + QStringLiteral("智能媒体_映射_赔率1024_1(50).txt")).size(), 50);
}

TEST_F(IntBatchRunTest, TheTableTakesTheRequestsEnhancementAndTheReverseOptionAsItStands) {
    for (const bool reverse : {false, true})
        for (const bool enhanced : {false, true}) {
            model::IntReverse = reverse;
            // Set to the opposite of what the request asks, so a run that leaves the flag alone is
            // caught in all four rounds.
            model::IntEnhanced = !enhanced;
            IntBatRequest r = request(1, 5, {2008003});
            r.enhanced = enhanced;
            ASSERT_FALSE(generate::RunIntBatch(r, {}).failed);
            // The request has no say over the reverse option: the run reads the global one and
            // leaves it unchanged.
            EXPECT_EQ(model::IntReverse, reverse);
            EXPECT_EQ(model::IntEnhanced, enhanced);
            const model::IssueRecord& rec = model::IssueTable()[2];
            // The expected table is built from the record the run loaded. This works because the
            // request names one issue, so the table left behind belongs to it.
            EXPECT_EQ(model::OutcomeTable, model::BuildOutcomeTable(rec.Probs, reverse, enhanced))
                << reverse << enhanced;
        }
    // The four tables differ, so each flag reached the table.
    const model::IssueRecord& rec = model::IssueTable()[2];
    EXPECT_NE(model::BuildOutcomeTable(rec.Probs, true, false),
              model::BuildOutcomeTable(rec.Probs, false, false));
    EXPECT_NE(model::BuildOutcomeTable(rec.Probs, false, true),
              model::BuildOutcomeTable(rec.Probs, false, false));
}

TEST_F(IntBatchRunTest, AFixedSeedGivesIdenticalFiles) {
    // Both runs get the same request and a new generator with the same seed; only the folder
    // differs. The folder is replaced after the check, so the closing slash has to be added by
    // hand.
    const auto runInto = [&](const QString& folder) {
        IntBatRequest r = request(3, 200, {2008001, 2008003});
        r.folder = folder + QLatin1Char('/');
        vb::RndGenerator rnd;
        rnd.setSeed(777);
        return generate::RunIntBatch(r, {}, rnd);
    };
    QTemporaryDir a, b;
    // 2 issues * 3 groups = 6 files in each folder.
    ASSERT_EQ(runInto(a.path()).files, 6);
    ASSERT_EQ(runInto(b.path()).files, 6);
    for (int32_t issue : {2008001, 2008003})
        for (int g = 1; g <= 3; ++g) {
            const QString rel =
                QStringLiteral("/toto-%1/智能媒体_票面_赔率1024_%2(200).txt").arg(issue).arg(g);
            // Compares bytes, so line ends and encoding have to agree as well as the text.
            EXPECT_EQ(text::readBytes(a.path() + rel), text::readBytes(b.path() + rel)) << rel.toStdString();
        }
}

TEST_F(IntBatchRunTest, UnlistedIssueIsSkippedAndNamed) {
    // 2008009 is not in IssueIndex: nothing is drawn under its number from another record.
    const IntBatRequest r = request(1, 10, {2008009, 2008001});
    int32_t maximum = 0, last = 0;
    generate::IntBatHooks h;
    h.startProgress = [&](int32_t len, const QString&) { maximum = len; };
    h.setProgress = [&](int32_t v) { last = v; };
    const IntBatResult res = generate::RunIntBatch(r, h);
    // An issue outside the list is kept apart from one without shares: this one goes to notListed
    // and is named in the status, the other goes to noData.
    EXPECT_EQ(res.notListed, std::vector<int32_t>({2008009}));
    EXPECT_EQ(res.status,
              generate::IntBatDoneText() + QStringLiteral("以下期次不在期次列表中，已跳过：2008009。"));
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008009)));
    EXPECT_EQ(lines(issueDir(2008001) + QStringLiteral("智能媒体_票面_赔率1024_1(10).txt")).size(), 10);
    // Both issues count towards the maximum, 2 * 1 * 10 = 20, and the skipped one uses up its ten
    // steps, so the bar still ends at its maximum.
    EXPECT_EQ(maximum, 20);
    EXPECT_EQ(last, 20);
}

TEST_F(IntBatchRunTest, AWriteFailureIsReportedAndTheIssueRestored) {
    // A file where the issue folder should be: the group cannot be written.
    QFile blocker(out_.path() + QStringLiteral("/toto-2008001"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const IntBatRequest r = request(2, 10);
    const IntBatResult res = generate::RunIntBatch(r, {});
    EXPECT_TRUE(res.failed);
    EXPECT_TRUE(res.status.startsWith(QStringLiteral("批量智能媒体生成失败：")));
    EXPECT_NE(res.status, generate::IntBatDoneText());
    // The run ends there: nothing of the later issues.
    EXPECT_EQ(res.files, 0);
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008002)));
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008003)));
    // The current issue must be put back on the failing way out too.
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

// On a read-only disk the folders cannot be made: the check names the output folder with that
// reason, and a run whose issue folder cannot be made ends on it, never on a missing folder.
TEST_F(IntBatchRunTest, FoldersThatCannotBeMadeAreSaidWithTheirReason) {
    const QString readOnly = text::writeErrorReason(EROFS);
    {
        // The fault lasts as long as this object, and the block ends it before request() below has
        // to pass the same check.
        const testing_support::WriteErrorScope disk(text::WriteStage::MakeFolder, EROFS);
        generate::IntBatInput in;
        in.outputText = out_.path() + QStringLiteral("/new/deeper");
        in.issues = {2008001};
        in.layoutRow = generate::BetCountRow(QStringLiteral("1024"));
        in.groupText = QStringLiteral("1");
        in.countText = QStringLiteral("1");
        IntBatRequest r;
        // The message names /new, the first level that could not be made, and not the full path
        // that was typed.
        EXPECT_EQ(generate::CheckIntBatInput(in, r),
                  generate::IntBatBadFolderText() +
                      text::failedWriteText(QStringLiteral("无法建立文件夹"),
                                            out_.path() + QStringLiteral("/new"), readOnly));
    }
    const IntBatRequest r = request(1, 10);
    // Set up after the request was checked and aimed at toto-, so the output folder is fine and
    // the first failure is the issue's own folder.
    const testing_support::WriteErrorScope disk(text::WriteStage::MakeFolder, EROFS, QStringLiteral("toto-"));
    const IntBatResult res = generate::RunIntBatch(r, {});
    EXPECT_TRUE(res.failed);
    EXPECT_TRUE(res.status.endsWith(QStringLiteral("（") + readOnly + QStringLiteral("）")))
        << res.status.toStdString();
    EXPECT_FALSE(res.status.contains(QStringLiteral("不存在"))) << res.status.toStdString();
    // issueDir ends in a slash and the recorded path does not, so the path is cleaned before
    // comparing. The single entry shows that the run tried no other issue folder.
    EXPECT_EQ(disk.failed(), QStringList{QDir::cleanPath(issueDir(2008001))});
}

TEST_F(IntBatchRunTest, ALoadedRecordIsUsedAsItIsAndTheEmptyMarkerAddsNoMedia) {
    // 2008002 is loaded already, with shares that fill each block with one result: no media
    // of ten doubles can be drawn from them (the kernel's empty marker), whatever its files say.
    model::IssueRecord& rec = model::IssueTable()[1];
    // With its number set the record counts as loaded, so the run must take the shares below and
    // not read the issue's files, which would give usable odds.
    rec.Issue = 2008002;
    rec.Probs = model::OutcomeShares(14);
    for (int m = 0; m < 14; ++m) {
        // The first index is the result, the second the match. The three shares add up to 1 and
        // leave practically nothing for a second result.
        rec.Probs(0, m) = 0.9998f;
        rec.Probs(1, m) = 0.0001f;
        rec.Probs(2, m) = 0.0001f;
    }
    const IntBatRequest r = request(2, 30);
    const IntBatResult res = generate::RunIntBatch(r, {});
    EXPECT_FALSE(res.failed) << res.failure.toStdString();
    EXPECT_EQ(res.status, generate::IntBatDoneText());
    EXPECT_FALSE(QFileInfo::exists(issueDir(2008002)));
    EXPECT_TRUE(res.noData.empty());  // the table was there; only the draws failed
    // Two groups each for the other two issues; the issue whose draws fail writes no file.
    EXPECT_EQ(res.files, 4);
    // An exact comparison is right here, as the value was stored from the same literal and must
    // not have been replaced by a load.
    EXPECT_EQ(model::IssueTable()[1].Probs(0, 0), 0.9998f);
    // The authors of the next issue start at 1 again.
    EXPECT_TRUE(lines(issueDir(2008003) + QStringLiteral("智能媒体_票面_赔率1024_1(30).txt"))[0].contains(
        QStringLiteral("\t赔率虚拟[1024]_1\t")));
}

}  // namespace test_int_batch_run
