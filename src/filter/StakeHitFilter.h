#pragma once
// StakeHitFilter: the single bets of a bet file whose hits against a pattern of 14 result
// masks (the matches whose mask admits the bet's result; an open result never hits) lie inside
// a range, or outside it.
//
// A line is given as its bytes without its line end (model::ForEachStakeLine). A line of 14
// results "3", "1", "0" is tested on the bytes themselves, eight at a time; any other line is
// read by model::ReadStakeLine. A passing bet is written as its 14 results ("3", "1", "0",
// "*" for an open match) and CR LF.
#include <QtGlobal>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/BetCodes.h"

namespace filter {

class StakeHitFilter {
public:
    // min..max inclusive; outside: keep the bets whose hits lie outside the range instead.
    StakeHitFilter(const model::MaskItems& pattern, int32_t min, int32_t max, bool outside);

    // Reads one line. False when the line gives no bet; otherwise true, and when the bet passes
    // its line is written at `out`, which then moves past it, and `kept` counts it. `out` must
    // have room for 16 bytes. The 14-result form expects the two bytes after the line (its
    // line end, CR LF or LF and what follows) to be readable, as ForEachStakeLine keeps them.
    [[gnu::always_inline]] bool take(const char* line, qsizetype len, char*& out, int32_t& kept) const {
        const int pass = len == model::kMatches ? plainPass(line) : -1;
        if (pass < 0) return takeOther(line, len, &out, kept);
        std::memcpy(out, line, model::kMatches + 2);  // the results, and then always CR LF
        std::memcpy(out + model::kMatches, "\r\n", 2);
        out += pass ? model::kMatches + 2 : 0;
        kept += pass;
        return true;
    }
    // As take, without writing the line.
    [[gnu::always_inline]] bool count(const char* line, qsizetype len, int32_t& kept) const {
        const int pass = len == model::kMatches ? plainPass(line) : -1;
        if (pass < 0) return takeOther(line, len, nullptr, kept);
        kept += pass;
        return true;
    }

private:
    static constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    static constexpr uint64_t kEvery = 0x0101010101010101ull;
    static constexpr uint64_t kAllLanes = 0x8080808080808080ull;
    static constexpr uint64_t kSixLanes = 0x0000808080808080ull;

    static uint64_t load8(const char* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    // 0x80 in every byte lane of `x` that equals `c`, 0 elsewhere (exact: no carry crosses a lane).
    static uint64_t lanesEqual(uint64_t x, char c) {
        const uint64_t t = x ^ (kEvery * uint8_t(c));
        return ~(((t & kLow7) + kLow7) | t | kLow7);
    }
    // The number of lanes holding 0x80 (every other bit clear).
    static int laneCount(uint64_t x) { return int(((x >> 7) * kEvery) >> 56); }

#if defined(__SSE2__)
    // Whether a line of 14 results "3", "1", "0" passes (1 or 0); -1 for any other line. The
    // line and its CR LF are one 16-byte word: a byte mask of each result, the matches whose
    // group admits it, and the 14 bits of hits decide through one table.
    [[gnu::always_inline]] int plainPass(const char* line) const {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
        const __m128i e3 = _mm_cmpeq_epi8(v, _mm_set1_epi8('3'));
        const __m128i e1 = _mm_cmpeq_epi8(v, _mm_set1_epi8('1'));
        const __m128i e0 = _mm_cmpeq_epi8(v, _mm_set1_epi8('0'));
        constexpr int kFourteen = (1 << model::kMatches) - 1;
        if ((_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(e3, e1), e0)) & kFourteen) != kFourteen) return -1;
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(e3, admits_[0]), _mm_and_si128(e1, admits_[1])),
                         _mm_and_si128(e0, admits_[2]));
        return passByHits_[size_t(_mm_movemask_epi8(hit) & kFourteen)];
    }
#else
    [[gnu::always_inline]] int plainPass(const char* line) const {
        const int hits = plainHits(line);
        return hits < 0 ? -1 : pass_[size_t(hits)] ? 1 : 0;
    }
#endif
    // The hits of a line of 14 results "3", "1", "0"; -1 for any other line.
    [[gnu::always_inline]] int plainHits(const char* line) const {
        const uint64_t a = load8(line);
        const uint64_t b = load8(line + 6) >> 16;  // bytes 8..13 in lanes 0..5
        const uint64_t a3 = lanesEqual(a, '3'), a1 = lanesEqual(a, '1'), a0 = lanesEqual(a, '0');
        const uint64_t b3 = lanesEqual(b, '3'), b1 = lanesEqual(b, '1'), b0 = lanesEqual(b, '0');
        if ((a3 | a1 | a0) != kAllLanes || ((b3 | b1 | b0) & kSixLanes) != kSixLanes) return -1;
        return laneCount((a3 & lanesA_[0]) | (a1 & lanesA_[1]) | (a0 & lanesA_[2])) +
               laneCount((b3 & lanesB_[0]) | (b1 & lanesB_[1]) | (b0 & lanesB_[2]));
    }
    // Any other line; `out` null: counted only.
    bool takeOther(const char* line, qsizetype len, char** out, int32_t& kept) const;

    model::MaskItems pattern_{};
    std::array<bool, model::kMatches + 1> pass_{};
    // Per result ("3", "1", "0"): 0x80 in the byte lanes of the matches whose mask admits it,
    // matches 1-8 in the first word, 9-14 in the low six lanes of the second.
    std::array<uint64_t, 3> lanesA_{}, lanesB_{};
#if defined(__SSE2__)
    // Per result: 0xFF in the byte of each match whose group admits it.
    __m128i admits_[3]{};
    // Per set of matches hit (bit m: match m + 1): 1 when their number passes.
    std::vector<uint8_t> passByHits_;
#endif
};

}  // namespace filter
