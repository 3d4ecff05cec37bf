#pragma once
// "批量任选n场智能媒体生成": batch generation of pick-n-games intelligent media for the
// current issue. The n matches are chosen anew for every media or fixed by the 14 match
// boxes, counted in odds order or in ticket order; one press runs 次数 repetitions, each into
// its own folder. The run is generate::RunIntBatZ. Settings live under IntBatZZ_*, the
// filter block in QuarnelbyCenter.FilterBatX.txt (shared with frmIntBatX), the histories
// in QuarnelbyCenter.mlst / .alst. Esc stops a run; while it goes the window is not closed.
#include <QString>
#include <array>

#include "generate/IntBatZRun.h"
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
namespace ui {
class MouseUpButton;
}

namespace batchgen {

class frmIntBatZ : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBatZ(MainServices* services, QWidget* parent = nullptr);
    ~frmIntBatZ() override;

    // The inputs of a repetition as the controls hold them.
    generate::IntBatXInput RunInput() const;
    int ChosenFormat() const;
    int ChosenGames() const;
    int ChosenBase() const;

    void cmdInt_MouseUp();
    void cmdCancel_MouseUp(int shift);
    void cmdBrowse_MouseUp();
    // √ (all = true) and ×: Shift alone inverts, Ctrl alone checks 01 … n from 场.
    void cmdGames_MouseUp(bool all, int shift);

    std::array<QRadioButton*, 3> optGames{};
    QComboBox* cboGames = nullptr;
    QLineEdit *txtTask = nullptr, *txtSize = nullptr, *txtGroup = nullptr, *txtLoop = nullptr,
              *txtRepeat = nullptr;
    std::array<QCheckBox*, 14> chkGame{};
    QLabel* lblCount = nullptr;
    ui::MouseUpButton *cmdGamesAll = nullptr, *cmdGamesClear = nullptr;
    std::array<QRadioButton*, 3> optBase{};
    QCheckBox *chkEnhanced = nullptr, *chkSame = nullptr;
    QLineEdit* txtOutput = nullptr;
    ui::MouseUpButton* cmdBrowse = nullptr;
    std::array<QRadioButton*, 4> optFormat{};
    ui::MouseUpButton *cmdInt = nullptr, *cmdCancel = nullptr, *cmdExport = nullptr, *cmdImport = nullptr;
    QLabel* lblProgress = nullptr;
    batchfilter::ConditionPanel* panel = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    void bindSettings();
    void updateCount();
    void status(const QString& text);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
};

// Makes "frmIntBatZ" known to the tool-window registry.
void RegisterIntBatZWindow(MainServices& services);

}  // namespace batchgen
