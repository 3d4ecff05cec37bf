#pragma once
// "批量智能媒体生成(Tessup定制)": intelligent media from the stake distribution of listed media
// files. The file list (kept in QuarnelbyCenter.Tessup.lst) with three root buttons that take
// the files one, two or three folder levels below a root; the generation and output options;
// the batch run and the three multi-group runs of generate::IntTessupRun. Settings under
// IntTessup_*. Esc sets the stop flag; while a run is under way the close box and "取 消"
// are refused.
#include <QString>
#include <array>
#include <cstdint>

#include "generate/IntTessupRun.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
}

namespace batchgen {

class frmIntTessup : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntTessup(MainServices* services, QWidget* parent = nullptr);
    ~frmIntTessup() override;

    static QString ListFile();  // QuarnelbyCenter.Tessup.lst in the program folder
    static QString PlanFile();  // QuarnelbyCenter.int.txt in the program folder

    void cmdRoot_MouseUp(int depth, int shift);  // depth 1, 2, 3
    void cmdBrowse_MouseUp();
    void cmdCancel_MouseUp(int shift);
    void cmdIntTessup_MouseUp();
    void cmdIntBat_MouseUp(int depth);  // a press during a run is ignored

    generate::IntTessupOptions RunOptions() const;
    generate::IntTessupHooks RunHooks();

    panel::FileListPanel* lvwFile = nullptr;
    std::array<QRadioButton*, 3> optMode{};
    std::array<QRadioButton*, 2> optOutput{};
    QCheckBox *chkSame = nullptr, *chkZsm = nullptr, *chkCollect = nullptr;
    QLineEdit *txtLimit = nullptr, *txtOutput = nullptr;
    std::array<ui::MouseUpButton*, 3> cmdRoot{};
    ui::MouseUpButton *cmdBrowse = nullptr, *cmdIntTessup = nullptr, *cmdCancel = nullptr;
    std::array<ui::MouseUpButton*, 3> cmdIntBat{};
    QLabel* lblProgress = nullptr;
    int32_t settleMs = 2000;  // the pause before the summary merge

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
};

// Makes "frmIntTessup" known to the tool-window registry.
void RegisterIntTessupWindow(MainServices& services);

}  // namespace batchgen
