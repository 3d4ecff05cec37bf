/*
 * Keeps a 24-bit seed that each draw advances and then scales to a fraction; the reseeding calls
 * replace all or part of it.
 */
#include "platform/vb/VbRnd.h"

#include <QTime>
#include <cmath>
#include <cstring>

namespace vb {

float RndGenerator::next() {
    // Unsigned wrap-around is harmless, since the mask keeps only the low 24 bits.
    seed_ = (seed_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(seed_) / 16777216.0f;
}

float RndGenerator::rnd(float n) {
    if (n < 0) {
        uint32_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        // Discards the old seed, so the same negative n restarts the same sequence.
        seed_ = (bits + (bits >> 24)) & 0xFFFFFFu;
    } else if (n == 0) {
        return static_cast<float>(seed_) / 16777216.0f;
    }
    return next();
}

void RndGenerator::randomize(double n) {
    uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    const uint32_t hi = static_cast<uint32_t>(bits >> 32);
    const uint32_t mix = ((hi ^ (hi >> 16)) & 0xFFFFu) << 8;
    // The low byte survives, so the result still depends on earlier draws.
    seed_ = (seed_ & 0xFFu) | mix;
}

void RndGenerator::randomize() {
    const float timer = QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
    randomize(static_cast<double>(timer));
}

int RndGenerator::below(int count) {
    if (count <= 0) return 0;
    const int i = static_cast<int>(std::floor(static_cast<double>(next()) * count));
    return i >= count ? count - 1 : i;
}

RndGenerator& globalRnd() {
    static RndGenerator* g = [] {
        auto* r = new RndGenerator;
        r->randomize();
        return r;
    }();
    return *g;
}

}  // namespace vb
