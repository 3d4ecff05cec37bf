/*
 * Holds the row tables that describe each window's conditions and converts a window's values into
 * a filter, into tab-separated text and back. Values are matched to rows by index, while lines of
 * text are matched by the row's key, so row order may differ between a file and a schema but keys
 * may not. Whether a row is ticked is carried in the text by the number of fields on its line,
 * which ties WriteConditions and ReadConditions closely together. The schemas are built once on
 * first use and handed out by reference; some are copies of another schema with a few rows
 * changed.
 */
#include "tools/batchfilter/ConditionSchema.h"

#include <algorithm>

#include "formats/MediaLineParser.h"
#include "model/BetCodes.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/mediafilter/FilterPanel.h"
#include "util/RangeTexts.h"

namespace batchfilter {

namespace ConditionSchema_detail {

// Keys, captions and defaults go through UTF-8 because they hold Chinese text; the object names
// are plain Latin. The second and third boxes and their defaults are left for the caller to fill
// in.
ConditionRow row(const char* key, const char* check, const char* caption, const char* box, ValueKind kind,
                 const char* def, FilterField field, KeySet keys) {
    ConditionRow r;
    r.key = QString::fromUtf8(key);
    r.check = QString::fromLatin1(check);
    r.caption = QString::fromUtf8(caption);
    r.box = QString::fromLatin1(box);
    r.kind = kind;
    r.defaultText = QString::fromUtf8(def);
    r.field = field;
    r.keys = keys;
    return r;
}

// The three arrays run in parallel, so an entry must be added or moved in all of them. Index 0
// becomes chk310_0 with txt310_0, default "5,13" and field T3.
void addCounts(std::vector<ConditionRow>& rows) {
    static const char* const captions[] = {"胜局：", "平局：", "负局：", "首选：", "次选：", "末选："};
    static const char* const defaults[] = {"5,13", "4,12", "3,11", "6,14", "5,13", "4,12"};
    static const FilterField fields[] = {FilterField::T3,  FilterField::T1,  FilterField::T0,
                                         FilterField::Sla, FilterField::Slb, FilterField::Slc};
    for (int i = 0; i < 6; ++i) {
        const QString caption = QString::fromUtf8(captions[i]);
        ConditionRow r = row("", "", "", "", ValueKind::IntRange, defaults[i], fields[i], KeySet::Count);
        // The key is the caption without its full-width colon: "胜局：" gives "胜局". Rewording a
        // caption therefore changes the key under which saved files are read.
        r.key = caption.left(2);
        r.caption = caption;
        r.check = QStringLiteral("chk310_%1").arg(i);
        r.box = QStringLiteral("txt310_%1").arg(i);
        rows.push_back(r);
    }
}

// This row has two values: text is the bet and text2 the range of hits.
ConditionRow hitsRow() {
    ConditionRow r = row("单注命中", "chkHits", "单注：", "txtKai", ValueKind::SingleBet,
                         "3-3-3-3-3-3-3-3-3-3-3-3-3-3", FilterField::Hits, KeySet::Kai);
    r.box2 = QStringLiteral("txtHits");
    r.defaultText2 = QStringLiteral("6,12");
    return r;
}

// The Gen-13, Gen-Gorsk and Tromsel-12 schemas start as copies of this one, so a change here
// reaches them too. The order of the rows is also the order of the lines in an export.
ConditionSchema makeSelect12() {
    ConditionSchema s;
    s.name = QStringLiteral("Select-12");
    s.rows = {
        row("媒体名称", "chkMedia", "媒体名称：", "cboMedia", ValueKind::Pattern, ".*",
            FilterField::MediaPtrn, KeySet::None),
        row("媒体作者", "chkAuthor", "媒体作者：", "cboAuthor", ValueKind::Pattern, ".*",
            FilterField::AuthorPtrn, KeySet::None),
        row("注数范围", "chkStakes", "注数范围：", "txtStakes", ValueKind::IntRange, "128,2048",
            FilterField::Stakes, KeySet::Stakes),
        row("冷热指数", "chkDegree", "冷热指数：", "txtDegree", ValueKind::FloatRange, "98.2,128.8",
            FilterField::Degree, KeySet::Real),
        row("期望命中", "chkExpect", "期望命中：", "txtExpect", ValueKind::FloatRange, "8.2,13.6",
            FilterField::Expect, KeySet::Real),
    };
    addCounts(s.rows);
    s.rows.push_back(hitsRow());
    return s;
}

// Its decimal rows have keys of their own, so a file from a Select-12 window does not fill them;
// ReadConditions passes over keys it does not know. The panel looks up 赔率期望 and 投票冷热 by name to
// arrange the display, so renaming them here means changing them there.
ConditionSchema makeFilterBat14() {
    ConditionSchema s;
    s.name = QStringLiteral("FilterBat-14");
    // Lets a numeric overflow in a range leave BuildConditions as an exception, whatever its
    // raiseOverflow argument says.
    s.batchReaders = true;
    s.rows = {
        row("媒体名称", "chkMedia", "媒体名称：", "cboMedia", ValueKind::Pattern, ".*",
            FilterField::MediaPtrn, KeySet::None),
        row("媒体作者", "chkAuthor", "媒体作者：", "cboAuthor", ValueKind::Pattern, ".*",
            FilterField::AuthorPtrn, KeySet::None),
        row("注数范围", "chkStakes", "注数范围：", "txtStakes", ValueKind::IntRange, "128,2048",
            FilterField::Stakes, KeySet::Stakes),
        row("赔率冷热", "chkDegree", "赔率冷热：", "txtDegree", ValueKind::FloatRange, "100.1,110.8",
            FilterField::Degree, KeySet::Real),
        row("赔率期望", "chkExpect", "赔率期望：", "txtExpect", ValueKind::FloatRange, "8.2,10.2",
            FilterField::Expect, KeySet::Real),
        row("投票冷热", "chkDegreeVote", "投票冷热：", "txtDegreeVote", ValueKind::FloatRange, "111.1,122.2",
            FilterField::DegreeVote, KeySet::None),
        row("投票期望", "chkExpectVote", "投票期望：", "txtExpectVote", ValueKind::FloatRange, "8.5,10.6",
            FilterField::ExpectVote, KeySet::None),
    };
    addCounts(s.rows);
    s.rows.push_back(hitsRow());
    return s;
}

ConditionSchema makeGen13() {
    ConditionSchema s = makeSelect12();
    s.name = QStringLiteral("Gen-13");
    // The two patterns are still shown, written and read, but BuildConditions leaves them out of
    // the filter.
    s.patternsInFilesOnly = true;
    s.lineEnds = true;
    // Adjusts the copied rows in place. Keys stay as they were, so condition lines remain readable
    // across the schemas.
    for (ConditionRow& r : s.rows) {
        if (r.field == FilterField::Stakes) r.keys = KeySet::Count;
        if (r.kind == ValueKind::SingleBet) {
            r.caption = QStringLiteral("单注命中：");
            r.box = QStringLiteral("txtSingle");
        }
    }
    // The one row with three values: the multiple bet in text, the match mode in text2 and the hit
    // range in text3.
    ConditionRow m = row("复式匹配", "chkMatch", "复式匹配：", "txtMatch", ValueKind::Match,
                         "31-31-31-31-31-31-31-31-31-31-31-31-31-31", FilterField::Match, KeySet::None);
    m.box2 = QStringLiteral("cboMatch");
    m.defaultText2 = QStringLiteral("模糊匹配");
    m.box3 = QStringLiteral("txtRange");
    m.defaultText3 = QStringLiteral("3,9");
    s.rows.push_back(m);
    return s;
}

ConditionSchema makeGenGorsk() {
    ConditionSchema s = makeGen13();
    s.name = QStringLiteral("Gen-Gorsk");
    // Puts back the key set that makeGen13() replaced with Count.
    for (ConditionRow& r : s.rows)
        if (r.field == FilterField::Stakes) r.keys = KeySet::Stakes;
    return s;
}

ConditionSchema makeTromsel() {
    ConditionSchema s = makeSelect12();
    s.name = QStringLiteral("Tromsel-12");
    // Decimal ranges are then read by GetFloatRange, as with batchReaders, but an overflow still
    // counts as an unusable range unless the caller asks for it to be raised.
    s.openDecimalPairs = true;
    // Only captions change here. The keys remain those of Select-12, so either schema reads the
    // other's files.
    for (ConditionRow& r : s.rows) {
        switch (r.field) {
            case FilterField::MediaPtrn:
                r.caption = QStringLiteral("名称：");
                break;
            case FilterField::AuthorPtrn:
                r.caption = QStringLiteral("作者：");
                break;
            case FilterField::Stakes:
                r.caption = QStringLiteral("注数：");
                break;
            case FilterField::Degree:
                r.caption = QStringLiteral("冷热：");
                break;
            case FilterField::Expect:
                r.caption = QStringLiteral("期望：");
                break;
            case FilterField::Hits:
                r.caption = QStringLiteral("单注：");
                break;
            default:
                break;
        }
    }
    return s;
}

// False means that the text gives no usable range and the caller leaves the condition out. A
// vb::Error becomes false here unless the schema or the caller wants it passed on.
bool intRange(const ConditionSchema& s, const QString& text, int32_t& lo, int32_t& hi, bool raise) {
    if (s.batchReaders || raise) return util::GetIntRange(text, lo, hi);  // overflow goes to the caller
    try {
        return util::GetIntRange(text, lo, hi);
    } catch (const vb::Error&) {
        return false;
    }
}

// The schema also chooses the parser here, so the same text may be read differently from one
// window to another. The rule for errors is the one in intRange().
bool floatRange(const ConditionSchema& s, const QString& text, float& lo, float& hi, bool raise) {
    try {
        return s.batchReaders || s.openDecimalPairs ? util::GetFloatRange(text, lo, hi)
                                                    : util::ParseSingleRange(text, lo, hi);
    } catch (const vb::Error&) {
        if (s.batchReaders || raise) throw;
        return false;
    }
}

void setInt(filter::cFilter& f, FilterField field, int32_t lo, int32_t hi) {
    switch (field) {
        case FilterField::Stakes:
            // The filter holds the bet count as float, which is exact for whole numbers up to
            // 16777216; 16777217 would be stored as 16777216.
            f.Stakes_Min = float(lo), f.Stakes_Max = float(hi);
            break;
        case FilterField::T3:
            f.t3_min = lo, f.t3_max = hi;
            break;
        case FilterField::T1:
            f.t1_min = lo, f.t1_max = hi;
            break;
        case FilterField::T0:
            f.t0_min = lo, f.t0_max = hi;
            break;
        case FilterField::Sla:
            f.sla_min = lo, f.sla_max = hi;
            break;
        case FilterField::Slb:
            f.slb_min = lo, f.slb_max = hi;
            break;
        case FilterField::Slc:
            f.slc_min = lo, f.slc_max = hi;
            break;
        default:
            break;
    }
}

// A new decimal field needs a case here. Without one its row would be parsed and then dropped by
// the default branch without any sign.
void setFloat(filter::cFilter& f, FilterField field, float lo, float hi) {
    switch (field) {
        case FilterField::Degree:
            f.Degree_Min = lo, f.Degree_Max = hi;
            break;
        case FilterField::Expect:
            f.Expect_Min = lo, f.Expect_Max = hi;
            break;
        case FilterField::DegreeVote:
            f.DegreeVote_Min = lo, f.DegreeVote_Max = hi;
            break;
        case FilterField::ExpectVote:
            f.ExpectVote_Min = lo, f.ExpectVote_Max = hi;
            break;
        default:
            break;
    }
}

// A value as written into its line: CR and LF left out, a TAB as a blank.
QString lineValue(QString v) {
    // A stray TAB would add a field, and ReadConditions takes the tick from the field count: a
    // ticked pattern "a", TAB, "b" would come back as "a" and unticked. A line break would split
    // the entry in two. The change is one-way, as reading does not restore the TAB.
    v.remove(QChar('\r'));
    v.remove(QChar('\n'));
    v.replace(QChar('\t'), QChar(' '));
    return v;
}

}  // namespace ConditionSchema_detail

int ConditionSchema::indexOf(const QString& key) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key) return int(i);
    return -1;
}

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference, as the panel does. The same goes for the schema functions below.
const ConditionSchema& Select12Schema() {
    static const ConditionSchema s = ConditionSchema_detail::makeSelect12();
    return s;
}

