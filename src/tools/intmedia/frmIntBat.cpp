/*
 * Builds the batch generation window, ties its widgets to stored settings and turns a click on the
 * generate button into one run. The constructor creates the widgets, binds them and then loads the
 * stored values, an order each step depends on. A click gathers the raw widget values, has
 * generate::CheckIntBatInput refuse them or turn them into a request, and hands that request to
 * generate::RunIntBatch inside a kit::RunScope. The run reports back through hooks, and its yields
 * let the window react meanwhile, so the busy and stop flags are what the click handler and the
 * run share. Settings are saved once, on unload.
 */
#include "tools/intmedia/frmIntBat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "generate/BetCountIndex.h"
#include "generate/IntBatchRun.h"
#include "model/GlobalTables.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"
#include "workset/save/OutputFormats.h"

namespace intmedia {

namespace frmIntBat_detail {

// One spelling serves as object name, registry name and key of the output-format lookup. If the
// lookup finds no entry for it, the format buttons lose their captions and a run falls back to
// code 0 and ".txt".
const QString kWindow = QStringLiteral("frmIntBat");

// The binder takes base-class button pointers, so the array is copied element by element. Its
// order is kept, because the position of a button is what the settings store.
template <size_t N>
QList<QAbstractButton*> buttonList(const std::array<QRadioButton*, N>& a) {
    QList<QAbstractButton*> l;
    for (QRadioButton* b : a) l << b;
    return l;
}

// Gives the position of the first checked button, so optFormat with its third button checked gives
// 2. With none checked the answer is 0, which a caller can't tell from the first button being
// chosen.
template <size_t N>
int chosen(const std::array<QRadioButton*, N>& a) {
    for (size_t i = 0; i < N; ++i)
        if (a[i]->isChecked()) return int(i);
    return 0;
}

}  // namespace frmIntBat_detail

frmIntBat::frmIntBat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(frmIntBat_detail::kWindow);
    setWindowTitle(QStringLiteral("批量智能媒体生成"));
    buildUi();
    generate::BetCountIndex();  // made once for every generation window
    // The bindings need the finished widgets, and load() needs the bindings. The lists are already
    // filled by then, so a stored list index has rows to point to.
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
}

// The child widgets still exist here, since the Qt base destructor deletes them later, so the
// settings can still be read from them. If the window was unloaded before, this call does nothing.
frmIntBat::~frmIntBat() { unload(); }

