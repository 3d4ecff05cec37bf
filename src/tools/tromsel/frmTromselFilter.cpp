/*
 * Builds the three-page filter window, gathers its state for the runs and starts the commands. The
 * constructor creates all widgets first, then binds settings and opens the steps. For a run,
 * runSettings stores the shown type rows into types_ and copies the page into a
 * TromselRunSettings, which the single run and the batch run both use. Long runs go through
 * kit::RunScope and hand out turns through runYield, so the user can still act on the window
 * meanwhile; commands therefore check busy or the scope before they touch the data.
 */
#include "tools/tromsel/frmTromselFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "groups/SortAndTake.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "tools/kit/RunScope.h"
#include "tools/mediafilter/MediaFilterRun.h"
#include "tools/tromsel/TromselBatch.h"
#include "tools/tromsel/TromselKeys.h"
#include "uikit/MainServices.h"
#include "util/ToolOptions.h"
#include "workset/MediaWorkingSet.h"

namespace tromsel {

namespace frmTromselFilter_detail {

QCheckBox* check(const QString& caption, const QString& name, QWidget* parent, bool on = false) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

// The object name matters beyond looks: buildUi finds the boxes by it to attach their typing
// rules. A width of 0 leaves the size to the layout.
QLineEdit* edit(const QString& text, const QString& name, QWidget* parent, int width = 0) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    if (width > 0) e->setFixedWidth(width);
    return e;
}

QLabel* label(const QString& caption, QWidget* parent) { return new QLabel(caption, parent); }

// The name is what the later findChild calls look for. Auto-default is off so that Enter in an
// edit box does not press a button of a Qt dialog.
ui::MouseUpButton* button(const QString& caption, const char* name, QWidget* parent, int width = 0) {
    auto* b = new ui::MouseUpButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (width > 0) b->setFixedWidth(width);
    return b;
}

// For "zcp" this gives "*.zcp" first and "*.*" second.
QList<ui::FileFilter> planFilters(const QString& ext) {
    return {{QStringLiteral("文本文件(*.%1)").arg(ext), QStringLiteral("*.%1").arg(ext)},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

}  // namespace frmTromselFilter_detail

namespace td = frmTromselFilter_detail;

frmTromselFilter::frmTromselFilter(MainServices& services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmTromselFilter"));
    setWindowTitle(QStringLiteral("Tromsel媒体处理"));
    // This must come first, since it creates the widgets that the rest of the window works on.
    buildUi();
    bindSettings();
    openSteps();
}

frmTromselFilter::~frmTromselFilter() = default;

void frmTromselFilter::buildUi() {
    auto* root = new QVBoxLayout(this);
    tabFilter = new QTabWidget(this);
    tabFilter->setObjectName(QStringLiteral("tabFilter"));
    // The pages are made without a parent; addTab takes them over, which also makes their boxes
    // reachable for the findChild search below.
    tabFilter->addTab(buildFilterPage(), QStringLiteral("媒体过滤"));
    tabFilter->addTab(buildTypePage(), QStringLiteral("Tromsel过滤"));
    tabFilter->addTab(buildMatchPage(), QStringLiteral("Tromsel处理"));
    tabFilter->setCurrentIndex(0);
    root->addWidget(tabFilter);
    root->addWidget(buildOptions());
    auto* row = new QHBoxLayout;
    buildCommands(row);
    root->addLayout(row);

    // Typing rules of the boxes outside the condition panel (which keeps its own).
    for (const TromselBoxKeys& k : TromselKeyTable()) {
        // An entry marked any has no typing rule to attach.
        if (k.any) continue;
        auto* box = findChild<QLineEdit*>(k.box);
        // A name without a box is skipped. The panel exists by now because buildFilterPage has
        // already run.
        if (!box || panel->isAncestorOf(box)) continue;
        ui::filterKeys(box, k.allowed);
    }
}

QWidget* frmTromselFilter::buildFilterPage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    panel = new batchfilter::ConditionPanel(batchfilter::TromselSchema(), &services_, false, page, false);
    panel->setObjectName(QStringLiteral("panel"));
    lay->addWidget(panel);
    lay->addStretch();
    return page;
}

QWidget* frmTromselFilter::buildTypePage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(td::label(QStringLiteral("类型："), page));
    cboTromselType = new QComboBox(page);
    cboTromselType->setObjectName(QStringLiteral("cboTromselType"));
    cboTromselType->addItems(TromselTypeNames());
    // Filling an empty combo box selects its first entry, so the selection is cleared to begin
    // with no type chosen. The signal is connected further down, so this does not reach
    // typeClicked.
    cboTromselType->setCurrentIndex(-1);
    cboTromselType->setMinimumWidth(90);
    top->addWidget(cboTromselType);
    top->addStretch();
    lay->addLayout(top);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        const int gridRow = i / 2, gridCol = (i % 2) * 5;
        chkTromsel[size_t(i)] =
            td::check(QStringLiteral("№%1：").arg(i + 1), QStringLiteral("chkTromsel_%1").arg(i), page, true);
        grid->addWidget(chkTromsel[size_t(i)], gridRow, gridCol);
        for (int j = 0; j < 3; ++j) {
            QLineEdit* e =
                td::edit(QStringLiteral("10,14"), QStringLiteral("txtTromsel_%1").arg(3 * i + j), page, 64);
            // The index 3i + j is the numbering of TromselTypeTab::ranges, so typeTab and
            // showTypeTab can copy the boxes one for one.
            txtTromsel[size_t(3 * i + j)] = e;
            grid->addWidget(e, gridRow, gridCol + 1 + j);
        }
    }
    grid->setColumnMinimumWidth(4, 24);
    grid->setColumnStretch(9, 1);
    lay->addLayout(grid);
    lay->addStretch();
    // Connected after the list is filled and cleared, so from here on a change of selection stores
    // and shows rows.
    connect(cboTromselType, &QComboBox::currentIndexChanged, this, [this](int n) { typeClicked(n); });
    return page;
}

