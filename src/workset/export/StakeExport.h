#pragma once
// Single-bet text files: the line options of the [Format] section of QuarnelbyCenter.ini, one
// formatted line, and the two writers of cover sets (all sets into one file, or one file per
// set in a folder).
//
// The writers work on bytes: each line is built from the 14 result digits and the GBK forms
// of the delimiter and sequence texts, so a full set of 3^14 bets streams out without a text
// object per line. Output goes to a temporary file that replaces the target when the run ends,
// so a failed run never leaves half a file behind.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "model/BetCodes.h"

namespace text {
class AtomicFileWriter;
}

namespace wsexport {

struct StakeLineFormat {
    QString Delimiter;        // between two results; empty = back to back
    QString Sequence;         // after the running number; empty = no running numbers
    int32_t NumberWidth = 1;  // digits of the export's total bet count
    int32_t Blank = 0;        // an empty line after every Blank-th bet (single file only)
};

// The [Format] options of the given ini file; NumberWidth from TotalCount.
StakeLineFormat ReadStakeFormatFrom(const QString& iniFile, int32_t TotalCount);
// The same from the program's ini file (app::IniFile()).
StakeLineFormat ReadStakeFormat(int32_t TotalCount);

// One bet as a line (no line end). Outcome 0, 1, 2 give "3", "1", "0"; above 2 "?".
QString FormatStakeLine(std::span<const model::OutcomeIndex> Outcomes, const StakeLineFormat& Format,
                        int32_t Number);

// How a writer reports and yields. Every member may be left empty.
struct StakeRunHooks {
    std::function<void(int64_t written)> progress;  // called when the loop yields, and at the end
    std::function<void()> yield;                    // a turn of the message loop
    std::function<bool()> stopRequested;            // polled where the run may stop
};

struct StakeExportResult {
    int64_t written = 0;  // bets written (into files that were kept)
    bool ok = true;       // false when a file could not be created or written
    int32_t files = 0;    // files written (classified export)
    QString failedFile;   // when !ok: the file that could not be written
    QString error;        // and why
};

// Every code of every set, in list order, into one file. The running number runs over the
// whole file; an empty line follows every Blank-th bet. A stop request ends the run after
// the current bet and keeps what was written. A write failure keeps the old target as it was
// and returns ok = false with written = 0.
StakeExportResult WriteStakesToFile(const QString& path,
                                    std::span<const std::span<const model::StakeCode>> sets,
                                    const StakeLineFormat& format, const StakeRunHooks& hooks = {});

// The classified file name: folder + issue + "_" + level (three digits at least) + "_" +
// floor(mediaStakes * 1.3 / level) + "(" + set size + ").txt".
QString ClassifiedStakeFileName(const QString& folder, const QString& issueText, int32_t level,
                                double mediaStakes, int64_t setSize);

// One file per set (levels[i] names sets[i]); numbers restart at 1 in every file, padded to
// the width of the format; no empty lines. A stop request ends the run after the current file.
// A failure ends the run at that file (its target left as it was); files already written stay.
StakeExportResult WriteStakesClassified(const QString& folder, const QString& issueText, double mediaStakes,
                                        std::span<const int32_t> levels,
                                        std::span<const std::span<const model::StakeCode>> sets,
                                        const StakeLineFormat& format, const StakeRunHooks& hooks = {});

// ---- 16-byte single-bet records ----
// One bet a record: 14 characters for matches 1 to 14, "3", "1" or "0" for a match the code
// fixes and the open character ("*" or "#") for every other match, then CR LF.
struct BetRecordLayout {
    // The matches (0..13) the codes fix, the first one the code's most significant base-3
    // digit. Empty: all 14 matches in order (a whole StakeCode), unless `fixesNone`.
    std::vector<int32_t> matches;
    char open = '*';
    // Times each bet is written, on consecutive records (below 1 counts as 1).
    int32_t repeat = 1;
    // The codes fix no match: every record is 14 open characters (`matches` is not read).
    bool fixesNone = false;
};
inline constexpr int32_t kBetRecordBytes = 16;
inline constexpr int32_t kBetRecordsPerWrite = 40000;

// Appends the record of one code (digit 0 "3", 1 "1", 2 "0").
void AppendBetRecord(QByteArray& out, model::StakeCode code, const BetRecordLayout& layout);

// The one writer of record files: records collect in a buffer of kBetRecordsPerWrite records
// that goes to the file (a temporary beside the target) in one write whenever it is full;
// commit() writes the records left, exactly their bytes, and puts the file in place. Until
// then an older file stays as it was, and a writer destroyed without commit() leaves no trace.
// A layout naming a match outside 0..13 or more than 14 matches fails at once (ok() false).
// The layout's repeat is not read: add() says how often a code is written.
class BetRecordWriter {
public:
    BetRecordWriter(const QString& path, BetRecordLayout layout);
    ~BetRecordWriter();
    BetRecordWriter(const BetRecordWriter&) = delete;
    BetRecordWriter& operator=(const BetRecordWriter&) = delete;

    // False once the file could not be opened or a write failed; adding then does nothing.
    bool ok() const;
    // `times` records of the code on consecutive lines (none for times below 1).
    void add(model::StakeCode code, int32_t times = 1);
    // The layout for the codes added from now on (same rules as the constructor's).
    void setLayout(BetRecordLayout layout);
    // Records added so far.
    int64_t records() const { return records_; }
    // Buffer writes made so far (a full buffer each, then the rest at commit()).
    int64_t writes() const { return writes_; }
    // Writes what is left and replaces the target; false (target untouched) on any failure.
    bool commit();
    // Why the writer failed (empty while it did not).
    QString errorString() const;

private:
    bool flush();
    std::unique_ptr<text::AtomicFileWriter> file_;
    BetRecordLayout layout_;
    std::vector<char> buf_;  // kBetRecordsPerWrite records
    size_t used_ = 0;
    int64_t records_ = 0;
    int64_t writes_ = 0;
    bool layoutOk_ = true;
};

// Streams the records of `codes` into `path` in buffers of kBetRecordsPerWrite records,
// through a temporary file that replaces the target at the end. A stop request ends the run
// after the current bet and keeps what was written. A failed write keeps the old target and
// returns ok = false with written = 0; a layout naming a match outside 0..13 or more than 14
// matches writes nothing and fails too.
StakeExportResult WriteBetRecords(const QString& path, std::span<const model::StakeCode> codes,
                                  const BetRecordLayout& layout, const StakeRunHooks& hooks = {});

}  // namespace wsexport
