// The hits check, the stake distribution and the texts of the hit-distribution dialog.
#include "stats/HitsCheck.h"

#include <charconv>
#include <cmath>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "util/TextHelpers.h"

namespace stats {

model::OutcomeShares HitCheckStakes;
// Entry k counts the media with 14 - k hits: entry 0 is for 14 hits, entry 5 for 9.
std::array<float, 15> HitCountDist{};
int32_t HitCheckStakeTotal = 0;
// Rounded stake sums per match, written by MediaDistribute only when its total is not 0; otherwise
// the earlier values stay.
std::array<int32_t, 14> MatchStakeTotals{};

namespace hitscheck_detail {

void stepRun(const RunProgress& run, int32_t position, int32_t rhythm) {
    if (run.progress) run.progress(position);
    // Yields on the first item and then once per rhythm: with 100 at positions 1, 101, 201. A
    // rhythm of 1 would never yield, as the remainder is then 0.
    if (run.yield && position % rhythm == 1) run.yield();
}

// Rounds halves to even without raising: the totals here stay far inside the Long range.
int32_t roundWhole(double v) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);
    // Converting a double outside the int32_t range is undefined, so both ends are clamped before
    // the cast.
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return int32_t(r);
}

}  // namespace hitscheck_detail

bool IsFullResult(const std::vector<int32_t>& result) {
    if (result.size() != size_t(model::kMatches)) return false;
    for (int32_t k : result)
        if (k < 0 || k > 4) return false;
    return true;
}

std::vector<int16_t> RunHitsCheck(const MediaRefs& media, const std::vector<int32_t>& result,
                                  float mediaStakes, const RunProgress& run) {
    std::vector<int16_t> hits;
    // This return comes before the shared tables are touched, so they keep the figures of the
    // previous check.
    if (!IsFullResult(result) || media.empty()) return hits;
    HitCheckStakes.dim(model::kMatches);
    HitCountDist.fill(0);
    // -1 stays for a media whose hits call gives a negative value; such a media is also left out
    // of HitCountDist.
    hits.assign(media.size(), int16_t(-1));
    for (size_t c = 0; c < media.size(); ++c) {
        const model::cQuarnelby& m = *media[c];
        if (m.Amount() > 0) m.Distribute(HitCheckStakes);
        const int32_t h = m.hits(result);
        if (h >= 0) {
            hits[c] = int16_t(h);
            HitCountDist[size_t(14 - h)] += 1.0f;
        }
        hitscheck_detail::stepRun(run, int32_t(c + 1), 100);
    }
    // The total is the caller's figure, not a sum of what Distribute returned.
    HitCheckStakeTotal = hitscheck_detail::roundWhole(double(mediaStakes));
    return hits;
}

// Rows are 1-based; rows out of range and repeated rows are ignored. For 5 media, the rows 2, 2, 9
// mark index 1 only and give a count of 1.
RowSelection SelectRows(size_t mediaCount, const std::vector<int32_t>& selectedRows) {
    RowSelection out;
    out.chosen.assign(mediaCount, 0);
    for (int32_t row : selectedRows)
        if (row >= 1 && size_t(row) <= mediaCount && !out.chosen[size_t(row - 1)]) {
            out.chosen[size_t(row - 1)] = 1;
            ++out.count;
        }
    return out;
}

model::OutcomeShares MediaDistribute(const MediaRefs& media, const std::vector<int32_t>& selectedRows,
                                     const RunProgress& run) {
    model::OutcomeShares shares;
    if (media.empty()) return shares;
    const RowSelection selection = SelectRows(media.size(), selectedRows);
    model::OutcomeShares table(model::kMatches);
    int64_t total = 0;
    for (size_t i = 0; i < media.size(); ++i) {
        if (selection.takes(i)) total += media[i]->Distribute(table);
        // Runs for media that are not taken too, so the progress always ends at media.size().
        hitscheck_detail::stepRun(run, int32_t(i + 1), 16);
    }
    // The shares go back without dimensions, which MatchDistributionTexts and ShowStakeDist test
    // through Matches() before they read any cell.
    if (total == 0) return shares;
    shares.dim(model::kMatches);
    MatchStakeTotals.fill(0);
    for (int m = 0; m < model::kMatches; ++m) {
        const float sum = table(0, m) + table(1, m) + table(2, m);
        const int32_t t = hitscheck_detail::roundWhole(double(sum));
        MatchStakeTotals[size_t(m)] = t;
        if (t == 0) continue;
        // Stakes of 30, 50 and 20 have the sum 100 and become 0.3, 0.5 and 0.2. A match whose sum
        // rounds to 0 is skipped above to avoid dividing by zero.
        for (int r = 0; r < 3; ++r) shares(r, m) = float(double(table(r, m)) / double(t));
    }
    return shares;
}

