/*
 * Turns each listed media file into one row of 34 texts and reports the rows through hooks.
 * RunCorvelStat does its checks first, then goes through the files in list order, calling
 * CorvelFileStats for one row at a time and handing it to setRow before the next file is read.
 * CorvelFileStats needs the distribution table, which RunCorvelStat loads beforehand. An exception
 * ends the loop and becomes the status text, while the rows already delivered stay.
 */
#include "tools/customgen/CorvelIntStat.h"

#include <exception>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroup.h"
#include "model/GlobalTables.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "util/TextHelpers.h"

namespace customgen {

namespace CorvelIntStat_detail {

// The measures (DistTable types) in column order: 命中, 段数, 连中, 连错, 中间隔, 错间隔.
constexpr int32_t kCorvelMeasures[6] = {0, 1, 3, 2, 5, 4};

}  // namespace CorvelIntStat_detail

QString CorvelAverageText(double value) {
    return util::PadRightB(vb::Format(value, QStringLiteral("0.0000")), 7);
}

QStringList CorvelFileStats(const QString& path, const model::Stake& result) {
    const groups::cMediaGroup group = formats::LoadMediaGroup(path);
    const int32_t u = group.Count();
    QStringList cells;
    cells << QString::number(u);
    // An empty group returns before the averages, whose divisor is the number of media. The row
    // still has its full width: 1 + 15 + 6 * 3 = 34 cells.
    if (u == 0) {
        for (int j = 0; j <= 14; ++j) cells << QStringLiteral("0");
        for (int t = 0; t < 6; ++t) cells << QStringLiteral("0") << QString() << QString();
        return cells;
    }
    std::vector<int32_t> dist[6];
    for (int32_t t = 0; t < 6; ++t) dist[t] = group.Distribute(t, 0, result, model::MatchIndices);
    // The vector of type 0 holds the number of media with j hits at index j, so the cells start
    // with index 14 and end with index 0.
    for (int j = 14; j >= 0; --j) cells << QString::number(dist[0][size_t(j)]);
    using groups::cMediaGroup;
    // The columns do not follow the type numbers: type 3 is shown before 2, and 5 before 4.
    for (const int32_t type : CorvelIntStat_detail::kCorvelMeasures) {
        const std::vector<int32_t>& v = dist[type];
        cells << CorvelAverageText(double(v[cMediaGroup::DistValueSum]) / double(v[cMediaGroup::DistCount]))
              << QString::number(v[cMediaGroup::DistMinValue])
              << QString::number(v[cMediaGroup::DistMaxValue]);
    }
    return cells;
}

CorvelStatResult RunCorvelStat(const QString& resultText, const QStringList& files,
                               const CorvelStatHooks& h) {
    CorvelStatResult r;
    const std::optional<model::Stake> result = model::Str2Stake(resultText);
    if (!result) {
        r.refused = true;
        r.status = QStringLiteral("主窗口没有有效的开奖号码，无法统计。");
        return r;
    }
    // Loaded before the list is looked at but judged after it, so an empty list is reported first
    // when both checks fail.
    const bool table = groups::LoadDistTable();
    if (files.isEmpty()) {
        r.refused = true;
        r.status = QStringLiteral("媒体文件列表为空，无法统计。");
        return r;
    }
    if (!table) {
        r.refused = true;
        r.status = QStringLiteral("缺少分布数据文件QuarnelbyCenter.dist，无法统计。");
        return r;
    }
    const int32_t n = int32_t(files.size());
    if (h.startProgress) h.startProgress(n, QStringLiteral("媒体分布命中统计"));
    QString failure;
    try {
        for (int32_t i = 0; i < n; ++i) {
            if (h.setProgress) h.setProgress(i + 1);
            const QStringList cells = CorvelFileStats(files[i], *result);
            if (h.setRow) h.setRow(i, cells);
            // Counted only after the row is delivered: a failure in the third file leaves 2 here.
            ++r.rows;
            if (h.yield) h.yield();
        }
    } catch (const vb::Error& e) {
        r.failed = true;
        failure = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        r.failed = true;
        failure = QString::fromLocal8Bit(e.what());
    }
    r.status = r.failed ? QStringLiteral("媒体分布命中统计失败：") + failure
                        : QStringLiteral("媒体分布命中统计完毕。");
    return r;
}

}  // namespace customgen
