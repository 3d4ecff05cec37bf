// Compact media group: discretization (Disperse, DisperseCorvel, DisperseRefer, DisperseCompare,
// DisperseComp), checked on small cases and against a plain position-by-position reference.
#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <vector>

#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "test_mediagroupa_data.h"

namespace test_groupdisperse {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

// Near as the discretization defines it: positions compared from 0 upwards, stopping when the
// count of differing bytes reaches lDisp; near when all 14 were compared below lDisp.
bool nearRef(const MaskItems& a, const MaskItems& b, int32_t lDisp) {
    // Counts differing bytes. The limit is tested before each comparison, so a limit of 0 or below
    // gives false at once, even for two equal records. With 15 the result is true for any pair, as
    // at most 14 bytes can differ.
    int32_t c = 0;
    for (int j = 0; j < 14; ++j) {
        if (c >= lDisp) return false;
        if (a[j] != b[j]) ++c;
    }
    // Repeats the test for position 13: with a limit of 2, a second difference found there makes c
    // 2, and the pair is far.
    return c < lDisp;
}

// The records of a group as (masks, name).
struct Rec {
    MaskItems m;
    QString name;
    bool skipped;
};
std::vector<Rec> records(const cMediaGroupA& g) {
    std::vector<Rec> out;
    // masks counts records from 0, while Name and Skipped count from 1, hence the i - 1.
    for (int32_t i = 1; i <= g.Count(); ++i) out.push_back({g.masks(i - 1), g.Name(i), g.Skipped(i)});
    return out;
}
QStringList namesOf(const cMediaGroupA& g) {
    QStringList out;
    for (int32_t i = 1; i <= g.Count(); ++i) out << g.Name(i);
    return out;
}

// The greedy pass of Disperse, written out record by record.
void greedyRef(std::vector<Rec>& r, int32_t lDisp, bool reverse) {
    // Written as i + 1 < size because size() - 1 would wrap around for an empty vector.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        // This also passes over records marked earlier in this same pass, so a record near nothing
        // but a dropped one stays.
        if (r[i].skipped) continue;
        // Without reverse the later near records are marked, with reverse the later far ones.
        // Records before i were settled in earlier rounds.
        for (size_t k = i + 1; k < r.size(); ++k)
            if (!r[k].skipped && (nearRef(r[i].m, r[k].m, lDisp) != reverse)) r[k].skipped = true;
    }
}
QStringList keptNames(const std::vector<Rec>& r) {
    QStringList out;
    for (const Rec& x : r)
        if (!x.skipped) out << x.name;
    return out;
}

// Random records near each other: copies of a few seeds with some positions changed. Some
// bytes are no masks in odd modes: mode 1 bytes 8..15, mode 2 bytes up to 218.
cMediaGroupA randomGroup(std::mt19937& gen, int n, int mode) {
    std::uniform_int_distribution<int> mask(0, 7), pos(0, 13), changes(0, 6), seed(0, 4);
    MaskItems seeds[5];
    for (auto& s : seeds)
        for (auto& b : s) b = static_cast<uint8_t>(mask(gen));
    cMediaGroupA g;
    for (int i = 0; i < n; ++i) {
        MaskItems m = seeds[seed(gen)];
        // A position can be drawn twice or get its old value again, so a copy differs from its
        // seed in at most 6 positions, often fewer.
        for (int c = changes(gen); c > 0; --c) m[pos(gen)] = static_cast<uint8_t>(mask(gen));
        if (mode == 1 && i % 7 == 3) m[pos(gen)] = static_cast<uint8_t>(8 + mask(gen));
        if (mode == 2 && i % 7 == 3) m[pos(gen)] = static_cast<uint8_t>(8 + mask(gen) * 30);
        // The name is the record's number at creation, so the names left after a call show both
        // which records survived and their order.
        g.AddItems(m, 1, QString::number(i + 1), QString());
    }
    return g;
}

