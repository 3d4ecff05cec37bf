// The database side of frmGroupAve: the store of the last grouping run, the database file
// dialog and the class list.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeWidget>

#include "model/IssueTable.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/mediadb/MediaDbCommon.h"
#include "tools/stattools/GroupAveMemory.h"
#include "tools/stattools/GroupStatDb.h"
#include "tools/stattools/frmGroupAve.h"
#include "uikit/MainServices.h"

namespace stattools {

// The checks run from cheap to binding: a finished grouping, an existing file, at least one ticked
// item, then the shared hold and the run scope. Each refusal leaves a status text or returns
// silently, and no store call is made before all have passed. The stored figures come from
// groupStat_, not from the boxes, so editing the size after a grouping does not change what is
// written.
void frmGroupAve::cmdDb_MouseUp() {
    if (busy()) return;
    // Text that gives no whole number counts as 0 and is refused below together with sizes under
    // 1.
    const int32_t size = GroupWholeNumber(txtSize->text()).value_or(0);
    if (groupStat_.empty() || size < 1 || groupStat_.direction == -1) {
        status(QStringLiteral("尚未进行分组统计，无法入库。"));
        return;
    }
    const QString path = txtDb->text();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        status(QStringLiteral("尚未指定库文件，无法入库。"));
        return;
    }
    if (!chkMedia2Db->isChecked() && !chkStat2Db->isChecked()) {
        status(QStringLiteral("尚未勾选入库项目，无法入库。"));
        return;
    }
    // The media-database windows write inside a transaction that hands the message loop
    // turns; one writer at a time.
    const kit::Hold writing(kit::Uses{kit::Shared::MediaDb}, windowTitle());
    // The hold is declared before the run scope, so it is released after it, when the function
    // returns; no other holder can slip in between the end of the store and the end of the run.
    if (!writing) {
        status(writing.refusal());
        return;
    }
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::MediaDb});
    if (!run) return;
    // lockCommands() runs while the lambda is being built, so the commands are already disabled
    // before the store starts. The guard gives them back on normal return and on an exception
    // alike.
    const auto unlock = qScopeGuard([this, locked = lockCommands()] { unlockCommands(locked); });
    GroupStoreOptions o;
    o.path = path;
    o.issue = model::CurrentIssue();
    // An unticked box passes an empty class, whatever text txtClass still holds.
    o.forcedClass = chkClass->isChecked() ? txtClass->text() : QString();
    // A sum of two flags: media alone gives 1, statistics alone 2, both 3. The check above has
    // ruled out 0.
    o.what = (chkMedia2Db->isChecked() ? 1 : 0) + (chkStat2Db->isChecked() ? 2 : 0);
    o.skipExisting = chkExclude->isChecked();
    run.exec([&] {
        GroupStoreHooks h;
        h.startProgress = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        // Events are handled here in the middle of the store, which is why the commands were
        // locked and the inputs copied into o beforehand.
        h.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        const GroupStoreResult r = GroupStat2Db(groupStat_, o, h);
        run.setStatus(r.ok ? GroupStoreMessage(r) : r.error);
    });
}

void frmGroupAve::cmdBrowse_MouseUp() {
    if (busy()) return;
    GroupAveMemory& mem = groupAveMemory();
    // A remembered file that has since gone is forgotten before the dialog opens, so a cancel
    // afterwards still leaves the memory without it.
    if (!mem.dbFile.isEmpty() && !QFileInfo(mem.dbFile).isFile()) mem.dbFile.clear();
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("请指定媒体数据库文件");
    q.fileName = mem.dbFile;
    q.filters = {{QStringLiteral("媒体库文件(*.mdb)"), QStringLiteral("*.mdb")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    q.filterIndex = mem.dbFilterIndex;
    q.defaultExt = QStringLiteral("mdb");
    q.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(q);
    if (!r.accepted || r.files.isEmpty()) return;
    mem.dbFile = r.files.first();
    // The filter is remembered along with the file, so the next dialog opens on the same one.
    mem.dbFilterIndex = r.filterIndex;
    if (QFileInfo(mem.dbFile).isFile()) txtDb->setText(mem.dbFile);
}

// Half-typed paths name no file and return here without touching the class list, so the classes of
// the last valid file stay visible while the user types.
void frmGroupAve::txtDb_Change() {
    const QString path = txtDb->text();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // Cleared before loading: if the new file yields no classes, the list ends up empty and does
    // not show those of the previous file.
    lvwClass->clear();
    const QStringList names = LoadClassNames(path);
    if (names.isEmpty()) {
        status(QStringLiteral("数据库结构错误，或没有有效的分类数据。"));
        return;
    }
    {
        const ui::RedrawLock redraw(lvwClass);
        const QIcon icon = mediadb_ui::ClassIcon(this);
        // Constructing the item with the tree as parent appends it and gives the tree ownership,
        // so nothing here deletes it.
        for (const QString& n : names) (new QTreeWidgetItem(lvwClass, QStringList{n}))->setIcon(0, icon);
        // Fills in the first class as a default but keeps one that was typed or picked earlier.
        if (txtClass->text().isEmpty()) txtClass->setText(names.first());
    }
    status(QStringLiteral("载入类别信息：%1条。").arg(names.size()));
}

// Copies the class name into the box; cmdDb_MouseUp reads it from there if chkClass is ticked.
void frmGroupAve::lvwClass_ItemClick(QTreeWidgetItem* item) {
    if (item) txtClass->setText(item->text(0));
}

}  // namespace stattools
