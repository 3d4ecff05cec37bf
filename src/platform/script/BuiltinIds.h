#pragma once
// Internal to the built-ins: their ids, shared by Builtins.cpp and BuiltinsDate.cpp.
#include "platform/script/Builtins.h"

namespace script::builtins {

enum Id {
    // strings
    bLen,
    bLeft,
    bRight,
    bMid,
    bInStr,
    bInStrRev,
    bReplace,
    bSplit,
    bJoin,
    bTrim,
    bLTrim,
    bRTrim,
    bUCase,
    bLCase,
    bSpace,
    bString,
    bStrReverse,
    bStrComp,
    bAsc,
    bAscW,
    bAscB,
    bChr,
    bChrW,
    bChrB,
    bLenB,
    // conversions
    bCInt,
    bCLng,
    bCSng,
    bCDbl,
    bCStr,
    bCBool,
    bCDate,
    bCByte,
    bCCur,
    bInt,
    bFix,
    bRound,
    bHex,
    bOct,
    // tests
    bIsNumeric,
    bIsEmpty,
    bIsNull,
    bIsArray,
    bIsObject,
    bIsDate,
    bTypeName,
    bVarType,
    // math
    bAbs,
    bSgn,
    bSqr,
    bExp,
    bLog,
    bSin,
    bCos,
    bTan,
    bAtn,
    bRnd,
    bRandomize,
    bTimer,
    // arrays
    bArray,
    bUBound,
    bLBound,
    bFilter,
    // dates
    bNow,
    bDate,
    bTime,
    bYear,
    bMonth,
    bDay,
    bHour,
    bMinute,
    bSecond,
    bWeekday,
    bDateAdd,
    bDateDiff,
    bDatePart,
    bDateSerial,
    bTimeSerial,
    bDateValue,
    bTimeValue,
    bFormatNumber,
    bFormatPercent,
    bFormatCurrency,
    bFormatDateTime,
    bMonthName,
    bWeekdayName,
    // the engine and its settings
    bRGB,
    bScriptEngine,
    bScriptEngineMajorVersion,
    bScriptEngineMinorVersion,
    bScriptEngineBuildVersion,
    bEscape,
    bUnescape,
    bGetLocale,
    bSetLocale,
    // refused
    bRefused,
    // constants
    bConst = kBuiltinConstant,
};

// A date argument: a Date, a number, or a text that CDate reads.
double dateArg(const Value& v);
// The date built-ins (ids bNow to bWeekdayName).
Value callDateBuiltin(int id, CallArgs& a);

}  // namespace script::builtins
