/*
 * Builds the slice-selection window, keeps its fields and task list between sessions, and hands a
 * filled job to RunSortSelect. The constructor makes and connects the widgets, then loads the
 * stored settings, counts the media file's lines and reads the side task file, in that order. A
 * change of file name runs fileChanged and then groupSizeChanged, which leave the line count and
 * group count in two labels; cmdGroup later parses its numbers back out of those labels. Commands
 * that change the task list call refresh afterwards so that the view and the counter follow. On
 * closing, unload writes settings, tasks and position back.
 */
#include "tools/select/frmSortSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/RunScope.h"
#include "tools/select/SortSelectEngine.h"
#include "uikit/MainServices.h"
#include "uikit/cCommonDialog.h"
#include "workset/grouptask/GroupTaskFrame.h"

namespace sortselect {

namespace {

// Pairs of caption and pattern, split by ParseFilter. This is a narrow UTF-8 literal, so both
// dialogs pass it through fromUtf8 first.
const char* const kSliceTaskFilter = "任务表(*.lst)|*.lst|文本文件(*.txt)|*.txt|所有文件 (*.*)|*.*";
// Import and export share this key, so each dialog starts from the file last chosen in either of
// them.
const QString kTaskFileKey = QStringLiteral("TaskList_File");
const QString kPositionKey = QStringLiteral("Sort_Select_frmPos2");

// Drops both the ASCII percent sign and the full-width one (U+FF05), so "25%" can be tested as the
// number 25. The result serves only for that test; the field keeps its sign.
QString stripPercent(QString s) {
    s.remove(QLatin1Char('%'));
    s.remove(QChar(0xFF05));
    return s;
}

}  // namespace

QString SliceTaskSideFile() { return app::SideFile(QStringLiteral("ss.lst")); }

// The widgets belong to their Qt parents, so the raw pointers kept as members need no delete. main
// may be null; unload tests it before use.
frmSortSelect::frmSortSelect(QWidget* parent, MainServices* main) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmSortSelect"));
    setWindowTitle(QStringLiteral("媒体排序选取专业版"));
    tasks_.Yield = [] { ui::yield(); };
    auto* v = new QVBoxLayout(this);

    auto* basic = new QGroupBox(QStringLiteral(" 基本设置 "), this);
    auto* g = new QGridLayout(basic);
    txtFileName_ = new QLineEdit(basic);
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    auto* browse = new QPushButton(QStringLiteral("..."), basic);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setFixedWidth(32);
    // The label doubles as storage: groupSizeChanged and cmdGroup chop its last character and
    // parse the rest. Its text must stay digits followed by exactly one character.
    lblLines_ = new QLabel(QStringLiteral("0行"), basic);
    lblLines_->setObjectName(QStringLiteral("lblLines"));
    lblLines_->setMinimumWidth(64);
    g->addWidget(new QLabel(QStringLiteral("媒体文件："), basic), 0, 0);
    g->addWidget(txtFileName_, 0, 1, 1, 3);
    g->addWidget(browse, 0, 4);
    g->addWidget(lblLines_, 0, 5);
    txtOutput_ = new QLineEdit(basic);
    txtOutput_->setObjectName(QStringLiteral("txtOutput"));
    auto* browseFolder = new QPushButton(QStringLiteral("..."), basic);
    browseFolder->setObjectName(QStringLiteral("cmdBrowseFolder"));
    browseFolder->setFixedWidth(32);
    g->addWidget(new QLabel(QStringLiteral("输出目录："), basic), 1, 0);
    g->addWidget(txtOutput_, 1, 1, 1, 3);
    g->addWidget(browseFolder, 1, 4);
    chkSort_ = new QCheckBox(QStringLiteral("排序，按："), basic);
    chkSort_->setObjectName(QStringLiteral("chkSort"));
    chkSort_->setChecked(true);
    cboSort_ = new QComboBox(basic);
    cboSort_->setObjectName(QStringLiteral("cboSort"));
    optSort_[0] = new QRadioButton(QStringLiteral("升序"), basic);
    optSort_[1] = new QRadioButton(QStringLiteral("降序"), basic);
    optSort_[0]->setObjectName(QStringLiteral("optSort0"));
    optSort_[1]->setObjectName(QStringLiteral("optSort1"));
    optSort_[0]->setChecked(true);
    g->addWidget(chkSort_, 2, 0);
    g->addWidget(cboSort_, 2, 1);
    g->addWidget(optSort_[0], 2, 2);
    g->addWidget(optSort_[1], 2, 3);
    g->setColumnStretch(1, 1);
    v->addWidget(basic);

