#pragma once
// One file of the super comparison batch (frmDaskeln's 批 量 处 理), widget-free: the window
// copies its controls into DaskelnOptions before each file and takes the three output names
// back afterwards.
//
// Loading: a missing file, or one without a media with bets, ends the file (nothing written,
// no output number taken). The media are measured under the issue the file name carries.
// Then fifteen stages, each on the result of the one before; a stage that empties the set
// ends the file without output:
//
//    1 ①  SelectRange        chkStep1, and 注数升序 ticked or the 范围 text a valid range
//    2 ②  CoverStep          chkStep2, and 涵盖 N > 0 or 媒体唯一化 ticked
//    3 ③  DeleteMaxStep      chkStep3 and MaxA + MaxB + MaxC != 0
//    4 ④  ExpectOffset       chkStep4 and the chosen 最小值/最大值 box numeric
//    5 ⑤  TakeRunByChoice    chkStep5 and LimA + LimB + LimC < 45 (an unticked limit is 15)
//    6    SortAndTake        排序 ticked and a sort key chosen (选取区间 从第 F 条, S 条)
//    7    CompareByAmount    对比 ticked, ≤± numeric, both bet counts exact keys of BetCountIndex
//    8    ComboStep          组合 ticked and numeric
//    9-12 KeepBestWindow     首选, 作者, 次选, 末选 (in this order), each ticked and numeric
//   13    ExpectGapTrim      余下MT (first row) ticked and the count of media one it names
//   14    AmountTrimExpect   余下MT (second row) ticked, QW去大小 a hit range, the count named
//   15    冷热               ticked and a hit range: the lMin hottest and lMax coldest leave
//
// Outputs, in this order, each on its own: super media, comparison plan (every pair, or with
// 对比 ticked the two bet-count groups when exactly two remain), average-hit plan. Each name is
// FreeSerialFileName(PadSerialFileName(box, fileCount)) and goes back into its box before the
// file is written, so the next file of the batch moves on to the next free number. A name that
// is one of the batch's input files (as when its number cannot be raised) is never written
// over: the output moves on past it (util::ListedInputs::serialName) and is counted.
//
// A run-time failure inside the file (a number in an option beyond a Long or a Single, or a
// sum of limits beyond a Long: MaxA + MaxB + MaxC, LimA + LimB + LimC, F + S - 2 of 选取区间,
// lMin + lMax of QW去大小 and 冷热) ends the file; outputs already written stay, and the batch
// goes on with its next file.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tools/supercompare/pipeline/DaskelnSteps.h"

namespace util {
class ListedInputs;
}