// Changes each listed position to another mask: 1 becomes 2, anything else becomes 1. The
// positions must be distinct and within 0..13, since a 1 listed twice would turn into 2 and back
// into 1.
MaskItems differingIn(const MaskItems& base, std::initializer_list<int> positions) {
    MaskItems m = base;
    for (int p : positions) m[p] = static_cast<uint8_t>(m[p] == 1 ? 2 : 1);
    return m;
}

}  // namespace

// With a limit of 2, records 2 and 4 differ from record 1 in one position and go. Record 3 differs
// in two, which reaches the limit, and stays.
TEST(GroupDisperse, DisperseKeepsRecordsFarFromEarlierKeptOnes) {
    cMediaGroupA g;
    g.AddItems(kExample, 1, QStringLiteral("1"), QString());
    g.AddItems(differingIn(kExample, {3}), 1, QStringLiteral("2"), QString());
    g.AddItems(differingIn(kExample, {0, 13}), 1, QStringLiteral("3"), QString());
    g.AddItems(differingIn(kExample, {7}), 1, QStringLiteral("4"), QString());
    g.Disperse(2);
    EXPECT_EQ(namesOf(g), (QStringList{"1", "3"}));
    // The storage shrinks along with the count.
    EXPECT_EQ(g.Capacity(), 2);
    EXPECT_FALSE(g.Skipped(1) || g.Skipped(2));
}

TEST(GroupDisperse, DisperseLimitsAndMarks) {
    // The four records differ from each other in all 14 positions, so a limit of 15 is the
    // smallest that makes them near.
    auto group = [] {
        cMediaGroupA g;
        for (int i = 0; i < 4; ++i)
            g.AddItems(fill(static_cast<uint8_t>(i + 1)), 1, QString::number(i + 1), QString());
        return g;
    };
    cMediaGroupA g = group();
    g.setSkipped(3, true);
    g.Disperse(0);  // nothing near: only the marked record goes
    EXPECT_EQ(namesOf(g), (QStringList{"1", "2", "4"}));

    g = group();
    g.Disperse(15);  // everything near: record 1 stays
    EXPECT_EQ(namesOf(g), QStringList{"1"});

    g = group();
    g.setSkipped(1, true);
    g.Disperse(15);  // a marked record is no reference: record 2 is the first kept
    EXPECT_EQ(namesOf(g), QStringList{"2"});

    cMediaGroupA one;
    one.AddItems(kExample, 1, QStringLiteral("1"), QString());
    // With a single record there is no pair to compare, so its mark alone decides whether it
    // stays.
    one.Disperse(14);
    EXPECT_EQ(one.Count(), 1);
    one.setSkipped(1, true);
    one.Disperse(14);
    EXPECT_EQ(one.Count(), 0);
    EXPECT_EQ(one.Capacity(), 0);
}

TEST(GroupDisperse, RecordMarkedByDisperseCompIsRemoved) {
    cMediaGroupA g;
    g.AddItems(fill(1), 1, QStringLiteral("1"), QString());
    g.AddItems(fill(2), 1, QStringLiteral("2"), QString());
    g.AddItems(fill(4), 1, QStringLiteral("3"), QString());
    // Records 1 and 3 differ from the reference, and from each other, in 14 positions. That is not
    // below 14, so they remain unmarked.
    g.DisperseComp(fill(2), 14);  // record 2 equals the reference
    EXPECT_EQ(g.AfterCompare(), 2);
    EXPECT_TRUE(g.Skipped(2));
    // A limit of 1 makes just identical records near and the three differ, so record 2 goes
    // because of its mark alone.
    g.Disperse(1);
    EXPECT_EQ(namesOf(g), (QStringList{"1", "3"}));
}

