#pragma once
// Check boxes with the three values of a VB check box: 0, 1, and 2 for a grey box, which only a
// settings text gives. A box is grey only while it holds 2; a click takes it out of grey, and
// from there it toggles between 0 and 1.
#include <QString>
#include <cstdint>

class QCheckBox;

namespace ui {

int32_t CheckValue(const QCheckBox* box);
void SetCheckValue(QCheckBox* box, int32_t value);

}  // namespace ui
