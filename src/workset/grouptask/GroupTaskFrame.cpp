/*
 * Lets the user build, tick, import and export a list of grouping tasks, and pick an output
 * template from a remembered history. The TaskList owned by the frame is the source of truth: the
 * button commands change it first and then rebuild the view from it, while a tick travels the
 * other way, from the model into the list. A flag shared by both directions keeps a rebuild from
 * being taken for user input. The template history keeps a combo and a set of known texts in step.
 * Its load() has to run before applyStoredIndex(), because an index outside the filled combo falls
 * back to 0.
 */
#include "workset/grouptask/GroupTaskFrame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "uikit/cCommonDialog.h"

namespace grouptask {

namespace {

// Pairs of label and pattern separated by bars, shared by import and export so both dialogs offer
// the same choices. It is a narrow string, so the callers convert it with fromUtf8 before parsing.
const char* const kTaskFilter = "任务清单(*.task)|*.task|文本文件(*.txt)|*.txt|所有文件 (*.*)|*.*";

}  // namespace

// ---- task list view ----

TaskListView::TaskListView(TaskList& list, const QStringList& headers, QWidget* parent)
    : QObject(parent), list_(list) {
    model_ = new ui::KeyedListModel(parent);
    model_->setHeaders(headers);
    model_->setCheckable(true);
    view_ = new QTreeView(parent);
    view_->setObjectName(QStringLiteral("lvwTask"));
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setModel(model_);
    // Carries ticks from the model back into the task list. Changes made while fill() runs are
    // ignored, as they come from the list itself, and so are changes of other roles. Just the
    // first row of the changed range is passed on.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex&, const QList<int>& roles) {
                if (refreshing_ || !roles.contains(Qt::CheckStateRole)) return;
                list_.UserTick(a.row(), model_->isChecked(a.row()));
                showCounter();
            });
}

// Stores the label and the text source without showing anything yet; the label keeps its old text
// until the next fill() or tick.
void TaskListView::setCounter(QLabel* label, std::function<QString()> counterText) {
    counter_ = label;
    counterText_ = std::move(counterText);
}

void TaskListView::showCounter() {
    if (counter_ && counterText_) counter_->setText(counterText_());
}

// Rebuilds the model from the task list, which makes row i of the view the same task as row i of
// the list; UserTick() relies on that match. The flag is lowered before the counter is shown, so
// later ticks reach the list again.
void TaskListView::fill() {
    refreshing_ = true;
    model_->clear();
    model_->beginBatch();
    int i = 0;
    for (const GroupTask& t : list_.rows()) {
        ui::KeyedListModel::Row row;
        // The number shown is the row's position and is not stored in the task, so tasks are
        // renumbered on a rebuild: when the second of three goes, the third is shown as 2.
        row.texts = {QString::number(++i), t.Step, t.Start};
        row.check = t.Ticked ? Qt::Checked : Qt::Unchecked;
        model_->addRow(std::move(row));
    }
    model_->endBatch();
    refreshing_ = false;
    showCounter();
}

// A remembered path that no longer names a regular file, such as a deleted one or a folder, gives
// an empty string, so the dialogs start without a file name.
QString LastTaskFile(const QString& key) {
    const QString last = settings::GetSetting(key);
    return !last.isEmpty() && QFileInfo(last).isFile() ? last : QString();
}

// ---- task frame ----

