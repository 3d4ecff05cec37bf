// The start-up steps without a window: issue list, ini options, command line and hand-off
// messages, saved-setting rules, the issue boxes and issue switching.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "MainwinFixture.h"
#include "formats/IssueFiles.h"
#include "platform/text/TextFile.h"
#include "util/ToolOptions.h"

namespace test_startup_steps {

using namespace mainwin;

// The expected list fixes which names count: bare digits, or digits after "toto-" or "TOTO-", but
// not the mixed "Toto-". The range is closed at both ends seen here: 2001001 and 2999999 are kept,
// while 2001000 and 3000000 drop out. Numbers come back in ascending order.
TEST_F(MainwinTest, IssueListTakesTotoAndBareNumberFoldersInRange) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    // "toto-2009069a" shows that the whole rest of the name must be digits. The name with twenty
    // nines is larger than a 64-bit integer can hold, so it has to be rejected and not wrapped
    // round into the valid range.
    for (const char* n : {"toto-2009069", "2009069", "TOTO-2009071", "Toto-2009072", "toto-2009069a",
                          "toto-2001000", "toto-2001001", "toto-2999999", "toto-3000000", "notes",
                          "toto-0000002009075", "toto-99999999999999999999"})
        QDir().mkpath(root + QString::fromLatin1(n));
    // The name alone would be accepted, so 2009080 can stay out of the result only because the
    // entry is not a folder.
    QFile f(root + QStringLiteral("toto-2009080"));  // a file, not a folder
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Two folders of one issue give its number twice (the issue table keeps one entry); a
    // number with leading zeros is the number.
    EXPECT_EQ(ListIssueNumbers(root),
              (std::vector<int32_t>{2001001, 2009069, 2009069, 2009071, 2009075, 2999999}));
    // A root that does not exist gives an empty list, so a caller needs no check of its own before
    // listing.
    EXPECT_TRUE(ListIssueNumbers(root + QStringLiteral("missing/")).empty());
}

TEST_F(MainwinTest, IssueListComesFromTheProgramMediaFolderWhateverTheDataRoot) {
    // StoreRoot already points elsewhere when the list is built, so the four issues found below
    // must come from Media and not from the data root.
    text::writeTextAtomic(app::IniFile(), QStringLiteral("[Option]\r\nStoreRoot=Other\r\n"));
    // A second folder of one issue lists that issue once in the table and the issue box.
    QDir().mkpath(home + QStringLiteral("Media/2026003"));
    // The same numbers go to the caller and to the model's table. Positions in that table count
    // from 0, so 2026003, third of four, is at 2; a duplicate entry left in would move 2026004
    // from 3 to 4.
    const std::vector<int32_t> issues = BuildIssueList();
    EXPECT_EQ(issues, (std::vector<int32_t>{2026001, 2026002, 2026003, 2026004}));
    EXPECT_EQ(model::IssueList(), issues);
    EXPECT_EQ(model::IssuePosition(2026003), 2);

    // A relative StoreRoot is resolved against the program folder, given a closing slash and
    // created during the load.
    LoadIniOptions();
    EXPECT_EQ(Options().DataRoot, home + QStringLiteral("Other/"));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("Other")).isDir());
    // Both earlier steps are needed here: BuildIssueList supplies the issue numbers and
    // LoadIniOptions the root under which one folder for each is made.
    CreateIssueFolders();
    for (int32_t issue : issues)
        EXPECT_TRUE(QFileInfo(home + QStringLiteral("Other/toto-%1").arg(issue)).isDir()) << issue;
}

// Folders are made in list order and the first failure ends the loop. With 2026002 blocked by a
// file, 2026001 exists, while 2026003 and 2026004 are not attempted.
TEST_F(MainwinTest, IssueFoldersStopAtTheFirstThatCannotBeMade) {
    text::writeTextAtomic(app::IniFile(), QStringLiteral("[Option]\r\nStoreRoot=Blocked\r\n"));
    BuildIssueList();
    // This has to run before the blocker is written: the load creates the Blocked folder, and
    // opening a QFile for writing does not create parent folders.
    LoadIniOptions();
    QFile blocker(home + QStringLiteral("Blocked/toto-2026002"));  // a file where a folder goes
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CreateIssueFolders();
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("Blocked/toto-2026001")).isDir());
    // The blocking file is left as it was, neither replaced nor removed.
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("Blocked/toto-2026002")).isFile());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("Blocked/toto-2026003")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("Blocked/toto-2026004")));
}

