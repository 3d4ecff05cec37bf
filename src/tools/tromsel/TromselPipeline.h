#pragma once
// The Tromsel pipeline (the window's Tromsel过滤 button) as one engine call over the working
// set, with the window's settings handed in as plain values.
//
//   1  an empty working set: "尚未导入媒体数据。"
//   2  the settings (TromselRunSettings; the window has stored the shown type first); with
//      常规过滤 ticked, a ticked condition whose number does not fit its type ends the run
//      with the overflow ("溢出"), as the 过 滤 button does; so does, with Tromsel过滤
//      ticked, a row of the shown type that is on
//   3  common filter over every media ("没有符合过滤条件的媒体数据。" when none passes)
//   4  optional sort by one of the eleven keys and the range 从第 from, size media
//   5  Tromsel processing when it is on and a match is ticked
//      ("Tromsel处理后，没有符合条件的媒体数据。")
//   6  special processing likewise ("特殊处理后，没有符合条件的媒体数据。")
//   7  the survivors' source lines into a temporary file
//      AppFolder + issue + "_" + yyyymmdd + hhmmss + ".zsm"
//   8  the super-media file (numbered on with 序号递增)
//   9  with 显示过滤结果: the working set is replaced by the survivors read back from the
//      temporary file, in pipeline order
//   10-12 the comparison plan and the average-hit plan (numbered likewise)
//   13 "过滤完毕。符合条件媒体：n条，生成对比条件：p对。", the temporary file deleted, the
//      largest group as the button's tool tip
//
// A run that stops at 1, 3, 5 or 6 changes nothing but the status panel and the progress bar.
// The working set and the current issue are held (kit::Hold, named "Tromsel媒体处理") while
// the run hands the message loop turns, so no other part changes them in between; media that
// arrive meanwhile join the set after the run. Every file is written whole: an output
// that cannot be written counts 0 and the final status names it ("无法写入文件：path").
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "groups/PlanFiles.h"
#include "tools/tromsel/TromselCandidates.h"
#include "tools/tromsel/TromselCommonFilter.h"
#include "tools/tromsel/TromselTypes.h"
#include "tools/tromsel/TromselWriters.h"

class MainServices;
class MediaWorkingSet;

namespace tromsel {

// The window's settings for one run, at their design values.
struct TromselRunSettings {
    // Tromsel处理 page.
    std::array<bool, 14> games{true, true, true, true, true};
    bool processTromsel = true;
    std::array<bool, 14> specialGames{true, true, true};
    bool specialTromsel = true;
    QString txtMin = QStringLiteral("2"), txtMax = QStringLiteral("10");
    QString txtSpecialSame = QStringLiteral("11"), txtSpecialMin = QStringLiteral("21"),
            txtSpecialMax = QStringLiteral("33");
    // Common filter: the 媒体过滤 page, its two switches and the type presets.
    bool filterNormal = true, filterTromsel = true;
    CommonFilterValues filterValues;
    TromselTypeTable types = DefaultTromselTypeTable();
    // A row of the shown type that is on holds a bound beyond a Long (stored open in `types`).
    bool shownTypeBeyondItsType = false;
    // Sort and range; sortKey -1: the list has no selection.
    bool sort = true;
    int32_t sortKey = 0;
    bool descending = false;
    bool range = true;
    QString txtFrom = QStringLiteral("1"), txtSize = QStringLiteral("100");
    // Outputs.
    bool zsm = true, zcp = true, ave = true;
    QString zsmPath, zcpPath, avePath;
    bool increaseZsm = true, increaseZcp = true, increaseAve = true;
    QString zcpTolerance = QStringLiteral("-2~2|-4~4"), basic = QStringLiteral("0-22"),
            super = QStringLiteral("0-10");
    QString avePara = QStringLiteral("-2.11,+3.11");
    bool aveOffset = true;
    bool display = false;
    ZsmParams zsmParams;
    int32_t afterDot = 2;  // OptTromselAfterDot
};

// The numbers of steps 5 and 6 as read from the settings: the ticked matches and whether each
// step is on (its switch and at least one match); minimum and maximum -1 and 2000000000
// unless their texts are numbers (whole, halves to even); sameness 11 unless a number in
// 0..14.
struct StepNumbers {
    MatchList tromselMatches, specialMatches;
    bool tromselOn = false, specialOn = false;
    int32_t min = -1, max = 2000000000;
    int32_t specialMin = -1, specialMax = 2000000000, same = 11;
};
StepNumbers ReadStepNumbers(const TromselRunSettings& s);

// The 0-based range of step 4 over `count` candidates: 0..count-1, or 从第 from, size media
// when 选取区间 is ticked and both texts are numbers, cut to the list (reversed ends give the
// whole list).
std::pair<int32_t, int32_t> SortRange(const TromselRunSettings& s, int32_t count);

// Steps 3 to 6 over the media of the working set: how the run ended and what is kept.
enum class StepsEnd { Kept, NoneAfterFilter, NoneAfterTromsel, NoneAfterSpecial };
struct StepsOutcome {
    StepsEnd end = StepsEnd::Kept;
    TromselCandidates candidates;
};
// `filterCtx` reports the common filter step (the batch run passes none), `stepCtx` the two
// grouping steps. The record is cleared before step 5.
StepsOutcome RunTromselSteps(const MediaWorkingSet& ws, const TromselRunSettings& s, LargestGroup& record,
                             const StepContext& filterCtx, const StepContext& stepCtx);
// The status text of a run that ended early (empty for Kept).
QString StepsEndText(StepsEnd end);

// The overflow text ("溢出") when a condition the run would filter by holds a number beyond its
// type: with 常规过滤 a ticked range of the common filter, with Tromsel过滤 a row of the shown
// type that is on. Empty otherwise. Such a run ends before any media is looked at.
QString TickedConditionOverflow(const TromselRunSettings& s);

struct TromselRunHooks {
    // The message loop's turn (ui::yield when empty).
    std::function<void()> yield;
    // The reload of step 9 (the working-set import of the tool windows when empty).
    std::function<int32_t(const QStringList&)> loadMediaFiles;
    // The clock of the temporary file's name (the current time when empty).
    std::function<QDateTime()> now;
};

struct TromselRunResult {
    bool finished = false;  // reached the final report
    // The output path boxes afterwards: a numbered name replaces the box's text once written.
    QString zsmPath, zcpPath, avePath;
    // The tool tip of the button after a finished run ("count：key" or empty).
    QString toolTip;
    int32_t count = 0;
    int64_t pairs = 0;
    QStringList failedOutputs;
    QString tempFile;  // the temporary result file of the run (deleted at its end)
};

// The temporary result file: AppFolder + issue box text + "_" + yyyymmdd + hhmmss + ".zsm".
QString TromselTempFileName(const QString& issueBoxText, const QDateTime& when);

TromselRunResult RunTromselPipeline(MainServices& services, MediaWorkingSet& ws, const TromselRunSettings& s,
                                    const TromselRunHooks& hooks = {});

}  // namespace tromsel
