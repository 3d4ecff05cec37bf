#pragma once
// The custom grouped save over media files: the file rows of its list and their list files
// (path TAB line count), the folder search for media files, and the grouping run that joins
// the texts of the files each task selects into one output file per task, named by the
// output template, with an optional log of which inputs went into which output.
// No widgets here; the window reads its controls and calls these.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "util/InputFiles.h"
#include "workset/save/GroupSave.h"
#include "workset/save/NameTemplate.h"

class MainServices;

namespace grouptask {

// One row of the file list: the full path and its line count as text.
struct FileRow {
    QString Path;
    QString Lines;
};

// The counter and the folder-tree scan are the shared input-file routines.
using util::CountFileLines;
using util::ListMediaFilesDeep;
using util::PathMatches;

// Writes the rows (path TAB count) and returns their number; with no rows the file is
// deleted and 0 returned. A failed write returns 0.
int32_t SaveFileList(const std::vector<FileRow>& rows, const QString& path);
// Reads a list file: nothing when the file is missing or empty (returns false, `rows` and
// `totalLines` untouched). Otherwise `rows` is replaced by the lines of exactly two fields
// whose second is a number, and `totalLines` by the sum of the whole parts of those numbers.
bool LoadFileList(const QString& path, std::vector<FileRow>& rows, int64_t& totalLines,
                  const std::function<void()>& yield = {});

// The log file of a run: the folder part of the template, "log-", the time as
// "yyyy-mm-dd hh：mm：ss" (full-width colons) and ".log".
QString GroupLogPath(const QString& templ, const QDateTime& now);

// Everything a grouping run needs besides its inputs.
struct GroupRunContext {
    MainServices* services = nullptr;  // progress "媒体分组"; may be null
    std::function<void()> yield;       // after each input file and each task; may be empty
    wssave::Clock clock;               // the template's date/time tokens and the log's name
};

struct GroupRunResult {
    int32_t groups = 0;        // output files written (a group whose write failed counts too)
    QString logFile;           // the log written, "" when none was
    bool logFailed = false;    // a log was asked for and could not be written
    QString logPath;           // the log asked for (written or not), "" without one
    QString logFailure;        // why the log could not be written, "" when it was
    int32_t failedGroups = 0;  // groups whose file could not be written (counted in `groups`)
    QString groupFailure;      // the first of them: the file and the reason, "" when none
    QString failure;           // why the run ended before its first group (an issue box text that
                               // is not a number); "" otherwise
};

// One group: joins the texts of the existing files (bytes as they stand, nothing between
// them), names the output by the template (extension from the first existing input that has
// one, its dots removed; the count is the number of line ends, CR LF or LF), creates its folder and
// writes it. Returns the log entry (path, CR LF, then four blanks, an input's path and
// CR LF per existing input), or "" when the output could not be written; `failure` (when
// given) then receives the file and the reason.
QString WriteGroupFile(const QStringList& group, const QString& templ, int32_t issue, int32_t groupNumber,
                       int32_t step, int32_t start, const GroupRunContext& context,
                       QString* failure = nullptr);

// The run: for each task the files at the 1-based positions start, start + step, ... (a
// negative step walks down while the position is not below the last; a step of 0 takes its
// start once); each non-empty group is written and numbered 1, 2, ... in task order. With
// `log`, the entries go to the log file after the last task. `issueText` is the issue box's
// text; when it is not a number nothing is written and the failure's description is given.
GroupRunResult GroupFilesByTasks(const QStringList& files, const std::vector<wssave::GroupTaskSpec>& tasks,
                                 const QString& templ, bool log, const QString& issueText,
                                 const GroupRunContext& context);

// The 0-based indexes a task selects from n items, in order.
std::vector<int32_t> TaskIndexes(int32_t n, int32_t step, int32_t start);

}  // namespace grouptask
