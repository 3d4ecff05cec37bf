/*
 * Holds the single GroupAveMemory of the program run, built on first call.
 */
#include "tools/stattools/GroupAveMemory.h"

namespace stattools {

GroupAveMemory& groupAveMemory() {
    static GroupAveMemory m;
    return m;
}

}  // namespace stattools
