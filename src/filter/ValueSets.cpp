/*
 * Turns number lists written as text into vectors of values, indexes, masks or table rows. Lists
 * are split at the commas, and wholeOf reads an item as one rounded number; where Str2Set and its
 * relatives allow ranges, readPair gets the items that wholeOf gives nothing for. Their values
 * gather in an OrderedSet, which drops repeats. ComboMasks splits at dashes instead, and
 * ParseBetCountSet matches items against model::BetCountTable, which has to be filled before the
 * call.
 */
#include "filter/ValueSets.h"

#include <QStringList>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "formats/MediaLoaders.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "platform/vb/VbNumeric.h"

namespace filter {

namespace {

// How a number beyond a Long is read: skipped, or raising the overflow (error 6).
enum class Beyond { Skip, Raise };

// The whole value of a numeric item (halves to even), or nothing for an item that is no
// number; a value that does not fit a Long gives nothing or raises, as `beyond` says.
std::optional<int64_t> wholeOf(QStringView item, Beyond beyond = Beyond::Skip) {
    const std::optional<double> v = vb::parseNumber(item);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // The limits are checked after rounding, so 2147483647.4 fits while 2147483647.5, which rounds
    // to 2147483648, does not. The negated form also turns away a NaN, for which both comparisons
    // are false.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        if (beyond == Beyond::Raise) vb::raise(6);
        return std::nullopt;
    }
    return static_cast<int64_t>(r);
}

// Largest number of values a range item of Str2Set adds: no count of the program passes 3^14,
// and a range of up to 2^32 values would not fit in memory.
constexpr int64_t kMaxRangeValues = model::kStakeCount;

// Collects distinct values in order of first addition.
class OrderedSet {
public:
    void add(int32_t v) {
        if (seen_.insert(v).second) values_.push_back(v);
    }
    void reserve(size_t n) { seen_.reserve(seen_.size() + n); }
    std::vector<int32_t> take() { return std::move(values_); }

private:
    std::unordered_set<int32_t> seen_;
    std::vector<int32_t> values_;
};

// Reads "a-b": exactly two parts at "-", both numbers.
bool readPair(const QString& item, int64_t& a, int64_t& b, Beyond beyond = Beyond::Skip) {
    if (!item.contains(u'-')) return false;
    const QStringList parts = item.split(u'-');
    // A leading minus yields an empty first part, so "-5-3" has three parts and is no pair. Both
    // parts are tested as numbers before either is converted, so under Beyond::Raise an item with
    // one non-numeric part is ignored rather than raising.
    if (parts.size() != 2 || !vb::parseNumber(parts[0]) || !vb::parseNumber(parts[1])) return false;
    const auto x = wholeOf(parts[0], beyond);
    const auto y = wholeOf(parts[1], beyond);
    if (!x || !y) return false;
    a = *x;
    b = *y;
    return true;
}

std::vector<int32_t> str2Set(const QString& text, Beyond beyond) {
    if (text.isEmpty()) return {};
    OrderedSet set;
    for (const QString& item : text.split(u',')) {
        // The single number is tried first, so "-5" is a negative value and not a range lacking
        // its low end.
        if (const auto v = wholeOf(item, beyond)) {
            set.add(static_cast<int32_t>(*v));
            continue;
        }
        int64_t a = 0, b = 0;
        if (!readPair(item, a, b, beyond)) continue;
        if (b < a) std::swap(a, b);
        // The ends are 64-bit because a range over the whole Long span holds 2^32 values, more
        // than an int32_t can count. With the limit at 4782969, "1-5000000" is cut to 1..4782969.
        if (b - a + 1 > kMaxRangeValues) b = a + kMaxRangeValues - 1;
        set.reserve(static_cast<size_t>(b - a + 1));
        for (int64_t v = a; v <= b; ++v) set.add(static_cast<int32_t>(v));
    }
    return set.take();
}

}  // namespace

std::vector<int32_t> Str2Set(const QString& text) { return str2Set(text, Beyond::Skip); }

std::vector<int32_t> Str2SetChecked(const QString& text) { return str2Set(text, Beyond::Raise); }

