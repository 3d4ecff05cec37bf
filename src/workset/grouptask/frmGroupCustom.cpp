/*
 * Runs the dialog that collects media files, grouping tasks and an output template, and hands them
 * to GroupFilesByTasks. Files enter through the add and import commands or the stored list read on
 * activation; they live as rows of files_ (path, line count as text), with m_TotalLines kept
 * beside them as the sum. cmdOK takes the paths, the ticked tasks and the template from the
 * widgets and keeps the resulting log path for cmdBrowse. The long commands hold busy_ while they
 * give event turns, and closing and activation check it. unload() stores the state once per
 * showing, and the constructor and activate() bring it back.
 */
#include "workset/grouptask/frmGroupCustom.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "uikit/cCommonDialog.h"
#include "util/FileNames.h"
#include "workset/grouptask/GroupTaskFrame.h"

namespace grouptask {

namespace {

const char* const kListFilter = "文件清单(*.list)|*.list|文本文件(*.txt)|*.txt|所有文件 (*.*)|*.*";

// Kept for the program run, never saved: the filter entry of the file dialog and the
// file list's sort column and order.
int g_lastFilter = 0;
int g_sortColumn = 0;
Qt::SortOrder g_sortOrder = Qt::AscendingOrder;

// Line counts are kept as cell text; this turns one back into a number for the total. Fractions
// are cut ("12.7" gives 12) and text that is no number counts as 0.
int64_t wholePart(const QString& text) {
    const auto v = vb::parseNumber(text);
    return v ? int64_t(std::trunc(*v)) : 0;
}

// A remembered path whose file has since gone is dropped, so the dialog opens without a file name
// instead of a stale one.
QString settingFileIfExists(const char* key) {
    const QString s = settings::GetSetting(QString::fromLatin1(key));
    return !s.isEmpty() && QFileInfo(s).isFile() ? s : QString();
}

}  // namespace

QString frmGroupCustom::TaskFile() { return app::AppFolder() + QStringLiteral("TirrowenCenter.custom.task"); }
QString frmGroupCustom::HistoryFile() {
    return app::AppFolder() + QStringLiteral("TirrowenCenter.custom.comb");
}
QString frmGroupCustom::ListFile() { return app::AppFolder() + QStringLiteral("TirrowenCenter.custom.lst"); }

// Builds the widgets, then connects them, then loads the stored state. Loading has to come last
// because it writes into boxes made above; the file list is not read here but in activate().
frmGroupCustom::frmGroupCustom(MainServices* services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("frmGroupCustom"));
    setWindowTitle(QStringLiteral("媒体分组保存定制版"));
    auto* root = new QVBoxLayout(this);

