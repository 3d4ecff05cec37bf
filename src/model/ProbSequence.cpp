#include "model/ProbSequence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include "model/BetCodes.h"
#include "platform/vb/VbError.h"

namespace model {

namespace {

// One scaled copy of the current list: entries [pos, end) of L, probabilities times t,
// codes plus add.
struct Run {
    size_t pos;
    size_t end;
    float t;
    int32_t add;
};

// The merge takes the lower copy's head unless a higher copy is behind it (at an earlier
// entry of L) with a larger value: on non-increasing columns and a non-increasing L that is
// the largest head, equal heads going to the lower copy; where rounding lifts a tied choice
// above the one before it, the choices keep their order.

// Appends the rest of two runs to o; run a is the lower copy.
ProbEntry* merge2(const ProbEntry* L, Run a, Run b, ProbEntry* o) {
    while (a.pos < a.end && b.pos < b.end) {
        const float ha = L[a.pos].Prob * a.t;
        const float hb = L[b.pos].Prob * b.t;
        if (b.pos < a.pos && ha < hb) {
            *o++ = {hb, L[b.pos].Code + b.add};
            ++b.pos;
        } else {
            *o++ = {ha, L[a.pos].Code + a.add};
            ++a.pos;
        }
    }
    for (; a.pos < a.end; ++a.pos) *o++ = {L[a.pos].Prob * a.t, L[a.pos].Code + a.add};
    for (; b.pos < b.end; ++b.pos) *o++ = {L[b.pos].Prob * b.t, L[b.pos].Code + b.add};
    return o;
}

// Merges three runs into o: list 1 is compared with list 0 only while it is behind list 0,
// list 2 with the chosen head only while it is behind that list.
void merge3(const ProbEntry* L, Run r0, Run r1, Run r2, ProbEntry* o) {
    if (r0.pos == r0.end) {
        merge2(L, r1, r2, o);
        return;
    }
    if (r1.pos == r1.end) {
        merge2(L, r0, r2, o);
        return;
    }
    if (r2.pos == r2.end) {
        merge2(L, r0, r1, o);
        return;
    }
    size_t i0 = r0.pos, i1 = r1.pos, i2 = r2.pos;
    const float t0 = r0.t, t1 = r1.t, t2 = r2.t;
    float h0 = L[i0].Prob * t0, h1 = L[i1].Prob * t1, h2 = L[i2].Prob * t2;
    for (;;) {
        const bool one = i1 < i0 && h0 < h1;
        const size_t ic = one ? i1 : i0;
        const float hc = one ? h1 : h0;
        if (i2 < ic && hc < h2) {
            *o++ = {h2, L[i2].Code + r2.add};
            if (++i2 == r2.end) break;
            h2 = L[i2].Prob * t2;
        } else if (one) {
            *o++ = {h1, L[i1].Code + r1.add};
            if (++i1 == r1.end) break;
            h1 = L[i1].Prob * t1;
        } else {
            *o++ = {h0, L[i0].Code + r0.add};
            if (++i0 == r0.end) break;
            h0 = L[i0].Prob * t0;
        }
    }
    r0.pos = i0;
    r1.pos = i1;
    r2.pos = i2;
    if (i0 == r0.end)
        merge2(L, r1, r2, o);
    else if (i1 == r1.end)
        merge2(L, r0, r2, o);
    else
        merge2(L, r0, r1, o);
}

// How many leading entries of L (m entries) scaled by t are above v.
size_t countAbove(const ProbEntry* L, size_t m, float t, float v) {
    return static_cast<size_t>(
        std::partition_point(L, L + m, [t, v](const ProbEntry& e) { return e.Prob * t > v; }) - L);
}

// Steps below this list length are merged on the calling thread alone.
constexpr size_t kParallelFrom = 59049;

// With every column non-increasing the merged output is the three runs ordered by
// (descending value, run, position); so for any value v the entries above v form a prefix of
// the output, and the runs can be cut at such values and the pieces merged apart, giving the
// same list. Needs every run non-increasing and free of NaN: every column non-increasing and
// made of probabilities 0..1.
void mergeStepParallel(const ProbEntry* L, size_t m, const float (&t)[3], int32_t w, ProbEntry* out,
                       unsigned parts) {
    const size_t total = 3 * m;
    auto above = [&](float v) {
        return countAbove(L, m, t[0], v) + countAbove(L, m, t[1], v) + countAbove(L, m, t[2], v);
    };
    // Cut k at the smallest value (searched over the bit patterns of 0..1, whose integer
    // order is their numeric order) with at most k * total / parts entries above it.
    std::vector<std::array<size_t, 3>> cuts(parts + 1);
    cuts[0] = {0, 0, 0};
    cuts[parts] = {m, m, m};
    for (unsigned k = 1; k < parts; ++k) {
        const size_t target = total * k / parts;
        uint32_t lo = 0, hi = 0x3F800000u;  // 0.0f .. 1.0f
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (above(std::bit_cast<float>(mid)) <= target)
                hi = mid;
            else
                lo = mid + 1;
        }
        const float v = std::bit_cast<float>(lo);
        // Targets grow with k, so the values fall and the cuts never move back.
        cuts[k] = {countAbove(L, m, t[0], v), countAbove(L, m, t[1], v), countAbove(L, m, t[2], v)};
    }
    auto piece = [&](unsigned k) {
        const auto& a = cuts[k];
        const auto& b = cuts[k + 1];
        merge3(L, Run{a[0], b[0], t[0], 0}, Run{a[1], b[1], t[1], w}, Run{a[2], b[2], t[2], 2 * w},
               out + a[0] + a[1] + a[2]);
    };
    // Pieces that get no thread (the system refuses one) are merged here.
    std::vector<std::thread> workers;
    workers.reserve(parts - 1);
    unsigned next = 1;
    try {
        for (; next < parts; ++next) workers.emplace_back(piece, next);
    } catch (const std::system_error&) {
    }
    for (unsigned k = next; k < parts; ++k) piece(k);
    piece(0);
    for (auto& th : workers) th.join();
}

// One merge step: the three copies of L (m entries) scaled by t and offset by 0, w, 2w,
// merged into out (3m entries) in descending value; on equal values the lower copy first.
void mergeStep(const ProbEntry* L, size_t m, const float (&t)[3], int32_t w, ProbEntry* out, unsigned parts) {
    if (parts > 1 && m >= kParallelFrom) {
        mergeStepParallel(L, m, t, w, out, parts);
        return;
    }
    merge3(L, Run{0, m, t[0], 0}, Run{0, m, t[1], w}, Run{0, m, t[2], 2 * w}, out);
}

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

bool isProbability(float v) { return v >= 0.0f && v <= 1.0f; }

}  // namespace

