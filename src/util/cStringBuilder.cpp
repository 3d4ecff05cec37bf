/*
 * Builds one text in a QString and keeps its own count of the room reserved for it. Append, Insert
 * and setTheString call ensure before they write, so the room grows by whole chunks and not at
 * each call.
 */
#include "util/cStringBuilder.h"

#include "platform/vb/VbError.h"

namespace util {

void cStringBuilder::setChunkSize(int32_t iChunkSize) {
    if (iChunkSize < 1) vb::raise(5);
    if (iChunkSize >= (1 << 30)) vb::raise(6);
    chunk_ = iChunkSize;
}

void cStringBuilder::ensure(qsizetype needed) {
    if (needed <= allocated_) return;
    // Rounds up to whole chunks: 8193 characters against 8192 allocated give 1 more chunk, 16384
    // in all.
    const qsizetype chunks = (needed - allocated_ + chunk_ - 1) / chunk_;
    allocated_ += chunks * chunk_;
    buf_.reserve(allocated_);
}

void cStringBuilder::setTheString(QStringView sThis) {
    if (sThis.isEmpty()) {
        buf_ = QString();
        allocated_ = 0;
        return;
    }
    ensure(sThis.size());
    buf_.resize(0);
    buf_.reserve(allocated_);
    buf_.append(sThis);
}

void cStringBuilder::Append(QStringView sThis) {
    if (sThis.isEmpty()) return;
    ensure(buf_.size() + sThis.size());
    buf_.append(sThis);
}

void cStringBuilder::Insert(int32_t iIndex, QStringView sThis) {
    if (iIndex < 0 || iIndex > Length()) vb::raise(9);
    if (sThis.isEmpty()) return;
    ensure(buf_.size() + sThis.size());
    buf_.insert(iIndex, sThis);
}

void cStringBuilder::Remove(int32_t iIndex, int32_t lLen) {
    // The end is summed in 64 bits, since two large int32 values could overflow.
    if (iIndex < 0 || iIndex > Length() || lLen < 0 || static_cast<int64_t>(iIndex) + lLen > Length())
        vb::raise(9);
    buf_.remove(iIndex, lLen);
}

int32_t cStringBuilder::Find(QStringView sToFind, int32_t lStartIndex, Qt::CaseSensitivity compare) const {
    const qsizetype from = lStartIndex < 1 ? 0 : static_cast<qsizetype>(lStartIndex) - 1;
    if (from > buf_.size()) return 0;
    const qsizetype at = QStringView(buf_).indexOf(sToFind, from, compare);
    // A hit at offset 0 becomes 1, which leaves 0 free for no match.
    return at < 0 ? 0 : static_cast<int32_t>(at + 1);
}

void cStringBuilder::HeapMinimize() {
    const qsizetype used = buf_.size();
    while (allocated_ - used > chunk_) allocated_ -= chunk_;
    if (allocated_ == 0) {
        buf_ = QString();
        return;
    }
    // squeeze drops the room down to the text, so reserve has to bring back what allocated_
    // states.
    buf_.squeeze();
    buf_.reserve(allocated_);
}

}  // namespace util
