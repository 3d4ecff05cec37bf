#pragma once
// The single-bet set filter: every bet of every listed single-bet file is counted against one
// pattern of 14 groups (the matches whose group admits the bet's result); the bets whose hits
// lie inside a range (keep) or outside it (remove) go, in file order, to a new file
// base + "(" + bets read + "→" + bets kept + ").txt". Each result is written to a temporary
// file that takes the final name (replacing an older file) only when it is complete.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "model/BetCodes.h"

namespace util {
class ListedInputs;
}

namespace selecttool {

struct CorvelCondition {
    model::MaskItems pattern{};  // match 1 first
    int32_t min = 0;
    int32_t max = 14;
    int32_t type = 0;  // 0 keep inside, 1 keep outside
};

// Reads the pattern and the range box ("8,11" or "8-11"); false when the pair is unusable.
// Bounds are clamped to 0..14; a minimum above the maximum stays.
bool GetFilterCondition(const QString& combo, const QString& range, bool remove, CorvelCondition& out);

struct CorvelFileResult {
    int32_t read = 0;  // bets read; 0: the file was skipped
    int32_t kept = 0;
    QString outPath;  // the final name (empty when skipped or stopped)
};

// Filters one file into outFolder (ending in "/"; empty: beside the input). A missing file or
// one without a bet is skipped. A file that cannot be read, one that changes while it is read,
// or a result that cannot be written raises vb::Error with the reason; nothing is left under
// the final name then. `stopped` is asked every 1024 bets; a stop drops the unfinished result.
// A result whose name is one of `listed` (the run's listed files) takes the next free
// copy-numbered name.
CorvelFileResult FilterStakeFile(const QString& path, const CorvelCondition& cond, const QString& outFolder,
                                 const std::function<void()>& yield = {},
                                 const std::function<bool()>& stopped = {},
                                 util::ListedInputs* listed = nullptr);

// The output folder of the filter: the trimmed text with a closing separator, created one
// level deep when missing; empty (beside each input) when empty or not creatable.
QString CorvelOutputFolder(const QString& text);

struct CorvelRunHooks {
    std::function<void(int32_t n)> start;
    std::function<void(int32_t i)> progress;
    std::function<void()> yield;
    std::function<bool()> stopped;
};

// The whole run; returns the final status text (a refusal or "单注集批量过滤完毕。"). A failure
// raises vb::Error and ends the run; results finished before stay.
QString RunCorvelFilter(const QStringList& files, const QString& combo, const QString& range, bool remove,
                        const QString& outputText, const CorvelRunHooks& hooks);

}  // namespace selecttool
