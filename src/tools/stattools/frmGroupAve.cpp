/*
 * Builds the window that cuts the media of the working set into groups of a chosen size and lists
 * statistics for each group. A click on a grouping button copies the media and the inputs, filters
 * them with SelectGroupMedia, computes the table with ComputeGroupStat and fills the list through
 * ShowGroupStat. groupStat_ keeps the computed table, while sorting and export work on the list
 * rows, so the two may differ in order. A run turns the message loop, so the commands are locked
 * and sort and export check busy() first. Settings load once the widgets and connections exist,
 * and unload() saves them once.
 */
#include "tools/stattools/frmGroupAve.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/stattools/GroupAveMemory.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace stattools {

namespace frmGroupAve_detail {

// Serves both as the object name of the window and as the key under which it is registered, so the
// two cannot drift apart.
const QString kGroupAveWindowName = QStringLiteral("frmGroupAve");

// The averages "均命中" to "均偏差" stand right-aligned.
class GroupStatAlign : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The alignment is set after the base call, because the base fills the option from the model
    // and could replace an earlier value. Columns count from 0: 3 and 10 are right-aligned, 2 and
    // 11 keep what the base chose.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() >= 3 && index.column() <= 10)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// A "~" array of check marks applied part by part: "0" or "1" sets its box, any other part
// leaves it.
void bindGroupChecks(ui::SettingsBinder& b, const QList<QCheckBox*>& boxes, const QString& key) {
    // Guarded pointers turn null when a box is destroyed. Loading then skips that box, and saving
    // writes an unchecked mark in its place, so the later parts keep their positions.
    QList<QPointer<QCheckBox>> bs;
    for (QCheckBox* c : boxes) bs << QPointer<QCheckBox>(c);
    b.custom(
        key,
        [bs](const QString& t) {
            // The expected number of parts is passed along, and a text that does not parse leaves
            // the boxes untouched. With three boxes, "1~x~0" checks the first, leaves the second
            // and clears the third.
            const auto parts = settings::ParseParts(t, int(bs.size()));
            if (!parts) return;
            for (int i = 0; i < bs.size(); ++i)
                if (const auto v = settings::ParseCheck(parts->at(i)); v && bs[i]) bs[i]->setChecked(*v);
        },
        [bs] {
            QStringList out;
            for (const auto& c : bs) out << settings::FormatCheck(c && c->isChecked());
            return out.join(QLatin1Char('~'));
        });
}

// A "~" array of texts, applied only whole.
void bindGroupTexts(ui::SettingsBinder& b, const QList<QLineEdit*>& boxes, const QString& key) {
    // Same guarding as for the check marks: a destroyed box is skipped on load and saved as an
    // empty part, which keeps the parts behind it in place.
    QList<QPointer<QLineEdit>> bs;
    for (QLineEdit* e : boxes) bs << QPointer<QLineEdit>(e);
    b.custom(
        key,
        [bs](const QString& t) {
            const auto parts = settings::ParseParts(t, int(bs.size()));
            if (!parts) return;
            for (int i = 0; i < bs.size(); ++i)
                if (bs[i]) bs[i]->setText(parts->at(i));
        },
        [bs] {
            QStringList out;
            for (const auto& e : bs) out << (e ? e->text() : QString());
            return out.join(QLatin1Char('~'));
        });
}

// A text box whose stored text is applied as it is, empty included.
void bindGroupText(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    // setText raises textChanged when the text differs, so loading a setting also runs whatever is
    // connected to the box.
    QPointer<QLineEdit> e(box);
    b.custom(
        key,
        [e](const QString& t) {
            if (e) e->setText(t);
        },
        [e] { return e ? e->text() : QString(); });
}

}  // namespace frmGroupAve_detail

using namespace frmGroupAve_detail;

