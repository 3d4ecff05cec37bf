#pragma once
// The grouping task list shared by the two grouped-save windows: rows of (step, start) texts
// with a tick each, the ticked-row counter, adding from the two text boxes, the task files
// (one line per row: step TAB start, and TAB "0" for an unticked row) and the hand-over of the
// ticked tasks as numbers. Also the template history of the output combo. No widgets here.
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "workset/save/GroupSave.h"

namespace grouptask {

// One row of the task list. Step and start keep the text that was entered or read.
struct GroupTask {
    QString Step;
    QString Start;
    bool Ticked = true;
};

class TaskList {
public:
    // The message-loop turn of the longer loops (every 64 rows added, read or written, every
    // 81 rows handed over); may be empty.
    std::function<void()> Yield;

    const std::vector<GroupTask>& rows() const { return rows_; }
    int32_t count() const { return int32_t(rows_.size()); }
    // The ticked rows, kept by every operation.
    int32_t CheckCount() const { return m_CheckCount; }
    // "n" when every row is ticked (also "0" for an empty list), else "ticked Of rows".
    QString CounterText() const;

    // Adds one ticked row per (step piece, start piece), steps outer, starts inner, skipping
    // pieces that are not numbers. Nothing (no rows, no report) when either text is blank.
    std::optional<int32_t> AddTasks(const QString& startText, const QString& stepText);
    // Appends one row as it stands (read from a file or built by a caller).
    void Append(const GroupTask& task);

    // A tick or untick by the user on row r (0-based).
    void UserTick(int r, bool on);
    void SelectAll();
    void ClearAll();
    // Removes the unticked rows (the rest are renumbered by their position).
    void DeleteUnticked();
    void Clear();
    // Recounts the ticked rows.
    void RenumberTasks();

    // Writes the rows to a task file and returns the number written; an empty list writes
    // nothing (the file stays as it is) and a failed write returns 0.
    int32_t SaveTaskList(const QString& path) const;
    // SaveTaskList for a command the user gave: empty when the rows were written (or there
    // are none), else the failure naming the file and the reason.
    QString SaveTaskListFailure(const QString& path) const;
    // Replaces the rows with the tasks of a task file; a missing, unreadable or empty file
    // leaves the list alone and gives 0. Lines that do not hold two numbers are skipped.
    int32_t LoadTaskList(const QString& path);
    // Appends the tasks of a task file after the rows already there and returns the number
    // added; a missing or unreadable file adds nothing. A line is taken when it has at least
    // two fields and `accept` takes its first two; a third field "0" marks an unticked row,
    // further fields are ignored.
    using TaskFieldCheck = std::function<bool(const QString& first, const QString& second)>;
    int32_t AppendTaskFile(const QString& path, const TaskFieldCheck& accept);

    // The ticked rows as numbers, in list order (halves round to even). Empty when no row is
    // ticked or a value does not fit a 32-bit integer.
    std::vector<wssave::GroupTaskSpec> GetCheckedTasks() const;

private:
    void yieldNow() const {
        if (Yield) Yield();
    }
    int32_t appendTaskLines(const QString& text, const TaskFieldCheck& accept);
    std::vector<GroupTask> rows_;
    int32_t m_CheckCount = 0;
};

// The pieces of a start or step box: blanks and full-width commas count as commas, then the
// text is split at commas (empty pieces included; the caller skips what is not a number).
QStringList SplitTaskPieces(const QString& text);

// The typing filter of the start and step boxes: control characters, the blank, "," and
// the digits pass.
bool TaskKeyAllowed(QChar c);

// The default output template: the program's group folder in the user's home, then
// "<期号>-第<组号>组[步进=<步进>&起始=<起始>](条数).<扩展名>".
QString DefaultTemplate();

// Template history for an empty combo: the non-empty lines of the file not yet in `known`,
// in file order (each is added to `known`); when there is none, the default template alone
// (added to `known` as well).
QStringList LoadComboHistory(const QString& path, QSet<QString>& known);
// Writes the items one per line, or deletes the file when there are none. False on failure.
bool SaveComboHistory(const QStringList& items, const QString& path);

}  // namespace grouptask
