/*
 * Builds the batch filter window, ties its controls to stored settings and runs a filter over the
 * listed files. The constructor makes the controls first and then lets the condition file, the
 * histories and the settings fill them, in that order. A run reads the condition, the files, the
 * options and the output folder into locals before its run scope opens, and hands those locals to
 * the engine. Progress, stop requests and the closing status go through the run scope, which the
 * engine reaches by the callbacks it is given.
 */
#include "tools/batchfilter/frmFilterHarnel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace batchfilter {

namespace frmFilterHarnel_detail {

// Setting names for the remembered history rows. The constructor and unload() pass the same pair;
// if they differed, a row kept at closing would not be found at opening.
const QString kHarnelMediaKey = QStringLiteral("FilterHarnel_ComboIndexMedia");
const QString kHarnelAuthorKey = QStringLiteral("FilterHarnel_ComboIndexAuthor");
const QString kHarnelCaption = QStringLiteral(" 批量媒体过滤 ");

// The constructor and unload() both take their paths from these three functions, so what is handed
// over at closing is what the next opening reads.
QString harnelMediaHistory() { return app::SideFile(QStringLiteral("HarnelMedia")); }
QString harnelAuthorHistory() { return app::SideFile(QStringLiteral("HarnelAuthor")); }
QString harnelConditionFile() { return app::SideFile(QStringLiteral("FilterHarnel.txt")); }

// Auto-default is switched off because in a QDialog an auto-default button is pressed by Enter in
// a text box, which would start a command while a number is being typed.
ui::MouseUpButton* harnelButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new ui::MouseUpButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    return b;
}

}  // namespace frmFilterHarnel_detail

using namespace frmFilterHarnel_detail;

frmFilterHarnel::frmFilterHarnel(MainServices* main, QWidget* parent)
    : FilterFrame(QStringLiteral("frmFilterHarnel"), main, parent) {
    // Must come first: panel_ is null until build() has run, and the settings loaded at the end
    // need the bindings registered there.
    build();
    // Opening, each step on its own: the condition file, the histories with their remembered
    // rows (a valid row replaces the pattern the condition file put in), then the settings.
    try {
        // A file that is missing or cannot be read leaves the panel as build() made it, and a
        // raise is swallowed so that the window still opens.
        const QString path = harnelConditionFile();
        if (QFile::exists(path)) {
            bool ok = false;
            const QString text = text::readText(path, &ok);
            if (ok) panel_->applyConditionText(text);
        }
    } catch (...) {
    }
    try {
        panel_->loadHistories(harnelMediaHistory(), harnelAuthorHistory(), kHarnelMediaKey, kHarnelAuthorKey);
    } catch (...) {
    }
    loadSettings();
}

