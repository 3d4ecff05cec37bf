/*
 * Keeps the rows of a list in one vector and serves them to Qt's views, with a hash from key to
 * position beside it. The hash is brought up to date only when a key is looked up: removals and
 * sorts just mark it stale. A batch stores its rows at once but announces them when the outermost
 * endBatch runs. A summary block, when there is one, is four ordinary rows at the end, known by
 * their contents; both sorts leave it in place, and appendSummary replaces it.
 */
#include "platform/ui/KeyedListModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/text/TextFile.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace ui {

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractTableModel(parent) {}

void KeyedListModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

// Const because lookups call it, hence the mutable index. Rows without a key are left out, so
// rowOf of an empty key gives -1.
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
    // The lookup also rebuilds a stale index, so the insert below goes into a current one. A row
    // without a key skips both and may leave the index stale.
    if (!row.key.isEmpty() && rowOf(row.key) >= 0) return -1;
    const int pos = int(rows_.size());
    if (batchDepth_ == 0) beginInsertRows({}, pos, pos);
    if (!row.key.isEmpty()) index_.insert(row.key, pos);
    rows_.push_back(std::move(row));
    if (batchDepth_ == 0) endInsertRows();
    return pos;
}

void KeyedListModel::beginBatch() {
    // Only the outermost call notes where the new rows start; nested batches join it.
    if (batchDepth_++ == 0) batchStart_ = int(rows_.size());
}

void KeyedListModel::endBatch() {
    // An endBatch without a matching beginBatch does nothing, and an inner one only lowers the
    // depth.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    const int end = int(rows_.size());
    if (end <= batchStart_) return;
    // The rows are already stored; tell the views about them in one step.
    std::vector<Row> added(std::make_move_iterator(rows_.begin() + batchStart_),
                           std::make_move_iterator(rows_.end()));
    // Qt wants beginInsertRows called while the model still has its old row count, so the new rows
    // are taken out and put back. With 10 rows and 3 added, the list shrinks to 10 and rows 10 to
    // 12 are announced. They return to the same positions, so the index entries made by addRow
    // still hold.
    rows_.resize(size_t(batchStart_));
    beginInsertRows({}, batchStart_, end - 1);
    for (auto& r : added) rows_.push_back(std::move(r));
    endInsertRows();
}

bool KeyedListModel::removeRow(int r) {
    if (r < 0 || r >= count()) return false;
    beginRemoveRows({}, r, r);
    rows_.erase(rows_.begin() + r);
    // The rows behind the removed one have moved up, so their stored positions are wrong until the
    // next lookup.
    indexDirty_ = true;
    endRemoveRows();
    return true;
}

