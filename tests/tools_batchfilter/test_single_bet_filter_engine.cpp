// The engines of the single-bet filter and the dispersion of media sets, without a window:
// the hit range text, the bet file and media set readers, the hit count with open results,
// the outputs per bet, Esc between bets, a failed write, and the greedy dispersion levels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "platform/vb/VbError.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/SingleBetFilterEngine.h"

namespace test_single_bet_filter_engine {

using namespace batchfilter;

namespace {

void putBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A media line whose first `threes` matches are "3" and the rest "1".
QByteArray hitLine(int threes) {
    QByteArrayList items;
    for (int k = 0; k < 14; ++k) items << (k < threes ? "3" : "1");
    return "m" + QByteArray::number(threes) + "\ta\t" + items.join('-');
}

QByteArray line(const char* name, const char* items) { return QByteArray(name) + "\ta\t" + items; }

const char* const kAll3 = "33333333333333";

}  // namespace

class SingleBetEngineTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    // Media with 0..14 hits on the bet of fourteen "3" (the last line without line end).
    QString hitsMedia() {
        QByteArray text;
        for (int h = 0; h <= 14; ++h) text += hitLine(h) + (h < 14 ? "\r\n" : "");
        putBytes(path("set.txt"), text);
        return path("set.txt");
    }
    QString bets(const QByteArray& text) {
        putBytes(path("bets.txt"), text);
        return path("bets.txt");
    }
    StakeFilterRequest request(const QString& hits, bool outside = false) {
        StakeFilterRequest r;
        r.hitsText = hits;
        r.outside = outside;
        r.mediaPath = hitsMedia();
        r.stakePath = bets(QByteArray(kAll3) + "\r\n");
        r.outputText = path("out");
        return r;
    }
    // The hit counts of the media written for bet 1.
    QList<int> keptHits(const QString& file) {
        QList<int> out;
        const QByteArray b = fileBytes(file);
        if (b == "<missing>") return {-1};
        for (const QByteArray& l : b.split('\n'))
            if (l.startsWith('m')) out << l.mid(1, l.indexOf('\t') - 1).toInt();
        return out;
    }
};

TEST_F(SingleBetEngineTest, HitRangeTexts) {
    struct Case {
        const char* text;
        bool ok;
        int32_t min, max;
    };
    const Case cases[] = {
        {"9", true, 9, 9},
        {"12,6", true, 6, 12},
        {"6,", true, 6, 1000000000},
        {",12", true, -1000000000, 12},
        {",", false, 0, 0},
        {"", false, 0, 0},
        {"1,2,3", false, 0, 0},
        // A number beyond a Long can be typed: it is refused like any unusable text.
        {"99999999999", false, 0, 0},
        {"5,99999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t min = 0, max = 0;
        bool ok = false;
        EXPECT_NO_THROW(ok = ParseStakeHitRange(QString::fromLatin1(c.text), min, max)) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(min, c.min) << c.text;
            EXPECT_EQ(max, c.max) << c.text;
        }
    }
}

TEST_F(SingleBetEngineTest, RangesChooseTheMediaOfEachBet) {
    struct Case {
        const char* hits;
        bool outside;
        QList<int> kept;
    };
    const Case cases[] = {
        {"9", false, {9}},
        {"12,6", false, {6, 7, 8, 9, 10, 11, 12}},
        {"6,12", true, {0, 1, 2, 3, 4, 5, 13, 14}},
        {"13,", false, {13, 14}},
        {"14", false, {14}},
        {",1", false, {0, 1}},
    };
    for (const Case& c : cases) {
        QDir(path("out")).removeRecursively();
        EXPECT_EQ(RunStakeFilter(request(QString::fromLatin1(c.hits), c.outside), {}),
                  QStringLiteral("媒体过滤完毕，生成过滤结果文件：1个。"))
            << c.hits;
        EXPECT_EQ(keptHits(path("out/set_1.txt")), c.kept) << c.hits;
    }
    // The last media line, read without a line end, goes out as read with one.
    RunStakeFilter(request("14"), {});
    EXPECT_EQ(fileBytes(path("out/set_1.txt")), hitLine(14) + "\r\n");
}

