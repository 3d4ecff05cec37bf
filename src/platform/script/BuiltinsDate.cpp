#include <QDateTime>
#include <cmath>

#include "platform/script/BuiltinIds.h"
#include "platform/script/Lexer.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace script::builtins {

namespace {

int32_t lng(const Value& v) { return v.toLong(); }

double dateAddParts(const QString& interval, double n, double d) {
    const QString iv = interval.toLower();
    const double whole = vb::Fix(n);
    if (iv == u"yyyy" || iv == u"q" || iv == u"m") {
        const int months = static_cast<int>(whole) * (iv == u"yyyy" ? 12 : iv == u"q" ? 3 : 1);
        const QDateTime dt = vb::toDateTime(d);
        const QDate nd = dt.date().addMonths(months);  // clamps the day to the month's end
        return vb::fromDateTime(QDateTime(nd, dt.time()));
    }
    double days;
    if (iv == u"y" || iv == u"d" || iv == u"w")
        days = whole;
    else if (iv == u"ww")
        days = whole * 7;
    else if (iv == u"h")
        days = whole / 24.0;
    else if (iv == u"n")
        days = whole / 1440.0;
    else if (iv == u"s")
        days = whole / 86400.0;
    else
        vb::raise(5);
    const QDateTime dt = vb::toDateTime(d);
    const qint64 secs = static_cast<qint64>(std::llround(days * 86400.0));
    return vb::fromDateTime(dt.addSecs(secs));
}

double dateDiffParts(const QString& interval, double d1, double d2, int firstDay) {
    const QString iv = interval.toLower();
    const QDateTime a = vb::toDateTime(d1), b = vb::toDateTime(d2);
    if (iv == u"yyyy") return b.date().year() - a.date().year();
    if (iv == u"q")
        return (b.date().year() * 4 + (b.date().month() - 1) / 3) -
               (a.date().year() * 4 + (a.date().month() - 1) / 3);
    if (iv == u"m")
        return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    if (iv == u"y" || iv == u"d") return a.date().daysTo(b.date());
    if (iv == u"w") return a.date().daysTo(b.date()) / 7;
    if (iv == u"ww") {
        // Number of first-days-of-week between the two dates.
        auto weekStart = [&](const QDate& x) {
            const int dow = x.dayOfWeek() % 7 + 1;  // Sunday 1
            return x.addDays(-((dow - firstDay + 7) % 7));
        };
        return weekStart(a.date()).daysTo(weekStart(b.date())) / 7;
    }
    const qint64 secA = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).secsTo(a);
    const qint64 secB = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).secsTo(b);
    if (iv == u"h") return (secB / 3600) - (secA / 3600);
    if (iv == u"n") return (secB / 60) - (secA / 60);
    if (iv == u"s") return secB - secA;
    vb::raise(5);
}

// Week of the year of `day` for DatePart("ww"): weeks start on `firstDay` (1 Sunday .. 7
// Saturday); week 1 holds January 1 (rule 1), its first four days (2) or is the first full
// week (3). Days before week 1 belong to the last week of the year before.
int weekOfYear(const QDate& day, int firstDay, int rule) {
    for (int year = day.year();; --year) {
        const QDate jan1(year, 1, 1);
        const int offset = (jan1.dayOfWeek() % 7 + 1 - firstDay + 7) % 7;  // days of its week before Jan 1
        QDate start = jan1.addDays(-offset);
        if ((rule == 2 && offset > 3) || (rule == 3 && offset > 0)) start = start.addDays(7);
        if (day >= start) return static_cast<int>(start.daysTo(day) / 7) + 1;
    }
}

int datePart(const QString& interval, double d, int firstDay, int rule) {
    const QString iv = interval.toLower();
    const QDateTime dt = vb::toDateTime(d);
    const QDate day = dt.date();
    if (iv == u"yyyy") return day.year();
    if (iv == u"q") return (day.month() - 1) / 3 + 1;
    if (iv == u"m") return day.month();
    if (iv == u"y") return day.dayOfYear();
    if (iv == u"d") return day.day();
    if (iv == u"w") return vb::Weekday(d, firstDay);
    if (iv == u"ww") return weekOfYear(day, firstDay, rule);
    if (iv == u"h") return dt.time().hour();
    if (iv == u"n") return dt.time().minute();
    if (iv == u"s") return dt.time().second();
    vb::raise(5);
}

}  // namespace

double dateArg(const Value& v) {
    if (v.isString()) {
        double d;
        if (parseDateText(v.rawString(), d)) return d;
        if (auto n = vb::parseNumber(v.rawString())) return *n;
        vb::raise(13);
    }
    return v.toDouble();
}

