#pragma once
// The two routines that the repeated generation with screening ("批量智能媒体生成与筛选") calls
// for every batch: one media of a layout with its expectation (GenMediaExpect), and the pick of
// a batch, the media of the highest or lowest expectation and its partner (PickMediaPair).
#include <cstdint>
#include <span>
#include <vector>

#include "model/GenIntMedia.h"
#include "model/IssueRecord.h"
#include "model/OutcomeTable.h"

namespace vb {
class RndGenerator;
}

namespace genvariants {

// One entry of a batch: the 14 masks and the expectation.
struct ExpectMedia {
    model::IntMasks Items{};
    float Expect = 0;
};

// The expectation of 14 masks: with `probs` covering the 14 matches, per match 1 for a mask of
// all three results, else the probabilities of the results it admits; without, every mask its
// number of results divided by 3. A mask of 0 adds nothing. Summed in single precision.
float MediaExpectOf(const model::IntMasks& masks, const model::OutcomeShares* probs);

// One media of the layout drawn from `table` with its expectation under `probs` (null or not
// covering 14 matches: the count rule). False, with empty masks and expectation 0, when the
// table cannot give the layout.
bool GenMediaExpectInto(const model::DrawTable& table, const model::OutcomeShares* probs, int32_t triples,
                        int32_t doubles, int32_t games, ExpectMedia& out, vb::RndGenerator& rnd);

// The same on OutcomeTable, the program's random source and the current issue's
// probabilities: the 14 masks, and the expectation into `expect`. An empty result (and an
// expectation of 0) when the table cannot give the layout.
std::vector<uint8_t> GenMediaExpect(int32_t triples, int32_t doubles, int32_t games, float& expect);

// The entry of the greatest (`highest`) or smallest expectation, the first of equal ones, into
// `chosen`; then the first other entry in batch order whose masks differ from the chosen one's
// at exactly 13 matches into `partner`, and true. False when there is none; an empty batch
// gives false and writes neither.
bool PickMediaPair(std::span<const ExpectMedia> batch, bool highest, int32_t& chosen, int32_t& partner);

}  // namespace genvariants
