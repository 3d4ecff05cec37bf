#pragma once
// The Tromsel type presets of the Tromsel window: for each of the nine author types
// ("冷1" .. "温3", cQuarnelby::TromselType 1..9) six rule rows; the common filter step admits
// a tagged media only when a row of its type that is on admits its three tag numbers.
//
// Table layout: table[type][row][value], type 0..8 (TromselType - 1), row 0..5 ("№1：" ..
// "№6："), value 0 the row's switch (1 on, 0 off), 1/2 the range of Tromsel1, 3/4 of Tromsel2,
// 5/6 of Tromsel3, all bounds inclusive. An open range is stored as -10001 .. 10001.
//
// The side file QuarnelbyCenter.Tromsel.txt: nine blocks (types in list order) of six rule
// lines, blocks separated by one empty line, every line ended by CR LF. A line is
// "switch|lo,hi;lo,hi;lo,hi"; a range is written only when lo >= 0 and hi <= 10000, else
// left empty ("0|;;" is a row off with open ranges). When read, "|" and the full-width "；"
// count as ";", and every range goes through util::GetHitsRange ("10-14", "10--14", "14,10",
// "10%,14%" and "12" all read).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace model {
class cQuarnelby;
}

namespace tromsel {

inline constexpr int32_t kTromselTypeCount = 9;
inline constexpr int32_t kTromselRowCount = 6;
inline constexpr int32_t kTromselOpenLow = -10001;
inline constexpr int32_t kTromselOpenHigh = 10001;

using TromselRule = std::array<int32_t, 7>;
using TromselTypeRows = std::array<TromselRule, kTromselRowCount>;
using TromselTypeTable = std::array<TromselTypeRows, kTromselTypeCount>;

// "冷1", "冷2", "冷3", "热1", "热2", "热3", "温1", "温2", "温3": the entries of cboTromselType.
const QStringList& TromselTypeNames();

// Every row of every type off, every range open.
TromselTypeTable DefaultTromselTypeTable();

// AppFolder() + "QuarnelbyCenter.Tromsel.txt".
QString TromselTypeFilePath();
// The side file as the parser takes it: the whole text with every "|" and "；" replaced by
// ";"; the empty text when the file is missing or cannot be read.
QString ReadTromselTypeText(const QString& path);

// The table read from a side-file text whose "|" and "；" are already ";". Whatever is not
// usable keeps its defaults: not exactly nine blocks gives the default table; a block of
// fewer than six lines its type's defaults; a line without exactly four fields its row's
// defaults; a range GetHitsRange does not accept stays open. A read error (a bound beyond a
// Long) gives the default table and, in `error`, "number - description" for the status bar.
// Lines may end in LF alone.
TromselTypeTable ParseTromselTypeTable(const QString& text, QString* error = nullptr);
// The side-file text of the table.
QString FormatTromselTypeTable(const TromselTypeTable& table);

// The six rows of one type as the Tromsel过滤 page shows them: the switches and, for row i,
// range boxes 3i, 3i + 1, 3i + 2 ("lo,hi", or empty for an open range).
struct TromselTypeTab {
    std::array<bool, kTromselRowCount> on{};
    std::array<QString, 3 * kTromselRowCount> ranges;
    bool operator==(const TromselTypeTab&) const = default;
};

// Puts the rows of type t into the tab; nothing for t outside 0..8.
void ShowTromselType(const TromselTypeTable& table, int32_t t, TromselTypeTab& tab);
// Reads the tab back into the rows of type t (a box GetHitsRange does not accept, an empty
// one or one whose bound exceeds a Long, stores the open range); nothing for t outside 0..8.
void StoreTromselType(TromselTypeTable& table, int32_t t, const TromselTypeTab& tab);
// Whether a row of the tab that is on holds a range whose bound exceeds a Long (which
// StoreTromselType stores open): a run filtering by the types must not go on with it.
bool TromselTabBeyondItsType(const TromselTypeTab& tab);

// The choice of the type list changed to n: when n >= 0 and differs from the shown type, the
// tab is stored into the shown type (none while that is -1), n becomes the shown type and
// the tab shows it. True when the tab changed.
bool SelectTromselType(TromselTypeTable& table, int32_t& shownType, int32_t n, TromselTypeTab& tab);

// Whether the type rules admit the media: an untagged media (TromselType 0) and a type none
// of whose rows is on are admitted; otherwise the first row that is on and holds all three
// tag numbers admits it.
bool TromselTypeAdmits(const TromselTypeTable& table, const model::cQuarnelby& media);

}  // namespace tromsel
