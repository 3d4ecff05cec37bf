// The match-result file: its bytes, the round trip of every field, files that are not whole
// match files, failed writes, the save of rows by their super-media condition, and the hit
// check of loaded rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "MatchRowsFixture.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/oddsmatch/MatchResultFile.h"

namespace test_match_result_file {

using match_rows_fixture::MakeRow;
using match_rows_fixture::MakeRows;
using stats::MatchRecord;

void expectSame(const MatchRecord& a, const MatchRecord& b) {
    EXPECT_EQ(a.Index, b.Index);
    EXPECT_EQ(a.FileName, b.FileName);
    EXPECT_EQ(a.Author, b.Author);
    EXPECT_EQ(a.ItemsText, b.ItemsText);
    EXPECT_EQ(a.Hits, b.Hits);
    EXPECT_EQ(a.FirstChoiceCount, b.FirstChoiceCount);
    EXPECT_EQ(a.SecondChoiceCount, b.SecondChoiceCount);
    EXPECT_EQ(a.ThirdChoiceCount, b.ThirdChoiceCount);
    EXPECT_EQ(a.RangeCounts, b.RangeCounts);
    EXPECT_EQ(a.ConditionCounts, b.ConditionCounts);
    EXPECT_EQ(a.StakeHitRanges, b.StakeHitRanges);
    EXPECT_EQ(a.StakeGroupTexts, b.StakeGroupTexts);
    EXPECT_EQ(a.StakeAveRanges, b.StakeAveRanges);
    EXPECT_EQ(a.HitAveRanges, b.HitAveRanges);
    EXPECT_EQ(a.StakeGroupAveTexts, b.StakeGroupAveTexts);
    EXPECT_EQ(a.RawMin, b.RawMin);
    EXPECT_EQ(a.RawMax, b.RawMax);
    EXPECT_EQ(a.DiffMin, b.DiffMin);
    EXPECT_EQ(a.DiffMax, b.DiffMax);
    EXPECT_EQ(a.AveMin, b.AveMin);
    EXPECT_EQ(a.AveMax, b.AveMax);
    EXPECT_EQ(a.SuperCond, b.SuperCond);
    EXPECT_EQ(a.AveCond, b.AveCond);
    EXPECT_EQ(a.AveExtraCond, b.AveExtraCond);
    EXPECT_EQ(a.FileNumber, b.FileNumber);
    EXPECT_EQ(a.FileLetter, b.FileLetter);
    EXPECT_EQ(a.SizedArrays, b.SizedArrays);
}

// Rows of every shape: a combined row with groups, conditions and GBK texts; a row of a run
// with four tables or fewer (empty markers); an average-window row with every field; a row
// whose arrays were never sized.
std::vector<MatchRecord> shapes() {
    std::vector<MatchRecord> rows;
    MatchRecord a = MakeRow(1, 10, QStringLiteral("东陆晨报·老周"));
    a.StakeGroupTexts = {QStringLiteral("5-9"), QString()};
    a.RawMin = 3;
    a.RawMax = 11;
    a.DiffMin = 0;
    a.DiffMax = 4;
    a.SuperCond = QStringLiteral("4-11");
    a.AveCond = QStringLiteral("3.7-9.9");
    a.Hits = 12;
    rows.push_back(a);
    rows.push_back(MakeRow(2, 4));
    MatchRecord c = MakeRow(3, 5, QString());
    c.FileName = QStringLiteral("星湖7B.zsm");
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < 5; ++t) c.StakeAveRanges[size_t(k)].push_back(0.25f * float(k + t));
    for (int h = 0; h < 15; ++h) {
        c.HitAveRanges[0][size_t(h)] = 1.5f * float(h);
        c.HitAveRanges[1][size_t(h)] = -float(h);
    }
    c.StakeGroupAveTexts = {QString()};
    c.AveMin = 2.75f;
    c.AveMax = 11.5f;
    c.AveExtraCond = QStringLiteral("1.20-3.45");
    c.SizedArrays |=
        stats::kSizedStakeAveRanges | stats::kSizedHitAveRanges | stats::kSizedStakeGroupAveTexts;
    rows.push_back(c);
    MatchRecord d;
    d.Index = 4;
    rows.push_back(d);
    MatchRecord e;  // sized head-line values without any: the empty marker
    e.Index = 5;
    e.SizedArrays = stats::kSizedConditionCounts;
    rows.push_back(e);
    return rows;
}

TEST(MatchResultFile, BytesOfASmallRecord) {
    MatchRecord r;
    r.Index = 1;
    r.FileName = QStringLiteral("a");
    r.ConditionCounts = {5};
    r.SizedArrays = stats::kSizedConditionCounts | stats::kSizedStakeHitRanges | stats::kSizedStakeGroupTexts;
    const QByteArray want = QByteArray::fromHex(
        "467f"
        "01000000"
        "01000000"
        "010061"
        "0000"
        "0000"
        "ffffffff"
        "000000000000000000000000"
        "0200"
        "0200000000000000"
        "0200000000000000"
        "0e000000"
        "00000000"
        "0e000000"
        "00000000"
        "0100"
        "0100000000000000"
        "05000000"
        "0200"
        "0200000000000000"
        "01000000ffffffff"
        "0000000000000000"
        "0100"
        "01000000ffffffff"
        "0000"
        "0000"
        "0000"
        "0000"
        "00000000000000000000000000000000"
        "0000000000000000"
        "000000000000"
        "ffffffff"
        "ffffffff");
    EXPECT_EQ(oddsmatch::MatchResultBytes({r}).toHex(), want.toHex());
}

