#pragma once
// The main window's export commands and its clipboard copies of the current issue: the
// 14-line tables of odds or win rates, vote shares and the stake distribution, and the
// export of the working set after the export dialog has been answered.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/IssueRecord.h"
#include "workset/WorksetCommands.h"
#include "workset/export/ExportFormats.h"
#include "workset/export/StakeExport.h"

class MainServices;
class MediaWorkingSet;

namespace wsexport {

// The tables as text (14 lines, each ended by CR LF); nothing when the table does not run to
// match 14.
std::optional<QString> BasicOddsText(const model::IssueRecord& issue, bool winRateView);
std::optional<QString> BasicVotesText(const model::IssueRecord& issue);
std::optional<QString> BasicDistText(const model::OutcomeShares& distribution,
                                     const std::vector<int32_t>& totals);

// The copies: the text goes to LastClipboardText and onto the clipboard, and the message onto
// the Main panel. False (nothing done) when the table is not loaded.
bool CopyBasicOdds(int32_t issueIndex, bool winRateView, MainServices* services);
bool CopyBasicVotes(int32_t issueIndex, MainServices* services);
bool CopyBasicDist(const model::OutcomeShares& distribution, const std::vector<int32_t>& totals,
                   MainServices* services);

// What the export dialog hands back.
struct ExportRequest {
    QString Path;  // empty: cancelled
    ExportOptions Options;
    QString MissText = QStringLiteral("?");
    QString TemplatePrefix = QStringLiteral("x");
    bool OnlySelected = false;
};

// Runs the export of the working set for an answered dialog. Returns the number written, or
// nothing when the request was cancelled. Shows "导出媒体：n条。" and clears the unsaved-changes
// mark on success; shows "导出媒体失败。" and leaves the mark as it was when the file could not
// be written. `selectedRows` are 1-based positions of the selected list rows.
std::optional<int32_t> ExportWorkingSet(MediaWorkingSet& set, const ExportRequest& request,
                                        const std::vector<int32_t>& selectedRows, MainServices* services);

// The cover-set exports after the file or folder has been chosen: progress "导出投注数据" through
// the services, turns of the message loop while they run (so that Esc can set the services'
// stop request, which ends them), the line options read afresh from the ini file.
// Both return 0 at once for no sets or a stake count of 0. `ok` (when given) is false when a
// file could not be written; `failure` (when given) then receives the text to show:
// "导出投注数据失败：<file>（<reason>）", followed in the classified export, when files were
// written before that one, by "此前已导出文件：n个，共m注。"; it is empty otherwise.
int64_t ExportStakesToFile(const QString& path, int64_t stakeCount,
                           std::span<const std::span<const model::StakeCode>> sets, MainServices* services,
                           bool* ok = nullptr, QString* failure = nullptr);
int64_t ExportStakesClassified(const QString& folder, const QString& issueText, double mediaStakes,
                               int64_t stakeCount, std::span<const int32_t> levels,
                               std::span<const std::span<const model::StakeCode>> sets,
                               MainServices* services, bool* ok = nullptr, QString* failure = nullptr);

// The copy commands for the main window's command dispatch, named as its tables name them:
// "CopyOddsToClipboard" and "CopyVotesToClipboard" (arg: the issue index; the odds copy takes
// the view choice from the owner's option button "OptionOdds1", or from the setting "OptionOdds"
// when the owner has none). Each returns 1 when it copied, else 0.
std::vector<workset::WorksetOperation> ExportOperations(const workset::WorksetContext& context);

}  // namespace wsexport
