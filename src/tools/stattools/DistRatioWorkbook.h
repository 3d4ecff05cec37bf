#pragma once
// The stake-distribution ratio workbook of frmDist2Excel (.xlsx, written with libxlsxwriter).
// One sheet "Sheet1": the header "期号" ... "媒体数据缺" in A1:G1; per issue with media a block
// of 14 rows from row 14k+2 (A the issue, B the match 1..14, C:E the shares of "3", "1", "0"
// in percent with the number format "0.00_ ", F the media count on the block's first row);
// from G2 down the issues without media. Every written cell and every column has the font
// 宋体 9; columns are as wide as their longest text; H1 is the selected cell.
//
// The values are gathered in memory; Save builds the file in a private temporary folder and
// puts it in place in one atomic write, so a failed save leaves no half-written file.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace groups {
class cMediaGroupA;
}

namespace stattools {

// One issue's values.
struct DistRatioRow {
    int32_t issue = 0;
    int32_t mediaCount = 0;                    // 0: the issue has no media
    std::vector<std::array<float, 3>> ratios;  // 14 rows of "3", "1", "0" in percent
};

// The row of an issue from its media group: Count and DistX.
DistRatioRow DistRatioRowOf(int32_t issue, const groups::cMediaGroupA& group);

// Row m (0..13) holds the issue and m + 1: columns A and B of a block.
std::array<std::array<int32_t, 2>, 14> IssueMatchColumns(int32_t issue);

class DistRatioWorkbook {
public:
    // The block of the next issue with media (ratios of 14 rows).
    void AddBlock(const DistRatioRow& row);
    // An issue without media (column G).
    void AddMissingIssue(int32_t issue);
    // A row with media becomes a block, one without an issue of column G.
    void Add(const DistRatioRow& row);

    int32_t Blocks() const { return int32_t(blocks_.size()); }
    const std::vector<int32_t>& MissingIssues() const { return missing_; }

    // Writes the workbook to `path`; false with a readable reason when it could not be made or
    // written (an existing file is then left as it was).
    bool Save(const QString& path, QString* error = nullptr) const;

private:
    std::vector<DistRatioRow> blocks_;
    std::vector<int32_t> missing_;
};

}  // namespace stattools
