/*
 * Carries the folder, file and export steps that the matching windows have in common. The askers
 * read and update a DialogMemory given by the caller and answer with an empty string when there is
 * nothing to use, so callers test for that before they go on. RunMatchExport holds the match table
 * while a writer works, then sends one closing text to the status callback.
 */
#include "tools/oddsmatch/MatchWindowFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "tools/kit/RunScope.h"

namespace oddsmatch {

// "a|*.a|b" splits into three parts: the pair at 0 is taken, and at 2 the test 3 < 3 fails, so "b"
// is dropped.
QList<ui::FileFilter> MatchFileFilters(const QString& pairs) {
    const QStringList p = pairs.split(u'|');
    QList<ui::FileFilter> f;
    for (int i = 0; i + 1 < p.size(); i += 2) f.append({p[i], p[i + 1]});
    return f;
}

// An empty folder would become "/", the root, so callers rule out the empty text first.
QString SlashedFolder(const QString& folder) {
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

// Zero rows is a success and is reported as a count.
QString SavedMatchText(int32_t n, const QString& file, const QString& why) {
    return n < 0 ? text::failedWriteText(QStringLiteral("导出匹配结果失败"), file, why)
                 : QStringLiteral("导出匹配结果：") + QString::number(n) + QStringLiteral("条。");
}

QString ChooseMatchOutputFolder(QWidget* owner, ui::DialogMemory& memory, const QString& title,
                                bool forgetMissing, bool rememberAnswer) {
    if (forgetMissing && !memory.lastFolder().isEmpty() && !QFileInfo(memory.lastFolder()).isDir())
        memory.setLastFolder(QString());
    QString folder = memory.folder(owner, title);
    // Runs before the empty test on purpose: this is what lets a cancelled chooser clear the
    // remembered folder.
    if (rememberAnswer) memory.setLastFolder(folder);
    if (folder.isEmpty()) return {};
    if (!QFileInfo(folder).isDir()) {
        QDir().mkdir(folder);  // one level
        // The folder itself is looked at again, so a failed mkdir ends here, as with "a/b" when
        // "a" is missing.
        if (!QFileInfo(folder).isDir()) return {};
    }
    folder = SlashedFolder(folder);
    memory.setLastFolder(folder);
    return folder;
}

QString ChooseMatchSaveFile(QWidget* owner, ui::DialogMemory& memory, const QString& filter,
                            const QString& title, const QString& ext, bool forgetOnCancel) {
    ui::FileDialogRequest q;
    q.owner = owner;
    q.title = title;
    q.fileName = memory.lastFile();
    q.filters = MatchFileFilters(filter);
    q.filterIndex = 0;  // the first file type each time, whatever was chosen the last time
    q.defaultExt = ext;
    q.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(q);
    if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) {
        if (forgetOnCancel) memory.setLastFile(QString());
        return {};
    }
    memory.setLastFile(r.files.first());
    return r.files.first();
}

QString MatchMediaLibrary(const QString& box, const StatusFn& status) {
    const QString library = box.trimmed();
    if (library.isEmpty() || !QFileInfo(library).isDir()) {
        status(QStringLiteral("媒体库文件夹不存在。"));
        return {};
    }
    // Only files count, so a library holding nothing but sub-folders is refused too.
    if (text::listFolderReadable(library, text::ListKind::Files).isEmpty()) {
        status(QStringLiteral("媒体库文件夹下没有文件。"));
        return {};
    }
    return SlashedFolder(library);
}

void RunMatchExport(ui::ToolWindow& window, const std::vector<stats::MatchRecord>& rows, int shift,
                    bool serialOrder, RowSortFn sortSerial, const QString& done, const StatusFn& status,
                    const StatusFn& notice,
                    const std::function<ExportResult(const std::vector<stats::MatchRecord>&)>& writer) {
    // The rows are the program's match table, read across the writer's turns.
    // The refusal of a held table says why on `status`; the refused close box (and Cancel) of
    // the window on `notice`, which the user sees while the writer's progress bar runs.
    kit::Reporter says;
    says.status = status;
    says.notice = notice;
    kit::RunScope run(window, says, kit::Uses{kit::Shared::MatchTables});
    if (!run) return;
    ExportResult result;
    run.exec([&] {
        if (serialOrder && shift == 0) {
            // A copy in serial order; the table keeps the order it is shown in.
            std::vector<stats::MatchRecord> inOrder = rows;
            // Sorts ascending by key 1.
            sortSerial(inOrder, false, 1, status);
            result = writer(inOrder);
        } else {
            result = writer(rows);
        }
    });
    // A failure caught by the run goes first, because result may then still be the default one.
    if (!run.failure().isEmpty()) {
        status(run.failure());
        run.setStatus(QString());
    } else {
        status(result.ok ? done : result.error);
    }
}

}  // namespace oddsmatch
