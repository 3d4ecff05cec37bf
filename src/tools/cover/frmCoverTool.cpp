/*
 * Builds the window that pairs a list of game combinations with a list of media files, runs the
 * cover count over both and writes the resulting bets to a text file. Each combination is held
 * twice, in rows_, which saving and the run read, and in model_, which the tree shows; a row has
 * the same index in both, and checked_ is the number of ticked rows. Handlers that change an input
 * mark state_ as stale, so cmdCover can skip the count when just the tolerance or the output name
 * differs. Settings load in the constructor, the saved combinations on the first activation, and
 * unload writes both back.
 */
#include "tools/cover/frmCoverTool.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "tools/panel/PanelVariant.h"
#include "uikit/MainServices.h"
#include "uikit/MatchChoice.h"
#include "util/RangeTexts.h"

namespace cover {

// The combination list's model: the user's check-box clicks reach the window.
class GamesListModel : public ui::KeyedListModel {
public:
    using ui::KeyedListModel::KeyedListModel;
    // Gets the row index and its new state; may be empty, and the window empties it again before
    // its own members go.
    std::function<void(int row, bool on)> toggled;

    // The base model stores the edit first, so an edit it refuses is not reported. A partly
    // checked state counts as off.
    bool setData(const QModelIndex& idx, const QVariant& value, int role) override {
        if (!ui::KeyedListModel::setData(idx, value, role)) return false;
        if (toggled) toggled(idx.row(), Qt::CheckState(value.toInt()) == Qt::Checked);
        return true;
    }
};

namespace frmCoverTool_detail {

// The game-combination file imported last, for the program run.
QString& lastGamesFile() {
    // One value for the whole process: windows opened later start from the same file, and the
    // settings binder has no entry for it.
    static QString file;
    return file;
}

// Import, export and the result file share these filters, as all three are plain text lists.
QList<ui::FileFilter> gamesFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

ui::MouseUpButton* toolButton(QWidget* parent, const char* name, const QString& caption) {
    ui::MouseUpButton* b = ui::makeMouseUpButton(parent, name, caption);
    // In a Qt dialog an auto-default button can be pressed by Enter typed in another field, such
    // as the file name; these buttons stay out of that.
    b->setAutoDefault(false);
    return b;
}

// The cells line up with the headings by position alone: number, count, then one cell for each
// character of the row's text. The first character lands in column 2, counting from 0, under "01",
// and a fourteenth one in column 15.
QStringList rowTexts(int number, const GamesRow& r) {
    QStringList t{QString::number(number), QString::number(r.count())};
    const QString marks = r.text();
    for (const QChar c : marks) t << QString(c);
    return t;
}

}  // namespace frmCoverTool_detail

namespace fctd = frmCoverTool_detail;

QString GamesListFile() { return app::SideFile(QStringLiteral("games.lst")); }

// Qt parents own the widgets, so nothing here is deleted by hand. The combinations are not read
// yet; changeEvent does that when the window first becomes active.
frmCoverTool::frmCoverTool(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCoverTool"));
    setWindowTitle(QStringLiteral("足彩定制覆盖工具"));

    // Game combinations.
    auto* fraGames = new QGroupBox(QStringLiteral(" 场次组合 "), this);
    fraGames->setObjectName(QStringLiteral("fraGames"));
    model_ = new GamesListModel(this);
    QStringList heads{QStringLiteral("序号"), QStringLiteral("场次数")};
    // Pads to two digits, so 1 gives "01". With the two headings before them the columns run from
    // 0 to 15, which is why column 15 is the last one where the widths are set.
    for (int i = 1; i <= 14; ++i) heads << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    model_->setHeaders(heads);
    model_->setCheckable(true);
    model_->toggled = [this](int row, bool on) { rowToggled(row, on); };
    lvwGames_ = new QTreeView(fraGames);
    lvwGames_->setObjectName(QStringLiteral("lvwGames"));
    lvwGames_->setModel(model_);
    lvwGames_->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for the rest, which matters with a long
    // list.
    lvwGames_->setUniformRowHeights(true);
    // Stops the texts from being edited. The check boxes still work, as Qt toggles them through
    // setData and not through an editor.
    lvwGames_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // refillList and appendRows set the last column's width themselves; stretching would override
    // it.
    lvwGames_->header()->setStretchLastSection(false);
    lblTotal_ = new QLabel(QStringLiteral("0"), fraGames);
    lblTotal_->setObjectName(QStringLiteral("lblTotal"));
    lblChecked_ = new QLabel(QStringLiteral("0"), fraGames);
    lblChecked_->setObjectName(QStringLiteral("lblChecked"));
    // Room for five digits, so the counters beside them do not shift as the numbers grow.
    for (QLabel* l : {lblTotal_, lblChecked_})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    auto* cmdCheckB = fctd::toolButton(fraGames, "cmdCheck", QStringLiteral("√"));
    auto* cmdUnCheckB = fctd::toolButton(fraGames, "cmdUnCheck", QStringLiteral("×"));
    for (ui::MouseUpButton* b : {cmdCheckB, cmdUnCheckB}) b->setFixedWidth(36);
    auto* cmdImportB = fctd::toolButton(fraGames, "cmdGamesImport", QStringLiteral("导入场次"));
    auto* cmdExportB = fctd::toolButton(fraGames, "cmdGamesExport", QStringLiteral("导出场次"));
    auto* cmdClearB = fctd::toolButton(fraGames, "cmdGamesClear", QStringLiteral("清空列表"));
    auto* cmdDeleteB = fctd::toolButton(fraGames, "cmdGamesDelete", QStringLiteral("清除未选"));
    {
        auto* v = new QVBoxLayout(fraGames);
        auto* bar = new QHBoxLayout;
        for (ui::MouseUpButton* b : {cmdImportB, cmdExportB, cmdClearB, cmdDeleteB}) bar->addWidget(b);
        bar->addStretch(1);
        auto* counts = new QHBoxLayout;
        counts->addWidget(new QLabel(QStringLiteral("总数："), fraGames));
        counts->addWidget(lblTotal_);
        counts->addWidget(new QLabel(QStringLiteral("选择"), fraGames));
        counts->addWidget(lblChecked_);
        counts->addStretch(1);
        counts->addWidget(cmdCheckB);
        counts->addWidget(cmdUnCheckB);
        v->addLayout(bar);
        v->addLayout(counts);
        v->addWidget(lvwGames_, 1);
    }

    // Media files.
    auto* fraFile = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    files_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCoverTool")), main, fraFile);
    (new QVBoxLayout(fraFile))->addWidget(files_);
    // Another set of media files makes the kept counts out of date.
    connect(files_, &panel::FileListPanel::inputsChanged, this, [this] { markStale(); });

    // Options.
    auto* fraSetting = new QGroupBox(QStringLiteral(" 输出选项 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    chkFault_ = new QCheckBox(QStringLiteral("容错："), fraSetting);
    chkFault_->setObjectName(QStringLiteral("chkFault"));
    txtFault_ = new QLineEdit(QStringLiteral("1,3"), fraSetting);
    txtFault_->setObjectName(QStringLiteral("txtFault"));
    txtFault_->setFixedWidth(80);
    // This limits the keys only. Whether the text forms a range is decided in cmdCover by
    // ParseFaultRange.
    ui::filterKeys(txtFault_, util::kHitRangeKeys);
    chkExclude_ = new QCheckBox(QStringLiteral("媒体唯一化"), fraSetting);
    chkExclude_->setObjectName(QStringLiteral("chkExclude"));
    chkExclude_->setChecked(true);
    auto* order = new QButtonGroup(this);
    optGames_[0] = new QRadioButton(QStringLiteral("票面顺序"), fraSetting);
    optGames_[1] = new QRadioButton(QStringLiteral("赔率顺序"), fraSetting);
    for (int i = 0; i < 2; ++i) {
        optGames_[i]->setObjectName(QStringLiteral("optGames_%1").arg(i));
        order->addButton(optGames_[i]);
    }
    optGames_[0]->setChecked(true);
    txtFileName_ = new QLineEdit(fraSetting);
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    auto* cmdBrowseB = fctd::toolButton(fraSetting, "cmdBrowse", QStringLiteral("..."));
    cmdBrowseB->setFixedWidth(32);
    {
        auto* g = new QGridLayout(fraSetting);
        auto* row1 = new QHBoxLayout;
        row1->addWidget(chkFault_);
        row1->addWidget(txtFault_);
        row1->addSpacing(16);
        row1->addWidget(chkExclude_);
        row1->addSpacing(16);
        row1->addWidget(new QLabel(QStringLiteral("场次顺序："), fraSetting));
        row1->addWidget(optGames_[0]);
        row1->addWidget(optGames_[1]);
        row1->addStretch(1);
        g->addLayout(row1, 0, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("输出文件："), fraSetting), 1, 0);
        g->addWidget(txtFileName_, 1, 1);
        g->addWidget(cmdBrowseB, 1, 2);
        g->setColumnStretch(1, 1);
    }

    auto* cmdCoverB = fctd::toolButton(this, "cmdCover", QStringLiteral("覆 盖"));
    auto* cmdCancelB = fctd::toolButton(this, "cmdCancel", QStringLiteral("取 消"));
    for (ui::MouseUpButton* b : {cmdCoverB, cmdCancelB}) b->setMinimumWidth(84);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCoverB);
    buttons->addWidget(cmdCancelB);

    auto* top = new QHBoxLayout;
    top->addWidget(fraGames, 3);
    top->addWidget(fraFile, 2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addWidget(fraSetting);
    lay->addLayout(buttons);
    resize(1180, 560);

    connect(cmdCheckB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCheck(shift); });
    connect(cmdUnCheckB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdUnCheck(shift); });
    connect(cmdImportB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { ImportGames(); });
    connect(cmdExportB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { ExportGames(); });
    connect(cmdClearB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdGamesClear(); });
    connect(cmdDeleteB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdGamesDelete(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cmdCoverB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCover(); });
    connect(cmdCancelB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });
    // These three change what is counted, so a click makes the next press count again. The
    // tolerance box and its text are left out on purpose of the list: they only choose which
    // counted bets are written. The signal is clicked and not toggled because setChecked does not
    // emit it, so a value set from code marks nothing.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(chkExclude_), static_cast<QAbstractButton*>(optGames_[0]),
          static_cast<QAbstractButton*>(optGames_[1])})
        connect(b, &QAbstractButton::clicked, this, [this] { markStale(); });

    ui::SettingsBinder& b = binder_;
    // The pointer turns null when the edit is deleted, so the two lambdas may outlive it: loading
    // then does nothing and saving yields an empty text.
    QPointer<QLineEdit> file = txtFileName_;
    b.custom(
        QStringLiteral("CoverTool_Output"),
        [file](const QString& t) {
            if (file) file->setText(t);
        },
        [file] { return file ? file->text() : QString(); });
    b.text(txtFault_, QStringLiteral("CoverTool_txtFault"));
    b.exactOptions({optGames_[0], optGames_[1]}, QStringLiteral("CoverTool_optGames"));
    b.check(chkExclude_, QStringLiteral("CoverTool_chkExclude"));
    b.check(chkFault_, QStringLiteral("CoverTool_chkFault"));
    b.position(this, QStringLiteral("CoverTool_Position3"));
    // Comes last, since each entry must be registered before it can be loaded, and a stored value
    // has to replace the defaults set above, such as "1,3".
    binder_.load();
}

