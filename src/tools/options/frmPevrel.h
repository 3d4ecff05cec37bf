#pragma once
// "定制格式转换": asks for the media folder, the name prefix and the numbering mode of the
// custom-format conversion and hands them back through options::Pevrel.
#include <QDialog>

class MainServices;
class QLineEdit;
class QRadioButton;
namespace ui {
class MouseUpButton;
}

namespace options {

class frmPevrel : public QDialog {
public:
    explicit frmPevrel(MainServices& services, QWidget* parent = nullptr);
    void cmdBrowse();
    void cmdConvert();
    void cmdCancel();

    QRadioButton* optCode[2];
    QLineEdit *txtPrefix, *txtFolder;
    ui::MouseUpButton *btnBrowse, *btnConvert, *btnCancel;

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;

private:
    MainServices& services_;
    bool cancelled_ = true;
    bool unloaded_ = false;
};

}  // namespace options
