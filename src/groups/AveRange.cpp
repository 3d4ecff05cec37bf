#include "groups/AveRange.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace groups {

namespace AveRange_detail {

// A decimal number with an optional sign, "." as the decimal point and an optional exponent;
// blanks around it allowed. Nothing for anything else and for a value beyond a Single.
std::optional<float> decimalPart(const QString& part) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    if (!re.match(part).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = part.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(v);
}

}  // namespace AveRange_detail

AveRange ParseAveRange(const QString& text, bool offsetBox) {
    using AveRange_detail::decimalPart;
    AveRange r;
    QString t = text;
    t.remove(QChar('+'));
    t = t.trimmed();
    if (t.isEmpty()) return r;
    r.offset = t.contains(QChar('-')) || offsetBox;
    const QStringList parts = t.split(QChar(','));
    if (parts.size() == 1) {
        if (const auto v = decimalPart(parts[0])) {
            r.lower = r.upper = *v;
            r.usable = true;
        }
    } else if (parts.size() == 2) {
        const auto a = decimalPart(parts[0]);
        const auto b = decimalPart(parts[1]);
        if (a && b) {
            r.lower = *a;
            r.upper = *b;
            r.usable = true;
        }
    }
    return r;
}

}  // namespace groups
