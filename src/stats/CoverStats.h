#pragma once
// Cover statistics over all 3^14 single bets: for every bet, how many media of a working set
// (or of its selected media) contain it, and the bets grouped by that count (the cover sets).
//
// The counters are single bytes that stop at 255, so 255 means 255 or more. A media's bets
// are never listed one by one: its admitted results of matches 1..7 (the high half of the
// stake code) and of matches 8..14 (the low half, at most 2,187 codes) are listed once, and
// every high code adds 1 over the low list, whose runs of neighbouring codes are added as
// vectors.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "model/BetCodes.h"

namespace stats {

// One media of the working set as the cover statistics read it.
struct CoverMediaItem {
    model::MaskItems masks{};
    bool hasItems = false;  // false: a media without items (it has no bets)
    bool killed = false;
    bool selected = false;  // its row is selected in the media list
};

// The progress and message-loop turns of a long run. Empty members do nothing.
struct CoverRunHooks {
    std::function<void(int32_t max, const QString& caption)> start;
    std::function<void(int32_t value)> progress;
    std::function<void()> stop;
    std::function<void()> yield;
};

// CoverSets: entry n lists the bets covered exactly n times (n = 255: 255 times or more), in
// ascending code order. Entry 0 is always empty. A table that was never built has no entries
// (upper bound -1).
class CoverSetTable {
public:
    CoverSetTable() = default;
    CoverSetTable(CoverSetTable&&) noexcept = default;
    CoverSetTable& operator=(CoverSetTable&&) noexcept = default;

    int32_t UBound() const { return offsets_.empty() ? -1 : int32_t(offsets_.size()) - 2; }
    bool Built() const { return !offsets_.empty(); }
    // The bets of entry n; empty outside 0..UBound.
    std::span<const model::StakeCode> Set(int32_t n) const;
    int64_t Size(int32_t n) const { return int64_t(Set(n).size()); }
    // The summed sizes of all entries.
    int64_t Total() const { return offsets_.empty() ? 0 : offsets_.back(); }

    // A table of the given lists (entry n = lists[n]).
    static CoverSetTable FromLists(const std::vector<std::vector<model::StakeCode>>& lists);
    // Room for entries 0..sizes.size() - 1 of the given sizes, one flat array; the entries are
    // then written through Fill.
    void Allocate(std::span<const int64_t> sizes);
    model::StakeCode* Fill(int32_t n) { return codes_.get() + offsets_[size_t(n)]; }

private:
    struct FreeCodes {
        void operator()(model::StakeCode* p) const;
    };
    std::unique_ptr<model::StakeCode[], FreeCodes> codes_;
    std::vector<int64_t> offsets_;  // entry n runs from offsets_[n] to offsets_[n + 1]
};

struct CoverStatResult {
    CoverSetTable CoverSets;
    // The bets of the media whose bets went into the counter table the sets come from (the
    // selected media once two or more rows are selected).
    int64_t CoverBetTotal = 0;
    // Distinct bets covered at least once.
    int32_t Covered = 0;
};

// The bet codes a media adds to the counters: its masks with every unpicked match made full
// when it picks fewer than 14 matches and localMediaCover is on. False when the media takes
// no part (killed, no items, no bets, or fewer than 14 picks with localMediaCover off).
bool CoverMasks(const CoverMediaItem& media, bool localMediaCover, model::MaskItems& out);

// The cover statistics of a working set, media in list order. Killed media are skipped.
// With fewer than two selected media every other media counts; with two or more, only the
// selected ones. An empty list gives an empty result (no sets built).
// Progress: "覆盖统计" over the media (a turn every 16), then over the codes (a turn every
// 19,683).
CoverStatResult MediaCoverStat(std::span<const CoverMediaItem> media, bool localMediaCover,
                               const CoverRunHooks& hooks = {});

// ---- display ----

// The text of the tree node of entry n: "覆盖" + n (or "255+") + "次(" + size + "；" + prize +
// ")", prize the whole part of firstPrizeRate x coverBetTotal x 2 / n.
QString CoverNodeText(int32_t n, int64_t size, int64_t coverBetTotal, float firstPrizeRate);

struct CoverNode {
    QString key;   // "Cover-" + n
    QString text;  // CoverNodeText
    int32_t level = 0;
};
// The nodes of the non-empty entries 1..UBound, ascending.
std::vector<CoverNode> CoverTreeNodes(const CoverSetTable& sets, int64_t coverBetTotal, float firstPrizeRate);

// The rows of the stake list for one set: its first 10 bets in dash form; when the set holds
// more, "......" and "总计：" + size + "注。".
std::vector<QString> CoverSetRows(std::span<const model::StakeCode> set);

}  // namespace stats
