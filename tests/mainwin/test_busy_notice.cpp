// The word a tool window says when its close box or its Cancel button is refused during a run,
// as the user sees it: the run's progress bar covers the main window's status line, so the
// word is a note just above the line for a few seconds. Checked in the picture of the main
// window, at a turn of each window's real run.
#include <QtCore/qtestsupport_core.h>
#include <QtTest/qtestspontaneevent.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <functional>

#include "MainwinFixture.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "platform/turns/Turns.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchgen/frmIntBatY.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/intmedia/frmIntBat.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "tools/mediafilter/frmFilter.h"
#include "uikit/cStatusHost.h"
#include "workset/MediaWorkingSet.h"

namespace test_busy_notice {

using namespace mainwin;

class BusyNoticeTest : public MainwinTest {};

// The part of the main window's picture where the progress bar paints.
QRect barRect(frmMain& w) {
    cStatusHost* host = w.picStatus();
    const QRect r = host->ProgressBar().TargetRect();
    return QRect(host->mapTo(&w, r.topLeft()), r.size());
}

QImage barPicture(frmMain& w) { return w.grab(barRect(w)).toImage(); }

// At the refusal: the progress bar covers the status line (the word on the Main panel is not
// to be seen), and the note above the line shows `text` whole, drawn in the window's picture,
// with nothing over it and clear of the bar. Later (`barCovers` false) the note is still drawn
// so, whatever the bar does meanwhile.
void expectNoteSays(frmMain& w, const QString& text, const std::string& where, bool barCovers = true) {
    SCOPED_TRACE(where);
    cStatusHost* host = w.picStatus();
    ASSERT_TRUE(host->isVisibleTo(&w));
    if (barCovers) ASSERT_TRUE(host->ProgressVisible()) << "the bar does not cover the status line";
    const QImage picture = w.grab().toImage();
    testing_support::expectShown(w, picture, "lblNotice", text);
    QLabel* note = host->NoticeLabel();
    ASSERT_TRUE(note);
    const QRect r(note->mapTo(&w, QPoint(0, 0)), note->size());
    EXPECT_FALSE(r.intersects(barRect(w))) << "the bar covers the note";
    EXPECT_EQ(w.childAt(r.center()), note) << "something lies over the note";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the text is cut";
}

void pressAndRelease(QWidget* button) {
    const QPoint p = button->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, p, button->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(button, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, button->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(button, &up);
}

// The main window loaded and shown.
void showMain(frmMain& w) {
    w.Load(QString());
    w.show();
    QApplication::processEvents();
}

// The tool window `name` shown over the main window, and an empty output folder for its run.
QWidget* openWithFolder(frmMain& w, const char* name, const QString& folder) {
    QWidget* win = ui::ToolWindowRegistry::instance().ensure(QString::fromLatin1(name), &w);
    if (!win) return nullptr;
    win->show();
    QApplication::processEvents();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return win;
}

// What the test types into a window is put back before the window closes and keeps it.
class KeptEntries {
public:
    explicit KeptEntries(QWidget* win) {
        for (QLineEdit* e : win->findChildren<QLineEdit*>()) texts_.append({e, e->text()});
        for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
            if (b->isCheckable()) checks_.append({b, b->isChecked()});
    }
    void putBack() const {
        for (const auto& [e, text] : texts_)
            if (e) e->setText(text);
        for (const auto& [b, on] : checks_)
            if (b) b->setChecked(on);
    }

private:
    QList<QPair<QPointer<QLineEdit>, QString>> texts_;
    QList<QPair<QPointer<QAbstractButton>, bool>> checks_;
};

struct Window {
    const char* name;
    std::function<void(QWidget*, const QString& folder)> setUp;  // a run of the example data into `folder`
    std::function<void(QWidget*)> run;
};

// The three windows the refusal went unseen in; each runs long enough to hand out turns while
// its bar covers the status line.
std::vector<Window> windows() {
    const QString issues = QStringLiteral("2026001-2026004");
    return {
        {"frmIntBat9",
         [issues](QWidget* x, const QString& folder) {
             auto* f = qobject_cast<intbat9::frmIntBat9*>(x);
             f->fraIssue->optIssue[0]->setChecked(true);
             f->fraIssue->txtIssue->setText(issues);
             f->txtOutput->setText(folder);
             f->txtTimes->setText(QStringLiteral("1"));
         },
         [](QWidget* x) { qobject_cast<intbat9::frmIntBat9*>(x)->cmdGen_MouseUp(); }},
        {"frmIntBat",
         [issues](QWidget* x, const QString& folder) {
             auto* f = qobject_cast<intmedia::frmIntBat*>(x);
             f->fraIssue->txtIssue->setText(issues);
             f->txtOutput->setText(folder);
         },
         [](QWidget* x) { qobject_cast<intmedia::frmIntBat*>(x)->cmdGen_MouseUp(); }},
        {"frmIntBatY",
         [](QWidget* x, const QString& folder) {
             auto* f = qobject_cast<batchgen::frmIntBatY*>(x);
             f->chkSection[0]->setChecked(true);
             f->txtOutput->setText(folder);
         },
         [](QWidget* x) { qobject_cast<batchgen::frmIntBatY*>(x)->cmdIntOneByOne_MouseUp(); }},
    };
}

// The close box pressed on `win`: refused while its run goes on. The event is marked as the
// system's own, since sendEvent would clear the mark.
void pressCloseBox(QWidget* win, const std::string& what) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    static_cast<QObject*>(win)->event(&e);
    EXPECT_FALSE(e.isAccepted()) << what;
}

// The repeated batch generation on the example issues, three repetitions, writing to `folder`.
intbat9::frmIntBat9* openRepeatedRun(frmMain& w, const QString& folder) {
    auto* win = qobject_cast<intbat9::frmIntBat9*>(openWithFolder(w, "frmIntBat9", folder));
    if (!win) return nullptr;
    windows()[0].setUp(win, folder);
    win->txtTimes->setText(QStringLiteral("3"));
    return win;
}

// In a turn of the run while the bar covers the status line: the close box, then (once the
// first word has had its time) the Cancel button. Each is refused, the window stays, and the
// note says why; the note outlasts the run's end, which comes within its time.
TEST_F(BusyNoticeTest, ARefusedCloseOrCancelDuringARunIsANoteAboveTheCoveredStatusLine) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    showMain(w);
    auto& registry = ui::ToolWindowRegistry::instance();
    for (const Window& r : windows()) {
        const std::string name = r.name;
        const QString folder =
            home + QStringLiteral("notice-") + QString::fromLatin1(r.name) + QLatin1Char('/');
        auto* win = qobject_cast<ui::ToolWindow*>(openWithFolder(w, r.name, folder));
        ASSERT_TRUE(win) << name;
        const KeptEntries kept(win);
        r.setUp(win, folder);
        auto* cancel = win->findChild<ui::MouseUpButton*>(QStringLiteral("cmdCancel"));
        ASSERT_TRUE(cancel) << name;
        const QString refusal = win->busyCloseText();
        bool checked = false;
        turns::SetInsideTurnHook([&] {
            if (checked || !w.picStatus()->ProgressVisible()) return;
            checked = true;
            const QImage running = barPicture(w);

            pressCloseBox(win, name);
            expectNoteSays(w, refusal, name + " close box");
            EXPECT_EQ(barPicture(w), running) << name << ": the bar goes on as it was";
            if (name == "frmIntBat9")
                w.grab().save(QDir::tempPath() + QStringLiteral("/busy-notice-frmIntBat9.png"));

            w.picStatus()->EndNotice();  // the word's time is up
            EXPECT_FALSE(w.picStatus()->NoticeLabel()->isVisible()) << name;

            pressAndRelease(cancel);
            EXPECT_TRUE(win->isVisible()) << name;
            expectNoteSays(w, refusal, name + " Cancel");
            win->requestStop();
        });
        r.run(win);
        turns::SetInsideTurnHook({});
        EXPECT_TRUE(checked) << name << ": no turn while the bar covered the status line";
        EXPECT_TRUE(win->isVisible()) << name;
        EXPECT_FALSE(win->busy()) << name;
        // The run's end: the bar is gone, the note stays for its time.
        EXPECT_FALSE(w.picStatus()->ProgressVisible()) << name;
        expectNoteSays(w, refusal, name + " after the run", false);
        w.picStatus()->EndNotice();
        kept.putBack();
        registry.close(QString::fromLatin1(r.name));
    }
}

