/*
 * Builds the cover panel and runs its commands: splitting media files over the chosen matches,
 * picking cover counts, exporting the bets and checking media against the result. cmdCover takes
 * the listed files and checked matches, has CoverRun fill the shared CoverState and turns that
 * into list rows; exportBets later needs both the state and the rows' check marks. The split, the
 * check, the exports and the folder button each open a RunScope first and give up when it is
 * refused. Engine functions do the heavy work and report back through CoverHooks, so progress,
 * yielding and stopping are wired here.
 */
#include "tools/cover/CoverPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/BetCodes.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/cover/CoverEngine.h"
#include "tools/cover/CoverList.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "tools/panel/PanelVariant.h"
#include "uikit/MainServices.h"
#include "uikit/MatchChoice.h"
#include "util/RangeTexts.h"

namespace cover {

namespace CoverPanel_detail {

// Captions that differ between the two window kinds, held as UTF-16 literals so that both sets can
// be constexpr; QString::fromUtf16 converts them when the widgets are made. The sets are filled by
// position, so a new field needs its text at the same place in both.
struct Captions {
    const char16_t* repeat;
    const char16_t* money;
    const char16_t* range;
    const char16_t* reverse;
    const char16_t* all;
    const char16_t* clear;
    const char16_t* moneyLabel;
    const char16_t* rangeLabel;
};
constexpr Captions kCover = {
    u"导出时保留重复注", u"按理论奖金范围选择", u"按覆盖次数范围选择", u"反  选", u"全  选",
    u"全  清",           u"奖金范围：",         u"覆盖范围："};
constexpr Captions kCoverEx = {u"保留重复注", u"选 择", u"选 择",  u"反 选",
                               u"全 选",      u"全 清", u"奖金：", u"覆盖："};

panel::PanelVariant variantOf(CoverPanelKind kind) {
    panel::PanelVariant v = panel::Preset(QStringLiteral("frmCover"));
    if (kind == CoverPanelKind::CoverEx) {
        // The same list file as frmCover; the window's own captions, and a signal on every
        // change of the list so that the window can offer its combinations.
        v.window = QStringLiteral("frmCoverEx");
        v.filesCaption = QStringLiteral("<= 文件");
        v.folderCaption = QStringLiteral("<= 文件夹");
        v.exportCaption = QStringLiteral("导出清单");
        v.importCaption = QStringLiteral("导入清单");
        v.signalsChanges = true;
    }
    return v;
}

// Auto-default is off because in a dialog Qt would otherwise let Enter, pressed in a text field,
// click one of these buttons and start its command.
ui::MouseUpButton* panelButton(QWidget* parent, const char* name, const char16_t* caption) {
    ui::MouseUpButton* b = ui::makeMouseUpButton(parent, name, QString::fromUtf16(caption));
    b->setAutoDefault(false);
    return b;
}

QList<ui::FileFilter> textFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

}  // namespace CoverPanel_detail

namespace cpd = CoverPanel_detail;

QString NoOddsLabelsText() { return QStringLiteral("当前期没有赔率数据，场次按票面顺序排列。"); }

// Builds the groups first and connects most buttons at the end, once files_, games_ and list_
// exist. The host is held by reference and must outlive the panel; main may be null, which
// status() checks for.
CoverPanel::CoverPanel(CoverPanelKind kind, ui::ToolWindow& host, MainServices* main, QWidget* parent)
    : QWidget(parent), kind_(kind), host_(host), main_(main) {
    setObjectName(QStringLiteral("CoverPanel"));
    const cpd::Captions& cap = kind == CoverPanelKind::CoverEx ? cpd::kCoverEx : cpd::kCover;

    // Media files.
    fraFile_ = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    fraFile_->setObjectName(QStringLiteral("fraFile"));
    files_ = new panel::FileListPanel(cpd::variantOf(kind), main, fraFile_);
    (new QVBoxLayout(fraFile_))->addWidget(files_);
    // The folder button runs under the host's run scope.
    if (QPushButton* folder = files_->button(QStringLiteral("cmdFolder"))) {
        // The file panel's own handlers are taken off this button first, or one click would run
        // them as well as cmdFolder. The cast below relies on the file panel having made the
        // button as a MouseUpButton.
        QObject::disconnect(folder, nullptr, files_, nullptr);
        connect(static_cast<ui::MouseUpButton*>(folder), &ui::MouseUpButton::mouseUp, this,
                [this](int, int shift, QPoint) { cmdFolder(shift); });
    }

    // Match choice.
    auto* frmGames = new QGroupBox(QStringLiteral(" 场次选择 "), this);
    frmGames->setObjectName(QStringLiteral("frmGames"));
    uikit::MatchChoice::Options o;
    o.allClearButtons = true;
    games_ = new uikit::MatchChoice(o, frmGames);
    connect(games_, &uikit::MatchChoice::message, this, [this](const QString& t) { status(t); });
    chkGamesX_ = new QCheckBox(QStringLiteral("赔率顺序场次"), frmGames);
    chkGamesX_->setObjectName(QStringLiteral("chkGamesX"));
    // Unlike clicked, toggled also fires when code changes the box, so the match labels follow a
    // state set by the program too.
    connect(chkGamesX_, &QCheckBox::toggled, this, [this] { relabelGames(); });
    auto* cmdCoverB = cpd::panelButton(frmGames, "cmdCover", u"拆分与覆盖");
    cmdCoverB->setMinimumWidth(96);
    {
        auto* h = new QHBoxLayout(frmGames);
        h->addWidget(games_);
        h->addSpacing(12);
        h->addWidget(chkGamesX_);
        h->addStretch(1);
        h->addWidget(cmdCoverB);
    }

    // Cover list and its selection.
    auto* fraCover0 = new QGroupBox(QStringLiteral(" 覆盖列表 "), this);
    fraCover0->setObjectName(QStringLiteral("fraCover0"));
    list_ = new CoverList(fraCover0);
    txtMoney_ = new QLineEdit(QStringLiteral("1000000-5000000"), fraCover0);
    txtMoney_->setObjectName(QStringLiteral("txtMoney"));
    txtRange0_ = new QLineEdit(QStringLiteral("1-5"), fraCover0);
    txtRange0_->setObjectName(QStringLiteral("txtRange0"));
    // Both kinds filter the count range, but only CoverEx filters the prize range. The filter
    // concerns keys alone; the text is still parsed and checked when its button is pressed.
    ui::filterKeys(txtRange0_, util::kHitRangeKeys);
    if (kind == CoverPanelKind::CoverEx) ui::filterKeys(txtMoney_, util::kHitRangeKeys);
    auto* cmdMoneyB = cpd::panelButton(fraCover0, "cmdMoney", cap.money);
    auto* cmdRange0B = cpd::panelButton(fraCover0, "cmdRange0", cap.range);
    auto* cmdReverse0 = cpd::panelButton(fraCover0, "cmdReverse0", cap.reverse);
    auto* cmdSelectAll0 = cpd::panelButton(fraCover0, "cmdSelectAll0", cap.all);
    auto* cmdClearAll0 = cpd::panelButton(fraCover0, "cmdClearAll0", cap.clear);
    chkRepeat_ = new QCheckBox(QString::fromUtf16(cap.repeat), fraCover0);
    chkRepeat_->setObjectName(QStringLiteral("chkRepeat"));
    auto* cmdDivideB = cpd::panelButton(fraCover0, "cmdDivide", u"分别导出");
    auto* cmdExportB = cpd::panelButton(fraCover0, "cmdExport", u"合并导出");
    {
        auto* side = new QGridLayout;
        auto* lblTotal = new QLabel(QStringLiteral("注数总计："), fraCover0);
        side->addWidget(lblTotal, 0, 0);
        // The label was created inside list_; placing it in this layout makes fraCover0 its
        // parent, while list_ goes on writing the total into it.
        side->addWidget(list_->totalLabel(), 0, 1, 1, 2);
        auto* lblMoney = new QLabel(QString::fromUtf16(cap.moneyLabel), fraCover0);
        lblMoney->setObjectName(QStringLiteral("lblCover1"));
        auto* lblRange = new QLabel(QString::fromUtf16(cap.rangeLabel), fraCover0);
        lblRange->setObjectName(QStringLiteral("lblCover2"));
        side->addWidget(lblMoney, 1, 0);
        side->addWidget(txtMoney_, 1, 1);
        side->addWidget(cmdMoneyB, 1, 2);
        side->addWidget(lblRange, 2, 0);
        side->addWidget(txtRange0_, 2, 1);
        side->addWidget(cmdRange0B, 2, 2);
        auto* picks = new QHBoxLayout;
        picks->addWidget(cmdReverse0);
        picks->addWidget(cmdSelectAll0);
        picks->addWidget(cmdClearAll0);
        side->addLayout(picks, 3, 0, 1, 3);
        side->addWidget(chkRepeat_, 4, 0, 1, 3);
        auto* exports = new QHBoxLayout;
        exports->addWidget(cmdDivideB);
        exports->addWidget(cmdExportB);
        side->addLayout(exports, 5, 0, 1, 3);
        side->setRowStretch(6, 1);
        auto* h = new QHBoxLayout(fraCover0);
        h->addWidget(list_, 1);
        h->addLayout(side);
        list_->setMinimumWidth(
            list_->fontMetrics().horizontalAdvance(QStringLiteral("覆盖次数 注数注数注 理论奖金(元)")) + 48);
    }
    txtMoney_->setMinimumWidth(
        txtMoney_->fontMetrics().horizontalAdvance(QStringLiteral("10000000-50000000")));

    auto* cmdMediaCheckB = cpd::panelButton(this, "cmdMediaCheck", u"媒体对奖");
    auto* cmdCancelB = cpd::panelButton(this, "cmdCancel", u"取  消");
    for (ui::MouseUpButton* b : {cmdMediaCheckB, cmdCancelB}) b->setMinimumWidth(84);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdMediaCheckB);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancelB);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(frmGames, 0, 0, 1, 2);
    grid->addWidget(fraFile_, 1, 0);
    grid->addWidget(fraCover0, 1, 1);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    connect(cmdCoverB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCover(); });
    connect(cmdMediaCheckB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMediaCheck(); });
    connect(cmdDivideB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDivide(); });
    connect(cmdExportB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExport(); });
    connect(cmdMoneyB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMoney(); });
    connect(cmdRange0B, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdRange0(); });
    connect(cmdReverse0, &ui::MouseUpButton::mouseUp, list_, [this](int, int, QPoint) { list_->reverse(); });
    connect(cmdSelectAll0, &ui::MouseUpButton::mouseUp, list_,
            [this](int, int, QPoint) { list_->selectAll(); });
    connect(cmdClearAll0, &ui::MouseUpButton::mouseUp, list_,
            [this](int, int, QPoint) { list_->clearAll(); });
    connect(cmdCancelB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { host_.cancel(); });
}

