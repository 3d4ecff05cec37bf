// The range readers of the tools' text boxes: one table of texts against every reader, the
// edges of each syntax, and the count-or-share size.
#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/KeyFilter.h"
#include "platform/vb/VbError.h"
#include "util/RangeTexts.h"

namespace test_range_texts {

namespace {

constexpr double kLow = -1000000000.0, kHigh = 1000000000.0;
constexpr double kIn1 = 77.0, kIn2 = 88.0;  // what the caller passes in

// One reader's answer: ok with bounds, false with the bounds it leaves, or error 6.
struct Outcome {
    enum Kind { Ok, False, Overflow } kind;
    double min = 0, max = 0;
};
Outcome ok(double a, double b) { return {Outcome::Ok, a, b}; }
Outcome no(double a, double b) { return {Outcome::False, a, b}; }
const Outcome kOverflow{Outcome::Overflow};
const Outcome kUntouched = {Outcome::False, kIn1, kIn2};
const Outcome kOpenFalse = {Outcome::False, kLow, kHigh};

template <typename T>
void expectOutcome(bool (*reader)(const QString&, T&, T&), const char* name, const QString& text,
                   const Outcome& want) {
    T lo = T(kIn1), hi = T(kIn2);
    const std::string where = std::string(name) + " \"" + text.toStdString() + "\"";
    if (want.kind == Outcome::Overflow) {
        try {
            reader(text, lo, hi);
            ADD_FAILURE() << where << ": no overflow";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number, 6) << where;
        }
        return;
    }
    EXPECT_EQ(reader(text, lo, hi), want.kind == Outcome::Ok) << where;
    EXPECT_EQ(lo, T(want.min)) << where;
    EXPECT_EQ(hi, T(want.max)) << where;
}

}  // namespace

TEST(RangeTexts, OneTableOfTextsAndReaders) {
    struct Row {
        const char16_t* text;
        Outcome intRange, floatRange, issueRange, hitsRange;
    };
    const Row rows[] = {
        {u"13,5", ok(5, 13), ok(5, 13), ok(5, 13), ok(5, 13)},
        {u"128,", ok(128, kHigh), ok(128, kHigh), ok(128, kHigh), kUntouched},
        {u",2048", ok(kLow, 2048), ok(kLow, 2048), ok(kLow, 2048), kUntouched},
        // Two parts that are no numbers: only the float pair takes them as the open range.
        {u"a,b", kOpenFalse, ok(kLow, kHigh), kOpenFalse, kUntouched},
        {u"5", ok(5, 5), ok(5, 5), ok(5, 5), ok(5, 5)},
        // "-" is a sign for the pair readers, a separator for the issue and hit ranges.
        {u"-3", ok(-3, -3), ok(-3, -3), ok(kLow, 3), kUntouched},
        {u"5--3", kOpenFalse, kOpenFalse, kOpenFalse, ok(3, 5)},
        {u"30%-90%", kOpenFalse, kOpenFalse, ok(30, 90), ok(30, 90)},
        {u"2008001 - 2008086", kOpenFalse, kOpenFalse, ok(2008001, 2008086), ok(2008001, 2008086)},
        {u"2.5", ok(2, 2), ok(2.5, 2.5), ok(2, 2), ok(2, 2)},
        {u"1,2,3", kOpenFalse, kOpenFalse, kOpenFalse, kUntouched},
        {u"", kUntouched, kUntouched, kUntouched, kUntouched},
        // Beyond a Long: an overflow, except for the issue range, which is then no range.
        {u"99999999999", kOverflow, ok(99999999999.0, 99999999999.0), kOpenFalse, kOverflow},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf16(r.text);
        expectOutcome<int32_t>(&util::GetIntRange, "GetIntRange", text, r.intRange);
        expectOutcome<float>(&util::GetFloatRange, "GetFloatRange", text, r.floatRange);
        expectOutcome<int32_t>(&util::GetRange, "GetRange", text, r.issueRange);
        expectOutcome<int32_t>(&util::GetHitsRange, "GetHitsRange", text, r.hitsRange);
    }
}

