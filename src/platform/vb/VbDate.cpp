/*
 * Converts between Qt dates and dates held as a double: whole days from 1899-12-30, with the time
 * of day as the fraction. The fraction counts forward from midnight even when the day is negative,
 * so -1.25 is 1899-12-29 06:00. The part functions such as Year() and Hour() go through
 * toDateTime(), which works in whole seconds.
 */
#include "platform/vb/VbDate.h"

#include <cmath>

#include "platform/vb/VbError.h"

namespace vb {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMin = -657434.0;      // 0100-01-01
constexpr double kMax = 2958465.99999;  // 9999-12-31 23:59:59

// Splits a VB date into a whole day number and seconds since midnight (rounded).
void split(double d, qint64& day, int& secs) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(d >= kMin && d < kMax + 1)) raise(5);
    const double whole = std::trunc(d);
    const double frac = std::fabs(d - whole);
    day = static_cast<qint64>(whole);
    secs = static_cast<int>(std::llround(frac * 86400.0));
    if (secs >= 86400) {  // rounding reached the next midnight
        secs -= 86400;
        day += d < 0 ? -1 : 1;
    }
}
}  // namespace

double fromDate(const QDate& d) { return d.isValid() ? static_cast<double>(kEpoch.daysTo(d)) : 0.0; }

double fromDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return 0;
    const double day = fromDate(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the time is subtracted: 06:00 on day -1 gives -1 - 0.25 = -1.25.
    return day >= 0 ? day + frac : day - frac;
}

QDateTime toDateTime(double vbDate) {
    qint64 day;
    int secs;
    split(vbDate, day, secs);
    return QDateTime(kEpoch.addDays(day), QTime(0, 0).addSecs(secs));
}

// Two-digit years map to 2000-2029 and 1930-1999. Month and day may lie outside their usual
// ranges: (2024, 3, 0) is one day before 1 March, thus 29 February 2024.
double DateSerial(int year, int month, int day) {
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Carry months into years, then days from the first of that month.
    int m0 = month - 1;
    // Rounds down for negative months as well: month 0 gives m0 = -1, so the year drops by 1 and
    // the next line yields 11, December.
    year += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    const QDate first(year, m0 + 1, 1);
    if (!first.isValid()) raise(5);
    const double r = fromDate(first) + (day - 1);
    if (r < kMin || r > kMax) raise(5);
    return r;
}

double TimeSerial(int hour, int minute, int second) {
    const double secs = hour * 3600.0 + minute * 60.0 + second;
    if (secs >= 0) return secs / 86400.0;
    // A negative time falls on an earlier day; VB's fraction then counts forward from that midnight.
    const double day = std::floor(secs / 86400.0);
    // For -1 hour, day is -1 and tod is 82800, so the result is about -1.9583, which reads back as
    // 1899-12-29 23:00.
    const double tod = secs - day * 86400.0;
    return day - tod / 86400.0;
}

double Now() { return fromDateTime(QDateTime::currentDateTime()); }
double Today() { return fromDate(QDate::currentDate()); }

int Year(double d) { return toDateTime(d).date().year(); }
int Month(double d) { return toDateTime(d).date().month(); }
int Day(double d) { return toDateTime(d).date().day(); }
int Hour(double d) { return toDateTime(d).time().hour(); }
int Minute(double d) { return toDateTime(d).time().minute(); }
int Second(double d) { return toDateTime(d).time().second(); }

int Weekday(double d, int firstDayOfWeek) {
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7) raise(5);
    if (firstDayOfWeek == 0) firstDayOfWeek = 1;
    const int dow = toDateTime(d).date().dayOfWeek() % 7 + 1;  // Sunday 1 .. Saturday 7
    // Adding 7 keeps the dividend from going negative: Sunday (1) in a week starting on Monday (2)
    // gives 6 % 7 + 1 = 7.
    return (dow - firstDayOfWeek + 7) % 7 + 1;
}

}  // namespace vb
