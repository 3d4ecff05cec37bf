// Compact media group: state, adding and growth, record access, the dispersion test, sources,
// union, single-bet lines, keeping records and the progress event.
#include <gtest/gtest.h>

#include <QSet>

#include "groups/cMediaGroupA.h"
#include "model/cQuarnelby.h"
#include "test_mediagroupa_data.h"

namespace test_mediagroupa {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

// Turns stake output into a QByteArray so that it can be compared with literals and cut with
// mid(). The length is passed explicitly because the vector carries no terminating zero.
QByteArray bytes(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

// GetStakes stands apart from the record accessors checked below: for a record that does not exist
// it returns an empty result instead of raising error 9.
TEST(MediaGroupA, NewGroupIsEmptyAndBounded) {
    cMediaGroupA g;
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(g.AllocationSize(), 1);
    EXPECT_EQ(g.Issue(), 0);
    EXPECT_TRUE(g.Filename().isEmpty());
    EXPECT_EQ(g.AfterCompare(), 0);
    // UBound2 is the record count minus one, so an empty group gives -1 and two records give 1.
    EXPECT_EQ(g.Combo().UBound2(), -1);
    EXPECT_TRUE(g.MediaSource().isEmpty());
    EXPECT_TRUE(g.Media2Source().isEmpty());
    EXPECT_TRUE(g.GetStakes(1).empty());

    const model::cQuarnelby mix = g.Mix();  // a fresh media object
    EXPECT_FALSE(mix.hasItems());
    EXPECT_EQ(mix.Name(), model::cQuarnelby().Name());
    EXPECT_EQ(mix.Author(), model::cQuarnelby().Author());

    // Every member that takes a record number refuses one outside 1..Count.
    EXPECT_EQ(errorOf([&] { g.Name(1); }), 9);
    EXPECT_EQ(errorOf([&] { g.Author(0); }), 9);
    EXPECT_EQ(errorOf([&] { g.Items(1); }), 9);
    EXPECT_EQ(errorOf([&] { g.Media(1); }), 9);
    EXPECT_EQ(errorOf([&] { g.setName(1, QStringLiteral("x")); }), 9);
    // The table counts from 0, so (0, 0) would be match 1 of record 1, which an empty group does
    // not have.
    EXPECT_EQ(errorOf([&] { g.Combo().at(0, 0); }), 9);
}

TEST(MediaGroupA, RecordNumbersOutsideTheGroupRaiseAndChangeNothing) {
    cMediaGroupA g;
    g.AddItems(kExample, 96, QStringLiteral("A"), QStringLiteral("B"));
    // With one record in the group, 0 and -1 lie below the range and 2 is the first number past
    // its end.
    for (int32_t bad : {0, -1, 2}) {
        EXPECT_EQ(errorOf([&] { g.setName(bad, QStringLiteral("x")); }), 9) << bad;
        EXPECT_EQ(errorOf([&] { g.setAuthor(bad, QStringLiteral("x")); }), 9) << bad;
        EXPECT_EQ(errorOf([&] { g.setItems(bad, std::vector<uint8_t>(14, 1)); }), 9) << bad;
        EXPECT_EQ(errorOf([&] { g.Media(bad); }), 9) << bad;
        EXPECT_TRUE(g.GetStakes(bad).empty()) << bad;
    }
    // A mask array that is not 14 long is refused too.
    EXPECT_EQ(errorOf([&] { g.setItems(1, std::vector<uint8_t>(13, 1)); }), 9);
    EXPECT_EQ(errorOf([&] { g.AddItems(std::vector<uint8_t>(15, 1), 1, {}, {}); }), 9);
    // The refused calls must check their arguments before they write. A half-done AddItems would
    // show here as a second record, a half-done setter as a changed field.
    EXPECT_EQ(g.Count(), 1);
    EXPECT_EQ(g.Name(1), QStringLiteral("A"));
    EXPECT_EQ(g.Author(1), QStringLiteral("B"));
    EXPECT_EQ(g.Items(1), std::vector<uint8_t>(kExample.begin(), kExample.end()));

    // errorOf passes on only the number, so the exception is caught by hand here to look at its
    // source and description.
    try {
        g.Name(5);
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.source, QStringLiteral("QuarnelbyCenter.cMediaGroupA"));
        EXPECT_FALSE(e.description.isEmpty());
    }
}

TEST(MediaGroupA, AppendsInOrderAndGrowsByTheAllocationSize) {
    cMediaGroupA g;
    for (int k = 1; k <= 3; ++k) {
        g.AddItems(fill(static_cast<uint8_t>(k)), k, QStringLiteral("n%1").arg(k),
                   QStringLiteral("a%1").arg(k));
        EXPECT_EQ(g.Capacity(), k);  // step 1: every append adds one slot
    }
    ASSERT_EQ(g.Count(), 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(g.Name(k), QStringLiteral("n%1").arg(k));
        EXPECT_EQ(g.Author(k), QStringLiteral("a%1").arg(k));
        EXPECT_EQ(g.Amount(k), k);
        EXPECT_EQ(g.Items(k), std::vector<uint8_t>(14, static_cast<uint8_t>(k)));
        // AddItems takes neither a skip mark nor a source line, so both start out blank.
        EXPECT_FALSE(g.Skipped(k));
        EXPECT_TRUE(g.Source(k).isEmpty());
    }

    cMediaGroupA h;
    h.setAllocationSize(50);
    h.AddItems(kExample, 1, {}, {});
    // The first append reserves a whole step of 50, records 2 to 50 fill it without growth, and
    // record 51 adds the next step, which gives 100.
    EXPECT_EQ(h.Capacity(), 50);
    for (int k = 0; k < 49; ++k) h.AddItems(kExample, 1, {}, {});
    EXPECT_EQ(h.Count(), 50);
    EXPECT_EQ(h.Capacity(), 50);
    h.AddItems(kExample, 1, {}, {});
    EXPECT_EQ(h.Capacity(), 100);

    // A growth step below 1 still makes room for the record.
    cMediaGroupA z;
    z.setAllocationSize(0);
    z.AddItems(kExample, 1, {}, {});
    z.AddItems(kExample, 1, {}, {});
    EXPECT_EQ(z.Count(), 2);
    // The setting reads back as 0: the minimum growth applies while appending and is not written
    // back into it.
    EXPECT_EQ(z.AllocationSize(), 0);
}

TEST(MediaGroupA, AmountIsKeptAsGivenAndDrivesTheStakeLines) {
    cMediaGroupA g;
    MaskItems m = fill(1);
    m[0] = 3;
    m[1] = 3;
    m[2] = 3;  // 8 bets
    // The masks make 2 x 2 x 2 = 8 bets, but the amount 5 is stored as given and sets the number
    // of lines: 5 lines of 16 bytes (14 results plus CR LF) are 80 bytes.
    g.AddItems(m, 5, {}, {});
    g.AddItems(m, 8, {}, {});
    EXPECT_EQ(g.Amount(1), 5);
    EXPECT_EQ(g.GetStakes(1).size(), 80u);

    // Replacing the masks leaves the stored amount at 8, although fourteen full masks stand for
    // 3^14 = 4782969 bets, the number the media object works out below.
    g.setItems(2, std::vector<uint8_t>(14, 7));
    EXPECT_EQ(g.Amount(2), 8);
    // The media object derives its own bet count from the masks.
    EXPECT_EQ(g.Media(2).Amount(), 4782969);
    EXPECT_EQ(g.Media(1).Amount(), 8);
}

TEST(MediaGroupA, StakeLinesHoldTheAdmittedResultsLastMatchFastest) {
    cMediaGroupA g;
    MaskItems m = fill(1);
    m[0] = 3;  // "31"
    m[1] = 4;  // "0"
    g.AddItems(m, 2, {}, {});
    // Bits 1, 2 and 4 stand for the results 3, 1 and 0 and are listed in that order. Mask 3 in
    // match 1 yields 3 and then 1, mask 4 in match 2 yields 0, and the other matches stay at 3.
    EXPECT_EQ(bytes(g.GetStakes(1)), QByteArray("30333333333333\r\n10333333333333\r\n"));

    // An empty mask is "*" in every line and does not count.
    MaskItems e = fill(1);
    e[3] = 0;
    e[13] = 6;
    g.AddItems(e, 2, {}, {});
    // Mask 6 in match 14 gives 1 and then 0, while the empty match 4 adds one fixed character, so
    // two lines cover the record.
    EXPECT_EQ(bytes(g.GetStakes(2)), QByteArray("333*3333333331\r\n333*3333333330\r\n"));

    // Amounts of 0 or less give no lines.
    g.AddItems(m, 0, {}, {});
    g.AddItems(m, -1, {}, {});
    EXPECT_TRUE(g.GetStakes(3).empty());
    EXPECT_TRUE(g.GetStakes(4).empty());
}

TEST(MediaGroupA, StakeLinesListEveryBetOnceThenRepeat) {
    cMediaGroupA g;
    MaskItems m = fill(2);
    m[2] = 7;
    m[9] = 5;
    m[13] = 3;  // 3 x 2 x 2 = 12 bets
    g.AddItems(m, 12, {}, {});
    g.AddItems(m, 30, {}, {});
    const QByteArray all = bytes(g.GetStakes(1));
    // Each line takes 16 bytes, 14 results and CR LF, so line i starts at byte i * 16 in the
    // checks below.
    ASSERT_EQ(all.size(), 12 * 16);
    QSet<QByteArray> seen;
    for (int i = 0; i < 12; ++i) {
        const QByteArray line = all.mid(i * 16, 16);
        ASSERT_TRUE(line.endsWith("\r\n"));
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), 12);
    EXPECT_EQ(all.mid(0, 14), QByteArray("11311111131113"));
    EXPECT_EQ(all.mid(16, 14), QByteArray("11311111131111"));  // match 14 varies first
    EXPECT_EQ(all.mid(32, 14), QByteArray("11311111101113"));  // then match 10
    EXPECT_EQ(all.mid(64, 14), QByteArray("11111111131113"));  // then match 3
    EXPECT_EQ(all.mid(11 * 16, 14), QByteArray("11011111101111"));

