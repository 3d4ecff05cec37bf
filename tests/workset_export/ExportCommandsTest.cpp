// Clipboard tables of the current issue and the export command of the working set.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <numeric>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "uikit/ClipboardWatch.h"
#include "workset/MediaWorkingSet.h"
#include "workset/export/ExportCommands.h"

namespace ExportCommandsTest_unit {

using namespace wsexport;

namespace {

// Checks the clipboard copies and the file exports by what they leave behind: clipboard text,
// panel messages, progress calls and files in a temporary folder. A recording services object
// stands in for the main window in each test. The clipboard tests work on the global issue table
// and current issue index, so they reset the table first and again at the end. This record fills
// all fourteen matches alike, so a copied table is one line repeated; 0.4531 and 0.2469 make the
// rounding to one decimal visible.
model::IssueRecord issueWithTables() {
    model::IssueRecord r;
    r.Issue = 2009069;
    r.Odds.dim(14);
    r.Probs.dim(14);
    r.Votes.dim(14);
    for (int g = 0; g < 14; ++g) {
        r.Odds(0, g) = 1.5f, r.Odds(1, g) = 3.25f, r.Odds(2, g) = 12.0f;
        r.Probs(0, g) = 0.4531f, r.Probs(1, g) = 0.3f, r.Probs(2, g) = 0.2469f;
        r.Votes(0, g) = 0.05f, r.Votes(1, g) = 1.0f, r.Votes(2, g) = 0.0f;
    }
    return r;
}

// The line passed in carries its own CRLF, so the expected text ends with a line end after the
// last match too.
QString fourteen(const QString& line) { return line.repeated(14); }

}  // namespace

// Runs in one sequence on one record: the last successful copy is the text that the refused copies
// at the end must leave on the clipboard.
TEST(ClipboardCopies, TableLayoutsOnTheClipboard) {
    model::ResetIssueTable();
    model::IssueTable().push_back(issueWithTables());
    model::setCurrentIssueIndex(0);
    RecordingMainServices svc;

    ASSERT_TRUE(CopyBasicOdds(0, false, &svc));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fourteen(QStringLiteral("1.50\t3.25\t12.00\r\n")));
    EXPECT_EQ(uikit::LastClipboardText(), QGuiApplication::clipboard()->text());
    EXPECT_EQ(svc.panelText, QStringLiteral("赔率/胜率数据复制完毕。"));

    // The flag switches the same three columns from odds to probabilities as percentages: 0.4531
    // becomes 45.3% and 0.2469 becomes 24.7%.
    ASSERT_TRUE(CopyBasicOdds(0, true, &svc));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fourteen(QStringLiteral("45.3%\t30.0%\t24.7%\r\n")));

    ASSERT_TRUE(CopyBasicVotes(0, &svc));
    // Shares below ten percent get a leading zero, so 0.05 reads 05.0 and 0 reads 00.0, while 1.0
    // takes its full 100.0.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fourteen(QStringLiteral("05.0 100.0 00.0\r\n")));
    EXPECT_EQ(svc.panelText, QStringLiteral("投票数据复制完毕。"));

    model::OutcomeShares dist(14);
    for (int g = 0; g < 14; ++g) dist(0, g) = 0.5f, dist(1, g) = 0.25f, dist(2, g) = 0.25f;
    // The second argument supplies the last column, one count per match, here 8 throughout.
    ASSERT_TRUE(CopyBasicDist(dist, std::vector<int32_t>(14, 8), &svc));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fourteen(QStringLiteral("50.0%\t25.0%\t25.0%\t8\r\n")));
    EXPECT_EQ(svc.panelText, QStringLiteral("注码分布信息复制完毕。"));

    // Tables that are not loaded: nothing is copied and nothing is said.
    svc.panelText.clear();
    EXPECT_FALSE(CopyBasicDist(model::OutcomeShares{}, {}, &svc));
    // Probs stays filled here, yet the rate copy below is refused as well: it needs the odds table
    // loaded even when it shows probabilities.
    model::IssueTable()[0].Odds.clear();
    model::IssueTable()[0].Votes.clear();
    EXPECT_FALSE(CopyBasicOdds(0, true, &svc));
    EXPECT_FALSE(CopyBasicVotes(0, &svc));
    // The table holds one record, so index 5 lies beyond its end and must be refused, not read.
    EXPECT_FALSE(CopyBasicOdds(5, false, &svc));
    EXPECT_TRUE(svc.panelText.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fourteen(QStringLiteral("50.0%\t25.0%\t25.0%\t8\r\n")));
    model::ResetIssueTable();
}

