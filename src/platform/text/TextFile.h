#pragma once
// Text files as the program stores them: GBK (code page 936) with CRLF line ends.
// Readers also accept LF-only files and a UTF-8 byte-order mark.
// Writers build the whole text first and replace the target atomically.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;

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
// A file written in pieces and replaced atomically, for texts too large to build first:
// the pieces go to a temporary file in the target's folder, which commit() renames over the
// target. Until then (and after any failure) the old file is untouched; an uncommitted
// file's temporary is removed when the AtomicFile ends.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when it cannot.
    bool open();
    // Appends bytes; false when they could not all be written (the file is then failed).
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Replaces the target; false (and the target untouched) when the file failed or the
    // replacing fails.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // A readable reason for the last failure.
    QString errorString() const { return error_; }

private:
    bool fail(const QString& reason);

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    QString error_;
    bool failed_ = false;
    bool faultChecked_ = false;
};

// Appends GBK text at the end of the file (creating it).
bool appendText(const QString& path, const QString& text, QString* error = nullptr);

}  // namespace text
