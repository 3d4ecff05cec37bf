// Cover of chosen matches: MediaCover, MediaCover1 and Cover (see GroupCover.h).
//
// The combination index over K chosen matches splits into a high half over the first K / 2
// positions and a low half over the rest: index = high * 3^(K - K/2) + low. A record's single
// bets are the product of its admitted high codes and its admitted low codes, each list at most
// 2187 long and built ascending by expanding one position after the other; the map is then
// incremented row by row (one row of 3^(K - K/2) cells per high code) over ascending offsets.
#include "groups/GroupCover.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>

#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace groups {

CoverTuning& coverTuning() {
    static CoverTuning tuning;
    return tuning;
}

namespace {

constexpr int kHalfMax = 2187;  // 3^7 codes of one half
constexpr int32_t kLongMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kLongMin = std::numeric_limits<int32_t>::min();

// The admitted outcome indices of each mask, ascending (the order of the mask table).
struct Admitted {
    int8_t n = 0;
    std::array<int8_t, 3> o{};
};
constexpr std::array<Admitted, 8> kAdmitted = [] {
    std::array<Admitted, 8> t{};
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < 3; ++k)
            if ((m >> k) & 1) t[m].o[t[m].n++] = static_cast<int8_t>(k);
    return t;
}();

// The chosen matches of a pass and the split of their combination index.
struct Chosen {
    int K = 0;           // number of chosen matches
    int Khi = 0;         // positions 0..Khi-1 make the high half
    int32_t width = 1;   // 3^(K - Khi): cells per high code
    int32_t combos = 1;  // 3^K
    std::array<int32_t, model::kMatches> games{};
};

// Error 9 for a match outside 0..13 or more than 14 entries (a list that long repeats a match,
// and its combinations would not fit a 32-bit index).
Chosen chooseMatches(std::span<const int32_t> lGames) {
    if (lGames.size() > static_cast<size_t>(model::kMatches)) vb::raise(9, kGroupASource);
    Chosen c;
    c.K = static_cast<int>(lGames.size());
    for (int p = 0; p < c.K; ++p) {
        if (lGames[p] < 0 || lGames[p] >= model::kMatches) vb::raise(9, kGroupASource);
        c.games[p] = lGames[p];
    }
    c.Khi = c.K / 2;
    c.width = model::Pow3[c.K - c.Khi];
    c.combos = model::Pow3[c.K];
    return c;
}

// Single bets of a record over the chosen matches; -1 when a chosen match holds a byte above 7.
inline int32_t betsOrBad(const model::MaskItems& m, const Chosen& c) {
    int32_t bets = 1;
    unsigned seen = 0;
    for (int p = 0; p < c.K; ++p) {
        const uint8_t mask = m[c.games[p]];
        seen |= mask;
        bets *= model::MaskCount[mask & 7];
    }
    return seen > 7 ? -1 : bets;
}

// As betsOrBad, raising error 9 for the bad byte.
inline int32_t recordBets(const model::MaskItems& m, const Chosen& c) {
    const int32_t bets = betsOrBad(m, c);
    if (bets < 0) vb::raise(9, kGroupASource);
    return bets;
}

// The ascending codes of positions from..to-1 (the first most significant) over the outcomes
// the record admits there; their number. The masks must be valid and none empty.
inline int halfCodes(const model::MaskItems& m, const Chosen& c, int from, int to, int32_t* out) {
    out[0] = 0;
    int n = 1;
    for (int p = from; p < to; ++p) {
        const Admitted& a = kAdmitted[m[c.games[p]]];
        if (a.n == 1) {
            const int32_t o = a.o[0];
            for (int i = 0; i < n; ++i) out[i] = out[i] * 3 + o;
            continue;
        }
        // Expand in place from the back: entry i becomes entries i*a.n .. i*a.n + a.n - 1,
        // which never reach below i, so every entry is read before it is overwritten.
        for (int i = n - 1; i >= 0; --i) {
            const int32_t base = out[i] * 3;
            for (int k = a.n - 1; k >= 0; --k) out[i * a.n + k] = base + a.o[k];
        }
        n *= a.n;
    }
    return n;
}

// The half-code lists of one record.
struct Lists {
    std::array<int32_t, kHalfMax> hi;
    std::array<int32_t, kHalfMax> lo;
    int nh = 0;
    int nl = 0;

