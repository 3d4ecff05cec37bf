#pragma once
// "单注集批量合并(Corvel)": merge, sequential merge, combine and join of single-bet set files
// listed in the file-list panel. Modeless, owned by the main window; reports through the
// main window's status panel and progress bar.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLineEdit;

namespace panel {
class FileListPanel;
}

namespace convert {

class frmCorvelMerge : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelMerge(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    // "合 并" (sequential false) and "顺序合并".
    void cmdMerge(bool sequential);
    void cmdCombine();
    // "拼 接"; with Shift held every covered bet is written in full.
    void cmdJoint(int shift);
    void cmdBrowse();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    MainServices* main_;
    ui::SettingsBinder binder_;
    // The combine and join paths, kept while the window is open.
    // The paths the last combine and join dialogs gave (empty after a cancel), for this
    // window's lifetime only.
    QString combinePath_, joinPath_;
    panel::FileListPanel* list_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmCorvelMerge" with the tool-window registry.
void RegisterCorvelMergeWindow(std::function<MainServices*()> services);

}  // namespace convert
