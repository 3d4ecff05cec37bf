// The file commands of the comprehensive matching window: .match files and the exports.
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/MatchExports.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/ProMatchDisplay.h"
#include "tools/oddsmatch/frmOddsMatchPro.h"
#include "uikit/MainServices.h"

namespace oddsmatch {

using stats::MatchRecord;

namespace frmOddsMatchProExports_detail {

const QString kMatchFilter = QStringLiteral("匹配结果(*.match)|*.match|所有文件 (*.*)|*.*");
const QString kDataFilter = QStringLiteral("data文件(*.data)|*.data|所有文件 (*.*)|*.*");
const QString kZsmFilter = QStringLiteral("超级媒体(*.zsm)|*.zsm|所有文件 (*.*)|*.*");

QList<ui::FileFilter> filterList(const QString& pairs) {
    const QStringList p = pairs.split(u'|');
    QList<ui::FileFilter> f;
    for (int i = 0; i + 1 < p.size(); i += 2) f.append({p[i], p[i + 1]});
    return f;
}

QString slashed(const QString& f) { return f.endsWith(u'/') || f.endsWith(u'\\') ? f : f + u'/'; }

}  // namespace frmOddsMatchProExports_detail

QString frmOddsMatchPro::chooseSaveFile(ui::DialogMemory& memory, const QString& filter, const QString& title,
                                        const QString& ext) {
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = title;
    q.fileName = memory.lastFile();
    q.filters = frmOddsMatchProExports_detail::filterList(filter);
    q.filterIndex = 0;
    q.defaultExt = ext;
    q.overwritePrompt = true;
    const ui::FileDialogResult r = memory.save(q);
    if (!r.accepted || r.files.isEmpty()) return {};
    return r.files.first();
}

QString frmOddsMatchPro::chooseOutputFolder(ui::DialogMemory& memory, const QString& title) {
    QString folder = memory.folder(this, title);
    if (folder.isEmpty()) return {};
    if (!QFileInfo(folder).isDir()) {
        QDir().mkdir(folder);  // one level
        if (!QFileInfo(folder).isDir()) return {};
    }
    folder = frmOddsMatchProExports_detail::slashed(folder);
    memory.setLastFolder(folder);
    return folder;
}

QString frmOddsMatchPro::mediaLibrary() {
    const QString library = txtZsmFolder->text().trimmed();
    if (library.isEmpty() || !QFileInfo(library).isDir()) {
        status(QStringLiteral("媒体库文件夹不存在。"));
        return {};
    }
    if (text::listFolder(library, text::ListKind::Files).isEmpty()) {
        status(QStringLiteral("媒体库文件夹下没有文件。"));
        return {};
    }
    return frmOddsMatchProExports_detail::slashed(library);
}

void frmOddsMatchPro::runExport(int shift, bool serialOrder, const QString& done,
                                const std::function<ExportResult(const std::vector<MatchRecord>&)>& writer) {
    kit::RunScope run(*this, kit::Reporter{});
    if (!run) return;
    ExportResult result;
    run.exec([&] {
        if (serialOrder && shift == 0) {
            std::vector<MatchRecord> inOrder = rows_;
            SortMatchRows(inOrder, false, 1, [this](const QString& t) { status(t); });
            result = writer(inOrder);
        } else {
            result = writer(rows_);
        }
    });
    if (!run.failure().isEmpty()) {
        status(run.failure());
        run.setStatus(QString());
    } else {
        status(result.ok ? done : result.error);
    }
}

// ---- .match files ---------------------------------------------------------------------------

void frmOddsMatchPro::cmdResultImport_MouseUp() {
    if (!commandsFree()) return;
    ui::DialogMemory& memory = ProMatchSessionState().openMatch();
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("打开匹配结果文件");
    q.filters = frmOddsMatchProExports_detail::filterList(frmOddsMatchProExports_detail::kMatchFilter);
    q.defaultExt = QStringLiteral("match");
    q.mustExist = true;
    const ui::FileDialogResult r = memory.open(q);
    if (!r.accepted || r.files.isEmpty() || !QFileInfo(r.files.first()).isFile()) return;
    ui::yield();
    ui::yield();
    const model::IssueRecord* issue = model::CurrentRecord();
    const int32_t n =
        LoadMatchResults(r.files.first(), rows_, issue ? issue->Results : std::vector<int32_t>{}, main_);
    if (n > 0) buildRows(false);
    status(QStringLiteral("导入匹配结果：") + QString::number(n) + QStringLiteral("条。"));
}

void frmOddsMatchPro::cmdResultExport_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const QString file =
        chooseSaveFile(ProMatchSessionState().saveMatch(), frmOddsMatchProExports_detail::kMatchFilter,
                       QStringLiteral("导出匹配结果"), QStringLiteral("match"));
    if (file.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
    QString why;
    const int32_t n = SaveMatchResults(file, rows_, &why);
    status(n < 0 ? QStringLiteral("导出匹配结果失败：") + why
                 : QStringLiteral("导出匹配结果：") + QString::number(n) + QStringLiteral("条。"));
}

void frmOddsMatchPro::mnu_HitsSave_Click(int wantEmpty) {
    if (!commandsFree() || rows_.empty()) return;
    ui::DialogMemory& memory =
        wantEmpty ? ProMatchSessionState().superEmpty() : ProMatchSessionState().superSaved();
    const QString file = chooseSaveFile(memory, frmOddsMatchProExports_detail::kMatchFilter,
                                        QStringLiteral("导出匹配结果"), QStringLiteral("match"));
    if (file.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
    QString why;
    const int32_t n = SaveMatchResultsBySuper(file, rows_, wantEmpty, &why);
    status(n < 0 ? QStringLiteral("导出匹配结果失败：") + why
                 : QStringLiteral("导出匹配结果：") + QString::number(n) + QStringLiteral("条。"));
}

// ---- exports ----------------------------------------------------------------------------------

void frmOddsMatchPro::cmd2Text_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder =
        chooseOutputFolder(ProMatchSessionState().textFolder(), QStringLiteral("请选择文本文件输出文件夹："));
    if (folder.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
    runExport(shift, true, QStringLiteral("匹配统计文本保存完毕。"),
              [&](const std::vector<MatchRecord>& rows) { return WriteMatchText(rows, folder, main_); });
}

void frmOddsMatchPro::cmd2Group_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder =
        chooseOutputFolder(ProMatchSessionState().groupFolder(), QStringLiteral("请选择分组输出文件夹："));
    if (folder.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
    runExport(shift, false, QStringLiteral("匹配统计文本分组保存完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  return WriteGroupText(rows, folder, model::GroupSize, shift != 0, main_);
              });
}

void frmOddsMatchPro::cmd2Table_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString folder = chooseOutputFolder(ProMatchSessionState().tableFolder(),
                                              QStringLiteral("请选择描述表文件输出目录："));
    if (folder.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
    const int32_t maxFileNumber = display_->MaxFileNumber;
    runExport(shift, true, QStringLiteral("媒体条件描述表输出完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  return WriteDescriptionTables(rows, folder, ProRangeSets(rows, RangeSetKind::Super),
                                                maxFileNumber, main_, [] { ui::yield(); });
              });
}

void frmOddsMatchPro::cmdHitData_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    const QString library = mediaLibrary();
    if (library.isEmpty()) return;
    const QString file =
        chooseSaveFile(ProMatchSessionState().hitData(), frmOddsMatchProExports_detail::kDataFilter,
                       QStringLiteral("输出为超媒Data文件"), QStringLiteral("data"));
    if (file.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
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
    const QString file =
        chooseSaveFile(ProMatchSessionState().aveData(), frmOddsMatchProExports_detail::kDataFilter,
                       QStringLiteral("输出为平均命中Data文件"), QStringLiteral("data"));
    if (file.isEmpty()) return;
    display_->GridToMatchRow(display_->SelectedRow - 1);
    QString& dll = ProMatchSessionState().BettingDllPath;
    if (dll.isEmpty()) dll = FindBettingDll();
    const QString dllPath = dll;
    runExport(shift, true, QStringLiteral("媒体平均命中Data文件输出完毕。"),
              [&](const std::vector<MatchRecord>& rows) {
                  return WriteAveDataFiles(rows, library, file, ProRangeSets(rows, RangeSetKind::Average),
                                           dllPath, main_, [] { ui::yield(); });
              });
}

void frmOddsMatchPro::cmd2zsm_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const QString file =
        chooseSaveFile(ProMatchSessionState().zsmFile(), frmOddsMatchProExports_detail::kZsmFilter,
                       QStringLiteral("输出为超媒文件"), QStringLiteral("zsm"));
    if (file.isEmpty()) return;
    // The stored conditions are written as they are; the grid's pending edits are not taken.
    kit::RunScope run(*this, kit::Reporter{});
    if (!run) return;
    const ExportResult r = WriteConditionZsm(rows_, file, ProRangeSets(rows_, RangeSetKind::Super), main_);
    status(r.ok ? QStringLiteral("保存超级媒体文件：") + QString::number(r.count) + QStringLiteral("个。")
                : r.error);
}

}  // namespace oddsmatch
