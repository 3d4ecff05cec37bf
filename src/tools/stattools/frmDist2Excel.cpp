/*
 * Builds the window that gathers the inputs of three batch jobs, a distribution workbook and the
 * classified and merged output by bet count, and starts them. A run copies the controls through
 * inputs() and hands them, with progress hooks, to one of three engine functions whose returned
 * text becomes the status. The pattern box has a history in a side file, and its stored setting is
 * a position in that list, so the history must be loaded before the settings. On closing, unload
 * saves the settings and the history and leaves the chosen issues in a static list for the next
 * window.
 */
#include "tools/stattools/frmDist2Excel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/kit/ShellOpenOrSay.h"
#include "tools/stattools/Dist2ExcelClassify.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace stattools {

namespace frmDist2Excel_detail {

const QString kDist2ExcelWindowName = QStringLiteral("frmDist2Excel");
// Read when the window is built and written when it unloads.
const QString kPatternSideFile = QStringLiteral("Tusvell.txt");

// Calls the window's focus-leave step when the pattern box or its text box loses the focus.
// Opening the box's own list is no leaving: the focus comes back when the list closes.
class PatternFocusOut : public QObject {
public:
    // The parent owns the filter; with the pattern box as parent it goes away together with the
    // box.
    PatternFocusOut(QObject* parent, std::function<void()> onLeave)
        : QObject(parent), onLeave_(std::move(onLeave)) {}
    // Only watches: the base call returns false, so the event still reaches the box. The test for
    // an open popup also covers a list whose opening gives some other focus reason.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && onLeave_ &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
            !QApplication::activePopupWidget())
            onLeave_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> onLeave_;
};

bool distIsFolder(const QString& f) { return !f.isEmpty() && QFileInfo(f).isDir(); }

}  // namespace frmDist2Excel_detail

using namespace frmDist2Excel_detail;

// Returns the list itself, not a copy: unload assigns to it and the constructor of the next window
// reads it. It lasts for the program run and is not written to the settings here.
std::vector<int32_t>& Dist2ExcelChosenIssues() {
    static std::vector<int32_t> chosen;
    return chosen;
}

// The history comes before binder_.load(), because the stored pattern is a position that means
// nothing until the list is filled. The issues left by the previous window are set after the load.
frmDist2Excel::frmDist2Excel(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(kDist2ExcelWindowName);
    setWindowTitle(QStringLiteral("批量注码分布比例生成"));
    buildUi();
    LoadPatternHistory();
    bindSettings();
    binder_.load();
    fraIssue->setChosenIssues(Dist2ExcelChosenIssues());
    titleBar_.Attach(this);
}

// Runs while the child controls still exist, which unload needs to read them.
frmDist2Excel::~frmDist2Excel() { unload(); }

QWidget* frmDist2Excel::buildMediaFrame() {
    auto* fra = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    fra->setObjectName(QStringLiteral("fraMedia"));
    auto* g = new QGridLayout(fra);
    g->addWidget(new QLabel(QStringLiteral("媒体文件夹："), fra), 0, 0);
    txtMediaRoot = new QLineEdit(app::StoreRoot(), fra);
    txtMediaRoot->setObjectName(QStringLiteral("txtMediaRoot"));
    cmdMediaRoot = new QPushButton(QStringLiteral("..."), fra);
    cmdMediaRoot->setObjectName(QStringLiteral("cmdMediaRoot"));
    cmdMediaRoot->setFixedWidth(32);
    g->addWidget(txtMediaRoot, 0, 1, 1, 3);
    g->addWidget(cmdMediaRoot, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("文件名匹配："), fra), 1, 0);
    cboPattern = new QComboBox(fra);
    cboPattern->setObjectName(QStringLiteral("cboPattern"));
    cboPattern->setEditable(true);
    // Qt would otherwise add the typed text to the list on Enter; the history is kept by
    // cboPattern_LostFocus instead.
    cboPattern->setInsertPolicy(QComboBox::NoInsert);
    cboPattern->setEditText(QStringLiteral(".*"));
    g->addWidget(cboPattern, 1, 1);
    chkExclude = new QCheckBox(QStringLiteral("不包含："), fra);
    chkExclude->setObjectName(QStringLiteral("chkExclude"));
    g->addWidget(chkExclude, 1, 2);
    txtExclude = new QLineEdit(fra);
    txtExclude->setObjectName(QStringLiteral("txtExclude"));
    g->addWidget(txtExclude, 1, 3, 1, 2);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    // In an editable combo box the inner text box takes the typing focus, so the filter is put on
    // both. The text box exists only once setEditable(true) has been called.
    auto* leave = new PatternFocusOut(cboPattern, [this] { cboPattern_LostFocus(); });
    cboPattern->installEventFilter(leave);
    if (cboPattern->lineEdit()) cboPattern->lineEdit()->installEventFilter(leave);
    return fra;
}

