/*
 * Drives the matching runs from options to end status, leaving the matching itself to the engines.
 * A run takes a RunHold, copies its options, gathers media files, condition tables and bet tables,
 * and passes the files one by one through engineLoop, which adds up failures in a RunResult.
 * tableRun serves the any and extended runs, toolRun the combined and average ones; the statistics
 * and fixed-banker runs start with collect, which fills the shared MatchState tables. The guards
 * RunHold, HotkeysOff and LoopScope undo their effect in their destructors, so an early return
 * needs no cleanup. Because yield lets the message loop run in mid-run, the hold must come before
 * options or shared state are read.
 */
#include "stats/MatchRuns.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <span>

#include "formats/IssueFiles.h"
#include "formats/MatchLines.h"
#include "model/IssueRecord.h"
#include "model/IssueTable.h"
#include "model/StakeFiles.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "stats/CombinedMatch.h"
#include "stats/MatchEngineFiles.h"
#include "stats/MatchTableFiles.h"
#include "stats/OddsMatchCollect.h"
#include "stats/OddsMatchStatFiles.h"
#include "stats/StakeTableScorer.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace stats {

namespace MatchRuns_detail {

const QString kNoCurrentMedia = QStringLiteral("当期媒体目录下，没有可供匹配的媒体数据。");
const QString kNoCollected = QStringLiteral("没有搜索到有效的媒体数据。");

// The single run flag of the process: RunHold sets and clears it through this reference, and
// MatchRunActive reads it.
bool& activeFlag() {
    static bool active = false;
    return active;
}

// One run at a time: the run flag and what the window's hold hook takes are held while the
// guard lives. A refusal of the hook is shown on the status line.
class RunHold {
public:
    // The guard keeps a reference to the hooks, so they must outlive it. Callers must test it:
    // after a refusal the object exists but holds nothing, and the run has to end with
    // RunEnd::Busy.
    RunHold(const MatchRunHooks& hooks, MatchRunKind kind) : hooks_(hooks) {
        // The window's hold first: when another run holds what this one uses, the refusal
        // names it.
        if (hooks_.hold) {
            // A non-empty refusal means that the hook has taken nothing, so release is not called
            // on this path.
            const QString refusal = hooks_.hold(kind);
            if (!refusal.isEmpty()) {
                if (hooks_.status) hooks_.status(refusal);
                return;
            }
        }
        // The window's hold has been granted by now, or there is no hold hook. It must be given
        // back here, because the destructor does nothing while held_ is false. This refusal shows
        // no status text.
        if (activeFlag()) {
            if (hooks_.hold && hooks_.release) hooks_.release();
            return;
        }
        activeFlag() = true;
        held_ = true;
    }
    ~RunHold() {
        // A refused guard must leave the flag alone, since it belongs to the run that is still
        // under way.
        if (!held_) return;
        activeFlag() = false;
        if (hooks_.release) hooks_.release();
    }
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;
    explicit operator bool() const { return held_; }

private:
    const MatchRunHooks& hooks_;
    bool held_ = false;
};

// The reporting calls of one run.
struct Report {
    // Every member tests its hook first, because calling an empty std::function throws
    // std::bad_function_call.
    const MatchRunHooks& h;
    void status(const QString& s) const {
        if (h.status) h.status(s);
    }
    void start(int32_t n, const QString& caption) const {
        if (h.startProgress) h.startProgress(n, caption);
    }
    void progress(int32_t v) const {
        if (h.setProgress) h.setProgress(v);
    }
    void stop() const {
        if (h.stopProgress) h.stopProgress();
    }
    void yield() const {
        if (h.yield) h.yield();
    }
    void hotkeys(bool on) const {
        if (h.hotkeyTimer) h.hotkeyTimer(on);
    }
};

// Stops the progress bar and switches the hotkeys back on whatever way a loop is left.
class LoopScope {
public:
    // Start and stop come in pairs, so two scopes must not overlap on the one progress bar. The
    // caller's Report must outlive the scope.
    LoopScope(const Report& r, int32_t n, const QString& caption) : r_(r) { r_.start(n, caption); }
    ~LoopScope() { r_.stop(); }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    const Report& r_;
};

// Keeps the hotkeys off for the length of a block. The destructor switches them on without looking
// at their earlier state, so a nested guard would switch them on too early for the outer one.
class HotkeysOff {
public:
    explicit HotkeysOff(const Report& r) : r_(r) { r_.hotkeys(false); }
    ~HotkeysOff() { r_.hotkeys(true); }
    HotkeysOff(const HotkeysOff&) = delete;
    HotkeysOff& operator=(const HotkeysOff&) = delete;

private:
    const Report& r_;
};

// Adds the failed steps of one file (or author) to the result.
void countFailed(RunResult& r, int32_t steps) {
    if (steps <= 0) return;
    // One call counts as one failed file however many steps it brings: a file with 3 failed steps
    // adds 1 to FailedFiles and 3 to FailedSteps.
    ++r.FailedFiles;
    r.FailedSteps += steps;
}

// One engine call: what it returns is its failed-step count; a throw counts one step.
template <typename F>
void engineStep(RunResult& r, F call) {
    int32_t failed = 0;
    // A throw is turned into a count here so that one bad file does not end the loop over the
    // others. Exceptions not derived from std::exception still pass through.
    try {
        failed = call();
    } catch (const std::exception&) {
        failed = 1;
    }
    // The file counts as handed to the engine even when the call threw.
    ++r.Files;
    countFailed(r, failed);
}

// The engine called for each of `n` files (callFor(i) gives the failed-step count of file i)
// under a progress bar of its own.
template <typename F>
void engineLoop(RunResult& r, const Report& rep, int32_t n, const QString& caption, F callFor) {
    LoopScope loop(rep, n, caption);
    for (int32_t i = 0; i < n; ++i) {
        // callFor is called before engineLoop returns, so callers may capture their locals by
        // reference.
        engineStep(r, [&] { return callFor(i); });
        rep.progress(i + 1);
        // The window handles its messages here, between two files. User commands can arrive at
        // this point, which is why the run hold has to cover the whole loop.
        rep.yield();
    }
}

// Ends a run at one of its checks: the message in the status bar, nothing done.
RunResult endChecked(RunResult& r, const Report& rep, const QString& text) {
    // Counts gathered before the check stay in the result, for instance the failed step of a
    // broken collection pass.
    rep.status(text);
    r.End = RunEnd::Checked;
    return r;
}

int32_t currentIssueNumber() {
    // A current issue of 0 means none is set; the number then comes from the issue table at the
    // current position.
    const int32_t n = model::CurrentIssue();
    return n != 0 ? n : model::IssueNumberAt(model::CurrentIssueIndex());
}

model::IssueRecord currentRecord() {
    const model::IssueRecord* rec = model::CurrentRecord();
    // The engines get a copy, which stays the same through the loop's message turns. Without a
    // current record it is a default record that carries just the issue number.
    model::IssueRecord r = rec ? *rec : model::IssueRecord{};
    if (r.Issue == 0) r.Issue = currentIssueNumber();
    return r;
}

// Hands on the progress and yield hooks alone. The hold is already taken by the run that collects,
// and the status line and hotkeys stay in that run's hands.
OddsMatchHooks collectHooks(const MatchRunHooks& h) {
    OddsMatchHooks c;
    c.startProgress = h.startProgress;
    c.setProgress = h.setProgress;
    c.stopProgress = h.stopProgress;
    c.yield = h.yield;
    return c;
}

// The collection pass over the chosen range into fresh tables. A file failure ends the
// pass (it has put the current issue back) and counts one step; what was gathered stays.
int32_t collect(MatchRunState& st, const OddsMatchOptions& o, const MatchRunHooks& h, RunResult& r) {
    // The tables outlive a run, so they are emptied first; otherwise the matches of the previous
    // run would mix with the new ones.
    st.Tables.clear();
    try {
        return CollectOddsMatches(st.Tables, o.MatchFromIndex, o.MatchToIndex, o.MatchOutFolder,
                                  o.MatchOddsKind, o.MatchOutputs, collectHooks(h));
    } catch (const std::exception&) {
        countFailed(r, 1);
        // The tuples gathered before the failure are the return value. When it is not 0 the caller
        // goes on with the partial tables, and the end status reports the failed step.
        return st.Tables.MatchTuples.size();
    }
}

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The skeleton of the any and extended runs.
RunResult tableRun(MatchRunKind kind, const MatchRunHooks& hooks) {
    const bool any = kind == MatchRunKind::Any;
    RunResult r;
    r.Kind = kind;
    const Report rep{hooks};
    RunHold hold(hooks, kind);
    if (!hold) {
        r.End = RunEnd::Busy;
        return r;
    }
    // A copy, so a dialog that changes the process-wide options during a message turn does not
    // affect the run under way.
    const OddsMatchOptions o = MatchOptions();
    rep.status(any ? QStringLiteral("任意匹配统计 ...") : QStringLiteral("扩展匹配统计 ..."));
    {
        HotkeysOff off(rep);
        const MatchConditionTable table = ReadMatchTable(any ? o.MatchTableFreeFile : o.MatchTableExtFile);
        const QStringList files = CurrentIssueMediaFiles();
        // Returning from inside the block switches the hotkeys back on and then ends the hold, in
        // reverse order of construction.
        if (files.isEmpty()) return endChecked(r, rep, kNoCurrentMedia);
        const model::IssueRecord current = currentRecord();
        engineLoop(r, rep, int32_t(files.size()),
                   any ? QStringLiteral("任意匹配统计") : QStringLiteral("扩展匹配统计"), [&](int32_t i) {
                       // Both engines return their failed-step count, which engineStep adds up.
                       // The extended engine also gets the marked line, which divides its table.
                       return any ? AnyMatchFile(files[i], o.MatchOutFolder, table, current)
                                  : ExtMatchFile(files[i], o.MatchOutFolder, table, table.MarkedIndex(),
                                                 o.MatchAnyMinus, o.MatchExtModifiers, current);
                   });
    }
    rep.status(
        MatchEndStatus(any ? QStringLiteral("任意匹配统计完毕。") : QStringLiteral("扩展匹配统计完毕。"),
                       r.FailedFiles, r.FailedSteps));
    return r;
}

// The skeleton of the combined and average runs.
RunResult toolRun(bool pro, const MatchRunHooks& hooks) {
    RunResult r;
    r.Kind = pro ? MatchRunKind::Pro : MatchRunKind::Ave;
    const Report rep{hooks};
    RunHold hold(hooks, r.Kind);
    if (!hold) {
        r.End = RunEnd::Busy;
        return r;
    }
    const MatchToolOptions o = pro ? ProMatchOptions() : AveMatchOptions();
    std::vector<MatchRecord>& out = pro ? ProMatchTable() : AveMatchTable();
    // Emptied before the checks, so a run that ends at one of them leaves an empty table and not
    // the records of an earlier run. A run refused as busy does not get this far and leaves the
    // table as it was.
    out.clear();
    QStringList files =
        pro ? CurrentIssueMediaFiles() : util::ListFilesByExt(o.SourceFolder, QStringLiteral("zsm"));
    if (files.isEmpty())
        return endChecked(
            r, rep, pro ? kNoCurrentMedia : QStringLiteral("指定的原始媒体目录下，没有可供匹配的媒体数据。"));
    rep.status(pro ? QStringLiteral("综合匹配统计 ...") : QStringLiteral("平均匹配统计 ..."));
    util::SortNamesByNumberAB(files, 1);
    {
        HotkeysOff off(rep);
        const MatchConditionTable readA = ReadMatchTable(o.TableAFile);
        const MatchConditionTable readB = ReadMatchTable(o.TableBFile);
        // Table A becomes similar matching from its marked line on, and the lines before the mark
        // keep their own mode. Without a mark MarkedIndex is 0, so the whole table changes, as
        // table B always does.
        const MatchConditionTable tableA = WithSimilarFrom(readA, readA.MarkedIndex());
        const MatchConditionTable tableB = WithSimilarFrom(readB, 0);
        const std::vector<model::cStakeSet> sets = LoadStakeTables(o.StakeFiles, hooks);
        if (sets.empty())
            return endChecked(r, rep, QStringLiteral("在指定的文件夹下没有搜索到有效的单注数据。"));
        // The span does not own the sets, so the vector must stay alive and unchanged as long as
        // the scorer is used.
        const StakeTableScorer scorer{std::span<const model::cStakeSet>(sets)};
        const MatchRunTables tables{tableA, tableA.MarkedIndex(), tableB, tableB.MarkedIndex(), scorer};
        const model::IssueRecord current = currentRecord();
        engineLoop(r, rep, int32_t(files.size()),
                   pro ? QStringLiteral("综合匹配统计") : QStringLiteral("平均匹配统计"), [&](int32_t i) {
                       return pro ? CombinedMatchFile(files[i], tables, current, out)
                                  : AveMatchFile(files[i], tables, o.LibraryFolder, current, out);
                   });
        // Labels come from the loaded sets and not from o.StakeFiles: LoadStakeTables drops
        // tables, so positions in the two lists can differ. They are stored after the loop, and a
        // run that ended at a check keeps the previous labels.
        QStringList labels;
        for (const model::cStakeSet& s : sets) labels << SourceNamesOf(s.Filename());
        MatchState().StakeTableLabels = labels;
    }
    rep.status(
        MatchEndStatus(pro ? QStringLiteral("综合匹配统计完毕。") : QStringLiteral("平均匹配统计完毕。"),
                       r.FailedFiles, r.FailedSteps));
    return r;
}

}  // namespace MatchRuns_detail

