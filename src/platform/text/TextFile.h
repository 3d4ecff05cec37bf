#pragma once
// Text files as the program stores them: GBK (code page 936) with CRLF line ends.
// Readers also accept LF-only files and UTF-8 text (with or without a byte-order mark).
// Writers build the whole text first and replace the target atomically.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFile;
class QSaveFile;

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

// Width of a text in GBK bytes, as toGbk writes it: a Chinese character counts 2, a character
// that GBK cannot hold 1 (it is written as "?").
int gbkWidth(const QString& s);

// A name given for reading must be a regular file on a disk: a pipe, a device, a socket, or a
// file of the kernel's own file systems (/proc, /sys and the like, whose reads may never end)
// is refused before anything opens or reads it. Every reader here refuses such a name (ok
// false); a caller that tells the user asks for the text first. Empty: the name may be read
// (or names nothing, which the read itself will say).
QString readRefusal(const QString& path);
// The refusal text of a name that is not a regular file:
// "不是普通文件（管道、设备或系统文件），不能读取：/proc/kmsg".
QString notRegularFileText(const QString& path);
// Opens `file` (its name set) for reading as above: refused names and names that cannot be
// opened give false, `why` (when given) the reason. Never waits on a pipe or a device.
bool openForReading(QFile& file, QIODevice::OpenMode extra = {}, QString* why = nullptr);

// Whole file as bytes / as text. ok (when given) tells whether the file could be read.
QByteArray readBytes(const QString& path, bool* ok = nullptr);
QString readText(const QString& path, bool* ok = nullptr);
// The file's lines without their ends (CRLF, LF); a final empty piece after the
// last line end is not a line.
QStringList readLines(const QString& path, bool* ok = nullptr);
// A text cut at its line ends, CR LF and a bare LF alike: what split("\r\n") gives for a CR LF
// text, every piece in order, the empty ones and the one after the last line end included.
QStringList splitLineEnds(const QString& text);

// Replaces the file with the given bytes or GBK text: written to a temporary file in
// the same folder, then renamed over the target (through AtomicFileWriter below).
// Returns false (and leaves any old file untouched) when anything fails. `error`
// receives a readable reason.
bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool writeTextAtomic(const QString& path, const QString& text, QString* error = nullptr);
// Lines joined with CRLF, each line ended by CRLF.
bool writeLinesAtomic(const QString& path, const QStringList& lines, QString* error = nullptr);
// The text of a write that failed: `what` without its full stop, "：", the file (with the
// platform's separators) and, when known, the reason in brackets, in the program's words
// (writeErrorReason below): "导出媒体失败：/home/a/x.txt（磁盘空间不足）".
QString failedWriteText(const QString& what, const QString& path, const QString& why);
// The file and the reason of failedWriteText alone: "/home/a/x.txt（磁盘空间不足）".
QString fileAndReason(const QString& path, const QString& why);
// The reason of a failed step of a write to `path`, from the system's error number: one table
// of Chinese texts ("磁盘空间不足", "没有写入权限", "所在的磁盘只能读取" ...). A missing file
// or folder (ENOENT) is looked at: "文件夹不存在：<folder>" only when the folder really is
// missing. An error the table does not hold reads "系统错误（错误号 N）".
QString writeErrorReason(int error, const QString& path = QString());
// A reason as a writer or Qt gave it, in the same words: the text of a system error (the C
// library's or Qt's, translated or not) becomes the table's text; Qt's "Unknown error" (or an
// empty reason) becomes the text of `systemError` when one is given; any other text stays.
QString writeErrorReason(const QString& why, const QString& path, int systemError = 0);
// Makes the folder `path` (one level: its parent must be there). False when it cannot be made,
// with the system's error in `error` (when given). The failure is kept while the folder stays
// missing: a write that then meets the folder (or a folder below it) missing is told with the
// reason the folder could not be made (writeErrorReason of ENOENT), not as a missing folder.
bool makeFolder(const QString& path, int* error = nullptr);
// Why the folder is not there: "" when it is a folder; the reason its first missing level
// could not be made (makeFolder), in the table's words, with that level in `level` (when
// given); else as writeErrorReason says it for a file in that folder.
QString missingFolderReason(const QString& folder, QString* level = nullptr);
// Removes the file at `path` (a missing file is nothing to remove). False when it is there and
// cannot be removed, with the reason in the table's words in `why` (when given); that failure
// reaches WriteFailures and FirstWriteFailure as a failed write does.
bool removeFile(const QString& path, QString* why = nullptr);
// The reason of the last atomic write that failed (empty when the last one that started has
// not failed), for a caller whose writer reports only that it failed.
QString lastWriteError();

// The first atomic write of the user-interface thread that fails while this lives, for a run
// that counts the files it could not write and names the first: text() is
// failedWriteText("无法写入文件", its file, its reason), empty while none failed.
class FirstWriteFailure {
public:
    FirstWriteFailure();
    ~FirstWriteFailure();
    FirstWriteFailure(const FirstWriteFailure&) = delete;
    FirstWriteFailure& operator=(const FirstWriteFailure&) = delete;

