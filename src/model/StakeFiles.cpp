#include "model/StakeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <array>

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

bool isAscii(const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// The 14/27-character reader on ASCII bytes.
bool stakeOfBytes(const char* p, qsizetype n, std::int32_t* out) {
    int step;
    if (n == kMatches) step = 1;
    else if (n == 2 * kMatches - 1) step = 2;
    else return false;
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
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return set;
    f.close();
    r.found = true;

    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    std::int32_t stake[kMatches];
    std::int64_t lineNo = 0;
    qsizetype start = 0;
    while (start < size) {
        const char* lf = static_cast<const char*>(memchr(data + start, '\n', static_cast<size_t>(size - start)));
        if (!lf) {
            r.lastLineDropped = true;
            break;
        }
        const qsizetype end = lf - data;  // position of LF
        const qsizetype len = end - start - 1;  // without the CR
        if (len >= 1 && data[end - 1] == '\r') {
            const char* line = data + start;
            ++r.linesRead;
            bool ok;
            if (reader == Reader::Plain && isAscii(line, len)) {
                ok = stakeOfBytes(line, len, stake);
            } else {
                const QString text = text::fromGbk(QByteArray::fromRawData(line, len));
                const std::optional<Stake> s = reader == Reader::Plain ? Str2Stake(text) : ParseStakePattern(text);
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
    set.setFilename(path);
    return set;
}

}  // namespace

cStakeSet LoadStakeSet(const QString& path, StakeLoadReport* report) { return load(path, Reader::Plain, report); }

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
    static const regexp::VbRegExp joined(
        QStringLiteral("[310#*?]{1,3}([-,][310#*?]{1,3}){13}"), false, false);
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
