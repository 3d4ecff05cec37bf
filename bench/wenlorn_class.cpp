// The count-key classification: the discretization of 10,000 media at N-4 (the pass that
// ClassifyFileToZcp runs on the selected media) and the comparison plan of one class of
// 1,000 media (499,500 pair items) written to a file.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <vector>

#include "BenchData.h"
#include "formats/MediaListLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/BetCodes.h"
#include "tools/classify/WenlornClassEngine.h"

namespace {

QString compact(const model::MaskItems& m) {
    QString t;
    for (uint8_t b : m) {
        QString r;
        if (b & 1) r += QLatin1Char('3');
        if (b & 2) r += QLatin1Char('1');
        if (b & 4) r += QLatin1Char('0');
        t += r.size() == 1 ? r : QLatin1Char('(') + r + QLatin1Char(')');
    }
    return t;
}

void BM_WenlornDisperseN4(benchmark::State& state) {
    const auto masks = bench::nearMasks(10000, 5);
    for (auto _ : state) {
        std::vector<uint8_t> skip(masks.size(), 0);
        benchmark::DoNotOptimize(groups::DisperseMarks(masks, skip, 4));
    }
}
BENCHMARK(BM_WenlornDisperseN4)->Unit(benchmark::kMillisecond);

void BM_WenlornClassZcp1000(benchmark::State& state) {
    QTemporaryDir dir;
    const auto masks = bench::nearMasks(1000, 9);
    std::vector<formats::MediaSummaryB> records;
    for (size_t i = 0; i < masks.size(); ++i) {
        formats::MediaSummaryB r;
        r.Author = QStringLiteral("专家%1").arg(i);
        r.Text = compact(masks[i]);
        records.push_back(r);
    }
    const QString path = dir.path() + QStringLiteral("/class.zcp");
    for (auto _ : state)
        benchmark::DoNotOptimize(classify::WriteClassZcp(records, path, QStringLiteral("-2~2|-4~4"),
                                                         QStringLiteral("0-22"), QStringLiteral("0-10")));
}
BENCHMARK(BM_WenlornClassZcp1000)->Unit(benchmark::kMillisecond);

}  // namespace