QWidget* frmTromselFilter::buildMatchPage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    // Builds one frame of 14 numbered switches and returns its grid, so that the caller can put
    // its own boxes into the columns to the right. Switches below onUpTo start ticked: 5 ticks
    // indexes 0 to 4, captioned 01 to 05.
    auto group = [&](const QString& caption, std::array<QCheckBox*, 14>& boxes, const QString& prefix,
                     int onUpTo) {
        auto* fra = new QGroupBox(caption, page);
        auto* grid = new QGridLayout(fra);
        for (int g = 0; g < 14; ++g) {
            // The number is padded to two digits with zeros: index 0 shows "01", index 13 shows
            // "14".
            auto* l = td::label(QStringLiteral("%1").arg(g + 1, 2, 10, QChar('0')), fra);
            l->setAlignment(Qt::AlignCenter);
            grid->addWidget(l, 0, g, Qt::AlignHCenter);
            boxes[size_t(g)] = td::check(QString(), prefix + QString::number(g), fra, g < onUpTo);
            grid->addWidget(boxes[size_t(g)], 1, g, Qt::AlignHCenter);
            grid->setColumnMinimumWidth(g, 34);
        }
        // Column 19 lies beyond the last one in use, 18, and takes up the spare width so the
        // switches stay together on the left.
        grid->setColumnStretch(19, 1);
        lay->addWidget(fra);
        return grid;
    };
    QGridLayout* t = group(QStringLiteral("Tromsel处理："), chkGame, QStringLiteral("chkGame_"), 5);
    // These boxes are created on the page, but adding them to the grid moves them into the group
    // frame that owns the layout.
    txtMin = td::edit(QStringLiteral("2"), QStringLiteral("txtMin"), page, 48);
    txtMax = td::edit(QStringLiteral("10"), QStringLiteral("txtMax"), page, 48);
    t->addWidget(td::label(QStringLiteral("最少："), page), 0, 15);
    t->addWidget(txtMin, 0, 16);
    t->addWidget(td::label(QStringLiteral("最多："), page), 1, 15);
    t->addWidget(txtMax, 1, 16);
    // Column 14 holds no widget and only separates the switches from the boxes.
    t->setColumnMinimumWidth(14, 12);
    QGridLayout* s =
        group(QStringLiteral("特殊处理："), chkSpecialGame, QStringLiteral("chkSpecialGame_"), 3);
    txtSpecialSame = td::edit(QStringLiteral("11"), QStringLiteral("txtSpecialSame"), page, 48);
    txtSpecialMin = td::edit(QStringLiteral("21"), QStringLiteral("txtSpecialMin"), page, 48);
    txtSpecialMax = td::edit(QStringLiteral("33"), QStringLiteral("txtSpecialMax"), page, 48);
    s->addWidget(td::label(QStringLiteral("相同："), page), 0, 15);
    s->addWidget(txtSpecialSame, 0, 16);
    s->addWidget(td::label(QStringLiteral("最少："), page), 1, 15);
    s->addWidget(txtSpecialMin, 1, 16);
    s->addWidget(td::label(QStringLiteral("最多："), page), 1, 17);
    s->addWidget(txtSpecialMax, 1, 18);
    s->setColumnMinimumWidth(14, 12);
    lay->addStretch();
    return page;
}

