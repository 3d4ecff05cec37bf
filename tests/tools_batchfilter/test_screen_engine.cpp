// The screening runs on small files: result names and folders, the formats, the pattern
// history with its fallback, issues and files without a listed issue, failures raised.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "filter/FilterList.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/ScreenEngine.h"
#include "support/TestSupport.h"

namespace test_screen_engine {

using namespace batchfilter;

namespace {

using testing_support::putBytes;
using testing_support::fileBytes;

// Media m1 .. mN with 1, 2, 1, 2 ... bets.
QByteArray mediaLines(int n) {
    QByteArray out;
    // An even-numbered medium has "31" at its first match and one outcome at each of the other
    // thirteen, so it makes 2 x 1 x ... = 2 bets; an odd one makes 1. The range "[注数]=1,2"
    // therefore keeps every line, and the count in a result name equals n.
    for (int i = 1; i <= n; ++i)
        out += "m" + QByteArray::number(i) + "\ta\t" +
               (i % 2 ? "3-1-0-3-1-0-3-1-0-3-1-0-3-1" : "31-1-0-3-1-0-3-1-0-3-1-0-3-1") + "\r\n";
    return out;
}

// The result is dereferenced without a check, so the code has to be one that OutputFormatOf knows
// for frmSelectFix; the tests use 0 to 3.
wssave::OutputFormat formatOf(int code) { return *wssave::OutputFormatOf(QStringLiteral("frmSelectFix"), code); }

// Looks exactly one level down and gives "folder/file", sorted by name at both levels, so a test
// can compare the whole output with one fixed list. A file lying directly in dir and a folder
// without files do not show up, and a missing dir gives an empty list.
QStringList listing(const QString& dir) {
    QStringList out;
    for (const QFileInfo& d : QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& f : QDir(d.filePath()).entryList(QDir::Files, QDir::Name))
            out << d.fileName() + "/" + f;
    return out;
}

}  // namespace

// Each test gets its own temporary folder and a list of three issues with 2008086 current. Runs
// over 2008001 and 2008002 can then show whether the current issue was put back, as neither of
// them is the one set here.
class ScreenEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app::SetStoreRoot(dir.path() + QStringLiteral("/Media/"));
        model::ResetIssueTable();
        model::SetIssueList({2008001, 2008002, 2008086});
        // The position is looked up in the issue list, so the list has to be set first.
        model::setCurrentIssueIndex(model::IssuePosition(2008086));
        out = dir.path() + QStringLiteral("/out/");
    }
    void TearDown() override {
        // The issue table and the store root outlive the fixture, so both are reset here, or the
        // next test would start with this one's issues and a folder that is gone.
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }
    // The conditions pass through a real file and LoadFilterList, so a test states them in the
    // text form of a list file. Every call uses the same list.txt.
    filter::cFilterList listOf(const QByteArray& text) {
        putBytes(dir.path() + "/list.txt", text);
        return filter::LoadFilterList(dir.path() + "/list.txt");
    }
    // The file names are relative to in/ and are not checked, which lets a test list a file that
    // was never created.
    ScreenJob job(const QStringList& files, const QByteArray& list, int code = 0) {
        ScreenJob j;
        for (const QString& f : files) j.files << dir.path() + "/in/" + f;
        j.list = listOf(list);
        j.outFolder = out;
        j.format = formatOf(code);
        return j;
    }
    QTemporaryDir dir;
    QString out;
};