// The order matters: bindSettings needs the widgets from buildUi, and load() needs both the
// bindings and the connections, since a stored database path does its work through textChanged.
frmGroupAve::frmGroupAve(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(kGroupAveWindowName);
    setWindowTitle(QStringLiteral("媒体分组统计"));
    buildUi();
    bindSettings();
    // The default place is 4 pixels below the top of the parent. It is set before load(), so a
    // stored position can still replace it.
    if (parent) move(x(), parent->y() + 4);
    binder_.load();
    titleBar_.Attach(this);
    updateCommands();
}

// The child widgets are still alive while the destructor body runs, so unload() can read their
// contents for saving. After an earlier unload() the call does nothing.
frmGroupAve::~frmGroupAve() { unload(); }

// Fills the member pointers of the settings row, the class row and the class list. buildUi has to
// call it before it touches cmdBrowse or connects these widgets.
QWidget* frmGroupAve::buildSettingsFrame() {
    auto* fra = ui::Named(new QGroupBox(this), "fraSetting");
    auto* v = new QVBoxLayout(fra);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("每组媒体条数："), fra));
    txtSize = ui::Named(new QLineEdit(QStringLiteral("100"), fra), "txtSize");
    txtSize->setFixedWidth(64);
    row1->addWidget(txtSize);
    row1->addSpacing(8);
    row1->addWidget(new QLabel(QStringLiteral("组数："), fra));
    // The initial text is a word, so this box gets no digit key filter in buildUi. A text that
    // GroupWholeNumber does not read as a number reaches ComputeGroupStat as an empty limit.
    txtGroupCount = ui::Named(new QLineEdit(QStringLiteral("自动"), fra), "txtGroupCount");
    txtGroupCount->setFixedWidth(64);
    row1->addWidget(txtGroupCount);
    row1->addSpacing(8);
    row1->addWidget(new QLabel(QStringLiteral("精度："), fra));
    txtDigits = ui::Named(new QLineEdit(QStringLiteral("2"), fra), "txtDigits");
    txtDigits->setFixedWidth(40);
    row1->addWidget(txtDigits);
    row1->addSpacing(8);
    row1->addWidget(new QLabel(QStringLiteral("数据库："), fra));
    txtDb = ui::Named(new QLineEdit(fra), "txtDb");
    row1->addWidget(txtDb, 1);
    cmdBrowse = ui::makeMouseUpButton(fra, "cmdBrowse", QStringLiteral("..."));
    cmdBrowse->setFixedWidth(32);
    row1->addWidget(cmdBrowse);
    v->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    chkClass = ui::Named(new QCheckBox(QStringLiteral("强制归类为："), fra), "chkClass");
    row2->addWidget(chkClass);
    txtClass = ui::Named(new QLineEdit(fra), "txtClass");
    txtClass->setMinimumWidth(120);
    row2->addWidget(txtClass, 1);
    row2->addSpacing(8);
    chkFilter = ui::Named(new QCheckBox(QStringLiteral("过滤媒体"), fra), "chkFilter");
    chkFilter->setChecked(true);
    chkMedia2Db = ui::Named(new QCheckBox(QStringLiteral("媒体入库"), fra), "chkMedia2Db");
    chkMedia2Db->setChecked(true);
    chkStat2Db = ui::Named(new QCheckBox(QStringLiteral("统计入库"), fra), "chkStat2Db");
    chkStat2Db->setChecked(true);
    chkExclude = ui::Named(new QCheckBox(QStringLiteral("忽略已经存在记录"), fra), "chkExclude");
    chkExclude->setChecked(true);
    for (QCheckBox* c : {chkFilter, chkMedia2Db, chkStat2Db, chkExclude}) row2->addWidget(c);
    v->addLayout(row2);

    lvwClass = ui::Named(new QTreeWidget(fra), "lvwClass");
    lvwClass->setHeaderLabels({QStringLiteral("类名称")});
    lvwClass->setRootIsDecorated(false);
    lvwClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwClass->setMaximumHeight(96);
    v->addWidget(lvwClass);
    return fra;
}

