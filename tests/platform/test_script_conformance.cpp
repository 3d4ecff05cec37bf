// VBScript as users write it for the script control: constructs and values that scripts
// rely on, each checked through the host as a pretreatment or filter script meets it.
#include <gtest/gtest.h>

#include <span>

#include "platform/script/ScriptHost.h"
#include "platform/vb/VbRnd.h"

namespace test_script_conformance {

using script::ScriptHost;
using script::Value;

namespace {

// Runs `code` (when given), then evaluates `expr`; the result's TypeName and text, or the
// error number that either of them raised.
struct Case {
    // May be nullptr, and then nothing is loaded before the expression is evaluated.
    const char* code;
    // Must not be null. Where the error is expected from code itself, the tables put a harmless
    // expression such as "0" here.
    const char* expr;
    // Decides which kind of case this is, since check looks at this pointer and not at error.
    const char* type;  // nullptr when an error is expected
    // The text as shown writes it, so a Null result is expected as "<Null>". It is compared only
    // when type is set.
    const char* text;
    // Compared only when type is nullptr; gives fills in 0.
    long error;
};

// Expects a result. For example, gives(nullptr, "Abs(-3)", "Integer", "3") loads no code,
// evaluates the expression, and needs both the type name and the text to match.
constexpr Case gives(const char* code, const char* expr, const char* type, const char* text) {
    return {code, expr, type, text, 0};
}
// Expects an error from either loading or evaluating. Leaving type null is what makes check demand
// the exception.
constexpr Case raises(const char* code, const char* expr, long error) {
    return {code, expr, nullptr, nullptr, error};
}

// Null, arrays and objects are written as a name in angle brackets, so they cannot be mistaken for
// ordinary text. They are sorted out first because only the values that remain are turned into
// text with toString.
std::string shown(const Value& v) {
    if (v.isNull()) return "<Null>";
    if (v.isArray() || v.isObject()) return "<" + v.typeName().toStdString() + ">";
    return v.toString().toStdString();
}

// Runs the cases independently and uses only nonfatal failures, so one wrong entry does not hide
// the ones after it. A case ends in one of four ways: an expected error, an unexpected error, a
// missing error, or a value whose type and text are compared.
void check(std::span<const Case> cases) {
    for (const Case& c : cases) {
        // Names the case in a failure message. The missing code is replaced by an empty text
        // because a std::string cannot be built from a null pointer.
        SCOPED_TRACE(std::string(c.code ? c.code : "") + " => " + c.expr);
        // A new host for each case, so variables, the Err object and settings such as the locale
        // start afresh.
        ScriptHost h;
        Value v;
        long error = 0;
        // Loading and evaluating share one try block, so a case does not say which of the two
        // raised the error.
        try {
            if (c.code) h.AddCode(QString::fromUtf8(c.code));
            v = h.Eval(QString::fromUtf8(c.expr));
        } catch (const vb::Error& e) {
            error = e.number;
            // Checked for unexpected errors too: the host's record has to agree with the exception
            // however the case was meant to end.
            EXPECT_EQ(h.Error().number, e.number);
            if (!c.type)
                EXPECT_EQ(error, c.error) << e.description.toStdString();
            else
                ADD_FAILURE() << "error " << e.number << " " << e.description.toStdString() << " at line "
                              << h.Error().line;
            // After an error v holds no result, so the comparisons below must be skipped.
            continue;
        }
        // Nothing was thrown although the case expects an error. The value that came back is put
        // in the message.
        if (!c.type) {
            ADD_FAILURE() << "no error, got " << shown(v);
            continue;
        }
        // The type is compared apart from the text because the text alone cannot tell an Integer 1
        // from a Long or a Double 1.
        EXPECT_EQ(v.typeName().toStdString(), c.type);
        EXPECT_EQ(shown(v), c.text);
    }
}

// Returns an array from a function, so that Pair()(1) must first call and then index. The bounds
// are 0 to 1, which makes index 2 the first one that fails.
const char* const kArrayFunction = "Function Pair()\n Pair = Array(5, 6)\nEnd Function\n";
// A function with one argument, used to show that brackets around its name still leave it a call.
const char* const kDoubling = "Function Twice(a)\n Twice = a * 2\nEnd Function\n";

}  // namespace

// Brackets after an expression apply to whatever the part before them gave: an array, a function's
// result, a collection of matches or a bracketed name. With x as two nested arrays, x(1)(0) * 10 +
// x(0)(1) is 3 * 10 + 2 = 32.
TEST(ScriptConformance, CallsAndIndexesApplyToAnyResult) {
    // The Bump case shows that brackets around the procedure's name do not turn its argument into
    // a copy: v still goes from 1 to 2. Indexing a String gives 13, type mismatch, while an index
    // past the end of an array gives 9.
    const Case cases[] = {
        gives("s = \"a,b,c\"", "Split(s, \",\")(1)", "String", "b"),
        gives("line = \"x\" & vbTab & \"y\" & vbTab & \"310\"", "Split(line, vbTab)(2)", "String", "310"),
        gives("x = Array(Array(1, 2), Array(3, 4))", "x(1)(0) * 10 + x(0)(1)", "Integer", "32"),
        gives("x = Array(Array(Array(9)))", "x(0)(0)(0)", "Integer", "9"),
        gives(kArrayFunction, "Pair()(1)", "Integer", "6"),
        gives(kArrayFunction, "UBound(Pair())", "Long", "1"),
        // A bracketed name called with arguments is that name called with them.
        gives(kDoubling, "(Twice)(4)", "Integer", "8"),
        gives("x = Array(7, 8)", "((x))(1)", "Integer", "8"),
        gives("Dim r\nSub Keep(a)\n r = a\nEnd Sub\nCall (((Keep))) (\"k\")", "r", "String", "k"),
        gives("Sub Bump(a)\n a = a + 1\nEnd Sub\nv = 1\nCall (((Bump))) (v)", "v", "Integer", "2"),
        // A bracketed value of another kind is evaluated, then indexed.
        gives("x = Array(1, 2)", "(Array(3, 4))(0) + (x)(1)", "Integer", "5"),
        gives("Set re = New RegExp\nre.Pattern = \"\\d\"\nre.Global = True", "re.Execute(\"a1b2\")(1).Value",
              "String", "2"),
        gives("s = \"p q\"", "Len(Split(s)(1) & Split(s)(0))", "Long", "2"),
        raises("x = \"abc\"", "(x)(0)", 13),
        raises(kArrayFunction, "Pair()(2)", 9),
    };
    check(cases);
    // A chain too long for the interpreter's recursion is refused, as deep nesting is.
    ScriptHost h;
    // The two links build chains of calls and of member accesses. Both need a limit of their own,
    // because 20000 steps handled by recursion would use up the C++ stack and end the process
    // instead of raising an error.
    for (const QString& link : {QStringLiteral("(0)"), QStringLiteral(".a")}) {
        SCOPED_TRACE(link.toStdString());
        try {
            h.Eval(u'x' + link.repeated(20000));
            ADD_FAILURE() << "no error";
        } catch (const vb::Error& e) {
            // 1002 is the syntax error number, so the text itself is refused and the unset
            // variable x plays no part.
            EXPECT_EQ(e.number, 1002);
        }
    }
}

// Step, Error and Property have a meaning only in certain places of a statement and are ordinary
// names elsewhere. They must work as variables, class members and functions without breaking the
// statements that use them as keywords.
TEST(ScriptConformance, NamesThatAreKeywordsElsewhere) {
    // In "Step step" the first word is the keyword and the second the variable holding 2, so the
    // loop visits 1, 3 and 5. The last case checks that On Error Resume Next is still read as a
    // statement: the script goes on and Err.Number is 11.
    const Case cases[] = {
        gives("Dim step\nstep = 3", "step * 2", "Integer", "6"),
        gives("Dim error\nerror = \"e\"", "error & Err.Number", "String", "e0"),
        gives("Dim step\nstep = 2\nr = \"\"\nFor i = 1 To 5 Step step: r = r & i: Next", "r", "String",
              "135"),
        gives("Dim property\nproperty = 4", "property + 1", "Integer", "5"),
        gives("Class C\n Public Error\n Public Step\n Public Function Property()\n  Property = 7\n End "
              "Function\nEnd Class\nSet o = New C\no.Error = 1\no.Step = 2",
              "o.Error + o.Step + o.Property()", "Integer", "10"),
        gives("Class D\n Public Property\n Public Property Get Step()\n  Step = Property * 3\n End "
              "Property\nEnd Class\nSet o = New D\no.Property = 5",
              "o.Step", "Integer", "15"),
        gives("Function Error(n)\n Error = n + 1\nEnd Function", "Error(1)", "Integer", "2"),
        gives("On Error Resume Next\nx = 1 / 0", "Err.Number", "Long", "11"),
    };
    check(cases);
}

// Without a closing & a literal of up to four hex digits is a 16-bit value, so &hFFFF is -1. With
// the & it is read as 32 bits and then given as an Integer if it fits: &h7FFF& is an Integer,
// &h8000& is the Long 32768, and &hffFFffFF& is -1 and so an Integer again.
TEST(ScriptConformance, HexLiteralsAndTheirTypes) {
    // An & followed by h or o starts a number only when digits follow, so "x" &hi joins the text
    // with the variable hi, and &oz does the same with oz. Nine hex digits do not fit into 32 bits
    // and give 1031.
    const Case cases[] = {
        gives(nullptr, "&hFFFF&", "Long", "65535"),
        gives(nullptr, "&hffFFffFF&", "Integer", "-1"),
        gives(nullptr, "&h8000&", "Long", "32768"),
        gives(nullptr, "&h7FFF&", "Integer", "32767"),
        gives(nullptr, "&hFFFF", "Integer", "-1"),
        gives(nullptr, "&h80000000&", "Long", "-2147483648"),
        gives(nullptr, "&o177777&", "Long", "65535"),
        gives("hi = \"y\"", "\"x\" &hi", "String", "xy"),
        gives("hi = \"y\"", "\"x\"&hi & \"z\"", "String", "xyz"),
        gives("oz = 1", "\"x\" &oz", "String", "x1"),
        raises(nullptr, "&h123456789", 1031),
    };
    check(cases);
}

// A line break or colon is not needed before End Sub, End Function or End Class, nor after the
// header of a procedure. Stop has no effect on the result, even under Option Explicit, where it
// must not be taken for an undeclared variable.
TEST(ScriptConformance, StatementLayout) {
    // Dim and Const count even in a branch that does not run: K is 9 although its If is False. The
    // last case has no Dim at all, so under Option Explicit the assignment raises 500, undefined
    // variable.
    const Case cases[] = {
        gives("Dim r\nSub F(): r = 1: End Sub\nF", "r", "Integer", "1"),
        gives("Dim r\nSub F() r = 2 End Sub\nF", "r", "Integer", "2"),
        gives("Function G(a) G = a + 1 End Function", "G(1)", "Integer", "2"),
        gives("Dim r\nSub F()\n r = 3 End Sub\nF", "r", "Integer", "3"),
        gives("Function G()\n G = 4 End Function", "G()", "Integer", "4"),
        gives("Class C: Public v End Class\nSet o = New C\no.v = 5", "o.v", "Integer", "5"),
        gives("Class C\n Public Function F(): F = 6: End Function End Class\nSet o = New C", "o.F()",
              "Integer", "6"),
        gives("Private Const K = 3\nPublic Const L = 4", "K + L", "Integer", "7"),
        gives("r = 1\nStop\nr = r + 1", "r", "Integer", "2"),
        gives("Option Explicit\nDim r\nr = 1\nStop\nr = r + 1", "r", "Integer", "2"),
        gives("Dim r\nSub F()\n r = 1: Stop\nEnd Sub\nF", "r", "Integer", "1"),
        // Declarations hold for their whole scope, wherever they stand in it.
        gives("Option Explicit\nr = 5\nDim r", "r", "Integer", "5"),
        gives("Option Explicit\nIf True Then r = 6\nIf False Then\n Dim r\nEnd If", "r", "Integer", "6"),
        gives("If False Then\n Const K = 9\nEnd If", "K", "Integer", "9"),
        gives("Function F()\n If False Then Const K = 8\n F = K\nEnd Function", "F()", "Integer", "8"),
        gives("Option Explicit\nSub F()\n x = 1\n r = x\n Dim x\nEnd Sub\nDim r\nF", "r", "Integer", "1"),
        raises("Option Explicit\nr = 5", "r", 500),
    };
    check(cases);
}

// Text that reads as a number becomes a Double, so "-1" gives the Double 1, while the number -3
// stays an Integer. True counts as -1 and gives 1. Text that is no number is a type mismatch, 13.
TEST(ScriptConformance, AbsOfText) {
    const Case cases[] = {
        gives(nullptr, "Abs(\"-1\")", "Double", "1"), gives(nullptr, "Abs(\" 2.5\")", "Double", "2.5"),
        gives(nullptr, "Abs(-3)", "Integer", "3"),    gives(nullptr, "Abs(True)", "Integer", "1"),
        raises(nullptr, "Abs(\"strings\")", 13),
    };
    check(cases);
}

// The words True and False can be converted only to a Boolean. A numeric conversion or an addition
// refuses them with 13, whatever their case.
TEST(ScriptConformance, ConversionsOfBooleanTexts) {
    // CByte(True) is 255 because True is -1 and its low eight bits are all set; it is not an
    // overflow. CBool also takes the words between # signs, and a text that holds a number, such
    // as "1".
    const Case cases[] = {
        raises(nullptr, "CDbl(\"TRUE\")", 13),
        raises(nullptr, "CInt(\"False\")", 13),
        raises(nullptr, "CLng(\"true\") + 1", 13),
        raises(nullptr, "\"True\" + 1", 13),
        gives(nullptr, "CByte(True)", "Byte", "255"),
        gives(nullptr, "CByte(False)", "Byte", "0"),
        gives(nullptr, "CBool(\"#TRUE#\")", "Boolean", "True"),
        gives(nullptr, "CBool(\"#False#\")", "Boolean", "False"),
        gives(nullptr, "CBool(\"True\") And CBool(\"1\")", "Boolean", "True"),
    };
    check(cases);
}

// a Imp b works bit by bit as (Not a) Or b. A Null on one side matters only if the other side does
// not settle the result, which takes False or 0 on the left, or True or -1 on the right.
TEST(ScriptConformance, ImpRoundIsNumericAndSingleComparisons) {
    // Provides one object whose default property is the number 1 and one without a default.
    // IsNumeric looks through the first to its value and answers False for the second without
    // raising an error.
    const char* const withDefault =
        "Class One\n Public Default Property Get V()\n  V = 1\n End Property\nEnd Class\nSet o = New One\n"
        "Set re = New RegExp";
    // Null Imp 5 stays Null because 5 does not have all bits set. A Single compared with a Double
    // is compared at Single precision, so CSng(0.1) = 0.1 holds, and adding 0 keeps it a Single.
    // CDbl makes both sides Double, and the rounding difference then shows.
    const Case cases[] = {
        gives(nullptr, "False Imp Null", "Boolean", "True"),
        gives(nullptr, "True Imp Null", "Null", "<Null>"),
        gives(nullptr, "Null Imp True", "Boolean", "True"),
        gives(nullptr, "Null Imp False", "Null", "<Null>"),
        gives(nullptr, "Null Imp Null", "Null", "<Null>"),
        gives(nullptr, "0 Imp Null", "Integer", "-1"),
        gives(nullptr, "Null Imp -1", "Integer", "-1"),
        gives(nullptr, "Null Imp 5", "Null", "<Null>"),
        gives(nullptr, "Round(True)", "Boolean", "True"),
        gives(nullptr, "Round(False, 2)", "Boolean", "False"),
        gives(withDefault, "IsNumeric(o)", "Boolean", "True"),
        gives(withDefault, "IsNumeric(re)", "Boolean", "False"),
        gives(withDefault, "IsNumeric(Nothing)", "Boolean", "False"),
        gives(nullptr, "CSng(0.1) = 0.1", "Boolean", "True"),
        gives(nullptr, "0.1 = CSng(0.1)", "Boolean", "True"),
        gives(nullptr, "CSng(1.1) > 1.1 Or CSng(1.1) < 1.1", "Boolean", "False"),
        gives(nullptr, "CSng(0.5) < 0.75", "Boolean", "True"),
        gives(nullptr, "CSng(0.1) + 0 = 0.1", "Boolean", "True"),
        gives(nullptr, "CDbl(CSng(0.1)) = 0.1", "Boolean", "False"),
    };
    check(cases);
}

// A For Each that runs to its end leaves its variable Empty, even if the array had no elements and
// the variable held 5 before. Exit For skips that step, so the variable keeps the element it had
// reached, here 2.
TEST(ScriptConformance, ForEachVariableAndFixedArrays) {
    // An array declared with bounds is fixed, and ReDim on it gives 10. That check comes before
    // the new bound is converted, so "abc" gives 10 and not 13. In the case that expects "102",
    // the text is error 10 followed by the unchanged bound 2.
    const Case cases[] = {
        gives("For Each v In Array(1, 2): Next", "IsEmpty(v)", "Boolean", "True"),
        gives("v = 5\nFor Each v In Array(): Next", "IsEmpty(v)", "Boolean", "True"),
        gives("For Each v In Array(1, 2, 3)\n If v = 2 Then Exit For\nNext", "v", "Integer", "2"),
        gives("Function F()\n For Each v In Array(\"a\")\n  F = v\n Next\n F = F & IsEmpty(v)\nEnd Function",
              "F()", "String", "aTrue"),
        raises("Dim a(2)\nReDim a(5)", "0", 10),
        raises("Dim a(2)\nReDim Preserve a(5)", "0", 10),
        raises("Dim a(2)\nReDim a(\"abc\")", "0", 10),
        raises("Dim a(2)\nReDim Preserve a(\"abc\")", "0", 10),
        gives("Dim a(2)\nOn Error Resume Next\nReDim a(\"abc\")\nr = Err.Number & UBound(a)", "r", "String",
              "102"),
        raises("Sub F()\n Dim a(2)\n ReDim a(5)\nEnd Sub\nF", "0", 10),
        raises("Class C\n Private a(2)\n Sub G()\n  ReDim a(4)\n End Sub\nEnd Class\nSet o = New C\no.G", "0",
               10),
        gives("Dim a()\nReDim a(2)\nReDim Preserve a(4)", "UBound(a)", "Long", "4"),
    };
    check(cases);
}

// Dates, colours, formats, locale and constants are checked by value, and several constants are
// often joined or added in one expression to keep the table short. The currency texts, month words
// and starting locale 2052 are those of Chinese as used in China.
TEST(ScriptConformance, BuiltinsAndConstantsOfTheLanguage) {
    // 5 March 2024 is a Tuesday: day 31 + 29 + 5 = 65 of the year, and weekday 3 counted from
    // Sunday or 2 from Monday. RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121. Parts above 255
    // are cut to 255, while a negative one raises 5. Unescape leaves a % sequence it cannot read,
    // such as %zz, as it stands.
    const Case cases[] = {
        gives(nullptr, "DatePart(\"yyyy\", #2024-03-05 07:08:09#)", "Integer", "2024"),
        gives(nullptr,
              "DatePart(\"q\", #2024-03-05#) & DatePart(\"m\", #2024-03-05#) & \"|\" & DatePart(\"y\", "
              "#2024-03-05#) & \"|\" & DatePart(\"d\", #2024-03-05#) & DatePart(\"w\", #2024-03-05#)",
              "String", "13|65|53"),
        gives(nullptr, "DatePart(\"ww\", #2024-03-05#)", "Integer", "10"),
        gives(nullptr, "DatePart(\"w\", #2024-03-05#, vbMonday)", "Integer", "2"),
        gives(nullptr,
              "DatePart(\"h\", #2024-03-05 07:08:09#) & DatePart(\"n\", #2024-03-05 07:08:09#) & "
              "DatePart(\"s\", #2024-03-05 07:08:09#)",
              "String", "789"),
        gives(nullptr, "DatePart(\"d\", Null)", "Null", "<Null>"),
        raises(nullptr, "DatePart(\"x\", #2024-03-05#)", 5),
        gives(nullptr, "RGB(1, 2, 3)", "Long", "197121"),
        gives(nullptr, "RGB(300, 0, 256)", "Long", "16711935"),
        raises(nullptr, "RGB(-1, 0, 0)", 5),
        gives(nullptr, "FormatCurrency(1234.567)", "String", "¥1,234.57"),
        gives(nullptr, "FormatCurrency(-5, 0)", "String", "¥-5"),
        gives(nullptr, "FormatCurrency(-0.5, 1, 0, -1)", "String", "(¥.5)"),
        gives(nullptr, "ScriptEngine", "String", "VBScript"),
        gives(nullptr, "ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion", "String", "5.8"),
        gives(nullptr, "ScriptEngineBuildVersion > 0", "Boolean", "True"),
        gives(nullptr, "Escape(\"a b+c/@*_-.д中%\")", "String", "a%20b+c/@*_-.%u0434%u4E2D%25"),
        gives(nullptr, "Unescape(\"%u4E2D%41%zz%u12\")", "String", "中A%zz%u12"),
        gives(nullptr, "Unescape(Escape(\"媒体 #1\"))", "String", "媒体 #1"),
        gives(nullptr, "GetLocale()", "Long", "2052"),
        gives("old = SetLocale(1033)", "old & \",\" & GetLocale", "String", "2052,1033"),
        gives("old = SetLocale(\"en-us\")", "GetLocale", "Long", "1033"),
        raises(nullptr, "SetLocale(\"no-such-place\")", 5),
        gives(nullptr, "vbOKOnly & vbOKCancel & vbAbortRetryIgnore & vbYesNoCancel & vbYesNo & vbRetryCancel",
              "String", "012345"),
        gives(nullptr, "vbCritical + vbQuestion + vbExclamation + vbInformation", "Integer", "160"),
        gives(nullptr, "vbDefaultButton1 + vbDefaultButton2 + vbDefaultButton3 + vbDefaultButton4", "Integer",
              "1536"),
        gives(nullptr, "vbApplicationModal + vbSystemModal + vbMsgBoxHelpButton", "Long", "20480"),
        gives(nullptr, "vbMsgBoxSetForeground + vbMsgBoxRight + vbMsgBoxRtlReading", "Long", "1638400"),
        gives(nullptr, "vbOK & vbCancel & vbAbort & vbRetry & vbIgnore & vbYes & vbNo", "String", "1234567"),
        gives(nullptr, "vbBlack & \",\" & vbRed & \",\" & vbGreen & \",\" & vbYellow", "String",
              "0,255,65280,65535"),
        gives(nullptr, "vbBlue & \",\" & vbMagenta & \",\" & vbCyan & \",\" & vbWhite", "String",
              "16711680,16711935,16776960,16777215"),
        gives(nullptr, "TypeName(vbRed)", "String", "Long"),
        gives(nullptr, "vbDatabaseCompare", "Integer", "2"),
        raises(nullptr, "MsgBox(\"hi\", vbOKOnly)", 70),
    };
    check(cases);
}

// The scripts use On Error Resume Next so that the raise does not end them, and the expression
// then reads what Err still holds. Without it, as in the last case, the converted number reaches
// the C++ caller.
TEST(ScriptConformance, ErrRaiseNumbersTextsAndHelp) {
    // Plain numbers run from 1 to 65535; 0 and 65536 turn into error 5. Some system codes are
    // mapped to the language's own numbers: &h8007000E& becomes 7 and &h80020005& becomes 13. For
    // &h800A000B& the low part 11 is the number, but &h800A0000& has nothing there and stays
    // whole. An error from the running script, such as 1 / 0, replaces the texts and empties the
    // help fields.
    const Case cases[] = {
        gives("On Error Resume Next\nErr.Raise 0", "Err.Number", "Long", "5"),
        gives("On Error Resume Next\nErr.Raise &h10000&", "Err.Number", "Long", "5"),
        gives("On Error Resume Next\nErr.Raise 65535", "Err.Number", "Long", "65535"),
        gives("On Error Resume Next\nErr.Raise 5, \"src\", \"desc\", \"help.chm\", 12",
              "Err.Source & Err.Description & Err.HelpFile & Err.HelpContext", "String", "srcdeschelp.chm12"),
        gives("On Error Resume Next\nErr.Raise 5\nErr.Raise 5", "Err.Description", "String",
              "无效的过程调用或参数"),
        // Texts that the Err object still holds serve a later Raise that gives none.
        gives("On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\", \"h.chm\", 3\nErr.Raise 5",
              "Err.Number & Err.Source & Err.Description & Err.HelpFile & Err.HelpContext", "String",
              "5srccustomh.chm3"),
        gives("On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\"\nErr.Clear\nErr.Raise 5",
              "Err.Source & Err.Description & Err.HelpFile", "String",
              "Microsoft VBScript 运行时错误无效的过程调用或参数"),
        gives("On Error Resume Next\nErr.Raise 5, , , \"h.chm\", 3\nx = 1 / 0",
              "Err.Number & Err.Description & Err.HelpFile & Err.HelpContext", "String", "11被零除0"),
        gives("Err.HelpFile = \"a.chm\"\nErr.HelpContext = 4", "Err.HelpFile & Err.HelpContext", "String",
              "a.chm4"),
        gives("On Error Resume Next\nErr.Raise &h8007000E&", "Err.Number & Err.Description", "String",
              "7内存不够"),
        gives("On Error Resume Next\nErr.Raise &h800A000B&", "Err.Number", "Long", "11"),
        gives("On Error Resume Next\nErr.Raise &h80020005&", "Err.Number", "Long", "13"),
        gives("On Error Resume Next\nErr.Raise &h800A0000&", "Err.Number", "Long", "-2146828288"),
        gives("On Error Resume Next\nErr.Raise vbObjectError + 513", "Err.Number - vbObjectError", "Long",
              "513"),
        raises("Err.Raise &h8007000E&", "0", 7),
    };
    check(cases);
}

// The order of the checks decides the number. Mid("test", "a", Null) gives 94, invalid use of
// Null, before "a" is found to be no number, which would be 13.
TEST(ScriptConformance, ArgumentChecksRaiseVbNumbers) {
    // The text "20" joins two searches for "b" in "aBc": ignoring case it is found at position 2,
    // and in a binary comparison it is not found, which is 0. One quarter after 31 January would
    // be 31 April, so DateAdd falls back to the last day of that month.
    const Case cases[] = {
        raises(nullptr, "Mid(\"test\", \"a\", Null)", 94),
        raises(nullptr, "Mid(\"test\", Null)", 94),
        gives(nullptr, "Mid(Null, 1)", "Null", "<Null>"),
        raises(nullptr, "Join(Null)", 94),
        raises(nullptr, "Join(Array(1, Null))", 13),
        raises(nullptr, "String(3, \"\")", 5),
        raises(nullptr, "Split(\"a,b\", \",\", -42, 0)", 5),
        raises(nullptr, "InStr(1, \"abc\", \"b\", 10)", 5),
        raises(nullptr, "InStrRev(\"abc\", \"b\", -1, 10)", 5),
        gives(nullptr, "InStr(1, \"aBc\", \"b\", vbTextCompare) & InStrRev(\"aBc\", \"b\", -1, 0)", "String",
              "20"),
        gives(nullptr, "DateAdd(\"q\", 1, Null)", "Null", "<Null>"),
        gives(nullptr, "DateAdd(\"q\", 1, #2024-01-31#)", "Date", "2024/4/30"),
    };
    check(cases);
}

// The expression object turns a Boolean into its number as text, so True becomes "-1" and False
// "0", unlike the & operator, which writes True.
TEST(ScriptConformance, RegExpReplaceWithABoolean) {
    // In the last case the pattern and the tested argument are both converted this way. The
    // pattern "-1" is therefore found in "x-1" and also in the argument True.
    const Case cases[] = {
        gives("Set re = New RegExp\nre.Pattern = \"a\"\nre.Global = True", "re.Replace(\"bab\", True)",
              "String", "b-1b"),
        gives("Set re = New RegExp\nre.Pattern = \"a\"", "re.Replace(\"bab\", False)", "String", "b0b"),
        gives("Set re = New RegExp\nre.Pattern = \"a\"", "re.Replace(\"bab\", 2.5)", "String", "b2.5b"),
        gives("Set re = New RegExp\nre.Pattern = True", "re.Pattern & re.Test(\"x-1\") & re.Test(True)",
              "String", "-1TrueTrue"),
    };
    check(cases);
}

// The order of these calls matters, since Rnd and Rnd(1) move a host's sequence on by one step,
// while Rnd(0) only repeats the current number.
TEST(ScriptConformance, RndBeforeRandomizeFollowsTheFixedSequence) {
    // Gives the program's own generator a known seed, so that the last check can tell whether any
    // script call changed it.
    vb::globalRnd().setSeed(1234);
    ScriptHost h;
    // Before the first draw, Rnd(0) shows the starting seed itself, 327680, divided by 2 to the
    // power of 24. That is 0.01953125.
    EXPECT_FLOAT_EQ(h.Eval(QStringLiteral("Rnd(0)")).rawDouble(), 327680.0f / 16777216.0f);
    EXPECT_FLOAT_EQ(h.Eval(QStringLiteral("Rnd")).rawDouble(), 0.7055475f);
    // Repeats the number just drawn, which shows that a zero argument does not advance the
    // sequence.
    EXPECT_FLOAT_EQ(h.Eval(QStringLiteral("Rnd(0)")).rawDouble(), 0.7055475f);
    EXPECT_EQ(h.Eval(QStringLiteral("TypeName(Rnd(1))")).toString(), QStringLiteral("Single"));
    // A Reset of the host does not start the sequence again; a new engine does.
    h.Reset();
    // Rnd(0) would give the starting value again if Reset had put the seed back.
    EXPECT_NE(h.Eval(QStringLiteral("Rnd(0)")).rawDouble(), 327680.0f / 16777216.0f);
    ScriptHost other;
    // The second host draws the first number of the sequence although the first host has drawn
    // before it, so the hosts do not share a generator.
    EXPECT_FLOAT_EQ(other.Eval(QStringLiteral("Rnd")).rawDouble(), 0.7055475f);
    // Rnd(negative) and Randomize n repeat a sequence; the program's generator is not touched.
    h.ExecuteStatement(QStringLiteral("x = Rnd(-1): Randomize 7: a = Rnd: b = Rnd"));
    // h has drawn more numbers than other by now. Rnd(-1) takes its seed from the argument and
    // drops that difference, so Randomize 7 starts both from the same state.
    other.ExecuteStatement(QStringLiteral("x = Rnd(-1): Randomize 7: a = Rnd: b = Rnd"));
    EXPECT_EQ(h.Eval(QStringLiteral("a & b")).toString(), other.Eval(QStringLiteral("a & b")).toString());
    EXPECT_EQ(vb::globalRnd().seed(), 1234u);
}

// Asc gives a two-byte character as a signed 16-bit number. 中 has the bytes D6 D0, which is 54992,
// and less 65536 that is -10544. Chr takes either form, &hD6D0& or -10544, so a result of Asc can
// be passed straight back.
TEST(ScriptConformance, AscAndChrUseTheGbkCodePage) {
    // The accepted range is -32768 to 65535, and one step outside it raises 5. &h4142& is no GBK
    // pair, so its bytes 41 and 42 are read singly as "AB". A lead byte without its partner, like
    // &hD6, gives "?". AscB reads the low byte of the UTF-16 unit 4E2D, which is 2D, or 45.
    const Case cases[] = {
        gives(nullptr, "Asc(\"中\")", "Integer", "-10544"),
        gives(nullptr, "Asc(\"中文\") & \",\" & Asc(\"Abc\")", "String", "-10544,65"),
        gives(nullptr, "Asc(ChrW(233))", "Integer", "-22362"),
        gives(nullptr, "Asc(ChrW(&h20AC&))", "Integer", "128"),
        // A character that GBK cannot hold is the code page's default character "?".
        gives(nullptr, "Asc(ChrW(&h0E01))", "Integer", "63"),
        gives(nullptr, "Asc(ChrW(&hD83D&) & ChrW(&hDE00&))", "Integer", "63"),
        gives(nullptr, "Asc(Chr(255))", "Integer", "63"),
        gives(nullptr, "Chr(&hD6D0&)", "String", "中"),
        gives(nullptr, "Chr(-10544) & Chr(Asc(\"媒\"))", "String", "中媒"),
        gives(nullptr, "Chr(65) & Chr(&hA8A6&)", "String", "Aé"),
        gives(nullptr, "AscW(Chr(128))", "Integer", "8364"),
        // Values from 256 up are two bytes; a pair that is no GBK character reads byte by byte.
        gives(nullptr, "Chr(&h4142&)", "String", "AB"),
        gives(nullptr, "Chr(-1)", "String", "??"),
        gives(nullptr, "Chr(&hD6)", "String", "?"),
        raises(nullptr, "Chr(65536)", 5),
        raises(nullptr, "Chr(-32769)", 5),
        raises(nullptr, "Asc(\"\")", 5),
        // The wide and the byte forms keep their own meanings.
        gives(nullptr, "AscW(\"中\")", "Integer", "20013"),
        gives(nullptr, "AscB(\"中\")", "Integer", "45"),
        gives(nullptr, "ChrW(20013) & ChrW(-1) = \"中\" & ChrW(65535)", "Boolean", "True"),
    };
    check(cases);
}

// Functions differ in how they treat Null. InStr passes it on as a Null result, while InStrRev,
// Split, Replace and Sgn raise 94. Treating them alike would change what scripts see.
TEST(ScriptConformance, NullArgumentsThatAreRefused) {
    // Weekday(Null) gives Null only when it is called with one argument. Once a first day is
    // given, even a valid one such as 1, the same Null raises 94.
    const Case cases[] = {
        raises(nullptr, "InStrRev(\"abcd\", Null)", 94),
        raises(nullptr, "InStrRev(Null, \"a\")", 94),
        raises(nullptr, "InStrRev(Null, Null, 1)", 94),
        gives(nullptr, "InStr(\"abcd\", Null)", "Null", "<Null>"),
        raises(nullptr, "Split(Null)", 94),
        raises(nullptr, "Split(Null, \",\")", 94),
        raises(nullptr, "Replace(Null, \"a\", \"b\")", 94),
        raises(nullptr, "Sgn(Null)", 94),
        gives(nullptr, "Weekday(Null)", "Null", "<Null>"),
        raises(nullptr, "Weekday(Null, 1)", 94),
        raises(nullptr, "Weekday(Null, Null)", 94),
        raises(nullptr, "Weekday(Null, vbUseSystemDayOfWeek)", 94),
        raises(nullptr, "Weekday(#2024-03-03#, Null)", 94),
        raises(nullptr, "MonthName(1, Null)", 94),
        // The length is checked before the Null text gives Null.
        raises(nullptr, "Right(Null, -1)", 5),
        raises(nullptr, "Left(Null, -1)", 5),
        raises(nullptr, "Mid(Null, -1, -1)", 5),
        raises(nullptr, "Mid(Null, 1, -1)", 5),
        raises(nullptr, "Mid(Null, 0)", 5),
        gives(nullptr, "Right(Null, 1)", "Null", "<Null>"),
        gives(nullptr, "Mid(Null, 2, 1)", "Null", "<Null>"),
    };
    check(cases);
}

// The three arguments are not checked from left to right, and a script sees the difference in the
// error number when more than one is wrong.
TEST(ScriptConformance, WeekdayNameChecksItsFlagAndFirstDayAsMonthNameDoes) {
    // WeekdayName(8, Null) gives 94 for the flag and not 5 for the day 8, so the flag comes before
    // the day. With Monday as the first day, day 7 is Sunday, the same name as day 1 in the
    // default count.
    const Case cases[] = {
        raises(nullptr, "WeekdayName(1, Null)", 94),
        raises(nullptr, "WeekdayName(8, Null)", 94),
        raises(nullptr, "WeekdayName(1, \"x\")", 13),
        raises(nullptr, "WeekdayName(1, False, 8)", 5),
        raises(nullptr, "WeekdayName(1, False, -1)", 5),
        raises(nullptr, "WeekdayName(1, False, Null)", 94),
        // The first day is checked before the flag and the day.
        raises(nullptr, "WeekdayName(8, Null, 8)", 5),
        raises(nullptr, "WeekdayName(8, False)", 5),
        gives(nullptr, "WeekdayName(1) & WeekdayName(7, False, vbMonday)", "String", "星期日星期日"),
        gives(nullptr, "WeekdayName(2, True, vbSunday)", "String", "星期一"),
    };
    check(cases);
}

// The Format functions answer Null with 13, type mismatch, where the text functions give 94.
// Randomize is a statement without a value, so using it inside an expression is also a 13.
TEST(ScriptConformance, ErrorNumbersOfFormatsJoinMonthNameAndRandomize) {
    // An object without a default member, which Join cannot turn into an array; this gives 438
    // where a plain number gives 13.
    const char* const noDefault = "Set re = New RegExp";
    // MonthName("a", Null) gives 94, so its flag is checked before the month. Alone, "a" is a type
    // mismatch, and 13 is a number but out of range, which is 5. As a statement, Randomize is
    // accepted bare, with an argument, with brackets and after Call.
    const Case cases[] = {
        raises(nullptr, "FormatNumber(Null)", 13),
        raises(nullptr, "FormatPercent(Null)", 13),
        raises(nullptr, "FormatCurrency(Null)", 13),
        raises(nullptr, "FormatDateTime(Null)", 13),
        raises(nullptr, "FormatNumber(Null, 2)", 13),
        raises(noDefault, "Join(re)", 438),
        raises("Dim a(1, 1)", "Join(a)", 13),
        raises(nullptr, "Join(5)", 13),
        raises(nullptr, "MonthName(\"a\", Null)", 94),
        raises(nullptr, "MonthName(\"a\")", 13),
        raises(nullptr, "MonthName(13, True)", 5),
        gives(nullptr, "MonthName(2, True) & MonthName(12, False)", "String", "二月十二月"),
        raises("x = Randomize(0)", "0", 13),
        raises("x = Randomize", "0", 13),
        raises(nullptr, "Randomize", 13),
        gives("Randomize 3\nRandomize(4)\nCall Randomize(5)\nRandomize\nr = 1", "r", "Integer", "1"),
    };
    check(cases);
}

// The comparison signs may be written in either order: >< means <>, =< means <=, and => means >=.
// So 2 => 3 is False and 3 =< 3 is True.
TEST(ScriptConformance, OperatorsDeclarationsAndLiteralsThatParse) {
    // An & followed directly by digits is an octal literal, so &17 is 15. For Byte operands, all
    // eight bits set is what settles a result against Null: CByte(0) Imp Null is 255, while
    // CByte(1) Imp Null would leave one bit open and is Null. The loop from 1 To 2 leaves i at 3,
    // one step past its end.
    const Case cases[] = {
        gives(nullptr, "(1 >< 2) & (2 >< 2)", "String", "TrueFalse"),
        gives("a = 3\nIf a >< 4 Then r = \"ne\"", "r", "String", "ne"),
        gives(nullptr, "(1 =< 2) & (2 => 3) & (3 =< 3)", "String", "TrueFalseTrue"),
        gives("Select Case 2\n Case Is >< 1: r = \"x\"\nEnd Select", "r", "String", "x"),
        // A procedure inside a block of the unit is declared at the unit's level, whether the
        // block runs or not.
        gives("If False Then\n Sub F()\n  r = 1\n End Sub\nEnd If\nDim r\nF", "r", "Integer", "1"),
        gives("If True Then\n Function G(n)\n  G = n * 2\n End Function\nEnd If", "G(4)", "Integer", "8"),
        gives("If x Then\nElse\n Private Function H()\n  H = \"h\"\n End Function\nEnd If", "H()", "String",
              "h"),
        gives("For i = 1 To 2\n Public Sub K()\n End Sub\nNext", "i", "Integer", "3"),
        raises("Sub F()\n If True Then\n  Sub G()\n  End Sub\n End If\nEnd Sub", "0", 1002),
        gives(nullptr, "&17 & \",\" & &o17 & \",\" & TypeName(&17&)", "String", "15,15,Integer"),
        gives(nullptr, "&o177777", "Integer", "-1"),
        gives(nullptr, "&177777&", "Long", "65535"),
        gives(nullptr, "vbUseSystem & vbUseSystemDayOfWeek & vbFirstJan1 & vbFirstFourDays & vbFirstFullWeek",
              "String", "00123"),
        gives(nullptr, "vbSunday & vbMonday & vbTuesday & vbWednesday & vbThursday & vbFriday & vbSaturday",
              "String", "1234567"),
        gives(nullptr, "TypeName(vbUseSystem) & TypeName(vbFirstFullWeek) & TypeName(vbSaturday)", "String",
              "IntegerIntegerInteger"),
        gives(nullptr, "vbMsgBoxHelpButton", "Long", "16384"),
        gives(nullptr, "CByte(0) Imp Null", "Byte", "255"),
        gives(nullptr, "Null Imp CByte(255)", "Byte", "255"),
        gives(nullptr, "Null Or CByte(255)", "Byte", "255"),
        gives(nullptr, "CByte(0) And Null", "Byte", "0"),
        gives(nullptr, "Null Imp CByte(254)", "Null", "<Null>"),
        gives(nullptr, "CByte(1) Imp Null", "Null", "<Null>"),
        gives(nullptr, "CByte(0) Imp CByte(0)", "Byte", "255"),
    };
    check(cases);
}

// Bounds are checked per dimension, and using too few indexes raises the same error 9 as an index
// out of range. ReDim Preserve may change only the last dimension: another bound or another number
// of dimensions gives 9, while ReDim without Preserve may change both.
TEST(ScriptConformance, ArraysOfManyDimensions) {
    // The bounds are inclusive and start at 0, so this array holds 6 * 5 * 4 = 120 elements, and
    // a(5, 4, 3) is its last one.
    const char* const three = "Dim a(5, 4, 3)\na(5, 4, 3) = 7\na(1, 2, 0) = \"x\"";
    // The last three bounds are 1, 0 and 2 and the others are 0, so the checks on dimensions 58
    // and 60 would notice if dimensions were lost or swapped.
    const char* const sixty =
        "ReDim d(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2)\n"
        "d(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2) = 6";
    // For Each moves the first index fastest: a(1, 0, 0) comes second and a(0, 0, 1) fifth, which
    // puts 2 and 3 at those places in ".2...3....". Erase on a fixed array empties the elements
    // and keeps the bounds. Eight dimensions of 1001 elements are about 10 to the power of 24,
    // which must be refused with 7, out of memory.
    const Case cases[] = {
        gives(three, "a(5, 4, 3) & a(1, 2, 0) & IsEmpty(a(0, 0, 0))", "String", "7xTrue"),
        gives(three, "UBound(a) & UBound(a, 2) & UBound(a, 3) & LBound(a, 3)", "String", "5430"),
        raises(three, "a(6, 0, 0)", 9),
        raises(three, "a(0, 0, 4)", 9),
        raises(three, "a(0, 0)", 9),
        raises(three, "UBound(a, 4)", 9),
        gives("Dim a(5, 4, 3)\nFor Each v In a: n = n + 1: Next", "n", "Integer", "120"),
        gives("Dim a(1, 1, 1)\na(1, 0, 0) = 2\na(0, 0, 1) = 3\nFor Each v In a: r = r & v & \".\": Next", "r",
              "String", ".2...3...."),
        gives("Dim a(2, 2, 2)\na(1, 1, 1) = 4\nErase a", "IsEmpty(a(1, 1, 1)) & UBound(a, 3)", "String",
              "True2"),
        gives("ReDim b(1, 2, 3)\nb(1, 2, 3) = 8\nReDim Preserve b(1, 2, 5)",
              "b(1, 2, 3) & UBound(b, 3) & IsEmpty(b(1, 2, 5))", "String", "85True"),
        gives("ReDim b(1, 2, 3)\nb(1, 2, 1) = 8\nReDim Preserve b(1, 2, 1)", "b(1, 2, 1) & UBound(b, 3)",
              "String", "81"),
        raises("ReDim b(1, 2, 3)\nReDim Preserve b(1, 3, 3)", "0", 9),
        raises("ReDim b(1, 2, 3)\nReDim Preserve b(1, 2)", "0", 9),
        gives("ReDim b(1, 1, 1)\nb(1, 1, 1) = 1\nReDim b(2, 2, 2, 2)",
              "UBound(b, 4) & IsEmpty(b(1, 1, 1, 1))", "String", "2True"),
        gives(sixty,
              "UBound(d, 58) & UBound(d, 60) & d(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
              "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
              "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2)",
              "String", "126"),
        raises("ReDim b(1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000)", "0", 7),
        gives("Class C\n Public v(1, 1, 1)\nEnd Class\nSet o = New C\no.v(1, 0, 1) = 3", "o.v(1, 0, 1)",
              "Integer", "3"),
        gives("Sub Bump(x)\n x = x + 1\nEnd Sub\nDim a(1, 1, 1)\na(1, 1, 1) = 4\nBump a(1, 1, 1)",
              "a(1, 1, 1)", "Integer", "5"),
    };
    check(cases);
}

// An assignment such as x(0)(1) = 9 has to change the inner array where it is stored. Changing a
// copy of x(0) would lose the value without any error.
TEST(ScriptConformance, AssignmentIntoAnElementOfAnElement) {
    // Here the element is an object, so x(0)(2) = "b" calls its Property Let with index 2. o and
    // x(0) refer to the same object, and both then read "b".
    const char* const withDefault =
        "Class Box\n Private v(3)\n Public Default Property Get Item(i)\n  Item = v(i)\n End Property\n"
        " Public Property Let Item(i, x)\n  v(i) = x\n End Property\nEnd Class\n"
        "Set o = New Box\nx = Array(o)\nx(0)(2) = \"b\"";
    // Assigning an array copies it with its inner arrays: after y = x, changing x(0)(1) to 9
    // leaves y(0)(1) at 2, hence "29". An inner index past its bound gives 9, and indexing into
    // the number 5 gives 13.
    const Case cases[] = {
        gives("x = Array(Array(1, 2), Array(3, 4))\nx(0)(1) = 9", "x(0)(1) & x(0)(0) & x(1)(0)", "String",
              "913"),
        gives("x = Array(Array(Array(1)))\nx(0)(0)(0) = \"z\"", "x(0)(0)(0)", "String", "z"),
        gives("x = Array(Array(1, 2))\ny = x\nx(0)(1) = 9", "y(0)(1) & x(0)(1)", "String", "29"),
        gives("Dim m(1, 1)\nm(1, 0) = Array(0, 0)\nm(1, 0)(1) = 5", "m(1, 0)(1)", "Integer", "5"),
        gives("x = Array(0)\nReDim g(1, 1)\nx(0) = g\nx(0)(1, 1) = 6", "x(0)(1, 1)", "Integer", "6"),
        gives("Function F()\n Dim x\n x = Array(Array(1))\n x(0)(0) = 2\n F = x(0)(0)\nEnd Function", "F()",
              "Integer", "2"),
        gives(withDefault, "o(2) & x(0)(2)", "String", "bb"),
        raises("x = Array(Array(1))\nx(0)(1) = 2", "0", 9),
        raises("x = Array(5)\nx(0)(0) = 2", "0", 13),
    };
    check(cases);
}

}  // namespace test_script_conformance
