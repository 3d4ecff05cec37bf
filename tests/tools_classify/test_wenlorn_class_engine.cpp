// The count-key classification without a window: keys and their texts, the comparison plan
// byte for byte, the preparation steps in their order (sort, selection, discretization,
// classes), one and two passes, the class folders and the checks of a run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/classify/WenlornClassEngine.h"

namespace test_wenlorn_class_engine {

using namespace classify;
using formats::MediaSummaryB;
using testing_support::fileBytes;

namespace {

MediaSummaryB rec(const QString& author, const QString& text, int a, int b, int c, int t3 = 0, int t1 = 0,
                  int t0 = 0) {
    MediaSummaryB r;
    r.Author = author;
    r.Text = text;
    r.FirstChoices = a;
    r.SecondChoices = b;
    r.ThirdChoices = c;
    r.Count3 = t3;
    r.Count1 = t1;
    r.Count0 = t0;
    return r;
}

// A media line of 14 single results.
QString line(const QString& author, const QString& results) {
    QStringList parts;
    for (QChar c : results) parts << QString(c);
    return QStringLiteral("名\t") + author + "\t" + parts.join('-');
}

QStringList namesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// The authors a plan pairs, in the order they first appear.
QStringList authorsOf(const QString& path) {
    const QString t = text::fromGbk(fileBytes(path));
    QStringList out;
    static const QRegularExpression item(QStringLiteral("([^;\\a|=]+)\\|[0-9()]{14,}-"));
    auto it = item.globalMatch(t);
    while (it.hasNext()) {
        const QString a = it.next().captured(1);
        if (!out.contains(a)) out << a;
    }
    // The last media is never the first of a pair.
    static const QRegularExpression second(QStringLiteral("-([^;\\a|]+)\\|[0-9()]{14,}:"));
    auto s = second.globalMatch(t);
    while (s.hasNext()) {
        const QString a = s.next().captured(1);
        if (!out.contains(a)) out << a;
    }
    return out;
}

}  // namespace

TEST(WenlornClassKeys, KeysTextsAndGroups) {
    const MediaSummaryB a = rec("a", "x", 14, 0, 0, 0, 0, 14);
    const MediaSummaryB b = rec("b", "x", 0, 0, 14, 14, 0, 0);
    EXPECT_EQ(ClassKey(a, 1), 3570);
    EXPECT_EQ(ClassKeyText(3570), "14-00-00");
    EXPECT_EQ(ClassKey(b, 1), 14);
    EXPECT_EQ(ClassKeyText(14), "00-00-14");
    EXPECT_EQ(ClassKeyText(ClassKey(rec("c", "x", 6, 5, 3), 1)), "06-05-03");
    EXPECT_EQ(ClassKey(a, 2), 14);
    const ClassGroups g = GroupByClassKey({b, a, rec("c", "x", 1, 1, 12), a, b, a}, 1);
    EXPECT_EQ(g.keys, (std::vector<int32_t>{14, 3570, 1 * 255 + 15 + 12}));
    EXPECT_EQ(g.members, (std::vector<std::vector<int32_t>>{{0, 4}, {1, 3, 5}, {2}}));
    EXPECT_EQ(GroupByClassKey({}, 2).count(), 0);
}

TEST(WenlornClassPlan, ThePlanByteForByte) {
    QTemporaryDir dir;
    const QString p = dir.path() + "/c.zcp";
    const MediaSummaryB r1 = rec("甲", "3(31)0", 0, 0, 0), r2 = rec("乙", "1", 0, 0, 0),
                        r3 = rec("丙", "(310)", 0, 0, 0);
    bool ok = false;
    EXPECT_EQ(WriteClassZcp({r1, r2, r3}, p, "-2~2|-4~4", "0-22", "0-10", &ok), 3);
    EXPECT_TRUE(ok);
    const QString t = ";\a";
    const QString range = ":-2~2|-4~4" + t;
    const QString expected = "[过滤]\r\n超级媒体对比过滤=E|0-22" + t + "S|0-10" + t +
                             "|本功能由Ostrel足彩(ostrel.example)为Wenlorn定制开发;" + "甲|3(31)0-乙|1" +
                             range + "甲|3(31)0-丙|(310)" + range + "乙|1-丙|(310)" + range +
                             "\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n";
    EXPECT_EQ(fileBytes(p), text::toGbk(expected));
    // A class of two: one item; both tolerances empty: no head and no credit. The file is
    // replaced.
    EXPECT_EQ(WriteClassZcp({r1, r2}, p, "R", "", "", &ok), 1);
    EXPECT_EQ(text::fromGbk(fileBytes(p)),
              "[过滤]\r\n超级媒体对比过滤=甲|3(31)0-乙|1:R;\a\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");
    EXPECT_EQ(WriteClassZcp({}, dir.path() + "/none.zcp", "R", "1", "2", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(dir.path() + "/none.zcp"));
    // A plan that cannot be written leaves the old file and says so.
    for (text::WriteStage stage : testing_support::kWriteStages) {
        testing_support::WriteFaultScope fault(stage);
        WriteClassZcp({r1, r2, r3}, p, "-2~2|-4~4", "0-22", "0-10", &ok);
        EXPECT_FALSE(ok) << testing_support::stageName(stage);
    }
    EXPECT_EQ(text::fromGbk(fileBytes(p)).count(";\a"), 1);
}

class WenlornFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One issue whose first choice is "1" everywhere, then "3", then "0": first/second/
        // last counts differ from the counts of 3/1/0.
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::IssueRecord& r = model::IssueTable()[0];
        r.OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            r.OddsChoices(0, m) = 1;
            r.OddsChoices(1, m) = 0;
            r.OddsChoices(2, m) = 2;
        }
        model::setCurrentIssueIndex(0);
        job.range = "R";
        job.level = "0-22";
        job.super = "0-10";
        job.onePass = true;
        job.keep = 0;
    }
    void TearDown() override { model::ResetIssueTable(); }
    QString file(const QString& name, const QStringList& lines) {
        const QString p = dir.path() + "/in/" + name;
        testing_support::putBytes(p, text::toGbk(lines.join("\r\n") + "\r\n"));
        return p;
    }
    QString in() const { return dir.path() + "/in/"; }
    QTemporaryDir dir;
    WenlornJob job;
};

