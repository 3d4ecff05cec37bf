#pragma once
// The issues a run over many issues works through, without widgets: the tools' reading of
// the chosen-issue file QuarnelbyCenter.r.issue and the forming of the issue set from a range
// text. The window side (options, range box, "选择期次") is kit::IssueRangePanel.
#include <QString>
#include <cstdint>
#include <vector>

namespace kit {

// Issues a tool takes from the chosen-issue file.
constexpr int32_t kFirstToolIssue = 2004028;
constexpr int32_t kLastToolIssue = 2099999;

// The chosen issues of an issue list file in file order, each once (its first line wins). A
// line counts when it has two or more TAB fields and a numeric first field whose whole number
// (halves to even) lies in kFirstToolIssue..kLastToolIssue; fields after the first are not
// read. A missing, empty or unreadable file, or a first field beyond a Long, gives the empty
// set. (The issue selection dialog reads the same file with its own, wider rule.)
std::vector<int32_t> ReadIssueFile(const QString& path);
// The same for the program's QuarnelbyCenter.r.issue.
std::vector<int32_t> ReadChosenIssueFile();

// The listed issues (model::IssueList) from min to max, ascending. Costs the length of the
// issue list, whatever the width of the span.
std::vector<int32_t> ListedIssuesBetween(int32_t min, int32_t max);

// The issue set of a range text (util::GetRange): the listed issues of its span, ascending;
// empty when the text names no span, a bound beyond a Long included. With `overflowRaises`
// such a bound raises vb::Error 6 instead (util::GetRangeOrOverflow).
std::vector<int32_t> IssueSetOfRange(const QString& rangeText, bool overflowRaises = false);

}  // namespace kit
