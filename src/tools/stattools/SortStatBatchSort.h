#pragma once
// The batch sort of the sort-and-statistics window (frmSortStat), without widgets: every
// media file of the sort list, under every issue of the run, ranked by each checked sort key
// and sliced ("从第 from 条始，连续选取 size"), the slices written as the media's own lines.
//
//   plain run    out/name/issue_name.ext, the slices of all checked keys one after another;
//                with merge, then out/issue.ext per issue, the per-file outputs removed
//   by-key run   out/name/caption/issue_name_caption.ext, one file per key; never merged
//
// Sort keys: box j (0..13) is kind j % 7 and direction j / 7 (0 ascending "升", 1 descending
// "降"). Kinds: 0 matches admitting "3", 1 admitting "1", 2 admitting "0", 3/4/5 admitting the
// match's first/second/last odds choice, 6 the expected hits by the issue's odds
// probabilities. Keys are evaluated under each issue made current through a kit::IssueScope.
//
// Two list entries with the same base name (any case) write to folders of their own: the
// later ones get "name(2)", "name(3)" .... No output replaces a file listed in the window: it
// takes the next free copy-numbered name (util::ListedInputs) and the closing text counts it.
// Only the outputs this run wrote are merged and removed, and a per-file folder only when it
// is empty afterwards.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "formats/MediaListLoaders.h"
#include "platform/vb/VbError.h"
#include "util/ListedInputs.h"

namespace stattools {

// "胜局升序" ... "期望降序".
QString SortKeyCaption(int32_t kind, int32_t direction);

// The slice of `entries` ranked by the key under the current issue: positions (0-based, into
// entries) of the ranks from .. from + take - 1 (fewer when the ranking ends before). Empty
// when take <= 0, there are no entries, or from lies outside 1 .. count. Equal values keep the
// order of cArraySort's index sort. Raises vb::Error 9 for the expectation key under an issue
// without odds probabilities.
std::vector<int32_t> SortSelectMedia(const std::vector<formats::MediaListRecord>& entries, int32_t kind,
                                     int32_t direction, int32_t from, int32_t take);
// The Source of each chosen entry followed by CR LF; "" for none.
QString MediaEntriesText(const std::vector<formats::MediaListRecord>& entries,
                         const std::vector<int32_t>& positions);

// The number of media a slice takes from a file of `count` media: size x count with the
// share flag, size alone without, rounded halves to even (computed in double precision, so
// "10%" of 25 gives 3), then held to the media from `from` on.
int32_t SortTakeCount(float size, bool share, int32_t count, int32_t from);

struct SortStatSortJob {
    QString outFolder;  // an existing folder, ending with a separator
    std::vector<int32_t> issues;
    uint32_t keyMask = 0;  // bit j: sort-key box j checked
    int32_t from = 1;
    float size = 0;
    bool share = false;
    bool unique = true;  // 媒体唯一化
    bool merge = false;  // 合并文件 (plain run only)
    bool byKey = false;  // a click with Shift, Ctrl or Alt
    QStringList listed;  // files listed in the window besides the run's own
};

// The window's controls as texts; CheckSortStatSort turns them into a job.
struct SortStatSortInput {
    QString outputText;
    std::vector<int32_t> issues;
    std::optional<vb::Error> issuesError;  // the issue set could not be formed
    uint32_t keyMask = 0;
    QString fromText, sizeText;
    QStringList files;
    QStringList listed;  // the window's other listed files
    bool unique = true, merge = false, byKey = false;
};
// The five checks in order; "" and the job filled when all pass, else the message of the
// first that fails (nothing written; the output folder's missing levels may have been made).
QString CheckSortStatSort(const SortStatSortInput& in, SortStatSortJob& job);

struct SortStatSortHooks {
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> progress;
    std::function<void()> yield;  // after each key, issue and file
    const bool* stop = nullptr;   // tested after each file
};

struct SortStatSortResult {
    int32_t filesDone = 0;
    QStringList failedFiles;   // inputs whose run ended by a failure
    QStringList failedMerges;  // merged files that could not be written
    QString firstFailure;      // the first failed write, its file and reason
    int32_t renamed = 0;       // outputs that took a numbered name: a listed file had theirs
    bool stopped = false;
    QString status;
};

// One input file's run (the plain or the by-key form as job.byKey says) into the folder
// job.outFolder + folderName. `written` gets the per-file output of each issue
// (issue -> path) of a plain run. A failure ends the file's run and reaches the caller; the
// current issue is put back whatever way it ends. No output is one of `listed`.
void SortMediaFile(const QString& path, const SortStatSortJob& job, const QString& folderName,
                   std::vector<std::pair<int32_t, QString>>* written, const std::function<void()>& yield = {},
                   util::ListedInputs* listed = nullptr);

// The whole run over the files in list order, then the merge when asked and not stopped.
SortStatSortResult RunSortStatSort(const QStringList& files, const SortStatSortJob& job,
                                   const SortStatSortHooks& hooks);

}  // namespace stattools
