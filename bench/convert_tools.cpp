// The conversion tools on large inputs: 1,000 full compounds decomposed for all twelve k
// (16,368,000 lines, with and without uniqueness) and the second-prize expansion of 100,000
// full bets into one merged file (2,900,000 records). Each reports the process's peak
// resident memory ("peak_MB"): run one benchmark at a time (--benchmark_filter) to read it
// for that benchmark alone; it stays far below the size of the output.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "platform/text/TextFile.h"
#include "tools/convert/DecomposeEngine.h"
#include "tools/convert/SecondPrizeEngine.h"

namespace {

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// 1,000 full compounds of seeded masks, one media line each.
QString writeCompounds(const QString& dir) {
    static const char* const kPlain[8] = {"?", "3", "1", "31", "0", "30", "10", "310"};
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> mask(1, 7);
    QByteArray text;
    for (int i = 0; i < 1000; ++i) {
        text += "复式" + QByteArray::number(i) + "\t某人\t";
        for (int m = 0; m < 14; ++m) {
            if (m) text += '-';
            text += kPlain[mask(gen)];
        }
        text += "\r\n";
    }
    const QString path = dir + QStringLiteral("/2009069.txt");
    text::writeBytesAtomic(path, text::toGbkBytes(text));
    return path;
}

void BM_Decompose1000FullCompounds(benchmark::State& state) {
    QTemporaryDir dir;
    const QString in = writeCompounds(dir.path());
    convert::DecomposeOptions o;
    o.chosen = [](int32_t) { return true; };
    o.unique = state.range(0) != 0;
    o.layout = 0;
    int64_t lines = 0;
    for (auto _ : state) {
        const convert::DecomposeResult r = convert::DecomposeFile(in, dir.path() + QStringLiteral("/out"), o);
        lines = r.lines;
        benchmark::DoNotOptimize(r.written);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = double(lines);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_Decompose1000FullCompounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SecondPrize100kFullBets(benchmark::State& state) {
    QTemporaryDir dir;
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> digit(0, 2);
    QByteArray bets;
    bets.reserve(100000 * 16);
    for (int i = 0; i < 100000; ++i) {
        for (int m = 0; m < 14; ++m) bets += "310"[digit(gen)];
        bets += "\r\n";
    }
    const QString in = dir.path() + QStringLiteral("/bets.txt");
    text::writeBytesAtomic(in, bets);
    int64_t records = 0;
    for (auto _ : state) {
        const convert::SecondPrizeFileResult r = convert::ExpandSecondPrizeFile(in, QString(), 1);
        records = QFile(r.merged).size() / 16;
        benchmark::DoNotOptimize(r.chunks.size());
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = double(records);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_SecondPrize100kFullBets)->Unit(benchmark::kMillisecond);

}  // namespace
