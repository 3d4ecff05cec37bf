#pragma once
// The result box's text and result masks: a result may admit more than one result per match
// ("31"), any result ("*") or none ("?", "#").
#include <QString>
#include <QStringView>
#include <optional>

#include "model/BetCodes.h"

namespace model {

// A text of 14 characters, or of 14 items joined by "-", whose first character is "?", "*",
// "#" or a digit: an item "*" gives 7, any other item the bits of the digits "3", "1", "0" it
// holds (1, 2, 4; "?" or "#" give 0). Any other text: nullopt.
std::optional<MaskItems> ResultText2Masks(QStringView text);

// The 14 masks in their plain forms ("3", "31", "?" for 0, ...) joined by "-", with "310"
// written "*".
QString Masks2ResultText(const MaskItems& masks);

}  // namespace model
