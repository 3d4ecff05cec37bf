#pragma once
// The match-range statistics of the media hit statistics window, without the window.
//
// For every media of an issue the media of the same author and the same class (bet-count
// class and expectation class, cQuarnelby::XClass over model::AmountClassTable and
// ExpectClassTable) are looked up in earlier drawn issues; their hits give the media's match
// range (lowest to highest hits), its advanced range (the hit values that came up often),
// its average hit level and the number of issues it took part in.
//
//   first pass    RangePassWorkingSet / RangePassFolder: the issue's media, one record each,
//                 keyed by RangeKey; an author with two media of one class is dropped.
//   history pass  RangeHistoryPass: the chosen issues' media files against their results.
//   selection     RangeSelectRows: the keys that took part often enough and scored well
//                 enough.
//   rows          SettleBounds, RangeRowCells: ranges (widened by the expectation offset),
//                 marks and the 19 cells of a media-list row.
//
// RangeCheckIssue runs the whole method for one drawn target issue with the issues before it
// as history, for the batch statistics. Everything runs on the caller's thread; the hooks
// serve progress and the message loop.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "filter/cFilter.h"
#include "model/BetCodes.h"
#include "platform/regexp/VbRegExp.h"
#include "tools/kit/IssueMediaWalk.h"
#include "tools/kit/RunScope.h"

namespace model {
class cQuarnelby;
}

