// Text layouts, comparison with other masks, replacement, the choice form in the order of the
// favourites' odds, distribution and expansion into single bets, for the script object's copy.
#include <cmath>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace mediascript {

namespace {

using model::kMatches;

// The 14 masks as the model's fixed array (only for an object that holds 14 masks); a mask above
// 7 fails with error 9, as the mask table would.
model::MaskItems maskArray(const std::vector<uint8_t>& masks) {
    model::MaskItems m{};
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t v = masks[static_cast<size_t>(i)];
        if (v > 7) vb::raise(9);
        m[static_cast<size_t>(i)] = v;
    }
    return m;
}

// A media record holding the object's masks, for the members that work as the record's.
model::cQuarnelby recordOf(const std::vector<uint8_t>& masks) {
    model::cQuarnelby q;
    q.setMasks(maskArray(masks));
    return q;
}

// The current issue's record; error 9 when the current position is outside the table.
const model::IssueRecord& currentRecord() {
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) vb::raise(9);
    return *rec;
}

// Match (0-based) at favourite position p, and the mask bits of its first, second and third
// choice. Error 9 when the record was never derived.
struct ChoiceOrder {
    int match[kMatches];
    uint8_t bit[kMatches][3];
};

ChoiceOrder choiceOrder() {
    const model::IssueRecord& rec = currentRecord();
    if (rec.ChoiceOrder.size() < static_cast<size_t>(kMatches)) vb::raise(9);
    ChoiceOrder o{};
    for (int p = 0; p < kMatches; ++p) {
        const int m = rec.ChoiceOrder[static_cast<size_t>(p)];
        if (m < 0 || m >= kMatches) vb::raise(9);
        o.match[p] = m;
        for (int k = 0; k < 3; ++k) {
            const int32_t outcome = rec.OddsChoices.at(k, m);
            if (outcome < 0 || outcome > 2) vb::raise(9);
            o.bit[p][k] = static_cast<uint8_t>(1u << outcome);
        }
    }
    return o;
}

}  // namespace

bool cMediaScript::CompareMask(uint8_t a, uint8_t b, int32_t MatchType) {
    return model::cQuarnelby::CompareMask(a, b, MatchType);
}

QString cMediaScript::GetLeft(const QString& myStr, const QString& DeliStr) {
    return model::cQuarnelby::GetLeft(myStr, DeliStr);
}

QString cMediaScript::GetRight(const QString& myStr, const QString& DeliStr) {
    return model::cQuarnelby::GetRight(myStr, DeliStr);
}

QString cMediaScript::Dyj2Std(const QString& dStr) { return model::cQuarnelby::Dyj2Std(dStr); }

QString cMediaScript::GetString(int32_t TypeComb) const {
    if (!holds14() || TypeComb < 0 || TypeComb > 5) return QString();
    return recordOf(masks_).GetString(TypeComb);
}

bool cMediaScript::GetOffset(std::vector<float>& myRange, int32_t TypeOff) const {
    if (myRange.size() != 2) return false;
    float& lo = myRange[0];
    float& hi = myRange[1];
    if (TypeOff == 0) {
        lo = static_cast<float>(std::nearbyint(static_cast<double>(lo)));
        hi = static_cast<float>(std::nearbyint(static_cast<double>(hi)));
    } else if (TypeOff == 1 || TypeOff == 2) {
        // The probability table is looked at first, whichever type is asked for.
        const model::IssueRecord& rec = currentRecord();
        if (rec.Probs.isEmpty()) vb::raise(9);
        const bool byProbs = TypeOff == 1 && model::coversMatches(rec.Probs);
        float s = 0;
        if (!masks_.empty()) {
            if (!holds14()) vb::raise(9);
            const model::MaskItems m = maskArray(masks_);
            s = byProbs ? model::expectedHits(m, rec.Probs) : model::mathExpectation(m);
        }
        lo = static_cast<float>(std::floor(static_cast<double>(lo + s)));
        hi = static_cast<float>(std::floor(static_cast<double>(hi + s) + 0.99));
    }
    if (lo < 0) lo = 0;
    if (hi > 14) hi = 14;
    return true;
}