// The model is a child object and is deleted by the QObject base, after rows_ and checked_ are
// gone. Without this line a late edit of the model could call rowToggled on a window that is half
// destroyed.
frmCoverTool::~frmCoverTool() { model_->toggled = nullptr; }

QString frmCoverTool::checkedText() const { return lblChecked_->text(); }
QString frmCoverTool::totalText() const { return lblTotal_->text(); }

void frmCoverTool::status(const QString& text) const {
    if (main_) main_->SetPanelText(text);
}

// Shows checked_ as it stands and counts nothing, so callers bring checked_ and rows_ up to date
// first.
void frmCoverTool::showCounts() {
    lblChecked_->setText(QString::number(checked_));
    lblTotal_->setText(QString::number(rows_.size()));
}

// Rebuilds the whole model from rows_, which closes the gaps in the numbering after a deletion. It
// leaves checked_ and the two labels to the caller.
void frmCoverTool::refillList() {
    ui::RedrawLock lock(lvwGames_);
    model_->clear();
    model_->beginBatch();
    for (size_t i = 0; i < rows_.size(); ++i) {
        ui::KeyedListModel::Row row;
        row.texts = fctd::rowTexts(int(i) + 1, rows_[i]);
        row.check = rows_[i].checked ? Qt::Checked : Qt::Unchecked;
        model_->addRow(row);
    }
    model_->endBatch();
    ui::AutoSizeColumns(lvwGames_);
    // The last column takes the width of its neighbour in place of its own measured one, so the
    // "13" and "14" columns look alike.
    lvwGames_->setColumnWidth(15, lvwGames_->columnWidth(14));
}

