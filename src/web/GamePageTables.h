#pragma once
// The number readers of odds and vote pages: the 14-match game's odds and vote-share tables,
// and the tables of the two smaller pool games (the 4-match goals game and the 6-match
// half-time/full-time game) read from saved survey and odds pages, as tab-separated text.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"

namespace web {

// A table of `columns` values per row; rows empty = the empty table.
struct GameTable {
    int32_t columns = 0;
    std::vector<std::vector<float>> rows;
    bool isEmpty() const { return rows.empty(); }
};

// The domain name that marks the odds portal's pages.
QString OddsPortalDomain();

// 0 none, 1 goals-game votes, 2 half/full votes, 3 half/full odds, 4 goals-game odds.
int32_t DetectGamePageKind(const QString& page);
// The texts of which a page of every kind holds at least one (the survey's name or the odds
// portal's domain): a text holding neither is of no kind.
QStringList GamePageMarkers();

// The number readers: the first accepted numbers fill the table row by row; fewer than a full
// table gives the empty table.

// 14-match tables (outcome 0..2 by match 0..13), the empty table unless all 42 cells were read.
// Odds cells ">2.15<" (1 < x <= 100).
model::SingleTable ExtractOddsCells(const QString& page);
// Vote shares ",45.30%" (x <= 100), stored as fractions.
model::SingleTable ExtractCommaPercents(const QString& page);
// Vote shares ">45.3%</font>" (x <= 100), stored as fractions.
model::SingleTable ExtractFontPercents(const QString& page);

// Tables of the smaller games.
GameTable ExtractGoalsVotes(const QString& page);     // 4 x 8 shares
GameTable ExtractHalfFullVotes(const QString& page);  // 3 x 12 shares
GameTable ExtractHalfFullOdds(const QString& page);   // 3 x 6 odds
GameTable ExtractGoalsOdds(const QString& page);      // 4 x 8 odds

// Probabilities (4 x 8) from goals odds through each row's payout rate; the empty table when
// the input is not 4 x 8, a row's odds give no rate or the rate lies outside 0.5..1.5.
GameTable GoalsOddsToProb(const GameTable& odds);

// The clipboard text of a page: TAB between values, CR LF after each row. Kind 0 and empty
// tables give an empty text and kind 0.
struct GamePageText {
    int32_t kind = 0;
    QString text;
};
GamePageText GamePageTableText(const QString& page);

}  // namespace web
