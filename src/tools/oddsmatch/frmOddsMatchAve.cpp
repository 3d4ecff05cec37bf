#include "tools/oddsmatch/frmOddsMatchAve.h"

#include <QAction>
#include <QDir>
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
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "stats/MatchRuns.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/AveMatchDisplay.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"

namespace oddsmatch {

using stats::AveMatchRow;

AveMatchSession& AveMatchSessionState() {
    static AveMatchSession s;
    return s;
}

namespace frmOddsMatchAve_detail {

QLineEdit* box(QWidget* parent, const char* name, const QString& text, int width) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (width > 0) b->setFixedWidth(width);
    return b;
}

// A panel of a row of the parameter frame.
QWidget* panel(QWidget* parent, const char* name, QHBoxLayout*& layout) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    layout = new QHBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    return p;
}

ui::MouseUpButton* browseButton(QWidget* parent, const char* name) {
    ui::MouseUpButton* b = ui::makeMouseUpButton(parent, name, QStringLiteral("..."));
    b->setFixedWidth(32);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// The files directly in a folder (no sub-folders, any extension), in listing order.
QStringList ListFolderPaths(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return text::listFolder(folder, text::ListKind::Files);
}

}  // namespace frmOddsMatchAve_detail

frmOddsMatchAve::frmOddsMatchAve(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), main_(main), rows_(stats::AveMatchTable()) {
    setObjectName(QStringLiteral("frmOddsMatchAve"));
    setWindowTitle(QStringLiteral("足彩媒体平均匹配"));
    rows_.clear();
    buildUi();
    display_->CurrentRow = 0;
    display_->setGridReady(false);
    display_->LimitSort = &AveMatchSessionState().LimitSort;
    // The current issue's folder unless a source folder was stored.
    if (model::CurrentRecord())
        txtSource->setText(
            QDir::toNativeSeparators(app::IssueFolder(model::IssueNumberAt(model::CurrentIssueIndex()))));
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
    // The rows of the last closing.
    const model::IssueRecord* issue = model::CurrentRecord();
    if (LoadMatchResults(SideFile(), rows_, issue ? issue->Results : std::vector<int32_t>{}, main_) > 0)
        showTable(false);
    updateCommands();
}

frmOddsMatchAve::~frmOddsMatchAve() { unload(); }

QString frmOddsMatchAve::SideFile() { return app::SideFile(QStringLiteral("av.match")); }

int32_t frmOddsMatchAve::CurrentRow() const { return display_->CurrentRow; }

