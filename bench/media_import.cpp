// A media file of one million lines imported into the working set the way the menu does it
// (read, split, parse, add under a list model), and a header sort of the million media.
// Counters: bytes_per_media = heap the working set keeps per media after the import,
// peak_per_media = the process's peak resident growth during the import per media,
// first_progress_ms = time from the start of the run to its first progress report,
// max_gap_ms = the longest stretch without a message-loop turn (the window's longest freeze).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "BenchIssue.h"
#include "BenchMediaFile.h"
#include "BenchSides.h"
#include "mainwin/frmMain.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "util/SystemHelpers.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/import/ImportCommands.h"

namespace {

constexpr int kLines = 1000000;

QApplication& app() {
    if (model::TaskDefs.empty()) model::TaskDefs = model::BuiltInTaskDefs();
    static int argc = 1;
    static char name[] = "bench_media_import";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// The benchmark's media file of a million lines (see BenchMediaFile.h), about 50 MB.
const QString& mediaFile() {
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty()) return path;
    path = dir.path() + QStringLiteral("/media.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bench::mediaFileBytes(kLines));
    return path;
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key)) return l.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Notes the time of the first progress report of the run.
class TimedServices : public RecordingMainServices {
public:
    QElapsedTimer clock;
    qint64 firstProgress = -1;
    void StartProgress(int32_t pLen, bool showText, const QString& textStr) override {
        note();
        RecordingMainServices::StartProgress(pLen, showText, textStr);
    }
    void SetProgress(int32_t v) override {
        note();
        RecordingMainServices::SetProgress(v);
    }
    void note() {
        if (firstProgress < 0) firstProgress = clock.elapsed();
    }
    qint64 lastTurn = 0, maxGap = 0;
    void turn() {
        const qint64 t = clock.elapsed();
        maxGap = std::max(maxGap, t - lastTurn);
        lastTurn = t;
    }
};

void BM_ImportMillionLines(benchmark::State& state) {
    app();
    bench::SetUpBenchIssue().Results.assign(14, 0);
    const QString path = mediaFile();
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        TimedServices s;
        auto ws = std::make_unique<MediaWorkingSet>();
        ws->Yield = [&s] { s.turn(); };
        auto model = std::make_unique<MediaListModel>(*ws);
        s.workingSet = ws.get();
        workset::WorksetContext c;
        c.services = [&] { return static_cast<MainServices*>(&s); };
        c.workingSet = [&] { return ws.get(); };
        const size_t heapBefore = heapInUse();
        const long rssBefore = statusKb("VmRSS:");
        resetPeak();
        s.clock.start();
        state.ResumeTiming();

        const wsimport::ImportResult r = wsimport::ImportFilesToWorkingSet({path}, c, {});

        state.PauseTiming();
        s.turn();
        malloc_trim(0);
        const double n = std::max(1, r.Media);
        state.counters["media"] = r.Media;
        state.counters["bytes_per_media"] = double(heapInUse() - heapBefore) / n;
        state.counters["peak_per_media"] = double(statusKb("VmHWM:") - rssBefore) * 1024.0 / n;
        state.counters["first_progress_ms"] = double(s.firstProgress);
        state.counters["max_gap_ms"] = double(s.maxGap);
        state.counters["rss_after_import_mb"] = double(statusKb("VmRSS:") - rssBefore) / 1024.0;
        ws->MediaClearAll();
        state.counters["rss_after_clear_mb"] = double(statusKb("VmRSS:") - rssBefore) / 1024.0;
        model.reset();
        ws.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportMillionLines)->Unit(benchmark::kMillisecond)->Iterations(2);

// Reading and decoding the same file alone: the floor of the import.
void BM_ReadDecodeMillionLines(benchmark::State& state) {
    app();
    const QString path = mediaFile();
    for (auto _ : state) {
        bool ok = false;
        QString t = text::readText(path, &ok);
        benchmark::DoNotOptimize(t.constData());
    }
}
BENCHMARK(BM_ReadDecodeMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import beside its floor, alternated in one process (BenchSides.h): the import into a
// working set under a list model (only the import timed), reading and decoding the file
// (text::readText), and reading its bytes alone.
void BM_ImportBesideReadDecode(benchmark::State& state) {
    app();
    bench::SetUpBenchIssue().Results.assign(14, 0);
    const QString path = mediaFile();
    int media = 0;
    auto import = [&] {
        malloc_trim(0);
        auto ws = std::make_unique<MediaWorkingSet>();
        ws->Yield = nullptr;
        auto model = std::make_unique<MediaListModel>(*ws);
        workset::WorksetContext c;
        c.workingSet = [&] { return ws.get(); };
        const bench::Stopwatch clock;
        media = wsimport::ImportFilesToWorkingSet({path}, c, {}).Media;
        const bench::Lap lap = clock.lap();
        model.reset();
        ws.reset();
        return lap;
    };
    bench::runSides(state, {{"import", nullptr, import},
                            {"read_decode", [&] { benchmark::DoNotOptimize(text::readText(path).size()); }},
                            {"read", [&] { benchmark::DoNotOptimize(text::readBytes(path).size()); }}});
    state.counters["media"] = media;
}
BENCHMARK(BM_ImportBesideReadDecode)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The menu item `item` of the top-level menu `top` of the main window.
QAction* mainMenuItem(frmMain& w, const QString& top, const QString& item) {
    for (QAction* t : w.menuBar()->actions()) {
        if (t->text() != top || !t->menu()) continue;
        for (QAction* a : t->menu()->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == item) return a;
    }
    return nullptr;
}

// The same file through the main window's import command (offscreen frmMain, the file picked
// in a scripted open dialog). first_progress_ms: the first message-loop turn that shows the
// run's progress (its busy pointer up); max_gap_ms: the longest stretch between turns (the
// event dispatcher waking), the window's own throttle on turns included.
void BM_ImportMillionLinesMainWindow(benchmark::State& state) {
    app();
    static QTemporaryDir home;
    app::SetAppFolder(home.path() + QStringLiteral("/"));
    app::SetStoreRoot(home.path() + QStringLiteral("/Media/"));
    bench::SetUpBenchIssue().Results.assign(14, 0);
    const QString path = mediaFile();
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        ui::ScriptedDialogService dialogs;
        auto w = std::make_unique<frmMain>();
        w->Load(QString());
        QCoreApplication::processEvents();
        QAction* import = mainMenuItem(*w, QStringLiteral("文件(&F)"), QStringLiteral("导入(&I)..."));
        if (!import) {
            state.SkipWithError("no import command");
            break;
        }
        dialogs.queueOpen(QStringList{path});
        QElapsedTimer clock;
        qint64 first = -1, last = 0, maxGap = 0;
        auto turn = [&] {
            const qint64 t = clock.elapsed();
            maxGap = std::max(maxGap, t - last);
            last = t;
            if (first < 0 && QApplication::overrideCursor()) first = t;
        };
        const QMetaObject::Connection awake =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, turn);
        MediaWorkingSet* ws = w->WorkingSet();
        const long rssBefore = statusKb("VmRSS:");
        resetPeak();
        clock.start();
        state.ResumeTiming();

        import->trigger();

        state.PauseTiming();
        turn();
        QObject::disconnect(awake);
        const double n = std::max(1, ws->Count());
        state.counters["media"] = ws->Count();
        state.counters["first_progress_ms"] = double(first);
        state.counters["max_gap_ms"] = double(maxGap);
        state.counters["peak_per_media"] = double(statusKb("VmHWM:") - rssBefore) * 1024.0 / n;
        state.counters["rss_after_import_mb"] = double(statusKb("VmRSS:") - rssBefore) / 1024.0;
        ws->MediaClearAll();
        state.counters["rss_after_clear_mb"] = double(statusKb("VmRSS:") - rssBefore) / 1024.0;
        w->close();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportMillionLinesMainWindow)->Unit(benchmark::kMillisecond)->Iterations(2);

// Header clicks on the million media imported above: name, author, bet count, combination.
void BM_HeaderSortMillion(benchmark::State& state) {
    app();
    bench::SetUpBenchIssue().Results.assign(14, 0);
    static std::unique_ptr<MediaWorkingSet> ws;
    static std::unique_ptr<MediaListModel> model;
    if (!ws) {
        ws = std::make_unique<MediaWorkingSet>();
        ws->Yield = nullptr;
        model = std::make_unique<MediaListModel>(*ws);
        workset::WorksetContext c;
        c.workingSet = [] { return ws.get(); };
        wsimport::ImportFilesToWorkingSet({mediaFile()}, c, {});
    }
    const int column = int(state.range(0));
    bool desc = false;
    for (auto _ : state) {
        ws->SortRowsByColumn(column, desc);
        desc = !desc;
    }
    state.counters["media"] = ws->Count();
}
BENCHMARK(BM_HeaderSortMillion)
    ->Arg(MediaWorkingSet::ColName)
    ->Arg(MediaWorkingSet::ColAuthor)
    ->Arg(MediaWorkingSet::ColAmount)
    ->Arg(MediaWorkingSet::ColCombo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