// Adds each row to rows_, to the model and to checked_ before the message loop gets its turn, so a
// check-box click during a long load finds the three in step. Numbering goes on from the rows
// present: with 5 in the list the first new one is 6. The argument must not be rows_ itself,
// because push_back may move its storage under the loop. The labels are left to the caller.
void frmCoverTool::appendRows(const std::vector<GamesRow>& rows) {
    int32_t added = 0;
    ui::RedrawLock lock(lvwGames_);
    for (const GamesRow& r : rows) {
        rows_.push_back(r);
        ui::KeyedListModel::Row row;
        row.texts = fctd::rowTexts(int(rows_.size()), r);
        row.check = r.checked ? Qt::Checked : Qt::Unchecked;
        model_->addRow(row);
        checked_ += r.checked ? 1 : 0;
        // The message loop gets a turn after the 2nd, 12th, 22nd ... line.
        if (added++ % 10 == 1) ui::yield();
    }
    ui::AutoSizeColumns(lvwGames_);
    lvwGames_->setColumnWidth(15, lvwGames_->columnWidth(14));
}

// The namespace prefix is needed, as the plain name would find this method again. The file is read
// completely before the first row is added, so path is no longer used once the message loop runs.
// A file that yields no rows adds nothing and gives 0.
int frmCoverTool::LoadGamesFile(const QString& path) {
    const std::vector<GamesRow> rows = cover::LoadGamesFile(path);
    appendRows(rows);
    return int(rows.size());
}

