// Single-bet line options and the cover-set writers.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"
#include "workset/export/StakeExport.h"

namespace StakeExportTest_unit {

using namespace wsexport;

namespace {

// Checks how base-3 bet codes become text: single lines with separators and numbering, whole files
// of cover sets, one file per level, and plain 14-character bet records. Outcome indexes 0, 1, 2
// print as 3, 1, 0, and a code's base-3 digits are such indexes with the last match least
// significant. The set writers take spans, so the vectors must outlive the span array built over
// them. Tests pass hooks that count stop polls, progress reports and yields, then read the written
// files back from a temporary folder and compare them with the returned counts.
const std::vector<int32_t> k310 = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};

// The folder is deleted when this returns, so the reader must have taken everything it needs from
// the file by then. The total is what sets NumberWidth: 1500 gives 4.
StakeLineFormat readIni(const QString& body, int32_t total) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("QuarnelbyCenter.ini"));
    text::writeTextAtomic(ini, body);
    return ReadStakeFormatFrom(ini, total);
}

// The second argument is a count, not an end: range(100, 22) yields 100 to 121.
std::vector<model::StakeCode> range(model::StakeCode from, model::StakeCode n) {
    std::vector<model::StakeCode> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

}  // namespace

// Each case builds the format by hand instead of through an ini file. An empty Sequence leaves the
// number out altogether, so the first three cases show none although they pass number 1.
TEST(StakeLine, FormatExamples) {
    struct Case {
        QString delim, seq;
        int32_t total, number;
        QString line;
    } cases[] = {
        {"", "", 1, 1, "31031031031031"},
        {",", "", 1, 1, "3,1,0,3,1,0,3,1,0,3,1,0,3,1"},
        {" ", "", 1, 1, "3 1 0 3 1 0 3 1 0 3 1 0 3 1"},
        {"", ".", 1500, 7, "   7.31031031031031"},
        {"-", "\t", 12, 5, " 5\t3-1-0-3-1-0-3-1-0-3-1-0-3-1"},
        {"", " ", 100, 7, "  7 31031031031031"},
        {"", " ", 100, 100, "100 31031031031031"},
    };
    for (const Case& c : cases) {
        StakeLineFormat f;
        f.Delimiter = c.delim;
        f.Sequence = c.seq;
        // The width is the digit count of the total, and the number is right-aligned in it: a
        // total of 1500 is 4 wide, so 7 prints as three spaces and 7, while 100 of 100 fills its
        // width exactly.
        f.NumberWidth = QString::number(c.total).size();
        EXPECT_EQ(FormatStakeLine(k310, f, c.number), c.line);
    }
    // With no outcomes the line is empty, without a separator or padding.
    EXPECT_EQ(FormatStakeLine({}, StakeLineFormat{}, 1), QString());
    const std::vector<int32_t> odd = {0, 3, 4};
    // Indexes beyond 2 have no outcome character and print as a question mark, so the line keeps
    // one character per match.
    EXPECT_EQ(FormatStakeLine(odd, StakeLineFormat{}, 1), QStringLiteral("3??"));
}

TEST(StakeLine, IniOptions) {
    // The Blank key stands under another section and must not be picked up; without a [Format]
    // section the options keep their empty and zero defaults.
    StakeLineFormat f = readIni(QStringLiteral("[Other]\r\nBlank=3\r\n"), 9);
    EXPECT_TRUE(f.Delimiter.isEmpty());
    EXPECT_TRUE(f.Sequence.isEmpty());
    EXPECT_EQ(f.Blank, 0);
    // Three conversions in one body: the text from the // on, with the space before it, is cut
    // from the delimiter; each 制表符 (tab) becomes one tab character, so two words give two tabs;
    // and 2.5 becomes 2.
    f = readIni(QStringLiteral("[Format]\r\nDelimiter=- // dash\r\nSequence=制表符制表符\r\nBlank=2.5\r\n"),
                1500);
    EXPECT_EQ(f.Delimiter, QStringLiteral("-"));
    EXPECT_EQ(f.Sequence, QStringLiteral("\t\t"));
    EXPECT_EQ(f.Blank, 2);
    EXPECT_EQ(f.NumberWidth, 4);
    // 空格 (space) is the word form of a single blank. An inner blank typed in a value survives, and
    // a count that is no number falls back to 0.
    f = readIni(QStringLiteral("[Format]\r\nSequence=空格\r\nDelimiter=a b\r\nBlank=ten\r\n"), 9);
    EXPECT_EQ(f.Sequence, QStringLiteral(" "));
    EXPECT_EQ(f.Delimiter, QStringLiteral("a b"));
    EXPECT_EQ(f.Blank, 0);
    // A total of 9 is one digit wide, so the number has no padding and the blank after it comes
    // from Sequence.
    EXPECT_EQ(FormatStakeLine(k310, f, 1).left(2), QStringLiteral("1 "));
    // Together with 2.5 giving 2 above, this pins rounding of halves to the even neighbour: 3.5
    // becomes 4, where plain truncation would give 3.
    EXPECT_EQ(readIni(QStringLiteral("[Format]\r\nBlank=3.5\r\n"), 1).Blank, 4);
}

