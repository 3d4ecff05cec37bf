/*
 * Builds the batch generation window, keeps its task list and starts the four kinds of run. The
 * constructor creates the controls, fills the lists that stored indexes point into, and only then
 * binds and loads the settings. A run reads the controls into an IntBat9Controls and reports back
 * through IntBat9Hooks, while a GenRunHold reserves the shared tables. Task edits go to tasks_
 * first and are then shown through taskView_. The saved task list is loaded on first activation
 * and written back, with the settings, in unload().
 */
#include "tools/intbat9/frmIntBat9.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "generate/BetCountIndex.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/UiYield.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "tools/intmedia/TaskListView.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/MainServices.h"
#include "workset/save/NameTemplate.h"
#include "workset/save/OutputFormats.h"

namespace intbat9 {

namespace frmIntBat9_detail {

const QString kClassSuffix = QStringLiteral("IntClass");
const QString kTaskSuffix = QStringLiteral("x.imt");
// The lists store and hand over their current index as it stands.
constexpr bool kIntBat9TypedIsNone = false;

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace frmIntBat9_detail

namespace d = frmIntBat9_detail;

frmIntBat9::frmIntBat9(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntBat9"));
    setWindowTitle(QStringLiteral("批量任选N场智能媒体生成"));
    // Must come first: the steps below use the controls without testing them for null.
    buildUi();
    // Load: the totals and flags start clear; the class patterns fill cboClass; the index of
    // bet counts is made when no window made it yet; then the stored settings.
    showTotal();
    ui::loadHistoryCombo(cboClass, d::kClassSuffix, QStringLiteral(".*"));
    cboClass->setEditText(QStringLiteral(".*"));
    generate::BetCountIndex();
    // The items have to be in the list before binder_.load(), because this combo is stored as a
    // list index.
    for (int i = 1; i <= 14; ++i) cboDisperse->addItem(QStringLiteral("N-%1").arg(i));
    cboDisperse->setCurrentIndex(0);
    // cboGames at its design item "9": the choice fills cboMedia, so a stored layout index
    // applies to the list of the stored N.
    cboGames->setCurrentIndex(5);
    // The list runs from 14 down to 1, so index 5 is 14 - 5 = 9. The direct call fills cboMedia
    // without depending on the change signal, which is not sent when the index stays the same.
    cboGames_Click();
    bindSettings();
    // Comes after the defaults above, so a stored value replaces a default and not the other way
    // round.
    binder_.load();
    titleBar_.Attach(this);
}

frmIntBat9::~frmIntBat9() = default;

QString frmIntBat9::TaskListFile() { return app::SideFile(d::kTaskSuffix); }
QString frmIntBat9::ClassListFile() { return app::SideFile(d::kClassSuffix); }

void frmIntBat9::buildUi() {
    using d::label;
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    const auto lineEdit = kit::NewGenLineEdit;

    // Media settings.
    auto* fraIntGen = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraIntGen->setObjectName(QStringLiteral("fraIntGen"));
    auto* gv = new QVBoxLayout(fraIntGen);
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(label(QStringLiteral("依据数据："), fraIntGen));
    // The position in this array is the number RunControls() passes on as the basis, and the
    // stored choice is bound to the same array. Reordering the captions would change what a saved
    // setting and a run mean.
    const char16_t* bases[3] = {u"赔率", u"投票", u"注码分布"};
    for (size_t i = 0; i < 3; ++i) {
        optBase[i] = new QRadioButton(QString::fromUtf16(bases[i]), fraIntGen);
        optBase[i]->setObjectName(QStringLiteral("optBase%1").arg(i));
        baseRow->addWidget(optBase[i]);
    }
    baseRow->addStretch();
    gv->addLayout(baseRow);
    gv->addWidget(label(QStringLiteral("参与注码分布计算的媒体类别："), fraIntGen));
    cboClass = new QComboBox(fraIntGen);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setEditable(true);
    cboClass->setInsertPolicy(QComboBox::NoInsert);  // a typed pattern joins the list on leaving
    ui::rememberOnFocusOut(cboClass);
    gv->addWidget(cboClass);

    auto* orderRow = new QHBoxLayout;
    // As with the basis, the position here becomes gamesMode in RunControls(), so new entries
    // belong at the end and optGames has to grow with them.
    const char16_t* orders[4] = {u"任意选择", u"首赔顺序", u"票面顺序", u"胜赔顺序"};
    for (size_t i = 0; i < 4; ++i) {
        optGames[i] = new QRadioButton(QString::fromUtf16(orders[i]), fraIntGen);
        optGames[i]->setObjectName(QStringLiteral("optGames%1").arg(i));
        orderRow->addWidget(optGames[i]);
    }
    orderRow->addStretch();
    gv->addLayout(orderRow);

    auto* games = new QGridLayout;
    games->setHorizontalSpacing(2);
    games->setVerticalSpacing(0);
    for (int i = 0; i < 14; ++i) {
        // Captions count from 01 while arrays and object names count from 0: match 05 is
        // chkGame[4], named chkGame4.
        lblGame[size_t(i)] = label(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), fraIntGen);
        lblGame[size_t(i)]->setAlignment(Qt::AlignCenter);
        chkGame[size_t(i)] = new QCheckBox(fraIntGen);
        chkGame[size_t(i)]->setObjectName(QStringLiteral("chkGame%1").arg(i));
        games->addWidget(lblGame[size_t(i)], 0, i, Qt::AlignHCenter);
        games->addWidget(chkGame[size_t(i)], 1, i, Qt::AlignHCenter);
        // toggled() also fires when code changes a box, so the count follows setGameBoxes() as
        // well as the mouse. chkGame_Click() walks the whole array, so no box may be toggled
        // before all fourteen exist.
        connect(chkGame[size_t(i)], &QCheckBox::toggled, this, [this] { chkGame_Click(); });
    }
    gv->addLayout(games);

