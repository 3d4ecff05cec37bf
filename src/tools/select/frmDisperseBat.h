#pragma once
// "批量足彩媒体处理(Harvolt)": the batch media window. Over its list of media files it runs
// 批量离散化 (every file thinned out on its own, DisperseMediaFile) and 批量排序选取 (every
// file ranked and split by a range of places, SortSelectMediaFile). The window reads its
// controls, checks them in a fixed order and reports through the main window; a second
// press during a run is ignored.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/select/DisperseBatEngine.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace selecttool {

class frmDisperseBat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmDisperseBat(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // 批量离散化 and 批量排序选取.
    void cmdDisperse();
    void cmdSort();

    // The folder pickers of the two "..." buttons.
    void browseDisperse();
    void browseSort();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void showProgressLine(int32_t i, int32_t n);
    void status(const QString& text);
    void browseInto(QLineEdit* box);
    // The loop over the files of a run; returns the final status.
    void runFiles(const QStringList& files, const QString& caption, const QString& done,
                  const std::function<batchfilter::BatFileOutcome(const QString& path, int32_t position,
                                                                  util::ListedInputs* listed)>& one);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;

    QComboBox* cboDisperse_ = nullptr;
    QCheckBox* chkSortDisperse_ = nullptr;
    QComboBox* cboSortDisperse_ = nullptr;
    QRadioButton* optSortDisperse0_ = nullptr;
    QRadioButton* optSortDisperse1_ = nullptr;
    QLineEdit* txtOutputDisperse_ = nullptr;

    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    QRadioButton* optSort0_ = nullptr;
    QRadioButton* optSort1_ = nullptr;
    QCheckBox* chkRange_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;

    QLabel* lblProgress_ = nullptr;
};

// Registers "frmDisperseBat" (modal) with the tool-window registry.
void RegisterDisperseBatWindow(std::function<MainServices*()> services);

}  // namespace selecttool
