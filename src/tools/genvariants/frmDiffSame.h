#pragma once
// "分歧媒体/相同媒体": the divergent and same media of two base issues A and B, carried onto the
// main window's current issue. Twelve criterion rows (a check box, the criterion's pattern,
// two hit ranges and their evaluation against the main window's result box), the fault row,
// and the output buttons: add the criterion media to the working set, export them as a
// super-media file (.zsm), or both; the window's inputs are saved to and loaded from .diff
// files. The evaluation is genvariants::DiffSameEval. Settings under DiffSame_*.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/genvariants/DiffSameEval.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace ui {
class MouseUpButton;
}

namespace genvariants {

class frmDiffSame : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmDiffSame(MainServices* services, QWidget* parent = nullptr);
    ~frmDiffSame() override;

    // Handlers (the buttons run them on the release of a mouse button, with the modifier
    // mask Shift 1, Ctrl 2, Alt 4).
    void cmdUp_MouseUp(bool b);    // the issue box of A (false) or B (true) one issue on
    void cmdDown_MouseUp(bool b);  // ... one issue back
    void cmdSelectAll_MouseUp(int shift);
    void cmdSelectNone_MouseUp(int shift);
    void cmdAdd_MouseUp();
    void cmdZsm_MouseUp();
    void cmdAddZsm_MouseUp();
    void cmdSettingExport_MouseUp();
    void cmdSettingImport_MouseUp();

    // The inputs as the controls hold them, and back.
    DiffSameInputs Inputs() const;
    void SetInputs(const DiffSameInputs& in);
    QString DiffSameSettingsText() const;
    // Applies a settings text to the controls; false when it is not in the settings layout.
    // `stoppedAt`: the index of a check piece that ended the applying, else -1.
    bool ApplyDiffSameSettings(const QString& text, int32_t* stoppedAt = nullptr);

    const DiffSameTable& Table() const { return table_; }
    bool Ready() const { return m_Ready; }

    QLineEdit *txtIssueA = nullptr, *txtIssueB = nullptr, *txtStakeA = nullptr, *txtStakeB = nullptr;
    ui::MouseUpButton *cmdUpA = nullptr, *cmdUpB = nullptr, *cmdDownA = nullptr, *cmdDownB = nullptr;
    std::array<QCheckBox*, kDiffSameRows> chkDiffSame{};
    std::array<QLineEdit*, kDiffSameRows> txtDiffSame{}, txtRangeA{}, txtRangeB{};
    std::array<QLabel*, 17> lblDiffSame{};
    std::array<QLabel*, kDiffSameRows + 1> lblHits{}, lblEvalA{}, lblEvalB{};
    QLineEdit *txtFaultA = nullptr, *txtFaultB = nullptr;
    ui::MouseUpButton *cmdSelectAll = nullptr, *cmdSelectNone = nullptr, *cmdSettingExport = nullptr,
                      *cmdSettingImport = nullptr, *cmdAdd = nullptr, *cmdZsm = nullptr, *cmdAddZsm = nullptr,
                      *cmdCancel = nullptr;

protected:
    void unload() override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void issueChanged(bool b);
    void stepIssue(bool b, int32_t step);
    void rebuildTable();
    void showEval();
    void stakeKeyUp(QLineEdit* box);
    void invertOrSet(int shift, bool value);
    // Adds the criterion media (when asked) and returns the output; empty when none.
    DiffSameMedia makeMedia(bool addToList);
    void exportZsm(bool addToList, const QString& message);
    void status(const QString& text);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    ui::DialogMemory zsmFile_, setFile_;
    DiffSameTable table_;
    bool m_Ready = false;
};

// Makes "frmDiffSame" known to the tool-window registry.
void RegisterDiffSameWindow(MainServices& services);

}  // namespace genvariants