// Lays out the condition group, the sort group and the button bar from top to bottom, then
// registers the settings. Qt parents own the widgets, so the members are plain pointers that are
// not deleted here.
void frmFilterHarnel::build() {
    auto* body = new QVBoxLayout(this->body());
    body->setContentsMargins(0, 0, 0, 0);

    auto* fraFilter = ui::Named(new QGroupBox(QStringLiteral(" 媒体过滤 "), this->body()), "fraFilter");
    panel_ = new ConditionPanel(Select12Schema(), main(), false, fraFilter);
    panel_->emptyImportSaysEmpty = true;
    panel_->unreadablePositionIsFirst = true;
    auto* filterLay = new QVBoxLayout(fraFilter);
    filterLay->addWidget(panel_);
    body->addWidget(fraFilter);

    auto* fraSort = ui::Named(new QGroupBox(QStringLiteral(" 媒体排序 "), this->body()), "fraSort");
    chkSort_ = ui::Named(new QCheckBox(QStringLiteral("排序，按："), fraSort), "chkSort");
    chkSort_->setChecked(true);
    cboSort_ = ui::Named(new QComboBox(fraSort), "cboSort");
    // The order of the names matters, since options() turns the row into the sort key by adding 1.
    cboSort_->addItems(HarnelSortKeyNames());
    cboSort_->setCurrentIndex(0);
    cboSort_->setMinimumWidth(180);
    // The two radio buttons exclude each other because they share the parent fraSort. Checking one
    // clears the other, so the settings reader below has no need to uncheck.
    optSort0_ = ui::Named(new QRadioButton(QStringLiteral("升序"), fraSort), "optSort_0");
    optSort0_->setChecked(true);
    optSort1_ = ui::Named(new QRadioButton(QStringLiteral("降序"), fraSort), "optSort_1");
    chkRange_ = ui::Named(new QCheckBox(QStringLiteral("选取，从"), fraSort), "chkRange");
    chkRange_->setChecked(true);
    txtFrom_ = ui::Named(new QLineEdit(QStringLiteral("1"), fraSort), "txtFrom");
    txtSize_ = ui::Named(new QLineEdit(QStringLiteral("100"), fraSort), "txtSize");
    // The key filter narrows what can be typed, but a box can still be empty or hold a number
    // beyond a Long, so options() parses the text again.
    for (QLineEdit* e : {txtFrom_, txtSize_}) {
        e->setFixedWidth(64);
        ui::filterKeys(e, ui::kDigitKeys);
    }
    auto* lblSort0 = ui::Named(new QLabel(QStringLiteral("始，连续选取"), fraSort), "lblSort_0");
    auto* lblSort2 = ui::Named(new QLabel(QStringLiteral("条。"), fraSort), "lblSort_2");
    chkExclude_ = ui::Named(new QCheckBox(QStringLiteral("复式唯一化"), fraSort), "chkExclude");
    chkExclude_->setChecked(true);
    chkDisperse_ = ui::Named(new QCheckBox(QStringLiteral("离散化："), fraSort), "chkDisperse");
    chkDisperse_->setChecked(true);
    cboDisperse_ = ui::Named(new QComboBox(fraSort), "cboDisperse");
    // The row number itself goes to ResolveHarnelReduction, so the order of these names has to
    // agree with what that function expects.
    cboDisperse_->addItems(HarnelDisperseNames());
    cboDisperse_->setCurrentIndex(0);
    cboDisperse_->setMinimumWidth(80);

    auto* sortLay = new QVBoxLayout(fraSort);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(chkSort_);
    row1->addWidget(cboSort_);
    row1->addSpacing(16);
    row1->addWidget(optSort0_);
    row1->addWidget(optSort1_);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->addWidget(chkRange_);
    row2->addWidget(txtFrom_);
    row2->addWidget(lblSort0);
    row2->addWidget(txtSize_);
    row2->addWidget(lblSort2);
    row2->addStretch();
    auto* row3 = new QHBoxLayout;
    row3->addWidget(chkExclude_);
    row3->addSpacing(24);
    row3->addWidget(chkDisperse_);
    row3->addWidget(cboDisperse_);
    row3->addStretch();
    sortLay->addLayout(row1);
    sortLay->addLayout(row2);
    sortLay->addLayout(row3);
    body->addWidget(fraSort);

    auto* bar = new QHBoxLayout;
    lblProgress_ = ui::Named(new QLabel(QStringLiteral("过滤：100 Of 100"), this->body()), "lblProgress");
    // Hidden outside a run: cmdFilter() shows the label, and a callback replaces its text file by
    // file.
    lblProgress_->hide();
    bar->addWidget(lblProgress_);
    bar->addStretch();
    auto* cmdExport = harnelButton(QStringLiteral("导出条件"), "cmdExport", this->body());
    auto* cmdImport = harnelButton(QStringLiteral("导入条件"), "cmdImport", this->body());
    auto* cmdFilterB = harnelButton(QStringLiteral("批量过滤"), "cmdFilter", this->body());
    bar->addWidget(cmdExport);
    bar->addWidget(cmdImport);
    bar->addWidget(cmdFilterB);
    body->addLayout(bar);
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel_->exportConditions(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel_->importConditions(); });
    connect(cmdFilterB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter(); });

    ui::SettingsBinder& b = binder();
    b.position(this, QStringLiteral("FilterHarnel_frmPos3"));
    b.list(cboDisperse_, QStringLiteral("FilterHarnel_Disperse"), 0);
    b.list(cboSort_, QStringLiteral("FilterHarnel_SortType"), 0);
    // The direction is read back from "0" or "1" exactly; any other text leaves 升序.
    b.custom(
        QStringLiteral("FilterHarnel_SortDirect"),
        [this](const QString& t) {
            if (t == QLatin1String("0")) optSort0_->setChecked(true);
            if (t == QLatin1String("1")) optSort1_->setChecked(true);
        },
        [this] { return optSort1_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });
    b.number(txtFrom_, QStringLiteral("FilterHarnel_SortFrom"));
    b.number(txtSize_, QStringLiteral("FilterHarnel_SortSize"));
    b.check(chkSort_, QStringLiteral("FilterHarnel_SortCheck"));
    b.check(chkRange_, QStringLiteral("FilterHarnel_SortRangeCheck"));
    b.check(chkExclude_, QStringLiteral("FilterHarnel_chkExclude"));
    b.check(chkDisperse_, QStringLiteral("FilterHarnel_chkDisperse"));
}

