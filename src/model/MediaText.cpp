// Text forms of a media: the six item layouts, the covered-match lists and the hit-range
// shift.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/IssueTable.h"
#include "model/MediaLayouts.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"

namespace model {

namespace {

// Holds up to five UTF-16 units without a terminator, so readers must stop at len.
struct MaskText {
    char16_t c[5];
    int len;
};

struct Layout {
    MaskText text[8];
    char16_t separator;  // 0 for none
};

// The mask texts and separators of the layouts 0..5.
const Layout* layouts() {
    // Built once, on the first call; l is static too, so the pointer handed out stays valid after
    // the lambda returns.
    static const Layout* table = [] {
        static Layout l[6];
        auto put = [](MaskText& t, const QString& s) {
            // A longer text is cut to the five units that c can hold.
            t.len = static_cast<int>(std::min<qsizetype>(s.size(), 5));
            for (int k = 0; k < t.len; ++k) t.c[k] = s[k].unicode();
        };
        for (int m = 0; m < 8; ++m) {
            const MaskRecord& r = MaskTable(m);
            put(l[0].text[m], r.Text);
            put(l[1].text[m], r.Compact);
            put(l[2].text[m], r.Text);
            put(l[3].text[m], r.Letter);
            put(l[4].text[m], r.Symbol);
            put(l[5].text[m], r.Complement);
        }
        l[0].separator = u'-';
        l[1].separator = 0;
        l[2].separator = u' ';
        l[3].separator = 0;
        l[4].separator = 0;
        l[5].separator = u'-';
        return l;
    }();
    return table;
}

}  // namespace

// Writes the layout into buf without a terminator and returns the number of units written. The
// layout must be 0..5, which is not checked here, and buf needs room for up to 14 * 5 + 13 = 83
// units.
qsizetype MediaLayoutChars(const MaskItems& items, int32_t layout, char16_t* buf) {
    const Layout& l = layouts()[layout];
    qsizetype n = 0;
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t m = items[size_t(i)];
        // Error 9 is VB's "Subscript out of range"; the test has to come before m indexes the
        // eight texts.
        if (m > 7) vb::raise(9);
        if (i && l.separator) buf[n++] = l.separator;
        const MaskText& t = l.text[m];
        for (int k = 0; k < t.len; ++k) buf[n++] = t.c[k];
    }
    return n;
}

namespace {

// Each mask's text of a layout followed by the layout's separator, as one piece of eight
// units (the rest zero), so that a layout is written a whole piece at a time.
struct LayoutPieces {
    // Five units of text and one separator make six at most, so eight hold any piece and every
    // copy has the same fixed size.
    char16_t piece[8][8];
    int len[8];  // text and separator
    bool separator;
};

const LayoutPieces* layoutPieces() {
    static const LayoutPieces* table = [] {
        static LayoutPieces p[6] = {};
        for (int layout = 0; layout < 6; ++layout) {
            const Layout& l = layouts()[layout];
            p[layout].separator = l.separator != 0;
            for (int m = 0; m < 8; ++m) {
                const MaskText& t = l.text[m];
                int n = 0;
                for (int k = 0; k < t.len; ++k) p[layout].piece[m][n++] = t.c[k];
                if (l.separator) p[layout].piece[m][n++] = l.separator;
                p[layout].len[m] = n;
            }
        }
        return p;
    }();
    return table;
}

}  // namespace