    // Media files.
    auto* fraFile = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    auto* fv = new QVBoxLayout(fraFile);
    auto* fbar = new QHBoxLayout;
    auto* exportList = ui::makeMouseUpButton(fraFile, "cmdExportList", QStringLiteral("导出"));
    auto* importList = ui::makeMouseUpButton(fraFile, "cmdImportList", QStringLiteral("导入"));
    auto* clearSelected = ui::makeMouseUpButton(fraFile, "cmdClearSelected", QStringLiteral("移除"));
    auto* clearList = ui::makeMouseUpButton(fraFile, "cmdClearList", QStringLiteral("清空"));
    auto* addFiles = ui::makeMouseUpButton(fraFile, "cmdFiles", QStringLiteral("<= 文件"));
    auto* addFolder = ui::makeMouseUpButton(fraFile, "cmdFolder", QStringLiteral("<= 文件夹"));
    lblFiles_ = new QLabel(QStringLiteral("0"), fraFile);
    lblFiles_->setObjectName(QStringLiteral("lblFiles"));
    lblLines_ = new QLabel(QStringLiteral("0"), fraFile);
    lblLines_->setObjectName(QStringLiteral("lblLines"));
    fbar->addWidget(new QLabel(QStringLiteral("文件："), fraFile));
    fbar->addWidget(lblFiles_);
    fbar->addWidget(new QLabel(QStringLiteral("行数："), fraFile));
    fbar->addWidget(lblLines_);
    fbar->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(exportList), static_cast<QWidget*>(importList),
                       static_cast<QWidget*>(clearSelected), static_cast<QWidget*>(clearList),
                       static_cast<QWidget*>(addFiles), static_cast<QWidget*>(addFolder)})
        fbar->addWidget(w);
    fv->addLayout(fbar);
    files_ = new ui::KeyedListModel(this);
    // Column 0 holds the path that GetListFiles hands to the run, column 1 the line count that
    // cmdClearSelected subtracts from the total. Swapping them would break both.
    files_->setHeaders({QStringLiteral("文件名"), QStringLiteral("行数")});
    files_->setIcons({style()->standardIcon(QStyle::SP_FileIcon)});
    lvwFile_ = new QTreeView(fraFile);
    lvwFile_->setObjectName(QStringLiteral("lvwFile"));
    lvwFile_->setRootIsDecorated(false);
    lvwFile_->setUniformRowHeights(true);
    lvwFile_->setAllColumnsShowFocus(true);
    lvwFile_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwFile_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwFile_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwFile_->setModel(files_);
    lvwFile_->header()->setSectionsClickable(true);
    connect(lvwFile_->header(), &QHeaderView::sectionClicked, this, &frmGroupCustom::columnClick);
    fv->addWidget(lvwFile_, 1);
    root->addWidget(fraFile, 1);

    // Tasks.
    fraTask_ = new GroupTaskFrame(services, QStringLiteral("Custom_TaskFileName"), this);
    chkLog_ = new QCheckBox(QStringLiteral("保存日志文件"), fraTask_);
    chkLog_->setObjectName(QStringLiteral("chkLog"));
    // Checked is the default for a first start; the loading below changes it when a setting was
    // stored.
    chkLog_->setChecked(true);
    chkSort_ = new QCheckBox(QStringLiteral("文件名排序"), fraTask_);
    chkSort_->setObjectName(QStringLiteral("chkSort"));
    chkSort_->setChecked(true);
    fraTask_->extraRow()->addWidget(chkLog_);
    fraTask_->extraRow()->addWidget(chkSort_);
    fraTask_->extraRow()->addStretch(1);
    root->addWidget(fraTask_, 1);

    // Output.
    auto* frmPath = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    frmPath->setObjectName(QStringLiteral("frmPath"));
    auto* ph = new QHBoxLayout(frmPath);
    cboOutput_ = new QComboBox(frmPath);
    cboOutput_->setObjectName(QStringLiteral("cboOutput"));
    cboOutput_->setEditable(true);
    // With NoInsert, Enter in the edit field does not turn the typed text into a new item.
    cboOutput_->setInsertPolicy(QComboBox::NoInsert);
    auto* browse = ui::makeMouseUpButton(frmPath, "cmdBrowse", QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Shift：打开文件夹；Ctrl：打开日志文件。"));
    ph->addWidget(new QLabel(QStringLiteral("输出文件："), frmPath));
    ph->addWidget(cboOutput_, 1);
    ph->addWidget(browse);
    root->addWidget(frmPath);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("分 组"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("关 闭"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    // Passes just the modifier mask of the mouse release on to the command. Commands without
    // modifier variants ignore it.
    auto up = [this](ui::MouseUpButton* b, std::function<void(int)> f) {
        connect(b, &ui::MouseUpButton::mouseUp, this, [f](int, int shift, QPoint) { f(shift); });
    };
    up(exportList, [this](int) { cmdExportList(); });
    up(importList, [this](int) { cmdImportList(); });
    up(clearSelected, [this](int) { cmdClearSelected(); });
    up(clearList, [this](int) { cmdClearList(); });
    up(addFiles, [this](int s) { cmdFiles(s); });
    up(addFolder, [this](int s) { cmdFolder(s); });
    up(browse, [this](int s) { cmdBrowse(s); });
    connect(ok, &QPushButton::clicked, this, &frmGroupCustom::cmdOK);
    connect(cancel, &QPushButton::clicked, this, &frmGroupCustom::cmdCancel);

    // Loading.
    history_ = new TemplateHistory(cboOutput_, HistoryFile());
    // The entries must be in the combo before applyStoredIndex below can select one of them.
    history_->load();
    const QString step = settings::GetSetting(QStringLiteral("Custom_txtStep"));
    // An empty setting leaves the text the task frame came with.
    if (!step.isEmpty()) fraTask_->txtStep()->setText(step);
    const QString start = settings::GetSetting(QStringLiteral("Custom_txtStart"));
    if (!start.isEmpty()) fraTask_->txtStart()->setText(start);
    history_->applyStoredIndex(settings::GetSetting(QStringLiteral("Custom_Group_cboOutput")));
    for (const auto& [box, key] :
         {std::pair{chkSort_, "Custom_Group_chkSort"}, std::pair{chkLog_, "Custom_Group_chkLog"}}) {
        const QString v = settings::GetSetting(QString::fromLatin1(key));
        // Other values, including a missing setting, leave the box at the checked default set
        // above.
        if (v == QLatin1String("0") || v == QLatin1String("1")) box->setChecked(v == QLatin1String("1"));
    }
    fraTask_->loadTasks(TaskFile());
}

frmGroupCustom::~frmGroupCustom() = default;

void frmGroupCustom::report(const QString& text) {
    // The dialog also works without services; its messages are then dropped.
    if (services_) services_->SetPanelText(text);
}

// Copies the row count and m_TotalLines to the labels. Nothing refreshes them by itself, so code
// that changes either has to call this afterwards.
void frmGroupCustom::showTotals() {
    lblFiles_->setText(QString::number(files_->count()));
    lblLines_->setText(QString::number(m_TotalLines));
}

QStringList frmGroupCustom::GetListFiles() const { return files_->columnTexts(0); }

std::vector<FileRow> frmGroupCustom::fileRows() const {
    std::vector<FileRow> rows;
    rows.reserve(size_t(files_->count()));
    for (int i = 0; i < files_->count(); ++i) rows.push_back({files_->text(i, 0), files_->text(i, 1)});
    return rows;
}

// Replaces the rows but touches neither m_TotalLines nor the labels. The callers take the total
// from LoadFileList and call showTotals() themselves.
void frmGroupCustom::setFileRows(const std::vector<FileRow>& rows) {
    files_->clear();
    files_->beginBatch();
    for (const FileRow& r : rows) files_->addRow(QString(), {r.Path, r.Lines}, 0);
    files_->endBatch();
}

// Paths are not compared with the rows already there. Two files of 10 and 5 lines raise a total of
// 100 to 115; with `noCount` both rows show 0 and the total stays at 100.
void frmGroupCustom::addPaths(const QStringList& paths, bool noCount) {
    files_->beginBatch();
    for (const QString& p : paths) {
        const int32_t n = noCount ? 0 : CountFileLines(p);
        files_->addRow(QString(), {p, QString::number(n)}, 0);
        m_TotalLines += n;
    }
    files_->endBatch();
    showTotals();
}

void frmGroupCustom::cmdFiles(int shift) {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("选择媒体文件");
    r.fileName = settings::GetSetting(QStringLiteral("Custom_Group_AddFile"));
    r.filters = cCommonDialog::ParseFilter(
        QStringLiteral("媒体文件(*.txt;*.zsm;*.jsm)|*.txt;*.zsm;*.jsm|所有文件 (*.*)|*.*"));
    r.filterIndex = g_lastFilter;
    r.multiSelect = true;
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    // Stored before the accepted test, so a cancelled dialog updates the remembered filter too.
    g_lastFilter = res.filterIndex;
    if (!res.accepted || res.files.isEmpty()) return;
    // The add hands out turns: the window stays open meanwhile (closeEvent).
    ui::BusyGuard guard(busy_);
    if (!guard) return;
    // busy_ is already set when these turns run, so a close request handled in them is refused and
    // the window still exists for addPaths.
    ui::yield();
    ui::yield();
    // Any modifier key held at the release, not just Shift, skips the line counting.
    addPaths(res.files, shift != 0);
    // The first chosen file becomes the name the dialog starts with next time.
    settings::SaveSetting(QStringLiteral("Custom_Group_AddFile"), res.files.first());
}

// Adds the media files found under a chosen folder, with the same modifier rule as cmdFiles.
// Unlike addPaths it gives an event turn after each file and drives the progress bar.
void frmGroupCustom::cmdFolder(int shift) {
    QString start = settings::GetSetting(QStringLiteral("Custom_Group_Folder"));
    // A remembered folder that no longer exists falls back to the program's folder.
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = app::AppFolder();
    QString folder = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体文件存放文件夹："), start);
    const int nul = int(folder.indexOf(QChar(0)));
    // Cuts the path at an embedded NUL; with the rest still attached, the directory test below
    // would not see the real folder name.
    if (nul >= 0) folder.truncate(nul);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    ui::BusyGuard guard(busy_);
    if (!guard) return;
    ui::yield();
    ui::yield();
    // Saved before the search, so a folder without media files is remembered as well.
    settings::SaveSetting(QStringLiteral("Custom_Group_Folder"), folder);
    const QStringList found = ListMediaFilesDeep(folder, QStringLiteral("\\.txt|\\.zsm|\\.jsm"));
    if (found.isEmpty()) return;
    // Started after the empty-result return above, so that each start is matched by the
    // StopProgress at the end. A new early return between the two would have to stop the progress
    // itself.
    if (services_) services_->StartProgress(int32_t(found.size()), true, QStringLiteral("添加媒体文件"));
    files_->beginBatch();
    int32_t i = 0;
    for (const QString& p : found) {
        const int32_t n = shift != 0 ? 0 : CountFileLines(p);
        files_->addRow(QString(), {p, QString::number(n)}, 0);
        m_TotalLines += n;
        if (services_) services_->SetProgress(++i);
        ui::yield();
    }
    files_->endBatch();
    // The total grows file by file, but the labels change once, when the batch is closed.
    showTotals();
    if (services_) services_->StopProgress();
}

void frmGroupCustom::cmdClearSelected() {
    if (files_->count() == 0) return;
    QList<int> rows;
    for (const QModelIndex& ix : lvwFile_->selectionModel()->selectedRows()) rows << ix.row();
    // The counts are read before removeRows, since the texts are gone afterwards. Removing rows of
    // 30 and 20 lines takes a total of 100 to 50.
    for (int r : rows) m_TotalLines -= wholePart(files_->text(r, 1));
    files_->removeRows(rows);
    showTotals();
    // An emptied list must also lose its stored file: activate() reads that file whenever the list
    // is empty and would bring the removed rows back.
    if (files_->count() == 0 && QFile::exists(ListFile())) QFile::remove(ListFile());
}

void frmGroupCustom::cmdClearList() {
    if (files_->count() == 0) return;
    files_->clear();
    m_TotalLines = 0;
    showTotals();
    // Deleted for the same reason as in cmdClearSelected: the next activation would refill the
    // list.
    if (QFile::exists(ListFile())) QFile::remove(ListFile());
}

void frmGroupCustom::cmdExportList() {
    if (files_->count() == 0) return;
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("导出文件清单");
    r.fileName = settingFileIfExists("Custom_ListFileName");
    r.filters = cCommonDialog::ParseFilter(QString::fromUtf8(kListFilter));
    r.defaultExt = QStringLiteral("list");
    r.overwritePrompt = true;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    // The path is remembered before writing, so it stays the suggestion even when the write fails.
    settings::SaveSetting(QStringLiteral("Custom_ListFileName"), res.files.first());
    // The empty list has already returned above, so a result of 0 here means a failed write.
    if (SaveFileList(fileRows(), res.files.first()) > 0)
        report(QStringLiteral("文件清单保存完毕。"));
    else
        report(text::failedWriteText(QStringLiteral("文件清单保存失败。"), res.files.first(),
                                     text::lastWriteError()));
}

// Replaces the file list with the rows of a chosen list file. When the load fails the present rows
// stay and the report gives 0.
void frmGroupCustom::cmdImportList() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("导入文件清单");
    r.fileName = settingFileIfExists("Custom_ListFileName");
    r.filters = cCommonDialog::ParseFilter(QString::fromUtf8(kListFilter));
    r.defaultExt = QStringLiteral("list");
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    settings::SaveSetting(QStringLiteral("Custom_ListFileName"), res.files.first());
    ui::BusyGuard guard(busy_);
    if (!guard) return;
    ui::yield();
    ui::yield();
    std::vector<FileRow> rows;
    int32_t n = 0;
    // The load supplies the total as well, because setFileRows does not add up the counts.
    if (LoadFileList(res.files.first(), rows, m_TotalLines, [] { ui::yield(); })) {
        setFileRows(rows);
        n = int32_t(rows.size());
    }
    showTotals();
    report(QStringLiteral("导入文件清单：%1条。").arg(n));
}

// Sorts by the clicked column and remembers column and order for the next click. With chkSort_ off
// the run takes the files in this row order, and tasks pick files by position, so a click here can
// change which files land in a group.
void frmGroupCustom::columnClick(int column) {
    if (files_->count() == 0) return;
    const Qt::SortOrder order =
        ui::NextSortOrder(g_sortColumn, g_sortOrder == Qt::AscendingOrder ? 0 : 1, column) == 0
            ? Qt::AscendingOrder
            : Qt::DescendingOrder;
    files_->sortByText(column, order);
    g_sortColumn = column;
    g_sortOrder = order;
}

void frmGroupCustom::cmdBrowse(int shift) {
    // The mask is compared as a whole: Shift with Ctrl matches neither branch and goes on to the
    // normal browse dialog.
    if (shift == ui::kShiftMask) {
        QString folder, base, ext;
        util::ParseFileName(cboOutput_->currentText().trimmed(), folder, base, ext);
        folder = text::normalizeSeparators(folder);  // either separator, as the run reads it
        // A folder part that still holds placeholders is normally no existing directory, so
        // nothing opens and nothing is reported.
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !ui::OpenInShell(folder))
            report(ui::ShellOpenFailedText(folder));
        return;
    }
    if (shift == ui::kCtrlMask) {
        // m_LogFile is empty until a run has set it; with no log file there, the click does
        // nothing.
        if (!m_LogFile.isEmpty() && QFileInfo(m_LogFile).isFile() && !ui::OpenInShell(m_LogFile))
            report(ui::ShellOpenFailedText(m_LogFile));
        return;
    }
    BrowseOutputFile(cboOutput_, this);
}

