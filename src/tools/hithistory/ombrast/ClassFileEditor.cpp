/*
 * Loads a text file into a plain text box and writes it back on request, staying open until a
 * write succeeds or the user cancels. The constructor already reads the file, so loaded() has to
 * be asked before the dialog is shown.
 */
#include "tools/hithistory/ombrast/ClassFileEditor.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"

namespace ombrast {

QString WithCrLf(const QString& text) {
    QString t = text;
    // The pairs must shrink to LF first: otherwise the CR of "a\r\nb" would become a second LF and
    // add an empty line. Once only LF is left, the last step cannot double a CR.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), text::kCrLf);
    return t;
}

ClassFileEditor::ClassFileEditor(const QString& path, QWidget* owner) : QDialog(owner), path_(path) {
    setWindowTitle(QFileInfo(path).fileName());
    setModal(true);
    auto* root = new QVBoxLayout(this);
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setPlainText(text::readText(path, &loaded_));
    root->addWidget(txtText, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdSave = new QPushButton(QStringLiteral("保 存"), this);
    cmdCancel = new QPushButton(QStringLiteral("取 消"), this);
    cmdSave->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    row->addWidget(cmdSave);
    row->addWidget(cmdCancel);
    root->addLayout(row);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

bool ClassFileEditor::save() {
    QString error;
    // The text box gives its lines back with LF alone, so the CR LF ends are restored here.
    if (text::writeTextAtomic(path_, WithCrLf(txtText->toPlainText()), &error)) return true;
    ui::dialogs().messageBox(this, text::failedWriteText(QStringLiteral("文件保存失败"), path_, error), 0,
                             windowTitle());
    return false;
}

}  // namespace ombrast
