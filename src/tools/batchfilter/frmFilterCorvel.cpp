/*
 * Offers three runs over the listed media files: a selection that writes output, a statistic that
 * only fills the list, and a custom selection that does without the condition panel. The first two
 * share runSelection(), where one flag decides about output, free positions and the last column.
 * prepare() checks condition, files and counts before a run begins. During the run the engine
 * calls back through hooks that write averages into the list rows, move the progress and pass on a
 * stop. cmdSelect() loops over the files itself and fills the same kind of summary.
 */
#include "tools/batchfilter/frmFilterCorvel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "filter/ValueSets.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace batchfilter {

namespace frmFilterCorvel_detail {

// These keys belong to this window alone, although the history files below are also used by
// frmFilterBat: the lists are common, the remembered rows are not.
const QString kMediaKey = QStringLiteral("FilterCorvel_ComboIndexMedia");
const QString kAuthorKey = QStringLiteral("FilterCorvel_ComboIndexAuthor");

QString mediaHistoryFile() { return app::SideFile(QStringLiteral("mlst")); }
QString authorHistoryFile() { return app::SideFile(QStringLiteral("alst")); }
// A condition file of its own keeps this window's conditions apart from those of frmFilterBat,
// whose panel is built from a different schema.
QString conditionFile() { return app::SideFile(QStringLiteral("FilterCorvel.txt")); }

// autoDefault is switched off because Qt otherwise lets Enter press a push button in a dialog, and
// here a press can start a long run.
ui::MouseUpButton* corvelButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new ui::MouseUpButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    return b;
}

QLabel* corvelLabel(const QString& caption, const char* name, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The columns the runs fill.
enum Column { kFront = 2, kBack = 3, kDiff = 4, kJoint = 5 };

}  // namespace frmFilterCorvel_detail

namespace cd = frmFilterCorvel_detail;

frmFilterCorvel::frmFilterCorvel(MainServices* main, QWidget* parent)
    : FilterFrame(QStringLiteral("frmFilterCorvel"), main, parent) {
    // The panel and the bindings have to exist before stored text and settings can be put into
    // them.
    build();
    // Opening, each step on its own: the condition file, the histories with their remembered
    // rows, then the stored settings of the frame and of the order controls.
    try {
        const QString path = cd::conditionFile();
        if (QFile::exists(path)) {
            bool ok = false;
            const QString text = text::readText(path, &ok);
            // Text is applied only after a successful read; otherwise the panel stays as build()
            // left it.
            if (ok) panel_->applyConditionText(text);
        }
    } catch (...) {
    }
    try {
        // A failure in the histories is swallowed here so that the window still opens and the
        // settings below are still loaded.
        panel_->loadHistories(cd::mediaHistoryFile(), cd::authorHistoryFile(), cd::kMediaKey, cd::kAuthorKey);
    } catch (...) {
    }
    loadSettings();
}

