/*
 * Turns an issue record and a stake distribution into plain chart data and words the legend and
 * tooltip texts for it. BuildBasicChartData fills the match texts and known results first, then
 * lets fillShares decide whether a source has data at some match; sources without data are left
 * out, the others follow in the order odds, votes, stakes. BasicChartTip therefore takes a
 * position in that vector, not a ChartSource value.
 */
#include "mainwin/BasicChartData.h"

#include <cmath>

namespace mainwin {

namespace BasicChartData_detail {

constexpr int kChartMatches = 14;
const char16_t kOutcomeCodes[3] = {u'3', u'1', u'0'};

// Fills one source from a table of shares (fractions); a match whose three shares do not add
// up to anything has no data. Returns whether any match has data.
bool fillShares(ChartSourceShares& s, const model::SingleTable& table) {
    bool any = false;
    const int n = std::min(table.Matches(), kChartMatches);
    for (int m = 0; m < n; ++m) {
        const double a = table(0, m), b = table(1, m), c = table(2, m);
        // The finite test is needed beside the sum: a NaN sum compares false with <= 0 and would
        // pass as data. A skipped match keeps present false and percent 0.
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || a + b + c <= 0) continue;
        s.present[size_t(m)] = true;
        // Scaled, not normalised: 0.5, 0.3, 0.1 becomes 50, 30, 10 and adds up to 90.
        s.percent[size_t(m)] = {a * 100.0, b * 100.0, c * 100.0};
        any = true;
    }
    return any;
}

}  // namespace BasicChartData_detail

BasicChartData BuildBasicChartData(const model::IssueRecord* record, const model::OutcomeShares& stakes) {
    using namespace BasicChartData_detail;
    BasicChartData d;
    // The array starts as zeros, and 0 is the valid result "3", so unknown has to be set
    // explicitly.
    d.result.fill(-1);
    if (!record) {
        d.emptyText = QStringLiteral("没有当前期次。");
        return d;
    }
    d.issue = record->Issue;
    for (int m = 0; m < kChartMatches; ++m) {
        QString home, away;
        if (record->Teams.Matches() > m) {
            home = record->Teams(0, m).trimmed();
            away = record->Teams(1, m).trimmed();
        }
        const QString number = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
        // Without both names the label is the two-digit match number, "01" for m = 0. With one
        // name missing the line break stays, so home and away keep their rows.
        d.categories << (home.isEmpty() && away.isEmpty() ? number : home + QLatin1Char('\n') + away);
        d.fixtures << number + QLatin1Char(' ') + home + QStringLiteral(" - ") + away;
        if (int(record->Results.size()) > m) {
            const int r = record->Results[size_t(m)];
            if (r >= 0 && r <= 2) d.result[size_t(m)] = r;
        }
    }

    ChartSourceShares odds;
    odds.source = ChartSource::Odds;
    odds.name = QStringLiteral("赔率胜率");
    odds.legendName = QStringLiteral("赔率");
    if (fillShares(odds, record->Probs)) d.sources.push_back(odds);
    ChartSourceShares votes;
    votes.source = ChartSource::Votes;
    votes.name = QStringLiteral("投票");
    votes.legendName = QStringLiteral("投票");
    if (fillShares(votes, record->Votes)) d.sources.push_back(votes);
    // The stake distribution exists only once it covers all 14 matches.
    if (stakes.Matches() >= kChartMatches) {
        ChartSourceShares dist;
        dist.source = ChartSource::Stakes;
        dist.name = QStringLiteral("注码分布");
        dist.legendName = QStringLiteral("注码");
        if (fillShares(dist, stakes)) d.sources.push_back(dist);
    }
    // Reached with a record but no usable source; categories, fixtures and results stay filled.
    if (d.sources.empty()) d.emptyText = QStringLiteral("本期没有赔率和投票数据。");
    return d;
}

QString BasicChartSetName(const ChartSourceShares& source, int outcome) {
    // An outcome outside 0..2 gives the bare source name instead of reading past kOutcomeCodes.
    if (outcome < 0 || outcome > 2) return source.legendName;
    return QString(QChar(BasicChartData_detail::kOutcomeCodes[outcome])) + QLatin1Char(' ') +
           source.legendName;
}

QString BasicChartTip(const BasicChartData& data, size_t sourceIndex, int outcome, int match) {
    if (sourceIndex >= data.sources.size() || outcome < 0 || outcome > 2 || match < 0 || match >= 14)
        return QString();
    const ChartSourceShares& s = data.sources[sourceIndex];
    if (!s.present[size_t(match)]) return QString();
    QString tip = data.fixtures.value(match) + QLatin1Char('\n') + s.name + QLatin1Char(' ') +
                  QChar(BasicChartData_detail::kOutcomeCodes[outcome]) + QStringLiteral("：") +
                  QString::number(s.percent[size_t(match)][size_t(outcome)], 'f', 1) + QLatin1Char('%');
    const int r = data.result[size_t(match)];
    if (r >= 0) tip += QStringLiteral("\n彩果：") + QChar(BasicChartData_detail::kOutcomeCodes[r]);
    return tip;
}

}  // namespace mainwin
