#pragma once
// The generation kernels: the result masks of one intelligent media, drawn from a draw
// table (OutcomeTable.h) so that results with a larger share of their match are chosen
// more often.
//
// A layout names how many matches admit all three results (triples), how many admit two
// (doubles) and, for the any-N game, how many matches are played (games); the rest of the
// played matches admit one result. Every kernel draws in the same four passes:
//   1. one result per match (position), drawn from the match's own block of 1000 entries;
//   2. second results: draws over the whole table, a draw counting when it names a result
//      not yet chosen at a match that has exactly one, until triples + doubles + drops
//      matches hold two;
//   3. third results for `triples` of the two-result matches, the same way;
//   4. drops (any-N game): `drops` more two-result matches are chosen the same way, and
//      their masks become 0.
// A draw that does not count is discarded and drawn again.
//
// Every kernel returns the empty marker (an empty vector) without drawing when its table
// has the wrong size or its layout cannot fit the matches; and once a pass has discarded
// many draws it checks whether the table can still complete it, returning the marker at
// once when not (too few matches whose blocks hold the results it needs), or after a hard
// bound on discarded draws. Callers treat the marker as "no media".
#include <array>
#include <cstdint>
#include <vector>

#include "model/OutcomeTable.h"

namespace vb {
class RndGenerator;
}

namespace model {

using IntMasks = std::array<uint8_t, 14>;

// The entry a fraction r (0 <= r < 1) picks among `span` entries: the whole part of r * span,
// taken exactly (a single-precision product would round some fractions just below a whole
// number up to it). Every draw from a table picks its entries so.
inline int DrawPosition(float r, int span) {
    const int i = int(double(r) * span);
    return i < span - 1 ? i : span - 1;
}

// The draw at the heart of every kernel. `table` holds `blocks` blocks of 1000 entries
// (14 for the standard form, n + 1 for the position-tagged one), each entry
// block * 16 + outcome. `drops` of the played positions end with mask 0. On success the
// first `blocks` entries of `out` hold the masks by position (the rest 0) and the result
// is true; false is the empty marker (`out` then undefined). An entry that is not a valid
// tag of the table also gives false.
bool DrawIntMasks(const DrawTable& table, int32_t blocks, int32_t triples, int32_t doubles, int32_t drops,
                  IntMasks& out, vb::RndGenerator& rnd);

// GenIntMedia(triples, doubles, games) on a given standard table into `out`; false for the
// empty marker. The allocation-free form of the hot loops.
bool GenIntMediaInto(const DrawTable& table, int32_t triples, int32_t doubles, int32_t games, IntMasks& out,
                     vb::RndGenerator& rnd);
// GenIntMediaC on a given position-tagged table into `out` (14 masks, unlisted matches 0).
bool GenIntMediaCInto(const DrawTable& table, int32_t triples, int32_t doubles,
                      const std::vector<int32_t>& matches, IntMasks& out, vb::RndGenerator& rnd);

// The kernels on OutcomeTable and the program-wide random source. Results hold 14 masks
// (bit 1 "3", bit 2 "1", bit 4 "0"); empty is the marker.
// Standard table, 14 masks as 32-bit numbers.
std::vector<int32_t> GenIntMediaA(int32_t triples, int32_t doubles);
// Standard table, 14 masks.
std::vector<uint8_t> GenIntMediaB(int32_t triples, int32_t doubles);
// Position-tagged table of matches.size() blocks (1..14): the mask drawn for position p
// goes to index matches[p] (a match listed twice keeps the later one), the others are 0.
std::vector<uint8_t> GenIntMediaC(int32_t triples, int32_t doubles, const std::vector<int32_t>& matches);
// Standard table, the any-9 game: 5 masks are 0.
std::vector<uint8_t> GenIntMediaD(int32_t triples, int32_t doubles);
// Standard table, games (1..14) played, 14 - games masks 0; triples + doubles <= games.
std::vector<uint8_t> GenIntMedia(int32_t triples, int32_t doubles, int32_t games);

}  // namespace model
