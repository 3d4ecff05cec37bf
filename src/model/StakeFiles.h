#pragma once
// Single-bet files: one bet per line ending in CR LF. A line of 14 characters has one
// character per match; a line of 27 characters has the matches at every other character
// with separators between. "3", "1" and "0" are results; any other character leaves the
// match open.
//
// The packed-set loaders read lines that end in CR LF or in a LF alone (a file written on
// Linux, or with both kinds mixed); blank lines and a last line without a line end are not
// read. The file is read in large blocks and parsed as bytes; only a line holding non-ASCII
// bytes is decoded (GBK) on its own.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "model/BetCodes.h"
#include "model/cStakeSet.h"

namespace model {

// What a loader met in the file.
struct StakeLoadReport {
    bool found = false;             // the file existed and could be read
    std::int64_t linesRead = 0;     // lines ending in CR LF or LF with at least one character
    std::int64_t betsAdded = 0;     // lines that gave a bet
    std::int64_t linesSkipped = 0;  // lines read that gave no bet
    bool lastLineDropped = false;   // text after the last CR LF (or LF) was left unread
};

// A new set filled from the file with the 14/27-character bet reader. A missing or
// unreadable file gives an empty set with an empty Filename; otherwise Filename is the path.
cStakeSet LoadStakeSet(const QString& path, StakeLoadReport* report = nullptr);
// The same with the pattern reader: 14 characters as above; otherwise the first run of 14
// items of "3", "1", "0", "#", "*", "?" (one to three characters each) joined by "-" or ","
// when that run has 27 characters (longer runs skip the line), or else the first run of 14
// such characters.
cStakeSet LoadStakePatternSet(const QString& path, StakeLoadReport* report = nullptr);

// The 14/27-character reader of one line given as its bytes without the CR LF (GBK; a line
// holding non-ASCII bytes is decoded first). False when the line gives no bet.
bool ReadStakeLine(const char* line, qsizetype len, Stake& out);

// The pattern reader of one line.
std::optional<Stake> ParseStakePattern(QStringView line);

}  // namespace model