TEST_F(WenlornFileTest, SelectionSizesAndStarts) {
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << line(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), "33333333333333");
    const QString f = file("s.txt", lines);
    job.outputFolder = dir.path() + "/out/";
    struct Case {
        int32_t from;
        float size;
        const char* file;  // the one plan written, or none
    };
    // 3 x 14: mode 1 key 00-14-00.
    const Case cases[] = {
        {1, 1.0f, nullptr},              // 100%: one media, no class of one
        {1, 1.5f, "s_00-14-00(2).zcp"},  // 150%: two
        {1, 2.5f, "s_00-14-00(2).zcp"},  // 250%: two, halves to even
        {1, 0.0f, "s_00-14-00(20).zcp"},
        {3, 0.01f, "s_00-14-00(20).zcp"},  // nothing after rounding: all
        {0, 5.0f, "s_00-14-00(20).zcp"},
        {18, 5.0f, "s_00-14-00(3).zcp"},  // cut at the end
        {21, 5.0f, nullptr},              // beyond: nothing
    };
    for (const Case& c : cases) {
        QDir(job.outputFolder).removeRecursively();
        job.from = c.from;
        job.size = c.size;
        const WenlornFileOutcome o = ClassifyFileToZcp(f, job, 1);
        const QString folder = job.outputFolder + "对比1/";
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(namesIn(folder).join('|'), c.file ? QString(c.file) : QString()) << c.from << " " << c.size;
        EXPECT_EQ(o.written, c.file ? 1 : 0);
    }
    job.from = 18;
    job.size = 5;
    ClassifyFileToZcp(f, job, 1);
    EXPECT_EQ(authorsOf(job.outputFolder + "对比1/s_00-14-00(3).zcp"), (QStringList{"m17", "m18", "m19"}));
}

