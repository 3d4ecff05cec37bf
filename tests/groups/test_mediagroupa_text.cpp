// Compact media group: the text of its records in the output codes 0..4 and the members that
// write all, a range, the unmarked, the complemented, a slice or one record.
#include <gtest/gtest.h>

#include "groups/GroupText.h"
#include "groups/cMediaGroupA.h"
#include "model/cQuarnelby.h"
#include "test_mediagroupa_data.h"

namespace test_mediagroupa_text {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

// Pins the text cMediaGroupA writes: five hand-written lines, one per output code, are the
// expected form of a single example record, and the group writers are compared with them or with
// one another. Small helper groups feed the cases: one known record, numbered records for order
// and slices, and three records with an unwritable one in the middle. MediaString gives one line
// without a line end, so several group texts are checked as its results joined by CRLF. Some
// refusals show as an empty text, others as an error whose number errorOf hands back.
const QString kLines[5] = {
    QStringLiteral("Weekly\tDesk\t3-310-0-31-1-10-30-3-31-0-10-1-310-30"),
    QStringLiteral("Y|Desk|3(310)0(31)1(10)(30)3(31)0(10)1(310)(30)|0-14|0-14|保留"),
    QStringLiteral("Desk=3-310-0-31-1-10-30-3-31-0-10-1-310-30"),
    QStringLiteral("3(310)0(31)1(10)(30)3(31)0(10)1(310)(30)"),
    QStringLiteral("3-310-0-31-1-10-30-3-31-0-10-1-310-30"),
};

cMediaGroupA exampleGroup() {
    cMediaGroupA g;
    // 1536 is the number Media2Select finds this record by. The records added by the other helpers
    // carry 1, so {1536} and {1} select different records when both kinds are in one group.
    g.AddItems(kExample, 1536, QStringLiteral("Weekly"), QStringLiteral("Desk"));
    return g;
}

// A group of n records named r1..rn with a mask that changes with the number.
cMediaGroupA numbered(int n) {
    cMediaGroupA g;
    for (int k = 1; k <= n; ++k) {
        MaskItems m = kExample;
        // The first mask runs through 1..7, then 0, and repeats every eight records: record 7
        // begins with 310, record 8 with an empty mask, record 9 with 3 again.
        m[0] = static_cast<uint8_t>(k % 8);
        g.AddItems(m, 1, QStringLiteral("r%1").arg(k), QStringLiteral("a%1").arg(k));
    }
    return g;
}

// A group whose second record holds a byte that is no mask.
cMediaGroupA withUnwritable() {
    cMediaGroupA g = exampleGroup();
    MaskItems bad = kExample;
    // A mask has one bit per result, 1 for "3", 2 for "1" and 4 for "0", so valid values are 0..7
    // and 8 is the first without a text. The good records on both sides show whether a range
    // avoids record 2 or runs into it.
    bad[6] = 8;
    g.AddItems(bad, 1, QStringLiteral("bad"), {});
    g.AddItems(kExample, 1, QStringLiteral("third"), {});
    return g;
}

}  // namespace

TEST(MediaGroupAText, WorkedExampleInEveryCode) {
    const cMediaGroupA g = exampleGroup();
    for (int code = 0; code < 5; ++code) {
        // With one unmarked record, the whole group, the range 1..1, the unmarked records and the
        // selection by number are the same record, so all four writers must give the same line.
        EXPECT_EQ(g.MediaText(code), kLines[code] + QStringLiteral("\r\n")) << code;
        EXPECT_EQ(g.MediaTextRange(code, 1, 1), kLines[code] + QStringLiteral("\r\n")) << code;
        EXPECT_EQ(g.MediaText1(code), kLines[code] + QStringLiteral("\r\n")) << code;
        EXPECT_EQ(g.Media2Select({1536}, code), kLines[code] + QStringLiteral("\r\n")) << code;
        if (code != 2) {
            EXPECT_EQ(g.MediaString(1, code), kLines[code]) << code;
        }
    }
    // One record alone: code 2 begins with the name, in the group text with the author.
    EXPECT_EQ(g.MediaString(1, 2), QStringLiteral("Weekly=3-310-0-31-1-10-30-3-31-0-10-1-310-30"));
    // An unknown code on an existing record gives an empty string, not an error.
    EXPECT_TRUE(g.MediaString(1, 5).isEmpty());
    EXPECT_TRUE(g.MediaString(1, -1).isEmpty());
}

