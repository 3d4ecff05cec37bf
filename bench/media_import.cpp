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
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <map>

#include "BenchApp.h"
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

QApplication& app() { return bench::BenchApp("bench_media_import", true); }

// The benchmark's media file of `lines` lines (see BenchMediaFile.h), about 50 bytes a line.
const QString& mediaFile(int lines = kLines) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[lines];
    if (!path.isEmpty()) return path;
    path = dir.path() + QStringLiteral("/media%1.txt").arg(lines);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bench::mediaFileBytes(lines));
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

// The floor of the import: the same file read and decoded, split into lines, each line's
// name, author and 14 result sets read (the four layouts the file has), the sets packed into
// masks, names and authors interned, the bet count and the 3/1/0 counts worked out, and one
// row per media kept.
struct FloorRow {
    model::MaskItems masks;
    int32_t name = 0, author = 0;
    int32_t amount = 0;
    int16_t t3 = 0, t1 = 0, t0 = 0;
};

struct FloorSet {
    std::vector<FloorRow> rows;
    std::vector<QString> texts;
    QHash<QStringView, int32_t> ids;
    QString source;  // the decoded file the interned views point into
    int32_t intern(QStringView v) {
        const auto it = ids.constFind(v);
        if (it != ids.constEnd()) return *it;
        const int32_t id = int32_t(texts.size());
        texts.emplace_back(v.toString());
        ids.insert(v, id);
        return id;
    }
};

// 14 groups of picks from `v`, a group ending at each character that is not a pick; false
// for any other number of groups. Compact items: single picks, several in parentheses.
bool floorGroups(QStringView v, bool compact, model::MaskItems& masks) {
    int g = 0;
    uint8_t m = 0;
    bool inside = false, any = false;
    for (const QChar ch : v) {
        const char16_t c = ch.unicode();
        const uint8_t bit = c == u'3' ? 1 : c == u'1' ? 2 : c == u'0' ? 4 : 0;
        if (compact) {
            if (c == u'(') {
                inside = true;
            } else if (c == u')') {
                inside = false;
                if (g >= 14) return false;
                masks[size_t(g++)] = m;
                m = 0;
            } else if (bit) {
                m |= bit;
                if (!inside) {
                    if (g >= 14) return false;
                    masks[size_t(g++)] = m;
                    m = 0;
                }
            }
            continue;
        }
        if (bit) {
            m |= bit;
            any = true;
        } else if (any) {
            if (g >= 14) return false;
            masks[size_t(g++)] = m;
            m = 0;
            any = false;
        }
    }
    if (!compact && any) {
        if (g >= 14) return false;
        masks[size_t(g++)] = m;
    }
    return g == 14;
}

FloorSet importFloor(const QString& path) {
    FloorSet set;
    set.source = text::readText(path);
    const QStringView all(set.source);
    set.rows.reserve(size_t(all.count(u'\n')) + 1);
    const int32_t anonymous = set.intern(u"佚名");
    const int32_t plainName = set.intern(u"足彩复式");
    const int32_t eqName = set.intern(u"欢乐足彩媒体");
    for (qsizetype from = 0; from < all.size();) {
        qsizetype end = all.indexOf(u'\n', from);
        if (end < 0) end = all.size();
        QStringView line = all.sliced(from, end - from);
        from = end + 1;
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        FloorRow row;
        bool ok = false;
        if (const qsizetype t1 = line.indexOf(u'\t'); t1 > 0) {
            const qsizetype t2 = line.indexOf(u'\t', t1 + 1);
            if (t2 < 0) continue;
            row.name = set.intern(line.first(t1));
            row.author = set.intern(line.sliced(t1 + 1, t2 - t1 - 1));
            ok = floorGroups(line.sliced(t2 + 1), false, row.masks);
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
            row.name = eqName;
            row.author = set.intern(line.first(eq));
            ok = floorGroups(line.sliced(eq + 1), false, row.masks);
        } else {
            row.name = plainName;
            row.author = anonymous;
            ok = floorGroups(line, !line.contains(u'-'), row.masks);
        }
        if (!ok) continue;
        int32_t amount = 1;
        for (const uint8_t m : row.masks) {
            amount *= model::MaskCount[m];
            row.t3 = int16_t(row.t3 + (m & 1));
            row.t1 = int16_t(row.t1 + (m >> 1 & 1));
            row.t0 = int16_t(row.t0 + (m >> 2 & 1));
        }
        row.amount = amount;
        set.rows.push_back(row);
    }
    return set;
}

// Import processor times of the sizes measured so far in this process, for the growth.
std::map<int, double>& importCpuBySize() {
    static std::map<int, double> m;
    return m;
}

// The import beside its floor, alternated in one process (BenchSides.h), at 100 k and 1 M
// lines: the import into a working set under a list model (only the import timed), the floor
// above, reading and decoding the file (text::readText), and reading its bytes alone.
// import_cpu_per_floor is the goal's ratio; import_cpu_growth (on the larger size, when the
// smaller ran before it) the processor time's growth from the smaller size.
void BM_ImportBesideFloor(benchmark::State& state) {
    app();
    bench::SetUpBenchIssue().Results.assign(14, 0);
    const int lines = int(state.range(0));
    const QString path = mediaFile(lines);
    int media = 0;
    size_t floorRows = 0;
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
    auto floor = [&] {
        malloc_trim(0);
        const bench::Stopwatch clock;
        FloorSet set = importFloor(path);
        const bench::Lap lap = clock.lap();
        floorRows = set.rows.size();
        benchmark::DoNotOptimize(set.rows.data());
        return lap;
    };
    bench::runSides(state, {{"import", nullptr, import},
                            {"floor", nullptr, floor},
                            {"read_decode", [&] { benchmark::DoNotOptimize(text::readText(path).size()); }},
                            {"read", [&] { benchmark::DoNotOptimize(text::readBytes(path).size()); }}});
    state.counters["media"] = media;
    state.counters["floor_rows"] = double(floorRows);
    const double cpu = state.counters["import_cpu_med_ms"];
    auto& bySize = importCpuBySize();
    for (const auto& [size, before] : bySize)
        if (size < lines && before > 0) state.counters["import_cpu_growth"] = cpu / before;
    bySize[lines] = cpu;
}
BENCHMARK(BM_ImportBesideFloor)
    ->Arg(100000)
    ->Arg(kLines)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
