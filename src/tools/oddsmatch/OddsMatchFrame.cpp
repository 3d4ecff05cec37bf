/*
 * Builds the parts the matching windows share and runs their commands on one match table, which is
 * held by reference and belongs to the caller. A window creates the boxes and buttons, hands over
 * its display with setView, and then calls finishFrame, which connects them. openFrame brings back
 * the settings and the rows of the last closing, and unload writes both. Texts typed into the grid
 * reach the table only through storeShownRow, so the .match saves call it first. Handlers that
 * sort, check, load or save the rows ask commandsFree before they touch them.
 */
#include "tools/oddsmatch/OddsMatchFrame.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "formats/MediaTextParser.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "stats/MatchRuns.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/MatchRowsView.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"

namespace oddsmatch {

using stats::MatchRecord;

namespace OddsMatchFrame_detail {

// The files directly in a folder (no sub-folders, any extension), in listing order.
QStringList FolderFiles(const QString& folder) {
    // A missing folder gives the same empty list as an empty one, so the count checks in
    // takeMatchFolders cover both.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return text::listFolderReadable(folder, text::ListKind::Files);
}

// The sort key a modifier mask picks: none 0, Shift 1, Ctrl 2, Alt 3; -1 for any other.
int SortKey(int shift) {
    // The whole mask is compared, so Shift and Ctrl held together match no case and give -1.
    switch (shift) {
        case 0:
            return 0;
        case ui::kShiftMask:
            return 1;
        case ui::kCtrlMask:
            return 2;
        case ui::kAltMask:
            return 3;
        default:
            return -1;
    }
}

}  // namespace OddsMatchFrame_detail

// binder_ reads the section name from the setup parameter, so it has to be initialised before
// setup_ moves that parameter away. The table is kept as a reference and must outlive the window.
OddsMatchFrame::OddsMatchFrame(MainServices* main, std::vector<MatchRecord>& rows, OddsMatchFrameSetup setup,
                               QWidget* parent)
    : ui::ToolWindow(parent),
      main_(main),
      rows_(rows),
      binder_(setup.settingsSection),
      setup_(std::move(setup)) {
    setObjectName(setup_.objectName);
    setWindowTitle(setup_.caption);
    // The caller's table may still hold rows from earlier use. It starts empty here, and openFrame
    // fills it from the side file.
    rows_.clear();
}

// ---- the parts ------------------------------------------------------------------------------

QLineEdit* OddsMatchFrame::box(QWidget* parent, const char* name, const QString& text, int width) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A width of 0 leaves the size to the layout, which the folder boxes need in order to stretch.
    if (width > 0) b->setFixedWidth(width);
    return b;
}

ui::MouseUpButton* OddsMatchFrame::browseButton(QWidget* parent, const char* name) {
    ui::MouseUpButton* b = ui::makeMouseUpButton(parent, name, QStringLiteral("..."));
    b->setFixedWidth(32);
    // In a dialog Qt lets Enter press an auto-default button; without this, Enter in a text box
    // could open a folder chooser.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Hands the new box and button back through the two reference parameters. They are the window's
// own members, which wire connects later, so the panels have to be built before finishFrame.
QWidget* OddsMatchFrame::folderPanel(QWidget* parent, const char* name, const QString& label,
                                     const char* boxName, QLineEdit*& text, const char* buttonName,
                                     ui::MouseUpButton*& browse) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(label, panel));
    text = box(panel, boxName, QString(), 0);
    l->addWidget(text, 1);
    browse = browseButton(panel, buttonName);
    l->addWidget(browse);
    return panel;
}

QLineEdit* OddsMatchFrame::addRangeBox(QWidget* parent, QHBoxLayout* row, const QString& label,
                                       const char* name, const QString& text, int width) {
    row->addWidget(new QLabel(label, parent));
    QLineEdit* b = box(parent, name, text, width);
    row->addWidget(b);
    // The keys cover texts such as "-1.3,+0.9". Single characters are filtered, not the form, so
    // "+-," can still be typed and whoever reads the box has to cope with it.
    ui::filterKeys(b, QStringLiteral("0123456789+-.,"));
    return b;
}