QGroupBox* frmTromselFilter::buildOptions() {
    fraTromsel = new QGroupBox(QStringLiteral(" Tromsel选项 "), this);
    fraTromsel->setObjectName(QStringLiteral("fraTromsel"));
    QWidget* f = fraTromsel;
    auto* lay = new QVBoxLayout(fraTromsel);

    auto* steps = new QHBoxLayout;
    chkFilterNormal = td::check(QStringLiteral("常规过滤"), QStringLiteral("chkFilterNormal"), f, true);
    chkFilterTromsel = td::check(QStringLiteral("Tromsel过滤"), QStringLiteral("chkFilterTromsel"), f, true);
    chkProcessTromsel =
        td::check(QStringLiteral("Tromsel处理"), QStringLiteral("chkProcessTromsel"), f, true);
    chkSpecialTromsel = td::check(QStringLiteral("特殊处理"), QStringLiteral("chkSpecialTromsel"), f, true);
    chkTromselDisp = td::check(QStringLiteral("显示过滤结果"), QStringLiteral("chkTromselDisp"), f, false);
    // The steps appear in this order on one line.
    for (QCheckBox* c :
         {chkFilterNormal, chkFilterTromsel, chkProcessTromsel, chkSpecialTromsel, chkTromselDisp})
        steps->addWidget(c);
    steps->addStretch();
    lay->addLayout(steps);

    auto* sort = new QHBoxLayout;
    chkTromselSort = td::check(QStringLiteral("Tromsel排序"), QStringLiteral("chkTromselSort"), f, true);
    cboTromselSort = new QComboBox(f);
    cboTromselSort->setObjectName(QStringLiteral("cboTromselSort"));
    cboTromselSort->addItems(groups::MediaSortKeyCaptions());
    // The entry's index goes to the run as sortKey, so it has to mean the same position as in
    // MediaSortKeyCaptions.
    cboTromselSort->setCurrentIndex(0);
    // Radio buttons with the same parent exclude each other, so one of the two is on and
    // runSettings needs to read just the second.
    optSort[0] = new QRadioButton(QStringLiteral("升序"), f);
    optSort[0]->setObjectName(QStringLiteral("optSort_0"));
    optSort[0]->setChecked(true);
    optSort[1] = new QRadioButton(QStringLiteral("降序"), f);
    optSort[1]->setObjectName(QStringLiteral("optSort_1"));
    chkRange = td::check(QStringLiteral("选取区间：从第"), QStringLiteral("chkRange"), f, true);
    txtFrom = td::edit(QStringLiteral("1"), QStringLiteral("txtFrom"), f, 56);
    txtSize = td::edit(QStringLiteral("100"), QStringLiteral("txtSize"), f, 56);
    sort->addWidget(chkTromselSort);
    sort->addWidget(cboTromselSort);
    sort->addWidget(optSort[0]);
    sort->addWidget(optSort[1]);
    sort->addSpacing(12);
    sort->addWidget(chkRange);
    sort->addWidget(txtFrom);
    sort->addWidget(td::label(QStringLiteral("条开始，连续选取"), f));
    sort->addWidget(txtSize);
    sort->addWidget(td::label(QStringLiteral("条。"), f));
    sort->addStretch();
    lay->addLayout(sort);

    auto* plan = new QHBoxLayout;
    chkZsmPara = td::check(QStringLiteral("ZSM："), QStringLiteral("chkZsmPara"), f, true);
    plan->addWidget(chkZsmPara);
    // The same four starting texts as in ZsmParams: boxes 0 and 1 hold the two ranges of a media
    // line, boxes 2 and 3 the head lines.
    const QStringList zsm = {QStringLiteral("8-10"), QStringLiteral("7-10"), QStringLiteral("E|0-33"),
                             QStringLiteral("S|0-14")};
    for (int i = 0; i < 4; ++i) {
        txtZsmPara[size_t(i)] = td::edit(zsm[i], QStringLiteral("txtZsmPara_%1").arg(i), f, i < 2 ? 52 : 64);
        plan->addWidget(txtZsmPara[size_t(i)]);
    }
    plan->addSpacing(12);
    plan->addWidget(td::label(QStringLiteral("ZCP："), f));
    txtTromselZcp = td::edit(QStringLiteral("-2~2|-4~4"), QStringLiteral("txtTromselZcp"), f, 84);
    plan->addWidget(txtTromselZcp);
    plan->addWidget(td::label(QStringLiteral("本容："), f));
    txtTromselBasic = td::edit(QStringLiteral("0-22"), QStringLiteral("txtTromselBasic"), f, 52);
    plan->addWidget(txtTromselBasic);
    plan->addWidget(td::label(QStringLiteral("超容："), f));
    txtTromselSuper = td::edit(QStringLiteral("0-10"), QStringLiteral("txtTromselSuper"), f, 52);
    plan->addWidget(txtTromselSuper);
    plan->addSpacing(12);
    plan->addWidget(td::label(QStringLiteral("平均命中："), f));
    txtAvePara = td::edit(QStringLiteral("-2.11,+3.11"), QStringLiteral("txtAvePara"), f, 96);
    plan->addWidget(txtAvePara);
    chkAveOffset = td::check(QStringLiteral("偏差"), QStringLiteral("chkAveOffset"), f, true);
    plan->addWidget(chkAveOffset);
    plan->addStretch();
    lay->addLayout(plan);

    auto* outputs = new QGridLayout;
    // One line of the output grid. The references let the loop below assign the window's own
    // pointers, while the picker button stays local and is found again by name.
    struct Out {
        QCheckBox*& chk;
        const char* caption;
        const char* chkName;
        QLineEdit*& box;
        const char* boxName;
        const char* pickName;
        QCheckBox*& inc;
        const char* incName;
    };
    const Out outs[] = {
        {chkTromselZsm, "保存超级媒体ZSM：", "chkTromselZsm", txtTromselFileZsm, "txtTromselFileZsm",
         "cmdTromselZsm", chkIncreaseZsm, "chkIncreaseZsm"},
        {chkTromselZcp, "保存媒体对比ZCP：", "chkTromselZcp", txtTromselFileZcp, "txtTromselFileZcp",
         "cmdTromselZcp", chkIncreaseZcp, "chkIncreaseZcp"},
        {chkTromselAve, "保存平均命中ZCP：", "chkTromselAve", txtTromselFileAve, "txtTromselFileAve",
         "cmdTromselAve", chkIncreaseAve, "chkIncreaseAve"},
    };
    int at = 0;
    for (const Out& o : outs) {
        o.chk = td::check(QString::fromUtf8(o.caption), QString::fromLatin1(o.chkName), f, true);
        o.box = td::edit(QString(), QString::fromLatin1(o.boxName), f);
        o.box->setMinimumWidth(320);
        auto* pick = td::button(QStringLiteral("..."), o.pickName, f, 32);
        o.inc = td::check(QStringLiteral("序号递增"), QString::fromLatin1(o.incName), f, true);
        outputs->addWidget(o.chk, at, 0);
        outputs->addWidget(o.box, at, 1);
        outputs->addWidget(pick, at, 2);
        outputs->addWidget(o.inc, at, 3);
        ++at;
    }
    // The lookups rely on the loop above having created and named the buttons under this window; a
    // null sender would leave a picker without effect.
    connect(findChild<ui::MouseUpButton*>(QStringLiteral("cmdTromselZsm")), &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdTromselZsm_MouseUp(); });
    connect(findChild<ui::MouseUpButton*>(QStringLiteral("cmdTromselZcp")), &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdTromselZcp_MouseUp(); });
    // Unlike the two pickers above, this one reacts to clicked, so the keyboard can trigger it as
    // well.
    connect(findChild<ui::MouseUpButton*>(QStringLiteral("cmdTromselAve")), &QPushButton::clicked, this,
            [this] { cmdTromselAve_Click(); });

    chkBatFolder = td::check(QStringLiteral("批量媒体处理："), QStringLiteral("chkBatFolder"), f, true);
    txtMediaFolder = td::edit(QString(), QStringLiteral("txtMediaFolder"), f);
    auto* pickFolder = td::button(QStringLiteral("..."), "cmdMediaFolder", f, 32);
    connect(pickFolder, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdMediaFolder_MouseUp(); });
    cmdBatPro = td::button(QStringLiteral("高级设置"), "cmdBatPro", f);
    // The loop has left at at 3, so the folder line falls directly below the three outputs and
    // shares their columns.
    outputs->addWidget(chkBatFolder, at, 0);
    outputs->addWidget(txtMediaFolder, at, 1);
    outputs->addWidget(pickFolder, at, 2);
    outputs->addWidget(cmdBatPro, at, 3);
    outputs->setColumnStretch(1, 1);
    lay->addLayout(outputs);

    lblProgress = td::label(QStringLiteral("批量处理：100 Of 100"), f);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setStyleSheet(QStringLiteral("color: blue;"));
    // Hidden until a batch run starts a file; cmdBatch_MouseUp replaces the text before it shows
    // the label.
    lblProgress->hide();
    lay->addWidget(lblProgress);
    return fraTromsel;
}

