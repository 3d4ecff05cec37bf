#pragma once
// The batch generation by stake-count sequence without its window: the checks of the
// window's inputs in their order, then a number of groups of intelligent media for the
// current issue, each media taking its bet count from a slot of the weighted sequence drawn
// uniformly and passing the run's media filter, each group sorted, made unique when asked,
// named with running numbers across the run and written as one file named by its group
// number ("01.txt" ...).
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "filter/cFilter.h"
#include "generate/StakeSequence.h"

namespace vb {
class RndGenerator;
}

namespace generate {

QString IntBatXDoneText();  // "批量智能媒体生成完毕。"

struct IntBatXInput {
    QString outputText;          // txtOutput
    QString gamesText = "14";    // cboGames
    QString groupText = "10";    // txtGroup
    QString sizeText = "100";    // txtSize
    QString taskText;            // txtTask
    QString repeatText = "100";  // txtRepeat (attempts; 10 when not a number, at least 1)
    int32_t basis = 0;           // optBase: 0 odds, 1 votes, 2 stake distribution
    bool enhanced = true;        // chkEnhanced
    bool exclude = true;         // chkExclude
    int32_t formatCode = 0;      // MediaTextCode of the chosen format
    QString extension = ".txt";  // and its file extension
    // How the n matches of a media are chosen: 0 anew for every media (n from gamesText),
    // 1 the checked boxes counted in the odds order (box i = ChoiceOrder[i]),
    // 2 the checked boxes as ticket positions (box i = match i + 1). In 1 and 2 n is the
    // number of checked boxes and OutcomeTable stays narrowed to them after the run.
    int32_t gamesMode = 0;
    std::vector<int32_t> checkedBoxes;  // ascending box indices 0..13
    // The error met while the run filter was built from the condition boxes (a bound beyond
    // its type): after the checks the run ends with it, before anything is drawn or written.
    QString filterFailure;
};

// The checks of a run's inputs that need no folder, in their order: the games (or the
// checked boxes), groups and size, the stake sequence. An empty text when they pass. A number
// of groups or of media per group beyond a Long raises the overflow (vb::Error 6).
QString IntBatXCheckFields(const IntBatXInput& in, int32_t& games, int32_t& groups, int32_t& size,
                           StakeSlots& slotRows);

struct IntBatXHooks {
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    // Turns of the message loop: every 256th media (1, 257 ...), after every group and every
    // 100 failing draws of one media.
    std::function<void()> yield;
    std::function<void(int32_t g, int32_t groups)> groupStarted;  // lblProgress
    bool* stop = nullptr;                                         // Esc; cleared when the run starts
    bool* busy = nullptr;                                         // set while the run goes
    vb::RndGenerator* rnd = nullptr;                              // null: the program's source
};

struct IntBatXResult {
    bool refused = false;  // a check failed; nothing started
    bool stopped = false;
    bool failed = false;
    int32_t files = 0;
    int64_t media = 0;
    QString status;  // the final status text
};

// Runs on the current issue's record. `runFilter` is the filter built from the condition
// block when the button was pressed.
IntBatXResult RunIntBatX(const IntBatXInput& input, const filter::cFilter& runFilter,
                         const IntBatXHooks& hooks);

}  // namespace generate
