// The group statistics store: 10,000 media in 1,000 groups of ten, with the skip check of
// every media (the window's default), into a fresh SQLite file holding the four tables.
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <limits>

#include "formats/SqliteWriteRun.h"
#include "tools/stattools/GroupStatDb.h"

namespace {

// A grouping run's result without computing it: n media of 20 classes in groups of `size`.
stattools::GroupStat makeRun(int n, int size) {
    stattools::GroupStat run;
    run.size = size;
    run.direction = 0;
    run.withHits = true;
    for (int i = 0; i < n; ++i) {
        mediadb::MediaDbItem m;
        m.Name = QStringLiteral("Class%1").arg(i / 500);
        int x = i;
        for (int k = 0; k < 14; ++k) {
            m.masks[size_t(k)] = static_cast<uint8_t>(1 + x % 7);
            x /= 7;
        }
        m.Amount = 1 + i % 300;
        run.media.push_back(m);
        run.selected.push_back(i + 1);
    }
    run.groups.assign(size_t(n / size), stattools::GroupStatValues{});
    for (size_t g = 0; g < run.groups.size(); ++g)
        for (size_t v = 0; v < 41; ++v) run.groups[g][v] = float(g + v) / 3.0f;
    return run;
}

QString tables(const QString& path) {
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_group_db"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        QString media = QStringLiteral(
            "CREATE TABLE auto_shuju (issue INTEGER, classname TEXT, groupname TEXT, "
            "count1 INTEGER");
        for (int k = 1; k <= 14; ++k) media += QStringLiteral(", vs%1 TEXT").arg(k);
        q.exec(media + QStringLiteral(")"));
        q.exec(QStringLiteral("CREATE TABLE autocode (name TEXT)"));
        for (const QString& t : {QStringLiteral("autogroup"), QStringLiteral("antiautogroup")}) {
            QString s = QStringLiteral("CREATE TABLE ") + t +
                        QStringLiteral(
                            " (issue INTEGER, groupname TEXT, classname TEXT, VARNUM, aveE, aveNM, "
                            "aveHit, AVEHOT, AVESP, AVECP, AVEMP");
            for (int h = 14; h >= 0; --h) s += QStringLiteral(", R%1, C%1").arg(h);
            q.exec(s + QStringLiteral(", DDS)"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_group_db"));
    return path;
}

// The third argument: 1 commits in the store's batches, 0 as one transaction (what the store
// did before it kept its rows batch by batch), for comparing the two.
void BM_GroupStat2Db(benchmark::State& state) {
    const formats::WriteBatch batch = formats::CurrentWriteBatch();
    if (!state.range(2))
        formats::SetWriteBatch({std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
    const stattools::GroupStat run = makeRun(int(state.range(0)), 10);
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stattools::GroupStoreOptions o;
        o.path = tables(dir.filePath(QStringLiteral("g%1.mdb").arg(n++)));
        o.issue = 2024001;
        o.skipExisting = state.range(1) != 0;
        state.ResumeTiming();
        const stattools::GroupStoreResult r = stattools::GroupStat2Db(run, o);
        if (!r.ok || r.media != int32_t(run.media.size())) state.SkipWithError("store failed");
    }
    formats::SetWriteBatch(batch);
}
BENCHMARK(BM_GroupStat2Db)->ArgsProduct({{10000}, {1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
