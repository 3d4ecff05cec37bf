#pragma once
// The batch comparison over issues of the batch media statistics window: for every listed
// media file and every issue of the chosen set, the media file of that issue is found, its
// media are compared by hits against that issue's result (the kernels of CorvelStatEngine),
// and one result file per listed file holds a row per issue with the smallest and largest
// value after them.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace util {
class ListedInputs;
}

namespace classify {

// The media file of `issue` that corresponds to `fileName`: every "20" and five digits in the
// path replaced by the issue; that path when a file of it exists. Otherwise, for a name that
// ends in .txt, .zsm or .mt, the first file (folder listing sorted without regard to case)
// named like the stem without its "(n)" count, anything, and that ending; none found: the
// empty text, or the replaced path when `force`.
//
// Folder listings kept for a run of searches: each folder (as the search names it) is listed
// once, its files in listing order (a name that is not text through its readable name, which
// is what the search then gives).
using FolderListings = QHash<QString, QStringList>;
// With `listings` a folder listed before in the run is not listed again.
QString SearchFile(const QString& fileName, int32_t issue, bool force, FolderListings* listings = nullptr);

// The names of the kinds for the two families ("两两对比" / "两两差" ...).
QString BatchKindName(int32_t kind, bool signedFamily);

struct BatchCompareSetup {
    int32_t kind = 0;
    bool signedFamily = false;
    std::vector<int32_t> values;  // the absolute selection, or the difference list
    QString valuesText;           // heads the value column and names the file
    int32_t decimals = 2;
    std::vector<int32_t> issues;
    QString outputFolder;  // ends with a separator
    // The folders listed by the searches of the run (shared by the copies of a setup, so a
    // folder is listed once for all listed files and issues).
    std::shared_ptr<FolderListings> listings = std::make_shared<FolderListings>();
};

// The result file's text for one listed file; the current issue is switched for each issue
// and given back before it returns (also through an exception).
QString BatchCompareText(const QString& path, const BatchCompareSetup& setup,
                         const std::function<void()>& yield = {});
// Its name: output folder + base name + "_" + kind name + "_" + values text (made safe for a
// file name) + ".txt".
QString BatchCompareFileName(const QString& path, const BatchCompareSetup& setup);
// DistBatFile / DistValBatFile: writes the result file of one listed file; false when it got
// none (an empty issue set, a failure while evaluating, or a failed write). A result file whose
// name is one of `listed` (the run's listed files) takes the next free copy-numbered name.
bool DistBatchFile(const QString& path, const BatchCompareSetup& setup,
                   const std::function<void()>& yield = {}, util::ListedInputs* listed = nullptr);

// The closing text of a batch run, with the number of listed files that got no result file
// and the first failure.
QString BatchCompareEndText(bool signedFamily, int32_t failedFiles, const QString& firstFailure = QString());

}  // namespace classify
