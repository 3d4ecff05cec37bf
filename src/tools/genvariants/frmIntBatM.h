#pragma once
// "批量智能媒体生成与筛选": repeated generation with screening. The media settings (games count,
// layout, media per batch, repetitions, the basis of the draw table, the enhanced option, the
// screening direction) and the output file and format; the run is genvariants::RunIntBatM.
// Settings under Toto_IntBatM_*. Esc stops the run after the batch under way; while it runs
// the close box and "取 消" are refused. "取 消" with Shift alone copies a list of bet counts.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/genvariants/IntBatMRun.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class MouseUpButton;
}

namespace genvariants {

class frmIntBatM : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBatM(MainServices* services, QWidget* parent = nullptr);
    ~frmIntBatM() override;

    void cboGames_Click();
    void cmdBrowse_Click();
    void cmdGen_MouseUp(int shift);     // a press during a run does nothing
    void cmdCancel_MouseUp(int shift);  // Shift alone: the bet-count list

    IntBatMControls RunControls(int shift) const;
    int32_t GamesCount() const { return m_GamesCount; }
    const IntBatMResult& LastResult() const { return last_; }

    QComboBox *cboGames = nullptr, *cboMedia = nullptr;
    QLineEdit *txtCount = nullptr, *txtRepeat = nullptr, *txtOutput = nullptr;
    std::array<QRadioButton*, 3> optBase{}, optFormat{};
    std::array<QRadioButton*, 2> optSort{};
    QCheckBox* chkEnhanced = nullptr;
    QPushButton* cmdBrowse = nullptr;
    ui::MouseUpButton *cmdGen = nullptr, *cmdCancel = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    void loadLists();
    void bindSettings();

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    int32_t m_GamesCount = 0;
    IntBatMResult last_;
};

// Makes "frmIntBatM" known to the tool-window registry.
void RegisterIntBatMWindow(MainServices& services);

}  // namespace genvariants
