// The Corvel run and the choice-count classification without a window: the checks in their
// order, the runs cut from the ranked media, the group files byte for byte, the group numbers
// across files and presses, and the user's working set that comes back as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/MediaLineParser.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/classify/CorvelEngine.h"
#include "tools/kit/SharedHold.h"
#include "tools/kit/WorkingSetLoan.h"
#include "workset/MediaWorkingSet.h"

namespace test_corvel_engine {

using namespace classify;
using testing_support::fileBytes;

namespace {

// Without a current issue the choice order is 3, 1, 0 and a media's expectation is the
// number of its full matches. Media `full` has that many full matches ("310"), then "3" up
// to `sla` first choices, then "1".
QString items(int full, int sla) {
    QStringList parts;
    for (int m = 0; m < 14; ++m) parts << (m < full ? "310" : m < sla ? "3" : "1");
    return parts.join(QLatin1Char('-'));
}
QString compact(int full, int sla) {
    QString c;
    for (int m = 0; m < 14; ++m) c += m < full ? QStringLiteral("(310)") : m < sla ? "3" : "1";
    return c;
}
QString line(const QString& author, const QString& it) {
    return QStringLiteral("媒体\t") + author + "\t" + it;
}

QString gbkOf(const QString& path) { return text::fromGbk(fileBytes(path)); }

QStringList namesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// The ten media of the ranking example: first-choice counts 8, 8, 9, 12, 9, 9, 10, 8, 9, 10 in
// ranked order (expectation ascending = rank), written to the file last rank first.
QString rankedFileText() {
    const int sla[] = {8, 8, 9, 12, 9, 9, 10, 8, 9, 10};
    QString t;
    for (int r = 9; r >= 0; --r) t += line(QStringLiteral("专家%1").arg(r), items(r, sla[r])) + "\r\n";
    return t;
}

}  // namespace

class CorvelEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        ws.setServices(&main);
        ws.Yield = nullptr;
        out = dir.path() + "/out";
        QDir().mkpath(out);
    }
    void TearDown() override { model::ResetIssueTable(); }

    QString file(const QString& name, const QString& text) {
        const QString p = dir.path() + "/in/" + name;
        testing_support::putBytes(p, text::toGbk(text));
        return p;
    }
    CorvelInputs inputs(int sort = 1) const {
        CorvelInputs in;
        in.output = out;
        in.sort = sort;
        in.sla = "2";
        in.slb = "14";
        in.slc = "14";
        return in;
    }
    int32_t press(CorvelMode mode, const QStringList& files, const CorvelInputs& in) {
        CorvelHooks h;
        h.status = [this](const QString& t) { status << t; };
        h.startProgress = [this](int32_t n) { status << QStringLiteral("start:%1").arg(n); };
        // As the window's run: the current issue is held for the engine's whole length.
        const kit::Hold issue(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("Corvel分类选项"));
        return CorvelPress(mode, &ws, files, in, QStringLiteral("2026001"), h);
    }

    RecordingMainServices main;
    MediaWorkingSet ws;
    QTemporaryDir dir;
    QString out;
    QStringList status;
};

