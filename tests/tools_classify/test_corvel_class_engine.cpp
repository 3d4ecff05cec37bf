// The batch classification by first-choice range and by picked matches without a window:
// which media land in which file, in which order, under which name, and the checks and
// closing texts of the two runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/classify/CorvelClassEngine.h"

namespace test_corvel_class_engine {

using namespace classify;
using testing_support::fileBytes;

namespace {

// Without a current issue the first choice is "3" and the last "0": a media of `sla` "3",
// `slc` "0" and "1" elsewhere.
QString media(const QString& name, int sla, int slc) {
    QStringList parts;
    for (int m = 0; m < 14; ++m) parts << (m < sla ? "3" : m < sla + slc ? "0" : "1");
    return name + "\t作者\t" + parts.join('-');
}

QStringList linesOf(const QString& path) {
    return text::fromGbk(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts);
}

QStringList namesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

}  // namespace

class CorvelClassEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        out = dir.path() + "/out/";
        QDir().mkpath(out);
    }
    QString file(const QString& name, const QStringList& lines) {
        const QString p = dir.path() + "/in/" + name;
        testing_support::putBytes(p, text::toGbk(lines.join("\r\n") + "\r\n"));
        return p;
    }
    CorvelClassHooks hooks() {
        CorvelClassHooks h;
        h.status = [this](const QString& t) { status << t; };
        h.startProgress = [this](int32_t n, const QString& c) {
            status << QStringLiteral("start:%1:%2").arg(n).arg(c);
        };
        return h;
    }
    QTemporaryDir dir;
    QString out;
    QStringList status;
};

TEST_F(CorvelClassEngineTest, TheHundredLowestLastChoiceCountsOfClassNine) {
    QStringList lines;
    std::vector<int> slcOfNine;
    for (int i = 0; i < 200; ++i) {
        if (i % 5 < 3) {  // 120 media of first-choice count 9
            const int slc = (i * 7) % 6;
            slcOfNine.push_back(slc);
            lines << media(QStringLiteral("n%1").arg(i), 9, slc);
        } else {
            lines << media(QStringLiteral("t%1").arg(i), 10, i % 4);
        }
    }
    ASSERT_EQ(slcOfNine.size(), 120u);
    const QString f = file("set.mt.txt", lines);
    const ClassFileOutcome r = ClassifyMediaFile(f, out, 9, 14, false, 1, 100);
    EXPECT_EQ(r.written, 1);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(namesIn(out), QStringList{"set_09(100).mt.txt"});
    // The class in file order, stably sorted by last-choice count.
    QStringList nine;
    for (const QString& l : lines)
        if (l.startsWith('n')) nine << l;
    std::vector<int> order(120);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return slcOfNine[a] < slcOfNine[b]; });
    QStringList expected;
    for (int k = 0; k < 100; ++k) expected << nine[order[size_t(k)]];
    EXPECT_EQ(linesOf(out + "set_09(100).mt.txt"), expected);
}

TEST_F(CorvelClassEngineTest, SelectionRanksDirectionAndRanges) {
    // Class 5: seven media, a and b share the last-choice count 1; class 6: six media.
    QStringList lines{media("c", 5, 3), media("a", 5, 1), media("x", 6, 0), media("d", 5, 0),
                      media("b", 5, 1), media("e", 5, 4), media("f", 5, 2), media("g", 5, 5)};
    for (int i = 0; i < 5; ++i) lines << media(QStringLiteral("y%1").arg(i), 6, 1);
    const QString f = file("s.txt", lines);
    // Ascending: d(0) a(1) b(1) f(2) c(3) e(4) g(5); ranks 3..7.
    EXPECT_EQ(ClassifyMediaFile(f, out, 0, 14, false, 3, 5).written, 1);
    EXPECT_EQ(namesIn(out), QStringList{"s_05(5).txt"});
    auto names = [](const QStringList& ls) {
        QStringList n;
        for (const QString& l : ls) n << l.section('\t', 0, 0);
        return n;
    };
    EXPECT_EQ(names(linesOf(out + "s_05(5).txt")), (QStringList{"b", "f", "c", "e", "g"}));
    // Descending: g e c f b a d: equal counts in reverse file order.
    EXPECT_EQ(ClassifyMediaFile(f, out, 0, 14, true, 3, 5).written, 1);
    EXPECT_EQ(names(linesOf(out + "s_05(5).txt")), (QStringList{"c", "f", "b", "a", "d"}));
    // Class 6 has six media: size 6 from 1 takes it, from 2 does not.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    EXPECT_EQ(ClassifyMediaFile(f, out, 6, 6, false, 2, 6).written, 0);
    EXPECT_EQ(ClassifyMediaFile(f, out, 6, 6, false, 1, 6).written, 1);
    EXPECT_EQ(names(linesOf(out + "s_06(6).txt")), (QStringList{"x", "y0", "y1", "y2", "y3", "y4"}));

    // Range texts through the run: "10" is class 10 alone; "9,14" and "14-9" are "9-14".
    const QString g = file("r.txt", {media("p", 9, 0), media("q", 10, 0), media("r", 14, 0)});
    const char* const ranges[][2] = {{"10", "r_10(1).txt"},
                                     {"9-14", "r_09(1).txt|r_10(1).txt|r_14(1).txt"},
                                     {"9,14", "r_09(1).txt|r_10(1).txt|r_14(1).txt"},
                                     {"14-9", "r_09(1).txt|r_10(1).txt|r_14(1).txt"}};
    for (const auto& c : ranges) {
        const QString o = dir.path() + "/r" + QString::number(qHash(QString(c[0])));
        CorvelClassInputs in;
        in.range = c[0];
        in.size = "1";
        in.output = o;
        status.clear();
        EXPECT_TRUE(RunClassifyByRange({g}, in, hooks()));
        EXPECT_EQ(namesIn(o).join('|'), c[1]) << c[0];
        EXPECT_EQ(status, (QStringList{"start:1:媒体定制分类", "媒体分类完毕。"}));
    }
}