TEST(ClipboardCopies, OddsCopyFollowsTheViewShownNow) {
    // The stored view is written only when the main window closes; the copy follows the option
    // button the window shows now, and the stored value only without such a button.
    model::ResetIssueTable();
    model::IssueTable().push_back(issueWithTables());
    model::setCurrentIssueIndex(0);
    RecordingMainServices svc;
    QWidget window;
    auto* oddsView = new QRadioButton(&window);
    auto* rateView = new QRadioButton(&window);
    oddsView->setObjectName(QStringLiteral("OptionOdds0"));
    rateView->setObjectName(QStringLiteral("OptionOdds1"));
    QWidget* owner = &window;
    workset::WorksetContext ctx;
    ctx.services = [&svc]() -> MainServices* { return &svc; };
    // The context captures the variable by reference, so assigning owner in the loop switches
    // between a window and none without building the context again.
    ctx.owner = [&owner] { return owner; };
    // Finds the operation by name, as a caller of the list would. A missing name gives -1, which
    // the check for 1 in the loop turns into a failure.
    const auto copyOdds = [&ctx] {
        for (const auto& op : ExportOperations(ctx))
            if (op.name == QStringLiteral("CopyOddsToClipboard")) return op.run(0, 0);
        return -1;
    };
    const QString odds = fourteen(QStringLiteral("1.50\t3.25\t12.00\r\n"));
    const QString rates = fourteen(QStringLiteral("45.3%\t30.0%\t24.7%\r\n"));
    // In the first two cases the stored value contradicts the button, so the button must win. In
    // the last two there is no owner window and the stored value decides; the third has the odds
    // button checked on the detached window and still wants rates.
    struct Case {
        const char* stored;
        bool withButtons, rateChecked;
        QString want;
    } cases[] = {
        {"0", true, true, rates},
        {"1", true, false, odds},
        {"1", false, false, rates},
        {"0", false, false, odds},
    };
    for (const Case& c : cases) {
        settings::SaveSetting(QStringLiteral("OptionOdds"), QString::fromLatin1(c.stored));
        (c.rateChecked ? rateView : oddsView)->setChecked(true);
        owner = c.withButtons ? &window : nullptr;
        ASSERT_EQ(copyOdds(), 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.want) << c.stored << c.withButtons << c.rateChecked;
    }
    // Removes the stored view so that it cannot decide what a later test copies.
    settings::DeleteSetting(QStringLiteral("OptionOdds"));
    model::ResetIssueTable();
}

