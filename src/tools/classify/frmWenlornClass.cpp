/*
 * Collects the options for sorting, selecting, dispersing, classifying and filtering a list of
 * media files and runs them over every file. build() creates the controls and binds them to
 * settings, the constructor then loads these, and unload() saves them. cmdClassBat takes the file
 * list and a plain copy of the controls from inputs(), lets PrepareWenlornJob turn them into a job
 * or a refusal text, and passes the job to RunWenlornFiles. Hooks carry the progress back to the
 * run scope and to lblProgress_. Several controls are tied together by array index, so the order
 * of buttons and list entries is part of the logic.
 */
#include "tools/classify/frmWenlornClass.h"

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
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace classify {

namespace frmWenlornClass_detail {

// Builds an editable combo box and selects a start row. The items go in before the index is set,
// because a row number has no meaning in an empty list. The callers bind the list by index, so the
// order of items matters more than their text.
QComboBox* wlEditableList(QWidget* parent, const QString& name, const QStringList& items, int index) {
    auto* c = ui::Named(new QComboBox(parent), name);
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

}  // namespace frmWenlornClass_detail

using namespace frmWenlornClass_detail;

frmWenlornClass::frmWenlornClass(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmWenlornClass"));
    setWindowTitle(QStringLiteral("批量媒体分类处理(Wenlorn)"));
    // Unlike the two Prelund windows this one is an ordinary window with a minimize button, which
    // suits a batch that can run for a while.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    build();
    // Must follow build(): the stored values then replace the start values set there.
    binder_.load();
}

void frmWenlornClass::build() {
    // ---- 媒体文件
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), QStringLiteral("fraFile"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmWenlornClass")), main_, fraFile);
    (new QVBoxLayout(fraFile))->addWidget(list_);
    fraFile->setMinimumSize(600, 240);

    // ---- 预处理
    auto* fraPre = ui::Named(new QGroupBox(QStringLiteral(" 预处理 "), this), QStringLiteral("fraPretreat"));
    chkSort_ = ui::Named(new QCheckBox(QStringLiteral("排序，按："), fraPre), QStringLiteral("chkSort"));
    // The row chosen here travels as sortIndex in the inputs, so it has to keep meaning the same
    // entry of WenlornSortKeyNames().
    cboSort_ = wlEditableList(fraPre, QStringLiteral("cboSort"), WenlornSortKeyNames(), 0);
    optSort_[0] = ui::Named(new QRadioButton(QStringLiteral("升序"), fraPre), QStringLiteral("optSort_0"));
    // Index 1 is the descending order; inputs() tests this one button, and the group makes the two
    // exclusive.
    optSort_[1] = ui::Named(new QRadioButton(QStringLiteral("降序"), fraPre), QStringLiteral("optSort_1"));
    optSort_[0]->setChecked(true);
    kit::NewGenGroup(this, optSort_);
    chkRange_ = ui::Named(new QCheckBox(QStringLiteral("选取，从第"), fraPre), QStringLiteral("chkRange"));
    txtFrom_ = ui::Named(new QLineEdit(QStringLiteral("1"), fraPre), QStringLiteral("txtFrom"));
    txtSize_ = ui::Named(new QLineEdit(QStringLiteral("50%"), fraPre), QStringLiteral("txtSize"));
    txtFrom_->setFixedWidth(56);
    txtSize_->setFixedWidth(56);
    chkDisperse_ =
        ui::Named(new QCheckBox(QStringLiteral("离散化："), fraPre), QStringLiteral("chkDisperse"));
    chkDisperse_->setChecked(true);
    QStringList distances;
    // Row k - 1 holds "N-k", so the thirteen rows run from index 0 to 12 and the start index 3
    // below selects "N-4". Code that uses the index has to allow for this shift of one.
    for (int k = 1; k <= 13; ++k) distances << QStringLiteral("N-%1").arg(k);
    cboDisperse_ = wlEditableList(fraPre, QStringLiteral("cboDisperse"), distances, 3);
    {
        auto* g = new QGridLayout(fraPre);
        g->addWidget(chkSort_, 0, 0);
        g->addWidget(cboSort_, 0, 1);
        auto* dir = new QHBoxLayout;
        dir->addWidget(optSort_[0]);
        dir->addWidget(optSort_[1]);
        dir->addStretch();
        g->addLayout(dir, 0, 2);
        auto* range = new QHBoxLayout;
        range->addWidget(txtFrom_);
        range->addWidget(new QLabel(QStringLiteral("条始，连续选取"), fraPre));
        range->addWidget(txtSize_);
        range->addStretch();
        g->addWidget(chkRange_, 1, 0);
        g->addLayout(range, 1, 1, 1, 2);
        g->addWidget(chkDisperse_, 2, 0);
        g->addWidget(cboDisperse_, 2, 1);
        g->setColumnStretch(2, 1);
    }

    // ---- 分类选项
    auto* fraClass = ui::Named(new QGroupBox(QStringLiteral(" 分类选项 "), this), QStringLiteral("fraClass"));
    // Index 0 stands for two passes and index 1 for one pass. cboClass_ uses the same numbering,
    // which lets inputs() pick the list that belongs to the chosen button.
    optClass_[0] =
        ui::Named(new QRadioButton(QStringLiteral("两次分类，按："), fraClass), QStringLiteral("optClass_0"));
    optClass_[1] =
        ui::Named(new QRadioButton(QStringLiteral("一次分类，按："), fraClass), QStringLiteral("optClass_1"));
    optClass_[0]->setChecked(true);
    kit::NewGenGroup(this, optClass_);
    cboClass_[0] =
        wlEditableList(fraClass, QStringLiteral("cboClass_0"),
                       {QStringLiteral("首-次-末 → 胜-平-负"), QStringLiteral("胜-平-负 → 首-次-末")}, 0);
    cboClass_[1] = wlEditableList(fraClass, QStringLiteral("cboClass_1"),
                                  {QStringLiteral("首-次-末"), QStringLiteral("胜-平-负")}, 0);
    txtMax_ = ui::Named(new QLineEdit(QStringLiteral("4"), fraClass), QStringLiteral("txtMax"));
    txtMax_->setFixedWidth(48);
    {
        auto* g = new QGridLayout(fraClass);
        // The one-pass option is shown above the two-pass one although its index is 1. Settings
        // and inputs() go by index and not by place, so moving the rows is harmless while
        // renumbering the buttons is not.
        g->addWidget(optClass_[1], 0, 0);
        g->addWidget(cboClass_[1], 0, 1);
        g->addWidget(optClass_[0], 1, 0);
        g->addWidget(cboClass_[0], 1, 1);
        auto* keep = new QHBoxLayout;
        keep->addWidget(new QLabel(QStringLiteral("首次分类后，保留条数最多的"), fraClass));
        keep->addWidget(txtMax_);
        keep->addWidget(new QLabel(QStringLiteral("组媒体"), fraClass));
        keep->addStretch();
        g->addLayout(keep, 2, 0, 1, 2);
        g->setColumnStretch(1, 1);
    }

    // ---- 过滤条件
    auto* fraCond =
        ui::Named(new QGroupBox(QStringLiteral(" 过滤条件 "), this), QStringLiteral("fraCondition"));
    chkCountRange_ =
        ui::Named(new QCheckBox(QStringLiteral("有效媒体条数："), fraCond), QStringLiteral("chkCountRange"));
    txtCountRange_ =
        ui::Named(new QLineEdit(QStringLiteral("3,23"), fraCond), QStringLiteral("txtCountRange"));
    // The start text contains "~" and "|", and this is the one text box of the group that gets no
    // key filter further down.
    txtRange_ = ui::Named(new QLineEdit(QStringLiteral("-2~2|-4~4"), fraCond), QStringLiteral("txtRange"));
    txtBasic_ = ui::Named(new QLineEdit(QStringLiteral("0-22"), fraCond), QStringLiteral("txtBasic"));
    txtSuper_ = ui::Named(new QLineEdit(QStringLiteral("0-10"), fraCond), QStringLiteral("txtSuper"));
    {
        auto* g = new QGridLayout(fraCond);
        g->addWidget(chkCountRange_, 0, 0);
        g->addWidget(txtCountRange_, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("匹配范围："), fraCond), 1, 0);
        g->addWidget(txtRange_, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("本级容错："), fraCond), 2, 0);
        g->addWidget(txtBasic_, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("超级容错："), fraCond), 3, 0);
        g->addWidget(txtSuper_, 3, 1);
        g->setColumnStretch(1, 1);
    }

    // ---- 输出目录
    auto* fraOut = ui::Named(new QGroupBox(QStringLiteral(" 输出目录 "), this), QStringLiteral("fraOutput"));
    txtOutput_ = ui::Named(new QLineEdit(fraOut), QStringLiteral("txtOutput"));
    auto* browse =
        ui::Named(new ui::MouseUpButton(QStringLiteral("..."), fraOut), QStringLiteral("cmdBrowse"));
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    auto* classBat = ui::Named(new ui::MouseUpButton(QStringLiteral("批量分类处理"), fraOut),
                               QStringLiteral("cmdClassBat"));
    auto* cancel =
        ui::Named(new ui::MouseUpButton(QStringLiteral("取  消"), fraOut), QStringLiteral("cmdCancel"));
    for (ui::MouseUpButton* b : std::initializer_list<ui::MouseUpButton*>{classBat, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    // The text is only a sample that gives the label a sensible width; showFile replaces it for
    // each file. The label stays hidden outside a run.
    lblProgress_ =
        ui::Named(new QLabel(QStringLiteral("正在处理：1 Of 1 ..."), fraOut), QStringLiteral("lblProgress"));
    lblProgress_->hide();
    {
        auto* v = new QVBoxLayout(fraOut);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("输出到："), fraOut));
        h->addWidget(txtOutput_, 1);
        h->addWidget(browse);
        v->addLayout(h);
        auto* b = new QHBoxLayout;
        b->addWidget(lblProgress_);
        b->addStretch();
        b->addWidget(classBat);
        b->addWidget(cancel);
        v->addLayout(b);
        v->addStretch();
    }

    // These three let every code below 32 pass, double-byte characters included; the three
    // below take the control codes only.
    ui::filterKeys(txtFrom_, ui::kDigitKeys, ui::LowCodes::AllBelowSpace);
    ui::filterKeys(txtMax_, ui::kDigitKeys, ui::LowCodes::AllBelowSpace);
    // The percent sign is allowed besides digits because the size can be a share, as in the start
    // text "50%"; the start position and the group count take digits alone.
    ui::filterKeys(txtSize_, ui::kDigitKeys + QLatin1Char('%'), ui::LowCodes::AllBelowSpace);
    // The comma separates the two bounds, as in "3,23". The tolerance boxes below take a hyphen
    // instead, as in "0-22".
    ui::filterKeys(txtCountRange_, ui::kDigitKeys + QStringLiteral("-,"));
    ui::filterKeys(txtBasic_, ui::kDigitKeys + QLatin1Char('-'));
    ui::filterKeys(txtSuper_, ui::kDigitKeys + QLatin1Char('-'));

    auto* middle = new QGridLayout;
    middle->addWidget(fraPre, 0, 0);
    middle->addWidget(fraClass, 0, 1);
    middle->addWidget(fraCond, 1, 0);
    middle->addWidget(fraOut, 1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile, 1);
    lay->addLayout(middle);

    connect(classBat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClassBat(); });
    // Here too the local button hides the method's name, so the call has to go through this.
    connect(cancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { this->cancel(); });
    connect(browse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });

    ui::SettingsBinder& b = binder_;
    // The last number of each of these four calls equals the start index given to wlEditableList,
    // 3 for the distance list and 0 for the others. Change both places together.
    kit::BindGenListIndex(b, cboClass_[0], QStringLiteral("WenlornClass_cboClass_0"), true, 0);
    kit::BindGenListIndex(b, cboClass_[1], QStringLiteral("WenlornClass_cboClass_1"), true, 0);
    kit::BindGenListIndex(b, cboDisperse_, QStringLiteral("WenlornClass_cboDisperse"), true, 3);
    kit::BindGenListIndex(b, cboSort_, QStringLiteral("WenlornClass_SortType"), true, 0);
    b.custom(
        QStringLiteral("WenlornClass_txtMax"),
        [this](const QString& t) {
            // Stored text that is not numeric is ignored and the box keeps its start value: "abc"
            // leaves "4" standing. Accepted text is trimmed on the way in, and the saved text is
            // trimmed too.
            if (vb::IsNumeric(t)) txtMax_->setText(util::TrimBlanks(t));
        },
        [this] { return util::TrimBlanks(txtMax_->text()); });
    b.check(chkCountRange_, QStringLiteral("WenlornClass_chkCountRange"));
    b.text(txtCountRange_, QStringLiteral("WenlornClass_txtCountRange"));
    b.text(txtRange_, QStringLiteral("WenlornClass_txtRange"));
    b.text(txtBasic_, QStringLiteral("WenlornClass_txtBasic"));
    b.text(txtSuper_, QStringLiteral("WenlornClass_txtSuper"));
    // The keys of the sort and selection controls do not follow the control names as most others
    // do: chkSort_ is stored under "SortCheck" and chkRange_ under "SortRangeCheck". They have to
    // stay as they are for stored values to be found again.
    b.check(chkSort_, QStringLiteral("WenlornClass_SortCheck"));
    kit::BindGenOptions(b, optSort_, QStringLiteral("WenlornClass_SortDirect"));
    b.number(txtFrom_, QStringLiteral("WenlornClass_SortFrom"));
    // Bound as text, unlike the start position above it, because a value such as "50%" is not a
    // plain number.
    b.text(txtSize_, QStringLiteral("WenlornClass_SortSize"));
    b.check(chkRange_, QStringLiteral("WenlornClass_SortRangeCheck"));
    b.custom(
        QStringLiteral("WenlornClass_txtOutput"),
        [this](const QString& t) {
            // An empty stored folder is not applied, so loading never clears the box.
            if (!t.isEmpty()) txtOutput_->setText(t);
        },
        [this] { return util::TrimBlanks(txtOutput_->text()); });
    b.check(chkDisperse_, QStringLiteral("WenlornClass_chkDisperse"));
    kit::BindGenOptions(b, optClass_, QStringLiteral("WenlornClass_optClass"));
    b.position(this, QStringLiteral("WenlornClass_frmPosition3"));
}

