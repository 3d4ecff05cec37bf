// The working set: rows and counters, clearing and reviving, sorting and range selection,
// uniquifying, discretization, match-count exclusion, selection by matches and the sweeps.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"

namespace test_working_set {

namespace {

// 14 masks from 14 digits 0..7 (1 admits "3", 2 "1", 4 "0").
model::MaskItems masksOf(const char* digits) {
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(digits[i] - '0');
    return m;
}

model::cQuarnelby mk(const QString& name, const QString& author, const char* digits) {
    model::cQuarnelby m;
    m.setName(name);
    m.setAuthor(author);
    m.setMasks(masksOf(digits));
    return m;
}

struct Fixture {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    Fixture() {
        QLocale::setDefault(QLocale::c());
        ws.setServices(&rec);
        ws.Yield = nullptr;
    }
    void add(const QString& name, const char* digits, const QString& author = QStringLiteral("A")) {
        ASSERT_TRUE(ws.AddMedia(mk(name, author, digits)));
    }
    QStringList names() const {
        QStringList out;
        for (int i = 1; i <= ws.Count(); ++i) out << ws.Item(i).Name();
        return out;
    }
    // Live count and bet total recomputed from the marks.
    std::pair<int, double> live() const {
        int n = 0;
        double s = 0;
        for (int i = 1; i <= ws.Count(); ++i)
            if (!ws.Item(i).Killed()) ++n, s += ws.Item(i).Amount();
        return {n, s};
    }
    void expectCountersMatchMarks() const {
        const auto [n, s] = live();
        EXPECT_EQ(ws.MediaCount(), n);
        EXPECT_FLOAT_EQ(ws.MediaStakes(), float(s));
    }
};

const char* k14 = "11111111111111";   // 1 bet
const char* k14b = "33111111111111";  // 4 bets
const char* k9 = "11111111100000";    // 9 picked matches, 1 bet

}  // namespace

TEST(WorkingSetRows, AddingCountsAndRowTexts) {
    Fixture f;
    model::cQuarnelby none;
    EXPECT_FALSE(f.ws.AddMedia(none));  // no pick: no row
    f.add(QStringLiteral("m1"), "77777777777777");
    f.add(QStringLiteral("m2"), "11111111111173");  // 310 and 31: 3 * 2 = 6 bets
    EXPECT_EQ(f.ws.Count(), 2);
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColAmount), QStringLiteral("4782969"));
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColAmount), QStringLiteral("      6"));
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColT3), QStringLiteral("14"));
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColT1), QStringLiteral(" 2"));
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QString());  // no result
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColCombo).count(QLatin1Char('-')), 13);
    EXPECT_TRUE(f.ws.MediaListDirty());
    f.expectCountersMatchMarks();
    EXPECT_EQ(MediaWorkingSet::RecountText(2, 4782975), QStringLiteral("媒体：2条；4,782,975注"));
    EXPECT_EQ(MediaWorkingSet::RangeText(0, 0), QStringLiteral("媒体：0条，0注"));
}

