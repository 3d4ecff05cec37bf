#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "model/GenIntMedia.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbRnd.h"

namespace test_gen_int_media {

using model::DrawTable;
using Masks = std::vector<uint8_t>;

constexpr int kResultsOf[8] = {0, 1, 1, 2, 1, 2, 2, 3};

// A standard table whose every block holds a, b, c entries of "3", "1", "0" (a + b + c = 1000).
DrawTable tableOf(int a, int b, int c) {
    DrawTable t;
    t.reserve(14000);
    for (int k = 0; k < 14; ++k) {
        t.insert(t.end(), size_t(a), int16_t(k * 16));
        t.insert(t.end(), size_t(b), int16_t(k * 16 + 1));
        t.insert(t.end(), size_t(c), int16_t(k * 16 + 2));
    }
    return t;
}

// Counts of masks with 3, 2, 1 and 0 results.
std::array<int, 4> resultCounts(const Masks& m) {
    std::array<int, 4> n{};
    for (uint8_t x : m) ++n[size_t(3 - kResultsOf[x & 7])];
    return n;
}

class GenIntMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = model::OutcomeTable;
        model::OutcomeTable = tableOf(500, 300, 200);
        vb::globalRnd().setSeed(4242);
    }
    void TearDown() override { model::OutcomeTable = saved_; }
    DrawTable saved_;
};

TEST_F(GenIntMediaTest, LayoutsGiveTheirMaskCounts) {
    struct Case {
        const char* kernel;
        int triples, doubles, games;
        std::array<int, 4> want;  // masks with 3, 2, 1, 0 results
    };
    const Case cases[] = {
        {"A", 0, 0, 14, {0, 0, 14, 0}}, {"A", 3, 4, 14, {3, 4, 7, 0}},   {"B", 0, 0, 14, {0, 0, 14, 0}},
        {"B", 2, 3, 14, {2, 3, 9, 0}},  {"B", 14, 0, 14, {14, 0, 0, 0}}, {"B", 0, 14, 14, {0, 14, 0, 0}},
        {"B", 5, 9, 14, {5, 9, 0, 0}},  {"D", 0, 0, 9, {0, 0, 9, 5}},    {"D", 4, 5, 9, {4, 5, 0, 5}},
        {"G", 0, 0, 9, {0, 0, 9, 5}},   {"G", 4, 5, 14, {4, 5, 5, 0}},   {"G", 2, 3, 9, {2, 3, 4, 5}},
        {"G", 0, 0, 1, {0, 0, 1, 13}},  {"G", 1, 0, 1, {1, 0, 0, 13}},   {"G", 3, 3, 6, {3, 3, 0, 8}},
        {"G", 0, 0, 14, {0, 0, 14, 0}},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < 40; ++run) {
            Masks m;
            const std::string k = c.kernel;
            if (k == "A") {
                const std::vector<int32_t> a = model::GenIntMediaA(c.triples, c.doubles);
                m.assign(a.begin(), a.end());
            } else if (k == "B") {
                m = model::GenIntMediaB(c.triples, c.doubles);
            } else if (k == "D") {
                m = model::GenIntMediaD(c.triples, c.doubles);
            } else {
                m = model::GenIntMedia(c.triples, c.doubles, c.games);
            }
            ASSERT_EQ(m.size(), 14u) << c.kernel << c.triples << c.doubles << c.games;
            EXPECT_EQ(resultCounts(m), c.want)
                << c.kernel << " " << c.triples << " " << c.doubles << " " << c.games;
        }
    }
}

