/*
 * Builds a window that takes two media files, discretization settings and an output file, and
 * starts a comparison run from them. runDisperse copies the controls into one input record, has it
 * checked into a request, and runs that request under a frame that drives the main window's
 * progress and status. Settings are restored in two steps: most controls are bound and loaded
 * during construction, while the two input paths are read at the first activation. unload writes
 * both parts back once, whether closing or destruction reaches it first.
 */
#include "tools/select/frmDisperseCompare.h"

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

#include "platform/settings/Settings.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/select/DisperseCompareRun.h"
#include "uikit/MainServices.h"
#include "uikit/cCommonDialog.h"
#include "util/FileNames.h"
#include "workset/save/OutputFormats.h"

namespace selecttool {

namespace frmDisperseCompare_detail {

// The same string is the object name, the key for FindFormatWindow and the name in the window
// registry, so a change here affects all three.
const QString kWindow = QStringLiteral("frmDisperseCompare");
const QString kPrefix = QStringLiteral("DisperseCompare_");
// Tolerances are written like 0-22 and need digits and the minus sign only. The count range is a
// pair such as 3,23, so its key set adds the comma.
const QString kToleranceKeys = QStringLiteral("0123456789-");
const QString kCountRangeKeys = QStringLiteral("0123456789-,");

// False for an empty text, a missing path and a folder alike, so this one test is enough before a
// path is read or accepted.
bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The main window's progress as the group's whole-set comparison drives it, through the run's
// frame so that the bar is stopped on every way out of the run.
class RunProgress : public groups::cMediaGroupA::ProgressDisplay {
public:
    // Keeps only a reference to the frame, so this object must not outlive the run. runDisperse
    // creates it inside the run's body for that reason.
    explicit RunProgress(kit::RunScope& run) : run_(run) {}
    void StartProgress(int32_t pLen, bool showText, const QString& textStr) override {
        run_.startProgress(pLen, showText, textStr);
    }
    void SetProgress(int32_t pVal) override { run_.setProgress(pVal); }
    void StopProgress() override {}  // the run's end stops it

private:
    kit::RunScope& run_;
};

}  // namespace frmDisperseCompare_detail

frmDisperseCompare::frmDisperseCompare(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), main_(main) {
    setObjectName(frmDisperseCompare_detail::kWindow);
    setWindowTitle(QStringLiteral("足彩媒体对比离散化"));
    buildUi();
    bindSettings();
    // Needs both calls above: the widgets must exist with their defaults, and the bindings must be
    // registered, before stored values can be written into them.
    binder_.load();
    firstActivation_ = true;
}

// A virtual call made in a destructor reaches this class's own unload. Members and child widgets
// still exist here, so the text boxes can be read. If closing has already saved, the unloaded_
// flag turns this call into a no-op.
frmDisperseCompare::~frmDisperseCompare() { unload(); }

void frmDisperseCompare::buildUi() {
    using namespace frmDisperseCompare_detail;
    auto* root = new QVBoxLayout(this);

    // The two input sets.
    const auto mediaFrame = [this, root](const QString& frameName, const QString& caption, QLineEdit*& box,
                                         const QString& boxName, ui::MouseUpButton*& browseButton,
                                         const char* browseName, QLabel*& count, const QString& countName) {
        // The box, the button and the count label are references to the caller's pointers, so one
        // call both builds a group and fills the three members that later code uses.
        auto* frame = new QGroupBox(caption, this);
        frame->setObjectName(frameName);
        auto* h = new QHBoxLayout(frame);
        h->addWidget(new QLabel(QStringLiteral("文件名称："), frame));
        box = new QLineEdit(frame);
        box->setObjectName(boxName);
        box->setMinimumWidth(300);
        h->addWidget(box, 1);
        browseButton = ui::makeMouseUpButton(frame, browseName, QStringLiteral("..."));
        browseButton->setFixedWidth(32);
        h->addWidget(browseButton);
        count = new QLabel(QStringLiteral("0"), frame);
        count->setObjectName(countName);
        count->setMinimumWidth(64);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(count);
        root->addWidget(frame);
    };
    mediaFrame(QStringLiteral("fraMediaA"), QStringLiteral(" 媒体集A "), txtMediaA,
               QStringLiteral("txtMediaA"), cmdBrowseA, "cmdBrowseA", lblCountA, QStringLiteral("lblCountA"));
    mediaFrame(QStringLiteral("fraMediaB"), QStringLiteral(" 媒体集B "), txtMediaB,
               QStringLiteral("txtMediaB"), cmdBrowseB, "cmdBrowseB", lblCountB, QStringLiteral("lblCountB"));

    // Discretization and output.
    auto* fraOutput = new QGroupBox(QStringLiteral(" 离散设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(new QLabel(QStringLiteral("离散类型："), fraOutput), 0, 0);
    cboDisperse = new QComboBox(fraOutput);
    cboDisperse->setObjectName(QStringLiteral("cboDisperse"));
    // Index 0 is N-1 and index 13 is N-14. runDisperse hands on the index, not the number in the
    // caption.
    for (int i = 1; i <= 14; ++i) cboDisperse->addItem(QStringLiteral("N-%1").arg(i));
    cboDisperse->setCurrentIndex(0);
    og->addWidget(cboDisperse, 0, 1, Qt::AlignLeft);
    og->addWidget(new QLabel(QStringLiteral("保存格式："), fraOutput), 1, 0);
    const wssave::FormatWindow* formats = wssave::FindFormatWindow(kWindow);
    auto* formatGroup = new QButtonGroup(this);
    auto* formatRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // If the window has no format entry, or fewer than four captions, the button gets an empty
        // label. Each index from 0 to 3 thus still has a button for FormatIndex to test.
        const QString caption = formats && i < formats->captions.size() ? formats->captions[i] : QString();
        optFormat[size_t(i)] = new QRadioButton(caption, fraOutput);
        optFormat[size_t(i)]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        formatGroup->addButton(optFormat[size_t(i)], i);
    }
    // Only the place in the row changes: group ids, object names and positions in optFormat stay 0
    // to 3, and the saved choice and FormatIndex depend on those.
    for (int i : {0, 1, 3, 2}) formatRow->addWidget(optFormat[size_t(i)]);  // as they stand on screen
    formatRow->addStretch();
    optFormat[0]->setChecked(true);
    og->addLayout(formatRow, 1, 1, 1, 2);
    og->addWidget(new QLabel(QStringLiteral("保存文件："), fraOutput), 2, 0);
    txtOutput = new QLineEdit(fraOutput);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    og->addWidget(txtOutput, 2, 1);
    cmdOutput = ui::makeMouseUpButton(fraOutput, "cmdOutput", QStringLiteral("..."));
    cmdOutput->setFixedWidth(32);
    og->addWidget(cmdOutput, 2, 2);
    og->setColumnStretch(1, 1);
    root->addWidget(fraOutput);

    // Comparison plans.
    auto* fraZcp = new QGroupBox(QStringLiteral(" Zcp设置 "), this);
    fraZcp->setObjectName(QStringLiteral("fraZcp"));
    auto* zg = new QGridLayout(fraZcp);
    const auto edit = [fraZcp](const QString& name, const QString& text) {
        auto* e = new QLineEdit(text, fraZcp);
        e->setObjectName(name);
        return e;
    };
    chkZcp = new QCheckBox(QStringLiteral("保存Zcp"), fraZcp);
    chkZcp->setObjectName(QStringLiteral("chkZcp"));
    zg->addWidget(chkZcp, 0, 0);
    chkCountRange = new QCheckBox(QStringLiteral("有效媒体条数："), fraZcp);
    chkCountRange->setObjectName(QStringLiteral("chkCountRange"));
    zg->addWidget(chkCountRange, 0, 2);
    txtCountRange = edit(QStringLiteral("txtCountRange"), QStringLiteral("3,23"));
    zg->addWidget(txtCountRange, 0, 3);
    zg->addWidget(new QLabel(QStringLiteral("匹配范围："), fraZcp), 1, 0);
    txtRange = edit(QStringLiteral("txtRange"), QStringLiteral("-2~2|-4~4"));
    zg->addWidget(txtRange, 1, 1);
    zg->addWidget(new QLabel(QStringLiteral("本级容错："), fraZcp), 1, 2);
    txtBasic = edit(QStringLiteral("txtBasic"), QStringLiteral("0-22"));
    zg->addWidget(txtBasic, 1, 3);
    zg->addWidget(new QLabel(QStringLiteral("超级容错："), fraZcp), 2, 2);
    txtSuper = edit(QStringLiteral("txtSuper"), QStringLiteral("0-10"));
    zg->addWidget(txtSuper, 2, 3);
    zg->setColumnStretch(1, 1);
    zg->setColumnStretch(3, 1);
    root->addWidget(fraZcp);
    // txtRange gets no key filter. Its default, -2~2|-4~4, already uses signs that neither key set
    // contains.
    ui::filterKeys(txtBasic, kToleranceKeys);
    ui::filterKeys(txtSuper, kToleranceKeys);
    ui::filterKeys(txtCountRange, kCountRangeKeys);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdDisperseAB = ui::makeMouseUpButton(this, "cmdDisperseAB", QStringLiteral("B vs A"));
    cmdDisperseBA = ui::makeMouseUpButton(this, "cmdDisperseBA", QStringLiteral("A vs B"));
    cmdExit = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("取  消"));
    buttons->addWidget(cmdDisperseAB);
    buttons->addWidget(cmdDisperseBA);
    buttons->addWidget(cmdExit);
    root->addLayout(buttons);

    for (ui::MouseUpButton* b : {cmdBrowseA, cmdBrowseB, cmdOutput, cmdDisperseAB, cmdDisperseBA, cmdExit}) {
        // Keeps Enter in one of the text boxes from pressing a button, which Qt dialogs do with
        // default and auto-default buttons.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The run buttons act on the release of any mouse button; the keyboard starts no run.
    connect(cmdDisperseAB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdDisperseAB_MouseUp(shift); });
    connect(cmdDisperseBA, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdDisperseBA_MouseUp(shift); });
    connect(cmdExit, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExit_MouseUp(); });
    connect(cmdBrowseA, &QPushButton::clicked, this, [this] { cmdBrowseA_Click(); });
    connect(cmdBrowseB, &QPushButton::clicked, this, [this] { cmdBrowseB_Click(); });
    connect(cmdOutput, &QPushButton::clicked, this, [this] { cmdOutput_Click(); });
    // The count labels follow the text boxes while they name an existing file.
    const auto follow = [this](QLineEdit* box, QLabel* label) {
        // This also fires on setText, so a path restored at activation or picked in the dialog
        // gets its count without a separate call. The lines are counted anew at each change that
        // names a file; any other text leaves the last count standing.
        connect(box, &QLineEdit::textChanged, this, [label](const QString& text) {
            if (isFile(text)) label->setText(QString::number(util::GetFileLineCount(text)));
        });
    };
    follow(txtMediaA, lblCountA);
    follow(txtMediaB, lblCountB);
    resize(560, 400);
}

