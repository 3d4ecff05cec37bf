// The working set inside the main window: media handed over through the services reach the
// list view, and the commands run the working set's operations.
#include <gtest/gtest.h>

#include <QTreeView>

#include "mainwin/CommandDispatch.h"
#include "mainwin/frmMain.h"
#include "model/IssueTable.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "workset/MediaWorkingSet.h"

namespace test_workset_mainwin {

TEST(WorkingSetInMainWindow, ServicesViewAndCommands) {
    model::ResetIssueTable();
    frmMain w;
    ASSERT_NE(w.WorkingSet(), nullptr);
    ASSERT_NE(w.MediaView(), nullptr);
    model::cQuarnelby m;
    model::MaskItems masks{};
    masks.fill(1);
    m.setMasks(masks);
    w.AddMedia2ListView(m);
    w.AddMedia2ListView(m);
    EXPECT_EQ(w.WorkingSet()->Count(), 2);
    EXPECT_EQ(w.MediaView()->model()->rowCount(), 2);
    EXPECT_EQ(w.MediaView()->model()->columnCount(), 13);

    mainwin::OpArgs args;
    args.arg = 1;
    EXPECT_EQ(mainwin::OperationRegistry::instance().run(QStringLiteral("ExcludeDuplicates"), args).n, 1);
    EXPECT_EQ(w.MediaRestore(), 1);
    EXPECT_TRUE(ui::ToolWindowRegistry::instance().contains(QStringLiteral("frmSort")));
}

}  // namespace test_workset_mainwin
