#pragma once
// VB's own random number generator: a 24-bit linear congruential generator with
// VB's seeding rules (Rnd(negative) reseeds from the Single's bits, Randomize mixes
// a number into the middle bits). One program-wide instance, seeded from the clock
// at start-up; tests seed it with a fixed value.
#include <cstdint>

namespace vb {

class RndGenerator {
public:
    // Next number in [0, 1) (VB's Rnd / Rnd(positive)).
    float next();
    // Rnd(n): n < 0 reseeds from n and draws; n = 0 repeats the last number; n > 0 draws.
    float rnd(float n);
    // Randomize n: mixes n into the seed.
    void randomize(double n);
    // Randomize: mixes the clock (seconds since midnight) into the seed.
    void randomize();
    // Sets the 24-bit state directly (tests).
    void setSeed(uint32_t seed) { seed_ = seed & 0xFFFFFFu; }
    uint32_t seed() const { return seed_; }
    // Int(Rnd * count): a position 0 .. count-1, never past the table even for count <= 0.
    int below(int count);

private:
    uint32_t seed_ = 0x50000;
};

// The program-wide generator.
RndGenerator& globalRnd();
inline float Rnd() { return globalRnd().next(); }
inline float Rnd(float n) { return globalRnd().rnd(n); }
inline void Randomize() { globalRnd().randomize(); }
inline void Randomize(double n) { globalRnd().randomize(n); }

}  // namespace vb
