#pragma once
// The common filter of the Tromsel window (its 媒体过滤 page): the conditions are those of the
// media filter dialog (mediafilter::FilterPanelValues, built over the Select-12 rows with
// the Tromsel captions, batchfilter::TromselSchema), read with one difference: a decimal
// range of two parts that are no numbers is the open range -1e9..1e9, not refused.
//
// It serves twice:
//   - the command row acts on the working set at once: 过 滤 kills the live media that fail
//     the conditions (RunTromselFilter), 删 除 / 反 删 / 恢 复 remove the killed media, keep
//     only them, or revive them (RunKilledCommand);
//   - the pipeline and its batch run take every media through EvalCommonFilter (the
//     conditions when 常规过滤 is on, the type rules when Tromsel过滤 is on) and may sort and
//     cut the survivors with SortSelectCandidates.
#include <QString>
#include <cstdint>
#include <functional>

#include "filter/cFilter.h"
#include "tools/mediafilter/FilterPanel.h"
#include "tools/mediafilter/MediaFilterRun.h"
#include "tools/tromsel/TromselCandidates.h"
#include "tools/tromsel/TromselTypes.h"

class MainServices;
class MediaWorkingSet;

namespace tromsel {

using CommonFilterValues = mediafilter::FilterPanelValues;

// A new condition from the ticked rows whose texts are accepted. A whole number beyond a
// Long in a ticked row is not accepted (its row is left out), or, with `raiseOverflow`,
// raises the overflow (vb::Error 6).
filter::cFilter BuildTromselFilter(const CommonFilterValues& v, bool raiseOverflow = false);

// What the common filter step reads: the condition (CommonFilter) and the two switches.
// normalOn: 常规过滤 is ticked and the condition reports FilterOK; tromselOn: Tromsel过滤 is
// ticked. The type table is the window's, brought up to date with the shown type first.
struct CommonFilterState {
    filter::cFilter filter;
    bool normalOn = false;
    bool tromselOn = false;
    TromselTypeTable types = DefaultTromselTypeTable();
};

// The state for one run: builds the condition when 常规过滤 is ticked.
CommonFilterState MakeCommonFilterState(bool chkFilterNormal, bool chkFilterTromsel,
                                        const CommonFilterValues& v, const TromselTypeTable& types);

// Whether the media stays a candidate: not killed, passing the condition when normalOn, and
// admitted by the type rules when tromselOn (TromselTypeAdmits).
bool EvalCommonFilter(const model::cQuarnelby& media, const CommonFilterState& s);

// The common filter step over the whole working set: the positions that pass, in set order.
// With services in the context: progress "Tromsel排序/过滤", one unit per media, and a turn
// of the message loop at media 1, 33, 65 ...; without them neither (the batch run).
TromselCandidates CommonFilterPass(const MediaWorkingSet& ws, const CommonFilterState& s,
                                   const StepContext& ctx);

// The candidates ordered by one of the eleven sort keys (groups/SortAndTake.h; descending
// reads 1000000000 - key), positions from..to (0-based, both included) of that order. An
// empty list comes back unchanged.
TromselCandidates SortSelectCandidates(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                                       int32_t key, bool descending, int32_t from, int32_t to);

// 过 滤: kills the live media of the working set that fail the condition and closes with
// "滤掉媒体：k条。"; no usable condition: "未设置过滤条件，无法过滤。" and nothing changes. The
// type rules play no part. A run that kills nothing leaves an earlier change mark of the set
// as it was. The set and the current issue are held for the run's length under `holder` (the
// window's caption); when another run holds either, nothing is filtered and its refusal goes
// to the status line.
mediafilter::FilterRunResult RunTromselFilter(MediaWorkingSet& ws, MainServices& services,
                                              const filter::cFilter& condition, bool& busy,
                                              const QString& holder, const std::function<void()>& yield = {});

// 删 除, 反 删 and 恢 复 on the main window's working set (nothing without one).
enum class KilledCommand { Delete, DelRev, Restore };
void RunKilledCommand(MainServices& services, KilledCommand command);

}  // namespace tromsel