    const QByteArray longer = bytes(g.GetStakes(2));
    ASSERT_EQ(longer.size(), 30 * 16);
    EXPECT_EQ(longer.left(12 * 16), all);
    EXPECT_EQ(longer.mid(12 * 16, 12 * 16), all);
    EXPECT_EQ(longer.mid(24 * 16), all.left(6 * 16));
}

// For 1 to 14, the last argument is the smallest number of matches in which a candidate must
// differ from each stored record. The return value tells whether it was added.
TEST(MediaGroupA, AddItemsDispKeepsTheGroupDispersed) {
    struct Case {
        int32_t disp;
        MaskItems candidate;
        bool added;
    };
    MaskItems one = kExample;
    one[5] = 7;  // differs from the example in one match
    MaskItems allDiffer;
    // A mask of 1 becomes 2 and any other mask becomes 1, so no match keeps its value.
    for (int k = 0; k < 14; ++k) allDiffer[k] = static_cast<uint8_t>(kExample[k] == 1 ? 2 : 1);
    MaskItems allButOne = allDiffer;
    // Restoring match 14 leaves 13 differing matches, one too few for a distance of 14.
    allButOne[13] = kExample[13];
    MaskItems widened = kExample;
    widened[3] = 7;  // 3 and 7 are different masks
    const Case cases[] = {
        {0, kExample, true},   {15, kExample, true},    // outside 1..14: always added
        {1, kExample, false},  {1, one, true},          // 1 refuses only a duplicate
        {2, one, false},       {1, widened, true},      // masks compare as whole bytes
        {14, allDiffer, true}, {14, allButOne, false},  // 14: must differ in every match
    };
    // Each case gets its own group, so the candidate meets kExample alone. The first insert has
    // nothing to be compared with and succeeds at every distance used here.
    for (const Case& c : cases) {
        cMediaGroupA g;
        EXPECT_TRUE(g.AddItemsDisp(kExample, 96, QStringLiteral("first"), {}, c.disp));  // empty group
        EXPECT_EQ(g.AddItemsDisp(c.candidate, 7, QStringLiteral("n"), QStringLiteral("a"), c.disp), c.added)
            << c.disp;
        ASSERT_EQ(g.Count(), c.added ? 2 : 1);
        if (c.added) {
            EXPECT_EQ(g.Amount(2), 7);
            EXPECT_EQ(g.Name(2), QStringLiteral("n"));
        }
    }

    // Every record is compared, not only the last one.
    cMediaGroupA g;
    g.AddItems(kExample, 1, {}, {});
    g.AddItems(allDiffer, 1, {}, {});
    // This candidate differs from record 2 in all 14 matches but from record 1 in match 6 only, so
    // record 1 refuses it at distance 2. The next one differs from record 2 in match 14 alone and
    // from record 1 in the other 13, which is enough for distance 1.
    EXPECT_FALSE(g.AddItemsDisp(one, 1, {}, {}, 2));
    EXPECT_TRUE(g.AddItemsDisp(allButOne, 1, {}, {}, 1));
}

