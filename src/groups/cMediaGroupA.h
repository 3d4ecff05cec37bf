#pragma once
// cMediaGroupA: the compact media group. The media of one media file, or of any set a tool
// collects, held as a numbered list (1..Count) of small records: 14 result masks, name,
// author, bet count, source line and a skip mark.
//
// Storage is flat: the masks of all records lie back to back in one vector (14 bytes a
// record), the bet counts and skip marks in vectors of their own, and the texts in side
// vectors that the mask loops never touch.
//
// The members are split over several sources by responsibility:
//   cMediaGroupA.cpp   state, record access, adding, sources, Mix, Clear, GetStakes
//   GroupText.cpp      the text of the records in the output codes 0..4
//   GroupMap.cpp       odds-choice form (Map2X, Map2G) and the bet-count classes
//
// Members that take a record number raise error 9 outside 1..Count and leave the group as it
// was. A record holds the bytes its adder gave; a byte above 7 is no mask, and the text
// members cannot write such a record (see GroupText.h).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"

namespace groups {

// Source of the errors this group raises.
inline const QString kGroupASource = QStringLiteral("QuarnelbyCenter.cMediaGroupA");

// The masks of every record as one table indexed (match 0..13, record 0..Records()-1):
// element (k, d) is mask k of record d + 1. A group without records gives a table with no
// record entries (UBound2() is -1). Stored record by record, so row(d) is 14 bytes.
class ComboTable {
public:
    ComboTable() = default;
    explicit ComboTable(std::vector<model::MaskItems> rows) : rows_(std::move(rows)) {}

    int32_t Records() const { return static_cast<int32_t>(rows_.size()); }
    // Upper bound of the record index: Records() - 1.
    int32_t UBound2() const { return Records() - 1; }
    // Element (match, record), unchecked.
    uint8_t operator()(int match, int32_t record) const { return rows_[static_cast<size_t>(record)][match]; }
    // Element (match, record); error 9 outside 0..13 and 0..UBound2().
    uint8_t at(int match, int32_t record) const;
    // The 14 masks of record d (0-based), unchecked.
    const model::MaskItems& row(int32_t record) const { return rows_[static_cast<size_t>(record)]; }
    const std::vector<model::MaskItems>& rows() const { return rows_; }

private:
    std::vector<model::MaskItems> rows_;
};

// One class of Media2Classify: a bet count and the lines of its records.
struct AmountClass {
    int32_t Amount = 0;
    QString Text;
};

class cMediaGroupA {
public:
    // The group's event Progress(lProgress): the handler receives the caller's running counter.
    using ProgressHandler = std::function<void(int32_t& lProgress)>;

    cMediaGroupA();

