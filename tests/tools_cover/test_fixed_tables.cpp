// The fixed single-bet tables and their files: the covering property of every table checked
// over all 243 result patterns of five matches (not only the row counts), the file names,
// bytes and sizes of the N-to-5 and nine-to-five runs, and what a failed write leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/cover/FixedTables.h"
#include "tools/cover/TableFiles.h"

namespace test_fixed_tables {

using namespace cover;

namespace {

// The results of pattern p (0..242) as five outcome indexes, A first.
TableRow patternOf(int p) {
    // The last place takes the remainder first, so the fifth match is the fastest digit. Pattern 5
    // is 0·81 + 0·27 + 0·9 + 1·3 + 2 and gives 0 0 0 1 2. Running p from 0 to 242 meets each of
    // the 3^5 results exactly once.
    TableRow r{};
    for (int k = kGroupSize - 1; k >= 0; --k, p /= 3) r[size_t(k)] = int8_t(p % 3);
    return r;
}

// The right places are kept apart from the fixed ones because rows of the smaller tables leave
// matches open: a 5转2 row fixes two places and can be right in two at best.
struct Score {
    int right = 0;
    int fixed = 0;
};
// Open cells of the row are skipped before either count, so they are neither right nor wrong. The
// fixed count depends on the row alone, whatever pattern is passed.
Score score(const TableRow& row, const TableRow& pattern) {
    Score s;
    for (int k = 0; k < kGroupSize; ++k) {
        if (row[size_t(k)] == kOpenCell) continue;
        ++s.fixed;
        s.right += row[size_t(k)] == pattern[size_t(k)] ? 1 : 0;
    }
    return s;
}

// Sorting by name makes the result independent of the order in which the file system lists the
// folder, so the tests can compare whole lists and take the first and last name.
QStringList namesIn(const QString& dir) {
    QStringList n = QDir(dir).entryList(QDir::Files, QDir::Name);
    return n;
}

}  // namespace

TEST(ReductionTables, EveryPatternHasABetWithAtMostOneWrongAndTheFullHitsCount) {
    struct Case {
        int k;
        size_t rows;
        int fullHits;
    };
    // For 5转2 the full hits can be worked out by hand: its six rows pair A with B and D with E on
    // equal results. A pattern misses both pairs in 2/3 · 2/3 of the cases, which leaves 5/9 of
    // 243 = 135 full hits.
    for (const Case c : {Case{2, 6, 135}, Case{3, 22, 163}, Case{4, 39, 117}}) {
        SCOPED_TRACE(c.k);
        const ReductionTable& t = ReductionTableOf(c.k);
        ASSERT_EQ(t.rows.size(), c.rows);
        EXPECT_EQ(t.prefix, QStringLiteral("5转%1_").arg(c.k));
        EXPECT_EQ(t.status, QStringLiteral("5场转换为%1场并N-1 ...").arg(c.k));
        QSet<QString> seen;
        for (const TableRow& r : t.rows) {
            // The all-zero row is only a filler here, since just the fixed count is read. Every
            // row must fix exactly k matches, or the limit of k - 1 right places below would no
            // longer mean one wrong.
            EXPECT_EQ(score(r, TableRow{}).fixed, c.k) << RowText(r).toStdString();
            seen.insert(RowText(r));
        }
        EXPECT_EQ(seen.size(), qsizetype(c.rows)) << "a bet repeats";
        int full = 0;
        for (int p = 0; p < 243; ++p) {
            int best = 0;
            // The best row decides, because a single bet with at most one wrong is enough for the
            // pattern. The starting value 0 also stands when no row is right anywhere.
            for (const TableRow& r : t.rows) best = std::max(best, score(r, patternOf(p)).right);
            EXPECT_GE(best, c.k - 1) << "pattern " << p;
            // A row has k fixed places, so best can reach k but not pass it. Patterns that stay at
            // k - 1 are covered without counting as full hits.
            full += best == c.k ? 1 : 0;
        }
        EXPECT_EQ(full, c.fullHits);
    }
    // C is never fixed in the 5转2 table.
    for (const TableRow& r : ReductionTableOf(2).rows) EXPECT_EQ(r[2], kOpenCell);
    // A size without a table gives a table with no rows, not an error.
    EXPECT_TRUE(ReductionTableOf(5).rows.empty());
}

TEST(NineToFiveTables, DecodeToTheListedRowsAndCoverEveryPattern) {
    const std::vector<TableRow> t27 = ParseBase3Rows(NineToFiveText(27));
    const std::vector<TableRow> t61 = ParseBase3Rows(NineToFiveText(61));
    ASSERT_EQ(t27.size(), 27u);
    ASSERT_EQ(t61.size(), 61u);
    // Three rows of five characters joined together: 33013, 33011 and 33010. With 3, 1, 0 standing
    // for the digits 0, 1, 2 they are the numbers 21, 22 and 23, so only the fifth match changes.
    EXPECT_EQ(RowText(t27[0]) + RowText(t27[1]) + RowText(t27[2]), QStringLiteral("330133301133010"));
    EXPECT_EQ(RowText(t27[26]), QStringLiteral("00310"));
    EXPECT_EQ(RowText(t61[0]), QStringLiteral("33333"));
    EXPECT_EQ(RowText(t61[9]), QStringLiteral("31133"));
    EXPECT_EQ(RowText(t61[60]), QStringLiteral("00003"));

    // Both tables must pass the same two checks. The set finds repeated rows, which the coverage
    // loop would not notice because a duplicate does no harm there.
    for (const auto* t : {&t27, &t61}) {
        QSet<QString> rows;
        for (const TableRow& r : *t) rows.insert(RowText(r));
        EXPECT_EQ(rows.size(), qsizetype(t->size())) << "a row repeats";
        for (int p = 0; p < 243; ++p) {
            int best = 0;
            for (const TableRow& r : *t) best = std::max(best, score(r, patternOf(p)).right);
            // These rows fix all five matches, so four right places mean at most one wrong.
            EXPECT_GE(best, 4) << "pattern " << p << " of the " << t->size() << "-row table";
        }
    }
    // Each pair is compared once, b starting behind a. Three equal places of five at most means
    // that two rows differ in at least two matches; rows such as 33333 and 33331 agree in four and
    // would fail.
    for (size_t a = 0; a < t61.size(); ++a)
        for (size_t b = a + 1; b < t61.size(); ++b)
            EXPECT_LE(score(t61[a], t61[b]).right, 3) << a << " and " << b << " differ in fewer than two";
    // Nine four-match patterns, each with the three results of the fifth.
    QMap<QString, QSet<int>> fours;
    // The key is the text of the first four matches and the value collects the outcome indexes of
    // the fifth. Nine keys with three results each use up all 27 rows.
    for (const TableRow& r : t27) fours[RowText(r).left(4)].insert(r[4]);
    EXPECT_EQ(fours.size(), 9);
    for (const QSet<int>& fifth : fours) EXPECT_EQ(fifth, (QSet<int>{0, 1, 2}));

    // An item that is no number is the row of five "3"; a number past 242 still gives its five
    // lowest base-3 digits (300 = 81·3 + 27·2 + 9·0 + 3·1 + 0: digits 0 2 0 1 0).
    const std::vector<TableRow> odd = ParseBase3Rows(QStringLiteral("x,242,5,300"));
    ASSERT_EQ(odd.size(), 4u);
    // The parser keeps one row per item, in order, even for text it cannot read, so the later rows
    // do not move up.
    EXPECT_EQ(RowText(odd[0]), QStringLiteral("33333"));
    EXPECT_EQ(RowText(odd[1]), QStringLiteral("00000"));
    // 5 is 1·3 + 2, digits 0 0 0 1 2, and the leading zeros are written as 3.
    EXPECT_EQ(RowText(odd[2]), QStringLiteral("33310"));
    EXPECT_EQ(RowText(odd[3]), QStringLiteral("30313"));
}

TEST(TableFiles, FiveMatchesGiveOneFileOfTheExampleBytes) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QLatin1Char('/');
    QStringList said;
    TableFilesHooks hooks;
    // Only the status hook is set; the other hooks stay empty and the conversions must run without
    // them.
    hooks.status = [&said](const QString& t) { said << t; };
    // Fewer than five matches: no file and no status text.
    EXPECT_EQ(Convert5to2({1, 4, 6, 10}, folder, hooks).groups, 0);
    EXPECT_TRUE(said.isEmpty());
    // The three conversions share one signature, so one loop can call them through pointers. Their
    // order fixes the order of the status texts expected below.
    for (const auto convert : {&Convert5to2, &Convert5to3, &Convert5to4}) {
        // The matches are zero-based here and one-based with two digits in the file names: 1, 4,
        // 6, 10, 13 become 02-05-07-11-14. Five matches allow a single group of five.
        const TableFilesResult r = convert({1, 4, 6, 10, 13}, folder, hooks);
        EXPECT_EQ(r.groups, 1);
        EXPECT_EQ(r.written, 1);
        EXPECT_EQ(r.failed, 0);
    }
    EXPECT_EQ(said,
              (QStringList{QStringLiteral("5场转换为2场并N-1 ..."), QStringLiteral("5场转换为3场并N-1 ..."),
                           QStringLiteral("5场转换为4场并N-1 ...")}));
    EXPECT_EQ(namesIn(tmp.path()), (QStringList{QStringLiteral("5转2_02-05-07-11-14(6).txt"),
                                                QStringLiteral("5转3_02-05-07-11-14(22).txt"),
                                                QStringLiteral("5转4_02-05-07-11-14(39).txt")}));
    EXPECT_EQ(testing_support::fileBytes(folder + QStringLiteral("5转2_02-05-07-11-14(6).txt")),
              QByteArray("#0##0#########\r\n"
                         "#1##1#########\r\n"
                         "#3##3#########\r\n"
                         "##########0##0\r\n"
                         "##########1##1\r\n"
                         "##########3##3\r\n"));
    // Each bet takes 16 bytes, 14 match characters plus CR and LF: 22 · 16 = 352, and 39 · 16 =
    // 624 for the next file.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("5转3_02-05-07-11-14(22).txt")).size(), 352);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("5转4_02-05-07-11-14(39).txt")).size(), 624);
}

