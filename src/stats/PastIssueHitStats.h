#pragma once
// How well the media saved for past issues did: for every issue from the current one to the
// newest that has a result, the issue's saved media files ("足彩-媒体数据…", not those of the
// any-9 game) are read again and scored against its result. One TAB-separated line per
// issue, ready to paste into a spreadsheet.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace model {
struct IssueRecord;
}

namespace stats {

// One issue's figures.
struct PastIssueHitRecord {
    int32_t MediaCount = 0;  // media read with a bet count of at least 1
    int64_t BetTotal = 0;    // sum of their bet counts
    int32_t HitTotal = 0;    // sum of their hits
    double ExpectSum = 0;    // sum of Expect over all 14 matches
    double MathExpSum = 0;   // sum of MathExp over all 14 matches
    // Media with 14, 13, ..., 1, 0 hits, in that order (HitCounts[14 - hits]).
    std::array<int32_t, 15> HitCounts{};
};

// How the run reports to the main window; every member may be left empty.
struct PastIssueHitHooks {
    std::function<void(int32_t max, bool showText, const QString& caption)> startProgress;
    std::function<void(int32_t position)> setProgress;
    std::function<void()> stopProgress;
    std::function<void()> yield;  // a turn of the message loop, after every media file
};

// Whether a file name (without folder) is one of the program's saved media files of the
// 14-match game: longer than 7 characters, beginning with "足彩-媒体数据", no "任9".
bool IsPastIssueMediaFile(const QString& fileName);

// The saved media files of an issue, in folder order; empty when the folder is missing.
std::vector<QString> PastIssueMediaFiles(int32_t issue);

// Fills the record for one issue and its 14 result codes (0 "3", 1 "1", 2 "0", 3 "*", 4 "?").
// Expectations use the current issue's tables. A file that cannot be read is skipped; lines
// whose media has no bets are skipped. yield runs after each file.
void ScanIssueMediaHits(int32_t issue, const std::vector<int32_t>& result, PastIssueHitRecord& record,
                        const std::function<void()>& yield = {});

// One issue's line, ended by CR LF: issue, result in dash form, the three prize amounts (or
// "?" three times), media count, bet total, the three averages with two decimals, the 15 hit
// counts. The record must have at least one media.
QString PastIssueHitLine(int32_t issue, const model::IssueRecord& issueRecord,
                         const PastIssueHitRecord& record);

// The statistics text over the current issue and every newer one. Each visited record is
// brought up to date and made current while its media are scored; the current issue and its
// record are the same afterwards, on every end. Empty when no issue qualifies or no issue is
// current.
QString PastIssueHitStats(const PastIssueHitHooks& hooks = {});

}  // namespace stats