TEST(StakeExportFile, LevelsInListOrderAndBlankLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    // 3 + 0 + 22 bets make 25. The empty set in the middle must add neither a line nor a break.
    const std::vector<model::StakeCode> level5 = range(0, 3), level2 = range(100, 22), empty;
    const std::span<const model::StakeCode> sets[] = {level5, empty, level2};
    StakeLineFormat f;
    f.Blank = 10;
    const StakeExportResult r = WriteStakesToFile(path, sets, f);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.written, 25);
    const QStringList lines = text::readLines(path);
    ASSERT_EQ(lines.size(), 27);
    // Codes 0, 1 and 2 differ in their last base-3 digit alone, which gives the endings 3, 1 and
    // 0.
    EXPECT_EQ(lines[0], QStringLiteral("33333333333333"));
    EXPECT_EQ(lines[1], QStringLiteral("33333333333331"));
    EXPECT_EQ(lines[2], QStringLiteral("33333333333330"));
    EXPECT_TRUE(lines[10].isEmpty());
    EXPECT_TRUE(lines[21].isEmpty());
    EXPECT_FALSE(lines[26].isEmpty());
}

TEST(StakeExportFile, StopKeepsWhatWasWrittenAndFailureLeavesTarget) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    const std::vector<model::StakeCode> set = range(0, 1000);
    const std::span<const model::StakeCode> sets[] = {set};
    int polls = 0;
    StakeRunHooks h;
    // The poll comes once per bet, after the bet is written, so the fifth poll answering true
    // leaves exactly five lines in the file.
    h.stopRequested = [&] { return ++polls == 5; };
    EXPECT_EQ(WriteStakesToFile(path, sets, StakeLineFormat{}, h).written, 5);
    EXPECT_EQ(text::readLines(path).size(), 5);
    const StakeExportResult bad =
        WriteStakesToFile(dir.filePath(QStringLiteral("x/y/s.txt")), sets, StakeLineFormat{});
    // The folders x/y do not exist and the writer does not create them, so the export fails with
    // nothing counted.
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.written, 0);

    // A failed export over an existing file keeps it whole: the five lines stay.
    const std::vector<model::StakeCode> many = range(0, 200000);  // more than one piece
    const std::span<const model::StakeCode> big[] = {many};
    const QByteArray five = text::readBytes(path);
    // The first lambda makes sure of the target's starting content, the second runs the export and
    // hands back its ok flag. A failed run must report no bets and no files, even if earlier
    // pieces had already gone out.
    testing_support::expectFailedWritesKeepTarget(
        path, [&] { ASSERT_EQ(text::readBytes(path), five); },
        [&] {
            const StakeExportResult r = WriteStakesToFile(path, big, StakeLineFormat{});
            EXPECT_EQ(r.written, 0);
            EXPECT_EQ(r.files, 0);
            return r.ok;
        });
    // The classified files: a failure at the second file keeps its old copy and stops there.
    const std::vector<model::StakeCode> a = range(0, 10), b = range(10, 20);
    const std::span<const model::StakeCode> two[] = {a, b};
    const int32_t levels[] = {1, 2};
    const QString second = ClassifiedStakeFileName(dir.path(), QStringLiteral("26050"), 2, 100.0, 20);
    testing_support::expectFailedWritesKeepTarget(
        second,
        [&] {
            // A complete run first creates both files, then the second is overwritten with a short
            // marker, so that a kept old copy can be told from a fresh one.
            ASSERT_TRUE(WriteStakesClassified(dir.path(), QStringLiteral("26050"), 100.0, levels, two,
                                              StakeLineFormat{})
                            .ok);
            ASSERT_TRUE(text::writeBytesAtomic(second, "old\r\n"));
        },
        [&] {
            const StakeExportResult r = WriteStakesClassified(dir.path(), QStringLiteral("26050"), 100.0,
                                                              levels, two, StakeLineFormat{});
            // The first file was finished before the failure and still counts, although the run as
            // a whole is not ok.
            EXPECT_EQ(r.files, 1);
            return r.ok;
        });
}

