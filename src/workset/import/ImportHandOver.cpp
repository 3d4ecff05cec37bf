/*
 * Moves imported media into the working set inside one batch, counts those the set accepted and
 * leaves the source vector empty.
 */
#include "workset/import/ImportHandOver.h"

#include "workset/MediaWorkingSet.h"

namespace wsimport {

int AddImportedMedia(MediaWorkingSet& set, std::vector<model::cQuarnelby>&& media) {
    if (media.empty()) return 0;
    int added = 0;
    set.BeginBatch();
    for (auto& m : media)
        if (set.AddMedia(std::move(m))) ++added;
    set.EndBatch();
    media.clear();
    return added;
}

}  // namespace wsimport
