// Unique draws that step over tries from random states the run already started from give
// exactly what drawing every try gives: the same media, the same answer and the same random
// state after each call, for fixed seeds, also long after the random sequence has come round.
#include <gtest/gtest.h>

#include <unordered_set>
#include <utility>

#include "generate/IntMediaBuilder.h"
#include "generate/UniqueDraw.h"
#include "model/GenIntMedia.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbRnd.h"

namespace test_unique_draw_cycle {

// The draw as it was: every try drawn.
bool referenceDraw(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                   const std::vector<int32_t>& fixed, int32_t tries, std::unordered_set<uint64_t>& keys,
                   model::IntMasks& out, vb::RndGenerator& rnd, int64_t& draws) {
    bool drawn = false;
    for (int32_t t = 0; t < tries; ++t) {
        ++draws;
        const bool ok = fixed.empty() ? model::GenIntMediaInto(table, triples, doubles, games, out, rnd)
                                      : model::GenIntMediaCInto(table, triples, doubles, fixed, out, rnd);
        if (!ok) return false;
        drawn = true;
        if (keys.insert(generate::MediaKey(out)).second) return true;
    }
    return drawn;
}

// The filtered build as it was: every try drawn until a draw passes the screen.
generate::IntBuildResult referenceBuild(const model::DrawTable& table, int32_t triples, int32_t doubles,
                                        int32_t games, int32_t tries,
                                        const std::function<bool(const model::IntMasks&)>& screen,
                                        std::unordered_set<uint64_t>& keys, int64_t& draws,
                                        int64_t& triesMade, model::IntMasks& out, vb::RndGenerator& rnd) {
    model::IntMasks drawn{};
    for (int32_t t = 0; t < tries; ++t) {
        ++triesMade;
        for (;;) {
            if (!model::GenIntMediaInto(table, triples, doubles, games, drawn, rnd))
                return generate::IntBuildResult::NoDraw;
            ++draws;
            if (screen(drawn)) break;
        }
        out = drawn;
        if (keys.insert(generate::MediaKey(drawn)).second) return generate::IntBuildResult::New;
    }
    return generate::IntBuildResult::Repeat;
}

// Nearly every entry of a match is "3": few media exist, so most tries repeat one and a run
// soon walks the whole random sequence.
model::DrawTable narrowTable() {
    model::DrawTable t(model::kDrawTableSize);
    for (int k = 0; k < 14; ++k)
        for (int i = 0; i < 1000; ++i) t[size_t(k * 1000 + i)] = int16_t(k * 16 + (i < 990 ? 0 : 1 + i % 2));
    return t;
}

model::DrawTable spreadTable() {
    model::OutcomeShares s(14);
    for (int m = 0; m < 14; ++m) {
        s(0, m) = 0.40f + 0.03f * float(m % 6);
        s(1, m) = (1.0f - s(0, m)) * 0.55f;
        s(2, m) = 1.0f - s(0, m) - s(1, m);
    }
    return model::BuildOutcomeTable(s, false, false);
}

struct Layout {
    const char* what;
    int32_t triples, doubles, games;
    std::vector<int32_t> fixed;
    int32_t tries;
    int calls;
};

TEST(UniqueDrawCycle, SteppedTriesGiveTheMediaAndStatesOfEveryTryDrawn) {
    const model::DrawTable narrow = narrowTable();
    const model::DrawTable spread = spreadTable();
    const Layout layouts[] = {
        {"narrow 0-2-14", 0, 2, 14, {}, 40, 3000},
        {"narrow 1-1-9", 1, 1, 9, {}, 30, 4000},
        {"spread 2-3-9", 2, 3, 9, {}, 3, 4000},
    };
    for (const Layout& l : layouts)
        for (const uint32_t seed : {12345u, 0xFFFFFFu}) {
            SCOPED_TRACE(std::string(l.what) + " seed " + std::to_string(seed));
            const model::DrawTable& table = l.what[0] == 'n' ? narrow : spread;
            vb::RndGenerator oldRnd, newRnd;
            oldRnd.setSeed(seed);
            newRnd.setSeed(seed);
            std::unordered_set<uint64_t> oldKeys;
            generate::DrawnKeySet newKeys;
            model::IntMasks oldOut{}, newOut{};
            int differences = 0;
            int64_t oldDraws = 0;
            for (int i = 0; i < l.calls && differences < 5; ++i) {
                const bool a = referenceDraw(table, l.triples, l.doubles, l.games, l.fixed, l.tries, oldKeys,
                                             oldOut, oldRnd, oldDraws);
                const bool b = generate::DrawUniqueMedia(table, l.triples, l.doubles, l.games, l.fixed,
                                                         l.tries, newKeys, newOut, newRnd);
                if (a != b || oldRnd.seed() != newRnd.seed() || (a && oldOut != newOut)) {
                    ADD_FAILURE() << "call " << i << " differs";
                    ++differences;
                }
            }
            EXPECT_EQ(newKeys.size(), oldKeys.size());
            // On the narrow table the sequence came round: the new path drew (and remembered)
            // fewer tries than the old one.
            if (l.what[0] == 'n') EXPECT_LT(int64_t(newKeys.memo().size()) + 1000, oldDraws);
        }
}

TEST(UniqueDrawCycle, OnceTheTriesComeRoundNothingIsDrawnAgain) {
    // A draw on the narrow table takes hundreds of random numbers: after some 2,500 calls of
    // 40 tries the tries run in a circle of states already started from.
    const model::DrawTable narrow = narrowTable();
    vb::RndGenerator rnd;
    rnd.setSeed(99);
    generate::DrawnKeySet keys;
    model::IntMasks out{};
    for (int i = 0; i < 3000; ++i) generate::DrawUniqueMedia(narrow, 0, 2, 14, {}, 40, keys, out, rnd);
    // Every try drawn is remembered once: from here on no call draws.
    const size_t remembered = keys.memo().size();
    EXPECT_GT(remembered, 1000u);
    for (int i = 0; i < 200; ++i) generate::DrawUniqueMedia(narrow, 0, 2, 14, {}, 40, keys, out, rnd);
    EXPECT_EQ(keys.memo().size(), remembered);
    // Another layout on the same key set forgets the tries of the first.
    generate::DrawUniqueMedia(narrow, 1, 1, 14, {}, 1, keys, out, rnd);
    EXPECT_LE(keys.memo().size(), 1u);
    keys.clear();
    EXPECT_EQ(keys.memo().size(), 0u);
}

// The draw as it was and the unique draw from one seed, call by call on the narrow layout
// 0-2-14 with 40 tries: every call must give the same answer, media and random state.
struct SideBySideDraws {
    explicit SideBySideDraws(uint32_t seed) {
        oldRnd.setSeed(seed);
        newRnd.setSeed(seed);
    }
    void draw(const model::DrawTable& t, int calls, const char* what) {
        for (int i = 0; i < calls && differences < 5; ++i) {
            const bool a = referenceDraw(t, 0, 2, 14, {}, 40, oldKeys, oldOut, oldRnd, oldDraws);
            const bool b = generate::DrawUniqueMedia(t, 0, 2, 14, {}, 40, newKeys, newOut, newRnd);
            if (a != b || oldRnd.seed() != newRnd.seed() || (a && oldOut != newOut)) {
                ADD_FAILURE() << what << ": call " << i << " differs";
                ++differences;
            }
        }
    }
    vb::RndGenerator oldRnd, newRnd;
    std::unordered_set<uint64_t> oldKeys;
    generate::DrawnKeySet newKeys;
    model::IntMasks oldOut{}, newOut{};
    int64_t oldDraws = 0;
    int differences = 0;
};

// A table rebuilt in the same place with a few other entries is another table: the tries
// remembered with the old one are not walked, the draws go on as if every try were drawn.
// A copy with the same entries elsewhere is the same table.
TEST(UniqueDrawCycle, ATableWithOtherEntriesInTheSamePlaceForgetsTheTries) {
    model::DrawTable table = narrowTable();
    const int16_t* const place = std::as_const(table).data();
    SideBySideDraws draws(4242);
    generate::DrawnKeySet& newKeys = draws.newKeys;
    draws.draw(table, 3000, "first table");  // long enough for the random sequence to come round
    const size_t remembered = newKeys.memo().size();
    ASSERT_GT(remembered, 1000u);

    // Outcomes "1" and "0" trade places in the rare entries of every match; the table stays
    // where it was, with its size.
    int changed = 0;
    for (int k = 0; k < 14; ++k)
        for (int i = 990; i < 1000; ++i) {
            const size_t at = size_t(k * 1000 + i);
            if (at % 229 == 0) continue;
            table[at] = int16_t(k * 16 + 2 - i % 2);
            ++changed;
        }
    ASSERT_EQ(std::as_const(table).data(), place);
    ASSERT_GT(changed, 100);
    draws.draw(table, 1, "entries changed in place");
    EXPECT_LE(newKeys.memo().size(), 40u);  // only the tries of that call
    draws.draw(table, 1000, "entries changed in place");

    const size_t now = newKeys.memo().size();
    const model::DrawTable copy = table;
    draws.draw(copy, 10, "a copy");
    EXPECT_GE(newKeys.memo().size(), now);
}

// Two tables copied in turn into one buffer under one key set (as a run that draws half its
// media from a plain and half from an enhanced table does): the buffer never walks the tries
// of the other table, and each switch back starts afresh.
TEST(UniqueDrawCycle, TablesCopiedInTurnIntoOneBufferKeepTheTriesApart) {
    const model::DrawTable first = narrowTable();
    model::DrawTable second = narrowTable();
    for (int k = 0; k < 14; ++k)
        for (int i = 990; i < 1000; ++i) second[size_t(k * 1000 + i)] = int16_t(k * 16 + 2 - i % 2);
    model::DrawTable buffer;
    SideBySideDraws draws(777);
    // The first stretch takes the random sequence round, so that every later call starts
    // from states the run has started tries from.
    const std::pair<const model::DrawTable*, int> stretches[] = {
        {&first, 3000}, {&second, 300}, {&first, 300}, {&second, 300}};
    for (const auto& [table, calls] : stretches)
        for (int i = 0; i < calls; ++i) {
            buffer = *table;
            draws.draw(buffer, 1, table == &first ? "first table" : "second table");
        }
    // Only the tries of the last stretch are remembered.
    EXPECT_GT(draws.newKeys.memo().size(), 0u);
    EXPECT_LE(draws.newKeys.memo().size(), 300u * 40u);
}

// The random sequence started again part way through a run, from another seed and from the
// first one again (as a per-row reset of the sequence does), under one key set: the memo holds
// several chains of tries one after another, and a walk that reaches the end of one chain's
// record must not run on into the next chain's first try.
TEST(UniqueDrawCycle, ChainsOfTriesFromSeveralSeedsInOneMemoWalkAsDrawnAfresh) {
    const model::DrawTable table = narrowTable();
    SideBySideDraws draws(4242);
    const std::pair<uint32_t, int> stretches[] = {{4242u, 1500}, {99u, 1500}, {4242u, 400}, {0xABCDEu, 800}};
    for (const auto& [seed, calls] : stretches) {
        draws.oldRnd.setSeed(seed);
        draws.newRnd.setSeed(seed);
        draws.draw(table, calls, ("seed " + std::to_string(seed)).c_str());
    }
    EXPECT_EQ(draws.newKeys.size(), draws.oldKeys.size());
    // The later stretches walked remembered tries instead of drawing them all.
    EXPECT_LT(int64_t(draws.newKeys.memo().size()) + 1000, draws.oldDraws);
}

TEST(UniqueDrawCycle, ScreenedBuildsKeepMediaStatesAndDrawCounts) {
    const model::DrawTable narrow = narrowTable();
    // Refuses a media with a double at the first match: some tries need several draws.
    const std::function<bool(const model::IntMasks&)> screen = [](const model::IntMasks& m) {
        return m[0] == 1;
    };
    for (const uint32_t seed : {3u, 0xABCDEFu}) {
        SCOPED_TRACE(seed);
        vb::RndGenerator oldRnd, newRnd;
        oldRnd.setSeed(seed);
        newRnd.setSeed(seed);
        std::unordered_set<uint64_t> oldKeys;
        int64_t oldDraws = 0, oldTries = 0;
        generate::IntBuildRun run;
        run.screen = screen;
        model::IntMasks oldOut{}, newOut{};
        int differences = 0;
        for (int i = 0; i < 3000 && differences < 5; ++i) {
            const auto a =
                referenceBuild(narrow, 0, 2, 14, 30, screen, oldKeys, oldDraws, oldTries, oldOut, oldRnd);
            const auto b = generate::BuildIntMedia(narrow, 0, 2, 14, {}, 30, run, newOut, newRnd);
            if (a != b || oldRnd.seed() != newRnd.seed() || oldOut != newOut || oldDraws != run.draws) {
                ADD_FAILURE() << "call " << i << " differs";
                ++differences;
            }
        }
        EXPECT_GT(run.keys.memo().size(), 0u);
        EXPECT_LT(int64_t(run.keys.memo().size()) + 1000, oldTries);  // tries were stepped over
    }
}

}  // namespace test_unique_draw_cycle