// The two input paths are not bound here. binder_.load runs in the constructor, whereas those
// paths are read in Form_Activate and written separately in unload.
void frmDisperseCompare::bindSettings() {
    using frmDisperseCompare_detail::kPrefix;
    binder_.custom(
        kPrefix + "txtOutput",
        [this](const QString& v) {
            if (!v.isEmpty()) txtOutput->setText(v);
        },
        [this] { return txtOutput->text().trimmed(); });
    binder_.list(cboDisperse, kPrefix + "cboDisperse", 0);
    QList<QAbstractButton*> formats;
    // The list follows optFormat from 0 to 3, not the screen order 0, 1, 3, 2.
    for (QRadioButton* b : optFormat) formats << b;
    binder_.exactOptions(formats, kPrefix + "optFormat");
    binder_.check(chkZcp, kPrefix + "chkZcp");
    binder_.check(chkCountRange, kPrefix + "chkCountRange");
    binder_.text(txtCountRange, kPrefix + "txtCountRange");
    binder_.text(txtRange, kPrefix + "txtRange");
    binder_.text(txtBasic, kPrefix + "txtBasic");
    binder_.text(txtSuper, kPrefix + "txtSuper");
    binder_.position(this, kPrefix + "frmPosition2");
}

void frmDisperseCompare::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // The event also comes when the window loses activation, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmDisperseCompare::Form_Activate() {
    using frmDisperseCompare_detail::kPrefix;
    // Works once only, since a later activation would otherwise replace paths entered in the
    // meantime with the stored ones. Clearing the flag also tells unload that the boxes now hold
    // paths that may be written back.
    if (!firstActivation_) return;
    firstActivation_ = false;
    const QString a = settings::GetSetting(kPrefix + "txtMediaA");
    if (!a.isEmpty()) txtMediaA->setText(a);
    const QString b = settings::GetSetting(kPrefix + "txtMediaB");
    if (!b.isEmpty()) txtMediaB->setText(b);
}

