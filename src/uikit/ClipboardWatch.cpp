#include "uikit/ClipboardWatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace uikit {

QString& LastClipboardText() {
    static QString s;
    return s;
}

void CopyTextToClipboard(const QString& text) {
    LastClipboardText() = text;
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace uikit

ClipboardWatch::ClipboardWatch(QObject* parent) : QObject(parent) {
    connect(&viewer_, &cClipboardViewer::ClipboardChanged, this, &ClipboardWatch::ClipboardChanged);
}

void ClipboardWatch::Start(QWidget* owner) {
    owner_ = owner;
    viewer_.InitClipboardChangeNotification(owner);
}

void ClipboardWatch::Stop() { viewer_.StopClipboardChangeNotification(); }

void ClipboardWatch::ClipboardChanged() {
    // Every failure ends the handler quietly.
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (!m || m->formats().isEmpty()) return;
    // Pictures and file lists are not media text. (The formats a desktop offers come in no
    // fixed order, so the test looks at all of them rather than at the last one.)
    if (m->hasImage() || m->hasUrls()) return;
    if (!m->hasText()) return;
    const QString t = m->text();
    if (t.isEmpty() || t == uikit::LastClipboardText()) return;
    uikit::LastClipboardText() = t;
    Q_EMIT textArrived(t);
}
