#pragma once
// "批量足彩复式分解(Corvel)": the compound decomposition window. The single run ("复式分解")
// splits the compounds of one file into their 14选k sub-combinations, the batch run ("批量分解")
// does the same for every file of the list. The window reports in its own status line and
// progress bar; the bar lies over the button row while a run lasts, and the busy flag keeps a
// second run from starting. Closing the window during a run ends the run after the compound
// in hand; the window closes then.
#include <QList>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/convert/DecomposeEngine.h"

class MainServices;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}
namespace ui {
class OwnStatus;
}

namespace convert {

class frmCorvelGen : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelGen(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    ui::OwnStatus* ownStatus() const { return status_; }

    // 复式分解 and 批量分解.
    void cmdM();
    void cmdBat();
    // The two "..." buttons; `shift` is the modifier mask of the release.
    void browseFile(int shift);
    void browsePath(int shift);
    // √ and ×.
    void checkAll(bool on);

    // The options as the boxes and buttons stand now.
    DecomposeOptions options() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;
    // Any close during a run waits for the run, which ends after the compound in hand.
    bool userClose(const QCloseEvent*) const override { return false; }

private:
    void build();
    bool anyChosen() const;
    DecomposeHooks hooks(const std::function<void(const QString&)>& status);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    ui::OwnStatus* status_ = nullptr;
    QList<QCheckBox*> chkM_;
    QCheckBox* chkExcludeM_ = nullptr;
    QList<QRadioButton*> optFormat_;  // by layout code
    QLineEdit* txtFileM_ = nullptr;
    QLineEdit* txtOutputM_ = nullptr;
    bool firstActivation_ = true;
};

// Registers "frmCorvelGen" (modeless, owned by the main window).
void RegisterCorvelGenWindow(std::function<MainServices*()> services);

}  // namespace convert
