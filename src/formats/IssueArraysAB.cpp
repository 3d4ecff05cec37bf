#include "formats/IssueArraysAB.h"

#include "formats/IssueRefresh.h"
#include "model/BetCodes.h"
#include "model/IssueChoiceArrays.h"
#include "model/IssueTable.h"

namespace formats {

namespace {

// Runs `convert` on the issue's record, loading the record first when it was never loaded.
// The current issue is not switched: the record is read at its own position, so the
// current issue, its record and a record loaded with the other odds set stay as they were.
template <typename Convert>
std::vector<int32_t> withIssueRecord(int32_t issue, Convert convert) {
    const int32_t pos = model::IssuePosition(issue);
    if (pos < 0 || !EnsureIssueLoaded(pos)) return {};
    const model::IssueRecord* record = model::RecordAt(pos);
    if (!record) return {};
    return convert(*record);
}

}  // namespace

std::vector<int32_t> GetIssueArraysA(int32_t issue, int32_t mode) {
    return withIssueRecord(issue,
                           [mode](const model::IssueRecord& r) { return model::IssueResultArray(r, mode); });
}

std::vector<int32_t> GetIssueArraysB(const std::vector<int32_t>& items, int32_t issue, int32_t mode) {
    if (items.size() != static_cast<size_t>(model::kMatches)) return {};
    return withIssueRecord(issue, [&items, mode](const model::IssueRecord& r) {
        return model::IssueItemsToResults(r, items, mode);
    });
}

}  // namespace formats
