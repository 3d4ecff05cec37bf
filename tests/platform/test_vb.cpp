/*
 * Checks that the vb functions follow Visual Basic in arithmetic, conversion, number and date
 * formatting, date values and random numbers. Most inputs sit next to their exact expected result,
 * often in pairs on both sides of a limit. Failing calls run through errorOf, which turns a thrown
 * vb::Error into its number for comparison. The random number test works on local generators first
 * and then resets the global one.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/vb/VbDate.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"

namespace test_vb {

namespace {

// Runs fn, drops its result and gives the number of the vb::Error it threw, or 0 when it returned
// normally. An exception of another type is not caught here and fails the test.
long errorOf(auto&& fn) {
    try {
        fn();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace

TEST(VbMath, CheckedIntegerArithmeticRaisesOverflow) {
    EXPECT_EQ(vb::checkedAdd<int16_t>(32000, 767), 32767);
    // One past the int16_t maximum. C++ adds int16_t values as int, where 32768 fits, so the check
    // has to be made against the narrow type.
    EXPECT_EQ(errorOf([] { vb::checkedAdd<int16_t>(32000, 768); }), 6);
    EXPECT_EQ(errorOf([] { vb::checkedSub<int16_t>(-32768, 1); }), 6);
    // The product is 2^31, one more than int32_t can hold.
    EXPECT_EQ(errorOf([] { vb::checkedMul<int32_t>(65536, 32768); }), 6);
    EXPECT_EQ(errorOf([] { vb::checkedNeg<int16_t>(-32768); }), 6);
    // The quotient would be 2^31. This division is undefined in C++, so it must be caught before
    // it is carried out, as must the zero divisors below.
    EXPECT_EQ(errorOf([] { vb::checkedIntDiv<int32_t>(INT32_MIN, -1); }), 6);
    EXPECT_EQ(errorOf([] { vb::checkedIntDiv<int32_t>(5, 0); }), 11);
    EXPECT_EQ(errorOf([] { vb::checkedMod<int16_t>(5, 0); }), 11);
    // Division cuts toward zero and the remainder takes the sign of the dividend, so the two
    // agree: -3 * 2 + -1 = -7.
    EXPECT_EQ(vb::checkedIntDiv<int32_t>(-7, 2), -3);
    EXPECT_EQ(vb::checkedMod<int32_t>(-7, 2), -1);
    // 46340 is the largest int32_t whose square still fits.
    EXPECT_EQ(vb::checkedMul<int32_t>(46340, 46340), 2147395600);
}

TEST(VbMath, ConversionsRoundHalvesToEven) {
    struct Case {
        double in;
        int out;
    };
    for (const Case c : {Case{0.5, 0},
                         {1.5, 2},
                         {2.5, 2},
                         {3.5, 4},
                         {-0.5, 0},
                         {-1.5, -2},
                         {-2.5, -2},
                         {2.4999, 2},
                         {2.5001, 3}}) {
        EXPECT_EQ(vb::CLng(c.in), c.out) << c.in;
        EXPECT_EQ(vb::CInt(c.in), c.out) << c.in;
    }
    // The range applies to the rounded value: 32767.4 becomes 32767 and fits, while 32767.5 goes
    // to the even 32768 and overflows. The CLng lines below do the same at both ends of int32_t.
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_EQ(errorOf([] { vb::CInt(32767.5); }), 6);
    EXPECT_EQ(errorOf([] { vb::CLng(2147483647.5); }), 6);
    EXPECT_EQ(vb::CLng(-2147483648.4), INT32_MIN);
    EXPECT_EQ(errorOf([] { vb::CByte(-1); }), 6);
    EXPECT_EQ(vb::Round(2.5), 2);
    EXPECT_EQ(vb::Round(3.5), 4);
    // In hundredths these are 123.5 and 124.5; both are ties and go to the even 124.
    EXPECT_DOUBLE_EQ(vb::Round(1.235, 2), 1.24);
    EXPECT_DOUBLE_EQ(vb::Round(1.245, 2), 1.24);
    EXPECT_EQ(errorOf([] { vb::Round(1.0, -1); }), 5);
    // Int goes down to the next lower whole number, Fix drops the fraction; they differ only for
    // negative values.
    EXPECT_EQ(vb::Int(-2.5), -3);
    EXPECT_EQ(vb::Fix(-2.5), -2);
}

TEST(VbNumeric, IsNumericFollowsVbRules) {
    struct Case {
        const char16_t* text;
        bool numeric;
    };
    // A sign, point, exponent letter or radix prefix needs digits to go with it, and a comma may
    // not come first. D marks an exponent just as E does.
    for (const Case c :
         {Case{u"12", true}, {u" 12 ", true},   {u"-3.5", true}, {u"+.5", true},  {u"1.", true},
          {u"1,000", true},  {u"1e3", true},    {u"1D-2", true}, {u"&H1F", true}, {u"&O17", true},
          {u"", false},      {u"   ", false},   {u".", false},   {u"-", false},   {u"1e", false},
          {u"12a", false},   {u"1.2.3", false}, {u"&H", false},  {u"&HG", false}, {u"abc", false},
          {u",1", false}}) {
        EXPECT_EQ(vb::IsNumeric(QStringView(c.text)), c.numeric) << QString::fromUtf16(c.text).toStdString();
    }
    // Hex that fits 16 bits is read as a signed 16-bit number, so FFFF is -1; one more needs a
    // wider type and stays positive.
    EXPECT_EQ(*vb::parseNumber(u"&HFFFF"), -1);
    EXPECT_EQ(*vb::parseNumber(u"&H10000"), 65536);
    EXPECT_EQ(*vb::parseNumber(u"1,234.5"), 1234.5);
}

TEST(VbNumeric, NumberToStringMatchesCStr) {
    struct Case {
        double v;
        const char* text;
    };
    // At most 15 significant digits are kept, which hides the binary error of 0.1 + 0.2. 1e15
    // would need 16 digits and so switches to an exponent, written with at least two digits.
    for (const Case c : {Case{0, "0"},
                         {1, "1"},
                         {-2.5, "-2.5"},
                         {0.1, "0.1"},
                         {1.0 / 3, "0.333333333333333"},
                         {123456789012345.0, "123456789012345"},
                         {1e15, "1E+15"},
                         {0.0001, "0.0001"},
                         {0.00001, "1E-05"},
                         {1.5e-7, "1.5E-07"},
                         {100, "100"},
                         {0.1 + 0.2, "0.3"}}) {
        EXPECT_EQ(vb::numberToString(c.v).toStdString(), c.text);
    }
    // Widened to double, 1.1f is about 1.10000002, so the flag is needed to print it with the
    // shorter precision of a float.
    EXPECT_EQ(vb::numberToString(1.1f, true), QStringLiteral("1.1"));
}

TEST(VbFormat, NumberPatterns) {
    struct Case {
        double v;
        const char16_t* pattern;
        const char16_t* text;
    };
    // Halves go away from zero here, unlike in CLng: 2.5 gives 3. They are judged on the decimal
    // digits, since 2.675 is stored slightly below that value and still gives 2.68. Semicolons
    // separate the patterns for positive, negative and zero values, and a negative pattern
    // supplies its own sign, as in (3). A value that rounds to zero loses its minus.
    for (const Case c : {Case{3.14159, u"0.00", u"3.14"},
                         {2.675, u"0.00", u"2.68"},
                         {0.5, u"0", u"1"},
                         {2.5, u"0", u"3"},
                         {-2.5, u"0", u"-3"},
                         {7, u"00", u"07"},
                         {123, u"00", u"123"},
                         {5.25, u"00.0", u"05.3"},
                         {7, u"000", u"007"},
                         {42, u"0000", u"0042"},
                         {0.1234, u"0.00%", u"12.34%"},
                         {0.5, u"0%", u"50%"},
                         {0.987, u"00.0%", u"98.7%"},
                         {1234567.891, u"#,##0.00", u"1,234,567.89"},
                         {0, u"#", u""},
                         {12, u"#", u"12"},
                         {5, u"#.##", u"5."},
                         {1.5, u"0.0#", u"1.5"},
                         {1.555, u"0.0#", u"1.56"},
                         {-0.001, u"0.00", u"0.00"},
                         {-3, u"0;(0)", u"(3)"},
                         {0, u"0;-0;\"zero\"", u"zero"},
                         {9.995, u"0.00", u"10.00"},
                         {12, u"0\\x", u"12x"},
                         {3.5, u"Fixed", u"3.50"},
                         {0.25, u"Percent", u"25.00%"},
                         {1.5, u"", u"1.5"}}) {
        EXPECT_EQ(vb::Format(c.v, QString::fromUtf16(c.pattern)), QString::fromUtf16(c.text))
            << c.v << " " << QString::fromUtf16(c.pattern).toStdString();
    }
    EXPECT_EQ(vb::FormatNumber(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(vb::FormatNumber(-0.5, 1, true, true), QStringLiteral("(0.5)"));
    EXPECT_EQ(vb::FormatNumber(2.5, 0, true, false, false), QStringLiteral("3"));
    EXPECT_EQ(vb::FormatPercent(0.125, 1), QStringLiteral("12.5%"));
}

TEST(VbFormat, DatePatterns) {
    const QDateTime dt(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(vb::Format(dt, QStringLiteral("yyyymmdd")), QStringLiteral("20240305"));
    // mm means minutes after an hour and the month elsewhere. Month 3 and minute 8 differ, so a
    // mix-up would show.
    EXPECT_EQ(vb::Format(dt, QStringLiteral("hhmmss")), QStringLiteral("070809"));
    EXPECT_EQ(vb::Format(dt, QStringLiteral("yyyymmddhhmmss")), QStringLiteral("20240305070809"));
    EXPECT_EQ(vb::Format(dt, QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-03-05"));
    // The full-width colons are copied as they are and do not stop the mm after hh from meaning
    // minutes.
    EXPECT_EQ(vb::Format(dt, QStringLiteral("yyyy-mm-dd hh：mm：ss")),
              QStringLiteral("2024-03-05 07：08：09"));
    EXPECT_EQ(vb::Format(dt, QStringLiteral("h:nn AM/PM")), QStringLiteral("7:08 AM"));
    EXPECT_EQ(vb::Format(dt, QStringLiteral("d mmm yy")), QStringLiteral("5 Mar 24"));
}

TEST(VbDate, DoublesCountDaysFrom18991230) {
    EXPECT_EQ(vb::fromDate(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(vb::fromDate(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(vb::fromDate(QDate(2000, 1, 1)), 36526);
    EXPECT_DOUBLE_EQ(vb::fromDateTime(QDateTime(QDate(2000, 1, 1), QTime(18, 0))), 36526.75);
    EXPECT_EQ(vb::toDateTime(36526.75), QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
    // Negative dates: the fraction still counts forward from that day's midnight.
    EXPECT_EQ(vb::toDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The way back must give -(1 + 0.25); plain addition, -1 + 0.25, would give -0.75, which is
    // another moment.
    EXPECT_DOUBLE_EQ(vb::fromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    const QDateTime round(QDate(2026, 12, 17), QTime(10, 20, 30));
    // 10:20:30 is not an exact binary fraction of a day, so equality holds only if the way back
    // rounds to the second or finer.
    EXPECT_EQ(vb::toDateTime(vb::fromDateTime(round)), round);
    // Parts out of range carry over: month 13 is next January, day 0 the last day of the month
    // before, month 0 the previous December.
    EXPECT_EQ(vb::DateSerial(2024, 13, 1), vb::fromDate(QDate(2025, 1, 1)));
    EXPECT_EQ(vb::DateSerial(2024, 3, 0), vb::fromDate(QDate(2024, 2, 29)));
    EXPECT_EQ(vb::DateSerial(2024, 0, 1), vb::fromDate(QDate(2023, 12, 1)));
    EXPECT_EQ(vb::DateSerial(24, 1, 1), vb::fromDate(QDate(2024, 1, 1)));
    EXPECT_DOUBLE_EQ(vb::TimeSerial(12, 0, 0), 0.5);
    // One hour before day 0 is 23:00 on day -1. A plain -1/24 would not do, as its whole part is 0
    // and its fraction counts forward.
    EXPECT_EQ(vb::toDateTime(vb::TimeSerial(-1, 0, 0)), QDateTime(QDate(1899, 12, 29), QTime(23, 0)));
    EXPECT_EQ(vb::Weekday(vb::fromDate(QDate(2024, 3, 3))), 1);  // a Sunday
    // The second argument names the first day of the week; with 2, Monday counts as day 1.
    EXPECT_EQ(vb::Weekday(vb::fromDate(QDate(2024, 3, 4)), 2), 1);
    EXPECT_EQ(vb::Year(36526.75), 2000);
    EXPECT_EQ(vb::Hour(36526.75), 18);
    EXPECT_EQ(errorOf([] { vb::toDateTime(1e9); }), 5);
}

TEST(VbRnd, ReproducesVbSequence) {
    vb::RndGenerator g;  // VB's start state, before any Randomize
    EXPECT_FLOAT_EQ(g.next(), 0.7055475f);
    EXPECT_FLOAT_EQ(g.next(), 0.533424f);
    EXPECT_FLOAT_EQ(g.next(), 0.5795186f);
    // Zero repeats the last number without moving the generator on.
    EXPECT_FLOAT_EQ(g.rnd(0), 0.5795186f);
    // Rnd with a negative argument restarts a repeatable sequence.
    vb::RndGenerator a, b;
    // Moves a away from b's state first, so that the equal results below show that the negative
    // argument alone decides the sequence.
    a.next();
    const float a1 = a.rnd(-3), a2 = a.next();
    EXPECT_EQ(b.rnd(-3), a1);
    EXPECT_EQ(b.next(), a2);
    // Randomize with the same number from the same state gives the same sequence.
    vb::RndGenerator c, d;
    c.randomize(42);
    d.randomize(42);
    EXPECT_EQ(c.next(), d.next());
    for (int i = 0; i < 2000; ++i) {
        const int k = c.below(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
    }
    // An empty range gives 0 instead of an error or a division by zero.
    EXPECT_EQ(c.below(0), 0);
    // The global generator is shared by the whole process, so its state is set before drawing; the
    // first number then equals that of the fresh g above.
    vb::globalRnd().setSeed(0x50000);
    EXPECT_FLOAT_EQ(vb::Rnd(), 0.7055475f);
}

}  // namespace test_vb
