// Header sorts of the working set at 100,000 and at 1,000,000 media beside the sort by name,
// alternated in one process (BenchSides.h): sort by the column, then by name, round after
// round, so each sort starts from the order the other left (as header clicks do). The
// media are the benchmark's media file (BenchMediaFile.h) imported as the menu does it: 40
// sources, 997 authors, random items. Counters: <column>_med_ms, name_med_ms and their
// ratio <column>_per_name; the growth from 100,000 to 1,000,000 is the ratio of the two
// sizes' medians (n log n would be 12).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "BenchApp.h"
#include "BenchIssue.h"
#include "BenchMediaFile.h"
#include "BenchSides.h"
#include "model/GlobalTables.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/import/ImportCommands.h"

namespace {

QApplication& app() { return bench::BenchApp("bench_header_sort", true); }

// The working set of the first `n` lines, imported once (the other size is let go first).
MediaWorkingSet& workingSet(int n) {
    static std::map<int, bench::ImportedSet> sets;
    auto it = sets.find(n);
    if (it != sets.end()) return *it->second.ws;
    sets.clear();
    return *(sets[n] = bench::ImportMediaLines(n)).ws;
}

void BM_HeaderSortBesideName(benchmark::State& state) {
    app();
    bench::SetUpBenchIssue().Results.assign(14, 0);
    const int n = int(state.range(0));
    const int column = int(state.range(1));
    MediaWorkingSet& ws = workingSet(n);
    const std::string name = MediaWorkingSet::ColumnCaption(column).toStdString();
    bench::runSides(state, {{"col", [&] { ws.SortRowsByColumn(column, false); }},
                            {"name", [&] { ws.SortRowsByColumn(MediaWorkingSet::ColName, false); }}});
    state.SetLabel(name);
    state.counters["media"] = ws.Count();
}
BENCHMARK(BM_HeaderSortBesideName)
    ->ArgNames({"media", "column"})
    ->ArgsProduct({{100000, 1000000}, benchmark::CreateDenseRange(1, MediaWorkingSet::ColumnCount - 1, 1)})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