TEST(RangeTexts, PairEdges) {
    // Naming exactly the open bounds is no range for the whole-number pair; the float pair
    // of the batch filter tools fails only when both bounds lie beyond them.
    expectOutcome<int32_t>(&util::GetIntRange, "GetIntRange", QStringLiteral("-1000000000,1000000000"),
                           kOpenFalse);
    expectOutcome<float>(&util::GetFloatRange, "GetFloatRange", QStringLiteral("-2e9,2e9"), no(-2e9, 2e9));
    expectOutcome<float>(&util::GetFloatRange, "GetFloatRange", QStringLiteral("-2e9,x"), ok(-2e9, kHigh));
    expectOutcome<float>(&util::GetFloatRange, "GetFloatRange", QStringLiteral("9.75,-1.5"), ok(-1.5, 9.75));
    expectOutcome<float>(&util::GetFloatRange, "GetFloatRange", QStringLiteral("x"), kOpenFalse);
    expectOutcome<float>(&util::ParseSingleRange, "ParseSingleRange", QStringLiteral("a,b"), kOpenFalse);
    expectOutcome<int32_t>(&util::GetIntRange, "GetIntRange", QStringLiteral(" 7 , 9 "), ok(7, 9));
    expectOutcome<int32_t>(&util::GetIntRange, "GetIntRange", QStringLiteral("3.5,4.5"), ok(4, 4));
}

TEST(RangeTexts, IssueRangeEdges) {
    const struct {
        const char16_t* text;
        Outcome want;
    } cases[] = {
        {u"2008086-2008001", ok(2008001, 2008086)},
        {u"2008001,2008086", ok(2008001, 2008086)},
        {u" 2008001 - 2008086 %", ok(2008001, 2008086)},
        {u"2008 001-2008 086", ok(2008001, 2008086)},  // blanks carry no meaning at all
        {u"2008001-", ok(2008001, kHigh)},
        {u"-2008086", ok(kLow, 2008086)},
        {u"2008001-2008010,2008020", kOpenFalse},  // no lists of ranges
        {u"2008001-2008086-2008001", kOpenFalse},
        {u"-", kOpenFalse},
        {u"%", kUntouched},  // nothing left
        {u"abc", kOpenFalse},
        {u"20080012345-", kOpenFalse},  // a bound beyond a Long: no range
        {u"2008001-99999999999", kOpenFalse},
    };
    for (const auto& c : cases)
        expectOutcome<int32_t>(&util::GetRange, "GetRange", QString::fromUtf16(c.text), c.want);
    // The reader of the tools whose runs end on it passes the overflow on.
    for (const char16_t* text : {u"20080012345-", u"2008001-99999999999", u"99999999999999999999"})
        expectOutcome<int32_t>(&util::GetRangeOrOverflow, "GetRangeOrOverflow", QString::fromUtf16(text),
                               kOverflow);
    expectOutcome<int32_t>(&util::GetRangeOrOverflow, "GetRangeOrOverflow", QStringLiteral("2008086-2008001"),
                           ok(2008001, 2008086));
}

// The decimal range of the margins and limits: a number beyond a Single is an overflow, not
// infinity passed on as a bound.
TEST(RangeTexts, DecimalRangeBeyondASingle) {
    for (const char16_t* text : {u"1e39", u"-1,1e39", u"1e39-2", u"1e400,1", u"2,-3.5e38"})
        expectOutcome<float>(&util::GetDecimalRange, "GetDecimalRange", QString::fromUtf16(text), kOverflow);
    expectOutcome<float>(&util::GetDecimalRange, "GetDecimalRange", QStringLiteral("-1,+3e38"), ok(-1, 3e38));
    expectOutcome<float>(&util::GetDecimalRange, "GetDecimalRange", QStringLiteral("3-5"), ok(3, 5));
    expectOutcome<float>(&util::GetDecimalRange, "GetDecimalRange", QStringLiteral("x,1e39"), kUntouched);
}