// Checks template, files and tasks in that order and reports the first one missing. The guard
// lasts to the end of the function, so each early return frees busy_ again.
void frmGroupCustom::cmdOK() {
    ui::BusyGuard guard(busy_);
    if (!guard) return;
    const QString templ = cboOutput_->currentText().trimmed();
    if (templ.isEmpty()) {
        report(QStringLiteral("尚未设置输出文件，无法分组。"));
        return;
    }
    // A copy of the paths: the sort below orders the run without moving the rows on screen.
    QStringList files = GetListFiles();
    if (files.isEmpty()) {
        report(QStringLiteral("尚未添加媒体文件，无法分组。"));
        return;
    }
    const std::vector<wssave::GroupTaskSpec> tasks = fraTask_->tasks().GetCheckedTasks();
    if (tasks.empty()) {
        report(QStringLiteral("尚未添加分组任务，无法分组。"));
        return;
    }
    if (chkSort_->isChecked()) {
        report(QStringLiteral("媒体文件名排序 ..."));
        // "B.txt" comes before "a.txt" and "a10.txt" before "a2.txt". This order decides the
        // positions by which the tasks select files.
        std::sort(files.begin(), files.end());  // by character codes, case counting
    }
    GroupRunContext context;
    context.services = services_;
    // Lets the run give event turns so the window keeps responding; busy_ keeps a second run and
    // closing out meanwhile.
    context.yield = [] { ui::yield(); };
    context.clock = clock;
    const GroupRunResult r = GroupFilesByTasks(files, tasks, templ, chkLog_->isChecked(),
                                               services_ ? services_->IssueBoxText() : QString(), context);
    // Taken over before the failure test, so a run that could not start also replaces the path
    // left by the previous one.
    m_LogFile = r.logFile;
    // A run that could not start (no issue number) says why, not a completion with no groups.
    if (!r.failure.isEmpty()) {
        report(r.failure);
        return;
    }
    QString done = QStringLiteral("媒体分组完毕。总计分组：%1个。").arg(r.groups);
    // The groups written stay; groups and a log that could not be written are said, with the
    // file and the reason, not passed over.
    if (r.failedGroups > 0)
        done += QStringLiteral("有%1个分组文件未能写入。").arg(r.failedGroups) + r.groupFailure;
    if (r.logFailed) done += r.logFailure;
    report(done);
}