void CoverPanel::status(const QString& text) const {
    if (main_) main_->SetPanelText(text);
}

int64_t CoverPanel::lineTotal() const { return files_->total(); }

// The prefix is put straight before each key: with "MediaCover_" the count range goes under
// "MediaCover_txtRange". Renaming a key here would leave values saved under the old name unread.
void CoverPanel::bindSettings(ui::SettingsBinder& b, const QString& prefix) {
    b.checks(games_->boxList(), prefix + QStringLiteral("Games"));
    b.text(txtRange0_, prefix + QStringLiteral("txtRange"));
    b.text(txtMoney_, prefix + QStringLiteral("txtMoney"));
    b.check(chkRepeat_, prefix + QStringLiteral("chkRepeat"));
    b.check(chkGamesX_, prefix + QStringLiteral("chkGamesX"));
}

// cmdMediaCheck rewrites the heading of column 2 with its match count, so the heading is kept as
// text beside the other settings. An empty stored text leaves the present heading alone. Both
// lambdas hold the bare view pointer, so the binder must not call them after the file panel is
// gone.
void CoverPanel::bindColumnHeader(ui::SettingsBinder& b, const QString& prefix) {
    QTreeWidget* view = files_->view();
    b.custom(
        prefix + QStringLiteral("ColumnHeaders"),
        [view](const QString& t) {
            if (!t.isEmpty() && view->columnCount() > 2) view->headerItem()->setText(2, t);
        },
        [view] { return view->columnCount() > 2 ? view->headerItem()->text(2) : QString(); });
}

