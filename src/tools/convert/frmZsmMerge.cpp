/*
 * Builds the window that merges the files of a source folder in groups into output files, and
 * starts the merge. All five boxes are handed to RunZsmMerge as plain text, so reading and
 * checking them is left to the engine. Its result brings back the final status and the last output
 * name, which returns to the output box and so becomes the starting point of the next run. The
 * boxes are bound to stored settings, loaded at the end of construction and saved on closing.
 */
#include "tools/convert/frmZsmMerge.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/ZsmMergeEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace convert {

namespace frmZsmMerge_detail {

// A box whose stored text is applied as it stands, an empty one included.
void zmBindAlways(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    // The lambdas stay with the binder, so the box is held weakly: once it is destroyed, a load
    // does nothing and a save yields empty text.
    QPointer<QLineEdit> p(box);
    b.custom(
        key,
        [p](const QString& v) {
            if (p) p->setText(v);
        },
        [p] { return p ? p->text() : QString(); });
}

}  // namespace frmZsmMerge_detail

using namespace frmZsmMerge_detail;

frmZsmMerge::frmZsmMerge(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmZsmMerge"));
    setWindowTitle(QStringLiteral("超级媒体合并"));

    auto* fra = Named(new QGroupBox(this), "fraSetting");
    txtZsmInput_ = Named(new QLineEdit(fra), "txtZsmInput");
    // The texts given to this and the next two boxes are the defaults, in force until the load at
    // the end of the constructor brings stored values.
    txtGroupSize_ = Named(new QLineEdit(QStringLiteral("46"), fra), "txtGroupSize");
    txtZsmFT_ = Named(new QLineEdit(QStringLiteral("E|0-29"), fra), "txtZsmFT");
    txtZsmSuper_ = Named(new QLineEdit(QStringLiteral("S|0-2"), fra), "txtZsmSuper");
    txtZsmOutput_ = Named(new QLineEdit(fra), "txtZsmOutput");
    // Limits what can be typed to digits, but the box can still be empty, and its content goes to
    // the engine as text, not as a number.
    ui::filterKeys(txtGroupSize_, ui::kDigitKeys);
    txtGroupSize_->setFixedWidth(80);
    txtZsmFT_->setFixedWidth(120);
    txtZsmSuper_->setFixedWidth(120);
    auto* cmdBrowseInputB = NamedButton(QStringLiteral("..."), "cmdBrowseInput", fra);
    auto* cmdBrowseOutputB = NamedButton(QStringLiteral("..."), "cmdBrowseOutput", fra);
    cmdBrowseInputB->setFixedWidth(32);
    cmdBrowseOutputB->setFixedWidth(32);
    {
        auto* g = new QGridLayout(fra);
        g->addWidget(Named(new QLabel(QStringLiteral("数据源目录："), fra), "lblMerge_0"), 0, 0);
        // The path boxes span columns 1 to 3, while the group size sits in column 1 alone. The
        // stretch is therefore set on column 3: widening the window lengthens the paths and leaves
        // the small boxes at their fixed widths.
        g->addWidget(txtZsmInput_, 0, 1, 1, 3);
        g->addWidget(cmdBrowseInputB, 0, 4);
        g->addWidget(Named(new QLabel(QStringLiteral("每组文件数："), fra), "lblMerge_1"), 1, 0);
        g->addWidget(txtGroupSize_, 1, 1);
        auto* heads = new QHBoxLayout;
        heads->addWidget(Named(new QLabel(QStringLiteral("超媒容错设置："), fra), "lblMerge_2"));
        heads->addWidget(txtZsmFT_);
        heads->addWidget(txtZsmSuper_);
        heads->addStretch();
        g->addLayout(heads, 1, 2, 1, 3);
        g->addWidget(Named(new QLabel(QStringLiteral("输出文件名："), fra), "lblMerge_3"), 2, 0);
        g->addWidget(txtZsmOutput_, 2, 1, 1, 3);
        g->addWidget(cmdBrowseOutputB, 2, 4);
        g->setColumnStretch(3, 1);
        g->setColumnMinimumWidth(3, 200);
    }
    auto* cmdMergeB = NamedButton(QStringLiteral("合 并"), "cmdMerge", this);
    auto* cmdCancel = NamedButton(QStringLiteral("取 消"), "cmdCancel", this);
    cmdMergeB->setMinimumWidth(84);
    cmdCancel->setMinimumWidth(84);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdMergeB);
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fra);
    lay->addLayout(bottom);

    connect(cmdMergeB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMerge(); });
    connect(cmdBrowseInputB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseInput(); });
    connect(cmdBrowseOutputB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseOutput(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    // Both paths are applied even when the stored text is empty, so a box the user cleared is
    // still clear the next time the window opens.
    zmBindAlways(binder_, txtZsmInput_, QStringLiteral("Tromsel_Merge_Input"));
    zmBindAlways(binder_, txtZsmOutput_, QStringLiteral("Tromsel_Merge_Output"));
    binder_.number(txtGroupSize_, QStringLiteral("Tromsel_Merge_Size"));
    binder_.text(txtZsmFT_, QStringLiteral("Tromsel_Merge_FT"));
    binder_.text(txtZsmSuper_, QStringLiteral("Tromsel_Merge_Super"));
    // Runs after all the bindings, since only bound boxes receive their stored values.
    binder_.load();
}

void frmZsmMerge::cmdMerge() {
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    // A refused scope ends the call before the boxes are read, and nothing is merged.
    if (!run) return;
    run.exec([&] {
        // The hooks refer to the run scope by reference, so they must not be kept beyond this exec
        // call.
        ZsmMergeHooks hooks;
        hooks.status = [&](const QString& t) { run.showStatus(t); };
        hooks.start = [&](int32_t n) { run.startProgress(n, true, QStringLiteral("超媒分组合并")); };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        hooks.yield = [] { ui::yield(); };
        const ZsmMergeResult r =
            RunZsmMerge(txtZsmInput_->text(), txtZsmOutput_->text(), txtGroupSize_->text(), txtZsmFT_->text(),
                        txtZsmSuper_->text(), hooks);
        // The box keeps the last name used, so the next run goes on with the numbering.
        if (!r.lastOutput.isEmpty()) txtZsmOutput_->setText(r.lastOutput);
        run.setStatus(r.status);
    });
}

void frmZsmMerge::cmdBrowseInput() {
    kit::BrowseGenOutputFolder(this, txtZsmInput_, QStringLiteral("请选择超级媒体存放文件夹："), false);
}

void frmZsmMerge::cmdBrowseOutput() {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("ZSM文件保存为");
    // The current text is offered as it stands, without a test that the file exists, so a name not
    // yet written can be adjusted in the dialog.
    req.fileName = txtZsmOutput_->text();
    req.filters = {{QStringLiteral("文本文件(*.zsm)"), QStringLiteral("*.zsm")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("zsm");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // Cancelling, an empty list or an empty name all leave the box unchanged. The list is tested
    // for entries before front() is called, which needs at least one.
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    txtZsmOutput_->setText(r.files.front());
}

// Saves the boxes as they stand, including an output name put there by the last merge.
void frmZsmMerge::unload() { binder_.save(); }

void RegisterZsmMergeWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmZsmMerge>(QStringLiteral("frmZsmMerge"), services);
}

}  // namespace convert
