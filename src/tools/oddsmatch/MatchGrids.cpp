/*
 * Builds and fills the media list and prepares the extended grid for the matching windows.
 * MakeMatchMediaList creates the table and its model once, and FillMatchMediaList then replaces
 * all rows on each call. The texts, headers and column colours come from the MatchRowText helpers,
 * so list and grid hold only layout.
 */
#include "tools/oddsmatch/MatchGrids.h"

#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "uikit/FlexGrid.h"

namespace oddsmatch {

using uikit::FlexGrid;

void MatchHeaderCell(FlexGrid* grid, int r, int c) {
    grid->setCellBackColor(r, c, FlexGrid::kHeaderBack);
    grid->setCellAlignment(r, c, FlexGrid::kRightCenter);
}

QTableView* MakeMatchMediaList(QWidget* parent, ui::KeyedListModel*& model) {
    auto* list = new QTableView(parent);
    list->setObjectName(QStringLiteral("lvwMedia"));
    // The list is the model's parent, so Qt deletes the model with it and the caller must not.
    model = new ui::KeyedListModel(list);
    model->setHeaders(MatchListHeaders());
    model->setIcons({parent->style()->standardIcon(QStyle::SP_FileIcon)});
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);  // item labels are not edited
    list->verticalHeader()->hide();
    list->setWordWrap(false);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setHighlightSections(false);
    return list;
}

void FillMatchMediaList(QTableView* list, ui::KeyedListModel* model,
                        const std::vector<stats::MatchRecord>& rows, int32_t headLines, bool withHits) {
    ui::RedrawLock lock(list);
    model->clear();
    model->beginBatch();
    for (const stats::MatchRecord& r : rows)
        model->addRow(QString(), MatchListTexts(r, headLines, withHits), 0);
    model->endBatch();
    // Fitted after the batch has ended, so that the new rows are in the model.
    ui::AutoSizeColumns(list);
}

void SetUpMatchExtGrid(FlexGrid* ext, const stats::MatchRecord& first, int32_t headLines) {
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const int32_t S = headLines;
    // The column count follows headLines (4 gives 11 columns), while the header texts follow
    // `first`; the two must describe the same shape.
    ext->clear();
    ext->setCols(S + 7);
    for (int c = 0; c < S + 7; ++c) MatchHeaderCell(ext, 0, c);
    for (int r = 0; r < ext->rows(); ++r) {
        for (int c = 0; c < S + 7; ++c) {
            const ExtColour colour = ExtColumnColour(S, c);
            // Unchanged columns keep the colour they have.
            if (colour != ExtColour::Unchanged)
                ext->setCellForeColor(r, c, colour == ExtColour::Red ? red : blue);
        }
    }
    const QStringList headers = ExtGridHeaders(first);
    for (int c = 0; c < headers.size(); ++c) ext->setText(0, c, headers[c]);
}

}  // namespace oddsmatch
