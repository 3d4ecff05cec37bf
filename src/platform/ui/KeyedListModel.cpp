#include "platform/ui/KeyedListModel.h"

#include <algorithm>

namespace ui {

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractTableModel(parent) {}

void KeyedListModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

void KeyedListModel::rebuildIndex() const {
    if (!indexDirty_) return;
    index_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].key.isEmpty()) index_.insert(rows_[i].key, int(i));
    indexDirty_ = false;
}

int KeyedListModel::rowOf(const QString& key) const {
    rebuildIndex();
    return index_.value(key, -1);
}

int KeyedListModel::addRow(const QString& key, const QStringList& texts, int icon) {
    Row r;
    r.key = key;
    r.texts = texts;
    r.icon = icon;
    return addRow(std::move(r));
}

int KeyedListModel::addRow(Row row) {
    if (!row.key.isEmpty() && rowOf(row.key) >= 0) return -1;
    const int pos = int(rows_.size());
    if (batchDepth_ == 0) beginInsertRows({}, pos, pos);
    if (!row.key.isEmpty()) index_.insert(row.key, pos);
    rows_.push_back(std::move(row));
    if (batchDepth_ == 0) endInsertRows();
    return pos;
}

void KeyedListModel::beginBatch() {
    if (batchDepth_++ == 0) batchStart_ = int(rows_.size());
}

void KeyedListModel::endBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    const int end = int(rows_.size());
    if (end <= batchStart_) return;
    // The rows are already stored; tell the views about them in one step.
    std::vector<Row> added(std::make_move_iterator(rows_.begin() + batchStart_),
                           std::make_move_iterator(rows_.end()));
    rows_.resize(size_t(batchStart_));
    beginInsertRows({}, batchStart_, end - 1);
    for (auto& r : added) rows_.push_back(std::move(r));
    endInsertRows();
}

bool KeyedListModel::removeRow(int r) {
    if (r < 0 || r >= count()) return false;
    beginRemoveRows({}, r, r);
    rows_.erase(rows_.begin() + r);
    indexDirty_ = true;
    endRemoveRows();
    return true;
}

void KeyedListModel::removeRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() > 64) {  // many rows: one reset instead of many removals
        beginResetModel();
        for (int r : rows)
            if (r >= 0 && r < count()) rows_.erase(rows_.begin() + r);
        indexDirty_ = true;
        endResetModel();
        return;
    }
    for (int r : rows) removeRow(r);
}

void KeyedListModel::clear() {
    beginResetModel();
    rows_.clear();
    index_.clear();
    indexDirty_ = false;
    endResetModel();
}

QString KeyedListModel::text(int r, int column) const {
    if (r < 0 || r >= count()) return {};
    return rows_[size_t(r)].texts.value(column);
}

void KeyedListModel::setText(int r, int column, const QString& t) {
    if (r < 0 || r >= count() || column < 0) return;
    QStringList& texts = rows_[size_t(r)].texts;
    while (texts.size() <= column) texts << QString();
    texts[column] = t;
    if (batchDepth_ == 0) Q_EMIT dataChanged(index(r, column), index(r, column));
}

void KeyedListModel::setIcon(int r, int icon) {
    if (r < 0 || r >= count()) return;
    rows_[size_t(r)].icon = icon;
    if (batchDepth_ == 0) Q_EMIT dataChanged(index(r, 0), index(r, 0), {Qt::DecorationRole});
}

void KeyedListModel::setChecked(int r, bool on) {
    if (r < 0 || r >= count()) return;
    rows_[size_t(r)].check = on ? Qt::Checked : Qt::Unchecked;
    if (batchDepth_ == 0) Q_EMIT dataChanged(index(r, 0), index(r, 0), {Qt::CheckStateRole});
}

QStringList KeyedListModel::columnTexts(int column) const {
    QStringList out;
    out.reserve(count());
    for (const auto& r : rows_) out << r.texts.value(column);
    return out;
}

void KeyedListModel::sortByText(int column, Qt::SortOrder order) {
    Q_EMIT layoutAboutToBeChanged();
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int c = QString::compare(a.texts.value(column), b.texts.value(column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    indexDirty_ = true;
    Q_EMIT layoutChanged();
}

int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }
int KeyedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max<int>(1, int(headers_.size()));
}

QVariant KeyedListModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || idx.row() >= count()) return {};
    const Row& r = rows_[size_t(idx.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return r.texts.value(idx.column());
        case Qt::DecorationRole:
            if (idx.column() == 0 && r.icon >= 0 && r.icon < icons_.size()) return icons_[r.icon];
            return {};
        case Qt::CheckStateRole:
            if (checkable_ && idx.column() == 0) return int(r.check);
            return {};
        case Qt::UserRole:
            return r.key;
        default:
            return {};
    }
}

bool KeyedListModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || role != Qt::CheckStateRole || !checkable_ || idx.column() != 0) return false;
    rows_[size_t(idx.row())].check = Qt::CheckState(value.toInt());
    Q_EMIT dataChanged(idx, idx, {Qt::CheckStateRole});
    return true;
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags KeyedListModel::flags(const QModelIndex& idx) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(idx);
    if (checkable_ && idx.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace ui
