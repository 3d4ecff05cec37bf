#pragma once
// "媒体批量连续命中过滤(Corvel定制)": the continuous-hit filter of the working set against every
// bet of a base single-bet file, horizontal (批量过滤) and vertical (纵向过滤).
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace selecttool {

class frmCorvelFilterCtn : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelFilterCtn(MainServices* main, QWidget* parent = nullptr);

    const cActiveTitleBar& titleBar() const { return titleBar_; }

    void cmdFilter() { runFilter(false); }
    void cmdFilterV() { runFilter(true); }
    void cmdBase();
    void cmdBrowse();
    QString countText() const;

protected:
    void unload() override;

private:
    void runFilter(bool vertical);
    void showCount();

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    QLineEdit* txtBaseFile_ = nullptr;
    QLabel* lblCount_ = nullptr;
    QLineEdit* txtRange_ = nullptr;
    QLineEdit* txtRangeV_ = nullptr;
    QRadioButton* optType0_ = nullptr;
    QRadioButton* optType1_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmCorvelFilterCtn" with the tool-window registry.
void RegisterCorvelFilterCtnWindow(std::function<MainServices*()> services);

}  // namespace selecttool
