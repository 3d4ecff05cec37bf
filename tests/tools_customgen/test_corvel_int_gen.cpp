/*
 * Tests the drawing of media from an issue's odds, first the screening and the splitting into
 * single bets on bare mask arrays, then whole runs that write into a temporary folder. Control
 * texts become rows in BuildScreenRows, and PassesScreen applies those rows to the 14 masks of a
 * media. RunCorvelIntGen takes the same texts inside its input, and the tests judge it by its
 * result, its status text and the files left behind. The runs read the current issue record, which
 * the fixture sets up before each test and some tests then alter in place, so the alteration must
 * precede the run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "formats/MediaLineParser.h"
#include "generate/BetCountIndex.h"
#include "generate/OneIssueRunFixture.h"
#include "model/BetCodes.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/WriteFaults.h"
#include "tools/customgen/CorvelIntGen.h"

namespace test_corvel_int_gen {

using namespace customgen;

// Fourteen lines of three odds, one line per match, split by tabs and ended by CR LF.
const char* const kOdds =
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";

// In a mask, 1 is "3", 2 is "1" and 4 is "0", and sums combine them: 3 is "31", 7 admits all
// three. The list must not be longer than the mask array, as std::copy does not check; places
// beyond a shorter list stay 0.
model::IntMasks masksOf(std::initializer_list<int> v) {
    model::IntMasks m{};
    std::copy(v.begin(), v.end(), m.begin());
    return m;
}

// The single bets of a media as the generation window defines them: bet b walks the matches
// from 14 down to 1, taking the (r mod c)-th result of each mask in the order 3, 1, 0.
std::vector<int32_t> referenceCodes(const model::IntMasks& masks, int32_t count) {
    std::vector<int32_t> out;
    for (int32_t b = 0; b < count; ++b) {
        // r is what is left of the bet number after the matches already walked, as in a number
        // whose digits have different bases. With "31" at match 14 and "10" at match 13, bet 2
        // takes 2 mod 2 = 0, so "3", then 1 mod 2 = 1, so "0".
        int32_t r = b, code = 0;
        int32_t outcome[14];
        for (int k = 13; k >= 0; --k) {
            const model::MaskRecord& rec = model::MaskTable(masks[size_t(k)]);
            outcome[k] = rec.Outcomes[size_t(r % rec.Count)];
            r /= rec.Count;
        }
        // Match 1 becomes the highest base-3 digit, although the walk above began at match 14, so
        // the outcomes have to be collected before the code can be built.
        for (int k = 0; k < 14; ++k) code = code * 3 + outcome[k];
        out.push_back(code);
    }
    return out;
}

class CorvelIntGenTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override { SetUpIssue(kOdds, nullptr, 2009069); }
    // IntReverse lives outside the fixture, so a value left there would carry over into the next
    // test.
    void TearDown() override {
        model::IntReverse = false;
        OneIssueRunFixture::TearDown();
    }
    // Count and groups are passed as texts, as the run parses them itself. Fields not set here
    // keep the defaults of CorvelGenInput, the screen rows among them.
    CorvelGenInput input(const char* betCount, int count, int groups) const {
        CorvelGenInput in;
        in.folderText = out_.path();
        in.layoutRow = generate::BetCountRow(QString::fromLatin1(betCount));
        in.countText = QString::number(count);
        in.groupText = QString::number(groups);
        in.issueText = QStringLiteral("2009069");
        return in;
    }
    // Works on its own copy. With no row checked, drawn media are not turned away by the screen,
    // so these tests do not depend on how the odds spread the results.
    static CorvelGenInput unscreened(CorvelGenInput in) {
        for (ScreenRowText& r : in.screen) r.checked = false;
        return in;
    }
    QStringList files() const { return QDir(out_.path()).entryList(QDir::Files, QDir::Name); }
    QString file(const QString& name) const { return out_.path() + QLatin1Char('/') + name; }
    // Empty parts are skipped, so the last CR LF adds no entry and an empty file gives an empty
    // list. A file that cannot be read fails the test but does not end it.
    static QStringList lines(const QString& path) {
        bool ok = false;
        const QString t = text::readText(path, &ok);
        EXPECT_TRUE(ok) << path.toStdString();
        return t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

// The third argument picks the rule: 0 wants equal masks, 1 wants the group to hold the whole
// pattern, 2 wants the group to lie within the pattern, 3 wants a result in common. Equal masks
// pass under 3 even when both are 0 and share nothing.
TEST(CorvelScreenTest, MatchTypesAgreeAsTheScreeningSays) {
    struct Case {
        int g, p;
        bool exact, fuzzy, reverse, similar;
    } cases[] = {
        {1, 1, true, true, true, true},                                         // equal masks always agree
        {3, 1, false, true, false, true},                                       // 31 holds 3
        {1, 3, false, false, true, true},                                       // 3 lies within 31
        {2, 1, false, false, false, false}, {5, 3, false, false, false, true},  // 30 and 31 share 3
        {7, 0, false, true, false, false},                                      // an empty pattern group
        {0, 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.g) + "/" + std::to_string(c.p));
        // The group's mask goes first and the pattern's second. Swapping them would exchange rules
        // 1 and 2: 3 against 1 agrees under 1, while 1 against 3 agrees under 2.
        EXPECT_EQ(ScreenAgrees(uint8_t(c.g), uint8_t(c.p), 0), c.exact);
        EXPECT_EQ(ScreenAgrees(uint8_t(c.g), uint8_t(c.p), 1), c.fuzzy);
        EXPECT_EQ(ScreenAgrees(uint8_t(c.g), uint8_t(c.p), 2), c.reverse);
        EXPECT_EQ(ScreenAgrees(uint8_t(c.g), uint8_t(c.p), 3), c.similar);
    }
}

TEST(CorvelScreenTest, RowsAreBuiltFromTheirControls) {
    ScreenTexts t = DefaultScreenTexts();
    EXPECT_EQ(t[1].pattern, QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    // The drop box shows up as Mode 2 in the built row.
    t[0].drop = true;
    t[0].range = QStringLiteral("9,3");                            // put in order
    t[1].pattern = QStringLiteral("*-?-#-*-*-*-*-*-*-*-*-*-*-*");  // no pick: off
    t[2].range = QStringLiteral("abc");                            // no range: off
    ScreenRows rows = BuildScreenRows(t);
    EXPECT_TRUE(rows[0].Enabled);
    EXPECT_EQ(rows[0].Mode, 2);
    EXPECT_EQ(rows[0].Min, 3);
    EXPECT_EQ(rows[0].Max, 9);
    EXPECT_EQ(rows[0].Pattern[0], 1);
    EXPECT_FALSE(rows[1].Enabled);
    EXPECT_FALSE(rows[2].Enabled);
    t = DefaultScreenTexts();
    t[0].checked = false;
    // A match type of -1, no choice made, turns the row off just as a cleared check box does.
    t[1].matchType = -1;
    // One place without a pick does not turn the row off; it becomes the empty mask 0, and the
    // other 13 places still count.
    t[2].pattern = QStringLiteral("0-#-0-0-0-0-0-0-0-0-0-0-0-0");
    rows = BuildScreenRows(t);
    EXPECT_FALSE(rows[0].Enabled);
    EXPECT_FALSE(rows[1].Enabled);
    ASSERT_TRUE(rows[2].Enabled);
    EXPECT_EQ(rows[2].Pattern[1], 0);
    EXPECT_EQ(rows[2].MatchType, 1);
}

TEST(CorvelScreenTest, DefaultScreeningCountsEachResult) {
    // The three default rows hold "3", "1" and "0" at all 14 places, and a media must satisfy each
    // of them to pass.
    const ScreenRows rows = BuildScreenRows(DefaultScreenTexts());
    // "3" at 5 matches, "1" at 5, "0" at 4: every row counts within 3..9.
    EXPECT_TRUE(PassesScreen(rows, masksOf({1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 4, 4, 4, 4})));
    // "0" at 2 matches only.
    EXPECT_FALSE(PassesScreen(rows, masksOf({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 4, 4})));
    // Every match admits all three: 14 for each row.
    EXPECT_FALSE(PassesScreen(rows, masksOf({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7})));
    // 31 counts for "3" and "1" under 模糊匹配.
    EXPECT_TRUE(PassesScreen(rows, masksOf({3, 3, 3, 1, 1, 2, 2, 2, 4, 4, 4, 4, 1, 2})));

    // One row on its own: 精确匹配 counts only the exact masks; "滤除" keeps what falls outside.
    ScreenTexts one = DefaultScreenTexts();
    // The other two rows are switched off, because a media has to pass every enabled row and they
    // would blur what row 0 decides.
    one[1].checked = one[2].checked = false;
    one[0].matchType = 0;
    one[0].range = QStringLiteral("3");
    // Masks equal to 1 stand at matches 1, 2 and 14. Rule 1 would count 7 here, adding the three
    // "31" and the one "310", and 7 is not what the range "3" asks for.
    const model::IntMasks m = masksOf({1, 1, 3, 3, 3, 7, 2, 2, 2, 2, 4, 4, 4, 1});  // exactly "3" at 3
    EXPECT_TRUE(PassesScreen(BuildScreenRows(one), m));
    // The count of 3 lies within the range, so with the drop box set the same media is now turned
    // away.
    one[0].drop = true;
    EXPECT_FALSE(PassesScreen(BuildScreenRows(one), m));
    // 9,3 reads as 3..9: with "滤除" a media counting 14 passes, one counting 5 does not.
    one[0] = DefaultScreenTexts()[0];
    one[0].range = QStringLiteral("9,3");
    one[0].drop = true;
    EXPECT_TRUE(PassesScreen(BuildScreenRows(one), masksOf({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7})));
    EXPECT_FALSE(PassesScreen(BuildScreenRows(one), masksOf({1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 4, 4, 4, 4})));
    // No row enabled: everything passes and the build run gets no screen at all.
    ScreenTexts none = DefaultScreenTexts();
    for (ScreenRowText& r : none) r.checked = false;
    EXPECT_TRUE(PassesScreen(BuildScreenRows(none), masksOf({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7})));
    // The callable is empty, not one that accepts everything, so a caller has to test it before
    // calling.
    EXPECT_FALSE(bool(ScreenTest(BuildScreenRows(none))));
    EXPECT_TRUE(bool(ScreenTest(BuildScreenRows(DefaultScreenTexts()))));
}

TEST(CorvelScreenTest, StakeCodesRunWithMatchFourteenFastest) {
    const model::IntMasks layouts[] = {
        masksOf({3, 1, 2, 4, 5, 6, 7, 1, 3, 1, 6, 2, 5, 1}),
        masksOf({7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 3}),
        masksOf({1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}),
    };
    for (const model::IntMasks& m : layouts) {
        // The number of single bets is the product of the results at each match: 2^6 * 3 = 192 for
        // the first layout, 27 * 2 * 2 = 108 for the second, 1 for the third.
        int32_t count = 1;
        for (uint8_t x : m) count *= model::MaskCount[x];
        const std::vector<int32_t> codes = MediaStakeCodes(m, count);
        EXPECT_EQ(codes, referenceCodes(m, count));
        // Ascending order follows from match 14 running fastest and the outcomes within a mask
        // rising from "3" (0) to "0" (2).
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    }
    // The first two bets differ at match 14 first: its "31" gives "3", then "1".
    const std::vector<int32_t> codes = MediaStakeCodes(layouts[1], 4);
    // Asked for 4 of the 108 bets, it stops there. Matches 1 to 12 stay at "3" in these, so the
    // codes are 3, 4, 6 and 7.
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(codes[1] - codes[0], 1);
}

TEST_F(CorvelIntGenTest, SeededRunsRepeatExactly) {
    QTemporaryDir second;
    // Two generators with the same seed are needed, since a run moves its generator on and a
    // second run with the same one would draw different media.
    vb::RndGenerator a, b;
    a.setSeed(777);
    b.setSeed(777);
    CorvelGenInput in = input("128", 20, 2);
    CorvelGenHooks h;
    h.rnd = &a;
    const CorvelGenResult r1 = RunCorvelIntGen(in, h);
    ASSERT_FALSE(r1.failed) << r1.status.toStdString();
    // The folder is the one input that changes, so the second run does not write over the files of
    // the first before they are compared.
    in.folderText = second.path();
    h.rnd = &b;
    const CorvelGenResult r2 = RunCorvelIntGen(in, h);
    // Two groups with a media file and a single-bet file each make four.
    ASSERT_EQ(r1.files.size(), 4);
    ASSERT_EQ(r2.files.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QFileInfo(r1.files[i]).fileName(), QFileInfo(r2.files[i]).fileName());
        EXPECT_EQ(text::readBytes(r1.files[i]), text::readBytes(r2.files[i]));
    }
    EXPECT_EQ(r1.status, QStringLiteral("智能媒体生成完毕。总计生成2组，每组20条。"));
}

TEST_F(CorvelIntGenTest, GroupNamesCarryTheirNumberCountAndDistinctBets) {
    for (const int groups : {10, 9}) {
        // The folder is emptied between the passes, or the names of the ten groups would be
        // counted with those of the nine.
        QDir(out_.path()).removeRecursively();
        QDir().mkpath(out_.path());
        const CorvelGenResult r = RunCorvelIntGen(unscreened(input("1", 3, groups)), {});
        ASSERT_EQ(r.groups, groups);
        const QStringList names = files();
        ASSERT_EQ(names.size(), 2 * groups);
        // The group number is padded to the width of the group count: "01" among ten groups, plain
        // "1" among nine. The number in brackets is the count of media.
        const QString first =
            groups == 10 ? QStringLiteral("2009069_1_01(3).zsm") : QStringLiteral("2009069_1_1(3).zsm");
        const QString last =
            groups == 10 ? QStringLiteral("2009069_1_10(3).zsm") : QStringLiteral("2009069_1_9(3).zsm");
        EXPECT_TRUE(names.contains(first)) << names.join(' ').toStdString();
        EXPECT_TRUE(names.contains(last));
        // The single-bet file is named after the distinct bets the group's media gave.
        for (const QString& n : names) {
            if (!n.endsWith(QStringLiteral(".txt"))) continue;
            const QStringList bets = lines(file(n));
            EXPECT_TRUE(n.endsWith(QStringLiteral("(%1).txt").arg(bets.size()))) << n.toStdString();
            // A media of one bet gives one single bet, so three media give at most three, and
            // fewer when media repeat.
            EXPECT_LE(bets.size(), 3);
        }
    }
}

TEST_F(CorvelIntGenTest, SinglesFileOfOneMediaIsItsSortedBets) {
    const CorvelGenResult r = RunCorvelIntGen(unscreened(input("128", 1, 1)), {});
    ASSERT_EQ(r.files.size(), 2);
    const QStringList media = lines(r.files[0]);
    ASSERT_EQ(media.size(), 1);
    EXPECT_TRUE(media[0].startsWith(QStringLiteral("Y|赔率虚拟[128]|")));
    EXPECT_TRUE(media[0].endsWith(QStringLiteral("|0-14|0-14|保留")));
    const model::cQuarnelby q = formats::ParseMediaTextLine(media[0]);
    ASSERT_EQ(q.Amount(), 128);
    std::vector<int32_t> codes = q.Stakes();
    // The file lists bets in ascending code order, so the codes parsed back are sorted before the
    // bytes are compared.
    std::sort(codes.begin(), codes.end());
    QByteArray expected;
    for (const int32_t c : codes) expected += model::Code2StakeStr(c).toLatin1() + "\r\n";
    // The 128 in brackets counts distinct bets; one media cannot repeat a bet, so it equals the
    // media's size.
    EXPECT_TRUE(r.files[1].endsWith(QStringLiteral("2009069_128_1(128).txt")));
    EXPECT_EQ(text::readBytes(r.files[1]), expected);
}

TEST_F(CorvelIntGenTest, OnlyTheTickedOutputsAreWritten) {
    CorvelGenInput in = input("4", 5, 2);
    in.singles = false;
    RunCorvelIntGen(in, {});
    for (const QString& n : files()) EXPECT_TRUE(n.endsWith(QStringLiteral(".zsm"))) << n.toStdString();
    // One file for each of the two groups.
    EXPECT_EQ(files().size(), 2);
    QDir(out_.path()).removeRecursively();
    QDir().mkpath(out_.path());
    // The input is reused, so both switches have to be set for the opposite case.
    in.singles = true;
    in.media = false;
    RunCorvelIntGen(in, {});
    for (const QString& n : files()) EXPECT_TRUE(n.endsWith(QStringLiteral(".txt"))) << n.toStdString();
    EXPECT_EQ(files().size(), 2);
}

TEST_F(CorvelIntGenTest, ChecksRefuseInOrderAndWriteNothing) {
    struct Case {
        bool media, singles;
        const char* folder;  // "" empty, "out" the output folder, "file" a file in its place
        int row;
        const char* count;
        const char* groups;
        const char* status;
    } cases[] = {
        {false, false, "out", 0, "1", "1", "请勾选“生成媒体集”/“拆分为单注”。"},
        {true, false, "", 0, "1", "1", "尚未指定智能媒体存放目录。"},
        {true, false, "file", 0, "1", "1", "尚未指定智能媒体存放目录。"},
        {true, true, "out", -1, "1", "1", "指定的媒体注数无效。"},
        {true, true, "out", 0, "x", "1", "尚未指定每组媒体的条数。"},
        {true, true, "out", 0, "1", "", "尚未指定媒体组数。"},
        {true, true, "out", 0, "0", "5", "每组条数及生成组数不能设置为零。"},
    };
    // A plain file stands where a folder would have to be, so "blocker/sub" cannot be made. It is
    // written before the cases and is the one file allowed to remain after them.
    const QString blocker = file(QStringLiteral("blocker"));
    ASSERT_TRUE(text::writeTextAtomic(blocker, QStringLiteral("x")));
    for (const Case& c : cases) {
        CorvelGenInput in = input("1", 1, 1);
        in.media = c.media;
        in.singles = c.singles;
        const QString f = QString::fromLatin1(c.folder);
        in.folderText = f == "out" ? out_.path() : f == "file" ? blocker + QStringLiteral("/sub") : QString();
        // Row -1 means that no bet count is chosen.
        in.layoutRow = c.row;
        in.countText = QString::fromLatin1(c.count);
        in.groupText = QString::fromLatin1(c.groups);
        const CorvelGenResult r = RunCorvelIntGen(in, {});
        EXPECT_TRUE(r.refused);
        // A folder that cannot be made is named with the reason.
        const QString because = f == "file" ? QStringLiteral("无法建立文件夹：") + in.folderText +
                                                  QStringLiteral("（路径中有一段不是文件夹）")
                                            : QString();
        EXPECT_EQ(r.status, QString::fromUtf8(c.status) + because);
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("blocker")});
    // The seventh: an issue without odds probabilities.
    model::CurrentRecord()->Probs.clear();
    // The input itself is valid here, so the refusal can come just from the emptied probabilities.
    const CorvelGenResult r = RunCorvelIntGen(input("1", 1, 1), {});
    EXPECT_EQ(r.status, QStringLiteral("没有有效的赔率数据，无法生成媒体。"));
}

// C or G beyond a Long is a count the run cannot take: the run ends with the overflow before
// anything is written, never as a box that names no count.
TEST_F(CorvelIntGenTest, ACountBeyondALongEndsTheRunWithTheOverflow) {
    // The limits of a Long are -2147483648 and 2147483647. The second case is one above the upper
    // limit, the last lies below the lower one, and the twenty-digit number does not fit into 64
    // bits either.
    const char* const cases[][2] = {
        {"99999999999", "1"}, {"1", "2147483648"}, {"99999999999999999999", "1"}, {"1", "-99999999999"}};
    for (const auto& c : cases) {
        CorvelGenInput in = input("1", 1, 1);
        in.countText = QString::fromLatin1(c[0]);
        in.groupText = QString::fromLatin1(c[1]);
        const CorvelGenResult r = RunCorvelIntGen(in, {});
        EXPECT_TRUE(r.failed) << c[0] << "/" << c[1];
        // An overflow is reported as failed, not as refused, which keeps it apart from the checks
        // that ask for a missing entry.
        EXPECT_FALSE(r.refused) << c[0] << "/" << c[1];
        EXPECT_EQ(r.status, QStringLiteral("智能媒体生成失败：溢出")) << c[0] << "/" << c[1];
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(CorvelIntGenTest, AMissingFolderLevelIsCreated) {
    CorvelGenInput in = unscreened(input("1", 2, 1));
    // The blanks around the path are cut off, as the file is then found under "new" without them.
    in.folderText = QStringLiteral("  ") + file(QStringLiteral("new")) + QStringLiteral("  ");
    const CorvelGenResult r = RunCorvelIntGen(in, {});
    ASSERT_FALSE(r.refused) << r.status.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("new/2009069_1_1(2).zsm"))));
    // One level only: a folder two levels below a missing one is not made.
    in.folderText = file(QStringLiteral("gone/deeper"));
    const CorvelGenResult deep = RunCorvelIntGen(in, {});
    EXPECT_TRUE(deep.refused);
    // The text names both the folder asked for and the level above it that is missing.
    EXPECT_EQ(deep.status, QStringLiteral("尚未指定智能媒体存放目录。无法建立文件夹：") + in.folderText +
                               QStringLiteral("（文件夹不存在：") + file(QStringLiteral("gone")) +
                               QStringLiteral("）"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("gone"))));
}

TEST_F(CorvelIntGenTest, ALayoutTheTableCannotCompleteIsRefusedBeforeTheFirstGroup) {
    // Match 1 leaves no entry to "1" and "0": no layout can give it a second result when
    // all 14 matches need one.
    model::SingleTable& p = model::CurrentRecord()->Probs;
    // The first index is the result ("3", "1", "0"), the second the match counted from 0. p refers
    // to the current record itself, so the run below sees these values.
    p(0, 0) = 0.9999f;
    p(1, 0) = 0.00005f;
    p(2, 0) = 0.00005f;
    // 16384 is 2^14, which takes a second result at all 14 matches, match 1 included; 8192 is 2^13
    // and can leave match 1 single.
    const CorvelGenResult r = RunCorvelIntGen(input("16384", 2, 2), {});
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.status, QStringLiteral("当前数据无法生成注数为16384的媒体。"));
    EXPECT_TRUE(files().isEmpty());
    // 13 doubles still fit the other matches.
    EXPECT_FALSE(RunCorvelIntGen(unscreened(input("8192", 2, 1)), {}).refused);
}

TEST_F(CorvelIntGenTest, EscAtOnceLeavesTheMediaFileAndNoSingles) {
    // A screen nothing meets (15 agreeing matches): the run draws until Esc.
    CorvelGenInput in = input("128", 50, 3);
    // A pattern has 14 places, so a count of 15 cannot be reached and no drawn media is accepted.
    in.screen[0].range = QStringLiteral("15");
    bool stop = false;
    int yields = 0;
    CorvelGenHooks h;
    h.stop = &stop;
    // The run calls yield even while it finds nothing; without that the flag could not change and
    // the drawing would not end.
    h.yield = [&] {
        if (++yields == 2) stop = true;
    };
    const CorvelGenResult r = RunCorvelIntGen(in, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, QStringLiteral("智能媒体生成被终止。"));
    // The name carries the 50 media asked for, although the file is empty.
    EXPECT_EQ(files(), QStringList{QStringLiteral("2009069_128_1(50).zsm")});
    EXPECT_TRUE(lines(file(files().front())).isEmpty());
}

TEST_F(CorvelIntGenTest, EscWithinAGroupWritesWhatWasMade) {
    CorvelGenInput in = unscreened(input("2", 10, 3));
    bool stop = false;
    CorvelGenHooks h;
    h.stop = &stop;
    // Progress reports the media made so far, so the flag goes up after the fourth of ten, and the
    // media file below holds four lines.
    h.setProgress = [&](int32_t n) {
        if (n == 4) stop = true;
    };
    const CorvelGenResult r = RunCorvelIntGen(in, h);
    EXPECT_TRUE(r.stopped);
    // The broken-off group counts as one, and the two groups after it are not begun.
    EXPECT_EQ(r.groups, 1);
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_EQ(lines(r.files[0]).size(), 4);  // the .zsm keeps the name of the full group
    EXPECT_TRUE(r.files[0].endsWith(QStringLiteral("_1(10).zsm")));
    EXPECT_FALSE(lines(r.files[1]).isEmpty());
}

TEST_F(CorvelIntGenTest, AFailedWriteEndsTheRunWithAFailureText) {
    // The fault is limited to names ending in ".txt", so the media file of a group is written
    // normally and its single-bet file breaks off halfway.
    testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral(".txt"));
    const CorvelGenResult r = RunCorvelIntGen(unscreened(input("128", 5, 3)), {});
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("智能媒体生成失败：")));
    // Shows that the planted fault was reached and that the failure did not come from elsewhere.
    EXPECT_GT(fault.hits(), 0);
    // The first group's media file was written before its single bets failed; no half file.
    EXPECT_EQ(files(), QStringList{QStringLiteral("2009069_128_1(5).zsm")});
}

TEST_F(CorvelIntGenTest, FewDistinctMediaRepeatOnceTheTriesAreUsedUp) {
    // Thirteen matches all but certain, one even: a media of one bet comes in about three
    // forms. The first three of a group are new (ten tries each), the later ones repeat.
    model::SingleTable& p = model::CurrentRecord()->Probs;
    // Matches 1 to 13 get "3" almost surely, which leaves match 14, set to equal thirds below, to
    // tell the media apart.
    for (int k = 0; k < 13; ++k) {
        p(0, k) = 0.998f;
        p(1, k) = 0.001f;
        p(2, k) = 0.001f;
    }
    p(0, 13) = p(1, 13) = p(2, 13) = 1.0f / 3.0f;
    CorvelGenInput in = unscreened(input("1", 8, 1));
    in.enhanced = false;
    vb::RndGenerator a;
    // A fixed seed makes the outcome repeatable; with free draws the two counts at the end could
    // vary from run to run.
    a.setSeed(99);
    CorvelGenHooks h;
    h.rnd = &a;
    const CorvelGenResult r = RunCorvelIntGen(in, h);
    const QStringList media = lines(r.files[0]);
    ASSERT_EQ(media.size(), 8);
    // The set drops repeats, so a size of 3 means that the first three lines all differ. The whole
    // file must then give fewer than 8, as about three forms cannot fill eight lines without
    // repeating.
    EXPECT_EQ(QSet<QString>(media.begin(), media.begin() + 3).size(), 3);
    EXPECT_LT(QSet<QString>(media.begin(), media.end()).size(), 8);
}

}  // namespace test_corvel_int_gen