    auto* countRow = new QHBoxLayout;
    cmdGamesAll = ui::addMouseUpButton(countRow, this, "cmdGamesAll", QStringLiteral("√"),
                                       [this](int s) { cmdGamesAll_MouseUp(s); });
    cmdGamesClear = ui::addMouseUpButton(countRow, this, "cmdGamesClear", QStringLiteral("×"),
                                         [this](int s) { cmdGamesClear_MouseUp(s); });
    for (ui::MouseUpButton* b : {cmdGamesAll, cmdGamesClear}) b->setMaximumWidth(32);
    lblCount = label(QStringLiteral("0"), fraIntGen);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    countRow->addWidget(lblCount);
    countRow->addWidget(label(QStringLiteral("场"), fraIntGen));
    countRow->addSpacing(16);
    cboGames = new QComboBox(fraIntGen);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    // Descending order makes the index 14 - N. The settings store that index and the constructor
    // relies on it, so the order cannot be turned round without changing both.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    countRow->addWidget(cboGames);
    countRow->addWidget(label(QStringLiteral("场"), fraIntGen));
    countRow->addStretch();
    gv->addLayout(countRow);

    auto* drawRow = new QHBoxLayout;
    chkDisperse = new QCheckBox(QStringLiteral("离散化："), fraIntGen);
    chkDisperse->setObjectName(QStringLiteral("chkDisperse"));
    chkDisperse->setChecked(true);
    cboDisperse = new QComboBox(fraIntGen);
    cboDisperse->setObjectName(QStringLiteral("cboDisperse"));
    chkReverse = new QCheckBox(QStringLiteral("从小到大"), fraIntGen);
    chkReverse->setObjectName(QStringLiteral("chkReverse"));
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraIntGen);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    drawRow->addWidget(chkDisperse);
    drawRow->addWidget(cboDisperse);
    drawRow->addSpacing(12);
    drawRow->addWidget(chkReverse);
    drawRow->addWidget(chkEnhanced);
    drawRow->addStretch();
    gv->addLayout(drawRow);

