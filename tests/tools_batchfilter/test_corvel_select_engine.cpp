// The filter-select engine on small files: the front, back, merged and free selections with
// their names, the twelve orders (the compound-text order above all), the averages against a
// result box, counts below 1, the statistics run without files, per-file failures in the run's
// summary, and the custom selection by expected hits.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "filter/ValueSets.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "tools/batchfilter/CorvelSelectEngine.h"
#include "support/TestSupport.h"

namespace test_corvel_select_engine {

using namespace batchfilter;

namespace {

using testing_support::putBytes;
using testing_support::fileBytes;

QByteArray line(const char* name, const char* items) { return QByteArray(name) + "\ta\t" + items + "\r\n"; }

// The names of the media in a written file, in order.
QStringList namesIn(const QString& path) {
    QStringList out;
    for (const QString& l : QString::fromUtf8(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts))
        out << l.section('\t', 0, 0);
    return out;
}

filter::cFilter passAll() {
    filter::cFilter f;
    f.MediaPtrn = QStringLiteral(".*");
    return f;
}

const char* const kKai = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";  // 27 characters
const char* const kKai14 = "31031031031031";

// Media with 14, 13 and 10 hits against kKai, and bet counts 1, 2 and 6.
const char* const kHit14 = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kHit13 = "1-1-0-3-1-0-3-1-0-3-1-0-3-10";
const char* const kHit10 = "0-0-3-3-1-0-3-1-0-3-1-0-310-30";

// n media named m1..mn, all the same single bet.
QByteArray numbered(int n) {
    QByteArray out;
    for (int i = 1; i <= n; ++i) out += line(("m" + std::to_string(i)).c_str(), kHit14);
    return out;
}

QStringList mNames(std::initializer_list<int> ids) {
    QStringList out;
    for (int i : ids) out << QStringLiteral("m%1").arg(i);
    return out;
}

}  // namespace

class CorvelEngine : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        saved_ = model::ExpectBasis;
        model::ExpectBasis = 3;  // even probabilities: each admitted result adds 1/3
        in = dir.path() + "/in/";
        out = dir.path() + "/out/";
        QDir().mkpath(out);
    }
    void TearDown() override { model::ExpectBasis = saved_; }
    QTemporaryDir dir;
    QString in, out;
    int32_t saved_ = 0;
};

TEST_F(CorvelEngine, FiveSurvivorsWithCountsOfOneHundred) {
    putBytes(in + "toto-2009069.txt", numbered(5));
    CorvelSelection sel;
    sel.merge = false;
    const CorvelAverages a =
        FilterSelectMediaFile(in + "toto-2009069.txt", passAll(), sel, 3, kKai, CorvelOutput::to(out));
    EXPECT_FALSE(a.failed);
    EXPECT_EQ(namesIn(out + "S3.txt"), mNames({1, 2, 3, 4, 5}));
    EXPECT_EQ(namesIn(out + "J3.txt"), mNames({5, 4, 3, 2, 1}));
    EXPECT_FALSE(QFile::exists(out + "M3.txt"));
    EXPECT_FALSE(QFile::exists(out + "A3.txt"));
    EXPECT_FLOAT_EQ(a.front, 14.0f);
    EXPECT_FLOAT_EQ(a.back, 14.0f);
    EXPECT_FLOAT_EQ(a.joint, 0.0f);  // no joint average without merge
    EXPECT_EQ(CorvelAverageText(a.front - a.back), "0.0000");
    EXPECT_EQ(CorvelAverageText(-1.25f), "-1.2500");
}

TEST_F(CorvelEngine, MergeWritesOnlyMWithTheFrontThenTheBack) {
    putBytes(in + "a.b.txt", numbered(4));
    CorvelSelection sel;
    sel.front = 1;
    sel.back = 2;
    FilterSelectMediaFile(in + "a.b.txt", passAll(), sel, 2, kKai, CorvelOutput::to(out));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"M2.b.txt"}));
    EXPECT_EQ(namesIn(out + "M2.b.txt"), mNames({1, 4, 3}));

    // Counts beyond the survivors: a survivor in both ends is written twice.
    sel.front = sel.back = 100;
    FilterSelectMediaFile(in + "a.b.txt", passAll(), sel, 2, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "M2.b.txt"), mNames({1, 2, 3, 4, 4, 3, 2, 1}));
}

