// The single-bet set filter over a file of all 3^14 bets (read, counted, half of them
// written), and the continuous-hit filter of 20,000 media against 100 base bets.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "model/BetCodes.h"
#include "tools/select/CorvelFilterCtnEngine.h"
#include "tools/select/CorvelFilterEngine.h"

namespace {

void BM_CorvelFilterAllBets(benchmark::State& state) {
    QTemporaryDir dir;
    const QString in = dir.path() + "/all.txt";
    {
        QByteArray bytes;
        bytes.reserve(qsizetype(model::kStakeCount) * 16);
        char buf[model::kMatches];
        for (model::StakeCode c = 0; c < model::kStakeCount; ++c) {
            model::Code2StakeChars(c, buf);
            bytes.append(buf, model::kMatches);
            bytes.append("\r\n", 2);
        }
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    selecttool::CorvelCondition cond;
    selecttool::GetFilterCondition(QStringLiteral("310-310-31-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("8,11"),
                                   false, cond);
    const QString out = dir.path() + "/out/";
    QDir().mkpath(out);
    for (auto _ : state) {
        const auto r = selecttool::FilterStakeFile(in, cond, out);
        benchmark::DoNotOptimize(r.kept);
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_CorvelFilterAllBets)->Unit(benchmark::kMillisecond);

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