TEST_F(MainwinTest, IniOptionsKeepTheirRangesAndDefaults) {
    // The fields after the ini text are the expected values. The first row, with an empty ini,
    // gives the defaults that later rows fall back to: 10, 90, 99, true, 4 and 500.
    struct Case {
        const char* ini;
        int simul, conn, retry;
        bool proxy;
        int tromselMin, port;
    };
    // A value out of range gives the default and is not clamped: SimulTask 100 is kept but 101
    // gives 10, and ConnTimeOut 600 is kept but 1000 gives 90. Fractions are rounded with halves
    // going to the even number, so 2.5 gives 2 and 3.5 gives 4. UseIeProxy is turned off by 0 but
    // not by the word false, and text after // is not part of the value.
    const Case cases[] = {
        {"", 10, 90, 99, true, 4, 500},
        {"[Option]\r\nSimulTask=100\r\nConnTimeOut=600\r\n", 100, 600, 99, true, 4, 500},
        {"[Option]\r\nSimulTask=101\r\nConnTimeOut=1000\r\nRetryTimes=abc\r\n", 10, 90, 99, true, 4, 500},
        {"[Option]\r\nSimulTask=2.5\r\nRetryTimes=0\r\n", 2, 90, 99, true, 4, 500},
        {"[Option]\r\nSimulTask=3.5\r\nUseIeProxy=false\r\n", 4, 90, 99, true, 4, 500},
        {"[Option]\r\nUseIeProxy=0 // direct connection\r\nTromselMin=-3\r\n", 10, 90, 99, false, -3, 500},
        {"[数据更新]\r\n端口=8080\r\n", 10, 90, 99, true, 4, 8080},
    };
    // The rows share one process, so each load must start again from the defaults. The second row
    // leaves 100 behind, and the third expects 10 in its place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // The last row has a Chinese section and key, so the table's bytes must be decoded as
        // UTF-8 before they are written.
        text::writeTextAtomic(app::IniFile(), QString::fromUtf8(c.ini));
        const ProgramOptions& o = LoadIniOptions();
        EXPECT_EQ(o.OptSimulTask, c.simul);
        EXPECT_EQ(o.OptConnTimeOut, c.conn);
        EXPECT_EQ(o.OptRetryTimes, c.retry);
        EXPECT_EQ(o.OptUseIeProxy, c.proxy);
        EXPECT_EQ(o.OptTromselMin, c.tromselMin);
        EXPECT_EQ(o.UpdatePort, c.port);
        EXPECT_EQ(o.DataRoot, home + QStringLiteral("Media/"));
    }
}

// Loading also copies the digit count to the options that the tools read. A load from an empty ini
// must put 2 back there, or the 3 of the load before would stay in force.
TEST_F(MainwinTest, IniTromselDigitsReachTheTools) {
    text::writeTextAtomic(app::IniFile(), QStringLiteral("[Option]\r\nTromselAfterDot=3 // digits\r\n"));
    EXPECT_EQ(LoadIniOptions().OptTromselAfterDot, 3);
    EXPECT_EQ(util::ToolOptionValues().TromselAfterDot, 3);
    text::writeTextAtomic(app::IniFile(), QString());
    LoadIniOptions();
    EXPECT_EQ(util::ToolOptionValues().TromselAfterDot, 2);
}