QWidget* frmGroupAve::buildFilterFrame() {
    auto* fra = ui::Named(new QGroupBox(this), QStringLiteral("fraFilter"));
    auto* g = new QGridLayout(fra);
    // Takes the two pointers by reference and so fills the member fields directly. Each pair
    // occupies two neighbouring grid columns: col 2 puts the check box in grid column 4 and the
    // text box in 5.
    const auto pair = [&](QCheckBox*& chk, QLineEdit*& txt, const QString& caption, const QString& text,
                          const QString& chkName, const QString& txtName, int row, int col) {
        chk = ui::Named(new QCheckBox(caption, fra), chkName);
        txt = ui::Named(new QLineEdit(text, fra), txtName);
        txt->setMinimumWidth(88);
        g->addWidget(chk, row, col * 2);
        g->addWidget(txt, row, col * 2 + 1);
    };
    // The starting texts come from a default-constructed block, the same type that filterBlock()
    // hands to BuildGroupFilter, so the defaults are kept in one place.
    const GroupFilterBlock d;
    pair(chkStakes, txtStakes, QStringLiteral("注数范围："), d.txtStakes, QStringLiteral("chkStakes"),
         QStringLiteral("txtStakes"), 0, 0);
    pair(chkDegree, txtDegree, QStringLiteral("冷热指数："), d.txtDegree, QStringLiteral("chkDegree"),
         QStringLiteral("txtDegree"), 0, 1);
    pair(chkExpect, txtExpect, QStringLiteral("期望命中："), d.txtExpect, QStringLiteral("chkExpect"),
         QStringLiteral("txtExpect"), 0, 2);
    const QString captions[6] = {QStringLiteral("胜局："), QStringLiteral("平局："),
                                 QStringLiteral("负局："), QStringLiteral("首选："),
                                 QStringLiteral("次选："), QStringLiteral("末选：")};
    // The index ties together caption, default text, object name and array slot, and filterBlock()
    // copies by the same index. Changing the order of the captions alone would put a label on the
    // wrong condition.
    for (int i = 0; i < 6; ++i)
        pair(chk310[size_t(i)], txt310[size_t(i)], captions[i], d.txt310[size_t(i)],
             QStringLiteral("chk310_%1").arg(i), QStringLiteral("txt310_%1").arg(i), 1, i);
    return fra;
}

void frmGroupAve::buildUi() {
    auto* fraStat = new QGroupBox(this);
    fraStat->setObjectName(QStringLiteral("fraStat"));
    lvwStat = new QTreeView(fraStat);
    lvwStat->setObjectName(QStringLiteral("lvwStat"));
    // A view does not own its model, so the window is made the parent and deletes it.
    model_ = new ui::KeyedListModel(this);
    model_->setHeaders(GroupStatColumnTitles());
    // Every row shows one small icon beside its group number.
    model_->setIcons({style()->standardIcon(QStyle::SP_FileIcon)});
    lvwStat->setModel(model_);
    // setItemDelegate does not take ownership either; the view as parent frees the delegate.
    lvwStat->setItemDelegate(new GroupStatAlign(lvwStat));
    lvwStat->setRootIsDecorated(false);
    // Lets the view measure one row and reuse the height, which suits rows that have the same icon
    // and single-line texts.
    lvwStat->setUniformRowHeights(true);
    lvwStat->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwStat->header()->setStretchLastSection(false);
    // The header emits sectionClicked just for clickable sections, so sorting by column depends on
    // this call.
    lvwStat->header()->setSectionsClickable(true);
    connect(lvwStat->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvwStat_ColumnClick(c); });
    (new QVBoxLayout(fraStat))->addWidget(lvwStat);
    ui::AutoSizeColumns(lvwStat);

    cmdForward = ui::makeMouseUpButton(this, "cmdForward", QStringLiteral("正向分组统计"));
    cmdBack = ui::makeMouseUpButton(this, "cmdBack", QStringLiteral("反向分组统计"));
    cmdExport = ui::makeMouseUpButton(this, "cmdExport", QStringLiteral("导出统计数据"));
    cmdDb = ui::makeMouseUpButton(this, "cmdDb", QStringLiteral("统计数据入库"));
    cmdCancel = ui::makeMouseUpButton(this, "cmdCancel", QStringLiteral("取  消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // In a dialog Qt lets the Enter key press an auto-default button. Both flags are turned off so
    // that Enter in a text box does not go to one of these buttons.
    for (ui::MouseUpButton* b : {cmdForward, cmdBack, cmdExport, cmdDb, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(104);
        buttons->addWidget(b);
    }
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildSettingsFrame());
    // cmdBrowse is created inside buildSettingsFrame(), so this line and the connections further
    // down must stay after that call.
    cmdBrowse->setAutoDefault(false);
    root->addWidget(buildFilterFrame());
    root->addWidget(fraStat, 1);
    root->addLayout(buttons);

    // Only the group size and the precision are limited to digit keys. A stored setting does not
    // pass through the keyboard, so the code that reads these boxes still copes with a text that
    // is no number.
    ui::filterKeys(txtSize, ui::kDigitKeys);
    ui::filterKeys(txtDigits, ui::kDigitKeys);

    connect(cmdForward, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdForward_MouseUp(); });
    connect(cmdBack, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBack_MouseUp(); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExport_MouseUp(); });
    connect(cmdDb, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDb_MouseUp(); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    // The other handlers drop the modifier keys; this one passes them on, because Shift changes
    // what the button does.
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    // Connected before the constructor loads the settings, so that a path put in by the binder is
    // handled like a typed one.
    connect(txtDb, &QLineEdit::textChanged, this, [this] { txtDb_Change(); });
    connect(lvwClass, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* it) { lvwClass_ItemClick(it); });
    resize(860, 600);
}

