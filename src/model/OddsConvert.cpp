/*
 * Works on the odds of one match at a time, as probabilities, choice order or tied ranks, and
 * OddsTable2Prob applies the first of these to each match of a table; the functions share no
 * state.
 */
#include "model/OddsConvert.h"

namespace model {

std::optional<std::array<float, 3>> OddsTriple2Prob(float a, float b, float c) {
    // All in single precision, as the odds are stored.
    const float s = a * b + a * c + b * c;
    if (s == 0.0f) return std::nullopt;
    const float r = a * b * c / s;
    // Written as a negated range test so that a NaN ratio is refused as well.
    if (!(r >= 0.5f && r <= 1.5f)) return std::nullopt;
    const float p3 = r / a;
    const float p0 = r / c;
    // Taken as the remainder, so the three sum to 1 up to rounding: odds 2, 3, 4 give r = 24/26
    // and about 0.462, 0.308, 0.231.
    const float p1 = 1.0f - p3 - p0;
    return std::array<float, 3>{p3, p1, p0};
}

std::array<int32_t, 6> OddsOrder(float a, float b, float c) {
    // The first test that holds decides; the order of the tests sends ties to the
    // earlier argument.
    if (a <= b && b <= c) return {0, 1, 2, 0, 1, 2};
    if (a <= c && c <= b) return {0, 2, 1, 0, 2, 1};
    if (b <= a && a <= c) return {1, 0, 2, 1, 0, 2};
    // Ranks and indices differ here: a, b, c rank 1, 2, 0, while the ascending order is c, a, b.
    if (c <= a && a <= b) return {1, 2, 0, 2, 0, 1};
    if (b <= c && c <= a) return {2, 0, 1, 1, 2, 0};
    if (c <= b && b <= a) return {2, 1, 0, 2, 1, 0};
    return {0, 0, 0, 0, 0, 0};
}

std::array<int32_t, 3> RankTriple(float a, float b, float c) {
    return {static_cast<int32_t>(b < a) + static_cast<int32_t>(c < a),
            static_cast<int32_t>(a < b) + static_cast<int32_t>(c < b),
            static_cast<int32_t>(a < c) + static_cast<int32_t>(b < c)};
}

SingleTable OddsTable2Prob(const SingleTable& odds) {
    SingleTable probs;
    if (odds.UBound() < 0) return probs;
    probs.dim(odds.Matches());
    for (int m = 0; m < odds.Matches(); ++m) {
        if (auto p = OddsTriple2Prob(odds(0, m), odds(1, m), odds(2, m))) {
            probs(0, m) = (*p)[0];
            probs(1, m) = (*p)[1];
            probs(2, m) = (*p)[2];
        }
    }
    return probs;
}

}  // namespace model
