/*
 * Translates a group's masks between match order and odds order, and writes out its records by bet
 * count. FromRecord checks the issue's odds data and turns it into two lookup tables per position,
 * so that converting a record is plain indexing. Map2X and Map2G build one such map from the
 * current record and apply it to every record in place. Media2Classify and Media2Select leave the
 * group alone and filter on the stored amounts.
 */
#include "groups/GroupMap.h"

#include <QHash>
#include <QSet>

#include "groups/GroupText.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"

namespace groups {

namespace {

[[noreturn]] void noOddsOrder() { vb::raise(9, kGroupASource); }

}  // namespace

// ---- OddsChoiceMap ----

OddsChoiceMap OddsChoiceMap::FromRecord(const model::IssueRecord& record) {
    constexpr int n = model::kMatches;
    if (record.ChoiceOrder.size() != static_cast<size_t>(n) || record.OddsChoices.Matches() < n)
        noOddsOrder();
    OddsChoiceMap map;
    int seen = 0;
    for (int p = 0; p < n; ++p) {
        const int32_t m = record.ChoiceOrder[static_cast<size_t>(p)];
        // The range test must come before the shift. Refusing repeats makes order_ a permutation,
        // so toResult fills every match exactly once.
        if (m < 0 || m >= n || (seen & (1 << m))) noOddsOrder();
        seen |= 1 << m;
        map.order_[p] = static_cast<uint8_t>(m);

        // The result-mask bit of each choice rank of match m.
        uint8_t bit[3];
        int results = 0;
        for (int r = 0; r < 3; ++r) {
            const int32_t o = record.OddsChoices(r, m);
            if (o < 0 || o > 2) noOddsOrder();
            bit[r] = static_cast<uint8_t>(1 << o);
            results |= bit[r];
        }
        if (results != 7) noOddsOrder();  // the three ranks must name three different results

        // Tabulates both directions for all eight masks. With ranks naming results 2, 0, 1, bit is
        // {4, 1, 2}: result mask 5 gives choice mask 3, and choice mask 3 gives back 5.
        for (int v = 0; v < 8; ++v) {
            uint8_t choice = 0, result = 0;
            for (int r = 0; r < 3; ++r) {
                if (v & bit[r]) choice |= static_cast<uint8_t>(1 << r);
                if (v & (1 << r)) result |= bit[r];
            }
            map.toChoice_[p][v] = choice;
            map.toResult_[p][v] = result;
        }
    }
    return map;
}

OddsChoiceMap OddsChoiceMap::Current() {
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) noOddsOrder();
    return FromRecord(*rec);
}

QString ChoiceLetters(const model::MaskItems& choices) {
    QString out;
    // At most three letters and a dash per position.
    out.reserve(4 * model::kMatches);
    for (int p = 0; p < model::kMatches; ++p) {
        if (p) out.append(u'-');
        out.append(model::MaskTable(choices[p] & 7).LetterSet);
    }
    return out;
}

// ---- cMediaGroupA mapping members ----

void cMediaGroupA::Map2X() {
    if (items_.empty()) return;
    // Built before the loop, so an error 9 leaves every record unchanged. An empty group returns
    // earlier and needs no odds.
    const OddsChoiceMap map = OddsChoiceMap::Current();
    for (size_t s = 0; s < items_.size(); ++s) {
        items_[s] = map.toChoice(items_[s]);
        // Replaces the author text with the letters of the masks just converted, so it must follow
        // the line above.
        authors_[s] = ChoiceLetters(items_[s]);
    }
}

void cMediaGroupA::Map2G() {
    if (items_.empty()) return;
    const OddsChoiceMap map = OddsChoiceMap::Current();
    // Expects masks in odds order; the author texts stay as they are.
    for (auto& m : items_) m = map.toResult(m);
}

// ---- bet-count classes ----

std::vector<AmountClass> cMediaGroupA::Media2Classify(const std::vector<int32_t>& dictAmount,
                                                      int32_t lFormat) const {
    std::vector<AmountClass> classes;
    if (dictAmount.empty() || items_.empty()) return classes;
    // Maps an amount to its slot in classes, which keeps the order of first appearance: 4, 2, 4
    // gives classes 4 and 2. A class without records keeps an empty text.
    QHash<int32_t, size_t> index;
    for (int32_t amount : dictAmount) {
        if (index.contains(amount)) continue;  // a key is listed once
        index.insert(amount, classes.size());
        classes.push_back(AmountClass{amount, QString()});
    }
    for (size_t s = 0; s < items_.size(); ++s) {
        const auto it = index.constFind(amounts_[s]);
        if (it == index.constEnd()) continue;
        QString& text = classes[it.value()].Text;
        if (!AppendMediaLine(text, items_[s], names_[s], authors_[s], lFormat)) vb::raise(9, kGroupASource);
        text.append(u"\r\n");
    }
    return classes;
}

QString cMediaGroupA::Media2Select(const std::vector<int32_t>& dictAmount, int32_t lFormat) const {
    QString out;
    if (dictAmount.empty() || items_.empty()) return out;
    // Only membership counts here: output follows record order, whatever the order or repeats in
    // dictAmount.
    QSet<int32_t> chosen(dictAmount.begin(), dictAmount.end());
    for (size_t s = 0; s < items_.size(); ++s) {
        if (!chosen.contains(amounts_[s])) continue;
        if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat)) vb::raise(9, kGroupASource);
        out.append(u"\r\n");
    }
    return out;
}

}  // namespace groups