TEST_F(SingleBetEngineTest, RefusalsWriteNothing) {
    struct Case {
        const char* hits;
        bool outside;
        const char* media;  // null: the usual media set
        QByteArray bets;
        QString status;
    };
    const QString noRange = QStringLiteral("尚未设置单注匹配范围，或设置的范围无效。");
    const Case cases[] = {
        {",", false, nullptr, kAll3, noRange},
        {"", false, nullptr, kAll3, noRange},
        {"1,2,3", false, nullptr, kAll3, noRange},
        {"4294967296", false, nullptr, kAll3, noRange},
        {"0,14", true, nullptr, QByteArray(kAll3) + "\r\n",
         QStringLiteral("媒体过滤完毕，生成过滤结果文件：0个。")},
        {"6,12", false, "", QByteArray(kAll3) + "\r\n", QStringLiteral("指定的媒体集文件中没有媒体数据。")},
        {"6,12", false, "junk\r\n\r\n", QByteArray(kAll3) + "\r\n",
         QStringLiteral("指定的媒体集文件中没有媒体数据。")},
        {"6,12", false, nullptr, "", QStringLiteral("指定的单注集文件中没有投注数据。")},
        // A single bet line without its line end is not read.
        {"6,12", false, nullptr, kAll3, QStringLiteral("指定的单注集文件中没有投注数据。")},
    };
    for (const Case& c : cases) {
        QDir(path("out")).removeRecursively();
        StakeFilterRequest r = request(QString::fromLatin1(c.hits), c.outside);
        if (c.media) putBytes(r.mediaPath, c.media);
        r.stakePath = bets(c.bets);
        EXPECT_EQ(RunStakeFilter(r, {}), c.status) << c.hits << " " << c.bets.constData();
        EXPECT_FALSE(QFileInfo::exists(path("out/set_1.txt"))) << c.hits;
    }
    StakeFilterRequest r = request("6,12");
    r.mediaPath = path("none.txt");
    EXPECT_EQ(RunStakeFilter(r, {}), QStringLiteral("尚未指定媒体集文件，或指定的文件不存在。"));
    r = request("6,12");
    r.stakePath = "  ";
    EXPECT_EQ(RunStakeFilter(r, {}), QStringLiteral("尚未指定单注集文件，或指定的文件不存在。"));
}

