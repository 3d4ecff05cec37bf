// Condition evaluation: the value and the verdict of a parsed condition line for one media.
//
// Values per FilterType, over the selected matches S (Games, read through the odds order
// when MapX is set); P, V are the current issue's probabilities and vote shares, C(j, S)
// the outcome of its j-th choice by odds:
//
// clang-format off
// | type   | value written to the slot (its type)                                   | verdict            |
// |--------|------------------------------------------------------------------------|--------------------|
// | 0      | slot untouched                                                         | pass               |
// | 1, 2   | Name / Author (String)                                                 | pattern test       |
// | 3      | product of the result counts of the non-empty picks; 0 if none (Long)  | range              |
// | 4, 5   | E x 300 / N, 0 when N = 0 (Double): E adds 1 per full pick, else P (V) | range              |
// |        | of each admitted result; N adds the result counts                      |                    |
// | 6, 7   | E (Single)                                                             | range              |
// | 8, 9   | product, over picks that are not full, of the sum of P (V) of their    | range              |
// |        | results; a zero sum is skipped (Single)                                |                    |
// | 10..16 | picks agreeing with 3, 1, 0, 31, 30, 10, 310 under MatchType (Long)    | range              |
// | 17     | picks agreeing with the empty mask: always 0 (Long)                    | range              |
// | 18..23 | picks agreeing with 2^C(0), 2^C(1), 2^C(2), first + second, first +    | range              |
// |        | last, second + last choice (Long)                                      |                    |
// | 90     | of all 14 matches, those agreeing with their group of the multiple;    | range              |
// |        | with MapX group k is the match at odds position k and its digits 3, 1, |                    |
// |        | 0 mean the first, second, third choice (Long)                          |                    |
// | 100    | the script's value as returned                                         | Boolean, Integer   |
// |        |                                                                        | or Long, not 0     |
// | 101    | the script's value as returned                                         | range              |
// | other  | slot untouched                                                         | fail               |
// clang-format on
//
// Range verdict: (Min <= value <= Max) = (Style = 1). Pattern verdict: Test(text) = (Style = 1).
// A script value is compared by its number (Boolean True is -1, Empty 0, a text that reads
// as a number by that number); Null, a text that is no number, an object or an array lies
// outside every range.
#include <cmath>

#include "filter/cFilterA.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "script/cMediaScript.h"

