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

}  // namespace groups
