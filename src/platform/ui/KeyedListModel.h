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
};

}  // namespace ui
