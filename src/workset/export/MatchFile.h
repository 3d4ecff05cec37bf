#pragma once
// The match file of an issue for the outside data program: the issue number on the first
// line, then one line per match with its number, home team and away team, TAB-separated,
// every line ended by CR LF (GBK text). An existing file is replaced as a whole.
#include <QString>

#include "model/IssueRecord.h"

namespace wsexport {

// The text of the match file; matches without fixtures give empty team fields.
QString MatchFileText(const model::IssueRecord& issue);

// Writes the match file at path; false when it could not be written (the old file stays), with
// the reason in `error` when given.
bool WriteMatchFile(const model::IssueRecord& issue, const QString& path, QString* error = nullptr);

}  // namespace wsexport