using namespace MatchRuns_detail;

// ---- options and state ------------------------------------------------------------------------

void OddsMatchOptions::ClearFrontInputs(bool alsoOutFolder) {
    // An empty output folder makes OddsMatchDispatch answer None. If the folder is kept, the
    // emptied inputs lead it to the statistics run.
    if (alsoOutFolder) MatchOutFolder.clear();
    MatchTable3File.clear();
    MatchTable4File.clear();
    MatchTableFreeFile.clear();
    MatchTableExtFile.clear();
    MatchSingleFolder.clear();
    MatchSingleFiles.clear();
}

OddsMatchOptions& MatchOptions() {
    static OddsMatchOptions o = [] {
        OddsMatchOptions x;
        // Sets the six lowest output bits (1+2+4+8+16+32) in the process-wide options; a fresh
        // OddsMatchOptions elsewhere starts with 0.
        x.MatchOutputs = 63;
        return x;
    }();
    return o;
}

MatchToolOptions& ProMatchOptions() {
    static MatchToolOptions o;
    return o;
}

MatchToolOptions& AveMatchOptions() {
    static MatchToolOptions o;
    return o;
}

MatchRunState& MatchState() {
    // Runs at each call of MatchState, before the reference is handed out. Code that keeps the
    // reference, as the collecting runs do, does not repeat it.
    turns::Touch(turns::state::MatchTables);
    static MatchRunState s;
    return s;
}

