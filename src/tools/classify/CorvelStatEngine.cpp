/*
 * Counts how often the hit counts of a file's media differ by chosen amounts, and how they spread
 * over 0 to 14, then turns the figures into cell texts. Both comparison kernels share countPairs,
 * which fills a table of differences that they sum over the wanted entries. CompareFileCell runs
 * load, hits, kernel and formatting for one file; StatDistribute fills the columns that
 * HitShareCell later reads. The functions keep no state between calls.
 */
#include "tools/classify/CorvelStatEngine.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace classify {

namespace CorvelStatEngine_detail {

// Counts the differences of the pairs of a kind into `table` (index = difference + offset);
// the number of pairs. Kind 0 keeps a histogram of the hits after the first media, so each
// first media costs 15 steps, not n.
template <bool Signed>
int64_t countPairs(std::span<const int32_t> h, int32_t kind, std::array<int64_t, 29>& table,
                   const std::function<void()>& yield) {
    // Signed differences run from -14 to 14 and are shifted to 0 to 28; absolute ones use entries
    // 0 to 14 of the same table.
    constexpr int offset = Signed ? 14 : 0;
    // A hit count outside 0 to 14 would index past the tables, so it raises error 9, subscript out
    // of range.
    auto checked = [](int32_t v) {
        if (v < 0 || v > 14) vb::raise(9);
        return v;
    };
    auto add = [&](int32_t a, int32_t b, int64_t times) {
        const int32_t d = Signed ? a - b : std::abs(a - b);
        table[size_t(d + offset)] += times;
    };
    const int64_t n = int64_t(h.size());
    int64_t pairs = 0;
    if (kind == 0) {
        // `later` holds the hits of the media after the first media i.
        std::array<int64_t, 15> later{};
        // This pass checks each hit count, so the loop below can use them as indexes unchecked.
        for (int64_t i = 0; i < n; ++i) later[size_t(checked(h[size_t(i)]))] += 1;
        for (int64_t i = 0; i < n; ++i) {
            const int32_t a = h[size_t(i)];
            // The first media leaves the histogram before its pairs are counted, so it is not
            // paired with itself. With hits 3, 5, 3 the first step counts differences -2 and 0,
            // the second 2, and the pairs come to 2 + 1 + 0 = 3.
            later[size_t(a)] -= 1;
            for (int32_t b = 0; b <= 14; ++b)
                if (later[size_t(b)]) add(a, b, later[size_t(b)]);
            pairs += n - 1 - i;
            if (yield) yield();
        }
    } else if (kind == 1) {
        for (int64_t i = 0; i + 1 < n; ++i, ++pairs) add(checked(h[size_t(i)]), checked(h[size_t(i + 1)]), 1);
    } else {
        // Integer division drops an odd last media: five hits give the pairs (0, 1) and (2, 3).
        for (int64_t k = 0; k < n / 2; ++k, ++pairs)
            add(checked(h[size_t(2 * k)]), checked(h[size_t(2 * k + 1)]), 1);
    }
    return pairs;
}

}  // namespace CorvelStatEngine_detail

using namespace CorvelStatEngine_detail;

float DistCompare(std::span<const int32_t> hits, std::span<const int32_t> chosen, int32_t kind,
                  const std::function<void()>& yield) {
    if (hits.empty() || chosen.size() < 15 || kind < 0 || kind > 2) return -1;
    std::array<int64_t, 29> table{};
    const int64_t pairs = countPairs<false>(hits, kind, table, yield);
    // A single media forms no pair; leaving here also keeps the division below from a zero
    // divisor.
    if (pairs == 0) return -1;
    int64_t sum = 0;
    for (int d = 0; d <= 14; ++d)
        if (chosen[size_t(d)] == 1) sum += table[size_t(d)];
    // Hits 3, 5, 3 with only difference 2 chosen give 2 of 3 pairs, about 0.667, for kind 0.
    return kind == 0 ? float(double(sum) / double(pairs)) : float(sum);
}

// An empty list of differences gives 0, not -1. A value listed twice would be summed twice, so the
// list should hold each once, as String2Array1 leaves it. Hits 3, 5, 3 with the list {2} give 1 of
// 3 pairs, about 33.33, for kind 0, because 3 - 5 is -2 and does not count.
float DistCompareVal(std::span<const int32_t> hits, std::span<const int32_t> diffs, int32_t kind,
                     const std::function<void()>& yield) {
    if (hits.empty() || kind < 0 || kind > 2) return -1;
    std::array<int64_t, 29> table{};
    const int64_t pairs = countPairs<true>(hits, kind, table, yield);
    if (pairs == 0) return -1;
    int64_t sum = 0;
    for (const int32_t v : diffs)
        if (v >= -14 && v <= 14) sum += table[size_t(v + 14)];
    return kind == 0 ? float(double(sum) * 100.0 / double(pairs)) : float(sum);
}

