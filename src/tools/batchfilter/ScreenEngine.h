#pragma once
// The work of the two screening windows without widgets: the pattern history of their
// file-name box, the condition list named in the list box, the writing of one screened
// group into the folder of its issue, and the two runs, over every issue of an issue set
// (fixed media) or under the issue each file names (per-issue media).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "filter/cFilterList.h"
#include "util/ListedInputs.h"
#include "workset/save/OutputFormats.h"

namespace groups {
class cMediaGroupA;
}

namespace batchfilter {

// ---- pattern history (shared with the split window of the stake tools) ----
QString PatternHistoryPath();   // AppFolder + "QuarnelbyCenter.PtrnSelFix.txt"
QString PatternFallbackPath();  // AppFolder + "QuarnelbyCenter.Ptrn.txt" (never written)
// The patterns of `path` (the history file when empty), or of the fallback file when that
// file does not exist; empty lines and repeats (compared exactly) are skipped.
QStringList LoadPatternList(const QString& path = QString());
// Writes the entries one a line (the history file when `path` is empty); an empty list
// deletes the file. False when the file could not be written or deleted.
bool SavePatternList(const QStringList& entries, const QString& path = QString());

// ---- the condition list ----
// The list named in the list box: the text trimmed; a bare name (no "\" or "/") whose file
// does not exist becomes FilterFolder + name + ".txt".
QString ResolveListName(const QString& text);
// A list a run accepts: a condition, a sort expression or a selection size.
bool ScreenListUsable(const filter::cFilterList& list);
// The four label texts of a shown list: count, sort expression, direction, selection.
struct ListLabels {
    QString count = QStringLiteral("0");
    QString sort, direct, select;
};
ListLabels LabelsOfList(const filter::cFilterList& list);

// ---- writing one result ----
// The result's file name (without folder) for an input path: the extension changed to the
// format's (".mt.txt", ".txt", ".zsm" and ".mt", any case; other extensions stay), the count
// put in brackets, and the issue prefix "<issue>_" (per-issue: only when the name does not
// already hold the issue's digits).
QString ScreenResultName(const QString& inputPath, int32_t issue, int32_t count,
                         const wssave::OutputFormat& format, bool perIssue);
// Writes the group into outFolder + "toto-<issue>/" (outFolder ends with a separator). An
// empty group writes nothing and gives an empty path; per-issue also an issue below 2004028.
// A file that cannot be written raises vb::Error 75 naming it. A name that is one of `listed`
// (the run's listed files) becomes the next free copy-numbered name.
QString WriteMediaGroupFile(const groups::cMediaGroupA& group, const QString& outFolder,
                            const wssave::OutputFormat& format, bool perIssue = false,
                            util::ListedInputs* listed = nullptr);

// ---- the runs ----
struct ScreenJob {
    QStringList files;
    filter::cFilterList list;
    QString outFolder;  // ends with a separator
    wssave::OutputFormat format;
};
struct ScreenSummary {
    int32_t steps = 0;             // file-and-issue pairs (fixed) or files (per-issue) done
    int32_t written = 0;           // result files written
    int32_t unmatched = 0;         // fixed: run issues not in the issue list; per-issue: files
    std::vector<int32_t> skipped;  // fixed: those issues, in the order of the issue set
    bool stopped = false;
    int32_t renamed = 0;  // result files that took a numbered name (a listed file had theirs)
};
// Called after each step with the running step number; false stops the run.
using ScreenStep = std::function<bool(int32_t done)>;

// Every file is read once and screened under each issue of `issues` in turn; an issue that
// the issue list does not hold is skipped (counted once per run and named in `skipped`). Progress
// runs from 1 to files × issues. The current issue is put back on every way out. A failing
// condition or write raises vb::Error.
ScreenSummary ScreenFixedMedia(const ScreenJob& job, const std::vector<int32_t>& issues,
                               const ScreenStep& step);
// Each file is screened once under the issue its name or path gives; a file without a listed
// issue is counted as unmatched and skipped.
ScreenSummary ScreenIssueMedia(const ScreenJob& job, const ScreenStep& step);

QString FixedScreenStatus(const ScreenSummary& s);  // "固定媒体筛选并保存完毕。" ...
QString IssueScreenStatus(const ScreenSummary& s);  // "分期媒体筛选并保存完毕。" ...

}  // namespace batchfilter
