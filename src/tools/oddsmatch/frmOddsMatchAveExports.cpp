// The exports of the average matching window: row texts, grouped texts, description tables,
// super-media files and the two kinds of operation records.
#include <QDir>
#include <QFileInfo>

#include "model/GlobalTables.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/AveMatchDisplay.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/AveMatchRows.h"
#include "tools/oddsmatch/MatchExports.h"
#include "tools/oddsmatch/MatchWindowFiles.h"
#include "tools/oddsmatch/frmOddsMatchAve.h"
#include "uikit/MainServices.h"

namespace oddsmatch {

using stats::AveMatchRow;

namespace frmOddsMatchAveExports_detail {

// The average window's row line.
RowTextFn aveRowText() {
    // The precision is read once and copied into the closure, so the lines written through one
    // functor agree even if the global changes in the meantime.
    const int32_t precision = model::MatchPrecision;
    return [precision](const std::vector<stats::MatchRecord>& rows, int32_t i, bool noAuthor) {
        return AveMatchRowText(rows, i, noAuthor, precision);
    };
}

}  // namespace frmOddsMatchAveExports_detail

// The guards run before the dialog, so a refused command or an empty table never asks for a
// folder. An empty folder name ends the command before storeShownRow, leaving the rows as they
// were.
void frmOddsMatchAve::cmd2Text_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder = chooseOutputFolder(TextFolder, QStringLiteral("请选择文本文件输出文件夹："));
    if (folder.isEmpty()) return;
    storeShownRow();
    // The writer works on the rows runExport hands it, not on rows_, so whatever runExport makes
    // of the modifier mask reaches the files. The lambda captures locals by reference and is valid
    // only while this method is on the stack.
    runExport(shift, true, QStringLiteral("匹配统计文本保存完毕。"),
              [&](const std::vector<AveMatchRow>& rows) {
                  return WriteMatchText(rows, folder, main_, QStringLiteral("[平均匹配]"),
                                        frmOddsMatchAveExports_detail::aveRowText());
              });
}

void frmOddsMatchAve::cmd2Group_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder = chooseOutputFolder(GroupFolder, QStringLiteral("请选择分组输出文件夹："));
    if (folder.isEmpty()) return;
    storeShownRow();
    runExport(shift, false, QStringLiteral("匹配统计文本分组保存完毕。"),
              [&](const std::vector<AveMatchRow>& rows) {
                  // A nonzero mask sets the flag, so Shift (1), Ctrl (2), Alt (4) or a mix such as
                  // 3 give the same variant here.
                  return WriteGroupText(rows, folder, model::GroupSize, shift != 0, main_,
                                        frmOddsMatchAveExports_detail::aveRowText());
              });
}

void frmOddsMatchAve::cmd2Table_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder = chooseOutputFolder(TableFolder, QStringLiteral("请选择描述表文件输出目录："));
    if (folder.isEmpty()) return;
    storeShownRow();
    // The group folders are made here, also when no table is written.
    for (const MatchRangeSet& s : AveRangeSets(rows_, false))
        if (s.Kind == RangeSetKind::Group)
            text::makeFolder(folder + QStringLiteral("媒体条件描述表_") + s.Name);
    // Copied before the export starts, so the writer gets one fixed value even though the yields
    // let other events run in between.
    const int32_t maxFileNumber = display_->MaxFileNumber;
    runExport(shift, true, QStringLiteral("媒体条件描述表输出完毕。"),
              [&](const std::vector<AveMatchRow>& rows) {
                  // The range sets are built again from the rows passed in, while the folders
                  // above come from rows_; the folders therefore do not depend on which rows are
                  // exported.
                  return WriteDescriptionTables(
                      rows, folder, AveRangeSets(rows, false), maxFileNumber, main_, [] { ui::yield(); }, 1);
              });
}

// Takes no modifier mask and does not go through runExport, so it opens its own RunScope and
// reports the result itself.
void frmOddsMatchAve::cmd2zsm_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const QString file =
        chooseSaveFile(ZsmFileName, kZsmFileFilter, QStringLiteral("输出为超媒文件"), QStringLiteral("zsm"));
    if (file.isEmpty()) return;
    // The stored ranges are written as they are; the grid's pending edits are not taken.
    kit::RunScope run(*this, statusReporter());
    // A refused scope ends the command after the file was chosen, with nothing written.
    if (!run) return;
    const ExportResult r = WriteConditionZsm(rows_, file, AveRangeSets(rows_, false), main_);
    // The count is shown only on success; otherwise the writer's error text takes its place.
    status(r.ok ? QStringLiteral("保存超级媒体文件：") + QString::number(r.count) + QStringLiteral("个。")
                : r.error);
}

void frmOddsMatchAve::cmdHitData_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    // The library is settled first, since without one the export cannot go on and the file dialog
    // would be pointless.
    const QString library = mediaLibrary();
    if (library.isEmpty()) return;
    const QString file = chooseSaveFile(HitDataFileName, kDataFileFilter,
                                        QStringLiteral("输出为超媒Data文件"), QStringLiteral("data"));
    if (file.isEmpty()) return;
    storeShownRow();
    runExport(shift, true, QStringLiteral("超媒Data文件输出完毕。"),
              [&](const std::vector<AveMatchRow>& rows) {
                  return WriteHitDataFiles(rows, library, file, AveRangeSets(rows, false), main_,
                                           [] { ui::yield(); });
              });
}

void frmOddsMatchAve::cmdAveData_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString library = mediaLibrary();
    if (library.isEmpty()) return;
    const QString file = chooseSaveFile(AveDataFileName, kDataFileFilter,
                                        QStringLiteral("输出为平均命中Data文件"), QStringLiteral("data"));
    if (file.isEmpty()) return;
    storeShownRow();
    // The path is searched for while it is empty and then kept with the window. A search that
    // finds nothing leaves it empty, so the next export searches again.
    if (BettingDllPath.isEmpty()) BettingDllPath = FindBettingDll();
    // These options are set for this window's form of the average file; the comprehensive window
    // calls the same writer without a form and so gets its defaults.
    AveDataForm form;
    form.FixedSteps = 5;
    form.GroupFileOnLibrary = true;
    form.Precision = model::MatchPrecision;
    runExport(shift, true, QStringLiteral("媒体平均命中Data文件输出完毕。"),
              [&](const std::vector<AveMatchRow>& rows) {
                  // The range sets are requested with true here, unlike in the other exports of
                  // this window, and the callback slot is left empty instead of passing ui::yield.
                  return WriteAveDataFiles(rows, library, file, AveRangeSets(rows, true), BettingDllPath,
                                           main_, {}, form);
              });
}

}  // namespace oddsmatch
