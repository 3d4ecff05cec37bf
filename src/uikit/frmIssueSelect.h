#pragma once
// The issue selection dialog "√足彩期次选择": the drawn issues above, the chosen ones below.
// It hands the choice to the tool that opened it through QuarnelbyCenter.r.issue, written
// whenever the dialog closes (the tools read it with issueselect::ReadChosenIssues).
#include <QDialog>
#include <QSet>

#include "uikit/IssueSelectFile.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class MainServices;

class frmIssueSelect : public QDialog {
public:
    explicit frmIssueSelect(MainServices* services, QWidget* owner = nullptr);
    ~frmIssueSelect() override;

    void cmdAddAll();
    void cmdAddSelected();
    void cmdAddMoney();
    void cmdAddSequ();
    void cmdRefresh();
    void cmdRightClear();
    void cmdRightClearAll();
    void cmdRightImport();
    void cmdRightExport();
    void sortColumn(bool right, int column);

    QList<issueselect::IssueRow> leftRows() const;
    QList<issueselect::IssueRow> rightRows() const;
    void setLeftRows(const QList<issueselect::IssueRow>& rows);
    QString leftCount() const;
    QString rightCount() const;

    QTreeWidget* lvwLeft = nullptr;
    QTreeWidget* lvwRight = nullptr;
    QComboBox* cboMoney = nullptr;
    QComboBox* cboSequ = nullptr;

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Adds the upper rows that pass `take` and are not chosen yet; the number added.
    int addRows(const std::function<bool(const QStringList&)>& take);
    int addRight(const issueselect::IssueRow& row);
    void showCounts();
    void message(const QString& text);
    void saveState();
    int addRange(QComboBox* box, int cell, const QString& text);

    MainServices* services_;
    QLabel *lblIssueLeft = nullptr, *lblIssueRight = nullptr;
    QSet<int32_t> chosen_;
    bool saved_ = false;
};

namespace issueselect {
// Registers "frmIssueSelect" with the tool-window registry.
void RegisterIssueSelect(std::function<MainServices*()> services);
}  // namespace issueselect
