#include "filter/SingleBetKernel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/cFilter.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"

namespace filter {

namespace SingleBetKernel_detail {

constexpr int kLanes = 8;
constexpr int kHalfMatches = model::kMatches / 2;

// One count the kernel tests: its range and how a media gives it.
struct CountField {
    int32_t lo = 0, hi = 14;
    std::function<int32_t(const model::cQuarnelby&)> count;
};

// The media of one single bet: mask 1, 2 or 4 per match.
model::cQuarnelby betMedia(const model::Stake& bet) {
    model::MaskItems masks{};
    for (int i = 0; i < model::kMatches; ++i) masks[size_t(i)] = uint8_t(1u << bet[size_t(i)]);
    model::cQuarnelby m;
    m.setMasks(masks);
    return m;
}

// The range tests of cFilter, as it decides which of them run.
bool kernelCountActive(int32_t lo, int32_t hi) { return lo > 0 || hi < 14; }
bool kernelRealTested(float lo, float hi) { return lo > -1000 || hi < 1000; }
bool kernelInside(double v, float lo, float hi) { return double(lo) <= v && v <= double(hi); }

// The per-match terms of a count: term[i][o] is 0 or 1 for match i at outcome o, and the
// count of a bet is base + the sum of its terms. They are read off cQuarnelby by changing one
// match of a reference bet at a time, so they are whatever its counters make of single bets.
// Raised when the count raises (cFilter then skips the test, so it is no condition); Wide when
// a match adds more than 1 (no such count is known; the kernel then stands aside).
enum class Terms { Ok, Raised, Wide };
Terms perMatchTerms(const CountField& f, std::array<std::array<int32_t, 3>, model::kMatches>& term,
                    int64_t& base) {
    try {
        model::Stake ref{};
        const int32_t refCount = f.count(betMedia(ref));
        base = refCount;
        for (int i = 0; i < model::kMatches; ++i) {
            std::array<int32_t, 3> d{};
            for (int o = 0; o < 3; ++o) {
                model::Stake bet = ref;
                bet[size_t(i)] = o;
                d[size_t(o)] = f.count(betMedia(bet)) - refCount;
            }
            const int32_t least = *std::min_element(d.begin(), d.end());
            for (int o = 0; o < 3; ++o) {
                term[size_t(i)][size_t(o)] = d[size_t(o)] - least;
                if (term[size_t(i)][size_t(o)] > 1) return Terms::Wide;
            }
            base += least;
        }
    } catch (const vb::Error&) {
        return Terms::Raised;
    }
    return Terms::Ok;
}

// The digits of matches 1-7 (first 7 bytes of 8) or 8-14 followed by CR (8 bytes) of a half code.
struct HalfTexts {
    std::array<std::array<char, 8>, SingleBetKernel::kHalf> high{}, low{};
    HalfTexts() {
        char buf[model::kMatches];
        for (int h = 0; h < SingleBetKernel::kHalf; ++h) {
            model::Code2StakeChars(model::StakeCode(h), buf);
            std::memcpy(low[size_t(h)].data(), buf + kHalfMatches, kHalfMatches);
            low[size_t(h)][7] = '\r';
            model::Code2StakeChars(model::StakeCode(h * SingleBetKernel::kHalf), buf);
            std::memcpy(high[size_t(h)].data(), buf, kHalfMatches);
            high[size_t(h)][7] = '\r';
        }
    }
};

const HalfTexts& halfTexts() {
    static const HalfTexts t;
    return t;
}

[[noreturn]] void writeFailed(const QString& why) {
    throw vb::Error{75, QStringLiteral("QuarnelbyCenter.cFilter"), why};
}

}  // namespace SingleBetKernel_detail

using namespace SingleBetKernel_detail;

std::optional<SingleBetKernel> SingleBetKernel::Compile(const cFilter& c, Basis basis) {
    // Real-valued measures: not a sum of per-match counts.
    if (kernelRealTested(c.Degree_Min, c.Degree_Max) || kernelRealTested(c.Expect_Min, c.Expect_Max))
        return std::nullopt;
    if (basis == Basis::Batch && (kernelRealTested(c.DegreeVote_Min, c.DegreeVote_Max) ||
                                  kernelRealTested(c.ExpectVote_Min, c.ExpectVote_Max)))
        return std::nullopt;

    SingleBetKernel k;
    // A single bet counts one bet.
    const bool stakesActive = c.Stakes_Min > 0 || c.Stakes_Max < float(model::kStakeCount);
    if (stakesActive && !kernelInside(1.0, c.Stakes_Min, c.Stakes_Max)) k.none_ = true;

    std::vector<CountField> fields;
    const auto addCount = [&](int32_t lo, int32_t hi,
                              int32_t (model::cQuarnelby::*count)(model::MatchSet) const) {
        if (kernelCountActive(lo, hi))
            fields.push_back(
                {lo, hi, [count](const model::cQuarnelby& m) { return (m.*count)(model::kAllMatches); }});
    };
    addCount(c.t3_min, c.t3_max, &model::cQuarnelby::t3);
    addCount(c.t1_min, c.t1_max, &model::cQuarnelby::t1);
    addCount(c.t0_min, c.t0_max, &model::cQuarnelby::t0);
    addCount(c.sla_min, c.sla_max, &model::cQuarnelby::sla);
    addCount(c.slb_min, c.slb_max, &model::cQuarnelby::slb);
    addCount(c.slc_min, c.slc_max, &model::cQuarnelby::slc);
    const std::vector<int32_t> stake = c.Stake();
    if (stake.size() == size_t(model::kMatches) && kernelCountActive(c.Hits_Min(), c.Hits_Max()))
        fields.push_back(
            {c.Hits_Min(), c.Hits_Max(), [stake](const model::cQuarnelby& m) { return m.hits(stake); }});
    const std::vector<uint8_t> items = c.Items();
    if (items.size() == size_t(model::kMatches) && kernelCountActive(c.Match_Min(), c.Match_Max())) {
        const int32_t type = c.Match_Type();
        fields.push_back({c.Match_Min(), c.Match_Max(), [items, type](const model::cQuarnelby& m) {
                              return m.MediaMatch(items, type, false);
                          }});
    }

    std::array<std::array<int32_t, 3>, model::kMatches> term{};
    uint64_t add = 0, sub = 0;
    int lane = 0;
    for (const CountField& f : fields) {
        int64_t base = 0;
        const Terms terms = perMatchTerms(f, term, base);
        if (terms == Terms::Wide) return std::nullopt;
        if (terms == Terms::Raised) continue;  // skipped like cFilter skips it
        // The sum of the terms must lie in lo - base .. hi - base; it can only be 0..14.
        const int64_t least = std::max<int64_t>(0, int64_t(f.lo) - base);
        const int64_t most = std::min<int64_t>(model::kMatches, int64_t(f.hi) - base);
        if (least > most) {
            k.none_ = true;
            continue;
        }
        const int shift = 8 * lane++;
        add |= uint64_t(0x80 - least) << shift;
        sub |= uint64_t(0x80 + most) << shift;
        for (int h = 0; h < kHalf; ++h) {
            uint64_t hs = 0, ls = 0;
            int code = h;
            for (int i = kHalfMatches - 1; i >= 0; --i, code /= 3) {
                hs += uint64_t(term[size_t(i)][size_t(code % 3)]);
                ls += uint64_t(term[size_t(i + kHalfMatches)][size_t(code % 3)]);
            }
            k.high_[size_t(h)] += hs << shift;
            k.low_[size_t(h)] += ls << shift;
        }
    }
    static_assert(kLanes >= 8);
    // Lanes no count uses pass every sum (0 in 0..14).
    for (; lane < kLanes; ++lane) {
        add |= uint64_t(0x80) << (8 * lane);
        sub |= uint64_t(0x80 + 14) << (8 * lane);
    }
    k.add_ = add;
    k.sub_ = sub;
    return k;
}

size_t SingleBetKernel::WriteLines(int firstHigh, int lastHigh, char* out) const {
    if (none_) return 0;
    const HalfTexts& t = halfTexts();
    char* p = out;
    for (int h = firstHigh; h < lastHigh; ++h) {
        const uint64_t sh = high_[size_t(h)];
        const char* hi = t.high[size_t(h)].data();
        for (int l = 0; l < kHalf; ++l) {
            std::memcpy(p, hi, 8);
            std::memcpy(p + 7, t.low[size_t(l)].data(), 8);
            p[15] = '\n';
            p += passSum(sh + low_[size_t(l)]) ? 16 : 0;
        }
    }
    return size_t(p - out);
}

AllStakesResult FilterAllStakes(const cFilter& condition, SingleBetKernel::Basis basis,
                                const QString& outPath, const std::function<void()>& yield,
                                const std::function<bool()>& stopped) {
    constexpr int kBlockHighs = 16;  // first halves per block: 34,992 bets
    constexpr int kHalf = SingleBetKernel::kHalf;
    AllStakesResult r;
    const std::optional<SingleBetKernel> kernel = SingleBetKernel::Compile(condition, basis);
    r.packed = kernel.has_value();
    // Blocks go to the file as they are (the writer's own buffer stays small).
    const size_t blockBytes = size_t(kBlockHighs) * kHalf * 16 + 16;
    const std::unique_ptr<char[]> block(new char[blockBytes]);
    text::AtomicFileWriter out(outPath, qsizetype(1) << 16);
    if (!out.ok()) writeFailed(out.errorString());
    for (int h0 = 0; h0 < kHalf; h0 += kBlockHighs) {
        const int h1 = std::min(kHalf, h0 + kBlockHighs);
        size_t n = 0;
        if (kernel) {
            n = kernel->WriteLines(h0, h1, block.get());
        } else {
            char* p = block.get();
            for (model::StakeCode code = h0 * kHalf; code < h1 * kHalf; ++code) {
                const model::Stake bet = model::Code2Stake(code);
                model::MaskItems masks{};
                for (int i = 0; i < model::kMatches; ++i) masks[size_t(i)] = uint8_t(1u << bet[size_t(i)]);
                const bool pass = basis == SingleBetKernel::Basis::Caller ? condition.Filter(masks)
                                                                          : condition.FilterBat(masks);
                if (!pass) continue;
                model::Code2StakeChars(code, p);
                p[14] = '\r';
                p[15] = '\n';
                p += 16;
            }
            n = size_t(p - block.get());
        }
        r.kept += int32_t(n / 16);
        out.append(QByteArrayView(block.get(), qsizetype(n)));
        if (!out.ok()) break;
        if (yield) yield();
        if (stopped && stopped()) {
            r.kept = 0;
            r.stopped = true;
            return r;  // the writer drops its temporary
        }
    }
    if (!out.commit()) writeFailed(out.errorString());
    return r;
}

}  // namespace filter
