/*
 * Lets the user pick media in batches over a set of issues, either by sorting and taking the front
 * and back entries or by author. The constructor builds the controls, binds them to stored
 * settings and loads those, in that order. Each run command copies the controls into a plain input
 * struct, has a check turn it into a SortBatRequest or a refusal text, and passes an accepted
 * request to run(). The run works inside a RunScope and reports through hooks that also keep the
 * message loop turning. Closing or destroying the window ends in unload(), which writes the media
 * kinds and settings back once.
 */
#include "tools/select/frmSortBat.h"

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
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"
#include "workset/save/OutputFormats.h"

namespace sortbat {

namespace frmSortBat_detail {

// One name serves as the object name, the key for the output format captions and the registry
// name. Changing it here alone would cut the window off from its captions, leaving the format
// buttons blank.
const QString kSortBatWindowName = QStringLiteral("frmSortBat");

// Copies in array order, so a button's list position equals its index in optFormat or optSort. The
// copy is needed because a container of QRadioButton pointers does not convert to one of
// QAbstractButton pointers.
template <size_t N>
QList<QAbstractButton*> sortBatButtons(const std::array<QRadioButton*, N>& a) {
    QList<QAbstractButton*> l;
    for (QRadioButton* b : a) l << b;
    return l;
}

// The position of a caption is the sort key: it goes out as sortIndex and is what the settings
// store. Reordering the list would change the meaning of stored choices and of the default 6,
// 冷热指数. Entries 8 and 9 name three keys each.
QStringList sortKeyCaptions() {
    return {QStringLiteral("胜局"),
            QStringLiteral("平局"),
            QStringLiteral("负局"),
            QStringLiteral("首选"),
            QStringLiteral("次选"),
            QStringLiteral("末选"),
            QStringLiteral("冷热指数"),
            QStringLiteral("期望命中"),
            QStringLiteral("胜局、平局、负局"),
            QStringLiteral("首选、次选、末选")};
}

// The list index of an editable combo box: -1 once its text was typed over so that it no
// longer names the chosen item.
int sortBatListIndex(const QComboBox* box) {
    // Qt keeps currentIndex while the user types, so the index alone would still report the old
    // choice. With item 6 chosen and its text changed, the comparison fails and the result is -1.
    // An empty list has index -1 and is caught by the first test.
    const int i = box->currentIndex();
    return i >= 0 && box->currentText() == box->itemText(i) ? i : -1;
}

// The text of a failure met while reading the boxes; never empty, so that a failed check
// cannot pass for a passed one.
QString sortBatErrorText(const vb::Error& e) {
    // The error's own description comes first, then the standard one for its number, and last the
    // number itself; with neither description, number 6 reads "运行时错误 6".
    QString t = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    return t.isEmpty() ? QStringLiteral("运行时错误 %1").arg(e.number) : t;
}

}  // namespace frmSortBat_detail

using namespace frmSortBat_detail;

// buildUi() must run before bindSettings(), whose bindings hold the control pointers, and the
// bindings must exist before load() can fill them. Values set in buildUi() are thus the defaults
// that loading may replace.
frmSortBat::frmSortBat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(kSortBatWindowName);
    setWindowTitle(QStringLiteral("批量媒体排序选取(Pherran)"));
    buildUi();
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
}

// The controls are child widgets, deleted only by the QWidget base destructor, so unload() can
// still read them here. If it has already run, its flag makes this call do nothing.
frmSortBat::~frmSortBat() { unload(); }