TEST(StakeExportFile, FullMediaIsByteExact) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    // Covers every code once, in ascending order: 3 to the power 14 is 4782969 bets.
    const std::vector<model::StakeCode> all = range(0, model::kStakeCount);
    const std::span<const model::StakeCode> sets[] = {all};
    int64_t lastProgress = 0;
    StakeRunHooks h;
    h.progress = [&](int64_t n) { lastProgress = n; };
    const StakeExportResult r = WriteStakesToFile(path, sets, StakeLineFormat{}, h);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written, 4782969);
    EXPECT_EQ(lastProgress, 4782969);
    // Reference: a 14-digit odometer over "3", "1", "0", the last match fastest.
    QCryptographicHash ref(QCryptographicHash::Sha256);
    // Fourteen outcome characters plus CR LF make a 16-byte record. The array has no terminating
    // zero, so it must be appended with an explicit length.
    char line[16] = {'3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '3', '\r', '\n'};
    char next[128] = {};
    // The cycle 3, 1, 0, 3 follows the outcome order of the digits 0, 1, 2, so one step forward
    // here equals adding 1 to the code.
    next['3'] = '1', next['1'] = '0', next['0'] = '3';
    QByteArray chunk;
    for (int64_t n = 0; n < model::kStakeCount; ++n) {
        chunk.append(line, 16);
        // Feeds the hash in pieces of 65536 records, so the reference text of about 76 MB is never
        // held in memory at once.
        if (chunk.size() >= (1 << 20)) {
            ref.addData(chunk);
            chunk.clear();
        }
        for (int i = 13; i >= 0; --i) {
            line[i] = next[static_cast<int>(line[i])];
            // A digit that wraps back to 3 carries into the match on its left; any other value
            // ends the step. From ...30 the last digit wraps and its neighbour moves on, giving
            // ...13.
            if (line[i] != '3') break;
        }
    }
    // The total is no multiple of 65536, so the last 64377 records are still waiting in the chunk
    // after the loop.
    ref.addData(chunk);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), int64_t{4782969} * 16);
    QCryptographicHash got(QCryptographicHash::Sha256);
    ASSERT_TRUE(got.addData(&f));
    EXPECT_EQ(got.result().toHex(), ref.result().toHex());
}