int32_t frmDisperseCompare::FormatIndex() const {
    for (size_t i = 0; i < optFormat.size(); ++i)
        if (optFormat[i]->isChecked()) return int32_t(i);
    // With no button checked the result is 0, the same format that buildUi selects by default.
    return 0;
}

void frmDisperseCompare::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

void frmDisperseCompare::browse(QLineEdit* box) {
    using frmDisperseCompare_detail::isFile;
    QString start = box->text().trimmed();
    // Text that does not name an existing file is not offered to the dialog as a starting point.
    if (!isFile(start)) start.clear();
    cCommonDialog dlg;
    QString title;
    QString filter = QStringLiteral("媒体文件(*.txt;*.zsm;*.mt)|*.txt;*.zsm;*.mt|所有文件 (*.*)|*.*");
    int32_t filterIndex = 1;
    int32_t flags = cCommonDialog::OFN_FILEMUSTEXIST | cCommonDialog::OFN_HIDEREADONLY;
    bool readOnly = false;
    if (!dlg.VBGetOpenFileName(start, title, true, false, readOnly, true, filter, filterIndex, QString(),
                               QStringLiteral("打开媒体文件"), QStringLiteral("zsm"), this, flags))
        return;
    // Takes the first file picked, or start if the list is empty. A result that is not an existing
    // file leaves the box as it was.
    const QString chosen = dlg.Files().value(0, start);
    if (isFile(chosen)) box->setText(chosen);
}