Value callDateBuiltin(int id, CallArgs& a) {
    auto nullIn = [&](int i) { return a.size() > i && a[i].isNull(); };
    switch (id) {
        case bNow: {
            const QDateTime now = QDateTime::currentDateTime();
            return Value::date(vb::fromDateTime(
                QDateTime(now.date(), QTime(0, 0).addSecs(now.time().msecsSinceStartOfDay() / 1000))));
        }
        case bDate:
            return Value::date(vb::Today());
        case bTime:
            return Value::date((QTime::currentTime().msecsSinceStartOfDay() / 1000) / 86400.0);
        case bYear:
            return nullIn(0) ? Value::null() : Value::integer(static_cast<int16_t>(vb::Year(dateArg(a[0]))));
        case bMonth:
            return nullIn(0) ? Value::null() : Value::integer(static_cast<int16_t>(vb::Month(dateArg(a[0]))));
        case bDay:
            return nullIn(0) ? Value::null() : Value::integer(static_cast<int16_t>(vb::Day(dateArg(a[0]))));
        case bHour:
            return nullIn(0) ? Value::null() : Value::integer(static_cast<int16_t>(vb::Hour(dateArg(a[0]))));
        case bMinute:
            return nullIn(0) ? Value::null()
                             : Value::integer(static_cast<int16_t>(vb::Minute(dateArg(a[0]))));
        case bSecond:
            return nullIn(0) ? Value::null()
                             : Value::integer(static_cast<int16_t>(vb::Second(dateArg(a[0]))));
        case bWeekday: {
            // The first day is taken before the date; with it given, a Null date is refused.
            const int first = a.has(1) ? lng(a[1]) : 1;
            if (first < 0 || first > 7) vb::raise(5);
            if (nullIn(0)) {
                if (a.has(1)) vb::raise(94);
                return Value::null();
            }
            return Value::integer(static_cast<int16_t>(vb::Weekday(dateArg(a[0]), first)));
        }
        case bDateAdd:
            if (nullIn(2)) return Value::null();
            return Value::date(dateAddParts(a[0].toString(), a[1].toDouble(), dateArg(a[2])));
        case bDateDiff:
            return Value::lng(vb::CLng(dateDiffParts(a[0].toString(), dateArg(a[1]), dateArg(a[2]),
                                                     a.has(3) ? std::max(1, lng(a[3])) : 1)));
        case bDatePart: {
            if (nullIn(1)) return Value::null();
            const int first = a.has(2) ? lng(a[2]) : 1;
            const int rule = a.has(3) ? lng(a[3]) : 1;
            if (first < 0 || first > 7 || rule < 0 || rule > 3) vb::raise(5);
            return Value::integer(static_cast<int16_t>(
                datePart(a[0].toString(), dateArg(a[1]), first == 0 ? 1 : first, rule == 0 ? 1 : rule)));
        }
        case bDateSerial:
            return Value::date(vb::DateSerial(lng(a[0]), lng(a[1]), lng(a[2])));
        case bTimeSerial:
            return Value::date(vb::TimeSerial(lng(a[0]), lng(a[1]), lng(a[2])));
        case bDateValue:
            return Value::date(std::trunc(dateArg(a[0])));
        case bTimeValue: {
            const double d = dateArg(a[0]);
            return Value::date(std::fabs(d - std::trunc(d)));
        }
        case bFormatNumber:
        case bFormatPercent:
        case bFormatCurrency: {
            const int digits = a.has(1) ? lng(a[1]) : 2;
            const bool lead = !a.has(2) || lng(a[2]) != 0;
            const bool parens = a.has(3) && lng(a[3]) == -1;
            const bool group = !a.has(4) || lng(a[4]) != 0;
            if (nullIn(0)) vb::raise(13);
            const double v = a[0].toDouble();
            if (id == bFormatPercent)
                return Value::str(vb::FormatNumber(v * 100.0, digits < 0 ? 2 : digits, lead, parens, group) +
                                  u'%');
            if (id == bFormatCurrency) {
                // The system's currency format: "¥1,234.50", "¥-5.00" or "(¥5.00)".
                const QString n = vb::FormatNumber(v, digits < 0 ? 2 : digits, lead, false, group);
                if (!n.startsWith(u'-')) return Value::str(u'¥' + n);
                return Value::str(parens ? QStringLiteral("(¥%1)").arg(n.mid(1))
                                         : QStringLiteral("¥-") + n.mid(1));
            }
            return Value::str(vb::FormatNumber(v, digits < 0 ? 2 : digits, lead, parens, group));
        }
        case bFormatDateTime: {
            const int32_t format = a.has(1) ? lng(a[1]) : 0;
            if (nullIn(0)) vb::raise(13);
            const double d = dateArg(a[0]);
            switch (format) {
                case 0:
                    return Value::str(dateToString(d));
                case 1:
                    return Value::str(vb::FormatDate(d, QStringLiteral("yyyy年m月d日")));
                case 2:
                    return Value::str(vb::FormatDate(d, QStringLiteral("yyyy/m/d")));
                case 3:
                    return Value::str(vb::FormatDate(d, QStringLiteral("h:nn:ss")));
                case 4:
                    return Value::str(vb::FormatDate(d, QStringLiteral("hh:nn")));
                default:
                    vb::raise(5);
            }
        }
        case bMonthName: {
            // Abbreviated names are the same in Chinese; the flag is still checked (94 for Null).
            if (a.has(1)) (void)a[1].toBool();
            const int32_t m = lng(a[0]);
            if (m < 1 || m > 12) vb::raise(5);
            static const char* const names[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                                "七月", "八月", "九月", "十月", "十一月", "十二月"};
            return Value::str(QString::fromUtf8(names[m - 1]));
        }
        case bWeekdayName: {
            // From the last argument to the first: the first day (0 to 7), the flag (94 for
            // Null, as MonthName's), then the day.
            const int first = a.has(2) ? lng(a[2]) : 1;
            if (first < 0 || first > 7) vb::raise(5);
            if (a.has(1)) (void)a[1].toBool();
            int32_t d = lng(a[0]);
            if (d < 1 || d > 7) vb::raise(5);
            d = (d - 1 + (first > 0 ? first - 1 : 0)) % 7;
            static const char* const names[] = {"星期日", "星期一", "星期二", "星期三",
                                                "星期四", "星期五", "星期六"};
            return Value::str(QString::fromUtf8(names[d]));
        }
        default:
            vb::raise(5);
    }
}

}  // namespace script::builtins
