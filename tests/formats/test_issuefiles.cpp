// Issue data files: round trips, status codes, damaged rows, case-blind names, odds texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/IssueFiles.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace test_issuefiles {

using namespace formats;
using model::LongTable;
using model::SingleTable;
using model::TeamNameTable;

namespace {

// The issue used unless a test names another. Several tests spell it out in file names such as
// toto-2026050-game.txt, so those texts have to change along with it.
constexpr int32_t kIssue = 2026050;

// Gives a test its own data root in a temporary folder. The loaders and savers find their files
// through the store root, so a test sets up files below it and then calls them by issue number.
class IssueFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // The root ends in a slash because folder() and the tests append names to it directly.
        root_ = tmp_.path() + QStringLiteral("/Media/");
        ASSERT_TRUE(QDir().mkpath(root_));
        app::SetStoreRoot(root_);
        ResetTeamLookup();
    }
    void TearDown() override {
        // The store root and the team lookup are held outside the fixture. Without this reset a
        // later test would still be directed to a folder that is removed with tmp_.
        app::SetStoreRoot(QString());
        ResetTeamLookup();
    }
    // The path ends in a slash as well, so file names can be appended: issue 2026050 gives
    // toto-2026050/ under the root.
    QString folder(int32_t issue = kIssue) { return root_ + QStringLiteral("toto-%1/").arg(issue); }
    void makeFolder(int32_t issue = kIssue) { ASSERT_TRUE(QDir().mkpath(folder(issue))); }
    // Writes the given lines directly instead of through a saver, so a test decides exactly which
    // headings, gaps and damaged rows the loader meets. A failed assertion in here leaves this
    // helper, not the calling test.
    void writeFile(const QString& name, const QStringList& lines, int32_t issue = kIssue) {
        ASSERT_TRUE(text::writeLinesAtomic(folder(issue) + name, lines));
    }
    // Copies the damaged fixture folder into the data root.
    void copyDamaged() {
        ASSERT_TRUE(
            testing_support::copyTree(testing_support::fixture(QStringLiteral("issues/damaged")), root_));
    }

    // Tables are indexed by outcome first and match second, both from 0. The first column runs
    // from 1.85 to 3.15 and the third from 4.05 to 7.30, so a match read into the wrong place
    // shows up as a wrong value.
    static SingleTable oddsTable() {
        SingleTable t(14);
        for (int m = 0; m < 14; ++m) {
            t(0, m) = 1.85f + 0.1f * m;
            t(1, m) = 3.2f;
            t(2, m) = 4.05f + 0.25f * m;
        }
        return t;
    }

    // Owns the folder behind root_ and deletes it when the fixture object goes, which is after
    // TearDown has run.
    QTemporaryDir tmp_;
    QString root_;
};

}  // namespace

TEST_F(IssueFilesTest, GameFileRoundTrip) {
    TeamNameTable teams(14);
    for (int m = 0; m < 14; ++m) {
        teams(0, m) = QStringLiteral("主队%1").arg(m);
        // The blank inside the second name has to survive the round trip; the separator between
        // the two names is the dash.
        teams(1, m) = QStringLiteral("客队 %1").arg(m);
    }
    const double close = vb::DateSerial(2026, 3, 7);
    // The writer creates the issue folder.
    ASSERT_EQ(SaveGameFile(kIssue, teams, QStringLiteral("东陆联赛第5轮"), close), IssueFileOk);
    const QStringList lines = text::readLines(folder() + QStringLiteral("toto-2026050-game.txt"));
    ASSERT_GE(lines.size(), 18);
    EXPECT_EQ(lines[0], QStringLiteral("竞猜：东陆联赛第5轮"));
    EXPECT_EQ(lines[2], QStringLiteral("截止：2026-03-07"));
    EXPECT_EQ(lines[4], QStringLiteral("主队0-客队 0"));
    // Checks the encoding on the raw bytes: these three characters take two bytes each in GBK, six
    // in all, where UTF-8 would need nine.
    EXPECT_EQ(text::readBytes(folder() + QStringLiteral("toto-2026050-game.txt")).left(6),
              text::toGbk(QStringLiteral("竞猜：")));

    LongTable ids;
    TeamNameTable back;
    QString title;
    double date = -5;
    ASSERT_EQ(LoadGameFile(kIssue, ids, back, title, date), IssueFileOk);
    EXPECT_EQ(back, teams);
    EXPECT_EQ(title, QStringLiteral("东陆联赛第5轮"));
    EXPECT_EQ(date, close);
    ASSERT_EQ(ids.UBound(), 13);
    for (int m = 0; m < 14; ++m) EXPECT_EQ(ids(0, m), -1);  // no team lookup: unknown league

    // Without title and close date only the 14 rows are written.
    ASSERT_EQ(SaveGameFile(kIssue, teams, QString(), 0), IssueFileOk);
    // The same variables are used again while they still hold the first title and date, so the
    // loader has to clear both when the file has no such lines.
    ASSERT_EQ(LoadGameFile(kIssue, ids, back, title, date), IssueFileOk);
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(date, 0);
    EXPECT_EQ(text::readLines(IssueGameFile(kIssue)).size(), 14);
}

