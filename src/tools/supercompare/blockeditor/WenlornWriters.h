#pragma once
// The block writers of the Wenlorn media processing window: the media of the block shown in
// the operation list written as a super-media file (.zsm) and as a comparison plan (.zcp) of
// all their pairs, each under a name that may step to the next free number.
#include <QString>
#include <QStringList>
#include <functional>

#include "tools/supercompare/blockeditor/WenlornRows.h"
#include "util/cIndexCollection.h"

namespace supercompare {

// The first name from `path` on that names no existing file: its last number raised by one
// at a time, at most 10000 times (util::NextFreeFileName); a name without a number comes back
// unchanged.
QString NextFreeNumberedName(const QString& path);

// The neighbouring existing file of the numbered series of `fileName` (step -1 the previous,
// +1 the next): the last number of the name stepped until a file of that name exists, at most
// 10000 times. The name itself when it names no file, has no number, or no neighbour exists.
QString NextExistingNumberedFile(const QString& fileName, int32_t step);

// The super-media file: `firstLine` and `secondLine` when not empty, then "Y|" author "|"
// compact items "|" ranges "|保留" per media of `items`, in order; CR LF after every line; one
// atomic write. Nothing is written for no media (true).
bool WriteUnitZsm(const WenlornRows& rows, const util::cIndexCollection& items, const QString& path,
                  const QString& ranges, const QString& firstLine, const QString& secondLine,
                  QString* error = nullptr);
// The comparison plan of all pairs of the media of `items` in order, with the tolerances as
// given (the "E|" and "S|" items) and the match range after every pair. The keys are taken
// before the first turn of the message loop (`yield`, after pair items 1, 257, 513, ...).
// Nothing is written for no media (true).
bool WriteUnitZcp(const WenlornRows& rows, const util::cIndexCollection& items, const QString& matchRange,
                  const QString& levelTolerance, const QString& superTolerance, const QString& path,
                  const std::function<void()>& yield = {}, QString* error = nullptr);

// The output controls of the window as they stand.
struct WenlornSaveInputs {
    bool zsm = true;
    QString zsmRanges, zsmFirst, zsmSecond;  // txtZsmPara(0), (1), (2)
    QString zsmFile;
    bool increaseZsm = true;
    bool zcp = true;
    bool secondRange = false;  // optZcpRange(1) chosen
    QString zcpRange0, zcpRange1, zcpBasic, zcpSuper;
    QString zcpFile;
    bool increaseZcp = true;
    QString inputFile;  // the open media file, which no output may replace
};

struct WenlornSaveResult {
    bool acted = false;  // false: the block was empty, nothing happened
    QString status;      // for the status panel; empty when nothing is said
    bool stepped = false;
    QString zsmFile, zcpFile;  // the output names the boxes show afterwards
    QStringList written, failed;
    QStringList failedTexts;  // each failed output with its reason (text::fileAndReason)
};

// Writes the outputs of the block (no status, no step): the super-media file (when ticked,
// named and its ranges part given), then the plan (when ticked, named and its trimmed match
// range given); each name first steps to the next free number when its numbering is on, and
// its missing folder is made (one level). No output replaces the open input file.
WenlornSaveResult SaveUnit(const WenlornSaveInputs& in, const WenlornRows& rows,
                           const util::cIndexCollection& items, const std::function<void()>& yield = {});

// The save command. An empty block does nothing. With neither output ticked it refuses with
// "未勾选任何输出项目，无法保存。". Otherwise SaveUnit; when everything asked for was written, `stepNext`
// moves to the next input file and the status is "过滤条件文本保存完毕。"; a failed write is reported instead
// and the window stays on the file.
WenlornSaveResult SaveUnitCommand(const WenlornSaveInputs& in, const WenlornRows& rows,
                                  const util::cIndexCollection& items, const std::function<void()>& stepNext,
                                  const std::function<void()>& yield = {});

}  // namespace supercompare
