/*
 * Converts the filter panel's values between their forms: rows for the condition schema, the
 * joined texts kept as settings, and the ranking of authors. BuildFilter, WriteFilterFile and
 * ReadFilterFile all go through the same twelve rows. The settings use an order of their own,
 * fixed by checks and texts, so a position in one form is not valid in the other. The functions
 * that read a stored text check the number of parts first and leave the panel alone when it does
 * not fit.
 */
#include "tools/mediafilter/FilterPanel.h"

#include <cmath>

#include "platform/ui/KeyFilter.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "util/TextHelpers.h"

namespace mediafilter {

const std::array<QString, 6> k310Captions = {QStringLiteral("胜局："), QStringLiteral("平局："),
                                             QStringLiteral("负局："), QStringLiteral("首选："),
                                             QStringLiteral("次选："), QStringLiteral("末选：")};

QString DefaultAuthorText() { return QStringLiteral("多个作者之间，以空格、逗号或换行来分隔。\r\n"); }

namespace {

// Splits like VB's Split: an empty text has no parts.
QStringList splitParts(const QString& text, const QString& sep) {
    // Qt's split would return one empty part here.
    if (text.isEmpty()) return {};
    return text.split(sep, Qt::KeepEmptyParts);
}

QString checkText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Pointers to the twelve check values in stored order.
std::array<bool*, 12> checks(FilterPanelValues& v) {
    return {&v.chkMedia,  &v.chkAuthor, &v.chkStakes, &v.chk310[0], &v.chk310[1], &v.chk310[2],
            &v.chk310[3], &v.chk310[4], &v.chk310[5], &v.chkDegree, &v.chkExpect, &v.chkHits};
}

// Pointers to the eleven stored texts in their order. The media and author texts are not among
// them, so positions here do not match those of checks.
std::array<QString*, 11> texts(FilterPanelValues& v) {
    return {&v.stakes,  &v.t310[0], &v.t310[1], &v.t310[2], &v.t310[3], &v.t310[4],
            &v.t310[5], &v.degree,  &v.expect,  &v.kai,     &v.hits};
}

}  // namespace

namespace FilterPanel_detail {

// The panel's values as rows of the filter-select schema (file order) and back.
batchfilter::ConditionValues ToRowsOf(const FilterPanelValues& v) {
    // Row order is part of the schema: five single conditions in rows 0 to 4, the six 310 ranges
    // in rows 5 to 10, and row 11 with two texts, kai and hits. FromRowsOf must mirror any change.
    batchfilter::ConditionValues r = {{v.chkMedia, v.media, {}, {}},
                                      {v.chkAuthor, v.author, {}, {}},
                                      {v.chkStakes, v.stakes, {}, {}},
                                      {v.chkDegree, v.degree, {}, {}},
                                      {v.chkExpect, v.expect, {}, {}}};
    for (size_t i = 0; i < 6; ++i) r.push_back({v.chk310[i], v.t310[i], {}, {}});
    r.push_back({v.chkHits, v.kai, v.hits, {}});
    return r;
}

// Reads up to r[11], so it needs at least twelve rows; FromConditionRows checks this before
// calling.
void FromRowsOf(const batchfilter::ConditionValues& r, FilterPanelValues& v) {
    v.chkMedia = r[0].on, v.media = r[0].text;
    v.chkAuthor = r[1].on, v.author = r[1].text;
    v.chkStakes = r[2].on, v.stakes = r[2].text;
    v.chkDegree = r[3].on, v.degree = r[3].text;
    v.chkExpect = r[4].on, v.expect = r[4].text;
    for (size_t i = 0; i < 6; ++i) v.chk310[i] = r[5 + i].on, v.t310[i] = r[5 + i].text;
    v.chkHits = r[11].on, v.kai = r[11].text, v.hits = r[11].text2;
}

}  // namespace FilterPanel_detail

std::vector<batchfilter::ConditionState> ToConditionRows(const FilterPanelValues& v) {
    return FilterPanel_detail::ToRowsOf(v);
}

void FromConditionRows(const std::vector<batchfilter::ConditionState>& rows, FilterPanelValues& v) {
    // With fewer rows the panel keeps all its values.
    if (rows.size() >= 12) FilterPanel_detail::FromRowsOf(rows, v);
}

filter::cFilter BuildFilter(const FilterPanelValues& v) {
    // Every range text is read, ticked or not; a bound beyond its type raises the overflow.
    return batchfilter::BuildConditions(batchfilter::Select12Schema(), ToConditionRows(v), true);
}

QHash<QString, int32_t> BuildAuthorOrder(bool chkSort, const QString& txtAuthor) {
    QHash<QString, int32_t> order;
    if (!chkSort) return order;
    QString text = util::TrimBlanks(txtAuthor);  // blanks only: a TAB at an end stays in the name
    if (text.isEmpty()) return order;
    // Line breaks and spaces all become commas, so one split does for every separator. "A, B"
    // turns into "A,,B", and the empty part is skipped below.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    text.replace(QChar(' '), QChar(','));
    const QStringList parts = text.split(QChar(','));
    for (const QString& p : parts) {
        if (p.isEmpty() || order.contains(p)) continue;
        // The rank is the number of names stored so far, and a repeated name keeps its first rank:
        // "A, B,A,C" gives A 0, B 1 and C 2.
        order.insert(p, int32_t(order.size()));
    }
    return order;
}

QString CheckStatesText(const FilterPanelValues& v) {
    // The cast only lets checks serve both directions; nothing may be written through these
    // pointers, since v is const.
    auto c = checks(const_cast<FilterPanelValues&>(v));
    QStringList parts;
    for (bool* b : c) parts << checkText(*b);
    return parts.join(QChar('~'));
}

bool ApplyCheckStates(const QString& text, FilterPanelValues& v) {
    const QStringList parts = splitParts(text, QStringLiteral("~"));
    // Checked before anything is assigned, so a text of the wrong length changes no box at all.
    if (parts.size() != 12) return false;
    auto c = checks(v);
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        const double d = parts[i].trimmed().toDouble(&ok);
        // The value as a whole number (halves to even): 0.4 and 0.5 clear the box. A value
        // that does not convert leaves the box alone.
        if (ok && std::isfinite(d)) *c[size_t(i)] = std::nearbyint(d) != 0;
    }
    return true;
}