std::vector<int32_t> Str2SetB(const QString& text) {
    constexpr int64_t kFirst = 2004028, kLast = 2099999;
    const auto widen = [](int64_t n) { return n >= 4028 && n <= 99999 ? n + 2000000 : n; };
    if (text.isEmpty()) return {};
    OrderedSet set;
    for (const QString& item : text.split(u',')) {
        if (const auto v = wholeOf(item)) {
            const int64_t n = widen(*v);
            if (n >= kFirst && n <= kLast) set.add(static_cast<int32_t>(n));
            continue;
        }
        int64_t a = 0, b = 0;
        if (!readPair(item, a, b)) continue;
        // Each end is widened before the two are ordered: "10001-2009069" becomes 2010001 and
        // 2009069 and is then swapped. Ordering first would leave the low end above the high one,
        // and nothing would be added.
        a = widen(a);
        b = widen(b);
        if (b < a) std::swap(a, b);
        // A range wholly outside the limits adds nothing: "1-4000" ends with a at 2004028 and b at
        // 4000, so the loop does not run.
        a = std::max(a, kFirst);
        b = std::min(b, kLast);
        for (int64_t v = a; v <= b; ++v) set.add(static_cast<int32_t>(v));
    }
    return set.take();
}

std::vector<int32_t> ParseMatchNumbers(const QString& text) {
    if (text.isEmpty()) return {model::MatchIndices.begin(), model::MatchIndices.end()};
    bool named[model::kMatches] = {};
    bool any = false;
    for (const QString& item : text.split(u',')) {
        const auto v = wholeOf(item);
        if (!v || *v < 1 || *v > model::kMatches) continue;
        // Flags instead of a list make the result sorted and free of repeats: "3,1,3" sets flags 2
        // and 0 and gives 0, 2.
        named[*v - 1] = true;
        any = true;
    }
    std::vector<int32_t> out;
    if (!any) return out;
    for (int i = 0; i < model::kMatches; ++i)
        if (named[i]) out.push_back(i);
    return out;
}

std::vector<int32_t> MatchNumbersToIndices(std::span<const int32_t> values) {
    std::vector<int32_t> out;
    for (const int32_t v : values)
        if (v >= 1 && v <= model::kMatches) out.push_back(v - 1);
    return out;
}

std::vector<uint8_t> ComboMasks(const QString& text) {
    const QStringList groups = text.split(u'-');
    if (groups.size() != model::kMatches) return {};
    std::vector<uint8_t> masks(model::kMatches, 0);
    for (int i = 0; i < model::kMatches; ++i) {
        const QString& g = groups[i];
        uint8_t m = 0;
        // Order and repetition within a group do not matter: "31" and "13" both give 1 + 2 = 3,
        // and "310" gives 7.
        if (g.contains(u'3')) m |= 1;
        if (g.contains(u'1')) m |= 2;
        if (g.contains(u'0')) m |= 4;
        masks[static_cast<size_t>(i)] = m;
    }
    return masks;
}

bool BetCountSet::Exists(int32_t betCount) const { return Item(betCount) >= 0; }

int32_t BetCountSet::Item(int32_t betCount) const {
    for (size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i] == betCount) return Items[i];
    return -1;
}

BetCountSet ParseBetCountSet(const QString& text) {
    BetCountSet set;
    if (text.isEmpty()) return set;
    const std::vector<model::BetCountRecord>& table = model::BetCountTable;
    const auto add = [&set](int32_t count, int32_t row) {
        // A count keeps the first row added for it, even when later items or table rows carry it
        // again.
        if (set.Exists(count)) return;
        set.Keys.push_back(count);
        set.Items.push_back(row);
    };
    for (const QString& item : text.split(u',')) {
        // A bet count as the table writes it: its first row.
        int32_t row = -1;
        for (size_t i = 0; i < table.size(); ++i) {
            // The comparison is on text, so "08" does not equal a count of 8 here and goes on to
            // ParseRange.
            if (QString::number(table[i].BetCount) == item) {
                row = static_cast<int32_t>(i);
                break;
            }
        }
        if (row >= 0) {
            add(table[static_cast<size_t>(row)].BetCount, row);
            continue;
        }
        int32_t lo = 0, hi = 0;
        if (!formats::ParseRange(item, lo, hi)) continue;
        for (size_t i = 0; i < table.size(); ++i) {
            const int32_t c = table[i].BetCount;
            if (c >= lo && c <= hi) add(c, static_cast<int32_t>(i));
        }
    }
    return set;
}

}  // namespace filter
