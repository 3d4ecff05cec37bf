#pragma once
// Puts what an import returned into the working set, in the order read, as one batch.
#include <vector>

#include "model/cQuarnelby.h"

class MediaWorkingSet;

namespace wsimport {

// Adds each media by the working set's adding rule; returns how many it took. A failed import
// hands over the media it read before the fault all the same; nothing here clears the set's
// unsaved-changes mark.
int AddImportedMedia(MediaWorkingSet& set, std::vector<model::cQuarnelby>&& media);

}  // namespace wsimport
