/*
 * Scores sets of packed bets against outcome masks, giving hit ranges and the average media counts
 * that go with them. The constructors reduce each set to a sorted list of distinct 32-bit keys,
 * which the const scoring methods only read. Each scoring call builds four 256-entry tables from
 * the masks, so a bet is scored by looking up its key. MatchRange handles hits in one table,
 * MatchAve hits and group counts in all of them, and MatchAveBatch spreads MatchAve calls over
 * threads.
 */
#include "stats/StakeTableScorer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

#include "groups/cMediaGroup.h"
#include "model/PackedByteTables.h"
#include "platform/vb/VbError.h"

namespace stats {

namespace StakeTableScorer_detail {

bool masksValid(std::span<const uint8_t> masks) {
    if (masks.size() < static_cast<size_t>(model::kMatches)) return false;
    for (int m = 0; m < model::kMatches; ++m)
        if (masks[size_t(m)] > 7) return false;
    return true;
}

void checkMasks(std::span<const uint8_t> masks) {
    if (!masksValid(masks)) vb::raise(9);
}

inline float averageOf(uint64_t sum, int32_t media) {
    if (media <= 0) return 0;
    return static_cast<float>(static_cast<double>(sum) / media);
}

// Per hit count the least and greatest combined value (count sum x 16 + hits) of one
// table's bets; least > greatest marks a count no bet has.
template <typename T>
struct HitBuckets {
    std::array<T, 15> lo;
    std::array<T, 15> hi;
    HitBuckets() {
        // Starting at the type's maximum and 0 makes an unused count read as empty, while a real
        // value of 0 still registers because it sets lo to 0 as well.
        lo.fill(std::numeric_limits<T>::max());
        hi.fill(0);
    }
    bool has(int h) const { return lo[size_t(h)] <= hi[size_t(h)]; }
};

template <typename T>
void scoreAverages(const std::vector<std::vector<uint32_t>>& tables, std::span<const uint8_t> masks,
                   const GroupAdmitCounts& group, AverageScore& out) {
    std::array<std::array<T, 256>, 4> t;
    model::FillByteTables(t, [&](int o, int m) {
        const T hit = (masks[size_t(m)] >> o) & 1;
        // Hits sit in the low four bits and the count sum above them. If each of 14 matches adds a
        // count of 5 and a hit, the total is 14 x 81 = 1134, which splits into 1134 >> 4 = 70 and
        // 1134 & 15 = 14. Hits stop at 14, so they never carry into the sum.
        return static_cast<T>(static_cast<T>(group.Counts[size_t(o)][size_t(m)]) * 16 + hit);
    });
    const int32_t media = group.MediaCount;
    std::array<T, 15> allLo;
    std::array<T, 15> allHi{};
    allLo.fill(std::numeric_limits<T>::max());
    out.HitRange.assign(tables.size(), {14, 0});
    out.AveRange.assign(tables.size(), {14, 0, 14, 0});
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        HitBuckets<T> bk;
        for (const uint32_t key : tables[ti]) {
            const T v = model::LookupKey(t, key);
            const size_t h = static_cast<size_t>(v & 15);
            // Values in one slot share their low four bits, so comparing them whole compares their
            // count sums.
            bk.lo[h] = std::min(bk.lo[h], v);
            bk.hi[h] = std::max(bk.hi[h], v);
        }
        int least = 14, greatest = 0;
        bool any = false;
        for (int h = 0; h <= 14; ++h) {
            if (!bk.has(h)) continue;
            if (!any) least = h;
            greatest = h;
            any = true;
            allLo[size_t(h)] = std::min(allLo[size_t(h)], bk.lo[size_t(h)]);
            allHi[size_t(h)] = std::max(allHi[size_t(h)], bk.hi[size_t(h)]);
        }
        out.HitRange[ti] = {least, greatest};
        if (any) {
            // The lowest and highest average at the fewest hits come first, then the same pair at
            // the most hits.
            out.AveRange[ti] = {averageOf(bk.lo[size_t(least)] >> 4, media),
                                averageOf(bk.hi[size_t(least)] >> 4, media),
                                averageOf(bk.lo[size_t(greatest)] >> 4, media),
                                averageOf(bk.hi[size_t(greatest)] >> 4, media)};
        }
    }
    for (int h = 0; h <= 14; ++h) {
        const bool has = allLo[size_t(h)] <= allHi[size_t(h)];
        out.HitAve[0][size_t(h)] = has ? averageOf(allLo[size_t(h)] >> 4, media) : 0.0f;
        out.HitAve[1][size_t(h)] = has ? averageOf(allHi[size_t(h)] >> 4, media) : 0.0f;
    }
}

}  // namespace StakeTableScorer_detail

GroupAdmitCounts AdmitCountsOf(const groups::cMediaGroup& group) {
    GroupAdmitCounts g;
    g.Counts = group.Dist();
    g.MediaCount = group.Count();
    return g;
}

