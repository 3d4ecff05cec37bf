#include "tools/tromsel/TromselSteps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>

#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"
#include "uikit/MainServices.h"
#include "util/cArraySort.h"
#include "workset/MediaWorkingSet.h"

namespace tromsel {

// ---- small shared types ----

QString LargestGroup::toolTip() const {
    if (key.isEmpty() || count < 1) return QString();
    return QString::number(count) + QStringLiteral("：") + key;
}

void StepContext::start(int32_t max, const QString& caption) const {
    if (services) services->StartProgress(max, true, caption);
}
void StepContext::progress(int32_t value) const {
    if (services) services->SetProgress(value);
}
void StepContext::stop() const {
    if (services) services->StopProgress();
}

namespace TromselSteps_detail {

struct GroupTable {
    std::vector<TromselCandidates> groups;  // first-met order
    int32_t recordGroup = -1;               // the group that raised the record in this pass
};

// The masks of a media, error 9 for one without items (as TromselNewKey).
const model::MaskItems& masksOf(const model::cQuarnelby& m) {
    if (!m.hasItems()) vb::raise(9);
    return m.masks();
}

void checkMatches(const MatchList& matches) {
    for (int32_t g : matches)
        if (g < 0 || g >= model::kMatches) vb::raise(9);
}

// The grouping pass with a key function; equal keys mean equal picks on the listed matches.
template <typename Key, typename KeyFn>
GroupTable groupPass(const MediaWorkingSet& ws, const TromselCandidates& candidates, const MatchList& matches,
                     LargestGroup& record, const StepContext& ctx, const QString& caption, KeyFn keyOf) {
    GroupTable t;
    std::unordered_map<Key, int32_t> index;
    index.reserve(candidates.size());
    ctx.start(int32_t(candidates.size()), caption);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const model::cQuarnelby& m = ws.Item(candidates[i]);
        const Key key = keyOf(m);
        auto [it, added] = index.try_emplace(key, int32_t(t.groups.size()));
        if (added) t.groups.emplace_back();
        TromselCandidates& g = t.groups[size_t(it->second)];
        g.push_back(candidates[i]);
        const int32_t s = int32_t(g.size());
        if (s > record.count) {
            record.count = s;
            record.key = m.TromselNewKey(matches);
            t.recordGroup = it->second;
        }
        ctx.progress(int32_t(i) + 1);
        if (i % 32 == 1) ctx.turn();
    }
    ctx.stop();
    return t;
}

GroupTable groupBy(const MediaWorkingSet& ws, const TromselCandidates& candidates, const MatchList& matches,
                   LargestGroup& record, const StepContext& ctx, const QString& caption) {
    checkMatches(matches);
    // Three bits a mask: up to 21 listed matches fit one packed key.
    if (matches.size() <= 21) {
        return groupPass<uint64_t>(ws, candidates, matches, record, ctx, caption,
                                   [&](const model::cQuarnelby& m) {
                                       const model::MaskItems& k = masksOf(m);
                                       uint64_t key = 0;
                                       for (int32_t g : matches) key = (key << 3) | (k[size_t(g)] & 7u);
                                       return key;
                                   });
    }
    return groupPass<QString>(ws, candidates, matches, record, ctx, caption,
                              [&](const model::cQuarnelby& m) { return m.TromselNewKey(matches); });
}

// 14 masks in four-bit fields (match t at bits 4t..4t+3).
uint64_t packMasks(const model::MaskItems& k) {
    uint64_t p = 0;
    for (int t = 0; t < model::kMatches; ++t) p |= uint64_t(k[size_t(t)] & 7u) << (4 * t);
    return p;
}

}  // namespace TromselSteps_detail

MatchList ComplementMatches(const MatchList& list) {
    std::array<int32_t, 14> seen{};
    int32_t distinct = 0;
    for (int32_t g : list) {
        if (g < 0 || g > 13) continue;
        if (seen[size_t(g)]++ == 0) ++distinct;
    }
    if (distinct == 14) return {};
    MatchList out;
    for (int32_t g = 0; g < 14; ++g)
        if (seen[size_t(g)] == 0) out.push_back(g);
    return out;
}

MatchList CheckedMatches(const std::array<bool, 14>& boxes) {
    MatchList out;
    for (int32_t g = 0; g < 14; ++g)
        if (boxes[size_t(g)]) out.push_back(g);
    return out;
}