TEST(MediaGroupAText, ComplementedMasks) {
    const cMediaGroupA g = exampleGroup();
    // A mask m becomes 7 - m: the first, 1 (3), turns into 6 (10), the third, 4 (0), into 3 (31).
    // The full mask in second place stays 310 here, while MediaTextRev turns it into the empty
    // one, written "?" in code 0 and "#" in code 3.
    EXPECT_EQ(g.MediaTextRev1(0), QStringLiteral("Weekly\tDesk\t10-310-31-0-30-3-1-10-0-31-3-30-310-1\r\n"));
    EXPECT_EQ(g.MediaTextRev(0), QStringLiteral("Weekly\tDesk\t10-?-31-0-30-3-1-10-0-31-3-30-?-1\r\n"));
    EXPECT_EQ(g.MediaTextRev1(3), QStringLiteral("(10)(310)(31)0(30)31(10)0(31)3(30)(310)1\r\n"));
    EXPECT_EQ(g.MediaTextRev(3), QStringLiteral("(10)#(31)0(30)31(10)0(31)3(30)#1\r\n"));

    // The two agree on every mask but the empty and the full one.
    cMediaGroupA all;
    // Record m + 1 is filled with mask m, so line m of the split text belongs to mask m.
    for (uint8_t m = 0; m < 8; ++m) all.AddItems(fill(m), 1, {}, {});
    const QStringList rev = all.MediaTextRev(4).split(QStringLiteral("\r\n"));
    const QStringList rev1 = all.MediaTextRev1(4).split(QStringLiteral("\r\n"));
    // Eight lines and the empty piece after the last CRLF.
    ASSERT_EQ(rev.size(), 9);
    for (int m = 0; m < 8; ++m) {
        if (m == 0 || m == 7)
            EXPECT_NE(rev[m], rev1[m]) << m;
        else
            EXPECT_EQ(rev[m], rev1[m]) << m;
    }
    // MediaTextRev flips 0 to 7 and 7 to 0; MediaTextRev1 keeps both as they are.
    EXPECT_TRUE(rev[0].startsWith(QStringLiteral("310-310")));
    EXPECT_TRUE(rev1[0].startsWith(QStringLiteral("?-?")));
    EXPECT_TRUE(rev[7].startsWith(QStringLiteral("?-?")));
    EXPECT_TRUE(rev1[7].startsWith(QStringLiteral("310-310")));
}

TEST(MediaGroupAText, EmptyGroupWritesNothing) {
    const cMediaGroupA g;
    for (int code : {0, 1, 2, 3, 4, 5}) {
        EXPECT_TRUE(g.MediaText(code).isEmpty());
        EXPECT_TRUE(g.MediaText(code, QStringLiteral("#")).isEmpty());
        EXPECT_TRUE(g.MediaTextRange(code, -3, 10).isEmpty());
        EXPECT_TRUE(g.MediaText1(code).isEmpty());
        EXPECT_TRUE(g.MediaTextX(code).isEmpty());  // no current issue needed
        EXPECT_TRUE(g.MediaTextG(code).isEmpty());
        EXPECT_TRUE(g.MediaTextRev(code).isEmpty());
        EXPECT_TRUE(g.MediaTextRev1(code).isEmpty());
        EXPECT_TRUE(g.MediaSelector(1, 5, code).isEmpty());
        // The record number is checked even when the code is unknown: code 5 also raises error 9
        // here, though it gives an empty string for a record that exists.
        EXPECT_EQ(errorOf([&] { g.MediaString(1, code); }), 9);
    }
    EXPECT_EQ(errorOf([&] { exampleGroup().MediaString(2, 0); }), 9);
    EXPECT_EQ(errorOf([&] { exampleGroup().MediaString(0, 0); }), 9);
}

