/*
 * Builds the section-based media window, keeps its settings and starts its two kinds of run. The
 * user ticks probability sections, and both generate buttons lead to one run method that differs
 * only in a union flag. That method copies the controls into a plain value, adds hooks that report
 * back to the progress label, and passes them to RunProbSections. The constructor has to build the
 * controls before it binds and loads the settings, and it ends by counting the ticked sections.
 */
#include "tools/batchgen/frmIntBatY.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "generate/IntMediaBuilder.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "uikit/MainServices.h"

namespace batchgen {

namespace frmIntBatY_detail {

// A number box whose stored text is taken without its outer blanks when it is a number.
void bindTrimmedNumber(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    // The functions stored in the binder hold the box through a QPointer, so they do nothing, or
    // return an empty string, once it is deleted.
    QPointer<QLineEdit> e(box);
    b.custom(
        key,
        [e](const QString& t) {
            // Text that is not a number leaves the box as built: \" 25 \" becomes \"25\", while
            // \"abc\" keeps the default, such as \"100\" for txtSize. Saving makes no such check
            // and stores the text as it stands.
            if (e && vb::IsNumeric(t)) e->setText(t.trimmed());
        },
        [e] { return e ? e->text() : QString(); });
}

}  // namespace frmIntBatY_detail

frmIntBatY::frmIntBatY(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntBatY"));
    setWindowTitle(QStringLiteral("批量单注智能媒体生成(Quibrel)"));
    // Everything after this uses the widgets it creates, the section count included.
    buildUi();
    // Load: the busy flag starts clear; every opening restarts the random source at its
    // fixed start; then the stored settings.
    busyFlag() = false;
    generate::ResetRunRandom(true);
    // Binding comes before load(), which can only restore what has been registered.
    bindSettings();
    binder_.load();
    // Counts once explicitly, so the label is right whether or not loading made the boxes emit
    // toggled.
    chkSection_Click();
}

frmIntBatY::~frmIntBatY() = default;

// Creates four blocks from top to bottom: media, sections, output and buttons. The widgets belong
// to their Qt parents. No section box is ticked in here, because the toggled handler needs the
// whole array and lblSection to exist.
void frmIntBatY::buildUi() {
    auto* root = new QVBoxLayout(this);

    // The media frame.
    auto* fraIntX = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraIntX->setObjectName(QStringLiteral("fraIntX"));
    auto* media = new QGridLayout(fraIntX);
    auto* baseGroup = new QButtonGroup(this);
    const QString bases[3] = {QStringLiteral("依据赔率"), QStringLiteral("依据投票"),
                              QStringLiteral("依据注码分布")};
    for (int i = 0; i < 3; ++i) {
        optBase[size_t(i)] = new QRadioButton(bases[i], fraIntX);
        optBase[size_t(i)]->setObjectName(QStringLiteral("optBase%1").arg(i));
        // The button id equals the array index, which is also the basis number RunControls()
        // reports, so the order of the captions carries meaning.
        baseGroup->addButton(optBase[size_t(i)], i);
        media->addWidget(optBase[size_t(i)], 0, i);
    }
    // Gives the exclusive group a choice from the start, so a basis is selected even with nothing
    // stored.
    optBase[0]->setChecked(true);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraIntX);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    media->addWidget(chkEnhanced, 0, 3);
    chkSame = new QCheckBox(QStringLiteral("若依据相同的数据，则每次生成同样的媒体"), fraIntX);
    chkSame->setObjectName(QStringLiteral("chkSame"));
    chkSame->setChecked(true);
    media->addWidget(chkSame, 1, 0, 1, 4);
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("每组条数："), fraIntX));
    txtSize = new QLineEdit(QStringLiteral("100"), fraIntX);
    txtSize->setObjectName(QStringLiteral("txtSize"));
    counts->addWidget(txtSize);
    counts->addSpacing(16);
    counts->addWidget(new QLabel(QStringLiteral("生成组数："), fraIntX));
    txtGroup = new QLineEdit(QStringLiteral("10"), fraIntX);
    txtGroup->setObjectName(QStringLiteral("txtGroup"));
    counts->addWidget(txtGroup);
    counts->addStretch(1);
    media->addLayout(counts, 2, 0, 1, 4);
    root->addWidget(fraIntX);

    // The section frame: four rows of five.
    auto* fraSection = new QGroupBox(QStringLiteral(" 区间设置 "), this);
    fraSection->setObjectName(QStringLiteral("fraSection"));
    auto* sections = new QGridLayout(fraSection);
    for (int s = 0; s < kProbSections; ++s) {
        // The number in the caption is one higher than the index and padded to two digits: index 7
        // reads \"区间08\", followed by the value of ProbSectionBets(7) in brackets.
        auto* box = new QCheckBox(
            QStringLiteral("区间%1[%2]").arg(s + 1, 2, 10, QLatin1Char('0')).arg(ProbSectionBets(s)),
            fraSection);
        box->setObjectName(QStringLiteral("chkSection%1").arg(s));
        chkSection[size_t(s)] = box;
        // Fills the grid by rows of five: index 7 lands in row 1, column 2. The button row below
        // sits at grid row 4, so more than twenty sections would run into it.
        sections->addWidget(box, s / 5, s % 5);
        // Uses toggled rather than clicked because the select-all, clear and invert buttons change
        // the boxes from code, which emits no clicked signal.
        connect(box, &QCheckBox::toggled, this, [this] { chkSection_Click(); });
    }
    auto* sectionButtons = new QHBoxLayout;
    cmdSectionAll = new QPushButton(QStringLiteral("全 选"), fraSection);
    cmdSectionNone = new QPushButton(QStringLiteral("全 清"), fraSection);
    cmdSectionNot = new QPushButton(QStringLiteral("反 选"), fraSection);
    cmdSectionAll->setObjectName(QStringLiteral("cmdSectionAll"));
    cmdSectionNone->setObjectName(QStringLiteral("cmdSectionNone"));
    cmdSectionNot->setObjectName(QStringLiteral("cmdSectionNot"));
    connect(cmdSectionAll, &QPushButton::clicked, this, [this] { cmdSectionAll_Click(); });
    connect(cmdSectionNone, &QPushButton::clicked, this, [this] { cmdSectionNone_Click(); });
    connect(cmdSectionNot, &QPushButton::clicked, this, [this] { cmdSectionNot_Click(); });
    sectionButtons->addWidget(cmdSectionAll);
    sectionButtons->addWidget(cmdSectionNone);
    sectionButtons->addWidget(cmdSectionNot);
    sectionButtons->addStretch(1);
    sectionButtons->addWidget(new QLabel(QStringLiteral("区间个数："), fraSection));
    lblSection = new QLabel(QStringLiteral("0"), fraSection);
    lblSection->setObjectName(QStringLiteral("lblSection"));
    lblSection->setMinimumWidth(24);
    sectionButtons->addWidget(lblSection);
    sections->addLayout(sectionButtons, 4, 0, 1, 5);
    root->addWidget(fraSection);

    // The output frame; the format buttons are kept in the settings only and never shown.
    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* output = new QHBoxLayout(fraOutput);
    output->addWidget(new QLabel(QStringLiteral("输出目录："), fraOutput));
    txtOutput = new QLineEdit(fraOutput);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    output->addWidget(txtOutput, 1);
    // The helper creates the button, adds it to the layout and connects the handler. The handler's
    // argument is the modifier state, which matters for Cancel only.
    cmdBrowse = ui::addMouseUpButton(output, this, "cmdBrowse", QStringLiteral("..."),
                                     [this](int) { cmdBrowse_MouseUp(); });
    cmdBrowse->setMaximumWidth(40);
    lblFormat = new QLabel(QStringLiteral("输出格式："), fraOutput);
    lblFormat->setObjectName(QStringLiteral("lblSelectFix1"));
    lblFormat->hide();
    auto* formatGroup = new QButtonGroup(this);
    const QString formats[4] = {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"),
                                QStringLiteral("简约格式"), QStringLiteral("大赢家标准媒体")};
    for (int i = 0; i < 4; ++i) {
        optFormat[size_t(i)] = new QRadioButton(formats[i], fraOutput);
        optFormat[size_t(i)]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        formatGroup->addButton(optFormat[size_t(i)], i);
        // Hidden from view, yet the buttons still have to exist, since bindSettings() loads and
        // saves the choice through them.
        optFormat[size_t(i)]->hide();
    }
    optFormat[0]->setChecked(true);
    root->addWidget(fraOutput);

    // The buttons.
    auto* bottom = new QHBoxLayout;
    // The text is a placeholder; the hooks from RunHooks() replace it and show the label while a
    // run goes on.
    lblProgress = new QLabel(QStringLiteral("生成：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->hide();
    bottom->addWidget(lblProgress);
    txtRepeat = new QLineEdit(QStringLiteral("100"), this);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    txtRepeat->setMaximumWidth(80);
    // Starts hidden and is brought up by Cancel with a modifier key held.
    txtRepeat->hide();
    bottom->addWidget(txtRepeat);
    bottom->addStretch(1);
    cmdIntOneByOne = ui::addMouseUpButton(bottom, this, "cmdIntOneByOne", QStringLiteral("分别生成"),
                                          [this](int) { cmdIntOneByOne_MouseUp(); });
    cmdIntUnion = ui::addMouseUpButton(bottom, this, "cmdIntUnion", QStringLiteral("合并生成"),
                                       [this](int) { cmdIntUnion_MouseUp(); });
    cmdCancel = ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取  消"),
                                     [this](int shift) { cmdCancel_MouseUp(shift); });
    root->addLayout(bottom);

    // The element type is written out so that button pointers of different classes convert to one
    // base pointer; a bare brace list of mixed types would not compile.
    for (QPushButton* b :
         std::initializer_list<QPushButton*>{cmdSectionAll, cmdSectionNone, cmdSectionNot, cmdBrowse,
                                             cmdIntOneByOne, cmdIntUnion, cmdCancel}) {
        // Keeps Enter in an edit box from pressing one of these buttons when the window acts as a
        // dialog.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLineEdit* e : {txtGroup, txtSize, txtRepeat}) ui::filterKeys(e, ui::kDigitKeys);
}

// Ties each control to its stored key for both load() in the constructor and save() in unload().
// Renaming a key loses the value users have stored under it.
void frmIntBatY::bindSettings() {
    ui::SettingsBinder& b = binder_;
    QPointer<QLineEdit> out(txtOutput);
    b.custom(
        QStringLiteral("IntBatY_txtOutput"),
        [out](const QString& t) {
            // An empty stored folder does not clear the box. Blanks are trimmed on saving, not
            // here, so \" D:\\out \" is stored as \"D:\\out\".
            if (out && !t.isEmpty()) out->setText(t);
        },
        [out] { return out ? out->text().trimmed() : QString(); });
    // The buttons go over in array order, so their place in the array is what identifies a choice;
    // the same holds for the basis buttons below.
    b.exactOptions(QList<QAbstractButton*>(optFormat.begin(), optFormat.end()),
                   QStringLiteral("IntBatY_optFormat"));
    b.exactOptions(QList<QAbstractButton*>(optBase.begin(), optBase.end()),
                   QStringLiteral("IntBatY_optBase"));
    b.check(chkEnhanced, QStringLiteral("IntBatY_chkEnhanced"));
    frmIntBatY_detail::bindTrimmedNumber(b, txtGroup, QStringLiteral("IntBatY_txtGroup"));
    frmIntBatY_detail::bindTrimmedNumber(b, txtSize, QStringLiteral("IntBatY_txtSize"));
    frmIntBatY_detail::bindTrimmedNumber(b, txtRepeat, QStringLiteral("IntBatY_txtRepeat"));
    b.check(chkSame, QStringLiteral("IntBatY_chkSame"));
    // All section boxes share one key and are told apart by their order, so the array order must
    // stay stable for stored ticks to return to the same sections.
    b.checks(QList<QCheckBox*>(chkSection.begin(), chkSection.end()), QStringLiteral("IntBatY_chkSection"));
    b.position(this, QStringLiteral("IntBatY_frmPosition2"));
}

// Recounts from scratch instead of adjusting a running number, so it can be called at any time and
// any number of times without drifting. It dereferences every box and the label, so buildUi() must
// have finished.
void frmIntBatY::chkSection_Click() {
    int n = 0;
    for (QCheckBox* c : chkSection) n += c->isChecked() ? 1 : 0;
    lblSection->setText(QString::number(n));
}

void frmIntBatY::cmdSectionAll_Click() {
    // setChecked emits toggled only for a box that really changes. With 3 of 20 ticked, 17 signals
    // follow and the label ends at 20 without a separate count.
    for (QCheckBox* c : chkSection) c->setChecked(true);
}

void frmIntBatY::cmdSectionNone_Click() {
    for (QCheckBox* c : chkSection) c->setChecked(false);
}

void frmIntBatY::cmdSectionNot_Click() {
    // Every box changes here, so each one triggers a recount; with 20 boxes, 3 ticked become 17.
    for (QCheckBox* c : chkSection) c->setChecked(!c->isChecked());
}

void frmIntBatY::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择智能媒体存放目录："));
}

