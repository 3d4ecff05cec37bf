/*
 * Passes StatInit a callback that turns a path into a loaded media group.
 */
#include "formats/MediaGroupLoad.h"

#include "formats/MediaLoaders.h"

namespace formats {

bool StatInitFromFiles(groups::cFilterDist& condition) {
    return condition.StatInit([](const QString& path) { return LoadMediaGroup(path); });
}

}  // namespace formats
