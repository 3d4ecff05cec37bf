#pragma once
// The cells of one of the hit-history grids as plain data: a text, a text colour and a back
// colour per cell (an invalid colour is the grid's default). The summaries build them, the
// exports and the table files read them, and the window shows them on a uikit::FlexGrid.
#include <QColor>
#include <QString>
#include <vector>

namespace hithistory {

struct GridCells {
    int rows = 0;
    int cols = 0;
    std::vector<QString> texts;
    std::vector<QColor> fore, back;

    void resize(int r, int c) {
        rows = r;
        cols = c;
        const size_t n = size_t(r) * size_t(c);
        texts.assign(n, QString());
        fore.assign(n, QColor());
        back.assign(n, QColor());
    }
    bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < cols; }
    size_t at(int r, int c) const { return size_t(r) * size_t(cols) + size_t(c); }
    QString text(int r, int c) const { return inside(r, c) ? texts[at(r, c)] : QString(); }
    void setText(int r, int c, const QString& t) {
        if (inside(r, c)) texts[at(r, c)] = t;
    }
    QColor foreColor(int r, int c) const { return inside(r, c) ? fore[at(r, c)] : QColor(); }
    void setFore(int r, int c, const QColor& v) {
        if (inside(r, c)) fore[at(r, c)] = v;
    }
    QColor backColor(int r, int c) const { return inside(r, c) ? back[at(r, c)] : QColor(); }
    void setBack(int r, int c, const QColor& v) {
        if (inside(r, c)) back[at(r, c)] = v;
    }
};

}  // namespace hithistory
