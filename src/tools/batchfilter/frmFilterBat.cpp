/*
 * Builds the window's controls, turns them into one condition, one selection and one file list,
 * and hands these to the engine for a run over the listed files. Both commands go through
 * prepare() first, so a missing condition or an empty list ends them with a status text before a
 * run starts. A RunScope then surrounds the work, and its lambdas move the progress line, let
 * events through and answer a stop. Controls are created and bound to their setting keys in
 * build(), which has to come before the constructor loads stored text and settings. unload()
 * passes on the same files and keys that the constructor read.
 */
#include "tools/batchfilter/frmFilterBat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace batchfilter {

namespace frmFilterBat_detail {

// The constructor reads the remembered history rows under these two keys and unload() passes the
// same two on, so a key changed in one place alone would lose the user's row.
const QString kMediaKey = QStringLiteral("FilterBat_ComboIndexMedia");
const QString kAuthorKey = QStringLiteral("FilterBat_ComboIndexAuthor");
const QString kExtractKey = QStringLiteral("FilterBat_ExtractFile");
const QString kCaption = QStringLiteral(" 批量媒体过滤 ");

// frmFilterCorvel names the same two side files, mlst and alst, so both windows work on one media
// history and one author history. The condition file below is separate for each window.
QString mediaHistoryFile() { return app::SideFile(QStringLiteral("mlst")); }
QString authorHistoryFile() { return app::SideFile(QStringLiteral("alst")); }
QString conditionFile() { return app::SideFile(QStringLiteral("FilterBat.txt")); }

// The object name is set so that a control can be found by name, and autoDefault is turned off
// because Qt otherwise lets Enter press a push button inside a dialog.
ui::MouseUpButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new ui::MouseUpButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace frmFilterBat_detail

using namespace frmFilterBat_detail;

frmFilterBat::frmFilterBat(MainServices* main, QWidget* parent)
    : FilterFrame(QStringLiteral("frmFilterBat"), main, parent) {
    // Comes before everything else here: the steps below use panel_ and the bindings that build()
    // makes.
    build();
    // Opening, each step on its own: the condition file, the histories with their remembered
    // rows, then the stored settings of the frame and of the sort and output controls.
    try {
        const QString path = conditionFile();
        if (QFile::exists(path)) {
            // readText reports failure through ok. With a missing or unreadable file nothing is
            // applied, and the panel keeps the state build() gave it.
            bool ok = false;
            const QString text = text::readText(path, &ok);
            if (ok) panel_->applyConditionText(text);
        }
    } catch (...) {
    }
    try {
        // Has its own try so that a failure here, or one in the condition file above, does not
        // keep the stored settings from being loaded.
        panel_->loadHistories(mediaHistoryFile(), authorHistoryFile(), kMediaKey, kAuthorKey);
    } catch (...) {
    }
    // Runs last because build() has by now given the controls their defaults and registered them
    // with the binder; stored values are laid over those defaults.
    loadSettings();
}

// Creates the controls from top to bottom, connects the buttons and finally binds the controls to
// their settings. It runs once, from the constructor, and the checked states and texts set here
// are what a first start shows.
void frmFilterBat::build() {
    auto* body = new QVBoxLayout(this->body());
    body->setContentsMargins(0, 0, 0, 0);

    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this->body());
    fraFilter->setObjectName(QStringLiteral("fraFilter"));
    panel_ = new ConditionPanel(FilterBat14Schema(), main(), true, fraFilter);
    // Both switches are set before the constructor hands the stored condition text to the panel,
    // so that text is already read under them.
    panel_->emptyImportSaysEmpty = true;
    panel_->unreadablePositionIsFirst = true;
    auto* filterLay = new QVBoxLayout(fraFilter);
    filterLay->addWidget(panel_);
    body->addWidget(fraFilter);

