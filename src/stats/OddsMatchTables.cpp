/*
 * Empties the run tables and unpacks an author's stored base-15 number into its seven counts,
 * returning no value when that issue and author have no entry.
 */
#include "stats/OddsMatchTables.h"

#include "model/OutcomeTable.h"

namespace stats {

void OddsMatchTables::clear() {
    MatchTuples.clear();
    AuthorIssueCounts.clear();
    CurrentAuthors.clear();
    AuthorSources.clear();
    MatchSources.clear();
    SavedIssueIndex = -1;
}

std::optional<HitTuple> OddsMatchTables::Tuple(int32_t issueIndex, const QString& author) const {
    const int32_t* packed = MatchTuples.find(IssueAuthorKey{issueIndex, author});
    if (!packed) return std::nullopt;
    return model::UnpackBase15(*packed);
}

}  // namespace stats
