#pragma once
// cMediaGroup: the older media group. Its records keep only the 14 result masks, the name
// and the author of each media, as a numbered list 1..Count. The masks lie back to back in
// one vector; names and authors in side vectors.
//
// Beside the records the group keeps, updated on every append, the number of records that
// admit each result at each match (Dist), the sum of the admitted results per match and the
// range of the records' bet counts, so Ave, Expect, Dist, Range and the average-hits path of
// Distribute cost a pass over the 14 matches whatever the number of records.
//
// Distribute reads the distribution table (DistTable below): a record's hits over chosen
// matches form a bit pattern, and the table gives the pattern's hits, segments, runs or
// intervals. The table comes from the file QuarnelbyCenter.dist beside the program; without
// it every measure except the average of hits fails with error 9 and says why.
//
// Members that take a record number raise error 9 outside 1..Count.
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"

namespace groups {

// ---- the distribution table ------------------------------------------------------------------

// Byte size of the table file: 6 measures x 16384 hit patterns x 14 match counts.
inline constexpr int kDistMeasures = 6;
inline constexpr int kDistPatterns = 16384;
inline constexpr int kDistTableBytes = kDistMeasures * kDistPatterns * model::kMatches;  // 1,376,256

// The measures (planes) of the table: 0 hits, 1 segments, 2 run of misses, 3 run of hits,
// 4 interval between misses, 5 interval between hits.
enum DistMeasure : int32_t {
    DistHits = 0,
    DistSegments = 1,
    DistMissRun = 2,
    DistHitRun = 3,
    DistMissGap = 4,
    DistHitGap = 5,
};

// The table file: AppFolder() + "QuarnelbyCenter.dist".
QString DistTableFile();
// Loads the table file once: does nothing when the table is loaded, and leaves the table
// unloaded when the file is missing, cannot be read or is not exactly kDistTableBytes long.
// Never raises. Returns whether the table is loaded afterwards.
bool LoadDistTable();
bool DistTableLoaded();
// Installs a table given in the file's layout (the byte for (measure, pattern, n) at offset
// measure + 6 x (pattern + 16384 x (n - 1))); false, and nothing changed, for any other size.
bool SetDistTable(std::vector<uint8_t> bytes);
// Back to the unloaded table.
void UnloadDistTable();
// One value of the table (n = number of chosen matches, 1..14). Error 9 outside the bounds
// and while the table is not loaded; the error's text names the missing file.
uint8_t DistTableValue(int32_t measure, int32_t pattern, int32_t n);

// ---- the group --------------------------------------------------------------------------------

class cMediaGroup {
public:
    // Indexes 15..19 of a Distribute result.
    enum DistResultField : int {
        DistMinValue = 15,   // smallest value met (starts at 14)
        DistMaxValue = 16,   // largest value met (starts at 0)
        DistValueSum = 17,   // sum of the values (average of hits: total hits)
        DistCount = 18,      // number of records
        DistResultSum = 19,  // sum of the admitted results over the chosen matches
        DistResultSize = 20,
    };

    using ResultCounts = std::array<std::array<int32_t, model::kMatches>, 3>;

    cMediaGroup() { Clear(); }