// The texts given here are starting values: openFrame loads the settings afterwards and can
// replace them.
void OddsMatchFrame::addLimitRow(QWidget* parent, QHBoxLayout* row) {
    txtHitMinus = addRangeBox(parent, row, QStringLiteral("匹配范围加减："), "txtHitMinus",
                              QStringLiteral("-1,+2"), 72);
    txtHitLimit =
        addRangeBox(parent, row, QStringLiteral("不超过："), "txtHitLimit", QStringLiteral("1,14"), 60);
    row->addSpacing(12);
    txtAveMinus = addRangeBox(parent, row, QStringLiteral("平均命中加减："), "txtAveMinus",
                              QStringLiteral("-1.3,+0.9"), 84);
    txtAveLimit =
        addRangeBox(parent, row, QStringLiteral("不超过："), "txtAveLimit", QStringLiteral("1.5,12.8"), 72);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("媒体库："), parent));
    txtZsmFolder = box(parent, "txtZsmFolder", QString(), 0);
    row->addWidget(txtZsmFolder, 1);
    cmdBrowseZsm = browseButton(parent, "cmdBrowseZsm");
    row->addWidget(cmdBrowseZsm);
}

// Both panels get stretch 1, so they share the width equally.
QHBoxLayout* OddsMatchFrame::makeFolderRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(folderPanel(parent, "picBackExt", QStringLiteral("扩展匹配："), "txtMatchExt", txtMatchExt,
                               "cmdBrowseExt", cmdBrowseExt),
                   1);
    row->addSpacing(12);
    row->addWidget(folderPanel(parent, "picBackSingle", QStringLiteral("单注匹配："), "txtMatchSingle",
                               txtMatchSingle, "cmdBrowseSingle", cmdBrowseSingle),
                   1);
    return row;
}

void OddsMatchFrame::addButtonStrip(QVBoxLayout* root, double pointSize) {
    picBackButton = new QWidget(this);
    picBackButton->setObjectName(QStringLiteral("picBackButton"));
    if (pointSize > 0) {
        // Starts from the strip's own font, so only the size changes. The buttons are children of
        // the strip and inherit it, which is why it is set before they are made.
        QFont stripFont = picBackButton->font();
        stripFont.setPointSizeF(pointSize);
        picBackButton->setFont(stripFont);
    }
    auto* strip = new QHBoxLayout(picBackButton);
    strip->setContentsMargins(0, 0, 0, 0);
    // Each acts on the release with the modifiers held then; none takes Enter from the window.
    const auto button = [&](const char* name, const QString& text, std::function<void(int)> onRelease) {
        ui::MouseUpButton* b = ui::addMouseUpButton(strip, picBackButton, name, text, std::move(onRelease));
        b->setAutoDefault(false);
        return b;
    };
    cmdMatchPro = button("cmdMatchPro", QStringLiteral("匹 配"), [this](int s) { cmdMatchPro_MouseUp(s); });
    cmdSortDown = button("cmdSortDown", QStringLiteral("降序↓"), [this](int s) { cmdSort_MouseUp(true, s); });
    cmdSortUp = button("cmdSortUp", QStringLiteral("升序↑"), [this](int s) { cmdSort_MouseUp(false, s); });
    cmdCalc = button("cmdCalc", QStringLiteral("计 算"), [this](int s) { cmdCalc_MouseUp(s); });
    cmdCheck = button("cmdCheck", QStringLiteral("彩 果"), [this](int) { cmdCheck_MouseUp(); });
    cmdResultImport =
        button("cmdResultImport", QStringLiteral("打 开"), [this](int) { cmdResultImport_MouseUp(); });
    cmdResultExport =
        button("cmdResultExport", QStringLiteral("保 存"), [this](int) { cmdResultExport_MouseUp(); });
    cmd2Text = button("cmd2Text", QStringLiteral("导出文本"), [this](int s) { cmd2Text_MouseUp(s); });
    cmd2Group = button("cmd2Group", QStringLiteral("分组文本"), [this](int s) { cmd2Group_MouseUp(s); });
    cmd2Table = button("cmd2Table", QStringLiteral("描述表"), [this](int s) { cmd2Table_MouseUp(s); });
    cmdHitData = button("cmdHitData", QStringLiteral("超媒Data"), [this](int s) { cmdHitData_MouseUp(s); });
    cmdAveData = button("cmdAveData", QStringLiteral("平均Data"), [this](int s) { cmdAveData_MouseUp(s); });
    cmd2zsm = button("cmd2zsm", QStringLiteral("Zsm"), [this](int) { cmd2zsm_MouseUp(); });
    cmdClear = button("cmdClear", QStringLiteral("清 空"), [this](int s) { cmdClear_MouseUp(s); });
    cmdCancel = button("cmdCancel", QStringLiteral("取 消"), [this](int) { cancel(); });
    // A stretch on either side keeps the strip centred.
    auto* stripRow = new QHBoxLayout;
    stripRow->addStretch();
    stripRow->addWidget(picBackButton);
    stripRow->addStretch();
    root->addLayout(stripRow);
}

