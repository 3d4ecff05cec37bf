#pragma once
// "批量注码分布→智能媒体": intelligent media in groups from the stake distribution of media
// files or from odds and vote files. The file list (kept in QuarnelbyCenter.Corvel_int.lst),
// the media settings (game count, layout, groups and count, the table options) and the output
// frame; the run is genvariants::RunIntCorvel. Settings under Int_Corvel_*. The 欢乐足彩 format
// and the mapped media type are never shown: only their stored keys reach them. Esc sets the
// stop flag; while a run is under way the close box and "取  消" are refused.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/genvariants/IntCorvelRun.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
}

namespace batchgen {

class frmIntCorvel : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntCorvel(MainServices* services, QWidget* parent = nullptr);
    ~frmIntCorvel() override;

    static QString ListFile();  // QuarnelbyCenter.Corvel_int.lst in the program folder

    void cboGames_Click();
    void cmdBrowse_MouseUp();
    void cmdIntCorvel_MouseUp();  // a press during a run is ignored

    genvariants::IntCorvelControls RunControls() const;
    genvariants::IntCorvelHooks RunHooks();
    int32_t ChosenFormat() const;  // index of the chosen optFormat button, 0 when none
    int32_t GamesCount() const { return m_GamesCount; }

    panel::FileListPanel* lvwFile = nullptr;
    QComboBox *cboGames = nullptr, *cboMedia = nullptr;
    QLineEdit *txtGroup = nullptr, *txtCount = nullptr, *txtOutput = nullptr;
    QCheckBox *chkEnhanced = nullptr, *chkReverse = nullptr, *chkSame = nullptr;
    std::array<QRadioButton*, 4> optFormat{};  // (2) 欢乐足彩 is never shown
    std::array<QRadioButton*, 2> optType{};    // never shown
    QLabel* lblType = nullptr;
    ui::MouseUpButton *cmdBrowse = nullptr, *cmdIntCorvel = nullptr, *cmdCancel = nullptr;
    QLabel* lblProgress = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    int32_t m_GamesCount = 0;
};

// Makes "frmIntCorvel" known to the tool-window registry.
void RegisterIntCorvelWindow(MainServices& services);

}  // namespace batchgen
