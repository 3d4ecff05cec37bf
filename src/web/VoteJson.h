#pragma once
// The vote-share answer (JSON) of the pool operator's site, and the small number helper of the
// working-set tools.
#include <QString>

#include "model/IssueRecord.h"

namespace web {

// Vote shares (outcome 0..2 by match 0..13) from a text holding exactly 14 entries of the
// form "n":{"1":"45.30","2":"30.20","3":"24.50"}: the value of key k for match n is stored
// divided by 100 at (k - 1, n - 1); entries for other match numbers are skipped (their cells
// stay 0). Any other number of entries gives the empty table; a key outside 1..3 fails with
// error 9 (subscript out of range).
model::SingleTable ParseVoteJson(const QString& text);
// The same reading for pasted text, where a key outside 1..3 gives the empty table: a copied
// text never stops the clipboard import.
model::SingleTable ParsePopularityText(const QString& text);

// The smallest of the three values (the name is the one the working-set tools know).
float Max3(float a, float b, float c);

}  // namespace web
