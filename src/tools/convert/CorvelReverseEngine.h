#pragma once
// The two jobs of the batch reversal window over one list of media files:
//  - the reversal: every media of a file written again with each match reversed (one or two
//    results become the other results; a full match and a match without pick stay), one
//    output file per input in one of the four layouts of the window's format row;
//  - the decomposition: every media written as its own single-bet set file, named after its
//    picks (plain items joined by "-", "#" for a match without pick), through the streaming
//    splitter, so a media of 4,782,969 bets never sits in memory whole.
// No output of a run replaces one of the run's listed inputs: such a name takes the next
// free copy-numbered name, and the closing text says how many did.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "groups/cMediaGroupA.h"
#include "tools/convert/ConvertPaths.h"
#include "util/ListedInputs.h"

namespace convert {

// The media text code of format button 0..3 (0, 1, 4, 3).
int32_t ReverseFormatCode(int32_t button);

// A listed file read as the window reads it: compact runs of 14 items when its extension
// (from the first "." of the file name) is ".flt" in any case, else media lines. Empty for a
// missing file or one without readable media.
groups::cMediaGroupA LoadReverseInput(const QString& path);

// The reversal output of `path` under button `button`, before the input rule: with an output
// folder (ending in a separator) folder + base + the row's extension (".zsm" for code 1, else
// ".txt"); without one the input's folder + base + "_反转" + ".txt" for codes 0 and 4 or ".zsm"
// for codes 1 and 3.
QString ReverseOutputName(const QString& path, const QString& outputFolder, int32_t button);

struct ReverseFileResult {
    int32_t media = 0;  // media read; 0 writes nothing
    QString output;     // the file written
    bool renamed = false;
};
// Reverses one file. An output that cannot be written raises error 75 (the run ends there).
ReverseFileResult ReverseFile(const QString& path, const QString& outputFolder, int32_t button,
                              const util::ListedInputs& inputs);
// "足彩媒体批量反转完毕。", with the count of outputs that took a numbered name.
QString ReverseDoneText(int32_t renamed);

// The set file of one media: folder + picks with every "?" as "#" + ".txt".
QString SetFileName(const QString& folder, const QString& picks);

struct SetSplitHooks {
    std::function<void(int64_t media)> progress;  // after each media, counted over the run
    std::function<void()> yield;                  // after each media
    std::function<bool()> stopped;                // polled after each media
};
struct SetSplitResult {
    int64_t written = 0;  // set files written (media with the same picks each count)
    int64_t media = 0;    // media handled
    int32_t renamed = 0;  // set files that took a numbered name
    bool stopped = false;
};
// Every media of every file in list order into its set file, in `outputFolder` (ending in a
// separator) or, when that is empty, beside its input. A set file that cannot be written
// raises error 75 whose description gives the count reached (the files written stay).
SetSplitResult RunSetSplit(const QStringList& files, const QString& outputFolder,
                           const SetSplitHooks& hooks = {});
// "批量转换完毕，总计转换复式：" n "个。", with the count of numbered names.
QString SetSplitDoneText(const SetSplitResult& r);

}  // namespace convert