// Goes through closeEvent, so the busy test and the saving there apply to the button too.
void frmGroupCustom::cmdCancel() { close(); }

// Fills an empty list from the stored list file when the window becomes active. A list that
// already has rows is left alone, so returning from another window does not undo the user's
// changes.
void frmGroupCustom::activate() {
    // Closed (and deleted) during the turns: nothing more to do.
    const QPointer<frmGroupCustom> self(this);
    ui::yield();
    ui::yield();
    if (!self) return;
    if (files_->count() == 0) {
        std::vector<FileRow> rows;
        // The load gives event turns in which the window may be deleted. It therefore fills
        // locals, and the members are written after `self` has been tested again.
        int64_t total = 0;
        const bool loaded = LoadFileList(ListFile(), rows, total, [] { ui::yield(); });
        if (!self) return;
        if (loaded) {
            m_TotalLines = total;
            setFileRows(rows);
        }
    }
    showTotals();
}

void frmGroupCustom::changeEvent(QEvent* e) {
    // ActivationChange also arrives when the window loses activation, hence the isActiveWindow
    // test. While busy_ is set the load is held back, as a command may be filling a list that is
    // still empty.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !busy_) activate();
    QDialog::changeEvent(e);
}

void frmGroupCustom::closeEvent(QCloseEvent* e) {
    if (busy_) {  // the close box and 取 消 alike
        // Neither the grouping nor an add stops on Esc.
        if (services_) services_->ShowNotice(ui::BusyCloseWaitText(windowTitle()));
        e->ignore();
        return;
    }
    // QDialog's own close handling can reach done() and so unload() a second time; unloaded_ turns
    // that call into nothing.
    unload();
    QDialog::closeEvent(e);
}

