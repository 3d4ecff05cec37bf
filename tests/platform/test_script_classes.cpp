/*
 * Loads VBScript class declarations into a ScriptHost and checks what scripts and C++ callers then
 * see of them: property and method results, the order of Class_Initialize and Class_Terminate, and
 * error numbers with their lines. A test loads its script with AddCode, which leaves classes and
 * global variables in the host, and reads the globals back with Eval. Later checks in a test
 * therefore build on the state that earlier code left behind. Where an error is expected,
 * errorNumberOf runs the code and turns the thrown vb::Error into a number to compare.
 */
#include <gtest/gtest.h>

#include "platform/script/ScriptHost.h"
#include "test_script_support.h"

namespace test_script_classes {

using script::ScriptHost;
using script::Value;

// Runs the code in the caller's host, so it sees the classes and variables loaded before and
// leaves its own behind. The result is 0 when nothing is thrown, which lets a caller also assert
// that a script ran without an error getting out.
long errorNumberOf(ScriptHost& h, const QString& code) {
    try {
        h.AddCode(code);
    } catch (const vb::Error& e) {
        // The host keeps its own error record beside the exception, and both must name the same
        // number. This has to be an EXPECT, because a fatal ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(h.Error().number, e.number);
        return e.number;
    }
    return 0;
}

// The class logs to the script's global variable trail, not to a member, so the log outlives the
// object. Terminate appends n as well, which shows the object's last state. In Bumped, Count is
// not the function's own name, so reading it calls the Property Get and assigning it calls the
// Property Let.
const char* const kCounter =
    "Class Counter\n"
    "  Private n\n"
    "  Public Label\n"
    "  Private Sub Class_Initialize()\n"
    "    n = 0: Label = \"c\"\n"
    "    trail = trail & \"I\"\n"
    "  End Sub\n"
    "  Private Sub Class_Terminate()\n"
    "    trail = trail & \"T\" & n\n"
    "  End Sub\n"
    "  Public Sub Increment(ByVal by)\n"
    "    n = n + by\n"
    "  End Sub\n"
    "  Public Sub Twice(x)\n"
    "    x = x * 2\n"
    "  End Sub\n"
    "  Public Default Property Get Count\n"
    "    Count = n\n"
    "  End Property\n"
    "  Public Property Let Count(v)\n"
    "    If v < 0 Then Err.Raise 5\n"
    "    n = v\n"
    "  End Property\n"
    "  Public Function Bumped()\n"
    "    Increment 1\n"
    "    Count = Count + 10\n"
    "    Bumped = n\n"
    "  End Function\n"
    "End Class\n";

// The script clears trail before New, so the log starts with the "I" of this one object. Two
// variables then share it: setting c to Nothing logs nothing while d still refers to it, and
// setting d to Nothing ends it.
TEST(ScriptClasses, ACounterClassWithPropertiesAndDefault) {
    ScriptHost h;
    h.AddCode(QString::fromUtf8(kCounter) +
              QStringLiteral("trail = \"\"\n"
                             "Set c = New Counter\n"
                             "c.Increment 2\n"
                             "c.Increment 3\n"
                             "r1 = c.Count\n"
                             "r2 = c\n"
                             "c.Count = 10\n"
                             "r3 = c.Count + c\n"
                             "v = 4: c.Twice v\n"
                             "r4 = c.Bumped() & c.Label & TypeName(c) & VarType(c) & IsObject(c)\n"
                             "Set d = c\n"
                             "Set c = Nothing\n"
                             "trail = trail & \"|\"\n"
                             "Set d = Nothing\n"
                             "trail = trail & \"E\"\n"));
    // Increment 2 and 3 make n 5, read once by name and once through the default property. After
    // c.Count = 10, the sum c.Count + c is 20. Twice takes its argument by reference, so v goes
    // from 4 to 8.
    EXPECT_EQ(h.Eval(QStringLiteral("r1 & \",\" & r2 & \",\" & r3 & \",\" & v")).toString(),
              QStringLiteral("5,5,20,8"));
    // Bumped starts from n = 10, increments it to 11 and then adds 10 through the property, which
    // gives 21. The rest of the text is Label, the class name, VarType 9 for an object, and
    // IsObject.
    EXPECT_EQ(h.Eval(QStringLiteral("r4")).toString(), QStringLiteral("21cCounter9True"));
    // Terminate runs when the last reference goes, before the next statement.
    EXPECT_EQ(h.Eval(QStringLiteral("trail")).toString(), QStringLiteral("I|T21E"));
    // A variable set to Nothing still holds an object value, so IsObject stays True while Is
    // Nothing is True as well.
    EXPECT_EQ(h.Eval(QStringLiteral("IsObject(c) And c Is Nothing")).toBool(), true);
}

// Box gives its properties visible side effects, so a wrong accessor shows up in the numbers: Let
// Value doubles, Let Cell subtracts the index, and Get Cell multiplies the index by ten and adds
// v.
TEST(ScriptClasses, PropertiesWithLetSetAndArguments) {
    ScriptHost h;
    h.AddCode(QStringLiteral(
        "Class Box\n"
        "  Private v, o\n"
        "  Public cells(2), list()\n"
        "  Public Property Get Value()\n    Value = v\n  End Property\n"
        "  Public Property Let Value(x)\n    v = x * 2\n  End Property\n"
        "  Public Property Get Item\n    Set Item = o\n  End Property\n"
        "  Public Property Set Item(x)\n    Set o = x\n  End Property\n"
        "  Property Get Cell(i)\n    Cell = i * 10 + v\n  End Property\n"
        "  Property Let Cell(i, x)\n    v = x - i\n  End Property\n"
        "  Sub Grow(n)\n    ReDim Preserve list(n)\n    list(n) = n\n  End Sub\n"
        "  Property Get WriteOnlyCheck\n    Exit Property\n    WriteOnlyCheck = 1\n  End Property\n"
        "End Class\n"
        "Set b = New Box\n"
        "b.Value = 4\n"
        "r1 = b.Value\n"
        "Set b.Item = New RegExp\n"
        "b.Item.Pattern = \"a+\"\n"
        "r2 = TypeName(b.Item) & b.Item.Test(\"caa\")\n"
        "b.Cell(2) = 7\n"
        "r3 = b.Value & \",\" & b.Cell(1)\n"
        "b.cells(1) = \"k\"\n"
        "b.Grow 3\n"
        "r4 = b.cells(1) & UBound(b.cells) & UBound(b.list) & b.list(3) & IsEmpty(b.WriteOnlyCheck)\n"));
    // Let Value stores 4 * 2 = 8 and Get returns it unchanged.
    EXPECT_EQ(h.Eval(QStringLiteral("r1")).toLong(), 8);
    EXPECT_EQ(h.Eval(QStringLiteral("r2")).toString(), QStringLiteral("IRegExp2True"));
    // b.Cell(2) = 7 passes the index first and the assigned value last, so v becomes 7 - 2 = 5.
    // Reading Cell(1) then gives 1 * 10 + 5 = 15.
    EXPECT_EQ(h.Eval(QStringLiteral("r3")).toString(), QStringLiteral("5,15"));
    // The pieces are cells(1) = "k", the fixed bound 2, the bound 3 that Grow gave to list, the
    // element 3 stored there, and True. The last is True because Exit Property leaves before
    // anything is assigned, so the Get returns Empty.
    EXPECT_EQ(h.Eval(QStringLiteral("r4")).toString(), QStringLiteral("k233True"));
    // Let without Set and the other way round; a Get alone cannot be assigned.
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("b.Item = 5")), 438);
    // Value has a Let but no Set, so assigning an object with Set finds no matching accessor.
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("Set b.Value = New RegExp")), 438);
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("b.WriteOnlyCheck = 1")), 438);
    // Cell needs its index, and calling it with empty brackets is a wrong number of arguments,
    // which is 450 and not a missing member.
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("x = b.Cell()")), 450);
}