TEST_F(MainwinTest, IniDataRootIsTrimmedGetsItsSlashAndIsCreatedOneLevel) {
    QTemporaryDir dir;
    // The parent exists and Data does not, so the load has exactly one folder level to create.
    const QString root = dir.path() + QStringLiteral("/Data");
    text::writeTextAtomic(app::IniFile(), QStringLiteral("[Option]\r\nStoreRoot=  %1  \r\n").arg(root));
    // An absolute root is taken as it stands once the blanks around it are gone; it is not placed
    // under the program folder.
    EXPECT_EQ(LoadIniOptions().DataRoot, root + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(app::StoreRoot(), root + QLatin1Char('/'));

    // A value of blanks alone is empty after trimming and counts as not set, which brings back the
    // Media default.
    text::writeTextAtomic(app::IniFile(), QStringLiteral("[Option]\r\nStoreRoot=   \r\n"));
    EXPECT_EQ(LoadIniOptions().DataRoot, home + QStringLiteral("Media/"));
}

TEST_F(MainwinTest, HandOffMessagesTable) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/media.txt");
    // This name contains the separator twice, so splitting it would give three parts, the shape of
    // a link message. It must still be taken as a file.
    const QString oddFile = dir.path() + QStringLiteral("/a+^_^+b+^_^+c.txt");
    for (const QString& p : {file, oddFile}) text::writeTextAtomic(p, QStringLiteral("x"));

    struct Case {
        QString message;
        HandOffAction action;
        int kind;  // for Import
    };
    // Refused and Ignored are separate outcomes: empty, overlong and control-character messages
    // are refused, while readable text that matches nothing is ignored. The wake word is
    // case-sensitive. A link message needs exactly three parts, so two or four parts are ignored.
    const Case cases[] = {
        {QString(), HandOffAction::Refused, -1},
        {QStringLiteral("WakeUpLastInstance"), HandOffAction::Wake, -1},
        {QStringLiteral("wakeuplastinstance"), HandOffAction::Ignored, -1},
        {file, HandOffAction::Import, kImportFiles},
        {oddFile, HandOffAction::Import, kImportFiles},  // the file test comes before the split
        {QStringLiteral("\"") + file + QStringLiteral("\""), HandOffAction::Ignored, -1},
        {QStringLiteral("media.txt"), HandOffAction::Ignored, -1},  // relative: no file here
        {QStringLiteral("http://x/p+^_^+extra+^_^+z"), HandOffAction::Import, kImportLinks},
        {QStringLiteral("a+^_^+b"), HandOffAction::Ignored, -1},
        {QStringLiteral("a+^_^+b+^_^+c+^_^+d"), HandOffAction::Ignored, -1},
        {QStringLiteral("bad") + QChar(1) + QStringLiteral("text"), HandOffAction::Refused, -1},
        {QString(QChar(0)), HandOffAction::Refused, -1},
        {QString(kMaxHandOffChars + 1, QLatin1Char('x')), HandOffAction::Refused, -1},
    };
    for (const Case& c : cases) {
        // The trace is cut to 60 characters because the last message is one character longer than
        // the permitted maximum.
        SCOPED_TRACE(c.message.left(60).toStdString());
        const HandOffCommand h = ParseHandOff(c.message);
        EXPECT_EQ(h.action, c.action);
        EXPECT_EQ(h.accepted(), c.action == HandOffAction::Wake || c.action == HandOffAction::Import);
        if (c.action == HandOffAction::Import) {
            EXPECT_EQ(h.request.Kind, c.kind);
            EXPECT_EQ(h.request.Source, kSourceHandOff);
        }
    }
    const HandOffCommand link = ParseHandOff(QStringLiteral("http://x/p+^_^+extra+^_^+z"));
    ASSERT_EQ(link.request.Links.size(), 1);
    EXPECT_EQ(link.request.Links[0].first, QStringLiteral("http://x/p"));
    EXPECT_EQ(link.request.Links[0].second, QStringLiteral("extra"));
    EXPECT_EQ(ParseHandOff(file).request.Files, QStringList{file});
}

TEST_F(MainwinTest, CommandLineIsOneTextAndLaterStartsSendItWhole) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/m.txt");
    text::writeTextAtomic(file, QStringLiteral("x"));
    // The text is tested as a single path and not split at blanks. Two valid paths joined by a
    // space name no file, so they give no request.
    const auto r = ImportRequestFromText(file, kSourceCommandLine);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kind, kImportFiles);
    EXPECT_EQ(r->Source, kSourceCommandLine);
    EXPECT_FALSE(ImportRequestFromText(file + QLatin1Char(' ') + file, kSourceCommandLine));
    EXPECT_FALSE(ImportRequestFromText(QString(), kSourceCommandLine));
    EXPECT_EQ(ImportRequestFromText(QStringLiteral("u+^_^+v+^_^+w"), 0)->Kind, kImportLinks);

    // A later start without arguments still has something to send: the wake-up word, which
    // ParseHandOff turns into Wake.
    EXPECT_EQ(HandOffMessageFor(QString()), kWakeUpCommand);
    EXPECT_EQ(HandOffMessageFor(QStringLiteral("not a file")), QStringLiteral("not a file"));
    const QString cwd = QDir::currentPath();
    // A relative file name has to be made absolute by the sender. The receiving process may have
    // another current folder, and the table above shows that it ignores a bare "media.txt".
    QDir::setCurrent(dir.path());
    EXPECT_EQ(HandOffMessageFor(QStringLiteral("m.txt")), QFileInfo(file).absoluteFilePath());
    // The current folder belongs to the whole process, so it is restored for later tests and
    // before the temporary folder is deleted. The check above is an EXPECT, which lets a failure
    // still reach this line.
    QDir::setCurrent(cwd);
}

