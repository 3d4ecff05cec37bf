#pragma once
// Bringing issue records up to date with their data files, switching the current issue,
// and the list of issue folders under the data root.
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"

namespace formats {

// Bits of RefreshIssueRecord's result.
enum RefreshBits : int32_t {
    RefreshGame = 1,  // teams, team ids, title, close date
    RefreshOdds = 2,
    RefreshVotes = 4,
    RefreshResults = 8,  // the result line of the result file
    RefreshPrizes = 16,  // the prize line of the result file
};

// Reloads each of the issue's files whose last-modified time differs from the time kept in
// the record; a missing file empties the members it feeds (its kept time stays). A file
// that cannot be read leaves its members as the reader left them and its time unchanged,
// so the next refresh reads it again. oddsKind other than 0 prefers the second odds file.
// Returns the RefreshBits of what was reloaded. Never raises for missing or bad files.
// Does not derive the record: callers run CalcIssueArrays afterwards.
int32_t RefreshIssueRecord(int32_t issue, model::IssueRecord& record, int32_t oddsKind);

// The main window's selection of an issue: CurrentIssueIndex = position, CurrentIssue = its
// number; the record is refreshed (odds kind 0) and derived. False (nothing changed) for a
// position outside the table.
bool SelectIssue(int32_t position);

// Loads a record once: when the record at the position has Issue 0 it is refreshed and
// derived and its Issue set to the listed number. False for a position outside the table.
bool EnsureIssueLoaded(int32_t position);

// Evaluating media of another issue. While the guard lives, CurrentIssueIndex names the
// issue's record (refreshed and derived); when it ends, also through an exception, the saved
// position is put back and its record refreshed and derived again. An issue that is not
// listed leaves the current issue as it is (Switched() false). CurrentIssue never changes.
// A run that hands the message loop turns while a guard lives holds the current issue for
// its length (kit::Shared::CurrentIssue in the tools layer): the guard's end puts back the
// position it saved, which would silently undo an issue the user chose meanwhile.
class IssueSwitchGuard {
public:
    explicit IssueSwitchGuard(int32_t issue);
    ~IssueSwitchGuard();
    IssueSwitchGuard(const IssueSwitchGuard&) = delete;
    IssueSwitchGuard& operator=(const IssueSwitchGuard&) = delete;

    bool Switched() const { return switched_; }
    int32_t SavedIndex() const { return saved_; }

private:
    void restore() noexcept;
    int32_t saved_;
    bool switched_ = false;
};

// Brings the current issue's record up to date and derives it when it ends (failures are
// swallowed). Declared before an IssueSwitchGuard, it runs after that guard has put the
// current issue back: a run that changed the current issue's files leaves it fresh.
class CurrentIssueRefreshAtEnd {
public:
    CurrentIssueRefreshAtEnd() = default;
    ~CurrentIssueRefreshAtEnd();
    CurrentIssueRefreshAtEnd(const CurrentIssueRefreshAtEnd&) = delete;
    CurrentIssueRefreshAtEnd& operator=(const CurrentIssueRefreshAtEnd&) = delete;
};

}  // namespace formats