// Ties each input to its settings key. In the array settings the position in the list is the only
// link between a stored part and its box, so reordering a list would load old values into the
// wrong boxes.
void frmGroupAve::bindSettings() {
    binder_.check(chkClass, QStringLiteral("GroupAveClassCheck"));
    bindGroupText(binder_, txtClass, QStringLiteral("GroupAveClassName"));
    binder_.number(txtSize, QStringLiteral("GroupAveSize"));
    binder_.number(txtDigits, QStringLiteral("GroupAveDigits"));
    binder_.number(txtGroupCount, QStringLiteral("GroupAveCount"));
    // Putting the stored path into the box loads its class list.
    bindGroupText(binder_, txtDb, QStringLiteral("GroupAveDb"));
    binder_.position(this, QStringLiteral("GroupAvePosition5"));
    binder_.check(chkExclude, QStringLiteral("GroupAveExcludeCheck"));
    binder_.check(chkMedia2Db, QStringLiteral("GroupAveMedia2DbCheck"));
    binder_.check(chkStat2Db, QStringLiteral("GroupAveStat2DbCheck"));
    bindGroupChecks(binder_, {chkStakes, chkDegree, chkExpect}, QStringLiteral("GroupAveCheckFilter"));
    bindGroupTexts(binder_, {txtStakes, txtDegree, txtExpect}, QStringLiteral("GroupAveTextFilter"));
    bindGroupChecks(binder_, {chk310[0], chk310[1], chk310[2], chk310[3], chk310[4], chk310[5]},
                    QStringLiteral("GroupAveCheckFilter310"));
    bindGroupTexts(binder_, {txt310[0], txt310[1], txt310[2], txt310[3], txt310[4], txt310[5]},
                   QStringLiteral("GroupAveTextFilter310"));
    binder_.check(chkFilter, QStringLiteral("GroupAveCheckFilterUse"));
}

// Without main services the text is dropped.
void frmGroupAve::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

// Export depends on the rows of the list and not on groupStat_, so this has to be called after
// each change of the row count. It needs model_, which buildUi creates.
void frmGroupAve::updateCommands() { cmdExport->setEnabled(model_->count() > 0); }