// A repeated run ends its bar after each repetition and starts it again for the next; the
// note of a close refused in the first repetition is still drawn between two repetitions, in
// the next one under the bar started anew, and after the last; its own time ends it.
TEST_F(BusyNoticeTest, TheNoteStaysItsTimeThroughTheRepetitionsOfARunAndAfterIt) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    showMain(w);
    const QString folder = home + QStringLiteral("notice-repeated/");
    auto* win = openRepeatedRun(w, folder);
    ASSERT_TRUE(win);
    const KeptEntries kept(win);
    const QString refusal = win->busyCloseText();
    enum Phase { Refuse, BetweenRepetitions, BarAgain, Done } phase = Refuse;
    turns::SetInsideTurnHook([&] {
        switch (phase) {
            case Refuse: {
                if (!w.picStatus()->ProgressVisible()) return;
                pressCloseBox(win, "the close box");
                expectNoteSays(w, refusal, "the refusal");
                phase = BetweenRepetitions;
                return;
            }
            case BetweenRepetitions:
                if (w.Status().Running()) return;  // the first repetition's bar has ended
                expectNoteSays(w, refusal, "between two repetitions", false);
                phase = BarAgain;
                return;
            case BarAgain:
                if (!w.picStatus()->ProgressVisible()) return;
                expectNoteSays(w, refusal, "under the next repetition's bar");
                w.grab().save(QDir::tempPath() + QStringLiteral("/busy-notice-repeated.png"));
                phase = Done;
                return;
            case Done:
                return;
        }
    });
    win->cmdGen_MouseUp();
    turns::SetInsideTurnHook({});
    EXPECT_EQ(phase, Done) << "no turn of a later repetition under its bar";
    EXPECT_FALSE(win->busy());
    EXPECT_FALSE(w.picStatus()->ProgressVisible());
    expectNoteSays(w, refusal, "after the run", false);
    // Its time is up: it goes by itself.
    w.picStatus()->setNoticeMs(20);
    w.picStatus()->ShowNotice(refusal);
    EXPECT_TRUE(w.picStatus()->NoticeLabel()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.picStatus()->NoticeLabel()->isVisible(); }, 5000));
    kept.putBack();
    ui::ToolWindowRegistry::instance().close(QStringLiteral("frmIntBat9"));
}

