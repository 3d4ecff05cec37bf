#pragma once
// The working-set statistics of the main window: the hits check with its distribution
// dialog, the stake distribution, the same-match column, the same-right / same-wrong
// statistics and the media match against a pattern with its export. Each runs over the
// working set, reports through MainServices and writes the list's cells once per run. Each
// holds the working set (and what else it reads across its turns) under its command's name
// ("媒体对奖", "注码分布", "媒体相同场次", "同对同错", "媒体复式匹配") before it changes
// anything; a set that another run holds refuses it with the text that names that run.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class MainServices;
class MediaWorkingSet;
namespace workset {
struct WorksetContext;
}

namespace hitstats {

// How the dialogs are shown and what the runs reach outside the working set. Empty members
// show the real dialogs modally or do nothing.
struct HitStatsHooks {
    std::function<void(QWidget* owner, MainServices* services)> showDist;         // frmDist
    std::function<void(QWidget* owner, const QString& resultText)> showSimuHits;  // frmSimuHits
    // frmMediaMatch; `selectedCombo` is the "组合" text of the row last clicked.
    std::function<void(QWidget* owner, const QString& selectedCombo)> showMediaMatch;
    // Writes the stake distribution into the issue list (the "ShowDistributionInBasic" step).
    std::function<void()> showBasicDistribution;
    // Fits the media list's columns to their contents.
    std::function<void()> autoSizeColumns;
};
// `given` with its empty dialog members filled with the modal dialogs.
HitStatsHooks ModalHitStatsDialogs(const HitStatsHooks& given = {});

// The hits check: false (and "尚未更新或输入开奖号码。") when the current issue holds no result of
// 14 codes; nothing at all on an empty set. Otherwise the "实中" cells, the tables of the
// distribution dialog, "媒体对奖完毕。" and the dialog.
bool MediaHitsCheck(MediaWorkingSet& ws, MainServices* services, QWidget* owner, const HitStatsHooks& hooks);
// The stake distribution of the set (or of its selected rows, 1-based) stored as
// model::StakeDistribution; returns whether it holds shares.
bool StoreMediaDistribution(MediaWorkingSet& ws, MainServices* services,
                            const std::vector<int32_t>& selectedRows);
// The "相同" column; the number of rows written (0 for fewer than two media).
int32_t MediaSameMatches(MediaWorkingSet& ws, MainServices* services, const HitStatsHooks& hooks);
// The same-right / same-wrong statistics against the result box; the number of matches
// found, -1 when it could not run.
int32_t MediaSimuHits(MediaWorkingSet& ws, MainServices* services, QWidget* owner,
                      const std::vector<int32_t>& selectedRows, const HitStatsHooks& hooks);
// The media match: the dialog, then the "实中" cells. The number of cells written.
int32_t MediaPatternMatch(MediaWorkingSet& ws, MainServices* services, QWidget* owner,
                          const HitStatsHooks& hooks);
// The export of the last accepted media match to a file the user picks; the number of media
// lines written, -1 when the file could not be written.
int32_t MediaPatternExport(MediaWorkingSet& ws, MainServices* services, QWidget* owner);
// Forgets the export's proposed file (a new program run).
void ResetPatternExportMemory();

// The operations for the main window's command dispatch: "MediaHitsCheck",
// "MediaDistribute", "ShowDistributionInBasic", "SameRightWrongStat", "ShowSameMatches",
// "RunMediaMatch" and "ExportMediaMatch". Each returns its count and whether it could run.
struct HitStatsOperation {
    QString name;
    std::function<std::pair<int32_t, bool>(int32_t arg, int32_t arg2)> run;
};
std::vector<HitStatsOperation> HitStatsOperations(const workset::WorksetContext& context,
                                                  const HitStatsHooks& hooks);

}  // namespace hitstats
