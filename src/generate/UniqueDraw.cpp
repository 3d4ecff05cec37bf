/*
 * Draws media until one has a key the run does not hold yet, or the tries run out. A try first
 * asks the memo about its random state; only an unknown state reaches the kernel, and its outcome
 * is recorded and then offered to the key set. The shortcut rests on one rule kept here: the key
 * of a remembered step is also in the key set.
 */
#include "generate/UniqueDraw.h"

#include <algorithm>

#include "platform/vb/VbRnd.h"

namespace generate {

namespace UniqueDraw_detail {

inline size_t slotOf(uint64_t key, size_t mask) {
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 20) & mask;
}

}  // namespace UniqueDraw_detail

void DrawnKeySet::clear() {
    // The memo must go with the keys: a step left behind would count its media as a repeat though
    // the set no longer holds it.
    memo_.clear();
    slots_.assign(1024, 0);
    mask_ = slots_.size() - 1;
    count_ = 0;
}

bool DrawnKeySet::contains(uint64_t key) const {
    // Keys have 42 bits, so key + 1 cannot wrap to 0, the mark of a free slot.
    const uint64_t stored = key + 1;
    for (size_t i = UniqueDraw_detail::slotOf(key, mask_);; i = (i + 1) & mask_) {
        if (slots_[i] == stored) return true;
        if (slots_[i] == 0) return false;
    }
}

bool DrawnKeySet::insert(uint64_t key) {
    // Growing first keeps half the slots free, which is what ends the probes here and in contains.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const uint64_t stored = key + 1;
    for (size_t i = UniqueDraw_detail::slotOf(key, mask_);; i = (i + 1) & mask_) {
        if (slots_[i] == stored) return false;
        if (slots_[i] == 0) {
            slots_[i] = stored;
            ++count_;
            return true;
        }
    }
}

void DrawnKeySet::grow() {
    decltype(slots_) old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    mask_ = slots_.size() - 1;
    for (uint64_t stored : old) {
        if (stored == 0) continue;
        size_t i = UniqueDraw_detail::slotOf(stored - 1, mask_);
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = stored;
    }
}

void BindTryInputs(TryMemo& memo, const model::DrawTable& table, int32_t triples, int32_t doubles,
                   int32_t games, const std::vector<int32_t>& fixedMatches, uint64_t extraA,
                   uint64_t extraB) {
    uint64_t in[12];
    int n = 0;
    in[n++] = (uint64_t(uint32_t(triples)) << 32) | uint32_t(doubles);
    // The list's length is part of the inputs because packing loses leading zeros: {0, 3} and {3}
    // give the same word.
    in[n++] = (uint64_t(uint32_t(games)) << 32) | uint32_t(fixedMatches.size());
    uint64_t word = 0;
    int used = 0;
    // Stopping at n = 10 leaves two places in the array for the extra values.
    for (size_t i = 0; i < fixedMatches.size() && n < 10; ++i) {
        word = (word << 16) | uint16_t(fixedMatches[i]);
        if (++used == 4 || i + 1 == fixedMatches.size()) {
            in[n++] = word;
            word = 0;
            used = 0;
        }
    }
    if (fixedMatches.size() > 16) {  // past what the words above hold: a hash of the rest
        uint64_t h = 0;
        for (size_t i = 16; i < fixedMatches.size(); ++i)
            h = h * 0x100000001B3ull + uint32_t(fixedMatches[i]);
        in[n - 1] ^= h;
    }
    in[n++] = extraA;
    in[n++] = extraB;
    memo.bind(in, n);
    memo.bindTable(table);
}

bool DrawUniqueMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                     const std::vector<int32_t>& fixedMatches, int32_t tries, DrawnKeySet& keys,
                     model::IntMasks& out, vb::RndGenerator& rnd) {
    TryMemo& memo = keys.memo();
    BindTryInputs(memo, table, triples, doubles, games, fixedMatches);
    bool drawn = false;
    for (int32_t t = 0; t < tries;) {
        const uint32_t start = rnd.seed();
        TryMemo::Walk w;
        // With 5 tries allowed and 3 remembered in a row, t becomes 3 and two tries remain.
        if (memo.walk(start, tries - t, w)) {
            // Every one of these tries gave a media the run holds.
            KeyMasks(w.key, out);
            rnd.setSeed(w.end);
            t += w.tries;
            drawn = true;
            continue;
        }
        const bool ok = fixedMatches.empty()
                            ? model::GenIntMediaInto(table, triples, doubles, games, out, rnd)
                            : model::GenIntMediaCInto(table, triples, doubles, fixedMatches, out, rnd);
        // An empty marker gives false even after repeats drawn earlier in this call, and the try
        // is not recorded.
        if (!ok) return false;
        drawn = true;
        const uint64_t key = MediaKey(out);
        // The next try (of this call or the next) starts where this one ended: its lookup in
        // the memo is asked for now and meets the key set's own wait below.
        memo.prefetch(rnd.seed());
        // Recorded before the insert, since a new key returns at once and its try must be
        // remembered too.
        memo.record({start, rnd.seed(), key, 1});
        if (keys.insert(key)) return true;
        ++t;
    }
    // True here means a repeat is in out; false means tries was below 1 and nothing was drawn.
    return drawn;
}

bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                   int32_t tries, DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd) {
    return DrawUniqueMedia(table, triples, doubles, games, {}, tries, keys, out, rnd);
}

}  // namespace generate