TEST(MediaGroupA, AddMediaCopiesTheMediaAndMediaGivesItBack) {
    model::cQuarnelby q;
    q.setName(QStringLiteral("周刊"));
    q.setAuthor(QStringLiteral("编辑部"));
    q.setMasks(kExample);
    q.setSource(QStringLiteral("the line"));
    cMediaGroupA g;
    g.AddMedia(q);
    model::cQuarnelby none;  // no masks
    none.setName(QStringLiteral("未知"));
    g.AddMedia(none);
    ASSERT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Name(1), QStringLiteral("周刊"));
    EXPECT_EQ(g.Author(1), QStringLiteral("编辑部"));
    // AddMedia takes the amount from the media object, unlike AddItems, where the caller supplies
    // it.
    EXPECT_EQ(g.Amount(1), q.Amount());
    EXPECT_EQ(g.Source(1), QStringLiteral("the line"));
    EXPECT_EQ(g.Name(2), QStringLiteral("未知"));
    // A media without masks is still stored, with an amount of -1.
    EXPECT_EQ(g.Amount(2), -1);

    const model::cQuarnelby back = g.Media(1);
    EXPECT_EQ(back.Name(), QStringLiteral("周刊"));
    EXPECT_EQ(back.Author(), QStringLiteral("编辑部"));
    EXPECT_EQ(back.masks(), kExample);
    EXPECT_EQ(back.Amount(), q.Amount());
    // The rebuilt object gets name, author and masks; the source line is not handed on.
    EXPECT_TRUE(back.Source().isEmpty());
    EXPECT_FALSE(back.Killed());
    // The record without masks cannot become a media.
    EXPECT_EQ(errorOf([&] { g.Media(2); }), 9);
}

