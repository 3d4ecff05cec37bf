#pragma once
// Sort keys of cMediaGroupA::MediaSort, MediaSortSel and MediaSortSelect (argument lSort).
// Every key is taken over all 14 matches from a scratch media holding the record's masks;
// keys 5..9 read the current issue (odds order, probabilities) and ExpectBasis at the time
// of the call. A descending sort negates every key but RecordNumber.
#include <QString>
#include <cstdint>

namespace groups {

enum GroupSortKey : int32_t {
    SortByRecordNumber = 0,  // leaves the order as it is
    SortByBetCount = 1,      // bet count computed from the masks (not the stored Amount)
    SortByT3 = 2,            // matches admitting "3"
    SortByT1 = 3,            // matches admitting "1"
    SortByT0 = 4,            // matches admitting "0"
    SortBySla = 5,           // matches admitting the first choice by odds
    SortBySlb = 6,           // ... the second choice
    SortBySlc = 7,           // ... the third choice
    SortByDegree = 8,        // cold/hot index
    SortByExpectation = 9,   // expected hits
    SortByT310 = 10,         // t3 * 225 + t1 * 15 + t0
    SortBySlabc = 11,        // sla * 225 + slb * 15 + slc
};

// The expectation text SortByExpect orders by: two decimals with a leading zero, and one
// blank in front of a text shorter than five characters (" 9.99", "10.00").
QString ExpectSortText(float expect);

}  // namespace groups
