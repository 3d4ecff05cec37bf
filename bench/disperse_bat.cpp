// The batch media window's discretization of one file of 20,000 media at N-3: the pass alone
// on ranked masks, and the whole file (read, parse, rank by 注数, pass, write).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "BenchData.h"
#include "model/BetCodes.h"
#include "tools/select/DisperseBatEngine.h"

namespace {

constexpr int kMedia = 20000;

// Bit 0 writes 3, bit 1 writes 1 and bit 2 writes 0, in that order, with a dash between matches:
// masks 7, 2, 5 become "310-1-30". A zero mask would leave an empty field.
QString itemText(const model::MaskItems& m) {
    QStringList parts;
    for (uint8_t b : m) {
        QString t;
        if (b & 1) t += QLatin1Char('3');
        if (b & 2) t += QLatin1Char('1');
        if (b & 4) t += QLatin1Char('0');
        parts << t;
    }
    return parts.join(QLatin1Char('-'));
}

void BM_DispersePassN3(benchmark::State& state) {
    // Made before the loop, so only the pass itself is timed.
    const auto masks = bench::nearMasks(kMedia, 7);
    for (auto _ : state) benchmark::DoNotOptimize(selecttool::DisperseKeep(masks, 3));
}
BENCHMARK(BM_DispersePassN3)->Unit(benchmark::kMillisecond);

void BM_DisperseFileN3(benchmark::State& state) {
    QTemporaryDir dir;
    const auto masks = bench::nearMasks(kMedia, 11);
    // Each line is name, author and items, split by tabs and written in the system's local 8-bit
    // encoding because of the Chinese text.
    QByteArray text;
    for (int n = 0; n < kMedia; ++n)
        text +=
            (QStringLiteral("媒体%1\t作者\t").arg(n) + itemText(masks[size_t(n)]) + QStringLiteral("\r\n"))
                .toLocal8Bit();
    const QString path = dir.path() + "/m.txt";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        // After SkipWithError the function must return before the timed loop, or it would measure
        // a file that isn't there.
        state.SkipWithError("cannot write the input");
        return;
    }
    f.write(text);
    // Closing flushes the buffer, so the timed read sees all 20,000 lines.
    f.close();
    QDir().mkpath(dir.path() + "/out");
    selecttool::DisperseJob job;
    job.k = 3;
    job.sortKey = 1;
    job.outputFolder = dir.path() + "/out/";
    for (auto _ : state) benchmark::DoNotOptimize(selecttool::DisperseMediaFile(path, job, 1).written);
}
BENCHMARK(BM_DisperseFileN3)->Unit(benchmark::kMillisecond);

}  // namespace
