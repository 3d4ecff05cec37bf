#pragma once
// "批量媒体排序选取(Pherran)": per issue of a range, the media of one kind from the issue's
// folder, thinned and sorted with the front and back parts kept ("批量排序选取"), or the
// media of listed authors ("按作者选取"), written as one file per issue (SortBatEngine.h).
// The kind list lives on in QuarnelbyCenter.media5.lst. Esc asks a run to stop after the
// issue in hand; while a run is busy Cancel and the close box are refused.
#include <QSet>
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/select/SortBatEngine.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace ui {
class MouseUpButton;
}
namespace kit {
class IssueRangePanel;
}

namespace sortbat {

class frmSortBat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmSortBat(MainServices* main, QWidget* parent = nullptr);
    ~frmSortBat() override;

    void cmdStart_MouseUp();
    void cmdAuthor_MouseUp();
    void cmdBrowse_MouseUp();
    void cmdCancel_MouseUp() { cancel(); }
    // The kind box lost the focus: its text joins the kind list when new.
    void cboMedia_LostFocus();

    // The run's issue set: the issue frame's set, then the current issue when "同时处理当期数据"
    // is checked. A range bound beyond a Long gives no issue at all and its error in `failure`.
    std::vector<int32_t> GetIssueSet(std::optional<vb::Error>* failure = nullptr) const;
    int32_t FormatIndex() const;

    // Called at each turn of a run's message loop (tests press Esc here).
    std::function<void()> onRunYield;

    QComboBox *cboMedia, *cboSort, *cboDisperse;
    QCheckBox *chkSort, *chkFront, *chkBehind, *chkExclude1, *chkDisperse, *chkExclude2, *chkCurrent;
    std::array<QRadioButton*, 2> optSort{};
    std::array<QRadioButton*, 4> optFormat{};
    QLineEdit *txtFront, *txtBehind, *txtSelect, *txtOutput;
    QPlainTextEdit* txtAuthor;
    QLabel* lblProgress;
    ui::MouseUpButton *cmdStart, *cmdAuthor, *cmdCancel, *cmdBrowse;
    kit::IssueRangePanel* fraIssue;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void unload() override;

private:
    void buildUi();
    void bindSettings();
    void status(const QString& text);
    void run(const SortBatRequest& request, const QString& caption);

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    QSet<QString> kinds_;
    bool unloaded_ = false;
};

// Makes "frmSortBat" known to the tool-window registry.
void RegisterSortBatWindow(std::function<MainServices*()> services);

}  // namespace sortbat
