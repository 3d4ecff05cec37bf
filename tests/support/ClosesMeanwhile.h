#pragma once
// Closes of a window that arrive while its work hands the message loop a turn: the user's
// close box and then, when that was refused, a close by code (the main window ending the
// program). A window deleted when it closes is deleted at once, as the message loop would
// delete it after the turn, so that work that goes on under a closed window is seen.
#include <QtTest/qtestspontaneevent.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

namespace testing_support {

struct ClosesMeanwhile {
    bool boxRefused = false;  // the close box was refused
    bool codeWaits = false;   // the close by code was put off
};

inline ClosesMeanwhile CloseBoxThenCloseByCode(QWidget* window) {
    ClosesMeanwhile r;
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);  // the close box (sendEvent would clear the mark)
    static_cast<QObject*>(window)->event(&e);
    r.boxRefused = !e.isAccepted();
    if (!r.boxRefused) return r;  // closed: a close by code would delete it a second time
    r.codeWaits = !window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

}  // namespace testing_support
