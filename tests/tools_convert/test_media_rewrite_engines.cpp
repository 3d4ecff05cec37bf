// The .flt conversion and the batch replace without a window: the runs found in a file, the
// layouts and names of the outputs, an output that would replace its input, the replacement
// with and without the odds mappings, uniqueness, and outputs that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/FltConvertEngine.h"
#include "tools/convert/ReplaceBatEngine.h"

namespace test_media_rewrite_engines {

using namespace convert;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

QStringList linesOf(const QString& path) {
    QStringList out = text::fromGbk(fileBytes(path)).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

// A hit-match plan of three conditions with text around and between the runs.
const QByteArray kPlan =
    "[方案]\r\n"
    "条件1=3(31)0#3(310)1031(10)033|9-14\r\n"
    "注释 31031031031 不够十四个\r\n"
    "条件2:1111111111111#,10-14 条件3=(30)0000000000000;\r\n";

}  // namespace

TEST(FltConvert, RunsAnywhereInTheTextInTheirOrder) {
    QTemporaryDir d;
    const QString in = d.path() + "/x.flt";
    putBytes(in, text::toGbk(QString::fromUtf8(kPlan)));
    FltFileResult r = ConvertFltFile(in, QString(), 0);
    EXPECT_EQ(r.media, 3);
    EXPECT_EQ(r.output, d.path() + "/x.txt");
    EXPECT_FALSE(r.renamed);
    EXPECT_EQ(linesOf(r.output), QStringList({"足彩复式\t佚名\t3-31-0-?-3-310-1-0-3-1-10-0-3-3",
                                              "足彩单注\t佚名\t1-1-1-1-1-1-1-1-1-1-1-1-1-?",
                                              "足彩复式\t佚名\t30-0-0-0-0-0-0-0-0-0-0-0-0-0"}));
    EXPECT_TRUE(fileBytes(r.output).endsWith("\r\n"));

    struct Case {
        int button;
        const char* file;
        const char* second;
    };
    const Case cases[] = {
        {1, "/x.zsm", "Y|佚名|1111111111111#|0-14|0-14|保留"},
        {2, "/x.txt", "1-1-1-1-1-1-1-1-1-1-1-1-1-?"},
        {3, "/x.zsm", "1111111111111#"},
    };
    for (const Case& c : cases) {
        r = ConvertFltFile(in, QString(), c.button);
        EXPECT_EQ(r.output, d.path() + QString::fromUtf8(c.file)) << c.button;
        EXPECT_EQ(linesOf(r.output).value(1), QString::fromUtf8(c.second)) << c.button;
    }
    EXPECT_EQ(linesOf(d.path() + "/x.zsm").value(0), "3(31)0#3(310)1031(10)033");

    // Fifteen item characters: one run of the first fourteen, the search going on after them.
    putBytes(in, "310310310310310\r\n");
    QDir().mkpath(d.path() + "/out");
    r = ConvertFltFile(in, d.path() + "/out/", 3);
    EXPECT_EQ(r.output, d.path() + "/out/x.zsm");
    EXPECT_EQ(linesOf(r.output), QStringList({"31031031031031"}));

    // No run, a missing or an empty file: nothing written.
    putBytes(in, "nothing here\r\n");
    EXPECT_EQ(ConvertFltFile(in, d.path() + "/none/", 0).media, 0);
    EXPECT_FALSE(QDir(d.path() + "/none").exists());
    EXPECT_EQ(ConvertFltFile(d.path() + "/gone.flt", QString(), 0).media, 0);
}

TEST(FltConvert, AnOutputNeverReplacesItsInput) {
    QTemporaryDir d;
    const QString in = d.path() + "/p.txt";
    const QByteArray plan = "31031031031031\r\n";
    putBytes(in, plan);
    FltFileResult r = ConvertFltFile(in, QString(), 2);
    EXPECT_TRUE(r.renamed);
    EXPECT_EQ(r.output, d.path() + "/p(2).txt");
    EXPECT_EQ(fileBytes(in), plan);
    r = ConvertFltFile(in, d.path() + "/", 0);  // the input's own folder given as the output
    EXPECT_EQ(r.output, d.path() + "/p(3).txt");
    EXPECT_EQ(FltDoneText(0), "媒体批量转换完毕。");
    EXPECT_EQ(FltDoneText(2), "媒体批量转换完毕，2 个输出文件与列表中的输入文件同名，另存为编号文件名。");
}

TEST(FltConvert, AnOutputThatCannotBeWrittenEndsTheRunWithItsReason) {
    QTemporaryDir d;
    const QString in = d.path() + "/f.flt";
    putBytes(in, "31031031031031\r\n");
    putBytes(d.path() + "/f.txt", "old");
    testing_support::WriteFaultScope faults(text::WriteStage::AtRename, QStringLiteral("f.txt"));
    try {
        ConvertFltFile(in, QString(), 0);
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description.startsWith("媒体批量转换中止，无法写入文件：" + d.path() + "/f.txt"))
            << e.description.toStdString();
    }
    EXPECT_EQ(fileBytes(d.path() + "/f.txt"), "old");
}

