/*
 * Compares media files and counts their hits, from one window with three run paths. compare() and
 * cmdStat() work against the result in the main window and write one cell per file into the list;
 * batchCompare() works over a set of issues and takes an output folder. Each path checks its
 * settings first, then takes a run scope, locks the list and loops over the files, yielding to the
 * event loop between them. cmdStat() keeps its counts in table_, and listChanged_ says when they
 * have to be built again. Settings pass through binder_, loaded after build() and saved in
 * unload().
 */
#include "tools/classify/frmCorvelStat.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/BetCodes.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/classify/ClassifyCommon.h"
#include "tools/classify/CorvelStatBatch.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace classify {

namespace frmCorvelStat_detail {

// Auto-default is switched off so that Enter in a text field does not press one of these buttons
// where the window is a dialog. name becomes the object name and has to be plain Latin-1.
ui::MouseUpButton* csButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Keeps the panel's buttons and list out of reach for the length of a run.
class CorvelStatPanelLock {
public:
    // The lock is needed because the runs call ui::yield(), which lets clicks through, while
    // setCell() finds a file by its row: a row removed in mid-run would put later results beside
    // the wrong files. The destructor enables the panel without regard to its earlier state, and
    // it also runs when an exception leaves the press.
    explicit CorvelStatPanelLock(QWidget* panel) : panel_(panel) { panel_->setEnabled(false); }
    ~CorvelStatPanelLock() { panel_->setEnabled(true); }
    // A copy would enable the panel at its own end, while the run still relies on the first lock.
    CorvelStatPanelLock(const CorvelStatPanelLock&) = delete;
    CorvelStatPanelLock& operator=(const CorvelStatPanelLock&) = delete;

private:
    QWidget* panel_;
};

}  // namespace frmCorvelStat_detail

using namespace frmCorvelStat_detail;

