// What arrives without a command reaches the import: a text copied while the clipboard watch
// is on runs the chain of published material (it is never split into media lines), and a
// media file dropped on the mini window fills the working set.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>

#include "MainwinFixture.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "mainwin/frmMini.h"
#include "mainwin/frmMiniRules.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/ScriptedDialogService.h"
#include "workset/MediaWorkingSet.h"

namespace test_import_wiring {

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
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("添加媒体：2条，")))
        << w.GetPanelText().toStdString();

    ws->setMediaListDirty(false);
    dialogs.queueAnswer(ui::kYes);  // "确实要退出吗？"
    ASSERT_TRUE(w.ExitProgram());
}

// A copied text of blanks and line ends alone is a text like any other: the chain runs and
// its last step says that it is no data of the current issue.
TEST_F(ImportWiringTest, ACopiedTextOfBlanksRunsTheChain) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.ClipboardMonitorOn());
    w.SetPanelText(QStringLiteral("before"));
    QGuiApplication::clipboard()->setText(QStringLiteral("  \r\n\t"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("不是本期的数据，放弃采集。"));
    EXPECT_EQ(w.WorkingSet()->Count(), 0);
    dialogs.queueAnswer(ui::kYes);
    ASSERT_TRUE(w.ExitProgram());
}

// Media imported and not saved keep the exit question after a de-duplication that removes
// nothing: the set is still unsaved.
TEST_F(ImportWiringTest, DeduplicationThatRemovesNothingKeepsTheExitQuestion) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    QCoreApplication::processEvents();
    MediaWorkingSet* ws = w.WorkingSet();
    ASSERT_TRUE(ws);
    const QString file = home + QStringLiteral("two.txt");
    ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("3-1-0-3-3-1-0-3-1-0-3-1-0-310\r\n"
                                                           "3-1-0-3-3-1-0-3-1-0-3-1-0-3\r\n")));
    ASSERT_TRUE(w.MiniForm());
    Q_EMIT w.MiniForm()->OleDropPick(file, kDropFiles);
    QCoreApplication::processEvents();
    ASSERT_EQ(ws->Count(), 2) << w.GetPanelText().toStdString();

    MainMenus& m = w.Menus();
    QAction* exclude =
        m.Action(MenuId::Media, m.Menu(MenuId::Media).IndexForKey(QStringLiteral("ExcludeMedia")));
    ASSERT_TRUE(exclude && exclude->isEnabled());
    exclude->trigger();
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("排除媒体：0条。"));

    dialogs.queueAnswer(ui::kNo);
    EXPECT_FALSE(w.ExitProgram());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确实要退出吗？"));
    dialogs.queueAnswer(ui::kYes);
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(ImportWiringTest, ReloadMatchShowsTheOddsFileOfTheCurrentIssue) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    const model::IssueRecord* r = model::CurrentRecord();
    ASSERT_TRUE(r);
    ASSERT_EQ(model::CurrentIssue(), 2026004);
    EXPECT_FLOAT_EQ(r->Odds(0, 0), 1.36f);
    // Another program writes new odds for match 1; the reload takes them and shows them.
    const QString path = home + QStringLiteral("Media/toto-2026004/toto-2026004-odds.txt");
    QStringList lines = text::readLines(path);
    ASSERT_GE(lines.size(), 14);
    lines[0] = QStringLiteral("2.50\t3.10\t2.80");
    ASSERT_TRUE(text::writeLinesAtomic(path, lines));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    w.ReloadMatch();
    EXPECT_FLOAT_EQ(model::CurrentRecord()->Odds(0, 0), 2.5f);
    dialogs.queueAnswer(ui::kYes);
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_import_wiring
