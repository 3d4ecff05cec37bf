/*
 * Converts fourteen-match stakes between text, arrays of outcome indexes, base-3 codes and outcome
 * bit masks. Index 0 is written "3", 1 is "1" and 2 is "0", while 3 and 4 stand for the marks "*"
 * and "?". In a code the first match is the highest base-3 digit, and the encoders and the digit
 * table must agree on that order. Codes are decoded by looking up two halves of seven matches in a
 * table built at compile time. Parsers answer malformed text with an empty optional or -1, whereas
 * a bad index into the lookup tables raises an error.
 */
#include "model/BetCodes.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/HugePages.h"
#include "platform/vb/VbError.h"

namespace model {

namespace {

constexpr int kHalf = 7;                   // matches per half of a stake code
constexpr std::int32_t kHalfCount = 2187;  // 3^7

// Result digits of every 7-match half code, match 1 first.
struct HalfDigits {
    // Rows have eight slots but only the first seven are filled, so readers must copy kHalf
    // elements and not a whole row.
    std::array<std::array<std::int8_t, 8>, kHalfCount> index{};
    std::array<std::array<char16_t, 8>, kHalfCount> wide{};
    std::array<std::array<char, 8>, kHalfCount> narrow{};
};

constexpr HalfDigits makeHalfDigits() {
    HalfDigits h{};
    constexpr char digits[3] = {'3', '1', '0'};
    for (int c = 0; c < kHalfCount; ++c) {
        int v = c;
        // The remainder yields the last match first, hence the walk from the end. For c = 5 the
        // remainders are 2, then 1, then zeros, which gives the text "3333310".
        for (int i = kHalf - 1; i >= 0; --i) {
            h.index[c][i] = static_cast<std::int8_t>(v % 3);
            h.narrow[c][i] = digits[v % 3];
            h.wide[c][i] = static_cast<char16_t>(digits[v % 3]);
            v /= 3;
        }
    }
    return h;
}

// Being a compile-time constant, it can be read during the start-up of other static objects too.
constexpr HalfDigits kHalfDigits = makeHalfDigits();

// Outcome index of an exact character, -1 when it is not "3", "1" or "0".
inline int exactOutcome(char16_t c) {
    switch (c) {
        case u'3':
            return 0;
        case u'1':
            return 1;
        case u'0':
            return 2;
        default:
            return -1;
    }
}

// Wildcard code of an exact character ("3" "1" "0" "*" "?"), -1 otherwise.
inline int wildOutcome(char16_t c) {
    switch (c) {
        case u'3':
            return 0;
        case u'1':
            return 1;
        case u'0':
            return 2;
        case u'*':
            return 3;
        case u'?':
            return 4;
        default:
            return -1;
    }
}

// Splits `text` at every `sep` into `out`; returns false when the item count is not 14.
bool splitFourteen(QStringView text, char16_t sep, std::array<QStringView, kMatches>& out) {
    int n = 0;
    qsizetype start = 0;
    const qsizetype len = text.size();
    // Running one step past the end closes the last item without a trailing separator. Two
    // separators in a row give an empty item, which the callers reject by its length.
    for (qsizetype i = 0; i <= len; ++i) {
        if (i == len || text[i] == sep) {
            // Tested before the write, so a fifteenth item cannot run over the array.
            if (n == kMatches) return false;
            out[n++] = text.mid(start, i - start);
            start = i + 1;
        }
    }
    return n == kMatches;
}

inline char16_t digitOrMark(std::int32_t code, char16_t mark) {
    return code >= 0 && code <= 2 ? static_cast<char16_t>(u'0' + OutcomeDigit[code]) : mark;
}

QString runTogether(std::span<const std::int32_t> codes, char16_t mark) {
    if (codes.empty()) return QString();
    // The buffer starts with undefined contents, so the loop has to write every unit of it.
    QString s(static_cast<qsizetype>(codes.size()), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (std::size_t i = 0; i < codes.size(); ++i) d[i] = digitOrMark(codes[i], mark);
    return s;
}

// The 14 lowest base-3 digits of a code as two 7-digit halves (negative codes are not
// valid input; they are folded so that nothing is read outside the tables).
inline void splitHalves(StakeCode code, int& hi, int& lo) {
    // Widened before the sign change, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    std::uint32_t c = code < 0 ? static_cast<std::uint32_t>(-(static_cast<std::int64_t>(code)))
                               : static_cast<std::uint32_t>(code);
    lo = static_cast<int>(c % kHalfCount);
    // The second remainder drops anything above the fourteenth digit, which keeps hi inside the
    // table: 4782969 (3^14) reads like 0. Code 2192 = 1 * 2187 + 5 splits into hi 1 and lo 5, the
    // text "33333313333310".
    hi = static_cast<int>((c / kHalfCount) % kHalfCount);
}

}  // namespace

const QString& CodeText(int code) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<QString, 5> table = {QStringLiteral("3"), QStringLiteral("1"),
                                                 QStringLiteral("0"), QStringLiteral("*"),
                                                 QStringLiteral("?")};
    if (code < 0 || code > 4) vb::raise(9);
    return table[code];
}

// Looks up the ready-made texts for a set of outcomes, where bit 1 means "3", bit 2 means "1" and
// bit 4 means "0". Mask 5 is therefore "3" or "0": text "30", complement "1", count 2, outcomes 0
// and 2.
const MaskRecord& MaskTable(int m) {
    static const std::array<MaskRecord, 8> table = [] {
        auto row = [](const char16_t* text, const char16_t* compact, const char16_t* revCompact,
                      const char16_t* letter, const char16_t* symbol, const char16_t* complement,
                      const char16_t* revText, const char16_t* letterSet, int count, int number,
                      std::array<std::int32_t, 3> outcomes) {
            MaskRecord r;
            r.Text = QString::fromUtf16(text);
            r.Compact = QString::fromUtf16(compact);
            r.RevCompact = QString::fromUtf16(revCompact);
            r.Letter = QString::fromUtf16(letter);
            r.Symbol = QString::fromUtf16(symbol);
            r.Complement = QString::fromUtf16(complement);
            r.RevText = QString::fromUtf16(revText);
            r.LetterSet = QString::fromUtf16(letterSet);
            r.Count = count;
            r.Number = number;
            r.Outcomes = outcomes;
            return r;
        };
        // The row's position is its mask, so the order must not change. Outcomes is padded with
        // zeros, and zero is also the index of "3", so only the first Count entries mean anything.
        return std::array<MaskRecord, 8>{
            row(u"?", u"#", u"#", u"?", u"?", u"310", u"?", u"?", 0, 2, {0, 0, 0}),
            row(u"3", u"3", u"(10)", u"3", u"3", u"10", u"10", u"a", 1, 3, {0, 0, 0}),
            row(u"1", u"1", u"(30)", u"1", u"1", u"30", u"30", u"b", 1, 1, {1, 0, 0}),
            row(u"31", u"(31)", u"0", u"a", u"@", u"0", u"0", u"ab", 2, 31, {0, 1, 0}),
            row(u"0", u"0", u"(31)", u"0", u"0", u"31", u"31", u"c", 1, 0, {2, 0, 0}),
            row(u"30", u"(30)", u"1", u"b", u"$", u"1", u"1", u"ac", 2, 30, {0, 2, 0}),
            row(u"10", u"(10)", u"3", u"c", u"#", u"3", u"3", u"bc", 2, 10, {1, 2, 0}),
            row(u"310", u"(310)", u"(310)", u"d", u"*", u"?", u"310", u"abc", 3, 310, {0, 1, 2}),
        };
    }();
    if (m < 0 || m > 7) vb::raise(9);
    return table[m];
}

// ---- stake texts to stake arrays ---------------------------------------------------

std::optional<Stake> Str2Stake(QStringView text) {
    int step;
    if (text.size() == kMatches)
        step = 1;
    else if (text.size() == 2 * kMatches - 1)
        step = 2;
    else
        return std::nullopt;
    const QChar* p = text.data();
    Stake s;
    for (int i = 0; i < kMatches; ++i) s[i] = ByteOutcome(p[i * step].unicode());
    return s;
}

std::optional<Stake> DashStr2Stake(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    std::array<QStringView, kMatches> items;
    if (!splitFourteen(text, u'-', items)) return std::nullopt;
    Stake s;
    for (int i = 0; i < kMatches; ++i) {
        // With fourteen items of exactly one character, only a 27-character text can pass.
        if (items[i].size() != 1) return std::nullopt;
        const int o = exactOutcome(items[i][0].unicode());
        if (o < 0) return std::nullopt;
        s[i] = o;
    }
    return s;
}

std::optional<Stake> Str2WildStake(QStringView text) {
    if (text.size() < kMatches) return std::nullopt;
    Stake s;
    // Fourteen characters cannot hold fourteen items and their dashes, so this length is always
    // the run-together form. Longer texts must use dashes, and both forms allow "*" and "?".
    if (text.size() == kMatches) {
        for (int i = 0; i < kMatches; ++i) {
            const int o = wildOutcome(text[i].unicode());
            if (o < 0) return std::nullopt;
            s[i] = o;
        }
        return s;
    }
    std::array<QStringView, kMatches> items;
    if (!splitFourteen(text, u'-', items)) return std::nullopt;
    for (int i = 0; i < kMatches; ++i) {
        if (items[i].size() != 1) return std::nullopt;
        const int o = wildOutcome(items[i][0].unicode());
        if (o < 0) return std::nullopt;
        s[i] = o;
    }
    return s;
}

// Characters other than the three digits are skipped, and order or repeats make no difference:
// "30", "03" and "(30)" all give 5, the row MaskTable keeps for that pair.
ResultMask DigitsMask(QStringView text) {
    ResultMask m = 0;
    for (QChar c : text) {
        if (c == u'3')
            m |= 1;
        else if (c == u'1')
            m |= 2;
        else if (c == u'0')
            m |= 4;
    }
    return m;
}

std::optional<MaskItems> MediaItemsOfText(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    MaskItems masks{};
    int n = 0;
    ResultMask cur = 0;
    for (qsizetype i = 0, len = text.size(); i <= len; ++i) {
        // A dash is supposed after the end, so the last item is stored by the same branch as the
        // others.
        const char16_t c = i < len ? text[i].unicode() : u'-';
        if (c == u'-' || c == u',') {
            if (n == kMatches) return std::nullopt;
            // An item without any digit is kept as mask 0 and still counts as a match, so "31--0"
            // adds the masks 3, 0 and 4.
            masks[n++] = cur;
            cur = 0;
        } else if (c == u'3') {
            cur |= 1;
        } else if (c == u'1') {
            cur |= 2;
        } else if (c == u'0') {
            cur |= 4;
        }
    }
    if (n != kMatches) return std::nullopt;
    return masks;
}

// ---- stake arrays to text ----------------------------------------------------------

QString Stake2Str(std::span<const std::int32_t> codes) {
    if (codes.size() != kMatches) return QString();
    static constexpr char16_t kText[5] = {u'3', u'1', u'0', u'*', u'?'};
    QString s(2 * kMatches - 1, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (int i = 0; i < kMatches; ++i) {
        const std::int32_t c = codes[i];
        if (c < 0 || c > 4) return QString();
        d[2 * i] = kText[c];
        if (i + 1 < kMatches) d[2 * i + 1] = u'-';
    }
    return s;
}

QString Stake2DashText(std::span<const std::int32_t> codes) {
    // Must leave here, since 2 * 0 - 1 would wrap round to a huge unsigned size below. Any other
    // length is allowed, and codes outside 0..2 become "*".
    if (codes.empty()) return QString();
    QString s(static_cast<qsizetype>(2 * codes.size() - 1), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) *d++ = u'-';
        *d++ = digitOrMark(codes[i], u'*');
    }
    return s;
}

QString Stake2StarText(std::span<const std::int32_t> codes) { return runTogether(codes, u'*'); }

QString Stake2HashText(std::span<const std::int32_t> codes) { return runTogether(codes, u'#'); }

// The caller provides room for kStakeLineChars units per row; no terminating zero is written.
void Stakes2TextChars(std::span<const Stake> rows, char16_t* out) {
    // Codes 0..2 their digit, anything else (3, 4, negative) the mark: one lookup each.
    static constexpr char16_t kChar[4] = {u'3', u'1', u'0', u'*'};
    for (const Stake& row : rows) {
        // As an unsigned number a negative code becomes very large, so the one min sends it to
        // slot 3 along with 3 and 4.
        for (int i = 0; i < kMatches; ++i) out[i] = kChar[std::min(static_cast<std::uint32_t>(row[i]), 3u)];
        out[kMatches] = u'\r';
        out[kMatches + 1] = u'\n';
        out += kStakeLineChars;
    }
}

QString Stakes2Text(std::span<const Stake> rows) {
    if (rows.empty()) return QString();
    QString s(static_cast<qsizetype>(rows.size()) * kStakeLineChars, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    // Comes before the fill, while the fresh buffer has not yet been written.
    mem::AdviseHugePages(d, static_cast<size_t>(s.size()) * sizeof(char16_t));
    Stakes2TextChars(rows, d);
    return s;
}

// ---- stake codes -------------------------------------------------------------------

StakeCode Stake2Code(std::span<const std::int32_t> stake) {
    if (stake.size() != kMatches) return -1;
    StakeCode code = 0;
    // Each step shifts the earlier matches up one base-3 place. Twelve zeros followed by 1, 2 give
    // 1 * 3 + 2 = 5, and fourteen twos give the highest code, 4782968.
    for (int i = 0; i < kMatches; ++i) code = code * 3 + stake[i];
    return code;
}

Stake Code2Stake(StakeCode code) {
    int hi, lo;
    splitHalves(code, hi, lo);
    const auto& h = kHalfDigits.index[hi];
    const auto& l = kHalfDigits.index[lo];
    Stake s;
    for (int i = 0; i < kHalf; ++i) {
        s[i] = h[i];
        s[i + kHalf] = l[i];
    }
    return s;
}

// Writes exactly fourteen units and no terminator, so the caller can place codes directly into a
// larger buffer.
void Code2StakeChars(StakeCode code, char16_t* out) {
    int hi, lo;
    splitHalves(code, hi, lo);
    std::memcpy(out, kHalfDigits.wide[hi].data(), kHalf * sizeof(char16_t));
    std::memcpy(out + kHalf, kHalfDigits.wide[lo].data(), kHalf * sizeof(char16_t));
}

void Code2StakeChars(StakeCode code, char* out) {
    int hi, lo;
    splitHalves(code, hi, lo);
    std::memcpy(out, kHalfDigits.narrow[hi].data(), kHalf);
    std::memcpy(out + kHalf, kHalfDigits.narrow[lo].data(), kHalf);
}

QString Code2StakeStr(StakeCode code) {
    QString s(kMatches, Qt::Uninitialized);
    Code2StakeChars(code, reinterpret_cast<char16_t*>(s.data()));
    return s;
}

QString Code2StakeStrHash(StakeCode code, std::span<const std::int32_t> flags) {
    // Checked first, because the loop reads fourteen flags whatever the span holds; flags beyond
    // those are ignored.
    if (flags.size() < static_cast<std::size_t>(kMatches)) vb::raise(9);
    QString s = Code2StakeStr(code);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (int i = 0; i < kMatches; ++i)
        if (flags[i] == 0) d[i] = u'#';
    return s;
}

// Accepts only fourteen characters of "3", "1" and "0". Valid codes start at 0, so -1 cannot be
// mistaken for one.
StakeCode StakeStr2Code(QStringView text) {
    if (text.size() != kMatches) return -1;
    StakeCode code = 0;
    for (int i = 0; i < kMatches; ++i) {
        const int o = exactOutcome(text[i].unicode());
        if (o < 0) return -1;
        code = code * 3 + o;
    }
    return code;
}

std::vector<StakeCode> WildStake2Codes(std::span<const std::int32_t> stake) {
    std::vector<StakeCode> codes;
    if (stake.size() != kMatches) return codes;
    int open = 0;
    // Each "*" (index 3) triples the number of codes, so two of them reserve room for 9 and the
    // vector need not grow while it is filled.
    for (const std::int32_t o : stake) open += o == 3;
    codes.reserve(static_cast<std::size_t>(Pow3[static_cast<std::size_t>(open)]));
    // When the walk reports failure, codes already collected are thrown away, so the caller never
    // gets part of a list.
    if (!ForEachWildStakeCode(stake, [&codes](StakeCode c) { codes.push_back(c); })) codes.clear();
    return codes;
}

}  // namespace model