TEST_F(CorvelEngine, FreePositions) {
    putBytes(in + "f.txt", numbered(9));
    CorvelSelection sel;
    sel.freePositions = filter::Str2Set(QStringLiteral("2,6,8,11-20"));
    FilterSelectMediaFile(in + "f.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "A1.txt"), mNames({2, 6, 8}));
    // A reversed range, a repeat and 0: the same positions.
    sel.freePositions = filter::Str2Set(QStringLiteral("0,8-6,2,2"));
    FilterSelectMediaFile(in + "f.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "A1.txt"), mNames({6, 7, 8, 2}));
    // Every position beyond the survivors: an empty free file.
    sel.freePositions = filter::Str2Set(QStringLiteral("10-20"));
    FilterSelectMediaFile(in + "f.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_TRUE(QFile::exists(out + "A1.txt"));
    EXPECT_EQ(fileBytes(out + "A1.txt"), QByteArray());
}

TEST_F(CorvelEngine, OrdersByBetCountAndByCompoundText) {
    putBytes(in + "o.txt", line("eight", kHit10) + line("one", kHit14) + line("two", kHit13) +
                               line("bad", "not a media") +
                               line("thirtyone", "31-1-0-3-1-0-3-1-0-3-1-0-3-1") +
                               line("three", "3-10-0-3-1-0-3-1-0-3-1-0-3-1"));
    CorvelSelection sel;
    sel.merge = false;
    sel.front = 2;
    sel.back = 1;
    sel.orderCode = 1;  // 注数: smallest in front, largest first at the back
    FilterSelectMediaFile(in + "o.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    ASSERT_EQ(namesIn(out + "S1.txt").size(), 2);
    EXPECT_EQ(namesIn(out + "S1.txt").front(), "one");
    EXPECT_EQ(namesIn(out + "J1.txt"), QStringList({"eight"}));

    // 复式组合: "0-…", "1-…", then "3-1-…" before "3-10-…" and "3-…" before "31-…" ("-" is
    // below the digits); the averages follow.
    sel.orderCode = kCorvelComboOrder;
    sel.front = sel.back = 100;
    const CorvelAverages a =
        FilterSelectMediaFile(in + "o.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "S1.txt"), QStringList({"eight", "two", "one", "three", "thirtyone"}));
    EXPECT_EQ(namesIn(out + "J1.txt"), QStringList({"thirtyone", "three", "one", "two", "eight"}));
    EXPECT_FLOAT_EQ(a.front, (14 + 14 + 10 + 14 + 13) / 5.0f);

    // File order when the code is 0: the bad line takes no position.
    sel.orderCode = 0;
    sel.front = 2;
    sel.back = 2;
    FilterSelectMediaFile(in + "o.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "S1.txt"), QStringList({"eight", "one"}));
    EXPECT_EQ(namesIn(out + "J1.txt"), QStringList({"three", "thirtyone"}));
}

TEST_F(CorvelEngine, AveragesAgainstTheResultBox) {
    putBytes(in + "h.txt", line("a", kHit14) + line("b", kHit13) + line("c", kHit10));
    CorvelSelection sel;
    sel.front = 2;
    sel.back = 1;
    for (const char* kai : {kKai, kKai14}) {
        const CorvelAverages a =
            FilterSelectMediaFile(in + "h.txt", passAll(), sel, 1, kai, CorvelOutput::none());
        EXPECT_FLOAT_EQ(a.front, 13.5f) << kai;
        EXPECT_FLOAT_EQ(a.back, 10.0f) << kai;
        EXPECT_FLOAT_EQ(a.joint, float(37.0 / 3.0)) << kai;
        EXPECT_EQ(CorvelAverageText(a.joint), "12.3333");
    }
    // "*" counts in every match.
    const CorvelAverages star =
        FilterSelectMediaFile(in + "h.txt", passAll(), sel, 1, "**************", CorvelOutput::none());
    EXPECT_FLOAT_EQ(star.front, 14.0f);
    // Another length: no hits, averages 0, the files still written.
    for (const char* kai : {"", "3103", "3-1-0-3-1-0-3-1-0-3-1-0-3-1-", "310310310310310"}) {
        const CorvelAverages a =
            FilterSelectMediaFile(in + "h.txt", passAll(), sel, 5, kai, CorvelOutput::to(out));
        EXPECT_FLOAT_EQ(a.front, 0.0f) << kai;
        EXPECT_FLOAT_EQ(a.back, 0.0f) << kai;
        EXPECT_FLOAT_EQ(a.joint, 0.0f) << kai;
        EXPECT_EQ(namesIn(out + "M5.txt"), QStringList({"a", "b", "c"}));
    }
}

TEST_F(CorvelEngine, CountsAndTheirChecks) {
    struct Case {
        const char* top;
        const char* bottom;
        const char* error;
    };
    const Case cases[] = {
        {"0", "100", "媒体选取条数不能设置为零。"},
        {"100", "0", "媒体选取条数不能设置为零。"},
        {"", "100", "媒体选取条数设置错误。"},
        {"100", "", "媒体选取条数设置错误。"},
        {"abc", "0", "媒体选取条数设置错误。"},
        {"100", "-1", ""},
        {"2.5", "3.5", ""},
    };
    for (const Case& c : cases) {
        int32_t f = 7, b = 7;
        EXPECT_EQ(CorvelCountsError(c.top, c.bottom, f, b), QString::fromUtf8(c.error))
            << c.top << "|" << c.bottom;
    }
    int32_t f = 0, b = 0;
    CorvelCountsError("2.5", "3.5", f, b);
    EXPECT_EQ(f, 2);  // halves to the even neighbour
    EXPECT_EQ(b, 4);
    EXPECT_FALSE(CorvelCountsError("99999999999", "1", f, b).isEmpty());

    // A back count of -1 with merge: M holds the front part only, the joint average is the front's.
    putBytes(in + "n.txt", line("a", kHit14) + line("b", kHit13) + line("c", kHit10));
    CorvelSelection sel;
    sel.front = 2;
    sel.back = -1;
    const CorvelAverages a =
        FilterSelectMediaFile(in + "n.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "M1.txt"), QStringList({"a", "b"}));
    EXPECT_FLOAT_EQ(a.back, 0.0f);
    EXPECT_FLOAT_EQ(a.joint, a.front);
    EXPECT_FLOAT_EQ(a.joint, 13.5f);
    // Both below 1: nothing taken, an empty merged file, every average 0.
    sel.front = -3;
    const CorvelAverages none =
        FilterSelectMediaFile(in + "n.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(fileBytes(out + "M1.txt"), QByteArray());
    EXPECT_FLOAT_EQ(none.joint, 0.0f);
    EXPECT_FALSE(none.failed);
}

TEST_F(CorvelEngine, StatisticsWriteNothing) {
    putBytes(in + "s.txt", numbered(3));
    CorvelSelection sel;
    sel.freePositions = {1, 2};
    const CorvelAverages a =
        FilterSelectMediaFile(in + "s.txt", passAll(), sel, 1, kKai, CorvelOutput::none());
    EXPECT_FLOAT_EQ(a.joint, 14.0f);
    EXPECT_EQ(QDir(in).entryList(QDir::Files), QStringList({"s.txt"}));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    sel.merge = false;
    EXPECT_FLOAT_EQ(FilterSelectMediaFile(in + "s.txt", passAll(), sel, 1, kKai, CorvelOutput::none()).joint,
                    0.0f);
}

TEST_F(CorvelEngine, OwnFolderAndNothingForEmptyOrMissingFiles) {
    putBytes(in + "x.zsm", numbered(2));
    putBytes(in + "empty.txt", "");
    putBytes(in + "none.txt", line("bad", "nothing here"));
    CorvelSelection sel;
    sel.merge = false;
    for (const char* f : {"x.zsm", "empty.txt", "none.txt", "missing.txt"})
        EXPECT_FALSE(
            FilterSelectMediaFile(in + f, passAll(), sel, 4, kKai, CorvelOutput::inputFolder()).failed);
    EXPECT_EQ(QDir(in).entryList(QDir::Files, QDir::Name),
              QStringList({"J4.zsm", "S4.zsm", "empty.txt", "none.txt", "x.zsm"}));
    EXPECT_EQ(CorvelOutputFolder("  ").kind, CorvelOutput::InputFolder);
    const CorvelOutput made = CorvelOutputFolder(" " + dir.path() + "/new/deep ");
    EXPECT_EQ(made.kind, CorvelOutput::Folder);
    EXPECT_TRUE(QFileInfo(dir.path() + "/new/deep").isDir());
}

TEST_F(CorvelEngine, TheRunCountsTheFilesThatFailed) {
    putBytes(in + "1.txt", numbered(2));
    putBytes(in + "2.txt", numbered(2));
    putBytes(in + "3.txt", numbered(2));
    // The merged output of file 2 cannot be written: a folder stands in its place.
    QDir().mkpath(out + "M2.txt");
    QList<int32_t> rows;
    int merges = 0;
    CorvelRunHooks hooks;
    hooks.merge = [&] { return ++merges > 0; };
    hooks.result = [] { return QString::fromLatin1(kKai); };
    hooks.row = [&](int32_t i, const CorvelAverages& a) {
        if (a.front != 0 || a.back != 0) rows << i;
    };
    const BatRunSummary s = FilterSelectMediaFiles({in + "1.txt", in + "2.txt", in + "3.txt"}, passAll(),
                                                   CorvelSelection{}, CorvelOutput::to(out), hooks);
    EXPECT_EQ(s.files, 3);
    EXPECT_EQ(s.failed, QStringList({in + "2.txt"}));
    EXPECT_EQ(rows, QList<int32_t>({1, 3}));
    EXPECT_EQ(merges, 3);  // read anew for every file
    EXPECT_TRUE(QFile::exists(out + "M3.txt"));
    EXPECT_EQ(BatRunStatus(s, QStringLiteral("批量媒体过滤选取完毕")),
              QStringLiteral("批量媒体过滤选取完毕，1 个文件处理失败。无法写入文件：") + out +
                  QStringLiteral("M2.txt（同名的文件夹已存在）"));
    EXPECT_EQ(BatRunStatus(BatRunSummary{}, QStringLiteral("批量媒体统计完毕")),
              QStringLiteral("批量媒体统计完毕"));

    // The stop hook leaves after the file in hand.
    hooks.each = [](int32_t) { return false; };
    EXPECT_EQ(FilterSelectMediaFiles({in + "1.txt", in + "3.txt"}, passAll(), CorvelSelection{},
                                     CorvelOutput::none(), hooks)
                  .files,
              1);
}

TEST_F(CorvelEngine, CombinedCountsOrderByWinsThenDrawsThenLosses) {
    // 胜局、平局、负局: t3 * 225 + t1 * 15 + t0 gives C 14, B 210, A 3150, D 3166.
    putBytes(in + "c.txt", line("A", "3-3-3-3-3-3-3-3-3-3-3-3-3-3") + line("B", "1-1-1-1-1-1-1-1-1-1-1-1-1-1") +
                               line("D", "310-3-3-3-3-3-3-3-3-3-3-3-3-3") +
                               line("C", "0-0-0-0-0-0-0-0-0-0-0-0-0-0"));
    CorvelSelection sel;
    sel.merge = false;
    sel.front = 4;
    sel.back = 1;
    sel.orderCode = 10;
    FilterSelectMediaFile(in + "c.txt", passAll(), sel, 1, kKai, CorvelOutput::to(out));
    EXPECT_EQ(namesIn(out + "S1.txt"), QStringList({"C", "B", "A", "D"}));
    EXPECT_EQ(namesIn(out + "J1.txt"), QStringList({"D"}));
    const QStringList keys = CorvelSortKeyNames();
    ASSERT_EQ(keys.size(), kCorvelSortKeys);
    EXPECT_EQ(keys[9], QStringLiteral("胜局、平局、负局"));
    EXPECT_EQ(keys[10], QStringLiteral("首选、次选、末选"));
}

// ---- custom selection ----------------------------------------------------------------

namespace {
// A media with `doubles` doubled matches: its expected hits are (14 + doubles) / 3 under even
// probabilities; `shift` moves the doubles so that equal expectations differ in masks.
QByteArray withDoubles(const char* name, int doubles, int shift = 0) {
    QStringList items;
    for (int m = 0; m < 14; ++m) items << ((m >= shift && m < shift + doubles) ? "31" : "3");
    return line(name, items.join('-').toLatin1().constData());
}
}  // namespace

TEST_F(CorvelEngine, CustomSelectionOfDistinctExpectations) {
    putBytes(in + "toto-2009069.txt",
             withDoubles("d1", 1) + withDoubles("d4", 4) + withDoubles("d0", 0) + withDoubles("d2", 2));
    const CustomOutcome r = CustomSelectMediaFile(in + "toto-2009069.txt", false, CorvelOutput::to(out));
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.path, out + "toto-2009069_定制选取(4).txt");
    EXPECT_EQ(namesIn(r.path), QStringList({"d4", "d2", "d1", "d0"}));
    const CustomOutcome rev = CustomSelectMediaFile(in + "toto-2009069.txt", true, CorvelOutput::to(out));
    EXPECT_EQ(rev.path, out + "toto-2009069_定制选取_反向(0).txt");
    EXPECT_TRUE(QFile::exists(rev.path));
    EXPECT_EQ(fileBytes(rev.path), QByteArray());
}

TEST_F(CorvelEngine, CustomSelectionOfEqualExpectations) {
    // Five with one double, two with three doubles, an unreadable line and an unterminated
    // last line that is not read.
    QByteArray body;
    for (int i = 0; i < 5; ++i) body += withDoubles(("e" + std::to_string(i)).c_str(), 1, i);
    body += withDoubles("p0", 3) + line("bad", "xx") + withDoubles("p1", 3, 2);
    body += withDoubles("last", 9).chopped(2);
    putBytes(in + "q.txt", body);
    const CustomOutcome r = CustomSelectMediaFile(in + "q.txt", false, CorvelOutput::inputFolder());
    EXPECT_EQ(r.path, in + "q_定制选取(4).txt");
    EXPECT_EQ(namesIn(r.path), QStringList({"p0", "p1", "e0", "e4"}));
    const CustomOutcome rev = CustomSelectMediaFile(in + "q.txt", true, CorvelOutput::inputFolder());
    EXPECT_EQ(rev.path, in + "q_定制选取_反向(3).txt");
    EXPECT_EQ(namesIn(rev.path), QStringList({"e1", "e2", "e3"}));

    // The marking alone: runs of one and two keep every member.
    std::vector<formats::MediaSummary> s(6);
    const char* texts[] = {" 9.00", " 9.00", " 8.00", " 7.00", " 7.00", " 7.00"};
    for (int i = 0; i < 6; ++i) s[size_t(i)].ExpectText = texts[i];
    MarkExpectRuns(s);
    std::vector<bool> marked;
    for (const auto& x : s) marked.push_back(x.Marked);
    EXPECT_EQ(marked, std::vector<bool>({false, false, false, false, true, false}));
    // The blank in front orders 9.35 below 10.20.
    std::vector<formats::MediaSummary> t(2);
    t[0].ExpectText = " 9.35";
    t[1].ExpectText = "10.20";
    SortSummariesByExpect(t);
    EXPECT_EQ(t[0].ExpectText, "10.20");
}

TEST_F(CorvelEngine, CustomSelectionWritesNothingForMissingOrEmptyFiles) {
    putBytes(in + "e.txt", line("bad", "xx"));
    EXPECT_FALSE(CustomSelectMediaFile(in + "e.txt", false, CorvelOutput::to(out)).written);
    EXPECT_FALSE(CustomSelectMediaFile(in + "gone.txt", false, CorvelOutput::to(out)).written);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    // A write that fails is reported.
    putBytes(in + "w.txt", withDoubles("a", 1));
    QDir().mkpath(out + "w_定制选取(1).txt");
    const CustomOutcome r = CustomSelectMediaFile(in + "w.txt", false, CorvelOutput::to(out));
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.written);
}

}  // namespace test_corvel_select_engine
