#include "model/StakeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"

namespace model {

namespace {

// Byte to outcome index: "3" 0, "1" 1, "0" 2, anything else 3.
constexpr std::array<std::int32_t, 256> makeByteOutcome() {
    std::array<std::int32_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = 3;
    t['3'] = 0;
    t['1'] = 1;
    t['0'] = 2;
    return t;
}
constexpr std::array<std::int32_t, 256> kByteOutcome = makeByteOutcome();

inline bool noLineEnd(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] == '\n') return false;
    return true;
}

bool isAscii(const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// The 14/27-character reader on ASCII bytes.
bool stakeOfBytes(const char* p, qsizetype n, std::int32_t* out) {
    int step;
    if (n == kMatches)
        step = 1;
    else if (n == 2 * kMatches - 1)
        step = 2;
    else
        return false;
    for (int m = 0; m < kMatches; ++m) out[m] = kByteOutcome[static_cast<unsigned char>(p[m * step])];
    return true;
}

enum class Reader { Plain, Pattern };

cStakeSet load(const QString& path, Reader reader, StakeLoadReport* report) {
    StakeLoadReport local;
    StakeLoadReport& r = report ? *report : local;
    r = StakeLoadReport{};
    cStakeSet set;
    if (path.isEmpty()) return set;
    const QFileInfo fi(text::normalizeSeparators(path));
    const QString found = text::resolveCi(fi.path(), fi.fileName());
    if (!QFileInfo(found).isFile()) return set;
    QFile f(found);
    if (!f.open(QIODevice::ReadOnly)) return set;
    r.found = true;

    // Room for the bets the file can hold, in one allocation, then the usual growth step.
    const std::int32_t step = set.AllocSize();
    const std::int64_t estimate = f.size() / (kMatches + 2) + 1;
    set.setAllocSize(static_cast<std::int32_t>(std::min<std::int64_t>(estimate, 2LL * kStakeCount)));

    // The file is read in large blocks into one buffer; a line cut by the block end is
    // carried to the front of the buffer and completed by the next block.
    // A small file gets a buffer of its own size, not a whole block.
    constexpr qsizetype kBlock = 1 << 22;
    std::vector<char> buffer(static_cast<size_t>(std::clamp<qint64>(f.size() + 1, 64, kBlock)));
    qsizetype filled = 0;
    bool failed = false;
    std::int32_t stake[kMatches];
    std::int64_t lineNo = 0;
    for (;;) {
        if (filled == static_cast<qsizetype>(buffer.size()))
            buffer.resize(buffer.size() * 2);  // a very long line
        const qint64 got = f.read(buffer.data() + filled, static_cast<qint64>(buffer.size()) - filled);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) {
            if (filled > 0) r.lastLineDropped = true;
            break;
        }
        filled += got;
        const char* data = buffer.data();
        qsizetype start = 0;
        while (start < filled) {
            // Lines of 14 results are the usual case: take them without a search.
            qsizetype end;
            if (filled - start >= kMatches + 2 && data[start + kMatches] == '\r' &&
                data[start + kMatches + 1] == '\n' && noLineEnd(data + start, kMatches)) {
                end = start + kMatches + 1;
            } else {
                const char* lf = static_cast<const char*>(
                    std::memchr(data + start, '\n', static_cast<size_t>(filled - start)));
                if (!lf) break;
                end = lf - data;  // position of LF
            }
            const qsizetype len = end - start - 1;  // without the CR
            if (len >= 1 && data[end - 1] == '\r') {
                const char* line = data + start;
                ++r.linesRead;
                bool ok;
                if (reader == Reader::Plain && isAscii(line, len)) {
                    ok = stakeOfBytes(line, len, stake);
                } else {
                    const QString text = text::fromGbk(QByteArray::fromRawData(line, len));
                    const std::optional<Stake> s =
                        reader == Reader::Plain ? Str2Stake(text) : ParseStakePattern(text);
                    ok = s.has_value();
                    if (ok) std::copy(s->begin(), s->end(), stake);
                }
                if (ok) {
                    set.AddStake(std::span<const std::int32_t>(stake, kMatches));
                    ++r.betsAdded;
                } else {
                    ++r.linesSkipped;
                }
                if (lineNo % 2187 == 2186) util::detail::yieldToEvents();
                ++lineNo;
            }
            start = end + 1;
        }
        std::memmove(buffer.data(), buffer.data() + start, static_cast<size_t>(filled - start));
        filled -= start;
    }
    set.setAllocSize(step);
    if (!failed) set.setFilename(path);
    return set;
}

}  // namespace

cStakeSet LoadStakeSet(const QString& path, StakeLoadReport* report) {
    return load(path, Reader::Plain, report);
}

cStakeSet LoadStakePatternSet(const QString& path, StakeLoadReport* report) {
    return load(path, Reader::Pattern, report);
}

std::optional<Stake> ParseStakePattern(QStringView line) {
    Stake s;
    auto readChars = [&](QStringView run, int step) {
        for (int m = 0; m < kMatches; ++m) s[m] = kByteOutcome[run[m * step].unicode() & 0xFF];
    };
    if (line.size() == kMatches) {
        readChars(line, 1);
        return s;
    }
    static const regexp::VbRegExp joined(QStringLiteral("[310#*?]{1,3}([-,][310#*?]{1,3}){13}"), false,
                                         false);
    static const regexp::VbRegExp plain(QStringLiteral("[310#*?]{14}"), false, false);
    const QString text = line.toString();
    const regexp::VbMatches runs = joined.Execute(text);
    if (!runs.isEmpty()) {
        const QString& run = runs[0].Value;
        if (run.size() != 2 * kMatches - 1) return std::nullopt;
        readChars(run, 2);
        return s;
    }
    const regexp::VbMatches chars = plain.Execute(text);
    if (chars.isEmpty()) return std::nullopt;
    readChars(chars[0].Value, 1);
    return s;
}

}  // namespace model
