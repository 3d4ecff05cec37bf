// The single-bet set filter over a file of all 3^14 bets (read, counted, half of them
// written), and the continuous-hit filter of 20,000 media against 100 base bets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchSingleBets.h"
#include "model/BetCodes.h"
#include "tools/batchfilter/SingleBetFilterEngine.h"
#include "tools/select/CorvelFilterCtnEngine.h"
#include "tools/select/CorvelFilterEngine.h"

namespace {

// A file of all 3^14 bets, one 14-result line each, ascending codes.
void writeAllBets(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bench::AllBetLines());
}

const QString kAllBetsCombo = QStringLiteral("310-310-31-3-3-3-3-3-3-3-3-3-3-3");

void BM_CorvelFilterAllBets(benchmark::State& state) {
    QTemporaryDir dir;
    const QString in = dir.path() + "/all.txt";
    writeAllBets(in);
    selecttool::CorvelCondition cond;
    selecttool::GetFilterCondition(kAllBetsCombo, QStringLiteral("8,11"), false, cond);
    const QString out = dir.path() + "/out/";
    QDir().mkpath(out);
    for (auto _ : state) {
        const auto r = selecttool::FilterStakeFile(in, cond, out);
        benchmark::DoNotOptimize(r.kept);
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_CorvelFilterAllBets)->Unit(benchmark::kMillisecond);

// The floor of the file filter: the same file read in large blocks and the survivors' lines
// (known beforehand) copied out and written, with plain C input and output, to a new file
// that then takes the result's name (as every result here is written). `sync`: the new file
// is also put on the disk before it is renamed, as the program's writes are.
void readWriteFloor(benchmark::State& state, bool sync) {
    QTemporaryDir dir;
    const QString in = dir.path() + "/all.txt";
    writeAllBets(in);
    selecttool::CorvelCondition cond;
    selecttool::GetFilterCondition(kAllBetsCombo, QStringLiteral("8,11"), false, cond);
    std::vector<uint8_t> keep(size_t(model::kStakeCount));
    for (model::StakeCode c = 0; c < model::kStakeCount; ++c) {
        const int32_t hits = batchfilter::SingleBetHits(cond.pattern, model::Code2Stake(c));
        keep[size_t(c)] = hits >= cond.min && hits <= cond.max;
    }
    const QByteArray inPath = in.toLocal8Bit(), outPath = (dir.path() + "/floor.txt").toLocal8Bit(),
                     tmpPath = (dir.path() + "/floor.tmp").toLocal8Bit();
    constexpr size_t kBlock = size_t(1) << 22;  // a whole number of 16-byte lines
    std::vector<char> block(kBlock), kept(size_t(model::kStakeCount) * 16);
    for (auto _ : state) {
        FILE* fi = std::fopen(inPath.constData(), "rb");
        size_t line = 0, n = 0;
        char* o = kept.data();
        while ((n = std::fread(block.data(), 1, kBlock, fi)) > 0)
            for (size_t p = 0; p + 16 <= n; p += 16, ++line) {
                std::memcpy(o, block.data() + p, 16);
                o += keep[line] ? 16 : 0;
            }
        std::fclose(fi);
        FILE* fo = std::fopen(tmpPath.constData(), "wb");
        std::fwrite(kept.data(), 1, size_t(o - kept.data()), fo);
        if (sync) {
            std::fflush(fo);
            ::fsync(fileno(fo));
        }
        std::fclose(fo);
        std::rename(tmpPath.constData(), outPath.constData());
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
void BM_CorvelFilterReadWriteFloor(benchmark::State& state) { readWriteFloor(state, false); }
BENCHMARK(BM_CorvelFilterReadWriteFloor)->Unit(benchmark::kMillisecond);

void BM_CorvelFilterReadWriteSyncFloor(benchmark::State& state) { readWriteFloor(state, true); }
BENCHMARK(BM_CorvelFilterReadWriteSyncFloor)->Unit(benchmark::kMillisecond);

void BM_CtnFilterTwentyThousandByHundredBets(benchmark::State& state) {
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> pick(0, 99), single(0, 2);
    std::vector<batchfilter::MediaTextEntry> media(20000);
    for (auto& e : media) {
        for (auto& m : e.Items) {
            const int r = pick(gen);
            m = static_cast<uint8_t>(r < 80 ? 1 << single(gen) : r < 95 ? 3 : 7);
        }
        e.packed = batchfilter::PackMediaMasks(e.Items);
        e.Line = QStringLiteral("媒体\t作者\t3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    }
    std::vector<uint64_t> bets(100);
    for (auto& b : bets) {
        model::Stake s;
        for (auto& o : s) o = single(gen);
        b = selecttool::PackBetMasks(s);
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        int64_t kept = 0;
        for (uint64_t b : bets) {
            QString name = dir.path() + "/r<条数>.txt";
            kept += selecttool::CtnFilterBet(media, b, 6, 14, 0, name);
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * 20000 * 100);
}
BENCHMARK(BM_CtnFilterTwentyThousandByHundredBets)->Unit(benchmark::kMillisecond);

}  // namespace
