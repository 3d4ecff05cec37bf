/*
 * Builds the window, scans the chosen issues into a table of hits, and shows, sorts, thins and
 * exports the result. A run moves its table into stats_ and fills the list with one row per issue,
 * then a blank row and three summary rows, so issue rows end at row count minus 5. An issue row
 * carries its index into stats_ as row data, and sorting and deleting change the list while the
 * table stays whole. Values typed in the boxes are read when a run or a delete needs them. The
 * scan and the export hold a RunScope and lock the command buttons, because the scan lets window
 * messages through while it works.
 */
#include "tools/stattools/frmAveStat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/mediafilter/FilterFiles.h"
#include "uikit/IssueSelectFile.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace stattools {

namespace frmAveStat_detail {

// Serves both as the object name and as the name the window is registered under.
const QString kAveStatWindowName = QStringLiteral("frmAveStat");

// What the window keeps for the program run: the last export name and the sort state.
struct AveStatMemory {
    // Empty when no export was made yet or the last save dialog was cancelled.
    QString exportFile;
    ui::ColumnSortMemory sort;
};
// The static is made at the first call and lives until the program ends, so a window opened again
// finds the values the closed one left.
AveStatMemory& aveStatMemory() {
    static AveStatMemory m;
    return m;
}

// Disables the commands that a run or an export must not meet, and gives them back.
class AveStatRunLock {
public:
    // The enabled state is noted before the button is disabled, so one that was already off stays
    // off when the lock ends.
    explicit AveStatRunLock(const QList<QWidget*>& widgets) {
        for (QWidget* w : widgets) {
            saved_.push_back({QPointer<QWidget>(w), w->isEnabled()});
            w->setEnabled(false);
        }
    }
    // A widget destroyed during the run leaves a null QPointer here and is skipped.
    ~AveStatRunLock() {
        for (const auto& [w, on] : saved_)
            if (w) w->setEnabled(on);
    }
    // A copy would give the buttons back a second time, possibly while the first lock is still
    // meant to hold them.
    AveStatRunLock(const AveStatRunLock&) = delete;
    AveStatRunLock& operator=(const AveStatRunLock&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> saved_;
};

bool aveStatIsFolder(const QString& f) { return !f.isEmpty() && QFileInfo(f).isDir(); }

// Either kind of slash counts as an ending: "D:/media" becomes "D:/media/", while "D:\media\"
// stays as it is. Empty text would become "/", so both callers test for a folder first.
QString withSlash(QString f) {
    if (!f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f += QLatin1Char('/');
    return f;
}

// The "数学偏差" column is held to 910 twips.
constexpr int kLastColumnPixels = 910 / 15;

}  // namespace frmAveStat_detail

using namespace frmAveStat_detail;

// The order matters: buildUi makes the controls with their default texts, bindSettings ties them
// to setting names, and load then puts stored values over the defaults. The chosen issues and the
// filter file are not read here but at the first activation.
frmAveStat::frmAveStat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(kAveStatWindowName);
    setWindowTitle(QStringLiteral("媒体平均命中统计"));
    showFilterDialog_ = [] {
        ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmFilterSetting"));
    };
    buildUi();
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
}

// Within a destructor the call reaches this class's unload, and its flag makes a second call do
// nothing.
frmAveStat::~frmAveStat() { unload(); }

// The texts given to the boxes here are defaults, which stand where no stored setting replaces
// them.
void frmAveStat::buildUi() {
    auto* fraParam = ui::Named(new QGroupBox(QStringLiteral(" 参数设置 "), this), "fraParam");
    auto* g = new QGridLayout(fraParam);
    g->addWidget(new QLabel(QStringLiteral("媒体目录："), fraParam), 0, 0);
    txtMediaRoot = ui::Named(new QLineEdit(app::StoreRoot(), fraParam), "txtMediaRoot");
    cmdMediaRoot = ui::Named(new QPushButton(QStringLiteral("浏览"), fraParam), "cmdMediaRoot");
    auto* rootRow = new QHBoxLayout;
    rootRow->addWidget(txtMediaRoot, 1);
    rootRow->addWidget(cmdMediaRoot);
    g->addLayout(rootRow, 0, 1, 1, 3);

    g->addWidget(new QLabel(QStringLiteral("统计期次："), fraParam), 1, 0, Qt::AlignTop);
    fraIssue = new kit::IssueRangePanel(fraParam);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    fraIssue->setTitle(QString());
    // The panel sits inside the parameter group, so its own title and border are removed to avoid
    // a frame within a frame.
    fraIssue->setFlat(true);
    fraIssue->setStyleSheet(QStringLiteral("QGroupBox { border: 0px; margin-top: 0px; }"));
    fraIssue->cmdSelect->setText(QStringLiteral("期次选择"));
    fraIssue->cmdSelect->setAutoDefault(false);
    // Neither option is on at the start: the range applies until one is chosen.
    for (QRadioButton* b : fraIssue->optIssue) b->setAutoExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive set, so exclusiveness is off while
    // both are cleared and comes back on the next line.
    for (QRadioButton* b : fraIssue->optIssue) b->setChecked(false);
    for (QRadioButton* b : fraIssue->optIssue) b->setAutoExclusive(true);
    // The range text is read with Single bounds, rounded to whole issue numbers.
    fraIssue->setRangeReader([](const QString& text) -> std::vector<int32_t> {
        // Text that GetRange does not accept gives an empty list, and an empty issue list is what
        // cmdStat_MouseUp reports as no issue chosen.
        float lo = 0, hi = 0;
        if (!issueselect::GetRange(text, lo, hi)) return {};
        return kit::ListedIssuesBetween(vb::CLng(lo), vb::CLng(hi));
    });
    g->addWidget(fraIssue, 1, 1, 1, 3);

    chkFilter = ui::Named(new QCheckBox(QStringLiteral("媒体过滤"), fraParam), "chkFilter");
    cmdFilter = ui::Named(new QPushButton(QStringLiteral("设置过滤条件"), fraParam), "cmdFilter");
    lblFilterCount = ui::Named(new QLabel(QStringLiteral("0条"), fraParam), "lblFilterCount");
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(chkFilter);
    filterRow->addWidget(cmdFilter);
    filterRow->addWidget(lblFilterCount);
    filterRow->addSpacing(24);
    opt14R9[0] = ui::Named(new QRadioButton(QStringLiteral("14场"), fraParam), "opt14R9_0");
    opt14R9[1] = ui::Named(new QRadioButton(QStringLiteral("任9场"), fraParam), "opt14R9_1");
    auto* games = new QButtonGroup(this);
    games->addButton(opt14R9[0]);
    games->addButton(opt14R9[1]);
    // One of the two is on from the start and the group keeps it so, which lets cmdStat_MouseUp
    // test the second button alone to tell 9 games from 14.
    opt14R9[0]->setChecked(true);
    filterRow->addWidget(opt14R9[0]);
    filterRow->addWidget(opt14R9[1]);
    filterRow->addStretch();
    g->addLayout(filterRow, 2, 0, 1, 4);

    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("无人中时奖金计为(万元)："), fraParam));
    txtMoney = ui::Named(new QLineEdit(QStringLiteral("501"), fraParam), "txtMoney");
    txtMoney->setFixedWidth(64);
    numbers->addWidget(txtMoney);
    numbers->addSpacing(24);
    numbers->addWidget(new QLabel(QStringLiteral("精确到小数点后位数："), fraParam));
    txtAfterDot = ui::Named(new QLineEdit(QStringLiteral("2"), fraParam), "txtAfterDot");
    txtAfterDot->setFixedWidth(40);
    numbers->addWidget(txtAfterDot);
    numbers->addStretch();
    g->addLayout(numbers, 3, 0, 1, 4);
    g->setColumnStretch(1, 1);
    // The prize may have a fraction, so the point is let through besides the count keys; the
    // number of decimals is whole and does without it.
    ui::filterKeys(txtMoney, util::kCountKeys + QLatin1Char('.'));
    ui::filterKeys(txtAfterDot, util::kCountKeys);

    auto* fraList = ui::Named(new QGroupBox(QStringLiteral(" 统计数据 "), this), "fraList");
    lvwStat = ui::Named(new QTreeView(fraList), "lvwStat");
    model_ = new ui::KeyedListModel(this);
    model_->setHeaders(AveStatColumnTitles());
    lvwStat->setModel(model_);
    lvwStat->setRootIsDecorated(false);
    lvwStat->setUniformRowHeights(true);
    lvwStat->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwStat->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A stretched last section would fill the free width and undo the limit that ShowStatTable
    // puts on the last column.
    lvwStat->header()->setStretchLastSection(false);
    // A header emits sectionClicked only while its sections are clickable. The view's own sorting
    // stays off, since the blank row and the summary must remain at the bottom.
    lvwStat->header()->setSectionsClickable(true);
    connect(lvwStat->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvwStat_ColumnClick(c); });
    (new QVBoxLayout(fraList))->addWidget(lvwStat);
    ui::AutoSizeColumns(lvwStat);

    cmdStat = ui::makeMouseUpButton(this, "cmdStat", QStringLiteral("平均命中统计"));
    cmdExport = ui::makeMouseUpButton(this, "cmdExport", QStringLiteral("导出统计数据"));
    cmdDelete = ui::makeMouseUpButton(this, "cmdDelete", QStringLiteral("清除选定数据"));
    cmdClear = ui::Named(new QPushButton(QStringLiteral("清空统计列表"), this), "cmdClear");
    cmdExit = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("退 出"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b :
         {static_cast<QPushButton*>(cmdStat), static_cast<QPushButton*>(cmdExport),
          static_cast<QPushButton*>(cmdDelete), cmdClear, static_cast<QPushButton*>(cmdExit)}) {
        // In a dialog an auto-default button answers the Enter key, so Enter in a text box could
        // start one of these commands.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    cmdMediaRoot->setAutoDefault(false);
    cmdFilter->setAutoDefault(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(fraParam);
    root->addWidget(fraList, 1);
    root->addLayout(buttons);

    connect(cmdMediaRoot, &QPushButton::clicked, this, [this] { cmdMediaRoot_Click(); });
    connect(cmdFilter, &QPushButton::clicked, this, [this] { cmdFilter_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdStat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStat_MouseUp(); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExport_MouseUp(); });
    connect(cmdDelete, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDelete_MouseUp(); });
    // The exit button passes on the modifier keys, because its handler does something else with
    // Shift; the other handlers do without them.
    connect(cmdExit, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdExit_MouseUp(shift); });
    resize(760, 560);
}