void CoverPanel::relabelGames() {
    if (!chkGamesX_->isChecked()) {
        games_->clearMatchOrder();
        return;
    }
    // The order is looked up at the moment of the call and nothing here watches the odds, so the
    // labels follow a change only when this runs again.
    if (const std::optional<uikit::MatchOrder> order = uikit::CurrentOddsOrder()) {
        games_->setMatchOrder(*order);
    } else {
        games_->clearMatchOrder();
        status(NoOddsLabelsText());
    }
}

void CoverPanel::activate() { files_->activate(); }

void CoverPanel::unload() { files_->unload(); }

void CoverPanel::cmdFolder(int shift) {
    // The list reports the adding itself; a close box refused meanwhile says why where the user
    // looks while the adding moves the progress bar.
    kit::Reporter says;
    says.status = [this](const QString& text) { status(text); };
    says.notice = [this](const QString& text) {
        if (main_) main_->ShowNotice(text);
    };
    kit::RunScope run(host_, says);
    if (!run) return;
    run.exec([&] { files_->addFolder(shift); });
}

void CoverPanel::cmdCover() {
    // The analysis replaces the program's cover state, which the batch window's combination
    // cover and every export of either window use across their turns too.
    kit::RunScope run(host_, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CoverState});
    if (!run) return;
    run.exec([&] {
        CoverState& s = SharedCoverState();
        const std::vector<int32_t> games = games_->checkedMatches();
        if (games.empty()) {
            run.setStatus(QStringLiteral("尚未选择场次。"));
            return;
        }
        s.CoverGames = games;
        const QStringList paths = files_->GetListFiles();
        if (paths.isEmpty()) {
            run.setStatus(QStringLiteral("尚未添加媒体集文件。"));
            return;
        }
        // The hooks hold run by reference and are used only inside this lambda, while the scope is
        // still alive. The stop hook goes straight to the main window, hence its own null check.
        CoverHooks h;
        h.start = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        h.stop = [this] {
            if (main_) main_->StopProgress();
        };
        h.yield = [] { ui::yield(); };
        h.stopped = [&run] { return run.stopped(); };
        // One false result stands for both no usable bets and a stopped run, hence the combined
        // message. Returning here leaves the earlier rows in the list, though the shared state may
        // no longer match them.
        if (!CoverRun(s, paths, games, lineTotal(), h)) {
            run.setStatus(QStringLiteral("未检索到有效的投注数据，或覆盖校验被终止。"));
            return;
        }
        // The row of count 0, bets that no medium admits, starts unchecked, so an export leaves
        // them out unless the user ticks it.
        ShowCoverList(false, h);
        run.setStatus(QStringLiteral("媒体覆盖分析完毕。"));
    });
}

