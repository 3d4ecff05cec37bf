/*
 * Builds the batch N-to-5 window and runs the ticked conversions one after another over the same
 * matches and folder. The constructor creates the widgets, connects the buttons, and binds and
 * loads the settings that unload() later saves. cmdStart() checks the folder, the match count and
 * the conversion boxes in that order, and stops at the first one that does not hold. It then calls
 * the conversion for each ticked box with one shared set of hooks and sums the failures into a
 * single closing status.
 */
#include "tools/cover/frmCorvel925N.h"

#include <QCheckBox>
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
#include "tools/cover/TableFiles.h"
#include "tools/cover/TableWindowParts.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "uikit/MatchChoice.h"
#include "util/FolderWalk.h"

namespace cover {

frmCorvel925N::frmCorvel925N(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvel925N"));
    setWindowTitle(QStringLiteral("批量N转5单注生成"));

    uikit::MatchChoice::Options o;
    o.layout = uikit::MatchChoice::Layout::Column;
    o.quickPicks = true;
    o.startChecked = true;
    games_ = new uikit::MatchChoice(o, this);
    games_->showTeams(model::CurrentRecord());
    connect(games_, &uikit::MatchChoice::message, this, [this](const QString& t) {
        if (main_) main_->SetPanelText(t);
    });

    auto* conv = new QHBoxLayout;
    // Slot i of chk_ stands for the conversion to i + 2 matches: chk_[0] is named chk2 and
    // captioned 转换为2场, chk_[2] is chk4. The settings keys and the loop in cmdStart() rely on this
    // offset.
    const char* names[3] = {"chk2", "chk3", "chk4"};
    for (int i = 0; i < 3; ++i) {
        chk_[i] = new QCheckBox(QStringLiteral("转换为%1场").arg(i + 2), this);
        chk_[i]->setObjectName(QString::fromLatin1(names[i]));
        chk_[i]->setChecked(true);
        conv->addWidget(chk_[i]);
    }
    conv->addStretch(1);

    auto* out = new QHBoxLayout;
    auto* lblCorvel = new QLabel(QStringLiteral("输出文件夹："), this);
    lblCorvel->setObjectName(QStringLiteral("lblCorvel"));
    txtOutput_ = new QLineEdit(this);
    txtOutput_->setObjectName(QStringLiteral("txtOutput"));
    auto* cmdBrowseB = ui::makeMouseUpButton(this, "cmdBrowse", QStringLiteral("..."));
    cmdBrowseB->setAutoDefault(false);
    cmdBrowseB->setFixedWidth(32);
    out->addWidget(lblCorvel);
    out->addWidget(txtOutput_, 1);
    out->addWidget(cmdBrowseB);

    auto* buttons = new QHBoxLayout;
    pBar1_ = new QProgressBar(this);
    pBar1_->setObjectName(QStringLiteral("pBar1"));
    pBar1_->setTextVisible(false);
    pBar1_->hide();
    auto* cmdStartB = ui::makeMouseUpButton(this, "cmdStart", QStringLiteral("批量生成"));
    auto* cmdExitB = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("取 消"));
    buttons->addWidget(pBar1_, 1);
    buttons->addStretch();
    for (ui::MouseUpButton* b : {cmdStartB, cmdExitB}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        buttons->addWidget(b);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(games_);
    lay->addLayout(conv);
    lay->addLayout(out);
    lay->addLayout(buttons);

    connect(cmdStartB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStart(); });
    connect(cmdExitB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExit(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });

    // The three boxes are bound under the names of their conversions, not their slots. load()
    // comes last so that stored ticks and folder replace the defaults set above.
    binder_.checks(games_->boxList(), QStringLiteral("TotoCorvel925N_chkGame"));
    binder_.check(chk_[0], QStringLiteral("TotoCorvel925N_chk2"));
    binder_.check(chk_[1], QStringLiteral("TotoCorvel925N_chk3"));
    binder_.check(chk_[2], QStringLiteral("TotoCorvel925N_chk4"));
    binder_.text(txtOutput_, QStringLiteral("TotoCorvel925N_txtOutput"));
    binder_.position(this, QStringLiteral("TotoCorvel925N_Pos1"));
    binder_.load();
}

