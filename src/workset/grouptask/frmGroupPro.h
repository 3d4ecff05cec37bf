#pragma once
// "媒体分组保存专业版": the dialog of the working set's grouped save by tasks. The user builds
// the task list, picks the output template and one of three output formats; confirming hands
// the ticked tasks, the format and the template to wssave::GroupSaveState() and closes.
// Cancel and the close box empty the task hand-over (format and template stay as they were).
// Every way out writes the settings, the template history and the task file.
#include <QDialog>

class MainServices;
class QComboBox;
class QRadioButton;

namespace grouptask {

class GroupTaskFrame;
class TemplateHistory;

class frmGroupPro : public QDialog {
    Q_OBJECT
public:
    explicit frmGroupPro(MainServices* services, QWidget* parent = nullptr);
    ~frmGroupPro() override;

    GroupTaskFrame* taskFrame() const { return fraTask_; }
    QComboBox* cboOutput() const { return cboOutput_; }
    QRadioButton* optFormat(int i) const { return optFormat_[i]; }
    TemplateHistory* history() const { return history_; }
    bool cancelled() const { return m_Cancelled; }

    void cmdBrowse();
    void cmdOK();
    void cmdCancel();
    // Saves the window's state (once, on the first way out).
    void unload();

    // The dialog's caption (it names the grouped save in the refusals of others).
    static QString Caption();
    // The files beside the program: the task list and the template history.
    static QString TaskFile();
    static QString HistoryFile();

protected:
    void done(int r) override;

private:
    int chosenFormat() const;

    MainServices* services_;
    GroupTaskFrame* fraTask_ = nullptr;
    QComboBox* cboOutput_ = nullptr;
    TemplateHistory* history_ = nullptr;
    QRadioButton* optFormat_[3] = {};
    bool m_Cancelled = true;
    bool unloaded_ = false;
};

}  // namespace grouptask