void frmIntBatY::cmdCancel_MouseUp(int shift) {
    // The mask keeps the three low bits, which in the VB convention are Shift (1), Ctrl (2) and
    // Alt (4). Any of them makes the press a toggle of the box, and the early return keeps it from
    // also cancelling.
    if (shift & 7) {
        // isHidden reports the box's own state, whereas isVisible would also depend on its parents
        // being shown.
        txtRepeat->setVisible(txtRepeat->isHidden());
        return;
    }
    cancel();
}

// Takes a copy of the controls at the start, so later edits do not affect the run. The counts are
// passed as typed, with no parsing or range check here.
ProbSectionControls frmIntBatY::RunControls() const {
    ProbSectionControls c;
    c.output = txtOutput->text();
    // Index i of the result is the box with the same index, so sections must hold at least as many
    // entries as chkSection.
    for (size_t i = 0; i < chkSection.size(); ++i) c.sections[i] = chkSection[i]->isChecked();
    // With optBase[1] chosen the basis becomes 1; if none were checked, the default of
    // ProbSectionControls would stay.
    for (size_t i = 0; i < optBase.size(); ++i)
        if (optBase[i]->isChecked()) c.basis = int32_t(i);
    c.enhanced = chkEnhanced->isChecked();
    c.same = chkSame->isChecked();
    c.groupText = txtGroup->text();
    c.sizeText = txtSize->text();
    return c;
}

