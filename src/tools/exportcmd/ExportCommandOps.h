#pragma once
// The main window's export commands that open an option dialog first: the export of the
// working set (frmExport), the folder conversions (frmExport in its conversion mode and
// frmPevrel), the super-media and comparison-plan export (frmZsmZcp), the match file of the
// current issue, the copy of the stake distribution, and the two single-bet exports of the
// cover sets chosen in the navigation tree.
//
// The dialogs hand their answers back through the handover values of tools/options; the
// commands read them after the dialog has closed. Tests replace the dialogs with callbacks
// that answer them.
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "workset/WorksetCommands.h"

class MainServices;
class MediaWorkingSet;
class QWidget;

namespace exportcmd {

// How the option dialogs are shown. Empty members show the real dialogs modally.
struct ExportDialogs {
    // frmExport; the caller has set options::Export.ExportConvertMode.
    std::function<void(QWidget* owner, MainServices* services)> showExport;
    std::function<void(QWidget* owner, MainServices* services)> showPevrel;
    std::function<void(QWidget* owner)> showZsmZcp;
};
// The members filled with the modal dialogs where `given` leaves them empty.
ExportDialogs ModalDialogs(const ExportDialogs& given = {});

// What the commands read from other parts of the program. Empty members mean that the data
// is not kept anywhere yet.
struct ExportSources {
    // The stake count at each match from the last distribution pass (14 entries).
    std::function<std::vector<int32_t>()> stakeTotals;
    // The bets of one cover level in ascending code order (empty for a level without a set).
    std::function<std::span<const model::StakeCode>(int32_t level)> coverSet;
    // A turn of the message loop (ui::yield when empty).
    std::function<void()> yield;
};

// ---- the commands ----

// Export of the working set: nothing on an empty set or a cancelled dialog; otherwise the
// count written ("导出媒体：n条。" and the unsaved-changes mark cleared), or 0 with "导出媒体失败。"
// and the mark left as it was.
int32_t ExportMedia(MediaWorkingSet& ws, const std::vector<int32_t>& selectedRows, QWidget* owner,
                    MainServices* services, const ExportDialogs& dialogs, const ExportSources& sources = {});

// Conversion of every media file of a folder and its direct subfolders into one target
// format, merged into "超媒合并_<folder>.zsm". Returns the number of files converted.
int32_t ConvertMediaFolder(QWidget* owner, MainServices* services, const ExportDialogs& dialogs,
                           const ExportSources& sources = {});

// The numbered ".mt.txt" conversion of the files of a folder. Returns the media lines written.
// A file that cannot be read or written ends the run; the status line names it with the
// reason and what was converted before it.
int64_t ConvertMediaFolderPevrel(QWidget* owner, MainServices* services, const ExportDialogs& dialogs,
                                 const ExportSources& sources = {});

// Super-media file and comparison plan after frmZsmZcp: "超级媒体/超级对比过滤方案导出完毕。" and
// the mark cleared, also when neither file was chosen; nothing on an empty set; "导出媒体失败。"
// and the mark left as it was when a file could not be written.
bool ExportZsmZcpFiles(MediaWorkingSet& ws, QWidget* owner, MainServices* services,
                       const ExportDialogs& dialogs, const ExportSources& sources = {});

// Saves the current issue's match file after a save dialog; the folder is remembered in the
// setting "KelvaraPath". True when the file was written.
bool SaveKelvaraMatchFile(QWidget* owner, MainServices* services);
// The folder the save dialog proposes: "KelvaraPath", or the home folder when it is unset.
QString KelvaraFolder();

// Copies the working set's stake distribution (with the stake counts) as 14 lines.
bool CopyDistribution(MainServices* services, const ExportSources& sources);

// The cover-set exports of the navigation tree's pop-up menu: all chosen levels into one file
// (save dialog), or one file per level into a chosen folder. Both return the bets written;
// 0 at once for no level, a count of 0 or a cancelled dialog. The last file, its filter entry
// and the last folder are remembered while the program runs. `ok` (when given) is false when a
// file could not be written: the single file then keeps its old contents and 0 is returned;
// the classified export stops at that file and returns the bets of the files written before.
// `failure` (when given) then receives the text that names the file and the reason
// (wsexport::ExportStakesToFile); it is empty otherwise.
int64_t ExportStakesToFile(int64_t stakeCount, const std::vector<int32_t>& levels, QWidget* owner,
                           MainServices* services, const ExportSources& sources, bool* ok = nullptr,
                           QString* failure = nullptr);
int64_t ExportStakesClassified(int64_t stakeCount, const std::vector<int32_t>& levels, QWidget* owner,
                               MainServices* services, double mediaStakes, const ExportSources& sources,
                               bool* ok = nullptr, QString* failure = nullptr);
// Forgets the remembered file, filter entry and folder (a new program run).
void ResetStakeExportMemory();

// The operations for the main window's command dispatch: "ExportMedia", "ConvertMedia",
// "ConvertMediaPevrel", "SaveKelvaraMatchFile", "ExportZsmZcp" and "CopyDistributionToClipboard" (when
// sources.stakeTotals is given). Each returns its count (1 or 0 for the match file and the copy).
std::vector<workset::WorksetOperation> ExportCommandOperations(const workset::WorksetContext& context,
                                                               const ExportDialogs& dialogs = {},
                                                               const ExportSources& sources = {});

}  // namespace exportcmd
