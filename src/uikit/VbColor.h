#pragma once
// Colours as the window classes store them: a 32-bit value that is either an RGB colour
// (&HBBGGRR) or a system colour (&H80000000 plus the index of the colour).
#include <QColor>
#include <cstdint>
#include <optional>

class QPalette;

namespace uikit {

inline constexpr int32_t kSysWindow = int32_t(0x80000005u);
inline constexpr int32_t kSysWindowText = int32_t(0x80000008u);
inline constexpr int32_t kSysHighlight = int32_t(0x8000000Du);
inline constexpr int32_t kSysHighlightText = int32_t(0x8000000Eu);
inline constexpr int32_t kSysButtonFace = int32_t(0x8000000Fu);

bool isSystemColor(int32_t c);
// The colour to paint with, or nothing for a value that names no colour: a system colour
// whose index (the low five bits) has no system colour, such as -1.
std::optional<QColor> resolveColor(int32_t c, const QPalette& palette);
std::optional<QColor> resolveColor(int32_t c);  // with the application palette
// RGB value of a QColor (&HBBGGRR).
int32_t toVbColor(const QColor& c);

}  // namespace uikit
