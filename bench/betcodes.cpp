// Stake code <-> text conversions over runs of codes spread across the whole range.
#include "model/BetCodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <vector>

using namespace model;

namespace {

// Not being a multiple of 3, it shares no factor with 3^14, so repeated steps reach every code
// before one comes round again.
constexpr StakeCode kStep = 7919;  // a prime stride through the 3^14 codes

// Expects a code already in range. One subtraction is then enough, as the step is smaller than the
// range: 4782968 + 7919 = 4790887 wraps to 7918.
StakeCode nextCode(StakeCode c) {
    c += kStep;
    return c >= kStakeCount ? c - kStakeCount : c;
}

// Each pass gets a new QString, so the cost of making the string is included, unlike in the next
// benchmark, which reuses one buffer.
void BM_Code2StakeStr(benchmark::State& state) {
    StakeCode c = 0;
    for (auto _ : state) {
        QString s = Code2StakeStr(c);
        benchmark::DoNotOptimize(s);
        c = nextCode(c);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Code2StakeStr);

void BM_Code2StakeChars(benchmark::State& state) {
    StakeCode c = 0;
    char buf[kMatches];
    for (auto _ : state) {
        Code2StakeChars(c, buf);
        benchmark::DoNotOptimize(buf);
        c = nextCode(c);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Code2StakeChars);

// Measures the two-step way from text to code, through a Stake. The result of Str2Stake is
// dereferenced unchecked, which relies on the texts having come from Code2StakeStr.
void BM_Str2StakeThenCode(benchmark::State& state) {
    std::vector<QString> texts;
    // Texts are made ahead so that only parsing is timed. The walk wraps round the range six times
    // on its way to 4096 texts, which mixes low and high codes.
    for (StakeCode c = 0; texts.size() < 4096; c = nextCode(c)) texts.push_back(Code2StakeStr(c));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto s = Str2Stake(texts[i]);
        benchmark::DoNotOptimize(Stake2Code(*s));
        // The mask works as a modulo only because the number of texts, 4096, is a power of two;
        // change both together.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Str2StakeThenCode);

// Uses the same texts in the same order as the benchmark above, so the two times compare directly.
void BM_StakeStr2Code(benchmark::State& state) {
    std::vector<QString> texts;
    for (StakeCode c = 0; texts.size() < 4096; c = nextCode(c)) texts.push_back(Code2StakeStr(c));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StakeStr2Code(texts[i]));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StakeStr2Code);

void BM_CodeTextRoundTrip(benchmark::State& state) {
    StakeCode c = 0;
    for (auto _ : state) {
        const QString s = Code2StakeStr(c);
        const StakeCode back = StakeStr2Code(s);
        // The final code depends on the text, so keeping it alive keeps both conversions. Equality
        // with c is not checked here.
        benchmark::DoNotOptimize(back);
        c = nextCode(c);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CodeTextRoundTrip);

// Leaves text out altogether, giving the cost of the arithmetic between code and Stake.
void BM_Code2StakeAndBack(benchmark::State& state) {
    StakeCode c = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Stake2Code(Code2Stake(c)));
        c = nextCode(c);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Code2StakeAndBack);

// A whole file of single bets: every code of a fully open stake, written as lines.
void BM_Stakes2TextAllCodes(benchmark::State& state) {
    // All rows are expanded before the loop, so the time covers the text conversion and not
    // Code2Stake.
    std::vector<Stake> rows;
    rows.reserve(static_cast<std::size_t>(state.range(0)));
    for (StakeCode c = 0; c < state.range(0); ++c) rows.push_back(Code2Stake(c));
    for (auto _ : state) {
        QString text = Stakes2Text(rows);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Stakes2TextAllCodes)->Arg(kStakeCount)->Unit(benchmark::kMillisecond);

// Its streaming neighbour: the same rows into the same characters, a block of rows at a time
// through one small buffer (what a writer of the text does).
void BM_Stakes2TextCharsInBlocks(benchmark::State& state) {
    std::vector<Stake> rows;
    rows.reserve(static_cast<std::size_t>(state.range(0)));
    for (StakeCode c = 0; c < state.range(0); ++c) rows.push_back(Code2Stake(c));
    constexpr std::size_t kBlock = 4096;
    std::vector<char16_t> buf(kBlock * kStakeLineChars);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t at = 0; at < rows.size(); at += kBlock) {
            // The last block is usually short: 4782969 rows make 1167 full blocks and one of 2937.
            const std::size_t n = std::min(kBlock, rows.size() - at);
            Stakes2TextChars(std::span<const Stake>(rows).subspan(at, n), buf.data());
            benchmark::DoNotOptimize(buf.data());
            // Makes the compiler treat the buffer as read, so no block's characters can be dropped
            // because the next block overwrites them.
            benchmark::ClobberMemory();
            // Reads one character near the end of the block's last line; n is at least 1 here, so
            // the index stays inside the buffer.
            sum += buf[n * kStakeLineChars - 3];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Stakes2TextCharsInBlocks)->Arg(kStakeCount)->Unit(benchmark::kMillisecond);

}  // namespace