// Must come before finishFrame, because wire connects the list and the single-bet grid, and before
// openFrame, which shows rows through view_.
void OddsMatchFrame::setView(MatchRowsView* view, QTableView* list, uikit::FlexGrid* ext,
                             uikit::FlexGrid* single) {
    view_ = view;
    lvwMedia = list;
    grdMatchExt = ext;
    grdMatchSingle = single;
}

// The menu comes first: wire connects its actions, which do not exist until buildMenu has run.
void OddsMatchFrame::finishFrame() {
    buildMenu();
    wire();
}

void OddsMatchFrame::buildMenu() {
    Quick_Menu_Match = new QMenu(QStringLiteral("快捷菜单"), this);
    Quick_Menu_Match->setObjectName(QStringLiteral("Quick_Menu_Match"));
    mnu_HitsClear2End = Quick_Menu_Match->addAction(QStringLiteral("清空“超媒”至行尾"));
    Quick_Menu_Match->addSeparator();
    mnu_HitsSavePro = Quick_Menu_Match->addAction(QStringLiteral("保存“超媒”不为空的项目"));
    Quick_Menu_Match->addSeparator();
    mnu_HitsSaveProShift = Quick_Menu_Match->addAction(QStringLiteral("保存“超媒”为空的项目"));
}

void OddsMatchFrame::connectBrowse(ui::MouseUpButton* button, QLineEdit* box, const QString& title) {
    // The window is the context object, so Qt drops the connection when the window is destroyed
    // and the captured pointers are not used after that.
    connect(button, &ui::MouseUpButton::mouseUp, this,
            [this, box, title](int, int, QPoint) { cmdBrowse_Click(box, title); });
}

void OddsMatchFrame::wire() {
    connectBrowse(cmdBrowseExt, txtMatchExt, QStringLiteral("请选择扩展匹配表存放的文件夹："));
    connectBrowse(cmdBrowseSingle, txtMatchSingle, QStringLiteral("请选择匹配单注存放的文件夹："));
    connectBrowse(cmdBrowseZsm, txtZsmFolder, QStringLiteral("请选择媒体库文件夹："));

    connect(lvwMedia, &QTableView::clicked, this,
            [this](const QModelIndex& i) { lvwMedia_ItemClick(i.row()); });
    connect(lvwMedia, &QTableView::doubleClicked, this, [this](const QModelIndex&) { lvwMedia_DblClick(); });
    // A table view has no signal for losing the focus, so eventFilter watches for the event.
    lvwMedia->installEventFilter(this);
    connect(grdMatchSingle, &uikit::FlexGrid::cellDoubleClicked, this,
            [this](int, int) { grdMatchSingle_DblClick(); });
    connect(grdMatchSingle, &uikit::FlexGrid::rightButtonReleased, this,
            [this](QPoint p) { grdMatchSingle_RightUp(p); });
    connect(mnu_HitsClear2End, &QAction::triggered, this, [this] { mnu_HitsClear2End_Click(); });
    connect(mnu_HitsSavePro, &QAction::triggered, this, [this] { mnu_HitsSave_Click(0); });
    // The 1 asks for the rows whose SuperCond is empty; the action above passes 0 for the others.
    connect(mnu_HitsSaveProShift, &QAction::triggered, this, [this] { mnu_HitsSave_Click(1); });
}

