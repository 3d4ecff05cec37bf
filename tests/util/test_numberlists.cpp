/*
 * Exercises three number lists, cArraySortLng, cArraySort and cArraySortDbl, which hold int32_t,
 * float and double items at positions counted from 1. The NumberLists tests cover storage, sorting
 * and the index of original positions; the NumberStats tests cover measures over the whole list or
 * a range of positions. Some members reorder the list they read, so the order of calls matters and
 * many checks start from a fresh list. Lists are filled through listOf, read back through itemsOf,
 * and error numbers are caught through errorOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/vb/VbError.h"
#include "util/cArraySort.h"

namespace test_numberlists {

namespace {

// L is named by the caller while T is deduced from the braces, so the values must share one type.
// The cast lets whole-number literals fill a double list, and plain Add appends, so the list
// starts in the written order.
template <typename L, typename T>
L listOf(std::initializer_list<T> values) {
    L l;
    for (T v : values) l.Add(static_cast<typename L::Element>(v));
    return l;
}

template <typename L>
std::vector<typename L::Element> itemsOf(const L& l) {
    return l.Items();
}

// Returns 0 when f raises nothing. An exception other than vb::Error passes through and fails the
// test.
long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace

TEST(NumberLists, NewListIsEmpty) {
    cArraySortLng l;
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Item(1), -1);
    // On an empty list an index out of range gives 0; once there are items it raises error 9, as
    // the next test shows.
    EXPECT_EQ(l.ItemIdx(5), 0);
    EXPECT_TRUE(l.Items().empty());
    EXPECT_TRUE(l.SortUp().empty());
    EXPECT_FALSE(l.Exists(1));
    EXPECT_EQ(l.AllocationSize(), 1024);
    cArraySort f;
    EXPECT_EQ(f.Item(0), -1.0f);
}

TEST(NumberLists, ItemIdxRanksKeysAndSortsItems) {
    auto l = listOf<cArraySortLng>({5, 3, 9, 3});
    std::vector<int32_t> idx;
    for (int i = 1; i <= l.Count(); ++i) idx.push_back(l.ItemIdx(i));
    // Position i holds the place the i-th smallest key had before sorting: 3 from 4, 3 from 2, 5
    // from 1, 9 from 3. The equal 3s come out as 4 before 2, so the index sort is not stable and
    // this order is pinned.
    EXPECT_EQ(idx, (std::vector<int32_t>{4, 2, 1, 3}));
    EXPECT_EQ(itemsOf(l), (std::vector<int32_t>{3, 3, 5, 9}));
    EXPECT_EQ(errorOf([&] { l.ItemIdx(0); }), 9);
    EXPECT_EQ(errorOf([&] { l.ItemIdx(5); }), 9);

    // Appending more keys makes the next ItemIdx sort again over the list as it stands.
    l.Add(1);
    EXPECT_FALSE(l.isIndexed());
    // The list stood as 3, 3, 5, 9 when 1 was appended, so the smallest key is at position 5.
    // Positions refer to the list already sorted by the earlier call, not to the order of the
    // first adds.
    EXPECT_EQ(l.ItemIdx(1), 5);
}

TEST(NumberLists, InsertAndRemoveKeepItemsUnchanged) {
    auto l = listOf<cArraySortLng>({1, 2, 3});
    l.Add(7, 2);
    EXPECT_EQ(itemsOf(l), (std::vector<int32_t>{1, 7, 2, 3}));
    auto d = listOf<cArraySortDbl>({1.5, 2.5, 3.5});
    d.Add(7, 2);
    EXPECT_EQ(itemsOf(d), (std::vector<double>{1.5, 7, 2.5, 3.5}));
    auto f = listOf<cArraySort>({1.5f, 2.5f, 3.5f});
    f.Add(7, 99);  // past the end appends
    EXPECT_EQ(itemsOf(f), (std::vector<float>{1.5f, 2.5f, 3.5f, 7}));

    struct Case {
        int32_t index;
        std::vector<int32_t> expect;
    };
    // An index outside 1 to Count, be it 0, 99 or -4, removes the last item instead of failing.
    for (const Case& c : {Case{2, {1, 3}}, Case{3, {1, 2}}, Case{0, {1, 2}}, Case{99, {1, 2}},
                          Case{-4, {1, 2}}, Case{1, {2, 3}}}) {
        auto r = listOf<cArraySortLng>({1, 2, 3});
        r.Remove(c.index);
        EXPECT_EQ(itemsOf(r), c.expect) << "Remove(" << c.index << ")";
    }
    cArraySortLng empty;
    empty.Remove(1);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(NumberLists, GrowthAcrossAllocationStepsAndHeapMinimize) {
    cArraySortLng l;
    l.setAllocationSize(0);  // still makes room for one item at a time
    // Adds 3000 down to 1, so the last item is 1. After the insert at the front it must have moved
    // to position 3001.
    for (int i = 0; i < 3000; ++i) l.Add(3000 - i);
    EXPECT_EQ(l.Count(), 3000);
    l.setAllocationSize(7);
    l.Add(5, 1);
    EXPECT_EQ(l.Item(1), 5);
    EXPECT_EQ(l.Item(3001), 1);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    l.HeapMinimize();
    l.Add(4);
    EXPECT_EQ(l.Items(), (std::vector<int32_t>{4}));
    // Writing past the end raises error 9, whereas reading with Item out of range gives -1.
    EXPECT_EQ(errorOf([&] { l.setItem(2, 1); }), 9);
    l.setItem(1, 8);
    EXPECT_EQ(l.Item(1), 8);
}

TEST(NumberLists, SortsAndOrderedCopies) {
    auto l = listOf<cArraySortLng>({3, 1, 2});
    // Bounds of 0 and 0 stand for the whole list.
    l.Sort(0, 0);
    EXPECT_TRUE(l.isSorted());
    EXPECT_EQ(itemsOf(l), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(l.SortUp(), (std::vector<int32_t>{1, 2, 3}));

    // Sorted mark set: SortUp copies without sorting again.
    l.setItem(1, 9);
    EXPECT_EQ(l.SortUp(), (std::vector<int32_t>{9, 2, 3}));

    auto d = listOf<cArraySortLng>({4, 1, 3, 2});
    // Only positions 2 to 4, holding 1, 3, 2, are copied in descending order. The list itself is
    // left ascending in that range, so the copy and the list run in opposite directions.
    EXPECT_EQ(d.SortDown(2, 4), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(itemsOf(d), (std::vector<int32_t>{4, 1, 2, 3}));

    auto five = listOf<cArraySortDbl>({5, 4, 3, 2, 1});
    EXPECT_TRUE(five.SortUp(3, 2).empty());
    five.Sort(7, 3);  // Lb outside the list starts from position 1
    EXPECT_EQ(itemsOf(five), (std::vector<double>{3, 4, 5, 2, 1}));

    auto s = listOf<cArraySort>({2.5f, -1.0f, 2.5f, 0.0f});
    EXPECT_EQ(s.SortUp(), (std::vector<float>{-1.0f, 0.0f, 2.5f, 2.5f}));
}

TEST(NumberLists, ManyEqualAndPatternedKeysSortCorrectly) {
    cArraySortLng l;
    for (int i = 0; i < 100000; ++i) l.Add(7);
    l.SortIdx();
    std::vector<char> seen(100001, 0);
    // Equal keys may be indexed in any order, so the check is that each position from 1 to 100000
    // turns up exactly once. The two asserts keep the write to seen inside its bounds.
    for (int i = 1; i <= l.Count(); ++i) {
        const int32_t k = l.ItemIdx(i);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 100000);
        seen[static_cast<size_t>(k)]++;
    }
    for (int i = 1; i <= 100000; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], 1);

    // Descending, organ-pipe and few-distinct inputs: the index is a permutation that
    // reads the original keys in ascending order.
    std::vector<int32_t> keys;
    // Odd i lowers the key by i/100 and even i raises it: i = 200 gives 10 + 2 = 12, i = 201 gives
    // 12 - 2 = 10.
    for (int i = 0; i < 5000; ++i) keys.push_back((i * 7919) % 13 - (i % 2 ? i : -i) / 100);
    cArraySortLng k;
    for (int32_t v : keys) k.Add(v);
    int32_t prev = INT32_MIN;
    for (int i = 1; i <= k.Count(); ++i) {
        // The first ItemIdx call sorts k, so the original order survives only in keys. It must
        // also run before k.Item(i) is compared.
        const int32_t key = keys[static_cast<size_t>(k.ItemIdx(i) - 1)];
        ASSERT_EQ(key, k.Item(i));
        ASSERT_LE(prev, key);
        prev = key;
    }
}

// Statistics over 4, 8, 6, 5, 3, 2, 8, 9, 2, 5, each on a fresh list.
TEST(NumberStats, TableOfTenItems) {
    // Sorted, the items are 2, 2, 3, 4, 5, 5, 6, 8, 8, 9. Mt(1) drops one item at each end, giving
    // 41 / 8 = 5.125. var divides the squared deviations, 57.6, by 10, while rsd uses 57.6 / 9 =
    // 6.4 and divides its root by the mean. Freq(5, 3) counts 3, 4, 5, 5, so its limits are
    // inclusive and may come in either order.
    auto fresh = [] { return listOf<cArraySortDbl>({4, 8, 6, 5, 3, 2, 8, 9, 2, 5}); };
    EXPECT_EQ(fresh().CountEx(), 7);
    EXPECT_DOUBLE_EQ(fresh().Median(), 5);
    EXPECT_DOUBLE_EQ(fresh().Large(2), 8);
    EXPECT_DOUBLE_EQ(fresh().Small(3), 3);
    EXPECT_DOUBLE_EQ(fresh().Mt(1), 5.125);
    EXPECT_DOUBLE_EQ(fresh().Ave(), 5.2);
    EXPECT_NEAR(fresh().var(), 5.76, 1e-12);
    EXPECT_NEAR(fresh().stdev(), 2.4, 1e-12);
    EXPECT_NEAR(fresh().rsd(), std::sqrt(6.4) / 5.2, 1e-12);
    EXPECT_EQ(fresh().Freq(5, 3), 4);
    EXPECT_DOUBLE_EQ(fresh().Rank(5), 5);
    EXPECT_EQ(fresh().Mode(), (std::vector<double>{2, 5, 8}));

    auto l = fresh();
    EXPECT_EQ(l.Large(0), -1);
    EXPECT_EQ(l.Large(11), -1);
    // Dropping five items at each end leaves none of the ten, which gives 0. These refused calls
    // must also leave the list unsorted.
    EXPECT_EQ(l.Mt(5), 0);
    EXPECT_FALSE(l.isSorted());
    EXPECT_EQ(itemsOf(l), itemsOf(fresh()));
    // Members that do not order the list leave it as added.
    l.Ave();
    l.var();
    l.Rank(3);
    EXPECT_EQ(itemsOf(l), itemsOf(fresh()));
}

TEST(NumberStats, RunsStreaksAndGaps) {
    // The steps between neighbours are 1, 1, 2, 2, 2, 1, 1, 0. Step 1 occurs four times in two
    // runs, and the list splits into 1-2-3, 5, 7, 9-10-11 and 11, five sections. Step 2 links 3,
    // 5, 7, 9, a length of four items.
    auto s = listOf<cArraySortDbl>({1, 2, 3, 5, 7, 9, 10, 11, 11});
    EXPECT_EQ(s.SeriesCount(1), 4);
    EXPECT_EQ(s.SeriesGroup(1), 2);
    EXPECT_EQ(s.SeriesSection(1), 5);
    EXPECT_EQ(s.SeriesMaxLen(1), 3);
    EXPECT_EQ(s.SeriesCount(2), 3);
    EXPECT_EQ(s.SeriesMaxLen(2), 4);

    auto z = listOf<cArraySortLng>({0, 1, 1, 1, 0, 2, 1, 1, 0, 0, 0, 1});
    const auto before = itemsOf(z);
    EXPECT_EQ(z.Ctn(1), 3);
    EXPECT_EQ(z.Ctn(0), 3);
    // Distance counts the items between two hits, not the difference of positions: the 1s at 8 and
    // 12 have three items between them.
    EXPECT_EQ(z.Distance(1), 3);
    EXPECT_EQ(z.Distance(0), 3);
    EXPECT_EQ(z.Section(), 7);
    EXPECT_EQ(itemsOf(z), before);
    EXPECT_EQ(z.Unique(), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(z.Mode(), (std::vector<float>{1}));

    // The same run counts in the float list, whose tolerance test is in single precision.
    auto f = listOf<cArraySort>({0.1f, 0.2f, 0.3f, 0.5f});
    // In float, 0.3f - 0.2f is not exactly 0.1f, so an exact comparison would miss the second
    // step.
    EXPECT_EQ(f.SeriesCount(0.1f), 2);
    EXPECT_EQ(f.SeriesMaxLen(0.1f), 3);
}

TEST(NumberStats, ModesMediansAndTolerance) {
    // When no value repeats there is no mode, rather than every value being one.
    EXPECT_TRUE((listOf<cArraySortLng>({3, 1, 2}).Mode().empty()));
    EXPECT_EQ((listOf<cArraySortLng>({1, 2, 2, 3, 3}).Mode()), (std::vector<float>{2, 3}));
    EXPECT_EQ((listOf<cArraySortLng>({1, 2, 2, 2, 3, 3}).Mode()), (std::vector<float>{2}));
    EXPECT_FLOAT_EQ((listOf<cArraySortLng>({1, 2, 3, 4}).Median()), 2.5f);
    EXPECT_FLOAT_EQ((listOf<cArraySortLng>({5, 1, 3}).Median()), 3.0f);

    // The gaps are 0.000008 and 0.000012. Unique and Section treat the first as equal and the
    // second as different, while CountEx tells all three values apart.
    auto near = [] { return listOf<cArraySortDbl>({1.0, 1.000008, 1.00002}); };
    EXPECT_EQ(near().Unique(), (std::vector<double>{1.0, 1.00002}));
    EXPECT_EQ(near().Section(), 2);
    EXPECT_EQ(near().CountEx(), 3);

    // A single item or a mean of 0 gives 0 instead of a division by zero. The mean keeps its sign,
    // so negative data gives a negative result.
    EXPECT_EQ((listOf<cArraySortDbl>({4.0}).rsd()), 0);
    EXPECT_EQ((listOf<cArraySortDbl>({-2, 2}).rsd()), 0);
    EXPECT_LT((listOf<cArraySortDbl>({-2, -4}).rsd()), 0);
    EXPECT_EQ((listOf<cArraySortDbl>({1, 2, 3}).Mt(-1)), 0);
}

TEST(NumberStats, IntegerListMeasuresAsFloatAndChecksOverflow) {
    auto l = listOf<cArraySortLng>({7, 2, 4});
    static_assert(std::is_same_v<decltype(l.Median()), float>);
    static_assert(std::is_same_v<decltype(l.Large(1)), int32_t>);
    static_assert(std::is_same_v<decltype(l.Unique()), std::vector<float>>);
    EXPECT_FLOAT_EQ(l.Ave(), 13.0f / 3.0f);
    EXPECT_EQ(l.Large(1), 7);

    auto big = listOf<cArraySortLng>({INT32_MAX, INT32_MAX - 1});
    // The two middle items are added as int32_t, so their sum raises error 6 although the median
    // is returned as float.
    EXPECT_EQ(errorOf([&] { big.Median(); }), 6);
    auto wide = listOf<cArraySortLng>({INT32_MIN, INT32_MAX});
    EXPECT_EQ(errorOf([&] { wide.SeriesCount(1); }), 6);

    cArraySortDbl huge;
    huge.Add(1e308);
    huge.Add(1e308);
    EXPECT_EQ(errorOf([&] { huge.Ave(); }), 6);

    // Neighbour differences and tolerance tests that leave the number type fail the same way
    // (in the order of adding: the run and streak members do not sort).
    auto apartD = listOf<cArraySortDbl>({-1e308, 1e308});
    auto apartF = listOf<cArraySort>({-3e38f, 3e38f});
    EXPECT_EQ(errorOf([&] { apartD.SeriesCount(1); }), 6);
    EXPECT_EQ(errorOf([&] { apartD.Section(); }), 6);
    EXPECT_EQ(errorOf([&] { apartF.SeriesMaxLen(1); }), 6);
    EXPECT_EQ(errorOf([&] { apartF.Ctn(-3e38f); }), 6);
    EXPECT_EQ(errorOf([&] { apartD.Distance(-1e308); }), 6);
    EXPECT_EQ(errorOf([&] { apartF.Unique(); }), 6);
}

TEST(NumberStats, EmptyListAndReversedRange) {
    cArraySortDbl e;
    EXPECT_EQ(e.CountEx(3, 1), 0);
    EXPECT_EQ(e.Median(), 0);
    EXPECT_EQ(e.Large(1), -1);
    EXPECT_EQ(e.Small(1), -1);
    EXPECT_EQ(e.Mt(0), 0);
    EXPECT_EQ(e.rsd(), 0);
    EXPECT_EQ(e.Rank(5), 0);
    EXPECT_TRUE(e.Mode().empty());
    EXPECT_TRUE(e.Unique().empty());
    EXPECT_EQ(e.SeriesSection(1), 0);
    EXPECT_EQ(e.SeriesMaxLen(1), 0);
    EXPECT_EQ(e.Section(), 0);

    // s > e inside the list.
    auto l = listOf<cArraySortDbl>({1, 2, 3, 4, 5});
    // With the start after the end, section and length measures still count the first item and
    // give 1, and Rank gives 1 too. Pair counts, averages and value lists come out as 0 or empty.
    // On an empty list they give 0.
    EXPECT_EQ(l.SeriesSection(1, 4, 2), 1);
    EXPECT_EQ(l.SeriesMaxLen(1, 4, 2), 1);
    EXPECT_EQ(l.Section(4, 2), 1);
    EXPECT_EQ(l.SeriesCount(1, 4, 2), 0);
    EXPECT_EQ(l.Ctn(1, 4, 2), 0);
    EXPECT_EQ(l.Rank(9, 4, 2), 1);
    EXPECT_EQ(l.Ave(4, 2), 0);
    EXPECT_TRUE(l.Unique(4, 2).empty());
    // Sub-range measures.
    EXPECT_DOUBLE_EQ(l.Ave(2, 4), 3);
    EXPECT_EQ(l.Freq(0, 10, 2, 3), 2);
}

}  // namespace test_numberlists
