/*
 * Puts the cover panel beside two groups of controls, one for splitting the listed files into
 * single bets and one for covering combinations of them. The panel owns the file list and the
 * match choice, and both operations read them from there when they start. The list of combination
 * modes depends on the number of files, so rebuildModes() runs when the list changes and when the
 * window becomes active. cmdCombo() and cmdResolve() each open a run scope, gather their inputs
 * and pass hooks for progress, yielding and stopping to the routine that does the work. Settings
 * are bound and loaded at the end of construction and saved in unload().
 */
#include "tools/cover/frmCoverEx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "generate/RunSupport.h"
#include "platform/settings/Settings.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/cover/ComboCover.h"
#include "tools/cover/CoverPanel.h"
#include "tools/cover/StakeSplit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "uikit/MatchChoice.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"

namespace cover {

namespace frmCoverEx_detail {

// Written through the binder and read directly by rebuildModes(), so both must use this one key.
const QString kIndexKey = QStringLiteral("MediaCoverEx_cboX_ListIndex");

// The explicit group is what makes options exclusive. Qt otherwise treats all radio buttons under
// one parent as a single set, and fraCombo holds two independent pairs.
QRadioButton* exOption(QWidget* parent, const QString& caption, const QString& name, QButtonGroup* group) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    group->addButton(o);
    return o;
}

// The filter is on keys, so it concerns what is typed; the start text here and the text loaded
// from the settings are set by code.
QLineEdit* exRangeBox(QWidget* parent, const QString& text, const char* name) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    ui::filterKeys(e, util::kHitRangeKeys);
    return e;
}

}  // namespace frmCoverEx_detail

namespace fxd = frmCoverEx_detail;