// Has to run after buildOptions, because the last connection uses cmdBatPro, which is created
// there.
void frmTromselFilter::buildCommands(QBoxLayout* row) {
    cmdFilter = td::button(QStringLiteral("过 滤"), "cmdFilter", this);
    cmdRestore = td::button(QStringLiteral("恢 复"), "cmdRestore", this);
    cmdDelete = td::button(QStringLiteral("删 除"), "cmdDelete", this);
    cmdDelRev = td::button(QStringLiteral("反 删"), "cmdDelRev", this);
    cmdTromsel = td::button(QStringLiteral("Tromsel过滤"), "cmdTromsel", this);
    cmdBatch = td::button(QStringLiteral("Tromsel批量"), "cmdBatch", this);
    cmdMerge = td::button(QStringLiteral("超媒合并"), "cmdMerge", this);
    cmdCancel = td::button(QStringLiteral("取 消"), "cmdCancel", this);
    // The order of this list is the order of the buttons on the line.
    for (ui::MouseUpButton* b :
         {cmdFilter, cmdRestore, cmdDelete, cmdDelRev, cmdTromsel, cmdBatch, cmdMerge, cmdCancel}) {
        b->setMinimumWidth(84);
        row->addWidget(b);
    }
    connect(cmdFilter, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter_MouseUp(); });
    connect(cmdRestore, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdRestore_MouseUp(); });
    connect(cmdDelete, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDelete_MouseUp(); });
    connect(cmdDelRev, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDelRev_MouseUp(); });
    connect(cmdTromsel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdTromsel_MouseUp(); });
    connect(cmdMerge, &QPushButton::clicked, this, [this] { cmdMerge_Click(); });
    // The only button here that passes the shift value on, since cmdCancel_MouseUp chooses between
    // three actions by it.
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    // The super-media merge window belongs to another tool family; without it the button
    // has nothing to open.
    cmdMerge->setEnabled(ui::ToolWindowRegistry::instance().contains(QStringLiteral("frmZsmMerge")));
    connect(cmdBatch, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBatch_MouseUp(); });
    connect(cmdBatPro, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBatPro_MouseUp(); });
}

