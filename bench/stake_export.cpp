// Writing every single bet of 3^14 as a text file, plain and with numbers and delimiters, and
// a working set of 50,000 media in the heaviest media formats.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <numeric>
#include <random>
#include <vector>

#include "BenchIssue.h"
#include "workset/export/ExportFormats.h"
#include "workset/export/StakeExport.h"

namespace {

void run(benchmark::State& state, const wsexport::StakeLineFormat& f) {
    std::vector<model::StakeCode> all(model::kStakeCount);
    // Fills in the codes 0 to kStakeCount - 1, so every bet occurs once and in code order.
    std::iota(all.begin(), all.end(), 0);
    // The one span views the vector without owning it; all must stay alive and unresized while the
    // loop runs.
    const std::span<const model::StakeCode> sets[] = {all};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    for (auto _ : state) {
        const auto r = wsexport::WriteStakesToFile(path, sets, f);
        benchmark::DoNotOptimize(r.written);
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}

// An empty initializer leaves every field of the format at its default, which is the plain case.
void BM_FullMediaPlain(benchmark::State& state) { run(state, {}); }

void BM_FullMediaNumbered(benchmark::State& state) {
    wsexport::StakeLineFormat f;
    f.Delimiter = QStringLiteral(",");
    f.Sequence = QStringLiteral("\t");
    // 4,782,969 has seven digits, so even the number of the last line fits the width.
    f.NumberWidth = 7;
    f.Blank = 10;
    run(state, f);
}

// 50,000 media with seeded items; the format is the benchmark's argument.
void BM_MediaExport50k(benchmark::State& state) {
    bench::SetUpBenchIssue();
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> mask(1, 7);
    std::vector<model::cQuarnelby> media(50000);
    // Names are unique, while authors repeat every 97 media: media 0 and 97 share one, which gives
    // each author about 515 media. The masks start at 1, so each of the 14 groups has a result.
    for (size_t i = 0; i < media.size(); ++i) {
        QString items;
        for (int g = 0; g < model::kMatches; ++g) {
            if (g) items += u'-';
            items += model::MaskTable(mask(gen)).Text;
        }
        media[i].Init(QStringLiteral("媒体%1").arg(i), QStringLiteral("作者%1").arg(i % 97), items);
    }
    // The list holds pointers into media, so it is built after the last Init, and media must not
    // grow or go away before the export is done.
    std::vector<const model::cQuarnelby*> list;
    for (const auto& m : media) list.push_back(&m);
    wsexport::ExportOptions o;
    o.FormatIndex = static_cast<int32_t>(state.range(0));
    // Both ranges are set the same way for every format, so the runs differ in FormatIndex alone.
    o.FirstLow = -1.7f, o.FirstHigh = 1.4f, o.FirstKind = 1;
    o.SecondLow = -2.7f, o.SecondHigh = 2.4f, o.SecondKind = 2;
    // Made once, ahead of the loop, so its cost stays out of the measured time.
    const wsexport::ExportContext ctx = wsexport::CurrentExportContext(int32_t(list.size()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("media.txt"));
    for (auto _ : state) {
        const auto r = wsexport::ExportMediaToFile(path, list, o, ctx);
        benchmark::DoNotOptimize(r.count);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(list.size()));
}

}  // namespace

// Registered outside the unnamed namespace, whose names remain visible in this source file. Each
// Arg is a run of its own and arrives as state.range(0).
BENCHMARK(BM_MediaExport50k)
    ->Arg(wsexport::FmtKelvaraMedia)
    ->Arg(wsexport::FmtDyjSuper)
    ->Arg(wsexport::FmtDetailed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullMediaPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullMediaNumbered)->Unit(benchmark::kMillisecond);
