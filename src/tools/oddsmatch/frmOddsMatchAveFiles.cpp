// The table commands of the average matching window: the batch setting and the pop-up menu
// of the single-bet grid, the three clears, the sorts, and the .match files.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>

#include "model/IssueTable.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/UiYield.h"
#include "tools/oddsmatch/AveMatchDisplay.h"
#include "tools/oddsmatch/AveMatchRows.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/MatchWindowFiles.h"
#include "tools/oddsmatch/frmOddsMatchAve.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"

namespace oddsmatch {

using stats::AveMatchRow;

// An empty result means there is no file to write, and the callers test for it before they touch
// the rows.
QString frmOddsMatchAve::chooseSaveFile(ui::DialogMemory& memory, const QString& filter, const QString& title,
                                        const QString& ext) {
    return ChooseMatchSaveFile(this, memory, filter, title, ext,
                               true);  // a cancelled dialog forgets the name
}

// ---- the grid: batch setting and the pop-up menu -----------------------------------------

void frmOddsMatchAve::grdMatchSingle_DblClick() {
    if (rows_.empty() || !commandsFree()) return;
    // The position and text are taken before the question is asked, so the value named in the
    // message is the one that gets written.
    const int r = grdMatchSingle->row(), c = grdMatchSingle->col();
    if (!display_->CellEditable(r, c)) return;
    const QString v = grdMatchSingle->text(r, c);
    if (ui::dialogs().messageBox(this,
                                 QStringLiteral("确实要将所有媒体的对应参数设置为") +
                                     (v.isEmpty() ? QStringLiteral("空") : v) + QStringLiteral("吗？"),
                                 ui::kYesNo, QStringLiteral("批量设置提示")) != ui::kYes)
        return;
    // The last rows of the grid are addressed from the bottom because the number of group rows
    // above them varies. These offsets must follow the grid's layout: R - 1 is the adjusted
    // average, R - 3 the average and R - 4 the super range.
    const int R = grdMatchSingle->rows();
    for (AveMatchRow& row : rows_) {
        if (r == R - 1) {
            row.AveAdjRange() = v;
        } else if (r == R - 3) {
            row.AveRange() = v;
        } else if (r == R - 4) {
            row.SuperRange() = v;
        } else {
            // Four grid rows belong to one group, starting below the header: rows 1 to 4 give
            // group 0, rows 5 to 8 give group 1.
            const int g = (r - 1) / 4;
            // Media may hold different numbers of groups, so a row without this group is skipped.
            // Grid row 9 gives g = 2 and changes only media with at least three group ranges.
            if (g < row.GroupRange().size()) row.GroupRange()[g] = v;
        }
    }
    status(QStringLiteral("批量设置完毕。"));
}

// Returns whether the menu was opened. popup() comes back at once without waiting for a choice, so
// the menu's handlers check commandsFree() again for themselves.
bool frmOddsMatchAve::grdMatchSingle_RightUp(const QPoint& globalPos) {
    if (rows_.empty() || display_->CurrentRow <= 0 || !commandsFree()) return false;
    Quick_Menu_Match->popup(globalPos);
    return true;
}

void frmOddsMatchAve::mnu_HitsClear2End_Click() {
    if (!commandsFree()) return;
    const int32_t c = display_->CurrentRow, n = int32_t(rows_.size());
    // CurrentRow counts from 1, with 0 or less meaning no row. The test also covers an empty
    // table, where n is 0 and no c can pass.
    if (c < 1 || c > n) return;
    if (ui::dialogs().messageBox(this,
                                 QStringLiteral("确实要将第") + QString::number(c) +
                                     QStringLiteral("行到第") + QString::number(n) +
                                     QStringLiteral("行媒体的超媒范围清空吗？"),
                                 ui::kYesNo, QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    // The current row is included. With c = 3 and n = 5 the indices 2, 3 and 4 are cleared, which
    // are rows 3 to 5 of the question.
    for (int32_t i = c - 1; i < n; ++i) rows_[size_t(i)].SuperRange().clear();
    // The display takes a zero-based index. Without this redraw the grid would go on showing the
    // super range that was just cleared.
    display_->ShowAveMatchRow(c - 1);
    status(QStringLiteral("超媒范围清空完毕。"));
}

void frmOddsMatchAve::mnu_HitsSave_Click(int wantEmpty) {
    if (!commandsFree() || rows_.empty()) return;
    AveMatchSession& s = AveMatchSessionState();
    const QString file = chooseSaveFile(wantEmpty ? s.SuperEmpty : s.SuperSaved, kMatchFileFilter,
                                        QStringLiteral("导出匹配结果"), QStringLiteral("match"));
    if (file.isEmpty()) return;
    // Pending edits must be stored before the rows are picked, because the pick depends on the
    // super range: a range typed a moment ago decides which of the two files the row belongs in.
    storeShownRow();
    QString why;
    const int32_t n = SaveMatchResultsBySuper(file, rows_, wantEmpty, &why);
    status(SavedMatchText(n, why));
}

// ---- clears and sorts ---------------------------------------------------------------------

void frmOddsMatchAve::cmdClear_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    QString question;
    // The question and the function that carries it out are chosen together, so the user confirms
    // exactly what is run below.
    void (*clear)(std::vector<AveMatchRow>&) = nullptr;
    switch (shift) {
        case 0:
            question = QStringLiteral("确实要将ABCD等列的内容全部清空吗？");
            clear = ClearAveMatchInputs;
            break;
        case ui::kShiftMask:
            question = QStringLiteral("确实要将原始值和差值全部清空吗？");
            clear = ClearAveMatchRanges;
            break;
        case ui::kCtrlMask:
            question = QStringLiteral("确实要将“平均加减”以外的内容全部清空吗？");
            clear = ClearAveMatchKeepAdj;
            break;
        // The masks are compared as whole values, so Alt (4) or a combination such as Shift+Ctrl
        // (3) ends here without a question.
        default:
            return;
    }
    if (ui::dialogs().messageBox(this, question, ui::kYesNo, QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    clear(rows_);
    display_->ShowAveMatchRow(display_->CurrentRow - 1);
    status(QStringLiteral("批量清空完毕。"));
}

void frmOddsMatchAve::cmdSort_MouseUp(bool descending, int shift) {
    if (!commandsFree()) return;
    // Stays -1 for a combination of modifiers. In that case nothing is sorted, but the table is
    // still shown again below.
    int key = -1;
    switch (shift) {
        case 0:
            key = 0;
            break;
        case ui::kShiftMask:
            key = 1;
            break;
        case ui::kCtrlMask:
            key = 2;
            break;
        case ui::kAltMask:
            key = 3;
            break;
        default:
            break;
    }
    if (key >= 0) SortAveMatchTable(rows_, descending, key, [this](const QString& t) { status(t); });
    showTable(false);
}

// ---- .match files -------------------------------------------------------------------------

void frmOddsMatchAve::cmdResultImport_MouseUp() {
    if (!commandsFree()) return;
    ui::DialogMemory& memory = AveMatchSessionState().OpenMatch;
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("打开匹配结果文件");
    q.filters = MatchFileFilters(kMatchFileFilter);
    q.defaultExt = QStringLiteral("match");
    q.mustExist = true;
    const ui::FileDialogResult r = memory.open(q);
    // Cancelling clears the remembered name, in line with what chooseSaveFile does for the save
    // dialogs.
    if (!r.accepted || r.files.isEmpty()) {
        memory.setLastFile(QString());
        return;
    }
    // The name may still not be a regular file when it gets here; the command then ends silently
    // and the remembered name stays.
    if (!QFileInfo(r.files.first()).isFile()) return;
    // Gives pending events a turn, such as repainting where the dialog was, before the load
    // starts.
    ui::yield();
    // There may be no current issue; the loader then receives an empty result list instead of
    // outcomes.
    const model::IssueRecord* issue = model::CurrentRecord();
    const int32_t n =
        LoadMatchResults(r.files.first(), rows_, issue ? issue->Results : std::vector<int32_t>{}, main_);
    // When nothing was loaded the table is not shown again, but the status line still reports the
    // count.
    if (n > 0) showTable(false);
    status(QStringLiteral("导入匹配结果：") + QString::number(n) + QStringLiteral("条。"));
}

// Writes the whole table, whereas mnu_HitsSave_Click writes the part picked by the super range.
// The shown row is stored first so that its latest edits are in the file.
void frmOddsMatchAve::cmdResultExport_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const QString file = chooseSaveFile(AveMatchSessionState().SaveMatch, kMatchFileFilter,
                                        QStringLiteral("导出匹配结果"), QStringLiteral("match"));
    if (file.isEmpty()) return;
    storeShownRow();
    QString why;
    const int32_t n = SaveMatchResults(file, rows_, &why);
    status(SavedMatchText(n, why));
}

}  // namespace oddsmatch
