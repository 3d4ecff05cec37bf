/*
 * Builds a window with a file list and two groups of settings, and turns either group into a job
 * run over the listed files. cmdDisperse and cmdSort take the same path: leave if busy, take the
 * files, fill a job from the controls, stop with a status text at the first bad value, and pass a
 * per-file callback to runFiles. runFiles holds the run frame, the progress and the stop test, so
 * the two commands differ in their job and callback only. Control values are bound to saved
 * settings at the end of build, loaded after it, and written back in unload.
 */
#include "tools/select/frmDisperseBat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace selecttool {

namespace frmDisperseBat_detail {

ui::MouseUpButton* mouseUpButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), name);
    // In a Qt dialog, Enter can press an auto-default button while the focus is in a text box.
    // Turning that off keeps Enter from pressing one of these.
    b->setAutoDefault(false);
    return b;
}

// A text box bound with its text written trimmed and read back when not empty.
void bindTrimmed(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    // The box is captured as a plain pointer, so the binder must not load or save after the box is
    // gone. An empty stored value is skipped, which leaves the text the box already has.
    b.custom(
        key,
        [box](const QString& v) {
            if (!v.isEmpty()) box->setText(v);
        },
        [box] { return util::TrimBlanks(box->text()); });
}

}  // namespace frmDisperseBat_detail

using namespace frmDisperseBat_detail;

