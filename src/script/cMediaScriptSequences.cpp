// Sequence and pattern functions over number lists: distinct values, ordering, finding a value,
// repeated and consecutive groups, gaps and runs among 1..42, arithmetic complexity, geometric
// and trimmed means, counts within bounds and ranks.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "script/cMediaScriptStats.h"

namespace mediascript::stats {

namespace {

using script::CallArgs;
using script::Value;

// Whole numbers, strict ranges, arrays of whole numbers (and script-built arrays when `variants`),
// only values inside lo..hi, each taken to its whole value.
template <typename F>
void forEachWindowed(CallArgs& a, double lo, double hi, bool variants, F fn) {
    ListKinds k{false, false, variants, RangeRule::Strict};
    k.wholeOnly = true;
    k.lo = lo;
    k.hi = hi;
    // forEachValue applies lo and hi to text ranges only, so single numbers and array elements are
    // tested here. The callers pass whole bounds, so rounding cannot leave the window and they can
    // use the value as an array index.
    forEachValue(a, 0, a.size(), k, [&](double v) {
        if (v >= lo && v <= hi) fn(static_cast<int>(std::nearbyint(v)));
    });
}

float single(double v) {
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) vb::raise(6);
    return static_cast<float>(v);
}

bool isSequenceNumber(const Value& v) {
    switch (v.type()) {
        case script::vtByte:
        case script::vtInteger:
        case script::vtLong:
        case script::vtSingle:
        case script::vtDouble:
            return true;
        default:
            return false;
    }
}

// Numbers of all five kinds, strict ranges, arrays of numbers and script-built arrays.
ListKinds numbersStrict() { return ListKinds{true, true, true, RangeRule::Strict}; }

}  // namespace

// Keeps the order of first appearance: 7, 3, 7 gives 7, 3. Values outside 0..32767 are dropped
// without an error.
std::vector<int32_t> Unique(CallArgs& a) {
    std::vector<uint8_t> seen(32768, 0);
    std::vector<int32_t> out;
    forEachWindowed(a, 0, 32767, true, [&](int v) {
        if (!seen[static_cast<size_t>(v)]) {
            seen[static_cast<size_t>(v)] = 1;
            out.push_back(v);
        }
    });
    return out;
}

// The flags sort and remove duplicates at once: 5, 2, 5 gives 2, 5. Script-built arrays are not
// read here.
std::vector<int32_t> Sort(CallArgs& a) {
    bool seen[16] = {};
    forEachWindowed(a, 0, 15, false, [&](int v) { seen[v] = true; });
    std::vector<int32_t> out;
    for (int v = 0; v < 16; ++v)
        if (seen[v]) out.push_back(v);
    return out;
}

// Unlike Sort, this keeps duplicates. An error, such as a value beyond Single, gives an empty
// list, not a partial one.
std::vector<float> SortUpDown(CallArgs& a, bool down) {
    if (a.size() == 0) return {};
    try {
        ListKinds k = numbersStrict();
        k.wholeEnds = true;
        k.numericElements = true;
        std::vector<float> v;
        forEachValue(a, 0, a.size(), k, [&](double x) { v.push_back(single(x)); });
        std::sort(v.begin(), v.end());
        if (down) std::reverse(v.begin(), v.end());
        return v;
    } catch (const vb::Error&) {
        return {};
    }
}

// Returns the 1-based position of the last argument within the flattened list of those before it,
// or 0. For 5, "3-6" and a sought 4, 5 is at position 1, 3 at 2 and 4 at 3, so the result is 3.
int32_t InArray(CallArgs& a) {
    if (a.size() < 2) return 0;
    try {
        const Value& sought = a[a.size() - 1];
        int32_t pos = 0;
        auto equalTo = [&](const Value& e) {
            // Text equals only identical text, never a number, so the text "4" is not found in the
            // range "3-6".
            if (e.isString() || sought.isString())
                return e.isString() && sought.isString() && e.rawString() == sought.rawString();
            if (!isSequenceNumber(e) || !isSequenceNumber(sought)) return false;
            return e.toDouble() == sought.toDouble();
        };
        for (int i = 0; i < a.size() - 1; ++i) {
            if (!a.has(i)) continue;
            const Value& v = a[i];
            if (isSequenceNumber(v)) {
                ++pos;
                if (equalTo(v)) return pos;
            } else if (v.isString()) {
                const QStringList p = v.rawString().split(u'-');
                if (p.size() != 2) continue;
                const auto x = vb::parseNumber(p[0]);
                const auto y = vb::parseNumber(p[1]);
                if (!x || !y) continue;
                for (double d = *x; d <= *y; d += 1) {
                    ++pos;
                    if (equalTo(Value::dbl(d))) return pos;
                }
            } else if (v.isArray()) {
                const script::ArrayData& arr = *v.rawArray();
                const auto et = arr.elemType;
                if (arr.dims != 1 ||
                    !(et == script::vtByte || et == script::vtInteger || et == script::vtLong ||
                      et == script::vtSingle || et == script::vtDouble || et == script::vtVariant))
                    continue;
                for (const Value& e : arr.data) {
                    // Each element takes a position, even one that cannot be compared, such as an
                    // Empty in a Variant array.
                    ++pos;
                    if (equalTo(e)) return pos;
                }
            }
        }
    } catch (const vb::Error&) {
    }
    return 0;
}

int32_t RptGroup(CallArgs& a) {
    std::vector<int32_t> counts(32768, 0);
    int32_t n = 0;
    forEachWindowed(a, 0, 32767, true, [&](int v) {
        // Counting at exactly the second occurrence takes a repeated value once: 3, 3, 3, 5, 5
        // gives 2.
        if (++counts[static_cast<size_t>(v)] == 2) ++n;
    });
    return n;
}