bool MatchRunActive() { return activeFlag(); }

QString MatchEndStatus(const QString& done, int32_t failedFiles, int32_t failedSteps) {
    if (failedSteps <= 0) return done;
    QString head = done;
    // The closing full stop goes so that the clause can follow a comma: "扩展匹配统计完毕。" with 2 files
    // and 5 steps becomes "扩展匹配统计完毕，但有2个文件共5步失败。".
    if (head.endsWith(QStringLiteral("。"))) head.chop(1);
    // Steps can fail without a failed file: SingleMatchRun counts its folder and index file as
    // steps alone.
    if (failedFiles <= 0) return head + QStringLiteral("，但有%1步失败。").arg(failedSteps);
    return head + QStringLiteral("，但有%1个文件共%2步失败。").arg(failedFiles).arg(failedSteps);
}

// ---- helpers ----------------------------------------------------------------------------------

MatchConditionTable ReadMatchTable(const QString& path) {
    // Neither this case nor a read failure is counted as a failed step; the run simply goes on
    // with a table of no conditions.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok) return {};
    return MatchConditionTable::FromText(text);
}

MatchConditionTable WithSimilarFrom(const MatchConditionTable& table, int32_t from) {
    std::vector<formats::MatchCondition> c = table.Conditions();
    // A negative start counts as 0, and a start past the end changes nothing. With 8 conditions
    // and from = 5, positions 5 to 7 change and 0 to 4 keep their mode.
    for (size_t i = size_t(std::max(from, 0)); i < c.size(); ++i) c[i].Mode = formats::MatchSimilar;
    // The table is built anew because its prepared conditions hold a match type of their own;
    // changing the mode in the list alone would not reach them. The mark is carried over
    // unchanged.
    return MatchConditionTable(std::move(c), table.MarkedIndex());
}

