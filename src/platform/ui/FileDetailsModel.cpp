#include "platform/ui/FileDetailsModel.h"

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
            // Folders have no size; the model leaves the cell empty and so do we.
            return files->isDir(source) ? QIdentityProxyModel::data(index, role)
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
