#pragma once
// The batch statistics of the media hit statistics window: each of the most recent chosen
// issues in turn is the target of the match-range statistics, with all chosen issues before
// it as history (RangeCheckIssue), and its ranges are judged against its own result. Per
// target a table file, a Kelvara condition file and a super-media file; one summary file of
// the misses per target with their smallest and largest values.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/hithistory/ombrast/RangeScan.h"

namespace ombrast {

// The summary line of a target: total, faults, their share, advanced total, advanced faults,
// their share (shares with one decimal, "0%" for no rows), joined by TAB.
struct BatchLine {
    QString text;
    float share = 0, advancedShare = 0;  // 0 when the divisor is 0
};
BatchLine FormatBatchLine(int32_t faults, int32_t advancedFaults, int32_t total, int32_t advancedTotal);

// Which chosen positions are targets: from C − N (N the recent text, all issues when it is
// no number or below 1) raised to the issue limit, to C − 1. `message` is set (and there are
// no targets) when the media folder is missing, nothing is chosen or fewer than
// IssueLimit + 1 issues are chosen.
struct BatchPlan {
    QString message;
    int32_t first = 0;
    int32_t count = 0;  // number of chosen issues
};
BatchPlan PlanBatchStatistics(const RangeSettings& s, int32_t chosenCount, const QString& recentText);

// The per-target files beside the summary P: each ".txt" of P's file name replaced by "_" +
// issue + suffix (".txt", ".Exp.txt" or ".zsm"); a file name without ".txt" gets "_" + issue
// before its extension (or at its end) and the target file's own extension.
QString BatchTargetFile(const QString& summaryPath, int32_t issue, const QString& suffix);

struct BatchInput {
    RangeSettings settings;
    std::vector<int32_t> chosen;
    BatchPlan plan;
    bool faultOn = false;
    QString faultText;
    QString summaryPath;
    // Refreshes the filter switch and the offset of the settings before each target.
    std::function<void(RangeSettings&)> reread;
};
// Runs the targets and writes the files (each in one atomic write). A file that cannot be
// written ends the run with vb::Error 75 naming it; the files written before stay.
void RunBatchStatistics(BatchInput& in, const ScanHooks& hooks);

}  // namespace ombrast