// ---- opening and closing --------------------------------------------------------------------

void OddsMatchFrame::bindSharedSettings() {
    // Read always: a stored empty text, or none, empties the box.
    for (auto [b, key] :
         {std::pair{txtZsmFolder, "OM_TextZsmFolder"}, std::pair{txtMatchExt, "OM_TextExt_Pro"}}) {
        // The pointer turns null once the box is deleted. A load then does nothing and a save
        // yields an empty text, instead of either reaching a dead widget.
        QPointer<QLineEdit> p(b);
        binder_.custom(
            QString::fromLatin1(key),
            [p](const QString& v) {
                if (p) p->setText(v);
            },
            [p] { return p ? p->text() : QString(); });
    }
    binder_.text(txtMatchSingle, QStringLiteral("OM_TextSingle_Pro"));
    binder_.text(txtHitMinus, QStringLiteral("OM_TextHitMinus"));
    binder_.text(txtHitLimit, QStringLiteral("OM_TextHitLimit"));
    binder_.text(txtAveMinus, QStringLiteral("OM_TextAveMinus"));
    binder_.text(txtAveLimit, QStringLiteral("OM_TextAveLimit"));
}

// The settings have to be bound and the view set by now: load fills the bound boxes, and rows that
// were saved are shown at once.
void OddsMatchFrame::openFrame() {
    binder_.load();
    titleBar_.Attach(this);
    // The rows of the last closing.
    const model::IssueRecord* issue = model::CurrentRecord();
    // With no current issue the loader gets an empty result list.
    if (LoadMatchResults(setup_.sideFile(), rows_, issue ? issue->Results : std::vector<int32_t>{}, main_) >
        0)
        showRows(false);
    // showRows does this too, but it is skipped when nothing was loaded, and the buttons that need
    // rows must be disabled then.
    updateCommands();
}

void OddsMatchFrame::unload() {
    // The flag is set before any work, so a second call, even one made while the first is still
    // running, neither saves nor detaches again.
    if (unloaded_) return;
    unloaded_ = true;
    // The rows and the settings are saved in separate try blocks, so an exception from one does
    // not cost the other, and the title bar is detached in either case.
    try {
        storeShownRow();
        QString why;
        if (SaveMatchResults(setup_.sideFile(), rows_, &why) < 0)
            status(QStringLiteral("匹配结果未能保存：") + why);
    } catch (...) {
    }
    try {
        binder_.save();
    } catch (...) {
    }
    titleBar_.Detach();
}

bool OddsMatchFrame::eventFilter(QObject* o, QEvent* e) {
    // The event is only observed; the base class still gets it, and the list handles its loss of
    // focus as usual.
    if (o == lvwMedia && e->type() == QEvent::FocusOut) lvwMedia_LostFocus();
    return ui::ToolWindow::eventFilter(o, e);
}

// ---- what the commands share ------------------------------------------------------------------

void OddsMatchFrame::status(const QString& text) {
    // The window can run without a main window; its status texts then go nowhere.
    if (main_) main_->SetPanelText(text);
}

// Both callbacks capture the window, so the reporter must not be used after the window is gone.
kit::Reporter OddsMatchFrame::statusReporter() {
    kit::Reporter r;
    r.status = [this](const QString& text) { status(text); };
    // The match runs move the main window's progress bar, which covers its status line.
    r.notice = [this](const QString& text) {
        if (main_) main_->ShowNotice(text);
    };
    return r;
}

void OddsMatchFrame::warn(const QString& text) {
    ui::dialogs().messageBox(this, text, ui::kOkOnly, QStringLiteral("警告"));
}

// Refuses while this window is busy or a match run is active. A refusal also writes the busy text
// to the status line, so this is no silent query: handlers that test for an empty table first stay
// quiet when there is nothing to act on.
bool OddsMatchFrame::commandsFree() {
    if (!busy() && !stats::MatchRunActive()) return true;
    status(setup_.busyText);
    return false;
}

