#pragma once
// The batch comparison-plan generator: for every listed media file one plan per ticked
// comparison mode (all pairs, consecutive pairs, disjoint pairs, all pairs within each group
// of a set size), then one merged plan over the whole list, each named through the window's
// output template. Widget-free: the window hands in its texts and the hooks of its run.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace supercompare {

// Bits of the comparison-mode mask (check box i gives 2^i).
enum ComparisonMode : int {
    kModeAllPairs = 1,     // "两两对比(组合对比)"
    kModeConsecutive = 2,  // "顺序对比(1,2；2,3 ...)"
    kModeDisjoint = 4,     // "分组对比(1,2；3,4 ...)"
    kModeGrouped = 8,      // "分组两两对比，每组媒体条数："
    kModeMerged = 16,      // "合并两两对比"
};

// The window's output-name template. In this order, without regard to case: <期号> the issue;
// <路径>, <目录>, <文件夹> the input file's folder (with its separator); <名称>, <文件名> its
// base name; <排序>, <排序类型>, <排序方式> the sort text; <对比>, <对比类型>, <对比方式> the
// comparison text; <日期>, <时间>, <日期时间> the clock; "(条数)" as "(" count ")"; <条数> the
// count. Values go in literally. Then everything from the first "<" left to the last ">"
// (with the "-" and "_" right before it) goes, a "-" or "_" before "(" goes, and ".." becomes
// ".". Empty clock: the system clock.
QString ZcpBatFileName2ConvertReg(const QString& szFileName, const QString& szPath, const QString& szName,
                                  int32_t lIssue, const QString& szSort, const QString& szCompare,
                                  const QString& szCount, const std::function<QDateTime()>& clock = {});

// The default template: `folder` (or ~/足彩媒体对比过滤条件/ when empty; a separator added
// when it ends without one), then "<文件名>_<排序>_<对比>(条数).zcp".
QString DefaultZcpTemplate(const QString& folder);

// The run's texts as the window holds them.
struct ZcpBatInputs {
    QString outputTemplate;
    bool useFileIssue = true;
    int sortChoice = 0;  // 0..4
    int modeMask = 0;
    QString matchRange, levelTolerance, superTolerance;
    QString groupSizeText;
    QStringList files;
    QString issueBoxText;
};

struct ZcpBatHooks {
    std::function<void(int32_t files)> start;  // the progress bar, once the checks passed
    std::function<void(int32_t file)> progress;
    std::function<void()> yield;  // after each file and inside the plan builders
    std::function<QDateTime()> clock;
};

struct ZcpBatResult {
    bool ran = false;  // false: an input check refused the run
    QString status;
    int written = 0;       // plan files written
    int failed = 0;        // plans that could not be written
    QString firstFailure;  // the first of them with its reason (text::failedWriteText)
    QStringList outputs;   // the files written, in order
};

// The run. The checks come first and refuse with their message: group mode with no group
// size, no mode, no match range, a level tolerance that formats::ParseRange does not read,
// no file. A file that cannot be planned (missing, no media, its issue from an issue box
// without a number) writes nothing. A plan whose name would replace one of the listed media
// files takes the next free copy-numbered name; it and a plan that cannot be written are
// counted in the closing status. A merged plan that cannot be written ends the run: the
// status then names it and the count, without the completion text.
ZcpBatResult RunZcpBatch(const ZcpBatInputs& in, const ZcpBatHooks& hooks);

}  // namespace supercompare
