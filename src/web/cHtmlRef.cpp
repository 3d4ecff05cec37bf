/*
 * Cuts the target and the tag-free text out of an anchor element with patterns, on demand at the
 * first read.
 */
#include "web/cHtmlRef.h"

#include "web/PageRegex.h"

namespace web {

void cHtmlRef::GetHref(const QString& Anchor, QString& LinkStr, QString& TextStr) {
    static const regexp::VbRegExp hrefRe =
        detail::pageRegExp(QStringLiteral("href\\s*=[\"'\\s]*(.*?)[\"'> ]"));
    static const regexp::VbRegExp textRe = detail::pageRegExp(QStringLiteral(">(.*?)</a>"));
    static const regexp::VbRegExp tagRe = detail::pageRegExp(QStringLiteral("<[^>]*>"));
    const QString link = detail::firstGroup(hrefRe, Anchor);
    if (!link.isNull()) LinkStr = link;
    const QString text = detail::firstGroup(textRe, Anchor);
    if (!text.isNull()) TextStr = detail::removeAll(tagRe, text);
}

void cHtmlRef::parseWhenNeeded() {
    // An empty link_ means not parsed yet, so an anchor without a target is searched at every
    // read, and a text found then replaces one given through setText.
    if (link_.isEmpty()) GetHref(anchor_, link_, text_);
}

QString cHtmlRef::Link() {
    parseWhenNeeded();
    return link_;
}

QString cHtmlRef::Text() {
    parseWhenNeeded();
    return text_;
}

QString cHtmlRef::TextLink() {
    parseWhenNeeded();
    return text_ + QLatin1Char(' ') + link_;
}

void cHtmlRef::setAnchor(const QString& AnchorStr) {
    anchor_ = AnchorStr;
    link_.clear();
}

}  // namespace web
