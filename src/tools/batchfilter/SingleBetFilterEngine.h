#pragma once
// The engines of frmFilterB: one media set filtered once for every single bet of a bet file
// (one output per bet, base + "_" + i + extension), and the dispersion of media set files
// (base + "_N-" + k + extension), where the media of a file are walked in file order and a
// media is dropped when it differs from an earlier survivor in fewer than k matches.
//
// A media set is parsed once into MediaTextEntry records (the 14 masks, packed, and the
// source line); the bets are then tested against the records with one AND and a popcount.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/BetCodes.h"
#include "model/cStakeSet.h"
#include "util/ListedInputs.h"

namespace batchfilter {

// One media of a loaded media set, in file order.
struct MediaTextEntry {
    model::MaskItems Items{};  // the result masks, match 1 first
    QString Line;              // the source line exactly as read, without its line end
    bool Dropped = false;      // dispersion mark
    uint64_t packed = 0;       // Items packed three bits a match (match k at bit 3k)
};

// The 14 masks as one number, mask k at bits 3k..3k+2.
uint64_t PackMediaMasks(const model::MaskItems& items);

// Hits of a media against a single bet: the matches whose mask admits the bet's result
// ("3", "1", "0" = 0, 1, 2). An open result (3, or any other value) never hits.
int32_t SingleBetHits(const model::MaskItems& items, const model::Stake& bet);

// The media of a media set file: read whole (a CR LF appended when missing), every non-empty
// line parsed; lines that give no media (a bet count below 1) are skipped. A missing or
// unreadable file gives the empty set. `yield` runs after the lines with index mod 64 = 1.
std::vector<MediaTextEntry> LoadMediaSetEntries(const QString& path, const std::function<void()>& yield = {});

// The single bets of a bet file, in file order: every line ended by CR LF or LF (a last line
// without one is not read) of 14 characters, or 27 with a separator between results, becomes a bet
// ("3", "1", "0", anything else open). Other lines are skipped and take no number. A missing
// or empty file gives the empty set; a file that cannot be read raises. `yield` runs after
// the lines with index mod 2187 = 1.
model::cStakeSet ReadStakeFile(const QString& path, const std::function<void()>& yield = {});

// Writes the lines of the entries whose hits against `bet` lie in min..max (outside = 0), or
// outside it (outside = 1), each followed by CR LF, to outPath in one write; returns their
// number. Nothing is written when none passes. Raises when the file cannot be written.
// `yield` runs after the entries with index mod 100 = 99.
// An output path that is one of `listed` becomes the next free copy-numbered name.
int32_t FilterMediaEntriesByStake(const std::vector<MediaTextEntry>& entries, const model::Stake& bet,
                                  int32_t min, int32_t max, int32_t outside, const QString& outPath,
                                  const std::function<void()>& yield = {},
                                  util::ListedInputs* listed = nullptr);

// Greedy dispersion at level k: marks Dropped every entry that differs from an earlier
// surviving entry in fewer than k matches (whole masks compared), then writes the survivors'
// lines to outPath in one write (nothing when there is none). Returns the survivors' number.
int32_t DisperseMediaEntries(std::vector<MediaTextEntry>& entries, int32_t k, const QString& outPath,
                             const std::function<void()>& yield = {}, util::ListedInputs* listed = nullptr);

// How a run reports and is stopped.
struct BetRunHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t max)> start;  // the progress bar shown with this maximum
    std::function<void(int32_t value)> progress;
    std::function<bool()> stopped;  // the stop flag (Esc)
    std::function<void()> yield;
};

// Disperses one media set file at every level (each level from all media of the file) into
// outFolder (ending in a separator). A missing file or one without media writes nothing. A
// failure (an output that cannot be written) ends this file: false (with the file and the
// reason in `error`), the levels written before it stay. Stops after a level when the stop
// flag is set.
bool DisperseMediaSetFile(const QString& path, const std::vector<int32_t>& levels, const QString& outFolder,
                          const BetRunHooks& hooks, util::ListedInputs* listed = nullptr,
                          QString* error = nullptr);

// The single-bet filter as the window starts it.
struct StakeFilterRequest {
    QString hitsText;      // txtHits
    bool outside = false;  // "滤除（反删）"
    QString mediaPath;     // txtMedia
    QString stakePath;     // txtStake
    QString outputText;    // txtOutput
    QStringList listed;    // the window's listed files: no output replaces one of them
};

// The hit range of the range text; false when it is unusable, a number beyond a Long
// included.
bool ParseStakeHitRange(const QString& text, int32_t& min, int32_t& max);

// Runs the single-bet filter and returns its final status text (a refusal, or the count of
// files written, also after Esc, and of those that took a numbered name). Reading the bets or writing an
// output may raise; the files of earlier bets stay.
QString RunStakeFilter(const StakeFilterRequest& request, const BetRunHooks& hooks);

// Runs the dispersion of the listed files at the ticked levels (box i = level i + 1) and
// returns its final status text. No output replaces a listed file.
QString RunMediaDispersion(const QStringList& files, const std::array<bool, 13>& levels,
                           const QString& outputText, const BetRunHooks& hooks);

}  // namespace batchfilter
