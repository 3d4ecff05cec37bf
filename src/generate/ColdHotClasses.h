#pragma once
// The cold/warm/hot (冷热温) classes of an issue. Every match has its three results ranked
// by the odds: rank 0 the favourite (热), rank 1 the middle result (温), rank 2 the outsider
// (冷). A class fixes the rank its single matches take and the rank pair its double matches
// take; the other matches are triples. ColdHotClasses lists every media of one class and one
// layout (s singles, d doubles) for an issue; ColdHotMediaExport writes such a list as a
// super-media file, one line per media.
//
//   number  name  single rank  double ranks
//   0       冷1   2            1+2
//   1       冷2   2            0+2
//   2       冷3   2            0+1
//   3       温1   1            0+1
//   4       温2   1            0+2
//   5       温3   1            1+2
//   6       热1   0            0+1
//   7       热2   0            0+2
//   8       热3   0            1+2
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace model {
struct IssueRecord;
}

namespace generate {

inline constexpr int32_t kColdHotClassCount = 9;

// One media of a class.
struct ColdHotRecord {
    // The rank mask (bit 1 rank 0, bit 2 rank 1, bit 4 rank 2) of the match standing at each
    // place of the issue's favourite order (ChoiceOrder): place 0 is the match with the
    // shortest-priced favourite.
    std::array<uint8_t, 14> RankPattern{};
    // The result mask of each match (bit 1 "3", 2 "1", 4 "0").
    std::array<uint8_t, 14> Items{};
    bool operator==(const ColdHotRecord&) const = default;
};

// "冷1" ... "热3" for 0..8; empty for any other number.
QString ColdHotClassName(int32_t classType);
// The number of a class name, -1 for a text that is none.
int32_t ColdHotClassOf(const QString& name);
// The nine names in class order.
const std::vector<QString>& ColdHotClassNames();

// The number of media of a layout: C(14, s) x C(14 - s, d); 0 when s, d are negative or
// s + d > 14.
int32_t ColdHotLineCount(int32_t singles, int32_t doubles);

// Whether the record holds the odds of all 14 matches and the order derived from them
// (CalcIssueArrays after the odds were loaded): the classes mean something only then.
bool HasColdHotOrder(const model::IssueRecord& issue);

// Every media of the class and layout for the issue at that IssueTable position, in the
// order: single match sets outer, double match sets (among the remaining matches) inner,
// both in lexicographic order. Empty for a class outside 0..8, a position outside the
// table, s or d negative, s + d > 14, an issue without its odds order, or any failure.
std::vector<ColdHotRecord> ColdHotClasses(int32_t classType, int32_t issueIndex, int32_t singles,
                                          int32_t doubles);
// The same for a record outside the table.
std::vector<ColdHotRecord> ColdHotClasses(int32_t classType, const model::IssueRecord& issue, int32_t singles,
                                          int32_t doubles);

// The folder and file of a class export: with byClass root + name + "-" + bet count, else
// root + "toto-" + issue; the file issue-name-s-d-t(n).zsm. Empty when the class or bet
// count is none.
QString ColdHotExportFolder(const QString& rootFolder, int32_t issue, int32_t classType, int32_t betCount,
                            bool byClass);
QString ColdHotExportFile(const QString& folder, int32_t issue, int32_t classType, int32_t betCount,
                          int32_t records);

// Writes the records as one super-media file (GBK, CRLF), one line per record:
// "Y|name:s-d-t:<rank letters joined by "-">|<compact items>|0-14|0-14|保留". The layout
// comes from the bet count's BetCountTable row. Creates every missing level of the folder.
// Returns the lines written: 0 for an empty list, a class outside 0..8, a bet count that
// BetCountIndex does not know, a folder that cannot be made, or a failed write (the file is
// replaced only when written whole, so a failure leaves an earlier file as it was).
int32_t ColdHotMediaExport(const std::vector<ColdHotRecord>& records, const QString& rootFolder,
                           int32_t issue, int32_t classType, int32_t betCount, bool byClass);

}  // namespace generate
