// Compact media group cover members (MediaCover, MediaCover1, Cover): the worked examples,
// errors, progress, and random groups against a literal digit-by-digit computation, on the
// record by record and in batches on one or more threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

#include "groups/GroupCover.h"
#include "groups/cMediaGroupA.h"
#include "model/BetCodes.h"
#include "test_mediagroupa_data.h"

namespace test_groupcover {

using groups::cMediaGroupA;
using model::MaskItems;
using model::Pow3;
using namespace mediagroupa_test;

namespace {

constexpr int32_t kLongMax = std::numeric_limits<int32_t>::max();

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Sets the cover tuning for one test and puts the old one back. TuningScope(1, kNever) keeps
// every pass record by record; TuningScope(n, 1) sends every valid pass to the batched form,
// on n threads.
struct TuningScope {
    groups::CoverTuning saved = groups::coverTuning();
    TuningScope(int threads, int64_t minBets) {
        groups::coverTuning().threads = threads;
        groups::coverTuning().minBatchedBets = minBets;
        groups::coverTuning().minThreadBets = 1;
    }
    ~TuningScope() { groups::coverTuning() = saved; }
};

// The admitted outcome indices of a mask, ascending, as the mask table lists them.
const std::vector<int>& admitted(uint8_t mask) {
    static const auto table = [] {
        std::vector<std::vector<int>> t(8);
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < 3; ++k)
                if ((m >> k) & 1) t[m].push_back(k);
        return t;
    }();
    return table.at(mask);
}

// Every combination index of one record, decoded from k = 0..P-1 digit by digit with the last
// chosen match varying fastest.
std::vector<int32_t> literalCombos(const MaskItems& m, const std::vector<int32_t>& games) {
    const int K = static_cast<int>(games.size());
    int64_t P = 1;
    for (int32_t g : games) P *= model::MaskCount[m[g]];
    std::vector<int32_t> out;
    for (int64_t k = 0; k < P; ++k) {
        int64_t f = k;
        int32_t c = 0;
        for (int p = K - 1; p >= 0; --p) {
            const auto& a = admitted(m[games[p]]);
            const int d = static_cast<int>(f % static_cast<int64_t>(a.size()));
            c += a[d] * Pow3[K - 1 - p];
            f /= static_cast<int64_t>(a.size());
        }
        out.push_back(c);
    }
    return out;
}

// MediaCover computed literally.
float literalMediaCover(const cMediaGroupA& g, const std::vector<int32_t>& games, std::vector<int32_t>& map,
                        int32_t& coverMax) {
    double total = 0;
    for (int32_t i = 0; i < g.Count(); ++i) {
        const auto combos = literalCombos(g.masks(i), games);
        total += static_cast<double>(combos.size());
        for (int32_t c : combos) coverMax = std::max(coverMax, ++map[static_cast<size_t>(c)]);
    }
    return static_cast<float>(total);
}

// Cover computed literally: count table, then every single bet of each kept combination's
// media (the template with the chosen matches fixed) enumerated match by match.
void literalCover(const cMediaGroupA& g, const std::vector<int32_t>& games, int32_t lMin, int32_t lMax,
                  std::vector<int32_t>& map) {
    const int K = static_cast<int>(games.size());
    std::vector<int32_t> counts(static_cast<size_t>(Pow3[K]), 0);
    for (int32_t i = 0; i < g.Count(); ++i)
        for (int32_t c : literalCombos(g.masks(i), games)) ++counts[static_cast<size_t>(c)];
    for (int32_t j = 0; j < Pow3[K]; ++j) {
        if (counts[static_cast<size_t>(j)] < lMin || counts[static_cast<size_t>(j)] > lMax) continue;
        MaskItems media = cMediaGroupA::Template();
        int32_t w = j;
        for (int p = K - 1; p >= 0; --p) {
            media[games[p]] = static_cast<uint8_t>(1 << (w % 3));
            w /= 3;
        }
        std::vector<int32_t> all(model::kMatches);
        for (int g2 = 0; g2 < model::kMatches; ++g2) all[g2] = g2;
        for (int32_t code : literalCombos(media, all)) ++map[static_cast<size_t>(code)];
    }
}

// A random group: masks drawn with weights that give usual media (mostly single picks), some
// empty masks, and bet counts stored as the masks give them.
cMediaGroupA randomGroup(std::mt19937& gen, int records, int wideMatches = 0) {
    cMediaGroupA g;
    std::uniform_int_distribution<int> pick(0, 99);
    for (int r = 0; r < records; ++r) {
        MaskItems m;
        for (int j = 0; j < model::kMatches; ++j) {
            const int x = pick(gen);
            m[j] = j < wideMatches ? static_cast<uint8_t>(x < 50   ? 7
                                                          : x < 80 ? 3 + (x % 3 == 0 ? 2 : 0)
                                                                   : 6)
                   : x < 2         ? 0
                   : x < 60        ? static_cast<uint8_t>(1 << (x % 3))
                   : x < 85        ? static_cast<uint8_t>(x % 2   ? 3
                                                          : x % 3 ? 5
                                                                  : 6)
                                   : 7;
        }
        int32_t amount = 1;
        for (uint8_t b : m) amount *= std::max(1, model::MaskCount[b]);
        g.AddItems(m, amount, QStringLiteral("n"), QStringLiteral("a"));
    }
    return g;
}

std::vector<int32_t> randomGames(std::mt19937& gen, int K) {
    std::vector<int32_t> all(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j) all[j] = j;
    std::shuffle(all.begin(), all.end(), gen);
    all.resize(static_cast<size_t>(K));
    return all;
}

MaskItems singles(std::initializer_list<std::pair<int, uint8_t>> set) {
    MaskItems m = fill(1);
    for (auto [match, mask] : set) m[match] = mask;
    return m;
}

}  // namespace

