#pragma once
// Small pieces the classification tools share: folder texts, writes that raise when they
// fail, and the closing status of a run that counts the files it could not finish.
#include <QString>
#include <cstdint>

namespace classify {

// The folder text with a separator at its end (an empty text stays empty).
QString WithSeparator(const QString& folder);

// Writes the text (GBK, CR LF as given, the target replaced atomically). Raises vb::Error 75
// with `source` when the file cannot be written.
void WriteTextOrRaise(const QString& path, const QString& text, const QString& source);

// The output folder of the batch classification windows: the text trimmed of blanks; an
// empty text stays empty; otherwise a separator is added and a missing folder is made, its
// last level only (or, with `tree`, every missing level); when it still does not exist the
// result is empty.
QString PrepareOutputFolder(const QString& text, bool tree);

// The closing status of a run: `done` alone, or, when files could not be finished, `done`
// without its full stop followed by "，n 个文件处理失败。".
QString RunEndText(const QString& done, int32_t failedFiles);

}  // namespace classify
