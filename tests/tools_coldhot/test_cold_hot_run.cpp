// The generator's run without its window: the root folder checks, the files per issue and
// task in both folder layouts, the stop after the issue in hand, issues without odds, and the
// current issue put back and reloaded on every end.
#include <QDir>
#include <QFileInfo>

#include "ColdHotFixture.h"
#include "generate/ColdHotClasses.h"
#include "model/IssueArrays.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/coldhot/ColdHotRun.h"

namespace test_cold_hot_run {

using coldhot::ColdHotTask;
using coldhot_fixture::ColdHotDataTest;

// 冷1_2304 (4 singles, 8 doubles) and 热1_4 (12 singles, 2 doubles).
const std::vector<ColdHotTask> kTasks = {{0, 4, 8}, {6, 12, 2}};
const std::vector<int32_t> kIssues = {2009001, 2009002, 2009003};

// Plain files only, sorted by name, so expected lists must be in that order; a folder that does
// not exist gives an empty list.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

TEST(ColdHotRoot, FolderChecks) {
    QTemporaryDir dir;
    QString msg;
    // Blanks alone count as no folder. An empty return value is the sign of failure, and msg then
    // holds the reason.
    EXPECT_TRUE(coldhot::PrepareRoot(QStringLiteral("   "), &msg).isEmpty());
    EXPECT_EQ(msg, QStringLiteral("尚未指定媒体输出文件夹。"));
    // One level is made; a root whose parent is missing is not.
    EXPECT_EQ(coldhot::PrepareRoot(QStringLiteral(" ") + dir.path() + QStringLiteral("/x "), &msg),
              dir.path() + QStringLiteral("/x/"));
    // Success clears the message left by the failed call before it.
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/x")).isDir());
    EXPECT_TRUE(coldhot::PrepareRoot(dir.path() + QStringLiteral("/y/z"), &msg).isEmpty());
    EXPECT_EQ(msg, QStringLiteral("指定的媒体输出文件夹不存在。无法建立文件夹：") + dir.path() +
                       QStringLiteral("/y/z（文件夹不存在：") + dir.path() + QStringLiteral("/y）"));
    // The refusal comes before anything is created, so not even the parent y appears.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/y")));
    // A folder that exists and already ends in a slash is accepted as it is, without a second
    // slash.
    EXPECT_EQ(coldhot::PrepareRoot(dir.path() + QStringLiteral("/x/"), &msg),
              dir.path() + QStringLiteral("/x/"));
}

// Runs the same issues and tasks once per layout, each below its own subfolder so that the
// listings do not mix. By issue, a folder is toto- and the issue; by class, it is the class and
// the bet count. The file name is the same in both: issue, class, singles-doubles-triples and, in
// brackets, the number of lines.
TEST_F(ColdHotDataTest, FilesPerIssueFolderOrPerClassFolder) {
    for (const bool byClass : {false, true}) {
        const QString root = root_ + (byClass ? QStringLiteral("class/") : QStringLiteral("issue/"));
        ASSERT_TRUE(QDir().mkpath(root));
        std::vector<int32_t> progress;
        int yields = 0;
        coldhot::ColdHotRunHooks hooks;
        hooks.progress = [&](int32_t k) { progress.push_back(k); };
        hooks.yield = [&] { ++yields; };
        const coldhot::ColdHotRunResult r = coldhot::RunColdHotTasks(root, byClass, kIssues, kTasks, hooks);
        EXPECT_EQ(r.issuesDone, 3);
        EXPECT_EQ(r.filesWritten, 6);
        // The lines are the ways to place the layout on 14 matches: 14!/(4!·8!·2!) = 45045 for
        // 4-8-2 and 14!/(12!·2!) = 91 for 12-2-0.
        EXPECT_EQ(r.linesWritten, 3 * (45045 + 91));
        EXPECT_FALSE(r.stopped);
        // Progress counts issues from 1.
        EXPECT_EQ(progress, (std::vector<int32_t>{1, 2, 3}));
        // The run yields once per issue and task, 3 × 2, so a window can handle its events between
        // files.
        EXPECT_EQ(yields, 6);
        EXPECT_EQ(coldhot::FinishText(r), QStringLiteral("冷热温媒体生成完毕。"));
        if (byClass) {
            EXPECT_EQ(filesIn(root + QStringLiteral("冷1-2304")),
                      (QStringList{"2009001-冷1-4-8-2(45045).zsm", "2009002-冷1-4-8-2(45045).zsm",
                                   "2009003-冷1-4-8-2(45045).zsm"}));
            EXPECT_EQ(filesIn(root + QStringLiteral("热1-4")),
                      (QStringList{"2009001-热1-12-2-0(91).zsm", "2009002-热1-12-2-0(91).zsm",
                                   "2009003-热1-12-2-0(91).zsm"}));
        } else {
            for (const int32_t issue : kIssues) {
                const QString n = QString::number(issue);
                EXPECT_EQ(filesIn(root + QStringLiteral("toto-") + n),
                          (QStringList{n + QStringLiteral("-冷1-4-8-2(45045).zsm"),
                                       n + QStringLiteral("-热1-12-2-0(91).zsm")}));
            }
        }
    }
    // Each issue's file follows that issue's own odds: the same class and layout differ.
    const QString a = text::readText(root_ + QStringLiteral("class/热1-4/2009001-热1-12-2-0(91).zsm"));
    const QString b = text::readText(root_ + QStringLiteral("class/热1-4/2009002-热1-12-2-0(91).zsm"));
    EXPECT_NE(a, b);
    // The layout decides where a file goes, not what is in it.
    EXPECT_EQ(text::readText(root_ + QStringLiteral("issue/toto-2009001/2009001-热1-12-2-0(91).zsm")), a);
    // The current issue is the one before the run.
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
}

TEST_F(ColdHotDataTest, StopAfterTheIssueInHandAndCurrentIssueReloaded) {
    // The current issue's record is out of date before the run: the end reloads it.
    model::IssueRecord& current = model::IssueTable()[2];
    current.Odds.clear();
    current.OddsDate = 0;
    // The derived arrays are worked out again from the emptied record, so that the checks at the
    // end speak for the reload and not for what SetUp had loaded.
    model::CalcIssueArrays(2);

    bool stop = false;
    int32_t inHand = 0;
    coldhot::ColdHotRunHooks hooks;
    hooks.progress = [&](int32_t k) { inHand = k; };
    // The request is raised during the second issue, yet both of its files are expected below: a
    // stop takes effect between issues and never leaves one half done.
    hooks.yield = [&] {
        if (inHand == 2) stop = true;  // Esc during the second issue
    };
    hooks.stopped = [&] { return stop; };
    const coldhot::ColdHotRunResult r = coldhot::RunColdHotTasks(root_, false, kIssues, kTasks, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.issuesDone, 2);
    EXPECT_EQ(filesIn(root_ + QStringLiteral("toto-2009002")).size(), 2);  // all of its tasks
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("toto-2009003")));
    // The finish text itself says nothing of the stop; the caller has r.stopped for that.
    EXPECT_EQ(coldhot::FinishText(r), QStringLiteral("冷热温媒体生成完毕。"));
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_EQ(current.Odds.Matches(), 14);
    EXPECT_TRUE(generate::HasColdHotOrder(current));
}