TEST_F(GenIntMediaTest, PositionKernelFillsOnlyTheListedMatches) {
    DrawTable t = tableOf(400, 300, 300);
    ASSERT_TRUE(model::SelectMatchDraws(t, {3, 7}));
    model::OutcomeTable = t;
    for (int run = 0; run < 50; ++run) {
        const Masks m = model::GenIntMediaC(1, 0, {3, 7});
        ASSERT_EQ(m.size(), 14u);
        for (int k = 0; k < 14; ++k)
            if (k != 3 && k != 7) EXPECT_EQ(m[size_t(k)], 0) << k;
        EXPECT_EQ(kResultsOf[m[3]] + kResultsOf[m[7]], 4);  // one triple, one single
        EXPECT_NE(m[3], 0);
        EXPECT_NE(m[7], 0);
    }
    // Another table size, or more listed matches than blocks.
    EXPECT_TRUE(model::GenIntMediaC(0, 0, {3, 7, 9}).empty());
    model::OutcomeTable = tableOf(400, 300, 300);
    EXPECT_TRUE(model::GenIntMediaC(0, 0, {3, 7}).empty());
    // A match listed twice keeps the later position's mask.
    DrawTable twice(2000);
    for (int e = 0; e < 1000; ++e) twice[size_t(e)] = 0;              // position 0: "3"
    for (int e = 0; e < 1000; ++e) twice[size_t(1000 + e)] = 16 + 2;  // position 1: "0"
    model::OutcomeTable = twice;
    const Masks m = model::GenIntMediaC(0, 0, {5, 5});
    ASSERT_EQ(m.size(), 14u);
    EXPECT_EQ(m[5], 4);
}

TEST_F(GenIntMediaTest, FailedPreconditionsGiveTheMarkerWithoutDrawing) {
    const std::vector<std::function<size_t()>> calls = {
        [] { return model::GenIntMediaA(0, 0).size(); },
        [] { return model::GenIntMediaB(0, 0).size(); },
        [] { return model::GenIntMediaD(0, 0).size(); },
        [] { return model::GenIntMedia(0, 0, 9).size(); },
        [] { return model::GenIntMediaC(0, 0, {1}).size(); },
    };
    for (const DrawTable& bad : {DrawTable(), DrawTable(13999, 0), DrawTable(14001, 0), DrawTable(1000, 0)}) {
        model::OutcomeTable = bad;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (i == 4 && bad.size() == 1000) continue;  // the right size for one listed match
            vb::globalRnd().setSeed(77);
            EXPECT_EQ(calls[i](), 0u) << i << " size " << bad.size();
            EXPECT_EQ(vb::globalRnd().seed(), 77u);
        }
    }
    model::OutcomeTable = tableOf(500, 300, 200);
    struct Layout {
        int t, d, games;
    };
    for (const Layout& l : {Layout{0, 0, 0}, Layout{0, 0, 15}, Layout{0, 0, -1}, Layout{3, 7, 9},
                            Layout{5, 0, 4}, Layout{-1, 2, 14}, Layout{0, -1, 14}}) {
        vb::globalRnd().setSeed(77);
        EXPECT_TRUE(model::GenIntMedia(l.t, l.d, l.games).empty()) << l.t << " " << l.d << " " << l.games;
        EXPECT_EQ(vb::globalRnd().seed(), 77u);
    }
    // More matches than there are.
    EXPECT_TRUE(model::GenIntMediaB(10, 5).empty());
    EXPECT_TRUE(model::GenIntMediaD(5, 5).empty());
    EXPECT_TRUE(model::GenIntMediaC(2, 1, {3, 7}).empty());
    // games = triples + doubles leaves no single result.
    const Masks full = model::GenIntMedia(4, 5, 9);
    ASSERT_EQ(full.size(), 14u);
    EXPECT_EQ(resultCounts(full), (std::array<int, 4>{4, 5, 0, 5}));
}

TEST_F(GenIntMediaTest, OneOutcomeBlockAlwaysGivesItsResult) {
    // Match 4 holds only "1"; the others are even-ish.
    DrawTable t = tableOf(400, 300, 300);
    for (int e = 0; e < 1000; ++e) t[size_t(4000 + e)] = 4 * 16 + 1;
    model::OutcomeTable = t;
    for (int run = 0; run < 300; ++run) {
        const Masks b = model::GenIntMediaB(6, 7);  // 13 matches take more: never match 4
        ASSERT_EQ(b.size(), 14u);
        EXPECT_EQ(b[4], 2);
        const Masks g = model::GenIntMedia(2, 3, 9);  // pass 4 cannot drop it either
        ASSERT_EQ(g.size(), 14u);
        EXPECT_EQ(g[4], 2);
    }
}

