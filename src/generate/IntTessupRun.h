#pragma once
// Generation from the stake distribution of media files, without its window. Every source
// file's stake shares become two draw tables (plain and enhanced); every plan row draws a
// fixed number of media of one layout from them, new within the source file as far as 100
// draws find one, written as compact media lines into one folder per plan row. Row
// collection files, the single-bet and double groups and the summary folder follow.
//
// Paths use "/"; an output folder always ends in "/". No output of a run replaces one of the
// listed files: such an output takes the next free copy-numbered name (util::ListedInputs)
// and the closing text counts it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "util/ListedInputs.h"

namespace vb {
class RndGenerator;
}

namespace generate {

struct IntPlanRow {
    int32_t layout = 0;  // row of model::BetCountTable
    int32_t count = 0;   // media per source file
};

// The rows of a plan file (GBK, TAB read as a blank, lines split at single blanks into
// exactly two fields: a bet count known to BetCountIndex and a number). Empty when none.
std::vector<IntPlanRow> LoadIntPlan(const QString& path);
// 100 single bets and 1000 media of 14 doubles.
std::vector<IntPlanRow> DefaultIntPlan();
// DistZFloor from the limit box: its value / 100, 0.014 when the text is not a number.
float IntTessupFloor(const QString& limitText);
// Why a run cannot start with this plan, or empty when it can: a plan row whose layout the
// bet-count table (read from QuarnelbyCenter.dat) does not hold, as when that file is missing
// or short.
QString IntTessupRefusal(const std::vector<IntPlanRow>& plan);
// A run's end text `done` and, when source files gave no media (their layouts could not be
// drawn), how many and the first one's message: "批量智能媒体生成完毕，2 个文件未能生成媒体。…".
QString IntTessupSkippedText(const QString& done, const QStringList& fileMessages);

struct IntTessupOptions {
    int32_t mode = 0;         // 0 plain, 1 enhanced, 2 mixed
    bool same = false;        // chkSame: every row starts from the fixed random state
    bool zsm = false;         // chkZsm
    bool collect = false;     // chkCollect
    int32_t settleMs = 2000;  // the pause before the summary merge
};

struct IntTessupHooks {
    std::function<void(const QString&)> status;  // SetPanelText
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    std::function<void(const QString&)> progressText;  // lblProgress (empty: hidden)
    std::function<void()> yield;
    bool* stop = nullptr;
    bool* busy = nullptr;
};

struct IntTessupResult {
    bool failed = false;
    bool stopped = false;
    int32_t files = 0;         // source files that gave media
    QStringList fileMessages;  // per-file failures passed over
    QString status;            // the last status text
};

// The batch run over the listed files (cmdIntTessup). `outputText` is empty for the
// source folder, else the typed output folder.
IntTessupResult RunIntTessup(const QStringList& files, const QString& limitText, const QString& planPath,
                             bool toNewFolder, const QString& outputText, const IntTessupOptions& options,
                             const IntTessupHooks& hooks);
// The same for given files into outFolder, with the caller's plan and DistZFloor; `listed`
// (the run's listed files; null: none) names the outputs and counts the numbered ones.
IntTessupResult IntTessupFile(const QStringList& files, const QString& outFolder,
                              const std::vector<IntPlanRow>& plan, const IntTessupOptions& options,
                              const IntTessupHooks& hooks, util::ListedInputs* listed = nullptr);
// The summary folder of the rows that draw one media per file.
void MergeIntSummary(const QString& outFolder, const std::function<void()>& yield = {},
                     util::ListedInputs* listed = nullptr);
// The single-bet and double groups of the output folder.
void GroupIntOutputs(const QString& outFolder, const QString& digits, const std::function<void()>& yield = {},
                     util::ListedInputs* listed = nullptr);

// The group key of a path by the last `depth` (1..3) folder names joined by "/"; empty when
// the path has fewer folders or its holding folder has no name (the file-system root).
QString FileName2IssueStr(const QString& path, int depth);
// Every file lying directly in a folder exactly `depth` (1..3) levels below the root whose
// full path util::AcceptFileName accepts with the pattern; folders and files in the order
// the file system lists them.
QStringList GetSubFolderFiles(const QString& root, const QString& pattern, int depth,
                              const std::function<void()>& yield = {});

struct IntTessupGroupsResult {
    int32_t groups = 0;
    int32_t failedGroups = 0;
    bool stopped = false;
    QString status;
};
// The multi-group run (多期生成, 高级多期, 超级多期 for depth 1, 2, 3): the files are grouped
// by FileName2IssueStr in first-appearance order and each group is generated with
// IntTessupFile into the output root + key + "/". The busy flag is held from start to end.
IntTessupGroupsResult RunIntTessupGroups(const QStringList& files, int depth, const QString& limitText,
                                         const QString& planPath, bool toNewFolder, const QString& outputText,
                                         const IntTessupOptions& options, const IntTessupHooks& hooks);

}  // namespace generate