TEST_F(ColdHotDataTest, FailureStillPutsTheCurrentIssueBack) {
    model::IssueRecord& current = model::IssueTable()[2];
    current.Odds.clear();
    current.OddsDate = 0;
    model::CalcIssueArrays(2);
    coldhot::ColdHotRunHooks hooks;
    // The hook throws as the second issue is announced, after both files of the first are written.
    // The error must reach the caller, but only once the current issue is restored.
    hooks.progress = [&](int32_t k) {
        if (k == 2) throw vb::Error(6, QStringLiteral("test"), QStringLiteral("溢出"));
    };
    EXPECT_THROW(coldhot::RunColdHotTasks(root_, false, kIssues, kTasks, hooks), vb::Error);
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_EQ(current.Odds.Matches(), 14);  // reloaded and derived
    EXPECT_TRUE(generate::HasColdHotOrder(current));
    EXPECT_EQ(filesIn(root_ + QStringLiteral("toto-2009001")).size(), 2);  // written before it remain
    EXPECT_EQ(coldhot::FailureText(QStringLiteral("溢出")), QStringLiteral("冷热温媒体生成失败：溢出"));
}

// Two of the three requested issues are absent from the issue list. Progress still moves through
// all three positions, while issuesDone counts just the one that was generated.
TEST_F(ColdHotDataTest, IssuesNotListedAreSkippedAndCounted) {
    std::vector<int32_t> progress;
    coldhot::ColdHotRunHooks hooks;
    hooks.progress = [&](int32_t k) { progress.push_back(k); };
    const coldhot::ColdHotRunResult r =
        coldhot::RunColdHotTasks(root_, false, {2008001, 2009001, 2010001}, {{6, 12, 2}}, hooks);
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(r.issuesDone, 1);
    EXPECT_EQ(r.notListed, (std::vector<int32_t>{2008001, 2010001}));
    // A skipped issue leaves no folder behind, not even an empty one.
    EXPECT_EQ(QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"toto-2009001"});
}

