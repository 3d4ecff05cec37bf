/*
 * Reads one table cell: its plain text is made by removing tags and outer blanks and is then
 * cached, while font attributes are searched in the element at each call.
 */
#include "web/cHtmlTabCell.h"

#include "web/PageRegex.h"

namespace web {

namespace {

using regexp::VbRegExp;

int32_t hexColour(const QString& group) {
    // Eight hexadecimal digits are the most that fit 32 bits; "FF0000" gives 16711680.
    if (group.isEmpty() || group.size() > 8) return 0;
    bool ok = false;
    const uint32_t v = group.toUInt(&ok, 16);
    return ok ? static_cast<int32_t>(v) : 0;
}

// Every "<" with the next ">" after it, and what lies between, removed (the pattern
// "<[^>]*>" replaced by nothing).
QString stripTags(const QString& s) {
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) break;
        const qsizetype gt = s.indexOf(QLatin1Char('>'), lt + 1);
        // A "<" that is never closed ends the search and stays in the text: "a<b>c<d" becomes
        // "ac<d".
        if (gt < 0) break;
        out += QStringView(s).mid(i, lt - i);
        i = gt + 1;
    }
    out += QStringView(s).mid(i);
    return out;
}

// The white space that "\s" matches removed at both ends of the text.
bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    // Blank, tab, LF, vertical tab, form feed and CR; a no-break space is not trimmed.
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.mid(b, e - b);
}

}  // namespace

void cHtmlTabCell::setDocument(const QString& DocStr) {
    document_ = DocStr;
    text_.clear();
}

const QString& cHtmlTabCell::Text() {
    if (document_.isEmpty()) {
        text_.clear();
        return text_;
    }
    // Tags go first, so blanks just inside them become outer blanks: "<TD> 5 </TD>" gives "5". A
    // cell without any text is computed anew at each read, as empty means not computed.
    if (text_.isEmpty()) text_ = trimSpaces(stripTags(document_));
    return text_;
}

QString cHtmlTabCell::FontName() const {
    if (document_.isEmpty()) return QString();
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("font face=\"(.+?)\""));
    const QString g = detail::firstGroup(re, document_);
    return g.isNull() ? QString() : g;
}

int32_t cHtmlTabCell::FontSize() const {
    if (document_.isEmpty()) return 0;
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("size=\"(\\d+?)\""));
    bool ok = false;
    // Without a match the group is empty and toInt reports failure, which gives 0.
    const int32_t v = detail::firstGroup(re, document_).toInt(&ok);
    return ok ? v : 0;
}

int32_t cHtmlTabCell::ForeColor() const {
    if (document_.isEmpty()) return 0;
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("font color=\"#(.+?)\""));
    return hexColour(detail::firstGroup(re, document_));
}

int32_t cHtmlTabCell::BackColor() const {
    if (document_.isEmpty()) return 0;
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("background-color:\\s*#(.+?)\""));
    return hexColour(detail::firstGroup(re, document_));
}

bool cHtmlTabCell::Bold() const {
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("<b>.+?</b>"));
    // Needs at least one character between the tags, so "<b></b>" alone is not bold.
    return !document_.isEmpty() && re.Test(document_);
}

bool cHtmlTabCell::Italic() const {
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("<i>.+?</i>"));
    return !document_.isEmpty() && re.Test(document_);
}

bool cHtmlTabCell::Underline() const {
    static const VbRegExp re = detail::pageRegExp(QStringLiteral("<u>.+?</u>"));
    return !document_.isEmpty() && re.Test(document_);
}

}  // namespace web