std::vector<model::cStakeSet> LoadStakeTables(const QStringList& paths, const MatchRunHooks& hooks) {
    const Report rep{hooks};
    std::vector<model::cStakeSet> sets;
    LoopScope loop(rep, int32_t(paths.size()), QStringLiteral("加载单注数据"));
    for (int32_t i = 0; i < paths.size(); ++i) {
        try {
            model::cStakeSet s = model::LoadStakeSet(paths[i]);
            // A dropped table moves the later ones forward, so an index into the result is not an
            // index into paths. Take a table's name from its Filename.
            if (s.StakeCount() >= 1) sets.push_back(std::move(s));
        } catch (const std::exception&) {
            // an unreadable table is left out like an empty one
        }
        rep.progress(i + 1);
        rep.yield();
    }
    return sets;
}

QStringList CurrentIssueMediaFiles() {
    const int32_t issue = currentIssueNumber();
    // Without a valid issue number the list is empty, which the runs report in the same way as a
    // folder without media.
    if (issue <= 0) return {};
    return util::ListFilesByExt(formats::IssueFolderPath(issue), QStringLiteral("zsm"));
}

QString SourceNamesOf(const QString& paths) {
    if (paths.isEmpty()) return {};
    QString out;
    for (const QString& part : paths.split(QLatin1Char('|'))) {
        QString name;
        int32_t kind = 0, issue = 0;
        util::DescribeSourceFile(part, name, kind, issue);
        // Each name brings its own separator and the last one is chopped after the loop. Parts
        // named x, nothing and y give "x|y|" and then "x|y".
        if (!name.isEmpty()) out += name + QLatin1Char('|');
    }
    if (!out.isEmpty()) out.chop(1);
    return out;
}

