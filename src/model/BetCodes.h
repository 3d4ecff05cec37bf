#pragma once
// Encodings of a match result and of a single bet, their code tables, and the
// conversions between stake texts, stake arrays, stake codes and media item texts.
//
//   ResultMask    one byte per match: bit 1 admits "3", bit 2 admits "1", bit 4 admits "0".
//   OutcomeIndex  one result of a single bet: 0 = "3", 1 = "1", 2 = "0";
//                 wildcard arrays also use 3 = "*" (any) and 4 = "?" (undecided).
//   Stake         14 outcome indices, match 1 first.
//   StakeCode     a whole single bet as one number: the 14 indices read as base-3
//                 digits, match 1 most significant (0 .. 4782968).
//
// A reader that cannot produce its array returns std::nullopt (or an empty vector);
// a writer that cannot produce its text returns the empty text. Nothing here raises
// for malformed input and nothing keeps state.
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace model {

using ResultMask = std::uint8_t;
using OutcomeIndex = std::int32_t;
using StakeCode = std::int32_t;

inline constexpr int kMatches = 14;
inline constexpr StakeCode kStakeCount = 4782969;  // 3^14 single bets

// One single bet: outcome indices of matches 1..14 at positions 0..13.
using Stake = std::array<std::int32_t, kMatches>;
// The 14 result masks of a media's items.
using MaskItems = std::array<ResultMask, kMatches>;

// Powers of three: Pow3[k] = 3^k, k = 0..14.
inline constexpr std::array<std::int32_t, 15> Pow3 = {
    1, 3, 9, 27, 81, 243, 729, 2187, 6561, 19683, 59049, 177147, 531441, 1594323, 4782969};

// ---- code tables ---------------------------------------------------------------

// Outcome index (with wildcards, 0..4) to text: "3", "1", "0", "*", "?".
const QString& CodeText(int code);

// Outcome index to result digit.
inline constexpr std::array<std::int32_t, 3> OutcomeDigit = {3, 1, 0};
// Result digit to outcome index (entry 2 is never read).
inline constexpr std::array<std::int32_t, 4> DigitOutcome = {2, 1, 0, 0};
// Character codes of "3", "1", "0", "*".
inline constexpr std::array<std::int32_t, 4> OutcomeChar = {51, 49, 48, 42};
// Outcome index to mask; 3 (any) admits all three results.
inline constexpr std::array<std::int32_t, 4> OutcomeMask = {1, 2, 4, 7};
// Result digit to mask bit (digit 2 gives 0).
inline constexpr std::array<ResultMask, 4> DigitMask = {4, 2, 0, 1};
// Single-result mask to outcome index; the empty mask gives 3 (entry 3 is never read).
inline constexpr std::array<std::int32_t, 5> MaskOutcome = {3, 0, 1, 0, 2};

namespace detail {
template <int Rows, bool OpenCounts>
constexpr std::array<std::array<std::int32_t, 8>, Rows> makeMaskBits() {
    std::array<std::array<std::int32_t, 8>, Rows> t{};
    for (int k = 0; k < Rows; ++k)
        for (int m = 0; m < 8; ++m) t[k][m] = k < 3 ? (m >> k) & 1 : (k == 3 && OpenCounts ? 1 : 0);
    return t;
}
}  // namespace detail

// MaskBits[k][m]: 1 when mask m admits outcome k (k = 0..2), 0 for k = 3.
inline constexpr auto MaskBits = detail::makeMaskBits<4, false>();
// MaskBitsB[k][m]: as MaskBits, with 0 for k = 3 (open) and k = 4 (undecided).
inline constexpr auto MaskBitsB = detail::makeMaskBits<5, false>();
// MaskBitsC[k][m]: as MaskBitsB, but an open match (k = 3) counts at every mask.
inline constexpr auto MaskBitsC = detail::makeMaskBits<5, true>();
// MaskBitsD[k][m]: the same contents as MaskBitsB, kept as a table of its own.
inline constexpr auto MaskBitsD = detail::makeMaskBits<5, false>();

// One row of the mask table: every text form of one mask value.
struct MaskRecord {
    QString Text;                            // admitted digits in the order 3, 1, 0 ("?" for none)
    QString Compact;                         // one digit alone, two or three in parentheses, "#" for none
    QString RevCompact;                      // compact text of the reversed mask
    QString Letter;                          // single digit, or a = 31, b = 30, c = 10, d = 310
    QString Symbol;                          // single digit, or "@" = 31, "$" = 30, "#" = 10, "*" = 310
    QString Complement;                      // plain text of 7 - m
    QString RevText;                         // plain text of the reversed mask
    QString LetterSet;                       // admitted results as letters, a = 3, b = 1, c = 0
    std::int32_t Count = 0;                  // number of admitted results
    std::int32_t Number = 0;                 // the plain text as a number; 2 for the empty mask
    std::array<std::int32_t, 3> Outcomes{};  // admitted outcome indices, ascending, rest 0
};

// The mask table row of mask m (0..7); any other m raises error 9.
const MaskRecord& MaskTable(int m);

// Number of results a mask admits, for hot loops (m = 0..7).
inline constexpr std::array<std::int32_t, 8> MaskCount = {0, 1, 1, 2, 1, 2, 2, 3};

// ---- stake texts to stake arrays ---------------------------------------------------

namespace detail {
constexpr std::array<std::int8_t, 256> makeByteOutcome() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = 3;
    t['3'] = 0;
    t['1'] = 1;
    t['0'] = 2;
    return t;
}
inline constexpr std::array<std::int8_t, 256> ByteOutcomeTable = makeByteOutcome();
}  // namespace detail

