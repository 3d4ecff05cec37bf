#pragma once
// The text of a source media file for the Tessup generation tests: two compact media with
// spread stakes (one single bet, one of 16384 bets).
#include <QString>

#include "groups/cMediaGroupA.h"

namespace tessup_fixture {

inline QString SourceText() {
    groups::cMediaGroupA g;
    model::MaskItems a{}, b{};
    for (int m = 0; m < 14; ++m) {
        a[size_t(m)] = uint8_t(1 << (m % 3));
        b[size_t(m)] = uint8_t(m % 2 ? 3 : 6);
    }
    g.AddItems(a, 1, QStringLiteral("m"), QStringLiteral("a"));
    g.AddItems(b, 16384, QStringLiteral("m"), QStringLiteral("b"));
    return g.MediaText(3);
}

}  // namespace tessup_fixture