// ---- the type presets page ----

TromselTypeTab frmTromselFilter::typeTab() const {
    // A snapshot of the page, taken without changing the table. The counts 6 and 18 are the six
    // rows with three ranges each.
    TromselTypeTab t;
    for (size_t i = 0; i < 6; ++i) t.on[i] = chkTromsel[i]->isChecked();
    for (size_t i = 0; i < 18; ++i) t.ranges[i] = txtTromsel[i]->text();
    return t;
}

// The reverse of typeTab; both have to keep the same index order, or the ranges would move to
// other rows.
void frmTromselFilter::showTypeTab(const TromselTypeTab& tab) {
    for (size_t i = 0; i < 6; ++i) chkTromsel[i]->setChecked(tab.on[i]);
    for (size_t i = 0; i < 18; ++i) txtTromsel[i]->setText(tab.ranges[i]);
}

void frmTromselFilter::typeClicked(int n) {
    // tab goes in with the boxes as the user left them and comes back with the rows of type n.
    // When SelectTromselType returns false the boxes are not rewritten, so the texts on the page
    // stay.
    TromselTypeTab tab = typeTab();
    if (SelectTromselType(types_, shownType_, n, tab)) showTypeTab(tab);
}

// ---- what the runs read ----

CommonFilterValues frmTromselFilter::filterValues() const {
    CommonFilterValues v;
    // The panel hands out its condition rows, which are translated here into the values that both
    // the plain filter and the runs read.
    mediafilter::FromConditionRows(panel->values(), v);
    return v;
}

