/*
 * Shows the generator window and turns its clicks into calls on tasks_, the list that the tree
 * lvwTask mirrors row for row. After a change to tasks_ the tree is extended by appendRows or
 * refilled by rebuildList, and showTotals follows; a tick in the tree goes the other way, through
 * onItemChanged. The saved list is read at the first activation and written back by unload. A run
 * gathers the root, the issues and the checked tasks, then passes them to RunColdHotTasks inside a
 * RunScope that reports to the main window.
 */
#include "tools/coldhot/frmLRW.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "generate/BetCountIndex.h"
#include "generate/ColdHotClasses.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/coldhot/ColdHotRun.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"

namespace coldhot {

namespace frmLRW_detail {

QList<ui::FileFilter> taskFilters() {
    return {{QStringLiteral("任务清单(*.lst)"), QStringLiteral("*.lst")},
            {QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

// The "LRW_optSave" binding stores this text, and its reader accepts just these two values.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Begins at "0", which is already the right total for an empty list.
QLabel* valueLabel(const char* name, QWidget* parent, int minWidth) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(minWidth);
    return l;
}

}  // namespace frmLRW_detail

// The order counts: the controls must exist before bindSettings refers to them, and the bindings
// before the load. The task list is not read here but at the first activation.
frmLRW::frmLRW(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmLRW"));
    setWindowTitle(QStringLiteral("冷热温赔率超媒生成器"));
    buildUi();
    generate::BetCountIndex();  // made once for every generation window
    bindSettings();
    binder_.load();
    // Called by hand because a load that leaves the selected entry as it was emits no change
    // signal, and lblCount would stay at "0".
    cboMedia_Click();
    titleBar_.Attach(this);
}

// If unload has already run, its guard makes this call do nothing. Within the destructor the call
// reaches this class's own unload, not an override.
frmLRW::~frmLRW() { unload(); }

QString frmLRW::TaskListFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.lrw.lst"); }

// Creates and fills the controls first and connects the signals at the end, so that filling the
// combo boxes does not call the handlers on a half-built window.
void frmLRW::buildUi() {
    using frmLRW_detail::caption;
    using frmLRW_detail::valueLabel;
    auto* root = new QVBoxLayout(this);

    // Task list.
    auto* fraTask = new QGroupBox(QStringLiteral(" 任务表 "), this);
    fraTask->setObjectName(QStringLiteral("fraTask"));
    auto* tv = new QVBoxLayout(fraTask);
    auto* pick = new QHBoxLayout;
    pick->addWidget(caption(QStringLiteral("类型："), fraTask));
    cboType = new QComboBox(fraTask);
    cboType->setObjectName(QStringLiteral("cboType"));
    // The entries stand in class order, so the combo index can be passed on as the ClassType in
    // cmdAdd_MouseUp.
    for (const QString& name : generate::ColdHotClassNames()) cboType->addItem(name);
    cboType->setCurrentIndex(0);
    pick->addWidget(cboType);
    pick->addSpacing(8);
    pick->addWidget(caption(QStringLiteral("注数："), fraTask));
    cboMedia = new QComboBox(fraTask);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setMinimumContentsLength(16);
    cboMedia->setMaxVisibleItems(20);
    // One entry per table row, in table order: cboMedia_Click and cmdAdd_MouseUp use the combo
    // index directly as the BetCountTable row.
    for (int i = 0; i < int(model::BetCountTable.size()); ++i)
        cboMedia->addItem(generate::BetCountItemText(i));
    if (cboMedia->count() > 0) cboMedia->setCurrentIndex(0);
    pick->addWidget(cboMedia);
    pick->addSpacing(8);
    pick->addWidget(caption(QStringLiteral("条数："), fraTask));
    lblCount = valueLabel("lblCount", fraTask, 60);
    pick->addWidget(lblCount, 1);
    cmdAdd = ui::makeMouseUpButton(
        fraTask, "cmdAdd", QStringLiteral("▼  添加"),
        QStringLiteral("按住Shift：添加当前类型的所有注数媒体；按住Ctrl：添加当前注数的所有类型媒体。"));
    pick->addWidget(cmdAdd);
    tv->addLayout(pick);

    lvwTask = new QTreeWidget(fraTask);
    lvwTask->setObjectName(QStringLiteral("lvwTask"));
    lvwTask->setRootIsDecorated(false);
    lvwTask->setUniformRowHeights(true);
    lvwTask->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("单"),
                              QStringLiteral("双"), QStringLiteral("三"), QStringLiteral("媒体注数"),
                              QStringLiteral("媒体条数")});
    lvwTask->setEditTriggers(QAbstractItemView::NoEditTriggers);  // row labels are not edited
    lvwTask->setMinimumHeight(200);
    for (int c : {0, 1}) lvwTask->setColumnWidth(c, 60);
    for (int c : {2, 3, 4}) lvwTask->setColumnWidth(c, 36);
    lvwTask->setColumnWidth(5, 80);
    tv->addWidget(lvwTask, 1);