TEST_F(SingleBetEngineTest, BetLinesAndTheirNumbers) {
    // 27 characters read as their 14-character form; 15 characters are skipped without a
    // number; "*" is an open result; the last line has no line end.
    const model::cStakeSet set =
        ReadStakeFile(bets("3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                           "310310310310311\r\n"
                           "31031031031031\r\n"
                           "*3333333333333\r\n"
                           "11111111111111"));
    ASSERT_EQ(set.StakeCount(), 3);
    EXPECT_EQ(set.Stake(1), set.Stake(2));
    EXPECT_EQ(set.StakeString(3, ""), QStringLiteral("*3333333333333"));
    EXPECT_EQ(ReadStakeFile(path("missing.txt")).StakeCount(), 0);

    // Output names: the extension from the first dot; the bet numbers count valid bets only.
    StakeFilterRequest r = request("0,14");
    putBytes(path("x.mt.txt"), hitLine(3) + "\r\n");
    r.mediaPath = path("x.mt.txt");
    r.stakePath = bets("33333333333333\r\n333333333333333\r\n3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    EXPECT_EQ(RunStakeFilter(r, {}), QStringLiteral("媒体过滤完毕，生成过滤结果文件：2个。"));
    EXPECT_EQ(fileBytes(path("out/x_1.mt.txt")), hitLine(3) + "\r\n");
    EXPECT_EQ(fileBytes(path("out/x_2.mt.txt")), hitLine(3) + "\r\n");
    EXPECT_FALSE(QFileInfo::exists(path("out/x_3.mt.txt")));

    // No usable output folder: beside the media set.
    r.outputText = "";
    EXPECT_EQ(RunStakeFilter(r, {}), QStringLiteral("媒体过滤完毕，生成过滤结果文件：2个。"));
    EXPECT_TRUE(QFileInfo::exists(path("x_2.mt.txt")));
}

TEST_F(SingleBetEngineTest, OpenResultNeverHits) {
    std::vector<MediaTextEntry> all7(1);
    all7[0].Items.fill(7);
    all7[0].packed = PackMediaMasks(all7[0].Items);
    all7[0].Line = "x";
    model::Stake open;
    open.fill(3);
    model::Stake threes{};
    EXPECT_EQ(SingleBetHits(all7[0].Items, open), 0);
    EXPECT_EQ(SingleBetHits(all7[0].Items, threes), 14);
    EXPECT_EQ(FilterMediaEntriesByStake(all7, open, 1, 14, 0, path("o.txt")), 0);
    EXPECT_EQ(FilterMediaEntriesByStake(all7, open, 0, 0, 0, path("o.txt")), 1);
    open[5] = 0;
    EXPECT_EQ(FilterMediaEntriesByStake(all7, open, 1, 1, 0, path("o.txt")), 1);

    // The count used for filtering agrees with the mask table on random media and bets.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> mask(0, 7), outcome(0, 3);
    for (int n = 0; n < 10; ++n) {
        std::vector<MediaTextEntry> e(1000);
        model::Stake bet{};
        for (int k = 0; k < 14; ++k) bet[k] = outcome(gen);
        std::array<int, 15> perHits{};
        for (MediaTextEntry& m : e) {
            for (int k = 0; k < 14; ++k) m.Items[k] = uint8_t(mask(gen));
            m.packed = PackMediaMasks(m.Items);
            m.Line = "y";
            ++perHits[size_t(SingleBetHits(m.Items, bet))];
        }
        for (int h = 0; h <= 14; ++h)
            ASSERT_EQ(FilterMediaEntriesByStake(e, bet, h, h, 0, path("p.txt")), perHits[size_t(h)])
                << n << " " << h;
    }
}

TEST_F(SingleBetEngineTest, EscAfterFiveOfTwentyBetsKeepsTheirFiles) {
    StakeFilterRequest r = request("0,14");
    QByteArray text;
    for (int i = 0; i < 20; ++i) text += QByteArray(kAll3) + "\r\n";
    r.stakePath = bets(text);
    int32_t at = 0, max = 0;
    BetRunHooks h;
    h.start = [&](int32_t n) { max = n; };
    h.progress = [&](int32_t v) { at = v; };
    h.stopped = [&] { return at >= 5; };
    EXPECT_EQ(RunStakeFilter(r, h), QStringLiteral("媒体过滤完毕，生成过滤结果文件：5个。"));
    EXPECT_EQ(max, 20);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(QFileInfo::exists(path("out/set_%1.txt").arg(i))) << i;
    EXPECT_FALSE(QFileInfo::exists(path("out/set_6.txt")));
}

TEST_F(SingleBetEngineTest, AFailedWriteRaisesAndKeepsEarlierFiles) {
    StakeFilterRequest r = request("0,14");
    r.stakePath = bets(QByteArray(kAll3) + "\r\n" + kAll3 + "\r\n");
    QDir().mkpath(path("out/set_2.txt"));  // a folder where bet 2's file should go
    try {
        RunStakeFilter(r, {});
        ADD_FAILURE() << "no failure reported";
    } catch (const vb::Error& e) {
        EXPECT_FALSE(e.description.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(path("out/set_1.txt")).isFile());
}

// ---- dispersion ----

TEST_F(SingleBetEngineTest, DispersionLevels) {
    const char* const a = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
    const char* const aWide = "31-1-0-3-1-0-3-1-0-3-1-0-3-1";  // "31" against "3" at match 1
    const char* const x4 = "1-0-3-1-1-0-3-1-0-3-1-0-3-1";      // four matches from a
    const char* const e5 = "1-0-3-1-0-0-3-1-0-3-1-0-3-1";      // five from a, one from x4
    putBytes(path("in/s.mt.txt"), line("A", a) + "\r\n" + line("A2", a) + "\r\n" + line("W", aWide) + "\r\n" +
                                      line("X", x4) + "\r\n" + line("E", e5));
    putBytes(path("in/one.txt"), line("A", a));
    std::array<bool, 13> levels{};
    levels[0] = levels[1] = levels[4] = true;  // N-1, N-2, N-5
    const QStringList files = {path("in/s.mt.txt"), path("in/gone.txt"), path("in/one.txt")};
    EXPECT_EQ(RunMediaDispersion(files, levels, path("out"), {}), QStringLiteral("批量离散化完毕。"));

    auto lines = [&](const char* name) {
        QByteArrayList names;
        for (const QByteArray& l : fileBytes(path("out/") + name).split('\n'))
            if (!l.isEmpty()) names << l.left(l.indexOf('\t'));
        return names.join(',');
    };
    EXPECT_EQ(lines("s_N-1.mt.txt"), "A,W,X,E");  // only the exact repeat goes
    EXPECT_EQ(lines("s_N-2.mt.txt"), "A,X");      // W is one match from A, E one from X
    // From all media again: X goes, so E (five from A) stays; built on N-2 it would not.
    EXPECT_EQ(lines("s_N-5.mt.txt"), "A,E");
    EXPECT_TRUE(fileBytes(path("out/s_N-5.mt.txt")).endsWith(line("E", e5) + "\r\n"));
    for (int k : {1, 2, 5})
        EXPECT_EQ(lines(QStringLiteral("one_N-%1.txt").arg(k).toUtf8().constData()), "A") << k;
    EXPECT_FALSE(QFileInfo::exists(path("out/one_N-3.txt")));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 6);
}

TEST_F(SingleBetEngineTest, DispersionRefusalsAndEsc) {
    putBytes(path("in/s.txt"), line("A", "3-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n");
    putBytes(path("in/t.txt"), line("A", "3-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n");
    std::array<bool, 13> all;
    all.fill(true);
    EXPECT_EQ(RunMediaDispersion({}, all, path("out"), {}), QStringLiteral("尚未添加媒体集文件。"));
    EXPECT_EQ(RunMediaDispersion({path("in/s.txt")}, {}, path("out"), {}),
              QStringLiteral("尚未勾选离散化类型。"));
    for (const QString& out : {QString(), QStringLiteral("   ")})
        EXPECT_EQ(RunMediaDispersion({path("in/s.txt")}, all, out, {}),
                  QStringLiteral("尚未设置输出文件夹，或文件夹设置错误。"))
            << out.toStdString();
    // A file where the folder should be is named.
    EXPECT_EQ(RunMediaDispersion({path("in/s.txt")}, all, path("in/s.txt"), {}),
              QStringLiteral("尚未设置输出文件夹，或文件夹设置错误。无法建立文件夹：") + path("in/s.txt") +
                  QStringLiteral("（文件已存在）"));
    EXPECT_FALSE(QFileInfo::exists(path("in/s_N-1.txt")));

    // Esc during the second level of the first file: its first two levels stay, nothing else.
    int levelsDone = 0;
    QStringList shown;
    BetRunHooks h;
    h.status = [&](const QString& t) { shown << t; };
    h.stopped = [&] { return ++levelsDone >= 2; };
    EXPECT_EQ(RunMediaDispersion({path("in/s.txt"), path("in/t.txt")}, all, path("out"), h),
              QStringLiteral("批量离散化完毕。"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), (QStringList{"s_N-1.txt", "s_N-2.txt"}));
    EXPECT_EQ(shown.value(1), QStringLiteral("离散化：s，N-2 ...按 ESC 终止。"));
}

TEST_F(SingleBetEngineTest, ADispersionThatCannotBeWrittenIsNotReportedAsDone) {
    putBytes(path("in/s.txt"), line("A", "3-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n");
    putBytes(path("in/t.txt"), line("A", "3-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n");
    std::array<bool, 13> levels{};
    levels[0] = levels[1] = true;
    {
        // The first output of s fails: the rest of s is skipped, t is still written.
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("s_N-1"));
        EXPECT_EQ(RunMediaDispersion({path("in/s.txt"), path("in/t.txt")}, levels, path("out"), {}),
                  QStringLiteral("批量离散化完毕，1 个媒体集文件处理出错。无法写入文件：") +
                      path("out/s_N-1.txt") + QStringLiteral("（写入中断）"));
        EXPECT_EQ(fault.hits(), 1);
    }
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), (QStringList{"t_N-1.txt", "t_N-2.txt"}));
    EXPECT_TRUE(DisperseMediaSetFile(path("in/s.txt"), {1}, path("out/"), {}));
    EXPECT_TRUE(DisperseMediaSetFile(path("in/gone.txt"), {1}, path("out/"), {}));  // nothing to do
}

}  // namespace test_single_bet_filter_engine
