/*
 * Converts script values between the VB subtypes, turns Currency into and out of text, and builds
 * and indexes VB arrays. The conversions on Value switch on the type tag to pick the matching
 * payload; convertTo switches on the target type and calls them, and typed arrays use it to fill
 * and store elements. Failures leave through vb::raise with a VB error number, and many switch
 * cases end there without a break, so they count on it not returning. Array data is shared between
 * copies of a Value, so a writer goes through arrayForWrite first.
 */
#include "platform/script/Value.h"

#include <QStringList>
#include <cmath>

#include "platform/script/Dispatchable.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace script {

// Both range tests are made on the double, so neither cast can overflow: 32767 gives an Integer,
// 32768 a Long and 2147483648 a Double. NaN fails both tests and stays a Double. The casts drop a
// fraction, so the argument should already be whole.
Value Value::whole(double d) {
    if (d >= -32768.0 && d <= 32767.0) return integer(static_cast<int16_t>(d));
    if (d >= -2147483648.0 && d <= 2147483647.0) return lng(static_cast<int32_t>(d));
    return dbl(d);
}

ArrayData& Value::arrayForWrite() {
    if (t_ != vtArray || !a_) vb::raise(13);
    // Copy on write: with another owner present, this value moves to its own copy before anything
    // changes. Elements that are arrays themselves still share their data until they are written
    // in turn. Take the reference anew after copying the Value, or writes through the old one show
    // in both.
    if (a_.use_count() > 1) a_ = std::make_shared<ArrayData>(*a_);
    return *a_;
}

double Value::toDouble() const {
    switch (t_) {
        case vtEmpty:
            return 0;
        case vtBoolean:
        case vtByte:
        case vtInteger:
        case vtLong:
            return n_.i;
        case vtSingle:
        case vtDouble:
        case vtDate:
            return n_.d;
        case vtCurrency:
            // 15000 becomes 1.5. Amounts whose scaled value is beyond 2^53 may lose their last
            // digits here, which is why convertTo avoids this route for Currency to Currency.
            return static_cast<double>(n_.c) / kCurrencyScale;
        case vtString: {
            if (auto v = vb::parseNumber(s_)) return *v;
            vb::raise(13);
        }
        case vtNull:
            vb::raise(94);
        case vtObject: {
            // The default member of an object stands for it in a numeric context.
            Value d = defaultValueOf(*this);
            return d.toDouble();
        }
        default:
            vb::raise(13);
    }
}

int32_t Value::toLong() const {
    if (t_ == vtLong || t_ == vtInteger || t_ == vtByte || t_ == vtBoolean) return n_.i;
    return vb::CLng(toDouble());
}

int16_t Value::toInteger() const {
    // A Long is left out of this shortcut on purpose: the cast would silently cut 40000 to 16
    // bits, so it goes through vb::CInt instead.
    if (t_ == vtInteger || t_ == vtByte || t_ == vtBoolean) return static_cast<int16_t>(n_.i);
    return vb::CInt(toDouble());
}

bool Value::toBool() const {
    switch (t_) {
        case vtEmpty:
            return false;
        case vtBoolean:
        case vtByte:
        case vtInteger:
        case vtLong:
            return n_.i != 0;
        case vtString: {
            bool b;
            if (boolFromText(s_, b)) return b;
            return toDouble() != 0;
        }
        case vtNull:
            vb::raise(94);
        case vtObject:
            return defaultValueOf(*this).toBool();
        case vtArray:
            vb::raise(13);
        case vtCurrency:
            return n_.c != 0;
        default:
            return n_.d != 0;
    }
}

