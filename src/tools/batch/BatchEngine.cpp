/*
 * Runs batch jobs over lists of media files: replacing games, selecting, merging into one file or
 * one per folder, joining raw text, and sorting entries into class files. The public runs check
 * their options first and return a report with started left false when something is missing; after
 * that they clear the stop flag, start the progress and work item by item. One file's or group's
 * failure is noted in the report and the loop goes on. RunContext carries the hooks, and one
 * ListedInputs per run chooses the names actually written. Most runs end in finish; RunMix reports
 * its own result.
 */
#include "tools/batch/BatchEngine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <limits>

#include "filter/ValueSets.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaListLoaders.h"
#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "workset/save/OutputFormats.h"

namespace batch {

namespace {

// Gives -1 when the path has no separator of either kind, because lastIndexOf returns -1 for both.
// Callers test k < 0 for "no folder part", and k > 0 where the root folder needs no creating.
int lastSep(const QString& p) {
    return std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
}

bool endsWithSep(const QString& p) { return p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')); }

// An empty string would become "/", the root folder, so a caller that can meet an empty folder has
// to test for it first, as ResolveOutputFolder does.
QString withSep(const QString& p) { return endsWithSep(p) ? p : p + QLatin1Char('/'); }

// Compares the spelling of the absolute paths and not the files themselves, so neither file has to
// exist. Backslashes are turned first, since Qt treats them as ordinary characters outside
// Windows, and case is ignored. The runs use it to refuse an output that would land on its own
// source.
bool samePath(const QString& a, const QString& b) {
    QString ca = QFileInfo(QString(a).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
    QString cb = QFileInfo(QString(b).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
}

// A yield hook in the context replaces the default UI yield. The loops call this between items so
// that a stop request can arrive while they run.
void doYield(RunContext& ctx) {
    if (ctx.yield)
        ctx.yield();
    else
        ui::yield();
}
void setLabel(RunContext& ctx, const QString& step, int i, int n) {
    if (ctx.label) ctx.label(QStringLiteral("%1%2 Of %3 ...").arg(step).arg(i).arg(n));
}
void hideLabel(RunContext& ctx) {
    if (ctx.label) ctx.label(QString());
}
// A context without a stop flag cannot be stopped. The flag is only read between items, so the
// current file or group is finished first.
bool stopped(const RunContext& ctx) { return ctx.stop && *ctx.stop; }
void wroteFiles(RunContext& ctx, int32_t files) {
    if (ctx.wrote) ctx.wrote(files);
}
void status(RunContext& ctx, const QString& s) {
    if (ctx.main) ctx.main->SetPanelText(s);
}
void startProgress(RunContext& ctx, int32_t n, const QString& caption) {
    if (ctx.main) ctx.main->StartProgress(n, true, caption);
}
void setProgress(RunContext& ctx, int32_t v) {
    if (ctx.main) ctx.main->SetProgress(v);
}
void stopProgress(RunContext& ctx) {
    if (ctx.main) ctx.main->StopProgress();
}
// A write of `out` failed: the file and the reason, for the run's failures and its end text.
void writeFailed(RunReport& rep, const QString& source, const QString& out, const QString& err) {
    // Each failed write adds an entry to the list, but only the first one fills writeFailure,
    // which keeps the closing text short when a full disk makes many files fail for the same
    // reason.
    rep.failed << source + QStringLiteral(": ") + text::writeErrorReason(err, out);
    if (rep.writeFailure.isEmpty())
        rep.writeFailure = text::failedWriteText(QStringLiteral("无法写入文件"), out, err);
}

// The completion text with the failures counted and each failed file reported; the first
// failed write is named with its reason.
void finish(RunContext& ctx, RunReport& rep, const QString& done) {
    // The label and progress go first, then one status line per failure, and the summary last so
    // that it is the text left standing. The number is that of the failure entries: a file that
    // was written but whose source could not be deleted counts as processed and also as failed.
    // With two entries, "批量媒体选取完毕" becomes "批量媒体选取完毕失败 2 个文件。".
    hideLabel(ctx);
    stopProgress(ctx);
    for (const QString& f : rep.failed) status(ctx, QStringLiteral("处理失败：") + f);
    const QString text =
        rep.failed.isEmpty() ? done : QStringLiteral("%1失败 %2 个文件。").arg(done).arg(rep.failed.size());
    status(ctx, util::ListedInputs::WithRenamedNote(text, rep.renamed) + rep.writeFailure);
}

// Owner write permission is added before the removal because Windows refuses to delete a read-only
// file.
bool deleteFile(const QString& path) {
    QFile f(path);
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    return f.remove();
}

// Skipped means there was nothing to write: no such file, no media in it, or an empty result text.
// Such a file is counted neither as processed nor as failed, and its source is never deleted.
enum class Outcome { Skipped, Written, Failed };

}  // namespace

// ---------------------------------------------------------------- parsers, template

bool Get3Number(const QString& szNum, int32_t& lNum1, int32_t& lNum2, int32_t& lNum3) {
    // The full-width comma and the hyphen both become a plain comma, so "5-0-5" gives 5, 0 and 5.
    // A minus sign is therefore a separator too: "-1,2,3" splits into four fields and is rejected.
    // The three outputs are assigned only on success, so the caller's values survive a false
    // return.
    QString t = szNum;
    t.replace(QStringLiteral("，"), QStringLiteral(",")).replace(QLatin1Char('-'), QLatin1Char(','));
    if (t.isEmpty()) return false;
    const QStringList f = t.split(QLatin1Char(','));
    if (f.size() != 3) return false;
    int32_t v[3];
    for (int i = 0; i < 3; ++i) {
        // A field that yields no number counts as 0 instead of failing the whole text. nearbyint
        // rounds halves to even in the default rounding mode, so 2.5 becomes 2 and 3.5 becomes 4.
        auto n = vb::parseNumber(f[i]);
        // A count beyond a Long cannot be read: no counts at all.
        const double r = n ? std::nearbyint(*n) : 0.0;
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // rejected too. The check has to come before the cast, which is undefined for a double
        // outside the int32_t range.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
        v[i] = static_cast<int32_t>(r);
    }
    lNum1 = v[0];
    lNum2 = v[1];
    lNum3 = v[2];
    return true;
}

QString FileName2ConvertReg(const QString& szFileName, int32_t lIssue, const QString& szPath,
                            const QString& szPath2, const QString& szName, const QString& szExt,
                            const QString& szSelect, const QDateTime& now) {
    // The time is read once, so the date and time tags of one name agree even when the clock
    // passes midnight in between. A caller can pass a valid time to get a repeatable name.
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTime();
    QString s = szFileName;
    // Replacements run one after another on the same string, so a tag inside an inserted value is
    // itself replaced by a later step. The closing bracket is part of each tag, which keeps "<路径>"
    // from matching the start of "<路径2>".
    auto rep = [&s](std::initializer_list<const char*> toks, const QString& v) {
        for (const char* t : toks) s.replace(QString::fromUtf8(t), v, Qt::CaseInsensitive);
    };
    rep({"<期号>"}, QString::number(lIssue));
    rep({"<路径2>", "<目录2>", "<文件夹2>"}, szPath2);
    rep({"<路径>", "<目录>", "<文件夹>"}, szPath);
    rep({"<名称>"}, szName);
    rep({"<选取>"}, szSelect);
    rep({"<扩展名>"}, szExt);
    rep({"<日期>"}, at.toString(QStringLiteral("yyyyMMdd")));
    rep({"<时间>"}, at.toString(QStringLiteral("HHmmss")));
    rep({"<日期时间>"}, at.toString(QStringLiteral("yyyyMMddHHmmss")));
    // Tags still unknown at this point are dropped. The match is lazy, so "<a>x<b>" leaves "x"; a
    // greedy one would take the text between the tags as well.
    static const QRegularExpression rest(QStringLiteral("<.*?>"));
    s.remove(rest);
    return s;
}

// With issue 123, name A, selection 1-5 and extension .txt this ends in "123-A/123-A_合并(1-5).txt",
// so each issue and folder name gets a directory of its own.
QString DefaultMergeTemplate() {
    return QDir::homePath() +
           QStringLiteral("/媒体分组合并/<期号>-<名称>/<期号>-<名称>_合并(<选取>)<扩展名>");
}

// ---------------------------------------------------------------- file list routines

std::vector<FolderGroup> GroupFilesByFolder(const QStringList& files) {
    // Groups keep the order in which their folders first appear: a/1, b/1, a/2 gives a with two
    // files, then b with one. The hash holds positions in the vector instead of pointers, because
    // push_back may move the groups.
    std::vector<FolderGroup> groups;
    QHash<QString, size_t> index;
    int n = 0;
    for (const QString& p : files) {
        if (++n % 64 == 0) formats::detail::pumpEvents();
        if (p.isEmpty()) continue;
        // A file reached through its readable name belongs to the folder it shows.
        const QString shown = text::shownPath(p);
        int k = lastSep(shown);
        if (k < 0) continue;
        // The key keeps its trailing separator, which later code relies on when it appends a file
        // name to the folder. Folders are matched by exact spelling, including case and the kind
        // of separator.
        QString key = shown.left(k + 1);
        auto it = index.find(key);
        if (it == index.end()) {
            index.insert(key, groups.size());
            groups.push_back({key, {p}});
        } else {
            groups[*it].paths << p;
        }
    }
    return groups;
}

// Missing and unreadable files are passed over without a message; the result tells only whether
// the joined text could be written. The text is collected in memory and written in one go after
// the last read, with every '*' of the inputs turned into '#'.
bool ConcatMediaFiles(const QStringList& files, const QString& outputPath) {
    int k = lastSep(outputPath);
    if (k > 0) util::CreateFolderTree(outputPath.left(k + 1));
    QString all;
    for (const QString& p : files) {
        if (QFileInfo(p).isFile()) {
            bool ok = false;
            QString t = text::readText(p, &ok);
            if (ok) all += t.replace(QLatin1Char('*'), QLatin1Char('#'));
        }
        formats::detail::pumpEvents();
    }
    return text::writeTextAtomic(outputPath, all);
}

// ---------------------------------------------------------------- replacement / selection

int32_t FormatCode(int32_t optFormat) {
    // An option number that frmBatch's format list does not know falls back to code 0.
    const std::optional<wssave::OutputFormat> f =
        wssave::OutputFormatOf(QStringLiteral("frmBatch"), optFormat);
    return f ? f->code : 0;
}
QString FormatExtension(int32_t lFormat) {
    // frmBatch's rule: code 1 writes ".zsm", every other code ".txt".
    for (const wssave::OutputFormat& f : wssave::FindFormatWindow(QStringLiteral("frmBatch"))->buttons)
        if (f.code == lFormat) return f.extension;
    return QStringLiteral(".txt");
}

// A non-empty result is an existing folder ending in a separator, so callers append the file name
// directly. An empty result makes the path builders below use the source's own folder. A shift
// other than 0 creates nothing and gives an empty result whatever the text is.
QString ResolveOutputFolder(const QString& text, int shift) {
    QString t = text.trimmed();
    if (!t.isEmpty()) {
        if (shift == 0) util::CreateFolderTree(t);
        t = withSep(t);
    }
    if (t.isEmpty() || !QFileInfo(t).isDir()) return QString();
    if (shift != 0) return QString();
    return t;
}

namespace {
// The pieces join again without added characters: folder ends in its separator and ext starts with
// its dot. An issue of 0 stands for a name without one, and MergeGroup then uses its boxIssue.
struct PathParts {
    QString folder, base, ext;
    int32_t issue = 0;
};
PathParts parts(const QString& p) {
    PathParts r;
    r.issue = util::ParseFileName(p, r.folder, r.base, r.ext);
    return r;
}
// Gives the part of the name that tells how much was selected: "5+0+5" for first, middle and last
// segments, otherwise the plain size such as "10".
QString segText(const SelectOptions& o) {
    return o.segments ? QStringLiteral("%1+%2+%3").arg(o.first).arg(o.middle).arg(o.last)
                      : QString::number(o.size);
}
}  // namespace

// With an output folder the base name stays unchanged, so a.txt becomes out/a.txt, and sources of
// the same name from different folders meet in one output. Without one the suffix keeps the result
// apart from the source: a_替换.txt.
QString ReplaceOutputPath(const QString& source, const QString& outFolder, const QString& ext) {
    PathParts pp = parts(source);
    if (!outFolder.isEmpty()) return outFolder + pp.base + ext;
    return pp.folder + pp.base + QStringLiteral("_替换") + ext;
}
// The source's extension is kept, because a run that only selects writes the media back in source
// form. Selecting 5+0+5 from a.txt gives a_选取5+0+5条.txt.
QString SelectOutputPath(const QString& source, const QString& outFolder, const SelectOptions& o) {
    PathParts pp = parts(source);
    QString dir = outFolder.isEmpty() ? pp.folder : outFolder;
    return dir + pp.base + QStringLiteral("_选取") + segText(o) + QStringLiteral("条") + pp.ext;
}
QString ReplaceSelectOutputPath(const QString& source, const QString& outFolder, const SelectOptions& o,
                                const QString& ext) {
    PathParts pp = parts(source);
    QString dir = outFolder.isEmpty() ? pp.folder : outFolder;
    return dir + pp.base + QStringLiteral("_替换并选取") + segText(o) + QStringLiteral("条") + ext;
}

namespace {

// Shapes and writes one file for the select and replace-and-select runs.
// A failed write names its file in `failedOut`.
Outcome SelectWorker(const QString& path, const ReplaceOptions* r, const SelectOptions& s, int32_t lFormat,
                     const QString& outFolder, RunContext& ctx, QString& error, util::ListedInputs& listed,
                     QString& failedOut) {
    // Returns the outcome instead of throwing, so one bad file cannot end the batch. error holds
    // the reason for a failure; failedOut is filled only when the write itself failed, which is
    // how the caller tells a write error from a processing error.
    if (!QFileInfo(path).isFile()) return Outcome::Skipped;
    groups::cMediaGroupA g = formats::LoadMediaGroupA(path);
    if (g.Count() == 0) return Outcome::Skipped;
    const QString named = r ? ReplaceSelectOutputPath(path, outFolder, s, FormatExtension(lFormat))
                            : SelectOutputPath(path, outFolder, s);
    if (samePath(named, path)) {
        error = QStringLiteral("输出文件与源文件相同");
        return Outcome::Failed;
    }
    // The guard is declared outside the try block so that it lives until the function returns, and
    // the file is processed and written under its own issue.
    std::optional<formats::IssueSwitchGuard> guard;
    const int32_t saved = model::CurrentIssueIndex();
    try {
        if (s.useIssue) {
            int32_t issue = parts(path).issue;
            guard.emplace(issue);
            // When the switch to the file's issue did not take place, the index read before it is
            // set again. The observer is then told the index actually in force, which need not be
            // that of the file name.
            if (!guard->Switched()) model::setCurrentIssueIndex(saved);
            if (ctx.issueObserver) ctx.issueObserver(model::CurrentIssueIndex());
        }
        // The order matters. Replacing can make media equal, so duplicates are removed after it;
        // sorting comes before dispersing, which would otherwise be undone; and selecting comes
        // last because it picks by position in the final order.
        if (r) g.ReplaceX(r->games, r->item, r->gamesX, r->map310X);
        if (s.unique) g.Exclude();
        if (s.sort != 0) g.MediaSort(s.sort, s.direct);
        if (s.disp != 0) {
            if (!r && s.customDisperse)
                g.DisperseCorvel(s.disp, s.reverse);
            else
                g.Disperse(s.disp);
        }
        // Zero counts mean no selection: 0+0+0, or a from or size of 0, leaves the whole group in
        // place instead of emptying it.
        if (s.segments) {
            if (s.first + s.middle + s.last != 0) g.MediaSelect3(s.first, s.middle, s.last);
        } else if (s.from != 0 && s.size != 0) {
            g.MediaSelect(s.from, s.size);
        }
        const QString text = r ? g.MediaText(lFormat, QString()) : g.Media2Source();
        if (text.isEmpty()) return Outcome::Skipped;
        // The output name is asked for only once there is text to write, so a skipped file takes
        // no name. The result can differ from the name asked for, hence the folder is taken from
        // out.
        const QString out = listed.outputName(named);
        int k = lastSep(out);
        if (k > 0) util::CreateFolderTree(out.left(k + 1));
        if (!text::writeTextAtomic(out, text, &error)) {
            failedOut = out;
            return Outcome::Failed;
        }
        return Outcome::Written;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return Outcome::Failed;
    } catch (...) {
        error = QStringLiteral("处理出错");
        return Outcome::Failed;
    }
}

RunReport RunSelectLike(const QStringList& files, const ReplaceOptions* r, const SelectOptions& s,
                        int32_t lFormat, const QString& outFolder, bool deleteSource, RunContext& ctx,
                        const QString& caption, const QString& step, const QString& done) {
    RunReport rep;
    rep.started = true;
    wroteFiles(ctx, 0);
    // The worker may switch the current issue per file, so the index is kept here and put back
    // after the loop, also when the run was stopped.
    const int32_t saved = model::CurrentIssueIndex();
    // A stop request left over from an earlier run would otherwise end this one after its first
    // file.
    if (ctx.stop) *ctx.stop = false;
    startProgress(ctx, files.size(), caption);
    util::ListedInputs listed(files);
    for (int i = 0; i < files.size(); ++i) {
        setLabel(ctx, step, i + 1, files.size());
        QString err, failedOut;
        Outcome o = SelectWorker(files[i], r, s, lFormat, outFolder, ctx, err, listed, failedOut);
        rep.renamed = listed.renamed();
        if (o == Outcome::Failed && !failedOut.isEmpty())
            writeFailed(rep, files[i], failedOut, err);
        else if (o == Outcome::Failed)
            rep.failed << files[i] + QStringLiteral(": ") + err;
        // The source is deleted only after a successful write, never for a skipped or failed file.
        // A failed deletion leaves the file counted as processed and adds a failure entry.
        if (o == Outcome::Written) {
            ++rep.processed;
            if (deleteSource) {
                doYield(ctx);
                if (deleteFile(files[i]))
                    ++rep.deleted;
                else
                    rep.failed << files[i] + QStringLiteral(": 无法删除源文件");
            }
        }
        setProgress(ctx, i + 1);
        doYield(ctx);
        if (stopped(ctx)) break;
    }
    model::setCurrentIssueIndex(saved);
    finish(ctx, rep, done);
    return rep;
}

}  // namespace

RunReport RunSelect(const QStringList& files, const SelectOptions& s, const QString& outFolder,
                    bool deleteSource, RunContext& ctx) {
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体文件。"));
        return {};
    }
    if (!s.failure.isEmpty()) {
        status(ctx, s.failure);
        return {};
    }
    // Format 0 has no effect here: without replace options the worker takes the extension from the
    // source and the text from Media2Source.
    return RunSelectLike(files, nullptr, s, 0, outFolder, deleteSource, ctx, QStringLiteral(" 批量媒体选取 "),
                         QStringLiteral("正在选取："), QStringLiteral("批量媒体选取完毕"));
}

RunReport RunReplaceSelect(const QStringList& files, const ReplaceOptions& r, const SelectOptions& s,
                           int32_t lFormat, const QString& outFolder, bool deleteSource, RunContext& ctx) {
    if (r.games.empty()) {
        status(ctx, QStringLiteral("尚未勾选替换场次。"));
        return {};
    }
    // The options are read before the list is taken.
    if (!s.failure.isEmpty()) {
        status(ctx, s.failure);
        return {};
    }
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体集文件。"));
        return {};
    }
    SelectOptions s2 = s;
    s2.customDisperse = false;
    return RunSelectLike(files, &r, s2, lFormat, outFolder, deleteSource, ctx,
                         QStringLiteral("批量媒体替换并选取"), QStringLiteral("替换并选取："),
                         QStringLiteral("批量媒体替换并选取完毕。"));
}

// Unlike the select runs this one appends to its outputs, so several sources can collect in one
// file and an output that already exists is extended under the name outputName returns.
RunReport RunReplace(const QStringList& files, const ReplaceOptions& r, bool unique, int32_t lFormat,
                     const QString& outFolder, bool deleteSource, RunContext& ctx) {
    if (r.games.empty()) {
        status(ctx, QStringLiteral("尚未勾选替换场次。"));
        return {};
    }
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体集文件。"));
        return {};
    }
    RunReport rep;
    rep.started = true;
    wroteFiles(ctx, 0);
    if (ctx.stop) *ctx.stop = false;
    startProgress(ctx, files.size(), QStringLiteral("批量媒体替换"));
    const QString ext = FormatExtension(lFormat);
    util::ListedInputs listed(files);
    // The appends of one run to one name go to one file, also when that name took a number.
    QHash<QString, QString> appendedTo;
    QSet<QString> completed;  // the outputs counted as written
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        const int n = files.size();
        setLabel(ctx, QStringLiteral("读取文件："), i + 1, n);
        doYield(ctx);
        const QString named = ReplaceOutputPath(path, outFolder, ext);
        if (samePath(named, path)) {
            rep.failed << path + QStringLiteral(": 输出文件与源文件相同");
        } else {
            // The final name is looked up once per requested name. For x/a.txt and y/a.txt sent to
            // one output folder, the second source finds the first one's entry and appends to the
            // same file instead of asking for a new name.
            auto to = appendedTo.find(named);
            if (to == appendedTo.end()) to = appendedTo.insert(named, listed.outputName(named));
            const QString out = *to;
            rep.renamed = listed.renamed();
            // Noted before loading because a missing source still passes through the steps below
            // as a loaded group; the deletion later needs to know that there was a file.
            const bool existed = QFileInfo(path).isFile();
            groups::cMediaGroupA g = formats::LoadMediaGroupA(path);
            QString err;
            // Two flags separate the failures: ok false with written true is a failed append,
            // reported with the output's name, while both false is an exception, reported with the
            // source's name only.
            bool ok = true, written = true;
            try {
                setLabel(ctx, QStringLiteral("媒体替换："), i + 1, n);
                g.ReplaceX(r.games, r.item, r.gamesX, r.map310X);
                if (unique) {
                    setLabel(ctx, QStringLiteral("唯一化："), i + 1, n);
                    g.Exclude();
                }
                setLabel(ctx, QStringLiteral("输出文件："), i + 1, n);
                // Rounds up to blocks of 10000 media so that no huge text is built at once: 25000
                // media give (25000 + 9999) / 10000 = 3 blocks, asked for as 1 to 10000, 10001 to
                // 20000 and 20001 to 30000. Positions start at 1 and the last block may reach past
                // the end.
                const int32_t chunks = (g.Count() + 9999) / 10000;
                // An empty group still makes one append call with empty text, and its result
                // decides whether the file counts as processed.
                if (chunks == 0) ok = text::appendText(out, QString(), &err);
                for (int32_t k = 0; ok && k < chunks; ++k) {
                    ok = text::appendText(out, g.MediaTextRange(lFormat, k * 10000 + 1, k * 10000 + 10000),
                                          &err);
                    doYield(ctx);
                }
            } catch (const std::exception& e) {
                ok = written = false;
                err = QString::fromUtf8(e.what());
            }
            if (!ok && written) {
                writeFailed(rep, path, out, err);
            } else if (!ok) {
                rep.failed << path + QStringLiteral(": ") + err;
            } else {
                // An output that receives several sources is announced as written once, while
                // processed counts each source.
                if (!completed.contains(out)) {
                    completed.insert(out);
                    wroteFiles(ctx, 1);
                }
                ++rep.processed;
                // A source goes only after its media were read and written.
                if (deleteSource && existed && g.Count() > 0) {
                    doYield(ctx);
                    if (deleteFile(path))
                        ++rep.deleted;
                    else
                        rep.failed << path + QStringLiteral(": 无法删除源文件");
                }
            }
        }
        setProgress(ctx, i + 1);
        doYield(ctx);
        if (stopped(ctx)) break;
    }
    finish(ctx, rep, QStringLiteral("批量媒体替换完毕。"));
    return rep;
}

