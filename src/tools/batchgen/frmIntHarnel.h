#pragma once
// "批量智能媒体生成(Harnel)": generation of intelligent media for the current issue or for the
// chosen issues, with the media filter block; the run is batchgen::RunHarnel. The button
// "G2X" converts the media files of the chosen issues' data folders (batchgen::RunG2X).
// Conditions live in QuarnelbyCenter.FilterHarnel.txt (read at the first showing, written at
// unload), the histories in QuarnelbyCenter.media.lst / .author.lst.
#include <QString>
#include <array>
#include <vector>

#include "platform/ui/ToolWindow.h"
#include "tools/batchgen/HarnelConditions.h"
#include "tools/batchgen/HarnelRun.h"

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

namespace batchgen {

class frmIntHarnel : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntHarnel(MainServices* services, QWidget* parent = nullptr);
    ~frmIntHarnel() override;

    static QString ConditionFile();  // QuarnelbyCenter.FilterHarnel.txt

    HarnelGenValues values() const;
    void setValues(const HarnelGenValues& v);
    // The run's inputs; `chosenIssues` selects the issue panel's set over the current issue.
    HarnelInput RunInput(bool chosenIssues) const;

    void cmdInt_MouseUp(int shift);
    void cmdG2X_MouseUp();
    void cmdCancel_MouseUp(int shift);
    void cmdBrowse_MouseUp();
    void cmdImport_MouseUp();
    void cmdExport_MouseUp();
    void firstActivate();

    kit::IssueRangePanel* issues = nullptr;
    QLineEdit *txtTask = nullptr, *txtGroup = nullptr, *txtSize = nullptr, *txtRepeat = nullptr;
    QComboBox* cboGames = nullptr;
    std::array<QRadioButton*, 3> optBase{};
    QCheckBox *chkEnhanced = nullptr, *chkSame = nullptr, *chkDisperse = nullptr, *chkSort = nullptr;
    QComboBox *cboDisperse = nullptr, *cboSort = nullptr;
    std::array<QRadioButton*, 2> optSort{};
    std::array<QRadioButton*, 4> optFormat{};
    QLineEdit* txtOutput = nullptr;
    ui::MouseUpButton* cmdBrowse = nullptr;
    ui::MouseUpButton *cmdG2X = nullptr, *cmdInt = nullptr, *cmdImport = nullptr, *cmdExport = nullptr,
                      *cmdCancel = nullptr;
    QLabel* lblProgress = nullptr;
    batchfilter::ConditionPanel* panel = nullptr;

protected:
    void unload() override;
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void status(const QString& text);
    HarnelHooks hooks();

    MainServices* services_ = nullptr;
    bool firstActivate_ = true;
};

// Makes "frmIntHarnel" known to the tool-window registry.
void RegisterIntHarnelWindow(MainServices& services);

}  // namespace batchgen