    auto* mediaRow = new QGridLayout;
    mediaRow->addWidget(label(QStringLiteral("媒体注数："), fraIntGen), 0, 0);
    cboMedia = new QComboBox(fraIntGen);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setMinimumContentsLength(15);
    mediaRow->addWidget(cboMedia, 0, 1, 1, 3);
    mediaRow->addWidget(label(QStringLiteral("每组条数："), fraIntGen), 1, 0);
    txtCount = lineEdit("txtCount", QStringLiteral("1000"), fraIntGen, 90);
    mediaRow->addWidget(txtCount, 1, 1);
    mediaRow->addWidget(label(QStringLiteral("生成组数："), fraIntGen), 1, 2);
    txtGroup = lineEdit("txtGroup", QStringLiteral("10"), fraIntGen, 90);
    mediaRow->addWidget(txtGroup, 1, 3);
    mediaRow->setColumnStretch(4, 1);
    gv->addLayout(mediaRow);
    gv->addStretch();
    top->addWidget(fraIntGen);

    // Task list.
    auto* fraTask = new QGroupBox(QStringLiteral(" 任务列表 "), this);
    fraTask->setObjectName(QStringLiteral("fraTask"));
    auto* tv = new QVBoxLayout(fraTask);
    auto* seqRow = new QHBoxLayout;
    seqRow->addWidget(label(QStringLiteral("注数序列："), fraTask));
    txtMedia = lineEdit("txtMedia", QStringLiteral("8,32,2048,6561,19683"), fraTask, 0);
    seqRow->addWidget(txtMedia, 1);
    tv->addLayout(seqRow);
    auto* repRow = new QHBoxLayout;
    repRow->addWidget(label(QStringLiteral("重复："), fraTask));
    txtRepeat = lineEdit("txtRepeat", QStringLiteral("2"), fraTask, 60);
    repRow->addWidget(txtRepeat);
    repRow->addWidget(label(QStringLiteral("循环："), fraTask));
    txtLoop = lineEdit("txtLoop", QStringLiteral("2"), fraTask, 60);
    repRow->addWidget(txtLoop);
    repRow->addStretch();
    cmdAdd = ui::addMouseUpButton(repRow, this, "cmdAdd", QStringLiteral("▼     加入任务表"),
                                  [this](int) { cmdAdd_MouseUp(); });
    tv->addLayout(repRow);

    // The callback writes lblTotal, which is created further down, so nothing may trigger it until
    // that label exists.
    taskView_ = std::make_unique<intmedia::TaskListView>(tasks_, fraTask, [this] { showTotal(); });
    lvwTask = taskView_->view();
    lvwTask->setMinimumSize(330, 180);
    lvwTask->header()->resizeSection(0, 72);
    lvwTask->header()->resizeSection(1, 76);
    lvwTask->header()->resizeSection(2, 70);
    tv->addWidget(lvwTask, 1);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(label(QStringLiteral("合计："), fraTask));
    lblTotal = label(QString(), fraTask);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    totalRow->addWidget(lblTotal, 1);
    tv->addLayout(totalRow);
    auto* taskButtons = new QHBoxLayout;
    taskButtons->addStretch();
    cmdImportTask = ui::addMouseUpButton(taskButtons, this, "cmdImportTask", QStringLiteral("导入"),
                                         [this](int) { cmdImportTask_MouseUp(); });
    cmdImportTask->setToolTip(QStringLiteral("导入任务清单"));
    cmdExportTask = ui::addMouseUpButton(taskButtons, this, "cmdExportTask", QStringLiteral("导出"),
                                         [this](int) { cmdExportTask_MouseUp(); });
    cmdExportTask->setToolTip(QStringLiteral("导出任务清单"));
    cmdDelete = ui::addMouseUpButton(taskButtons, this, "cmdDelete", QStringLiteral("删除"),
                                     [this](int) { cmdDelete_MouseUp(); });
    cmdDelete->setToolTip(QStringLiteral("清除未勾选的任务"));
    cmdClear = ui::addMouseUpButton(taskButtons, this, "cmdClear", QStringLiteral("清空"),
                                    [this](int) { cmdClear_MouseUp(); });
    cmdClear->setToolTip(QStringLiteral("清除列表中的全部任务"));
    tv->addLayout(taskButtons);
    top->addWidget(fraTask, 1);

