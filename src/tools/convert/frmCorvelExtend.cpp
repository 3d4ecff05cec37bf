/*
 * Lets the user extend a single-bet file: the window collects an extension type, a source file and
 * an output folder, and cmdExtend hands them to RunCorvelExtend inside a RunScope. The engine
 * calls back through hooks that feed the main window's status and progress and that tell it
 * whether the run was stopped. A change in the file box, typed or set by the browse dialog, goes
 * through refreshCount to renew the count label. The binder fills the boxes as the constructor
 * ends and stores them in unload, so the widgets must exist before it is loaded.
 */
#include "tools/convert/frmCorvelExtend.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/CorvelExtendEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/InputFiles.h"
#include "util/TextHelpers.h"

namespace convert {

namespace frmCorvelExtend_detail {

// An empty path is refused before QFileInfo is asked. The normalised form serves the test alone;
// callers go on with the text they passed in.
bool ceIsFile(const QString& p) { return !p.isEmpty() && QFileInfo(text::normalizeSeparators(p)).isFile(); }
bool ceIsDir(const QString& p) { return !p.isEmpty() && QFileInfo(text::normalizeSeparators(p)).isDir(); }

}  // namespace frmCorvelExtend_detail

using namespace frmCorvelExtend_detail;

frmCorvelExtend::frmCorvelExtend(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelExtend"));
    setWindowTitle(QStringLiteral("足彩单注批量扩展"));

    auto* fra = Named(new QGroupBox(this), "fraSetting");
    cboExtend_ = Named(new QComboBox(fra), "cboExtend");
    // The position of an item is its meaning for the run: cmdExtend passes index + 1 as n, so the
    // first item stands for n = 1. Reordering the texts would change what the engine is asked to
    // do.
    cboExtend_->addItems(ExtendItemTexts());
    cboExtend_->setCurrentIndex(0);
    txtFolder_ = Named(new QLineEdit(fra), "txtFolder");
    txtFileName_ = Named(new QLineEdit(fra), "txtFileName");
    auto* cmdBrowseFolderB = NamedButton(QStringLiteral("..."), "cmdBrowseFolder", fra);
    auto* cmdBrowseFileB = NamedButton(QStringLiteral("..."), "cmdBrowseFileName", fra);
    cmdBrowseFolderB->setFixedWidth(32);
    cmdBrowseFileB->setFixedWidth(32);
    lblPrelund_ = Named(new QLabel(QStringLiteral("集合注数："), fra), "lblPrelund");
    lblCount_ = Named(new QLabel(fra), "lblCount");
    {
        auto* g = new QGridLayout(fra);
        g->addWidget(Named(new QLabel(QStringLiteral("扩展类型："), fra), "lblMerge_0"), 0, 0);
        auto* typeRow = new QHBoxLayout;
        typeRow->addWidget(cboExtend_);
        typeRow->addStretch();
        typeRow->addWidget(lblPrelund_);
        typeRow->addWidget(lblCount_);
        g->addLayout(typeRow, 0, 1, 1, 2);
        g->addWidget(Named(new QLabel(QStringLiteral("输出目录："), fra), "lblMerge_1"), 1, 0);
        g->addWidget(txtFolder_, 1, 1);
        g->addWidget(cmdBrowseFolderB, 1, 2);
        g->addWidget(Named(new QLabel(QStringLiteral("单注集合："), fra), "lblMerge_2"), 2, 0);
        g->addWidget(txtFileName_, 2, 1);
        g->addWidget(cmdBrowseFileB, 2, 2);
        g->setColumnStretch(1, 1);
        g->setColumnMinimumWidth(1, 360);
    }
    auto* cmdExtendB = NamedButton(QStringLiteral("扩 展"), "cmdExtend", this);
    auto* cmdCancel = NamedButton(QStringLiteral("取 消"), "cmdCancel", this);
    cmdExtendB->setMinimumWidth(84);
    cmdCancel->setMinimumWidth(84);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdExtendB);
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fra);
    lay->addLayout(bottom);

    // Connected before binder_.load(), so a file name restored from the settings already passes
    // through refreshCount.
    connect(txtFileName_, &QLineEdit::textChanged, this, [this] { refreshCount(); });
    connect(cmdExtendB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExtend(); });
    connect(cmdBrowseFileB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseFileName(); });
    connect(cmdBrowseFolderB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseFolder(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    binder_.list(cboExtend_, QStringLiteral("CorvelExt_cboExtend"), 0);
    binder_.text(txtFileName_, QStringLiteral("CorvelExt_txtFileName"));
    binder_.text(txtFolder_, QStringLiteral("CorvelExt_txtFolder"));
    binder_.position(this, QStringLiteral("CorvelExt_Position1"));
    binder_.load();
    // QLineEdit emits textChanged only when its text really changes. If the setting is empty
    // nothing fires during load, and this call is what hides the two count labels.
    refreshCount();
}

// Hides and empties both labels first, so that each early return below leaves no number of the
// previous file behind. The labels come back only when the file exists and ExactStakeFileCount
// delivers a value.
void frmCorvelExtend::refreshCount() {
    lblPrelund_->hide();
    lblCount_->hide();
    lblCount_->clear();
    const QString name = txtFileName_->text().trimmed();
    if (!ceIsFile(name)) return;
    const std::optional<int64_t> n = util::ExactStakeFileCount(name);
    if (!n) return;
    lblCount_->setText(QString::number(*n));
    lblPrelund_->show();
    lblCount_->show();
}

// Asks isHidden() and not isVisible(): a child of a window that is not yet shown is not visible
// either, which would make a valid count read as empty.
QString frmCorvelExtend::countText() const { return lblCount_->isHidden() ? QString() : lblCount_->text(); }

// Runs the whole extension before it returns to the caller. If the RunScope does not get hold of
// the window, nothing is started and no text is set.
void frmCorvelExtend::cmdExtend() {
    const int32_t n = cboExtend_->currentIndex() + 1;
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        // The hooks hold run by reference, so they must not be kept beyond this block.
        ExtendHooks hooks;
        hooks.status = [&](const QString& t) { run.showStatus(t); };
        hooks.start = [&](int32_t bets) { run.startProgress(bets, true, QStringLiteral("单注批量扩展")); };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        // Esc, or a close asked for by code, ends the run after the bet in hand.
        hooks.stopped = [&] { return run.stopped(); };
        hooks.yield = [] { ui::yield(); };
        // Both boxes are read once, as the arguments of the call; text edited while the run lasts
        // does not reach it. The string the engine returns, after a full or a stopped run alike,
        // becomes the final status.
        run.setStatus(RunCorvelExtend(txtFileName_->text(), txtFolder_->text(), n, hooks));
    });
}

void frmCorvelExtend::cmdBrowseFileName() {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("选择单注集合文件");
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    const QString current = txtFileName_->text().trimmed();
    // A name that is no existing file is not handed to the dialog, which then opens without a
    // preselected file.
    if (ceIsFile(current)) req.fileName = current;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    // A cancelled dialog or an empty result leaves the box, and with it the count, as it was.
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    // Setting the text fires textChanged, so the count needs no separate refresh here.
    txtFileName_->setText(r.files.front());
}

void frmCorvelExtend::cmdBrowseFolder() {
    // Without a folder in the box the dialog starts beside the single-bet file.
    const QString file = txtFileName_->text().trimmed();
    // For an existing D:/bets/a.txt this yields D:/bets; for an empty or missing file it stays
    // empty.
    const QString besideFile =
        ceIsFile(file) ? QFileInfo(text::normalizeSeparators(file)).absolutePath() : QString();
    kit::BrowseGenOutputFolder(this, txtFolder_, QStringLiteral("请选择分类结果存放文件夹："), false,
                               besideFile);
}

void frmCorvelExtend::unload() { binder_.save(); }

void RegisterCorvelExtendWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelExtend>(QStringLiteral("frmCorvelExtend"), services);
}

}  // namespace convert
