/*
 * Builds the batch media window, restores its stored state on opening, runs a generation from it
 * and saves the state on closing. The constructor lays out the controls first, because the
 * condition panel, the setting bindings and the loads all work on those widgets. A press on the
 * generate button takes a snapshot of the controls, turns the panel's conditions into a filter and
 * hands both, with progress hooks, to generate::RunIntBatX. The busy state of the base window
 * keeps a second run, and any import or export of conditions, from starting during a run.
 */
#include "tools/batchgen/frmIntBatX.h"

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

#include "generate/BetCountIndex.h"
#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/IntBatWindowParts.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "uikit/MainServices.h"
#include "workset/save/OutputFormats.h"

namespace batchgen {

namespace frmIntBatX_detail {

const QString kWindow = QStringLiteral("frmIntBatX");
// The constructor loads the two histories under these keys and unload() saves them under the same
// ones, so a change of name here drops the positions users have stored.
const QString kMediaKey = QStringLiteral("IntBatX_ComboIndexMedia");
const QString kAuthorKey = QStringLiteral("IntBatX_ComboIndexAuthor");

}  // namespace frmIntBatX_detail

namespace d = frmIntBatX_detail;
namespace ip = intbat_parts;

frmIntBatX::frmIntBatX(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(d::kWindow);
    setWindowTitle(QStringLiteral("批量智能媒体生成"));
    // Must come first: until it returns, panel and the control pointers are null, and the steps
    // below use them.
    buildUi();
    // Loading, each step on its own: the random source back at its fixed start (the first
    // run after opening repeats its files), the index of bet counts, the condition file, the
    // histories with their rows, then the stored settings, the position last.
    generate::ResetRunRandom(true);
    generate::BetCountIndex();
    // Goes before the histories, since a history without a stored position keeps the pattern set
    // here; the other order would let the file overwrite a restored choice.
    ip::LoadIntBatConditions(panel, ConditionFile());
    // A failure to load the histories is dropped, so the window still opens and goes on to bind
    // and load its settings.
    try {
        // A position not stored yet leaves the pattern the condition file set.
        panel->loadHistories(ip::MediaHistoryFile(), ip::AuthorHistoryFile(), d::kMediaKey, d::kAuthorKey,
                             false);
    } catch (...) {
    }
    // The bindings are registered before load(), which can only fill controls the binder knows.
    bindSettings();
    binder_.load();
}

frmIntBatX::~frmIntBatX() = default;

QString frmIntBatX::ConditionFile() { return app::SideFile(QStringLiteral("FilterBatX.txt")); }

// Creates the widgets with Qt parents, which own and delete them; the member pointers only refer
// to them. The upper row holds the media and output frames on the left and the filter frame on the
// right, which takes the spare width, with the buttons below.
void frmIntBatX::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    auto* mg = new QGridLayout(fraMedia);
    txtTask = new QLineEdit(QStringLiteral("512x10 2048x100"), fraMedia);
    txtTask->setObjectName(QStringLiteral("txtTask"));
    mg->addWidget(new QLabel(QStringLiteral("注数序列："), fraMedia), 0, 0);
    mg->addWidget(txtTask, 0, 1, 1, 3);
    txtGroup = new QLineEdit(QStringLiteral("10"), fraMedia);
    txtGroup->setObjectName(QStringLiteral("txtGroup"));
    txtSize = new QLineEdit(QStringLiteral("100"), fraMedia);
    txtSize->setObjectName(QStringLiteral("txtSize"));
    mg->addWidget(new QLabel(QStringLiteral("组数："), fraMedia), 1, 0);
    mg->addWidget(txtGroup, 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("每组条数："), fraMedia), 1, 2);
    mg->addWidget(txtSize, 1, 3);
    cboGames = new QComboBox(fraMedia);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    // The list runs downwards, so index i stands for 14 - i: index 0 is 14 and index 3 is 11.
    // RunInput() passes the text, while the setting is bound as a list with 0 as its fallback, so
    // a new order would matter to both.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    cboGames->setCurrentIndex(0);
    mg->addWidget(new QLabel(QStringLiteral("任选场次："), fraMedia), 2, 0);
    mg->addWidget(cboGames, 2, 1);
    txtRepeat = new QLineEdit(QStringLiteral("100"), fraMedia);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    // Hidden but still live: its text is bound to a setting and read by RunInput() whether or not
    // the box is showing.
    txtRepeat->setVisible(false);
    mg->addWidget(txtRepeat, 2, 3);
    auto* bases = new QHBoxLayout;
    ip::AddIntBatBaseButtons(bases, fraMedia, this, optBase);
    bases->addStretch();
    mg->addLayout(bases, 3, 0, 1, 4);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    chkExclude = new QCheckBox(QStringLiteral("唯一化"), fraMedia);
    chkExclude->setObjectName(QStringLiteral("chkExclude"));
    chkExclude->setChecked(true);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkEnhanced);
    checks->addWidget(chkExclude);
    checks->addStretch();
    mg->addLayout(checks, 4, 0, 1, 4);
    mg->setColumnStretch(1, 1);
    mg->setColumnStretch(3, 1);
    left->addWidget(fraMedia);

    // The helper fills txtOutput, cmdBrowse and optFormat. It gets the same window name that
    // RunInput() later uses to look up the format, so a button index means the same in both
    // places.
    QGroupBox* fraOutput = ip::NewIntBatOutputFrame(this, d::kWindow, ip::FormatPlacement::Grid, txtOutput,
                                                    cmdBrowse, optFormat);
    left->addWidget(fraOutput);
    left->addStretch();

    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this);
    auto* fl = new QVBoxLayout(fraFilter);
    // The panel is handed txtTask, so that box has to exist by now.
    panel = ip::NewIntBatConditionPanel(services_, fraFilter, txtTask);
    fl->addWidget(panel);
    top->addWidget(fraFilter, 1);

    auto* buttons = new QHBoxLayout;
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    buttons->addWidget(lblProgress);
    buttons->addStretch(1);
    cmdExport = new ui::MouseUpButton(QStringLiteral("导出条件"), this);
    cmdImport = new ui::MouseUpButton(QStringLiteral("导入条件"), this);
    cmdInt = new ui::MouseUpButton(QStringLiteral("批量生成"), this);
    cmdCancel = new ui::MouseUpButton(QStringLiteral("取  消"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdInt->setObjectName(QStringLiteral("cmdInt"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (ui::MouseUpButton* b : {cmdExport, cmdImport, cmdInt, cmdCancel}) {
        // In a Qt dialog Enter can press an autoDefault button; with this off, Enter in an edit
        // box does not start a run or an import.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // These three boxes take plain numbers; txtTask is left out because its sequence also needs
    // the \"x\" and blanks.
    ui::filterKeys(txtGroup, ui::kDigitKeys);
    ui::filterKeys(txtSize, ui::kDigitKeys);
    ui::filterKeys(txtRepeat, ui::kDigitKeys);
    connect(cmdInt, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdInt_MouseUp(); });
    // The modifier state is passed on here only, since Cancel is the button that acts differently
    // with a key held.
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) {
        // Conditions may not be exchanged while a run is under way; cmdInt_MouseUp() makes the
        // same check itself.
        if (!busy()) panel->exportConditions();
    });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) {
        if (!busy()) panel->importConditions();
    });
    resize(980, 440);
}

