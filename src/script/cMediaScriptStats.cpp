// Statistics over number lists: sums, products, means, extremes, order statistics, the mode,
// runs in a list and dispersion. They read nothing but their arguments.
#include "script/cMediaScriptStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/script/Operators.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "script/ScriptArgs.h"

namespace mediascript::stats {

namespace {

using script::CallArgs;
using script::Value;

bool isFloat(const Value& v) { return v.type() == script::vtSingle || v.type() == script::vtDouble; }

// The leading number of a text: blanks skipped, an optional sign, digits with a decimal point and
// an exponent; 0 when the text does not begin with a number.
double leadingNumber(QStringView t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && (t[i] == u' ' || t[i] == u'\t')) ++i;
    const qsizetype start = i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    bool digits = false;
    while (i < n && t[i].isDigit()) ++i, digits = true;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit()) ++i, digits = true;
    }
    if (!digits) return 0;
    qsizetype end = i;
    // An exponent is taken only when a digit follows it: "12e" reads as 12, "1.5e3x" as 1500.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-')) ++j;
        if (j < n && t[j].isDigit()) {
            while (j < n && t[j].isDigit()) ++j;
            end = j;
        }
    }
    return t.mid(start, end - start).toString().toDouble();
}

double wholeOrOverflow(double v) {
    const double r = std::nearbyint(v);
    // The negated range test makes NaN raise error 6 too.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) vb::raise(6);
    return r;
}

}  // namespace

void forEachValue(CallArgs& args, int first, int last, const ListKinds& k,
                  const std::function<void(double)>& fn) {
    for (int i = first; i < last; ++i) {
        if (!args.has(i)) continue;
        const Value& v = args[i];
        if (isWhole(v) || (k.floats && !k.wholeOnly && isFloat(v))) {
            fn(v.toDouble());
        } else if (v.isString()) {
            const QStringList p = v.rawString().split(u'-');
            // Splitting on the hyphen leaves no way to write a negative end: "-3-5" has three
            // pieces and is skipped, as is the plain text "7".
            if (p.size() != 2) continue;
            double a, b;
            if (k.rule == RangeRule::Strict) {
                const auto x = vb::parseNumber(p[0]);
                const auto y = vb::parseNumber(p[1]);
                if (!x || !y) continue;
                a = *x;
                b = *y;
                if (k.wholeEnds) {
                    a = wholeOrOverflow(a);
                    b = wholeOrOverflow(b);
                }
            } else {
                // Loose ranges accept text that is not numeric, so "3x-5" gives 3, 4, 5 and
                // "abc-2" starts at 0.
                a = leadingNumber(p[0]);
                b = leadingNumber(p[1]);
                if (k.rule == RangeRule::Whole) {
                    a = wholeOrOverflow(a);
                    b = wholeOrOverflow(b);
                }
            }
            // Moves the start up in whole steps to keep its fraction: with lo = 1, a start of 0.5
            // becomes 1.5.
            if (a < k.lo) a += std::ceil(k.lo - a);
            // Cutting the end also bounds the loop: "1-1000000" with hi = 42 makes 42 calls.
            if (k.hi < DBL_MAX) b = std::min(b, k.hi);
            // Counts from the start, so 1.5 to 4 gives 1.5, 2.5, 3.5. A start above the end gives
            // nothing.
            for (double x = a; x <= b; x += 1) fn(x);
        } else if (v.isArray()) {
            const script::ArrayData& arr = *v.rawArray();
            if (arr.dims != 1) continue;
            const auto et = arr.elemType;
            const bool whole = et == script::vtByte || et == script::vtInteger || et == script::vtLong;
            const bool flt = et == script::vtSingle || et == script::vtDouble;
            // The element type decides whether an array is read at all. wholeOnly is not
            // consulted, so a Variant array can hand fractions to a caller that set it.
            if (!(whole || (flt && k.floatArrays) || (et == script::vtVariant && k.variantArrays))) continue;
            for (const Value& e : arr.data) {
                // Elements that are not numbers are skipped; a typed array holds numbers only.
                if (isWhole(e) || isFloat(e) || e.type() == script::vtCurrency) {
                    fn(e.toDouble());
                } else if (k.numericElements && e.isString()) {
                    if (const auto d = vb::parseNumber(e.rawString())) fn(*d);
                }
            }
        }
    }
}

