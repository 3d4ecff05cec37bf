// Measures of the script object over a set of matches (picks as text, expected hits, the
// cold/hot index), the random media drawn from the outcome table and the two script ranges.
#include <cmath>
#include <limits>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "script/cMediaScript.h"

namespace mediascript {

namespace {

using model::kMatches;

model::MaskItems maskArrayOf(const std::vector<uint8_t>& masks) {
    if (masks.size() < static_cast<size_t>(kMatches)) vb::raise(9);
    model::MaskItems m{};
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t v = masks[static_cast<size_t>(i)];
        if (v > 7) vb::raise(9);
        m[static_cast<size_t>(i)] = v;
    }
    return m;
}

// The current issue's probability table; error 9 when the current position is outside the table
// or its record was never derived. Nullptr when the table does not cover 14 matches.
const model::OutcomeShares* usableProbs() {
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec || rec->Probs.isEmpty()) vb::raise(9);
    return model::coversMatches(rec->Probs) ? &rec->Probs : nullptr;
}

int32_t resultCount(const model::MaskItems& m, model::MatchSet set) {
    int32_t n = 0;
    for (int i = 0; i < kMatches; ++i)
        if (set >> i & 1) n += model::MaskCount[m[static_cast<size_t>(i)]];
    return n;
}

}  // namespace

QString cMediaScript::Combo(model::MatchSet Nums) const {
    if (masks_.empty()) return QString();
    const model::MaskItems m = maskArrayOf(masks_);
    QString out;
    bool first = true;
    for (int i = 0; i < kMatches; ++i) {
        if (!(Nums >> i & 1)) continue;
        if (!first) out += u'-';
        first = false;
        out += model::MaskTable(m[static_cast<size_t>(i)]).Text;
    }
    return out;
}

float cMediaScript::Expect(model::MatchSet Nums) const {
    if (masks_.empty()) return 0;
    const model::OutcomeShares* probs = usableProbs();
    const model::MaskItems m = maskArrayOf(masks_);
    return probs ? model::expectedHits(m, *probs, Nums) : model::mathExpectation(m, Nums);
}

float cMediaScript::MathExp(model::MatchSet Nums) const {
    if (masks_.empty()) return 0;
    return model::mathExpectation(maskArrayOf(masks_), Nums);
}

float cMediaScript::Degree(model::MatchSet Nums, bool all) const {
    if (masks_.empty()) return 0;
    const model::OutcomeShares* probs = usableProbs();
    const model::MaskItems m = maskArrayOf(masks_);
    if (!probs) return 100;
    const float s = model::expectedHits(m, *probs, all ? model::kAllMatches : Nums);
    const int32_t n = all ? length_ : resultCount(m, Nums);
    if (n == 0) return 100;
    return static_cast<float>(static_cast<double>(s) * 300.0 / n);
}

void cMediaScript::Intelligence(int32_t lTri, int32_t lDbl, const QString& MediaName,
                                const QString& AuthorName) {
    // No generation has put an outcome table in place yet; one without entries (a failed build)
    // empties the object below.
    turns::Touch(turns::state::DrawTable);
    if (!model::OutcomeTable.exists()) vb::raise(9);
    model::cQuarnelby q;
    q.Intelligence(lTri, lDbl, MediaName, AuthorName);
    if (!q.hasItems()) {
        // A table of the wrong size, or a layout the table cannot give: the object is emptied.
        clear();
        return;
    }
    name_ = q.Name();
    author_ = q.Author();
    const model::MaskItems& m = q.masks();
    masks_.assign(m.begin(), m.end());
    recount();
}

bool cMediaScript::readRange(const QString& szRange, int32_t& lo, int32_t& hi) {
    if (szRange.isEmpty()) return false;
    const QStringList p = szRange.split(u'-');
    if (p.size() != 2) return false;
    const auto a = vb::parseNumber(p[0]);
    const auto b = vb::parseNumber(p[1]);
    if (!a || !b) return false;
    auto whole = [](double v) {
        const double r = std::nearbyint(v);
        if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
            vb::raise(6);
        return static_cast<int32_t>(r);
    };
    const int32_t x = whole(*a);
    const int32_t y = whole(*b);
    lo = x;
    hi = y;
    return true;
}

}  // namespace mediascript
