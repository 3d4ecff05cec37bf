/*
 * Keeps one 14-match pick as three-bit masks, together with its name, its author and the source
 * text. The text setters parse into a local mask array and hand it to setMasks, which checks,
 * stores and recounts; setStake and clearItems fill in the counts themselves. A source that can be
 * rebuilt from names and items is held as a single form byte instead of text, so the setters call
 * pinSource before they change the author or the items. The author text may also carry a class
 * with three numbers, parsed whenever the author is set.
 */
#include "model/cQuarnelby.h"

#include <QStringList>
#include <cstring>

#include "model/MediaLayouts.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace model {

namespace {

const QString kUnknownName = QStringLiteral("未知");
const QString kUnknownAuthor = QStringLiteral("佚名");

// Mask bits of the digits a group contains: "3" 1, "1" 2, "0" 4; other characters nothing.
inline uint8_t digitBit(QChar c) {
    switch (c.unicode()) {
        case u'3':
            return 1;
        case u'1':
            return 2;
        case u'0':
            return 4;
        default:
            return 0;
    }
}

// Reads 14 groups of a pick text: a text of exactly 14 characters gives one group per
// character; any other text is split at "-" and ",". Each group becomes the mask of the
// digits it contains. False (and `out` untouched) unless there are exactly 14 groups.
bool readGroups(QStringView text, MaskItems& out) {
    MaskItems m{};
    if (text.size() == kMatches) {
        for (int i = 0; i < kMatches; ++i) m[i] = digitBit(text[i]);
        out = m;
        return true;
    }
    int g = 0;
    uint8_t cur = 0;
    for (QChar c : text) {
        if (c == u'-' || c == u',') {
            // Keeps the index inside the array: a 15th separator ends the read here, while a 14th
            // is caught by the count after the loop.
            if (g >= kMatches) return false;
            m[g++] = cur;
            cur = 0;
        } else {
            cur |= digitBit(c);
        }
    }
    // The last group has no separator behind it, so 14 groups mean exactly 13 separators.
    if (g != kMatches - 1) return false;
    m[g] = cur;
    out = m;
    return true;
}

// A whole number read by the platform's numeric test and rounded halves to even; nothing
// when the text is not a number or lies outside the 32-bit range.
std::optional<int32_t> wholeNumber(QStringView text) {
    const auto v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    const double r = vb::roundHalfEven(*v);
    // The negated test also turns away NaN, and it must come before the cast, which is undefined
    // for values outside the range.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<int32_t>(r);
}

// The position in the table plus one is the class number, so the order of the names matters; 0
// means no class.
int32_t classNumber(const QString& cls) {
    static const QString names[9] = {QStringLiteral("冷1"), QStringLiteral("冷2"), QStringLiteral("冷3"),
                                     QStringLiteral("热1"), QStringLiteral("热2"), QStringLiteral("热3"),
                                     QStringLiteral("温1"), QStringLiteral("温2"), QStringLiteral("温3")};
    for (int i = 0; i < 9; ++i)
        if (cls == names[i]) return i + 1;
    return 0;
}

}  // namespace

cQuarnelby::cQuarnelby() = default;

// ---- counts -------------------------------------------------------------------------

void cQuarnelby::recount() {
    // Without a branch per match; a mask above 7 fails before anything is stored.
    int32_t amount = 1, length = 0, games = 0;
    unsigned all = 0;
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t m = items_[i];
        all |= m;
        const int32_t c = MaskCount[m & 7];
        length += c;
        // An empty match counts as a factor of 1, so it does not wipe out the product. Masks 3 and
        // 7 with twelve zeros give amount 2 * 3 = 6, length 5 and games 2; the largest amount,
        // 3^14 = 4782969, fits 32 bits.
        amount *= m != 0 ? c : 1;
        games += m != 0;
    }
    // The masks were OR-ed together, so one test finds a bit above the low three in any of them.
    if (all > 7) vb::raise(9);
    if (length == 0) amount = -1;
    amount_ = amount;
    length_ = length;
    games_ = games;
}

// ---- source ----------------------------------------------------------------------------

// A derived source: the items in one of the item layouts (GetString), after "name TAB
// author TAB" or alone. The form byte holds the layout + 1, and kWithNames.
namespace {
constexpr uint8_t kWithNames = 0x10;
}