QString TextStatesText(const FilterPanelValues& v) {
    auto t = texts(const_cast<FilterPanelValues&>(v));
    QStringList parts;
    // Empty texts are added as well, since ApplyTextStates insists on eleven parts.
    for (QString* s : t) parts << *s;
    return parts.join(QStringLiteral("~$~"));
}

bool ApplyTextStates(const QString& text, FilterPanelValues& v) {
    const QStringList parts = splitParts(text, QStringLiteral("~$~"));
    if (parts.size() != 11) return false;
    auto t = texts(v);
    for (int i = 0; i < 11; ++i) *t[size_t(i)] = parts[i];
    return true;
}

QString AuthorTextToSetting(const QString& text) {
    QString s = text;
    // Puts the text on one line: "A\r\nB" is stored as "A^|^B", and AuthorTextFromSetting turns it
    // back.
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("^|^"));
}

QString AuthorTextFromSetting(const QString& stored) {
    QString s = stored;
    return s.replace(QStringLiteral("^|^"), QStringLiteral("\r\n"));
}

QString WriteFilterFile(const FilterPanelValues& v) {
    return batchfilter::WriteConditions(batchfilter::Select12Schema(), ToConditionRows(v));
}

int32_t ReadFilterFile(const QString& text, FilterPanelValues& v) {
    // Starts from the panel's present values, so a row that ReadConditions leaves untouched
    // returns to the panel unchanged.
    batchfilter::ConditionValues rows = ToConditionRows(v);
    const int n = batchfilter::ReadConditions(batchfilter::Select12Schema(), text, rows);
    FromConditionRows(rows, v);
    return n;
}

// Returns the key code when the box accepts it and 0 when it does not; a box without a case
// accepts nothing.
int16_t FilterKey(KeyBox box, int16_t code) {
    bool pass = false;
    switch (box) {
        case KeyBox::Range310:
        case KeyBox::Hits:
            pass = ui::keyPasses(QStringLiteral("0123456789,"), code);
            break;
        case KeyBox::Stakes:
            // Codes below 32, such as Backspace and Enter, are let through here before the
            // character list is consulted.
            pass = code < 32 || ui::keyPasses(QStringLiteral("0123456789,"), code);
            break;
        case KeyBox::Real:
            pass = ui::keyPasses(QStringLiteral("0123456789,."), code);
            break;
        case KeyBox::Kai:
            pass = ui::keyPasses(QStringLiteral("013-*?"), code);
            break;
    }
    return pass ? code : int16_t(0);
}

QString FormatKaiText(const QString& text) {
    // Text that is already joined has 27 characters and so comes back as it is; only a bare run of
    // 14 is changed, "31031031031031" into "3-1-0-3-1-0-3-1-0-3-1-0-3-1".
    if (text.size() != 14) return text;
    for (QChar c : text)
        if (!QStringLiteral("130*?").contains(c)) return text;
    QStringList parts;
    for (QChar c : text) parts << QString(c);
    return parts.join(QChar('-'));
}

}  // namespace mediafilter
