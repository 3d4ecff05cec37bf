#pragma once
// The tries of a run's unique draws, remembered by the random state each began from.
//
// A try is a function of the random state it starts from (for one table, layout, filter and
// screen): it leaves the same draw and the same end state every time. The program's random
// source has 2^24 states, so a long run comes back to states it has started tries from; such
// a try can only give a media the run already holds, and so can the tries that follow it.
// The memo lets the draw step over them: from a remembered start it walks the remembered
// tries (one after another in the order they were made, a lookup where the chain jumps) and
// hands back the last one's media and end state, exactly what drawing them again would give.
#include <cstdint>
#include <vector>

#include "model/DrawTable.h"
#include "platform/mem/HugePages.h"

namespace generate {

class TryMemo {
public:
    // One try: its start and end states, the key of the media it gave and the draws it made.
    struct Step {
        uint32_t start = 0;
        uint32_t end = 0;
        uint64_t key = 0;
        uint32_t draws = 0;
    };
    // The walk over remembered tries: how many it covered, the last one's key and end state,
    // and the draws they made.
    struct Walk {
        int32_t tries = 0;
        uint64_t key = 0;
        uint32_t end = 0;
        int64_t draws = 0;
    };

    TryMemo() { clear(); }
    void clear();
    // The inputs that make a try what it is (table, layout, filter...) as a few numbers: when
    // they differ from the last call's, everything remembered is forgotten.
    void bind(const uint64_t* inputs, int count);
    // The draw table the tries are made with, by its entries: a table with other entries
    // (rebuilt in the same place or not) forgets everything remembered. The table's stamp
    // tells in one comparison that it is the one bound last; only a table with another stamp
    // is compared with the memo's copy of the entries (a copy elsewhere with the same entries
    // keeps what is remembered).
    void bindTable(const model::DrawTable& table);
    // Remembers a try (no more than kMaxSteps; later tries are simply not remembered).
    void record(const Step& step);
    // Walks up to `limit` remembered tries from `start`; false when no try began there.
    bool walk(uint32_t start, int32_t limit, Walk& out) const;
    // Asks early for the memory a walk from `start` reads first, so that the wait for it
    // overlaps other work (it changes nothing remembered).
    void prefetch(uint32_t start) const;
    size_t size() const { return steps_.size(); }

    static constexpr size_t kMaxSteps = size_t(1) << 22;

private:
    // A slot is 0 when free, else the step's index + 1 in the low kIndexBits bits and a few
    // bits of its start's hash above them, so that a lookup seldom reads a step that is not
    // the one sought.
    static constexpr int kIndexBits = 23;
    static constexpr uint32_t kIndexMask = (uint32_t(1) << kIndexBits) - 1;
    static_assert(kMaxSteps < kIndexMask, "a step's index + 1 must fit below the tag");
    static constexpr size_t kFirstSlots = 1024;

    int64_t find(uint32_t start) const;
    void grow();
    // Large runs remember millions of tries: their tables live on huge pages where the
    // system has them (first writes to fresh memory are most of what growing costs).
    std::vector<Step, mem::HugePageAllocator<Step>> steps_;
    std::vector<uint32_t, mem::HugePageAllocator<uint32_t>> slots_;
    size_t mask_ = 0;
    int shift_ = 0;  // 64 - log2(slots_.size()): a hash's top bits give its first slot
    std::vector<uint64_t> inputs_;
    uint64_t tableStamp_ = 0;     // the stamp of the table bound last (0: none yet)
    std::vector<int16_t> table_;  // its entries
};

}  // namespace generate