// In the expected trail, i marks a creation and t with an id marks an end. Set b = Make(4) logs
// "it2": the new object exists before the variable lets go of the old one. In Scope the "s" comes
// before "t3", because the local t keeps its object until the procedure returns.
TEST(ScriptClasses, InitializeAndTerminateOrder) {
    ScriptHost h;
    h.AddCode(
        QStringLiteral("Class T\n"
                       "  Public id\n"
                       "  Sub Class_Initialize\n    trail = trail & \"i\"\n  End Sub\n"
                       "  Sub Class_Terminate\n    trail = trail & \"t\" & id\n  End Sub\n"
                       "End Class\n"
                       "Function Make(k)\n  Set Make = New T\n  Make.id = k\nEnd Function\n"
                       "Sub Scope()\n  Dim t\n  Set t = Make(3)\n  trail = trail & \"s\"\nEnd Sub\n"
                       "trail = \"\"\n"
                       "Set a = Make(1)\n"
                       "Set b = Make(2)\n"
                       "Set a = Nothing\n"
                       "trail = trail & \"|\"\n"
                       "Scope\n"
                       "trail = trail & \"|\"\n"
                       "Set b = Make(4)\n"
                       "trail = trail & \"|\"\n"
                       "Set b = Nothing\n"));
    // The last release is taken care of at the end of the call.
    EXPECT_EQ(h.Eval(QStringLiteral("trail")).toString(), QStringLiteral("iit1|ist3|it2|t4"));
    // A local object goes when its procedure returns, in the middle of the caller's statement.
    h.AddCode(QStringLiteral(
        "Function Local()\n  Dim t\n  Set t = New T\n  t.id = 5\n  Local = trail\nEnd Function\n"
        "trail = \"\"\n"
        "r = Local() & \"|\" & trail\n"));
    // Local copies trail while it is still "i". The return then ends the object and appends "t5",
    // so the right-hand operand, read afterwards in the same expression, is already "it5".
    EXPECT_EQ(h.Eval(QStringLiteral("r")).toString(), QStringLiteral("i|it5"));
    // An error in Class_Terminate goes nowhere; one in Class_Initialize reaches New.
    h.AddCode(
        QStringLiteral("Class Bad\n  Sub Class_Terminate\n    x = 1 / 0\n  End Sub\nEnd Class\n"
                       "Set q = New Bad\nSet q = Nothing\nok = 1\n"));
    // ok is set by the statement after the failing Terminate, so the value 1 shows that the script
    // carried on past the division by zero.
    EXPECT_EQ(h.Eval(QStringLiteral("ok")).toLong(), 1);
    // Err.Raise 9 inside Class_Initialize has no handler there, so it comes out of the statement
    // that holds New and on to the C++ caller.
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("Class Worse\n  Sub Class_Initialize\n    Err.Raise 9\n  End "
                                              "Sub\nEnd Class\nSet w = New Worse\n")),
              9);
    // After Reset the objects the host kept stop working, and their Terminate does not run.
    const Value kept = h.Eval(QStringLiteral("Make(7)"));
    // kept refers to an object with id 7 across the Reset, so the failure below comes from the
    // Reset and not from a missing object.
    h.Reset();
    EXPECT_THROW(script::invokeByName(*kept.toObject(), QStringLiteral("id")), vb::Error);
}