void CoverPanel::ShowCoverList(bool checkUncovered, const CoverHooks& h) {
    // The rows are replaced as a whole, so check marks set by hand do not carry over to a new
    // analysis.
    list_->setRows(CoverRows(SharedCoverState(), checkUncovered, h));
}

void CoverPanel::cmdRange0() {
    int32_t lo = 0, hi = 0;
    bool ok = false;
    // An exception must not leave a Qt slot, so a parse error is turned into the same refusal as a
    // false result, and the check marks stay as they were.
    try {
        ok = util::GetHitsRange(txtRange0_->text(), lo, hi);
    } catch (const vb::Error&) {
        ok = false;
    }
    if (!ok) {
        status(QStringLiteral("未设置覆盖次数范围，或范围设置错误。"));
        return;
    }
    list_->selectCountRange(lo, hi);
}

void CoverPanel::cmdMoney() {
    int32_t lo = 0, hi = 0;
    bool ok = false;
    try {
        ok = util::GetHitsRange(txtMoney_->text(), lo, hi);
    } catch (const vb::Error&) {
        ok = false;
    }
    if (!ok) {
        status(QStringLiteral("未设置理论奖金范围，或范围设置错误。"));
        return;
    }
    // The limits are whole numbers but prizes are compared as doubles: with 1000000 to 5000000
    // both limits count as inside, while a prize of 5000000.5 does not.
    list_->selectPrizeRange(lo, hi);
}

