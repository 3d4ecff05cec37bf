/*
 * Draws one media with its expectation and picks a pair out of a batch of such media.
 * GenMediaExpectInto does the drawing on a given table and random source, and GenMediaExpect wraps
 * it with the program's shared ones. PickMediaPair then works only on the finished entries and
 * draws nothing.
 */
#include "tools/genvariants/IntBatMRoutines.h"

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/vb/VbRnd.h"

namespace genvariants {

float MediaExpectOf(const model::IntMasks& masks, const model::OutcomeShares* probs) {
    model::MaskItems m;
    // Keeps the low three bits, one for each possible result.
    for (int k = 0; k < model::kMatches; ++k) m[size_t(k)] = masks[size_t(k)] & 7;
    if (probs && model::coversMatches(*probs)) return model::expectedHits(m, *probs);
    return model::mathExpectation(m);
}

bool GenMediaExpectInto(const model::DrawTable& table, const model::OutcomeShares* probs, int32_t triples,
                        int32_t doubles, int32_t games, ExpectMedia& out, vb::RndGenerator& rnd) {
    if (!model::GenIntMediaInto(table, triples, doubles, games, out.Items, rnd)) {
        out.Items.fill(0);
        out.Expect = 0;
        return false;
    }
    out.Expect = MediaExpectOf(out.Items, probs);
    return true;
}

std::vector<uint8_t> GenMediaExpect(int32_t triples, int32_t doubles, int32_t games, float& expect) {
    // Without a current record the shares are passed as null, which makes MediaExpectOf use the
    // count rule.
    const model::IssueRecord* record = model::CurrentRecord();
    ExpectMedia e;
    const bool ok = GenMediaExpectInto(model::OutcomeTable, record ? &record->Probs : nullptr, triples,
                                       doubles, games, e, vb::globalRnd());
    expect = e.Expect;
    if (!ok) return {};
    return std::vector<uint8_t>(e.Items.begin(), e.Items.end());
}

bool PickMediaPair(std::span<const ExpectMedia> batch, bool highest, int32_t& chosen, int32_t& partner) {
    if (batch.empty()) return false;
    int32_t hi = 0, lo = 0;
    // Both start values lie outside what 14 matches can add up to, so the first entry replaces
    // both.
    float hiValue = -1, loValue = 1000000;
    for (size_t i = 0; i < batch.size(); ++i) {
        const float e = batch[i].Expect;
        if (e > hiValue) {
            hiValue = e;
            hi = int32_t(i);
        }
        if (e < loValue) {
            loValue = e;
            lo = int32_t(i);
        }
    }
    // Written before the search for a partner, so a false return from a filled batch still leaves
    // chosen set and partner untouched.
    chosen = highest ? hi : lo;
    const model::IntMasks& first = batch[size_t(chosen)].Items;
    for (size_t j = 0; j < batch.size(); ++j) {
        if (int32_t(j) == chosen) continue;
        const model::IntMasks& other = batch[j].Items;
        int32_t differ = 0;
        for (int k = 0; k < model::kMatches; ++k) differ += other[size_t(k)] != first[size_t(k)] ? 1 : 0;
        // 13 differing masks out of 14 means the two media agree at exactly one match.
        if (differ == 13) {
            partner = int32_t(j);
            return true;
        }
    }
    return false;
}

}  // namespace genvariants
