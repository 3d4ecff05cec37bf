/*
 * Runs VBScript code through ScriptHost and compares the outcome with tables of expected values,
 * subtypes and errors. Code goes in by AddCode, ExecuteStatement or Run and commonly leaves its
 * answer in a script global, which a later Eval reads back, so the order of the calls matters.
 * Failures arrive as vb::Error exceptions, while the host keeps number, text, source and line for
 * Error(). Tables of statements use a new host per row because globals and procedures outlive a
 * call; tests that share one host build on the state left by earlier lines.
 */
#include <gtest/gtest.h>

#include "platform/script/ScriptErrors.h"
#include "platform/script/ScriptHost.h"
#include "platform/vb/VbRnd.h"
#include "test_script_support.h"

namespace test_script {

using script::ScriptHost;
using script::Value;

namespace {

struct EvalCase {
    const char* expr;
    const char* type;
    const char* text;
};

// Null gets a text of its own, so it cannot pass for an empty string, and arrays and objects are
// shown by type name. These checks come before toString, which then sees simple values only.
std::string show(const Value& v) {
    if (v.isNull()) return "<Null>";
    if (v.isArray() || v.isObject()) return "<" + v.typeName().toStdString() + ">";
    return v.toString().toStdString();
}

// Runs fn and returns the number of the vb::Error it threw, or 0 if it threw none, so a missing
// error fails the caller's comparison. It also checks that the host recorded the same number;
// exceptions of other types pass through. The host must be the one fn uses.
long errorOf(ScriptHost& h, auto&& fn) {
    try {
        fn();
    } catch (const vb::Error& e) {
        EXPECT_EQ(h.Error().number, e.number);
        return e.number;
    }
    return 0;
}

}  // namespace

TEST(ScriptEval, ExpressionsGiveVbScriptSubtypes) {
    const EvalCase cases[] = {
        {"1", "Integer", "1"},
        {"32767", "Integer", "32767"},
        {"32768", "Long", "32768"},
        {"2147483648", "Double", "2147483648"},
        {"1.5", "Double", "1.5"},
        {"&HFF", "Integer", "255"},
        {"&HFFFF", "Integer", "-1"},
        {"&H10000", "Long", "65536"},
        {"1 + 2", "Integer", "3"},
        {"32767 + 1", "Long", "32768"},
        {"2147483647 + 1", "Double", "2147483648"},
        {"200 * 200", "Long", "40000"},
        {"7 / 2", "Double", "3.5"},
        {"6 / 3", "Double", "2"},
        {"7 \\ 2", "Integer", "3"},
        {"-7 \\ 2", "Integer", "-3"},
        {"7.6 \\ 2", "Long", "4"},
        {"100000 \\ 3", "Long", "33333"},
        {"-7 Mod 3", "Integer", "-1"},
        {"7.5 Mod 2", "Long", "0"},
        {"2 ^ 10", "Double", "1024"},
        {"-2 ^ 2", "Double", "4"},
        {"2 + 3 * 4", "Integer", "14"},
        {"(2 + 3) * 4", "Integer", "20"},
        {"10 - 2 - 3", "Integer", "5"},
        {"1 + 2 & 3", "String", "33"},
        {"\"a\" & 1 & True", "String", "a1True"},
        {"\"1\" + \"2\"", "String", "12"},
        {"\"1\" + 2", "Double", "3"},
        {"True + True", "Integer", "-2"},
        {"Empty + 1", "Integer", "1"},
        {"Null + 1", "Null", "<Null>"},
        {"Null & \"x\"", "String", "x"},
        {"1 = 1", "Boolean", "True"},
        {"1 < 2 And 3 > 2", "Boolean", "True"},
        {"Not True", "Boolean", "False"},
        {"Not 0", "Integer", "-1"},
        {"5 And 3", "Integer", "1"},
        {"5 Or 3", "Integer", "7"},
        {"5 Xor 3", "Integer", "6"},
        {"True And 5", "Integer", "5"},
        {"Null And False", "Boolean", "False"},
        {"Null Or True", "Boolean", "True"},
        {"Null = 1", "Null", "<Null>"},
        {"\"abc\" < \"abd\"", "Boolean", "True"},
        {"\"B\" < \"a\"", "Boolean", "True"},
        {"1 < \"1\"", "Boolean", "True"},
        {"Empty = 0", "Boolean", "True"},
        {"Empty = \"\"", "Boolean", "True"},
        {"1 = 1.0", "Boolean", "True"},
        {"CSng(1.5) + 1", "Single", "2.5"},
        {"CSng(1.5) + 100000", "Double", "100001.5"},
        {"CByte(200) + CByte(55)", "Byte", "255"},
        {"CByte(200) + CByte(56)", "Integer", "256"},
        {"-CInt(-32768)", "Long", "32768"},
        {"#2024-03-05# + 1", "Date", "2024/3/6"},
        {"#2024-03-05# - #2024-03-01#", "Double", "4"},
        {"CLng(2.5)", "Long", "2"},
        {"CLng(3.5)", "Long", "4"},
        {"CInt(\"12\")", "Integer", "12"},
        {"CDbl(\"1,234.5\")", "Double", "1234.5"},
        {"CStr(1/4)", "String", "0.25"},
        {"CBool(\"true\")", "Boolean", "True"},
        {"Int(-2.5)", "Double", "-3"},
        {"Fix(-2.5)", "Double", "-2"},
        {"Int(7)", "Integer", "7"},
        {"Round(2.5)", "Double", "2"},
        {"Round(2.675, 2)", "Double", "2.68"},
        {"Hex(255)", "String", "FF"},
        {"Hex(-1)", "String", "FFFF"},
        {"Oct(8)", "String", "10"},
        {"Len(\"媒体ab\")", "Long", "4"},
        {"Left(\"abcdef\", 2) & Right(\"abcdef\", 2) & Mid(\"abcdef\", 3, 2)", "String", "abefcd"},
        {"Mid(\"abc\", 5)", "String", ""},
        {"InStr(\"abcabc\", \"c\")", "Long", "3"},
        {"InStr(4, \"abcabc\", \"c\")", "Long", "6"},
        {"InStr(1, \"ABC\", \"b\", 1)", "Long", "2"},
        {"InStrRev(\"abcabc\", \"b\")", "Long", "5"},
        {"Replace(\"a-b-c\", \"-\", \"+\")", "String", "a+b+c"},
        {"Replace(\"aXbxc\", \"x\", \"\", 1, -1, 1)", "String", "abc"},
        {"Join(Split(\"a,b,,c\", \",\"), \"|\")", "String", "a|b||c"},
        {"UBound(Split(\"\", \",\"))", "Long", "-1"},
        {"UBound(Split(\"a b c\"))", "Long", "2"},
        {"Trim(\"  x  \") & \"|\" & LTrim(\" y \") & \"|\" & RTrim(\" z \")", "String", "x|y | z"},
        {"UCase(\"ab\") & LCase(\"CD\")", "String", "ABcd"},
        {"Space(2) & String(3, \"x\") & String(2, 65)", "String", "  xxxAA"},
        {"StrReverse(\"abc\")", "String", "cba"},
        {"StrComp(\"a\", \"B\") & StrComp(\"a\", \"A\", 1)", "String", "10"},
        {"AscW(\"A\") + Asc(\"a\")", "Integer", "162"},
        {"Chr(65) & ChrW(&H5A92)", "String", "A媒"},
        {"IsNumeric(\"1e3\") And Not IsNumeric(\"abc\") And IsNumeric(5)", "Boolean", "True"},
        {"IsEmpty(Empty) And IsNull(Null) And IsArray(Array()) And Not IsObject(1)", "Boolean", "True"},
        {"IsDate(\"2024-02-30\")", "Boolean", "False"},
        {"IsDate(\"2024-02-29 10:00\")", "Boolean", "True"},
        {"TypeName(Array(1, 2))", "String", "Variant()"},
        {"VarType(1) & \",\" & VarType(\"\") & \",\" & VarType(Array())", "String", "2,8,8204"},
        {"TypeName(Nothing)", "String", "Nothing"},
        {"Abs(-3) + Sgn(-2)", "Integer", "2"},
        {"Sqr(16)", "Double", "4"},
        {"Round(Exp(Log(5)), 6)", "Double", "5"},
        {"UBound(Array(1, 2, 3)) - LBound(Array(1, 2, 3))", "Long", "2"},
        {"Join(Filter(Array(\"ab\", \"cd\", \"abc\"), \"ab\"), \",\")", "String", "ab,abc"},
        {"Join(Filter(Array(\"ab\", \"cd\"), \"ab\", False), \",\")", "String", "cd"},
        {"Year(#2024-03-05 07:08:09#) & Month(#2024-03-05#) & Day(#2024-03-05#)", "String", "202435"},
        {"Hour(#07:08:09#) * 10000 + Minute(#07:08:09#) * 100 + Second(#07:08:09#)", "Long", "70809"},
        {"Weekday(#2024-03-03#)", "Integer", "1"},
        {"DateSerial(2024, 13, 1)", "Date", "2025/1/1"},
        {"DateAdd(\"m\", 1, #2024-01-31#)", "Date", "2024/2/29"},
        {"DateAdd(\"d\", -1, #2024-03-01#)", "Date", "2024/2/29"},
        {"DateDiff(\"d\", #2024-01-01#, #2024-03-01#)", "Long", "60"},
        {"DateDiff(\"m\", #2023-12-31#, #2024-01-01#)", "Long", "1"},
        {"FormatNumber(1234.567, 2)", "String", "1,234.57"},
        {"FormatNumber(0.5, 0)", "String", "1"},
        {"FormatDateTime(#2024-03-05 07:08:09#, 2)", "String", "2024/3/5"},
        {"vbCrLf = Chr(13) & Chr(10)", "Boolean", "True"},
        {"Len(vbTab)", "Long", "1"},
    };
    // One host serves the whole table because no row assigns anything: inside Eval a "=" compares,
    // so "Empty = 0" is a test that leaves no state behind.
    ScriptHost h;
    for (const EvalCase& c : cases) {
        SCOPED_TRACE(c.expr);
        Value v;
        try {
            v = h.Eval(QString::fromUtf8(c.expr));
        } catch (const vb::Error& e) {
            ADD_FAILURE() << "error " << e.number << " " << e.description.toStdString();
            // v was never set, so going on would add two misleading failures about type and text
            // to the real one.
            continue;
        }
        EXPECT_EQ(v.typeName().toStdString(), c.type);
        EXPECT_EQ(show(v), c.text);
    }
}

// Each row runs as global code in a new host and leaves its answer in r, which is then read back
// by name. The rows cover loops, branches, arrays, argument passing, error handling and the
// built-in RegExp.
TEST(ScriptRun, StatementsAndProcedures) {
    struct Case {
        const char* code;
        const char* result;  // CStr of the global r after the code ran
    };
    // A For counter ends one step past its limit, so 1 To 3 leaves i at 4. A name assigned in a
    // procedure reaches a global only if that global already exists: with r = 0 run first, S
    // changes it, without it r = 5 stays local and r is still Empty afterwards. Parameters are
    // ByRef unless marked ByVal, but Inc (v) passes the value of an expression and leaves v alone.
    const Case cases[] = {
        {"r = 0\nFor i = 1 To 10\n r = r + i\nNext", "55"},
        {"r = \"\"\nFor i = 10 To 1 Step -3: r = r & i & \",\": Next", "10,7,4,1,"},
        {"For i = 1 To 3: Next: r = i", "4"},
        {"r = 0\nFor i = 1 To 10\n If i > 3 Then Exit For\n r = i\nNext", "3"},
        {"r = 0\nDo While r < 5\n r = r + 2\nLoop", "6"},
        {"r = 0\nDo\n r = r + 1\nLoop Until r >= 3", "3"},
        {"r = 10\nDo Until r = 0: r = r - 1: If r = 4 Then Exit Do\nLoop", "4"},
        {"r = 0\nWhile r < 3\n r = r + 1\nWend", "3"},
        {"x = 5\nIf x > 3 Then r = \"big\" Else r = \"small\"", "big"},
        {"x = 2\nIf x = 1 Then\n r = \"one\"\nElseIf x = 2 Then\n r = \"two\"\nElse\n r = \"other\"\nEnd If",
         "two"},
        {"x = 7\nSelect Case x\n Case 1, 2\n r = \"a\"\n Case 3 To 8\n r = \"b\"\n Case Else\n r = "
         "\"c\"\nEnd Select",
         "b"},
        {"x = 20\nSelect Case x\n Case Is < 10\n r = \"a\"\n Case Is >= 10\n r = \"b\"\nEnd Select", "b"},
        {"x = \"q\"\nSelect Case x\n Case \"p\": r = 1\n Case Else: r = 2\nEnd Select", "2"},
        {"Dim a(3)\nFor i = 0 To 3: a(i) = i * i: Next\nr = Join(a, \",\")", "0,1,4,9"},
        {"Dim a()\nReDim a(2)\na(2) = \"x\"\nReDim Preserve a(4)\nr = UBound(a) & a(2)", "4x"},
        {"Dim m(2, 3)\nm(2, 3) = 7\nr = UBound(m, 2) & m(2, 3)", "37"},
        {"a = Array(1, 2)\nb = a\nb(0) = 9\nr = a(0) & b(0)", "19"},
        {"r = 0\nFor Each v In Array(1, 2, 3): r = r + v: Next", "6"},
        {"Const K = 5\nr = K * 2", "10"},
        {"Function Sq(x)\n Sq = x * x\nEnd Function\nr = Sq(7)", "49"},
        {"Function F(n)\n If n <= 1 Then F = 1 Else F = n * F(n - 1)\nEnd Function\nr = F(10)", "3628800"},
        {"Sub Inc(x)\n x = x + 1\nEnd Sub\nv = 1\nInc v\nr = v", "2"},
        {"Sub Inc(ByVal x)\n x = x + 1\nEnd Sub\nv = 1\nInc v\nr = v", "1"},
        {"Sub Inc(x)\n x = x + 1\nEnd Sub\nv = 1\nInc (v)\nr = v", "1"},
        {"Sub Inc(x)\n x = x + 1\nEnd Sub\nv = 1\nCall Inc(v)\nr = v", "2"},
        // Array elements given to ByRef parameters are written back.
        {"Sub Inc(x)\n x = x + 1\nEnd Sub\nDim a(2)\na(1) = 5\nInc a(1)\nCall Inc(a(1))\nr = a(1)", "7"},
        {"Sub Inc(ByVal x)\n x = x + 1\nEnd Sub\nDim a(2)\na(1) = 5\nInc a(1)\nr = a(1)", "5"},
        {"Sub Inc(x)\n x = x + 1\nEnd Sub\nDim a(2)\na(1) = 5\nInc (a(1))\nr = a(1)", "5"},
        {"Function F(p, q)\n p = \"x\": q = \"y\": F = 1\nEnd Function\nDim m(1, 1)\nn = F(m(1, 0), m(0, "
         "1))\nr = "
         "m(1, 0) & m(0, 1) & IsEmpty(m(0, 0))",
         "xyTrue"},
        {"Sub Shrink(x)\n x = 1\n ReDim a(0)\nEnd Sub\nReDim a(3)\nShrink a(2)\nr = UBound(a) & "
         "IsEmpty(a(0))",
         "0True"},
        {"Sub Bad(x)\n x = 3\n y = 1 / 0\nEnd Sub\nOn Error Resume Next\nDim a(1)\nBad a(0)\nr = a(0)", "3"},
        {"Function Id(x)\n Id = x\nEnd Function\nb = Array(4, 5)\nr = Id(b(1)) + Id(Id(b(0)))", "9"},
        {"Function G()\n G = 1\n Exit Function\n G = 2\nEnd Function\nr = G()", "1"},
        {"r = 0\nSub S()\n Dim t\n t = 5\n r = t\nEnd Sub\nS", "5"},
        {"Sub S()\n r = 5\nEnd Sub\nS\nr = IsEmpty(r)", "True"},
        {"Sub S()\n q = 3\nEnd Sub\nS\nr = IsEmpty(q)", "True"},
        {"r = 1 + _\n 2", "3"},
        {"r = 1 ' comment\nRem another", "1"},
        {"On Error Resume Next\nx = 1 / 0\nr = Err.Number & \":\" & x", "11:"},
        {"On Error Resume Next\nErr.Raise 1234, \"me\", \"custom\"\nr = Err.Number & Err.Source & "
         "Err.Description",
         "1234mecustom"},
        {"On Error Resume Next\nx = 1 / 0\nErr.Clear\nr = Err.Number", "0"},
        {"On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nr = Err.Number", "0"},
        {"Function Bad()\n Bad = 1 / 0\n r = \"not here\"\nEnd Function\nOn Error Resume Next\nr = "
         "\"start\"\nx = Bad()\nr = r & Err.Number",
         "start11"},
        {"Set re = New RegExp\nre.Pattern = \"(\\d+)-(\\d+)\"\nre.Global = True\nSet ms = re.Execute(\"1-2 "
         "33-44\")\nr = ms.Count & ms(1).SubMatches(0) & ms.Item(0).Value",
         "2331-2"},
        {"Set re = New RegExp\nre.Pattern = \"a\"\nre.IgnoreCase = True\nre.Global = True\nr = "
         "re.Replace(\"AbA\", \"x\") & re.Test(\"b\")",
         "xbxFalse"},
        {"Set re = New RegExp\nre.Pattern = \"\\d\"\nre.Global = True\nr = \"\"\nFor Each m In "
         "re.Execute(\"a1b2\"): r = r & m.FirstIndex: Next",
         "13"},
        {"Set o = Nothing\nr = o Is Nothing", "True"},
        {"x = 3: y = 4: r = x * y", "12"},
        {"x = 1\nIf x = 1 Then: r = \"a\": End If", "a"},
        {"If 1 = 2 Then r = 1 Else r = 2: r = r * 10", "20"},
        {"If 1 = 1 Then r = 1: r = r + 1 Else r = 5", "2"},
        {"r = \"\"\nFor i = 1 To 3\n Select Case i\n Case 2: Exit For\n End Select\n r = r & i\nNext", "1"},
        {"r = 0\nDo\n r = r + 1\n If r = 3 Then Exit Do\nLoop While True", "3"},
        {"a = Array(3, 1, 2)\nFor i = 0 To UBound(a) - 1\n For j = i + 1 To UBound(a)\n  If a(j) < a(i) Then "
         "t = a(i): a(i) = a(j): a(j) = t\n Next\nNext\nr = Join(a, \"\")",
         "123"},
    };
    // Three rows test write-back at its edges. Shrink cuts the array down while a(2) is on loan,
    // so the value has no element to return to and a(0) stays Empty. Bad fails after setting x,
    // yet the 3 still reaches a(0). A failing function is left at once and Resume Next goes on in
    // the caller, so "not here" is never stored and the answer is "start11".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new host for each row: several rows define Inc, F or S differently, and leftover
        // globals would change what the next row sees.
        ScriptHost h;
        try {
            h.AddCode(QString::fromUtf8(c.code));
            // Eval sits in the same try block as AddCode, so an error while reading r is reported
            // with its line too.
            EXPECT_EQ(show(h.Eval(QStringLiteral("r"))), c.result);
        } catch (const vb::Error& e) {
            ADD_FAILURE() << "error " << e.number << " " << e.description.toStdString() << " at line "
                          << h.Error().line;
        }
    }
}

