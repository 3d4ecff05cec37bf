#pragma once
// The main window's intelligent media generation, without its windows: the generation
// request the dialog fills, the three bases, the seeding, and the four runs (into the
// working set, into one file, into numbered group files, a task list into the working set).
// Every media is drawn with cQuarnelby::Intelligence (the GenIntMediaB draw).
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "generate/TaskList.h"
#include "model/IssueRecord.h"
#include "model/OutcomeTable.h"

namespace model {
class cQuarnelby;
}

namespace generate {

// The generation request: set by the dialog, read by the runs. IntEnhanced and IntReverse
// are model::IntEnhanced / model::IntReverse.
struct IntRequest {
    int32_t IntMode = 0;  // 0 nothing, 1 working set, 2 one file, 3 group files, 4 task list
    int32_t IntBetIndex = -1;
    int32_t IntMediaCount = 0;
    int32_t IntBasedOn = 0;  // 0 odds probabilities, 1 vote shares, 2 stake distribution
    bool IntSame = false;
    QString IntExportFile;    // kept while the program runs
    QString IntExportFolder;  // kept while the program runs
    int32_t IntGroupCount = 0;
    std::vector<IntTask> IntTasks;
    int64_t IntTaskTotal = 0;
};

// The program's request.
IntRequest& IntRequestValues();

// The shares a basis names: the current issue's Probs (0) or Votes (1), StakeDistribution
// (2); nullptr for another basis or no current issue.
const model::OutcomeShares* BasisShares(int32_t basedOn);
// Whether the basis covers 14 matches; else the dialog's refusal text in `message`.
bool BasisUsable(int32_t basedOn, QString* message);
// "赔率虚拟", "投票虚拟", "注码分布虚拟" and "赔率", "投票", "注码".
QString BasisAuthorWord(int32_t basedOn);
QString BasisGroupWord(int32_t basedOn);
// The basis's draw table (IntReverse, IntEnhanced applied); empty when it is unusable.
model::DrawTable BuildBasisTable(int32_t basedOn);

// The restart of the program's random source at the fixed seed, so that the same table and
// layouts give the same media again; and the reseed from the clock.
void RestartRandomFixed();
void ReseedRandom();

// "智能媒体" and i padded with zeros to the digits of total.
QString IntMediaName(int64_t i, int64_t total);
// Group file g of `groups` in `folder`: the last five digits of the issue, ".mt=", g padded.
QString IntGroupFileName(const QString& folder, int32_t issue, int32_t g, int32_t groups);

// What the runs ask of the main window.
struct IntRunHooks {
    std::function<bool(const model::cQuarnelby&)> addMedia;  // one media into the working set
    std::function<void()> beginAdd, endAdd;                  // around the adds (one batch)
    std::function<void()> writeMediaPanel;                   // "媒体：n条；m注"
    std::function<void()> autoSizeColumns;                   // the media list's columns to their contents
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    std::function<void(const QString&)> status;
};

struct IntRunResult {
    bool ran = false;  // a run took place (not cancelled, a usable table)
    bool ok = false;   // it ended as it should (files written)
    int64_t made = 0;  // media added or written
    QString status;    // the final status text
};

// GenerateIntelligentMedia after the dialog: dispatches the request (steps 2 to 6) to one of
// the runs below; a cancelled request (IntBetIndex -1 or IntMode 0) runs nothing.
IntRunResult RunIntRequest(const IntRequest& r, const IntRunHooks& h);

// The single run: IntMediaCount media of row IntBetIndex into the working set, or into
// IntExportFile when `toFile`.
IntRunResult GenerateIntelligentSingle(const IntRequest& r, bool toFile, const IntRunHooks& h);
// ExportIntelligentGroups: `groups` files of IntMediaCount media in `folder`.
IntRunResult ExportIntelligentGroups(const IntRequest& r, const QString& folder, int32_t groups,
                                     const IntRunHooks& h);
// GenerateIntelligentTasks: the media of IntTasks into the working set.
IntRunResult GenerateIntelligentTasks(const IntRequest& r, const IntRunHooks& h);

}  // namespace generate
