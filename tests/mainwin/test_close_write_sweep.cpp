// The side files that every tool window writes when it closes (its file lists, histories,
// choices and conditions in the program folder), on a full disk: each registered window is
// opened over the example data as the sweeps open it and closed while every write of a side
// file fails. A side file whose write failed is said, with the file and the reason, in the main
// window's status bar or in a message, never passed over.
#include <QCoreApplication>
#include <QDir>
#include <cerrno>

#include "WindowSweep.h"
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
            QDir::toNativeSeparators(home) + QStringLiteral("QuarnelbyCenter."));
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