int32_t ListFileLines(const QString& path, std::vector<FileLineEntry>& entries, const QString& excluded) {
    entries.clear();
    const QFileInfo fi(path);
    if (path.isEmpty()) return 0;
    if (fi.isFile()) {
        const int32_t n = util::GetFileLineCount(path);
        // A single file is listed even with 0 lines, and `excluded` is not looked at; both tests
        // apply to folders alone.
        entries.push_back({path, n});
        return n;
    }
    if (!fi.isDir()) return 0;
    int32_t total = 0;
    for (const QString& file : util::ListFilesByExt(path, QString())) {
        // Compared as plain text, so `excluded` must be spelled the way ListFilesByExt spells its
        // paths.
        if (file == excluded) continue;
        const int32_t n = util::GetFileLineCount(file);
        if (n <= 0) continue;
        entries.push_back({file, n});
        total += n;
    }
    return total;
}

// ---- the runs ---------------------------------------------------------------------------------

MatchRunKind OddsMatchDispatch(const OddsMatchOptions& o) {
    // The order of the tests is the priority when several inputs are filled: with both a free and
    // an extended table the any run wins. A single folder without chosen files does not count and
    // the later tests decide.
    if (!folderExists(o.MatchOutFolder)) return MatchRunKind::None;
    if (folderExists(o.MatchSingleFolder) && !o.MatchSingleFiles.isEmpty()) return MatchRunKind::Single;
    if (!o.MatchTableFreeFile.isEmpty()) return MatchRunKind::Any;
    if (!o.MatchTableExtFile.isEmpty()) return MatchRunKind::Ext;
    if (!o.MatchTable3File.isEmpty() || !o.MatchTable4File.isEmpty()) return MatchRunKind::Banker;
    return MatchRunKind::Statistics;
}

