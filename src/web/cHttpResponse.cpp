/*
 * Reads a response's header block into typed properties by running a series of patterns over it,
 * and turns HTTP dates into VB dates. setResponse borrows the program's shared regular expression
 * through a scope object, and firstMatch gives it one pattern after another. The status code has
 * to be read before Location, because only a redirect code lets that pattern run.
 */
#include "web/cHttpResponse.h"

#include <QStringList>

#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbDate.h"

namespace web {

namespace cHttpResponse_detail {

// Sets the shared object's switches for one run and restores them on every exit.
class SharedRegExpScope {
public:
    explicit SharedRegExpScope(regexp::VbRegExp& re)
        : re_(re), global_(re.Global()), ignoreCase_(re.IgnoreCase()) {
        // Only these two switches are saved and restored. The pattern is not, so code borrowing
        // the object sets its own first, as firstMatch does.
        re_.setGlobal(false);
        re_.setIgnoreCase(true);
    }
    ~SharedRegExpScope() {
        re_.setGlobal(global_);
        re_.setIgnoreCase(ignoreCase_);
    }
    SharedRegExpScope(const SharedRegExpScope&) = delete;
    SharedRegExpScope& operator=(const SharedRegExpScope&) = delete;

private:
    regexp::VbRegExp& re_;
    bool global_;
    bool ignoreCase_;
};

std::optional<regexp::VbMatch> firstMatch(regexp::VbRegExp& re, const QString& pattern, const QString& text) {
    re.setPattern(pattern);
    regexp::VbMatches m = re.Execute(text);
    if (m.isEmpty()) return std::nullopt;
    return m[0];
}

// A run of digits as a 32-bit number; nothing beyond that range.
std::optional<int32_t> digitsValue(const QString& digits) {
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    // "2147483647" is accepted and "2147483648" gives nothing; digits too long even for 64 bits
    // already fail in toLongLong.
    if (!ok || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

// Gives 1 to 12, or 0 for an unknown name, which ParseHttpDate rejects. Only the exact short or
// full form counts, so "Sept" gives 0.
int monthOfName(const QString& name) {
    static const char* const kNames[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    static const char* const kFull[12] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
    const QString n = name.toLower();
    for (int i = 0; i < 12; ++i)
        if (n == QLatin1String(kNames[i]) || n == QLatin1String(kFull[i])) return i + 1;
    return 0;
}

}  // namespace cHttpResponse_detail

std::optional<double> cHttpResponse::ParseHttpDate(const QString& text) {
    using namespace cHttpResponse_detail;
    // Anchored at both ends, so the weekday and "GMT" must already be cut off, as the patterns in
    // setResponse do: "Sun, 06 Nov 1994 08:49:37 GMT" arrives as "06 Nov 1994 08:49:37".
    static const regexp::VbRegExp dateRe(
        QStringLiteral("^\\s*(\\d{1,2})[ -]+([A-Za-z]+)[ "
                       "-]+(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"),
        false, true);
    const regexp::VbMatches m = dateRe.Execute(text);
    if (m.isEmpty()) return std::nullopt;
    const QStringList& g = m[0].SubMatches;
    const int day = g[0].toInt();
    const int month = monthOfName(g[1]);
    int year = g[2].toInt();
    // Two-digit years split at 30: 29 becomes 2029, 30 becomes 1930 and 94 becomes 1994.
    if (g[2].size() == 2) year += year < 30 ? 2000 : 1900;
    // The time is optional in the pattern; its missing parts count as 0, so a bare date means
    // midnight.
    const int hour = g[3].isEmpty() ? 0 : g[3].toInt();
    const int minute = g[4].isEmpty() ? 0 : g[4].toInt();
    const int second = g[5].isEmpty() ? 0 : g[5].toInt();
    if (month == 0 || year < 100 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    // Before the VB epoch the day counts back and the time still forward: the time moves
    // the date away from zero.
    const double date = vb::DateSerial(year, month, day);
    const double time = vb::TimeSerial(hour, minute, second);
    // With day -1 and 06:00, which is 0.25, the result is -1.25 and not -0.75.
    return date < 0 ? date - time : date + time;
}

void cHttpResponse::setResponse(const QString& szResponseHeaders) {
    using namespace cHttpResponse_detail;
    response_ = szResponseHeaders;
    regexp::VbRegExp& re = regexp::SharedRegExp();
    const SharedRegExpScope scope(re);
    const QString& h = response_;

    if (const auto m = firstMatch(re, QStringLiteral("HTTP/\\d+\\.\\d+ (\\d{3}) .+\\b"), h)) {
        statusCode_ = m->SubMatches[0].toInt();
        statusStr_ = m->Value;
    }
    if (const auto m = firstMatch(re, QStringLiteral("Content-Length: (\\d+)"), h))
        if (const auto v = digitsValue(m->SubMatches[0])) contentLength_ = *v;
    if (const auto m = firstMatch(re, QStringLiteral("Content-Type: (.+)\\b"), h))
        contentType_ = m->SubMatches[0];
    if (const auto m = firstMatch(re, QStringLiteral("ETag:.*?\"(.+)\""), h)) etag_ = m->SubMatches[0];
    if (const auto m = firstMatch(re, QStringLiteral("Date:.*?(\\d{1,2}.+?) GMT"), h))
        if (const auto d = ParseHttpDate(m->SubMatches[0])) origDate_ = *d;
    if (const auto m = firstMatch(re, QStringLiteral("Last-Modified:.*?(\\d{1,2}.+?) GMT"), h))
        if (const auto d = ParseHttpDate(m->SubMatches[0])) lastModifiedDate_ = *d;
    // "Location: " is ten characters long, so mid(10) leaves the target: "Location: /a/b" gives
    // "/a/b".
    if (statusCode_ > 299 && statusCode_ < 400)
        if (const auto m = firstMatch(re, QStringLiteral("Location: .+\\b"), h)) location_ = m->Value.mid(10);
}

}  // namespace web