// load() can fill only what build() has registered with binder_, hence the order. The object name
// set here is the same text that the list preset and the registration at the end use.
frmCorvelStat::frmCorvelStat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelStat"));
    setWindowTitle(QStringLiteral("批量媒体定制统计"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    binder_.load();
}

void frmCorvelStat::build() {
    // ---- 媒体文件
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), QStringLiteral("fraFile"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelStat")), main_, fraFile);
    (new QVBoxLayout(fraFile))->addWidget(list_);
    fraFile->setMinimumSize(640, 240);
    // This mark makes cmdStat() count the files anew; it is cleared there after a complete
    // counting pass.
    connect(list_, &panel::FileListPanel::inputsChanged, this, [this] { listChanged_ = true; });

    // ---- 对比分布
    auto* fraStat = ui::Named(new QGroupBox(QStringLiteral(" 对比分布 "), this), QStringLiteral("fraStat"));
    // The position in this array is the kind handed to the compare code: 0 for every pair, 1 for
    // the overlapping neighbours, 2 for the separate pairs. Reordering the texts without changing
    // that code would make the labels lie. They are read with fromUtf8(), so the compiled literals
    // have to be UTF-8.
    const char* const kinds[] = {"两两对比", "顺序对比(1,2；2,3；3,4……)", "顺序对比(1,2；3,4；5,6……)"};
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("统计类型："), fraStat));
    for (int i = 0; i < 3; ++i) {
        optStat_[size_t(i)] = ui::Named(new QRadioButton(QString::fromUtf8(kinds[i]), fraStat),
                                        QStringLiteral("optStat_%1").arg(i));
        kindRow->addWidget(optStat_[size_t(i)]);
    }
    optStat_[0]->setChecked(true);
    kit::NewGenGroup(this, optStat_);
    kindRow->addStretch();
    auto* dist = csButton(fraStat, "cmdDist", QStringLiteral("对比(绝对值)"));
    auto* distBat = csButton(fraStat, "cmdDistBat", QStringLiteral("批量对比(绝对值)"));
    auto* distVal = csButton(fraStat, "cmdDistVal", QStringLiteral("对 比"));
    auto* distValBat = csButton(fraStat, "cmdDistValBat", QStringLiteral("批量对比"));

    issues_ = ui::Named(new kit::IssueRangePanel(fraStat), QStringLiteral("fraIssue"));
    issues_->setTitle(QString());
    issues_->setFlat(true);
    issues_->txtIssue->setObjectName(QStringLiteral("txtIssue"));
    issues_->txtIssue->setText(QStringLiteral("2011001-2011071"));
    issues_->optIssue[0]->setObjectName(QStringLiteral("optIssue_0"));
    issues_->optIssue[1]->setObjectName(QStringLiteral("optIssue_1"));
    issues_->cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    issues_->lblProCount->setObjectName(QStringLiteral("lblProCount"));
    // Neither option is chosen at the start.
    issues_->optIssue[0]->setAutoExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for
    // this one call and put back right after it.
    issues_->optIssue[0]->setChecked(false);
    issues_->optIssue[0]->setAutoExclusive(true);

    txtOutput_ = ui::Named(new QLineEdit(fraStat), QStringLiteral("txtOutput"));
    auto* browse = csButton(fraStat, "cmdBrowse", QStringLiteral("..."));
    browse->setFixedWidth(32);
    {
        auto* g = new QGridLayout(fraStat);
        g->addLayout(kindRow, 0, 0, 1, 3);
        auto* runs = new QHBoxLayout;
        for (QPushButton* b : {static_cast<QPushButton*>(dist), static_cast<QPushButton*>(distBat),
                               static_cast<QPushButton*>(distVal), static_cast<QPushButton*>(distValBat)}) {
            b->setMinimumWidth(120);
            runs->addWidget(b);
        }
        runs->addStretch();
        g->addLayout(runs, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("统计期次："), fraStat), 2, 0, Qt::AlignTop);
        g->addWidget(issues_, 2, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("输出目录："), fraStat), 3, 0);
        g->addWidget(txtOutput_, 3, 1);
        g->addWidget(browse, 3, 2);
        g->setColumnStretch(1, 1);
    }

    // ---- 命中场次
    auto* frmGames = ui::Named(new QGroupBox(QStringLiteral(" 命中场次 "), this), QStringLiteral("frmGames"));
    auto* all = csButton(frmGames, "cmdAll", QStringLiteral("全选"));
    auto* none = csButton(frmGames, "cmdNull", QStringLiteral("全清"));
    txtDiff_ = ui::Named(new QLineEdit(QStringLiteral("-1,0,1"), frmGames), QStringLiteral("txtDiff"));
    txtAfter_ = ui::Named(new QLineEdit(QStringLiteral("2"), frmGames), QStringLiteral("txtAfter"));
    txtAfter_->setFixedWidth(40);
    ui::filterKeys(txtAfter_, ui::kDigitKeys);
    // Digits, commas, blanks and minus signs are enough for a list such as -1,0,1. Whether the
    // text makes a usable list is found out only at a press, by DifferenceList().
    ui::filterKeys(txtDiff_, ui::kDigitKeys + QStringLiteral(", -"));
    {
        auto* g = new QGridLayout(frmGames);
        for (int col = 0; col < 15; ++col) {
            // The boxes run from 14 on the left down to 0 on the right, but chkGames_ is indexed
            // by the number shown: column 5 holds box 9, stored at chkGames_[9]. Code that uses
            // the array can therefore take the index as the number of hits.
            const int value = 14 - col;
            auto* lbl = new QLabel(QString::number(value), frmGames);
            lbl->setAlignment(Qt::AlignCenter);
            chkGames_[size_t(value)] =
                ui::Named(new QCheckBox(frmGames), QStringLiteral("chkGames_%1").arg(value));
            g->addWidget(lbl, 0, col, Qt::AlignHCenter);
            g->addWidget(chkGames_[size_t(value)], 1, col, Qt::AlignHCenter);
        }
        g->addWidget(all, 0, 15);
        g->addWidget(none, 1, 15);
        auto* diff = new QHBoxLayout;
        diff->addWidget(txtDiff_, 1);
        diff->addWidget(
            ui::Named(new QLabel(QStringLiteral("[非绝对值的对比统计，使用此处的设置]"), frmGames),
                      QStringLiteral("lblTip")));
        diff->addSpacing(12);
        diff->addWidget(new QLabel(QStringLiteral("小数位数："), frmGames));
        diff->addWidget(txtAfter_);
        // The span of 16 covers the fifteen box columns and column 15, which holds the two select
        // buttons.
        g->addLayout(diff, 2, 0, 1, 16);
    }

    // ---- buttons
    lblProgress_ = ui::Named(new QLabel(QStringLiteral("1 Of 1 ..."), this), QStringLiteral("lblProgress"));
    lblProgress_->hide();
    auto* stat = csButton(this, "cmdStat", QStringLiteral("批量统计"));
    auto* cancel = csButton(this, "cmdCancel", QStringLiteral("取  消"));
    stat->setMinimumWidth(96);
    cancel->setMinimumWidth(96);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblProgress_);
    bottom->addStretch();
    bottom->addWidget(stat);
    bottom->addWidget(cancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile, 1);
    lay->addWidget(fraStat);
    lay->addWidget(frmGames);
    lay->addLayout(bottom);

    connect(dist, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDist(); });
    connect(distVal, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDistVal(); });
    connect(distBat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDistBat(); });
    connect(distValBat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDistValBat(); });
    connect(stat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStat(); });
    // These two pass on the second argument of mouseUp, because a nonzero value turns either
    // button into an inversion of the boxes.
    connect(all, &ui::MouseUpButton::mouseUp, this, [this](int, int shift, QPoint) { cmdAll(shift); });
    connect(none, &ui::MouseUpButton::mouseUp, this, [this](int, int shift, QPoint) { cmdNull(shift); });
    connect(browse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { this->cancel(); });

    ui::SettingsBinder& b = binder_;
    b.number(txtAfter_, QStringLiteral("CorvelStat_txtAfter"));
    // The boxes are bound in index order, 0 to 14, the reverse of their order on screen.
    b.checkValues(QList<QCheckBox*>(chkGames_.begin(), chkGames_.end()),
                  QStringLiteral("CorvelStat_chkGames"));
    b.text(txtOutput_, QStringLiteral("CorvelStat_txtOutput"));
    b.text(txtDiff_, QStringLiteral("CorvelStat_txtDiff"));
    issues_->bind(b, QStringLiteral("CorvelStat"));
    kit::BindGenOptions(b, optStat_, QStringLiteral("CorvelStat_optStat"));
    b.position(this, QStringLiteral("CorvelStat_frmPosition3"));
}

