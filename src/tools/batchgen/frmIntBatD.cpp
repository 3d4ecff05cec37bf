/*
 * Shows the settings of a batch media run, keeps them between openings and hands them to
 * generate::RunIntBatD. The constructor builds the controls, fills the lists and only then loads
 * the stored settings, since several of these are list indexes. The number chosen in cboGames
 * decides what cboMedia offers. A press on the generate button takes hold of the shared tables,
 * copies the controls into a plain structure and runs with callbacks tied to this window; unload
 * writes the settings back through the same bindings.
 */
#include "tools/batchgen/frmIntBatD.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "generate/BetCountIndex.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueRangePanel.h"
#include "workset/save/OutputFormats.h"

namespace batchgen {

namespace {
// A typed text that is no item of a list is no choice: the run and the settings see -1.
constexpr bool kIntBatDTypedIsNone = true;
}  // namespace

frmIntBatD::frmIntBatD(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntBatD"));
    setWindowTitle(QStringLiteral("批量任选N场智能媒体生成(离散化)"));
    buildUi();
    // The result is dropped: the call is made for its effect, ahead of the first fill of cboMedia.
    generate::BetCountIndex();
    // Entry i reads N-(i + 1), so index 0 is N-1 and index 13 is N-14; the run receives the index,
    // not the text.
    for (int i = 1; i <= 14; ++i) cboDisperse->addItem(QStringLiteral("N-%1").arg(i));
    cboDisperse->setCurrentIndex(0);
    cboGames->setCurrentIndex(5);  // "9"
    // The index change above has already come here through the signal; with N unchanged, this
    // second call has nothing to rebuild.
    cboGames_Click();
    bindSettings();
    // Comes after the defaults, so a stored value replaces them, and after the lists are filled,
    // so a stored index has an entry to point at.
    binder_.load();
    titleBar_.Attach(this);
}

frmIntBatD::~frmIntBatD() = default;

void frmIntBatD::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    const auto lineEdit = kit::NewGenLineEdit;

    fraIssue = kit::NewGenIssuePanel(this);
    root->addWidget(fraIssue);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraMedia->setObjectName(QStringLiteral("fraMedia"));
    auto* mg = new QGridLayout(fraMedia);
    optBase[0] = new QRadioButton(QStringLiteral("依据赔率"), fraMedia);
    optBase[1] = new QRadioButton(QStringLiteral("依据投票"), fraMedia);
    for (size_t i = 0; i < 2; ++i) optBase[i]->setObjectName(QStringLiteral("optBase%1").arg(i));
    mg->addWidget(optBase[0], 0, 0, 1, 2);
    mg->addWidget(optBase[1], 0, 2, 1, 2);

    mg->addWidget(label(QStringLiteral("任选场次："), fraMedia), 1, 0);
    cboGames = new QComboBox(fraMedia);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    cboGames->setEditable(true);
    // A typed text is not added to the list, so the stored indexes keep their meaning.
    cboGames->setInsertPolicy(QComboBox::NoInsert);
    // Runs from 14 down to 1, so index i shows 14 - i. The signal is connected only at the end of
    // buildUi; otherwise the first item would become current and call cboGames_Click before
    // cboMedia exists.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    mg->addWidget(cboGames, 1, 1);
    mg->addWidget(label(QStringLiteral("媒体注数："), fraMedia), 1, 2);
    cboMedia = new QComboBox(fraMedia);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setEditable(true);
    cboMedia->setInsertPolicy(QComboBox::NoInsert);
    cboMedia->setMinimumContentsLength(14);
    mg->addWidget(cboMedia, 1, 3);

    mg->addWidget(label(QStringLiteral("生成组数："), fraMedia), 2, 0);
    txtGroup = lineEdit("txtGroup", QStringLiteral("10"), fraMedia, 90);
    mg->addWidget(txtGroup, 2, 1);
    mg->addWidget(label(QStringLiteral("每组条数："), fraMedia), 2, 2);
    txtCount = lineEdit("txtCount", QStringLiteral("1000"), fraMedia, 90);
    mg->addWidget(txtCount, 2, 3, Qt::AlignLeft);

    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    chkReverse = new QCheckBox(QStringLiteral("从小到大"), fraMedia);
    chkReverse->setObjectName(QStringLiteral("chkReverse"));
    mg->addWidget(chkEnhanced, 3, 0, 1, 2);
    mg->addWidget(chkReverse, 3, 2, 1, 2);

