/*
 * Builds the window that replaces the masks of chosen matches in a list of media files, and runs
 * the replacement file by file. Stored settings, the match boxes, the mask buttons and the
 * switches all meet in job(), which turns the state of the controls into one ReplaceJob.
 * cmdReplace adds the output folder to it, refuses to start without matches, files or a needed
 * odds order, and then passes each file with the same job to ReplaceMediaFile. The loop here, not
 * the engine, handles progress, yielding and stopping.
 */
#include "tools/convert/frmReplaceBat.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/frmFlt.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "uikit/MatchChoice.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

frmReplaceBat::frmReplaceBat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmReplaceBat"));
    setWindowTitle(QStringLiteral("批量媒体替换"));
    // This call replaces the whole set of flags, so the window has a title, a system menu and a
    // close button, but asks for no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    // Must follow build(), which creates the controls and makes the bindings that the load works
    // through.
    binder_.load();
}

void frmReplaceBat::build() {
    // ---- 替换场次
    auto* frmGames = Named(new QGroupBox(QStringLiteral(" 替换场次 "), this), "frmGames");
    // The numbers "01" .. "14" above their boxes, then √ and × (a plain click each: they tick
    // or clear all fourteen).
    uikit::MatchChoice::Options choice;
    choice.layout = uikit::MatchChoice::Layout::Row;
    choice.allClearButtons = true;
    choice.modifierRules = false;
    games_ = new uikit::MatchChoice(choice, frmGames);
    // This frame shows no count of the ticked boxes.
    games_->countLabel()->hide();
    chkGamesX_ = Named(new QCheckBox(QStringLiteral("场次映射"), frmGames), "chkGamesX");
    auto* gamesLay = new QVBoxLayout(frmGames);
    gamesLay->addWidget(games_);
    gamesLay->addWidget(chkGamesX_);

    // ---- 替换为
    auto* frmReplace = Named(new QGroupBox(QStringLiteral(" 替换为 "), this), "frmReplace");
    // The order is part of the meaning, because the index of a button is used as the mask itself.
    // Bit 1 stands for "3", bit 2 for "1" and bit 4 for "0": "31" is at 1 + 2 = 3, "30" at 1 + 4 =
    // 5 and "310" at 7. Index 0 is "*". The stored setting is this index too, so reordering would
    // change both the replacement and the meaning of saved values.
    const QStringList masks = {QStringLiteral("*"),  QStringLiteral("3"),  QStringLiteral("1"),
                               QStringLiteral("31"), QStringLiteral("0"),  QStringLiteral("30"),
                               QStringLiteral("10"), QStringLiteral("310")};
    auto* replaceRow = new QHBoxLayout;
    for (int i = 0; i < masks.size(); ++i) {
        optReplace_ << Named(new QRadioButton(masks[i], frmReplace), QStringLiteral("optReplace_%1").arg(i));
        replaceRow->addWidget(optReplace_.back());
    }
    replaceRow->addStretch();
    // Buttons with the same parent exclude one another in Qt, so one default here gives the group
    // a choice from the start.
    optReplace_[0]->setChecked(true);
    chk310X_ = Named(new QCheckBox(QStringLiteral("彩果映射"), frmReplace), "chk310X");
    chkExclude_ = Named(new QCheckBox(QStringLiteral("唯一化"), frmReplace), "chkExclude");
    chkExclude_->setChecked(true);
    auto* switches = new QHBoxLayout;
    switches->addWidget(chk310X_);
    switches->addWidget(chkExclude_);
    switches->addStretch();
    auto* replaceLay = new QVBoxLayout(frmReplace);
    replaceLay->addLayout(replaceRow);
    replaceLay->addLayout(switches);

    // ---- 输出选项
    auto* fraSetting = Named(new QGroupBox(QStringLiteral(" 输出选项 "), this), "fraSetting");
    // optFormat_ is filled through this call, so it must come before the format binding below and
    // before job() reads the choice.
    QHBoxLayout* formats =
        FormatChoiceRow(fraSetting, QStringLiteral("frmReplaceBat"), QStringLiteral("lblFormat"), optFormat_);
    txtOutput_ = Named(new QLineEdit(fraSetting), "txtOutput");
    auto* cmdBrowse = Named(new ui::MouseUpButton(QStringLiteral("..."), fraSetting), "cmdBrowse");
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setFixedWidth(32);
    auto* folder = new QHBoxLayout;
    folder->addWidget(Named(new QLabel(QStringLiteral("输出目录："), fraSetting), "lblOutput"));
    folder->addWidget(txtOutput_, 1);
    folder->addWidget(cmdBrowse);
    auto* setLay = new QVBoxLayout(fraSetting);
    setLay->addLayout(formats);
    setLay->addLayout(folder);

    // ---- 媒体文件
    auto* fraFile = Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), "fraFile");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmReplaceBat")), main_, fraFile);
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(list_, 1);
    fileLay->addWidget(MakeHitCaptions(fraFile));
    fraFile->setMinimumSize(600, 240);

    auto* cmdReplaceB = Named(new ui::MouseUpButton(QStringLiteral("批量替换"), this), "cmdReplace");
    auto* cmdCancel = Named(new ui::MouseUpButton(QStringLiteral("取  消"), this), "cmdCancel");
    for (ui::MouseUpButton* b : {cmdReplaceB, cmdCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdReplaceB);
    buttons->addWidget(cmdCancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(frmGames);
    lay->addWidget(frmReplace);
    lay->addWidget(fraSetting);
    lay->addWidget(fraFile, 1);
    lay->addLayout(buttons);

    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { browse(); });
    connect(cmdReplaceB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdReplace(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    ui::SettingsBinder& b = binder_;
    // The bindings are made at the end of build(), when all the controls they name exist.
    b.checks(games_->boxList(), QStringLiteral("MediaReplaceBat_Games"));
    // A number, rounded to a whole one (halves to even), chooses its button when 0 to 7.
    b.custom(
        QStringLiteral("MediaReplaceBat_Replace"),
        [this](const QString& t) {
            // Text that is no number leaves the current button alone. For example, "2.5" rounds to
            // 2 and picks "1", "3.5" rounds to 4 and picks "0", and "7.5" rounds to 8, which is
            // out of range and ignored.
            const auto v = vb::parseNumber(t);
            if (!v) return;
            const double r = vb::roundHalfEven(*v);
            if (r >= 0 && r < optReplace_.size()) optReplace_[int(r)]->setChecked(true);
        },
        [this] {
            // Stores the index and not the caption, so "310" is saved as 7. With no button
            // checked, 0 is written, which is "*".
            for (int i = 0; i < optReplace_.size(); ++i)
                if (optReplace_[i]->isChecked()) return QString::number(i);
            return QStringLiteral("0");
        });
    BindFormatChoice(b, optFormat_, QStringLiteral("MediaReplaceBat_optFormat"));
    b.check(chkGamesX_, QStringLiteral("MediaReplaceBat_chkGamesX"));
    b.check(chk310X_, QStringLiteral("MediaReplaceBat_chk310X"));
    b.check(chkExclude_, QStringLiteral("MediaReplaceBat_chkExclude"));
    BindTrimmedText(b, txtOutput_, QStringLiteral("MediaReplaceBat_txtOutput"));
    b.position(this, QStringLiteral("MediaReplaceBat_frmPos_1"));
}

void frmReplaceBat::checkAllGames(bool on) { games_->clickAllClear(on, 0); }

// Only reads the controls and has no side effects. The output folder stays unset here because
// preparing it touches the disk; cmdReplace does that on its own copy.
ReplaceJob frmReplaceBat::job() const {
    ReplaceJob j;
    // Box i is match i, or with 场次映射 position i of the odds order (the engine maps it).
    j.games = games_->checkedBoxes();
    for (int i = 0; i < optReplace_.size(); ++i)
        if (optReplace_[i]->isChecked()) j.mask = uint8_t(i);
    j.gamesX = chkGamesX_->isChecked();
    j.resultX = chk310X_->isChecked();
    j.unique = chkExclude_->isChecked();
    j.button = CheckedFormat(optFormat_);
    return j;
}

void frmReplaceBat::cmdReplace() {
    // A second start while a run is going on ends here, before the controls are read or the output
    // folder is prepared.
    if (busy()) return;
    ReplaceJob j = job();
    // An output folder that cannot be made: the outputs go beside their inputs.
    j.outputFolder = util::PrepareOutputFolder(txtOutput_->text());
    // The checks below come before the run scope exists, so their messages go straight to the main
    // window, or nowhere if there is none.
    auto say = [this](const QString& t) {
        if (main_) main_->SetPanelText(t);
    };
    if (j.games.empty()) return say(QStringLiteral("尚未勾选替换场次。"));
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) return say(QStringLiteral("尚未添加媒体集文件。"));
    // The odds order is demanded only when a mapping needs it; a plain replacement can run without
    // one.
    if (ReplaceNeedsOdds(j) && !CurrentIssueHasOddsOrder()) return say(ReplaceNoOddsText());
    // The mappings follow the current issue's odds order, file after file.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{ReplaceNeedsOdds(j) ? kit::Shared::CurrentIssue : kit::Shared::None});
    if (!run) return;
    // The job and the file list are local copies, so changes made in the window while the loop
    // yields do not reach the files still to come.
    run.exec([&] {
        const int32_t n = int32_t(files.size());
        run.startProgress(n, true, QStringLiteral("批量媒体替换"));
        // Built once from the whole list and passed with each file, so that every call knows all
        // the inputs and not only its own.
        const util::ListedInputs listed(files);
        int32_t renamed = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (ReplaceMediaFile(files[i], j, &listed).renamed) ++renamed;
            // Progress counts finished files: with three files it goes 1, 2, 3 and ends at the
            // total.
            run.setProgress(i + 1);
            ui::yield();
            // Tested after the yield, so a stop requested while the file was worked on takes
            // effect before the next one starts. The finished file still counts.
            if (run.stopped()) break;
        }
        // Also reached after a stop; the number then covers the files handled up to that point.
        run.setStatus(ReplaceDoneText(renamed));
    });
}

void frmReplaceBat::browse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择输出文件夹："), false);
}

void frmReplaceBat::unload() {
    // An exception from the list must not keep the settings from being saved, so it ends here.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmReplaceBat::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // The event also arrives on deactivation, when the list must be left alone.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterReplaceBatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmReplaceBat>(QStringLiteral("frmReplaceBat"), services);
}

}  // namespace convert
