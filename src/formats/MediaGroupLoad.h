#pragma once
// Binding a distribution condition to its media files with the plain-group loader.
#include "groups/cFilterDist.h"

namespace formats {

// The condition's StatInit reading each side's file with LoadMediaGroup: true when every
// side it uses holds media.
bool StatInitFromFiles(groups::cFilterDist& condition);

}  // namespace formats
