#pragma once
// The main window's clipboard watch: on each change notice it reads the clipboard as text
// and hands on every text that differs from LastClipboardText (which it then becomes).
// Pictures and file lists are skipped. The program's own copy commands go through
// CopyTextToClipboard, which stores the text in LastClipboardText first, so they are never
// imported back.
#include <QObject>
#include <QString>

#include "uikit/cClipboardViewer.h"

class QWidget;

namespace uikit {

// The last text the watch took or the program copied (program-wide; empty at start).
QString& LastClipboardText();
// Stores the text in LastClipboardText, then puts it on the clipboard.
void CopyTextToClipboard(const QString& text);

}  // namespace uikit

class ClipboardWatch : public QObject {
    Q_OBJECT
public:
    explicit ClipboardWatch(QObject* parent = nullptr);

    // Joins (again) for the window; the clipboard is read once at once.
    void Start(QWidget* owner);
    void Stop();
    bool Watching() const { return viewer_.Watching(); }

    // The handler of one change notice (public so a caller can run it directly).
    void ClipboardChanged();

Q_SIGNALS:
    // A new clipboard text for the working set's import.
    void textArrived(const QString& text);

private:
    cClipboardViewer viewer_;
    QWidget* owner_ = nullptr;
};
