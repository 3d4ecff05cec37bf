// The game-combination cover without a window: the combination file codec, the tolerance
// text, the cover counts against a brute-force count, the output pass and the stale mark.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/BetCodes.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/cover/GamesCover.h"

namespace test_games_cover {

using namespace cover;

namespace {

// The marks must be a text that Str2Stake can read, 14 characters of "3", "1", "0" or "*", because
// its result is dereferenced at once.
GamesRow row(const char* marks, bool checked = true) {
    GamesRow r;
    r.marks = *model::Str2Stake(QString::fromLatin1(marks));
    r.checked = checked;
    return r;
}

// The outcome of match m (0..13) in stake code c.
int outcomeAt(int32_t c, int m) { return (c / model::Pow3[13 - m]) % 3; }

}  // namespace

// Eleven lines go in and six rows come out: the line of stars, those of 13 and 15 characters, the
// empty one and the text line are dropped, and reading goes on after them.
TEST(GamesFile, ReadsBothFormsAndTheCheckField) {
    const QString text = QStringLiteral(
        "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"  // 27 characters
        "31031031031031\r\n"               // the same, 14
        "**************\r\n"               // marks nothing
        "3131313131313\r\n"                // 13
        "313131313131313\r\n"              // 15
        "\r\n"
        "3*************\t0\r\n"
        "*3************\t1\r\n"
        "**3***********\t0\tx\r\n"
        "LF only line\n"
        "***0**********");  // no line end: the reader adds one
    // Rows keep the order of the file and repeats are not merged, so the two spellings of one
    // combination become rows 0 and 1. The indexes below count accepted rows, not lines.
    const std::vector<GamesRow> rows = ParseGamesText(text);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].text(), QStringLiteral("31031031031031"));
    EXPECT_EQ(rows[0].marks, rows[1].marks);
    // count() is the number of marked matches: 14 for a full row, 1 for row 2, whose other 13
    // places are "*".
    EXPECT_EQ(rows[0].count(), 14);
    // The "0" clears the check when it is the second of two fields; row 4 has the same "0" with a
    // third field after it and stays checked.
    EXPECT_FALSE(rows[2].checked);
    EXPECT_EQ(rows[2].count(), 1);
    EXPECT_TRUE(rows[3].checked);
    EXPECT_TRUE(rows[4].checked);  // three fields
    EXPECT_EQ(rows[5].text(), QStringLiteral("***0**********"));
    // Just the unchecked row gets a check field. A line without one is read as checked, so the
    // state survives a round trip.
    EXPECT_EQ(GamesFileText({rows[2], rows[3]}), QStringLiteral("3*************\t0\r\n*3************\r\n"));

    QTemporaryDir tmp;
    const QString f = tmp.path() + QStringLiteral("/g.lst");
    ASSERT_TRUE(SaveGamesFile(f, rows));
    const std::vector<GamesRow> back = LoadGamesFile(f);
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].marks, rows[i].marks);
        EXPECT_EQ(back[i].checked, rows[i].checked);
    }
    // Saving an empty list removes the file written above instead of leaving an empty one, and
    // loading a path that does not exist yields no rows.
    ASSERT_TRUE(SaveGamesFile(f, {}));
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_TRUE(LoadGamesFile(f).empty());
    // Five of six: row 2 is unchecked, while rows 0 and 1 both count although they are equal.
    EXPECT_EQ(GetCheckedGames(rows).size(), 5u);
    // What remains of a row is the zero-based positions of its marks. "3*1***********" gives {0,
    // 2}; whether a place holds "3" or "1" is dropped.
    EXPECT_EQ(GetCheckedGames({row("3*1***********"), row("1*************", false)}),
              (std::vector<std::vector<int32_t>>{{0, 2}}));
}

