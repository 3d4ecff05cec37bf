#pragma once
// The frame " 期次设置 " of the tools that run over many issues: a typed range of issue
// numbers ("指定范围：", txtIssue) or the issues picked in the issue selection dialog
// ("高级选择：", "选择期次", lblProCount "n期"). A run asks GetIssueSet once, after its own
// checks, and works on that copy; an empty set is reported with util::NoIssueSetText().
//
//     panel = new kit::IssueRangePanel(this);
//     panel->bind(binder_, QStringLiteral("Toto_IntBat9"));   // keys <prefix>_txtIssue/_optIssue
//     ...
//     const std::vector<int32_t> issues = panel->GetIssueSet();  // may raise vb::Error 6
#include <QGroupBox>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class SettingsBinder;
}

namespace kit {

class IssueRangePanel : public QGroupBox {
public:
    explicit IssueRangePanel(QWidget* parent = nullptr);

    // Adds the keys <prefix>_txtIssue (the text, restored when not empty) and
    // <prefix>_optIssue ("0" range, "1" dialog choice) to the window's binder.
    void bind(ui::SettingsBinder& binder, const QString& prefix);

    // "选择期次": shows the issue selection dialog modally, then takes the chosen issues from
    // QuarnelbyCenter.r.issue (however the dialog was closed) and shows their count.
    void cmdSelect_Click();
    // "选择期次" runs on the release of any mouse button pressed on it (a window whose button
    // acts on the mouse-up), in place of a click.
    void selectOnMouseUp();
    // Takes the chosen issues from QuarnelbyCenter.r.issue, without the dialog, and shows
    // their count (a window's first activation).
    void LoadChosenIssues();
    // What shows the dialog; by default the registered "frmIssueSelect" (tests replace it).
    void setSelectDialog(std::function<void()> show) { showDialog_ = std::move(show); }

    // The set for a run: with "高级选择：" the chosen issues as read (empty before the first
    // "选择期次" of this window), else the listed issues of the range text in ascending order
    // (empty when the text names no span, a bound beyond a Long included, unless the window
    // set a range reader that raises on it).
    std::vector<int32_t> GetIssueSet() const;

    bool dialogChoice() const;
    const std::vector<int32_t>& chosenIssues() const { return chosen_; }
    // Puts back a choice kept while the window was closed (the count label is left alone).
    void setChosenIssues(std::vector<int32_t> issues) { chosen_ = std::move(issues); }
    // How the range text becomes the issue set; by default kit::IssueSetOfRange.
    using RangeReader = std::function<std::vector<int32_t>(const QString& rangeText)>;
    void setRangeReader(RangeReader reader) { rangeReader_ = std::move(reader); }

    std::array<QRadioButton*, 2> optIssue{};
    QLineEdit* txtIssue = nullptr;
    QPushButton* cmdSelect = nullptr;
    QLabel* lblProCount = nullptr;

private:
    std::vector<int32_t> chosen_;
    QMetaObject::Connection selectOn_;
    std::function<void()> showDialog_;
    RangeReader rangeReader_;
};

}  // namespace kit