// The "截止" line's date is read as the issue text reads one (CDate's forms); text that is no
// date leaves the close date at 0, the rows are read all the same.
TEST_F(IssueFilesTest, GameFileCloseDateForms) {
    makeFolder();
    struct Case {
        const char* line;
        double want;
    };
    const double june10 = vb::DateSerial(2009, 6, 10);
    // Year first with dashes or slashes, month first with slashes, and an ASCII colon with blanks
    // around the date all give 10 June. A time after the date makes the text unreadable as a date
    // here, so the result is 0 and not the day alone.
    for (const Case& c :
         {Case{"截止：2009-06-10", june10}, Case{"截止：2009/6/10", june10}, Case{"截止：6/10/2009", june10},
          Case{"截止: 2009-6-10 ", june10}, Case{"截止：2009-06-10 20:00", 0}, Case{"截止：明天", 0}}) {
        SCOPED_TRACE(c.line);
        QStringList lines{QString::fromUtf8(c.line), QString()};
        for (int m = 0; m < 14; ++m) lines << QStringLiteral("甲%1-乙%1").arg(m);
        writeFile(QStringLiteral("toto-2026050-game.txt"), lines);
        LongTable ids;
        TeamNameTable teams;
        QString title;
        // Starts at a value that no case expects, so a 0 afterwards must have been set by the
        // loader.
        double close = -5;
        EXPECT_EQ(LoadGameFile(kIssue, ids, teams, title, close), IssueFileOk);
        EXPECT_EQ(close, c.want);
        EXPECT_EQ(teams(0, 0), QStringLiteral("甲0"));
    }
}

TEST_F(IssueFilesTest, OddsVoteAndResultRoundTrips) {
    // The savers used in this test do not create the issue folder, so it has to be there first.
    makeFolder();
    const SingleTable odds = oddsTable();
    ASSERT_EQ(SaveOddsFile(kIssue, odds), IssueFileOk);
    EXPECT_EQ(text::readLines(IssueOddsFile(kIssue))[0], QStringLiteral("1.85\t3.20\t4.05"));
    SingleTable back;
    ASSERT_EQ(LoadOddsFile(kIssue, back, false), IssueFileOk);
    // Odds are written with two decimals, which moves a value by at most 0.005. The tolerance adds
    // a little for float arithmetic.
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back(k, m), odds(k, m), 0.0051) << m;

    SingleTable votes(14);
    // The shares of a match add up to 1. Match 0 gets 0.455, 0.495 and 0.05, which the file holds
    // as percentages with one decimal and a leading zero: 45.5, 49.5 and 05.0.
    for (int m = 0; m < 14; ++m) {
        votes(0, m) = 0.455f;
        votes(1, m) = 0.495f - 0.03f * m;
        votes(2, m) = 1.0f - votes(0, m) - votes(1, m);
    }
    // Replaces the last match with a lopsided split, so a large share and two small ones stand in
    // one row.
    votes(0, 13) = 0.9f, votes(1, 13) = 0.05f, votes(2, 13) = 0.05f;
    ASSERT_EQ(SaveVoteFile(kIssue, votes), IssueFileOk);
    const QStringList voteLines = text::readLines(IssueVoteFile(kIssue));
    EXPECT_EQ(voteLines[0], QStringLiteral("45.5\t49.5\t05.0"));
    EXPECT_EQ(voteLines[13], QStringLiteral("90.0\t05.0\t05.0"));
    ASSERT_EQ(LoadVoteFile(kIssue, back), IssueFileOk);
    // One decimal of a percentage is 0.001 as a share, so rounding costs up to 0.0005 and the
    // tolerance is set just above that.
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back(k, m), votes(k, m), 0.0006) << m;

    // Holds all five result values. In the file 0, 1 and 2 become the characters 3, 1 and 0, while
    // 3 becomes * and 4 becomes ?.
    const std::vector<int32_t> results = {0, 1, 2, 3, 4, 0, 1, 2, 0, 0, 1, 1, 2, 2};
    // The last entry is stored out of order: 13000000 at index 7 is written second on the prize
    // line, right after the 29000000 of index 0. The loader has to undo this, since the vector
    // read back must equal this one.
    const std::vector<int32_t> prizes8 = {29000000, 3, 450000, 120, 9000, 1500, 7000, 13000000};
    ASSERT_EQ(SaveResultFile(kIssue, results, prizes8), IssueFileOk);
    EXPECT_EQ(text::readLines(IssueResultFile(kIssue)),
              (QStringList{QStringLiteral("3-1-0-*-?-3-1-0-3-3-1-1-0-0"), QString(),
                           QStringLiteral("29000000,13000000,3,450000,120,9000,1500,7000")}));
    std::vector<int32_t> r, p;
    // Unlike the other loaders, this one answers on success with flags for the lines it could
    // read, so both parts together are the two flags combined.
    ASSERT_EQ(LoadResultFile(kIssue, r, p), ResultLineRead | PrizeLineRead);
    EXPECT_EQ(r, results);
    EXPECT_EQ(p, prizes8);

    // Seven prize entries read back with entry 7 = 0; no results: an empty line first.
    const std::vector<int32_t> prizes7 = {29000000, 3, 450000, 120, 9000, 1500, 7000};
    // With seven numbers there is no entry to move: they are written and read in plain order. The
    // number of values on the line thus decides whether the second one belongs at index 7.
    ASSERT_EQ(SaveResultFile(kIssue, {}, prizes7), IssueFileOk);
    EXPECT_EQ(text::readLines(IssueResultFile(kIssue)),
              (QStringList{QString(), QStringLiteral("29000000,3,450000,120,9000,1500,7000")}));
    // r still holds the 14 results of the previous load, so finding it empty shows that a missing
    // result line clears the vector.
    ASSERT_EQ(LoadResultFile(kIssue, r, p), PrizeLineRead);
    EXPECT_TRUE(r.empty());
    std::vector<int32_t> want = prizes7;
    want.push_back(0);
    EXPECT_EQ(p, want);

    // Results alone.
    ASSERT_EQ(SaveResultFile(kIssue, results, {}), IssueFileOk);
    ASSERT_EQ(LoadResultFile(kIssue, r, p), ResultLineRead);
    EXPECT_TRUE(p.empty());
}

