/*
 * Turns stake-count text into entries and the entries into a compact slot list. Parsing first
 * reduces every separator to "|" and every repeat sign to "*", so one pair of splits handles all
 * spellings. Expansion stores a running end per entry instead of the slots, and a lookup searches
 * those ends.
 */
#include "generate/StakeSequence.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace generate {

namespace StakeSequence_detail {

// The repeat piece as a whole number (halves to even); 1 when it is no number. Values
// beyond the 32-bit range are held at its ends, and `beyond` is set.
int32_t repeatOf(const QString& piece, bool& beyond) {
    const std::optional<double> v = vb::parseNumber(piece);
    if (!v) return 1;
    const double r = vb::roundHalfEven(*v);
    // Written as a negated range test so that a NaN also counts as beyond.
    beyond = !(r >= double(std::numeric_limits<int32_t>::min()) &&
               r <= double(std::numeric_limits<int32_t>::max()));
    if (beyond) return r > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

}  // namespace StakeSequence_detail

std::vector<StakeEntry> ParseStakeSequence(const QString& text, int32_t games) {
    std::vector<StakeEntry> out;
    if (text.isEmpty() || games < 1 || games > 14) return out;
    QString t = text;
    // Blanks separate items even around a repeat sign: "96 * 3" becomes "96|*|3", three items, and
    // the 3 is no longer a repeat count.
    for (const QChar c : {QChar(u' '), QChar(u','), QChar(u'，'), QChar(u';'), QChar(u'；')})
        t.replace(c, QLatin1Char('|'));
    for (const QChar c : {QChar(u'x'), QChar(u'X'), QChar(u'×')}) t.replace(c, QLatin1Char('*'));
    const QStringList parts = t.split(QLatin1Char('|'));
    out.reserve(size_t(parts.size()));
    const QHash<QString, int32_t>& index = BetCountIndex();
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        const QStringList pieces = part.split(QLatin1Char('*'));
        // Blanks are separators, so the piece holds none: it must be the key exactly.
        const QString count = vb::IsNumeric(pieces[0]) ? pieces[0] : QString();
        bool beyond = false;
        const int32_t repeat = pieces.size() > 1 ? StakeSequence_detail::repeatOf(pieces[1], beyond) : 1;
        const auto it = index.constFind(count);
        if (it == index.constEnd()) continue;
        const model::BetCountRecord& row = model::BetCountTable[size_t(*it)];
        if (row.Triples + row.Doubles > games) continue;
        out.push_back({row.BetCount, repeat, beyond});
    }
    return out;
}

int32_t StakeSlots::operator[](size_t slot) const {
    // Finds the first run whose end lies above the slot. For "96*3,128,1536x2" the ends are 3, 4
    // and 6: slot 2 falls in the first run, slot 3 in the second, slot 5 in the third. A slot past
    // the last end gets the last row; the list must not be empty.
    const size_t run = size_t(std::upper_bound(ends_.begin(), ends_.end(), slot) - ends_.begin());
    return rows_[run < rows_.size() ? run : rows_.size() - 1];
}

std::vector<int32_t> StakeSlots::ToVector() const {
    std::vector<int32_t> out;
    size_t from = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        out.insert(out.end(), ends_[r] - from, rows_[r]);
        from = ends_[r];
    }
    return out;
}

StakeSlots ExpandStakeSequence(const std::vector<StakeEntry>& entries) {
    StakeSlots out;
    int64_t total = 0;
    for (const StakeEntry& e : entries) {
        // Tested before the repeat count's sign, so a hugely negative repeat empties the whole
        // list instead of just being skipped.
        if (e.RepeatBeyondLong) return {};
        if (e.Repeat < 1) continue;
        const int32_t row = BetCountRow(QString::number(e.StakeCount));
        if (row < 0) continue;
        total += e.Repeat;
        // The sum is 64-bit and checked after each addition, so it cannot wrap before the test.
        if (total > std::numeric_limits<int32_t>::max()) return {};
        // Rows and ends grow together, and repeats of at least 1 keep the ends strictly rising, as
        // the binary search needs.
        out.rows_.push_back(row);
        out.ends_.push_back(size_t(total));
    }
    out.total_ = size_t(total);
    return out;
}

}  // namespace generate
