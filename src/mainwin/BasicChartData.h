#pragma once
// What the basic-information chart of an issue shows, built from the issue's record and the
// working set's stake distribution without any widget: for each of the 14 matches the shares
// of the three results (3, 1, 0) from each source that has them, in percent.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "model/IssueRecord.h"

namespace mainwin {

// The sources of the chart, in the order their bars stand within a result.
enum class ChartSource { Odds = 0, Votes = 1, Stakes = 2 };

// The shares of one source: percent by result (0 "3", 1 "1", 2 "0") and match, and which
// matches have data (a match without data shows no bars).
struct ChartSourceShares {
    ChartSource source = ChartSource::Odds;
    QString name;        // tooltip text
    QString legendName;  // the short name of the legend, which has one row for up to 9 sets
    std::array<std::array<double, 3>, 14> percent{};
    std::array<bool, 14> present{};
};

struct BasicChartData {
    int32_t issue = 0;                       // 0 when there is no current issue
    QString emptyText;                       // the chart's text when there is nothing to draw
    QStringList categories;                  // one axis label per match, 14 when there is an issue
    QStringList fixtures;                    // "home - away" per match (tooltips)
    std::array<int, 14> result{};            // the known result per match (0 "3", 1 "1", 2 "0"), else -1
    std::vector<ChartSourceShares> sources;  // only the sources with data at some match
};

// The chart data of an issue record (nullptr: no current issue) and the stake distribution
// (the empty marker or a table short of 14 matches: no stake series).
BasicChartData BuildBasicChartData(const model::IssueRecord* record, const model::OutcomeShares& stakes);

// The tooltip of one bar: the fixture, the source and result, and the share with one decimal;
// empty when the match has no data from that source.
QString BasicChartTip(const BasicChartData& data, size_t sourceIndex, int outcome, int match);

// The legend text of a source and result ("3 赔率").
QString BasicChartSetName(const ChartSourceShares& source, int outcome);

}  // namespace mainwin