TEST(ScriptClasses, ErrorsInsideMethodsCarryTheirLine) {
    ScriptHost h;
    const QString code = QStringLiteral(
        "Class K\n"            // 1
        "  Public Sub Boom\n"  // 2
        "    x = 1\n"          // 3
        "    y = 1 / 0\n"      // 4
        "  End Sub\n"          // 5
        "  Public Property Get Deep\n"
        "    Boom\n"
        "  End Property\n"
        "End Class\n"
        "Set k = New K\n"  // 10
        "k.Boom\n");
    EXPECT_EQ(errorNumberOf(h, code), 11);
    // The reported line is that of the failing statement inside the method, not that of the
    // caller.
    EXPECT_EQ(h.Error().line, 4);
    EXPECT_EQ(h.Error().description, QStringLiteral("被零除"));
    ScriptHost g;
    // Cutting the text at the first "k.Boom" keeps the class and the Set k line but drops the
    // call, so this host loads without an error.
    g.AddCode(code.left(code.indexOf(QStringLiteral("k.Boom"))));
    // Deep calls Boom and neither handles errors, so the error passes through both to the caller's
    // On Error Resume Next. That skips the rest of z = k.Deep and goes on with the next statement,
    // which saves the number. Nothing is thrown, hence 0.
    EXPECT_EQ(errorNumberOf(g, QStringLiteral("z = 1\nOn Error Resume Next\nz = k.Deep\nr = Err.Number")), 0);
    EXPECT_EQ(g.Eval(QStringLiteral("r")).toLong(), 11);
}

