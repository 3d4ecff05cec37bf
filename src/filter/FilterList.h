#pragma once
// Condition lists: reading a condition-list file into a cFilterList, and applying a list to a
// compact media group under the group's own issue.
//
// A condition-list file is GBK text, one item a line:
//   排序：<condition line>[TAB 降序|1]   the sort condition and its direction (":" works too)
//   选取：<from>,<size>                   the run kept after sorting (ASCII or full-width comma)
//   <condition line>[TAB <flag>]         a condition; exactly two fields with the flag "0"
//                                        mark a switched-off condition, which is skipped
//   (empty line)                         ignored
// Directives may stand anywhere; a later one of the same kind wins. A condition is kept when
// it parses (Style not 0) and has a range or is a free script expression (type 100).
#include <QString>
#include <cstdint>

#include "filter/cFilterList.h"
#include "platform/vb/VbError.h"

namespace groups {
class cMediaGroupA;
}

namespace filter {

// A new list read from the file; empty when the file is missing, empty or holds nothing
// usable. A failure while reading gives the list as built so far.
cFilterList LoadFilterList(const QString& path);

// 1 for a sort directive (sets szSort and lDirect: 1 when the text after the last TAB is "1"
// or "降序", else 0), 2 for a select directive (sets lFrom and lSize), 0 for any other line
// (outputs untouched). A select directive with a number beyond a Long raises vb::Error 6.
int32_t ParseFilterDirective(const QString& line, QString& szSort, int32_t& lDirect, int32_t& lFrom,
                             int32_t& lSize);

// A new group with the media of `group` that pass every condition of `list`, ordered by the
// value of the list's sort condition when its value for the group's first media, taken under
// the caller's current issue, is a number (ascending for Direct 0, else descending) and cut
// to the list's run: SelectSize 0 keeps all; SelectFrom >= 1 keeps
// SelectSize media from that 1-based position (cut at the end); SelectFrom < 1 keeps a
// centred run of SelectSize media (all when SelectSize >= the number kept). The result has
// the group's Issue and Filename, unless no media passed (then it is empty and carries
// neither). `group` is not changed.
//
// Beyond that first test the media are evaluated under the group's issue: while the call
// runs, CurrentIssueIndex names that record (loaded from its files if it never was,
// and derived); the previous index is restored on every return. An issue that is not listed
// leaves the current issue as it is.
//
// An error raised by a condition (a script error, for instance) ends the call: the result is
// the group as built so far (empty, as the media are added last), and when `error` is given
// it receives the error, so that a caller can tell a failure from a list that kept nothing.
groups::cMediaGroupA FilterMediaGroup(const groups::cMediaGroupA& group, const cFilterList& list,
                                      vb::Error* error = nullptr);

}  // namespace filter