void frmSortBat::buildUi() {
    auto* root = new QVBoxLayout(this);
    const auto check = [](QWidget* parent, const char* name, const QString& text, bool on) {
        auto* b = new QCheckBox(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        return b;
    };
    const auto edit = [](QWidget* parent, const char* name, const QString& text) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    // Media kind.
    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体类型 "), this);
    fraMedia->setObjectName(QStringLiteral("fraMedia"));
    auto* mh = new QHBoxLayout(fraMedia);
    mh->addWidget(new QLabel(QStringLiteral("媒体类型："), fraMedia));
    cboMedia = new QComboBox(fraMedia);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setEditable(true);
    // NoInsert keeps Enter from adding the typed text by itself. New kinds enter through
    // cboMedia_LostFocus(), which updates kinds_ and the list together.
    cboMedia->setInsertPolicy(QComboBox::NoInsert);
    // Fills the list and kinds_ side by side: every text in the list must also be in kinds_, which
    // is what later decides whether a typed kind is new.
    for (const QString& k : LoadMediaKinds(MediaKindFile())) {
        kinds_.insert(k);
        cboMedia->addItem(k);
    }
    cboMedia->setCurrentIndex(0);
    cboMedia->installEventFilter(this);
    // An editable combo box and its line edit are separate objects, so both are watched for the
    // loss of focus.
    if (cboMedia->lineEdit()) cboMedia->lineEdit()->installEventFilter(this);
    mh->addWidget(cboMedia, 1);
    root->addWidget(fraMedia);

    // Sort and select | by author, side by side.
    auto* middle = new QHBoxLayout;
    auto* fraSortSelect = new QGroupBox(QStringLiteral(" 排序选取 "), this);
    fraSortSelect->setObjectName(QStringLiteral("fraSortSelect"));
    auto* sg = new QGridLayout(fraSortSelect);
    chkSort = check(fraSortSelect, "chkSort", QStringLiteral("排序，按："), true);
    cboSort = new QComboBox(fraSortSelect);
    cboSort->setObjectName(QStringLiteral("cboSort"));
    cboSort->setEditable(true);
    cboSort->setInsertPolicy(QComboBox::NoInsert);
    cboSort->addItems(sortKeyCaptions());
    // Same default as the fallback given for cboSort in bindSettings(); the two should change
    // together.
    cboSort->setCurrentIndex(6);
    cboSort->setMinimumContentsLength(12);
    sg->addWidget(chkSort, 0, 0);
    sg->addWidget(cboSort, 0, 1, 1, 2);
    optSort[0] = new QRadioButton(QStringLiteral("升序排列"), fraSortSelect);
    optSort[1] = new QRadioButton(QStringLiteral("降序排列"), fraSortSelect);
    auto* sortGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        optSort[size_t(i)]->setObjectName(QStringLiteral("optSort%1").arg(i));
        sortGroup->addButton(optSort[size_t(i)]);
    }
    optSort[1]->setChecked(true);
    sg->addWidget(optSort[0], 1, 1);
    sg->addWidget(optSort[1], 1, 2);
    chkFront = check(fraSortSelect, "chkFront", QStringLiteral("选取前："), true);
    txtFront = edit(fraSortSelect, "txtFront", QStringLiteral("300"));
    chkBehind = check(fraSortSelect, "chkBehind", QStringLiteral("选取后："), true);
    txtBehind = edit(fraSortSelect, "txtBehind", QStringLiteral("100"));
    sg->addWidget(chkFront, 2, 0);
    sg->addWidget(txtFront, 2, 1);
    sg->addWidget(new QLabel(QStringLiteral("条"), fraSortSelect), 2, 2);
    sg->addWidget(chkBehind, 3, 0);
    sg->addWidget(txtBehind, 3, 1);
    sg->addWidget(new QLabel(QStringLiteral("条"), fraSortSelect), 3, 2);
    chkExclude1 = check(fraSortSelect, "chkExclude1", QStringLiteral("复式唯一化"), true);
    sg->addWidget(chkExclude1, 4, 0, 1, 3);
    chkDisperse = check(fraSortSelect, "chkDisperse", QStringLiteral("离散化："), true);
    cboDisperse = new QComboBox(fraSortSelect);
    cboDisperse->setObjectName(QStringLiteral("cboDisperse"));
    cboDisperse->setEditable(true);
    cboDisperse->setInsertPolicy(QComboBox::NoInsert);
    // The list index is one less than the number shown: "N-1" is index 0 and "N-13" is index 12.
    // The index, not the number, is passed on as disperseIndex.
    for (int k = 1; k <= 13; ++k) cboDisperse->addItem(QStringLiteral("N-%1").arg(k));
    cboDisperse->setCurrentIndex(0);
    sg->addWidget(chkDisperse, 5, 0);
    sg->addWidget(cboDisperse, 5, 1);
    sg->setColumnStretch(1, 1);
    middle->addWidget(fraSortSelect, 1);

    auto* fraAuthor = new QGroupBox(QStringLiteral(" 按作者选取媒体 "), this);
    fraAuthor->setObjectName(QStringLiteral("fraAuthor"));
    auto* ag = new QGridLayout(fraAuthor);
    ag->addWidget(new QLabel(QStringLiteral("媒体作者："), fraAuthor), 0, 0, 1, 2);
    txtAuthor = new QPlainTextEdit(fraAuthor);
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    txtAuthor->setPlaceholderText(QStringLiteral("多作者时，以空格或逗号分隔。"));
    txtAuthor->setTabChangesFocus(true);
    ag->addWidget(txtAuthor, 1, 0, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("选取条数："), fraAuthor), 2, 0);
    txtSelect = edit(fraAuthor, "txtSelect", QStringLiteral("10"));
    ag->addWidget(txtSelect, 2, 1);
    chkExclude2 = check(fraAuthor, "chkExclude2", QStringLiteral("复式唯一化"), true);
    ag->addWidget(chkExclude2, 3, 0, 1, 2);
    middle->addWidget(fraAuthor, 1);
    root->addLayout(middle);

    for (QLineEdit* e : {txtFront, txtBehind, txtSelect}) ui::filterKeys(e, util::kCountKeys);

    // Issues.
    fraIssue = new kit::IssueRangePanel(this);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    fraIssue->txtIssue->setText(QStringLiteral("2004028-2013017"));
    // A bound beyond a Long reaches the run command, which reports it.
    fraIssue->setRangeReader([](const QString& text) { return kit::IssueSetOfRange(text, true); });
    chkCurrent = check(fraIssue, "chkCurrent", QStringLiteral("同时处理当期数据"), true);
    // The panel brings its own layout. The check box becomes its child in any case, but is placed
    // in row 2, across both columns, only when that layout is a grid.
    if (auto* grid = qobject_cast<QGridLayout*>(fraIssue->layout())) grid->addWidget(chkCurrent, 2, 0, 1, 2);
    root->addWidget(fraIssue);

    // Output.
    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(new QLabel(QStringLiteral("输出目录："), fraOutput), 0, 0);
    txtOutput = edit(fraOutput, "txtOutput", QString());
    txtOutput->setMinimumWidth(300);
    og->addWidget(txtOutput, 0, 1, 1, 2);
    cmdBrowse = ui::makeMouseUpButton(fraOutput, "cmdBrowse", QStringLiteral("..."));
    cmdBrowse->setFixedWidth(32);
    og->addWidget(cmdBrowse, 0, 3);
    og->addWidget(new QLabel(QStringLiteral("输出格式："), fraOutput), 1, 0);
    const wssave::FormatWindow* formats = wssave::FindFormatWindow(kSortBatWindowName);
    auto* formatGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        // An unknown window name or a short caption list gives an empty caption, yet the button is
        // still created. FormatIndex() relies on this, as it dereferences all four pointers.
        const QString caption = formats && i < formats->captions.size() ? formats->captions[i] : QString();
        optFormat[size_t(i)] = new QRadioButton(caption, fraOutput);
        optFormat[size_t(i)]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        formatGroup->addButton(optFormat[size_t(i)]);
        // Places the buttons two by two beside the label: 0 and 1 go to row 1, 2 and 3 to row 2,
        // in columns 1 and 2. Button 3, for example, gets row 1 + 3/2 = 2 and column 1 + 3%2 = 2.
        og->addWidget(optFormat[size_t(i)], 1 + i / 2, 1 + i % 2);
    }
    optFormat[0]->setChecked(true);
    og->setColumnStretch(1, 1);
    og->setColumnStretch(2, 1);
    root->addWidget(fraOutput);

    auto* buttons = new QHBoxLayout;
    lblProgress = new QLabel(QStringLiteral("生成：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    buttons->addWidget(lblProgress, 1);
    cmdStart = ui::makeMouseUpButton(this, "cmdStart", QStringLiteral("批量排序选取"));
    cmdAuthor = ui::makeMouseUpButton(this, "cmdAuthor", QStringLiteral("按作者选取"));
    cmdCancel = ui::makeMouseUpButton(this, "cmdCancel", QStringLiteral("取  消"));
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdAuthor);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);

    for (ui::MouseUpButton* b : {cmdStart, cmdAuthor, cmdCancel, cmdBrowse}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    fraIssue->cmdSelect->setAutoDefault(false);
    connect(cmdStart, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStart_MouseUp(); });
    connect(cmdAuthor, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdAuthor_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCancel_MouseUp(); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    resize(600, 520);
}

