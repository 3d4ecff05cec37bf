#include "generate/UniqueDraw.h"

namespace generate {

namespace UniqueDraw_detail {

inline size_t slotOf(uint64_t key, size_t mask) {
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 20) & mask;
}

}  // namespace UniqueDraw_detail

void DrawnKeySet::clear() {
    slots_.assign(1024, 0);
    mask_ = slots_.size() - 1;
    count_ = 0;
}

bool DrawnKeySet::contains(uint64_t key) const {
    const uint64_t stored = key + 1;
    for (size_t i = UniqueDraw_detail::slotOf(key, mask_);; i = (i + 1) & mask_) {
        if (slots_[i] == stored) return true;
        if (slots_[i] == 0) return false;
    }
}

bool DrawnKeySet::insert(uint64_t key) {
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
    std::vector<uint64_t> old;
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

bool DrawUniqueMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                     const std::vector<int32_t>& fixedMatches, int32_t tries, DrawnKeySet& keys,
                     model::IntMasks& out, vb::RndGenerator& rnd) {
    bool drawn = false;
    for (int32_t t = 0; t < tries; ++t) {
        const bool ok = fixedMatches.empty()
                            ? model::GenIntMediaInto(table, triples, doubles, games, out, rnd)
                            : model::GenIntMediaCInto(table, triples, doubles, fixedMatches, out, rnd);
        if (!ok) return false;
        drawn = true;
        if (keys.insert(MediaKey(out))) return true;
    }
    return drawn;
}

bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                   int32_t tries, DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd) {
    return DrawUniqueMedia(table, triples, doubles, games, {}, tries, keys, out, rnd);
}

}  // namespace generate
