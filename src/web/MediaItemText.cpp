/*
 * Converts between the written form of picks and bit masks, one mask per match. Text2Items insists
 * on 14 entries, while Items2Text takes a list of any length; both report unusable input by an
 * empty result.
 */
#include "web/MediaItemText.h"

#include <QStringList>

#include "model/BetCodes.h"

namespace web {

std::vector<int32_t> Text2Items(const QString& text) {
    if (text.size() < 14) return {};
    QStringList parts;
    // The length alone decides: 14 characters are read singly, so a group such as "31" needs the
    // longer form with dashes.
    if (text.size() == 14) {
        for (const QChar c : text) parts << QString(c);
    } else {
        parts = text.split(QLatin1Char('-'));
    }
    const QChar first = text.front();
    const bool firstOk = first == QLatin1Char('?') || first == QLatin1Char('*') ||
                         first == QLatin1Char('#') ||
                         (first >= QLatin1Char('0') && first <= QLatin1Char('9'));
    if (parts.size() != 14 || !firstOk) return {};
    std::vector<int32_t> items;
    items.reserve(14);
    for (const QString& p : parts) {
        if (p.contains(QLatin1Char('*'))) {
            items.push_back(7);
            continue;
        }
        // For example "31" gives 1 + 2 = 3 and "30" gives 1 + 4 = 5.
        int32_t m = 0;
        if (p.contains(QLatin1Char('3'))) m |= 1;
        if (p.contains(QLatin1Char('1'))) m |= 2;
        if (p.contains(QLatin1Char('0'))) m |= 4;
        items.push_back(m);
    }
    return items;
}

QString Items2Text(std::span<const int32_t> items) {
    if (items.empty()) return QString();
    QStringList texts;
    texts.reserve(qsizetype(items.size()));
    for (const int32_t m : items) {
        if (m < 0 || m > 7) return QString();
        texts << model::MaskTable(m).Text;
    }
    // Replacing after the join is sound because the dashes keep "310" from forming across two
    // groups: masks 3, 7, 4 give "31-*-0".
    return texts.join(QLatin1Char('-')).replace(QStringLiteral("310"), QStringLiteral("*"));
}

}  // namespace web
