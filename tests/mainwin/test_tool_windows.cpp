// Every tool window the main window registers opens over the example data and closes again,
// with a working set that holds media and with an empty one.
#include <QApplication>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "model/cQuarnelby.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "workset/MediaWorkingSet.h"

namespace test_tool_windows {

using namespace mainwin;

class ToolWindowSmokeTest : public MainwinTest {};

TEST_F(ToolWindowSmokeTest, EveryRegisteredWindowOpensAndCloses) {
    // Declared before the main window and therefore destroyed after it, so the service is still
    // there while the window is torn down.
    ui::ScriptedDialogService dialogs;  // any question is answered as cancelled
    frmMain w;
    w.Load(QString());
    auto& registry = ui::ToolWindowRegistry::instance();
    // The loop below runs over this list and not over the expected names, so a window that is
    // registered but not named here is still opened and closed.
    const QStringList names = registry.names();
    // One name per line, in alphabetical order.
    for (const char* expected : {
          "frmAveStat",
          "frmBatch",
          "frmCombo2Stakes",
          "frmCorvelExtend",
          "frmCorvelFilter",
          "frmCorvelFilterCtn",
          "frmCorvelFilterExp",
          "frmCorvelInt",
          "frmCorvelGen",
          "frmCorvelSecond",
          "frmCorvelMerge",
          "frmCorvelReverse",
          "frmCorvel925",
          "frmCorvel925N",
          "frmCorvelFilter",
          "frmCorvelFilterCtn",
          "frmCorvelFilterExp",
          "frmCover",
          "frmCoverEx",
          "frmCoverTool",
          "frmDaskeln",
          "frmDisperseBat",
          "frmDisperseCompare",
          "frmExport",
          "frmFilter",
          "frmFilterA",
          "frmFilterB",
          "frmFilterBat",
          "frmFilterCorvel",
          "frmFilterHarnel",
          "frmFlt",
          "frmGroupCustom",
          "frmInt",
          "frmIntBat",
          "frmIntBat9",
          "frmIntBatD",
          "frmIntBatX",
          "frmIntBatY",
          "frmIntBatZ",
          "frmIntCorvel",
          "frmIntGorsk",
          "frmIntHarnel",
          "frmIntTessup",
          "frmIssueSelect",
          "frmJoint",
          "frmLRW",
          "frmMapX",
          "frmMedia2Db14",
          "frmMedia2Db9",
          "frmOddsMatch",
          "frmOmbrast",
          "frmOmbrast1",
          "frmPevrel",
          "frmReplaceBat",
          "frmScenery",
          "frmSelectFix",
          "frmSelectIsu",
          "frmSortBat",
          "frmSortSelect",
          "frmZsmMerge",
          "frmSortStat",
          "frmTromselFiles",
          "frmTromselFilter",
          "frmZcpBat",
          "frmWenlorn",
          "frmVostridDC",
          "frmZsmZcp",
         })
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;

    // The empty pass has to come first: both passes use the same working set, and the item added
    // in the second one stays in it.
    for (const bool withMedia : {false, true}) {
        MediaWorkingSet* ws = w.WorkingSet();
        ASSERT_TRUE(ws);
        if (withMedia) {
            model::cQuarnelby q;
            q.setName(QStringLiteral("m1"));
            q.setAuthor(QStringLiteral("a1"));
            // Fourteen positions separated by dashes; the fourth holds two signs, 31, so the item
            // covers more than one single bet.
            q.setComboStd(QStringLiteral("3-1-0-31-3-1-0-3-1-0-3-1-0-3"));
            ws->AddMedia(q);
        }
        for (const QString& name : names) {
            // The main window is passed as the owner. A null result stops the test, since the
            // checks after it would say nothing about that window.
            QWidget* win = registry.showModeless(name, &w);
            ASSERT_TRUE(win) << name.toStdString();
            // Events run once after opening and once after closing, so that work the window has
            // queued for itself happens in each state and a failure there shows up under this
            // window's name.
            QCoreApplication::processEvents();
            EXPECT_TRUE(registry.isOpen(name)) << name.toStdString();
            EXPECT_TRUE(registry.close(name)) << name.toStdString();
            QCoreApplication::processEvents();
            EXPECT_FALSE(registry.isOpen(name)) << name.toStdString();
        }
    }
    // No window asked anything on its way in or out.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    // The answer is queued only after the check that nothing was asked. Leaving the program asks
    // one question, and without a scripted answer it would count as cancelled and the exit would
    // not go through.
    dialogs.queueAnswer(ui::kYes);  // "确实要退出吗？"
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_tool_windows