int32_t cMediaScript::MediaMatch(const std::vector<uint8_t>& MediaItems, int32_t MatchType,
                                 bool CtnFlag) const {
    if (!holds14() || MediaItems.size() != static_cast<size_t>(kMatches)) return -1;
    int32_t n = 0, run = 0, best = 0;
    for (int i = 0; i < kMatches; ++i) {
        if (CompareMask(masks_[static_cast<size_t>(i)], MediaItems[static_cast<size_t>(i)], MatchType)) {
            ++n;
            if (++run > best) best = run;
        } else {
            run = 0;
        }
    }
    return CtnFlag ? best : n;
}

QString cMediaScript::MediaMatchList(const std::vector<uint8_t>& MediaItems, int32_t MatchType) const {
    QString out;
    if (!holds14() || MediaItems.size() != static_cast<size_t>(kMatches)) return out;
    for (int i = 0; i < kMatches; ++i) {
        if (!CompareMask(masks_[static_cast<size_t>(i)], MediaItems[static_cast<size_t>(i)], MatchType))
            continue;
        if (!out.isEmpty()) out += u',';
        out += QString::number(i + 1);
    }
    return out;
}

void cMediaScript::MediaReplace(const std::vector<int32_t>& GamesList, int32_t bytR, int32_t lowerBound) {
    if (!holds14() || bytR < 0 || bytR > 7) return;
    if (lowerBound > 0) vb::raise(9);
    for (int32_t g : GamesList)
        if (g >= 0 && g < kMatches) masks_[static_cast<size_t>(g)] = static_cast<uint8_t>(bytR);
    recount();
}

std::vector<uint8_t> cMediaScript::ItemsX() const {
    const ChoiceOrder o = choiceOrder();
    if (!holds14()) vb::raise(9);
    std::vector<uint8_t> x(kMatches);
    for (int p = 0; p < kMatches; ++p) {
        const uint8_t m = masks_[static_cast<size_t>(o.match[p])];
        uint8_t v = 0;
        for (int k = 0; k < 3; ++k)
            if (m & o.bit[p][k]) v |= static_cast<uint8_t>(1u << k);
        x[static_cast<size_t>(p)] = v;
    }
    return x;
}

void cMediaScript::setItemsX(const std::vector<uint8_t>& bytItemsX) {
    // 14 empty masks first; a missing odds order then fails with error 9.
    masks_.assign(kMatches, 0);
    amount_ = 1;
    length_ = 0;
    games_ = 0;
    const ChoiceOrder o = choiceOrder();
    for (int p = 0; p < kMatches; ++p) {
        // A list that ends before position 13 fails there, with the masks before it set.
        if (static_cast<size_t>(p) >= bytItemsX.size()) vb::raise(9);
        const uint8_t x = bytItemsX[static_cast<size_t>(p)];
        for (int k = 0; k < 3; ++k)
            if (x & (1u << k)) masks_[static_cast<size_t>(o.match[p])] |= o.bit[p][k];
    }
    recount();
}

QString cMediaScript::ComboX() const {
    const std::vector<uint8_t> x = ItemsX();
    QString out;
    for (int p = 0; p < kMatches; ++p) {
        if (p) out += u'-';
        out += model::MaskTable(x[static_cast<size_t>(p)]).Text;
    }
    return out;
}

void cMediaScript::setComboX(const QString& szComboX) {
    if (szComboX.size() < kMatches) {
        clear();
        return;
    }
    QString t = szComboX;
    t.replace(u',', u'-');
    const QStringList groups = t.split(u'-');
    if (groups.size() != kMatches) {
        clear();
        return;
    }
    std::vector<uint8_t> x(kMatches);
    for (int p = 0; p < kMatches; ++p) {
        const QString& g = groups[p];
        x[static_cast<size_t>(p)] = static_cast<uint8_t>(
            (g.contains(u'3') ? 1 : 0) | (g.contains(u'1') ? 2 : 0) | (g.contains(u'0') ? 4 : 0));
    }
    setItemsX(x);
}

int32_t cMediaScript::Distribute(model::OutcomeShares& Dist310) const {
    if (amount_ < 1 || !holds14()) return 0;
    return recordOf(masks_).Distribute(Dist310);
}

int64_t cMediaScript::forEachStake(const std::function<void(const uint8_t* outcomes)>& visit) const {
    if (amount_ < 1 || !holds14()) return 0;
    return recordOf(masks_).forEachStake(visit);
}

std::vector<int32_t> cMediaScript::Stakes() const {
    if (!holds14()) return {};
    return recordOf(masks_).Stakes();
}

}  // namespace mediascript