TEST_F(MainwinTest, SavedSettingRules) {
    // The second argument is the number of issues and the result a position from 0. Text that is
    // no valid position gives the last one, so with 4 issues "4", "-1", "x" and an empty text all
    // give 3. With no issues the same rule gives -1.
    EXPECT_EQ(SavedIssuePosition(QStringLiteral("2"), 4), 2);
    EXPECT_EQ(SavedIssuePosition(QStringLiteral("0"), 4), 0);
    EXPECT_EQ(SavedIssuePosition(QStringLiteral("4"), 4), 3);  // beyond the list: newest
    EXPECT_EQ(SavedIssuePosition(QStringLiteral("-1"), 4), 3);
    EXPECT_EQ(SavedIssuePosition(QStringLiteral("x"), 4), 3);
    EXPECT_EQ(SavedIssuePosition(QString(), 4), 3);
    EXPECT_EQ(SavedIssuePosition(QStringLiteral("0"), 0), -1);

    EXPECT_EQ(NumericSetting(QStringLiteral("300"), 228), 300);
    EXPECT_EQ(NumericSetting(QStringLiteral("x"), 261), 261);
    EXPECT_EQ(NumericSetting(QStringLiteral("2.5"), 0), 2);
    // A setting that was never saved counts as on; "0" turns it off.
    EXPECT_TRUE(SwitchSetting(QString()));
    EXPECT_TRUE(SwitchSetting(QStringLiteral("1")));
    EXPECT_FALSE(SwitchSetting(QStringLiteral("0")));
    // This rule can return no value at all, which a caller must tell apart from a number.
    // OddsViewSetting instead falls back to 0, as its case with "7" shows.
    EXPECT_EQ(ExpectBasisSetting(QStringLiteral("2")), 2);
    EXPECT_FALSE(ExpectBasisSetting(QStringLiteral("3")));
    EXPECT_FALSE(ExpectBasisSetting(QString()));
    EXPECT_EQ(OddsViewSetting(QStringLiteral("1")), 1);
    EXPECT_EQ(OddsViewSetting(QStringLiteral("7")), 0);
    EXPECT_EQ(DefaultMainGeometry(QRect(0, 0, 1920, 1080)), QRect(0, 18, 1920, 1025));
}

