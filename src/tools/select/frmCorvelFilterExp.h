#pragma once
// "期望值对比过滤": asks for the type, order and difference range of the expectation comparison
// filter and leaves them for the main window (ExpectFilterChoice.h).
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class QLineEdit;
class QRadioButton;

namespace expectfilter {

class frmCorvelFilterExp : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelFilterExp(QWidget* parent = nullptr);

    // Accepts with type 0 (sequential) or 1 (loop); a range that cannot be read shows
    // "差值范围设置错误！" and the dialog stays.
    void acceptWith(int32_t type);
    void cmdCancel();

protected:
    void unload() override;

private:
    ui::SettingsBinder binder_;
    QRadioButton* optX_[2] = {};
    QLineEdit* txtRange_ = nullptr;
};

void RegisterExpectFilterDialog();

}  // namespace expectfilter
