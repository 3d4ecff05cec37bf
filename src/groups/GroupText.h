#pragma once
// The line of one media record in an output code, as the media groups write it.
//
// Output codes:
//   0  name TAB author TAB the 14 plain mask texts joined by "-"
//   1  "Y|" author "|" the 14 compact mask texts "|0-14|0-14|保留"   (super-media line)
//   2  author "=" the 14 plain mask texts joined by "-"              (欢乐足彩 media line)
//   3  the 14 compact mask texts
//   4  the 14 plain mask texts joined by "-"
// Plain texts are "3", "1", "0", "31", "30", "10", "310" and "?" for an empty mask; compact
// texts put two or three results in parentheses and write "#" for an empty mask (the mask
// table of BetCodes.h). Names and authors are written exactly as held.
#include <QString>
#include <cstdint>

#include "model/BetCodes.h"

namespace groups {

// How the masks are written.
enum class MaskForm {
    Normal,          // the mask itself
    Complement,      // 7 - mask: an empty mask is written full and a full mask empty
    ComplementKeep,  // 7 - mask, but empty and full masks unchanged
};

// What stands before "=" in code 2.
enum class Code2Lead { Author, Name };

// Appends the line of the masks in output code `code` to `out`, without line end. A code
// outside 0..4 appends nothing. Returns false, having appended nothing, when a byte of the
// masks is above 7 (no mask).
bool AppendMediaLine(QString& out, const model::MaskItems& masks, const QString& name, const QString& author,
                     int32_t code, MaskForm form = MaskForm::Normal, Code2Lead lead = Code2Lead::Author);

// Whether every byte of the masks is a mask (0..7).
inline bool ValidMasks(const model::MaskItems& masks) {
    for (uint8_t b : masks)
        if (b > 7) return false;
    return true;
}

}  // namespace groups
