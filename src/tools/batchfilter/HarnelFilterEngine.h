#pragma once
// The engine of the batch filter with exclusion and discretization (frmFilterHarnel). One
// media file goes through fixed stages: the issue named in its file name made current (its
// data reloaded when its files changed), the condition (cFilter::Eval) line by line in file
// order, the removal of repeated media or the discretization in file order, the sort by one
// of eleven keys (or file order), the run of positions, and one output file of the chosen
// lines exactly as read: <output folder><base>(<count>)<ext>, or beside the input as
// 过滤_<base>(<count>)<ext> when there is no output folder.
//
// Reading, the slice, the names and the run loop are BatFilterEngine's.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "filter/cFilter.h"
#include "tools/batchfilter/BatFilterEngine.h"

namespace model {
class cQuarnelby;
}

namespace batchfilter {

// The items of the sort combo; item i is key i + 1 (0: file order).
QStringList HarnelSortKeyNames();
constexpr int kHarnelSortKeys = 11;
// The value of a media under key 1..11; the cold/hot index and the expected hits are taken
// under ExpectBasis as it stands.
float HarnelSortValue(const model::cQuarnelby& media, int sortKey);

// The items of the discretization combo: "N-1" .. "N-13"; item i is level i + 1.
QStringList HarnelDisperseNames();
constexpr int kHarnelDisperseLevels = 13;

struct HarnelOptions {
    bool exclude = false;  // keep the first of media with equal masks
    int32_t disperse = 0;  // discretization level 1..13; 0 none
    BatSelection sel;      // sort key 0..11, direction, slice
};

// The run's choice from the two boxes and the level combo's index: discretization wins over
// exclusion; without discretization the level is 0.
void ResolveHarnelReduction(bool excludeChecked, bool disperseChecked, int levelIndex, HarnelOptions& o);

// Filters one media file and writes its output. `runIssue` is the position made current
// for a file whose name holds no listed issue. Leaves the file's issue current. Never
// raises: a failure ends this file and is reported in the outcome (nothing is written).
BatFileOutcome FilterMediaFileEx(const QString& path, const filter::cFilter& condition,
                                 const HarnelOptions& opt, const QString& outputFolder, int32_t runIssue,
                                 const std::function<void()>& yield = {},
                                 util::ListedInputs* listed = nullptr);

// The run over the list in list order. The issue current when it starts is its run issue,
// and is current again when it returns, also through an exception. `each` returns false to
// leave the loop (the stop flag).
BatRunSummary FilterMediaFilesEx(const QStringList& paths, const filter::cFilter& condition,
                                 const HarnelOptions& opt, const QString& outputFolder,
                                 const std::function<bool(int32_t done)>& each,
                                 const std::function<void()>& yield = {},
                                 const std::function<void(int32_t i)>& before = {});

}  // namespace batchfilter
