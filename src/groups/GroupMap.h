#pragma once
// The odds-choice form of a media under an issue's odds.
//
// A choice mask says which choices by odds a match admits: bit 1 the first (lowest odds),
// bit 2 the second, bit 4 the third. In the odds-choice form of a media, position p (0..13)
// holds the choice mask of the match that stands p-th in the issue's odds order (ChoiceOrder:
// matches by ascending odds of their first choice). Each match's three choices are its
// three results in some order, so a position admits as many choices as its match admitted
// results and the bet count stays the same.
#include <QString>
#include <array>
#include <cstdint>

#include "model/BetCodes.h"
#include "model/IssueRecord.h"

namespace groups {

class OddsChoiceMap {
public:
    // The map of the current issue's record. Error 9 when there is no current record, or when
    // its odds order (ChoiceOrder, 14 matches) or the results of its choices (OddsChoices,
    // each match's three results by rank) are missing or are not orderings of the matches and
    // of the three results (an issue without odds for every match).
    static OddsChoiceMap Current();
    // The same for a given record.
    static OddsChoiceMap FromRecord(const model::IssueRecord& record);

    // Result masks (match order) to choice masks (odds order). Only the bits 1, 2, 4 of a
    // byte are read.
    model::MaskItems toChoice(const model::MaskItems& results) const {
        model::MaskItems n;
        for (int p = 0; p < model::kMatches; ++p) n[p] = toChoice_[p][results[order_[p]] & 7];
        return n;
    }
    // Choice masks (odds order) back to result masks (match order).
    model::MaskItems toResult(const model::MaskItems& choices) const {
        model::MaskItems n;
        for (int p = 0; p < model::kMatches; ++p) n[order_[p]] = toResult_[p][choices[p] & 7];
        return n;
    }
    // The match (0..13) that stands at position p of the odds order.
    int matchAt(int p) const { return order_[p]; }

private:
    std::array<uint8_t, model::kMatches> order_{};
    // By position: result mask of its match -> choice mask, and choice mask -> result mask.
    std::array<std::array<uint8_t, 8>, model::kMatches> toChoice_{};
    std::array<std::array<uint8_t, 8>, model::kMatches> toResult_{};
};

// The choice letters of a choice mask ("?", "a", "b", "ab", "c", "ac", "bc", "abc") for the
// 14 positions joined by "-". Bytes above 7 are read by their bits 1, 2, 4.
QString ChoiceLetters(const model::MaskItems& choices);

}  // namespace groups
