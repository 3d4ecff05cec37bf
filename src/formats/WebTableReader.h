#pragma once
// Readers that build media or single bets from text that is not a media line: a row of a
// media table on a downloaded page, a single bet with wildcards, the picks written at the end
// or start of a pasted text, and the per-match hints of a pasted article.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/GlobalTables.h"
#include "model/cQuarnelby.h"

namespace formats {

// The last non-empty author that ParseHtmlMediaTable saw, over all tasks and pages; a row with
// an empty author cell takes it. Empty at program start.
extern QString LastTableAuthor;

// One row of a media-board table: `cells` holds the texts of the row's TD cells in order (tags
// and outer blanks removed). `task` says how many cells a media row has, which cell holds the
// author and which hold the picks (1-based). Nothing for a row that is no media: another cell
// count, no picks, 4,000,000 bets or more, or a header word as author.
std::optional<model::cQuarnelby> ParseHtmlMediaTable(const QStringList& cells, const model::TaskDef& task);
// The same with the task at `Index` of model::TaskDefs; nothing for an index outside it.
std::optional<model::cQuarnelby> ParseHtmlMediaTable(const QStringList& cells, int32_t Index);

// A single bet with wildcards found in the text, as 14 outcome codes (0 "3", 1 "1", 2 "0",
// 3 anything else); empty when the text holds none.
std::vector<int32_t> ParseStakePattern(const QString& Text);

// The 14 dash or comma joined picks at the very end of the text, or else at its very start.
// Always a new record; without items (Amount -1) when neither is there. Name and author are
// not set.
model::cQuarnelby MediaFromText(const QString& Text);

// The picks an article gives match by match after "推介：", "推荐：" or "参考：" (full-width
// colon); the first 14 hints make the items. Without items when there are fewer than 14.
model::cQuarnelby ParseMediaHints(const QString& Text);

}  // namespace formats
