#pragma once
// Rows as an average matching run leaves them, for the tests of the average matching
// window's engine, display, window and exports.
#include <QString>
#include <vector>

#include "stats/MatchKernel.h"

namespace ave_rows_fixture {

// Row `rowNo` of an average run with the 14 single lines of the standard layout (lines 4 and
// 8 without a value), extended ranges 3-9 and 2-6 and `files` bet files: file j has the hits
// j % 4 .. j % 4 + 5, the averages 2.5-3 at its lowest and 4-6.25 at its highest hit count;
// hit counts 3 and 9 have library averages; one empty GroupRange and GroupSpare per group.
inline stats::AveMatchRow MakeAveRow(int rowNo, int files = 10,
                                     const QString& author = QStringLiteral("老周")) {
    stats::AveMatchRow r;
    r.RowNo() = rowNo;
    r.FileName = QStringLiteral("12A.zsm");
    r.Author = author;
    r.ItemsText = QStringLiteral("3(31)01(310)310310031");
    r.Hits = -1;
    r.FirstChoices() = 9;
    r.SecondChoices() = 4;
    r.LastChoices() = 2;
    r.ExtRange() = {{{3, 2}, {9, 6}}};
    r.SingleMatch() = {8, 7, 6, -1, 5, 4, 3, -1, 10, 11, 12, 9, 8, 7};
    for (int j = 0; j < files; ++j) {
        r.SetHits()[0].push_back(j % 4);
        r.SetHits()[1].push_back(j % 4 + 5);
        r.SetAve()[0].push_back(2.5f);
        r.SetAve()[1].push_back(3.0f);
        r.SetAve()[2].push_back(4.0f);
        r.SetAve()[3].push_back(6.25f);
    }
    if (files >= 5) {
        r.HitAve()[0][3] = 1.5f;
        r.HitAve()[1][3] = 2.25f;
        r.HitAve()[0][9] = 12.75f;
        r.HitAve()[1][9] = 13.5f;
        for (int g = 0; g < files / 5; ++g) {
            r.GroupRange() << QString();
            r.GroupSpare() << QString();
        }
    }
    r.FileNumber = 12;
    r.FileLetter = 'A';
    r.SizedArrays = stats::kSizedConditionCounts;
    if (files >= 5)
        r.SizedArrays |= stats::kSizedStakeHitRanges | stats::kSizedStakeGroupTexts |
                         stats::kSizedStakeAveRanges | stats::kSizedHitAveRanges |
                         stats::kSizedStakeGroupAveTexts;
    return r;
}

inline std::vector<stats::AveMatchRow> MakeAveRows(int count, int files = 10) {
    std::vector<stats::AveMatchRow> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(MakeAveRow(i, files));
    return rows;
}

// Sets the hits of the five files of group g to lo..hi.
inline void SetAveGroup(stats::AveMatchRow& r, int g, int lo, int hi) {
    for (int j = 5 * g; j < 5 * g + 5; ++j) {
        r.SetHits()[0][size_t(j)] = lo;
        r.SetHits()[1][size_t(j)] = hi;
    }
}

}  // namespace ave_rows_fixture