TEST(GroupDisperse, MatchesThePlainReference) {
    std::mt19937 gen(11);
    for (int mode : {0, 1, 2}) {
        for (int round = 0; round < 6; ++round) {
            const cMediaGroupA base = randomGroup(gen, 150, mode);
            // The limits include both ends: -1 and 0 make nothing near, 15 makes everything near,
            // and 14 leaves far just those pairs that differ in every position.
            for (int32_t lDisp : {-1, 0, 1, 2, 3, 5, 8, 14, 15}) {
                // Disperse, with a few records marked beforehand.
                cMediaGroupA g = base;
                for (int32_t i = 5; i <= g.Count(); i += 17) g.setSkipped(i, true);
                // Taken after the marks are set and before Disperse removes records, as the
                // reference needs the full group with its marks.
                std::vector<Rec> r = records(g);
                greedyRef(r, lDisp, false);
                g.Disperse(lDisp);
                EXPECT_EQ(namesOf(g), keptNames(r)) << "Disperse " << lDisp << " mode " << mode;

                // DisperseComp: against a reference, then the greedy pass; marks stay on the records.
                g = base;
                // The reference is a record of the group itself, so from a limit of 1 upwards at
                // least one record is marked.
                const MaskItems refMasks = base.masks(round);
                r = records(g);
                for (Rec& x : r) x.skipped = nearRef(refMasks, x.m, lDisp);
                greedyRef(r, lDisp, false);
                g.DisperseComp(refMasks, lDisp);
                // Stops here on a mismatch, because the loop below uses the group's count to index
                // r.
                ASSERT_EQ(g.Count(), base.Count());
                int32_t left = 0;
                for (int32_t i = 1; i <= g.Count(); ++i) {
                    EXPECT_EQ(g.Skipped(i), r[static_cast<size_t>(i - 1)].skipped) << i;
                    left += g.Skipped(i) ? 0 : 1;
                }
                EXPECT_EQ(g.AfterCompare(), left);

                // DisperseCompare: records far from every row of another group.
                g = base;
                const cMediaGroupA other = randomGroup(gen, 20, mode);
                QStringList want;
                // Each record is judged against the rows of the other group alone. There is no
                // greedy pass, so records near each other can both stay.
                for (int32_t i = 1; i <= g.Count(); ++i) {
                    bool nearAny = false;
                    for (int32_t k = 0; k < other.Count(); ++k)
                        nearAny = nearAny || nearRef(g.masks(i - 1), other.masks(k), lDisp);
                    if (!nearAny) want << g.Name(i);
                }
                g.DisperseCompare(other.Combo(), lDisp);
                EXPECT_EQ(namesOf(g), want) << "DisperseCompare " << lDisp;
            }
        }
    }
}

namespace {

// Start and Stop are logged in order of arrival, while SetProgress keeps its latest value alone,
// so the tests do not depend on how many steps are reported.
class RecordingProgress : public cMediaGroupA::ProgressDisplay {
public:
    void StartProgress(int32_t pLen, bool showText, const QString& textStr) override {
        calls << QStringLiteral("Start:%1:%2:%3").arg(pLen).arg(showText ? 1 : 0).arg(textStr);
    }
    void SetProgress(int32_t pVal) override { last = pVal; }
    void StopProgress() override { calls << QStringLiteral("Stop"); }
    QStringList calls;
    int32_t last = 0;
};

}  // namespace

