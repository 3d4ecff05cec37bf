#include "tools/oddsmatch/frmOddsMatchPro.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "formats/MediaTextParser.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "stats/MatchRuns.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/ProMatchDisplay.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"

namespace oddsmatch {

using stats::MatchRecord;

ui::DialogMemory& ProMatchSession::saveMatch() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::openMatch() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::textFolder() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::groupFolder() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::tableFolder() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::hitData() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::aveData() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::zsmFile() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::superSaved() {
    static ui::DialogMemory m;
    return m;
}
ui::DialogMemory& ProMatchSession::superEmpty() {
    static ui::DialogMemory m;
    return m;
}

ProMatchSession& ProMatchSessionState() {
    static ProMatchSession s;
    return s;
}

namespace frmOddsMatchPro_detail {

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLineEdit* box(QWidget* parent, const char* name, const QString& text, int width) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (width > 0) b->setFixedWidth(width);
    return b;
}

// The files directly in a folder (no sub-folders, any extension), in listing order.
QStringList GetFolderFiles(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return text::listFolder(folder, text::ListKind::Files);
}

}  // namespace frmOddsMatchPro_detail

frmOddsMatchPro::frmOddsMatchPro(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), main_(main), rows_(stats::ProMatchTable()) {
    setObjectName(QStringLiteral("frmOddsMatchPro"));
    setWindowTitle(QStringLiteral("足彩媒体综合匹配"));
    rows_.clear();
    buildUi();
    display_->SelectedRow = 0;
    display_->setGridEditOn(false);
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
    // The rows of the last closing.
    const model::IssueRecord* issue = model::CurrentRecord();
    if (LoadMatchResults(SideFile(), rows_, issue ? issue->Results : std::vector<int32_t>{}, main_) > 0)
        buildRows(false);
    updateCommands();
}

frmOddsMatchPro::~frmOddsMatchPro() { unload(); }

QString frmOddsMatchPro::SideFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.pr.match"); }

int32_t frmOddsMatchPro::SelectedRow() const { return display_->SelectedRow; }

