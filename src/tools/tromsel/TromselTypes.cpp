/*
 * Moves the type rules between three forms: the side-file text, the in-memory table and the boxes
 * of one page, and tests media against the table. Text from ReadTromselTypeText, with its
 * separators already unified, goes to ParseTromselTypeTable; FormatTromselTypeTable turns a table
 * back into file text. SelectTromselType swaps the type on the page by storing the old rows before
 * it shows the new ones. The range helpers below serve both the file and the page, so a range
 * reads and prints the same way in either place. TromselTypeAdmits reads the finished table and
 * changes nothing.
 */
#include "tools/tromsel/TromselTypes.h"

#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/RangeTexts.h"
#include "util/cStringBuilder.h"

namespace tromsel {

namespace TromselTypes_detail {

// A range box's text, or empty for an open range.
QString rangeText(int32_t lo, int32_t hi) {
    // One bound outside 0..10000 empties the whole text: -5..20 prints as empty, just as the
    // stored open range -10001..10001 does, and an empty text reads back as open.
    if (lo < 0 || hi > 10000) return QString();
    return QString::number(lo) + QChar(',') + QString::number(hi);
}

// lo and hi of a range text; the open range when GetHitsRange does not accept it. A bound
// beyond a Long raises (the caller decides).
void readRange(const QString& text, int32_t& lo, int32_t& hi) {
    // Local results keep lo and hi untouched when GetHitsRange raises, so a caller that catches
    // the error has to set them itself, as StoreTromselType does.
    int32_t a = 0, b = 0;
    if (util::GetHitsRange(text, a, b)) {
        lo = a;
        hi = b;
    } else {
        lo = kTromselOpenLow;
        hi = kTromselOpenHigh;
    }
}

// A table made only of these rules filters nothing, because TromselTypeAdmits lets a type through
// when none of its rows is on.
TromselRule defaultRule() {
    return {0,
            kTromselOpenLow,
            kTromselOpenHigh,
            kTromselOpenLow,
            kTromselOpenHigh,
            kTromselOpenLow,
            kTromselOpenHigh};
}

}  // namespace TromselTypes_detail

const QStringList& TromselTypeNames() {
    // The position in this list is the table's type index, and TromselType is that index plus 1,
    // so the order must not change: entry 3 is type 4.
    static const QStringList names = {QStringLiteral("冷1"), QStringLiteral("冷2"), QStringLiteral("冷3"),
                                      QStringLiteral("热1"), QStringLiteral("热2"), QStringLiteral("热3"),
                                      QStringLiteral("温1"), QStringLiteral("温2"), QStringLiteral("温3")};
    return names;
}

TromselTypeTable DefaultTromselTypeTable() {
    TromselTypeTable t;
    for (TromselTypeRows& rows : t)
        for (TromselRule& r : rows) r = TromselTypes_detail::defaultRule();
    return t;
}

QString TromselTypeFilePath() { return app::SideFile(QStringLiteral("Tromsel.txt")); }

QString ReadTromselTypeText(const QString& path) {
    bool ok = false;
    QString text = text::readText(path, &ok);
    if (!ok) return QString();
    // The parser splits a line by ";" alone, so the bar after the switch has to become one too:
    // "1|10,14;;5,9" turns into "1;10,14;;5,9", which gives the four fields it expects.
    text.replace(QChar('|'), QChar(';'));
    text.replace(QChar(0xFF1B), QChar(';'));  // "；"
    return text;
}

TromselTypeTable ParseTromselTypeTable(const QString& source, QString* error) {
    using namespace TromselTypes_detail;
    TromselTypeTable table = DefaultTromselTypeTable();
    if (source.isEmpty()) return table;
    QString text = source;
    // With CR LF folded to LF, an empty line between blocks shows up as two LF in a row, which is
    // what the split looks for.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList blocks = text.split(QStringLiteral("\n\n"));
    // The last block ends in a single line break and so adds no piece. An extra empty line at the
    // end of the file would make ten pieces and give the default table.
    if (blocks.size() != kTromselTypeCount) return table;
    try {
        for (int32_t t = 0; t < kTromselTypeCount; ++t) {
            const QString& block = blocks[t];
            if (block.isEmpty()) continue;
            const QStringList lines = block.split(QChar('\n'));
            // More than six lines are accepted: the last block splits into seven, the seventh
            // being the empty text after its final line break.
            if (lines.size() < kTromselRowCount) continue;
            for (int32_t k = 0; k < kTromselRowCount; ++k) {
                const QStringList fields = lines[k].split(QChar(';'));
                if (fields.size() != 4) continue;
                TromselRule& r = table[size_t(t)][size_t(k)];
                // Only the exact text "1" switches a row on; "01" or " 1" leaves it off.
                r[0] = fields[0] == QStringLiteral("1") ? 1 : 0;
                // Field j + 1 fills values 1 + 2j and 2 + 2j: the last range, j = 2, is field 3
                // and goes to values 5 and 6.
                for (int j = 0; j < 3; ++j)
                    readRange(fields[j + 1], r[size_t(1 + 2 * j)], r[size_t(2 + 2 * j)]);
            }
        }
    } catch (const vb::Error& e) {
        if (error) *error = QString::number(e.number) + QStringLiteral(" - ") + e.description;
        // Rows parsed before the error are dropped as well, so the caller gets no half-read table.
        return DefaultTromselTypeTable();
    }
    return table;
}

QString FormatTromselTypeTable(const TromselTypeTable& table) {
    using namespace TromselTypes_detail;
    util::cStringBuilder sb;
    for (int32_t t = 0; t < kTromselTypeCount; ++t) {
        // Each row already ends its own line, so this second CR LF forms the empty line between
        // blocks; none is written before the first block.
        if (t > 0) sb.Append(QStringLiteral("\r\n"));
        for (const TromselRule& r : table[size_t(t)]) {
            sb.Append(QString::number(r[0]));
            sb.Append(QStringLiteral("|"));
            sb.Append(rangeText(r[1], r[2]));
            sb.Append(QStringLiteral(";"));
            sb.Append(rangeText(r[3], r[4]));
            sb.Append(QStringLiteral(";"));
            sb.Append(rangeText(r[5], r[6]));
            sb.Append(QStringLiteral("\r\n"));
        }
    }
    return sb.ToString();
}

void ShowTromselType(const TromselTypeTable& table, int32_t t, TromselTypeTab& tab) {
    if (t < 0 || t >= kTromselTypeCount) return;
    for (int32_t i = 0; i < kTromselRowCount; ++i) {
        const TromselRule& r = table[size_t(t)][size_t(i)];
        tab.on[size_t(i)] = r[0] == 1;
        // Row 2, for example, fills boxes 6, 7 and 8 from values 1/2, 3/4 and 5/6.
        for (int j = 0; j < 3; ++j)
            tab.ranges[size_t(3 * i + j)] =
                TromselTypes_detail::rangeText(r[size_t(1 + 2 * j)], r[size_t(2 + 2 * j)]);
    }
}

void StoreTromselType(TromselTypeTable& table, int32_t t, const TromselTypeTab& tab) {
    if (t < 0 || t >= kTromselTypeCount) return;
    for (int32_t i = 0; i < kTromselRowCount; ++i) {
        TromselRule& r = table[size_t(t)][size_t(i)];
        r[0] = tab.on[size_t(i)] ? 1 : 0;
        for (int j = 0; j < 3; ++j) {
            // These refer into the table itself, so readRange writes straight to the rule, and the
            // catch below must overwrite the values left from before.
            int32_t& lo = r[size_t(1 + 2 * j)];
            int32_t& hi = r[size_t(2 + 2 * j)];
            try {
                TromselTypes_detail::readRange(tab.ranges[size_t(3 * i + j)], lo, hi);
            } catch (const vb::Error&) {
                lo = kTromselOpenLow;
                hi = kTromselOpenHigh;
            }
        }
    }
}

bool TromselTabBeyondItsType(const TromselTypeTab& tab) {
    for (int32_t i = 0; i < kTromselRowCount; ++i) {
        // Rows that are off take no part in admitting media, so an oversized bound in one of them
        // does not count.
        if (!tab.on[size_t(i)]) continue;
        for (int j = 0; j < 3; ++j) {
            int32_t lo = 0, hi = 0;
            try {
                TromselTypes_detail::readRange(tab.ranges[size_t(3 * i + j)], lo, hi);
            } catch (const vb::Error&) {
                return true;
            }
        }
    }
    return false;
}

bool SelectTromselType(TromselTypeTable& table, int32_t& shownType, int32_t n, TromselTypeTab& tab) {
    if (n < 0 || n == shownType) return false;
    // The store has to come before shownType changes, or the old type's boxes would overwrite the
    // rows of type n.
    StoreTromselType(table, shownType, tab);  // nothing while no type is shown
    shownType = n;
    ShowTromselType(table, n, tab);
    return true;
}

bool TromselTypeAdmits(const TromselTypeTable& table, const model::cQuarnelby& media) {
    const int32_t type = media.TromselType();
    if (type < 1 || type > kTromselTypeCount) return true;
    const TromselTypeRows& rows = table[size_t(type - 1)];
    // Tells "no row is on", which admits, from "rows are on but none matched", which refuses.
    bool anyOn = false;
    const int32_t n1 = media.Tromsel1(), n2 = media.Tromsel2(), n3 = media.Tromsel3();
    for (const TromselRule& r : rows) {
        if (r[0] != 1) continue;
        anyOn = true;
        // With ranges 10..14, 5..9 and open, the numbers 14, 5, 300 pass and 15, 5, 300 fail. An
        // open range is compared like the others, so it holds numbers from -10001 to 10001.
        if (n1 >= r[1] && n1 <= r[2] && n2 >= r[3] && n2 <= r[4] && n3 >= r[5] && n3 <= r[6]) return true;
    }
    return !anyOn;
}

}  // namespace tromsel
