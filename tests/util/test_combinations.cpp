/*
 * Checks the listing of the r-element subsets of 1..n in two forms: an object that is opened and
 * then hands out one subset per call, and a flat table built in one go. A brute force over bit
 * masks supplies the expected lists, so both forms are held to the same lexicographic order. The
 * object counts elements from 1 and the table from 0. Opening must come before asking, and asking
 * past the last subset throws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vb/VbError.h"
#include "util/Combinations.h"

namespace test_combinations {

using util::cCombo;
using util::ComboTable;

namespace {

// Every r-subset of 1..n in lexicographic order, by brute force over bit masks.
std::vector<std::vector<int>> bruteForce(int n, int r) {
    std::vector<std::vector<int>> all;
    // The shift needs n below the bit width of unsigned; the caller here stops at 10, which is
    // 1024 masks.
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        if (__builtin_popcount(mask) != r) continue;
        std::vector<int> c;
        for (int i = 0; i < n; ++i)
            if (mask & (1u << i)) c.push_back(i + 1);
        all.push_back(c);
    }
    // Mask order is not lexicographic: for n = 4, r = 2, mask 6 gives {2, 3} before mask 9 gives
    // {1, 4}.
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

TEST(Combinations, EnumerationMatchesBruteForceForSmallNR) {
    for (int n = 1; n <= 10; ++n) {
        for (int r = 1; r <= n; ++r) {
            const auto expected = bruteForce(n, r);
            cCombo combo;
            ASSERT_EQ(combo.OpenComb(n, r), int(expected.size())) << n << " " << r;
            for (const auto& e : expected) {
                const auto got = combo.GetCombo();
                ASSERT_EQ(std::vector<int>(got.begin(), got.end()), e) << n << " " << r;
            }
            EXPECT_THROW(combo.GetCombo(), vb::Error);

            const util::CombTable t = ComboTable(n, r);
            ASSERT_EQ(t.Count, int(expected.size()));
            ASSERT_EQ(t.R, r);
            // The position comes first in at(), then the combination, and the table's values are
            // one below the brute force's.
            for (int c = 0; c < t.Count; ++c)
                for (int p = 0; p < r; ++p) ASSERT_EQ(t.at(p, c), expected[c][p] - 1);
        }
    }
}

TEST(Combinations, ArgumentOrderAndFirstLast) {
    cCombo a, b;
    // C(14, 9) = 2002, and the larger argument is taken as n whichever place it stands in.
    EXPECT_EQ(a.OpenComb(14, 9), 2002);
    EXPECT_EQ(b.OpenComb(9, 14), 2002);
    EXPECT_EQ(a.GetCombo(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<int32_t> last;
    // The loop starts at 1 because one subset was taken above; 2001 more calls reach the last.
    for (int i = 1; i < 2002; ++i) last = a.GetCombo();
    EXPECT_EQ(last, (std::vector<int32_t>{6, 7, 8, 9, 10, 11, 12, 13, 14}));

    cCombo five;
    EXPECT_EQ(five.OpenComb(5, 5), 1);
    EXPECT_EQ(five.GetCombo(), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    cCombo s;
    s.OpenComb(5, 3);
    std::vector<std::vector<int32_t>> seq;
    for (int i = 0; i < 10; ++i) seq.push_back(s.GetCombo());
    EXPECT_EQ(seq.front(), (std::vector<int32_t>{1, 2, 3}));
    // The order runs 123, 124, 125, 134, so index 3 is the first subset whose middle element
    // moves.
    EXPECT_EQ(seq[3], (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(seq.back(), (std::vector<int32_t>{3, 4, 5}));
}

TEST(Combinations, EmptyCasesAndTables) {
    cCombo c;
    EXPECT_EQ(c.OpenComb(0, 5), 0);
    EXPECT_THROW(c.GetCombo(), vb::Error);  // nothing opened
    EXPECT_TRUE(c.GetAllComb(0, 5).isEmpty());
    EXPECT_TRUE(ComboTable(5, 0).isEmpty());
    EXPECT_TRUE(ComboTable(-3, 2).isEmpty());

    const util::CombTable t = ComboTable(9, 5);
    ASSERT_EQ(t.Count, 126);
    EXPECT_EQ(std::vector<int32_t>(t.data.begin(), t.data.begin() + 5),
              (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // Combinations lie end to end, five values each, so the last five are the 126th.
    EXPECT_EQ(std::vector<int32_t>(t.data.end() - 5, t.data.end()), (std::vector<int32_t>{4, 5, 6, 7, 8}));

    cCombo g;
    const util::CombTable four = g.GetAllComb(4, 2);
    EXPECT_EQ(four.data, (std::vector<int32_t>{0, 1, 0, 2, 0, 3, 1, 2, 1, 3, 2, 3}));
    // GetAllComb leaves the object at the end of its enumeration.
    EXPECT_THROW(g.GetCombo(), vb::Error);
}

}  // namespace test_combinations
