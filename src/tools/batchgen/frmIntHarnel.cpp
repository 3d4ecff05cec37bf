/*
 * Collects the settings of a batch generation in one tool window and hands them to RunHarnel, or
 * converts existing files through RunG2X. buildUi creates the controls; RunInput copies them into
 * a run, while values and setValues carry them to and from the condition files. The two run
 * handlers share one course: refuse while busy, take a GenRunHold on the shared tables, run with
 * progress hooks, show the resulting status, call runEnded. Saved conditions are loaded at the
 * first showing rather than in the constructor, and unload writes histories, position and
 * conditions back.
 */
#include "tools/batchgen/frmIntHarnel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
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
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/MainServices.h"

namespace batchgen {

namespace frmIntHarnel_detail {

const QString kWindow = QStringLiteral("frmIntHarnel");
// The three paths are functions, so app::SideFile runs when a path is needed and not during static
// initialisation.
QString mediaHistoryFile() { return app::SideFile(QStringLiteral("media.lst")); }
QString authorHistoryFile() { return app::SideFile(QStringLiteral("author.lst")); }
QString issueFile() { return app::SideFile(QStringLiteral("r.issue")); }
// The constructor and unload must use the same keys and files, or the histories and the position
// saved at closing would not be found at the next opening.
const QString kMediaKey = QStringLiteral("IntHarnel_ComboIndexMedia");
const QString kAuthorKey = QStringLiteral("IntHarnel_ComboIndexAuthor");
const QString kPositionKey = QStringLiteral("IntHarnel_frmPosition2");
// Import and export share this key, so a file used successfully in one dialog becomes the preset
// of the other.
const QString kFilterFileKey = QStringLiteral("IntHarnel_FilterFile");

// Turns a row of radio buttons into its index: with the third of four checked the loop returns 2.
// With none checked the result is 0, the same as for the first button, so a caller cannot tell the
// two apart.
template <size_t N>
int chosenOf(const std::array<QRadioButton*, N>& a) {
    for (size_t i = 0; i < N; ++i)
        if (a[i]->isChecked()) return int(i);
    return 0;
}

// A check value of the condition file (0, 1 or 2, the grayed box, through ui::CheckValue):
// only 1 is a tick.
bool ticked(const QCheckBox* box) { return ui::CheckValue(box) == 1; }

QList<ui::FileFilter> filters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

// Joining the button group is what makes the choice exclusive: checking one button unchecks its
// neighbours, so setValues needs to check just the wanted one.
QRadioButton* radio(const QString& caption, const QString& name, QWidget* parent, QButtonGroup* group) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    group->addButton(r);
    return r;
}

}  // namespace frmIntHarnel_detail

namespace hw = frmIntHarnel_detail;

// services may be null as far as status and unload go; both test it before use. The pointer is
// kept for the life of the window and is not owned by it.
frmIntHarnel::frmIntHarnel(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(hw::kWindow);
    setWindowTitle(QStringLiteral("批量智能媒体生成(Harnel)"));
    // The controls must exist before the steps below: loadHistories works on the panel, and the
    // saved position replaces the size that buildUi sets.
    buildUi();
    // Loading, each step on its own: the random source at its fixed start, the index of bet
    // counts, the histories, the position.
    generate::ResetRunRandom(true);
    // An exception here is dropped so that the window still opens.
    try {
        generate::BetCountIndex();
    } catch (...) {
    }
    try {
        panel->loadHistories(hw::mediaHistoryFile(), hw::authorHistoryFile(), hw::kMediaKey, hw::kAuthorKey);
    } catch (...) {
    }
    // The setting holds left~top~width~height as unload writes it, for example 100~80~1000~560.
    // Text that does not split into exactly four parts is ignored, and the window keeps the 1000
    // by 560 of buildUi.
    const QStringList pos = settings::GetSetting(hw::kPositionKey).split(QLatin1Char('~'));
    if (pos.size() == 4) {
        bool ok[4];
        // A separate flag for each number tells a real 0 from text that is not a number, since
        // toInt returns 0 for both.
        const int l = pos[0].toInt(&ok[0]), t = pos[1].toInt(&ok[1]), w = pos[2].toInt(&ok[2]),
                  h = pos[3].toInt(&ok[3]);
        // Left and top may be negative, as on a screen to the left of the main one; a width or
        // height of zero or less rejects the whole position.
        if (ok[0] && ok[1] && ok[2] && ok[3] && w > 0 && h > 0) setGeometry(l, t, w, h);
    }
}