frmCoverEx::frmCoverEx(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCoverEx"));
    setWindowTitle(QStringLiteral("批量媒体覆盖与拆分工具"));
    // Created ahead of the other controls because the connection to its file list and the settings
    // binding below both need it.
    panel_ = new CoverPanel(CoverPanelKind::CoverEx, *this, main, this);

    // Split output.
    auto* fraOutput = new QGroupBox(QStringLiteral(" 拆分输出 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* outGroup = new QButtonGroup(this);
    optOutput_[0] =
        fxd::exOption(fraOutput, QStringLiteral("原文件夹"), QStringLiteral("optOutput_0"), outGroup);
    optOutput_[1] =
        fxd::exOption(fraOutput, QStringLiteral("新文件夹："), QStringLiteral("optOutput_1"), outGroup);
    // Sets a choice for the first use, when no setting is stored; load() may change it at the end.
    optOutput_[0]->setChecked(true);
    txtOutput_ = new QLineEdit(fraOutput);
    txtOutput_->setObjectName(QStringLiteral("txtOutput"));
    auto* cmdBrowseB = ui::makeMouseUpButton(fraOutput, "cmdBrowse", QStringLiteral("..."));
    cmdBrowseB->setFixedWidth(32);
    auto* cmdResolveB = ui::makeMouseUpButton(fraOutput, "cmdResolve", QStringLiteral("批量拆分"));
    {
        auto* g = new QGridLayout(fraOutput);
        g->addWidget(optOutput_[0], 0, 0, 1, 3);
        g->addWidget(optOutput_[1], 1, 0);
        g->addWidget(txtOutput_, 1, 1);
        g->addWidget(cmdBrowseB, 1, 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(cmdResolveB);
        g->addLayout(row, 2, 0, 1, 3);
        g->setColumnStretch(1, 1);
    }

    // Combination cover.
    auto* fraCombo = new QGroupBox(QStringLiteral(" 组合覆盖 "), this);
    fraCombo->setObjectName(QStringLiteral("fraCombo"));
    QLabel* lblX[4];
    const char16_t* labels[4] = {u"组合方式：", u"组合选取：", u"最终选取：", u"输出文件："};
    for (int i = 0; i < 4; ++i) {
        lblX[i] = new QLabel(QString::fromUtf16(labels[i]), fraCombo);
        lblX[i]->setObjectName(QStringLiteral("lblX_%1").arg(i));
    }
    cboX_ = new QComboBox(fraCombo);
    cboX_->setObjectName(QStringLiteral("cboX"));
    // The box is still empty here and is filled later, so its width is measured from a long sample
    // entry, with 40 pixels added for the frame and the arrow.
    cboX_->setMinimumWidth(cboX_->fontMetrics().horizontalAdvance(QStringLiteral("100 选 99")) + 40);
    auto* comboGroup = new QButtonGroup(this);
    optCombo_[0] =
        fxd::exOption(fraCombo, QStringLiteral("覆盖次数："), QStringLiteral("optCombo_0"), comboGroup);
    optCombo_[1] =
        fxd::exOption(fraCombo, QStringLiteral("理论奖金："), QStringLiteral("optCombo_1"), comboGroup);
    optCombo_[0]->setChecked(true);
    // A second group, so that choosing 理论奖金 for the final selection does not clear the choice made
    // for the combination step.
    auto* finalGroup = new QButtonGroup(this);
    optFinal_[0] =
        fxd::exOption(fraCombo, QStringLiteral("覆盖次数："), QStringLiteral("optFinal_0"), finalGroup);
    optFinal_[1] =
        fxd::exOption(fraCombo, QStringLiteral("理论奖金："), QStringLiteral("optFinal_1"), finalGroup);
    optFinal_[0]->setChecked(true);
    txtRangeCombo_ = fxd::exRangeBox(fraCombo, QStringLiteral("1-5"), "txtRangeCombo");
    txtMoneyCombo_ = fxd::exRangeBox(fraCombo, QStringLiteral("1000000-5000000"), "txtMoneyCombo");
    txtRangeFinal_ = fxd::exRangeBox(fraCombo, QStringLiteral("1-5"), "txtRangeFinal");
    txtMoneyFinal_ = fxd::exRangeBox(fraCombo, QStringLiteral("1000000-5000000"), "txtMoneyFinal");
    txtFileCombo_ = new QLineEdit(fraCombo);
    txtFileCombo_->setObjectName(QStringLiteral("txtFileCombo"));
    auto* cmdBrowseComboB = ui::makeMouseUpButton(fraCombo, "cmdBrowseCombo", QStringLiteral("..."));
    cmdBrowseComboB->setFixedWidth(32);
    chkComboKeep_ = new QCheckBox(QStringLiteral("保留中间结果"), fraCombo);
    chkComboKeep_->setObjectName(QStringLiteral("chkComboKeep"));
    chkComboKeep_->setChecked(true);
    auto* cmdComboB = ui::makeMouseUpButton(fraCombo, "cmdCombo", QStringLiteral("组合覆盖"));
    {
        auto* g = new QGridLayout(fraCombo);
        g->addWidget(lblX[0], 0, 0);
        g->addWidget(cboX_, 0, 1, 1, 2, Qt::AlignLeft);
        g->addWidget(lblX[1], 1, 0);
        g->addWidget(optCombo_[0], 1, 1);
        g->addWidget(txtRangeCombo_, 1, 2, 1, 2);
        g->addWidget(optCombo_[1], 2, 1);
        g->addWidget(txtMoneyCombo_, 2, 2, 1, 2);
        g->addWidget(lblX[2], 3, 0);
        g->addWidget(optFinal_[0], 3, 1);
        g->addWidget(txtRangeFinal_, 3, 2, 1, 2);
        g->addWidget(optFinal_[1], 4, 1);
        g->addWidget(txtMoneyFinal_, 4, 2, 1, 2);
        g->addWidget(lblX[3], 5, 0);
        g->addWidget(txtFileCombo_, 5, 1, 1, 2);
        g->addWidget(cmdBrowseComboB, 5, 3);
        auto* row = new QHBoxLayout;
        row->addWidget(chkComboKeep_);
        row->addStretch(1);
        row->addWidget(cmdComboB);
        g->addLayout(row, 6, 0, 1, 4);
        g->setColumnStretch(2, 1);
    }
    for (ui::MouseUpButton* b : {cmdBrowseB, cmdResolveB, cmdBrowseComboB, cmdComboB})
        b->setAutoDefault(false);
    cmdResolveB->setMinimumWidth(84);
    cmdComboB->setMinimumWidth(84);

    // Measured from a sample longer than the default: 17 characters against the 15 of
    // 1000000-5000000. The four range boxes and both path boxes share this width and so line up.
    const int rangeWidth =
        txtMoneyCombo_->fontMetrics().horizontalAdvance(QStringLiteral("10000000-50000000"));
    for (QLineEdit* e : {txtRangeCombo_, txtMoneyCombo_, txtRangeFinal_, txtMoneyFinal_})
        e->setMinimumWidth(rangeWidth);
    txtOutput_->setMinimumWidth(rangeWidth);
    txtFileCombo_->setMinimumWidth(rangeWidth);
    auto* side = new QVBoxLayout;
    side->addWidget(fraOutput);
    side->addWidget(fraCombo);
    side->addStretch(1);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(panel_, 1);
    lay->addLayout(side);
    resize(1280, 640);

    connect(cmdComboB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCombo(); });
    connect(cmdResolveB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdResolve(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cmdBrowseComboB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseCombo(); });
    // The modes follow the list through this signal while the window is open; changeEvent() covers
    // what changed while another window was active.
    connect(panel_->files(), &panel::FileListPanel::inputsChanged, this, [this] { rebuildModes(); });

    const QString p = QStringLiteral("MediaCoverEx_");
    ui::SettingsBinder& b = binder_;
    // The panel adds its entries to this window's binder, so a single load() and a single save()
    // cover both.
    panel_->bindSettings(b, p);  // Games, txtRange, txtMoney, chkRepeat, chkGamesX
    b.text(txtOutput_, p + QStringLiteral("txtOutput"));
    b.exactOptions({optOutput_[0], optOutput_[1]}, p + QStringLiteral("optOutput"));
    b.text(txtRangeCombo_, p + QStringLiteral("txtRangeCombo"));
    b.text(txtMoneyCombo_, p + QStringLiteral("txtMoneyCombo"));
    b.text(txtRangeFinal_, p + QStringLiteral("txtRangeFinal"));
    b.text(txtMoneyFinal_, p + QStringLiteral("txtMoneyFinal"));
    // QPointer turns null when the line edit is destroyed, so the two callbacks can tell and don't
    // touch a dead widget. The first callback puts a stored text into the box, the second supplies
    // the text to store.
    QPointer<QLineEdit> file = txtFileCombo_;
    b.custom(
        p + QStringLiteral("txtFileCombo"),
        [file](const QString& t) {
            if (file) file->setText(t);
        },
        [file] { return file ? file->text() : QString(); });
    b.exactOptions({optCombo_[0], optCombo_[1]}, p + QStringLiteral("optCombo"));
    b.exactOptions({optFinal_[0], optFinal_[1]}, p + QStringLiteral("optFinal"));
    b.check(chkComboKeep_, p + QStringLiteral("chkComboKeep"));
    panel_->bindColumnHeader(b, p);
    // The index can't be restored by load(), because the box may have no entries yet;
    // rebuildModes() fetches it instead. Saving works the usual way, and an empty box stores -1,
    // which later leads to the first mode.
    QPointer<QComboBox> box = cboX_;
    b.custom(
        fxd::kIndexKey, [](const QString&) {},  // read when the modes are first built
        [box] { return QString::number(box ? box->currentIndex() : -1); });
    b.position(this, p + QStringLiteral("frmPos3"));
    binder_.load();
}

// The base class handles the event first. On gaining activation the panel is refreshed before the
// modes are rebuilt, since they are derived from its row count.
void frmCoverEx::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        panel_->activate();
        rebuildModes();
    }
}

