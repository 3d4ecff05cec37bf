// The media record: defaults, the setters that read pick texts, counts, author classes,
// hit ranges and the small text helpers.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"

namespace test_media_record {

using model::cQuarnelby;
using model::MaskItems;

namespace {

// Expected values in the order Amount, Length, Games. A record without items has -1 in all three;
// -1, 0, 0 instead means that fourteen masks are present but none of them picks anything.
struct Counts {
    int32_t amount, length, games;
};

void expectCounts(const cQuarnelby& q, Counts c) {
    EXPECT_EQ(q.Amount(), c.amount);
    EXPECT_EQ(q.Length(), c.length);
    EXPECT_EQ(q.Games(), c.games);
}

// Turns a thrown vb::Error into its number. 0 means that f returned normally; another exception
// type passes through. The tests expect 9, the Visual Basic number for a subscript out of range.
long errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

// Builds item masks from plain ints. 1 is the pick "3", 2 is "1" and 4 is "0", so "31" is 1 + 2 =
// 3, "310" is 7, and 0 is a match without a pick. Nothing checks the range, which lets a test hand
// in an 8.
std::vector<uint8_t> v(std::initializer_list<int> masks) {
    std::vector<uint8_t> r;
    for (int m : masks) r.push_back(static_cast<uint8_t>(m));
    return r;
}

}  // namespace

TEST(MediaRecord, NewMediaHasNoItemsAndDefaultRanges) {
    cQuarnelby q;
    expectCounts(q, {-1, -1, -1});
    EXPECT_TRUE(q.Items().empty());
    EXPECT_FALSE(q.hasItems());
    EXPECT_EQ(q.Min1(), 0);
    EXPECT_EQ(q.Max1(), 14);
    EXPECT_EQ(q.Min2(), 0);
    EXPECT_EQ(q.Max2(), 14);
    EXPECT_FALSE(q.Killed());
    EXPECT_EQ(q.TromselType(), 0);
    EXPECT_TRUE(q.Name().isEmpty());
    EXPECT_EQ(q.Item(1), -1);
}

TEST(MediaRecord, InitReadsPickTexts) {
    struct Case {
        const char16_t* pick;
        std::vector<uint8_t> items;  // empty: no items
        Counts c;
        const char16_t* stdText;  // the pick text as stored in Source
    };
    // Amount multiplies the pick counts of the matches that have a pick, Length adds them and
    // Games counts those matches. In the second text the masks 1, 3, 4, 0 and ten 1s give 2, then
    // 1 + 2 + 1 + 10 = 14, then 13. Texts of 13 or 15 groups leave no items, yet still go into
    // Source unchanged.
    const Case cases[] = {
        {u"3-1-0-31-30-10-310-3-1-0-3-1-0-3",
         v({1, 2, 4, 3, 5, 6, 7, 1, 2, 4, 1, 2, 4, 1}),
         {24, 19, 14},
         u"3-1-0-31-30-10-310-3-1-0-3-1-0-3"},
        {u"3(31)0#3333333333",
         v({1, 3, 4, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         {2, 14, 13},
         u"3-31-0-?-3-3-3-3-3-3-3-3-3-3"},
        {u"31031031031031", v({1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}), {1, 14, 14}, u"31031031031031"},
        // 14 characters are one group each, separators included.
        {u"3-1-0-3-1-0-3-", v({1, 0, 2, 0, 4, 0, 1, 0, 2, 0, 4, 0, 1, 0}), {1, 7, 7}, u"3-1-0-3-1-0-3-"},
        // Commas split like dashes; other characters are ignored inside a group.
        {u"3,1,0,31,3x1,#,*,?,310,3,1,0,3,1",
         v({1, 2, 4, 3, 3, 0, 0, 0, 7, 1, 2, 4, 1, 2}),
         {12, 15, 11},
         u"3,1,0,31,3x1,#,*,?,310,3,1,0,3,1"},
        {u"3-1-0-3-1-0-3-1-0-3-1-0-3", {}, {-1, -1, -1}, u"3-1-0-3-1-0-3-1-0-3-1-0-3"},
        {u"3-1-0-3-1-0-3-1-0-3-1-0-3-1-0", {}, {-1, -1, -1}, u"3-1-0-3-1-0-3-1-0-3-1-0-3-1-0"},
        {u"", {}, {-1, -1, -1}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.pick).toStdString());
        cQuarnelby q;
        q.Init(QString(), QString(), QString::fromUtf16(c.pick));
        EXPECT_EQ(q.Name(), QStringLiteral("未知"));
        EXPECT_EQ(q.Author(), QStringLiteral("佚名"));
        EXPECT_EQ(q.Items(), c.items);
        expectCounts(q, c.c);
        // Source is name, author and pick text joined by tabs, with the default name and author
        // where none were given. Compact text is kept in its dashed form.
        EXPECT_EQ(q.Source(), QStringLiteral("未知\t佚名\t") + QString::fromUtf16(c.stdText));
    }
}

// A source that is the media's own line is made again when asked for; whatever changes the
// media afterwards, Source gives the text it was read from.
TEST(MediaRecord, SourceSurvivesEveryLaterChange) {
    const QString items = QStringLiteral("3-1-0-31-30-10-310-3-1-0-31-30-10-310");
    const QString line = QStringLiteral("体育时报\t专家\t") + items;
    // The fourth group is "13" instead of "31". Both give mask 3, but the record writes that mask
    // as "31", so this text can't be made again from the items.
    const QString odd = QStringLiteral("体育时报\t专家\t3-1-0-13-30-10-310-3-1-0-31-30-10-310");
    // Each change runs on a fresh record. Init has to stay last because the loop finds it by
    // position: it is the one change that starts a new source.
    const std::function<void(cQuarnelby&)> changes[] = {
        [](cQuarnelby& q) { q.setName(QStringLiteral("别的")); },
        [](cQuarnelby& q) { q.setAuthor(QStringLiteral("某人")); },
        [](cQuarnelby& q) { q.Reverse(); },
        [](cQuarnelby& q) { q.clearItems(); },
        [](cQuarnelby& q) { q.setStake(QStringLiteral("31031031031031")); },
        [](cQuarnelby& q) { q.setSuggestion(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3")); },
        [](cQuarnelby& q) {
            q.MediaReplace({0, 1}, 7);
        },
        [](cQuarnelby& q) {
            q.Init(QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
        },
    };
    const QString compact = QStringLiteral("310(31)(30)(10)(310)310(31)(30)(10)(310)");
    // Another name or author of the same length before the media's own items is kept as text.
    const QString otherName = QStringLiteral("其他时报\t专家\t") + items;
    const QString otherAuthor = QStringLiteral("体育时报\t别人\t") + items;
    for (const QString& text :
         {line, items, odd, compact, QStringLiteral("体育时报\t专家\t") + compact, otherName, otherAuthor}) {
        for (size_t k = 0; k < std::size(changes); ++k) {
            cQuarnelby q;
            q.Init(QStringLiteral("体育时报"), QStringLiteral("专家"), odd);
            // Gives the record the masks of items before setSource, so that line is the very text
            // the record would write for itself.
            q.setComboStd(items);
            q.setSource(text);
            EXPECT_EQ(q.Source(), text);
            const cQuarnelby copy = q;
            changes[k](q);
            if (k == std::size(changes) - 1)
                EXPECT_EQ(q.Source(), QStringLiteral("甲\t乙\t3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
            else
                EXPECT_EQ(q.Source(), text) << k;
            EXPECT_EQ(copy.Source(), text);
        }
    }
}

// Init leaves the killed flag, the key and the hit range set beforehand as they are. The class
// does change with the author: "冷2:3-1-12" gives type 2 and the numbers 3, 1 and 12.
TEST(MediaRecord, InitKeepsKilledKeyAndRangesAndSetsTheClass) {
    cQuarnelby q;
    q.setKilled(true);
    q.setTromselKey(QStringLiteral("k"));
    q.setMin1(3);
    q.Init(QStringLiteral("名"), QStringLiteral("冷2:3-1-12"), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_TRUE(q.Killed());
    EXPECT_EQ(q.TromselKey(), QStringLiteral("k"));
    EXPECT_EQ(q.Min1(), 3);
    EXPECT_EQ(q.TromselType(), 2);
    EXPECT_EQ(q.Tromsel3(), 12);
    // A failed read clears items that were there before.
    q.Init(QStringLiteral("名"), QString(), QStringLiteral("3-1"));
    expectCounts(q, {-1, -1, -1});
    EXPECT_TRUE(q.Items().empty());
}

// Init clears the items on a bad pick text, but setSuggestion keeps them when the text has 13
// groups; an empty text does clear them. Name and Source stay as they were even when the items
// change.
TEST(MediaRecord, SuggestionKeepsOldItemsOnBadTextAndClearsOnEmpty) {
    cQuarnelby q;
    q.Init(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("31031031031031"));
    const QString source = q.Source();
    q.setSuggestion(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3"));
    expectCounts(q, {1, 14, 14});
    q.setSuggestion(QStringLiteral("310-310-3-1-0-3-1-0-3-1-0-3-1-0"));
    expectCounts(q, {9, 18, 14});
    EXPECT_EQ(q.Source(), source);
    EXPECT_EQ(q.Name(), QStringLiteral("a"));
    q.setSuggestion(QString());
    expectCounts(q, {-1, -1, -1});
    EXPECT_TRUE(q.Items().empty());
}

TEST(MediaRecord, ItemsLetRecountsAndRefusesBadArrays) {
    cQuarnelby q;
    q.setItems(std::vector<uint8_t>(14, 0));
    // Fourteen zero masks are still items. With no pick to multiply, Amount is -1, while Length
    // and Games come to 0.
    expectCounts(q, {-1, 0, 0});
    EXPECT_EQ(q.Items().size(), 14u);
    q.setItems(v({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    expectCounts(q, {4782969, 42, 14});
    // The getter hands out a copy.
    std::vector<uint8_t> copy = q.Items();
    copy[0] = 1;
    EXPECT_EQ(q.Item(1), 7);

    // A wrong size and a mask above 7 are both refused with error 9, and an empty array is no way
    // to clear the items. The counts of the last good array survive each refusal.
    EXPECT_EQ(errorNumber([&] { q.setItems(std::vector<uint8_t>(13, 1)); }), 9);
    EXPECT_EQ(errorNumber([&] { q.setItems(v({8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})); }), 9);
    EXPECT_EQ(errorNumber([&] { q.setItems({}); }), 9);
    expectCounts(q, {4782969, 42, 14});
}

TEST(MediaRecord, ComboZsmNeedsExactlyFourteenMatches) {
    struct Case {
        const char16_t* text;
        std::vector<uint8_t> items;
    };
    const Case cases[] = {
        {u"(310)3(31)#0(30)(10)1(310)3(31)#0(30)", v({7, 1, 3, 0, 4, 5, 6, 2, 7, 1, 3, 0, 4, 5})},
        // Text around the matches is skipped; a group of four digits is not one match, but its
        // digits count singly.
        {u"x3 1 0 (31) 3 1 0 3 1 0 3 1 0 3", v({1, 2, 4, 3, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1})},
        {u"(3101)3103103103", v({1, 2, 4, 2, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1})},
        {u"3103103103103", {}},    // 13 matches
        {u"310310310310310", {}},  // 15 matches
        {u"(3)(31)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        cQuarnelby q;
        // Starts from full masks, so an empty result proves that setComboZsm cleared the old items
        // on a wrong number of matches.
        q.setItems(std::vector<uint8_t>(14, 7));
        q.setComboZsm(QString::fromUtf16(c.text));
        EXPECT_EQ(q.Items(), c.items);
        if (c.items.empty()) expectCounts(q, {-1, -1, -1});
    }
}

TEST(MediaRecord, ComboStdAndStakeSetters) {
    cQuarnelby q;
    // setComboStd takes the first fourteen groups, so "extra" and the last "31" have no effect.
    // Too few groups raise error 9, where Init would just leave the record without items.
    q.setComboStd(QStringLiteral("310,3,1-0-31-30-10-3-1-0-3-1-0-3-extra-31"));
    EXPECT_EQ(q.Items(), v({7, 1, 2, 4, 3, 5, 6, 1, 2, 4, 1, 2, 4, 1}));
    expectCounts(q, {24, 19, 14});
    EXPECT_EQ(errorNumber([&] { q.setComboStd(QStringLiteral("3-1-0")); }), 9);
    EXPECT_EQ(errorNumber([&] { q.setComboStd(QString()); }), 9);

    // setStake reads one character per match, so a match gets one pick at most. "*" gives mask 0
    // here, although GetString(4) writes "*" for the full mask 7.
    q.setStake(QStringLiteral("3103103*031031"));
    EXPECT_EQ(q.Items(), v({1, 2, 4, 1, 2, 4, 1, 0, 4, 1, 2, 4, 1, 2}));
    expectCounts(q, {1, 13, 13});
    q.setStake(QStringLiteral("31031031031031xyz"));  // only the first 14 characters count
    expectCounts(q, {1, 14, 14});
    q.setStake(QStringLiteral("**************"));
    expectCounts(q, {-1, 0, 0});
    EXPECT_EQ(errorNumber([&] { q.setStake(QStringLiteral("3103")); }), 9);
}

TEST(MediaRecord, AuthorClasses) {
    cQuarnelby q;
    q.setAuthor(QStringLiteral("热2:5-6-7"));
    EXPECT_EQ(q.TromselType(), 5);
    EXPECT_EQ(q.Tromsel1(), 5);
    EXPECT_EQ(q.Tromsel2(), 6);
    EXPECT_EQ(q.Tromsel3(), 7);
    // With two numbers the type falls back to 0, but the three numbers of the last good text stay.
    // An unknown name before three good numbers still stores them, with type 0.
    q.setAuthor(QStringLiteral("热2:5-6"));
    EXPECT_EQ(q.TromselType(), 0);
    EXPECT_EQ(q.Tromsel3(), 7);
    q.setAuthor(QStringLiteral("X:1-2-3"));
    EXPECT_EQ(q.TromselType(), 0);
    EXPECT_EQ(q.Tromsel1(), 1);
    EXPECT_EQ(q.Tromsel3(), 3);
    q.setAuthor(QStringLiteral("温3: 2.5 -3.5-4"));  // numbers round halves to even
    EXPECT_EQ(q.TromselType(), 9);
    EXPECT_EQ(q.Tromsel1(), 2);
    EXPECT_EQ(q.Tromsel2(), 4);
    // Not a class author: the numbers stay.
    for (const char16_t* a :
         {u"", u"冷1:", u":1-2-3", u"冷1:1-2-3:4", u"冷1:1-x-3", u"冷1:1-2-3-4", u"冷1:9e99-1-1"}) {
        SCOPED_TRACE(QString::fromUtf16(a).toStdString());
        q.setAuthor(QString::fromUtf16(a));
        // The type is cleared for each of these texts, while the numbers are still 2, 4 and 4 from
        // "温3: 2.5 -3.5-4". One bad part keeps all three from being stored.
        EXPECT_EQ(q.TromselType(), 0);
        EXPECT_EQ(q.Tromsel1(), 2);
        EXPECT_EQ(q.Tromsel2(), 4);
        EXPECT_EQ(q.Tromsel3(), 4);
    }
    // The order is the numbering: 冷 gives 1 to 3, 热 gives 4 to 6 and 温 gives 7 to 9.
    const char16_t* classes[] = {u"冷1", u"冷2", u"冷3", u"热1", u"热2", u"热3", u"温1", u"温2", u"温3"};
    for (int i = 0; i < 9; ++i) {
        q.setAuthor(QString::fromUtf16(classes[i]) + QStringLiteral(":1-2-3"));
        EXPECT_EQ(q.TromselType(), i + 1);
    }
}

TEST(MediaRecord, HitRanges) {
    cQuarnelby q;
    EXPECT_TRUE(q.Range1(QStringLiteral("3-9")));
    EXPECT_EQ(q.Min1(), 3);
    EXPECT_EQ(q.Max1(), 9);
    // A range is two numbers around one dash. A leading minus counts as a dash too, so "-3-9" is
    // refused. After a refusal both bounds keep their values.
    for (const char16_t* r : {u"3", u"3-9-10", u"a-9", u"", u"-3-9", u"3-"}) {
        SCOPED_TRACE(QString::fromUtf16(r).toStdString());
        EXPECT_FALSE(q.Range1(QString::fromUtf16(r)));
        EXPECT_EQ(q.Min1(), 3);
        EXPECT_EQ(q.Max1(), 9);
    }
    // The bounds are stored in the order given and aren't sorted, so Min1 can be above Max1.
    EXPECT_TRUE(q.Range1(QStringLiteral("9-3")));
    EXPECT_EQ(q.Min1(), 9);
    EXPECT_EQ(q.Max1(), 3);
    EXPECT_TRUE(q.Range2(QStringLiteral(" 2 - 12 ")));
    EXPECT_EQ(q.Min2(), 2);
    EXPECT_EQ(q.Max2(), 12);
    EXPECT_EQ(q.Min1(), 9);
}

TEST(MediaRecord, ItemAndKeys) {
    cQuarnelby q;
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(q.Item(i), -1);
    q.setItems(v({7, 1, 2, 3, 4, 5, 6, 0, 1, 1, 1, 1, 1, 4}));
    // Item takes match numbers 1 to 14 and gives -1 outside them. TromselNewKey counts from 0
    // instead: index 7 is the eighth mask, 0, hence the leading "?", and index 14 raises error 9.
    EXPECT_EQ(q.Item(0), -1);
    EXPECT_EQ(q.Item(15), -1);
    EXPECT_EQ(q.Item(1), 7);
    EXPECT_EQ(q.Item(14), 4);
    EXPECT_EQ(q.TromselNewKey({7, 0, 3, 13}), QStringLiteral("?-310-31-0"));
    EXPECT_EQ(q.TromselNewKey({}), QString());
    EXPECT_EQ(errorNumber([&] { q.TromselNewKey({14}); }), 9);
}

TEST(MediaRecord, Dyj2Std) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // The ")" decides whether a text is compact. With one, the result has fourteen groups, so
    // "(31)3" gets twelve empty ones after "31-3".
    const Case cases[] = {
        {u"3-1-0", u"3-1-0"},  // no ")": unchanged
        {u"3(31)0(310)1311111111", u"3-31-0-310-1-3-1-1-1-1-1-1-1-1"},
        {u"3(31)0#3333333333", u"3-31-0-?-3-3-3-3-3-3-3-3-3-3"},
        {u"(31)3", u"31-3------------"},     // short: empty groups
        {u"(31)3)", u"31-3-31-----------"},  // a stray ")" repeats the collection
        {u"3(31)0(310)13111111111111", u"3-31-0-310-1-3-1-1-1-1-1-1-1-1"},  // beyond 14 dropped
        {u"(31)3(10", u"31-3------------"},                                 // unclosed collection dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(cQuarnelby::Dyj2Std(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(MediaRecord, GetLeftAndGetRight) {
    EXPECT_EQ(cQuarnelby::GetLeft(QStringLiteral("a|b|c"), QStringLiteral("|")), QStringLiteral("a"));
    EXPECT_EQ(cQuarnelby::GetRight(QStringLiteral("a|b|c"), QStringLiteral("|")), QStringLiteral("c"));
    EXPECT_EQ(cQuarnelby::GetLeft(QStringLiteral("abc"), QStringLiteral("|")), QStringLiteral("abc"));
    EXPECT_EQ(cQuarnelby::GetRight(QStringLiteral("abc"), QStringLiteral("|")), QStringLiteral("abc"));
    EXPECT_EQ(cQuarnelby::GetLeft(QString(), QStringLiteral("|")), QString());
    EXPECT_EQ(cQuarnelby::GetRight(QString(), QStringLiteral("|")), QString());
    EXPECT_EQ(cQuarnelby::GetRight(QStringLiteral("a|"), QStringLiteral("|")), QString());
    // Separators are found from left to right: the first two letters of "aaa" are one and "a" is
    // left. A search from the right would match at the end and leave nothing.
    EXPECT_EQ(cQuarnelby::GetRight(QStringLiteral("aaa"), QStringLiteral("aa")), QStringLiteral("a"));
    EXPECT_EQ(cQuarnelby::GetLeft(QStringLiteral("x::y::z"), QStringLiteral("::")), QStringLiteral("x"));
}

}  // namespace test_media_record
