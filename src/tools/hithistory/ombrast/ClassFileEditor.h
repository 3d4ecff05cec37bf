#pragma once
// A small modal editor for the class files of the media hit statistics window: the file's
// text in a plain text box, "保 存" writes it back (GBK, CR LF line ends, one atomic write)
// and closes, "取 消" closes without writing. A failed write is reported and the editor stays
// open.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ombrast {

class ClassFileEditor : public QDialog {
    Q_OBJECT
public:
    ClassFileEditor(const QString& path, QWidget* owner = nullptr);

    // Writes the text; false (with a message) when the file could not be written.
    bool save();

    QPlainTextEdit* txtText = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString path_;
};

// The text with every line end (CR LF, CR or LF) made CR LF.
QString WithCrLf(const QString& text);

}  // namespace ombrast