TEST(GroupCover, WorkedExampleOfTwoChosenMatches) {
    // Match 1 admits 3 and 1, match 2 admits 0.
    cMediaGroupA g;
    g.AddItems(singles({{0, 3}, {1, 4}}), 2, "n", "a");

    std::vector<int32_t> map(9, 0);
    int32_t coverMax = 0, progress = 0;
    EXPECT_EQ(g.MediaCover(std::vector<int32_t>{0, 1}, map, coverMax, progress, 1), 2.0f);
    EXPECT_EQ(map, (std::vector<int32_t>{0, 0, 1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(coverMax, 1);
    EXPECT_EQ(progress, 1);

    std::vector<int32_t> swapped(9, 0);
    coverMax = 0;
    EXPECT_EQ(g.MediaCover1(std::vector<int32_t>{1, 0}, swapped, coverMax), 2.0f);
    EXPECT_EQ(swapped, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1, 1, 0}));

    // Cover keeps exactly those two combinations: 2 x 3^12 single bets, each with 0 at match 2
    // and 3 or 1 at match 1.
    std::vector<int32_t> stakes(model::kStakeCount, 0);
    g.Cover(std::vector<int32_t>{0, 1}, 1, 1, stakes);
    int64_t marked = 0;
    for (int32_t code = 0; code < model::kStakeCount; ++code) {
        if (stakes[code] == 0) continue;
        ASSERT_EQ(stakes[code], 1);
        const model::Stake s = model::Code2Stake(code);
        ASSERT_TRUE(s[0] == 0 || s[0] == 1) << code;
        ASSERT_EQ(s[1], 2) << code;
        ++marked;
    }
    EXPECT_EQ(marked, 2 * Pow3[12]);
}

TEST(GroupCover, NoChosenMatchOrNoRecordChangesNothing) {
    cMediaGroupA g;
    std::vector<int32_t> events;
    g.setProgressHandler([&](int32_t& p) { events.push_back(p); });
    std::vector<int32_t> map(model::kStakeCount, 5);
    int32_t coverMax = 5, progress = 0;

    // Empty group.
    EXPECT_EQ(g.MediaCover(std::vector<int32_t>{0, 1, 2}, map, coverMax, progress, 1), 0.0f);
    EXPECT_EQ(progress, 0);
    g.Cover(std::vector<int32_t>{3, 4}, 1, 10, map);
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](int32_t v) { return v == 5; }));
    // ... whose every combination has the count 0: lMin <= 0 <= lMax marks every single bet once.
    g.Cover(std::vector<int32_t>{3, 4}, 0, 0, map);
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](int32_t v) { return v == 6; }));

    // No chosen match, with records.
    g.AddItems(fill(7), Pow3[14], "n", "a");
    std::fill(map.begin(), map.end(), 0);
    EXPECT_EQ(g.MediaCover({}, map, coverMax, progress, 1), 0.0f);
    EXPECT_EQ(g.MediaCover1({}, map, coverMax), 0.0f);
    EXPECT_EQ(g.Cover({}, 0, 100, map), 0);
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](int32_t v) { return v == 0; }));
    EXPECT_EQ(coverMax, 5);
    EXPECT_EQ(progress, 0);
    EXPECT_TRUE(events.empty());
}

