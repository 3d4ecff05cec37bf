/*
 * Builds a window that filters the media of the working set against a base bet file, in a batch
 * and a vertical mode. Both buttons end in runFilter and differ only in the flag they give it.
 * runFilter copies the media out of the working set under a short hold, packs the controls into a
 * CtnRequest and calls RunCtnFilter with hooks for progress, message turns and an early end. The
 * constructor loads the controls from stored settings and unload saves them; the bet count label
 * follows the base file's path.
 */
#include "tools/select/frmCorvelFilterCtn.h"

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
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/select/CorvelFilterCtnEngine.h"
#include "uikit/MainServices.h"
#include "util/InputFiles.h"
#include "util/TextHelpers.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/ImportCommands.h"

namespace selecttool {

namespace frmCorvelFilterCtn_detail {

// With autoDefault off, Enter in a dialog's text box does not press one of these buttons.
ui::MouseUpButton* ctnButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace frmCorvelFilterCtn_detail

using namespace frmCorvelFilterCtn_detail;

frmCorvelFilterCtn::frmCorvelFilterCtn(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelFilterCtn"));
    setWindowTitle(QStringLiteral("媒体批量连续命中过滤(Corvel定制)"));

    auto* fraFilter = ui::Named(new QGroupBox(QStringLiteral(" 过滤设置 "), this), "fraFilter");
    txtBaseFile_ = ui::Named(new QLineEdit(fraFilter), "txtBaseFile");
    auto* cmdBaseB = ctnButton(QStringLiteral("..."), "cmdBase", fraFilter);
    cmdBaseB->setFixedWidth(32);
    // Filled by showCount only; it stays blank until the base file box names a file with bets.
    lblCount_ = ui::Named(new QLabel(fraFilter), "lblCount");
    lblCount_->setMinimumWidth(90);
    txtRange_ = ui::Named(new QLineEdit(QStringLiteral("2-5"), fraFilter), "txtRange");
    txtRangeV_ = ui::Named(new QLineEdit(QStringLiteral("4"), fraFilter), "txtRangeV");
    txtRange_->setFixedWidth(80);
    txtRangeV_->setFixedWidth(80);
    ui::filterKeys(txtRange_, ui::kDigitKeys + QStringLiteral(",-"));
    ui::filterKeys(txtRangeV_, ui::kDigitKeys + QStringLiteral(",-"));
    optType0_ = ui::Named(new QRadioButton(QStringLiteral("保留"), fraFilter), "optType_0");
    optType1_ = ui::Named(new QRadioButton(QStringLiteral("滤除"), fraFilter), "optType_1");
    optType0_->setChecked(true);
    {
        auto* g = new QGridLayout(fraFilter);
        g->addWidget(new QLabel(QStringLiteral("基准单注文件："), fraFilter), 0, 0);
        g->addWidget(txtBaseFile_, 0, 1, 1, 4);
        g->addWidget(cmdBaseB, 0, 5);
        g->addWidget(lblCount_, 0, 6);
        g->addWidget(new QLabel(QStringLiteral("连续命中范围："), fraFilter), 1, 0);
        g->addWidget(txtRange_, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("纵向命中场次："), fraFilter), 1, 2);
        g->addWidget(txtRangeV_, 1, 3);
        // The type buttons get a row of their own spanning all 7 columns, so they need not line up
        // with the boxes above.
        auto* type = new QHBoxLayout;
        type->addWidget(new QLabel(QStringLiteral("过滤类型："), fraFilter));
        type->addWidget(optType0_);
        type->addWidget(optType1_);
        type->addStretch();
        g->addLayout(type, 2, 0, 1, 7);
        g->setColumnStretch(4, 1);
    }

    auto* fraOutput = ui::Named(new QGroupBox(QStringLiteral(" 输出目录 "), this), "fraOutput");
    txtOutput_ = ui::Named(new QLineEdit(fraOutput), "txtOutput");
    auto* cmdBrowseB = ctnButton(QStringLiteral("..."), "cmdBrowse", fraOutput);
    cmdBrowseB->setFixedWidth(32);
    {
        auto* h = new QHBoxLayout(fraOutput);
        h->addWidget(new QLabel(QStringLiteral("文件夹："), fraOutput));
        h->addWidget(txtOutput_, 1);
        h->addWidget(cmdBrowseB);
    }