void ProbSequenceKernel(const SingleTable& t, std::vector<ProbEntry>& out, unsigned threads) {
    const int n = t.UBound();
    if (n < 0) {
        out.clear();
        return;
    }
    if (n >= kMatches) vb::raise(6);

    const size_t total = static_cast<size_t>(Pow3[n + 1]);
    out.resize(total);
    // Step s (s = 1..n, match n - s) writes 3^(s+1) entries; the last step writes `out`,
    // the others alternate with a scratch list of at most 3^n entries.
    std::unique_ptr<ProbEntry[]> scratch(n > 0 ? new ProbEntry[static_cast<size_t>(Pow3[n])] : nullptr);
    auto bufferOf = [&](int step) { return ((n - step) % 2 == 0) ? out.data() : scratch.get(); };

    // The last match's three choices in choice order, as they stand.
    ProbEntry* cur = bufferOf(0);
    for (int r = 0; r < 3; ++r) cur[r] = {finiteOrZero(t(r, n)), r};

    // Large steps are cut into pieces merged on worker threads when every column is a
    // non-increasing column of probabilities (then every list is sorted and free of NaN);
    // the result is the same.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (float v : t.data())
        if (!isProbability(v)) threads = 1;
    for (int i = 0; i <= n; ++i)
        if (t(0, i) < t(1, i) || t(1, i) < t(2, i)) threads = 1;

    size_t m = 3;
    for (int s = 1; s <= n; ++s) {
        const int i = n - s;
        ProbEntry* next = bufferOf(s);
        const float ti[3] = {finiteOrZero(t(0, i)), finiteOrZero(t(1, i)), finiteOrZero(t(2, i))};
        mergeStep(cur, m, ti, Pow3[s], next, threads);
        cur = next;
        m *= 3;
    }
}

void ProbSequenceKernel(const SingleTable& t, std::vector<ProbEntry>& out) { ProbSequenceKernel(t, out, 0); }

std::vector<ProbEntry> ProbSequenceKernel(const SingleTable& t) {
    std::vector<ProbEntry> out;
    ProbSequenceKernel(t, out, 0);
    return out;
}

void FillSequenceRank(const std::vector<ProbEntry>& seq, std::vector<int32_t>& rank) {
    const size_t n = seq.size();
    rank.resize(n);
    int32_t* r = rank.data();
    const ProbEntry* e = seq.data();
    for (size_t j = 0; j < n; ++j) r[e[j].Code] = static_cast<int32_t>(j);
}

}  // namespace model
