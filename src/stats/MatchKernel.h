#pragma once
// The match-condition kernel of the matching engines: one media against one line of a
// match table (a count of agreeing matches, or their list), the file-name number of the
// combined and average runs and the range join of the extended run.
//
// A match table is read once into a MatchConditionTable, which keeps every line's pattern
// recognised as 14 masks, so an engine that measures many media against the same table
// recognises each line once per run, not once per media.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "formats/MatchLines.h"

namespace model {
class cQuarnelby;
}

namespace stats {

// One condition of a table as the kernel uses it: the pattern's 14 masks (empty when the
// line holds no pattern or the pattern gives no pick), the match mode and the "连续" flag.
struct PreparedCondition {
    std::vector<uint8_t> Masks;
    int32_t MatchType = 0;
    bool CtnFlag = false;
};

// The lines of one match table, 0-based, each with its recognised pattern.
class MatchConditionTable {
public:
    MatchConditionTable() = default;
    // Recognises each condition's pattern once.
    explicit MatchConditionTable(std::vector<formats::MatchCondition> conditions, int32_t markedIndex = 0);
    // The table of a match-table text (ParseMatchLines).
    static MatchConditionTable FromText(const QString& text);

    int32_t Count() const { return static_cast<int32_t>(conditions_.size()); }
    // The position of the last line marked with a leading "-" (0 when none).
    int32_t MarkedIndex() const { return markedIndex_; }
    const std::vector<formats::MatchCondition>& Conditions() const { return conditions_; }
    // The recognised condition at a position; nullptr outside the table or for a line that
    // gives no pick.
    const PreparedCondition* At(int32_t position) const;

private:
    std::vector<formats::MatchCondition> conditions_;
    std::vector<PreparedCondition> prepared_;
    int32_t markedIndex_ = 0;
};

// The count of the condition at `position` for the media: agreeing matches, or with the
// condition's CtnFlag the longest run of consecutive agreeing matches; -1 when there is no
// value (position outside the table, a line without a pick, a media without 14 masks).
int32_t MatchConditionValue(const model::cQuarnelby& media, const MatchConditionTable& table,
                            int32_t position);
// MatchConditionValue as decimal text; the empty text for no value.
QString MatchConditionCount(const model::cQuarnelby& media, const MatchConditionTable& table,
                            int32_t position);
// The 1-based numbers of the agreeing matches joined by ","; the empty text when none
// agrees or there is no value. The CtnFlag plays no part.
QString MatchConditionList(const model::cQuarnelby& media, const MatchConditionTable& table,
                           int32_t position);

// The first run of digits followed directly by "A", "B" or "|" (letters in either case):
// number = the digits, letter = the character code of the letter. Both -1 when there is no
// such place or the digits do not fit a 32-bit number. Uses the shared regular expression.
void ParseNumberAB(const QString& text, int32_t& number, int32_t& letter);

// Items start..end joined by the separator: positions outside the list are skipped, and so
// is an empty item at the start position; an empty item after it gives an empty field.
QString JoinItemRange(const QStringList& items, int32_t start, int32_t end, const QString& separator);

// One media of a combined or average matching run: the matching windows' row record.
//
// The record is the one row type of both matching windows (their .match files keep its
// fields in this order). The windows' own names for the fields:
//
//   here                 combined window     average window
//   Index                SerialNo            RowNo
//   FileName             Filename            FileName
//   Author, ItemsText    Author, ItemsText   Author, ItemsText
//   Hits                 Hits                Hits
//   FirstChoiceCount     Sla                 FirstChoices
//   SecondChoiceCount    Slb                 SecondChoices
//   ThirdChoiceCount     Slc                 LastChoices
//   RangeCounts          ExtRange            ExtRange
//   ConditionCounts      ExtHits             SingleMatch
//   StakeHitRanges       TableRange          SetHits
//   StakeGroupTexts      TableCond           GroupRange
//   StakeAveRanges       AveTableValues      SetAve
//   HitAveRanges         AveHitValues        HitAve
//   StakeGroupAveTexts   AveTableCond        GroupSpare
//   RawMin, RawMax       RawMin, RawMax      GroupMin, GroupMax
//   DiffMin, DiffMax     DiffMin, DiffMax    AllMin, AllMax
//   AveMin, AveMax       AveMin, AveMax      AveMin, AveMax
//   SuperCond            SuperCond           SuperRange
//   AveCond              AveCond             AveRange
//   AveExtraCond         AveExtraCond        AveAdjRange
//   FileNumber           FileNumber          FileNumber
//   FileLetter           FileLetter          FileLetter
struct MatchRecord {
    int32_t Index = 0;  // 1-based position in its table
    QString FileName;   // name of the media file the media came from
    QString Author;
    QString ItemsText;  // the masks in the compact layout 1
    int32_t Hits = -1;  // against the current issue's results; -1 when not defined
    int32_t FirstChoiceCount = 0;
    int32_t SecondChoiceCount = 0;
    int32_t ThirdChoiceCount = 0;
    // RangeCounts[0][t] the lowest, RangeCounts[1][t] the highest count of range group t
    // (t 0: the first table from its marked line on, 1: the second table); a group without
    // any count keeps 14 and 0.
    std::array<std::array<int32_t, 2>, 2> RangeCounts{{{14, 14}, {0, 0}}};
    // One count per condition of the first table before its marked line; -1 for no value.
    std::vector<int32_t> ConditionCounts;
    // StakeHitRanges[0][j] the fewest, [1][j] the most hits of single-bet table j.
    std::array<std::vector<int32_t>, 2> StakeHitRanges;
    QStringList StakeGroupTexts;  // one per group of five single-bet tables
    // Average run only: per single-bet table the library averages at its lowest and highest
    // hit count (four rows).
    std::array<std::vector<float>, 4> StakeAveRanges;
    // Average run only: per hit count 0..14 the lowest and highest library average.
    std::array<std::array<float, 15>, 2> HitAveRanges{};
    QStringList StakeGroupAveTexts;
    // The ranges the matching windows compute; 0 and 0 means not computed.
    int32_t RawMin = 0, RawMax = 0;    // summed over the groups from the third on
    int32_t DiffMin = 0, DiffMax = 0;  // over the tables of the first two groups
    float AveMin = 0, AveMax = 0;      // average window only
    // The condition texts the windows compute or the user types.
    QString SuperCond;        // a hit range such as 5-9
    QString AveCond;          // an average range such as 3.5-7.2
    QString AveExtraCond;     // average window only
    int32_t FileNumber = -1;  // ParseNumberAB of FileName
    int32_t FileLetter = -1;
    // Which array fields a run has sized (MatchArrayBit), as the .match files keep them: a
    // field never sized has no dimensions there; a sized field without elements is the
    // empty marker (bounds -1 To -1). A field with elements counts as sized.
    uint8_t SizedArrays = 0;
};

enum MatchArrayBit : uint8_t {
    kSizedConditionCounts = 1,
    kSizedStakeHitRanges = 2,
    kSizedStakeGroupTexts = 4,
    kSizedStakeAveRanges = 8,
    kSizedHitAveRanges = 16,
    kSizedStakeGroupAveTexts = 32,
};

// The records of the last combined run (for the combined matching tool) and of the last
// average run (for the average matching tool); each run empties its table first.
std::vector<MatchRecord>& ProMatchTable();
std::vector<MatchRecord>& AveMatchTable();

}  // namespace stats
