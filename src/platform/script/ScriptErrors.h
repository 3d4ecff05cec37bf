#pragma once
// Error numbers and texts of the script engine: compile errors (1001 ...), the run-time
// errors that only scripts raise, and the host's time-out.
#include <QString>

namespace script {

constexpr long kErrSyntax = 1002;
constexpr long kErrExpectedLParen = 1005;
constexpr long kErrExpectedRParen = 1006;
constexpr long kErrExpectedIdentifier = 1010;
constexpr long kErrExpectedEquals = 1011;
constexpr long kErrExpectedIf = 1012;
constexpr long kErrExpectedTo = 1013;
constexpr long kErrExpectedEnd = 1014;
constexpr long kErrExpectedFunction = 1015;
constexpr long kErrExpectedSub = 1016;
constexpr long kErrExpectedThen = 1017;
constexpr long kErrExpectedWend = 1018;
constexpr long kErrExpectedLoop = 1019;
constexpr long kErrExpectedNext = 1020;
constexpr long kErrExpectedCase = 1021;
constexpr long kErrExpectedSelect = 1022;
constexpr long kErrExpectedExpression = 1023;
constexpr long kErrExpectedStatement = 1024;
constexpr long kErrExpectedEndOfStatement = 1025;
constexpr long kErrExpectedInteger = 1026;
constexpr long kErrExpectedWhileUntil = 1027;
constexpr long kErrInvalidNumber = 1031;
constexpr long kErrInvalidChar = 1032;
constexpr long kErrUnterminatedString = 1033;
constexpr long kErrInvalidExit = 1039;
constexpr long kErrInvalidForVar = 1040;
constexpr long kErrNameRedefined = 1041;
constexpr long kErrExpectedIn = 1046;
constexpr long kErrExpectedClass = 1047;
constexpr long kErrOnlyInClass = 1048;
constexpr long kErrExpectedPropertyKind = 1049;  // Let, Set or Get
constexpr long kErrExpectedProperty = 1050;
constexpr long kErrPropertyArguments = 1051;
constexpr long kErrMultipleDefault = 1052;
constexpr long kErrInitTermArguments = 1053;
constexpr long kErrDefaultNeedsPublic = 1057;
constexpr long kErrPropertyNeedsArgument = 1054;  // Property Let or Set without arguments
constexpr long kErrDefaultOnlyOnGet = 1058;       // Default on Property Let or Set
constexpr long kErrInvalidMe = 1037;
constexpr long kErrExpectedWith = 1029;  // "End With" missing
constexpr long kErrOverflowConst = 1031;

// Run-time errors of scripts.
constexpr long kErrPermission = 70;  // refused by the sandbox
constexpr long kErrOutOfStack = 28;
constexpr long kErrUndefinedVariable = 500;
constexpr long kErrIllegalAssignment = 501;
constexpr long kErrClassNotDefined = 506;
constexpr long kErrCannotCreateObject = 429;
// A script that runs longer than the host's time-out; On Error Resume Next cannot catch it.
constexpr long kErrTimeout = -2147467260;  // 0x80004004, operation aborted

// The VB error number of an HRESULT (0x8007000E out of memory is 7, 0x800A0009 is 9);
// an HRESULT without one is its own number (vbObjectError + 513 stays as it is).
long vbNumberOfHresult(long hresult);

QString compileDescription(long number);
extern const char* const kCompileSource;
extern const char* const kRuntimeSource;

// Raises a compile error (source "VBScript 编译器错误").
[[noreturn]] void raiseCompile(long number);
// Raises a run-time error with the engine's source and VBScript's text.
[[noreturn]] void raiseRuntime(long number);

}  // namespace script
