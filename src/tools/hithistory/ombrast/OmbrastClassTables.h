#pragma once
// The two class tables of the match-range statistics (model::AmountClassTable and
// model::ExpectClassTable, read by cQuarnelby::XClass) and the class files they come from:
// QuarnelbyCenter.class.txt (bet-count classes) and QuarnelbyCenter.expect.txt (expected-hit
// classes) in the program folder.
#include <QString>

namespace ombrast {

QString BetCountClassFile();  // QuarnelbyCenter.class.txt
QString ExpectClassFile();    // QuarnelbyCenter.expect.txt

// Fills both tables in place. With a switch on and its file present the classes come from
// the file's text, otherwise from "0-4782969" (bet counts) or "0-999999" (expected hits); a
// table that comes out empty gets that single class.
void LoadClassTables(bool betCountClassesOn, bool expectClassesOn);

// Both tables empty (the window does this when it opens).
void ClearClassTables();

// The tables as text: one line "low - high" per bet-count class, two empty lines, one line
// per expected-hit class (reals as their shortest text); every line ended by CR LF.
QString ClassTablesText();

}  // namespace ombrast