const ConditionSchema& FilterBat14Schema() {
    static const ConditionSchema s = ConditionSchema_detail::makeFilterBat14();
    return s;
}

const ConditionSchema& Gen13Schema() {
    static const ConditionSchema s = ConditionSchema_detail::makeGen13();
    return s;
}

const ConditionSchema& GenGorskSchema() {
    static const ConditionSchema s = ConditionSchema_detail::makeGenGorsk();
    return s;
}

const ConditionSchema& TromselSchema() {
    static const ConditionSchema s = ConditionSchema_detail::makeTromsel();
    return s;
}

// The mode is taken from the text because the combo can be edited. Blanks around it are ignored,
// and whatever is not one of the three texts below, including 模糊匹配 and an empty text, counts as 1.
// The numbers follow the order of the items in the panel's combo, 0 to 3.
int32_t MatchTypeOf(const QString& modeText) {
    const QString t = modeText.trimmed();
    if (t == QStringLiteral("精确匹配")) return 0;
    if (t == QStringLiteral("反向匹配")) return 2;
    if (t == QStringLiteral("相似匹配")) return 3;
    return 1;
}

// Each row starts unticked but with its default text, so that ticking it gives a usable condition
// at once.
ConditionValues DefaultValues(const ConditionSchema& schema) {
    ConditionValues v;
    for (const ConditionRow& r : schema.rows)
        v.push_back({false, r.defaultText, r.defaultText2, r.defaultText3});
    return v;
}

