// The hit-history scan: issue choice, per-author and per-file records on a small data root,
// the three reductions, the issue minimum, the 任9 game, stopping and failures.
#include <gtest/gtest.h>

#include "VostridFixture.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "tools/hithistory/vostrid/AuthorList.h"
#include "tools/hithistory/vostrid/HistoryScan.h"
#include "tools/kit/IssueChoice.h"

namespace test_history_scan {

using namespace hithistory;
using vostrid_fixture::HitItems;
using vostrid_fixture::MediaLine;

// Both ends of a range may come in either order, and an open end runs to the last listed issue, so
// "2008001-" yields all five. A lone dash, a third part or a number too large for int32_t
// (99999999999) gives an empty set instead of an error.
TEST(HistoryIssueChoice, RangeTextsNameTheListedIssues) {
    model::ResetIssueTable();
    model::SetIssueList({2008001, 2008002, 2008050, 2008086, 2008090});
    struct Case {
        const char* text;
        std::vector<int32_t> issues;
    } cases[] = {
        {"2008086-2008001", {2008001, 2008002, 2008050, 2008086}},
        {"2008001", {2008001}},
        {"2008001-", {2008001, 2008002, 2008050, 2008086, 2008090}},
        {"2008001-2008002-2008003", {}},
        {"-", {}},
        {"2008003", {}},  // not listed: no folder
        {"99999999999-2008001", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(IssueRangeSet(QString::fromUtf8(c.text)), c.issues) << c.text;
    // The issue table is global, so it is emptied again to keep this list out of later tests.
    model::ResetIssueTable();
}

TEST(HistoryIssueChoice, ChoiceFileSkipsLinesOutsideTheRangeAndRepeats) {
    const QString path = app::AppFolder() + QStringLiteral("hist.r.issue");
    // Of six lines two survive, in file order: 2004027 and 2100000 fall outside the range, the
    // second 2009002 is a repeat, and 2009003 has no tab field after the number.
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("2009002\tx\r\n2004027\tx\r\n2009001\tx\r\n"
                                                           "2009002\ty\r\n2100000\tx\r\n2009003\r\n")));
    EXPECT_EQ(kit::ReadIssueFile(path), (std::vector<int32_t>{2009002, 2009001}));
}

class HistoryScanTest : public vostrid_fixture::VostridDataTest {
protected:
    void SetUp() override {
        VostridDataTest::SetUp();
        // 甲 has two media here, 9 and 11 hits, so the three reductions give three different
        // results for one issue. The fourth line carries no author and is booked under 佚名; the
        // invalid and the empty line must add nothing to any record.
        Put(2009001, QStringLiteral("a.txt"),
            {MediaLine(QStringLiteral("甲"), HitItems(kR1, 9)),
             MediaLine(QStringLiteral("甲"), HitItems(kR1, 11)),
             MediaLine(QStringLiteral("乙(保满)"), HitItems(kR1, 12)), HitItems(kR1, 10),
             QStringLiteral("无效行"), QString()});
        Put(2009001, QStringLiteral("b任9.txt"), {MediaLine(QStringLiteral("丙"), HitItems(kR1, 7, 9))});
        // The 9-pick media of 丙 sits in a file without a 任9 or R9 mark, so neither game may count
        // it: 14 matches rejects the pick size, 任9 rejects the file.
        Put(2009002, QStringLiteral("a.txt"),
            {MediaLine(QStringLiteral("甲"), HitItems(kR2, 13)),
             MediaLine(QStringLiteral("乙"), HitItems(kR2, 5)),
             MediaLine(QStringLiteral("丙"), HitItems(kR2, 6, 9))});
        Put(2009003, QStringLiteral("c.zsm"), {MediaLine(QStringLiteral("丁"), HitItems(kR3, 14))});
        Put(2009003, QStringLiteral("cR9.txt"), {MediaLine(QStringLiteral("丙"), HitItems(kR3, 8, 9))});
        // This issue is undrawn, so its 14 hits must never reach a record of 甲.
        Put(2009004, QStringLiteral("a.txt"), {MediaLine(QStringLiteral("甲"), HitItems(kR1, 14))});
        issues_ = {2009001, 2009002, 2009003, 2009004, 2009005};
    }

