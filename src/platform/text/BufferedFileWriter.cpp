/*
 * Collects bytes in memory and passes them to a QSaveFile, which replaces the target only at
 * commit. The first failure clears ok_ for good, and done_ marks the writer as finished, whether
 * by commit or cancel.
 */
#include "platform/text/BufferedFileWriter.h"

#include <QSaveFile>

#include "platform/text/TextFile.h"

namespace text {

BufferedFileWriter::BufferedFileWriter(const QString& path, qsizetype bufferBytes)
    : file_(std::make_unique<QSaveFile>(path)), limit_(bufferBytes > 0 ? bufferBytes : 1) {
    ok_ = file_->open(QIODevice::WriteOnly);
    if (ok_) buffer_.reserve(limit_ + 4096);
}

BufferedFileWriter::~BufferedFileWriter() {
    if (!done_) cancel();
}

void BufferedFileWriter::appendText(const QString& s) { append(toGbk(s)); }

void BufferedFileWriter::flush() {
    if (!ok_ || buffer_.isEmpty()) return;
    // A short write counts as a failure too; with ok_ false, commit() then discards the temporary
    // file.
    if (failNext_ || file_->write(buffer_) != buffer_.size()) {
        failNext_ = false;
        ok_ = false;
    }
    buffer_.clear();
}

bool BufferedFileWriter::commit() {
    if (done_) return false;
    // The flush comes before the ok_ test, since this last write can fail as well.
    flush();
    done_ = true;
    if (!ok_) {
        file_->cancelWriting();
        return false;
    }
    ok_ = file_->commit();
    return ok_;
}

void BufferedFileWriter::cancel() {
    if (done_) return;
    done_ = true;
    ok_ = false;
    buffer_.clear();
    file_->cancelWriting();
    // QSaveFile removes its temporary when it is destroyed uncommitted.
    file_.reset();
}

}  // namespace text
