/*
 * Turns match rows into one block of little-endian bytes and back, and saves or loads that block
 * as a file. Both save functions go through writeRows and writeRecord, which append to an Out
 * buffer that reaches the disk in one write. Loading reads the whole file, and
 * DecodeMatchResultBytes walks it with an In cursor and readRecord before the caller's rows are
 * replaced. writeRecord and readRecord must keep the same fields in the same order, since the
 * bytes carry no field names.
 */
#include "tools/oddsmatch/MatchResultFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <exception>

#include "formats/MediaTextParser.h"
#include "platform/text/TextFile.h"
#include "uikit/MainServices.h"

namespace oddsmatch {

using stats::MatchRecord;

namespace MatchResultFile_detail {

// ---- writing ----

struct Out {
    QByteArray b;
    void i16(int16_t v) {
        const uint16_t u = qToLittleEndian(uint16_t(v));
        b.append(reinterpret_cast<const char*>(&u), 2);
    }
    void i32(int32_t v) {
        const uint32_t u = qToLittleEndian(uint32_t(v));
        b.append(reinterpret_cast<const char*>(&u), 4);
    }
    void f32(float v) {
        // The bits go into an integer first, so the byte order is changed on an integer and not on
        // a float value.
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u = qToLittleEndian(u);
        b.append(reinterpret_cast<const char*>(&u), 4);
    }
    void str(const QString& s) {
        QByteArray g = text::toGbk(s);
        if (g.size() > 32767) g.truncate(32767);  // the count is an Integer
        i16(int16_t(g.size()));
        b.append(g);
    }
    // One dimension of n elements from 0, or the empty marker (one element at -1).
    void dim(qsizetype n) {
        i32(n > 0 ? int32_t(n) : 1);
        i32(n > 0 ? 0 : -1);
    }
};

// An array never sized and one sized without elements both look like an empty container; the bit
// in SizedArrays tells them apart, and the file keeps that difference.
bool sized(const MatchRecord& r, uint8_t bit) { return (r.SizedArrays & bit) != 0; }

// An unsized empty list takes 2 bytes, D = 0 alone. One sized without elements takes 14: D = 1,
// the marker (1, -1) and a placeholder.
void intList(Out& o, const std::vector<int32_t>& v, bool isSized) {
    if (v.empty() && !isSized) {
        o.i16(0);
        return;
    }
    o.i16(1);
    o.dim(qsizetype(v.size()));
    // The marker announces one element, so one has to follow; without it the reader would take the
    // next field's bytes as that element.
    if (v.empty()) o.i32(0);
    for (int32_t x : v) o.i32(x);
}

// Works as intList does, but the placeholder after the marker is an empty text, which is a count
// of 0 in 2 bytes.
void textList(Out& o, const QStringList& v, bool isSized) {
    if (v.isEmpty() && !isSized) {
        o.i16(0);
        return;
    }
    o.i16(1);
    o.dim(v.size());
    if (v.isEmpty()) o.str(QString());
    for (const QString& s : v) o.str(s);
}

void writeRecord(Out& o, const MatchRecord& r) {
    o.i32(r.Index);
    o.str(r.FileName);
    o.str(r.Author);
    o.str(r.ItemsText);
    o.i32(r.Hits);
    o.i32(r.FirstChoiceCount);
    o.i32(r.SecondChoiceCount);
    o.i32(r.ThirdChoiceCount);
    // RangeCounts (0 To 1, 0 To 1)
    o.i16(2);
    o.dim(2);
    o.dim(2);
    // The inner loop runs over the first index, so the order is [0][0], [1][0], [0][1], [1][1],
    // the low and high value of a table side by side.
    for (size_t t = 0; t < 2; ++t)
        for (size_t k = 0; k < 2; ++k) o.i32(r.RangeCounts[k][t]);
    intList(o, r.ConditionCounts, sized(r, stats::kSizedConditionCounts));
    // StakeHitRanges (0 To 1, tables)
    const size_t tables = r.StakeHitRanges[0].size();
    if (tables == 0 && !sized(r, stats::kSizedStakeHitRanges)) {
        o.i16(0);
    } else {
        o.i16(2);
        o.dim(2);
        o.dim(qsizetype(tables));
        // The marker counts as one table, and the first dimension of 2 makes that two placeholder
        // numbers.
        if (tables == 0) {
            o.i32(0);
            o.i32(0);
        }
        for (size_t c = 0; c < tables; ++c) {
            o.i32(r.StakeHitRanges[0][c]);
            // The first row sets the number of tables. A high value missing from a shorter second
            // row is written as 0, which keeps the pairs aligned.
            o.i32(c < r.StakeHitRanges[1].size() ? r.StakeHitRanges[1][c] : 0);
        }
    }
    textList(o, r.StakeGroupTexts, sized(r, stats::kSizedStakeGroupTexts));
    // StakeAveRanges (0 To 3, tables)
    const size_t aves = r.StakeAveRanges[0].size();
    if (aves == 0 && !sized(r, stats::kSizedStakeAveRanges)) {
        o.i16(0);
    } else {
        o.i16(2);
        o.dim(4);
        o.dim(qsizetype(aves));
        // The maximum with 1 runs the loop once for an empty array; the size test then yields four
        // zeros as the marker's placeholders.
        for (size_t c = 0; c < std::max<size_t>(aves, 1); ++c)
            for (size_t k = 0; k < 4; ++k)
                o.f32(c < r.StakeAveRanges[k].size() ? r.StakeAveRanges[k][c] : 0.0f);
    }
    // HitAveRanges (0 To 1, 0 To 14)
    bool anyHitAve = false;
    // This array has a fixed size and cannot be empty, so a value other than 0 also counts as a
    // sign that it was sized, besides the bit.
    for (const auto& row : r.HitAveRanges)
        for (float v : row) anyHitAve = anyHitAve || v != 0.0f;
    if (!anyHitAve && !sized(r, stats::kSizedHitAveRanges)) {
        o.i16(0);
    } else {
        o.i16(2);
        o.dim(2);
        o.dim(15);
        for (size_t h = 0; h < 15; ++h)
            for (size_t k = 0; k < 2; ++k) o.f32(r.HitAveRanges[k][h]);
    }
    textList(o, r.StakeGroupAveTexts, sized(r, stats::kSizedStakeGroupAveTexts));
    o.i32(r.RawMin);
    o.i32(r.RawMax);
    o.i32(r.DiffMin);
    o.i32(r.DiffMax);
    o.f32(r.AveMin);
    o.f32(r.AveMax);
    o.str(r.SuperCond);
    o.str(r.AveCond);
    o.str(r.AveExtraCond);
    o.i32(r.FileNumber);
    o.i32(r.FileLetter);
}

// ---- reading ----

// The smallest record: three numbers, three texts, four counts, seven empty arrays, six
// numbers, three texts, two numbers.
constexpr qsizetype kMinRecordBytes = 4 + 3 * 2 + 4 * 4 + 7 * 2 + 6 * 4 + 3 * 2 + 2 * 4;

// A cursor over bytes that belong to the caller and have to outlive it. Once a read fails, ok
// stays false and later reads give 0 or an empty text without moving, so several fields can be
// read in a row and ok tested afterwards.
struct In {
    const char* p;
    qsizetype left;
    bool ok = true;

