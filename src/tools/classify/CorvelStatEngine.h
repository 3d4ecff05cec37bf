#pragma once
// The statistics of the batch media statistics window (frmCorvelStat) without widgets: the
// comparison kernels over the hit lists of a file's media, the reading of the difference
// list, the cell texts, the per-file distribution of hit counts and the share of chosen hit
// counts.
//
// Comparison kinds (CompareKind): 0 every pair (i, k) with i < k; 1 neighbours (i, i + 1);
// 2 disjoint pairs (2k, 2k + 1), an odd last media unpaired.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/BetCodes.h"

namespace classify {

// The absolute kernel: the pairs whose |hits(a) - hits(b)| is chosen (chosen[d] = 1 for a
// chosen difference d, 15 entries). Kind 0: their share of all pairs (0..1); kinds 1 and 2:
// their number. -1 for no hits, fewer than 15 chosen entries, another kind, or no pair. With
// kind 0 `yield` runs after the pairs of each first media.
float DistCompare(std::span<const int32_t> hits, std::span<const int32_t> chosen, int32_t kind,
                  const std::function<void()>& yield = {});
// The signed kernel: differences hits(a) - hits(b), a the earlier media; the pairs whose
// difference is in `diffs` (values -14..14). Kind 0: their share in percent points (0..100);
// kinds 1 and 2: their number; -1 as above.
float DistCompareVal(std::span<const int32_t> hits, std::span<const int32_t> diffs, int32_t kind,
                     const std::function<void()>& yield = {});

// The list text of txtDiff split at ",": every numeric part rounded to a whole number, each
// value once, in order of first appearance; empty when none.
std::vector<int32_t> String2Array1(const QString& szList);
// The values from -14 to 14, in order; empty when none.
std::vector<int32_t> Array2Dist1(const std::vector<int32_t>& lArray);
// Both on the trimmed text.
std::vector<int32_t> DifferenceList(const QString& txtDiff);

// The decimal places of txtAfter: its number when numeric (rounded halves to even, held to
// 0..15), else 2.
int32_t DecimalPlaces(const QString& txtAfter);
// The value text of a kernel result: kind 0 a percentage with `decimals` decimals (the
// absolute share as is, the signed percent points divided by 100), kinds 1 and 2 the plain
// number.
QString CompareValueText(float value, int32_t kind, bool signedFamily, int32_t decimals);
// A cell of the list: the text right-aligned by blanks to decimals + 5 characters (a longer
// text unpadded).
QString PadCell(const QString& text, int32_t decimals);

// The absolute selection of the 15 boxes (entry d = 1 when box d is ticked); nothing when no
// box is ticked.
std::optional<std::vector<int32_t>> AbsoluteSelection(const std::array<bool, 15>& boxes);

// One file of a single comparison: the cell text against `result`, empty when the file holds
// no media (missing, empty or unreadable).
struct CompareSetup {
    int32_t kind = 0;
    bool signedFamily = false;
    std::vector<int32_t> values;  // the absolute selection or the difference list
    int32_t decimals = 2;
};
QString CompareFileCell(const QString& path, const model::Stake& result, const CompareSetup& setup,
                        const std::function<void()>& yield = {});

// ---- batch hit statistics ----

// One column of the distribution table: media per hit count 0..14, the lowest, highest and
// summed hits and the number of media (all 0 for a missing file).
using DistColumn = std::array<int32_t, 19>;
using DistTable = std::vector<DistColumn>;

struct StatPassHooks {
    std::function<void(int32_t k, int32_t n)> showFile;  // "k Of n ..."
    std::function<void(int32_t k)> setProgress;
    std::function<bool()> stopped;  // read after each file
    std::function<void()> yield;
};
// The per-file pass: the table of every listed file against the result; false (the table
// incomplete) when the stop request was seen after a file.
bool StatDistribute(const QStringList& paths, const model::Stake& result, DistTable& table,
                    const StatPassHooks& hooks = {});
// The cell of one column: the media with a chosen hit count over all media, as a percentage
// padded as PadCell; empty for a column without media.
QString HitShareCell(const DistColumn& column, const std::vector<int32_t>& chosenHits, int32_t decimals);

}  // namespace classify
