#pragma once
// Second-prize expansion: every single bet of a single-bet file turned into its second-prize
// block, the bet itself followed by every bet that differs from it in exactly one of its
// fixed matches (for each match holding a result, the next two results of the cycle
// 3, 1, 0). Per input file the caller asks for the merged file of all blocks (bit 1 of the
// mode), one file per bet (bit 2), or both.
//
// Input: fixed records, bytes 1..14 the matches ("3", "1", "0"; any other byte an open
// match), then CR LF (bytes 15..16, not read) or a LF alone; a file that is empty or not
// wholly such records holds no bets. Output: 16-byte records, "*" for an open match, then CR LF, written with the
// shared single-bet record writer: a block is codes over the bet's fixed matches.
//
// Names: the merged file is output folder + base + extension when an output folder other than
// the input's own folder (compared without regard to case) is given, else input folder + base
// + "(二等)" + extension; a per-bet file is (output folder, else input folder) + base + "_" +
// bet text (open matches "#") + ".txt". A merged file that an earlier input of the same run
// wrote is never replaced: the later one takes the next free numbered name. No output replaces
// a listed input of the run (the file itself when no run is given): it takes the next free
// copy-numbered name too.
//
// The merged file is one atomic write fed chunk by chunk (290,000 records a chunk, whole
// blocks only), so memory holds one chunk whatever the size of the input.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/BetCodes.h"
#include "util/ListedInputs.h"
#include "workset/export/StakeExport.h"

namespace convert {

// The bets of one file, 14 outcome indices each (0 "3", 1 "1", 2 "0", 3 open).
struct BetTable {
    int32_t count = 0;
    std::vector<uint8_t> values;  // bet i at values[14 * i .. 14 * i + 13]
    const uint8_t* bet(int32_t i) const { return values.data() + size_t(i) * model::kMatches; }
};

// Reads a single-bet file as fixed records (model/BetRecords.h: 16 bytes, or 15 with a LF
// alone, the two bytes after the results unexamined); empty for a missing file, an empty one
// and one that is not wholly such records. `yield` runs every 243 bets.
BetTable ReadBetRecords(const QString& path, const std::function<void()>& yield = {});

// The second-prize block of bet `index` as codes over the bet's fixed matches; empty for an
// index outside the table.
struct SecondPrizeBlockCodes {
    wsexport::BetRecordLayout layout;
    std::vector<model::StakeCode> codes;
};
SecondPrizeBlockCodes SecondPrizeBlock(const BetTable& table, int32_t index);
// The block's 16-byte records.
QByteArray BlockRecords(const SecondPrizeBlockCodes& block);
// The bet text of a per-bet file name: "3", "1", "0" and "#" for an open match.
QString SecondPrizeBetText(const uint8_t* bet);

// Records a merge chunk holds: 10,000 blocks of a full bet.
inline constexpr int32_t kSecondPrizeChunk = 290000;

// What a run over several files keeps: the merged files written so far.
struct SecondPrizeRun {
    QSet<QString> mergedWritten;  // normalized paths, lower case
    util::ListedInputs listed;    // the run's listed inputs
};

struct SecondPrizeHooks {
    // The bar of the file in hand: started with the number of bets, moved about every
    // hundredth bet (every bet below 100 bets), stopped at the end.
    std::function<void(int32_t max)> start;
    std::function<void(int32_t value)> progress;
    std::function<void()> stop;
    std::function<void()> yield;
};

struct SecondPrizeFileResult {
    int32_t bets = 0;
    QString merged;               // the merged file written; empty when none
    bool mergedRenamed = false;   // the name was taken in this run: the next free name was used
    int32_t listedRenamed = 0;    // outputs whose name was a listed input: numbered names taken
    int32_t betFiles = 0;         // per-bet files written
    QStringList failed;           // outputs that could not be written
    std::vector<int32_t> chunks;  // records of each chunk of the merged file
};

// Expands one file. `outputFolder` is empty or an existing folder ending in a separator;
// `mode` bit 1 the merged file, bit 2 the per-bet files. A missing file and one without bets
// write nothing and leave an earlier merged file alone.
SecondPrizeFileResult ExpandSecondPrizeFile(const QString& path, const QString& outputFolder, int32_t mode,
                                            const SecondPrizeHooks& hooks = {},
                                            SecondPrizeRun* run = nullptr);

// The closing text of a run: "批量二等单注输出完毕。", with the count of outputs that could not
// be written and of merged files that took a numbered name when there are any.
QString SecondPrizeDoneText(int32_t failedOutputs, int32_t renamedMerged);

}  // namespace convert
