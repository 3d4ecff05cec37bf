// A modal tool window reports on the main window's status line, where a long text is cut and
// whole only in a tooltip that the pointer cannot reach while the modal window is up. The
// whole text is then readable in the window that is up, checked in its picture.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/cStatusHost.h"

namespace test_modal_status {

class ModalStatusTest : public MainwinTest {};

// The main window loaded and shown, too narrow for a long text on its status line.
void showNarrow(frmMain& w) {
    w.Load(QString());
    w.show();
    w.resize(900, 600);
    QApplication::processEvents();
}

// The main status line shows `text` cut (so only its tooltip holds it whole).
bool lineCuts(frmMain& w, const QString& text) {
    cNoStatusBar& bar = w.picStatus()->StatusBar();
    const cNoStatusBar::Rect r = bar.PanelRect(QStringLiteral("Main"));
    return bar.PanelText(QStringLiteral("Main")) == text &&
           bar.CutTextAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)) == text;
}

// In the picture of `window`: the whole-text line shows `text`, drawn, inside the window,
// tall enough for all its wrapped lines and with no control over it.
void expectWholeText(QWidget& window, const QString& text) {
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    testing_support::expectShown(window, picture, "lblWholeStatus", text);
    auto* line = window.findChild<QLabel*>(QStringLiteral("lblWholeStatus"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->wordWrap());
    EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the text is cut";
    const QRect r(line->mapTo(&window, QPoint(0, 0)), line->size());
    EXPECT_EQ(window.childAt(r.center()), line) << "something lies over the line";
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (c == line || !c->isVisibleTo(&window) || c->isWindow() || c->parentWidget() != &window) continue;
        EXPECT_FALSE(QRect(c->mapTo(&window, QPoint(0, 0)), c->size()).intersects(r))
            << c->objectName().toStdString() << " overlaps the line";
    }
}

// 批量任选N场智能媒体生成 is shown modal and writes its end text on the main status line: a
// failure naming a long output path is cut there, and shown whole in the window; a later text
// that the line shows whole takes the line in the window away.
TEST_F(ModalStatusTest, AModalWindowsCutFailureTextIsShownWholeInIt) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    showNarrow(w);
    // The output folder cannot be made: a file stands where its parent should be.
    const QString blocker = home + QStringLiteral("not-a-folder");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString output =
        blocker + QStringLiteral("/批量任选N场智能媒体生成的输出文件夹/第一组/第二层/<期号>-<注数>.txt");
    QString said;
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
        auto* win = qobject_cast<intbat9::frmIntBat9*>(QApplication::activeModalWidget());
        if (!win) {
            ADD_FAILURE() << "the window is not up modal";
            return;
        }
        ran = true;
        const QString issues = win->fraIssue->txtIssue->text();
        const QString out = win->txtOutput->text();
        const QString times = win->txtTimes->text();
        win->fraIssue->txtIssue->setText(QStringLiteral("2026001-2026004"));
        win->txtOutput->setText(output);
        win->txtTimes->setText(QStringLiteral("1"));
        win->cmdGen_MouseUp();
        said = w.GetPanelText();
        EXPECT_TRUE(said.contains(QStringLiteral("第二层"))) << qPrintable(said);
        EXPECT_TRUE(lineCuts(w, said)) << "the main line shows it whole: " << said.toStdString();
        expectWholeText(*win, said);
        win->grab().save(QDir::tempPath() + QStringLiteral("/modal-status-frmIntBat9.png"));
        // A text the main line shows whole: nothing more to read in the window.
        w.SetPanelText(QStringLiteral("完毕。"));
        QApplication::processEvents();
        EXPECT_FALSE(win->findChild<QLabel*>(QStringLiteral("lblWholeStatus"))->isVisible());
        win->fraIssue->txtIssue->setText(issues);
        win->txtOutput->setText(out);
        win->txtTimes->setText(times);
        win->close();
    });
    auto& registry = ui::ToolWindowRegistry::instance();
    registry.showModal(QStringLiteral("frmIntBat9"));
    EXPECT_TRUE(ran);
    // Shown modeless, the window leaves the pointer free for the line's tooltip: no copy.
    QWidget* modeless = registry.showModeless(QStringLiteral("frmIntBat9"), &w);
    ASSERT_TRUE(modeless);
    w.SetPanelText(said);
    ASSERT_TRUE(lineCuts(w, said));
    EXPECT_FALSE(modeless->findChild<QLabel*>(QStringLiteral("lblWholeStatus")));
    registry.close(QStringLiteral("frmIntBat9"));
    ASSERT_TRUE(w.ExitProgram());
}

// The same for every tool window while it is up modal: the line joins the window wherever its
// layout (or the lack of one) puts the controls, inside it and over none of them.
TEST_F(ModalStatusTest, EveryToolWindowUpModalShowsACutTextWhole) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    showNarrow(w);
    const QString text =
        QStringLiteral("无法写入文件：") + home +
        QStringLiteral(
            "一个很长的输出文件夹名称/再一层很长的文件夹名称/第三层/媒体文件.txt（没有那个文件或目录）");
    auto& registry = ui::ToolWindowRegistry::instance();
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        QWidget* win = registry.ensure(name, nullptr);
        ASSERT_TRUE(win);
        win->setWindowModality(Qt::ApplicationModal);
        win->show();
        QApplication::processEvents();
        const QSize before = win->size();
        w.SetPanelText(text);
        ASSERT_TRUE(lineCuts(w, text));
        expectWholeText(*win, text);
        EXPECT_GE(win->width(), before.width());
        w.SetPanelText(QString());
        registry.close(name);
        QApplication::processEvents();
    }
}

}  // namespace test_modal_status
