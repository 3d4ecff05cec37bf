// The single-bet set classification without a window: the groups A to D under the current
// issue, the four modes under the issue of the file name, open matches, the count shown from
// a file's size, and the batch run with its output folder and closing text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "model/IssueTable.h"
#include "model/cStakeSet.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/classify/PrelundEngine.h"

namespace test_prelund_engine {

using namespace classify;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

QStringList namesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
QString textOf(const QString& path) { return text::fromGbk(fileBytes(path)); }
QByteArray lines(const QStringList& bets) { return (bets.join("\r\n") + "\r\n").toLatin1(); }

// Issue 2009069: "1" is the first choice everywhere, then "3", then "0"; probabilities 0.5 for
// "1", 0.25 + m / 100 for "3" and 0.25 - m / 100 for "0" at match m (0..13). Issue 2009070: "3", "1", "0" in
// that order, probabilities 0.6, 0.25, 0.15. Issue 2009071 has no odds. 2009070 is current.
void setUpIssues() {
    model::ResetIssueTable();
    model::SetIssueList({2009069, 2009070, 2009071});
    const float probs[2][3] = {{0.25f, 0.5f, 0.25f}, {0.6f, 0.25f, 0.15f}};
    const int ranks[2][3] = {{1, 0, 2}, {0, 1, 2}};
    for (int r = 0; r < 3; ++r) {
        model::IssueRecord& rec = model::IssueTable()[size_t(r)];
        rec.Issue = model::IssueList()[size_t(r)];
        if (r == 2) continue;
        rec.Probs.dim(14);
        rec.OddsRanks.dim(14);
        for (int m = 0; m < 14; ++m)
            for (int o = 0; o < 3; ++o) {
                rec.Probs(o, m) =
                    probs[r][o] + (r == 0 && o != 1 ? (o == 0 ? 0.01f : -0.01f) * float(m) : 0.0f);
                rec.OddsRanks(o, m) = ranks[r][o];
            }
    }
    model::setCurrentIssueIndex(1);
}

}  // namespace

class PrelundTest : public ::testing::Test {
protected:
    void SetUp() override { setUpIssues(); }
    void TearDown() override { model::ResetIssueTable(); }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString p = dir.path() + "/in/" + name;
        putBytes(p, bytes);
        return p;
    }
    PrelundHooks hooks() {
        PrelundHooks h;
        h.status = [this](const QString& t) { log << t; };
        h.startProgress = [this](int32_t n, const QString& c) {
            log << QStringLiteral("start:%1:%2").arg(n).arg(c);
        };
        h.stopProgress = [this] { log << "stop"; };
        return h;
    }
    QTemporaryDir dir;
    QStringList log;
};

// The expectation classes go by hundredths; each must be the class its "0.00" text names,
// across the range of expectations and at the half hundredths.
TEST(PrelundExpectClasses, HundredthsAsTheTextRoundsThem) {
    std::vector<float> values = {0.0f, 0.004f,  0.005f, 0.125f,  0.375f,  1.005f,   2.675f, 7.8f,
                                 8.4f, 13.995f, 14.0f,  99.994f, 99.995f, 99.9999f, 4.41f,  1.0f / 3};
    for (int i = 0; i <= 1400000; i += 7) values.push_back(float(i) / 100000.0f);
    for (int i = 0; i <= 2800; ++i) {
        const float half = (float(i) + 0.5f) / 200.0f;  // near every half hundredth up to 14
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0f));
        values.push_back(std::nextafter(half, 100.0f));
    }
    int checked = 0;
    for (const float v : values) {
        const std::optional<int32_t> h = ExpectHundredths(v);
        ASSERT_TRUE(h.has_value()) << v;
        const QString text = QString::number(*h / 100) + QLatin1Char('.') +
                             QString::number(*h % 100).rightJustified(2, QLatin1Char('0'));
        ASSERT_EQ(text, vb::Format(double(v), "0.00")) << v;
        ++checked;
    }
    EXPECT_GT(checked, 200000);
    for (const float v : {-0.5f, 100.0f, 1e9f, std::nanf("")}) EXPECT_FALSE(ExpectHundredths(v)) << v;
}

