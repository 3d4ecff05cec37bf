// Positions in the favourites' order, bet counts over match sets and the distinct numbers of a
// number list.
#include <cmath>
#include <limits>

#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "script/ScriptArgs.h"
#include "script/cMediaScript.h"

namespace mediascript {

namespace {

using model::kMatches;
using script::Value;

// Entries of one of the current record's order arrays, plus 1, for the chosen numbers.
QString orderText(std::vector<int32_t> model::IssueRecord::*field, model::MatchSet Nums, bool all) {
    // The record is looked up on each call, so the answer follows the current issue. Without a
    // record the call fails with error 9.
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) vb::raise(9);
    const std::vector<int32_t>& order = rec->*field;
    QString out;
    for (int i = 0; i < kMatches; ++i) {
        if (!all && !(Nums >> i & 1)) continue;
        // The length is checked only for chosen numbers. An order of 10 entries still serves a
        // request for 1 to 10 and fails with error 9 at 11.
        if (static_cast<size_t>(i) >= order.size()) vb::raise(9);
        if (!out.isEmpty()) out += u',';
        // Entries are stored from 0 and shown from 1: stored 4 and 0 become "5,1". Widening first
        // keeps the addition from overflowing.
        out += QString::number(static_cast<long long>(order[static_cast<size_t>(i)]) + 1);
    }
    return out;
}

constexpr int32_t kFlagCount = 32768;

int32_t wholeOrOverflow(double v) {
    const double r = std::nearbyint(v);
    // Tested after rounding, so 2147483647.4 still fits and 2147483647.5 raises error 6. The
    // negated form also rejects NaN.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) vb::raise(6);
    return static_cast<int32_t>(r);
}

bool isNumber(const Value& v) {
    const auto t = v.type();
    return isWhole(v) || t == script::vtSingle || t == script::vtDouble || t == script::vtCurrency;
}

}  // namespace

QString cMediaScript::s2n(model::MatchSet Nums, bool all) {
    // Position to match number; n2s goes the other way. If the first favourite is match 5, s2n(1)
    // gives "5" and n2s(5) gives "1".
    return orderText(&model::IssueRecord::ChoiceOrder, Nums, all);
}

QString cMediaScript::n2s(model::MatchSet Nums, bool all) {
    return orderText(&model::IssueRecord::ChoiceOrderPos, Nums, all);
}

int32_t cMediaScript::Count(model::MatchSet Nums, bool all) const {
    if (all) return amount_;
    if (masks_.empty()) return 0;
    if (masks_.size() < static_cast<size_t>(kMatches)) vb::raise(9);
    // sum only records whether any chosen match has a pick, since product starts at 1. Pick counts
    // 2, 3 and 0 give 6 bets; the largest product, 3 to the 14th, fits easily.
    int32_t product = 1, sum = 0;
    for (int i = 0; i < kMatches; ++i) {
        if (!(Nums >> i & 1)) continue;
        const uint8_t m = masks_[static_cast<size_t>(i)];
        if (m > 7) vb::raise(9);
        const int32_t c = model::MaskCount[m];
        // A match without a pick is left out, as a factor of 0 would wipe out the whole product.
        if (c == 0) continue;
        sum += c;
        product *= c;
    }
    return sum == 0 ? 0 : product;
}

int32_t CountEx(script::CallArgs& args) {
    std::vector<uint8_t> seen(kFlagCount, 0);
    int32_t count = 0;
    auto mark = [&](long long v) {
        // Drops values that have no flag, which also keeps the index below within bounds.
        if (v < 0 || v >= kFlagCount) return;
        if (!seen[static_cast<size_t>(v)]) {
            seen[static_cast<size_t>(v)] = 1;
            ++count;
        }
    };
    for (int k = 0; k < args.size(); ++k) {
        if (!args.has(k)) continue;
        const Value& v = args[k];
        if (isWhole(v)) {
            mark(v.rawInt());
        } else if (v.isArray()) {
            const script::ArrayData& a = *v.rawArray();
            if (a.dims != 1) continue;
            // A typed array of Singles is skipped whole, while a Variant array may hold Singles
            // that count.
            if (a.elemType != script::vtVariant && a.elemType != script::vtByte &&
                a.elemType != script::vtInteger && a.elemType != script::vtLong)
                continue;
            for (const Value& e : a.data) {
                if (!isNumber(e)) continue;  // texts, empty values and nested arrays are skipped
                // The element must lie in 0..32767 before it is taken to its whole value.
                const double d = e.toDouble();
                // 2.5 counts as 2, and -0.3 is dropped although it would round to 0.
                if (d >= 0 && d <= kFlagCount - 1) mark(static_cast<long long>(std::nearbyint(d)));
            }
        } else if (v.isString()) {
            const QStringList parts = v.rawString().split(u'-');
            // "5" has one part and "-3-5" has three, so both add nothing.
            if (parts.size() != 2) continue;
            const auto a = vb::parseNumber(parts[0]);
            const auto b = vb::parseNumber(parts[1]);
            if (!a || !b) continue;
            // Only 0..32767 count, so the range is clipped before it is walked.
            const long long lo = std::max<long long>(wholeOrOverflow(*a), 0);
            const long long hi = std::min<long long>(wholeOrOverflow(*b), kFlagCount - 1);
            // "3-7" marks five numbers; "7-3" marks none.
            for (long long x = lo; x <= hi; ++x) mark(x);
        }
    }
    return count;
}

}  // namespace mediascript
