#pragma once
// A large text file written piece by piece: the bytes collect in a buffer that goes to a
// temporary file beside the target whenever it fills, and commit() renames the temporary
// over the target. Until then an existing file stays as it was; a writer that is destroyed
// without commit() (or whose write failed) leaves no trace. Callers that repeat the same
// texts encode them once (toGbk) and append the bytes.
//
//     text::BufferedFileWriter out(path);
//     for (...) { out.append(prefix); out.append(line); out.append(crlf); }
//     if (!out.commit()) ...;   // false: nothing was written
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

class QSaveFile;

namespace text {

class BufferedFileWriter {
public:
    // Opens the temporary file; ok() tells whether that worked.
    explicit BufferedFileWriter(const QString& path, qsizetype bufferBytes = qsizetype(1) << 20);
    ~BufferedFileWriter();
    BufferedFileWriter(const BufferedFileWriter&) = delete;
    BufferedFileWriter& operator=(const BufferedFileWriter&) = delete;

    // False once opening or a write has failed; appending then does nothing.
    bool ok() const { return ok_; }

    void append(QByteArrayView bytes) {
        if (!ok_) return;
        buffer_.append(bytes);
        if (buffer_.size() >= limit_) flush();
    }
    void append(char c) {
        if (!ok_) return;
        buffer_.append(c);
        if (buffer_.size() >= limit_) flush();
    }
    // Text as GBK.
    void appendText(const QString& s);

    // Writes what is left and replaces the target. True only when every byte reached the
    // target; false leaves any old file untouched. A second call returns false.
    bool commit();
    // Drops everything written so far.
    void cancel();

    // Test hook: makes the next buffer write fail, as a full disk would.
    void failNextWrite() { failNext_ = true; }

private:
    void flush();

    std::unique_ptr<QSaveFile> file_;
    QByteArray buffer_;
    qsizetype limit_;
    bool ok_ = false;
    bool done_ = false;
    bool failNext_ = false;
};

}  // namespace text