TEST(MediaGroupA, MixIsTheUnionWithTheFirstNameAndAuthor) {
    cMediaGroupA g;
    MaskItems a = fill(1), b = fill(1);
    b[4] = 4;
    b[13] = 0;
    g.AddItems(a, 1, QStringLiteral("first"), QStringLiteral("one"));
    g.AddItems(b, 1, QStringLiteral("second"), QStringLiteral("two"));
    const model::cQuarnelby mix = g.Mix();
    MaskItems want = fill(1);
    want[4] = 5;
    // Masks are joined with OR: match 5 gives 1 | 4 = 5 and match 14 gives 1 | 0 = 1, so an empty
    // mask adds nothing.
    EXPECT_EQ(mix.masks(), want);
    EXPECT_EQ(mix.Name(), QStringLiteral("first"));
    EXPECT_EQ(mix.Author(), QStringLiteral("one"));
    // Only match 5 admits two results, so the union holds 2 bets.
    EXPECT_EQ(mix.Amount(), 2);
}

TEST(MediaGroupA, SourcesLeaveOutSkippedRecords) {
    cMediaGroupA g;
    for (int k = 1; k <= 3; ++k) {
        model::cQuarnelby q;
        q.setMasks(kExample);
        q.setSource(QStringLiteral("line %1").arg(k));
        g.AddMedia(q);
    }
    // The mark hides record 2 from both outputs without removing it, so record 3 keeps its number.
    g.setSkipped(2, true);
    EXPECT_EQ(g.MediaSource(), QStringList({QStringLiteral("line 1"), QStringLiteral("line 3")}));
    // The text form ends every line with CR LF, the last one included, while the list holds the
    // bare lines.
    EXPECT_EQ(g.Media2Source(), QStringLiteral("line 1\r\nline 3\r\n"));
    g.setSkipped(1, true);
    g.setSkipped(3, true);
    EXPECT_TRUE(g.MediaSource().isEmpty());
    EXPECT_TRUE(g.Media2Source().isEmpty());

    // Many records: the yields on the way lose nothing.
    cMediaGroupA big;
    QString want;
    for (int k = 0; k < 450; ++k) {
        model::cQuarnelby q;
        q.setMasks(kExample);
        q.setSource(QString::number(k));
        big.AddMedia(q);
        want += QString::number(k) + QStringLiteral("\r\n");
    }
    EXPECT_EQ(big.Media2Source(), want);
}