void frmIntBatX::bindSettings() {
    ui::SettingsBinder& b = binder_;
    ip::BindIntBatOutput(b, txtOutput, QStringLiteral("IntBatX_txtOutput"));
    b.list(cboGames, QStringLiteral("IntBatX_cboGames"), 0);
    kit::BindGenOptions(b, optFormat, QStringLiteral("IntBatX_optFormat"));
    kit::BindGenOptions(b, optBase, QStringLiteral("IntBatX_optBase"));
    b.check(chkEnhanced, QStringLiteral("IntBatX_chkEnhanced"));
    // The binder keeps the two functions below, so they hold a QPointer, which turns null if the
    // box is deleted: loading then does nothing and saving gives an empty string.
    QPointer<QLineEdit> task = txtTask;
    b.custom(
        QStringLiteral("IntBatX_txtTask"),
        [task](const QString& t) {
            // A blank stored value leaves the built-in sequence in place, while \" 512x10 \" is
            // shown as \"512x10\".
            if (task && !t.trimmed().isEmpty()) task->setText(t.trimmed());
        },
        [task] { return task ? task->text() : QString(); });
    b.number(txtGroup, QStringLiteral("IntBatX_txtGroup"));
    b.number(txtSize, QStringLiteral("IntBatX_txtSize"));
    b.number(txtRepeat, QStringLiteral("IntBatX_txtRepeat"));
    b.check(chkExclude, QStringLiteral("IntBatX_chkExclude"));
    b.position(this, QStringLiteral("IntBatX_frmPosition1"));
}

