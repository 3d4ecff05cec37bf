#pragma once
// One link of a page: the whole anchor element as the document cut it out, and its target and
// text, worked out from the element on the first read.
#include <QString>

namespace web {

class cHtmlRef {
public:
    cHtmlRef() = default;
    explicit cHtmlRef(const QString& anchor) : anchor_(anchor) {}

    // The target; parsed from the anchor whenever the stored target is empty. Setting a
    // non-empty target stops any further parsing.
    QString Link();
    void setLink(const QString& LinkStr) { link_ = LinkStr; }
    // The link text without tags (parsed as Link is).
    QString Text();
    void setText(const QString& TextStr) { text_ = TextStr; }
    // The link text, one blank and the target.
    QString TextLink();

    const QString& Anchor() const { return anchor_; }
    // Stores the element and forgets the parsed target, so the next read parses it.
    void setAnchor(const QString& AnchorStr);

    // Target and text of an anchor element; a part that is not found leaves its argument as
    // it was.
    static void GetHref(const QString& Anchor, QString& LinkStr, QString& TextStr);

private:
    void parseWhenNeeded();

    QString link_;
    QString text_;
    QString anchor_;
};

}  // namespace web