TEST(MediaGroupA, ClearKeepsTheGroupSettings) {
    cMediaGroupA g;
    g.setIssue(2009069);
    g.setFilename(QStringLiteral("/data/toto-2009069/a.txt"));
    g.setAllocationSize(10);
    g.setAfterCompare(4);
    g.AddItems(kExample, 96, QStringLiteral("old"), {});
    g.AddItems(kExample, 96, QStringLiteral("old2"), {});
    // Clear gives up the records and their storage, so the capacity falls to 0 and the next append
    // grows from there by the kept step.
    g.Clear();
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(g.Capacity(), 0);
    EXPECT_EQ(g.Issue(), 2009069);
    EXPECT_EQ(g.Filename(), QStringLiteral("/data/toto-2009069/a.txt"));
    EXPECT_EQ(g.AllocationSize(), 10);
    EXPECT_EQ(g.AfterCompare(), 4);
    g.AddItems(fill(2), 1, QStringLiteral("new"), {});
    EXPECT_EQ(g.Count(), 1);
    EXPECT_EQ(g.Name(1), QStringLiteral("new"));
    EXPECT_FALSE(g.Skipped(1));
}

TEST(MediaGroupA, ComboIsMatchByRecord) {
    cMediaGroupA g;
    g.AddItems(kExample, 1, {}, {});
    g.AddItems(fill(6), 1, {}, {});
    // at(match, record) counts both from 0, so record 1 of the group is column 0 here.
    const groups::ComboTable c = g.Combo();
    EXPECT_EQ(c.Records(), 2);
    EXPECT_EQ(c.UBound2(), 1);
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(c.at(k, 0), kExample[k]);
        EXPECT_EQ(c.at(k, 1), 6);
    }
    // Valid indexes end at match 13 and record 1; each call goes one past the end in one
    // dimension.
    EXPECT_EQ(errorOf([&] { c.at(14, 0); }), 9);
    EXPECT_EQ(errorOf([&] { c.at(0, 2); }), 9);
    // The table is a copy.
    g.setItems(1, std::vector<uint8_t>(14, 0));
    // kExample[1] is 7; a view into the group would read 0 after the setItems above.
    EXPECT_EQ(c.at(1, 0), 7);
}

