#include "web/cHtmlTabCell.h"

#include "web/PageRegex.h"

namespace web {

namespace {

using regexp::VbRegExp;

int32_t hexColour(const QString& group) {
    if (group.isEmpty() || group.size() > 8) return 0;
    bool ok = false;
    const uint32_t v = group.toUInt(&ok, 16);
    return ok ? static_cast<int32_t>(v) : 0;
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
    if (text_.isEmpty()) {
        static const VbRegExp tagRe = detail::pageRegExp(QStringLiteral("<[^>]*>"));
        static const VbRegExp endsRe = detail::pageRegExp(QStringLiteral("^\\s*|\\s*$"));
        text_ = detail::removeAll(endsRe, detail::removeAll(tagRe, document_));
    }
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
