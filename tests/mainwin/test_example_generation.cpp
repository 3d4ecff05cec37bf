// Generation on the bundled example data with the windows' default settings: the repeated
// generation with screening on its default basis, the stake distribution, and the Corvel
// generation, as a new user meets them after the README's first step.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "MainwinFixture.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "tools/customgen/frmCorvelInt.h"
#include "tools/genvariants/frmIntBatM.h"

namespace test_example_generation {

using namespace mainwin;

class ExampleGenerationTest : public MainwinTest {};

TEST_F(ExampleGenerationTest, DefaultSettingsGenerateOnTheExampleIssue) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    model::StakeDistribution = model::OutcomeShares();
    auto& registry = ui::ToolWindowRegistry::instance();
    // The README's first step: the sample media in the working set.
    dialogs.queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
    w.Menus().Dispatch().ToolbarClick(0);
    ASSERT_EQ(w.GetPanelText(), QStringLiteral("导入文件：1个，10行；媒体：10条，224注。"));

    // 批量智能媒体生成与筛选 on its default basis (注码分布, none counted yet: a third each).
    auto* batM =
        qobject_cast<genvariants::frmIntBatM*>(registry.ensure(QStringLiteral("frmIntBatM"), nullptr));
    ASSERT_TRUE(batM);
    ASSERT_TRUE(batM->optBase[2]->isChecked());
    const QString out = home + QStringLiteral("m.txt");
    batM->txtOutput->setText(out);
    batM->cmdGen_MouseUp(0);
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("批量智能媒体生成并筛选完毕。总计输出：")))
        << w.GetPanelText().toStdString();
    EXPECT_GT(text::readLines(out).size(), 100);

    // After 分布 over the ten media some result of some match has no stakes: the run says
    // which instead of only that the data is wrong.
    w.Menus().Dispatch().ToolbarClick(11);
    ASSERT_EQ(w.GetPanelText(), QStringLiteral("注码分布统计完毕。"));
    batM->cmdGen_MouseUp(0);
    const QString refused = w.GetPanelText();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("智能媒体生成依据的数据有错误。注码分布第")))
        << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(QStringLiteral("场有为0的概率，无法建立抽签表。"))) << refused.toStdString();
    registry.close(QStringLiteral("frmIntBatM"));
    model::StakeDistribution = model::OutcomeShares();

    // Corvel generation (odds of the current issue) into its default folder layout.
    auto* corvel =
        qobject_cast<customgen::frmCorvelInt*>(registry.ensure(QStringLiteral("frmCorvelInt"), &w));
    ASSERT_TRUE(corvel);
    const QString folder = home + QStringLiteral("corvel/");
    QDir().mkpath(folder);
    if (corvel->txtFolder->text().isEmpty()) corvel->txtFolder->setText(folder);
    corvel->cmdGen_MouseUp();
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("智能媒体生成完毕。")))
        << w.GetPanelText().toStdString();
    registry.close(QStringLiteral("frmCorvelInt"));
}

}  // namespace test_example_generation
