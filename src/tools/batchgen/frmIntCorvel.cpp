/*
 * Builds and drives the window that makes media in batches from the stake distribution of listed
 * files. The constructor creates the controls, selects 9 games and fills the layout list for that
 * count, and only then loads the stored settings, since a layout index means something only
 * against a filled list. A press on 批量生成 copies all controls into one structure before the run, so
 * the run works from that copy while its hooks report progress to the label. The file list is kept
 * by its own panel and the other settings by the binder, and unload passes the closing on to both.
 */
#include "tools/batchgen/frmIntCorvel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "generate/BetCountIndex.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace batchgen {

namespace {
// A typed text that is no item of the list is no choice (stored and handed over as -1).
constexpr bool kIntCorvelTypedIsNone = true;
}  // namespace

// No separator is added between the two parts, so AppFolder has to return its path with one at the
// end.
QString frmIntCorvel::ListFile() {
    return app::AppFolder() + QStringLiteral("QuarnelbyCenter.Corvel_int.lst");
}

frmIntCorvel::frmIntCorvel(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntCorvel"));
    setWindowTitle(QStringLiteral("批量注码分布→智能媒体"));
    // Qt hides a visible window when its flags change, so this belongs here, before the window is
    // first shown.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    generate::BetCountIndex();
    buildUi();
    // Zero is a count that no list item has, so the first refill sees a change and fills the
    // layouts.
    m_GamesCount = 0;
    // Items run from 14 down, so index 5 is 14 - 5 = 9. The change of index already reaches
    // cboGames_Click through the connection made in buildUi; the direct call after it then finds
    // the count unchanged.
    cboGames->setCurrentIndex(5);  // "9"
    cboGames_Click();
    bindSettings();
    binder_.load();
}

frmIntCorvel::~frmIntCorvel() = default;