TEST_F(GenIntMediaTest, AnyNineDrawsTheSameAsTheGameKernel) {
    for (int t = 0; t <= 4; ++t) {
        vb::globalRnd().setSeed(1000u + uint32_t(t));
        const Masks d = model::GenIntMediaD(t, 9 - 2 * t);
        vb::globalRnd().setSeed(1000u + uint32_t(t));
        EXPECT_EQ(d, model::GenIntMedia(t, 9 - 2 * t, 9));
    }
    // Fourteen games draw as GenIntMediaB.
    vb::globalRnd().setSeed(31);
    const Masks b = model::GenIntMediaB(3, 4);
    vb::globalRnd().setSeed(31);
    EXPECT_EQ(b, model::GenIntMedia(3, 4, 14));
    // The same seed, the same media; another seed, (almost surely) another one.
    vb::globalRnd().setSeed(31);
    EXPECT_EQ(b, model::GenIntMediaB(3, 4));
}

TEST_F(GenIntMediaTest, FirstResultsFollowTheBlockShares) {
    DrawTable t = tableOf(600, 100, 300);
    // Match 13 leans the other way.
    for (int e = 0; e < 1000; ++e) t[size_t(13000 + e)] = int16_t(13 * 16 + (e < 100 ? 0 : e < 250 ? 1 : 2));
    model::OutcomeTable = t;
    std::array<std::array<int, 3>, 14> n{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const Masks m = model::GenIntMediaB(0, 0);
        for (int k = 0; k < 14; ++k)
            ++n[size_t(k)][size_t(m[size_t(k)] == 1 ? 0 : m[size_t(k)] == 2 ? 1 : 2)];
    }
    for (int k = 0; k < 13; ++k) {
        EXPECT_NEAR(n[size_t(k)][0] / double(kDraws), 0.6, 0.01) << k;
        EXPECT_NEAR(n[size_t(k)][1] / double(kDraws), 0.1, 0.01) << k;
    }
    EXPECT_NEAR(n[13][0] / double(kDraws), 0.10, 0.01);
    EXPECT_NEAR(n[13][1] / double(kDraws), 0.15, 0.01);
    EXPECT_NEAR(n[13][2] / double(kDraws), 0.75, 0.01);
}

TEST_F(GenIntMediaTest, SecondResultsFavourLargerShares) {
    // Matches 0..6 keep 990 entries of "3"; 7..13 are even. A second result lands far more
    // often where the missing results are large.
    DrawTable t = tableOf(334, 333, 333);
    for (int k = 0; k < 7; ++k)
        for (int e = 0; e < 1000; ++e)
            t[size_t(k * 1000 + e)] = int16_t(k * 16 + (e < 990 ? 0 : e < 995 ? 1 : 2));
    model::OutcomeTable = t;
    int skewed = 0, even = 0;
    for (int i = 0; i < 2000; ++i) {
        const Masks m = model::GenIntMediaB(0, 1);
        for (int k = 0; k < 14; ++k)
            if (kResultsOf[m[size_t(k)]] == 2) (k < 7 ? skewed : even)++;
    }
    EXPECT_EQ(skewed + even, 2000);
    EXPECT_GT(even, 10 * skewed);
}

TEST_F(GenIntMediaTest, ImpossibleLayoutsEndWithTheMarker) {
    // Every block holds "3" only: no second result exists.
    DrawTable only3(14000);
    for (int e = 0; e < 14000; ++e) only3[size_t(e)] = int16_t((e / 1000) * 16);
    model::OutcomeTable = only3;
    EXPECT_TRUE(model::GenIntMediaB(0, 1).empty());
    EXPECT_TRUE(model::GenIntMedia(0, 0, 13).empty());
    EXPECT_EQ(model::GenIntMediaB(0, 0), Masks(14, 1));

    // Two results per match: doubles fit, a triple or a drop never does.
    DrawTable two(14000);
    for (int e = 0; e < 14000; ++e) two[size_t(e)] = int16_t((e / 1000) * 16 + (e % 1000 < 500 ? 0 : 2));
    model::OutcomeTable = two;
    EXPECT_EQ(model::GenIntMediaB(0, 14), Masks(14, 5));
    EXPECT_TRUE(model::GenIntMediaB(1, 0).empty());
    EXPECT_TRUE(model::GenIntMediaD(0, 0).empty());

    // Only match 1 holds more than one result: one triple fits, two do not.
    DrawTable one = only3;
    for (int e = 0; e < 1000; ++e) one[size_t(e)] = int16_t(e % 3);
    model::OutcomeTable = one;
    const Masks m = model::GenIntMediaB(1, 0);
    ASSERT_EQ(m.size(), 14u);
    EXPECT_EQ(m[0], 7);
    EXPECT_EQ(resultCounts(m), (std::array<int, 4>{1, 0, 13, 0}));
    EXPECT_TRUE(model::GenIntMediaB(2, 0).empty());
    EXPECT_TRUE(model::GenIntMediaB(0, 2).empty());

    // An entry that is no tag of the table.
    DrawTable broken = tableOf(500, 300, 200);
    for (int e = 0; e < 1000; ++e) broken[size_t(2000 + e)] = int16_t(2 * 16 + 5);
    model::OutcomeTable = broken;
    EXPECT_TRUE(model::GenIntMediaB(0, 0).empty());
    // A tag beyond the table's blocks, met by a later pass.
    broken = tableOf(500, 300, 200);
    for (int e = 0; e < 500; ++e) broken[size_t(2000 + e)] = int16_t(20 * 16);
    model::OutcomeTable = broken;
    bool refused = false;
    for (int i = 0; i < 50 && !refused; ++i) refused = model::GenIntMediaB(3, 3).empty();
    EXPECT_TRUE(refused);
}

