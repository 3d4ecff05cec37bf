#pragma once
// "批量智能媒体生成(Gorsk)": random batches of intelligent media for the current issue. The
// layouts follow the stake-count sequence "媒体注数：", the results the odds or the votes; each
// group is sorted, numbered and written into 排序/ with a slice into 选取/ (the run is
// generate::RunIntGorsk). The window also holds the condition block " 媒体过滤 " with its
// condition files and single-bet entry; the run does not apply it, and the conditions start
// from their design values at every opening. Settings live under the keys IntGorsk_*; the
// name and author lists are read from QuarnelbyCenter.media.lst / .author.lst and never
// written back. Esc stops a run; while it goes the window is not closed by the user.
#include <QString>
#include <array>

#include "generate/IntGorskRun.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace batchfilter {
class ConditionPanel;
}
namespace kit {
class IssueRangePanel;
}
namespace ui {
class MouseUpButton;
}

namespace customgen {

class frmIntGorsk : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntGorsk(MainServices* services, QWidget* parent = nullptr);
    ~frmIntGorsk() override;

    static QString MediaListFile();   // QuarnelbyCenter.media.lst
    static QString AuthorListFile();  // QuarnelbyCenter.author.lst

    // The inputs of a run as the controls hold them.
    generate::IntGorskInput RunInput() const;

    void cmdInt_MouseUp();
    void cmdBrowse_MouseUp();

    QLineEdit* txtOutput = nullptr;
    ui::MouseUpButton* cmdBrowse = nullptr;
    std::array<QRadioButton*, 4> optFormat{};
    QLineEdit* txtIndex = nullptr;
    std::array<QRadioButton*, 3> optBase{};
    QCheckBox *chkEnhanced = nullptr, *chkExclude = nullptr, *chkSame = nullptr;
    QLineEdit *txtTask = nullptr, *txtGroup = nullptr, *txtSize = nullptr, *txtRepeat = nullptr;
    QComboBox* cboGames = nullptr;
    QCheckBox* chkSort = nullptr;
    QComboBox* cboSort = nullptr;
    std::array<QRadioButton*, 2> optSort{};
    QCheckBox* chkSelect = nullptr;
    QLineEdit *txtFrom = nullptr, *txtSelect = nullptr;
    kit::IssueRangePanel* fraIssue = nullptr;
    batchfilter::ConditionPanel* panel = nullptr;
    ui::MouseUpButton *cmdExport = nullptr, *cmdImport = nullptr, *cmdInt = nullptr, *cmdCancel = nullptr;
    QLabel* lblProgress = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    void bindSettings();

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
};

// Makes "frmIntGorsk" known to the tool-window registry.
void RegisterIntGorskWindow(MainServices& services);

}  // namespace customgen
