#pragma once
// The typing rules of the Tromsel window's text boxes: a typed key passes when it is a control
// code (1..31) or one of the box's characters; everything else, 0 and the negative codes of
// double-byte characters included, is dropped. txtStakes lets every code below 32 pass (so
// double-byte characters can be typed), txtZsmPara_2 and txtZsmPara_3 take any key. Pasted
// text is not filtered; the readers take any text.
//
//   box                                  characters
//   txt310_0 .. txt310_5, txtHits        digits ","
//   txtStakes                            digits "," (and every code below 32)
//   txtDegree, txtExpect                 digits "," "."
//   txtKai                               "0" "1" "3" "-" "*" "?"
//   txtTromsel_0 .. txtTromsel_17        digits ","
//   txtMin, txtMax, txtSpecialSame,
//   txtSpecialMin, txtSpecialMax,
//   txtFrom, txtSize                     digits
//   txtAvePara                           digits "-" "." "+" ","
//   txtTromselBasic, txtTromselSuper,
//   txtZsmPara_0, txtZsmPara_1           digits "-"
//   txtZsmPara_2, txtZsmPara_3           any key
// Boxes not listed (paths, txtTromselZcp, the pattern combos) take any key.
#include <QString>
#include <vector>

namespace tromsel {

struct TromselBoxKeys {
    QString box;              // the object name of the box
    QString allowed;          // its characters (besides the control codes)
    bool belowSpace = false;  // every code below 32 passes (txtStakes)
    bool any = false;         // no rule
};

// Every box with a rule, in the order of the table above.
const std::vector<TromselBoxKeys>& TromselKeyTable();
// The rule of a box; a box without one takes any key.
TromselBoxKeys TromselKeysOf(const QString& box);
// Whether a typed code reaches the box.
bool TromselKeyPasses(const TromselBoxKeys& rule, int code);

}  // namespace tromsel