// Returns the form byte from which Source() can rebuild exactly this text, or 0 when the text
// itself has to be stored. Layout 2 behind the names gives 0x10 + 3 = 0x13.
uint8_t cQuarnelby::sourceFormOf(QStringView text) const {
    if (!hasItems_) return 0;
    uint8_t form = 0;
    QStringView rest = text;
    const qsizetype head = name_.size() + author_.size() + 2;
    const char16_t* t = text.utf16();
    // The tabs are looked for at the places the current name and author lengths dictate, so a tab
    // inside a name does no harm. The size test comes first and keeps these reads within the text.
    if (text.size() > head && t[name_.size()] == u'\t' && t[head - 1] == u'\t' &&
        std::memcmp(t, name_.utf16(), size_t(name_.size()) * sizeof(char16_t)) == 0 &&
        std::memcmp(t + name_.size() + 1, author_.utf16(), size_t(author_.size()) * sizeof(char16_t)) == 0) {
        form = kWithNames;
        rest = text.mid(head);
    }
    // Each layout is compared as it is made: no text is made.
    for (int32_t layout = 0; layout <= 5; ++layout)
        if (MediaLayoutEquals(items_, layout, rest)) return uint8_t(form | (layout + 1));
    return 0;
}

void cQuarnelby::setSource(const QString& MediaSource) {
    // The form is worked out against the present name, author and items, so these have to be set
    // before the source if it is to be kept as a form.
    sourceForm_ = sourceFormOf(MediaSource);
    source_ = sourceForm_ ? QString() : MediaSource;
}

QString cQuarnelby::Source() const {
    if (!sourceForm_) return source_;
    const QString items = GetString((sourceForm_ & 0x0F) - 1);
    if (!(sourceForm_ & kWithNames)) return items;
    QString out;
    out.reserve(name_.size() + author_.size() + 2 + items.size());
    out += name_;
    out += u'\t';
    out += author_;
    out += u'\t';
    out += items;
    return out;
}

// ---- items ------------------------------------------------------------------------------

void cQuarnelby::clearItems() {
    // Must precede the change: a source held as a form byte is rebuilt from the very items about
    // to be dropped.
    pinSource();
    items_ = MaskItems{};
    hasItems_ = false;
    // -1 marks "no items"; 14 empty items instead give length 0 and games 0, with amount -1.
    amount_ = length_ = games_ = -1;
}

void cQuarnelby::setMasks(const MaskItems& masks) {
    // All masks are checked before the first change, so a raised error 9 leaves the object as it
    // was.
    for (uint8_t m : masks)
        if (m > 7) vb::raise(9);
    pinSource();
    items_ = masks;
    hasItems_ = true;
    recount();
}

std::vector<uint8_t> cQuarnelby::Items() const {
    if (!hasItems_) return {};
    return std::vector<uint8_t>(items_.begin(), items_.end());
}

void cQuarnelby::setItems(const std::vector<uint8_t>& bytItems) {
    // An empty vector raises too, so what Items() returns for an object without items cannot be
    // passed back here.
    if (bytItems.size() != static_cast<size_t>(kMatches)) vb::raise(9);
    MaskItems m{};
    std::copy(bytItems.begin(), bytItems.end(), m.begin());
    setMasks(m);
}

// gIdx counts from 1, unlike the indexes TromselNewKey takes, which count from 0.
int32_t cQuarnelby::Item(int32_t gIdx) const {
    if (!hasItems_ || gIdx < 1 || gIdx > kMatches) return -1;
    return items_[gIdx - 1];
}

// ---- author class ---------------------------------------------------------------------

void cQuarnelby::setAuthor(const QString& AuthorName) {
    pinSource();
    author_ = AuthorName;
    tromselType_ = ParseTromselClass(author_, tromsel1_, tromsel2_, tromsel3_);
}

// Reads "class:n1-n2-n3"; "温2:3-5-6" gives 3, 5, 6 and returns 8. A minus sign splits like any
// other "-", so negative numbers give too many parts and return 0.
int32_t cQuarnelby::ParseTromselClass(const QString& author, int32_t& n1, int32_t& n2, int32_t& n3) const {
    // Most authors hold no class: no ":" means no two parts.
    if (author.isEmpty() || !author.contains(u':')) return 0;
    const QStringList parts = author.split(u':');
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty()) return 0;
    const QStringList nums = parts[1].split(u'-');
    if (nums.size() != 3) return 0;
    std::optional<int32_t> v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = wholeNumber(nums[i]);
        if (!v[i]) return 0;
    }
    // Written only once all three have parsed, so an earlier return leaves the old numbers; an
    // unknown class name still stores them and returns 0.
    n1 = *v[0];
    n2 = *v[1];
    n3 = *v[2];
    return classNumber(parts[0]);
}

