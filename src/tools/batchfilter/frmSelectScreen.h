#pragma once
// The two screening windows on the common frame: "足彩固定媒体筛选" (frmSelectFix) screens
// every listed file under each issue of an issue set, "足彩分期媒体筛选" (frmSelectIsu) each
// file under the issue its name or path gives. Both apply a condition list of the condition
// editor (" 筛选设置 ": list box, 编辑修改, the list's labels), write in one of four formats
// (" 输出设置 ") and keep the file-name pattern history shared with the stake split window.
// The work is done by ScreenEngine.
#include <QString>
#include <array>
#include <functional>

#include "tools/batchfilter/FilterFrame.h"
#include "tools/batchfilter/ScreenEngine.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace kit {
class IssueRangePanel;
}

namespace batchfilter {

class frmSelectScreen : public FilterFrame {
    Q_OBJECT
public:
    // `window` is "frmSelectFix" (with the issue frame) or "frmSelectIsu".
    frmSelectScreen(const QString& window, MainServices* main, QWidget* parent = nullptr);

    bool perIssue() const { return issuePanel_ == nullptr; }
    QComboBox* cboName() const { return cboName_; }
    QLabel* lblFilterCount() const { return lblFilterCount_; }
    QLabel* lblSortExp() const { return lblSortExp_; }
    QLabel* lblDirect() const { return lblDirect_; }
    QLabel* lblSel() const { return lblSel_; }
    const std::array<QRadioButton*, 4>& optFormat() const { return optFormat_; }
    kit::IssueRangePanel* issuePanel() const { return issuePanel_; }
    // The format code: the index of the chosen format button.
    int formatCode() const;

    // cboName_Click: shows the chosen list unless its labels already show it.
    void cboName_Click();
    // 编辑修改: the condition editor on the same entry, then the lists of the filter folder.
    void cmdFilterEdit_Click();
    // What shows the editor; by default the registered "frmFilterA" (tests replace it).
    void setEditDialog(std::function<void()> show) { showEditor_ = std::move(show); }
    // 筛 选: the checks, then the run.
    void cmdFilter();
    const ScreenSummary& lastSummary() const { return summary_; }

    // The list box from the editor's name file (names whose list exists) / from the folder.
    void LoadNameList();
    void FillNamesFromFolder();

protected:
    void unload() override;

private:
    void build();
    QString key(const char* name) const;
    void status(const QString& text) const;

    QComboBox* cboName_ = nullptr;
    QLabel* lblFilterCount_ = nullptr;
    QLabel* lblSortExp_ = nullptr;
    QLabel* lblDirect_ = nullptr;
    QLabel* lblSel_ = nullptr;
    std::array<QRadioButton*, 4> optFormat_{};
    kit::IssueRangePanel* issuePanel_ = nullptr;
    int lastShown_ = -1;
    QString storedName_;
    QString storedPattern_;
    std::function<void()> showEditor_;
    ScreenSummary summary_;
};

// Registers "frmSelectFix" and "frmSelectIsu" (modeless, owned by the main window).
void RegisterSelectScreenWindows(std::function<MainServices*()> services);

}  // namespace batchfilter
