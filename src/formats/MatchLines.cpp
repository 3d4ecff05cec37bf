/*
 * Reads match conditions from free text and sorts string lists. ParseMatchLines first joins
 * continued lines and unifies the separators, then splits each line at blanks into the items, a
 * mode word and a word for consecutive matching. The two sorts exchange elements in place and take
 * the sign of the comparison that calls for a swap as their order.
 */
#include "formats/MatchLines.h"

#include <algorithm>

namespace formats {
namespace {

const QChar kFormFeed(12);

}  // namespace

int32_t ParseMatchMode(const QString& text) {
    // The first word found wins, so a text holding both "模糊" and "反向" is fuzzy.
    if (text.contains(QStringLiteral("模糊"))) return MatchFuzzy;
    if (text.contains(QStringLiteral("反向"))) return MatchReverse;
    if (text.contains(QStringLiteral("相似"))) return MatchSimilar;
    return MatchExact;
}

std::vector<MatchCondition> ParseMatchLines(const QString& source, int32_t& markedIndex) {
    markedIndex = 0;
    std::vector<MatchCondition> out;
    QString text = source;
    // A bare LF ends a line as CR LF does.
    if (text.contains(QLatin1Char('\n'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    // A line that ends in "-" or a form feed goes on in the next line.
    text.replace(QStringLiteral("-\r\n"), QStringLiteral("-"));
    text.replace(QString(kFormFeed) + QStringLiteral("\r\n"), QString(kFormFeed));
    if (text.isEmpty()) return out;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    text.replace(QChar(0xFF0C), QLatin1Char(' '));  // "，"
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList lines = text.split(QStringLiteral("\r\n"));

    qsizetype last = lines.size() - 1;
    while (last >= 0 && lines[last].isEmpty()) --last;
    if (last < 0) return out;
    // One entry per line, so blank or short lines keep a default condition and indexes still match
    // the lines.
    out.resize(static_cast<size_t>(last) + 1);

    for (qsizetype j = 0; j <= last; ++j) {
        QString line = lines[j];
        if (line.isEmpty()) continue;
        if (line[0] == QLatin1Char('-') || line[0] == kFormFeed) {
            // With several marked lines the last one wins. 0 means the first line or no mark.
            markedIndex = static_cast<int32_t>(j);
            line.remove(0, 1);
        }
        if (line.size() <= 13) continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        // A long line is not enough: the first field alone needs 14 characters, so a line starting
        // with a blank is skipped.
        if (fields[0].size() <= 13) continue;
        MatchCondition& c = out[static_cast<size_t>(j)];
        c.Items = fields[0];
        if (fields.size() > 1) c.Mode = ParseMatchMode(fields[1]);
        if (fields.size() > 2) c.Consecutive = fields[2].contains(QStringLiteral("连续"));
    }
    return out;
}

void SortStrings(QStringList& list, int32_t order, const std::function<void()>& yield) {
    const qsizetype n = list.size() - 1;
    int64_t compared = 0;
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype k = i + 1; k <= n; ++k) {
            const int c = QString::compare(list[i], list[k]);
            // Order 1 sorts ascending: "b" before "a" compares as 1 and is swapped. Order -1 sorts
            // descending.
            if ((c < 0 ? -1 : (c > 0 ? 1 : 0)) == order) list.swapItemsAt(i, k);
            // First called after 728 comparisons, then after every 729 more. The callback must not
            // shorten the list, as n is fixed.
            if (++compared % 729 == 728 && yield) yield();
        }
    }
}

void SortStringsByKey(QStringList& items, QStringList& keys, int32_t order) {
    if (items.size() != keys.size()) return;
    const qsizetype n = keys.size() - 1;
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype k = i + 1; k <= n; ++k) {
            const int c = QString::compare(keys[i], keys[k]);
            const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
            // Both lists swap together to keep the pairs intact. Items with equal keys may change
            // their relative order.
            if (sign == order) {
                keys.swapItemsAt(i, k);
                items.swapItemsAt(i, k);
            }
        }
    }
}

}  // namespace formats
