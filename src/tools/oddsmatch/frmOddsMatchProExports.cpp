// The exports of the comprehensive matching window: statistics texts, description tables,
// operation records and super-media files.
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/MatchExports.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "tools/oddsmatch/MatchWindowFiles.h"
#include "tools/oddsmatch/ProMatchDisplay.h"
#include "tools/oddsmatch/frmOddsMatchPro.h"
#include "uikit/MainServices.h"

namespace oddsmatch {

using stats::MatchRecord;

// ---- exports ----------------------------------------------------------------------------------

void frmOddsMatchPro::cmd2Text_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    // The folder memory belongs to the session, so the choice is offered again after the window
    // has been closed and reopened.
    const QString folder =
        chooseOutputFolder(ProMatchSessionState().textFolder(), QStringLiteral("请选择文本文件输出文件夹："));
    if (folder.isEmpty()) return;
    storeShownRow();
    // No tag or row formatter is passed, so the writer's defaults apply, unlike in the average
    // window, which supplies both.
    runExport(shift, true, QStringLiteral("匹配统计文本保存完毕。"),
              [&](const std::vector<MatchRecord>& rows) { return WriteMatchText(rows, folder, main_); });
}

void frmOddsMatchPro::cmd2Group_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder =
        chooseOutputFolder(ProMatchSessionState().groupFolder(), QStringLiteral("请选择分组输出文件夹："));
    if (folder.isEmpty()) return;
    storeShownRow();
    // The second argument is false here and true in the other exports that go through runExport.
    // The modifier goes both to runExport and, as a plain yes or no, to the writer.
    runExport(shift, false, QStringLiteral("匹配统计文本分组保存完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  return WriteGroupText(rows, folder, model::GroupSize, shift != 0, main_);
              });
}

void frmOddsMatchPro::cmd2Table_MouseUp(int shift) {
    // The empty test is also what allows rows_.front() below, which would be undefined on an empty
    // vector.
    if (!commandsFree() || rows_.empty()) return;
    const QString folder = chooseOutputFolder(ProMatchSessionState().tableFolder(),
                                              QStringLiteral("请选择描述表文件输出目录："));
    if (folder.isEmpty()) return;
    storeShownRow();
    // One folder per whole group of five tables of the first row, made before the writer runs
    // (an existing one is left as it is).
    for (int32_t g = 0; g < GroupCount(rows_.front()); ++g)
        text::makeFolder(folder + QStringLiteral("媒体条件描述表_") + GroupLetter(g));
    // Read before the export and captured as a local, so events handled during the yields cannot
    // change it halfway.
    const int32_t maxFileNumber = display_->MaxFileNumber;
    runExport(shift, true, QStringLiteral("媒体条件描述表输出完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  // The sets are derived from the rows handed in, so they describe exactly what is
                  // being written. The super ranges are used here; the average export asks for the
                  // other kind.
                  return WriteDescriptionTables(rows, folder, ProRangeSets(rows, RangeSetKind::Super),
                                                maxFileNumber, main_, [] { ui::yield(); });
              });
}

void frmOddsMatchPro::cmdHitData_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString library = mediaLibrary();
    // An empty library ends the command before a file name is asked for, so the remembered name is
    // not disturbed.
    if (library.isEmpty()) return;
    const QString file = chooseSaveFile(ProMatchSessionState().hitData(), kDataFileFilter,
                                        QStringLiteral("输出为超媒Data文件"), QStringLiteral("data"));
    if (file.isEmpty()) return;
    // Comes after the last way out through a dialog: a cancelled export does not store the pending
    // edits, and a confirmed one includes them.
    storeShownRow();
    runExport(shift, true, QStringLiteral("超媒Data文件输出完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  return WriteHitDataFiles(rows, library, file, ProRangeSets(rows, RangeSetKind::Super),
                                           main_, [] { ui::yield(); });
              });
}

void frmOddsMatchPro::cmdAveData_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString library = mediaLibrary();
    if (library.isEmpty()) return;
    const QString file = chooseSaveFile(ProMatchSessionState().aveData(), kDataFileFilter,
                                        QStringLiteral("输出为平均命中Data文件"), QStringLiteral("data"));
    if (file.isEmpty()) return;
    storeShownRow();
    // A reference into the session, so a path found here is kept for later windows of the same
    // program run. An empty search result is not remembered as final: the next export looks again.
    QString& dll = ProMatchSessionState().BettingDllPath;
    if (dll.isEmpty()) dll = FindBettingDll();
    // The writer gets its own copy, which stays the same during the export even if the session's
    // path is changed while events are handled.
    const QString dllPath = dll;
    runExport(shift, true, QStringLiteral("媒体平均命中Data文件输出完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  // Takes the average ranges instead of the super ranges and yields while writing,
                  // so the window stays responsive during a long export.
                  return WriteAveDataFiles(rows, library, file, ProRangeSets(rows, RangeSetKind::Average),
                                           dllPath, main_, [] { ui::yield(); });
              });
}

void frmOddsMatchPro::cmd2zsm_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const QString file = chooseSaveFile(ProMatchSessionState().zsmFile(), kZsmFileFilter,
                                        QStringLiteral("输出为超媒文件"), QStringLiteral("zsm"));
    if (file.isEmpty()) return;
    // The stored conditions are written as they are; the grid's pending edits are not taken.
    kit::RunScope run(*this, statusReporter());
    // Without the scope nothing is written, even though a file was already chosen.
    if (!run) return;
    // Works on rows_ directly, as this export has no modifier variants. The sets are built from
    // the same vector, so rows and sets match.
    const ExportResult r = WriteConditionZsm(rows_, file, ProRangeSets(rows_, RangeSetKind::Super), main_);
    // A failed write reports the writer's error text in place of the number of media saved.
    status(r.ok ? QStringLiteral("保存超级媒体文件：") + QString::number(r.count) + QStringLiteral("个。")
                : r.error);
}

}  // namespace oddsmatch
