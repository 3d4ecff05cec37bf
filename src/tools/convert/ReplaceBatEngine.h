#pragma once
// Batch media replace: in every media of a media file the masks of the chosen matches become
// one chosen mask, taken as it stands or read in the current issue's odds order (场次映射: the
// chosen numbers are positions of the match order; 彩果映射: the mask's bits are first,
// second and third odds choices); media made equal can then be dropped (uniqueness, the
// first kept); the file is written again in one of the four layouts of the window's format
// row, output folder + base name + extension, or beside the input as "[替换]" + base name +
// extension. An output never replaces a listed input of the run (the next free copy-numbered
// name instead).
#include <QString>
#include <cstdint>
#include <vector>

namespace util {
class ListedInputs;
}

namespace convert {

struct ReplaceJob {
    std::vector<int32_t> games;  // chosen matches (or odds-order positions), 0..13 ascending
    uint8_t mask = 0;            // the new mask 0..7
    bool gamesX = false;         // 场次映射
    bool resultX = false;        // 彩果映射
    bool unique = true;          // 唯一化
    int32_t button = 0;          // format button 0..3
    QString outputFolder;        // empty, or an existing folder ending in a separator
};

// Whether the job reads the current issue's odds order (a match mapping, or a result mapping
// of a mask other than "310").
bool ReplaceNeedsOdds(const ReplaceJob& job);
// Whether the current issue has a complete odds order.
bool CurrentIssueHasOddsOrder();
// The message when a mapping is asked for and the current issue has no odds order.
QString ReplaceNoOddsText();

// The output of `path`, before the input rule.
QString ReplaceOutputName(const QString& path, const ReplaceJob& job);

struct ReplaceFileResult {
    int32_t media = 0;     // media written
    QString output;        // the file written
    bool renamed = false;  // the naming gave a listed input: a numbered name was taken
};

// Replaces in one file and writes the output whole (a missing input or one without media
// gives an empty output file). An output that cannot be written raises error 75. `listed`: the
// run's listed inputs; without it the file itself is the one input kept.
ReplaceFileResult ReplaceMediaFile(const QString& path, const ReplaceJob& job,
                                   const util::ListedInputs* listed = nullptr);

// "批量媒体替换完毕。", with the count of outputs that took a numbered name.
QString ReplaceDoneText(int32_t renamed);

}  // namespace convert
