#include "generate/TryMemo.h"

#include <algorithm>

namespace generate {

namespace TryMemo_detail {

inline size_t slotOfState(uint32_t state, size_t mask) { return size_t((state * 0x9E3779B1u) >> 8) & mask; }

}  // namespace TryMemo_detail

void TryMemo::clear() {
    std::vector<Step>().swap(steps_);
    slots_.assign(1024, 0);
    mask_ = slots_.size() - 1;
}

void TryMemo::bind(const uint64_t* inputs, int count) {
    if (inputs_.size() == size_t(count) && std::equal(inputs, inputs + count, inputs_.begin())) return;
    inputs_.assign(inputs, inputs + count);
    clear();
}

void TryMemo::bindTable(const int16_t* entries, size_t count) {
    if (table_.size() == count && std::equal(entries, entries + count, table_.begin())) return;
    table_.assign(entries, entries + count);
    clear();
}

int64_t TryMemo::find(uint32_t start) const {
    for (size_t i = TryMemo_detail::slotOfState(start, mask_);; i = (i + 1) & mask_) {
        const uint32_t s = slots_[i];
        if (s == 0) return -1;
        if (steps_[s - 1].start == start) return int64_t(s) - 1;
    }
}

void TryMemo::record(const Step& step) {
    if (steps_.size() >= kMaxSteps || find(step.start) >= 0) return;
    if ((steps_.size() + 1) * 2 > slots_.size()) {
        slots_.assign(slots_.size() * 2, 0);
        mask_ = slots_.size() - 1;
        for (size_t k = 0; k < steps_.size(); ++k) {
            size_t i = TryMemo_detail::slotOfState(steps_[k].start, mask_);
            while (slots_[i] != 0) i = (i + 1) & mask_;
            slots_[i] = uint32_t(k + 1);
        }
    }
    steps_.push_back(step);
    size_t i = TryMemo_detail::slotOfState(step.start, mask_);
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = uint32_t(steps_.size());
}

bool TryMemo::walk(uint32_t start, int32_t limit, Walk& out) const {
    int64_t at = find(start);
    if (at < 0 || limit < 1) return false;
    out = Walk{};
    const size_t n = steps_.size();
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