TromselRunSettings frmTromselFilter::runSettings() {
    const TromselTypeTab tab = typeTab();
    // Without this, edits to the type on the page would count only after another type had been
    // chosen. With no type chosen the index is -1 and nothing is stored.
    StoreTromselType(types_, cboTromselType->currentIndex(), tab);
    TromselRunSettings s;
    // This has to ask the page snapshot: the store has just replaced an oversized range with the
    // open one, so the table no longer shows it.
    s.shownTypeBeyondItsType = TromselTabBeyondItsType(tab);
    for (size_t g = 0; g < 14; ++g) {
        s.games[g] = chkGame[g]->isChecked();
        s.specialGames[g] = chkSpecialGame[g]->isChecked();
    }
    s.processTromsel = chkProcessTromsel->isChecked();
    s.specialTromsel = chkSpecialTromsel->isChecked();
    s.txtMin = txtMin->text();
    s.txtMax = txtMax->text();
    s.txtSpecialSame = txtSpecialSame->text();
    s.txtSpecialMin = txtSpecialMin->text();
    s.txtSpecialMax = txtSpecialMax->text();
    s.filterNormal = chkFilterNormal->isChecked();
    s.filterTromsel = chkFilterTromsel->isChecked();
    s.filterValues = filterValues();
    // Taken after the store above, so that the run sees the rows as they stand on the page.
    s.types = types_;
    s.sort = chkTromselSort->isChecked();
    s.sortKey = cboTromselSort->currentIndex();
    // Ascending needs no value of its own, being the case where this is false.
    s.descending = optSort[1]->isChecked();
    s.range = chkRange->isChecked();
    s.txtFrom = txtFrom->text();
    s.txtSize = txtSize->text();
    s.zsm = chkTromselZsm->isChecked();
    s.zcp = chkTromselZcp->isChecked();
    s.ave = chkTromselAve->isChecked();
    // The names are passed as typed; cmdTromsel_MouseUp later compares them with the result to see
    // which ones the run changed.
    s.zsmPath = txtTromselFileZsm->text();
    s.zcpPath = txtTromselFileZcp->text();
    s.avePath = txtTromselFileAve->text();
    s.increaseZsm = chkIncreaseZsm->isChecked();
    s.increaseZcp = chkIncreaseZcp->isChecked();
    s.increaseAve = chkIncreaseAve->isChecked();
    s.zcpTolerance = txtTromselZcp->text();
    s.basic = txtTromselBasic->text();
    s.super = txtTromselSuper->text();
    s.avePara = txtAvePara->text();
    s.aveOffset = chkAveOffset->isChecked();
    s.display = chkTromselDisp->isChecked();
    s.zsmParams.on = chkZsmPara->isChecked();
    // Trimming is left to WriteTromselZsm, which also decides whether the two ranges are usable.
    for (size_t i = 0; i < 4; ++i) s.zsmParams.para[i] = txtZsmPara[i]->text();
    s.afterDot = util::ToolOptionValues().TromselAfterDot;
    return s;
}

// ---- commands ----

