#pragma once
// VB dates: a Double counting days since 1899-12-30 00:00, the fraction being the
// time of day (for negative dates the fraction still counts forward from midnight).
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vb {

// The VB date of a local date and time; an invalid QDateTime gives 0.
double fromDateTime(const QDateTime& dt);
double fromDate(const QDate& d);
// The local date and time of a VB date (to the second, rounding the fraction). Dates
// outside VB's range (years 100 to 9999) raise error 5.
QDateTime toDateTime(double vbDate);

// DateSerial / TimeSerial with VB's carrying of out-of-range months, days, hours ...
double DateSerial(int year, int month, int day);
double TimeSerial(int hour, int minute, int second);
double Now();
double Today();

// Parts of a VB date.
int Year(double d);
int Month(double d);
int Day(double d);
int Hour(double d);
int Minute(double d);
int Second(double d);
// Weekday: 1 = the first day of the week (Sunday by default).
int Weekday(double d, int firstDayOfWeek = 1);

}  // namespace vb