    auto* sel = new QGroupBox(QStringLiteral(" 选取设置 "), this);
    auto* sv = new QVBoxLayout(sel);
    auto* addRow = new QHBoxLayout;
    txtFrom_ = new QLineEdit(QStringLiteral("1"), sel);
    txtFrom_->setObjectName(QStringLiteral("txtFrom"));
    txtSize_ = new QLineEdit(QStringLiteral("100"), sel);
    txtSize_->setObjectName(QStringLiteral("txtSize"));
    auto* add = ui::makeMouseUpButton(sel, "cmdAdd", QStringLiteral("▼ 添 加"));
    addRow->addWidget(new QLabel(QStringLiteral("起始位置："), sel));
    addRow->addWidget(txtFrom_, 1);
    addRow->addWidget(new QLabel(QStringLiteral("选取条数："), sel));
    addRow->addWidget(txtSize_, 1);
    addRow->addWidget(add);
    sv->addLayout(addRow);
    taskView_ = new grouptask::TaskListView(
        tasks_, {QStringLiteral("序号"), QStringLiteral("起始位置"), QStringLiteral("选取条数")}, sel);
    taskView_->view()->setMinimumHeight(160);
    sv->addWidget(taskView_->view(), 1);
    auto* groupRow = new QHBoxLayout;
    txtGroupSize_ = new QLineEdit(QStringLiteral("100"), sel);
    txtGroupSize_->setObjectName(QStringLiteral("txtGroupSize"));
    lblGroupCount_ = new QLabel(sel);
    lblGroupCount_->setObjectName(QStringLiteral("lblGroupCount"));
    lblGroupCount_->setMinimumWidth(48);
    auto* group = ui::makeMouseUpButton(sel, "cmdGroup", QStringLiteral("▼ 顺序等分"));
    groupRow->addWidget(new QLabel(QStringLiteral("每组行数："), sel));
    groupRow->addWidget(txtGroupSize_, 1);
    groupRow->addWidget(new QLabel(QStringLiteral("组数："), sel));
    groupRow->addWidget(lblGroupCount_, 1);
    groupRow->addWidget(group);
    sv->addLayout(groupRow);
    auto* listRow = new QHBoxLayout;
    lblTotal_ = new QLabel(QStringLiteral("0"), sel);
    lblTotal_->setObjectName(QStringLiteral("lblTotal"));
    // Counts checked tasks, not rows: five tasks with two unticked show 3.
    taskView_->setCounter(lblTotal_, [this] { return QString::number(tasks_.CheckCount()); });
    auto* imp = ui::makeMouseUpButton(sel, "cmdImportTask", QStringLiteral("导入清单"),
                                      QStringLiteral("导入任务清单"));
    auto* exp = ui::makeMouseUpButton(sel, "cmdExportTask", QStringLiteral("导出清单"),
                                      QStringLiteral("导出任务清单"));
    auto* del = ui::makeMouseUpButton(sel, "cmdDelete", QStringLiteral("清除未选"),
                                      QStringLiteral("清除未勾选的任务"));
    auto* clr = ui::makeMouseUpButton(sel, "cmdClear", QStringLiteral("清空列表"),
                                      QStringLiteral("清除列表中的全部任务"));
    listRow->addWidget(new QLabel(QStringLiteral("任务数："), sel));
    listRow->addWidget(lblTotal_, 1);
    for (QWidget* w : {static_cast<QWidget*>(imp), static_cast<QWidget*>(exp), static_cast<QWidget*>(del),
                       static_cast<QWidget*>(clr)})
        listRow->addWidget(w);
    sv->addLayout(listRow);
    v->addWidget(sel, 1);

