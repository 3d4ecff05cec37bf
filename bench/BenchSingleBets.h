#pragma once
// Single-bet inputs shared by the filter benchmarks and the side-by-side runner.
#include <QByteArray>

#include "filter/cFilter.h"
#include "model/BetCodes.h"

namespace bench {

// Every 3^14 bet in ascending codes, one 14-result line ending in CR LF each.
inline QByteArray AllBetLines() {
    QByteArray bytes;
    bytes.reserve(qsizetype(model::kStakeCount) * 16);
    char buf[model::kMatches];
    for (model::StakeCode c = 0; c < model::kStakeCount; ++c) {
        model::Code2StakeChars(c, buf);
        bytes.append(buf, model::kMatches);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

// The whole-space condition the benchmarks and the peers are compared on: 3-7 results "3",
// 2-6 results "0", 8-11 hits against a multiple with two open matches.
inline filter::cFilter SpaceCondition() {
    filter::cFilter f;
    f.t3_min = 3, f.t3_max = 7;
    f.t0_min = 2, f.t0_max = 6;
    f.setItems({7, 7, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    f.setMatch_Type(3);
    f.setMatch_Min(8), f.setMatch_Max(11);
    return f;
}

}  // namespace bench
