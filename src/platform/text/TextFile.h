#pragma once
// Text files as the program stores them: GBK (code page 936) with CRLF line ends.
// Readers also accept LF-only files and a UTF-8 byte-order mark.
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
// Decodes file bytes: UTF-8 when they start with a BOM, GBK otherwise.
QString decodeFileBytes(const QByteArray& bytes);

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
