// Runs that mark media killed (discretization, match-count exclusion, uniquifying,
// selection by matches) and the sweeps that rewrite every media's masks (exchange,
// replace, the two reverses).
#include <QSet>
#include <algorithm>
#include <bit>
#include <limits>

#include "platform/ui/UiYield.h"
#include "uikit/StatusServices.h"
#include "workset/MediaWorkingSet.h"

namespace {

// 14 masks, four bits a match.
uint64_t packMasks(const model::cQuarnelby& m) {
    // Match i takes bits 4*i to 4*i+3, so masks 3 and 1 for the first two matches give 0x13; the
    // 14 matches fill 56 of the 64 bits.
    uint64_t p = 0;
    const model::MaskItems& items = m.masks();
    for (int i = 0; i < model::kMatches; ++i) p |= uint64_t(items[size_t(i)] & 0xF) << (4 * i);
    return p;
}

// The number of matches whose masks differ.
inline int maskDistance(uint64_t a, uint64_t b) {
    // The XOR leaves a nonzero group of four bits where a match differs, and the folding gathers
    // each group into its lowest bit. For 0x13 and 0x15 the XOR is 6, which folds to one set bit:
    // distance 1, though two bits differ.
    uint64_t x = a ^ b;
    x = (x | x >> 1 | x >> 2 | x >> 3) & 0x1111111111111111ULL;
    return std::popcount(x);
}

}  // namespace

// Greedy thinning in list order: each living media kills the later ones that differ from it in
// fewer than k matches. After a full run any two survivors differ in at least k matches, and which
// ones survive depends on the order of the list. With k = 1 only equal mask sets are thinned.
int32_t MediaWorkingSet::MediaDisperse(int32_t k) {
    const int64_t n = Count();
    if (n < 2 || k < 1 || k > 13 || refuseBusy()) return 0;
    RunHold busy(*this);
    const int64_t pairs = n * (n - 1) / 2;
    // A bar beyond the 32-bit range moves in scaled steps.
    const int64_t scale = pairs / std::numeric_limits<int32_t>::max() + 1;
    // For 100000 media there are 4999950000 pairs, so scale is 3 and the bar ends at 1666650000.
    const int32_t barMax = int32_t(pairs / scale);
    const int64_t step = int64_t(StatusServices::stepFor(barMax)) * scale;
    startProgress(barMax, QStringLiteral("离散化"));

    std::vector<uint64_t> packed(static_cast<size_t>(n));
    std::vector<char> killed(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        packed[size_t(i)] = packMasks(list_[size_t(i)].media);
        killed[size_t(i)] = list_[size_t(i)].media.Killed() ? 1 : 0;
    }
    int64_t p = 0;
    int32_t marked = 0;
    bool stop = false;
    for (int64_t j = 1; j <= n - 1 && !stop; ++j) {
        if (killed[size_t(j - 1)]) {
            // A killed media is compared with nothing, but its n - j pairs still count, or the bar
            // would fall short of its end.
            p += n - j;
            setProgress(int32_t(p / scale));
            yieldNow();
        } else {
            const uint64_t ref = packed[size_t(j - 1)];
            for (int64_t l = j + 1; l <= n; ++l) {
                if (!killed[size_t(l - 1)] && maskDistance(ref, packed[size_t(l - 1)]) < k) {
                    // The loop reads only this copy of the killed state, so it has to change
                    // together with the entry; otherwise the media could be marked twice or go on
                    // killing others.
                    killed[size_t(l - 1)] = 1;
                    kill(list_[size_t(l - 1)], marked);
                }
                ++p;
                if (p % step == 0) setProgress(int32_t(p / scale));
                if (stopRequested()) {
                    stop = true;
                    break;
                }
                if (p % 16 == 1) yieldNow();
            }
        }
        // The branch for killed media has no stop test of its own, so a stop during its yield is
        // caught here.
        if (stopRequested()) stop = true;
    }
    stopProgress();
    // Reached after a stop too: the marks made so far stay and are taken off the count.
    mediaCount_ -= marked;
    if (marked > 0) dirty_ = true;  // nothing marked leaves the unsaved mark as it was
    notifyChanged(0, Count() - 1);
    WriteMediaPanel();
    return marked;
}

int32_t MediaWorkingSet::MediaOnlyGames(int32_t n) {
    if (list_.empty() || refuseBusy()) return 0;
    RunHold busy(*this);
    startProgress(Count(), QStringLiteral("排除非%1场媒体").arg(n));
    int32_t count = 0;
    for (int32_t i = 1; i <= Count(); ++i) {
        Entry& e = list_[size_t(i - 1)];
        // Media already killed are passed over, so the count holds new marks only.
        if (!e.media.Killed() && e.media.Games() != n) kill(e, count);
        setProgress(i);
    }
    mediaCount_ -= count;
    if (count > 0) dirty_ = true;
    notifyChanged(0, Count() - 1);
    stopProgress();
    WriteMediaPanel();
    return count;
}