// The texts and checks set here are the window's starting values, in place before binder_.load()
// applies the stored ones.
void frmIntBat::buildUi() {
    auto* root = new QVBoxLayout(this);

    // Media settings.
    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraMedia->setObjectName(QStringLiteral("fraMedia"));
    auto* mg = new QGridLayout(fraMedia);
    const auto radio = [](QWidget* parent, const QString& name, const QString& text) {
        auto* b = new QRadioButton(text, parent);
        b->setObjectName(name);
        return b;
    };
    optBase[0] = radio(fraMedia, QStringLiteral("optBase0"), QStringLiteral("依据赔率"));
    optBase[1] = radio(fraMedia, QStringLiteral("optBase1"), QStringLiteral("依据投票"));
    optType[0] = radio(fraMedia, QStringLiteral("optType0"), QStringLiteral("票面(gString)"));
    optType[1] = radio(fraMedia, QStringLiteral("optType1"), QStringLiteral("映射(sxString)"));
    // All four radio buttons have the same parent, and Qt would treat them as one exclusive set.
    // The two groups let the basis and the type be chosen independently.
    auto* baseGroup = new QButtonGroup(this);
    auto* typeGroup = new QButtonGroup(this);
    for (QRadioButton* b : optBase) baseGroup->addButton(b);
    for (QRadioButton* b : optType) typeGroup->addButton(b);
    optBase[0]->setChecked(true);
    optType[0]->setChecked(true);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    mg->addWidget(optBase[0], 0, 0);
    mg->addWidget(optBase[1], 0, 1);
    mg->addWidget(chkEnhanced, 0, 2);
    mg->addWidget(optType[0], 1, 0);
    mg->addWidget(optType[1], 1, 1);

    cboMedia = new QComboBox(fraMedia);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setMinimumContentsLength(16);
    cboMedia->setMaxVisibleItems(20);
    // Row i stands for entry i of model::BetCountTable. cmdGen_MouseUp passes the current row on
    // as layoutRow, so sorting or filtering this list would pick the wrong layout.
    for (int32_t i = 0; i < int32_t(model::BetCountTable.size()); ++i)
        cboMedia->addItem(generate::BetCountItemText(i));
    if (cboMedia->count() > 0) cboMedia->setCurrentIndex(0);
    txtGroup = new QLineEdit(QStringLiteral("10"), fraMedia);
    txtGroup->setObjectName(QStringLiteral("txtGroup"));
    txtCount = new QLineEdit(QStringLiteral("1000"), fraMedia);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    ui::filterKeys(txtGroup, util::kCountKeys);
    ui::filterKeys(txtCount, util::kCountKeys);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("媒体注数："), fraMedia));
    numbers->addWidget(cboMedia, 2);
    numbers->addSpacing(8);
    numbers->addWidget(new QLabel(QStringLiteral("生成组数："), fraMedia));
    numbers->addWidget(txtGroup, 1);
    numbers->addSpacing(8);
    numbers->addWidget(new QLabel(QStringLiteral("每组条数："), fraMedia));
    numbers->addWidget(txtCount, 1);
    mg->addLayout(numbers, 2, 0, 1, 3);
    root->addWidget(fraMedia);

    // Issues.
    fraIssue = new kit::IssueRangePanel(this);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    root->addWidget(fraIssue);

    // Output.
    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(new QLabel(QStringLiteral("输出目录："), fraOutput), 0, 0);
    txtOutput = new QLineEdit(fraOutput);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    txtOutput->setMinimumWidth(260);
    og->addWidget(txtOutput, 0, 1, 1, 2);
    cmdBrowse = ui::makeMouseUpButton(fraOutput, "cmdBrowse", QStringLiteral("..."));
    cmdBrowse->setFixedWidth(32);
    og->addWidget(cmdBrowse, 0, 3);
    og->addWidget(new QLabel(QStringLiteral("输出格式："), fraOutput), 1, 0);
    const wssave::FormatWindow* formats = wssave::FindFormatWindow(frmIntBat_detail::kWindow);
    auto* formatGroup = new QButtonGroup(this);
    // The buttons fill a two by two block to the right of the label: button 0 goes to row 1,
    // column 1, and button 3 to row 2, column 2. A caption list shorter than four leaves the
    // remaining buttons without text.
    for (int i = 0; i < 4; ++i) {
        const QString caption = formats && i < formats->captions.size() ? formats->captions[i] : QString();
        optFormat[size_t(i)] = radio(fraOutput, QStringLiteral("optFormat%1").arg(i), caption);
        formatGroup->addButton(optFormat[size_t(i)]);
        og->addWidget(optFormat[size_t(i)], 1 + i / 2, 1 + i % 2);
    }
    // Without a format entry the first button is checked. The index is not range-checked here, so
    // defaultButton has to lie between 0 and 3.
    optFormat[size_t(formats ? formats->defaultButton : 0)]->setChecked(true);
    og->setColumnStretch(1, 1);
    og->setColumnStretch(2, 1);
    root->addWidget(fraOutput);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdGen = ui::makeMouseUpButton(this, "cmdGen", QStringLiteral("生 成"));
    cmdCancel = ui::makeMouseUpButton(this, "cmdCancel", QStringLiteral("取 消"));
    buttons->addWidget(cmdGen);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);

    // In a dialog, Qt lets Enter in a text box press an auto-default button. Turning that off
    // keeps Enter from opening the folder or issue choice while the user types.
    for (ui::MouseUpButton* b : {cmdGen, cmdCancel, cmdBrowse}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    fraIssue->cmdSelect->setAutoDefault(false);
    connect(cmdGen, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdGen_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCancel_MouseUp(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    resize(520, 420);
}

// The keys name values already stored for users, so renaming one loses its setting. Option arrays
// are stored by position, so reordering optFormat, optBase or optType would change what a saved
// number selects.
void frmIntBat::bindSettings() {
    using frmIntBat_detail::buttonList;
    binder_.list(cboMedia, QStringLiteral("Toto_IntBat_IntStakeCount"), 0);
    binder_.check(chkEnhanced, QStringLiteral("Toto_IntBat_IntEnhanced"));
    binder_.number(txtCount, QStringLiteral("Toto_IntBat_IntTextCount"));
    binder_.number(txtGroup, QStringLiteral("Toto_IntBat_IntTextGroup"));
    fraIssue->bind(binder_, QStringLiteral("Toto_IntBat"));
    binder_.text(txtOutput, QStringLiteral("Toto_IntBat_txtOutput"));
    binder_.exactOptions(buttonList(optFormat), QStringLiteral("Toto_IntBat_optFormat"));
    binder_.exactOptions(buttonList(optBase), QStringLiteral("Toto_IntBat_optBase"));
    binder_.exactOptions(buttonList(optType), QStringLiteral("Toto_IntBat_optType"));
    binder_.position(this, QStringLiteral("Toto_IntBat_IntPosition3"));
}

void frmIntBat::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

// An overflowing bound ends as the same empty list as an unreadable range, so cmdGen_MouseUp
// passes both on to the input check as one case and needs no error handling of its own.
std::vector<int32_t> frmIntBat::GetIssueSet() const {
    try {
        return fraIssue->GetIssueSet();
    } catch (const vb::Error&) {
        return {};  // a bound beyond a Long: the text is not valid
    }
}

int32_t frmIntBat::FormatIndex() const { return frmIntBat_detail::chosen(optFormat); }

void frmIntBat::cmdBrowse_Click() {
    const QString current = txtOutput->text().trimmed();
    // The dialog starts at the box's folder only if that folder exists; otherwise it gets an empty
    // start path.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体筛选结果存放目录："), start);
    // The path ends at the first null character, and whatever follows it is cut off before the
    // folder test.
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    // A cancelled dialog gives an empty path, and then the box keeps its old text.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    // Either kind of slash counts as an ending, so "D:/out" becomes "D:/out/" while "D:\out\"
    // stays as it is.
    if (!chosen.endsWith(QLatin1Char('/')) && !chosen.endsWith(QLatin1Char('\\'))) chosen += QLatin1Char('/');
    txtOutput->setText(chosen);
}

void frmIntBat::cmdGen_MouseUp() {
    if (busy()) return;  // one run at a time: a click while a run yields starts nothing
    generate::IntBatInput in;
    in.outputText = txtOutput->text();
    in.votes = optBase[1]->isChecked();
    in.mapped = optType[1]->isChecked();
    const std::optional<wssave::OutputFormat> format =
        wssave::OutputFormatOf(frmIntBat_detail::kWindow, FormatIndex());
    // A button without a known format still gives a usable pair, code 0 with ".txt".
    in.formatCode = format ? format->code : 0;
    in.extension = format ? format->extension : QStringLiteral(".txt");
    in.issues = GetIssueSet();
    in.layoutRow = cboMedia->currentIndex();  // -1 when no item is chosen
    in.groupText = txtGroup->text();
    in.countText = txtCount->text();
    in.enhanced = chkEnhanced->isChecked();
    generate::IntBatRequest request;
    // An empty answer means the input was accepted. Only then may request be used; otherwise the
    // answer is the text for the status line, and no shared state has been taken yet.
    const QString refused = generate::CheckIntBatInput(in, request);
    if (!refused.isEmpty()) {
        status(refused);
        return;
    }

    // Each issue of the list is current while its media are drawn from its table.
    kit::RunScope run(
        *this, kit::Reporter::Main(main_),
        kit::Uses{kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // The shared tables and the current issue were not obtained, so nothing may be generated.
    if (!run) return;
    run.exec([&] {
        generate::IntBatHooks hooks;
        hooks.startProgress = [&run](int32_t len, const QString& caption) {
            run.startProgress(len, true, caption);
        };
        hooks.setProgress = [&run](int32_t v) { run.setProgress(v); };
        // Each turn of the message loop lets Esc and clicks be handled in the middle of the run. A
        // click on the generate button can therefore re-enter cmdGen_MouseUp, where the busy()
        // test turns it away.
        hooks.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        // The run gets the address of the window's flag, not its value, so a stop requested during
        // a yield is visible to it.
        hooks.stop = &stopFlag();
        const generate::IntBatResult result = generate::RunIntBatch(request, hooks);
        run.setStatus(result.status);
    });
}

void frmIntBat::unload() {
    if (unloaded_) return;
    // Set before saving, so that a second call, such as the destructor's, neither saves again nor
    // detaches twice.
    unloaded_ = true;
    // The destructor also comes through here, and an exception leaving it would end the program. A
    // failed save is dropped, and the title bar is still detached.
    try {
        binder_.save();
    } catch (...) {
    }
    titleBar_.Detach();
}

void RegisterIntBatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmIntBat>(frmIntBat_detail::kWindow, services);
}

}  // namespace intmedia