    auto* runRow = new QHBoxLayout;
    auto* split = ui::makeMouseUpButton(this, "cmdSplit", QStringLiteral("排序选取"));
    auto* cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    runRow->addStretch(1);
    runRow->addWidget(split);
    runRow->addWidget(cancelButton);
    v->addLayout(runRow);
    own_ = new ui::OwnStatus(this, split);
    own_->statusLine()->setObjectName(QStringLiteral("staBar"));
    own_->progressBar()->setObjectName(QStringLiteral("pBar1"));
    v->addWidget(own_->statusLine());

    // Adapts mouseUp, which carries two ints and a point, to commands without arguments. The
    // member pointer f is captured by value because the signal comes long after this helper's
    // parameter is gone; naming this as context ends the connection with the window.
    auto on = [this](ui::MouseUpButton* b, void (frmSortSelect::*f)()) {
        connect(b, &ui::MouseUpButton::mouseUp, this, [this, f](int, int, QPoint) { (this->*f)(); });
    };
    on(add, &frmSortSelect::cmdAdd);
    on(group, &frmSortSelect::cmdGroup);
    on(imp, &frmSortSelect::cmdImportTask);
    on(exp, &frmSortSelect::cmdExportTask);
    on(del, &frmSortSelect::cmdDelete);
    on(clr, &frmSortSelect::cmdClear);
    on(split, &frmSortSelect::cmdSplit);
    connect(browse, &QPushButton::clicked, this, &frmSortSelect::cmdBrowse);
    connect(browseFolder, &QPushButton::clicked, this, &frmSortSelect::cmdBrowseFolder);
    // Cancel closes also during a run: the window goes once the run has ended.
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(txtFileName_, &QLineEdit::textChanged, this, &frmSortSelect::fileChanged);
    connect(txtGroupSize_, &QLineEdit::textChanged, this, &frmSortSelect::groupSizeChanged);
    // The allowed keys differ by field: the start takes a decimal point and a percent sign, the
    // size takes a minus sign, and the group size takes only kDigitKeys.
    ui::filterKeys(txtFrom_, QStringLiteral("0123456789.%"));
    ui::filterKeys(txtSize_, QStringLiteral("0123456789-"));
    ui::filterKeys(txtGroupSize_, ui::kDigitKeys);

    // Opening.
    own_->setText(QStringLiteral("媒体排序选取专业版。"));
    // The order of these items matters: cmdSplit passes the selected index itself as the sort key,
    // from 0 for the first to 8 for the last. Moving or inserting an item changes what a stored
    // setting and a job mean.
    cboSort_->addItems({QStringLiteral("注数"), QStringLiteral("胜局"), QStringLiteral("平局"),
                        QStringLiteral("负局"), QStringLiteral("首选"), QStringLiteral("次选"),
                        QStringLiteral("末选"), QStringLiteral("冷热指数"), QStringLiteral("期望命中")});
    binder_.list(cboSort_, QStringLiteral("Sort_Select_SortType"), 0);
    binder_.check(chkSort_, QStringLiteral("Sort_Select_chkSort"));
    binder_.exactOptions({optSort_[0], optSort_[1]}, QStringLiteral("Sort_Select_optSort"));
    binder_.text(txtFileName_, QStringLiteral("Sort_Select_txtFileName"));
    binder_.text(txtOutput_, QStringLiteral("Sort_Select_txtFolder"));
    // The start may be a percentage, so it is tested without its sign but set with it: a stored
    // "25%" comes back as "25%", while "abc" becomes "1".
    binder_.custom(
        QStringLiteral("Sort_Select_txtFrom"),
        [this](const QString& s) {
            txtFrom_->setText(vb::IsNumeric(stripPercent(s)) ? s : QStringLiteral("1"));
        },
        [this] { return txtFrom_->text(); });
    binder_.number(txtSize_, QStringLiteral("Sort_Select_txtSize"));
    binder_.number(txtGroupSize_, QStringLiteral("Sort_Select_txtGroupSize"));
    // The text handlers are already connected, so text that changes while loading runs them at
    // once.
    binder_.load();
    // textChanged is not emitted when the stored name equals the empty text already in the box.
    // This call sets both labels in that case too.
    fileChanged();
    ReadSliceTasks(tasks_, SliceTaskSideFile());
    refresh();
    // A position left of the screen's edge is neither applied nor kept.
    if (const auto pos = settings::GetPosition(kPositionKey); pos && pos->left() >= 0)
        ui::RestoreWindowPosition(this, kPositionKey);
}

