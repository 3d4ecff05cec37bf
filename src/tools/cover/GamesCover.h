#pragma once
// The game-combination cover of frmCoverTool, without widgets. A game combination names some
// of the 14 matches (its marks "3", "1", "0" are kept and shown, but only which matches are
// marked counts). For every single bet the cover run counts the checked combinations in which
// some listed media admits the bet's results on all of the combination's matches; the output
// pass writes the bets whose count lies in a range (all combinations, or a tolerance of
// misses), in code order.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/BetCodes.h"

namespace cover {

// One row of the combination list: per match the result it marks (0 "3", 1 "1", 2 "0") or 3
// for a match that does not belong to the combination.
struct GamesRow {
    model::Stake marks{};
    bool checked = true;

    int32_t count() const;  // matches marked
    QString text() const;   // the 14 marks, "*" for an open match
};

// ---- the game-combination file (import, export, QuarnelbyCenter.games.lst) ----
// Lines are runs of characters ended by CR LF or LF (one CR LF is added to the text first);
// a line splits at TAB: two fields with a second field "0" give an unchecked row, anything
// else a checked one. The first field must have 14 or 27 characters (Str2Stake) and
// mark at least one match; other lines are skipped.
std::vector<GamesRow> ParseGamesText(const QString& text);
// One line per row, CR LF after each: the 14 marks, then TAB "0" for an unchecked row.
QString GamesFileText(const std::vector<GamesRow>& rows);
// The rows of a file (GBK or UTF-8 as every reader takes it); none for a missing or empty
// file.
std::vector<GamesRow> LoadGamesFile(const QString& path);
// Writes the rows (replacing the file whole); no rows delete the file. False when the file
// could not be written or deleted.
bool SaveGamesFile(const QString& path, const std::vector<GamesRow>& rows);

// The run table: the checked rows in list order, each as its marked columns (0..13),
// ascending.
std::vector<std::vector<int32_t>> GetCheckedGames(const std::vector<GamesRow>& rows);

// The tolerance text: "-" read as ","; one number gives 0..|its whole part|, two numbers
// their whole parts (rounded down, exchanged when reversed); anything else fails.
bool ParseFaultRange(const QString& text, int32_t& lowest, int32_t& highest);

// What the window keeps between presses: the cover counts of the last completed run (one per
// stake code, or none), the number of combinations of that run and the stale mark.
struct GamesCoverState {
    std::vector<int32_t> counts;
    int32_t combinations = 0;
    bool stale = true;
    // Whether "覆 盖" must run the cover before it writes.
    bool needsRun() const { return counts.empty() || stale || combinations == 0; }
};

struct GamesCoverHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t pLen, const QString& caption)> start;
    std::function<void(int32_t value)> progress;
    std::function<void()> stop;
    std::function<void()> yield;
    std::function<bool()> stopped;
};

struct GamesCoverRequest {
    QStringList files;
    std::vector<GamesRow> rows;
    bool oddsOrder = false;                        // columns are odds-order positions of the current issue
    std::optional<std::array<int32_t, 14>> order;  // that order, read at the press
    bool exclude = true;                           // drop repeated media first ("媒体唯一化")
};

// The cover run. The stale mark is cleared when it starts, so that a change made while it
// yields (the window sets the mark) calls for another run; a run that fails or is stopped
// sets it again. False with its message given through hooks.status.
bool GamesCoverRun(GamesCoverState& state, const GamesCoverRequest& request, const GamesCoverHooks& h = {});

struct GamesOutputResult {
    int64_t written = 0;
    bool ok = true;
    QString error;
};
// The output pass: every stake code whose count lies in lowest..highest, as a 16-byte record
// of its 14 results, into path (replaced whole at the end; progress "输出覆盖结果").
GamesOutputResult WriteGamesOutput(const GamesCoverState& state, int32_t lowest, int32_t highest,
                                   const QString& path, const GamesCoverHooks& h = {});

// "当前期没有赔率数据，无法按赔率顺序进行覆盖分析。"
QString GamesNoOddsOrderText();

}  // namespace cover