TEST_F(MainwinTest, ResultAndPrizeBoxTexts) {
    // The stored codes are not the displayed signs: 0, 1, 2, 3 and 4 are shown as 3, 1, 0, * and
    // ?.
    const std::vector<int32_t> r = {0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    EXPECT_EQ(ResultBoxText(r), QStringLiteral("3-1-0-*-?-3-1-0-3-1-0-3-1-0"));
    EXPECT_EQ(ResultsFromBox(ResultBoxText(r)), r);
    // Dashes are optional on input, but 14 results are required. This text has 14 signs and is
    // accepted, while "3-1-0" has three and gives no value.
    EXPECT_EQ(ResultsFromBox(QStringLiteral("310*?310310310")), r);
    EXPECT_FALSE(ResultsFromBox(QStringLiteral("3-1-0")));
    EXPECT_TRUE(ResultBoxText({0, 1}).isEmpty());

    // Seven prizes are shown, so the eighth value is left out of the text.
    EXPECT_EQ(PrizeBoxText({1, 2, 3, 4, 5, 6, 7, 8}), QStringLiteral("1,2,3,4,5,6,7"));
    EXPECT_TRUE(PrizeBoxText({}).isEmpty());
    // Comma, blank, dash and the full-width comma all separate prizes. Six numbers, or seven
    // entries with one that is no number, give no value.
    EXPECT_EQ(PrizesFromBox(QStringLiteral("1,2 3-4，5 6 7")), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(PrizesFromBox(QStringLiteral("1,2,3,4,5,6")));
    EXPECT_FALSE(PrizesFromBox(QStringLiteral("1,2,3,4,5,6,x")));
}

TEST_F(MainwinTest, BasicListSortRules) {
    // The type for Odds1 depends on the second argument: 2 with 0, and 0 with 1. Type 0 is a real
    // answer, as for Home, whereas StakeCount and blank1 have no sort type, so callers must test
    // for a value before using the number.
    EXPECT_EQ(BasicColumnSortType(QStringLiteral("Index"), 0), 2);
    EXPECT_EQ(BasicColumnSortType(QStringLiteral("Home"), 0), 0);
    EXPECT_EQ(BasicColumnSortType(QStringLiteral("Odds1"), 0), 2);
    EXPECT_EQ(BasicColumnSortType(QStringLiteral("Odds1"), 1), 0);
    EXPECT_FALSE(BasicColumnSortType(QStringLiteral("StakeCount"), 0));
    EXPECT_FALSE(BasicColumnSortType(QStringLiteral("blank1"), 0));
    // Repeated calls go 0, 1, 2, 1, 2: after the first step the order alternates and does not
    // return to unsorted.
    EXPECT_EQ(NextSortOrder(0), 1);
    EXPECT_EQ(NextSortOrder(1), 2);
    EXPECT_EQ(NextSortOrder(2), 1);
    EXPECT_EQ(NextSortOrder(3), 0);  // any other value: unsorted
    EXPECT_EQ(NextSortOrder(-1), 0);

    // Codes outside the table, such as 10 and -1, give icon 0.
    const std::pair<int, int> icons[] = {{0, 5}, {2, 7}, {3, 74}, {5, 76}, {6, 8}, {9, 82}, {10, 0}, {-1, 0}};
    for (auto [code, icon] : icons) EXPECT_EQ(MatchIconIndex(code), icon) << code;
}

TEST_F(MainwinTest, SwitchingLoadsDerivesAndReloadsOnlyChangedFiles) {
    BuildIssueList();
    // Clearing the current index first matters, because a switch to the issue that is already
    // current returns false and loads nothing.
    model::setCurrentIssueIndex(-1);
    ASSERT_TRUE(SwitchCurrentIssue(0));
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(model::CurrentIssue(), 2026001);
    model::IssueRecord* r = model::RecordAt(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Results.size(), 14u);
    EXPECT_EQ(r->Odds.Matches(), 14);
    EXPECT_EQ(r->Probs.Matches(), 14);  // derived
    EXPECT_EQ(r->ChoiceOrder.size(), 14u);
    EXPECT_FALSE(SwitchCurrentIssue(0));  // already current: nothing
    EXPECT_FALSE(SwitchCurrentIssue(9));  // outside the table

    // A changed result file is read again at the next switch to the issue.
    ASSERT_TRUE(SwitchCurrentIssue(1));
    // Fourteen times code 1 is the content that the record must hold after the reload.
    std::vector<int32_t> results(14, 1);
    std::vector<int32_t> prizes;
    ASSERT_EQ(formats::SaveResultFile(2026001, results, prizes), formats::IssueFileOk);
    // The file was saved moments after the first load, so its time could fall in the same second.
    // Moving it 60 seconds ahead makes the change visible at any clock resolution.
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    {
        // setFileTime needs an open file, and ReadWrite opens it without emptying it; WriteOnly
        // alone would truncate the results just saved.
        QFile f(formats::IssueResultFile(2026001));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(later, QFileDevice::FileModificationTime));
    }
    // If the file system did not keep the new time, the reload check below would prove nothing, so
    // the test stops here.
    ASSERT_EQ(QFileInfo(formats::IssueResultFile(2026001)).lastModified().toSecsSinceEpoch(),
              later.toSecsSinceEpoch());
    // The test moved to issue 1 before this, since only a real change of issue makes the switch
    // look at the files again.
    ASSERT_TRUE(SwitchCurrentIssue(0));
    EXPECT_EQ(model::RecordAt(0)->Results, results);
}

TEST_F(MainwinTest, ResultBoxEditIsStoredAndWritten) {
    BuildIssueList();
    EXPECT_FALSE(StoreResultText(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1")));  // no current issue
    model::setCurrentIssueIndex(-1);
    ASSERT_TRUE(SwitchCurrentIssue(3));  // 2026004 has no result file
    EXPECT_TRUE(model::CurrentRecord()->Results.empty());
    // A text that does not give 14 results is rejected before anything is stored.
    EXPECT_FALSE(StoreResultText(QStringLiteral("3-1-0")));
    ASSERT_TRUE(StoreResultText(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1")));
    EXPECT_TRUE(QFileInfo::exists(formats::IssueResultFile(2026004)));
    std::vector<int32_t> results, prizes;
    // The results are read back from disk and not from the record, which proves that the file
    // holds the codes: 3, 1, 0 were written as 0, 1, 2.
    formats::LoadResultFile(2026004, results, prizes);
    EXPECT_EQ(results, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));

    ASSERT_TRUE(StorePrizeText(QStringLiteral("1,2,3,4,5,6,7")));
    EXPECT_EQ(model::CurrentRecord()->Prizes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace test_startup_steps
