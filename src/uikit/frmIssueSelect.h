#pragma once
// The issue selection dialog "√足彩期次选择": the drawn issues above, the chosen ones below.
// It hands the choice to the tool that opened it through QuarnelbyCenter.r.issue, written
// whenever the dialog closes (the tools read it with issueselect::ReadChosenIssues).
#include <QDialog>

#include "uikit/IssueChooser.h"

class QComboBox;
class QTreeWidget;
class MainServices;

class frmIssueSelect : public QDialog {
public:
    explicit frmIssueSelect(MainServices* services, QWidget* owner = nullptr);
    ~frmIssueSelect() override;

    void cmdAddAll() { chooser_->cmdAddAll(); }
    void cmdAddSelected() { chooser_->cmdAddSelected(); }
    void cmdAddMoney() { chooser_->cmdAddMoney(); }
    void cmdAddSequ() { chooser_->cmdAddSequ(); }
    void cmdRefresh() { chooser_->cmdRefresh(); }
    void cmdRightClear() { chooser_->cmdRightClear(); }
    void cmdRightClearAll() { chooser_->cmdRightClearAll(); }
    void cmdRightImport() { chooser_->cmdRightImport(); }
    void cmdRightExport() { chooser_->cmdRightExport(); }
    void sortColumn(bool right, int column) { chooser_->sortColumn(right, column); }

    QList<issueselect::IssueRow> leftRows() const { return chooser_->leftRows(); }
    QList<issueselect::IssueRow> rightRows() const { return chooser_->rightRows(); }
    void setLeftRows(const QList<issueselect::IssueRow>& rows) { chooser_->setLeftRows(rows); }
    QString leftCount() const { return chooser_->leftCount(); }
    QString rightCount() const { return chooser_->rightCount(); }

    QTreeWidget* lvwLeft = nullptr;
    QTreeWidget* lvwRight = nullptr;
    QComboBox* cboMoney = nullptr;
    QComboBox* cboSequ = nullptr;

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void saveState();

    issueselect::IssueChooser* chooser_ = nullptr;
    bool saved_ = false;
};

namespace issueselect {
// Registers "frmIssueSelect" with the tool-window registry.
void RegisterIssueSelect(std::function<MainServices*()> services);
}  // namespace issueselect