// One set passes through a cancelled, a failed and a successful export in that order, since the
// change mark must survive the first two and go with the third.
TEST(ExportCommand, SuccessClearsTheMarkFailureKeepsIt) {
    model::ResetIssueTable();
    MediaWorkingSet set;
    for (int i = 0; i < 25; ++i) {
        model::cQuarnelby m;
        m.Init(QStringLiteral("m%1").arg(i), QStringLiteral("a"),
               QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1"));
        set.AddMedia(m);
    }
    ASSERT_TRUE(set.MediaListDirty());
    RecordingMainServices svc;
    QTemporaryDir dir;
    ExportRequest req;
    // An empty path means the user cancelled. The result then has no value, which keeps it apart
    // from the 0 of a failed write, and no message is shown.
    EXPECT_FALSE(ExportWorkingSet(set, req, {}, &svc).has_value());  // cancelled
    EXPECT_TRUE(set.MediaListDirty());
    EXPECT_TRUE(svc.panelText.isEmpty());

    req.Path = dir.filePath(QStringLiteral("no/such/x.txt"));
    EXPECT_EQ(ExportWorkingSet(set, req, {}, &svc), 0);
    // The message gives the full path and then the folder that is missing, which is the path
    // without its file name.
    EXPECT_EQ(svc.panelText, QStringLiteral("导出媒体失败：") + req.Path +
                                 QStringLiteral("（文件夹不存在：") +
                                 dir.filePath(QStringLiteral("no/such")) + QStringLiteral("）"));
    EXPECT_TRUE(set.MediaListDirty());

    req.Path = dir.filePath(QStringLiteral("x.txt"));
    req.Options.FormatIndex = FmtPlainCombo;
    EXPECT_EQ(ExportWorkingSet(set, req, {}, &svc), 25);
    EXPECT_EQ(svc.panelText, QStringLiteral("导出媒体：25条。"));
    EXPECT_FALSE(set.MediaListDirty());

    // With this flag the index list picks the media, so 2 of the 25 are written; the calls above
    // pass an empty list and still export the whole set.
    req.OnlySelected = true;
    EXPECT_EQ(ExportWorkingSet(set, req, {2, 5}, &svc), 2);
}

// A full disk and a folder that cannot be written are named as the system says them, in the
// program's words, never "未知错误"; the set keeps its mark.
TEST(ExportCommand, AFullDiskOrALockedFolderIsNamed) {
    model::ResetIssueTable();
    MediaWorkingSet set;
    model::cQuarnelby m;
    m.Init(QStringLiteral("m"), QStringLiteral("a"), QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1"));
    set.AddMedia(m);
    RecordingMainServices svc;
    QTemporaryDir dir;
    ExportRequest req;
    req.Path = dir.filePath(QStringLiteral("x.txt"));
    req.Options.FormatIndex = FmtPlainCombo;
    struct Case {
        text::WriteStage stage;
        int error;
        const char* reason;
    };
    // One fault strikes after part of the data is written, the other when the file is opened, so
    // both an unfinished and a never started file are covered.
    const Case cases[] = {{text::WriteStage::HalfData, ENOSPC, "磁盘空间不足"},
                          {text::WriteStage::Open, EACCES, "没有写入权限"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        {
            // The fault lasts to the end of this block, so the checks after it run with normal
            // file access. The list of failed paths must hold the target alone.
            testing_support::WriteErrorScope fault(c.stage, c.error);
            EXPECT_EQ(ExportWorkingSet(set, req, {}, &svc), 0);
            EXPECT_EQ(fault.failed(), QStringList{req.Path});
        }
        EXPECT_EQ(svc.panelText, QStringLiteral("导出媒体失败：") + req.Path + QStringLiteral("（") +
                                     QString::fromUtf8(c.reason) + QStringLiteral("）"));
        EXPECT_TRUE(set.MediaListDirty());
        // Even the write that broke off halfway must leave no file under the requested name.
        EXPECT_FALSE(QFile::exists(req.Path));
    }
}

TEST(ExportCommand, StakeExportsReportThroughTheServices) {
    RecordingMainServices svc;
    QTemporaryDir dir;
    const std::vector<model::StakeCode> a = {0, 1, 2}, b = {7};
    const std::span<const model::StakeCode> sets[] = {a, b};
    const int32_t levels[] = {5, 2};
    // A total of zero ends the export before any service is called, so no progress bar starts.
    EXPECT_EQ(ExportStakesToFile(dir.filePath(QStringLiteral("s.txt")), 0, sets, &svc), 0);
    EXPECT_TRUE(svc.calls.isEmpty());
    bool ok = false;
    // The total is the sum over both sets, 3 + 1 = 4, and the file gets one line per bet.
    EXPECT_EQ(ExportStakesToFile(dir.filePath(QStringLiteral("s.txt")), 4, sets, &svc, &ok), 4);
    EXPECT_TRUE(ok);
    EXPECT_EQ(svc.calls.first(), QStringLiteral("StartProgress:4:1:导出投注数据"));
    EXPECT_EQ(svc.calls.last(), QStringLiteral("StopProgress"));
    EXPECT_EQ(text::readLines(dir.filePath(QStringLiteral("s.txt"))).size(), 4);
    EXPECT_EQ(ExportStakesClassified(dir.filePath(QStringLiteral("none")), QStringLiteral("2009069"), 10, 4,
                                     levels, sets, &svc),
              0);
    EXPECT_EQ(ExportStakesClassified(dir.path(), QStringLiteral("2009069"), 10, 4, levels, sets, &svc), 4);
    // The classified export writes one file per set. The level is padded to three digits (5 gives
    // 005) and the number in brackets is the set's bet count, 3 and 1.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2009069_005_2(3).txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2009069_002_6(1).txt"))));
}

// The progress bar follows the bets: with 24,300 bets (the bar's step 243) it moves a hundred
// times in either export, not only when a turn of the message loop falls on its step.
TEST(ExportCommand, TheBarMovesWithTheExportedBets) {
    QTemporaryDir dir;
    std::vector<model::StakeCode> all(24300);
    std::iota(all.begin(), all.end(), model::StakeCode(0));
    const std::span<const model::StakeCode> sets[] = {all};
    const int32_t levels[] = {1};
    for (const bool classified : {false, true}) {
        // A fresh recorder for each export keeps the moves of the first from counting towards the
        // second.
        RecordingMainServices svc;
        const int64_t n =
            classified
                ? ExportStakesClassified(dir.path(), QStringLiteral("2009069"), 10, 24300, levels, sets, &svc)
                : ExportStakesToFile(dir.filePath(QStringLiteral("s.txt")), 24300, sets, &svc);
        EXPECT_EQ(n, 24300) << classified;
        // 24,300 bets at a step of 243 make exactly 100 moves, so a single skipped step fails the
        // check.
        EXPECT_GE(svc.progressMoves, 100) << classified;
    }
}

TEST(ExportCommand, EscDuringTheStakeExportIsSeen) {
    // Esc arrives as an event while the export runs; the export gives the message loop its
    // turns, so the stop request is seen and the run ends early with what it wrote.
    RecordingMainServices svc;
    QTemporaryDir dir;
    std::vector<model::StakeCode> all(100000);
    for (size_t i = 0; i < all.size(); ++i) all[i] = model::StakeCode(i);
    const std::span<const model::StakeCode> sets[] = {all};
    // A zero timer fires when events are processed, not here. If the export never gave the message
    // loop a turn, the flag would stay unset and all 100,000 bets would be written.
    QTimer::singleShot(0, [&svc] { svc.stopRequested = true; });
    bool ok = false;
    const int64_t n = ExportStakesToFile(dir.filePath(QStringLiteral("s.txt")), 100000, sets, &svc, &ok);
    // Stopping early is not a failure: ok stays true, and the returned count must match the lines
    // in the file.
    EXPECT_TRUE(ok);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 100000);
    EXPECT_EQ(text::readLines(dir.filePath(QStringLiteral("s.txt"))).size(), n);
    // The bar must be closed on the early exit as well.
    EXPECT_EQ(svc.calls.last(), QStringLiteral("StopProgress"));
}

}  // namespace ExportCommandsTest_unit