class ColdHotNoOddsTest : public ColdHotDataTest {
public:
    ColdHotNoOddsTest() { secondHasOdds_ = false; }
};

TEST_F(ColdHotNoOddsTest, AnIssueWithoutOddsIsSkippedAndNamed) {
    // Empty hooks are allowed: a run needs no progress, yield or stop callback.
    const coldhot::ColdHotRunResult r = coldhot::RunColdHotTasks(root_, false, kIssues, kTasks, {});
    EXPECT_EQ(r.noOdds, std::vector<int32_t>{2009002});
    EXPECT_EQ(r.issuesDone, 2);
    // Here too the skip comes before the output folder is made, and the run goes on to 2009003.
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("toto-2009002")));
    EXPECT_EQ(filesIn(root_ + QStringLiteral("toto-2009003")).size(), 2);
    EXPECT_EQ(coldhot::FinishText(r),
              QStringLiteral("冷热温媒体生成完毕。以下期次没有赔率，已跳过：2009002。"));

    // A result filled by hand shows where the list is cut: ten issues are named and the full
    // count, 12, follows. With filesFailed set and no further details, the text gives just the
    // number of files.
    coldhot::ColdHotRunResult many;
    for (int i = 1; i <= 12; ++i) many.noOdds.push_back(2009000 + i);
    many.filesFailed = 2;
    EXPECT_EQ(coldhot::FinishText(many),
              QStringLiteral(
                  "冷热温媒体生成完毕。以下期次没有赔率，已跳过：2009001、2009002、2009003、2009004、"
                  "2009005、2009006、2009007、2009008、2009009、2009010等12期。有2个媒体文件未能写入。"));
}

TEST_F(ColdHotDataTest, AFileThatCannotBeWrittenIsCounted) {
    // A folder stands where 2009001's 热1 file should go.
    ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("toto-2009001/2009001-热1-12-2-0(91).zsm")));
    const coldhot::ColdHotRunResult r = coldhot::RunColdHotTasks(root_, false, {2009001}, kTasks, {});
    // One failed file does not end the run: the other task of the same issue is still written.
    EXPECT_EQ(r.filesWritten, 1);
    EXPECT_EQ(r.filesFailed, 1);
    // After a real failure the text also names the file and the reason.
    EXPECT_EQ(coldhot::FinishText(r),
              QStringLiteral("冷热温媒体生成完毕。有1个媒体文件未能写入。无法写入文件：") + root_ +
                  QStringLiteral("toto-2009001/2009001-热1-12-2-0(91).zsm（同名的文件夹已存在）"));
}

}  // namespace test_cold_hot_run
