#pragma once
// Small pieces the classification tools share: folder texts, writes that raise when they
// fail, and the closing status of a run that counts the files it could not finish.
#include <QString>
#include <cstdint>

#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace classify {

using util::WithSeparator;

// Writes the text (GBK, CR LF as given, the target replaced atomically). Raises vb::Error 75
// with `source` when the file cannot be written.
void WriteTextOrRaise(const QString& path, const QString& text, const QString& source);

// The output folder of the batch classification windows (its last level made when missing,
// or with `tree` every missing level).
using util::PrepareOutputFolder;

// The closing status of a run: `done` alone, or, when files could not be finished, `done`
// without its full stop followed by "，n 个文件处理失败。" and the first failure (the file and
// the reason, text::FirstWriteFailure).
QString RunEndText(const QString& done, int32_t failedFiles, const QString& firstFailure = QString());

}  // namespace classify
