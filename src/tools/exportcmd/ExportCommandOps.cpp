// Export commands behind option dialogs, the match file, the distribution copy and the
// cover-set exports.
#include "tools/exportcmd/ExportCommandOps.h"

#include <QDir>
#include <QFileInfo>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/SharedHold.h"
#include "tools/options/ExportOptions.h"
#include "tools/options/PevrelOptions.h"
#include "tools/options/ZsmZcpOptions.h"
#include "tools/options/frmExport.h"
#include "tools/options/frmPevrel.h"
#include "tools/options/frmZsmZcp.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"
#include "workset/MediaWorkingSet.h"
#include "workset/export/BatchConvert.h"
#include "workset/export/ExportCommands.h"
#include "workset/export/MatchFile.h"
#include "workset/save/SuperMedia.h"

namespace exportcmd {

namespace {

// The given yield takes the place of the real message loop turn. User input may be handled inside
// this call, so state that must not change meanwhile has to be held before it.
void turn(const ExportSources& s) {
    if (s.yield)
        s.yield();
    else
        ui::yield();
}

// Without services the text is dropped, which lets the commands run without a main window.
void say(MainServices* services, const QString& text) {
    if (services) services->SetPanelText(text);
}

// Translates the dialog's record into the engine's terms: the hit bounds become the first range,
// the fault bounds the second. Values are copied as they are, with no check that a minimum lies
// below its maximum.
wsexport::ExportOptions engineOptions(const options::ExportOptionsRecord& r) {
    wsexport::ExportOptions o;
    o.FormatIndex = r.FormatCode;
    o.FirstLow = r.HitsMin;
    o.FirstHigh = r.HitsMax;
    o.FirstKind = r.HitsType;
    o.SecondLow = r.FaultMin;
    o.SecondHigh = r.FaultMax;
    o.SecondKind = r.FaultType;
    return o;
}

// The result ends in a separator, so a file name can be appended directly.
QString withSlash(const QString& folder) { return util::WithSeparator(text::normalizeSeparators(folder)); }

// Starts a progress run and stops it when it goes out of scope, also when a step throws.
class ProgressRun {
public:
    ProgressRun(MainServices* services, int64_t max, const QString& caption) : services_(services) {
        // The progress range is 32-bit while line totals are 64-bit: a total of 3000000000 is cut
        // to 2147483647 instead of wrapping to a negative number.
        if (services_) services_->StartProgress(int32_t(std::min<int64_t>(max, INT32_MAX)), true, caption);
    }
    ~ProgressRun() {
        if (services_) services_->StopProgress();
    }
    // A copy would stop the same progress run a second time when destroyed.
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

private:
    MainServices* services_;
};

// Remembered while the program runs.
struct StakeExportMemory {
    // File and filter entry belong to the single-file export, the folder to the classified one;
    // neither export touches the other's part.
    QString file;
    int filterIndex = 0;
    QString folder;
};
// Returned by reference so that callers change the one static instance, which lasts until the
// program ends.
StakeExportMemory& stakeMemory() {
    static StakeExportMemory m;
    return m;
}

// Gives one span per level in the order of levels, empty ones included, so sets[i] belongs to
// levels[i]. For levels 3, 5 and 7 with no set for 5 the result has three spans, the middle one
// empty. The spans do not own the bets: the source must keep them in place until the export has
// returned.
std::vector<std::span<const model::StakeCode>> coverSets(const std::vector<int32_t>& levels,
                                                         const ExportSources& sources) {
    std::vector<std::span<const model::StakeCode>> sets;
    sets.reserve(levels.size());
    for (int32_t level : levels)
        sets.push_back(sources.coverSet ? sources.coverSet(level) : std::span<const model::StakeCode>{});
    return sets;
}

}  // namespace

// Works on a copy and fills only the empty members, so a caller may replace one dialog and still
// get the real ones for the rest.
ExportDialogs ModalDialogs(const ExportDialogs& given) {
    ExportDialogs d = given;
    if (!d.showExport)
        d.showExport = [](QWidget* owner, MainServices* services) {
            if (!services) {  // no dialog without the main window's services: as if cancelled
                // Each mode has its own field for a cancelled dialog: ConvertMediaFolder tests
                // ConvertFolder, ExportMedia tests ExportFileName. Clearing the name matters
                // because ExportMedia does not clear it itself, and a name from an earlier export
                // would start a new one.
                if (options::Export.ExportConvertMode)
                    options::Export.ConvertFolder.clear();
                else
                    options::Export.ExportFileName.clear();
                return;
            }
            options::frmExport dlg(*services, owner);
            dlg.exec();
        };
    if (!d.showPevrel)
        d.showPevrel = [](QWidget* owner, MainServices* services) {
            // Nothing to clear here: ConvertMediaFolderPevrel empties the folder before it shows
            // the dialog, so an untouched handover already reads as cancelled.
            if (!services) return;
            options::frmPevrel dlg(*services, owner);
            dlg.exec();
        };
    if (!d.showZsmZcp)
        d.showZsmZcp = [](QWidget* owner) {
            options::frmZsmZcp dlg(owner);
            dlg.exec();
        };
    return d;
}

int32_t ExportMedia(MediaWorkingSet& ws, const std::vector<int32_t>& selectedRows, QWidget* owner,
                    MainServices* services, const ExportDialogs& dialogs, const ExportSources& sources) {
    if (ws.isEmpty()) return 0;
    try {
        // Set before the dialog is shown, because showExport chooses its behaviour by this mode.
        options::Export.ExportConvertMode = false;
        const ExportDialogs d = ModalDialogs(dialogs);
        d.showExport(owner, services);
        const options::ExportHandover& h = options::Export;
        if (h.ExportFileName.isEmpty()) return 0;
        // The export reads the set through its turns, measuring under the current issue.
        const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue, &ws},
                             QStringLiteral("导出媒体"));
        // A refused hold ends the command before anything is written, and the panel shows the
        // reason for the refusal.
        if (!hold) {
            say(services, hold.refusal());
            return 0;
        }
        // Lets pending events, such as the repaint after the dialog has closed, be handled before
        // the export starts. The hold is taken first, so the set and the issue are already claimed
        // while those events run.
        for (int i = 0; i < 3; ++i) turn(sources);
        wsexport::ExportRequest req;
        req.Path = h.ExportFileName;
        req.Options = engineOptions(h.ExportOptions);
        req.MissText = h.UnpickedText;
        req.TemplatePrefix = h.ExportPrefix;
        req.OnlySelected = h.CheckExport;
        const auto n = wsexport::ExportWorkingSet(ws, req, selectedRows, services);
        // A missing count becomes 0, so the caller cannot tell a failed export from one that wrote
        // no media.
        return n.value_or(0);
    } catch (...) {
        // Exceptions end here instead of leaving the command; the hold has been released by
        // unwinding at this point.
        say(services, QStringLiteral("导出媒体失败。"));
        return 0;
    }
}