// Disables the commands and returns just those that were enabled. An export button that was
// already grey because the list is empty is therefore not switched on by unlockCommands.
std::vector<QPointer<QWidget>> frmGroupAve::lockCommands() {
    std::vector<QPointer<QWidget>> locked;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdForward, cmdBack, cmdExport, cmdDb, cmdBrowse, cmdCancel})
        if (w->isEnabled()) {
            locked.emplace_back(w);
            w->setEnabled(false);
        }
    return locked;
}

// The guarded pointers matter because a run turns the message loop between lock and unlock; a
// widget destroyed in that time is skipped.
void frmGroupAve::unlockCommands(const std::vector<QPointer<QWidget>>& locked) {
    for (const QPointer<QWidget>& w : locked)
        if (w) w->setEnabled(true);
}

// Takes a plain snapshot of the filter inputs, so that the condition built from it no longer
// depends on the widgets during a run.
GroupFilterBlock frmGroupAve::filterBlock() const {
    GroupFilterBlock b;
    b.chkStakes = chkStakes->isChecked();
    b.txtStakes = txtStakes->text();
    for (size_t i = 0; i < 6; ++i) {
        b.chk310[i] = chk310[i]->isChecked();
        b.txt310[i] = txt310[i]->text();
    }
    b.chkDegree = chkDegree->isChecked();
    b.txtDegree = txtDegree->text();
    b.chkExpect = chkExpect->isChecked();
    b.txtExpect = txtExpect->text();
    return b;
}

// Copies the media by value, in working-set order, so that a run does not depend on the set while
// messages are handled. Without main services or a working set the result is empty, which
// groupClick reports as no media. The positions SelectGroupMedia returns refer to this order.
std::vector<model::cQuarnelby> frmGroupAve::workingSetCopy() const {
    std::vector<model::cQuarnelby> out;
    const MediaWorkingSet* ws = main_ ? main_->WorkingSet() : nullptr;
    if (!ws) return out;
    out.reserve(size_t(ws->Count()));
    for (size_t i = 0; i < size_t(ws->Count()); ++i) out.push_back(ws->at0(i).media);
    return out;
}

// The hooks capture this window and must not be kept longer than it lives. Without main services
// the progress calls do nothing, while the yield hook still turns the message loop.
GroupRunHooks frmGroupAve::runHooks() {
    GroupRunHooks h;
    h.startProgress = [this](int32_t n, const QString& caption) {
        if (main_) main_->StartProgress(n, true, caption);
    };
    h.progress = [this](int32_t v) {
        if (main_) main_->SetProgress(v);
    };
    h.stopProgress = [this] {
        if (main_) main_->StopProgress();
    };
    h.yield = [this] {
        // Pending messages are handled first, then onRunYield runs, so a callback sees the window
        // as the messages left it.
        ui::yield();
        if (onRunYield) onRunYield();
    };
    return h;
}

void frmGroupAve::cmdForward_MouseUp() { groupClick(false); }
void frmGroupAve::cmdBack_MouseUp() { groupClick(true); }

