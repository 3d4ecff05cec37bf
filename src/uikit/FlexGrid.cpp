/*
 * Shows a grid of text cells with their own colours and alignment, can join neighbouring cells of
 * equal text, and lets the user type into chosen cells. The model owns the cell records and
 * reports each change to the view, while the grid adds the merge flags and the editing on top.
 * Cells exist only once setRows and setCols have made them; reads outside the grid give empty
 * values and writes there are dropped. Typed keys reach an off-screen line edit, whose text change
 * is written to the current cell. Moving the current cell reloads that line edit and repaints the
 * old and new cells.
 */
#include "uikit/FlexGrid.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "model/GlobalTables.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"

namespace uikit {

// The cells of a FlexGrid: one record per cell, row by row.
class FlexGridModel : public QAbstractTableModel {
public:
    // A default record is an empty cell: both colours are invalid, which makes data() return
    // nothing for them, so the view paints its own.
    struct Cell {
        QString text;
        QColor back, fore;
        Qt::Alignment align;  // none set: numbers right, other texts left
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    // An invalid index has row and column -1, so cell() gives null and the view gets an empty
    // value.
    QVariant data(const QModelIndex& index, int role) const override {
        const Cell* c = cell(index.row(), index.column());
        if (!c) return {};
        switch (role) {
            case Qt::DisplayRole:
                return c->text;
            case Qt::BackgroundRole:
                return c->back.isValid() ? QVariant(c->back) : QVariant();
            case Qt::ForegroundRole:
                return c->fore.isValid() ? QVariant(c->fore) : QVariant();
            case Qt::TextAlignmentRole:
                if (c->align) return QVariant::fromValue(c->align);
                // "12.5" goes right; "3-1" and an empty text go left, as neither converts to a
                // number.
                return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                           (isNumber(c->text) ? Qt::AlignRight : Qt::AlignLeft));
            default:
                return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    static bool isNumber(const QString& s) {
        bool ok = false;
        s.toDouble(&ok);
        return ok;
    }

    // Null outside the grid. The pointer goes stale once setRows or setCols resizes the storage,
    // so it must not be kept.
    const Cell* cell(int r, int c) const {
        if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return nullptr;
        return &cells_[size_t(r)][size_t(c)];
    }
    Cell* cell(int r, int c) {
        if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return nullptr;
        return &cells_[size_t(r)][size_t(c)];
    }
    void changed(int r, int c) {
        const QModelIndex i = index(r, c);
        Q_EMIT dataChanged(i, i);
    }

    // The begin call names the first and last row touched: going from 3 to 5 rows inserts 3 to 4,
    // going back removes 3 to 4. rows_ must change before the end call, because views ask for the
    // new count there.
    void setRows(int n) {
        n = std::max(n, 0);
        if (n == rows_) return;
        if (n > rows_) {
            beginInsertRows({}, rows_, n - 1);
            // New rows take the present column count, so every row stays cols_ long, as cell()
            // relies on.
            cells_.resize(size_t(n), std::vector<Cell>(size_t(cols_)));
            rows_ = n;
            endInsertRows();
        } else {
            beginRemoveRows({}, n, rows_ - 1);
            cells_.resize(size_t(n));
            rows_ = n;
            endRemoveRows();
        }
    }
    void setCols(int n) {
        n = std::max(n, 0);
        if (n == cols_) return;
        if (n > cols_)
            beginInsertColumns({}, cols_, n - 1);
        else
            beginRemoveColumns({}, n, cols_ - 1);
        // Must be taken before cols_ is overwritten; afterwards the comparison would be false and
        // the wrong end call would follow.
        const bool grow = n > cols_;
        for (auto& r : cells_) r.resize(size_t(n));
        cols_ = n;
        if (grow)
            endInsertColumns();
        else
            endRemoveColumns();
    }
    void clearCells() {
        for (auto& r : cells_)
            for (Cell& c : r) c = Cell{};
        // Without a row or a column there is no valid corner index to report.
        if (rows_ > 0 && cols_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }

private:
    std::vector<std::vector<Cell>> cells_;
    int rows_ = 0, cols_ = 0;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this)) {
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    QFont f = font();
    // A table font size of zero or less falls back to 9 points. The row height below follows from
    // the font chosen here.
    f.setPointSizeF(model::TableFontSize > 0 ? double(model::TableFontSize) : 9.0);
    setFont(f);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const { return model_->rowCount(); }
int FlexGrid::cols() const { return model_->columnCount(); }

void FlexGrid::setRows(int n) {
    model_->setRows(n);
    // The flags must match the new row count before updateSpans reads them. Rows that stay keep
    // their flag; added rows start unmerged.
    mergeRows_.resize(size_t(rows()), false);
    updateSpans();
}

void FlexGrid::setCols(int n) {
    model_->setCols(n);
    mergeCols_.resize(size_t(cols()), false);
    updateSpans();
}

// Row and column counts, column widths and the overall merge switch stay as they are.
void FlexGrid::clear() {
    model_->clearCells();
    std::fill(mergeRows_.begin(), mergeRows_.end(), false);
    std::fill(mergeCols_.begin(), mergeCols_.end(), false);
    updateSpans();
}

QString FlexGrid::text(int r, int c) const {
    const FlexGridModel::Cell* x = model_->cell(r, c);
    return x ? x->text : QString();
}

void FlexGrid::setText(int r, int c, const QString& text) {
    FlexGridModel::Cell* x = model_->cell(r, c);
    // Equal text ends here, which also stops the echo when currentChanged loads the editor with
    // the cell's own text.
    if (!x || x->text == text) return;
    x->text = text;
    model_->changed(r, c);
    // Spans depend on the text only in flagged rows and columns, so other cells skip the rebuild
    // of the whole grid.
    if (merge_ && (mergeRow(r) || mergeCol(c))) updateSpans();
}

QColor FlexGrid::cellBackColor(int r, int c) const {
    const FlexGridModel::Cell* x = model_->cell(r, c);
    return x ? x->back : QColor();
}

void FlexGrid::setCellBackColor(int r, int c, const QColor& color) {
    if (FlexGridModel::Cell* x = model_->cell(r, c)) {
        x->back = color;
        model_->changed(r, c);
    }
}

QColor FlexGrid::cellForeColor(int r, int c) const {
    const FlexGridModel::Cell* x = model_->cell(r, c);
    return x ? x->fore : QColor();
}

void FlexGrid::setCellForeColor(int r, int c, const QColor& color) {
    if (FlexGridModel::Cell* x = model_->cell(r, c)) {
        x->fore = color;
        model_->changed(r, c);
    }
}

Qt::Alignment FlexGrid::cellAlignment(int r, int c) const {
    const FlexGridModel::Cell* x = model_->cell(r, c);
    return x ? x->align : Qt::Alignment();
}

void FlexGrid::setCellAlignment(int r, int c, Qt::Alignment alignment) {
    if (FlexGridModel::Cell* x = model_->cell(r, c)) {
        x->align = alignment;
        model_->changed(r, c);
    }
}

int FlexGrid::colWidth(int c) const {
    if (c < 0 || c >= cols()) return 0;
    return isColumnHidden(c) ? 0 : columnWidth(c);
}

// A width of zero or less hides the column, and colWidth then reports 0 for it; a positive width
// shows it again.
void FlexGrid::setColWidth(int c, int pixels) {
    if (c < 0 || c >= cols()) return;
    if (pixels <= 0) {
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    setColumnWidth(c, pixels);
}

void FlexGrid::AutoFitGridColumns(int extraTwips) {
    const QFontMetrics fm(font());
    // Twips become pixels at 15 to one, with 120 twips always added: 0 gives 8 pixels, 60 gives
    // 12.
    const int extra = (extraTwips + 120) / 15;
    for (int c = 0; c < cols(); ++c) {
        // Hidden columns stay hidden and are not measured.
        if (colWidth(c) == 0) continue;
        int w = 0;
        for (int r = 0; r < rows(); ++r) w = std::max(w, fm.horizontalAdvance(text(r, c)));
        setColumnWidth(c, std::max(w + extra, 1));
    }
}

void FlexGrid::setMergeCells(bool on) {
    if (merge_ == on) return;
    merge_ = on;
    updateSpans();
}

// The flag is kept even while merging is switched off, and takes effect when setMergeCells turns
// it on.
void FlexGrid::setMergeRow(int r, bool on) {
    if (r < 0 || r >= rows() || mergeRows_[size_t(r)] == on) return;
    mergeRows_[size_t(r)] = on;
    updateSpans();
}

bool FlexGrid::mergeRow(int r) const { return r >= 0 && r < int(mergeRows_.size()) && mergeRows_[size_t(r)]; }

void FlexGrid::setMergeCol(int c, bool on) {
    if (c < 0 || c >= cols() || mergeCols_[size_t(c)] == on) return;
    mergeCols_[size_t(c)] = on;
    updateSpans();
}

bool FlexGrid::mergeCol(int c) const { return c >= 0 && c < int(mergeCols_.size()) && mergeCols_[size_t(c)]; }

// Rebuilds all spans from nothing, so switching merging off just leaves them cleared. Rows go
// first and mark their cells as taken; column runs then use only free cells, so no two spans
// overlap.
void FlexGrid::updateSpans() {
    clearSpans();
    if (!merge_) return;
    const int R = rows(), C = cols();
    // Row by row: with 4 columns, cell (2, 1) is entry 2 * 4 + 1 = 9.
    std::vector<bool> taken(size_t(R) * size_t(C), false);
    // Empty cells never join. Both cells must lie inside the grid, as the pointers are not tested.
    auto joins = [this](int r1, int c1, int r2, int c2) {
        const QString& a = model_->cell(r1, c1)->text;
        return !a.isEmpty() && a == model_->cell(r2, c2)->text;
    };
    for (int r = 0; r < R; ++r) {
        if (!mergeRow(r)) continue;
        for (int c = 0; c < C;) {
            // e ends one past the run: for the texts A, A, B it stops at 2, giving a span of two
            // columns from 0.
            int e = c + 1;
            while (e < C && joins(r, c, r, e)) ++e;
            if (e - c > 1) {
                setSpan(r, c, 1, e - c);
                for (int k = c; k < e; ++k) taken[size_t(r) * size_t(C) + size_t(k)] = true;
            }
            c = e;
        }
    }
    for (int c = 0; c < C; ++c) {
        if (!mergeCol(c)) continue;
        for (int r = 0; r < R;) {
            // A cell inside a row span can neither start a column run nor continue one.
            if (taken[size_t(r) * size_t(C) + size_t(c)]) {
                ++r;
                continue;
            }
            int e = r + 1;
            while (e < R && !taken[size_t(e) * size_t(C) + size_t(c)] && joins(r, c, e, c)) ++e;
            if (e - r > 1) setSpan(r, c, e - r, 1);
            r = e;
        }
    }
}

// -1 without a current cell, which isEditable and setCurrentCell both reject.
int FlexGrid::row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int FlexGrid::col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void FlexGrid::setCurrentCell(int r, int c) {
    if (r < 0 || c < 0 || r >= rows() || c >= cols()) return;
    setCurrentIndex(model_->index(r, c));
}

// May be called again: the test and the key filter are replaced, while the line edit and its
// connections are made only once.
void FlexGrid::setCellEditor(std::function<bool(int, int)> editable, const QString& keys) {
    editable_ = std::move(editable);
    if (!editor_) {
        // Out of sight: the cell shows what is typed.
        editor_ = new QLineEdit(this);
        editor_->setObjectName(QStringLiteral("txtInputSingle"));
        // Moved away rather than hidden, since a hidden widget cannot hold the keyboard focus.
        editor_->setGeometry(-20000, -20000, 1, 1);
        editor_->installEventFilter(this);
        connect(editor_, &QLineEdit::textChanged, this, &FlexGrid::onEditorChanged);
    }
    ui::filterKeys(editor_, keys);
}

bool FlexGrid::isEditable(int r, int c) const {
    return editable_ && r >= 0 && c >= 0 && r < rows() && c < cols() && editable_(r, c);
}

void FlexGrid::onEditorChanged(const QString& text) {
    if (isEditable(row(), col())) setText(row(), col(), text);
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (previous.isValid()) {
        const int r = previous.row(), c = previous.column();
        // The current index has already moved by now, so row() and col() give the new cell; a
        // receiver must use the arguments for the old one.
        Q_EMIT leaveCell(r, c);
        if (editOn_ && isEditable(r, c)) {
            // The cell left gets the plain colours, not those it had before it was entered.
            setCellBackColor(r, c, kPlainBack);
            setCellForeColor(r, c, kPlainFore);
        }
    }
    if (current.isValid()) {
        const int r = current.row(), c = current.column();
        Q_EMIT enterCell(r, c);
        if (editOn_ && isEditable(r, c) && editor_) {
            editor_->setText(text(r, c));
            // With everything selected, the first typed character replaces the old text.
            editor_->selectAll();
            setCellBackColor(r, c, kEditBack);
            setCellForeColor(r, c, kEditFore);
        }
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    // The base class moves the current cell first, so receivers of the signal find the pressed
    // cell in row() and col().
    QTableView::mousePressEvent(e);
    Q_EMIT mousePressed(ui::MouseUpButton::buttonCode(e->button()));
    // Comes last, so that typing after a click goes to the line edit and not to the view.
    if (editor_) editor_->setFocus(Qt::MouseFocusReason);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::RightButton) Q_EMIT rightButtonReleased(e->globalPosition().toPoint());
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    // Passes the current cell, which is (-1, -1) if there is none.
    if (e->button() == Qt::LeftButton) Q_EMIT cellDoubleClicked(row(), col());
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    // Printable text starts at code 32. Tab, Enter and Escape lie below it and arrow keys carry no
    // text, so those stay with the view.
    if (editor_ && !e->text().isEmpty() && e->text().at(0).unicode() >= 32) {
        editor_->setFocus(Qt::OtherFocusReason);
        // The focus change affects only later keys; this first one has to be handed over, or it
        // would be lost.
        QCoreApplication::sendEvent(editor_, e);
        return;
    }
    QTableView::keyPressEvent(e);
}

bool FlexGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == editor_ && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
            case Qt::Key_Right:
            case Qt::Key_Down:
                return true;  // neither the caret nor the cell moves
            default:
                break;
        }
    }
    return QTableView::eventFilter(o, e);
}

}  // namespace uikit