void frmOddsMatchAve::buildUi() {
    using namespace frmOddsMatchAve_detail;
    auto* root = new QVBoxLayout(this);
    const QString rangeKeys = QStringLiteral("0123456789+-.,");

    // The parameters, in three rows.
    fraSetting = new QGroupBox(QStringLiteral(" 参 数 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* rowsLayout = new QVBoxLayout(fraSetting);
    auto label = [](const QString& t, QWidget* p) { return new QLabel(t, p); };

    QHBoxLayout* l = nullptr;
    auto* row1 = new QHBoxLayout;
    QWidget* picBackSource = panel(fraSetting, "picBackSource", l);
    l->addWidget(label(QStringLiteral("原始媒体："), picBackSource));
    txtSource = box(picBackSource, "txtSource", QString(), 0);
    l->addWidget(txtSource, 1);
    cmdBrowseSource = browseButton(picBackSource, "cmdBrowseSource");
    l->addWidget(cmdBrowseSource);
    row1->addWidget(picBackSource, 1);
    row1->addSpacing(12);
    QWidget* picBackAveRange = panel(fraSetting, "picBackAveRange", l);
    l->addWidget(label(QStringLiteral("平均差值加减："), picBackAveRange));
    txtAveAdjust = box(picBackAveRange, "txtAveAdjust", QStringLiteral("-1.3,+0.9"), 84);
    l->addWidget(txtAveAdjust);
    l->addWidget(label(QStringLiteral("不超过："), picBackAveRange));
    txtAveLimitA = box(picBackAveRange, "txtAveLimitA", QStringLiteral("1.5,12.8"), 72);
    l->addWidget(txtAveLimitA);
    row1->addWidget(picBackAveRange);
    rowsLayout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    QWidget* picBackExt = panel(fraSetting, "picBackExt", l);
    l->addWidget(label(QStringLiteral("扩展匹配："), picBackExt));
    txtMatchExt = box(picBackExt, "txtMatchExt", QString(), 0);
    l->addWidget(txtMatchExt, 1);
    cmdBrowseExt = browseButton(picBackExt, "cmdBrowseExt");
    l->addWidget(cmdBrowseExt);
    row2->addWidget(picBackExt, 1);
    row2->addSpacing(12);
    QWidget* picBackSingle = panel(fraSetting, "picBackSingle", l);
    l->addWidget(label(QStringLiteral("单注匹配："), picBackSingle));
    txtMatchSingle = box(picBackSingle, "txtMatchSingle", QString(), 0);
    l->addWidget(txtMatchSingle, 1);
    cmdBrowseSingle = browseButton(picBackSingle, "cmdBrowseSingle");
    l->addWidget(cmdBrowseSingle);
    row2->addWidget(picBackSingle, 1);
    rowsLayout->addLayout(row2);

    QWidget* picBackMinus = panel(fraSetting, "picBackMinus", l);
    l->addWidget(label(QStringLiteral("匹配范围加减："), picBackMinus));
    txtHitMinus = box(picBackMinus, "txtHitMinus", QStringLiteral("-1,+2"), 72);
    l->addWidget(txtHitMinus);
    l->addWidget(label(QStringLiteral("不超过："), picBackMinus));
    txtHitLimit = box(picBackMinus, "txtHitLimit", QStringLiteral("1,14"), 60);
    l->addWidget(txtHitLimit);
    l->addSpacing(12);
    l->addWidget(label(QStringLiteral("平均命中加减："), picBackMinus));
    txtAveMinus = box(picBackMinus, "txtAveMinus", QStringLiteral("-1.3,+0.9"), 84);
    l->addWidget(txtAveMinus);
    l->addWidget(label(QStringLiteral("不超过："), picBackMinus));
    txtAveLimit = box(picBackMinus, "txtAveLimit", QStringLiteral("1.5,12.8"), 72);
    l->addWidget(txtAveLimit);
    l->addSpacing(12);
    l->addWidget(label(QStringLiteral("媒体库："), picBackMinus));
    txtZsmFolder = box(picBackMinus, "txtZsmFolder", QString(), 0);
    l->addWidget(txtZsmFolder, 1);
    cmdBrowseZsm = browseButton(picBackMinus, "cmdBrowseZsm");
    l->addWidget(cmdBrowseZsm);
    rowsLayout->addWidget(picBackMinus);
    root->addWidget(fraSetting);
    for (QLineEdit* b : {txtHitMinus, txtHitLimit, txtAveMinus, txtAveLimit, txtAveAdjust, txtAveLimitA})
        ui::filterKeys(b, rangeKeys);

    // The rows.
    auto* fraShow = new QGroupBox(this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    auto* show = new QVBoxLayout(fraShow);
    display_ = new AveMatchDisplay(rows_, fraShow);
    show->addWidget(display_);
    lvwMedia = display_->lvwMedia;
    grdMatchExt = display_->grdMatchExt;
    grdMatchSingle = display_->grdMatchSingle;
    lvwAveLimit = display_->lvwAveLimit;
    txtInputSingle = grdMatchSingle->editor();
    root->addWidget(fraShow, 1);

    // The button strip.
    picBackButton = new QWidget(this);
    picBackButton->setObjectName(QStringLiteral("picBackButton"));
    auto* strip = new QHBoxLayout(picBackButton);
    strip->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const QString& text) {
        ui::MouseUpButton* b = ui::makeMouseUpButton(picBackButton, name, text);
        b->setAutoDefault(false);
        b->setDefault(false);
        strip->addWidget(b);
        return b;
    };
    cmdMatchPro = button("cmdMatchPro", QStringLiteral("匹 配"));
    cmdSortDown = button("cmdSortDown", QStringLiteral("降序↓"));
    cmdSortUp = button("cmdSortUp", QStringLiteral("升序↑"));
    cmdCalc = button("cmdCalc", QStringLiteral("计 算"));
    cmdCheck = button("cmdCheck", QStringLiteral("彩 果"));
    cmdResultImport = button("cmdResultImport", QStringLiteral("打 开"));
    cmdResultExport = button("cmdResultExport", QStringLiteral("保 存"));
    cmd2Text = button("cmd2Text", QStringLiteral("导出文本"));
    cmd2Group = button("cmd2Group", QStringLiteral("分组文本"));
    cmd2Table = button("cmd2Table", QStringLiteral("描述表"));
    cmdHitData = button("cmdHitData", QStringLiteral("超媒Data"));
    cmdAveData = button("cmdAveData", QStringLiteral("平均Data"));
    cmd2zsm = button("cmd2zsm", QStringLiteral("Zsm"));
    cmdClear = button("cmdClear", QStringLiteral("清 空"));
    cmdCancel = button("cmdCancel", QStringLiteral("取 消"));
    auto* stripRow = new QHBoxLayout;
    stripRow->addStretch();
    stripRow->addWidget(picBackButton);
    stripRow->addStretch();
    root->addLayout(stripRow);

    // The pop-up menu of the single-bet grid.
    Quick_Menu_Match = new QMenu(QStringLiteral("快捷菜单"), this);
    Quick_Menu_Match->setObjectName(QStringLiteral("Quick_Menu_Match"));
    mnu_HitsClear2End = Quick_Menu_Match->addAction(QStringLiteral("清空“超媒”至行尾"));
    Quick_Menu_Match->addSeparator();
    mnu_HitsSavePro = Quick_Menu_Match->addAction(QStringLiteral("保存“超媒”不为空的项目"));
    Quick_Menu_Match->addSeparator();
    mnu_HitsSaveProShift = Quick_Menu_Match->addAction(QStringLiteral("保存“超媒”为空的项目"));

    const auto onUp = [this](ui::MouseUpButton* b, std::function<void(int)> f) {
        connect(b, &ui::MouseUpButton::mouseUp, this,
                [f = std::move(f)](int, int shift, QPoint) { f(shift); });
    };
    onUp(cmdMatchPro, [this](int s) { cmdMatchPro_MouseUp(s); });
    onUp(cmdSortDown, [this](int s) { cmdSort_MouseUp(true, s); });
    onUp(cmdSortUp, [this](int s) { cmdSort_MouseUp(false, s); });
    onUp(cmdCalc, [this](int s) { cmdCalc_MouseUp(s); });
    onUp(cmdCheck, [this](int) { cmdCheck_MouseUp(); });
    onUp(cmdResultImport, [this](int) { cmdResultImport_MouseUp(); });
    onUp(cmdResultExport, [this](int) { cmdResultExport_MouseUp(); });
    onUp(cmd2Text, [this](int s) { cmd2Text_MouseUp(s); });
    onUp(cmd2Group, [this](int s) { cmd2Group_MouseUp(s); });
    onUp(cmd2Table, [this](int s) { cmd2Table_MouseUp(s); });
    onUp(cmdHitData, [this](int s) { cmdHitData_MouseUp(s); });
    onUp(cmdAveData, [this](int s) { cmdAveData_MouseUp(s); });
    onUp(cmd2zsm, [this](int) { cmd2zsm_MouseUp(); });
    onUp(cmdClear, [this](int s) { cmdClear_MouseUp(s); });
    onUp(cmdCancel, [this](int) { cancel(); });
    onUp(cmdBrowseSource,
         [this](int) { cmdBrowse_Click(txtSource, QStringLiteral("请选择原始媒体存放的文件夹：")); });
    onUp(cmdBrowseZsm,
         [this](int) { cmdBrowse_Click(txtZsmFolder, QStringLiteral("请选择媒体库文件夹：")); });
    onUp(cmdBrowseExt,
         [this](int) { cmdBrowse_Click(txtMatchExt, QStringLiteral("请选择扩展匹配表存放的文件夹：")); });
    onUp(cmdBrowseSingle,
         [this](int) { cmdBrowse_Click(txtMatchSingle, QStringLiteral("请选择匹配单注存放的文件夹：")); });

    connect(lvwMedia, &QTableView::clicked, this,
            [this](const QModelIndex& i) { lvwMedia_ItemClick(i.row()); });
    connect(lvwMedia, &QTableView::doubleClicked, this, [this](const QModelIndex&) { lvwMedia_DblClick(); });
    lvwMedia->installEventFilter(this);
    connect(grdMatchSingle, &uikit::FlexGrid::cellDoubleClicked, this,
            [this](int, int) { grdMatchSingle_DblClick(); });
    connect(grdMatchSingle, &uikit::FlexGrid::rightButtonReleased, this,
            [this](QPoint p) { grdMatchSingle_RightUp(p); });
    connect(mnu_HitsClear2End, &QAction::triggered, this, [this] { mnu_HitsClear2End_Click(); });
    connect(mnu_HitsSavePro, &QAction::triggered, this, [this] { mnu_HitsSave_Click(0); });
    connect(mnu_HitsSaveProShift, &QAction::triggered, this, [this] { mnu_HitsSave_Click(1); });
    resize(1180, 680);
}

void frmOddsMatchAve::bindSettings() {
    binder_.text(txtSource, QStringLiteral("OM_TextSource"));
    // Read always: a stored empty text empties the box.
    for (auto [b, key] :
         {std::pair{txtZsmFolder, "OM_TextZsmFolder"}, std::pair{txtMatchExt, "OM_TextExt_Pro"}}) {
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
    binder_.text(txtAveAdjust, QStringLiteral("OM_TextAveAdjust"));
    binder_.text(txtAveLimitA, QStringLiteral("OM_TextAveLimitA"));
    binder_.position(this, QStringLiteral("OddsMatchAvePos"));
}

void frmOddsMatchAve::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

void frmOddsMatchAve::warn(const QString& text) {
    ui::dialogs().messageBox(this, text, ui::kOkOnly, QStringLiteral("警告"));
}

bool frmOddsMatchAve::commandsFree() {
    if (!busy() && !stats::MatchRunActive()) return true;
    status(QStringLiteral("平均匹配正在进行，请稍候。"));
    return false;
}

void frmOddsMatchAve::updateCommands() {
    const bool rows = !rows_.empty();
    for (ui::MouseUpButton* b : {cmdSortDown, cmdSortUp, cmdCheck, cmdResultExport, cmd2Text, cmd2Group,
                                 cmd2Table, cmdHitData, cmdAveData, cmd2zsm, cmdClear})
        b->setEnabled(rows);
}

void frmOddsMatchAve::showTable(bool withHits) {
    display_->ShowAveMatchTable(withHits);
    updateCommands();
}

void frmOddsMatchAve::storeShownRow() { display_->StoreGridEdits(display_->CurrentRow - 1); }

QString frmOddsMatchAve::existingFolder(const QLineEdit* box) {
    const QString f = box->text().trimmed();
    return !f.isEmpty() && QFileInfo(f).isDir() ? f : QString();
}

// ---- the run, the prize checks and the calculation ---------------------------------------------

void frmOddsMatchAve::cmdMatchPro_MouseUp(int shift) {
    if (!commandsFree()) return;
    if (shift != ui::kShiftMask) {
        runMatch();
        return;
    }
    const model::IssueRecord* issue = model::CurrentRecord();
    if (!issue || issue->Results.size() != 14) {
        status(QStringLiteral("当期没有完整的彩果，无法对奖。"));
        return;
    }
    MediaPrizeCheck(issue->Results);
    showTable(false);
}

void frmOddsMatchAve::runMatch() {
    using namespace frmOddsMatchAve_detail;
    stats::MatchToolOptions& o = stats::AveMatchOptions();
    const QString source = existingFolder(txtSource);
    if (source.isEmpty()) {
        warn(QStringLiteral("尚未指定原始媒体存放文件夹，或指定的文件夹不存在。"));
        return;
    }
    o.SourceFolder = util::WithSeparator(source);
    const QString library = existingFolder(txtZsmFolder);
    if (library.isEmpty()) {
        warn(QStringLiteral("尚未指定媒体库文件夹，或指定的文件夹不存在。"));
        return;
    }
    o.LibraryFolder = util::WithSeparator(library);
    const QString extFolder = existingFolder(txtMatchExt);
    if (extFolder.isEmpty()) {
        warn(QStringLiteral("尚未指定扩展匹配表文件夹，或指定的文件夹不存在。"));
        return;
    }
    const QString singleFolder = existingFolder(txtMatchSingle);
    if (singleFolder.isEmpty()) {
        warn(QStringLiteral("尚未指定单注匹配文件夹，或指定的文件夹不存在。"));
        return;
    }
    QStringList ext = ListFolderPaths(extFolder);
    if (ext.size() != 2) {
        warn(QStringLiteral("扩展匹配文件夹下只能存放2个匹配表文件。"));
        return;
    }
    std::sort(ext.begin(), ext.end());  // by character codes
    o.TableAFile = ext[0];
    o.TableBFile = ext[1];
    o.StakeFiles = ListFolderPaths(singleFolder);
    if (o.StakeFiles.isEmpty() || o.StakeFiles.size() % 5 != 0) {
        warn(QStringLiteral("单注匹配文件夹下的文件个数不是5的倍数。"));
        return;
    }
    util::SortNamesByNumber(o.StakeFiles, 1);

    const std::vector<AveMatchRow> kept = rows_;
    {
        kit::RunScope run(*this, kit::Reporter{});
        if (!run) return;
        run.exec([this] {
            if (main_) main_->MediaMatchAve();
        });
    }
    // The typed ranges go over by position when the shape stayed.
    CarryOverConditions(rows_, kept, true);
    display_->CurrentRow = 0;
    showTable(false);
}

void frmOddsMatchAve::MediaPrizeCheck(const std::vector<int32_t>& results) {
    CheckRowHits(rows_, results, main_);
}

void frmOddsMatchAve::cmdCheck_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const model::IssueRecord* issue = model::CurrentRecord();
    const std::vector<int32_t> result = issue ? issue->Results : std::vector<int32_t>{};
    for (AveMatchRow& r : rows_) r.Hits = formats::ParseMediaText(r.ItemsText).hits(result);
    showTable(true);
    status(QStringLiteral("彩果计算完毕。"));
}

void frmOddsMatchAve::cmdCalc_MouseUp(int shift) {
    if (!commandsFree()) return;
    if (!rows_.empty()) {
        storeShownRow();
        AveLimitBoxes boxes;
        boxes.HitMinus = txtHitMinus->text();
        boxes.HitLimit = txtHitLimit->text();
        boxes.AveMinus = txtAveMinus->text();
        boxes.AveLimit = txtAveLimit->text();
        boxes.AveAdjust = txtAveAdjust->text();
        boxes.AveLimitA = txtAveLimitA->text();
        CalcAveRanges(rows_, boxes, shift, model::MatchPrecision);
    }
    display_->ShowAveMatchRow(display_->CurrentRow - 1);
    status(QStringLiteral("匹配统计结果计算完毕。"));
}

// ---- the list and the folder pickers --------------------------------------------------------

void frmOddsMatchAve::lvwMedia_ItemClick(int row) {
    if (!commandsFree()) return;
    const int32_t n = int32_t(rows_.size());
    if (display_->CurrentRow < 1 || display_->CurrentRow > n || row < 0 || row >= n) return;
    storeShownRow();
    display_->CurrentRow = row + 1;
    display_->ShowAveMatchRow(row);
}

void frmOddsMatchAve::lvwMedia_DblClick() {
    if (!rows_.empty() && commandsFree()) showTable(false);
}

void frmOddsMatchAve::lvwMedia_LostFocus() { storeShownRow(); }

bool frmOddsMatchAve::eventFilter(QObject* o, QEvent* e) {
    if (o == lvwMedia && e->type() == QEvent::FocusOut) lvwMedia_LostFocus();
    return ui::ToolWindow::eventFilter(o, e);
}

void frmOddsMatchAve::cmdBrowse_Click(QLineEdit* box, const QString& title) {
    const QString start = existingFolder(box);
    QString chosen = ui::dialogs().getFolder(this, title, start);
    const int nul = int(chosen.indexOf(QChar(0)));
    if (nul >= 0) chosen.truncate(nul);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    box->setText(chosen);
}

// ---- opening and closing --------------------------------------------------------------------

void frmOddsMatchAve::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    try {
        storeShownRow();
        QString why;
        if (SaveMatchResults(SideFile(), rows_, &why) < 0) status(QStringLiteral("匹配结果未能保存：") + why);
    } catch (...) {
    }
    try {
        binder_.save();
    } catch (...) {
    }
    titleBar_.Detach();
}

void RegisterOddsMatchAveWindow(MainServices& services) {
    MainServices* s = &services;
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmOddsMatchAve"),
                                           [s](QWidget* owner) -> QWidget* {
                                               auto* w = new frmOddsMatchAve(s, owner);
                                               w->setAttribute(Qt::WA_DeleteOnClose);
                                               return w;
                                           });
}

}  // namespace oddsmatch