TEST(GroupCover, AllFourteenInOrderIndexByStakeCode) {
    cMediaGroupA g;
    const MaskItems a = singles({{0, 3}, {13, 7}});  // 6 single bets
    const MaskItems b = fill(1);                     // 1 single bet, shared with a
    g.AddItems(a, 6, "n", "a");
    g.AddItems(b, 1, "n", "a");
    std::vector<int32_t> all(14);
    for (int j = 0; j < 14; ++j) all[j] = j;

    std::vector<int32_t> map(model::kStakeCount, 0);
    int32_t coverMax = 0;
    EXPECT_EQ(g.MediaCover1(all, map, coverMax), 7.0f);
    model::Stake s{};
    EXPECT_EQ(map[model::Stake2Code(s)], 2);  // 3 everywhere: both records
    EXPECT_EQ(coverMax, 2);
    s[0] = 1;
    s[13] = 2;
    EXPECT_EQ(map[model::Stake2Code(s)], 1);
    EXPECT_EQ(std::accumulate(map.begin(), map.end(), int64_t(0)), 7);

    // Cover over all 14: exactly 1 at each kept combination's stake code (kept: count 1).
    std::vector<int32_t> marks(model::kStakeCount, 0);
    g.Cover(all, 1, 1, marks);
    for (int32_t code = 0; code < model::kStakeCount; ++code)
        ASSERT_EQ(marks[code], map[code] == 1 ? 1 : 0) << code;
}

TEST(GroupCover, EmptyMaskAddsNothingButAdvancesProgress) {
    cMediaGroupA g;
    g.AddItems(singles({{2, 0}}), 1, "n", "a");
    g.AddItems(singles({{2, 7}}), 3, "n", "a");
    std::vector<int32_t> map(27, 0);
    int32_t coverMax = 0, progress = 0;
    EXPECT_EQ(g.MediaCover(std::vector<int32_t>{1, 2, 3}, map, coverMax, progress, 1), 3.0f);
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(std::accumulate(map.begin(), map.end(), 0), 3);
    EXPECT_EQ(map[0] + map[3] + map[6], 3);  // 3, any, 3
}

TEST(GroupCover, CallsAddUpInOneMapAndProgressRunsOn) {
    std::mt19937 gen(11);
    cMediaGroupA g1 = randomGroup(gen, 7), g2 = randomGroup(gen, 5);
    std::vector<int32_t> events;
    const auto handler = [&](int32_t& p) { events.push_back(p); };
    g1.setProgressHandler(handler);
    g2.setProgressHandler(handler);
    const std::vector<int32_t> games{4, 9, 1, 12};

    std::vector<int32_t> map(81, 0), expect(81, 0);
    int32_t coverMax = 0, expectMax = 0, progress = 0;
    const float t1 = g1.MediaCover(games, map, coverMax, progress, 3);
    const float t2 = g2.MediaCover(games, map, coverMax, progress, 3);
    EXPECT_EQ(t1, literalMediaCover(g1, games, expect, expectMax));
    EXPECT_EQ(t2, literalMediaCover(g2, games, expect, expectMax));
    EXPECT_EQ(map, expect);
    EXPECT_EQ(coverMax, *std::max_element(map.begin(), map.end()));
    EXPECT_EQ(progress, 12);
    EXPECT_EQ(events, (std::vector<int32_t>{3, 6, 9, 12}));
}