TEST_F(CorvelClassEngineTest, PickedMatchesMakeOneFilePerGroup) {
    auto picked = [](const QString& name, const QList<int>& matches) {
        QStringList parts;
        for (int m = 1; m <= 14; ++m) parts << (matches.contains(m) ? "31" : "*");
        return name + "\t作者\t" + parts.join('-');
    };
    // A compact line of 14 items: every match picked.
    const QStringList lines{picked("a", {1, 2, 5, 9}), "3(31)031031031031", picked("b", {1, 2, 5, 9}),
                            picked("c", {14})};
    const QString f = file("m.zsm", lines);
    const ClassFileOutcome r = ClassifyByMatches(f, QString());
    EXPECT_EQ(r.written, 3);
    const QString in = dir.path() + "/in/";
    EXPECT_EQ(linesOf(in + "m-01_02_05_09(2).zsm"), (QStringList{lines[0], lines[2]}));
    EXPECT_EQ(linesOf(in + "m-01_02_03_04_05_06_07_08_09_10_11_12_13_14(1).zsm"), QStringList{lines[1]});
    EXPECT_EQ(linesOf(in + "m-14(1).zsm"), QStringList{lines[3]});
    const uint8_t masks[14] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2};
    EXPECT_EQ(PickedMatchKey(masks), "01_10_14");

    // The range run writes beside its input too when no output folder is given.
    status.clear();
    CorvelClassInputs run;
    run.output = "  ";
    run.range = "6";  // the compact line has six first choices
    run.size = "1";
    EXPECT_TRUE(RunClassifyByRange({f}, run, hooks()));
    EXPECT_EQ(linesOf(in + "m_06(1).zsm"), QStringList{lines[1]});
    EXPECT_TRUE(RunClassifyByMatches({f, dir.path() + "/missing.txt"}, run, hooks()));
    EXPECT_EQ(status.mid(2), (QStringList{"start:2:按媒体所选场次分类", "媒体按场次分类完毕。"}));
}

TEST_F(CorvelClassEngineTest, ChecksInTheirOrderAndFailedFilesCounted) {
    const QString f = file("k.txt", {media("a", 9, 0), media("b", 9, 1)});
    struct Case {
        const char* range;
        const char* from;
        const char* size;
        bool files;
        const char* message;
    };
    const Case cases[] = {
        {"", "x", "1", false, "尚未设置首赔范围，或首赔范围设置错误。"},
        {"1-2-3", "1", "1", true, "尚未设置首赔范围，或首赔范围设置错误。"},
        {"9-14", "x", "1", false, "选取方式设置错误。"},
        {"9-14", "1", "", false, "选取方式设置错误。"},
        {"9-14", "0", "1", true, "选取方式设置错误。"},
        {"9-14", "1", "0", true, "选取方式设置错误。"},
        {"9-14", "1", "1", false, "媒体文件列表为空。"},
    };
    for (const Case& c : cases) {
        status.clear();
        CorvelClassInputs in;
        in.range = c.range;
        in.from = c.from;
        in.size = c.size;
        EXPECT_FALSE(RunClassifyByRange(c.files ? QStringList{f} : QStringList{}, in, hooks())) << c.message;
        EXPECT_EQ(status, QStringList{c.message});
    }
    status.clear();
    EXPECT_FALSE(RunClassifyByMatches({}, CorvelClassInputs{}, hooks()));
    EXPECT_EQ(status, QStringList{"媒体文件列表为空。"});

    // A class file that cannot be written is counted in the closing text.
    CorvelClassInputs in;
    in.output = out;
    in.size = "2";
    status.clear();
    {
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData);
        EXPECT_TRUE(RunClassifyByRange({f, f}, in, hooks()));
        EXPECT_EQ(fault.hits(), 2);
    }
    EXPECT_EQ(status.last(),
              "媒体分类完毕，2 个文件处理失败。无法写入文件：" + out + "k_09(2).txt（写入中断）");
    status.clear();
    {
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename);
        EXPECT_TRUE(RunClassifyByMatches({f}, in, hooks()));
    }
    EXPECT_EQ(status.last(), "媒体按场次分类完毕，1 个文件处理失败。无法写入文件：" + out +
                                 "k-01_02_03_04_05_06_07_08_09_10_11_12_13_14(2).txt（写入中断）");
    EXPECT_TRUE(namesIn(out).isEmpty());
}

}  // namespace test_corvel_class_engine