TEST_F(PrelundTest, OpenMatchesCountNothing) {
    model::cStakeSet s;
    s.AddStake(model::Stake{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3});
    s.AddStake(model::Stake{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    int32_t a = 9, b = 9, c = 9, d = 9, e = 9, f = 9;
    EXPECT_FLOAT_EQ(s.GetDegreeOpen(1, a, b, c, d, e, f), float(13 * 0.6 * 300 / 14));
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d, e, f}), (std::vector<int32_t>{13, 0, 0, 13, 0, 0}));
    EXPECT_FLOAT_EQ(s.GetDegreeOpen(2, a, b, c, d, e, f), 0);
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d, e, f}), (std::vector<int32_t>(6, 0)));
    // Without odds ranks it fails even for a bet of open matches.
    model::setCurrentIssueIndex(2);
    EXPECT_THROW(s.GetDegreeOpen(2, a, b, c, d, e, f), vb::Error);
}

TEST_F(PrelundTest, GroupsAToD) {
    const QString out = dir.path() + "/out";
    // One group (13 first choices, one second): equal scores, so the earlier bet everywhere.
    const QString one = file("set.zsm.txt", lines({"13333333333333", "31333333333333"}));
    EXPECT_TRUE(PrelundClassify(" " + one + " ", out, hooks()));
    EXPECT_EQ(namesIn(out), (QStringList{"set-A(1).txt", "set-B(1).txt", "set-C(1).txt", "set-D(1).txt"}));
    for (const char* n : {"A", "B", "C", "D"})
        EXPECT_EQ(textOf(out + QStringLiteral("/set-%1(1).txt").arg(n)), "13333333333333\r\n") << n;
    EXPECT_EQ(log, (QStringList{"加载单注数据 ...请稍候。", "start:2:单注集分类", "stop",
                                "start:1:单注集分类", "stop", "单注集合分类并保存完毕。"}));

    // Groups in the order of their first bets; the hot and cold ends of a group; an open match
    // makes its own group and keeps its "*".
    QDir(out).removeRecursively();
    const QString two = file("two.txt", lines({"11111111111111", "33333333333330", "33333333333331",
                                               "3333333333333*", "33333333333310"}));
    EXPECT_TRUE(PrelundClassify(two, out, hooks()));
    // Groups: 0/14/0 "1"s; 13/0/1 (…30); 13/1/0 (…31); 13/0/0 (…3*); 12/1/1 (…10).
    EXPECT_EQ(textOf(out + "/two-A(5).txt"),
              "11111111111111\r\n33333333333330\r\n33333333333331\r\n3333333333333*\r\n33333333333310\r\n");
    EXPECT_EQ(fileBytes(out + "/two-B(5).txt"), fileBytes(out + "/two-A(5).txt"));

    // Within one group (under 2009069: 12 first, 2 second choices) the bets differ by the
    // probabilities of their matches: the hottest in A and D, the coldest in B and C.
    model::setCurrentIssueIndex(0);
    QDir(out).removeRecursively();
    const QString three = file("three.txt", lines({"33111111111111", "11111111111133", "11111113311111"}));
    EXPECT_TRUE(PrelundClassify(three, out, hooks()));
    EXPECT_EQ(namesIn(out).size(), 4);
    EXPECT_EQ(textOf(out + "/three-A(1).txt"), "11111111111133\r\n");
    EXPECT_EQ(textOf(out + "/three-B(1).txt"), "33111111111111\r\n");
    EXPECT_EQ(textOf(out + "/three-C(1).txt"), "33111111111111\r\n");
    EXPECT_EQ(textOf(out + "/three-D(1).txt"), "11111111111133\r\n");
}

