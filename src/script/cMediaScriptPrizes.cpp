// Prize figures of the current issue, result codes of the bound media (plain and in odds
// choices), pattern tests and hits against a result text.
#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace mediascript {

namespace {

using model::kMatches;

const model::IssueRecord& currentRecordOr9() {
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) vb::raise(9);
    return *rec;
}

int32_t prize(const model::IssueRecord& rec, int i) {
    if (i < 0 || static_cast<size_t>(i) >= rec.Prizes.size()) vb::raise(9);
    return rec.Prizes[static_cast<size_t>(i)];
}

}  // namespace

// Entry 2 serves both 0 and 1 for which: 0 reads it divided by 10000, 1 as it stands. Higher
// values take entry which * 2, so 2 reads entry 4. An entry outside the record's list raises error
// 9.
float cMediaScript::Money(int which) const {
    const model::IssueRecord& rec = currentRecordOr9();
    const int element = which == 0 ? 2 : which * 2;
    const int32_t raw = prize(rec, element);
    const float amount = which == 0 ? static_cast<float>(raw / 10000.0) : static_cast<float>(raw);
    // An amount of zero or less with entry 0 at 1 or more yields a fixed figure in the unit asked
    // for: 501 is 5010000 / 10000.
    if (!(amount > 0) && prize(rec, 0) >= 1) return which == 0 ? 501.0f : 5010000.0f;
    return amount;
}

int32_t cMediaScript::g(int32_t lIndex) const {
    if (!holds14() || lIndex < 1 || lIndex > kMatches) return -1;
    return model::MaskTable(masks_[static_cast<size_t>(lIndex - 1)]).Number;
}

int32_t cMediaScript::X(int32_t lIndex) const {
    if (!holds14() || lIndex < 1 || lIndex > kMatches) return -1;
    const int i = lIndex - 1;
    const uint8_t m = masks_[static_cast<size_t>(i)];
    if (m == 0) return 2;
    if (m == 7) return 310;
    const model::IssueRecord& rec = currentRecordOr9();
    // Moves each set outcome bit to the bit of its odds rank. With m = 5, rank 1 for outcome 0 and
    // rank 0 for outcome 2, choice becomes 2 | 1 = 3.
    uint8_t choice = 0;
    for (int o = 0; o < 3; ++o) {
        if (!(m >> o & 1)) continue;
        const int32_t rank = rec.OddsRanks.at(o, i);
        if (rank < 0 || rank > 2) vb::raise(9);
        choice |= static_cast<uint8_t>(1u << rank);
    }
    return model::MaskTable(choice).Number;
}

bool cMediaScript::Match(const QString* text, const QString& pattern) const {
    try {
        const QString subject = text ? *text : Combo();
        regexp::VbRegExp& re = regexp::SharedRegExp();
        re.setPattern(pattern);
        return re.Test(subject);
    } catch (const vb::Error&) {
        // A pattern that cannot be run passes the test, whereas MatchCount reports no match. Error
        // 9 raised by Combo ends here as well.
        return true;
    }
}

bool cMediaScript::MatchCount(const QString* text, const QString& pattern) const {
    try {
        const QString subject = text ? *text : Combo();
        regexp::VbRegExp& re = regexp::SharedRegExp();
        re.setPattern(pattern);
        return re.Execute(subject).Count() > 0;
    } catch (const vb::Error&) {
        return false;
    }
}

int32_t cMediaScript::hits(const QString& result, int32_t matchType) const {
    if (!holds14()) return 0;
    if (matchType < 0 || matchType > 3) matchType = 1;
    const auto b = model::MediaItemsOfText(result);
    // A result text that cannot be read counts as no hits, not as an error.
    if (!b) return 0;
    int32_t n = 0;
    for (int i = 0; i < kMatches; ++i)
        if (CompareMask(masks_[static_cast<size_t>(i)], (*b)[static_cast<size_t>(i)], matchType)) ++n;
    return n;
}

}  // namespace mediascript
