#pragma once
// Tuning of the cover passes of cMediaGroupA (MediaCover, MediaCover1 and the counting step of
// Cover).
//
// A pass lists, per record, the admitted codes of either half of the chosen matches (at most
// 3^7 = 2187 each) and adds 1 over their product: one row of the map per high code, ascending
// low codes within it. Two forms give the same map:
//   - record by record, raising Progress and yielding after each record. Errors (a byte that
//     is no mask, a map too small, a counter past the 32-bit range) are raised at the record
//     that causes them, with the records before it added.
//   - in batches of records sorted by high code, so that each row is loaded once per batch
//     and receives the low lists of every record of the batch that admits it; the rows of a
//     large batch are split among worker threads. Progress and the yields for the records of
//     a batch follow once the batch is in the map. Taken only when every record is valid, the
//     map covers every combination and no counter can pass the 32-bit range, so it never
//     raises.
#include <cstdint>

namespace groups {

struct CoverTuning {
    // Threads of a large batch (the calling thread among them); 0 takes the machine's hardware
    // threads (at most 8), 1 keeps every batch on the calling thread.
    int threads = 0;
    // Single bets a pass must add before it takes the batched form.
    int64_t minBatchedBets = int64_t(1) << 20;
    // Single bets a batch must hold before its rows go to worker threads.
    int64_t minThreadBets = int64_t(1) << 20;
};

// The tuning every cover pass reads (process-wide; tests and benchmarks change it).
CoverTuning& coverTuning();

}  // namespace groups
