// The logo band of the main window and the hit statistics over past issues that a Ctrl
// mouse-up on the logo puts on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>

#include "MainwinFixture.h"
#include "mainwin/MainStartup.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "platform/text/TextFile.h"
#include "uikit/ClipboardWatch.h"

namespace test_logo_stats {

class LogoStatsTest : public MainwinTest {
protected:
    // A mouse button released over the logo with the given modifiers.
    static void releaseOnLogo(frmMain& w, Qt::KeyboardModifiers mods,
                              Qt::MouseButton button = Qt::LeftButton) {
        const QPointF at(4, 4);
        QMouseEvent up(QEvent::MouseButtonRelease, at, w.picLogo()->mapToGlobal(at), button, Qt::NoButton,
                       mods);
        QApplication::sendEvent(w.picLogo(), &up);
    }
};

TEST_F(LogoStatsTest, LogoBandSitsInTheToolbarRow) {
    frmMain w;
    w.Load(QString());
    ASSERT_NE(w.picLogo(), nullptr);
    EXPECT_EQ(w.picLogo()->objectName(), QStringLiteral("picLogo"));
    EXPECT_FALSE(w.picLogo()->pixmap().isNull());
    EXPECT_TRUE(
        w.picLogo()->toolTip().startsWith(QStringLiteral("Quarnelby版本：8.5.859F  配置文件创建时间: ")));
    auto* band = w.findChild<QToolBar*>(QStringLiteral("Logo"));
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("cToolbar1"));
    auto* issueBar = w.findChild<QToolBar*>(QStringLiteral("IssueBar"));
    ASSERT_TRUE(band && toolbar && issueBar);
    EXPECT_EQ(w.picLogo()->parentWidget(), band);
    // Same row as the toolbar, at its right; the issue row below both.
    EXPECT_EQ(band->geometry().top(), toolbar->geometry().top());
    EXPECT_GE(band->geometry().left(), toolbar->geometry().right());
    EXPECT_GT(issueBar->geometry().top(), band->geometry().top());
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(LogoStatsTest, CtrlMouseUpCopiesTheStatistics) {
    // Issue 2026002 has saved media; 2026003 none; 2026004 no result.
    ASSERT_TRUE(text::writeLinesAtomic(home + QStringLiteral("Media/toto-2026002/足彩-媒体数据-2026002.txt"),
                                       {QStringLiteral("对\t丁\t1-3-1-3-3-1-0-3-1-1-3-1-1-3"),
                                        QStringLiteral("错\t丁\t0-1-0-1-1-0-0-1-0-0-1-0-0-1")}));
    frmMain w;
    w.Load(QString());
    w.cboIssue()->setCurrentIndex(1);
    ASSERT_EQ(model::CurrentIssueIndex(), 1);
    const QString resultBox = w.ResultBoxText();

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    // Every other modifier state opens the home page or does nothing; none touches the clipboard.
    QStringList opened;
    mainwin::setWebOpener([&opened](const QString& address) {
        opened << address;
        return false;  // a desktop without a browser: the logo says nothing of it
    });
    const QString home = mainwin::HomeAddress(mainwin::Options().UpdatePort);
    const struct {
        Qt::KeyboardModifiers mods;
        bool opensHomePage;
    } cases[] = {
        {Qt::NoModifier, true},
        {Qt::AltModifier | Qt::ShiftModifier, true},
        {Qt::AltModifier | Qt::ControlModifier, true},
        {Qt::ShiftModifier, false},
        {Qt::AltModifier, false},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    const QString panelBefore = w.GetPanelText();
    for (const auto& c : cases) {
        opened.clear();
        releaseOnLogo(w, c.mods, Qt::MiddleButton);
        EXPECT_EQ(opened, c.opensHomePage ? QStringList{home} : QStringList{}) << int(c.mods);
    }
    mainwin::setWebOpener(nullptr);
    EXPECT_EQ(w.GetPanelText(), panelBefore);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_TRUE(w.PastHitStatsText().isEmpty());

    releaseOnLogo(w, Qt::ControlModifier, Qt::RightButton);
    const QString text = clipboard->text();
    EXPECT_EQ(text, w.PastHitStatsText());
    EXPECT_EQ(uikit::LastClipboardText(), text);
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("2026002\t1-3-1-3-3-1-*-3-1-1-3-1-1-3\t329579\t17909\t13437\t2\t2\t7.50\t")));
    // (15 hits - 28 picked results / 3) / 2 media; one media with 14 hits, one with 1.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t2.83\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0")))
        << lines[0].toStdString();
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_EQ(w.IssueBoxIndex(), 1);
    EXPECT_EQ(w.ResultBoxText(), resultBox);

    // From the newest issue, which has no result: the clipboard ends up empty.
    w.cboIssue()->setCurrentIndex(3);
    releaseOnLogo(w, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->text().isEmpty());
    EXPECT_TRUE(w.PastHitStatsText().isEmpty());
    // The monitor's last text is the empty text too, so an earlier copy is imported again.
    EXPECT_TRUE(uikit::LastClipboardText().isEmpty());
    EXPECT_EQ(model::CurrentIssueIndex(), 3);
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_logo_stats
