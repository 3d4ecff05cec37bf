/*
 * Evaluates numbered match conditions against media, as a number or as the list of agreeing
 * matches. A MatchConditionTable is built once from text and turns each condition's pattern into
 * masks up front, so evaluating many media does not parse again. Lookups go through At, where a
 * null pointer stands for every unusable condition, and the value functions turn that into -1 or
 * an empty text. Beside this stand two text helpers and two record tables that live as long as the
 * program.
 */
#include "stats/MatchKernel.h"

#include <limits>

#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/turns/Touch.h"

namespace stats {

namespace MatchKernel_detail {

// The recognised condition, or nullptr for a media without 14 masks.
const PreparedCondition* conditionFor(const model::cQuarnelby& media, const MatchConditionTable& table,
                                      int32_t position) {
    // At already covers a bad position and a condition without masks, so this one pointer test is
    // enough before the media's own masks are checked.
    const PreparedCondition* c = table.At(position);
    if (!c || !media.hasItems()) return nullptr;
    return c;
}

}  // namespace MatchKernel_detail

MatchConditionTable::MatchConditionTable(std::vector<formats::MatchCondition> conditions, int32_t markedIndex)
    : conditions_(std::move(conditions)), markedIndex_(markedIndex) {
    prepared_.resize(conditions_.size());
    // Reads conditions_, not the parameter, which has been moved from. Each condition gets an
    // entry even when its pattern is unusable, so positions stay the same in both vectors.
    for (size_t i = 0; i < conditions_.size(); ++i) {
        const formats::MatchCondition& c = conditions_[i];
        PreparedCondition& p = prepared_[i];
        p.MatchType = c.Mode;
        p.CtnFlag = c.Consecutive;
        if (c.Items.isEmpty()) continue;
        const model::cQuarnelby m = formats::ParseMediaTextLine(c.Items);
        // A pattern without bets or masks leaves Masks empty, which is the mark At takes for "no
        // condition".
        if (m.Amount() > 0 && m.hasItems()) p.Masks = m.Items();
    }
}

MatchConditionTable MatchConditionTable::FromText(const QString& text) {
    int32_t marked = 0;
    std::vector<formats::MatchCondition> lines = formats::ParseMatchLines(text, marked);
    return MatchConditionTable(std::move(lines), marked);
}

const PreparedCondition* MatchConditionTable::At(int32_t position) const {
    if (position < 0 || position >= Count()) return nullptr;
    const PreparedCondition& p = prepared_[static_cast<size_t>(position)];
    // The pointer leads into prepared_, so it must not outlive the table.
    return p.Masks.empty() ? nullptr : &p;
}

int32_t MatchConditionValue(const model::cQuarnelby& media, const MatchConditionTable& table,
                            int32_t position) {
    const PreparedCondition* c = MatchKernel_detail::conditionFor(media, table, position);
    if (!c) return -1;
    const int32_t n = media.MediaMatch(c->Masks, c->MatchType, c->CtnFlag);
    // Any negative result becomes -1, so callers have one value to test for "no result".
    return n >= 0 ? n : -1;
}

QString MatchConditionCount(const model::cQuarnelby& media, const MatchConditionTable& table,
                            int32_t position) {
    const int32_t n = MatchConditionValue(media, table, position);
    return n >= 0 ? QString::number(n) : QString();
}

QString MatchConditionList(const model::cQuarnelby& media, const MatchConditionTable& table,
                           int32_t position) {
    const PreparedCondition* c = MatchKernel_detail::conditionFor(media, table, position);
    if (!c) return QString();
    return media.MediaMatchList(c->Masks, c->MatchType);
}

void ParseNumberAB(const QString& text, int32_t& number, int32_t& letter) {
    number = -1;
    letter = -1;
    // The expression object is shared, so the pattern is set on each call and does not rely on
    // what an earlier user left.
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(QStringLiteral("(\\d+?)([A|B])"));
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        bool ok = false;
        const qlonglong n = text.mid(m.groupStart[0], m.groupLength[0]).toLongLong(&ok);
        // Number and letter are set together or not at all: "12A" gives 12 and 65, while digits
        // beyond the int32_t range leave both at -1.
        if (ok && n <= std::numeric_limits<int32_t>::max()) {
            number = static_cast<int32_t>(n);
            letter = text.at(m.groupStart[1]).unicode();
        }
        return false;  // the first match only
    });
}

QString JoinItemRange(const QStringList& items, int32_t start, int32_t end, const QString& separator) {
    QString out;
    for (int32_t i = start; i <= end; ++i) {
        if (i < 0 || i >= items.size()) continue;
        // Only an empty item at start is dropped with its separator; later empty ones keep theirs.
        // With ",", the items "a", "", "b" give "a,,b", but "", "b" give "b".
        if (i == start && items[i].isEmpty()) continue;
        out += items[i];
        out += separator;
    }
    // Removes the separator behind the last item by cutting one character, so the separator has to
    // be exactly one character long.
    if (!out.isEmpty()) out.chop(1);
    return out;
}

std::vector<MatchRecord>& ProMatchTable() {
    // Touched on each call, before the reference is handed out. The vector is built on the first
    // call and shared by all callers, so changes made through the reference persist.
    turns::Touch(turns::state::MatchTables);
    static std::vector<MatchRecord> table;
    return table;
}

std::vector<MatchRecord>& AveMatchTable() {
    // The same state tag as in ProMatchTable, although the two tables are separate vectors.
    turns::Touch(turns::state::MatchTables);
    static std::vector<MatchRecord> table;
    return table;
}

}  // namespace stats
