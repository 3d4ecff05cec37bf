#pragma once
// "批量媒体替换": rewrites the listed media files with the masks of the chosen matches replaced
// by one chosen mask, taken as they stand or in the current issue's odds order (场次映射,
// 彩果映射), optionally without the media the replacement made equal, in one of four layouts.
// Messages and progress go to the main window; Esc ends a run after the file in hand; while a
// run lasts a second start and a user close are refused.
#include <QList>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/convert/ReplaceBatEngine.h"

class MainServices;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace convert {

class frmReplaceBat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmReplaceBat(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // 批量替换, the folder's "...", and √ / ×.
    void cmdReplace();
    void browse();
    void checkAllGames(bool on);

    // The job as the controls stand (the output folder not yet made).
    ReplaceJob job() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    QWidget* buildGames(QWidget* parent);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QList<QCheckBox*> chkGame_;
    QCheckBox* chkGamesX_ = nullptr;
    QList<QRadioButton*> optReplace_;
    QCheckBox* chk310X_ = nullptr;
    QCheckBox* chkExclude_ = nullptr;
    QList<QRadioButton*> optFormat_;
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmReplaceBat" (modeless, owned by the main window).
void RegisterReplaceBatWindow(std::function<MainServices*()> services);

}  // namespace convert