// Used by the checks that come before a run, when there is no RunScope to report through. Without
// a main window the text is dropped.
void frmCorvelStat::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

// The result stays within 0 to 2: with no button on, the pairwise kind 0 is taken.
int32_t frmCorvelStat::CompareKind() const {
    for (int i = 0; i < 3; ++i)
        if (optStat_[size_t(i)]->isChecked()) return i;
    return 0;
}

std::array<bool, 15> frmCorvelStat::boxes() const {
    std::array<bool, 15> b{};
    // A grey box (a stored value of 2) is not chosen: the runs take the boxes of value 1.
    for (size_t i = 0; i < 15; ++i) b[i] = ui::CheckValue(chkGames_[i]) == 1;
    return b;
}

// With shift at 0 every box is ticked; any other value inverts each box, so ticks on 14 and 3
// become ticks on all but those two. cmdNull() inverts in the same way and differs only when shift
// is 0.
void frmCorvelStat::cmdAll(int shift) {
    for (QCheckBox* c : chkGames_) c->setChecked(shift ? !c->isChecked() : true);
}

void frmCorvelStat::cmdNull(int shift) {
    for (QCheckBox* c : chkGames_) c->setChecked(shift ? !c->isChecked() : false);
}

void frmCorvelStat::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体筛选结果存放目录："), true);
}

// Call this inside exec() after the loop has come to its end and before the closing status is set.
// cmdStat() leaves without it when its counting pass is broken off, so the flag then stays as it
// is.
void frmCorvelStat::ignoreStop() {
    // Only the per-file pass of the batch hit statistics stops on Esc; a run that went to its
    // end does not say it was stopped.
    stopFlag() = false;
}

// row counts from 0 and is the file's place in GetListFiles(), so the list order and the tree rows
// have to agree. topLevelItem() gives null for a row outside the tree, and the text is then
// dropped.
void frmCorvelStat::setCell(int row, const QString& text) {
    if (QTreeWidgetItem* item = list_->view()->topLevelItem(row)) item->setText(2, text);
}

// k counts from 1: the third of 20 files reads "3 Of 20", with " ..." added when trailingDots is
// set.
void frmCorvelStat::showFile(int32_t k, int32_t n, bool trailingDots) {
    QString text = QStringLiteral("%1 Of %2").arg(k).arg(n);
    if (trailingDots) text += QStringLiteral(" ...");
    lblProgress_->setText(text);
    lblProgress_->show();
}