// Must run before binder_.load(). The names are the keys of stored values, so a renamed key no
// longer finds what was saved under the old one.
void frmAveStat::bindSettings() {
    const QString p = QStringLiteral("AveStat_");
    binder_.text(txtMediaRoot, p + QStringLiteral("txtMediaRoot"));
    fraIssue->bind(binder_, QStringLiteral("AveStat"));
    binder_.number(txtAfterDot, p + QStringLiteral("AfterDot"));
    binder_.number(txtMoney, p + QStringLiteral("txtMoney"));
    binder_.position(this, p + QStringLiteral("Position2"));
    binder_.exactOptions({opt14R9[0], opt14R9[1]}, p + QStringLiteral("opt14R9"));
    binder_.check(chkFilter, p + QStringLiteral("chkFilter"));
}

// Without a main window the message is dropped, so callers need no test of their own.
void frmAveStat::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

// Qt sends ActivationChange when the window loses activation as well as when it gains it;
// isActiveWindow picks out the gain.
void frmAveStat::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Activation comes again whenever the user returns to the window, so the flag keeps this reading
// to the first time. It is cleared before the work, so that an activation raised meanwhile does
// not start it again.
void frmAveStat::Form_Activate() {
    if (!firstActivate_) return;
    firstActivate_ = false;
    fraIssue->LoadChosenIssues();
    loadFilter();
}