QWidget* frmDist2Excel::buildOutputFrame() {
    auto* fra = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fra->setObjectName(QStringLiteral("fraOutput"));
    auto* row = new QHBoxLayout(fra);
    row->addWidget(new QLabel(QStringLiteral("表格文件："), fra));
    txtOutput = new QLineEdit(fra);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    row->addWidget(txtOutput, 1);
    // A mouse-up button reports the modifier keys, which cmdBrowse_MouseUp uses to choose between
    // opening the file and asking for a name.
    cmdBrowse = ui::makeMouseUpButton(fra, "cmdBrowse", QStringLiteral("..."));
    cmdBrowse->setFixedWidth(32);
    row->addWidget(cmdBrowse);
    cmdView = ui::makeMouseUpButton(fra, "cmdView", QStringLiteral("查 看"));
    row->addWidget(cmdView);
    return fra;
}

QWidget* frmDist2Excel::buildClassFrame() {
    auto* fra = new QGroupBox(QStringLiteral(" 分类生成 "), this);
    fra->setObjectName(QStringLiteral("fraClass"));
    auto* g = new QGridLayout(fra);
    g->addWidget(new QLabel(QStringLiteral("注 数 序 列："), fra), 0, 0);
    // The default shows the accepted form: single counts and a range, separated by commas. The key
    // filter below keeps typing to the characters of such a list.
    txtAmount = new QLineEdit(QStringLiteral("1,2,4,8,1028-2048"), fra);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    ui::filterKeys(txtAmount, util::kIssueRangeKeys);
    cmdAll = new QPushButton(QStringLiteral("全部注数"), fra);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdClear = ui::makeMouseUpButton(fra, "cmdClear", QStringLiteral("清 除"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(txtAmount, 1);
    amountRow->addWidget(cmdAll);
    amountRow->addWidget(cmdClear);
    g->addLayout(amountRow, 0, 1, 1, 3);

    g->addWidget(new QLabel(QStringLiteral("媒 体 格 式："), fra), 1, 0);
    // The position of a caption is the format number that inputs() passes to the engine, and the
    // buttons are bound to the settings in the same order. Reordering the captions would give
    // another format under the same number.
    const QString captions[4] = {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"),
                                 QStringLiteral("简约格式"), QStringLiteral("大赢家标准媒体")};
    auto* formats = new QButtonGroup(this);
    auto* formatRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        optFormat[size_t(i)] = new QRadioButton(captions[i], fra);
        optFormat[size_t(i)]->setObjectName(QStringLiteral("optFormat_%1").arg(i));
        formats->addButton(optFormat[size_t(i)]);
        formatRow->addWidget(optFormat[size_t(i)]);
    }
    // The group is exclusive, so with this start one format is on from here onward.
    optFormat[0]->setChecked(true);
    formatRow->addStretch();
    g->addLayout(formatRow, 1, 1, 1, 3);

    // Makes one output line: tick box, folder box, browse and open button. The pointers come in by
    // reference, so the call fills the window's own members, and the suffix completes the object
    // names: "Excel" gives chkExcel, txtExcel, cmdBrowseExcel and cmdOpenExcel.
    const auto folderRow = [&](int row, QCheckBox*& chk, const QString& caption, QLineEdit*& txt,
                               QPushButton*& browse, QPushButton*& open, const QString& suffix) {
        chk = new QCheckBox(caption, fra);
        chk->setObjectName(QStringLiteral("chk") + suffix);
        chk->setChecked(true);
        txt = new QLineEdit(fra);
        txt->setObjectName(QStringLiteral("txt") + suffix);
        browse = new QPushButton(QStringLiteral("浏览文件夹"), fra);
        browse->setObjectName(QStringLiteral("cmdBrowse") + suffix);
        open = new QPushButton(QStringLiteral("打 开"), fra);
        open->setObjectName(QStringLiteral("cmdOpen") + suffix);
        g->addWidget(chk, row, 0);
        g->addWidget(txt, row, 1);
        g->addWidget(browse, row, 2);
        g->addWidget(open, row, 3);
    };
    folderRow(2, chkExcel, QStringLiteral("输出表格："), txtExcel, cmdBrowseExcel, cmdOpenExcel,
              QStringLiteral("Excel"));
    folderRow(3, chkMedia, QStringLiteral("输出媒体："), txtMedia, cmdBrowseMedia, cmdOpenMedia,
              QStringLiteral("Media"));
    g->setColumnStretch(1, 1);
    return fra;
}

void frmDist2Excel::buildUi() {
    fraIssue = new kit::IssueRangePanel(this);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    fraIssue->cmdSelect->setAutoDefault(false);

    cmdClass = ui::makeMouseUpButton(this, "cmdClass", QStringLiteral("按注数分类生成"));
    cmdMerge = ui::makeMouseUpButton(this, "cmdMerge", QStringLiteral("按注数合并生成"));
    cmdDist = ui::makeMouseUpButton(this, "cmdDist", QStringLiteral("批量生成"));
    cmdExit = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("取 消"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // Stays hidden until a run shows it through the labelVisible hook.
    lblProgress->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblProgress, 1);
    for (ui::MouseUpButton* b : {cmdClass, cmdMerge, cmdDist, cmdExit}) {
        b->setMinimumWidth(104);
        buttons->addWidget(b);
    }

    auto* root = new QVBoxLayout(this);
    root->addWidget(buildMediaFrame());
    root->addWidget(fraIssue);
    root->addWidget(buildOutputFrame());
    root->addWidget(buildClassFrame());
    root->addStretch();
    root->addLayout(buttons);
    // The search goes down through the frames and finds their buttons too, so it must come after
    // the frames are built. In a dialog an auto-default button would answer Enter typed in a text
    // box.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmdMediaRoot, &QPushButton::clicked, this, [this] { cmdMediaRoot_Click(); });
    connect(cmdBrowseExcel, &QPushButton::clicked, this, [this] { cmdBrowseExcel_Click(); });
    connect(cmdBrowseMedia, &QPushButton::clicked, this, [this] { cmdBrowseMedia_Click(); });
    connect(cmdOpenExcel, &QPushButton::clicked, this, [this] { cmdOpenExcel_Click(); });
    connect(cmdOpenMedia, &QPushButton::clicked, this, [this] { cmdOpenMedia_Click(); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    // Here and for the exit button the modifier keys are passed on; the other mouse-up handlers do
    // without them.
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdBrowse_MouseUp(shift); });
    connect(cmdView, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdView_MouseUp(); });
    connect(cmdClear, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClear_MouseUp(); });
    connect(cmdExit, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdExit_MouseUp(shift); });
    connect(cmdDist, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDist_MouseUp(); });
    connect(cmdClass, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClass_MouseUp(); });
    connect(cmdMerge, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMerge_MouseUp(); });
    resize(640, 520);
}