// Puts the ticked rows into a fresh filter; a row that is unticked or cannot be read leaves the
// filter's initial setting alone. Unticked ranges are parsed all the same, because an overflow in
// them may have to be reported.
filter::cFilter BuildConditions(const ConditionSchema& schema, const ConditionValues& values,
                                bool raiseOverflow, bool tickedOnly) {
    using namespace ConditionSchema_detail;
    filter::cFilter f;
    for (size_t i = 0; i < schema.rows.size() && i < values.size(); ++i) {
        const ConditionRow& r = schema.rows[i];
        const ConditionState& v = values[i];
        // With raiseOverflow set, an unticked row raises too unless tickedOnly is given. A schema
        // with batchReaders raises in either case, since its readers do not depend on this flag.
        const bool raise = raiseOverflow && (v.on || !tickedOnly);
        switch (r.kind) {
            case ValueKind::Pattern:
                if (schema.patternsInFilesOnly) break;
                // An empty pattern sets no condition even when its row is ticked.
                if (v.on && !v.text.isEmpty())
                    (r.field == FilterField::MediaPtrn ? f.MediaPtrn : f.AuthorPtrn) = v.text;
                break;
            case ValueKind::IntRange: {
                int32_t lo = 0, hi = 0;
                // The parse stands before the test of the tick on purpose: the other way round, an
                // unticked row would be skipped and its overflow go unnoticed.
                if (intRange(schema, v.text, lo, hi, raise) && v.on) setInt(f, r.field, lo, hi);
                break;
            }
            case ValueKind::FloatRange: {
                float lo = 0, hi = 0;
                if (floatRange(schema, v.text, lo, hi, raise) && v.on) setFloat(f, r.field, lo, hi);
                break;
            }
            case ValueKind::SingleBet: {
                int32_t lo = 0, hi = 0;
                if (!intRange(schema, v.text2, lo, hi, raise) || !v.on) break;
                QString kai = v.text;
                // Line breaks are taken out before parsing, as the text may have come in with them
                // from another box.
                kai.remove(QChar('\r'));
                kai.remove(QChar('\n'));
                // Bet and hit range are set together or not at all: a bet that does not parse
                // drops the range with it.
                if (const auto stake = model::Str2WildStake(kai)) {
                    f.setStake(std::vector<int32_t>(stake->begin(), stake->end()));
                    f.setHits_Min(lo);
                    f.setHits_Max(hi);
                }
                break;
            }
            case ValueKind::Match: {
                int32_t lo = 0, hi = 0;
                if (!intRange(schema, v.text3, lo, hi, raise) || !v.on) break;
                const model::cQuarnelby m = formats::ParseMediaTextLine(v.text);
                // A text that yields no bets sets no match condition, even though its hit range
                // was readable.
                if (m.Amount() <= 0) break;
                f.setItems(m.Items());
                f.setMatch_Min(lo);
                f.setMatch_Max(hi);
                f.setMatch_Type(MatchTypeOf(v.text2));
                break;
            }
        }
    }
    return f;
}