TEST_F(PrelundTest, ChecksCountsAndFailures) {
    const QString out = dir.path() + "/out";
    log.clear();
    EXPECT_FALSE(PrelundClassify("", out, hooks()));
    EXPECT_FALSE(PrelundClassify(dir.path() + "/missing.txt", out, hooks()));
    const QString f = file("f.txt", "x\r\n");
    EXPECT_FALSE(PrelundClassify(f, "", hooks()));
    EXPECT_FALSE(PrelundClassify(f, dir.path() + "/no/such", hooks()));
    EXPECT_FALSE(PrelundClassify(f, out, hooks()));  // made one level deep; no bet in the file
    EXPECT_TRUE(QFileInfo(out).isDir());
    EXPECT_EQ(log, (QStringList{"尚未指定单注集文件名，或指定的文件不存在。",
                                "尚未指定单注集文件名，或指定的文件不存在。", "指定的输出文件夹不存在。",
                                "指定的输出文件夹不存在。无法建立文件夹：" + dir.path() +
                                    "/no/such（文件夹不存在：" + dir.path() + "/no）",
                                "加载单注数据 ...请稍候。", "指定的单注集文件中没有有效的投注数据。"}));

    // An issue without odds: the failure is shown and the progress stopped.
    model::setCurrentIssueIndex(2);
    log.clear();
    const QString g = file("g.txt", lines({"33333333333333"}));
    EXPECT_FALSE(PrelundClassify(g, out, hooks()));
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[2], "stop");
    EXPECT_NE(log[3], "单注集合分类并保存完毕。");
    EXPECT_FALSE(log[3].isEmpty());
    model::setCurrentIssueIndex(1);
    // A file that cannot be written.
    log.clear();
    {
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, "-C(");
        EXPECT_FALSE(PrelundClassify(g, out, hooks()));
    }
    EXPECT_EQ(log.mid(log.size() - 2, 1), QStringList{"stop"});
    EXPECT_NE(log.last(), "单注集合分类并保存完毕。");

    // The count from the size.
    const int64_t sizes[][2] = {{464, 29}, {160, 10}, {58, 2}, {30, -1}, {0, -1}};
    for (const auto& s : sizes) {
        const QString p = file(QStringLiteral("n%1.txt").arg(s[0]), QByteArray(int(s[0]), '3'));
        EXPECT_EQ(PrelundCountOfSize(p).value_or(-1), s[1]) << s[0];
    }
    EXPECT_FALSE(PrelundCountOfSize(dir.path() + "/none.txt"));
}