    // Runs one scan over issues_ and leaves its side results in state_, which later calls in the
    // same test use again. The yield hook is taken over at the call, so onYield_ has to be set
    // before it; stop_ goes in by pointer and can change while the scan runs.
    AuthorHitTable Scan(int method, int minimum = 0, int games = 14, const QStringList& checked = {}) {
        ScanSettings s;
        s.mediaRoot = root_;
        s.games = games;
        s.method = method;
        s.issueMinimum = minimum;
        ScanHooks h;
        h.main = &main_;
        h.yield = onYield_;
        h.stop = &stop_;
        return ScanIssueMedia(s, issues_, checked, state_, h);
    }
    // Copies a record so that it can be compared whole. Tests that index the copy check its size
    // first, since a missing author would leave nothing to index.
    static std::vector<int32_t> Rec(const AuthorHitTable& t, const QString& a) {
        const auto r = t.find(a);
        return {r.begin(), r.end()};
    }

    // The position of an issue in this list is its position in every author record, so 2009003 is
    // slot 2.
    std::vector<int32_t> issues_;
    HistoryState state_;
    RecordingMainServices main_;
    bool stop_ = false;
    std::function<void()> onYield_;
};

TEST_F(HistoryScanTest, RecordsPerAuthorUnderTheThreeMethods) {
    // N = 4 (five chosen issues, 2009005 not listed); positions 0..4, then 15 level counts,
    // lowest, highest, sum, count.
    const AuthorHitTable low = Scan(kLowest);
    ASSERT_EQ(low.issueCount(), 5);
    // 24 slots: 5 issue positions, 15 level counts for 14 down to 0 hits, and 4 totals.
    std::vector<int32_t> a(24, 0);
    a[0] = 9, a[1] = 13, a[2] = -1, a[3] = -1, a[4] = -1;
    // Level counts run downwards from slot 5, so h hits land in 5 + (14 - h): 13 hits in slot 6, 9
    // hits in slot 10.
    a[5 + (14 - 13)] = 1, a[5 + (14 - 9)] = 1;
    a[20] = 9, a[21] = 13, a[22] = 22, a[23] = 2;
    EXPECT_EQ(Rec(low, QStringLiteral("甲")), a);
    // "(保满)" merged into 乙.
    std::vector<int32_t> b(24, 0);
    b[0] = 12, b[1] = 5, b[2] = b[3] = b[4] = -1;
    b[5 + 2] = 1, b[5 + 9] = 1;
    b[20] = 5, b[21] = 12, b[22] = 17, b[23] = 2;
    EXPECT_EQ(Rec(low, QStringLiteral("乙")), b);
    EXPECT_FALSE(low.contains(QStringLiteral("乙(保满)")));
    EXPECT_FALSE(low.contains(QStringLiteral("丙")));  // 9-pick media never count for 14 matches
    EXPECT_EQ(low.size(), 4);                          // 甲, 乙, 佚名, 丁 in first-recorded order
    EXPECT_EQ(low.keyAt(2), QStringLiteral("佚名"));
    EXPECT_EQ(state_.AuthorOrder, QStringList({QStringLiteral("甲"), QStringLiteral("乙"),
                                               QStringLiteral("佚名"), QStringLiteral("丁")}));

    EXPECT_EQ(Scan(kHighest).find(QStringLiteral("甲"))[0], 11);
    const AuthorHitTable discard = Scan(kDiscard);
    const auto d = discard.find(QStringLiteral("甲"));
    // -2 marks an issue dropped for holding two media of the author, as distinct from -1 for no
    // counted media. Only the 13 of 2009002 is left for count, lowest and sum.
    EXPECT_EQ(d[0], -2);
    EXPECT_EQ(d[23], 1);  // the discarded issue counts nowhere
    EXPECT_EQ(d[20], 13);
    EXPECT_EQ(d[22], 13);
    // An undrawn issue keeps -1 although its folder holds a media of 甲.
    EXPECT_EQ(d[3], -1);
}

TEST_F(HistoryScanTest, FileRecordsCountEveryMediaOfTheGame) {
    Scan(kDiscard);
    ASSERT_EQ(state_.MediaFileStats.size(), 3);  // a.txt twice, c.zsm; undrawn 2009004 unread
    const QString first = state_.MediaFileStats.paths[0];
    EXPECT_TRUE(first.endsWith(QStringLiteral("toto-2009001/a.txt"))) << first.toStdString();
    // Slots 0 to 14 count media by hits, 15 holds the number of media and 16 the sum of hits: 9 +
    // 11 + 12 + 10 = 42. Both media of 甲 count even under kDiscard, because that reduction applies
    // to authors and not to files.
    const MediaFileRecord& r = state_.MediaFileStats.records[0];
    for (int h : {9, 10, 11, 12}) EXPECT_EQ(r[size_t(h)], 1.0f) << h;
    EXPECT_EQ(r[14], 0.0f);
    EXPECT_EQ(r[15], 4.0f);
    EXPECT_EQ(r[16], 42.0f);
    EXPECT_GT(r[17], 0.0f);
    EXPECT_GT(r[18], 0.0f);
    EXPECT_EQ(state_.MediaFileStats.records[2][14], 1.0f);
}

// 佚名 and 丁 each have one counted issue, so a minimum of 2 takes them out of the table, while
// AuthorOrder still names all four.
TEST_F(HistoryScanTest, IssueMinimumRemovesAuthorsButNotFromTheOrder) {
    const AuthorHitTable t = Scan(kLowest, 2);
    EXPECT_EQ(t.size(), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("甲")));
    EXPECT_TRUE(t.contains(QStringLiteral("乙")));
    EXPECT_EQ(state_.AuthorOrder.size(), 4);
    // An author without a counted issue: count 0, lowest 14, highest 0; minimum 0 keeps it.
    Put(2009002, QStringLiteral("z.txt"),
        {MediaLine(QStringLiteral("戊"), HitItems(kR2, 3)),
         MediaLine(QStringLiteral("戊"), HitItems(kR2, 4))});
    // Both media of 戊 lie in the same issue, so kDiscard drops the only issue this author has.
    // Lowest then stands above highest, which means the count must be looked at before either is
    // used.
    const AuthorHitTable all = Scan(kDiscard, 0);
    const auto e = all.find(QStringLiteral("戊"));
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[23], 0);
    EXPECT_EQ(e[20], 14);
    EXPECT_EQ(e[21], 0);
    EXPECT_FALSE(Scan(kDiscard, 1).contains(QStringLiteral("戊")));
}