    auto* sums = new QHBoxLayout;
    sums->addWidget(caption(QStringLiteral("总注数："), fraTask));
    lblStakes = valueLabel("lblStakes", fraTask, 80);
    sums->addWidget(lblStakes);
    sums->addWidget(caption(QStringLiteral("总条数："), fraTask));
    lblLines = valueLabel("lblLines", fraTask, 80);
    sums->addWidget(lblLines, 1);
    cmdImportTask = ui::makeMouseUpButton(fraTask, "cmdImportTask", QStringLiteral("导入"),
                                          QStringLiteral("导入任务清单"));
    cmdExportTask = ui::makeMouseUpButton(fraTask, "cmdExportTask", QStringLiteral("导出"),
                                          QStringLiteral("导出任务清单"));
    cmdDelete = ui::makeMouseUpButton(fraTask, "cmdDelete", QStringLiteral("删除"),
                                      QStringLiteral("清除未勾选的任务"));
    cmdClear = ui::makeMouseUpButton(fraTask, "cmdClear", QStringLiteral("清空"),
                                     QStringLiteral("清除列表中的全部任务"));
    for (QPushButton* b : {static_cast<QPushButton*>(cmdImportTask), static_cast<QPushButton*>(cmdExportTask),
                           static_cast<QPushButton*>(cmdDelete), static_cast<QPushButton*>(cmdClear)})
        sums->addWidget(b);
    tv->addLayout(sums);
    root->addWidget(fraTask, 1);

    // Issues and output.
    auto* lower = new QHBoxLayout;
    fraIssue = new kit::IssueRangePanel(this);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    fraIssue->cmdSelect->setText(QStringLiteral("期次选择"));
    fraIssue->selectOnMouseUp();
    lower->addWidget(fraIssue, 1);

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    optSave[0] = new QRadioButton(QStringLiteral("按期次分存"), fraOutput);
    optSave[1] = new QRadioButton(QStringLiteral("按类型分存"), fraOutput);
    optSave[0]->setObjectName(QStringLiteral("optSave0"));
    optSave[1]->setObjectName(QStringLiteral("optSave1"));
    // The two buttons share a parent, so Qt keeps them exclusive: checking one clears the other,
    // and one is on from the start.
    optSave[0]->setChecked(true);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(optSave[0]);
    saveRow->addWidget(optSave[1]);
    saveRow->addStretch();
    og->addLayout(saveRow, 0, 0, 1, 2);
    txtFolder = new QLineEdit(fraOutput);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setMinimumWidth(180);
    og->addWidget(txtFolder, 1, 0);
    cmdBrowse = ui::makeMouseUpButton(fraOutput, "cmdBrowse", QStringLiteral("..."));
    cmdBrowse->setFixedWidth(32);
    og->addWidget(cmdBrowse, 1, 1);
    og->setColumnStretch(0, 1);
    lower->addWidget(fraOutput, 1);
    root->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdLRW = ui::makeMouseUpButton(this, "cmdLRW", QStringLiteral("生 成"));
    cmdExit = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("取 消"));
    buttons->addWidget(cmdLRW);
    buttons->addWidget(cmdExit);
    root->addLayout(buttons);