TEST_F(IssueFilesTest, StatusCodesForMissingFolderFileAndShortTables) {
    LongTable ids;
    TeamNameTable teams;
    // All outputs start with something in them. A load that fails must empty them, or a caller
    // could go on with the data of another issue.
    QString title = QStringLiteral("old");
    double close = 1;
    SingleTable odds = oddsTable(), votes = oddsTable();
    std::vector<int32_t> r{1}, p{1};

    // No issue folder.
    EXPECT_EQ(LoadGameFile(kIssue, ids, teams, title, close), IssueFolderMissing);
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(close, 0);
    EXPECT_EQ(LoadOddsFile(kIssue, odds, false), IssueFolderMissing);
    // An upper bound of -1 means a table without matches; a table of 14 matches has 13.
    EXPECT_EQ(odds.UBound(), -1);
    EXPECT_EQ(LoadVoteFile(kIssue, votes), IssueFolderMissing);
    EXPECT_EQ(LoadResultFile(kIssue, r, p), IssueFolderMissing);
    EXPECT_TRUE(r.empty() && p.empty());
    EXPECT_EQ(SaveOddsFile(kIssue, oddsTable()), IssueFolderMissing);
    EXPECT_EQ(SaveVoteFile(kIssue, oddsTable()), IssueFolderMissing);
    // Fourteen results are a valid length, so the status can come only from the missing folder.
    EXPECT_EQ(SaveResultFile(kIssue, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}), IssueFolderMissing);
    EXPECT_FALSE(QDir(folder()).exists());  // only the game writer creates the folder
    // A file date of -1 stands for no file, here already because the folder is absent.
    for (double d : {GetGameFileDate(kIssue), GetOddsFileDate(kIssue, false), GetVoteFileDate(kIssue),
                     GetResultFileDate(kIssue)})
        EXPECT_EQ(d, -1);

    // Folder, but no files.
    makeFolder();
    // With the folder in place the same calls must move on to the next status, so a caller can
    // tell a missing issue from a missing file.
    EXPECT_EQ(LoadGameFile(kIssue, ids, teams, title, close), IssueFileMissing);
    EXPECT_EQ(ids.UBound(), -1);
    // Asking for the second odds file when neither file exists gives the same status as asking for
    // the normal one.
    EXPECT_EQ(LoadOddsFile(kIssue, odds, true), IssueFileMissing);
    EXPECT_EQ(LoadVoteFile(kIssue, votes), IssueFileMissing);
    EXPECT_EQ(LoadResultFile(kIssue, r, p), IssueFileMissing);

    // Tables without 14 matches are not written.
    EXPECT_EQ(SaveGameFile(kIssue, TeamNameTable(13), QString(), 0), IssueFileShort);
    EXPECT_EQ(SaveOddsFile(kIssue, SingleTable(13)), IssueFileShort);
    EXPECT_EQ(SaveVoteFile(kIssue, SingleTable()), IssueFileShort);
    EXPECT_EQ(SaveResultFile(kIssue, std::vector<int32_t>(13), std::vector<int32_t>(6)), IssueFileShort);
    // A refused table leaves nothing at all in the folder, neither a part of the target nor a
    // helper file.
    EXPECT_TRUE(QDir(folder()).isEmpty());

    // Short files: 13 rows.
    QStringList oddsLines, gameLines;
    for (int m = 0; m < 13; ++m) {
        oddsLines << QStringLiteral("2.10\t3.20\t3.30");
        gameLines << QStringLiteral("甲%1-乙%1").arg(m);
    }
    writeFile(QStringLiteral("toto-2026050-odds.txt"), oddsLines);
    writeFile(QStringLiteral("toto-2026050-game.txt"), gameLines);
    EXPECT_EQ(LoadOddsFile(kIssue, odds, false), IssueFileShort);
    // A short file still gives a table of full width: the 13 rows read are in place and the last
    // match stays at zero, or at empty names in the game file. The status is what tells the caller
    // that a match is missing.
    ASSERT_EQ(odds.UBound(), 13);
    EXPECT_FLOAT_EQ(odds(0, 12), 2.1f);
    EXPECT_EQ(odds(0, 13), 0.0f);
    EXPECT_EQ(LoadGameFile(kIssue, ids, teams, title, close), IssueFileShort);
    EXPECT_EQ(teams(0, 12), QStringLiteral("甲12"));
    EXPECT_TRUE(teams(0, 13).isEmpty());
    EXPECT_GT(GetOddsFileDate(kIssue, false), 0);
}

