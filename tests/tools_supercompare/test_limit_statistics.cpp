// The limit statistics and their export without the window: the three pair counters and the
// groups, the order of the files by issue, a run over media files of drawn and undrawn
// issues, the cells and the limit rows, and the statistics text.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SuperCompareFixture.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"
#include "tools/supercompare/planbatch/LimitStatistics.h"
#include "tools/supercompare/planbatch/StatExport.h"

namespace test_limit_statistics {

using namespace supercompare;
using namespace supercompare_fixture;

namespace {

const std::vector<int32_t> kRange = {-2, 2, -4, 4};

std::vector<int32_t> values(const std::optional<PairDiffStats>& s) {
    return s ? std::vector<int32_t>(s->begin(), s->end()) : std::vector<int32_t>{};
}

// A media of 14 single results, `wrong` of them "1" (the others "3"): 14 - wrong hits against
// a result of fourteen "3".
QString hitting(const QString& author, int wrong) {
    QStringList p;
    for (int m = 0; m < 14; ++m) p << (m < wrong ? QStringLiteral("1") : QStringLiteral("3"));
    return line(author, p.join(u'-'));
}

}  // namespace

TEST(LimitCounters, PairingsOfTheHits) {
    const std::vector<int32_t> h = {10, 8, 9};
    EXPECT_EQ(values(DiffStatsAllPairs(h, kRange)), (std::vector<int32_t>{-1, 2, 0, 0}));
    EXPECT_EQ(values(DiffStatsConsecutive(h, kRange)), (std::vector<int32_t>{-1, 2, 0, 0}));
    EXPECT_EQ(values(DiffStatsDisjoint(h, kRange)), (std::vector<int32_t>{2, 2, 0, 0}));
    for (auto* f : {DiffStatsAllPairs, DiffStatsConsecutive, DiffStatsDisjoint}) {
        EXPECT_EQ(values(f({7}, kRange, {})), (std::vector<int32_t>{100, -100, 0, 0}));
        EXPECT_FALSE(f({}, kRange, {}).has_value());
        // An undrawn issue: every hit 0; a first range 1~3 holds no difference 0.
        EXPECT_EQ(values(f({0, 0, 0, 0}, {1, 3, -4, 4}, {}))[2], f == DiffStatsDisjoint      ? 2
                                                                 : f == DiffStatsConsecutive ? 3
                                                                                             : 6);
    }
    // Outside counts of both ranges, bounds as written (not reordered).
    EXPECT_EQ(values(DiffStatsAllPairs({5, 0, 2}, {2, -2, 0, 3})), (std::vector<int32_t>{-2, 5, 3, 2}));
    // Without a match range nothing is counted outside.
    EXPECT_EQ(values(DiffStatsAllPairs(h, {})), (std::vector<int32_t>{-1, 2, 0, 0}));
    // Groups: fewer media than the size; groups with (1, 3) and (2, 0) outside.
    EXPECT_EQ(DiffStatsGroups({3, 4}, 5, kRange), (PairDiffStats{100, -100, 100, -100}));
    EXPECT_EQ(DiffStatsGroups({2, 1, 0, 0, 1, 1, 9}, 3, {0, 1, -5, 0}), (PairDiffStats{-1, 2, 1, 3}));
    // The all-pairs counter lets the message loop run every 2187 pairs.
    int turns = 0;
    DiffStatsAllPairs(std::vector<int32_t>(100, 1), kRange, [&] { ++turns; });
    EXPECT_EQ(turns, 4950 / 2187);
}

TEST(LimitCounters, FilesOrderedByIssue) {
    const QStringList rows = {"/m/a2009071.txt", "/m/b2009069.txt", LimitRowText(),
                              "/m/c2009071.txt", "/m/d_12.txt",     "/m/plain.txt"};
    const std::vector<StatFile> f = OrderFilesByIssue(rows, QStringLiteral("2009070"));
    ASSERT_EQ(f.size(), 5u);
    std::vector<int> order;
    std::vector<int32_t> issues;
    QStringList names;
    for (const StatFile& x : f) {
        order.push_back(x.row);
        issues.push_back(x.issue);
        names << x.fileName;
    }
    EXPECT_EQ(order, (std::vector<int>{4, 1, 5, 0, 3}));
    EXPECT_EQ(issues, (std::vector<int32_t>{12, 2009069, 2009070, 2009071, 2009071}));
    EXPECT_EQ(names, QStringList({"d_12", "b2009069", "plain", "a2009071", "c2009071"}));
    // Without a number in the issue box a file that names none gets 0.
    EXPECT_EQ(OrderFilesByIssue({"/m/plain.txt"}, QStringLiteral("abc"))[0].issue, 0);
}

TEST(LimitCounters, CellsAndLimitRows) {
    // Five files, one column: Outside1 0, 3, 3, 3, 3 and Outside2 0, 1, 0, 1, 0; a sixth file
    // without media takes no part.
    LimitTable t(6, 2);
    const int32_t o1[] = {0, 3, 3, 3, 3}, o2[] = {0, 1, 0, 1, 0};
    for (int r = 0; r < 5; ++r) {
        t.setCounted(r, true);
        for (int c = 0; c < 2; ++c) {
            t.at(0, c, r) = -r;
            t.at(1, c, r) = r + c;
            t.at(2, c, r) = o1[r];
            t.at(3, c, r) = o2[r] + c;
        }
    }
    t.at(0, 0, 5) = -50;
    t.takeLimits();
    EXPECT_EQ(t.cells(1, false), QStringList({"-1~1", "-1~2"}));
    EXPECT_EQ(t.cells(1, true), QStringList({"3|1", "3|2"}));
    EXPECT_EQ(t.cells(5, false), QStringList({"", ""}));
    EXPECT_EQ(t.cells(6, false), QStringList({"-4~4", "-4~5"}));
    EXPECT_EQ(t.cells(6, true), QStringList({"0-3|0-1|12|2", "0-3|1-2"}));
    // No counted file: empty limit cells.
    LimitTable none(1, 1);
    none.takeLimits();
    EXPECT_EQ(none.cells(1, true), QStringList({""}));
    EXPECT_EQ(ModeColumnTitles(31), QStringList({"两两对比", "顺序对比", "分组对比", "分组两两对比"}));
    EXPECT_EQ(ModeColumnTitles(16), QStringList());
}

TEST(LimitRun, HitsAgainstEachFilesIssue) {
    IssueData issues;
    issues.list({2009069, 2009070, 2009071}, 1);
    issues.result(2009069, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    issues.result(2009071, QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    QTemporaryDir in;
    const QString drawn = in.path() + QStringLiteral("/a2009069.txt");
    const QString other = in.path() + QStringLiteral("/b2009071.txt");
    const QString unknown = in.path() + QStringLiteral("/c2008001.txt");
    const QString empty = in.path() + QStringLiteral("/d2009069.txt");
    writeMedia(drawn, {hitting("A", 4), hitting("B", 6), hitting("C", 5)});   // 10, 8, 9 hits
    writeMedia(other, {hitting("A", 4), hitting("B", 6), hitting("C", 14)});  // 4, 6, 14 hits
    writeMedia(unknown, {hitting("A", 4), hitting("B", 6)});                  // no issue: 0, 0
    writeMedia(empty, {});
    LimitRunInputs r;
    r.modes = 1 | 2 | 4 | 8 | 16;
    r.groupSize = 2;
    r.matchRange = kRange;
    r.files = OrderFilesByIssue({drawn, other, unknown, empty}, QStringLiteral("2009070"));
    LimitRunHooks h;
    QStringList statuses;
    h.status = [&](const QString& s) { statuses << s; };
    const LimitTable t = RunLimitStatistics(r, h);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    ASSERT_EQ(t.columns(), 4);
    ASSERT_EQ(t.rows(), 6);
    // Order: c2008001, a2009069, d2009069, b2009071.
    EXPECT_EQ(t.cells(0, false), QStringList({"0~0", "0~0", "0~0", "0~0"}));
    EXPECT_EQ(t.cells(1, false), QStringList({"-1~2", "-1~2", "2~2", "2~2"}));
    EXPECT_EQ(t.cells(2, false), QStringList({"", "", "", ""}));
    EXPECT_EQ(t.cells(1, true), QStringList({"0|0", "0|0", "0|0", "0|0"}));
    EXPECT_EQ(t.cells(3, false), QStringList({"-10~-2", "-8~-2", "-2~-2", "-2~-2"}));
    EXPECT_EQ(t.cells(3, true), QStringList({"2|2", "1|1", "0|0", "0|0"}));
    EXPECT_EQ(t.cells(4, false), QStringList({"-10~2", "-8~2", "-2~2", "-2~2"}));
    EXPECT_EQ(t.cells(4, true), QStringList({"0-2|0-2|2|2", "0-1|0-1", "0-0|0-0", "0-0|0-0"}));
    EXPECT_EQ(statuses, QStringList({"统计极限数值 ...", "批量统计完毕。"}));
    // Only the merged mode, or no file: nothing to count.
    r.modes = 16;
    EXPECT_TRUE(RunLimitStatistics(r, {}).empty());
    r.modes = 1;
    r.files.clear();
    EXPECT_TRUE(RunLimitStatistics(r, {}).empty());
    // A thrown error leaves the current issue where it was.
    r.files = OrderFilesByIssue({drawn}, QString());
    h.progress = [](int32_t) { throw std::runtime_error("x"); };
    model::setCurrentIssueIndex(2);
    EXPECT_THROW(RunLimitStatistics(r, h), std::runtime_error);
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
}

TEST(StatText, FieldsOfTheList) {
    StatList list;
    list.headers = {"文件名", "行数", "两两对比", "顺序对比"};
    list.rows = {{"/m/a2009069.txt", "3", "-1~2", "0~1"},
                 {"/m/b2009070.txt", "4", "1~1", "2~2"},
                 {"/m/c2009071.txt", "5", "0~0", "0~0"},
                 {"统计极限值", "", "-1~2", "0~2"}};
    const std::vector<int32_t> issues = {2009069, 2009070, 2009071};
    const QStringList names = {"a2009069", "b2009070", "c2009071"};
    EXPECT_EQ(BuildStatText(list, issues, names), QStringLiteral("期号\t行数\t文件名\t两两对比\t顺序对比\r\n"
                                                                 "2009069\t3\ta2009069\t-1~2\t0~1\r\n"
                                                                 "2009070\t4\tb2009070\t1~1\t2~2\r\n"
                                                                 "2009071\t5\tc2009071\t0~0\t0~0\r\n"
                                                                 "统计极限值\t\t\t-1~2\t0~2\r\n"));
    // A file appended after the run: the list no longer matches.
    list.rows << QStringList{"/m/e.txt", "2"};
    EXPECT_EQ(BuildStatText(list, issues, names),
              QStringLiteral("文件名\t行数\t文件名\t两两对比\t顺序对比\r\n"
                             "/m/a2009069.txt\t3\ta2009069\t-1~2\t0~1\r\n"
                             "/m/b2009070.txt\t4\tb2009070\t1~1\t2~2\r\n"
                             "/m/c2009071.txt\t5\tc2009071\t0~0\t0~0\r\n"
                             "统计极限值\t\t\t-1~2\t0~2\r\n"
                             "/m/e.txt\t2\t\t\t\r\n"));
    // Rows removed: the third field still goes by position.
    list.rows = {list.rows[1], list.rows[3]};
    EXPECT_EQ(BuildStatText(list, issues, names),
              QStringLiteral("文件名\t行数\t文件名\t两两对比\t顺序对比\r\n"
                             "/m/b2009070.txt\t4\ta2009069\t1~1\t2~2\r\n"
                             "统计极限值\t\tb2009070\t-1~2\t0~2\r\n"));
    // Written as GBK in one piece; a failed write says so and leaves the old file.
    QTemporaryDir d;
    const QString path = d.path() + QStringLiteral("/s.txt");
    testing_support::expectFailedWritesKeepTarget(
        path, [&] { testing_support::putBytes(path, "old"); },
        [&] { return SaveStatText(path, list, issues, names); });
    ASSERT_TRUE(SaveStatText(path, list, issues, names));
    EXPECT_EQ(testing_support::fileBytes(path), text::toGbk(BuildStatText(list, issues, names)));
}

}  // namespace test_limit_statistics