TEST_F(WenlornFileTest, CountRangeKeepAndTwoPasses) {
    // Mode 1 keys (first "1", second "3", last "0"): all "3" is 00-14-00, all "1" 14-00-00.
    // Mode 2 keys (3/1/0) of the same: 14-00-00 and 00-14-00.
    QStringList lines;
    for (int i = 0; i < 4; ++i) lines << line(QStringLiteral("t%1").arg(i), "33333333333333");
    for (int i = 0; i < 3; ++i) lines << line(QStringLiteral("o%1").arg(i), "11111111111111");
    lines << line("z", "00000000000000");
    for (int i = 0; i < 2; ++i) lines << line(QStringLiteral("h%1").arg(i), "33333333333311");
    const QString f = file("c.txt", lines);

    job.countMin = 3;
    job.countMax = 23;
    ClassifyFileToZcp(f, job, 1);
    EXPECT_EQ(namesIn(in()), (QStringList{"c.txt", "c_00-14-00(4).zcp", "c_14-00-00(3).zcp"}));
    // The count range admits 1: a class of one is still not written.
    for (const QString& n : namesIn(in()))
        if (n.endsWith(".zcp")) QFile::remove(in() + n);
    job.countMin = 1;
    ClassifyFileToZcp(f, job, 1);
    EXPECT_EQ(namesIn(in()).size(), 4);  // the classes of 4, 3 and 2
    EXPECT_TRUE(QFile::exists(in() + "c_02-12-00(2).zcp"));

    // Two passes, mode 1 then mode 2; keep 1: only the largest first-pass class.
    job.outputFolder = dir.path() + "/two/";
    job.onePass = false;
    job.mode = 1;
    job.keep = 1;
    job.countMin = 0;
    EXPECT_EQ(ClassifyFileToZcp(f, job, 1).written, 1);
    EXPECT_EQ(namesIn(job.outputFolder + "对比1/"), QStringList{"c_00-14-00_14-00-00(4).zcp"});
    // Keep 0 and keep beyond the classes take every first-pass class; mode 2 first.
    job.mode = 2;
    for (int32_t keep : {0, 9}) {
        QDir(job.outputFolder).removeRecursively();
        job.keep = keep;
        EXPECT_EQ(ClassifyFileToZcp(f, job, 1).written, 3);
        EXPECT_EQ(namesIn(job.outputFolder + "对比1/"),
                  (QStringList{"c_00-14-00_14-00-00(3).zcp", "c_12-02-00_02-12-00(2).zcp",
                               "c_14-00-00_00-14-00(4).zcp"}));
    }
}

TEST_F(WenlornFileTest, SortThenSelectThenDiscretizeThenClasses) {
    // r, r2 (3 bets) and p (4 bets, twice) share the counts 14, 1, 1 of 3, 1, 0.
    const QString f =
        file("o.txt", {line("u", "33333333333333"), "名\tr\t310-3-3-3-3-3-3-3-3-3-3-3-3-3",
                       "名\tr2\t3-310-3-3-3-3-3-3-3-3-3-3-3-3", "名\tp\t31-30-3-3-3-3-3-3-3-3-3-3-3-3",
                       "名\tp\t31-30-3-3-3-3-3-3-3-3-3-3-3-3"});
    job.mode = 2;
    job.from = 1;
    job.size = 3;
    job.distance = 1;
    // Without the sort the first three are u, r and r2.
    EXPECT_EQ(ClassifyFileToZcp(f, job, 1).written, 1);
    EXPECT_EQ(authorsOf(in() + "o_14-01-01(2).zcp"), (QStringList{"r", "r2"}));
    // Sorted by bet count, largest first: p, p and one of r, r2; the repeat of p goes after
    // the selection, so the class holds two media.
    job.sortKey = 1;
    job.descending = true;
    EXPECT_EQ(ClassifyFileToZcp(f, job, 1).written, 1);
    const QStringList authors = authorsOf(in() + "o_14-01-01(2).zcp");
    EXPECT_EQ(authors.size(), 2);
    EXPECT_EQ(authors.value(0), "p");
    EXPECT_EQ(namesIn(in()), (QStringList{"o.txt", "o_14-01-01(2).zcp"}));
}