TEST_F(IssueFilesTest, DamagedRowLosesOnlyItsOwnMatch) {
    copyDamaged();
    // This issue's folder comes with the copied fixture, so makeFolder() is not needed.
    const int32_t issue = 2026101;

    SingleTable odds;
    EXPECT_EQ(LoadOddsFile(issue, odds, false), IssueFileShort);  // three rows are damaged
    for (int m : {5, 9, 12})
        for (int k = 0; k < 3; ++k) EXPECT_EQ(odds(k, m), 0.0f) << m;
    // Match 6 must read 2.1. If the damaged row 5 were dropped and the rest moved up, it would
    // show the 2.2 of match 7. Match 13 lies behind all three damaged rows and would be off the
    // most.
    for (int m : {0, 4, 6, 10, 13}) {  // every other row stays on its own match
        EXPECT_NEAR(odds(0, m), 1.5f + 0.1f * m, 1e-4) << m;
        EXPECT_NEAR(odds(2, m), 5.0f + 0.2f * m, 1e-4) << m;
    }

    SingleTable votes;
    EXPECT_EQ(LoadVoteFile(issue, votes), IssueFileShort);
    EXPECT_EQ(votes(0, 2), 0.0f);  // fractions are no percentages
    // The file holds percentages and the table shares, so 0.43 stands for 43 percent.
    EXPECT_NEAR(votes(0, 3), 0.43f, 1e-6);
    EXPECT_NEAR(votes(2, 13), 0.17f, 1e-6);

    LongTable ids;
    TeamNameTable teams;
    QString title;
    double close = 0;
    EXPECT_EQ(LoadGameFile(issue, ids, teams, title, close), IssueFileShort);
    // The title holds a "-" but is no match row, nor is a line of dashes; the "截止" line is
    // read as the close date.
    EXPECT_EQ(title, QStringLiteral("东陆-北岭杯"));
    EXPECT_EQ(close, vb::DateSerial(2026, 2, 6));
    EXPECT_EQ(teams(0, 0), QStringLiteral("主00"));
    EXPECT_TRUE(teams(0, 3).isEmpty());  // "A-B" is too short
    EXPECT_TRUE(teams(0, 8).isEmpty());  // three names
    EXPECT_EQ(ids(0, 8), -1);
    EXPECT_EQ(teams(0, 9), QStringLiteral("主09"));
    EXPECT_EQ(teams(1, 10), QStringLiteral("客10"));  // " vs "
    EXPECT_EQ(teams(1, 11), QStringLiteral("客11"));  // TAB
    EXPECT_EQ(teams(1, 13), QStringLiteral("客13"));

    // Comma-separated results are not results; the 14 characters run together are.
    std::vector<int32_t> r, p;
    EXPECT_EQ(LoadResultFile(issue, r, p), ResultLineRead | PrizeLineRead);
    // The closing 3 is the value that the savers write as *, so a match without a normal outcome
    // is accepted in the run-together form too.
    EXPECT_EQ(r, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 3}));
    // Seven prizes in file order and a 0 at index 7, as in any file whose prize line has seven
    // numbers.
    EXPECT_EQ(p, (std::vector<int32_t>{1000, 2000, 3, 400, 5, 600, 7, 0}));
}