    auto* fraSort = new QGroupBox(QStringLiteral(" 媒体排序 "), this->body());
    fraSort->setObjectName(QStringLiteral("fraSort"));
    chkSort_ = new QCheckBox(QStringLiteral("排序，按："), fraSort);
    chkSort_->setObjectName(QStringLiteral("chkSort"));
    chkSort_->setChecked(true);
    cboSort_ = new QComboBox(fraSort);
    cboSort_->setObjectName(QStringLiteral("cboSort"));
    // The order of these names carries meaning: selection() turns row 0 into sort key 1, row 1
    // into key 2 and so on. Names and engine keys have to stay in step.
    cboSort_->addItems(BatSortKeyNames());
    cboSort_->setCurrentIndex(0);
    optSort1_ = new QRadioButton(QStringLiteral("降序"), fraSort);
    optSort1_->setObjectName(QStringLiteral("optSort_1"));
    optSort0_ = new QRadioButton(QStringLiteral("升序"), fraSort);
    optSort0_->setObjectName(QStringLiteral("optSort_0"));
    // The two radio buttons share fraSort as parent, which makes them exclusive in Qt: checking
    // one clears the other, so the direction can be read from optSort1_ alone.
    optSort0_->setChecked(true);
    chkRange_ = new QCheckBox(QStringLiteral("选取，从第"), fraSort);
    chkRange_->setObjectName(QStringLiteral("chkRange"));
    chkRange_->setChecked(true);
    txtFrom_ = new QLineEdit(QStringLiteral("1"), fraSort);
    txtFrom_->setObjectName(QStringLiteral("txtFrom"));
    txtSize_ = new QLineEdit(QStringLiteral("100"), fraSort);
    txtSize_->setObjectName(QStringLiteral("txtSize"));
    for (QLineEdit* e : {txtFrom_, txtSize_}) {
        e->setFixedWidth(64);
        // The filter keeps typing to digits but does not rule out an empty box, so selection()
        // still has to cope with text that gives no number.
        ui::filterKeys(e, ui::kDigitKeys);
    }
    auto* lblSort0 = new QLabel(QStringLiteral("条开始，连续选取"), fraSort);
    lblSort0->setObjectName(QStringLiteral("lblSort_0"));
    auto* lblSort2 = new QLabel(QStringLiteral("条。"), fraSort);
    lblSort2->setObjectName(QStringLiteral("lblSort_2"));
    auto* sortLay = new QGridLayout(fraSort);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(chkSort_);
    cboSort_->setMinimumWidth(180);
    row1->addWidget(cboSort_);
    row1->addSpacing(16);
    row1->addWidget(optSort1_);
    row1->addWidget(optSort0_);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->addWidget(chkRange_);
    row2->addWidget(txtFrom_);
    row2->addWidget(lblSort0);
    row2->addWidget(txtSize_);
    row2->addWidget(lblSort2);
    row2->addStretch();
    sortLay->addLayout(row1, 0, 0);
    sortLay->addLayout(row2, 1, 0);

    // The output choices join the frame's output group beside the folder box.
    chkEntire_ = new QCheckBox(QStringLiteral("整体输出"));
    chkEntire_->setObjectName(QStringLiteral("chkEntire"));
    chkEntire_->setChecked(true);
    chkOneByOne_ = new QCheckBox(QStringLiteral("逐条输出"));
    chkOneByOne_->setObjectName(QStringLiteral("chkOneByOne"));
    chkOneByOne_->setChecked(true);
    // The group belongs to the frame and is looked up by its object name. Renaming it there would
    // leave these two boxes out of the output group.
    if (auto* fraSetting = findChild<QGroupBox*>(QStringLiteral("fraSetting"))) {
        chkEntire_->setParent(fraSetting);
        chkOneByOne_->setParent(fraSetting);
        if (auto* lay = qobject_cast<QBoxLayout*>(fraSetting->layout())) {
            // The order of the insertions matters. chkOneByOne_ goes to index 0, chkEntire_ then
            // takes index 0 and pushes it to 1, and the spacing at index 2 separates both from the
            // folder controls that were there before.
            lay->insertWidget(0, chkOneByOne_);
            lay->insertWidget(0, chkEntire_);
            lay->insertSpacing(2, 12);
        }
    }

    auto* middle = new QHBoxLayout;
    middle->addWidget(fraSort, 1);
    body->addLayout(middle);

    auto* bar = new QHBoxLayout;
    lblProgress_ = new QLabel(QStringLiteral("过滤：100 Of 100"), this->body());
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    // The label stays hidden outside a run; its first text is replaced by showProgressLine() once
    // files are being handled.
    lblProgress_->hide();
    bar->addWidget(lblProgress_);
    bar->addStretch();
    auto* cmdExport = button(QStringLiteral("导出条件"), "cmdExport", this->body());
    auto* cmdImport = button(QStringLiteral("导入条件"), "cmdImport", this->body());
    auto* cmdFilterB = button(QStringLiteral("批量过滤"), "cmdFilter", this->body());
    auto* cmdExtractB = button(QStringLiteral("合并提取"), "cmdExtract", this->body());
    for (QWidget* b : {static_cast<QWidget*>(cmdExport), static_cast<QWidget*>(cmdImport),
                       static_cast<QWidget*>(cmdFilterB), static_cast<QWidget*>(cmdExtractB)}) {
        b->setMinimumWidth(84);
        bar->addWidget(b);
    }
    body->addLayout(bar);
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel_->exportConditions(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel_->importConditions(); });
    connect(cmdFilterB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter(); });
    connect(cmdExtractB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExtract(); });

    // Each binding ties a control to a fixed key. The keys are what a later start looks up, so
    // renaming one makes the window forget that choice.
    ui::SettingsBinder& b = binder();
    b.position(this, QStringLiteral("FilterBat_frmPos1"));
    b.list(cboSort_, QStringLiteral("FilterBat_SortType"), 0);
    // The direction is read back from "0" or "1" exactly; any other text leaves 升序.
    b.custom(
        QStringLiteral("FilterBat_SortDirect"),
        [this](const QString& t) {
            if (t == QLatin1String("0")) optSort0_->setChecked(true);
            if (t == QLatin1String("1")) optSort1_->setChecked(true);
        },
        [this] { return optSort1_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });
    b.number(txtFrom_, QStringLiteral("FilterBat_SortFrom"));
    b.number(txtSize_, QStringLiteral("FilterBat_SortSize"));
    b.check(chkSort_, QStringLiteral("FilterBat_SortCheck"));
    b.check(chkRange_, QStringLiteral("FilterBat_SortRangeCheck"));
    b.check(chkEntire_, QStringLiteral("FilterBat_chkEntire"));
    b.check(chkOneByOne_, QStringLiteral("FilterBat_chkOneByOne"));
}