// Ties each control to a setting key; load() and save() do the transfer later. The key texts are
// the stored format, so a renamed key no longer finds its old value.
void frmSortBat::bindSettings() {
    const QString p = QStringLiteral("HarnelSort_");
    // A combo box is stored by its list index, -1 when its text was typed over; a stored
    // index outside the list chooses `fallback`.
    const auto listIndex = [this](QComboBox* box, const QString& key, int fallback) {
        // The lambdas run long after this function has returned, so they capture the box and the
        // fallback by value. For cboDisperse with 13 items, a stored 12 selects "N-13", while 13
        // or the -1 of a typed-over text gives the fallback 0.
        binder_.custom(
            key,
            [box, fallback](const QString& v) {
                box->setCurrentIndex(settings::ParseIndex(v, box->count()).value_or(fallback));
            },
            [box] { return QString::number(sortBatListIndex(box)); });
    };
    binder_.custom(
        p + QStringLiteral("txtOutput"),
        [this](const QString& v) {
            // An empty stored value leaves the box as it is. The folder is trimmed when saved,
            // whereas the run commands pass on the text as typed.
            if (const auto t = settings::ParseNonEmptyText(v)) txtOutput->setText(*t);
        },
        [this] { return txtOutput->text().trimmed(); });
    // The index counts positions in the list read by buildUi(), so the kinds have to be in the box
    // before settings are loaded.
    listIndex(cboMedia, p + QStringLiteral("ComboIndexMedia"), 0);
    binder_.exactOptions(sortBatButtons(optFormat), p + QStringLiteral("optFormat"));
    binder_.exactOptions(sortBatButtons(optSort), p + QStringLiteral("optSort"));
    binder_.check(chkSort, p + QStringLiteral("chkSort"));
    fraIssue->bind(binder_, QStringLiteral("HarnelSort"));
    binder_.check(chkFront, p + QStringLiteral("chkFront"));
    binder_.check(chkBehind, p + QStringLiteral("chkBehind"));
    binder_.text(txtFront, p + QStringLiteral("txtFront"));
    binder_.text(txtBehind, p + QStringLiteral("txtBehind"));
    binder_.number(txtSelect, p + QStringLiteral("txtSelect"));
    // The author box opens with what was stored, empty when nothing was.
    binder_.custom(
        p + QStringLiteral("txtAuthor"),
        [this](const QString& v) {
            QString t = v;
            // Line breaks are stored as the mark "^|^", which keeps a text of several lines in one
            // value: authors on two lines, a and b, are saved as "a^|^b" and split again here.
            t.replace(QStringLiteral("^|^"), QStringLiteral("\n"));
            txtAuthor->setPlainText(t);
        },
        [this] {
            QString t = txtAuthor->toPlainText();
            t.replace(QLatin1Char('\n'), QStringLiteral("^|^"));
            return t;
        });
    binder_.check(chkExclude1, p + QStringLiteral("chkExclude1"));
    binder_.check(chkExclude2, p + QStringLiteral("chkExclude2"));
    binder_.check(chkDisperse, p + QStringLiteral("chkDisperse"));
    binder_.check(chkCurrent, p + QStringLiteral("chkCurrent"));
    listIndex(cboDisperse, p + QStringLiteral("Disperse"), 0);
    listIndex(cboSort, p + QStringLiteral("cboSort"), 6);
    binder_.position(this, p + QStringLiteral("frmPos2"));
}