// ---------------------------------------------------------------- merges

namespace {
// A mixed media is kept when its amount is above 0; with abandon set, one that is full is dropped
// as well.
bool Qualifies(const model::cQuarnelby& m, bool abandon) {
    return m.Amount() > 0 && !(abandon && m.isFull());
}

// Duplicates go first, so sorting and dispersing work on the final set; a code of 0 skips its
// step.
void Shape(groups::cMediaGroupA& g, const MergeOptions& m) {
    if (m.unique) g.Exclude();
    if (m.sort != 0) g.MediaSort(m.sort, m.direct);
    if (m.disp != 0) g.Disperse(m.disp);
}
}  // namespace

RunReport RunMix(const QStringList& files, const MergeOptions& m, const QString& outputPath,
                 RunContext& ctx) {
    RunReport rep;
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体文件。"));
        return rep;
    }
    if (!m.rangeFailure.isEmpty()) {
        status(ctx, m.rangeFailure);
        return rep;
    }
    rep.started = true;
    wroteFiles(ctx, 0);
    if (ctx.stop) *ctx.stop = false;
    groups::cMediaGroupA G;
    startProgress(ctx, files.size(), QStringLiteral(" 媒体合并 "));
    for (int i = 0; i < files.size(); ++i) {
        setLabel(ctx, QStringLiteral("正在合并："), i + 1, files.size());
        model::cQuarnelby mixed = formats::LoadMediaGroupA(files[i]).Mix();
        if (Qualifies(mixed, m.abandon)) G.AddMedia(mixed);
        // Counts the files taken in, including those whose mix did not qualify for the result.
        ++rep.processed;
        setProgress(ctx, i + 1);
        // Stopping ends only the reading: the media gathered so far are still shaped and written
        // below.
        if (stopped(ctx)) break;
        doYield(ctx);
    }
    hideLabel(ctx);
    stopProgress(ctx);
    if (G.Count() == 0) {
        status(ctx, QStringLiteral("没有符合条件的媒体数据。"));
        return rep;
    }
    util::ListedInputs listed(files);
    try {
        Shape(G, m);
        if (m.from != 0 && m.size != 0) G.MediaSelect(m.from, m.size);
        const QString out = listed.outputName(outputPath.trimmed());
        PathParts pp = parts(out);
        if (!pp.folder.isEmpty() && !QFileInfo(pp.folder).isDir()) util::CreateFolderTree(pp.folder);
        // The format follows the name typed by the user: an extension of .zsm in any case selects
        // code 1, everything else code 0.
        const int32_t code = pp.ext.endsWith(QStringLiteral(".zsm"), Qt::CaseInsensitive) ? 1 : 0;
        QString err;
        if (out.isEmpty()) {
            status(ctx, QStringLiteral("无法写入合并结果：尚未指定输出文件。"));
            rep.failed << out;
            return rep;
        }
        if (!text::writeTextAtomic(out, G.MediaText(code, QString()), &err)) {
            status(ctx, text::failedWriteText(QStringLiteral("无法写入合并结果"), out, err));
            rep.failed << out;
            return rep;
        }
    } catch (const std::exception& e) {
        status(ctx, QString::fromUtf8(e.what()));
        rep.failed << outputPath;
        return rep;
    }
    rep.renamed = listed.renamed();
    status(ctx, listed.doneText(QStringLiteral("媒体合并完毕。")));
    return rep;
}