// Outcome index of one result byte: "3", "1", "0" give 0, 1, 2, every other byte 3 (open). A
// 16-bit character is judged by its low byte.
inline constexpr OutcomeIndex ByteOutcome(unsigned char c) { return detail::ByteOutcomeTable[c]; }
inline constexpr OutcomeIndex ByteOutcome(char16_t c) { return detail::ByteOutcomeTable[c & 0xFF]; }

// A text of 14 characters (each read) or 27 characters (every other one read, separators
// not examined): "3", "1", "0" give 0, 1, 2, anything else 3. Other lengths: nullopt.
std::optional<Stake> Str2Stake(QStringView text);
// "3-1-0-...": exactly 14 items, each exactly "3", "1" or "0".
std::optional<Stake> DashStr2Stake(QStringView text);
// 14 characters, or a longer text split at "-" into 14 items; items "3" "1" "0" "*" "?"
// give 0..4.
std::optional<Stake> Str2WildStake(QStringView text);
// The mask of the digits "3", "1", "0" found in a text (other characters ignored).
ResultMask DigitsMask(QStringView text);
// Media item text ("3,1,(31),..." or "3-1-310-..."): 14 items, each a mask by the digits
// it contains.
std::optional<MaskItems> MediaItemsOfText(QStringView text);

// ---- stake arrays to text ----------------------------------------------------------

// 14 codes 0..4 as "3-1-0-*-?-..." (27 characters); anything else gives the empty text.
QString Stake2Str(std::span<const std::int32_t> codes);
// Codes joined by "-", codes above 2 as "*"; empty input gives the empty text.
QString Stake2DashText(std::span<const std::int32_t> codes);
// Codes run together, codes above 2 as "*".
QString Stake2StarText(std::span<const std::int32_t> codes);
// Codes run together, codes above 2 as "#".
QString Stake2HashText(std::span<const std::int32_t> codes);
// One line of 14 characters per row, each ended by CR LF.
QString Stakes2Text(std::span<const Stake> rows);
// Characters of a row's line in Stakes2Text, its CR LF included.
inline constexpr int kStakeLineChars = kMatches + 2;
// The streaming form of Stakes2Text: the lines of the rows, kStakeLineChars characters each,
// into `out` (room for rows.size() lines). A caller that writes or walks the text takes a
// block of rows at a time into a small buffer of its own instead of one whole text.
void Stakes2TextChars(std::span<const Stake> rows, char16_t* out);

// ---- stake codes -------------------------------------------------------------------

// The stake code of a 14-entry array (entries expected 0..2); -1 for any other length.
StakeCode Stake2Code(std::span<const std::int32_t> stake);
inline constexpr StakeCode Stake2Code(const Stake& stake) {
    // Two independent 7-digit halves shorten the chain of multiplications.
    StakeCode hi = 0, lo = 0;
    for (int i = 0; i < kMatches / 2; ++i) {
        hi = hi * 3 + stake[i];
        lo = lo * 3 + stake[i + kMatches / 2];
    }
    return hi * Pow3[kMatches / 2] + lo;
}
// The 14 outcome indices of a stake code (only its 14 lowest base-3 digits are used).
Stake Code2Stake(StakeCode code);
// The 14 result digits of a stake code, match 1 first.
QString Code2StakeStr(StakeCode code);
// As Code2StakeStr, written into 14 characters at `out` (no allocation).
void Code2StakeChars(StakeCode code, char16_t* out);
void Code2StakeChars(StakeCode code, char* out);
// As Code2StakeStr, but a match whose flag is 0 is written as "#". `flags` must hold 14
// entries (error 9 otherwise).
QString Code2StakeStrHash(StakeCode code, std::span<const std::int32_t> flags);
// The stake code of a 14-character text of "3", "1", "0"; -1 when the text is not one.
StakeCode StakeStr2Code(QStringView text);
// Every stake code a wildcard stake covers (entries 0..3, 3 = any), ascending, the last
// open match varying fastest. Empty when the array does not hold 14 entries 0..3.
std::vector<StakeCode> WildStake2Codes(std::span<const std::int32_t> stake);
// Visits the codes of WildStake2Codes one by one, in the same order, without building the
// list (a line that leaves every match open covers all 4,782,969 bets). Returns false, having
// visited nothing, when the array does not hold 14 entries 0..3.
template <typename Visit>
bool ForEachWildStakeCode(std::span<const std::int32_t> stake, Visit&& visit) {
    if (stake.size() != static_cast<std::size_t>(kMatches)) return false;
    StakeCode base = 0;
    std::array<std::int32_t, kMatches> openWeight{};  // weights of the open matches, last first
    int open = 0;
    for (int i = kMatches - 1; i >= 0; --i) {
        const std::int32_t o = stake[static_cast<std::size_t>(i)];
        if (o < 0 || o > 3) return false;
        if (o == 3)
            openWeight[static_cast<std::size_t>(open++)] = Pow3[static_cast<std::size_t>(kMatches - 1 - i)];
        else
            base += o * Pow3[static_cast<std::size_t>(kMatches - 1 - i)];
    }
    if (open == 0) {
        visit(base);
        return true;
    }
    // Odometer over the open matches: the last open match varies fastest (its three codes in
    // one step), each takes "3", "1", "0" in turn, so the codes come out ascending.
    const StakeCode w0 = openWeight[0];
    std::array<std::int32_t, kMatches> digit{};
    StakeCode code = base;
    for (;;) {
        visit(code);
        visit(code + w0);
        visit(code + 2 * w0);
        int k = 1;
        for (; k < open; ++k) {
            const std::size_t uk = static_cast<std::size_t>(k);
            if (digit[uk] < 2) {
                ++digit[uk];
                code += openWeight[uk];
                break;
            }
            digit[uk] = 0;
            code -= 2 * openWeight[uk];
        }
        if (k == open) return true;
    }
}

}  // namespace model