void OddsMatchFrame::updateCommands() {
    const bool rows = !rows_.empty();
    // Only buttons that need rows are listed. cmdResultImport is left alone because it is a way to
    // fill an empty table.
    for (ui::MouseUpButton* b : {cmdSortDown, cmdSortUp, cmdCheck, cmdResultExport, cmd2Text, cmd2Group,
                                 cmd2Table, cmdHitData, cmdAveData, cmd2zsm, cmdClear})
        b->setEnabled(rows);
}

void OddsMatchFrame::showRows(bool withHits) {
    // With no rows the display changes nothing, but the buttons are brought up to date all the
    // same.
    view_->ShowRows(withHits);
    updateCommands();
}

// The shown row counts from 1 and StoreRow from 0, so with row 3 shown index 2 is stored. With
// none shown the index is -1, which the display has to accept.
void OddsMatchFrame::storeShownRow() { view_->StoreRow(view_->ShownRow() - 1); }

int32_t OddsMatchFrame::shownRow() const { return view_->ShownRow(); }

// Gives the trimmed text only if that folder exists now, else an empty string, so callers need a
// single test for blank and missing.
QString OddsMatchFrame::existingFolder(const QLineEdit* box) {
    const QString f = box->text().trimmed();
    return !f.isEmpty() && QFileInfo(f).isDir() ? f : QString();
}

QString OddsMatchFrame::chooseSaveFile(ui::DialogMemory& memory, const QString& filter, const QString& title,
                                       const QString& ext) {
    return ChooseMatchSaveFile(this, memory, filter, title, ext, setup_.forgetCancelledName);
}

QString OddsMatchFrame::chooseOutputFolder(ui::DialogMemory& memory, const QString& title) {
    return ChooseMatchOutputFolder(this, memory, title, setup_.forgetMissingFolder,
                                   setup_.rememberFolderAnswer);
}

QString OddsMatchFrame::mediaLibrary() {
    return MatchMediaLibrary(txtZsmFolder->text(), [this](const QString& t) { status(t); });
}

// The writer gets the table itself or, for the serial order, a sorted copy. Either way the order
// on screen stays as it is.
void OddsMatchFrame::runExport(int shift, bool serialOrder, const QString& done,
                               const std::function<ExportResult(const std::vector<MatchRecord>&)>& writer) {
    RunMatchExport(
        *this, rows_, shift, serialOrder, setup_.sortRows, done, [this](const QString& t) { status(t); },
        statusReporter().notice, writer);
}

// Checks the folders in turn and warns about the first thing that is wrong. On false the options
// may be half filled, since the two table files are set before the stake files are checked, so the
// caller must not run with them.
bool OddsMatchFrame::takeMatchFolders(stats::MatchToolOptions& o) {
    using namespace OddsMatchFrame_detail;
    const QString extFolder = existingFolder(txtMatchExt);
    if (extFolder.isEmpty()) {
        warn(QStringLiteral("尚未指定扩展匹配表文件夹，或指定的文件夹不存在。"));
        return false;
    }
    const QString singleFolder = existingFolder(txtMatchSingle);
    if (singleFolder.isEmpty()) {
        warn(QStringLiteral("尚未指定单注匹配文件夹，或指定的文件夹不存在。"));
        return false;
    }
    QStringList ext = FolderFiles(extFolder);
    if (ext.size() != 2) {
        warn(QStringLiteral("扩展匹配文件夹下只能存放2个匹配表文件。"));
        return false;
    }
    // The order decides which file is table A. Names are compared character by character, so
    // "10.txt" comes before "2.txt".
    std::sort(ext.begin(), ext.end());  // by character codes
    o.TableAFile = ext[0];
    o.TableBFile = ext[1];
    o.StakeFiles = FolderFiles(singleFolder);
    // The empty case needs its own test because 0 % 5 is 0. Ten files pass; twelve leave a
    // remainder of 2 and are refused.
    if (o.StakeFiles.isEmpty() || o.StakeFiles.size() % 5 != 0) {
        warn(QStringLiteral("单注匹配文件夹下的文件个数不是5的倍数。"));
        return false;
    }
    util::SortNamesByNumber(o.StakeFiles, 1);
    return true;
}