namespace filter {

namespace detail {

void BindScriptMedia(const model::cQuarnelby& media) { mediascript::ScriptEngine().bind(media); }

script::Value EvalScript(const QString& expression) { return mediascript::ScriptEngine().Eval(expression); }

}  // namespace detail

namespace {

[[noreturn]] void subscript() { vb::raise(9); }

// Fixed condition masks of types 10..17.
constexpr uint8_t kFixedMask[8] = {1, 2, 4, 3, 5, 6, 7, 0};

// The record of the current issue; error 9 when no issue is current.
const model::IssueRecord& currentRecord() {
    const model::IssueRecord* r = model::CurrentRecord();
    if (!r) subscript();
    return *r;
}

// The match at odds-order position k of the current issue; error 9 outside its order.
inline int32_t orderAt(const model::IssueRecord& r, int32_t k) {
    if (k < 0 || static_cast<size_t>(k) >= r.ChoiceOrder.size()) subscript();
    const int32_t m = r.ChoiceOrder[static_cast<size_t>(k)];
    if (m < 0 || m >= model::kMatches) subscript();
    return m;
}

inline int32_t checkedMatch(int32_t m) {
    if (m < 0 || m >= model::kMatches) subscript();
    return m;
}

// The choice mask 2^C(j, m); error 9 when the issue has no choices for the match.
inline uint8_t choiceBit(const model::IssueRecord& r, int j, int32_t m) {
    const int32_t o = r.OddsChoices.at(j, m);
    return (o >= 0 && o < 3) ? static_cast<uint8_t>(1u << o) : 0;
}

// A script value as a number for the range test; false when it has none.
bool numberOf(const script::Value& v, double& out) {
    switch (v.type()) {
        case script::vtEmpty:
        case script::vtBoolean:
        case script::vtByte:
        case script::vtInteger:
        case script::vtLong:
        case script::vtSingle:
        case script::vtDouble:
        case script::vtCurrency:
        case script::vtDate:
            out = v.toDouble();
            return true;
        case script::vtString: {
            const auto n = vb::parseNumber(v.rawString());
            if (!n) return false;
            out = *n;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool MatchMask(uint8_t pick, uint8_t cond, int32_t mode) {
    if (cond == 0) return false;
    if (pick == cond) return true;
    switch (mode) {
        case 1:
            return (pick & cond) == cond;
        case 2:
            return (pick & cond) == pick;
        case 3:
            return (pick & cond) != 0;
        default:
            return false;
    }
}

bool cFilterA::Filter(const model::cQuarnelby& media, script::Value& value) const {
    const int32_t type = filterType_;
    const bool keep = style_ == 1;

    if (type == FilterNone) return true;
    if (type == FilterName || type == FilterAuthor) {
        const QString& text = type == FilterName ? media.Name() : media.Author();
        value = script::Value::str(text);
        regexp::VbRegExp& re = regexp::SharedRegExp();
        re.setPattern(rangeStr_);
        return re.Test(text) == keep;
    }
    if (type == FilterScript || type == FilterScriptBracket) {
        detail::BindScriptMedia(media);
        value = detail::EvalScript(express_);
        if (type == FilterScript) {
            const auto t = value.type();
            return (t == script::vtBoolean || t == script::vtInteger || t == script::vtLong) &&
                   value.rawInt() != 0;
        }
        double v = 0;
        return numberOf(value, v) ? rangeVerdict(v) : !keep;
    }

    const model::MaskItems& picks = media.masks();  // all empty for a media without items

    if (type == FilterMultiple) {
        if (combo_.size() < static_cast<size_t>(model::kMatches)) subscript();
        int32_t n = 0;
        if (mapX_) {
            const model::IssueRecord& r = currentRecord();
            for (int32_t k = 0; k < model::kMatches; ++k) {
                const int32_t m = orderAt(r, k);
                const uint8_t group = combo_[static_cast<size_t>(k)];
                uint8_t cond = 0;
                for (int j = 0; j < 3; ++j)
                    if (group & (1u << j)) cond |= choiceBit(r, j, m);
                if (MatchMask(picks[static_cast<size_t>(m)], cond, matchType_)) ++n;
            }
        } else {
            for (int32_t i = 0; i < model::kMatches; ++i)
                if (MatchMask(picks[static_cast<size_t>(i)], combo_[static_cast<size_t>(i)], matchType_)) ++n;
        }
        value = script::Value::lng(n);
        return rangeVerdict(n);
    }

    if (type < FilterBetCount || type > FilterChoiceLast) return false;

    const model::IssueRecord* rec = nullptr;
    if (mapX_ || (type >= FilterDegreeOdds && type <= FilterExpProdVotes) || type >= FilterChoiceFirst)
        rec = &currentRecord();
    auto selected = [&](size_t i) -> int32_t {
        const int32_t g = games_[i];
        return mapX_ ? orderAt(*rec, g) : checkedMatch(g);
    };
    const size_t count = games_.size();

    switch (type) {
        case FilterBetCount: {
            int32_t product = 1;
            bool any = false;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t p = picks[static_cast<size_t>(selected(i))];
                if (p == 0) continue;
                any = true;
                product = vb::checkedMul<int32_t>(product, model::MaskCount[p & 7]);
            }
            const int32_t v = any ? product : 0;
            value = script::Value::lng(v);
            return rangeVerdict(v);
        }
        case FilterDegreeOdds:
        case FilterDegreeVotes:
        case FilterExpectOdds:
        case FilterExpectVotes: {
            const bool votes = type == FilterDegreeVotes || type == FilterExpectVotes;
            const model::SingleTable& t = votes ? rec->Votes : rec->Probs;
            float e = 0;
            int32_t n = 0;
            for (size_t i = 0; i < count; ++i) {
                const int32_t s = selected(i);
                const uint8_t p = picks[static_cast<size_t>(s)] & 7;
                n += model::MaskCount[p];
                if (p == 7) {
                    e += 1.0f;
                } else {
                    for (int o = 0; o < 3; ++o)
                        if (p & (1u << o)) e += t.at(o, s);
                }
            }
            if (type == FilterExpectOdds || type == FilterExpectVotes) {
                value = script::Value::single(e);
                return rangeVerdict(e);
            }
            const double v = n == 0 ? 0.0 : static_cast<double>(e) * 300.0 / n;
            value = script::Value::dbl(v);
            return rangeVerdict(v);
        }
        case FilterExpProdOdds:
        case FilterExpProdVotes: {
            const model::SingleTable& t = type == FilterExpProdVotes ? rec->Votes : rec->Probs;
            float product = 1.0f;
            for (size_t i = 0; i < count; ++i) {
                const int32_t s = selected(i);
                const uint8_t p = picks[static_cast<size_t>(s)] & 7;
                if (p == 7) continue;
                float sum = 0;
                for (int o = 0; o < 3; ++o)
                    if (p & (1u << o)) sum += t.at(o, s);
                if (sum != 0) product *= sum;
            }
            value = script::Value::single(product);
            return rangeVerdict(product);
        }
        default:
            break;
    }

    // Counting types: fixed masks (10..17) or masks of the choices by odds (18..23).
    int32_t n = 0;
    if (type <= FilterCountEmpty) {
        const uint8_t cond = kFixedMask[type - FilterCountFirst];
        for (size_t i = 0; i < count; ++i)
            if (MatchMask(picks[static_cast<size_t>(selected(i))], cond, matchType_)) ++n;
    } else {
        static constexpr int kChoices[6][2] = {{0, -1}, {1, -1}, {2, -1}, {0, 1}, {0, 2}, {1, 2}};
        const int* js = kChoices[type - FilterChoiceFirst];
        for (size_t i = 0; i < count; ++i) {
            const int32_t s = selected(i);
            uint8_t cond = choiceBit(*rec, js[0], s);
            if (js[1] >= 0) cond |= choiceBit(*rec, js[1], s);
            if (MatchMask(picks[static_cast<size_t>(s)], cond, matchType_)) ++n;
        }
    }
    value = script::Value::lng(n);
    return rangeVerdict(n);
}

}  // namespace filter