bool FolderNameParent(const QString& folder, QString& name, QString& parent) {
    // "a/b/c/" gives the name "c" and the parent "a/b/". The parent keeps its separator, so it can
    // be passed in again to get "b", as RunFileMerge does. A bare root such as "/" or "C:/" has no
    // name: both results are cleared and false is returned.
    QString f = folder;
    while (endsWithSep(f)) f.chop(1);
    int k = lastSep(f);
    if (f.isEmpty() || k < 0 || (k == 0 && f.size() == 1)) {
        name.clear();
        parent.clear();
        return false;
    }
    name = f.mid(k + 1);
    parent = f.left(k + 1);
    return !name.isEmpty();
}

int32_t MergeGroup(const QStringList& paths, const MergeOptions& m, int32_t boxIssue, RunContext& ctx,
                   RunReport& report, util::ListedInputs* listed) {
    if (paths.isEmpty()) return 0;
    // The first file speaks for the whole group: its folder, extension and issue decide the output
    // names and the format.
    PathParts first = parts(paths[0]);
    QString name, parent;
    FolderNameParent(first.folder, name, parent);
    const int32_t code = first.ext.compare(QStringLiteral(".zsm"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    groups::cMediaGroupA G;
    try {
        for (const QString& p : paths) {
            model::cQuarnelby mixed = formats::LoadMediaGroupA(p).Mix();
            if (Qualifies(mixed, m.abandon)) G.AddMedia(mixed);
            if (stopped(ctx)) break;
            doYield(ctx);
        }
        if (G.Count() == 0) return 0;
        Shape(G, m);
        // Each size writes its own file, always counted from the first media: sizes 5 and 10 give
        // "_合并(1-5)" and "_合并(1-10)". A failed write ends the group with 0, and files already
        // written for earlier sizes stay.
        for (int32_t size : m.sizes) {
            const QString text = G.MediaSelector(1, size, code, QStringLiteral("#"));
            QString out;
            if (m.templ.isEmpty()) {
                out = first.folder + name + QStringLiteral("_合并(1-%1)").arg(size) + first.ext;
            } else {
                // An issue found in the first file's name wins over the one passed in by the
                // caller.
                const int32_t issue = first.issue != 0 ? first.issue : boxIssue;
                out = FileName2ConvertReg(m.templ, issue, first.folder, parent, name, first.ext,
                                          QStringLiteral("1-%1").arg(size));
                PathParts op = parts(out);
                if (!op.folder.isEmpty()) util::CreateFolderTree(op.folder);
            }
            out = util::ListedInputs::OutputName(listed, out);
            QString err;
            if (!text::writeTextAtomic(out, text, &err)) {
                writeFailed(report, out, out, err);
                return 0;
            }
            doYield(ctx);
        }
    } catch (const std::exception& e) {
        report.failed << first.folder + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return 0;
    }
    return G.Count();
}

// The sizes are checked before the list is grouped, so a bad setting is reported without starting
// the progress. Progress and the processed count go by folder, not by file, and include folders
// that gave no media.
RunReport RunMixGroup(const QStringList& files, const MergeOptions& m, int32_t boxIssue, RunContext& ctx) {
    RunReport rep;
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体文件。"));
        return rep;
    }
    if (!m.sizesFailure.isEmpty()) {
        status(ctx, m.sizesFailure);
        return rep;
    }
    if (m.sizes.empty()) {
        status(ctx, QStringLiteral("连续选取注数设置错误。"));
        return rep;
    }
    const auto groupsByFolder = GroupFilesByFolder(files);
    if (groupsByFolder.empty()) {
        status(ctx, QStringLiteral("分组合并完毕，没有找到有效的媒体数据。"));
        return rep;
    }
    rep.started = true;
    wroteFiles(ctx, 0);
    if (ctx.stop) *ctx.stop = false;
    startProgress(ctx, int32_t(groupsByFolder.size()), QStringLiteral(" 分组合并 "));
    util::ListedInputs listed(files);
    for (size_t k = 0; k < groupsByFolder.size(); ++k) {
        setLabel(ctx, QStringLiteral("分组合并："), int(k + 1), int(groupsByFolder.size()));
        MergeGroup(groupsByFolder[k].paths, m, boxIssue, ctx, rep, &listed);
        rep.renamed = listed.renamed();
        ++rep.processed;
        setProgress(ctx, int32_t(k + 1));
        if (stopped(ctx)) break;
        doYield(ctx);
    }
    finish(ctx, rep, QStringLiteral("媒体分组合并完毕。"));
    return rep;
}

RunReport RunFileMerge(const QStringList& files, const QString& outFolder, RunContext& ctx) {
    RunReport rep;
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体文件。"));
        return rep;
    }
    const auto groupsByFolder = GroupFilesByFolder(files);
    if (groupsByFolder.empty()) {
        status(ctx, QStringLiteral("没有找到有效的媒体文件。"));
        return rep;
    }
    // One trailing separator is taken off because the output path below adds its own slash after
    // base.
    QString base = outFolder;
    if (endsWithSep(base)) base.chop(1);
    rep.started = true;
    wroteFiles(ctx, 0);
    if (ctx.stop) *ctx.stop = false;
    startProgress(ctx, int32_t(groupsByFolder.size()), QStringLiteral(" 媒体文件合并 "));
    util::ListedInputs listed(files);
    for (size_t k = 0; k < groupsByFolder.size(); ++k) {
        setLabel(ctx, QStringLiteral("文件合并："), int(k + 1), int(groupsByFolder.size()));
        const auto& grp = groupsByFolder[k];
        QString name, parent, pname, pparent;
        // The output mirrors the last two folder levels: files in D:/x/y/ go to base/x/y plus the
        // first file's extension, which keeps folders of equal name under different parents apart.
        // For D:/y/ there is no parent name and the result is base/y. A group lying directly in a
        // root has no name and is passed over.
        if (FolderNameParent(grp.folder, name, parent)) {
            FolderNameParent(parent, pname, pparent);
            const QString out = listed.outputName(base + QLatin1Char('/') +
                                                  (pname.isEmpty() ? QString() : pname + QLatin1Char('/')) +
                                                  name + parts(grp.paths[0]).ext);
            rep.renamed = listed.renamed();
            // ConcatMediaFiles returns only true or false, so the reason is fetched from the text
            // layer right after the failure, before another write can change it.
            if (!ConcatMediaFiles(grp.paths, out))
                writeFailed(rep, out, out, text::lastWriteError());
            else
                ++rep.processed;
        }
        setProgress(ctx, int32_t(k + 1));
        if (stopped(ctx)) break;
        doYield(ctx);
    }
    finish(ctx, rep, QStringLiteral("媒体文件合并完毕。"));
    return rep;
}