bool MediaLayoutEquals(const MaskItems& items, int32_t layout, QStringView text) {
    // The layout is written a piece at a time (each piece a fixed eight units, of which its
    // length counts) and compared whole.
    const LayoutPieces& l = layoutPieces()[layout];
    // Most texts that are not the layout differ at once.
    const uint8_t first = items[0];
    if (first > 7) vb::raise(9);
    // The first unit is compared only when the mask has text; an empty text without a separator
    // leaves a zero there that is not part of the layout.
    if (l.len[first] > (l.separator ? 1 : 0) && (text.isEmpty() || text[0] != l.piece[first][0]))
        return false;
    char16_t buf[kMatches * 8];
    qsizetype n = 0;
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t m = items[size_t(i)];
        if (m > 7) vb::raise(9);
        // Copies all eight units but advances by the counted ones, so the next piece overwrites
        // the padding. The last copy starts at 13 * 6 = 78 at most and ends well within the 112
        // units.
        std::memcpy(buf + n, l.piece[m], sizeof l.piece[m]);
        n += l.len[m];
    }
    if (l.separator) --n;  // none after the last text
    // The lengths are compared first, so memcmp does not read past the end of text.
    return n == text.size() && std::memcmp(buf, text.utf16(), size_t(n) * sizeof(char16_t)) == 0;
}

QString cQuarnelby::GetString(int32_t TypeComb) const {
    // The range check protects the layout index, which MediaLayoutChars uses unchecked.
    if (!hasItems_ || TypeComb < 0 || TypeComb > 5) return QString();
    char16_t buf[kMediaLayoutChars];
    const qsizetype n = MediaLayoutChars(items_, TypeComb, buf);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

bool cQuarnelby::GetOffset(std::vector<float>& myRange, int32_t TypeOff) const {
    if (myRange.size() != 2) return false;
    GetOffset(myRange[0], myRange[1], TypeOff);
    return true;
}

// Turns offsets around the expected hits s into a range of whole hits, in place. Type 1 takes s
// from the current issue's Probs and type 3 from StakeDistribution; type 2, or a table that does
// not cover 14 matches, falls back to mathExpectation. With s = 6.3, offsets -1 and 1 become 5 and
// 8. Type 0 only rounds the two values, and other types go straight to the limits below.
void cQuarnelby::GetOffset(float& lo, float& hi, int32_t TypeOff) const {
    if (TypeOff == 0) {
        lo = static_cast<float>(std::nearbyint(static_cast<double>(lo)));
        hi = static_cast<float>(std::nearbyint(static_cast<double>(hi)));
    } else if (TypeOff >= 1 && TypeOff <= 3) {
        float s = 0;
        if (hasItems_) {
            const OutcomeShares* table = nullptr;
            if (TypeOff == 1) {
                const IssueRecord* rec = CurrentRecord();
                if (rec && coversMatches(rec->Probs)) table = &rec->Probs;
            } else if (TypeOff == 3) {
                if (coversMatches(StakeDistribution)) table = &StakeDistribution;
            }
            s = table ? expectedHits(items_, *table) : mathExpectation(items_);
        }
        const float lower = s + lo;
        const float upper = s + hi;
        lo = static_cast<float>(std::floor(static_cast<double>(lower)));
        // Adding 0.99 before the floor rounds up, except for fractions below about 0.01: 7.3 gives
        // 8, but 7.005 stays 7.
        hi = static_cast<float>(std::floor(static_cast<double>(upper) + 0.99));
    }
    if (lo < 0) lo = 0;
    if (hi > 14) hi = 14;
}

std::vector<int32_t> cQuarnelby::GetGames() const {
    std::vector<int32_t> games;
    if (games_ < 1) return games;
    games.reserve(games_);
    for (int i = 0; i < kMatches; ++i)
        if (items_[i] != 0) games.push_back(i);
    return games;
}

// Lists the covered matches as two-digit numbers from 01, where GetGames gives indices from 0:
// indices 0 and 9 give "01_10". Both no match and all 14 give the empty text.
QString cQuarnelby::GameList() const {
    if (games_ < 1 || games_ > 13) return QString();
    QString out;
    out.reserve(3 * games_);
    for (int i = 0; i < kMatches; ++i) {
        if (items_[i] == 0) continue;
        if (!out.isEmpty()) out += u'_';
        const int n = i + 1;
        out += QChar(u'0' + n / 10);
        out += QChar(u'0' + n % 10);
    }
    return out;
}

}  // namespace model