// Runs a grouping in either direction. The inner block ends the lock and the run before the final
// updateCommands(), which then has the last word on the export button.
void frmGroupAve::groupClick(bool backward) {
    {
        // The media are copied before the first message-loop turn; their expectation, choice
        // counts and cold/hot values are measured under the current issue across the turns.
        kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CurrentIssue});
        if (!run) return;
        // lockCommands() runs at once, in the capture, and the guard unlocks on every way out, an
        // exception included. Being declared after the run scope, it is destroyed first, so the
        // commands are unlocked before the run ends.
        const auto unlock = qScopeGuard([this, locked = lockCommands()] { unlockCommands(locked); });
        run.exec([&] {
            // Everything the run reads is copied before its first message-loop turn.
            const std::vector<model::cQuarnelby> media = workingSetCopy();
            const filter::cFilter condition = BuildGroupFilter(filterBlock());
            const bool filterOn = chkFilter->isChecked();
            const std::optional<int32_t> size = GroupWholeNumber(txtSize->text());
            const std::optional<int32_t> limit = GroupWholeNumber(txtGroupCount->text());
            const QString resultText = main_ ? main_->ResultBoxText() : QString();
            const GroupRunHooks hooks = runHooks();

            // The result holds positions counted from 1. An early return below leaves the table
            // and the list of the previous run in place.
            selectedMedia_ = SelectGroupMedia(media, filterOn, condition, hooks);
            if (selectedMedia_.empty()) {
                run.setStatus(backward ? QStringLiteral("尚未导入媒体数据，无法统计。")
                                       : QStringLiteral("尚未导入媒体，或没有符合条件的媒体，无法统计。"));
                return;
            }
            // A size that is no number becomes 0 and fails the same check as a typed 0. With 250
            // selected media, 1 to 250 pass, while 0 and 251 stop the run with a message.
            const int32_t n = size.value_or(0);
            if (n < 1 || n > int32_t(selectedMedia_.size())) {
                run.setStatus(QStringLiteral("尚未设置每组媒体条数，或媒体条数设置错误。"));
                return;
            }
            // A result text that does not parse leaves this empty and the statistics are still
            // computed. Whether the list shows hits is then taken from withHits of the finished
            // table.
            std::optional<std::vector<int32_t>> result;
            if (const auto stake = model::Str2WildStake(resultText))
                result = std::vector<int32_t>(stake->begin(), stake->end());
            std::vector<const model::cQuarnelby*> selected;
            selected.reserve(selectedMedia_.size());
            // Position 1 is media[0]. The pointers lead into the local copy, which is const and
            // lives until the run body ends, so they stay valid through ComputeGroupStat.
            for (const int32_t p : selectedMedia_) selected.push_back(&media[size_t(p - 1)]);
            GroupStat table = ComputeGroupStat(selected, n, limit, result, backward, hooks);
            table.selected = selectedMedia_;
            // The table must be stored before ShowGroupStat is called, because that method reads
            // groupStat_ and takes only the hit flag as an argument.
            groupStat_ = std::move(table);
            ShowGroupStat(groupStat_.withHits);
            // The caption of the database button follows the direction of the table now held, and
            // changes only after a run that got this far.
            cmdDb->setText(backward ? QStringLiteral("反向分组入库") : QStringLiteral("正向分组入库"));
        });
    }
    // The list may have changed under the lock.
    updateCommands();
}

// Rebuilds the list from groupStat_ in computed order, which undoes an earlier column sort. With
// no groups the list stays empty and export is switched off.
void frmGroupAve::ShowGroupStat(bool withHits) {
    const ui::RedrawLock redraw(lvwStat);
    model_->clear();
    if (groupStat_.groups.empty()) {
        updateCommands();
        return;
    }
    // A precision that is no number falls back to 2, the same value the box starts with.
    const int32_t digits = GroupWholeNumber(txtDigits->text()).value_or(2);
    // The rows are added between beginBatch and endBatch, and the columns are sized afterwards,
    // when the texts they must fit are in the model.
    model_->beginBatch();
    for (size_t i = 0; i < groupStat_.groups.size(); ++i) {
        ui::KeyedListModel::Row r;
        r.texts = GroupStatCells(groupStat_.groups[i], int32_t(i), withHits, digits);
        r.icon = 0;
        model_->addRow(std::move(r));
    }
    model_->endBatch();
    ui::AutoSizeColumns(lvwStat);
    updateCommands();
}

// ---- sort and export ----------------------------------------------------------------------

void frmGroupAve::lvwStat_ColumnClick(int column) {
    // The header is not among the widgets lockCommands() disables, so a click can arrive while a
    // run turns the message loop; busy() turns it away.
    if (busy() || model_->count() == 0) return;
    // The sort state lives in the shared memory object and not in the window, so it does not
    // depend on this window's lifetime.
    const Qt::SortOrder order = groupAveMemory().sort.click(column);
    SortGroupStatList(column, order == Qt::DescendingOrder);
}