TEST_F(WenlornFileTest, DistancesOneAndFourteen) {
    const QString f =
        file("d.txt", {line("a", "33333333333333"), line("b", "33333333333333"), line("c", "33333333333331"),
                       line("d", "11111111111111"), line("e", "00000000000000")});
    job.mode = 2;
    job.onePass = true;
    job.countMin = 0;
    job.mode = 1;
    ClassifyFileToZcp(f, job, 1);
    EXPECT_EQ(namesIn(in()).filter(".zcp"), QStringList{"d_00-14-00(2).zcp"});
    QFile::remove(in() + "d_00-14-00(2).zcp");
    // N-1: b repeats a and goes; a, c, d and e are classes of one.
    job.distance = 1;
    ClassifyFileToZcp(f, job, 1);
    EXPECT_TRUE(namesIn(in()).filter(".zcp").isEmpty());
    // k = 14: only media that differ from every kept one in all 14 matches: a, d, e.
    const QString g =
        file("g.txt", {line("a", "33333333333333"), line("c", "33333333333331"), line("d", "11111111111111"),
                       line("x", "11111111111111"), line("e", "00000000000000")});
    job.distance = 14;
    ClassifyFileToZcp(g, job, 1);
    EXPECT_TRUE(namesIn(in()).filter(".zcp").isEmpty());
    job.distance = 0;
    ClassifyFileToZcp(g, job, 1);
    EXPECT_EQ(namesIn(in()).filter(".zcp"), QStringList{"g_14-00-00(2).zcp"});
    EXPECT_EQ(authorsOf(in() + "g_14-00-00(2).zcp"), (QStringList{"d", "x"}));
}

