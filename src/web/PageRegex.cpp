/*
 * Pulls one capture group out of pattern matches, from the first match or from each in turn; the
 * callback's return value decides whether the scan goes on.
 */
#include "web/PageRegex.h"

namespace web::detail {

namespace {
QString groupText(const QString& text, const regexp::VbMatchSpan& m, int g) {
    // A group number out of range or a negative start gives an empty, non-null text, so null from
    // firstGroup means no match.
    if (g < 1 || g > m.groupCount || m.groupStart[g - 1] < 0) return QStringLiteral("");
    const QString s = text.mid(m.groupStart[g - 1], m.groupLength[g - 1]);
    return s.isNull() ? QStringLiteral("") : s;
}
}  // namespace

QString firstGroup(const regexp::VbRegExp& re, const QString& text, int g) {
    QString out;
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        out = groupText(text, m, g);
        return false;
    });
    return out;
}

QStringList allGroups(const regexp::VbRegExp& re, const QString& text, int g) {
    QStringList out;
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        out << groupText(text, m, g);
        return true;
    });
    return out;
}

}  // namespace web::detail
