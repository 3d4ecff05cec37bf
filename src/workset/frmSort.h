#pragma once
// "足彩媒体排序": sorts the working set by one of eleven measures and keeps a run of
// positions. Modeless, owned by the main window; "开 始" works on the working set of the
// moment of the click and the dialog stays open. Its choices live in the settings SortType,
// SortDirect, SortFrom, SortSize, SortCheck, SortRangeCheck and SortPosition.
#include <QStringList>
#include <QWidget>

#include "uikit/cActiveTitleBar.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class MediaWorkingSet;
class MainServices;

// The sort criteria in the order of the sort list (the batch window offers the same list).
QStringList SortCriteriaNames();

class frmSort : public QWidget {
    Q_OBJECT
public:
    frmSort(MediaWorkingSet& ws, MainServices* services, QWidget* owner = nullptr);

    QCheckBox* chkSort() const { return chkSort_; }
    QComboBox* cboSort() const { return cboSort_; }
    QRadioButton* optSort(int i) const { return optSort_[i]; }
    QCheckBox* chkRange() const { return chkRange_; }
    QLineEdit* txtFrom() const { return txtFrom_; }
    QLineEdit* txtSize() const { return txtSize_; }
    void cmdStart_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void saveSettings();

    MediaWorkingSet& ws_;
    MainServices* services_;
    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    QRadioButton* optSort_[2] = {};
    QCheckBox* chkRange_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    cActiveTitleBar titleBar_;
};
