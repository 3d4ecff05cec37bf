#pragma once
// "智能媒体生成与统计(Corvel定制)": two tools in one window. " 智能媒体生成 " makes groups of
// intelligent media of one layout from the current issue's odds, screened by the three rows
// of " 智能媒体筛选 ", and writes each group as a super-media file and as its distinct single
// bets (CorvelIntGen). " 智能媒体统计 " lists media files and reads for each the hit
// distribution against the main window's result and five run and interval measures of the
// hit patterns (CorvelIntStat); the list lives in QuarnelbyCenter.CorvelFiles.txt and can be
// exported. Esc stops a generation run; while a run goes the window stays open.
#include <QString>
#include <array>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/customgen/CorvelIntGen.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
}

namespace customgen {

class frmCorvelInt : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelInt(MainServices* services, QWidget* parent = nullptr);
    ~frmCorvelInt() override;

    // The inputs of a generation run as the controls hold them.
    CorvelGenInput GenInput() const;

    void cmdGen_MouseUp();
    void cmdBrowseFolder_MouseUp();
    void cmdStat_MouseUp();
    void cmdExport_MouseUp();

    QComboBox* cboMedia = nullptr;
    QLineEdit *txtCount = nullptr, *txtGroup = nullptr, *txtFolder = nullptr;
    QCheckBox *chkEnhanced = nullptr, *chkReverse = nullptr, *chkMedia = nullptr, *chkSingle = nullptr;
    std::array<QCheckBox*, 3> chkFilter{};
    std::array<QLineEdit*, 3> txtCombo{};
    std::array<QRadioButton*, 6> optFilter{};
    std::array<QComboBox*, 3> cboMatch{};
    std::array<QLineEdit*, 3> txtRange{};
    ui::MouseUpButton *cmdGen = nullptr, *cmdCancel = nullptr, *cmdBrowseFolder = nullptr;
    ui::MouseUpButton *cmdStat = nullptr, *cmdExport = nullptr;
    panel::FileListPanel* lvwFile = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void status(const QString& text);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    QString exportFile_;  // the export dialog's last file, while the window lives
};

// Makes "frmCorvelInt" known to the tool-window registry.
void RegisterCorvelIntWindow(MainServices& services);

}  // namespace customgen
