/*
 * Tallies the history hits of a target's keys from media kept in memory, so an issue's media are
 * read only when a target first asks for that issue. Pass checks whether the kept data still fits
 * the settings and then goes through the issues, taking each from load, which in turn calls
 * authorId to replace author texts by small numbers. Those numbers are positions in authors_ and
 * sit inside the kept media, so issues_, authorIds_ and authors_ have to be cleared together.
 */
#include "tools/hithistory/ombrast/HistoryMediaCache.h"

#include <utility>

#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"

namespace ombrast {

namespace HistoryMediaCache_detail {

void yieldOf(const ScanHooks& h) {
    if (h.yield) h.yield();
}

}  // namespace HistoryMediaCache_detail

namespace hmc = HistoryMediaCache_detail;

int32_t HistoryMediaCache::authorId(const QString& author) {
    const auto it = authorIds_.constFind(author);
    if (it != authorIds_.constEnd()) return *it;
    // The size before the append is the position the text is about to get: the first author gets
    // 0, the second 1.
    const int32_t id = int32_t(authors_.size());
    authors_ << author;
    authorIds_.insert(author, id);
    return id;
}

int64_t HistoryMediaCache::MediaCount() const {
    int64_t n = 0;
    for (const IssueMedia& im : issues_) n += int64_t(im.media.size());
    return n;
}

// The result refers into issues_ and may not outlive the next insert there; Pass finishes with one
// issue before it loads another.
const HistoryMediaCache::IssueMedia& HistoryMediaCache::load(int32_t issue, const RangeSettings& s,
                                                             const ScanHooks& hooks) {
    if (const auto it = issues_.constFind(issue); it != issues_.constEnd()) return *it;
    IssueMedia im;
    const MediaNameTest nameOk(s.NamePattern);
    int32_t index = 0;
    std::vector<int32_t> result;
    int64_t lineCount = 0;
    kit::IssueMediaWalk walk = RangeHistoryWalk(s);
    // Only an issue that is listed, has a result of 14 matches and media files is begun.
    walk.beginIssue = [&](const kit::IssueMediaStep& step) {
        im.usable = true;
        index = step.position;
        result = step.record->Results;
        im.prizes = step.record->Prizes;
    };
    walk.media = [&](const model::cQuarnelby& m) {
        // Yields at the 1st, 101st, 201st media and so on, counting also those the next test
        // drops.
        if (++lineCount % 100 == 1) hmc::yieldOf(hooks);
        // Tested before authorId, so an author without any kept media gets no number.
        if (m.Games() != s.GameKind || !nameOk(m.Name())) return;
        Media k;
        k.author = authorId(m.Author());
        k.code = m.XClass(index);
        k.amount = m.Amount();
        try {
            k.hits = m.hits(result);
        } catch (const vb::Error&) {
            k.hits = kRaises;  // raised again when a key takes this media
        }
        im.media.push_back(k);
    };
    walk.yield = hooks.yield;
    kit::WalkIssueMedia({issue}, walk);
    im.media.shrink_to_fit();
    // An issue that was never begun is stored too, with usable still false, so later targets skip
    // it without another walk.
    return *issues_.insert(issue, std::move(im));
}

void HistoryMediaCache::Pass(const std::vector<int32_t>& issues, FirstPass& pass, const RangeSettings& s,
                             RangeFilter& filter, const ScanHooks& hooks) {
    // Leaves before the settings check below, so the kept issues remain for later targets.
    if (filter.History) {
        RangeHistoryPass(issues, pass, s, filter, false, hooks);
        return;
    }
    if (s.GameKind != games_ || s.NamePattern != pattern_ || s.MediaRoot != root_) {
        issues_.clear();
        authorIds_.clear();
        authors_.clear();
        games_ = s.GameKind;
        pattern_ = s.NamePattern;
        root_ = s.MediaRoot;
    }
    struct Tally {
        int32_t hits = 0, amount = 0, count = 0;
    };
    std::vector<Tally> tally;
    std::vector<int32_t> touched;
    // The keys of this target by author: unknown (-1), none (0) or some (1); and the key of
    // each class code asked for so far.
    std::vector<int8_t> hasKeys;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> keyOfCode;
    for (const int32_t issue : issues) {
        const IssueMedia& im = load(issue, s, hooks);
        if (!im.usable) continue;
        // Loading an issue can add authors, so both tables grow here. New authors start as
        // unknown, while the answers found in earlier issues stay valid because the keys belong to
        // this one target.
        if (hasKeys.size() < size_t(authors_.size())) {
            hasKeys.resize(size_t(authors_.size()), -1);
            keyOfCode.resize(size_t(authors_.size()));
        }
        // Counted afresh for each issue, since a key is judged within one issue. The touched list
        // spares the loop at the end a visit to every key.
        tally.assign(size_t(pass.keys.entryCount()), Tally{});
        touched.clear();
        int64_t n = 0;
        for (const Media& m : im.media) {
            if (++n % 1024 == 0) hmc::yieldOf(hooks);
            const size_t a = size_t(m.author);
            if (hasKeys[a] < 0) hasKeys[a] = pass.keys.hasAuthor(authors_[m.author]) ? 1 : 0;
            if (hasKeys[a] == 0) continue;
            // -2 marks a code not asked for yet in this target. A negative answer of indexOf is
            // remembered as well, so a code without a key is looked up once per author and not
            // once per media.
            int32_t key = -2;
            for (const auto& [code, k] : keyOfCode[a])
                if (code == m.code) {
                    key = k;
                    break;
                }
            if (key == -2) {
                key = pass.keys.indexOf(authors_[m.author], m.code);
                keyOfCode[a].emplace_back(m.code, key);
            }
            if (key < 0) continue;
            Tally& t = tally[size_t(key)];
            // The first media of a key supplies hits and amount, and later ones only raise the
            // count. Hits that could not be matched therefore raise the error only when that media
            // is the first to take its key.
            if (t.count == 0) {
                if (m.hits == kRaises) vb::raise(9);
                t = {m.hits, m.amount, 1};
                touched.push_back(key);
            } else {
                t.count += 1;
            }
        }
        hmc::yieldOf(hooks);
        for (const int32_t key : touched) {
            const Tally& t = tally[size_t(key)];
            // A key taken by several media of one issue gets nothing from that issue: with three
            // media the count is 3 and the key is passed over.
            if (t.count != 1) continue;
            AddIssueHits(pass.keys.stats(key), double(t.hits),
                         HitLevel(s.GameKind, t.amount, t.hits, im.prizes), s);
        }
    }
}

}  // namespace ombrast
