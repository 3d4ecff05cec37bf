// Range statistics of the number lists: distinct counts, median, k-th values, trimmed and
// plain means, variance and deviations, frequency, rank, modes, arithmetic runs, streaks,
// gaps and distinct values.
//
// Arithmetic: partial sums are stored in the measure type M; squares, quotients and roots
// are taken in double and stored in M. Neighbour tests use a tolerance of 0.00001 (in
// float for the float list, in double otherwise); neighbour differences and the middle-pair
// sum of the integer list are formed in checked 32-bit arithmetic (error 6 on overflow).
// A floating result that runs out of range (a sum, a difference, a tolerance test) raises
// error 6 instead of giving an infinity.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/vb/VbError.h"
#include "util/cArraySort.h"

namespace util {
namespace {

// Difference a - b in the list's arithmetic: error 6 when it leaves the number type (an
// infinity from finite operands, or beyond the 32-bit range in the integer list).
template <typename F>
inline F floatDiff(F a, F b) {
    const F r = a - b;
    // Infinite operands pass through without an error. Finite floats such as 3e38 and -3e38 differ
    // by more than a float can hold and raise.
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) vb::raise(6);
    return r;
}
inline float diffOf(float a, float b) { return floatDiff(a, b); }
inline double diffOf(double a, double b) { return floatDiff(a, b); }
inline int32_t diffOf(int32_t a, int32_t b) {
    int32_t r;
    // The builtin reports overflow without undefined signed arithmetic: 2147483647 - (-1) raises
    // error 6.
    if (__builtin_sub_overflow(a, b, &r)) vb::raise(6);
    return r;
}

// |x - v| <= 0.00001, in float for float operands, in double otherwise.
inline bool nearVal(float x, float v) {
    // A NaN makes the comparison false, so it is near nothing, not even another NaN.
    const float d = std::fabs(floatDiff(x, v));
    return d <= 0.00001f;
}
inline bool nearVal(double x, double v) { return std::fabs(floatDiff(x, v)) <= 0.00001; }
inline bool nearVal(int32_t x, float v) {
    // A double holds every int32_t and every float exactly. Item 16777217 therefore stays 1 away
    // from 16777216, while in float it would round to that value and match.
    return std::fabs(static_cast<double>(x) - static_cast<double>(v)) <= 0.00001;
}

// Whether two neighbouring items are apart (plain inequality for integers, with the
// overflow check of their difference).
template <typename E>
inline bool apart(E cur, E prev) {
    if constexpr (std::is_integral_v<E>) {
        return diffOf(cur, prev) != 0;
    } else {
        return !nearVal(diffOf(cur, prev), static_cast<E>(0));
    }
}

// Narrows a double result to M. The first test catches a result that is already infinite, the
// second a finite one too large for M, such as 1e39 for float. Unlike floatDiff, it raises on an
// infinity whatever its source; a NaN passes.
template <typename M>
inline M store(double v) {
    if (std::isinf(v)) vb::raise(6);
    const M r = static_cast<M>(v);
    if (std::isinf(r)) vb::raise(6);
    return r;
}

// Adds the two middle items for Median in the list's own type. Two integers of 2000000000 raise
// here; a floating sum that becomes infinite is caught by the store that Median applies next.
template <typename E>
inline E midSum(E a, E b) {
    if constexpr (std::is_integral_v<E>) {
        E r;
        if (__builtin_add_overflow(a, b, &r)) vb::raise(6);
        return r;
    } else {
        return a + b;
    }
}

// The length of the longest stretch of consecutive indices in [from, to] where `hit` holds.
template <typename Hit>
inline int32_t longestRun(int32_t from, int32_t to, Hit hit) {
    int32_t best = 0;
    int32_t cur = 0;
    for (int32_t i = from; i <= to; ++i) {
        if (hit(i)) {
            // best is raised on each hit, so a stretch that reaches `to` needs no closing step. An
            // empty range gives 0.
            if (++cur > best) best = cur;
        } else {
            cur = 0;
        }
    }
    return best;
}

// How many indices in [from, to] `hit` holds for.
template <typename Hit>
inline int32_t countWhere(int32_t from, int32_t to, Hit hit) {
    int32_t n = 0;
    for (int32_t i = from; i <= to; ++i)
        if (hit(i)) ++n;
    return n;
}

}  // namespace

