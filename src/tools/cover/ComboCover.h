#pragma once
// The combination cover of the batch cover tool (frmCoverEx), without widgets. The listed
// media files are taken k at a time; for each combination the media of its files are covered
// over the chosen matches and the sub-bets whose cover count (or theoretical prize) lies in a
// first range go to an intermediate single-bet file; then the intermediate files are covered
// together and the sub-bets in a second range go to the output file. A sub-bet's final count
// is thus the number of combinations in which it passed the first selection.
//
// Each step replaces the program-wide cover state (CoverState.h); afterwards the state holds
// the counts of the last step. Files are 16-byte records (wsexport::BetRecordWriter), in
// ascending sub-bet code, each selected sub-bet once.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "tools/cover/CoverEngine.h"

namespace cover {

// Whether a sub-bet of this cover count is selected: by count (mode 0) or by its theoretical
// prize (mode 1: 5,000,000 for an uncovered sub-bet, else Int(total × f / count) kept in
// single precision).
bool InCoverRange(int32_t coverCount, int32_t gameCount, float total, int mode, int32_t rangeMin,
                  int32_t rangeMax);

// The most cover steps (combinations of the listed files) one combination cover runs.
inline constexpr int64_t kMaxComboSteps = 100000;

struct StepResult {
    int64_t written = 0;     // records written into a file that was kept
    bool wroteFile = false;  // the step put a file at its output path
    bool ok = true;          // false: the file could not be written (error says why)
    QString error;
};
// One cover-and-select step. No paths, a stop request during the files, or no sub-bet at all:
// no file is written and an existing one stays. With `recordFiles` the paths are single-bet
// files as the steps write them: each one's records over the chosen matches are counted
// straight from its bytes, as loading it as media (each line a media of one bet) would count
// them; a file of any other form is loaded as media.
StepResult CoverAndSelect(CoverState& s, const QStringList& paths, const std::vector<int32_t>& games,
                          int mode, int32_t rangeMin, int32_t rangeMax, const QString& outputPath,
                          const CoverHooks& h = {}, bool recordFiles = false);

// The intermediate file of one combination: folder + base + "_" + the 1-based list positions
// of its files (0-based `positions` + 1), each padded with zeros to the digits of n, joined by
// "," + extension.
QString ComboStepName(const QString& outputPath, const std::vector<int32_t>& positions, int32_t n);

// The items of the combination modes for n listed files: "n 选 k" for k = 2 .. n - 1.
QStringList ComboModes(int32_t n);

struct ComboRequest {
    QStringList files;
    std::vector<int32_t> games;
    int32_t k = 0;
    QString output;  // the output file text (trimmed here)
    int mode1 = 0;
    QString range1;  // the first selection's range text
    int mode2 = 0;
    QString range2;    // the final selection's range text
    bool keep = true;  // keep the intermediate files
};

struct ComboResult {
    QString status;
    int64_t written = 0;       // records of the output file
    QStringList intermediate;  // the intermediate files this run wrote
    bool stopped = false;
    bool failed = false;
};

// The whole run with its checks and status texts (progress "媒体组合覆盖" over C + 1).
ComboResult RunComboCover(CoverState& s, const ComboRequest& request, const CoverHooks& h = {});

}  // namespace cover