    auto* cmdFilterB = ctnButton(QStringLiteral("批量过滤"), "cmdFilter", this);
    auto* cmdFilterVB = ctnButton(QStringLiteral("纵向过滤"), "cmdFilterV", this);
    auto* cmdCancel = ctnButton(QStringLiteral("取 消"), "cmdCancel", this);
    for (auto* b : {cmdFilterB, cmdFilterVB, cmdCancel}) b->setMinimumWidth(84);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdFilterB);
    bottom->addWidget(cmdFilterVB);
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFilter);
    lay->addWidget(fraOutput);
    lay->addLayout(bottom);
    setMinimumWidth(560);

    connect(cmdFilterB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter(); });
    connect(cmdFilterVB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilterV(); });
    connect(cmdBaseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBase(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    // A release with the lowest bit of shift set does nothing; the other buttons ignore the
    // argument.
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int shift, QPoint) {
        if (!(shift & 1)) cancel();
    });
    // Connected before binder_.load() so that a path restored by setText fills the count label at
    // once.
    connect(txtBaseFile_, &QLineEdit::textChanged, this, [this] { showCount(); });

    ui::SettingsBinder& b = binder_;
    b.custom(
        QStringLiteral("Corvel_FilterCtn_txtBaseFile"),
        [this](const QString& v) { txtBaseFile_->setText(v); }, [this] { return txtBaseFile_->text(); });
    b.text(txtRange_, QStringLiteral("Corvel_FilterCtn_txtRange"));
    b.text(txtRangeV_, QStringLiteral("Corvel_FilterCtn_txtRangeV"));
    b.exactOptions({optType0_, optType1_}, QStringLiteral("Corvel_FilterCtn_optType"));
    b.text(txtOutput_, QStringLiteral("Corvel_FilterCtn_txtOutput"));
    b.position(this, QStringLiteral("Corvel_FilterCtn_Pos1"));
    binder_.load();
    titleBar_.Attach(this);
}

// Empty when showCount found no bets.
QString frmCorvelFilterCtn::countText() const { return lblCount_->text(); }

// Runs on each change of the path, so also on half-typed names. A count of 0 or below clears the
// label; 120 bets show as "120注".
void frmCorvelFilterCtn::showCount() {
    const int32_t n = util::GetStakeFileCount(txtBaseFile_->text());
    lblCount_->setText(n > 0 ? QString::number(n) + QStringLiteral("注") : QString());
}

// The run scope comes first: when it refuses, nothing is read. With main_ null or no working set
// the media list stays empty and RunCtnFilter is still called, so its answer becomes the status.
void frmCorvelFilterCtn::runFilter(bool vertical) {
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        std::vector<batchfilter::MediaTextEntry> media;
        if (MediaWorkingSet* ws = main_ ? main_->WorkingSet() : nullptr) {
            // The user's media are copied before the first turn; a set another run holds (or
            // has borrowed) is not read.
            const kit::Hold reading(kit::Uses{kit::Shared::WorkingSet, ws}, windowTitle());
            // The hold lives only in this block and ends before RunCtnFilter can turn the message
            // loop, so it does not span the filtering itself.
            if (!reading) {
                run.setStatus(reading.refusal());
                return;
            }
            media.reserve(size_t(ws->Count()));
            // Item counts from 1, unlike the vector.
            for (int32_t i = 1; i <= ws->Count(); ++i) {
                const model::cQuarnelby& q = ws->Item(i);
                batchfilter::MediaTextEntry e;
                e.Items = q.masks();
                e.Line = q.Source();
                // Derived from Items, so it must be computed after Items is set, and again if
                // Items changes.
                e.packed = batchfilter::PackMediaMasks(e.Items);
                media.push_back(std::move(e));
            }
        }
        // The request is filled before the filter can yield, so edits made in the window during
        // the run do not reach it.
        CtnRequest req;
        // Both range texts go along in both modes; this flag alone tells the modes apart.
        req.vertical = vertical;
        req.baseFile = txtBaseFile_->text();
        req.rangeText = txtRange_->text();
        req.rangeVText = txtRangeV_->text();
        req.remove = optType1_->isChecked();
        req.outputText = txtOutput_->text();
        req.importedPath = wsimport::LastImportedFile();
        // The hooks refer to run and to this window, so they must not be kept beyond this call.
        CtnRunHooks hooks;
        // showStatus carries the texts along the way; the end text goes through setStatus below.
        hooks.status = [&](const QString& t) { run.showStatus(t); };
        hooks.start = [&](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        hooks.yield = [] { ui::yield(); };
        // No stop key: only a close asked for during the run ends it early.
        hooks.stopped = [this] { return closePending(); };
        run.setStatus(RunCtnFilter(req, media, hooks));
    });
}

void frmCorvelFilterCtn::cmdBase() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("打开单注集文件");
    r.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}};
    r.mustExist = true;
    const QString current = util::TrimBlanks(txtBaseFile_->text());
    // The dialog is given the present path only if it names an existing file; blanks around it are
    // ignored.
    if (!current.isEmpty() && QFileInfo(current).isFile()) r.fileName = current;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    // On cancel the box keeps its text. Setting a new path refreshes the count label through
    // textChanged.
    if (res.accepted && !res.files.isEmpty() && !res.files.first().isEmpty())
        txtBaseFile_->setText(res.files.first());
}

void frmCorvelFilterCtn::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体分类结果存放目录："));
}

// Saving comes before Detach, the reverse of the constructor's load and Attach.
void frmCorvelFilterCtn::unload() {
    binder_.save();
    titleBar_.Detach();
}

// The name matches the object name set in the constructor.
void RegisterCorvelFilterCtnWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelFilterCtn>(QStringLiteral("frmCorvelFilterCtn"), services);
}

}  // namespace selecttool