// Joins the plain forms of the chosen matches in list order: masks 1 and 3 give "3-31". An empty
// list gives an empty key, even without items.
QString cQuarnelby::TromselNewKey(const std::vector<int32_t>& GamesList) const {
    QString key;
    for (size_t k = 0; k < GamesList.size(); ++k) {
        const int32_t idx = GamesList[k];
        if (!hasItems_ || idx < 0 || idx >= kMatches) vb::raise(9);
        if (k) key += u'-';
        key += MaskTable(items_[idx]).Text;
    }
    return key;
}

// ---- setters from text ----------------------------------------------------------------

QString cQuarnelby::Dyj2Std(const QString& dStr) {
    // Text without ")" is taken to need no conversion. Otherwise "(31)0#" becomes "(31)0(?)", then
    // the groups "31", "0", "?" and eleven empty ones, joined by 13 dashes.
    if (!dStr.contains(u')')) return dStr;
    QString s = dStr;
    s.replace(u'#', QStringLiteral("(?)"));
    // A group is a span of `s`: a character read outside parentheses, or the collection since the
    // last "(" (the characters read inside, which always stand together).
    struct Span {
        qsizetype at = 0, len = 0;
    };
    Span groups[kMatches];
    int n = 0;
    Span collection;
    bool inside = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'(') {
            collection = {i + 1, 0};
            inside = true;
        } else if (c == u')') {
            // Groups past the 14th are counted but not stored, which keeps the index in bounds.
            if (n < kMatches) groups[n] = collection;
            ++n;
            inside = false;
        } else if (inside) {
            ++collection.len;
        } else {
            if (n < kMatches) groups[n] = {i, 1};
            ++n;
        }
    }
    QString out;
    out.reserve(s.size() + kMatches);
    for (int i = 0; i < kMatches; ++i) {
        if (i) out += u'-';
        out += QStringView(s).mid(groups[i].at, groups[i].len);
    }
    return out;
}

// On false the items stay as they were; setMasks runs only after a complete read.
bool cQuarnelby::readPickText(const QString& text) {
    MaskItems m;
    if (!readGroups(text, m)) return false;
    setMasks(m);
    return true;
}

void cQuarnelby::Init(const QString& MediaName, const QString& AuthorName, const QString& SuggestionStr) {
    name_ = MediaName.isEmpty() ? kUnknownName : MediaName;
    author_ = AuthorName.isEmpty() ? kUnknownAuthor : AuthorName;
    const QString pick = Dyj2Std(SuggestionStr);
    // The source is put together as plain text from the converted pick, and the form is reset
    // before clearItems, so the text does not depend on items that are about to go.
    sourceForm_ = 0;
    source_.clear();
    source_.reserve(name_.size() + author_.size() + pick.size() + 2);
    source_ += name_;
    source_ += u'\t';
    source_ += author_;
    source_ += u'\t';
    source_ += pick;
    tromselType_ = ParseTromselClass(author_, tromsel1_, tromsel2_, tromsel3_);
    // Clearing first means that a pick that cannot be read leaves no items, where setSuggestion
    // would keep the previous ones.
    clearItems();
    if (!pick.isEmpty()) readPickText(pick);
}

// An empty pick clears the items, but one that does not give 14 groups leaves the present items in
// place.
void cQuarnelby::setSuggestion(const QString& SuggestionStr) {
    const QString pick = Dyj2Std(SuggestionStr);
    if (pick.isEmpty()) {
        clearItems();
        return;
    }
    readPickText(pick);
}

// Always splits at separators, so 14 digits in a row are one group here and raise error 9. Groups
// after the 14th are ignored.
void cQuarnelby::setComboStd(const QString& szCombo) {
    MaskItems m{};
    int g = 0;
    uint8_t cur = 0;
    for (QChar c : szCombo) {
        if (c == u'-' || c == u',') {
            if (g < kMatches) m[g] = cur;
            ++g;
            cur = 0;
        } else {
            cur |= digitBit(c);
        }
    }
    if (g < kMatches) m[g] = cur;
    ++g;
    if (g < kMatches) vb::raise(9);  // fewer than 14 groups
    setMasks(m);
}