RunResult OddsMatchRun(const std::function<void()>& showDialog, const MatchRunHooks& hooks) {
    RunResult r;
    // Asked before the dialog opens, so that the dialog cannot rewrite the options while a run is
    // using them. The chosen run checks again in its RunHold, since message turns lie in between.
    if (MatchRunActive()) {
        r.End = RunEnd::Busy;
        return r;
    }
    if (showDialog) showDialog();
    // Must follow the dialog, which writes the options read here.
    const MatchRunKind kind = OddsMatchDispatch(MatchOptions());
    // The result then has kind None and end Done, and no status text is shown.
    if (kind == MatchRunKind::None) return r;
    const Report rep{hooks};
    rep.yield();
    rep.yield();
    switch (kind) {
        case MatchRunKind::Single:
            return SingleMatchRun(hooks);
        case MatchRunKind::Any:
            return AnyMatchRun(hooks);
        case MatchRunKind::Ext:
            return ExtMatchRun(hooks);
        case MatchRunKind::Banker:
            return BankerMatchRun(hooks);
        default:
            return OddsMatchStatRun(hooks);
    }
}

RunResult OddsMatchStatRun(const MatchRunHooks& hooks) {
    RunResult r;
    r.Kind = MatchRunKind::Statistics;
    const Report rep{hooks};
    RunHold hold(hooks, r.Kind);
    if (!hold) {
        r.End = RunEnd::Busy;
        return r;
    }
    const OddsMatchOptions o = MatchOptions();
    MatchRunState& st = MatchState();
    const int32_t total = collect(st, o, hooks, r);
    // A collection pass that failed half-way still goes on from here if it left authors and
    // tuples.
    if (st.Tables.AuthorIssueCounts.isEmpty() || total == 0) return endChecked(r, rep, kNoCollected);
    rep.status(QStringLiteral("赔率匹配统计 ..."));
    {
        HotkeysOff off(rep);
        // Each writer loop (every author's "[统计]", then the two limit-range passes over the
        // current authors) has a bar of its own.
        bool barOpen = false;
        int32_t done = 0;
        // Closes the bar if one is open. The flag keeps starts and stops paired, because the
        // number of loops is known to the writer and not here.
        auto stopBar = [&] {
            if (barOpen) rep.stop();
            barOpen = false;
        };
        try {
            const int32_t failed = WriteOddsMatchFiles(
                st.Tables, o.MatchFromIndex, o.MatchToIndex, o.MatchOutFolder, o.MatchSortMethod,
                o.MatchOutputs,
                [&] {
                    rep.progress(++done);
                    rep.yield();
                },
                [&](int32_t authors) {
                    // Called as each writer loop begins: it closes the previous bar, opens one of
                    // the new length and restarts the count. Loops of 4 and 2 authors report 1 to
                    // 4, then 1 and 2.
                    stopBar();
                    rep.start(authors, QStringLiteral("赔率匹配统计"));
                    barOpen = true;
                    done = 0;
                });
            // Each failure counts as one file and one step here, so 3 failures add 3 to both;
            // countFailed would add just one file.
            r.FailedSteps += failed;
            r.FailedFiles += failed;
        } catch (const std::exception&) {
            countFailed(r, 1);
        }
        // Closes the bar of the last loop, also when the writer threw in the middle of it.
        stopBar();
    }
    rep.status(MatchEndStatus(QStringLiteral("赔率匹配统计完毕。"), r.FailedFiles, r.FailedSteps));
    return r;
}