// Shows the text in the main window's panel, where refusals of the run commands appear. Without a
// main window the text is dropped.
void frmSortBat::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

// Reads the issues from the panel and lets WithCurrentIssue() apply the current-issue box. An
// unreadable range gives an empty set and, if `failure` is not null, a copy of the error. The
// commands keep that copy in their input, so the check can report it in its own turn instead of
// the read aborting the command.
std::vector<int32_t> frmSortBat::GetIssueSet(std::optional<vb::Error>* failure) const {
    std::vector<int32_t> set;
    try {
        set = fraIssue->GetIssueSet();
    } catch (const vb::Error& e) {
        // A bound beyond a Long: no issue at all, not even the current one; the command
        // reports the failure at its issue-set check.
        if (failure) *failure = e;
        return {};
    }
    return WithCurrentIssue(std::move(set), chkCurrent->isChecked());
}

// Returns the position of the checked button, or 0, the first format, when none is checked.
int32_t frmSortBat::FormatIndex() const {
    for (size_t i = 0; i < optFormat.size(); ++i)
        if (optFormat[i]->isChecked()) return int32_t(i);
    return 0;
}

// Adds a typed kind to the list once; unload() later saves it with the others. A text already in
// kinds_ leaves the list alone, so repeated calls for the same text are harmless.
void frmSortBat::cboMedia_LostFocus() {
    const QString text = cboMedia->currentText();
    if (kinds_.contains(text)) return;
    kinds_.insert(text);
    cboMedia->addItem(text);
}