// Relies on equal items standing side by side after ensureSorted: 3, 5, 3 becomes 3, 3, 5 and
// gives 2. The comparison is exact, while Unique uses the tolerance for floating lists.
template <typename E, typename M>
int32_t ArraySortT<E, M>::CountEx(int32_t Lb, int32_t Ub) {
    if (count_ == 0) return 0;
    ensureSorted(Lb, Ub);
    int32_t s, e;
    range(Lb, Ub, s, e);
    int32_t n = 1;
    for (int32_t i = s + 1; i <= e; ++i)
        if (at(i) != at(i - 1)) ++n;
    return n;
}

template <typename E, typename M>
M ArraySortT<E, M>::Median(int32_t Lb, int32_t Ub) {
    if (count_ == 0) return 0;
    ensureSorted(Lb, Ub);
    int32_t s, e;
    range(Lb, Ub, s, e);
    // The sum is formed in 64 bits so that two large indices cannot overflow. For s = 2, e = 6 the
    // middle is item 4; for s = 2, e = 5, m is 3 and items 3 and 4 are averaged. Dividing by 2.0
    // keeps the half, so integers 3 and 4 give 3.5.
    const int32_t m = static_cast<int32_t>((static_cast<int64_t>(s) + e) / 2);
    if ((e - s) % 2 == 0) return static_cast<M>(at(m));
    return store<M>(static_cast<double>(midSum(at(m), at(m + 1))) / 2.0);
}

// Index counts from 1 at the largest item: with s = 0, e = 4, Index 2 reads at(3). Duplicates hold
// separate places, so the second largest of 7, 9, 9 is 9. A bad Index returns -1 before the list
// is sorted; a list may also hold -1 as a real item.
template <typename E, typename M>
E ArraySortT<E, M>::Large(int32_t Index, int32_t Lb, int32_t Ub) {
    if (count_ == 0) return static_cast<E>(-1);
    int32_t s, e;
    range(Lb, Ub, s, e);
    const int32_t n = e - s + 1;
    if (Index < 1 || Index > n) return static_cast<E>(-1);
    ensureSorted(Lb, Ub);
    return at(e + 1 - Index);
}

template <typename E, typename M>
E ArraySortT<E, M>::Small(int32_t Index, int32_t Lb, int32_t Ub) {
    if (count_ == 0) return static_cast<E>(-1);
    int32_t s, e;
    range(Lb, Ub, s, e);
    const int32_t n = e - s + 1;
    if (Index < 1 || Index > n) return static_cast<E>(-1);
    ensureSorted(Lb, Ub);
    // Index 1 is the smallest item: with s = 0, Index 2 reads at(1).
    return at(s + Index - 1);
}