void frmTromselFilter::cmdFilter_MouseUp() {
    // A ticked range beyond its type ends the run before it starts: it is never left out.
    filter::cFilter condition;
    try {
        condition = BuildTromselFilter(filterValues(), true);
    } catch (const vb::Error& e) {
        // The message goes to the status panel, and the working set is not looked at or changed.
        services_.SetPanelText(e.description);
        return;
    }
    MediaWorkingSet* ws = services_.WorkingSet();
    if (!ws) {
        // Without media the message depends on the condition: a usable one reports the missing
        // data, an unusable one reports that no condition is set.
        services_.SetPanelText(condition.FilterOK() ? QStringLiteral("尚未导入媒体数据。")
                                                    : QStringLiteral("未设置过滤条件，无法过滤。"));
        return;
    }
    if (busy()) return;  // the run under way keeps its window (and says so at a close)
    // A local object, so it lasts until RunTromselFilter has returned.
    const kit::BusyNotice notice(*this, &services_);
    // The run receives the busy flag and a yield function; while it yields, other clicks can
    // arrive, which is why the commands below test busy first.
    RunTromselFilter(*ws, services_, condition, busyFlag(), windowTitle(), [] { ui::yield(); });
}

void frmTromselFilter::cmdDelete_MouseUp() {
    // Ignored while a run is under way, because that run is working on the same media. The two
    // commands after this one follow the same rule.
    if (!busy()) RunKilledCommand(services_, KilledCommand::Delete);
}

void frmTromselFilter::cmdDelRev_MouseUp() {
    if (!busy()) RunKilledCommand(services_, KilledCommand::DelRev);
}

void frmTromselFilter::cmdRestore_MouseUp() {
    if (!busy()) RunKilledCommand(services_, KilledCommand::Restore);
}

void frmTromselFilter::cmdTromsel_MouseUp() {
    // The scope may refuse to start, and then nothing on the page or in the data is touched.
    kit::RunScope run(*this, kit::Reporter::Main(&services_));
    if (!run) return;
    run.exec([&] {
        // Step 1 comes before the settings: a run over no media stores nothing of the page.
        MediaWorkingSet* ws = services_.WorkingSet();
        if (!ws || ws->Count() == 0) {
            services_.SetPanelText(QStringLiteral("尚未导入媒体数据。"));
            return;
        }
        // A fixed copy for the whole run: changes made on the page while the run yields do not
        // affect it, and its paths serve as the comparison values afterwards.
        const TromselRunSettings s = runSettings();
        TromselRunHooks hooks;
        hooks.yield = [this] { runYield(); };
        // The call returns after the run has ended; until then the window stays responsive through
        // hooks.yield.
        const TromselRunResult r = RunTromselPipeline(services_, *ws, s, hooks);
        // Only a numbered name the run wrote replaces a box's text: what the user typed into a
        // box while the run handed out turns stays.
        if (r.zsmPath != s.zsmPath) txtTromselFileZsm->setText(r.zsmPath);
        if (r.zcpPath != s.zcpPath) txtTromselFileZcp->setText(r.zcpPath);
        if (r.avePath != s.avePath) txtTromselFileAve->setText(r.avePath);
        // The tool tip changes only after a finished run, while the path checks above apply to an
        // unfinished one as well.
        if (r.finished) cmdTromsel->setToolTip(r.toolTip);
    });
}

void frmTromselFilter::runYield() {
    // An optional callback that gets its turn before the pending events are handled; an empty one
    // is skipped.
    if (onRunYield) onRunYield();
    ui::yield();
}

void frmTromselFilter::cmdMerge_Click() {
    auto& reg = ui::ToolWindowRegistry::instance();
    // Checked again at the click, so that showModal is not asked for a window that is not
    // registered.
    if (reg.contains(QStringLiteral("frmZsmMerge"))) reg.showModal(QStringLiteral("frmZsmMerge"));
}

// The value is compared exactly: 1 reloads the presets, 2 writes them to a file, and any other
// value, 3 included, closes the window.
void frmTromselFilter::cmdCancel_MouseUp(int shift) {
    if (shift == 1) {
        // The presets as the file holds them; the rows shown stay as they are.
        QString error;
        // The boxes are not refreshed, so for the type shown the next typeClicked to another type
        // or the next runSettings writes the page's rows over the reloaded ones. On a read error
        // types_ becomes the default table and the message is shown.
        types_ = ParseTromselTypeTable(ReadTromselTypeText(TromselTypeFilePath()), &error);
        if (!error.isEmpty()) services_.SetPanelText(error);
        return;
    }
    if (shift == 2) {
        const QString path = app::SideFile(QStringLiteral("Tromsel1.txt"));
        QString why;
        // What is written is types_ as last stored, not the boxes on the page. A failure is
        // reported with the path and the reason, and the window stays open either way.
        if (!text::writeTextAtomic(path, FormatTromselTypeTable(types_), &why))
            services_.SetPanelText(text::failedWriteText(QStringLiteral("无法写入文件"), path, why));
        return;
    }
    cancel();
}