    // Only checks that n bytes are there; the callers advance p and left themselves. A negative n
    // fails too.
    bool take(qsizetype n) {
        if (!ok || n < 0 || n > left) return ok = false;
        return true;
    }
    int16_t i16() {
        if (!take(2)) return 0;
        uint16_t u;
        std::memcpy(&u, p, 2);
        p += 2;
        left -= 2;
        return int16_t(qFromLittleEndian(u));
    }
    int32_t i32() {
        if (!take(4)) return 0;
        uint32_t u;
        std::memcpy(&u, p, 4);
        p += 4;
        left -= 4;
        return int32_t(qFromLittleEndian(u));
    }
    float f32() {
        const uint32_t u = uint32_t(i32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    QString str() {
        const int16_t n = i16();
        if (n < 0) ok = false;
        if (!take(n)) return {};
        QString s = text::fromGbk(QByteArray(p, n));
        p += n;
        left -= n;
        return s;
    }

    // An array head: D and its dimensions. Checks that `count` elements of at least
    // `elementBytes` each fit in the bytes left. marker: the last dimension is (1, -1).
    struct Head {
        int16_t dims = 0;
        std::vector<int32_t> counts;
        bool marker = false;
        qsizetype total = 0;
    };
    // elementBytes is the least one element can take: 4 for a number, 2 for a text, which has at
    // least its count. After a failure total is 0, so a loop over it does nothing.
    Head head(qsizetype elementBytes) {
        Head h;
        h.dims = i16();
        if (h.dims < 0 || h.dims > 2) {
            ok = false;
            return h;
        }
        qsizetype total = h.dims > 0 ? 1 : 0;
        for (int d = 0; d < h.dims && ok; ++d) {
            const int32_t count = i32();
            const int32_t lower = i32();
            if (count < 0) ok = false;
            h.counts.push_back(count);
            if (d == h.dims - 1) h.marker = count == 1 && lower == -1;
            total *= count;
            // Testing after each dimension keeps the product small before the next multiplication.
            // The + 1 leaves a slight excess to the exact test below: with 24 bytes left and
            // 4-byte elements, a total of 7 passes here, since 7 > 7 is false, and fails there,
            // since 28 > 24.
            if (total > left / elementBytes + 1) ok = false;  // never sized beyond the bytes at hand
        }
        if (ok && total * elementBytes > left) ok = false;
        h.total = ok ? total : 0;
        return h;
    }
};

// Values are appended, so v must come in empty. D = 0 leaves the bit clear; an accepted
// one-dimensional head sets it, even without elements. The marker's placeholder is read to get
// past it but not stored.
bool readIntList(In& in, std::vector<int32_t>& v, uint8_t& bits, uint8_t bit) {
    const In::Head h = in.head(4);
    if (!in.ok || h.dims == 2) return false;
    if (h.dims == 0) return true;
    bits |= bit;
    for (qsizetype i = 0; i < h.total; ++i) {
        const int32_t x = in.i32();
        if (!h.marker) v.push_back(x);
    }
    return in.ok;
}

// The head can only check 2 bytes per text; str then tests each text's own length against the
// bytes left.
bool readTextList(In& in, QStringList& v, uint8_t& bits, uint8_t bit) {
    const In::Head h = in.head(2);
    if (!in.ok || h.dims == 2) return false;
    if (h.dims == 0) return true;
    bits |= bit;
    for (qsizetype i = 0; i < h.total; ++i) {
        QString s = in.str();
        if (!h.marker) v << s;
    }
    return in.ok;
}

// Expects a fresh record. When it answers false, r may be partly filled and has to be dropped.
bool readRecord(In& in, MatchRecord& r) {
    r.Index = in.i32();
    r.FileName = in.str();
    r.Author = in.str();
    r.ItemsText = in.str();
    r.Hits = in.i32();
    r.FirstChoiceCount = in.i32();
    r.SecondChoiceCount = in.i32();
    r.ThirdChoiceCount = in.i32();
    {
        const In::Head h = in.head(4);
        // D = 0 is accepted and leaves RangeCounts as the new record had it, although writeRecord
        // puts out two dimensions for this field.
        if (!in.ok || h.dims == 1) return false;
        if (h.dims == 2) {
            if (h.counts[0] != 2 || h.counts[1] != 2) return false;
            for (size_t t = 0; t < 2; ++t)
                for (size_t k = 0; k < 2; ++k) r.RangeCounts[k][t] = in.i32();
        }
    }
    if (!readIntList(in, r.ConditionCounts, r.SizedArrays, stats::kSizedConditionCounts)) return false;
    {
        const In::Head h = in.head(4);
        if (!in.ok || h.dims == 1) return false;
        if (h.dims == 2) {
            if (h.counts[0] != 2) return false;
            r.SizedArrays |= stats::kSizedStakeHitRanges;
            // head has already tested 2 * counts[1] numbers against the bytes left, which bounds
            // this loop. With the marker, one pair is read and dropped.
            for (int32_t c = 0; c < h.counts[1]; ++c) {
                const int32_t lo = in.i32(), hi = in.i32();
                if (h.marker) continue;
                r.StakeHitRanges[0].push_back(lo);
                r.StakeHitRanges[1].push_back(hi);
            }
        }
    }
    if (!readTextList(in, r.StakeGroupTexts, r.SizedArrays, stats::kSizedStakeGroupTexts)) return false;
    {
        const In::Head h = in.head(4);
        if (!in.ok || h.dims == 1) return false;
        if (h.dims == 2) {
            if (h.counts[0] != 4) return false;
            r.SizedArrays |= stats::kSizedStakeAveRanges;
            for (int32_t c = 0; c < h.counts[1]; ++c) {
                for (size_t k = 0; k < 4; ++k) {
                    const float v = in.f32();
                    if (!h.marker) r.StakeAveRanges[k].push_back(v);
                }
            }
        }
    }
    {
        const In::Head h = in.head(4);
        if (!in.ok || h.dims == 1) return false;
        if (h.dims == 2) {
            // The record's array is fixed at 2 by 15 and filled by index, so another shape is
            // refused before an element is stored.
            if (h.counts[0] != 2 || h.counts[1] != 15) return false;
            r.SizedArrays |= stats::kSizedHitAveRanges;
            for (size_t k = 0; k < 15; ++k)
                for (size_t j = 0; j < 2; ++j) r.HitAveRanges[j][k] = in.f32();
        }
    }
    if (!readTextList(in, r.StakeGroupAveTexts, r.SizedArrays, stats::kSizedStakeGroupAveTexts)) return false;
    r.RawMin = in.i32();
    r.RawMax = in.i32();
    r.DiffMin = in.i32();
    r.DiffMax = in.i32();
    r.AveMin = in.f32();
    r.AveMax = in.f32();
    r.SuperCond = in.str();
    r.AveCond = in.str();
    r.AveExtraCond = in.str();
    r.FileNumber = in.i32();
    r.FileLetter = in.i32();
    return in.ok;
}

// Takes pointers, so that a selection of rows can be written without copying records.
int32_t writeRows(const QString& path, const std::vector<const MatchRecord*>& rows, QString* error) {
    Out o;
    o.i16(kMatchFileMark);
    o.i32(int32_t(rows.size()));
    for (const MatchRecord* r : rows) writeRecord(o, *r);
    return text::writeBytesAtomic(path, o.b, error) ? int32_t(rows.size()) : -1;
}

}  // namespace MatchResultFile_detail

// Repeats the sequence of mark, count and records from writeRows; a change to one has to be made
// in the other.
QByteArray MatchResultBytes(const std::vector<MatchRecord>& rows) {
    using namespace MatchResultFile_detail;
    Out o;
    o.i16(kMatchFileMark);
    o.i32(int32_t(rows.size()));
    for (const MatchRecord& r : rows) writeRecord(o, r);
    return o.b;
}

std::optional<std::vector<MatchRecord>> DecodeMatchResultBytes(const QByteArray& bytes) {
    using namespace MatchResultFile_detail;
    In in{bytes.constData(), bytes.size()};
    if (in.i16() != kMatchFileMark || !in.ok) return std::nullopt;
    const int32_t n = in.i32();
    // The count is tested before the vector is sized. With 1000 bytes left and records of at least
    // 78 bytes, 1000 / 78 gives 12, so a count of 13 is refused.
    if (!in.ok || n < 1 || n > in.left / kMinRecordBytes) return std::nullopt;
    std::vector<MatchRecord> rows(static_cast<size_t>(n));
    // The rows are still local here, so one bad record discards them all and the caller sees none.
    for (MatchRecord& r : rows)
        if (!readRecord(in, r)) return std::nullopt;
    return rows;
}

int32_t SaveMatchResults(const QString& path, const std::vector<MatchRecord>& rows, QString* error) {
    // Removing the file keeps a later load from bringing back the rows of an earlier save.
    if (rows.empty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error) *error = QStringLiteral("无法删除文件：") + path;
            return -1;
        }
        return 0;
    }
    std::vector<const MatchRecord*> all;
    all.reserve(rows.size());
    for (const MatchRecord& r : rows) all.push_back(&r);
    return MatchResultFile_detail::writeRows(path, all, error);
}

int32_t SaveMatchResultsBySuper(const QString& path, const std::vector<MatchRecord>& rows, int wantEmpty,
                                QString* error) {
    std::vector<const MatchRecord*> kept;
    // With wantEmpty 0 a row is kept when isEmpty() is false, otherwise when it is true. The
    // pointers refer into rows, which must stay unchanged until the write is done.
    for (const MatchRecord& r : rows)
        if (r.SuperCond.isEmpty() == (wantEmpty != 0)) kept.push_back(&r);
    if (kept.empty()) return 0;
    return MatchResultFile_detail::writeRows(path, kept, error);
}

int32_t LoadMatchResults(const QString& path, std::vector<MatchRecord>& rows,
                         const std::vector<int32_t>& result, MainServices* services) {
    // This return also skips the hit check at the end, so without a file the rows in memory stay
    // untouched.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return 0;
    int32_t n = 0;
    bool ok = false;
    const QByteArray bytes = text::readBytes(path, &ok);
    if (ok) {
        if (std::optional<std::vector<MatchRecord>> read = DecodeMatchResultBytes(bytes)) {
            rows = std::move(*read);
            n = int32_t(rows.size());
        } else {
            // A count of no rows is given back as it stands; the table stays.
            MatchResultFile_detail::In in{bytes.constData(), bytes.size()};
            // Decoding refuses counts below 1, so the head is read again here. The result can
            // therefore be negative: a stored count of -3 returns -3. A positive count whose
            // records did not decode returns 0.
            if (in.i16() == kMatchFileMark && in.ok) {
                const int32_t count = in.i32();
                if (in.ok && count <= 0) n = count;
            }
        }
    }
    // The first row alone decides for the whole table. Rows that stayed because the file did not
    // decode are checked as well.
    if (result.size() == 14 && !rows.empty() && rows.front().Hits < 0) CheckRowHits(rows, result, services);
    return n;
}

void CheckRowHits(std::vector<MatchRecord>& rows, const std::vector<int32_t>& result,
                  MainServices* services) {
    if (rows.empty()) return;
    if (services) services->StartProgress(int32_t(rows.size()), true, QStringLiteral(" 媒体对奖 "));
    // An exception ends the loop at its row and is not passed on, so StopProgress below still
    // closes the progress that was started.
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            const int32_t h = formats::ParseMediaText(rows[i].ItemsText).hits(result);
            if (h >= 0) rows[i].Hits = h;
            if (services) services->SetProgress(int32_t(i + 1));
        }
    } catch (const std::exception&) {
        // The rows checked so far keep their counts.
    }
    if (services) services->StopProgress();
}

}  // namespace oddsmatch
