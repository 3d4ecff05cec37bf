// The condition list panel of frmFilterA: its pop-up menu (open, save, save as, check and
// uncheck all, remove the unchecked rows, remove all), loading a row into the editor, the
// value and verdict columns of 计 算, the browse and save buttons with their Shift
// summaries, and the sort box's history.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "filter/FilterList.h"
#include "filter/cFilterList.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"
#include "platform/vb/VbError.h"
#include "tools/filter/frmFilterA.h"
#include "util/FileNames.h"

using namespace filterwin;

namespace {

const QString kTextFilter = QStringLiteral("文本文件(*.txt)");
const QString kMyConditions = QStringLiteral("我的过滤条件.txt");

// The chosen name up to its first NUL.
QString cutAtNul(const QString& s) {
    // Without a NUL the whole string comes back; a NUL in first place gives an empty name, which
    // the callers treat like a cancelled dialog.
    const qsizetype at = s.indexOf(QChar(0));
    return at < 0 ? s : s.left(at);
}

// Either slash counts, so saveAsOffer can tell a bare condition name from text that already
// carries a folder.
bool hasSeparator(const QString& s) { return s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('/')); }

}  // namespace

// Has to run before PrepareQuickFilterMenu, which uses these action pointers unchecked. The window
// owns the menu and the menu owns its actions, so nothing is deleted by hand.
void frmFilterA::buildQuickFilterMenu() {
    mnuQuickFilter = new QMenu(QStringLiteral("过滤条件右键菜单"), this);
    mnuOpen =
        mnuQuickFilter->addAction(QStringLiteral("打开过滤条件..."), this, &frmFilterA::mnuQuickFilterOpen);
    mnuQuickFilter->addSeparator();
    // The caption is left empty here because PrepareQuickFilterMenu writes it with the current
    // file name each time the menu is prepared.
    mnuSave = mnuQuickFilter->addAction(QString(), this, [this] { cmdSave(); });
    // Shown as the item's key; the window itself turns Ctrl+S into this command.
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // This context ties the key to focus on the action's own widget, so it does not compete with
    // the window's handling of Ctrl+S.
    mnuSave->setShortcutContext(Qt::WidgetShortcut);
    mnuSaveAs = mnuQuickFilter->addAction(QStringLiteral("过滤条件另存为..."), this,
                                          &frmFilterA::mnuQuickFilterSaveAs);
    mnuQuickFilter->addSeparator();
    mnuSelectAll =
        mnuQuickFilter->addAction(QStringLiteral("全部勾选 √"), this, &frmFilterA::mnuQuickFilterSelectAll);
    mnuUnselectAll =
        mnuQuickFilter->addAction(QStringLiteral("全部反选 □"), this, &frmFilterA::mnuQuickFilterUnselectAll);
    mnuQuickFilter->addSeparator();
    mnuDelete = mnuQuickFilter->addAction(QStringLiteral("清除未勾选的过滤条件"), this,
                                          &frmFilterA::mnuQuickFilterDelete);
    mnuClear =
        mnuQuickFilter->addAction(QStringLiteral("清除全部过滤条件"), this, &frmFilterA::mnuQuickFilterClear);
}

QMenu* frmFilterA::PrepareQuickFilterMenu() {
    const bool rows = rowCount() > 0;
    const QString name = cboName->currentText();
    // Saving needs both something to write and a name to write to; the other list commands need
    // only rows, and opening is possible on an empty list.
    mnuSave->setEnabled(rows && !name.isEmpty());
    mnuSave->setText(QStringLiteral("过滤条件保存到\"") + util::MediaFileName(name) +
                     QStringLiteral("\"(&S)"));
    for (QAction* a : {mnuSaveAs, mnuSelectAll, mnuUnselectAll, mnuDelete, mnuClear}) a->setEnabled(rows);
    mnuOpen->setEnabled(true);
    return mnuQuickFilter;
}

