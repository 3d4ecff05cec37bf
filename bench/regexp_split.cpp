// Splitting a 100,000-line CRLF text into lines with the pattern "(.+)\r\n", as the media
// file readers do: through Execute (match objects with sub-matches) and through
// ForEachMatch (positions only). Also the cost of RegSplit at "~" on a short text.
#include <benchmark/benchmark.h>

#include <QString>

#include "platform/regexp/VbRegExp.h"
#include "util/TextHelpers.h"

namespace {

QString makeFile(int lines) {
    QString text;
    text.reserve(lines * 48);
    for (int i = 0; i < lines; ++i) {
        if (i % 50 == 49) {
            text += QStringLiteral("\r\n");  // blank lines are skipped
            continue;
        }
        text += QStringLiteral("媒体%1\t作者%2\t3-1-0-31-10-310-3-1-0-3-1-0-3-1\r\n").arg(i).arg(i % 97);
    }
    return text;
}

const QString& file100k() {
    static const QString text = makeFile(100000);
    return text;
}

void BM_SplitLinesExecute(benchmark::State& state) {
    const QString& text = file100k();
    regexp::VbRegExp re(QStringLiteral("(.+)\\r\\n"), true, false);
    int64_t lines = 0;
    for (auto _ : state) {
        const regexp::VbMatches ms = re.Execute(text);
        lines = ms.Count();
        benchmark::DoNotOptimize(ms);
    }
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SplitLinesExecute)->Unit(benchmark::kMillisecond);

void BM_SplitLinesForEachMatch(benchmark::State& state) {
    const QString& text = file100k();
    regexp::VbRegExp re(QStringLiteral("(.+)\\r\\n"), true, false);
    int64_t lines = 0;
    for (auto _ : state) {
        int64_t chars = 0;
        lines = re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
            chars += m.groupLength[0];
            return true;
        });
        benchmark::DoNotOptimize(chars);
    }
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SplitLinesForEachMatch)->Unit(benchmark::kMillisecond);

void BM_RegSplitPosition(benchmark::State& state) {
    const QString text = QStringLiteral("120~80~1024~768");
    for (auto _ : state) benchmark::DoNotOptimize(util::RegSplit(text, QStringLiteral("~")));
}
BENCHMARK(BM_RegSplitPosition);

}  // namespace
