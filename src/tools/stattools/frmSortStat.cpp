/*
 * Runs two batch jobs over two file lists: one sorts media files by chosen issues and sort keys,
 * the other counts hits and appends summary rows that can be exported as a table or as filter
 * conditions. Both jobs take a run scope, disable the controls that could disturb them, and hand
 * the engine hooks for progress and message-loop turns. The summary lives in the same list as the
 * files, so it is removed before the rows change. Settings load during construction and are saved
 * once by unload, which also carries the chosen issues over to the next window.
 */
#include "tools/stattools/frmSortStat.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "tools/stattools/SortStatBatchSort.h"
#include "tools/stattools/SortStatEngine.h"
#include "tools/stattools/SortStatPanels.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace stattools {

namespace frmSortStat_detail {

// Serves as both the object name and the registered window name, so the two stay equal.
const QString kSortStatWindowName = QStringLiteral("frmSortStat");

// What the window keeps for the program run: the issues last read from the issue dialog.
struct SortStatMemory {
    // Tells "no window has closed yet" from "closed with an empty choice"; in the first case the
    // issue panel keeps its own starting state.
    bool chosenSet = false;
    std::vector<int32_t> chosen;
};
// One instance for the whole program, built at the first call. It is returned by reference because
// unload writes into it and the next constructor reads it.
SortStatMemory& sortStatMemory() {
    static SortStatMemory m;
    return m;
}

// The order is binding: the index is the box number, the bit in SortKeyMask and the place in the
// saved "~" text. Entries 0 to 6 ascend and 7 to 13 are the same keys descending, so i and i + 7
// belong together. Moving a caption would give old settings another meaning.
const char16_t* const kSortKeyBoxCaptions[14] = {u"3升",  u"1升",      u"0升",  u"首升",    u"次升",
                                                 u"末升", u"期望值升", u"3降",  u"1降",     u"0降",
                                                 u"首降", u"次降",     u"末降", u"期望值降"};

// Disables controls while a run goes on and gives them back as they were.
class SortStatRunLock {
public:
    // The former state is noted before disabling, so a control that was already off stays off
    // after the run. Null entries are skipped.
    explicit SortStatRunLock(const QList<QWidget*>& widgets) {
        for (QWidget* w : widgets) {
            if (!w) continue;
            saved_.push_back({QPointer<QWidget>(w), w->isEnabled()});
            w->setEnabled(false);
        }
    }
    // The message loop turns during a run, so a widget may be gone by now; its QPointer is then
    // null and is passed over.
    ~SortStatRunLock() {
        for (const auto& [w, on] : saved_)
            if (w) w->setEnabled(on);
    }
    // A copy would give the controls back when it dies, while the run is still going on.
    SortStatRunLock(const SortStatRunLock&) = delete;
    SortStatRunLock& operator=(const SortStatRunLock&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> saved_;
};

// Writes the numbers that checkStateOf reads back, with 2 for a grayed box.
QString checkStateText(const QCheckBox* b) {
    switch (b->checkState()) {
        case Qt::Checked:
            return QStringLiteral("1");
        case Qt::PartiallyChecked:
            return QStringLiteral("2");
        default:
            return QStringLiteral("0");
    }
}

// A stored check-box state: 0, 1 or 2 (grayed); anything else is none.
std::optional<Qt::CheckState> checkStateOf(const QString& part) {
    // The number must match exactly: 3 gives none, as does text that is no number, and the caller
    // then leaves that box as it is.
    const std::optional<double> v = vb::parseNumber(part);
    if (!v) return std::nullopt;
    if (*v == 0) return Qt::Unchecked;
    if (*v == 1) return Qt::Checked;
    if (*v == 2) return Qt::PartiallyChecked;
    return std::nullopt;
}

}  // namespace frmSortStat_detail

using namespace frmSortStat_detail;

// The order matters: binding needs the widgets that buildUi creates, and load() needs the
// bindings. The remembered issues are applied after load(), so the choice from this program run
// has the last word.
frmSortStat::frmSortStat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(kSortStatWindowName);
    setWindowTitle(QStringLiteral("批量媒体排序与统计"));
    buildUi();
    bindSettings();
    binder_.load();
    const SortStatMemory& mem = sortStatMemory();
    if (mem.chosenSet) fraIssue->setChosenIssues(mem.chosen);
    titleBar_.Attach(this);
}