// Two filters apply in turn: the file name must carry 任9 or R9, then the media must be a 9-pick.
// Only b任9.txt and cR9.txt pass the first, hence two file records.
TEST_F(HistoryScanTest, AnyNineReadsOnlyItsFilesAndNinePickMedia) {
    const AuthorHitTable t = Scan(kDiscard, 0, 9);
    ASSERT_EQ(t.size(), 1);
    ASSERT_GE(Rec(t, QStringLiteral("丙")).size(), 3u);
    EXPECT_EQ(Rec(t, QStringLiteral("丙"))[0], 7);
    EXPECT_EQ(Rec(t, QStringLiteral("丙"))[1], -1);  // its 9-pick media lies in a plain file
    EXPECT_EQ(Rec(t, QStringLiteral("丙"))[2], 8);   // "R9" in the name
    EXPECT_EQ(state_.MediaFileStats.size(), 2);
}

TEST_F(HistoryScanTest, SelectionKeepsOnlyCheckedAuthorsInItsOrder) {
    const AuthorHitTable t =
        Scan(kDiscard, 0, 14, {QStringLiteral("乙"), QStringLiteral("无此人"), QStringLiteral("甲")});
    EXPECT_EQ(t.size(), 2);
    // AuthorOrder follows the checked list, and a checked name without any media is left out.
    EXPECT_EQ(state_.AuthorOrder, QStringList({QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_EQ(t.keyAt(0), QStringLiteral("甲"));  // records stay in first-recorded order
}

TEST_F(HistoryScanTest, StopAfterTheFirstFileStillRunsTheAuthorPass) {
    // The flag is raised from inside the yield, and the scan notices it only once the current file
    // is done. Both media of 甲 in a.txt are therefore read, and the lowest is 9.
    onYield_ = [this] { stop_ = true; };
    const AuthorHitTable t = Scan(kLowest);
    EXPECT_EQ(state_.MediaFileStats.size(), 1);
    const auto a = t.find(QStringLiteral("甲"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a[0], 9);
    EXPECT_EQ(a[1], -1);  // issues after the stop keep -1
    EXPECT_EQ(a[23], 1);  // the author pass ran
    // The scan has to restore the current issue on an early stop too, not just after a full pass.
    EXPECT_EQ(model::CurrentIssueIndex(), 3);
    EXPECT_FALSE(main_.progressRunning);
}

TEST_F(HistoryScanTest, ThrownErrorGivesTheCurrentIssueBack) {
    // The error leaves the scan through the yield hook, so the restore must also happen while the
    // exception unwinds.
    onYield_ = [] { throw vb::Error(7, QString(), QStringLiteral("内存不足")); };
    EXPECT_THROW(Scan(kLowest), vb::Error);
    EXPECT_EQ(model::CurrentIssueIndex(), 3);
}

TEST_F(HistoryScanTest, RunChecksRootAndIssuesThenFillsAnEmptyList) {
    ui::KeyedListModel model;
    AuthorList list(&model);
    HistoryRunSettings s;
    s.mediaRootText = root_ + QStringLiteral("missing");
    s.issues = [] { return std::vector<int32_t>{2009001}; };
    // A marker value that shows whether a refused run touched the chosen issues.
    state_.ChosenIssues = {1};
    ScanHooks h;
    h.main = &main_;
    EXPECT_EQ(RunHistoryStat(s, state_, list, h), RunOutcome::NoMediaRoot);
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未指定媒体文件夹，或指定的文件夹不存在。"));
    EXPECT_EQ(state_.ChosenIssues, std::vector<int32_t>{1});  // nothing changed

    // The root text is accepted with blanks around it and without its trailing separator.
    s.mediaRootText = QStringLiteral("  ") + root_.chopped(1) + QStringLiteral("  ");
    // An error raised while the issues are collected ends as NoIssues and does not escape. Unlike
    // the root check, this refusal empties ChosenIssues.
    s.issues = []() -> std::vector<int32_t> { vb::raise(6); };
    EXPECT_EQ(RunHistoryStat(s, state_, list, h), RunOutcome::NoIssues);
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未指定统计期次。"));
    EXPECT_TRUE(state_.ChosenIssues.empty());

    s.issues = [this] { return issues_; };
    // The panel text from before the run must be back afterwards; the loading message shows up
    // only in the history.
    main_.panelText = QStringLiteral("旧");
    EXPECT_EQ(RunHistoryStat(s, state_, list, h), RunOutcome::Scanned);
    EXPECT_EQ(main_.panelText, QStringLiteral("旧"));
    EXPECT_TRUE(main_.panelHistory.contains(QStringLiteral("加载媒体文件 ...")));
    EXPECT_EQ(state_.AuthorHits.size(), 4);
    // Every author but 佚名, checked, the count equal.
    EXPECT_EQ(model.columnTexts(0),
              QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丁")}));
    EXPECT_EQ(list.CheckedAuthorCount(), 3);
    EXPECT_EQ(list.toolTip(1), QStringLiteral("参与期数=2 最低命中=5 最高命中=12"));
    // All three rows are checked, yet the selection stays empty; an empty selection passed to the
    // scan keeps every author.
    EXPECT_TRUE(state_.CheckedAuthors.isEmpty());
}

TEST_F(HistoryScanTest, MediaRootFilesOfAnIssueTakeThePlaceOfItsFolder) {
    ASSERT_TRUE(
        text::writeTextAtomic(root_ + QStringLiteral("2009002-top.txt"),
                              MediaLine(QStringLiteral("己"), HitItems(kR2, 10)) + QStringLiteral("\r\n")));
    // The map has to be filled before the scan, which looks there for files of an issue ahead of
    // its folder.
    state_.IssueMediaFiles = util::MediaFilesByIssue(root_, false);
    const AuthorHitTable t = Scan(kDiscard);
    ASSERT_GE(Rec(t, QStringLiteral("己")).size(), 2u);
    ASSERT_GE(Rec(t, QStringLiteral("甲")).size(), 2u);
    EXPECT_EQ(Rec(t, QStringLiteral("己"))[1], 10);
    EXPECT_EQ(Rec(t, QStringLiteral("甲"))[1], -1);  // the folder of 2009002 was not read
}

}  // namespace test_history_scan