// Lays out condition panel, order row and command bar, connects the five commands and binds the
// controls to their keys. Defaults are set here first, since loadSettings() later puts stored
// values over them.
void frmFilterCorvel::build() {
    auto* body = new QVBoxLayout(this->body());
    body->setContentsMargins(0, 0, 0, 0);

    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this->body());
    fraFilter->setObjectName(QStringLiteral("fraFilter"));
    panel_ = new ConditionPanel(Select12Schema(), main(), false, fraFilter);
    // Set before the constructor applies the stored condition text, so the panel reads that text
    // with both switches on.
    panel_->emptyImportSaysEmpty = true;
    panel_->unreadablePositionIsFirst = true;
    auto* filterLay = new QVBoxLayout(fraFilter);
    filterLay->addWidget(panel_);
    body->addWidget(fraFilter);

    auto* fraSort = new QGroupBox(QStringLiteral(" 媒体排序 "), this->body());
    fraSort->setObjectName(QStringLiteral("fraSort"));
    chkSort_ = new QCheckBox(QStringLiteral("升序排列，按："), fraSort);
    chkSort_->setObjectName(QStringLiteral("chkSort"));
    chkSort_->setChecked(true);
    cboSort_ = new QComboBox(fraSort);
    cboSort_->setObjectName(QStringLiteral("cboSort"));
    // orderCode() derives the code from the row number, so the order of these names must match the
    // codes the engine expects, beginning with 1.
    cboSort_->addItems(CorvelSortKeyNames());
    cboSort_->setCurrentIndex(0);
    cboSort_->setMinimumWidth(160);
    txtTop_ = new QLineEdit(QStringLiteral("100"), fraSort);
    txtTop_->setObjectName(QStringLiteral("txtTop"));
    txtBottom_ = new QLineEdit(QStringLiteral("100"), fraSort);
    txtBottom_->setObjectName(QStringLiteral("txtBottom"));
    for (QLineEdit* e : {txtTop_, txtBottom_}) {
        e->setFixedWidth(56);
        // Digits only, but a box can still be emptied; prepare() therefore has both texts checked
        // before they are used.
        ui::filterKeys(e, ui::kDigitKeys);
    }
    chkMerge_ = new QCheckBox(QStringLiteral("合并"), fraSort);
    chkMerge_->setObjectName(QStringLiteral("chkMerge"));
    chkMerge_->setChecked(true);
    chkSelFree_ = new QCheckBox(QStringLiteral("自由选取："), fraSort);
    chkSelFree_->setObjectName(QStringLiteral("chkSelFree"));
    // The sample shows the accepted form, single positions and a range separated by commas. It has
    // no effect until chkSelFree_ is ticked.
    txtSelFree_ = new QLineEdit(QStringLiteral("2,6,8,11-20"), fraSort);
    txtSelFree_->setObjectName(QStringLiteral("txtSelFree"));
    txtSelFree_->setMinimumWidth(120);
    // Comma and hyphen are let through besides the digits because the text is a list, not one
    // number.
    ui::filterKeys(txtSelFree_, QStringLiteral("0123456789,-"));
    auto* sortLay = new QHBoxLayout(fraSort);
    sortLay->addWidget(chkSort_);
    sortLay->addWidget(cboSort_);
    sortLay->addSpacing(12);
    sortLay->addWidget(cd::corvelLabel(QStringLiteral("选取前："), "lblSort_0", fraSort));
    sortLay->addWidget(txtTop_);
    sortLay->addWidget(cd::corvelLabel(QStringLiteral("条，及后："), "lblSort_1", fraSort));
    sortLay->addWidget(txtBottom_);
    sortLay->addWidget(cd::corvelLabel(QStringLiteral("条。"), "lblSort_2", fraSort));
    sortLay->addSpacing(12);
    sortLay->addWidget(chkMerge_);
    sortLay->addSpacing(12);
    sortLay->addWidget(chkSelFree_);
    sortLay->addWidget(txtSelFree_, 1);
    body->addWidget(fraSort);

    auto* bar = new QHBoxLayout;
    lblProgress_ = new QLabel(QStringLiteral("过滤：100 Of 100"), this->body());
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    lblProgress_->hide();
    bar->addWidget(lblProgress_);
    bar->addStretch();
    auto* cmdExport = cd::corvelButton(QStringLiteral("导出条件"), "cmdExport", this->body());
    auto* cmdImport = cd::corvelButton(QStringLiteral("导入条件"), "cmdImport", this->body());
    auto* cmdStatB = cd::corvelButton(QStringLiteral("批量统计"), "cmdStat", this->body());
    auto* cmdSelectB = cd::corvelButton(QStringLiteral("定制选取"), "cmdSelect", this->body());
    auto* cmdFilterB = cd::corvelButton(QStringLiteral("批量选取"), "cmdFilter", this->body());
    // The element type is spelled out so that the different button pointers are treated as plain
    // widgets; the order here is their order in the bar.
    for (QWidget* b : std::initializer_list<QWidget*>{cmdExport, cmdImport, cmdStatB, cmdSelectB, cmdFilterB})
        bar->addWidget(b);
    body->addLayout(bar);
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel_->exportConditions(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel_->importConditions(); });
    connect(cmdFilterB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter(); });
    connect(cmdStatB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStat(); });
    // The one command that needs the key state of the click: cmdSelect() changes its selection by
    // it, while the other handlers drop it.
    connect(cmdSelectB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdSelect(shift); });

    ui::SettingsBinder& b = binder();
    b.custom(
        QStringLiteral("FilterCorvel_txtSelFree"),
        [this](const QString& v) {
            // An empty stored text is passed over, so the sample from above stays in the box
            // instead of being wiped on a first start.
            if (!v.isEmpty()) txtSelFree_->setText(v);
        },
        [this] { return txtSelFree_->text(); });
    b.check(chkMerge_, QStringLiteral("FilterCorvel_chkMerge"));
    b.check(chkSelFree_, QStringLiteral("FilterCorvel_chkSelFree"));
    b.position(this, QStringLiteral("FilterCorvel_frmPos2"));
    b.list(cboSort_, QStringLiteral("FilterCorvel_SortType"), 0);
    b.number(txtTop_, QStringLiteral("FilterCorvel_txtTop"));
    b.number(txtBottom_, QStringLiteral("FilterCorvel_txtBottom"));
    b.check(chkSort_, QStringLiteral("FilterCorvel_SortCheck"));
}