// "(31)#0" gives masks 3, 0 and 4. Characters that start no match are skipped, so "(3)" still
// yields its single digit.
void cQuarnelby::setComboZsm(const QString& szCombo) {
    // Every match of [310#]|\([310]{2,3}\), left to right: a single digit or "#", or two or
    // three digits in parentheses.
    MaskItems m{};
    int count = 0;
    const QChar* s = szCombo.constData();
    const qsizetype n = szCombo.size();
    auto isDigit = [&](qsizetype i) { return i < n && (s[i] == u'3' || s[i] == u'1' || s[i] == u'0'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'3' || c == u'1' || c == u'0' || c == u'#') {
            if (count < kMatches) m[count] = digitBit(c);
            ++count;
            ++i;
            continue;
        }
        if (c == u'(' && isDigit(i + 1) && isDigit(i + 2)) {
            qsizetype len = 0;
            if (isDigit(i + 3) && i + 4 < n && s[i + 4] == u')')
                len = 5;
            else if (i + 3 < n && s[i + 3] == u')')
                len = 4;
            // With no closing parenthesis in the right place only "(" is skipped, and the digits
            // then count singly: "(3103)" gives four matches.
            if (len) {
                uint8_t mask = 0;
                for (qsizetype k = i + 1; k < i + len - 1; ++k) mask |= digitBit(s[k]);
                if (count < kMatches) m[count] = mask;
                ++count;
                i += len;
                continue;
            }
        }
        ++i;
    }
    // Any other count, higher or lower, clears the items instead of raising an error.
    if (count == kMatches)
        setMasks(m);
    else
        clearItems();
}

// Takes the first 14 characters and ignores the rest; a character that is no result leaves its
// match empty.
void cQuarnelby::setStake(const QString& szStake) {
    if (szStake.size() < kMatches) vb::raise(9);
    MaskItems m{};
    int32_t found = 0;
    for (int i = 0; i < kMatches; ++i) {
        m[i] = digitBit(szStake[i]);
        if (m[i]) ++found;
    }
    pinSource();
    items_ = m;
    hasItems_ = true;
    // Each match holds at most one digit, so length equals games and the product is 1; these are
    // the values recount would give.
    games_ = length_ = found;
    amount_ = found > 0 ? 1 : -1;
}

// ---- hit ranges and small text helpers -----------------------------------------------

bool cQuarnelby::readRange(const QString& szRange, int32_t& lo, int32_t& hi) const {
    if (szRange.isEmpty()) return false;
    const QStringList p = szRange.split(u'-');
    if (p.size() != 2) return false;
    const auto a = wholeNumber(p[0]);
    const auto b = wholeNumber(p[1]);
    if (!a || !b) return false;
    // Reached only when both ends have parsed, so a failed read keeps the old range.
    lo = *a;
    hi = *b;
    return true;
}

bool cQuarnelby::Range1(const QString& szRange) { return readRange(szRange, min1_, max1_); }
bool cQuarnelby::Range2(const QString& szRange) { return readRange(szRange, min2_, max2_); }

// Gives the part before the first separator, or the whole text when there is none: "a-b-c" with
// "-" gives "a".
QString cQuarnelby::GetLeft(const QString& myStr, const QString& DeliStr) {
    if (myStr.isEmpty() || DeliStr.isEmpty()) return myStr;
    const qsizetype at = myStr.indexOf(DeliStr);
    return at < 0 ? myStr : myStr.left(at);
}

QString cQuarnelby::GetRight(const QString& myStr, const QString& DeliStr) {
    // The guard is also what lets the loop below end: an empty separator would never move the
    // search on.
    if (myStr.isEmpty() || DeliStr.isEmpty()) return myStr;
    // The last piece of a split from the left (separators do not overlap).
    qsizetype start = 0;
    // Searching from the left matters when separators could overlap: "aaa" with "aa" gives "a",
    // where a search from the right would give an empty text.
    for (qsizetype at = myStr.indexOf(DeliStr); at >= 0; at = myStr.indexOf(DeliStr, start))
        start = at + DeliStr.size();
    return myStr.mid(start);
}

}  // namespace model
