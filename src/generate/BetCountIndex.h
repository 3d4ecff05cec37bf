#pragma once
// BetCountIndex: a bet count written as decimal text ("2048") -> its row of
// model::BetCountTable. Created by the first generation window that needs it and kept for
// every later one; a BetCountTable that has changed since (a reload) makes it anew.
#include <QHash>
#include <QString>
#include <cstdint>

namespace generate {

const QHash<QString, int32_t>& BetCountIndex();
// The row of the exact decimal text of a bet count, -1 when the text is none.
int32_t BetCountRow(const QString& betCountText);
// The layout list item of a row: the bet count, then "[" singles "," doubles "," triples "]",
// such as 1024[4,10,0]; empty for a row outside the table.
QString BetCountItemText(int32_t row);
// Drops the index (the main window's unload); the next use builds it again.
void ReleaseBetCountIndex();

}  // namespace generate