// Refills the mode box for the current number of files and keeps the user's choice where it still
// fits. Calling it often costs little, as an unchanged count returns at once.
void frmCoverEx::rebuildModes() {
    const int n = panel_->files()->rowCount();
    // Only the count matters: replacing one file by another leaves the modes as they are. The
    // field starts at 0, which agrees with an empty list and an empty box.
    if (n == shownFiles_) return;
    shownFiles_ = n;
    // Must be read before clear(), which resets the index to -1. A stored number is limited to the
    // range -1 to 1000000 before it becomes an int, so an outsized value can't overflow the
    // conversion.
    int remembered = cboX_->currentIndex();
    // The stored index stands in whenever the box has no choice: after loading, and after
    // the list fell to two files or fewer, which empties the box.
    if (remembered < 0)
        if (const std::optional<double> v = vb::parseNumber(settings::GetSetting(fxd::kIndexKey)))
            remembered = int(std::clamp(*v, -1.0, 1e6));
    // Clearing comes before the test for two files or fewer, so that a shrunken list leaves no
    // outdated modes to choose from.
    cboX_->clear();
    if (n <= 2) return;
    cboX_->addItems(ComboModes(n));
    // An index past the end falls back to the first mode: a remembered 5 with only three entries
    // selects 0, while a remembered 2 stays.
    cboX_->setCurrentIndex(remembered >= 0 && remembered < cboX_->count() ? remembered : 0);
}