TEST(StakeExportClassified, NamesNumberingAndStop) {
    // The level is padded to three digits and a trailing slash on the folder is not doubled. The
    // expected names agree with 1.3 x the fourth argument / level, cut to a whole: 1300 / 3 gives
    // 433, and further down 130 / 4 gives 32, 130 / 7 gives 18 and 130 / 2 gives 65.
    EXPECT_EQ(ClassifiedStakeFileName(QStringLiteral("/out/"), QStringLiteral("2009069"), 3, 1000, 35),
              QStringLiteral("/out/2009069_003_433(35).txt"));
    EXPECT_EQ(ClassifiedStakeFileName(QStringLiteral("/out"), QStringLiteral("2009069"), 12, 0, 0),
              QStringLiteral("/out/2009069_012_0(0).txt"));
    QTemporaryDir dir;
    const std::vector<model::StakeCode> a = range(0, 700), b = range(5000, 500), empty;
    const std::span<const model::StakeCode> sets[] = {a, empty, b};
    // Levels pair with the sets by index and need not be sorted: 4 goes with the 700 bets, 7 with
    // the empty set, 2 with the 500.
    const int32_t levels[] = {4, 7, 2};
    StakeLineFormat f;
    f.Sequence = QStringLiteral(".");
    f.NumberWidth = 4;  // total 1200
    f.Blank = 10;       // ignored here
    const StakeExportResult r =
        WriteStakesClassified(dir.path(), QStringLiteral("2009069"), 100, levels, sets, f);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.written, 1200);
    EXPECT_EQ(r.files, 3);
    const QStringList fa = text::readLines(dir.filePath(QStringLiteral("2009069_004_32(700).txt")));
    // Exactly 700 lines: had Blank been applied, the breaks would have raised this count.
    ASSERT_EQ(fa.size(), 700);
    EXPECT_EQ(fa[0], QStringLiteral("   1.33333333333333"));
    // A level without bets still gets its file, with a count of 0 in the name, and is included in
    // the three files reported.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2009069_007_18(0).txt"))));
    const QStringList fb = text::readLines(dir.filePath(QStringLiteral("2009069_002_65(500).txt")));
    ASSERT_EQ(fb.size(), 500);
    // Numbering starts again at 1 in each file, while the width of 4 still comes from the total
    // over all sets.
    EXPECT_TRUE(fb[0].startsWith(QStringLiteral("   1.")));

    QTemporaryDir dir2;
    StakeRunHooks h;
    // A stop asked for from the start still lets the current file finish: all 700 bets of the
    // first level are written and the second file is never begun. The single-file writer, in
    // contrast, stops between bets.
    h.stopRequested = [] { return true; };
    const StakeExportResult s =
        WriteStakesClassified(dir2.path(), QStringLiteral("2009069"), 100, levels, sets, f, h);
    EXPECT_EQ(s.files, 1);
    EXPECT_EQ(s.written, 700);
    EXPECT_EQ(QDir(dir2.path()).entryList(QDir::Files).size(), 1);
}

// Both writers report every bet to the progress bar (whose own step decides what it draws)
// and hand the message loop a turn after bets 1, 244, 487, ... (the classified files after 1,
// 235, 469, ... of the running total).
TEST(StakeExportProgress, EveryBetIsReportedAndTheTurnsComeAtTheirPositions) {
    QTemporaryDir dir;
    const std::vector<model::StakeCode> a = range(0, 300), b = range(1000, 200);
    const std::span<const model::StakeCode> sets[] = {a, b};
    const int32_t levels[] = {3, 1};
    std::vector<int64_t> every(500);
    std::iota(every.begin(), every.end(), int64_t(1));
    struct Case {
        bool classified;
        std::vector<int64_t> turnsAt;
    };
    // The turns are 243 bets apart for the single file and 234 for the classified ones. The count
    // runs on over the set boundary at 300: bet 487 is the 187th of the second set.
    const Case cases[] = {{false, {1, 244, 487}}, {true, {1, 235, 469}}};
    for (const Case& c : cases) {
        std::vector<int64_t> reported, turns;
        StakeRunHooks h;
        h.progress = [&](int64_t n) { reported.push_back(n); };
        // A turn carries no position of its own, so it is noted as the last count reported. This
        // works because the writer reports a bet before it yields for it.
        h.yield = [&] { turns.push_back(reported.empty() ? 0 : reported.back()); };
        const StakeExportResult r =
            c.classified
                ? WriteStakesClassified(dir.path(), QStringLiteral("2009069"), 100, levels, sets,
                                        StakeLineFormat{}, h)
                : WriteStakesToFile(dir.filePath(QStringLiteral("s.txt")), sets, StakeLineFormat{}, h);
        ASSERT_TRUE(r.ok) << c.classified;
        EXPECT_EQ(r.written, 500) << c.classified;
        // The closing report may repeat the last count.
        reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
        EXPECT_EQ(reported, every) << c.classified;
        EXPECT_EQ(turns, c.turnsAt) << c.classified;
    }
}