    chkDisperse = new QCheckBox(QStringLiteral("离散化："), fraMedia);
    chkDisperse->setObjectName(QStringLiteral("chkDisperse"));
    chkDisperse->setChecked(true);
    cboDisperse = new QComboBox(fraMedia);
    cboDisperse->setObjectName(QStringLiteral("cboDisperse"));
    mg->addWidget(chkDisperse, 4, 0);
    mg->addWidget(cboDisperse, 4, 1);
    mg->setColumnStretch(4, 1);
    root->addWidget(fraMedia);

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(label(QStringLiteral("输出目录："), fraOutput), 0, 0);
    txtOutput = lineEdit("txtOutput", QString(), fraOutput, 0);
    og->addWidget(txtOutput, 0, 1);
    cmdBrowse = new QPushButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setMaximumWidth(32);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    og->addWidget(cmdBrowse, 0, 2);
    og->addWidget(label(QStringLiteral("输出格式："), fraOutput), 1, 0);
    QHBoxLayout* formats = kit::NewGenFormatRow(optFormat, fraOutput);
    og->addLayout(formats, 1, 1, 1, 2);
    optType[0] = new QRadioButton(QStringLiteral("票面"), fraOutput);
    optType[1] = new QRadioButton(QStringLiteral("映射(sxString)"), fraOutput);
    for (size_t i = 0; i < 2; ++i) {
        optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
        // Hidden but still live: the pair is grouped, bound to the settings and read by
        // RunControls, so a stored choice takes effect although nobody sees it.
        optType[i]->setVisible(false);
    }
    og->setColumnStretch(1, 1);
    root->addWidget(fraOutput);

    // The format and type buttons share fraOutput as their parent. Without groups of their own, Qt
    // would treat all of them as one exclusive set, and choosing a type would clear the format.
    groups_ = {kit::NewGenGroup(this, optBase), kit::NewGenGroup(this, optFormat),
               kit::NewGenGroup(this, optType)};
    optBase[0]->setChecked(true);
    optFormat[0]->setChecked(true);
    optType[0]->setChecked(true);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdGen = ui::addMouseUpButton(bottom, this, "cmdGen", QStringLiteral("生 成"),
                                  [this](int) { cmdGen_MouseUp(); });
    cmdCancel =
        ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取 消"), [this](int) { cancel(); });
    root->addLayout(bottom);
    for (QPushButton* b : std::initializer_list<QPushButton*>{cmdBrowse, cmdGen, cmdCancel}) {
        // Qt makes push buttons in a dialog candidates for the Enter key; with both switched off,
        // Enter in a text box does not start a run or open the folder chooser.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Both boxes take digit keys only, yet their content goes to the run as text, not as numbers.
    for (QLineEdit* e : {txtCount, txtGroup}) ui::filterKeys(e, ui::kDigitKeys);
    // A chosen item rebuilds the layouts (only when N changes); a typed N does not.
    connect(cboGames, &QComboBox::currentIndexChanged, this, [this] { cboGames_Click(); });
    resize(520, 420);
}

void frmIntBatD::bindSettings() {
    ui::SettingsBinder& b = binder_;
    kit::BindGenListIndex(b, cboDisperse, QStringLiteral("Toto_IntBatD_cboDisperse"), kIntBatDTypedIsNone);
    // Bound ahead of cboMedia because a change of N refills that list: a stored media index means
    // something only in the list of its own N.
    kit::BindGenListIndex(b, cboGames, QStringLiteral("Toto_IntBatD_IntGamesCount"), kIntBatDTypedIsNone);
    kit::BindGenListIndex(b, cboMedia, QStringLiteral("Toto_IntBatD_IntStakeCount"), kIntBatDTypedIsNone);
    b.check(chkEnhanced, QStringLiteral("Toto_IntBatD_IntEnhanced"));
    b.number(txtCount, QStringLiteral("Toto_IntBatD_IntTextCount"));
    b.number(txtGroup, QStringLiteral("Toto_IntBatD_IntTextGroup"));
    fraIssue->bind(b, QStringLiteral("Toto_IntBatD"));
    b.text(txtOutput, QStringLiteral("Toto_IntBatD_txtOutput"));
    kit::BindGenOptions(b, optFormat, QStringLiteral("Toto_IntBatD_optFormat"));
    kit::BindGenOptions(b, optBase, QStringLiteral("Toto_IntBatD_optBase"));
    kit::BindGenOptions(b, optType, QStringLiteral("Toto_IntBatD_optType"));
    b.position(this, QStringLiteral("Toto_IntBatD_IntPosition1"));
    b.check(chkReverse, QStringLiteral("Toto_IntBatD_IntReverse"));
    b.check(chkDisperse, QStringLiteral("Toto_IntBatD_chkDisperse"));
}

int32_t frmIntBatD::ChosenFormat() const { return kit::GenChosenOption(optFormat); }

// m_GamesCount remembers the N whose layouts cboMedia holds, which is how a call with the same N
// can leave the list, and the choice in it, alone.
void frmIntBatD::cboGames_Click() { kit::RefillGenLayouts(cboGames, cboMedia, m_GamesCount); }

void frmIntBatD::cmdBrowse_Click() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择媒体筛选结果存放目录："));
}

