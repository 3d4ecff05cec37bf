/*
 * Turns one media set file into slice files. RunSortSelect reads the ticked rows as SliceTasks,
 * parses the non-empty lines, keeps those with an amount above 0, orders them by an index sort
 * over float keys and writes one file per task. SliceRange turns a task into 1-based positions,
 * which the run clips to the kept lines, and SliceFileName names the file from the same task. The
 * other functions count lines and groups, build equal splits and load or save task rows, in which
 * Step is the start and Start the count.
 */
#include "tools/select/SortSelectEngine.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>

#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/CrLfLines.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/cArraySort.h"

namespace sortselect {

namespace {

// Drops the ASCII percent sign and the full-width one (U+FF05) wherever they stand, so "50%" is
// read as 50.
QString withoutPercent(QString s) {
    s.remove(QLatin1Char('%'));
    s.remove(QChar(0xFF05));
    return s;
}

bool hasPercent(const QString& s) { return s.contains(QLatin1Char('%')) || s.contains(QChar(0xFF05)); }

// A key added after kByExpect needs a case here and a new upper bound in RunSortSelect's
// byPosition test; without the latter it means file order.
float sortKeyOf(const model::cQuarnelby& q, int32_t key) {
    switch (key) {
        case kByAmount:
            return float(q.Amount());
        case kByT3:
            return float(q.t3());
        case kByT1:
            return float(q.t1());
        case kByT0:
            return float(q.t0());
        case kBySla:
            return float(q.sla());
        case kBySlb:
            return float(q.slb());
        case kBySlc:
            return float(q.slc());
        case kByDegree:
            return q.Degree();
        case kByExpect:
            return q.Expect();
        default:
            return 0;
    }
}

}  // namespace

int32_t GetTextFileLines(const QString& path) {
    QFile f(path);
    if (!f.exists() || f.size() == 0 || !text::openForReading(f)) return 0;
    // Every line end counts (CR LF, LF, or CR alone); a last line without one does not.
    int64_t n = 0;
    // prev lives outside the read loop, so a CR LF pair split between two buffers still counts
    // once. "a CR LF b CR c" gives 2: the LF counts the first end, the c after the CR the second.
    char prev = 0;
    char buf[1 << 16];
    for (;;) {
        const qint64 got = f.read(buf, sizeof buf);
        if (got < 0) return 0;
        if (got == 0) break;
        for (qint64 i = 0; i < got; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                ++n;
            } else if (prev == '\r') {
                ++n;  // a CR not followed by LF
            }
            prev = c;
        }
    }
    if (prev == '\r') ++n;
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

std::optional<int32_t> GroupCount(int32_t n, const QString& groupSize) {
    const auto g = vb::parseNumber(groupSize);
    if (!g) return std::nullopt;
    if (*g <= 0) return -1;
    // 10 lines in groups of 3 give 3.33, floor 3, plus 1 for the rest, so 4; 9 lines give exactly
    // 3 and nothing is added.
    const double q = double(n) / *g;
    const double whole = std::floor(q);
    return int32_t(whole) + (q > whole ? 1 : 0);
}

std::vector<grouptask::GroupTask> EqualSplitTasks(int32_t n, int32_t g, int32_t L) {
    std::vector<grouptask::GroupTask> out;
    if (n <= 0 || g <= 0 || L <= 0) return out;
    out.reserve(size_t(L));
    for (int32_t i = 0; i < L; ++i) {
        // The last task takes what the others leave: n = 10, g = 3, L = 4 gives the start/count
        // pairs 1/3, 4/3, 7/3 and 10/1. The products are formed in 64 bits, as g times i can pass
        // the 32-bit range.
        const int64_t count = i == L - 1 ? int64_t(n) - int64_t(g) * (L - 1) : g;
        out.push_back({QString::number(int64_t(g) * i + 1), QString::number(count), true});
    }
    return out;
}

int32_t ReadSliceTasks(grouptask::TaskList& list, const QString& path) {
    // The start may carry percent signs, the count a minus.
    return list.AppendTaskFile(path, [](const QString& start, QString count) {
        return vb::IsNumeric(withoutPercent(start)) && vb::IsNumeric(count.remove(QLatin1Char('-')));
    });
}

int32_t WriteSliceTasks(const grouptask::TaskList& list, const QString& path) {
    return list.SaveTaskList(path);
}

QString SliceTask::StartLabel() const {
    return vb::numberToString(start, true) + (percent ? QStringLiteral("%") : QString());
}

QString SliceTask::CountLabel() const { return vb::numberToString(count, true); }

// The count is looked at only after the start has passed, so a row with a bad start is skipped
// even when its count is bad too.
std::optional<SliceTask> ReadSliceTask(const QString& startText, const QString& countText) {
    const auto s = vb::parseNumber(withoutPercent(startText));
    if (!s) return std::nullopt;
    const auto c = vb::parseNumber(countText);
    if (!c) vb::raise(13);
    SliceTask t;
    t.start = float(*s);
    t.count = float(*c);
    // Taken from the untouched text, as the sign is already gone from the parsed one.
    t.percent = hasPercent(startText);
    return t;
}

// A count of 0 or more runs forward from the start, a negative one ends at it. Start 5, count 3:
// last = (3 + 5 - 2) + 1 = 7, so 5..7. Start 10, count -3: first = 10 - 3 + 1 = 8, last = (8 + 3 -
// 2) + 1 = 10, so 8..10. Count 0 gives last = first - 1, an empty span. The final + 1 is done in
// 64 bits, so last may be one above the largest Long.
SliceSpan SliceRange(const SliceTask& task, int32_t n) {
    // Positions are Longs: one beyond a Long raises the overflow.
    const int32_t S = task.percent ? vb::CLng(double(task.start) * n / 100.0) : vb::CLng(double(task.start));
    const double C = task.count;
    SliceSpan r;
    if (C >= 0) {
        r.first = S;
        r.last = int64_t(vb::CLng(C + S - 2)) + 1;
    } else {
        const int32_t first = vb::CLng(S + C + 1);
        r.first = first;
        r.last = int64_t(vb::CLng(first - C - 2)) + 1;
    }
    return r;
}

QString SliceFileName(const QString& outFolder, const QString& inputPath, const SliceTask& task) {
    QString folder, base, ext;
    // The stem runs to the first "."; the extension holds the rest, dot included.
    util::ParseFileName(inputPath, folder, base, ext);
    // outFolder must already end with a separator, since none is added here; RunSortSelect sees to
    // it.
    const QString dir = outFolder.isEmpty() ? folder : outFolder;
    return dir + base + QLatin1Char('_') + task.StartLabel() + QLatin1Char('_') + task.CountLabel() + ext;
}

QString RunSortSelect(const SortSelectJob& job, const kit::Reporter& rep,
                      const std::function<void()>& yield) {
    auto status = [&](const QString& t) {
        if (rep.status) rep.status(t);
    };
    auto turn = [&] {
        if (yield) yield();
    };
    // Output folder: created when missing; unusable means beside the input file.
    QString out = job.output;
    if (!out.isEmpty()) {
        if (!QDir(out).exists()) util::CreateFolderTree(out);
        if (!QDir(out).exists()) {
            out.clear();
        } else if (!out.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1Char('\\'))) {
            out += QLatin1Char('/');
        }
    }
    if (job.input.isEmpty() || GetTextFileLines(job.input) == 0) return kNoInput;