void frmGroupCustom::showEvent(QShowEvent* e) {
    // A window hidden by Esc and shown again saves its state again at its next close.
    unloaded_ = false;
    QDialog::showEvent(e);
}

// Esc arrives here through QDialog::reject without a close event, so the busy test and the saving
// are needed here as well. While busy the request is dropped without a notice.
void frmGroupCustom::done(int r) {
    if (busy_) return;
    unload();
    QDialog::done(r);
}

// Stores file list, box texts, template choice, check boxes, history and tasks. A failed write
// does not stop the later ones; the failure texts are gathered and reported together.
void frmGroupCustom::unload() {
    if (unloaded_) return;
    // Set before the saving starts, so a repeated call returns at once. showEvent clears it.
    unloaded_ = true;
    QStringList failures;
    const std::vector<FileRow> rows = fileRows();
    // SaveFileList also gives 0 when there is nothing to write, which is no failure; hence the
    // test for rows.
    if (SaveFileList(rows, ListFile()) == 0 && !rows.empty())
        failures << text::failedWriteText(QStringLiteral("文件清单保存失败"), ListFile(),
                                          text::lastWriteError());
    settings::SaveSetting(QStringLiteral("Custom_txtStep"), fraTask_->txtStep()->text());
    settings::SaveSetting(QStringLiteral("Custom_txtStart"), fraTask_->txtStart()->text());
    settings::SaveSetting(QStringLiteral("Custom_Group_cboOutput"), QString::number(history_->storedIndex()));
    settings::SaveSetting(QStringLiteral("Custom_Group_chkSort"),
                          chkSort_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("Custom_Group_chkLog"),
                          chkLog_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Both calls return a failure text that is empty on success; the empty ones are removed next
    // so that the joined report holds real failures alone.
    failures << history_->save() << fraTask_->saveTasks(TaskFile());
    failures.removeAll(QString());
    if (!failures.isEmpty()) report(failures.join(QStringLiteral("；")));
}

}  // namespace grouptask