// Reads the sort and slice controls afresh on each call and keeps nothing. Callers wrap it in a
// try, because the conversion of the two numbers can raise vb::Error.
BatSelection frmFilterBat::selection() const {
    BatSelection s;
    const int i = cboSort_->currentIndex();
    // Key 0 stands for unsorted, hence the shift by one: the first row gives 1. An unticked box,
    // or a combo without a current row (index -1), leaves the key at 0.
    if (chkSort_->isChecked() && i >= 0 && i < cboSort_->count()) s.sortKey = i + 1;
    s.descending = optSort1_->isChecked();
    if (chkRange_->isChecked()) {
        const auto from = vb::parseNumber(txtFrom_->text());
        const auto size = vb::parseNumber(txtSize_->text());
        // The slice needs both numbers. With an empty start box and a size of 100 neither is taken
        // over, and the run goes on as if 选取 were not ticked.
        if (from && size) {
            s.first = vb::CLng(*from);
            // CLng raises for a value above 2147483647, so ten digits such as 9999999999 end the
            // command with an error text instead of a wrong size.
            s.size = vb::CLng(*size);
        }
    }
    return s;
}

// Combines the two boxes as bit flags, so both kinds of output can be asked for in one run. The
// result is 0 when neither is ticked, which cmdFilter() refuses.
int frmFilterBat::outputMode() const {
    return (chkEntire_->isChecked() ? kBatWhole : 0) | (chkOneByOne_->isChecked() ? kBatOneByOne : 0);
}

// Checks the condition first and the file list second, and shows just the first problem it meets.
// The results go to the caller's own variables and also to condition_ and files_.
bool frmFilterBat::prepare(filter::cFilter& condition, QStringList& files) {
    condition = panel_->buildFilter();  // may raise: a whole number beyond a Long
    // Stored before the check, so lastCondition() also gives a condition that was refused. files_
    // still holds the earlier list in that case.
    condition_ = condition;
    if (!condition.FilterOK()) {
        if (main()) main()->SetPanelText(QStringLiteral("未设置过滤条件，或过滤条件设置错误。"));
        return false;
    }
    files = fileList()->GetListFiles();
    files_ = files;
    if (files.isEmpty()) {
        if (main()) main()->SetPanelText(QStringLiteral("尚未添加媒体文件。"));
        return false;
    }
    return true;
}

// i counts from 1, so the third of ten files reads 3 Of 10.
void frmFilterBat::showProgressLine(int32_t i, int32_t n) {
    lblProgress_->setText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(n));
}

// Gathers everything the run needs into local variables first, then starts the run. Controls
// changed while events are let through therefore do not alter the condition, the slice, the folder
// or the output mode of the run in progress.
void frmFilterBat::cmdFilter() {
    // A second press while a run goes on is ignored before anything is read, so the run
    // keeps its condition and its file list.
    if (busy()) return;
    filter::cFilter condition;
    QStringList files;
    BatSelection sel;
    int mode = 0;
    QString folder;
    try {
        // prepare() has already shown its reason when it returns false, so nothing is added here.
        if (!prepare(condition, files)) return;
        mode = outputMode();
        if (mode == 0) {
            if (main()) main()->SetPanelText(QStringLiteral("尚未勾选输出方式(整体/逐条)。"));
            return;
        }
        sel = selection();
        // The folder is worked out inside the try, together with the other values that can raise,
        // so a vb::Error from it ends up in the status text and no run begins.
        folder = BatOutputFolder(output()->text());
    } catch (const vb::Error& e) {
        if (main()) main()->SetPanelText(e.description);
        return;
    }

    // The conditions measure the media under the current issue and switch the expectation basis.
    kit::RunScope run(*this, kit::Reporter::Main(main()),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // The scope can refuse to start; nothing has been shown or written by then, so leaving is
    // enough.
    if (!run) return;
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(n, true, kCaption);
        lblProgress_->show();
        const BatRunSummary summary = FilterMediaFiles(
            files, condition, sel, folder, mode,
            [&](int32_t done) {
                // The finished file is counted before the stop is looked at: a stop during the
                // third of ten files leaves the bar at 3. False tells the engine not to go on, and
                // the yield lets a press of Cancel arrive between files.
                run.setProgress(done);
                if (run.stopped()) return false;
                ui::yield();
                return true;
            },
            [] { ui::yield(); }, [&](int32_t i) { showProgressLine(i, n); });
        run.setStatus(BatRunStatus(summary));
    });
    // Placed after exec so that the label goes away however the work inside ended, once exec
    // returns.
    lblProgress_->hide();
}