void frmSortSelect::unload() {
    // Created before the first write and asked after the last, so that it covers all the saving
    // steps between.
    const text::WriteFailures failures;
    // Each step has its own try block, so a failure in the settings does not keep the tasks or the
    // position from being saved, and no exception leaves the closing window.
    try {
        binder_.save();
    } catch (...) {
    }
    try {
        // An empty list removes the side file. Leaving the old one would bring cleared tasks back
        // at the next opening.
        if (tasks_.count() > 0)
            WriteSliceTasks(tasks_, SliceTaskSideFile());
        else
            QFile::remove(SliceTaskSideFile());
    } catch (...) {
    }
    try {
        if (x() >= 0) ui::SaveWindowPosition(this, kPositionKey);
    } catch (...) {
    }
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
}

void frmSortSelect::refresh() { taskView_->fill(); }

// Runs at every change of the box, so a half-typed path is counted too. The line label is set
// first because groupSizeChanged reads it; the other order would divide the previous file's count.
void frmSortSelect::fileChanged() {
    lblLines_->setText(QString::number(GetTextFileLines(txtFileName_->text())) + QStringLiteral("行"));
    groupSizeChanged();
}

// There are three outcomes: no result clears the label, a negative one leaves the text as it was,
// and zero or more is shown.
void frmSortSelect::groupSizeChanged() {
    // "250行" without its last character gives 250; text that does not parse gives 0.
    const int32_t n = QStringView(lblLines_->text()).chopped(1).toInt();
    const auto groups = GroupCount(n, txtGroupSize_->text());
    if (!groups)
        lblGroupCount_->clear();
    else if (*groups >= 0)
        lblGroupCount_->setText(QString::number(*groups));
}

// The two texts go in as typed, "25%" included, and the task starts checked. Nothing is converted
// or range-checked at this point.
void frmSortSelect::cmdAdd() {
    tasks_.Append({txtFrom_->text(), txtSize_->text(), true});
    refresh();
}

void frmSortSelect::cmdGroup() {
    const int32_t n = QStringView(lblLines_->text()).chopped(1).toInt();
    // With 250 lines, a group size of 100 stays 100 and 400 becomes 250. Text, 0 or a fraction
    // such as 0.5 ends as 0 and is refused below. The comparison is made on the parsed number,
    // before the cast to 32 bits.
    const auto g = vb::parseNumber(txtGroupSize_->text());
    // A cleared label does not parse, and 0 is then passed on as the group count.
    const auto L = vb::parseNumber(lblGroupCount_->text());
    // A group size past the line count is one group of every line (so it always fits a Long).
    const int32_t size = g && *g > 0 ? (*g >= n ? n : int32_t(*g)) : 0;
    // This test must come first: without lines the size is 0 as well, and the message would blame
    // the group size for a file that was not read.
    if (n <= 0) {
        own_->setText(QStringLiteral("尚未读入媒体文件，无法等分。"));
        return;
    }
    if (size <= 0) {
        own_->setText(QStringLiteral("每组条数应为大于0的整数。"));
        return;
    }
    const auto add = EqualSplitTasks(n, size, L ? int32_t(*L) : 0);
    if (add.empty()) return;
    // The new tasks join those already listed, so pressing the button twice adds the groups twice.
    for (const grouptask::GroupTask& t : add) tasks_.Append(t);
    refresh();
}

// Several files may be chosen; they are read into the one list in the dialog's order, and the
// first path is the one remembered.
void frmSortSelect::cmdImportTask() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("请选择文件分割任务表文件");
    r.fileName = grouptask::LastTaskFile(kTaskFileKey);
    r.filters = cCommonDialog::ParseFilter(QString::fromUtf8(kSliceTaskFilter));
    r.multiSelect = true;
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    // A cancelled dialog or an empty name leaves both the list and the remembered path alone.
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    for (const QString& f : res.files) ReadSliceTasks(tasks_, f);
    settings::SaveSetting(kTaskFileKey, res.files.first());
    refresh();
}