// Copies texts and switches out of the controls in one go, so typing in these boxes afterwards
// does not alter the values a run was started with.
generate::IntBatDControls frmIntBatD::RunControls() const {
    generate::IntBatDControls c;
    c.output = txtOutput->text();
    c.gamesText = cboGames->currentText();
    // Falls back to 0, the odds, unless the votes button is checked.
    c.basis = optBase[1]->isChecked() ? 1 : 0;
    c.mapped = optType[1]->isChecked();
    kit::FillGenFormatAndIssues(c, QStringLiteral("frmIntBatD"), ChosenFormat(), fraIssue);
    c.groupText = txtGroup->text();
    c.countText = txtCount->text();
    // A typed text that is no item of the list is no choice.
    if (kit::GenListIndex(cboMedia, kIntBatDTypedIsNone) >= 0) c.mediaText = cboMedia->currentText();
    c.disperse = chkDisperse->isChecked();
    // Passed on even when the switch above is off, so the index alone does not say that dispersion
    // is wanted.
    c.disperseIndex = cboDisperse->currentIndex();
    c.enhanced = chkEnhanced->isChecked();
    c.reverse = chkReverse->isChecked();
    return c;
}

// The callbacks are made from this window, so they must not be used after it is gone;
// cmdGen_MouseUp builds them for a single call.
generate::IntBatDHooks frmIntBatD::RunHooks() {
    generate::IntBatDHooks h;
    kit::FillGenRunHooks(h, services_, *this);
    return h;
}

void frmIntBatD::cmdGen_MouseUp() {
    // A press that comes in while the window is busy is dropped before anything shared is claimed.
    if (busy()) return;
    // Each issue of the set is current while its media are drawn from its table.
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // Without the hold the run does not start and runEnded is not called. Once gained, the hold
    // lasts to the end of the function, so runEnded still runs under it.
    if (!hold) return;
    generate::RunIntBatD(RunControls(), RunHooks());
    runEnded();
}

void frmIntBatD::showEvent(QShowEvent* e) {
    ui::ToolWindow::showEvent(e);
    // Also called by the constructor, so Attach has to bear being repeated, on every show as well.
    titleBar_.Attach(this);
}

void frmIntBatD::unload() {
    // Nothing else here writes the settings, so changes made in the window reach the store only
    // when it unloads.
    binder_.save();
    titleBar_.Detach();
}

void RegisterIntBatDWindow(MainServices& services) {
    // The window is deleted on closing, so each opening builds a new one that takes its state from
    // the stored settings. It keeps the address of services, which therefore has to outlive it.
    ui::AddDeleteOnCloseWindow<frmIntBatD>(QStringLiteral("frmIntBatD"), &services);
}

}  // namespace batchgen
