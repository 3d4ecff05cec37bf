#pragma once
// The detail view of the program's file and folder dialogs speaks Chinese whatever the
// session's locale: Qt's file system model writes sizes, types and dates in the session's
// language ("387 bytes", "plain text document", "18 Dec 2026 05:26"), which a C or English
// session turns into English texts in an otherwise Chinese dialog.
#include <QDateTime>
#include <QIdentityProxyModel>
#include <QString>

class QFileDialog;

namespace ui {

// A file's size as the dialogs show it: "387 字节", "1,023 字节", "2.44 kB", "2.38 MB".
QString FileSizeText(qint64 bytes);
// A file's type as the dialogs show it: "文件夹", "TXT 文件", or "文件" without an extension.
QString FileTypeText(const QString& fileName, bool isFolder);
// A modification time as the dialogs show it: "2026/12/18 05:26".
QString FileDateText(const QDateTime& modified);

// Lies over a QFileSystemModel and gives its size, type and date columns and the column
// titles ("名称", "大小", "类型", "修改日期") in Chinese; everything else passes through.
class FileDetailsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// Lets `dialog` show its files by their names alone: the program's own (widget) dialog, whose
// icon provider gives a folder's or a file's icon and type (FileTypeText) from the name and
// the kind of entry, never from the content. Qt's usual provider, and a desktop's own dialog,
// open a file whose name does not tell its type to look inside, and the read of a pipe, a
// device or a file such as /proc/kmsg waits for ever. Call before the dialog's folder is set.
void ShowFilesByName(QFileDialog& dialog);

// Puts a FileDetailsModel between `dialog` and its files and lets the size, type and date
// columns take the room their texts need. Call before the dialog's folder is set.
void UseChineseFileDetails(QFileDialog& dialog);

}  // namespace ui
