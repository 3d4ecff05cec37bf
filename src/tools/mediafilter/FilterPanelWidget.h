#pragma once
// The condition panel of the two filter dialogs: the filter-select rows of the schema-driven
// condition panel (check boxes, pattern combos with their history lists, range boxes with
// their key rules, the single-bet box), under the names the dialogs use.
#include <array>

#include "tools/batchfilter/ConditionPanel.h"
#include "tools/mediafilter/FilterFiles.h"
#include "tools/mediafilter/FilterPanel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

namespace mediafilter {

class FilterPanelWidget : public batchfilter::ConditionPanel {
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
};

}  // namespace mediafilter
