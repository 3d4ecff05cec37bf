// Filter-run speed of the media script object: bind a media, then evaluate a typical
// condition expression, 100,000 times per iteration over a small rotating set of media. And
// the largest table a script can ask for: GetStakes of 14 full matches (3^14 bets x 14).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

#include "model/cQuarnelby.h"
#include "script/cMediaScript.h"

namespace {

std::vector<model::cQuarnelby> sampleMedia() {
    const char* items[] = {
        "3-31-310-1-0-3-?-?-1-10-3-3-?-30",
        "310-310-3-1-0-1-3-1-0-1-3-1-?-?",
        "3-3-3-3-3-3-3-3-3-3-3-3-3-3",
        "31-31-31-31-?-?-?-?-?-0-0-0-1-3",
    };
    std::vector<model::cQuarnelby> v;
    for (const char* t : items) {
        model::cQuarnelby q;
        q.Init(QStringLiteral("媒体"), QStringLiteral("作者"), QString::fromLatin1(t));
        v.push_back(q);
    }
    return v;
}

void runExpression(benchmark::State& state, const QString& expr) {
    mediascript::MediaScriptEngine eng;
    const auto media = sampleMedia();
    int64_t passed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            eng.bind(media[static_cast<size_t>(i) & 3]);
            if (eng.Eval(expr).toBool()) ++passed;
        }
    }
    state.counters["passed"] = static_cast<double>(passed);
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_CounterCondition(benchmark::State& state) {
    runExpression(state, QStringLiteral("t3(\"1-7\")>=2 And Games()<=12 And Amount < 500"));
}
BENCHMARK(BM_CounterCondition)->Unit(benchmark::kMillisecond);

void BM_MixedCondition(benchmark::State& state) {
    runExpression(state,
                  QStringLiteral("t310(1, 2, 3, 4) + t2(Array(5, 6, 7)) <= 3 And GetString(1) <> \"\" And "
                                 "Item(14) > 0"));
}
BENCHMARK(BM_MixedCondition)->Unit(benchmark::kMillisecond);

// "s = GetStakes" in a script on the media of 14 full matches: the whole table is built and
// handed to the script; the peak resident size of the process is reported (in MB).
void BM_GetStakesOfFullMediaInAScript(benchmark::State& state) {
    mediascript::MediaScriptEngine eng;
    eng.object().setComboStd(QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310"));
    int64_t last = 0;
    for (auto _ : state) {
        eng.host().ExecuteStatement(QStringLiteral("s = GetStakes"));
        last = eng.Eval(QStringLiteral("s(4782968, 13)")).toLong();
        state.PauseTiming();
        eng.host().ExecuteStatement(QStringLiteral("s = Empty"));
        state.ResumeTiming();
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["last"] = static_cast<double>(last);
    state.counters["peakMB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    state.counters["cellBytes"] = static_cast<double>(sizeof(script::Value));
}
BENCHMARK(BM_GetStakesOfFullMediaInAScript)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