TEST(MediaGroupAText, LinesAndLineEnds) {
    const cMediaGroupA g = numbered(5);
    const QString text = g.MediaText(4);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 5);
    QString joined;
    for (int k = 1; k <= 5; ++k) joined += g.MediaString(k, 0) + QStringLiteral("\r\n");
    EXPECT_EQ(g.MediaText(0), joined);

    // An unknown code: an empty line per record, except where empty lines are left out.
    EXPECT_EQ(g.MediaText(5), QStringLiteral("\r\n").repeated(5));
    EXPECT_EQ(g.MediaTextRange(-2, 2, 3), QStringLiteral("\r\n").repeated(2));
    EXPECT_EQ(g.MediaTextRev(9), QStringLiteral("\r\n").repeated(5));
    EXPECT_TRUE(g.MediaText1(5).isEmpty());

    // Names and authors are written as held, separators included; empty ones as nothing.
    cMediaGroupA odd;
    odd.AddItems(kExample, 1, QStringLiteral("a\tb"), QString());
    // Three tabs come before the masks: the one inside the name, the one after the name and the
    // one after the empty author. Splitting such a line at tabs therefore does not find the masks
    // in the third field.
    EXPECT_EQ(odd.MediaText(0), QStringLiteral("a\tb\t\t") + kLines[4] + QStringLiteral("\r\n"));
    EXPECT_EQ(odd.MediaText(1).left(3), QStringLiteral("Y||"));
    EXPECT_EQ(odd.MediaText(2).left(2), QStringLiteral("=3"));
}

TEST(MediaGroupAText, EmptyMasksAndTheMissReplacement) {
    cMediaGroupA g;
    MaskItems m = kExample;
    m[1] = 0;
    // The name holds all three characters the replacement acts on and the author one of them.
    // Without a replacement they are written unchanged; with one they change along with the empty
    // mask.
    g.AddItems(m, 1, QStringLiteral("N*?#"), QStringLiteral("A?"));
    EXPECT_EQ(g.MediaText(0), QStringLiteral("N*?#\tA?\t3-?-0-31-1-10-30-3-31-0-10-1-310-30\r\n"));
    EXPECT_EQ(g.MediaText(1), QStringLiteral("Y|A?|3#0(31)1(10)(30)3(31)0(10)1(310)(30)|0-14|0-14|保留\r\n"));
    EXPECT_EQ(g.MediaText(2), QStringLiteral("A?=3-?-0-31-1-10-30-3-31-0-10-1-310-30\r\n"));
    EXPECT_EQ(g.MediaText(3), QStringLiteral("3#0(31)1(10)(30)3(31)0(10)1(310)(30)\r\n"));
    EXPECT_EQ(g.MediaText(4), QStringLiteral("3-?-0-31-1-10-30-3-31-0-10-1-310-30\r\n"));

    // "#" for a match without results in every code, names and authors included.
    EXPECT_EQ(g.MediaText(0, QStringLiteral("#")),
              QStringLiteral("N###\tA#\t3-#-0-31-1-10-30-3-31-0-10-1-310-30\r\n"));
    EXPECT_EQ(g.MediaText(3, QStringLiteral("#")),
              QStringLiteral("3#0(31)1(10)(30)3(31)0(10)1(310)(30)\r\n"));
    EXPECT_EQ(g.MediaText(4, QStringLiteral("#")), QStringLiteral("3-#-0-31-1-10-30-3-31-0-10-1-310-30\r\n"));
    // The three steps run in turn, each on the result of the one before.
    EXPECT_EQ(g.MediaText(3, QStringLiteral("?")),
              QStringLiteral("3?0(31)1(10)(30)3(31)0(10)1(310)(30)\r\n"));
    EXPECT_EQ(g.MediaText(4, QStringLiteral("*")), QStringLiteral("3-*-0-31-1-10-30-3-31-0-10-1-310-30\r\n"));
    // The empty mask is "#" in code 3. The step for "#" makes it "?x", and the later step for "?"
    // turns that "?" into "?x" again, which gives "?xx". In the opposite order the result would be
    // "?x".
    EXPECT_EQ(g.MediaText(3, QStringLiteral("?x")),
              QStringLiteral("3?xx0(31)1(10)(30)3(31)0(10)1(310)(30)\r\n"));
    EXPECT_EQ(g.MediaSelector(1, 1, 0, QStringLiteral("_")), QString());  // one record: nothing
}

