#pragma once
// The run tables of the odds-match statistics run: the hit tuples that the collection pass
// gathers per issue and author, the authors' issue counts, the authors of the current issue
// (later their limit ranges), the authors' media files and every media file read.
//
// Every table iterates in the order its keys were first inserted, so files written from
// them list authors as the pass met them.
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace stats {

// Bits of the run's output choice.
enum OddsMatchOutput : int32_t {
    OddsOutMatch = 1,      // "匹配": one [匹配] file per media file read
    OddsOutStat = 2,       // "统计": one [统计] file per author
    OddsOutFirstSame = 4,  // "首赔相同"
    OddsOutAllSame = 8,    // "完全相同"
    OddsOutHistory = 16,   // "历史"
    OddsOutSummary = 32,   // "汇总"
};

// Seven counts 0..14 of one media against one issue: hits, sla, slb, slc, sl_ab, sl_ac,
// sl_bc (stored packed in base 15, hits most significant).
using HitTuple = std::array<int32_t, 7>;
enum HitTupleDigit : int { TupleHits = 0, TupleSla, TupleSlb, TupleSlc, TupleSlAb, TupleSlAc, TupleSlBc };

// The key of one author in one issue (issue index in the issue table).
struct IssueAuthorKey {
    int32_t IssueIndex = -1;
    QString Author;
    bool operator==(const IssueAuthorKey& o) const {
        return IssueIndex == o.IssueIndex && Author == o.Author;
    }
};
inline size_t qHash(const IssueAuthorKey& k, size_t seed = 0) {
    return ::qHash(k.Author, seed) ^ (static_cast<size_t>(static_cast<uint32_t>(k.IssueIndex)) * 0x9E3779B1u);
}

// A map that keeps its entries in the order of first insertion. Keys compare exactly (an
// author differing only in letter case is another author).
template <typename K, typename V>
class InsertionOrderedMap {
public:
    bool contains(const K& key) const { return index_.contains(key); }
    const V* find(const K& key) const {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }
    V* find(const K& key) {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }
    V value(const K& key, const V& fallback = V()) const {
        const V* v = find(key);
        return v ? *v : fallback;
    }
    // The value of the key, appended with V() when new.
    V& operator[](const K& key) {
        if (V* v = find(key)) return *v;
        index_.insert(key, static_cast<int32_t>(entries_.size()));
        entries_.emplace_back(key, V());
        return entries_.back().second;
    }
    // Adds the key when absent; true when it was added.
    bool insert(const K& key, const V& value) {
        if (contains(key)) return false;
        (*this)[key] = value;
        return true;
    }
    int32_t size() const { return static_cast<int32_t>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const std::vector<std::pair<K, V>>& entries() const { return entries_; }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    QHash<K, int32_t> index_;
    std::vector<std::pair<K, V>> entries_;
};

struct OddsMatchTables {
    // Packed HitTuple of an author's first media met in an issue.
    InsertionOrderedMap<IssueAuthorKey, int32_t> MatchTuples;
    // Issues of the range in which the author has a tuple.
    InsertionOrderedMap<QString, int32_t> AuthorIssueCounts;
    // Authors of the current issue: 1 after the pass, then their packed limit ranges.
    InsertionOrderedMap<QString, int32_t> CurrentAuthors;
    // Base name of the media file of the author's first entry; for an author of the current
    // issue, that issue's file.
    InsertionOrderedMap<QString, QString> AuthorSources;
    // Every media file base name read (values unused).
    InsertionOrderedMap<QString, int32_t> MatchSources;
    // The current issue index when the pass started.
    int32_t SavedIssueIndex = -1;

    // Empties every table (each run starts with new tables).
    void clear();
    // The author's tuple in an issue, when there is one.
    std::optional<HitTuple> Tuple(int32_t issueIndex, const QString& author) const;
};

}  // namespace stats