namespace {

float toSingle(double v) {
    // The check must come before the cast, because C++ does not define the conversion of a finite
    // double beyond the float range. Infinity and NaN pass through.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) vb::raise(6);
    return static_cast<float>(v);
}

}  // namespace

const ListKinds kAll{true, true, true, RangeRule::Loose};

float Sum(CallArgs& a) {
    float s = 0;
    // Rounding to Single after each addition makes the order of the arguments matter: 16777216
    // plus 1 stays 16777216.
    forEachValue(a, 0, a.size(), kAll, [&](double v) { s = toSingle(v + s); });
    return s;
}

// Text ranges take part, so "2-4" gives 24. With nothing to multiply the result is 1.
float Prod(CallArgs& a) {
    // Whole numbers and arrays of whole numbers only; floating-point values are left out.
    const ListKinds k{false, false, false, RangeRule::Loose};
    float p = 1;
    forEachValue(a, 0, a.size(), k, [&](double v) { p = toSingle(v * p); });
    return p;
}

float Ave(CallArgs& a) {
    if (a.size() == 0) return 0;
    float s = 0;
    int32_t n = 0;
    forEachValue(a, 0, a.size(), kAll, [&](double v) {
        s = toSingle(v + s);
        ++n;
    });
    // Arguments without a number among them give -1, while an empty argument list gave 0 above.
    return n == 0 ? -1.0f : toSingle(static_cast<double>(s) / n);
}

// which is 0 for the minimum, 1 for the maximum, and otherwise asks for their difference. Range
// ends are rounded first, so "1.6-4.2" covers 2 to 4.
float Extreme(CallArgs& a, int which) {
    if (a.size() == 0) return 0;
    const ListKinds k{true, true, true, RangeRule::Whole};
    // Min keeps only the minimum, Max only the maximum, Range both; a new extreme is stored as a
    // Single (overflow beyond its range).
    float mn = 2000000000.0f, mx = -2000000000.0f;
    forEachValue(a, 0, a.size(), k, [&](double v) {
        if (which != 1 && v < mn) mn = toSingle(v);
        if (which != 0 && v > mx) mx = toSingle(v);
    });
    // A minimum above 1900000000 is taken for the untouched start value and reads as 0; the
    // maximum mirrors this.
    if (which == 0) return mn > 1900000000.0f ? 0.0f : mn;
    if (which == 1) return mx < -1900000000.0f ? 0.0f : mx;
    const float d = mx - mn;
    return d < 0 ? 0.0f : d;
}