TEST(MediaGroupAText, RangeOfRecordNumbers) {
    const cMediaGroupA g = numbered(4);
    // Bounds are cut to 1..Count, so 0..9 over four records is the whole text.
    EXPECT_EQ(g.MediaTextRange(0, 0, 4 + 5), g.MediaText(0));
    EXPECT_EQ(g.MediaTextRange(4, 2, 3),
              g.MediaString(2, 4) + QStringLiteral("\r\n") + g.MediaString(3, 4) + QStringLiteral("\r\n"));
    // A range that is reversed, or that begins after the last record, is empty and raises no
    // error.
    EXPECT_TRUE(g.MediaTextRange(0, 3, 2).isEmpty());
    EXPECT_TRUE(g.MediaTextRange(0, 5, 9).isEmpty());
    // The extreme bounds must be cut before any length is worked out from them, as their
    // difference does not fit in 32 bits.
    EXPECT_EQ(g.MediaTextRange(0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
              g.MediaText(0));
}

TEST(MediaGroupAText, UnmarkedRecordsOnly) {
    cMediaGroupA g = numbered(5);
    g.setSkipped(2, true);
    g.setSkipped(5, true);
    // Marking a middle record and the last one shows that the rest keep their order and that no
    // line end is left behind for a marked record.
    EXPECT_EQ(g.MediaText1(0), g.MediaString(1, 0) + QStringLiteral("\r\n") + g.MediaString(3, 0) +
                                   QStringLiteral("\r\n") + g.MediaString(4, 0) + QStringLiteral("\r\n"));
    EXPECT_EQ(g.MediaText(0).count(QStringLiteral("\r\n")), 5);  // the others ignore the mark
}

TEST(MediaGroupAText, SelectorSlices) {
    const cMediaGroupA g = numbered(6);
    // This helper takes the first and last record number, both included, whereas MediaSelector
    // takes a start and a count: (2, 3) there is lines(2, 4) here.
    auto lines = [&](int from, int to, int code) {
        QString s;
        for (int k = from; k <= to; ++k) s += g.MediaString(k, code) + QStringLiteral("\r\n");
        return s;
    };
    EXPECT_EQ(g.MediaSelector(2, 3, 0), lines(2, 4, 0));
    EXPECT_EQ(g.MediaSelector(5, 10, 1), lines(5, 6, 1));  // no further than Count
    EXPECT_EQ(g.MediaSelector(1, 6, 1), g.MediaText(1));
    // Any other code still gives one line end for each record in the slice, here two.
    EXPECT_EQ(g.MediaSelector(2, 2, 2), QStringLiteral("\r\n\r\n"));  // codes 0 and 1 only
    EXPECT_TRUE(g.MediaSelector(3, 0, 0).isEmpty());
    EXPECT_TRUE(g.MediaSelector(7, 2, 0).isEmpty());
    // A count of 0 gives nothing even from start 0; the same start with a count of 3 raises error
    // 9.
    EXPECT_TRUE(g.MediaSelector(0, 0, 0).isEmpty());
    EXPECT_EQ(errorOf([&] { g.MediaSelector(0, 3, 0); }), 9);
    // A start and count whose sum exceeds the 32-bit range raise error 6, although a count that
    // merely runs past the last record, as in (5, 10), is cut.
    EXPECT_EQ(errorOf([&] { g.MediaSelector(std::numeric_limits<int32_t>::max(), 1, 0); }), 6);
    EXPECT_EQ(errorOf([&] { g.MediaSelector(2, std::numeric_limits<int32_t>::max(), 0); }), 6);
    // A slice over the whole group equals MediaText for six records, but a group of one record
    // gives nothing.
    EXPECT_TRUE(numbered(1).MediaSelector(1, 1, 0).isEmpty());
}

TEST(MediaGroupAText, UnwritableRecord) {
    const cMediaGroupA g = withUnwritable();
    // MediaText and MediaTextRange answer an unwritable record with an empty text; the writers
    // below that raise error 9 must be called with that in mind.
    EXPECT_TRUE(g.MediaText(0).isEmpty());  // never a partial text
    EXPECT_TRUE(g.MediaText(4, QStringLiteral("#")).isEmpty());
    EXPECT_TRUE(g.MediaTextRange(3, 1, 3).isEmpty());
    // Only records inside the range are written, so record 2 does no harm to a range that starts
    // after it.
    EXPECT_EQ(g.MediaTextRange(3, 3, 3), QStringLiteral("3(310)0(31)1(10)(30)3(31)0(10)1(310)(30)\r\n"));
    EXPECT_EQ(errorOf([&] { g.MediaText1(0); }), 9);
    EXPECT_EQ(errorOf([&] { g.MediaTextRev(0); }), 9);
    EXPECT_EQ(errorOf([&] { g.MediaTextRev1(0); }), 9);
    EXPECT_EQ(errorOf([&] { g.MediaSelector(1, 3, 0); }), 9);
    EXPECT_EQ(errorOf([&] { g.MediaString(2, 3); }), 9);
    // The number 1 matches records 2 and 3, so the selection meets the bad record.
    EXPECT_EQ(errorOf([&] { g.Media2Select({1}, 0); }), 9);
    EXPECT_EQ(g.MediaString(1, 3), kLines[3]);

    // The record of a media without masks cannot be written either; with the mark it is left out.
    cMediaGroupA h = exampleGroup();
    h.AddMedia(model::cQuarnelby());
    EXPECT_TRUE(h.MediaText(0).isEmpty());
    // MediaText1 passes over a marked record before trying to write it, so the mark is enough to
    // get the rest out.
    h.setSkipped(2, true);
    EXPECT_EQ(h.MediaText1(0), kLines[0] + QStringLiteral("\r\n"));
}

TEST(MediaGroupAText, LargeGroupLosesNoLineAcrossYields) {
    const cMediaGroupA g = numbered(2000);
    const QString text = g.MediaText(2);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2000);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Index 727 is record 728, whose first mask is empty (728 % 8 = 0). Each of the 2000 records
    // carries the number 1, so the selection covers them all and the same index compares one
    // record through two writers.
    EXPECT_EQ(lines[727], g.Media2Select({1}, 2).split(QStringLiteral("\r\n"))[727]);
    EXPECT_TRUE(lines[1999].startsWith(QStringLiteral("a2000=")));
    EXPECT_EQ(g.MediaTextRange(2, 1, 2000), text);
}

TEST(MediaGroupAText, AppendMediaLineLeavesBadMasksAlone) {
    QString out = QStringLiteral("x");
    MaskItems bad = kExample;
    // Thirteen good masks come before the bad one, so an unchanged "x" shows that a failed call
    // leaves no half-written line in the buffer.
    bad[13] = 200;
    EXPECT_FALSE(groups::AppendMediaLine(out, bad, {}, {}, 3));
    EXPECT_EQ(out, QStringLiteral("x"));
    // True means that nothing failed, not that text was added: with an unknown code the bad mask
    // does not matter.
    EXPECT_TRUE(groups::AppendMediaLine(out, bad, {}, {}, 7));  // unknown code: nothing to write
    EXPECT_EQ(out, QStringLiteral("x"));
}

}  // namespace test_mediagroupa_text
