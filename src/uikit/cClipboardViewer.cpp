/*
 * Passes the application clipboard's change signal on as ClipboardChanged while a watch is active.
 */
#include "uikit/cClipboardViewer.h"

#include <QClipboard>
#include <QGuiApplication>

cClipboardViewer::cClipboardViewer(QObject* parent) : QObject(parent) {}
cClipboardViewer::~cClipboardViewer() { StopClipboardChangeNotification(); }

void cClipboardViewer::InitClipboardChangeNotification(QWidget* hWndA) {
    // Dropping the old connection first keeps a repeated join from raising two notices per change.
    StopClipboardChangeNotification();
    watched_ = hWndA;
    if (!hWndA) return;
    conn_ = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (watching_) Q_EMIT ClipboardChanged();
    });
    // Set before the first notice, so its receivers already see Watching() as true.
    watching_ = true;
    Q_EMIT ClipboardChanged();
}

void cClipboardViewer::StopClipboardChangeNotification() {
    if (conn_) disconnect(conn_);
    conn_ = {};
    watching_ = false;
}
