#pragma once
// Match rows as a combined matching run leaves them, for the tests of the matching window's
// display, files, ranges and exports.
#include <QString>
#include <vector>

#include "stats/MatchKernel.h"

namespace match_rows_fixture {

// A row with 14 head-line values (lines 4 and 8 without a value), extended ranges 3-9 and
// 2-6, and `tables` single-bet tables whose table c has the range c % 4 .. c % 4 + 5; one
// empty condition text per whole group of five (with four tables or fewer none).
inline stats::MatchRecord MakeRow(int serial, int tables = 10,
                                  const QString& author = QStringLiteral("老周")) {
    stats::MatchRecord r;
    r.Index = serial;
    r.FileName = QStringLiteral("12A.zsm");
    r.Author = author;
    r.ItemsText = QStringLiteral("3(31)01(310)310310031");
    r.Hits = -1;
    r.FirstChoiceCount = 9;
    r.SecondChoiceCount = 4;
    r.ThirdChoiceCount = 2;
    r.RangeCounts = {{{3, 2}, {9, 6}}};
    r.ConditionCounts = {8, 7, 6, -1, 5, 4, 3, -1, 10, 11, 12, 9, 8, 7};
    for (int c = 0; c < tables && tables > 4; ++c) {
        r.StakeHitRanges[0].push_back(c % 4);
        r.StakeHitRanges[1].push_back(c % 4 + 5);
    }
    if (tables > 4)
        for (int g = 0; g < tables / 5; ++g) r.StakeGroupTexts << QString();
    r.FileNumber = 12;
    r.FileLetter = 'A';
    r.SizedArrays = stats::kSizedConditionCounts | stats::kSizedStakeHitRanges | stats::kSizedStakeGroupTexts;
    return r;
}

// Sets the ranges of tables from..from+4 (one group) to lo..hi.
inline void SetGroup(stats::MatchRecord& r, int group, int lo, int hi) {
    for (int c = 5 * group; c < 5 * group + 5; ++c) {
        r.StakeHitRanges[0][size_t(c)] = lo;
        r.StakeHitRanges[1][size_t(c)] = hi;
    }
}

inline std::vector<stats::MatchRecord> MakeRows(int count, int tables = 10) {
    std::vector<stats::MatchRecord> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(MakeRow(i, tables));
    return rows;
}

}  // namespace match_rows_fixture
