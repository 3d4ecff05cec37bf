#pragma once
// Text files as the program stores them: GBK (code page 936) with CRLF line ends.
// Readers also accept LF-only files and UTF-8 text (with or without a byte-order mark).
// Writers build the whole text first and replace the target atomically.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace text {

// The line end of every text file the program writes.
inline const QString kCrLf = QStringLiteral("\r\n");

// GBK <-> Unicode. Characters GBK cannot hold become "?".
QByteArray toGbk(const QString& s);
QString fromGbk(const QByteArray& bytes);
// The one decoding of text that comes in from outside (files, dropped text, hand-offs):
// UTF-8 when the bytes start with a UTF-8 byte-order mark (which is dropped), or when they
// are valid UTF-8 holding a character beyond U+07FF (every Chinese character is); GBK
// otherwise. Plain ASCII reads the same either way; a GBK text whose bytes happen to be
// well-formed two-byte UTF-8 sequences (such as "[平]=") stays GBK.
QString decodeFileBytes(const QByteArray& bytes);
// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) holding at least one character beyond U+07FF.
bool isUtf8Text(const char* data, qsizetype size);
// GBK bytes of a text read as above: the bytes themselves when they decode as GBK, else the
// decoded UTF-8 text converted to GBK (what the program's own files hold).
QByteArray toGbkBytes(const QByteArray& bytes);
// Whether the head of a file (its first 64 KB are enough) is not text: it holds a NUL byte,
// or control bytes (other than tab, line ends, form feed and escape) make up most of it.
bool looksBinary(const QByteArray& head);
// The first 64 KB of a file, for looksBinary.
inline constexpr qsizetype kTextProbeBytes = 64 * 1024;
QByteArray readHead(const QString& path, qsizetype bytes = kTextProbeBytes, bool* ok = nullptr);

// Width of a text in GBK bytes (a Chinese character counts 2).
int gbkWidth(const QString& s);

// Whole file as bytes / as text. ok (when given) tells whether the file could be read.
QByteArray readBytes(const QString& path, bool* ok = nullptr);
QString readText(const QString& path, bool* ok = nullptr);
// The file's lines without their ends (CRLF, LF); a final empty piece after the
// last line end is not a line.
QStringList readLines(const QString& path, bool* ok = nullptr);

// Replaces the file with the given bytes or GBK text: written to a temporary file in
// the same folder, then renamed over the target. Returns false (and leaves any old
// file untouched) when anything fails. `error` receives a readable reason.
bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool writeTextAtomic(const QString& path, const QString& text, QString* error = nullptr);
// Lines joined with CRLF, each line ended by CRLF.
bool writeLinesAtomic(const QString& path, const QStringList& lines, QString* error = nullptr);
// Appends GBK text at the end of the file (creating it).
bool appendText(const QString& path, const QString& text, QString* error = nullptr);

}  // namespace text
