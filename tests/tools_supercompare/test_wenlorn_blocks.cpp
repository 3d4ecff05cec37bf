// The block model of the Wenlorn media processing window without its window: the orders and
// the marked share, the blocks and their navigation, the operation list with its basis,
// differences and deletes, the list texts, the pop-up entry and the keys.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "SuperCompareFixture.h"
#include "WenlornRowsFixture.h"
#include "tools/supercompare/blockeditor/WenlornBlocks.h"

namespace test_wenlorn_blocks {

using namespace supercompare;
using namespace wenlorn_fixture;

namespace {

int marked(const WenlornRows& rs) {
    int n = 0;
    for (const auto& r : rs) n += r.Marked ? 1 : 0;
    return n;
}

// Rows whose marks follow the pattern ("T" marked, "F" not).
WenlornBlocks withMarks(const QString& pattern) {
    WenlornRows rs = rows(int(pattern.size()));
    for (int i = 0; i < pattern.size(); ++i) rs[size_t(i)].Marked = pattern[i] == u'T';
    WenlornBlocks b;
    b.load(rs);
    return b;
}

std::vector<int32_t> items(const WenlornBlocks& b) {
    return std::vector<int32_t>(b.unitItems().begin(), b.unitItems().end());
}

std::vector<int32_t> diffs(const WenlornBlocks& b) {
    std::vector<int32_t> out;
    for (int p = 1; p <= b.rightCount(); ++p) out.push_back(b.difference(p));
    return out;
}

std::vector<bool> ticks(const WenlornBlocks& b) {
    std::vector<bool> out;
    for (int p = 1; p <= b.rightCount(); ++p) out.push_back(b.ticked(p));
    return out;
}

// A block of the rows with these items (plain texts joined by "-"), shown with row 1 as the
// basis.
WenlornBlocks block(const QStringList& itemTexts) {
    WenlornRows rs;
    for (int i = 0; i < itemTexts.size(); ++i) {
        rs.push_back(row(QStringLiteral("B") + QString::number(i + 1), itemTexts[i]));
        rs.back().Marked = true;
    }
    WenlornBlocks b;
    b.load(rs);
    int shown = -2;
    EXPECT_TRUE(b.cutUnits(1, &shown));
    EXPECT_EQ(shown, 0);
    return b;
}

// The 14 plain texts with `changed` matches (from match 1) given `text`, the rest "3".
QString itemsWith(int changed, const QString& text) {
    QStringList p;
    for (int g = 0; g < 14; ++g) p << (g < changed ? text : QStringLiteral("3"));
    return p.join(u'-');
}

// The exchange sort of the Part, comparing the texts themselves each time.
void referenceComboSort(WenlornRows& rs, int direction) {
    for (size_t i = 0; i + 1 < rs.size(); ++i)
        for (size_t j = i + 1; j < rs.size(); ++j) {
            const int c = QString::compare(rs[i].Combination, rs[j].Combination, Qt::CaseInsensitive);
            if ((c > 0 ? 1 : c < 0 ? -1 : 0) == direction) std::swap(rs[i], rs[j]);
        }
}

}  // namespace

TEST(WenlornRows, ShareMarking) {
    struct Case {
        int n;
        float share;
        int marked;
    };
    for (const Case c :
         {Case{10, 0.6f, 6}, Case{5, 0.5f, 2}, Case{7, 0.5f, 4}, Case{3, 0.1f, 0}, Case{1, 1.0f, 1}}) {
        const WenlornRows out = SortAndMarkShare(rows(c.n), 0, c.share);
        if (c.marked == 0) {
            EXPECT_TRUE(out.empty()) << c.n;
            continue;
        }
        ASSERT_EQ(int(out.size()), c.n);
        EXPECT_EQ(marked(out), c.marked) << c.n;
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(out[size_t(i)].Marked, i < c.marked);
    }
    EXPECT_TRUE(SortAndMarkShare({}, 1, 1.0f).empty());
    const WenlornRows abc = {row("A", itemsWith(0, "3"), 8, 5.1f), row("B", itemsWith(0, "3"), 12, 4.9f),
                             row("C", itemsWith(0, "3"), 8, 5.1f)};
    EXPECT_EQ(authors(SortAndMarkShare(abc, 1, 1.0f)), QStringList({"B", "A", "C"}));
    EXPECT_EQ(authors(SortAndMarkShare(abc, 2, 1.0f)), QStringList({"C", "A", "B"}));
    EXPECT_EQ(authors(SortRows(abc, 5)), QStringList({"A", "C", "B"}));
    EXPECT_EQ(authors(SortRows(abc, 6)), QStringList({"B", "C", "A"}));
    // Sorting keeps the marks; codes 5 and 6 with a product beyond the Long range still sort.
    WenlornRows big;
    for (int i = 0; i < 500; ++i)
        big.push_back(row(QString::number(i), itemsWith(14, "310"), 4782969 - (i % 2)));
    big[3].Marked = true;
    const WenlornRows up = SortRows(big, 5);
    ASSERT_EQ(up.size(), 500u);
    EXPECT_EQ(up[0].Amount, 4782968);
    EXPECT_EQ(up[499].Amount, 4782969);
    EXPECT_EQ(marked(up), 1);
    // A small media among them still sorts first ascending.
    big.push_back(row(QStringLiteral("small"), itemsWith(1, "31"), 2));
    EXPECT_EQ(SortRows(big, 5).front().Author, QStringLiteral("small"));
}

TEST(WenlornRows, ABetCountKeyBeyondALongMarksNothing) {
    // The key of codes 5 and 6 is i + n x Amount in a Long: 448 full media (3^14 bets) stay
    // within it, 449 go beyond it, and the marking then gives no rows at all.
    for (const int n : {448, 449}) {
        WenlornRows full;
        for (int i = 0; i < n; ++i)
            full.push_back(row(QString::number(i), itemsWith(14, "310"), 4782969 - (i % 2)));
        for (const int code : {5, 6}) {
            const WenlornRows out = SortAndMarkShare(full, code, 0.5f);
            if (n == 449) {
                EXPECT_TRUE(out.empty()) << code;
                continue;
            }
            ASSERT_EQ(int(out.size()), n) << code;
            EXPECT_EQ(marked(out), 224) << code;
            EXPECT_EQ(out.front().Amount, code == 5 ? 4782968 : 4782969) << code;
        }
        // The other keys are doubles and do not overflow.
        EXPECT_EQ(int(SortAndMarkShare(full, 1, 0.5f).size()), n);
        EXPECT_EQ(int(SortAndMarkShare(full, 4, 0.5f).size()), n);
    }
}

TEST(WenlornRows, ComboOrderIsTheExchangeSorts) {
    static const char* const texts[] = {"3", "1", "0", "31", "310"};
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> pick(0, 4);
    WenlornRows rs;
    for (int i = 0; i < 300; ++i) {
        QStringList p;
        // Few distinct texts, so that equal texts (whose order the exchange sort decides) abound.
        for (int g = 0; g < 14; ++g) p << QString::fromLatin1(g < 12 ? "3" : texts[pick(gen)]);
        rs.push_back(row(QString::number(i), p.join(u'-')));
    }
    for (int direction : {1, -1}) {
        WenlornRows a = rs, b = rs;
        SortByCombo(a, direction);
        referenceComboSort(b, direction);
        EXPECT_EQ(authors(a), authors(b)) << direction;
        // Descending from an ascending order too.
        SortByCombo(a, -direction);
        referenceComboSort(b, -direction);
        EXPECT_EQ(authors(a), authors(b)) << direction;
    }
    WenlornRows one = rows(1);
    SortByCombo(one, 1);
    EXPECT_EQ(one.size(), 1u);
}

TEST(WenlornBlocks, BlocksOfTheMarks) {
    WenlornBlocks b = withMarks(QStringLiteral("TTFTTTF"));
    int shown = -2;
    ASSERT_TRUE(b.cutUnits(2, &shown));
    ASSERT_EQ(b.units().size(), 2u);
    EXPECT_EQ(b.units()[0].first, 0);
    EXPECT_EQ(b.units()[0].count, 2);
    EXPECT_EQ(b.units()[1].first, 3);
    EXPECT_EQ(b.units()[1].count, 3);
    std::vector<int32_t> units;
    for (const auto& r : b.rows()) units.push_back(UnitOf(r));
    EXPECT_EQ(units, (std::vector<int32_t>{1, 1, 0, 2, 2, 2, 0}));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(items(b), (std::vector<int32_t>{0, 1}));
    b.cutUnits(3, &shown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(items(b), (std::vector<int32_t>{3, 4, 5}));
    // No valid block: the operation list keeps what it held.
    b.cutUnits(4, &shown);
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(items(b), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(b.rightCount(), 3);
    EXPECT_EQ(b.unitOfRow(4), 1);
    EXPECT_FALSE(b.unitOfRow(2).has_value());
    EXPECT_EQ(BlockLimitOf(QStringLiteral("x")), 2.0);
    EXPECT_EQ(BlockLimitOf(QStringLiteral("4")), 4.0);

    // Blocks of 2, 1 and 3 media, limit 2: 1 -> 3 and back, nothing before 1 or after 3.
    WenlornBlocks n = withMarks(QStringLiteral("TTFTFTTT"));
    n.cutUnits(2);
    ASSERT_EQ(n.units().size(), 3u);
    EXPECT_EQ(n.unitNext(QStringLiteral("1"), 2), 2);
    EXPECT_EQ(n.unitLast(QStringLiteral("3"), 2), 0);
    EXPECT_FALSE(n.unitLast(QStringLiteral("1"), 2).has_value());
    EXPECT_FALSE(n.unitNext(QStringLiteral("3"), 2).has_value());
    EXPECT_FALSE(n.unitNext(QStringLiteral("x"), 2).has_value());
    EXPECT_EQ(n.unitNext(QStringLiteral("2"), 2), 2);
    // Typing 5 with three blocks changes nothing.
    const auto before = items(n);
    EXPECT_FALSE(n.showUnit(4));
    EXPECT_EQ(items(n), before);
    // Showing block 2 (one media) from a number or a row is allowed.
    EXPECT_TRUE(n.showUnit(1));
    EXPECT_EQ(items(n), (std::vector<int32_t>{3}));
    EXPECT_EQ(ticks(n), (std::vector<bool>{true}));

    // One row: no cut; the blocks stay as they were.
    WenlornBlocks one = withMarks(QStringLiteral("T"));
    EXPECT_FALSE(one.cutUnits(1));
    EXPECT_TRUE(one.units().empty());
    n.reorder(WenlornRows(n.rows().begin(), n.rows().begin() + 1));
    EXPECT_FALSE(n.cutUnits(1));
    EXPECT_EQ(n.units().size(), 3u);
}

TEST(WenlornBlocks, ALoadClearsTheBlockState) {
    WenlornBlocks b = withMarks(QStringLiteral("TTT"));
    b.cutUnits(2);
    ASSERT_EQ(b.rightCount(), 3);
    b.load(rows(1));
    EXPECT_TRUE(b.units().empty());
    EXPECT_EQ(b.unitItems().Count(), 0);
    EXPECT_EQ(b.rightCount(), 0);
    EXPECT_EQ(b.unitBasis(), 0);
    EXPECT_FALSE(b.deleteByDifference(QStringLiteral("0")));
    EXPECT_TRUE(b.rightRowTexts(1, true).isEmpty());
}

TEST(WenlornBlocks, OperationListBasisAndDeletes) {
    // Differences 0, 2, 4, 5 against row 1; deleting above 3 removes the last two.
    WenlornBlocks b = block({itemsWith(0, "3"), itemsWith(2, "1"), itemsWith(4, "0"), itemsWith(5, "31")});
    EXPECT_EQ(diffs(b), (std::vector<int32_t>{0, 2, 4, 5}));
    EXPECT_EQ(b.unitBasis(), 1);
    EXPECT_TRUE(b.deleteByDifference(QStringLiteral("3")));
    EXPECT_EQ(items(b), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ticks(b), (std::vector<bool>{true, false}));
    EXPECT_EQ(b.unitBasis(), 1);
    EXPECT_FALSE(b.deleteByDifference(QStringLiteral("")));
    // Showing the block again brings all back.
    EXPECT_TRUE(b.showUnit(0));
    EXPECT_EQ(b.rightCount(), 4);

    // Ticking row 3 while row 1 is the basis: one tick, recounted against row 3.
    EXPECT_TRUE(b.setTick(3, true));
    EXPECT_EQ(ticks(b), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(b.unitBasis(), 3);
    EXPECT_EQ(diffs(b), (std::vector<int32_t>{4, 4, 0, 5}));
    // Deleting the basis row: no basis, the differences stay.
    EXPECT_TRUE(b.deleteSelected({false, false, true, false}, false));
    EXPECT_EQ(b.unitBasis(), 0);
    EXPECT_EQ(diffs(b), (std::vector<int32_t>{4, 4, 5}));
    EXPECT_EQ(ticks(b), (std::vector<bool>{false, false, false}));
    // Clearing a tick leaves the differences standing.
    b.setTick(2, true);
    EXPECT_EQ(diffs(b), (std::vector<int32_t>{2, 0, 5}));
    EXPECT_FALSE(b.setTick(2, false));
    EXPECT_EQ(b.unitBasis(), 0);
    EXPECT_EQ(diffs(b), (std::vector<int32_t>{2, 0, 5}));
    // Nothing selected: nothing happens, also when keeping.
    EXPECT_FALSE(b.deleteSelected({false, false, false}, true));
    EXPECT_EQ(b.rightCount(), 3);

    // Keep rows 2 and 5 of eight.
    QStringList eight;
    for (int i = 0; i < 8; ++i) eight << itemsWith(i, "1");
    WenlornBlocks k = block(eight);
    EXPECT_TRUE(k.deleteSelected({false, true, false, false, true, false, false, false}, true));
    EXPECT_EQ(items(k), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(k.unitBasis(), 0);
    // Delete mode removes the selected ones.
    WenlornBlocks d = block(eight);
    EXPECT_TRUE(d.deleteSelected({false, true, false, false, true, false, false, false}, false));
    EXPECT_EQ(items(d), (std::vector<int32_t>{0, 2, 3, 5, 6, 7}));
    EXPECT_EQ(d.unitBasis(), 1);
}

TEST(WenlornBlocks, ListTexts) {
    // The basis shows 0 and holds the only tick, a media equal to it also 0; "310" against "31"
    // counts 1; all matches different count 14.
    WenlornBlocks b =
        block({itemsWith(3, "31"), itemsWith(3, "31"), itemsWith(1, "310"), itemsWith(14, "10")});
    EXPECT_EQ(diffs(b), (std::vector<int32_t>{0, 0, 3, 14}));
    EXPECT_EQ(ticks(b), (std::vector<bool>{true, false, false, false}));
    WenlornBlocks c = block({itemsWith(1, "31"), itemsWith(1, "310")});
    EXPECT_EQ(diffs(c), (std::vector<int32_t>{0, 1}));

    const QStringList left = b.leftRowTexts(1, false);
    ASSERT_EQ(left.size(), 19);
    EXPECT_EQ(left.mid(0, 5), QStringList({"2", "1", "8", "0", "0"}));
    EXPECT_EQ(left.mid(5, 4), QStringList({"31", "31", "31", "3"}));
    const QStringList leftSlc = b.leftRowTexts(1, true);
    ASSERT_EQ(leftSlc.size(), 20);
    EXPECT_EQ(leftSlc.mid(6, 4), QStringList({"31", "31", "31", "3"}));
    const QStringList right = b.rightRowTexts(4, false);
    ASSERT_EQ(right.size(), 19);
    EXPECT_EQ(right.mid(0, 4), QStringList({"", "14", "0", "0"}));
    EXPECT_EQ(right[4], QStringLiteral("16384"));
    EXPECT_EQ(right[5], QStringLiteral("10"));
    EXPECT_EQ(b.rightRowTexts(4, true).size(), 20);
    EXPECT_EQ(b.rightRowTexts(4, true)[5], QStringLiteral("16384"));
    EXPECT_EQ(b.rightRowTexts(4, true)[6], QStringLiteral("10"));
    EXPECT_TRUE(b.rightRowTexts(5, true).isEmpty());
    // A row in no block has an empty "区块" cell.
    WenlornBlocks m = withMarks(QStringLiteral("TTF"));
    m.cutUnits(2);
    EXPECT_EQ(m.leftRowTexts(2, false)[1], QString());
    EXPECT_EQ(LeftHeaders(false).mid(0, 6), QStringList({"序号", "区块", "注数", "sla", "slb", "1"}));
    EXPECT_EQ(RightHeaders(true).mid(0, 7), QStringList({"基准", "差异", "sla", "slb", "slc", "注数", "1"}));
    EXPECT_EQ(RightHeaders(false).size(), 19);
}

TEST(WenlornBlocks, MenuEntryAndKeys) {
    EXPECT_EQ(DelDiffMenuEntry(QString()).caption, QStringLiteral("删除差异值过大的媒体"));
    EXPECT_FALSE(DelDiffMenuEntry(QString()).enabled);
    EXPECT_EQ(DelDiffMenuEntry(QStringLiteral(" 3 ")).caption, QStringLiteral("删除差异值大于3的媒体"));
    EXPECT_TRUE(DelDiffMenuEntry(QStringLiteral("3")).enabled);

    using A = WenlornKeyAction;
    using C = WenlornControl;
    struct Case {
        C control;
        int key, shift;
        A action;
        bool swallowed;
    };
    const Case cases[] = {
        {C::RightList, Qt::Key_PageUp, 0, A::PrevFile, true},
        {C::RightList, Qt::Key_PageDown, 1, A::NextFile, true},
        {C::RightList, Qt::Key_Left, 0, A::PrevUnit, true},
        {C::RightList, Qt::Key_Right, 0, A::NextUnit, true},
        {C::RightList, Qt::Key_D, 2, A::DeleteSelected, false},
        {C::RightList, Qt::Key_D, 3, A::None, false},
        {C::RightList, Qt::Key_K, 2, A::KeepSelected, false},
        {C::RightList, Qt::Key_S, 2, A::Save, false},
        {C::RightList, Qt::Key_S, 0, A::None, false},
        {C::UnitBox, Qt::Key_Up, 0, A::PrevUnit, true},
        {C::UnitBox, Qt::Key_Minus, 0, A::PrevUnit, true},
        {C::UnitBox, Qt::Key_Equal, 0, A::NextUnit, true},
        {C::UnitBox, Qt::Key_Down, 0, A::NextUnit, true},
        {C::UnitBox, Qt::Key_S, 2, A::Save, false},
        {C::UnitBox, Qt::Key_PageDown, 0, A::None, false},
        {C::LeftList, Qt::Key_PageDown, 0, A::NextFile, true},
        {C::FileNameBox, Qt::Key_PageUp, 0, A::PrevFile, true},
        {C::LeftList, Qt::Key_Left, 0, A::None, false},
        // The "-" and "=" keys of the main keyboard act whatever modifier is held: with Shift
        // they come as "_" and "+".
        {C::UnitBox, Qt::Key_Underscore, 1, A::PrevUnit, true},
        {C::UnitBox, Qt::Key_Plus, 1, A::NextUnit, true},
        {C::UnitBox, Qt::Key_Minus, 2, A::PrevUnit, true},
        {C::UnitBox, Qt::Key_Equal, 4, A::NextUnit, true},
    };
    for (const Case& c : cases) {
        const WenlornKey k = WenlornKeyOf(c.control, c.key, c.shift);
        EXPECT_EQ(k.action, c.action) << c.key << " " << c.shift;
        EXPECT_EQ(k.swallowed, c.swallowed) << c.key;
    }
    // The "-" and "=" of the number pad do nothing there.
    EXPECT_EQ(WenlornKeyOf(C::UnitBox, Qt::Key_Minus, 0, true).action, A::None);
    EXPECT_EQ(WenlornKeyOf(C::UnitBox, Qt::Key_Plus, 0, true).action, A::None);
}

TEST(WenlornBlocks, AutomaticProcessing) {
    QTemporaryDir d;
    const QString path = d.path() + QStringLiteral("/x-001.txt");
    supercompare_fixture::writeMedia(path, {QStringLiteral("m\tA\t3-3-3-3-3-3-3-3-3-3-3-3-3-3")});
    // Rows of the loader: amounts 4, 1, 3, 2 with combinations in reverse order.
    const WenlornRows loaded = {row("A", itemsWith(2, "31"), 4), row("B", itemsWith(0, "3"), 1),
                                row("C", itemsWith(1, "310"), 3), row("D", itemsWith(1, "31"), 2)};
    const auto loader = [&](const QString&) { return loaded; };
    WenlornBlocks b;
    AutoOptions o;
    o.percentText = QStringLiteral("50");
    o.sortIndex = 4;  // 注数升序
    o.sortByCombo = false;
    o.limitText = QStringLiteral("2");
    AutoResult r = b.runAutoProcessing(path, o, loader);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(r.sortCode, 5);
    EXPECT_EQ(authors(b.rows()), QStringList({"B", "D", "C", "A"}));
    EXPECT_EQ(marked(b.rows()), 2);
    EXPECT_TRUE(b.units().empty());
    o.sortByCombo = true;
    r = b.runAutoProcessing(path, o, loader);
    EXPECT_EQ(r.sortCode, 7);
    EXPECT_EQ(r.shownBlock, 0);
    EXPECT_EQ(b.rightCount(), 2);
    // A share that is no number: file order, nothing marked, and the blocks of the earlier
    // rows gone.
    o.percentText = QStringLiteral("x");
    r = b.runAutoProcessing(path, o, loader);
    EXPECT_EQ(r.sortCode, 0);
    EXPECT_EQ(authors(b.rows()), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(b.rightCount(), 0);
    // No file, or none of its media: nothing changes.
    EXPECT_FALSE(b.runAutoProcessing(d.path() + QStringLiteral("/none.txt"), o, loader).loaded);
    EXPECT_FALSE(b.runAutoProcessing(path, o, [](const QString&) { return WenlornRows{}; }).loaded);
    EXPECT_EQ(b.rows().size(), 4u);
    // The file itself through the loader of the media summaries.
    EXPECT_TRUE(b.runAutoProcessing(path, o).loaded);
    EXPECT_EQ(authors(b.rows()), QStringList({"A"}));
}

}  // namespace test_wenlorn_blocks