// Asks for the target file before the run, collects the templates of all listed files in one
// table, and writes that table once at the end. Unlike cmdFilter() it looks neither at the output
// boxes nor at the folder.
void frmFilterBat::cmdExtract() {
    if (busy()) return;
    filter::cFilter condition;
    QStringList files;
    BatSelection sel;
    try {
        if (!prepare(condition, files)) return;
    } catch (const vb::Error& e) {
        if (main()) main()->SetPanelText(e.description);
        return;
    }
    QString start = settings::GetSetting(kExtractKey);
    // A stored name holding a null character cannot be a usable path, so the dialog opens without
    // a suggestion.
    if (start.contains(QChar(0))) start.clear();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("媒体数据保存为");
    req.fileName = start;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog and an accepted one without a file both give an empty name, which ends
    // the command before the setting is touched.
    const QString chosen = r.accepted && !r.files.isEmpty() ? r.files.front() : QString();
    if (chosen.isEmpty()) return;
    // Saves the name the user chose, not the numbered one that may replace it below, so the next
    // dialog offers the user's own choice again.
    settings::SaveSetting(kExtractKey, chosen);
    // A listed media file chosen as the table stays: the table takes a numbered name.
    bool renamed = false;
    const QString target = util::ListedInputs(files).avoid(chosen, &renamed);
    try {
        // Read after the dialog, so the run uses the sort and slice values as they stand once a
        // target has been chosen.
        sel = selection();
    } catch (const vb::Error& e) {
        if (main()) main()->SetPanelText(e.description);
        return;
    }
    // The conditions measure the media under the current issue and switch the expectation basis.
    kit::RunScope run(*this, kit::Reporter::Main(main()),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        // One table serves the whole run: templates from different files are added to the same
        // counts, which is why nothing is written inside the loop.
        MediaTemplateTable table;
        run.startProgress(n, true, kCaption);
        lblProgress_->show();
        for (int32_t i = 1; i <= n; ++i) {
            showProgressLine(i, n);
            table.add(ExtractMediaTemplates(files[i - 1], condition, sel, [] { ui::yield(); }));
            run.setProgress(i);
            // Leaves the loop but not the job. A stop after three of ten files still writes the
            // table gathered from those three.
            if (run.stopped()) break;
            ui::yield();
        }
        lblProgress_->hide();
        // Returns before the write, so a chosen file that already exists keeps its content when
        // nothing was selected.
        if (table.empty()) {
            run.setStatus(QStringLiteral("没有符合条件的媒体数据。"));
            return;
        }
        // The lines take their name from the bet-count box as it reads now, at the end.
        const QString name = MediaTemplateName(panel_->box(QStringLiteral("注数范围"))->text());
        QString why;
        // A failed write is raised rather than shown here. That skips the completion text below
        // and leaves the report of the error to the run.
        if (!text::writeTextAtomic(target, table.text(name), &why))
            throw vb::Error(75, QStringLiteral("QuarnelbyCenter.FilterBat"),
                            text::failedWriteText(QStringLiteral("无法写入文件"), target, why));
        run.setStatus(util::ListedInputs::WithRenamedNote(
            QStringLiteral("媒体数据提取完毕，提取媒体数据：%1条。").arg(table.size()), renamed ? 1 : 0));
    });
    lblProgress_->hide();
}

// Passes the same files and keys as the constructor used, in the same roles, so that what is kept
// at closing is what the next opening looks for.
void frmFilterBat::unload() {
    unloadWithConditions(*panel_, mediaHistoryFile(), authorHistoryFile(), kMediaKey, kAuthorKey,
                         conditionFile());
}

void RegisterBatchFilterWindows(std::function<MainServices*()> services) {
    // The registered name equals the one the constructor gives to FilterFrame; keep the two alike.
    ui::AddDeleteOnCloseWindow<frmFilterBat>(QStringLiteral("frmFilterBat"), services);
}

}  // namespace batchfilter
