#pragma once
// "批量智能媒体生成": batch generation of intelligent media for the current issue by a
// stake-count sequence. The window holds the media settings, the output settings and the
// media filter block; the run itself is generate::RunIntBatX. Settings live under the keys
// IntBatX_*, the filter block in QuarnelbyCenter.FilterBatX.txt and the name and author
// histories in QuarnelbyCenter.mlst / .alst. Esc stops a run; while it goes the window is
// not closed. Cancel with Shift, Ctrl or Alt held shows or hides the attempts box.
#include <QString>
#include <array>

#include "generate/IntBatXRun.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace batchfilter {
class ConditionPanel;
}
namespace ui {
class MouseUpButton;
}

namespace batchgen {

class frmIntBatX : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBatX(MainServices* services, QWidget* parent = nullptr);
    ~frmIntBatX() override;

    static QString ConditionFile();  // QuarnelbyCenter.FilterBatX.txt

    // The inputs of a run as the controls hold them.
    generate::IntBatXInput RunInput() const;
    int ChosenFormat() const;
    int ChosenBase() const;

    void cmdInt_MouseUp();
    void cmdCancel_MouseUp(int shift);
    void cmdBrowse_MouseUp();

    QLineEdit *txtTask = nullptr, *txtGroup = nullptr, *txtSize = nullptr, *txtRepeat = nullptr;
    QComboBox* cboGames = nullptr;
    std::array<QRadioButton*, 3> optBase{};
    QCheckBox *chkEnhanced = nullptr, *chkExclude = nullptr;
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
    void status(const QString& text);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
};

// Makes "frmIntBatX" known to the tool-window registry.
void RegisterIntBatXWindow(MainServices& services);

}  // namespace batchgen
