#include "tools/kit/RunEndText.h"

namespace kit {

QString RunEndText(const QString& done, int32_t failedFiles, const QString& failedText) {
    if (failedFiles <= 0) return done;
    QString head = done;
    if (head.endsWith(QChar(0x3002))) head.chop(1);
    return head + QStringLiteral("，") + QString::number(failedFiles) + QLatin1Char(' ') + failedText;
}

}  // namespace kit