TEST_F(CorvelEngineTest, ChecksComeInTheirOrder) {
    struct Case {
        const char* what;
        CorvelMode mode;
        bool files;
        QString output;
        QString sla;
        bool switches;
        QString message;  // empty: accepted
    };
    const QString missingParent = dir.path() + "/no/such";
    const QString lastLevel = dir.path() + "/made";
    const Case cases[] = {
        {"no file", CorvelMode::Corvel, false, QString(), "x", false, "尚未指定媒体文件。"},
        {"empty folder", CorvelMode::Corvel, true, QString(), "x", false, "指定的输出文件夹不存在。"},
        {"missing parent", CorvelMode::Corvel, true, missingParent, "x", false,
         "指定的输出文件夹不存在。无法建立文件夹：" + missingParent + "（文件夹不存在：" + dir.path() +
             "/no）"},
        {"limits before switches", CorvelMode::Corvel, true, lastLevel, "x", false,
         "尚未指定首选/次选/末选差值。"},
        {"switches", CorvelMode::Corvel, true, lastLevel, "3", false, "请勾选“输出Zsm”/“输出Zcp”。"},
        {"no limits read", CorvelMode::ChoiceCounts, true, lastLevel, "x", false,
         "请勾选“输出Zsm”/“输出Zcp”。"},
        {"accepted", CorvelMode::ChoiceCounts, true, lastLevel, "x", true, ""},
        {"accepted", CorvelMode::Corvel, true, " " + lastLevel + " ", "-1", true, ""},
    };
    for (const Case& c : cases) {
        CorvelInputs in;
        in.output = c.output;
        in.sla = c.sla;
        in.zsm = in.zcp = c.switches;
        CorvelSettings s;
        const std::optional<QString> r =
            PrepareCorvelPress(c.mode, c.files ? QStringList{"a.txt"} : QStringList{}, in, s);
        EXPECT_EQ(r.value_or(QString()), c.message) << c.what;
    }
    // The last level of the output folder is made; the settings carry the defaults of empty
    // range texts.
    EXPECT_TRUE(QFileInfo(lastLevel).isDir());
    CorvelInputs in;
    in.output = lastLevel;
    in.zsmPara[0].clear();
    in.zcpPara[0].clear();
    in.zcpPara[1].clear();
    CorvelSettings s;
    ASSERT_FALSE(PrepareCorvelPress(CorvelMode::Corvel, {"a.txt"}, in, s));
    EXPECT_EQ(s.outputFolder, lastLevel + "/");
    EXPECT_EQ(s.zsmRange, "0-14|0-14");
    EXPECT_EQ(s.zcpRange, "-2~2|-4~4");
    EXPECT_EQ(s.zcpE, "");
    EXPECT_EQ(s.limitFirst, 5);
}

TEST_F(CorvelEngineTest, RunsOfTheRankedMedia) {
    const QString f = file("ranked.txt", rankedFileText());
    kit::WorkingSetLoan loan(&ws, QStringLiteral("测试"));
    CorvelSettings s;
    s.outputFolder = out;
    s.limitFirst = 2;
    s.limitSecond = s.limitLast = 14;
    CorvelClassifier c(ws, loan, s);
    ASSERT_EQ(c.LoadFile(f), 10);
    // File order is the reverse of the ranks.
    std::vector<int32_t> order;
    for (int p = 10; p >= 1; --p) order.push_back(p);
    const int32_t expected[] = {3, 2, 1, 1, 6, 5, 4, 3, 2, 1};
    for (int start = 0; start < 10; ++start) EXPECT_EQ(c.CorvelRuns(order, start), expected[start]) << start;
    EXPECT_EQ(c.CorvelRuns(order, 10), 0);
    EXPECT_EQ(c.CorvelRuns({}, 0), 0);
}