// Lines that are no rows (headings, dates, stray numbers) around 14 valid rows take no match's
// place; only a damaged row among them costs a match, its own. So a file of 14 match rows, one
// of them damaged, keeps every other match in its place, wherever the damaged row stands and
// whatever heading or date lines come before or between the rows; an odds text picked by the
// user reads alike, the damaged match alone getting 2.7.
TEST_F(IssueFilesTest, StrayLinesAroundFourteenRowsTakeNoMatch) {
    enum Kind { Odds, Votes, Game };
    // Describes a file as 14 rows with other lines around and between them. At most one row is
    // damaged, and the expected table follows from its index alone, since the other lines must
    // have no effect.
    struct Case {
        const char* name;
        Kind kind;
        QStringList before, between, after;  // between: after the row `betweenAfter`
        int damaged;                         // a row written damaged, or -1
        QString damagedText = {};            // that row (empty: the kind's usual damaged row)
        // Counted from 0, so by default the extra lines come after the seventh row, in the middle
        // of the file.
        int betweenAfter = 6;
    };
    // Contains dashes like a match row, and split at them it would give three parts, as a row of
    // three names does.
    const QString date = QStringLiteral("开售：2009-06-10");
    // Three numbers separated by blanks, the same shape as a row of odds or percentages, which
    // makes it the hardest date line to tell from a damaged row.
    const QString day = QStringLiteral("2009 06 12");
    const QStringList gameHead = {QStringLiteral("竞猜：北岭杯"), QString(),
                                  QStringLiteral("截止：2009-06-12"), QString()};
    // In the cases with -1 all 14 rows are valid, so the status must be Ok even if a further valid
    // row follows them; that row is left out. In the others the status is Short, and the question
    // is which of the unreadable lines takes the place of the lost match.
    const std::vector<Case> cases = {
        {"odds: date, two-number lines, a 15th row",
         Odds,
         {QStringLiteral("2009 06 12"), QStringLiteral("主 平 客")},
         {QStringLiteral("2.5 2.5")},
         {QStringLiteral("2.5 2.5"), QStringLiteral("1.50\t3.20\t5.00")},
         -1},
        {"odds: a comment and an issue number",
         Odds,
         {QStringLiteral("// 2009069")},
         {QStringLiteral("2009069")},
         {QStringLiteral("4 5")},
         -1},
        {"votes: date, two percentages, a heading",
         Votes,
         {QStringLiteral("2009 06 12")},
         {QStringLiteral("45.5 30.0")},
         {QStringLiteral("第2009069期 投注比例")},
         -1},
        {"game: short row, sale date, dashes, a 15th row",
         Game,
         {QStringLiteral("A-B"), date},
         {QStringLiteral("---"), date},
         {QStringLiteral("主99-客99")},
         -1},
        {"game: three names before", Game, {QStringLiteral("甲-乙-丙")}, {}, {}, -1},
        {"odds: one damaged row", Odds, {QStringLiteral("主 平 客")}, {}, {}, 5},
        {"votes: one damaged row", Votes, {QStringLiteral("投注比例")}, {}, {}, 9},
        {"game: one damaged row", Game, {QStringLiteral("对阵")}, {}, {}, 3},
        // Lines that look like damaged rows before the first valid row or after the last one
        // take no match either, also when a damaged row among the rows costs its own.
        {"odds: a date line before, one damaged row", Odds, {QStringLiteral("2009 06 12")}, {}, {}, 5},
        {"odds: two-number lines before and after, one damaged row",
         Odds,
         {QStringLiteral("2.5 2.5")},
         {},
         {QStringLiteral("2.5 2.5"), QStringLiteral("1.50\t3.20")},
         5},
        {"votes: a date line before and two percentages after, one damaged row",
         Votes,
         {QStringLiteral("2009 06 12")},
         {},
         {QStringLiteral("45.5 30.0")},
         9},
        {"game: a sale date before and three names after, one damaged row",
         Game,
         {date},
         {},
         {QStringLiteral("甲-乙-丙")},
         3},
        // The damaged row first or last, and date or heading lines before and between the rows.
        {"odds: date line, first row damaged", Odds, {day}, {}, {}, 0, QStringLiteral("1.90 3.20")},
        {"odds: date line, last row damaged", Odds, {day}, {}, {}, 13, QStringLiteral("1.90 3.20")},
        {"odds: a second date line between, a damaged row before it",
         Odds,
         {day},
         {day},
         {},
         3,
         QStringLiteral("1.90 3.20")},
        {"odds: a second date line between, a damaged row after it",
         Odds,
         {day},
         {day},
         {},
         10,
         QStringLiteral("1.90\tabc\t4.10")},
        {"odds: headings of words and whole numbers, first row damaged",
         Odds,
         {QStringLiteral("第 69 期 共 14 场")},
         {QStringLiteral("下半场 7 场")},
         {},
         0,
         QStringLiteral("1.90 3.20 4.10 5.00")},
        {"votes: date lines before and between, first row damaged",
         Votes,
         {day},
         {day},
         {},
         0,
         QStringLiteral("45.5 30.0"),
         8},
        {"votes: a damaged last row",
         Votes,
         {QStringLiteral("投注比例 2009069")},
         {},
         {},
         13,
         QStringLiteral("0.4 0.3 0.3")},
        {"game: a row that lost its dash", Game, gameHead, {}, {}, 5, QStringLiteral("主5客5")},
        {"game: the first row lost its dash, after an issue heading",
         Game,
         {QStringLiteral("2009069期 胜负彩")},
         {},
         {},
         0,
         QStringLiteral("主0 客0")},
        {"game: a date line between, a later row lost its dash",
         Game,
         gameHead,
         {QStringLiteral("2009-06-13"), QStringLiteral("周六 22:00")},
         {},
         10,
         QStringLiteral("主10客10")},
        {"game: a heading line and a first row of three names",
         Game,
         {QStringLiteral("本期对阵表")},
         {},
         {},
         0},
        {"game: the last row lost its dash", Game, {}, {}, {}, 13, QStringLiteral("主13客13")},
        // Heading lines without a "-" (a league, a day without a year) between the rows are no
        // rows beside a damaged row that still has its "-".
        {"game: a league heading between, a row of three names",
         Game,
         {},
         {QStringLiteral("英格兰超级联赛")},
         {},
         3},
        {"game: a day without a year between, a row of three names",
         Game,
         gameHead,
         {QStringLiteral("周六 06月13日")},
         {},
         10},
        {"game: league headings before and between, the first row too short",
         Game,
         {QStringLiteral("意大利甲级联赛")},
         {QStringLiteral("西班牙甲级联赛")},
         {},
         0,
         QStringLiteral("A-B")},
    };
    // Writes the row of one match. Odds for match 4 are 1.90, 3.20 and 5.80, and the damaged form
    // lacks the third number. Votes for match 5 are 45, 30 and 25, always adding up to 100;
    // damaged ones are fractions. A damaged game row has a third name.
    auto row = [](Kind kind, int m, bool damaged) {
        switch (kind) {
            case Odds:
                return damaged ? QStringLiteral("%1\t3.20").arg(1.5 + 0.1 * m, 0, 'f', 2)
                               : QStringLiteral("%1\t3.20\t%2")
                                     .arg(1.5 + 0.1 * m, 0, 'f', 2)
                                     .arg(5.0 + 0.2 * m, 0, 'f', 2);
            case Votes:
                return damaged ? QStringLiteral("0.4 0.3 0.3")
                               : QStringLiteral("%1\t30.0\t%2").arg(40 + m).arg(30 - m);
            case Game:
                return damaged ? QStringLiteral("主%1-客%1-丙").arg(m) : QStringLiteral("主%1-客%1").arg(m);
        }
        // The switch handles all three kinds; this return gives the lambda a value on the path
        // after it.
        return QString();
    };
    // The value expected in the first column for a valid row. Votes are turned from percent to
    // shares, so match 5 gives 0.45.
    auto first = [](Kind kind, int m) { return kind == Odds ? 1.5f + 0.1f * m : (40 + m) / 100.0f; };
    makeFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = c.before;
        for (int m = 0; m < 14; ++m) {
            // A case's own damaged text goes before the usual damaged row of its kind. The extra
            // lines are added after the row has been written, damaged or not.
            lines << (m == c.damaged && !c.damagedText.isEmpty() ? c.damagedText
                                                                 : row(c.kind, m, m == c.damaged));
            if (m == c.betweenAfter) lines << c.between;
        }
        lines << c.after;
        const int32_t want = c.damaged < 0 ? IssueFileOk : IssueFileShort;
        if (c.kind == Game) {
            // The same file name serves all game cases, so each one replaces the file of the case
            // before it.
            writeFile(QStringLiteral("toto-2026050-game.txt"), lines);
            LongTable ids;
            TeamNameTable teams;
            QString title;
            double close = 0;
            EXPECT_EQ(LoadGameFile(kIssue, ids, teams, title, close), want);
            ASSERT_EQ(teams.UBound(), 13);
            for (int m = 0; m < 14; ++m) {
                // A damaged row loses both names, also where one of them could still be read, and
                // the names of the matches after it keep their numbers.
                EXPECT_EQ(teams(0, m), m == c.damaged ? QString() : QStringLiteral("主%1").arg(m)) << m;
                EXPECT_EQ(teams(1, m), m == c.damaged ? QString() : QStringLiteral("客%1").arg(m)) << m;
            }
            // What follows reads number tables, which a game file does not have.
            continue;
        }
        SingleTable t;
        if (c.kind == Odds) {
            writeFile(QStringLiteral("toto-2026050-odds.txt"), lines);
            EXPECT_EQ(LoadOddsFile(kIssue, t, false), want);
        } else {
            writeFile(QStringLiteral("toto-2026050-vote.txt"), lines);
            EXPECT_EQ(LoadVoteFile(kIssue, t), want);
        }
        ASSERT_EQ(t.UBound(), 13);
        for (int m = 0; m < 14; ++m)
            EXPECT_NEAR(t(0, m), m == c.damaged ? 0.0f : first(c.kind, m), 1e-4) << m;
        // Votes have no counterpart to the odds text picked by the user, so the second reading is
        // for odds alone.
        if (c.kind != Odds) continue;
        const QString path = folder() + QStringLiteral("picked.txt");
        ASSERT_TRUE(text::writeLinesAtomic(path, lines));
        // The same lines go through the other reader. It returns a table without a status, so the
        // damaged match is recognised by 2.7 in all its columns, where LoadOddsFile leaves 0.
        const SingleTable picked = LoadOddsText(path);
        ASSERT_EQ(picked.UBound(), 13);
        for (int m = 0; m < 14; ++m) {
            EXPECT_NEAR(picked(0, m), m == c.damaged ? 2.7f : first(Odds, m), 1e-4) << m;
            EXPECT_NEAR(picked(2, m), m == c.damaged ? 2.7f : 5.0f + 0.2f * m, 1e-4) << m;
        }
    }

    // An odds text picked by the user reads the same way: a date line before 14 rows is no row,
    // also when a damaged row (whose match gets 2.7) makes them 13.
    for (const int damaged : {-1, 5}) {
        SCOPED_TRACE(damaged);
        // Together with a damaged row 5 this makes 14 lines of which 13 are valid. Taking the date
        // line for the missing row would shift the first five matches by one place.
        QStringList text = {QStringLiteral("2009 06 12")};
        for (int m = 0; m < 14; ++m) text << row(Odds, m, m == damaged);
        const QString path = folder() + QStringLiteral("picked.txt");
        ASSERT_TRUE(text::writeLinesAtomic(path, text));
        const SingleTable t = LoadOddsText(path);
        ASSERT_EQ(t.UBound(), 13);
        for (int m = 0; m < 14; ++m) EXPECT_NEAR(t(0, m), m == damaged ? 2.7f : 1.5f + 0.1f * m, 1e-4) << m;
        // 5.0 + 0.2 * 13 is 7.6: the last row still belongs to the last match despite the extra
        // line in front.
        EXPECT_NEAR(t(2, 13), 7.6f, 1e-4);
    }
}