RunResult BankerMatchRun(const MatchRunHooks& hooks) {
    RunResult r;
    r.Kind = MatchRunKind::Banker;
    const Report rep{hooks};
    RunHold hold(hooks, r.Kind);
    if (!hold) {
        r.End = RunEnd::Busy;
        return r;
    }
    // A copy, because the next line changes it; the process-wide options keep their outputs for a
    // later statistics run.
    OddsMatchOptions o = MatchOptions();
    o.MatchOutputs = 0;  // the fixed-banker pass writes no "[匹配]" files
    MatchRunState& st = MatchState();
    const int32_t total = collect(st, o, hooks, r);
    if (st.Tables.AuthorIssueCounts.isEmpty() || total == 0) {
        return endChecked(r, rep, kNoCollected);
    }
    rep.status(QStringLiteral("赔率匹配统计 ..."));
    {
        HotkeysOff off(rep);
        QStringList current;
        // The names are copied first, so both passes go over the same fixed list whatever they do
        // to the tables.
        for (const auto& [author, v] : st.Tables.CurrentAuthors.entries()) current << author;
        // The two limit-range passes write nothing; they leave each current author's ranges.
        for (int pass = 0; pass < 2; ++pass) {
            LoopScope loop(rep, int32_t(current.size()), QStringLiteral("N定N胆匹配统计"));
            for (int32_t i = 0; i < current.size(); ++i) {
                try {
                    if (pass == 0)
                        WriteFirstOddsSame(st.Tables, o.MatchFromIndex, o.MatchToIndex, o.MatchOutFolder,
                                           current[i], false);
                    else
                        WriteAllOddsSame(st.Tables, o.MatchFromIndex, o.MatchToIndex, o.MatchOutFolder,
                                         current[i], false);
                } catch (const std::exception&) {
                    // Counted per author and pass: an author that fails in both passes adds 2 to
                    // FailedFiles.
                    countFailed(r, 1);
                }
                rep.progress(i + 1);
                rep.yield();
            }
        }
        const MatchConditionTable table3 = ReadMatchTable(o.MatchTable3File);
        const MatchConditionTable table4 = ReadMatchTable(o.MatchTable4File);
        const QStringList files = CurrentIssueMediaFiles();
        if (files.isEmpty()) return endChecked(r, rep, kNoCurrentMedia);
        st.Banker.Reset();
        // Set after Reset, so the option holds whatever Reset does to the flag.
        st.Banker.SortFlag = o.BankerSortFlag;
        const model::IssueRecord cur = currentRecord();
        // Two bar steps for each file, one per engine. With 3 files the length is 6, and the
        // second file (i = 1) reports 3 and 4.
        LoopScope loop(rep, int32_t(2 * files.size()), QStringLiteral("N定N胆匹配统计"));
        for (int32_t i = 0; i < files.size(); ++i) {
            // The 3定3胆 engine reads the order the 4定4胆 engine has just made for the file.
            int32_t failed = 0;
            try {
                failed += FixedBankerMatch4(files[i], o.MatchOutFolder, table4, cur, st.Banker);
            } catch (const std::exception&) {
                ++failed;
            }
            rep.progress(2 * i + 1);
            rep.yield();
            // A try block of its own, so the second engine runs even when the first one threw.
            try {
                failed += FixedBankerMatch3(files[i], o.MatchOutFolder, table3, cur, st.Banker,
                                            st.Tables.CurrentAuthors);
            } catch (const std::exception&) {
                ++failed;
            }
            ++r.Files;
            // Called once for both engines: 1 failed step in the first and 2 in the second make
            // one failed file with 3 steps.
            countFailed(r, failed);
            rep.progress(2 * i + 2);
            rep.yield();
        }
    }
    rep.status(MatchEndStatus(QStringLiteral("N定N胆匹配统计完毕。"), r.FailedFiles, r.FailedSteps));
    return r;
}