int32_t ConvertMediaFolder(QWidget* owner, MainServices* services, const ExportDialogs& dialogs,
                           const ExportSources& sources) {
    options::Export.ExportConvertMode = true;
    // Cleared first so that a dialog closed without an answer leaves an empty folder, which is
    // read below as cancelled.
    options::Export.ConvertFolder.clear();
    const ExportDialogs d = ModalDialogs(dialogs);
    d.showExport(owner, services);
    // The mode is shared state and is put back as soon as the dialog has closed, ahead of every
    // early return.
    options::Export.ExportConvertMode = false;
    // A copy, since the conversion turns the message loop and the shared handover could be
    // rewritten while files are still being converted.
    const options::ExportHandover h = options::Export;
    if (h.ConvertFolder.isEmpty()) return 0;
    // Listed here to stop early on a folder without media and to get the progress maximum; the
    // conversion itself is given the folder, not this list.
    const QStringList sources0 = wsexport::ListConvertSources(h.ConvertFolder);
    if (sources0.isEmpty()) {
        say(services, QStringLiteral("未找到有效的媒体文件。"));
        return 0;
    }
    // The lines measure the media under the current issue, file after file.
    const kit::Hold hold(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("批量格式转换"));
    if (!hold) {
        say(services, hold.refusal());
        return 0;
    }
    say(services, QStringLiteral("媒体格式转换 ..."));
    wsexport::ExportContext ctx = wsexport::CurrentExportContext(0);
    ctx.MissText = h.UnpickedText;
    ctx.TemplatePrefix = h.ExportPrefix;
    // The dialog has stored the tolerance settings when it closed.
    const wsexport::ToleranceOptions tolerance = wsexport::ReadToleranceOptions();
    wsexport::FolderConvertHooks hooks;
    hooks.progress = [services](int32_t done, int32_t) {
        if (services) services->SetProgress(done);
    };
    // Capturing by reference is enough, as the hooks are used only within this call.
    hooks.yield = [&sources] { turn(sources); };
    wsexport::FolderConvertResult r;
    // Created before the conversion and asked for its text afterwards. It is not passed to the
    // converter, so its place in the function decides which writes it can cover.
    const text::FirstWriteFailure firstFailure;
    {
        // The inner scope ends the progress run before the closing message is composed and shown.
        // One step stands for one file.
        const ProgressRun progress(services, sources0.size(), QStringLiteral("媒体格式转换"));
        r = wsexport::ConvertMediaFolderFiles(h.ConvertFolder, engineOptions(h.ExportOptions), ctx, tolerance,
                                              hooks);
    }
    QString done = QStringLiteral("媒体转换完毕。");
    // The number shown counts the merged file as one more when it failed: 0 failed files with a
    // failed merge gives 1, and 2 failed files with mergedOk set gives 2.
    if (r.failed > 0 || !r.mergedOk) {
        // Files that could not be written are said, not passed over as converted.
        done += QStringLiteral("无法写入的文件：") + QString::number(r.failed + (r.mergedOk ? 0 : 1)) +
                QStringLiteral("个。") + firstFailure.text();
        // The merged file would lack the media of the files not written: it is left as it was.
        if (r.failed > 0) done += QStringLiteral("。合并文件未写入：") + QDir::toNativeSeparators(r.merged);
    }
    say(services, done);
    return r.converted;
}