int32_t CtnGroup(CallArgs& a) {
    bool f[44] = {};
    forEachWindowed(a, 1, 42, true, [&](int v) { f[v] = true; });
    int32_t n = 0;
    // A group counts at the first absent number after two present ones: 1, 2, 3, 7, 8, 10 counts
    // at 4 and 9, giving 2. Slot 43 is never set, so a group ending at 42 is closed too.
    for (int v = 2; v <= 43; ++v)
        if (f[v - 2] && f[v - 1] && !f[v]) ++n;
    return n;
}

// Finds the longest run of listed numbers, or the longest gap when present is false; the same flag
// decides whether script-built arrays are read. 5 and 10 leave gaps of 4, 4 and 32, so the longest
// gap is 32.
int32_t MaxLen(CallArgs& a, bool present) {
    bool f[43] = {};
    forEachWindowed(a, 1, 42, present, [&](int v) { f[v] = true; });
    int32_t run = 0, best = 0;
    for (int v = 1; v <= 42; ++v) {
        if (f[v] == present) {
            ++run;
        } else {
            best = std::max(best, run);
            run = 0;
        }
    }
    return std::max(best, run);
}

// Counts the distinct differences and subtracts the number of distinct values less one. 1, 2, 4
// has the differences 1, 2, 3, giving 3 - 2 = 1; evenly spaced values give 0.
int32_t AC(CallArgs& a) {
    bool f[100] = {};
    forEachWindowed(a, 0, 99, false, [&](int v) { f[v] = true; });
    std::vector<int> v;
    for (int x = 0; x < 100; ++x)
        if (f[x]) v.push_back(x);
    if (v.empty()) vb::raise(9);
    bool diff[100] = {};
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j) diff[v[j] - v[i]] = true;
    int32_t marked = 0;
    for (int d = 1; d < 100; ++d) marked += diff[d] ? 1 : 0;
    return marked - static_cast<int32_t>(v.size() - 1);
}

float Mg(CallArgs& a) {
    if (a.size() == 0) return 0;
    const ListKinds k{true, true, true, RangeRule::Loose};
    float p = 1;
    int32_t n = 0;
    forEachValue(a, 0, a.size(), k, [&](double v) {
        // The product is rounded to Single at each step, so a long list can raise error 6 even
        // when its mean would be small.
        p = single(v * p);
        ++n;
    });
    if (n == 0) return -1;
    if (p < 0 && n > 1) vb::raise(5);  // a negative number to a fractional power
    return single(std::pow(static_cast<double>(p), 1.0 / n));
}

float Mt(CallArgs& a) {
    if (a.size() == 0) return 0;
    try {
        const double kd = std::nearbyint(a[a.size() - 1].toDouble());
        ListKinds k{true, true, false, RangeRule::Strict};
        std::vector<double> v;
        forEachValue(a, 0, a.size() - 1, k, [&](double x) { v.push_back(x); });
        const double c = static_cast<double>(v.size());
        const double half = std::floor(c / 2);
        // Something must remain after trimming kd values from each end: five values allow a trim
        // of 2, four only 1. This keeps the divisor below at 1 or more.
        if (v.empty() || half < kd || (half == kd && v.size() % 2 == 0)) return 0;
        // A negative trim count reaches before the first value.
        if (kd < 0) return -1;
        std::sort(v.begin(), v.end());
        const size_t kk = static_cast<size_t>(kd);
        float sum = 0;
        // 1, 2, 3, 4, 100 with a trim of 1 sums 2 + 3 + 4 = 9 and divides by 3.
        for (size_t i = kk; i + kk < v.size(); ++i) sum = single(v[i] + sum);
        return single(static_cast<double>(sum) / static_cast<double>(v.size() - 2 * kk));
    } catch (const vb::Error&) {
        return -1;
    }
}

int32_t Freq(CallArgs& a) {
    const int n = a.size();
    if (n < 3) return -1;
    try {
        double lower = a[n - 2].toDouble();
        double upper = single(a[n - 1].toDouble());
        if (lower > upper) {
            // The arguments are read again, not swapped, so that the upper bound is still the one
            // taken through Single.
            lower = a[n - 1].toDouble();
            upper = single(a[n - 2].toDouble());
        }
        int32_t count = 0;
        forEachValue(a, 0, n - 2, numbersStrict(), [&](double v) {
            if (v >= lower && v <= upper) ++count;
        });
        return count;
    } catch (const vb::Error&) {
        return -1;
    }
}

int32_t Rank(CallArgs& a) {
    const int n = a.size();
    if (n < 3) return -1;
    try {
        const double value = a[n - 2].toDouble();
        const double flag = std::nearbyint(a[n - 1].toDouble());
        std::vector<double> v;
        forEachValue(a, 0, n - 2, numbersStrict(), [&](double x) { v.push_back(x); });
        if (v.empty()) return -1;
        std::sort(v.begin(), v.end());
        const auto first = std::find(v.begin(), v.end(), value);
        if (first == v.end()) return -1;
        // Equal values share the best rank in both directions. In 3, 5, 5, 8 the value 5 is first
        // at index 1, so it ranks 2 ascending; it is last at index 2, so it ranks 4 - 2 = 2
        // descending.
        if (flag != 0) return static_cast<int32_t>(first - v.begin()) + 1;
        const auto last = std::find(v.rbegin(), v.rend(), value);
        const auto lastPos = static_cast<int32_t>(v.rend() - last) - 1;
        return static_cast<int32_t>(v.size()) - lastPos;
    } catch (const vb::Error&) {
        return -1;
    }
}

}  // namespace mediascript::stats