// `out` is written only when the result is true; toBool passes an uninitialised variable and
// relies on the result to know whether to read it.
bool boolFromText(const QString& s, bool& out) {
    QStringView t(s);
    // One pair of # signs is taken off, so "#TRUE#" is compared as "TRUE", while "##TRUE##" keeps
    // a pair and matches nothing.
    if (t.size() > 2 && t.front() == u'#' && t.back() == u'#') t = t.mid(1, t.size() - 2);
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

// The whole part is the day and the fraction the time. 0.5 has day zero and prints as a time
// alone, 2.0 prints as a date alone, and 0 itself counts as a date because it has no fraction.
QString dateToString(double d) {
    const double whole = std::trunc(d);
    const bool hasTime = d != whole;
    if (whole == 0 && hasTime) return vb::FormatDate(d, QStringLiteral("h:nn:ss"));
    if (!hasTime) return vb::FormatDate(d, QStringLiteral("yyyy/m/d"));
    return vb::FormatDate(d, QStringLiteral("yyyy/m/d h:nn:ss"));
}

QString Value::toString() const {
    switch (t_) {
        case vtEmpty:
            return QString();
        case vtBoolean:
            return n_.i ? QStringLiteral("True") : QStringLiteral("False");
        case vtByte:
        case vtInteger:
        case vtLong:
            return QString::number(n_.i);
        case vtSingle:
            return vb::numberToString(n_.d, true);
        case vtDouble:
            return vb::numberToString(n_.d);
        case vtCurrency:
            return currencyToString(n_.c);
        case vtDate:
            return dateToString(n_.d);
        case vtString:
            return s_;
        case vtNull:
            vb::raise(94);
        case vtObject:
            return defaultValueOf(*this).toString();
        default:
            vb::raise(13);
    }
}

// The pointer is borrowed: it stays valid only while this Value or another owner holds the object.
Dispatchable* Value::toObject() const {
    if (t_ != vtObject) vb::raise(424);
    if (!o_) vb::raise(91);
    return o_.get();
}

QString typeNameOf(VarType t) {
    switch (t) {
        case vtEmpty:
            return QStringLiteral("Empty");
        case vtNull:
            return QStringLiteral("Null");
        case vtInteger:
            return QStringLiteral("Integer");
        case vtLong:
            return QStringLiteral("Long");
        case vtSingle:
            return QStringLiteral("Single");
        case vtDouble:
            return QStringLiteral("Double");
        case vtCurrency:
            return QStringLiteral("Currency");
        case vtDate:
            return QStringLiteral("Date");
        case vtString:
            return QStringLiteral("String");
        case vtObject:
            return QStringLiteral("Object");
        case vtError:
            return QStringLiteral("Error");
        case vtBoolean:
            return QStringLiteral("Boolean");
        case vtVariant:
            return QStringLiteral("Variant");
        case vtByte:
            return QStringLiteral("Byte");
        default:
            return QStringLiteral("Unknown");
    }
}

QString Value::typeName() const {
    // An array value without data is named as a Variant array, "Variant()"; varType treats it the
    // same way.
    if (t_ == vtArray) return typeNameOf(a_ ? a_->elemType : vtVariant) + QStringLiteral("()");
    if (t_ == vtObject) return o_ ? o_->typeName() : QStringLiteral("Nothing");
    return typeNameOf(t_);
}

int Value::varType() const {
    // The array code is added to the element code: an array of Long gives 8192 + 3 = 8195, one of
    // Variant 8204.
    if (t_ == vtArray) return vtArray + (a_ ? a_->elemType : vtVariant);
    return t_;
}

int64_t currencyFromDouble(double d) {
    // NaN would pass both range comparisons below, since each is false for it, and the cast to
    // int64_t would then be undefined.
    if (!std::isfinite(d)) vb::raise(6);
    // In the default rounding mode halves go to the even neighbour: 0.03125 scales to 312.5 and
    // gives 312.
    const double r = std::nearbyint(d * static_cast<double>(kCurrencyScale));
    // 2^63 is exact in a double; the range is [-2^63, 2^63).
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) vb::raise(6);
    return static_cast<int64_t>(r);
}

