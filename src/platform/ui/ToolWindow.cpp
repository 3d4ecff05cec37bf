#include "platform/ui/ToolWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "platform/ui/UiYield.h"

namespace ui {

ToolWindow::ToolWindow(QWidget* parent) : QDialog(parent) { qApp->installEventFilter(this); }

ToolWindow::~ToolWindow() { qApp->removeEventFilter(this); }

void ToolWindow::cancel() {
    if (busy_) {
        if (busyNotice_) busyNotice_(busyCloseText());
        return;
    }
    close();
}

bool ToolWindow::deferClose(int result) {
    if (!busy_) return false;
    stop_ = true;
    pendingClose_ = true;
    pendingResult_ = result;
    return true;
}

void ToolWindow::runEnded() {
    if (!pendingClose_ || busy_) return;
    // Closed from the event loop, so a window that deletes itself on close is not deleted
    // under the handler that is still unwinding.
    QPointer<ToolWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->busy_ || !self->pendingClose_) return;
        self->pendingClose_ = false;
        if (self->isVisible()) self->done(self->pendingResult_);
    });
}

void ToolWindow::closeEvent(QCloseEvent* e) {
    if (busy_) {
        // The user's close is refused, and says why; a close by code ends the run first.
        if (!userClose(e))
            deferClose(QDialog::Rejected);
        else if (busyNotice_)
            busyNotice_(busyCloseText());
        e->ignore();
        return;
    }
    unloadOnce();
    QDialog::closeEvent(e);
}

bool ToolWindow::userClose(const QCloseEvent* e) const { return e->spontaneous(); }

QString ToolWindow::busyCloseText() const { return BusyCloseText(windowTitle()); }

void ToolWindow::done(int r) {
    if (deferClose(r)) return;
    unloadOnce();
    QDialog::done(r);
}

void ToolWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        stop_ = true;  // not a close
        return;
    }
    QDialog::keyPressEvent(e);
}

void ToolWindow::showEvent(QShowEvent* e) {
    // A window shown again saves its state again at its next close.
    unloaded_ = false;
    QDialog::showEvent(e);
}

bool ToolWindow::eventFilter(QObject* o, QEvent* e) {
    // The window sees Esc before its controls do (a text box or list would take it).
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == this) {
            stop_ = true;
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void ToolWindow::unloadOnce() {
    if (unloaded_) return;
    unloaded_ = true;
    unload();
}

}  // namespace ui
