#pragma once
// SingleBetKernel: a cFilter condition compiled for single bets.
//
// A single bet admits one result per match, so every count that cFilter tests on a media
// (matches admitting "3", "1", "0", the first, second and last choice by the current issue's
// odds, the hits of its Stake and the matches agreeing with its Items) is a sum of 14
// per-match terms of 0 or 1, and its bet count is 1. The kernel keeps those terms as two
// tables over the halves of a stake code (matches 1-7 and 8-14, 2187 entries each), every
// count in one byte of a 64-bit word, and tests all active ranges of a bet with one addition
// and two byte-wise comparisons. The terms are taken from cQuarnelby itself, so the verdicts
// are those of cFilter::Filter / FilterBat on the bet's 14 masks.
//
// The cold/hot index and the expectation depend on real-valued odds products and cannot be
// tested this way: a condition that tests them does not compile (Compile gives nullopt) and
// the caller keeps to cFilter. The name and author patterns play no part in bare-mask tests.
//
// The counts by choice read the current issue when the kernel is compiled; compile again after
// the current issue changes.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/BetCodes.h"

namespace filter {

class cFilter;

class SingleBetKernel {
public:
    // Which of cFilter's bare-mask tests the kernel stands for.
    enum class Basis {
        Caller,  // cFilter::Filter
        Batch    // cFilter::FilterBat
    };

    static constexpr int kHalf = 2187;  // 3^7: the codes of seven matches

    // The kernel of a condition, or nullopt when the condition holds a test the kernel cannot
    // run (the caller then tests each bet with cFilter).
    static std::optional<SingleBetKernel> Compile(const cFilter& condition, Basis basis);

    // True when no bet can pass (a bet-count range without 1, or a count range outside what
    // 14 matches can give); Pass is then false for every code.
    bool None() const { return none_; }

    // The verdict on one stake code (0 .. 3^14 - 1).
    bool Pass(model::StakeCode code) const {
        return !none_ && passSum(high_[size_t(code / kHalf)] + low_[size_t(code % kHalf)]);
    }

    // Calls visit(code) for every passing code, ascending.
    template <typename Visit>
    void ForEachPassing(Visit&& visit) const {
        if (none_) return;
        for (int h = 0; h < kHalf; ++h) {
            const uint64_t sh = high_[size_t(h)];
            for (int l = 0; l < kHalf; ++l)
                if (passSum(sh + low_[size_t(l)])) visit(model::StakeCode(h * kHalf + l));
        }
    }

    // The lines of the passing bets ("31031031031031" CR LF, ascending codes) for the codes of
    // first halves h = firstHigh .. lastHigh - 1, written at `out`, which must hold
    // 16 * 2187 * (lastHigh - firstHigh) + 16 bytes. Returns the number of bytes written.
    size_t WriteLines(int firstHigh, int lastHigh, char* out) const;

private:
    static constexpr uint64_t kLaneHigh = 0x8080808080808080ull;

    bool passSum(uint64_t s) const { return ((s + add_) & (sub_ - s) & kLaneHigh) == kLaneHigh; }

    std::array<uint64_t, kHalf> high_{};  // per-match terms of matches 1-7, summed per code
    std::array<uint64_t, kHalf> low_{};   // ... of matches 8-14
    uint64_t add_ = 0;                    // per byte: 0x80 - the least passing sum
    uint64_t sub_ = 0;                    // per byte: 0x80 + the greatest passing sum
    bool none_ = false;
};

// The result of a run over all single bets.
struct AllStakesResult {
    int32_t kept = 0;      // bets written
    bool packed = false;   // the kernel ran (false: every bet went through cFilter)
    bool stopped = false;  // the stop flag ended the run; nothing was written
};

// Tests all 3^14 single bets against the condition (the kernel where it compiles, else
// cFilter on each bet's masks: the same verdicts) and writes the passing ones, ascending,
// one "31031031031031" CR LF line each, to outPath (replaced atomically). `yield` runs and
// `stopped` is asked after every 2187 * 16 bets; a stop leaves no file. A file that cannot be
// written raises vb::Error with the reason, and an older file stays.
AllStakesResult FilterAllStakes(const cFilter& condition, SingleBetKernel::Basis basis,
                                const QString& outPath, const std::function<void()>& yield = {},
                                const std::function<bool()>& stopped = {});

}  // namespace filter