frmIntHarnel::~frmIntHarnel() = default;

// The window's own condition file, read by firstActivate and written by unload. It is separate
// from the files picked in the import and export dialogs.
QString frmIntHarnel::ConditionFile() { return app::SideFile(QStringLiteral("FilterHarnel.txt")); }

// Creates the controls, gives them their defaults and connects the buttons. The order in which
// radio buttons and combo rows are created matters beyond the looks, because values and RunInput
// pass their indexes on as numbers.
void frmIntHarnel::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    issues = new kit::IssueRangePanel(this);
    left->addWidget(issues);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    auto* mg = new QGridLayout(fraMedia);
    txtTask = new QLineEdit(QStringLiteral("2048"), fraMedia);
    txtTask->setObjectName(QStringLiteral("txtTask"));
    mg->addWidget(new QLabel(QStringLiteral("媒体注数："), fraMedia), 0, 0);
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
    // Counts down, so the row is not the number shown: row 0 reads 14 and row 13 reads 1.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    // Qt selects the first row when items are added to an empty combo box; -1 takes that back, so
    // the box starts with no choice. cboDisperse and cboSort are treated the same way.
    cboGames->setCurrentIndex(-1);
    mg->addWidget(new QLabel(QStringLiteral("任选场次："), fraMedia), 2, 0);
    mg->addWidget(cboGames, 2, 1);
    txtRepeat = new QLineEdit(QStringLiteral("100"), fraMedia);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    // Hidden until cmdCancel is clicked with a modifier key. RunInput passes its text on whether
    // the field is visible or not.
    txtRepeat->setVisible(false);
    mg->addWidget(txtRepeat, 2, 3);
    auto* baseGroup = new QButtonGroup(this);
    const char16_t* baseNames[3] = {u"依据赔率", u"依据投票", u"依据分布"};
    auto* bases = new QHBoxLayout;
    for (size_t i = 0; i < 3; ++i) {
        optBase[i] = hw::radio(QString::fromUtf16(baseNames[i]), QStringLiteral("optBase%1").arg(i), fraMedia,
                               baseGroup);
        bases->addWidget(optBase[i]);
    }
    // The hidden button stays in the array and the group, so setValues can still select basis 2
    // from a condition file. The run then uses 2 although neither visible button is checked.
    optBase[2]->setVisible(false);
    optBase[0]->setChecked(true);
    bases->addStretch();
    mg->addLayout(bases, 3, 0, 1, 4);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    mg->addWidget(chkEnhanced, 4, 0, 1, 4);
    chkSame = new QCheckBox(QStringLiteral("参数相同时生成相同的媒体"), fraMedia);
    chkSame->setObjectName(QStringLiteral("chkSame"));
    mg->addWidget(chkSame, 5, 0, 1, 4);
    chkDisperse = new QCheckBox(QStringLiteral("离散化："), fraMedia);
    chkDisperse->setObjectName(QStringLiteral("chkDisperse"));
    chkDisperse->setChecked(true);
    cboDisperse = new QComboBox(fraMedia);
    cboDisperse->setObjectName(QStringLiteral("cboDisperse"));
    // The row is one less than the number shown: N-1 is row 0 and N-14 is row 13. The run receives
    // the row.
    for (int i = 1; i <= 14; ++i) cboDisperse->addItem(QStringLiteral("N-%1").arg(i));
    cboDisperse->setCurrentIndex(-1);
    mg->addWidget(chkDisperse, 6, 0);
    mg->addWidget(cboDisperse, 6, 1);
    mg->setColumnStretch(1, 1);
    mg->setColumnStretch(3, 1);
    left->addWidget(fraMedia);

    auto* fraSort = new QGroupBox(QStringLiteral(" 媒体排序 "), this);
    auto* sg = new QGridLayout(fraSort);
    chkSort = new QCheckBox(QStringLiteral("排序，按："), fraSort);
    chkSort->setObjectName(QStringLiteral("chkSort"));
    chkSort->setChecked(true);
    cboSort = new QComboBox(fraSort);
    cboSort->setObjectName(QStringLiteral("cboSort"));
    // The position in this list is the sortBy number given to the run and to the condition files,
    // so 首选 is 3 and the last entry is 9. Inserting or moving an entry would change the meaning of
    // saved conditions.
    for (const char16_t* s : {u"胜局", u"平局", u"负局", u"首选", u"次选", u"末选", u"冷热指数", u"期望命中",
                              u"胜局、平局、负局", u"首选、次选、末选"})
        cboSort->addItem(QString::fromUtf16(s));
    cboSort->setCurrentIndex(-1);
    auto* sortGroup = new QButtonGroup(this);
    optSort[0] = hw::radio(QStringLiteral("升序排列"), QStringLiteral("optSort0"), fraSort, sortGroup);
    optSort[1] = hw::radio(QStringLiteral("降序排列"), QStringLiteral("optSort1"), fraSort, sortGroup);
    optSort[0]->setChecked(true);
    sg->addWidget(chkSort, 0, 0);
    sg->addWidget(cboSort, 0, 1, 1, 2);
    sg->addWidget(optSort[0], 1, 1);
    sg->addWidget(optSort[1], 1, 2);
    sg->setColumnStretch(1, 1);
    left->addWidget(fraSort);

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(new QLabel(QStringLiteral("输出格式："), fraOutput), 0, 0);
    auto* formatGroup = new QButtonGroup(this);
    auto* formats = new QGridLayout;
    const char16_t* formatNames[4] = {u"Quarnelby/Kelvara", u"大赢家超级媒体", u"简约格式",
                                      u"大赢家标准媒体"};
    // Four buttons fill a grid two wide: index 2 goes to row 1, column 0, and index 3 to row 1,
    // column 1. The index is also the format number that the runs receive.
    for (size_t i = 0; i < 4; ++i) {
        optFormat[i] = hw::radio(QString::fromUtf16(formatNames[i]), QStringLiteral("optFormat%1").arg(i),
                                 fraOutput, formatGroup);
        formats->addWidget(optFormat[i], int(i) / 2, int(i) % 2);
    }
    optFormat[0]->setChecked(true);
    og->addLayout(formats, 0, 1, 1, 2);
    og->addWidget(new QLabel(QStringLiteral("目录/文件："), fraOutput), 1, 0);
    txtOutput = new QLineEdit(DefaultHarnelOutputTemplate(), fraOutput);
    // Puts the cursor at the start, so a path longer than the field shows its beginning and not
    // its end.
    txtOutput->setCursorPosition(0);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    cmdBrowse = new ui::MouseUpButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(32);
    og->addWidget(txtOutput, 1, 1);
    og->addWidget(cmdBrowse, 1, 2);
    og->setColumnStretch(1, 1);
    left->addWidget(fraOutput);
    left->addStretch();

    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this);
    auto* fl = new QVBoxLayout(fraFilter);
    panel = new batchfilter::ConditionPanel(batchfilter::Gen13Schema(), services_, false, fraFilter);
    fl->addWidget(panel);
    top->addWidget(fraFilter, 1);

    auto* buttons = new QHBoxLayout;
    // The text is a placeholder: the issueStarted hook of cmdInt_MouseUp replaces it before making
    // the label visible.
    lblProgress = new QLabel(QStringLiteral("生成：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    buttons->addWidget(lblProgress);
    buttons->addStretch(1);
    cmdG2X = new ui::MouseUpButton(QStringLiteral("G2X"), this);
    cmdInt = new ui::MouseUpButton(QStringLiteral("批量生成"), this);
    cmdImport = new ui::MouseUpButton(QStringLiteral("导入条件"), this);
    cmdExport = new ui::MouseUpButton(QStringLiteral("导出条件"), this);
    cmdCancel = new ui::MouseUpButton(QStringLiteral("取  消"), this);
    cmdInt->setToolTip(QStringLiteral("直接点击：生成当前期媒体；点击时按住Shift：生成指定期次媒体。"));
    cmdG2X->setObjectName(QStringLiteral("cmdG2X"));
    cmdInt->setObjectName(QStringLiteral("cmdInt"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (ui::MouseUpButton* b : {cmdG2X, cmdInt, cmdImport, cmdExport, cmdCancel}) {
        // Without this Qt may treat a push button in a dialog as the default one, and Enter in a
        // text field would press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // These three fields take digits from the keyboard; txtTask has no such filter, so its text
    // goes to the run as typed.
    ui::filterKeys(txtGroup, ui::kDigitKeys);
    ui::filterKeys(txtSize, ui::kDigitKeys);
    ui::filterKeys(txtRepeat, ui::kDigitKeys);
    // The modifier state matters for cmdInt and cmdCancel, so these two connections pass it on;
    // the others drop it.
    connect(cmdInt, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdInt_MouseUp(shift); });
    connect(cmdG2X, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdG2X_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdImport_MouseUp(); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExport_MouseUp(); });
    resize(1000, 560);
}

// Takes a snapshot of the form for the condition files. The enhanced and same boxes keep their
// full check value of 0, 1 or 2 here, whereas RunInput reduces them to a yes or no. The text of
// txtRepeat is not part of the snapshot, so an import leaves that field alone.
HarnelGenValues frmIntHarnel::values() const {
    HarnelGenValues v;
    v.filter = panel->values();
    v.task = txtTask->text();
    v.base = hw::chosenOf(optBase);
    v.enhanced = ui::CheckValue(chkEnhanced);
    v.disperse = cboDisperse->currentIndex();
    v.disperseOn = chkDisperse->isChecked();
    v.disperseCount = cboDisperse->count();
    v.same = ui::CheckValue(chkSame);
    v.size = txtSize->text();
    v.group = txtGroup->text();
    v.sortOn = chkSort->isChecked();
    v.sortOrder = hw::chosenOf(optSort);
    v.sortBy = cboSort->currentIndex();
    v.sortCount = cboSort->count();
    v.output = txtOutput->text();
    v.format = hw::chosenOf(optFormat);
    // Stored as 1 when the issue panel is set to its dialog choice and 0 otherwise; setValues uses
    // the same numbers as indexes into optIssue.
    v.issueType = issues->dialogChoice() ? 1 : 0;
    v.issueText = issues->txtIssue->text();
    return v;
}

// Writes a snapshot back into the controls. Numbers that may come from a file are checked before
// they index an array: a base outside 0 to 2 or a format outside 0 to 3 leaves the present button
// checked.
void frmIntHarnel::setValues(const HarnelGenValues& v) {
    panel->setValues(v.filter);
    txtTask->setText(v.task);
    if (v.base >= 0 && v.base < 3) optBase[size_t(v.base)]->setChecked(true);
    ui::SetCheckValue(chkEnhanced, v.enhanced);
    cboDisperse->setCurrentIndex(v.disperse);
    chkDisperse->setChecked(v.disperseOn);
    ui::SetCheckValue(chkSame, v.same);
    txtSize->setText(v.size);
    txtGroup->setText(v.group);
    chkSort->setChecked(v.sortOn);
    // Here 1 means descending and any other number falls back to ascending, so the index stays
    // inside the array of two.
    optSort[v.sortOrder == 1 ? 1 : 0]->setChecked(true);
    cboSort->setCurrentIndex(v.sortBy);
    txtOutput->setText(v.output);
    txtOutput->setCursorPosition(0);
    if (v.format >= 0 && v.format < 4) optFormat[size_t(v.format)]->setChecked(true);
    issues->optIssue[v.issueType == 1 ? 1 : 0]->setChecked(true);
    issues->txtIssue->setText(v.issueText);
}

// Copies the controls into a plain structure. Texts are handed over unparsed and combo rows may be
// -1, so the run has to deal with empty or unselected input.
HarnelInput frmIntHarnel::RunInput(bool chosenIssues) const {
    HarnelInput in;
    in.outputText = txtOutput->text();
    in.taskText = txtTask->text();
    in.groupText = txtGroup->text();
    in.sizeText = txtSize->text();
    in.repeatText = txtRepeat->text();
    in.basis = hw::chosenOf(optBase);
    in.enhanced = hw::ticked(chkEnhanced);
    in.same = hw::ticked(chkSame);
    in.disperseOn = chkDisperse->isChecked();
    in.disperse = cboDisperse->currentIndex();
    in.sortOn = chkSort->isChecked();
    in.sortBy = cboSort->currentIndex();
    in.descending = optSort[1]->isChecked();
    in.format = hw::chosenOf(optFormat);
    if (chosenIssues) {
        // A set that cannot be read becomes an empty list instead of an exception in the button
        // handler. RunHarnel is still called and reports through its status.
        try {
            in.issues = issues->GetIssueSet();
        } catch (const vb::Error&) {
            in.issues.clear();
        }
    } else if (const int32_t current = model::CurrentIssue(); current > 0) {
        // With no positive current issue this line is skipped and the list stays empty.
        in.issues = {current};
    }
    return in;
}

void frmIntHarnel::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

// Gives both runs the same progress hooks, bound to the services and this window. cmdInt_MouseUp
// adds its own issueStarted hook on top.
HarnelHooks frmIntHarnel::hooks() {
    HarnelHooks h;
    kit::FillGenProgressHooks(h, services_, *this);
    return h;
}

// Runs the generation for the current issue, or for the panel's set when a modifier key was held
// during the click.
void frmIntHarnel::cmdInt_MouseUp(int shift) {
    if (busy()) return;
    // Each issue of the set is current while its media are drawn and weighed.
    kit::GenRunHold hold(*this, services_,
                         kit::Shared::DrawTable | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // No run starts when the shared tables could not be taken. When they were, they stay held
    // until this function returns, so the hold also covers runEnded.
    if (!hold) return;
    // The mask accepts any of the three low modifier bits: shift 1 gives 1 and selects the panel's
    // issues, shift 0 selects the current issue.
    HarnelInput in = RunInput((shift & 7) != 0);
    filter::cFilter runFilter;
    try {
        // A ticked bound beyond its type ends the run; a row switched off takes no part.
        runFilter = panel->buildFilter(true, true);
    } catch (const vb::Error&) {
        // The failure travels inside the input, so RunHarnel is called even then, with runFilter
        // still default-constructed. std::current_exception has to be asked inside the handler;
        // outside it there is no exception to describe.
        in.filterFailure = generate::RunFailureText(std::current_exception());
    }
    HarnelHooks h = hooks();
    // QPointer turns null if the label is destroyed, so the hook below returns instead of writing
    // to a dead widget.
    QPointer<QLabel> progress = lblProgress;
    h.issueStarted = [progress](int32_t issue) {
        if (!progress) return;
        progress->setText(QStringLiteral("正在生成：%1 ...").arg(issue));
        progress->setVisible(true);
    };
    const HarnelResult r = RunHarnel(in, runFilter, h);
    lblProgress->setVisible(false);
    status(r.status);
    runEnded();
}

// Converts files for the issues of the panel; unlike cmdInt it never falls back to the current
// issue. Input is checked before the keyword is asked for, so a refused conversion does not bother
// the user with a question.
void frmIntHarnel::cmdG2X_MouseUp() {
    if (busy()) return;
    G2XInput in;
    in.outputText = txtOutput->text();
    in.format = hw::chosenOf(optFormat);
    try {
        in.issues = issues->GetIssueSet();
    } catch (const vb::Error&) {
        in.issues.clear();
    }
    QString folder;
    // An empty text means that the check passed; anything else is the reason to show.
    const QString refusal = G2XCheck(in, folder);
    if (!refusal.isEmpty()) {
        status(refusal);
        return;
    }
    // The box opens with the keyword of the last conversion. An empty answer does not overwrite
    // that saved keyword, but it is still what RunG2X receives.
    const QString pattern = ui::dialogs().inputBox(this, QStringLiteral("请输入媒体文件名关键字："),
                                                   QStringLiteral("媒体文件匹配选项"),
                                                   settings::GetSetting(QStringLiteral("G2X_Pattern")));
    if (!pattern.isEmpty()) settings::SaveSetting(QStringLiteral("G2X_Pattern"), pattern);
    // Each issue of the set is current while its files are mapped.
    kit::GenRunHold hold(*this, services_, kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    // The hold is taken after the input box has closed, so the shared tables are not blocked while
    // the user types. It omits the DrawTable that cmdInt asks for.
    if (!hold) return;
    status(QStringLiteral("批量媒体数据转换... 按ESC中止。"));
    const G2XResult r = RunG2X(in, pattern, hooks());
    status(r.status);
    runEnded();
}

// A plain click cancels. With a modifier held, the click shows or hides the repeat field and does
// nothing else.
void frmIntHarnel::cmdCancel_MouseUp(int shift) {
    if (shift & 7) {
        txtRepeat->setVisible(!txtRepeat->isVisible());
        return;
    }
    cancel();
}

void frmIntHarnel::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择智能媒体存放目录："));
}

// Loads conditions from a chosen file into the form.
void frmIntHarnel::cmdImport_MouseUp() {
    if (busy()) return;
    const QString last = settings::GetSetting(hw::kFilterFileKey);
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开媒体过滤条件");
    // A remembered file that has since been deleted or moved is not offered again.
    req.fileName = QFile::exists(last) ? last : QString();
    req.filters = hw::filters();
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || !QFile::exists(r.files.front())) return;
    // Starting from the present form means that fields which the import does not change keep their
    // contents.
    HarnelGenValues v = values();
    std::vector<int32_t> chosen;
    // The path is remembered after a successful import alone, but setValues below runs in both
    // cases, so whatever the import put into v by then is shown.
    if (ImportGenConditionsEx(r.files.front(), hw::issueFile(), v, chosen, services_)) {
        settings::SaveSetting(hw::kFilterFileKey, r.files.front());
    }
    setValues(v);
    issues->LoadChosenIssues();
}

// Saves the form's conditions to a chosen file. The dialog asks before replacing an existing one,
// and the path is remembered only if the export succeeds.
void frmIntHarnel::cmdExport_MouseUp() {
    if (busy()) return;
    const QString last = settings::GetSetting(hw::kFilterFileKey);
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出媒体过滤条件");
    req.fileName = QFile::exists(last) ? last : QString();
    req.filters = hw::filters();
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    if (ExportGenConditionsEx(r.files.front(), hw::issueFile(), values(), services_))
        settings::SaveSetting(hw::kFilterFileKey, r.files.front());
}

// Loads the saved conditions once in the life of the window.
void frmIntHarnel::firstActivate() {
    if (!firstActivate_) return;
    // Cleared before the work begins, so neither an error nor a second show event during the
    // loading can start it again.
    firstActivate_ = false;
    try {
        // Begins with the defaults of buildUi. If reading the file throws, setValues is skipped
        // and those defaults stay on the form.
        HarnelGenValues v = values();
        OpenHarnelConditions(ConditionFile(), hw::issueFile(), v);
        setValues(v);
    } catch (...) {
    }
    issues->LoadChosenIssues();
}

// Show events come again when a hidden window reappears; the flag in firstActivate keeps later
// ones from overwriting the user's edits.
void frmIntHarnel::showEvent(QShowEvent* e) {
    ui::ToolWindow::showEvent(e);
    firstActivate();
}

void frmIntHarnel::unload() {
    // Closing, each step on its own: histories, position, conditions.
    const text::WriteFailures failures;
    // A separate try for each step lets the position and the conditions be saved even if the
    // histories fail.
    try {
        panel->saveHistories(hw::mediaHistoryFile(), hw::authorHistoryFile(), hw::kMediaKey, hw::kAuthorKey);
    } catch (...) {
    }
    try {
        // geometry leaves out the window frame, just as setGeometry in the constructor does, so
        // the window does not creep by the height of its title bar from one opening to the next.
        const QRect g = geometry();
        settings::SaveSetting(
            hw::kPositionKey,
            QStringLiteral("%1~%2~%3~%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
    } catch (...) {
    }
    try {
        SaveHarnelConditions(ConditionFile(), hw::issueFile(), values());
    } catch (...) {
    }
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed() && services_) services_->SetPanelText(failures.text());
}

// Windows opened through this registration keep the address of services, so it has to outlive
// them.
void RegisterIntHarnelWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmIntHarnel>(QStringLiteral("frmIntHarnel"), &services);
}

}  // namespace batchgen
