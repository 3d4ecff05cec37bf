#pragma once
// The engine of the batch filter-select (frmFilterCorvel): the survivors of one media file,
// put in order by one of twelve keys (or left in file order), give a front selection, a back
// selection and optionally the survivors at freely listed positions; the selections are
// written to "S"/"J"/"M"/"A" + file number + extension, and their hits against a result give
// the front, back and joint averages. The custom selection keeps, of every run of media with
// the same expected hits (two decimals), the first and the last.
//
// Media files are read as the batch filter reads them (BatMediaLines); a line that the
// media-line parser cannot read (bet count below 1) is dropped and takes no position.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "filter/cFilter.h"
#include "formats/MediaListLoaders.h"
#include "tools/batchfilter/BatFilterEngine.h"

namespace model {
class cQuarnelby;
}

namespace batchfilter {

// The items of cboSort, in order; the order code of item i is i + 1 (0: file order).
QStringList CorvelSortKeyNames();
constexpr int kCorvelSortKeys = 12;
constexpr int kCorvelComboOrder = 12;  // "复式组合": the compound texts, ascending

// The value of a media under the order codes 1..11 (Degree and Expect with the ExpectBasis
// in force); 0 for any other code.
float CorvelSortValue(const model::cQuarnelby& media, int orderCode);

struct CorvelSelection {
    int orderCode = 0;  // 0 file order, else 1..12
    int32_t front = 100;
    int32_t back = 100;  // a count below 1 takes nothing from its end
    bool merge = true;
    std::vector<int32_t> freePositions;  // empty: no free file
};

struct CorvelAverages {
    float front = 0, back = 0, joint = 0;
    bool failed = false;  // reading or writing failed; files already written stay
    QString error;
};

// Where the outputs go: no file at all (the statistics run), each input's own folder, or a
// folder (ending in a separator).
struct CorvelOutput {
    enum Kind { None, InputFolder, Folder } kind = None;
    QString folder;
    static CorvelOutput none() { return {}; }
    static CorvelOutput inputFolder() { return {InputFolder, QString()}; }
    static CorvelOutput to(const QString& f) { return {Folder, f}; }
};
// The output of a run from the text of txtOutput: the folder (created along its path) when
// it exists afterwards, else each input's own folder.
CorvelOutput CorvelOutputFolder(const QString& text);

// One file: selects, writes and gives the averages. `result` is the text of the result box
// (14 or 27 characters give hits; any other text makes every hit 0). `fileNumber` names the
// outputs. The averages of a selection are taken over the media it actually took (0 when it
// took none); the joint average, with merge only, over both selections together. Never raises.
CorvelAverages FilterSelectMediaFile(const QString& path, const filter::cFilter& condition,
                                     const CorvelSelection& sel, int32_t fileNumber, const QString& result,
                                     const CorvelOutput& output, const std::function<void()>& yield = {},
                                     util::ListedInputs* listed = nullptr);

// Four decimals with a 0 before the point ("0.0000", "-1.2500").
QString CorvelAverageText(float value);

// The run over a list: per file (1-based i) `before`, then `merge` and `result` read anew,
// the file handled, `row` with its averages, then `each` (progress, stop: false leaves).
struct CorvelRunHooks {
    std::function<void(int32_t i)> before;
    std::function<bool()> merge;
    std::function<QString()> result;
    std::function<void(int32_t i, const CorvelAverages& a)> row;
    std::function<bool(int32_t done)> each;
    std::function<void()> yield;
};
BatRunSummary FilterSelectMediaFiles(const QStringList& paths, const filter::cFilter& condition,
                                     CorvelSelection sel, const CorvelOutput& output,
                                     const CorvelRunHooks& hooks);

// The checks of the two counts: empty when both are usable, else the message.
QString CorvelCountsError(const QString& top, const QString& bottom, int32_t& front, int32_t& back);

// ---- custom selection ----------------------------------------------------------------

// Highest ExpectText first; equal texts keep their order.
void SortSummariesByExpect(std::vector<formats::MediaSummary>& summaries);
// Marks every summary whose text equals those of both neighbours.
void MarkExpectRuns(std::vector<formats::MediaSummary>& summaries);

struct CustomOutcome {
    bool written = false;
    int32_t count = 0;
    QString path;
    bool failed = false;
    QString error;
};
// Writes the kept media (the dropped ones when `reversed`) of one file to
// base + "_定制选取" [+ "_反向"] + "(" + count + ")" + ext. Never raises.
CustomOutcome CustomSelectMediaFile(const QString& path, bool reversed, const CorvelOutput& output,
                                    const std::function<void()>& yield = {},
                                    util::ListedInputs* listed = nullptr);

}  // namespace batchfilter
