/*
 * Gives out one options object, built with its defaults on first use.
 */
#include "util/ToolOptions.h"

namespace util {

ToolOptions& ToolOptionValues() {
    static ToolOptions values;
    return values;
}

}  // namespace util