// ---- the shared commands ------------------------------------------------------------------------

void OddsMatchFrame::cmdSort_MouseUp(bool descending, int shift) {
    if (!commandsFree()) return;
    const int key = OddsMatchFrame_detail::SortKey(shift);
    // A mixed modifier mask (-1) leaves the order alone, yet the list is still filled again and
    // goes back to row 1.
    if (key >= 0) setup_.sortRows(rows_, descending, key, [this](const QString& t) { status(t); });
    showRows(false);
}

void OddsMatchFrame::cmdCheck_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const model::IssueRecord* issue = model::CurrentRecord();
    // With no current issue the hits are counted against an empty result.
    const std::vector<int32_t> result = issue ? issue->Results : std::vector<int32_t>{};
    // Hits is worked out afresh from the row's text, so checking again after another issue is
    // chosen replaces the old counts.
    for (MatchRecord& r : rows_) r.Hits = formats::ParseMediaText(r.ItemsText).hits(result);
    showRows(true);
    status(QStringLiteral("彩果计算完毕。"));
}

void OddsMatchFrame::cmdResultImport_MouseUp() {
    if (!commandsFree()) return;
    ui::DialogMemory& memory = *setup_.openMatch;
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("打开匹配结果文件");
    q.filters = MatchFileFilters(kMatchFileFilter);
    q.defaultExt = QStringLiteral("match");
    q.mustExist = true;
    const ui::FileDialogResult r = memory.open(q);
    if (!r.accepted || r.files.isEmpty()) {
        // A cancelled open follows the same setting as a cancelled save.
        if (setup_.forgetCancelledName) memory.setLastFile(QString());
        return;
    }
    // Checked before the run starts, so a name that is no file leaves the table and the status
    // line untouched.
    if (!QFileInfo(r.files.first()).isFile()) return;
    // The file replaces the match table after turns of the message loop: the window is busy and
    // the table held until then, so no match run, clearing or setting in between is lost to it.
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::MatchTables});
    if (!run) return;
    // The results of the issue current when the file was chosen, taken before the turns.
    const model::IssueRecord* issue = model::CurrentRecord();
    const std::vector<int32_t> results = issue ? issue->Results : std::vector<int32_t>{};
    // The count comes from the setup; at 0 the file is loaded without giving the message loop a
    // turn.
    for (int i = 0; i < setup_.openYields; ++i) ui::yield();
    const int32_t n = LoadMatchResults(r.files.first(), rows_, results, main_);
    // When no rows come in the list is not filled again, but the count is still reported.
    if (n > 0) showRows(false);
    status(QStringLiteral("导入匹配结果：") + QString::number(n) + QStringLiteral("条。"));
}

void OddsMatchFrame::cmdResultExport_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const QString file = chooseSaveFile(*setup_.saveMatch, kMatchFileFilter, QStringLiteral("导出匹配结果"),
                                        QStringLiteral("match"));
    if (file.isEmpty()) return;
    // Cells typed into the grid may be newer than the record. Without this step the file would get
    // the shown row's old texts. A cancelled dialog has already returned, so it stores nothing.
    storeShownRow();
    QString why;
    const int32_t n = SaveMatchResults(file, rows_, &why);
    status(SavedMatchText(n, file, why));
}

void OddsMatchFrame::cmdBrowse_Click(QLineEdit* box, const QString& title) {
    // The chooser opens at the box's folder if that exists, else it is given an empty start
    // folder.
    QString chosen = ui::dialogs().getFolder(this, title, existingFolder(box));
    // Anything from the first null character on is cut, so a path padded with nulls still passes
    // the folder test below.
    const int nul = int(chosen.indexOf(QChar(0)));
    if (nul >= 0) chosen.truncate(nul);
    // A cancelled chooser leaves the box as it was.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    box->setText(chosen);
}

