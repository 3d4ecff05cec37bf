/*
 * Builds the widgets that show one media row at a time and moves its values between the row vector
 * and the grids. ShowAveMatchTable takes the shape (groups and head lines) from the first row and
 * lays the grids out; ShowAveMatchRow then writes any row's values into that fixed layout. Typed
 * text travels the other way in StoreGridEdits, which has to run before another row is shown,
 * because showing a row overwrites the editable cells. The rows are held by reference, so the
 * vector must outlive the widget.
 */
#include "tools/oddsmatch/AveMatchDisplay.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "model/GlobalTables.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/MatchGrids.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "uikit/FlexGrid.h"

namespace oddsmatch {

using stats::AveMatchRow;
using uikit::FlexGrid;

namespace AveMatchDisplay_detail {

const QColor kPaleYellow(255, 255, 232);

void headerCell(FlexGrid* g, int r, int c) { MatchHeaderCell(g, r, c); }

// A font of the given point size on the widget; rows of a grid follow its height.
void pointSize(QWidget* w, double points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

// The row height is computed once from the current font, so this has to be called after pointSize;
// a later font change does not adjust it.
void gridRowsFollowFont(FlexGrid* g) {
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
}

// The position in this array fixes the grid row: label k stands in row 4G + 1 + k. CellEditable,
// EditedField, ShowAveMatchRow and StoreGridEdits address the same rows by number, so a change of
// order here has to be made there too.
const QString kLabels[6] = {QStringLiteral("差值："),     QStringLiteral("原始："),
                            QStringLiteral("超媒："),     QStringLiteral("平均："),
                            QStringLiteral("平均差值："), QStringLiteral("平均加减：")};

}  // namespace AveMatchDisplay_detail

AveMatchDisplay::AveMatchDisplay(std::vector<AveMatchRow>& rows, QWidget* parent)
    : QWidget(parent), rows_(rows) {
    using namespace AveMatchDisplay_detail;
    lvwMedia = MakeMatchMediaList(this, mediaModel);
    // Dividing by 15 turns twips into pixels at 96 dpi, with a floor of 120: a TableWidth of 3000
    // gives 200, one of 1500 would give 100 and is raised to 120.
    lvwMedia->setFixedWidth(std::max(120, int(model::TableWidth) / 15));

    grdMatchExt = new FlexGrid(this);
    grdMatchExt->setObjectName(QStringLiteral("grdMatchExt"));
    pointSize(grdMatchExt, 13.8);
    gridRowsFollowFont(grdMatchExt);
    grdMatchExt->setRows(2);
    grdMatchExt->setCols(21);
    // Room for exactly two rows plus the frame and a horizontal scroll bar, so the bar does not
    // cover the value row when the columns are wider than the window. It reads the section size,
    // so it must follow gridRowsFollowFont.
    grdMatchExt->setFixedHeight(2 * grdMatchExt->verticalHeader()->defaultSectionSize() +
                                2 * grdMatchExt->frameWidth() +
                                grdMatchExt->horizontalScrollBar()->sizeHint().height() + 2);

    grdMatchSingle = new FlexGrid(this);  // the table font (表格字号)
    grdMatchSingle->setObjectName(QStringLiteral("grdMatchSingle"));
    grdMatchSingle->setCols(6);
    grdMatchSingle->setRows(7);
    grdMatchSingle->setCellEditor([this](int r, int c) { return CellEditable(r, c); },
                                  QStringLiteral("0123456789-.,"));

    lvwAveLimit = new QTableView(this);
    lvwAveLimit->setObjectName(QStringLiteral("lvwAveLimit"));
    pointSize(lvwAveLimit, 10.8);
    limitModel = new ui::KeyedListModel(lvwAveLimit);
    limitModel->setHeaders({QStringLiteral("中"), QStringLiteral("最小"), QStringLiteral("最大")});
    limitModel->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    limitModel->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lvwAveLimit->setModel(limitModel);
    lvwAveLimit->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwAveLimit->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwAveLimit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwAveLimit->verticalHeader()->hide();
    lvwAveLimit->setWordWrap(false);
    lvwAveLimit->verticalHeader()->setDefaultSectionSize(lvwAveLimit->fontMetrics().height() + 6);
    lvwAveLimit->horizontalHeader()->setHighlightSections(false);
    lvwAveLimit->horizontalHeader()->setSectionsClickable(true);
    // 714 and twice 1244 twips; the list is as wide as its columns.
    const int widths[3] = {48, 83, 83};
    // The pixel widths are the twips divided by 15 and rounded: 714 / 15 = 47.6 gives 48, 1244 /
    // 15 = 82.9 gives 83.
    for (int c = 0; c < 3; ++c) lvwAveLimit->setColumnWidth(c, widths[c]);
    lvwAveLimit->setFixedWidth(widths[0] + widths[1] + widths[2] + 2 * lvwAveLimit->frameWidth() +
                               lvwAveLimit->verticalScrollBar()->sizeHint().width() + 2);
    // LimitSort is read at each click and not captured, so the window may point it at other memory
    // later without connecting again.
    connect(lvwAveLimit->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A list with items only; the last column clicked reverses, another keeps
        // the direction.
        if (limitModel->count() > 0) limitModel->sortBy(column, LimitSort->click(column));
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvwMedia);
    auto* grids = new QVBoxLayout;
    grids->addWidget(grdMatchExt);
    auto* lower = new QHBoxLayout;
    lower->addWidget(grdMatchSingle, 1);
    lower->addWidget(lvwAveLimit);
    grids->addLayout(lower, 1);
    layout->addLayout(grids, 1);
}

// The grid's own edit switch is the state; no second flag is kept that could disagree with it.
bool AveMatchDisplay::GridReady() const { return grdMatchSingle->editOn(); }
void AveMatchDisplay::setGridReady(bool on) { grdMatchSingle->setEditOn(on); }

// The rows are counted from the bottom because the six label rows always end the grid. For G = 2
// there are R = 15 rows: 1 and 5 pass through r % 4 == 1, 11, 12 and 14 through r >= R - 6 = 9,
// while 9, 10 and 13 (back 6, 5 and 2) hold computed values and are refused. The back test is
// needed first, since 9 and 13 also satisfy r % 4 == 1.
bool AveMatchDisplay::CellEditable(int r, int c) const {
    const int R = grdMatchSingle->rows();
    if (c != 5 || r < 0 || r >= R) return false;
    const int back = R - r;
    if (back == 2 || back == 5 || back == 6) return false;
    if (grdMatchSingle->cellBackColor(r, c) == FlexGrid::kHeaderBack) return false;
    return r >= R - 6 || r % 4 == 1;
}

// Expects a row that CellEditable accepts; a header or average row is not refused here and would
// map to some group.
QString* AveMatchDisplay::EditedField(AveMatchRow& row, int r) const {
    const int R = grdMatchSingle->rows();
    if (r == R - 1) return &row.AveAdjRange();
    if (r == R - 3) return &row.AveRange();
    if (r == R - 4) return &row.SuperRange();
    // Value row 4g + 1 gives g back: row 5 is group 1. A row with fewer groups than the layout
    // yields null, so the caller has to test the result.
    const int g = (r - 1) / 4;
    return r >= 1 && g < row.GroupRange().size() ? &row.GroupRange()[g] : nullptr;
}

int32_t AveMatchDisplay::ShowAveMatchTable(bool withHits) {
    using namespace AveMatchDisplay_detail;
    if (rows_.empty()) return 0;
    const AveMatchRow& first = rows_.front();
    // Both counts are kept as members because ShowAveMatchRow and StoreGridEdits must use the
    // layout's shape, not that of the row they handle.
    headLines_ = HeadLineCount(first);
    groups_ = GroupCount(first);
    const int32_t S = headLines_, G = groups_;

    // The qualified name is required: inside the class the member MaxFileNumber hides the free
    // function.
    MaxFileNumber = oddsmatch::MaxFileNumber(rows_);
    FillMatchMediaList(lvwMedia, mediaModel, rows_, S, withHits);
    // Editing stays off while the grid is cleared, resized and filled, and is switched on again
    // after the first row is shown.
    setGridReady(false);

    FlexGrid* ext = grdMatchExt;
    SetUpMatchExtGrid(ext, first, S);

    FlexGrid* single = grdMatchSingle;
    single->clear();
    single->setMergeCells(true);
    // Four rows per group, one empty row at 4G as a gap, then the six label rows.
    single->setRows(4 * G + 7);
    for (int32_t g = 0; g < G; ++g) {
        for (int c = 0; c < 5; ++c) {
            headerCell(single, 4 * g, c);
            // Files are numbered from 1 across the groups: g = 1, c = 2 gives 5 + 2 + 1 = 8.
            single->setText(4 * g, c, QString::number(5 * g + c + 1) + QStringLiteral("匹配"));
            single->setCellBackColor(4 * g + 2, c, kPaleYellow);
        }
        headerCell(single, 4 * g, 5);
        single->setText(4 * g, 5, GroupHeaderText(g, 7));
    }
    for (int k = 0; k < 6; ++k) {
        const int r = 4 * G + 1 + k;
        for (int c = 0; c < 5; ++c) {
            headerCell(single, r, c);
            // The same text goes into all five columns so that merging shows it as one label.
            single->setText(r, c, kLabels[k]);
            single->setMergeCol(c, true);
        }
        single->setMergeRow(r, true);
    }

    // CurrentRow counts from 1 while ShowAveMatchRow takes an index from 0, so both name the same
    // row here.
    CurrentRow = 1;
    ShowAveMatchRow(0);
    setGridReady(true);
    return int32_t(rows_.size());
}

void AveMatchDisplay::ShowAveMatchRow(int32_t index) {
    if (index < 0 || size_t(index) >= rows_.size()) return;
    const AveMatchRow& r = rows_[size_t(index)];
    const int32_t precision = model::MatchPrecision;
    const int32_t G = groups_;

    const QStringList values = ExtGridValues(r, headLines_);
    for (int c = 0; c < values.size(); ++c) grdMatchExt->setText(1, c, values[c]);

    FlexGrid* single = grdMatchSingle;
    // The loop runs over the layout's groups even if this row has fewer. The missing values come
    // back as empty texts, which wipes what the previously shown row left in those cells.
    for (int32_t g = 0; g < G; ++g) {
        for (int c = 0; c < 5; ++c) {
            const int32_t j = 5 * g + c;
            single->setText(4 * g + 1, c, SetHitsText(r, j));
            single->setText(4 * g + 2, c, SetAveText(r, j, 0, precision));
            single->setText(4 * g + 3, c, SetAveText(r, j, 2, precision));
        }
        single->setText(4 * g + 1, 5, r.GroupRange().value(g));
        single->setText(4 * g + 2, 5, r.GroupSpare().value(g));
    }
    single->setText(4 * G + 1, 5, ComputedRangeText(r.AllMin(), r.AllMax()));
    single->setText(4 * G + 2, 5, ComputedRangeText(r.GroupMin(), r.GroupMax()));
    single->setText(4 * G + 3, 5, r.SuperRange());
    single->setText(4 * G + 4, 5, r.AveRange());
    // A sum of 0 stands for averages not yet calculated, the state ClearAveMatchRanges leaves, and
    // shows as an empty cell.
    single->setText(4 * G + 5, 5,
                    r.AveMin + r.AveMax == 0.0f
                        ? QString()
                        : AveText(r.AveMin, precision) + u'-' + AveText(r.AveMax, precision));
    single->setText(4 * G + 6, 5, r.AveAdjRange());

    {
        ui::RedrawLock lock(lvwAveLimit);
        limitModel->clear();
        limitModel->beginBatch();
        // Two digits, the point and the decimals: precision 2 gives 5, enough for 12.80, and 8.40
        // is padded to the same width. A negative precision counts as 0.
        const int32_t width = std::max(precision, 0) + 3;
        for (int h = 0; h < 15; ++h) {
            const float lo = r.HitAve()[0][size_t(h)], hi = r.HitAve()[1][size_t(h)];
            // A lowest average of 0 means there is none for this hit count, so the list has no
            // line for it.
            if (lo == 0.0f) continue;
            limitModel->addRow(QString(), {ui::KeyedListModel::padCell(QString::number(h), 2, true),
                                           ui::KeyedListModel::padCell(AveText(lo, precision), width, true),
                                           ui::KeyedListModel::padCell(AveText(hi, precision), width, true)});
        }
        limitModel->endBatch();
    }

    // Fitting comes last because the widths depend on the texts just written.
    grdMatchExt->AutoFitGridColumns(0);
    grdMatchSingle->AutoFitGridColumns(240);
}

void AveMatchDisplay::StoreGridEdits(int32_t index) {
    if (index < 0 || size_t(index) >= rows_.size()) return;
    const int32_t G = groups_;
    if (grdMatchSingle->rows() != 4 * G + 7) return;  // no layout built yet
    AveMatchRow& r = rows_[size_t(index)];
    // Bounded by the layout and by the row: cells beyond the row's groups are dropped, and groups
    // beyond the layout keep their old text.
    for (int32_t g = 0; g < G && g < r.GroupRange().size(); ++g)
        r.GroupRange()[g] = grdMatchSingle->text(4 * g + 1, 5);
    // Texts are copied as typed, without parsing; computed rows such as 平均差值 are not read back.
    r.SuperRange() = grdMatchSingle->text(4 * G + 3, 5);
    r.AveRange() = grdMatchSingle->text(4 * G + 4, 5);
    r.AveAdjRange() = grdMatchSingle->text(4 * G + 6, 5);
}

}  // namespace oddsmatch
