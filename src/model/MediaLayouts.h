#pragma once
// The characters of a media's item layouts (the layouts of cQuarnelby::GetString) written to
// a caller's buffer, or compared with a text, without making a text.
#include <QStringView>
#include <QtGlobal>
#include <cstdint>

#include "model/BetCodes.h"

namespace model {

// Room for the longest layout: 14 mask texts of up to five characters and 13 separators.
inline constexpr qsizetype kMediaLayoutChars = kMatches * 6;

// Layout 0..5 of the 14 masks (each 0..7, else error 9) into `buf`; the number of characters.
qsizetype MediaLayoutChars(const MaskItems& items, int32_t layout, char16_t* buf);
// Whether `text` is layout 0..5 of the masks, compared as the layout is made (a mismatch ends
// the comparison at once).
bool MediaLayoutEquals(const MaskItems& items, int32_t layout, QStringView text);

}  // namespace model
