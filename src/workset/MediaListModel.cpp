/*
 * Presents a working set as a flat table and builds the tree view that displays it. The model
 * stores no rows: cell texts come from the working set on request, and the working set's listener
 * calls, made before and after it changes its list, are turned into Qt's begin and end
 * notifications. AttachMediaList lays the view over a host widget, passes header and row clicks to
 * the working set, and hands Ctrl+C and menu requests back to the host. Model and working set
 * point at each other, so whichever goes first unhooks itself from the other.
 */
#include "workset/MediaListModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <set>

MediaListModel::MediaListModel(MediaWorkingSet& ws, QObject* parent) : QAbstractTableModel(parent), ws_(&ws) {
    ws_->setListener(this);
}

MediaListModel::~MediaListModel() {
    // Null here means the working set went first and workingSetGone already cut the link;
    // otherwise it would keep calling a deleted listener.
    if (ws_) ws_->setListener(nullptr);
}

void MediaListModel::workingSetGone() {
    // The pointer changes inside a reset, so the view drops its rows and asks again, now finding a
    // row count of 0.
    beginResetModel();
    ws_ = nullptr;
    endResetModel();
}

int MediaListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a media row, and rows have no children; answering 0 keeps the tree flat.
    return parent.isValid() || !ws_ ? 0 : ws_->Count();
}

int MediaListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return ws_ ? ws_->VisibleColumnCount() : MediaWorkingSet::ColumnCount;
}

QVariant MediaListModel::data(const QModelIndex& index, int role) const {
    if (!ws_ || !index.isValid() || index.row() >= ws_->Count()) return {};
    const MediaWorkingSet::Entry& e = ws_->at0(size_t(index.row()));
    switch (role) {
        case Qt::DisplayRole:
            return MediaWorkingSet::CellText(e, index.column());
        case Qt::DecorationRole:
            if (index.column() == MediaWorkingSet::ColName) return e.media.Killed() ? killed_ : live_;
            return {};
        case Qt::ToolTipRole:
            return ws_->ToolTip().isEmpty() ? QVariant() : QVariant(ws_->ToolTip());
        default:
            return {};
    }
}

QVariant MediaListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return MediaWorkingSet::ColumnCaption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void MediaListModel::aboutToReset() { beginResetModel(); }
void MediaListModel::resetDone() { endResetModel(); }
void MediaListModel::aboutToAppend(int first0, int last0) { beginInsertRows({}, first0, last0); }
void MediaListModel::appended() { endInsertRows(); }
void MediaListModel::rowsChanged(int first0, int last0) {
    // The range spans whole rows: with 13 columns showing, a change of row 4 covers cells (4, 0)
    // to (4, 12).
    Q_EMIT dataChanged(index(first0, 0), index(last0, columnCount() - 1));
}
void MediaListModel::aboutToAddColumns(int first0, int last0) { beginInsertColumns({}, first0, last0); }
void MediaListModel::columnsAdded() { endInsertColumns(); }

namespace workset {

namespace {

// Keeps the view over its host and hands the host's keys and menu requests on.
class HostLink : public QObject {
public:
    // The link is a child of the view and is deleted with it. The first fit() is needed because
    // the host may already have its final size and send no further resize.
    HostLink(QWidget* host, QTreeView* view) : QObject(view), host_(host), view_(view) {
        host->installEventFilter(this);
        view->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == host_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) fit();
        if (watched == view_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Only these three modifiers count, so keypad bits do not disturb the match, while
            // Ctrl+Shift+C stays with the view.
            const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (k->key() == Qt::Key_C && mods == Qt::ControlModifier) {
                // sendEvent delivers before it returns, so an event on the stack is enough.
                // Returning true then keeps the view from also handling the key.
                QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers());
                QCoreApplication::sendEvent(host_, &copy);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void fit() { view_->setGeometry(0, 0, host_->width(), host_->height()); }
    QWidget* host_;
    QTreeView* view_;
};

}  // namespace

QTreeView* AttachMediaList(QWidget* host, MediaWorkingSet& ws) {
    auto* view = new QTreeView(host);
    view->setObjectName(QStringLiteral("lvwMediaView"));
    auto* model = new MediaListModel(ws, view);
    QStyle* st = view->style();
    model->setIcons(st->standardIcon(QStyle::SP_FileIcon), st->standardIcon(QStyle::SP_DialogCancelButton));
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(false);
    view->header()->setSectionsClickable(true);
    view->header()->setStretchLastSection(false);
    // Initial widths (twips at 15 a pixel).
    const int twips[MediaWorkingSet::ColumnCount] = {3641, 2540, 1524, 1270, 794, 794, 794,
                                                     794,  794,  794,  1270, 952, 9737};
    // Whole pixels, rounded down: 3641 / 15 gives 242 and 794 / 15 gives 52.
    for (int c = 0; c < MediaWorkingSet::ColumnCount; ++c) view->setColumnWidth(c, twips[c] / 15);
    // The "相同" column comes 45 wide when it is added.
    QObject::connect(model, &QAbstractItemModel::columnsInserted, view,
                     [view](const QModelIndex&, int first, int) {
                         if (first == MediaWorkingSet::ColSame) view->setColumnWidth(first, 45);
                     });
    QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [&ws](int column) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ws.ColumnClick(column);
        QApplication::restoreOverrideCursor();
    });
    // View rows count from 0 and the working set's from 1, so the top row arrives as ItemClick(1).
    QObject::connect(view, &QAbstractItemView::clicked, view,
                     [&ws](const QModelIndex& idx) { ws.ItemClick(idx.row() + 1); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [host, view](const QPoint& p) {
        if (host->contextMenuPolicy() != Qt::CustomContextMenu) return;
        const QWidget* target = host;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(host)) target = area->viewport();
        // The point is relative to the view's viewport; it goes through screen coordinates into
        // the host's own, or its viewport's when the host is a scroll area.
        Q_EMIT host->customContextMenuRequested(target->mapFromGlobal(view->viewport()->mapToGlobal(p)));
    });
    new HostLink(host, view);
    view->show();
    return view;
}

std::vector<int32_t> SelectedRows(QTreeView* view) {
    std::vector<int32_t> rows;
    if (!view || !view->selectionModel()) return rows;
    // The selection model promises no row order, hence the sort afterwards.
    for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows.push_back(i.row() + 1);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void lvwMedia_AutoSize(QTreeView* view) {
    if (!view || !view->model()) return;
    for (int c = 0; c < view->model()->columnCount(); ++c) view->resizeColumnToContents(c);
}

}  // namespace workset