    bool failed() const { return !path_.isEmpty(); }
    QString text() const;

private:
    int id_ = 0;
    QString path_, why_;
};

// Every atomic write of the user-interface thread that fails while this lives, for a window
// that writes its side files as it closes: text() is
// "无法保存文件：<file>（<reason>）；<file>（<reason>）", empty while none failed.
class WriteFailures {
public:
    WriteFailures();
    ~WriteFailures();
    WriteFailures(const WriteFailures&) = delete;
    WriteFailures& operator=(const WriteFailures&) = delete;

    bool failed() const { return !failures_.isEmpty(); }
    QString text() const;

private:
    int id_ = 0;
    QStringList failures_;
};

// Observers of the files that atomic writes of the user-interface thread complete (each commit
// that took the target's place calls every observer with the target's path), so that a run
// can tell how many files it wrote. addWriteObserver returns the id that removeWriteObserver
// takes.
int addWriteObserver(std::function<void(const QString& path)> observer);
void removeWriteObserver(int id);

// Appends GBK text at the end of the file (creating it). True only when every byte reached the
// file and the file was closed without an error; on a failure the file is cut back to what it
// held before (a file the append created is removed), so a failed append adds nothing.
bool appendText(const QString& path, const QString& text, QString* error = nullptr);
bool appendBytes(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// The atomic replacement of a file, fed piece by piece: the bytes collect in a buffer that
// goes to a temporary file beside the target whenever it fills (a piece larger than the
// buffer goes straight through), and commit() renames the temporary over the target. Until
// then an existing file stays as it was; a writer that is destroyed without commit() (or
// whose write failed) leaves no trace. Callers that repeat the same texts encode them once
// (toGbk) and append the bytes. writeBytesAtomic is this writer fed once.
//
//     text::AtomicFileWriter out(path);
//     for (...) { out.append(prefix); out.append(line); out.append(crlf); }
//     if (!out.commit()) report(out.errorString());   // nothing was written
//
// A text whose file name depends on what was written (a name carrying the number of lines,
// say) is written once through a writer made with NameAtCommit: its temporary file lies
// beside `provisionalPath` (which also names the target in reasons and to the write-fault
// hook until the name is known) and commitAs(path) gives the final name, in the same folder.
// That temporary is hidden (".<name>.<six letters>.qctmp") and locked while its writer lives;
// one that a killed program left behind (no writer holds its lock) is removed by the first
// such writer that a later run makes in that folder.
class AtomicFileWriter {
public:
    struct NameAtCommit {};

    // Opens the temporary file; ok() tells whether that worked.
    explicit AtomicFileWriter(const QString& path, qsizetype bufferBytes = qsizetype(1) << 20);
    AtomicFileWriter(NameAtCommit, const QString& provisionalPath,
                     qsizetype bufferBytes = qsizetype(1) << 20);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once opening or a write has failed; appending then does nothing.
    bool ok() const { return ok_; }
    // Why opening, a write or the commit failed (empty while nothing failed).
    QString errorString() const { return error_; }

    void append(QByteArrayView bytes) {
        if (!ok_) return;
        if (buffer_.size() + bytes.size() < limit_)
            buffer_.append(bytes);
        else
            appendLarge(bytes);
    }
    void append(char c) {
        if (!ok_) return;
        buffer_.append(c);
        if (buffer_.size() >= limit_) flush();
    }
    // Text as GBK.
    void appendText(const QString& s);

    // For writers that produce their own pieces: open() tells whether the temporary file
    // exists, write() appends and tells whether the file is still good.
    bool open() const { return ok_; }
    bool write(const char* data, qint64 size) {
        append(QByteArrayView(data, size));
        return ok_;
    }
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }

    // Writes what is left and replaces the target. True only when every byte reached the
    // target; false leaves any old file untouched. A second call returns false, and so does
    // a writer made with NameAtCommit (it needs commitAs).
    bool commit();
    // As commit, for a writer made with NameAtCommit: the target is `path`, which must lie in
    // the folder of the provisional path (false otherwise, nothing written).
    bool commitAs(const QString& path);
    // Drops everything written so far.
    void cancel();

    // Test hook: makes the next write to the temporary file fail, as a full disk would.
    void failNextWrite() { failNext_ = true; }
    // Test hook: the room the buffer holds without growing.
    qsizetype bufferCapacity() const { return buffer_.capacity(); }

private:
    void appendLarge(QByteArrayView bytes);
    void flush();
    void writeOut(QByteArrayView bytes);
    void writeRaw(QByteArrayView bytes);
    void fail(const QString& why);
    bool finishData(const QString& target);
    bool commitNamed(const QString& path);
    void dropTemporary();

    std::unique_ptr<QSaveFile> file_;
    // The temporary file of a writer made with NameAtCommit (file_ is then null).
    int fd_ = -1;
    QString tempPath_;
    QByteArray buffer_;
    qsizetype limit_;
    QString error_;
    bool ok_ = false;
    bool done_ = false;
    bool failNext_ = false;
    bool firstOutChecked_ = false;
    QString path_;
};

}  // namespace text