// A close refused in the turn between two repetitions, while no bar is up, is a note too: the
// next repetition's bar, which comes at once, does not cover it.
TEST_F(BusyNoticeTest, ACloseRefusedBetweenTwoRepetitionsIsStillANoteUnderTheNextBar) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    showMain(w);
    const QString folder = home + QStringLiteral("notice-between/");
    auto* win = openRepeatedRun(w, folder);
    ASSERT_TRUE(win);
    const KeptEntries kept(win);
    const QString refusal = win->busyCloseText();
    enum Phase { FirstBar, Refuse, NextBar, Done } phase = FirstBar;
    turns::SetInsideTurnHook([&] {
        switch (phase) {
            case FirstBar:
                if (w.picStatus()->ProgressVisible()) phase = Refuse;
                return;
            case Refuse: {
                if (w.Status().Running()) return;  // the first repetition's bar has ended
                pressCloseBox(win, "the close box");
                expectNoteSays(w, refusal, "between two repetitions", false);
                phase = NextBar;
                return;
            }
            case NextBar:
                if (!w.picStatus()->ProgressVisible()) return;
                expectNoteSays(w, refusal, "under the next repetition's bar");
                phase = Done;
                return;
            case Done:
                return;
        }
    });
    win->cmdGen_MouseUp();
    turns::SetInsideTurnHook({});
    EXPECT_EQ(phase, Done) << "no turn between two repetitions and under the next bar";
    EXPECT_FALSE(win->busy());
    w.picStatus()->EndNotice();
    kept.putBack();
    ui::ToolWindowRegistry::instance().close(QStringLiteral("frmIntBat9"));
}

// The media filter keeps its window open by its own flag, not through the tool-window base:
// its close box and its 取 消 during the filter run say why in the same note.
TEST_F(BusyNoticeTest, TheMediaFilterSaysWhyInTheSameNote) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    showMain(w);
    dialogs.queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
    w.Menus().Dispatch().ToolbarClick(0);
    ASSERT_EQ(w.WorkingSet()->Count(), 10);
    auto& registry = ui::ToolWindowRegistry::instance();
    auto* filter = dynamic_cast<mediafilter::frmFilter*>(registry.ensure(QStringLiteral("frmFilter"), &w));
    ASSERT_TRUE(filter);
    filter->show();
    QApplication::processEvents();
    const bool stakesWere = filter->panel()->chkStakes->isChecked();
    const QString stakesText = filter->panel()->txtStakes->text();
    filter->panel()->chkStakes->setChecked(true);
    filter->panel()->txtStakes->setText(QStringLiteral("1,12"));
    ui::MouseUpButton* cancel = nullptr;
    for (ui::MouseUpButton* b : filter->findChildren<ui::MouseUpButton*>())
        if (b->text() == QStringLiteral("取 消")) cancel = b;
    ASSERT_TRUE(cancel);
    // Its run cannot be stopped: the word offers no Esc.
    const QString why =
        QStringLiteral("「") + filter->windowTitle() + QStringLiteral("」正在运行，请等它完成后再关闭。");
    bool checked = false;
    turns::SetInsideTurnHook([&] {
        if (checked || !w.picStatus()->ProgressVisible()) return;
        checked = true;
        pressCloseBox(filter, "close box");
        expectNoteSays(w, why, "close box");
        w.picStatus()->EndNotice();
        pressAndRelease(cancel);
        EXPECT_TRUE(filter->isVisible());
        expectNoteSays(w, why, "取 消");
    });
    filter->cmdFilter();
    turns::SetInsideTurnHook({});
    EXPECT_TRUE(checked) << "no turn while the bar covered the status line";
    EXPECT_TRUE(filter->isVisible());
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("媒体过滤完毕")))
        << w.GetPanelText().toStdString();
    filter->panel()->chkStakes->setChecked(stakesWere);
    filter->panel()->txtStakes->setText(stakesText);
    registry.close(QStringLiteral("frmFilter"));
    w.WorkingSet()->setMediaListDirty(false);
}

}  // namespace test_busy_notice