// The rows use issue 2009069 and count 12. The count takes the place of a bracket already there,
// b(7) to b(12), and the format picks the extension, except that x.dat keeps its own and gets no
// count. With perIssue an issue already leading the name is not put there twice; without it the
// prefix is always added, giving 2009069_2009069_a.
TEST(ScreenResultNameTest, ExtensionsCountsAndPrefix) {
    struct Case {
        const char* input;
        int code;
        bool perIssue;
        const char* expected;
    } cases[] = {
        {"/x/a.txt", 0, false, "2009069_a(12).txt"},
        {"/x/a.txt", 2, false, "2009069_a(12).mt.txt"},
        {"/x/a.txt", 1, false, "2009069_a(12).zsm"},
        {"/x/a.txt", 3, false, "2009069_a(12).zsm"},
        {"/x/x.mt.txt", 0, false, "2009069_x(12).txt"},
        {"/x/X.MT.TXT", 2, false, "2009069_X(12).mt.txt"},
        {"/x/b(7).zsm", 0, false, "2009069_b(12).txt"},
        {"/x/x.dat", 0, false, "2009069_x.dat"},
        {"/x/2009069_a.txt", 0, true, "2009069_a(12).txt"},
        {"/x/toto-2009069/a.txt", 0, true, "2009069_a(12).txt"},
        {"/x/2009069_a.txt", 0, false, "2009069_2009069_a(12).txt"},
        // The issue was only in the brackets the count replaces: the written name lacks it.
        {"/x/a(2009069).txt", 0, true, "2009069_a(12).txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenResultName(QString::fromUtf8(c.input), 2009069, 12, formatOf(c.code), c.perIssue),
                  QString::fromUtf8(c.expected))
            << c.input << " code " << c.code;
}

TEST_F(ScreenEngineTest, ThreeFilesTwoIssuesGiveSixResultsInTwoFolders) {
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) putBytes(dir.path() + "/in/" + f, mediaLines(12));
    std::vector<int32_t> done;
    const ScreenSummary s =
        ScreenFixedMedia(job({"a.txt", "b.txt", "c.txt"}, "[注数]=1,2\r\n"), {2008001, 2008002}, [&](int32_t d) {
            done.push_back(d);
            // The screened issue is current while its pairs run.
            return true;
        });
    // The progress counts pairs over the whole run, 3 files x 2 issues = 6, and does not start
    // again at the second issue.
    EXPECT_EQ(done, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.written, 6);
    EXPECT_EQ(s.unmatched, 0);
    EXPECT_EQ(listing(out), QStringList({"toto-2008001/2008001_a(12).txt", "toto-2008001/2008001_b(12).txt",
                                         "toto-2008001/2008001_c(12).txt", "toto-2008002/2008002_a(12).txt",
                                         "toto-2008002/2008002_b(12).txt", "toto-2008002/2008002_c(12).txt"}));
    // Lines in code 0 as written by the group; the run's issue is current again.
    EXPECT_TRUE(fileBytes(out + "toto-2008001/2008001_a(12).txt").startsWith("m1\ta\t"));
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008086));
    EXPECT_EQ(FixedScreenStatus(s), QStringLiteral("固定媒体筛选并保存完毕。"));
}

TEST_F(ScreenEngineTest, FormatTwoHeadsTheFileAndSelectionKeepsTheFirstTen) {
    putBytes(dir.path() + "/in/a.txt", mediaLines(15));
    // Format 2 gives the .mt.txt name, and the count in it is the 10 media selected, not the 15
    // read. An empty callback is accepted.
    const ScreenSummary s = ScreenFixedMedia(job({"a.txt"}, "选取：1,10\r\n", 2), {2008001}, {});
    EXPECT_EQ(s.written, 1);
    const QString text = text::readText(out + "toto-2008001/2008001_a(10).mt.txt");
    EXPECT_TRUE(text.startsWith(QStringLiteral("[媒体投注]\r\n"))) << text.left(20).toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 11);  // heading and the first ten media
}

TEST_F(ScreenEngineTest, NothingKeptWritesNothing) {
    putBytes(dir.path() + "/in/a.txt", mediaLines(4));
    // Each medium has 1 or 2 bets, far below 100, so none is left. The status is still the one of
    // a finished run.
    const ScreenSummary s = ScreenFixedMedia(job({"a.txt"}, "[注数]=100,200\r\n"), {2008001}, {});
    EXPECT_EQ(s.written, 0);
    EXPECT_TRUE(listing(out).isEmpty());
    EXPECT_EQ(FixedScreenStatus(s), QStringLiteral("固定媒体筛选并保存完毕。"));
}

TEST_F(ScreenEngineTest, AnIssueTheListDoesNotHoldIsSkippedAndCounted) {
    putBytes(dir.path() + "/in/a.txt", mediaLines(4));
    putBytes(dir.path() + "/in/b.txt", mediaLines(4));
    int steps = 0;
    // The listed issue stands between two unlisted ones, so the run has to go on after a skip.
    // Unmatched counts issues, not pairs: 2, though 2 x 2 = 4 pairs were skipped.
    const ScreenSummary s = ScreenFixedMedia(job({"a.txt", "b.txt"}, "[注数]=1,2\r\n"),
                                             {2030002, 2008001, 2030001}, [&](int32_t) { return ++steps, true; });
    EXPECT_EQ(steps, 6);  // the progress still runs over every pair
    EXPECT_EQ(s.written, 2);
    EXPECT_EQ(s.unmatched, 2);
    // The folders are checked directly because listing() would not show an empty one.
    EXPECT_FALSE(QDir(out + "toto-2030001").exists());
    EXPECT_FALSE(QDir(out + "toto-2030002").exists());
    // Named in the order of the issue set, as the other runs over issue sets name them.
    EXPECT_EQ(FixedScreenStatus(s),
              QStringLiteral("固定媒体筛选并保存完毕。以下期次不在期次列表中，已跳过：2030002、2030001。"));
}

