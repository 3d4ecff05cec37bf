#pragma once
// Tuning of the cover passes of cMediaGroupA (MediaCover, MediaCover1 and the counting step of
// Cover).
//
// A pass lists, per record, the admitted codes of either half of the chosen matches (at most
// 3^7 = 2187 each) and adds 1 over their product, a run of ascending cells per high code. A
// pass of many single bets runs on worker threads that each own the high codes h with
// h % threads equal to their number; the calling thread keeps raising Progress and yielding at
// the record counts it would reach alone, and the map ends the same. Worker threads are used
// only when every record is valid, the map covers every combination and no counter can pass
// the 32-bit range, so errors are always raised by the plain pass, at the record that causes
// them.
#include <cstdint>

namespace groups {

struct CoverTuning {
    // Worker threads of a large pass; 0 takes the machine's hardware threads (at most 8), 1
    // keeps every pass on the calling thread.
    int threads = 0;
    // Single bets a pass must add before it goes to worker threads.
    int64_t minThreadedBets = int64_t(1) << 22;
};

// The tuning every cover pass reads (process-wide; tests and benchmarks change it).
CoverTuning& coverTuning();

}  // namespace groups
