#pragma once
// The unique draw of the batch generators: media drawn through the kernels, avoiding media
// already drawn in the run. A media's key packs its 14 masks 3 bits a match (match 1 in the
// lowest bits); the keys of a run live in a flat open-addressing hash set.
#include <cstdint>
#include <vector>

#include "model/GenIntMedia.h"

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

// The keys drawn in one run.
class DrawnKeySet {
public:
    DrawnKeySet() { clear(); }
    // True when the key was new (and is now held).
    bool insert(uint64_t key);
    bool contains(uint64_t key) const;
    size_t size() const { return count_; }
    void clear();

private:
    void grow();
    std::vector<uint64_t> slots_;  // key + 1; 0 is a free slot
    size_t mask_ = 0;
    size_t count_ = 0;
};

// GenUniqueBets: up to `tries` draws of GenIntMedia(triples, doubles, games) (games 14 is
// GenIntMediaB); the first whose key is new joins `keys` and is returned. When every try
// repeats a key, the last draw is returned (a repeat, not added again). False when the
// kernel gave its empty marker: the caller skips that media. A marker ends the tries.
bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                   int32_t tries, DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd);

// DrawUniqueMedia: as GenUniqueBets, drawing with GenIntMediaC on the position-tagged
// table when fixedMatches is not empty.
bool DrawUniqueMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                     const std::vector<int32_t>& fixedMatches, int32_t tries, DrawnKeySet& keys,
                     model::IntMasks& out, vb::RndGenerator& rnd);

}  // namespace generate