template <typename E, typename M>
M ArraySortT<E, M>::Mt(int32_t lT, int32_t Lb, int32_t Ub) {
    if (count_ == 0) return 0;
    // A negative trim would sum positions outside the range (and the list).
    if (lT < 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    // d is the number of items left after lT are cut from each end, formed in 64 bits so that
    // doubling lT cannot overflow. Ten items with lT = 2 leave 6; five with lT = 3 give -1, and
    // the result is 0. When d is positive, the loop below visits exactly d items.
    const int64_t d = static_cast<int64_t>(e) - s + 1 - 2 * static_cast<int64_t>(lT);
    if (d <= 0) return 0;
    ensureSorted(Lb, Ub);
    M sum = 0;
    for (int32_t i = s + lT; i <= e - lT; ++i) sum = store<M>(static_cast<double>(sum) + at(i));
    return store<M>(static_cast<double>(sum) / static_cast<double>(d));
}

// Works in list order and needs no sorting, so it can be const. The running sum is rounded to M at
// every step, so in a float list the order of the items can affect the last digits.
template <typename E, typename M>
M ArraySortT<E, M>::Ave(int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    const int32_t n = e - s + 1;
    if (n <= 0) return 0;
    M sum = 0;
    for (int32_t i = s; i <= e; ++i) sum = store<M>(static_cast<double>(sum) + at(i));
    return store<M>(static_cast<double>(sum) / n);
}

namespace {
// Sum of squared deviations from mean over s..e, each partial sum stored in M.
template <typename M, typename Get>
M squaredDeviations(int32_t s, int32_t e, M mean, Get at) {
    M sum = 0;
    for (int32_t i = s; i <= e; ++i) {
        const double d = static_cast<double>(at(i)) - static_cast<double>(mean);
        sum = store<M>(static_cast<double>(sum) + d * d);
    }
    return sum;
}
}  // namespace

// Divides by n, not n - 1: items 2, 4, 6 have mean 4 and squared deviations 4 + 0 + 4 = 8, giving
// 8 / 3.
template <typename E, typename M>
M ArraySortT<E, M>::var(int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    const int32_t n = e - s + 1;
    if (n <= 0) return 0;
    // Ave gets the caller's Lb and Ub, not s and e, because it passes them through range itself.
    const M mean = Ave(Lb, Ub);
    const M sum = squaredDeviations<M>(s, e, mean, [this](int32_t i) { return at(i); });
    return store<M>(static_cast<double>(sum) / n);
}

template <typename E, typename M>
M ArraySortT<E, M>::stdev(int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    const int32_t n = e - s + 1;
    if (n <= 0) return 0;
    const M mean = Ave(Lb, Ub);
    const M sum = squaredDeviations<M>(s, e, mean, [this](int32_t i) { return at(i); });
    // The quotient goes into the root as a double, without the rounding to M that var's result has
    // had.
    return store<M>(std::sqrt(static_cast<double>(sum) / n));
}

// Sample deviation (divisor n - 1) relative to the mean, hence at least two items. Items 2, 4, 6
// give sqrt(8 / 2) / 4 = 0.5. A zero mean returns 0 to avoid the division, and a negative mean
// gives a negative result.
template <typename E, typename M>
M ArraySortT<E, M>::rsd(int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    const int32_t n = e - s + 1;
    if (n < 2) return 0;
    const M mean = Ave(Lb, Ub);
    if (mean == 0) return 0;
    const M sum = squaredDeviations<M>(s, e, mean, [this](int32_t i) { return at(i); });
    return store<M>(std::sqrt(static_cast<double>(sum) / (n - 1)) / static_cast<double>(mean));
}

template <typename E, typename M>
int32_t ArraySortT<E, M>::Freq(M r1, M r2, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    if (e < s) return 0;
    // The bounds may come in either order and both are included, without a tolerance: r1 = 5, r2 =
    // 2 over 2, 3, 5, 6 gives 3.
    const double lo = r1 < r2 ? r1 : r2;
    const double hi = r1 < r2 ? r2 : r1;
    int32_t n = 0;
    for (int32_t i = s; i <= e; ++i) {
        const double x = static_cast<double>(at(i));
        if (lo <= x && x <= hi) ++n;
    }
    return n;
}

// One more than the number of smaller items, so equal items share a rank: in 10, 20, 20, 30 the
// value 20 ranks 2. The value need not be in the list; 35 ranks 5 there.
template <typename E, typename M>
M ArraySortT<E, M>::Rank(M myValue, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    int32_t n = 1;
    const double v = myValue;
    for (int32_t i = s; i <= e; ++i)
        if (static_cast<double>(at(i)) < v) ++n;
    return static_cast<M>(n);
}

template <typename E, typename M>
std::vector<M> ArraySortT<E, M>::Mode(int32_t Lb, int32_t Ub) {
    if (count_ == 0) return {};
    ensureSorted(Lb, Ub);
    int32_t s, e;
    range(Lb, Ub, s, e);
    std::vector<M> out;
    // Starting at 2 means a value must occur at least twice to be a mode; a list of distinct items
    // gives an empty result.
    int32_t best = 2;
    int32_t run = 1;
    // Closes a run of equal items that ends at index `last`. A longer run replaces the modes so
    // far and an equally long one joins them: 1, 1, 2, 2, 3, 3, 3 gives {1}, then {1, 2}, then
    // {3}.
    auto endRun = [&](int32_t last) {
        if (run > best) {
            out.assign(1, static_cast<M>(at(last)));
            best = run;
        } else if (run == best) {
            out.push_back(static_cast<M>(at(last)));
        }
    };
    for (int32_t i = s + 1; i <= e; ++i) {
        if (at(i) == at(i - 1)) {
            ++run;
        } else {
            endRun(i - 1);
            run = 1;
        }
    }
    // The last run has no differing item after it to close it, so it is closed here.
    if (e >= s) endRun(e);
    return out;
}

// Counts the steps equal to StepVal between neighbours in list order. The step is signed, item
// minus the one before: 1, 2, 3, 5, 6 has steps 1, 1, 2, 1 and gives 3 for StepVal 1 but 0 for -1.
template <typename E, typename M>
int32_t ArraySortT<E, M>::SeriesCount(M StepVal, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    return countWhere(s + 1, e, [&](int32_t i) { return nearVal(diffOf(at(i), at(i - 1)), StepVal); });
}

template <typename E, typename M>
int32_t ArraySortT<E, M>::SeriesGroup(M StepVal, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    int32_t groups = 0;
    bool inRun = false;
    for (int32_t i = s + 1; i <= e; ++i) {
        if (nearVal(diffOf(at(i), at(i - 1)), StepVal)) {
            // Only the first matching step of a run adds a group: 1, 2, 3, 5, 6 with StepVal 1
            // gives 2, for 1 to 3 and 5 to 6.
            if (!inRun) ++groups;
            inRun = true;
        } else {
            inRun = false;
        }
    }
    return groups;
}

// Each step that differs from StepVal starts a new section, so lone items count too: 1, 2, 3, 5, 9
// with StepVal 1 gives 3 sections, where SeriesGroup gives 1.
template <typename E, typename M>
int32_t ArraySortT<E, M>::SeriesSection(M StepVal, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    return 1 + countWhere(s + 1, e, [&](int32_t i) { return !nearVal(diffOf(at(i), at(i - 1)), StepVal); });
}

// Result is in items, not steps: 1, 2, 3, 5, 6 with StepVal 1 has at most 2 matching steps in a
// row and gives 3.
template <typename E, typename M>
int32_t ArraySortT<E, M>::SeriesMaxLen(M StepVal, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    // A run of n steps holds n + 1 items; a lone item is a run of one.
    return 1 + longestRun(s + 1, e, [&](int32_t i) { return nearVal(diffOf(at(i), at(i - 1)), StepVal); });
}

template <typename E, typename M>
int32_t ArraySortT<E, M>::Ctn(M CtnVal, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    // Items are tested themselves, not their differences, so the scan starts at s and nothing is
    // added: 5, 5, 3, 5 gives 2 for the value 5.
    return longestRun(s, e, [&](int32_t i) { return nearVal(at(i), CtnVal); });
}

template <typename E, typename M>
int32_t ArraySortT<E, M>::Distance(M DistVal, int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    // Stretches before the first and after the last occurrence count as well: 3, 1, 2, 3, 4 gives
    // 2 for the value 3. A value that does not occur gives the length of the whole range.
    return longestRun(s, e, [&](int32_t i) { return !nearVal(at(i), DistVal); });
}

// Counts stretches of equal neighbours in list order, so a value that comes back counts again: 5,
// 5, 3, 3, 5 gives 3.
template <typename E, typename M>
int32_t ArraySortT<E, M>::Section(int32_t Lb, int32_t Ub) const {
    if (count_ == 0) return 0;
    int32_t s, e;
    range(Lb, Ub, s, e);
    return 1 + countWhere(s + 1, e, [&](int32_t i) { return apart(at(i), at(i - 1)); });
}

template <typename E, typename M>
std::vector<M> ArraySortT<E, M>::Unique(int32_t Lb, int32_t Ub) {
    if (count_ == 0) return {};
    int32_t s, e;
    range(Lb, Ub, s, e);
    // An empty range must leave before the reserve, where a negative count would turn into a huge
    // size_t, and before at(s) is read.
    if (e < s) return {};
    ensureSorted(Lb, Ub);
    std::vector<M> out;
    out.reserve(static_cast<size_t>(e - s + 1));
    out.push_back(static_cast<M>(at(s)));
    for (int32_t i = s + 1; i <= e; ++i)
        if (apart(at(i), at(i - 1))) out.push_back(static_cast<M>(at(i)));
    return out;
}

// The template bodies are in this source file, so other sources can link only to what is
// instantiated here. A statistic added above needs its line in this macro, with the same signature
// and const.
#define QC_NUMBER_STATS_INSTANTIATE(E, M)                                        \
    template int32_t ArraySortT<E, M>::CountEx(int32_t, int32_t);                \
    template M ArraySortT<E, M>::Median(int32_t, int32_t);                       \
    template E ArraySortT<E, M>::Large(int32_t, int32_t, int32_t);               \
    template E ArraySortT<E, M>::Small(int32_t, int32_t, int32_t);               \
    template M ArraySortT<E, M>::Mt(int32_t, int32_t, int32_t);                  \
    template M ArraySortT<E, M>::Ave(int32_t, int32_t) const;                    \
    template M ArraySortT<E, M>::var(int32_t, int32_t) const;                    \
    template M ArraySortT<E, M>::stdev(int32_t, int32_t) const;                  \
    template M ArraySortT<E, M>::rsd(int32_t, int32_t) const;                    \
    template int32_t ArraySortT<E, M>::Freq(M, M, int32_t, int32_t) const;       \
    template M ArraySortT<E, M>::Rank(M, int32_t, int32_t) const;                \
    template std::vector<M> ArraySortT<E, M>::Mode(int32_t, int32_t);            \
    template int32_t ArraySortT<E, M>::SeriesCount(M, int32_t, int32_t) const;   \
    template int32_t ArraySortT<E, M>::SeriesGroup(M, int32_t, int32_t) const;   \
    template int32_t ArraySortT<E, M>::SeriesSection(M, int32_t, int32_t) const; \
    template int32_t ArraySortT<E, M>::SeriesMaxLen(M, int32_t, int32_t) const;  \
    template int32_t ArraySortT<E, M>::Ctn(M, int32_t, int32_t) const;           \
    template int32_t ArraySortT<E, M>::Distance(M, int32_t, int32_t) const;      \
    template int32_t ArraySortT<E, M>::Section(int32_t, int32_t) const;          \
    template std::vector<M> ArraySortT<E, M>::Unique(int32_t, int32_t);

// Items of the integer list are measured in float, so its means and deviations keep their
// fractions.
QC_NUMBER_STATS_INSTANTIATE(float, float)
QC_NUMBER_STATS_INSTANTIATE(double, double)
QC_NUMBER_STATS_INSTANTIATE(int32_t, float)

#undef QC_NUMBER_STATS_INSTANTIATE

}  // namespace util
