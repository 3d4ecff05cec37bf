#pragma once
// The about box's texts without widgets.
#include <QLocale>
#include <QString>
#include <cstdint>

namespace mainwin {

inline const QString kAboutVersion = QStringLiteral("版本：8.5.859F");

// The stamp of the task definitions (a VB date) in the locale's short form: the date, then
// the time when it is not midnight; empty for no stamp (0).
QString TaskStampText(double vbDate, const QLocale& locale = QLocale());
// What the box shows for the stamp: its text, or, without a task definition file (the
// built-in tasks are in use, stamp 0), that there is none; a stamp beyond the dates that can
// be shown says so.
QString TaskStampLabel(double vbDate, const QLocale& locale = QLocale());

// The address behind the web label: the site's host on the data service's port.
QString AboutWebAddress(int32_t updatePort);

}  // namespace mainwin
