#include "model/StakeFiles.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/StakeLines.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"

namespace model {

namespace {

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
    for (int m = 0; m < kMatches; ++m) out[m] = ByteOutcome(static_cast<unsigned char>(p[m * step]));
    return true;
}

// The 14/27-character reader of one line: bytes when ASCII, else the decoded text.
bool readPlainLine(const char* line, qsizetype len, std::int32_t* out) {
    if (isAscii(line, len)) return stakeOfBytes(line, len, out);
    const std::optional<Stake> s = Str2Stake(text::fromGbk(QByteArray::fromRawData(line, len)));
    if (!s) return false;
    std::copy(s->begin(), s->end(), out);
    return true;
}

// A line of 14 ASCII characters packed straight from its bytes: the plain reader's bet of
// that line, packed as cStakeSet::pack packs it. The line walk keeps the 16 bytes from the
// start of a line readable (the two after the line are its line end or whatever follows; they
// fall on no match). False (nothing written) when a byte is not ASCII.
bool packAsciiLine14(const char* line, PackedStake& out) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
    if (_mm_movemask_epi8(v) & 0x3FFF) return false;
    // Outcome index per byte: 3 ^ (3 for "3", 2 for "1", 1 for "0", 0 for any other byte).
    const __m128i hit =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('3')), _mm_set1_epi8(3)),
                     _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('1')), _mm_set1_epi8(2)),
                                  _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')), _mm_set1_epi8(1))));
    const __m128i o = _mm_xor_si128(hit, _mm_set1_epi8(3));
    // Two bits a match, the earlier match higher: byte pairs to 4 bits, then to 8 bits.
    const __m128i pairs =
        _mm_and_si128(_mm_or_si128(_mm_slli_epi16(o, 2), _mm_srli_epi16(o, 8)), _mm_set1_epi16(0x0F));
    const __m128i quads = _mm_and_si128(_mm_or_si128(_mm_slli_epi32(pairs, 4), _mm_srli_epi32(pairs, 16)),
                                        _mm_set1_epi32(0xFF));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(quads, quads), _mm_setzero_si128());
    std::uint32_t word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    word &= 0xF0FFFFFFu;  // the CR LF gave the low bits of byte 3, which belong to no match
    std::memcpy(out.data(), &word, 4);
    return true;
#else
    std::int32_t o[kMatches];
    for (int m = 0; m < kMatches; ++m) {
        const unsigned char c = static_cast<unsigned char>(line[m]);
        if (c >= 0x80) return false;
        o[m] = ByteOutcome(c);
    }
    out = cStakeSet::pack(o);
    return true;
#endif
}

enum class Reader { Plain, Pattern };

cStakeSet load(const QString& path, Reader reader, StakeLoadReport* report) {
    StakeLoadReport local;
    StakeLoadReport& r = report ? *report : local;
    r = StakeLoadReport{};
    cStakeSet set;
    const QString found = util::FindExistingFile(path);
    if (found.isEmpty()) return set;
    QFile f(found);
    if (!text::openForReading(f)) return set;
    r.found = true;

    // Room for the bets the file can hold (lines of 14 results and a LF at the most), in one
    // allocation, then the usual growth step.
    const std::int32_t step = set.AllocSize();
    const std::int64_t estimate = f.size() / (kMatches + 1) + 1;
    set.setAllocSize(static_cast<std::int32_t>(std::min<std::int64_t>(estimate, 2LL * kStakeCount)));

    std::int32_t stake[kMatches];
    std::int64_t lineNo = 0;
    const StakeLineWalk walk = ForEachStakeLine(f, [&](const char* line, qsizetype len) {
        ++r.linesRead;
        if (lineNo % 2187 == 2186) util::detail::yieldToEvents();
        ++lineNo;
        PackedStake packed;
        if (reader == Reader::Plain && len == kMatches && packAsciiLine14(line, packed)) {
            set.AddPacked(packed);
            ++r.betsAdded;
            return true;
        }
        bool ok;
        if (reader == Reader::Plain) {
            ok = readPlainLine(line, len, stake);
        } else {
            const QString text = text::fromGbk(QByteArray::fromRawData(line, len));
            const std::optional<Stake> s = ParseStakePattern(text);
            ok = s.has_value();
            if (ok) std::copy(s->begin(), s->end(), stake);
        }
        if (ok) {
            set.AddStake(std::span<const std::int32_t>(stake, kMatches));
            ++r.betsAdded;
        } else {
            ++r.linesSkipped;
        }
        return true;
    });
    r.lastLineDropped = walk.lastLineDropped;
    const bool failed = walk.failed;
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

bool ReadStakeLine(const char* line, qsizetype len, Stake& out) {
    return readPlainLine(line, len, out.data());
}

std::optional<Stake> ParseStakePattern(QStringView line) {
    Stake s;
    // "3", "1", "0" give 0, 1, 2; every other character (whatever the low byte of its code) 3.
    auto readChars = [&](QStringView run, int step) {
        for (int m = 0; m < kMatches; ++m) {
            const char16_t c = run[m * step].unicode();
            s[m] = c <= 0xFF ? ByteOutcome(static_cast<unsigned char>(c)) : OutcomeIndex(3);
        }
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