int64_t ConvertMediaFolderPevrel(QWidget* owner, MainServices* services, const ExportDialogs& dialogs,
                                 const ExportSources& sources) {
    options::Pevrel.PevrelFolder.clear();
    const ExportDialogs d = ModalDialogs(dialogs);
    d.showPevrel(owner, services);
    const options::PevrelHandover h = options::Pevrel;
    // Also turns away a path that no longer exists or names a file, without a message, just like a
    // cancelled dialog.
    if (h.PevrelFolder.isEmpty() || !QFileInfo(h.PevrelFolder).isDir()) return 0;
    int64_t total = 0;
    // Fills total with the number of lines over all listed files. It becomes the progress maximum,
    // so progress here is measured in lines, not files.
    const auto listed = wsexport::ListFolderLineCounts(h.PevrelFolder, total);
    // Files may be listed and still hold no line; that case ends here too, so the progress run
    // never starts with a maximum of 0.
    if (listed.empty() || total == 0) {
        say(services, QStringLiteral("文件夹下没有有效的媒体文件。"));
        return 0;
    }
    say(services, QStringLiteral("定制格式转换 ..."));
    wsexport::FolderConvertHooks hooks;
    hooks.progress = [services](int32_t done, int32_t) {
        if (services) services->SetProgress(done);
    };
    hooks.yield = [&sources] { turn(sources); };
    wsexport::PevrelResult r;
    {
        const ProgressRun progress(services, total, QStringLiteral("定制格式转换"));
        r = wsexport::ConvertMediaFolderPevrel(h.PevrelFolder, h.PevrelPrefix, h.PevrelNumbering == 1, hooks);
    }
    // The failure text is joined with + after both arg() calls, so a percent sign followed by a
    // digit in a file name is not taken for a placeholder.
    if (!r.ok) {
        // The run ended at a file it could not read or write: that file is named with the
        // reason, after what was converted before it (those outputs stay).
        say(services, QStringLiteral("定制格式转换中止（已转换文件：%1个，媒体：%2条），")
                              .arg(r.converted)
                              .arg(r.written) +
                          r.failure);
        // The lines written before the stop still count, so a result above 0 does not mean that
        // the run was complete.
        return r.written;
    }
    say(services, QStringLiteral("媒体转换完毕。总计转换文件：") + QString::number(r.files) +
                      QStringLiteral("个，媒体：") + QString::number(r.written) + QStringLiteral("条。"));
    return r.written;
}

