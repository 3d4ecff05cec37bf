/*
 * Keeps, for each random state a try started from, what that try gave, in an open-addressing index
 * whose slots point into a vector of steps in recording order. bind and bindTable must come before
 * walk and record, as they drop the steps once the inputs of a try change. walk then chains from
 * one step's end state to the step that starts there.
 */
#include "generate/TryMemo.h"

#include <algorithm>

namespace generate {

namespace TryMemo_detail {

inline uint64_t hashOfState(uint32_t state) { return uint64_t(state) * 0x9E3779B97F4A7C15ull; }
// Bits of the hash below the ones that place it, kept in the slot beside the index.
inline uint32_t tagOf(uint64_t hash, int indexBits) { return uint32_t(hash >> 20) << indexBits; }

}  // namespace TryMemo_detail

void TryMemo::clear() {
    if (steps_.empty() && slots_.size() == kFirstSlots) return;  // nothing remembered
    // Swapping with an empty vector gives the steps' memory back, which a plain clear would keep.
    decltype(steps_)().swap(steps_);
    slots_.assign(kFirstSlots, 0);
    mask_ = slots_.size() - 1;
    shift_ = 64 - 10;
    static_assert(kFirstSlots == 1 << 10);
}

void TryMemo::bind(const uint64_t* inputs, int count) {
    if (inputs_.size() == size_t(count) && std::equal(inputs, inputs + count, inputs_.begin())) return;
    inputs_.assign(inputs, inputs + count);
    clear();
}

void TryMemo::bindTable(const model::DrawTable& table) {
    const uint64_t stamp = table.stamp();
    if (stamp == tableStamp_) return;
    // The stamp is taken over even when the entries turn out equal, so the next call with this
    // table ends at the stamp test.
    tableStamp_ = stamp;
    if (table_.size() == table.size() && std::equal(table.begin(), table.end(), table_.begin())) return;
    table_.assign(table.begin(), table.end());
    clear();
}

int64_t TryMemo::find(uint32_t start) const {
    const uint64_t h = TryMemo_detail::hashOfState(start);
    const uint32_t tag = TryMemo_detail::tagOf(h, kIndexBits);
    // At least half the slots stay free, so the probe meets a 0 and ends.
    for (size_t i = size_t(h >> shift_);; i = (i + 1) & mask_) {
        const uint32_t s = slots_[i];
        if (s == 0) return -1;
        if ((s & ~kIndexMask) == tag && steps_[(s & kIndexMask) - 1].start == start)
            return int64_t(s & kIndexMask) - 1;
    }
}

void TryMemo::grow() {
    decltype(slots_)(slots_.size() * 2, 0).swap(slots_);
    mask_ = slots_.size() - 1;
    --shift_;
    steps_.reserve(slots_.size() / 2);
    // The starts of the steps are distinct, so each goes into the first free slot without a
    // comparison.
    for (size_t k = 0; k < steps_.size(); ++k) {
        const uint64_t h = TryMemo_detail::hashOfState(steps_[k].start);
        size_t i = size_t(h >> shift_);
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = TryMemo_detail::tagOf(h, kIndexBits) | uint32_t(k + 1);
    }
}

void TryMemo::record(const Step& step) {
    if (steps_.size() >= kMaxSteps) return;
    // Growth comes before the hash is placed, because it changes shift_ and mask_. With 1024 slots
    // the 513th step gives 1026 > 1024 and doubles them.
    if ((steps_.size() + 1) * 2 > slots_.size()) grow();
    const uint64_t h = TryMemo_detail::hashOfState(step.start);
    const uint32_t tag = TryMemo_detail::tagOf(h, kIndexBits);
    size_t i = size_t(h >> shift_);
    for (;; i = (i + 1) & mask_) {
        const uint32_t s = slots_[i];
        if (s == 0) break;
        if ((s & ~kIndexMask) == tag && steps_[(s & kIndexMask) - 1].start == step.start) return;
    }
    steps_.push_back(step);
    slots_[i] = tag | uint32_t(steps_.size());
}

void TryMemo::prefetch(uint32_t start) const {
    __builtin_prefetch(&slots_[size_t(TryMemo_detail::hashOfState(start) >> shift_)]);
}

bool TryMemo::walk(uint32_t start, int32_t limit, Walk& out) const {
    int64_t at = find(start);
    if (at < 0 || limit < 1) return false;
    out = Walk{};
    const size_t n = steps_.size();
    // The limit ends the walk even when the states form a cycle. With A to B and B to C remembered
    // and limit 5, it stops at C after 2 tries.
    for (;;) {
        const Step& s = steps_[size_t(at)];
        ++out.tries;
        out.key = s.key;
        out.end = s.end;
        out.draws += s.draws;
        if (out.tries == limit) return true;
        // Tries are mostly remembered in the order one followed the other.
        if (size_t(at) + 1 < n && steps_[size_t(at) + 1].start == s.end)
            ++at;
        else if ((at = find(s.end)) < 0)
            return true;
    }
}

}  // namespace generate
