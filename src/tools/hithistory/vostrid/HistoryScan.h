#pragma once
// The hit-history scan of "媒体定制统计", without widgets: for every chosen issue the media files
// kept for it under a media root are read, every media's hits against the issue's result are
// counted and recorded per media file and per media author. The records are the window's
// statistical state, which the summaries, the comparison and the exports read.
//
// AuthorHitRecord (one per author, N + 20 positions, N + 1 = number of chosen issues):
//   0..N       hits in chosen issue i (0..14); -1 no media counted; -2 several media (method 0)
//   N+1..N+15  counted issues with 14, 13, ..., 0 hits (N+1+(14-h) counts h)
//   N+16, N+17 lowest and highest hits over the counted issues (14 and 0 before any)
//   N+18       sum of hits, N+19 number of counted issues ("参与期数")
// MediaFileRecord (one per file): 0..14 media with that many hits, 15 media count, 16 sum of
// hits, 17 sum of expected hits, 18 sum of mathematical expectations.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "util/FolderWalk.h"

class MainServices;
namespace model {
class cQuarnelby;
}
namespace stattools {
struct AveStatFilter;
}

namespace hithistory {

class AuthorList;

// Author records of a run, one flat array of N + 20 Longs per author, kept in the order the
// authors were first recorded. Keys compare as exact text.
class AuthorHitTable {
public:
    AuthorHitTable() = default;
    explicit AuthorHitTable(int32_t issueCount) : issues_(issueCount) {}

    int32_t issueCount() const { return issues_; }  // N + 1
    int32_t width() const { return issues_ + 19; }  // positions per record
    int32_t size() const { return int32_t(keys_.size()); }
    bool isEmpty() const { return keys_.empty(); }
    const QString& keyAt(int32_t i) const { return keys_[size_t(i)]; }
    int32_t indexOf(const QString& author) const { return index_.value(author, -1); }
    bool contains(const QString& author) const { return index_.contains(author); }
    std::span<const int32_t> record(int32_t i) const {
        return {data_.data() + size_t(i) * size_t(width()), size_t(width())};
    }
    std::span<int32_t> record(int32_t i) {
        return {data_.data() + size_t(i) * size_t(width()), size_t(width())};
    }
    // The record of an author; empty when the author has none.
    std::span<const int32_t> find(const QString& author) const;
    // Appends a new record (positions 0..N -1, N+16 14, others 0); its index.
    int32_t add(const QString& author);
    // Keeps the records whose flag is set, in their order.
    void keepOnly(const std::vector<bool>& keep);

private:
    int32_t issues_ = 0;
    std::vector<QString> keys_;
    QHash<QString, int32_t> index_;
    std::vector<int32_t> data_;
};

using MediaFileRecord = std::array<float, 19>;

// Per-file records keyed by the file's path, in first-read order.
struct MediaFileTable {
    QStringList paths;
    std::vector<MediaFileRecord> records;
    QHash<QString, int32_t> index;
    int32_t size() const { return int32_t(paths.size()); }
    bool isEmpty() const { return paths.isEmpty(); }
    // Adds the record under the path unless the path has one already.
    void addIfNew(const QString& path, const MediaFileRecord& record);
};

// The window's statistical state after runs.
struct HistoryState {
    std::vector<int32_t> ChosenIssues;
    util::IssueFiles IssueMediaFiles;
    QStringList CheckedAuthors;
    AuthorHitTable AuthorHits;
    QStringList AuthorOrder;
    MediaFileTable MediaFileStats;
};

// The author key of a media: its author with every "(保满)" removed.
QString AuthorKey(const QString& author);
// True when the selection is empty or holds the author.
bool AuthorListed(const QStringList& selection, const QString& author);
// The selection's authors that the records hold, in the selection's order, then the records'
// other authors in first-recorded order.
QStringList OrderAuthorKeys(const QStringList& selection, const AuthorHitTable& records);

// The issue set of a range text: the listed issues of its span, ascending. A text that names
// no span, and a bound beyond a Long, give the empty set.
std::vector<int32_t> IssueRangeSet(const QString& rangeText);

// Reduction of several media of one author in one issue.
enum ReductionMethod : int32_t { kDiscard = 0, kLowest = 1, kHighest = 2 };

struct ScanHooks {
    MainServices* main = nullptr;  // progress (may be null)
    std::function<void()> yield;   // after every media file, every 128 authors
    const bool* stop = nullptr;    // looked at after every file and every issue
};

struct ScanSettings {
    QString mediaRoot;  // ends with "/"
    int32_t games = 14;
    int32_t issueMinimum = 0;
    bool filterOn = false;
    stattools::AveStatFilter* filter = nullptr;  // needed when filterOn
    int32_t method = kDiscard;
};

// The scan. Fills `state.MediaFileStats` (replaced) and, when an author was recorded,
// `state.AuthorOrder`; returns the new author records (authors below the issue minimum
// removed). Issues are switched through a kit::IssueScope; the current issue is given back,
// refreshed from its files and derived, on every way out.
AuthorHitTable ScanIssueMedia(const ScanSettings& settings, const std::vector<int32_t>& issues,
                              const QStringList& checkedAuthors, HistoryState& state, const ScanHooks& hooks);

// The settings of one run of "媒体命中统计", read from the window's controls.
struct HistoryRunSettings {
    QString mediaRootText;                         // as typed
    std::function<std::vector<int32_t>()> issues;  // the window's issue set (may raise)
    int32_t games = 14;
    int32_t method = kDiscard;
    // Read after the issue check, with the run's other settings; a number beyond a Long raises
    // the overflow, which ends the run there. Empty: no minimum.
    std::function<int32_t()> issueMinimum;
    bool filterOn = false;
    stattools::AveStatFilter* filter = nullptr;
};

enum class RunOutcome { NoMediaRoot, NoIssues, Scanned };

// One run of "媒体命中统计" up to the summaries: the media root and issue checks (with their
// status texts), the issue listing of the media root, the author selection from the list, the
// scan, and the filling of an empty author list with the recorded authors. The caller holds
// the window busy, shows the summaries and the closing text.
RunOutcome RunHistoryStat(const HistoryRunSettings& settings, HistoryState& state, AuthorList& authors,
                          const ScanHooks& hooks);

}  // namespace hithistory
