// The hit-range exports: the Kelvara condition lines, the .ymt lines, the 18-line distribution
// file, the filled test of the hit grid and the reset of the set ranges.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "formats/MediaLineParser.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "tools/hithistory/vostrid/HistorySummary.h"
#include "tools/hithistory/vostrid/HitRangeExports.h"
#include "workset/MediaWorkingSet.h"

namespace test_hit_range_exports {

using namespace hithistory;

// Checks how ranges typed into a hit grid end up in condition files. RangeByAuthor reads one of
// the grid's last two rows into a map from author to range, and the Kelvara and .ymt writers walk
// the working set and write a line for each media whose author is in that map. They return the
// number of lines, 0 when there is nothing to write and -1 when writing fails. The distribution
// file takes another path, from the bounds of a MediaSummary. The items are fourteen picks joined
// by dashes, some of them with several outcomes.
const QString kItems = QStringLiteral("3-1-0-31-3-1-0-3-1-0-3-1-0-310");

// A hit grid of two authors over one issue, the last row painted.
GridCells HitGrid(const QString& setA, const QString& setB) {
    GridCells g;
    // Five rows are the names, one issue and the three closing rows. Row 3 is the hit range and
    // row 4 the set range; the texts of rows 1 and 2 stay empty because these tests do not need
    // them.
    g.resize(5, 4);
    g.setText(0, 1, QStringLiteral("甲"));
    g.setText(0, 2, QStringLiteral("乙"));
    // The first name comes back with other ranges, so that tests can tell which of the two columns
    // was used.
    g.setText(0, 3, QStringLiteral("甲"));
    g.setText(3, 1, QStringLiteral("9-12"));
    g.setText(3, 2, QString());
    g.setText(3, 3, QStringLiteral("1-2"));
    g.setText(4, 1, setA);
    g.setText(4, 2, setB);
    g.setText(4, 3, QStringLiteral("0-1"));
    // HitsGridFilled goes by the background of the last row, not by its texts, so the fixture has
    // to paint it.
    for (int c = 1; c < 4; ++c) g.setBack(4, c, QColor(255, 255, 225));
    return g;
}

// Gives each test a fresh folder and a working set of four media by three authors, one of them
// twice.
class HitRangeExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A range for the repeated author therefore yields two lines. The author with the suffix
        // does not match the plain name in the grid, and the third has no column there.
        for (const char* a : {"甲", "乙(保满)", "丙", "甲"})
            set_.AddMedia(formats::ParseMediaTextLine(QStringLiteral("报\t") + QString::fromUtf8(a) +
                                                      QLatin1Char('\t') + kItems));
    }
    QString Path(const char* name) const { return dir_.path() + QLatin1Char('/') + QString::fromUtf8(name); }

    QTemporaryDir dir_;
    MediaWorkingSet set_;
};

TEST_F(HitRangeExportTest, KelvaraLinesCarryTheRangeAndTheAuthor) {
    const GridCells g = HitGrid(QStringLiteral("8-12"), QStringLiteral("5"));
    const QString p = Path("k.txt");
    // The second column's range 5 is in the map too, but no media carries exactly that name, so
    // only the two media of the first author give lines.
    EXPECT_EQ(WriteKelvaraHitConditions(p, set_, RangeByAuthor(g, false)), 2);
    // The dash of the range becomes a comma, so 8-12 turns into two fields.
    const QString line = kItems + QStringLiteral(",8,12  //甲\r\n");
    // Bytes are compared here because the encoding, GBK, is part of the file format.
    EXPECT_EQ(text::readBytes(p), text::toGbk(line + line));
    // The "命中范围" row (Shift, Ctrl or Alt); the author with an empty cell gets no line.
    EXPECT_EQ(WriteKelvaraHitConditions(p, set_, RangeByAuthor(g, true)), 2);
    EXPECT_TRUE(text::readText(p).startsWith(kItems + QStringLiteral(",9,12  //甲\r\n")));
}