// -1 means the write failed; 0 is a success with an empty list. All rows are handed over, ticked
// or not.
int frmCoverTool::SaveGamesFile(const QString& path) const {
    return cover::SaveGamesFile(path, rows_) ? int(rows_.size()) : -1;
}

// Takes one check-box change from the model. A state that rows_ already holds is ignored, since
// the step of 1 in checked_ would otherwise count the same row twice. setAllChecks relies on this
// too: it writes rows_ first, so a report coming back from the model would end here.
void frmCoverTool::rowToggled(int row, bool on) {
    if (row < 0 || size_t(row) >= rows_.size() || rows_[size_t(row)].checked == on) return;
    rows_[size_t(row)].checked = on;
    checked_ += on ? 1 : -1;
    markStale();
    showCounts();
}

// With invert set, the value of on is not read. The count starts again from 0: ticks of yes, no,
// no become no, yes, yes and checked_ ends at 2.
void frmCoverTool::setAllChecks(bool on, bool invert) {
    ui::RedrawLock lock(lvwGames_);
    checked_ = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        GamesRow& r = rows_[i];
        r.checked = invert ? !r.checked : on;
        model_->setChecked(int(i), r.checked);
        checked_ += r.checked ? 1 : 0;
    }
    markStale();
    showCounts();
}

