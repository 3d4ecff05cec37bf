#pragma once
// Batch media mapping per issue, without widgets: each listed media file is read once as a
// pattern of the current issue (per odds-order position, which odds choices of the match
// there a media admits; cMediaGroupA::Map2X), optionally made unique, and laid onto every
// chosen issue (cMediaGroupA::MediaTextG under that issue), one file per input and issue in
// <output>toto-<issue>/<base><ext>. The current issue is put back after every file and on
// every way out. No output replaces one of the listed files: such a name takes the next free
// copy-numbered name (util::ListedInputs).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace convert {

struct MapXHooks {
    std::function<void(int32_t steps)> start;  // issues x files
    std::function<void(int32_t step)> progress;
    std::function<bool()> stopped;  // tested after every (file, issue) pair
    std::function<void()> yield;    // after every (file, issue) pair
};
struct MapXSummary {
    int32_t written = 0;   // files written
    int32_t failed = 0;    // 1 when a file could not be written (the run ended there)
    QString firstFailure;  // that file with its reason (text::failedWriteText)
    int32_t noOdds = 0;    // chosen issues without odds (nothing written for them)
    int32_t renamed = 0;   // files that took a numbered name (a listed file had theirs)
    bool stopped = false;
};

// The run. The checks come first, in this order, each ending the run with its text: the
// output folder, the issue set, the files; then the current issue must have odds. Returns
// the closing status ("媒体批量映射完毕。", with the issues without odds counted after it). A
// file that cannot be written ends the run at once with "媒体批量映射中止，", the file and the
// reason; the files written before stay and the current issue is put back.
QString RunMediaMapX(const QStringList& files, const std::vector<int32_t>& issues, const QString& outputText,
                     bool unique, const MapXHooks& hooks = {}, MapXSummary* summary = nullptr);

}  // namespace convert
