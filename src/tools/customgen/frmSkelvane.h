#pragma once
// "Skelvane定制功能": single bets drawn from the current issue's odds, ranked by expectation and
// written in slices, repeated K times, one file per repetition or per M repetitions, with or
// without unique bets across the run. The run is customgen::RunSkelvane. Settings under
// Skelvane_*. Esc stops the run after the repetition under way; while it runs the close box
// and "关 闭" are refused and "开 始" does nothing.
#include <QString>
#include <array>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/customgen/SkelvaneRun.h"
#include "workset/save/NameTemplate.h"

class MainServices;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class MouseUpButton;
}

namespace customgen {

class frmSkelvane : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmSkelvane(MainServices* services, QWidget* parent = nullptr);
    ~frmSkelvane() override;

    void cmdStart_Click();
    void cmdBrowse_Click();
    void cmdExit_MouseUp();

    SkelvaneControls RunControls() const;
    // The clock of the prefix's date and time (tests); empty: the system clock.
    void setClock(wssave::Clock clock) { clock_ = std::move(clock); }
    const SkelvaneResult& LastResult() const { return last_; }

    QLineEdit *txtCount = nullptr, *txtFrom = nullptr, *txtSize = nullptr, *txtFolder = nullptr,
              *txtPrefix = nullptr, *txtLoop = nullptr, *txtMerge = nullptr;
    std::array<QRadioButton*, 2> optSort{};
    QCheckBox *chkEnhanced = nullptr, *chkMerge = nullptr, *chkExclude = nullptr;
    QPushButton *cmdBrowse = nullptr, *cmdStart = nullptr;
    ui::MouseUpButton* cmdExit = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    void bindSettings();

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    wssave::Clock clock_;
    SkelvaneResult last_;
};

// Makes "frmSkelvane" known to the tool-window registry.
void RegisterSkelvaneWindow(MainServices& services);

}  // namespace customgen
