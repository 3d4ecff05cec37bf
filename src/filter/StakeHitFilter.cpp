/*
 * Builds the tables that the line tests in the header read, and handles the lines those tests turn
 * down. The constructor must see the final pattern and range, as nothing updates the tables later.
 * take and count come to takeOther when plainPass gives -1, and both routes decide by the same
 * pass_ values.
 */
#include "filter/StakeHitFilter.h"

#include "model/StakeFiles.h"

namespace filter {

namespace StakeHitFilter_detail {

// load8 must put the first character in the lowest byte, where lane 0 stands for match 1.
static_assert(std::endian::native == std::endian::little, "the byte lanes assume little-endian words");

constexpr char kHitResultChar[3] = {'3', '1', '0'};

}  // namespace StakeHitFilter_detail

using namespace StakeHitFilter_detail;

StakeHitFilter::StakeHitFilter(const model::MaskItems& pattern, int32_t min, int32_t max, bool outside)
    : pattern_(pattern) {
    // With 3..5 and outside set, hits 3, 4 and 5 fail and all others pass.
    for (int h = 0; h <= model::kMatches; ++h) pass_[size_t(h)] = (h >= min && h <= max) != outside;
    for (int o = 0; o < 3; ++o)
        for (int m = 0; m < model::kMatches; ++m) {
            if (!(pattern[size_t(m)] >> o & 1)) continue;
            if (m < 8)
                lanesA_[size_t(o)] |= uint64_t(0x80) << (8 * m);
            else
                lanesB_[size_t(o)] |= uint64_t(0x80) << (8 * (m - 8));
        }
#if defined(__SSE2__)
    for (int o = 0; o < 3; ++o) {
        alignas(16) uint8_t bytes[16] = {};
        for (int m = 0; m < model::kMatches; ++m) bytes[m] = (pattern[size_t(m)] >> o & 1) ? 0xFF : 0;
        admits_[size_t(o)] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    // One byte for each of the 16384 hit sets; set 0b101 has two hits and takes pass_[2].
    passByHits_.resize(size_t(1) << model::kMatches);
    for (size_t set = 0; set < passByHits_.size(); ++set)
        passByHits_[set] = pass_[size_t(std::popcount(set))] ? 1 : 0;
#endif
}

bool StakeHitFilter::takeOther(const char* line, qsizetype len, char** out, int32_t& kept) const {
    model::Stake bet;
    if (!model::ReadStakeLine(line, len, bet)) return false;
    int32_t hits = 0;
    char spare[model::kMatches + 2];
    char* text = out ? *out : spare;
    for (int m = 0; m < model::kMatches; ++m) {
        const int32_t o = bet[size_t(m)];
        const bool result = o >= 0 && o < 3;
        hits += result && (pattern_[size_t(m)] >> o & 1) ? 1 : 0;
        text[m] = result ? kHitResultChar[o] : '*';
    }
    text[model::kMatches] = '\r';
    text[model::kMatches + 1] = '\n';
    // The text is already written at this point; for a failing bet *out stays put, so the next
    // line overwrites it.
    if (pass_[size_t(hits)]) {
        if (out) *out += model::kMatches + 2;
        ++kept;
    }
    return true;
}

}  // namespace filter