TEST(TableFiles, FourteenMatchesGive2002FilesAndReplaceLongerOldFiles) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QLatin1Char('/');
    const QString first = folder + QStringLiteral("5转2_01-02-03-04-05(6).txt");
    // The old file is far longer than the 96 bytes that replace it, so a write without truncation
    // would show up in the size check.
    testing_support::putBytes(first, QByteArray(5000, 'x'));
    const ReductionTable& t = ReductionTableOf(2);
    TableFilesJob job{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, folder, t.prefix, t.rows};
    int32_t started = 0, last = 0, yields = 0;
    TableFilesHooks hooks;
    hooks.start = [&](int32_t n) { started = n; };
    hooks.progress = [&](int32_t c) { last = c; };
    hooks.yield = [&] { ++yields; };
    // Choosing 5 of 14 matches gives 2002 groups. The start hook gets that total, progress ends on
    // it, and yield is called once per group.
    const TableFilesResult r = WriteTableFiles(job, hooks);
    EXPECT_EQ(r.groups, 2002);
    EXPECT_EQ(r.written, 2002);
    EXPECT_EQ(started, 2002);
    EXPECT_EQ(last, 2002);
    EXPECT_EQ(yields, 2002);
    const QStringList names = namesIn(tmp.path());
    ASSERT_EQ(names.size(), 2002);
    // Two-digit numbers make the name order equal to the order of the combinations, so the first
    // and last group can be named directly.
    EXPECT_EQ(names.front(), QStringLiteral("5转2_01-02-03-04-05(6).txt"));
    EXPECT_EQ(names.back(), QStringLiteral("5转2_10-11-12-13-14(6).txt"));
    EXPECT_EQ(QFileInfo(first).size(), 96);
    // Only the group's positions hold results, and C (the middle match) never does.
    for (const QString& n : {names.front(), names[1000], names.back()}) {
        const QByteArray b = testing_support::fileBytes(folder + n);
        ASSERT_EQ(b.size(), 96);
        // The prefix takes four characters, and five two-digit numbers with four hyphens take the
        // next 14.
        const QStringList nums = n.mid(4, 14).split(QLatin1Char('-'));
        const int c = nums[2].toInt() - 1;
        for (int line = 0; line < 6; ++line) {
            // A line starts every 16 bytes, so line · 16 + c is the column of the group's middle
            // match.
            EXPECT_EQ(b[line * 16 + c], '#') << n.toStdString();
            for (int p = 0; p < 14; ++p)
                if (!nums.contains(QStringLiteral("%1").arg(p + 1, 2, 10, QLatin1Char('0'))))
                    EXPECT_EQ(b[line * 16 + p], '#');
        }
    }
    // Fewer than five matches: nothing.
    TableFilesJob few{{0, 1, 2, 3}, folder, QStringLiteral("x_"), t.rows};
    EXPECT_EQ(WriteTableFiles(few).groups, 0);
}

