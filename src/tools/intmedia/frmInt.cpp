/*
 * Builds the options dialog for intelligent media generation and turns its controls into the
 * shared generate::IntRequest that the caller runs after the dialog has closed. The generate,
 * export and batch handlers pass through readRequest, set IntMode (1 for generate, 2 for export to
 * one file, 3 for export in groups to a folder, 4 for the task list) and accept. Cancelling or
 * closing sets IntBetIndex to -1 and IntMode to 0, which the caller takes as no run. Every way out
 * goes through done and unload, where the choices and the task list are saved once.
 */
#include "tools/intmedia/frmInt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "generate/BetCountIndex.h"
#include "generate/IntRuns.h"
#include "model/GlobalTables.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbNumeric.h"
#include "tools/intmedia/TaskListView.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace intmedia {

namespace frmInt_detail {

// What lasts from one showing to the next while the program runs.
struct Memory {
    // The import dialog's starting file and filter, updated by AskTaskListImportFiles.
    QString importFile;
    int importFilter = 0;
    // Set at the first showing in the program's run and not cleared again, so later dialogs skip
    // the initial focus.
    bool activated = false;
};
// Each showing creates a new frmInt, so this state sits in a function static instead of in the
// dialog.
Memory& memory() {
    static Memory m;
    return m;
}

// Returns the stored text itself, not a number. An empty stored value counts as missing, so a
// field that was cleared and saved comes back with the fallback at the next showing.
QString numberOr(const QString& key, const QString& fallback, bool needNumeric) {
    const QString v = settings::GetSetting(key);
    if (v.isEmpty()) return fallback;
    if (needNumeric && !vb::IsNumeric(v)) return fallback;
    return v;
}

}  // namespace frmInt_detail

// The order matters: loadSettings uses the texts that buildUi put into the fields as fallbacks,
// and fills controls that must already exist.
frmInt::frmInt(MainServices& services, QWidget* parent) : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("frmInt"));
    setWindowTitle(QStringLiteral("智能媒体生成选项"));
    buildUi();
    loadSettings();
}

// Covers a dialog destroyed without passing through done; after done, unloaded_ makes this call do
// nothing.
frmInt::~frmInt() { unload(); }

QString frmInt::TaskListFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.imt"); }