// Ties the controls to their setting names and must run before binder_.load(). A renamed key no
// longer finds the value stored under the old name.
void frmDist2Excel::bindSettings() {
    const QString p = QStringLiteral("Dist2Excel_");
    // The saving function holds a guarded pointer, so it gives -1 instead of touching a box that
    // is gone. The index is also -1 when no entry is current.
    QPointer<QComboBox> pattern(cboPattern);
    // The pattern is stored as its position, not its text, so it names the right entry only as
    // long as the side file keeps the list in the same order.
    binder_.custom(
        p + QStringLiteral("cboPtrn"), [this](const QString& v) { selectStoredPattern(v); },
        [pattern] { return QString::number(pattern ? pattern->currentIndex() : -1); });
    binder_.text(txtMediaRoot, p + QStringLiteral("txtMediaRoot"));
    fraIssue->bind(binder_, QStringLiteral("Dist2Excel"));
    binder_.text(txtOutput, p + QStringLiteral("txtOutput"));
    binder_.text(txtAmount, p + QStringLiteral("txtAmount"));
    binder_.check(chkExcel, p + QStringLiteral("chkExcel"));
    binder_.check(chkMedia, p + QStringLiteral("chkMedia"));
    binder_.text(txtExcel, p + QStringLiteral("txtExcel"));
    binder_.text(txtMedia, p + QStringLiteral("txtMedia"));
    binder_.exactOptions({optFormat[0], optFormat[1], optFormat[2], optFormat[3]},
                         p + QStringLiteral("optFormat"));
    binder_.check(chkExclude, p + QStringLiteral("chkExclude"));
    binder_.text(txtExclude, p + QStringLiteral("txtExclude"));
    binder_.position(this, p + QStringLiteral("Position3"));
}

