// The covering tools' long runs. The peak resident memory of the process (VmHWM) is reported
// beside each figure, so a run that held a whole output in memory would show it.
//
//   bench_cover_tools --benchmark_filter=.      every figure
//   BM_CoverRun                                 split and cover of 10,000 media over 14 matches
//   BM_MergedExport                             all 4,782,969 codes written (76,527,504 bytes)
//   BM_BatchSplit                               one all-triples media split (4,782,969 lines)
//   BM_ComboCover                               6 选 3 combination cover over 14 matches
//   BM_GamesCoverRun                            100 combinations of 5 to 9 matches over 2,000 media
//   BM_GamesOutput                              the output pass writing all 4,782,969 lines
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchData.h"
#include "tools/cover/ComboCover.h"
#include "tools/cover/CoverEngine.h"
#include "tools/cover/GamesCover.h"
#include "tools/cover/StakeSplit.h"

namespace {

// Peak resident memory of the process in MB.
double peakMb() {
    // Linux only: where /proc/self/status can't be opened the function returns 0, so a peak_MB of
    // 0 means unknown and not small.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The kernel writes the value in kB behind a label of six characters, hence mid(6), the first
    // word and the division: "VmHWM:  204800 kB" gives 200. The mark never falls while the process
    // lives, so a benchmark that runs after a hungrier one reports the earlier peak. Run one alone
    // through the filter to read its own figure.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

QTemporaryDir& scratch() {
    // One folder for the whole process, removed at exit. Files written by one benchmark stay there
    // for later calls, which mediaFile relies on.
    static QTemporaryDir dir;
    return dir;
}

// A media file of `count` lines of random items over 14 matches.
QString mediaFile(int count, uint32_t seed) {
    const QString path = scratch().path() + QStringLiteral("/media_%1_%2.txt").arg(count).arg(seed);
    // The name holds both count and seed, so an existing file already has the wanted content. The
    // library may call a benchmark function several times while it settles the iteration count,
    // and this spares the rewriting.
    if (QFileInfo::exists(path)) return path;
    // Each line gets its own seed, 7919 apart, with unsigned wraparound. Two files whose seeds
    // differ by less than 7919 therefore share no line seed at the sizes used here.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "m\ta\t" + bench::dashItems(seed + uint32_t(i) * 7919u).toLatin1() + "\r\n";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
    return path;
}

// Match numbers are zero-based, 0 to 13.
std::vector<int32_t> allGames() {
    std::vector<int32_t> g(14);
    for (int j = 0; j < 14; ++j) g[size_t(j)] = j;
    return g;
}

void BM_CoverRun(benchmark::State& state) {
    const QString file = mediaFile(10000, 11);
    // The state lives across iterations, so each run after the first starts from a used one and
    // "highest" describes the last run.
    cover::CoverState s;
    for (auto _ : state) benchmark::DoNotOptimize(cover::CoverRun(s, {file}, allGames(), 10000));
    state.counters["highest"] = double(s.highest());
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_CoverRun)->Unit(benchmark::kMillisecond);

void BM_MergedExport(benchmark::State& state) {
    cover::CoverState s;
    s.CoverGames = allGames();
    // The state is filled by hand, so no cover run is timed. Every bet has count 1, the tally says
    // 0 bets at count 0 and all 3^14 at count 1, and only count 0 is excluded, so the export
    // writes every code. At 16 bytes a record (14 digits and a line end) that is 4,782,969 x 16 =
    // 76,527,504 bytes.
    s.CoverMap.assign(size_t(model::kStakeCount), 1);
    s.CoverCountBets = {0, model::kStakeCount};
    s.CoverExcluded = {true, false};
    const QString out = scratch().path() + QStringLiteral("/merged.txt");
    int64_t written = 0;
    for (auto _ : state) written = cover::ExportMergedCoverBets(s, out, false).written;
    state.counters["records"] = double(written);
    state.counters["bytes"] = double(QFileInfo(out).size());
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_MergedExport)->Unit(benchmark::kMillisecond);

void BM_BatchSplit(benchmark::State& state) {
    const QString file = scratch().path() + QStringLiteral("/triples.txt");
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write("m\ta\t310-310-310-310-310-310-310-310-310-310-310-310-310-310\r\n");
    // The file must be closed before the split reads it, or the line could still sit in the write
    // buffer.
    f.close();
    cover::BatchSplitResult r;
    for (auto _ : state) r = cover::RunBatchSplit({file}, QString());
    state.counters["records"] = double(r.records);
    // The path repeats the naming of the split's output: a folder after the input's base name,
    // then the bet count in brackets, 3^14 = 4,782,969. If that naming changes, QFileInfo finds no
    // file and the counter shows 0 without an error.
    state.counters["bytes"] =
        double(QFileInfo(scratch().path() + QStringLiteral("/triples/triples_1(4782969).txt")).size());
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_BatchSplit)->Unit(benchmark::kMillisecond);

void BM_ComboCover(benchmark::State& state) {
    cover::ComboRequest q;
    // Six files with seeds 100 to 105, of which k = 3 are combined at a time: 20 combinations.
    // They are written before the timed loop.
    for (uint32_t i = 0; i < 6; ++i) q.files << mediaFile(500, 100 + i);
    q.games = allGames();
    q.k = 3;
    q.output = scratch().path() + QStringLiteral("/combo.txt");
    q.range1 = QStringLiteral("1-5");
    q.range2 = QStringLiteral("1-20");
    q.keep = false;
    cover::CoverState s;
    cover::ComboResult r;
    for (auto _ : state) r = cover::RunComboCover(s, q);
    state.counters["written"] = double(r.written);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_ComboCover)->Unit(benchmark::kMillisecond);

// 100 checked combinations of 5 to 9 matches, from a fixed walk.
std::vector<cover::GamesRow> gamesRows() {
    std::vector<cover::GamesRow> rows;
    // The walk is declared outside the row loop, so it carries on from row to row. Moved inside,
    // it would start again each time and the rows would repeat each other's choices.
    uint32_t x = 5;
    for (int i = 0; i < 100; ++i) {
        cover::GamesRow r;
        // 3 stands for a match not chosen yet; the walk below puts 0, 1 or 2 in its place.
        r.marks.fill(3);
        // Sizes cycle through 5, 6, 7, 8 and 9, so the 100 rows hold 20 of each.
        const int want = 5 + i % 5;
        int have = 0;
        while (have < want) {
            // Unsigned overflow is the modulus here. From x = 5 the first step gives 1222621274: x
            // >> 16 is 18655, so match 7, and x >> 8 is 4775864, so mark 2.
            x = x * 1103515245u + 12345u;
            const int m = int((x >> 16) % 14);
            // A match drawn twice is drawn again without counting, so a row gets exactly `want`
            // different matches. The loop can end because at most 9 of the 14 are wanted.
            if (r.marks[size_t(m)] != 3) continue;
            r.marks[size_t(m)] = int32_t((x >> 8) % 3);
            ++have;
        }
        rows.push_back(r);
    }
    return rows;
}

void BM_GamesCoverRun(benchmark::State& state) {
    cover::GamesCoverRequest q;
    q.files = {mediaFile(2000, 7)};
    q.rows = gamesRows();
    cover::GamesCoverState s;
    for (auto _ : state) benchmark::DoNotOptimize(cover::GamesCoverRun(s, q));
    state.counters["combinations"] = double(s.combinations);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_GamesCoverRun)->Unit(benchmark::kMillisecond);

void BM_GamesOutput(benchmark::State& state) {
    cover::GamesCoverState s;
    // Filled by hand so that the output pass is timed without a cover run: every bet has count 1
    // from one combination, and the arguments 1, 1 below select that count.
    s.counts.assign(size_t(model::kStakeCount), 1);
    s.combinations = 1;
    s.stale = false;
    const QString out = scratch().path() + QStringLiteral("/games.txt");
    int64_t written = 0;
    for (auto _ : state) written = cover::WriteGamesOutput(s, 1, 1, out).written;
    state.counters["lines"] = double(written);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_GamesOutput)->Unit(benchmark::kMillisecond);

}  // namespace