void KeyedListModel::removeRows(QList<int> rows) {
    // From the last row to the first, so that a removal does not shift rows still to be removed.
    // Duplicates go too: {5, 5} would otherwise also take the row that moved into place 5.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() > 64) {  // many rows: one reset instead of many removals
        beginResetModel();
        for (int r : rows)
            if (r >= 0 && r < count()) rows_.erase(rows_.begin() + r);
        // One rebuild at the next lookup serves the whole removal.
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

// A short row grows with empty cells up to the column: setting column 3 of a row with one text
// leaves it with four. In a batch no dataChanged goes out; endBatch announces the batch's new rows
// whole.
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

// One entry per row, in row order, the rows of a summary block included; a missing cell gives an
// empty text, so positions match row numbers.
QStringList KeyedListModel::columnTexts(int column) const {
    QStringList out;
    out.reserve(count());
    for (const auto& r : rows_) out << r.texts.value(column);
    return out;
}

void KeyedListModel::sortByText(int column, Qt::SortOrder order) {
    Q_EMIT layoutAboutToBeChanged();
    // The summary block stays at the end.
    const auto end = rows_.end() - (hasSummary() ? 4 : 0);
    std::stable_sort(rows_.begin(), end, [&](const Row& a, const Row& b) {
        const int c = QString::compare(a.texts.value(column), b.texts.value(column), Qt::CaseInsensitive);
        // Descending turns the comparison round instead of reversing the result, so rows with
        // equal texts keep their order both ways.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    indexDirty_ = true;
    Q_EMIT layoutChanged();
}

namespace KeyedListModel_detail {

// appendSummary writes these labels and hasSummary recognises the block by them, so both must use
// the same texts.
const QString kMin = QStringLiteral("最小值");
const QString kMax = QStringLiteral("最大值");
const QString kAvg = QStringLiteral("平均值");

std::optional<double> numberOf(const QString& cell) {
    const std::optional<double> v = vb::parseNumber(cell);
    // Infinity and NaN count as no number: a NaN would break the ordering std::stable_sort relies
    // on, and either would spoil the minimum, maximum and mean.
    if (v && std::isfinite(*v)) return v;
    return std::nullopt;
}

}  // namespace KeyedListModel_detail

void KeyedListModel::setSortKind(int column, SortKind kind) { sortKinds_.insert(column, kind); }

KeyedListModel::SortKind KeyedListModel::sortKind(int column) const {
    return sortKinds_.value(column, SortKind::Text);
}

// A numeric column with "10", "9" and "abc" becomes "abc", "9", "10" when ascending and "10", "9",
// "abc" when descending; as text, "10" would come before "9".
void KeyedListModel::sortBy(int column, Qt::SortOrder order) {
    if (sortKind(column) == SortKind::Text) {
        sortByText(column, order);
        return;
    }
    // Keys once per row, then a stable sort on them.
    struct Keyed {
        std::optional<double> number;
        size_t at;
    };
    const size_t end = rows_.size() - (hasSummary() ? 4 : 0);
    std::vector<Keyed> keys(end);
    for (size_t i = 0; i < end; ++i)
        keys[i] = {KeyedListModel_detail::numberOf(rows_[i].texts.value(column)), i};
    auto less = [&](const Keyed& a, const Keyed& b) {
        if (a.number && b.number) return *a.number < *b.number;
        // Both having a number is dealt with above, so a difference here means exactly one has
        // none.
        if (a.number != b.number) return !a.number.has_value();  // no number first
        return QString::compare(rows_[a.at].texts.value(column), rows_[b.at].texts.value(column),
                                Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    Q_EMIT layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    // The comparison reads the texts through the old positions, so the rows are moved only after
    // the keys are sorted.
    for (const Keyed& k : keys) sorted.push_back(std::move(rows_[k.at]));
    for (size_t i = end; i < rows_.size(); ++i) sorted.push_back(std::move(rows_[i]));
    rows_.swap(sorted);
    indexDirty_ = true;
    Q_EMIT layoutChanged();
}

Qt::SortOrder KeyedListModel::clickSort(int column) {
    const Qt::SortOrder current = sortOrder_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Returns before the memory is touched, so a click on an empty list does not turn the order of
    // the next one.
    if (rows_.empty()) return current;
    ColumnSortMemory mem{sortKey_, sortOrder_};
    const Qt::SortOrder order = mem.click(column);
    sortKey_ = mem.key;
    sortOrder_ = mem.order;
    sortBy(column, order);
    return order;
}

// No flag marks the block. Changing one of the label cells, or adding a row behind it, makes it
// ordinary rows that are sorted and counted like the others.
bool KeyedListModel::hasSummary() const {
    const size_t n = rows_.size();
    return n >= 4 && rows_[n - 4].key.isEmpty() && rows_[n - 4].texts.value(0).isEmpty() &&
           rows_[n - 3].texts.value(0) == KeyedListModel_detail::kMin &&
           rows_[n - 2].texts.value(0) == KeyedListModel_detail::kMax &&
           rows_[n - 1].texts.value(0) == KeyedListModel_detail::kAvg;
}

bool KeyedListModel::removeSummary() {
    if (!hasSummary()) return false;
    const int n = count();
    removeRows({n - 4, n - 3, n - 2, n - 1});
    return true;
}

void KeyedListModel::appendSummary(const std::vector<int>& columns, int decimals) {
    // The old block goes first, or its own figures would enter the new ones.
    removeSummary();
    if (rows_.empty()) return;
    // At least one column, so the labels have a cell even without headers.
    const int width = std::max<int>(int(headers_.size()), 1);
    QStringList mins(width), maxs(width), avgs(width);
    mins[0] = KeyedListModel_detail::kMin;
    maxs[0] = KeyedListModel_detail::kMax;
    avgs[0] = KeyedListModel_detail::kAvg;
    for (int c : columns) {
        // Column 0 holds the labels, and columns beyond the headers have no cell here.
        if (c <= 0 || c >= width) continue;
        // Starting from the infinities, the first number found becomes both the smallest and the
        // largest.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo, sum = 0;
        int64_t n = 0;
        for (const Row& r : rows_) {
            if (r.texts.value(0).isEmpty() && r.key.isEmpty() && r.texts.size() <= 1) continue;
            const std::optional<double> v = KeyedListModel_detail::numberOf(r.texts.value(c));
            if (!v) continue;
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
            sum += *v;
            ++n;
        }
        // Leaves the three cells empty, and keeps the infinities and a division by zero out of
        // them.
        if (n == 0) continue;
        mins[c] = vb::numberToString(lo);
        maxs[c] = vb::numberToString(hi);
        // Cells 4 and 9 beside one without a number give 13 / 2, shown as "6.50" with two
        // decimals: only cells with a number count.
        avgs[c] = QString::number(sum / double(n), 'f', std::max(decimals, 0));
    }
    beginBatch();
    // The empty keys keep these rows from being refused as duplicates, and hasSummary needs the
    // first row's key and text empty.
    addRow(Row{QString(), QStringList(), -1, Qt::Unchecked, {}});
    addRow(Row{QString(), mins, -1, Qt::Unchecked, {}});
    addRow(Row{QString(), maxs, -1, Qt::Unchecked, {}});
    addRow(Row{QString(), avgs, -1, Qt::Unchecked, {}});
    endBatch();
}

QString KeyedListModel::tabText(bool withHeaders) const {
    // The headers set the number of cells in each line. With three headers a row holding only "a"
    // gives "a" and two TABs; texts beyond the third are left out, and without headers only column
    // 0 is written.
    const int width = std::max<int>(int(headers_.size()), 1);
    QString out;
    auto line = [&](const QStringList& cells) {
        for (int c = 0; c < width; ++c) {
            if (c) out += u'\t';
            out += cells.value(c);
        }
        out += text::kCrLf;
    };
    if (withHeaders && !headers_.isEmpty()) line(headers_);
    for (const Row& r : rows_) line(r.texts);
    return out;
}

bool KeyedListModel::saveTabFile(const QString& path, bool withHeaders, QString* error) const {
    return text::writeTextAtomic(path, tabText(withHeaders), error);
}

QString KeyedListModel::padCell(const QString& text, int widthBytes, bool blanksAfter) {
    return blanksAfter ? util::PadLeftB(text, widthBytes) : util::PadRightB(text, widthBytes);
}

// The list is flat: a valid parent is a cell, and cells have no children.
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
            // An icon number outside the list, such as the default -1, shows no icon.
            if (idx.column() == 0 && r.icon >= 0 && r.icon < icons_.size()) return icons_[r.icon];
            return {};
        case Qt::CheckStateRole:
            if (checkable_ && idx.column() == 0) return int(r.check);
            return {};
        case Qt::UserRole:
            // The key is given for every column, so a view's caller can get it from whichever cell
            // is clicked.
            return r.key;
        case Qt::TextAlignmentRole: {
            const auto a = alignments_.constFind(idx.column());
            if (a == alignments_.constEnd()) return {};
            return QVariant::fromValue(*a | Qt::AlignVCenter);
        }
        default:
            return {};
    }
}

bool KeyedListModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    // Views can change only the check box; texts are changed through setText.
    if (!idx.isValid() || role != Qt::CheckStateRole || !checkable_ || idx.column() != 0) return false;
    rows_[size_t(idx.row())].check = Qt::CheckState(value.toInt());
    Q_EMIT dataChanged(idx, idx, {Qt::CheckStateRole});
    return true;
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A section beyond the headers gets an empty title instead of the number the base class would
    // give.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headers_.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        if (const auto it = alignments_.constFind(section); it != alignments_.constEnd())
            return QVariant::fromValue(*it | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags KeyedListModel::flags(const QModelIndex& idx) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(idx);
    // Goes together with CheckStateRole in data: that makes the box appear, this flag lets the
    // user change it.
    if (checkable_ && idx.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace ui
