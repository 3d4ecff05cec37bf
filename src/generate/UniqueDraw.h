#pragma once
// The unique draw of the batch generators: media drawn through the kernels, avoiding media
// already drawn in the run. A media's key packs its 14 masks 3 bits a match (match 1 in the
// lowest bits); the keys of a run live in a flat open-addressing hash set.
#include <cstdint>
#include <vector>

#include "generate/TryMemo.h"
#include "model/GenIntMedia.h"
#include "platform/mem/HugePages.h"

namespace vb {
class RndGenerator;
}

namespace generate {

// The 42-bit key of 14 masks.
inline uint64_t MediaKey(const model::IntMasks& m) {
    uint64_t key = 0;
    for (int k = 13; k >= 0; --k) key = (key << 3) | (m[size_t(k)] & 7u);
    return key;
}

// The 14 masks of a key.
inline void KeyMasks(uint64_t key, model::IntMasks& m) {
    for (int k = 0; k < 14; ++k, key >>= 3) m[size_t(k)] = static_cast<uint8_t>(key & 7u);
}

// The keys drawn in one run.
class DrawnKeySet {
public:
    DrawnKeySet() { clear(); }
    // True when the key was new (and is now held).
    bool insert(uint64_t key);
    bool contains(uint64_t key) const;
    size_t size() const { return count_; }
    // Also forgets the remembered tries.
    void clear();
    // The tries of the run's draws (see TryMemo): a run draws with one table at a time.
    TryMemo& memo() { return memo_; }

private:
    void grow();
    TryMemo memo_;
    std::vector<uint64_t, mem::HugePageAllocator<uint64_t>> slots_;  // key + 1; 0 is a free slot
    size_t mask_ = 0;
    size_t count_ = 0;
};

// Binds the key set's memo to the inputs of a try: the table (all its entries), the layout,
// the fixed matches and up to two further values.
void BindTryInputs(TryMemo& memo, const model::DrawTable& table, int32_t triples, int32_t doubles,
                   int32_t games, const std::vector<int32_t>& fixedMatches, uint64_t extraA = 0,
                   uint64_t extraB = 0);

// GenUniqueBets: up to `tries` draws of GenIntMedia(triples, doubles, games) (games 14 is
// GenIntMediaB); the first whose key is new joins `keys` and is returned. When every try
// repeats a key, the last draw is returned (a repeat, not added again). False when the
// kernel gave its empty marker: the caller skips that media. A marker ends the tries.
// Tries that start from a random state an earlier try of the run started from are not drawn
// again: their outcome is known (see TryMemo), and the result and the random state after the
// call are the same as drawing them.
bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                   int32_t tries, DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd);

// DrawUniqueMedia: as GenUniqueBets, drawing with GenIntMediaC on the position-tagged
// table when fixedMatches is not empty.
bool DrawUniqueMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                     const std::vector<int32_t>& fixedMatches, int32_t tries, DrawnKeySet& keys,
                     model::IntMasks& out, vb::RndGenerator& rnd);

}  // namespace generate
