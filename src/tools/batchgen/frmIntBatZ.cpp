/*
 * Builds and drives the window that generates batches of pick-n-games media. The constructor makes
 * the controls, loads the condition panel and its histories, and then lets the stored settings
 * replace the starting values. A press on 批量生成 does not copy everything at once: it gives
 * generate::RunIntBatZ callbacks that read the controls and the panel's filter when the run asks
 * for them. Progress comes back through two more callbacks. Saving takes place in unload, with the
 * same condition file and history keys that the constructor loaded from.
 */
#include "tools/batchgen/frmIntBatZ.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "generate/BetCountIndex.h"
#include "generate/RunSupport.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/IntBatWindowParts.h"
#include "tools/batchgen/frmIntBatX.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "uikit/MainServices.h"
#include "workset/save/OutputFormats.h"

namespace batchgen {

namespace frmIntBatZ_detail {

// Besides being the object name, this is the name under which the output frame is made and
// RunInput looks up the chosen format, so the format buttons and the code sent to the run depend
// on the same string.
const QString kWindow = QStringLiteral("frmIntBatZ");
// Both keys are passed to loadHistories on opening and to SaveIntBatWindow on closing. They have
// to stay the same pair in both places, or what is stored at close is not found at the next
// opening.
const QString kMediaKey = QStringLiteral("IntBatZZ_ComboIndexMedia");
const QString kAuthorKey = QStringLiteral("IntBatZZ_ComboIndexAuthor");

}  // namespace frmIntBatZ_detail

namespace dz = frmIntBatZ_detail;
namespace ip = intbat_parts;

// buildUi has to come first, since every later step works on the controls and the panel it
// creates.
frmIntBatZ::frmIntBatZ(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(dz::kWindow);
    setWindowTitle(QStringLiteral("批量任选n场智能媒体生成"));
    buildUi();
    // Loading, each step on its own: the index of bet counts, the condition file, the
    // histories with their rows, then the stored settings, the position last.
    try {
        // Called for its effect only, as the result is not used. A failure is swallowed, so the
        // window still opens and the steps below still run.
        generate::BetCountIndex();
    } catch (...) {
    }
    ip::LoadIntBatConditions(panel, frmIntBatX::ConditionFile());
    try {
        panel->loadHistories(ip::MediaHistoryFile(), ip::AuthorHistoryFile(), dz::kMediaKey, dz::kAuthorKey,
                             false);
    } catch (...) {
    }
    // Binding only ties controls to keys; the stored values reach the controls with load.
    bindSettings();
    binder_.load();
    updateCount();
}

// The raw control pointers need no delete here, because Qt destroys child widgets together with
// their parent.
frmIntBatZ::~frmIntBatZ() = default;

// The texts and checks set here are starting values, which the stored settings may replace once
// the constructor loads them.
void frmIntBatZ::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    // Grid plan: column 0 holds the three mode buttons in rows 0 to 2, columns 1 to 14 the match
    // boxes, column 15 the count and column 16 the two set buttons. Column 17 takes the slack,
    // which is why row1 spans 17 columns from column 1 and row4 spans 18 from column 0.
    auto* mg = new QGridLayout(fraMedia);
    auto* gamesGroup = new QButtonGroup(this);
    const char16_t* gameNames[3] = {u"任意选择", u"赔率顺序", u"票面顺序"};
    for (size_t i = 0; i < 3; ++i) {
        optGames[i] = new QRadioButton(QString::fromUtf16(gameNames[i]), fraMedia);
        optGames[i]->setObjectName(QStringLiteral("optGames%1").arg(i));
        gamesGroup->addButton(optGames[i]);
        mg->addWidget(optGames[i], int(i), 0);
    }
    optGames[0]->setChecked(true);

    auto* row1 = new QHBoxLayout;
    cboGames = new QComboBox(fraMedia);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    cboGames->setEditable(true);
    cboGames->setInsertPolicy(QComboBox::NoInsert);  // a typed count never joins the list
    // The list runs downward, so index i shows 14 - i: index 0 is 14 and index 13 is 1.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    cboGames->setCurrentIndex(0);
    cboGames->setFixedWidth(56);
    row1->addWidget(cboGames);
    row1->addWidget(new QLabel(QStringLiteral("场"), fraMedia));
    row1->addSpacing(12);
    // The box parameter is a reference to the member pointer, so each call fills txtTask or one of
    // its fellows as well as placing caption and field in row1.
    const auto addBox = [&](const QString& caption, QLineEdit*& box, const QString& name, const QString& text,
                            int width) {
        row1->addWidget(new QLabel(caption, fraMedia));
        box = new QLineEdit(text, fraMedia);
        box->setObjectName(name);
        box->setFixedWidth(width);
        row1->addWidget(box);
        row1->addSpacing(8);
    };
    addBox(QStringLiteral("注数："), txtTask, QStringLiteral("txtTask"), QStringLiteral("2048"), 150);
    addBox(QStringLiteral("每组条数："), txtSize, QStringLiteral("txtSize"), QStringLiteral("100"), 60);
    addBox(QStringLiteral("组数："), txtGroup, QStringLiteral("txtGroup"), QStringLiteral("10"), 50);
    addBox(QStringLiteral("次数："), txtLoop, QStringLiteral("txtLoop"), QStringLiteral("1"), 50);
    row1->addStretch();
    mg->addLayout(row1, 0, 1, 1, 17);