std::array<std::array<QString, 4>, 14> MatchDistributionTexts(const model::OutcomeShares& table,
                                                              const std::array<int32_t, 14>& totals) {
    std::array<std::array<QString, 4>, 14> cells;
    if (table.Matches() < model::kMatches) return cells;
    for (int m = 0; m < model::kMatches; ++m) {
        for (int r = 0; r < 3; ++r) cells[size_t(m)][size_t(r)] = util::FormatPercent(table(r, m));
        cells[size_t(m)][3] = QString::number(totals[size_t(m)]);
    }
    return cells;
}

QString DistNumberText(float value) {
    // Whole values print as plain integers, without an exponent; the 1e15 limit keeps the cast
    // inside the 64-bit range. Other values get the shortest text that reads back as the same
    // float.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f)
        return QString::number(qlonglong(value));
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

void ShowStakeDist(const model::OutcomeShares& stakes, bool counts, DistTexts& texts) {
    if (stakes.Matches() < model::kMatches) return;
    for (int i = 0; i < model::kMatches; ++i) {
        if (counts) {
            for (int r = 0; r < 3; ++r) texts.odds[size_t(3 * i + r)] = DistNumberText(stakes(r, i));
            continue;
        }
        const float s = stakes(0, i) + stakes(1, i) + stakes(2, i);
        // A match without stakes keeps the texts it already had.
        if (s <= 0) continue;
        for (int r = 0; r < 3; ++r) texts.odds[size_t(3 * i + r)] = util::FormatPercentN(stakes(r, i) / s, 1);
    }
}

int32_t DistMediaCount(const std::array<float, 15>& dist) {
    float total = 0;
    for (float v : dist) total += v;
    return hitscheck_detail::roundWhole(double(total));
}

void ShowHitDist(const std::array<float, 15>& dist, DistTexts& texts) {
    const int32_t total = DistMediaCount(dist);
    float weighted = 0;
    // One media with 14 hits and two with 9 give 14 + 18 = 32, and the average below is 32 / 3,
    // shown as 10.67.
    for (int k = 0; k < 15; ++k) weighted += dist[size_t(k)] * float(14 - k);
    const int32_t hitsAll = hitscheck_detail::roundWhole(double(weighted));
    for (int k = 0; k < 15; ++k) {
        texts.list[size_t(k)] = DistNumberText(dist[size_t(k)]);
        // With no media counted, the percent and average texts are left as they were, which also
        // avoids a division by zero.
        if (total != 0) texts.percent[size_t(k)] = util::FormatPercentN(dist[size_t(k)] / float(total), 3);
    }
    if (total != 0) texts.average = vb::FormatNumber(double(hitsAll) / double(total), 2);
}

// Only joins texts that are already made, so ShowStakeDist and ShowHitDist have to fill them
// first.
QString DistReportText(const DistTexts& texts) {
    const QString crlf = QStringLiteral("\r\n");
    const QChar tab(u'\t');
    QString s = QStringLiteral("注码分布：") + crlf + crlf;
    for (int i = 1; i <= model::kMatches; ++i)
        s += QStringLiteral("第") + QString::number(i) + QStringLiteral("场") + tab +
             texts.odds[size_t(3 * i - 3)] + tab + texts.odds[size_t(3 * i - 2)] + tab +
             texts.odds[size_t(3 * i - 1)] + crlf;
    s += crlf + QStringLiteral("命中分布：") + crlf + crlf;
    for (int k = 0; k < 15; ++k)
        s += QStringLiteral("中") + QString::number(14 - k) + QStringLiteral("场") + tab +
             texts.list[size_t(k)] + tab + texts.percent[size_t(k)] + crlf;
    s += crlf + QStringLiteral("平均：") + tab + texts.average;
    return s;
}

std::optional<QString> DistSummaryLine(const QString& issueText, const std::array<float, 15>& dist,
                                       const DistTexts& texts, int32_t stakeTotal,
                                       const std::vector<int32_t>& prizes) {
    // The prize entry is read at the end, so a list too short to hold it gives no line at all.
    if (prizes.size() <= size_t(model::PrizeAny9Amount)) return std::nullopt;
    const QChar tab(u'\t');
    // Entry 5 is the count of media with 14 - 5 = 9 hits.
    const float nine = dist[5];
    // A stake total of 1000 and 4 such media give floor(1300 / 4) = 325. Without any, a slash
    // takes the place of the quotient.
    const QString perNine =
        nine > 0 ? QString::number(qlonglong(std::floor(double(stakeTotal) * 1.3 / double(nine))))
                 : QStringLiteral("/");
    return issueText + tab + QString::number(DistMediaCount(dist)) + tab + texts.list[5] + tab +
           texts.percent[5] + tab + perNine + tab + QString::number(prizes[size_t(model::PrizeAny9Amount)]);
}

}  // namespace stats
