#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DiffSameFixture.h"
#include "model/IssueTable.h"
#include "tools/genvariants/DiffSameEval.h"

namespace test_diff_same_eval {

using diff_same_fixture::DiffSameIssuesTest;
using diff_same_fixture::kResultA;
using genvariants::BuildDiffSameMedia;
using genvariants::BuildDiffSameTable;
using genvariants::CountPatternHits;
using genvariants::DiffSameInputs;
using genvariants::DiffSameTable;
using genvariants::ShowDiffSameEval;
using V = std::vector<int32_t>;

const V kSame0 = {3, 3, 2, 3, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
const V kDiff0 = {2, 3, 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
const V kMixed0 = {2, 3, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
const QString kResultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");

V reversedOf(V v) {
    std::reverse(v.begin(), v.end());
    return v;
}
// Ranks carried onto the target, whose first choice is "0", then "1", then "3".
V ranksOnTarget(const V& ranks) {
    V out;
    for (int32_t r : ranks) out.push_back(r <= 2 ? 2 - r : 3);
    return out;
}
bool allUnset(const V& v) {
    return v.size() == 14 && std::all_of(v.begin(), v.end(), [](int32_t x) { return x == 3; });
}

class DiffSameEvalTest : public DiffSameIssuesTest {};

TEST_F(DiffSameEvalTest, SameIssueGivesItsFormUnsetDivergenceAndEqualComposite) {
    const DiffSameTable t = BuildDiffSameTable(2026104, 2026104, 2026106);
    ASSERT_TRUE(t.complete());
    EXPECT_EQ(t.entries[1], kResultA);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(allUnset(t.entries[size_t(3 * k)])) << k;
        EXPECT_EQ(t.entries[size_t(3 * k + 2)], t.entries[size_t(3 * k + 1)]) << k;
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 5);
}

TEST_F(DiffSameEvalTest, KindsCarryOntoTheTargetsMatchesAndFavouriteOrder) {
    const DiffSameTable t = BuildDiffSameTable(2026104, 2026105, 2026106);
    ASSERT_TRUE(t.complete());
    // Kind 0: "3" against "1" gives "0"; "*" against "3" gives "3"; "*" against "1" none.
    EXPECT_EQ(t.entries[0], kDiff0);
    EXPECT_EQ(t.entries[1], kSame0);
    EXPECT_EQ(t.entries[2], kMixed0);
    // Kind 1: the bases' ranks equal their outcomes; the target takes its own outcome of
    // each rank.
    EXPECT_EQ(t.entries[3], ranksOnTarget(kDiff0));
    EXPECT_EQ(t.entries[4], ranksOnTarget(kSame0));
    // Kinds 2 and 3: the bases' favourite order runs backwards, the target's forwards.
    EXPECT_EQ(t.entries[6], reversedOf(kDiff0));
    EXPECT_EQ(t.entries[7], reversedOf(kSame0));
    EXPECT_EQ(t.entries[8], reversedOf(kMixed0));
    EXPECT_EQ(t.entries[10], ranksOnTarget(reversedOf(kSame0)));
    EXPECT_EQ(t.entries[11], ranksOnTarget(reversedOf(kMixed0)));
    EXPECT_EQ(model::CurrentIssueIndex(), 5);
}

TEST_F(DiffSameEvalTest, UnreachableIssuesGiveEmptyTablesOrEntries) {
    // A base without result or not listed: no table, and the current issue stays.
    EXPECT_TRUE(BuildDiffSameTable(2026102, 2026104, 2026106).entries.empty());
    EXPECT_TRUE(BuildDiffSameTable(2026104, 2025999, 2026106).entries.empty());
    EXPECT_EQ(model::CurrentIssueIndex(), 5);
    // A target not listed: twelve empty entries.
    const DiffSameTable none = BuildDiffSameTable(2026104, 2026105, 2025999);
    ASSERT_TRUE(none.complete());
    for (const V& e : none.entries) EXPECT_TRUE(e.empty());
    // Bases without odds: kind 0 only.
    const DiffSameTable plain = BuildDiffSameTable(2026101, 2026103, 2026106);
    ASSERT_TRUE(plain.complete());
    EXPECT_EQ(plain.entries[1], kResultA);
    for (int c = 3; c < 12; ++c) EXPECT_TRUE(plain.entries[size_t(c)].empty()) << c;
    // A target without odds takes kind 0 only.
    const DiffSameTable flat = BuildDiffSameTable(2026104, 2026105, 2026101);
    EXPECT_EQ(flat.entries[1], kSame0);
    EXPECT_TRUE(flat.entries[4].empty());
    EXPECT_EQ(model::CurrentIssueIndex(), 5);
}

TEST(DiffSameHits, CountsOnlyAgreeingResults) {
    EXPECT_EQ(CountPatternHits(kMixed0, kResultA), 12);
    EXPECT_EQ(CountPatternHits(kDiff0, kResultA), 1);
    // Unset and unknown values never hit, also when both sides hold them.
    EXPECT_EQ(CountPatternHits(V(14, 3), V(14, 3)), 0);
    EXPECT_EQ(CountPatternHits(V(14, 4), V(14, 4)), 0);
}

// A grey box (value 2) is not a chosen criterion: its row is neither evaluated nor written, and
// grey boxes alone give no output.
TEST_F(DiffSameEvalTest, GreyBoxIsNotChosen) {
    const DiffSameTable t = BuildDiffSameTable(2026104, 2026105, 2026106);
    DiffSameInputs in;
    in.checks[0] = 2;
    in.checks[1] = 1;
    const auto v = ShowDiffSameEval(t, in, kResultText);
    EXPECT_TRUE(v.hits[0].isEmpty());
    EXPECT_FALSE(v.hits[1].isEmpty());
    const auto out = BuildDiffSameMedia(t, in, true);
    EXPECT_EQ(out.count, 1);
    EXPECT_FALSE(out.text.contains(genvariants::DiffSameName(0)));
    in.checks[1] = 0;
    EXPECT_TRUE(BuildDiffSameMedia(t, in, true).text.isEmpty());
}

TEST_F(DiffSameEvalTest, EvaluationRowsAndFaultRow) {
    const DiffSameTable t = BuildDiffSameTable(2026104, 2026105, 2026106);
    DiffSameInputs in;
    in.checks[0] = in.checks[1] = in.checks[2] = true;
    in.rangeA[0] = QStringLiteral("1");
    in.rangeB[0] = QStringLiteral("0-1");
    in.rangeA[1] = QStringLiteral("11-14");
    in.rangeB[1] = QStringLiteral("5-3");  // read as 3..5
    in.rangeA[3] = QStringLiteral("x");    // not chosen anyway
    auto v = ShowDiffSameEval(t, in, kResultText);
    EXPECT_EQ(v.patterns[0], QStringLiteral("0-*-*-3-*-*-*-*-*-*-*-*-*-*"));
    EXPECT_EQ(v.patterns[5], QStringLiteral("3-*-3-0-1-3-0-1-3-0-1-3-0-1"));  // shown though not chosen
    EXPECT_EQ(v.hits[0], QStringLiteral("1"));
    EXPECT_EQ(v.evalA[0], QStringLiteral("√"));
    EXPECT_EQ(v.evalB[0], QStringLiteral("√"));
    EXPECT_EQ(v.hits[1], QStringLiteral("11"));
    EXPECT_EQ(v.evalA[1], QStringLiteral("√"));
    EXPECT_EQ(v.evalB[1], QStringLiteral("×"));
    EXPECT_EQ(v.hits[2], QStringLiteral("12"));
    EXPECT_EQ(v.evalA[2], QStringLiteral("×"));
    EXPECT_EQ(v.evalB[2], QStringLiteral("×"));
    EXPECT_TRUE(v.hits[5].isEmpty());
    EXPECT_TRUE(v.evalA[5].isEmpty());
    // Faults: A 1 (row 2), B 2 (rows 1 and 2); S|0-0 fails.
    EXPECT_EQ(v.evalA[12], QStringLiteral("1"));
    EXPECT_EQ(v.evalB[12], QStringLiteral("2"));
    EXPECT_EQ(v.hits[12], QStringLiteral("×"));
    in.faultB = QStringLiteral("s|0-2");
    EXPECT_EQ(ShowDiffSameEval(t, in, kResultText).hits[12], QStringLiteral("√"));
    in.faultB = QStringLiteral("S|");  // no range: anything goes
    EXPECT_EQ(ShowDiffSameEval(t, in, kResultText).hits[12], QStringLiteral("√"));

    // A range beyond a Long does not read: the row is not evaluated.
    in.rangeA[0] = QStringLiteral("99999999999");
    v = ShowDiffSameEval(t, in, kResultText);
    EXPECT_TRUE(v.hits[0].isEmpty());
    EXPECT_EQ(v.evalA[12], QStringLiteral("1"));

    // An incomplete result: patterns only.
    v = ShowDiffSameEval(t, in, QStringLiteral("3-1-0"));
    EXPECT_FALSE(v.patterns[1].isEmpty());
    for (int c = 0; c <= 12; ++c)
        EXPECT_TRUE(v.hits[size_t(c)].isEmpty() && v.evalB[size_t(c)].isEmpty()) << c;

    // No table: everything empty.
    v = ShowDiffSameEval(DiffSameTable{}, in, kResultText);
    EXPECT_TRUE(v.patterns[1].isEmpty());
    EXPECT_TRUE(v.hits[12].isEmpty());
}

TEST_F(DiffSameEvalTest, SuperMediaTextAndMedia) {
    const DiffSameTable t = BuildDiffSameTable(2026104, 2026105, 2026106);
    DiffSameInputs in;
    EXPECT_TRUE(BuildDiffSameMedia(t, in, true).text.isEmpty());  // nothing chosen
    in.checks[0] = in.checks[1] = true;
    in.rangeA[0] = QStringLiteral("1");
    in.rangeB[0] = QStringLiteral("0-1");
    in.rangeB[1] = QStringLiteral("10%-14%");
    auto out = BuildDiffSameMedia(t, in, true);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(out.text, QStringLiteral("E|0-1\r\nS|0-0\r\n"
                                       "Y|票面胜平负-分歧|0##3##########|1|0-1|保留\r\n"
                                       "Y|票面胜平负-相同|##0#1031031031|3-4|10%-14%|保留\r\n"));
    ASSERT_EQ(out.media.size(), 2u);
    EXPECT_EQ(out.media[0].Name(), QStringLiteral("大赢家超级媒体"));
    EXPECT_EQ(out.media[1].Author(), QStringLiteral("票面胜平负-相同"));
    EXPECT_EQ(out.media[0].Items(), (std::vector<uint8_t>{4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(BuildDiffSameMedia(t, in, false).media.empty());

    // Fault texts: without prefix written as typed; "E|" alone gives no line.
    in.faultA = QStringLiteral("0-1");
    in.faultB = QStringLiteral("S|");
    out = BuildDiffSameMedia(t, in, false);
    EXPECT_TRUE(out.text.startsWith(QStringLiteral("0-1\r\nY|票面胜平负-分歧|")));
    in.faultA = QStringLiteral("E|");
    EXPECT_TRUE(BuildDiffSameMedia(t, in, false).text.startsWith(QStringLiteral("Y|")));

    // Chosen rows whose ranges do not read: nothing, fault lines included.
    in.faultA = QStringLiteral("E|0-1");
    in.rangeA[0] = in.rangeA[1] = QStringLiteral("1-2-3");
    out = BuildDiffSameMedia(t, in, true);
    EXPECT_TRUE(out.text.isEmpty());
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(out.media.empty());

    // A fully unset criterion still gives its line and a media of 14 empty items.
    const DiffSameTable same = BuildDiffSameTable(2026104, 2026104, 2026106);
    DiffSameInputs one;
    one.checks[0] = true;
    out = BuildDiffSameMedia(same, one, true);
    EXPECT_EQ(out.text,
              QStringLiteral("E|0-1\r\nS|0-0\r\nY|票面胜平负-分歧|##############|3-4|2-5|保留\r\n"));
    ASSERT_EQ(out.media.size(), 1u);
    EXPECT_EQ(out.media[0].Items(), std::vector<uint8_t>(14, 0));
    // An empty entry (target not reached) gives no line.
    EXPECT_TRUE(BuildDiffSameMedia(BuildDiffSameTable(2026104, 2026105, 2025999), one, false).text.isEmpty());
}

TEST(DiffSameSettings, FiveLinesRoundTripAndTheirRules) {
    DiffSameInputs in;
    in.checks[2] = in.checks[11] = true;
    in.rangeA[0] = QStringLiteral("5");
    in.rangeB[4] = QStringLiteral("10%-12%");
    in.faultA = QStringLiteral("E|0-2");
    const QString text = genvariants::DiffSameSettingsText(in);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(text.startsWith(QStringLiteral("0~0~1~0~0~0~0~0~0~0~0~1\r\n5~3-4~")));
    DiffSameInputs back;
    ASSERT_TRUE(genvariants::ApplyDiffSameSettings(text, back));
    EXPECT_EQ(back.checks, in.checks);
    EXPECT_EQ(back.rangeA, in.rangeA);
    EXPECT_EQ(back.rangeB, in.rangeB);
    EXPECT_EQ(back.faultA, in.faultA);
    EXPECT_EQ(back.faultB, in.faultB);

    // A last line without CR LF: five pieces, rejected; a sixth line without CR LF: ignored.
    DiffSameInputs untouched;
    EXPECT_FALSE(genvariants::ApplyDiffSameSettings(text.chopped(2), untouched));
    EXPECT_FALSE(genvariants::ApplyDiffSameSettings(QString(), untouched));
    EXPECT_FALSE(genvariants::ApplyDiffSameSettings(text + QStringLiteral("x\r\n"), untouched));
    EXPECT_EQ(untouched.faultA, QStringLiteral("E|0-1"));
    EXPECT_TRUE(genvariants::ApplyDiffSameSettings(text + QStringLiteral("extra"), untouched));
    EXPECT_EQ(untouched.checks, in.checks);

    // Eleven check values keep the boxes; lines 2 to 5 still apply; an empty line 4 empties
    // the fault box.
    DiffSameInputs part;
    part.checks.fill(true);
    const QString eleven = QStringLiteral("1~1~1~1~1~1~1~1~1~1~0\r\n") +
                           QStringLiteral("7~7~7~7~7~7~7~7~7~7~7~7\r\n") +
                           QStringLiteral("1~2\r\n\r\nS|1-1\r\n");
    ASSERT_TRUE(genvariants::ApplyDiffSameSettings(eleven, part));
    for (bool c : part.checks) EXPECT_TRUE(c);
    EXPECT_EQ(part.rangeA[11], QStringLiteral("7"));
    EXPECT_EQ(part.rangeB[0], QStringLiteral("2-5"));
    EXPECT_TRUE(part.faultA.isEmpty());
    EXPECT_EQ(part.faultB, QStringLiteral("S|1-1"));
}

// A check piece is the box's value: 0, 1 or 2 (a grey box, kept and written back, but not a
// chosen criterion), read as an integer. Any other piece ends the import there: the boxes
// before it are set, nothing after it is applied.
TEST(DiffSameSettings, CheckPiecesAreBoxValuesAndABadOneEndsTheImport) {
    struct Case {
        const char16_t* piece;
        int32_t value;  // -1: the import ends at this piece
    };
    const Case cases[] = {{u"0", 0},  {u"1", 1},   {u"2", 2},  {u" 1 ", 1}, {u"1.5", 2},         {u"0.5", 0},
                          {u"3", -1}, {u"-1", -1}, {u"x", -1}, {u"", -1},   {u"99999999999", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.piece).toStdString());
        const QString text = QStringLiteral("1~1~1~") + QString::fromUtf16(c.piece) +
                             QStringLiteral("~1~1~1~1~1~1~1~1\r\n7~7~7~7~7~7~7~7~7~7~7~7\r\n") +
                             QStringLiteral("8~8~8~8~8~8~8~8~8~8~8~8\r\nE|0-9\r\nS|0-9\r\n");
        DiffSameInputs in;
        int32_t stoppedAt = -2;
        ASSERT_TRUE(genvariants::ApplyDiffSameSettings(text, in, &stoppedAt));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(in.checks[size_t(i)], 1);
        if (c.value >= 0) {
            EXPECT_EQ(stoppedAt, -1);
            EXPECT_EQ(in.checks[3], c.value);
            EXPECT_EQ(in.checks[11], 1);
            EXPECT_EQ(in.rangeA[0], QStringLiteral("7"));
            EXPECT_EQ(in.faultB, QStringLiteral("S|0-9"));
        } else {
            EXPECT_EQ(stoppedAt, 3);
            for (int i = 3; i < 12; ++i) EXPECT_EQ(in.checks[size_t(i)], 0);
            EXPECT_EQ(in.rangeA[0], QStringLiteral("3-4"));
            EXPECT_EQ(in.rangeB[11], QStringLiteral("2-5"));
            EXPECT_EQ(in.faultA, QStringLiteral("E|0-1"));
        }
    }

    // A grey box is written back as 2.
    DiffSameInputs grey;
    grey.checks[5] = 2;
    grey.checks[6] = 1;
    EXPECT_TRUE(
        genvariants::DiffSameSettingsText(grey).startsWith(QStringLiteral("0~0~0~0~0~2~1~0~0~0~0~0\r\n")));
}

}  // namespace test_diff_same_eval
