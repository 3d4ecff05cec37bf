/*
 * Keeps a vector of cover rows in step with a checkable tree view and shows the bet total of the
 * checked rows. A click goes through the model's setData into userToggled, while the selection
 * commands change vector and model together through setCheck. Both paths end in showTotal, which
 * recomputes the total, sets the label and emits totalChanged. Row indexes must mean the same row
 * in vector and model.
 */
#include "tools/cover/CoverList.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"

namespace cover {

// The list's model: the user's check-box clicks reach the list as toggles.
class CoverListModel : public ui::KeyedListModel {
public:
    using ui::KeyedListModel::KeyedListModel;
    std::function<void(int row, bool on)> toggled;

    // The base class takes the value first and a refused edit reports nothing, so the callback
    // runs with the model already holding the new state.
    bool setData(const QModelIndex& idx, const QVariant& value, int role) override {
        if (!ui::KeyedListModel::setData(idx, value, role)) return false;
        if (toggled) toggled(idx.row(), Qt::CheckState(value.toInt()) == Qt::Checked);
        return true;
    }
};

CoverList::CoverList(QWidget* parent) : QWidget(parent) {
    model_ = new CoverListModel(this);
    model_->setHeaders({QStringLiteral("覆盖次数"), QStringLiteral("注数"), QStringLiteral("理论奖金(元)")});
    model_->setCheckable(true);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("lvwCover0"));
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->header()->setStretchLastSection(true);
    lblCount0_ = new QLabel(QStringLiteral("0"), this);
    lblCount0_->setObjectName(QStringLiteral("lblCount0"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view_);
    model_->toggled = [this](int row, bool on) { userToggled(row, on, ui::shiftHeld()); };
    ui::AutoSizeColumns(view_);
}

// The model is a child object, deleted by the QObject base only after rows_ and the other members
// are gone, so the callback into this object is cut first.
CoverList::~CoverList() { model_->toggled = nullptr; }

void CoverList::setRows(std::vector<CoverRow> rows) {
    ui::RedrawLock lock(view_);
    rows_ = std::move(rows);
    model_->clear();
    model_->beginBatch();
    for (const CoverRow& r : rows_) {
        ui::KeyedListModel::Row row;
        row.key = QString::number(r.count);
        row.texts = {QString::number(r.count), QString::number(r.bets), r.prize};
        row.check = r.checked ? Qt::Checked : Qt::Unchecked;
        model_->addRow(row);
    }
    model_->endBatch();
    // The remembered index belonged to the old rows; kept, the next Shift click could span
    // unrelated ones.
    last_ = -1;
    ui::AutoSizeColumns(view_);
    showTotal();
}

void CoverList::showTotal() {
    total_ = CheckedBets(rows_);
    lblCount0_->setText(QString::number(total_));
    Q_EMIT totalChanged(total_);
}

// Leaves the total alone, so a caller that loops over rows calls showTotal once at the end.
void CoverList::setCheck(int row, bool on) {
    if (row < 0 || row >= rowCount() || rows_[size_t(row)].checked == on) return;
    rows_[size_t(row)].checked = on;
    model_->setChecked(row, on);
}

void CoverList::userToggled(int row, bool on, bool shift) {
    if (row < 0 || row >= rowCount()) return;
    rows_[size_t(row)].checked = on;
    if (model_->isChecked(row) != on) model_->setChecked(row, on);
    // With last_ at 2, a Shift click that checks row 5 checks rows 2 to 5 and forgets row 2, so
    // the next click starts a new range.
    if (shift && last_ >= 0 && last_ != row) {
        CheckCoverRange(last_, row, on);
        last_ = -1;
    } else {
        last_ = row;
    }
    showTotal();
}

void CoverList::CheckCoverRange(int a, int b, bool on) {
    ui::RedrawLock lock(view_);
    // Ends given as 5 and 2 run from 2 to 5, and ends outside the list are cut to the rows that
    // exist.
    for (int r = std::max(0, std::min(a, b)); r <= std::max(a, b) && r < rowCount(); ++r) setCheck(r, on);
    showTotal();
}

void CoverList::selectCountRange(int32_t min, int32_t max) {
    ui::RedrawLock lock(view_);
    for (int r = 0; r < rowCount(); ++r) {
        const int32_t k = rows_[size_t(r)].count;
        setCheck(r, k >= min && k <= max);
    }
    showTotal();
}

void CoverList::selectPrizeRange(int32_t min, int32_t max) {
    ui::RedrawLock lock(view_);
    for (int r = 0; r < rowCount(); ++r) {
        const double p = RowPrizeValue(rows_[size_t(r)]);
        setCheck(r, p >= double(min) && p <= double(max));
    }
    showTotal();
}

void CoverList::reverse() {
    ui::RedrawLock lock(view_);
    for (int r = 0; r < rowCount(); ++r) setCheck(r, !rows_[size_t(r)].checked);
    showTotal();
}

void CoverList::selectAll() {
    ui::RedrawLock lock(view_);
    for (int r = 0; r < rowCount(); ++r) setCheck(r, true);
    showTotal();
}

void CoverList::clearAll() {
    ui::RedrawLock lock(view_);
    for (int r = 0; r < rowCount(); ++r) setCheck(r, false);
    showTotal();
}

}  // namespace cover
