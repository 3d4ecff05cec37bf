// Single-bet sets at full size: loading a file of all 4,782,969 single bets, hit counting of
// the packed set against one media, and the pair merges of the compact set, whose all-pairs
// form grows with the square of the set.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSideBySide.h"
#include "model/BetCodes.h"
#include "model/StakeFiles.h"
#include "model/cStakeLite.h"
#include "model/cStakeSet.h"
#include "stats/StakeTableScorer.h"
#include "tools/select/CorvelFilterEngine.h"

namespace {

// A file of every single bet, one 14-character line ending in CR LF each (written once).
const QString& allBetsFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + "/all.txt";
        QByteArray bytes;
        bytes.resize(static_cast<qsizetype>(model::kStakeCount) * 16);
        char* out = bytes.data();
        for (model::StakeCode c = 0; c < model::kStakeCount; ++c) {
            model::Code2StakeChars(c, out);
            out[14] = '\r';
            out[15] = '\n';
            out += 16;
        }
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }();
    return path;
}

const model::cStakeSet& allBets() {
    static const model::cStakeSet set = model::LoadStakeSet(allBetsFile());
    return set;
}

model::MaskItems sampleMedia() {
    // Doubles at five matches, a triple at one, singles elsewhere.
    return {1, 3, 2, 4, 5, 1, 7, 2, 6, 1, 4, 2, 1, 3};
}