bool frmSortBat::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == cboMedia || o == cboMedia->lineEdit())) {
        // The popup list takes the focus from the line edit without leaving the box.
        if (!cboMedia->view() || !cboMedia->view()->isVisible()) cboMedia_LostFocus();
    }
    // The event is only observed: it goes on to the base class, so the combo box still handles its
    // own loss of focus.
    return ui::ToolWindow::eventFilter(o, e);
}

void frmSortBat::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择排序选取结果存放目录："));
}

// Collects the controls unjudged, counts as text and typed-over lists as -1, and leaves the
// verdict to CheckSortSelect(). That call fills `request` and returns an empty text to accept, or
// a reason to refuse; a thrown vb::Error is turned into a reason too. Only an accepted request
// reaches run().
void frmSortBat::cmdStart_MouseUp() {
    if (busy()) return;  // one command at a time
    SortSelectInput in;
    in.outputText = txtOutput->text();
    in.sortOn = chkSort->isChecked();
    in.sortIndex = sortBatListIndex(cboSort);
    in.descending = optSort[1]->isChecked();
    in.issues = GetIssueSet(&in.issuesError);
    in.kindText = cboMedia->currentText();
    in.frontOn = chkFront->isChecked();
    in.frontText = txtFront->text();
    in.behindOn = chkBehind->isChecked();
    in.behindText = txtBehind->text();
    in.formatButton = FormatIndex();
    in.unique = chkExclude1->isChecked();
    in.disperseOn = chkDisperse->isChecked();
    in.disperseIndex = sortBatListIndex(cboDisperse);
    SortBatRequest request;
    QString refused;
    try {
        refused = CheckSortSelect(in, request);
    } catch (const vb::Error& e) {
        refused = sortBatErrorText(e);  // a count or an issue bound beyond a Long
    }
    if (!refused.isEmpty()) {
        status(refused);
        return;
    }
    run(request, QStringLiteral("批量媒体排序选取"));
}

