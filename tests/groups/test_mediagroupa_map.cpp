// Compact media group: odds-choice form of the current issue (Map2X, Map2G, MediaTextX,
// MediaTextG) and the bet-count classes.
#include <gtest/gtest.h>

#include "groups/GroupMap.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "test_mediagroupa_data.h"

namespace test_mediagroupa_map {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

// Outcome indexes of the first, second and third choice, by match number modulo 6.
constexpr int kPerm[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};

// Odds that give match m the choices kPerm[(m + shift) % 6]; the first choice's odds fall with
// the match number when `reversed`, else they rise.
void setOdds(model::IssueRecord& r, int shift, bool reversed, int matches = 14) {
    r.Odds.dim(matches);
    for (int m = 0; m < matches; ++m) {
        const int* p = kPerm[(m + shift) % 6];
        // These odds run from 1.2 to 2.5 and stay below the 3.4 and 5.0 of the other two, so the
        // lowest odds mark the first choice. No two matches share a value, which leaves the match
        // order without ties.
        r.Odds(p[0], m) = 1.2f + 0.1f * static_cast<float>(reversed ? 13 - m : m);
        r.Odds(p[1], m) = 3.4f;
        r.Odds(p[2], m) = 5.0f;
    }
}

// Prepares four issues in the shared issue table, each a different state of the odds, and makes
// the first one current. The order counts: the list creates the entries, setOdds fills them, and
// CalcIssueArrays derives the choice order that the mapping needs.
class MediaGroupAMap : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001, 2026002, 2026003, 2026004});
        setOdds(model::IssueTable()[0], 0, true);
        model::CalcIssueArrays(0);
        // Shift 3 keeps the first choice of each match and swaps the second and third, as in
        // kPerm[0] = {0, 1, 2} against kPerm[3] = {0, 2, 1}. Rising odds also turn the match order
        // round.
        setOdds(model::IssueTable()[1], 3, false);
        model::CalcIssueArrays(1);
        // 2026003 is never derived; 2026004 has odds for 13 matches only.
        setOdds(model::IssueTable()[3], 0, true, 13);
        // Deriving from 13 matches raises nothing here; the error comes when a group asks for the
        // mapping.
        model::CalcIssueArrays(3);
        model::setCurrentIssueIndex(0);
    }
    // The issue table outlives a single test, so it is reset to keep these odds out of later ones.
    void TearDown() override { model::ResetIssueTable(); }

    // The result mask of the rank-th choice of match m under the odds of shift.
    static uint8_t choiceMask(int m, int rank, int shift) {
        // Outcome index 0, 1 or 2 becomes bit 1, 2 or 4. Match index 1 at rank 0 and shift 0 gives
        // kPerm[1][0] = 1, hence mask 2, the result "1".
        return uint8_t(1 << kPerm[(m + shift) % 6][rank]);
    }

    static cMediaGroupA mixedGroup() {
        cMediaGroupA g;
        g.AddItems(kExample, 1536, QStringLiteral("Weekly"), QStringLiteral("Desk"));
        for (int k = 0; k < 8; ++k) {
            MaskItems m;
            // Steps of 3 modulo 8 visit all eight masks within eight matches, so each of these
            // records mixes empty, partial and full masks.
            for (int j = 0; j < 14; ++j) m[j] = static_cast<uint8_t>((k + 3 * j) % 8);
            g.AddItems(m, 100 + k, QStringLiteral("n%1").arg(k), QStringLiteral("a%1").arg(k));
        }
        return g;
    }
};

}  // namespace