TEST_F(HitRangeExportTest, SingleNumberAndMarkedAuthorsAndNoLines) {
    GridCells g = HitGrid(QStringLiteral("10"), QStringLiteral("3-4"));
    g.setText(0, 2, QStringLiteral("乙"));  // the working set's author carries "(保满)": no line
    const QString p = Path("one.txt");
    EXPECT_EQ(WriteKelvaraHitConditions(p, set_, RangeByAuthor(g, false)), 2);
    EXPECT_EQ(text::readText(p), QString(kItems + QStringLiteral(",10  //甲\r\n")).repeated(2));
    // No media with a range: no file, an earlier file stays.
    const GridCells none = HitGrid(QString(), QString());
    GridCells onlyB = none;
    // The repeated column has to be emptied as well: with the first one empty, its 0-1 would still
    // supply a range.
    onlyB.setText(4, 3, QString());
    EXPECT_EQ(WriteKelvaraHitConditions(p, set_, RangeByAuthor(onlyB, false)), 0);
    EXPECT_TRUE(QFileInfo::exists(p));
    EXPECT_EQ(WriteKelvaraHitConditions(Path("never.txt"), set_, RangeByAuthor(onlyB, false)), 0);
    EXPECT_FALSE(QFileInfo::exists(Path("never.txt")));
}

TEST_F(HitRangeExportTest, FirstColumnOfANameWins) {
    // An empty cell does not claim the name, so the search goes on to the next column of that
    // author. A filled first cell wins, as the second half shows with 7-8.
    const auto r = RangeByAuthor(HitGrid(QString(), QString()), false);
    EXPECT_EQ(r.value(QStringLiteral("甲")), QStringLiteral("0-1"));  // the first column's cell is empty
    const auto s = RangeByAuthor(HitGrid(QStringLiteral("7-8"), QString()), false);
    EXPECT_EQ(s.value(QStringLiteral("甲")), QStringLiteral("7-8"));
}

TEST_F(HitRangeExportTest, YmtLinesEndWithTheFixedFields) {
    const QString p = Path("s.ymt");
    EXPECT_EQ(WriteYmtFile(p, set_, RangeByAuthor(HitGrid(QStringLiteral("8-12"), QString()), false)), 2);
    // Unlike the Kelvara line, the range keeps its dash here and the author stands before the
    // items.
    const QString line = QStringLiteral("Y\t甲\t") + kItems + QStringLiteral("\t8-12\t0-14\t保留\r\n");
    EXPECT_EQ(text::readBytes(p), text::toGbk(line + line));
}