TEST(GroupDisperse, DisperseCompareKeepsMarksAndEndsTheProgress) {
    cMediaGroupA refs;
    refs.AddItems(fill(1), 1, QString(), QString());
    // Against fill(1), record 1 differs in no position, record 2 in 14 and record 3 in one. With a
    // limit of 2 just record 2 is far, and it is the marked one: unlike Disperse, DisperseCompare
    // does not drop a record for its mark.
    auto group = [] {
        cMediaGroupA g;
        g.AddItems(fill(1), 1, QStringLiteral("1"), QString());
        g.AddItems(fill(2), 1, QStringLiteral("2"), QString());
        g.AddItems(differingIn(fill(1), {0}), 1, QStringLiteral("3"), QString());
        g.setSkipped(2, true);
        return g;
    };
    cMediaGroupA g = group();
    RecordingProgress p;
    g.DisperseCompare(refs.Combo(), 2, &p);
    EXPECT_EQ(namesOf(g), QStringList{"2"});
    EXPECT_TRUE(g.Skipped(1));  // the mark travels with its record
    EXPECT_EQ(p.calls, (QStringList{QStringLiteral("Start:3:1:对比离散化"), "Stop"}));
    EXPECT_EQ(p.last, 3);

    g = group();
    RecordingProgress all;
    // Even when no record is left, the progress must still be ended.
    g.DisperseCompare(refs.Combo(), 15, &all);
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(all.calls.last(), QStringLiteral("Stop"));

    g = group();
    g.DisperseCompare(refs.Combo(), 0);
    EXPECT_EQ(g.Count(), 3);

    // No reference rows, or no records: nothing happens, no progress.
    RecordingProgress none;
    g.DisperseCompare(cMediaGroupA().Combo(), 15, &none);
    EXPECT_EQ(g.Count(), 3);
    cMediaGroupA empty;
    empty.DisperseCompare(refs.Combo(), 15, &none);
    EXPECT_TRUE(none.calls.isEmpty());
}

TEST(GroupDisperse, DisperseCompLimits) {
    cMediaGroupA g;
    for (int i = 0; i < 3; ++i) g.AddItems(fill(1), 1, QString::number(i + 1), QString());
    // The records also equal each other, yet none is kept as a first one: all are marked by the
    // reference before the greedy pass.
    g.DisperseComp(fill(1), 1);  // all equal to the reference
    EXPECT_EQ(g.AfterCompare(), 0);
    EXPECT_EQ(g.Count(), 3);
    EXPECT_TRUE(g.Skipped(1) && g.Skipped(2) && g.Skipped(3));

    g.DisperseComp(fill(1), 0);  // nothing near: marks cleared
    EXPECT_EQ(g.AfterCompare(), 3);
    EXPECT_FALSE(g.Skipped(1) || g.Skipped(2) || g.Skipped(3));

    g.DisperseComp(fill(2), 15);  // reference near all
    EXPECT_EQ(g.AfterCompare(), 0);

    // An empty group keeps the former count; a short array fails.
    g.Clear();
    g.DisperseComp(fill(2), 0);
    EXPECT_EQ(g.AfterCompare(), 0);
    g.AddItems(fill(1), 1, QStringLiteral("1"), QString());
    EXPECT_EQ(errorOf([&] { g.DisperseComp(std::vector<uint8_t>(13, 1), 1); }), 9);
    // Differs from the record in 14 positions, so it stays unmarked and the count goes from 0 to
    // 1.
    g.DisperseComp(std::vector<uint8_t>(14, 2), 1);
    EXPECT_EQ(g.AfterCompare(), 1);
    g.DisperseComp(std::vector<uint8_t>(14, 1), 1);
    EXPECT_EQ(g.AfterCompare(), 0);
}

// The issue table and ExpectBasis are global. SetUp builds one issue with the same shares for all
// 14 matches, and TearDown resets the table and puts the basis back, so that other tests are not
// affected.
class GroupDisperseIssue : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::IssueRecord& r = model::IssueTable()[0];
        // The shares must be given their size before they are written.
        r.Probs.dim(14);
        for (int m = 0; m < 14; ++m) {
            r.Probs(0, m) = 0.5f;
            r.Probs(1, m) = 0.3f;
            r.Probs(2, m) = 0.2f;
        }
        model::setCurrentIssueIndex(0);
        savedBasis_ = model::ExpectBasis;
        model::ExpectBasis = 0;
    }
    void TearDown() override {
        model::ExpectBasis = savedBasis_;
        model::ResetIssueTable();
    }
    int32_t savedBasis_ = 0;
};

