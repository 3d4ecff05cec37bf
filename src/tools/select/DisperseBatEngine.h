#pragma once
// The engines of the batch media window (frmDisperseBat): each listed media file thinned out
// on its own (离散化: a media stays only when it differs from every media kept before it in
// at least k matches) or ranked by a key and split by a range of ranked places into
// 提取前/ (inside) and 提取后/ (the rest). Both read a file whole, take its lines as the
// batch filter does and skip every line the media-line parser cannot read; the lines are
// written unchanged, in ranked order.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/BetCodes.h"
#include "tools/batchfilter/BatFilterEngine.h"

namespace model {
class cQuarnelby;
}

namespace selecttool {

// ---- discretization -----------------------------------------------------------------

// The items of cboSortDisperse; the key of item i is i + 1 (0: file order).
QStringList DisperseSortKeyNames();
constexpr int kDisperseSortKeys = 9;
// The items of cboDisperse, "N-1" .. "N-13".
QStringList DisperseTypeNames();

// The text a media is ranked by under key 1..9 ("" for any other key).
QString DisperseKeyText(const model::cQuarnelby& media, int sortKey);

// Stable ranking of key texts: the places (0-based) in ascending text order, or descending;
// equal texts keep their order.
std::vector<int32_t> RankByText(const QStringList& keys, bool descending);

// The pass over ranked masks: true at each place whose media stays. A media is dropped when
// it differs in fewer than k matches from a media kept before it (the media group's pass,
// which yields to the message loop as it goes).
std::vector<bool> DisperseKeep(const std::vector<model::MaskItems>& ranked, int k);

// The output name of the file at 1-based `position` in a run of `fileCount` files:
// `prefix` + position zero-padded to the digits of the count + extension.
QString RunPositionName(const QString& prefix, int32_t position, int32_t fileCount, const QString& ext);

struct DisperseJob {
    int k = 1;        // 1..13
    int sortKey = 0;  // 0 file order, else 1..9
    bool descending = false;
    QString outputFolder;   // ends with a separator; empty: the input file's own folder
    int32_t fileCount = 1;  // files in the run (the width of the position)
};

// Discretizes one file into 离散<position><ext>. Never raises: a failure ends the file and
// is reported in the outcome. A missing file or one without a readable media writes nothing.
batchfilter::BatFileOutcome DisperseMediaFile(const QString& path, const DisperseJob& job, int32_t position,
                                              const std::function<void()>& yield = {},
                                              util::ListedInputs* listed = nullptr);

// ---- sort and range selection ---------------------------------------------------------

// The items of cboSort; the key of item i is i + 1 (0: file order).
QStringList SortSelectKeyNames();
constexpr int kSortSelectKeys = 11;
// The value of a media under key 1..11 (0 for any other key).
float SortSelectValue(const model::cQuarnelby& media, int sortKey);

// The range of ranked places: `first` 0 and `size` 0 take every media.
struct SelectRange {
    int32_t first = 0;
    // A count from 1 on, a share of the media below 1, however it was typed ("100%" is the
    // size 1.0 and takes one media; "50%" and "0.5" take half).
    double size = 0;
};

// Reads txtFrom and txtSize (the range check box ticked): false when either text, trimmed
// and with "%" / "％" removed from the size, is not numeric. The size is the number at the
// start of its text ("1,000" gives 1), a share divided by 100 as a Single. May raise (6) for
// a first place beyond a Long or a size beyond a Single.
bool ParseSelectRange(const QString& fromText, const QString& sizeText, SelectRange& range);

// The 1-based places u..v the range takes of m media; false when it takes none (v < u).
bool ResolveSelectRange(const SelectRange& range, int32_t m, int32_t& u, int32_t& v);

struct SortSelectJob {
    int sortKey = 0;  // 0 file order, else 1..11
    bool descending = false;
    SelectRange range;
    QString outputFolder;  // ends with a separator; empty: the input file's own folder
    int32_t fileCount = 1;
};

// Splits one file into 提取前/<position><ext> and 提取后/<position><ext>; writes both or
// none. Never raises.
batchfilter::BatFileOutcome SortSelectMediaFile(const QString& path, const SortSelectJob& job,
                                                int32_t position, const std::function<void()>& yield = {},
                                                util::ListedInputs* listed = nullptr);

// Creates 提取前 and 提取后 in the output folder where missing (one level each; a failure
// is passed over).
void MakeSelectFolders(const QString& outputFolder);

}  // namespace selecttool