    std::vector<SliceTask> tasks;
    int64_t total = 0;
    bool anyTicked = false;
    for (const grouptask::GroupTask& row : job.rows) {
        if (!row.Ticked) continue;
        anyTicked = true;
        const auto t = ReadSliceTask(row.Step, row.Start);
        if (!t) continue;
        tasks.push_back(*t);
        // The running total is a Long: a count beyond it ends the run before anything is written.
        total = vb::CLng(double(total) + std::fabs(double(t->count)));
    }
    if (!anyTicked || tasks.empty()) return kNoTask;

    // A key outside the list means file order, and descending is then ignored.
    const bool byPosition = job.sortKey < kByAmount || job.sortKey > kByExpect;
    status(QStringLiteral("读取媒体集文件并排序 ..."));
    bool ok = false;
    const QString all = text::readText(job.input, &ok);
    if (!ok) vb::raise(53, QString(), QStringLiteral("文件未找到。"));
    // The non-empty lines, ended by CR LF or a bare LF alike; the last line needs no line end.
    QStringList lines;
    util::ForEachCrLfLine(QStringView(all + text::kCrLf),
                          [&lines](QStringView line) { lines << line.toString(); });
    if (lines.isEmpty()) return kNoData;

    const int32_t M = int32_t(lines.size());
    int32_t step = M > 99 ? M / 100 : 1;
    if (rep.start) rep.start(M, false, QString());
    cArraySort keys;
    QStringList kept;
    for (int32_t i = 0; i < M; ++i) {
        const model::cQuarnelby q = formats::ParseMediaTextLine(lines[i]);
        if (q.Amount() > 0) {
            // Lines and keys are appended in pairs, so key number i belongs to kept[i - 1]; the
            // index lookup after the sort relies on it.
            kept << lines[i];
            float k = byPosition ? float(i) : sortKeyOf(q, job.sortKey);
            // Descending order comes from negating the key; the sort itself is not told the
            // direction.
            if (job.descending && !byPosition) k = -k;
            keys.Add(k);
        }
        if ((i + 1) % step == 0) {
            if (rep.progress) rep.progress(i + 1);
            turn();
        }
    }
    if (kept.isEmpty()) {
        if (rep.stop) rep.stop();
        return kNoData;
    }
    const int32_t N = int32_t(kept.size());
    keys.SortIdx();
    std::vector<QString> sorted(static_cast<size_t>(N));
    // ItemIdx(i) is the number, counted from 1, of the kept line that stands i-th in the order.
    for (int32_t i = 1; i <= N; ++i) sorted[size_t(i - 1)] = kept[keys.ItemIdx(i) - 1];
    kept.clear();