// VBScript ignores case in names, so this script also relies on the variables p and d living
// beside the classes P and D without a clash.
TEST(ScriptClasses, MePrivateMembersAndDefaultErrors) {
    ScriptHost h;
    h.AddCode(
        QStringLiteral("Class P\n"
                       "  Private secret\n"
                       "  Private Function Hidden()\n    Hidden = 42\n  End Function\n"
                       "  Public Function Reveal()\n    Reveal = Hidden() + Me.Open\n  End Function\n"
                       "  Public Property Get Open\n    Open = 1\n  End Property\n"
                       "  Public Function Self()\n    Set Self = Me\n  End Function\n"
                       "  Public Function Peek()\n    Peek = Me.Hidden()\n  End Function\n"
                       "End Class\n"
                       "Class D\n"
                       "  Public Default Function Item(i)\n    Item = i * 2\n  End Function\n"
                       "End Class\n"
                       "Set p = New P\nSet d = New D\n"
                       "me = 5\n"));  // outside a class, Me is a plain name
    // Hidden is private but can be called from inside the class by its plain name: 42 from Hidden
    // plus 1 from Me.Open is 43.
    EXPECT_EQ(h.Eval(QStringLiteral("p.Reveal()")).toLong(), 43);
    EXPECT_TRUE(h.Eval(QStringLiteral("p.Self() Is p")).toBool());
    // The default function gives 4 * 2 = 8 when d is called directly, Item(3) gives 6, and the
    // plain variable me adds 5, which makes 19.
    EXPECT_EQ(h.Eval(QStringLiteral("d(4) + d.Item(3) + me")).toLong(), 19);
    // These run one after another in the same host and rely on the p and d created above. A
    // refused statement must leave both usable for the entries after it.
    const struct {
        const char* code;
        long number;
    } errors[] = {
        {"x = p.Hidden()", 438},
        {"x = p.secret", 438},
        {"x = p.Peek()", 438},  // private members are not reached through Me either
        {"x = p", 438},         // no default member
        {"x = p + 1", 438},
        {"x = p(1)", 438},
        {"x = d", 450},  // the default needs its argument
        {"Set n = New Nope", 506},
        {"Set n = Nothing\nx = n.Open", 91},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.code);
        EXPECT_EQ(errorNumberOf(h, QString::fromUtf8(e.code)), e.number);
    }
}

// One name may stand for a host object and a script class at once: New looks among the classes,
// while the bare name still means the host object. Inside a class, its own methods Execute and
// CreateObject come before the built-in functions of the same names.
TEST(ScriptClasses, ClassesStayInTheScriptsNamespace) {
    ScriptHost h;
    auto host = std::make_shared<script_test::Counter>();
    h.AddObject(QStringLiteral("Media"), host, true);
    h.AddCode(QStringLiteral(
        "Class Media\n  Public Value\nEnd Class\n"
        "Class S\n"
        "  Public Function Execute(x)\n    Execute = \"ran \" & x\n  End Function\n"
        "  Public Function CreateObject(x)\n    CreateObject = Execute(x)\n  End Function\n"
        "End Class\n"
        "Set m = New Media\nm.Value = 5\n"
        "Set s = New S\nr = s.Execute(\"x\") & \"|\" & s.CreateObject(\"y\") & \"|\" & m.Value\n"));
    EXPECT_EQ(h.Eval(QStringLiteral("r")).toString(), QStringLiteral("ran x|ran y|5"));
    EXPECT_EQ(host->n, 0);  // the host object of the same name was not touched
    // The bare name Media reports the host object's type, Counter, and m reports the script class
    // Media, so the joined text shows both.
    EXPECT_EQ(h.Eval(QStringLiteral("TypeName(Media) & TypeName(m)")).toString(),
              QStringLiteral("CounterMedia"));
    // Outside the class the refused calls stay refused.
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("Execute \"x = 1\"")), 70);
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("Set f = CreateObject(\"Scripting.FileSystemObject\")")), 70);
    EXPECT_EQ(errorNumberOf(h, QStringLiteral("Set f = New FileSystemObject")), 506);
}

