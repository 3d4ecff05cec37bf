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
class QComboBox;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QSpinBox;

// "媒体场次选择": 14 match boxes; the select button hands over the ticked matches. The ticks
// are kept in the setting "Selected_Games" ("1"/"0" per match joined by "~"), read when the
// dialog is made and written on every close.
class frmMediaSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmMediaSelect(QWidget* parent = nullptr);
    // The 0-based ticked matches, ascending; empty after Cancel or the close box.
    std::vector<int32_t> SelectedGames;

    QCheckBox* chkGame(int i) const { return chkGame_[i]; }
    void cmdAll_Click();
    void cmdClear_Click();
    // Ticks the first nine matches of the current issue's odds order and unticks the other
    // five; with Shift alone held the other way round. Nothing without an odds order.
    void cmdX9_MouseUp(int shift);
    // Hands over the ticked matches and closes; nothing when no match is ticked.
    void cmdSelect_MouseUp();
    void cmdCancel_Click();

protected:
    void done(int r) override;
    // The dialog has no default button: Enter on a match box changes nothing.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCheckBox* chkGame_[14] = {};
};

// "媒体场次置换": per match a tick and the number of the match whose choices it takes. The
// rows live in the state file QuarnelbyCenter.Exchange (14 lines "tick TAB list index"),
// written on every close, and can be exported to and imported from scheme files.
class frmExchange : public QDialog {
    Q_OBJECT
public:
    explicit frmExchange(QWidget* parent = nullptr);
    // (target, source) pairs, 0-based, one per usable ticked row in row order; empty after
    // Cancel or the close box.
    std::vector<std::pair<int32_t, int32_t>> ExchangeScheme;
    // Where the dialog's status texts go.
    std::function<void(const QString&)> SetPanelText;

    QCheckBox* chkExchange(int i) const { return chkExchange_[i]; }
    QComboBox* cboExchange(int i) const { return cboExchange_[i]; }

    // The rows as scheme file text.
    QString SchemeText() const;
    // Applies scheme file text to the rows: the empty text ticks every row with its own
    // number; a text of fewer than 14 lines changes nothing; malformed lines leave their row
    // alone. False when a line's number cannot be read (the rows before it keep their change).
    bool ApplySchemeText(const QString& text);
    // The usable ticked rows as (target, source) pairs.
    std::vector<std::pair<int32_t, int32_t>> BuildScheme() const;

    void cmdOK_MouseUp();
    void cmdCancel_Click();
    void cmdExport_MouseUp();
    void cmdImport_MouseUp();
    // A mouse release on header label 0 ("序号√"), 1 ("场次") or 2 ("置换到").
    void lblExchange_MouseUp(int index, int shift);

    // The state file beside the program.
    static QString StateFile();

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void panel(const QString& text);
    QString presetFile() const;
    // Writes the rows to a scheme file: `done` when written, else the file and the reason.
    QString writeScheme(const QString& path, const QString& done) const;
    QCheckBox* chkExchange_[14] = {};
    QComboBox* cboExchange_[14] = {};
    QLabel* lblExchange_[3] = {};
    bool closed_ = false;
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
    // The dialog has no default button: Enter on a match box changes nothing.
    void keyPressEvent(QKeyEvent* e) override;

private:
    int chosenOption() const;
    QCheckBox* chkGame_[14] = {};
    QRadioButton* optReplace_[8] = {};
};
