#pragma once
// A single-bet set to combined media, without widgets: every unordered pair of bets of the
// set becomes one media line, the compact texts of their merged bet (CombinePairText), in
// the pair order (1,2), (1,3) .. (n-1,n). n(n-1) must fit a signed 32-bit integer: a larger
// set ends the run with the overflow before any line. The lines go through an atomic writer
// in blocks, so an older output file is replaced only by a run that completes or is stopped.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace convert {

// The count labels of a single-bet file: its bets (size / 16, else size / 29, only when one
// of them divides) and the media they make, n(n-1)/2, shown only while n(n-1) fits a signed
// 32-bit integer (at most 46,341 bets). Nothing for other sizes or no file.
struct StakeMediaEstimate {
    int64_t bets = 0;
    std::optional<int64_t> media;
};
std::optional<StakeMediaEstimate> EstimateStakeMedia(const QString& stakeFile);

struct Ombrast1Hooks {
    std::function<void(const QString&)> status;  // shown at once
    std::function<void(int32_t pLen)> start;
    std::function<void(int32_t value)> progress;  // at every hundredth of the pairs
    std::function<bool()> stopped;                // tested after each pair's line
    std::function<void()> yield;                  // when the pair count mod 2,187 is 2,186
};
struct Ombrast1Summary {
    int64_t bets = 0;
    int64_t pairs = 0;  // lines written
    bool stopped = false;
    bool written = false;  // the output file was replaced
};
// The generation: the stake file and the output name as typed (trimmed here). Returns the
// closing status: "足彩单注集组合媒体生成完毕。" for a run that completed or was stopped,
// else the reason it could not start or the failure that ended it (a set of more than
// 46,341 bets: the description of the overflow, error 6).
QString RunStakeToMedia(const QString& stakeText, const QString& mediaText, const Ombrast1Hooks& hooks,
                        Ombrast1Summary* summary = nullptr);

}  // namespace convert