// Follows the same path as cmdStart_MouseUp(), but reads the author group: its own count and its
// own uniqueness box, chkExclude2. Issues, media kind, output folder and format are shared by both
// commands.
void frmSortBat::cmdAuthor_MouseUp() {
    if (busy()) return;
    AuthorSelectInput in;
    in.outputText = txtOutput->text();
    in.countText = txtSelect->text();
    in.authorText = txtAuthor->toPlainText();
    in.issues = GetIssueSet(&in.issuesError);
    in.formatButton = FormatIndex();
    in.kindText = cboMedia->currentText();
    in.unique = chkExclude2->isChecked();
    SortBatRequest request;
    QString refused;
    try {
        refused = CheckAuthorSelect(in, request);
    } catch (const vb::Error& e) {
        refused = sortBatErrorText(e);  // a count or an issue bound beyond a Long
    }
    if (!refused.isEmpty()) {
        status(refused);
        return;
    }
    run(request, QStringLiteral("按作者选取媒体"));
}

// Carries out a checked request for either command; `caption` names it in the progress display. If
// the scope cannot be entered, nothing is started. The hooks may refer to locals because
// RunSortBat() is called, and returns, while these are alive.
void frmSortBat::run(const SortBatRequest& request, const QString& caption) {
    // The run makes each issue of the set current in turn.
    kit::RunScope scope(*this, kit::Reporter::Main(main_),
                        kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!scope) return;
    scope.exec([&] {
        // The progress total is the number of issues, and the progress hook passes on a count of
        // those done: with 3 issues it moves towards 3.
        scope.startProgress(int32_t(request.issues.size()), true, caption);
        lblProgress->setVisible(true);
        SortBatHooks hooks;
        hooks.issueStarted = [this](int32_t issue) {
            lblProgress->setText(QStringLiteral("正在处理：") + QString::number(issue) +
                                 QStringLiteral(" ..."));
        };
        hooks.progress = [&scope](int32_t done) { scope.setProgress(done); };
        // Lets waiting window events run in the middle of the work, so the window repaints and
        // clicks arrive. A run button pressed at this point enters its command again and meets the
        // busy() test. onRunYield may be unset.
        hooks.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        // Passed by address, so a stop requested while events are handled is visible to the
        // running job.
        hooks.stop = &stopFlag();
        const SortBatResult result = RunSortBat(request, hooks);
        lblProgress->setVisible(false);
        scope.setStatus(result.status);
    });
    // Hides the label again for the case where the body ended before reaching its own hide; after
    // a normal run it changes nothing.
    lblProgress->setVisible(false);
}

// Saves the state once, however often it is called. The two saves have separate try blocks so that
// a failure in the first does not cost the second, and nothing they throw may leave, since the
// destructor calls this function.
void frmSortBat::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Has to exist before the saves, as it is asked afterwards whether a write failed.
    const text::WriteFailures failures;
    try {
        QStringList kinds;
        // Takes every kind in list order, including those typed in during this session.
        for (int i = 0; i < cboMedia->count(); ++i) kinds << cboMedia->itemText(i);
        SaveMediaKinds(kinds, MediaKindFile());
    } catch (...) {
    }
    try {
        binder_.save();
    } catch (...) {
    }
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
    // Undoes the Attach() of the constructor, also when a save has failed.
    titleBar_.Detach();
}

// `services` supplies the main window services when they are asked for, so registration itself
// does not need them. The window is deleted on closing, so each opening builds a new one from the
// stored settings.
void RegisterSortBatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmSortBat>(kSortBatWindowName, services);
}

}  // namespace sortbat