void frmInt::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* fraBasic = new QGroupBox(this);
    fraBasic->setObjectName(QStringLiteral("fraBasic"));
    auto* grid = new QGridLayout(fraBasic);
    grid->addWidget(new QLabel(QStringLiteral("媒体注数："), fraBasic), 0, 0);
    cboMedia = new QComboBox(fraBasic);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setMinimumContentsLength(14);
    grid->addWidget(cboMedia, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("媒体条数："), fraBasic), 0, 2);
    txtCount = new QLineEdit(QStringLiteral("1000"), fraBasic);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    // Nine digits give at most 999999999, which fits the int32_t that readRequest stores.
    txtCount->setMaxLength(9);
    grid->addWidget(txtCount, 0, 3);
    const char16_t* bases[3] = {u"依据赔率", u"依据投票", u"依据注码分布"};
    auto* baseRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        // The position in this array is the basis number: readRequest puts it into IntBasedOn, and
        // the settings store it under the same number.
        optBaseOn[size_t(i)] = new QRadioButton(QString::fromUtf16(bases[i]), fraBasic);
        optBaseOn[size_t(i)]->setObjectName(QStringLiteral("optBaseOn%1").arg(i));
        baseRow->addWidget(optBaseOn[size_t(i)]);
    }
    optBaseOn[0]->setChecked(true);
    baseRow->addStretch();
    grid->addLayout(baseRow, 1, 0, 1, 4);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraBasic);
    chkEnhanced->setChecked(true);
    chkReverse = new QCheckBox(QStringLiteral("从小到大"), fraBasic);
    auto* optRow = new QHBoxLayout;
    optRow->addWidget(chkEnhanced);
    optRow->addWidget(chkReverse);
    chkGroup = new QCheckBox(QStringLiteral("分组："), fraBasic);
    txtGroup = new QLineEdit(QStringLiteral("100"), fraBasic);
    txtGroup->setObjectName(QStringLiteral("txtGroup"));
    txtGroup->setMaxLength(6);
    txtGroup->setMaximumWidth(70);
    optRow->addWidget(chkGroup);
    optRow->addWidget(txtGroup);
    optRow->addStretch();
    grid->addLayout(optRow, 2, 0, 1, 4);
    chkSame = new QCheckBox(QStringLiteral("若依据相同的数据，则每次生成同样的媒体"), fraBasic);
    grid->addWidget(chkSame, 3, 0, 1, 4);
    root->addWidget(fraBasic);

    auto* fraTask = new QGroupBox(this);
    fraTask->setObjectName(QStringLiteral("fraTask"));
    auto* tv = new QVBoxLayout(fraTask);
    auto* seqRow = new QHBoxLayout;
    seqRow->addWidget(new QLabel(QStringLiteral("注数序列："), fraTask));
    txtMedia = new QLineEdit(QStringLiteral("8,32,2048,6561,19683"), fraTask);
    txtMedia->setObjectName(QStringLiteral("txtMedia"));
    seqRow->addWidget(txtMedia, 1);
    tv->addLayout(seqRow);
    auto* repRow = new QHBoxLayout;
    repRow->addWidget(new QLabel(QStringLiteral("重复次数："), fraTask));
    txtRepeat = new QLineEdit(QStringLiteral("2"), fraTask);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    txtRepeat->setMaxLength(9);
    repRow->addWidget(txtRepeat);
    repRow->addWidget(new QLabel(QStringLiteral("循环次数："), fraTask));
    txtLoop = new QLineEdit(QStringLiteral("2"), fraTask);
    txtLoop->setObjectName(QStringLiteral("txtLoop"));
    txtLoop->setMaxLength(9);
    repRow->addWidget(txtLoop);
    cmdAdd = ui::addMouseUpButton(repRow, this, "cmdAdd", QStringLiteral("▼ 加入任务表"),
                                  [this](int) { cmdAdd_Click(); });
    tv->addLayout(repRow);

    // The callback writes to lblTotal, which is created further down. That works because it runs
    // on a change of a check box and no rows exist yet.
    taskView_ = std::make_unique<TaskListView>(tasks_, fraTask, [this] { showTotal(); });
    lvwTask = taskView_->view();
    lvwTask->setMinimumHeight(160);
    tv->addWidget(lvwTask, 1);

    auto* taskRow = new QHBoxLayout;
    taskRow->addWidget(new QLabel(QStringLiteral("注数合计："), fraTask));
    lblTotal = new QLabel(QStringLiteral("0"), fraTask);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    taskRow->addWidget(lblTotal, 1);
    cmdTask = ui::addMouseUpButton(taskRow, this, "cmdTask", QStringLiteral("批量"),
                                   [this](int) { cmdTask_Click(); });
    cmdTask->setToolTip(QStringLiteral("批量智能媒体生成"));
    cmdClear = ui::addMouseUpButton(taskRow, this, "cmdClear", QStringLiteral("清空"),
                                    [this](int) { cmdClear_Click(); });
    cmdClear->setToolTip(QStringLiteral("清除列表中的全部任务"));
    cmdDelete = ui::addMouseUpButton(taskRow, this, "cmdDelete", QStringLiteral("删除"),
                                     [this](int) { cmdDelete_Click(); });
    cmdDelete->setToolTip(QStringLiteral("清除未勾选的任务"));
    cmdExportTask = ui::addMouseUpButton(taskRow, this, "cmdExportTask", QStringLiteral("导出"),
                                         [this](int) { cmdExportTask_Click(); });
    cmdExportTask->setToolTip(QStringLiteral("导出任务清单"));
    cmdImportTask = ui::addMouseUpButton(taskRow, this, "cmdImportTask", QStringLiteral("导入"),
                                         [this](int) { cmdImportTask_Click(); });
    cmdImportTask->setToolTip(QStringLiteral("导入任务清单"));
    tv->addLayout(taskRow);
    root->addWidget(fraTask, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdGen = ui::addMouseUpButton(buttons, this, "cmdGen", QStringLiteral("生成(&G)"),
                                  [this](int) { cmdGen_Click(); });
    cmdExport = ui::addMouseUpButton(buttons, this, "cmdExport", QStringLiteral("导出(&E)"),
                                     [this](int) { cmdExport_Click(); });
    cmdCancel = ui::addMouseUpButton(buttons, this, "cmdCancel", QStringLiteral("取消(&C)"),
                                     [this](int) { cmdCancel_Click(); });
    root->addLayout(buttons);
    // Only the mouse release runs a button: no default button, no access keys by keyboard.
    for (ui::MouseUpButton* b :
         {cmdAdd, cmdTask, cmdClear, cmdDelete, cmdExportTask, cmdImportTask, cmdGen, cmdExport, cmdCancel}) {
        // QDialog would otherwise make a push button the default one and let Enter press it.
        b->setAutoDefault(false);
        b->setDefault(false);
        // Without focus a button cannot be pressed with the space bar, and a click leaves the
        // focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
    }

    for (QLineEdit* e : {txtCount, txtGroup, txtRepeat, txtLoop}) ui::filterKeys(e, ui::kDigitKeys);
    // The bet count sequence also needs its separators, so comma, space and colon are let through
    // besides the digit keys.
    ui::filterKeys(txtMedia, ui::kDigitKeys + QStringLiteral(", :"));
    resize(560, 520);
}

