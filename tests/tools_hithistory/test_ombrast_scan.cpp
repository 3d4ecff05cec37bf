// The match-range statistics engine: levels, advanced ranges, the passes over the current
// issue and the chosen issues, the settings' fallbacks, the offset correction, the rows and
// the run's messages; and the window's run around it.
#include <QLocalServer>
#include <QTreeView>
#include <limits>

#include "OmbrastFixture.h"
#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/settings/Settings.h"
#include "platform/ui/KeyedListModel.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/hithistory/ombrast/OmbrastMediaList.h"
#include "tools/hithistory/ombrast/RangeScan.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "uikit/IssueChooser.h"

namespace test_ombrast_scan {

using namespace ombrast;
using ombrast_fixture::IssueData;

// History issues are numbered 2010001 upwards by makeIssues, so a test can have at most 19 of them
// before one collides with this number.
const int32_t kCurrent = 2010020;
// The 3-1-0 cycle must equal the result the fixture writes for a history issue by default; every
// hit count expected below rests on that.
const char* const kDigits[14] = {"3", "1", "0", "3", "1", "0", "3", "1", "0", "3", "1", "0", "3", "1"};

// Items of a single bet that hits the default result `hits` times (the first matches).
QString itemsHitting(int hits) {
    // hits runs from 0 to 14: 0 gives a bet that misses every match, 14 gives the result itself.
    // Two hits give 3-1-3-1-3-3-1 and so on, the first two digits right and all later ones wrong.
    QStringList items;
    for (int m = 0; m < 14; ++m) {
        const QString r = QString::fromLatin1(kDigits[m]);
        // A miss needs a digit different from the result's: 3 turns into 1, while 1 and 0 both
        // turn into 3. Each match keeps exactly one digit, so the bet count stays 1.
        items << (m < hits ? r : (r == QStringLiteral("3") ? QStringLiteral("1") : QStringLiteral("3")));
    }
    return items.join(QLatin1Char('-'));
}

// One media line in the file format: name, author and items parted by tabs, closed by CR LF. The
// line end matters, because the current issue's last line is not read without it; tests that need
// such a line trim it off.
QString line(const QString& name, const QString& author, int hits) {
    return name + QLatin1Char('\t') + author + QLatin1Char('\t') + itemsHitting(hits) +
           QStringLiteral("\r\n");
}

// Builds the statistics of one key by hand: slot 0 holds the number of matches, slot 2 the number
// of issues, and slot 6 + h the issues with h hits. So {9, 3} puts 3 into slot 15 and adds 3 to
// slot 2.
RangeStats histogram(std::initializer_list<std::pair<int, double>> counts) {
    // The braces zero all slots, which the sum in slot 2 and the hit counts not named by the
    // caller depend on.
    RangeStats s{};
    s[0] = 14;
    for (const auto& [h, c] : counts) {
        s[size_t(6 + h)] = c;
        s[2] += c;
    }
    return s;
}

class OmbrastScanTest : public ombrast_fixture::OmbrastDataTest {
protected:
    void SetUp() override {
        OmbrastDataTest::SetUp();
        // Saved settings and the condition file outlive a test, and the filter tests below write
        // both. They are cleared here so that a condition left by one test cannot drop media in
        // the next.
        settings::DeleteSetting(QStringLiteral("TotoFilterSetting_chkCurrent"));
        settings::DeleteSetting(QStringLiteral("TotoFilterSetting_chkHistory"));
        QFile::remove(app::SideFile(QStringLiteral("Filter.txt")));
        s_.MediaRoot = root_;
        // The loosest limits: one issue is enough and any level passes. Tests that check a limit
        // raise it themselves. The percentages say that a hit count needs 20 % of the issues to
        // count and that the counted ones need 80 % together.
        s_.MinIssues = 1;
        s_.MinLevel = 0;
        s_.SinglePercent = 20;
        s_.TotalPercent = 80;
    }
    void TearDown() override {
        QFile::remove(app::SideFile(QStringLiteral("Filter.txt")));
        OmbrastDataTest::TearDown();
    }
    // History issues 2010001.. with the given media files, the current issue without a result.
    void makeIssues(int history) {
        std::vector<int32_t> list;
        for (int i = 1; i <= history; ++i) {
            writeIssue(2010000 + i);
            list.push_back(2010000 + i);
        }
        // An issue with neither result nor prizes is one not yet drawn; its media can be studied
        // but their hits cannot be counted.
        IssueData current;
        current.result.clear();
        current.prizes.clear();
        writeIssue(kCurrent, current);
        list.push_back(kCurrent);
        listIssues(list);
    }
    // Runs the engine without a window, using the current state of s_, so a test may change s_
    // between two runs. The result is left out by default, as for an issue not yet drawn.
    RangeRunOutput run(const std::vector<int32_t>& chosen,
                       std::optional<model::Stake> result = std::nullopt) {
        // The class tables are not part of the run's input, and another test loads them with bet
        // count classes. Loading them afresh before each run keeps all media of these tests in the
        // same class.
        LoadClassTables(false, false);
        RangeRunInput in;
        in.settings = s_;
        in.chosen = chosen;
        in.result = result;
        in.currentIssue = kCurrent;
        return RunRangeStatistics(in, {});
    }
    // Collects one column in row order, so comparing it with a list checks the order and the
    // number of rows as well as the texts.
    static QStringList columnOf(const RangeRunOutput& out, int c) {
        QStringList l;
        for (const RangeListRow& r : out.rows) l << r.cells[c];
        return l;
    }
    RangeSettings s_;
};

TEST(OmbrastLevels, HitLevelTable) {
    // As the expected values show, entries 1 and 2 are used for 14 hits, entry 4 is not used for
    // 13 hits, and entry 6 is the any-9 prize. The level for 14 matches is built on entry 2
    // whatever the hit count.
    const std::vector<int32_t> prizes{30000000, 5, 1000000, 60, 20000, 3000, 4000};
    struct Case {
        int games, amount, hits;
        double level;
    };
    // The level is shared out over the bets: 13 hits with 2 bets give half of 177147 * 1000000 *
    // 0.0355261. No hits or no bets give 0, the latter without a division by zero. With 9 matches
    // only a full 9 hits count: 4000 / 2 = 2000, and 8 hits give 0.
    const Case cases[] = {{14, 1, 14, 4782969.0 * 1000000 * 0.9592059},
                          {14, 2, 13, 177147.0 / 2 * 1000000 * 0.0355261},
                          {14, 4, 11, 3645.0 / 4 * 1000000 * 0.000731},
                          {14, 1, 4, 3.0 * 1000000 * 0.0000006},
                          {14, 1, 0, 0},
                          {14, 0, 14, 0},
                          {9, 2, 9, 4000.0 / 2},
                          {9, 2, 8, 0}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(HitLevel(k.games, k.amount, k.hits, prizes), k.level) << k.hits;
    // With no winners and no prize recorded, 8000000 takes the prize's place, both for 14 matches
    // and for any 9; otherwise such an issue would count as worth nothing.
    const std::vector<int32_t> noWinner{30000000, 0, 0, 60, 20000, 0, 0};
    EXPECT_DOUBLE_EQ(HitLevel(14, 1, 14, noWinner), 4782969.0 * 8000000 * 0.9592059);
    EXPECT_DOUBLE_EQ(HitLevel(9, 1, 9, noWinner), 8000000.0);
    // Six entries instead of seven: an incomplete prize list gives 0 even for 14 hits.
    EXPECT_DOUBLE_EQ(HitLevel(14, 1, 14, {30000000, 5, 1000000, 60, 20000, 3000}), 0);
}

TEST(OmbrastLevels, AdvancedRangeCodes) {
    // The code is low * 15 + high. Of 10 issues, 7 hits have 10 %, 9 have 30 %, 10 have 40 % and
    // 12 have 20 %. Exactly 20 % is enough, so 9, 10 and 12 count with 90 % together, and the code
    // is 147 for 9-12.
    EXPECT_EQ(AdvancedRangeCode(histogram({{7, 1}, {9, 3}, {10, 4}, {12, 2}}), 20, 80), 9 * 15 + 12);
    // Only 9 and 10 hits reach 20 %, with 30 % each; their 60 % stay below the total of 80 %, so
    // there is no advanced range.
    EXPECT_EQ(AdvancedRangeCode(histogram({{7, 1}, {8, 1}, {12, 1}, {13, 1}, {9, 3}, {10, 3}}), 20, 80), 0);
    EXPECT_EQ(AdvancedRangeCode(histogram({{9, 8}, {10, 7}, {11, 5}}), 20, 80), 9 * 15 + 11);
    // The same counts as above, 40, 35 and 25 %. At a limit of 30 the 25 % of 11 hits no longer
    // count, and the remaining 75 % miss the total.
    EXPECT_EQ(AdvancedRangeCode(histogram({{9, 8}, {10, 7}, {11, 5}}), 30, 80), 0);
    // 8 and 11 hits have 40 % each and meet the total of 80 % exactly, which is enough. The range
    // spans the weak counts 9 and 10 between them.
    EXPECT_EQ(AdvancedRangeCode(histogram({{8, 4}, {9, 1}, {10, 1}, {11, 4}}), 20, 80), 8 * 15 + 11);
    // Always 0 hits would be the range 0-0, whose code is 0 as well, so it cannot be told from
    // having no advanced range. A histogram without issues gives 0 too.
    EXPECT_EQ(AdvancedRangeCode(histogram({{0, 5}}), 20, 80), 0);
    EXPECT_EQ(AdvancedRangeCode(histogram({}), 20, 80), 0);
}

// Authors with one media of a class are studied; two media of one class in the current issue
// drop the author, two in a history issue drop that issue; "(保满)" is the same author.
TEST_F(OmbrastScanTest, KeysAuthorsAndIssues) {
    // 乙 has two media in the current issue, so its 9 hits in 2010001 never reach a row. 丙 has two
    // media in 2010001, so the 5 and 6 hits there are left out and only the 10 of 2010002 remain.
    makeIssues(3);
    writeMedia(kCurrent, QStringLiteral("m.txt"),
               line(QStringLiteral("晨报"), QStringLiteral("甲"), 0) +
                   line(QStringLiteral("二"), QStringLiteral("乙"), 0) +
                   line(QStringLiteral("三"), QStringLiteral("乙"), 1) +
                   line(QStringLiteral("四"), QStringLiteral("丙"), 0) +
                   line(QStringLiteral("五"), QStringLiteral("老钱(保满)"), 0));
    writeMedia(2010001, QStringLiteral("h.txt"),
               line(QStringLiteral("a"), QStringLiteral("甲"), 8) +
                   line(QStringLiteral("b"), QStringLiteral("丙"), 5) +
                   line(QStringLiteral("c"), QStringLiteral("丙"), 6) +
                   line(QStringLiteral("d"), QStringLiteral("老钱"), 7) +
                   line(QStringLiteral("e"), QStringLiteral("乙"), 9));
    writeMedia(2010002, QStringLiteral("h.txt"),
               line(QStringLiteral("a"), QStringLiteral("甲"), 11) +
                   line(QStringLiteral("b"), QStringLiteral("丙"), 10));
    writeMedia(2010003, QStringLiteral("h.txt"), line(QStringLiteral("a"), QStringLiteral("甲"), 9));
    const RangeRunOutput out = run({2010001, 2010002, 2010003});
    ASSERT_TRUE(out.listed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("匹配范围统计完毕。"));
    EXPECT_EQ(columnOf(out, ColAuthor),
              (QStringList{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("老钱(保满)")}));
    EXPECT_EQ(columnOf(out, ColIssues),
              (QStringList{QStringLiteral("  3"), QStringLiteral("  1"), QStringLiteral("  1")}));
    EXPECT_EQ(columnOf(out, ColRange),
              (QStringList{QStringLiteral("8-11"), QStringLiteral("10-10"), QStringLiteral("7-7")}));
    EXPECT_EQ(*out.header9, QString());
    // Without a result: 实中, 正误, 高级 and 实中偏差 stay empty.
    for (const RangeListRow& r : out.rows)
        for (int c : {int(ColHits), int(ColMark), int(ColAdvMark), int(ColHitsDev)})
            EXPECT_EQ(r.cells[c], QString());
    EXPECT_EQ(out.faults, 0);
    // 甲: 8, 9 and 11 hits once each: 33.3 % each, together 100 %.
    EXPECT_EQ(out.rows[0].cells[ColAdvRange], QStringLiteral("8-11"));
    // 丙 and 老钱 have a single issue each, which is 100 % for one hit count, so they get an advanced
    // range as well.
    EXPECT_EQ(out.advancedCount, 3);
    // With the offset correction off, the tag is the bare bet of the current issue's media and
    // carries no ranges.
    EXPECT_EQ(out.rows[0].tag, itemsHitting(0));
}

// The first pass over the working set: picked matches, the name pattern, the current
// issue's condition, the records' hits and the keys of single media.
TEST_F(OmbrastScanTest, WorkingSetPass) {
    makeIssues(1);
    LoadClassTables(false, false);
    // The media are all stored before the first pointer to them is taken. Adding one later could
    // move the vector's contents and leave the pointers in list dangling.
    std::vector<model::cQuarnelby> media;
    for (const QString& l : {line(QStringLiteral("东陆晨报"), QStringLiteral("甲"), 9),
                             line(QStringLiteral("东陆晨报"), QStringLiteral("乙"), 3),
                             line(QStringLiteral("东陆晨报"), QStringLiteral("乙"), 4),
                             line(QStringLiteral("星湖体育"), QStringLiteral("丙"), 5),
                             QStringLiteral("东陆晨报\t丁\t3-1-0-3-1-0-3-1-0-*-*-*-*-*")})
        media.push_back(formats::ParseMediaTextLine(l.trimmed()));
    std::vector<const model::cQuarnelby*> list;
    for (const auto& m : media) list.push_back(&m);
    RangeFilter none;
    const auto result = model::DashStr2Stake(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    // The pattern only has to be found somewhere in the name: 晨报 matches 东陆晨报.
    FirstPass pass = RangePassWorkingSet(list, 14, result, QStringLiteral("晨报"), none, {});
    // Records and keys differ on purpose: both media of 乙 keep their records, while a key survives
    // only if a single medium has it.
    ASSERT_EQ(pass.records.size(), 3u);  // 丙 fails the pattern, 丁 picks 9 matches
    EXPECT_EQ(pass.records[0].Hits, 9);
    EXPECT_EQ(pass.records[0].Key, QStringLiteral("甲~|~10001"));
    EXPECT_EQ(pass.keys.size(), 1);  // 乙 twice: dropped
    EXPECT_GE(pass.keys.indexOf(QStringLiteral("甲~|~10001")), 0);
    EXPECT_LT(pass.keys.indexOf(QStringLiteral("乙~|~10001")), 0);
    // Without a result the hits are -1, which keeps "not known" apart from 0 hits. The pattern .*
    // lets 丙 in again, so the keys are those of 甲 and 丙.
    pass = RangePassWorkingSet(list, 14, std::nullopt, QStringLiteral(".*"), none, {});
    EXPECT_EQ(pass.records[0].Hits, -1);
    EXPECT_EQ(pass.keys.size(), 2);
    EXPECT_TRUE(RangePassWorkingSet({}, 14, result, QStringLiteral(".*"), none, {}).keys.isEmpty());
}

TEST_F(OmbrastScanTest, TwoBetCountClassesMakeTwoKeys) {
    makeIssues(1);
    // Two classes by number of bets: exactly 1 bet, and 2 to 100 bets.
    ASSERT_TRUE(text::writeTextAtomic(BetCountClassFile(), QStringLiteral("1-1\r\n2-100\r\n")));
    // The first match picks both 3 and 1, which doubles the bet count to 2 and still hits.
    const QString two = QStringLiteral("31-1-0-3-1-0-3-1-0-3-1-0-3-1");  // 2 bets, 14 hits
    writeMedia(kCurrent, QStringLiteral("m.txt"),
               line(QStringLiteral("单"), QStringLiteral("甲"), 0) + QStringLiteral("复\t甲\t") + two +
                   QStringLiteral("\r\n"));
    writeMedia(2010001, QStringLiteral("h.txt"),
               line(QStringLiteral("单"), QStringLiteral("甲"), 9) + QStringLiteral("复\t甲\t") + two +
                   QStringLiteral("\r\n"));
    RangeRunInput in;
    in.settings = s_;
    in.chosen = {2010001};
    in.currentIssue = kCurrent;
    // The tables are loaded from the hook, with the class file already written. 甲 has two media in
    // each issue, but they fall into different classes, so neither is dropped as a double and each
    // gets its own row.
    in.beforePasses = [] { LoadClassTables(true, true); };
    const RangeRunOutput out = RunRangeStatistics(in, {});
    ASSERT_TRUE(out.listed);
    EXPECT_EQ(columnOf(out, ColRange), (QStringList{QStringLiteral("9-9"), QStringLiteral("14-14")}));
    QFile::remove(BetCountClassFile());
}

TEST_F(OmbrastScanTest, SettingsFallBack) {
    // 33 and 5 differ from what the texts could yield, so finding them again shows that an
    // unreadable percentage or level leaves the earlier value alone. The total percentage is not
    // set here and keeps its default of 80.
    RangeSettings s;
    s.SinglePercent = 33;
    s.MinLevel = 5;
    RangeControlTexts t;
    t.pattern = QStringLiteral("  ");
    t.single = QStringLiteral("x");
    t.levelLimit = QStringLiteral("x");
    t.total = QStringLiteral("x");
    t.hitsOn = true;
    // The blanks around the range are ignored, and with any 9 chosen the upper end 12 is cut to 9,
    // the most hits possible.
    t.hits = QStringLiteral(" 7-12 ");
    t.anyNine = true;
    t.mediaRoot = QStringLiteral(" /data/Media ");
    // The issue limit falls back to 1, not to its earlier value, for zero, negative, unreadable
    // and empty texts alike.
    for (const char* limit : {"0", "-3", "x", ""}) {
        t.issueLimit = QString::fromUtf8(limit);
        ReadRangeSettings(t, s);
        EXPECT_EQ(s.MinIssues, 1) << limit;
    }
    EXPECT_FLOAT_EQ(s.SinglePercent, 33);
    EXPECT_DOUBLE_EQ(s.MinLevel, 5);
    EXPECT_FLOAT_EQ(s.TotalPercent, 80);
    EXPECT_EQ(s.NamePattern, QStringLiteral(".*"));
    EXPECT_EQ(s.MediaRoot, QStringLiteral("/data/Media/"));
    EXPECT_EQ(s.GameKind, 9);
    EXPECT_TRUE(s.HitsWindowOn);
    EXPECT_EQ(s.HitsMin, 7);
    EXPECT_EQ(s.HitsMax, 9);
    t.issueLimit = QStringLiteral("2.5");
    // A missing lower end reads as 0, so "-5" means 0 to 5 hits and not minus five.
    t.hits = QStringLiteral("-5");
    t.anyNine = false;
    ReadRangeSettings(t, s);
    EXPECT_EQ(s.MinIssues, 2);
    // More issues than a Long holds is a limit that no media reaches, not the fallback 1.
    t.issueLimit = QStringLiteral("99999999999");
    ReadRangeSettings(t, s);
    EXPECT_EQ(s.MinIssues, std::numeric_limits<int32_t>::max());
    t.issueLimit = QStringLiteral("2.5");
    ReadRangeSettings(t, s);
    EXPECT_EQ(s.HitsMin, 0);
    EXPECT_EQ(s.HitsMax, 5);
    // An unreadable hit range switches the window off instead of keeping the last range.
    t.hits = QStringLiteral("x");
    ReadRangeSettings(t, s);
    EXPECT_FALSE(s.HitsWindowOn);
}

TEST_F(OmbrastScanTest, AnyNineFilesOnly) {
    makeIssues(1);
    const QString nine = QStringLiteral("3-1-0-3-1-0-3-1-0-*-*-*-*-*");
    // For any 9 the file name decides what is read: 任9推荐.txt and r9.txt count, m.txt and h.txt do
    // not.
    writeMedia(kCurrent, QStringLiteral("任9推荐.txt"),
               QStringLiteral("九\t甲\t") + nine + QStringLiteral("\r\n"));
    writeMedia(kCurrent, QStringLiteral("m.txt"), line(QStringLiteral("十四"), QStringLiteral("乙"), 3));
    writeMedia(2010001, QStringLiteral("r9.txt"), QStringLiteral("九\t甲\t") + nine + QStringLiteral("\r\n"));
    // h.txt repeats 甲's nine-match line. Were it read too, 甲 would have two media of one class in
    // this issue, the issue would be dropped and the expected row would be missing.
    writeMedia(2010001, QStringLiteral("h.txt"),
               line(QStringLiteral("十四"), QStringLiteral("乙"), 3) + QStringLiteral("九\t甲\t") + nine +
                   QStringLiteral("\r\n"));
    s_.GameKind = 9;
    s_.HitsWindowOn = true;
    s_.HitsMin = 8;
    s_.HitsMax = 9;
    const RangeRunOutput out = run({2010001});
    ASSERT_TRUE(out.listed) << out.message.toStdString();
    EXPECT_EQ(columnOf(out, ColAuthor), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(columnOf(out, ColRange), QStringList{QStringLiteral("9-9")});
    EXPECT_EQ(columnOf(out, ColInWindow), QStringList{QStringLiteral("  1")});
    EXPECT_EQ(*out.header9, QStringLiteral("8-9"));
    // The any-9 prize per bet for 9 hits: 4000 / 1.
    EXPECT_EQ(columnOf(out, ColLevel), QStringList{QStringLiteral("      4000.00000")});
}

// The upper offset bound is Int(OffsetHigh + Expect + 0.99): the two 4-byte reals add as a
// 4-byte real, the 0.99 is added to that sum as an 8-byte real. 1.1 + 5.91 gives the 4-byte
// 7.0099997, so the bound is Int(7.9999997) = 7; rounding the last sum to 4 bytes again
// would make it 8.
TEST_F(OmbrastScanTest, OffsetUpperBoundAddsTheRoundingAsAnEightByteReal) {
    RangeSettings s;
    s.OffsetOn = true;
    s.OffsetLow = -1.1f;
    s.OffsetHigh = 1.1f;
    // The row's fields used here are 5 issues and the range 3-6; the last two, the advanced range,
    // are 0. The lower bound is the whole part of 5.91 - 1.1 = 4.81, thus 4.
    const RowBounds b = SettleBounds({0, 5, 3, 6, 0, 0, 0, 0}, 5.91f, s);
    EXPECT_EQ(b.L, 4);
    EXPECT_EQ(b.U, 7);
    EXPECT_EQ(b.High, 7);
}

TEST_F(OmbrastScanTest, OffsetBoundsAndTag) {
    RangeSettings s;
    s.OffsetOn = true;
    ASSERT_TRUE(GetRangeSng(QStringLiteral("-2.1,2.4"), s.OffsetLow, s.OffsetHigh));
    RangeRow row{0, 5, 8, 11, 0, 0, 0, 0};
    // 9.35 - 2.1 = 7.25 gives 7, and 9.35 + 2.4 + 0.99 = 12.74 gives 12. The settled range covers
    // both the counted 8-11 and these bounds, hence 7-12. An advanced range of 0-0 counts as none.
    RowBounds b = SettleBounds(row, 9.35f, s);
    EXPECT_EQ(b.L, 7);
    EXPECT_EQ(b.U, 12);
    EXPECT_EQ(b.Low, 7);
    EXPECT_EQ(b.High, 12);
    EXPECT_FALSE(b.HasAdvanced);
    row = {0, 5, 7, 12, 0, 0, 0, 0};
    // 8.3 gives the bounds 6 and 11 (6.2 and 11.69). The correction only widens: the low end moves
    // from 7 to 6, while the counted high end 12 stays although the bound is 11.
    b = SettleBounds(row, 8.3f, s);
    EXPECT_EQ(b.Low, 6);
    EXPECT_EQ(b.High, 12);
    row = {0, 5, 12, 13, 0, 0, 12, 13};
    b = SettleBounds(row, 13.5f, s);  // 13.5 + 2.4 + 0.99 is above the game
    EXPECT_EQ(b.U, 14);
    EXPECT_EQ(b.AdvHigh, 14);
    EXPECT_TRUE(b.HasAdvanced);
    s.GameKind = 9;
    // 1.0 - 2.1 is negative and is held at 0; 1.0 + 2.4 + 0.99 = 4.39 gives 4.
    b = SettleBounds({0, 5, 0, 9, 0, 0, 0, 0}, 1.0f, s);
    EXPECT_EQ(b.L, 0);
    EXPECT_EQ(b.U, 4);

    s = RangeSettings{};
    s.OffsetOn = true;
    s.OffsetLow = -1;
    s.OffsetHigh = 1;
    RangeMediaRecord r;
    r.PlainItems = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    r.Expect = 10.2f;
    r.Hits = 12;
    row = {0, 5, 8, 11, 1234.5, 2, 9, 11};
    // 10.2 - 1 gives 9 and 10.2 + 1 + 0.99 = 12.19 gives 12, so the counted 8-11 becomes 8-12 and
    // the advanced 9-11 becomes 9-12. The tag shows the counted range, the bounds and the settled
    // range in that order.
    b = SettleBounds(row, r.Expect, s);
    EXPECT_EQ(RangeRowTag(r, row, b, true), r.PlainItems + QStringLiteral("  [8-11][9-12]→[8-12]"));
    EXPECT_EQ(RangeRowTag(r, row, b, false), r.PlainItems);
    const QStringList cells = RangeRowCells(r, row, b, true);
    // 12 hits are marked right only thanks to the correction, since they lie outside the counted
    // 8-11. The deviations still start from the counted range: 8 - 10.2 = -2.20 and 11 - 10.2 =
    // 0.80, followed by the hits' 12 - 10.2 = 1.80.
    EXPECT_EQ(cells.mid(ColIssues, 13),
              (QStringList{QStringLiteral("  5"), QStringLiteral("  2"), QStringLiteral("      1234.50000"),
                           QStringLiteral(" 10.20"), QStringLiteral("8-12"), QStringLiteral("9-12"),
                           QStringLiteral("12"), QStringLiteral("√"), QStringLiteral("√"),
                           QStringLiteral("-2.20"), QStringLiteral("0.80"), QStringLiteral("1.80")}));
}

// Offsets that no Long holds widen the range to the whole game, as any offset beyond it does.
TEST_F(OmbrastScanTest, OffsetsBeyondALongAreLimitedToTheGame) {
    RangeSettings s;
    s.OffsetOn = true;
    ASSERT_TRUE(GetRangeSng(QStringLiteral("-99999999999,99999999999"), s.OffsetLow, s.OffsetHigh));
    for (const int32_t game : {14, 9}) {
        s.GameKind = game;
        // Converting a real this large to a 32-bit integer is undefined in C++, so the limits of
        // the game have to be applied while the sum is still a real.
        const RowBounds b = SettleBounds({0, 5, 3, 8, 0, 0, 4, 6}, 7.5f, s);
        EXPECT_EQ(b.L, 0) << game;
        EXPECT_EQ(b.U, game) << game;
        EXPECT_EQ(b.Low, 0) << game;
        EXPECT_EQ(b.High, game) << game;
        EXPECT_EQ(b.AdvLow, 0) << game;
        EXPECT_EQ(b.AdvHigh, game) << game;
    }
}

TEST_F(OmbrastScanTest, RunMessagesAndLineEnds) {
    // The current issue has no media yet. The first four cases still report their own fault, which
    // shows that the settings are checked before any media is looked for; the last case changes
    // nothing and meets the missing media.
    makeIssues(2);
    writeMedia(2010001, QStringLiteral("h.txt"), line(QStringLiteral("a"), QStringLiteral("甲"), 8));
    struct Case {
        const char* what;
        std::function<void(RangeSettings&, std::vector<int32_t>&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"root", [](RangeSettings& s, std::vector<int32_t>&) { s.MediaRoot = QStringLiteral("/无此目录/"); },
         "尚未指定媒体文件夹。"},
        {"chosen", [](RangeSettings&, std::vector<int32_t>& c) { c.clear(); },
         "尚未指定统计期次，无法统计。"},
        {"offset",
         [](RangeSettings& s, std::vector<int32_t>&) {
             s.OffsetOn = true;
             // A range of offsets is parted by a comma, as in -2.1,2.4; the dash is taken by the
             // minus sign.
             s.OffsetText = QStringLiteral("-2.1-2.4");
         },
         "偏差修正设置错误。"},
        {"pattern", [](RangeSettings& s, std::vector<int32_t>&) { s.NamePattern = QStringLiteral("(晨报"); },
         "媒体类设置错误：(晨报"},
        {"no media", [](RangeSettings&, std::vector<int32_t>&) {},
         "尚未导入或搜索到当期媒体数据，无法统计。"},
    };
    for (const Case& k : cases) {
        // Each case changes s_ in place, so it is put back afterwards to keep one wrong setting
        // from hiding the next.
        RangeSettings saved = s_;
        std::vector<int32_t> chosen{2010001, 2010002};
        k.change(s_, chosen);
        const RangeRunOutput out = run(chosen);
        EXPECT_EQ(out.message, QString::fromUtf8(k.message)) << k.what;
        EXPECT_FALSE(out.listed) << k.what;
        s_ = saved;
    }
    // The current issue's last line without a line end is not read; the history's is.
    writeMedia(kCurrent, QStringLiteral("m.txt"),
               line(QStringLiteral("m"), QStringLiteral("甲"), 0) +
                   line(QStringLiteral("n"), QStringLiteral("乙"), 0).trimmed());
    writeMedia(2010002, QStringLiteral("h.txt"),
               line(QStringLiteral("b"), QStringLiteral("甲"), 10) +
                   line(QStringLiteral("c"), QStringLiteral("乙"), 4).trimmed());
    // 乙 stands on the unfinished last line of m.txt and gets no key, so its 4 hits in 2010002 are
    // not listed. 甲 has 8 and 10 hits.
    RangeRunOutput out = run({2010001, 2010002});
    ASSERT_TRUE(out.listed);
    EXPECT_EQ(columnOf(out, ColAuthor), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(columnOf(out, ColRange), QStringList{QStringLiteral("8-10")});
    // Now 乙 is the only author of the current issue. Its 4 hits come from the unfinished last line
    // of the history file, which proves that this line is read.
    writeMedia(kCurrent, QStringLiteral("m.txt"), line(QStringLiteral("m"), QStringLiteral("乙"), 0));
    out = run({2010001, 2010002});
    ASSERT_TRUE(out.listed);
    EXPECT_EQ(columnOf(out, ColRange), QStringList{QStringLiteral("4-4")});
    s_.MinIssues = 2;
    out = run({2010001, 2010002});
    EXPECT_EQ(out.message, QStringLiteral("所以媒体的参与期数都不符合要求。"));
    // The issue limit goes back to 1 so that only the level can reject the row. A level limit that
    // no row reaches ends with the same message as too few issues.
    s_.MinIssues = 1;
    s_.MinLevel = 1e12;
    out = run({2010001, 2010002});
    EXPECT_EQ(out.message, QStringLiteral("所以媒体的参与期数都不符合要求。"));
}

// A history condition is judged under the history issue: 末选 14 holds for the history
// issue's odds and not for the current issue's.
TEST_F(OmbrastScanTest, HistoryFilterUnderTheHistoryIssue) {
    makeIssues(1);
    writeMedia(kCurrent, QStringLiteral("m.txt"), line(QStringLiteral("m"), QStringLiteral("甲"), 0));
    writeMedia(2010001, QStringLiteral("h.txt"), line(QStringLiteral("a"), QStringLiteral("甲"), 14));
    ASSERT_TRUE(text::writeTextAtomic(app::SideFile(QStringLiteral("Filter.txt")),
                                      QStringLiteral("末选\t14,14\r\n")));
    settings::SaveSetting(QStringLiteral("TotoFilterSetting_chkHistory"), QStringLiteral("1"));
    s_.FilterSwitchOn = true;
    // Judging the history media needs the history issue to be the current one for a while. The run
    // must restore the index, or whatever reads the current issue afterwards would work with the
    // wrong odds.
    const int32_t before = model::CurrentIssueIndex();
    RangeRunOutput out = run({2010001});
    EXPECT_EQ(model::CurrentIssueIndex(), before);
    ASSERT_TRUE(out.listed) << out.message.toStdString();
    EXPECT_EQ(columnOf(out, ColRange), QStringList{QStringLiteral("14-14")});
    // The same condition on the current issue's media drops them all.
    settings::SaveSetting(QStringLiteral("TotoFilterSetting_chkCurrent"), QStringLiteral("1"));
    out = run({2010001});
    EXPECT_EQ(out.message, QStringLiteral("尚未导入或搜索到当期媒体数据，无法统计。"));
    // Switched off: no condition at all.
    s_.FilterSwitchOn = false;
    out = run({2010001});
    EXPECT_TRUE(out.listed);
}

// A condition file whose reading ends early (a bound past a Long, as typed into the
// condition dialog) would drop the conditions after it: the run ends naming the file and the
// line instead of counting without them. Switched off, the file is not used and the run goes.
TEST_F(OmbrastScanTest, AConditionFileReadOnlyInPartEndsTheRun) {
    makeIssues(1);
    writeMedia(kCurrent, QStringLiteral("m.txt"), line(QStringLiteral("m"), QStringLiteral("甲"), 0));
    writeMedia(2010001, QStringLiteral("h.txt"), line(QStringLiteral("a"), QStringLiteral("甲"), 14));
    const QString file = app::SideFile(QStringLiteral("Filter.txt"));
    ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("胜局\t0,14\r\n注数范围\t99999999999\r\n"
                                                           "末选\t14,14\r\n")));
    settings::SaveSetting(QStringLiteral("TotoFilterSetting_chkCurrent"), QStringLiteral("1"));
    s_.FilterSwitchOn = true;
    RangeRunOutput out = run({2010001});
    EXPECT_FALSE(out.listed);
    EXPECT_TRUE(out.message.contains(file)) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(QStringLiteral("第2行"))) << out.message.toStdString();
    s_.FilterSwitchOn = false;
    out = run({2010001});
    EXPECT_TRUE(out.listed) << out.message.toStdString();
}

// A media file that cannot be read ends the run with a message naming it; the window is
// free again and the current issue is the same.
TEST_F(OmbrastScanTest, UnreadableHistoryFileEndsTheRun) {
    makeIssues(1);
    writeMedia(kCurrent, QStringLiteral("m.txt"), line(QStringLiteral("m"), QStringLiteral("甲"), 0));
    writeMedia(2010001, QStringLiteral("a.txt"), line(QStringLiteral("a"), QStringLiteral("甲"), 9));
    QLocalServer socket;  // a socket file: listed, but no file can be read from it
    // The file lies in the issue's folder and ends in .txt, so the scan lists it next to the
    // readable a.txt.
    const QString bad = app::IssueFolder(2010001) + QStringLiteral("b.txt");
    ASSERT_TRUE(socket.listen(bad));
    frmOmbrast w(&main_);
    w.txtMediaRoot->setText(root_);
    w.txtIssueLimit->setText(QStringLiteral("1"));
    w.txtLevelLimit->setText(QStringLiteral("0"));
    // The chooser offers issues on its left side; cmdAddAll moves them all to the chosen ones,
    // which the run takes as its history.
    w.chooser()->setLeftRows({issueselect::MakeIssueRow(2010001, QStringLiteral("x"), 10, 0, 0, 14, 0)});
    w.chooser()->cmdAddAll();
    const int32_t before = model::CurrentIssueIndex();
    w.cmdRangeStat_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("无法读取媒体文件：") + bad);
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(model::CurrentIssueIndex(), before);
    EXPECT_EQ(w.mediaModel()->count(), 0);
    EXPECT_FALSE(main_.progressRunning);
    // Closing the server removes the socket file. The second run in the same window then succeeds,
    // which shows that the failed one left no state behind that blocks or spoils a new run.
    socket.close();
    w.cmdRangeStat_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("匹配范围统计完毕。"));
    EXPECT_EQ(w.mediaModel()->count(), 1);
    w.close();
}

