#pragma once
// The built-in functions and constants of VBScript that scripts may use: string,
// conversion, test, math, array and date functions. Functions that would reach outside
// the sandbox (CreateObject, GetObject, Execute, ExecuteGlobal, Eval, GetRef, MsgBox,
// InputBox) exist only to refuse with error 70.
#include <QString>

#include "platform/script/Dispatchable.h"
#include "platform/vb/VbRnd.h"

namespace script {

// The locale that GetLocale reports until a script sets another: Chinese (PRC).
constexpr int32_t kDefaultLocale = 2052;

// What the built-ins keep between calls, one per engine and kept over Reset: the generator
// of Rnd, which follows VBScript's fixed sequence until the script calls Randomize (the
// program's own generator is not touched), and the locale of GetLocale and SetLocale.
struct BuiltinState {
    vb::RndGenerator rnd;
    int32_t locale = kDefaultLocale;
};

struct BuiltinInfo {
    int id = -1;
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
};

// The built-in of that lower-case name, or id -1.
BuiltinInfo findBuiltin(const QString& lowerName);
// Calls built-in `id` (argument count already checked).
Value callBuiltin(int id, CallArgs& args, BuiltinState& state);
// The value of a built-in constant (vbCrLf, vbTextCompare ...), for a name that findBuiltin knows.
Value constantValue(const QString& lowerName);
// An empty Variant array (bounds 0 to -1), as Split("") gives.
Value makeEmptyMarkerVariant();
// Id of the built-in constants.
constexpr int kBuiltinConstant = 1000;

}  // namespace script