int frmIntBatX::ChosenFormat() const { return kit::GenChosenOption(optFormat); }
int frmIntBatX::ChosenBase() const { return kit::GenChosenOption(optBase); }

// Copies the controls into a plain value, so edits made after the run starts do not reach it. The
// number boxes go over as text, unparsed.
generate::IntBatXInput frmIntBatX::RunInput() const {
    generate::IntBatXInput in;
    in.outputText = txtOutput->text();
    in.gamesText = cboGames->currentText();
    in.groupText = txtGroup->text();
    in.sizeText = txtSize->text();
    in.taskText = txtTask->text();
    in.repeatText = txtRepeat->text();
    in.basis = ChosenBase();
    in.enhanced = chkEnhanced->isChecked();
    in.exclude = chkExclude->isChecked();
    // When no format matches the chosen index, the code and extension keep the defaults of
    // IntBatXInput.
    if (const auto f = wssave::OutputFormatOf(d::kWindow, ChosenFormat())) {
        in.formatCode = f->code;
        in.extension = f->extension;
    }
    return in;
}

void frmIntBatX::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

void frmIntBatX::cmdInt_MouseUp() {
    // Events are handled during a run so that Esc can stop it, which means another press can
    // arrive here too.
    if (busy()) return;
    // The conditions weigh every draw against the current issue.
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // Without the hold nothing has been changed yet, so leaving needs no cleanup. Once taken, it
    // lasts to the end of the method, past runEnded().
    if (!hold) return;
    generate::IntBatXInput in = RunInput();
    filter::cFilter runFilter;
    try {
        runFilter = panel->buildFilter(true);  // a bound beyond its type ends the run
    } catch (const vb::Error&) {
        // The failure is not shown here: its text travels in the input, and RunIntBatX is still
        // called, with a default-built filter, so that the outcome comes back through r.status
        // like any other. Only vb::Error is handled this way.
        in.filterFailure = generate::RunFailureText(std::current_exception());
    }
    generate::IntBatXHooks h;
    kit::FillGenProgressHooks(h, services_, *this);
    QPointer<QLabel> progress = lblProgress;
    // Called with g = 3 and n = 10, this shows \"正在生成：3 Of 10\". The label first appears with the
    // first group, so a run that ends earlier never shows it.
    h.groupStarted = [progress](int32_t g, int32_t n) {
        if (!progress) return;
        progress->setText(QStringLiteral("正在生成：%1 Of %2").arg(g).arg(n));
        progress->setVisible(true);
    };
    const generate::IntBatXResult r = generate::RunIntBatX(in, runFilter, h);
    // Done for every returned result, stopped or complete; hiding a label that never appeared
    // changes nothing.
    lblProgress->setVisible(false);
    status(r.status);
    runEnded();
}

void frmIntBatX::cmdCancel_MouseUp(int shift) {
    // The helper picks by the modifier state: with a key held it toggles the attempts box,
    // otherwise it calls the passed function, which cancels.
    ip::IntBatCancelPress(shift, txtRepeat, [this] { cancel(); });
}

void frmIntBatX::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择智能媒体存放目录："));
}

void frmIntBatX::unload() {
    // Closing, each step on its own: the histories and their rows, the settings, then the
    // condition file (without the sequence, which lives in the settings).
    const QString failed = ip::SaveIntBatWindow(panel, binder_, d::kMediaKey, d::kAuthorKey, ConditionFile());
    if (!failed.isEmpty() && services_) services_->SetPanelText(failed);
}

void RegisterIntBatXWindow(MainServices& services) {
    // The window is deleted on close, so each opening runs the constructor again and reloads
    // everything. The address of services is kept for that, so the object must outlive the
    // registration.
    ui::AddDeleteOnCloseWindow<frmIntBatX>(QStringLiteral("frmIntBatX"), &services);
}

}  // namespace batchgen