void frmInt::loadSettings() {
    using frmInt_detail::numberOr;
    // 1, 2: the layouts, one item per row so that an item's index is its row, and the index of
    // their bet counts.
    for (int32_t i = 0; i < int32_t(model::BetCountTable.size()); ++i)
        cboMedia->addItem(generate::BetCountItemText(i));
    generate::BetCountIndex();
    // 3: the stored choices.
    if (cboMedia->count() > 0) cboMedia->setCurrentIndex(0);
    const QString stake = settings::GetSetting(QStringLiteral("IntStakeCount"));
    if (vb::IsNumeric(stake)) {
        const double v = vb::parseNumber(stake).value_or(0);
        // The stored value is the row index, not the bet count. "3" selects the fourth row; "2.5",
        // a negative value or an index past the end leaves row 0 selected, as does the -1 that
        // unload writes when nothing was selected.
        if (v > 0 && v < cboMedia->count() && v == std::floor(v)) cboMedia->setCurrentIndex(int(v));
    }
    txtCount->setText(numberOr(QStringLiteral("IntLinesCount"), txtCount->text(), false));
    const std::optional<double> basedOn = vb::parseNumber(settings::GetSetting(QStringLiteral("IntBasedOn")));
    // The value is used as an array index, so just 1 and 2 are accepted. Anything else leaves
    // button 0 checked, as buildUi set it.
    if (basedOn && (*basedOn == 1.0 || *basedOn == 2.0)) optBaseOn[size_t(*basedOn)]->setChecked(true);
    chkEnhanced->setChecked(true);
    const QString enhanced = settings::GetSetting(QStringLiteral("IntEnhanced"));
    // The enhanced algorithm defaults to on: a missing setting keeps it, and any stored text other
    // than "1" turns it off. The group box below works the other way round and needs an explicit
    // "1".
    if (!enhanced.isEmpty() && enhanced != QLatin1String("1")) chkEnhanced->setChecked(false);
    txtGroup->setText(numberOr(QStringLiteral("IntTextGroup"), txtGroup->text(), true));
    chkGroup->setChecked(settings::GetSetting(QStringLiteral("IntCheckGroup")) == QLatin1String("1"));
    txtMedia->setText(numberOr(QStringLiteral("IntTextMedia"), txtMedia->text(), false));
    txtRepeat->setText(numberOr(QStringLiteral("IntTextRepeat"), txtRepeat->text(), false));
    txtLoop->setText(numberOr(QStringLiteral("IntTextLoop"), txtLoop->text(), false));
    // 4: the task list beside the program.
    tasks_.Clear();
    // Loading happens before showTasks, which takes both the rows and the total from tasks_.
    tasks_.LoadTaskList(TaskListFile());
    showTasks();
    // 6: the remaining choices and the window's place.
    const QString reverse = settings::GetSetting(QStringLiteral("Int_chkReverse"));
    if (reverse == QLatin1String("0") || reverse == QLatin1String("1"))
        chkReverse->setChecked(reverse == QLatin1String("1"));
    const QString same = settings::GetSetting(QStringLiteral("Int_chkSame"));
    if (same == QLatin1String("0") || same == QLatin1String("1"))
        chkSame->setChecked(same == QLatin1String("1"));
    ui::RestoreWindowPosition(this, QStringLiteral("TotoInt_Position1"));
}