void frmTromselFilter::cmdBatPro_MouseUp() {
    if (busy()) return;  // the run reads the hand-over values file by file
    // Closing that window fills the hand-over object, from which a later batch run takes its file
    // list and names.
    ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmTromselFiles"));
}

void frmTromselFilter::cmdBatch_MouseUp() {
    // The loan of the working set holds the set; the filters measure under the current issue.
    kit::RunScope run(*this, kit::Reporter::Main(&services_), kit::Uses{kit::Shared::CurrentIssue});
    if (!run) return;
    TromselBatchRequest request;
    // The mode and the folder are read once, before the run begins; later changes to these two
    // controls do not reach it.
    request.folderMode = chkBatFolder->isChecked();
    request.folder = txtMediaFolder->text();
    TromselBatchHooks hooks;
    // The page is read when the batch asks for it, not here. Each call also stores the shown type
    // rows into types_, as runSettings does.
    hooks.settings = [this] { return runSettings(); };
    hooks.fileStarted = [this](int32_t k, int32_t n) {
        // The text is set before the label appears, so its starting caption is not seen.
        lblProgress->setText(BatchProgressText(k, n));
        lblProgress->show();
    };
    hooks.finished = [this] { lblProgress->hide(); };
    hooks.yield = [this] { runYield(); };
    // exec returns before this method ends, so the lambdas may refer to the local request and
    // hooks.
    const bool ok = run.exec([&] { RunTromselBatch(services_, services_.WorkingSet(), request, hooks); });
    // Hides the label even when the run ended without calling the finished hook; hiding it twice
    // does no harm.
    lblProgress->hide();
    // Only an unsuccessful exec needs this call to end the progress display.
    if (!ok) services_.StopProgress();
}

// Shared by the three output pickers. kind supplies both the filter and the default extension, and
// the dialog starts from the name already in the box.
void frmTromselFilter::pickSaveFile(QLineEdit* box, const QString& title, const QString& kind) {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = title;
    req.fileName = box->text();
    req.filters = td::planFilters(kind);
    req.filterIndex = 0;
    req.defaultExt = kind;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // The box changes only for an accepted, non-empty name; a cancelled dialog keeps the old text.
    if (r.accepted && !r.files.isEmpty() && !r.files.front().isEmpty()) box->setText(r.files.front());
}

void frmTromselFilter::cmdTromselZsm_MouseUp() {
    pickSaveFile(txtTromselFileZsm, QStringLiteral("ZSM文件保存为"), QStringLiteral("zsm"));
}

void frmTromselFilter::cmdTromselZcp_MouseUp() {
    pickSaveFile(txtTromselFileZcp, QStringLiteral("媒体对比ZCP文件保存为"), QStringLiteral("zcp"));
}

void frmTromselFilter::cmdTromselAve_Click() {
    // The average-hit plan uses the same "zcp" extension as the comparison plan; only the box and
    // the title differ.
    pickSaveFile(txtTromselFileAve, QStringLiteral("平均命中ZCP文件保存为"), QStringLiteral("zcp"));
}

void frmTromselFilter::cmdMediaFolder_MouseUp() {
    const QString current = txtMediaFolder->text();
    // The dialog opens at the folder in the box only if that folder exists; otherwise it gets an
    // empty start.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择批量媒体存放文件夹："), start);
    // A QString can carry null characters, so the answer is cut at the first one before it is
    // checked and shown.
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    // A cancelled dialog or a path that is not an existing folder leaves the box unchanged.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) txtMediaFolder->setText(chosen);
}

void frmTromselFilter::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange arrives on losing activation too, so isActiveWindow limits the call to the
    // moment the window becomes active. The base class has handled the event by then.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

}  // namespace tromsel