    void build(const model::MaskItems& m, const Chosen& c) {
        nh = halfCodes(m, c, 0, c.Khi, hi.data());
        nl = halfCodes(m, c, c.Khi, c.K, lo.data());
    }
    // The largest combination index of the record (both lists are ascending).
    int64_t last(const Chosen& c) const { return int64_t(hi[nh - 1]) * c.width + lo[nl - 1]; }
};

// Adds 1 at every cell of the product of the lists whose high code h has h % stride == phase,
// raising mx to every new value; true when a counter passed the 32-bit range (it then holds the
// smallest 32-bit value).
inline bool addProduct(int32_t* map, int32_t width, const Lists& l, int stride, int phase, int32_t& mx) {
    uint32_t wrapped = 0;
    int32_t top = mx;
    for (int a = 0; a < l.nh; ++a) {
        const int32_t h = l.hi[a];
        if (stride > 1 && h % stride != phase) continue;
        int32_t* row = map + static_cast<size_t>(h) * width;
        for (int b = 0; b < l.nl; ++b) {
            int32_t& cell = row[l.lo[b]];
            const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(cell) + 1u);
            cell = v;
            top = std::max(top, v);
            wrapped |= static_cast<uint32_t>(v == kLongMin);
        }
    }
    mx = top;
    return wrapped != 0;
}

// Takes back what addProduct added for the whole product.
inline void subtractProduct(int32_t* map, int32_t width, const Lists& l) {
    for (int a = 0; a < l.nh; ++a) {
        int32_t* row = map + static_cast<size_t>(l.hi[a]) * width;
        for (int b = 0; b < l.nl; ++b) {
            int32_t& cell = row[l.lo[b]];
            cell = static_cast<int32_t>(static_cast<uint32_t>(cell) - 1u);
        }
    }
}

// One pass over the records of a group into a map of combination indexes.
struct Pass {
    Pass(const cMediaGroupA& group, const Chosen& chosen, std::span<int32_t> cells)
        : g(group), c(chosen), map(cells) {}

    const cMediaGroupA& g;
    Chosen c;
    std::span<int32_t> map;
    int32_t* coverMax = nullptr;  // raised to the largest counter reached (may be null)
    int32_t* progress = nullptr;  // the caller's running counter (null: no progress)
    int32_t step = 1;
    int yieldEvery = 243;   // yield after records 1, yieldEvery + 1, ...
    bool mapClear = false;  // the map is known to hold only zeros

    int64_t run();

private:
    bool canBatch();
    int64_t runPlain();
    int64_t runBatched();
    // Raises Progress and yields for records from..to-1 as the plain pass would after each.
    void afterRecords(int32_t from, int32_t to) const;
    bool yieldsAfter(int32_t i) const { return (i + 1) % yieldEvery == 1; }
    int64_t total_ = 0;
};

// Whether the pass may take the batched form: every record valid, the map covering every
// combination and no counter able to pass the 32-bit range (a record adds at most 1 to a cell),
// and enough single bets to pay for the checks. Sums the single bets into total_ on the way.
bool Pass::canBatch() {
    if (map.size() < static_cast<size_t>(c.combos)) return false;
    const int32_t n = g.Count();
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t bets = betsOrBad(g.masks(i), c);
        if (bets < 0) return false;
        total += bets;
    }
    if (total < coverTuning().minBatchedBets || (!mapClear && total < c.combos / 4)) return false;
    if (!mapClear) {
        const int32_t top = *std::max_element(map.begin(), map.begin() + c.combos);
        if (top > kLongMax - n) return false;
    }
    total_ = total;
    return true;
}

int64_t Pass::run() {
    if (g.Count() == 0) return 0;
    if (canBatch()) return runBatched();
    return runPlain();
}

void Pass::afterRecords(int32_t from, int32_t to) const {
    for (int32_t i = from; i < to; ++i) {
        if (progress) g.StepProgress(*progress, step);
        if (yieldsAfter(i)) util::detail::yieldToEvents();
    }
}