frmDisperseBat::frmDisperseBat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmDisperseBat"));
    setWindowTitle(QStringLiteral("批量足彩媒体处理(Harvolt)"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    build();
    binder_.load();
}

// Creates the groups, connects the buttons and registers the settings bindings last, when each
// bound widget exists and has its default. Widgets that are not read later are kept in local
// pointers only, since their Qt parent owns them.
void frmDisperseBat::build() {
    // ---- 离散化
    auto* fraDisperse = ui::Named(new QGroupBox(QStringLiteral(" 离散化 "), this), "fraDisperse");
    auto* lblDisperse = ui::Named(new QLabel(QStringLiteral("离散化类型："), fraDisperse), "lblDisperse");
    cboDisperse_ = ui::Named(new QComboBox(fraDisperse), "cboDisperse");
    // The order of these names matters: cmdDisperse uses index + 1 as the job's k, so moving an
    // entry would change what it runs.
    cboDisperse_->addItems(DisperseTypeNames());
    cboDisperse_->setCurrentIndex(0);
    chkSortDisperse_ = ui::Named(new QCheckBox(QStringLiteral("排序，按："), fraDisperse), "chkSortDisperse");
    chkSortDisperse_->setChecked(true);
    cboSortDisperse_ = ui::Named(new QComboBox(fraDisperse), "cboSortDisperse");
    cboSortDisperse_->addItems(DisperseSortKeyNames());
    cboSortDisperse_->setCurrentIndex(0);
    // Radio buttons exclude each other among those with the same parent. With a group box as
    // parent, this pair stays independent of the ascending/descending pair in the other group.
    optSortDisperse0_ = ui::Named(new QRadioButton(QStringLiteral("升序"), fraDisperse), "optSortDisperse_0");
    optSortDisperse1_ = ui::Named(new QRadioButton(QStringLiteral("降序"), fraDisperse), "optSortDisperse_1");
    optSortDisperse0_->setChecked(true);
    auto* lblOutD = ui::Named(new QLabel(QStringLiteral("输出到："), fraDisperse), "lblOutputDisperse");
    txtOutputDisperse_ = ui::Named(new QLineEdit(fraDisperse), "txtOutputDisperse");
    auto* cmdBrowseDisperse =
        ui::Named(new QPushButton(QStringLiteral("..."), fraDisperse), "cmdBrowseDisperse");
    cmdBrowseDisperse->setAutoDefault(false);
    cmdBrowseDisperse->setFixedWidth(32);
    auto* cmdDisperseB = mouseUpButton(QStringLiteral("批量离散化"), "cmdDisperse", fraDisperse);
    cmdDisperseB->setMinimumWidth(96);
    {
        auto* g = new QGridLayout(fraDisperse);
        g->addWidget(lblDisperse, 0, 0);
        g->addWidget(cboDisperse_, 0, 1, 1, 2);
        g->addWidget(chkSortDisperse_, 1, 0);
        g->addWidget(cboSortDisperse_, 1, 1, 1, 2);
        auto* dir = new QHBoxLayout;
        dir->addWidget(optSortDisperse0_);
        dir->addWidget(optSortDisperse1_);
        dir->addStretch();
        g->addLayout(dir, 2, 1, 1, 2);
        g->addWidget(lblOutD, 3, 0);
        g->addWidget(txtOutputDisperse_, 3, 1);
        g->addWidget(cmdBrowseDisperse, 3, 2);
        g->addWidget(cmdDisperseB, 4, 1, 1, 2, Qt::AlignRight);
        g->setColumnStretch(1, 1);
        g->setRowStretch(5, 1);
    }

    // ---- 排序选取
    auto* fraSort = ui::Named(new QGroupBox(QStringLiteral(" 排序选取 "), this), "fraSort");
    chkSort_ = ui::Named(new QCheckBox(QStringLiteral("排序，按："), fraSort), "chkSort");
    chkSort_->setChecked(true);
    cboSort_ = ui::Named(new QComboBox(fraSort), "cboSort");
    cboSort_->addItems(SortSelectKeyNames());
    cboSort_->setCurrentIndex(0);
    optSort0_ = ui::Named(new QRadioButton(QStringLiteral("升序"), fraSort), "optSort_0");
    optSort1_ = ui::Named(new QRadioButton(QStringLiteral("降序"), fraSort), "optSort_1");
    optSort0_->setChecked(true);
    chkRange_ = ui::Named(new QCheckBox(QStringLiteral("选取，从第"), fraSort), "chkRange");
    chkRange_->setChecked(true);
    txtFrom_ = ui::Named(new QLineEdit(QStringLiteral("1"), fraSort), "txtFrom");
    txtSize_ = ui::Named(new QLineEdit(QStringLiteral("50%"), fraSort), "txtSize");
    txtFrom_->setFixedWidth(56);
    txtSize_->setFixedWidth(56);
    ui::filterKeys(txtFrom_, ui::kDigitKeys);
    // The size may carry a percent sign, as in the default 50%, so that key is let through here
    // but not in the start box.
    ui::filterKeys(txtSize_, ui::kDigitKeys + QLatin1Char('%'));
    auto* lblFrom = ui::Named(new QLabel(QStringLiteral("条始，连续选取"), fraSort), "lblSortFrom");
    auto* lblOut = ui::Named(new QLabel(QStringLiteral("输出到："), fraSort), "lblOutput");
    txtOutput_ = ui::Named(new QLineEdit(fraSort), "txtOutput");
    auto* cmdBrowse = mouseUpButton(QStringLiteral("..."), "cmdBrowse", fraSort);
    cmdBrowse->setFixedWidth(32);
    auto* cmdSortB = mouseUpButton(QStringLiteral("批量排序选取"), "cmdSort", fraSort);
    cmdSortB->setMinimumWidth(96);
    {
        auto* g = new QGridLayout(fraSort);
        g->addWidget(chkSort_, 0, 0);
        g->addWidget(cboSort_, 0, 1, 1, 2);
        auto* dir = new QHBoxLayout;
        dir->addWidget(optSort0_);
        dir->addWidget(optSort1_);
        dir->addStretch();
        g->addLayout(dir, 1, 1, 1, 2);
        auto* range = new QHBoxLayout;
        range->addWidget(chkRange_);
        range->addWidget(txtFrom_);
        range->addWidget(lblFrom);
        range->addWidget(txtSize_);
        range->addStretch();
        g->addLayout(range, 2, 0, 1, 3);
        g->addWidget(lblOut, 3, 0);
        g->addWidget(txtOutput_, 3, 1);
        g->addWidget(cmdBrowse, 3, 2);
        g->addWidget(cmdSortB, 4, 1, 1, 2, Qt::AlignRight);
        g->setColumnStretch(1, 1);
        g->setRowStretch(5, 1);
    }

    // ---- 媒体文件
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), "fraFile");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmDisperseBat")), main_, fraFile);
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(list_);
    fraFile->setMinimumSize(600, 260);

    lblProgress_ = ui::Named(new QLabel(QStringLiteral("正在处理：1 Of 1 ..."), this), "lblProgress");
    lblProgress_->hide();
    auto* cmdCancel = mouseUpButton(QStringLiteral("取  消"), "cmdCancel", this);
    cmdCancel->setMinimumWidth(84);

    auto* top = new QHBoxLayout;
    top->addWidget(fraDisperse, 1);
    top->addWidget(fraSort, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblProgress_);
    bottom->addStretch();
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile, 1);
    lay->addLayout(top);
    lay->addLayout(bottom);

    connect(cmdDisperseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDisperse(); });
    connect(cmdSortB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdSort(); });
    connect(cmdBrowseDisperse, &QPushButton::clicked, this, [this] { browseDisperse(); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { browseSort(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    // A changed key would no longer find the value stored under the old one. txtFrom_ is bound as
    // a number but txtSize_ as text, because 50% is not a plain number.
    ui::SettingsBinder& b = binder_;
    b.position(this, QStringLiteral("DisperseBat_frmPosition1"));
    b.list(cboDisperse_, QStringLiteral("DisperseBat_Disperse"), 0);
    b.list(cboSortDisperse_, QStringLiteral("DisperseBat_SortTypeDisperse"), 0);
    b.check(chkSortDisperse_, QStringLiteral("DisperseBat_SortCheckDisperse"));
    b.exactOptions({optSortDisperse0_, optSortDisperse1_}, QStringLiteral("DisperseBat_SortDirectDisperse"));
    bindTrimmed(b, txtOutputDisperse_, QStringLiteral("DisperseBat_txtOutputDisperse"));
    b.list(cboSort_, QStringLiteral("DisperseBat_SortType"), 0);
    b.check(chkSort_, QStringLiteral("DisperseBat_SortCheck"));
    b.exactOptions({optSort0_, optSort1_}, QStringLiteral("DisperseBat_SortDirect"));
    b.number(txtFrom_, QStringLiteral("DisperseBat_SortFrom"));
    b.text(txtSize_, QStringLiteral("DisperseBat_SortSize"));
    b.check(chkRange_, QStringLiteral("DisperseBat_SortRangeCheck"));
    bindTrimmed(b, txtOutput_, QStringLiteral("DisperseBat_txtOutput"));
}

void frmDisperseBat::status(const QString& text) {
    // Without a main window the message is dropped.
    if (main_) main_->SetPanelText(text);
}

void frmDisperseBat::showProgressLine(int32_t i, int32_t n) {
    lblProgress_->setText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(n));
}

// Runs the callback over the files inside a run frame. The callback refers to a job that is local
// to the caller, so it must not be kept beyond this call. The caption labels the progress, and the
// done text goes into the final status together with the summary of the run.
void frmDisperseBat::runFiles(const QStringList& files, const QString& caption, const QString& done,
                              const std::function<batchfilter::BatFileOutcome(
                                  const QString& path, int32_t position, util::ListedInputs* listed)>& one) {
    // The sort keys measure the media under the current issue.
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CurrentIssue});
    if (!run) return;
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(n, true, caption);
        lblProgress_->show();
        // Shared by two of the callbacks below: the last one stores the index it is given, and the
        // first one passes it on with the path. This relies on RunMediaFiles announcing a file's
        // index before it has that file processed.
        int32_t position = 0;
        const batchfilter::BatRunSummary summary = batchfilter::RunMediaFiles(
            files,
            [&](const QString& path, util::ListedInputs* listed) { return one(path, position, listed); },
            [&](int32_t doneFiles) {
                run.setProgress(doneFiles);
                // Returning false tells the loop that the run was stopped. Otherwise the yield
                // lets waiting window events be handled before the run goes on.
                if (run.stopped()) return false;
                ui::yield();
                return true;
            },
            [&](int32_t i) {
                position = i;
                showProgressLine(i, n);
            });
        run.setStatus(batchfilter::BatRunStatus(summary, done));
    });
    lblProgress_->hide();
}

