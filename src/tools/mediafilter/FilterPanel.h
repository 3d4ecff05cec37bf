#pragma once
// The condition panel shared by the media filter dialog and the filter settings dialog, as
// plain values: the twelve check boxes and their texts, the author ordering, and the rules
// that turn them into a cFilter, a condition text file, the stored settings and back.
// No widgets here: the windows copy their controls into FilterPanelValues and back.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "filter/cFilter.h"

namespace batchfilter {
struct ConditionState;
}

namespace mediafilter {

// Captions of the six pick-count rows (chk310(0..5)); the condition file uses their first
// two characters as keys.
extern const std::array<QString, 6> k310Captions;
// The default text of the author box: the hint itself, with a line end.
QString DefaultAuthorText();

struct FilterPanelValues {
    bool chkMedia = false, chkAuthor = false, chkStakes = false;
    std::array<bool, 6> chk310{};
    bool chkDegree = false, chkExpect = false, chkHits = false;
    QString media = QStringLiteral(".*");
    QString author = QStringLiteral(".*");
    QString stakes = QStringLiteral("128,2048");
    std::array<QString, 6> t310{QStringLiteral("5,13"), QStringLiteral("4,12"), QStringLiteral("3,11"),
                                QStringLiteral("6,14"), QStringLiteral("5,13"), QStringLiteral("4,12")};
    QString degree = QStringLiteral("98.2,128.8");
    QString expect = QStringLiteral("8.2,13.6");
    QString kai = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    QString hits = QStringLiteral("6,12");

    bool operator==(const FilterPanelValues&) const = default;
};

// A new cFilter with the ticked conditions whose texts parse. A range that does not parse,
// and a hits condition whose single bet does not give 14 codes, set nothing.
// Raises vb::Error 6 for a range bound beyond its type in any box, ticked or not.
filter::cFilter BuildFilter(const FilterPanelValues& v);

// The panel's values as the rows of the filter-select schema (batchfilter::Select12Schema)
// and back.
std::vector<batchfilter::ConditionState> ToConditionRows(const FilterPanelValues& v);
void FromConditionRows(const std::vector<batchfilter::ConditionState>& rows, FilterPanelValues& v);

// The author order of the sort box: authors separated by blanks, "," or line ends, in the
// order given, without repeats, numbered from 0. Empty when `chkSort` is off or the text is
// blank.
QHash<QString, int32_t> BuildAuthorOrder(bool chkSort, const QString& txtAuthor);

// ---- settings of the media filter dialog ----
// TotoCheckFilter: the 12 check values joined by "~".
QString CheckStatesText(const FilterPanelValues& v);
// Applies the text when it has exactly 12 parts; false (nothing changed) otherwise.
bool ApplyCheckStates(const QString& text, FilterPanelValues& v);
// TotoTextFilter: the 11 texts (stakes, 310 x6, degree, expect, kai, hits) joined by "~$~".
QString TextStatesText(const FilterPanelValues& v);
bool ApplyTextStates(const QString& text, FilterPanelValues& v);
// TotoFilter_txtAuthor1: CR LF stored as "^|^".
QString AuthorTextToSetting(const QString& text);
QString AuthorTextFromSetting(const QString& stored);

// ---- the condition text file ----
// Twelve lines joined by CR LF (none after the last); an unticked line ends in TAB "0".
QString WriteFilterFile(const FilterPanelValues& v);
// Sets the panel from a condition text; the number of lines recognised.
int32_t ReadFilterFile(const QString& text, FilterPanelValues& v);

// ---- typing ----
// The boxes with their own key rules.
enum class KeyBox { Range310, Hits, Stakes, Real, Kai };
// The code that reaches the box for a typed code (signed 16-bit; input-method characters
// arrive negative): the code itself, or 0 when it is dropped.
int16_t FilterKey(KeyBox box, int16_t code);
// On key release in the single-bet box: 14 characters of "1", "3", "0", "*", "?" are
// rewritten with "-" between them; any other text comes back unchanged.
QString FormatKaiText(const QString& text);

}  // namespace mediafilter