// Gives the combo row plus one, or 0 for no ordering. Row 2 yields 3; an unticked box or a combo
// without a current row yields 0.
int frmFilterCorvel::orderCode() const {
    const int i = cboSort_->currentIndex();
    return chkSort_->isChecked() && i >= 0 && i < cboSort_->count() ? i + 1 : 0;
}

// Checks condition, file list and counts in that order and stops at the first that fails, with its
// text on the status line. The caller's variables are complete only when it returns true.
bool frmFilterCorvel::prepare(filter::cFilter& condition, QStringList& files, CorvelSelection& sel) {
    const auto say = [this](const QString& t) {
        if (main()) main()->SetPanelText(t);
    };
    condition = panel_->buildFilter(true);  // may raise: a bound beyond its type
    // Kept before the check, so lastCondition() can also return a condition that was turned down.
    condition_ = condition;
    if (!condition.FilterOK()) {
        say(QStringLiteral("未设置过滤条件，或过滤条件设置错误。"));
        return false;
    }
    files = fileList()->GetListFiles();
    files_ = files;
    if (files.isEmpty()) {
        say(QStringLiteral("尚未添加媒体文件。"));
        return false;
    }
    sel.orderCode = orderCode();
    // One call does two things: it puts the front and back counts into sel and returns an error
    // text, empty when both are usable. The statistics run passes through here too, so it needs
    // valid counts as well.
    const QString countError = CorvelCountsError(txtTop_->text(), txtBottom_->text(), sel.front, sel.back);
    if (!countError.isEmpty()) {
        say(countError);
        return false;
    }
    return true;
}

void frmFilterCorvel::showProgressLine(int32_t i, int32_t n) {
    lblProgress_->setText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(n));
}

// Writes the averages of file i into its list row. i counts from 1 and tree rows from 0, so file 1
// goes to row 0.
void frmFilterCorvel::setRow(int32_t i, const CorvelAverages& a, bool statistics) {
    // A file whose two averages are 0 (no survivor, no usable result, a failure) keeps its row.
    if (a.front == 0 && a.back == 0) return;
    QTreeWidgetItem* it = fileList()->view()->topLevelItem(i - 1);
    // topLevelItem returns null when the list has no such row, in which case the averages have
    // nowhere to go.
    if (!it) return;
    it->setText(cd::kFront, CorvelAverageText(a.front));
    it->setText(cd::kBack, CorvelAverageText(a.back));
    // Front minus back: averages of 12 and 9 give 3, and a higher back average gives a negative
    // value.
    it->setText(cd::kDiff, CorvelAverageText(a.front - a.back));
    // A selection run leaves this column as an earlier statistics run filled it. A statistics run
    // clears it when there is no joint average, so no old figure stays beside new ones.
    if (statistics) it->setText(cd::kJoint, a.joint != 0 ? CorvelAverageText(a.joint) : QString());
}

