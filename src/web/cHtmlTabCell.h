#pragma once
// One table cell: the whole cell element ("<TD" .. "</TD>") and, on request, its plain text and
// the font attributes written in it.
#include <QString>
#include <cstdint>

namespace web {

class cHtmlTabCell {
public:
    cHtmlTabCell() = default;
    explicit cHtmlTabCell(const QString& element) : document_(element) {}

    const QString& Document() const { return document_; }
    void setDocument(const QString& DocStr);

    // The element without tags and without blanks at both ends; entities such as "&nbsp;"
    // stay. Computed on the first read and kept.
    const QString& Text();

    // Attributes read from the element at every call; empty text, 0 or false when absent.
    QString FontName() const;
    int32_t FontSize() const;
    // Colours as written (#RRGGBB gives 0xRRGGBB); 0 when the value is no hexadecimal number.
    int32_t ForeColor() const;
    int32_t BackColor() const;
    bool Bold() const;
    bool Italic() const;
    bool Underline() const;

private:
    QString document_;
    QString text_;  // empty: not computed yet
};

}  // namespace web
