/*
 * Looks up VBScript's built-in functions and constants by name and runs the functions. findBuiltin
 * turns a lower-case name into an id with its argument limits, trying the function table before
 * the constants. callBuiltin computes the result for a function id and passes the date ids to
 * callDateBuiltin, while constantValue serves the constants. The cases read their required
 * arguments without checking the count, so the limits must be applied before the call. Rnd,
 * Randomize, GetLocale and SetLocale work on the BuiltinState that the caller passes in. Bad
 * arguments end in a VB error number, such as 5 for a value out of range or 13 for a wrong type.
 */
#include "platform/script/Builtins.h"

#include <QDateTime>
#include <QHash>
#include <cctype>
#include <cmath>

#include "platform/script/BuiltinIds.h"
#include "platform/script/Lexer.h"
#include "platform/script/Operators.h"
#include "platform/script/ScriptErrors.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"

namespace script {

using namespace builtins;

namespace {

// Id and argument limits of one function. A maxArgs of -1 means no upper limit, as for Array.
struct Entry {
    int id;
    int minArgs;
    int maxArgs;
};

// Built once, on first use. Keys must be in lower case, because the look-up does not fold case.
// Names such as CreateObject and Eval are entered with bRefused, so they are found here and a call
// to them raises a permission error.
const QHash<QString, Entry>& table() {
    static const QHash<QString, Entry> t = {
        {"len", {bLen, 1, 1}},
        {"left", {bLeft, 2, 2}},
        {"right", {bRight, 2, 2}},
        {"mid", {bMid, 2, 3}},
        {"instr", {bInStr, 2, 4}},
        {"instrrev", {bInStrRev, 2, 4}},
        {"replace", {bReplace, 3, 6}},
        {"split", {bSplit, 1, 4}},
        {"join", {bJoin, 1, 2}},
        {"trim", {bTrim, 1, 1}},
        {"ltrim", {bLTrim, 1, 1}},
        {"rtrim", {bRTrim, 1, 1}},
        {"ucase", {bUCase, 1, 1}},
        {"lcase", {bLCase, 1, 1}},
        {"space", {bSpace, 1, 1}},
        {"string", {bString, 2, 2}},
        {"strreverse", {bStrReverse, 1, 1}},
        {"strcomp", {bStrComp, 2, 3}},
        {"asc", {bAsc, 1, 1}},
        {"ascw", {bAscW, 1, 1}},
        {"ascb", {bAscB, 1, 1}},
        {"chr", {bChr, 1, 1}},
        {"chrw", {bChrW, 1, 1}},
        {"chrb", {bChrB, 1, 1}},
        {"lenb", {bLenB, 1, 1}},
        {"cint", {bCInt, 1, 1}},
        {"clng", {bCLng, 1, 1}},
        {"csng", {bCSng, 1, 1}},
        {"cdbl", {bCDbl, 1, 1}},
        {"cstr", {bCStr, 1, 1}},
        {"cbool", {bCBool, 1, 1}},
        {"cdate", {bCDate, 1, 1}},
        {"cbyte", {bCByte, 1, 1}},
        {"ccur", {bCCur, 1, 1}},
        {"int", {bInt, 1, 1}},
        {"fix", {bFix, 1, 1}},
        {"round", {bRound, 1, 2}},
        {"hex", {bHex, 1, 1}},
        {"oct", {bOct, 1, 1}},
        {"isnumeric", {bIsNumeric, 1, 1}},
        {"isempty", {bIsEmpty, 1, 1}},
        {"isnull", {bIsNull, 1, 1}},
        {"isarray", {bIsArray, 1, 1}},
        {"isobject", {bIsObject, 1, 1}},
        {"isdate", {bIsDate, 1, 1}},
        {"typename", {bTypeName, 1, 1}},
        {"vartype", {bVarType, 1, 1}},
        {"abs", {bAbs, 1, 1}},
        {"sgn", {bSgn, 1, 1}},
        {"sqr", {bSqr, 1, 1}},
        {"exp", {bExp, 1, 1}},
        {"log", {bLog, 1, 1}},
        {"sin", {bSin, 1, 1}},
        {"cos", {bCos, 1, 1}},
        {"tan", {bTan, 1, 1}},
        {"atn", {bAtn, 1, 1}},
        {"rnd", {bRnd, 0, 1}},
        {"randomize", {bRandomize, 0, 1}},
        {"timer", {bTimer, 0, 0}},
        {"array", {bArray, 0, -1}},
        {"ubound", {bUBound, 1, 2}},
        {"lbound", {bLBound, 1, 2}},
        {"filter", {bFilter, 2, 4}},
        {"now", {bNow, 0, 0}},
        {"date", {bDate, 0, 0}},
        {"time", {bTime, 0, 0}},
        {"year", {bYear, 1, 1}},
        {"month", {bMonth, 1, 1}},
        {"day", {bDay, 1, 1}},
        {"hour", {bHour, 1, 1}},
        {"minute", {bMinute, 1, 1}},
        {"second", {bSecond, 1, 1}},
        {"weekday", {bWeekday, 1, 2}},
        {"dateadd", {bDateAdd, 3, 3}},
        {"datediff", {bDateDiff, 3, 5}},
        {"dateserial", {bDateSerial, 3, 3}},
        {"timeserial", {bTimeSerial, 3, 3}},
        {"datevalue", {bDateValue, 1, 1}},
        {"timevalue", {bTimeValue, 1, 1}},
        {"formatnumber", {bFormatNumber, 1, 5}},
        {"formatpercent", {bFormatPercent, 1, 5}},
        {"formatcurrency", {bFormatCurrency, 1, 5}},
        {"formatdatetime", {bFormatDateTime, 1, 2}},
        {"datepart", {bDatePart, 2, 4}},
        {"rgb", {bRGB, 3, 3}},
        {"scriptengine", {bScriptEngine, 0, 0}},
        {"scriptenginemajorversion", {bScriptEngineMajorVersion, 0, 0}},
        {"scriptengineminorversion", {bScriptEngineMinorVersion, 0, 0}},
        {"scriptenginebuildversion", {bScriptEngineBuildVersion, 0, 0}},
        {"escape", {bEscape, 1, 1}},
        {"unescape", {bUnescape, 1, 1}},
        {"getlocale", {bGetLocale, 0, 0}},
        {"setlocale", {bSetLocale, 1, 1}},
        {"monthname", {bMonthName, 1, 2}},
        {"weekdayname", {bWeekdayName, 1, 3}},
        {"createobject", {bRefused, 0, -1}},
        {"getobject", {bRefused, 0, -1}},
        {"execute", {bRefused, 0, -1}},
        {"executeglobal", {bRefused, 0, -1}},
        {"eval", {bRefused, 0, -1}},
        {"getref", {bRefused, 0, -1}},
        {"msgbox", {bRefused, 0, -1}},
        {"inputbox", {bRefused, 0, -1}},
        {"loadpicture", {bRefused, 0, -1}},
    };
    return t;
}

// Values of the named constants, built once. The three helpers fix the type a script sees: i makes
// an Integer, l a Long and s a String. They also lower the case of the key, so names can be
// written in their usual form.
const QHash<QString, Value>& constants() {
    static const QHash<QString, Value> c = [] {
        QHash<QString, Value> h;
        // The value is cut to 16 bits, so this helper suits -32768..32767. A larger number, such
        // as 65536, has to go through l or it would change.
        auto i = [&](const char* n, int v) {
            h.insert(QString::fromLatin1(n).toLower(), Value::integer(static_cast<int16_t>(v)));
        };
        auto l = [&](const char* n, int32_t v) { h.insert(QString::fromLatin1(n).toLower(), Value::lng(v)); };
        auto s = [&](const char* n, QString v) {
            h.insert(QString::fromLatin1(n).toLower(), Value::str(std::move(v)));
        };
        s("vbCrLf", QStringLiteral("\r\n"));
        s("vbNewLine", QStringLiteral("\r\n"));
        s("vbCr", QStringLiteral("\r"));
        s("vbLf", QStringLiteral("\n"));
        s("vbTab", QStringLiteral("\t"));
        s("vbNullString", QString());
        // A string of one character with code 0, so its length is 1; vbNullString above has length
        // 0.
        s("vbNullChar", QString(QChar(0)));
        s("vbFormFeed", QStringLiteral("\f"));
        s("vbVerticalTab", QStringLiteral("\v"));
        i("vbTrue", -1);
        i("vbFalse", 0);
        i("vbUseDefault", -2);
        i("vbBinaryCompare", 0);
        i("vbTextCompare", 1);
        i("vbDatabaseCompare", 2);
        i("vbSunday", 1);
        i("vbMonday", 2);
        i("vbTuesday", 3);
        i("vbWednesday", 4);
        i("vbThursday", 5);
        i("vbFriday", 6);
        i("vbSaturday", 7);
        i("vbUseSystem", 0);
        i("vbUseSystemDayOfWeek", 0);
        i("vbFirstJan1", 1);
        i("vbFirstFourDays", 2);
        i("vbFirstFullWeek", 3);
        i("vbGeneralDate", 0);
        i("vbLongDate", 1);
        i("vbShortDate", 2);
        i("vbLongTime", 3);
        i("vbShortTime", 4);
        i("vbEmpty", 0);
        i("vbNull", 1);
        i("vbInteger", 2);
        i("vbLong", 3);
        i("vbSingle", 4);
        i("vbDouble", 5);
        i("vbCurrency", 6);
        i("vbDate", 7);
        i("vbString", 8);
        i("vbObject", 9);
        i("vbError", 10);
        i("vbBoolean", 11);
        i("vbVariant", 12);
        i("vbDataObject", 13);
        i("vbDecimal", 14);
        i("vbByte", 17);
        i("vbArray", 8192);
        // The code does not fit a positive Long. The cast keeps its bits and gives -2147221504.
        l("vbObjectError", static_cast<int32_t>(0x80040000u));
        // MsgBox's buttons, icons, defaults and modes, and its answers (MsgBox itself is refused).
        i("vbOKOnly", 0);
        i("vbOKCancel", 1);
        i("vbAbortRetryIgnore", 2);
        i("vbYesNoCancel", 3);
        i("vbYesNo", 4);
        i("vbRetryCancel", 5);
        i("vbCritical", 16);
        i("vbQuestion", 32);
        i("vbExclamation", 48);
        i("vbInformation", 64);
        i("vbDefaultButton1", 0);
        i("vbDefaultButton2", 256);
        i("vbDefaultButton3", 512);
        i("vbDefaultButton4", 768);
        i("vbApplicationModal", 0);
        i("vbSystemModal", 4096);
        l("vbMsgBoxHelpButton", 16384);
        l("vbMsgBoxSetForeground", 65536);
        l("vbMsgBoxRight", 524288);
        l("vbMsgBoxRtlReading", 1048576);
        i("vbOK", 1);
        i("vbCancel", 2);
        i("vbAbort", 3);
        i("vbRetry", 4);
        i("vbIgnore", 5);
        i("vbYes", 6);
        i("vbNo", 7);
        // Colours, as RGB gives them.
        l("vbBlack", 0x000000);
        // Red is the low byte and blue the third one, so vbRed is 255 and vbBlue is 16711680.
        l("vbRed", 0x0000FF);
        l("vbGreen", 0x00FF00);
        l("vbYellow", 0x00FFFF);
        l("vbBlue", 0xFF0000);
        l("vbMagenta", 0xFF00FF);
        l("vbCyan", 0xFFFF00);
        l("vbWhite", 0xFFFFFF);
        return h;
    }();
    return c;
}

// Text of a value with Null read as "". Filter uses it so that a Null element does not end the
// call with an error.
QString str(const Value& v) { return v.isNull() ? QString() : v.toString(); }

int32_t lng(const Value& v) { return v.toLong(); }

// Gives a reference into the array held by v, so v must outlive its use. Anything but an array
// raises 13.
const ArrayData& arrayArg(const Value& v) {
    if (!v.isArray() || !v.rawArray()) vb::raise(13);
    return *v.rawArray();
}

// The optional second argument of UBound and LBound. Scripts count dimensions from 1 and the
// result counts from 0: no argument gives 0, and 2 gives 1. A dimension the array does not have
// raises 9.
int dimArg(CallArgs& a, const ArrayData& arr) {
    const int d = a.has(1) ? lng(a[1]) : 1;
    if (d < 1 || d > arr.dims) vb::raise(9);
    return d - 1;
}

// A compare argument: 0 binary (also when not given), 1 text; any other value raises 5.
bool textCompare(CallArgs& a, int i) {
    if (!a.has(i)) return false;
    const int32_t mode = lng(a[i]);
    if (mode != 0 && mode != 1) vb::raise(5);
    return mode == 1;
}

// A text counts when it reads as a number. A Date is held like a number but is not numeric here,
// so it is excluded by type.
bool isNumericValue(const Value& v) {
    if (v.isString()) return vb::IsNumeric(v.rawString());
    return v.isNumberLike() && v.type() != vtDate;
}

Value splitText(const QString& s, const QString& delim, int32_t limit, bool text) {
    QStringList parts;
    // An empty text gives an array without elements, not one with a single "". UBound of the
    // result is -1.
    if (s.isEmpty()) return makeEmptyMarkerVariant();
    // With no delimiter there is nothing to search for, and an empty one would be found again and
    // again at the same place. The whole text becomes the one part.
    if (delim.isEmpty()) {
        parts << s;
    } else {
        qsizetype from = 0;
        for (;;) {
            // Stops one part early, so that the last part takes the rest: "a,b,c" with limit 2
            // gives "a" and "b,c". A limit of 0 or -1 sets no bound.
            if (limit > 0 && parts.size() == limit - 1) break;
            const qsizetype at = s.indexOf(delim, from, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
            if (at < 0) break;
            parts << s.mid(from, at - from);
            from = at + delim.size();
        }
        // Runs after the loop however it ended. A text that ends in the delimiter thus gets a
        // final empty part: "a," gives "a" and "".
        parts << s.mid(from);
    }
    auto arr = ArrayData::make(0, static_cast<int32_t>(parts.size()) - 1);
    for (qsizetype i = 0; i < parts.size(); ++i) arr->data[static_cast<size_t>(i)] = Value::str(parts[i]);
    return Value::array(arr);
}

// Escape: letters, digits and @*_+-./ stay; other characters below 256 become %XX, the
// rest %uXXXX.
QString escapeText(const QString& s) {
    static const QString keep = QStringLiteral("@*_+-./");
    // Upper-case hex, filled with zeros on the left to a fixed width: a tab gives "09". The fixed
    // width lets unescapeText know how many digits to read.
    auto hex = [](char16_t u, int digits) {
        return QString::number(u, 16).toUpper().rightJustified(digits, u'0');
    };
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // The test for u < 128 comes first because isalnum is defined just for byte values and may
        // depend on the C locale. An "é" is below 256 and becomes "%E9"; U+4E2D becomes "%u4E2D".
        if (u < 128 && (std::isalnum(u) || keep.contains(c)))
            out += c;
        else if (u < 256)
            out += u'%' + hex(u, 2);
        else
            out += QStringLiteral("%u") + hex(u, 4);
    }
    return out;
}

// Unescape: %XX and %uXXXX become their characters; a "%" that starts neither stays.
QString unescapeText(const QString& s) {
    // Reads exactly `digits` hex digits of either case. It gives false, and leaves code alone,
    // when the text is too short or a character is no hex digit.
    auto hexAt = [&](qsizetype from, int digits, char16_t& code) {
        if (from + digits > s.size()) return false;
        unsigned v = 0;
        for (int k = 0; k < digits; ++k) {
            const char16_t c = s[from + k].unicode();
            const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned>(d);
        }
        code = static_cast<char16_t>(v);
        return true;
    };
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t code;
        if (s[i] == u'%' && i + 1 < s.size() && (s[i + 1] == u'u' || s[i + 1] == u'U') &&
            hexAt(i + 2, 4, code)) {
            out += QChar(code);
            // "%u4E2D" has six characters: five are skipped here and the loop adds the last step.
            // For "%XX" below it is two and one.
            i += 5;
        } else if (s[i] == u'%' && hexAt(i + 1, 2, code)) {
            out += QChar(code);
            i += 2;
        } else {
            // A "%" that starts no valid code is copied alone. What follows is then read afresh,
            // so in "%%41" the first "%" stays and "%41" becomes "A".
            out += s[i];
        }
    }
    return out;
}

// SetLocale's argument: an LCID (0 for the system's) or a locale name such as "en-us".
int32_t localeArg(const Value& v) {
    static const QHash<QString, int32_t> names = {
        {"zh-cn", 2052}, {"zh-tw", 1028}, {"zh-hk", 3076}, {"zh-sg", 4100}, {"zh-mo", 5124},
        {"en-us", 1033}, {"en-gb", 2057}, {"en-au", 3081}, {"en-ca", 4105}, {"ja-jp", 1041},
        {"ko-kr", 1042}, {"de-de", 1031}, {"fr-fr", 1036}, {"es-es", 3082}, {"it-it", 1040},
        {"pt-br", 1046}, {"pt-pt", 2070}, {"ru-ru", 1049}, {"nl-nl", 1043}, {"sv-se", 1053},
    };
    // A text is looked up as a name and not read as a number, so "1033" in quotes raises 5. Spaces
    // around the name and its case do not matter; an empty name selects the default locale.
    if (v.isString()) {
        const QString name = v.rawString().trimmed().toLower();
        if (name.isEmpty()) return kDefaultLocale;
        const auto it = names.constFind(name);
        if (it == names.constEnd()) vb::raise(5);
        return *it;
    }
    const int32_t id = v.toLong();
    if (id == 0) return kDefaultLocale;
    // A number is accepted when it is one of the ids in the table above. A new locale therefore
    // needs an entry there to be usable by name or by id.
    for (const int32_t known : names)
        if (known == id) return id;
    vb::raise(5);
}

}  // namespace

