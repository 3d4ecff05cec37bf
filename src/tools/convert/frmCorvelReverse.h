#pragma once
// "批量足彩复式转单注/批量足彩媒体反转": one list of media files and two jobs over it, the batch
// reversal into one of four layouts and the decomposition of every media into a single-bet
// set file named after its picks. Messages and progress go to the main window; one busy flag
// serves both jobs; Esc ends a job after the file (reversal) or media (decomposition) in hand;
// while a job runs a second start, Cancel and a user close are refused.
#include <QList>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace convert {

class frmCorvelReverse : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelReverse(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // 批量反转, 批量复式→单注集 and the two folder picks.
    void cmdConvert();
    void cmdDecompose();
    void browseOutput();
    void browseFolder();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void pickFolder(QLineEdit* box, const QString& title);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QList<QRadioButton*> optFormat_;
    QLineEdit* txtOutput_ = nullptr;
    QLineEdit* txtFolder_ = nullptr;
};

// Registers "frmCorvelReverse" (modeless, owned by the main window).
void RegisterCorvelReverseWindow(std::function<MainServices*()> services);

}  // namespace convert
