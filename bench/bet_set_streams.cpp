// The two conversion outputs that grow far beyond their input, streamed to disk in bounded
// memory: one extension file of type n = 13 (4,766,585 lines for one bet) and the combined
// media of 10,000 bets (49,995,000 lines). The peak resident size is reported beside each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/ChangePatterns.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "tools/convert/CorvelExtendEngine.h"
#include "tools/convert/Ombrast1Engine.h"

namespace {

// Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
// falls, so a benchmark that runs later reports at least the peak of those before it.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The static lambda prepares the application data once, on the first call. The order matters: the
// folder is set before the data file's path is built from it, and the file is written before it is
// loaded.
QTemporaryDir& home() {
    static QTemporaryDir dir;
    static const bool ready = [] {
        app::SetAppFolder(dir.path() + QLatin1Char('/'));
        model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat"));
        model::LoadGlobalData();
        return true;
    }();
    (void)ready;
    return dir;
}

void BM_ExtendOneBetN13(benchmark::State& state) {
    const QString out = home().path() + "/n13.txt";
    // Fetched before the loop so that building the table is not part of the measured time.
    const model::ChangePatternTable& table = model::CachedNeighbourStakes(13);  // built once
    const model::Stake bet{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    for (auto _ : state) {
        const int32_t rows = convert::WriteNeighbourFile(bet, table, out);
        benchmark::DoNotOptimize(rows);
        state.counters["lines"] = rows;
    }
    state.counters["MB_on_disk"] = double(QFileInfo(out).size()) / (1 << 20);
    state.counters["peak_MB"] = peakMegabytes();
    QFile::remove(out);
    // 4766585 is 3^14 - 2^14 = 4782969 - 16384, the number of 14-result rows that agree with a
    // given row in at least one match.
    state.SetItemsProcessed(state.iterations() * 4766585);
}
BENCHMARK(BM_ExtendOneBetN13)->Unit(benchmark::kMillisecond);

void BM_CombineTenThousandBets(benchmark::State& state) {
    const QString in = home().path() + "/bets.txt";
    const QString out = home().path() + "/combined.txt";
    {
        QByteArray bytes;
        for (int i = 0; i < 10000; ++i) {
            QByteArray b(14, '3');
            // The base-3 digits of v fill the bet from its last match backwards. For i = 1, v = 7
            // is 21 in base 3, so the bet ends in "01" after twelve "3". The largest v, 69993, is
            // far below 3^14, so all 10,000 bets differ.
            int v = i * 7;
            for (int m = 13; m >= 0; --m, v /= 3) b[m] = "310"[v % 3];
            bytes += b + "\r\n";
        }
        // The file object ends with this block, which closes and flushes it before the timed
        // conversion reads it.
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    for (auto _ : state) {
        convert::Ombrast1Summary s;
        benchmark::DoNotOptimize(convert::RunStakeToMedia(in, out, {}, &s));
        // With 10,000 bets there are 10000 * 9999 / 2 = 49,995,000 unordered pairs.
        state.counters["lines"] = double(s.pairs);
    }
    state.counters["MB_on_disk"] = double(QFileInfo(out).size()) / (1 << 20);
    state.counters["peak_MB"] = peakMegabytes();
    QFile::remove(out);
}
BENCHMARK(BM_CombineTenThousandBets)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