    // Number of record slots added each time the group grows (1 for a new group). Loaders set
    // it to the number of lines they will add. An append that needs room while the step is
    // below 1 fails with error 9 and adds nothing.
    int32_t AllocationSize() const { return allocationSize_; }
    void setAllocationSize(int32_t lAllocationSize) { allocationSize_ = lAllocationSize; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Record slots allocated (Count() <= Capacity()).
    int32_t Capacity() const { return capacity_; }

    // Appends a record copied from the media's masks, name and author. A media without masks
    // fails with error 9 and adds nothing.
    void AddMedia(const model::cQuarnelby& media);
    // Appends a record of 14 masks (each 0..7) with empty name and author; error 9, nothing
    // added, for any other array.
    void AddItems(std::span<const uint8_t> lItems);
    // Removes every record and resets the counts, the bet-count range and the games list;
    // Filename, Name and AllocationSize stay.
    void Clear();

    // One record (Index 1..Count).
    const QString& Name(int32_t Index) const;
    const QString& Author(int32_t Index) const;
    // A copy of the record's masks (14 bytes).
    std::vector<uint8_t> Items(int32_t Index) const;
    // A copy of the record's masks, with its name and author through the out arguments.
    std::vector<uint8_t> MediaItems(int32_t Index, QString& szName, QString& szAuthor) const;

    // Direct access for hot loops (0-based, unchecked).
    const model::MaskItems& masks(int32_t i) const { return items_[static_cast<size_t>(i)]; }

    // The group's name: the name set, else the last piece of Filename ("\" and "/" both
    // separate) without ".txt" and ".zsm" (any case), else "".
    QString Name() const;
    void setName(const QString& szName) { name_ = szName; }
    const QString& Filename() const { return filename_; }
    void setFilename(const QString& szFileName) { filename_ = szFileName; }

    // (outcome 0..2, match 0..13): the number of records admitting that result there.
    const ResultCounts& Dist() const { return resultCounts_; }
    // Per match: the sum over the records of the number of results admitted there.
    const std::array<int32_t, model::kMatches>& ResultSums() const { return resultSums_; }
    // "" for an empty group, "96" when all bet counts are equal, else "96-324".
    QString Range() const;

    // The hit distribution of one single bet over the chosen matches (0-based, in the order
    // given; the first is the most significant bit of the hit pattern): 20 elements, see
    // DistResultField; bins 0..14 count the records by their value of measure lType1
    // (0..5). lType2 (0..3) only selects the average-of-hits path (lType1 0, lType2 3), which
    // needs no table and fills elements 17..19 only. An empty result means a failed
    // precondition (type out of range, empty group, bet not 14 long, no match chosen).
    // Error 9 for a match outside 0..13, more than 14 matches, a table not loaded, a bet
    // outcome outside 0..4 (on the average path: below 0) or a table value above 14.
    std::vector<int32_t> Distribute(int32_t lType1, int32_t lType2, std::span<const int32_t> lStake,
                                    std::span<const int32_t> lGames) const;
    // The average hits of the records against the bet over all 14 matches; 0 for an empty
    // group or a bet that is not 14 long. Outcomes 3 and 4 never hit; a negative one is error 9.
    float Ave(std::span<const int32_t> lStake) const;
    // The average number of admitted results per record divided by 3; 0 for an empty group.
    float Expect() const;

    // One line per record, CR LF after each: the 14 plain mask texts joined by "-", with
    // name TAB author TAB in front when both are set and the author is not "佚名".
    QString MediaText() const;
    // One line per record in the odds-choice form of the current issue ("3" the first choice
    // by odds, "1" the second, "0" the third): 0 name TAB author TAB plain texts joined by
    // "-"; 1 "Y|" author "|" compact texts "|0-14|0-14|保留"; 2 author "=" plain texts joined
    // by "-"; 3 compact texts; any other code (4 too) an empty line. Error 9 when the group
    // holds records and the current issue has no choice table.
    QString MediaTextX(int32_t lFormat) const;
    // The same form in the short layout of the media-data conversion (简约格式, which
    // MediaTextX has no layout for): the plain texts joined by "-", nothing else.
    QString MediaTextXShort() const;
    // One line per record mapped onto other matches: pair j carries source match S2N2[j]
    // (read in the choice table X2G2) to target position S2N1[j] (choice table X2G1). With
    // S2N1 shorter than 14 and lItem not -1 the unfilled target positions hold mask lItem;
    // otherwise the line has S2N1.size() positions. Layouts: 0 name TAB author TAB plain
    // texts joined by "-"; 1 "Y|" author "|" compact texts "|0-14|0-14|保留"; 2 compact
    // texts; other an empty line. Error 9 for a position or choice outside the tables.
    QString MediaTextXX(std::span<const int32_t> S2N1, const model::LongTable& X2G1,
                        std::span<const int32_t> S2N2, const model::LongTable& X2G2, int32_t lItem,
                        int32_t lFormat) const;
    // The first ten records, one per line (author "|" in front as MediaText's rule), lines
    // separated by CR LF; with more than ten records "......" follows the tenth line's CR LF.
    QString MediaSummary() const;

    // The games list: numbers 1..14 joined by "," (all 14 after Clear). Setting reads the
    // numeric pieces between "," (rounded, halves to even) that lie in 1..14; a text giving
    // none leaves the list as it was.
    QString GamesList() const;
    void setGamesList(const QString& szGames);
    // The list as 0-based match indices, ascending.
    const std::vector<int32_t>& Games() const { return games_; }

private:
    // MediaTextX's lines; layout 4 is the short one.
    QString choiceFormText(int32_t layout) const;

    size_t slot(int32_t Index) const;
    void grow();
    void account(const model::MaskItems& m);

    QString filename_;
    QString name_;
    int32_t allocationSize_ = 1;
    int32_t capacity_ = 0;
    int32_t minAmount_ = model::kStakeCount;
    int32_t maxAmount_ = 0;
    ResultCounts resultCounts_{};
    std::array<int32_t, model::kMatches> resultSums_{};
    std::vector<model::MaskItems> items_;
    std::vector<QString> names_;
    std::vector<QString> authors_;
    std::vector<int32_t> games_;
};

}  // namespace groups