    for (int i = 0; i < 14; ++i) {
        // Labels count from one and are padded to two digits, while chkGame counts from zero: the
        // box under "05" is chkGame[4].
        auto* lbl = new QLabel(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), fraMedia);
        lbl->setObjectName(QStringLiteral("lblGame%1").arg(i));
        lbl->setAlignment(Qt::AlignCenter);
        mg->addWidget(lbl, 1, 1 + i, Qt::AlignCenter);
        chkGame[size_t(i)] = new QCheckBox(fraMedia);
        chkGame[size_t(i)]->setObjectName(QStringLiteral("chkGame%1").arg(i));
        mg->addWidget(chkGame[size_t(i)], 2, 1 + i, Qt::AlignCenter);
        // Connected to each box, so the count follows single clicks, the √ and × buttons and the
        // loading of settings alike.
        connect(chkGame[size_t(i)], &QCheckBox::toggled, this, [this] { updateCount(); });
    }
    lblCount = new QLabel(QStringLiteral("0"), fraMedia);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setMinimumWidth(24);
    lblCount->setAlignment(Qt::AlignCenter);
    mg->addWidget(lblCount, 1, 15, 2, 1);
    cmdGamesAll = new ui::MouseUpButton(QStringLiteral("√"), fraMedia);
    cmdGamesAll->setObjectName(QStringLiteral("cmdGamesAll"));
    cmdGamesClear = new ui::MouseUpButton(QStringLiteral("×"), fraMedia);
    cmdGamesClear->setObjectName(QStringLiteral("cmdGamesClear"));
    for (ui::MouseUpButton* b : {cmdGamesAll, cmdGamesClear}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    mg->addWidget(cmdGamesAll, 1, 16);
    mg->addWidget(cmdGamesClear, 2, 16);
    mg->setColumnStretch(17, 1);

    auto* row4 = new QHBoxLayout;
    ip::AddIntBatBaseButtons(row4, fraMedia, this, optBase);
    row4->addSpacing(16);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    chkSame = new QCheckBox(QStringLiteral("重复"), fraMedia);
    chkSame->setObjectName(QStringLiteral("chkSame"));
    row4->addWidget(chkEnhanced);
    row4->addWidget(chkSame);
    row4->addStretch();
    mg->addLayout(row4, 3, 0, 1, 18);
    root->addWidget(fraMedia);

    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this);
    auto* fl = new QVBoxLayout(fraFilter);
    panel = ip::NewIntBatConditionPanel(services_, fraFilter, txtTask);
    panel->cancelEmptiesPath = true;
    fl->addWidget(panel);
    root->addWidget(fraFilter, 1);

    // This call fills txtOutput, cmdBrowse and optFormat, so it must stay ahead of the connection
    // to cmdBrowse below and of bindSettings.
    QGroupBox* fraOutput = ip::NewIntBatOutputFrame(this, dz::kWindow, ip::FormatPlacement::Row, txtOutput,
                                                    cmdBrowse, optFormat);
    root->addWidget(fraOutput);

    auto* buttons = new QHBoxLayout;
    // Placeholder text: repetitionStarted writes the real numbers before it shows the label.
    lblProgress = new QLabel(QStringLiteral("生成：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    buttons->addWidget(lblProgress);
    buttons->addStretch(1);
    cmdInt = new ui::MouseUpButton(QStringLiteral("批量生成"), this);
    cmdImport = new ui::MouseUpButton(QStringLiteral("导入条件"), this);
    cmdExport = new ui::MouseUpButton(QStringLiteral("导出条件"), this);
    cmdCancel = new ui::MouseUpButton(QStringLiteral("取  消"), this);
    cmdInt->setObjectName(QStringLiteral("cmdInt"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (ui::MouseUpButton* b : {cmdInt, cmdImport, cmdExport, cmdCancel}) {
        // Qt lets Enter press an auto-default button in a dialog. With this off, Enter typed in a
        // field does not start a run.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Hidden at first, but its value still counts: RunInput passes it on whether the box is shown
    // or not.
    txtRepeat = new QLineEdit(QStringLiteral("100"), this);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    txtRepeat->setFixedWidth(50);
    txtRepeat->setVisible(false);
    buttons->addWidget(txtRepeat);
    root->addLayout(buttons);

    // txtTask is not in this list, so its typing is not held to the digit keys; it goes to the run
    // as plain text.
    for (QLineEdit* e : {txtGroup, txtSize, txtLoop, txtRepeat}) ui::filterKeys(e, ui::kDigitKeys);
    // The second argument of mouseUp carries the modifier keys. Only 取  消 and the two match-box
    // buttons make use of it.
    connect(cmdInt, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdInt_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    connect(cmdGamesAll, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdGames_MouseUp(true, shift); });
    connect(cmdGamesClear, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdGames_MouseUp(false, shift); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel->exportConditions(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel->importConditions(); });
    resize(900, 560);
}

// Each custom entry is a pair of functions: the first puts a stored text into the control, the
// second makes the text to store.
void frmIntBatZ::bindSettings() {
    ui::SettingsBinder& b = binder_;
    ip::BindIntBatOutput(b, txtOutput, QStringLiteral("IntBatZZ_txtOutput"));
    b.list(cboGames, QStringLiteral("IntBatZZ_cboGames"), 0);
    // The binder keeps these functions, so they hold a QPointer, which turns null when the window
    // goes, instead of a raw pointer.
    QPointer<frmIntBatZ> self = this;
    b.custom(
        QStringLiteral("IntBatZZ_Games"),
        [self](const QString& t) {
            // The 14 boxes are stored as one text of ones and zeros joined by "~"; with matches 01
            // and 03 checked it begins "1~0~1~0". A text that does not split into exactly 14 parts
            // is ignored as a whole and the boxes stay as they are. Within a valid text, a part
            // other than "1" unchecks its box.
            const QStringList parts = t.split(QLatin1Char('~'));
            if (!self || parts.size() != 14) return;
            for (int i = 0; i < 14; ++i) self->chkGame[size_t(i)]->setChecked(parts[i] == QLatin1String("1"));
        },
        [self] {
            QStringList parts;
            if (self)
                for (QCheckBox* c : self->chkGame)
                    parts << (c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            return parts.join(QLatin1Char('~'));
        });
    kit::BindGenOptions(b, optFormat, QStringLiteral("IntBatZZ_optFormat"));
    kit::BindGenOptions(b, optGames, QStringLiteral("IntBatZZ_optGames"));
    kit::BindGenOptions(b, optBase, QStringLiteral("IntBatZZ_optBase"));
    b.check(chkEnhanced, QStringLiteral("IntBatZZ_chkEnhanced"));
    QPointer<QLineEdit> task = txtTask;
    b.custom(
        QStringLiteral("IntBatZZ_txtTask"),
        [task](const QString& t) {
            // An empty stored text is passed over, so a field left empty at closing shows the
            // starting 2048 again at the next opening.
            if (task && !t.isEmpty()) task->setText(t);
        },
        [task] { return task ? task->text() : QString(); });
    b.number(txtGroup, QStringLiteral("IntBatZZ_txtGroup"));
    b.number(txtSize, QStringLiteral("IntBatZZ_txtSize"));
    b.number(txtLoop, QStringLiteral("IntBatZZ_txtLoop"));
    b.check(chkSame, QStringLiteral("IntBatZZ_chkSame"));
    b.number(txtRepeat, QStringLiteral("IntBatZZ_txtRepeat"));
    b.position(this, QStringLiteral("IntBatZZ_frmPosition2"));
}

// The index within the button array is itself the value handed on, for instance as gamesMode or
// basis in RunInput. The order in which the buttons are created therefore fixes the meaning of
// each number.
int frmIntBatZ::ChosenFormat() const { return kit::GenChosenOption(optFormat); }
int frmIntBatZ::ChosenGames() const { return kit::GenChosenOption(optGames); }
int frmIntBatZ::ChosenBase() const { return kit::GenChosenOption(optBase); }

// Counts all boxes afresh instead of adding or taking one, so the result is right however many
// boxes changed in between.
void frmIntBatZ::updateCount() {
    int n = 0;
    for (QCheckBox* c : chkGame) n += c->isChecked() ? 1 : 0;
    lblCount->setText(QString::number(n));
}

// The modifier is compared for equality, so Shift and Ctrl together (3), or Alt, fall through to
// the plain action. With Shift alone or Ctrl alone the value of all plays no part, and √ and × do
// the same.
void frmIntBatZ::cmdGames_MouseUp(bool all, int shift) {
    if (shift == 1) {
        for (QCheckBox* c : chkGame) c->setChecked(!c->isChecked());
        return;
    }
    if (shift == 2) {
        // Nothing above 14 matches or below none: the count is held within 0..14.
        const std::optional<int32_t> n = generate::RunWholeNumber(cboGames->currentText(), false);
        // A text that yields no whole number leaves the boxes untouched.
        if (!n) return;
        const int32_t upto = std::clamp<int32_t>(*n, 0, 14);
        // Sets every box one way or the other: a count of 9 checks indexes 0 to 8 and unchecks 9
        // to 13, and a count of 0 clears them all.
        for (int i = 0; i < 14; ++i) chkGame[size_t(i)]->setChecked(i < upto);
        return;
    }
    for (QCheckBox* c : chkGame) c->setChecked(all);
}

// Number fields are handed over as text, unchecked. The repetition count and the 重复 box are not
// part of this input; cmdInt_MouseUp passes them separately.
generate::IntBatXInput frmIntBatZ::RunInput() const {
    generate::IntBatXInput in;
    in.outputText = txtOutput->text();
    in.gamesMode = ChosenGames();
    in.gamesText = cboGames->currentText();
    // The indexes are zero-based and ascending, so matches 03 and 07 give {2, 6}. They are filled
    // in whichever mode is chosen.
    for (int i = 0; i < 14; ++i)
        if (chkGame[size_t(i)]->isChecked()) in.checkedBoxes.push_back(i);
    in.groupText = txtGroup->text();
    in.sizeText = txtSize->text();
    in.taskText = txtTask->text();
    in.repeatText = txtRepeat->text();
    in.basis = ChosenBase();
    in.enhanced = chkEnhanced->isChecked();
    in.exclude = false;
    // When no format is found for the chosen button, formatCode and extension keep the defaults of
    // IntBatXInput.
    if (const auto f = wssave::OutputFormatOf(dz::kWindow, ChosenFormat())) {
        in.formatCode = f->code;
        in.extension = f->extension;
    }
    return in;
}

// Without services the text is dropped.
void frmIntBatZ::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

// The run takes place inside this call, which returns only after it has ended. The order matters:
// refuse a second start, take hold of the shared data, set up the callbacks, run, and then check
// that the window still exists.
void frmIntBatZ::cmdInt_MouseUp() {
    if (busy()) return;
    // The conditions weigh every draw against the current issue (held across repetitions).
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // Without the hold nothing has been started yet, so there is nothing to undo.
    if (!hold) return;
    generate::IntBatXHooks h;
    kit::FillGenProgressHooks(h, services_, *this);
    generate::IntBatZPress p;
    QPointer<frmIntBatZ> self = this;
    // Reads the controls at the moment of the call, or gives a default input if the window is
    // gone.
    p.readInput = [self] { return self ? self->RunInput() : generate::IntBatXInput(); };
    // A ticked bound beyond its type raises: the repetition fails instead of dropping the
    // condition. A row switched off takes no part.
    p.buildFilter = [self] { return self ? self->panel->buildFilter(true, true) : filter::cFilter(); };
    // Unlike the input and the filter, these two are copied once here, so changing the controls
    // during the run has no effect on them.
    p.loopText = txtLoop->text();
    p.same = chkSame->isChecked();
    QPointer<QLabel> progress = lblProgress;
    // For the second of five repetitions the label reads "生成：2 Of 5".
    p.repetitionStarted = [progress](int32_t i, int32_t loops) {
        if (!progress) return;
        progress->setText(QStringLiteral("生成：%1 Of %2").arg(i).arg(loops));
        progress->setVisible(true);
    };
    p.repetitionsEnded = [progress] {
        if (progress) progress->setVisible(false);
    };
    const generate::IntBatZResult r = generate::RunIntBatZ(p, h);
    // The window may have been destroyed during the run. Past this point members are used
    // directly, so a null self has to end the method here.
    if (!self) return;
    // Also covers a run that came back without calling repetitionsEnded; hiding the label twice
    // does no harm.
    lblProgress->setVisible(false);
    status(r.status);
    runEnded();
}

// The helper decides from the modifier what the press does. Closing is passed in as a function, so
// it happens only if the helper calls it.
void frmIntBatZ::cmdCancel_MouseUp(int shift) {
    ip::IntBatCancelPress(shift, txtRepeat, [this] { cancel(); });
}

void frmIntBatZ::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择智能媒体存放目录："));
}

// An empty result means there is no failure to report.
void frmIntBatZ::unload() {
    // The window is closing: a side file that could not be written is said in the main window.
    const QString failed =
        ip::SaveIntBatWindow(panel, binder_, dz::kMediaKey, dz::kAuthorKey, frmIntBatX::ConditionFile());
    if (!failed.isEmpty() && services_) services_->SetPanelText(failed);
}

// Each window keeps the address of services as a plain pointer, so services must outlive the
// windows opened through this registration.
void RegisterIntBatZWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmIntBatZ>(QStringLiteral("frmIntBatZ"), &services);
}

}  // namespace batchgen
