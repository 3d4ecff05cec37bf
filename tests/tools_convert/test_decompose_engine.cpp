// The compound decomposition without a window: line counts per k, the order of the lines,
// the four layouts, uniqueness, the result names and where they go, the checks in their
// order, and result files that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/DecomposeEngine.h"

namespace test_decompose_engine {

using namespace convert;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

const QByteArray kFull = "东陆晨报\t老周\t3-1-0-31-30-10-310-3-1-0-3-1-0-3\r\n";
const QByteArray kFull2 = "星湖\t阿湖\t1-1-1-1-1-1-1-1-1-1-1-1-1-1\r\n";
// Nine admitted matches, five left open ("?").
const QByteArray kNine = "九场\t某人\t3-1-0-3-1-0-3-1-0-?-?-?-?-?\r\n";

int64_t binom(int n, int k) {
    if (k < 0 || k > n) return 0;
    int64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

DecomposeOptions only(std::initializer_list<int> ks, bool unique = false, int layout = 0) {
    std::vector<int> chosen(ks);
    DecomposeOptions o;
    o.chosen = [chosen](int32_t box) {
        return std::find(chosen.begin(), chosen.end(), box + 2) != chosen.end();
    };
    o.unique = unique;
    o.layout = layout;
    return o;
}

DecomposeOptions all(bool unique = false, int layout = 0) {
    return only({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, unique, layout);
}

QStringList linesOf(const QString& path) {
    const QByteArray b = fileBytes(path);
    QStringList out = text::fromGbk(b).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

QStringList names(const QString& dir) {
    QStringList n = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return n;
}

}  // namespace

TEST(DecomposeEngine, WeightsAreTheCombinationCounts) {
    int32_t sum = 0;
    for (int b = 0; b < kDecomposeBoxes; ++b) {
        EXPECT_EQ(DecomposeWeight(b), binom(14, b + 2)) << b;
        sum += DecomposeWeight(b);
    }
    EXPECT_EQ(sum, 16368);
    EXPECT_EQ(DecomposeWeight(12), 0);
}

TEST(DecomposeEngine, NineMatchesGiveTheirCombinationsAndEmptyFilesAbove) {
    QTemporaryDir d;
    const QString in = d.path() + "/2009069.txt";
    putBytes(in, kNine);
    const DecomposeResult r = DecomposeFile(in, QString(), all());
    EXPECT_EQ(r.end, DecomposeEnd::Done);
    EXPECT_EQ(r.written, 12);
    EXPECT_TRUE(r.failed.isEmpty());
    for (int k = 2; k <= 13; ++k) {
        const int64_t n = binom(9, k);
        const QString f = d.path() + QStringLiteral("/2009069_14选%1(%2).txt").arg(k).arg(n);
        ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
        if (n == 0)
            EXPECT_EQ(fileBytes(f), QByteArray("\r\n")) << k;
        else
            EXPECT_EQ(linesOf(f).size(), n) << k;
    }
    // Nothing else is left beside the input: no working file.
    EXPECT_EQ(names(d.path()).size(), 13);
}

TEST(DecomposeEngine, ThirteenOfAFullCompoundOpenMatch14FirstAndMatch1Last) {
    QTemporaryDir d;
    const QString in = d.path() + "/f.txt";
    putBytes(in, kFull);
    ASSERT_EQ(DecomposeFile(in, QString(), only({13}, false, 2)).end, DecomposeEnd::Done);
    const QStringList l = linesOf(d.path() + "/f_14选13(14).txt");
    ASSERT_EQ(l.size(), 14);
    EXPECT_EQ(l.front(), "3-1-0-31-30-10-310-3-1-0-3-1-0-?");
    EXPECT_EQ(l.back(), "?-1-0-31-30-10-310-3-1-0-3-1-0-3");
    for (const QString& line : l) EXPECT_EQ(line.count('?'), 1) << line.toStdString();
}

TEST(DecomposeEngine, UniquenessKeepsTheFirstCompoundsLines) {
    QTemporaryDir d;
    const QString in = d.path() + "/two.txt";
    const QByteArray other = "别家\t别人\t3-1-0-31-30-10-310-3-1-0-3-1-0-3\r\n";
    putBytes(in, kFull + other);
    ASSERT_EQ(DecomposeFile(in, QString(), only({12}, true)).end, DecomposeEnd::Done);
    const QStringList u = linesOf(d.path() + "/two_14选12(91).txt");
    ASSERT_EQ(u.size(), 91);
    for (const QString& line : u) EXPECT_TRUE(line.startsWith("东陆晨报\t老周\t")) << line.toStdString();

    ASSERT_EQ(DecomposeFile(in, QString(), only({12}, false)).end, DecomposeEnd::Done);
    const QStringList a = linesOf(d.path() + "/two_14选12(182).txt");
    ASSERT_EQ(a.size(), 182);
    EXPECT_EQ(a.mid(0, 91), u);  // the first compound's lines, then the second's
    for (int i = 91; i < 182; ++i) EXPECT_TRUE(a[i].startsWith("别家\t别人\t"));
    // The second compound's lines repeat the first's items.
    for (int i = 0; i < 91; ++i) EXPECT_EQ(a[i].section('\t', 2), a[i + 91].section('\t', 2));

    // Compounds that differ in match 1 alone share only the line that leaves match 1 open.
    const QString near = d.path() + "/near.txt";
    putBytes(near, kFull + "别家\t别人\t1-1-0-31-30-10-310-3-1-0-3-1-0-3\r\n");
    ASSERT_EQ(DecomposeFile(near, QString(), only({13}, true)).end, DecomposeEnd::Done);
    EXPECT_TRUE(QFile::exists(d.path() + "/near_14选13(27).txt"));

    // Uniqueness never spans two k: each k is counted on its own.
    ASSERT_EQ(DecomposeFile(in, QString(), only({2, 3}, true)).end, DecomposeEnd::Done);
    EXPECT_TRUE(QFile::exists(d.path() + "/two_14选2(91).txt"));
    EXPECT_TRUE(QFile::exists(d.path() + "/two_14选3(364).txt"));
}

TEST(DecomposeEngine, TheFirstLineOfTwoInEachLayout) {
    QTemporaryDir d;
    const QString in = d.path() + "/lay.txt";
    putBytes(in, kFull);
    struct Case {
        int layout;
        const char* file;
        const char* first;
    };
    const Case cases[] = {
        {0, "/lay_14选2(91).txt", "东陆晨报\t老周\t3-1-?-?-?-?-?-?-?-?-?-?-?-?"},
        {1, "/lay_14选2(91).zsm", "Y|老周|31############|0-14|0-14|保留"},
        {2, "/lay_14选2(91).txt", "3-1-?-?-?-?-?-?-?-?-?-?-?-?"},
        {3, "/lay_14选2(91).txt", "31############"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DecomposeFile(in, QString(), only({2}, true, c.layout)).end, DecomposeEnd::Done);
        const QStringList l = linesOf(d.path() + QString::fromUtf8(c.file));
        ASSERT_EQ(l.size(), 91) << c.layout;
        EXPECT_EQ(l.front(), QString::fromUtf8(c.first)) << c.layout;
    }
    // Grouped masks in the compact layouts.
    model::MaskItems items{};
    items[0] = 3;
    items[1] = 7;
    items[13] = 6;
    EXPECT_EQ(DecomposeLine(items, "n", "a", 3), "(31)(310)###########(10)");
    EXPECT_EQ(DecomposeLine(items, "n", "a", 0), "n\ta\t31-310-?-?-?-?-?-?-?-?-?-?-?-10");
    EXPECT_EQ(DecomposeExtension(1), ".zsm");
    for (int code : {0, 2, 3}) EXPECT_EQ(DecomposeExtension(code), ".txt");
}

TEST(DecomposeEngine, NamesFoldersAndReplacedResults) {
    QTemporaryDir d;
    // Three full compounds of 2009069.txt at k = 12 without uniqueness.
    const QString in = d.path() + "/in/2009069.txt";
    putBytes(in, kFull + kFull2 + kFull);
    const QString out = d.path() + "/out/deeper";
    ASSERT_EQ(DecomposeFile(in, "  " + out + "  ", only({12})).end, DecomposeEnd::Done);
    EXPECT_TRUE(QFile::exists(out + "/2009069_14选12(273).txt"));
    EXPECT_EQ(names(d.path() + "/in"), QStringList({"2009069.txt"}));

    // a.b.txt: the base name ends at the first dot.
    const QString ab = d.path() + "/in/a.b.txt";
    putBytes(ab, kFull);
    ASSERT_EQ(DecomposeFile(ab, QString(), only({13}, true, 1)).end, DecomposeEnd::Done);
    EXPECT_TRUE(QFile::exists(d.path() + "/in/a_14选13(14).zsm"));

    // An existing result of the same name is replaced.
    const QString old = d.path() + "/in/a_14选13(14).txt";
    putBytes(old, "old\r\n");
    ASSERT_EQ(DecomposeFile(ab, QString(), only({13}, true, 2)).end, DecomposeEnd::Done);
    EXPECT_EQ(linesOf(old).size(), 14);
}

TEST(DecomposeEngine, ChecksInTheirOrderAndTheBatchSilence) {
    QTemporaryDir d;
    QStringList shown;
    DecomposeHooks h;
    h.status = [&shown](const QString& t) { shown << t; };
    const QString in = d.path() + "/c.txt";

    EXPECT_EQ(DecomposeFile(in, QString(), all(), h).end, DecomposeEnd::NoFile);
    putBytes(in, "no line end");
    EXPECT_EQ(DecomposeFile(in, QString(), all(), h).end, DecomposeEnd::NoFile);
    EXPECT_EQ(shown.back(), "尚未指定复式群/媒体集文件，或文件设置错误。");

    putBytes(in, "not a media\r\n");
    putBytes(d.path() + "/blocker", "x");
    EXPECT_EQ(DecomposeFile(in, d.path() + "/blocker/out", all(), h).end, DecomposeEnd::BadFolder);
    EXPECT_EQ(shown.back(), "结果文件存放文件夹设置错误。无法建立文件夹：" + d.path() +
                                "/blocker/out（路径中有一段不是文件夹）");

    // No k: the output folder is made first.
    const QString made = d.path() + "/made/here";
    EXPECT_EQ(DecomposeFile(in, made, only({}), h).end, DecomposeEnd::NoK);
    EXPECT_EQ(shown.back(), "尚未勾选组合类型。");
    EXPECT_TRUE(QDir(made).exists());

    EXPECT_EQ(DecomposeFile(in, QString(), all(), h).end, DecomposeEnd::NoCompound);
    EXPECT_EQ(shown.back(), "指定文件中未包含有效的复式/媒体数据。");
    EXPECT_EQ(shown.at(shown.size() - 2), "读取复式群/媒体集文件 ...");

    // The batch form says nothing about its checks, and names the file and k as it goes.
    shown.clear();
    EXPECT_EQ(DecomposeCombos(in, QString(), all(), h).end, DecomposeEnd::NoCompound);
    EXPECT_EQ(shown, QStringList({"批量分解：c ..."}));
    shown.clear();
    putBytes(in, kFull);
    int started = 0;
    h.started = [&started](int32_t) { ++started; };
    EXPECT_EQ(DecomposeCombos(in, QString(), only({3, 5}), h).end, DecomposeEnd::Done);
    EXPECT_EQ(shown, QStringList({"批量分解：c ...", "批量分解：c 14选3 ...", "批量分解：c 14选5 ..."}));
    EXPECT_EQ(started, 0);

    // The single form: the bar's maximum is the weights of the chosen k, and it moves by each.
    shown.clear();
    int32_t max = 0, moved = 0;
    h.started = [&max](int32_t m) { max = m; };
    h.advanced = [&moved](int32_t w) { moved += w; };
    EXPECT_EQ(DecomposeFile(in, QString(), only({3, 5}), h).end, DecomposeEnd::Done);
    EXPECT_EQ(max, 364 + 2002);
    EXPECT_EQ(moved, max);
    EXPECT_EQ(shown,
              QStringList({"读取复式群/媒体集文件 ...", "正在分解：14选3 ...", "正在分解：14选5 ..."}));
}

// One reading of the file serves the line-end check and the compounds: files at the edges of
// both give the ends and lines that the check and the loading gave on their own.
TEST(DecomposeEngine, OneReadingServesTheCheckAndTheCompounds) {
    struct Case {
        const char* what;
        QByteArray bytes;
        DecomposeEnd end;
        int64_t lines;  // of 14选13: 14 a full compound
    };
    const Case cases[] = {
        {"empty", "", DecomposeEnd::NoFile, 0},
        {"a line end alone", "\n", DecomposeEnd::NoCompound, 0},
        {"line feeds only", kFull.chopped(2) + "\n" + kFull2.chopped(2) + "\n", DecomposeEnd::Done, 28},
        {"last line not ended", kFull + kFull2.chopped(2), DecomposeEnd::Done, 14},
        {"GBK", text::toGbk(QString::fromUtf8(kFull + kFull2)), DecomposeEnd::Done, 28},
        {"UTF-8 mark", "\xEF\xBB\xBF" + kFull, DecomposeEnd::Done, 14},
        {"no media between", kFull + "不是媒体\r\n\r\n" + kFull2, DecomposeEnd::Done, 28},
    };
    for (const Case& c : cases) {
        QTemporaryDir d;
        const QString in = d.path() + "/c.txt";
        putBytes(in, c.bytes);
        const DecomposeResult r = DecomposeFile(in, QString(), only({13}), {});
        EXPECT_EQ(r.end, c.end) << c.what;
        EXPECT_EQ(r.lines, c.lines) << c.what;
    }
}

TEST(DecomposeEngine, BoxesAreReadAgainAsEachKComesUp) {
    QTemporaryDir d;
    const QString in = d.path() + "/live.txt";
    putBytes(in, kFull);
    bool thirteen = false;
    DecomposeOptions o;
    o.unique = true;
    o.chosen = [&thirteen](int32_t box) { return box == 0 || (box == 11 && thirteen); };
    DecomposeHooks h;
    // Ticked while the run yields after k = 2.
    h.advanced = [&thirteen](int32_t) { thirteen = true; };
    ASSERT_EQ(DecomposeFile(in, QString(), o, h).end, DecomposeEnd::Done);
    EXPECT_TRUE(QFile::exists(d.path() + "/live_14选13(14).txt"));
}

TEST(DecomposeEngine, TheMessageLoopTurnsPerCombinationOnEvery27thCompound) {
    // 14选13 alone (14 combinations): one turn after each of the twelve boxes, one after the
    // progress step in the single run, and 14 for each compound at position 26, 53, ...
    QTemporaryDir d;
    const QString in = d.path() + "/turns.txt";
    const std::pair<int, int> cases[] = {{25, 13}, {26, 27}, {52, 27}, {53, 41}};
    for (const auto& [compounds, turns] : cases) {
        QByteArray text;
        for (int i = 0; i < compounds; ++i) text += kFull;
        putBytes(in, text);
        int yields = 0;
        DecomposeHooks h;
        h.yield = [&yields] { ++yields; };
        ASSERT_EQ(DecomposeFile(in, QString(), only({13}), h).end, DecomposeEnd::Done);
        EXPECT_EQ(yields, turns) << compounds;
        yields = 0;
        ASSERT_EQ(DecomposeCombos(in, QString(), only({13}), h).end, DecomposeEnd::Done);
        EXPECT_EQ(yields, turns - 1) << compounds << " (batch: no turn after a progress step)";
    }
}

TEST(DecomposeEngine, AResultThatCannotBeWrittenIsCountedNotHidden) {
    QTemporaryDir d;
    const QString in = d.path() + "/w.txt";
    putBytes(in, kFull);
    for (text::WriteStage stage : testing_support::kWriteStages) {
        const QString target = d.path() + "/w_14选12(91).txt";
        putBytes(target, "old\r\n");
        testing_support::WriteFaultScope faults(stage, QStringLiteral("14选12"));
        const DecomposeResult r = DecomposeFile(in, QString(), only({12, 13}, true));
        EXPECT_EQ(r.end, DecomposeEnd::Done) << testing_support::stageName(stage);
        EXPECT_EQ(r.failed, QStringList({target})) << testing_support::stageName(stage);
        EXPECT_EQ(r.written, 1);
        EXPECT_GT(faults.hits(), 0);
        EXPECT_EQ(fileBytes(target), "old\r\n");  // the old file stays
        EXPECT_TRUE(QFile::exists(d.path() + "/w_14选13(14).txt"));
        // No working file or temporary is left.
        for (const QString& n : names(d.path())) EXPECT_FALSE(n.startsWith('.')) << n.toStdString();
    }
    EXPECT_EQ(DecomposeDoneText("足彩复式分解完毕。", 2), "足彩复式分解完毕，2 个结果文件写入失败。");
    EXPECT_EQ(DecomposeDoneText("足彩复式分解完毕。", 0), "足彩复式分解完毕。");
}

TEST(DecomposeEngine, AStopEndsAfterTheCompoundInHandWithoutItsFile) {
    QTemporaryDir d;
    const QString in = d.path() + "/s.txt";
    putBytes(in, kFull + kFull2 + kFull);
    int compounds = 0;
    DecomposeHooks h;
    h.stop = [&compounds] { return ++compounds == 2; };
    const DecomposeResult r = DecomposeFile(in, QString(), only({2, 3}), h);
    EXPECT_EQ(r.end, DecomposeEnd::Stopped);
    EXPECT_EQ(compounds, 2);
    EXPECT_EQ(names(d.path()), QStringList({"s.txt"}));
}

}  // namespace test_decompose_engine
