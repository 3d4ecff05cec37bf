#pragma once
// The single-bet set extension, without widgets: for every bet of a single-bet file, one file
// of all single bets that differ from it in at most n matches (n = 1..13), the bet itself
// first, then its neighbours by the number of changed matches (model::NeighbourStakes, taken
// from the program-wide cache). Each file is streamed through an atomic writer: up to
// 4,766,585 lines without holding the text.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "model/ChangePatterns.h"

namespace convert {

// The lines of one extension file of type n (1..13): the bets within n changes; 0 outside.
int32_t ExtendLineCount(int32_t n);
// The 13 items of the type list: "N+1(1→29)" .. "N+13(1→4766585)".
QStringList ExtendItemTexts();

// The path of a bet's file: folder (ending in a separator), the input's base name, "_N+",
// n, "_", the bet ("3", "1", "0", "*" for an open match) and the input's extension (from the
// first "." of its name; none without one).
QString ExtendOutputPath(const QString& folder, const QString& input, int32_t n,
                         const std::array<int32_t, 14>& bet);

// Writes one line per row of the table: per match the result (bet value + change) mod 3 as
// "3", "1", "0"; CR LF after each. Returns the number of rows, or -1 when the file could not
// be written (`error` says why; an older file of that name is left as it was). A table
// without rows writes nothing and returns 0.
int32_t WriteNeighbourFile(const std::array<int32_t, 14>& bet, const model::ChangePatternTable& table,
                           const QString& path, QString* error = nullptr);

struct ExtendHooks {
    std::function<void(const QString&)> status;  // shown at once
    std::function<void(int32_t bets)> start;
    std::function<void(int32_t done)> progress;  // before each bet
    std::function<bool()> stopped;               // tested after each bet's file
    std::function<void()> yield;
};
struct ExtendSummary {
    int32_t bets = 0;      // bets in the set
    int32_t written = 0;   // files written
    int32_t failed = 0;    // files that could not be written
    QString firstFailure;  // the first of them with its reason (text::failedWriteText)
    bool stopped = false;
};
// The extension run: n the type (1..13), the input file and output folder texts as typed
// (trimmed here; an empty folder means the input's own). Returns the closing status.
QString RunCorvelExtend(const QString& fileText, const QString& folderText, int32_t n,
                        const ExtendHooks& hooks, ExtendSummary* summary = nullptr);

}  // namespace convert
