#include "filter/StakeHitFilter.h"

#include <bit>
#include <cstring>

#include "model/StakeFiles.h"

namespace filter {

namespace StakeHitFilter_detail {

static_assert(std::endian::native == std::endian::little, "the byte lanes assume little-endian words");

constexpr uint64_t kHitLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kHitEvery = 0x0101010101010101ull;
constexpr uint64_t kHitAllLanes = 0x8080808080808080ull;
constexpr uint64_t kHitSixLanes = 0x0000808080808080ull;
constexpr char kHitResultChar[3] = {'3', '1', '0'};

uint64_t hitLoad8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// 0x80 in every byte lane of `x` that equals `c`, 0 elsewhere (exact, no carries between lanes).
uint64_t lanesEqual(uint64_t x, char c) {
    const uint64_t t = x ^ (kHitEvery * uint8_t(c));
    return ~(((t & kHitLow7) + kHitLow7) | t | kHitLow7);
}

}  // namespace StakeHitFilter_detail

using namespace StakeHitFilter_detail;

StakeHitFilter::StakeHitFilter(const model::MaskItems& pattern, int32_t min, int32_t max, bool outside)
    : pattern_(pattern) {
    for (int h = 0; h <= model::kMatches; ++h) pass_[size_t(h)] = (h >= min && h <= max) != outside;
    for (int o = 0; o < 3; ++o)
        for (int m = 0; m < model::kMatches; ++m) {
            if (!(pattern[size_t(m)] >> o & 1)) continue;
            if (m < 8)
                lanesA_[size_t(o)] |= uint64_t(0x80) << (8 * m);
            else
                lanesB_[size_t(o)] |= uint64_t(0x80) << (8 * (m - 8));
        }
}

bool StakeHitFilter::plainHits(const char* line, int32_t& hits) const {
    const uint64_t a = hitLoad8(line);
    const uint64_t b = hitLoad8(line + 6) >> 16;  // bytes 8..13 in lanes 0..5
    const uint64_t a3 = lanesEqual(a, '3'), a1 = lanesEqual(a, '1'), a0 = lanesEqual(a, '0');
    const uint64_t b3 = lanesEqual(b, '3'), b1 = lanesEqual(b, '1'), b0 = lanesEqual(b, '0');
    if ((a3 | a1 | a0) != kHitAllLanes || ((b3 | b1 | b0) & kHitSixLanes) != kHitSixLanes) return false;
    hits = std::popcount((a3 & lanesA_[0]) | (a1 & lanesA_[1]) | (a0 & lanesA_[2])) +
           std::popcount((b3 & lanesB_[0]) | (b1 & lanesB_[1]) | (b0 & lanesB_[2]));
    return true;
}

bool StakeHitFilter::takeOther(const char* line, qsizetype len, std::vector<char>& out, int32_t& kept) const {
    model::Stake bet;
    if (!model::ReadStakeLine(line, len, bet)) return false;
    int32_t hits = 0;
    char text[model::kMatches + 2];
    for (int m = 0; m < model::kMatches; ++m) {
        const int32_t o = bet[size_t(m)];
        const bool result = o >= 0 && o < 3;
        hits += result && (pattern_[size_t(m)] >> o & 1) ? 1 : 0;
        text[m] = result ? kHitResultChar[o] : '*';
    }
    text[model::kMatches] = '\r';
    text[model::kMatches + 1] = '\n';
    if (pass_[size_t(hits)]) {
        out.insert(out.end(), text, text + model::kMatches + 2);
        ++kept;
    }
    return true;
}

}  // namespace filter