    // Issues and output.
    auto* middle = new QHBoxLayout;
    fraIssue = kit::NewGenIssuePanel(this);
    middle->addWidget(fraIssue);
    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* ov = new QGridLayout(fraOutput);
    ov->addWidget(label(QStringLiteral("目录/文件："), fraOutput), 0, 0);
    txtOutput = lineEdit("txtOutput", DefaultOutputTemplate(), fraOutput, 0);
    // Measured while the box still holds the default template, so the minimum width is half of
    // that text and does not vary with a longer or shorter stored path.
    txtOutput->setMinimumWidth(txtOutput->fontMetrics().horizontalAdvance(txtOutput->text()) / 2);
    ov->addWidget(txtOutput, 0, 1);
    cmdBrowse = new QPushButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setMaximumWidth(32);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    ov->addWidget(cmdBrowse, 0, 2);
    ov->addWidget(label(QStringLiteral("输出格式："), fraOutput), 1, 0);
    QHBoxLayout* formats = kit::NewGenFormatRow(optFormat, fraOutput);
    ov->addLayout(formats, 1, 1, 1, 2);
    ov->setColumnStretch(1, 1);
    middle->addWidget(fraOutput, 1);
    root->addLayout(middle);

    // Without groups of their own, radio buttons under one parent exclude each other: optBase and
    // optGames both sit in fraIntGen, so choosing a match order would clear the basis. The groups
    // are made before the defaults below are checked, so those checks do not undo one another.
    groups_ = {kit::NewGenGroup(this, optBase), kit::NewGenGroup(this, optGames),
               kit::NewGenGroup(this, optFormat)};
    // Each option array is a group of its own (the arrays of one frame are siblings).
    optBase[0]->setChecked(true);
    optGames[0]->setChecked(true);
    optFormat[0]->setChecked(true);

