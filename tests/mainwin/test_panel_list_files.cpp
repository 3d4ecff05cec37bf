// Every window with the file-list panel, opened as the main window opens it: its activation
// brings back the list it kept, and its closing writes the list to its file again.
#include <QApplication>
#include <QFile>
#include <QWidget>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "tools/panel/FileListPanel.h"

namespace test_panel_list_files {

using namespace mainwin;

// Each listed tool window is taken through a round trip of its file list. A prepared list file is
// put in place, the window is opened through the registry and activated, and its panel must hold
// the prepared row; after closing, the file must contain that row again. One main window serves as
// parent for the whole run and is closed at the end.
class PanelListFilesTest : public MainwinTest {};

TEST_F(PanelListFilesTest, EveryPanelWindowReloadsItsListWhenActivatedAndKeepsItWhenClosed) {
    ui::ScriptedDialogService dialogs;  // any question is answered as cancelled
    frmMain w;
    w.Load(QString());
    auto& registry = ui::ToolWindowRegistry::instance();
    const QString listed = home + QStringLiteral("listed.txt");
    testing_support::putBytes(listed, "3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    struct Case {
        const char* window;
        const char* file;
        const char* fields;  // what follows the path on the row's line
    };
    // The 7 after the path is the total the panel must report. Some windows keep more cells or a
    // trailing tab, and these have to come back unchanged when the list is written.
    const Case cases[] = {
        {"frmTromselFiles", "Tromselst", "\t7"},
        {"frmCorvel", "Corvel", "\t7"},
        {"frmCorvelClassified", "CorvelClass.txt", "\t7"},
        {"frmZcpBat", "WenlornZcp.txt", "\t7"},
        {"frmCorvelFilter", "CorvelSieve.txt", "\t7"},
        {"frmScenery", "Scenery.txt", "\t7"},
        {"frmSelectFix", "SelFix.txt", "\t7"},
        {"frmSelectIsu", "SelIsu.txt", "\t7"},
        {"frmCombo2Stakes", "Combo.txt", "\t7"},
        {"frmIntTessup", "Tessup.lst", "\t7"},
        {"frmFilterBat", "FilterBat.lst", "\t7"},
        {"frmIntCorvel", "Corvel_int.lst", "\t7"},
        {"frmDisperseBat", "Disperse.lst", "\t7"},
        {"frmWenlornClass", "ClassWenlorn.lst", "\t7"},
        {"frmCorvelMerge", "CorvelMerge.txt", "\t7"},
        {"frmCoverTool", "cover.lst", "\t7"},
        {"frmFilterCorvel", "FilterCorvel.lst", "\t7\t1\t2\t3"},
        {"frmMapX", "MapX.lst", "\t7"},
        {"frmCorvelStat", "CorvelStat.lst", "\t7\t"},
        {"frmReplaceBat", "RX.lst", "\t7"},
        {"frmCover", "MediaCover.lst", "\t7\t"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.window);
        // Names the window in any failure message, as all cases share the same checks.
        SCOPED_TRACE(c.window);
        const QString file = app::SideFile(QString::fromLatin1(c.file));
        const QString row = listed + QString::fromLatin1(c.fields);
        // Must be written before the window is activated, since activation is what reads it.
        testing_support::putBytes(file, (row + QStringLiteral("\r\n")).toUtf8());
        QWidget* win = registry.showModeless(name, &w);
        ASSERT_TRUE(win);
        win->activateWindow();
        // Lets the pending activation events arrive before the panel is examined.
        QApplication::processEvents();
        const auto* list = win->findChild<panel::FileListPanel*>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetListFiles(), QStringList{listed});
        // The listed file holds a single line, so a 7 here comes from the stored row and not from
        // counting the file.
        EXPECT_EQ(list->total(), 7);
        EXPECT_TRUE(registry.close(name));
        QApplication::processEvents();
        // Looks for the row inside the text, so other content in the file does not matter.
        EXPECT_TRUE(text::readText(file).contains(row)) << text::readText(file).toStdString();
        QFile::remove(file);
    }
    // Queued before ExitProgram, because an unanswered question counts as cancelled and the exit
    // would not go through.
    dialogs.queueAnswer(ui::kYes);  // "确实要退出吗？"
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_panel_list_files