void BM_LoadStakeSet(benchmark::State& state) {
    const QString& path = allBetsFile();
    for (auto _ : state) {
        model::StakeLoadReport r;
        model::cStakeSet s = model::LoadStakeSet(path, &r);
        benchmark::DoNotOptimize(s.TotalCount());
        state.counters["lines"] = static_cast<double>(r.linesRead);
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_LoadStakeSet)->Unit(benchmark::kMillisecond);

// Loading the file of all bets beside the file filter on the same file (read, every bet
// tested, 17.8 MB of survivors written and put on the disk under their counted name).
void BM_LoadStakeSetBesideFileFilter(benchmark::State& state) {
    const QString& path = allBetsFile();
    QTemporaryDir dir;
    const QString out = dir.path() + "/out/";
    QDir().mkpath(out);
    selecttool::CorvelCondition cond;
    selecttool::GetFilterCondition(QStringLiteral("310-310-31-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("8,11"),
                                   false, cond);
    int64_t sink = 0;
    bench::RunSideBySide(state, 7,
                         {{"file_filter", [&] { sink += selecttool::FilterStakeFile(path, cond, out).kept; }},
                          {"load_stake_set", [&] { sink += model::LoadStakeSet(path).TotalCount(); }}});
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_LoadStakeSetBesideFileFilter)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MatchRange(benchmark::State& state) {
    const model::cStakeSet& s = allBets();
    const model::MaskItems media = sampleMedia();
    for (auto _ : state) benchmark::DoNotOptimize(s.MatchRange(media));
    state.SetItemsProcessed(state.iterations() * s.TotalCount());
}
BENCHMARK(BM_MatchRange)->Unit(benchmark::kMillisecond);

void BM_MatchAverage(benchmark::State& state) {
    const model::cStakeSet& s = allBets();
    const model::MaskItems media = sampleMedia();
    for (auto _ : state) {
        int32_t lo, hi;
        benchmark::DoNotOptimize(s.MatchAverage(media, lo, hi));
    }
    state.SetItemsProcessed(state.iterations() * s.TotalCount());
}
BENCHMARK(BM_MatchAverage)->Unit(benchmark::kMillisecond);

// A group of 50 media around the sample, each with one match left open.
model::MaskCountAverage sampleGroup(const model::MaskItems& media) {
    model::MaskCountAverage group;
    for (int i = 0; i < 50; ++i) {
        model::MaskItems m = media;
        m[i % 14] = 7;
        group.addMedia(m);
    }
    return group;
}

void BM_MatchAve(benchmark::State& state) {
    const model::cStakeSet& s = allBets();
    const model::MaskItems media = sampleMedia();
    const model::MaskCountAverage group = sampleGroup(media);
    for (auto _ : state) {
        int32_t lo, hi;
        float a = 14, b = 0, c = 14, d = 0;
        model::HitAverageTable table{};
        s.MatchAve(media, group, lo, hi, a, b, c, d, table);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * s.TotalCount());
}
BENCHMARK(BM_MatchAve)->Unit(benchmark::kMillisecond);

// The table scorer of the matching engines on the same bets, media and group: the per-bet
// cost MatchAve is held to.
void BM_ScorerMatchAveAllBets(benchmark::State& state) {
    const model::cStakeSet& s = allBets();
    const model::MaskItems media = sampleMedia();
    const model::MaskCountAverage group = sampleGroup(media);
    stats::GroupAdmitCounts counts;
    group.AdmitCounts(counts.Counts, counts.MediaCount);
    const model::cStakeSet* one[] = {&s};
    const stats::StakeTableScorer scorer{std::span<const model::cStakeSet* const>(one)};
    for (auto _ : state) benchmark::DoNotOptimize(scorer.MatchAve(media, counts));
    state.SetItemsProcessed(state.iterations() * s.TotalCount());
}
BENCHMARK(BM_ScorerMatchAveAllBets)->Unit(benchmark::kMillisecond);

void BM_Stakes2Merge(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    model::cStakeLite lite;
    for (int i = 0; i < n; ++i) {
        const model::Stake s = model::Code2Stake(i * 7919 % model::kStakeCount);
        lite.AddStake(s);
    }
    for (auto _ : state) {
        auto pairs = lite.Stakes2Merge();
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(n) * (n - 1) / 2;
    state.counters["MB"] = static_cast<double>(n) * (n - 1) / 2 * 14 / 1e6;
}
BENCHMARK(BM_Stakes2Merge)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pairwise merge beside a plain loop over the same pairs: every pair's 14 masks, each the
// two bets' result bits joined through a table of the four values, written pair by pair into
// a buffer made once beforehand (the floor: the pairs' work without fresh memory); and the
// same loop filling a fresh vector each time, as a function that returns its pairs must.
void BM_Stakes2MergeBesidePlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    model::cStakeLite lite;
    for (int i = 0; i < n; ++i) lite.AddStake(model::Code2Stake(i * 7919 % model::kStakeCount));
    const size_t pairs = static_cast<size_t>(n) * (n - 1) / 2;
    int64_t sink = 0;
    static constexpr std::uint8_t kBits[4] = {1, 2, 4, 0};
    const auto fill = [&](model::MaskItems* out) {
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                const model::LiteStake &a = lite.at(i), &b = lite.at(j);
                model::MaskItems& m = *out++;
                for (int k = 0; k < model::kMatches; ++k)
                    m[k] = static_cast<model::ResultMask>(kBits[a[k] & 3] | kBits[b[k] & 3]);
            }
    };
    std::vector<model::MaskItems> kept(pairs);
    const auto plain = [&] {
        fill(kept.data());
        sink += kept.back()[0];
    };
    const auto plainFresh = [&] {
        std::vector<model::MaskItems> out(pairs);
        fill(out.data());
        sink += out.back()[0];
    };
    const auto merge = [&] {
        const auto out = lite.Stakes2Merge();
        sink += static_cast<int64_t>(out.size()) + out.back()[0];
    };
    bench::RunSideBySide(state, 5,
                         {{"plain_loop", plain}, {"plain_fresh", plainFresh}, {"stakes2merge", merge}});
    benchmark::DoNotOptimize(sink);
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_Stakes2MergeBesidePlainLoop)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_LiteAddFile(benchmark::State& state) {
    const QString& path = allBetsFile();
    for (auto _ : state) {
        model::cStakeLite lite;
        benchmark::DoNotOptimize(lite.AddFile(path, true));
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_LiteAddFile)->Unit(benchmark::kMillisecond);

// Writing the compact set of all bets back as a file.
void BM_LiteWriteFile(benchmark::State& state) {
    static model::cStakeLite lite;
    if (lite.StakeCount() == 0) lite.AddFile(allBetsFile(), true);
    QTemporaryDir dir;
    const QString out = dir.path() + "/out.txt";
    for (auto _ : state) benchmark::DoNotOptimize(lite.StakeSet2TextFile(out));
    state.SetItemsProcessed(state.iterations() * lite.StakeCount());
}
BENCHMARK(BM_LiteWriteFile)->Unit(benchmark::kMillisecond);

}  // namespace