GroupTaskFrame::GroupTaskFrame(MainServices* services, const QString& taskFileKey, QWidget* parent)
    : QGroupBox(QStringLiteral(" 分组任务 "), parent), services_(services), taskFileKey_(taskFileKey) {
    setObjectName(QStringLiteral("fraTask"));
    list_.Yield = [] { ui::yield(); };
    auto* v = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    txtStart_ = new QLineEdit(QStringLiteral("1,2,3,4,5"), this);
    txtStart_->setObjectName(QStringLiteral("txtStart"));
    txtStep_ = new QLineEdit(QStringLiteral("5,10"), this);
    txtStep_->setObjectName(QStringLiteral("txtStep"));
    txtStart_->installEventFilter(this);
    txtStep_->installEventFilter(this);
    auto* add = ui::makeMouseUpButton(this, "cmdAdd", QStringLiteral("▼ 添加"));
    boxes->addWidget(new QLabel(QStringLiteral("起始位置："), this));
    boxes->addWidget(txtStart_, 1);
    boxes->addWidget(new QLabel(QStringLiteral("步进长度："), this));
    boxes->addWidget(txtStep_, 1);
    boxes->addWidget(add);
    v->addLayout(boxes);

    // The view keeps a reference to list_ rather than a copy, so the commands below and the user's
    // ticks work on the same tasks.
    taskView_ = new TaskListView(
        list_, {QStringLiteral("任务序号"), QStringLiteral("步进长度"), QStringLiteral("起始位置")}, this);
    v->addWidget(taskView_->view(), 1);

    auto* bar = new QHBoxLayout;
    lblTotal_ = new QLabel(QStringLiteral("0"), this);
    lblTotal_->setObjectName(QStringLiteral("lblTotal"));
    taskView_->setCounter(lblTotal_, [this] { return list_.CounterText(); });
    bar->addWidget(new QLabel(QStringLiteral("任务数："), this));
    bar->addWidget(lblTotal_, 1);
    auto* all = ui::makeMouseUpButton(this, "cmdSelectAll", QStringLiteral("√"));
    auto* none = ui::makeMouseUpButton(this, "cmdClearAll", QStringLiteral("×"));
    auto* del = ui::makeMouseUpButton(this, "cmdDelete", QStringLiteral("清除未选"),
                                      QStringLiteral("清除未勾选的任务"));
    auto* clear = ui::makeMouseUpButton(this, "cmdClear", QStringLiteral("清空任务表"),
                                        QStringLiteral("清除列表中的全部任务"));
    auto* imp = ui::makeMouseUpButton(this, "cmdImportTask", QStringLiteral("导入任务"),
                                      QStringLiteral("导入任务清单"));
    auto* exp = ui::makeMouseUpButton(this, "cmdExportTask", QStringLiteral("导出任务"),
                                      QStringLiteral("导出任务清单"));
    for (QWidget* w : {static_cast<QWidget*>(all), static_cast<QWidget*>(none), static_cast<QWidget*>(del),
                       static_cast<QWidget*>(clear), static_cast<QWidget*>(imp), static_cast<QWidget*>(exp)})
        bar->addWidget(w);
    v->addLayout(bar);
    // Left empty here; a window reaches this row through extraRow() to add its own controls below
    // the buttons.
    extra_ = new QHBoxLayout;
    v->addLayout(extra_);

    // Binds a button to a command and drops the signal's arguments, which lets the commands take
    // none and be called directly as well.
    auto on = [this](ui::MouseUpButton* b, void (GroupTaskFrame::*f)()) {
        connect(b, &ui::MouseUpButton::mouseUp, this, [this, f](int, int, QPoint) { (this->*f)(); });
    };
    on(add, &GroupTaskFrame::cmdAdd);
    on(all, &GroupTaskFrame::cmdSelectAll);
    on(none, &GroupTaskFrame::cmdClearAll);
    on(del, &GroupTaskFrame::cmdDelete);
    on(clear, &GroupTaskFrame::cmdClear);
    on(imp, &GroupTaskFrame::cmdImportTask);
    on(exp, &GroupTaskFrame::cmdExportTask);
}