TEST(RangeTexts, HitsRangeEdges) {
    const struct {
        const char16_t* text;
        Outcome want;
    } cases[] = {
        {u"3-5", ok(3, 5)},           {u"3,5", ok(3, 5)},       {u"5-3", ok(3, 5)},   {u"80%", ok(80, 80)},
        {u"3--5", ok(3, 5)},          {u"10%-20%", ok(10, 20)}, {u"-5", kUntouched},  {u"1-2-3", kUntouched},
        {u"-5,-2", kUntouched},       {u"%", kUntouched},       {u"3,x", kUntouched}, {u"3,", kUntouched},
        {u"1,3000000000", kOverflow},
    };
    for (const auto& c : cases)
        expectOutcome<int32_t>(&util::GetHitsRange, "GetHitsRange", QString::fromUtf16(c.text), c.want);

    // An overflow leaves the caller's values as they were.
    int32_t lo = 1, hi = 2;
    EXPECT_THROW(util::GetHitsRange(QStringLiteral("3-99999999999"), lo, hi), vb::Error);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
}

TEST(RangeTexts, TypedKeysOfTheRangeBoxes) {
    // Each set against typed codes: the admitted characters pass, control keys (Backspace,
    // Enter, Ctrl+V) always pass, every other character is dropped, a Chinese one included.
    const struct {
        const char* name;
        const QString& keys;
        const char16_t* passes;
    } sets[] = {
        {"count", util::kCountKeys, u"0123456789"},
        {"pair", util::kPairRangeKeys, u"0123456789,"},
        {"decimal pair", util::kDecimalPairKeys, u"0123456789,."},
        {"hits", util::kHitRangeKeys, u"0123456789-,"},
        {"issues", util::kIssueRangeKeys, u"0123456789-,"},
    };
    const QString probe = QStringLiteral("0123456789,.-%a E+汉，");
    for (const auto& set : sets) {
        const QString passes = QString::fromUtf16(set.passes);
        for (const QChar c : probe)
            EXPECT_EQ(ui::keyPasses(set.keys, c.unicode()), passes.contains(c))
                << set.name << " '" << QString(c).toStdString() << "'";
        for (const int control : {8, 13, 22, 3, 24})
            EXPECT_TRUE(ui::keyPasses(set.keys, control)) << set.name << " " << control;
    }
}

TEST(RangeTexts, CountOrShareSize) {
    const struct {
        const char16_t* text;
        std::optional<float> size;
    } sizes[] = {
        {u"50%", 0.5f},
        {u"50％", 0.5f},
        {u" 3 ", 3.0f},
        {u"150%", 1.5f},
        {u"0.5", 0.5f},
        {u"abc", {}},
        {u"", {}},
        {u"%", {}},
        {u"1e2", 100.0f},
        {u"2.5%", 0.025f},
        // The number is read from the text as typed: a "%" inside ends it.
        {u"5%0", 0.05f},
        {u"%50", 0.0f},
    };
    for (const auto& s : sizes) {
        const QString text = QString::fromUtf16(s.text);
        EXPECT_EQ(util::ParseSelectSize(text), s.size) << text.toStdString();
    }

    const struct {
        float size;
        int32_t total, count;
    } counts[] = {
        {0.5f, 9, 4},    // 4.5 rounds to even
        {0.5f, 11, 6},   // 5.5 rounds to even
        {1.5f, 100, 2},  // 150% counts as 1.5 media
        {2.5f, 100, 2},  // a count, halves to even
        {3.0f, 2, 3},    // a count is not cut to the total here
        {1.0f, 50, 1},   // 100% is one media
        {0.01f, 20, 0},  // a share that rounds to nothing
        {0.25f, 0, 0},
    };
    for (const auto& c : counts)
        EXPECT_EQ(util::SelectCount(c.size, c.total), c.count) << c.size << " " << c.total;
    EXPECT_THROW(util::SelectCount(3e9f, 10), vb::Error);
}

}  // namespace test_range_texts
