#pragma once
// The task list of the generation windows: rows of (bet count, media count) with a check
// mark, the running totals over the checked rows, and the task list file.
//
// Task list file: GBK text, one row a line, CRLF: bet count TAB media count, and TAB "0"
// for an unchecked row. Reading skips empty lines; the first field must be the exact text
// of a bet count (BetCountIndex) and the second numeric, else the line counts as 0 x 0;
// a third field other than "0" (or none) means checked; a line whose product is below 1 is
// skipped. While a file is read the product and the totals of the checked rows are Longs:
// the line that carries one of them past 2147483647 ends the reading. Rows that the add
// button and the ticks build keep 64-bit products and totals; the sum of the products of all
// rows stays within 64 bits (a row that would carry it further is not added), so no total
// over any rows can overflow.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace generate {

struct TaskRow {
    int32_t BetCount = 0;
    int32_t MediaCount = 0;
    bool Checked = true;
    int64_t Product() const { return int64_t(BetCount) * MediaCount; }
    bool operator==(const TaskRow&) const = default;
};

// What a run takes of a row.
struct IntTask {
    int32_t BetCount = 0;
    int32_t MediaCount = 0;
    bool operator==(const IntTask&) const = default;
};

class TaskList {
public:
    const std::vector<TaskRow>& Rows() const { return rows_; }
    int32_t Count() const { return int32_t(rows_.size()); }
    // Sums over the checked rows of the media counts and of the products.
    int64_t TaskMedia() const { return media_; }
    int64_t TaskStakes() const { return stakes_; }

    // Appends a row; a checked row adds to the totals (no toggle). False, adding nothing,
    // when the row would carry the sum of all rows' products past 64 bits.
    bool AddRow(int32_t betCount, int32_t mediaCount, bool checked);
    // The add button: `sequence` with blanks and ":" taken as ",", split at ",", its pieces
    // that are bet counts kept in order; `repeat` (media count) and `loop` (times the whole
    // sequence is appended) as numbers, 1 when not numeric. Returns the rows added (loop x
    // kept pieces), or -1, adding nothing, when repeat or loop is beyond a 32-bit count, the
    // rows would pass kMaxRows or their products would carry the sum past 64 bits.
    int32_t AddSequence(const QString& sequence, const QString& repeat, const QString& loop);
    // The bet counts the add button keeps of `sequence`, in order (blanks and ":" as ",").
    static std::vector<int32_t> SequenceBetCounts(const QString& sequence);
    static constexpr int32_t kMaxRows = 1'000'000;

    // The user's click on a check box (0-based row): the totals follow. False for a row
    // outside the list or no change.
    bool SetChecked(int32_t row, bool checked);
    void Clear();
    // Removes the unchecked rows, then RenumberTasks.
    void RemoveUnchecked();
    // Row numbers follow the positions; the totals become the sums over all rows.
    void RenumberTasks();

    // LoadTaskList / ReadTaskFile: appends the rows of a task list file; a missing file adds
    // nothing. Returns the rows added. A media count that is no 32-bit number, a product, or
    // a checked row's addition to a total, beyond a Long, or a row that AddRow refuses, ends
    // the reading at that line (the rows before it stay).
    int32_t LoadTaskList(const QString& path);
    // SaveTaskList / WriteTaskFile: every row, replacing the file at once; the number of
    // rows, 0 for an empty list (file untouched) or a failed write (`error` says why).
    // `yield` runs after the 1st, 33rd, 65th ... row.
    int32_t SaveTaskList(const QString& path, QString* error = nullptr,
                         const std::function<void()>& yield = {}) const;

    // The checked rows in list order (CollectCheckedTasks), and the sum of their media
    // counts in `mediaTotal`.
    std::vector<IntTask> CheckedTasks(int64_t* mediaTotal = nullptr) const;
    // GetValidTasks: the checked rows whose bet count is one of BetCountsUpTo(gamesCount);
    // empty when the list is empty or games is outside 1..14.
    std::vector<IntTask> GetValidTasks(int32_t games, int32_t gamesCount) const;

private:
    std::vector<TaskRow> rows_;
    int64_t media_ = 0;
    int64_t stakes_ = 0;
    int64_t span_ = 0;  // the sum of |product| over all rows, checked or not
};

}  // namespace generate
