#pragma once
// Made-up inputs shared by the benchmarks: seeded media items and an odds-like draw table.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>
#include <vector>

#include "model/BetCodes.h"
#include "model/OutcomeTable.h"

namespace bench {

// The 14 groups of a media line, joined by "-", drawn from a seed.
inline QString dashItems(uint32_t seed) {
    static const char* groups[] = {"3", "1", "0", "31", "30", "10", "310"};
    QString s;
    for (int i = 0; i < 14; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i) s += u'-';
        s += QLatin1String(groups[(seed >> 16) % 7]);
    }
    return s;
}

// The same groups written compact: single results as they are, doubles in parentheses.
inline QString compactItems(uint32_t seed) {
    QString d = dashItems(seed), out;
    for (const QString& g : d.split(u'-')) out += g.size() == 1 ? g : QStringLiteral("(") + g + u')';
    return out;
}

// Media drawn around 300 base media (one to eight matches changed each), so that near pairs
// occur: mostly single results, some doubles, a few triples.
inline std::vector<model::MaskItems> nearMasks(int count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(0, 99), single(0, 2), pos(0, 13), changes(1, 8), base(0, 299);
    auto draw = [&] {
        const int r = pick(gen);
        return static_cast<uint8_t>(r < 80 ? 1 << single(gen) : r < 95 ? 3 : r < 99 ? 6 : 7);
    };
    std::vector<model::MaskItems> bases(300);
    for (auto& b : bases)
        for (auto& m : b) m = draw();
    std::vector<model::MaskItems> out;
    out.reserve(size_t(count));
    for (int n = 0; n < count; ++n) {
        model::MaskItems m = bases[size_t(base(gen))];
        for (int c = changes(gen); c > 0; --c) m[size_t(pos(gen))] = draw();
        out.push_back(m);
    }
    return out;
}

// A draw table with a clear favourite at every match, as odds give.
inline model::DrawTable oddsLikeTable() {
    model::OutcomeShares s(14);
    for (int m = 0; m < 14; ++m) {
        const float fav = 0.40f + 0.03f * float(m % 6);
        s(0, m) = fav;
        s(1, m) = (1.0f - fav) * 0.55f;
        s(2, m) = 1.0f - fav - s(1, m);
    }
    return model::BuildOutcomeTable(s, false, false);
}

}  // namespace bench
