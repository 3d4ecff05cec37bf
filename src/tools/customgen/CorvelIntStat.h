#pragma once
// The distribution-hit statistics of frmCorvelInt without its window: for every listed media
// file, the media's hits against the current result turned into hit patterns and six
// measures of each pattern read from the distribution table (hits, segments, runs of misses
// and of hits, intervals between misses and between hits), shown as the count of media per
// number of hits and the average, lowest and highest of every measure.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "model/BetCodes.h"

namespace customgen {

// An average: four decimals with a leading zero, right-aligned to 7 bytes (" 8.2500").
QString CorvelAverageText(double value);

// The 34 cells of a file's row (columns 1 .. 34, titled in the panel's "frmCorvelInt"
// preset): the number of media read, the counts per number of hits (14 down to 0), then
// average, lowest and highest of 命中, 段数, 连中, 连错, 中间隔 and 错间隔 in that order. A file
// without media gives 0 media, 0 counts, "0" averages and empty lowest and highest cells.
// The distribution table must be loaded (groups::LoadDistTable); error 9 otherwise.
QStringList CorvelFileStats(const QString& path, const model::Stake& result);

struct CorvelStatHooks {
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> yield;  // once per file
    // The cells of row i (0-based), as soon as the file is done.
    std::function<void(int32_t row, const QStringList& cells)> setRow;
};

struct CorvelStatResult {
    bool refused = false;  // a check failed; no row changed
    bool failed = false;   // a file's statistics failed; the rows before it are done
    int32_t rows = 0;      // rows done
    QString status;
};

// The checks (the result box, the table, the list) and the run over `files` in list order.
CorvelStatResult RunCorvelStat(const QString& resultText, const QStringList& files,
                               const CorvelStatHooks& hooks);

}  // namespace customgen
