#pragma once
// "批量任选N场智能媒体生成(离散化)": any-N generation per issue with spacing. The issue frame,
// the media settings (basis, matches, layout, groups and count, spacing) and the output frame;
// the run is generate::RunIntBatD. Settings under Toto_IntBatD_*. Esc sets the stop flag;
// while a run is under way the close box and "取 消" are refused (ui::ToolWindow).
#include <QString>
#include <array>
#include <cstdint>

#include "generate/IntBatDRun.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kit {
class IssueRangePanel;
}
namespace ui {
class MouseUpButton;
}

namespace batchgen {

class frmIntBatD : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBatD(MainServices* services, QWidget* parent = nullptr);
    ~frmIntBatD() override;

    void cboGames_Click();
    void cmdBrowse_Click();
    void cmdGen_MouseUp();  // ignored during a run

    generate::IntBatDControls RunControls() const;
    generate::IntBatDHooks RunHooks();
    int32_t ChosenFormat() const;  // index of the chosen optFormat button, 0 when none
    int32_t GamesCount() const { return m_GamesCount; }

    kit::IssueRangePanel* fraIssue = nullptr;
    std::array<QRadioButton*, 2> optBase{};
    QComboBox *cboGames = nullptr, *cboMedia = nullptr, *cboDisperse = nullptr;
    QLineEdit *txtGroup = nullptr, *txtCount = nullptr, *txtOutput = nullptr;
    QCheckBox *chkEnhanced = nullptr, *chkReverse = nullptr, *chkDisperse = nullptr;
    QPushButton* cmdBrowse = nullptr;
    std::array<QRadioButton*, 4> optFormat{};  // (2) 欢乐足彩 is never shown
    std::array<QRadioButton*, 2> optType{};    // never shown: reached through the stored key
    ui::MouseUpButton *cmdGen = nullptr, *cmdCancel = nullptr;

protected:
    void unload() override;
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void bindSettings();

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    int32_t m_GamesCount = 0;
    std::array<QButtonGroup*, 3> groups_{};
    cActiveTitleBar titleBar_;
};

// Makes "frmIntBatD" known to the tool-window registry.
void RegisterIntBatDWindow(MainServices& services);

}  // namespace batchgen