TEST_F(MediaGroupAMap, ChoiceFormOfSingleMatches) {
    // Issue 2026001: match m stands at position 13 - m; match 1 (index 1) has the choices
    // "1", "3", "0".
    cMediaGroupA g;
    MaskItems m = fill(7);
    m[1] = 5;  // "3" and "0": second and third choice
    g.AddItems(m, 1, {}, {});
    MaskItems n = fill(7);
    n[1] = 3;  // "3" and "1": first and second choice
    g.AddItems(n, 1, {}, {});
    // MediaTextX writes the choice form without changing the stored masks, so Map2X below still
    // starts from the originals.
    const QStringList x = g.MediaTextX(4).split(QStringLiteral("\r\n"));
    EXPECT_EQ(x[0], QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-10-310"));
    EXPECT_EQ(x[1], QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-31-310"));

    g.Map2X();
    // Match index 1 lands at position 13 - 1 = 12. Mask 5 ("3" and "0") is its second and third
    // choice, 2 + 4 = 6; mask 3 ("3" and "1") is its second and first, 2 + 1 = 3.
    EXPECT_EQ(g.Items(1)[12], 6);
    EXPECT_EQ(g.Author(1), QStringLiteral("abc-abc-abc-abc-abc-abc-abc-abc-abc-abc-abc-abc-bc-abc"));
    EXPECT_EQ(g.Items(2)[12], 3);
}

TEST_F(MediaGroupAMap, FullEmptyFirstAndThirdChoices) {
    cMediaGroupA g;
    MaskItems first, third;
    for (int j = 0; j < 14; ++j) {
        first[j] = choiceMask(j, 0, 0);
        third[j] = choiceMask(j, 2, 0);
    }
    g.AddItems(fill(7), 4782969, QStringLiteral("full"), {});
    g.AddItems(fill(0), 0, QStringLiteral("none"), {});
    g.AddItems(first, 1, QStringLiteral("first"), {});
    g.AddItems(third, 1, QStringLiteral("third"), {});
    g.Map2X();
    EXPECT_EQ(g.Items(1), std::vector<uint8_t>(14, 7));
    EXPECT_EQ(g.Items(2), std::vector<uint8_t>(14, 0));
    // In choice form bit 1 is the first choice and bit 4 the third, so these records become
    // uniform although their result masks vary by match.
    EXPECT_EQ(g.Items(3), std::vector<uint8_t>(14, 1));
    EXPECT_EQ(g.Items(4), std::vector<uint8_t>(14, 4));
    EXPECT_EQ(g.Author(1), QStringList(14, QStringLiteral("abc")).join(u'-'));
    // An empty mask has no choice letter and appears as a question mark.
    EXPECT_EQ(g.Author(2), QStringList(14, QStringLiteral("?")).join(u'-'));
    EXPECT_EQ(g.Author(3), QStringList(14, QStringLiteral("a")).join(u'-'));
    EXPECT_EQ(g.Author(4), QStringList(14, QStringLiteral("c")).join(u'-'));
    EXPECT_EQ(g.Name(3), QStringLiteral("first"));
    EXPECT_EQ(g.Amount(1), 4782969);
}

TEST_F(MediaGroupAMap, Map2XThenMap2GRestoresTheMasks) {
    cMediaGroupA g = mixedGroup();
    g.setSkipped(2, true);
    const cMediaGroupA before = mixedGroup();
    // The texts are taken while the group still holds result masks, because Map2X replaces them in
    // place.
    const QString text3 = g.MediaText(3);
    const QString x3 = g.MediaTextX(3);
    const QString x4 = g.MediaTextX(4);
    const QString x0 = g.MediaTextX(0);

    g.Map2X();
    EXPECT_EQ(g.MediaText(3), x3);  // the stored form is the written one
    EXPECT_EQ(g.MediaText(4), x4);
    EXPECT_TRUE(x0.startsWith(QStringLiteral("Weekly\tDesk\t")));  // the written form keeps the author
    EXPECT_EQ(g.MediaTextG(3), text3);
    for (int i = 1; i <= g.Count(); ++i) {
        EXPECT_EQ(g.Amount(i), before.Amount(i));  // bet counts unchanged
        EXPECT_EQ(g.Name(i), before.Name(i));
        // Map2X overwrites the author with the letters of the new masks, so it is checked against
        // those and not against the original. masks() counts records from 0, Items() from 1.
        EXPECT_EQ(g.Author(i), groups::ChoiceLetters(g.masks(i - 1)));
    }
    EXPECT_TRUE(g.Skipped(2));

    g.Map2G();
    for (int i = 1; i <= g.Count(); ++i) {
        EXPECT_EQ(g.Items(i), before.Items(i)) << i;
        // Map2G brings back the masks alone. The original author is lost with Map2X, so a caller
        // who needs it must save it first.
        EXPECT_NE(g.Author(i), before.Author(i));  // the choice letters stay
    }
}

TEST_F(MediaGroupAMap, ChoiceFormKeepsEveryBetCount) {
    cMediaGroupA g;
    for (uint8_t v = 0; v < 8; ++v) {
        MaskItems m;
        for (int j = 0; j < 14; ++j) m[j] = static_cast<uint8_t>((v + j) % 8);
        g.AddItems(m, 1, {}, {});
    }
    const cMediaGroupA before = g;
    g.Map2X();
    for (int i = 1; i <= g.Count(); ++i) {
        const MaskItems& a = before.masks(i - 1);
        const MaskItems& b = g.masks(i - 1);
        const groups::OddsChoiceMap map = groups::OddsChoiceMap::Current();
        // Position p holds match matchAt(p), so the counts are compared through the map.
        // Reordering the choices moves the bits of a mask but keeps how many are set.
        for (int p = 0; p < 14; ++p)
            EXPECT_EQ(model::MaskCount[b[p]], model::MaskCount[a[map.matchAt(p)]]) << i << " " << p;
    }
}

TEST_F(MediaGroupAMap, MovesAMediaToAnotherIssueByChoices) {
    cMediaGroupA g;
    MaskItems first;
    for (int j = 0; j < 14; ++j) first[j] = choiceMask(j, 0, 0);
    g.AddItems(first, 1, QStringLiteral("fav"), {});
    // Every position now holds mask 1, the first choice. Switching the current issue before Map2G
    // makes these masks read against the odds of 2026002.
    g.Map2X();
    model::setCurrentIssueIndex(1);
    MaskItems want;
    for (int j = 0; j < 14; ++j) want[j] = choiceMask(j, 0, 3);
    cMediaGroupA expect;
    expect.AddItems(want, 1, {}, {});
    EXPECT_EQ(g.MediaTextG(4), expect.MediaText(4));
    g.Map2G();
    EXPECT_EQ(g.masks(0), want);
}

TEST_F(MediaGroupAMap, WithoutAnOddsOrderNothingChanges) {
    const cMediaGroupA before = mixedGroup();
    // In turn: no current issue, an issue never derived, one with odds for 13 matches, and an
    // index past the table.
    for (int32_t current : {-1, 2, 3, 99}) {
        model::setCurrentIssueIndex(current);
        cMediaGroupA g = mixedGroup();
        EXPECT_EQ(errorOf([&] { g.Map2X(); }), 9) << current;
        EXPECT_EQ(errorOf([&] { g.Map2G(); }), 9) << current;
        EXPECT_EQ(errorOf([&] { g.MediaTextX(0); }), 9) << current;
        EXPECT_EQ(errorOf([&] { g.MediaTextG(0); }), 9) << current;
        // The odds order must be obtained before the first record is written; otherwise a failure
        // could leave the group partly mapped.
        for (int i = 1; i <= g.Count(); ++i) {
            EXPECT_EQ(g.Items(i), before.Items(i));
            EXPECT_EQ(g.Author(i), before.Author(i));
        }
        cMediaGroupA empty;  // no records: nothing to map, no error
        EXPECT_EQ(errorOf([&] { empty.Map2X(); }), 0);
        EXPECT_EQ(errorOf([&] { empty.Map2G(); }), 0);
    }
}

TEST_F(MediaGroupAMap, BetCountClasses) {
    cMediaGroupA g;
    // The classes go by the stored amount, not by the masks: kExample alone would make 576 bets
    // but counts as 128 here.
    g.AddItems(kExample, 128, QStringLiteral("r1"), QStringLiteral("a1"));
    g.AddItems(fill(1), 64, QStringLiteral("r2"), QStringLiteral("a2"));
    g.AddItems(fill(2), 128, QStringLiteral("r3"), QStringLiteral("a3"));
    g.setSkipped(3, true);  // the mark plays no part

    const auto classes = g.Media2Classify({128, 256}, 2);
    // Each distinct key gets a class, even 256, which no record has; its text stays empty.
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].Amount, 128);
    // MediaTextRange takes the text code and then the first and last record, counted from 1 and
    // both included. Class 128 joins records 1 and 3 in record order.
    EXPECT_EQ(classes[0].Text, g.MediaTextRange(2, 1, 1) + g.MediaTextRange(2, 3, 3));
    EXPECT_EQ(classes[1].Amount, 256);
    EXPECT_TRUE(classes[1].Text.isEmpty());
    EXPECT_EQ(g.Media2Select({128, 256}, 2), classes[0].Text);

    // Keys keep their order; a repeated key is one class.
    const auto ordered = g.Media2Classify({64, 128, 64}, 4);
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].Amount, 64);
    EXPECT_EQ(ordered[0].Text, g.MediaTextRange(4, 2, 2));
    // Media2Select follows record order, not key order: the keys 64 and 128 still give records 1,
    // 2, 3, which is the whole text.
    EXPECT_EQ(g.Media2Select({64, 128}, 4), g.MediaText(4));

    // An unknown code: a bare line end per chosen record.
    EXPECT_EQ(g.Media2Classify({128}, 7)[0].Text, QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(g.Media2Select({128}, 7), QStringLiteral("\r\n\r\n"));

    EXPECT_TRUE(g.Media2Classify({}, 0).empty());
    EXPECT_TRUE(g.Media2Select({}, 0).isEmpty());
    // A group without records yields no classes at all, not one empty class per key as a filled
    // group does.
    EXPECT_TRUE(cMediaGroupA().Media2Classify({128, 256}, 0).empty());
    EXPECT_TRUE(cMediaGroupA().Media2Select({128}, 0).isEmpty());
}

}  // namespace test_mediagroupa_map