TEST(ScriptErrors, RunTimeErrorsCarryNumbersTextsAndPositions) {
    struct Case {
        const char* code;
        long number;
        const char* description;
        int line;
    };
    const Case cases[] = {
        {"x = 1\ny = 1 / 0", 11, "被零除", 2},
        {"x = CInt(40000)", 6, "溢出", 1},
        {"x = 2147483647\nx = CLng(x + 1)", 6, "溢出", 2},
        {"Dim a(2)\na(3) = 1", 9, "下标越界", 2},
        {"x = \"abc\" * 2", 13, "类型不匹配", 1},
        {"x = Len(Null) + CStr(Null)", 94, "无效使用 Null", 1},
        {"x = Mid(\"a\", 0)", 5, "无效的过程调用或参数", 1},
        {"Set o = Nothing\nx = o.Name", 91, "对象变量未设置", 2},
        {"x = 5\ny = x.Name", 424, "缺少对象", 2},
        {"Set re = New RegExp\nre.Foo = 1", 438, "对象不支持此属性或方法", 2},
        {"x = Left(\"a\")", 450, "错误的参数个数或无效的参数属性值", 1},
        {"Option Explicit\nDim a\na = 1\nb = 2", 500, "变量未定义", 4},
        {"Set x = New Scripting", 506, "类没有被定义", 1},
        {"Dim a(2)\nReDim a(5)", 10, "该数组为定长的或临时被锁定", 2},
        {"Err.Raise 5", 5, "无效的过程调用或参数", 1},
        {"Function F(n)\n F = F(n + 1)\nEnd Function\nx = F(1)", 28, "堆栈溢出", 2},
        {"x = UndefinedThing(1)", 13, "类型不匹配", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptHost h;
        // The details are read from the host after the exception has been caught, so Error() has
        // to survive the failed AddCode call.
        EXPECT_EQ(errorOf(h, [&] { h.AddCode(QString::fromUtf8(c.code)); }), c.number);
        EXPECT_EQ(h.Error().description.toStdString(), c.description);
        EXPECT_EQ(h.Error().line, c.line);
        EXPECT_EQ(h.Error().source.toStdString(), "Microsoft VBScript 运行时错误");
    }
}

TEST(ScriptErrors, CompileErrorsAreReportedWithTheirLine) {
    struct Case {
        const char* code;
        long number;
        int line;
    };
    const Case cases[] = {
        {"x = 1\nIf x Then\n y = 2\n", 1012, 4},
        {"x = (1 + 2", 1006, 1},
        {"x = \"abc", 1033, 1},
        {"For i = 1 10\nNext", 1013, 1},
        {"x = 1 2", 1025, 1},
        {"Do\nx = 1", 1019, 2},
        {"x = 1 +", 1023, 1},
        {"Exit Foo", 1039, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptHost h;
        EXPECT_EQ(errorOf(h, [&] { h.AddCode(QString::fromUtf8(c.code)); }), c.number);
        EXPECT_EQ(h.Error().line, c.line);
        // The source text is what tells a compile error from a run-time one, which carries a
        // different string in the test above.
        EXPECT_EQ(h.Error().source.toStdString(), "Microsoft VBScript 编译器错误");
    }
    // Eval accepts a single complete expression: a missing operand and a leftover second value
    // raise the same numbers as in statements.
    ScriptHost h;
    EXPECT_EQ(errorOf(h, [&] { h.Eval(QStringLiteral("1 +")); }), 1023);
    EXPECT_EQ(errorOf(h, [&] { h.Eval(QStringLiteral("1 2")); }), 1025);
}

TEST(ScriptSandbox, OutsideAccessIsRefused) {
    // Creating or fetching outside objects, running text as code, opening a dialog and taking a
    // procedure reference raise 70 when used, with the text for permission denied. Assigning one
    // of these results does not change the number.
    const char* refused[] = {
        "Set fso = CreateObject(\"Scripting.FileSystemObject\")",
        "Set o = GetObject(\"winmgmts:\")",
        "Execute \"x = 1\"",
        "ExecuteGlobal \"x = 1\"",
        "x = Eval(\"1 + 1\")",
        "MsgBox \"hi\"",
        "Set f = GetRef(\"Foo\")",
    };
    for (const char* code : refused) {
        SCOPED_TRACE(code);
        ScriptHost h;
        EXPECT_EQ(errorOf(h, [&] { h.AddCode(QString::fromUtf8(code)); }), 70);
        EXPECT_EQ(h.Error().description, QStringLiteral("没有权限"));
    }
    ScriptHost h;
    // New with a class the engine does not know fails on the class name, so it gives 506 and not
    // 70.
    EXPECT_EQ(errorOf(h, [&] { h.AddCode(QStringLiteral("Set w = New WScript")); }), 506);
}

TEST(ScriptHostTest, TimeoutEndsAnEndlessLoop) {
    ScriptHost h;
    h.setTimeout(200);
    // The script turns on Resume Next before looping. The timeout must not be treated as an error
    // to step over, or the loop would never end.
    EXPECT_EQ(errorOf(h, [&] { h.AddCode(QStringLiteral("On Error Resume Next\nDo\nx = x + 1\nLoop")); }),
              script::kErrTimeout);
    EXPECT_EQ(h.Error().line, 2);  // the loop that ran out of time
    // The engine stays usable afterwards.
    EXPECT_EQ(h.Eval(QStringLiteral("1 + 1")).toLong(), 2);
    // R is defined but not called; the time goes in a loop with an empty body. The limit therefore
    // has to be checked by the loop itself and not only when a statement in it runs.
    EXPECT_EQ(errorOf(h, [&] { h.AddCode(QStringLiteral("Sub R()\n R\nEnd Sub\nWhile True: Wend")); }),
              script::kErrTimeout);
}

TEST(ScriptHostTest, HostObjectBindingAndDispatch) {
    ScriptHost h;
    auto obj = std::make_shared<script_test::Counter>();
    // The last argument publishes the members as bare names, which the calls to Value, Sum, Swap
    // and Items below rely on.
    h.AddObject(QStringLiteral("Media"), obj, true);
    // Members as bare names and through the object's name, any case.
    h.ExecuteStatement(QStringLiteral("Value = 5\nmedia.Add 2, 3\nMEDIA.VALUE = Value + 1"));
    // Value starts at 5, Add 2, 3 must bring it to 11, and the last assignment adds 1 to make 12.
    // A write through any of the three spellings lands in the same C++ object.
    EXPECT_EQ(obj->n, 12);
    EXPECT_EQ(h.Eval(QStringLiteral("Media")).toLong(), 12);  // default member
    EXPECT_EQ(h.Eval(QStringLiteral("TypeName(Media)")).toString(), QStringLiteral("Counter"));
    EXPECT_EQ(h.Eval(QStringLiteral("Name & Media.Name")).toString(), QStringLiteral("甲甲"));
    // Optional and variable argument lists; argument counts are checked.
    EXPECT_EQ(h.Eval(QStringLiteral("Sum()")).toDouble(), 0);
    // The string "3" counts as a number, so the sum is 1 + 2.5 + 3 = 6.5.
    EXPECT_EQ(h.Eval(QStringLiteral("Sum(1, 2.5, \"3\")")).toDouble(), 6.5);
    // Too few arguments give 450 and an unknown member 438, so the count is judged only for a
    // member that was found.
    EXPECT_EQ(errorOf(h, [&] { h.Eval(QStringLiteral("Media.Add()")); }), 450);
    EXPECT_EQ(errorOf(h, [&] { h.Eval(QStringLiteral("Media.Nope")); }), 438);
    // ByRef write-back through a host method, to globals and to procedure locals.
    h.ExecuteStatement(QStringLiteral("a = 1: b = \"x\": Swap a, b"));
    EXPECT_EQ(h.Eval(QStringLiteral("a & \"|\" & b")).toString(), QStringLiteral("x|1"));
    h.AddCode(QStringLiteral(
        "Function T()\n Dim p, q\n p = 1: q = 2\n Media.Swap p, q\n T = p * 10 + q\nEnd Function"));
    // After the swap p is 2 and q is 1, so 2 * 10 + 1 = 21; without write-back to the locals it
    // would be 12.
    EXPECT_EQ(h.Eval(QStringLiteral("T()")).toLong(), 21);
    // A value in parentheses is not written back.
    h.ExecuteStatement(QStringLiteral("a = 1: b = 2: Swap (a), b"));
    EXPECT_EQ(h.Eval(QStringLiteral("a")).toLong(), 1);
    // Typed arrays from members, indexed directly.
    EXPECT_EQ(h.Eval(QStringLiteral("TypeName(Items)")).toString(), QStringLiteral("Byte()"));
    // The joined text is UBound 13, then the element value 1, then the type Byte, hence "131Byte".
    EXPECT_EQ(h.Eval(QStringLiteral("UBound(Items) & Items(13) & TypeName(Items(0))")).toString(),
              QStringLiteral("131Byte"));
    EXPECT_EQ(h.Eval(QStringLiteral("GetGames(2)")).toLong(), 2);
    // Without parentheses the name yields the whole array, while GetGames(2) above yields one
    // element of it.
    EXPECT_EQ(h.Eval(QStringLiteral("Join(GetGames, \"_\")")).toString(), QStringLiteral("0_1_2"));
    // An error inside a member reaches the caller with its number.
    EXPECT_EQ(errorOf(h, [&] { h.Eval(QStringLiteral("Fail")); }), 9);
    // Filter-style verdict types.
    EXPECT_EQ(h.Eval(QStringLiteral("Hits(\"1-7\") >= 3 And Not Ctn(2, 1, 3)")).typeName(),
              QStringLiteral("Boolean"));
    EXPECT_EQ(h.Eval(QStringLiteral("Hits(\"1-7\")")).typeName(), QStringLiteral("Long"));
    // Script variables win over members only when declared; Reset drops objects.
    h.Reset();
    // With the object gone, Value is just an undeclared name, which reads as Empty because Option
    // Explicit is not in force.
    EXPECT_EQ(h.Eval(QStringLiteral("IsEmpty(Value)")).toBool(), true);
}

TEST(ScriptHostTest, PretreatmentStyleRunAfterReset) {
    ScriptHost h;
    // As the pretreatment does it: per line Reset, AddObject with members global, AddCode, Run.
    const QString code = QStringLiteral(
        "Sub MediaPretreat101500()\r\nIf Left(Media.Name, 1) = \"#\" Then\r\n"
        "  Name = Mid(Name, 2)\r\n  Value = Len(Name)\r\nEnd If\r\nEnd Sub");
    for (int round = 0; round < 3; ++round) {
        auto rec = std::make_shared<script_test::Counter>();
        rec->name = QStringLiteral("#name%1").arg(round);
        // Reset has to come first, because it drops objects and would remove the record just
        // added. AddCode then only defines the procedure; nothing touches the record until Run.
        h.Reset();
        h.AddObject(QStringLiteral("Media"), rec, true);
        h.AddCode(code);
        h.Run(QStringLiteral("MediaPretreat101500"));
        EXPECT_EQ(rec->name, QStringLiteral("name%1").arg(round));
        // Name is shortened before its length is taken, so "#name0" becomes "name0" and Value is
        // 5, not 6.
        EXPECT_EQ(rec->n, 5);
    }
    ScriptHost g;
    g.AddCode(QStringLiteral("Function Twice(ByRef x)\n x = x * 2\n Twice = x\nEnd Function"));
    // Run takes the arguments as a vector that it may change: x is ByRef, so the doubled 42 is
    // both returned and stored back in args[0].
    std::vector<Value> args{Value::integer(21)};
    EXPECT_EQ(g.Run(QStringLiteral("Twice"), args).toLong(), 42);
    EXPECT_EQ(args[0].toLong(), 42);
    // Running a procedure that was never defined raises 35 and is recorded in the host like other
    // errors.
    EXPECT_EQ(errorOf(g, [&] { g.Run(QStringLiteral("Missing")); }), 35);
}

TEST(ScriptEval, RndFollowsTheEnginesOwnGenerator) {
    ScriptHost h;
    vb::globalRnd().setSeed(0x123456);  // the program's generator does not feed the scripts
    // This is the first number a new host draws, so nothing may call Rnd before it. The seed set
    // above belongs to another generator and must make no difference.
    EXPECT_FLOAT_EQ(h.Eval(QStringLiteral("Rnd")).rawDouble(), 0.7055475f);
    // This call draws a second number, which is why it follows the value check.
    EXPECT_EQ(h.Eval(QStringLiteral("TypeName(Rnd)")).toString(), QStringLiteral("Single"));
}

TEST(ScriptRun, WithEraseLiteralsAndHostArrays) {
    ScriptHost h;
    auto obj = std::make_shared<script_test::Counter>();
    h.AddObject(QStringLiteral("M"), obj, false);
    // All the code runs in one AddCode call, leaving one global per feature for the checks below.
    // The With block sets Value to 4 and adds 1, so w is "5" followed by the name.
    h.AddCode(
        QStringLiteral("With M\n .Value = 4\n .Add 1\n w = .Value & .Name\nEnd With\n"
                       "t = 0\nFor Each b In M.Items: t = t + b: Next\n"
                       "Dim f(2)\nf(1) = 5\nErase f\ne = IsEmpty(f(1)) & UBound(f)\n"
                       "ReDim g(1, 2)\ng(1, 2) = \"k\"\nReDim Preserve g(1, 4)\nk = g(1, 2) & UBound(g, 2)\n"
                       "s = \"5\"\nn = 5\nlit = (s = 5) & (n = \"5\") & (s = n)\n"
                       "Function Fill(arr)\n arr(0) = \"z\"\nEnd Function\nDim q(1)\nFill q\nz = q(0)"));
    EXPECT_EQ(h.Eval(QStringLiteral("w")).toString(), QStringLiteral("5甲"));
    EXPECT_EQ(h.Eval(QStringLiteral("t")).toLong(), 14);
    // Erase on a fixed array empties its elements but keeps its bounds, so f(1) is Empty and
    // UBound is still 2.
    EXPECT_EQ(h.Eval(QStringLiteral("e")).toString(), QStringLiteral("True2"));
    // ReDim Preserve widens the last dimension from 2 to 4, and g(1, 2) must still be found at the
    // same indexes.
    EXPECT_EQ(h.Eval(QStringLiteral("k")).toString(), QStringLiteral("k4"));
    // Comparing a string with a number depends on how they are written. If one side is a literal,
    // 5 and "5" are equal; with two variables, s = n, a string never equals a number, so the third
    // result is False.
    EXPECT_EQ(h.Eval(QStringLiteral("lit")).toString(), QStringLiteral("TrueTrueFalse"));
    // Fill receives the whole array ByRef, so the element it sets is seen in q after the call.
    EXPECT_EQ(h.Eval(QStringLiteral("z")).toString(), QStringLiteral("z"));
    // A typed array from a member keeps its element type when the script writes to it.
    h.ExecuteStatement(QStringLiteral("g = M.GetGames\ng(0) = \"7\"\nReDim Preserve g(4)"));
    // Writing "7" converts it to Long, and the element added by ReDim Preserve starts as Long 0,
    // not Empty. The text is type, g(0), its type and g(4).
    EXPECT_EQ(h.Eval(QStringLiteral("TypeName(g) & g(0) & TypeName(g(0)) & g(4)")).toString(),
              QStringLiteral("Long()7Long0"));
    EXPECT_EQ(obj->calls, 0);
    // Without addMembers the members are not bare names.
    EXPECT_TRUE(h.Eval(QStringLiteral("IsEmpty(Value)")).toBool());
    // Deep nesting is refused as a syntax error, not a crash.
    EXPECT_EQ(errorOf(h, [&] { h.Eval(QString(5000, u'(') + u'1' + QString(5000, u')')); }), 1002);
}

TEST(ScriptRun, DeclarationsShadowMembersAndBuiltins) {
    ScriptHost h;
    auto obj = std::make_shared<script_test::Counter>();
    h.AddObject(QStringLiteral("M"), obj, true);
    // Dim, Const and ReDim each create a script name that hides the published member of the same
    // name. The ReDim in P makes a local array, so the object's n stays 0 although Value(2) is
    // assigned.
    h.AddCode(
        QStringLiteral("Dim Name\nName = \"mine\"\nConst Sum = 3\nReDim Items(1)\nItems(1) = 9\n"
                       "Sub P()\n ReDim Value(2)\n Value(2) = 1\nEnd Sub\nP"));
    EXPECT_EQ(h.Eval(QStringLiteral("Name & Sum & Items(1)")).toString(), QStringLiteral("mine39"));
    EXPECT_EQ(obj->name, QStringLiteral("甲"));  // the member was not touched
    // Only the bare name is hidden; going through M still reaches the member.
    EXPECT_EQ(h.Eval(QStringLiteral("M.Name")).toString(), QStringLiteral("甲"));
    EXPECT_EQ(obj->n, 0);
    // Property Set takes objects only through Set.
    h.ExecuteStatement(QStringLiteral("Set Child = New RegExp\nChild.Pattern = \"a+\""));
    // Child was not declared, so the bare name is the member, and M.Child must be the same RegExp
    // whose pattern was set through it.
    EXPECT_EQ(h.Eval(QStringLiteral("M.Child.Test(\"baa\") And TypeName(Child) = \"IRegExp2\"")).toBool(),
              true);
    // The value is refused here because 5 is no object, 424. In the next line the member is at
    // fault: Value does not accept Set, 438.
    EXPECT_EQ(errorOf(h, [&] { h.ExecuteStatement(QStringLiteral("Set M.Child = 5")); }), 424);
    EXPECT_EQ(errorOf(h, [&] { h.ExecuteStatement(QStringLiteral("Set M.Value = New RegExp")); }), 438);
    // Nothing counts as an object for Set, which makes it the way to clear the member.
    h.ExecuteStatement(QStringLiteral("Set M.Child = Nothing"));
    EXPECT_TRUE(h.Eval(QStringLiteral("Child Is Nothing")).toBool());
}

TEST(ScriptHostTest, HugeHostArraysAreRefusedBeforeAllocating) {
    // The limit itself is still allowed; only one element more is refused, as the try block below
    // checks.
    EXPECT_NO_THROW(script::checkHostArraySize(script::kMaxHostArrayElements));
    EXPECT_EQ(script::makeByteArray(std::vector<uint8_t>(3, 1)).rawArray()->data.size(), 3u);
    try {
        script::makeByteArray(std::vector<uint8_t>(static_cast<size_t>(script::kMaxHostArrayElements) + 1));
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        // The size error is a vb::Error with number 7, out of memory, so callers catch it like
        // other script errors and not as std::bad_alloc.
        EXPECT_EQ(e.number, 7);
    }
}

}  // namespace test_script
