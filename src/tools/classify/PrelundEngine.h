#pragma once
// The classification of single-bet set files (one bet of 14 results a line, "*" for a match
// left open) by the current issue's odds: the groups A to D of "Prelund定制分类" (frmPrelund)
// and the four modes of the batch window "足彩单注集定制分类" (frmPrelund2020).
//
// Measures of a bet (open matches count in none of them): t3, t1, t0 its results 3, 1, 0;
// first, second, third its matches on the first, second and third odds choice; d its
// cold/hot index and e its expectation.
//   group key          first x 255 + second x 15 + third
//   degree-first score d x 3825 + t3 x 255 + t1 x 15 + t0      (double)
//   count-first score  (t3 x 255 + t1 x 15 + t0) x 1000 + d     (double)
//   result-count key   t3, t1 and t0 as decimal texts run together ("1121")
//   expectation key    e with two decimals ("7.80")
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "util/ListedInputs.h"

namespace model {
class cStakeSet;
}

namespace classify {

// One group of bets: the extreme scores and the 1-based positions of the bets that hold them
// (ties keep the earlier bet).
struct PrelundGroup {
    int32_t key = 0;
    double lowDegree = 0, highDegree = 0, lowCount = 0, highCount = 0;
    int32_t lowDegreeBet = 0, highDegreeBet = 0, lowCountBet = 0, highCountBet = 0;
    int32_t bets = 0;
};

// The groups of every bet of the set under the current issue, in the order their keys first
// occur. `progress` gets each position. Raises when the issue has no odds.
std::vector<PrelundGroup> PrelundGroups(const model::cStakeSet& set,
                                        const std::function<void(int32_t)>& progress = {});

// The expectation class of a bet in hundredths, as vb::Format(e, "0.00") rounds it
// (1235 for "12.35"); nullopt for an expectation outside 0 to 100, whose class goes by that
// text itself.
std::optional<int32_t> ExpectHundredths(float e);

// The bet count the window shows for a file from its size alone: size / 16 when a multiple of
// 16, else size / 29 when a multiple of 29; nothing for an empty, missing or other file.
std::optional<int32_t> PrelundCountOfSize(const QString& path);

struct PrelundHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t n, const QString& caption)> startProgress;
    std::function<void(int32_t i)> setProgress;
    std::function<void()> stopProgress;
};

// "分 类" of frmPrelund: the checks in order, the four files F + B + "-A(n).txt" .. "-D(n).txt".
// An error (an issue without odds, a file that cannot be written) is shown and the progress
// stopped. True when the four files were written.
bool PrelundClassify(const QString& fileName, const QString& folder, const PrelundHooks& hooks);

// The four modes of frmPrelund2020.
enum class PrelundMode { Custom = 0, CustomResults = 1, Expect = 2, Results = 3 };
QStringList PrelundModeCaptions();

// The bar of the batch window: max = n at the start of a pass, then the items done.
struct PrelundBar {
    std::function<void(int32_t max)> start;
    std::function<void(int32_t value)> set;
    std::function<void()> hide;
    std::function<void()> yield;
};

// What one file gave.
enum class PrelundOutcome { Written, Nothing, Failed };

// One file in one mode, rated under the issue its name carries when that issue is listed
// (the current issue comes back before it returns); `folder` empty: beside the input.
// Nothing for a missing file or one without a bet; Failed when the measures cannot be read
// or a file cannot be written (the files written before stay). A class file whose name is
// one of `listed` (the run's listed files) takes the next free copy-numbered name.
PrelundOutcome ClassifyStakeFile(PrelundMode mode, const QString& path, const QString& folder,
                                 const PrelundBar& bar = {}, util::ListedInputs* listed = nullptr);
inline PrelundOutcome ClassifyStakeFileCustom(const QString& p, const QString& f, const PrelundBar& b = {}) {
    return ClassifyStakeFile(PrelundMode::Custom, p, f, b);
}
inline PrelundOutcome ClassifyStakeFileCustomResults(const QString& p, const QString& f,
                                                     const PrelundBar& b = {}) {
    return ClassifyStakeFile(PrelundMode::CustomResults, p, f, b);
}
inline PrelundOutcome ClassifyStakeFileExpect(const QString& p, const QString& f, const PrelundBar& b = {}) {
    return ClassifyStakeFile(PrelundMode::Expect, p, f, b);
}
inline PrelundOutcome ClassifyStakeFileResults(const QString& p, const QString& f, const PrelundBar& b = {}) {
    return ClassifyStakeFile(PrelundMode::Results, p, f, b);
}

// The batch run of frmPrelund2020: the output folder (made with its parents; unusable:
// beside each file), the list check, every file; "单注集批量分类完毕。" with the number of files
// that could not be classified. False when the list is empty.
struct PrelundBatchHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t n)> startProgress;  // caption "单注集批量分类"
    std::function<void(int32_t i)> setProgress;
    std::function<void()> yield;
    PrelundBar bar;
};
bool PrelundBatch(PrelundMode mode, const QStringList& files, const QString& output,
                  const PrelundBatchHooks& hooks);

}  // namespace classify
