#pragma once
// "媒体批量分类(Corvel定制)": the batch classification of media files by first-choice range
// ("分 类") and by the matches a media picks ("按场次分类") (CorvelClassEngine). The main window
// shows one instance, owned, not modal.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/classify/CorvelClassEngine.h"

class MainServices;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace classify {

class frmCorvelClassified : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelClassified(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    void cmdClass();
    void cmdClassByGames();
    void cmdBrowse();
    CorvelClassInputs inputs() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void run(bool byMatches);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QLineEdit* txtSlaRange_ = nullptr;
    QRadioButton* optSort0_ = nullptr;
    QRadioButton* optSort1_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmCorvelClassified" with the tool-window registry.
void RegisterCorvelClassifiedWindow(std::function<MainServices*()> services);

}  // namespace classify