TEST(GroupCover, RandomGroupsEqualTheLiteralComputation) {
    std::mt19937 gen(2024);
    for (auto [threads, minBets] :
         {std::pair{1, kNever}, std::pair{1, int64_t(1)}, std::pair{4, int64_t(1)}}) {
        TuningScope tuning(threads, minBets);
        for (int round = 0; round < 40; ++round) {
            const int K = 1 + round % 14;
            const cMediaGroupA g = randomGroup(gen, 1 + static_cast<int>(gen() % 300));
            const auto games = randomGames(gen, K);
            std::vector<int32_t> map(static_cast<size_t>(Pow3[K]), 0), expect = map;
            // A map already holding counts: the maximum starts from the caller's value.
            for (size_t c = 0; c < map.size(); c += 7) map[c] = expect[c] = static_cast<int32_t>(c % 5);
            int32_t coverMax = 3, expectMax = 3;
            const float total = g.MediaCover1(games, map, coverMax);
            EXPECT_EQ(total, literalMediaCover(g, games, expect, expectMax)) << threads << " " << round;
            EXPECT_EQ(map, expect) << threads << " " << round;
            EXPECT_EQ(coverMax, expectMax) << threads << " " << round;
        }
    }
}

TEST(GroupCover, WideRecordsEqualTheLiteralComputationInEveryForm) {
    // Records of up to 3^14 single bets fill both halves of the index completely.
    std::mt19937 gen(5);
    const cMediaGroupA g = randomGroup(gen, 6, 12);
    const auto games = randomGames(gen, 14);
    std::vector<int32_t> expect(model::kStakeCount, 0);
    int32_t expectMax = 0;
    const float expectTotal = literalMediaCover(g, games, expect, expectMax);
    for (int threads : {0, 1, 3, 8}) {
        TuningScope tuning(std::max(threads, 1), threads == 0 ? kNever : 1);
        std::vector<int32_t> map(model::kStakeCount, 0);
        int32_t coverMax = 0, progress = 0;
        EXPECT_EQ(g.MediaCover(games, map, coverMax, progress, 2), expectTotal) << threads;
        EXPECT_TRUE(map == expect) << threads;
        EXPECT_EQ(coverMax, expectMax) << threads;
        EXPECT_EQ(progress, 6);
    }
}

TEST(GroupCover, BatchesRaiseTheSameProgressEvents) {
    std::mt19937 gen(77);
    cMediaGroupA g = randomGroup(gen, 1000);
    const std::vector<int32_t> games{0, 2, 4, 6, 8, 10, 12, 13};
    std::vector<std::vector<int32_t>> events(2), maps(2);
    for (int run = 0; run < 2; ++run) {
        TuningScope tuning(run == 0 ? 1 : 4, run == 0 ? kNever : 1);
        g.setProgressHandler([&](int32_t& p) { events[run].push_back(p); });
        maps[run].assign(static_cast<size_t>(Pow3[8]), 0);
        int32_t coverMax = 0, progress = 5;
        g.MediaCover(games, maps[run], coverMax, progress, 97);
        EXPECT_EQ(progress, 1005);
    }
    EXPECT_EQ(events[0], events[1]);
    EXPECT_EQ(events[0].size(), 10u);  // 97, 194, ..., 970
    EXPECT_EQ(maps[0], maps[1]);
}

TEST(GroupCover, CoverOfRandomGroupsEqualsTheLiteralComputation) {
    std::mt19937 gen(99);
    struct Case {
        int K;
        int records;
        int32_t lMin, lMax;
    };
    for (const Case& c : {Case{1, 20, 5, 9}, Case{2, 40, 0, 3}, Case{3, 30, 1, 2}, Case{5, 200, 2, 4},
                          Case{7, 300, 1, 1}, Case{9, 100, 1, 100}}) {
        const cMediaGroupA g = randomGroup(gen, c.records);
        const auto games = randomGames(gen, c.K);
        std::vector<int32_t> map(model::kStakeCount, 0), expect = map;
        map[12345] = expect[12345] = 7;  // the map is added to, not replaced
        EXPECT_EQ(g.Cover(games, c.lMin, c.lMax, map), 0);
        literalCover(g, games, c.lMin, c.lMax, expect);
        EXPECT_TRUE(map == expect) << c.K;
    }
    // A match listed twice takes the outcome of its first position.
    const cMediaGroupA g = randomGroup(gen, 50);
    const std::vector<int32_t> twice{3, 8, 3};
    std::vector<int32_t> map(model::kStakeCount, 0), expect = map;
    g.Cover(twice, 0, 2, map);
    literalCover(g, twice, 0, 2, expect);
    EXPECT_TRUE(map == expect);
}

