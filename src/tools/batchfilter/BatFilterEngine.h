#pragma once
// The engine of the batch media filter (frmFilterBat): one media file filtered by a cFilter,
// its survivors sorted by one of thirteen keys and cut to a slice, then written whole
// (过滤_<base>(<count>)<ext>) and / or one file per media (<base>/<base>(<count>)_<n><ext>);
// the same selection reduced to templates for the template extraction (合并提取), and the
// table that counts the templates of all files.
//
// A file is read whole; a CR LF is appended when the text does not end in one, and its
// lines are the non-empty pieces ended by CR LF or a bare LF. A line that the media-line
// parser cannot read (bet count below 1) is dropped.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "filter/cFilter.h"
#include "util/ListedInputs.h"
#include "util/cArraySort.h"

namespace model {
class cQuarnelby;
}

namespace batchfilter {

// The items of cboSort, in order; the sort key of item i is i + 1 (0: no sort).
QStringList BatSortKeyNames();
constexpr int kBatSortKeys = 13;

// The value of a media under a sort key 1..13; the odds and vote measures (8..11) are taken
// with ExpectBasis switched for the call and put back right after.
float BatSortValue(const model::cQuarnelby& media, int sortKey);

// Output mode bits.
enum BatOutputMode : int { kBatWhole = 1, kBatOneByOne = 2 };

struct BatSelection {
    int sortKey = 0;  // 0 file order, else 1..13
    bool descending = false;
    int32_t first = 0, size = 0;  // the slice; both 0 (or either 0): all survivors
};

// The lines of a media file's text as the batch filter reads them.
QStringList BatMediaLines(const QString& text);

// ---- pieces shared with the filter with exclusion and discretization ----

// Reads a media file whole: false when the path names no file; raises (70) when the file
// cannot be read.
bool ReadMediaFileText(const QString& path, QString& text);
// The kept places (0-based) in output order: the slice of `sel` taken from the ascending
// order of the keys, one key per kept line appended in line order. Empty when the slice
// starts behind the last line.
std::vector<int32_t> BatChosenOrder(cArraySort& keys, const BatSelection& sel);
// base + "(" + count + ")" + ext.
QString BatCountedName(const QString& base, int32_t count, const QString& ext);
// Replaces the file with the text in one piece; raises (75) when it cannot be written. A path
// that is one of `listed` (the run's listed files) becomes the next free copy-numbered name.
void BatWriteFile(const QString& path, const QString& text, util::ListedInputs* listed = nullptr);

// The selection of one file: the chosen survivors in output order, each with its line as
// read and its template (the 14 plain mask texts joined by "-").
struct BatSelected {
    bool read = false;  // the file exists and its text could be read
    QStringList lines;
    QStringList templates;
};
// `yield` runs after the lines with index mod 32 = 1. A file that cannot be read raises.
BatSelected SelectMediaFile(const QString& path, const filter::cFilter& condition, const BatSelection& sel,
                            const std::function<void()>& yield = {});

struct BatFileOutcome {
    int32_t written = 0;  // media written
    bool failed = false;  // reading or writing failed; what was written before stays
    QString error;
};
// Filters one media file and writes its outputs. `outputFolder` ends with a separator, or is
// empty for the input file's own folder. Never raises: a failure ends this file and is
// reported in the outcome. No output replaces one of `listed`.
BatFileOutcome FilterMediaFile(const QString& path, const filter::cFilter& condition, const BatSelection& sel,
                               const QString& outputFolder, int outputMode,
                               const std::function<void()>& yield = {}, util::ListedInputs* listed = nullptr);

// The templates the selection picks from one file, in output order; empty for a missing or
// unreadable file (never raises).
QStringList ExtractMediaTemplates(const QString& path, const filter::cFilter& condition,
                                  const BatSelection& sel, const std::function<void()>& yield = {});

// Templates with their counts in the order they were first met.
class MediaTemplateTable {
public:
    void add(const QString& templ);
    void add(const QStringList& templs) {
        for (const QString& t : templs) add(t);
    }
    int size() const { return int(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    int32_t largest() const { return largest_; }
    int32_t count(const QString& templ) const;
    // One line per template: name TAB count (zero-padded to the digits of the largest
    // count) TAB template, each ended by CR LF.
    QString text(const QString& name) const;

private:
    std::vector<QString> keys_;
    std::vector<int32_t> counts_;
    QHash<QString, int> at_;
    int32_t largest_ = 1;
};

// "媒体模板" followed by the first number of the bet-count box (every "-" read as ",").
QString MediaTemplateName(const QString& stakesText);

// The run over a list of files: each file filtered in list order; `before` runs ahead of
// file i (1-based), `each` after it (progress, yield) and returns false to leave the loop
// (the stop flag).
struct BatRunSummary {
    int32_t files = 0;  // files handled
    QStringList failed;
    QString firstError;   // why the first failed file failed (a failed write: its file and reason)
    int32_t renamed = 0;  // outputs that took a numbered name because a listed file had theirs
};
// The loop of a run: `one` handles file i (its outcome's failure is counted), in list order,
// and names its outputs through the run's listed files.
using BatFileRun = std::function<BatFileOutcome(const QString& path, util::ListedInputs* listed)>;
BatRunSummary RunMediaFiles(const QStringList& paths, const BatFileRun& one,
                            const std::function<bool(int32_t done)>& each,
                            const std::function<void(int32_t i)>& before = {});
BatRunSummary FilterMediaFiles(const QStringList& paths, const filter::cFilter& condition,
                               const BatSelection& sel, const QString& outputFolder, int outputMode,
                               const std::function<bool(int32_t done)>& each,
                               const std::function<void()>& yield = {},
                               const std::function<void(int32_t i)>& before = {});
// The final status of a run: `done` ("批量媒体过滤完毕" unless given), or, when files
// failed, `done` without its full stop and "，N 个文件处理失败。" with the first failure; then the
// count of outputs that took a numbered name.
QString BatRunStatus(const BatRunSummary& summary, const QString& done = QStringLiteral("批量媒体过滤完毕"));

// The output folder of a run from the text of txtOutput: leading and trailing blanks
// (U+0020) removed, every missing level created, a separator added; empty when the text is
// empty or the folder does not exist.
QString BatOutputFolder(const QString& text);

}  // namespace batchfilter