// Any modifier key held inverts the ticks, here and in cmdUnCheck alike. Without one, a list that
// is already fully ticked, or empty, is left alone, so the counts of the last run are not marked
// stale for nothing.
void frmCoverTool::cmdCheck(int shift) {
    if (shift != 0) {
        setAllChecks(false, true);
        return;
    }
    if (size_t(checked_) == rows_.size()) return;
    setAllChecks(true, false);
}

void frmCoverTool::cmdUnCheck(int shift) {
    if (shift != 0) {
        setAllChecks(false, true);
        return;
    }
    // Nothing is ticked, so nothing would change and the kept counts stay usable.
    if (checked_ == 0) return;
    setAllChecks(false, false);
}

// Adds to the list and does not replace it: importing one file twice gives its rows twice. A
// cancelled dialog leaves the list and the stale mark as they were.
void frmCoverTool::ImportGames() {
    if (busy()) return;
    QString& last = fctd::lastGamesFile();
    // A remembered file that has since gone is forgotten, so the dialog does not propose a name
    // that its mustExist rule would turn down.
    if (!last.isEmpty() && !QFileInfo(last).isFile()) last.clear();
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("导入场次文件");
    r.filters = fctd::gamesFilters();
    r.fileName = last;
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.front().isEmpty()) return;
    // last refers to the shared static, so this also sets the proposal for the next import.
    last = res.files.front();
    // The rows come in with message-loop turns between them: the window is busy meanwhile, so
    // no second import, clearing or cover run comes in between.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    // busy() was tested before the dialog opened; this second test covers a run begun while it was
    // open.
    if (!run) return;
    run.showStatus(QStringLiteral("导入场次文件 ...请稍候。"));
    const int added = LoadGamesFile(last);
    markStale();
    showCounts();
    run.setStatus(QStringLiteral("导入场次组合：") + QString::number(added) + QStringLiteral("行。"));
}

// An empty list is turned away here because SaveGamesFile deletes the target for one, and an
// export must not remove the file the user picked.
void frmCoverTool::ExportGames() {
    if (busy() || rows_.empty()) return;
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("场次组合保存为");
    r.filters = fctd::gamesFilters();
    r.overwritePrompt = true;
    const ui::FileDialogResult res = dialogs_.save(r);
    if (!res.accepted || res.files.isEmpty() || res.files.front().isEmpty()) return;
    // A listed media file chosen here stays: the combinations take a numbered name.
    util::ListedInputs listed = files_->listedInputs();
    // This name, and not the chosen one, is the file written and the one a failure message gives.
    const QString target = listed.outputName(res.files.front());
    const int n = SaveGamesFile(target);
    status(
        n >= 0
            ? listed.doneText(QStringLiteral("导出场次组合：") + QString::number(n) + QStringLiteral("行。"))
            : text::failedWriteText(QStringLiteral("导出场次组合失败"), target, text::lastWriteError()));
}

// Empties the list without asking. The side file follows when the window unloads, as saving an
// empty list deletes it.
void frmCoverTool::cmdGamesClear() {
    if (busy()) return;
    rows_.clear();
    model_->clear();
    checked_ = 0;
    markStale();
    showCounts();
}

// Keeps the ticked rows in their order. Of 5 rows with 2 ticked, 3 are removed, the remaining two
// are numbered 1 and 2, and the count is 2. With nothing ticked the list ends up empty.
void frmCoverTool::cmdGamesDelete() {
    if (busy() || rows_.empty()) return;
    status(QStringLiteral("清除未勾选的场次组合 ...请稍候。"));
    const size_t before = rows_.size();
    std::erase_if(rows_, [](const GamesRow& r) { return !r.checked; });
    const size_t removed = before - rows_.size();
    refillList();
    // Only ticked rows are left, so their number is the new count.
    checked_ = int32_t(rows_.size());
    markStale();
    showCounts();
    status(QStringLiteral("清除未勾选的场次组合：") + QString::number(removed) + QStringLiteral("行。"));
}

