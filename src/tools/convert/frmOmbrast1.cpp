/*
 * Builds the window that turns a file of single bets into combined media, and starts the run. Two
 * boxes name the input and the output file, and each change of the input box refreshes two
 * estimated counts shown beside them. A run passes both names as typed to RunStakeToMedia, whose
 * hooks feed status, progress, stop and yield through the run scope. The file names and the window
 * position are loaded at the end of construction and stored on closing.
 */
#include "tools/convert/frmOmbrast1.h"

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
#include "tools/convert/Ombrast1Engine.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"

namespace convert {

namespace frmOmbrast1_detail {

// Shared by the open and the save dialog, with the text filter first and the unrestricted one
// second.
QList<ui::FileFilter> omFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

// Gives a dialog its starting name only when the box names an existing file. Blank text, a folder
// or a missing file gives an empty name. Separators are normalized for the test alone; the
// returned text is the trimmed original.
QString omExistingName(const QLineEdit* box) {
    const QString t = box->text().trimmed();
    return !t.isEmpty() && QFileInfo(text::normalizeSeparators(t)).isFile() ? t : QString();
}

}  // namespace frmOmbrast1_detail

using namespace frmOmbrast1_detail;

frmOmbrast1::frmOmbrast1(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmOmbrast1"));
    setWindowTitle(QStringLiteral("足彩单注集组合媒体生成"));

    auto* fra = Named(new QGroupBox(this), "fraSetting");
    txtFileStake_ = Named(new QLineEdit(fra), "txtFileStake");
    txtFileMedia_ = Named(new QLineEdit(fra), "txtFileMedia");
    auto* cmdBrowseStakeB = NamedButton(QStringLiteral("..."), "cmdBrowseStake", fra);
    auto* cmdBrowseMediaB = NamedButton(QStringLiteral("..."), "cmdBrowseMedia", fra);
    cmdBrowseStakeB->setFixedWidth(32);
    cmdBrowseMediaB->setFixedWidth(32);
    lblCountStake_ = Named(new QLabel(fra), "lblCountStake");
    lblCountMedia_ = Named(new QLabel(fra), "lblCountMedia");
    for (QLabel* l : {lblCountStake_, lblCountMedia_}) {
        // A fixed minimum width keeps the layout from shifting as the counts appear, grow or are
        // cleared.
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    {
        auto* g = new QGridLayout(fra);
        g->addWidget(Named(new QLabel(QStringLiteral("单注文件："), fra), "lblMerge_0"), 0, 0);
        g->addWidget(txtFileStake_, 0, 1);
        g->addWidget(cmdBrowseStakeB, 0, 2);
        g->addWidget(lblCountStake_, 0, 3);
        g->addWidget(Named(new QLabel(QStringLiteral("媒体文件："), fra), "lblMerge_1"), 1, 0);
        g->addWidget(txtFileMedia_, 1, 1);
        g->addWidget(cmdBrowseMediaB, 1, 2);
        g->addWidget(lblCountMedia_, 1, 3);
        // Extra width goes to the file name column, while the buttons and counts keep their size.
        g->setColumnStretch(1, 1);
        g->setColumnMinimumWidth(1, 340);
    }
    auto* cmdRun = NamedButton(QStringLiteral("生 成"), "cmdStake2Media", this);
    auto* cmdCancel = NamedButton(QStringLiteral("取 消"), "cmdCancel", this);
    cmdRun->setMinimumWidth(84);
    cmdCancel->setMinimumWidth(84);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdRun);
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fra);
    lay->addLayout(bottom);

    // Only the input box drives the counts, since both are estimated from the input file.
    // Connected before the load, so a stored name refreshes them as well.
    connect(txtFileStake_, &QLineEdit::textChanged, this, [this] { refreshCounts(); });
    connect(cmdRun, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStake2Media(); });
    connect(cmdBrowseStakeB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseStake(); });
    connect(cmdBrowseMediaB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseMedia(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    binder_.text(txtFileStake_, QStringLiteral("Ombrast1_txtFileStake"));
    binder_.text(txtFileMedia_, QStringLiteral("Ombrast1_txtFileMedia"));
    binder_.position(this, QStringLiteral("Ombrast1_Position1"));
    binder_.load();
    // Brings the labels in line with the box even when the load left its text unchanged and no
    // textChanged was sent.
    refreshCounts();
}

// Both labels are cleared first, so a name that gives no estimate leaves them blank instead of
// showing the numbers of the previous file. With an estimate the bet count is shown, and the media
// count only if the estimate holds one, so the second label can be blank while the first is
// filled.
void frmOmbrast1::refreshCounts() {
    lblCountStake_->clear();
    lblCountMedia_->clear();
    const std::optional<StakeMediaEstimate> e = EstimateStakeMedia(txtFileStake_->text());
    if (!e) return;
    lblCountStake_->setText(QString::number(e->bets));
    if (e->media) lblCountMedia_->setText(QString::number(*e->media));
}

// Both getters read the label itself, so an empty string means that no count is shown.
QString frmOmbrast1::stakeCountText() const { return lblCountStake_->text(); }
QString frmOmbrast1::mediaCountText() const { return lblCountMedia_->text(); }

void frmOmbrast1::cmdStake2Media() {
    // No shared data is declared for this run, as it is given nothing but the two file names and
    // the hooks.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        Ombrast1Hooks hooks;
        // Interim messages go through showStatus; the text returned by the engine is set once as
        // the final status.
        hooks.status = [&](const QString& t) { run.showStatus(t); };
        hooks.start = [&](int32_t n) { run.startProgress(n, true, QStringLiteral("单注集组合媒体生成")); };
        hooks.progress = [&](int32_t v) { run.setProgress(v); };
        hooks.stopped = [&] { return run.stopped(); };
        hooks.yield = [] { ui::yield(); };
        run.setStatus(RunStakeToMedia(txtFileStake_->text(), txtFileMedia_->text(), hooks));
    });
}

void frmOmbrast1::cmdBrowseStake() {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("选择单注集合文件");
    req.filters = omFilters();
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    req.fileName = omExistingName(txtFileStake_);
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    // The order matters: the list must be known to hold an entry before front() is called on it. A
    // cancelled dialog leaves the box and its counts as they were.
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    // Setting the text fires textChanged when the name differs, which refreshes the counts without
    // a call here.
    txtFileStake_->setText(r.files.front());
}

void frmOmbrast1::cmdBrowseMedia() {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("媒体文件保存为");
    req.filters = omFilters();
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    // A name typed for a file not yet created is not carried into the dialog, which then opens
    // without a proposed name.
    req.fileName = omExistingName(txtFileMedia_);
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    txtFileMedia_->setText(r.files.front());
}

// The boxes still exist at this point, so the binder can read their current texts and the window
// position.
void frmOmbrast1::unload() { binder_.save(); }

void RegisterOmbrast1Window(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmOmbrast1>(QStringLiteral("frmOmbrast1"), services);
}

}  // namespace convert
