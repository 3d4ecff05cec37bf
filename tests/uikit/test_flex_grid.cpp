// The flex grid: cells and shape, free merging of equal neighbours along flagged rows and
// columns, column fitting, the current cell's enter and leave, and the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include "uikit/FlexGrid.h"

namespace test_flex_grid {

using uikit::FlexGrid;

void typeInto(QWidget* w, const QString& chars) {
    for (QChar c : chars) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Counts the key presses that reach it.
class KeySpy : public QObject {
public:
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++keys;
        return false;
    }
};

TEST(FlexGrid, CellsAndShape) {
    FlexGrid g;
    g.setCols(3);
    g.setRows(2);
    g.setText(1, 2, QStringLiteral("x"));
    g.setCellBackColor(1, 2, FlexGrid::kHeaderBack);
    g.setText(5, 0, QStringLiteral("outside"));  // taken by nothing
    EXPECT_EQ(g.text(5, 0), QString());
    g.setRows(4);
    g.setCols(4);
    EXPECT_EQ(g.text(1, 2), QStringLiteral("x"));
    EXPECT_EQ(g.cellBackColor(1, 2), FlexGrid::kHeaderBack);
    EXPECT_EQ(g.text(3, 3), QString());
    EXPECT_FALSE(g.cellBackColor(3, 3).isValid());
    // General alignment until one is set.
    g.setText(0, 0, QStringLiteral("12"));
    g.setText(0, 1, QStringLiteral("3-7"));
    EXPECT_TRUE(g.model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(g.model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    g.setCellAlignment(0, 1, FlexGrid::kRightCenter);
    EXPECT_EQ(g.cellAlignment(0, 1), FlexGrid::kRightCenter);
    g.clear();
    EXPECT_EQ(g.text(1, 2), QString());
    EXPECT_FALSE(g.cellBackColor(1, 2).isValid());
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cols(), 4);
}

TEST(FlexGrid, EqualNeighboursOfFlaggedRowsAndColumnsShowAsOne) {
    FlexGrid g;
    g.setCols(6);
    g.setRows(4);
    g.setMergeCells(true);
    for (int c = 0; c < 5; ++c) {
        g.setText(1, c, QStringLiteral("差值："));
        g.setText(2, c, QStringLiteral("原始："));  // row 2 is not flagged
        g.setMergeCol(c, true);
    }
    g.setText(1, 5, QStringLiteral("差值："));  // column 5 not flagged, but row 1 is
    g.setMergeRow(1, true);
    EXPECT_EQ(g.columnSpan(1, 0), 6);
    EXPECT_EQ(g.columnSpan(2, 0), 1);

    // The spans follow the texts.
    g.setText(1, 5, QStringLiteral("0-3"));
    EXPECT_EQ(g.columnSpan(1, 0), 5);
    g.setText(1, 2, QStringLiteral("x"));
    EXPECT_EQ(g.columnSpan(1, 0), 2);
    EXPECT_EQ(g.columnSpan(1, 3), 2);

    // Down a flagged column, among the cells no row span took; empty cells never join.
    g.setText(2, 2, QStringLiteral("x"));
    g.setText(3, 2, QStringLiteral("x"));
    EXPECT_EQ(g.rowSpan(1, 2), 3);
    EXPECT_EQ(g.rowSpan(0, 4), 1);
    EXPECT_EQ(g.rowSpan(3, 5), 1);

    g.setMergeCells(false);
    EXPECT_EQ(g.columnSpan(1, 0), 1);
    EXPECT_EQ(g.rowSpan(1, 2), 1);
    g.setMergeCells(true);
    g.clear();  // flags off
    g.setText(1, 0, QStringLiteral("a"));
    g.setText(1, 1, QStringLiteral("a"));
    EXPECT_EQ(g.columnSpan(1, 0), 1);
}

TEST(FlexGrid, FittingKeepsHiddenColumnsHidden) {
    FlexGrid g;
    g.setCols(3);
    g.setRows(2);
    g.setText(0, 0, QStringLiteral("最小值"));
    g.setText(1, 0, QStringLiteral("1"));
    g.setText(1, 1, QStringLiteral("wide text here"));
    g.setColWidth(1, 0);
    g.AutoFitGridColumns(0);
    const QFontMetrics fm(g.font());
    EXPECT_EQ(g.colWidth(0), fm.horizontalAdvance(QStringLiteral("最小值")) + 8);
    EXPECT_EQ(g.colWidth(1), 0);
    EXPECT_TRUE(g.isColumnHidden(1));
    EXPECT_EQ(g.colWidth(2), 8);  // an empty column: the 120 twips alone
    g.AutoFitGridColumns(240);
    EXPECT_EQ(g.colWidth(2), 24);
    EXPECT_EQ(g.colWidth(1), 0);
}

class FlexGridEditing : public ::testing::Test {
protected:
    void SetUp() override {
        g.setCols(6);
        g.setRows(4);
        g.setText(1, 5, QStringLiteral("5-9"));
        g.setCellEditor([](int r, int c) { return c == 5 && r % 2 == 1; }, QStringLiteral("0123456789-.,"));
        g.setEditOn(true);
        QObject::connect(&g, &FlexGrid::leaveCell,
                         [this](int r, int c) { moves << QStringLiteral("leave %1,%2").arg(r).arg(c); });
        QObject::connect(&g, &FlexGrid::enterCell,
                         [this](int r, int c) { moves << QStringLiteral("enter %1,%2").arg(r).arg(c); });
        g.show();
    }
    FlexGrid g;
    QStringList moves;
};

TEST_F(FlexGridEditing, EnteringAndLeavingPaintEditableCells) {
    g.setCurrentCell(0, 5);
    EXPECT_FALSE(g.cellBackColor(0, 5).isValid());  // not editable: no highlight
    g.setCurrentCell(1, 5);
    EXPECT_EQ(moves, QStringList({QStringLiteral("enter 0,5"), QStringLiteral("leave 0,5"),
                                  QStringLiteral("enter 1,5")}));
    EXPECT_EQ(g.cellBackColor(1, 5), FlexGrid::kEditBack);
    EXPECT_EQ(g.cellForeColor(1, 5), FlexGrid::kEditFore);
    EXPECT_EQ(g.editor()->text(), QStringLiteral("5-9"));
    EXPECT_EQ(g.editor()->selectedText(), QStringLiteral("5-9"));
    g.setCurrentCell(2, 5);
    EXPECT_EQ(g.cellBackColor(1, 5), FlexGrid::kPlainBack);
    EXPECT_EQ(g.cellForeColor(1, 5), FlexGrid::kPlainFore);

    // Without editOn neither colours nor the editor's text change.
    g.setEditOn(false);
    g.setCurrentCell(3, 5);
    EXPECT_FALSE(g.cellBackColor(3, 5).isValid());
    EXPECT_EQ(g.editor()->text(), QStringLiteral("5-9"));
}

TEST_F(FlexGridEditing, TheEditorTakesItsCharactersIntoEditableCellsOnly) {
    g.setCurrentCell(1, 5);
    typeInto(g.editor(), QStringLiteral("3a+-x8"));  // replaces the selected text
    EXPECT_EQ(g.editor()->text(), QStringLiteral("3-8"));
    EXPECT_EQ(g.text(1, 5), QStringLiteral("3-8"));

    // Arrows move neither the caret nor the cell: they go no further than the grid's filter
    // (a spy behind it sees only the other keys).
    KeySpy spy;
    g.editor()->removeEventFilter(&g);
    g.editor()->installEventFilter(&spy);
    g.editor()->installEventFilter(&g);
    const int caret = g.editor()->cursorPosition();
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) pressKey(g.editor(), key);
    EXPECT_EQ(g.editor()->cursorPosition(), caret);
    EXPECT_EQ(spy.keys, 0);
    pressKey(g.editor(), Qt::Key_Home);
    EXPECT_EQ(spy.keys, 1);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 5);

    // A cell the predicate refuses keeps its text.
    g.setCurrentCell(0, 5);
    g.setText(0, 5, QStringLiteral("A"));
    typeInto(g.editor(), QStringLiteral("7"));
    EXPECT_EQ(g.text(0, 5), QStringLiteral("A"));

    // Keys typed on the grid itself reach the editor.
    g.setCurrentCell(3, 5);
    g.setFocus();
    typeInto(&g, QStringLiteral("4"));
    EXPECT_EQ(g.text(3, 5), QStringLiteral("4"));
}

}  // namespace test_flex_grid
