#pragma once
// Condition panels described by a schema: each row is a switch with its caption, the value
// box (or two, for the single bet and its hit range), the design default, how the text is
// read and which cFilter fields it sets. The condition text file, the builder of the run's
// filter and the panel widget all walk the same rows.
//   Select12Schema():   the twelve rows of the filter-select windows (frmFilterCorvel,
//                       frmFilterHarnel, the filter settings dialog).
//   FilterBat14Schema(): the fourteen rows of frmFilterBat (odds and vote measures apart).
//   Gen13Schema():      the rows of the batch generation windows: the twelve of the select
//                       windows plus 复式匹配 (a multiple, its match mode and hit range); the
//                       name and author rows are kept in the files only.
//   GenGorskSchema():   Gen13Schema() with the bet-count box of the random batch window,
//                       which lets every key code below 32 through (KeySet::Stakes).
//   TromselSchema():    the twelve rows of the select windows under the captions of the
//                       Tromsel window's 媒体过滤 page, with open decimal pairs.
#include <QString>
#include <QStringList>
#include <vector>

#include "filter/cFilter.h"

namespace batchfilter {

enum class ValueKind { Pattern, IntRange, FloatRange, SingleBet, Match };

// The cFilter fields a row sets.
enum class FilterField {
    MediaPtrn,
    AuthorPtrn,
    Stakes,
    T3,
    T1,
    T0,
    Sla,
    Slb,
    Slc,
    Degree,
    Expect,
    DegreeVote,
    ExpectVote,
    Hits,
    Match,
};

// The typed-key set of a value box.
enum class KeySet { None, Count, Stakes, Real, Kai };

struct ConditionRow {
    QString key;      // the key of its line in the condition file
    QString check;    // object name of the switch (chkMedia, chk310_0, ...)
    QString caption;  // the switch's caption
    QString box;      // object name of the value box
    ValueKind kind;
    QString defaultText;
    FilterField field;
    KeySet keys = KeySet::None;
    QString box2;  // SingleBet: the hit-range box; Match: the mode combo
    QString defaultText2;
    QString box3;  // Match: the hit-range box
    QString defaultText3;
};

struct ConditionSchema {
    QString name;
    std::vector<ConditionRow> rows;  // in the order of the condition file
    // The batch readers: decimal pairs by GetFloatRange ("a,b" is the open range) and a whole
    // number beyond a Long raises. Otherwise the filter-select readers: decimal pairs by
    // ParseSingleRange and an overflowing range simply not accepted.
    bool batchReaders = false;
    // Decimal pairs by GetFloatRange as with the batch readers ("a,b" is the open range), but
    // a number beyond its type is simply not accepted, as with the filter-select readers.
    bool openDecimalPairs = false;
    // The name and author patterns are written and read but set no filter condition.
    bool patternsInFilesOnly = false;
    // Every line of the condition text ends in CR LF (else CR LF only between lines).
    bool lineEnds = false;
    int indexOf(const QString& key) const;
};

const ConditionSchema& Select12Schema();
const ConditionSchema& FilterBat14Schema();
const ConditionSchema& Gen13Schema();
const ConditionSchema& GenGorskSchema();
const ConditionSchema& TromselSchema();

// The match mode of a 复式匹配 mode text (trimmed): 精确匹配 0, 反向匹配 2, 相似匹配 3, any other 1.
int32_t MatchTypeOf(const QString& modeText);

// The panel as values: one entry per schema row.
struct ConditionState {
    bool on = false;
    QString text;
    QString text2;              // SingleBet: the hit range; Match: the mode text
    QString text3 = QString();  // Match: the hit range
    bool operator==(const ConditionState&) const = default;
};
using ConditionValues = std::vector<ConditionState>;

// Every switch off, every box at its design text.
ConditionValues DefaultValues(const ConditionSchema& schema);

// A new cFilter from the ticked rows whose texts are accepted. Every range text is read,
// ticked or not: with the batch readers a whole number beyond a Long raises vb::Error 6. A
// single bet that does not give 14 codes leaves its row out.
// raiseOverflow: a whole-number bound beyond a Long (or a decimal one beyond a Single) in any
// range box, switched on or not, raises vb::Error 6 instead of dropping that condition (the
// schemas with the batch readers always raise). With `tickedOnly` only the ticked rows raise;
// a row that is switched off is left out whatever its box holds.
filter::cFilter BuildConditions(const ConditionSchema& schema, const ConditionValues& values,
                                bool raiseOverflow = false, bool tickedOnly = false);

// The condition text: one line per row, key TAB value(s), TAB "0" when switched off, CR LF
// between lines and none after the last. A value never breaks its line: CR and LF are left
// out, a TAB is written as a blank.
QString WriteConditions(const ConditionSchema& schema, const ConditionValues& values);
// Applies a condition text; lines of unknown keys are skipped. The number of lines applied.
int ReadConditions(const ConditionSchema& schema, const QString& text, ConditionValues& values);

// The second field of the last line keyed `key` (at least two fields); null when none.
QString ConditionLineField(const QString& text, const QString& key);

// frmFilterBat's names for its panel.
inline filter::cFilter BuildBatFilter(const ConditionValues& v) {
    return BuildConditions(FilterBat14Schema(), v);
}
inline QString WriteBatConditions(const ConditionValues& v) {
    return WriteConditions(FilterBat14Schema(), v);
}
inline int ReadBatConditions(const QString& text, ConditionValues& v) {
    return ReadConditions(FilterBat14Schema(), text, v);
}

// The characters a value box of this set admits besides the control codes; txtStakes also
// lets every code below 32 through (the negative codes of double-byte characters).
bool ConditionKeyPasses(KeySet set, int code);
// 14 bare result characters ("3", "1", "0", "*", "?") written with "-" between them.
QString DashKaiText(const QString& text);

}  // namespace batchfilter
