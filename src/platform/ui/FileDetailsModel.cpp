#include "platform/ui/FileDetailsModel.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

namespace ui {
namespace {

enum FileColumn { kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };
// Wide enough for the side bar, a name of some length and the three detail columns.
constexpr int kDialogWidth = 780;
constexpr int kDialogHeight = 460;

const QLocale& chineseLocale() {
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    return zh;
}

// Icons and types by name and kind: a stat of the entry at the most, never an open. The icons
// are made once on the user-interface thread; the dialog's model asks from its own thread.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    NameOnlyIconProvider() {
        QStyle* s = QApplication::style();
        file_ = s->standardIcon(QStyle::SP_FileIcon);
        fileLink_ = s->standardIcon(QStyle::SP_FileLinkIcon);
        folder_ = s->standardIcon(QStyle::SP_DirIcon);
        folderLink_ = s->standardIcon(QStyle::SP_DirLinkIcon);
        drive_ = s->standardIcon(QStyle::SP_DriveHDIcon);
        computer_ = s->standardIcon(QStyle::SP_ComputerIcon);
        network_ = s->standardIcon(QStyle::SP_DriveNetIcon);
        trash_ = s->standardIcon(QStyle::SP_TrashIcon);
    }
    QIcon icon(IconType type) const override {
        switch (type) {
            case Computer:
                return computer_;
            case Desktop:
            case Folder:
                return folder_;
            case Trashcan:
                return trash_;
            case Network:
                return network_;
            case Drive:
                return drive_;
            case File:
            default:
                return file_;
        }
    }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return info.isRoot() ? drive_ : info.isSymLink() ? folderLink_ : folder_;
        return info.isSymLink() ? fileLink_ : file_;
    }
    QString type(const QFileInfo& info) const override { return FileTypeText(info.fileName(), info.isDir()); }

private:
    QIcon file_, fileLink_, folder_, folderLink_, drive_, computer_, network_, trash_;
};

}  // namespace

QString FileSizeText(qint64 bytes) {
    return chineseLocale().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

QString FileTypeText(const QString& fileName, bool isFolder) {
    if (isFolder) return QStringLiteral("文件夹");
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty()) return QStringLiteral("文件");
    return suffix.toUpper() + QStringLiteral(" 文件");
}

QString FileDateText(const QDateTime& modified) {
    if (!modified.isValid()) return QString();
    return chineseLocale().toString(modified, QLocale::ShortFormat);
}

QVariant FileDetailsModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
        case kSizeColumn:
            // Folders have no size; the model leaves the cell empty and so do we. Nor has a pipe
            // or a device (the model gives -1).
            if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
            return files->size(source) < 0 ? QVariant(QString())
                                           : QVariant(FileSizeText(files->size(source)));
        case kTypeColumn:
            return FileTypeText(files->fileName(source.siblingAtColumn(kNameColumn)), files->isDir(source));
        case kDateColumn:
            return FileDateText(files->lastModified(source));
        default:
            return QIdentityProxyModel::data(index, role);
    }
}

QVariant FileDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
            case kNameColumn:
                return QStringLiteral("名称");
            case kSizeColumn:
                return QStringLiteral("大小");
            case kTypeColumn:
                return QStringLiteral("类型");
            case kDateColumn:
                return QStringLiteral("修改日期");
            default:
                break;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void ShowFilesByName(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // One provider for the program's whole run: a dialog's model and its background thread
    // may still ask while the dialog goes.
    static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
    dialog.setIconProvider(provider);
}

void UseChineseFileDetails(QFileDialog& dialog) {
    dialog.setProxyModel(new FileDetailsModel(&dialog));
    // The size, type and date columns fit their texts instead of cutting them; the name
    // column takes the rest of the width, so the date stays in view without scrolling.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setMinimumSectionSize(60);
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    dialog.resize(std::max(dialog.width(), kDialogWidth), std::max(dialog.height(), kDialogHeight));
}

}  // namespace ui
