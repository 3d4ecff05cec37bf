#pragma once
// The slicing run of the media sort-and-select window: the kept media lines of one media set
// file, put in an order, cut into one output file per checked task. No widgets here.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/kit/RunScope.h"
#include "workset/grouptask/GroupTaskList.h"

namespace sortselect {

// The line count of a text file: the number of line ends (a last line without one is not
// counted); 0 for a missing, empty or unreadable file.
int32_t GetTextFileLines(const QString& path);

// Number of groups of g lines for n lines (rounded up); nullopt when g is not a number
// (the label is cleared), -1 when g is not above 0 (the label stays as it is).
std::optional<int32_t> GroupCount(int32_t n, const QString& groupSize);

// The tasks of the equal split: g×i+1 / g, the last one holding the rest of the n lines.
// Empty when any of n, g, L is 0.
std::vector<grouptask::GroupTask> EqualSplitTasks(int32_t n, int32_t g, int32_t L);

// Appends the tasks of a task file (start TAB count [TAB "0" for an unticked task]) to the
// list and returns the number added. In the list's rows, Step holds the start text and Start
// the count text, so the file keeps the list's shape.
int32_t ReadSliceTasks(grouptask::TaskList& list, const QString& path);
// Writes the rows in the same shape; 0 for an empty list or a failed write.
int32_t WriteSliceTasks(const grouptask::TaskList& list, const QString& path);

// A start and count of a run, read from a row's texts.
struct SliceTask {
    float start = 0;
    float count = 0;
    bool percent = false;
    QString StartLabel() const;
    QString CountLabel() const;
};
// nullopt when the start is not a number (the row is skipped); error 13 when the count is not.
std::optional<SliceTask> ReadSliceTask(const QString& startText, const QString& countText);

// The 1-based positions first..last the task covers among n kept lines (may lie outside 1..n).
struct SliceSpan {
    int64_t first = 0;
    int64_t last = -1;
};
SliceSpan SliceRange(const SliceTask& task, int32_t n);

// Output name: folder (or the input's folder), stem, "_start_count", extension.
QString SliceFileName(const QString& outFolder, const QString& inputPath, const SliceTask& task);

// The sort keys of the window's list: -1 file order, 0..8 注数 .. 期望命中.
enum SortKey : int32_t {
    kByPosition = -1,
    kByAmount = 0,
    kByT3,
    kByT1,
    kByT0,
    kBySla,
    kBySlb,
    kBySlc,
    kByDegree,
    kByExpect
};

struct SortSelectJob {
    QString input;   // the media set file (trimmed by the caller)
    QString output;  // the output folder text (trimmed by the caller); may be empty
    int32_t sortKey = kByPosition;
    bool descending = false;
    std::vector<grouptask::GroupTask> rows;  // the task list (Step = start text, Start = count)
};

inline const QString kNoInput = QStringLiteral("尚未指定媒体集文件，或指定的文件中没有有效的数据。");
inline const QString kNoTask = QStringLiteral("尚未添加或勾选排序选取任务。");
inline const QString kNoData = QStringLiteral("指定的媒体集文件中没有有效的数据。");
inline const QString kDone = QStringLiteral("足彩媒体集排序并选取完毕。");

// Runs the slicing and returns the final status text. Errors from reading the file on
// (a count that is not a number, an output file that cannot be written) are thrown as
// vb::Error; files written before stay. `yield` turns the message loop at the progress steps.
QString RunSortSelect(const SortSelectJob& job, const kit::Reporter& rep,
                      const std::function<void()>& yield = {});

}  // namespace sortselect