// Writes the checked counts, merged into one file or each to its own. The checks come in an order
// that opens the save dialog only when there is something to write. CoverState is claimed for the
// whole run because the writing yields, and another window could otherwise replace the analysis
// half way.
void CoverPanel::exportBets(bool merged) {
    kit::RunScope run(host_, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CoverState});
    if (!run) return;
    run.exec([&] {
        CoverState& s = SharedCoverState();
        // The list can still show rows after the shared analysis was emptied, so rows alone do not
        // prove that there are bets to export; both are needed.
        if (!s.hasAnalysis() || list_->rowCount() == 0) {
            run.setStatus(QStringLiteral("尚未进行拆分/覆盖，无法导出单注集。"));
            return;
        }
        if (list_->selectedTotal() == 0) {
            run.setStatus(QStringLiteral("未勾选任何覆盖集合，无法导出单注集。"));
            return;
        }
        run.showStatus(QStringLiteral("准备导出 ...请稍候。"));
        // Carries the rows' check marks over to the shared state anew for each export, since they
        // may have changed since the last one. The count returned becomes the length of the
        // progress bar, and zero ends the run before the dialog.
        const int32_t checked = BuildCoverSelection(s, list_->rows());
        if (checked == 0) {
            run.setStatus(QStringLiteral("尚未进行拆分覆盖，或未勾选任何覆盖集合。"));
            return;
        }
        run.showStatus(QStringLiteral("导出覆盖集合 ...请稍候。"));
        ui::FileDialogRequest req;
        req.owner = this;
        req.title = QStringLiteral("覆盖集合合并保存为");
        req.filters = cpd::textFilters();
        // One file name with 添加文件, as one dialog of the window: a cancel empties it.
        req.fileName = files_->dialogFile();
        req.overwritePrompt = true;
        const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
        // An accepted dialog without a name counts as a cancel. The list is tested for emptiness
        // before front() reads it, so the order of these conditions matters.
        if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) {
            files_->setDialogFile(QString());
            run.setStatus(QStringLiteral("导出覆盖集合操作被取消。"));
            return;
        }
        const QString name = r.files.front();
        files_->setDialogFile(name);
        const bool repeat = chkRepeat_->isChecked();
        // No exported file replaces a listed media file: it takes a numbered name.
        util::ListedInputs listed = files_->listedInputs();
        CoverHooks h;
        h.start = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        h.yield = [] { ui::yield(); };
        if (merged) {
            const CoverExportResult x = ExportMergedCoverBets(s, listed.outputName(name), repeat, h);
            run.setStatus(x.ok ? listed.doneText(QStringLiteral("导出覆盖集合：") +
                                                 QString::number(x.written) + QStringLiteral("注。"))
                               : x.error);
            return;
        }
        run.startProgress(checked, true, QStringLiteral("导出单注"));
        int64_t written = 0;
        int32_t done = 0;
        // Here k is the cover count itself. With 5, 4, 0 and 2 bets for counts 0 to 3 and count 0
        // excluded, counts 1 and 3 are exported: count 2 has no bets and is passed over.
        for (int32_t k = 0; k <= s.highest(); ++k) {
            if (s.CoverExcluded[size_t(k)] || s.CoverCountBets[size_t(k)] == 0) continue;
            const CoverExportResult x = ExportCoverBets(s, name, k, repeat, h, &listed);
            // The first failure ends the run with its own error; files already written for lower
            // counts are not removed here.
            if (!x.ok) {
                run.setStatus(x.error);
                return;
            }
            written += x.written;
            run.setProgress(++done);
            ui::yield();
        }
        run.setStatus(util::ListedInputs::WithRenamedNote(
            QStringLiteral("导出覆盖集合：") + QString::number(checked) + QStringLiteral("个，总计注数：") +
                QString::number(written),
            listed.renamed()));
    });
}

// Needs a result in the main window's result box, then chosen matches, then listed files, and
// stops at the first that is missing. No shared state is claimed, since CoverState is neither read
// nor written here.
void CoverPanel::cmdMediaCheck() {
    kit::RunScope run(host_, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        const std::optional<model::Stake> result =
            model::Str2WildStake(main_ ? main_->ResultBoxText() : QString());
        if (!result) {
            run.setStatus(QStringLiteral("本期开奖号码尚未更新。"));
            return;
        }
        const std::vector<int32_t> games = games_->checkedMatches();
        const int n = int(games.size());
        if (n == 0) {
            run.setStatus(QStringLiteral("尚未选择场次。"));
            return;
        }
        QTreeWidget* view = files_->view();
        view->headerItem()->setText(2, QStringLiteral("命中%1场").arg(n));
        const QStringList paths = files_->GetListFiles();
        if (paths.isEmpty()) {
            run.setStatus(QStringLiteral("尚未添加媒体集文件。"));
            return;
        }
        CoverHooks h;
        h.start = [&run](int32_t len, const QString& caption) { run.startProgress(len, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        h.yield = [] { ui::yield(); };
        h.stopped = [&run] { return run.stopped(); };
        int64_t sum = 0;
        {
            // Holds back repainting while the cells are filled one by one; the block ends the lock
            // before the closing status is set.
            ui::RedrawLock lock(view);
            sum = MediaCheck(paths, *result, games, lineTotal(), h,
                             [view](int j, const std::optional<int32_t>& hits) {
                                 // The index j counts files in paths and is used as the row number
                                 // too, so GetListFiles must give the files in row order. A row
                                 // that does not exist is skipped, and a file without a result
                                 // gets a blank cell, not a 0.
                                 if (QTreeWidgetItem* it = view->topLevelItem(j))
                                     it->setText(2, hits ? QString::number(*hits) : QString());
                             });
        }
        run.setStatus(QStringLiteral("媒体对奖完毕。命中%1场：").arg(n) + QString::number(sum));
    });
}

}  // namespace cover