// The progress bar of each pass runs over what the pass walks: one more than the current
// issue's media files, the chosen issues, the kept keys and the rows.
TEST_F(OmbrastScanTest, EachPassShowsItsProgressOverWhatItWalks) {
    makeIssues(2);
    writeMedia(kCurrent, QStringLiteral("m1.txt"), line(QStringLiteral("m"), QStringLiteral("甲"), 9));
    writeMedia(kCurrent, QStringLiteral("m2.txt"), line(QStringLiteral("n"), QStringLiteral("乙"), 3));
    writeMedia(kCurrent, QStringLiteral("m3.txt"), line(QStringLiteral("o"), QStringLiteral("丙"), 3));
    writeMedia(2010001, QStringLiteral("h.txt"),
               line(QStringLiteral("a"), QStringLiteral("甲"), 8) +
                   line(QStringLiteral("b"), QStringLiteral("乙"), 9));
    QStringList starts;
    ScanHooks hooks;
    // Only the start of each pass is recorded, with its caption and its length, so the list also
    // shows the order of the passes.
    hooks.progress.start = [&](int32_t n, bool, const QString& caption) {
        starts << caption + QLatin1Char(':') + QString::number(n);
    };
    LoadClassTables(false, false);
    RangeRunInput in;
    in.settings = s_;
    in.chosen = {2010001, 2010002};
    in.currentIssue = kCurrent;
    const RangeRunOutput out = RunRangeStatistics(in, hooks);
    ASSERT_TRUE(out.listed) << out.message.toStdString();
    // Three media files give 4, and two chosen issues give 2 although 2010002 has no media. The
    // keys of 甲, 乙 and 丙 give 3; 丙 has no history media and makes no row, so the last pass has 2.
    EXPECT_EQ(starts,
              (QStringList{
                  QStringLiteral("匹配范围统计，第1遍扫描:4"), QStringLiteral("匹配范围统计，第2遍扫描:2"),
                  QStringLiteral("匹配范围统计，第3遍扫描:3"), QStringLiteral("匹配范围统计，第4遍扫描:2")}));
}