// Copies every control into a plain structure without checking or trimming anything. Texts go over
// exactly as typed; judging them is left to PrepareWenlornJob, which can refuse the run.
WenlornInputs frmWenlornClass::inputs() const {
    WenlornInputs in;
    in.chkSort = chkSort_->isChecked();
    in.sortIndex = kit::GenListIndex(cboSort_, true);
    in.descending = optSort_[1]->isChecked();
    in.chkRange = chkRange_->isChecked();
    in.from = txtFrom_->text();
    in.size = txtSize_->text();
    in.chkDisperse = chkDisperse_->isChecked();
    in.disperseIndex = kit::GenListIndex(cboDisperse_, true);
    in.onePass = optClass_[1]->isChecked();
    // onePass has to be set before this line, because it selects the list. With one pass chosen
    // the index comes from cboClass_[1], where 0 means "首-次-末"; with two passes it comes from
    // cboClass_[0], where 0 means "首-次-末 → 胜-平-负". The index therefore has a meaning only together
    // with onePass.
    in.classIndex = kit::GenListIndex(cboClass_[in.onePass ? 1 : 0], true);
    in.chkCountRange = chkCountRange_->isChecked();
    in.countRange = txtCountRange_->text();
    in.max = txtMax_->text();
    in.range = txtRange_->text();
    in.basic = txtBasic_->text();
    in.super = txtSuper_->text();
    in.output = txtOutput_->text();
    return in;
}

