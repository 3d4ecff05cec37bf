#pragma once
// The line walk of the single-bet file readers: the file is read in large blocks into one
// buffer (a line cut by the block end is carried to the front and completed by the next
// block), and every line that ends in CR LF or in a LF alone and holds at least one character
// is handed on as its bytes without its line end. Blank lines are not handed on, nor is text
// after the last line end unless the reader asks for it (StakeLastLine::Read). A UTF-8
// byte-order mark at the start of the file is no part of the first line. The 16 bytes from
// the start of a line handed on can always be read (the buffer keeps room behind what it
// holds).
#include <QIODevice>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/BetCodes.h"

namespace model {

namespace detail {
// Whether one of the 14 bytes at p is a LF (two overlapping 8-byte words, no call).
inline bool lineEndIn14(const char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    std::uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 6, 8);
    a ^= kOnes * '\n';
    b ^= kOnes * '\n';
    // A byte is zero (a LF) exactly when this leaves its high bit set.
    return (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
}
}  // namespace detail

struct StakeLineWalk {
    bool failed = false;           // a read failed; the lines handed on are not the whole file
    bool stopped = false;          // the visitor asked to stop
    bool lastLineDropped = false;  // text after the last line end was left unread
};

// Whether the text after the last line end is a line of its own.
enum class StakeLastLine { Drop, Read };

// visit(const char* line, qsizetype len) returns false to stop the walk. `block` is the size
// of one read (a walk that hands its lines straight on does best with a block that stays in
// the processor's cache).
template <typename Visit>
StakeLineWalk ForEachStakeLine(QIODevice& f, Visit&& visit, qsizetype block = qsizetype(1) << 22,
                               StakeLastLine last = StakeLastLine::Drop) {
    StakeLineWalk w;
    bool fileStart = true;
    // Room behind the bytes read, so that 16 bytes from any line start can be read.
    constexpr qsizetype kSlack = 16;
    // A small file gets a buffer of its own size, not a whole block.
    qsizetype room =
        static_cast<qsizetype>(std::clamp<qint64>(f.size() + 1, 64, std::max<qsizetype>(block, 64)));
    std::vector<char> buffer(static_cast<size_t>(room + kSlack));
    qsizetype filled = 0;
    for (;;) {
        if (filled == room) {  // a very long line
            room *= 2;
            buffer.resize(static_cast<size_t>(room + kSlack));
        }
        const qint64 got = f.read(buffer.data() + filled, static_cast<qint64>(room - filled));
        if (got < 0) {
            w.failed = true;
            return w;
        }
        if (got == 0) {
            if (filled > 0 && last == StakeLastLine::Read) {
                if (!visit(buffer.data(), filled)) w.stopped = true;
            } else if (filled > 0) {
                w.lastLineDropped = true;
            }
            return w;
        }
        filled += got;
        const char* data = buffer.data();
        qsizetype start = 0;
        if (fileStart && filled < 3 && std::memcmp(data, "\xEF\xBB\xBF", size_t(filled)) == 0) continue;
        if (fileStart && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) start = 3;
        fileStart = false;
        while (start < filled) {
            // Lines of 14 results are the usual case: take them without a search.
            qsizetype end;  // position of the LF
            if (filled - start >= kMatches + 2 && data[start + kMatches] == '\r' &&
                data[start + kMatches + 1] == '\n' && !detail::lineEndIn14(data + start)) {
                end = start + kMatches + 1;
            } else {
                const char* lf = static_cast<const char*>(
                    std::memchr(data + start, '\n', static_cast<size_t>(filled - start)));
                if (!lf) break;
                end = lf - data;
            }
            const qsizetype len = end - start - (end > start && data[end - 1] == '\r' ? 1 : 0);
            if (len >= 1 && !visit(data + start, len)) {
                w.stopped = true;
                return w;
            }
            start = end + 1;
        }
        std::memmove(buffer.data(), buffer.data() + start, static_cast<size_t>(filled - start));
        filled -= start;
    }
}

}  // namespace model