std::vector<int32_t> String2Array1(const QString& szList) {
    std::vector<int32_t> out;
    if (szList.isEmpty()) return out;
    for (const QString& part : szList.split(QLatin1Char(','))) {
        const std::optional<double> v = vb::parseNumber(part);
        // A number beyond a Long is never a difference (they run from -14 to 14): it is
        // dropped here as Array2Dist1 drops any other value past them.
        if (!v || !(*v > -2147483648.5 && *v < 2147483647.5)) continue;
        // Halves round to even and duplicates are judged after rounding: "2,2.5,3.5" gives 2 and
        // 4.
        const int32_t n = vb::CLng(*v);
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

std::vector<int32_t> Array2Dist1(const std::vector<int32_t>& lArray) {
    std::vector<int32_t> out;
    for (const int32_t v : lArray)
        if (v >= -14 && v <= 14) out.push_back(v);
    return out;
}

std::vector<int32_t> DifferenceList(const QString& txtDiff) {
    return Array2Dist1(String2Array1(util::TrimBlanks(txtDiff)));
}

// The number is clamped before conversion, so a huge entry cannot overflow: 2.5 gives 2, -3 gives
// 0 and 40 gives 15.
int32_t DecimalPlaces(const QString& txtAfter) {
    const std::optional<double> v = vb::parseNumber(txtAfter);
    if (!v) return 2;
    // Whole places as the box's number converts (halves to even), held to 0..15.
    return vb::CLng(std::clamp(*v, 0.0, 15.0));
}

QString CompareValueText(float value, int32_t kind, bool signedFamily, int32_t decimals) {
    if (kind == 0) return vb::FormatPercent(signedFamily ? double(value) / 100.0 : double(value), decimals);
    return vb::numberToString(double(value), true);
}

// The width fits a full percentage: with 2 decimals "100.00%" fills all 7 characters, and shorter
// texts line up with it on the right.
QString PadCell(const QString& text, int32_t decimals) {
    return text.rightJustified(decimals + 5, QLatin1Char(' '));
}

// The result has the 15 entries DistCompare demands, and no ticked box is told apart from a valid
// selection.
std::optional<std::vector<int32_t>> AbsoluteSelection(const std::array<bool, 15>& boxes) {
    std::vector<int32_t> chosen(15, 0);
    bool any = false;
    for (size_t d = 0; d < 15; ++d)
        if (boxes[d]) {
            chosen[d] = 1;
            any = true;
        }
    if (!any) return std::nullopt;
    return chosen;
}

QString CompareFileCell(const QString& path, const model::Stake& result, const CompareSetup& setup,
                        const std::function<void()>& yield) {
    const groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
    if (group.Count() == 0) return {};
    const std::vector<int32_t> hits = group.HitsList(result);
    const float v = setup.signedFamily ? DistCompareVal(hits, setup.values, setup.kind, yield)
                                       : DistCompare(hits, setup.values, setup.kind, yield);
    QString text = CompareValueText(v, setup.kind, setup.signedFamily, setup.decimals);
    return setup.kind == 0 ? PadCell(text, setup.decimals) : text;
}

bool StatDistribute(const QStringList& paths, const model::Stake& result, DistTable& table,
                    const StatPassHooks& h) {
    const int32_t n = int32_t(paths.size());
    // Columns are zeroed up front, so a missing file keeps an all-zero column and the table still
    // lines up with paths.
    table.assign(size_t(n), DistColumn{});
    for (int32_t k = 1; k <= n; ++k) {
        if (h.showFile) h.showFile(k, n);
        if (h.setProgress) h.setProgress(k);
        const QString& path = paths[k - 1];
        if (QFileInfo(path).isFile()) {
            const groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
            const std::vector<int32_t> dist = group.Distribute(result);
            for (size_t r = 0; r < 19 && r < dist.size(); ++r) table[size_t(k - 1)][r] = dist[r];
        }
        // The stop request is read after the file's column is filled, so finished columns stay
        // usable and the remaining ones hold zeros. A stop seen after the last file gives false
        // too.
        if (h.stopped && h.stopped()) return false;
        if (h.yield) h.yield();
    }
    return true;
}

QString HitShareCell(const DistColumn& column, const std::vector<int32_t>& chosenHits, int32_t decimals) {
    // The media count is the divisor, so a column without media leaves before the division. With
    // 40 media, of which 3 and 1 have the chosen hit counts, the share is 4 / 40 and the cell "
    // 10.00%".
    const int32_t media = column[18];
    if (media == 0) return {};
    int64_t hits = 0;
    for (const int32_t h : chosenHits)
        if (h >= 0 && h <= 14) hits += column[size_t(h)];
    return PadCell(vb::FormatPercent(double(hits) / double(media), decimals), decimals);
}

}  // namespace classify