TEST(TableFiles, NineToFiveWorkedExampleAndBothTablesSideBySide) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QLatin1Char('/');
    // Both runs write to the same folder with an empty prefix. Only the row count in brackets,
    // (27) or (61), keeps the second run from replacing the files of the first.
    for (int rows : {27, 61}) {
        TableFilesJob job{
            {0, 1, 2, 3, 4, 5, 6, 7, 8}, folder, QString(), ParseBase3Rows(NineToFiveText(rows))};
        // 5 of 9 matches make 126 groups, hence 252 files after both runs.
        EXPECT_EQ(WriteTableFiles(job).written, 126);
    }
    const QStringList names = namesIn(tmp.path());
    EXPECT_EQ(names.size(), 252);
    const QByteArray first = testing_support::fileBytes(folder + QStringLiteral("01-02-03-04-05(27).txt"));
    ASSERT_EQ(first.size(), 432);
    EXPECT_EQ(first.left(16), QByteArray("33013#########\r\n"));
    // The row 33013 is spread over matches 1, 3, 5, 7 and 9 in order, and the places between them
    // stay open.
    EXPECT_EQ(testing_support::fileBytes(folder + QStringLiteral("01-03-05-07-09(27).txt")).left(16),
              QByteArray("3#3#0#1#3#####\r\n"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("05-06-07-08-09(27).txt")));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("05-06-07-08-09(61).txt")).size(), 976);
}