bool frmFilterA::eventFilter(QObject* watched, QEvent* e) {
    // An item view receives its mouse events on the viewport, so that is the object compared here.
    // The first test covers events that arrive while lvwFilter is still null.
    if (lvwFilter && watched == lvwFilter->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            PrepareQuickFilterMenu()->popup(me->globalPosition().toPoint());
            // Returning true ends the handling of this release; everything else goes on to the
            // base class.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// A row number outside the list yields a null item and so an empty string, not an error.
QString frmFilterA::rowText(int row0, int column) const {
    const QTreeWidgetItem* it = lvwFilter->topLevelItem(row0);
    return it ? it->text(column) : QString();
}

void frmFilterA::setRowChecked(int row0, bool on) {
    // As a click on the row's box: the count follows through the list's change signal.
    if (QTreeWidgetItem* it = lvwFilter->topLevelItem(row0))
        it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// m_SelectedRow points at an item the list owns, so this must be called whenever that item is
// deleted. Replacing is switched off with it, as there is no target row left.
void frmFilterA::forgetSelectedRow() {
    m_SelectedRow = nullptr;
    cmdReplaceButton->setEnabled(false);
}

// Adding 720, half of 1440, rounds the twip conversion to the nearest pixel: at 96 dpi (55680 +
// 720) / 1440 gives 39. The automatic sizing must come first, because the room for column 2 is
// worked out from the resulting widths.
void frmFilterA::fitColumns() {
    // The verdict column holds one mark: no wider than 580 twips.
    ui::AutoSizeColumnsCapped(lvwFilter, 5, (580 * logicalDpiX() + 720) / 1440);
    // The expression column takes the room the others leave, so the columns never shrink to a
    // strip at the left of an empty list.
    int others = 0;
    for (int c = 0; c < lvwFilter->columnCount(); ++c)
        if (c != 2) others += lvwFilter->columnWidth(c);
    const int room = lvwFilter->viewport()->width() - others;
    // Column 2 is only ever widened here. With a 600 pixel viewport and 250 taken by the others it
    // grows to 350, but a longer expression keeps its automatic width.
    if (room > lvwFilter->columnWidth(2)) lvwFilter->setColumnWidth(2, room);
}

// Each row is rebuilt as a condition from the text of columns 1 to 3 and run against the media. An
// error is caught per row, so one bad condition does not stop the rows after it.
void frmFilterA::fillEvalColumns(const model::cQuarnelby& media) {
    // Every row's value and verdict for the current media; the label says whether the media
    // passes all checked rows.
    bool all = true;
    int checked = 0;
    for (int i = 0; i < rowCount(); ++i) {
        QTreeWidgetItem* it = lvwFilter->topLevelItem(i);
        const bool on = it->checkState(0) == Qt::Checked;
        if (on) ++checked;
        filter::cFilterA c;
        c.setSource(RowConditionText(it->text(1), it->text(2), it->text(3)));
        QString value, mark;
        try {
            script::Value v;
            const bool pass = c.Filter(media, v);
            value = v.toString();
            mark = pass ? QStringLiteral("√") : QStringLiteral("×");
            // Unchecked rows still get their own value and mark, but have no say in the overall
            // verdict.
            if (on && !pass) all = false;
        } catch (const vb::Error& e) {
            value = e.description;  // no verdict for a row that cannot be evaluated
            // A checked row that cannot be evaluated counts as not passed.
            if (on) all = false;
        }
        it->setText(4, value);
        it->setText(5, mark);
    }
    // The checked count keeps an empty selection from showing a pass, since `all` starts out true.
    // With three checked rows and one failing, the label shows ×.
    lblEval->setText(checked == 0 ? QString() : all ? QStringLiteral("√") : QStringLiteral("×"));
    fitColumns();
}

void frmFilterA::mnuQuickFilterOpen() {
    QString offer;
    // The file opened last is offered first if it still exists; otherwise the file the name box
    // resolves to, and failing that nothing.
    if (!m_OpenPath.isEmpty() && text::fileExistsCi(m_OpenPath)) {
        offer = m_OpenPath;
    } else {
        const QString f = resolveName(cboName->currentText());
        if (!f.isEmpty() && text::fileExistsCi(f)) offer = f;
    }
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("打开过滤条件文本");
    r.fileName = offer;
    r.filters = {{kTextFilter, QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}};
    r.filterIndex = 0;
    r.defaultExt = QStringLiteral("txt");
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    if (!res.accepted || res.files.isEmpty()) return;
    const QString path = cutAtNul(res.files.first());
    if (path.isEmpty()) return;
    m_OpenPath = path;
    // Passing false keeps the rows already in the list, so the file's conditions are added to
    // them.
    const int32_t n = LoadConditionFile(path, false);
    if (n > 0) {
        // The name box follows the file only when rows came in. Setting the text in code moves no
        // focus, so the lost-focus step is called directly.
        cboName->setEditText(util::FilterShortName(path));
        cboNameLostFocus();
    }
    setPanel1(QStringLiteral("导入并添加过滤条件：") + QString::number(n) + QStringLiteral("条。"));
    m_Changed = false;
}

// An existing file is offered as typed. Empty text, or a path whose file does not exist, falls
// back to the default name in the filter folder; a bare name that is not found as it stands is
// expanded by util::FilterFullPath.
QString frmFilterA::saveAsOffer() const {
    const QString f = cboName->currentText().trimmed();
    if (!f.isEmpty() && text::fileExistsCi(f)) return f;
    if (f.isEmpty() || hasSeparator(f)) return app::FilterFolder() + kMyConditions;
    return util::FilterFullPath(f);
}

// Shared by save-as, which writes at once and so wants the overwrite question, and by browse,
// which only takes the name.
QString frmFilterA::askConditionFileName(bool overwritePrompt) {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("媒体过滤条件保存为");
    r.fileName = saveAsOffer();
    r.filters = {{kTextFilter, QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.filterIndex = 0;
    r.defaultExt = QStringLiteral("txt");
    r.overwritePrompt = overwritePrompt;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (!res.accepted || res.files.isEmpty()) return {};
    return cutAtNul(res.files.first());
}

void frmFilterA::mnuQuickFilterSaveAs() {
    if (rowCount() == 0) return;
    const QString path = askConditionFileName(true);
    if (path.isEmpty()) return;
    // The box gets the short name, while the write below uses the full path as chosen.
    cboName->setEditText(util::FilterShortName(path));
    saveConditionsTo(path);
}

void frmFilterA::mnuQuickFilterSelectAll() {
    const int n = rowCount();
    if (n == 0) return;
    const bool wasLoading = loading_;
    // loading_ is raised while the boxes change, and the count and panel are then set once for the
    // whole list. The earlier value is restored, not plain false, so a load already in progress
    // stays marked as such.
    loading_ = true;
    for (int i = n - 1; i >= 0; --i) lvwFilter->topLevelItem(i)->setCheckState(0, Qt::Checked);
    loading_ = wasLoading;
    m_CheckedCount = n;
    panel2_->setText(QStringLiteral("过滤条件：") + QString::number(n));
    m_Changed = true;
}

void frmFilterA::mnuQuickFilterUnselectAll() {
    const int n = rowCount();
    if (n == 0) return;
    const bool wasLoading = loading_;
    loading_ = true;
    // Every row ends unchecked whatever its state was; nothing is inverted.
    for (int i = 0; i < n; ++i) lvwFilter->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    loading_ = wasLoading;
    m_CheckedCount = 0;
    panel2_->setText(QStringLiteral("过滤条件：0 Of ") + QString::number(n));
    m_Changed = true;
}

void frmFilterA::mnuQuickFilterDelete() {
    if (rowCount() == 0) return;
    int removed = 0;
    // Going from the last row up keeps the remaining indexes valid while rows are deleted.
    for (int i = rowCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* it = lvwFilter->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked) continue;
        // The selection must be dropped before the delete, or m_SelectedRow would point at a freed
        // item.
        if (it == m_SelectedRow) forgetSelectedRow();
        // Deleting a tree item also takes it out of the list.
        delete it;
        ++removed;
    }
    const int n = rowCount();
    const bool wasLoading = loading_;
    loading_ = true;
    // Closes the gaps in the row numbers: if rows 2 and 4 of five go, the old 1, 3 and 5 become 1,
    // 2 and 3.
    for (int i = 0; i < n; ++i) lvwFilter->topLevelItem(i)->setText(0, QString::number(i + 1));
    loading_ = wasLoading;
    // Only checked rows are left, so the total is also the checked count, and m_CheckedCount needs
    // no update.
    panel2_->setText(QStringLiteral("过滤条件：") + QString::number(n));
    setPanel1(QStringLiteral("清除未勾选的过滤条件：") + QString::number(removed) + QStringLiteral("条。"));
    m_Changed = true;
}

void frmFilterA::mnuQuickFilterClear() {
    if (rowCount() == 0) return;
    if (ui::dialogs().messageBox(this, QStringLiteral("确实要清除全部过滤条件吗？"), ui::kOkCancel,
                                 QStringLiteral("操作确认")) != ui::kOK)
        return;
    lvwFilter->clear();
    // clear() has deleted all items, so the remembered row is no longer valid.
    forgetSelectedRow();
    m_CheckedCount = 0;
    lblEval->clear();
    panel2_->setText(QStringLiteral("过滤条件：0"));
    setPanel1(QStringLiteral("全部过滤条件已清除。"));
    m_Changed = true;
}

void frmFilterA::lvwFilterDblClick() {
    if (!m_SelectedRow) return;
    filter::cFilterA c;
    c.setSource(RowConditionText(m_SelectedRow->text(1), m_SelectedRow->text(2), m_SelectedRow->text(3)));
    // A style of 0 leaves the editor as it was.
    if (c.Style() != 0) ShowConditionInEditor(c);
}

void frmFilterA::ShowConditionInEditor(const filter::cFilterA& c) {
    const int32_t type = c.FilterType();
    const int32_t style = c.Style();
    // Leaves before any control is touched, so a condition that cannot be shown does not half
    // overwrite the editor. It also keeps style - 1 within the two style buttons.
    if (type == 0 || (style != 1 && style != 2)) return;
    optStyle[style - 1]->setChecked(true);
    lblEval->clear();
    txtRange->setText(c.RangeStr());
    auto setMatch = [this](int32_t m) {
        // A match type outside 0 to 3 leaves the current choice standing.
        if (m >= 0 && m < 4) optMatch[m]->setChecked(true);
    };
    // Entries in cboFilter are zero-based and follow the type numbers up to 24, so type 12 selects
    // entry 11; the last three kinds have fixed entries 24 to 26. Each branch fills only the boxes
    // its kind uses, and a type that matches no branch selects entry 0.
    int entry = 0;
    if (type == filter::FilterName || type == filter::FilterAuthor) {
        entry = type - 1;
    } else if (type >= 3 && type <= 9) {
        txtGames->setText(c.GamesStr());
        chkMap->setChecked(c.MapX());
        entry = type - 1;
    } else if (type >= 10 && type <= 24) {
        txtGames->setText(c.GamesStr());
        chkMap->setChecked(c.MapX());
        setMatch(c.MatchType());
        entry = type - 1;
    } else if (type == filter::FilterMultiple) {
        txtCombo->setText(c.ComboStr());
        chkMap->setChecked(c.MapX());
        setMatch(c.MatchType());
        entry = 24;
    } else if (type == filter::FilterScriptBracket) {
        txtExpress->setText(c.Express());
        entry = 25;
    } else if (type == filter::FilterScript) {
        txtExpress->setText(c.Express());
        entry = 26;
    }
    if (entry >= cboFilter->count()) return;
    cboFilter->setCurrentIndex(entry);
    // Called directly because setCurrentIndex signals nothing when the entry is already the
    // current one.
    cboFilterClick(entry);
    // The name's selection puts its remembered range or its template into the range box;
    // the editor shows the row, so its own range goes back.
    txtRange->setText(c.RangeStr());
}

void frmFilterA::showSummary(const filter::cFilterList& list) {
    const QString text = QStringLiteral("Count = ") + QString::number(list.Count()) + QStringLiteral("\r\n") +
                         QStringLiteral("Express = ") + list.SortExpesss() + QStringLiteral("\r\n") +
                         QStringLiteral("Select = ") + QString::number(list.SelectFrom()) +
                         QStringLiteral(" , ") + QString::number(list.SelectSize());
    ui::dialogs().messageBox(this, text, ui::kOkOnly, QStringLiteral("QuarnelbyCenter"));
}

void frmFilterA::cmdBrowseMouseUp(int shift) {
    // The mask must be Shift alone: Shift with Ctrl gives 3 and takes the normal path.
    if (shift == ui::kShiftMask) {
        showSummary(BuildFilterList());
        return;
    }
    // No overwrite question, because nothing is written at this point.
    const QString path = askConditionFileName(false);
    if (path.isEmpty()) return;
    // Only the name is taken; the list is written by a later save.
    cboName->setEditText(util::FilterShortName(path));
    cboNameLostFocus();
}

void frmFilterA::cmdSaveMouseUp(int shift) {
    if (shift == ui::kShiftMask) {
        // Summarises the file named in the box as it is on disk, whereas browse summarises the
        // rows on screen.
        showSummary(filter::LoadFilterList(resolveName(cboName->currentText())));
        return;
    }
    cmdSave();
}

void frmFilterA::cboSortLostFocus() {
    const QString t = cboSort->currentText();
    // The comparison is exact and case-sensitive, so a text differing only in case becomes a new
    // entry.
    if (m_SortSet.contains(t)) return;
    m_SortSet << t;
    cboSort->addItem(t);
    cboSort->setCurrentIndex(cboSort->count() - 1);
    // Entries added while the window is loading do not mark the list as changed.
    if (!loading_) m_Changed = true;
}