namespace daskeln {

// The values of the window's controls, at their design values (every box ticked).
struct DaskelnOptions {
    std::array<bool, 5> step{true, true, true, true, true};  // chkStep1..chkStep5
    bool extra = true;                                       // chkExtra (not read by the stages)
    // ①
    bool sortUp = true, range = true;
    QString txtRange = QStringLiteral("1,27");
    // ②
    bool exclude = true, cover = true;
    QString txtCover = QStringLiteral("8");
    // ③
    bool delMaxA = true, delMaxB = true, delMaxC = true;
    QString txtMaxA = QStringLiteral("3"), txtMaxB = QStringLiteral("3"), txtMaxC = QStringLiteral("3");
    // ④ offsetPercent: optOffset(1) "最大值≤" selected
    bool offsetPercent = false;
    std::array<QString, 2> txtOffset{QStringLiteral("1.4"), QStringLiteral("30")};
    // ⑤
    bool sla = true, slb = true, slc = true;
    QString txtSla = QStringLiteral("1"), txtSlb = QStringLiteral("1"), txtSlc = QStringLiteral("1");
    // 附加处理
    bool sort = true;
    int32_t sortKey = 0;  // list index of cboTromselSort; -1: none selected
    bool descending = false;
    bool sortRange = true;
    QString txtFrom = QStringLiteral("1"), txtSize = QStringLiteral("100");
    bool compare = true;
    QString txtCompareA = QStringLiteral("2"), txtCompareB = QStringLiteral("12"),
            txtExpect = QStringLiteral("0.8");
    bool combo = true;
    QString txtCombo = QStringLiteral("4");
    bool slaX = true, slbX = true, slcX = true, authorX = true;
    QString txtSlaX = QStringLiteral("3"), txtSlbX = QStringLiteral("2"), txtSlcX = QStringLiteral("1"),
            txtAuthorX = QStringLiteral("5");
    bool leftA = true;
    QString txtLeftA = QStringLiteral("5,6,7,8"), txtQWA = QStringLiteral("0.8"),
            txtQWA_1 = QStringLiteral("0.5"), txtQWA_2 = QStringLiteral("0.6");
    bool leftB = true;
    QString txtLeftB = QStringLiteral("9,12"), txtQWB = QStringLiteral("1,2"),
            txtQWB_1 = QStringLiteral("0.5"), txtQWB_2 = QStringLiteral("0.6");
    bool degree = true;
    QString txtDegree = QStringLiteral("2,3");
    // 输出选项
    bool zsm = true, zcp = true, ave = true;
    QString fileZsm, fileZcp, fileAve;
    std::array<QString, 4> zsmPara{QStringLiteral("8-10"), QStringLiteral("7-10"), QStringLiteral("E|0-33"),
                                   QStringLiteral("S|0-14")};
    QString zcpRange = QStringLiteral("-2~2|-4~4"), basic = QStringLiteral("0-22"),
            super = QStringLiteral("0-10");
    QString avePara = QStringLiteral("-2.11,+3.11");
    bool aveOffset = true;
};

// Every box cleared: no stage runs and no output is set.
DaskelnOptions DaskelnOptionsCleared();

struct DaskelnFileResult {
    int32_t loaded = 0;          // media read (with bets)
    int32_t emptiedAtStage = 0;  // the stage that left nothing (0: none did)
    QStringList ranStages;       // the numbers of the stages that ran, as text
    int32_t survivors = 0;       // media reaching the outputs
    QStringList written;         // the files written, in order
    QStringList failed;          // each output that could not be written, with why (text::failedWriteText)
    QString error;               // the failure that ended the file, empty when none
    int32_t renamed = 0;         // outputs moved off a name of an input file
};

struct DaskelnHooks {
    std::function<void()> yield;  // the writers' turns of the message loop
    // The batch's input files, never written over; built once for the whole run (its count
    // of renamed outputs goes on over the files). None: no name is avoided.
    util::ListedInputs* inputs = nullptr;
};

// Bet count -> the 0-based positions of its media, keys in order of first appearance.
std::vector<std::pair<int32_t, std::vector<int32_t>>> GroupByAmount(const MediaSet& set);

// The first name of the series that names no existing file (up to 50000 raises).
QString FreeSerialFileName(const QString& name);

// Why a file gave no output file: the stage that left no media ("第③步后没有剩余媒体",
// "附加处理“对比”后没有剩余媒体"), a file without media, the failure that ended it, or
// outputs that had nothing to write. Empty when the file wrote an output or failed to write
// one (the failure says why then).
QString DaskelnNoOutputReason(const DaskelnFileResult& r);

// What a batch run gathers for its end text.
struct DaskelnRunTotals {
    int32_t written = 0;   // output files written
    int32_t failed = 0;    // outputs that could not be written
    QString firstFailure;  // the first of them with its reason
    int32_t renamed = 0;   // outputs moved off the name of a listed file
    QStringList reasons;   // distinct reasons of the files without output, in order
    void add(const DaskelnFileResult& r);
    void addMissing();  // a listed file that is gone
};

// The end text: `done` ("Tromsel媒体新增处理完毕。"), with the outputs that could not be
// written counted and the first named, or, when nothing was written and nothing failed, that no output file
// was written and why; outputs that took a numbered name because a listed file had theirs are counted too.
QString DaskelnEndText(const QString& done, const DaskelnRunTotals& totals);

DaskelnFileResult DaskelnPipeline(const QString& path, int32_t fileCount, DaskelnOptions& options,
                                  const DaskelnHooks& hooks = {});

// The stages alone over a loaded set (the options' output fields are not read).
MediaSet RunDaskelnStages(const MediaSet& loaded, const DaskelnOptions& o, DaskelnFileResult& result);

}  // namespace daskeln
