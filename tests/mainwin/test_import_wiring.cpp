// What arrives without a command reaches the import: a text copied while the clipboard watch
// is on runs the chain of published material (it is never split into media lines), and a
// media file dropped on the mini window fills the working set.
#include <QApplication>
#include <QClipboard>
#include <QFile>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "mainwin/frmMini.h"
#include "mainwin/frmMiniRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "workset/MediaWorkingSet.h"

using namespace mainwin;

class ImportWiringTest : public MainwinTest {};

TEST_F(ImportWiringTest, CopiedAndDroppedMediaReachTheWorkingSet) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.ClipboardMonitorOn());
    MediaWorkingSet* ws = w.WorkingSet();
    ASSERT_TRUE(ws);
    ASSERT_EQ(ws->Count(), 0);

    QGuiApplication::clipboard()->setText(QStringLiteral("3-1-0-31-3-1-0-3-1-0-3-1-0-3\r\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(ws->Count(), 0);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("不是本期的数据，放弃采集。"));

    const QString file = home + QStringLiteral("dropped.txt");
    ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("3-1-0-3-3-1-0-3-1-0-3-1-0-310\r\n"
                                                           "3-1-0-3-3-1-0-3-1-0-3-1-0-3\r\n")));
    ASSERT_TRUE(w.MiniForm());
    Q_EMIT w.MiniForm()->OleDropPick(file, kDropFiles);
    QCoreApplication::processEvents();
    ASSERT_EQ(ws->Count(), 2) << w.GetPanelText().toStdString();
    EXPECT_EQ(ws->Item(1).Amount(), 3);
    EXPECT_EQ(ws->Item(2).Amount(), 1);
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("添加媒体：2条，"))) << w.GetPanelText().toStdString();

    ws->setMediaListDirty(false);
    dialogs.queueAnswer(ui::kYes);  // "确实要退出吗？"
    ASSERT_TRUE(w.ExitProgram());
}