namespace {
std::vector<double> sortedValues(CallArgs& a, int last) {
    const ListKinds k{true, true, true, RangeRule::Strict};
    std::vector<double> v;
    forEachValue(a, 0, last, k, [&](double x) { v.push_back(x); });
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

// The last argument is k, counted from 1, with duplicates counted separately. For 4, 9, 7 and k =
// 1 the sorted list is 4, 7, 9, so the largest is v[3 - 1] = 9 and the smallest v[0] = 4.
float KthValue(CallArgs& a, bool largest) {
    if (a.size() < 2) return -1;
    try {
        const int last = a.size() - 1;
        const double kd = std::nearbyint(a[last].toDouble());
        const std::vector<double> v = sortedValues(a, last);
        const double n = static_cast<double>(v.size());
        // k is checked as a double, before the cast to size_t, so a negative or huge k never
        // becomes an index.
        if (v.empty() || kd < 1 || kd > n) return -1;
        const size_t k = static_cast<size_t>(kd);
        return toSingle(largest ? v[v.size() - k] : v[k - 1]);
    } catch (const vb::Error&) {
        return -1;
    }
}

float Median(CallArgs& a) {
    if (a.size() == 0) return 0;
    const std::vector<double> v = sortedValues(a, a.size());
    if (v.empty()) return -1;
    const size_t h = v.size() / 2;
    // An even count takes the mean of the middle two: 1, 3, 4, 10 gives (3 + 4) / 2 = 3.5.
    return toSingle(v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2);
}

// Counts values in 1..80 and returns one only when it alone has the highest count: 3, 3, 5 gives
// 3, while 3, 3, 5, 5 gives an empty list. Floating-point arguments and script-built arrays are
// skipped.
std::vector<int32_t> Mode(CallArgs& a) {
    int32_t counts[81] = {};
    int32_t best = 0;
    auto add = [&](double x) {
        const double r = std::nearbyint(x);
        if (r < 1 || r > 80) return;
        const int32_t c = ++counts[static_cast<int>(r)];
        if (c > best) best = c;
    };
    for (int i = 0; i < a.size(); ++i) {
        if (!a.has(i)) continue;
        const Value& v = a[i];
        if (isWhole(v)) {
            add(v.rawInt());
        } else if (v.isString()) {
            const QStringList p = v.rawString().split(u'-');
            if (p.size() != 2) continue;
            const auto x = vb::parseNumber(p[0]);
            const auto y = vb::parseNumber(p[1]);
            if (!x || !y) continue;
            for (double d = std::max(*x, 1.0); d <= std::min(*y, 80.0); d += 1) add(d);
        } else if (v.isArray()) {
            const script::ArrayData& arr = *v.rawArray();
            const auto et = arr.elemType;
            if (arr.dims != 1 || !(et == script::vtByte || et == script::vtInteger || et == script::vtLong))
                continue;
            for (const Value& e : arr.data) add(e.toDouble());
        }
    }
    if (best == 0) return {};
    int32_t found = 0, which = 0;
    for (int n = 1; n <= 80; ++n)
        if (counts[n] == best) ++found, which = n;
    if (found != 1) return {};
    return {which};
}

// Gives the length of the longest run of elements that pass the test. For the list "3-3-1-3-3-3"
// and the text "3" that is 3 with equal set and 1 without.
int32_t Run(const Value& ItemList, const Value& myItem, bool equal) {
    int32_t r = 0, m = 0;
    // The test of the script's If: "=" for Ctn, "<>" for Distance; a comparison with Null is
    // Null, which is not true, so the element ends the run either way.
    const script::BinOp test = equal ? script::BinOp::Eq : script::BinOp::Ne;
    auto step = [&](const Value& e) {
        const Value passes = script::binaryOp(test, e, myItem);
        if (passes.isBoolean() && passes.toBool()) {
            ++r;
        } else {
            if (r > m) m = r;
            r = 0;
        }
    };
    try {
        if (ItemList.isString()) {
            for (const QString& part : ItemList.rawString().split(u'-')) step(Value::str(part));
        } else if (ItemList.isArray()) {
            for (const Value& e : ItemList.rawArray()->data) step(e);
        } else {
            return 0;
        }
    } catch (const vb::Error&) {
        // the longest run found so far
    }
    // A run is recorded only when a failing element ends it, so one still open at the end of the
    // list, or at an error, is compared here.
    if (r > m) m = r;
    return m;
}

// Reads its arguments without forEachValue: text is one number, not a range, Booleans count and
// arrays are ignored.
Value Dispersion(CallArgs& a, int which) {
    std::vector<double> x;
    for (int i = 0; i < a.size(); ++i) {
        if (!a.has(i)) continue;
        const Value& v = a[i];
        if (v.isString()) {
            if (const auto d = vb::parseNumber(v.rawString())) x.push_back(*d);
        } else if (isWhole(v) || isFloat(v) || v.type() == script::vtCurrency || v.isBoolean()) {
            x.push_back(v.toDouble());
        }
    }
    const Value undefined = Value::integer(-1);
    const size_t n = x.size();
    // The last measure divides by n - 1, so it needs at least two values.
    if (n == 0 || (which == 3 && n == 1)) return undefined;
    float sum = 0;
    for (double d : x) sum = toSingle(d + sum);
    const float c = static_cast<float>(static_cast<double>(sum) / static_cast<double>(n));
    double dev = 0;
    for (double d : x) dev += which == 0 ? std::fabs(d - c) : (d - c) * (d - c);
    // For 2, 4, 6 the mean is 4. Case 0 gives 4 / 3, case 1 gives 8 / 3, case 2 the square root of
    // 8 / 3, and the default the square root of 8 / 2 divided by the mean, 0.5.
    switch (which) {
        case 0:
        case 1:
            return Value::dbl(dev / static_cast<double>(n));
        case 2:
            return Value::dbl(std::pow(dev / static_cast<double>(n), 0.5));
        default:
            if (c == 0) return undefined;
            return Value::dbl(std::pow(dev / static_cast<double>(n - 1), 0.5) / c);
    }
}

}  // namespace mediascript::stats
