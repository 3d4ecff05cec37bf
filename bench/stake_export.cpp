// Writing every single bet of 3^14 as a text file, plain and with numbers and delimiters.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <numeric>
#include <vector>

#include "workset/export/StakeExport.h"

namespace {

void run(benchmark::State& state, const wsexport::StakeLineFormat& f) {
    std::vector<model::StakeCode> all(model::kStakeCount);
    std::iota(all.begin(), all.end(), 0);
    const std::span<const model::StakeCode> sets[] = {all};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    for (auto _ : state) {
        const auto r = wsexport::WriteStakesToFile(path, sets, f);
        benchmark::DoNotOptimize(r.written);
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}

void BM_FullMediaPlain(benchmark::State& state) { run(state, {}); }

void BM_FullMediaNumbered(benchmark::State& state) {
    wsexport::StakeLineFormat f;
    f.Delimiter = QStringLiteral(",");
    f.Sequence = QStringLiteral("\t");
    f.NumberWidth = 7;
    f.Blank = 10;
    run(state, f);
}

}  // namespace

BENCHMARK(BM_FullMediaPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullMediaNumbered)->Unit(benchmark::kMillisecond);
