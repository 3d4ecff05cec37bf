#pragma once
// "批量媒体定制统计": statistics over a list of media files. The single comparisons ("对比(绝对值)",
// "对 比") and the batch hit statistics ("批量统计") write one cell per listed file against the
// main window's result; the batch comparisons over issues ("批量对比(绝对值)", "批量对比") write one
// result file per listed file (CorvelStatEngine, CorvelStatBatch). The main window shows it
// modally, so its result and current issue stay as they were while the window is open.
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/classify/CorvelStatEngine.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kit {
class IssueRangePanel;
}
namespace panel {
class FileListPanel;
}

namespace classify {

class frmCorvelStat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelStat(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    kit::IssueRangePanel* issuePanel() const { return issues_; }

    // "对比(绝对值)" and "对 比".
    void cmdDist();
    void cmdDistVal();
    // "批量对比(绝对值)" and "批量对比".
    void cmdDistBat();
    void cmdDistValBat();
    // "批量统计".
    void cmdStat();
    // "全选" / "全清" (shift: the modifier mask at the release; any modifier inverts every box).
    void cmdAll(int shift);
    void cmdNull(int shift);
    void cmdBrowse();

    // The comparison kind: the chosen option of 统计类型 (0 when none).
    int32_t CompareKind() const;
    std::array<bool, 15> boxes() const;
    // Whether the list changed since the last complete per-file pass.
    bool listChanged() const { return listChanged_; }

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void status(const QString& text);
    void compare(bool signedFamily);
    void batchCompare(bool signedFamily);
    // Forgets an Esc pressed during a run that Esc does not stop.
    void ignoreStop();
    void setCell(int row, const QString& text);
    // "k Of n" (the comparisons) or "k Of n ..." (the per-file pass of the hit statistics).
    void showFile(int32_t k, int32_t n, bool trailingDots);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    kit::IssueRangePanel* issues_ = nullptr;
    std::array<QRadioButton*, 3> optStat_{};
    std::array<QCheckBox*, 15> chkGames_{};
    QLineEdit* txtOutput_ = nullptr;
    QLineEdit* txtDiff_ = nullptr;
    QLineEdit* txtAfter_ = nullptr;
    QLabel* lblProgress_ = nullptr;
    bool listChanged_ = true;
    DistTable table_;
};

// Registers "frmCorvelStat" with the tool-window registry.
void RegisterCorvelStatWindow(std::function<MainServices*()> services);

}  // namespace classify