void frmOddsMatchPro::buildUi() {
    using namespace frmOddsMatchPro_detail;
    auto* root = new QVBoxLayout(this);

    // Parameters and the media library.
    fraSetting = new QGroupBox(QStringLiteral(" 参 数 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* sl = new QHBoxLayout(fraSetting);
    txtHitMinus = box(fraSetting, "txtHitMinus", QStringLiteral("-1,+2"), 72);
    txtHitLimit = box(fraSetting, "txtHitLimit", QStringLiteral("1,14"), 60);
    txtAveMinus = box(fraSetting, "txtAveMinus", QStringLiteral("-1.3,+0.9"), 84);
    txtAveLimit = box(fraSetting, "txtAveLimit", QStringLiteral("1.5,12.8"), 72);
    for (QLineEdit* b : {txtHitMinus, txtHitLimit, txtAveMinus, txtAveLimit})
        ui::filterKeys(b, QStringLiteral("0123456789+-.,"));
    sl->addWidget(caption(QStringLiteral("匹配范围加减："), fraSetting));
    sl->addWidget(txtHitMinus);
    sl->addWidget(caption(QStringLiteral("不超过："), fraSetting));
    sl->addWidget(txtHitLimit);
    sl->addSpacing(12);
    sl->addWidget(caption(QStringLiteral("平均命中加减："), fraSetting));
    sl->addWidget(txtAveMinus);
    sl->addWidget(caption(QStringLiteral("不超过："), fraSetting));
    sl->addWidget(txtAveLimit);
    sl->addSpacing(12);
    sl->addWidget(caption(QStringLiteral("媒体库："), fraSetting));
    txtZsmFolder = box(fraSetting, "txtZsmFolder", QString(), 0);
    sl->addWidget(txtZsmFolder, 1);
    cmdBrowseZsm = ui::makeMouseUpButton(fraSetting, "cmdBrowseZsm", QStringLiteral("..."));
    cmdBrowseZsm->setFixedWidth(32);
    sl->addWidget(cmdBrowseZsm);
    root->addWidget(fraSetting);

    // The two match folders.
    auto* folders = new QHBoxLayout;
    auto folderPanel = [&](const char* name, const QString& label, QLineEdit*& text,
                           ui::MouseUpButton*& browse, const char* textName, const char* browseName) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString::fromLatin1(name));
        auto* l = new QHBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(caption(label, panel));
        text = box(panel, textName, QString(), 0);
        l->addWidget(text, 1);
        browse = ui::makeMouseUpButton(panel, browseName, QStringLiteral("..."));
        browse->setFixedWidth(32);
        l->addWidget(browse);
        folders->addWidget(panel, 1);
    };
    folderPanel("picBackExt", QStringLiteral("扩展匹配："), txtMatchExt, cmdBrowseExt, "txtMatchExt",
                "cmdBrowseExt");
    folders->addSpacing(12);
    folderPanel("picBackSingle", QStringLiteral("单注匹配："), txtMatchSingle, cmdBrowseSingle,
                "txtMatchSingle", "cmdBrowseSingle");
    root->addLayout(folders);

    // The rows: the list beside the two grids.
    auto* fraShow = new QGroupBox(this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    auto* show = new QHBoxLayout(fraShow);
    display_ = std::make_unique<ProMatchDisplay>(fraShow, rows_);
    lvwMedia = display_->lvwMedia;
    grdMatchExt = display_->grdMatchExt;
    grdMatchSingle = display_->grdMatchSingle;
    lvwMedia->setFixedWidth(std::max(120, int(model::TableWidth) / 15));
    show->addWidget(lvwMedia);
    auto* grids = new QVBoxLayout;
    const int rowHeight = grdMatchExt->verticalHeader()->defaultSectionSize();
    grdMatchExt->setFixedHeight(2 * rowHeight + 2 * grdMatchExt->frameWidth() +
                                grdMatchExt->horizontalScrollBar()->sizeHint().height() + 2);
    grids->addWidget(grdMatchExt);
    grids->addWidget(grdMatchSingle, 1);
    show->addLayout(grids, 1);
    root->addWidget(fraShow, 1);

    // The button strip.
    picBackButton = new QWidget(this);
    picBackButton->setObjectName(QStringLiteral("picBackButton"));
    QFont stripFont = picBackButton->font();
    stripFont.setPointSizeF(model::TableFontSize > 0 ? double(model::TableFontSize) : 9.0);
    picBackButton->setFont(stripFont);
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
    for (ui::MouseUpButton* b : {cmdBrowseZsm, cmdBrowseExt, cmdBrowseSingle}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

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
    onUp(cmdBrowseExt,
         [this](int) { cmdBrowse_Click(txtMatchExt, QStringLiteral("请选择扩展匹配表存放的文件夹：")); });
    onUp(cmdBrowseSingle,
         [this](int) { cmdBrowse_Click(txtMatchSingle, QStringLiteral("请选择匹配单注存放的文件夹：")); });
    onUp(cmdBrowseZsm,
         [this](int) { cmdBrowse_Click(txtZsmFolder, QStringLiteral("请选择媒体库文件夹：")); });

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
    resize(1100, 640);
}

void frmOddsMatchPro::bindSettings() {
    binder_.text(txtMatchSingle, QStringLiteral("OM_TextSingle_Pro"));
    binder_.text(txtHitMinus, QStringLiteral("OM_TextHitMinus"));
    binder_.text(txtHitLimit, QStringLiteral("OM_TextHitLimit"));
    binder_.text(txtAveMinus, QStringLiteral("OM_TextAveMinus"));
    binder_.text(txtAveLimit, QStringLiteral("OM_TextAveLimit"));
    // Read always: an absent key empties the box.
    QPointer<QLineEdit> zsm(txtZsmFolder), ext(txtMatchExt);
    binder_.custom(
        QStringLiteral("OM_TextZsmFolder"),
        [zsm](const QString& v) {
            if (zsm) zsm->setText(v);
        },
        [zsm] { return zsm ? zsm->text() : QString(); });
    binder_.custom(
        QStringLiteral("OM_TextExt_Pro"),
        [ext](const QString& v) {
            if (ext) ext->setText(v);
        },
        [ext] { return ext ? ext->text() : QString(); });
    binder_.position(this, QStringLiteral("OddsMatchProPos"));
}

void frmOddsMatchPro::status(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

void frmOddsMatchPro::warn(const QString& text) {
    ui::dialogs().messageBox(this, text, ui::kOkOnly, QStringLiteral("警告"));
}

bool frmOddsMatchPro::commandsFree() {
    if (!busy() && !stats::MatchRunActive()) return true;
    status(QStringLiteral("综合匹配正在进行，请稍候。"));
    return false;
}

void frmOddsMatchPro::updateCommands() {
    const bool rows = !rows_.empty();
    for (ui::MouseUpButton* b : {cmdSortDown, cmdSortUp, cmdCheck, cmdResultExport, cmd2Text, cmd2Group,
                                 cmd2Table, cmdHitData, cmdAveData, cmd2zsm, cmdClear})
        b->setEnabled(rows);
}

void frmOddsMatchPro::buildRows(bool showHits) {
    display_->BuildMatchRows(showHits);
    updateCommands();
}

// ---- the run, the re-check and the calculations -------------------------------------------

void frmOddsMatchPro::cmdMatchPro_MouseUp(int shift) {
    if (!commandsFree()) return;
    if (shift == ui::kShiftMask)
        recheckHits();
    else
        runMatch();
}

void frmOddsMatchPro::runMatch() {
    using namespace frmOddsMatchPro_detail;
    const QString extFolder = txtMatchExt->text().trimmed();
    if (extFolder.isEmpty() || !QFileInfo(extFolder).isDir()) {
        warn(QStringLiteral("尚未指定扩展匹配表文件夹，或指定的文件夹不存在。"));
        return;
    }
    const QString singleFolder = txtMatchSingle->text().trimmed();
    if (singleFolder.isEmpty() || !QFileInfo(singleFolder).isDir()) {
        warn(QStringLiteral("尚未指定单注匹配文件夹，或指定的文件夹不存在。"));
        return;
    }
    QStringList ext = GetFolderFiles(extFolder);
    if (ext.size() != 2) {
        warn(QStringLiteral("扩展匹配文件夹下只能存放2个匹配表文件。"));
        return;
    }
    std::sort(ext.begin(), ext.end());  // by character codes
    stats::MatchToolOptions& o = stats::ProMatchOptions();
    o.TableAFile = ext[0];
    o.TableBFile = ext[1];
    o.StakeFiles = GetFolderFiles(singleFolder);
    if (o.StakeFiles.isEmpty() || o.StakeFiles.size() % 5 != 0) {
        warn(QStringLiteral("单注匹配文件夹下的文件个数不是5的倍数。"));
        return;
    }
    util::SortNamesByNumber(o.StakeFiles, 1);

    const std::vector<MatchRecord> kept = rows_;
    {
        kit::RunScope run(*this, kit::Reporter{});
        if (!run) return;
        run.exec([this] {
            if (main_) main_->MediaMatchPro();
        });
    }
    // The conditions go over by position when the shape stayed.
    if (!rows_.empty() && rows_.size() == kept.size() &&
        rows_.front().StakeGroupTexts.size() == kept.front().StakeGroupTexts.size()) {
        const qsizetype groups = rows_.front().StakeGroupTexts.size();
        for (size_t i = 0; i < rows_.size(); ++i) {
            MatchRecord& now = rows_[i];
            const MatchRecord& was = kept[i];
            for (qsizetype j = 0; j < groups; ++j)
                if (j < now.StakeGroupTexts.size() && j < was.StakeGroupTexts.size())
                    now.StakeGroupTexts[j] = was.StakeGroupTexts[j];
            now.SuperCond = was.SuperCond;
            now.AveCond = was.AveCond;
        }
    }
    display_->SelectedRow = 0;
    buildRows(false);
}

void frmOddsMatchPro::recheckHits() {
    const model::IssueRecord* issue = model::CurrentRecord();
    if (!issue || issue->Results.size() != 14) {
        status(QStringLiteral("当期没有完整的彩果，无法对奖。"));
        return;
    }
    CheckRowHits(rows_, issue->Results, main_);
    buildRows(false);
}

void frmOddsMatchPro::cmdSort_MouseUp(bool descending, int shift) {
    if (!commandsFree()) return;
    int key = -1;
    switch (shift) {
        case 0:
            key = 0;
            break;
        case ui::kShiftMask:
            key = 1;
            break;
        case ui::kCtrlMask:
            key = 2;
            break;
        case ui::kAltMask:
            key = 3;
            break;
        default:
            break;
    }
    if (key >= 0) SortMatchRows(rows_, descending, key, [this](const QString& t) { status(t); });
    buildRows(false);
}

void frmOddsMatchPro::cmdCalc_MouseUp(int shift) {
    if (!commandsFree()) return;
    if (!rows_.empty()) {
        display_->GridToMatchRow(display_->SelectedRow - 1);
        ConditionBoxes boxes;
        boxes.HitMinus = txtHitMinus->text();
        boxes.HitLimit = txtHitLimit->text();
        boxes.AveMinus = txtAveMinus->text();
        boxes.AveLimit = txtAveLimit->text();
        CalcConditionRanges(rows_, boxes, shift != 0);
    }
    display_->ShowMatchDetail(display_->SelectedRow - 1);
    status(QStringLiteral("匹配统计结果计算完毕。"));
}

void frmOddsMatchPro::cmdCheck_MouseUp() {
    if (!commandsFree() || rows_.empty()) return;
    const model::IssueRecord* issue = model::CurrentRecord();
    const std::vector<int32_t> result = issue ? issue->Results : std::vector<int32_t>{};
    for (MatchRecord& r : rows_) r.Hits = formats::ParseMediaText(r.ItemsText).hits(result);
    buildRows(true);
    status(QStringLiteral("彩果计算完毕。"));
}

void frmOddsMatchPro::cmdClear_MouseUp(int shift) {
    if (!commandsFree()) return;
    if (shift == 0)
        ClearConditionColumns();
    else if (shift == ui::kShiftMask || shift == ui::kCtrlMask)
        ClearRawDiffValues();
}

void frmOddsMatchPro::ClearConditionColumns() {
    if (rows_.empty()) return;
    if (ui::dialogs().messageBox(this, QStringLiteral("确实要将ABCD等列的内容全部清空吗？"), ui::kYesNo,
                                 QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    for (MatchRecord& r : rows_) {
        for (QString& t : r.StakeGroupTexts) t.clear();
        r.RawMin = r.RawMax = r.DiffMin = r.DiffMax = 0;
        r.SuperCond.clear();
        r.AveCond.clear();
    }
    display_->ShowMatchDetail(display_->SelectedRow - 1);
    status(QStringLiteral("批量清空完毕。"));
}

void frmOddsMatchPro::ClearRawDiffValues() {
    if (rows_.empty()) return;
    if (ui::dialogs().messageBox(this, QStringLiteral("确实要将原始值和差值全部清空吗？"), ui::kYesNo,
                                 QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    for (MatchRecord& r : rows_) r.RawMin = r.RawMax = r.DiffMin = r.DiffMax = 0;
    display_->ShowMatchDetail(display_->SelectedRow - 1);
    status(QStringLiteral("批量清空完毕。"));
}

// ---- the list and the grid ------------------------------------------------------------------

void frmOddsMatchPro::lvwMedia_ItemClick(int row) {
    if (row < 0 || size_t(row) >= rows_.size() || !commandsFree()) return;
    if (display_->SelectedRow >= 1 && size_t(display_->SelectedRow) <= rows_.size())
        display_->GridToMatchRow(display_->SelectedRow - 1);
    display_->SelectedRow = row + 1;
    display_->ShowMatchDetail(row);
}

void frmOddsMatchPro::lvwMedia_DblClick() {
    if (!rows_.empty() && commandsFree()) buildRows(false);
}

void frmOddsMatchPro::lvwMedia_LostFocus() { display_->GridToMatchRow(display_->SelectedRow - 1); }

bool frmOddsMatchPro::eventFilter(QObject* o, QEvent* e) {
    if (o == lvwMedia && e->type() == QEvent::FocusOut) lvwMedia_LostFocus();
    return ui::ToolWindow::eventFilter(o, e);
}

void frmOddsMatchPro::grdMatchSingle_DblClick() {
    if (rows_.empty() || !commandsFree()) return;
    const int r = grdMatchSingle->row(), c = grdMatchSingle->col();
    if (!display_->CellEditable(r, c)) return;
    const QString v = grdMatchSingle->text(r, c);
    if (ui::dialogs().messageBox(this,
                                 QStringLiteral("确实要将所有媒体的对应参数设置为") +
                                     (v.isEmpty() ? QStringLiteral("空") : v) + QStringLiteral("吗？"),
                                 ui::kYesNo, QStringLiteral("批量设置提示")) != ui::kYes)
        return;
    const int R = grdMatchSingle->rows();
    for (MatchRecord& row : rows_) {
        if (r == R - 1) {
            row.AveCond = v;
        } else if (r == R - 2) {
            row.SuperCond = v;
        } else {
            const int g = (r - 1) / 2;
            if (g < row.StakeGroupTexts.size()) row.StakeGroupTexts[g] = v;
        }
    }
    status(QStringLiteral("批量设置完毕。"));
}

bool frmOddsMatchPro::grdMatchSingle_RightUp(const QPoint& globalPos) {
    if (rows_.empty() || display_->SelectedRow <= 0 || !commandsFree()) return false;
    Quick_Menu_Match->popup(globalPos);
    return true;
}

void frmOddsMatchPro::mnu_HitsClear2End_Click() {
    if (!commandsFree()) return;
    const int32_t s = display_->SelectedRow, n = int32_t(rows_.size());
    if (s < 1 || s > n) return;
    if (ui::dialogs().messageBox(this,
                                 QStringLiteral("确实要将第") + QString::number(s) +
                                     QStringLiteral("行到第") + QString::number(n) +
                                     QStringLiteral("行媒体的超媒范围清空吗？"),
                                 ui::kYesNo, QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    for (int32_t i = s - 1; i < n; ++i) rows_[size_t(i)].SuperCond.clear();
    display_->ShowMatchDetail(s - 1);
    status(QStringLiteral("超媒范围清空完毕。"));
}

void frmOddsMatchPro::cmdBrowse_Click(QLineEdit* box, const QString& title) {
    const QString current = box->text().trimmed();
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, title, start);
    const int nul = int(chosen.indexOf(QChar(0)));
    if (nul >= 0) chosen.truncate(nul);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    box->setText(chosen);
}

// ---- opening and closing --------------------------------------------------------------------

void frmOddsMatchPro::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    try {
        display_->GridToMatchRow(display_->SelectedRow - 1);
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

void RegisterOddsMatchProWindow(MainServices& services) {
    MainServices* s = &services;
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmOddsMatchPro"),
                                           [s](QWidget* owner) -> QWidget* {
                                               auto* w = new frmOddsMatchPro(s, owner);
                                               w->setAttribute(Qt::WA_DeleteOnClose);
                                               return w;
                                           });
}

}  // namespace oddsmatch
