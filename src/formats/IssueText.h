#pragma once
// The per-issue data text that the data service publishes (the maker's data file): title,
// closing date, 14 fixtures, odds, vote percentages, result, prize record, a notice for the
// user and fixture lines of other issues. Lines are recognised by what they look like, not
// by their position.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"

namespace formats {

// What one line of the issue text is.
enum IssueLineKind : int32_t {
    IssueLineFailed = -1,  // reading the line failed
    IssueLineEmpty = 0,
    IssueLineTitle = 2,        // "竞猜...:title"
    IssueLineClose = 3,        // "截止...:date"
    IssueLineFixture = 4,      // home-away, each 2..6 characters and not a number
    IssueLineOdds = 5,         // three decimal odds
    IssueLineVotes = 6,        // three percentages
    IssueLineResult = 7,       // 14 results
    IssueLinePrizes = 8,       // 7 or 8 whole numbers separated by ","
    IssueLineNotice = 9,       // "NO...:text" or "通知...:text"
    IssueLineOtherIssue = 10,  // "<issue> 竞猜..." of another issue
    IssueLineOther = 20,
};

// The number of entries of ParseIssueText's counters (kinds 0..20).
inline constexpr int kIssueLineKinds = 21;

// The kind of one line (no TAB or full-width colon translation is done here). Only the
// outputs of the returned kind are set: prizes (7 or 8 whole numbers, in line order) for 8;
// numbers for 5 and 6; texts = (title) for 2, (notice) for 9, (home, away) for 4, (line) for 7
// and 10; date (a VB date) for 3.
int32_t ParseIssueLine(const QString& line, std::vector<int32_t>& prizes, std::array<float, 3>& numbers,
                       QStringList& texts, double& date);

// Reads the issue text into the record: title, close date, teams, odds, vote shares (the
// percentages / 100), prizes, results, notice, and the other issues' lines (each followed by
// CR LF, appended to OtherIssues). Teams, odds, votes (14 matches each), prizes (8 entries),
// title and close date start empty; results, notice and the other issues' lines keep what the
// record held until a line replaces or extends them. Fixture, odds and vote lines beyond the
// fourteenth of their kind are counted and ignored. Returns the number of lines of each kind
// (kIssueLineKinds entries), or an empty vector for an empty text.
std::vector<int32_t> ParseIssueText(const QString& text, model::IssueRecord& record);

}  // namespace formats