// The stored list position when it fits the list, else the eighth pattern of a list of more
// than seven, else the first; nothing with an empty list.
void frmDist2Excel::selectStoredPattern(const QString& stored) {
    const int n = cboPattern->count();
    if (n == 0) return;
    // With unusable text, a list of ten gives position 7, while in a list of five 7 lies past the
    // end and becomes 0.
    int at = settings::ParseIndex(stored, n).value_or(7);
    if (at >= n) at = 0;
    cboPattern->setCurrentIndex(at);
}

// ---- pattern history ----------------------------------------------------------------------

void frmDist2Excel::LoadPatternHistory() {
    ui::loadHistoryCombo(cboPattern, kPatternSideFile);
    // Without a stored position the default rule chooses (a stored one is applied later).
    selectStoredPattern(QString());
    // With an empty list selectStoredPattern changes nothing, neither here nor during the later
    // load, so this text stays as the pattern.
    if (cboPattern->count() == 0) cboPattern->setEditText(QStringLiteral(".*"));
}

bool frmDist2Excel::SavePatternHistory() { return ui::saveHistoryCombo(cboPattern, kPatternSideFile); }

// The text is taken before it is remembered, since that step may change the list. The matching
// entry is then made current, so that the position saved at closing belongs to the text shown.
// Case counts, so two patterns that differ in case alone are not confused.
void frmDist2Excel::cboPattern_LostFocus() {
    const QString t = cboPattern->currentText();
    ui::rememberComboText(cboPattern);
    const int at = cboPattern->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0 && cboPattern->currentIndex() != at) cboPattern->setCurrentIndex(at);
}

// ---- folders and files --------------------------------------------------------------------