// Does the work of both cmdFilter() and cmdStat(). With statistics set, output keeps its default
// value and the free positions are never read, and the caption, the last column and the final text
// differ.
void frmFilterCorvel::runSelection(bool statistics) {
    // A second press while a run goes on is ignored before anything is read, so the run
    // keeps its condition, its file list and its free positions.
    if (busy()) return;
    filter::cFilter condition;
    QStringList files;
    CorvelSelection sel;
    CorvelOutput output;
    try {
        if (!prepare(condition, files, sel)) return;
        if (!statistics) {
            // Folder and free positions are read once, inside the try, so a vb::Error from either
            // is shown and no run begins.
            output = CorvelOutputFolder(this->output()->text());
            if (chkSelFree_->isChecked()) sel.freePositions = filter::Str2Set(txtSelFree_->text());
        }
    } catch (const vb::Error& e) {
        if (main()) main()->SetPanelText(e.description);
        return;
    }

    // The conditions and the expectation order measure the media under the current issue.
    kit::RunScope run(*this, kit::Reporter::Main(main()),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // A refused start ends the command here, before the progress line appears.
    if (!run) return;
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(n, true,
                          statistics ? QStringLiteral(" 批量媒体统计 ") : QStringLiteral(" 批量媒体选取 "));
        lblProgress_->show();
        // The hooks hold references to locals of this function, so they may be called only while
        // the engine call below is running.
        CorvelRunHooks hooks;
        hooks.before = [&](int32_t i) { showProgressLine(i, n); };
        // Asked through a hook instead of being copied beforehand, so the engine sees the box as
        // it stands at the moment of the question. The result box text below works the same way
        // and is empty without main services.
        hooks.merge = [this] { return chkMerge_->isChecked(); };
        hooks.result = [this] { return main() ? main()->ResultBoxText() : QString(); };
        hooks.row = [&](int32_t i, const CorvelAverages& a) { setRow(i, a, statistics); };
        hooks.each = [&](int32_t done) {
            // Progress is set before the stop is checked, so the file just finished still counts.
            // Returning false asks the engine to end; the yield gives a press of Cancel the chance
            // to be noticed before the next file.
            run.setProgress(done);
            if (run.stopped()) return false;
            ui::yield();
            return true;
        };
        hooks.yield = [] { ui::yield(); };
        const BatRunSummary summary = FilterSelectMediaFiles(files, condition, sel, output, hooks);
        // Done once after the engine returns, when the rows have their final texts, rather than
        // after each row.
        fileList()->fitColumns();
        run.setStatus(BatRunStatus(summary, statistics ? QStringLiteral("批量媒体统计完毕")
                                                       : QStringLiteral("批量媒体过滤选取完毕")));
    });
    // Stands outside the lambda so that the label is hidden whichever way the work ended, once
    // exec has returned.
    lblProgress_->hide();
}

void frmFilterCorvel::cmdFilter() { runSelection(false); }

void frmFilterCorvel::cmdStat() { runSelection(true); }

// Takes neither condition nor counts nor order from the controls, which is why it skips prepare()
// and leaves condition_ unchanged. It needs just the file list, the folder and the key state.
void frmFilterCorvel::cmdSelect(int shift) {
    if (busy()) return;
    const QStringList files = fileList()->GetListFiles();
    if (files.isEmpty()) {
        if (main()) main()->SetPanelText(QStringLiteral("尚未添加媒体文件。"));
        return;
    }
    files_ = files;
    // Any of the three lowest bits counts: a state of 0 gives false, 2 or 5 gives true, and 8
    // gives false because that bit lies outside the mask.
    const bool reversed = (shift & 7) != 0;
    const CorvelOutput output = CorvelOutputFolder(this->output()->text());
    // The conditions and the expectation order measure the media under the current issue.
    kit::RunScope run(*this, kit::Reporter::Main(main()),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(n, true, QStringLiteral(" 媒体定制选取 "));
        lblProgress_->show();
        BatRunSummary summary;
        // One object is used for all files of the run, so its count of renamed outputs grows from
        // file to file. The summary below therefore takes the count over by assignment; adding it
        // up would count earlier ones again.
        util::ListedInputs listed(files);
        for (int32_t i = 1; i <= n; ++i) {
            showProgressLine(i, n);
            const CustomOutcome r = CustomSelectMediaFile(
                files[i - 1], reversed, output, [] { ui::yield(); }, &listed);
            summary.renamed = listed.renamed();
            // A failed file does not end the run. If files 2 and 5 fail, both are listed and the
            // error text of file 2 is kept as the first, provided it had one.
            if (r.failed) {
                summary.failed << files[i - 1];
                if (summary.firstError.isEmpty()) summary.firstError = r.error;
            }
            // Counts the files handled, failed ones included. A stop after the third of ten leaves
            // 3 here, and the status text is built from that.
            summary.files = i;
            run.setProgress(i);
            if (run.stopped()) break;
            ui::yield();
        }
        run.setStatus(BatRunStatus(summary, QStringLiteral("批量媒体定制选取完毕")));
    });
    lblProgress_->hide();
}

// Hands over the files and keys the constructor read from, so the next opening finds what this
// window left.
void frmFilterCorvel::unload() {
    unloadWithConditions(*panel_, cd::mediaHistoryFile(), cd::authorHistoryFile(), cd::kMediaKey,
                         cd::kAuthorKey, cd::conditionFile());
}

void RegisterFilterCorvelWindow(std::function<MainServices*()> services) {
    // Keep this name equal to the one the constructor passes to FilterFrame.
    ui::AddDeleteOnCloseWindow<frmFilterCorvel>(QStringLiteral("frmFilterCorvel"), services);
}

}  // namespace batchfilter
