#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "formats/MediaDb.h"

namespace {

std::vector<mediadb::MediaDbItem> makeMedia(int n) {
    std::vector<mediadb::MediaDbItem> v(n);
    for (int i = 0; i < n; ++i) {
        auto& m = v[i];
        m.Name = QStringLiteral("Class%1").arg(i % 20);
        m.Author = QStringLiteral("Author %1").arg(i % 500);
        int x = i;
        for (int k = 0; k < 14; ++k) {
            m.masks[k] = static_cast<uint8_t>(1 + x % 7);
            x /= 7;
        }
        m.Games = 14;
        m.Amount = 1 + i % 300;
    }
    return v;
}

void BM_Media2OutsideDb(benchmark::State& state) {
    const auto media = makeMedia(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    mediadb::OutsideOptions o;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("o%1.db").arg(run++));
        auto r = mediadb::Media2OutsideDb(path, 2024001, media, o);
        if (!r.ok) state.SkipWithError("run failed");
    }
}
BENCHMARK(BM_Media2OutsideDb)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Media2Table(benchmark::State& state) {
    const auto media = makeMedia(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    mediadb::TableOptions t;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("t%1.db").arg(run++));
        auto r = mediadb::Media2Table(path, QStringLiteral("media14"), 2024001, media, t);
        if (!r.ok) state.SkipWithError("run failed");
    }
}
BENCHMARK(BM_Media2Table)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
