#pragma once
// The media list over the working set: one row per media, the 13 columns of the working
// set, the live or "×" icon in the first column. Reorderings and removals reach the view
// in one reset; kill marks and refreshed cells as one changed range.
#include <QAbstractTableModel>
#include <QIcon>

#include "workset/MediaWorkingSet.h"

class QTreeView;

class MediaListModel : public QAbstractTableModel, public MediaWorkingSetListener {
    Q_OBJECT
public:
    explicit MediaListModel(MediaWorkingSet& ws, QObject* parent = nullptr);
    ~MediaListModel() override;

    // Null once the working set is gone.
    MediaWorkingSet* WorkingSet() const { return ws_; }
    void setIcons(const QIcon& live, const QIcon& killed) {
        live_ = live;
        killed_ = killed;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // MediaWorkingSetListener
    void aboutToReset() override;
    void resetDone() override;
    void aboutToAppend(int first0, int last0) override;
    void appended() override;
    void rowsChanged(int first0, int last0) override;
    void workingSetGone() override;
    void aboutToAddColumns(int first0, int last0) override;
    void columnsAdded() override;

private:
    MediaWorkingSet* ws_;
    QIcon live_, killed_;
};

namespace workset {

// Builds the working set's list over the main window's media list `host`: a view that
// covers the host and is shown, hidden and sized with it. Header clicks sort the working set,
// a row click chooses the current media (and the tool tip), Ctrl+C and the right button's
// menu request reach the host as if they had happened there. Returns the view.
QTreeView* AttachMediaList(QWidget* host, MediaWorkingSet& ws);

// The 1-based positions of the selected rows of the list.
std::vector<int32_t> SelectedRows(QTreeView* view);

// Fits the columns to their contents and headers (looking at the first rows only when the
// list is long).
void lvwMedia_AutoSize(QTreeView* view);

}  // namespace workset
