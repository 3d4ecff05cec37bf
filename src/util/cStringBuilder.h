#pragma once
// A text buffer that output is appended to piece by piece and read once as a whole.
// Room grows by whole chunks (8192 characters at creation), so building a large file
// costs time linear in its size. Positions of Insert and Remove count characters from 0;
// Find answers 1-based positions.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace util {

class cStringBuilder {
public:
    // Length of the built text in characters.
    int32_t Length() const { return static_cast<int32_t>(buf_.size()); }
    // Room of the buffer in characters (a whole number of chunks unless minimised).
    int32_t Capacity() const { return static_cast<int32_t>(allocated_); }

    // Growth step in characters. Error 5 below 1, error 6 from 2^30 on (byte count
    // beyond 32 bits); a failed call leaves the chunk unchanged.
    int32_t ChunkSize() const { return static_cast<int32_t>(chunk_); }
    void setChunkSize(int32_t iChunkSize);

    // The built text.
    QString ToString() const { return buf_; }
    // The built text becomes sThis; an empty text also releases the buffer.
    void setTheString(QStringView sThis);

    void Append(QStringView sThis);
    void AppendByVal(QStringView sThis) { Append(sThis); }
    // Inserts at 0..Length; error 9 (and no change) for any other position.
    void Insert(int32_t iIndex, QStringView sThis);
    void InsertByVal(int32_t iIndex, QStringView sThis) { Insert(iIndex, sThis); }
    // Removes lLen characters from iIndex; error 9 (and no change) unless both the
    // position and the end lie within 0..Length and lLen >= 0.
    void Remove(int32_t iIndex, int32_t lLen);
    // 1-based position of the first occurrence of sToFind at or after lStartIndex
    // (position 1 when lStartIndex < 1) within the built text; 0 when there is none.
    int32_t Find(QStringView sToFind, int32_t lStartIndex = 1,
                 Qt::CaseSensitivity compare = Qt::CaseSensitive) const;
    // Cuts the room down to at most one chunk beyond the built text.
    void HeapMinimize();

private:
    // Grows the room by whole chunks until `needed` characters fit.
    void ensure(qsizetype needed);

    QString buf_;              // the built text (its size is the used length)
    qsizetype allocated_ = 0;  // room in characters
    qsizetype chunk_ = 8192;   // growth step in characters
};

}  // namespace util
