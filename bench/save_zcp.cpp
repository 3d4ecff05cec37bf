// The comparison plan of a large working set: every pair of media on one line, written in
// pieces; beside it its floor, a plain write of as many bytes in blocks of the plan's piece
// size (256 KB) through the same atomic writer (temporary file, flush to disk, rename).
//
// Each run happens in a child process of its own, forked from a parent that never writes a
// plan: what ran before (the heap's state after another size, a plan before its floor) cannot
// change a figure. Plan and floor alternate over three rounds per size (after a first,
// untimed plan that gives the floor its size), the one or the other first; the counters give the
// minimum and median of each, wall and processor time (see BenchSides.h; the child's
// processor time holds the kernel's copying into the page cache but not the wait for the
// disk), the file size and how far the child's peak resident memory rose during the plan
// (ru_maxrss), which stays near the working set's own size and a piece rather than the
// plan's size. TMPDIR names the folder written to (/dev/shm leaves the disk out).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <random>

#include "BenchIssue.h"
#include "BenchSides.h"
#include "platform/text/TextFile.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/SuperMedia.h"

namespace {

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void fillSet(MediaWorkingSet& ws, int n) {
    ws.Yield = nullptr;
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> mask(1, 7);
    ws.BeginBatch();
    for (int i = 0; i < n; ++i) {
        model::MaskItems m{};
        for (auto& x : m) x = uint8_t(mask(gen));
        model::cQuarnelby q;
        q.setName(QStringLiteral("媒体%1").arg(i));
        q.setAuthor(QStringLiteral("作者%1").arg(i));
        q.setMasks(m);
        ws.AddMedia(q);
    }
    ws.EndBatch();
}

// What a child reports back.
struct Outcome {
    bench::Lap lap;
    qint64 bytes = 0;
    double rssRiseMb = 0;
};

// Runs `work` in a fresh child process and gives what it reported (times of -1 when the
// child failed).
Outcome inChild(const std::function<Outcome()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        const Outcome o = work();
        const ssize_t w = write(fds[1], &o, sizeof o);
        _exit(w == ssize_t(sizeof o) ? 0 : 1);
    }
    close(fds[1]);
    Outcome o;
    if (read(fds[0], &o, sizeof o) != ssize_t(sizeof o)) o = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) o = {};
    return o;
}

// The system converter's GBK module is loaded on the first conversion of a process; the
// program has done that long before it writes a plan, so the fresh child does it untimed.
void warmConverter() { benchmark::DoNotOptimize(text::toGbk(QStringLiteral("作者")).size()); }

QString planPath() { return QDir::tempPath() + QStringLiteral("/bench_save_zcp_%1.zcp").arg(getpid()); }

Outcome writePlan(int n) {
    bench::SetUpBenchIssue();
    MediaWorkingSet ws;
    fillSet(ws, n);
    const QString path = planPath();
    warmConverter();
    const long before = peakRssKb();
    const bench::Stopwatch clock;
    const bool ok = wssave::ExportSuperCompare(ws, path, QStringLiteral("-2~2|-4~4"), QStringLiteral("0-22"),
                                               QStringLiteral("0-10"), nullptr);
    Outcome o;
    if (ok) o.lap = clock.lap();
    o.bytes = QFileInfo(path).size();
    o.rssRiseMb = double(peakRssKb() - before) / 1024;
    QFile::remove(path);
    return o;
}

constexpr qsizetype kBlock = 256 << 10;

// The floor: `bytes` bytes of plan-like text written in blocks of 256 KB.
Outcome writeFloor(qint64 bytes) {
    const QByteArray line = text::toGbk(QStringLiteral("作者12|3-31-310-1-0-3-1-0-31-30-10-3-1-0-作者13|") +
                                        QStringLiteral("1-0-3-310-1-0-3-1-0-3-1-0-3-1:-2~2|-4~4;"));
    QByteArray block;
    while (block.size() < kBlock) block += line;
    block.truncate(kBlock);
    const QString path = planPath();
    const bench::Stopwatch clock;
    text::AtomicFileWriter file(path);
    bool ok = file.open();
    for (qint64 left = bytes; ok && left > 0; left -= block.size())
        ok = file.write(block.constData(), std::min<qint64>(left, block.size()));
    ok = ok && file.commit();
    Outcome o;
    if (ok) o.lap = clock.lap();
    o.bytes = QFileInfo(path).size();
    QFile::remove(path);
    return o;
}

void BM_ComparisonPlan(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<bench::Lap> plan, floor;
    Outcome last;
    bool failed = false;
    for (auto _ : state) {
        // The floor needs the plan's size: a first plan, untimed, gives it.
        const qint64 bytes = inChild([n] { return writePlan(n); }).bytes;
        for (int round = 0; round < 3 && !failed; ++round) {
            // Which side goes first changes from round to round (on a disk, the one after
            // may meet the other's file still being put away).
            Outcome p, f;
            if (round % 2 == 0) {
                p = inChild([n] { return writePlan(n); });
                f = inChild([bytes] { return writeFloor(bytes); });
            } else {
                f = inChild([bytes] { return writeFloor(bytes); });
                p = inChild([n] { return writePlan(n); });
            }
            failed = p.lap.wallMs < 0 || f.lap.wallMs < 0 || f.bytes != p.bytes;
            plan.push_back(p.lap);
            floor.push_back(f.lap);
            last = p;
        }
        if (failed) {
            state.SkipWithError("writing failed");
            break;
        }
        bench::reportSides(state, {"plan", "floor"}, {bench::summarize(plan), bench::summarize(floor)});
    }
    state.counters["file_MB"] = double(last.bytes) / (1 << 20);
    state.counters["peak_rss_rise_MB"] = last.rssRiseMb;
    state.counters["pairs"] = double(int64_t(n) * (n - 1) / 2);
}
BENCHMARK(BM_ComparisonPlan)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