void frmDisperseCompare::cmdOutput_Click() {
    QString name = txtOutput->text();
    cCommonDialog dlg;
    QString title;
    // Format index 1 offers *.zsm files, and the other three offer *.txt.
    QString filter = FormatIndex() == 1 ? QStringLiteral("超级媒体(*.zsm)|*.zsm|所有文件 (*.*)|*.*")
                                        : QStringLiteral("媒体文件(*.txt)|*.txt|所有文件 (*.*)|*.*");
    int32_t filterIndex = 1;
    // Makes the dialog ask before the name of an existing file is accepted. If the dialog is
    // cancelled, the text box keeps its old name.
    int32_t flags = cCommonDialog::OFN_OVERWRITEPROMPT;
    if (!dlg.VBGetSaveFileName(name, title, true, filter, filterIndex, QString(),
                               QStringLiteral("离散化结果保存为"), QStringLiteral("zsm"), this, flags))
        return;
    if (!name.isEmpty()) txtOutput->setText(name);
}

void frmDisperseCompare::runDisperse(bool keepB, int shift) {
    if (busy()) return;
    // The controls are copied before the run begins. The run yields to window events, and edits
    // made to the boxes during it do not reach this copy.
    DisperseCompareInput in;
    in.formatIndex = FormatIndex();
    in.typeIndex = cboDisperse->currentIndex();
    in.output = txtOutput->text();
    in.pathA = txtMediaA->text();
    in.pathB = txtMediaB->text();
    in.keepB = keepB;
    in.zcp = chkZcp->isChecked();
    in.countRange = chkCountRange->isChecked();
    in.countRangeText = txtCountRange->text();
    in.range = txtRange->text();
    in.basic = txtBasic->text();
    in.super = txtSuper->text();
    const bool wholeSet = shift != 0;
    DisperseCompareRequest request;
    // An empty text means accepted. The plan check follows only when the first check has passed
    // and no whole-set run was asked for. With shift = 1 wholeSet is true and the plan check is
    // skipped; with shift = 0 both checks must pass before a run starts.
    QString refused = CheckDisperseCompare(in, request);
    if (refused.isEmpty() && !wholeSet) refused = CheckDisperseComparePlans(in, request);
    if (!refused.isEmpty()) {
        status(refused);
        return;
    }

    // The run frame clears the busy flag, stops the progress and shows the final status on
    // every way out, a failure included (its description becomes the status).
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        frmDisperseCompare_detail::RunProgress progress(run);
        DisperseCompareHooks hooks;
        hooks.startProgress = [&run](int32_t max, const QString& caption) {
            run.startProgress(max, true, caption);
        };
        hooks.setProgress = [&run](int32_t v) { run.setProgress(v); };
        // onRunYield is optional and is called after the waiting events have been handled, each
        // time the run yields.
        hooks.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        // The returned text becomes the final status, while the last callback shows texts as the
        // run goes on.
        run.setStatus(RunDisperseCompare(request, wholeSet, hooks, &progress,
                                         [&run](const QString& t) { run.showStatus(t); }));
    });
}

void frmDisperseCompare::unload() {
    using frmDisperseCompare_detail::kPrefix;
    // Closing and the destructor can both lead here, and only the first call saves.
    if (unloaded_) return;
    unloaded_ = true;
    // The input paths are restored at the first activation; before it the boxes do not hold
    // them, and writing them then would lose the stored paths.
    if (!firstActivation_) {
        // Each save has its own try block, so a failure in one does not keep the next from being
        // attempted. Nothing may escape either, because an exception leaving the destructor would
        // end the program.
        try {
            settings::SaveSetting(kPrefix + "txtMediaA", txtMediaA->text().trimmed());
        } catch (...) {
        }
        try {
            settings::SaveSetting(kPrefix + "txtMediaB", txtMediaB->text().trimmed());
        } catch (...) {
        }
    }
    try {
        binder_.save();
    } catch (...) {
    }
}

void RegisterDisperseCompareWindow(std::function<MainServices*()> services) {
    // Registered under the same string that the constructor sets as the object name.
    ui::AddDeleteOnCloseWindow<frmDisperseCompare>(frmDisperseCompare_detail::kWindow, services);
}

}  // namespace selecttool
