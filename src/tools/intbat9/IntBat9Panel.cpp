/*
 * Turns texts and button presses of the set-up window into checked values, and numbers into
 * display texts. The functions keep no state and touch no widget; doubtful input comes back as
 * nullopt or 0, so the caller decides what to leave unchanged.
 */
#include "tools/intbat9/IntBat9Panel.h"

#include <QDir>
#include <cmath>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "platform/ui/ModifierState.h"
#include "platform/vb/VbNumeric.h"

namespace intbat9 {

std::optional<int64_t> GamesOfText(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text.trimmed());
    // The limit lies below 2^53, so the whole number is exact in a double and the cast cannot
    // overflow. The negated comparison also turns NaN away.
    if (!v || !(std::fabs(*v) < 9.0e15)) return std::nullopt;
    return int64_t(std::nearbyint(*v));
}

QStringList LayoutItems(int32_t n) {
    QStringList items;
    for (int32_t bets : model::BetCountsUpTo(n)) {
        const int32_t row = generate::BetCountRow(QString::number(bets));
        if (row < 0) continue;
        const model::BetCountRecord& r = model::BetCountTable[size_t(row)];
        // Singles are what remains of n: 6 bets are one double and one triple, so for n 14 the
        // item reads "6[12,1,1]".
        items << QStringLiteral("%1[%2,%3,%4]")
                     .arg(bets)
                     .arg(n - r.Triples - r.Doubles)
                     .arg(r.Doubles)
                     .arg(r.Triples);
    }
    return items;
}

int32_t LayoutBetCount(const QString& item) {
    const qsizetype at = item.indexOf(QLatin1Char('['));
    bool ok = false;
    const int32_t v = (at < 0 ? item : item.left(at)).toInt(&ok);
    return ok ? v : 0;
}

std::optional<GameBoxes> GameBoxesAfterClick(const GameBoxes& boxes, bool all, int shift,
                                             const QString& gamesText) {
    GameBoxes out{};
    if (shift == ui::kShiftMask) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = !boxes[i];
    } else if (shift == ui::kCtrlMask) {
        const std::optional<int64_t> n = GamesOfText(gamesText);
        if (!n || *n < 0 || *n > 14) return std::nullopt;
        for (size_t i = 0; i < out.size(); ++i) out[i] = int64_t(i) < *n;
    } else {
        out.fill(all);
    }
    return out;
}

std::optional<int> StoredListIndex(const QString& text, int count) {
    const std::optional<double> v = vb::parseNumber(text);
    // Tested before and after rounding: with count 14, 13.6 passes here, rounds to 14 and is
    // refused below.
    if (!v || !(*v >= 0.0) || !(*v < double(count))) return std::nullopt;
    const double whole = std::nearbyint(*v);
    if (whole >= double(count)) return std::nullopt;
    return int(whole);
}

QString TaskTotalText(int64_t media, int64_t stakes) {
    return QStringLiteral("%1条，%2注。").arg(media).arg(stakes);
}

QString DefaultOutputTemplate() {
    return QDir::homePath() + QStringLiteral("/足彩媒体/<期号>_<依据>_<注数>_Q<次序>_<条数>_<组号>.txt");
}

}  // namespace intbat9
