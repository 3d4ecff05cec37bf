#pragma once
// "赔率匹配统计选项": the modal options dialog of the odds-matching command. Its five run
// buttons check their inputs, write the matching options (stats::MatchOptions) and close the
// dialog; cancel and the close box close it with the output folder and the front inputs
// emptied, so the command runs nothing. The controls live on in the settings store.
#include <QDialog>
#include <array>

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
namespace ui {
class MouseUpButton;
class SettingsBinder;
}  // namespace ui

namespace oddsmatch {

class frmOddsMatch : public QDialog {
public:
    explicit frmOddsMatch(MainServices& services, QWidget* parent = nullptr);
    ~frmOddsMatch() override;

    // The buttons' commands; `shift` is the modifier mask of the release (Shift 1, Ctrl 2,
    // Alt 4).
    void cmdOdds_Click();
    void cmdDing_Click();
    void cmdFree_Click();
    void cmdExt_Click(int shift);
    void cmdSingle_Click();
    void cmdCancel_Click();

    QComboBox *cboIssueFrom, *cboIssueTo;
    QLineEdit *txtPath, *txt3Ding, *txt4Ding, *txtMatchFree, *txtMatchExt, *txtMatchMinus, *txtMatchSingle;
    std::array<QRadioButton*, 2> optOdds;
    std::array<QRadioButton*, 12> optSort;
    std::array<QCheckBox*, 6> chkItem;
    QCheckBox* chkDingSort;
    ui::MouseUpButton *cmdOdds, *cmdDing, *cmdFree, *cmdExt, *cmdSingle, *cmdCancel;

protected:
    void done(int r) override;

private:
    void buildUi();
    void loadSettings();
    void saveSettings();
    // Both issue lists chosen.
    bool rangeChosen() const;
    // The output folder exists or was made now.
    bool outFolderReady() const;
    // Writes what every button sets: output folder, odds kind; empties the front inputs.
    void setCommon();
    void setRange();
    void warn(const QString& text);

    MainServices& services_;
    ui::SettingsBinder* binder_;
    bool closed_ = false;
};

}  // namespace oddsmatch