// The first living media with a key stays and later ones are killed. Mode 1 compares the
// combination alone; any other mode also needs equal name and author, so one combination under two
// authors stays twice.
int32_t MediaWorkingSet::ExcludeDuplicates(int32_t mode) {
    const int32_t n = Count();
    if (n == 0 || refuseBusy()) return 0;
    RunHold busy(*this);
    startProgress(n, mode == 1 ? QStringLiteral("复式唯一化") : QStringLiteral("媒体唯一化"));
    QSet<QString> seen;
    seen.reserve(n);
    int32_t count = 0;
    const QString tilde = QStringLiteral("~");
    for (int32_t i = 1; i <= n; ++i) {
        Entry& e = list_[size_t(i - 1)];
        // A killed media does not enter its key either, so a living duplicate further down
        // survives.
        if (!e.media.Killed()) {
            const QString key = mode == 1
                                    ? e.media.Combo()
                                    : e.media.Name() + tilde + e.media.Author() + tilde + e.media.Combo();
            if (seen.contains(key))
                kill(e, count);
            else
                seen.insert(key);
        }
        setProgress(i);
    }
    mediaCount_ -= count;
    if (count > 0) dirty_ = true;
    stopProgress();
    notifyChanged(0, n - 1);
    WriteMediaPanel();
    return count;
}

int32_t MediaWorkingSet::SelectMediaByGames(const std::vector<int32_t>& SelectGames) {
    const int32_t n = Count();
    // An empty selection ends here instead of killing every media that has matches.
    if (n == 0 || refuseBusy() || SelectGames.empty()) return 0;
    RunHold busy(*this);
    startProgress(n, QStringLiteral("按场次筛选媒体"));
    int32_t count = 0;
    for (int32_t i = 1; i <= n; ++i) {
        Entry& e = list_[size_t(i - 1)];
        // The lists must be equal element by element: a media with further matches, or the same
        // ones in another order, is killed.
        if (!e.media.Killed() && e.media.GetGames() != SelectGames) kill(e, count);
        setProgress(i);
    }
    mediaCount_ -= count;
    if (count > 0) dirty_ = true;
    stopProgress();
    notifyChanged(0, n - 1);
    WriteMediaPanel();
    return count;
}

// ---- sweeps ----

template <typename F>
bool MediaWorkingSet::sweep(const QString& caption, const QString& done, F change) {
    if (refuseBusy()) return false;
    RunHold busy(*this);
    const int32_t n = Count();
    startProgress(n, caption);
    // Count() is read again each turn because the yield below can let the list shrink.
    for (int32_t i = 1; i <= n && i <= Count(); ++i) {
        Entry& e = list_[size_t(i - 1)];
        // Killed media are changed as well; only the stakes sum below leaves them out.
        change(e.media);
        writeCells(e, true);
        setProgress(i);
        if (i % 32 == 1) yieldNow();
    }
    stopProgress();
    panel(done);
    // A media left without any pick has the bet count -1 and adds nothing.
    float stakes = 0;
    // The change can alter any bet count, so the sum is made afresh: amounts 4, -1 and 2 give 6.
    for (const Entry& e : list_)
        if (!e.media.Killed()) stakes += float(std::max(e.media.Amount(), 0));
    mediaStakes_ = stakes;
    notifyChanged(0, Count() - 1);
    WriteMediaPanel();
    return true;
}

bool MediaWorkingSet::ExchangeMediaList(const std::vector<std::pair<int32_t, int32_t>>& ExchangeMap) {
    if (list_.empty() || ExchangeMap.empty()) return false;
    // Pairs outside the matches are passed over, so no media fails half-way.
    std::vector<std::pair<int32_t, int32_t>> map;
    // Matches count from 0 here. If no pair is left, the sweep still runs with an empty map and
    // returns true.
    for (const auto& pr : ExchangeMap)
        if (pr.first >= 0 && pr.first < model::kMatches && pr.second >= 0 && pr.second < model::kMatches)
            map.push_back(pr);
    return sweep(QStringLiteral("媒体场次置换"), QStringLiteral("媒体场次置换完毕。"),
                 [&](model::cQuarnelby& m) {
                     if (m.hasItems()) m.MediaExchange(map);
                 });
}

bool MediaWorkingSet::ReplaceMediaList(const std::vector<int32_t>& ReplaceGames, uint8_t ReplaceMask) {
    // A mask has three bits, one per outcome, so 7 is the largest accepted.
    if (list_.empty() || ReplaceMask >= 8 || ReplaceGames.empty()) return false;
    return sweep(QStringLiteral("媒体替换"), QStringLiteral("媒体替换完毕。"),
                 [&](model::cQuarnelby& m) { m.MediaReplace(ReplaceGames, ReplaceMask); });
}

bool MediaWorkingSet::ReverseMediaList() {
    if (list_.empty()) return false;
    return sweep(QStringLiteral("媒体反转"), QStringLiteral("媒体反转完毕。"),
                 [](model::cQuarnelby& m) { m.MediaReverse(); });
}

// Same captions and sweep as ReverseMediaList; only the model call differs, Reverse in place of
// MediaReverse.
bool MediaWorkingSet::ReverseMediaListFull() {
    if (list_.empty()) return false;
    return sweep(QStringLiteral("媒体反转"), QStringLiteral("媒体反转完毕。"),
                 [](model::cQuarnelby& m) { m.Reverse(); });
}