void GroupTaskFrame::report(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

void GroupTaskFrame::refresh() { taskView_->fill(); }

// Without a result from AddTasks() the view and the status text stay as they were. A result of 0
// is still a result: it refreshes the list and is reported.
void GroupTaskFrame::cmdAdd() {
    const auto added = list_.AddTasks(txtStart_->text(), txtStep_->text());
    if (!added) return;
    refresh();
    report(QStringLiteral("添加分组任务：%1个。").arg(*added));
}

void GroupTaskFrame::cmdSelectAll() {
    list_.SelectAll();
    refresh();
}

void GroupTaskFrame::cmdClearAll() {
    list_.ClearAll();
    refresh();
}

void GroupTaskFrame::cmdDelete() {
    list_.DeleteUnticked();
    refresh();
}

void GroupTaskFrame::cmdClear() {
    list_.Clear();
    refresh();
}

// The view is rebuilt whatever count the load returns, so it can't go on showing rows the list no
// longer has.
int32_t GroupTaskFrame::loadTasks(const QString& path) {
    const int32_t n = list_.LoadTaskList(path);
    refresh();
    return n;
}

// An empty list returns before the dialog opens, so no path is asked for or remembered.
void GroupTaskFrame::cmdExportTask() {
    if (list_.count() == 0) return;
    ui::FileDialogRequest r;
    r.owner = window();
    r.title = QStringLiteral("导出任务清单");
    r.fileName = LastTaskFile(taskFileKey_);
    r.filters = cCommonDialog::ParseFilter(QString::fromUtf8(kTaskFilter));
    r.defaultExt = QStringLiteral("task");
    r.overwritePrompt = true;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    const QString path = res.files.first();
    // The path is remembered before the write, so a failed export still changes the setting.
    // LastTaskFile() offers it next time only if the file exists.
    settings::SaveSetting(taskFileKey_, path);
    const QString failure = saveTasks(path);
    report(failure.isEmpty() ? QStringLiteral("任务清单保存完毕。") : failure);
}

QString GroupTaskFrame::saveTasks(const QString& path) const { return list_.SaveTaskListFailure(path); }

void GroupTaskFrame::cmdImportTask() {
    ui::FileDialogRequest r;
    r.owner = window();
    r.title = QStringLiteral("导入任务清单");
    r.fileName = LastTaskFile(taskFileKey_);
    r.filters = cCommonDialog::ParseFilter(QString::fromUtf8(kTaskFilter));
    r.defaultExt = QStringLiteral("task");
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    const QString path = res.files.first();
    settings::SaveSetting(taskFileKey_, path);
    ui::yield();
    ui::yield();
    const int32_t n = loadTasks(path);
    report(QStringLiteral("导入分组任务：%1条。").arg(n));
}

// Watches the two input boxes, on which the constructor installed it. A key with a refused
// character is swallowed whole, whereas input method text loses just its refused characters.
bool GroupTaskFrame::eventFilter(QObject* o, QEvent* e) {
    if ((o == txtStart_ || o == txtStep_) && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // A key may type more than one unit (a character outside the basic plane, a compose
        // sequence): any unit that may not be typed swallows the key.
        if (std::any_of(t.begin(), t.end(), [](QChar c) { return !TaskKeyAllowed(c); })) return true;
    }
    // Text committed by an input method is typed text too: it goes through the same filter.
    if ((o == txtStart_ || o == txtStep_) && e->type() == QEvent::InputMethod) {
        const auto* ime = static_cast<QInputMethodEvent*>(e);
        QString kept;
        for (QChar c : ime->commitString())
            if (TaskKeyAllowed(c)) kept += c;
        // Text that passes unchanged goes on to the box as it is. Otherwise a copy with the kept
        // characters, the same preedit text and the same replacement range is sent in its place,
        // and the original is swallowed. The copy comes through this filter too, but nothing is
        // left to remove, so it isn't sent a second time.
        if (kept != ime->commitString()) {
            QInputMethodEvent filtered(ime->preeditString(), ime->attributes());
            filtered.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            QCoreApplication::sendEvent(o, &filtered);
            return true;
        }
    }
    return QGroupBox::eventFilter(o, e);
}

// ---- template history ----

TemplateHistory::TemplateHistory(QComboBox* combo, const QString& historyFile)
    : QObject(combo), combo_(combo), file_(historyFile) {
    // The template is what the user types: no history item is completed into it.
    if (combo_->isEditable()) combo_->setCompleter(nullptr);
    combo_->installEventFilter(this);
}

// Fills an empty combo and does nothing otherwise, so a repeated call can't double the items.
void TemplateHistory::load() {
    if (combo_->count() > 0) return;
    combo_->addItems(LoadComboHistory(file_, m_OutputHistory));
}

// Writes the combo's items rather than the set, because a QSet has no order and the stored index
// depends on it. Typed text that remember() has not yet added is not included. The write error is
// quoted only when there were items to write.
QString TemplateHistory::save() const {
    QStringList items;
    for (int i = 0; i < combo_->count(); ++i) items << combo_->itemText(i);
    if (SaveComboHistory(items, file_)) return QString();
    return text::failedWriteText(QStringLiteral("输出文件列表保存失败"), file_,
                                 items.isEmpty() ? QString() : text::lastWriteError());
}

// The set decides whether a text is new, by exact comparison, so leaving the combo repeatedly with
// the same text adds it once. A known text returns early and leaves the selection alone.
void TemplateHistory::remember() {
    const QString text = combo_->currentText();
    if (m_OutputHistory.contains(text)) return;
    m_OutputHistory.insert(text);
    combo_->addItem(text);
    combo_->setCurrentIndex(combo_->count() - 1);
}

void TemplateHistory::applyStoredIndex(const QString& stored) {
    int index = 0;
    if (const auto v = vb::parseNumber(stored)) {
        // The range check is done on the double, before the cast, so a huge stored number can't
        // overflow int. With three items, 2.9 selects index 2, while 3 and -1 both select 0.
        const double whole = std::trunc(*v);
        index = whole < 0 || whole >= combo_->count() ? 0 : int(whole);
    }
    if (combo_->count() > 0) combo_->setCurrentIndex(index);
}

// Looks the text up instead of asking for the current index, since the text in an editable combo
// may differ from the selected item. A stored -1 is read back by applyStoredIndex() as 0.
int32_t TemplateHistory::storedIndex() const {
    return combo_->findText(combo_->currentText(), Qt::MatchExactly);
}

bool TemplateHistory::eventFilter(QObject* o, QEvent* e) {
    // Opening the combo's own list (or a context menu) is no loss of focus.
    if (o == combo_ && e->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        remember();
    // The event is passed on after remember(), so the combo still handles its own loss of focus.
    return QObject::eventFilter(o, e);
}

// A template that doesn't name an existing file, for instance one still holding tokens, starts the
// dialog with no name. Cancelling leaves the combo's text untouched.
void BrowseOutputFile(QComboBox* combo, QWidget* owner) {
    QString start = combo->currentText().trimmed();
    if (!QFileInfo(start).isFile()) start.clear();
    ui::FileDialogRequest r;
    r.owner = owner;
    r.title = QStringLiteral("媒体分组文件保存为");
    r.fileName = start;
    r.filters = cCommonDialog::ParseFilter(
        QStringLiteral("文本文件(*.txt)|*.txt|超媒文件(*.zsm)|*.zsm|所有文件(*.*)|*.*"));
    // No overwrite question is needed, as nothing is written here: the chosen name merely becomes
    // the combo's text, and joins the history when the combo next loses the focus.
    r.overwritePrompt = false;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (res.accepted && !res.files.isEmpty() && !res.files.first().isEmpty())
        combo->setCurrentText(res.files.first());
}

}  // namespace grouptask
