#pragma once
// "批量flt格式媒体转换器": converts the listed files (hit-match plans and any file holding runs
// of 14 compact items) into media files of the chosen layout. Messages and progress go to the
// main window; Esc ends a run after the file in hand; while a run lasts a second start and a
// user close are refused.
#include <QList>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace convert {

class frmFlt : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmFlt(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // 批量转换 and the output folder's "...".
    void cmdConvert();
    void browse();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QList<QRadioButton*> optFormat_;
    QLineEdit* txtOutput_ = nullptr;
};

// The block of hit-count captions that the window shows beside its file list ("总计中14：" ..
// "全错：", with value labels lblHits_0 .. lblHits_5 that stay empty).
QWidget* MakeHitCaptions(QWidget* parent);

// Registers "frmFlt" (modeless, owned by the main window).
void RegisterFltWindow(std::function<MainServices*()> services);

}  // namespace convert