TEST(GroupCover, BadArgumentsRaiseSubscriptError) {
    cMediaGroupA g;
    g.AddItems(singles({{0, 3}}), 2, "n", "a");
    g.AddItems(singles({{0, 7}, {5, 8}}), 3, "n", "a");  // a byte that is no mask at match 6
    std::vector<int32_t> map(model::kStakeCount, 0);
    int32_t coverMax = 0, progress = 0;

    for (const std::vector<int32_t>& games :
         {std::vector<int32_t>{0, 14}, std::vector<int32_t>{-1}, std::vector<int32_t>(15, 1)}) {
        EXPECT_EQ(errorOf([&] { g.MediaCover1(games, map, coverMax); }), 9);
        EXPECT_EQ(errorOf([&] { g.Cover(games, 0, 1, map); }), 9);
    }
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](int32_t v) { return v == 0; }));

    // The bad byte is read only when its match is chosen; the record before it stays added.
    for (int threads : {1, 4}) {
        TuningScope tuning(threads, 1);
        std::vector<int32_t> small(9, 0);
        coverMax = 0;
        progress = 0;
        EXPECT_EQ(errorOf([&] {
                      g.MediaCover(std::vector<int32_t>{0, 5}, small, coverMax, progress, 1);
                  }),
                  9);
        EXPECT_EQ(small, (std::vector<int32_t>{1, 0, 0, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(progress, 1);
        EXPECT_EQ(coverMax, 1);
        EXPECT_EQ(g.MediaCover1(std::vector<int32_t>{0, 4}, small, coverMax), 5.0f);
    }

    // A map that does not reach an index the records give.
    // Over matches 1 and 2 the records give 0 and 3, then 0, 3 and 6; over 2 and 1 they give
    // 0 and 1, then 0, 1 and 2.
    std::vector<int32_t> shortMap(6, 0);
    EXPECT_EQ(errorOf([&] { g.MediaCover1(std::vector<int32_t>{0, 1}, shortMap, coverMax); }), 9);
    EXPECT_EQ(shortMap, (std::vector<int32_t>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(errorOf([&] { g.MediaCover1(std::vector<int32_t>{1, 0}, shortMap, coverMax); }), 0);
    std::vector<int32_t> notAllStakes(model::kStakeCount - 1, 0);
    EXPECT_EQ(errorOf([&] { g.Cover(std::vector<int32_t>{0}, 1, 2, notAllStakes); }), 9);
    EXPECT_EQ(errorOf([&] { g.Cover(std::vector<int32_t>{0}, 5, 9, notAllStakes); }), 0);  // nothing kept
}

TEST(GroupCover, CounterPastTheLongRangeRaisesOverflow) {
    cMediaGroupA g;
    g.AddItems(singles({{0, 2}}), 1, "n", "a");  // combination 1 ("1" at match 1)
    g.AddItems(singles({{0, 7}}), 3, "n", "a");  // combinations 0, 1, 2
    for (int threads : {1, 4}) {
        TuningScope tuning(threads, 1);
        std::vector<int32_t> map{kLongMax, 0, 0};
        int32_t coverMax = 0;
        EXPECT_EQ(errorOf([&] { g.MediaCover1(std::vector<int32_t>{0}, map, coverMax); }), 6);
        // The first record stays added, the second is taken back whole.
        EXPECT_EQ(map, (std::vector<int32_t>{kLongMax, 1, 0}));
        EXPECT_EQ(coverMax, 1);
    }
    // Cover gives the map back as it was.
    std::vector<int32_t> stakes(model::kStakeCount, 0);
    stakes[model::kStakeCount - 1] = kLongMax;
    EXPECT_EQ(errorOf([&] { g.Cover(std::vector<int32_t>{0}, 1, 2, stakes); }), 6);
    EXPECT_EQ(stakes[model::kStakeCount - 1], kLongMax);
    EXPECT_EQ(std::count(stakes.begin(), stakes.end(), 0), model::kStakeCount - 1);
}

}  // namespace test_groupcover
