/*
 * Times the writing of generated media to database files: through Media2OutsideDb, through
 * Media2Table, and through Media2Table again with the media first collected from a working set.
 * makeMedia builds the same items on every call with the same count, so repeated runs write equal
 * data. In the first two benchmarks a BatchMode object replaces the shared write batch for its
 * lifetime, so it is created before the timed loop. Each iteration writes to a new file name in a
 * temporary folder that outlives the loop.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "BenchApp.h"
#include "formats/MediaDb.h"
#include "formats/SqliteWriteRun.h"
#include "model/cQuarnelby.h"
#include "support/RecordingMainServices.h"
#include "tools/mediadb/MediaDbCommon.h"
#include "workset/MediaWorkingSet.h"

namespace {

std::vector<mediadb::MediaDbItem> makeMedia(int n) {
    std::vector<mediadb::MediaDbItem> v(n);
    for (int i = 0; i < n; ++i) {
        auto& m = v[i];
        m.Name = QStringLiteral("Class%1").arg(i % 20);
        m.Author = QStringLiteral("Author %1").arg(i % 500);
        // The masks are the base-7 digits of i, lowest first, each plus 1, so no mask is 0 and no
        // two media share a combination. For i = 10 the digits 3, 1, 0 give masks 4, 2, 1, and the
        // rest stay 1.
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

// The second argument: 1 commits in the stores' batches, 0 as one transaction (what a store
// did before it kept its rows batch by batch), for comparing the two.
class BatchMode {
public:
    // The old setting is read in the initializer list, before the body can replace it.
    explicit BatchMode(int64_t batched) : old_(formats::CurrentWriteBatch()) {
        if (!batched)
            formats::SetWriteBatch({std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
    }
    // Without this the one-transaction setting would carry over into benchmarks run later in the
    // same process.
    ~BatchMode() { formats::SetWriteBatch(old_); }

private:
    formats::WriteBatch old_;
};

void BM_Media2OutsideDb(benchmark::State& state) {
    const BatchMode mode(state.range(1));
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
BENCHMARK(BM_Media2OutsideDb)->ArgsProduct({{10000, 20000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Media2Table(benchmark::State& state) {
    const BatchMode mode(state.range(1));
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
BENCHMARK(BM_Media2Table)->ArgsProduct({{10000, 50000}, {0, 1}})->Unit(benchmark::kMillisecond);

QApplication& app() { return bench::BenchApp("bench_media_db", false); }

// What a window run does: the working set taken as database items, then the table run with
// the progress bar moving and a message-loop turn every ten media.
void BM_WorkingSetToTable(benchmark::State& state) {
    app();
    const int n = static_cast<int>(state.range(0));
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    ws.BeginBatch();
    for (const auto& m : makeMedia(n)) {
        model::cQuarnelby q;
        model::MaskItems items{};
        for (int k = 0; k < 14; ++k) items[size_t(k)] = m.masks[size_t(k)];
        q.setMasks(items);
        q.setName(m.Name);
        q.setAuthor(m.Author);
        ws.AddMedia(q);
    }
    ws.EndBatch();
    QTemporaryDir dir;
    mediadb::TableOptions t;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("w%1.db").arg(run++));
        // Collecting counts toward the measured time; filling the working set above does not.
        const auto media = mediadb_ui::CollectMedia(ws);
        rec.StartProgress(n, true, QStringLiteral("14场媒体→数据库"));
        auto r = mediadb::Media2Table(path, QStringLiteral("media14"), 2024001, media, t,
                                      mediadb_ui::RunProgress(&rec));
        rec.StopProgress();
        // A run that reports success but wrote a number other than n also counts as failed.
        if (!r.ok || r.written != n) state.SkipWithError("run failed");
    }
}
BENCHMARK(BM_WorkingSetToTable)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
