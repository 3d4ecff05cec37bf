// The side files that every tool window writes when it closes (its file lists, histories,
// choices, task and pattern lists and conditions: every file of the program folder), on a full disk: each
// registered window is opened over the example data as the sweeps open it and closed while every write of a
// side file fails. A side file whose write failed is said, with the file and the reason, in the main window's
// status bar or in a message, never passed over.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <cerrno>

#include "WindowSweep.h"
#include "generate/ColdHotClasses.h"
#include "mainwin/frmMain.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/WriteFaults.h"

namespace test_close_write_sweep {

using namespace window_sweep;

class CloseWriteSweep : public WindowSweepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CloseWriteSweep, SideFilesThatCannotBeWrittenOnCloseAreSaid) {
    const QString name = QString::fromLatin1(GetParam());
    SweepDialogs& dialogs = dialogs_;
    frmMain w;
    loadWithSample(w);
    auto& registry = ui::ToolWindowRegistry::instance();
    if (!registry.contains(name)) GTEST_SKIP() << "not registered";
    QPointer<QWidget> win = openPointed(w, name);
    ASSERT_TRUE(win);
    w.SetPanelText(QString());
    const qsizetype messagesBefore = dialogs.messages.size();
    QStringList failed;
    {
        testing_support::WriteErrorScope full(
            text::WriteStage::HalfData, ENOSPC,
            QDir::toNativeSeparators(QDir(home).absolutePath() + QLatin1Char('/')));
        registry.close(name);
        QCoreApplication::processEvents();
        failed = full.failed();
    }
    QString said = w.GetPanelText();
    for (qsizetype i = messagesBefore; i < dialogs.messages.size(); ++i) said += dialogs.messages[i].text;
    QStringList unsaid;
    for (const QString& f : failed)
        if (!said.contains(QDir::toNativeSeparators(f))) unsaid << f;
    EXPECT_TRUE(unsaid.isEmpty()) << "not said: " << unsaid.join(QLatin1Char(',')).toStdString()
                                  << " (said: " << said.toStdString() << ")";
    if (!failed.isEmpty()) EXPECT_TRUE(said.contains(text::writeErrorReason(ENOSPC))) << said.toStdString();
    closeAndExit(w, name, nullptr, dialogs);
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseWriteSweep, ::testing::ValuesIn(kWindows, kWindows + kWindowCount),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace test_close_write_sweep

namespace test_close_write_sweep {

// Windows whose side files are written on close only when they hold something: each is given
// its side file before it opens, so that its close has a list to write, and the write fails.
class SeededCloseWrite : public WindowSweepTest {};

TEST_F(SeededCloseWrite, AListThatCannotBeWrittenOnCloseIsSaid) {
    struct Row {
        const char* window;
        const char* file;  // in the program folder
        QString text;
    };
    const Row rows[] = {
        {"frmCoverTool", "QuarnelbyCenter.games.lst", "310***********\r\n"},
        {"frmLRW", "QuarnelbyCenter.lrw.lst", generate::ColdHotClassName(0) + QStringLiteral("\t6\r\n")},
        {"frmDist2Excel", "QuarnelbyCenter.Tusvell.txt", "abc.*\r\n"},
        {"frmCombo2Stakes", "QuarnelbyCenter.PtrnSelFix.txt", "abc.*\r\n"},
        {"frmIssueSelect", "QuarnelbyCenter.mr", "1-100\r\n"},
        {"frmSortSelect", "QuarnelbyCenter.ss.lst", "1\t10\r\n"},
    };
    auto& registry = ui::ToolWindowRegistry::instance();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.window);
        const QString name = QString::fromLatin1(r.window);
        SweepDialogs& dialogs = dialogs_;
        frmMain w;
        loadWithSample(w);
        ASSERT_TRUE(registry.contains(name));
        const QString file = QDir(home).filePath(QString::fromLatin1(r.file));
        ASSERT_TRUE(text::writeTextAtomic(file, r.text));
        QPointer<QWidget> win = openPointed(w, name);
        ASSERT_TRUE(win);
        win->activateWindow();
        QApplication::setActiveWindow(win);
        QCoreApplication::processEvents();
        w.SetPanelText(QString());
        const qsizetype messagesBefore = dialogs.messages.size();
        QStringList failed;
        {
            testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                  QDir::toNativeSeparators(file));
            registry.close(name);
            QCoreApplication::processEvents();
            failed = full.failed();
        }
        QString said = w.GetPanelText();
        for (qsizetype i = messagesBefore; i < dialogs.messages.size(); ++i) said += dialogs.messages[i].text;
        EXPECT_EQ(failed.size(), 1) << "the close wrote no list";
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(file))) << said.toStdString();
        EXPECT_TRUE(said.contains(text::writeErrorReason(ENOSPC))) << said.toStdString();
        closeAndExit(w, name, nullptr, dialogs);
        QFile::remove(file);
    }
}

}  // namespace test_close_write_sweep