// Starts from the defaults of HarnelOptions and overwrites just what the controls give, so an
// unchecked box leaves its default standing.
HarnelOptions frmFilterHarnel::options() const {
    HarnelOptions o;
    const int i = cboSort_->currentIndex();
    // Row 0 gives key 1 and row 2 gives key 3. With no row chosen the index is -1 and the key
    // keeps its default.
    if (chkSort_->isChecked() && i >= 0 && i < cboSort_->count()) o.sel.sortKey = i + 1;
    o.sel.descending = optSort1_->isChecked();
    if (chkRange_->isChecked()) {
        const auto from = vb::parseNumber(txtFrom_->text());
        const auto size = vb::parseNumber(txtSize_->text());
        // The two numbers are taken as a pair. If one box holds 5 and the other a text that does
        // not parse, neither field is set.
        if (from && size) {
            // CLng may raise for a number beyond a Long; cmdFilter() calls this inside its try
            // block and shows the description.
            o.sel.first = vb::CLng(*from);
            o.sel.size = vb::CLng(*size);
        }
    }
    // The row is passed even when its box is unchecked; the callee settles what the combination
    // means and writes it into o.
    ResolveHarnelReduction(chkExclude_->isChecked(), chkDisperse_->isChecked(), cboDisperse_->currentIndex(),
                           o);
    return o;
}

// Reads and checks everything before the run: condition, files, options, folder. The first failure
// puts its text in the main window's panel and returns without opening a run scope.
void frmFilterHarnel::cmdFilter() {
    // A second press while a run goes on is ignored before anything is read, so the run
    // keeps its condition and its file list.
    if (busy()) return;
    // Declared outside the try block because the run lambda uses them by reference, so they must
    // live until exec has returned.
    filter::cFilter condition;
    QStringList files;
    HarnelOptions opt;
    QString folder;
    try {
        condition = panel_->buildFilter(true);  // may raise: a bound beyond its type
        // Kept before the check, so lastCondition() also gives a condition that was refused. If
        // buildFilter raises, the earlier one stays.
        condition_ = condition;
        if (!condition.FilterOK()) {
            if (main()) main()->SetPanelText(QStringLiteral("未设置过滤条件，或过滤条件设置错误。"));
            return;
        }
        files = fileList()->GetListFiles();
        files_ = files;
        if (files.isEmpty()) {
            if (main()) main()->SetPanelText(QStringLiteral("尚未添加媒体文件。"));
            return;
        }
        opt = options();
        folder = BatOutputFolder(output()->text());
    } catch (const vb::Error& e) {
        if (main()) main()->SetPanelText(e.description);
        return;
    }

    // Each file is filtered under its own issue, made current for it.
    kit::RunScope run(*this, kit::Reporter::Main(main()),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // A scope that could not start tests false; the command then ends with the progress label
    // still hidden.
    if (!run) return;
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(n, true, kHarnelCaption);
        lblProgress_->show();
        // The first callback returns false to ask the engine to stop. It tests the stop state
        // before it yields, so a stop that arrives during the yield is seen at the next call.
        // Yielding also lets further button presses in, which is why busy() is tested at the top.
        const BatRunSummary summary = FilterMediaFilesEx(
            files, condition, opt, folder,
            [&](int32_t done) {
                run.setProgress(done);
                if (run.stopped()) return false;
                ui::yield();
                return true;
            },
            [] { ui::yield(); },
            [&](int32_t i) {
                lblProgress_->setText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(n));
            });
        run.setStatus(BatRunStatus(summary));
    });
    // Placed after exec and not at the end of its lambda, so the label also disappears when a
    // failure cuts the lambda short.
    lblProgress_->hide();
}

// Hands over the same files and keys that the constructor reads; a change to one side has to be
// made on the other.
void frmFilterHarnel::unload() {
    unloadWithConditions(*panel_, harnelMediaHistory(), harnelAuthorHistory(), kHarnelMediaKey,
                         kHarnelAuthorKey, harnelConditionFile());
}

// The services function is passed on without being called, so registration does not need the main
// services to exist yet.
void RegisterFilterHarnelWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmFilterHarnel>(QStringLiteral("frmFilterHarnel"), services);
}

}  // namespace batchfilter
