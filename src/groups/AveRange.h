#pragma once
// The range of an average-hit plan as typed in the 平均命中 box (txtAvePara) with its 偏差 box
// (chkAveOffset): the one reader for the Tromsel window, its batch run, the Scenery window
// and the super comparison window.
//
// The text loses every "+" and is trimmed. An empty text is not usable. The offset mode is on
// when the text holds a "-" or the box is ticked. One number gives lower = upper = it; two
// numbers joined by "," give lower and upper in the order typed (not exchanged). Anything
// else (a part that is no decimal number, three parts, a value beyond a Single) is not usable
// and the plan is skipped.
//
//   "-2.11,+3.11"        lower -2.11, upper 3.11, offset on (whatever the box), usable
//   "8,11"               8, 11, offset as the box
//   "+5"                 5, 5
//   "a,b", "1,2,3", ""   not usable
//
// In offset mode the plan's bounds are the lowest expectation of its media + lower and the
// highest + upper, cut to 0..14 (groups::AverageHitBounds); otherwise lower and upper.
#include <QString>

namespace groups {

struct AveRange {
    float lower = 0;
    float upper = 0;
    bool offset = false;
    bool usable = false;
    bool operator==(const AveRange&) const = default;
};

AveRange ParseAveRange(const QString& text, bool offsetBox);

}  // namespace groups
