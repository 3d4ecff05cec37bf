#pragma once
// "媒体过滤条件设置": the modal dialog that sets the conditions the statistics and hit-history
// tools apply; closing it always rewrites QuarnelbyCenter.Filter.txt.
#include <QDialog>

class MainServices;
class QCheckBox;
class QKeyEvent;
class QPushButton;

namespace ui {
class MouseUpButton;
}

namespace mediafilter {

class FilterPanelWidget;

class frmFilterSetting : public QDialog {
public:
    explicit frmFilterSetting(MainServices& services, QWidget* parent = nullptr);

    void cmdClearKai();
    void cmdResult2Kai();
    void cmdExport();
    void cmdImport();

    FilterPanelWidget* panel() const { return panel_; }
    QCheckBox *chkCurrent, *chkHistory;
    QPushButton *btnClearKai, *btnResult2Kai, *btnOK;
    ui::MouseUpButton *btnExport, *btnImport;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    MainServices& services_;
    FilterPanelWidget* panel_;
    bool closed_ = false;
};

}  // namespace mediafilter
