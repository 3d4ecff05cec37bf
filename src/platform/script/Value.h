#pragma once
// The script engine's Variant: a value that carries its VB subtype (Empty, Null,
// Boolean, Byte, Integer, Long, Single, Double, Currency, Date, String, Object, arrays),
// with the conversions VBScript applies between them. A Currency is a 64-bit whole
// number of ten-thousandths.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace script {

class Dispatchable;
struct ArrayData;

// VarType codes, as VBScript's VarType returns them.
enum VarType : uint16_t {
    vtEmpty = 0,
    vtNull = 1,
    vtInteger = 2,
    vtLong = 3,
    vtSingle = 4,
    vtDouble = 5,
    vtCurrency = 6,
    vtDate = 7,
    vtString = 8,
    vtObject = 9,
    vtError = 10,  // also the "missing argument" marker
    vtBoolean = 11,
    vtVariant = 12,
    vtByte = 17,
    vtArray = 8192,
};

class Value {
public:
    Value() = default;
    static Value null() { return Value(vtNull); }
    static Value missing() { return Value(vtError); }
    static Value boolean(bool b) {
        Value v(vtBoolean);
        v.n_.i = b ? -1 : 0;
        return v;
    }
    static Value byte(uint8_t b) {
        Value v(vtByte);
        v.n_.i = b;
        return v;
    }
    static Value integer(int16_t i) {
        Value v(vtInteger);
        v.n_.i = i;
        return v;
    }
    static Value lng(int32_t i) {
        Value v(vtLong);
        v.n_.i = i;
        return v;
    }
    static Value single(float f) {
        Value v(vtSingle);
        v.n_.d = f;
        return v;
    }
    static Value dbl(double d) {
        Value v(vtDouble);
        v.n_.d = d;
        return v;
    }
    // A Currency from its scaled value (units of 1/10000).
    static Value currency(int64_t scaled) {
        Value v(vtCurrency);
        v.n_.c = scaled;
        return v;
    }
    static Value date(double d) {
        Value v(vtDate);
        v.n_.d = d;
        return v;
    }
    static Value str(QString s) {
        Value v(vtString);
        v.s_ = std::move(s);
        return v;
    }
    static Value object(std::shared_ptr<Dispatchable> o) {
        Value v(vtObject);
        v.o_ = std::move(o);
        return v;
    }
    static Value array(std::shared_ptr<ArrayData> a) {
        Value v(vtArray);
        v.a_ = std::move(a);
        return v;
    }
    // Integer when it fits, else Long, else Double (VBScript's rule for whole results).
    static Value whole(double d);

    VarType type() const { return t_; }
    bool isEmpty() const { return t_ == vtEmpty; }
    bool isNull() const { return t_ == vtNull; }
    bool isMissing() const { return t_ == vtError; }
    bool isString() const { return t_ == vtString; }
    bool isObject() const { return t_ == vtObject; }
    bool isArray() const { return t_ == vtArray; }
    bool isBoolean() const { return t_ == vtBoolean; }
    // Byte, Integer, Long, Single, Double, Date, Boolean or Empty: a value with a number.
    bool isNumberLike() const {
        return t_ == vtEmpty || t_ == vtBoolean || t_ == vtByte || t_ == vtInteger || t_ == vtLong ||
               t_ == vtSingle || t_ == vtDouble || t_ == vtDate || t_ == vtCurrency;
    }
    bool isIntegral() const { return t_ == vtByte || t_ == vtInteger || t_ == vtLong || t_ == vtBoolean; }

    // Raw payloads (valid for the matching type).
    int32_t rawInt() const { return n_.i; }
    double rawDouble() const { return n_.d; }
    int64_t rawCurrency() const { return n_.c; }
    const QString& rawString() const { return s_; }
    const std::shared_ptr<Dispatchable>& rawObject() const { return o_; }
    const std::shared_ptr<ArrayData>& rawArray() const { return a_; }
    // Array for writing: copies it first when another value shares it (VB arrays are values).
    ArrayData& arrayForWrite();

    // Conversions with VBScript's rules; they raise 13 (type mismatch), 94 (Null) or 6 (overflow).
    double toDouble() const;
    int32_t toLong() const;          // CLng: halves to even
    int16_t toInteger() const;       // CInt
    bool toBool() const;             // CBool
    QString toString() const;        // CStr
    Dispatchable* toObject() const;  // 424 when not an object, 91 when Nothing

