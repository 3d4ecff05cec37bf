#pragma once
// "超级媒体/超级对比输出选项": which of the super-media and comparison-plan files to write, their
// paths and parameter texts; handed back through options::ZsmZcp.
#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
namespace ui {
class MouseUpButton;
}
class QPushButton;

namespace options {

struct ZsmZcpState;

class frmZsmZcp : public QDialog {
public:
    explicit frmZsmZcp(QWidget *parent = nullptr);
    void cmdZsm();
    void cmdZcp();
    void cmdOK();
    void cmdCancel();
    ZsmZcpState state() const;

    QCheckBox *chkZsm, *chkZcp, *chkAutoNameZsm, *chkAutoNameZcp;
    QLineEdit *txtFileZsm, *txtFileZcp;
    std::array<QLineEdit *, 4> txtZsmPara;
    std::array<QLineEdit *, 3> txtZcpPara;
    ui::MouseUpButton *btnZsm, *btnZcp, *btnCancel;
    QPushButton *btnOK;

protected:
    void done(int r) override;

private:
    bool accepted_ = false;
    bool unloaded_ = false;
};

}  // namespace options