int64_t Pass::runPlain() {
    const int32_t n = g.Count();
    const auto lists = std::make_unique<Lists>();
    int64_t total = 0;
    int32_t mx = coverMax ? *coverMax : kLongMin;
    for (int32_t i = 0; i < n; ++i) {
        const model::MaskItems& m = g.masks(i);
        const int32_t bets = recordBets(m, c);
        if (bets != 0) {
            total += bets;
            lists->build(m, c);
            if (lists->last(c) >= static_cast<int64_t>(map.size())) vb::raise(9, kGroupASource);
            const int32_t before = mx;
            if (addProduct(map.data(), c.width, *lists, 1, 0, mx)) {
                // The record that overflows is taken back whole: the map keeps the records
                // before it.
                subtractProduct(map.data(), c.width, *lists);
                if (coverMax) *coverMax = before;
                vb::raise(6, kGroupASource);
            }
            if (coverMax) *coverMax = mx;
        }
        afterRecords(i, i + 1);
    }
    return total;
}

// A run of records sorted by high code: row h of the map receives, one after the other, the low
// lists of the records that admit h, so that each row is loaded once per batch.
struct Batch {
    std::vector<int32_t> hiPool, loPool;    // the records' lists back to back
    std::vector<int32_t> hiStart, loStart;  // per record of the batch, plus an end entry
    std::vector<int32_t> rowStart;          // per high code, plus an end entry: into entries
    std::vector<int32_t> entries;           // record numbers of the batch, row by row
    std::vector<int64_t> rowWork;           // cells added per row, for splitting the rows
    std::unique_ptr<Lists> scratch = std::make_unique<Lists>();

    void clear(int32_t rows) {
        hiPool.clear();
        loPool.clear();
        hiStart.assign(1, 0);
        loStart.assign(1, 0);
        rowStart.assign(static_cast<size_t>(rows) + 1, 0);
    }
    void add(const model::MaskItems& m, const Chosen& c) {
        scratch->build(m, c);
        hiPool.insert(hiPool.end(), scratch->hi.begin(), scratch->hi.begin() + scratch->nh);
        loPool.insert(loPool.end(), scratch->lo.begin(), scratch->lo.begin() + scratch->nl);
        hiStart.push_back(static_cast<int32_t>(hiPool.size()));
        loStart.push_back(static_cast<int32_t>(loPool.size()));
        for (int a = 0; a < scratch->nh; ++a)
            ++rowStart[static_cast<size_t>(scratch->hi[static_cast<size_t>(a)]) + 1];
    }
    // A record without single bets keeps its number and adds nothing.
    void addEmpty() {
        hiStart.push_back(static_cast<int32_t>(hiPool.size()));
        loStart.push_back(static_cast<int32_t>(loPool.size()));
    }
    size_t poolSize() const { return hiPool.size() + loPool.size(); }
    int32_t records() const { return static_cast<int32_t>(hiStart.size()) - 1; }
    // Sorts the records into their rows (a counting sort by high code).
    void sort() {
        const size_t rows = rowStart.size() - 1;
        for (size_t h = 0; h < rows; ++h) rowStart[h + 1] += rowStart[h];
        entries.resize(static_cast<size_t>(rowStart[rows]));
        std::vector<int32_t> fill(rowStart.begin(), rowStart.end() - 1);
        rowWork.assign(rows, 0);
        for (int32_t r = 0; r < records(); ++r) {
            const int64_t width = loStart[static_cast<size_t>(r) + 1] - loStart[static_cast<size_t>(r)];
            for (int32_t a = hiStart[static_cast<size_t>(r)]; a < hiStart[static_cast<size_t>(r) + 1]; ++a) {
                const auto h = static_cast<size_t>(hiPool[static_cast<size_t>(a)]);
                entries[static_cast<size_t>(fill[h]++)] = r;
                rowWork[h] += width;
            }
        }
    }
    // Adds the batch to rows from..to-1 of the map; the largest new value.
    int32_t apply(int32_t* map, int32_t width, size_t from, size_t to) const {
        int32_t top = kLongMin;
        for (size_t h = from; h < to; ++h) {
            int32_t* row = map + h * static_cast<size_t>(width);
            for (int32_t e = rowStart[h]; e < rowStart[h + 1]; ++e) {
                const auto r = static_cast<size_t>(entries[static_cast<size_t>(e)]);
                const int32_t* lo = loPool.data() + loStart[r];
                const int32_t n = loStart[r + 1] - loStart[r];
                // Four running maxima keep the comparisons off one dependency chain.
                int32_t t1 = top, t2 = top, t3 = top;
                int32_t b = 0;
                for (; b + 4 <= n; b += 4) {
                    top = std::max(top, ++row[lo[b]]);
                    t1 = std::max(t1, ++row[lo[b + 1]]);
                    t2 = std::max(t2, ++row[lo[b + 2]]);
                    t3 = std::max(t3, ++row[lo[b + 3]]);
                }
                for (; b < n; ++b) top = std::max(top, ++row[lo[b]]);
                top = std::max(std::max(top, t1), std::max(t2, t3));
            }
        }
        return top;
    }
};