TEST_F(WenlornFileTest, ClassFoldersOfARunAndTheChecks) {
    QStringList files;
    for (int i = 1; i <= 12; ++i)
        files << file(QStringLiteral("f%1.txt").arg(i),
                      {line("a", "33333333333333"), line("b", "33333333333333")});
    WenlornInputs in;
    in.output = dir.path() + "/deep/out";
    in.onePass = true;
    in.chkDisperse = false;
    ASSERT_FALSE(PrepareWenlornJob(files, in, job));
    EXPECT_EQ(job.outputFolder, dir.path() + "/deep/out/");
    int32_t shown = 0;
    WenlornRunHooks h;
    h.showFile = [&](int32_t i, int32_t n) {
        shown = i;
        EXPECT_EQ(n, 12);
    };
    h.stopped = [&] { return shown == 3; };  // Esc during the third file
    EXPECT_EQ(RunWenlornFiles(files, job, h).failedPlans, 0);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(namesIn(job.outputFolder + "对比03/"), QStringList{"f3_00-14-00(2).zcp"});
    EXPECT_FALSE(QFileInfo(job.outputFolder + "对比04").exists());
    EXPECT_EQ(WenlornEndText({}), "批量媒体分类处理完毕。");
    EXPECT_EQ(WenlornEndText({2, 0}), "批量媒体分类处理完毕，2 个对比文件未能写入。");
    EXPECT_EQ(WenlornEndText({0, 1}), "批量媒体分类处理完毕，1 个媒体文件处理出错。");
    EXPECT_EQ(WenlornEndText({2, 3}), "批量媒体分类处理完毕，2 个对比文件未能写入，3 个媒体文件处理出错。");
    {
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, "f1_");
        h.stopped = {};
        const WenlornRunTotals totals = RunWenlornFiles(files, job, h);
        EXPECT_EQ(totals.failedPlans, 1);
        EXPECT_EQ(totals.failedFiles, 0);
    }
    {
        // An error inside the work of the 2nd and the 5th file ends only those files; the
        // run goes on and counts them, so the end text cannot read as a clean finish.
        QDir(job.outputFolder).removeRecursively();
        int32_t thrown = 0;  // once per file: the run's own yield after the file must pass
        h.yield = [&] {
            if ((shown == 2 || shown == 5) && thrown != shown) {
                thrown = shown;
                throw vb::Error(7, "test", "内存不足");
            }
        };
        h.stopped = {};
        const WenlornRunTotals totals = RunWenlornFiles(files, job, h);
        EXPECT_EQ(totals.failedFiles, 2);
        EXPECT_EQ(totals.failedPlans, 0);
        EXPECT_NE(WenlornEndText(totals), "批量媒体分类处理完毕。");
        EXPECT_FALSE(QFileInfo::exists(job.outputFolder + "对比02/f2_00-14-00(2).zcp"));
        EXPECT_TRUE(QFileInfo::exists(job.outputFolder + "对比06/f6_00-14-00(2).zcp"));
        EXPECT_TRUE(QFileInfo::exists(job.outputFolder + "对比12/f12_00-14-00(2).zcp"));
        h.yield = {};
    }

    // Without an output folder: beside each file.
    in.output = "  ";
    ASSERT_FALSE(PrepareWenlornJob(files, in, job));
    EXPECT_EQ(job.outputFolder, "");

    struct Case {
        const char* what;
        std::function<void(WenlornInputs&)> change;
        bool files;
        const char* message;
    };
    const Case cases[] = {
        {"no file", [](WenlornInputs&) {}, false, "尚未添加媒体文件。"},
        {"selection", [](WenlornInputs& i) { i.chkRange = true, i.size = "%"; }, true,
         "媒体选取区间设置错误。"},
        {"from", [](WenlornInputs& i) { i.chkRange = true, i.from = " x"; }, true, "媒体选取区间设置错误。"},
        {"distance", [](WenlornInputs& i) { i.disperseIndex = -1; }, true, "离散化类型设置错误。"},
        {"class", [](WenlornInputs& i) { i.classIndex = -1; }, true, "分类方式设置错误。"},
        {"tolerance", [](WenlornInputs& i) { i.super = " "; }, true, "匹配范围/本级容错/超级容错设置错误。"},
        {"range", [](WenlornInputs& i) { i.range.clear(), i.disperseIndex = 13; }, true,
         "离散化类型设置错误。"},
    };
    for (const Case& c : cases) {
        WenlornInputs x;
        c.change(x);
        EXPECT_EQ(PrepareWenlornJob(c.files ? files : QStringList{}, x, job).value_or(""), c.message)
            << c.what;
    }
    // The values a run takes.
    WenlornInputs x;
    x.chkRange = true;
    x.from = " 2 ";
    x.size = "150％";
    x.chkCountRange = true;
    x.countRange = "23,3";
    x.max = "x";
    x.chkSort = true;
    x.sortIndex = 8;
    ASSERT_FALSE(PrepareWenlornJob(files, x, job));
    EXPECT_EQ(job.from, 2);
    EXPECT_FLOAT_EQ(job.size, 1.5f);
    EXPECT_EQ(job.countMin, 3);
    EXPECT_EQ(job.countMax, 23);
    EXPECT_EQ(job.keep, 4);
    EXPECT_EQ(job.sortKey, 9);
    EXPECT_EQ(job.distance, 4);
    EXPECT_EQ(job.mode, 1);
    EXPECT_FALSE(job.onePass);
    x.chkCountRange = false;
    x.chkRange = false;
    x.chkSort = false;
    ASSERT_FALSE(PrepareWenlornJob(files, x, job));
    EXPECT_EQ(job.countMax, 999999999);
    EXPECT_EQ(job.from, 0);
    EXPECT_EQ(job.sortKey, 0);
    // A ticked count range that does not read runs with 0 to 999999999; one with a bound
    // beyond a Long refuses with the overflow rather than admitting every class.
    x.chkCountRange = true;
    job.countMin = job.countMax = -1;
    x.countRange = QStringLiteral("x");
    EXPECT_FALSE(PrepareWenlornJob(files, x, job));
    EXPECT_EQ(job.countMin, 0);
    EXPECT_EQ(job.countMax, 999999999);
    for (const char* text : {"99999999999,1", "1-2147483648", "99999999999999999999"}) {
        x.countRange = QString::fromLatin1(text);
        EXPECT_EQ(PrepareWenlornJob(files, x, job).value_or(""), "溢出") << text;
    }
}

}  // namespace test_wenlorn_class_engine