namespace ombrast {

class HistoryMediaCache;

// What the scans read of the window's controls.
struct RangeSettings {
    int32_t GameKind = 14;                       // 14, or 9 for the any-9 game
    QString NamePattern = QStringLiteral(".*");  // found in the media name, case ignored
    QString MediaRoot;                           // root of the "toto-<issue>" folders, ending in "/"
    int32_t MinIssues = 1;                       // 期数≥
    double MinLevel = 0;                         // 水平≥
    float SinglePercent = 0;                     // 单个命中≥
    float TotalPercent = 80;                     // 命中之和≥
    bool HitsWindowOn = false;                   // 统计命中
    int32_t HitsMin = 0, HitsMax = 14;
    bool FilterSwitchOn = false;  // the filter switch shows "过滤√"
    bool OffsetOn = false;        // 偏差修正
    QString OffsetText;
    float OffsetLow = 0, OffsetHigh = 0;  // as read from OffsetText
};

// The texts and switches of the window's controls, read into RangeSettings by
// ReadRangeSettings: numbers that do not read fall back as each setting says.
struct RangeControlTexts {
    QString mediaRoot, pattern, issueLimit, levelLimit, single, total, hits, offset;
    bool anyNine = false, hitsOn = false, offsetOn = false, filterOn = false;
};
// Updates `s` (MinLevel and SinglePercent keep their value when their text is no number).
// The offset is not parsed here.
void ReadRangeSettings(const RangeControlTexts& t, RangeSettings& s);

// The media condition of a scan: QuarnelbyCenter.Filter.txt and the two switches of the
// filter settings dialog, in force only while the window's filter switch is on.
struct RangeFilter {
    bool Current = false;     // applies to the issue of the first pass
    bool History = false;     // applies to the history issues
    bool UsesResult = false;  // its single-bet hits condition takes each issue's result
    filter::cFilter Filter;
    QString Error;  // the condition file was read only in part (used when a switch is on)
};
RangeFilter ReadRangeFilter(bool switchOn);

// Hooks of a long run; empty members do nothing.
struct ScanHooks {
    kit::Reporter progress;
    std::function<void()> yield;
};

// The author with every "(保满)" removed, "~|~", the class code.
QString RangeKeyOf(const QString& author, int32_t classCode);

struct RangeMediaRecord {
    QString Name, Author, PlainItems, CompactItems;
    int32_t Amount = 0;
    int32_t FirstChoices = 0, SecondChoices = 0, ThirdChoices = 0;
    float Expect = 0;   // 期望命中
    float Degree = 0;   // 冷热指数
    int32_t Hits = -1;  // against the pass's result; -1 when there is none
    QString Key;
};

// 0 lowest hits, 1 highest hits, 2 issues taken part, 3 sum of levels (the average after
// the selection), 4 media of the key in the first pass's issue, 5 issues inside the hits
// window, 6 + h issues with h hits.
using RangeStats = std::array<double, 21>;

// The keys of a first pass in the order they were added, looked up by author and class.
class RangeKeyTable {
public:
    // The key's entry, made with fresh stats when it is new ([0] 14, [4] 1), else [4] + 1.
    int32_t count(const QString& author, int32_t code);
    // -1 when the key is not (or no longer) in the table.
    int32_t indexOf(const QString& author, int32_t code) const;
    int32_t indexOf(const QString& key) const;
    // Whether some key of the author is in the table (author as read, "(保满)" allowed).
    bool hasAuthor(const QString& author) const;
    // Removes the keys counted more than once.
    void removeMultiples();
    bool isEmpty() const { return live_ == 0; }
    int32_t size() const { return live_; }
    // Entries made so far, removed ones included (the bound of every index).
    int32_t entryCount() const { return int32_t(entries_.size()); }
    RangeStats& stats(int32_t index) { return entries_[size_t(index)].stats; }
    const RangeStats& stats(int32_t index) const { return entries_[size_t(index)].stats; }
    const QString& key(int32_t index) const { return entries_[size_t(index)].key; }

private:
    struct Entry {
        QString key;
        int32_t code = 0;
        RangeStats stats{};
        bool removed = false;
    };
    std::vector<Entry> entries_;
    QHash<QString, std::vector<int32_t>> byAuthor_;  // stripped author -> entries
    QHash<QString, int32_t> byKey_;
    int32_t live_ = 0;
};

// A first pass: the records of the counted media (RangeMediaList) and their keys.
struct FirstPass {
    std::vector<RangeMediaRecord> records;
    RangeKeyTable keys;
};

// The first pass over media in list order (the main window's working set) under the current
// issue. `result` gives the records' hits. With filter.Current the condition must pass;
// when it uses the result, the current issue's stored result is lent to it first.
FirstPass RangePassWorkingSet(const std::vector<const model::cQuarnelby*>& media, int32_t games,
                              const std::optional<model::Stake>& result, const QString& pattern,
                              RangeFilter& filter, const ScanHooks& hooks);
// The first pass over the media files of one issue folder under the current issue: lines
// ended by a line end, media with a bet count above 0. A file that exists but cannot be read
// ends the pass with vb::Error 75 naming it.
FirstPass RangePassFolder(const QString& folder, int32_t games, const std::optional<model::Stake>& result,
                          const QString& pattern, RangeFilter& filter, bool showProgress,
                          const ScanHooks& hooks);

// The level of one media in one issue: a 14-match media (K / amount) × first prize × F by
// its hits, any other media the any-9 prize / amount for 9 hits; 0 for a bet count of 0.
// A prize of 0 counts 8000000; a prize record of fewer than 7 numbers gives 0.
double HitLevel(int32_t games, int32_t amount, int32_t hits, const std::vector<int32_t>& prizes);

// The advanced range low × 15 + high of a key's stats, 0 for none.
int32_t AdvancedRangeCode(const RangeStats& stats, float singlePercent, float totalPercent);

// The media name test of a scan; ".*" passes every name without asking the expression.
class MediaNameTest {
public:
    explicit MediaNameTest(const QString& pattern) : all_(pattern == QStringLiteral(".*")) {
        if (!all_) re_ = regexp::VbRegExp(pattern, false, true);
    }
    bool operator()(const QString& name) const { return all_ || re_.Test(name); }

private:
    bool all_;
    regexp::VbRegExp re_;
};

// The walk of the history issues' media as the history pass reads them: the media files of
// the run's game kind under the media root, every LF ending a line, a listed file that has
// gone passed over, one that cannot be read raising vb::Error 75 naming it.
kit::IssueMediaWalk RangeHistoryWalk(const RangeSettings& s);

// Adds one history issue of a key (with its one media's hits and level) to the key's stats.
void AddIssueHits(RangeStats& st, double hits, double level, const RangeSettings& s);

// The history pass over the issues in order (kit::WalkIssueMedia): each issue's record is
// refreshed and derived, the issue made current (the caller's comes back at the end), its
// media files read and the media of the first pass's keys tallied; keys with two media in
// an issue take no part for it. With `showProgress` the bar runs over the issues. A media
// file that exists but cannot be read ends the pass with vb::Error 75 naming it.
void RangeHistoryPass(const std::vector<int32_t>& issues, FirstPass& pass, const RangeSettings& s,
                      RangeFilter& filter, bool showProgress, const ScanHooks& hooks);

// One row of the selection: [0] record position, [1] issues, [2] lowest, [3] highest,
// [4] average level, [5] in-window issues, [6] advanced low, [7] advanced high.
using RangeRow = std::array<double, 8>;
using RangeResultTable = std::vector<RangeRow>;
RangeResultTable RangeSelectRows(FirstPass& pass, const RangeSettings& s, bool showProgress,
                                 const ScanHooks& hooks);

// The ranges of a row.
struct RowBounds {
    int32_t Low = 0, High = 0, AdvLow = 0, AdvHigh = 0;
    bool HasAdvanced = false;
    int32_t L = 0, U = 0;  // the offset bounds (when the offset is on)
};
RowBounds SettleBounds(const RangeRow& row, float expect, const RangeSettings& s);

// The 19 cells of the media list (and of a table line) and the row's tag.
QStringList RangeRowCells(const RangeMediaRecord& r, const RangeRow& row, const RowBounds& b,
                          bool hitsWindowOn);
QString RangeRowTag(const RangeMediaRecord& r, const RangeRow& row, const RowBounds& b, bool offsetOn);

// ---- the plain run ----
struct RangeRunInput {
    RangeSettings settings;
    std::vector<int32_t> chosen;                       // the chosen issues in list order
    std::optional<model::Stake> result;                // the main window's result box
    std::vector<const model::cQuarnelby*> workingSet;  // the main window's media
    int32_t currentIssue = 0;
    // Runs once the inputs have passed their checks, before the first pass (the window loads
    // its class tables there).
    std::function<void()> beforePasses;
};
struct RangeListRow {
    QStringList cells;
    QString tag;
};
struct RangeRunOutput {
    QString message;                 // the final status text
    std::optional<QString> header9;  // the new header of column 9, once it is read
    bool listed = false;             // rows for the list (else the list stays as it is)
    std::vector<RangeListRow> rows;
    int32_t faults = 0, advancedCount = 0, advancedFaults = 0;
};
// The statistics of the current issue's media over the chosen issues, passes 1 to 4. The
// class tables must be loaded; the offset is parsed from settings.OffsetText. Failures of
// the inputs and of the passes end it with their message; a media file that cannot be read
// raises vb::Error 75 naming it.
RangeRunOutput RunRangeStatistics(RangeRunInput& in, const ScanHooks& hooks);

// ---- one drawn target issue ----
struct RangeCheckOutput {
    int32_t faults = 0, advancedFaults = 0, rows = 0, advancedRows = 0;
    QString tableText;
    int32_t LastRowCount = 0;
    QString ItemRangeText, SuperMediaText;
    // Why the target could not be judged when the reason is the user's setting (the offset,
    // or a condition file read only in part).
    QString message;
    // The offset text stopped reading: the target cannot be judged, which is no failure.
    bool offsetUnread = false;
};
// The last issue of `issues` judged with the ones before it as history (its own stored
// result). The filter and the offset are read anew (reread, when given, refreshes the
// filter switch and the offset text of `s` first). A target that is not listed, has no
// result, no media or an offset that does not read, and a target without rows, give an empty
// table and empty outputs. With `history` the history media come from (and are kept in) it.
RangeResultTable RangeCheckIssue(const std::vector<int32_t>& issues, RangeSettings& s, RangeCheckOutput& out,
                                 const ScanHooks& hooks,
                                 const std::function<void(RangeSettings&)>& reread = {},
                                 HistoryMediaCache* history = nullptr);

}  // namespace ombrast
