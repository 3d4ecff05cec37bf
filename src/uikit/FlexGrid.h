#pragma once
// The grid of the windows that show per-cell texts and colours (the matching windows' result
// grids, the hit-history grids): a table view with a model of its own in which every cell has
// a text, a back colour, a text colour and an alignment.
//
// Rows and columns are counted from 0; there are no fixed (header) rows or columns: a window
// paints its header cells itself. A cell outside the grid reads as empty and takes nothing.
//
//     uikit::FlexGrid g;
//     g.setCols(6);
//     g.setRows(9);
//     g.setText(0, 0, "匹配1");
//     g.setCellBackColor(0, 0, uikit::FlexGrid::kHeaderBack);
//     g.setCellAlignment(0, 0, uikit::FlexGrid::kRightCenter);
//     g.setMergeCells(true);                 // free merging
//     g.setMergeRow(5, true);                // equal neighbours of row 5 show as one cell
//     g.AutoFitGridColumns(0);
//
// Merging: with merging on, neighbouring cells of equal, non-empty text join into one cell
// (a span) along every flagged row (left to right), then along every flagged column (top to
// bottom) among the cells no row span took. The spans are recomputed whenever a text, a
// flag or the shape changes, so they always follow the texts.
//
// The current cell: a click, the arrow keys or setCurrentCell() move it; each move signals
// leaveCell for the cell left, then enterCell for the new one.
//
// Editing: setCellEditor() gives the grid a one-line editor that takes the keys typed while
// the grid is used (a mouse press on the grid gives it the focus; it stays out of sight, the
// cell shows what is typed). Its rules:
//   - it takes only the characters of the given set (ui::keyPasses: control codes pass);
//     the arrow keys are swallowed, so they move neither the caret nor the cell;
//   - every change of its text goes into the current cell when the caller's predicate calls
//     that cell editable;
//   - while editOn() is set, entering an editable cell loads its text into the editor (all
//     of it selected, so the first key replaces it) and paints the cell kEditBack/kEditFore;
//     leaving it paints it kPlainBack/kPlainFore again.
#include <QColor>
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

class QLineEdit;

namespace uikit {

class FlexGridModel;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // Colours of the matching windows: header and label cells, and the cell being edited.
    static inline const QColor kHeaderBack{232, 232, 255};  // &HFFE8E8
    static inline const QColor kEditBack{0, 0, 255};
    static inline const QColor kEditFore{255, 255, 255};
    static inline const QColor kPlainBack{255, 255, 255};
    static inline const QColor kPlainFore{0, 0, 0};
    // The grid's alignment 7: right-aligned, vertically centred.
    static constexpr Qt::Alignment kRightCenter = Qt::AlignRight | Qt::AlignVCenter;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // ---- shape ----
    int rows() const;
    int cols() const;
    // A new row or column starts empty with the default format; the cells that stay keep theirs.
    void setRows(int n);
    void setCols(int n);
    // Every cell's text and format back to the defaults, the merge flags off; the shape and
    // the column widths stay.
    void clear();

    // ---- cells ----
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& text);
    // Invalid colour: the default (the view's palette).
    QColor cellBackColor(int r, int c) const;
    void setCellBackColor(int r, int c, const QColor& color);
    QColor cellForeColor(int r, int c) const;
    void setCellForeColor(int r, int c, const QColor& color);
    // No alignment set (the default): numbers right-aligned, other texts left-aligned.
    Qt::Alignment cellAlignment(int r, int c) const;
    void setCellAlignment(int r, int c, Qt::Alignment alignment);

    // ---- columns ----
    // Widths in pixels; a column of width 0 is hidden.
    int colWidth(int c) const;
    void setColWidth(int c, int pixels);
    // Every column whose width is not 0 becomes as wide as its widest cell text in the grid's
    // font, plus extraTwips and 120 twips (15 twips a pixel: the 120 twips are 8 pixels).
    // An empty column gets the extra and the 120 twips alone; hidden columns stay hidden.
    void AutoFitGridColumns(int extraTwips = 0);

    // ---- merging ----
    void setMergeCells(bool on);
    bool mergeCells() const { return merge_; }
    void setMergeRow(int r, bool on);
    bool mergeRow(int r) const;
    void setMergeCol(int c, bool on);
    bool mergeCol(int c) const;

    // ---- current cell ----
    int row() const;  // -1 when there is none
    int col() const;
    void setCurrentCell(int r, int c);

    // ---- editing ----
    // Gives the grid its editor: `editable` tells which cells take typed text, `keys` the
    // characters the editor accepts. A null predicate removes the editor's rule (no cell is
    // editable).
    void setCellEditor(std::function<bool(int r, int c)> editable, const QString& keys);
    bool isEditable(int r, int c) const;
    // Whether entering and leaving cells loads the editor and paints the highlight.
    void setEditOn(bool on) { editOn_ = on; }
    bool editOn() const { return editOn_; }
    // The editor (null before setCellEditor).
    QLineEdit* editor() const { return editor_; }

Q_SIGNALS:
    void leaveCell(int r, int c);
    void enterCell(int r, int c);
    void cellDoubleClicked(int r, int c);
    // A mouse button was pressed on a cell (after the current cell moved there).
    void mousePressed(int button);
    // The right button was released over the grid (global position).
    void rightButtonReleased(QPoint globalPos);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Characters typed while the grid itself has the focus go to the editor.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateSpans();
    void onEditorChanged(const QString& text);

    FlexGridModel* model_;
    bool merge_ = false;
    std::vector<bool> mergeRows_, mergeCols_;
    std::function<bool(int, int)> editable_;
    QLineEdit* editor_ = nullptr;
    bool editOn_ = false;
};

}  // namespace uikit