// One line per row: key, TAB, value, then the further values of the single bet and the match row.
// An unticked row gets one extra field "0". A ticked bet count is written as 注数范围, TAB, 128,2048
// and has two fields; unticked it has three.
QString WriteConditions(const ConditionSchema& schema, const ConditionValues& values) {
    using ConditionSchema_detail::lineValue;
    const QChar tab('\t');
    QStringList lines;
    for (size_t i = 0; i < schema.rows.size() && i < values.size(); ++i) {
        const ConditionRow& r = schema.rows[i];
        const ConditionState& v = values[i];
        QString line = r.key + tab + lineValue(v.text);
        if (r.kind == ValueKind::SingleBet) line += tab + lineValue(v.text2);
        if (r.kind == ValueKind::Match) line += tab + lineValue(v.text2) + tab + lineValue(v.text3);
        if (!v.on) line += tab + QStringLiteral("0");
        lines << line;
    }
    QString out = lines.join(QStringLiteral("\r\n"));
    // Lines are otherwise only separated, so the last one ends without a line break.
    if (schema.lineEnds && !lines.isEmpty()) out += QStringLiteral("\r\n");
    return out;
}

// Overwrites the rows named in the text and leaves the others as passed in. If a key occurs twice
// the later line wins, and both are counted in the result.
int ReadConditions(const ConditionSchema& schema, const QString& text, ConditionValues& values) {
    // A list that is too short is filled up with default states, so each row index found below is
    // valid.
    if (values.size() < schema.rows.size()) values.resize(schema.rows.size());
    int applied = 0;
    for (const QString& line : text::splitLineEnds(text)) {
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QChar('\t'));
        // A line without a TAB has no value and is skipped, as is one whose key the schema does
        // not have. Keys are compared exactly, blanks included.
        if (f.size() < 2) continue;
        const int i = schema.indexOf(f[0]);
        if (i < 0) continue;
        ConditionState& v = values[size_t(i)];
        v.text = f[1];
        if (schema.rows[size_t(i)].kind == ValueKind::SingleBet) {
            // A shorter line keeps the earlier hit range.
            if (f.size() > 2) v.text2 = f[2];
            // Bet and range make three fields when ticked; the extra "0" makes four. The count
            // alone decides and the content of the extra field is not looked at, so a line with
            // only the bet also reads as off.
            v.on = f.size() == 3;
        } else if (schema.rows[size_t(i)].kind == ValueKind::Match) {
            if (f.size() > 2) v.text2 = f[2];
            if (f.size() > 3) v.text3 = f[3];
            // Key, bet, mode and range make four fields; a fifth, or a missing one, reads as off.
            v.on = f.size() == 4;
        } else {
            v.on = f.size() == 2;
        }
        ++applied;
    }
    return applied;
}