TEST(TableFiles, AFileThatCannotBeWrittenIsCountedAndKeepsItsOldBytes) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QLatin1Char('/');
    const ReductionTable& t = ReductionTableOf(3);
    const QString victim = folder + QStringLiteral("5转3_01-02-03-04-06(22).txt");
    testing_support::putBytes(victim, "old");
    TableFilesJob job{{0, 1, 2, 3, 4, 5}, folder, t.prefix, t.rows};
    {
        // Six matches give six groups, and only 01-02-03-04-06 has 04-06 right before the bracket,
        // so the fault strikes one file.
        testing_support::WriteFaultScope faults(text::WriteStage::AtRename, QStringLiteral("04-06("));
        const TableFilesResult r = WriteTableFiles(job);
        EXPECT_EQ(r.groups, 6);
        // Without stopAtFailure the run goes on past the failed group and writes the remaining
        // ones.
        EXPECT_EQ(r.written, 5);
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(r.firstFailed, victim);
        EXPECT_EQ(TableFailureText(r),
                  QStringLiteral("1个单注文件无法写入，首个：") + victim + QStringLiteral("（写入中断）"));
    }
    EXPECT_EQ(testing_support::fileBytes(victim), QByteArray("old"));
    {
        // Stopping at the failure leaves the later groups unwritten.
        QTemporaryDir other;
        // The job is reused with a new folder, so the files counted below come from this run
        // alone.
        job.folder = other.path() + QLatin1Char('/');
        job.stopAtFailure = true;
        testing_support::WriteFaultScope faults(text::WriteStage::BeforeData,
                                                QStringLiteral("01-02-03-04-06("));
        const TableFilesResult r = WriteTableFiles(job);
        // The second group fails, so only 01-02-03-04-05 is written, and the failed write leaves
        // no partial file behind.
        EXPECT_EQ(r.written, 1);
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(namesIn(other.path()).size(), 1);
    }
}

}  // namespace test_fixed_tables
