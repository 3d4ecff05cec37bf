#pragma once
// The batch generation per issue with a media filter, and the media data conversion of the
// same window, without widgets. A run works through a list of issues: for each listed issue
// it makes the issue current, builds the outcome table of the chosen basis and fills a
// number of groups of filtered, new and (when asked) discretized intelligent media, each
// group sorted, named with running numbers and written as one file named by the folder
// pattern or the output template. The conversion rewrites the media files of each issue's
// data folder in the chosen output code relative to that issue.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "filter/cFilter.h"

namespace batchgen {

QString HarnelDoneText();     // "批量智能媒体生成完毕。"
QString G2XDoneText();        // "批量媒体数据转换完毕。"

struct HarnelInput {
    QString outputText;          // txtOutput: a folder, or a template when it holds a <token>
    QString taskText;            // txtTask
    QString groupText = "10";    // txtGroup
    QString sizeText = "100";    // txtSize
    QString repeatText = "100";  // txtRepeat (draws per media; 10 when not a number, at least 1)
    int32_t basis = 0;           // optBase: 0 odds, 1 votes, 2 keep the outcome table
    bool enhanced = true;        // chkEnhanced
    bool same = false;           // chkSame
    bool disperseOn = true;      // chkDisperse
    int32_t disperse = 0;        // cboDisperse list index (-1: none)
    bool sortOn = true;          // chkSort
    int32_t sortBy = 0;          // cboSort list index (-1: none)
    bool descending = false;     // optSort(1)
    int32_t format = 0;          // optFormat index 0..3
    std::vector<int32_t> issues; // the issues of the run (the window decides which)
    // The error met while the run filter was built from the condition boxes (a bound beyond
    // its type): after the checks up to the issues the run ends with it.
    QString filterFailure;
};

// The output code of an optFormat index (简约格式 passes 4) and the extension of a code.
int32_t HarnelFormatCode(int32_t formatIndex);
QString HarnelExtension(int32_t code);

// The name of one group file. `folderOrTemplate` is the trimmed output text (a folder ends
// with a separator). Inserted values pass text::safeFileName; template tokens the template
// function does not know stay as written.
QString HarnelGroupPath(const QString& folderOrTemplate, bool isTemplate, int32_t basis, int32_t issue,
                        const QString& task, int32_t size, int32_t group, int32_t groups, int32_t code);

struct HarnelHooks {
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    std::function<void()> yield;
    std::function<void(int32_t issue)> issueStarted;  // lblProgress
    bool* stop = nullptr;
    bool* busy = nullptr;
};

struct HarnelResult {
    bool refused = false;
    bool stopped = false;
    bool failed = false;
    int32_t files = 0;
    int64_t media = 0;
    std::vector<QString> paths;  // the files written, in order
    QString status;
};

// The checks in their order, then the run. The issues skipped (not listed, empty table)
// write nothing. CurrentIssueIndex is put back at the end.
HarnelResult RunHarnel(const HarnelInput& input, const filter::cFilter& runFilter, const HarnelHooks& hooks);

// The slot a uniform number u in [0, 1) picks among n slots.
inline size_t HarnelSlotOf(double u, size_t n) {
    size_t at = size_t(u * double(n));
    return at >= n ? n - 1 : at;
}

struct G2XInput {
    QString outputText;            // txtOutput (must name a folder)
    int32_t format = 0;            // optFormat index
    std::vector<int32_t> issues;   // GetChosenIssues
};

// The checks of the conversion before its prompt: the output folder, the issues. Empty
// when they pass; `folder` then holds the folder with a trailing separator.
QString G2XCheck(const G2XInput& in, QString& folder);

// The target name of a source file: base name without "足彩-媒体数据-", the source extension.
QString G2XTargetName(const QString& sourceFileName);

struct G2XResult {
    bool refused = false;
    bool failed = false;
    int32_t files = 0;
    QString status;
};

// The conversion with the keyword `pattern` (empty or ".*": every file).
G2XResult RunG2X(const G2XInput& input, const QString& pattern, const HarnelHooks& hooks);

}  // namespace batchgen
