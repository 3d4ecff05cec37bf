/*
 * Builds the nine-to-five window and carries out its two generation runs. The constructor makes
 * the widgets, wires the buttons, and then binds and loads the stored settings, which unload()
 * writes back. Both start buttons lead to run(), which checks the output folder and the number of
 * ticked matches before it turns the chosen table into rows. WriteTableFiles then does the writing
 * and reports through hooks tied to the run's scope.
 */
#include "tools/cover/frmCorvel925.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "generate/RunSupport.h"
#include "model/IssueTable.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/cover/FixedTables.h"
#include "tools/cover/TableFiles.h"
#include "tools/cover/TableWindowParts.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "uikit/MatchChoice.h"
#include "util/FolderWalk.h"

namespace cover {

frmCorvel925::frmCorvel925(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvel925"));
    setWindowTitle(QStringLiteral("9→5"));

    uikit::MatchChoice::Options o;
    o.layout = uikit::MatchChoice::Layout::Column;
    o.quickPicks = true;
    o.startChecked = true;
    games_ = new uikit::MatchChoice(o, this);
    games_->showTeams(model::CurrentRecord());
    connect(games_, &uikit::MatchChoice::message, this, [this](const QString& t) {
        if (main_) main_->SetPanelText(t);
    });

    auto* out = new QHBoxLayout;
    txtOutput_ = new QLineEdit(this);
    txtOutput_->setObjectName(QStringLiteral("txtOutput"));
    auto* cmdBrowseB = ui::makeMouseUpButton(this, "cmdBrowse", QStringLiteral("..."));
    // Qt can let Enter press an auto-default button in a dialog; with this off, Enter in the
    // folder box does not open the picker.
    cmdBrowseB->setAutoDefault(false);
    cmdBrowseB->setFixedWidth(32);
    out->addWidget(new QLabel(QStringLiteral("输出文件夹："), this));
    out->addWidget(txtOutput_, 1);
    out->addWidget(cmdBrowseB);

    auto* buttons = new QHBoxLayout;
    pBar1_ = new QProgressBar(this);
    pBar1_->setObjectName(QStringLiteral("pBar1"));
    pBar1_->setTextVisible(false);
    pBar1_->hide();
    auto* cmdStartB = ui::makeMouseUpButton(this, "cmdStart", QStringLiteral("生成（27注）"));
    auto* cmdStart61B = ui::makeMouseUpButton(this, "cmdStart61", QStringLiteral("生成（61注）"));
    auto* cmdExitB = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("取 消"));
    buttons->addWidget(pBar1_, 1);
    buttons->addStretch();
    for (ui::MouseUpButton* b : {cmdStartB, cmdStart61B, cmdExitB}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(games_);
    lay->addLayout(out);
    lay->addLayout(buttons);

    connect(cmdStartB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStart(); });
    connect(cmdStart61B, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStart61(); });
    connect(cmdExitB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExit(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });

    // Every widget has to be bound before load() at the end, and load() has to come after the
    // defaults above, so that a stored value replaces the default and not the other way round.
    binder_.checks(games_->boxList(), QStringLiteral("TotoCorvel925_chkGame"));
    binder_.text(txtOutput_, QStringLiteral("TotoCorvel925_txtOutput"));
    binder_.position(this, QStringLiteral("TotoCorvel925_Pos2"));
    binder_.load();
}

// Shared by both start buttons; `rows` is 27 or 61 and selects the table as well as the number
// shown in the closing status.
void frmCorvel925::run(int rows) {
    kit::RunScope scope(*this, TableReporter(main_, pBar1_));
    if (!scope) return;
    scope.exec([&] {
        // An empty result stands for a folder that can't be used. The box's raw text goes to
        // FolderFailureText for the reason, because `folder` holds nothing by then.
        const QString folder = generate::RunOutputFolder(txtOutput_->text());
        if (folder.isEmpty()) {
            scope.setStatus(QStringLiteral("媒体输出文件夹设置错误。") +
                            util::FolderFailureText(txtOutput_->text()));
            return;
        }
        const std::vector<int32_t> matches = games_->checkedMatches();
        // Exactly nine is required, so eight and ten ticks are both turned away; the table rows
        // are made for a nine-match choice.
        if (matches.size() != 9) {
            scope.setStatus(QStringLiteral("您选择的场次数不是9场。"));
            return;
        }
        TableFilesJob job;
        job.matches = matches;
        job.folder = folder;
        job.rows = ParseBase3Rows(NineToFiveText(rows));
        // Goes with the 生成中止 wording below: a failure is reported as a run broken off, not as a
        // tally of a finished one.
        job.stopAtFailure = true;
        TableFilesHooks hooks;
        // The hooks hold `scope` by reference, so they must not be kept beyond this run; `scope`
        // outlives the call to WriteTableFiles below.
        hooks.start = [&scope](int32_t n) { scope.startProgress(n, false, QString()); };
        hooks.progress = [&scope](int32_t c) { scope.setProgress(c); };
        hooks.yield = [] { ui::yield(); };
        const TableFilesResult r = WriteTableFiles(job, hooks);
        // With rows = 27 the name reads 9转5单注媒体(27注), and the status adds either the success
        // ending or the failure text to it.
        const QString name = QStringLiteral("9转5单注媒体(%1注)").arg(rows);
        scope.setStatus(r.failed > 0
                            ? name + QStringLiteral("生成中止：") + TableFailureText(r) + QStringLiteral("。")
                            : name + QStringLiteral("生成完毕。"));
    });
}

void frmCorvel925::cmdBrowse() { BrowseTableFolder(this, folders_, txtOutput_); }

void frmCorvel925::unload() { binder_.save(); }

void RegisterCorvel925Window(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvel925>(QStringLiteral("frmCorvel925"), services);
}

}  // namespace cover
