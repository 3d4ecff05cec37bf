#pragma once
// A small modal editor for the class files of the media hit statistics window: the file's
// text in a plain text box, "保 存" writes it back (GBK, CR LF line ends, one atomic write)
// and closes, "取 消" closes without writing. A failed write is reported and the editor stays
// open. A file that cannot be read is not offered for editing (saving the empty box would
// wipe it): loaded() says so and the caller reports it.
//
// A plain modal dialog, not a tool window: it stands in for the outside text editor the
// window waits on, runs nothing, keeps no settings and is not registered, so the tool-window
// kit (run guard, settings binder, issue scopes) has nothing to hold here.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ombrast {

class ClassFileEditor : public QDialog {
    Q_OBJECT
public:
    ClassFileEditor(const QString& path, QWidget* owner = nullptr);

    // False when the file could not be read; the editor is then not to be shown.
    bool loaded() const { return loaded_; }
    // Writes the text; false (with a message) when the file could not be written.
    bool save();

    QPlainTextEdit* txtText = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString path_;
    bool loaded_ = false;
};

// The text with every line end (CR LF, CR or LF) made CR LF.
QString WithCrLf(const QString& text);

}  // namespace ombrast
