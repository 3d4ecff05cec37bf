#pragma once
// Batch conversion of .flt files (hit-match plans): every run of 14 compact items anywhere in
// a file is one media, and the media of a file are written as one media file in one of the
// four layouts of the window's format row (the frmFlt row of the output-format table: its
// codes and extensions), output folder (or the input's own folder) + base name + extension.
// An output never replaces a listed input of the run (util::ListedInputs): where that naming
// gives one, the output takes the next free copy-numbered name.
#include <QString>
#include <cstdint>

namespace util {
class ListedInputs;
}

namespace convert {

struct FltFileResult {
    int32_t media = 0;     // media found; 0 writes nothing
    QString output;        // the file written
    bool renamed = false;  // the naming gave a listed input: a numbered name was taken
};

// The output of `path` under format button `button` (0..3), before the input rule;
// `outputFolder` is empty or a folder ending in a separator.
QString FltOutputName(const QString& path, const QString& outputFolder, int32_t button);

// Converts one file. A missing or empty file, or one without a run of items, writes nothing.
// An output that cannot be written raises error 75 (the run ends there). `listed`: the run's
// listed inputs; without it the file itself is the one input kept.
FltFileResult ConvertFltFile(const QString& path, const QString& outputFolder, int32_t button,
                             const util::ListedInputs* listed = nullptr);

// "媒体批量转换完毕。", with the count of outputs that took a numbered name.
QString FltDoneText(int32_t renamed);

}  // namespace convert