bool ExportZsmZcpFiles(MediaWorkingSet& ws, QWidget* owner, MainServices* services,
                       const ExportDialogs& dialogs, const ExportSources& sources) {
    if (ws.isEmpty()) return false;
    try {
        const ExportDialogs d = ModalDialogs(dialogs);
        d.showZsmZcp(owner);
        const options::ZsmZcpHandover h = options::ZsmZcp;
        // The handover is not cleared before the dialog, so showZsmZcp has to leave both names
        // empty when it is cancelled. One name alone is enough to go on.
        if (h.ZsmFile.isEmpty() && h.ZcpFile.isEmpty()) {
            // Cancelled, or neither file chosen: nothing was written, nothing is claimed.
            say(services, QStringLiteral("没有导出超级媒体或超级对比过滤方案。"));
            return false;
        }
        const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue, &ws},
                             QStringLiteral("导出为超级媒体/超级对比方案"));
        if (!hold) {
            say(services, hold.refusal());
            return false;
        }
        for (int i = 0; i < 3; ++i) turn(sources);
        // The first file that failed, and why.
        QString failedPath, why;
        // An empty name skips the export through the short-circuit and is not counted as a
        // failure.
        if (!h.ZsmFile.isEmpty() && !wssave::ExportSuperMedia(ws, h.ZsmFile, h.ZsmParams[0], h.ZsmParams[1],
                                                              h.ZsmParams[2], h.ZsmParams[3], &why))
            failedPath = h.ZsmFile;
        // The comparison plan is written even when the super-media file failed.
        QString zcpWhy;
        // The order of the conditions matters: the export call comes before the test of
        // failedPath, so the plan is attempted in any case. With the two swapped, a failed first
        // file would suppress it. The separate zcpWhy keeps the first file's reason from being
        // overwritten.
        if (!h.ZcpFile.isEmpty() &&
            !wssave::ExportSuperCompare(ws, h.ZcpFile, h.ZcpParams[0], h.ZcpParams[1], h.ZcpParams[2],
                                        services, &zcpWhy) &&
            failedPath.isEmpty()) {
            failedPath = h.ZcpFile;
            why = zcpWhy;
        }
        if (!failedPath.isEmpty()) {
            say(services, text::failedWriteText(QStringLiteral("导出媒体失败。"), failedPath, why));
            return false;
        }
        say(services, QStringLiteral("超级媒体/超级对比过滤方案导出完毕。"));
        // Reached only when every chosen file was written; each failure above returns first and
        // leaves the mark set.
        ws.setMediaListDirty(false);
        return true;
    } catch (...) {
        say(services, QStringLiteral("导出媒体失败。"));
        return false;
    }
}