// One number n reads as 0 to n, and two numbers split by "," or "-" are put in ascending order. A
// fraction is cut off ("2.7" gives 2, not 3); an empty part or a third number refuses the text.
TEST(GamesFile, ToleranceTexts) {
    struct Case {
        const char* text;
        bool ok;
        int32_t a, b;
    } cases[] = {{"1,3", true, 1, 3}, {"3,1", true, 1, 3}, {"1-3", true, 1, 3}, {"2", true, 0, 2},
                 {"0", true, 0, 0},   {"6", true, 0, 6},   {"", false, 0, 0},   {"1,2,3", false, 0, 0},
                 {",,", false, 0, 0}, {"1,", false, 0, 0}, {"x", false, 0, 0},  {"2.7", true, 0, 2}};
    for (const Case& c : cases) {
        // Both start at -9, which no case expects, so an accepted text that left one of them
        // unwritten would fail. After a refusal they are not looked at.
        int32_t a = -9, b = -9;
        EXPECT_EQ(ParseFaultRange(QString::fromLatin1(c.text), a, b), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a, c.a) << c.text;
            EXPECT_EQ(b, c.b) << c.text;
        }
    }
}

TEST(GamesCover, CountsMatchABruteForceCountAndTheToleranceSelectsThem) {
    QTemporaryDir tmp;
    const QString media = tmp.path() + QStringLiteral("/m.txt");
    testing_support::putBytes(media,
                              "a\tx\t3-1-0-31-310-3-1-0-3-1-0-3-1-0\r\n"
                              "b\tx\t1-1-0-3-3-3-3-3-3-3-3-3-3-3\r\n"
                              "a2\tx\t3-1-0-31-310-3-1-0-3-1-0-3-1-0\r\n");
    GamesCoverRequest q;
    q.files = {media};
    // The results in these rows do not matter, just their positions, which combos below lists
    // again. The sixth row is unchecked and must not be counted.
    q.rows = {row("3*1***********"), row("**0*3*********"), row("*1*1**********"),
              row("3**********1**"), row("*******0*****0"), row("01************", false)};
    GamesCoverState s;
    ASSERT_TRUE(GamesCoverRun(s, q));
    EXPECT_FALSE(s.stale);
    EXPECT_EQ(s.combinations, 5);
    ASSERT_EQ(s.counts.size(), size_t(model::kStakeCount));
    // Brute force: masks per media, a combination covers a bet when one media admits it on
    // all of the combination's matches.
    const std::vector<std::array<int, 14>> masks = {{1, 2, 4, 3, 7, 1, 2, 4, 1, 2, 4, 1, 2, 4},
                                                    {2, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    const std::vector<std::vector<int>> combos = {{0, 2}, {2, 4}, {1, 3}, {0, 11}, {7, 13}};
    std::array<int64_t, 6> hist{};
    // One bet in seven is compared. 7 shares no factor with 3, so the three outcomes of each match
    // still come up. For code 0, fourteen times "3", {0, 11} is met by the first media and {7, 13}
    // by the second, so n is 2.
    for (int32_t c = 0; c < model::kStakeCount; c += 7) {
        int n = 0;
        for (const auto& p : combos) {
            bool any = false;
            for (const auto& m : masks) {
                bool all = true;
                // A single media must admit the bet at both matches. Bit 0 of a mask is "3", bit 1
                // is "1" and bit 2 is "0", the same numbers outcomeAt returns.
                for (int g : p) all = all && (m[size_t(g)] >> outcomeAt(c, g) & 1);
                any = any || all;
            }
            // Two media that both admit the combination still add one, so a count cannot pass 5,
            // the number of combinations. This also keeps the index into the six cells of hist in
            // range.
            n += any ? 1 : 0;
        }
        ASSERT_EQ(s.counts[size_t(c)], n) << c;
    }
    for (const int32_t k : s.counts) ++hist[size_t(k)];

    QTemporaryDir out;
    struct Case {
        const char* tolerance;
        int lo, hi;
    } cases[] = {{"1,3", 2, 4}, {"3,1", 2, 4}, {"1-3", 2, 4}, {"2", 3, 5}, {"0", 5, 5}, {"6", 0, 5}};
    for (const Case& c : cases) {
        int32_t a = 0, b = 0;
        ASSERT_TRUE(ParseFaultRange(QString::fromLatin1(c.tolerance), a, b));
        const QString path = out.path() + QStringLiteral("/o.txt");
        // The tolerance says how many combinations a bet may miss, the output how many it must
        // have, so the ends swap: "1,3" becomes 5-3 = 2 to 5-1 = 4. With "6" the lower end is -1,
        // which lets in the bets with count 0.
        const GamesOutputResult r = WriteGamesOutput(s, s.combinations - b, s.combinations - a, path);
        int64_t expected = 0;
        for (int k = c.lo; k <= c.hi; ++k) expected += hist[size_t(k)];
        EXPECT_EQ(r.written, expected) << c.tolerance;
        // 14 digits and CR LF make 16 bytes a bet. The path is the same in each pass, so the size
        // also shows that the earlier file was replaced, not added to.
        EXPECT_EQ(QFileInfo(path).size(), expected * 16) << c.tolerance;
    }
    EXPECT_EQ(WriteGamesOutput(s, -1, 5, out.path() + QStringLiteral("/all.txt")).written,
              model::kStakeCount);
    const QByteArray all = testing_support::fileBytes(out.path() + QStringLiteral("/all.txt"));
    // Bets are written in code order and outcome 0 is "3", so code 0 comes first and the last
    // code, 4782968, is fourteen times "0".
    EXPECT_EQ(all.left(16), QByteArray("33333333333333\r\n"));
    EXPECT_EQ(all.right(16), QByteArray("00000000000000\r\n"));

    // Repeated media change nothing: the same counts without "媒体唯一化".
    GamesCoverState t;
    q.exclude = false;
    ASSERT_TRUE(GamesCoverRun(t, q));
    EXPECT_EQ(t.counts, s.counts);
}

TEST(GamesCover, SameMatchesCoverAlikeAndAFullRowWritesWhatTheMediaAdmit) {
    QTemporaryDir tmp;
    const QString media = tmp.path() + QStringLiteral("/m.txt");
    testing_support::putBytes(media,
                              "a\tx\t31-3-0-3-3-3-3-3-3-3-3-3-3-3\r\n"
                              "b\tx\t3-3-10-3-3-3-3-3-3-3-3-3-3-1\r\n");
    GamesCoverRequest q;
    q.files = {media};
    q.rows = {row("3*1***********"), row("0*3***********")};
    GamesCoverState s;
    ASSERT_TRUE(GamesCoverRun(s, q));
    // Both rows mark matches 1 and 3, so a bet that meets one meets the other, and a count of 1
    // cannot occur.
    for (const int32_t k : s.counts) ASSERT_TRUE(k == 0 || k == 2);

    // A full row asks one media to admit the whole bet. Each media here has one match with two
    // results, hence two bets, and they share none: four in total. The second run replaces the
    // counts of the first in the same state.
    q.rows = {row("33333333333333")};
    ASSERT_TRUE(GamesCoverRun(s, q));
    const QString out = tmp.path() + QStringLiteral("/o.txt");
    EXPECT_EQ(WriteGamesOutput(s, 1, 1, out).written, 4);
    EXPECT_EQ(testing_support::fileBytes(out), QByteArray("33133333333331\r\n"
                                                          "33033333333333\r\n"
                                                          "33033333333331\r\n"
                                                          "13033333333333\r\n"));
}

TEST(GamesCover, OddsOrderStopsAndFailures) {
    QTemporaryDir tmp;
    const QString media = tmp.path() + QStringLiteral("/m.txt");
    testing_support::putBytes(media, "a\tx\t3-3-3-3-3-1-3-3-3-3-3-3-3-3\r\n");
    GamesCoverState s;
    QStringList said;
    GamesCoverHooks h;
    h.status = [&](const QString& t) { said << t; };
    GamesCoverRequest q;
    // This request lacks both files and rows; the text shows that the files are checked first.
    EXPECT_FALSE(GamesCoverRun(s, q, h));
    EXPECT_EQ(said.back(), QStringLiteral("媒体文件列表为空，无法进行覆盖分析。"));
    EXPECT_TRUE(s.stale);
    q.files = {media};
    q.rows = {row("31************", false)};
    EXPECT_FALSE(GamesCoverRun(s, q, h));
    EXPECT_EQ(said.back(), QStringLiteral("场次组合列表为空，或其中没有有效的数据。"));
    q.rows = {row("31************")};
    q.oddsOrder = true;
    EXPECT_FALSE(GamesCoverRun(s, q, h));
    EXPECT_EQ(said.back(), GamesNoOddsOrderText());
    // Odds order 6, 3, ...: columns "01" and "02" are matches 6 and 3.
    q.order = std::array<int32_t, 14>{5, 2, 0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};
    ASSERT_TRUE(GamesCoverRun(s, q, h));
    int32_t covered = 0;
    for (int32_t c = 0; c < model::kStakeCount; ++c)
        if (s.counts[size_t(c)]) {
            ++covered;
            ASSERT_EQ(outcomeAt(c, 5), 1);
            // Outcome 0 is the result "3", not "0": the media has "3" at match 3.
            ASSERT_EQ(outcomeAt(c, 2), 0);
        }
    // Two matches are fixed and twelve are free, hence 3^12 = 531441.
    EXPECT_EQ(covered, model::Pow3[12]);
    // A file without media.
    testing_support::putBytes(tmp.path() + QStringLiteral("/none.txt"), "none\r\n");
    q.files = {tmp.path() + QStringLiteral("/none.txt")};
    EXPECT_FALSE(GamesCoverRun(s, q, h));
    EXPECT_EQ(said.back(), QStringLiteral("未找到有效的媒体数据，无法进行覆盖分析。"));
    // A stop between combinations: cancelled, the counts stale.
    q.files = {media};
    q.rows = {row("3*************"), row("*3************")};
    h.stopped = [] { return true; };
    EXPECT_FALSE(GamesCoverRun(s, q, h));
    EXPECT_EQ(said.back(), QStringLiteral("覆盖分析被取消。"));
    EXPECT_TRUE(s.needsRun());
    // A change during the run (the window sets the mark) calls for another run.
    h.stopped = nullptr;
    // The mark is set in the middle of the run. The run still succeeds, but it must not clear the
    // mark at its end, or the change made meanwhile would be lost.
    h.yield = [&s] { s.stale = true; };
    EXPECT_TRUE(GamesCoverRun(s, q, h));
    EXPECT_TRUE(s.needsRun());
    h.yield = nullptr;
    EXPECT_TRUE(GamesCoverRun(s, q, h));
    EXPECT_FALSE(s.needsRun());
    // No qualifying bet: an empty file. A failed write keeps the old file and says why.
    const QString out = tmp.path() + QStringLiteral("/o.txt");
    // The last run had two combinations, so counts end at 2 and nothing lies within 7 to 9.
    EXPECT_EQ(WriteGamesOutput(s, 7, 9, out).written, 0);
    EXPECT_TRUE(QFileInfo::exists(out));
    EXPECT_EQ(QFileInfo(out).size(), 0);
    testing_support::WriteFaultScope faults(text::WriteStage::AtRename);
    // 0 to 2 takes in all the counts and would write every bet, so a size still at 0 shows that
    // the old file stayed.
    const GamesOutputResult r = WriteGamesOutput(s, 0, 2, out);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(QFileInfo(out).size(), 0);
}

// A failed write of the cover result names the file and the reason, at every step of the write.
TEST(GamesCover, AFailedOutputNamesTheFileAndTheReason) {
    QTemporaryDir tmp;
    const GamesCoverState s;  // no cover run: an empty result file
    const QString out = tmp.path() + QStringLiteral("/o.txt");
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        // The scope ends with the pass, so one stage's fault is gone before the next is set.
        testing_support::WriteFaultScope faults(stage);
        const GamesOutputResult r = WriteGamesOutput(s, 0, 2, out);
        EXPECT_FALSE(r.ok) << testing_support::stageName(stage);
        EXPECT_EQ(r.error, QStringLiteral("输出覆盖结果失败：") + QDir::toNativeSeparators(out) +
                               QStringLiteral("（写入中断）"))
            << testing_support::stageName(stage);
    }
}

}  // namespace test_games_cover