    // In a Qt dialog Enter presses an auto-default button; with both properties off, Enter in the
    // folder box does not set off one of these.
    for (ui::MouseUpButton* b :
         {cmdAdd, cmdImportTask, cmdExportTask, cmdDelete, cmdClear, cmdBrowse, cmdLRW, cmdExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // mouseUp carries the modifier keys, which clicked does not; cmdAdd is the one button here
    // that uses them.
    connect(cmdAdd, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdAdd_MouseUp(shift); });
    connect(cmdImportTask, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdImportTask_MouseUp(); });
    connect(cmdExportTask, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExportTask_MouseUp(); });
    connect(cmdDelete, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDelete_MouseUp(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdLRW, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdLRW_MouseUp(); });
    connect(cmdExit, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });
    connect(cboMedia, &QComboBox::currentIndexChanged, this, [this](int) { cboMedia_Click(); });
    // Qt emits itemChanged for changes made by code as well as by the user, so the handler tests
    // filling_ before it touches tasks_.
    connect(lvwTask, &QTreeWidget::itemChanged, this, &frmLRW::onItemChanged);
    resize(620, 560);
}

void frmLRW::bindSettings() {
    binder_.list(cboMedia, QStringLiteral("LRW_StakeCount"), 0);
    binder_.list(cboType, QStringLiteral("LRW_Type"), 0);
    binder_.position(this, QStringLiteral("frmLRW_Position2"));
    // An empty or missing folder leaves the data root in the box.
    txtFolder->setText(app::StoreRoot());
    binder_.text(txtFolder, QStringLiteral("LRW_txtFolder"));
    fraIssue->bind(binder_, QStringLiteral("LRW"));
    // The two functions stay with binder_, so they hold a guarded pointer, which turns null once
    // the window is destroyed.
    QPointer<frmLRW> self(this);
    binder_.custom(
        QStringLiteral("LRW_optSave"),
        [self](const QString& v) {
            // Any other stored text is ignored and leaves the choice as it was.
            if (self && (v == QLatin1String("0") || v == QLatin1String("1")))
                self->optSave[v == QLatin1String("1") ? 1 : 0]->setChecked(true);
        },
        [self] { return frmLRW_detail::flag(self && self->optSave[1]->isChecked()); });
}

void frmLRW::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange also arrives when the window loses the activation, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Works once only. Clearing firstActivation_ also tells unload that the side file has been read
// and may be written or removed.
void frmLRW::Form_Activate() {
    if (!firstActivation_) return;
    firstActivation_ = false;
    tasks_.ReadTaskList(TaskListFile());
    rebuildList();
    fraIssue->LoadChosenIssues();
}

void frmLRW::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

// Shows the lines per issue of the selected layout, before it is added as a task; with no valid
// selection it shows 0.
void frmLRW::cboMedia_Click() {
    const int row = cboMedia->currentIndex();
    if (row < 0 || row >= int(model::BetCountTable.size())) {
        lblCount->setText(QStringLiteral("0"));
        return;
    }
    const model::BetCountRecord& r = model::BetCountTable[size_t(row)];
    // A row with 3 triples and no doubles leaves 11 singles, so the label shows C(14, 11) x C(3,
    // 0) = 364.
    const int32_t s = 14 - r.Triples - r.Doubles;
    lblCount->setText(QString::number(generate::ColdHotLineCount(s, r.Doubles)));
}

void frmLRW::showTotals() {
    lblStakes->setText(QString::number(tasks_.TotalStakes()));
    lblLines->setText(QString::number(tasks_.TotalLines()));
}

// Adds tree items for the rows from index `from` to the end, which keeps tree and list indexes
// equal. Callers note Count() before they add: with 5 rows before and 3 new ones, items 5, 6 and 7
// are made and numbered 6, 7 and 8. If nothing was added, `from` equals the size and the tree
// stays as it is.
void frmLRW::appendRows(int from) {
    const std::vector<ColdHotTaskRow>& rows = tasks_.Rows();
    if (from >= int(rows.size())) return;
    // The rows are already in tasks_ with their totals, so signals from the tree must not reach it
    // while this is set.
    filling_ = true;
    // Painting waits until the items are in, since one Shift+添加 can bring a whole table of
    // layouts.
    lvwTask->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> items;
    for (int i = from; i < int(rows.size()); ++i) {
        const ColdHotTaskRow& t = rows[size_t(i)];
        auto* it = new QTreeWidgetItem({QString::number(i + 1), generate::ColdHotClassName(t.ClassType),
                                        QString::number(t.Singles), QString::number(t.Doubles),
                                        QString::number(t.Triples), QString::number(t.BetCount),
                                        QString::number(t.Lines)});
        // These flags replace Qt's default ones, so an item can be neither dragged nor dropped on
        // and the tree order stays that of tasks_.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(0, t.Checked ? Qt::Checked : Qt::Unchecked);
        it->setData(0, Qt::UserRole, t.Key());
        for (int c = 2; c < 7; ++c) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << it;
    }
    lvwTask->addTopLevelItems(items);
    lvwTask->setUpdatesEnabled(true);
    filling_ = false;
}