// Replaces the whole filter, including its error text. A stored error makes cmdStat_MouseUp refuse
// a filtered run until a later load comes back without one.
void frmAveStat::loadFilter() {
    filter_ = LoadAveStatFilter(mediafilter::FilterSettingPath());
    lblFilterCount->setText(QString::number(filter_.condition.FilterCount()) + QStringLiteral("条"));
    if (!filter_.error.isEmpty()) status(filter_.error);
}

// The file is read again after the dialog, whatever was done there. This relies on the callback
// returning after the dialog has closed, which is why the default one shows it modally.
void frmAveStat::cmdFilter_Click() {
    if (showFilterDialog_) showFilterDialog_();
    loadFilter();
}

// A box that names no existing folder opens the dialog without a start folder. Cancelling yields
// no folder, so the box keeps its text.
void frmAveStat::cmdMediaRoot_Click() {
    const QString current = txtMediaRoot->text();
    const QString start = aveStatIsFolder(current) ? current : QString();
    const QString chosen =
        util::TrimNull(ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放根目录："), start));
    if (!aveStatIsFolder(chosen)) return;
    txtMediaRoot->setText(withSlash(chosen));
}

// Text that is not a number counts as 501, the same value the box starts with.
float frmAveStat::noWinnerPrize() const {
    const std::optional<double> v = vb::parseNumber(txtMoney->text());
    return v ? float(*v) : 501.0f;
}

// Text that is not a number counts as 2. The scan calls this inside run.exec, while
// DeleteSelectedRows catches the overflow itself.
int32_t frmAveStat::decimals() const {
    const std::optional<double> v = vb::parseNumber(txtAfterDot->text());
    return v ? vb::CLng(*v) : 2;  // a number beyond a Long raises the overflow: the run ends
}

// Folder, issues and filter are checked in that order, and a failed check leaves with a message
// before anything is locked or the old result touched.
void frmAveStat::cmdStat_MouseUp() {
    if (busy()) return;
    const QString rootText = util::TrimBlanks(txtMediaRoot->text());
    if (!aveStatIsFolder(rootText)) {
        status(QStringLiteral("尚未指定媒体文件夹，或指定的文件夹不存在。"));
        return;
    }
    const QString root = withSlash(rootText);
    std::vector<int32_t> issues;
    try {
        issues = fraIssue->GetIssueSet();
    } catch (const vb::Error&) {
        issues.clear();  // a bound beyond a Long names no issue either
    }
    if (issues.empty()) {
        status(QStringLiteral("尚未指定统计期次。"));
        return;
    }
    const int32_t games = opt14R9[1]->isChecked() ? 9 : 14;
    // A condition file read only in part would filter without its later lines.
    if (chkFilter->isChecked() && !filter_.error.isEmpty()) {
        status(filter_.error);
        return;
    }
    // A ticked box with no conditions counts as no filter, so such a run takes the unfiltered way.
    const bool filterOn = chkFilter->isChecked() && filter_.condition.FilterCount() != 0;

    // The walk makes each chosen issue current across its turns, keeping its record.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    // The buttons must be locked because the yield hook below handles window messages, and a click
    // could otherwise reach them in mid-run. Declared after run, the lock is released before the
    // run scope ends.
    const AveStatRunLock lock({cmdStat, cmdExport, cmdDelete, cmdClear});
    run.exec([&] {
        AveStatHooks hooks;
        hooks.startProgress = [&run](int32_t n, const QString& caption) {
            run.startProgress(n, true, caption);
        };
        hooks.progress = [&run](int32_t v) { run.setProgress(v); };
        hooks.stopProgress = [this] {
            if (main_) main_->StopProgress();
        };
        // Window messages are handled here, so the window repaints and a key press can reach it
        // during the scan.
        hooks.yield = [this] {
            ui::yield();
            if (onRunYield) onRunYield();
        };
        // The address is passed rather than the value, so that a stop requested during a yield can
        // be seen by the scan already going on.
        hooks.stop = &stopFlag();
        IssueHitTable table = ScanIssueHits(root, games, issues, filterOn, filter_, hooks);
        const int32_t n = IssueRowCount(table);
        // An empty result leaves the list and stats_ of the previous run as they were.
        if (n == 0) {
            run.setStatus(QStringLiteral("没有搜索到有效的媒体数据。"));
            return;
        }
        // The two boxes are not locked, so what they hold after the scan counts. An overflow in
        // decimals() throws before stats_ is replaced, and the old list keeps the table it belongs
        // to.
        const float prize = noWinnerPrize();
        const int32_t digits = decimals();
        // A fresh result is summarised over all its rows, 0 to n - 1; DeleteSelectedRows later
        // passes the indexes that are left.
        std::vector<int32_t> rows(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) rows[size_t(i)] = i;
        CalcStatExtremes(table, rows, prize, hooks);
        // The table and the list are replaced together, so that a delete never mixes them.
        stats_ = std::move(table);
        // Counts the issue rows and the three summary rows: 20 issues give a range of 23.
        run.startProgress(n + 3, true, QStringLiteral("显示统计结果"));
        ShowStatTable(stats_, digits, prize);
        run.setStatus(QStringLiteral("媒体命中统计完毕。"));
    });
}

// Fixes the layout the other methods count on. With 20 issues, rows 0 to 19 are issues, row 20 is
// blank and rows 21 to 23 are the summary, 24 rows in all. CalcStatExtremes must have run on the
// table before.
void frmAveStat::ShowStatTable(const IssueHitTable& table, int32_t digits, float prize) {
    const int32_t n = IssueRowCount(table);
    if (n == 0) return;
    const ui::RedrawLock redraw(lvwStat);
    model_->clear();
    model_->beginBatch();
    for (int32_t i = 0; i < n; ++i) {
        ui::KeyedListModel::Row r;
        r.texts = IssueRowCells(table[size_t(i)], digits, prize);
        // The index into the table travels with the row when the list is sorted, and
        // DeleteSelectedRows uses it to find the issue again.
        r.data = i;
        model_->addRow(std::move(r));
        if (main_) main_->SetProgress(i + 1);
    }
    model_->addRow(ui::KeyedListModel::Row{});
    for (int32_t which = 0; which < 3; ++which) {
        ui::KeyedListModel::Row r;
        r.texts = SummaryRowCells(table, which, n, digits);
        // A summary row holds its first cell's text here, not an index, so code that reads indexes
        // must stop at the last issue row.
        r.data = r.texts.value(0);
        model_->addRow(std::move(r));
    }
    model_->endBatch();
    // The columns are sized to their contents first; only then is the last one cut to 60 pixels
    // (910 / 15) if it came out wider.
    ui::AutoSizeColumns(lvwStat);
    QHeaderView* h = lvwStat->header();
    if (h->count() > 0 && h->sectionSize(h->count() - 1) > kLastColumnPixels)
        h->resizeSection(h->count() - 1, kLastColumnPixels);
}

// Writes the summary over its old rows. With 24 rows, m - 4 gives 20 issue rows, and the three
// lines go to rows 21, 22 and 23. CalcStatExtremes must have renewed the figures first.
void frmAveStat::showSummaryRows(int32_t digits) {
    const int m = model_->count();
    for (int32_t which = 0; which < 3; ++which) {
        const QStringList cells = SummaryRowCells(stats_, which, m - 4, digits);
        for (int c = 0; c < cells.size(); ++c) model_->setText(m - 3 + which, c, cells[c]);
    }
}

// ---- operations on a finished list --------------------------------------------------------------

void frmAveStat::cmdExport_MouseUp() {
    if (busy()) return;
    if (model_->count() == 0) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    AveStatMemory& mem = aveStatMemory();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出统计数据");
    req.fileName = mem.exportFile;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog clears the remembered name as well, so the next export starts without a
    // suggestion.
    mem.exportFile = r.accepted && !r.files.isEmpty() ? r.files.front() : QString();
    if (mem.exportFile.isEmpty()) return;
    // Waiting messages, such as the repaint after the dialog, are handled before the writing
    // occupies the thread. The run scope is opened and tested after these turns, not before.
    ui::yield();
    ui::yield();
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    const AveStatRunLock lock({cmdStat, cmdExport, cmdDelete, cmdClear});
    const int32_t written = ExportStatList(mem.exportFile);
    // A negative count marks a failed write; the text is then built from the last write error,
    // read before another write can take place.
    run.setStatus(written >= 0 ? QStringLiteral("导出统计数据：%1行。").arg(written)
                               : text::failedWriteText(QStringLiteral("导出统计数据失败。"), mem.exportFile,
                                                       text::lastWriteError()));
}

// Takes the cells as they are displayed, so the file has the rounding and the row order on screen,
// with the blank row and the summary included. An empty list returns 0 without writing a file.
int32_t frmAveStat::ExportStatList(const QString& path) {
    const int rows = model_->count();
    const int columns = model_->columnCount();
    if (rows == 0 || columns == 0) return 0;
    if (main_) main_->StartProgress(rows + 1, true, QStringLiteral("保存统计数据"));
    std::vector<QStringList> cells;
    cells.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        QStringList r;
        for (int c = 0; c < columns; ++c) r << model_->text(i, c);
        cells.push_back(r);
        // The first row sets 2 and the last sets rows + 1, the end of the range: 24 rows run from
        // 2 to 25.
        if (main_) main_->SetProgress(i + 2);
    }
    int32_t written = 0;
    // The number reported to the user is set by this call, not taken from the row count.
    const QString content = AveStatExportText(model_->headers(), cells, written);
    const bool ok = text::writeTextAtomic(path, content);
    if (main_) main_->StopProgress();
    return ok ? written : -1;
}

