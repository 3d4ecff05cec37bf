#pragma once
// The folder, file and export steps the two matching windows share: the dialog filters, the
// output folder and save-file askers, the media library check and the frame of an export run.
// Where the windows differ (forgetting a folder that is gone, forgetting a cancelled name,
// the sort that gives the serial order) the caller says so.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "stats/MatchKernel.h"
#include "tools/oddsmatch/MatchExports.h"

class QWidget;
namespace ui {
class DialogMemory;
class ToolWindow;
struct FileFilter;
}  // namespace ui

namespace oddsmatch {

using StatusFn = std::function<void(const QString&)>;

// The dialog filters of the matching windows ("name|pattern|name|pattern...").
inline const QString kMatchFileFilter = QStringLiteral("匹配结果(*.match)|*.match|所有文件 (*.*)|*.*");
inline const QString kDataFileFilter = QStringLiteral("data文件(*.data)|*.data|所有文件 (*.*)|*.*");
inline const QString kZsmFileFilter = QStringLiteral("超级媒体(*.zsm)|*.zsm|所有文件 (*.*)|*.*");

// "name|pattern|name|pattern..." as the dialog service's filter list (an odd tail is dropped).
QList<ui::FileFilter> MatchFileFilters(const QString& pairs);

// A folder with one closing separator.
QString SlashedFolder(const QString& folder);

// The status text of a .match save: the count, or the failure with the file and its reason (n < 0).
QString SavedMatchText(int32_t n, const QString& file, const QString& why);

// The output folder of a folder export: chosen (with `forgetMissing` a remembered folder that
// is gone is forgotten first), made when missing (one level), remembered with its separator;
// empty when none. With `rememberAnswer` the chooser's answer is remembered as it comes, so a
// cancelled chooser forgets the folder; without it a cancelled chooser keeps it.
QString ChooseMatchOutputFolder(QWidget* owner, ui::DialogMemory& memory, const QString& title,
                                bool forgetMissing, bool rememberAnswer);

// A save dialog with its remembered name and an overwrite prompt, on the first file type each
// time; empty when none (with `forgetOnCancel` a cancelled dialog forgets the name).
QString ChooseMatchSaveFile(QWidget* owner, ui::DialogMemory& memory, const QString& filter,
                            const QString& title, const QString& ext, bool forgetOnCancel);

// The media library of the .data exports (the box's text, trimmed, with a separator), or
// empty with its status text when the folder is missing or holds no files.
QString MatchMediaLibrary(const QString& box, const StatusFn& status);

// Runs a writer in a run of the window on the rows in serial order (`sortSerial` on a copy;
// only with `serialOrder` and no modifier held) or as they are, and reports `done`, the
// writer's failure or what the run caught.
using RowSortFn = bool (*)(std::vector<stats::MatchRecord>&, bool, int, const StatusFn&);
void RunMatchExport(ui::ToolWindow& window, const std::vector<stats::MatchRecord>& rows, int shift,
                    bool serialOrder, RowSortFn sortSerial, const QString& done, const StatusFn& status,
                    const StatusFn& notice,
                    const std::function<ExportResult(const std::vector<stats::MatchRecord>&)>& writer);

}  // namespace oddsmatch
