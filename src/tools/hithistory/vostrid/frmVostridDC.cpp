/*
 * Builds the statistics window, connects its controls, restores its settings and runs its author
 * list. The constructor lays out the widgets, then wires and binds them, then loads the stored
 * values; the author list and the filter wait for the first activation. Commands on the author
 * list go through authors_, which works on the same model the tree view shows, and refresh the
 * count label afterwards. Longer operations hold a RunScope, because they hand out message-loop
 * turns in which other buttons can be pressed. On closing, unload() stores the authors and the
 * settings once.
 */
#include "tools/hithistory/vostrid/frmVostridDC.h"

#include <QApplication>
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
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/vostrid/HitRangeExports.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/mediafilter/FilterFiles.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"
#include "workset/import/ImportCommands.h"

namespace hithistory {

namespace frmVostridDC_detail {

// The object name and the name the window is registered under come from this one constant, so they
// cannot drift apart.
const QString kVostridWindowName = QStringLiteral("frmVostridDC");

// An empty path is answered at once with false. cmdMediaRoot_Click relies on this test twice: for
// the folder the dialog starts in and for the folder chosen.
bool vostridIsFolder(const QString& f) {
    return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir();
}

QList<ui::FileFilter> vostridMediaFilters() {
    return {{QStringLiteral("媒体文件(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")},
            {QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("超级媒体(*.zsm)"), QStringLiteral("*.zsm")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

QList<ui::FileFilter> vostridTextFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

// A minimum box: its whole value when its check box is ticked and its text is numeric, else 0.
// A value beyond a Long raises the overflow, which ends the run.
int32_t vostridMinimum(const QCheckBox* tick, const QLineEdit* box) {
    if (!tick->isChecked()) return 0;
    const std::optional<double> v = vb::parseNumber(box->text());
    // A ticked box holding "10" gives 10. Text that is no number gives 0, the same result as an
    // unticked box, so callers cannot tell the two apart.
    return v ? vb::CLng(*v) : 0;
}

}  // namespace frmVostridDC_detail

using namespace frmVostridDC_detail;

// The model is made first and then handed to authors_. Members are initialised in the order of
// their declaration, so authorModel_ has to be declared ahead of authors_ in the class. The window
// is the model's parent and deletes it.
frmVostridDC::frmVostridDC(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent),
      main_(main),
      authorModel_(new ui::KeyedListModel(this)),
      authors_(authorModel_) {
    setObjectName(kVostridWindowName);
    setWindowTitle(QStringLiteral("媒体定制统计"));
    // Kept as a replaceable function: cmdFilter_Click calls whatever is set here and reads the
    // filter again afterwards.
    showFilterDialog_ = [] {
        ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmFilterSetting"));
    };
    // The import of an empty working set hands out turns: it holds the set and the issue it
    // reads, and its media join the set when the hold of the set ends (measured under the
    // issue, still held), before the authors are read.
    autoLoad_ = [this, main](const QString& root, bool anyNine) {
        // Locals are destroyed in reverse order, so declaring the issue hold first makes the hold
        // of the set end while the issue is still held. Swapping the two would undo that. If
        // either hold is refused, its refusal text goes to the status panel and nothing is
        // imported.
        const kit::Hold issue(kit::Uses{kit::Shared::CurrentIssue}, windowTitle());
        if (!issue) return status(issue.refusal());
        const kit::Hold set(kit::Uses{kit::Shared::WorkingSet, main ? main->WorkingSet() : nullptr},
                            windowTitle());
        if (!set) return status(set.refusal());
        wsimport::AutoLoadMediaFiles(root, anyNine, main);
    };
    // The order matters: connecting and binding use the widget pointers that buildUi fills, and
    // load() can only restore what bindSettings has bound. Signals are already connected when the
    // stored values arrive.
    buildUi();
    connectButtons();
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
}

// The child widgets are still alive in this body, as the base class deletes them later, so
// unload() can still read the controls. When the window was unloaded before, the call does
// nothing.
frmVostridDC::~frmVostridDC() { unload(); }

// The palette is read at the moment of the call. buildTabs passes the colour to the hit grid once,
// so a later palette change does not reach the grid by itself.
QColor frmVostridDC::InfoBackColor() { return QApplication::palette().color(QPalette::ToolTipBase); }

// ---- layout ----------------------------------------------------------------------------------

QWidget* frmVostridDC::buildParams() {
    auto* fra = new QGroupBox(QStringLiteral(" 参数设置 "), this);
    fra->setObjectName(QStringLiteral("fraParam"));
    auto* g = new QGridLayout(fra);
    g->addWidget(new QLabel(QStringLiteral("媒体目录："), fra), 0, 0);
    txtMediaRoot = new QLineEdit(app::StoreRoot(), fra);
    txtMediaRoot->setObjectName(QStringLiteral("txtMediaRoot"));
    cmdMediaRoot = new QPushButton(QStringLiteral("浏览"), fra);
    cmdMediaRoot->setObjectName(QStringLiteral("cmdMediaRoot"));
    auto* rootRow = new QHBoxLayout;
    rootRow->addWidget(txtMediaRoot, 1);
    rootRow->addWidget(cmdMediaRoot);
    g->addLayout(rootRow, 0, 1);

    g->addWidget(new QLabel(QStringLiteral("统计期次："), fra), 1, 0, Qt::AlignTop);
    fraIssue = new kit::IssueRangePanel(fra);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    fraIssue->setTitle(QString());
    fraIssue->setFlat(true);
    fraIssue->setStyleSheet(QStringLiteral("QGroupBox { border: 0px; margin-top: 0px; }"));
    fraIssue->cmdSelect->setText(QStringLiteral("期次选择"));
    fraIssue->cmdSelect->setAutoDefault(false);
    // Neither option is on until a setting chooses one.
    for (QRadioButton* b : fraIssue->optIssue) b->setAutoExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive set, so exclusivity is off during
    // this loop and comes back right after it.
    for (QRadioButton* b : fraIssue->optIssue) b->setChecked(false);
    for (QRadioButton* b : fraIssue->optIssue) b->setAutoExclusive(true);
    g->addWidget(fraIssue, 1, 1);

    auto* games = new QHBoxLayout;
    opt14R9[0] = new QRadioButton(QStringLiteral("14场"), fra);
    opt14R9[1] = new QRadioButton(QStringLiteral("任9场"), fra);
    // All radio buttons here share the parent `fra`, and Qt makes radio buttons of one parent
    // exclude each other. Separate groups keep the choice of game independent of the choice of
    // method further down.
    auto* gameGroup = new QButtonGroup(fra);
    for (int i = 0; i < 2; ++i) {
        opt14R9[size_t(i)]->setObjectName(QStringLiteral("opt14R9_%1").arg(i));
        gameGroup->addButton(opt14R9[size_t(i)]);
        games->addWidget(opt14R9[size_t(i)]);
    }
    opt14R9[0]->setChecked(true);
    games->addSpacing(16);
    cmdFilter = new QPushButton(QStringLiteral("过滤条件"), fra);
    cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
    chkFilter = new QCheckBox(QStringLiteral("过滤"), fra);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    lblFilterCount = new QLabel(QStringLiteral("0条"), fra);
    lblFilterCount->setObjectName(QStringLiteral("lblFilterCount"));
    games->addWidget(cmdFilter);
    games->addWidget(chkFilter);
    games->addWidget(lblFilterCount);
    games->addStretch();
    g->addLayout(games, 2, 0, 1, 2);

    auto* limits = new QHBoxLayout;
    chkIssueLimit = new QCheckBox(QStringLiteral("期数不少于："), fra);
    chkIssueLimit->setObjectName(QStringLiteral("chkIssueLimit"));
    txtIssueLimit = new QLineEdit(QStringLiteral("10"), fra);
    txtIssueLimit->setObjectName(QStringLiteral("txtIssueLimit"));
    chkMediaLimit = new QCheckBox(QStringLiteral("条数不少于："), fra);
    chkMediaLimit->setObjectName(QStringLiteral("chkMediaLimit"));
    txtMediaLimit = new QLineEdit(QStringLiteral("10"), fra);
    txtMediaLimit->setObjectName(QStringLiteral("txtMediaLimit"));
    for (QLineEdit* e : {txtIssueLimit, txtMediaLimit}) {
        e->setFixedWidth(48);
        // The filter works on keys and does not keep a box from being left empty; vostridMinimum
        // gives 0 for text that does not parse.
        ui::filterKeys(e, util::kCountKeys);
    }
    limits->addWidget(chkIssueLimit);
    limits->addWidget(txtIssueLimit);
    limits->addSpacing(16);
    limits->addWidget(chkMediaLimit);
    limits->addWidget(txtMediaLimit);
    limits->addStretch();
    g->addLayout(limits, 3, 0, 1, 2);

    auto* methods = new QHBoxLayout;
    methods->addWidget(new QLabel(QStringLiteral("同一作者在同一期出现多个复式时：："), fra));
    auto* methodGroup = new QButtonGroup(fra);
    const QString captions[3] = {QStringLiteral("舍弃"), QStringLiteral("取最低命中"),
                                 QStringLiteral("取最高命中")};
    // Counts down so that the buttons stand on screen as 2, 1, 0, while each keeps its own index
    // in optMethod, in its object name and in the stored setting. Button 0 (舍弃) is therefore the
    // rightmost one and also the starting choice.
    for (int i = 2; i >= 0; --i) {
        optMethod[size_t(i)] = new QRadioButton(captions[i], fra);
        optMethod[size_t(i)]->setObjectName(QStringLiteral("optMethod_%1").arg(i));
        methodGroup->addButton(optMethod[size_t(i)]);
        methods->addWidget(optMethod[size_t(i)]);
    }
    optMethod[0]->setChecked(true);
    methods->addStretch();
    g->addLayout(methods, 4, 0, 1, 2);
    g->setColumnStretch(1, 1);
    return fra;
}

// Builds the box around the author list. Two kinds of button are mixed: delete and clear answer to
// clicked, the others to mouseUp, and connectButtons has to match the kind made here.
QWidget* frmVostridDC::buildAuthors() {
    auto* fra = new QGroupBox(QStringLiteral(" 媒体作者 "), this);
    fra->setObjectName(QStringLiteral("fraAuthor"));
    auto* v = new QVBoxLayout(fra);
    auto* typed = new QHBoxLayout;
    typed->addWidget(new QLabel(QStringLiteral("媒体作者名称："), fra));
    txtAuthor = new QLineEdit(QStringLiteral("足彩Brisomar"), fra);
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    typed->addWidget(txtAuthor, 1);
    cmdAuthorAdd = ui::makeMouseUpButton(fra, "cmdAuthorAdd", QStringLiteral("添加 ▼"));
    typed->addWidget(cmdAuthorAdd);
    v->addLayout(typed);

    lvwAuthor = new QTreeView(fra);
    lvwAuthor->setObjectName(QStringLiteral("lvwAuthor"));
    // A view does not take ownership of its model. authors_ changes the same model, so the tree
    // follows its edits without further code.
    lvwAuthor->setModel(authorModel_);
    lvwAuthor->setRootIsDecorated(false);
    lvwAuthor->setUniformRowHeights(true);
    lvwAuthor->setEditTriggers(QAbstractItemView::NoEditTriggers);  // names are not edited in place
    lvwAuthor->setMinimumWidth(180);
    v->addWidget(lvwAuthor, 1);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("总数："), fra));
    lblAuthorCount = new QLabel(QStringLiteral("0"), fra);
    lblAuthorCount->setObjectName(QStringLiteral("lblAuthorCount"));
    count->addWidget(lblAuthorCount, 1);
    v->addLayout(count);

    auto* buttons = new QGridLayout;
    cmdAuthorDelete = new QPushButton(QStringLiteral("删 除"), fra);
    cmdAuthorDelete->setObjectName(QStringLiteral("cmdAuthorDelete"));
    cmdAuthorClear = new QPushButton(QStringLiteral("清 空"), fra);
    cmdAuthorClear->setObjectName(QStringLiteral("cmdAuthorClear"));
    cmdAuthorImport = ui::makeMouseUpButton(fra, "cmdAuthorImport", QStringLiteral("导 入"));
    cmdAuthorExport = ui::makeMouseUpButton(fra, "cmdAuthorExport", QStringLiteral("导 出"));
    cmdAuthorLoad = ui::makeMouseUpButton(fra, "cmdAuthorLoad", QStringLiteral("加 载"));
    buttons->addWidget(cmdAuthorDelete, 0, 0);
    buttons->addWidget(cmdAuthorClear, 0, 1);
    buttons->addWidget(cmdAuthorLoad, 0, 2);
    buttons->addWidget(cmdAuthorImport, 1, 0);
    buttons->addWidget(cmdAuthorExport, 1, 1);
    v->addLayout(buttons);
    return fra;
}

// Makes three tabs with a grid and one with a list. In the hit grid typing is allowed only while
// hitsGridReady_ is set, in the last row and from column 1 on: with 20 rows, that is row 19. The
// row count is asked anew at each test, so a grid that grows or shrinks moves the editable row
// with it.
QWidget* frmVostridDC::buildTabs() {
    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    // The grid and button parameters are references to member pointers, so each call fills three
    // members of the window. The page is complete before it becomes a tab.
    const auto gridTab = [this](const QString& caption, uikit::FlexGrid*& grid, const char* gridName,
                                ui::MouseUpButton*& exportButton, const char* exportName,
                                ui::MouseUpButton*& importButton, const char* importName) {
        auto* page = new QWidget(SSTab);
        auto* v = new QVBoxLayout(page);
        grid = new uikit::FlexGrid(page);
        grid->setObjectName(QString::fromLatin1(gridName));
        v->addWidget(grid, 1);
        auto* row = new QHBoxLayout;
        row->addStretch();
        exportButton = ui::makeMouseUpButton(page, exportName, QStringLiteral("导 出"));
        importButton = ui::makeMouseUpButton(page, importName, QStringLiteral("导 入"));
        row->addWidget(exportButton);
        row->addWidget(importButton);
        v->addLayout(row);
        SSTab->addTab(page, caption);
    };
    gridTab(QStringLiteral("媒体命中"), grdHits, "grdHits", cmdHitsExport, "cmdHitsExport", cmdHitsImport,
            "cmdHitsImport");
    gridTab(QStringLiteral("分布比例"), grdDist, "grdDist", cmdDistExport, "cmdDistExport", cmdDistImport,
            "cmdDistImport");
    gridTab(QStringLiteral("命中对比"), grdDiff, "grdDiff", cmdDiffExport, "cmdDiffExport", cmdDiffImport,
            "cmdDiffImport");

    auto* page = new QWidget(SSTab);
    auto* v = new QVBoxLayout(page);
    lvwDist = new QTreeView(page);
    lvwDist->setObjectName(QStringLiteral("lvwDist"));
    distModel_ = new ui::KeyedListModel(this);
    distModel_->setHeaders(MediaSummaryHeaders());
    QList<QIcon> icons;
    // Ten empty icons come first, which puts the file icon at index 10. A row must carry that
    // number to show it; indexes 0 to 9 show nothing.
    for (int i = 0; i < 10; ++i) icons << QIcon();
    icons << style()->standardIcon(QStyle::SP_FileIcon);
    distModel_->setIcons(icons);
    lvwDist->setModel(distModel_);
    lvwDist->setRootIsDecorated(false);
    lvwDist->setUniformRowHeights(true);
    lvwDist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwDist->header()->setStretchLastSection(false);
    v->addWidget(lvwDist, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdExportDist = ui::makeMouseUpButton(page, "cmdExportDist", QStringLiteral("导 出"));
    cmdImportDist = ui::makeMouseUpButton(page, "cmdImportDist", QStringLiteral("导 入"));
    row->addWidget(cmdImportDist);
    row->addWidget(cmdExportDist);
    v->addLayout(row);
    SSTab->addTab(page, QStringLiteral("命中分布"));
    fitDistColumns();

    // The "设置范围" row is typed through the grid's hidden editor.
    grdHits->setCellEditor(
        [this](int r, int c) { return hitsGridReady_ && r == grdHits->rows() - 1 && c != 0; }, kSetRangeKeys);
    // The editor is used here without a null test, so setCellEditor has to stay ahead of this
    // line.
    grdHits->editor()->setObjectName(QStringLiteral("txtInput"));
    grdHits->setEditOn(true);
    grdHits->setEditLeaveColors(InfoBackColor(), uikit::FlexGrid::kPlainFore);
    return SSTab;
}

// Puts the parts together: parameters above authors on the left, tabs on the right, command
// buttons along the bottom. The inner layouts have no parent until they are added to `root`, which
// is made last on the window itself.
void frmVostridDC::buildUi() {
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildParams());
    left->addWidget(buildAuthors(), 1);
    top->addLayout(left, 0);
    top->addWidget(buildTabs(), 1);

    cmdStat = ui::makeMouseUpButton(this, "cmdStat", QStringLiteral("媒体命中统计"));
    cmdDiff = ui::makeMouseUpButton(this, "cmdDiff", QStringLiteral("命中对比统计"));
    cmdHit2Set = ui::makeMouseUpButton(this, "cmdHit2Set", QStringLiteral("命中范围→设置范围"));
    cmdFactory = ui::makeMouseUpButton(this, "cmdFactory", QStringLiteral("导出媒体命中过滤条件"));
    cmdDistFilter = ui::makeMouseUpButton(this, "cmdDistFilter", QStringLiteral("导出命中分布过滤条件"));
    cmdYmt = ui::makeMouseUpButton(this, "cmdYmt", QStringLiteral("导出500wan超媒"));
    cmdExit = new QPushButton(QStringLiteral("退 出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (ui::MouseUpButton* b : {cmdStat, cmdDiff, cmdHit2Set, cmdFactory, cmdDistFilter, cmdYmt})
        buttons->addWidget(b);
    buttons->addWidget(cmdExit);
    // Finds only the buttons that exist by now, so a button created after this loop would keep its
    // default behaviour. In a Qt dialog Enter can press an auto-default button; with both flags
    // off, Enter in a text box starts no command.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addLayout(buttons);
    resize(1080, 640);
}

void frmVostridDC::connectButtons() {
    // Drops the mouse arguments and calls the given member. `f` is captured by value because the
    // connection outlives this function.
    const auto up = [this](ui::MouseUpButton* b, void (frmVostridDC::*f)()) {
        connect(b, &ui::MouseUpButton::mouseUp, this, [this, f](int, int, QPoint) { (this->*f)(); });
    };
    // The same for handlers that need the state of the modifier keys: of the three mouse arguments
    // only `shift` is passed on.
    const auto upShift = [this](ui::MouseUpButton* b, void (frmVostridDC::*f)(int)) {
        connect(b, &ui::MouseUpButton::mouseUp, this,
                [this, f](int, int shift, QPoint) { (this->*f)(shift); });
    };
    connect(cmdMediaRoot, &QPushButton::clicked, this, [this] { cmdMediaRoot_Click(); });
    connect(cmdFilter, &QPushButton::clicked, this, [this] { cmdFilter_Click(); });
    connect(cmdAuthorDelete, &QPushButton::clicked, this, [this] { cmdAuthorDelete_Click(); });
    connect(cmdAuthorClear, &QPushButton::clicked, this, [this] { cmdAuthorClear_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    up(cmdAuthorAdd, &frmVostridDC::cmdAuthorAdd_MouseUp);
    up(cmdAuthorImport, &frmVostridDC::cmdAuthorImport_MouseUp);
    up(cmdAuthorExport, &frmVostridDC::cmdAuthorExport_MouseUp);
    up(cmdAuthorLoad, &frmVostridDC::cmdAuthorLoad_MouseUp);
    up(cmdStat, &frmVostridDC::cmdStat_MouseUp);
    up(cmdDiff, &frmVostridDC::cmdDiff_MouseUp);
    up(cmdHit2Set, &frmVostridDC::cmdHit2Set_MouseUp);
    upShift(cmdFactory, &frmVostridDC::cmdFactory_MouseUp);
    upShift(cmdYmt, &frmVostridDC::cmdYmt_MouseUp);
    up(cmdDistFilter, &frmVostridDC::cmdDistFilter_MouseUp);
    up(cmdHitsExport, &frmVostridDC::cmdHitsExport_MouseUp);
    up(cmdDistExport, &frmVostridDC::cmdDistExport_MouseUp);
    up(cmdDiffExport, &frmVostridDC::cmdDiffExport_MouseUp);
    up(cmdHitsImport, &frmVostridDC::cmdHitsImport_MouseUp);
    up(cmdDistImport, &frmVostridDC::cmdDistImport_MouseUp);
    up(cmdDiffImport, &frmVostridDC::cmdDiffImport_MouseUp);
    up(cmdExportDist, &frmVostridDC::cmdExportDist_MouseUp);
    up(cmdImportDist, &frmVostridDC::cmdImportDist_MouseUp);
    // Only the row is passed on, so a click in any column of the author list selects the same
    // author.
    connect(lvwAuthor, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { lvwAuthor_ItemClick(i.row()); });
    // Ticking an author changes data and arrives here. Qt models report added and removed rows
    // through other signals, so the add, delete, clear and load handlers refresh the count
    // themselves.
    connect(authorModel_, &QAbstractItemModel::dataChanged, this, [this] { showAuthorCount(); });
    // Clicking the grid would leave the keyboard with the grid; the focus goes to its editor,
    // where the range is typed.
    connect(grdHits, &uikit::FlexGrid::mousePressed, this, [this](int) {
        if (grdHits->editor()) grdHits->editor()->setFocus(Qt::MouseFocusReason);
    });
}

// ---- settings and the first activation ---------------------------------------------------------

void frmVostridDC::bindSettings() {
    binder_.text(txtMediaRoot, QStringLiteral("DC_txtMediaRoot"));
    binder_.text(fraIssue->txtIssue, QStringLiteral("DC_txtIssue"));
    binder_.position(this, QStringLiteral("DC_Position6"));
    binder_.exactOptions({opt14R9[0], opt14R9[1]}, QStringLiteral("DC_opt14R9"));
    kit::IssueRangePanel* panel = fraIssue;
    // Only "0" and "1" select an option. Any other stored text, an empty one included, leaves the
    // two buttons as buildParams set them, both off. When saving, the choice is reduced to "1" or
    // "0".
    binder_.custom(
        QStringLiteral("DC_optIssue"),
        [panel](const QString& v) {
            if (v == QLatin1String("0") || v == QLatin1String("1"))
                panel->optIssue[v == QLatin1String("1") ? 1 : 0]->setChecked(true);
        },
        [panel] { return panel->dialogChoice() ? QStringLiteral("1") : QStringLiteral("0"); });
    binder_.exactOptions({optMethod[0], optMethod[1], optMethod[2]}, QStringLiteral("DC_optMethod"));
    binder_.check(chkFilter, QStringLiteral("DC_chkFilter"));
    binder_.check(chkIssueLimit, QStringLiteral("DC_chkIssueLimit"));
    binder_.text(txtIssueLimit, QStringLiteral("DC_txtIssueLimit"));
    binder_.check(chkMediaLimit, QStringLiteral("DC_chkMediaLimit"));
    binder_.text(txtMediaLimit, QStringLiteral("DC_txtMediaLimit"));
}

void frmVostridDC::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange both when the window gains and when it loses activation, so
    // isActiveWindow() picks out the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmVostridDC::Form_Activate() {
    if (!firstActivate_) return;
    // Cleared before the loading starts: LoadAuthorList hands out turns, and another activation
    // arriving in one of them would otherwise start the whole load a second time.
    firstActivate_ = false;
    authors_.LoadAuthorList(app::SideFile(QStringLiteral("Author.txt")), main_, [] { ui::yield(); });
    showAuthorCount();
    fraIssue->LoadChosenIssues();
    loadFilter();
}

// Replaces filter_ as a whole from the settings file and shows its number of conditions. It runs
// at the first activation and after each use of the filter button, so the label and filter_ stay
// together.
void frmVostridDC::loadFilter() {
    filter_ = stattools::LoadAveStatFilter(mediafilter::FilterSettingPath());
    lblFilterCount->setText(QString::number(filter_.condition.FilterCount()) + QStringLiteral("条"));
}

int32_t frmVostridDC::filterCount() const { return filter_.condition.FilterCount(); }

void frmVostridDC::cmdFilter_Click() {
    if (showFilterDialog_) showFilterDialog_();
    // The file is read again whatever the dialog did; without a dialog function, the button just
    // reloads the filter.
    loadFilter();
}

// Without main services the text is dropped, so handlers can report without testing main_
// themselves.
void frmVostridDC::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

void frmVostridDC::showAuthorCount() {
    // Counts ticked authors, not rows: with 5 rows of which 3 are ticked the label shows 3.
    lblAuthorCount->setText(QString::number(authors_.CheckedAuthorCount()));
}

void frmVostridDC::cmdMediaRoot_Click() {
    const QString current = txtMediaRoot->text();
    // A typed path that is no existing folder is not handed to the dialog, which then gets an
    // empty start.
    const QString start = vostridIsFolder(current) ? current : QString();
    const QString chosen =
        util::TrimNull(ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放根目录："), start));
    // An answer that is not an existing folder, an empty one included, leaves the text box
    // unchanged.
    if (!vostridIsFolder(chosen)) return;
    txtMediaRoot->setText(util::WithSeparator(chosen));
}

int32_t frmVostridDC::issueMinimum() const { return vostridMinimum(chkIssueLimit, txtIssueLimit); }

int32_t frmVostridDC::mediaMinimum() const { return vostridMinimum(chkMediaLimit, txtMediaLimit); }

// ---- the author list -----------------------------------------------------------------------

void frmVostridDC::cmdAuthorAdd_MouseUp() {
    if (util::TrimBlanks(txtAuthor->text()).isEmpty()) {
        status(QStringLiteral("尚未输入媒体作者名称。"));
        return;
    }
    const int32_t n = authors_.AddTypedAuthors(txtAuthor->text());
    showAuthorCount();
    status(QStringLiteral("添加媒体作者名称：%1条。").arg(n));
}

// Works on the ticks and not on the selected row: DeleteUnchecked takes out the unticked authors.
// The guard tests all rows, so a list with nothing ticked still passes.
void frmVostridDC::cmdAuthorDelete_Click() {
    if (authors_.count() == 0) {
        status(QStringLiteral("媒体作者列表为空。"));
        return;
    }
    authors_.DeleteUnchecked();
    showAuthorCount();
}

void frmVostridDC::cmdAuthorClear_Click() {
    if (authors_.count() == 0) {
        status(QStringLiteral("媒体作者列表为空。"));
        return;
    }
    authors_.Clear();
    showAuthorCount();
}

void frmVostridDC::cmdAuthorImport_MouseUp() {
    // Asked before the dialog opens, so no files are chosen for an import that could not start.
    if (busy()) return;
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开媒体文件");
    req.filters = vostridMediaFilters();
    req.defaultExt = QStringLiteral("txt");
    req.multiSelect = true;
    req.mustExist = true;
    const ui::FileDialogResult r = authorImportMem_.open(req);
    if (!r.accepted || r.files.isEmpty()) return;
    // The lists are read with message-loop turns between lines: the window is busy meanwhile.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    // The dialog ran its own message loop after the busy() test, so the state may have changed
    // since; the scope decides again and can refuse.
    if (!run) return;
    int32_t total = 0;
    // The files are read one after another into the same list, and the status shows the sum: 12
    // from one file and 8 from another give 20.
    for (const QString& f : r.files) total += authors_.LoadAuthorList(f, main_, [] { ui::yield(); });
    showAuthorCount();
    status(QStringLiteral("导入媒体作者名称：%1条。").arg(total));
}

void frmVostridDC::cmdAuthorExport_MouseUp() {
    if (authors_.count() == 0) {
        status(QStringLiteral("媒体作者列表为空，无法导出。"));
        return;
    }
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出媒体作者名称");
    req.filters = vostridTextFilters();
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    req.fileName = authorExportMem_.lastFile();  // also when no file of that name exists
    const ui::FileDialogResult r = authorExportMem_.save(req);
    if (!r.accepted || r.files.isEmpty()) return;
    const QString file = r.files.front();
    // Saves and builds the status text, for both paths below. A negative count means a failed
    // write, while 0 or more is reported as the number exported. It refers to locals of this
    // function, so it must not be kept beyond the call.
    const auto save = [&](const std::function<void()>& turn) {
        QString error;
        const int32_t n = authors_.SaveAuthorList(file, main_, &error, turn);
        return n >= 0 ? QStringLiteral("导出媒体作者名称：%1条。").arg(n)
                      : text::failedWriteText(QStringLiteral("导出媒体作者名称失败"), file, error);
    };
    if (busy()) {
        // Pressed during another operation's turn (the list's buttons do not wait for it): the
        // list is written at once, without turns of its own.
        status(save({}));
        return;
    }
    // The save hands the message loop turns: the window is busy meanwhile.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] { run.setStatus(save([this] { runTurn(); })); });
}

void frmVostridDC::cmdAuthorLoad_MouseUp() {
    if (busy()) return;
    // Any state other than the 14 option counts as 9. The value is read once before the run, so a
    // change of the option during a turn does not affect it.
    const int32_t games = opt14R9[0]->isChecked() ? 14 : 9;
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    // Declared after the run scope and therefore destroyed before it: the list may redraw again
    // before the run ends.
    const ui::RedrawLock redraw(lvwAuthor);
    run.exec([&] {
        // autoLoad_ is passed along for the case of an empty working set and uses the root folder
        // typed in the window. The window title goes with it as the name of the operation's owner.
        LoadAuthorsFromWorkingSet(
            authors_, txtMediaRoot->text(), games, main_, autoLoad_, [] { ui::yield(); }, windowTitle());
        showAuthorCount();
    });
}

void frmVostridDC::lvwAuthor_ItemClick(int row) {
    // Model and author list are both addressed by this row, so a row outside the list is ignored
    // and the author chosen before stays.
    if (row < 0 || row >= authors_.count()) return;
    // Kept as a name and not as a row number, so rows deleted later do not shift the choice to
    // another author.
    comparedAuthor_ = authorModel_->text(row, 0);
    lvwAuthor->setToolTip(authors_.ClickTip(row));
}

// ---- closing ---------------------------------------------------------------------------------

// 退 出 is refused while a run goes on, as the close box is, so no run fills an unloaded window.
void frmVostridDC::cmdExit_Click() { cancel(); }

// Can be reached more than once, the destructor being one caller. The flag is set first, so the
// author file and the settings are written a single time.
void frmVostridDC::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // This also runs from the destructor, and an exception leaving a destructor ends the program;
    // that is why everything is caught here. A save that fails with a negative result is only
    // reported, and the settings are still stored.
    try {
        QString error;
        const QString side = app::SideFile(QStringLiteral("Author.txt"));
        // Writes the same side file that Form_Activate reads, which is how the list carries over
        // to the next window. No turn function is passed for this save.
        if (authors_.SaveAuthorList(side, main_, &error) < 0)
            status(text::failedWriteText(QStringLiteral("保存媒体作者名称失败"), side, error));
        binder_.save();
    } catch (...) {
    }
    // Placed after the catch block, so the title bar is detached even when saving threw.
    titleBar_.Detach();
}

// The window is deleted when it closes, so nothing in its members survives; what lasts is what
// unload() writes. The services come as a function, so a caller can register the window without
// having them at hand yet.
void RegisterVostridDCWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmVostridDC>(kVostridWindowName, services);
}

}  // namespace hithistory