// The first check that fails puts its text in the status and ends the press, before anything is
// started or locked. signedFamily decides where the values come from: the ticked boxes when it is
// false, the difference list in txtDiff_ when it is true. Only the source in use is checked, so an
// empty difference list does not stop the absolute comparison.
void frmCorvelStat::compare(bool signedFamily) {
    if (busy()) return;
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) return status(QStringLiteral("尚未添加媒体文件，无法统计。"));
    CompareSetup setup;
    setup.signedFamily = signedFamily;
    if (!signedFamily) {
        const std::optional<std::vector<int32_t>> chosen = AbsoluteSelection(boxes());
        if (!chosen) return status(QStringLiteral("尚未勾选命中场次，无法统计。"));
        setup.values = *chosen;
    } else {
        setup.values = DifferenceList(txtDiff_->text());
        if (setup.values.empty()) return status(QStringLiteral("尚未输入差值，或差值设置错误。"));
    }
    setup.decimals = DecimalPlaces(txtAfter_->text());
    // Read once before the run, so all files are compared with the same result even if the box
    // changes while events are handled.
    const std::optional<model::Stake> result = model::Str2Stake(main_ ? main_->ResultBoxText() : QString());
    if (!result) return status(QStringLiteral("本期尚未开奖，无法统计。"));
    setup.kind = CompareKind();

    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    // Declared after run and so destroyed before it: the list is usable again by the time the
    // scope ends.
    CorvelStatPanelLock lock(list_);
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(n, true,
                          signedFamily ? QStringLiteral(" 对比分布统计(非绝对值) ")
                                       : QStringLiteral(" 对比分布统计(绝对值) "));
        for (int32_t k = 1; k <= n; ++k) {
            run.setProgress(k);
            showFile(k, n, false);
            // Only kind 0 gets a yield hook to use within a file; the other two get an empty
            // function, and the window then handles events just between files.
            setCell(k - 1, CompareFileCell(files[k - 1], *result, setup,
                                           setup.kind == 0 ? [] { ui::yield(); } : std::function<void()>{}));
            ui::yield();
        }
        list_->fitColumns();
        ignoreStop();
        run.setStatus(signedFamily ? QStringLiteral("媒体对比(非绝对值)统计完毕")
                                   : QStringLiteral("媒体对比(绝对值)统计完毕"));
    });
    lblProgress_->hide();
}

void frmCorvelStat::cmdDist() { compare(false); }
void frmCorvelStat::cmdDistVal() { compare(true); }

// Works in two passes: StatDistribute() counts the files into table_, then the second loop turns
// each entry into cell text for the ticked numbers. While listChanged_ is off the first pass is
// skipped, so a press after a change of boxes or decimals only redraws the cells.
void frmCorvelStat::cmdStat() {
    if (busy()) return;
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) return status(QStringLiteral("尚未添加媒体文件，无法统计。"));
    std::vector<int32_t> chosen;
    // Collected downwards, so ticks on 3, 9 and 14 give 14, 9, 3. These are the numbers
    // themselves, not fifteen flags as boxes() returns.
    for (int h = 14; h >= 0; --h)
        if (chkGames_[size_t(h)]->isChecked()) chosen.push_back(h);
    if (chosen.empty()) return status(QStringLiteral("尚未勾选命中场次，无法统计。"));
    const int32_t decimals = DecimalPlaces(txtAfter_->text());
    const std::optional<model::Stake> result = model::Str2Stake(main_ ? main_->ResultBoxText() : QString());
    if (!result) return status(QStringLiteral("本期尚未开奖，无法统计。"));

    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    CorvelStatPanelLock lock(list_);
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        if (listChanged_) {
            run.startProgress(n, true, QStringLiteral(" 批量媒体统计 "));
            StatPassHooks h;
            h.showFile = [this](int32_t k, int32_t all) { showFile(k, all, true); };
            h.setProgress = [&run](int32_t k) { run.setProgress(k); };
            h.stopped = [&run] { return run.stopped(); };
            h.yield = [] { ui::yield(); };
            const bool complete = StatDistribute(files, *result, table_, h);
            // Label and progress of the counting pass are cleared here, ahead of both the early
            // return and the second progress that starts below.
            lblProgress_->hide();
            if (main_) main_->StopProgress();
            // On this way out listChanged_ is still set, so the next press counts all files again
            // and does not show a partly filled table_.
            if (!complete) {
                run.setStatus(QStringLiteral("批量媒体统计完毕。"));
                return;
            }
            listChanged_ = false;
        }
        run.startProgress(n, true, QStringLiteral(" 显示统计结果 "));
        for (int32_t k = 1; k <= n; ++k) {
            // Entry k - 1 belongs to file k. A file beyond the end of table_ gets an empty cell,
            // which also keeps the index in range.
            setCell(k - 1, k - 1 < int32_t(table_.size())
                               ? HitShareCell(table_[size_t(k - 1)], chosen, decimals)
                               : QString());
            run.setProgress(k);
            ui::yield();
        }
        list_->fitColumns();
        ignoreStop();
        run.setStatus(QStringLiteral("批量媒体统计完毕"));
    });
    lblProgress_->hide();
}

