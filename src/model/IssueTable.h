#pragma once
// The issue table: one IssueRecord per issue of the main window's issue box, the map from
// issue number to position, and the current issue.
//
// Position i of IssueTable() is the issue shown as item i of the issue box; the box item's
// text and item data are the issue number (IssueNumberAt(i)).
#include <QHash>
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"
#include "platform/turns/Touch.h"

namespace model {

// Each reader and change of the table or of the current issue tells the hold registry
// (platform/turns/Touch.h) what it touches: the issue list and its records are one state,
// the current issue (its index, its record, the expectation basis) another.
//
// The global table (positions 0 .. N - 1).
std::vector<IssueRecord>& IssueTable(const turns::CallSite& at = turns::CallSite::current());
// Issue number -> position in IssueTable().
const QHash<int32_t, int32_t>& IssueIndex(const turns::CallSite& at = turns::CallSite::current());
// Position of an issue number, -1 when it is not listed.
int32_t IssuePosition(int32_t issue, const turns::CallSite& at = turns::CallSite::current());
// The issue number listed at a position (the issue box's item data); 0 outside the list.
int32_t IssueNumberAt(int32_t position, const turns::CallSite& at = turns::CallSite::current());
// The listed issue numbers in list order.
const std::vector<int32_t>& IssueList(const turns::CallSite& at = turns::CallSite::current());

// Fills the list, IssueIndex and the table from the issue numbers in list (folder) order.
// Records of issues that were already listed are kept (moved to their new positions);
// new positions get empty records. A repeated number keeps its first position only.
void SetIssueList(const std::vector<int32_t>& issues, const turns::CallSite& at = turns::CallSite::current());

// The position of the record the media measures read; -1 when no issue is current.
int32_t CurrentIssueIndex(const turns::CallSite& at = turns::CallSite::current());
void setCurrentIssueIndex(int32_t position, const turns::CallSite& at = turns::CallSite::current());
// The seven-digit number of the issue selected in the main window (0 before that).
int32_t CurrentIssue(const turns::CallSite& at = turns::CallSite::current());
void setCurrentIssue(int32_t issue, const turns::CallSite& at = turns::CallSite::current());

// Runs that evaluate media of past issues make them current for their own work. Around
// every message-loop turn such a run hands out (platform/turns), the issue the user chose
// (CurrentIssue) and the user's expectation basis are current instead, so nothing else in
// the program ever acts on a past issue; after the turn the run's issue is current again.
// The user's basis is the one the main window set (UserExpectBasis); -1 (the start) leaves
// ExpectBasis alone around turns.
int32_t UserExpectBasis();
void setUserExpectBasis(int32_t basis);

// The record at CurrentIssueIndex(), or nullptr when the index is outside the table.
namespace detail {
IssueRecord* currentRecord();
}  // namespace detail
// (The check is made at the caller: the measures of every media of a filter read it.)
inline IssueRecord* CurrentRecord(const turns::CallSite& at = turns::CallSite::current()) {
    turns::Touch(turns::state::CurrentIssue, at);
    return detail::currentRecord();
}
// The record at a position, or nullptr outside the table.
IssueRecord* RecordAt(int32_t position, const turns::CallSite& at = turns::CallSite::current());

// Empties the list, the table and the current issue (start-up and tests).
void ResetIssueTable();

}  // namespace model