    // Runs.
    auto* bottom = new QHBoxLayout;
    lblTimes = label(QStringLiteral("执行次数："), this);
    lblTimes->setObjectName(QStringLiteral("lblTimes"));
    bottom->addWidget(lblTimes);
    txtTimes = lineEdit("txtTimes", QStringLiteral("10"), this, 60);
    bottom->addWidget(txtTimes);
    lblProgress = label(QStringLiteral("生成："), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // Hidden while idle. The runningChanged hook swaps it with lblTimes and txtTimes, which sit in
    // the same row.
    lblProgress->hide();
    bottom->addWidget(lblProgress);
    bottom->addStretch();
    // The four runs (the engine in generate/IntBat9Run).
    cmdGen = ui::addMouseUpButton(bottom, this, "cmdGen", QStringLiteral("批量生成"),
                                  [this](int) { cmdGen_MouseUp(); });
    cmdOneGroup = ui::addMouseUpButton(bottom, this, "cmdOneGroup", QStringLiteral("每期生成1组"),
                                       [this](int) { cmdOneGroup_MouseUp(); });
    cmdOneByOne = ui::addMouseUpButton(bottom, this, "cmdOneByOne", QStringLiteral("按任务表逐项生成"),
                                       [this](int) { cmdOneByOne_MouseUp(); });
    cmdTask = ui::addMouseUpButton(bottom, this, "cmdTask", QStringLiteral("按任务表合并生成"),
                                   [this](int) { cmdTask_MouseUp(); });
    cmdCancel =
        ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取 消"), [this](int) { cancel(); });
    root->addLayout(bottom);

    // Qt makes push buttons in a dialog auto-default, and Enter in a text box would then press one
    // of them. Clearing both flags keeps a number confirmed with Enter from starting a run or
    // emptying the task list. A button added to the window belongs in this list too.
    for (QPushButton* b : std::initializer_list<QPushButton*>{
             cmdGamesAll, cmdGamesClear, cmdAdd, cmdImportTask, cmdExportTask, cmdDelete, cmdClear, cmdBrowse,
             cmdGen, cmdOneGroup, cmdOneByOne, cmdTask, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Typing rules: digits in the number boxes, and the separators in the bet-count sequence.
    for (QLineEdit* e : {txtCount, txtGroup, txtLoop, txtRepeat, txtTimes}) ui::filterKeys(e, ui::kDigitKeys);
    ui::filterKeys(txtMedia, ui::kDigitKeys + QStringLiteral(",: "));

    // Tab order of the task frame: the buttons, then the list.
    QWidget::setTabOrder(cmdClear, lvwTask);

    // Connected after everything is built. Adding the first item to a combo already changes its
    // index, and cboGames is filled before cboMedia is created, so an earlier connection would
    // refill a list that does not exist yet.
    connect(cboGames, &QComboBox::currentIndexChanged, this, [this] { cboGames_Click(); });
    resize(980, 560);
}

void frmIntBat9::bindSettings() {
    // The quoted names are the keys of the stored values. Renaming one loses what was saved under
    // it, even where the name no longer resembles its control.
    ui::SettingsBinder& b = binder_;
    kit::BindGenListIndex(b, cboDisperse, QStringLiteral("Toto_IntBat9_cboDisperse"), d::kIntBat9TypedIsNone);
    // Bound ahead of cboMedia because a change of N refills the layout list. A layout index
    // restored before N would point into the list of another N.
    kit::BindGenListIndex(b, cboGames, QStringLiteral("Toto_IntBat9_IntGamesCount"), d::kIntBat9TypedIsNone);
    b.checks(QList<QCheckBox*>(chkGame.begin(), chkGame.end()), QStringLiteral("Toto_IntBat9_Games"));
    kit::BindGenListIndex(b, cboMedia, QStringLiteral("Toto_IntBat9_IntStakeCount"), d::kIntBat9TypedIsNone);
    b.text(txtMedia, QStringLiteral("IntBat9_IntTextMedia"));
    b.number(txtRepeat, QStringLiteral("IntBat9_IntTextRepeat"));
    b.number(txtLoop, QStringLiteral("IntBat9_IntTextLoop"));
    b.comboText(cboClass, QStringLiteral("Toto_IntBat9_cboClass"));
    b.check(chkEnhanced, QStringLiteral("Toto_IntBat9_IntEnhanced"));
    b.number(txtCount, QStringLiteral("Toto_IntBat9_IntTextCount"));
    b.number(txtGroup, QStringLiteral("Toto_IntBat9_IntTextGroup"));
    b.number(txtTimes, QStringLiteral("Toto_IntBat9_txtTimes"));
    // The issue panel binds its own fields; this window only supplies the name they are stored
    // under.
    fraIssue->bind(b, QStringLiteral("Toto_IntBat9"));
    b.text(txtOutput, QStringLiteral("Toto_IntBat9_txtOutputXX"));
    kit::BindGenOptions(b, optFormat, QStringLiteral("Toto_IntBat9_optFormat"));
    kit::BindGenOptions(b, optBase, QStringLiteral("Toto_IntBat9_optBase"));
    kit::BindGenOptions(b, optGames, QStringLiteral("Toto_IntBat9_optGames"));
    b.check(chkDisperse, QStringLiteral("Toto_IntBat9_chkDisperse"));
    b.position(this, QStringLiteral("Toto_IntBat9_Pos2"));
    b.check(chkReverse, QStringLiteral("Toto_IntBat9_IntReverse"));
}

int32_t frmIntBat9::ChosenFormat() const { return kit::GenChosenOption(optFormat); }

void frmIntBat9::status(const QString& text) {
    // Without services the message is dropped, so callers need no test of their own.
    if (services_) services_->SetPanelText(text);
}

// ---- the runs ----------------------------------------------------------------------------

generate::IntBat9Controls frmIntBat9::RunControls() const {
    // Gathers the state of the controls at the moment of the call. The number boxes are passed on
    // as text, unparsed, so range checks are not made here.
    generate::IntBat9Controls c;
    c.output = txtOutput->text();
    c.gamesText = cboGames->currentText();
    // With no button checked, basis keeps the default of IntBat9Controls; buildUi() checks button
    // 0, so a fresh window gives basis 0.
    for (size_t i = 0; i < optBase.size(); ++i)
        if (optBase[i]->isChecked()) c.basis = int32_t(i);
    c.classPattern = cboClass->currentText();
    for (size_t i = 0; i < optGames.size(); ++i)
        if (optGames[i]->isChecked()) c.gamesMode = int32_t(i);
    for (size_t i = 0; i < chkGame.size(); ++i) c.games[i] = chkGame[i]->isChecked();
    kit::FillGenFormatAndIssues(c, QStringLiteral("frmIntBat9"), ChosenFormat(), fraIssue);
    c.groupText = txtGroup->text();
    c.countText = txtCount->text();
    // Without a chosen layout, mediaText keeps its default, which the receiver can tell apart from
    // an item such as "72[9,3,2]".
    if (kit::GenListIndex(cboMedia, d::kIntBat9TypedIsNone) >= 0) c.mediaText = cboMedia->currentText();
    c.disperse = chkDisperse->isChecked();
    c.disperseIndex = cboDisperse->currentIndex();
    c.enhanced = chkEnhanced->isChecked();
    c.reverse = chkReverse->isChecked();
    c.timesText = txtTimes->text();
    c.tasks = tasks_;
    c.gamesCount = m_GamesCount;
    // The function captures nothing, so it does not depend on the window still being there when it
    // is called.
    c.fileName = [](const QString& t, const QString& b, int32_t i, const QString& s, int32_t n,
                    const QString& g) { return wssave::FileName2ConvertIntBat9(t, b, i, s, n, g); };
    return c;
}

generate::IntBat9Hooks frmIntBat9::RunHooks() {
    generate::IntBat9Hooks h;
    kit::FillGenRunHooks(h, services_, *this);
    // QPointer turns null when its widget is destroyed. The hooks are stored functions that may be
    // called while events are processed, so they test the pointer before use instead of capturing
    // this.
    QPointer<QLabel> progress = lblProgress;
    QPointer<QLabel> times = lblTimes;
    QPointer<QLineEdit> timesBox = txtTimes;
    h.progressText = [progress](const QString& t) {
        if (progress) progress->setText(t);
    };
    h.runningChanged = [progress, times, timesBox](bool running) {
        // Progress and the run count are shown in turn: running shows the progress label and hides
        // the count with its caption, and the end of a run reverses that.
        if (progress) progress->setVisible(running);
        if (times) times->setVisible(!running);
        if (timesBox) timesBox->setVisible(!running);
    };
    return h;
}

void frmIntBat9::repeatRun(generate::IntBat9Kind kind) {
    // A run lets events through, so a second click can arrive while one is under way. It ends
    // here, before the shared tables are asked for again.
    if (busy()) return;
    // Each issue of the set is current while its media are drawn from its table.
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // No hold means the shared tables were not obtained. Nothing has been changed yet, so a plain
    // return is enough.
    if (!hold) return;
    // The window stays busy from the first run to the last, also in the yield between two
    // runs, so that it cannot be closed under the repetition.
    generate::IntBat9Hooks hooks = RunHooks();
    // The runs get this local flag in place of the window's own, so whatever they write to it
    // between two repetitions leaves busyFlag() set. The hooks point into this stack frame and
    // must not be kept after the function returns.
    bool runBusy = false;
    hooks.busy = &runBusy;
    // Set only after the last early return. A return added between here and the reset below would
    // leave the window busy for good.
    busyFlag() = true;
    // The controls are passed as a function, not as a finished set of values, so the repetition
    // can read them again; cmdOneGroup_MouseUp() reads them just once.
    const generate::IntBat9Repeat rep = generate::RepeatIntBat9(
        kind, [this] { return RunControls(); }, m_RunNo, hooks);
    // Reported only when there was a repetition, and while the window still counts as busy.
    if (rep.repeated) hold.repetitionsEnded(rep.runs, rep.stoppedRuns, rep.wholeRuns);
    // Cleared before runEnded(), so that what follows the run finds the window idle. The hold is
    // released later still, when the function is left.
    busyFlag() = false;
    runEnded();
}

void frmIntBat9::cmdGen_MouseUp() { repeatRun(generate::IntBat9Kind::Batch); }

void frmIntBat9::cmdOneGroup_MouseUp() {
    if (busy()) return;
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    if (!hold) return;
    // A single run without the repetition step: the controls are read once, and the hooks go in as
    // RunHooks() fills them, with no separate busy flag.
    generate::RunIntBat9(generate::IntBat9Kind::OneGroup, RunControls(), m_RunNo, RunHooks());
    runEnded();
}

void frmIntBat9::cmdOneByOne_MouseUp() { repeatRun(generate::IntBat9Kind::ByTask); }

void frmIntBat9::cmdTask_MouseUp() { repeatRun(generate::IntBat9Kind::Merged); }

// ---- activation and unload ---------------------------------------------------------------

void frmIntBat9::showEvent(QShowEvent* e) {
    ui::ToolWindow::showEvent(e);
    titleBar_.Attach(this);
    Form_Activate();
}

void frmIntBat9::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange when a window gains activation and also when it loses it;
    // isActiveWindow() leaves only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmIntBat9::Form_Activate() {
    // Both showEvent() and changeEvent() lead here, and only the first pass loads. The flag is
    // cleared before the load because loading appends: a second activation arriving in between
    // would otherwise add the same tasks twice.
    if (!m_LoadTasks) return;
    m_LoadTasks = false;
    LoadTaskList(TaskListFile());
}

void frmIntBat9::unload() {
    // Settings, task list and class history are saved one after another, and a failure in one does
    // not keep the others from being tried.
    binder_.save();
    const QString failed = intmedia::KeepTaskListFile(tasks_, TaskListFile());
    // The window is closing: a class history that could not be written is said in the main window.
    const QString history =
        ui::saveHistoryComboOnClose(cboClass, d::kClassSuffix, QStringLiteral("分类名称列表保存失败"));
    QStringList said{failed, history};
    // A step that went well leaves an empty text. Removing those keeps the separator from standing
    // alone: an empty first text and a history message give just the history message.
    said.removeAll(QString());
    if (!said.isEmpty()) status(said.join(QStringLiteral("；")));
    titleBar_.Detach();
}

// ---- matches and layouts -----------------------------------------------------------------

void frmIntBat9::cboGames_Click() { kit::RefillGenLayouts(cboGames, cboMedia, m_GamesCount); }

void frmIntBat9::chkGame_Click() {
    // Counted afresh on each change instead of adjusted by one, so the label is right however many
    // boxes were changed together.
    int ticked = 0;
    for (const QCheckBox* c : chkGame) ticked += c->isChecked() ? 1 : 0;
    lblCount->setText(QString::number(ticked));
}

void frmIntBat9::setGameBoxes(bool all, int shift) {
    // Reads the boxes, lets GameBoxesAfterClick() decide, then writes the answer back. With N at
    // 9, a Ctrl release ticks matches 01 to 09 and clears 10 to 14.
    GameBoxes now{};
    for (size_t i = 0; i < now.size(); ++i) now[i] = chkGame[i]->isChecked();
    const std::optional<GameBoxes> next = GameBoxesAfterClick(now, all, shift, cboGames->currentText());
    if (!next) return;
    // Each box that really changes sends toggled(), so lblCount passes through intermediate values
    // and is right after the last one.
    for (size_t i = 0; i < now.size(); ++i) chkGame[i]->setChecked((*next)[i]);
}

// The two buttons differ only on a plain click; with Shift alone or Ctrl alone the rule ignores
// the bool and both do the same.
void frmIntBat9::cmdGamesAll_MouseUp(int shift) { setGameBoxes(true, shift); }
void frmIntBat9::cmdGamesClear_MouseUp(int shift) { setGameBoxes(false, shift); }

void frmIntBat9::cmdBrowse_Click() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择媒体筛选结果存放目录："));
}

// ---- task list ---------------------------------------------------------------------------

void frmIntBat9::showTotal() { lblTotal->setText(TaskTotalText(tasks_.TaskMedia(), tasks_.TaskStakes())); }

// `first` is the first row that may have changed: the old count after adding, 0 after removing.
// The total is renewed here too, so code that changes tasks_ should finish with this call.
void frmIntBat9::showTaskRows(int32_t first) {
    taskView_->showRows(first);
    showTotal();
}

void frmIntBat9::clickCheck(int row, bool checked) { taskView_->clickCheck(row, checked); }

int32_t frmIntBat9::LoadTaskList(const QString& path) {
    // Loading appends, so the count beforehand is the index of the first new row: with 5 tasks and
    // 3 loaded, rows 5 to 7 are new.
    const int32_t before = tasks_.Count();
    const int32_t added = tasks_.LoadTaskList(path);
    showTaskRows(before);
    return added;
}

int32_t frmIntBat9::SaveTaskList(const QString& path) {
    QString why;
    const int32_t n = tasks_.SaveTaskList(path, &why, [] { ui::yield(); });
    // Zero written tasks means failure only when there was something to write; an empty list also
    // gives 0 and is not reported.
    if (n == 0 && tasks_.Count() > 0)
        status(text::failedWriteText(QStringLiteral("任务清单导出失败"), path, why));
    return n;
}

std::vector<generate::IntTask> frmIntBat9::GetValidTasks(int32_t games) const {
    return tasks_.GetValidTasks(games, m_GamesCount);
}

void frmIntBat9::cmdAdd_MouseUp() {
    const QString seq = txtMedia->text();
    // An empty sequence, or one that yields no bet count, ends here without a message and leaves
    // the list as it was.
    if (seq.isEmpty() || generate::TaskList::SequenceBetCounts(seq).empty()) return;
    const int32_t before = tasks_.Count();
    const int32_t added = tasks_.AddSequence(seq, txtRepeat->text(), txtLoop->text());
    // A negative result is a refusal, not a count. It must be caught before the success message,
    // which would otherwise show a negative number.
    if (added < 0) {
        status(QStringLiteral("任务过多或媒体条数过大，无法添加智能媒体任务。"));
        return;
    }
    showTaskRows(before);
    status(QStringLiteral("添加智能媒体任务：%1个。").arg(added));
}

void frmIntBat9::cmdDelete_MouseUp() {
    tasks_.RemoveUnchecked();
    // Removal moves later tasks to lower positions, so the rows are shown again from the top.
    showTaskRows(0);
}

void frmIntBat9::cmdClear_MouseUp() {
    tasks_.Clear();
    showTaskRows(0);
}

void frmIntBat9::cmdExportTask_MouseUp() {
    // With nothing to export, the file dialog is not opened at all.
    if (tasks_.Count() == 0) return;
    const QString file = intmedia::AskTaskListExportFile(this);
    if (file.isEmpty()) return;
    SaveTaskList(file);
}

void frmIntBat9::cmdImportTask_MouseUp() {
    const QStringList files = intmedia::AskTaskListImportFiles(this, m_ImportFile, m_ImportFilter);
    if (files.isEmpty()) return;
    // Taken once before the loop, so the tasks of all chosen files appear in one pass. With 4
    // tasks and files of 3 and 2, rows 4 to 8 are shown together; the window's own LoadTaskList()
    // would refresh after each file.
    const int32_t before = tasks_.Count();
    for (const QString& path : files) tasks_.LoadTaskList(path);
    showTaskRows(before);
}

// ---- registration ------------------------------------------------------------------------

void RegisterIntBat9Window(MainServices& services) {
    // The window keeps this address as a plain pointer, so services has to outlive the
    // registration and any window opened through it.
    ui::AddDeleteOnCloseWindow<frmIntBat9>(QStringLiteral("frmIntBat9"), &services);
}

}  // namespace intbat9
