// The generation windows on the bundled example data, each with its default settings.
#include <QLineEdit>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "mainwin/MainMenus.h"
#include <QDebug>
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "tools/genvariants/frmIntBatM.h"

namespace test_example_generation {

using namespace mainwin;

class ExampleGenerationTest : public MainwinTest {};

TEST_F(ExampleGenerationTest, RepeatedGenerationWithScreening) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    auto& registry = ui::ToolWindowRegistry::instance();
    auto* win = qobject_cast<genvariants::frmIntBatM*>(registry.ensure(QStringLiteral("frmIntBatM"), nullptr));
    ASSERT_TRUE(win);
    dialogs.queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
    w.Menus().Dispatch().ToolbarClick(0);
    qDebug() << w.GetPanelText();
    w.Menus().Dispatch().ToolbarClick(11);
    qDebug() << w.GetPanelText();
    win->txtOutput->setText(home + QStringLiteral("m.txt"));
    win->cmdGen_MouseUp(0);
    EXPECT_EQ(w.GetPanelText(), QString());
    registry.close(QStringLiteral("frmIntBatM"));
}

}  // namespace test_example_generation