TEST_F(IssueFilesTest, NamesMatchWithoutRegardToCase) {
    makeFolder();
    // A file stored as "-Odds.txt" is read, and replaced (not doubled) by the writer.
    writeFile(QStringLiteral("toto-2026050-Odds.txt"), QStringList(14, QStringLiteral("1.50 4.00 6.00")));
    SingleTable odds;
    ASSERT_EQ(LoadOddsFile(kIssue, odds, false), IssueFileOk);
    EXPECT_FLOAT_EQ(odds(1, 7), 4.0f);
    ASSERT_EQ(SaveOddsFile(kIssue, oddsTable()), IssueFileOk);
    // The writer has to find the existing file by its name in any case and keep that spelling. A
    // second file in lower case would leave two odds files for one issue, with no rule for which
    // one is read.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("toto-2026050-Odds.txt")});
    ASSERT_EQ(LoadOddsFile(kIssue, odds, false), IssueFileOk);
    // 1.85 comes from the table just saved, while the file held 1.50 before, so the save did reach
    // the file that is read.
    EXPECT_FLOAT_EQ(odds(0, 0), 1.85f);

    // Folder and result file in other cases.
    const int32_t other = 2026051;
    // Folder and file differ from the usual spelling in different ways, so both steps of the path
    // have to be looked up without regard to case.
    ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("TOTO-2026051")));
    ASSERT_TRUE(text::writeLinesAtomic(root_ + QStringLiteral("TOTO-2026051/Toto-2026051-RESULT.txt"),
                                       {QStringLiteral("31031031031031")}));
    std::vector<int32_t> r, p;
    EXPECT_EQ(LoadResultFile(other, r, p), ResultLineRead);
    EXPECT_GT(GetResultFileDate(other), 0);
}