void frmSortSelect::cmdExportTask() {
    // Tested before the dialog opens, so nobody is asked to name a file for an empty list.
    if (tasks_.count() == 0) {
        own_->setText(QStringLiteral("任务清单为空，没有可导出的任务。"));
        return;
    }
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("文件分割任务表保存为");
    r.fileName = settings::GetSetting(kTaskFileKey);
    r.filters = cCommonDialog::ParseFilter(QString::fromUtf8(kSliceTaskFilter));
    r.overwritePrompt = true;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    // A list that could not be saved says so; a saved one adds no word of its own.
    const QString failure = tasks_.SaveTaskListFailure(res.files.first());
    // A failure does not end the command: the chosen path is remembered either way as the next
    // dialog's start.
    if (!failure.isEmpty()) own_->setText(failure);
    settings::SaveSetting(kTaskFileKey, res.files.first());
}

void frmSortSelect::cmdDelete() {
    tasks_.DeleteUnticked();
    refresh();
}

void frmSortSelect::cmdClear() {
    tasks_.Clear();
    refresh();
}

void frmSortSelect::cmdBrowse() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("打开媒体集文件");
    r.fileName = txtFileName_->text().trimmed();
    r.filters =
        cCommonDialog::ParseFilter(QStringLiteral("媒体集文件(*.txt;*.zsm)|*.txt;*.zsm|所有文件 (*.*)|*.*"));
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    // Setting the text emits textChanged, which recounts lines and groups; no direct call is
    // needed.
    txtFileName_->setText(res.files.first());
}

void frmSortSelect::cmdBrowseFolder() {
    // QDir of an empty string means the current directory, which exists, so emptiness has to be
    // tested separately for an empty box to give no start folder.
    const QString start =
        QDir(txtOutput_->text()).exists() && !txtOutput_->text().isEmpty() ? txtOutput_->text() : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择排序选取结果输出文件夹："), start);
    // Cuts the path at the first null character, which would otherwise stay inside the QString and
    // end up in the output field.
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    if (!chosen.isEmpty() && QDir(chosen).exists()) txtOutput_->setText(chosen);
}

// The fields are read into the job before the run begins. The run yields to the event loop, so
// text typed meanwhile changes the boxes but not the job's paths.
void frmSortSelect::cmdSplit() {
    SortSelectJob job;
    job.input = txtFileName_->text().trimmed();
    job.output = txtOutput_->text().trimmed();
    // An unchecked sort box, or a combo box without a selection (index -1), means kByPosition; -1
    // itself never reaches the engine.
    job.sortKey =
        chkSort_->isChecked() && cboSort_->currentIndex() >= 0 ? cboSort_->currentIndex() : kByPosition;
    job.descending = optSort_[1]->isChecked();
    job.rows = tasks_.rows();
    // Tasks that are all unticked count as no tasks: three unticked rows reach RunSortSelect as an
    // empty list.
    if (tasks_.CheckCount() == 0) job.rows.clear();
    const kit::Reporter rep = kit::Reporter::Own(own_);
    // The sort keys measure the media under the current issue.
    kit::RunScope run(*this, rep, kit::Uses{kit::Shared::CurrentIssue});
    // If the scope does not grant the run, the command ends with nothing read or written.
    if (!run) return;
    // The text RunSortSelect returns becomes the run's closing status; the yield passed in keeps
    // the window responding while it works.
    run.exec([&] { run.setStatus(RunSortSelect(job, rep, [] { ui::yield(); })); });
}

void RegisterSortSelectWindow(std::function<MainServices*()> services) {
    // services is called at each creation, not at registration, so the main window may come into
    // being later. The test is needed because calling an empty std::function throws.
    ui::ToolWindowRegistry::instance().add(
        QStringLiteral("frmSortSelect"), [services](QWidget* owner) -> QWidget* {
            auto* w = new frmSortSelect(owner, services ? services() : nullptr);
            // Closing deletes the window, so the next opening builds a new one, and what is to
            // survive has to pass through the settings and the side file.
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
}

}  // namespace sortselect
