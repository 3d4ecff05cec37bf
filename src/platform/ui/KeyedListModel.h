#pragma once
// A report-style list for large row counts (the working set, job lists, file lists): rows
// with a unique text key, one text per column, an optional small icon (index into the
// model's icon list) and an optional check box. Rows added between beginBatch() and
// endBatch() reach the view in one insertion.
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace ui {

class KeyedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QStringList texts;  // one per column; missing ones read as empty
        int icon = -1;
        Qt::CheckState check = Qt::Unchecked;
        QVariant data;  // the caller's value
    };

    explicit KeyedListModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    QStringList headers() const { return headers_; }
    void setIcons(const QList<QIcon>& icons) { icons_ = icons; }
    void setCheckable(bool on) { checkable_ = on; }
    // The horizontal alignment of a column's cells (left when not set).
    void setColumnAlignment(int column, Qt::Alignment alignment) { alignments_.insert(column, alignment); }

    // Appends a row. A non-empty key that is already used is refused (returns -1);
    // otherwise returns the row's position.
    int addRow(const QString& key, const QStringList& texts, int icon = -1);
    int addRow(Row row);
    void beginBatch();
    void endBatch();

    int rowOf(const QString& key) const;  // -1 when no row has it
    bool removeRow(int row);
    void removeRows(QList<int> rows);  // any order
    void clear();

    int count() const { return int(rows_.size()); }
    const Row& row(int r) const { return rows_[size_t(r)]; }
    QString text(int r, int column) const;
    void setText(int r, int column, const QString& text);
    void setIcon(int r, int icon);
    void setChecked(int r, bool on);
    bool isChecked(int r) const { return rows_[size_t(r)].check == Qt::Checked; }
    void setRowData(int r, const QVariant& v) { rows_[size_t(r)].data = v; }
    QStringList columnTexts(int column) const;

    // Sorts the rows by the texts of a column.
    void sortByText(int column, Qt::SortOrder order);

    // ---- report lists ----
    // How a column compares when sorted: as text (without regard to case) or as numbers
    // (cells that are no number sort before every number, among themselves as text).
    enum class SortKind { Text, Numeric };
    void setSortKind(int column, SortKind kind);
    SortKind sortKind(int column) const;
    // Sorts by a column by its kind; rows keep their order among equals.
    void sortBy(int column, Qt::SortOrder order);
    // A click on a column header: NextSortOrder against the remembered column and order
    // (remembered from column 0, ascending), then sortBy. Nothing happens on an empty list.
    // Returns the order used.
    Qt::SortOrder clickSort(int column);
    int sortColumn() const { return sortKey_; }
    int sortOrderIndex() const { return sortOrder_; }

    // The summary block: an empty row, then "最小值", "最大值" and "平均值", each holding the
    // smallest, the largest and the mean of the numeric cells of the listed columns over the
    // rows above (min and max as plain numbers, the mean with `decimals` decimals); a column
    // without numbers stays empty. An existing block is replaced. No block without rows.
    void appendSummary(const std::vector<int>& columns, int decimals = 2);
    // Removes the block when the list ends with one; true when it did.
    bool removeSummary();
    bool hasSummary() const;

    // The list as text: the headers (when asked) and every row, cells joined by TAB, each
    // line ended by CR LF.
    QString tabText(bool withHeaders = true) const;
    // tabText written as a GBK file in one atomic write.
    bool saveTabFile(const QString& path, bool withHeaders = true, QString* error = nullptr) const;

    // Cells padded to a width in GBK bytes: blanks before the text (right-aligned) or after it.
    static QString padCell(const QString& text, int widthBytes, bool blanksAfter = false);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override { sortByText(column, order); }

private:
    void rebuildIndex() const;

    QStringList headers_;
    QList<QIcon> icons_;
    bool checkable_ = false;
    std::vector<Row> rows_;
    mutable QHash<QString, int> index_;
    mutable bool indexDirty_ = false;
    int batchDepth_ = 0;
    int batchStart_ = 0;
    QHash<int, SortKind> sortKinds_;
    QHash<int, Qt::Alignment> alignments_;
    int sortKey_ = 0;
    int sortOrder_ = 0;
};

}  // namespace ui