// The result is ordered by falling expectation, not by group order. "low" and "near" differ in one
// position, and "near" wins with 13 x 0.2 + 0.5 = 3.1 although it was added later.
TEST_F(GroupDisperseIssue, DisperseCorvelPrefersHigherExpectation) {
    // Expectations: "3" 0.5, "1" 0.3, "0" 0.2 per match.
    auto g0 = [] {
        cMediaGroupA g;
        g.AddItems(fill(4), 1, QStringLiteral("low"), QString());                     // 2.8
        g.AddItems(differingIn(fill(4), {0}), 1, QStringLiteral("near"), QString());  // 3.1
        g.AddItems(fill(2), 1, QStringLiteral("far"), QString());                     // 4.2
        return g;
    };
    cMediaGroupA g = g0();
    cMediaGroupA h = g;
    g.DisperseCorvel(2, false);
    EXPECT_EQ(namesOf(g), (QStringList{"far", "near"}));

    h.DisperseCorvel(0, true);  // everything far: only the highest stays
    EXPECT_EQ(namesOf(h), QStringList{"far"});

    // With reverse every kept media is near every other kept one.
    cMediaGroupA k = g0();
    k.AddItems(differingIn(fill(2), {3}), 1, QStringLiteral("best"), QString());  // 4.4, near "far"
    // "best" comes first with 13 x 0.3 + 0.5 = 4.4. "far" differs from it in one position and
    // stays; "low" and "near" differ in at least 13 and go.
    k.DisperseCorvel(2, true);
    EXPECT_EQ(namesOf(k), (QStringList{"best", "far"}));
}

// The best masks are fill(1) with 14 x 0.5 = 7.0; "b" reaches 13 x 0.5 + 0.3 = 6.8. The survivors
// keep their group order, unlike with DisperseCorvel.
TEST_F(GroupDisperseIssue, DisperseReferAgainstTheBestRecord) {
    auto group = [] {
        cMediaGroupA g;
        g.AddItems(fill(4), 1, QStringLiteral("a"), QString());
        g.AddItems(fill(1), 1, QStringLiteral("best1"), QString());
        g.AddItems(differingIn(fill(1), {5}), 1, QStringLiteral("b"), QString());
        g.AddItems(fill(1), 1, QStringLiteral("best2"), QString());
        return g;
    };
    cMediaGroupA g = group();
    // The reference is near itself, so without reverse it is removed together with its duplicate.
    g.DisperseRefer(1, false);
    EXPECT_EQ(namesOf(g), (QStringList{"a", "b"}));
    g = group();
    g.DisperseRefer(1, true);
    EXPECT_EQ(namesOf(g), (QStringList{"best1", "best2"}));
    g = group();
    g.DisperseRefer(2, true);
    EXPECT_EQ(namesOf(g), (QStringList{"best1", "b", "best2"}));

    // Two different records of the same highest expectation: the first is the reference.
    MaskItems x = fill(1), y = fill(1);
    // Both records come to 12 x 0.5 + 0.3 + 0.2 = 6.5 but differ in two positions, so with a limit
    // of 1 and reverse just the reference itself stays.
    x[0] = 2;
    x[1] = 4;
    y[0] = 4;
    y[1] = 2;
    // Both orders are tried, to show that the place in the group decides the tie and not the
    // masks.
    for (bool xFirst : {true, false}) {
        cMediaGroupA t;
        t.AddItems(xFirst ? x : y, 1, QStringLiteral("first"), QString());
        t.AddItems(xFirst ? y : x, 1, QStringLiteral("second"), QString());
        t.AddItems(fill(4), 1, QStringLiteral("low"), QString());
        t.DisperseRefer(1, true);
        EXPECT_EQ(namesOf(t), QStringList{"first"});
    }

    cMediaGroupA one;
    one.AddItems(fill(1), 1, QStringLiteral("x"), QString());
    one.setSkipped(1, true);
    one.DisperseRefer(1, false);  // a group of one is left alone, marks included
    EXPECT_EQ(one.Count(), 1);
    EXPECT_TRUE(one.Skipped(1));
}

}  // namespace test_groupdisperse