TEST_F(PrelundTest, TheFourModes) {
    const QString out = dir.path() + "/out/";
    QDir().mkpath(out);
    // Mode 0, one bet: two files of that bet.
    const QString one = file("one.txt", lines({"31031031031031"}));
    EXPECT_EQ(ClassifyStakeFileCustom(one, out), PrelundOutcome::Written);
    EXPECT_EQ(textOf(out + "one-A.txt"), "31031031031031\r\n");
    EXPECT_EQ(textOf(out + "one-B.txt"), "31031031031031\r\n");

    // Mode 3: 1/12/1 and 11/2/1 share the key 1121; dashed lines are read, a line with two
    // results in a match and a last line without CR LF are not.
    const QString res = file("res.txt",
                             "3-1-1-1-1-1-1-1-1-1-1-1-1-0\r\n31-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                             "33333333333110\r\n33333333333333\r\n00000000000000");
    EXPECT_EQ(ClassifyStakeFileResults(res, out), PrelundOutcome::Written);
    EXPECT_EQ(textOf(out + "res-P1121.txt"), "31111111111110\r\n33333333333110\r\n");
    EXPECT_EQ(textOf(out + "res-P1400.txt"), "33333333333333\r\n");
    EXPECT_FALSE(QFile::exists(out + "res-P0014.txt"));

    // Mode 2: 13 x 0.6 is 7.80; all open: 0.00 (and key 000 in mode 3).
    const QString ex = file("ex.txt", lines({"3333333333333*", "**************", "33333333333333"}));
    EXPECT_EQ(ClassifyStakeFileExpect(ex, out), PrelundOutcome::Written);
    EXPECT_EQ(textOf(out + "ex-Expect=7.80.txt"), "3333333333333*\r\n");
    EXPECT_EQ(textOf(out + "ex-Expect=0.00.txt"), "**************\r\n");
    EXPECT_EQ(textOf(out + "ex-Expect=8.40.txt"), "33333333333333\r\n");
    EXPECT_EQ(ClassifyStakeFileResults(ex, out), PrelundOutcome::Written);
    EXPECT_EQ(textOf(out + "ex-P000.txt"), "**************\r\n");
    EXPECT_EQ(textOf(out + "ex-P1300.txt"), "3333333333333*\r\n");

    // Modes 0 and 1: the open bet is a group of its own (key 13/0/0, not 14/0/0); the all-open
    // bet is group 0. Mode 1 sorts the picks by their result counts.
    EXPECT_EQ(ClassifyStakeFileCustom(ex, out), PrelundOutcome::Written);
    EXPECT_EQ(textOf(out + "ex-A.txt"), "3333333333333*\r\n**************\r\n33333333333333\r\n");
    EXPECT_EQ(ClassifyStakeFileCustomResults(ex, out), PrelundOutcome::Written);
    EXPECT_EQ(textOf(out + "ex-A-P1300.txt"), "3333333333333*\r\n");
    EXPECT_EQ(textOf(out + "ex-B-P000.txt"), "**************\r\n");
    EXPECT_EQ(textOf(out + "ex-B-P1400.txt"), "33333333333333\r\n");

    // No folder: beside the input. Nothing for a missing file or one without a bet.
    EXPECT_EQ(ClassifyStakeFileCustom(one, QString()), PrelundOutcome::Written);
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/one-A.txt"));
    EXPECT_EQ(ClassifyStakeFileExpect(dir.path() + "/missing.txt", out), PrelundOutcome::Nothing);
    EXPECT_EQ(ClassifyStakeFileExpect(file("none.txt", "x\r\n"), out), PrelundOutcome::Nothing);
}

TEST_F(PrelundTest, RatedUnderTheIssueOfTheFileName) {
    const QString out = dir.path() + "/out/";
    QDir().mkpath(out);
    // Under 2009069 the expectations are 7.00 and 3.50 + 0.91.
    const QString f = file("2009069-set.txt", lines({"11111111111111", "33333333333333"}));
    int32_t barMax = -1, barLast = -1;
    bool hidden = false;
    PrelundBar bar;
    bar.start = [&](int32_t m) { barMax = m; };
    bar.set = [&](int32_t v) { barLast = v; };
    bar.hide = [&] { hidden = true; };
    EXPECT_EQ(ClassifyStakeFileExpect(f, out, bar), PrelundOutcome::Written);
    EXPECT_EQ(namesIn(out), (QStringList{"2009069-set-Expect=4.41.txt", "2009069-set-Expect=7.00.txt"}));
    EXPECT_EQ(barMax, 2);
    EXPECT_EQ(barLast, 2);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    // An issue without odds: nothing to rate by; the current issue comes back.
    const QString g = file("x-2009071.txt", lines({"33333333333333"}));
    EXPECT_EQ(ClassifyStakeFileCustom(g, out), PrelundOutcome::Failed);
    EXPECT_EQ(ClassifyStakeFileResults(g, out), PrelundOutcome::Failed);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    // The same when no bet reads a probability (every match open): no mode writes anything.
    const QString open = file("y-2009071.txt", lines({"**************", "**************"}));
    const QStringList before = namesIn(out);
    for (const PrelundMode m :
         {PrelundMode::Custom, PrelundMode::CustomResults, PrelundMode::Expect, PrelundMode::Results}) {
        EXPECT_EQ(ClassifyStakeFile(m, open, out), PrelundOutcome::Failed) << int(m);
        EXPECT_EQ(model::CurrentIssueIndex(), 1);
    }
    EXPECT_EQ(namesIn(out), before);
    // A name without a listed issue: the current issue.
    const QString h = file("2019001-set.txt", lines({"33333333333333"}));
    EXPECT_EQ(ClassifyStakeFileExpect(h, out), PrelundOutcome::Written);
    EXPECT_TRUE(QFile::exists(out + "2019001-set-Expect=8.40.txt"));
}

TEST_F(PrelundTest, TheBatchRun) {
    std::vector<QString> seen;
    PrelundBatchHooks h;
    QStringList log2;
    h.status = [&](const QString& t) { log2 << t; };
    h.startProgress = [&](int32_t n) { log2 << QStringLiteral("start:%1").arg(n); };
    EXPECT_FALSE(PrelundBatch(PrelundMode::Custom, {}, "", h));
    EXPECT_EQ(log2, QStringList{"单注集合列表为空，无法分类。"});
    log2.clear();
    const QString a = file("a.txt", lines({"33333333333333"}));
    const QString b = file("b.txt", lines({"11111111111111"}));
    const QString out = dir.path() + "/x/y/out";
    EXPECT_TRUE(PrelundBatch(PrelundMode::Custom, {b, dir.path() + "/gone.txt", a}, " " + out + " ", h));
    EXPECT_EQ(log2, (QStringList{"start:3", "单注集批量分类完毕。"}));
    EXPECT_EQ(namesIn(out), (QStringList{"a-A.txt", "a-B.txt", "b-A.txt", "b-B.txt"}));
    // No output folder: beside each file. A file that fails is counted.
    log2.clear();
    const QString c = file("c-2009071.txt", lines({"33333333333333"}));
    EXPECT_TRUE(PrelundBatch(PrelundMode::Results, {a, c}, "", h));
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/a-P1400.txt"));
    EXPECT_EQ(log2.last(), "单注集批量分类完毕，1 个文件处理失败。");
}

}  // namespace test_prelund_engine
