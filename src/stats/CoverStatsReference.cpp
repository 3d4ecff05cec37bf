/*
 * Lists each media's bets one by one, adds them to byte counters indexed by bet code, then groups
 * the codes by count. Two counters are filled in one pass, since only the end of the list shows
 * whether two or more rows are selected; the final loop reads just one of them.
 */
#include "stats/CoverStatsReference.h"

#include <algorithm>

#include "model/cQuarnelby.h"

namespace stats {

CoverStatResult MediaCoverStatReference(std::span<const CoverMediaItem> media, bool localMediaCover) {
    CoverStatResult r;
    if (media.empty()) return r;
    std::vector<uint8_t> all(size_t(model::kStakeCount), 0), sel(size_t(model::kStakeCount), 0);
    int32_t s = 0, top = 0;
    int64_t betsAll = 0, betsSel = 0;
    auto bump = [&top](uint8_t& c) {
        if (c != 255) ++c;
        top = std::max<int32_t>(top, c);
    };
    for (const CoverMediaItem& item : media) {
        // Counted before the skip below, so a killed or empty selected row still helps switch the
        // result to the selected media.
        if (item.selected) ++s;
        if (item.killed || !item.hasItems) continue;
        model::cQuarnelby q;
        q.setMasks(item.masks);
        if (q.Games() != model::kMatches && !localMediaCover) continue;
        const std::vector<int32_t> codes = q.Stakes();
        const int64_t bets = int64_t(codes.size());
        // From the second selected row on, all can no longer be the result and stops growing; sel
        // has been filled since the first selected row.
        if (s < 2) {
            betsAll += bets;
            if (item.selected) betsSel += bets;
            for (int32_t code : codes) {
                bump(all[size_t(code)]);
                if (item.selected) bump(sel[size_t(code)]);
            }
        } else if (item.selected) {
            betsSel += bets;
            for (int32_t code : codes) bump(sel[size_t(code)]);
        }
    }
    const bool useSel = s >= 2;
    const std::vector<uint8_t>& used = useSel ? sel : all;
    r.CoverBetTotal = useSel ? betsSel : betsAll;
    std::vector<std::vector<model::StakeCode>> sets(size_t(top) + 1);
    for (int32_t code = 0; code < model::kStakeCount; ++code)
        if (const uint8_t c = used[size_t(code)]) {
            sets[c].push_back(code);
            ++r.Covered;
        }
    r.CoverSets = CoverSetTable::FromLists(sets);
    return r;
}

}  // namespace stats