// Sorts the texts shown in the list and leaves groupStat_ as it is. Whether a column can be sorted
// depends on the column and on whether the result box holds a readable result at the time of the
// click.
void frmGroupAve::SortGroupStatList(int column, bool descending) {
    const QString resultText = main_ ? main_->ResultBoxText() : QString();
    const bool haveResult = model::Str2WildStake(resultText).has_value();
    if (model_->count() == 0 || !GroupStatSortable(column, haveResult)) return;
    const ui::RedrawLock redraw(lvwStat);
    std::vector<QStringList> rows;
    rows.reserve(size_t(model_->count()));
    // The texts are copied out first, because the model is cleared before it is refilled from
    // them.
    for (int i = 0; i < model_->count(); ++i) rows.push_back(model_->row(i).texts);
    // Each entry is the old row, counted from 0, that belongs at that place: an order of 2, 0, 1
    // puts the former third row on top, followed by the former first and second.
    const std::vector<int32_t> order = GroupStatSortOrder(rows, column, descending);
    model_->clear();
    model_->beginBatch();
    for (const int32_t r : order) {
        ui::KeyedListModel::Row row;
        row.texts = rows[size_t(r)];
        row.icon = 0;
        model_->addRow(std::move(row));
    }
    model_->endBatch();
    updateCommands();
}

void frmGroupAve::cmdExport_MouseUp() {
    if (busy() || model_->count() == 0) return;
    GroupAveMemory& mem = groupAveMemory();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出媒体分组统计数据");
    req.fileName = mem.exportFile;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // The chosen path is offered as the file name at the next export. Cancelling the dialog clears
    // it, so the next dialog starts without a name.
    mem.exportFile = r.accepted && !r.files.isEmpty() ? r.files.front() : QString();
    if (mem.exportFile.isEmpty()) return;
    const int32_t written = WriteGroupStatText(mem.exportFile);
    // Zero or more is a row count; a negative value means the write failed, and the message then
    // takes its reason from lastWriteError().
    status(written >= 0 ? QStringLiteral("导出媒体分组统计数据：%1条。").arg(written)
                        : text::failedWriteText(QStringLiteral("导出媒体分组统计数据失败。"), mem.exportFile,
                                                text::lastWriteError()));
}

// Writes the rows as they stand in the list, so a column sort carries over to the file. Returns
// the number of rows, or -1 when saving fails.
int32_t frmGroupAve::WriteGroupStatText(const QString& path) {
    const ui::RedrawLock redraw(lvwStat);
    if (!model_->saveTabFile(path, false)) return -1;
    return model_->count();
}

// ---- closing ------------------------------------------------------------------------------

void frmGroupAve::cmdCancel_MouseUp(int shift) {
    // The comparison is exact: Shift alone leads to the listing below, while a plain click or
    // Shift together with Ctrl takes the cancel path.
    if (shift != ui::kShiftMask) {
        cancel();
        return;
    }
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    QStringList lines;
    run.exec([&] {
        const std::vector<model::cQuarnelby> media = workingSetCopy();
        // Uses the same selection as groupClick, with the inputs as they stand, but keeps neither
        // selectedMedia_ nor a table. The box shows one position per line, counted from 1; with
        // nothing selected its text is empty.
        for (const int32_t p :
             SelectGroupMedia(media, chkFilter->isChecked(), BuildGroupFilter(filterBlock()), runHooks()))
            lines << QString::number(p);
    });
    ui::dialogs().messageBox(this, lines.join(QStringLiteral("\r\n")), ui::kOkOnly, windowTitle());
}

// The flag is set before the work, so a repeated or nested call returns at once and the settings
// are saved a single time.
void frmGroupAve::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    try {
        binder_.save();
    } catch (...) {
    }
    titleBar_.Detach();
}

// Hands over the function that supplies the main services, not the services themselves, so
// registration can come before they exist.
void RegisterGroupAveWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmGroupAve>(kGroupAveWindowName, services);
}

}  // namespace stattools
