#pragma once
// Reading a large text file a block at a time, so that a window stays responsive while it
// comes in: the same text as text::readText gives.
#include <QString>
#include <functional>

namespace text {

// Whether the bytes are well-formed UTF-8 (as isUtf8Text judges them); `wide` is set when a
// character beyond U+07FF occurs, and left alone otherwise.
bool scanUtf8(const char* data, qsizetype size, bool& wide);

// readText a block at a time, with `between` called after each block read, scanned or
// decoded (a window's message-loop turn during a large file): the same text. Decoding starts
// only when the whole file is in, as the encoding depends on all of it.
QString readTextInPieces(const QString& path, bool* ok, const std::function<void()>& between,
                         qsizetype block = qsizetype(4) << 20);

}  // namespace text
