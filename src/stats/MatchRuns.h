#pragma once
// The matching runs of the main window: the odds-matching command with its five runs (the
// statistics run, fixed bankers, any, extended and single-stake matching) and the runs of
// the combined and average matching tools. A run checks its inputs, finds the media files,
// reads the match tables once, loads the single-bet tables once, hands each media file to
// one engine with progress and a message-loop turn between files, and reports on the
// status line. The arithmetic lives in the engines.
//
// The options are process-wide: the options dialogs write them, the runs read them. The
// run state (collection tables, fixed-banker state, labels) lives from one run to the next.
//
// The runs share that state, so only one runs at a time: while a run hands the message loop
// its turns, a second run is refused at once (RunResult::Busy), and the run holds what it
// uses program-wide through its hooks (MatchRunHooks::hold) so no other run or command
// changes it in between.
//
// The media files of the current issue are the ".zsm" files of its folder. Every step that
// fails (a collection-pass file, an engine's step, a folder, the index file) is counted and
// the run goes on; the end status then says how many files and steps failed instead of the
// plain completion text.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/cStakeSet.h"
#include "stats/FixedBankerMatch.h"
#include "stats/MatchKernel.h"
#include "stats/OddsMatchTables.h"

namespace stats {

// ---- options -----------------------------------------------------------------------------

// The odds-matching dialog's options.
struct OddsMatchOptions {
    int32_t MatchFromIndex = 0;  // first issue (issue-table position)
    int32_t MatchToIndex = 0;    // last issue, never below MatchFromIndex
    QString MatchOutFolder;      // "" after the dialog was cancelled
    bool MatchOddsKind = false;  // true: "威廉希尔赔率"
    int32_t MatchSortMethod = 0;
    int32_t MatchOutputs = 0;  // OddsMatchOutput bits; 0 unless the statistics run was chosen
    QString MatchTable3File;
    QString MatchTable4File;
    bool BankerSortFlag = true;
    QString MatchTableFreeFile;
    QString MatchTableExtFile;
    int32_t MatchAnyMinus = 4;
    int32_t MatchExtModifiers = 0;
    QString MatchSingleFolder;
    QStringList MatchSingleFiles;

    // Empties the output folder and the five front inputs (dialog cancelled or closed).
    void ClearFrontInputs(bool alsoOutFolder);
};
OddsMatchOptions& MatchOptions();

// The options of one of the two matching tools.
struct MatchToolOptions {
    QString TableAFile, TableBFile;
    QStringList StakeFiles;
    QString SourceFolder;   // average tool only: the source media, ending with a separator
    QString LibraryFolder;  // average tool only: the media library
};
MatchToolOptions& ProMatchOptions();
MatchToolOptions& AveMatchOptions();

// ---- run state ---------------------------------------------------------------------------

struct MatchRunState {
    OddsMatchTables Tables;        // the collection pass's five tables
    BankerMatchState Banker;       // BankerOrder, BankerPairRank and the sort flag
    QStringList StakeTableLabels;  // labels of the last single-stake, combined or average run
};
MatchRunState& MatchState();

// ---- reporting -----------------------------------------------------------------------------

enum class MatchRunKind { None, Statistics, Banker, Any, Ext, Single, Pro, Ave };

// What a run reports and asks of its window. Empty members do nothing.
struct MatchRunHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t length, const QString& caption)> startProgress;
    std::function<void(int32_t value)> setProgress;
    std::function<void()> stopProgress;
    std::function<void()> yield;
    std::function<void(bool enabled)> hotkeyTimer;
    // Holds, program-wide, what a run of this kind uses across its turns (its window decides:
    // the working set, the match tables, and the current issue and the issue list for the runs
    // whose collection pass walks past issues). Returns the refusal, which names the run that
    // holds some of it (the run is then refused with it on the status line), or an empty text
    // when held; release ends the hold. Empty: nothing to hold.
    std::function<QString(MatchRunKind kind)> hold;
    std::function<void()> release;
};

enum class RunEnd {
    Done,     // went through (some steps may have failed)
    Checked,  // ended at a check with its message
    Busy,     // refused: another matching run is under way
};

struct RunResult {
    MatchRunKind Kind = MatchRunKind::None;
    RunEnd End = RunEnd::Done;
    int32_t Files = 0;        // media files handed to the engine
    int32_t FailedFiles = 0;  // of those, the files (or authors) with a failed step
    int32_t FailedSteps = 0;
};

// The end text: `done` when nothing failed, else the counts of failed files and steps.
QString MatchEndStatus(const QString& done, int32_t failedFiles, int32_t failedSteps);

// True while a matching run is under way.
bool MatchRunActive();

// ---- the runs --------------------------------------------------------------------------------

// Which run the options ask for: the single-stake run when the single folder exists and
// holds files, else the any, extended, fixed-banker run by their table texts, else the
// statistics run; None when the output folder is empty or missing.
MatchRunKind OddsMatchDispatch(const OddsMatchOptions& options);

// The odds-matching command: shows the dialog (which writes MatchOptions), turns the
// message loop twice and runs the chosen run. Nothing when the dialog was cancelled.
RunResult OddsMatchRun(const std::function<void()>& showDialog, const MatchRunHooks& hooks);

RunResult OddsMatchStatRun(const MatchRunHooks& hooks);
RunResult BankerMatchRun(const MatchRunHooks& hooks);
RunResult AnyMatchRun(const MatchRunHooks& hooks);
RunResult ExtMatchRun(const MatchRunHooks& hooks);
RunResult SingleMatchRun(const MatchRunHooks& hooks);
// The runs of the combined and the average matching tools (ProMatchTable, AveMatchTable).
RunResult MediaMatchPro(const MatchRunHooks& hooks);
RunResult MediaMatchAve(const MatchRunHooks& hooks);

// ---- helpers ---------------------------------------------------------------------------------

// The match table of a file; empty (mark 0) when the path is empty or the file is missing
// or unreadable.
MatchConditionTable ReadMatchTable(const QString& path);
// The table with match type 3 ("相似匹配") on every condition from `from` on.
MatchConditionTable WithSimilarFrom(const MatchConditionTable& table, int32_t from);
// The single-bet tables of the files in list order; tables without bets are dropped.
std::vector<model::cStakeSet> LoadStakeTables(const QStringList& paths, const MatchRunHooks& hooks);
// The ".zsm" files of the current issue's folder.
QStringList CurrentIssueMediaFiles();

// Display names of "|"-joined paths, joined by "|" (empty names left out).
QString SourceNamesOf(const QString& paths);

struct FileLineEntry {
    QString Path;
    int32_t Lines = 0;
};
// A file: one entry with its line count, which is returned. A folder: every file but
// `excluded` with a line count above 0, and the sum. 0 and no entries otherwise.
int32_t ListFileLines(const QString& path, std::vector<FileLineEntry>& entries, const QString& excluded);

}  // namespace stats