int64_t Pass::runBatched() {
    const CoverTuning& tuning = coverTuning();
    const int threads =
        tuning.threads > 0
            ? tuning.threads
            : static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
    const auto rows = static_cast<size_t>(model::Pow3[c.Khi]);
    // A batch holds about this many single bets (at least two per cell of the map, so that a
    // row is reused within a batch), at most 65,536 records and lists of at most 2^18 codes.
    const int64_t batchBets = std::max<int64_t>(int64_t(1) << 22, 2 * int64_t(c.combos)) * threads;
    constexpr int32_t kBatchRecords = 65536;
    // The lists of a batch stay small enough for the cache (1 MB), as every row reads them.
    constexpr size_t kBatchPool = size_t(1) << 18;

    const int32_t n = g.Count();
    int32_t mx = coverMax ? *coverMax : kLongMin;
    Batch batch;
    for (int32_t i = 0; i < n;) {
        batch.clear(static_cast<int32_t>(rows));
        int64_t bets = 0;
        int32_t end = i;
        for (; end < n && bets < batchBets && end - i < kBatchRecords && batch.poolSize() < kBatchPool;
             ++end) {
            const model::MaskItems& m = g.masks(end);
            const int32_t p = betsOrBad(m, c);
            if (p > 0)
                batch.add(m, c);
            else
                batch.addEmpty();
            bets += std::max(p, 0);
        }
        batch.sort();
        // Rows split into contiguous parts of about equal work, one per thread.
        const int parts = bets >= tuning.minThreadBets ? threads : 1;
        if (parts == 1) {
            mx = std::max(mx, batch.apply(map.data(), c.width, 0, rows));
        } else {
            int64_t work = 0;
            for (int64_t w : batch.rowWork) work += w;
            std::vector<size_t> cut{0};
            int64_t sum = 0;
            for (size_t h = 0; h < rows && static_cast<int>(cut.size()) < parts; ++h) {
                sum += batch.rowWork[h];
                if (sum * parts >= work * static_cast<int64_t>(cut.size())) cut.push_back(h + 1);
            }
            while (cut.size() <= static_cast<size_t>(parts)) cut.push_back(rows);
            cut.back() = rows;
            std::vector<int32_t> tops(static_cast<size_t>(parts), kLongMin);
            const auto part = [&](int t) {
                tops[static_cast<size_t>(t)] = batch.apply(map.data(), c.width, cut[static_cast<size_t>(t)],
                                                           cut[static_cast<size_t>(t) + 1]);
            };
            std::vector<std::thread> pool;
            pool.reserve(static_cast<size_t>(parts));
            try {
                for (int t = 1; t < parts; ++t) pool.emplace_back(part, t);
            } catch (...) {
                // No more threads to be had: the calling thread takes the parts left over.
                for (int t = static_cast<int>(pool.size()) + 1; t < parts; ++t) part(t);
            }
            part(0);
            for (auto& th : pool) th.join();
            for (int32_t top : tops) mx = std::max(mx, top);
        }
        if (coverMax) *coverMax = mx;
        afterRecords(i, end);
        i = end;
    }
    return total_;
}

}  // namespace

float cMediaGroupA::MediaCover(std::span<const int32_t> lGames, std::span<int32_t> lMapper,
                               int32_t& lCoverMax, int32_t& lProgress, int32_t lStep) const {
    if (lGames.empty() || Count() == 0) return 0.0f;
    Pass pass(*this, chooseMatches(lGames), lMapper);
    pass.coverMax = &lCoverMax;
    pass.progress = &lProgress;
    pass.step = lStep;
    pass.yieldEvery = 243;
    return static_cast<float>(pass.run());
}

float cMediaGroupA::MediaCover1(std::span<const int32_t> lGames, std::span<int32_t> lMapper,
                                int32_t& lCoverMax) const {
    if (lGames.empty() || Count() == 0) return 0.0f;
    Pass pass(*this, chooseMatches(lGames), lMapper);
    pass.coverMax = &lCoverMax;
    pass.yieldEvery = 243;
    return static_cast<float>(pass.run());
}

