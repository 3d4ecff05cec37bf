#pragma once
// Pieces the two condition-filtered media windows (frmIntBatX and frmIntBatZ) share: the
// history files, the condition panel tied to the sequence box, the output frame, the basis
// buttons, the stored output folder, the condition file read at opening and the closing steps.
// Each window keeps its own keys, captions, layout and rules.
#include <QString>
#include <array>

#include "platform/ui/SettingsBinder.h"

class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QObject;
class QRadioButton;
class QWidget;
class MainServices;

namespace ui {
class MouseUpButton;
}
namespace batchfilter {
class ConditionPanel;
struct ConditionSchema;
}  // namespace batchfilter

namespace batchgen::intbat_parts {

QString MediaHistoryFile();   // the side file "mlst"
QString AuthorHistoryFile();  // the side file "alst"

// The condition panel (shared condition path) inside `parent`; its exported conditions end
// with the sequence line of `task`, and a sequence read from a file goes into `task`. The
// rows are Gen13Schema()'s unless the window names its own variant. An empty condition file
// chosen for import says that nothing was imported.
batchfilter::ConditionPanel* NewIntBatConditionPanel(MainServices* services, QWidget* parent, QLineEdit* task,
                                                     const batchfilter::ConditionSchema* schema = nullptr);

// How the four format buttons stand: two rows of two, or one row in the order 0, 1, 3, 2.
enum class FormatPlacement { Grid, Row };

// The frame " 输出设置 ": the output folder box with its "..." button and the four format
// buttons (captions of `windowName`'s formats, one exclusive group owned by `owner`, the first chosen).
QGroupBox* NewIntBatOutputFrame(QWidget* owner, const QString& windowName, FormatPlacement placement,
                                QLineEdit*& txtOutput, ui::MouseUpButton*& cmdBrowse,
                                std::array<QRadioButton*, 4>& optFormat);

// The three basis buttons (odds, votes, bet-count distribution) added to `row`, one exclusive
// group owned by `owner`, the first chosen.
void AddIntBatBaseButtons(QBoxLayout* row, QWidget* parent, QObject* owner,
                          std::array<QRadioButton*, 3>& optBase);

// The output folder in the settings: a blank stored text leaves the box as it is; written trimmed.
void BindIntBatOutput(ui::SettingsBinder& b, QLineEdit* box, const QString& key);

// Opening: the condition file, when there is one and it reads, into the panel; any failure is passed over.
void LoadIntBatConditions(batchfilter::ConditionPanel* panel, const QString& conditionFile);

// Closing, each step on its own (a failing step does not stop the next): the histories and
// their rows, the settings, then the condition file. Returns the text that names the files that
// could not be written (text::WriteFailures), empty when all were.
QString SaveIntBatWindow(batchfilter::ConditionPanel* panel, ui::SettingsBinder& binder,
                         const QString& mediaKey, const QString& authorKey, const QString& conditionFile);

// "取  消" with Shift, Ctrl or Alt shows or hides the repeat box; without, `cancel` runs.
template <class Cancel>
void IntBatCancelPress(int shift, QWidget* repeatBox, Cancel cancel) {
    if (shift & 7) {
        repeatBox->setVisible(!repeatBox->isVisible());
        return;
    }
    cancel();
}

}  // namespace batchgen::intbat_parts