// Lists the positions with a non-zero item, counted from 1 and padded to two digits: items set at
// indexes 0, 2 and 11 give "3场-01_03_12". Entries with the same positions share a key whatever
// their values are.
QString GamesKey(const std::array<uint8_t, 14>& items) {
    QStringList picked;
    for (int k = 0; k < 14; ++k)
        if (items[k] != 0) picked << QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1场-").arg(picked.size()) + picked.join(QLatin1Char('_'));
}

// Works in three passes: entries are gathered per class file in memory, each class file is
// appended once, and then the files are renamed to carry their entry counts. A missing or empty
// source returns true because there is nothing to classify. After a failure the class files
// already appended or renamed stay as they are.
bool ClassifyFileByGames(const QString& path, const QString& classFolder, QString* error,
                         util::ListedInputs* listed, int32_t* written) {
    if (!QFileInfo(path).isFile()) return true;
    PathParts pp = parts(path);
    const auto entries = formats::LoadMediaFileToList(path, false);
    if (entries.empty()) return true;
    // Keeps the class files in the order they were first met, since a QHash has no fixed order to
    // iterate in.
    QStringList order;
    QHash<QString, QString> names;  // a class file's name -> the name it is written under
    QHash<QString, QString> texts;
    QHash<QString, int32_t> counts;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::array<uint8_t, 14> items{};
        for (int k = 0; k < 14; ++k) items[k] = static_cast<uint8_t>(entries[i].Items[k]);
        const QString named = withSep(classFolder) + pp.base + QLatin1Char('-') + GamesKey(items) + pp.ext;
        // outputName is asked once per class name; later entries of the same class reuse its
        // answer and so end in the same file.
        auto it = names.find(named);
        if (it == names.end()) it = names.insert(named, util::ListedInputs::OutputName(listed, named));
        const QString file = *it;
        if (!counts.contains(file)) order << file;
        texts[file] += entries[i].Source + QStringLiteral("\r\n");
        counts[file] += 1;
        if ((i + 1) % 100 == 0) formats::detail::pumpEvents();
    }
    // One append per class file: the same lines as one append per media, far fewer opens.
    for (const QString& file : order) {
        QString err;
        if (!text::appendText(file, texts[file], &err)) {
            if (error) *error = text::failedWriteText(QStringLiteral("无法写入文件"), file, err);
            return false;
        }
    }
    for (const QString& file : order) {
        QString target = file;
        const QString numbered = QStringLiteral("(%1)").arg(counts[file]) + pp.ext;
        if (pp.ext.isEmpty())
            target += numbered;
        else
            target.replace(pp.ext, numbered);
        QFile from(file);
        // An existing target is refused, not overwritten. It is tested separately because that
        // case gets its own "already exists" reason, while other failures take the text from
        // QFile.
        if (QFile::exists(target) || !from.rename(target)) {
            if (error)
                *error = text::failedWriteText(
                    QStringLiteral("无法改名为"), target,
                    QFile::exists(target) ? text::writeErrorReason(EEXIST) : from.errorString());
            return false;
        }
        if (written) ++*written;
    }
    return true;
}