void frmAveStat::cmdDelete_MouseUp() {
    if (busy()) return;
    if (ui::LvwSelectedCount(lvwStat) > 0) DeleteSelectedRows();
}

// Removes rows from the list alone; stats_ keeps its full set, and the summary is calculated again
// over the indexes still listed.
void frmAveStat::DeleteSelectedRows() {
    // The summary rows are written again with the decimals: a number beyond a Long there
    // deletes nothing and says the overflow.
    int32_t digits = 2;
    try {
        digits = decimals();
    } catch (const vb::Error& e) {
        status(e.description);
        return;
    }
    const int n = model_->count();
    QList<int> doomed;
    // The last four rows are the blank one and the summary and cannot be deleted: with 24 rows, a
    // selected row counts up to row 19.
    for (const QModelIndex& i : lvwStat->selectionModel()->selectedRows())
        if (i.row() <= n - 5) doomed << i.row();
    // The rows are collected first and removed in one call, because removing them singly would
    // shift the numbers of those still to go.
    model_->removeRows(doomed);
    const int m = model_->count();
    if (m < 5) return;
    std::vector<int32_t> rows;
    // After a sort the list position no longer equals the table index, so the index is taken from
    // the row data.
    for (int r = 0; r <= m - 5; ++r) rows.push_back(model_->row(r).data.toInt());
    const float prize = noWinnerPrize();
    try {
        // The empty hooks mean no progress and no yield, so no window message comes between the
        // removal and the new summary.
        CalcStatExtremes(stats_, rows, prize, {});
    } catch (const vb::Error& e) {
        // An error may carry a number without a text; the standard text for that number is shown
        // then.
        status(e.description.isEmpty() ? vb::standardDescription(e.number) : e.description);
        return;
    }
    showSummaryRows(digits);
    status(QStringLiteral("删除统计数据：%1条。").arg(doomed.size()));
}