// Runs the whole batch from one copy of the list and the options. Everything that can fail on bad
// input happens before the progress display is started.
void frmWenlornClass::cmdClassBat() {
    // The summaries measure the media under the file's issue or the current one.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    // Files and options are read once, before the run. The hooks give the event loop turns, so the
    // user could otherwise alter the options between two files of the same batch.
    const QStringList files = list_->GetListFiles();
    const WenlornInputs in = inputs();
    run.exec([&] {
        WenlornJob job;
        // A returned text means the job was refused and becomes the status line. The return leaves
        // only the lambda, so neither progress nor label has been started and the method still
        // goes on to its last line.
        if (const std::optional<QString> refusal = PrepareWenlornJob(files, in, job)) {
            run.setStatus(*refusal);
            return;
        }
        run.startProgress(int32_t(files.size()), true, QStringLiteral(" 批量媒体分类处理 "));
        lblProgress_->show();
        WenlornRunHooks h;
        // For the second of five files this shows "正在处理：2 Of 5 ...".
        h.showFile = [this](int32_t i, int32_t n) {
            lblProgress_->setText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(n));
        };
        h.setProgress = [&run](int32_t i) { run.setProgress(i); };
        // The engine knows nothing of the window: it learns of a stop through this query, and the
        // yield hook below gives the event loop the turns in which input arrives and the label
        // repaints.
        h.stopped = [&run] { return run.stopped(); };
        h.yield = [] { ui::yield(); };
        // The call runs the files and returns how the run ended; that result is turned into the
        // final status text, which therefore comes after any progress shown on the way.
        run.setStatus(WenlornEndText(RunWenlornFiles(files, job, h)));
    });
    // Placed after exec() so that one line covers a finished, a stopped and a refused run; hiding
    // a label that was never shown has no effect.
    lblProgress_->hide();
}

void frmWenlornClass::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择输出文件夹："), false);
}

void frmWenlornClass::unload() {
    // A failure while the list panel unloads must not keep the option values from being saved, so
    // it is swallowed before save().
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmWenlornClass::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // The list panel is told only when this window becomes the active one, since the same event
    // also reports the loss of activation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterWenlornClassWindow(std::function<MainServices*()> services) {
    // The registered name equals the object name set in the constructor. The services callable is
    // only passed on and not called here.
    ui::AddDeleteOnCloseWindow<frmWenlornClass>(QStringLiteral("frmWenlornClass"), services);
}

}  // namespace classify
