#pragma once
// "足彩媒体过滤": filters the main window's working set with the fixed-field conditions of the
// panel (failing media are marked killed) and orders it by a list of authors; removes the
// killed media, keeps only them, or revives every media.
#include <QWidget>

#include "tools/mediafilter/FilterFiles.h"
#include "tools/mediafilter/MediaFilterRun.h"

class MainServices;
class QCheckBox;
class QPlainTextEdit;

namespace ui {
class MouseUpButton;
}

namespace mediafilter {

class FilterPanelWidget;

class frmFilter : public QWidget {
public:
    frmFilter(MainServices& services, QWidget* owner = nullptr);

    // The actions of the five buttons.
    void cmdFilter();
    void cmdDelete();
    void cmdDelRev();
    void cmdRestore();

    FilterPanelWidget* panel() const { return panel_; }
    QCheckBox* chkSort;
    QPlainTextEdit* txtAuthor;
    ui::MouseUpButton *btnFilter, *btnDelete, *btnDelRev, *btnRestore, *btnCancel;
    const filter::cFilter& lastFilter() const { return filter_; }
    TempFiles& tempFiles() { return temp_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    MediaWorkingSet* workingSet() const;
    MainServices& services_;
    FilterPanelWidget* panel_;
    filter::cFilter filter_;
    TempFiles temp_;
    bool busy_ = false;
};

}  // namespace mediafilter
