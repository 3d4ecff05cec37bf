#pragma once
// The run of "批量智能媒体生成与筛选" without its window: `repeat` batches of `count` media of one
// layout drawn from the draw table of a basis (the current issue's odds or votes, or the
// stake distribution); each batch gives the media of the lowest (or highest) expectation and
// its partner, the first other media of the batch that agrees with it at exactly one match;
// the pair is written as two lines ("A" and "B") into one output file. The file is replaced
// as a whole when the run ends, a stop included; a failure leaves the old file.
#include <QString>
#include <cstdint>
#include <functional>

#include "model/GenIntMedia.h"
#include "tools/kit/RunScope.h"

namespace genvariants {

// The window's controls as they stand when a run starts.
struct IntBatMControls {
    QString output;                               // txtOutput
    bool descending = false;                      // optSort(1)
    QString gamesText = QStringLiteral("14");     // cboGames
    int32_t basis = 2;                            // optBase: 0 odds, 1 votes, 2 stake distribution
    int32_t format = 2;                           // optFormat: 0 Quarnelby/Kelvara, 1 super media, 2 compact
    QString repeatText = QStringLiteral("1000");  // txtRepeat
    QString countText = QStringLiteral("100");    // txtCount
    QString mediaText;                            // the chosen cboMedia item; empty: none
    bool enhanced = true;                         // chkEnhanced
    bool fixedSeed = false;                       // a modifier key held at the release
};

struct IntBatMHooks {
    kit::Reporter report;
    bool* busy = nullptr;
    bool* stop = nullptr;
    std::function<void()> ended;  // after the busy flag is cleared
    std::function<void()> yield;  // a turn of the message loop
    QString holder;               // the window's caption in the refusals of other runs
    ui::ToolWindow* window = nullptr;  // its close box during the run says why (may be null)
};

struct IntBatMResult {
    bool started = false;  // false: a run was already going on
    bool refused = false;  // a check failed (its message is the status)
    bool failed = false;   // a failure ended the run (its description is the status)
    bool stopped = false;
    int32_t pairs = 0;
    QString status;
};

IntBatMResult RunIntBatM(const IntBatMControls& c, const IntBatMHooks& h);

// "批量智能媒体生成并筛选完毕。总计输出：" n "组。"
QString IntBatMDoneText(int32_t pairs);

// One line of a pair (without its line end): format 0 "智能媒体" TAB "媒体_" number tag TAB the
// plain items joined by "-"; 1 the super-media line "Y|媒体" number tag "|" compact items
// "|0-14|0-14|保留"; 2 the compact items alone.
QString IntBatMPairLine(int32_t format, const model::IntMasks& masks, const QString& number, QChar tag);

// The bet counts of the layouts of at most n matches with results on more than one outcome
// (triples + doubles <= n), in table order, joined by ", "; empty for n outside 1..14.
QString IntBatMBetCountList(int32_t n);

}  // namespace genvariants
