// All 3^14 single bets through a fixed-field condition (counts of "3" and "0", hits 8-11
// against a multiple) and the survivors written: through the packed kernel, through cFilter
// bet by bet (the path the kernel replaces), and the floor: a plain loop that only produces
// all 4,782,969 lines.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <vector>

#include "BenchSingleBets.h"
#include "filter/SingleBetKernel.h"
#include "filter/cFilter.h"
#include "model/BetCodes.h"
#include "platform/text/TextFile.h"

namespace {

void BM_WholeSpaceFilterWrite(benchmark::State& state) {
    const filter::cFilter f = bench::SpaceCondition();
    QTemporaryDir dir;
    int32_t kept = 0;
    for (auto _ : state) {
        kept = filter::FilterAllStakes(f, filter::SingleBetKernel::Basis::Caller, dir.path() + "/s.txt").kept;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_WholeSpaceFilterWrite)->Unit(benchmark::kMillisecond);

// The same verdicts from cFilter bet by bet (each bet as a media of 14 one-result masks), the
// same lines written: the path the kernel replaces.
void BM_WholeSpaceFilterWriteBetByBet(benchmark::State& state) {
    const filter::cFilter f = bench::SpaceCondition();
    QTemporaryDir dir;
    int32_t kept = 0;
    for (auto _ : state) {
        text::AtomicFileWriter out(dir.path() + "/s.txt");
        char line[16];
        line[14] = '\r';
        line[15] = '\n';
        kept = 0;
        for (model::StakeCode c = 0; c < model::kStakeCount; ++c) {
            const model::Stake bet = model::Code2Stake(c);
            model::MaskItems m{};
            for (int i = 0; i < model::kMatches; ++i) m[size_t(i)] = uint8_t(1u << bet[size_t(i)]);
            if (!f.Filter(m)) continue;
            model::Code2StakeChars(c, line);
            out.append(QByteArrayView(line, 16));
            ++kept;
        }
        benchmark::DoNotOptimize(out.commit());
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_WholeSpaceFilterWriteBetByBet)->Unit(benchmark::kMillisecond);

// The floor: every line of the whole space produced by an odometer over 14 digits, block by
// block into one buffer, nothing tested and nothing written.
void BM_WholeSpaceLinesFloor(benchmark::State& state) {
    constexpr int kBlockLines = 1 << 16;
    std::vector<char> block(size_t(kBlockLines) * 16);
    for (auto _ : state) {
        char line[16];
        std::memcpy(line, "33333333333333\r\n", 16);
        static const auto kNext = [] {
            std::array<char, 256> t{};
            t['3'] = '1', t['1'] = '0', t['0'] = '3';
            return t;
        }();
        int inBlock = 0;
        uint64_t sum = 0;
        for (int32_t c = 0; c < model::kStakeCount; ++c) {
            std::memcpy(block.data() + size_t(inBlock) * 16, line, 16);
            if (++inBlock == kBlockLines) {
                sum += uint8_t(block[size_t(c) % block.size()]);
                inBlock = 0;
            }
            for (int m = 13; m >= 0; --m) {
                const char n = kNext[uint8_t(line[m])];
                line[m] = n;
                if (n != '3') break;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_WholeSpaceLinesFloor)->Unit(benchmark::kMillisecond);

}  // namespace