void frmInt::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    frmInt_detail::Memory& m = frmInt_detail::memory();
    if (!m.activated) {
        m.activated = true;
        txtCount->setFocus();
    }
}

void frmInt::keyPressEvent(QKeyEvent* e) {
    // Enter does not act for the buttons (only the mouse does); Esc closes as the close box.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    if (e->key() == Qt::Key_Escape) {
        // The base class would answer Esc with reject, which does not pass through closeEvent.
        // Calling close lets closeEvent reset the request, so that no run follows.
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Messages appear in the main window's panel through services_, which must therefore outlive the
// dialog: unload can still report from the destructor.
void frmInt::status(const QString& text) { services_.SetPanelText(text); }

void frmInt::showTotal() { lblTotal->setText(QString::number(tasks_.TaskStakes())); }

// Rebuilds the view from row 0 and refreshes the total. The handlers call it after changing tasks_
// directly, because rows filled by code do not trigger the total's callback.
void frmInt::showTasks() {
    taskView_->showRows(0);
    showTotal();
}

void frmInt::clickCheck(int row, bool checked) { taskView_->clickCheck(row, checked); }

void frmInt::cmdAdd_Click() {
    const QString seq = txtMedia->text();
    if (seq.isEmpty()) return;
    const int32_t added = tasks_.AddSequence(seq, txtRepeat->text(), txtLoop->text());
    // A negative result is a refusal, so the view is left as it is and the reason goes to the
    // panel.
    if (added < 0) {
        status(QStringLiteral("任务过多或媒体条数过大，无法添加智能媒体任务。"));
        return;
    }
    // A sequence without any bet count does nothing.
    if (generate::TaskList::SequenceBetCounts(seq).empty()) return;
    showTasks();
    status(QStringLiteral("添加智能媒体任务：%1个。").arg(added));
}

void frmInt::cmdClear_Click() {
    tasks_.Clear();
    showTasks();
}

void frmInt::cmdDelete_Click() {
    // The ticked rows stay and the unticked ones go. The rebuild then numbers the remaining rows
    // from 1 again.
    tasks_.RemoveUnchecked();
    showTasks();
}

void frmInt::cmdExportTask_Click() {
    // With the empty list excluded here, a 0 from SaveTaskList below can be reported as a failed
    // write.
    if (tasks_.Count() == 0) return;
    const QString file = AskTaskListExportFile(this);
    if (file.isEmpty()) return;
    QString why;
    // The callback yields to the user interface while the file is being written.
    if (tasks_.SaveTaskList(file, &why, [] { ui::yield(); }) == 0)
        status(text::failedWriteText(QStringLiteral("任务清单导出失败"), file, why));
}

void frmInt::cmdImportTask_Click() {
    frmInt_detail::Memory& m = frmInt_detail::memory();
    const QStringList files = AskTaskListImportFiles(this, m.importFile, m.importFilter);
    if (files.isEmpty()) return;
    // The list is not cleared first, so the rows of the chosen files join the existing ones in the
    // order the dialog returned the files. The view is rebuilt once, after the last file.
    for (const QString& path : files) tasks_.LoadTaskList(path);
    showTasks();
}

// Copies the controls into the shared request and the two model flags, and returns false with a
// message in the panel when a run is not possible. Fields are written as the checks proceed, so a
// refusal can leave the request partly updated. The callers therefore set IntMode after a true
// result and otherwise return with the dialog still open.
bool frmInt::readRequest(bool readReverse) {
    generate::IntRequest& req = generate::IntRequestValues();
    const QString count = txtCount->text();
    const std::optional<double> n = vb::parseNumber(count);
    // The range test comes before the conversion, so the cast to int32_t below cannot overflow.
    // Zero passes.
    if (!n || *n < 0 || *n > 2147483647.0) {
        status(QStringLiteral("尚未指定媒体条数。"));
        return false;
    }
    // Under the default rounding mode a half goes to the even neighbour: 2.5 becomes 2 and 3.5
    // becomes 4.
    req.IntMediaCount = int32_t(std::nearbyint(*n));
    req.IntBetIndex = cboMedia->currentIndex();
    model::IntEnhanced = chkEnhanced->isChecked();
    req.IntSame = chkSame->isChecked();
    // The export handler passes false; model::IntReverse then keeps the value it had, whatever the
    // box shows.
    if (readReverse) model::IntReverse = chkReverse->isChecked();
    if (req.IntBetIndex == -1) {
        status(QStringLiteral("指定的媒体注数无效。"));
        return false;
    }
    req.IntBasedOn = optBaseOn[1]->isChecked() ? 1 : optBaseOn[2]->isChecked() ? 2 : 0;
    QString why;
    // The basis is tested while the dialog is still open, so the user can read the reason and pick
    // another one before the run rebuilds the draw table from it.
    if (!generate::BasisUsable(req.IntBasedOn, &why)) {
        status(why);
        return false;
    }
    return true;
}

void frmInt::cmdGen_Click() {
    generate::IntRequest& req = generate::IntRequestValues();
    if (!readRequest(true)) return;
    req.IntMode = 1;
    // The request outlives the dialog, so tasks left from an earlier batch request are dropped
    // here.
    req.IntTasks.clear();
    req.IntTaskTotal = 0;
    accept();
}

// The group count picks the target: zero asks for one file, anything else for a folder. IntMode is
// set after the target is known, so a cancelled picker returns to the open dialog without starting
// an export.
void frmInt::cmdExport_Click() {
    generate::IntRequest& req = generate::IntRequestValues();
    if (!readRequest(false)) return;
    req.IntGroupCount = 0;
    // A ticked box with "100" gives 100 groups. An unticked box, a text that is not numeric, or
    // "0" leaves the count at 0 and leads to the single file. The clamp keeps the cast within
    // int32_t.
    if (chkGroup->isChecked() && vb::IsNumeric(txtGroup->text()))
        req.IntGroupCount =
            int32_t(std::clamp(std::nearbyint(*vb::parseNumber(txtGroup->text())), 0.0, 2147483647.0));
    if (req.IntGroupCount != 0) {
        // The picker's answer is the folder of the request, also an empty or missing one,
        // which keeps the dialog open.
        req.IntExportFolder = util::TrimNull(
            ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放文件夹："), req.IntExportFolder));
        if (req.IntExportFolder.isEmpty() || !QFileInfo(req.IntExportFolder).isDir()) return;
        req.IntMode = 3;
    } else {
        // The last export file is offered again as the starting name, unless it has since been
        // removed.
        if (!req.IntExportFile.isEmpty() && !QFileInfo::exists(req.IntExportFile)) req.IntExportFile.clear();
        ui::FileDialogRequest q;
        q.owner = this;
        q.title = QStringLiteral("智能媒体保存为");
        q.fileName = req.IntExportFile;
        q.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                     {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
        q.defaultExt = QStringLiteral("txt");
        q.overwritePrompt = true;
        const ui::FileDialogResult r = ui::dialogs().getSaveFileName(q);
        if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return;
        req.IntExportFile = r.files.first();
        req.IntMode = 2;
    }
    req.IntTasks.clear();
    req.IntTaskTotal = 0;
    accept();
}

void frmInt::cmdTask_Click() {
    generate::IntRequest& req = generate::IntRequestValues();
    int64_t total = 0;
    std::vector<generate::IntTask> tasks = tasks_.CheckedTasks(&total);
    if (tasks_.Count() > 0) req.IntTasks = tasks;
    req.IntTaskTotal = total;
    // Without a ticked task that adds to the total there is nothing to run, and the dialog stays
    // open.
    if (total == 0) {
        status(QStringLiteral("尚未指定任务，无法生成媒体。"));
        return;
    }
    // A batch run passes the same checks as a single one, so an invalid media count or a missing
    // layout stops it even though the tasks hold counts of their own.
    if (!readRequest(true)) return;
    req.IntMode = 4;
    accept();
}

void frmInt::cmdCancel_Click() {
    generate::IntRequest& req = generate::IntRequestValues();
    // GenerateIntelligentMedia tests these two fields after the dialog has gone and returns an
    // empty result if either has its value from here. The dialog's result code is not looked at.
    req.IntBetIndex = -1;
    req.IntMode = 0;
    req.IntTasks.clear();
    req.IntTaskTotal = 0;
    reject();
}

// Handles the close box and Esc. The request is reset before the base class handles the event,
// because that call rejects the dialog and so leads on to done and unload.
void frmInt::closeEvent(QCloseEvent* e) {
    generate::IntRequest& req = generate::IntRequestValues();
    req.IntBetIndex = -1;
    req.IntMode = 0;
    req.IntTasks.clear();
    QDialog::closeEvent(e);
}

// accept and reject both end here, so the settings are saved before the dialog hides and the
// caller starts the run.
void frmInt::done(int r) {
    unload();
    QDialog::done(r);
}

void frmInt::unload() {
    // Both done and the destructor call this. The flag lets the first call save and keeps the
    // second from writing the settings and the task list file again.
    if (unloaded_) return;
    unloaded_ = true;
    auto save = [](const char* key, const QString& v) { settings::SaveSetting(QString::fromLatin1(key), v); };
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Saves the row index that loadSettings expects, so the stored choice refers to a position in
    // model::BetCountTable.
    save("IntStakeCount", QString::number(cboMedia->currentIndex()));
    save("IntLinesCount", txtCount->text());
    save("IntBasedOn", QString::number(optBaseOn[1]->isChecked() ? 1 : optBaseOn[2]->isChecked() ? 2 : 0));
    save("IntEnhanced", flag(chkEnhanced->isChecked()));
    save("IntTextGroup", txtGroup->text());
    save("IntCheckGroup", flag(chkGroup->isChecked()));
    save("IntTextMedia", txtMedia->text());
    save("IntTextRepeat", txtRepeat->text());
    save("IntTextLoop", txtLoop->text());
    save("Int_chkReverse", flag(chkReverse->isChecked()));
    save("Int_chkSame", flag(chkSame->isChecked()));
    ui::SaveWindowPosition(this, QStringLiteral("TotoInt_Position1"));
    // A failed save is reported in the panel and does not keep the dialog from closing.
    const QString failed = KeepTaskListFile(tasks_, TaskListFile());
    if (!failed.isEmpty()) status(failed);
}

}  // namespace intmedia
