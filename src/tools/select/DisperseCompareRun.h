#pragma once
// Compare-discretization of two media sets: one set (the kept set) is thinned against the
// media of the other (the compared set).
//
// Per-media run: for every compared media i the kept set is thinned against that media alone
// (cMediaGroupA::DisperseComp); the survivors, headed by media i, go to base + "_" + i padded
// to the digits of the number of compared media + extension (no file when none survives), and
// with plans on, a comparison plan per media goes to the same name with ".zcp" when its row
// count (survivors + 1) lies within the limit.
//
// Whole-set run: the kept set keeps only the media far from every compared media
// (cMediaGroupA::DisperseCompare) and is written to the output path itself.
//
// Neither run touches a window: the caller supplies progress and yield hooks. A file that
// cannot be written raises a vb::Error whose description tells why; files written before it
// stay.
#include <QString>
#include <cstdint>
#include <functional>

#include "groups/cMediaGroupA.h"

namespace selecttool {

// The inputs of both runs as the window holds them.
struct DisperseCompareInput {
    int32_t formatIndex = 0;  // chosen format button 0..3
    int32_t typeIndex = 0;    // list position of the discretization type, -1 when none
    QString output;           // output path (trimmed here)
    QString pathA, pathB;     // the two sets (trimmed here)
    bool keepB = false;       // false: "B vs A" (set A kept); true: "A vs B" (set B kept)
    // Comparison plans (per-media run only).
    bool zcp = false;
    bool countRange = false;
    QString countRangeText;
    QString range, basic, super;
};

// The checked form of the input.
struct DisperseCompareRequest {
    int32_t code = 0;  // MediaTextCode of every written line
    int32_t k = 1;     // near: fewer than k differing matches
    QString output, pathA, pathB;
    bool keepB = false;
    bool zcp = false;
    int32_t minRows = 0, maxRows = 999999999;
    QString range, basic, super;  // trimmed
};

// The MediaTextCode of a format button of this window (index 2 "简约格式" writes code 4).
int32_t DisperseCompareCode(int32_t formatIndex);

// The common checks in their order; the first failing check's message, empty when all pass.
QString CheckDisperseCompare(const DisperseCompareInput& in, DisperseCompareRequest& out);
// The plan settings of the per-media run (only with plans on): the row limits (0 to
// 999999999 when the limit text is unusable or not used) and the three trimmed texts; the
// message when one of the texts is empty.
QString CheckDisperseComparePlans(const DisperseCompareInput& in, DisperseCompareRequest& out);

struct DisperseCompareHooks {
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> setProgress;
    std::function<void()> yield;
};

// Name of file i of n: folder + base + "_" + i padded to the digits of n + extension, the
// parts split from `output` as ParseFileName does.
QString DisperseCompareFileName(const QString& output, int32_t i, int32_t n, const QString& extension);
QString DisperseCompareFileName(const QString& output, int32_t i, int32_t n);

// The per-media run over two loaded sets; returns the number of media files written.
int32_t DisperseComparePerMedia(groups::cMediaGroupA& kept, const groups::cMediaGroupA& compared,
                                const DisperseCompareRequest& r, const DisperseCompareHooks& hooks);
// The whole-set run over two loaded sets; returns the number of media left (and written).
int32_t DisperseCompareWhole(groups::cMediaGroupA& kept, const groups::cMediaGroupA& compared,
                             const DisperseCompareRequest& r,
                             groups::cMediaGroupA::ProgressDisplay* progress);

// A whole run from the files: reads the kept set, then the compared set, runs and returns
// the final status text. Errors inside raise as above.
QString RunDisperseCompare(const DisperseCompareRequest& r, bool wholeSet, const DisperseCompareHooks& hooks,
                           groups::cMediaGroupA::ProgressDisplay* progress,
                           const std::function<void(const QString&)>& showStatus = {});

}  // namespace selecttool
