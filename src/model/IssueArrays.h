#pragma once
// The members of an issue record derived from its odds, results and prizes.
#include <cstdint>

#include "model/IssueRecord.h"

namespace model {

// Recomputes, in place, the derived members of IssueTable()[issueIndex]: Probs, OddsRanks,
// OddsChoices, TiedRanks, FavOrder, AuxTable, the three hit counts, FirstPrize, ChoiceOrder,
// HomeOrder and their position arrays. A position outside the table does nothing; it never
// raises.
void CalcIssueArrays(int32_t issueIndex);
// The same for a record outside the table.
void CalcIssueArrays(IssueRecord& record);

}  // namespace model
