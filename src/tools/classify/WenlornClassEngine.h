#pragma once
// The batch count-key classification of the window "批量媒体分类处理(Wenlorn)"
// (frmWenlornClass): every media file is read as summaries (measured under the issue its
// name carries), optionally sorted, cut to a run of media and thinned out, then split into
// classes by a key of three counts, once or in two nested passes; every class of an accepted
// size is written as a comparison plan (.zcp) holding every pair of its media.
//
// Class modes: 1 keys a media by its first-, second- and last-choice counts (首-次-末), 2 by
// its counts of 3, 1 and 0 (胜-平-负). The key is a x 255 + b x 15 + c; its text the three
// counts as two digits joined by "-" ("06-05-03").
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "formats/MediaListLoaders.h"
#include "util/ListedInputs.h"

namespace classify {

// The classes of a list: keys and members (0-based positions, ascending), classes in the
// order of their first members.
struct ClassGroups {
    std::vector<int32_t> keys;
    std::vector<std::vector<int32_t>> members;
    int32_t count() const { return int32_t(keys.size()); }
};

int32_t ClassKey(const formats::MediaSummaryB& r, int32_t mode);
QString ClassKeyText(int32_t key);
ClassGroups GroupByClassKey(const std::vector<formats::MediaSummaryB>& records, int32_t mode);

// The credit item of the plans this window writes.
QString WenlornZcpCredit();

// The plan of one class (records in list order): the number of pair items. `written`
// (when given) tells whether the file was written; a file that cannot be written is left as
// it was. No record: nothing is written and the result is 0.
int64_t WriteClassZcp(const std::vector<formats::MediaSummaryB>& records, const QString& path,
                      const QString& range, const QString& level, const QString& super,
                      bool* written = nullptr, const std::function<void()>& yield = {});

// The sort keys of cboSort (key = entry + 1).
QStringList WenlornSortKeyNames();
// The value of a record under sort key 1..9.
float WenlornSortValue(const formats::MediaSummaryB& r, int32_t sortKey);

// The parameters of a run (the same for every file).
struct WenlornJob {
    int32_t sortKey = 0;  // 0: no sort
    bool descending = false;
    int32_t from = 0;
    float size = 0;        // a count when 1 or more, a share below
    int32_t distance = 0;  // 0: no discretization
    bool onePass = false;
    int32_t mode = 1;
    int32_t countMin = 0, countMax = 999999999;
    int32_t keep = 4;
    QString range, level, super;
    QString outputFolder;  // empty, or ending with a separator
    int32_t fileCount = 1;
};

struct WenlornFileOutcome {
    int32_t written = 0;  // plans written
    int32_t failed = 0;   // plans that could not be written
    bool error = false;   // an error ended the file before all its classes were done
};

// One file (1-based `fileIndex` in the run). Never raises: an error ends the file and is
// told by `error` (the plans written before it stay). A plan whose name is one of `listed`
// (the run's listed files) takes the next free copy-numbered name.
WenlornFileOutcome ClassifyFileToZcp(const QString& path, const WenlornJob& job, int32_t fileIndex,
                                     const std::function<void()>& yield = {},
                                     util::ListedInputs* listed = nullptr);

// The controls as a run finds them.
struct WenlornInputs {
    bool chkSort = false;
    int32_t sortIndex = 0;  // -1: none chosen
    bool descending = false;
    bool chkRange = false;
    QString from = QStringLiteral("1"), size = QStringLiteral("50%");
    bool chkDisperse = true;
    int32_t disperseIndex = 3;
    bool onePass = false;
    int32_t classIndex = 0;  // of the combo of the chosen pass
    bool chkCountRange = false;
    QString countRange = QStringLiteral("3,23");
    QString max = QStringLiteral("4");
    QString range = QStringLiteral("-2~2|-4~4"), basic = QStringLiteral("0-22"),
            super = QStringLiteral("0-10");
    QString output;
};

// The checks in their order; the refusal text, or nothing with `job` filled (the output
// folder made where missing; an unusable one becomes empty).
std::optional<QString> PrepareWenlornJob(const QStringList& files, const WenlornInputs& in, WenlornJob& job);

struct WenlornRunHooks {
    std::function<void(int32_t i, int32_t n)> showFile;  // "正在处理：i Of n ..."
    std::function<void(int32_t i)> setProgress;
    std::function<bool()> stopped;  // read after each file
    std::function<void()> yield;
};
struct WenlornRunTotals {
    int32_t failedPlans = 0;  // plans that could not be written
    int32_t failedFiles = 0;  // files that an error ended
    int32_t renamed = 0;      // plans that took a numbered name (a listed file had theirs)
};
// Every file in list order, until the stop flag is seen after a file; an error ends only its
// own file and is counted.
WenlornRunTotals RunWenlornFiles(const QStringList& files, const WenlornJob& job,
                                 const WenlornRunHooks& hooks);

// The closing text: "批量媒体分类处理完毕。", with the number of plans that could not be written
// and of files that an error ended.
QString WenlornEndText(const WenlornRunTotals& totals);

}  // namespace classify