void frmDisperseBat::cmdDisperse() {
    if (busy()) return;
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        status(QStringLiteral("尚未添加媒体文件。"));
        return;
    }
    DisperseJob job;
    // A combo box with nothing selected has index -1, which gives k = 0 and is refused. Index 0
    // gives 1, and index 12 gives 13, the largest value accepted.
    job.k = cboDisperse_->currentIndex() + 1;
    if (job.k < 1 || job.k > 13) {
        status(QStringLiteral("离散化类型设置错误。"));
        return;
    }
    const int key = cboSortDisperse_->currentIndex();
    // Sort keys count from 1, so the first entry gives 1. If the box is unticked or no entry is
    // selected, sortKey keeps the value a new job starts with.
    if (chkSortDisperse_->isChecked() && key >= 0 && key < cboSortDisperse_->count()) job.sortKey = key + 1;
    job.descending = optSortDisperse1_->isChecked();
    job.outputFolder = batchfilter::BatOutputFolder(txtOutputDisperse_->text());
    if (job.outputFolder.isEmpty()) {
        status(QStringLiteral("输出文件夹设置错误。") + util::FolderFailureText(txtOutputDisperse_->text()));
        return;
    }
    job.fileCount = int32_t(files.size());
    runFiles(files, QStringLiteral(" 批量离散化 "), QStringLiteral("批量媒体离散化处理完毕"),
             [&](const QString& path, int32_t position, util::ListedInputs* listed) {
                 // The yield passed in here lets events be handled while a single file is being
                 // worked on. A button press can therefore arrive in the middle of a run, which is
                 // why both commands begin with the busy test.
                 return DisperseMediaFile(
                     path, job, position, [] { ui::yield(); }, listed);
             });
}