class ReplaceEngine : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001, 2026002});
        // Issue 2026001: match m's favourite is "0" for even m, "3" for odd m; second "1";
        // first-choice odds rise with m, so the odds order is matches 1, 2, ..., 14.
        model::IssueRecord& r = model::IssueTable()[0];
        r.Odds.dim(14);
        for (int m = 0; m < 14; ++m) {
            const float fav = 1.2f + 0.05f * float(m);
            r.Odds(0, m) = m % 2 ? fav : 5.0f;
            r.Odds(1, m) = 3.4f;
            r.Odds(2, m) = m % 2 ? 5.0f : fav;
        }
        model::CalcIssueArrays(0);
        model::setCurrentIssueIndex(0);
    }
    void TearDown() override { model::ResetIssueTable(); }
    QTemporaryDir d;

    QString input(const QByteArray& text, const QString& name = QStringLiteral("a.mt.txt")) {
        const QString p = d.path() + "/in/" + name;
        putBytes(p, text::toGbk(QString::fromUtf8(text)));
        return p;
    }
};

TEST_F(ReplaceEngine, ChosenMatchesTakeTheMaskTheOthersStay) {
    const QString in = input("东陆\t老周\t3-1-0-31-30-10-3-1-0-31-30-10-3-1\r\n不是媒体的一行\r\n");
    ReplaceJob job;
    job.games = {0, 13};
    job.mask = 7;
    job.unique = false;
    ReplaceFileResult r = ReplaceMediaFile(in, job);
    EXPECT_EQ(r.output, d.path() + "/in/[替换]a.txt");
    EXPECT_EQ(linesOf(r.output), QStringList({"东陆\t老周\t310-1-0-31-30-10-3-1-0-31-30-10-3-310"}));

    // "*": an empty mask, "?" in the plain layouts and "#" in the compact ones.
    job.mask = 0;
    job.button = 3;
    r = ReplaceMediaFile(in, job);
    EXPECT_EQ(r.output, d.path() + "/in/[替换]a.zsm");
    EXPECT_EQ(linesOf(r.output), QStringList({"#10(31)(30)(10)310(31)(30)(10)3#"}));
    job.button = 2;
    EXPECT_EQ(linesOf(ReplaceMediaFile(in, job).output), QStringList({"?-1-0-31-30-10-3-1-0-31-30-10-3-?"}));

    // An output folder: the base name and the format's extension there.
    QDir().mkpath(d.path() + "/out");
    job.button = 1;
    job.outputFolder = d.path() + "/out/";
    r = ReplaceMediaFile(in, job);
    EXPECT_EQ(r.output, d.path() + "/out/a.zsm");
    EXPECT_EQ(linesOf(r.output), QStringList({"Y|老周|#10(31)(30)(10)310(31)(30)(10)3#|0-14|0-14|保留"}));
}

