/*
 * Builds the window, restores its inputs and turns the state of the controls into one run of
 * RunIntBatM. The order in the constructor matters: buildUi creates the controls, loadLists fills
 * the two lists and picks their stored rows, and the binder then loads the other settings. A press
 * of cmdGen collects the inputs through RunControls, lends the run this window's busy and stop
 * flags, and keeps the result in last_. The inputs are written back in unload.
 */
#include "tools/genvariants/frmIntBatM.h"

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
#include <cmath>
#include <optional>

#include "generate/BetCountIndex.h"
#include "platform/settings/Settings.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/GenWindowKit.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/MainServices.h"

namespace genvariants {

namespace frmIntBatM_detail {

// A typed text that is no item of the list is no choice.
constexpr bool kIntBatMTypedIsNone = true;
const QString kIntBatMGamesKey = QStringLiteral("Toto_IntBatM_IntGamesCount");
// Both keys hold row indexes: the first a row of cboGames, this one a row of cboMedia, not a
// number of bets.
const QString kIntBatMMediaKey = QStringLiteral("Toto_IntBatM_IntStakeCount");

// The whole value of a stored number; nothing for a text that is no number.
std::optional<double> intBatMStored(const QString& key) {
    const std::optional<double> v = vb::parseNumber(settings::GetSetting(key));
    if (!v) return std::nullopt;
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    // The result stays a double so that the callers can test its range before they narrow it to
    // int.
    return std::nearbyint(*v);
}

}  // namespace frmIntBatM_detail

using namespace frmIntBatM_detail;

frmIntBatM::frmIntBatM(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntBatM"));
    setWindowTitle(QStringLiteral("批量智能媒体生成与筛选"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Zero is no games count of the list (1 to 14), so the first cboGames_Click finds a change and
    // fills the layouts.
    m_GamesCount = 0;
    generate::BetCountIndex();
    buildUi();
    loadLists();
    bindSettings();
    binder_.load();
}

frmIntBatM::~frmIntBatM() = default;

// Every control gets the window or a group box as its parent and is deleted with it by Qt; the
// pointers kept in the members own nothing.
void frmIntBatM::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    // Fills a button array in the order of the captions, so the index of a button is the value of
    // its choice, and names them "optBase0", "optBase1" and so on. The array needs at least as
    // many entries as there are captions.
    auto options = [this](auto& buttons, const std::initializer_list<const char16_t*> captions,
                          const char* name, QWidget* parent, QHBoxLayout* row) {
        size_t i = 0;
        for (const char16_t* caption : captions) {
            buttons[i] = new QRadioButton(QString::fromUtf16(caption), parent);
            buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i));
            row->addWidget(buttons[i]);
            ++i;
        }
        row->addStretch();
        // The basis and the sort buttons share the parent fraIntGen, and Qt makes the radio
        // buttons of one parent exclude each other. A group for each array keeps the two choices
        // independent.
        kit::NewGenGroup(this, buttons);
    };