std::vector<int32_t> frmCorvel925N::TickedMatches() const { return games_->checkedMatches(); }

// A run goes through the conversions in the order 2, 3, 4. A conversion with failures does not
// keep the next ones from running, unlike the nine-to-five window, which asks its writer to stop.
void frmCorvel925N::cmdStart() {
    kit::RunScope run(*this, TableReporter(main_, pBar1_));
    if (!run) return;
    run.exec([&] {
        const QString folder = generate::RunOutputFolder(txtOutput_->text());
        // Checked first, so a bad folder is what the user hears about even when the matches are
        // wrong too.
        if (folder.isEmpty()) {
            run.setStatus(QStringLiteral("媒体输出文件夹设置错误。") +
                          util::FolderFailureText(txtOutput_->text()));
            return;
        }
        const std::vector<int32_t> matches = TickedMatches();
        // Five is the smallest usable choice because files are made per group of five: five ticks
        // give one group, six give 6 and seven give 21.
        if (matches.size() < 5) {
            run.setStatus(QStringLiteral("您选择的场次数不足5场。"));
            return;
        }
        // Without this check the loop below would skip all three conversions, count no failures
        // and announce a completed batch.
        if (!chk_[0]->isChecked() && !chk_[1]->isChecked() && !chk_[2]->isChecked()) {
            run.setStatus(QStringLiteral("尚未勾选转换项目。"));
            return;
        }
        using Conversion =
            TableFilesResult (*)(const std::vector<int32_t>&, const QString&, const TableFilesHooks&);
        // The order must follow chk_: entry k - 2 converts five matches to k, so k = 3 takes slot
        // 1, Convert5to3.
        const Conversion conversions[3] = {&Convert5to2, &Convert5to3, &Convert5to4};
        TableFilesHooks hooks;
        // Texts that a conversion sends while it works use showStatus; the outcome of the whole
        // batch is set once, after the loop, with setStatus.
        hooks.status = [&run](const QString& t) { run.showStatus(t); };
        hooks.start = [&run](int32_t n) { run.startProgress(n, false, QString()); };
        hooks.progress = [&run](int32_t c) { run.setProgress(c); };
        hooks.yield = [] { ui::yield(); };
        // Collects over all conversions; its count must start at zero, since that is how the loop
        // recognises the first failure.
        TableFilesResult failures;
        for (int k = 2; k <= 4; ++k) {
            if (!chk_[k - 2]->isChecked()) continue;
            if (conversionStarted) conversionStarted(k);
            const TableFilesResult r = conversions[k - 2](matches, folder, hooks);
            // Only the first conversion with failures supplies the file and reason, while the
            // counts add up. If 5-to-2 has none, 5-to-3 has 2 and 5-to-4 has 3, the total is 5 and
            // the reason comes from 5-to-3. The test has to precede the addition, or the count
            // would no longer be zero and the reason would be lost.
            if (r.failed > 0 && failures.failed == 0) {
                failures.firstFailed = r.firstFailed;
                failures.firstReason = r.firstReason;
            }
            failures.failed += r.failed;
        }
        // A total above zero gives the not-fully-completed text with the first reason, even if
        // other conversions wrote all their files.
        run.setStatus(failures.failed > 0 ? QStringLiteral("批量转换未全部完成：") +
                                                TableFailureText(failures) + QStringLiteral("。")
                                          : QStringLiteral("批量转换并生成完毕。"));
    });
}

void frmCorvel925N::cmdBrowse() { BrowseTableFolder(this, folders_, txtOutput_); }

void frmCorvel925N::unload() { binder_.save(); }

void RegisterCorvel925NWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvel925N>(QStringLiteral("frmCorvel925N"), services);
}

}  // namespace cover