TEST_F(ScreenEngineTest, StopEndsAfterTheCurrentPair) {
    putBytes(dir.path() + "/in/a.txt", mediaLines(4));
    putBytes(dir.path() + "/in/b.txt", mediaLines(4));
    // The callback is asked after a pair is done: when it refuses at 3, the third file is already
    // written, so 3 files stay and not 2.
    const ScreenSummary s = ScreenFixedMedia(job({"a.txt", "b.txt"}, "[注数]=1,2\r\n"), {2008001, 2008002},
                                             [](int32_t d) { return d < 3; });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.written, 3);
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008086));
}

TEST_F(ScreenEngineTest, AFailedWriteIsRaisedAndTheIssueIsPutBack) {
    putBytes(dir.path() + "/in/a.txt", mediaLines(4));
    // The fault is aimed at the second issue's file, so the error leaves the run after one good
    // write and while another issue is being screened. The current issue must be restored on that
    // path too.
    testing_support::WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("2008002_a"));
    try {
        ScreenFixedMedia(job({"a.txt"}, "[注数]=1,2\r\n"), {2008001, 2008002}, {});
        ADD_FAILURE() << "no error raised";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description.contains(QStringLiteral("2008002_a(4).txt"))) << e.description.toStdString();
    }
    // Shows that the planned fault was really met, so the caught error does not come from
    // something else.
    EXPECT_EQ(fault.hits(), 1);
    EXPECT_TRUE(QFile::exists(out + "toto-2008001/2008001_a(4).txt"));  // written before the failure
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008086));
}

TEST_F(ScreenEngineTest, PerIssueFilesGoUnderTheirOwnIssue) {
    putBytes(dir.path() + "/in/2008001_a.txt", mediaLines(4));
    // This name holds no issue; it is taken from the folder, and the result gets it as a prefix.
    putBytes(dir.path() + "/in/toto-2008086/b.txt", mediaLines(6));
    putBytes(dir.path() + "/in/plain.txt", mediaLines(6));        // no issue
    putBytes(dir.path() + "/in/2030001_c.txt", mediaLines(6));    // not listed
    std::vector<int32_t> done;
    // gone.txt is never created. It counts as unmatched along with plain.txt and 2030001_c.txt,
    // which makes 3, and all five files still move the progress.
    const ScreenSummary s =
        ScreenIssueMedia(job({"2008001_a.txt", "toto-2008086/b.txt", "plain.txt", "2030001_c.txt", "gone.txt"},
                             "[注数]=1,2\r\n"),
                         [&](int32_t d) { return done.push_back(d), true; });
    EXPECT_EQ(done.size(), 5u);
    EXPECT_EQ(s.written, 2);
    EXPECT_EQ(s.unmatched, 3);
    EXPECT_EQ(listing(out), QStringList({"toto-2008001/2008001_a(4).txt", "toto-2008086/2008086_b(6).txt"}));
    EXPECT_EQ(IssueScreenStatus(s), QStringLiteral("分期媒体筛选并保存完毕。共有3个媒体文件未找到对应期次。"));
    EXPECT_EQ(IssueScreenStatus(ScreenSummary{}), QStringLiteral("分期媒体筛选并保存完毕。"));
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008086));
}

TEST_F(ScreenEngineTest, PatternHistoryFallsBackToTheSharedFile) {
    // TearDown does not restore the application folder, so the test keeps the old value and sets
    // it back at its end. Until then the history is saved inside the temporary folder.
    const QString saved = app::AppFolder();
    app::SetAppFolder(dir.path() + "/app/");
    QDir().mkpath(dir.path() + "/app");
    putBytes(PatternFallbackPath(), "ABC\r\n\r\nABC\r\n\\.zsm\r\n");
    // The empty line and the second ABC are dropped; the rest keeps its order.
    EXPECT_EQ(LoadPatternList(), QStringList({"ABC", "\\.zsm"}));
    ASSERT_TRUE(SavePatternList({"x", "y"}));
    // A saved history replaces the fallback; the two are not merged.
    EXPECT_EQ(LoadPatternList(), QStringList({"x", "y"}));
    ASSERT_TRUE(SavePatternList({}));  // an emptied history deletes its file ...
    EXPECT_FALSE(QFile::exists(PatternHistoryPath()));
    EXPECT_EQ(LoadPatternList(), QStringList({"ABC", "\\.zsm"}));  // ... and the fallback is read again
    EXPECT_TRUE(QFile::exists(PatternFallbackPath()));
    app::SetAppFolder(saved);
}

TEST(ScreenListTest, UsableListsAndLabels) {
    filter::cFilterList empty;
    EXPECT_FALSE(ScreenListUsable(empty));
    filter::cFilterList sel;
    // A selection size alone makes a list usable, without any condition.
    sel.setSelectSize(10);
    EXPECT_TRUE(ScreenListUsable(sel));
    EXPECT_EQ(LabelsOfList(sel).count, QStringLiteral("0"));  // no condition: only the count
    EXPECT_TRUE(LabelsOfList(sel).select.isEmpty());
}

}  // namespace test_screen_engine