    // ---- group state ----
    int32_t Issue() const { return issue_; }
    void setIssue(int32_t lIssue) { issue_ = lIssue; }
    const QString& Filename() const { return filename_; }
    void setFilename(const QString& szFileName) { filename_ = szFileName; }
    // Number of record slots added each time the group grows (1 for a new group). Loaders set
    // it to the number of lines they will add so that the records are allocated once. A value
    // below 1 is stored as given; growth then adds one slot.
    int32_t AllocationSize() const { return allocationSize_; }
    void setAllocationSize(int32_t lAllocationSize) { allocationSize_ = lAllocationSize; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Records that the last comparison discretization left unmarked; 0 until it runs.
    // Clear leaves it alone.
    int32_t AfterCompare() const { return afterCompare_; }
    void setAfterCompare(int32_t lAfterCompare) { afterCompare_ = lAfterCompare; }
    // Record slots allocated (Count() <= Capacity()).
    int32_t Capacity() const { return capacity_; }
    // 14 masks of 7 (every result admitted): the start of every outcome combination of the
    // cover members.
    static const model::MaskItems& Template();
    // Whether none of the 42 cells of a (result 0..2, match 0..13) table is 0, visited match by
    // match; error 9 on reaching a cell the table does not have.
    static bool AllCellsSet(const model::OutcomeShares& table);

    // ---- one record (Index 1..Count, error 9 otherwise) ----
    const QString& Name(int32_t Index) const;
    void setName(int32_t Index, const QString& szName);
    const QString& Author(int32_t Index) const;
    void setAuthor(int32_t Index, const QString& szAuthor);
    // A copy of the record's masks (14 bytes).
    std::vector<uint8_t> Items(int32_t Index) const;
    // Replaces the masks by a copy of bytItems; error 9 unless it holds 14 bytes. Amount stays.
    void setItems(int32_t Index, const std::vector<uint8_t>& bytItems);
    // The bet count as the adder gave it (never recomputed from the masks).
    int32_t Amount(int32_t Index) const;
    const QString& Source(int32_t Index) const;
    bool Skipped(int32_t Index) const;
    void setSkipped(int32_t Index, bool blnSkipped);
    // Record Index as a new media: name, author and masks set in that order; the media derives
    // its own bet count. Error 9 (from the media) for a record with a byte above 7.
    model::cQuarnelby Media(int32_t Index) const;
    // All records' masks as one table.
    ComboTable Combo() const;

    // ---- direct access for hot loops (0-based, unchecked, Count() entries each) ----
    const model::MaskItems* maskData() const { return items_.data(); }
    const int32_t* amountData() const { return amounts_.data(); }
    const uint8_t* skippedData() const { return skipped_.data(); }
    const model::MaskItems& masks(int32_t i) const { return items_[static_cast<size_t>(i)]; }
    void setMasks(int32_t i, const model::MaskItems& m) { items_[static_cast<size_t>(i)] = m; }

    // ---- adding ----
    // Appends a record copied from the media's name, author, masks, bet count and source. A
    // media without masks gives a record of 14 bytes 0xFF, which no text layout can write.
    void AddMedia(const model::cQuarnelby& media);
    // Appends a record with the masks, bet count (stored unchanged), name and author; no source.
    void AddItems(const model::MaskItems& bytItems, int32_t lCount, const QString& szName,
                  const QString& szAuthor);
    // As above; error 9 (group unchanged) unless bytItems holds 14 bytes.
    void AddItems(const std::vector<uint8_t>& bytItems, int32_t lCount, const QString& szName,
                  const QString& szAuthor);
    // AddItems only when the masks differ from every record in at least lDisp matches (any
    // lDisp outside 1..14 always accepts); true when the record was added.
    bool AddItemsDisp(const model::MaskItems& bytItems, int32_t lCount, const QString& szName,
                      const QString& szAuthor, int32_t lDisp);

    // ---- removing and reordering ----
    // Empties the group; Issue, Filename, AllocationSize and AfterCompare keep their values.
    void Clear();
    // Keeps the records at the listed positions (1-based), in the listed order, and drops the
    // others; Capacity becomes Count. Error 9 (group unchanged) for a position outside
    // 1..Count. The ordering, selection and discretization members build on it.
    void KeepRecords(const std::vector<int32_t>& positions);

    // ---- sources, union, single bets ----
    // The sources of the records without skip mark, each followed by CR LF.
    QString Media2Source() const;
    // The sources of the records without skip mark, in record order (empty list for none).
    QStringList MediaSource() const;
    // The union of all records' masks as a new media, with the name and author of record 1; a
    // default media for an empty group.
    model::cQuarnelby Mix() const;
    // Every single bet of record lIndex as 16-byte lines (14 characters "3", "1", "0", "*",
    // then CR LF), Amount lines, the last match varying fastest; a larger Amount than the
    // masks give repeats the sequence, a smaller one stops early. Empty for lIndex outside
    // 1..Count or an Amount below 1. Error 9 for a record with a byte above 7; error 7 when
    // the block would pass 2^31 - 1 bytes.
    std::vector<uint8_t> GetStakes(int32_t lIndex) const;

    // ---- text output in the output codes (GroupText.cpp) ----
    // Codes: 0 name TAB author TAB plain masks joined by "-"; 1 "Y|" author "|" compact
    // masks "|0-14|0-14|保留"; 2 author "=" plain masks joined by "-"; 3 compact masks;
    // 4 plain masks joined by "-". Any other code writes an empty line. Every line of a
    // multi-line text is followed by CR LF.

    // All records. A non-empty szMiss replaces every "*", then every "#", then every "?" of
    // each line. Yields to the event loop after every 729th record. A record that cannot be
    // written makes the whole result empty.
    QString MediaText(int32_t lFormat, const QString& szMiss = QString()) const;
    // Records lFrom..lTo that exist.
    QString MediaTextRange(int32_t lFormat, int32_t lFrom, int32_t lTo) const;
    // Records without skip mark; empty lines are left out. Error 9 for an unwritable record.
    QString MediaText1(int32_t lFormat) const;
    // All records in odds-choice form of the current issue (see GroupMap.h). Error 9 when the
    // group has records and the current issue has no odds order.
    QString MediaTextX(int32_t lFormat) const;
    // All records read as odds-choice form, written in result form under the current issue.
    QString MediaTextG(int32_t lFormat) const;
    // All records with every mask complemented (7 - mask).
    QString MediaTextRev(int32_t lFormat) const;
    // As MediaTextRev, but empty and full masks are written unchanged.
    QString MediaTextRev1(int32_t lFormat) const;
    // lSize records from lFrom (no further than Count), codes 0 and 1 only; empty when Count
    // is below 2. Error 9 when lFrom is below 1 and a line is due, error 6 when lFrom + lSize
    // passes the 32-bit range.
    QString MediaSelector(int32_t lFrom, int32_t lSize, int32_t lFormat,
                          const QString& szMiss = QString()) const;
    // The line of record Index without line end; code 2 begins with the name. Error 9 outside
    // 1..Count.
    QString MediaString(int32_t Index, int32_t lFormat) const;

    // ---- odds-choice form and bet-count classes (GroupMap.cpp) ----
    // Rewrites every record into odds-choice form of the current issue; Author becomes the
    // choice letters of the 14 positions joined by "-". Error 9 before any change when the
    // group has records and the current issue has no odds order.
    void Map2X();
    // The inverse of Map2X under the same current issue (masks only; Author stays).
    void Map2G();
    // One class per bet count of dictAmount (in its order, repeats dropped), holding the lines
    // in code lFormat of the records with that stored Amount, each followed by CR LF. No
    // classes when dictAmount or the group is empty.
    std::vector<AmountClass> Media2Classify(const std::vector<int32_t>& dictAmount, int32_t lFormat) const;
    // The lines of the records whose Amount is in dictAmount, in record order.
    QString Media2Select(const std::vector<int32_t>& dictAmount, int32_t lFormat) const;

    // ---- the Progress event ----
    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    // Raises Progress(lProgress).
    void RaiseProgress(int32_t& lProgress) const;
    // Adds 1 to the counter and raises Progress when it becomes a multiple of lStep (taken as
    // at least 1).
    void StepProgress(int32_t& lProgress, int32_t lStep) const;

    // ==== ordering, selection, renaming, discretization, comparison plan ====
    // (GroupOrder.cpp, GroupDisperse.cpp, GroupPlan.cpp; see GroupOrder.h for the sort keys)

    // The main window's progress display as DisperseCompare drives it.
    class ProgressDisplay {
    public:
        virtual ~ProgressDisplay() = default;
        virtual void StartProgress(int32_t pLen, bool showText, const QString& textStr) = 0;
        virtual void SetProgress(int32_t pVal) = 0;
        virtual void StopProgress() = 0;
    };
    // Receives the plan text piece by piece; returning false stops the writing.
    using PlanSink = std::function<bool(QStringView chunk)>;

    // Orders the records by their stored bet count (lDirect 0 ascending, else descending).
    void Sort(int32_t lDirect);
    // Orders the records by key lSort (0..11). Error 9 (group unchanged) for another key.
    void MediaSort(int32_t lSort, int32_t lDirect);
    // Keeps lSize records from record lFrom on (no further than Count).
    void MediaSelect(int32_t lFrom, int32_t lSize);
    // Keeps lStart records from the front, lMid from the middle and lEnd from the end; parts
    // that overlap take their records twice.
    void MediaSelect3(int32_t lStart, int32_t lMid, int32_t lEnd);
    // MediaSort, then MediaSelect on the sorted order.
    void MediaSortSel(int32_t lSort, int32_t lDirect, int32_t lFrom, int32_t lSize);
    // MediaSort, then keeps the first lFront and the last lBehind records of the sorted order.
    void MediaSortSelect(int32_t lSort, int32_t lDirect, int32_t lFront, int32_t lBehind);
    // Keeps the records of the listed authors (without regard to case), author by author,
    // stopping once lSelect are taken; 0 and no change when fewer were found.
    int32_t MediaSelectByAuthor(const QStringList& szAuthors, int32_t lSelect);
    // Orders the records by expectation (two decimals), highest first.
    void SortByExpect();
    // Drops every record whose 14 masks repeat an earlier record.
    void Exclude();
    // Every record gets the name szName and the author szAuthor & Format(lIndex + i, szFormat).
    void Rename(const QString& szName, const QString& szAuthor, int32_t lIndex, const QString& szFormat);
    // Sets the mask of the listed matches (or odds-order positions) in every record.
    void ReplaceX(const std::vector<int32_t>& lGames, uint8_t bytItem, bool blnGamesX, bool bln310X);

    // Keeps the records that differ from every row of bytItems in at least lDisp matches.
    void DisperseCompare(const ComboTable& bytItems, int32_t lDisp, ProgressDisplay* progress = nullptr);
    // Removes marked records and every record near (fewer than lDisp differences) an earlier
    // record that stays.
    void Disperse(int32_t lDisp);
    // SortByExpect, then Disperse (with blnReverse: removes the records far from a kept one).
    void DisperseCorvel(int32_t lDisp, bool blnReverse);
    // Removes the records near the record of highest expectation (with blnReverse: far from it).
    void DisperseRefer(int32_t lDisp, bool blnReverse);
    // Marks the records near bytItems and those near an earlier unmarked record; AfterCompare
    // becomes the number left unmarked. The vector form needs 14 bytes (error 9 otherwise).
    void DisperseComp(const model::MaskItems& bytItems, int32_t lDisp);
    void DisperseComp(const std::vector<uint8_t>& bytItems, int32_t lDisp);

    // The comparison plan (.zcp) of the unmarked records; empty when AfterCompare < 1. Error 9
    // when more records are unmarked than AfterCompare says, or a record holds no masks.
    QString MediaZcpText(const QString& szFirst, const QString& szRange, const QString& szBasic,
                         const QString& szSuper) const;
    // The same text handed to a sink in pieces; false when the sink stopped it or nothing was
    // due (AfterCompare < 1).
    bool MediaZcpStream(const PlanSink& sink, const QString& szFirst, const QString& szRange,
                        const QString& szBasic, const QString& szSuper) const;
    // The same text written as a GBK file, streamed to a temporary file that replaces the
    // target only when complete. False (target untouched) on failure or when nothing was due.
    bool SaveZcpFile(const QString& path, const QString& szFirst, const QString& szRange,
                     const QString& szBasic, const QString& szSuper, QString* error = nullptr) const;

    // ==== end of ordering, selection, discretization, comparison plan ====

    // ==== cover of chosen matches, hit lists and bet distributions ====
    // (GroupCover.cpp, GroupDistribution.cpp; see GroupCover.h and GroupDistribution.h)
    //
    // lGames lists chosen matches (0..13, at most 14 entries); the combination index over
    // them is a base-3 number whose first digit is the outcome of lGames[0]. lStake holds one
    // outcome (0 "3", 1 "1", 2 "0", 3 "*", 4 "?") per match. Error 9 for a match, outcome or
    // mask outside its range or a map too small for an index; error 6 when a counter passes
    // the 32-bit range. None of these members changes the group.

    // Adds 1 to lMapper at the combination index of every single bet of every record over the
    // chosen matches and raises lCoverMax to the largest counter reached; steps lProgress once
    // per record (Progress when it becomes a multiple of lStep). Returns the number of single
    // bets added. No chosen match: 0, nothing changed.
    float MediaCover(std::span<const int32_t> lGames, std::span<int32_t> lMapper, int32_t& lCoverMax,
                     int32_t& lProgress, int32_t lStep) const;
    // MediaCover without progress.
    float MediaCover1(std::span<const int32_t> lGames, std::span<int32_t> lMapper, int32_t& lCoverMax) const;
    // Counts the records covering each combination of the chosen matches and adds 1, in a map
    // of all 3^14 stake codes, at every single bet that agrees on the chosen matches with a
    // combination whose count lies in lMin..lMax. Always returns 0.
    int32_t Cover(std::span<const int32_t> lGames, int32_t lMin, int32_t lMax,
                  std::span<int32_t> lMapper) const;

    // Hits (0..14) of every record against lStake over all 14 matches; empty for no records.
    std::vector<int32_t> HitsList(std::span<const int32_t> lStake) const;
    // Records per hit count 0..14, then lowest (14 when none), highest and summed hits, and
    // Count: 19 entries.
    std::vector<int32_t> Distribute(std::span<const int32_t> lStake) const;
    // Distribute over the chosen matches, stepping lProgress once per record.
    std::vector<int32_t> Distribute1(std::span<const int32_t> lStake, std::span<const int32_t> lGames,
                                     int32_t& lProgress, int32_t lStep) const;
    // Over the chosen matches: records hitting all of them, single bets missing exactly one,
    // all single bets, and Count; steps lProgress once per record.
    std::vector<int32_t> Distribute2(std::span<const int32_t> lStake, std::span<const int32_t> lGames,
                                     int32_t& lProgress, int32_t lStep) const;
    // The stake distribution: each record's bet count spread over the results its masks admit,
    // as shares (result 0..2, match 0..13). Dist and Dist1 are empty (no matches) for a group
    // without records; DistA and DistZ then give 1/3 everywhere.
    model::OutcomeShares Dist() const;
    // Dist as percentages, one row of three per match; no rows for a group without records.
    using ShareRows = std::vector<std::array<float, 3>>;
    ShareRows DistX() const;
    // Dist with 1 added to every cell when any cell is 0, so that no share is 0.
    model::OutcomeShares DistA() const;
    // Dist with every share at least DistZFloor, the largest share making up the rest.
    model::OutcomeShares DistZ() const;
    // Dist with an even split for a match without bets.
    model::OutcomeShares Dist1() const;

    // ==== end of cover, hit lists and bet distributions ====

private:
    // Index 1..Count to a 0-based slot; error 9 otherwise.
    size_t slot(int32_t Index) const;
    // Makes room for one more record (growth by AllocationSize).
    void grow();
    void append(const model::MaskItems& m, int32_t amount, const QString& name, const QString& author,
                const QString& source);
    bool IsDispersed(const model::MaskItems& bytItems, int32_t lDisp) const;

    QString filename_;
    int32_t issue_ = 0;
    int32_t allocationSize_ = 1;
    int32_t capacity_ = 0;
    int32_t afterCompare_ = 0;

    std::vector<model::MaskItems> items_;
    std::vector<int32_t> amounts_;
    std::vector<uint8_t> skipped_;
    std::vector<QString> names_;
    std::vector<QString> authors_;
    std::vector<QString> sources_;

    ProgressHandler progress_;
};

// The greedy pass of Disperse on bare rows: every row not marked in `skip` (one flag a row)
// that is near (fewer than lDisp unequal positions) an earlier row left unmarked gets marked;
// rows marked on entry take no part. Returns the number it marked. Yields to the message
// loop as Disperse does.
int32_t DisperseMarks(const std::vector<model::MaskItems>& rows, std::vector<uint8_t>& skip, int32_t lDisp);

}  // namespace groups
