#include "model/ProbSequence.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/BetCodes.h"
#include "platform/vb/VbError.h"

namespace model {

namespace {

// Appends the rest of two lists, scaled by ta and tb, to o; on equal heads list a first.
// Codes of list b get `addB` (list a's offset is already in addA).
ProbEntry* merge2(const ProbEntry* L, size_t m, size_t ia, float ta, int32_t addA, size_t ib, float tb,
                  int32_t addB, ProbEntry* o) {
    while (ia < m && ib < m) {
        const float ha = L[ia].Prob * ta;
        const float hb = L[ib].Prob * tb;
        if (!(ha < hb)) {
            *o++ = {ha, L[ia].Code + addA};
            ++ia;
        } else {
            *o++ = {hb, L[ib].Code + addB};
            ++ib;
        }
    }
    for (; ia < m; ++ia) *o++ = {L[ia].Prob * ta, L[ia].Code + addA};
    for (; ib < m; ++ib) *o++ = {L[ib].Prob * tb, L[ib].Code + addB};
    return o;
}

// One merge step: the three copies of L (m entries) scaled by t0, t1, t2 and offset by
// 0, w, 2w merged into out (3m entries) in descending value; on equal heads the lower copy
// first. While all three copies have entries every choice picks a valid head, so values
// that break the usual order (not sorted columns) change the order but never the bounds.
void mergeStep(const ProbEntry* L, size_t m, float t0, float t1, float t2, int32_t w, ProbEntry* out) {
    const int32_t w2 = 2 * w;
    size_t i0 = 0, i1 = 0, i2 = 0;
    float h0 = L[0].Prob * t0, h1 = L[0].Prob * t1, h2 = L[0].Prob * t2;
    ProbEntry* o = out;
    for (;;) {
        if (!(h0 < h1) && !(h0 < h2)) {
            *o++ = {h0, L[i0].Code};
            if (++i0 == m) break;
            h0 = L[i0].Prob * t0;
        } else if (!(h1 < h2)) {
            *o++ = {h1, L[i1].Code + w};
            if (++i1 == m) break;
            h1 = L[i1].Prob * t1;
        } else {
            *o++ = {h2, L[i2].Code + w2};
            if (++i2 == m) break;
            h2 = L[i2].Prob * t2;
        }
    }
    if (i0 == m)
        merge2(L, m, i1, t1, w, i2, t2, w2, o);
    else if (i1 == m)
        merge2(L, m, i0, t0, 0, i2, t2, w2, o);
    else
        merge2(L, m, i0, t0, 0, i1, t1, w, o);
}

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void ProbSequenceKernel(const SingleTable& t, std::vector<ProbEntry>& out) {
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

    ProbEntry* cur = bufferOf(0);
    for (int r = 0; r < 3; ++r) cur[r] = {finiteOrZero(t(r, n)), r};
    // Normally already in order; a column that is not keeps equal values in choice order.
    std::stable_sort(cur, cur + 3, [](const ProbEntry& a, const ProbEntry& b) { return a.Prob > b.Prob; });
    size_t m = 3;
    for (int s = 1; s <= n; ++s) {
        const int i = n - s;
        ProbEntry* next = bufferOf(s);
        mergeStep(cur, m, finiteOrZero(t(0, i)), finiteOrZero(t(1, i)), finiteOrZero(t(2, i)), Pow3[s], next);
        cur = next;
        m *= 3;
    }
}

std::vector<ProbEntry> ProbSequenceKernel(const SingleTable& t) {
    std::vector<ProbEntry> out;
    ProbSequenceKernel(t, out);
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
