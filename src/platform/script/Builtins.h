#pragma once
// The built-in functions and constants of VBScript that scripts may use: string,
// conversion, test, math, array and date functions. Functions that would reach outside
// the sandbox (CreateObject, GetObject, Execute, ExecuteGlobal, Eval, GetRef, MsgBox,
// InputBox) exist only to refuse with error 70.
#include <QString>

#include "platform/script/Dispatchable.h"

namespace script {

struct BuiltinInfo {
    int id = -1;
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
};

// The built-in of that lower-case name, or id -1.
BuiltinInfo findBuiltin(const QString& lowerName);
// Calls built-in `id` (argument count already checked).
Value callBuiltin(int id, CallArgs& args);
// The value of a built-in constant (vbCrLf, vbTextCompare ...), for a name that findBuiltin knows.
Value constantValue(const QString& lowerName);
// An empty Variant array (bounds 0 to -1), as Split("") gives.
Value makeEmptyMarkerVariant();
// Id of the built-in constants.
constexpr int kBuiltinConstant = 1000;

}  // namespace script
