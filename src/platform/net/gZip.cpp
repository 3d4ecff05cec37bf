/*
 * Unpacks compressed bodies in memory through one zlib loop, inflateAll, which both public
 * functions call. GzipDecompress checks the gzip signature and runs it once; DecodeContentEncoding
 * runs it for each listed coding, feeding the result of one into the next. Both collect the output
 * in a separate array and replace the caller's only after full success.
 */
#include "platform/net/gZip.h"

#include <zlib.h>

#include <QList>
#include <algorithm>
#include <limits>

namespace net {

namespace gZip_detail {

enum class InflateForm { Gzip, Zlib, Raw };

// zlib selects the wrapper by window bits: with MAX_WBITS at 15, 31 expects gzip, 15 a zlib header
// and -15 bare deflate data.
int windowBitsOf(InflateForm form) {
    switch (form) {
        case InflateForm::Gzip:
            return 16 + MAX_WBITS;
        case InflateForm::Zlib:
            return MAX_WBITS;
        case InflateForm::Raw:
            return -MAX_WBITS;
    }
    return MAX_WBITS;
}

// The size the gzip trailer announces (modulo 2^32), as a first guess of the output size.
int64_t gzipSizeHint(const QByteArray& in) {
    // A 10-byte header and an 8-byte trailer make 18 the least a gzip member can hold. The size is
    // little-endian: 00 10 00 00 gives 4096. With several members it covers only the last, so it
    // stays a guess.
    if (in.size() < 18) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData() + in.size() - 4);
    return int64_t(p[0]) | int64_t(p[1]) << 8 | int64_t(p[2]) << 16 | int64_t(p[3]) << 24;
}

// Inflates the whole input into `out`. True only when every stream ended properly (gzip
// members may follow one another) and the output stays within maxBytes.
bool inflateAll(const QByteArray& in, InflateForm form, int64_t maxBytes, QByteArray& out) {
    if (in.isEmpty() || maxBytes < 0) return false;
    z_stream zs{};
    if (inflateInit2(&zs, windowBitsOf(form)) != Z_OK) return false;
    struct Ender {
        z_stream* z;
        ~Ender() { inflateEnd(z); }
    } ender{&zs};

    // One byte beyond the bound tells an output that would pass it.
    const int64_t limit = maxBytes + 1;
    int64_t guess = form == InflateForm::Gzip ? gzipSizeHint(in) : 0;
    if (guess <= 0) guess = int64_t(in.size()) * 4;
    // The extra byte lets an exact guess finish without growing; the upper clamp keeps a false
    // trailer from reserving more than the bound.
    guess = std::clamp<int64_t>(guess + 1, 4096, limit);
    QByteArray buffer(qsizetype(guess), Qt::Uninitialized);

    const auto* input = reinterpret_cast<const unsigned char*>(in.constData());
    int64_t inPos = 0;
    int64_t outPos = 0;
    const int64_t inSize = in.size();
    // zlib counts in uInt, so larger buffers are passed in pieces of at most this size.
    constexpr int64_t kStep = std::numeric_limits<uInt>::max() / 2;
    bool ended = false;
    while (true) {
        if (outPos == int64_t(buffer.size())) {
            if (outPos >= limit) return false;
            buffer.resize(qsizetype(std::min<int64_t>(limit, outPos * 2)));
        }
        // Set anew each round, since resize may have moved the buffer.
        zs.next_in = const_cast<unsigned char*>(input + inPos);
        zs.avail_in = uInt(std::min<int64_t>(inSize - inPos, kStep));
        zs.next_out = reinterpret_cast<unsigned char*>(buffer.data()) + outPos;
        zs.avail_out = uInt(std::min<int64_t>(int64_t(buffer.size()) - outPos, kStep));
        const uInt availIn = zs.avail_in;
        const uInt availOut = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        inPos += availIn - zs.avail_in;
        outPos += availOut - zs.avail_out;
        if (outPos > maxBytes) return false;
        if (rc == Z_STREAM_END) {
            // Another gzip member may follow; anything else after the end is ignored.
            if (form == InflateForm::Gzip && inSize - inPos >= 2 && input[inPos] == 0x1F &&
                input[inPos + 1] == 0x8B) {
                // outPos is kept, so the next member's output is appended to this one's.
                if (inflateReset(&zs) != Z_OK) return false;
                continue;
            }
            ended = true;
            break;
        }
        if (rc == Z_BUF_ERROR) {
            // No progress possible: out of input (cut short) unless the buffer is full.
            if (zs.avail_out != 0 && inPos >= inSize) break;
            continue;
        }
        if (rc != Z_OK) break;
        // With room left and no input, zlib has nothing more to give; a full buffer may still
        // leave output pending, so that case goes round again.
        if (inPos >= inSize && zs.avail_out != 0) break;  // input used up before the end
    }
    if (!ended) return false;
    buffer.truncate(qsizetype(outPos));
    out = std::move(buffer);
    return true;
}

}  // namespace gZip_detail

bool GzipDecompress(QByteArray& bytes, int64_t maxBytes) {
    using namespace gZip_detail;
    if (bytes.size() <= 10) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (p[0] != 0x1F || p[1] != 0x8B || p[2] != 0x08) return false;
    QByteArray out;
    try {
        // A valid stream that unpacks to nothing also answers false.
        if (!inflateAll(bytes, InflateForm::Gzip, maxBytes, out) || out.isEmpty()) return false;
    } catch (...) {
        return false;  // no memory for the output
    }
    bytes = std::move(out);
    return true;
}

bool DecodeContentEncoding(QByteArray& body, QByteArrayView encoding, QString* error, int64_t maxBytes) {
    using namespace gZip_detail;
    QList<QByteArray> codings;
    for (const QByteArray& token : encoding.toByteArray().split(',')) {
        const QByteArray t = token.trimmed().toLower();
        if (!t.isEmpty() && t != "identity") codings << t;
    }
    QByteArray data = body;
    try {
        // For "deflate, gzip" the gzip layer was applied last and comes off first; maxBytes bounds
        // each layer's output separately.
        for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
            QByteArray out;
            bool ok = false;
            if (*it == "gzip" || *it == "x-gzip") {
                ok = inflateAll(data, InflateForm::Gzip, maxBytes, out);
            } else if (*it == "deflate") {
                // A raw stream normally fails the zlib header check and gets the second try; out
                // is still empty then, as inflateAll fills it only on success.
                ok = inflateAll(data, InflateForm::Zlib, maxBytes, out) ||
                     inflateAll(data, InflateForm::Raw, maxBytes, out);
            } else {
                if (error) *error = QStringLiteral("不支持的内容编码：") + QString::fromLatin1(*it);
                return false;
            }
            if (!ok) {
                if (error) *error = QStringLiteral("网页内容无法解压。");
                return false;
            }
            data = std::move(out);
        }
    } catch (...) {
        if (error) *error = QStringLiteral("网页内容无法解压。");
        return false;
    }
    body = std::move(data);
    return true;
}

}  // namespace net