int32_t cMediaGroupA::Cover(std::span<const int32_t> lGames, int32_t lMin, int32_t lMax,
                            std::span<int32_t> lMapper) const {
    if (lGames.empty()) return 0;
    const Chosen c = chooseMatches(lGames);

    // Records covering each combination of the chosen matches.
    std::vector<int32_t> counts(static_cast<size_t>(c.combos), 0);
    {
        Pass pass(*this, c, counts);
        pass.yieldEvery = 1024;
        pass.mapClear = true;
        pass.run();
    }

    const auto kept = [&](int32_t j) {
        return counts[static_cast<size_t>(j)] >= lMin && counts[static_cast<size_t>(j)] <= lMax;
    };
    bool anyKept = false;
    for (int32_t j = 0; j < c.combos && !anyKept; ++j) anyKept = kept(j);
    if (!anyKept) {
        for (int32_t j = 1; j < c.combos; j += 100) util::detail::yieldToEvents();
        return 0;
    }
    if (lMapper.size() < static_cast<size_t>(model::kStakeCount)) vb::raise(9, kGroupASource);

    // Stake-code weight of each chosen position; a match listed twice takes the outcome of its
    // first position (the later ones are overwritten by it) and its weight counts once.
    std::array<int32_t, model::kMatches> weight{};
    std::array<bool, model::kMatches> fixed{};
    for (int p = 0; p < c.K; ++p) {
        const int32_t g = c.games[p];
        weight[p] = fixed[g] ? 0 : model::Pow3[model::kMatches - 1 - g];
        fixed[g] = true;
    }
    // Offsets of the free matches (every result each): stake code = base + high + low, the high
    // offsets over matches 1..7, the low ones over matches 8..14 (both ascending).
    constexpr int kHalf = model::kMatches / 2;
    const auto freeOffsets = [&](int from, std::array<int32_t, kHalfMax>& out) {
        out[0] = 0;
        int n = 1;
        for (int g = from; g < from + kHalf; ++g) {
            if (fixed[g]) continue;
            const int32_t w = model::Pow3[model::kMatches - 1 - g];
            for (int i = n - 1; i >= 0; --i) {
                const int32_t v = out[i];
                for (int k = 2; k >= 0; --k) out[i * 3 + k] = v + k * w;
            }
            n *= 3;
        }
        return n;
    };
    const auto offsets = std::make_unique<Lists>();
    offsets->nh = freeOffsets(0, offsets->hi);
    offsets->nl = freeOffsets(kHalf, offsets->lo);

    // Every kept combination, in ascending order of j (an odometer over the chosen positions,
    // the last fastest), with its stake-code base.
    const auto walk = [&](auto&& visit) {
        std::array<int8_t, model::kMatches> digit{};
        int32_t base = 0;
        for (int32_t j = 0; j < c.combos; ++j) {
            visit(j, base);
            int p = c.K - 1;
            while (p >= 0 && digit[p] == 2) {
                digit[p] = 0;
                base -= 2 * weight[p];
                --p;
            }
            if (p >= 0) {
                ++digit[p];
                base += weight[p];
            }
        }
    };
    uint32_t wrapped = 0;
    int32_t* map = lMapper.data();
    walk([&](int32_t j, int32_t base) {
        if (kept(j)) {
            for (int a = 0; a < offsets->nh; ++a) {
                int32_t* row = map + base + offsets->hi[a];
                for (int b = 0; b < offsets->nl; ++b) {
                    int32_t& cell = row[offsets->lo[b]];
                    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(cell) + 1u);
                    cell = v;
                    wrapped |= static_cast<uint32_t>(v == kLongMin);
                }
            }
        }
        if (j % 100 == 1) util::detail::yieldToEvents();
    });
    if (wrapped) {
        // A counter passed the 32-bit range: the map is given back as it was before the call.
        walk([&](int32_t j, int32_t base) {
            if (!kept(j)) return;
            for (int a = 0; a < offsets->nh; ++a) {
                int32_t* row = map + base + offsets->hi[a];
                for (int b = 0; b < offsets->nl; ++b) {
                    int32_t& cell = row[offsets->lo[b]];
                    cell = static_cast<int32_t>(static_cast<uint32_t>(cell) - 1u);
                }
            }
        });
        vb::raise(6, kGroupASource);
    }
    return 0;
}

}  // namespace groups