    auto* fraIntGen = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraIntGen->setObjectName(QStringLiteral("fraIntGen"));
    auto* g = new QGridLayout(fraIntGen);
    g->addWidget(label(QStringLiteral("任选场次："), fraIntGen), 0, 0);
    cboGames = new QComboBox(fraIntGen);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    cboGames->setEditable(true);
    // Enter must not add a typed text as a new row: the settings store row indexes, and these hold
    // only while the rows stay fixed.
    cboGames->setInsertPolicy(QComboBox::NoInsert);
    cboGames->setCompleter(nullptr);
    // Row r holds 14 - r: row 0 is "14", row 5 is "9", row 13 is "1". The stored index and the
    // fallbacks in loadLists depend on this order.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    cboGames->setMinimumContentsLength(3);
    g->addWidget(cboGames, 0, 1);
    g->addWidget(label(QStringLiteral("媒体注数："), fraIntGen), 0, 2);
    cboMedia = new QComboBox(fraIntGen);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setEditable(true);
    cboMedia->setInsertPolicy(QComboBox::NoInsert);
    cboMedia->setCompleter(nullptr);
    cboMedia->setMinimumContentsLength(16);
    cboMedia->setEditText(QStringLiteral("4782969[14,0,0]"));
    g->addWidget(cboMedia, 0, 3);
    g->addWidget(label(QStringLiteral("每次生成条数："), fraIntGen), 1, 0);
    txtCount = kit::NewGenLineEdit("txtCount", QStringLiteral("100"), fraIntGen, 80);
    g->addWidget(txtCount, 1, 1);
    g->addWidget(label(QStringLiteral("重复次数："), fraIntGen), 1, 2);
    txtRepeat = kit::NewGenLineEdit("txtRepeat", QStringLiteral("1000"), fraIntGen, 80);
    g->addWidget(txtRepeat, 1, 3);
    g->addWidget(label(QStringLiteral("依据数据："), fraIntGen), 2, 0);
    auto* bases = new QHBoxLayout;
    options(optBase, {u"赔率", u"投票", u"注码分布"}, "optBase", fraIntGen, bases);
    g->addLayout(bases, 2, 1, 1, 3);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraIntGen);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    g->addWidget(chkEnhanced, 3, 1, 1, 3);
    g->addWidget(label(QStringLiteral("排序方式："), fraIntGen), 4, 0);
    auto* sorts = new QHBoxLayout;
    options(optSort, {u"期望值升序", u"期望值降序"}, "optSort", fraIntGen, sorts);
    g->addLayout(sorts, 4, 1, 1, 3);
    g->setColumnStretch(3, 1);
    root->addWidget(fraIntGen);

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* o = new QGridLayout(fraOutput);
    o->addWidget(label(QStringLiteral("输出格式："), fraOutput), 0, 0);
    auto* formats = new QHBoxLayout;
    options(optFormat, {u"Quarnelby/Kelvara", u"大赢家超级媒体", u"大赢家标准媒体"}, "optFormat", fraOutput,
            formats);
    o->addLayout(formats, 0, 1, 1, 2);
    o->addWidget(label(QStringLiteral("输出文件："), fraOutput), 1, 0);
    txtOutput = kit::NewGenLineEdit("txtOutput", QString(), fraOutput, 0);
    o->addWidget(txtOutput, 1, 1);
    cmdBrowse = new QPushButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(32);
    o->addWidget(cmdBrowse, 1, 2);
    o->setColumnStretch(1, 1);
    root->addWidget(fraOutput);

    // These choices are set before binder_.load() runs, so that a stored choice can replace them.
    optBase[2]->setChecked(true);
    optSort[0]->setChecked(true);
    optFormat[2]->setChecked(true);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdGen = ui::addMouseUpButton(bottom, this, "cmdGen", QStringLiteral("生成并筛选"),
                                  [this](int shift) { cmdGen_MouseUp(shift); });
    cmdCancel = ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取 消"),
                                     [this](int shift) { cmdCancel_MouseUp(shift); });
    root->addLayout(bottom);
    // Enter in an input box must not press a button and so start a run; push buttons in a dialog
    // are otherwise auto-default.
    for (QPushButton* b :
         {cmdBrowse, static_cast<QPushButton*>(cmdGen), static_cast<QPushButton*>(cmdCancel)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLineEdit* e : {txtCount, txtRepeat}) ui::filterKeys(e, ui::kDigitKeys);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    // A chosen item rebuilds the layouts (only when the count changes); a typed count does not.
    connect(cboGames, &QComboBox::currentIndexChanged, this, [this] { cboGames_Click(); });
    resize(560, 360);
}

void frmIntBatM::loadLists() {
    // The games count: a stored position within the list, 5 ("9") for another number, 0 ("14")
    // when nothing or no number is stored; choosing it fills the layouts.
    int games = 0;
    // A stored 3 gives row 3 ("11"); a stored 20 or -1 gives row 5. The bounds are tested on the
    // double because converting a value beyond the int range is undefined.
    if (const std::optional<double> v = intBatMStored(kIntBatMGamesKey))
        games = *v >= 0 && *v < cboGames->count() ? int(*v) : 5;
    cboGames->setCurrentIndex(games);
    // Row 0 is already current after the filling, so setCurrentIndex(0) sends no signal. Without
    // this direct call the layouts would stay empty for "14".
    cboGames_Click();
    // The layout: a stored position within the list, 0 for another number, 73 when nothing or
    // no number is stored; a position beyond the list leaves the first item.
    int media = 73;
    // The row can only be judged now that cboMedia holds the layouts of the restored games count;
    // the same row means another layout under another count.
    if (const std::optional<double> v = intBatMStored(kIntBatMMediaKey))
        media = *v >= 0 && *v < cboMedia->count() ? int(*v) : 0;
    // An index beyond the list would leave the box without a current row, so the default 73 is
    // dropped when the list is shorter.
    if (media < cboMedia->count()) cboMedia->setCurrentIndex(media);
}

