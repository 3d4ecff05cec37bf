#pragma once
// The task list of the cold/warm/hot generator: one row per class and bet-count layout, keyed
// by class name + "_" + bet count (冷1_2304), so a class and layout stand in the list once,
// with a check mark and the totals of bet counts and lines over the checked rows.
//
// Task file (also QuarnelbyCenter.lrw.lst beside the program): GBK text, one row a line in
// list order, CRLF: class name TAB bet count, and TAB "0" for an unchecked row. The single,
// double, triple and line counts follow from the bet count and are not stored.
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace coldhot {

struct ColdHotTaskRow {
    int32_t ClassType = 0;  // 0..8, generate::ColdHotClassNames() order
    int32_t BetCount = 0;   // 2^d x 3^t
    int32_t Singles = 0;
    int32_t Doubles = 0;
    int32_t Triples = 0;
    int32_t Lines = 0;  // lines per issue: C(14, s) x C(14 - s, d)
    bool Checked = true;
    QString Key() const;
    bool operator==(const ColdHotTaskRow&) const = default;
};

// What a run takes of a checked row.
struct ColdHotTask {
    int32_t ClassType = 0;
    int32_t Singles = 0;
    int32_t Doubles = 0;
    bool operator==(const ColdHotTask&) const = default;
};

class ColdHotTaskList {
public:
    const std::vector<ColdHotTaskRow>& Rows() const { return rows_; }
    int32_t Count() const { return int32_t(rows_.size()); }
    bool Contains(const QString& key) const { return keys_.contains(key); }
    // Sums over the checked rows.
    int64_t TotalStakes() const { return stakes_; }
    int64_t TotalLines() const { return lines_; }

    // Appends a row for the class name (one of the nine) and the bet count (a BetCountTable
    // entry). False, adding nothing, for an unknown class or bet count or a key already in
    // the list. A checked row adds to the totals.
    bool AddTask(const QString& className, int32_t betCount, bool checked);
    // Every BetCountTable layout of one class, in table order (Shift+添加); the rows added.
    int32_t AddTasksOfType(int32_t classType);
    // The nine classes of one BetCountTable row (Ctrl+添加); the rows added.
    int32_t AddTasksOfCount(int32_t betCountRow);

    // The user's click on a row's check box (0-based): the totals follow. False for a row
    // outside the list or no change.
    bool SetChecked(int32_t row, bool checked);
    // Removes the unchecked rows (the totals, over checked rows, stay as they are).
    void RemoveUnchecked();
    void Clear();

    // Appends the tasks of a task file: every line ended by a line end (CR LF, or LF), split
    // at TAB, with at least two fields and a numeric second field; a third field "0" makes
    // the row unchecked. Lines that AddTask refuses are skipped. A missing file adds nothing.
    // Returns the rows added.
    int32_t ReadTaskList(const QString& path);
    // Writes every row, replacing the file at once; the rows written, 0 for an empty list
    // (nothing written) or a failed write. `yield` runs at rows 1, 33, 65 ...
    int32_t WriteTaskList(const QString& path, const std::function<void()>& yield = {}) const;

    // The checked rows in list order.
    std::vector<ColdHotTask> CheckedTasks() const;

private:
    std::vector<ColdHotTaskRow> rows_;
    QSet<QString> keys_;
    int64_t stakes_ = 0;
    int64_t lines_ = 0;
};

}  // namespace coldhot
