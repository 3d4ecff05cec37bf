/*
 * Turns the task stamp into display text, with TaskStampLabel wording the cases in which
 * TaskStampText returns nothing.
 */
#include "mainwin/frmAboutText.h"

#include <QDateTime>

#include "mainwin/WebLinks.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"

namespace mainwin {

QString TaskStampText(double vbDate, const QLocale& locale) {
    if (vbDate == 0) return QString();
    QDateTime dt;
    try {
        dt = vb::toDateTime(vbDate);
    } catch (const vb::Error&) {
        return QString();
    }
    if (!dt.isValid()) return QString();
    QString s = locale.toString(dt.date(), QLocale::ShortFormat);
    // A stamp ending in .5 gets 12:00:00 after the date, while a whole number shows the date
    // alone.
    if (dt.time() != QTime(0, 0))
        s += QLatin1Char(' ') + locale.toString(dt.time(), QStringLiteral("HH:mm:ss"));
    return s;
}

QString TaskStampLabel(double vbDate, const QLocale& locale) {
    // Zero is tested first because TaskStampText returns an empty text for it too, which would
    // then read as an unrecognised time.
    if (vbDate == 0) return QStringLiteral("无（使用内置的下载任务）");
    const QString s = TaskStampText(vbDate, locale);
    return s.isEmpty() ? QStringLiteral("无法识别的时间") : s;
}

QString AboutWebAddress(int32_t updatePort) { return HomeAddress(updatePort); }

}  // namespace mainwin