StakeTableScorer::StakeTableScorer(std::span<const model::cStakeSet> tables) {
    tables_.reserve(tables.size());
    for (const model::cStakeSet& s : tables) addTable(s);
}

StakeTableScorer::StakeTableScorer(std::span<const model::cStakeSet* const> tables) {
    tables_.reserve(tables.size());
    for (const model::cStakeSet* s : tables) addTable(*s);
}

void StakeTableScorer::addTable(const model::cStakeSet& set) {
    std::vector<uint32_t> keys;
    keys.reserve(static_cast<size_t>(set.TotalCount()));
    for (int32_t i = 1; i <= set.TotalCount(); ++i) {
        const model::PackedStake& p = set.record(i);
        // Bytes 12 34 56 78 (hex) become key 12345670; dropping the last half byte keeps bits
        // outside the key from making equal bets look different.
        keys.push_back((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                       (uint32_t(p[3]) & 0xF0u));
    }
    std::sort(keys.begin(), keys.end());
    // unique removes only neighbouring duplicates, hence the sort before it. Dropping repeats
    // cannot change a score, as scoring keeps only lowest and highest values.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    keys.shrink_to_fit();
    tables_.push_back(std::move(keys));
}

int32_t StakeTableScorer::MatchRange(int32_t table, std::span<const uint8_t> masks) const {
    using namespace StakeTableScorer_detail;
    checkMasks(masks);
    std::array<std::array<uint8_t, 256>, 4> t;
    model::FillByteTables(t, [&](int o, int m) { return static_cast<uint8_t>((masks[size_t(m)] >> o) & 1); });
    const std::vector<uint32_t>& keys = tables_.at(size_t(table));
    int lo = 14, hi = 0;
    constexpr size_t kBlock = 256;
    for (size_t start = 0; start < keys.size(); start += kBlock) {
        const size_t end = std::min(keys.size(), start + kBlock);
        for (size_t i = start; i < end; ++i) {
            const int h = model::LookupKey(t, keys[i]);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        if (lo == 0 && hi == 14) break;  // no later bet can widen the range
    }
    // A range of 3 to 11 hits packs to 3 * 16 + 11 = 59; a table without bets gives 14 * 16 + 0 =
    // 224, lowest above highest.
    return lo * 16 + hi;
}

AverageScore StakeTableScorer::MatchAve(std::span<const uint8_t> masks, const GroupAdmitCounts& group) const {
    using namespace StakeTableScorer_detail;
    checkMasks(masks);
    AverageScore out;
    // A count sum is at most 14 x media; x 16 + 14 must fit the value type.
    const uint64_t maxValue = uint64_t(14) * uint64_t(std::max(group.MediaCount, 0)) * 16 + 14;
    // The 32-bit type serves up to 19173961 media; one more pushes maxValue past its limit and
    // selects the 64-bit type.
    if (maxValue <= std::numeric_limits<uint32_t>::max())
        scoreAverages<uint32_t>(tables_, masks, group, out);
    else
        scoreAverages<uint64_t>(tables_, masks, group, out);
    return out;
}

// Result i belongs to job i. A job with invalid masks keeps its default score here, where MatchAve
// would raise an error.
std::vector<AverageScore> StakeTableScorer::MatchAveBatch(std::span<const AverageJob> jobs,
                                                          int threads) const {
    using namespace StakeTableScorer_detail;
    std::vector<AverageScore> out(jobs.size());
    const GroupAdmitCounts none;
    auto scoreOne = [&](size_t i) {
        const AverageJob& job = jobs[i];
        if (!masksValid(job.Masks)) return;
        try {
            out[i] = MatchAve(job.Masks, job.Group ? *job.Group : none);
        } catch (const std::exception&) {
            out[i] = AverageScore{};  // no exception may leave a worker thread
        }
    };
    unsigned n = threads > 0 ? unsigned(threads) : std::max(1u, std::thread::hardware_concurrency());
    // With 8 threads asked for and 3 jobs, n becomes 3. No jobs give 0, which takes the serial
    // path and so keeps n - 1 below from wrapping round.
    n = static_cast<unsigned>(std::min<size_t>(n, jobs.size()));
    if (n <= 1) {
        for (size_t i = 0; i < jobs.size(); ++i) scoreOne(i);
        return out;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands out each index once, so no two threads write the same element
        // of out and no lock is needed.
        for (size_t i = next++; i < jobs.size(); i = next++) scoreOne(i);
    };
    // The calling thread works too. A worker that cannot be started (no room for its stack,
    // too many threads) is simply not there: the threads already running and this one share
    // the jobs, and every started thread is joined before returning.
    std::vector<std::thread> workers;
    workers.reserve(n - 1);
    try {
        for (unsigned w = 1; w < n; ++w) workers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (std::thread& th : workers) th.join();
    return out;
}

}  // namespace stats
