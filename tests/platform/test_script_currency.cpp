/*
 * Evaluates script expressions through a ScriptHost and checks the subtype and text of each
 * result, covering Currency conversion, arithmetic and comparison, and how a sign binds next to
 * the power operator. Tables of TypedCase rows go to runCases, which evaluates them in order and
 * compares both outcomes, a value or a raised vb::Error, with the row. The rows of one table share
 * a host, while separate tables get separate hosts. A Select Case check needs statements, so it
 * drives a host directly.
 */
#include <gtest/gtest.h>

#include "platform/script/ScriptHost.h"

namespace test_script_currency {

using script::ScriptHost;
using script::Value;

// One row of a table. Both expectations are text, so a value and an error fit the same shape: an
// overflow is written as type "Error" and text "6".
struct TypedCase {
    const char* expr;
    const char* type;  // TypeName of the result, or "Error"
    const char* text;  // CStr of the result, or the error number
};

// Null gets a fixed marker before toString is reached, so rows such as "Null + CCur(1)" have a
// text to expect.
std::string showValue(const Value& v) {
    if (v.isNull()) return "<Null>";
    return v.toString().toStdString();
}

// Checks the rows without stopping at the first mismatch: the EXPECT macros record a failure and
// go on, and the try block sits inside the loop, so a vb::Error ends only its own row. Other
// exception types are not caught here and would end the whole test.
void runCases(const std::vector<TypedCase>& cases) {
    ScriptHost h;
    for (const TypedCase& c : cases) {
        // Adds the expression to any failure message, since the assertions below are shared by all
        // rows.
        SCOPED_TRACE(c.expr);
        try {
            const Value v = h.Eval(QString::fromUtf8(c.expr));
            EXPECT_EQ(v.typeName().toStdString(), c.type);
            EXPECT_EQ(showValue(v), c.text);
        } catch (const vb::Error& e) {
            // The std::string wrapper makes this compare characters; two plain char pointers would
            // be compared by address. A row that expected a value but raised an error fails here.
            EXPECT_EQ(std::string("Error"), c.type);
            EXPECT_EQ(std::to_string(e.number), c.text);
        }
    }
}

// Currency keeps four decimals, so a tie is judged in ten-thousandths: "2.00005" is 20000.5 units
// and goes to the even 20000, while "2.00015" is 20001.5 and goes to 20002. Anything past the half
// rounds away, as "2.000050001" shows.
TEST(ScriptCurrency, ConversionRoundsAtTheFourthDecimalHalvesToEven) {
    // The range is lopsided: -922337203685477.5808 is accepted but its positive twin overflows.
    // Rounding comes before the range check, so "-922337203685477.58075" lands on the even lower
    // limit and passes.
    runCases({
        {"CCur(1.5)", "Currency", "1.5"},
        {"CCur(3)", "Currency", "3"},
        {"CCur(\"2.00005\")", "Currency", "2"},
        {"CCur(\"2.00015\")", "Currency", "2.0002"},
        {"CCur(\"2.000050001\")", "Currency", "2.0001"},
        {"CCur(\"-2.00015\")", "Currency", "-2.0002"},
        {"CCur(\"-0.00005\")", "Currency", "0"},
        {"CCur(\" 12.34 \")", "Currency", "12.34"},
        {"CCur(\"1,234.5\")", "Currency", "1234.5"},
        {"CCur(0.00025)", "Currency", "0.0002"},
        {"CCur(0.00035)", "Currency", "0.0004"},
        {"CCur(1.23456)", "Currency", "1.2346"},
        {"CCur(-0.0001)", "Currency", "-0.0001"},
        {"CCur(True)", "Currency", "-1"},
        {"CCur(Empty)", "Currency", "0"},
        {"CCur(#2024-03-05 12:00#)", "Currency", "45356.5"},
        {"CCur(\"922337203685477.5807\")", "Currency", "922337203685477.5807"},
        {"CCur(\"-922337203685477.5807\")", "Currency", "-922337203685477.5807"},
        {"CCur(\"922337203685477.5808\")", "Error", "6"},
        {"CCur(\"-922337203685477.5808\")", "Currency", "-922337203685477.5808"},
        {"CCur(\"-922337203685477.58075\")", "Currency", "-922337203685477.5808"},
        {"CCur(\"-922337203685477.5809\")", "Error", "6"},
        {"CCur(1E+15)", "Error", "6"},
        {"CCur(\"abc\")", "Error", "13"},
        {"CCur(Null)", "Error", "94"},
        // back to the other subtypes
        {"CDbl(CCur(1.25))", "Double", "1.25"},
        {"CSng(CCur(1.25))", "Single", "1.25"},
        {"CLng(CCur(2.5))", "Long", "2"},
        {"CInt(CCur(3.5))", "Integer", "4"},
        {"CByte(CCur(255.4))", "Byte", "255"},
        {"CBool(CCur(0.0001))", "Boolean", "True"},
        {"CStr(CCur(-12.3400))", "String", "-12.34"},
        {"CDate(CCur(45356.5))", "Date", "2024/3/5 12:00:00"},
        {"CCur(1.5) & \"\"", "String", "1.5"},
        {"VarType(CCur(1)) & TypeName(CCur(1))", "String", "6Currency"},
        {"IsNumeric(CCur(1))", "Boolean", "True"},
        {"Int(CCur(-1.5)) & \"|\" & Fix(CCur(-1.5)) & \"|\" & TypeName(Int(CCur(1.5)))", "String",
         "-2|-1|Currency"},
        {"Round(CCur(2.5))", "Currency", "2"},
        {"Round(CCur(3.5))", "Currency", "4"},
        {"Round(CCur(\"1.2345\"), 3)", "Currency", "1.234"},
        {"Round(CCur(\"-1.2355\"), 3)", "Currency", "-1.236"},
        {"Abs(CCur(-2.5))", "Currency", "2.5"},
        {"Sgn(CCur(-2.5))", "Integer", "-1"},
    });
}

TEST(ScriptCurrency, ArithmeticFollowsTheResultTypeTables) {
    // Currency results that leave the range raise error 6 instead of widening to Double. Negating
    // the lower limit is one such case, as its magnitude is one unit above the upper limit.
    runCases({
        // with whole numbers and Currency: Currency
        {"CCur(1.5) + 1", "Currency", "2.5"},
        {"1 + CCur(1.5)", "Currency", "2.5"},
        {"CCur(1.5) + CCur(2.25)", "Currency", "3.75"},
        {"CCur(1.5) - CLng(100000)", "Currency", "-99998.5"},
        {"CCur(1.5) + CByte(1)", "Currency", "2.5"},
        {"CCur(1.5) + True", "Currency", "0.5"},
        {"CCur(1.5) + Empty", "Currency", "1.5"},
        {"CCur(1.5) * 3", "Currency", "4.5"},
        {"CCur(\"0.0003\") * CCur(0.5)", "Currency", "0.0002"},
        {"CCur(\"0.0001\") * CCur(0.5)", "Currency", "0"},
        {"CCur(\"-0.0003\") * CCur(0.5)", "Currency", "-0.0002"},
        {"CCur(\"1234.5678\") * CCur(\"1234.5678\")", "Currency", "1524157.6528"},
        {"-CCur(1.5)", "Currency", "-1.5"},
        // with Single, Double or a text: Double
        {"CCur(1.5) + 1.5", "Double", "3"},
        {"CCur(1.5) + CSng(1.5)", "Double", "3"},
        {"CCur(1.5) * 2.5", "Double", "3.75"},
        {"CCur(1) + \"1\"", "Double", "2"},
        // with a Date: Date
        {"#2024-03-05# + CCur(1)", "Date", "2024/3/6"},
        // /, ^ give Double; \ and Mod give whole numbers
        {"CCur(3) / 2", "Double", "1.5"},
        {"CCur(3) / CCur(3)", "Double", "1"},
        {"CCur(2) ^ 2", "Double", "4"},
        {"CCur(7.5) \\ 2", "Long", "4"},
        {"CCur(7) Mod 4", "Long", "3"},
        {"CCur(1) And 3", "Long", "1"},
        {"Null + CCur(1)", "Null", "<Null>"},
        // overflow
        {"CCur(\"922337203685477.5807\") + 1", "Error", "6"},
        {"CCur(\"-922337203685477.5807\") - 1", "Error", "6"},
        {"CCur(\"-922337203685477.5808\") - CCur(\"0.0001\")", "Error", "6"},
        {"-CCur(\"-922337203685477.5808\")", "Error", "6"},
        {"CCur(922337203685477) * 10", "Error", "6"},
        {"CCur(\"922337203685477\") * CCur(\"922337203685477\")", "Error", "6"},
        {"CCur(1) / 0", "Error", "11"},
    });
}

// The two values near the upper limit differ by 0.0001, but Doubles of that size are 0.125 apart,
// so a comparison made through Double would find them equal.
TEST(ScriptCurrency, ComparisonsAreExact) {
    runCases({
        {"CCur(1.5) = 1.5", "Boolean", "True"},
        {"CCur(2) = 2", "Boolean", "True"},
        {"CCur(\"0.0001\") > 0", "Boolean", "True"},
        {"CCur(\"922337203685477.5807\") > CCur(\"922337203685477.5806\")", "Boolean", "True"},
        {"CCur(1.5) < CSng(1.6)", "Boolean", "True"},
        {"CCur(1) = \"1\"", "Boolean", "True"},
        {"CCur(-1) < Empty", "Boolean", "True"},
        {"CCur(1) = Null", "Null", "<Null>"},
    });
    ScriptHost h;
    // Compares a Currency array element with a Double literal in Select Case. Setting r to an
    // empty string first means a missed match leaves no "hit" in the result.
    h.AddCode(QStringLiteral(
        "Dim a(1)\na(0) = CCur(2.5)\nr = \"\"\nSelect Case a(0)\n Case 2.5: r = \"hit\"\nEnd Select"));
    // Reads back the variables AddCode left in the same host. The joined text proves both that the
    // case matched and that the element kept its Currency subtype.
    EXPECT_EQ(h.Eval(QStringLiteral("r & TypeName(a(0))")).toString(), QStringLiteral("hitCurrency"));
}

// The sign is applied before the power, so -3 ^ 2 is (-3) ^ 2 = 9, and a binary minus still comes
// after it: 1 - 2 ^ 2 is -3. Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and 2 ^ -1 ^ 2
// is 0.5 ^ 2 = 0.25.
TEST(ScriptSign, ASignBindsTighterThanAPower) {
    runCases({
        {"-3 ^ 2", "Double", "9"},
        {"-(3 ^ 2)", "Double", "-9"},
        {"2 ^ -1", "Double", "0.5"},
        {"2 ^ - 1", "Double", "0.5"},
        {"2 ^ +3", "Double", "8"},
        {"2 ^ --2", "Double", "4"},
        {"-2 ^ 3", "Double", "-8"},
        {"+-2 ^ 2", "Double", "4"},
        {"1 - 2 ^ 2", "Double", "-3"},
        {"1 - -2 ^ 2", "Double", "-3"},
        {"-2 ^ 2 * 3", "Double", "12"},
        {"-2 * 3 ^ 2", "Double", "-18"},
        {"2 ^ 3 ^ 2", "Double", "64"},
        {"2 ^ -1 ^ 2", "Double", "0.25"},
        {"-x ^ 2 + 1", "Double", "1"},
        {"Not -1 ^ 2 = 1", "Boolean", "False"},
        {"2 ^ -", "Error", "1023"},
    });
}

}  // namespace test_script_currency
