#pragma once
// The continuous-hit filter of the working set against every bet of a base single-bet file:
// one result file per base bet and a merged file of the lines found in 1..n of them.
//   horizontal: the media whose longest run of consecutive hit matches lies in the range
//               (keep) or outside it (remove);
//   vertical:   the longest run of consecutive media, in list order, whose hit counts all lie
//               in the range (keep) or all outside it (remove); the first of equal runs.
// Names: folder + base + "_" (or "_纵向_") + bet text ("#" for an open match) + "(count)" + ext;
// merged: base + "_合并" (or "_纵向_合并") + "(count)" + ext.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/BetCodes.h"
#include "tools/batchfilter/SingleBetFilterEngine.h"

namespace selecttool {

// The longest run of consecutive hit matches of a media (packed masks) against a bet.
int32_t ContinuousHits(uint64_t packedMedia, uint64_t packedBet);
// The bet as packed masks (an open result admits nothing).
uint64_t PackBetMasks(const model::Stake& bet);

// "2-5" / "2,5": the continuous-hit range; false for one number or an unusable text.
bool GetCtnRange(const QString& text, int32_t& min, int32_t& max);

// The bet text of a result name: 14 digits, "#" for an open match.
QString CtnBetText(const model::Stake& bet);

struct CtnRequest {
    bool vertical = false;
    QString baseFile;      // txtBaseFile
    QString rangeText;     // txtRange
    QString rangeVText;    // txtRangeV
    bool remove = false;   // 滤除
    QString outputText;    // txtOutput
    QString importedPath;  // the first file of the main window's last import
};

struct CtnRunHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t n, const QString& caption)> start;
    std::function<void(int32_t i)> progress;
    std::function<void()> yield;
    std::function<bool()> stopped;
};

// The filter of one bet into `name` (holding "<条数>"); returns the count (vertical: the
// longest run) and the name with the count in it. A write failure raises.
int32_t CtnFilterBet(const std::vector<batchfilter::MediaTextEntry>& media, uint64_t packedBet, int32_t min,
                     int32_t max, int32_t type, QString& name, const std::function<void()>& yield = {});
int32_t CtnFilterBetV(const std::vector<batchfilter::MediaTextEntry>& media, uint64_t packedBet, int32_t min,
                      int32_t max, int32_t type, QString& name, const std::function<void()>& yield = {});

// Merges the result files: the lines (every occurrence in every file counted) whose count
// lies in least..greatest, in first-appearance order, into `merged` (holding "<条数>").
// Nothing is written when no line was read. Returns the number of lines written.
int32_t MergeResultFiles(const QStringList& files, QString merged, int32_t least, int32_t greatest,
                         const std::function<void()>& yield = {});

// The whole run; returns the final status text. Per-bet and merge failures do not stop the
// run, but the final status is then the first failure's text instead of the completion text.
// A failure that ends the run raises.
QString RunCtnFilter(const CtnRequest& request, const std::vector<batchfilter::MediaTextEntry>& media,
                     const CtnRunHooks& hooks);

}  // namespace selecttool