void frmIntBatM::bindSettings() {
    ui::SettingsBinder& b = binder_;
    // The two lists are read by loadLists in their own order; the binder writes them.
    b.custom(kIntBatMGamesKey, {}, [this] { return QString::number(cboGames->currentIndex()); });
    // A typed layout that is no item is stored as a negative row, which loadLists turns into row 0
    // the next time.
    b.custom(kIntBatMMediaKey, {},
             [this] { return QString::number(kit::GenListIndex(cboMedia, kIntBatMTypedIsNone)); });
    b.check(chkEnhanced, QStringLiteral("Toto_IntBatM_IntEnhanced"));
    b.number(txtCount, QStringLiteral("Toto_IntBatM_IntTextCount"));
    b.number(txtRepeat, QStringLiteral("Toto_IntBatM_IntTextRepeat"));
    b.text(txtOutput, QStringLiteral("Toto_IntBatM_txtOutput1"));
    kit::BindGenOptions(b, optFormat, QStringLiteral("Toto_IntBatM_optFormat"));
    kit::BindGenOptions(b, optBase, QStringLiteral("Toto_IntBatM_optBase"));
    kit::BindGenOptions(b, optSort, QStringLiteral("Toto_IntBatM_optSort"));
    b.position(this, QStringLiteral("Toto_IntBatM_IntPosition2"));
}

// m_GamesCount tells for which games count cboMedia is filled, so it must change only together
// with that list.
void frmIntBatM::cboGames_Click() { kit::RefillGenLayouts(cboGames, cboMedia, m_GamesCount); }

void frmIntBatM::cmdBrowse_Click() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("媒体筛选结果保存为");
    r.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.filterIndex = 0;
    r.overwritePrompt = true;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    // Only the path is taken over; no file is created here. A cancelled dialog leaves the former
    // path in place.
    if (res.accepted && !res.files.isEmpty() && !res.files.first().isEmpty())
        txtOutput->setText(res.files.first());
}

// Takes the inputs once at the start, so edits made while the run yields do not reach it.
IntBatMControls frmIntBatM::RunControls(int shift) const {
    IntBatMControls c;
    c.output = txtOutput->text();
    c.descending = optSort[1]->isChecked();
    c.gamesText = cboGames->currentText();
    c.basis = kit::GenChosenOption(optBase);
    c.format = kit::GenChosenOption(optFormat);
    c.repeatText = txtRepeat->text();
    c.countText = txtCount->text();
    // For a typed text that is no row, mediaText keeps its initial value, and the unlisted text
    // does not reach the run.
    if (kit::GenListIndex(cboMedia, kIntBatMTypedIsNone) >= 0) c.mediaText = cboMedia->currentText();
    c.enhanced = chkEnhanced->isChecked();
    // Any modifier asks for the fixed seed: Shift (1), Ctrl (2), Alt (4) or a combination of them.
    c.fixedSeed = shift != 0;
    return c;
}

void frmIntBatM::cmdGen_MouseUp(int shift) {
    // The run yields to the event loop, so a second press can arrive before the first call has
    // returned. It must not start another run on the same flags.
    if (busy()) return;
    IntBatMHooks h;
    h.report = kit::Reporter::Main(services_);
    // The hooks hold pointers to this window and its flags, so the window has to outlive the call
    // below.
    h.busy = &busyFlag();
    h.stop = &stopFlag();
    h.ended = [this] { runEnded(); };
    h.yield = [] { ui::yield(); };
    h.holder = windowTitle();
    h.window = this;
    // last_ is replaced only when the run returns; until then LastResult() gives the result of the
    // run before.
    last_ = RunIntBatM(RunControls(shift), h);
}

void frmIntBatM::cmdCancel_MouseUp(int shift) {
    // The mask must be exactly Shift: Ctrl with Shift gives 3 and cancels like a plain press.
    if (shift != ui::kShiftMask) {
        cancel();
        return;
    }
    bool ok = false;
    const QString answer = ui::dialogs().inputBox(this, QStringLiteral("请输入场次数(1-14)："),
                                                  QStringLiteral("场次选择"), QStringLiteral("9"), &ok);
    if (!ok) return;
    const std::optional<double> v = vb::parseNumber(answer);
    if (!v) return;
    // Rounding comes before the range test, so 14.5 becomes 14 and is taken, while 0.5 becomes 0
    // and is refused. A refused answer ends the handler without a message.
    const double n = std::nearbyint(*v);
    if (n < 1 || n > 14) return;
    const QString list = IntBatMBetCountList(int32_t(n));
    ui::dialogs().messageBox(this, QStringLiteral("OK."), ui::kOkOnly, windowTitle());
    uikit::CopyTextToClipboard(list);
}

void frmIntBatM::unload() { binder_.save(); }

// The window is deleted when it closes, so its inputs live on only through what unload has saved,
// and last_ is lost with it.
void RegisterIntBatMWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmIntBatM>(QStringLiteral("frmIntBatM"), &services);
}

}  // namespace genvariants