// An array from 0 to -1, which has no elements. A loop from 0 to UBound does not run for it, and
// UBound itself raises no error.
Value makeEmptyMarkerVariant() { return Value::array(ArrayData::make(0, -1)); }

// The name must already be in lower case. Functions are tried before constants. A constant reports
// bConst with no arguments allowed, and an unknown name gives a default BuiltinInfo.
BuiltinInfo findBuiltin(const QString& lowerName) {
    auto it = table().constFind(lowerName);
    if (it != table().constEnd()) return {it->id, it->minArgs, it->maxArgs};
    if (constants().contains(lowerName)) return {bConst, 0, 0};
    return {};
}

// An unknown name gives a default Value and no error, so findBuiltin should have reported bConst
// for the name first.
Value constantValue(const QString& lowerName) { return constants().value(lowerName); }

Value callBuiltin(int id, CallArgs& a, BuiltinState& state) {
    // Relies on the order of the Id enum: the date ids must stay together from bNow to
    // bWeekdayName. One placed outside that range would end in the switch below, which has no case
    // for it.
    if (id >= bNow && id <= bWeekdayName) return callDateBuiltin(id, a);
    // True for an argument that is present and Null. The cases that use it give Null back where
    // the conversion to text would raise 94.
    auto nullIn = [&](int i) { return a.size() > i && a[i].isNull(); };
    // Arguments are checked from the last to the first, as VBScript takes them: Right(Null, -1)
    // refuses the length before the Null text would give Null.
    switch (id) {
        // ---- strings
        case bLen:
            if (nullIn(0)) return Value::null();
            return Value::lng(static_cast<int32_t>(a[0].toString().size()));
        case bLenB:
            if (nullIn(0)) return Value::null();
            // Two bytes for each UTF-16 unit, so "abc" gives 6.
            return Value::lng(static_cast<int32_t>(a[0].toString().size() * 2));
        case bLeft:
        case bRight: {
            const int32_t n = lng(a[1]);
            if (n < 0) vb::raise(5);
            if (nullIn(0)) return Value::null();
            // A length beyond the end of the text gives the whole text, so no upper check is
            // needed.
            return Value::str(id == bLeft ? a[0].toString().left(n) : a[0].toString().right(n));
        }
        case bMid: {
            // The -1 just marks an omitted length; one given by the script must be 0 or more. That
            // is why the check asks a.has(2) as well.
            const int32_t n = a.has(2) ? lng(a[2]) : -1;
            if (a.has(2) && n < 0) vb::raise(5);
            const int32_t start = lng(a[1]);
            if (start < 1) vb::raise(5);
            if (nullIn(0)) return Value::null();
            const QString s = a[0].toString();
            // Scripts count from 1 and QString from 0: Mid("abc", 2, 1) reads at index 1 and gives
            // "b". A start past the end gives "".
            return Value::str(a.has(2) ? s.mid(start - 1, n) : s.mid(start - 1));
        }
        case bInStr: {
            // InStr([start,] s1, s2[, compare])
            int32_t start = 1;
            // Index of the searched text. With three or more arguments the first is the start and
            // the texts move up by one, so a compare mode can be given just together with a start.
            int k = 0;
            if (a.size() >= 3) {
                start = lng(a[0]);
                k = 1;
            }
            if (start < 1) vb::raise(5);
            if (nullIn(k) || nullIn(k + 1)) return Value::null();
            const QString s1 = a[k].toString(), s2 = a[k + 1].toString();
            const bool text = textCompare(a, k + 2);
            // Tested before the empty search text, so InStr("", "") gives 0 and not the start
            // position.
            if (start > s1.size()) return Value::lng(0);
            if (s2.isEmpty()) return Value::lng(start);
            // Adding 1 turns the index into a position from 1 and turns -1, not found, into 0.
            // InStr(2, "abcabc", "a") finds index 3 and gives 4.
            return Value::lng(static_cast<int32_t>(
                s1.indexOf(s2, start - 1, text ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1));
        }
        case bInStrRev: {
            const bool text = textCompare(a, 3);
            const int32_t start = a.has(2) ? lng(a[2]) : -1;
            // -1 stands for the end of the text, as when no start is given. Other values below 1
            // raise 5.
            if (start == 0 || start < -1) vb::raise(5);
            const QString s2 = a[1].toString(), s1 = a[0].toString();  // 94 for Null
            if (start > s1.size()) return Value::lng(0);
            if (s2.isEmpty()) return Value::lng(start == -1 ? static_cast<int32_t>(s1.size()) : start);
            // The match has to end at or before `start`, so its first character is at most start
            // less the search length. For "abcabc", "bc" and start 5 the search begins at index 3,
            // finds index 1 and gives 2.
            const qsizetype from = start == -1 ? s1.size() - s2.size() : start - s2.size();
            // Must be caught here, because lastIndexOf reads a negative index as counted from the
            // end.
            if (from < 0) return Value::lng(0);
            return Value::lng(static_cast<int32_t>(
                s1.lastIndexOf(s2, from, text ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1));
        }
        case bReplace: {
            const bool text = textCompare(a, 5);
            int32_t count = a.has(4) ? lng(a[4]) : -1;
            const int32_t start = a.has(3) ? lng(a[3]) : 1;
            // A count of -1 replaces all occurrences; a smaller one raises 5.
            if (start < 1 || count < -1) vb::raise(5);
            const QString with = a[2].toString(), find = a[1].toString(), s = a[0].toString();  // 94 for Null
            QString src = s.mid(start - 1);  // VBScript returns the text from `start` on
            // An empty search text would be found at the same place for ever and the loop below
            // would not end. The part of the text from `start` on is returned unchanged.
            if (find.isEmpty() || count == 0) return Value::str(src);
            QString out;
            qsizetype from = 0;
            // A count of -1 is not reduced, so it never stops the loop. Replace("abab", "a", "x",
            // 2) works on "bab" and gives "bxb".
            while (count != 0) {
                const qsizetype at = src.indexOf(find, from, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
                if (at < 0) break;
                out += QStringView(src).mid(from, at - from);
                out += with;
                // Continues behind the text that was found. The inserted text is not searched, so
                // replacing "a" by "aa" ends.
                from = at + find.size();
                if (count > 0) --count;
            }
            out += QStringView(src).mid(from);
            return Value::str(out);
        }
        case bSplit: {
            const bool text = textCompare(a, 3);
            const int32_t limit = a.has(2) ? lng(a[2]) : -1;
            if (limit < -1) vb::raise(5);
            const QString delim = a.has(1) ? a[1].toString() : QStringLiteral(" ");
            return splitText(a[0].toString(), delim, limit, text);  // 94 for Null
        }
        case bJoin: {
            if (nullIn(0)) vb::raise(94);
            // An object stands for its default value (438 when it has none).
            const Value list = defaultValueOf(a[0]);
            // arr refers to data held by `list`, so `list` must stay a named variable until the
            // loop is done.
            const ArrayData& arr = arrayArg(list);
            if (arr.dims != 1) vb::raise(13);
            const QString delim = a.has(1) ? a[1].toString() : QStringLiteral(" ");
            QString out;
            for (size_t i = 0; i < arr.data.size(); ++i) {
                // A Null element is a type mismatch here, while Filter reads it as "".
                if (arr.data[i].isNull()) vb::raise(13);
                if (i) out += delim;
                out += arr.data[i].toString();
            }
            return Value::str(out);
        }
        case bTrim:
        case bLTrim:
        case bRTrim: {
            if (nullIn(0)) return Value::null();
            const QString s = a[0].toString();
            // b and e mark the part that stays; RTrim leaves b alone and LTrim leaves e. Just the
            // space character is removed, so tabs and line ends stay, which QString::trimmed would
            // take away.
            qsizetype b = 0, e = s.size();
            if (id != bRTrim)
                while (b < e && s[b] == u' ') ++b;
            if (id != bLTrim)
                while (e > b && s[e - 1] == u' ') --e;
            return Value::str(s.mid(b, e - b));
        }
        case bUCase:
            return nullIn(0) ? Value::null() : Value::str(a[0].toString().toUpper());
        case bLCase:
            return nullIn(0) ? Value::null() : Value::str(a[0].toString().toLower());
        case bSpace: {
            const int32_t n = lng(a[0]);
            if (n < 0) vb::raise(5);
            return Value::str(QString(n, u' '));
        }
        case bString: {
            const int32_t n = lng(a[0]);
            if (n < 0) vb::raise(5);
            if (nullIn(1)) return Value::null();
            QChar c;
            // A text gives its first character and must not be empty. Any other value is a
            // character code, cut to 16 bits: 65601 gives the same "A" as 65.
            if (a[1].isString()) {
                if (a[1].rawString().isEmpty()) vb::raise(5);
                c = a[1].rawString()[0];
            } else {
                c = QChar(static_cast<char16_t>(lng(a[1]) & 0xFFFF));
            }
            return Value::str(QString(n, c));
        }
        case bStrReverse: {
            QString s = a[0].toString();
            std::reverse(s.begin(), s.end());
            return Value::str(s);
        }
        case bStrComp: {
            if (nullIn(0) || nullIn(1)) return Value::null();
            const bool text = textCompare(a, 2);
            const int c = QString::compare(a[0].toString(), a[1].toString(),
                                           text ? Qt::CaseInsensitive : Qt::CaseSensitive);
            // QString::compare promises just the sign of its result, so it is brought to -1, 0 or
            // 1.
            return Value::integer(static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0));
        }
        case bAsc:
        case bAscW:
        case bAscB: {
            const QString s = a[0].toString();
            if (s.isEmpty()) vb::raise(5);
            const char16_t u = s[0].unicode();
            // An Integer has 16 bits with a sign, so codes from 0x8000 on come out negative:
            // U+FFFD gives -3.
            if (id == bAscW) return Value::integer(static_cast<int16_t>(u));
            if (id == bAscB) return Value::integer(static_cast<int16_t>(u & 0xFF));
            // ASCII codes are the same in GBK, so no conversion is needed for them.
            if (u < 0x80) return Value::integer(static_cast<int16_t>(u));
            // The code in the program's code page (GBK): a double-byte character is lead * 256 +
            // trail, as a signed Integer; one GBK cannot hold is its default character "?".
            const QByteArray g = text::toGbk(QString(s[0]));
            // The uint8_t casts keep the sign of a char out of the sum. Bytes D6 D0 make 54992,
            // which as an Integer is -10544.
            if (g.size() == 2)
                return Value::integer(static_cast<int16_t>((uint8_t(g[0]) << 8) | uint8_t(g[1])));
            return Value::integer(g.size() == 1 ? uint8_t(g[0]) : int16_t{'?'});
        }
        case bChr:
        case bChrW:
        case bChrB: {
            const int32_t c = lng(a[0]);
            if (id == bChrB) {
                if (c < 0 || c > 65535) vb::raise(5);
                return Value::str(QString(QChar(static_cast<char16_t>(c))));
            }
            // A double-byte code page takes -32768..65535, a negative value as its 16-bit form.
            if (c < -32768 || c > 65535) vb::raise(5);
            // The 16-bit form undoes the sign that Asc gives: -10544 becomes 54992, bytes D6 D0,
            // and thus the same character again.
            const auto code = static_cast<uint16_t>(c & 0xFFFF);
            if (id == bChrW) return Value::str(QString(QChar(code)));
            // Chr decodes the code as GBK bytes: one byte below 256, else lead and trail byte.
            if (code < 0x80) return Value::str(QString(QChar(code)));
            QByteArray bytes;
            // The lead byte has to come first. Codes from 0x80 to 0xFF have none and are decoded
            // as a single byte.
            if (code > 0xFF) bytes.append(static_cast<char>(code >> 8));
            bytes.append(static_cast<char>(code & 0xFF));
            return Value::str(text::fromGbk(bytes));
        }
        // ---- conversions
        case bCInt:
            return convertTo(a[0], vtInteger);
        case bCLng:
            return convertTo(a[0], vtLong);
        case bCSng:
            return convertTo(a[0], vtSingle);
        case bCDbl:
            return convertTo(a[0], vtDouble);
        case bCCur:
            return convertTo(a[0], vtCurrency);
        case bCStr:
            return convertTo(a[0], vtString);
        case bCBool:
            return convertTo(a[0], vtBoolean);
        case bCByte:
            return convertTo(a[0], vtByte);
        case bCDate: {
            // Null is refused here with 94, before dateArg reads a Date, a number or a text.
            if (a[0].isNull()) vb::raise(94);
            return Value::date(dateArg(a[0]));
        }
        case bInt:
        case bFix: {
            const Value& v = a[0];
            if (v.isNull()) return v;
            // Whole numbers come back with their own type. A Boolean becomes an Integer and Empty
            // becomes Integer 0.
            if (v.isIntegral() || v.isEmpty())
                return v.isBoolean() ? Value::integer(static_cast<int16_t>(v.rawInt()))
                                     : (v.isEmpty() ? Value::integer(0) : v);
            if (v.type() == vtCurrency) {
                // Whole units: Fix drops the fraction, Int goes down to the next whole number.
                const int64_t c = v.rawCurrency();
                int64_t w = c / kCurrencyScale;
                // Division drops the fraction towards zero, which is right for Fix. Int has to go
                // one lower when a negative remainder is left: -1.5 gives -1 first and then -2,
                // while -2.0 stays.
                if (id == bInt && c % kCurrencyScale < 0) --w;
                return Value::currency(w * kCurrencyScale);
            }
            const double d = id == bInt ? std::floor(v.toDouble()) : std::trunc(v.toDouble());
            // Single and Date keep their type; other values, such as a numeric text, give a
            // Double.
            if (v.type() == vtSingle) return Value::single(static_cast<float>(d));
            if (v.type() == vtDate) return Value::date(d);
            return Value::dbl(d);
        }
        case bRound: {
            const Value& v = a[0];
            if (v.isNull()) return v;
            const int digits = a.has(1) ? lng(a[1]) : 0;
            if (v.isIntegral()) return v;  // Round(True) stays a Boolean
            if (v.type() == vtCurrency) {
                if (digits < 0) vb::raise(5);
                // Currency has four decimals, so rounding to four or more changes nothing.
                if (digits >= 4) return v;
                int64_t unit = 1;
                // unit is the size of the last digit kept, in ten-thousandths: 100 for two digits
                // and 10000 for none.
                for (int k = digits; k < 4; ++k) unit *= 10;
                const int64_t c = v.rawCurrency();
                int64_t q = c / unit;
                const int64_t twice = (c % unit < 0 ? -(c % unit) : c % unit) * 2;
                // Exact halves go to the even neighbour. 2.5 is held as 25000: q is 2, the rest is
                // half a unit and 2 is even, so it stays 2. For 3.5, q is 3 and becomes 4. A
                // negative amount moves away from zero by -1.
                if (twice > unit || (twice == unit && (q & 1) != 0)) q += c < 0 ? -1 : 1;
                // Rounding up near the largest amount can exceed 64 bits, hence the checked
                // product.
                return Value::currency(vb::checkedMul(q, unit));
            }
            const double r = vb::Round(v.toDouble(), digits);
            if (v.type() == vtSingle) return Value::single(static_cast<float>(r));
            return Value::dbl(r);
        }
        case bHex:
        case bOct: {
            if (nullIn(0)) return Value::null();
            const Value& v = a[0];
            uint32_t x;
            // The width follows the type: these types are cut to 16 bits, so Hex of Integer -1 is
            // "FFFF". Other values go through Long, where -1 is "FFFFFFFF".
            if (v.type() == vtInteger || v.type() == vtByte || v.type() == vtBoolean || v.isEmpty())
                x = static_cast<uint16_t>(v.isEmpty() ? 0 : v.rawInt());
            else
                x = static_cast<uint32_t>(v.toLong());
            return Value::str(QString::number(x, id == bHex ? 16 : 8).toUpper());
        }
        // ---- tests
        case bIsNumeric: {
            const Value& v = a[0];
            if (!v.isObject()) return Value::boolean(isNumericValue(v));
            // An object is numeric when its default member gives a number.
            const Dispatchable* o = v.rawObject().get();
            // Nothing, and an object without a default member, give False here. Without this test,
            // asking for the default value would raise an error.
            if (!o || o->dispatchTable().defaultIndex() < 0) return Value::boolean(false);
            const Value d = defaultValueOf(v);
            // A default value that is again an object is not followed further.
            return Value::boolean(!d.isObject() && isNumericValue(d));
        }
        case bIsEmpty:
            return Value::boolean(a[0].isEmpty());
        case bIsNull:
            return Value::boolean(a[0].isNull());
        case bIsArray:
            return Value::boolean(a[0].isArray());
        case bIsObject:
            return Value::boolean(a[0].isObject());
        case bIsDate: {
            const Value& v = a[0];
            // A Date or a text that reads as one gives True. A plain number gives False, although
            // CDate accepts it; d is needed just for the call.
            if (v.type() == vtDate) return Value::boolean(true);
            double d;
            return Value::boolean(v.isString() && parseDateText(v.rawString(), d));
        }
        case bTypeName:
            return Value::str(a[0].typeName());
        case bVarType:
            return Value::integer(static_cast<int16_t>(a[0].varType()));
        // ---- math
        case bAbs: {
            const Value& v = a[0];
            if (v.isNull()) return v;
            if (v.isEmpty()) return Value::integer(0);
            if (v.isString()) return Value::dbl(std::fabs(v.toDouble()));  // 13 for no number
            // A value below zero is negated and any other is returned as it is, so there is no
            // detour through Double. False becomes Integer 0.
            const int c = compareValues(v, Value::integer(0));
            return c < 0 ? negate(v) : (v.isBoolean() ? Value::integer(static_cast<int16_t>(v.rawInt())) : v);
        }
        case bSgn:
            return Value::integer(static_cast<int16_t>(vb::Sgn(a[0].toDouble())));  // 94 for Null
        case bSqr: {
            const double d = a[0].toDouble();
            if (d < 0) vb::raise(5);
            return Value::dbl(std::sqrt(d));
        }
        case bExp: {
            const double r = std::exp(a[0].toDouble());
            // A result too large for a Double is infinite, as for Exp(710), and raises overflow.
            if (!std::isfinite(r)) vb::raise(6);
            return Value::dbl(r);
        }
        case bLog: {
            const double d = a[0].toDouble();
            // Zero is refused too, since its logarithm would be minus infinity.
            if (d <= 0) vb::raise(5);
            return Value::dbl(std::log(d));
        }
        case bSin:
            return Value::dbl(std::sin(a[0].toDouble()));
        case bCos:
            return Value::dbl(std::cos(a[0].toDouble()));
        case bTan:
            return Value::dbl(std::tan(a[0].toDouble()));
        case bAtn:
            return Value::dbl(std::atan(a[0].toDouble()));
        case bRnd:
            // The generator lives in state, so the sequence goes on from call to call for as long
            // as the caller passes the same state.
            return Value::single(a.has(0) ? state.rnd.rnd(static_cast<float>(a[0].toDouble()))
                                          : state.rnd.next());
        case bRandomize:
            if (a.has(0))
                state.rnd.randomize(a[0].toDouble());
            else
                state.rnd.randomize();
            return Value();
        case bTimer:
            // Seconds since midnight with the milliseconds as fraction, so the value starts again
            // from 0 each day.
            return Value::single(QTime::currentTime().msecsSinceStartOfDay() / 1000.0f);
        // ---- arrays
        case bArray: {
            // With no arguments the upper bound is -1 and the array is empty.
            auto arr = ArrayData::make(0, a.size() - 1);
            for (int i = 0; i < a.size(); ++i) arr->data[static_cast<size_t>(i)] = a[i];
            return Value::array(arr);
        }
        case bUBound:
        case bLBound: {
            const ArrayData& arr = arrayArg(a[0]);
            const int d = dimArg(a, arr);
            // d already counts from 0, as the bounds of the array do.
            return Value::lng(id == bUBound ? arr.ubound(d) : arr.lower[d]);
        }
        case bFilter: {
            const ArrayData& arr = arrayArg(a[0]);
            // An array with more than one dimension raises 5 here; Join raises 13 for it.
            if (arr.dims != 1) vb::raise(5);
            const QString match = a[1].toString();
            const bool include = a.has(2) ? a[2].toBool() : true;
            const bool text = textCompare(a, 3);
            QStringList keep;
            for (const Value& v : arr.data) {
                const QString s = str(v);
                // Keeps the elements whose answer equals include: from "ab" and "b" with match
                // "a", True keeps "ab" and False keeps "b".
                if (s.contains(match, text ? Qt::CaseInsensitive : Qt::CaseSensitive) == include) keep << s;
            }
            // When nothing was kept the upper bound is -1, which gives an empty array.
            auto out = ArrayData::make(0, static_cast<int32_t>(keep.size()) - 1);
            for (qsizetype i = 0; i < keep.size(); ++i)
                out->data[static_cast<size_t>(i)] = Value::str(keep[i]);
            return Value::array(out);
        }
        // ---- the engine and its settings
        case bRGB: {
            int32_t rgb = 0;
            // Going from blue to red puts red in the low byte and checks the last argument first.
            // RGB(1, 2, 3) runs through 3 and 770 to 197121. Parts above 255 count as 255;
            // negative ones raise 5.
            for (int k = 2; k >= 0; --k) {
                const int32_t part = lng(a[k]);
                if (part < 0) vb::raise(5);
                rgb = rgb << 8 | std::min(part, 255);
            }
            return Value::lng(rgb);
        }
        case bScriptEngine:
            return Value::str(QStringLiteral("VBScript"));
        case bScriptEngineMajorVersion:
            return Value::lng(5);
        case bScriptEngineMinorVersion:
            return Value::lng(8);
        case bScriptEngineBuildVersion:
            return Value::lng(16384);
        case bEscape:
            return nullIn(0) ? Value::null() : Value::str(escapeText(a[0].toString()));
        case bUnescape:
            return nullIn(0) ? Value::null() : Value::str(unescapeText(a[0].toString()));
        case bGetLocale:
            return Value::lng(state.locale);
        case bSetLocale: {
            // The old id is kept for the result. A refused argument raises inside localeArg,
            // before the assignment, so the locale then stays as it was.
            const int32_t old = state.locale;
            state.locale = localeArg(a[0]);
            return Value::lng(old);
        }
        case bRefused:
            raiseRuntime(kErrPermission);
        default:
            // Ids without a case end here, bConst among them; the value of a constant comes from
            // constantValue.
            vb::raise(5);
    }
}

}  // namespace script