// Empties the list and leaves stats_ alone. Export, sort and delete go by the list, so they find
// nothing to work on afterwards.
void frmAveStat::cmdClear_Click() {
    if (busy()) return;
    model_->clear();
    status(QStringLiteral("统计数据删除完毕。"));
}

void frmAveStat::lvwStat_ColumnClick(int column) {
    // Four rows would be the blank one and the summary alone. The test comes before the click is
    // recorded, so clicking an empty list does not turn the remembered direction.
    if (model_->count() <= 4) return;
    const Qt::SortOrder order = aveStatMemory().sort.click(column);
    SortStatList(column, order == Qt::DescendingOrder ? 1 : 0);
}

// Sorts the issue rows in place and leaves the last four rows where they are; order 1 is
// descending. Texts and row data are copied out first, since writing the new order overwrites rows
// that are still needed.
void frmAveStat::SortStatList(int column, int order) {
    const int n = model_->count();
    const int columns = model_->columnCount();
    if (n <= 4 || columns == 0) return;
    const ui::RedrawLock redraw(lvwStat);
    std::vector<QStringList> cells;
    std::vector<QVariant> tags;
    for (int i = 0; i <= n - 5; ++i) {
        QStringList r;
        for (int c = 0; c < columns; ++c) r << model_->text(i, c);
        cells.push_back(r);
        tags.push_back(model_->row(i).data);
    }
    // The result names the source row for each place: {2, 0, 1} puts the old row 2 on top. Without
    // a result the list stays as it is.
    const std::optional<std::vector<int32_t>> sorted = AveStatSortOrder(cells, column, order == 1);
    if (!sorted) return;
    for (size_t i = 0; i < sorted->size(); ++i) {
        const size_t from = size_t((*sorted)[i]);
        for (int c = 0; c < columns; ++c) model_->setText(int(i), c, cells[from].value(c));
        // The index must move with its texts, or a later delete would calculate the summary from
        // the wrong issues.
        model_->setRowData(int(i), tags[from]);
    }
}

