// The single-bet set classification of the batch window over a set of 531,441 bets (every
// bet of the first 12 matches, the last two fixed), in its expectation, result-count and
// custom modes: every bet is measured and put in its class, and one file per class written.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchIssue.h"
#include "tools/classify/PrelundEngine.h"

namespace {

struct PrelundBench {
    QTemporaryDir dir;
    QString input, output;
    int32_t bets = 0;
    PrelundBench() {
        model::IssueRecord& r = bench::SetUpBenchIssue();
        r.OddsRanks.dim(14);
        for (int m = 0; m < 14; ++m)
            for (int k = 0; k < 3; ++k) r.OddsRanks(k, m) = (k + m) % 3;
        input = dir.path() + QStringLiteral("/set.txt");
        output = dir.path() + QStringLiteral("/out/");
        QDir().mkpath(output);
        QByteArray bytes;
        static const char kDigit[3] = {'3', '1', '0'};
        for (int32_t code = 0; code < 531441; ++code) {
            char line[16];
            int32_t c = code;
            for (int m = 11; m >= 0; --m, c /= 3) line[m] = kDigit[c % 3];
            line[12] = '3';
            line[13] = '1';
            line[14] = '\r';
            line[15] = '\n';
            bytes.append(line, 16);
            ++bets;
        }
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

PrelundBench& setup() {
    static PrelundBench b;
    return b;
}

void BM_PrelundClassify(benchmark::State& state) {
    PrelundBench& b = setup();
    const auto mode = classify::PrelundMode(state.range(0));
    for (auto _ : state) {
        const classify::PrelundOutcome r = classify::ClassifyStakeFile(mode, b.input, b.output);
        if (r != classify::PrelundOutcome::Written) state.SkipWithError("not written");
    }
    state.SetItemsProcessed(state.iterations() * b.bets);
}

// 1 custom with result counts, 2 expectation, 3 result counts.
BENCHMARK(BM_PrelundClassify)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