// Runs the combination cover on the listed files. The inputs are collected into a request up
// front, and the hooks let the window go on handling events while the work proceeds.
void frmCoverEx::cmdCombo() {
    // Every step of the combination replaces the program's cover state.
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CoverState});
    if (!run) return;
    run.exec([&] {
        ComboRequest q;
        q.games = panel_->games()->checkedMatches();
        q.files = panel_->files()->GetListFiles();
        // Entry 0 means two files at a time, so index 2 gives k = 4. With an empty box the index
        // is -1 and k is 1.
        q.k = cboX_->currentIndex() + 2;
        q.output = txtFileCombo_->text();
        // Mode 1 selects by theoretical prize and mode 0 by cover count, and the range text must
        // come from the box of the same option. With the prize option ticked and its default text,
        // mode1 is 1 and range1 is 1000000-5000000. The final selection below makes the same
        // choice on its own.
        q.mode1 = optCombo_[1]->isChecked() ? 1 : 0;
        q.range1 = q.mode1 == 1 ? txtMoneyCombo_->text() : txtRangeCombo_->text();
        q.mode2 = optFinal_[1]->isChecked() ? 1 : 0;
        q.range2 = q.mode2 == 1 ? txtMoneyFinal_->text() : txtRangeFinal_->text();
        q.keep = chkComboKeep_->isChecked();
        CoverHooks h;
        h.start = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        h.yield = [] { ui::yield(); };
        // Polled by the routine, so a stop request takes effect when it next asks and not at once.
        h.stopped = [&run] { return run.stopped(); };
        // Works on the program's shared cover state, which is why the scope above declares it. The
        // returned status is shown as it is, whatever the outcome.
        run.setStatus(RunComboCover(SharedCoverState(), q, h).status);
    });
}

// Splits every listed file into single bets. No shared state is declared for this run, in contrast
// to cmdCombo().
void frmCoverEx::cmdResolve() {
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        // Stays empty for 原文件夹 and holds the chosen folder for 新文件夹, so the split routine gets
        // both choices through one argument.
        QString root;
        if (optOutput_[1]->isChecked()) {
            root = generate::RunOutputFolder(txtOutput_->text());
            // The run has to end here: going on with an empty root would mean the original
            // folders, which the user did not choose.
            if (root.isEmpty()) {
                run.setStatus(QStringLiteral("单注集输出文件夹设置错误。") +
                              util::FolderFailureText(txtOutput_->text()));
                return;
            }
        }
        const QStringList files = panel_->files()->GetListFiles();
        if (files.isEmpty()) {
            run.setStatus(QStringLiteral("媒体文件列表为空。"));
            return;
        }
        // The line total is 64-bit and the progress bar takes 32 bits, so the total is capped at
        // 2147483647. The position below gets the same cap: with 3000000000 lines the bar fills at
        // 2147483647 and stays full for the rest.
        run.startProgress(int32_t(std::min<int64_t>(panel_->lineTotal(), INT32_MAX)), true,
                          QStringLiteral("批量复式拆分单注"));
        BatchSplitHooks h;
        h.progress = [&run](int64_t position) {
            run.setProgress(int32_t(std::min<int64_t>(position, INT32_MAX)));
        };
        h.yield = [] { ui::yield(); };
        h.stopped = [&run] { return run.stopped(); };
        const BatchSplitResult r = RunBatchSplit(files, root, h);
        // A failure replaces the whole text. On success the note on renamed files is combined with
        // the completion message.
        run.setStatus(
            r.failed ? BatchSplitFailureText(r)
                     : util::ListedInputs::WithRenamedNote(QStringLiteral("复式拆分单注完毕。"), r.renamed));
    });
}

// A folder already in the box becomes the picker's starting point; if it is empty or doesn't
// exist, the last folder remembered by this window stays in force. Cancelling, or a choice that is
// not an existing folder, leaves the box unchanged.
void frmCoverEx::cmdBrowse() {
    const QString current = txtOutput_->text();
    if (!current.isEmpty() && QFileInfo(current).isDir()) dialogs_.setLastFolder(current);
    const QString chosen = dialogs_.folder(this, QStringLiteral("请选择单注集数据存放目录："));
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    txtOutput_->setText(generate::RunWithSlash(chosen));
}

// Asks for the file that receives the combination result. Nothing is written here; the path only
// goes into the box, where cmdCombo() reads it.
void frmCoverEx::cmdBrowseCombo() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("组合覆盖结果保存为");
    r.fileName = txtFileCombo_->text();
    r.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.defaultExt = QStringLiteral("txt");
    // Asks about an existing file at the moment of choosing; a path typed straight into the box
    // does not pass through this dialog.
    r.overwritePrompt = true;
    // The box's own text and the first file type each time.
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (res.accepted && !res.files.isEmpty() && !res.files.front().isEmpty())
        txtFileCombo_->setText(res.files.front());
}

// The panel unloads first, then the binder writes the panel's entries together with the window's
// own.
void frmCoverEx::unload() {
    panel_->unload();
    binder_.save();
}

void RegisterCoverExWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCoverEx>(QStringLiteral("frmCoverEx"), services);
}

}  // namespace cover