TEST_F(IssueFilesTest, SecondOddsFileIsPreferredWhenAskedAndPresent) {
    makeFolder();
    writeFile(QStringLiteral("toto-2026050-odds.txt"), QStringList(14, QStringLiteral("1.50\t4.00\t6.00")));
    SingleTable odds;
    ASSERT_EQ(LoadOddsFile(kIssue, odds, true), IssueFileOk);  // no second file: the odds file
    EXPECT_FLOAT_EQ(odds(0, 0), 1.5f);
    // From here on both files exist with different first odds, 1.4 and 1.5, so the value read
    // tells which file was chosen.
    writeFile(QStringLiteral("toto-2026050-WillHill.txt"),
              QStringList(14, QStringLiteral("1.40\t4.20\t7.00")));
    ASSERT_EQ(LoadOddsFile(kIssue, odds, true), IssueFileOk);
    EXPECT_FLOAT_EQ(odds(0, 0), 1.4f);
    // The flag decides at every call: without it the normal file is read although the preferred
    // one is present.
    ASSERT_EQ(LoadOddsFile(kIssue, odds, false), IssueFileOk);
    EXPECT_FLOAT_EQ(odds(0, 0), 1.5f);
}

TEST_F(IssueFilesTest, FailedWriteIsReportedAndKeepsNothingHalfWritten) {
    makeFolder();
    TeamNameTable teams(14);
    for (int i = 0; i < 14; ++i) {
        teams(0, i) = QStringLiteral("主队%1").arg(i);
        teams(1, i) = QStringLiteral("客队%1").arg(i);
    }
    // Differs from oddsTable() in one cell, 9.5 against 1.85. Reading that cell at the end is
    // enough to tell whether a failed save got through.
    SingleTable other = oddsTable();
    other(0, 0) = 9.5f;
    // Each file first written whole, then a second save of other values fails at each step.
    testing_support::expectFailedWritesKeepTarget(
        IssueGameFile(kIssue),
        [&] { ASSERT_EQ(SaveGameFile(kIssue, teams, QStringLiteral("旧标题"), 0), IssueFileOk); },
        [&] { return SaveGameFile(kIssue, teams, QStringLiteral("新标题"), 0) == IssueFileOk; });
    // The helper takes the path, a function that writes the old content and one that tries the
    // second save and returns whether it succeeded. The odds saver is also held to its exact
    // status, so the caller learns that the write itself failed.
    testing_support::expectFailedWritesKeepTarget(
        IssueOddsFile(kIssue), [&] { ASSERT_EQ(SaveOddsFile(kIssue, oddsTable()), IssueFileOk); },
        [&] {
            const int32_t r = SaveOddsFile(kIssue, other);
            EXPECT_EQ(r, IssueFileWriteFailed);
            return r == IssueFileOk;
        });
    // Odds values serve as votes here. Nothing reads this file back as shares in this test, so two
    // tables with different content are all that is needed.
    testing_support::expectFailedWritesKeepTarget(
        IssueVoteFile(kIssue), [&] { ASSERT_EQ(SaveVoteFile(kIssue, oddsTable()), IssueFileOk); },
        [&] { return SaveVoteFile(kIssue, other) == IssueFileOk; });
    testing_support::expectFailedWritesKeepTarget(
        IssueResultFile(kIssue),
        [&] { ASSERT_EQ(SaveResultFile(kIssue, std::vector<int32_t>(14, 0), {}), IssueFileOk); },
        [&] { return SaveResultFile(kIssue, std::vector<int32_t>(14, 1), {}) == IssueFileOk; });
    // The old values still load.
    SingleTable odds;
    ASSERT_EQ(LoadOddsFile(kIssue, odds, false), IssueFileOk);
    EXPECT_FLOAT_EQ(odds(0, 0), oddsTable()(0, 0));

    // A folder standing where the file should be: no writer can replace it.
    for (const QString& path : {IssueGameFile(kIssue), IssueOddsFile(kIssue)}) {
        // The file has to go first, since a folder cannot be created under a name that a file
        // already has.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path));
    }
    EXPECT_EQ(SaveGameFile(kIssue, teams, QStringLiteral("t"), 0), IssueFileWriteFailed);
    EXPECT_EQ(SaveOddsFile(kIssue, oddsTable()), IssueFileWriteFailed);
}