TEST_F(ReplaceEngine, OddsMappings) {
    const QString in = input("m\ta\t310-310-310-310-310-310-310-310-310-310-310-310-310-310\r\n");
    ReplaceJob job;
    job.games = {0, 1, 13};
    job.mask = 1;  // "3": the favourite
    job.resultX = true;
    EXPECT_TRUE(ReplaceNeedsOdds(job));
    EXPECT_TRUE(CurrentIssueHasOddsOrder());
    EXPECT_EQ(linesOf(ReplaceMediaFile(in, job).output),
              QStringList({"m\ta\t0-3-310-310-310-310-310-310-310-310-310-310-310-3"}));
    job.mask = 5;  // "30": first and third choice
    EXPECT_EQ(linesOf(ReplaceMediaFile(in, job).output),
              QStringList({"m\ta\t30-30-310-310-310-310-310-310-310-310-310-310-310-30"}));
    job.mask = 7;  // "310" needs no odds
    EXPECT_FALSE(ReplaceNeedsOdds(job));

    // Match mapping: positions of the odds order (here position k is match k + 1 ... reversed
    // below so that the positions and the matches differ).
    model::IssueRecord& r = model::IssueTable()[0];
    for (int m = 0; m < 14; ++m) (m % 2 ? r.Odds(0, m) : r.Odds(2, m)) = 1.9f - 0.05f * float(m);
    model::CalcIssueArrays(0);
    job = ReplaceJob{};
    job.games = {0};  // the match with the lowest favourite odds: match 14
    job.mask = 2;
    job.gamesX = true;
    EXPECT_TRUE(ReplaceNeedsOdds(job));
    EXPECT_EQ(linesOf(ReplaceMediaFile(in, job).output),
              QStringList({"m\ta\t310-310-310-310-310-310-310-310-310-310-310-310-310-1"}));

    // An issue without odds has no odds order.
    model::setCurrentIssueIndex(1);
    EXPECT_FALSE(CurrentIssueHasOddsOrder());
    EXPECT_EQ(ReplaceNoOddsText(), "当前期没有赔率数据，无法进行场次映射或彩果映射。");
}

TEST_F(ReplaceEngine, UniquenessCollapsesMediaMadeEqual) {
    const QString in = input(
        "一\t甲\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
        "二\t乙\t1-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
        "三\t丙\t3-1-0-3-1-0-3-1-0-3-1-0-3-0\r\n");
    ReplaceJob job;
    job.games = {0};
    job.mask = 4;
    EXPECT_EQ(linesOf(ReplaceMediaFile(in, job).output),
              QStringList({"一\t甲\t0-1-0-3-1-0-3-1-0-3-1-0-3-1", "三\t丙\t0-1-0-3-1-0-3-1-0-3-1-0-3-0"}));
    job.unique = false;
    EXPECT_EQ(ReplaceMediaFile(in, job).media, 3);
}

TEST_F(ReplaceEngine, MissingInputsEmptyOutputsAndTheInputKept) {
    ReplaceJob job;
    job.games = {2};
    job.mask = 3;
    QDir().mkpath(d.path() + "/in");
    ReplaceFileResult r = ReplaceMediaFile(d.path() + "/in/gone.txt", job);
    EXPECT_EQ(r.media, 0);
    EXPECT_EQ(fileBytes(d.path() + "/in/[替换]gone.txt"), QByteArray());

    // The output folder is the input's own and the extension the same: a numbered name.
    const QByteArray line = "n\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
    const QString in = input(line, QStringLiteral("b.txt"));
    job.outputFolder = d.path() + "/in/./";
    r = ReplaceMediaFile(in, job);
    EXPECT_TRUE(r.renamed);
    EXPECT_EQ(r.output, d.path() + "/in/b(2).txt");
    EXPECT_EQ(fileBytes(in), line);
    EXPECT_EQ(ReplaceDoneText(1), "批量媒体替换完毕，1 个输出文件与列表中的输入文件同名，另存为编号文件名。");
    EXPECT_EQ(ReplaceDoneText(0), "批量媒体替换完毕。");
}

TEST_F(ReplaceEngine, AFailedWriteKeepsTheOldFileAndRaises) {
    const QString in = input("n\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    ReplaceJob job;
    job.games = {0};
    testing_support::expectFailedWritesKeepTarget(
        d.path() + "/in/[替换]a.txt", [&] { ReplaceMediaFile(in, job); },
        [&] {
            try {
                ReplaceMediaFile(in, job);
                return true;
            } catch (const vb::Error& e) {
                return !e.description.startsWith("批量媒体替换中止，无法写入文件：");
            }
        });
}

}  // namespace test_media_rewrite_engines