TromselCandidates TromselStep(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                              const MatchList& matches, int32_t minimum, int32_t maximum,
                              LargestGroup& record, const StepContext& ctx) {
    using namespace TromselSteps_detail;
    if (candidates.empty()) return {};
    const GroupTable t = groupBy(ws, candidates, matches, record, ctx, QStringLiteral("Tromsel处理"));
    if (record.key.isEmpty() || record.count == 0 || record.count < minimum) return {};
    TromselCandidates group;
    if (t.recordGroup >= 0) {
        group = t.groups[size_t(t.recordGroup)];
    } else {
        // The record comes from before this pass: its group here, if the key is met.
        for (const TromselCandidates& g : t.groups)
            if (ws.Item(g.front()).TromselNewKey(matches) == record.key) {
                group = g;
                break;
            }
    }
    if (maximum > 0 && maximum < int32_t(group.size())) group.resize(size_t(maximum));
    return group;
}

TromselCandidates SpecialStep(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                              const MatchList& matches, int32_t same, int32_t minimum, int32_t maximum,
                              LargestGroup& record, const StepContext& ctx) {
    using namespace TromselSteps_detail;
    if (candidates.empty()) return {};
    const MatchList others = ComplementMatches(matches);
    const int32_t n = same - int32_t(matches.size());
    const GroupTable t = groupBy(ws, candidates, matches, record, ctx, QStringLiteral("特殊处理"));
    TromselCandidates out;
    ctx.start(int32_t(t.groups.size()), QStringLiteral("特殊处理"));
    for (size_t j = 0; j < t.groups.size(); ++j) {
        const TromselCandidates pick = SelectAgreeingMedia(ws, t.groups[j], others, n);
        const int32_t size = int32_t(pick.size());
        if (size >= minimum && maximum > 0) {
            const int32_t take = std::min(size, maximum);
            out.insert(out.end(), pick.begin(), pick.begin() + take);
        }
        ctx.progress(int32_t(j) + 1);
        ctx.turn();
    }
    ctx.stop();
    return out;
}

TromselCandidates SelectAgreeingMedia(const MediaWorkingSet& ws, const TromselCandidates& group,
                                      const MatchList& matches, int32_t n) {
    using namespace TromselSteps_detail;
    if (group.empty() || matches.empty()) return {};
    checkMatches(matches);
    const size_t size = group.size();
    std::vector<model::MaskItems> masks(size);
    for (size_t k = 0; k < size; ++k) masks[k] = masksOf(ws.Item(group[k]));

    // Agreement table: counts per mask value, the top count and the mask that first reached it.
    const size_t rows = matches.size();
    std::vector<std::array<int32_t, 8>> counts(rows, std::array<int32_t, 8>{});
    std::vector<int32_t> top(rows, 0), modal(rows, 0);
    for (size_t k = 0; k < size; ++k)
        for (size_t j = 0; j < rows; ++j) {
            const int m = masks[k][size_t(matches[j])] & 7;
            const int32_t c = ++counts[j][size_t(m)];
            if (top[j] < c) {
                top[j] = c;
                modal[j] = m;
            }
        }

    cArraySort scores;
    scores.setAllocationSize(int32_t(size));
    for (size_t k = 0; k < size; ++k) {
        int32_t s = 0;
        for (size_t j = 0; j < rows; ++j)
            if ((masks[k][size_t(matches[j])] & 7) == modal[j]) ++s;
        scores.Add(float(s));
    }
    std::vector<int32_t> order(size);  // 0-based members, descending score
    for (size_t i = 0; i < size; ++i) order[i] = scores.ItemIdx(int32_t(size - i)) - 1;

    // Agreement of two members on the listed matches: by four-bit fields when the list has no
    // repeats, else entry by entry.
    uint32_t seenBits = 0;
    bool distinct = true;
    uint64_t listedLow = 0;
    for (int32_t g : matches) {
        if (seenBits & (1u << g)) distinct = false;
        seenBits |= 1u << g;
        listedLow |= uint64_t(1) << (4 * g);
    }
    std::vector<uint64_t> packed;
    if (distinct) {
        packed.resize(size);
        for (size_t k = 0; k < size; ++k) packed[k] = packMasks(masks[k]);
    }
    const int32_t listed = int32_t(rows);
    auto agree = [&](int32_t a, int32_t b) {
        if (distinct) {
            const uint64_t x = packed[size_t(a)] ^ packed[size_t(b)];
            const uint64_t differ = (x | (x >> 1) | (x >> 2)) & listedLow;
            return listed - int32_t(std::popcount(differ));
        }
        int32_t e = 0;
        for (int32_t g : matches)
            if (masks[size_t(a)][size_t(g)] == masks[size_t(b)][size_t(g)]) ++e;
        return e;
    };

    std::vector<int32_t> picked;
    picked.push_back(order[0]);
    for (size_t i = 1; i < size; ++i) {
        const int32_t c = order[i];
        bool ok = true;
        for (int32_t p : picked)
            if (agree(c, p) < n) {
                ok = false;
                break;
            }
        if (ok) picked.push_back(c);
    }
    TromselCandidates out;
    out.reserve(picked.size());
    for (int32_t k : picked) out.push_back(group[size_t(k)]);
    return out;
}

}  // namespace tromsel