TEST_F(IssueFilesTest, TeamIdsFromTheTeamLookup) {
    // The injected function replaces the program's own index, so the ids are fixed by this test.
    // It returns nullopt for a name it does not know.
    SetTeamLookup([](const QString& key) -> std::optional<int32_t> {
        static const QHash<QString, int32_t> t = {
            {QStringLiteral("北岭联"), 2005},   {QStringLiteral("东港城"), 2011},
            {QStringLiteral("西川竞技"), 3004}, {QStringLiteral("博洛尼2004"), 1007},
            {QStringLiteral("博洛尼"), 1008},   {QStringLiteral("东湖"), 1009}};
        auto it = t.constFind(key);
        return it == t.constEnd() ? std::nullopt : std::optional<int32_t>(*it);
    });
    QStringList rows = {QStringLiteral("北 岭联-东港城"),   // same league; blanks dropped for the key
                        QStringLiteral("北岭联-西川竞技"),  // different leagues
                        QStringLiteral("北岭联-无名队"),    // one team unknown
                        QStringLiteral("博洛尼-东湖")};     // early issues use the 2004 key
    while (rows.size() < 14) rows << QStringLiteral("甲队-乙队");
    // Two neighbouring issues with the same rows: 2005021 is the last to use the 2004 key and
    // 2005022 the first to use the plain name, which pins the border from both sides.
    for (int32_t issue : {2005021, 2005022}) {
        makeFolder(issue);
        writeFile(QStringLiteral("toto-%1-game.txt").arg(issue), rows, issue);
    }
    LongTable ids;
    TeamNameTable teams;
    QString title;
    double close;
    ASSERT_EQ(LoadGameFile(2005022, ids, teams, title, close), IssueFileOk);
    // The blank is dropped for the lookup alone; the name handed back stays as it is in the file.
    EXPECT_EQ(teams(0, 0), QStringLiteral("北 岭联"));
    auto col = [&](int m) { return std::array<int32_t, 3>{ids(0, m), ids(1, m), ids(2, m)}; };
    using A = std::array<int32_t, 3>;
    // An id is league times 1000 plus team number. 2005 and 2011 share league 2 and give teams 5
    // and 11, so the column reads 2, 5, 11.
    EXPECT_EQ(col(0), (A{2, 5, 11}));
    // 2005 and 3004 belong to different leagues, so the league is -1, but both team numbers are
    // still filled in.
    EXPECT_EQ(col(1), (A{-1, 5, 4}));
    // One unknown team is enough to lose the whole match: the known one gets 0 as well.
    EXPECT_EQ(col(2), (A{-1, 0, 0}));
    EXPECT_EQ(col(3), (A{1, 8, 9}));
    ASSERT_EQ(LoadGameFile(2005021, ids, teams, title, close), IssueFileOk);
    // The row is the same as before and only the issue number differs: the key with 2004 leads to
    // 1007 and so to team 7 in place of 8.
    EXPECT_EQ(col(3), (A{1, 7, 9}));

    // Without an injected lookup the program's team index is read.
    ResetTeamLookup();
    // The index is shared by the whole program, so a copy is kept and put back right after the
    // load. The ids added here lie in league 4, unlike those of the injected lookup, so the result
    // shows which source was used.
    const auto saved = model::TeamIndex;
    model::TeamIndex.insert(QStringLiteral("北岭联"), 4001);
    model::TeamIndex.insert(QStringLiteral("东港城"), 4002);
    ASSERT_EQ(LoadGameFile(2005022, ids, teams, title, close), IssueFileOk);
    model::TeamIndex = saved;
    EXPECT_EQ(col(0), (A{4, 1, 2}));
}

TEST_F(IssueFilesTest, OddsTextFromTheUsersFile) {
    // Ten valid rows after a heading (LF line ends): the other four matches get 2.7.
    SingleTable t = LoadOddsText(testing_support::fixture(QStringLiteral("issues/odds10.txt")));
    // The table has full width although ten rows were valid, and row 9 with 2.9 shows that the
    // heading took no place.
    ASSERT_EQ(t.UBound(), 13);
    EXPECT_FLOAT_EQ(t(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(t(0, 9), 2.9f);
    for (int m = 10; m < 14; ++m)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(t(k, m), 2.7f);

    // A ".pl" text, name=odds#odds#odds#, regrouped to 14 rows.
    t = LoadOddsText(testing_support::fixture(QStringLiteral("issues/odds14.pl")));
    ASSERT_EQ(t.UBound(), 13);
    EXPECT_FLOAT_EQ(t(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(t(0, 13), 2.8f);
    EXPECT_FLOAT_EQ(t(2, 13), 5.75f);

    // No valid row, a missing file, an empty file: the empty table.
    QTemporaryDir d;
    const QString bad = d.path() + QStringLiteral("/bad.txt");
    // Three whole numbers are not accepted as odds, and neither is a line of words. With no valid
    // row at all the 2.7 filling does not apply, so a wrong file gives an empty table and not 14
    // invented matches.
    ASSERT_TRUE(text::writeLinesAtomic(bad, {QStringLiteral("45 30 25"), QStringLiteral("主胜 平 负")}));
    EXPECT_EQ(LoadOddsText(bad).UBound(), -1);
    EXPECT_EQ(LoadOddsText(d.path() + QStringLiteral("/none.txt")).UBound(), -1);
    const QString empty = d.path() + QStringLiteral("/empty.txt");
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    EXPECT_EQ(LoadOddsText(empty).UBound(), -1);
}

}  // namespace test_issuefiles
