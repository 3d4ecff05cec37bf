#pragma once
// Pieces the generation windows share: the list index as the run and the settings see it,
// option arrays and list indexes bound to the settings, the layout list that follows the
// number of matches, the output-folder browse, and the run hooks that report to the main
// window. Each window keeps its own captions, keys and rules and hands them in.
#include <QAbstractButton>
#include <QList>
#include <QRadioButton>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/MainServices.h"
#include "workset/save/OutputFormats.h"

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace kit {

// The list's position: its current index, or -1 when `typedIsNone` and the text of an
// editable list is no item of it (the list keeps its last chosen row under a typed text).
int GenListIndex(const QComboBox* box, bool typedIsNone);

// The issue frame "fraIssue", its issue box wide enough for a range of two issues.
IssueRangePanel* NewGenIssuePanel(QWidget* parent);

// A text box named `name` holding `text`, at most `width` wide when `width` is above 0.
QLineEdit* NewGenLineEdit(const char* name, const QString& text, QWidget* parent, int width);

// The four output-format buttons optFormat0..3 in a row (the third is never shown).
QHBoxLayout* NewGenFormatRow(std::array<QRadioButton*, 4>& buttons, QWidget* parent);

// The buttons of an option array as one exclusive group, each with its index as id.
QButtonGroup* NewGenGroup(QObject* owner, const QList<QRadioButton*>& buttons);
template <size_t N>
QButtonGroup* NewGenGroup(QObject* owner, const std::array<QRadioButton*, N>& buttons) {
    return NewGenGroup(owner, QList<QRadioButton*>(buttons.begin(), buttons.end()));
}

// The output format of the window `windowName`'s format button `chosen` and the issue set of
// `issues` (asked when the run wants it), into a run's controls.
template <class Controls>
void FillGenFormatAndIssues(Controls& c, const QString& windowName, int32_t chosen, IssueRangePanel* issues) {
    const std::optional<wssave::OutputFormat> format = wssave::OutputFormatOf(windowName, chosen);
    if (format) {
        c.formatCode = format->code;
        c.extension = format->extension;
    }
    c.issueSet = [issues] { return issues->GetIssueSet(); };
}

// A list index in the settings: applied when StoredListIndex takes the stored text, otherwise
// the list goes to `fallback` when one is given and is left as it is when none is; written as
// GenListIndex(box, typedIsNone).
void BindGenListIndex(ui::SettingsBinder& b, QComboBox* box, const QString& key, bool typedIsNone,
                      std::optional<int> fallback = std::nullopt);

// An option array stored as the index of its chosen button (only the exact texts "0" ..
// "n-1" choose one).
template <size_t N>
void BindGenOptions(ui::SettingsBinder& b, const std::array<QRadioButton*, N>& buttons, const QString& key) {
    b.exactOptions(QList<QAbstractButton*>(buttons.begin(), buttons.end()), key);
}

// The index of the checked button from the second on; 0 when none of them is checked.
template <size_t N>
int32_t GenChosenOption(const std::array<QRadioButton*, N>& buttons) {
    for (size_t i = 1; i < N; ++i)
        if (buttons[i]->isChecked()) return int32_t(i);
    return 0;
}

// The match count of `games` chosen: when it reads as a number from 1 to 14 other than
// `gamesCount`, it becomes `gamesCount` and `media` is filled with its layouts, the first
// chosen. Any other text changes nothing.
void RefillGenLayouts(const QComboBox* games, QComboBox* media, int32_t& gamesCount);

// "...": asks for a folder (starting at the box's folder when it is one, else at
// `otherStart`) and puts the chosen folder into the box, ending in a separator when
// `addSeparator`; a cancelled or unusable choice changes nothing.
void BrowseGenOutputFolder(QWidget* owner, QLineEdit* box, const QString& prompt, bool addSeparator = true,
                           const QString& otherStart = QString());

// The progress hooks of a generation run: progress through the main window's services
// (nothing without them), a turn of the message loop, and the window's stop and busy flags.
template <class Hooks>
void FillGenProgressHooks(Hooks& h, MainServices* main, ui::ToolWindow& window) {
    h.startProgress = [main](int32_t max, const QString& caption) {
        if (main) main->StartProgress(max, true, caption);
    };
    h.setProgress = [main](int32_t v) {
        if (main) main->SetProgress(v);
    };
    h.stopProgress = [main] {
        if (main) main->StopProgress();
    };
    h.yield = [] { ui::yield(); };
    h.stop = &window.stopFlag();
    h.busy = &window.busyFlag();
}

// The hooks every generation run that reports its status takes from its window: the status
// through the main window's services, and the progress hooks above.
template <class Hooks>
void FillGenRunHooks(Hooks& h, MainServices* main, ui::ToolWindow& window) {
    h.status = [main](const QString& t) {
        if (main) main->SetPanelText(t);
    };
    FillGenProgressHooks(h, main, window);
}

}  // namespace kit