    const int32_t T = int32_t(std::min<int64_t>(total, INT32_MAX));
    step = T > 99 ? T / 100 : 1;
    if (rep.start) rep.start(T, false, QString());
    int64_t done = 0;
    for (const SliceTask& t : tasks) {
        status(QStringLiteral("选取并保存：") + t.StartLabel() + QStringLiteral(" - ") + t.CountLabel() +
               QStringLiteral(" ..."));
        const SliceSpan span = SliceRange(t, N);
        QString text;
        // With 10 kept lines, start 8 and count 5 cover 8..12 and are cut to 8..10. A span wholly
        // outside leaves the text empty, and the file is written all the same.
        const int64_t first = std::max<int64_t>(span.first, 1);
        const int64_t last = std::min<int64_t>(span.last, N);
        for (int64_t p = first; p <= last; ++p) {
            text += sorted[size_t(p - 1)];
            text += QStringLiteral("\r\n");
        }
        QString err;
        if (!text::writeTextAtomic(SliceFileName(out, job.input, t), text, &err))
            vb::raise(75, QString(), err.isEmpty() ? QStringLiteral("路径/文件访问错误。") : err);
        // Progress follows the counts asked for, not the lines written, to match T.
        done = int64_t(vb::roundHalfEven(double(done) + std::fabs(double(t.count))));
        if (done % step == 0) {
            if (rep.progress) rep.progress(int32_t(std::min<int64_t>(done, INT32_MAX)));
            turn();
        }
        if (done % 729 == 1) turn();
    }
    if (rep.stop) rep.stop();
    return kDone;
}

}  // namespace sortselect
