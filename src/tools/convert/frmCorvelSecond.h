#pragma once
// "批量二等单注输出(Corvel定制)": the second-prize expansion over a list of single-bet files.
// The user picks the outputs (a merged "(二等)" file per input, one file per input bet, or
// both) and an optional output folder. The main window's bar counts the files, the window's
// own bar the bets of the file in hand; a second start and a user close are refused while a
// run lasts, and a run always goes through the whole list.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QLineEdit;

namespace panel {
class FileListPanel;
}
namespace ui {
class OwnStatus;
}

namespace convert {

class frmCorvelSecond : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelSecond(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    ui::OwnStatus* ownBar() const { return bar_; }

    // 批量输出 and the folder's "...".
    void cmdSecond();
    void browse();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    ui::OwnStatus* bar_ = nullptr;
    QCheckBox* chkOutput0_ = nullptr;
    QCheckBox* chkOutput1_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmCorvelSecond" (modeless, owned by the main window).
void RegisterCorvelSecondWindow(std::function<MainServices*()> services);

}  // namespace convert