// Covers a window destroyed without having been closed; after a normal unload the unloaded_ flag
// makes this call return at once.
frmSortStat::~frmSortStat() { unload(); }

// Creates the controls with their default values and connects them. The values set here last until
// bindSettings and load() replace those that have a stored setting.
void frmSortStat::buildUi() {
    // ---- the two lists
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 排序媒体 "), this), "fraFile");
    lvwFile_ = new panel::FileListPanel(SortStatFileListVariant(), main_, fraFile);
    lvwFile_->view()->setObjectName(QStringLiteral("lvwFile"));
    (new QVBoxLayout(fraFile))->addWidget(lvwFile_);

    auto* fraStat = ui::Named(new QGroupBox(QStringLiteral(" 统计媒体 "), this), "fraStat");
    lvwStat_ = new panel::FileListPanel(SortStatStatListVariant(), main_, fraStat);
    lvwStat_->setObjectName(QStringLiteral("panelStat"));
    lvwStat_->view()->setObjectName(QStringLiteral("lvwStat"));
    (new QVBoxLayout(fraStat))->addWidget(lvwStat_);
    // The summary describes the rows above it, so it is dropped before the file rows change;
    // otherwise stale totals would stay below a different set of files.
    lvwStat_->setBeforeRowsChange([this] { RemoveStatSummary(); });
    // Sorting is refused while a summary is present: it would scatter the summary rows among the
    // files, and RemoveStatSummary relies on finding them at the end.
    lvwStat_->setSortGuard([this] { return !HasStatSummary(); });
    lvwStat_->fitColumns();
    for (panel::FileListPanel* p : {lvwFile_, lvwStat_})
        connect(p, &panel::FileListPanel::filesChosen, this, [this](const QStringList& files) {
            // A single chosen file becomes the name proposed by the next save dialog; choosing
            // several clears the proposal. Both lists share this one field.
            dialogFile_ = files.size() == 1 ? files.front() : QString();
        });

    // ---- sort settings
    auto* fraIssueBox = ui::Named(new QGroupBox(QStringLiteral(" 排序设置 "), this), "fraIssue");
    auto* sg = new QGridLayout(fraIssueBox);
    fraIssue = new kit::IssueRangePanel(fraIssueBox);
    fraIssue->setObjectName(QStringLiteral("fraIssueRange"));
    fraIssue->setTitle(QString());
    fraIssue->setFlat(true);
    fraIssue->setStyleSheet(QStringLiteral("QGroupBox { border: 0px; margin-top: 0px; }"));
    fraIssue->cmdSelect->setAutoDefault(false);
    sg->addWidget(new QLabel(QStringLiteral("排序期次："), fraIssueBox), 0, 0, Qt::AlignTop);
    sg->addWidget(fraIssue, 0, 1);

    chkExclude = ui::Named(new QCheckBox(QStringLiteral("媒体唯一化"), fraIssueBox), "chkExclude");
    chkExclude->setChecked(true);
    sg->addWidget(chkExclude, 1, 1);

    sg->addWidget(new QLabel(QStringLiteral("排序项目："), fraIssueBox), 2, 0, Qt::AlignTop);
    auto* keys = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        QCheckBox* b = new QCheckBox(QString::fromUtf16(kSortKeyBoxCaptions[i]), fraIssueBox);
        b->setObjectName(QStringLiteral("chkSort%1").arg(i));
        b->setChecked(true);
        chkSort[size_t(i)] = b;
        // Seven boxes to a row, which puts each descending key under its ascending one: index 9
        // goes to row 1, column 2, right below index 2.
        keys->addWidget(b, i / 7, i % 7);
    }
    lblCheck = ui::Named(new QLabel(QStringLiteral("√"), fraIssueBox), "lblCheck");
    lblUnCheck = ui::Named(new QLabel(QStringLiteral("×"), fraIssueBox), "lblUnCheck");
    for (QLabel* l : {lblCheck, lblUnCheck}) {
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so the mouse release is caught in eventFilter.
        l->installEventFilter(this);
    }
    keys->addWidget(lblCheck, 0, 7);
    keys->addWidget(lblUnCheck, 1, 7);
    sg->addLayout(keys, 2, 1);

    auto* slice = new QHBoxLayout;
    slice->addWidget(new QLabel(QStringLiteral("从第"), fraIssueBox));
    txtFrom = ui::Named(new QLineEdit(QStringLiteral("1"), fraIssueBox), "txtFrom");
    txtFrom->setFixedWidth(56);
    slice->addWidget(txtFrom);
    slice->addWidget(ui::Named(new QLabel(QStringLiteral("条始，连续选取"), fraIssueBox), "lblSort"));
    txtSize = ui::Named(new QLineEdit(QStringLiteral("50%"), fraIssueBox), "txtSize");
    txtSize->setFixedWidth(56);
    slice->addWidget(txtSize);
    slice->addStretch();
    sg->addLayout(slice, 3, 1);
    ui::filterKeys(txtFrom, util::kCountKeys);
    // The size takes a percent sign besides the count keys, since it may be a share such as the
    // default 50%.
    ui::filterKeys(txtSize, util::kCountKeys + QLatin1Char('%'));

    sg->addWidget(new QLabel(QStringLiteral("输出目录："), fraIssueBox), 4, 0);
    auto* outRow = new QHBoxLayout;
    txtOutput = ui::Named(new QLineEdit(fraIssueBox), "txtOutput");
    txtOutput->setMinimumWidth(240);
    cmdBrowse = ui::makeMouseUpButton(fraIssueBox, "cmdBrowse", QStringLiteral("..."));
    cmdBrowse->setFixedWidth(32);
    outRow->addWidget(txtOutput, 1);
    outRow->addWidget(cmdBrowse);
    sg->addLayout(outRow, 4, 1);
    chkCombine = ui::Named(new QCheckBox(QStringLiteral("合并文件"), fraIssueBox), "chkCombine");
    sg->addWidget(chkCombine, 5, 1);
    sg->setColumnStretch(1, 1);
    sg->setRowStretch(6, 1);

    // ---- buttons
    cmdSort = ui::makeMouseUpButton(this, "cmdSort", QStringLiteral("批量排序"));
    cmdStat = ui::makeMouseUpButton(this, "cmdStat", QStringLiteral("批量统计"));
    cmdExport = ui::Named(new QPushButton(QStringLiteral("导出统计结果"), this), "cmdExport");
    cmdExp2Filter = ui::makeMouseUpButton(this, "cmdExp2Filter", QStringLiteral("导出为过滤条件"));
    cmdCancel = ui::makeMouseUpButton(this, "cmdCancel", QStringLiteral("取  消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The casts give the braced list one element type; cmdExport is a plain QPushButton and the
    // others are MouseUpButton, so deduction would fail without them.
    for (QPushButton* b : {static_cast<QPushButton*>(cmdSort), static_cast<QPushButton*>(cmdStat), cmdExport,
                           static_cast<QPushButton*>(cmdExp2Filter), static_cast<QPushButton*>(cmdCancel)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    cmdBrowse->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(fraFile, 1);
    top->addWidget(fraIssueBox, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addWidget(fraStat, 1);
    root->addLayout(buttons);

    // The modifier keys arrive with the mouse-up signal and are passed on, because cmdSort_MouseUp
    // and cmdCancel_MouseUp act differently with them. The other handlers drop them.
    connect(cmdSort, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdSort_MouseUp(shift); });
    connect(cmdStat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStat_MouseUp(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdExp2Filter, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExp2Filter_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    resize(960, 680);
}

void frmSortStat::bindSettings() {
    const QString p = QStringLiteral("Velsprin_");
    // This prefix is part of the stored keys, so changing it would make the window ignore settings
    // saved earlier.
    binder_.custom(
        p + QStringLiteral("txtOutput"),
        [this](const QString& v) {
            if (const auto t = settings::ParseNonEmptyText(v)) txtOutput->setText(*t);
        },
        [this] { return util::TrimBlanks(txtOutput->text()); });
    fraIssue->bind(binder_, QStringLiteral("Velsprin"));
    binder_.check(chkExclude, p + QStringLiteral("chkExclude"));
    binder_.number(txtFrom, p + QStringLiteral("txtFrom"));
    binder_.text(txtSize, p + QStringLiteral("txtSize"));
    binder_.check(chkCombine, p + QStringLiteral("chkCombine"));
    // The 14 states joined by "~": each part that is a check state applies to its box alone.
    binder_.custom(
        p + QStringLiteral("chkSort"),
        [this](const QString& v) {
            // A text that ParseParts does not accept for 14 parts changes no box. Within an
            // accepted text, an invalid part skips just its own box.
            const std::optional<QStringList> parts = settings::ParseParts(v, 14);
            if (!parts) return;
            for (int i = 0; i < 14; ++i)
                if (const auto state = checkStateOf((*parts)[i])) chkSort[size_t(i)]->setCheckState(*state);
        },
        [this] {
            QStringList parts;
            // Box 0 ticked, box 1 clear and box 2 grayed start the text as 1~0~2.
            for (const QCheckBox* b : chkSort) parts << checkStateText(b);
            return parts.join(QLatin1Char('~'));
        });
    binder_.position(this, p + QStringLiteral("frmPos_0"));
}

void frmSortStat::status(const QString& text) {
    // Without a main window the text is dropped, so callers need no check of their own.
    if (main_) main_->SetPanelText(text);
}

void frmSortStat::Form_Activate() {
    lvwFile_->activate();
    lvwStat_->activate();
}

void frmSortStat::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // A run gives the message loop turns, so the window can be activated in the middle of one; the
    // busy test keeps the lists from being activated under it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !busy()) Form_Activate();
}

bool frmSortStat::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && (o == lblCheck || o == lblUnCheck)) {
        // The modifiers are taken from the event, so they are those of the moment of release. The
        // cast is valid because the event type was tested above.
        const int shift = ui::shiftMaskOf(static_cast<QMouseEvent*>(e)->modifiers());
        if (o == lblCheck)
            lblCheck_MouseUp(shift);
        else
            lblUnCheck_MouseUp(shift);
        // Marks the release as handled, so the label itself does not receive it.
        return true;
    }
    return ui::ToolWindow::eventFilter(o, e);
}

// With any modifier held, both labels do the same thing: they invert the boxes and ignore the on
// argument. A grayed box counts as not ticked and so becomes ticked. Without a modifier all boxes
// take the state given by on.
void frmSortStat::setAllSortKeys(int shift, bool on) {
    for (QCheckBox* b : chkSort) {
        if (shift != 0)
            b->setCheckState(b->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else
            b->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void frmSortStat::lblCheck_MouseUp(int shift) { setAllSortKeys(shift, true); }
void frmSortStat::lblUnCheck_MouseUp(int shift) { setAllSortKeys(shift, false); }

// Box j sets bit j: boxes 0, 2 and 7 give 1 + 4 + 128 = 133. A grayed box does not count as
// chosen, although its state is saved.
uint32_t frmSortStat::SortKeyMask() const {
    uint32_t mask = 0;
    for (int j = 0; j < 14; ++j)
        if (chkSort[size_t(j)]->checkState() == Qt::Checked) mask |= 1u << j;
    return mask;
}

// Both runs block both start buttons. Statistics also lock their list, since results are written
// into it by row number, and the two exports that read it. A sort works on file names copied
// beforehand, so the lists stay usable.
QList<QWidget*> frmSortStat::runLockedWidgets(bool statistics) const {
    QList<QWidget*> w{cmdSort, cmdStat};
    if (statistics) w << lvwStat_ << cmdExport << cmdExp2Filter;
    return w;
}

void frmSortStat::cmdBrowse_MouseUp() {
    const QString current = txtOutput->text();
    // The dialog starts in the typed folder if that exists; otherwise it gets no starting folder.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择输出文件夹："), start);
    chosen = util::TrimNull(chosen);
    // A cancelled dialog or a folder that does not exist leaves the output field as it was.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    txtOutput->setText(chosen);
}

// The masks are compared for equality, so Shift alone shows the column widths and Ctrl alone the
// mapped text, while both together fall through to cancel().
void frmSortStat::cmdCancel_MouseUp(int shift) {
    if (shift == ui::kShiftMask) {
        ui::dialogs().messageBox(this, GetColumnWidths(lvwFile_->view()), ui::kOkOnly, windowTitle());
        return;
    }
    if (shift == ui::kCtrlMask) {
        ui::dialogs().messageBox(this, MappedAidText(), ui::kOkOnly, windowTitle());
        return;
    }
    cancel();
}

// Every way out returns text for the message box: the mapped medium, a note naming the file when
// nothing was loaded, or a note when Map2X reports an error. A vb::Error from the mapping
// therefore does not reach the mouse handler.
QString frmSortStat::MappedAidText() {
    const QString path = app::AppFolder() + QStringLiteral("x_061.txt");
    groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
    if (group.Count() == 0) return QStringLiteral("没有读到媒体：") + path;
    try {
        group.Map2X();
        return group.MediaTextG(0);
    } catch (const vb::Error&) {
        return QStringLiteral("当前期次没有赔率数据，无法映射。");  // no odds order to map by
    }
}

// Gives one "title=width" line per column, with the width multiplied by 15: a section of 100 is
// listed as 1500. A widget that is no QTreeWidget gives an empty string.
QString frmSortStat::GetColumnWidths(const QWidget* list) {
    const auto* tree = qobject_cast<const QTreeWidget*>(list);
    if (!tree) return {};
    QString out;
    for (int c = 0; c < tree->columnCount(); ++c)
        out += tree->headerItem()->text(c) + QLatin1Char('=') +
               QString::number(tree->header()->sectionSize(c) * 15) + QStringLiteral("\r\n");
    return out;
}

// ---- the statistics list -----------------------------------------------------------------

bool frmSortStat::HasStatSummary() const {
    // The presence of a summary is read from the first column of the list each time, so there is
    // no flag that could fall out of step with the rows.
    QStringList names;
    for (int i = 0; i < lvwStat_->rowCount(); ++i) names << lvwStat_->rowText(i, 0);
    // The qualification is needed: inside the class the bare name finds this member, which takes
    // no argument.
    return stattools::HasStatSummary(names);
}

void frmSortStat::RemoveStatSummary() {
    if (!HasStatSummary()) return;
    QTreeWidget* v = lvwStat_->view();
    // Takes the last row four times, recounting in between: with 10 rows, indexes 9, 8, 7 and 6
    // go. takeTopLevelItem hands over ownership, hence the delete. The test above keeps this from
    // eating file rows.
    for (int k = 0; k < 4; ++k) delete v->takeTopLevelItem(v->topLevelItemCount() - 1);
}

// Puts the path in front of the cells, so index 0 is the list's first column and the rows line up
// with the header titles in WriteStatTable.
std::vector<QStringList> frmSortStat::StatRows() const {
    std::vector<QStringList> out;
    for (const panel::ListRow& r : lvwStat_->rows()) out.push_back(QStringList{r.path} + r.cells);
    return out;
}

void frmSortStat::cmdStat_MouseUp() {
    // Each file's issue record is loaded and read after turns of the message loop.
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::IssueTable});
    if (!run) return;
    const SortStatRunLock lock(runLockedWidgets(true));
    run.exec([&] {
        // The old summary goes before the paths are read, so the new one can be appended directly
        // below the file rows.
        RemoveStatSummary();
        // Read once before the first message-loop turn, so all files are counted against the same
        // text even if the box is edited during the run.
        const QString box = main_ ? main_->ResultBoxText() : QString();
        const QStringList paths = lvwStat_->GetListFiles();
        if (paths.isEmpty()) {
            run.setStatus(QStringLiteral("统计媒体列表为空，无法统计。"));
            return;
        }
        // hooks.row finds its row by index, so a sort during the run would put results beside the
        // wrong file.
        lvwStat_->stopSorting();
        run.startProgress(int32_t(paths.size()), true, QStringLiteral("媒体分布命中统计"));
        QTreeWidget* view = lvwStat_->view();
        const ui::RedrawLock redraw(view);
        SortStatRunHooks hooks;
        hooks.progress = [&run](int32_t i) { run.setProgress(i); };
        hooks.row = [view](int32_t row, const QStringList& cells) {
            // Column 0 holds the path, so cells[0] goes to column 1. A row that no longer exists
            // is skipped.
            if (QTreeWidgetItem* it = view->topLevelItem(row))
                for (int c = 0; c < cells.size(); ++c) it->setText(c + 1, cells[c]);
        };
        hooks.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        // The call is evaluated once and does the whole count before the loop starts; the hooks
        // fill the file rows meanwhile. What it returns are the rows appended below, which start
        // at column 0.
        for (const QStringList& r : RunSortStatistics(paths, box, hooks)) {
            auto* it = new QTreeWidgetItem(view);
            for (int c = 0; c < r.size(); ++c) it->setText(c, r[c]);
        }
        lvwStat_->fitColumns();
        run.setStatus(QStringLiteral("媒体分布命中统计完毕。"));
    });
}

// ---- exports -------------------------------------------------------------------------------

QString frmSortStat::askSaveName(const QString& title) {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = title;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.filterIndex = 0;
    req.fileName = dialogFile_;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return {};
    dialogFile_ = r.files.front();
    return dialogFile_;
}

util::ListedInputs frmSortStat::listedInputs() const {
    return util::ListedInputs(lvwStat_->GetListFiles() + lvwFile_->GetListFiles());
}

// Returns the number of rows written. 0 stands for a failed write as well as for an empty list, so
// a caller must rule out the empty list first, as cmdExport_Click does.
int frmSortStat::WriteStatTable(const QString& path) {
    const ui::RedrawLock redraw(lvwStat_->view());
    const std::vector<QStringList> rows = StatRows();
    QStringList titles;
    for (int c = 0; c < lvwStat_->view()->columnCount(); ++c)
        titles << lvwStat_->view()->headerItem()->text(c);
    if (!text::writeTextAtomic(path, StatTableText(titles, rows))) return 0;
    return int(rows.size());
}

void frmSortStat::cmdExport_Click() {
    if (busy()) return;
    if (lvwStat_->rowCount() == 0) {
        status(QStringLiteral("统计媒体列表为空，无法导出。"));
        return;
    }
    const QString path = askSaveName(QStringLiteral("统计结果保存为"));
    if (path.isEmpty()) return;
    util::ListedInputs listed = listedInputs();
    // The name to write is the one outputName returns, which need not be the one typed; the same
    // object then words the success message.
    const QString target = listed.outputName(path);
    // The condition writes the file before either text is built, so lastWriteError() speaks of
    // this write.
    status(WriteStatTable(target) > 0
               ? listed.doneText(QStringLiteral("统计结果保存完毕。"))
               : text::failedWriteText(QStringLiteral("统计结果保存失败。"), target, text::lastWriteError()));
}

// Qualified so that the free function is called; the bare name would find this member again.
QString frmSortStat::BuildStatConditions() const { return stattools::BuildStatConditions(StatRows()); }

void frmSortStat::cmdExp2Filter_MouseUp() {
    if (busy()) return;
    // File rows alone are not enough here: the conditions need a finished count, and the summary
    // is the sign of one.
    if (!HasStatSummary()) {
        status(QStringLiteral("尚未统计，无法导出为过滤条件。"));
        return;
    }
    const QString path = askSaveName(QStringLiteral("过滤条件保存为"));
    if (path.isEmpty()) return;
    util::ListedInputs listed = listedInputs();
    const QString target = listed.outputName(path);
    QString why;
    // The write runs first and can fill why, which is read in the failure branch alone.
    status(text::writeTextAtomic(target, BuildStatConditions(), &why)
               ? listed.doneText(QStringLiteral("Kastimor过滤条件保存完毕。"))
               : text::failedWriteText(QStringLiteral("Kastimor过滤条件保存失败。"), target, why));
}

// ---- the batch sort ------------------------------------------------------------------------

void frmSortStat::cmdSort_MouseUp(int shift) {
    if (busy()) return;
    // All inputs are copied out of the controls before the run starts, so edits made during its
    // message-loop turns do not change a sort under way.
    SortStatSortInput in;
    in.outputText = txtOutput->text();
    try {
        in.issues = fraIssue->GetIssueSet();
    } catch (const vb::Error& e) {
        // The error is not reported here but travels with the other inputs into CheckSortStatSort,
        // which words the refusals.
        in.issuesError = e;  // a bound beyond a Long
    }
    in.keyMask = SortKeyMask();
    in.fromText = txtFrom->text();
    in.sizeText = txtSize->text();
    {
        const ui::RedrawLock redraw(lvwFile_->view());
        in.files = lvwFile_->GetListFiles();
    }
    in.listed = lvwStat_->GetListFiles();
    in.unique = chkExclude->isChecked();
    in.merge = chkCombine->isChecked();
    // Any modifier key sets this, not Shift in particular.
    in.byKey = shift != 0;
    SortStatSortJob job;
    // The check comes before the run scope, so a refused sort locks nothing. An empty text means
    // accepted, with job filled in for the run.
    const QString refused = CheckSortStatSort(in, job);
    if (!refused.isEmpty()) {
        status(refused);
        return;
    }
    // Each file is sorted under every chosen issue in turn, made current across the turns.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    // Declared after the run scope and so destroyed before it: the buttons come back while the run
    // still counts as going on.
    const SortStatRunLock lock(runLockedWidgets(false));
    run.exec([&] {
        SortStatSortHooks hooks;
        hooks.startProgress = [&run](int32_t n, const QString& caption) {
            run.startProgress(n, true, caption);
        };
        hooks.progress = [&run](int32_t v) { run.setProgress(v); };
        hooks.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        // Passed as a pointer, so a stop requested during a message-loop turn can be seen by the
        // running sort.
        hooks.stop = &stopFlag();
        run.setStatus(RunSortStatSort(in.files, job, hooks).status);
    });
}

// Runs once, from the close or from the destructor. Each saving step has its own try block, so one
// that fails does not keep the next from running, and no exception from them leaves the
// destructor, which would end the program.
void frmSortStat::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Has to exist before the saving steps, as it gathers their failed writes for the message at
    // the end.
    const text::WriteFailures failures;
    try {
        lvwFile_->unload();
    } catch (...) {
    }
    try {
        lvwStat_->unload();
    } catch (...) {
    }
    try {
        binder_.save();
    } catch (...) {
    }
    SortStatMemory& mem = sortStatMemory();
    // Set even when the choice is empty, so the next window takes over the empty choice too.
    mem.chosenSet = true;
    mem.chosen = fraIssue->chosenIssues();
    // The window is closing: the side files that could not be written are said together in the
    // main window (each list's own text would hide the other's).
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
    titleBar_.Detach();
}

void RegisterSortStatWindow(std::function<MainServices*()> services) {
    // A closed window is deleted and a later one is built anew, which is why the chosen issues are
    // kept in sortStatMemory and not in a member.
    ui::AddDeleteOnCloseWindow<frmSortStat>(kSortStatWindowName, services);
}

}  // namespace stattools