// Fetches a line that is no row of a schema, such as 注数序列, which ReadConditions passes over.
// Fields after the second are ignored, and the result is null if no line has the key.
QString ConditionLineField(const QString& text, const QString& key) {
    QString out;
    for (const QString& line : text::splitLineEnds(text)) {
        const QStringList f = line.split(QChar('\t'));
        if (f.size() >= 2 && f[0] == key) out = f[1];
    }
    return out;
}

bool ConditionKeyPasses(KeySet set, int code) {
    using mediafilter::KeyBox;
    // A double-byte character's code is negative whatever its code point: clamp, never wrap
    // (U+8000 and above would otherwise turn positive and be read as another character).
    const auto code16 = int16_t(std::clamp(code, -32768, 32767));
    switch (set) {
        case KeySet::None:
            // Rows without a key set, such as the vote measures and the multiple bet, accept any
            // character.
            return true;
        case KeySet::Count:
            // FilterKey answers 0 for a key it refuses.
            return mediafilter::FilterKey(KeyBox::Range310, code16) != 0;
        case KeySet::Stakes:
            return mediafilter::FilterKey(KeyBox::Stakes, code16) != 0;
        case KeySet::Real:
            return mediafilter::FilterKey(KeyBox::Real, code16) != 0;
        case KeySet::Kai:
            return mediafilter::FilterKey(KeyBox::Kai, code16) != 0;
    }
    // Reached only by a value that is no KeySet enumerator, which then lets nothing through.
    return false;
}

// The panel compares the result with the box on key release, so a text returned unchanged leaves
// the cursor where it is.
QString DashKaiText(const QString& text) { return mediafilter::FormatKaiText(text); }

}  // namespace batchfilter