ProbSectionHooks frmIntBatY::RunHooks() {
    ProbSectionHooks h;
    kit::FillGenRunHooks(h, services_, *this);
    // The hooks capture a QPointer to the label, so a call made after the label is gone is
    // ignored.
    QPointer<QLabel> progress = lblProgress;
    h.progressText = [progress](const QString& t) {
        if (progress) progress->setText(t);
    };
    // Visibility follows the running state, not the text, so the label also disappears when a run
    // ends early.
    h.runningChanged = [progress](bool running) {
        if (progress) progress->setVisible(running);
    };
    return h;
}

void frmIntBatY::run(bool unionRun) {
    // A press that arrives during a run is dropped, so two runs never overlap in this window.
    if (busy()) return;
    // The run reads the current issue's record by its position in the issue list after its
    // first turn (the probability order is built then), and draws from the draw table.
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // When the hold is refused, nothing has started and last_ keeps the previous result.
    if (!hold) return;
    // Both arguments are built before the call, so the controls are read once, after the hold was
    // gained. The result stays in last_ after the method ends.
    last_ = RunProbSections(unionRun, RunControls(), RunHooks());
    // Comes while the hold is still in force, since hold is released only when the method returns.
    runEnded();
}

// The two buttons share every check and step in run(); false asks for separate generation and true
// for the merged one.
void frmIntBatY::cmdIntOneByOne_MouseUp() { run(false); }
void frmIntBatY::cmdIntUnion_MouseUp() { run(true); }

// Stores every bound control, the hidden ones included, and the window position.
void frmIntBatY::unload() { binder_.save(); }

void RegisterIntBatYWindow(MainServices& services) {
    // Each opening creates a new window, as the old one is deleted on close, so state survives
    // only through the settings. The services object must outlive the registration, because its
    // address is passed on.
    ui::AddDeleteOnCloseWindow<frmIntBatY>(QStringLiteral("frmIntBatY"), &services);
}

}  // namespace batchgen
