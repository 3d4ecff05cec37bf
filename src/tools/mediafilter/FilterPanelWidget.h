#pragma once
// The condition panel of the two filter dialogs: check boxes, pattern combos with their
// history lists, range boxes with their key rules and the single-bet box.
#include <QWidget>
#include <array>

#include "tools/mediafilter/FilterFiles.h"
#include "tools/mediafilter/FilterPanel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

namespace mediafilter {

class FilterPanelWidget : public QWidget {
public:
    explicit FilterPanelWidget(QWidget* parent = nullptr);

    FilterPanelValues values() const;
    void setValues(const FilterPanelValues& v);

    // History lists of the two pattern combos (files shared with the batch tools).
    void loadHistories();
    void saveHistories();
    // Selected positions, shared with the other filter dialog.
    void restoreComboIndexes();
    void saveComboIndexes() const;

    QCheckBox *chkMedia, *chkAuthor, *chkStakes, *chkDegree, *chkExpect, *chkHits;
    std::array<QCheckBox*, 6> chk310;
    QComboBox *cboMedia, *cboAuthor;
    QLineEdit *txtStakes, *txtDegree, *txtExpect, *txtKai, *txtHits;
    std::array<QLineEdit*, 6> txt310;
    QLabel* lblFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rememberText(QComboBox* combo, HistoryList& list);
    // The key rules of a watched text box; false for boxes without them.
    bool keyBoxOf(const QObject* watched, KeyBox& kind) const;
    HistoryList mediaHistory_, authorHistory_;
};

}  // namespace mediafilter