RunResult AnyMatchRun(const MatchRunHooks& hooks) { return tableRun(MatchRunKind::Any, hooks); }
RunResult ExtMatchRun(const MatchRunHooks& hooks) { return tableRun(MatchRunKind::Ext, hooks); }

RunResult SingleMatchRun(const MatchRunHooks& hooks) {
    RunResult r;
    r.Kind = MatchRunKind::Single;
    const Report rep{hooks};
    RunHold hold(hooks, r.Kind);
    if (!hold) {
        r.End = RunEnd::Busy;
        return r;
    }
    const OddsMatchOptions o = MatchOptions();
    rep.status(QStringLiteral("单注匹配统计 ..."));
    const QStringList files = CurrentIssueMediaFiles();
    if (files.isEmpty() || o.MatchSingleFiles.isEmpty()) return endChecked(r, rep, kNoCurrentMedia);
    {
        HotkeysOff off(rep);
        // A copy, because SortStrings orders the list in place and the options are const. The
        // sorted order decides the order of the tables and their labels.
        QStringList stakeFiles = o.MatchSingleFiles;
        formats::SortStrings(stakeFiles, 1, [&rep] { rep.yield(); });
        const std::vector<model::cStakeSet> sets = LoadStakeTables(stakeFiles, hooks);
        if (sets.empty())
            return endChecked(r, rep, QStringLiteral("在指定的文件夹下没有搜索到有效的投注数据。"));
        QStringList labels;
        for (const model::cStakeSet& s : sets) labels << SourceNamesOf(s.Filename());
        // Stored before the loop, unlike in toolRun, as the engine needs the same labels for each
        // file.
        MatchState().StakeTableLabels = labels;
        const StakeTableScorer scorer{std::span<const model::cStakeSet>(sets)};
        const model::IssueRecord current = currentRecord();
        engineLoop(r, rep, int32_t(files.size()), QStringLiteral("单注匹配统计"), [&](int32_t i) {
            return SingleMatchFile(files[i], o.MatchOutFolder, scorer, labels, current);
        });
        const QString folder = MatchFolderWithSlash(o.MatchOutFolder) + QStringLiteral("单注匹配_") +
                               QString::number(current.Issue) + QLatin1Char('/');
        int32_t failed = 0;
        // The index is written only when the folder is there; EnsureMatchFolder reports its own
        // failures through `failed`. Line k of the index names the k-th loaded table, the order
        // the scorer uses.
        if (EnsureMatchFolder(folder, failed) &&
            !text::writeTextAtomic(folder + QStringLiteral("index.txt"), labels.join(QStringLiteral("\r\n"))))
            ++failed;
        // Added to the steps alone, since no media file failed; MatchEndStatus then words the text
        // without a file count if all files went through.
        r.FailedSteps += failed;
    }
    rep.status(MatchEndStatus(QStringLiteral("单注匹配统计完毕。"), r.FailedFiles, r.FailedSteps));
    return r;
}

RunResult MediaMatchPro(const MatchRunHooks& hooks) { return toolRun(true, hooks); }
RunResult MediaMatchAve(const MatchRunHooks& hooks) { return toolRun(false, hooks); }

}  // namespace stats
