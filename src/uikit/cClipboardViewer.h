#pragma once
// Clipboard change notices for one window: while joined, ClipboardChanged is raised on every
// change of the clipboard, and once at once when joining (so a fresh join reads the
// clipboard again).
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

class cClipboardViewer : public QObject {
    Q_OBJECT
public:
    explicit cClipboardViewer(QObject* parent = nullptr);
    ~cClipboardViewer() override;

    // Leaves any earlier watch, then watches for `hWndA` (nothing for null).
    void InitClipboardChangeNotification(QWidget* hWndA);
    void StopClipboardChangeNotification();
    bool Watching() const { return watching_; }

Q_SIGNALS:
    void ClipboardChanged();

private:
    QPointer<QWidget> watched_;
    QMetaObject::Connection conn_;
    bool watching_ = false;
};
