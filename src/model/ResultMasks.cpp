/*
 * Turns result text into 14 masks and back, an item's mask being the union of its digits' bits:
 * "31" gives 1 + 2 = 3. "*" is handled apart in both directions, as 7, because the plain form of
 * that mask is "310".
 */
#include "model/ResultMasks.h"

#include <QStringList>

namespace model {

namespace ResultMasks_detail {

ResultMask itemMask(QStringView item) {
    if (item == u"*") return 7;
    return DigitsMask(item);
}

}  // namespace ResultMasks_detail

std::optional<MaskItems> ResultText2Masks(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    const QChar first = text.front();
    if (!(first == u'?' || first == u'*' || first == u'#' || (first >= u'0' && first <= u'9')))
        return std::nullopt;
    MaskItems masks{};
    // Length decides first: 14 characters are read one per match even when some are "-".
    if (text.size() == kMatches) {
        for (int i = 0; i < kMatches; ++i) masks[size_t(i)] = ResultMasks_detail::itemMask(text.mid(i, 1));
        return masks;
    }
    const QList<QStringView> items = text.split(u'-');
    if (items.size() != kMatches) return std::nullopt;
    for (int i = 0; i < kMatches; ++i) masks[size_t(i)] = ResultMasks_detail::itemMask(items[i]);
    return masks;
}

QString Masks2ResultText(const MaskItems& masks) {
    QString out;
    for (int i = 0; i < kMatches; ++i) {
        if (i) out += QLatin1Char('-');
        const ResultMask m = masks[size_t(i)] & 7;
        out += m == 7 ? QStringLiteral("*") : MaskTable(m).Text;
    }
    return out;
}

}  // namespace model