// Parameters without ByVal are by reference, and this must hold for an array element as well as
// for a plain variable. It must also hold one level further down, where Inner receives the whole
// array and passes on one of its elements.
TEST(ScriptClasses, ArrayElementsGoByRefToMethods) {
    ScriptHost h;
    h.AddCode(
        QStringLiteral("Class W\n"
                       "  Public Sub Twice(x)\n    x = x * 2\n  End Sub\n"
                       "  Public Function Bump(x)\n    x = x + 1\n    Bump = x\n  End Function\n"
                       "  Public Sub Inner(arr)\n    Twice arr(0)\n  End Sub\n"
                       "  Public Sub Keep(ByVal x)\n    x = 0\n  End Sub\n"
                       "End Class\n"
                       "Set w = New W\n"
                       "Dim a(1)\na(0) = 3: a(1) = 10\n"
                       "w.Twice a(1)\n"
                       "r = w.Bump(a(0))\n"
                       "w.Inner a\n"
                       "w.Keep a(1)\n"));
    // a(1) is doubled from 10 to 20, and Keep leaves it alone because its parameter is ByVal. Bump
    // raises a(0) from 3 to 4 and returns that as r, then Inner doubles it to 8.
    EXPECT_EQ(h.Eval(QStringLiteral("r & \"|\" & a(0) & \",\" & a(1)")).toString(), QStringLiteral("4|8,20"));
}

// The scripts here break the rules of a declaration, so AddCode must refuse them with the right
// number and also point at the right line.
TEST(ScriptClasses, DeclarationErrorsAreCompileErrors) {
    const struct {
        const char* code;
        long number;
        int line;
    } cases[] = {
        {"Class A\n  Public x\n", 1047, 3},
        {"Property Get X\nEnd Property", 1048, 1},
        {"Class A\n  Private Default Function F\n  End Function\nEnd Class", 1057, 2},
        {"Class A\n  Public Default Function F\n  End Function\n  Public Default Function G\n  End "
         "Function\nEnd Class",
         1052, 4},
        {"Class A\n  Sub Class_Initialize(x)\n  End Sub\nEnd Class", 1053, 2},
        {"Class A\n  Public x\n  Sub X\n  End Sub\nEnd Class", 1041, 3},
        {"Class A\n  Property Get P(i)\n  End Property\n  Property Let P(v)\n  End Property\nEnd Class", 1051,
         4},
        {"Class A\n  Property Get P\n  End Sub\nEnd Class", 1050, 3},
        {"Class A\n  x = 1\nEnd Class", 1024, 2},
        {"Sub S\n  Class B\n  End Class\nEnd Sub", 1002, 2},
        {"Class A\n  Property Let P\n  End Property\nEnd Class", 1054, 2},
        {"Class A\n  Property Set P()\n  End Property\nEnd Class", 1054, 2},
        {"Class A\n  Public Default Property Let P(v)\n  End Property\nEnd Class", 1058, 2},
        {"Class A\n  Property Put P(v)\n  End Property\nEnd Class", 1049, 2},
        {"Class A\n  Sub S\n    Me = 1\n  End Sub\nEnd Class", 1037, 3},
        {"Class A\n  Sub S\n    Set Me = Nothing\n  End Sub\nEnd Class", 1037, 3},
        // "End With" missing keeps its own number, apart from the class errors
        {"With x\n  y = 1\n", 1029, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Many entries declare a class A again, so a new host keeps one entry's leftovers from
        // changing the number of the next.
        ScriptHost h;
        EXPECT_EQ(errorNumberOf(h, QString::fromUtf8(c.code)), c.number);
        EXPECT_EQ(h.Error().line, c.line);
    }
}

}  // namespace test_script_classes
