#include "tools/batch/BatchFileList.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <cmath>

#include "platform/settings/AppPaths.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batch/BatchEngine.h"
#include "uikit/MainServices.h"

namespace batch {

QString& LastMediaFolder() {
    static QString folder = app::AppFolder();
    return folder;
}
int& LastFileFilter() {
    static int filter = 0;
    return filter;
}

BatchFileList::BatchFileList(MainServices* main, QWidget* parent) : QWidget(parent), main_(main) {
    auto* folder = new ui::MouseUpButton(QStringLiteral("<= 文件夹"), this);
    auto* files = new ui::MouseUpButton(QStringLiteral("<= 文件"), this);
    auto* clear = new ui::MouseUpButton(QStringLiteral("清空"), this);
    auto* remove = new ui::MouseUpButton(QStringLiteral("移除"), this);
    folder->setObjectName(QStringLiteral("cmdFolder"));
    files->setObjectName(QStringLiteral("cmdFiles"));
    clear->setObjectName(QStringLiteral("cmdClear"));
    remove->setObjectName(QStringLiteral("cmdClearSelected"));
    lblFiles_ = new QLabel(QStringLiteral("0"), this);
    lblLines_ = new QLabel(QStringLiteral("0"), this);
    lblFiles_->setObjectName(QStringLiteral("lblFiles"));
    lblLines_->setObjectName(QStringLiteral("lblLines"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lvwFile"));
    list_->setHeaderLabels({QStringLiteral("文件名"), QStringLiteral("行数")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* bar = new QHBoxLayout;
    bar->addWidget(folder);
    bar->addWidget(files);
    bar->addWidget(clear);
    bar->addWidget(remove);
    bar->addWidget(new QLabel(QStringLiteral("文件："), this));
    bar->addWidget(lblFiles_);
    bar->addWidget(new QLabel(QStringLiteral("行数："), this));
    bar->addWidget(lblLines_);
    bar->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(bar);
    lay->addWidget(list_);

    connect(files, &ui::MouseUpButton::mouseUp, this, [this](int, int shift, QPoint) { addFiles(shift); });
    connect(folder, &ui::MouseUpButton::mouseUp, this, [this](int, int shift, QPoint) { addFolder(shift); });
    connect(remove, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { removeSelected(app::SideFile(QStringLiteral("Batch.lst"))); });
    connect(clear, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { clearList(app::SideFile(QStringLiteral("Batch.lst"))); });
}

QStringList BatchFileList::GetListFiles() const {
    QStringList out;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) out << list_->topLevelItem(i)->text(0);
    return out;
}
int BatchFileList::rowCount() const { return list_->topLevelItemCount(); }
QString BatchFileList::rowLines(int row) const {
    auto* it = list_->topLevelItem(row);
    return it ? it->text(1) : QString();
}

void BatchFileList::appendRow(const QString& path, const QString& lines) {
    auto* it = new QTreeWidgetItem(list_);
    it->setText(0, path);
    it->setText(1, lines);
}

void BatchFileList::showTotals() {
    lblFiles_->setText(QString::number(rowCount()));
    lblLines_->setText(QString::number(totalLines_));
}

void BatchFileList::addPaths(const QStringList& paths, bool noCount) {
    list_->setUpdatesEnabled(false);
    for (const QString& p : paths) {
        const int32_t n = noCount ? 0 : CountFileLines(p);
        appendRow(p, QString::number(n));
        totalLines_ += n;
    }
    list_->setUpdatesEnabled(true);
    showTotals();
}

void BatchFileList::addFiles(int shift) {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("选择媒体文件");
    req.filters = {{QStringLiteral("文本文件(*.txt;*.zsm;*.jsm)"), QStringLiteral("*.txt;*.zsm;*.jsm")},
                   {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}};
    req.filterIndex = LastFileFilter();
    req.multiSelect = true;
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty()) return;
    LastFileFilter() = r.filterIndex;
    ui::yield();
    ui::yield();
    addPaths(r.files, shift != 0);
}

void BatchFileList::addFolder(int shift) {
    if (!QFileInfo(LastMediaFolder()).isDir()) LastMediaFolder() = app::AppFolder();
    const QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择存放媒体文件的文件夹："), LastMediaFolder());
    LastMediaFolder() = chosen;
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    ui::yield();
    ui::yield();
    const QStringList paths = ListMediaFilesDeep(chosen, QStringLiteral("\\.txt|\\.zsm|\\.jsm"));
    if (paths.isEmpty()) return;
    if (main_) main_->StartProgress(paths.size(), true, QStringLiteral("添加媒体文件"));
    list_->setUpdatesEnabled(false);
    for (int i = 0; i < paths.size(); ++i) {
        const int32_t n = shift != 0 ? 0 : CountFileLines(paths[i]);
        appendRow(paths[i], QString::number(n));
        totalLines_ += n;
        if (main_) main_->SetProgress(i + 1);
        ui::yield();
    }
    list_->setUpdatesEnabled(true);
    showTotals();
    if (main_) main_->StopProgress();
}

void BatchFileList::selectRow(int row, bool selected) {
    if (auto* it = list_->topLevelItem(row)) it->setSelected(selected);
}

void BatchFileList::removeSelected(const QString& listFile) {
    if (rowCount() == 0) return;
    for (int i = rowCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* it = list_->topLevelItem(i);
        if (!it->isSelected()) continue;
        const double n = vb::parseNumber(it->text(1)).value_or(0.0);
        totalLines_ = static_cast<int32_t>(std::nearbyint(totalLines_ - n));
        delete it;
    }
    showTotals();
    if (rowCount() == 0 && QFile::exists(listFile)) QFile::remove(listFile);
}

void BatchFileList::clearList(const QString& listFile) {
    if (rowCount() == 0) return;
    list_->clear();
    totalLines_ = 0;
    showTotals();
    if (QFile::exists(listFile)) QFile::remove(listFile);
}

void BatchFileList::LoadFileList(const QString& listFile) {
    int32_t total = 0;
    const auto rows = ReadFileListRows(listFile, total);
    if (rows.empty()) return;
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const auto& r : rows) appendRow(r.path, r.lines);
    totalLines_ += total;
    list_->setUpdatesEnabled(true);
    showTotals();
}

void BatchFileList::SaveFileList(const QString& listFile) const {
    std::vector<FileListRow> rows;
    for (int i = 0; i < rowCount(); ++i) rows.push_back({list_->topLevelItem(i)->text(0), list_->topLevelItem(i)->text(1)});
    WriteFileListRows(listFile, rows);
}

}  // namespace batch
