/*
 * Translates between 32-bit colour values and QColor. The top bit decides the path: clear means
 * the value holds its own red, green and blue bytes, set means an index to be looked up in a
 * palette. System colours therefore follow the palette passed in, or the application's current
 * one, while RGB values do not depend on it.
 */
#include "uikit/VbColor.h"

#include <QApplication>
#include <QPalette>

namespace uikit {

bool isSystemColor(int32_t c) { return (uint32_t(c) & 0x80000000u) != 0; }

std::optional<QColor> resolveColor(int32_t c, const QPalette& pal) {
    if (!isSystemColor(c)) {
        // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits 24 to 30
        // are ignored.
        const uint32_t v = uint32_t(c);
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    // Only the low five bits choose the colour, so 0x80000005 gives index 5, the palette's Base.
    // Indices 25 to 31 have no case and give nothing.
    switch (uint32_t(c) & 0x1F) {
        case 0:
            return pal.color(QPalette::Mid);  // scroll bar
        case 1:
            return pal.color(QPalette::Window);  // desktop
        case 2:
            return pal.color(QPalette::Highlight);  // active caption
        case 3:
            return pal.color(QPalette::Mid);  // inactive caption
        case 4:
            return pal.color(QPalette::Window);  // menu
        case 5:
            return pal.color(QPalette::Base);  // window
        case 6:
            return pal.color(QPalette::Shadow);  // window frame
        case 7:
            return pal.color(QPalette::WindowText);  // menu text
        case 8:
            return pal.color(QPalette::Text);  // window text
        case 9:
            return pal.color(QPalette::HighlightedText);  // caption text
        case 10:
        case 11:
            return pal.color(QPalette::Mid);  // borders
        case 12:
            return pal.color(QPalette::Dark);  // application workspace
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button);
        case 16:
            return pal.color(QPalette::Dark);  // button shadow
        case 17:
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return pal.color(QPalette::ButtonText);
        case 19:
            return pal.color(QPalette::Inactive, QPalette::WindowText);
        case 20:
            return pal.color(QPalette::Light);  // button highlight
        case 21:
            return pal.color(QPalette::Shadow);
        case 22:
            return pal.color(QPalette::Midlight);
        case 23:
            return pal.color(QPalette::ToolTipText);
        case 24:
            return pal.color(QPalette::ToolTipBase);
        default:
            return std::nullopt;
    }
}

std::optional<QColor> resolveColor(int32_t c) { return resolveColor(c, QApplication::palette()); }

// Alpha is dropped and the top byte stays 0, so the result is never taken for a system colour.
int32_t toVbColor(const QColor& c) { return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16)); }

}  // namespace uikit
