// The draw table's stamp: copies show their source's stamp, and every access that can change
// entries gives the table a stamp no other table has had.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "model/OutcomeTable.h"

namespace test_draw_table {

using model::DrawTable;

TEST(DrawTableStamp, CopiesShowTheSourcesStamp) {
    DrawTable a(100, 5);
    const uint64_t s = a.stamp();
    EXPECT_NE(s, 0u);
    EXPECT_EQ(a.stamp(), s);
    const DrawTable copied = a;
    EXPECT_EQ(copied.stamp(), s);
    DrawTable assigned(3, 1);
    assigned = a;
    EXPECT_EQ(assigned.stamp(), s);
    EXPECT_TRUE(assigned == a);

    // Moved: the new owner keeps the stamp, the emptied table gets another.
    DrawTable source = a;
    DrawTable moved = std::move(source);
    EXPECT_EQ(moved.stamp(), s);
    EXPECT_NE(source.stamp(), s);  // NOLINT(bugprone-use-after-move): emptied, not gone
    DrawTable target(7, 7);
    DrawTable source2 = a;
    target = std::move(source2);
    EXPECT_EQ(target.stamp(), s);
    EXPECT_NE(source2.stamp(), s);  // NOLINT(bugprone-use-after-move)

    // Tables built alike are not copies of each other: each has its own stamp.
    const DrawTable b(100, 5);
    EXPECT_NE(b.stamp(), s);
}

TEST(DrawTableStamp, EveryAccessThatCanWriteGivesANewStamp) {
    const DrawTable original(50, 2);
    const std::pair<const char*, std::function<void(DrawTable&)>> writes[] = {
        {"operator[]", [](DrawTable& t) { t[3] = 1; }},
        {"data()", [](DrawTable& t) { t.data()[49] = 1; }},
        {"begin()", [](DrawTable& t) { *t.begin() = 1; }},
        {"end()", [](DrawTable& t) { *(t.end() - 1) = 1; }},
        {"resize", [](DrawTable& t) { t.resize(60); }},
        {"resize with a value", [](DrawTable& t) { t.resize(40, 2); }},
        {"assign", [](DrawTable& t) { t.assign(50, 2); }},
        {"assign a range",
         [](DrawTable& t) {
             const int16_t e[] = {1, 2};
             t.assign(std::begin(e), std::end(e));
         }},
        {"push_back", [](DrawTable& t) { t.push_back(2); }},
        {"insert", [](DrawTable& t) { t.insert(t.end(), 2, int16_t(2)); }},
        {"clear", [](DrawTable& t) { t.clear(); }},
    };
    std::set<uint64_t> seen{original.stamp()};
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        DrawTable t = original;
        ASSERT_EQ(t.stamp(), original.stamp());
        write(t);
        // Never a stamp seen before, even where the entries came out the same (assign).
        EXPECT_TRUE(seen.insert(t.stamp()).second);
        EXPECT_EQ(t.stamp(), t.stamp());
    }
    // Reading through a const table keeps the stamp.
    DrawTable t = original;
    const DrawTable& ct = t;
    int sum = 0;
    for (const int16_t e : ct) sum += e + ct[0] + ct.data()[1];
    EXPECT_EQ(sum, 50 * 6);
    EXPECT_EQ(t.stamp(), original.stamp());
}

}  // namespace test_draw_table
