#pragma once
// A check box's value as a stored or file text gives it: 0, 1 or 2 (a grey box).
#include <QString>
#include <cstdint>
#include <optional>

namespace settings {

// The piece read as an integer (halves to even): 0, 1 or 2; nothing for any other piece, a
// check box takes no other value.
std::optional<int32_t> ParseCheckValue(const QString& piece);

}  // namespace settings
