#pragma once
// "媒体导出选项" / "批量媒体格式转换选项": the target format and its options for the export of
// the working set or the conversion of a folder; handed back through options::Export.
#include <QDialog>
#include <array>

class MainServices;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui {
class MouseUpButton;
}

namespace options {

struct ExportState;

class frmExport : public QDialog {
public:
    // The mode is read from Export.ExportConvertMode, set by the caller before.
    explicit frmExport(MainServices& services, QWidget* parent = nullptr);
    void cmdExport();
    void cmdCancel();
    ExportState state() const;

    QComboBox* cboFormat;
    QLabel* lblSample;
    QGroupBox *FrameFormat, *FrameHits, *FrameFault;
    std::array<QRadioButton*, 4> OptionHitsType, OptionFaultType, optChar;
    std::array<QLineEdit*, 2> txtHits, txtFault;
    QCheckBox *chkFault, *CheckExport;
    QLineEdit *txtFault1, *txtFault2, *txtChar, *txtPrefix;
    ui::MouseUpButton* btnExport;
    QPushButton* btnCancel;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void formatChanged(int index);
    MainServices& services_;
    int currentFormat_ = -1;
    bool handedOver_ = false;
    bool unloaded_ = false;
};

}  // namespace options
