#pragma once
// "媒体复式匹配选项": edits the pattern text and the match mode of the media match and leaves
// them in stats::MatchPattern, MatchPatternType and MatchPatternCtn. The controls are
// restored from and saved to the settings Match_Combo, Match_Type and Match_Ctn.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hitstats {

class frmMediaMatch : public QDialog {
public:
    // `selectedCombo` gives the "组合" text of the media row last clicked (empty when none).
    explicit frmMediaMatch(std::function<QString()> selectedCombo, QWidget* parent = nullptr);

    void cmd310_Click(int index);
    void cmdMatch_Click();
    void cmdCancel_Click();

    QLineEdit* txtCombo = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* cmd310[9] = {};
    QRadioButton* optMatch[4] = {};
    QRadioButton* optCtn[2] = {};
    QPushButton* cmdMatch = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void txtCombo_Change();
    void saveSettings();
    std::function<QString()> selectedCombo_;
    bool accepted_ = false;
    bool saved_ = false;
};

}  // namespace hitstats
