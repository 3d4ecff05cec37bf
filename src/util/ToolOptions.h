#pragma once
// Program options that tool windows and their engines read. The main window's start-up reads
// them from QuarnelbyCenter.ini ([Option]) and sets them here, so the tools need not reach
// into the main window; before that (and in tests) they hold their defaults.
#include <cstdint>

namespace util {

struct ToolOptions {
    // [Option] TromselAfterDot: digits after the decimal point of the average-hit bounds of
    // the Tromsel and super comparison plans.
    int32_t TromselAfterDot = 2;
    // [Option] TromselMin.
    int32_t TromselMin = 4;
};

// The program-wide values (one instance for the run).
ToolOptions& ToolOptionValues();

}  // namespace util