void OddsMatchFrame::lvwMedia_ItemClick(int row) {
    if (!commandsFree()) return;
    const int32_t n = int32_t(rows_.size()), shown = shownRow();
    // Before the rows are shown (no row chosen yet) a click does nothing.
    if (shown < 1 || shown > n || row < 0 || row >= n) return;
    // The order matters: storeShownRow goes by the old number. Were the number changed first, the
    // old row's cells would be written into the newly clicked record. A click on list row 4 stores
    // the old row, sets the number to 5 and shows index 4.
    storeShownRow();
    view_->ShownRow() = row + 1;
    view_->ShowRow(row);
}

void OddsMatchFrame::lvwMedia_DblClick() {
    // Fills the list again without the hits column and returns to row 1.
    if (!rows_.empty() && commandsFree()) showRows(false);
}

// Unlike the other handlers this does not ask commandsFree, so the cells are stored even while a
// run is going on.
void OddsMatchFrame::lvwMedia_LostFocus() { storeShownRow(); }

// Copies the current cell's text to the same field of every row, after asking. The column only
// decides whether the cell is editable and which text is taken; the field itself is found by the
// grid row alone.
void OddsMatchFrame::grdMatchSingle_DblClick() {
    if (rows_.empty() || !commandsFree()) return;
    const int r = grdMatchSingle->row(), c = grdMatchSingle->col();
    if (!view_->CellEditable(r, c)) return;
    // Read before the question is asked, so the value written is the one the message shows.
    const QString v = grdMatchSingle->text(r, c);
    if (ui::dialogs().messageBox(this,
                                 QStringLiteral("确实要将所有媒体的对应参数设置为") +
                                     (v.isEmpty() ? QStringLiteral("空") : v) + QStringLiteral("吗？"),
                                 ui::kYesNo, QStringLiteral("批量设置提示")) != ui::kYes)
        return;
    // EditedField may answer null for a row without that field, and such rows are skipped.
    for (MatchRecord& row : rows_)
        if (QString* field = view_->EditedField(row, r)) *field = v;
    status(QStringLiteral("批量设置完毕。"));
}

bool OddsMatchFrame::grdMatchSingle_RightUp(const QPoint& globalPos) {
    if (rows_.empty() || shownRow() <= 0 || !commandsFree()) return false;
    // popup returns at once and the choice comes later, so each menu handler asks commandsFree
    // again for itself.
    Quick_Menu_Match->popup(globalPos);
    return true;
}

void OddsMatchFrame::mnu_HitsClear2End_Click() {
    if (!commandsFree()) return;
    // Both numbers are taken before the question, so the range cleared is the one the user
    // confirmed.
    const int32_t s = shownRow(), n = int32_t(rows_.size());
    if (s < 1 || s > n) return;
    if (ui::dialogs().messageBox(this,
                                 QStringLiteral("确实要将第") + QString::number(s) +
                                     QStringLiteral("行到第") + QString::number(n) +
                                     QStringLiteral("行媒体的超媒范围清空吗？"),
                                 ui::kYesNo, QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    // Both ends are included: with row 3 shown and 5 rows, s - 1 = 2 and the loop clears indexes
    // 2, 3 and 4, which are rows 3 to 5.
    for (int32_t i = s - 1; i < n; ++i) rows_[size_t(i)].SuperCond.clear();
    // The grid still has the row as it was. Drawing it again keeps a later storeShownRow from
    // copying old cells back over the record.
    view_->ShowRow(s - 1);
    status(QStringLiteral("超媒范围清空完毕。"));
}

// Saves part of the table, picked by whether SuperCond is empty: 1 takes the empty ones, 0 the
// rest.
void OddsMatchFrame::mnu_HitsSave_Click(int wantEmpty) {
    if (!commandsFree() || rows_.empty()) return;
    // Each kind has its own dialog memory, so the file name of one is not offered for the other.
    const QString file = chooseSaveFile(wantEmpty ? *setup_.superEmpty : *setup_.superSaved, kMatchFileFilter,
                                        QStringLiteral("导出匹配结果"), QStringLiteral("match"));
    if (file.isEmpty()) return;
    // An edit still in the grid can move the shown row from one group to the other, so it is
    // stored before the rows are picked.
    storeShownRow();
    QString why;
    const int32_t n = SaveMatchResultsBySuper(file, rows_, wantEmpty, &why);
    status(SavedMatchText(n, file, why));
}

}  // namespace oddsmatch
