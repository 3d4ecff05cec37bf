/*
 * Measures how far the hits of paired media differ, file by file, and gathers the extremes over
 * the files. RunLimitStatistics loads and sorts a file's media, turns them into hit counts with
 * hitsOf, and passes these to one counting function per ticked mode. Each function feeds its
 * differences through take, and the four resulting values land in one column of a LimitTable row.
 * After the last file takeLimits fills the two limit rows, which must happen before cells can show
 * them. ModeColumnTitles and the run have to agree on the column order, since columns are matched
 * by position only.
 */
#include "tools/supercompare/planbatch/LimitStatistics.h"

#include <algorithm>

#include "formats/IssueRefresh.h"
#include "formats/MediaListLoaders.h"
#include "model/BetCodes.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "tools/kit/IssueScope.h"
#include "tools/supercompare/planbatch/ZcpPlanText.h"
#include "util/FileNames.h"

namespace supercompare {

namespace LimitStatistics_detail {

// Starting value for the searches in takeLimits: the minimum starts here and the maximum at its
// negative, so the first counted file replaces both.
constexpr int32_t kHigh = 10000000;

// One pair's difference into the four values.
inline void take(PairDiffStats& s, int32_t d, const std::vector<int32_t>& r) {
    // Both comparisons run for each pair, because the first difference normally sets the minimum
    // and the maximum together: from 100 and -100, a difference of 3 makes both 3.
    if (d < s[0]) s[0] = d;
    if (d > s[1]) s[1] = d;
    // Bounds belong to the range. With 0, 5, -3, 3 a difference of 5 is inside the first range but
    // outside the second, so only s[3] grows. A range without exactly four numbers counts nothing.
    if (r.size() == 4) {
        if (d < r[0] || d > r[1]) ++s[2];
        if (d < r[2] || d > r[3]) ++s[3];
    }
}

// Adds up one table entry per match, picked by the result code and the low three bits of that
// match's mask. A result of the wrong length gives 0 hits, and a code outside 0 to 4 adds nothing
// for its match.
int32_t hitsOf(const model::MaskItems& masks, const std::vector<int32_t>& result) {
    if (result.size() != size_t(model::kMatches)) return 0;
    int32_t h = 0;
    for (int g = 0; g < model::kMatches; ++g) {
        const int32_t k = result[size_t(g)];
        if (k >= 0 && k < 5) h += model::MaskBitsB[size_t(k)][masks[size_t(g)] & 7];
    }
    return h;
}

}  // namespace LimitStatistics_detail

QString LimitRowText() { return QStringLiteral("统计极限值"); }

std::optional<PairDiffStats> DiffStatsAllPairs(const std::vector<int32_t>& h,
                                               const std::vector<int32_t>& range,
                                               const std::function<void()>& yield) {
    // No hits gives no value, while a single hit gives 100, -100, 0, 0 because it forms no pair.
    if (h.empty()) return std::nullopt;
    PairDiffStats s{100, -100, 0, 0};
    int64_t count = 0;
    for (size_t x = 0; x + 1 < h.size(); ++x)
        for (size_t y = x + 1; y < h.size(); ++y) {
            // The earlier hit is the minuend, so the sort order decides the sign: hits 9, 7, 8
            // give 2, 1 and -1, hence a minimum of -1 and a maximum of 2.
            LimitStatistics_detail::take(s, h[x] - h[y], range);
            // The first yield comes after pair 2186, the next after pair 4373.
            if (++count % 2187 == 2186 && yield) yield();
        }
    return s;
}

std::optional<PairDiffStats> DiffStatsConsecutive(const std::vector<int32_t>& h,
                                                  const std::vector<int32_t>& range,
                                                  const std::function<void()>& yield) {
    if (h.empty()) return std::nullopt;
    PairDiffStats s{100, -100, 0, 0};
    for (size_t i = 0; i + 1 < h.size(); ++i) {
        LimitStatistics_detail::take(s, h[i] - h[i + 1], range);
        if ((i + 1) % 243 == 242 && yield) yield();
    }
    return s;
}

std::optional<PairDiffStats> DiffStatsDisjoint(const std::vector<int32_t>& h,
                                               const std::vector<int32_t>& range,
                                               const std::function<void()>& yield) {
    if (h.empty()) return std::nullopt;
    PairDiffStats s{100, -100, 0, 0};
    // The bound needs both members of a pair, so an odd last hit is left out: five hits give the
    // pairs (0, 1) and (2, 3).
    for (size_t i = 0; 2 * i + 1 < h.size(); ++i) {
        LimitStatistics_detail::take(s, h[2 * i] - h[2 * i + 1], range);
        if ((i + 1) % 243 == 242 && yield) yield();
    }
    return s;
}

PairDiffStats DiffStatsGroups(const std::vector<int32_t>& hits, int32_t size,
                              const std::vector<int32_t>& range, const std::function<void()>& yield) {
    PairDiffStats s{100, -100, 100, -100};
    // A step of 0 would keep the loop below from ever advancing.
    if (size < 1) return s;
    const size_t g = size_t(size);
    // Only full groups are taken: seven hits in groups of 3 start at 0 and 3, and the last hit is
    // dropped.
    for (size_t at = 0; at + g <= hits.size(); at += g) {
        const std::vector<int32_t> group(hits.begin() + std::ptrdiff_t(at),
                                         hits.begin() + std::ptrdiff_t(at + g));
        // The yield count starts anew in each call, so a group of 66 with its 2145 pairs never
        // reaches a yield.
        const std::optional<PairDiffStats> d = DiffStatsAllPairs(group, range, yield);
        if (!d) continue;
        s[0] = std::min(s[0], (*d)[0]);
        s[1] = std::max(s[1], (*d)[1]);
        s[2] = std::min(s[2], (*d)[2]);
        s[3] = std::max(s[3], (*d)[3]);
    }
    return s;
}

// The number of titles is also the column count of a run, and their order is the column order.
// Modes 5 gives two columns, for bits 1 and 4.
QStringList ModeColumnTitles(int modes) {
    QStringList out;
    if (modes & 1) out << QStringLiteral("两两对比");
    if (modes & 2) out << QStringLiteral("顺序对比");
    if (modes & 4) out << QStringLiteral("分组对比");
    if (modes & 8) out << QStringLiteral("分组两两对比");
    return out;
}

std::vector<StatFile> OrderFilesByIssue(const QStringList& rowTexts, const QString& issueBoxText) {
    const int32_t fallback = IssueBoxNumber(issueBoxText).value_or(0);
    std::vector<StatFile> out;
    for (int p = 0; p < rowTexts.size(); ++p) {
        // Skipped rows still advance p, so f.row stays the position in the full list.
        if (rowTexts[p] == LimitRowText()) continue;
        StatFile f;
        f.row = p;
        f.path = rowTexts[p];
        QString clean;
        f.issue = util::ParseMediaFileName(f.path, f.fileName, clean);
        if (f.issue == 0) f.issue = fallback;
        out.push_back(std::move(f));
    }
    // Stability keeps files of the same issue in their former list order.
    std::stable_sort(out.begin(), out.end(),
                     [](const StatFile& a, const StatFile& b) { return a.issue < b.issue; });
    return out;
}

LimitTable::LimitTable(int files, int columns)
    : files_(files),
      columns_(columns),
      v_(size_t(files + 2) * size_t(columns) * 4, 0),
      counted_(size_t(files + 2), false) {}

// Clears the flags of both limit rows first, so a repeated call starts afresh, and sets them again
// only when a counted file turns up.
void LimitTable::takeLimits() {
    using LimitStatistics_detail::kHigh;
    const int n = files_;
    if (empty()) return;
    setCounted(n, false);
    setCounted(n + 1, false);
    for (int c = 0; c < columns_; ++c) {
        for (int row : {n, n + 1}) {
            at(0, c, row) = kHigh;
            at(1, c, row) = -kHigh;
            at(2, c, row) = kHigh;
            at(3, c, row) = -kHigh;
        }
        for (int r = 0; r < n; ++r) {
            if (!counted(r)) continue;
            setCounted(n, true);
            setCounted(n + 1, true);
            at(0, c, n) = std::min(at(0, c, n), at(0, c, r));
            at(1, c, n) = std::max(at(1, c, n), at(1, c, r));
            // In this row values 0 and 1 hold the extremes of Outside1, and 2 and 3 those of
            // Outside2. Files with Outside1 of 0 and 3 leave 0 and 3 in the first two.
            at(0, c, n + 1) = std::min(at(0, c, n + 1), at(2, c, r));
            at(1, c, n + 1) = std::max(at(1, c, n + 1), at(2, c, r));
            at(2, c, n + 1) = std::min(at(2, c, n + 1), at(3, c, r));
            at(3, c, n + 1) = std::max(at(3, c, n + 1), at(3, c, r));
        }
    }
}

QStringList LimitTable::cells(int row, bool tolerance) const {
    QStringList out;
    const auto n = [](int32_t v) { return QString::number(v); };
    for (int c = 0; c < columns_; ++c) {
        if (!counted(row)) {
            out << QString();
        } else if (!tolerance) {
            out << n(at(0, c, row)) + u'~' + n(at(1, c, row));
        } else if (row < files_) {
            out << n(at(2, c, row)) + u'|' + n(at(3, c, row));
        } else {
            // The caller asks for row n, but the tolerance extremes are kept one row further down.
            const int l = files_ + 1;
            QString cell =
                n(at(0, c, l)) + u'-' + n(at(1, c, l)) + u'|' + n(at(2, c, l)) + u'-' + n(at(3, c, l));
            if (c == 0) {
                int64_t s1 = 0, s2 = 0;
                for (int r = 0; r < files_; ++r)
                    if (counted(r)) {
                        s1 += at(2, 0, r);
                        s2 += at(3, 0, r);
                    }
                cell += u'|' + QString::number(s1) + u'|' + QString::number(s2);
            }
            out << cell;
        }
    }
    return out;
}

LimitTable RunLimitStatistics(const LimitRunInputs& in, const LimitRunHooks& hooks) {
    using namespace LimitStatistics_detail;
    const int m = int(ModeColumnTitles(in.modes).size());
    const int n = int(in.files.size());
    if (m == 0 || n == 0) return {};
    LimitTable t(n, m);
    {
        // The scope closes before the limits are taken, so the previous issue is current again by
        // the time the closing status hooks run.
        kit::IssueScope scope;
        if (hooks.start) hooks.start(n);
        for (int k = 0; k < n; ++k) {
            if (hooks.progress) hooks.progress(k + 1);
            std::vector<int32_t> result;
            // Without a record the result stays empty, and hitsOf then returns 0 for each media.
            if (const model::IssueRecord* r = MakeIssueCurrentAfresh(scope, in.files[size_t(k)].issue))
                result = r->Results;
            const std::vector<formats::MediaSummaryB> media =
                SortMediaSummaries(formats::LoadMediaSummariesC(in.files[size_t(k)].path), in.sortChoice);
            if (!media.empty()) {
                std::vector<int32_t> hits;
                hits.reserve(media.size());
                for (const formats::MediaSummaryB& x : media)
                    hits.push_back(x.Items ? hitsOf(*x.Items, result) : 0);
                t.setCounted(k, true);
                int c = 0;
                using Counter = std::optional<PairDiffStats> (*)(
                    const std::vector<int32_t>&, const std::vector<int32_t>&, const std::function<void()>&);
                const std::pair<int, Counter> counters[] = {
                    {1, DiffStatsAllPairs}, {2, DiffStatsConsecutive}, {4, DiffStatsDisjoint}};
                for (const auto& [bit, count] : counters) {
                    if (!(in.modes & bit)) continue;
                    if (const std::optional<PairDiffStats> s = count(hits, in.matchRange, hooks.yield))
                        for (int v = 0; v < 4; ++v) t.at(v, c, k) = (*s)[size_t(v)];
                    // Advances for each ticked mode, which keeps c in step with the titles.
                    ++c;
                }
                // The grouped mode comes last, so c already points at its column: modes 9 puts it
                // in column 1.
                if (in.modes & 8) {
                    const PairDiffStats s = DiffStatsGroups(hits, in.groupSize, in.matchRange, hooks.yield);
                    for (int v = 0; v < 4; ++v) t.at(v, c, k) = s[size_t(v)];
                }
            }
            if (hooks.yield) hooks.yield();
        }
    }
    if (hooks.status) hooks.status(QStringLiteral("统计极限数值 ..."));
    t.takeLimits();
    if (hooks.status) hooks.status(QStringLiteral("批量统计完毕。"));
    return t;
}

}  // namespace supercompare
