/*
 * Evaluates the unary and binary operators on Values. The public entry points pick a helper by
 * operator; the helpers replace objects by their default value, deal with Null, and then choose
 * the result type from the operand types. Arithmetic ranks its operands and takes the higher rank,
 * with a separate exact path for Currency, while integer division and the logical operators first
 * turn both sides into whole numbers. Comparison operators rest on one three-way compare that can
 * also be called directly. Errors leave as raised error numbers, so no helper returns a failure
 * value.
 */
#include "platform/script/Operators.h"

#include <cmath>

#include "platform/script/Dispatchable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace script {

namespace {

// Numeric rank of an operand: 1 Byte, 2 Integer, 3 Long, 4 Single, 5 Double, 6 Date.
int rankOf(const Value& v) {
    // Empty and Boolean count as Integer, Currency and String as Double. Null and objects would
    // end in error 13, so callers resolve objects and test for Null before they ask for a rank.
    switch (v.type()) {
        case vtByte:
            return 1;
        case vtEmpty:
        case vtBoolean:
        case vtInteger:
            return 2;
        case vtLong:
            return 3;
        case vtSingle:
            return 4;
        case vtDouble:
        case vtCurrency:
        case vtString:
            return 5;
        case vtDate:
            return 6;
        default:
            vb::raise(13);
    }
}

// Picks the smallest type that is not below the operands' rank and holds the value. Bytes 200 +
// 100 give Integer 300, Integers 32767 + 1 give Long 32768, and a sum past the Long range becomes
// a Double. A rank of 3 never narrows: Long 5 - Long 3 stays a Long.
Value fitWhole(int64_t r, int rank) {
    if (rank <= 1 && r >= 0 && r <= 255) return Value::byte(static_cast<uint8_t>(r));
    if (rank <= 2 && r >= -32768 && r <= 32767) return Value::integer(static_cast<int16_t>(r));
    if (r >= INT32_MIN && r <= INT32_MAX) return Value::lng(static_cast<int32_t>(r));
    return Value::dbl(static_cast<double>(r));
}

// Operand that keeps a Currency result: a Currency, a whole number, Boolean or Empty.
bool currencyPartner(const Value& v) { return v.type() == vtCurrency || v.isIntegral() || v.isEmpty(); }

// Brings a Currency and a whole number to the same scale so that they can be added or compared as
// integers. Valid only for operands that pass currencyPartner.
int64_t scaledOf(const Value& v) {
    if (v.type() == vtCurrency) return v.rawCurrency();
    return v.isEmpty() ? 0 : static_cast<int64_t>(v.rawInt()) * kCurrencyScale;
}

// +, - and * of two Currency-kept operands; 6 when the result leaves the Currency range.
Value currencyArith(BinOp op, const Value& a, const Value& b) {
    const int64_t x = scaledOf(a), y = scaledOf(b);
    int64_t r;
    if (op == BinOp::Add) {
        if (__builtin_add_overflow(x, y, &r)) vb::raise(6);
    } else if (op == BinOp::Sub) {
        if (__builtin_sub_overflow(x, y, &r)) vb::raise(6);
    } else {
        // The product of two 64-bit values needs up to 128 bits. It also carries the scale twice,
        // so one factor is divided out again.
        const __int128 p = static_cast<__int128>(x) * y;
        __int128 q = p / kCurrencyScale;
        const __int128 rest = p % kCurrencyScale;  // same sign as p
        const __int128 twice = (rest < 0 ? -rest : rest) * 2;
        // Rounds half to even: with a rest of exactly one half, a quotient of 2 stays 2 and 3
        // becomes 4. The step follows the sign of the product, because the division truncated
        // toward zero; -3 with a half becomes -4.
        if (twice > kCurrencyScale || (twice == kCurrencyScale && (q & 1) != 0)) q += p < 0 ? -1 : 1;
        if (q > INT64_MAX || q < INT64_MIN) vb::raise(6);
        r = static_cast<int64_t>(q);
    }
    return Value::currency(r);
}

// Cases are tried from special to general: Null, text, Currency, whole numbers, then floating
// point with Date and Single results. Moving the Null test below rankOf would turn a Null result
// into error 13.
Value arith(BinOp op, const Value& a0, const Value& b0) {
    const Value& a = a0.isObject() ? defaultValueOf(a0) : a0;
    const Value& b = b0.isObject() ? defaultValueOf(b0) : b0;
    if (a.isNull() || b.isNull()) return Value::null();
    if (op == BinOp::Add) {
        // "+" joins only when both sides are text, or one is text and the other Empty. "5" + 3
        // falls through to the numeric path and gives the Double 8.
        if (a.isString() && (b.isString() || b.isEmpty())) return Value::str(a.rawString() + b.rawString());
        if (b.isString() && a.isEmpty()) return b;
    }
    // A Currency with a Double, Single, String or Date does not take the exact path; it is
    // computed as floating point below.
    if ((a.type() == vtCurrency || b.type() == vtCurrency) && currencyPartner(a) && currencyPartner(b))
        return currencyArith(op, a, b);
    const int ra = rankOf(a), rb = rankOf(b);
    const int rank = std::max(ra, rb);
    if (rank <= 3) {
        // Operands have at most 32 bits here, so sums and products cannot overflow 64 bits, and
        // fitWhole sees the true result.
        const int64_t x = a.isEmpty() ? 0 : a.rawInt(), y = b.isEmpty() ? 0 : b.rawInt();
        switch (op) {
            case BinOp::Add:
                return fitWhole(x + y, rank);
            case BinOp::Sub:
                return fitWhole(x - y, rank);
            default:
                return fitWhole(x * y, rank);
        }
    }
    const double x = a.toDouble(), y = b.toDouble();
    double r = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
    if (!std::isfinite(r)) vb::raise(6);
    if (ra == 6 || rb == 6) {
        // A Date comes out of Date + number, number + Date and Date - number. Date - Date, Date +
        // Date, number - Date and all products are plain Doubles, so the difference of two dates
        // is a count of days.
        if (op == BinOp::Add && (ra == 6) != (rb == 6)) return Value::date(r);
        if (op == BinOp::Sub && ra == 6 && rb != 6) return Value::date(r);
        return Value::dbl(r);
    }
    // A Single survives next to a Byte, Integer or another Single. With a Long the result is a
    // Double, since a float cannot hold every Long exactly.
    if (rank == 4 && ra != 3 && rb != 3) {
        // The sum was computed as a Double and may be finite yet too large for a float; it has to
        // be caught before the cast.
        if (std::fabs(r) > 3.402823466e38) vb::raise(6);
        return Value::single(static_cast<float>(r));
    }
    return Value::dbl(r);
}

Value divide(const Value& a0, const Value& b0) {
    const Value& a = a0.isObject() ? defaultValueOf(a0) : a0;
    const Value& b = b0.isObject() ? defaultValueOf(b0) : b0;
    if (a.isNull() || b.isNull()) return Value::null();
    const int ra = rankOf(a), rb = rankOf(b);
    const double x = a.toDouble(), y = b.toDouble();
    // 0 / 0 is an overflow (6), any other number divided by 0 is a division by zero (11).
    if (y == 0) vb::raise(x == 0 ? 6 : 11);
    const double r = x / y;
    if (!std::isfinite(r)) vb::raise(6);
    // Single only if one side is a Single and neither side is a Long or ranks higher. Two Integers
    // give a Double even when the quotient is whole: 6 / 2 is the Double 3.
    if ((ra == 4 || rb == 4) && ra <= 4 && rb <= 4 && ra != 3 && rb != 3)
        return Value::single(static_cast<float>(r));
    return Value::dbl(r);
}

// Operand of \, Mod and the logical operators: a whole number and its rank.
int64_t wholeOperand(const Value& v, int& rank) {
    // `rank` is raised, never lowered, so a caller starts it at 0 and passes the same variable for
    // both operands; afterwards it holds the higher of the two.
    switch (v.type()) {
        case vtEmpty:
            rank = std::max(rank, 2);
            return 0;
        case vtByte:
            rank = std::max(rank, 1);
            return v.rawInt();
        case vtBoolean:
        case vtInteger:
            rank = std::max(rank, 2);
            return v.rawInt();
        case vtLong:
            rank = std::max(rank, 3);
            return v.rawInt();
        case vtObject:
            return wholeOperand(defaultValueOf(v), rank);
        case vtString: {
            bool b;
            // Text that reads as a Boolean counts as -1 or 0 with the rank of an Integer. Other
            // text goes on to the conversion to Long.
            if (boolFromText(v.rawString(), b)) {
                rank = std::max(rank, 2);
                return b ? -1 : 0;
            }
            [[fallthrough]];
        }
        default:
            rank = 3;
            return v.toLong();
    }
}

// Expects objects to be replaced by their default value already, so that a Null default is seen by
// the first test.
Value intDivMod(BinOp op, const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value::null();
    int rank = 0;
    const int64_t x = wholeOperand(a, rank), y = wholeOperand(b, rank);
    if (y == 0) vb::raise(11);
    const int64_t r = op == BinOp::IntDiv ? x / y : x % y;
    if (rank <= 1) return Value::byte(static_cast<uint8_t>(r));
    if (rank == 2 && r >= -32768 && r <= 32767) return Value::integer(static_cast<int16_t>(r));
    if (r < INT32_MIN || r > INT32_MAX) vb::raise(6);
    return Value::lng(static_cast<int32_t>(r));
}

Value logical(BinOp op, const Value& a0, const Value& b0) {
    const Value& a = a0.isObject() ? defaultValueOf(a0) : a0;
    const Value& b = b0.isObject() ? defaultValueOf(b0) : b0;
    if (a.isNull() || b.isNull()) {
        // Where the other operand decides alone: Null And False is False, Null Or True is
        // True, False Imp Null and Null Imp True are True; otherwise Null. "True" is all bits
        // set in the other operand's type (255 for a Byte), and the result has that type.
        const Value& other = a.isNull() ? b : a;
        if (!other.isNull()) {
            int rk = 0;
            const int64_t o = wholeOperand(other, rk);
            const int64_t ones = rk <= 1 ? 0xFF : -1;
            // For Imp the deciding value depends on the side: a known right side must be all ones,
            // a known left side must be 0. Example: Null Or a Byte of 255 is the Byte 255, while
            // Null Or a Byte of 1 is Null.
            const bool decides = (op == BinOp::And && o == 0) || (op == BinOp::Or && o == ones) ||
                                 (op == BinOp::Imp && (a.isNull() ? o == ones : o == 0));
            if (decides) {
                const int64_t r = op == BinOp::And ? 0 : ones;
                return other.isBoolean() ? Value::boolean(r != 0) : fitWhole(r, rk);
            }
        }
        return Value::null();
    }
    int rank = 0;
    const int64_t x = wholeOperand(a, rank), y = wholeOperand(b, rank);
    int64_t r = 0;
    switch (op) {
        case BinOp::And:
            r = x & y;
            break;
        case BinOp::Or:
            r = x | y;
            break;
        case BinOp::Xor:
            r = x ^ y;
            break;
        case BinOp::Eqv:
            r = ~(x ^ y);
            break;
        default:
            r = (~x) | y;
            break;  // Imp
    }
    if (a.isBoolean() && b.isBoolean()) return Value::boolean(r != 0);
    // Eqv and Imp invert, which sets the bits above the low eight as well; the mask cuts them off.
    // Byte 1 Eqv Byte 1 is -1 before the mask and 255 after it.
    if (rank <= 1) return Value::byte(static_cast<uint8_t>(r & 0xFF));
    // Both operands fit 16 bits and bitwise operators keep the sign extension, so the cast loses
    // nothing.
    if (rank == 2) return Value::integer(static_cast<int16_t>(r));
    return Value::lng(static_cast<int32_t>(r));
}

Value compareOp(BinOp op, const Value& a, const Value& b) {
    // Is compares object identity and has to run before default values replace the objects.
    // Anything but two objects raises 424.
    if (op == BinOp::Is) {
        if (!a.isObject() || !b.isObject()) vb::raise(424);
        return Value::boolean(a.rawObject() == b.rawObject());
    }
    const Value& x = a.isObject() ? defaultValueOf(a) : a;
    const Value& y = b.isObject() ? defaultValueOf(b) : b;
    if (x.isNull() || y.isNull()) return Value::null();
    const int c = compareValues(x, y);
    switch (op) {
        case BinOp::Eq:
            return Value::boolean(c == 0);
        case BinOp::Ne:
            return Value::boolean(c != 0);
        case BinOp::Lt:
            return Value::boolean(c < 0);
        case BinOp::Le:
            return Value::boolean(c <= 0);
        case BinOp::Gt:
            return Value::boolean(c > 0);
        default:
            return Value::boolean(c >= 0);
    }
}

}  // namespace

