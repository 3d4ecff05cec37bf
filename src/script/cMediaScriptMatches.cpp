// Match-set arguments and the per-match counters of the script object.
#include <cmath>
#include <limits>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "script/ScriptArgs.h"
#include "script/cMediaScript.h"

namespace mediascript {

namespace {

using model::kMatches;
using model::MatchSet;
using script::Value;

// A numeric piece that is taken to a whole number must fit a Long (error 6).
void checkPiece(QStringView piece) {
    const auto v = vb::parseNumber(piece);
    if (!v) return;
    const double r = std::nearbyint(*v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) vb::raise(6);
}

MatchSet matchesOfText(const QString& text, bool overflowFails) {
    if (text.isEmpty()) return 0;
    const qsizetype dash = text.indexOf(u'-');
    if (!overflowFails) return model::MatchSetOfText(text);
    if (dash < 0) {
        checkPiece(text);
    } else {
        const QStringView rest = QStringView(text).mid(dash + 1);
        if (rest.contains(u'-')) return 0;  // three or more pieces
        const QStringView first = QStringView(text).left(dash);
        // Both pieces must be numeric before either is taken to a whole number.
        if (!vb::parseNumber(first) || !vb::parseNumber(rest)) return 0;
        checkPiece(first);
        checkPiece(rest);
    }
    return model::MatchSetOfText(text);
}

MatchSet matchesOfValue(const Value& v, bool overflowFails) {
    if (isWhole(v)) return model::MatchSetOfNumber(v.rawInt());
    if (v.isString()) return matchesOfText(v.rawString(), overflowFails);
    if (v.isArray()) {
        const script::ArrayData& a = *v.rawArray();
        // Arrays of Byte, Integer, Long or Variant elements; in a Variant array only whole-number
        // elements name matches.
        if (a.elemType != script::vtVariant && a.elemType != script::vtByte &&
            a.elemType != script::vtInteger && a.elemType != script::vtLong)
            return 0;
        MatchSet set = 0;
        for (const Value& e : a.data)
            if (isWhole(e)) set |= model::MatchSetOfNumber(e.rawInt());
        return set;
    }
    return 0;  // Empty, Null, Single, Double, Currency, Date, Boolean, objects
}

// The odds order of the current issue: bit of the first, second and third choice per match.
// The fixed order 3, 1, 0 when the record's order does not cover 14 matches; error 9 when the
// current position is outside the table or the record was never derived.
struct Choices {
    uint8_t bit[kMatches][3];
};

void oddsChoices(Choices& c) {
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec || rec->OddsChoices.isEmpty()) vb::raise(9);
    const model::LongTable& t = rec->OddsChoices;
    const bool own = t.UBound() == kMatches - 1;
    for (int i = 0; i < kMatches; ++i)
        for (int k = 0; k < 3; ++k) {
            const int32_t o = own ? t(k, i) : k;
            c.bit[i][k] = static_cast<uint8_t>(o >= 0 && o <= 2 ? 1u << o : 0u);
        }
}

}  // namespace

model::MatchSet matchSetOfArgs(script::CallArgs& args, int first, bool overflowFails) {
    if (args.size() <= first) return model::kAllMatches;
    MatchSet set = 0;
    for (int i = first; i < args.size(); ++i)
        if (args.has(i)) set |= matchesOfValue(args[i], overflowFails);
    return set;
}

int32_t cMediaScript::count(MatchCounter which, model::MatchSet Nums) const {
    if (masks_.empty()) return 0;
    if (masks_.size() < static_cast<size_t>(kMatches)) vb::raise(9);
    const uint8_t* m = masks_.data();
    int32_t n = 0;
    auto countIf = [&](auto test) {
        for (int i = 0; i < kMatches; ++i)
            if ((Nums >> i & 1) && test(i, m[i])) ++n;
    };
    switch (which) {
        case MatchCounter::t3:
            countIf([](int, uint8_t x) { return (x & 1) != 0; });
            break;
        case MatchCounter::t1:
            countIf([](int, uint8_t x) { return (x & 2) != 0; });
            break;
        case MatchCounter::t0:
            countIf([](int, uint8_t x) { return (x & 4) != 0; });
            break;
        case MatchCounter::t31:
            countIf([](int, uint8_t x) { return (x & 3) != 0; });
            break;
        case MatchCounter::t30:
            countIf([](int, uint8_t x) { return (x & 5) != 0; });
            break;
        case MatchCounter::t10:
            countIf([](int, uint8_t x) { return (x & 6) != 0; });
            break;
        case MatchCounter::t310:
        case MatchCounter::slabc:
            countIf([](int, uint8_t x) { return x == 7; });
            break;
        case MatchCounter::t2:
            countIf([](int, uint8_t x) { return x == 0; });
            break;
        default: {
            Choices c;
            oddsChoices(c);
            // Choices wanted (bits 1, 2, 4 for first, second, third); pairs exclude the full mask.
            int want = 0;
            bool pair = false;
            switch (which) {
                case MatchCounter::sla:
                    want = 1;
                    break;
                case MatchCounter::slb:
                    want = 2;
                    break;
                case MatchCounter::slc:
                    want = 4;
                    break;
                case MatchCounter::slab:
                    want = 3, pair = true;
                    break;
                case MatchCounter::slac:
                    want = 5, pair = true;
                    break;
                default:
                    want = 6, pair = true;
                    break;
            }
            countIf([&](int i, uint8_t x) {
                if (pair && x == 7) return false;
                for (int k = 0; k < 3; ++k)
                    if ((want >> k & 1) && !(x & c.bit[i][k])) return false;
                return true;
            });
            break;
        }
    }
    return n;
}

}  // namespace mediascript
