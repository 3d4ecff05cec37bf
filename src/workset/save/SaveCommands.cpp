/*
 * Runs the save commands of the working set: it settles where and how to save, asking the user
 * where needed, hands the writing to the classified or grouped save functions and reports the
 * outcome. SaveOperations() wraps these commands, together with two filters, as named operations.
 * The classified save remembers its last folder between calls, while the grouped save takes its
 * choices from the shared GroupSaveState() that its dialog fills beforehand.
 */
#include "workset/save/SaveCommands.h"

#include <QFileInfo>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/ClassifiedSave.h"
#include "workset/save/CustomFilters.h"
#include "workset/save/GroupSave.h"
#include "workset/save/frmGroup.h"

namespace wssave {

// Returns a reference to one static string, so an assignment by a caller changes the starting
// folder of later calls.
QString& ClassifiedSaveFolder() {
    static QString folder;
    return folder;
}

ClassifiedSaveOutcome RunClassifiedSave(MediaWorkingSet& ws, int32_t cls, const QString& folder,
                                        QWidget* owner) {
    ClassifiedSaveOutcome out;
    if (ws.isEmpty()) return out;
    const int32_t issue = model::CurrentIssue();
    QString target = folder;
    // A usable folder argument skips the dialog and leaves the remembered folder untouched.
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        QString& last = ClassifiedSaveFolder();
        if (last.isEmpty()) last = app::IssueFolder(issue);
        QString chosen = ui::dialogs().getFolder(owner, QStringLiteral("请选择媒体存放文件夹："), last);
        // Cuts the path at an embedded null character, so that neither the check below nor the
        // remembered folder includes what follows it.
        const int nul = int(chosen.indexOf(QChar(u'\0')));
        if (nul >= 0) chosen.truncate(nul);
        // Stored before the check, so an empty choice is remembered too and makes the next dialog
        // start from the issue folder again.
        last = chosen;
        if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return out;
        target = chosen;
    }
    // Stays empty unless the current issue has a result for all matches; a partial list is not
    // passed on.
    std::vector<int32_t> result;
    if (const model::IssueRecord* rec = model::CurrentRecord())
        if (rec->Results.size() == size_t(model::kMatches)) result = rec->Results;
    const ClassifiedSaveResult saved = SaveMediaClassified(ws, cls, target, issue, result);
    out.media = saved.media;
    out.stakes = saved.stakes;
    out.files = int32_t(saved.files.size());
    out.stopped = saved.stopped;
    out.failure = saved.failure;
    return out;
}

void ShowGroupDialog(int32_t mediaCount, QWidget* owner) {
    frmGroup dlg(mediaCount, owner);
    dlg.exec();
}

// The question comes first because it leaves its answers in GroupSaveState(); a replacement passed
// as `ask` has to fill the same settings.
int32_t SaveMediaGroups(MediaWorkingSet& ws, MainServices* services, const std::function<void()>& ask) {
    if (ws.isEmpty()) return 0;
    if (ask)
        ask();
    else
        ShowGroupDialog(ws.Count(), nullptr);
    // A copy, so the whole run uses one set of values even if the shared settings change
    // meanwhile.
    const GroupSaveSettings s = GroupSaveState();
    // A cancelled dialog leaves an empty folder and size 0, and either one ends the command here
    // before anything is written.
    if (s.GroupSaveFolder.isEmpty() || !QFileInfo(s.GroupSaveFolder).isDir() || s.GroupSaveSize == 0)
        return 0;
    int32_t groups = 0;
    // A group file that could not be written ends the split, which names it on the status line.
    const text::FirstWriteFailure failedWrite;
    switch (s.GroupSaveMode) {
        case 0:
            groups = SaveGroupsSequential(ws, s.GroupSaveSize, s.GroupSaveCount, s.GroupSaveFolder,
                                          s.GroupSaveFormat, services);
            break;
        case 1:
            groups = SaveGroupsCross(ws, s.GroupSaveSize, s.GroupSaveCount, s.GroupSaveFolder,
                                     s.GroupSaveFormat, services);
            break;
        case 2:
            groups = SaveGroupsRandom(ws, s.GroupSaveSize, s.GroupSaveCount, s.GroupSaveFolder,
                                      s.GroupSaveFormat, services);
            break;
        default:
            break;
    }
    // A set that another run holds was left alone: its refusal stays on the status line.
    if (ws.BusyForCaller()) return 0;
    // Leaving here keeps the success text from replacing the failure message; the count returned
    // is 0 even if earlier groups were written.
    if (failedWrite.failed()) return 0;
    if (services)
        services->SetPanelText(QStringLiteral("保存媒体数据") + QString::number(groups) +
                               QStringLiteral("组，每组") + QString::number(s.GroupSaveSize) +
                               QStringLiteral("条。"));
    return groups;
}

std::vector<workset::WorksetOperation> SaveOperations(const workset::WorksetContext& context,
                                                      const SaveHooks& hooks) {
    // The lambdas below hold copies of these accessors and call them at each run, so they do not
    // depend on the lifetime of `context` and see the working set of that moment.
    const auto ws = context.workingSet;
    const auto services = context.services;
    const auto owner = context.owner;
    std::vector<workset::WorksetOperation> ops;
    // Only the first argument is used, as the class. The empty folder makes RunClassifiedSave()
    // ask for one, and without a working set the result is 0.
    ops.push_back({QStringLiteral("SaveClassified"), [ws, owner](int32_t cls, int32_t) {
                       MediaWorkingSet* w = ws ? ws() : nullptr;
                       if (!w) return 0;
                       return RunClassifiedSave(*w, cls, QString(), owner ? owner() : nullptr).media;
                   }});
    ops.push_back(
        {QStringLiteral("GroupSaveMedia"), [ws, services, owner, ask = hooks.askGroups](int32_t, int32_t) {
             MediaWorkingSet* w = ws ? ws() : nullptr;
             if (!w) return 0;
             QWidget* parent = owner ? owner() : nullptr;
             // Taken now because the fallback dialog needs the count; a hook in `askGroups`
             // replaces that dialog entirely.
             const int32_t count = w->Count();
             return SaveMediaGroups(
                 *w, services ? services() : nullptr,
                 ask ? ask : std::function<void()>([parent, count] { ShowGroupDialog(count, parent); }));
         }});
    // The two filters ignore both arguments and pass on the filter function's own result, or 0
    // without a working set.
    ops.push_back({QStringLiteral("NandrikFilter"), [ws](int32_t, int32_t) {
                       MediaWorkingSet* w = ws ? ws() : nullptr;
                       return w ? FilterNandrik(*w) : 0;
                   }});
    ops.push_back({QStringLiteral("CorvelSelectMedia"), [ws](int32_t, int32_t) {
                       MediaWorkingSet* w = ws ? ws() : nullptr;
                       return w ? SelectCorvelTriples(*w) : 0;
                   }});
    return ops;
}

}  // namespace wssave