TEST(BetRecords, ThreeBetFileByteExact) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bets.txt"));
    // 0 is all "3"; 4782968 all "0"; 1 ends in "1".
    const std::vector<model::StakeCode> codes = {0, 4782968, 1};
    const StakeExportResult r = WriteBetRecords(path, codes, BetRecordLayout{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(text::readBytes(path), QByteArray("33333333333333\r\n00000000000000\r\n33333333333331\r\n"));

    // Codes over chosen matches: the first chosen match is the most significant digit, the
    // open matches take the open character; repeats fill consecutive records.
    BetRecordLayout nine;
    // The list order sets the digit weight, not the column. The last entry, match 1, takes the
    // lowest digit: for code 5 the digits 1 and 2 land on matches 13 and 1, so column 13 shows 1
    // and column 1 shows 0.
    nine.matches = {0, 2, 4, 6, 8, 10, 12, 13, 1};
    nine.open = '#';
    nine.repeat = 2;
    const std::vector<model::StakeCode> sub = {0, 5};  // 5 = ...0012 in base 3
    ASSERT_TRUE(WriteBetRecords(path, sub, nine).ok);
    EXPECT_EQ(text::readBytes(path), QByteArray("333#3#3#3#3#33\r\n"
                                                "333#3#3#3#3#33\r\n"
                                                "303#3#3#3#3#31\r\n"
                                                "303#3#3#3#3#31\r\n"));

    // A layout that fixes no match: fourteen open characters whatever the code.
    BetRecordLayout none;
    // The flag is needed to say that no match is fixed, since a layout left at its defaults prints
    // all fourteen from the code.
    none.fixesNone = true;
    QByteArray rec;
    // Records are added at the end of the buffer, so two calls leave two complete lines.
    AppendBetRecord(rec, 0, none);
    AppendBetRecord(rec, 4782968, none);
    EXPECT_EQ(rec, QByteArray("**************\r\n**************\r\n"));
}

TEST(BetRecords, BuffersAndFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    text::writeTextAtomic(path, QString(700000, QLatin1Char('x')));
    // 40001 records of 16 bytes come to 640016, less than the 700000 bytes already in the file, so
    // leftover old content would show in the size.
    std::vector<model::StakeCode> codes(40001);
    std::iota(codes.begin(), codes.end(), 0);
    const StakeExportResult r = WriteBetRecords(path, codes, BetRecordLayout{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(QFileInfo(path).size(), 640016);  // nothing of the longer old file is left

    // A stop request keeps what was written; a bad layout or folder writes nothing.
    StakeRunHooks stop;
    stop.stopRequested = [] { return true; };
    // The poll follows the write here as well: a request that stands from the start still leaves
    // one record of 16 bytes.
    EXPECT_EQ(WriteBetRecords(path, codes, BetRecordLayout{}, stop).written, 1);
    EXPECT_EQ(QFileInfo(path).size(), 16);
    BetRecordLayout bad;
    // Matches are numbered 0 to 13, so 14 is rejected.
    bad.matches = {14};
    EXPECT_FALSE(WriteBetRecords(path, codes, bad).ok);
    EXPECT_FALSE(WriteBetRecords(dir.filePath(QStringLiteral("no/x.txt")), codes, BetRecordLayout{}).ok);
    // The file still has the 16 bytes of the stopped run, so the rejected layout did not empty it.
    EXPECT_EQ(QFileInfo(path).size(), 16);
}

TEST(BetRecords, RepeatedBetsStillYield) {
    // Each bet written three times: the run still turns the message loop and can be stopped.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rep.txt"));
    // A thousand equal codes: duplicates in the input are kept, and each is then repeated three
    // times.
    std::vector<model::StakeCode> codes(1000, 0);
    BetRecordLayout three;
    three.repeat = 3;
    int yields = 0;
    std::vector<int64_t> progress;
    StakeRunHooks h;
    h.yield = [&] { ++yields; };
    h.progress = [&](int64_t n) { progress.push_back(n); };
    const StakeExportResult r = WriteBetRecords(path, codes, three, h);
    ASSERT_TRUE(r.ok);
    // The result counts records, not codes: 1000 x 3.
    EXPECT_EQ(r.written, 3000);
    // A lower bound is enough here, the exact turn positions being left open for repeated bets.
    EXPECT_GE(yields, 4);
    ASSERT_GE(progress.size(), 2u);
    // The first report comes after all three copies of the first bet, so progress counts records
    // too and ends at the full 3000.
    EXPECT_EQ(progress.front(), 3);
    EXPECT_EQ(progress.back(), 3000);
}

}  // namespace StakeExportTest_unit
