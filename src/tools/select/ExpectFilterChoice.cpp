/*
 * Stores the dialog's choice in the shared variables of this namespace, parsing the range into
 * locals before any of them changes.
 */
#include "tools/select/ExpectFilterChoice.h"

#include "platform/settings/Settings.h"
#include "platform/vb/VbError.h"
#include "util/RangeTexts.h"

namespace expectfilter {

void ResetChoice() {
    ExpectFilterType = -1;
    ExpectFilterOrder = -1;
}

bool AcceptChoice(const QString& rangeText, int32_t order, int32_t type) {
    float lo = 0, hi = 0;
    try {
        if (!util::GetDecimalRange(rangeText, lo, hi)) return false;
    } catch (const vb::Error&) {
        return false;  // a bound beyond a Single is no usable range
    }
    // Any order but 1, even -1, is stored as 0, so an accepted order never reads as no choice.
    ExpectFilterOrder = order == 1 ? 1 : 0;
    ExpectFilterMin = lo;
    ExpectFilterMax = hi;
    ExpectFilterType = type;
    settings::SaveSetting(QStringLiteral("Corvel_FilterExp_Type"), QString::number(type));
    return true;
}

}  // namespace expectfilter