    QString typeName() const;
    int varType() const;

private:
    explicit Value(VarType t) : t_(t) {}
    VarType t_ = vtEmpty;
    union {
        int32_t i;
        double d;
        int64_t c;  // Currency, scaled by 10000
    } n_{.d = 0};
    QString s_;
    std::shared_ptr<Dispatchable> o_;
    std::shared_ptr<ArrayData> a_;
};

// Most dimensions an array may have, as in VBScript.
constexpr int kMaxArrayDims = 60;

// One value per dimension of an array (its lower bounds or its element counts): the first two
// held in place, those of a third dimension and beyond beside them (see ArrayData::setDims).
class DimValues {
public:
    int32_t& operator[](int k) { return k < 2 ? first_[k] : more_[static_cast<size_t>(k - 2)]; }
    int32_t operator[](int k) const { return k < 2 ? first_[k] : more_[static_cast<size_t>(k - 2)]; }
    // Room for `dims` dimensions, those from the third on zero.
    void resize(int dims) { more_.assign(dims > 2 ? static_cast<size_t>(dims - 2) : 0, 0); }

private:
    int32_t first_[2] = {0, 0};
    std::vector<int32_t> more_;
};

// A VB array: one to kMaxArrayDims dimensions, any lower bounds, stored first index fastest.
// elemType is vtVariant for script arrays, or the element type of a typed host array.
struct ArrayData {
    VarType elemType = vtVariant;
    int dims = 1;  // one or two may be set directly; setDims makes room for more
    DimValues lower;
    DimValues count;
    bool fixed = false;  // declared with bounds (Dim a(3)): ReDim refused
    std::vector<Value> data;

    static std::shared_ptr<ArrayData> make(int32_t lower, int32_t upper, VarType elem = vtVariant);
    void setDims(int n) {
        dims = n;
        lower.resize(n);
        count.resize(n);
    }
    int32_t ubound(int dim = 0) const { return lower[dim] + count[dim] - 1; }
    Value& at(const int32_t* idx, int n);  // raises 9 outside the bounds
    // Stores a value, converting it to the element type of a typed array.
    void store(Value& slot, const Value& v) const;
};

// The texts that CBool reads as Booleans: "True" and "False" in any case, "#TRUE#" and
// "#FALSE#". False when `s` is none of them; the numeric conversions take none of them.
bool boolFromText(const QString& s, bool& out);
// Name of a VarType for TypeName ("Integer", "Long", "String" ...).
QString typeNameOf(VarType t);
// Converts a value to a given scalar VarType (CInt, CLng, CSng, CDbl, CCur, CStr, CBool, CByte, CDate).
Value convertTo(const Value& v, VarType t);
// Scale of a Currency: its raw value counts units of 1/kCurrencyScale.
constexpr int64_t kCurrencyScale = 10000;
// A Currency's scaled value from a number: rounded at the fourth decimal, halves to even;
// 6 (overflow) outside the Currency range or for a number that is not finite.
int64_t currencyFromDouble(double d);
// CCur of a text: a plain decimal text is rounded exactly (halves to even), any other number
// text as a Double; 13 when it is no number.
int64_t currencyFromString(const QString& s);
// CStr of a Currency: up to four decimals, without trailing zeros ("1.5", "-0.0001", "3").
QString currencyToString(int64_t scaled);
// Text of a VB date as CStr gives it: "yyyy/m/d h:nn:ss", date or time alone when the other is zero.
QString dateToString(double d);

// Most elements an array may have when a host member hands it to scripts, just above the
// largest table a member builds: the single bets of 14 full matches, 3^14 bets of 14 matches
// (66,961,566). A member refuses more with error 7 (out of memory) before allocating anything.
constexpr int64_t kMaxHostArrayElements = 64 * 1024 * 1024;
// Raises 7 when `elements` is above kMaxHostArrayElements (or negative).
void checkHostArraySize(int64_t elements);

// Helpers for host members: typed arrays in and out (7 beyond kMaxHostArrayElements).
Value makeLongArray(const std::vector<int32_t>& v, int32_t lower = 0);
Value makeByteArray(const std::vector<uint8_t>& v, int32_t lower = 0);
Value makeSingleArray(const std::vector<float>& v, int32_t lower = 0);
Value makeStringArray(const QStringList& v, int32_t lower = 0);
// An array with bounds lower..upper of the given element type, elements default.
Value makeEmptyMarker(VarType elem = vtLong);       // bounds -1 to -1
std::vector<int32_t> toLongVector(const Value& v);  // 13 when not an array
std::vector<uint8_t> toByteVector(const Value& v);
std::vector<double> toDoubleVector(const Value& v);

}  // namespace script