// Creates the controls with their starting values. The signal of cboGames is connected near the
// end, after the list is filled, so adding the items does not set off a refill.
void frmIntCorvel::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    auto lineEdit = kit::NewGenLineEdit;

    auto* fraFile = new QGroupBox(QStringLiteral(" 媒体/赔率/投票 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    lvwFile = new panel::FileListPanel(panel::Preset(QStringLiteral("frmIntCorvel")), services_, fraFile);
    lvwFile->setObjectName(QStringLiteral("lvwFile"));
    // The panel gets its own file for the list, which is why the file names do not appear in
    // bindSettings.
    lvwFile->setListFilePath(ListFile());
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(lvwFile);
    fraFile->setMinimumHeight(240);
    root->addWidget(fraFile, 1);

    auto* fraIntGen = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraIntGen->setObjectName(QStringLiteral("fraIntGen"));
    auto* mg = new QGridLayout(fraIntGen);
    mg->addWidget(label(QStringLiteral("任选场次："), fraIntGen), 0, 0);
    cboGames = new QComboBox(fraIntGen);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    cboGames->setEditable(true);
    cboGames->setInsertPolicy(QComboBox::NoInsert);
    // Index i shows 14 - i, and both the constructor and bindSettings rely on this order when they
    // name index 5.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    cboGames->setMinimumContentsLength(3);
    cboGames->setCompleter(nullptr);  // a typed count stays as typed
    mg->addWidget(cboGames, 0, 1);
    mg->addWidget(label(QStringLiteral("媒体注数："), fraIntGen), 0, 2);
    cboMedia = new QComboBox(fraIntGen);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setEditable(true);
    cboMedia->setInsertPolicy(QComboBox::NoInsert);
    cboMedia->setMinimumContentsLength(16);
    cboMedia->setCompleter(nullptr);
    mg->addWidget(cboMedia, 0, 3);
    mg->addWidget(label(QStringLiteral("生成组数："), fraIntGen), 0, 4);
    txtGroup = lineEdit("txtGroup", QStringLiteral("10"), fraIntGen, 70);
    mg->addWidget(txtGroup, 0, 5);
    mg->addWidget(label(QStringLiteral("每组条数："), fraIntGen), 0, 6);
    txtCount = lineEdit("txtCount", QStringLiteral("1000"), fraIntGen, 70);
    mg->addWidget(txtCount, 0, 7);

    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraIntGen);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    chkReverse = new QCheckBox(QStringLiteral("从小到大"), fraIntGen);
    chkReverse->setObjectName(QStringLiteral("chkReverse"));
    mg->addWidget(chkEnhanced, 1, 0, 1, 2);
    mg->addWidget(chkReverse, 1, 2, 1, 2);
    lblType = label(QStringLiteral("媒体类型："), fraIntGen);
    lblType->setObjectName(QStringLiteral("lblType"));
    optType[0] = new QRadioButton(QStringLiteral("票面(gString)"), fraIntGen);
    optType[1] = new QRadioButton(QStringLiteral("映射(sxString)"), fraIntGen);
    auto* types = new QHBoxLayout;
    types->addWidget(lblType);
    for (size_t i = 0; i < 2; ++i) {
        optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
        types->addWidget(optType[i]);
    }
    mg->addLayout(types, 1, 4, 1, 4);
    lblType->setVisible(false);
    // Hidden buttons still hold a choice, and RunControls reads optType[1] regardless of whether
    // it can be seen.
    for (QRadioButton* r : optType) r->setVisible(false);

    chkSame = new QCheckBox(QStringLiteral("若注码分布比例相同，则每次生成同样的媒体"), fraIntGen);
    chkSame->setObjectName(QStringLiteral("chkSame"));
    chkSame->setChecked(true);
    mg->addWidget(chkSame, 2, 0, 1, 8);
    mg->setColumnStretch(3, 1);
    root->addWidget(fraIntGen);

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(label(QStringLiteral("输出目录："), fraOutput), 0, 0);
    txtOutput = lineEdit("txtOutput", QString(), fraOutput, 0);
    og->addWidget(txtOutput, 0, 1);
    cmdBrowse = new ui::MouseUpButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setMaximumWidth(32);
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    og->addWidget(cmdBrowse, 0, 2);
    og->addWidget(label(QStringLiteral("输出格式："), fraOutput), 1, 0);
    auto* formats = new QHBoxLayout;
    // The position in this array is the format number that ChosenFormat returns and the run
    // receives, so the entries must keep their places. The layout loop further down changes only
    // the order on the screen.
    const char16_t* names[4] = {u"Quarnelby/Kelvara", u"大赢家超级媒体", u"欢乐足彩", u"大赢家标准媒体"};
    for (size_t i = 0; i < 4; ++i) {
        optFormat[i] = new QRadioButton(QString::fromUtf16(names[i]), fraOutput);
        optFormat[i]->setObjectName(QStringLiteral("optFormat%1").arg(i));
    }
    // Shown in the order (0), (1), (3); (2) is never shown.
    for (size_t i : {0u, 1u, 3u, 2u}) formats->addWidget(optFormat[i]);
    optFormat[2]->setVisible(false);
    formats->addStretch();
    og->addLayout(formats, 1, 1, 1, 2);
    og->setColumnStretch(1, 1);
    root->addWidget(fraOutput);

    kit::NewGenGroup(this, optFormat);
    kit::NewGenGroup(this, optType);
    // One button of each set is checked from the start, so a choice exists even before any setting
    // is loaded.
    optFormat[0]->setChecked(true);
    optType[0]->setChecked(true);

    auto* bottom = new QHBoxLayout;
    // Placeholder text; the progressText hook replaces it during a run.
    lblProgress = label(QStringLiteral("正在处理：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setStyleSheet(QStringLiteral("color: blue;"));
    lblProgress->setVisible(false);
    bottom->addWidget(lblProgress);
    bottom->addStretch();
    cmdIntCorvel = ui::addMouseUpButton(bottom, this, "cmdIntCorvel", QStringLiteral("批量生成"),
                                        [this](int) { cmdIntCorvel_MouseUp(); });
    cmdCancel =
        ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取 消"), [this](int) { cancel(); });
    root->addLayout(bottom);
    // In a dialog Qt lets Enter press a default or auto-default button. Both are switched off, so
    // Enter typed in a field starts no run.
    for (QPushButton* b : std::initializer_list<QPushButton*>{cmdBrowse, cmdIntCorvel, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLineEdit* e : {txtCount, txtGroup}) ui::filterKeys(e, ui::kDigitKeys);
    // A chosen item rebuilds the layouts (only when the count changes); a typed count does not.
    connect(cboGames, &QComboBox::currentIndexChanged, this, [this] { cboGames_Click(); });
    resize(720, 560);
}

void frmIntCorvel::bindSettings() {
    ui::SettingsBinder& b = binder_;
    b.text(txtOutput, QStringLiteral("Int_Corvel_Output"));
    b.check(chkEnhanced, QStringLiteral("Int_Corvel_chkEnhanced"));
    b.check(chkSame, QStringLiteral("Int_Corvel_chkSame"));
    // Bound ahead of cboMedia: a change of the game count refills the layout list, so a stored
    // layout index fits only once the count is in place. The 5 is the same starting index the
    // constructor selects.
    kit::BindGenListIndex(b, cboGames, QStringLiteral("Int_Corvel_IntGamesCount"), kIntCorvelTypedIsNone, 5);
    kit::BindGenListIndex(b, cboMedia, QStringLiteral("Int_Corvel_IntStakeCount"), kIntCorvelTypedIsNone, 0);
    b.number(txtCount, QStringLiteral("Int_Corvel_IntTextCount"));
    b.number(txtGroup, QStringLiteral("Int_Corvel_IntTextGroup"));
    kit::BindGenOptions(b, optFormat, QStringLiteral("Int_Corvel_optFormat"));
    kit::BindGenOptions(b, optType, QStringLiteral("Int_Corvel_optType"));
    b.check(chkReverse, QStringLiteral("Int_Corvel_IntReverse"));
    b.position(this, QStringLiteral("Int_Corvel_Position2"));
}

int32_t frmIntCorvel::ChosenFormat() const { return kit::GenChosenOption(optFormat); }

// m_GamesCount remembers the count the layouts were last filled for. Choosing the same count again
// therefore leaves the list and the selected layout alone.
void frmIntCorvel::cboGames_Click() { kit::RefillGenLayouts(cboGames, cboMedia, m_GamesCount); }

void frmIntCorvel::cmdBrowse_MouseUp() {
    // This window takes the chosen folder as it comes, with no separator added.
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择输出文件夹："), false);
}

// Takes a copy of all inputs, so the run needs no access to the controls. Counts go over as text
// and are not checked here. When cboMedia shows a text that is not in its list, mediaText keeps
// its default.
genvariants::IntCorvelControls frmIntCorvel::RunControls() const {
    genvariants::IntCorvelControls c;
    c.output = txtOutput->text();
    c.files = lvwFile->GetListFiles();
    c.gamesText = cboGames->currentText();
    c.mapped = optType[1]->isChecked();
    c.format = ChosenFormat();
    c.groupText = txtGroup->text();
    c.countText = txtCount->text();
    // A typed text that is no item of the list is no choice.
    if (kit::GenListIndex(cboMedia, kIntCorvelTypedIsNone) >= 0) c.mediaText = cboMedia->currentText();
    c.enhanced = chkEnhanced->isChecked();
    c.reverse = chkReverse->isChecked();
    c.same = chkSame->isChecked();
    return c;
}

// FillGenRunHooks sets the hooks common to the generating windows; the two added here serve this
// window's label. They hold the label through a QPointer and not the window itself, so a call
// after the label is gone does nothing.
genvariants::IntCorvelHooks frmIntCorvel::RunHooks() {
    genvariants::IntCorvelHooks h;
    kit::FillGenRunHooks(h, services_, *this);
    QPointer<QLabel> progress(lblProgress);
    h.progressText = [progress](const QString& t) {
        if (progress) progress->setText(t);
    };
    // Visibility follows the running state alone, so a progress text set outside a run changes the
    // label without showing it.
    h.runningChanged = [progress](bool running) {
        if (progress) progress->setVisible(running);
    };
    return h;
}

void frmIntCorvel::cmdIntCorvel_MouseUp() {
    if (busy()) return;
    // Mapped output follows the current issue's choice order.
    const genvariants::IntCorvelControls controls = RunControls();
    // What has to be held depends on the media type: mapped output needs the draw table and the
    // current issue, ticket output only the draw table. The controls are therefore read before the
    // hold is taken, and the same copy goes to the run, so what is held always fits what is
    // generated.
    kit::GenRunHold hold(
        *this, services_,
        controls.mapped ? kit::Shared::DrawTable | kit::Shared::CurrentIssue : kit::Shared::DrawTable);
    // When the hold is refused, the method leaves before the run, and runEnded is not called
    // either.
    if (!hold) return;
    genvariants::RunIntCorvel(controls, RunHooks());
    runEnded();
}

// Qt sends ActivationChange both when a window becomes active and when it stops being so. The
// isActiveWindow test lets only the first case through, so the file panel is told each time the
// user comes back to this window.
void frmIntCorvel::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) lvwFile->activate();
}

// Two separate stores are involved: the panel looks after its file list, the binder writes the
// settings tied in bindSettings. Dropping either call would lose that half at closing.
void frmIntCorvel::unload() {
    lvwFile->unload();
    binder_.save();
}

// The windows keep the address of services without owning it, so it has to stay valid for as long
// as one of them is open.
void RegisterIntCorvelWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmIntCorvel>(QStringLiteral("frmIntCorvel"), &services);
}

}  // namespace batchgen