void frmDist2Excel::pickFolder(QLineEdit* box, const QString& title) {
    // A box that names no existing folder opens the dialog without a start folder.
    const QString start = distIsFolder(box->text()) ? box->text() : QString();
    QString chosen = util::TrimNull(ui::dialogs().getFolder(this, title, start));
    // A cancelled dialog gives no folder, and the box keeps its text.
    if (!distIsFolder(chosen)) return;
    // "D:/out" is stored as "D:/out/"; a path that already ends in this slash is not given a
    // second one.
    if (!chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
    box->setText(chosen);
}

void frmDist2Excel::cmdMediaRoot_Click() {
    pickFolder(txtMediaRoot, QStringLiteral("请选择存放媒体的根目录："));
}
void frmDist2Excel::cmdBrowseExcel_Click() {
    pickFolder(txtExcel, QStringLiteral("请选择统计表格输出文件夹："));
}
void frmDist2Excel::cmdBrowseMedia_Click() {
    pickFolder(txtMedia, QStringLiteral("请选择媒体分类文件输出文件夹："));
}

void frmDist2Excel::cmdBrowse_MouseUp(int shift) {
    // With a modifier key down the button opens the named file instead of asking for a name, and
    // does nothing when there is no such file.
    if (shift != 0) {
        const QString f = txtOutput->text();
        if (!f.isEmpty() && QFileInfo(f).isFile()) kit::ShellOpenOrSay(main_, f);
        return;
    }
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("注码分布比例数据保存到表格文件");
    req.fileName = txtOutput->text();
    req.filters = {{QStringLiteral("Excel表格文件(*.xlsx)"), QStringLiteral("*.xlsx")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("xlsx");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // Cancelling keeps the name already in the box.
    if (r.accepted && !r.files.isEmpty() && !r.files.front().isEmpty()) txtOutput->setText(r.files.front());
}

// Opens the file if it exists, else the folder it would lie in: for "D:/out/a.xlsx" before the
// first run that is "D:/out". When the folder is missing too, nothing happens.
void frmDist2Excel::cmdView_MouseUp() {
    const QString f = txtOutput->text();
    if (f.isEmpty()) return;
    const QFileInfo fi(f);
    if (fi.isFile()) {
        kit::ShellOpenOrSay(main_, f);
        return;
    }
    const QString folder = fi.absolutePath();
    if (distIsFolder(folder)) kit::ShellOpenOrSay(main_, folder);
}

// Text that names no existing folder is passed over without a message; the media button below
// works the same way.
void frmDist2Excel::cmdOpenExcel_Click() {
    if (distIsFolder(txtExcel->text())) kit::ShellOpenOrSay(main_, txtExcel->text());
}
void frmDist2Excel::cmdOpenMedia_Click() {
    if (distIsFolder(txtMedia->text())) kit::ShellOpenOrSay(main_, txtMedia->text());
}

// Replaces the typed list rather than adding to it.
void frmDist2Excel::cmdAll_Click() { txtAmount->setText(AllBetCountsText()); }
void frmDist2Excel::cmdClear_MouseUp() { txtAmount->clear(); }

// Closes on a plain click; with a modifier key down the click does nothing.
void frmDist2Excel::cmdExit_MouseUp(int shift) {
    if (shift == 0) cancel();
}

// ---- runs ---------------------------------------------------------------------------------

Dist2ExcelInputs frmDist2Excel::inputs() const {
    // The run works on these copies, so typing in the boxes meanwhile does not change it. The
    // issues are the exception: a function is passed, which asks the panel when it is called.
    Dist2ExcelInputs in;
    in.mediaRoot = txtMediaRoot->text();
    in.pattern = cboPattern->currentText();
    // An unticked box gives the same empty exclusion as a ticked box with no text.
    in.exclusion = chkExclude->isChecked() ? txtExclude->text() : QString();
    in.output = txtOutput->text();
    in.excelOn = chkExcel->isChecked();
    in.excelFolder = txtExcel->text();
    in.mediaOn = chkMedia->isChecked();
    in.mediaFolder = txtMedia->text();
    // The number is the position of the checked button, with 0 standing if none is checked.
    in.format = 0;
    for (int i = 0; i < 4; ++i)
        if (optFormat[size_t(i)]->isChecked()) in.format = i;
    in.amount = txtAmount->text();
    // Asked once by the run, after the checks that come before it.
    in.issues = [panel = QPointer<kit::IssueRangePanel>(fraIssue)] {
        // The guarded pointer turns a panel that is gone into an empty issue list instead of a bad
        // access.
        return panel ? panel->GetIssueSet() : std::vector<int32_t>{};
    };
    return in;
}

void frmDist2Excel::runWith(
    const std::function<QString(const Dist2ExcelInputs&, const Dist2ExcelHooks&)>& body) {
    // Common frame of the three runs: open the run scope, lock the buttons, build the hooks, call
    // the body and show its text. Nothing is locked when the scope does not start.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    // The yield hook handles window messages in mid-run, so the label is held by a guarded pointer
    // and tested at each use.
    QPointer<QLabel> label(lblProgress);
    // The run buttons and 取 消 wait for the run.
    std::vector<QPointer<QWidget>> locked;
    // Only buttons that are enabled now are noted and locked, so one that was already off is not
    // switched on afterwards.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdClass, cmdMerge, cmdDist, cmdExit})
        if (w->isEnabled()) {
            locked.emplace_back(w);
            w->setEnabled(false);
        }
    // The guard gives the buttons back however the function is left, by exception too. Declared
    // after run, it acts before the run scope ends.
    const auto unlock = qScopeGuard([&locked] {
        for (const QPointer<QWidget>& w : locked)
            if (w) w->setEnabled(true);
    });
    run.exec([&] {
        Dist2ExcelHooks h;
        h.startProgress = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        h.stopProgress = [this] {
            if (main_) main_->StopProgress();
        };
        // Lets the window repaint and take input during a long run; the locked buttons are what
        // keeps a second start from coming in here.
        h.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        h.label = [label](const QString& t) {
            if (label) label->setText(t);
        };
        h.labelVisible = [label](bool on) {
            if (label) label->setVisible(on);
        };
        // The controls are read once, when the body is called, and the text it returns is shown as
        // the result, whether it tells of success or of a failed check.
        run.setStatus(body(inputs(), h));
    });
}

// The three engine functions share one signature, so the buttons differ only in the function they
// hand to runWith.
void frmDist2Excel::cmdDist_MouseUp() { runWith(RunDistWorkbook); }
void frmDist2Excel::cmdClass_MouseUp() { runWith(RunClassifyByBetCount); }
void frmDist2Excel::cmdMerge_MouseUp() { runWith(RunMergeByBetCount); }

void frmDist2Excel::unload() {
    // The destructor calls this again after an earlier unload; the flag keeps the second call from
    // saving twice.
    if (unloaded_) return;
    unloaded_ = true;
    // Made before the saving steps, since it is asked after them whether a write failed.
    const text::WriteFailures failures;
    try {
        binder_.save();
    } catch (...) {
    }
    // Comes after the settings, which hold a position in this same list. An error in saving them
    // was caught above, so the history is still written.
    SavePatternHistory();
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
    // Copied while the panel still exists; the next window takes the list up in its constructor.
    Dist2ExcelChosenIssues() = fraIssue->chosenIssues();
    titleBar_.Detach();
}

// Closing deletes the window, so the chosen issues have to be kept outside it.
void RegisterDist2ExcelWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmDist2Excel>(kDist2ExcelWindowName, services);
}

}  // namespace stattools