// Does not mark the counts stale, since the output name has no part in them.
void frmCoverTool::cmdBrowse() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("覆盖结果保存为");
    r.filters = fctd::gamesFilters();
    r.defaultExt = QStringLiteral("txt");
    r.overwritePrompt = true;
    r.fileName = txtFileName_->text();
    const ui::FileDialogResult res = dialogs_.save(r);
    if (res.accepted && !res.files.isEmpty() && !res.files.front().isEmpty())
        txtFileName_->setText(res.files.front());
}

// Works in two stages, counting into state_ and then writing from it. The first is skipped when
// state_ needs no run, so trying another tolerance costs only the writing.
void frmCoverTool::cmdCover() {
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        // Read and tested before the count, so a missing name is reported at once and not after a
        // long run.
        const QString path = txtFileName_->text().trimmed();
        if (path.isEmpty()) {
            run.setStatus(QStringLiteral("尚未指定输出文件。"));
            return;
        }
        // The hooks hold references to run and to this window, so they must not be kept beyond
        // this block. Both stages report through the same set.
        GamesCoverHooks h;
        h.status = [&run](const QString& t) { run.showStatus(t); };
        h.start = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.progress = [&run](int32_t v) { run.setProgress(v); };
        h.stop = [this] {
            if (main_) main_->StopProgress();
        };
        h.yield = [] { ui::yield(); };
        h.stopped = [&run] { return run.stopped(); };
        if (state_.needsRun()) {
            if (coverRunStarted) coverRunStarted();
            GamesCoverRequest q;
            q.files = files_->GetListFiles();
            q.rows = rows_;
            q.oddsOrder = optGames_[1]->isChecked();
            // The odds order is fetched only when that option is chosen; otherwise the request
            // keeps its default order.
            if (q.oddsOrder) q.order = uikit::CurrentOddsOrder();
            q.exclude = chkExclude_->isChecked();
            // A count that does not succeed ends the press here, before the output file is
            // touched.
            if (!GamesCoverRun(state_, q, h)) return;
        }
        const int32_t n = state_.combinations;
        // With the tolerance off, or its text not readable as a range, the bounds are both n, so
        // no miss is allowed. A range of 1 to 3 misses turns around when taken from n: for n = 10
        // it gives lo = 10 - 3 = 7 and hi = 10 - 1 = 9.
        int32_t lo = n, hi = n;
        int32_t a = 0, b = 0;
        if (chkFault_->isChecked() && ParseFaultRange(txtFault_->text(), a, b)) {
            lo = n - b;
            hi = n - a;
        }
        // The typed name gets the same treatment as in ExportGames, so a media file from the list
        // is not overwritten by the result.
        util::ListedInputs listed = files_->listedInputs();
        const GamesOutputResult r = WriteGamesOutput(state_, lo, hi, listed.outputName(path), h);
        run.setStatus(r.ok ? listed.doneText(QStringLiteral("覆盖分析完毕。保存单注：") +
                                             QString::number(r.written) + QStringLiteral("注。"))
                           : r.error);
    });
}

void frmCoverTool::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange on losing the focus as well, hence the isActiveWindow test.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !firstActivation_) return;
    // Cleared before the loading, because appendRows lets the message loop run: another activation
    // in that time would otherwise start a second load and double the rows.
    firstActivation_ = false;
    files_->activate();
    // Rows put in before the window was first shown are kept as they are, and the saved list is
    // not added to them.
    if (rows_.empty()) LoadGamesFile(GamesListFile());
    showCounts();
}

void frmCoverTool::unload() {
    files_->unload();
    // The file list says its own failure; the games list or a setting that could not be
    // written is said in the main window.
    const text::WriteFailures failures;
    // The return value is not needed: failures, created just before, covers this write and the
    // settings after it. It must stay behind files_->unload(), which reports for itself.
    SaveGamesFile(GamesListFile());
    binder_.save();
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
}

// Passes the getter on without calling it, so no services object is needed at the time of
// registration.
void RegisterCoverToolWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCoverTool>(QStringLiteral("frmCoverTool"), services);
}

}  // namespace cover