// The stored folder is not checked for existence; it serves only as the start of the proposed
// path.
QString KelvaraFolder() {
    const QString stored = settings::GetSetting(QStringLiteral("KelvaraPath"));
    if (!stored.isEmpty()) return withSlash(stored);
    return withSlash(QDir::homePath());
}

bool SaveKelvaraMatchFile(QWidget* owner, MainServices* services) {
    try {
        // Tested before the dialog so that the user is not asked for a file name when there is no
        // record to write.
        if (!model::CurrentRecord()) return false;
        ui::FileDialogRequest req;
        req.owner = owner;
        req.title = QStringLiteral("保存为Kelvara对阵文件");
        // For issue 24001 the proposal is the folder followed by 24001.txt.
        req.fileName = KelvaraFolder() + QString::number(model::CurrentIssue()) + QStringLiteral(".txt");
        req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                       {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
        req.filterIndex = 0;
        req.defaultExt = QStringLiteral("txt");
        req.overwritePrompt = true;
        const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
        // An accepted dialog with an empty name counts as cancelled: nothing is written and no
        // message appears.
        if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return false;
        const QString path = r.files.first();
        // The record is looked up after the dialog: its turns may have rebuilt the issue list.
        const model::IssueRecord* rec = model::CurrentRecord();
        if (!rec) return false;
        QString why;
        if (!wsexport::WriteMatchFile(*rec, path, &why)) {
            say(services, text::failedWriteText(QStringLiteral("Kelvara对阵文件保存失败。"), path, why));
            return false;
        }
        QString folder, base, ext;
        util::ParseFileName(path, folder, base, ext);
        // Stored only after a successful write, so a cancelled or failed save leaves the earlier
        // folder as the proposal.
        settings::SaveSetting(QStringLiteral("KelvaraPath"), withSlash(folder));
        say(services, QStringLiteral("Kelvara对阵文件保存完毕。"));
        return true;
    } catch (...) {
        say(services, QStringLiteral("Kelvara对阵文件保存失败。"));
        return false;
    }
}

bool CopyDistribution(MainServices* services, const ExportSources& sources) {
    // Calling an empty std::function throws, so a missing source is answered with false before it
    // is used.
    if (!sources.stakeTotals) return false;
    return wsexport::CopyBasicDist(model::StakeDistribution, sources.stakeTotals(), services);
}

void ResetStakeExportMemory() { stakeMemory() = {}; }

int64_t ExportStakesToFile(int64_t stakeCount, const std::vector<int32_t>& levels, QWidget* owner,
                           MainServices* services, const ExportSources& sources, bool* ok, QString* failure) {
    // Set before the first return, so that no levels, a count of 0 or a cancelled dialog is
    // reported as 0 bets without an error.
    if (ok) *ok = true;
    if (failure) failure->clear();
    if (levels.empty() || stakeCount <= 0) return 0;
    StakeExportMemory& mem = stakeMemory();
    ui::FileDialogRequest req;
    req.owner = owner;
    req.title = QStringLiteral("导出投注数据");
    // A remembered file that has since been deleted or moved is not proposed again; the first call
    // has an empty name and takes the same path.
    req.fileName = QFileInfo::exists(mem.file) ? mem.file : QString();
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.filterIndex = mem.filterIndex;
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return 0;
    // Remembered before the write, so the choice is kept even when the export fails.
    mem.file = r.files.first();
    mem.filterIndex = r.filterIndex;
    // Fetched after the dialog, because its message loop may let the sets be rebuilt, and spans
    // taken earlier could then point to released memory.
    const auto sets = coverSets(levels, sources);
    return wsexport::ExportStakesToFile(mem.file, stakeCount, sets, services, ok, failure);
}

int64_t ExportStakesClassified(int64_t stakeCount, const std::vector<int32_t>& levels, QWidget* owner,
                               MainServices* services, double mediaStakes, const ExportSources& sources,
                               bool* ok, QString* failure) {
    if (ok) *ok = true;
    if (failure) failure->clear();
    if (levels.empty() || stakeCount <= 0) return 0;
    StakeExportMemory& mem = stakeMemory();
    const QString folder = util::TrimNull(
        ui::dialogs().getFolder(owner, QStringLiteral("请选择媒体覆盖集合存放文件夹："), mem.folder));
    mem.folder = folder;
    // No folder, or one that is not there, returns 0 with ok still true.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return 0;
    // The text of the main window's issue box is preferred; the current issue's number stands in
    // when there are no services.
    const QString issueText = services ? services->IssueBoxText() : QString::number(model::CurrentIssue());
    const auto sets = coverSets(levels, sources);
    // Levels and sets go together: the position in one is the position in the other.
    return wsexport::ExportStakesClassified(folder, issueText, mediaStakes, stakeCount, levels, sets,
                                            services, ok, failure);
}

std::vector<workset::WorksetOperation> ExportCommandOperations(const workset::WorksetContext& context,
                                                               const ExportDialogs& dialogs,
                                                               const ExportSources& sources) {
    // The operations outlive this call, so the lambdas capture copies of the context, the dialogs
    // and the sources; references to the parameters would dangle.
    const workset::WorksetContext c = context;
    // Services and owner are looked up each time an operation runs, not when the list is built,
    // and a context without these callbacks yields null.
    auto services = [c]() -> MainServices* { return c.services ? c.services() : nullptr; };
    auto owner = [c]() -> QWidget* { return c.owner ? c.owner() : nullptr; };
    std::vector<workset::WorksetOperation> ops;
    ops.push_back({QStringLiteral("ExportMedia"), [=](int32_t, int32_t) -> int32_t {
                       MediaWorkingSet* ws = c.workingSet ? c.workingSet() : nullptr;
                       if (!ws) return 0;
                       const std::vector<int32_t> rows =
                           c.selectedRows ? c.selectedRows() : std::vector<int32_t>{};
                       return ExportMedia(*ws, rows, owner(), services(), dialogs, sources);
                   }});
    ops.push_back({QStringLiteral("ConvertMedia"), [=](int32_t, int32_t) -> int32_t {
                       return ConvertMediaFolder(owner(), services(), dialogs, sources);
                   }});
    ops.push_back({QStringLiteral("ConvertMediaPevrel"), [=](int32_t, int32_t) -> int32_t {
                       // The dispatch returns 32 bits, so a larger count of lines is capped at
                       // INT32_MAX.
                       return int32_t(std::min<int64_t>(
                           ConvertMediaFolderPevrel(owner(), services(), dialogs, sources), INT32_MAX));
                   }});
    ops.push_back({QStringLiteral("SaveKelvaraMatchFile"), [=](int32_t, int32_t) -> int32_t {
                       return SaveKelvaraMatchFile(owner(), services()) ? 1 : 0;
                   }});
    ops.push_back({QStringLiteral("ExportZsmZcp"), [=](int32_t, int32_t) -> int32_t {
                       MediaWorkingSet* ws = c.workingSet ? c.workingSet() : nullptr;
                       if (!ws) return 0;
                       return ExportZsmZcpFiles(*ws, owner(), services(), dialogs, sources) ? 1 : 0;
                   }});
    // Decided when the list is built: without the source the command is not offered at all, and
    // supplying one later needs a new list.
    if (sources.stakeTotals)
        ops.push_back({QStringLiteral("CopyDistributionToClipboard"), [=](int32_t, int32_t) -> int32_t {
                           // Failure covers everything CopyDistribution answers with false, and
                           // the panel text is the same for each case.
                           if (CopyDistribution(services(), sources)) return 1;
                           if (MainServices* s = services())
                               s->SetPanelText(QStringLiteral("尚未生成注码分布数据，无法复制。"));
                           return 0;
                       }});
    return ops;
}

}  // namespace exportcmd