TEST_F(CorvelEngineTest, FirstAboveSecondEndsRunsAtAnEqualMedia) {
    // Media 2 has 8 first and 8 second choices; every other media has more first choices.
    const int sla[] = {8, 8, 8, 9, 10, 10, 11};
    QString t;
    for (int i = 0; i < 7; ++i) t += line(QStringLiteral("a%1").arg(i), items(i, sla[i])) + "\r\n";
    const QString f = file("ab.txt", t);
    kit::WorkingSetLoan loan(&ws, QStringLiteral("测试"));
    CorvelSettings s;
    s.outputFolder = out;
    s.limitFirst = s.limitSecond = s.limitLast = 14;
    s.firstAboveSecond = true;
    CorvelClassifier c(ws, loan, s);
    ASSERT_EQ(c.LoadFile(f), 7);
    ASSERT_EQ(ws.Item(3).sla(), ws.Item(3).slb());
    const std::vector<int32_t> order{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(c.CorvelRuns(order, 0), 2);
    EXPECT_EQ(c.CorvelRuns(order, 2), 0);
    EXPECT_EQ(c.CorvelRuns(order, 3), 4);
}

TEST_F(CorvelEngineTest, OneGroupOfSixPerFileNumberedAcrossFiles) {
    const QString a = file("a.txt", rankedFileText());
    const QString b = file("b.txt", rankedFileText());
    EXPECT_EQ(press(CorvelMode::Corvel, {a, b}, inputs()), 2);
    EXPECT_EQ(status, (QStringList{"start:2", "Corvel分类处理完毕。处理有效文件：2个。"}));
    EXPECT_EQ(namesIn(out), (QStringList{"2026001_0001(6).zcp", "2026001_0001(6).zsm", "2026001_0002(6).zcp",
                                         "2026001_0002(6).zsm"}));
    // Ranks 4 to 9 (first-choice counts 9, 9, 10, 8, 9, 10), in ranked order.
    const int sla[] = {8, 8, 9, 12, 9, 9, 10, 8, 9, 10};
    QString zsm = "E|0-33\r\nS|0-14\r\n";
    for (int r = 4; r <= 9; ++r)
        zsm += QStringLiteral("Y|专家%1|").arg(r) + compact(r, sla[r]) + "|0-14|0-14|保留\r\n";
    EXPECT_EQ(gbkOf(out + "/2026001_0001(6).zsm"), zsm);
    EXPECT_EQ(fileBytes(out + "/2026001_0002(6).zsm"), fileBytes(out + "/2026001_0001(6).zsm"));
    // Fifteen pairs in the plan.
    EXPECT_EQ(gbkOf(out + "/2026001_0001(6).zcp").count(QStringLiteral(";\a")), 2 + 15);

    // A second press numbers from 1 again and overwrites.
    testing_support::putBytes(out + "/2026001_0001(6).zsm", "old");
    status.clear();
    EXPECT_EQ(press(CorvelMode::Corvel, {a}, inputs()), 1);
    EXPECT_EQ(gbkOf(out + "/2026001_0001(6).zsm"), zsm);
}

TEST_F(CorvelEngineTest, ANegativeLimitWritesNothingYetTheFileIsValid) {
    const QString a = file("a.txt", rankedFileText());
    CorvelInputs in = inputs();
    in.sla = "-1";
    EXPECT_EQ(press(CorvelMode::Corvel, {a, dir.path() + "/missing.txt", file("empty.txt", "")}, in), 1);
    EXPECT_EQ(status.last(), "Corvel分类处理完毕。处理有效文件：1个。");
    EXPECT_TRUE(namesIn(out).isEmpty());
}

TEST_F(CorvelEngineTest, GroupFilesByteForByte) {
    QString t;
    for (int i = 0; i < 5; ++i) t += line(QStringLiteral("k%1").arg(i + 1), items(i, 9)) + "\r\n";
    const QString f = file("five.txt", t);
    kit::WorkingSetLoan loan(&ws, QStringLiteral("测试"));
    CorvelSettings s;
    s.outputFolder = out;  // no separator: one is added
    s.issueText = "2026001";
    s.zsmRange = "0-14|0-14";
    s.zcpRange = "-2~2|-4~4";
    s.zcpE = "0-22";
    s.zcpS = "0-10";
    CorvelClassifier c(ws, loan, s);
    ASSERT_EQ(c.LoadFile(f), 5);
    c.groupCounter = 10000;
    c.WriteGroupFiles({1, 2, 3, 4, 5});
    QString zsm;
    QStringList keys;
    for (int i = 0; i < 5; ++i) {
        zsm += QStringLiteral("Y|k%1|").arg(i + 1) + compact(i, 9) + "|0-14|0-14|保留\r\n";
        keys << QStringLiteral("k%1|").arg(i + 1) + compact(i, 9);
    }
    EXPECT_EQ(gbkOf(out + "/2026001_10000(5).zsm"), zsm);
    QString pairs;
    int n = 0;
    for (int u = 0; u < 5; ++u)
        for (int v = u + 1; v < 5; ++v, ++n) pairs += keys[u] + "-" + keys[v] + ":-2~2|-4~4;\a";
    EXPECT_EQ(n, 10);
    const QString zcp = "[过滤]\r\n超级媒体对比过滤=E|0-22;\aS|0-10;\a|本功能由Ostrel足彩为Corvel定制开发;" +
                        pairs + "\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n";
    EXPECT_EQ(fileBytes(out + "/2026001_10000(5).zcp"), text::toGbk(zcp));

    // Without E and S: no head lines, no prefix and no credit; S alone brings the credit.
    EXPECT_EQ(c.WriteCorvelZcp({1, 2}, "R", "", "", out + "/plain.zcp"), 1);
    EXPECT_EQ(gbkOf(out + "/plain.zcp"), "[过滤]\r\n超级媒体对比过滤=" + keys[0] + "-" + keys[1] +
                                             ":R;\a\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");
    EXPECT_EQ(c.WriteCorvelZcp({1, 2}, "R", "", "9", out + "/s.zcp"), 1);
    EXPECT_TRUE(
        gbkOf(out + "/s.zcp")
            .startsWith("[过滤]\r\n超级媒体对比过滤=S|9;\a|本功能由Ostrel足彩为Corvel定制开发;" + keys[0]));
    EXPECT_EQ(c.WriteCorvelZcp({}, "R", "1", "9", out + "/none.zcp"), 0);
    EXPECT_FALSE(QFile::exists(out + "/none.zcp"));

    CorvelSettings bare = s;
    bare.zsmE = bare.zsmS = QString();
    bare.zcp = false;
    CorvelClassifier plain(ws, loan, bare);
    plain.WriteGroupFiles({1, 2, 3, 4, 5});
    EXPECT_EQ(gbkOf(out + "/2026001_0001(5).zsm"), zsm);
    EXPECT_FALSE(QFile::exists(out + "/2026001_0001(5).zcp"));
    CorvelSettings heads = bare;
    heads.zsmE = "0-33";
    heads.zsmS = "0-14";
    CorvelClassifier withHeads(ws, loan, heads);
    withHeads.groupCounter = 2;
    withHeads.WriteGroupFiles({1, 2, 3, 4, 5});
    EXPECT_EQ(gbkOf(out + "/2026001_0002(5).zsm"), "E|0-33\r\nS|0-14\r\n" + zsm);
}

TEST_F(CorvelEngineTest, ChoiceCountClassesOfFiveOrMore) {
    EXPECT_EQ(ChoiceCountKey(8, 4, 2), "08_04_02");
    EXPECT_EQ(ChoiceCountKey(14, 0, 0), "14_00_00");
    EXPECT_EQ(ChoiceCountKey(0, 0, 14), "00_00_14");
    const QString A = line("a", "3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    const QString B = line("b", "1-1-1-1-1-1-1-1-1-1-1-1-1-1");
    const QString C = line("c", "0-0-0-0-0-0-0-0-0-0-0-0-0-0");
    auto fileOf = [&](const QString& name, const QStringList& ls) {
        return file(name, ls.join("\r\n") + "\r\n");
    };
    // A, B, A, A, C, A, A: only A.
    EXPECT_EQ(press(CorvelMode::ChoiceCounts, {fileOf("x.txt", {A, B, A, A, C, A, A})}, inputs()), 1);
    EXPECT_EQ(namesIn(out), (QStringList{"2026001_0001(5).zcp", "2026001_0001(5).zsm"}));
    EXPECT_EQ(gbkOf(out + "/2026001_0001(5).zsm").count("Y|a|33333333333333|"), 5);
    EXPECT_FALSE(status.join("|").contains("差值"));

    // B (6) first, then A (5); a class of 4 takes no number.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    status.clear();
    EXPECT_EQ(press(CorvelMode::ChoiceCounts,
                    {fileOf("y.txt", {B, B, A, B, C, C, C, C, B, A, A, B, A, B, A})}, inputs()),
              1);
    EXPECT_EQ(namesIn(out), (QStringList{"2026001_0001(6).zcp", "2026001_0001(6).zsm", "2026001_0002(5).zcp",
                                         "2026001_0002(5).zsm"}));
    EXPECT_TRUE(gbkOf(out + "/2026001_0001(6).zsm").startsWith("E|0-33\r\nS|0-14\r\nY|b|11111111111111|"));
}

TEST_F(CorvelEngineTest, KilledMediaTakeNoPartInAClass) {
    // A file loads unkilled; media get their mark from whatever runs while the classification
    // yields (here: the first yield, after media 1, kills media 2 and 3).
    const QString A = line("a", "3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    QString t;
    for (int i = 0; i < 7; ++i) t += A + "\r\n";
    const QString f = file("k.txt", t);
    kit::WorkingSetLoan loan(&ws, QStringLiteral("测试"));
    CorvelSettings s;
    s.outputFolder = out;
    s.issueText = "2026001";
    s.zsmRange = "0-14|0-14";
    s.zcp = false;
    bool killed = false;
    CorvelClassifier c(ws, loan, s, [&] {
        if (killed) return;
        killed = true;
        ASSERT_TRUE(ws.KillMedia(2));
        ASSERT_TRUE(ws.KillMedia(3));
    });
    EXPECT_TRUE(c.ClassifyByChoiceCounts(f, 5));
    EXPECT_TRUE(killed);
    EXPECT_EQ(namesIn(out), QStringList{"2026001_0001(5).zsm"});
    // With a third one killed the class of 4 is not written and takes no number.
    killed = false;
    ASSERT_TRUE(QFile::remove(out + "/2026001_0001(5).zsm"));
    CorvelClassifier d(ws, loan, s, [&] {
        if (killed) return;
        killed = true;
        for (int32_t i : {2, 4, 6}) ASSERT_TRUE(ws.KillMedia(i));
    });
    EXPECT_TRUE(d.ClassifyByChoiceCounts(f, 5));
    EXPECT_TRUE(namesIn(out).isEmpty());
    EXPECT_EQ(d.groupCounter, 1);
}

TEST_F(CorvelEngineTest, TheUserSetComesBackAlsoWhenAFileFails) {
    ws.AddMedia(formats::ParseMediaTextLine(line("甲", items(0, 14))));
    ws.AddMedia(formats::ParseMediaTextLine(line("乙", items(0, 3))));
    ws.AddMedia(formats::ParseMediaTextLine(line("丙", items(2, 5))));
    ASSERT_TRUE(ws.KillMedia(2));
    auto same = [this] {
        ASSERT_EQ(ws.Count(), 3);
        EXPECT_EQ(ws.Item(1).Author(), "甲");
        EXPECT_TRUE(ws.Item(2).Killed());
        EXPECT_EQ(ws.Item(3).Author(), "丙");
        EXPECT_EQ(ws.MediaCount(), 2);
    };
    const QString a = file("a.txt", rankedFileText());
    const QString b = file("b.txt", rankedFileText());
    EXPECT_EQ(press(CorvelMode::Corvel, {a, b}, inputs()), 2);
    same();
    // Five equal media: one choice-count class.
    const QString five = QString(line("a", "3-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n").repeated(5);
    const QString c = file("c.txt", five), d = file("d.txt", five);
    struct Case {
        CorvelMode mode;
        QStringList files;
    };
    for (const Case& k : {Case{CorvelMode::Corvel, {a, b}}, Case{CorvelMode::ChoiceCounts, {c, d}}}) {
        // The second file's group cannot be written: that file is not valid, and the closing
        // text says it failed.
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, "_0002(");
        status.clear();
        EXPECT_EQ(press(k.mode, k.files, inputs()), 1);
        EXPECT_GT(fault.hits(), 0);
        // The failed group file is named with its reason.
        const QString head = "Corvel分类处理完毕。处理有效文件：1个，1 个文件处理失败。无法写入文件：" + out;
        EXPECT_TRUE(status.last().startsWith(head + "/2026001_0002(")) << status.last().toStdString();
        EXPECT_TRUE(status.last().endsWith(".zsm（写入中断）")) << status.last().toStdString();
        same();
    }
    // A file without media is only not valid.
    status.clear();
    EXPECT_EQ(press(CorvelMode::ChoiceCounts, {c, file("e.txt", "\r\n")}, inputs()), 1);
    EXPECT_EQ(status.last(), "Corvel分类处理完毕。处理有效文件：1个。");

    // A set held by another run is not lent.
    ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(ws, QStringLiteral("Tromsel媒体处理")));
    status.clear();
    EXPECT_EQ(press(CorvelMode::ChoiceCounts, {a}, inputs()), -1);
    EXPECT_EQ(status, QStringList{QStringLiteral("「Tromsel媒体处理」正在使用媒体列表，请等它完成后再试。")});
    ws.EndOuterRun();
    same();

    // An empty set stays empty.
    MediaWorkingSet empty;
    empty.Yield = nullptr;
    CorvelHooks h;
    EXPECT_EQ(CorvelPress(CorvelMode::Corvel, &empty, {a}, inputs(), "2026001", h), 1);
    EXPECT_EQ(empty.Count(), 0);
}

}  // namespace test_corvel_engine