void frmCorvelStat::cmdDistBat() { batchCompare(false); }
void frmCorvelStat::cmdDistValBat() { batchCompare(true); }

// Takes its results from the issues of the chosen set, so unlike compare() it does not ask for the
// result box of the main window. The checks follow the same pattern: the first that fails reports
// and ends the press before the run scope is taken.
void frmCorvelStat::batchCompare(bool signedFamily) {
    if (busy()) return;
    // The folder is created first and tested afterwards, so a failed creation shows up in the
    // isDir() test, whose message adds the failure text. This happens ahead of the other checks: a
    // press that stops at an empty file list has already made the folder.
    QString folder = util::TrimBlanks(txtOutput_->text());
    if (!folder.isEmpty()) {
        util::CreateFolderTree(folder);
        folder = WithSeparator(folder);
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return status(QStringLiteral("尚未指定输出目录，或输出目录不存在。") +
                      util::FolderFailureText(folder));
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) return status(QStringLiteral("尚未添加媒体文件，无法统计。"));
    BatchCompareSetup setup;
    setup.signedFamily = signedFamily;
    setup.outputFolder = folder;
    if (!signedFamily) {
        const std::optional<std::vector<int32_t>> chosen = AbsoluteSelection(boxes());
        if (!chosen) return status(QStringLiteral("尚未勾选命中场次，无法统计。"));
        setup.values = *chosen;
        QStringList checked;
        // The selection is read as one flag per hit number, with 1 for a chosen one. The text
        // lists the chosen numbers upwards: ticks on 9 and 3 give "3,9".
        for (int d = 0; d <= 14; ++d)
            if ((*chosen)[size_t(d)] == 1) checked << QString::number(d);
        setup.valuesText = checked.join(QLatin1Char(','));
    } else {
        setup.values = DifferenceList(txtDiff_->text());
        if (setup.values.empty()) return status(QStringLiteral("尚未输入差值，或差值设置错误。"));
        setup.valuesText = util::TrimBlanks(txtDiff_->text());
    }
    setup.decimals = DecimalPlaces(txtAfter_->text());
    setup.kind = CompareKind();
    // A range that throws is turned into an empty set, so it ends at the same message as a range
    // that holds no issue.
    try {
        setup.issues = issues_->GetIssueSet();
    } catch (const vb::Error&) {
        setup.issues.clear();  // a bound beyond a Long is no usable range
    }
    if (setup.issues.empty()) return status(util::NoIssueSetText());

    // Each file is compared under every issue of the set, made current in turn.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    CorvelStatPanelLock lock(list_);
    const int32_t n = int32_t(files.size());
    run.exec([&] {
        run.startProgress(
            n, true,
            signedFamily ? QStringLiteral(" 批量对比(非绝对值)统计 ") : QStringLiteral("对比分布统计"));
        int32_t failed = 0;
        // One object serves the whole run: each file gets a pointer to it, and doneText() builds
        // the closing status from it after the loop.
        util::ListedInputs listed(files);
        const text::FirstWriteFailure firstFailure;
        for (int32_t k = 1; k <= n; ++k) {
            run.setProgress(k);
            showFile(k, n, false);
            // A file that fails is counted and the loop goes on with the next one; the count goes
            // into the closing text. The yield hook is passed for all three kinds here.
            if (!DistBatchFile(
                    files[k - 1], setup, [] { ui::yield(); }, &listed))
                ++failed;
            ui::yield();
        }
        ignoreStop();
        run.setStatus(listed.doneText(BatchCompareEndText(signedFamily, failed, firstFailure.text())));
    });
    lblProgress_->hide();
}

// The catch keeps a failing list from blocking save(), which has to run while the controls still
// hold their values.
void frmCorvelStat::unload() {
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

// The event also arrives when the window loses the activation; list_ is told only when the window
// has become the active one.
void frmCorvelStat::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterCorvelStatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelStat>(QStringLiteral("frmCorvelStat"), services);
}

}  // namespace classify
