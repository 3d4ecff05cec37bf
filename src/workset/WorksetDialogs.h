#pragma once
// The option dialogs of the working set's match commands: the match choice (frmMediaSelect),
// the exchange scheme (frmExchange) and the replace choice (frmMediaReplace). Each is shown
// modally by its command and leaves its answer in public members; Cancel and the window
// frame leave the empty answer.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QRadioButton;
class QSpinBox;

// "媒体场次选择": 14 match boxes; the select button keeps the checked matches.
class frmMediaSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmMediaSelect(QWidget* parent = nullptr);
    // The 0-based checked matches, ascending; empty after Cancel.
    std::vector<int32_t> SelectGames;

    QCheckBox* chkGame(int i) const { return chkGame_[i]; }
    void cmdAll_Click(bool on);
    // Checks the first nine matches of the current issue's odds order and clears the other
    // five; with Shift the other way round.
    void cmdX9_Click(int shift);
    void cmdSelect_Click();
    void cmdCancel_Click();

private:
    QCheckBox* chkGame_[14] = {};
};

// Exchange scheme: for each match a box and the number of the match whose mask it takes.
class frmExchange : public QDialog {
    Q_OBJECT
public:
    explicit frmExchange(QWidget* parent = nullptr);
    // (target, source) pairs, 0-based; empty after Cancel.
    std::vector<std::pair<int32_t, int32_t>> ExchangeMap;
    // Where "尚未勾选/设置场次置换方案。" goes when OK finds no pair.
    std::function<void(const QString&)> SetPanelText;

    QCheckBox* chkGame(int i) const { return chkGame_[i]; }
    QSpinBox* txtGame(int i) const { return txtGame_[i]; }
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QCheckBox* chkGame_[14] = {};
    QSpinBox* txtGame_[14] = {};
};

// "媒体替换选项": the matches to replace and the mask to write.
class frmMediaReplace : public QDialog {
    Q_OBJECT
public:
    explicit frmMediaReplace(QWidget* parent = nullptr);
    std::vector<int32_t> ReplaceGames;  // 0-based, ascending; empty after Cancel
    uint8_t ReplaceMask = 255;          // 0..7, 255 after Cancel

    QCheckBox* chkGame(int i) const { return chkGame_[i]; }
    QRadioButton* optReplace(int i) const { return optReplace_[i]; }
    void cmdReplace_Click();
    void cmdCancel_Click();

protected:
    void done(int r) override;

private:
    int chosenOption() const;
    QCheckBox* chkGame_[14] = {};
    QRadioButton* optReplace_[8] = {};
};
