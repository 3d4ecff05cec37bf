// The file-list panel's hooks for windows that keep rows of their own in the list: the call
// before rows change, the sort guard, the reader's skipped labels, add buttons that ignore
// the modifier keys and columns fitted after every add.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "platform/ui/MouseUpButton.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/panel/FileListPanel.h"

namespace test_file_list_panel_hooks {

using testing_support::putBytes;
using namespace panel;

TEST(FileListPanelHooks, BeforeRowsChangeAndTheSortGuard) {
    QTemporaryDir d;
    putBytes(d.path() + "/a.txt", "1\r\n2\r\n");
    putBytes(d.path() + "/b.txt", "1\r\n");
    ui::ScriptedDialogService dlg;
    PanelVariant v = Preset("frmCorvel");
    v.window = "panelHooksTest";  // a memory of its own
    v.sorts = true;
    FileListPanel p(v, nullptr);
    p.setListFilePath(QString());
    QStringList calls;
    p.setBeforeRowsChange([&] { calls << QString::number(p.rowCount()); });
    p.addFiles(0);  // cancelled: no call
    EXPECT_TRUE(calls.isEmpty());
    dlg.queueOpen({d.path() + "/b.txt"});
    p.addFiles(0);
    dlg.queueFolder(d.path());
    p.addFolder(0);
    dlg.queueFolder(d.path() + "/missing");
    p.addFolder(0);      // no existing folder: no call
    p.removeSelected();  // called with nothing selected
    EXPECT_EQ(calls, QStringList({"0", "1", "3"}));
    p.clearList();
    p.removeSelected();  // an empty list too
    EXPECT_EQ(calls.size(), 4);

    p.addPaths({d.path() + "/b.txt", d.path() + "/a.txt"}, false);
    bool allowed = false;
    p.setSortGuard([&] { return allowed; });
    p.sortByColumn(1);
    EXPECT_EQ(p.rowText(0, 0), d.path() + "/b.txt");
    allowed = true;
    p.sortByColumn(1);  // "1" before "2": ascending
    EXPECT_EQ(p.rowText(0, 0), d.path() + "/b.txt");
    p.sortByColumn(1);
    EXPECT_EQ(p.rowText(0, 0), d.path() + "/a.txt");
    // After stopSorting rows go to the end again.
    p.stopSorting();
    p.addPaths({d.path() + "/b.txt"}, false);
    EXPECT_EQ(p.rowText(2, 0), d.path() + "/b.txt");
}

TEST(FileListPanelHooks, SkippedLabelsModifiersAndFitting) {
    QTemporaryDir d;
    putBytes(d.path() + "/a.txt", "1\r\n2\r\n");
    int64_t total = 0;
    ListReader r;
    r.skipLabels = {"最小值", "平均值"};
    const auto rows = ParseFileList("/a\t1\r\n最小值\t2\r\n平均值\t3\r\n最大值\t4\r\n", r, total);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].path, "最大值");
    EXPECT_EQ(total, 5);

    ui::ScriptedDialogService dlg;
    PanelVariant v = Preset("frmCorvel");
    v.window = "panelHooksTest2";
    v.ignoresModifiers = true;
    v.autosize = true;
    v.extraColumns = {"一个很长很长的标题"};
    FileListPanel p(v, nullptr);
    p.setListFilePath(QString());
    dlg.queueOpen({d.path() + "/a.txt"});
    emit qobject_cast<ui::MouseUpButton*>(p.button("cmdFiles"))->mouseUp(1, 1, QPoint());
    EXPECT_EQ(p.rowText(0, 1), "2");  // counted although Shift was held
    EXPECT_EQ(p.view()->header()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_GE(p.view()->header()->sectionSize(2), p.view()->header()->sectionSizeHint(2));
}

}  // namespace test_file_list_panel_hooks
