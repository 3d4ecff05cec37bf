/*
 * Decides which typed characters each text box of the window takes. The table of rules is built on
 * the first call and not changed afterwards, so references to it stay valid. TromselKeysOf looks a
 * rule up by box name, and TromselKeyPasses tests one character code against that rule.
 */
#include "tools/tromsel/TromselKeys.h"

#include "platform/ui/KeyFilter.h"

namespace tromsel {

namespace TromselKeys_detail {

std::vector<TromselBoxKeys> makeTable() {
    const QString digits = QStringLiteral("0123456789");
    const QString pairs = digits + QStringLiteral(",");
    const QString decimals = pairs + QStringLiteral(".");
    const QString dashed = digits + QStringLiteral("-");
    std::vector<TromselBoxKeys> t;
    // The numbered names start at 0: txt310_0 to txt310_5 here, txtTromsel_0 to txtTromsel_17
    // below.
    for (int i = 0; i < 6; ++i) t.push_back({QStringLiteral("txt310_%1").arg(i), pairs});
    t.push_back({QStringLiteral("txtHits"), pairs});
    t.push_back({QStringLiteral("txtStakes"), pairs, true});
    t.push_back({QStringLiteral("txtDegree"), decimals});
    t.push_back({QStringLiteral("txtExpect"), decimals});
    t.push_back({QStringLiteral("txtKai"), QStringLiteral("013-*?")});
    for (int i = 0; i < 18; ++i) t.push_back({QStringLiteral("txtTromsel_%1").arg(i), pairs});
    for (const char* box :
         {"txtMin", "txtMax", "txtSpecialSame", "txtSpecialMin", "txtSpecialMax", "txtFrom", "txtSize"})
        t.push_back({QString::fromLatin1(box), digits});
    t.push_back({QStringLiteral("txtAvePara"), digits + QStringLiteral("-.+,")});
    for (const char* box : {"txtTromselBasic", "txtTromselSuper", "txtZsmPara_0", "txtZsmPara_1"})
        t.push_back({QString::fromLatin1(box), dashed});
    t.push_back({QStringLiteral("txtZsmPara_2"), QString(), false, true});
    t.push_back({QStringLiteral("txtZsmPara_3"), QString(), false, true});
    return t;
}

}  // namespace TromselKeys_detail

const std::vector<TromselBoxKeys>& TromselKeyTable() {
    static const std::vector<TromselBoxKeys> table = TromselKeys_detail::makeTable();
    return table;
}

TromselBoxKeys TromselKeysOf(const QString& box) {
    for (const TromselBoxKeys& k : TromselKeyTable())
        if (k.box == box) return k;
    // A box missing from the table gets the same rule as txtZsmPara_2, so a misspelt name raises
    // no error.
    return {box, QString(), false, true};
}

bool TromselKeyPasses(const TromselBoxKeys& rule, int code) {
    // Tested first, so the empty character list of such a rule is never consulted.
    if (rule.any) return true;
    // Codes below 32 are control characters such as Backspace (8) and Enter (13).
    if (rule.belowSpace && code < 32) return true;
    return ui::keyPasses(rule.allowed, code);
}

}  // namespace tromsel