// Returns -1, 0 or 1. The tests go from text to exact whole numbers, then Single, Currency and
// finally Double; a pair is handled by the first test that fits it.
int compareValues(const Value& x, const Value& y, bool textCompare) {
    if (x.isArray() || y.isArray() || x.isMissing() || y.isMissing()) vb::raise(13);
    if (x.isString() || y.isString()) {
        // Empty acts as "" next to a string, so Empty equals "". A number is never converted for
        // the comparison: 10 and "10" are unequal, with the number first.
        const bool xs = x.isString() || x.isEmpty(), ys = y.isString() || y.isEmpty();
        if (xs && ys) {
            const int c = QString::compare(x.isString() ? x.rawString() : QString(),
                                           y.isString() ? y.rawString() : QString(),
                                           textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return x.isString() ? 1 : -1;  // a number sorts before a string
    }
    if (x.isIntegral() && y.isIntegral())
        return x.rawInt() < y.rawInt() ? -1 : (x.rawInt() > y.rawInt() ? 1 : 0);
    if ((x.type() == vtSingle || y.type() == vtSingle) && x.type() != vtDate && y.type() != vtDate &&
        x.type() != vtCurrency && y.type() != vtCurrency) {
        // A Single against a Double or a whole number compares at Single precision:
        // CSng(0.1) = 0.1 is True.
        const float p = static_cast<float>(x.toDouble()), q = static_cast<float>(y.toDouble());
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    // Compares scaled integers, because large Currency values can differ by less than a Double
    // resolves. A Currency against a Double still goes through the Double comparison below.
    if ((x.type() == vtCurrency || y.type() == vtCurrency) && currencyPartner(x) && currencyPartner(y)) {
        const int64_t p = scaledOf(x), q = scaledOf(y);
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    const double p = x.toDouble(), q = y.toDouble();
    return p < q ? -1 : (p > q ? 1 : 0);
}

Value binaryOp(BinOp op, const Value& a, const Value& b) {
    switch (op) {
        case BinOp::Add:
        case BinOp::Sub:
        case BinOp::Mul:
            return arith(op, a, b);
        case BinOp::Div:
            return divide(a, b);
        case BinOp::IntDiv:
        case BinOp::Mod:
            return intDivMod(op, a.isObject() ? defaultValueOf(a) : a, b.isObject() ? defaultValueOf(b) : b);
        case BinOp::Pow: {
            if (a.isNull() || b.isNull()) return Value::null();
            const double x = a.toDouble(), y = b.toDouble();
            // std::pow would return infinity here, which would be reported as overflow (6) instead
            // of an invalid call (5).
            if (x == 0 && y < 0) vb::raise(5);
            const double r = std::pow(x, y);
            // A negative base with a fractional exponent, such as (-8) ^ 0.5, has no real result
            // and gives NaN.
            if (std::isnan(r)) vb::raise(5);
            if (!std::isfinite(r)) vb::raise(6);
            return Value::dbl(r);
        }
        case BinOp::Concat: {
            // Unlike the other operators, "&" returns Null only if both sides are Null; a single
            // Null counts as empty text.
            if (a.isNull() && b.isNull()) return Value::null();
            return Value::str((a.isNull() ? QString() : a.toString()) +
                              (b.isNull() ? QString() : b.toString()));
        }
        case BinOp::And:
        case BinOp::Or:
        case BinOp::Xor:
        case BinOp::Eqv:
        case BinOp::Imp:
            return logical(op, a, b);
        default:
            return compareOp(op, a, b);
    }
}

Value negate(const Value& a0) {
    const Value& a = a0.isObject() ? defaultValueOf(a0) : a0;
    switch (a.type()) {
        case vtNull:
            return a;
        case vtEmpty:
            return Value::integer(0);
        case vtBoolean:
        case vtByte:
        case vtInteger:
            // Rank 2 keeps a negated Byte from being squeezed back into a Byte: -CByte(5) is the
            // Integer -5. Negating -32768 widens to the Long 32768, and the smallest Long widens
            // to a Double.
            return fitWhole(-static_cast<int64_t>(a.rawInt()), 2);
        case vtLong:
            return fitWhole(-static_cast<int64_t>(a.rawInt()), 3);
        case vtSingle:
            return Value::single(static_cast<float>(-a.rawDouble()));
        case vtDate:
            return Value::date(-a.rawDouble());
        case vtCurrency:
            // The smallest 64-bit value has no positive counterpart, so the negation goes through
            // a checked helper.
            return Value::currency(vb::checkedNeg(a.rawCurrency()));
        default:
            return Value::dbl(-a.toDouble());
    }
}

Value notOp(const Value& a0) {
    const Value& a = a0.isObject() ? defaultValueOf(a0) : a0;
    if (a.isNull()) return a;
    if (a.isBoolean()) return Value::boolean(a.rawInt() == 0);
    int rank = 0;
    const int64_t x = wholeOperand(a, rank);
    // The mask drops the inverted upper bits: Not of the Byte 1 is 254. Empty has rank 2 and value
    // 0, so Not Empty is the Integer -1.
    if (rank <= 1) return Value::byte(static_cast<uint8_t>(~x & 0xFF));
    if (rank == 2) return Value::integer(static_cast<int16_t>(~x));
    return Value::lng(static_cast<int32_t>(~x));
}

}  // namespace script