TEST(MediaGroupA, KeepRecordsReordersAndDrops) {
    cMediaGroupA g;
    g.setAllocationSize(10);
    for (int k = 1; k <= 4; ++k) {
        model::cQuarnelby q;
        q.setMasks(fill(static_cast<uint8_t>(k)));
        q.setName(QStringLiteral("n%1").arg(k));
        q.setSource(QStringLiteral("s%1").arg(k));
        g.AddMedia(q);
    }
    g.setSkipped(3, true);
    // The list names old record numbers in their new order: old 3 becomes 1, old 1 becomes 2, and
    // 2 and 4 are dropped. Storage shrinks to exactly the kept records, whatever the growth step.
    g.KeepRecords({3, 1});
    ASSERT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Capacity(), 2);
    EXPECT_EQ(g.Name(1), QStringLiteral("n3"));
    EXPECT_EQ(g.Source(1), QStringLiteral("s3"));
    // The skip mark travels with its record: set on old record 3, it now belongs to record 1.
    EXPECT_TRUE(g.Skipped(1));
    EXPECT_EQ(g.Items(1), std::vector<uint8_t>(14, 3));
    EXPECT_EQ(g.Name(2), QStringLiteral("n1"));
    EXPECT_FALSE(g.Skipped(2));

    // Record 3 no longer exists. The valid 1 ahead of it must not take effect either, so the whole
    // list has to be accepted before any record moves.
    EXPECT_EQ(errorOf([&] { g.KeepRecords({1, 3}); }), 9);
    EXPECT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Name(2), QStringLiteral("n1"));

    g.AddItems(kExample, 1, QStringLiteral("after"), {});
    EXPECT_EQ(g.Capacity(), 12);  // grows again by the step
    EXPECT_EQ(g.Name(3), QStringLiteral("after"));
}

TEST(MediaGroupA, ProgressIsRaisedAtEveryStep) {
    cMediaGroupA g;
    std::vector<int32_t> seen;
    g.setProgressHandler([&](int32_t& p) { seen.push_back(p); });
    int32_t counter = 5;  // carried over from an earlier group
    // The caller owns the counter, so one count can run across several groups. Each call adds 1
    // and raises the event when the new value is a multiple of the step: 6 to 15 with step 4 gives
    // 8 and 12.
    for (int k = 0; k < 10; ++k) g.StepProgress(counter, 4);
    EXPECT_EQ(counter, 15);
    EXPECT_EQ(seen, (std::vector<int32_t>{8, 12}));
    seen.clear();
    int32_t c2 = 0;
    g.StepProgress(c2, 0);  // a step below 1 counts as 1
    EXPECT_EQ(seen, (std::vector<int32_t>{1}));

    cMediaGroupA silent;  // no handler: nothing happens
    int32_t c3 = 0;
    silent.StepProgress(c3, 1);
    // The counter advances even when nobody listens.
    EXPECT_EQ(c3, 1);
}

TEST(MediaGroupA, AllCellsSetAndTheTemplate) {
    model::OutcomeShares t(14);
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) t(k, m) = 0.3f;
    EXPECT_TRUE(cMediaGroupA::AllCellsSet(t));
    // The very last cell is cleared, so the answer is right only if the scan reaches the third
    // outcome of match 14.
    t(2, 13) = 0.0f;
    EXPECT_FALSE(cMediaGroupA::AllCellsSet(t));
    model::OutcomeShares narrow(3);
    EXPECT_FALSE(cMediaGroupA::AllCellsSet(narrow));  // a zero cell comes before the missing ones
    // With all nine cells filled no zero stops the scan, so it runs on to a fourth match the table
    // lacks and raises error 9.
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 3; ++k) narrow(k, m) = 1.0f;
    EXPECT_EQ(errorOf([&] { cMediaGroupA::AllCellsSet(narrow); }), 9);
    // The template is fully open: mask 7 admits all three results in every match.
    EXPECT_EQ(cMediaGroupA::Template(), fill(7));
}

}  // namespace test_mediagroupa