void frmDisperseBat::cmdSort() {
    if (busy()) return;
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        status(QStringLiteral("尚未添加媒体文件。"));
        return;
    }
    SortSelectJob job;
    const int key = cboSort_->currentIndex();
    if (chkSort_->isChecked() && key >= 0 && key < cboSort_->count()) job.sortKey = key + 1;
    job.descending = optSort1_->isChecked();
    // With the box unticked the two texts are not read, so bad text in them cannot block the run,
    // and job.range keeps its initial value. A range that is read can fail in two ways: false
    // gives the general message, while a vb::Error supplies its own description.
    if (chkRange_->isChecked()) {
        try {
            if (!ParseSelectRange(txtFrom_->text(), txtSize_->text(), job.range)) {
                status(QStringLiteral("媒体选取区间设置错误。"));
                return;
            }
        } catch (const vb::Error& e) {
            status(e.description);
            return;
        }
    }
    job.outputFolder = batchfilter::BatOutputFolder(txtOutput_->text());
    if (job.outputFolder.isEmpty()) {
        status(QStringLiteral("输出文件夹设置错误。") + util::FolderFailureText(txtOutput_->text()));
        return;
    }
    // Reached only when all the checks have passed, so a refused press does not get as far as
    // preparing these folders.
    MakeSelectFolders(job.outputFolder);
    job.fileCount = int32_t(files.size());
    runFiles(files, QStringLiteral(" 批量排序选取 "), QStringLiteral("批量媒体批量排序选取完毕。"),
             [&](const QString& path, int32_t position, util::ListedInputs* listed) {
                 return SortSelectMediaFile(
                     path, job, position, [] { ui::yield(); }, listed);
             });
}

// The dialog starts at the folder named in the box if it exists, otherwise with no start folder.
// The answer is cut at the first NUL character, and the box changes only if the rest names an
// existing folder, so an empty answer keeps the old text.
void frmDisperseBat::browseInto(QLineEdit* box) {
    const QString current = box->text();
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择输出文件夹："), start);
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    box->setText(chosen);
}

void frmDisperseBat::browseDisperse() { browseInto(txtOutputDisperse_); }
void frmDisperseBat::browseSort() { browseInto(txtOutput_); }

void frmDisperseBat::unload() {
    // A failure in the list is caught here so that the window's own settings are still saved
    // afterwards.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmDisperseBat::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange when a window gains activation and also when it loses it. The
    // isActiveWindow test picks out the gain, so the list is not activated as the window goes to
    // the back.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterDisperseBatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmDisperseBat>(QStringLiteral("frmDisperseBat"), services);
}

}  // namespace selecttool