void frmAveStat::cmdExit_MouseUp(int shift) {
    // The comparison is exact, so Shift together with another modifier goes on to cancel().
    if (shift == ui::kShiftMask) {
        ui::dialogs().messageBox(this, ColumnWidthsText(lvwStat), ui::kOkOnly, windowTitle());
        return;
    }
    cancel();
}

// Gives one "title=width" line per column, with pixels turned into twips at 15 each, so 60 pixels
// read 900. A list without a model gives empty text.
QString frmAveStat::ColumnWidthsText(const QTreeView* list) {
    if (!list || !list->model()) return {};
    QString out;
    const QHeaderView* h = list->header();
    for (int c = 0; c < h->count(); ++c)
        out += list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + QLatin1Char('=') +
               QString::number(h->sectionSize(c) * 15) + QStringLiteral("\r\n");
    return out;
}

// The flag is set first, so the call from the destructor does nothing after an earlier one. Errors
// from saving are swallowed, because an exception leaving a destructor would end the program, and
// the title bar is detached either way.
void frmAveStat::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    try {
        binder_.save();
    } catch (...) {
    }
    titleBar_.Detach();
}

// The window is deleted on closing, so what must outlast it is kept in the settings or in
// aveStatMemory().
void RegisterAveStatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmAveStat>(kAveStatWindowName, services);
}

}  // namespace stattools