TEST(WorkingSetRows, CountersAfterKillRestoreAndRemove) {
    Fixture f;
    f.add(QStringLiteral("a"), k14);
    f.add(QStringLiteral("b"), k9);
    f.add(QStringLiteral("c"), k14b);
    f.add(QStringLiteral("d"), k9);
    EXPECT_EQ(f.ws.MediaOnlyGames(14), 2);  // b and d
    EXPECT_EQ(f.ws.MediaCount(), 2);
    EXPECT_FLOAT_EQ(f.ws.MediaStakes(), 5);
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：2条；5注"));
    EXPECT_EQ(f.ws.MediaOnlyGames(14), 0);  // killed media are not counted again
    EXPECT_TRUE(f.ws.MediaListDirty());     // marking nothing leaves the unsaved mark as it was

    EXPECT_EQ(f.ws.MediaRestore(), 2);
    EXPECT_EQ(f.ws.MediaCount(), 4);
    f.expectCountersMatchMarks();

    f.ws.MediaOnlyGames(9);                 // kills a and c
    EXPECT_EQ(f.ws.MediaClearKilled(), 2);  // counters untouched
    EXPECT_EQ(f.names(), (QStringList{"b", "d"}));
    f.expectCountersMatchMarks();
    EXPECT_EQ(f.ws.MediaClearKilled(), 0);

    // Removing selected rows: a killed one leaves the counters alone.
    f.add(QStringLiteral("e"), k14b);
    f.ws.MediaOnlyGames(14);                        // b, d killed
    EXPECT_EQ(f.ws.MediaClearSelected({1, 3}), 2);  // b (killed) and e (live)
    EXPECT_EQ(f.names(), (QStringList{"d"}));
    f.expectCountersMatchMarks();
    EXPECT_EQ(f.ws.MediaClearSelected({}), 0);

    // Keeping only the killed media revives them.
    f.add(QStringLiteral("g"), k14);
    EXPECT_EQ(f.ws.MediaClearUnKilled(), 1);
    EXPECT_EQ(f.names(), (QStringList{"d"}));
    EXPECT_FALSE(f.ws.Item(1).Killed());
    f.expectCountersMatchMarks();
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：1条；1注"));
    EXPECT_EQ(f.ws.MediaClearUnKilled(), 1);  // no killed media: everything leaves
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：0条；0注"));

    // Removing every row by selection shows the recount form, clearing all the fixed text.
    f.add(QStringLiteral("h"), k14);
    f.add(QStringLiteral("i"), k14);
    EXPECT_EQ(f.ws.MediaClearSelected({1, 2}), 2);
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：0条；0注"));
    f.add(QStringLiteral("j"), k14);
    f.ws.MediaClearAll();
    EXPECT_EQ(f.ws.Count(), 0);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("全部媒体已清除。"));
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：0条，0注"));
    EXPECT_FALSE(f.ws.MediaListDirty());
}

TEST(WorkingSetRows, KeepSelectedAndCurrentMedia) {
    Fixture f;
    for (const char* n : {"a", "b", "c"}) f.add(QString::fromLatin1(n), k14);
    f.ws.ItemClick(3);
    EXPECT_EQ(f.ws.CurrentMediaIndex(), 3);
    EXPECT_EQ(f.ws.CurrentMediaName(), QStringLiteral("c"));
    EXPECT_TRUE(f.ws.ToolTip().startsWith(QStringLiteral("3：3-3-3")));
    EXPECT_EQ(f.ws.CurrentMediaComboText(), QStringLiteral("33333333333333"));
    EXPECT_EQ(f.ws.MediaKeepSelected({2}), 2);
    EXPECT_EQ(f.names(), (QStringList{"b"}));
    // The current media keeps its position; beyond the end nothing is copied.
    EXPECT_EQ(f.ws.CurrentMediaIndex(), 3);
    EXPECT_EQ(f.ws.CurrentMediaComboText(), QString());
}

TEST(WorkingSetRows, RefreshKeepsOldHitsWhenTheResultIsGone) {
    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    model::CurrentRecord()->Results.assign(14, 0);
    Fixture f;
    f.add(QStringLiteral("a"), "11111111112222");
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QStringLiteral("10"));
    model::CurrentRecord()->Results.clear();
    f.ws.MediaRefresh();
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QStringLiteral("10"));
    model::ResetIssueTable();
}

TEST(WorkingSetRows, ARowThatCannotBeWrittenLeavesTheListAsItWas) {
    // A result outside 0..4 in the current issue: the hits cell cannot be worked out.
    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    model::CurrentRecord()->Results.assign(14, 5);
    Fixture f;
    EXPECT_THROW(f.add(QStringLiteral("a"), "11111111112222"), vb::Error);
    EXPECT_EQ(f.ws.Count(), 0);
    EXPECT_EQ(f.ws.MediaCount(), 0);
    model::CurrentRecord()->Results.assign(14, 0);
    f.add(QStringLiteral("b"), "11111111112222");
    EXPECT_EQ(f.names(), (QStringList{"b"}));
    EXPECT_EQ(f.ws.MediaCount(), 1);
    model::ResetIssueTable();
}

