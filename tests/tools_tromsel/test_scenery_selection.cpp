// The Scenery window's three-step selection: the readers and their fallbacks, share rounding,
// the ranking keys, the runs, windows and groups of step 2, step 3 and the split.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/vb/VbError.h"
#include "tools/tromsel/scenery/ScenerySelection.h"

namespace test_scenery_selection {

using namespace scenery;

namespace {

// A summary named by its author, with 14 masks from the digits (default all "3").
formats::MediaSummaryD rec(const QString& id, int32_t amount, float expect = 0, int32_t sla = 0,
                           int32_t slb = 0, const char* digits = "11111111111111") {
    formats::MediaSummaryD r;
    r.Author = id;
    r.Amount = amount;
    r.Expectation = expect;
    r.FirstChoices = sla;
    r.SecondChoices = slb;
    QStringList combo;
    for (int i = 0; i < 14; ++i) {
        r.Items[size_t(i)] = uint8_t(digits[i] - '0');
        combo << QString::number(digits[i] - '0');
    }
    r.Combination = combo.join(QChar('-'));
    return r;
}

SummaryList numbered(int n, int32_t amount = 1) {
    SummaryList l;
    for (int i = 0; i < n; ++i) l.push_back(rec(QStringLiteral("r%1").arg(i), amount, float(i)));
    return l;
}

QStringList ids(const SummaryList& l) {
    QStringList out;
    for (const auto& r : l) out << r.Author;
    return out;
}

QStringList marked(const SummaryList& l) {
    QStringList out;
    for (const auto& r : l)
        if (r.Marked) out << r.Author;
    return out;
}

}  // namespace

TEST(ScenerySelection, ShareRoundingAndReaders) {
    struct Share {
        float share;
        int32_t n;
        int32_t want;
    };
    for (const Share& c : {Share{0.5f, 5, 2}, Share{0.5f, 7, 4}, Share{0.81f, 50, 41}, Share{0.01f, 20, 0},
                           Share{0.33f, 10, 3}, Share{0.33f, 15, 5}, Share{0.33f, 1, 0}})
        EXPECT_EQ(ShareCount(c.share, c.n), c.want) << c.share << " of " << c.n;

    SelectionTexts t;
    for (const char* text : {"100", "0", "", "abc", "-5"}) {
        t.firstPercent = QString::fromLatin1(text);
        EXPECT_FLOAT_EQ(ReadSelectionSettings(t).firstShare, 0.81f) << text;
    }
    t.firstPercent = QStringLiteral("50");
    EXPECT_FLOAT_EQ(ReadSelectionSettings(t).firstShare, 0.5f);
    t.subSet = QStringLiteral("100");
    EXPECT_FLOAT_EQ(ReadSelectionSettings(t).subShare, 1.0f);
    for (const char* text : {"0", "150", ""}) {
        t.subSet = QString::fromLatin1(text);
        EXPECT_FLOAT_EQ(ReadSelectionSettings(t).subShare, 1.0f / 3.0f) << text;
    }
    t.splitRange = QStringLiteral("abc");
    SelectionSettings s = ReadSelectionSettings(t);
    EXPECT_EQ(s.splitLo, 0);
    EXPECT_EQ(s.splitHi, 999999999);
    t.splitRange = QStringLiteral("23,3");
    s = ReadSelectionSettings(t);
    EXPECT_EQ(s.splitLo, 3);
    EXPECT_EQ(s.splitHi, 23);
    // Whole numbers halves to even, fallbacks for texts that are no number.
    t.secondSla = QStringLiteral("2.5");
    t.secondSlb = QStringLiteral("x");
    t.secondLimit = QString();
    t.thirdSla = QStringLiteral("3.5");
    s = ReadSelectionSettings(t);
    EXPECT_EQ(s.secondSla, 2);
    EXPECT_EQ(s.secondSlb, 2);
    EXPECT_EQ(s.secondLimit, 4);
    EXPECT_EQ(s.thirdSla, 4);
    EXPECT_EQ(s.thirdSlb, 1);
    EXPECT_FALSE(s.beyondLong);
    // The small-media limit: a percentage of the average, or 81 % of it without a number.
    EXPECT_EQ(s.SmallLimit(10.0f), 11);  // "118"
    t.small = QString();
    EXPECT_EQ(ReadSelectionSettings(t).SmallLimit(10.0f), 8);
}

TEST(ScenerySelection, RankingKeys) {
    // Equal amounts rank by position: ascending for order 1, the exact reverse for order 2.
    SummaryList l = {rec("a", 5), rec("b", 3), rec("c", 5), rec("d", 3)};
    EXPECT_EQ(ids(RankAll(l, 1)), (QStringList{"b", "d", "a", "c"}));
    EXPECT_EQ(ids(RankAll(l, 2)), (QStringList{"c", "a", "d", "b"}));
    EXPECT_EQ(ids(RankAll(l, 0)), (QStringList{"a", "b", "c", "d"}));
    l = {rec("a", 1, 9.5f), rec("b", 1, 7.25f), rec("c", 1, 9.5f)};
    EXPECT_EQ(ids(RankAll(l, 3)), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(ids(RankAll(l, 4)), (QStringList{"c", "a", "b"}));
}

// The key (N + 1) x Amount + i of orders 1 and 2 is a Long: a record whose key leaves that
// range is the overflow, which ends the selection of its set with nothing.
TEST(ScenerySelection, AnAmountKeyBeyondALongIsTheOverflow) {
    const auto overflows = [](const SummaryList& l, int order) {
        try {
            RankAll(l, order);
        } catch (const vb::Error& e) {
            return e.number == 6;
        }
        return false;
    };
    struct Case {
        int32_t amount;
        int n;
        bool fits;
    };
    const Case cases[] = {
        {536870911, 3, true},   // 4 x 536870911 + 2 = 2147483646
        {536870912, 3, false},  // 4 x 536870912 = 2147483648
        {429496729, 3, true},   // 4 x 429496729 + 2 = 1717986918
        {429496729, 4, false},  // 5 x 429496729 + 3 = 2147483648: the position tips it over
        {4782969, 447, true},   // 448 x 4782969 + 446 = 2142770558
        {4782969, 448, false},  // 449 x 4782969 = 2147553081
        {2000000000, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " x " << c.n);
        const SummaryList l = numbered(c.n, c.amount);
        for (int order : {1, 2}) EXPECT_EQ(overflows(l, order), !c.fits) << order;
        EXPECT_FALSE(overflows(l, 3));
        EXPECT_FALSE(overflows(l, 0));
    }
    // Step 1 by bet count fails the whole selection.
    SelectionSettings s = ReadSelectionSettings(SelectionTexts());
    s.sortFirst = 0;
    EXPECT_THROW(SelectFromSummaries(numbered(448, 4782969), 9.0f, s), vb::Error);
    s.sortFirst = 2;
    EXPECT_NO_THROW(SelectFromSummaries(numbered(448, 4782969), 9.0f, s));
}

TEST(ScenerySelection, StepOneMarks) {
    EXPECT_EQ(marked(RankAndMark(numbered(5), 3, 0.5f, 2)), (QStringList{"r0", "r1"}));
    EXPECT_EQ(marked(RankAndMark(numbered(7), 3, 0.5f, 2)).size(), 4);
    const SummaryList fifty = RankAndMark(numbered(50), 4, 0.81f, 2);
    EXPECT_EQ(fifty.size(), 50u);  // the whole ranked list comes back
    EXPECT_EQ(marked(fifty).size(), 41);
    EXPECT_EQ(fifty.front().Author, QStringLiteral("r49"));
    EXPECT_TRUE(RankAndMark(numbered(20), 3, 0.01f, 2).empty());

    // Band 0: only the trailing records off the first ranked record's sla are dropped.
    const SummaryList band = {rec("a", 1, 1, 5), rec("b", 1, 2, 6), rec("c", 1, 3, 5), rec("d", 1, 4, 7),
                              rec("e", 1, 5, 8)};
    EXPECT_EQ(marked(RankAndMark(band, 3, -1.0f, 0)), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(marked(RankAndMark(band, 3, -1.0f, 1)), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(marked(RankAndMark(band, 3, -1.0f, 3)).size(), 5);
}

TEST(ScenerySelection, ComboOrderIsTheExchangeSort) {
    // B1 = B2 > A: the exchange sort leaves A, B2, B1 (equal texts are never exchanged, but a
    // smaller one further on moves B1 back).
    SummaryList l = {rec("B1", 1, 0, 0, 0, "31111111111111"), rec("B2", 1, 0, 0, 0, "31111111111111"),
                     rec("A", 1, 0, 0, 0, "11111111111111")};
    SortByComboText(l);
    EXPECT_EQ(ids(l), (QStringList{"A", "B2", "B1"}));
    l = {rec("x", 1, 0, 0, 0, "42111111111111"), rec("y", 1, 0, 0, 0, "12111111111111"),
         rec("z", 1, 0, 0, 0, "21111111111111")};
    SortByComboText(l);
    EXPECT_EQ(ids(l), (QStringList{"y", "z", "x"}));
}

TEST(ScenerySelection, StepTwoRunsWindowsAndGroups) {
    auto mark = [](SummaryList l, const char* marks) {
        for (size_t i = 0; i < l.size(); ++i) l[i].Marked = marks[i] == '1';
        return l;
    };
    // Runs: r0 r1 | r3 r4 | r6; amounts 1 are small at the limit 1.
    const SummaryList l = {rec("r0", 1), rec("r1", 9), rec("r2", 1), rec("r3", 9),
                           rec("r4", 1), rec("r5", 1), rec("r6", 1)};
    size_t pos = 0;
    const SummaryList runs = mark(l, "1101101");
    SelectedRun run = NextSelectedRun(runs, pos, 1);
    EXPECT_EQ(ids(run.records), (QStringList{"r0", "r1"}));
    EXPECT_EQ(run.streak, 1);
    EXPECT_EQ(pos, 2u);
    // Equal streaks: the first run.
    EXPECT_EQ(ids(ChooseSmallRun(runs, 1)), (QStringList{"r0", "r1"}));
    // A strictly longer streak wins.
    EXPECT_EQ(ids(ChooseSmallRun(mark(l, "1101111"), 1)), (QStringList{"r3", "r4", "r5", "r6"}));
    // No small record: nothing.
    EXPECT_TRUE(ChooseSmallRun(runs, 0).empty());

    // Windows: all equal gives the whole list; the earliest start wins ties.
    EXPECT_EQ(LongestToleranceWindow(numbered(6), 0, 0).size(), 6u);
    const SummaryList w = {rec("a", 1, 0, 1, 0), rec("b", 1, 0, 3, 0), rec("c", 1, 0, 4, 0),
                           rec("d", 1, 0, 6, 0), rec("e", 1, 0, 7, 0), rec("f", 1, 0, 7, 1)};
    EXPECT_EQ(ids(LongestToleranceWindow(w, 1, 0)), (QStringList{"b", "c"}));
    EXPECT_EQ(ids(LongestToleranceWindow(w, 1, 1)), (QStringList{"d", "e", "f"}));
    EXPECT_EQ(ToleranceWindowLength(w, 0, -1, -1), 1);  // the start always counts

    // Leading-match groups: at or below the limit unchanged; limit 0 gives the group of k = 6.
    const SummaryList g = {rec("p", 1, 0, 0, 0, "11111121111111"), rec("q", 1, 0, 0, 0, "11111211111111"),
                           rec("s", 1, 0, 0, 0, "11111121111112"), rec("t", 1, 0, 0, 0, "11112111111111")};
    EXPECT_EQ(ids(NarrowByLeadingMatches(g, 4)), ids(g));
    EXPECT_EQ(ids(NarrowByLeadingMatches(g, 0)), (QStringList{"p", "s"}));
    // Limit 3: k = 6 gives 2, k = 5 gives p, s (q is off on match 6 only from k = 6) ...
    EXPECT_EQ(ids(LargestLeadingGroup(g, 5)), (QStringList{"p", "q", "s"}));
    EXPECT_EQ(ids(NarrowByLeadingMatches(g, 3)), (QStringList{"p", "q", "s"}));
    // ... and with no group reaching the limit, the group of k = 1.
    const SummaryList few = {rec("a", 1, 0, 0, 0, "11111111111111"), rec("b", 1, 0, 0, 0, "12111111111111"),
                             rec("c", 1, 0, 0, 0, "21111111111111"), rec("d", 1, 0, 0, 0, "21111111111111"),
                             rec("e", 1, 0, 0, 0, "41111111111111")};
    EXPECT_EQ(ids(NarrowByLeadingMatches(few, 3)), (QStringList{"a", "b"}));
    // Equal sizes: the group that reached the size first.
    const SummaryList tie = {rec("u", 1, 0, 0, 0, "21111111111111"), rec("v", 1, 0, 0, 0, "11111111111111"),
                             rec("w", 1, 0, 0, 0, "11111111111111"), rec("x", 1, 0, 0, 0, "21111111111111")};
    EXPECT_EQ(ids(LargestLeadingGroup(tie, 1)), (QStringList{"v", "w"}));
}

TEST(ScenerySelection, StepThreeAndTheWholeSelection) {
    SelectionSettings s;  // tolerances 0 and 1
    // Ranked by expectation: A (sla equal, slb within 1) and B (sla within 1, slb equal) of size 2: A.
    SummaryList l = {rec("r1", 1, 1, 0, 0), rec("r2", 1, 2, 0, 1), rec("r3", 1, 3, 1, 1),
                     rec("r4", 1, 4, 2, 1)};
    EXPECT_EQ(ids(ThirdStep(l, s)), (QStringList{"r1", "r2"}));
    l[3].FirstChoices = 1;  // B grows to 3
    EXPECT_EQ(ids(ThirdStep(l, s)), (QStringList{"r2", "r3", "r4"}));
    s.sortThird = 2;
    EXPECT_EQ(ids(ThirdStep(l, s)), ids(l));

    // The whole selection: band mode over equal sla keeps all, one run of small media, one window.
    s = SelectionSettings();
    s.selectFirst = 1;
    s.secondLimit = 100;
    SummaryList set = numbered(6);
    set[2].Amount = 50;  // above the limit: ends no run, the run keeps it
    SummaryList sel = SelectFromSummaries(set, 9.0f, s);
    EXPECT_EQ(sel.size(), 6u);
    EXPECT_EQ(ids(sel), (QStringList{"r0", "r1", "r2", "r3", "r4", "r5"}));  // ranked by expectation
    // Every bet count above the small-media limit: nothing.
    for (auto& r : set) r.Amount = 50;
    EXPECT_TRUE(SelectFromSummaries(set, 9.0f, s).empty());
    // A share that rounds to nothing: nothing.
    s.selectFirst = 0;
    s.firstShare = 0.01f;
    EXPECT_TRUE(SelectFromSummaries(numbered(20), 1.0f, s).empty());
    EXPECT_TRUE(SelectMediaSet(QStringLiteral("/no/such/set.txt"), s).empty());
}

// A whole-number setting beyond a Long is a number whose whole value overflows: the selection
// of every set fails and gives nothing (the batch lists the sets without files); it is never
// read as the setting's fallback.
TEST(ScenerySelection, AWholeNumberBeyondALongFailsEverySelection) {
    SelectionTexts t;
    SelectionSettings fits = ReadSelectionSettings(t);
    fits.selectFirst = 1;
    fits.secondLimit = 100;
    ASSERT_EQ(SelectFromSummaries(numbered(6), 9.0f, fits).size(), 6u);
    QString SelectionTexts::*const boxes[] = {&SelectionTexts::firstSla,  &SelectionTexts::secondSla,
                                              &SelectionTexts::secondSlb, &SelectionTexts::secondLimit,
                                              &SelectionTexts::thirdSla,  &SelectionTexts::thirdSlb};
    for (QString SelectionTexts::*box : boxes)
        for (const char* value : {"99999999999", "-99999999999"}) {
            SelectionTexts typed;
            typed.*box = QString::fromLatin1(value);
            SelectionSettings s = ReadSelectionSettings(typed);
            s.selectFirst = 1;
            s.secondLimit = 100;
            EXPECT_TRUE(s.beyondLong) << value;
            EXPECT_TRUE(SelectFromSummaries(numbered(6), 9.0f, s).empty()) << value;
        }
}

TEST(ScenerySelection, Split) {
    SelectionSettings s;
    EXPECT_FALSE(SplitSelection(numbered(2), s).accepted);
    s.splitLo = s.splitHi = 2;
    EXPECT_TRUE(SplitSelection(numbered(2), s).accepted);
    EXPECT_FALSE(SplitSelection(numbered(3), s).accepted);
    s = SelectionSettings();
    s.subShare = 0.33f;
    EXPECT_EQ(SplitSelection(numbered(10), s).subset.size(), 3u);
    const SplitResult fifteen = SplitSelection(numbered(15), s);
    EXPECT_EQ(ids(fifteen.subset), (QStringList{"r0", "r1", "r2", "r3", "r4"}));
    s.split = 1;
    EXPECT_EQ(ids(SplitSelection(numbered(15), s).subset), (QStringList{"r14", "r13", "r12", "r11", "r10"}));
    s.splitLo = 1;
    s.splitHi = 5;
    const SplitResult one = SplitSelection(numbered(1), s);
    EXPECT_TRUE(one.accepted);
    EXPECT_TRUE(one.subset.empty());
}

}  // namespace test_scenery_selection