// Needed after a removal: the rows behind it move up, so their tree indexes and the numbers in the
// first column no longer fit. Additions get by with appendRows.
void frmLRW::rebuildList() {
    filling_ = true;
    lvwTask->clear();
    filling_ = false;
    appendRows(0);
    showTotals();
}

// The check mark sits in column 0; changes in other columns do not concern the list.
void frmLRW::onItemChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0) return;
    const int row = lvwTask->indexOfTopLevelItem(item);
    // SetChecked refuses a row of -1, which Qt gives for an item that is not at top level, and a
    // state that is already set, so the totals are redrawn only after a real change.
    if (tasks_.SetChecked(row, item->checkState(0) == Qt::Checked)) showTotals();
}

// Goes through the tree and not through tasks_: the changed check state emits itemChanged, and
// onItemChanged then updates the list as for a user's click. A row outside the tree gives a null
// item and nothing happens.
void frmLRW::clickCheck(int row, bool checked) {
    if (QTreeWidgetItem* it = lvwTask->topLevelItem(row))
        it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Adds one task to the list and the tree together; a refused task leaves the tree and the totals
// as they are.
bool frmLRW::AddTask(const QString& className, int32_t betCount, bool checked) {
    const int before = tasks_.Count();
    if (!tasks_.AddTask(className, betCount, checked)) return false;
    appendRows(before);
    showTotals();
    return true;
}

// The modifiers are compared for equality, so Shift and Ctrl held together match neither branch
// and add the single selected task.
void frmLRW::cmdAdd_MouseUp(int shift) {
    const int before = tasks_.Count();
    if (shift == ui::kShiftMask) {
        if (cboType->currentIndex() < 0) return;
        tasks_.AddTasksOfType(cboType->currentIndex());
    } else if (shift == ui::kCtrlMask) {
        if (cboMedia->currentIndex() < 0) return;
        tasks_.AddTasksOfCount(cboMedia->currentIndex());
    } else {
        const int row = cboMedia->currentIndex();
        if (cboType->currentIndex() < 0 || row < 0 || row >= int(model::BetCountTable.size())) return;
        AddTask(cboType->currentText(), model::BetCountTable[size_t(row)].BetCount, true);
        // AddTask has already shown the new row. Going on to the shared lines below would append
        // it to the tree a second time, because `before` still holds the old count.
        return;
    }
    appendRows(before);
    showTotals();
}

void frmLRW::cmdDelete_MouseUp() {
    tasks_.RemoveUnchecked();
    rebuildList();
}

void frmLRW::cmdClear_Click() {
    tasks_.Clear();
    rebuildList();
}

void frmLRW::cmdExportTask_MouseUp() {
    // Leaving here for an empty list also gives the result below one meaning: WriteTaskList
    // returns 0 for an empty list too, which would be reported as a failed export.
    if (tasks_.Count() == 0) return;
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("导出任务清单");
    q.filters = frmLRW_detail::taskFilters();
    q.filterIndex = 0;
    q.defaultExt = QStringLiteral("txt");
    q.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(q);
    if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return;
    if (tasks_.WriteTaskList(r.files.first(), [] { ui::yield(); }) == 0)
        status(text::failedWriteText(QStringLiteral("任务清单导出失败。"), r.files.first(),
                                     text::lastWriteError()));
}

void frmLRW::cmdImportTask_MouseUp() {
    // A remembered file that no longer exists is not offered in the dialog again.
    if (!lastImport_.isEmpty() && !QFileInfo(lastImport_).isFile()) lastImport_.clear();
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("导入任务清单");
    q.fileName = lastImport_;
    q.filters = frmLRW_detail::taskFilters();
    q.filterIndex = 0;
    q.defaultExt = QStringLiteral("lst");
    q.multiSelect = true;
    q.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(q);
    if (!r.accepted || r.files.isEmpty()) return;
    // Every chosen file is read, in the order the dialog gives them.
    QStringList files;
    // What is not an existing file is dropped before lastImport_ changes, so a choice without a
    // usable file keeps the earlier one.
    for (const QString& f : r.files)
        if (QFileInfo(f).isFile()) files << f;
    if (files.isEmpty()) return;
    lastImport_ = files.first();
    ui::yield();
    ui::yield();
    // Counted after the yields, since events handled in them may add rows and show them; with an
    // earlier count those rows would appear in the tree twice.
    const int before = tasks_.Count();
    // A task found twice, in the list or in an earlier file, is skipped, so its first occurrence
    // decides the check mark.
    for (const QString& f : files) tasks_.ReadTaskList(f);
    appendRows(before);
    showTotals();
}

void frmLRW::cmdBrowse_Click() {
    const QString current = txtFolder->text().trimmed();
    // An empty or missing folder is not passed on as the starting point; the dialog then gets an
    // empty text.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放根目录："), start);
    // The path ends at the first NUL character; whatever follows it is cut off.
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    // An empty result leaves the text box unchanged.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    if (!chosen.endsWith(QLatin1Char('/')) && !chosen.endsWith(QLatin1Char('\\'))) chosen += QLatin1Char('/');
    txtFolder->setText(chosen);
}

// The checks run in the order folder, issues, tasks, and the first that fails gives the status
// text. As the folder comes first, PrepareRoot may create it even though the issue set or the task
// list then turns out empty.
void frmLRW::cmdLRW_MouseUp() {
    if (busy()) return;  // a run is under way
    QString message;
    const QString root = PrepareRoot(txtFolder->text(), &message);
    if (root.isEmpty()) {
        status(message);
        return;
    }
    const bool byClass = optSave[1]->isChecked();
    std::vector<int32_t> issues;
    try {
        issues = fraIssue->GetIssueSet();
    } catch (const vb::Error&) {
        issues.clear();  // a bound beyond a Long names no issues
    }
    if (issues.empty()) {
        status(util::NoIssueSetText());
        return;
    }
    // This is a copy, so ticks, additions or removals made while the run yields do not change what
    // it works on.
    const std::vector<ColdHotTask> tasks = tasks_.CheckedTasks();
    if (tasks.empty()) {
        status(NoTaskText());
        return;
    }

    // Each issue is made current for its tasks, across the turns between them.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // When the scope is refused, nothing has been started and the current issue is untouched.
    if (!run) return;
    // The closing status is set as the last step inside the body, so an exception passes it by and
    // the failure text after the call is shown instead.
    const bool ok = run.exec([&] {
        run.startProgress(int32_t(issues.size()), true, RunCaption());
        ColdHotRunHooks hooks;
        // The request is read from the window after each issue. It can arrive during the run
        // because the yield hook lets events be handled between tasks.
        hooks.stopped = [this] { return stopRequested(); };
        hooks.progress = [&run](int32_t k) { run.setProgress(k); };
        hooks.yield = [] { ui::yield(); };
        const ColdHotRunResult result = RunColdHotTasks(root, byClass, issues, tasks, hooks);
        run.setStatus(FinishText(result));
    });
    if (!ok) run.setStatus(FailureText(run.failure()));
}

// The guard lets the closing of the window and the destructor both call this, while the saving
// happens once.
void frmLRW::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Made ahead of the writes below, and asked after them whether one has failed.
    const text::WriteFailures failures;
    try {
        // A list that was never read from its side file is not written over it.
        if (!firstActivation_) {
            // A list emptied by the user removes the side file. WriteTaskList would leave the old
            // file in place, and its tasks would be back at the next start.
            if (tasks_.Count() > 0)
                tasks_.WriteTaskList(TaskListFile());
            else
                QFile::remove(TaskListFile());
        }
    } catch (...) {
    }
    // Has its own try block, so that trouble with the task list does not keep the settings from
    // being saved, and nothing is thrown out of the destructor.
    try {
        binder_.save();
    } catch (...) {
    }
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
    titleBar_.Detach();
}

// Hands over a function and not a pointer, so the main services need not exist yet when the window
// is registered.
void RegisterColdHotWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmLRW>(QStringLiteral("frmLRW"), services);
}

}  // namespace coldhot
