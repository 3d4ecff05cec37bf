#pragma once
// Records shared by the compact media group tests.
#include <QString>
#include <functional>

#include "groups/cMediaGroupA.h"
#include "model/BetCodes.h"
#include "platform/vb/VbError.h"

namespace mediagroupa_test {

// The example record: masks of matches 1..14.
inline constexpr model::MaskItems kExample = {1, 7, 4, 3, 2, 6, 5, 1, 3, 4, 6, 2, 7, 5};

inline model::MaskItems fill(uint8_t v) {
    model::MaskItems m;
    m.fill(v);
    return m;
}

// The error number a call raises, 0 when it raises nothing.
inline long errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace mediagroupa_test