// Collects the decimal digits in integers, so no digit is lost to a double. "1.00015" gives whole
// 1, frac 1 and beyond 2; scaled is 10001, which is odd, so the half rounds up to 10002. "1.00025"
// gives 10002, which is even and stays.
int64_t currencyFromString(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
    uint64_t whole = 0;  // the magnitude; the Currency minimum has no positive counterpart
    int frac = 0, fracDigits = 0, digits = 0;
    int beyond = 0;  // 0: nothing after the fourth decimal, 1: less than a half, 2: a half, 3: more
    bool plain = true, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        // A second point ends up here too, as do exponents, inner blanks and a second sign; all of
        // them leave the exact path for the general number parser.
        if (c < u'0' || c > u'9') {
            plain = false;
            break;
        }
        const int d = c.unicode() - u'0';
        ++digits;
        if (!point) {
            if (__builtin_mul_overflow(whole, uint64_t{10}, &whole) ||
                __builtin_add_overflow(whole, uint64_t(d), &whole))
                vb::raise(6);
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            // The fifth decimal decides first: above 5 is more than a half, 5 a half so far, 1 to
            // 4 less than a half.
            beyond = d > 5 ? 3 : d == 5 ? 2 : d > 0 ? 1 : 0;
            ++fracDigits;
        } else if (d != 0 && beyond != 3) {
            // A later nonzero digit turns an exact half into more than a half, so "1.000051"
            // rounds up; a remainder already below a half stays below it.
            beyond = beyond == 2 ? 3 : 1;
        }
    }
    if (!plain || digits == 0) {
        const Value v = Value::str(text);
        return currencyFromDouble(v.toDouble());
    }
    // Missing decimals are filled with zeros: "1.5" has frac 5 after one digit and needs 5000.
    for (int k = fracDigits; k < 4; ++k) frac *= 10;
    uint64_t scaled;
    if (__builtin_mul_overflow(whole, uint64_t{kCurrencyScale}, &scaled) ||
        __builtin_add_overflow(scaled, uint64_t(frac), &scaled))
        vb::raise(6);
    // Rounding works on the magnitude before the sign is applied, so negative amounts round as
    // their positive mirror images do.
    if (beyond == 3 || (beyond == 2 && (scaled & 1) != 0))
        if (__builtin_add_overflow(scaled, uint64_t{1}, &scaled)) vb::raise(6);
    // The negative side reaches one unit further, to a magnitude of 2^63.
    const uint64_t limit = neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (scaled > limit) vb::raise(6);
    // The subtraction is unsigned, so a magnitude of 2^63 becomes the smallest int64_t without
    // overflowing a signed negation.
    return neg ? static_cast<int64_t>(0 - scaled) : static_cast<int64_t>(scaled);
}

QString currencyToString(int64_t scaled) {
    const bool neg = scaled < 0;
    // Negated as unsigned for the same reason: the smallest int64_t has no positive counterpart.
    const uint64_t u = neg ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    QString out = neg ? QStringLiteral("-") : QString();
    out += QString::number(u / kCurrencyScale);
    uint64_t frac = u % kCurrencyScale;
    // The test for zero also guards the loop, which would never end on 0. For 10500 the fraction
    // 500 shrinks to 5 while width falls to 2, giving "05" and the text "1.05".
    if (frac != 0) {
        int width = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --width;
        }
        out += u'.' + QStringLiteral("%1").arg(frac, width, 10, QChar(u'0'));
    }
    return out;
}

Value convertTo(const Value& v, VarType t) {
    switch (t) {
        case vtInteger:
            return Value::integer(v.toInteger());
        case vtLong:
            return Value::lng(v.toLong());
        case vtByte: {
            if (v.type() == vtByte) return v;
            // The stored -1 of True must not reach vb::CByte, hence the separate case.
            if (v.isBoolean()) return Value::byte(v.rawInt() ? 255 : 0);  // True is all bits set
            return Value::byte(vb::CByte(v.toDouble()));
        }
        case vtSingle: {
            const double d = v.toDouble();
            // Checked before the narrowing cast, which is undefined for a finite double beyond the
            // float range. Infinities and NaN pass through.
            if (std::isfinite(d) && std::fabs(d) > 3.402823466e38) vb::raise(6);
            return Value::single(static_cast<float>(d));
        }
        case vtDouble:
            return Value::dbl(v.toDouble());
        case vtCurrency:
            if (v.type() == vtCurrency) return v;
            // Multiplied in 64 bits, where no 32-bit value can overflow; True becomes -10000, that
            // is -1.
            if (v.isIntegral()) return Value::currency(static_cast<int64_t>(v.rawInt()) * kCurrencyScale);
            if (v.isString()) return Value::currency(currencyFromString(v.rawString()));
            return Value::currency(currencyFromDouble(v.toDouble()));
        case vtString:
            return Value::str(v.toString());
        case vtBoolean:
            return Value::boolean(v.toBool());
        case vtDate:
            return Value::date(v.toDouble());
        case vtVariant:
            return v;
        default:
            vb::raise(13);
    }
}

