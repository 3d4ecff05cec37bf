/*
 * Checks the position rules, storage growth and object lifetime of two lists that count from 1,
 * and the editing and searching of a string builder. The list tests put the same calls to
 * cArrayList and cIndexCollection and compare their contents, so the two must keep to one set of
 * rules. Tracked objects add to a counter as they die, which shows when the object list lets go of
 * them. Refused calls are checked by error number, and mostly followed by a look at the contents
 * to see that nothing changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/vb/VbError.h"
#include "util/cArrayList.h"
#include "util/cIndexCollection.h"
#include "util/cStringBuilder.h"

namespace test_lists {

using util::cArrayList;
using util::cIndexCollection;
using util::cStringBuilder;

namespace {

// An object that counts how often it has been destroyed.
struct Tracked {
    // The counter is optional; when given, it must outlive the object, since the destructor writes
    // to it.
    explicit Tracked(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
    ~Tracked() {
        if (deaths) ++*deaths;
    }
    int value;
    int* deaths;
};

using List = cArrayList<Tracked>;

void fill(List& l, std::initializer_list<int> values) {
    // The list ends up holding the one reference to each object, as the temporary pointer is gone
    // after Add.
    for (int v : values) l.Add(std::make_shared<Tracked>(v));
}

std::vector<int> values(const List& l) {
    std::vector<int> out;
    // Positions run from 1 to Count inclusive; starting at 0 would raise error 9.
    for (int i = 1; i <= l.Count(); ++i) out.push_back(l.Item(i)->value);
    return out;
}

std::vector<int> values(const cIndexCollection& l) {
    std::vector<int> out;
    for (int i = 1; i <= l.Count(); ++i) out.push_back(l.Item(i));
    return out;
}

// Turns a raised vb::Error into its number, with 0 for a call that went through. Other exceptions
// pass on and fail the test.
long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace

// ---- position rules, checked on both lists ---------------------------------------

TEST(ListsPositions, AddAppendsOutsideRangeAndInsertsInside) {
    List l;
    cIndexCollection n;
    fill(l, {1, 2, 3});
    for (int v : {1, 2, 3}) n.Add(v);
    l.Add(std::make_shared<Tracked>(0), 1);
    n.Add(0, 1);
    EXPECT_EQ(values(l), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(values(n), (std::vector<int>{0, 1, 2, 3}));
    // A position inside the list puts the new item before the one standing there: 9 at position 3
    // of 0, 1, 2, 3 gives 0, 1, 9, 2, 3.
    l.Add(std::make_shared<Tracked>(9), 3);
    n.Add(9, 3);
    EXPECT_EQ(values(l), (std::vector<int>{0, 1, 9, 2, 3}));
    EXPECT_EQ(values(n), (std::vector<int>{0, 1, 9, 2, 3}));
    // 0, -1, Count + 1 and far beyond append.
    for (int step = 0; step < 4; ++step) {
        // Count is read afresh on each pass: two appends have made it 7 by step 2, so the index
        // tried there is 8.
        const int idx = step == 0 ? 0 : step == 1 ? -1 : step == 2 ? l.Count() + 1 : 100;
        l.Add(std::make_shared<Tracked>(idx), idx);
        n.Add(idx, idx);
        EXPECT_EQ(l.Item(l.Count())->value, idx);
        EXPECT_EQ(n.Item(n.Count()), idx);
    }
    EXPECT_EQ(l.Count(), 9);
    EXPECT_EQ(n.Count(), 9);
}

// Remove does not refuse a bad position but falls back to the last item, so with five items 9, 0
// and -1 all do what 5 does. A caller with a wrong index loses an item without an error.
TEST(ListsPositions, RemoveOutOfRangeRemovesTheLastItem) {
    struct Case {
        int index;
        std::vector<int> left;
    };
    const Case cases[] = {
        {3, {1, 2, 4, 5}},  {1, {2, 3, 4, 5}}, {4, {1, 2, 3, 5}},  // inside
        {5, {1, 2, 3, 4}},  {9, {1, 2, 3, 4}}, {0, {1, 2, 3, 4}},  // Count, beyond, 0
        {-1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        List l;
        cIndexCollection n;
        fill(l, {1, 2, 3, 4, 5});
        for (int v : {1, 2, 3, 4, 5}) n.Add(v);
        l.Remove(c.index);
        n.Remove(c.index);
        EXPECT_EQ(values(l), c.left);
        EXPECT_EQ(values(n), c.left);
    }
    // With nothing to fall back on, Remove leaves an empty list as it is and raises no error.
    List empty;
    cIndexCollection emptyN;
    empty.Remove(1);
    emptyN.Remove(0);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(emptyN.Count(), 0);
}

// Reading and overwriting are strict where Add and Remove are lenient: a position outside 1 to
// Count raises error 9, and in an empty list that includes position 1.
TEST(ListsPositions, ItemOutsideRangeRaisesError9) {
    List l;
    cIndexCollection n;
    EXPECT_EQ(errorOf([&] { l.Item(1); }), 9);
    EXPECT_EQ(errorOf([&] { n.Item(1); }), 9);
    fill(l, {1, 2, 3});
    for (int v : {1, 2, 3}) n.Add(v);
    for (int idx : {0, -1, 4}) {
        SCOPED_TRACE(idx);
        EXPECT_EQ(errorOf([&] { l.Item(idx); }), 9);
        EXPECT_EQ(errorOf([&] { n.Item(idx); }), 9);
        EXPECT_EQ(errorOf([&] { l.setItem(idx, std::make_shared<Tracked>(7)); }), 9);
        EXPECT_EQ(errorOf([&] { n.setItem(idx, 7); }), 9);
        EXPECT_FALSE(l.Exists(idx));
        EXPECT_FALSE(n.Exists(idx));
    }
    EXPECT_TRUE(l.Exists(3));
    EXPECT_TRUE(n.Exists(3));
    EXPECT_EQ(values(l), (std::vector<int>{1, 2, 3}));  // failed calls changed nothing
    EXPECT_EQ(values(n), (std::vector<int>{1, 2, 3}));
    n.setItem(2, 20);
    l.setItem(2, std::make_shared<Tracked>(20));
    EXPECT_EQ(values(l), (std::vector<int>{1, 20, 3}));
    EXPECT_EQ(values(n), (std::vector<int>{1, 20, 3}));
}

TEST(ListsPositions, AllocationSizeAndStorage) {
    cIndexCollection n;
    EXPECT_EQ(n.AllocationSize(), 1);
    n.setAllocationSize(300);
    EXPECT_EQ(n.AllocationSize(), 300);
    // A refused size raises error 5 and leaves the earlier setting of 300 in force.
    EXPECT_EQ(errorOf([&] { n.setAllocationSize(0); }), 5);
    EXPECT_EQ(n.AllocationSize(), 300);
    n.Add(1);
    EXPECT_GE(n.capacity(), 300);
    for (int i = 2; i <= 1000; ++i) n.Add(i);
    EXPECT_EQ(n.Count(), 1000);
    EXPECT_EQ(n.Item(1000), 1000);
    const int cap = n.capacity();
    n.Clear();
    EXPECT_EQ(n.Count(), 0);
    EXPECT_EQ(n.capacity(), cap);  // storage kept for reuse
    n.Add(5);
    EXPECT_EQ(n.capacity(), cap);
    EXPECT_EQ(n.Item(1), 5);
    // Trims to the item count and not to a multiple of the allocation size: one item leaves a
    // capacity of 1, although the step is 300.
    n.HeapMinimize();
    EXPECT_EQ(n.capacity(), 1);
    // Clear alone keeps the storage; the HeapMinimize after it is what brings the capacity to 0.
    n.Clear();
    n.HeapMinimize();
    EXPECT_EQ(n.capacity(), 0);  // released

    List l;
    l.setAllocationSize(20);
    EXPECT_EQ(errorOf([&] { l.setAllocationSize(-3); }), 5);
    fill(l, {1, 2});
    l.Clear();
    l.HeapMinimize();
    EXPECT_EQ(l.capacity(), 0);
}

// ---- object lifetime in cArrayList ----------------------------------------------

TEST(ListsObjects, ListKeepsItemsAliveAndLetsGoExactlyOnce) {
    // Declared outside the block so that it is still there when the list's end destroys the last
    // object.
    int deaths = 0;
    auto make = [&](int v) { return std::make_shared<Tracked>(v, &deaths); };
    {
        List l;
        l.Add(make(1));
        l.Add(make(2));
        l.Add(make(3));
        l.Add(make(4));
        l.Add(make(5));
        EXPECT_EQ(deaths, 0);  // the list holds the only references

        // A weak pointer watches the object without keeping it alive; a shared one would hold off
        // the death expected below.
        std::weak_ptr<Tracked> second = l.Item(2);
        l.Remove(2);
        EXPECT_TRUE(second.expired());
        EXPECT_EQ(deaths, 1);

        // A reference taken through Item outlives removal.
        auto kept = l.Item(1);
        l.Remove(1);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(kept.use_count(), 1);
        kept.reset();
        EXPECT_EQ(deaths, 2);

        // Items 3, 4 and 5 are left here, so this replaces 3 and makes the third death; clearing
        // 30, 4 and 5 then brings the total to 6.
        l.setItem(1, make(30));  // overwriting gives up the old item
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(l.Count(), 3);
        l.Clear();
        EXPECT_EQ(deaths, 6);
        l.Add(make(6));
    }
    EXPECT_EQ(deaths, 7);  // ending the list lets go of what it still held
}

// A null pointer is refused with error 91 on both ways in, so code that reads an item need not
// expect null.
TEST(ListsObjects, NoObjectIsRefused) {
    List l;
    fill(l, {1});
    EXPECT_EQ(errorOf([&] { l.Add(nullptr); }), 91);
    EXPECT_EQ(errorOf([&] { l.setItem(1, nullptr); }), 91);
    EXPECT_EQ(values(l), std::vector<int>{1});
}

// ---- string builder ------------------------------------------------------------

TEST(StringBuilder, GrowsByWholeChunksAndKeepsText) {
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    // Capacity is counted in characters and rounded up to whole chunks: 20000 needs three of 8192,
    // which is 24576. The 4576 characters added later fill that exactly, and one more calls for a
    // fourth chunk.
    const QString big(20000, QChar('x'));
    sb.Append(big);
    EXPECT_EQ(sb.Length(), 20000);
    EXPECT_EQ(sb.Capacity(), 24576);
    EXPECT_EQ(sb.ToString(), big);
    sb.Append(u"");
    EXPECT_EQ(sb.Length(), 20000);
    sb.AppendByVal(QString(4576, QChar('y')));
    EXPECT_EQ(sb.Capacity(), 24576);  // exactly full: no growth
    sb.Append(u"z");
    EXPECT_EQ(sb.Capacity(), 32768);
    EXPECT_EQ(sb.Length(), 24577);
    EXPECT_TRUE(sb.ToString().endsWith(QStringLiteral("yz")));

    // 24577 of 32768 are used, leaving 8191 free, one less than a chunk, so there is no whole
    // chunk to give back.
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 32768);  // free room is within one chunk
    sb.setTheString(u"abc");
    EXPECT_EQ(sb.Capacity(), 32768);  // never shrinks on its own
    EXPECT_EQ(sb.ToString(), "abc");
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 8192);
    // Empty text is the exception to keeping storage: setting it releases the buffer at once,
    // without HeapMinimize.
    sb.setTheString(u"");
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_TRUE(sb.ToString().isEmpty());
}

TEST(StringBuilder, ManyAppendsBuildTheWholeText) {
    cStringBuilder sb;
    // A tiny chunk makes the buffer grow almost line by line. The capacity must stay the smallest
    // multiple of 7 that holds the text, so at most 6 characters are free.
    sb.setChunkSize(7);
    QString expected;
    for (int i = 0; i < 2000; ++i) {
        const QString line = QString::number(i) + "\r\n";
        sb.Append(line);
        expected += line;
    }
    EXPECT_EQ(sb.ToString(), expected);
    EXPECT_EQ(sb.Capacity() % 7, 0);
    EXPECT_LT(sb.Capacity() - sb.Length(), 7);
}

// Insert and Remove count from 0, and a position equal to Length is still valid: Insert appends
// there, and Remove accepts it with a count of 0.
TEST(StringBuilder, InsertAndRemovePositions) {
    cStringBuilder sb;
    sb.setTheString(u"abcdefg");
    sb.Insert(0, u"<");
    sb.InsertByVal(sb.Length(), u">");
    EXPECT_EQ(sb.ToString(), "<abcdefg>");
    EXPECT_EQ(errorOf([&] { sb.Insert(sb.Length() + 1, u"!"); }), 9);
    EXPECT_EQ(errorOf([&] { sb.Insert(-1, u"!"); }), 9);
    EXPECT_EQ(sb.ToString(), "<abcdefg>");

    sb.setTheString(u"abcdefg");
    // Seven characters are held and 5 + 3 reaches 8, so the call is refused as a whole instead of
    // removing the two that exist.
    EXPECT_EQ(errorOf([&] { sb.Remove(5, 3); }), 9);
    EXPECT_EQ(errorOf([&] { sb.Remove(-1, 1); }), 9);
    EXPECT_EQ(errorOf([&] { sb.Remove(8, 0); }), 9);
    EXPECT_EQ(errorOf([&] { sb.Remove(1, -1); }), 9);
    // Start plus count would overflow a 32-bit int here, so a bounds check that simply adds them
    // could let this through.
    EXPECT_EQ(errorOf([&] { sb.Remove(1, 2147483647); }), 9);
    EXPECT_EQ(sb.ToString(), "abcdefg");
    sb.Remove(2, 3);
    EXPECT_EQ(sb.ToString(), "abfg");
    sb.Remove(4, 0);
    sb.Remove(0, 4);
    EXPECT_EQ(sb.Length(), 0);
}

// Find counts from 1, unlike Insert and Remove, and gives 0 for no match. A result must therefore
// be lowered by one before it is used as their position.
TEST(StringBuilder, FindLooksOnlyInTheBuiltText) {
    cStringBuilder sb;
    sb.Append(u"abcABCabc");
    EXPECT_EQ(sb.Find(u"c"), 3);
    EXPECT_EQ(sb.Find(u"c", 4), 9);  // the last character is found at Length
    EXPECT_EQ(sb.Find(u"c", 0), 3);  // start below 1 searches from the start
    EXPECT_EQ(sb.Find(u"c", -5), 3);
    EXPECT_EQ(sb.Find(u"c", 10), 0);
    EXPECT_EQ(sb.Find(u"C", 1), 6);
    EXPECT_EQ(sb.Find(u"C", 1, Qt::CaseInsensitive), 3);
    EXPECT_EQ(sb.Find(u"bc", 9), 0);  // would reach past the end
    EXPECT_EQ(sb.Find(u" "), 0);      // the free room is never searched
    EXPECT_EQ(sb.Find(u"xyz"), 0);
}

TEST(StringBuilder, ChunkSizeLimits) {
    cStringBuilder sb;
    sb.setChunkSize(100);
    EXPECT_EQ(sb.ChunkSize(), 100);
    // Too large a chunk raises error 6 and one below 1 raises error 5; the size set before stays.
    // The largest accepted value is one less than 1 << 30.
    EXPECT_EQ(errorOf([&] { sb.setChunkSize(1 << 30); }), 6);
    EXPECT_EQ(errorOf([&] { sb.setChunkSize(0); }), 5);
    EXPECT_EQ(sb.ChunkSize(), 100);
    sb.setChunkSize((1 << 30) - 1);
    EXPECT_EQ(sb.ChunkSize(), (1 << 30) - 1);
}

}  // namespace test_lists
