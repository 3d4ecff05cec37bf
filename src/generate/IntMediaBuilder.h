#pragma once
// The builder of one filtered intelligent media for the batch generation windows, and the
// pieces a window's run puts around it: the draw table of the run's basis, the reset of the
// program's random source, and the finisher that sorts, names and writes one group.
//
// A run owns an IntBuildRun: the media filter (built once when the run starts), the keys of
// the media made so far in the run, the stop flag that Esc sets and the yield through which
// the window stays responsive.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "generate/StakeSequence.h"
#include "generate/UniqueDraw.h"
#include "model/GenIntMedia.h"
#include "model/OutcomeTable.h"

namespace filter {
class cFilter;
}
namespace groups {
class cMediaGroupA;
}

namespace generate {

struct IntBuildRun {
    // The run's media filter; nullptr (or a filter that sets no condition) passes every draw.
    const filter::cFilter* filter = nullptr;
    // A further test of the masks beside the filter (a window's screening rows); a draw must
    // pass both. Empty: none.
    std::function<bool(const model::IntMasks&)> screen;
    // The keys of the media made in this run (one issue's run).
    DrawnKeySet keys;
    // Set by the window (Esc) while the run yields; read after every failing draw.
    const bool* stop = nullptr;
    // Called once every 100 draws of a BuildIntMedia call.
    std::function<void()> yield;
    // Draws made over the run (all calls), for the callers' and tests' counts.
    int64_t draws = 0;

    bool stopped() const { return stop && *stop; }
};

enum class IntBuildResult {
    New,      // passed the filter and new to the run (its key is now held)
    Repeat,   // passed the filter, but every try repeated a media of the run
    Stopped,  // the stop flag ended the drawing before a draw passed: no media
    NoDraw,   // the kernel gave its empty marker (table or layout unusable): no media
};

// One media of `triples` triple and `doubles` double matches: with fixedMatches empty drawn
// by GenIntMedia(triples, doubles, games) on the standard table, otherwise by GenIntMediaC
// on the table narrowed to those matches. Each try draws until a media passes the filter
// and the screen
// (no count limit; the stop flag ends it) and returns it when its key is new; a repeat goes
// on with the next try; when every try repeats, the last passing draw is returned as a
// Repeat. `tries` below 1 counts as 1. `out` holds the masks for New and Repeat only.
IntBuildResult BuildIntMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                             const std::vector<int32_t>& fixedMatches, int32_t tries, IntBuildRun& run,
                             model::IntMasks& out, vb::RndGenerator& rnd);
// The same on OutcomeTable and the program-wide random source.
IntBuildResult BuildIntMedia(int32_t triples, int32_t doubles, int32_t games,
                             const std::vector<int32_t>& fixedMatches, int32_t tries, IntBuildRun& run,
                             model::IntMasks& out);
inline bool HasMedia(IntBuildResult r) { return r == IntBuildResult::New || r == IntBuildResult::Repeat; }

// GenUniqueBets without a game count: every media spans the 14 matches (GenIntMediaB).
bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t tries,
                   DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd);

// The draw table of a basis of the batch windows (0 the current issue's odds probabilities,
// 1 its vote shares, 2 StakeDistribution) assigned to OutcomeTable, also when it comes out
// empty. False with the window's message: "没有有效的注码分布数据。" for basis 2 without a
// 14-match distribution (OutcomeTable then untouched), "赔率/投票/注码分布数据错误。" for an
// empty table.
bool BuildRunOutcomeTable(int32_t basedOn, QString* message = nullptr);

// Whether every draw of the layout completes on a standard table (14 blocks): enough
// matches hold entries of two results, and of three, that the second results can never use
// up the matches that could take a third one. A layout this refuses may still come out now
// and then; the kernels then give their empty marker.
bool TableCompletesLayout(const model::DrawTable& table, int32_t triples, int32_t doubles);

// Before a run: restart the program's random source at its fixed start (equal inputs give
// equal media) or reseed it from the clock.
void ResetRunRandom(bool fixedStart);

// "0" repeated to the number of digits of `total` (at least one): the Format pattern of the
// running numbers of a run.
QString ZeroPattern(int64_t total);

// The finishing of one generated group: its order (by default ascending bet count), Exclude
// repeats when asked, Rename every media `name` with the author `authorPrefix` + its running
// number (from `runningNumber`, written with ZeroPattern(total)), then the group's MediaText
// in `formatCode` written as the whole file `path` in one atomic write (GBK). `runningNumber`
// advances by the media kept. Returns false (file untouched, `error` set) when the write
// fails; an empty group writes nothing and returns true.
struct GroupFinish {
    // The order: kSortByBetCount (Sort), a key 2..11 of cMediaGroupA::MediaSort, any other
    // value none; `descending` for the MediaSort keys.
    static constexpr int32_t kSortByBetCount = -1;
    int32_t sortKey = kSortByBetCount;
    bool descending = false;
    bool exclude = false;
    QString name = QStringLiteral("智能媒体");
    QString authorPrefix = QStringLiteral("智能媒体");
    int64_t total = 0;
    int32_t formatCode = 0;
    QString firstLine;  // a heading line written before the media (empty: none)
};
bool FinishIntGroup(groups::cMediaGroupA& group, const GroupFinish& how, int32_t& runningNumber,
                    const QString& path, QString* error = nullptr);
// The order, exclusion and names of FinishIntGroup without the file.
void ArrangeIntGroup(groups::cMediaGroupA& group, const GroupFinish& how, int32_t runningNumber);
// The group's text as FinishIntGroup writes it, written atomically (an empty group gives an
// empty file). False when the write fails, with `error` naming the file and the reason
// ("无法写入文件：<file>（<reason>）").
bool WriteIntGroup(const groups::cMediaGroupA& group, const GroupFinish& how, const QString& path,
                   QString* error = nullptr);

// One slot of a stake-count pool (ExpandStakeSequence), every slot with equal chance.
int32_t DrawPoolSlot(const StakeSlots& pool, vb::RndGenerator& rnd);

}  // namespace generate