std::shared_ptr<ArrayData> ArrayData::make(int32_t lower, int32_t upper, VarType elem) {
    auto a = std::make_shared<ArrayData>();
    a->elemType = elem;
    a->lower[0] = lower;
    // Bounds 0 to -1 give an empty array, and -1 to -1 gives one element.
    a->count[0] = upper >= lower ? upper - lower + 1 : 0;
    Value init;
    // Converting Empty yields the type's own default, such as 0 for Long or "" for String; Variant
    // elements stay Empty. A type convertTo cannot produce, such as vtObject, raises 13.
    if (elem != vtVariant) init = convertTo(Value(), elem);
    a->data.assign(static_cast<size_t>(a->count[0]), init);
    return a;
}

Value& ArrayData::at(const int32_t* idx, int n) {
    if (n != dims) vb::raise(9);
    if (n == 1) {
        // Widened to 64 bits so that the subtraction cannot overflow for extreme bounds.
        const int64_t rel = static_cast<int64_t>(idx[0]) - lower[0];
        if (rel < 0 || rel >= count[0]) vb::raise(9);
        return data[static_cast<size_t>(rel)];
    }
    // The first index moves fastest. With counts 3 and 4 and lower bounds 0, index (2, 1) gives 2
    // * 1 + 1 * 3 = 5.
    int64_t off = 0, mul = 1;
    for (int k = 0; k < n; ++k) {
        const int64_t rel = static_cast<int64_t>(idx[k]) - lower[k];
        if (rel < 0 || rel >= count[k]) vb::raise(9);
        off += rel * mul;
        mul *= count[k];
    }
    return data[static_cast<size_t>(off)];
}

void ArrayData::store(Value& slot, const Value& v) const {
    // The conversion finishes before the assignment, so a value that raises leaves the slot as it
    // was.
    slot = elemType == vtVariant ? v : convertTo(v, elemType);
}

void checkHostArraySize(int64_t elements) {
    if (elements < 0 || elements > kMaxHostArrayElements) vb::raise(7);
}

namespace {
// `make` must produce values of type `elem`, because the elements are appended directly, without
// the conversion that store applies.
template <typename T, typename F>
Value typedArray(const std::vector<T>& v, int32_t lower, VarType elem, F make) {
    // Runs before the allocation, and also ensures that the size fits the int32_t count below.
    checkHostArraySize(static_cast<int64_t>(v.size()));
    auto a = std::make_shared<ArrayData>();
    a->elemType = elem;
    a->lower[0] = lower;
    a->count[0] = static_cast<int32_t>(v.size());
    a->data.reserve(v.size());
    for (const T& x : v) a->data.push_back(make(x));
    return Value::array(std::move(a));
}
// The reference points into the array owned by `v`, so `v` must outlive its use.
const ArrayData& arrayOf(const Value& v) {
    if (!v.isArray() || !v.rawArray()) vb::raise(13);
    return *v.rawArray();
}
}  // namespace

Value makeLongArray(const std::vector<int32_t>& v, int32_t lower) {
    return typedArray(v, lower, vtLong, [](int32_t x) { return Value::lng(x); });
}
Value makeByteArray(const std::vector<uint8_t>& v, int32_t lower) {
    return typedArray(v, lower, vtByte, [](uint8_t x) { return Value::byte(x); });
}
Value makeSingleArray(const std::vector<float>& v, int32_t lower) {
    return typedArray(v, lower, vtSingle, [](float x) { return Value::single(x); });
}
Value makeStringArray(const QStringList& v, int32_t lower) {
    std::vector<QString> s(v.begin(), v.end());
    return typedArray(s, lower, vtString, [](const QString& x) { return Value::str(x); });
}
Value makeEmptyMarker(VarType elem) { return Value::array(ArrayData::make(-1, -1, elem)); }

std::vector<int32_t> toLongVector(const Value& v) {
    std::vector<int32_t> out;
    // Walks the flat storage: several dimensions come out in one row, first index fastest, and the
    // lower bounds are lost. An element that cannot convert raises and no vector is returned.
    for (const Value& x : arrayOf(v).data) out.push_back(x.toLong());
    return out;
}
std::vector<uint8_t> toByteVector(const Value& v) {
    std::vector<uint8_t> out;
    for (const Value& x : arrayOf(v).data) out.push_back(vb::CByte(x.toDouble()));
    return out;
}
std::vector<double> toDoubleVector(const Value& v) {
    std::vector<double> out;
    for (const Value& x : arrayOf(v).data) out.push_back(x.toDouble());
    return out;
}

}  // namespace script
