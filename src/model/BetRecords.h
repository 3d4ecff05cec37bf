#pragma once
// Single-bet files read as fixed records: each record is the 14 result bytes of one bet
// (match 1 first) and its line end. The program writes CR LF (16 bytes a record); a file saved
// on Linux or by an editor ends its records in a LF alone (15 bytes), and one file may mix
// both. A UTF-8 byte-order mark before the first record is no part of it.
//
// A record whose 15th byte is a LF is 15 bytes long; any other record takes 16 bytes. How
// strictly those two bytes are looked at is the reader's choice (BetRecordEnds). The bytes
// hold records only when the records end exactly at the end of the bytes: a last record cut
// short, or text after the last line end, makes the whole of them no records.
#include <QtGlobal>
#include <cstdint>
#include <cstring>

#include "model/BetCodes.h"

namespace model {

enum class BetRecordEnds {
    Unexamined,  // a record that is not LF-ended takes 16 bytes whatever its last two hold
    LineEnds,    // a record ends in CR LF or in a LF; anything else is no record
};

namespace detail {
// Where the first record starts: after a UTF-8 byte-order mark, if any.
inline qsizetype betRecordsStart(const char* p, qsizetype n) {
    return n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}
}  // namespace detail

// Calls visit(const char* bet, int64_t index) for each record, bet pointing at its 14 result
// bytes, in file order, and gives the number of records; -1 (nothing visited) when the bytes
// are not wholly records. An empty input holds 0 records.
template <typename Visit>
int64_t ForEachBetRecord(const char* p, qsizetype n, BetRecordEnds ends, Visit&& visit);

// The number of records, or -1 when the bytes are not wholly records.
inline int64_t CountBetRecords(const char* p, qsizetype n, BetRecordEnds ends) {
    qsizetype pos = detail::betRecordsStart(p, n);
    int64_t count = 0;
    // A record takes its 14 results and at least the LF after them.
    while (n - pos > kMatches) {
        const char* end = p + pos + kMatches;
        if (end[0] == '\n') {
            pos += kMatches + 1;
        } else {
            if (n - pos < kMatches + 2) return -1;
            if (ends == BetRecordEnds::LineEnds && (end[0] != '\r' || end[1] != '\n')) return -1;
            pos += kMatches + 2;
        }
        ++count;
    }
    return pos == n ? count : -1;
}

template <typename Visit>
int64_t ForEachBetRecord(const char* p, qsizetype n, BetRecordEnds ends, Visit&& visit) {
    const int64_t count = CountBetRecords(p, n, ends);
    if (count <= 0) return count;
    const char* at = p + detail::betRecordsStart(p, n);
    for (int64_t i = 0; i < count; ++i) {
        visit(at, i);
        at += at[kMatches] == '\n' ? kMatches + 1 : kMatches + 2;
    }
    return count;
}

}  // namespace model
