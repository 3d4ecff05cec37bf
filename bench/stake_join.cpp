// The join of single-bet files: a splice of two files whose lines leave seven matches open
// (each line stands for 2,187 bets), and a join whose output writes every one of the
// 4,782,969 single bets.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "model/BetCodes.h"
#include "tools/convert/StakeJoin.h"

namespace {

// Lines fixing matches 1-7 (front) or 8-14 (back) with every one of the 3^7 patterns there
// (or only the first `count`), the other seven matches "*".
QByteArray halfLines(bool front, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        char half[7];
        int v = i;
        for (int m = 6; m >= 0; --m, v /= 3) half[m] = "310"[v % 3];
        const QByteArray fixed(half, 7), open(7, '*');
        out += (front ? fixed + open : open + fixed) + "\r\n";
    }
    return out;
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

struct JoinFiles {
    QTemporaryDir dir;
    QString front, back, someBack;
    JoinFiles() {
        front = writeFile(dir.path() + "/front.txt", halfLines(true, 2187));
        back = writeFile(dir.path() + "/back.txt", halfLines(false, 2187));
        someBack = writeFile(dir.path() + "/some.txt", halfLines(false, 5));
    }
};

JoinFiles& files() {
    static JoinFiles f;
    return f;
}

// Both files' lines expand to all 4,782,969 bets; the intersection of 2,187 x 5 is written.
void BM_SpliceSevenOpen(benchmark::State& state) {
    JoinFiles& f = files();
    const QString out = f.dir.path() + "/splice.txt";
    for (auto _ : state) {
        const convert::JoinResult r =
            convert::JoinStakeFiles({f.front, f.someBack}, out, convert::JoinOutput::Full);
        benchmark::DoNotOptimize(r.count);
        QFile::remove(r.path);
        state.counters["bets"] = r.count;
    }
}
BENCHMARK(BM_SpliceSevenOpen)->Unit(benchmark::kMillisecond);

// Every front half with every back half: all 4,782,969 bets go to the output.
void BM_JoinWritesEveryBet(benchmark::State& state) {
    JoinFiles& f = files();
    const QString out = f.dir.path() + "/all.txt";
    for (auto _ : state) {
        const convert::JoinResult r =
            convert::JoinStakeFiles({f.front, f.back}, out, convert::JoinOutput::Full);
        benchmark::DoNotOptimize(r.count);
        QFile::remove(r.path);
        state.counters["bets"] = r.count;
    }
    state.SetItemsProcessed(state.iterations() * model::kStakeCount);
}
BENCHMARK(BM_JoinWritesEveryBet)->Unit(benchmark::kMillisecond);

}  // namespace