// The writers hand the message loop a turn as they walk the working set: the Kelvara file at
// media 1, 82, 163, ..., the .ymt file at media 1, 11, 21, ...; the bar follows every media.
TEST_F(HitRangeExportTest, WritersYieldAtTheirPositions) {
    for (int i = 0; i < 86; ++i)
        set_.AddMedia(formats::ParseMediaTextLine(QStringLiteral("报\t丙\t") + kItems));
    // The 4 media of the fixture and 86 more. With steps of 81 and 10 the last turns fall on media
    // 82 and 81, as the next ones, 163 and 91, lie beyond the end.
    ASSERT_EQ(set_.Count(), 90);
    const auto ranges = RangeByAuthor(HitGrid(QStringLiteral("8-12"), QString()), false);
    struct Case {
        const char* file;
        bool ymt;
        QList<int32_t> turnsAt;
    };
    const Case cases[] = {{"k.txt", false, {1, 82}}, {"s.ymt", true, {1, 11, 21, 31, 41, 51, 61, 71, 81}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RecordingMainServices main;
        QList<int32_t> turnsAt;
        // Reading the bar inside the turn also fixes the order: the bar has to be moved before the
        // message loop gets its turn.
        const auto turn = [&] { turnsAt << main.progressValue; };
        const int32_t n = c.ymt ? WriteYmtFile(Path(c.file), set_, ranges, &main, nullptr, turn)
                                : WriteKelvaraHitConditions(Path(c.file), set_, ranges, &main, nullptr, turn);
        // Turns depend on the media walked, not on the lines written: 88 of the 90 media have no
        // range.
        EXPECT_EQ(n, 2);
        EXPECT_EQ(turnsAt, c.turnsAt);
        EXPECT_FALSE(main.progressRunning);
    }
}

TEST_F(HitRangeExportTest, FailedWritesAreReported) {
    const QString p = Path("k.txt");
    // The old file has to be written before the fault is set, since the fault hits later writes
    // until the scope ends.
    ASSERT_TRUE(text::writeTextAtomic(p, QStringLiteral("旧")));
    testing_support::WriteFaultScope fault(text::WriteStage::HalfData);
    EXPECT_EQ(
        WriteKelvaraHitConditions(p, set_, RangeByAuthor(HitGrid(QStringLiteral("8-12"), QString()), false)),
        -1);
    // A write that breaks off halfway must leave the earlier file as it was.
    EXPECT_EQ(text::readText(p), QStringLiteral("旧"));
}

TEST(HitRangeGrid, FilledTestAndReset) {
    GridCells g = HitGrid(QString(), QString());
    EXPECT_TRUE(HitsGridFilled(g));
    CopyHitRangeToSetRange(g);
    EXPECT_EQ(g.text(4, 1), QStringLiteral("9-12"));
    // An empty hit range is copied as empty, so that author still gets no line in an export.
    EXPECT_EQ(g.text(4, 2), QString());
    // One cell without the paint is enough, though columns 2 and 3 keep theirs. White and no
    // colour at all are treated alike.
    g.setBack(4, 1, QColor(255, 255, 255));
    EXPECT_FALSE(HitsGridFilled(g));
    g.setBack(4, 1, QColor());
    EXPECT_FALSE(HitsGridFilled(g));
    EXPECT_FALSE(HitsGridFilled(GridCells{}));
}

TEST(HitDistConditions, EighteenLinesInGeneralForm) {
    MediaFileTable t;
    MediaFileRecord a{};
    // Three tens and a nine make 4 media with 39 hits. The average is 9.75 and the deviations are
    // (39 - 38) / 4 = 0.25 and (39 - 40) / 4 = -0.25.
    a[10] = 3, a[9] = 1, a[15] = 4, a[16] = 39, a[17] = 38, a[18] = 40;
    MediaFileRecord b{};
    b[14] = 1, b[15] = 1, b[16] = 14, b[17] = 13.75f, b[18] = 12;
    t.addIfNew(QStringLiteral("a.txt"), a);
    t.addIfNew(QStringLiteral("b.txt"), b);
    const MediaSummary m = SummariseMedia(t, 0);
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/d.txt");
    EXPECT_EQ(WriteDistConditions(p, m.bounds), 18);
    const QStringList lines = text::readText(p).split(QStringLiteral("\r\n"));
    // Fifteen levels from 14 down to 0 and three averages, plus the empty piece after the last
    // line end.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], QStringLiteral("[中14]=0,1"));
    EXPECT_EQ(lines[4], QStringLiteral("[中10]=0,3"));
    // Minimum and maximum over both files, 39 / 4 and 14 / 1, written without padding zeros: 14
    // and not 14.000.
    EXPECT_EQ(lines[15], QStringLiteral("[平均命中]=9.75,14"));
    EXPECT_EQ(lines[16], QStringLiteral("[赔率偏差]=0.25,0.25"));
    EXPECT_EQ(lines[17], QStringLiteral("[数学偏差]=-0.25,2"));
    EXPECT_EQ(lines[18], QString());
    // No file reaches the media minimum: nothing written, 0 lines.
    const MediaSummary none = SummariseMedia(t, 10);
    EXPECT_EQ(WriteDistConditions(dir.path() + QStringLiteral("/e.txt"), none.bounds), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/e.txt")));
}

}  // namespace test_hit_range_exports