// The state of the program's generator one draw before `state` (its inverse step).
uint32_t stateBefore(uint32_t state) {
    const uint32_t a = 0x43FD43FDu & 0xFFFFFFu, c = 0xC39EC3u;
    uint32_t inv = a;  // Newton steps: 3, 6, 12, 24 correct bits
    for (int i = 0; i < 4; ++i) inv = (inv * (2u - a * inv)) & 0xFFFFFFu;
    return ((state - c) * inv) & 0xFFFFFFu;
}

// The largest 24-bit state whose fraction r = state / 2^24 has r * span just below a whole
// number b, where the product taken in single precision rounds up to b (the first such b).
uint32_t stateJustBelowAWholeIndex(int span, int& b) {
    for (b = 1; b < span; ++b) {
        const int64_t m = (int64_t(b) * 16777216 + span - 1) / span - 1;
        if (int(float(m) / 16777216.0f * float(span)) != (m * span) >> 24) return uint32_t(m);
    }
    return 0;
}

TEST_F(GenIntMediaTest, TheDrawIndexIsTheWholePartOfTheExactProduct) {
    // Pass 1 reads index floor(r * 1000) of the match's block. With r just below b / 1000 the
    // index is b - 1, the last entry of "3" in block 0; the entries from b on are "1".
    int b = 0;
    const uint32_t m1 = stateJustBelowAWholeIndex(1000, b);
    ASSERT_GT(b, 0);
    DrawTable t = tableOf(1000, 0, 0);
    for (int e = b; e < 1000; ++e) t[size_t(e)] = 1;
    model::OutcomeTable = t;
    vb::globalRnd().setSeed(stateBefore(m1));
    Masks m = model::GenIntMediaB(0, 0);
    ASSERT_EQ(m.size(), 14u);
    EXPECT_EQ(m[0], 1) << "index " << b - 1;

    // Passes 2 to 4 read index floor(r * 14000) of the whole table. Block 0 holds "3" up to
    // index b - 1 and "1" after it, every other block "3" only, and pass 1 gives match 1 its
    // "1": the first draw of pass 2, at index b - 1, is taken at once, so the call makes
    // exactly 15 draws.
    const uint32_t m2 = stateJustBelowAWholeIndex(14000, b);
    ASSERT_GT(b, 0);
    ASSERT_LT(b, 1000);
    t = tableOf(1000, 0, 0);
    for (int e = b; e < 1000; ++e) t[size_t(e)] = 1;
    model::OutcomeTable = t;
    uint32_t start = m2;
    for (int i = 0; i < 15; ++i) start = stateBefore(start);
    vb::RndGenerator probe;
    probe.setSeed(start);
    ASSERT_GE(int(probe.next() * 1000.0f), b + 1) << "pass 1 must give match 1 its \"1\"";
    vb::globalRnd().setSeed(start);
    m = model::GenIntMediaB(0, 1);
    ASSERT_EQ(m.size(), 14u);
    EXPECT_EQ(m[0], 3);
    EXPECT_EQ(vb::globalRnd().seed(), m2) << "more draws than the one of pass 2";
}

}  // namespace test_gen_int_media