// ---- sorting and ranges ----

TEST(WorkingSetSort, HeaderClicksFlipAndKeepDirections) {
    Fixture f;
    f.add(QStringLiteral("b"), "11111111111111");
    f.add(QStringLiteral("a"), "33333333333333");
    f.add(QStringLiteral("c"), "31111111111111");
    f.ws.ColumnClick(0);  // remembered column 0: the first click on 媒体 sorts descending
    EXPECT_EQ(f.names(), (QStringList{"c", "b", "a"}));
    f.ws.ColumnClick(2);  // another column keeps the direction (descending)
    EXPECT_EQ(f.names(), (QStringList{"a", "c", "b"}));
    f.ws.ColumnClick(2);
    EXPECT_EQ(f.names(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(f.ws.MediaSortKey(), 2);
    EXPECT_EQ(f.ws.MediaSortOrder(), 0);

    Fixture g;
    g.add(QStringLiteral("x"), "33333333333333");
    g.add(QStringLiteral("y"), "11111111111111");
    g.ws.ColumnClick(2);  // the first click on another column sorts ascending
    EXPECT_EQ(g.names(), (QStringList{"y", "x"}));
}

// Every column, both directions: the rows end in the order of a stable sort by their cell
// texts (names and authors case-folded), including masks with no pick, reversed combinations,
// empty hit cells and names that differ only in case.
TEST(WorkingSetSort, HeaderSortsFollowTheCellTexts) {
    Fixture f;
    f.ws.AddSameColumn();
    std::mt19937 gen(11);
    const char* names[] = {"b", "B", "a", "体育", "Ab", "ab", ""};
    for (int i = 0; i < 400; ++i) {
        char digits[15] = {};
        for (int k = 0; k < 14; ++k) digits[k] = char('0' + gen() % 8);
        f.add(QString::fromUtf8(names[gen() % 7]) + QString::number(i % 3), digits,
              QString::fromUtf8(names[gen() % 7]));
    }
    std::vector<int16_t> same(400), hits(400);
    for (int i = 0; i < 400; ++i) {
        same[size_t(i)] = int16_t(int(gen() % 16) - 1);
        hits[size_t(i)] = int16_t(int(gen() % 16) - 1);
    }
    ASSERT_TRUE(f.ws.SetSameCells(same));
    ASSERT_TRUE(f.ws.SetHitsCells(hits));
    f.ws.MediaSortByCombo(0, true);  // every combination cell reads from match 14 back
    // A row told by its cells (the sort key first).
    auto row = [&](int i, int column) {
        QString t = f.ws.CellText(i, column);
        for (int c : {0, 1, 11, 12, 13}) t += u'|' + f.ws.CellText(i, c);
        return t;
    };
    for (int column = 0; column < f.ws.VisibleColumnCount(); ++column) {
        for (bool desc : {false, true}) {
            // the expected order: a stable sort of the present rows by their texts
            std::vector<int> idx(size_t(f.ws.Count()));
            std::iota(idx.begin(), idx.end(), 1);
            const bool folded = column <= MediaWorkingSet::ColAuthor;
            auto key = [&](int i) {
                const QString t = f.ws.CellText(i, column);
                return folded ? t.toCaseFolded() : t;
            };
            std::stable_sort(idx.begin(), idx.end(),
                             [&](int a, int b) { return desc ? key(b) < key(a) : key(a) < key(b); });
            std::vector<QString> expected;
            for (int i : idx) expected.push_back(row(i, column));
            f.ws.SortRowsByColumn(column, desc);
            for (int i = 1; i <= f.ws.Count(); ++i)
                ASSERT_EQ(row(i, column), expected[size_t(i - 1)])
                    << "column " << column << (desc ? " descending" : " ascending") << " row " << i;
        }
    }
}

TEST(WorkingSetSort, CriterionTenOrdersByWinsThenDraws) {
    Fixture f;
    f.add(QStringLiteral("t3=5"), "11111444444444");        // t3 5, t0 9
    f.add(QStringLiteral("t3=4,t1=14"), "77776666666666");  // t3 4, t1 14, t0 14
    f.ws.MediaRange(10, 0, 0, 0);
    EXPECT_EQ(f.names(), (QStringList{"t3=4,t1=14", "t3=5"}));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体排序完毕。"));
}

TEST(WorkingSetSort, RangesAscendingDescendingAndBeyondTheEnd) {
    Fixture f;
    // Bet counts 1, 2, ..., shuffled: name = bet count.
    const char* masks[] = {"31111111111111", "11111111111111", "77111111111111", "33111111111111",
                           "37111111111111"};  // 2, 1, 9, 4, 6
    for (const char* m : masks) {
        model::cQuarnelby q = mk(QString(), QStringLiteral("A"), m);
        q.setName(QString::number(q.Amount()));
        ASSERT_TRUE(f.ws.AddMedia(q));
    }
    f.ws.Item(3).setKilled(true);  // 9 killed by hand; counters follow below
    {
        Fixture g;
        for (int i = 1; i <= f.ws.Count(); ++i) g.ws.AddMedia(f.ws.Item(i));
        g.ws.MediaRange(0, 0, 2, 2);  // no sort: positions 2..3 of the list order
        EXPECT_EQ(g.names(), (QStringList{"1", "9"}));
        EXPECT_TRUE(g.ws.Item(2).Killed());
        EXPECT_EQ(g.ws.MediaCount(), 1);  // the killed one is not counted
        EXPECT_EQ(g.rec.mediaText, QStringLiteral("媒体：1条，1注"));
    }
    {
        Fixture g;
        for (int i = 1; i <= f.ws.Count(); ++i) g.ws.AddMedia(f.ws.Item(i));
        g.ws.MediaRange(1, 1, 1, 2);  // descending: the two largest, largest first
        EXPECT_EQ(g.names(), (QStringList{"9", "6"}));
    }
    {
        Fixture g;
        for (int i = 1; i <= f.ws.Count(); ++i) g.ws.AddMedia(f.ws.Item(i));
        g.ws.MediaRange(1, 1, 1, 100);  // longer than the set: all, descending
        EXPECT_EQ(g.names(), (QStringList{"9", "6", "4", "2", "1"}));
        g.ws.MediaRange(1, 0, 2, 3);  // ascending, positions 2..4
        EXPECT_EQ(g.names(), (QStringList{"2", "4", "6"}));
        g.rec.panelText.clear();
        g.ws.MediaRange(1, 0, 4, 1);  // start beyond the end: unchanged, no completion text
        EXPECT_EQ(g.names(), (QStringList{"2", "4", "6"}));
        EXPECT_EQ(g.rec.panelText, QString());
        g.ws.MediaRange(0, 0, 0, 0);  // nothing to do
        EXPECT_EQ(g.ws.Count(), 3);
    }
}

TEST(WorkingSetSort, FirstHundredOfTheCurrentOrder) {
    Fixture f;
    f.ws.BeginBatch();
    for (int i = 0; i < 150; ++i) f.add(QString::number(i), k14);
    f.ws.EndBatch();
    f.ws.MediaRange(0, 0, 1, 100);
    ASSERT_EQ(f.ws.Count(), 100);
    EXPECT_EQ(f.ws.Item(100).Name(), QStringLiteral("99"));
    EXPECT_EQ(f.ws.MediaCount(), 100);
}

TEST(WorkingSetSort, ByAuthorWithPrefilledRanks) {
    Fixture f;
    f.add(QStringLiteral("1"), k14, QStringLiteral("C"));
    f.add(QStringLiteral("2"), k14, QStringLiteral("A"));
    f.add(QStringLiteral("3"), k14, QStringLiteral("B"));
    f.add(QStringLiteral("4"), k14, QStringLiteral("D"));
    f.add(QStringLiteral("5"), k14, QStringLiteral("A"));
    f.add(QStringLiteral("6"), k14, QStringLiteral("C"));
    QHash<QString, int32_t> dict{{QStringLiteral("B"), 0}, {QStringLiteral("A"), 1}};
    f.ws.MediaSortByAuthor(dict);
    EXPECT_EQ(f.names(), (QStringList{"3", "2", "5", "1", "6", "4"}));
    EXPECT_EQ(dict.value(QStringLiteral("C")), 2);
    EXPECT_EQ(dict.value(QStringLiteral("D")), 3);
}

TEST(WorkingSetSort, CombinationSortReadsBackwards) {
    Fixture f;
    f.add(QStringLiteral("a"), "41111111111111");
    f.add(QStringLiteral("b"), "11111111111112");
    f.ws.MediaSortByCombo(0, true);  // by match 14 first: b's "1" before a's "3"
    EXPECT_EQ(f.names(), (QStringList{"b", "a"}));
    EXPECT_TRUE(f.ws.CellText(1, MediaWorkingSet::ColCombo).startsWith(QStringLiteral("1-3")));
    f.ws.MediaSortByCombo(1, false);
    EXPECT_EQ(f.names(), (QStringList{"a", "b"}));
    EXPECT_TRUE(f.ws.CellText(1, MediaWorkingSet::ColCombo).startsWith(QStringLiteral("0-3")));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体排序完毕。"));
}

// ---- uniquifying ----

TEST(WorkingSetUnique, ModesAndKilledMedia) {
    Fixture f;
    f.add(QStringLiteral("A"), k14, QStringLiteral("x"));
    f.add(QStringLiteral("B"), k14, QStringLiteral("x"));
    f.add(QStringLiteral("A"), k14, QStringLiteral("x"));
    f.add(QStringLiteral("a"), k14, QStringLiteral("x"));  // letter case counts
    EXPECT_EQ(f.ws.ExcludeDuplicates(0), 1);
    EXPECT_TRUE(f.ws.Item(3).Killed());
    EXPECT_EQ(f.rec.progressCaption, QStringLiteral("媒体唯一化"));
    f.ws.MediaRestore();
    EXPECT_EQ(f.ws.ExcludeDuplicates(1), 3);
    EXPECT_FALSE(f.ws.Item(1).Killed());
    f.expectCountersMatchMarks();
    EXPECT_EQ(f.ws.ExcludeDuplicates(1), 0);
    EXPECT_TRUE(f.ws.MediaListDirty());  // still unsaved: marking nothing leaves the mark alone

    // A killed media is never the one kept.
    Fixture g;
    g.add(QStringLiteral("A"), k14);
    g.add(QStringLiteral("B"), k14);
    g.add(QStringLiteral("C"), k14);
    g.ws.Item(1).setKilled(true);
    EXPECT_EQ(g.ws.ExcludeDuplicates(1), 1);
    EXPECT_FALSE(g.ws.Item(2).Killed());
    EXPECT_TRUE(g.ws.Item(3).Killed());

    // "~" is not escaped: "a~b"/"c" and "a"/"b~c" are the same media.
    Fixture h;
    h.add(QStringLiteral("a~b"), k14, QStringLiteral("c"));
    h.add(QStringLiteral("a"), k14, QStringLiteral("b~c"));
    EXPECT_EQ(h.ws.ExcludeDuplicates(0), 1);
}

// A thinning that marks nothing leaves the unsaved mark as it was, set or clear.
TEST(WorkingSetThinning, MarkingNothingLeavesTheUnsavedMarkAlone) {
    const std::vector<std::pair<const char*, std::function<int32_t(MediaWorkingSet&)>>> thinnings = {
        {"discretization", [](MediaWorkingSet& ws) { return ws.MediaDisperse(1); }},
        {"match count", [](MediaWorkingSet& ws) { return ws.MediaOnlyGames(14); }},
        {"uniquifying", [](MediaWorkingSet& ws) { return ws.ExcludeDuplicates(0); }},
        {"match selection",
         [](MediaWorkingSet& ws) {
             std::vector<int32_t> all(14);
             std::iota(all.begin(), all.end(), 0);
             return ws.SelectMediaByGames(all);
         }},
    };
    for (const auto& [name, thin] : thinnings)
        for (const bool unsaved : {true, false}) {
            SCOPED_TRACE(std::string(name) + (unsaved ? " unsaved" : " saved"));
            Fixture f;
            f.add(QStringLiteral("A"), k14);
            f.add(QStringLiteral("B"), "31111111111111");
            f.ws.setMediaListDirty(unsaved);
            EXPECT_EQ(thin(f.ws), 0);
            EXPECT_EQ(f.ws.MediaListDirty(), unsaved);
        }
}

// ---- discretization and match counts ----

TEST(WorkingSetDisperse, GreedyInListOrder) {
    {
        Fixture f;  // three identical media, k = 1
        for (int i = 0; i < 3; ++i) f.add(QString::number(i), k14);
        EXPECT_EQ(f.ws.MediaDisperse(1), 2);
        EXPECT_FALSE(f.ws.Item(1).Killed());
        EXPECT_EQ(f.rec.progressCaption, QStringLiteral("离散化"));
        EXPECT_EQ(f.rec.progressMax, 3);
        f.expectCountersMatchMarks();
        EXPECT_TRUE(f.ws.MediaListDirty());
    }
    {
        Fixture f;  // B one match from A, C one from B and two from A
        f.add(QStringLiteral("A"), "11111111111111");
        f.add(QStringLiteral("B"), "31111111111111");  // 31 vs 3 differs although it contains it
        f.add(QStringLiteral("C"), "32111111111111");
        EXPECT_EQ(f.ws.MediaDisperse(2), 1);
        EXPECT_TRUE(f.ws.Item(2).Killed());
        EXPECT_FALSE(f.ws.Item(3).Killed());
    }
    {
        Fixture f;
        f.add(QStringLiteral("A"), k14);
        EXPECT_EQ(f.ws.MediaDisperse(1), 0);  // one media
        f.add(QStringLiteral("B"), k14);
        EXPECT_EQ(f.ws.MediaDisperse(0), 0);
        EXPECT_EQ(f.ws.MediaDisperse(14), 0);
        f.ws.Item(1).setKilled(true);  // a killed media is no reference
        EXPECT_EQ(f.ws.MediaDisperse(1), 0);
    }
}

TEST(WorkingSetDisperse, EscKeepsWhatWasMarked) {
    Fixture f;
    for (int i = 0; i < 40; ++i) f.add(QString::number(i), k14);
    f.ws.Yield = [&] { f.rec.stopRequested = true; };  // Esc during the first turn
    const int n = f.ws.MediaDisperse(1);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 39);
    EXPECT_FALSE(f.rec.progressRunning);
    f.expectCountersMatchMarks();
}

TEST(WorkingSetDisperse, OnlyNineMatchMedia) {
    Fixture f;
    f.add(QStringLiteral("14"), k14);
    f.add(QStringLiteral("9"), k9);
    f.add(QStringLiteral("8"), "11111111000000");
    EXPECT_EQ(f.ws.MediaOnlyGames(9), 2);
    EXPECT_EQ(f.rec.progressCaption, QStringLiteral("排除非9场媒体"));
    EXPECT_FALSE(f.ws.Item(2).Killed());
    f.expectCountersMatchMarks();
}

// ---- selection by matches ----

TEST(WorkingSetSelect, ExactlyTheCheckedMatches) {
    Fixture f;
    f.add(QStringLiteral("14"), k14);
    f.add(QStringLiteral("9"), k9);
    f.add(QStringLiteral("8"), "11111111000000");
    f.add(QStringLiteral("killed"), "11111111000000");
    f.ws.Item(4).setKilled(true);
    EXPECT_EQ(f.ws.SelectMediaByGames({}), 0);  // cancelled
    EXPECT_EQ(f.ws.SelectMediaByGames({0, 1, 2, 3, 4, 5, 6, 7, 8}), 2);
    EXPECT_FALSE(f.ws.Item(2).Killed());
    f.ws.MediaRestore();
    f.ws.Item(4).setKilled(true);
    std::vector<int32_t> all(14);
    for (int i = 0; i < 14; ++i) all[size_t(i)] = i;
    EXPECT_EQ(f.ws.SelectMediaByGames(all), 2);
    EXPECT_FALSE(f.ws.Item(1).Killed());
}

// ---- exchange, replace, reverse ----

TEST(WorkingSetSweep, ReverseTwiceAndThePickedReverse) {
    Fixture f;
    f.add(QStringLiteral("a"), "12345671234567");
    f.add(QStringLiteral("b"), "12345612345612");
    f.ws.Item(2).setKilled(true);
    const auto a = f.ws.Item(1).masks(), b = f.ws.Item(2).masks();
    f.ws.ReverseMediaListFull();
    EXPECT_EQ(f.ws.Item(1).masks(), masksOf("65432106543210"));  // each match's other choices
    EXPECT_EQ(f.ws.Item(2).masks(), masksOf("65432165432165"));
    EXPECT_TRUE(f.ws.Item(2).Killed());  // killed media change and stay killed
    f.ws.ReverseMediaListFull();
    EXPECT_EQ(f.ws.Item(1).masks(), a);
    EXPECT_EQ(f.ws.Item(2).masks(), b);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体反转完毕。"));
    EXPECT_FLOAT_EQ(f.ws.MediaStakes(), float(f.ws.Item(1).Amount()));  // the live media only

    f.ws.ReverseMediaList();
    f.ws.ReverseMediaList();
    EXPECT_EQ(f.ws.Item(1).masks(), masksOf("12345601234560"));  // the 310 matches stay empty
    EXPECT_EQ(f.ws.Item(2).masks(), b);                          // no 310 match: back as it was

    Fixture g;
    g.add(QStringLiteral("full"), "77777777777777");
    g.ws.ReverseMediaList();
    EXPECT_EQ(g.ws.Item(1).Games(), 0);
    EXPECT_EQ(g.ws.MediaStakes(), 0);
}

TEST(WorkingSetSweep, ExchangeAndReplace) {
    Fixture f;
    f.add(QStringLiteral("a"), "12412412412412");
    EXPECT_FALSE(f.ws.ExchangeMediaList({}));
    EXPECT_TRUE(f.ws.ExchangeMediaList({{0, 1}, {1, 0}}));
    EXPECT_EQ(f.ws.Item(1).masks(), masksOf("21000000000000"));
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColAmount).trimmed(), QStringLiteral("1"));

    EXPECT_FALSE(f.ws.ReplaceMediaList({0}, 255));
    f.ws.ReplaceMediaList({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 7);
    EXPECT_EQ(f.ws.Item(1).Amount(), 4782969);
    EXPECT_FLOAT_EQ(f.ws.MediaStakes(), 4782969.f);
    f.ws.ReplaceMediaList({0}, 0);  // "*" empties the match
    EXPECT_EQ(f.ws.Item(1).Games(), 13);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体替换完毕。"));
}

TEST(WorkingSetDisperse, OtherChangesWaitWhileARunYields) {
    Fixture f;
    for (int i = 0; i < 40; ++i) f.add(QString::number(i), k14);
    int turns = 0;
    f.ws.Yield = [&] {
        if (turns++ > 0) return;
        EXPECT_TRUE(f.ws.Busy());
        f.ws.MediaClearAll();  // refused during the run
        EXPECT_EQ(f.ws.MediaRestore(), 0);
        EXPECT_EQ(f.ws.MediaDisperse(1), 0);  // no second start
        f.add(QStringLiteral("late"), k9);    // adding goes on
    };
    EXPECT_EQ(f.ws.MediaDisperse(1), 39);
    EXPECT_FALSE(f.ws.Busy());
    EXPECT_EQ(f.ws.Count(), 41);
    EXPECT_FALSE(f.ws.Item(41).Killed());  // came after the run's list
    f.expectCountersMatchMarks();
}

}  // namespace test_working_set