// The window's run: the list, its labels and header, the list left alone by a failed run.
TEST_F(OmbrastScanTest, WindowRunFillsTheList) {
    makeIssues(2);
    writeMedia(kCurrent, QStringLiteral("m.txt"),
               line(QStringLiteral("m"), QStringLiteral("甲"), 9) +
                   line(QStringLiteral("n"), QStringLiteral("乙"), 3));
    writeMedia(2010001, QStringLiteral("h.txt"),
               line(QStringLiteral("a"), QStringLiteral("甲"), 8) +
                   line(QStringLiteral("b"), QStringLiteral("乙"), 9));
    writeMedia(2010002, QStringLiteral("h.txt"),
               line(QStringLiteral("a"), QStringLiteral("甲"), 11) +
                   line(QStringLiteral("b"), QStringLiteral("乙"), 10));
    frmOmbrast w(&main_);
    // The window builds its settings from its own controls, so the limits in s_ have no effect
    // here and are entered as texts.
    w.txtMediaRoot->setText(root_);
    w.txtIssueLimit->setText(QStringLiteral("2"));
    w.txtLevelLimit->setText(QStringLiteral("0"));
    w.chkOffset->setChecked(false);
    w.chooser()->setLeftRows({issueselect::MakeIssueRow(2010001, QStringLiteral("x"), 10, 0, 0, 14, 0),
                              issueselect::MakeIssueRow(2010002, QStringLiteral("y"), 10, 0, 0, 14, 0)});
    w.chooser()->cmdAddAll();
    // With this result 甲 hits 9, inside 8-11, and 乙 hits 3, outside 9-10. That is one fault in two
    // rows, or 50.0 %. Both hit counts of each author have 50 % of the issues, so the advanced
    // ranges are the same and so are their labels.
    main_.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    w.cmdRangeStat_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("匹配范围统计完毕。"));
    ASSERT_EQ(w.mediaModel()->count(), 2);
    EXPECT_EQ(w.mediaModel()->columnTexts(ColRange),
              (QStringList{QStringLiteral("8-11"), QStringLiteral("9-10")}));
    EXPECT_EQ(w.mediaModel()->columnTexts(ColMark), (QStringList{QStringLiteral("√"), QStringLiteral("×")}));
    EXPECT_EQ(w.mediaModel()->headers()[ColInWindow], QStringLiteral("8-11"));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lblFault->text(), QStringLiteral("1；50.0%"));
    EXPECT_EQ(w.lblTotal1->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lblFault1->text(), QStringLiteral("1；50.0%"));
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:2:1:匹配范围统计，第4遍扫描")));
    EXPECT_FALSE(w.busy());

    // Without a result: no marks and "0；0.0%".
    main_.resultText.clear();
    // The same window runs again: the labels and marks of the run before must be replaced, not
    // kept, when the result is gone.
    w.cmdRangeStat_MouseUp(0);
    EXPECT_EQ(w.lblFault->text(), QStringLiteral("0；0.0%"));
    EXPECT_EQ(w.lblFault1->text(), QStringLiteral("0；0.0%"));
    EXPECT_EQ(w.mediaModel()->columnTexts(ColMark), (QStringList{QString(), QString()}));

    // A failed run leaves the list; only the ninth header follows the hit range.
    w.txtIssueLimit->setText(QStringLiteral("3"));
    w.txtHits->setText(QStringLiteral("x"));
    w.cmdRangeStat_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("所以媒体的参与期数都不符合要求。"));
    EXPECT_EQ(w.mediaModel()->count(), 2);
    EXPECT_EQ(w.mediaModel()->headers()[ColInWindow], QString());
    // An unclosed bracket is no valid pattern. The limit of 3 still stands, yet the message is
    // about the pattern, because that is checked before the passes begin.
    w.cboMedia->setEditText(QStringLiteral("[甲"));
    w.cmdRangeStat_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体类设置错误：[甲"));
    EXPECT_EQ(w.mediaModel()->count(), 2);
    w.close();
}

}  // namespace test_ombrast_scan
