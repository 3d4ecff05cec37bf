#pragma once
// The cover panel's cover list (lvwCover0): one checkable row per cover count with its bets
// and theoretical prize, the selected-bet total (lblCount0), and the selection commands: a
// row toggled by the user (with Shift: the range from the last toggled row), by cover-count
// range, by prize range, invert, all and none.
//
// The rows carry their own bet counts, so every command works on the rows on screen also
// when the program-wide analysis has been emptied (a split that failed or was stopped) or
// replaced (a combination cover).
#include <QWidget>
#include <cstdint>
#include <vector>

#include "tools/cover/CoverEngine.h"

class QLabel;
class QTreeView;

namespace cover {

class CoverListModel;

class CoverList : public QWidget {
    Q_OBJECT
public:
    explicit CoverList(QWidget* parent = nullptr);
    ~CoverList() override;

    // Replaces the rows; the total follows them and the last toggled row is forgotten.
    void setRows(std::vector<CoverRow> rows);
    const std::vector<CoverRow>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    int64_t selectedTotal() const { return total_; }

    QTreeView* view() const { return view_; }
    QLabel* totalLabel() const { return lblCount0_; }

    // A row toggled by the user (lvwCover0_ItemCheck): the total follows; with `shift` and a
    // remembered row other than this one, the rows between take this row's state and the
    // memory is cleared; otherwise this row is remembered.
    void userToggled(int row, bool on, bool shift);
    // Rows a..b (either order, both included) take the state.
    void CheckCoverRange(int a, int b, bool on);
    // Rows whose cover count (prize) lies in min..max checked, the others cleared.
    void selectCountRange(int32_t min, int32_t max);
    void selectPrizeRange(int32_t min, int32_t max);
    void reverse();
    void selectAll();
    void clearAll();

Q_SIGNALS:
    void totalChanged(qint64 total);

private:
    void setCheck(int row, bool on);
    void showTotal();

    CoverListModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    QLabel* lblCount0_ = nullptr;
    std::vector<CoverRow> rows_;
    int64_t total_ = 0;
    int last_ = -1;  // last toggled row; -1: none
};

}  // namespace cover