RunReport RunClassify(const QStringList& files, const QString& classFolder, RunContext& ctx) {
    RunReport rep;
    if (files.isEmpty()) {
        status(ctx, QStringLiteral("尚未添加媒体文件。"));
        return rep;
    }
    util::CreateFolderTree(classFolder);
    rep.started = true;
    wroteFiles(ctx, 0);
    if (ctx.stop) *ctx.stop = false;
    startProgress(ctx, files.size(), QStringLiteral(" 按场次分类保存 "));
    util::ListedInputs listed(files);
    for (int i = 0; i < files.size(); ++i) {
        setLabel(ctx, QStringLiteral("正在选取："), i + 1, files.size());
        QString err;
        int32_t classFiles = 0;
        if (ClassifyFileByGames(files[i], classFolder, &err, &listed, &classFiles)) {
            ++rep.processed;
        } else {
            rep.failed << files[i] + QStringLiteral(": ") + err;
            // err is already a complete message with the class file's name and reason, so it is
            // stored directly instead of going through writeFailed, which would wrap it again.
            if (rep.writeFailure.isEmpty()) rep.writeFailure = err;
        }
        // Reported after a failure as well, because some class files may have been finished before
        // the one that failed.
        wroteFiles(ctx, classFiles);
        rep.renamed = listed.renamed();
        setProgress(ctx, i + 1);
        if (stopped(ctx)) break;
        doYield(ctx);
    }
    finish(ctx, rep, QStringLiteral("批量媒体分类保存完毕"));
    return rep;
}

}  // namespace batch
