#pragma once
// The runs of the any-N batch generator without its window. For every issue of an issue set
// the run makes that issue current, builds the draw table of the chosen basis (odds, votes,
// or the stake distribution of the issue's media of a name pattern), narrows it to the chosen
// matches when the match boxes decide, and draws groups of unique any-N media, each group
// written as one media file named by the output template or, without tokens, in a folder per
// issue. Four kinds share the skeleton: one stake kind in groups (Batch), one group per issue
// (OneGroup), the task list task by task (ByTask) and all tasks merged in each group (Merged).
//
// The window hands over its controls as plain data; the run reports through the hooks. On
// every way out the current issue is put back.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "generate/TaskList.h"

namespace vb {
class RndGenerator;
}

namespace generate {

enum class IntBat9Kind { Batch, OneGroup, ByTask, Merged };

// The window's controls as they stand when a run starts.
struct IntBat9Controls {
    QString output;                // txtOutput
    QString gamesText;             // cboGames
    int32_t basis = 0;             // optBase: 0 odds, 1 votes, 2 stake distribution
    QString classPattern;          // cboClass (empty: ".*")
    int32_t gamesMode = 0;         // optGames: 0 any, 1 first-choice order, 2 match number, 3 home order
    std::array<bool, 14> games{};  // chkGame(0..13)
    int32_t formatCode = 0;        // MediaTextCode of the chosen optFormat button
    QString extension = QStringLiteral(".txt");  // and its file extension
    // GetIssueSet of the issue frame; asked once, after the first checks (may raise vb::Error).
    std::function<std::vector<int32_t>()> issueSet;
    QString groupText, countText;            // txtGroup, txtCount
    QString mediaText;                       // cboMedia's selected item ("96[1,5,1]"); empty: none selected
    bool disperse = false;                   // chkDisperse
    int32_t disperseIndex = -1;              // cboDisperse's list index
    bool enhanced = false, reverse = false;  // chkEnhanced, chkReverse
    QString timesText;                       // txtTimes
    TaskList tasks;                          // the task list (copied: a run never sees later edits)
    int32_t gamesCount = 0;                  // m_GamesCount, the N the task layouts are measured against
    // The template function of the output names (FileName2Convert of the window).
    std::function<QString(const QString& tmpl, const QString& base, int32_t issue, const QString& stake,
                          int32_t count, const QString& group)>
        fileName;
};

struct IntBat9Hooks {
    std::function<void(const QString&)> status;  // SetPanelText
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    std::function<void(const QString&)> progressText;  // lblProgress
    std::function<void(bool running)> runningChanged;  // lblProgress / lblTimes, txtTimes
    std::function<void()> yield;                       // a turn of the message loop
    bool* stop = nullptr;             // the window's stop flag: cleared when the run starts, set by Esc
    bool* busy = nullptr;             // the window's busy flag: a run refuses to start while it is set
    vb::RndGenerator* rnd = nullptr;  // the program's source when null
};

struct IntBat9Result {
    bool refused = false;  // a check failed (or the window was busy): nothing started
    bool started = false;  // the run reached its start
    bool failed = false;   // the error exit
    bool stopped = false;  // Esc ended it
    int32_t files = 0;
    int64_t media = 0;
    int64_t givenUp = 0;             // items given up: the distance could not be met
    int64_t undrawn = 0;             // items given up: the kernel could not complete the layout
    std::vector<int32_t> notListed;  // issues that IssueIndex does not hold: skipped
    QString status;                  // the text left in the status panel
};

// The texts of the runs.
QString IntBat9DoneText();  // "批量智能媒体生成完毕。"
// What the end text adds for the items given up ("" when none).
QString IntBat9GivenUpText(int64_t givenUp, int64_t undrawn);
QString IntBat9LayoutTooLargeText();
QString IntBat9BadClassText();

// One run (RunBatchGeneration, the one-group run, GenerateByTask, GenerateMerged). `runNo`
// is m_RunNo: a non-zero value replaces "<次序>" in template paths.
IntBat9Result RunIntBat9(IntBat9Kind kind, const IntBat9Controls& controls, int32_t runNo,
                         const IntBat9Hooks& hooks);

// The repetition of the buttons cmdGen, cmdOneByOne and cmdTask: when txtTimes of the first
// reading is a number n, n runs with runNo 1..n (the controls read afresh for each), then
// "批量智能媒体生成完毕，总计执行：" txtTimes "次。" and, when some of them did not finish,
// how many and what they said (each text once); when a check refused every one of them,
// nothing ran and the text is only what they said. Otherwise one run with runNo 0. `runNo`
// keeps the last value.
struct IntBat9Repeat {
    bool repeated = false;  // txtTimes was a number: the runs were repetitions 1..n
    int32_t runs = 0;
    int32_t failedRuns = 0;
    bool stopped = false;              // Esc ended one of the repetitions
    std::vector<int32_t> stoppedRuns;  // the numbers of those Esc ended, ascending
    int32_t wholeRuns = 0;             // repetitions that ran to their end
    int64_t givenUp = 0, undrawn = 0;  // items given up in all repetitions (as IntBat9Result)
    QString status;
};
IntBat9Repeat RepeatIntBat9(IntBat9Kind kind, const std::function<IntBat9Controls()>& readControls,
                            int32_t& runNo, const IntBat9Hooks& hooks);

// The output path of a group, as the run builds it (the folder is not created).
// `stake` is the stake-count text ("" merged), `group` the padded group text ("" one group).
QString IntBat9Path(IntBat9Kind kind, const IntBat9Controls& c, int32_t issue, int32_t runNo,
                    const QString& stake, int32_t count, const QString& group);

}  // namespace generate