TEST(MatchResultFile, RoundTripFieldForField) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("r.match"));
    const std::vector<MatchRecord> rows = shapes();
    ASSERT_EQ(oddsmatch::SaveMatchResults(path, rows), 5);
    std::vector<MatchRecord> back;
    ASSERT_EQ(oddsmatch::LoadMatchResults(path, back, {}, nullptr), 5);
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        expectSame(back[i], rows[i]);
    }
    // The GBK bytes of the texts.
    EXPECT_TRUE(testing_support::fileBytes(path).contains(QByteArray::fromHex("b6abc2bd")));  // 东陆
    // Bytes after the last record are no part of the file.
    QByteArray longer = testing_support::fileBytes(path) + QByteArray("tail");
    ASSERT_TRUE(oddsmatch::DecodeMatchResultBytes(longer).has_value());
}

TEST(MatchResultFile, FilesThatAreNotWholeChangeNothing) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("x.match"));
    const std::vector<MatchRecord> kept = MakeRows(2);
    std::vector<MatchRecord> rows = kept;
    const QByteArray good = oddsmatch::MatchResultBytes(shapes());

    QByteArray foreign = good;
    foreign[0] = 0x47;
    QByteArray noRows = good.left(2) + QByteArray::fromHex("00000000");
    QByteArray huge = good.left(2) + QByteArray::fromHex("ffffff7f") + good.mid(6, 40);
    QByteArray hugeArray = oddsmatch::MatchResultBytes({MakeRow(1, 4)});
    // The head-line array of the first record claims 2^31 - 1 values.
    const int at = hugeArray.indexOf(QByteArray::fromHex("01000e00000000000000"));
    ASSERT_GT(at, 0);
    hugeArray.replace(at + 2, 4, QByteArray::fromHex("ffffff7f"));
    for (const QByteArray& bytes : {foreign, noRows, huge, hugeArray}) {
        testing_support::putBytes(path, bytes);
        EXPECT_EQ(oddsmatch::LoadMatchResults(path, rows, {}, nullptr), 0);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].Index, 2);
    }
    // Cut anywhere short of its end, a file is refused whole.
    for (int n = 0; n < good.size(); ++n)
        ASSERT_FALSE(oddsmatch::DecodeMatchResultBytes(good.left(n)).has_value()) << n;
    EXPECT_EQ(oddsmatch::LoadMatchResults(tmp.filePath(QStringLiteral("none.match")), rows, {}, nullptr), 0);
    EXPECT_EQ(rows.size(), 2u);
}

// A file with the mark and a count of no rows gives that count back as it stands (0 or less),
// and the table stays as it was.
TEST(MatchResultFile, ACountOfNoRowsIsGivenBackAsRead) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("x.match"));
    const QByteArray mark = oddsmatch::MatchResultBytes(MakeRows(1)).left(2);
    struct Case {
        const char* count;  // little-endian hex
        int32_t read;
    };
    for (const Case& c : {Case{"00000000", 0}, Case{"fdffffff", -3}, Case{"00000080", INT32_MIN}}) {
        std::vector<MatchRecord> rows = MakeRows(2);
        testing_support::putBytes(path, mark + QByteArray::fromHex(c.count));
        EXPECT_EQ(oddsmatch::LoadMatchResults(path, rows, {}, nullptr), c.read) << c.count;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].Index, 2);
    }
}

TEST(MatchResultFile, SavesAndTheirFailures) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("s.match"));
    const std::vector<MatchRecord> rows = shapes();
    testing_support::expectFailedWritesKeepTarget(
        path, [&] { ASSERT_EQ(oddsmatch::SaveMatchResults(path, MakeRows(1)), 1); },
        [&] { return oddsmatch::SaveMatchResults(path, rows) > 0; });

    // By the super-media condition: row 1 has one, the others not.
    ASSERT_EQ(oddsmatch::SaveMatchResultsBySuper(path, rows, 0), 1);
    std::vector<MatchRecord> back;
    ASSERT_EQ(oddsmatch::LoadMatchResults(path, back, {}, nullptr), 1);
    EXPECT_EQ(back[0].SuperCond, QStringLiteral("4-11"));
    ASSERT_EQ(oddsmatch::SaveMatchResultsBySuper(path, rows, 1), 4);
    const QByteArray before = testing_support::fileBytes(path);
    EXPECT_EQ(oddsmatch::SaveMatchResultsBySuper(path, MakeRows(3), 0), 0);  // none qualifies
    EXPECT_EQ(testing_support::fileBytes(path), before);

    // No rows: the file goes.
    EXPECT_EQ(oddsmatch::SaveMatchResults(path, {}), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(oddsmatch::SaveMatchResults(path, {}), 0);
}

TEST(MatchResultFile, LoadedRowsWithoutHitsAreChecked) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("h.match"));
    std::vector<MatchRecord> rows = MakeRows(3);
    rows[1].ItemsText = QStringLiteral("not a media");
    ASSERT_EQ(oddsmatch::SaveMatchResults(path, rows), 3);
    // Result 3-1-0-3-1-0-3-1-0-3-1-0-3-1 against 3(31)01(310)310310031.
    const std::vector<int32_t> result = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    RecordingMainServices main;
    std::vector<MatchRecord> back;
    ASSERT_EQ(oddsmatch::LoadMatchResults(path, back, result, &main), 3);
    EXPECT_EQ(back[0].Hits, 7);
    EXPECT_EQ(back[1].Hits, -1);  // a count below 0 leaves the row as it was
    EXPECT_EQ(back[2].Hits, 7);
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:3:1: 媒体对奖 ")));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StopProgress")));
    // Without a whole result nothing is checked.
    back.clear();
    ASSERT_EQ(oddsmatch::LoadMatchResults(path, back, {0, 1, 2}, &main), 3);
    EXPECT_EQ(back[0].Hits, -1);
}

}  // namespace test_match_result_file
