#include "mainwin/frmMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwin/BasicChartView.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/IssueBox.h"
#include "mainwin/JobListView.h"
#include "mainwin/ListColumnsView.h"
#include "mainwin/MainCoverStats.h"
#include "mainwin/MainMenus.h"
#include "mainwin/NavTree.h"
#include "mainwin/NavTreeView.h"
#include "mainwin/PaneBox.h"
#include "mainwin/TrayIcon.h"
#include "mainwin/TrayIconMenu.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmAbout.h"
#include "mainwin/frmAboutText.h"
#include "mainwin/frmMini.h"
#include "mainwin/frmMiniRules.h"
#include "model/GlobalTables.h"
#include "model/IssueProbSequence.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbRnd.h"
#include "script/Pretreatment.h"
#include "stats/HitsCheck.h"
#include "stats/PastIssueHitStats.h"
#include "tools/batch/frmBatch.h"
#include "tools/batchfilter/frmFilterB.h"
#include "tools/batchfilter/frmFilterBat.h"
#include "tools/batchfilter/frmFilterCorvel.h"
#include "tools/batchfilter/frmFilterHarnel.h"
#include "tools/batchfilter/frmSelectScreen.h"
#include "tools/batchgen/frmIntBatD.h"
#include "tools/batchgen/frmIntBatX.h"
#include "tools/batchgen/frmIntBatY.h"
#include "tools/batchgen/frmIntBatZ.h"
#include "tools/batchgen/frmIntCorvel.h"
#include "tools/batchgen/frmIntHarnel.h"
#include "tools/batchgen/frmIntTessup.h"
#include "tools/classify/frmCorvel.h"
#include "tools/classify/frmCorvelClassified.h"
#include "tools/classify/frmCorvelStat.h"
#include "tools/classify/frmPrelund.h"
#include "tools/classify/frmPrelund2020.h"
#include "tools/classify/frmWenlornClass.h"
#include "tools/coldhot/frmLRW.h"
#include "tools/convert/frmCombo2Stakes.h"
#include "tools/convert/frmCorvelExtend.h"
#include "tools/convert/frmCorvelGen.h"
#include "tools/convert/frmCorvelMerge.h"
#include "tools/convert/frmCorvelReverse.h"
#include "tools/convert/frmCorvelSecond.h"
#include "tools/convert/frmFlt.h"
#include "tools/convert/frmJoint.h"
#include "tools/convert/frmMapX.h"
#include "tools/convert/frmOmbrast1.h"
#include "tools/convert/frmReplaceBat.h"
#include "tools/convert/frmZsmMerge.h"
#include "tools/cover/frmCorvel925.h"
#include "tools/cover/frmCorvel925N.h"
#include "tools/cover/frmCover.h"
#include "tools/cover/frmCoverEx.h"
#include "tools/cover/frmCoverTool.h"
#include "tools/customgen/frmCorvelInt.h"
#include "tools/customgen/frmIntGorsk.h"
#include "tools/customgen/frmSkelvane.h"
#include "tools/exportcmd/ExportCommandOps.h"
#include "tools/filter/frmFilterA.h"
#include "tools/genvariants/frmDiffSame.h"
#include "tools/genvariants/frmIntBatM.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "tools/hithistory/vostrid/frmVostridDC.h"
#include "tools/hitstats/HitStatsOps.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/intmedia/IntMediaCommand.h"
#include "tools/intmedia/frmIntBat.h"
#include "tools/kit/RunEndText.h"
#include "tools/kit/SharedHold.h"
#include "tools/mediadb/RegisterMediaDbWindows.h"
#include "tools/mediafilter/RegisterFilterWindows.h"
#include "tools/oddsmatch/OddsMatchCommand.h"
#include "tools/oddsmatch/frmOddsMatchAve.h"
#include "tools/oddsmatch/frmOddsMatchPro.h"
#include "tools/options/RegisterOptionWindows.h"
#include "tools/select/ExpectFilterChoice.h"
#include "tools/select/frmCorvelFilter.h"
#include "tools/select/frmCorvelFilterCtn.h"
#include "tools/select/frmCorvelFilterExp.h"
#include "tools/select/frmDisperseBat.h"
#include "tools/select/frmDisperseCompare.h"
#include "tools/select/frmSortBat.h"
#include "tools/select/frmSortSelect.h"
#include "tools/stattools/frmAveStat.h"
#include "tools/stattools/frmDist2Excel.h"
#include "tools/stattools/frmGroupAve.h"
#include "tools/stattools/frmSortStat.h"
#include "tools/supercompare/blockeditor/frmWenlorn.h"
#include "tools/supercompare/pipeline/RegisterDaskelnWindow.h"
#include "tools/supercompare/planbatch/frmZcpBat.h"
#include "tools/tromsel/RegisterTromselWindows.h"
#include "tools/tromsel/scenery/RegisterSceneryWindow.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/WholeStatusLine.h"
#include "uikit/cStatusHost.h"
#include "uikit/frmIssueSelect.h"
#include "web/IssueChannels.h"
#include "web/IssueDataPages.h"
#include "web/IssueWriteWait.h"
#include "web/MultiIssueCollection.h"
#include "web/PageLinks.h"
#include "workset/MediaListModel.h"
#include "workset/WorksetCommands.h"
#include "workset/export/ExportCommands.h"
#include "workset/grouptask/GroupTaskCommands.h"
#include "workset/import/ImportCommands.h"
#include "workset/save/CustomFilters.h"
#include "workset/save/SaveCommands.h"
#include "workset/webdoc/BoardMedia.h"
#include "workset/webdoc/DocumentMedia.h"

namespace {

const QString kMain = QStringLiteral("Main");

struct Column {
    const char16_t* caption;
    const char* key;
};

// The columns of the basic-information list, caption and key.
const Column kBasicColumns[] = {
    {u"序号", "Index"},  {u"主 队", "Home"},  {u"客 队", "Away"},  {u"彩果", "Result"},
    {u"赔率3", "Odds3"}, {u"赔率1", "Odds1"}, {u"赔率0", "Odds0"}, {u"", "blank2"},
    {u"投票3", "Vote3"}, {u"投票1", "Vote1"}, {u"投票0", "Vote0"}, {u"", "blank1"},
    {u"分布3", "Prob3"}, {u"分布1", "Prob1"}, {u"分布0", "Prob0"}, {u"总注数", "StakeCount"},
};
const Column kJobColumns[] = {
    {u"状态", "Status"},        {u"任务", "Task"},        {u"页码", "Page"},  {u"大小(字节)", "Size"},
    {u"进度(%)", "Percentage"}, {u"速度(KB/S)", "Speed"}, {u"重试", "Retry"}, {u"媒体", "MediaCount"},
    {u"注数", "StakeCount"},    {u"注释", "Comments"},
};

template <size_t N>
void setColumns(QTreeWidget* list, const Column (&cols)[N]) {
    auto* head = new QTreeWidgetItem;
    for (size_t i = 0; i < N; ++i) {
        head->setText(int(i), QString::fromUtf16(cols[i].caption));
        head->setData(int(i), Qt::UserRole, QString::fromLatin1(cols[i].key));
    }
    list->setColumnCount(int(N));
    list->setHeaderItem(head);
}

QTreeWidget* makeList(QWidget* parent) {
    auto* l = new QTreeWidget(parent);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

QString oddsText(float v) { return v > 0 ? QString::number(double(v), 'f', 2) : QString(); }
QString shareText(float v) { return QString::number(double(v) * 100.0, 'f', 1) + QLatin1Char('%'); }

// The working set's operations for the command dispatch, and its sort window. The calls
// reach the window through a guarded pointer, so a closed window's entries do nothing.
void registerWorkingSetOperations(frmMain& w) {
    const QPointer<frmMain> p(&w);
    workset::WorksetContext context;
    context.workingSet = [p]() -> MediaWorkingSet* { return p ? p->WorkingSet() : nullptr; };
    context.services = [p]() -> MainServices* { return p.data(); };
    context.owner = [p]() -> QWidget* { return p.data(); };
    context.selectedRows = [p] { return p ? workset::SelectedRows(p->MediaView()) : std::vector<int32_t>{}; };
    const auto addAll = [](const std::vector<workset::WorksetOperation>& ops) {
        for (const workset::WorksetOperation& op : ops)
            mainwin::OperationRegistry::instance().add(op.name, [run = op.run](const mainwin::OpArgs& a) {
                mainwin::OpResult r;
                r.n = run(a.arg, a.arg2);
                return r;
            });
    };
    addAll(workset::WorksetOperations(context));
    addAll(wsexport::ExportOperations(context));
    addAll(mediadb_ui::MediaDbOperations(context));
    addAll(wssave::SaveOperations(context));
    exportcmd::ExportSources exportSources;
    exportSources.stakeTotals = [] {
        return std::vector<int32_t>(stats::MatchStakeTotals.begin(), stats::MatchStakeTotals.end());
    };
    addAll(exportcmd::ExportCommandOperations(context, {}, exportSources));
    addAll(grouptask::GroupTaskOperations(context));

    // Imports: the commands, and whatever arrives without one (command line, a later start's
    // hand-off, the clipboard watch, drops on the mini window).
    wsimport::ImportHooks importHooks;
    importHooks.showBasicList = [p] {
        if (p) p->ShowJobList(false);
    };
    importHooks.addLinkJobs = [p](const std::vector<wsimport::LinkTask>& tasks) -> int32_t {
        web::DownloadQueue* q = p && p->Jobs() ? p->Jobs()->Queue() : nullptr;
        if (!q) return 0;
        std::vector<QString> addresses;
        for (const wsimport::LinkTask& t : tasks) addresses.push_back(t.PageUrl);
        return q->CreateLinkJobs(addresses, true);
    };
    importHooks.showIssueInfo = [p] {
        if (p && model::CurrentIssueIndex() >= 0) p->ShowIssueInfo(model::CurrentIssueIndex());
    };
    w.ReloadMatchHandler = [importHooks] { wsimport::ReloadMatch(importHooks); };
    for (const wsimport::ImportOperation& op : wsimport::ImportOperations(context, importHooks))
        mainwin::OperationRegistry::instance().add(op.name, [run = op.run](const mainwin::OpArgs& a) {
            const wsimport::ImportOpResult x = run({a.arg, a.arg2, a.text});
            mainwin::OpResult r;
            r.n = x.n;
            r.ok = x.ok;
            r.message = x.message;
            return r;
        });
    QObject::connect(&w, &frmMain::importRequested, &w,
                     [context, importHooks](const mainwin::ImportRequest& m) {
                         wsimport::ImportRequest r;
                         r.Text = m.Text;
                         r.Files = m.Files;
                         r.ImportType = m.Kind;
                         r.Source = m.Source;
                         for (const auto& link : m.Links) r.Tasks.push_back({link.first, link.second});
                         wsimport::RunImport(r, context, importHooks);
                     });
    // Operations that hand back more than one number replace their integer-only forms.
    auto& registry = mainwin::OperationRegistry::instance();
    // The working-set statistics (hits check, distributions, same matches, media match).
    hitstats::HitStatsHooks statHooks;
    statHooks.showBasicDistribution = [p] {
        if (p) p->ShowMatchDistribution(model::StakeDistribution);
    };
    statHooks.autoSizeColumns = [p] {
        if (p) workset::lvwMedia_AutoSize(p->MediaView());
    };
    for (const hitstats::HitStatsOperation& op :
         hitstats::HitStatsOperations(context, hitstats::ModalHitStatsDialogs(statHooks)))
        registry.add(op.name, [run = op.run](const mainwin::OpArgs& a) {
            const auto [n, ok] = run(a.arg, a.arg2);
            mainwin::OpResult r;
            r.n = n;
            r.ok = ok;
            return r;
        });
    registry.add(QStringLiteral("SaveClassified"), [p](const mainwin::OpArgs& a) {
        mainwin::OpResult r;
        if (p) {
            const auto o = p->SaveClassified(a.arg, a.text);
            r.n = o.media;
            r.stakes = o.stakes;
            r.files = o.files;
            r.stopped = o.stopped;
            r.message = o.failure;
        }
        return r;
    });
    registry.add(QStringLiteral("ExpectCompareFilter"), [p](const mainwin::OpArgs& a) {
        mainwin::OpResult r;
        if (MediaWorkingSet* ws = p ? p->WorkingSet() : nullptr)
            r.n = wssave::FilterByExpectDiff(*ws, a.arg, a.arg2, float(a.min), float(a.max));
        return r;
    });
    // What the expectation comparison dialog left behind: n the order, n2 the type.
    registry.add(QStringLiteral("ExpFilterChoice"), [](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        r.ok = true;
        r.n = expectfilter::ExpectFilterOrder;
        r.n2 = expectfilter::ExpectFilterType;
        r.min = expectfilter::ExpectFilterMin;
        r.max = expectfilter::ExpectFilterMax;
        return r;
    });
    registry.add(QStringLiteral("LoadExpectFilterSettings"), [](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        int32_t kind = -1, order = -1;
        float lo = 0, hi = 0;
        r.ok = wssave::ReadExpectFilterSettings(kind, order, lo, hi);
        r.n = r.ok ? order : -1;
        r.n2 = r.ok ? kind : -1;
        r.min = lo;
        r.max = hi;
        return r;
    });
    // Ctrl on 导入: the order of all bets of an issue by the probability its odds give them,
    // made once per issue and kept, and the place of the issue's result in that order.
    registry.add(QStringLiteral("ProbabilityOrderIssue"), [](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        r.n = model::ProbSequenceIssue();
        r.ok = model::ProbSequenceRank().size() == size_t(model::kStakeCount);
        return r;
    });
    registry.add(QStringLiteral("CalcHitDistribution"), [p](const mainwin::OpArgs& a) {
        // The status line's "概率排序 ..." is drawn before the order is made.
        if (p) p->picStatus()->repaint();
        model::CalcProbSequence(a.arg, model::ProbSequence(), model::ProbSequenceRank());
        return mainwin::OpResult{};
    });
    registry.add(QStringLiteral("ResultProbabilityPosition"), [](const mainwin::OpArgs& a) {
        mainwin::OpResult r;
        const model::IssueRecord* record = model::RecordAt(a.arg);
        const std::optional<int32_t> code = record ? model::ResultChoiceCode(*record) : std::nullopt;
        r.ok = code.has_value();
        const std::vector<int32_t>& rank = model::ProbSequenceRank();
        if (code && size_t(*code) < rank.size()) r.n = rank[size_t(*code)] + 1;
        return r;
    });
    // The logo's Alt-click: the built-in download tasks, written as the task file.
    registry.add(QStringLiteral("LoadTaskDefs"), [](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        r.ok = model::LoadTaskDefs();
        r.n = int32_t(model::TaskDefs.size());
        return r;
    });
    workset::RegisterWorksetWindows(context.workingSet, context.services);
    // The tool windows built so far.
    mediafilter::RegisterFilterWindows(w);
    options::RegisterOptionWindows(w);
    batch::RegisterBatchWindow(context.services);
    batchfilter::RegisterBatchFilterWindows(context.services);
    batchfilter::RegisterFilterHarnelWindow(context.services);
    batchfilter::RegisterFilterCorvelWindow(context.services);
    batchfilter::RegisterSelectScreenWindows(context.services);
    batchfilter::RegisterFilterBWindow(context.services);
    filterwin::RegisterFilterWindows(context.services);
    issueselect::RegisterIssueSelect(context.services);
    mediadb_ui::RegisterMediaDbWindows(context.workingSet, context.services);
    grouptask::RegisterGroupTaskWindows(context.services);
    coldhot::RegisterColdHotWindow(context.services);
    selecttool::RegisterDisperseBatWindow(context.services);
    selecttool::RegisterCorvelFilterWindow(context.services);
    selecttool::RegisterCorvelFilterCtnWindow(context.services);
    sortselect::RegisterSortSelectWindow(context.services);
    expectfilter::RegisterExpectFilterDialog();
    selecttool::RegisterDisperseCompareWindow(context.services);
    // Intelligent media generation: the options dialog, then the run it asks for.
    intmedia::RegisterIntMediaWindows(w);
    intmedia::RegisterIntBatWindow(context.services);
    sortbat::RegisterSortBatWindow(context.services);
    convert::RegisterCorvelGenWindow(context.services);
    convert::RegisterCorvelSecondWindow(context.services);
    convert::RegisterFltWindow(context.services);
    convert::RegisterReplaceBatWindow(context.services);
    stattools::RegisterSortStatWindow(context.services);
    stattools::RegisterAveStatWindow(context.services);
    stattools::RegisterGroupAveWindow(context.services);
    stattools::RegisterDist2ExcelWindow(context.services);
    hithistory::RegisterVostridDCWindow(context.services);
    // The odds-matching command: its options dialog, then the matching run it chose.
    oddsmatch::RegisterOddsMatchWindows(w);
    oddsmatch::RegisterOddsMatchProWindow(w);
    oddsmatch::RegisterOddsMatchAveWindow(w);
    registry.add(QStringLiteral("OddsMatchStatistics"), [p](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        if (!p) return r;
        const stats::RunResult x = oddsmatch::OddsMatchStatistics(*p, p->WorkingSet(), [p](bool on) {
            if (p && p->Status().setHotkeyTimer) p->Status().setHotkeyTimer(on);
        });
        r.n = x.Files;
        r.ok = x.End != stats::RunEnd::Busy;
        return r;
    });
    intbat9::RegisterIntBat9Window(w);
    batchgen::RegisterIntBatYWindow(w);
    batchgen::RegisterIntBatXWindow(w);
    batchgen::RegisterIntHarnelWindow(w);
    batchgen::RegisterIntBatZWindow(w);
    batchgen::RegisterIntBatDWindow(w);
    batchgen::RegisterIntCorvelWindow(w);
    batchgen::RegisterIntTessupWindow(w);
    ombrast::RegisterOmbrastWindow(w);
    genvariants::RegisterDiffSameWindow(w);
    customgen::RegisterSkelvaneWindow(w);
    genvariants::RegisterIntBatMWindow(w);
    customgen::RegisterCorvelIntWindow(w);
    customgen::RegisterIntGorskWindow(w);
    convert::RegisterCorvelMergeWindow(context.services);
    convert::RegisterJointWindow(context.services);
    convert::RegisterCorvelExtendWindow(context.services);
    convert::RegisterOmbrast1Window(context.services);
    convert::RegisterMapXWindow(context.services);
    convert::RegisterZsmMergeWindow(context.services);
    convert::RegisterCorvelReverseWindow(context.services);
    convert::RegisterCombo2StakesWindow(context.services);
    cover::RegisterCorvel925NWindow(context.services);
    cover::RegisterCorvel925Window(context.services);
    cover::RegisterCoverWindow(context.services);
    cover::RegisterCoverExWindow(context.services);
    cover::RegisterCoverToolWindow(context.services);
    classify::RegisterCorvelWindow(context.services);
    classify::RegisterCorvelClassifiedWindow(context.services);
    classify::RegisterWenlornClassWindow(context.services);
    classify::RegisterCorvelStatWindow(context.services);
    classify::RegisterPrelundWindow(context.services);
    classify::RegisterPrelund2020Window(context.services);
    tromsel::RegisterTromselWindows(w);
    tromsel::RegisterTromselFilesWindow(w);
    scenery::RegisterSceneryWindow(w);
    supercompare::RegisterZcpBatWindow(context.services);
    supercompare::RegisterWenlornWindow(context.services);
    daskeln::RegisterDaskelnWindow(w);
    registry.add(QStringLiteral("GenerateIntMedia"), [p](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        if (!p) return r;
        const generate::IntRunResult x = intmedia::GenerateIntelligentMedia(*p, p->WorkingSet());
        r.n = int32_t(x.made);
        r.ok = x.ok;
        return r;
    });
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quarnelby"));
    buildFrame();
    buildStatusBar();
    buildListViews();

    clipboard_ = new ClipboardWatch(this);
    connect(clipboard_, &ClipboardWatch::textArrived, this, &frmMain::clipboardText);
    releaseHook_ = kit::AddReleaseHook([this] { holdsReleased(); });
    // Downloads that write issue records wait while a run holds the issue or the issue list.
    web::SetIssueWriteGate([] {
        const kit::Shared records = kit::Shared::CurrentIssue | kit::Shared::IssueTable;
        if (kit::Refusal(records).isEmpty()) return QString();
        const QString holder = kit::HolderOf(records);
        return holder.isEmpty() ? QStringLiteral("有一项运行尚未完成，下载的数据等它完成后再写入。")
                                : QStringLiteral("「") + holder +
                                      QStringLiteral("」正在运行，下载的数据等它完成后再写入。");
    });

    commandHost_ = std::make_unique<mainwin::MainCommandHost>(*this);
    menus_ = new mainwin::MainMenus(*this, *commandHost_);
    ShowBasicPopup = [this](const QPoint& p) { menus_->ShowPopup(mainwin::MenuId::Basic, p); };
    ShowJobPopup = [this](const QPoint& p) { menus_->ShowPopup(mainwin::MenuId::Job, p); };
    // The download queue and its job list; the queue itself starts with the options at load.
    jobs_ = new mainwin::JobListView(
        lvwJob_,
        [this](const QString& key, const QString& text) {
            if (key == kMain)
                SetPanelText(text);
            else
                picStatus_->StatusBar().setPanelText(key, text);
        },
        [this](bool on) { ShowJobList(on); }, this);
    jobs_->RegisterOperations();
    jobs_->SetPageReaders(PageReaders());
    buildCollection();
    RunningJobs = [this] { return int(jobs_->RunningJobs()); };
    JobCount = [this] { return int(jobs_->JobCount()); };
    navTree_->AddTaskJobs = [this](const std::vector<int32_t>& tasks, bool startNow) -> int32_t {
        web::DownloadQueue* q = jobs_->Queue();
        return q ? q->CreateJobs(tasks, startNow) : 0;
    };
    // The media menu opens over the media list (the working set's view passes its requests on).
    lvwMedia_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwMedia_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        menus_->ShowPopup(mainwin::MenuId::Media, lvwMedia_->viewport()->mapToGlobal(p));
    });
}

void frmMain::buildCollection() {
    timer3_ = new QTimer(this);
    timer3_->setInterval(web::MultiIssueCollection::kStepMs);
    web::CollectionHooks h;
    h.SelectedTasks = [this] {
        return navTree_ ? navTree_->Summary().SelectedTasks : std::vector<int32_t>{};
    };
    h.IssueItems = [this] {
        QStringList items;
        for (int i = 0; i < cboIssue_->count(); ++i) items << cboIssue_->itemText(i);
        return items;
    };
    h.BoxIndex = [this] { return int32_t(cboIssue_->currentIndex()); };
    h.SetBoxIndex = [this](int32_t p) {
        if (p >= 0 && p < cboIssue_->count()) cboIssue_->setCurrentIndex(p);
    };
    h.CurrentIssue = [] { return model::CurrentIssue(); };
    h.MediaCount = [this] { return workingSet_ ? workingSet_->Count() : 0; };
    h.MediaUnsaved = [this] { return workingSet_ && workingSet_->MediaListDirty(); };
    h.ClearMedia = [this] {
        if (workingSet_) workingSet_->MediaClearAll();
    };
    h.SaveMedia = [this](const QString& folder) {
        // A failed write or a stop (Esc) leaves media unsaved: the loop must not clear them.
        const wssave::ClassifiedSaveOutcome o = SaveClassified(0, folder);
        if (!o.failure.isEmpty()) return o.failure;
        if (o.stopped) return mainwin::CommandDispatch::SavedMediaText(o.media, o.stakes, o.files, true);
        return QString();
    };
    h.IssueFolder = [](int32_t issue) { return app::IssueFolder(issue); };
    h.HeldRefusal = [this] {
        return issueChangeRefusal(kit::Shared::CurrentIssue | kit::Shared::WorkingSet);
    };
    h.CreateJobs = [this](const std::vector<int32_t>& tasks) {
        web::DownloadQueue* q = jobs_->Queue();
        return q ? q->CreateJobs(tasks, true) : 0;
    };
    h.DeleteAllJobs = [this] {
        if (web::DownloadQueue* q = jobs_->Queue()) q->DeleteAllJobs();
    };
    h.RunningJobs = [this] { return jobs_->RunningJobs(); };
    h.WaitingJobs = [this] {
        int32_t n = 0;
        if (web::DownloadQueue* q = jobs_->Queue())
            for (const auto& job : q->JobQueue) n += job->Status() == web::kJobQueued;
        return n;
    };
    h.SetMainPanel = [this](const QString& t) { SetPanelText(t); };
    h.SetMediaPanel = [this](const QString& t) { SetMediaText(t); };
    h.ShowJobList = [this] { ShowJobList(true); };
    h.SetTimerEnabled = [this](bool on) {
        if (on && !timer3_->isActive()) timer3_->start();
        if (!on) timer3_->stop();
    };
    collection_ = std::make_unique<web::MultiIssueCollection>(std::move(h));
    connect(timer3_, &QTimer::timeout, this, [this] { collection_->Timer3_Timer(); });

    const QPointer<frmMain> p(this);
    auto& registry = mainwin::OperationRegistry::instance();
    registry.add(QStringLiteral("StartMultiIssueCollection"), [p](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        r.ok = p && p->collection_->StartMultiIssueCollection();
        return r;
    });
    registry.add(QStringLiteral("StopMultiIssueCollection"), [p](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        r.n = p ? p->collection_->Stop() : -1;
        return r;
    });
    registry.add(QStringLiteral("MultiIssueCollectionRunning"), [p](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        r.n = p && p->collection_->Running() ? 1 : 0;
        return r;
    });
    registry.add(QStringLiteral("AddAverageOddsJobs"), [p](const mainwin::OpArgs&) {
        mainwin::OpResult r;
        if (p && p->jobs_->Queue())
            r.n = web::CreateMatchListJobs(*p->jobs_->Queue(), p->jobs_->FixtureBatch());
        return r;
    });
}

frmMain::~frmMain() {
    kit::RemoveReleaseHook(releaseHook_);
    web::SetIssueWriteGate({});
    if (timer3_) timer3_->stop();
    if (busyCursor_) QApplication::restoreOverrideCursor();
}

// ---- frame ---------------------------------------------------------------------------------

namespace frmMain_detail {

// The logo picture: the program's name on a blue plate.
QPixmap logoPicture(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    font.setItalic(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    const QString name = QStringLiteral("Quarnelby");
    const QFontMetrics fm(font);
    const QSize size(fm.horizontalAdvance(name) + 24, std::max(fm.height() + 8, 26));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient plate(0, 0, 0, size.height());
    plate.setColorAt(0, QColor(0x3c, 0x7d, 0xd9));
    plate.setColorAt(1, QColor(0x1a, 0x4f, 0x9c));
    p.setPen(Qt::NoPen);
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, name);
    return pm;
}

}  // namespace frmMain_detail

// The band "Logo": the logo picture at the right of the toolbar, in the toolbar's row.
void frmMain::buildLogoBand() {
    if (picLogo_) return;
    auto* band = new QToolBar(QStringLiteral("Logo"), this);
    band->setObjectName(QStringLiteral("Logo"));
    band->setMovable(false);
    band->setFloatable(false);
    picLogo_ = new QLabel(band);
    picLogo_->setObjectName(QStringLiteral("picLogo"));
    picLogo_->setPixmap(frmMain_detail::logoPicture(font()));
    picLogo_->setFixedSize(picLogo_->sizeHint());
    picLogo_->installEventFilter(this);
    band->addWidget(picLogo_);
    // The issue row starts with a break after the toolbar: the band goes before that break.
    auto* issueBar = findChild<QToolBar*>(QStringLiteral("IssueBar"), Qt::FindDirectChildrenOnly);
    if (issueBar && toolBarBreak(issueBar)) {
        removeToolBarBreak(issueBar);
        insertToolBar(issueBar, band);
        insertToolBarBreak(issueBar);
    } else {
        addToolBar(Qt::TopToolBarArea, band);
    }
}

void frmMain::picLogo_MouseUp(int shift) {
    // No modifier, or Alt with Shift or Ctrl: the program's home page; its failure is not told.
    if (shift == 0 || shift == 5 || shift == 6) {
        mainwin::OpenWebAddress(mainwin::HomeAddress(mainwin::Options().UpdatePort));
        return;
    }
    if (shift != 2) return;  // Ctrl alone: the statistics; Shift, Alt, Shift+Ctrl: nothing
    // The run makes each issue from the current one on current in turn, over the issue list.
    const kit::Hold held(kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable},
                         QStringLiteral("媒体命中统计"));
    if (!held) {
        SetPanelText(held.refusal());
        return;
    }
    stats::PastIssueHitHooks hooks;
    hooks.startProgress = [this](int32_t max, bool showText, const QString& caption) {
        StartProgress(max, showText, caption);
    };
    hooks.setProgress = [this](int32_t position) { SetProgress(position); };
    hooks.stopProgress = [this] { StopProgress(); };
    // While the run yields another issue is current: the user's clicks and keys wait until it
    // returns, so no command (the issue box, the result box, a second run) acts on that issue.
    hooks.yield = [] { ui::yieldWithoutInput(); };
    pastHitStatsText_ = stats::PastIssueHitStats(hooks);
    // The program's own copy, also when it is empty: the clipboard watch does not import it
    // back.
    uikit::LastClipboardText() = pastHitStatsText_;
    QGuiApplication::clipboard()->clear();
    if (!pastHitStatsText_.isEmpty()) uikit::CopyTextToClipboard(pastHitStatsText_);
}

namespace frmMain_detail {

web::PageMediaResult pageMedia(const wsimport::ImportResult& r) {
    web::PageMediaResult out;
    out.added = r.Media;
    out.bets = r.Stakes;
    out.message = r.Message;
    return out;
}

}  // namespace frmMain_detail

web::PageFinishHooks frmMain::PageReaders() {
    using frmMain_detail::pageMedia;
    web::PageFinishHooks h;
    auto box = [this](const QString& text, const QString& title) {
        ui::dialogs().messageBox(this, text, ui::kOkOnly, title);
    };
    h.ApplyMakerDataFile = [this](web::cDocument& d, const web::PageFinishHooks::BoxFunction& showBox) {
        return web::ApplyMakerDataFile(d, this, showBox);
    };
    h.ApplyOkoooOddsPage = [this](web::cDocument& d) { return web::ApplyOkoooOddsPage(d, this); };
    h.ApplyOkoooVotePage = [this](web::cDocument& d) { return web::ApplyOkoooVotePage(d, this); };
    h.ApplyVoteSharePage = [this](web::cJob& job) { return web::ApplyVoteSharePage(job, this); };
    h.ApplyMatchListPage = [](web::cDocument& d, QString* failure) {
        return web::ApplyMatchListPage(d, failure);
    };
    h.Media500Page2Media = [this](std::vector<web::cDocument>& docs, int32_t type) {
        return pageMedia(webdoc::Media500Page2Media(docs, type, workingSet_.get()));
    };
    h.DiYiCaiPage2Media = [this](std::vector<web::cDocument>& docs) {
        return pageMedia(webdoc::DiYiCaiPage2Media(docs, workingSet_.get()));
    };
    h.SinaPage2Media = [this](std::vector<web::cDocument>& docs) {
        return pageMedia(webdoc::SinaPage2Media(docs, workingSet_.get()));
    };
    // The page's own job still holds its socket: the run does not yield.
    h.Documents2Media = [this](std::vector<web::cDocument>& docs) {
        return pageMedia(
            webdoc::ImportDocumentMedia(docs, workingSet_.get(), this, model::CurrentIssue(), false));
    };
    h.SaveTaskFile = [](const QByteArray& bytes) { return model::SaveTaskFile(bytes); };
    h.MessageBox = box;
    h.RebuildIssueBox = [this] { rebuildIssueBox(); };
    h.ShowBasicList = [this] { ShowJobList(false); };
    return h;
}

void frmMain::buildFrame() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The issue row: issue box, result box, prize box, odds view and expectation basis. Each
    // band is one toolbar item, so a narrow window folds the last bands into the toolbar's
    // extension menu instead of growing wider than the screen.
    auto* row = new QToolBar(QStringLiteral("IssueBar"), this);
    row->setObjectName(QStringLiteral("IssueBar"));
    row->setMovable(false);
    row->setFloatable(false);
    auto band = [row](const QString& caption, QWidget* child, int minWidth) {
        auto* box = new QWidget(row);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(4, 1, 6, 1);
        h->setSpacing(2);
        if (!caption.isEmpty()) h->addWidget(new QLabel(caption, box));
        child->setParent(box);
        if (minWidth > 0) child->setMinimumWidth(minWidth);
        h->addWidget(child);
        row->addWidget(box);
    };
    cboIssue_ = new QComboBox;
    cboIssue_->setObjectName(QStringLiteral("cboIssue"));
    band(QStringLiteral("期号："), cboIssue_, 88);
    textKai_ = new QLineEdit;
    textKai_->setObjectName(QStringLiteral("TextKai"));
    band(QStringLiteral("奖号："), textKai_, 228);
    textAward_ = new QLineEdit;
    textAward_->setObjectName(QStringLiteral("TextAward"));
    band(QStringLiteral("奖金："), textAward_, 336);

    oddsGroup_ = new QButtonGroup(this);
    const QString oddsCaptions[2] = {QStringLiteral("赔率"), QStringLiteral("胜率")};
    for (int i = 0; i < 2; ++i) {
        optionOdds_[i] = new QRadioButton(oddsCaptions[i]);
        optionOdds_[i]->setObjectName(QStringLiteral("OptionOdds%1").arg(i));
        oddsGroup_->addButton(optionOdds_[i], i);
        band(QString(), optionOdds_[i], 54);
    }
    optionOdds_[0]->setChecked(true);
    chkBasicChart_ = new QCheckBox(QStringLiteral("图表"));
    chkBasicChart_->setObjectName(QStringLiteral("chkBasicChart"));
    chkBasicChart_->setToolTip(QStringLiteral("以图表显示本期基本信息"));
    band(QString(), chkBasicChart_, 0);
    auto* picBackOpt2 = new QWidget;
    picBackOpt2->setObjectName(QStringLiteral("picBackOpt2"));
    auto* eh = new QHBoxLayout(picBackOpt2);
    eh->setContentsMargins(0, 0, 0, 0);
    expGroup_ = new QButtonGroup(this);
    const QString expCaptions[3] = {QStringLiteral("赔率"), QStringLiteral("投票"),
                                    QStringLiteral("注码分布")};
    for (int i = 0; i < 3; ++i) {
        optExp_[i] = new QRadioButton(expCaptions[i], picBackOpt2);
        optExp_[i]->setObjectName(QStringLiteral("optExp%1").arg(i));
        expGroup_->addButton(optExp_[i], i);
        eh->addWidget(optExp_[i]);
    }
    optExp_[0]->setChecked(true);
    band(QStringLiteral("期望值基于："), picBackOpt2, 0);
    addToolBar(Qt::TopToolBarArea, row);

    // The split area: tree | (job or basic list / media or stake list).
    picSplitMain_ = new PaneBox(central);
    picSplitMain_->setObjectName(QStringLiteral("picSplitMain"));
    picSplitMain_->setMouseTracking(true);
    picLeft_ = new PaneBox(picSplitMain_);
    picLeft_->setObjectName(QStringLiteral("picLeft"));
    picSplitRight_ = new PaneBox(picSplitMain_);
    picSplitRight_->setObjectName(QStringLiteral("picSplitRight"));
    picSplitRight_->setMouseTracking(true);
    picRightTop_ = new PaneBox(picSplitRight_);
    picRightTop_->setObjectName(QStringLiteral("picRightTop"));
    picRightBottom_ = new PaneBox(picSplitRight_);
    picRightBottom_->setObjectName(QStringLiteral("picRightBottom"));
    // A maximized window keeps the split area 1.5 pixels from its edges (changeEvent).
    splitRow_ = new QHBoxLayout;
    splitRow_->setContentsMargins(0, 0, 0, 0);
    splitRow_->addWidget(picSplitMain_);
    v->addLayout(splitRow_, 1);
    v->addSpacing(2);  // the split area stops 2 pixels above the status strip

    picStatus_ = new cStatusHost(central);
    picStatus_->setObjectName(QStringLiteral("picStatus"));
    v->addWidget(picStatus_);
    setCentralWidget(central);

    tvwMain_ = new QTreeWidget(picLeft_);
    tvwMain_->setObjectName(QStringLiteral("tvwMain"));
    tvwMain_->setHeaderHidden(true);
    lvwJob_ = makeList(picRightTop_);
    lvwJob_->setObjectName(QStringLiteral("lvwJob"));
    lvwBasic_ = makeList(picRightTop_);
    lvwBasic_->setObjectName(QStringLiteral("lvwBasic"));
    basicChart_ = new mainwin::BasicChartView(lvwBasic_);
    lvwMedia_ = makeList(picRightBottom_);
    lvwMedia_->setObjectName(QStringLiteral("lvwMedia"));
    lvwMedia_->setHeaderHidden(true);  // the working set's view covers it
    workingSet_ = std::make_unique<MediaWorkingSet>();
    workingSet_->setServices(this);
    // The end of an import or a command lets in what arrived meanwhile.
    workingSet_->Disengaged = [this] {
        if (!pendingHandOffs_.empty()) postPendingHandOffs();
    };
    mediaView_ = workset::AttachMediaList(lvwMedia_, *workingSet_);
    CopyCurrentMedia = [this] { workset::CopyCurrentMediaCombo(*workingSet_, this); };
    registerWorkingSetOperations(*this);
    lvwStake_ = makeList(picRightBottom_);
    lvwStake_->setObjectName(QStringLiteral("lvwStake"));
    lvwJob_->hide();
    lvwStake_->hide();

    // Splitters: the bar across the right side first, then the upright main bar.
    m_cSplitRight.setOrientation(1);
    m_cSplitRight.setFullDrag(false);
    m_cSplitRight.setSplitterSize(3);
    m_cSplitRight.setContainer(picSplitRight_);
    m_cSplitRight.Bind(picRightTop_, picRightBottom_);
    m_cSplitMain.setOrientation(2);
    m_cSplitMain.setFullDrag(false);
    m_cSplitMain.setSplitterSize(3);
    m_cSplitMain.setContainer(picSplitMain_);
    m_cSplitMain.Bind(picLeft_, picSplitRight_);

    picSplitMain_->onResize = [this] { m_cSplitMain.Resize(); };
    picSplitMain_->onMouseDown = [this](int b, int s, float x, float y) {
        m_cSplitMain.MouseDown(b, s, x, y);
    };
    picSplitMain_->onMouseMove = [this](int b, int s, float x, float y) {
        m_cSplitMain.MouseMove(b, s, x, y);
    };
    picSplitMain_->onMouseUp = [this](int b, int s, float x, float y) { m_cSplitMain.MouseUp(b, s, x, y); };
    picSplitRight_->onResize = [this] { m_cSplitRight.Resize(); };
    picSplitRight_->onMouseDown = [this](int b, int s, float x, float y) {
        m_cSplitRight.MouseDown(b, s, x, y);
    };
    picSplitRight_->onMouseMove = [this](int b, int s, float x, float y) {
        m_cSplitRight.MouseMove(b, s, x, y);
    };
    picSplitRight_->onMouseUp = [this](int b, int s, float x, float y) { m_cSplitRight.MouseUp(b, s, x, y); };

    // Pane layouts (lists 4 pixels narrower and lower than their pane, never negative).
    picLeft_->onResize = [this] {
        tvwMain_->setGeometry(0, 1, picLeft_->width(), std::max(picLeft_->height() - 1, 0));
    };
    picRightTop_->onResize = [this] {
        const QRect r(0, 1, std::max(picRightTop_->width() - 4, 0), std::max(picRightTop_->height() - 4, 0));
        lvwJob_->setGeometry(r);
        lvwBasic_->setGeometry(r);
        DrawBasicChart();
    };
    picRightBottom_->onResize = [this] {
        const QRect r(0, 0, std::max(picRightBottom_->width() - 4, 0),
                      std::max(picRightBottom_->height() - 4, 0));
        lvwMedia_->setGeometry(r);
        lvwStake_->setGeometry(r);
    };

    connect(cboIssue_, &QComboBox::currentIndexChanged, this, [this] { cboIssue_Click(); });
    connect(oddsGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        setOddsView(id);
        if (model::CurrentIssueIndex() >= 0) LoadIssueInfo(model::CurrentIssueIndex());
    });
    connect(expGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        if (const QString why = issueChangeRefusal(kit::Shared::CurrentIssue); !why.isEmpty()) {
            // The basis is part of what a run that holds the current issue relies on.
            const int user = model::UserExpectBasis();
            if (user >= 0 && user <= 2) optExp_[user]->setChecked(true);
            SetPanelText(why);
            return;
        }
        setExpectBasis(id);
        workingSet_->MediaRefresh();  // expectation and degree follow the basis
        DrawBasicChart();
    });
    connect(chkBasicChart_, &QCheckBox::toggled, this, [this](bool on) { setBasicChartMode(on); });
    connect(textKai_, &QLineEdit::textEdited, this, [this] { textKaiEdited_ = true; });
    connect(textKai_, &QLineEdit::editingFinished, this, &frmMain::textKaiEdited);
    connect(textAward_, &QLineEdit::textEdited, this, [this] { textAwardEdited_ = true; });
    connect(textAward_, &QLineEdit::editingFinished, this, &frmMain::textAwardEdited);
}

void frmMain::buildStatusBar() {
    cNoStatusBar& bar = picStatus_->StatusBar();
    // Panel icons by image number: 1 tasks, 2 media, 4 bets, 10 the message panel.
    QList<QIcon> icons(11);
    QStyle* st = style();
    icons[1] = st->standardIcon(QStyle::SP_ArrowDown);
    icons[2] = st->standardIcon(QStyle::SP_FileIcon);
    icons[4] = st->standardIcon(QStyle::SP_DialogApplyButton);
    icons[10] = st->standardIcon(QStyle::SP_MessageBoxInformation);
    bar.setImageList(icons, 16);
    bar.setFont(QFont(QStringLiteral("Microsoft YaHei UI"), 9));
    bar.AddPanel(cNoStatusBar::kSunken, QStringLiteral("Quarnelby。"), -1, 64, true, false, 0, kMain);
    bar.AddPanel(cNoStatusBar::kSunken, QStringLiteral("媒体：0条，0注"), 2, 256, false, true, 0,
                 QStringLiteral("Media"));
    bar.AddPanel(cNoStatusBar::kSunken, QStringLiteral("任务：0个"), 1, 101, false, true, 0,
                 QStringLiteral("Task"));
    bar.AddPanel(cNoStatusBar::kSunken, QStringLiteral("投注：0注"), 4, 125, false, true, 0,
                 QStringLiteral("Stake"));
    picStatus_->setFixedHeight(bar.HeightPixels());

    cProgressBar& pb = picStatus_->ProgressBar();
    pb.StatusPanel(&bar, kMain);
    pb.setMin(0);
    pb.setMax(200);
    pb.setShowText(true);
    pb.setBackColor(int32_t(0x8000000F));
    pb.setBarColor(int32_t(0x8000000D));
    pb.setValue(0);

    status_ = std::make_unique<StatusServices>(bar, pb);
    status_->setBusyPointer = [this](bool busy) {
        if (busy == busyCursor_) return;
        busyCursor_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // A run's bar has ended: what arrived meanwhile may come in.
    status_->progressStopped = [this] {
        if (!pendingHandOffs_.empty()) postPendingHandOffs();
    };
}

void frmMain::buildListViews() {
    mainwin::BuildListColumns(lvwBasic_, lvwJob_, lvwStake_);
    basicSortOrders_.assign(std::size(kBasicColumns), 0);

    lvwBasic_->header()->setSectionsClickable(true);
    connect(lvwBasic_->header(), &QHeaderView::sectionClicked, this, &frmMain::lvwBasicColumnClick);
    lvwBasic_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwBasic_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (ShowBasicPopup) ShowBasicPopup(lvwBasic_->viewport()->mapToGlobal(p));
    });
    lvwJob_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwJob_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (JobCount && JobCount() > 0 && ShowJobPopup) ShowJobPopup(lvwJob_->viewport()->mapToGlobal(p));
    });
    lvwMedia_->installEventFilter(this);

    // The navigation tree's events, selection and pop-up menu; the tree is built at load.
    navTree_ = new mainwin::NavTreeView(tvwMain_, {lvwBasic_, lvwJob_, lvwMedia_, lvwStake_}, this);
    navTree_->SetPanel = [this](const QString& key, const QString& text) {
        if (key == kMain)
            SetPanelText(text);
        else
            picStatus_->StatusBar().setPanelText(key, text);
    };
    navTree_->JobCount = [this] { return JobCount ? JobCount() : 0; };
    // The pop-up menu's choices go through the one command dispatch, whose tree commands
    // name the tree's own operations.
    navTree_->RegisterPopOperations();
    navTree_->PopupChoice = [this](const QString& key) {
        menus_->Dispatch().PopupClick(mainwin::Source::TreePopup, key);
    };
    // The cover statistics: their commands' operations, the tree's cover branch, the stake
    // list and the cover-set exports and check.
    mainwin::MainCoverStats::Links coverLinks;
    coverLinks.workingSet = [this] { return workingSet_.get(); };
    coverLinks.services = [this]() -> MainServices* { return this; };
    coverLinks.selectedRows = [this] { return workset::SelectedRows(mediaView_); };
    coverLinks.resultText = [this] { return textKai_->text(); };
    coverLinks.owner = [this]() -> QWidget* { return this; };
    coverStats_ = std::make_unique<mainwin::MainCoverStats>(navTree_, lvwStake_, coverLinks);
    coverStats_->ConnectTree();
    coverStats_->RegisterOperations();
    mainwin::RegisterAboutBox();
}

// ---- start-up --------------------------------------------------------------------------------

void frmMain::BuildMainWindow() {
    clipboardMonitorOn_ = mainwin::SwitchSetting(settings::GetSetting(mainwin::keys::ClipboardMonitor));
    miniFormOn_ = mainwin::SwitchSetting(settings::GetSetting(mainwin::keys::MiniFormShow));

    if (const auto basis = mainwin::ExpectBasisSetting(settings::GetSetting(mainwin::keys::OptionExp)))
        setExpectBasis(*basis);
    else
        model::ExpectBasis = 0;
    model::setUserExpectBasis(model::ExpectBasis);
    // Menu bar, pop-up menus and toolbar, once the task groups exist and before the saved
    // odds view names the odds-copy item.
    QStringList taskTitles;
    for (const model::TaskDef& t : model::TaskDefs) taskTitles << t.Title;
    menus_->Build(TaskGroups, taskTitles);
    buildLogoBand();  // after the toolbar, in its row
    setOddsView(mainwin::OddsViewSetting(settings::GetSetting(mainwin::keys::OptionOdds)));
    setBasicChartMode(settings::GetSetting(mainwin::keys::BasicChart) == QStringLiteral("1"));

    if (!ui::RestoreWindowPosition(this, mainwin::keys::MainPosition)) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) {
            const QRect r = mainwin::DefaultMainGeometry(s->availableGeometry());
            move(r.topLeft());
            resize(r.size());
        }
    }
    if (settings::GetSetting(mainwin::keys::FormState) == QStringLiteral("2"))
        setWindowState(windowState() | Qt::WindowMaximized);

    const QString folder = settings::GetSetting(mainwin::keys::IntTextFolder);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) intTextFolder_ = folder;
    // No uninstall entry or other system-wide setting is touched here.
}

void frmMain::Load(const QString& commandLine) {
    mainLoaded_ = true;

    // The issue list: one entry per issue folder, item text and data the issue number.
    mainwin::RefillIssueBox(cboIssue_);

    model::LoadGlobalData();
    // The task groups of the collection sub-menu, before the menus are built.
    TaskGroups = mainwin::BuildTaskCategories(model::TaskDefs);
    BuildMainWindow();
    mainwin::LoadIniOptions();
    jobs_->Start(mainwin::Options(), [this] { return textKai_->text(); });
    if (web::DownloadQueue* q = jobs_->Queue()) {
        channels_ = std::make_unique<web::IssueChannels>(this);
        channels_->SetClipboardWriter([](const QString& text) { uikit::CopyTextToClipboard(text); });
        channels_->AttachPending(&q->PendingResultText, &q->PendingPrizes);
        web::IssueChannels* c = channels_.get();
        q->Hooks().StartHttp500 = [c](const QString& url, int32_t issue) { c->StartHttp500(url, issue); };
        q->Hooks().StartHttp14 = [c](const QString& url, int32_t issue) { c->StartHttp14(url, issue); };
        q->Hooks().StartHttpVote = [c](const QString& url, int32_t issue) { c->StartHttpVote(url, issue); };
        q->Hooks().StartHttpOdds = [c](const QString& url, int32_t issue) { c->StartHttpOdds(url, issue); };
    }
    navTree_->BuildNavigationTree(mainwin::BuildTaskCategories(model::TaskDefs), model::TaskDefs,
                                  mainwin::Options().UpdatePort);
    // The user's pretreatment script (QuarnelbyCenter.tms), when there is one that compiles.
    pretreatment_ = mediascript::InitPretreatment(app::AppFolder(), nullptr,
                                                  [this](const QString& text) { SetPanelText(text); });
    vb::Randomize();

    show();
    ui::yield();  // lay the frame out before the panes are placed
    settings::SaveSetting(mainwin::keys::gAppPath, app::AppFolder());

    mainwin::CreateIssueFolders();

    // The saved issue (a position), else the newest.
    model::setCurrentIssueIndex(-1);
    const int pos =
        mainwin::SavedIssuePosition(settings::GetSetting(mainwin::keys::CurrentIssue), cboIssue_->count());
    if (pos >= 0) {
        {
            const QSignalBlocker block(cboIssue_);
            cboIssue_->setCurrentIndex(pos);
        }
        cboIssue_Click();
    }

    // The clipboard is left as the user had it; what is on it now is not imported.
    uikit::LastClipboardText() = QGuiApplication::clipboard()->text();
    SetSysTray(true);
    SetMiniForm(miniFormOn_);
    SetClipboardViewer(clipboardMonitorOn_);

    if (const auto request = mainwin::ImportRequestFromText(commandLine, mainwin::kSourceCommandLine))
        Q_EMIT importRequested(*request);

    ShowJobList(false);
    restoreSplitters();
    // The media list's columns as the user left them.
    if (const auto widths = mainwin::ColumnWidthsFromText(
            settings::GetSetting(mainwin::keys::MediaColumnWidths), MediaWorkingSet::ColumnCount))
        for (int c = 0; c < MediaWorkingSet::ColumnCount; ++c)
            mediaView_->setColumnWidth(c, (*widths)[size_t(c)]);
    picStatus_->StatusBar().setPanelIcon(kMain, 10);
    picLogo_->setToolTip(QStringLiteral("Quarnelby") + mainwin::kAboutVersion + QStringLiteral("  ") +
                         QStringLiteral("配置文件创建时间: ") + mainwin::TaskStampText(model::TaskDefsStamp));
}

void frmMain::restoreSplitters() {
    m_cSplitRight.setPosition(mainwin::NumericSetting(settings::GetSetting(mainwin::keys::RightPosition),
                                                      mainwin::kDefaultRightPosition));
    m_cSplitMain.setPosition(mainwin::NumericSetting(settings::GetSetting(mainwin::keys::LeftPosition),
                                                     mainwin::kDefaultLeftPosition));
}

void frmMain::ShowJobList(bool on) {
    lvwJob_->setVisible(on);
    lvwBasic_->setVisible(!on);
}

// ---- hand-off ----------------------------------------------------------------------------------

std::function<void()> frmMain::HandOff(const QString& message) {
    // The sender waits for the answer: nothing here hands the message loop a turn. An import
    // goes to the arrivals and runs after the answer.
    const mainwin::HandOffCommand c = mainwin::ParseHandOff(message);
    if (!c.accepted()) return {};
    const QPointer<frmMain> self(this);
    if (c.action == mainwin::HandOffAction::Wake)
        return [self] {
            if (!self) return;
            // Shown and brought to the front; a minimized window stays minimized.
            if (!self->isVisible()) self->show();
            self->raise();
            self->activateWindow();
        };
    return [self, request = c.request] {
        if (self) self->queueArrival(request);
    };
}

bool frmMain::LinkExecute(const QString& message) {
    const std::function<void()> take = HandOff(message);
    if (!take) return false;
    take();
    return true;
}

void frmMain::waitForModalToClose(QWidget* modal) {
    if (handOffModal_ == modal) return;
    if (handOffModal_) handOffModal_->removeEventFilter(this);
    handOffModal_ = modal;
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, [this] { postPendingHandOffs(); });
}

void frmMain::postPendingHandOffs() {
    QTimer::singleShot(0, this, [this] { runPendingHandOffs(); });
}

// The arrivals that waited, one after the other in the order they came, while nothing holds
// what their imports change and no dialog is open; what arrives meanwhile joins the queue.
void frmMain::runPendingHandOffs() {
    if (takingArrivals_) return;  // the loop below takes what came meanwhile
    const ui::BusyGuard taking(takingArrivals_);
    // What the arrivals waited for said at its end (a run's failure, a command's result) stays
    // on the line, and what became of each arrival follows it: no text is wiped out by the next.
    QStringList said;
    if (arrivalsWaited_) {
        const QString end = GetPanelText();
        if (!end.isEmpty() && end != waitingText_) said << end;
    }
    while (!pendingHandOffs_.empty()) {
        if (unloaded_) {
            pendingHandOffs_.clear();
            break;
        }
        if (!arrivalsHeld().isEmpty()) return;  // the end of the hold, bar or import calls again
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Behind an open dialog the import would land unseen (or another dialog, or the
            // one under a closed dialog, is still open).
            if (handOffModal_ != modal) showArrivalsWaiting();
            waitForModalToClose(modal);
            return;
        }
        if (handOffModal_) handOffModal_->removeEventFilter(this);
        handOffModal_ = nullptr;
        const mainwin::ImportRequest r = std::move(pendingHandOffs_.front());
        pendingHandOffs_.erase(pendingHandOffs_.begin());
        const uint64_t writes = status_->PanelWrites();
        Q_EMIT importRequested(r);
        if (unloaded_) return;
        const QString own = GetPanelText();
        if (status_->PanelWrites() != writes && !own.isEmpty() && own != waitingText_) {
            said << own;
            if (said.size() > 1) SetPanelText(said.join(QStringLiteral("  ")));
        }
    }
    arrivalsWaited_ = false;
}

// ---- runs that hold shared state -----------------------------------------------------------------

// A run holds what the arrivals' imports change, or an import or a command of this window is
// under way and hands the message loop turns: what arrives joins after it, not in its middle.
// Nor while any other run holds anything or shows its progress bar: an import would take the
// bar and the status line over from it.
QString frmMain::arrivalsHeld() const {
    if (QString why =
            issueChangeRefusal(kit::Shared::WorkingSet | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
        !why.isEmpty())
        return why;
    if (kit::AnyHeldElsewhere() || status_->Running()) return arrivalsWaitingText();
    return QString();
}

// A text, a drop or a hand-off that arrives while a run holds what its import would change,
// or while an import or a command runs, waits, in order, and is imported when that has ended;
// otherwise it goes to the import now.
void frmMain::arrived(const mainwin::ImportRequest& request) {
    if (arrivalsHeld().isEmpty() && pendingHandOffs_.empty()) {
        Q_EMIT importRequested(request);
        return;
    }
    queueArrival(request);
}

// Queues an arrival; it is imported from the message loop, never inside the caller.
void frmMain::queueArrival(const mainwin::ImportRequest& request) {
    pendingHandOffs_.push_back(request);
    if (!arrivalsHeld().isEmpty())
        showArrivalsWaiting();
    else
        postPendingHandOffs();
}

// What the arrivals wait for: a run that holds something now, or shows its bar; with no run,
// an open dialog (a command's own, such as the import's file dialog).
QString frmMain::arrivalsWaitingText() const {
    QString holder =
        kit::HolderOf(kit::Shared::WorkingSet | kit::Shared::CurrentIssue | kit::Shared::IssueTable);
    const bool importing = workingSet_ && workingSet_->BusyForCaller();
    if (holder.isEmpty() && importing) holder = workingSet_->Holder();
    if (holder.isEmpty()) kit::AnyHeldElsewhere(&holder);
    if (!holder.isEmpty())
        return QStringLiteral("「") + holder + QStringLiteral("」正在运行，新到的内容等它完成后再导入。");
    if (!importing && !status_->Running() && QApplication::activeModalWidget())
        return QStringLiteral("有对话框尚未关闭，新到的内容等它关闭后再导入。");
    return QStringLiteral("有一项运行尚未完成，新到的内容等它完成后再导入。");
}

// The waiting text, also above a run's bar that covers the status line.
void frmMain::showArrivalsWaiting() {
    arrivalsWaited_ = true;
    waitingText_ = arrivalsWaitingText();
    ShowNotice(waitingText_);
}

void frmMain::holdsReleased() {
    if (unloaded_) return;
    // One holder ended while another still holds: the waiting text on show names the one
    // the arrivals wait for now.
    if (!pendingHandOffs_.empty() && !waitingText_.isEmpty() && GetPanelText() == waitingText_ &&
        !arrivalsHeld().isEmpty() && arrivalsWaitingText() != waitingText_)
        showArrivalsWaiting();
    if (!kit::Refusal(kit::Shared::CurrentIssue | kit::Shared::IssueTable).isEmpty()) return;
    if (web::WaitingIssueWrites() > 0) QTimer::singleShot(0, this, [] { web::RunWaitingIssueWrites(); });
    if (rebuildWaiting_) {
        rebuildWaiting_ = false;
        rebuildIssueBox();
    }
    if (!pendingHandOffs_.empty() && arrivalsHeld().isEmpty()) postPendingHandOffs();
}

// The issue list is built again (new issue folders); a run that walks the issues keeps its
// list, and the rebuild waits for its end.
void frmMain::rebuildIssueBox() {
    if (!kit::Refusal(kit::Shared::CurrentIssue | kit::Shared::IssueTable).isEmpty()) {
        rebuildWaiting_ = true;
        return;
    }
    mainwin::RefillIssueBox(cboIssue_);
}

// ---- issue switching ---------------------------------------------------------------------------

// Why the user's issue (and basis, and the issue's result and prizes) cannot change now: a
// run holds them, or an import or a command of this window is working on the media list,
// whose rows are measured under the current issue.
QString frmMain::issueChangeRefusal(kit::Shared states) const {
    if (QString why = kit::Refusal(states); !why.isEmpty()) return why;
    if (workingSet_ && workingSet_->Engaged()) return workingSet_->BusyMessage();
    return QString();
}

void frmMain::cboIssue_Click() {
    const int pos = cboIssue_->currentIndex();
    if (const QString why = issueChangeRefusal(kit::Shared::CurrentIssue); !why.isEmpty()) {
        // A run relies on the current issue: the box shows the user's issue again.
        const QSignalBlocker block(cboIssue_);
        cboIssue_->setCurrentIndex(model::IssuePosition(model::CurrentIssue()));
        SetPanelText(why);
        return;
    }
    if (!mainwin::SwitchCurrentIssue(pos)) return;
    LoadIssueInfo(pos);
    Q_EMIT issueChanged(pos);
}

void frmMain::LoadIssueInfo(int index) {
    DrawBasicChart();
    const model::IssueRecord* r = model::RecordAt(index);
    if (!r) return;
    textKai_->setText(mainwin::ResultBoxText(r->Results));
    textAward_->setText(mainwin::PrizeBoxText(r->Prizes));
    textKaiEdited_ = textAwardEdited_ = false;
    const QString tip = mainwin::CloseDateTip(r->CloseDate);
    cboIssue_->setToolTip(tip);
    textKai_->setToolTip(tip);
    textAward_->setToolTip(tip);

    // The match rows: fixtures, result, odds (or win rates) and vote shares.
    lvwBasic_->setUpdatesEnabled(false);
    lvwBasic_->clear();
    static const char16_t codes[] = {u'3', u'1', u'0', u'*', u'?'};
    const model::SingleTable& odds = oddsView_ == 0 ? r->Odds : r->Probs;
    const QFont rowFont = mainwin::UiFont();
    for (int m = 0; m < 14; ++m) {
        auto* it = new QTreeWidgetItem(lvwBasic_);
        it->setText(0, mainwin::BasicRowText(m + 1));
        it->setData(0, mainwin::kRowKeyRole, mainwin::BasicRowKey(m + 1));
        for (int c = 0; c < lvwBasic_->columnCount(); ++c) {
            it->setTextAlignment(c, Qt::Alignment(lvwBasic_->headerItem()->textAlignment(c)));
            it->setFont(c, rowFont);
        }
        if (r->Teams.Matches() > m) {
            it->setText(1, r->Teams(0, m).trimmed());
            it->setText(2, r->Teams(1, m).trimmed());
        }
        if (int(r->Results.size()) > m && r->Results[size_t(m)] >= 0 && r->Results[size_t(m)] <= 4)
            it->setText(3, QString(QChar(codes[r->Results[size_t(m)]])));
        if (odds.Matches() > m)
            for (int k = 0; k < 3; ++k)
                it->setText(4 + k, oddsView_ == 0 ? oddsText(odds(k, m)) : shareText(odds(k, m)));
        if (r->Votes.Matches() > m)
            for (int k = 0; k < 3; ++k) it->setText(8 + k, shareText(r->Votes(k, m)));
    }
    // The stake distribution in memory stays shown with the rows, as the chart shows it.
    writeDistributionColumns(model::StakeDistribution);
    lvwBasic_->setUpdatesEnabled(true);
}

void frmMain::writeDistributionColumns(const model::OutcomeShares& table) {
    const auto cells = stats::MatchDistributionTexts(table, stats::MatchStakeTotals);
    const int first = lvwBasic_->columnCount() - 4;
    // Each match's row by its key: a sort of the list moves the rows.
    for (int m = 0; m < 14; ++m)
        if (QTreeWidgetItem* row = mainwin::BasicRow(lvwBasic_, m + 1))
            for (int c = 0; c < 4; ++c) row->setText(first + c, cells[size_t(m)][size_t(c)]);
}

void frmMain::ShowMatchDistribution(const model::OutcomeShares& table) {
    lvwBasic_->setUpdatesEnabled(false);
    writeDistributionColumns(table);
    lvwBasic_->setUpdatesEnabled(true);
    DrawBasicChart();
}

void frmMain::DrawBasicChart() {
    if (basicChart_)
        basicChart_->Draw(mainwin::BuildBasicChartData(model::CurrentRecord(), model::StakeDistribution));
}

void frmMain::setBasicChartMode(bool on) {
    if (chkBasicChart_->isChecked() != on) {
        const QSignalBlocker block(chkBasicChart_);
        chkBasicChart_->setChecked(on);
    }
    basicChart_->setChartMode(on);
}

bool frmMain::BasicChartMode() const { return basicChart_->ChartMode(); }

void frmMain::textKaiEdited() {
    if (!textKaiEdited_) return;
    textKaiEdited_ = false;
    if (const QString why = issueChangeRefusal(kit::Shared::CurrentIssue | kit::Shared::IssueTable);
        !why.isEmpty()) {
        if (const model::IssueRecord* r = model::RecordAt(model::IssuePosition(model::CurrentIssue())))
            textKai_->setText(mainwin::ResultBoxText(r->Results));
        SetPanelText(why);
        return;
    }
    mainwin::StoreResultText(textKai_->text());
}

void frmMain::textAwardEdited() {
    if (!textAwardEdited_) return;
    textAwardEdited_ = false;
    if (const QString why = issueChangeRefusal(kit::Shared::CurrentIssue | kit::Shared::IssueTable);
        !why.isEmpty()) {
        if (const model::IssueRecord* r = model::RecordAt(model::IssuePosition(model::CurrentIssue())))
            textAward_->setText(mainwin::PrizeBoxText(r->Prizes));
        SetPanelText(why);
        return;
    }
    mainwin::StorePrizeText(textAward_->text());
}

// ---- options -------------------------------------------------------------------------------------

void frmMain::setOddsView(int view) {
    oddsView_ = view == 1 ? 1 : 0;
    optionOdds_[oddsView_]->setChecked(true);
    menus_->SetOddsView(oddsView_);
}

void frmMain::setExpectBasis(int basis) {
    if (basis < 0 || basis > 2) return;
    model::ExpectBasis = basis;
    model::setUserExpectBasis(basis);
    optExp_[basis]->setChecked(true);
}

int frmMain::ExpectBasisButton() const {
    for (int i = 0; i < 3; ++i)
        if (optExp_[i]->isChecked()) return i;
    return -1;
}

// ---- list events ----------------------------------------------------------------------------------

void frmMain::lvwBasicColumnClick(int column) {
    const QString key = lvwBasic_->headerItem()->data(column, Qt::UserRole).toString();
    const auto type = mainwin::BasicColumnSortType(key, oddsView_);
    if (!type || column < 0 || column >= int(basicSortOrders_.size())) return;
    const int order = mainwin::NextSortOrder(basicSortOrders_[size_t(column)]);
    basicSortOrders_[size_t(column)] = order;

    QList<QTreeWidgetItem*> rows;
    while (lvwBasic_->topLevelItemCount() > 0) rows << lvwBasic_->takeTopLevelItem(0);
    const bool numeric = *type == 2;
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const QString x = a->text(column), y = b->text(column);
        const bool less = numeric ? x.toDouble() < y.toDouble() : QString::localeAwareCompare(x, y) < 0;
        const bool more = numeric ? y.toDouble() < x.toDouble() : QString::localeAwareCompare(y, x) < 0;
        return order == 1 ? less : more;
    });
    lvwBasic_->addTopLevelItems(rows);
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == handOffModal_ && e->type() == QEvent::Hide) {
        // Run after the dialog's own event loop has let go.
        postPendingHandOffs();
        return QMainWindow::eventFilter(watched, e);
    }
    if (watched == picLogo_ && e->type() == QEvent::MouseButtonRelease) {
        picLogo_MouseUp(ui::shiftMaskOf(static_cast<QMouseEvent*>(e)->modifiers()));
        return true;
    }
    if (watched == lvwMedia_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods =
            k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (k->key() == Qt::Key_C && mods == Qt::ControlModifier) {
            if (CopyCurrentMedia) CopyCurrentMedia();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange && splitRow_) {
        // 1.5 pixels on each side in whole pixels: 1 on the left, 2 on the right.
        const bool maximized = windowState() & Qt::WindowMaximized;
        splitRow_->setContentsMargins(maximized ? 1 : 0, 0, maximized ? 2 : 0, 0);
    }
    QMainWindow::changeEvent(e);
}

void frmMain::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        status_->setStopRequested(true);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void frmMain::keyReleaseEvent(QKeyEvent* e) {
    // Keys released anywhere in the window: only the rows of the hotkey table act.
    if (!e->isAutoRepeat()) {
        const int code = mainwin::VirtualKeyOf(e->key());
        if (code != 0) Form_KeyUp(code, ui::shiftMaskOf(e->modifiers()));
    }
    QMainWindow::keyReleaseEvent(e);
}

void frmMain::Form_KeyUp(int keyCode, int shift) { menus_->Dispatch().KeyUp(keyCode, shift); }

// ---- tool-window openers ------------------------------------------------------------------------

void frmMain::ShowMediaFilterDialog() { menus_->Dispatch().ShowMediaFilterDialog(); }
void frmMain::ShowTromselFilter() { menus_->Dispatch().ShowTromselFilter(); }
void frmMain::ShowDaskeln() { menus_->Dispatch().ShowDaskeln(); }
void frmMain::ShowGroupAve() { menus_->Dispatch().ShowGroupAve(); }
bool frmMain::IsFilterOpen() { return menus_->Dispatch().IsFilterOpen(); }
bool frmMain::IsTromselFilterOpen() { return menus_->Dispatch().IsTromselFilterOpen(); }
bool frmMain::IsDaskelnOpen() { return menus_->Dispatch().IsDaskelnOpen(); }
bool frmMain::IsSortOpen() { return menus_->Dispatch().IsSortOpen(); }

// ---- clipboard watch ------------------------------------------------------------------------------

void frmMain::SetClipboardViewer(bool startStop) {
    if (!clipboard_) return;
    if (startStop)
        clipboard_->Start(this);
    else
        clipboard_->Stop();
}

void frmMain::Clipboard2Monitor() {
    if (clipboardMonitorOn_) SetClipboardViewer(true);
}

void frmMain::clipboardText(const QString& text) {
    // Every new text goes to the text import, which tells forecasts, sheets and pasted odds
    // or votes from anything else (an empty text does nothing there).
    if (text.isEmpty()) return;
    mainwin::ImportRequest r;
    r.Text = text;
    r.Kind = mainwin::kImportText;
    r.Source = mainwin::kSourceClipboard;
    arrived(r);
}

// ---- notification icon and mini window ----------------------------------------------------------------

void frmMain::SetSysTray(bool show) {
    if (!show || sysTray_) return;
    sysTray_ = new mainwin::TrayIcon(
        this, [this] { return miniFormOn_; }, [this] { return clipboardMonitorOn_; });
    sysTray_->setToolTip(QStringLiteral("Quarnelby"));
    auto front = [this] {
        if (isMinimized())
            showNormal();
        else
            this->show();
        raise();
        activateWindow();
    };
    connect(sysTray_, &mainwin::TrayIcon::SysTrayMouseDown, this, [front](int button) {
        if (button == 1) front();
    });
    connect(sysTray_, &mainwin::TrayIcon::SysTrayDoubleClick, this, [front](int) { front(); });
    connect(sysTray_, &mainwin::TrayIcon::MenuClick, this, &frmMain::SystemPopMenuClick);
    // The close box hides the window only while the icon can bring it back.
    HasTrayIcon = [this] { return sysTray_ && sysTray_->Available(); };
}

void frmMain::SetMiniForm(bool show) {
    if (show) {
        if (!miniForm_) {
            // Not a child of this window: it stays on screen while this one is minimised or hidden.
            miniForm_ = std::make_unique<frmMini>();
            miniForm_->MiniFormOn = [this] { return miniFormOn_; };
            miniForm_->ClipboardMonitorOn = [this] { return clipboardMonitorOn_; };
            miniForm_->RunningJobs = [this] { return RunningJobs ? RunningJobs() : 0; };
            connect(miniForm_.get(), &frmMini::MenuClick, this, &frmMain::SystemPopMenuClick);
            connect(miniForm_.get(), &frmMini::OleDropPick, this, &frmMain::OleDropPick);
            connect(miniForm_.get(), &frmMini::ClipboardHotkey, this, &frmMain::Clipboard2Monitor);
        }
        miniForm_->show();
    } else if (miniForm_) {
        miniForm_->hide();
    }
}

void frmMain::SystemPopMenuClick(int, const QString& sKey) {
    using mainwin::PopMenuCommand;
    switch (mainwin::PopMenuCommandFor(sKey)) {
        case PopMenuCommand::ShowHide:
            if (isVisible() && !isMinimized()) {
                // Without a notification icon the task bar keeps the way back.
                if (sysTray_ && sysTray_->Available())
                    hide();
                else
                    showMinimized();
            } else {
                if (isMinimized())
                    showNormal();
                else
                    show();
                raise();
                activateWindow();
            }
            break;
        case PopMenuCommand::FormMini:
            miniFormOn_ = !miniFormOn_;
            SetMiniForm(miniFormOn_);
            break;
        case PopMenuCommand::Clipboard:
            clipboardMonitorOn_ = !clipboardMonitorOn_;
            SetClipboardViewer(clipboardMonitorOn_);
            break;
        case PopMenuCommand::About:
            ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmAbout"));
            break;
        case PopMenuCommand::Exit:
            ExitProgram();
            break;
        case PopMenuCommand::None:
            break;
    }
}

void frmMain::OleDropPick(const QString& data, int format) {
    if (const auto request = mainwin::DropImportRequest(data, format)) arrived(*request);
}

// ---- status and progress ------------------------------------------------------------------------------

void frmMain::SetPanelText(const QString& myStr) {
    status_->SetPanelText(myStr);
    // A modal tool window keeps the pointer from the line's tooltip: a cut text shows whole there.
    uikit::ShowStatusInModalWindow(myStr, !picStatus_->StatusBar().CutPanelText(kMain).isEmpty());
}
QString frmMain::GetPanelText() const { return status_->GetPanelText(); }
void frmMain::SetMediaText(const QString& myStr) { status_->SetMediaText(myStr); }
void frmMain::ShowNotice(const QString& myStr) {
    status_->SetPanelText(myStr);
    // The bar covers the Main panel while a run goes on, and a run whose bar has just ended
    // (between two repetitions) starts it again at once: the word is a note either way.
    if (!myStr.isEmpty()) picStatus_->ShowNotice(myStr);
}
void frmMain::StartProgress(int32_t pLen, bool showText, const QString& textStr) {
    status_->StartProgress(pLen, showText, textStr);
}
void frmMain::SetProgress(int32_t pVal) { status_->SetProgress(pVal); }
// A note above the line keeps its time: the run's end, or a repetition's, does not take it away.
void frmMain::StopProgress() { status_->StopProgress(); }
bool frmMain::StopRequested() const { return status_->StopRequested(); }

wssave::ClassifiedSaveOutcome frmMain::SaveClassified(int32_t cls, const QString& folder) {
    wssave::ClassifiedSaveOutcome o;
    if (!workingSet_) return o;
    const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue, workingSet_.get()},
                         QStringLiteral("分类保存媒体"));
    if (!hold) {
        o.failure = hold.refusal();
        return o;
    }
    return wssave::RunClassifiedSave(*workingSet_, cls, folder, this);
}

void frmMain::MediaMatchPro() {
    stats::MediaMatchPro(oddsmatch::MainWindowHooks(*this, WorkingSet(), status_->setHotkeyTimer));
}

void frmMain::MediaMatchAve() {
    stats::MediaMatchAve(oddsmatch::MainWindowHooks(*this, WorkingSet(), status_->setHotkeyTimer));
}

int32_t frmMain::MediaRestore() {
    return MediaRestoreHandler ? MediaRestoreHandler() : workingSet_->MediaRestore();
}
void frmMain::AddMedia2ListView(const model::cQuarnelby& myMedia) {
    if (AddMediaHandler)
        AddMediaHandler(myMedia);
    else if (workingSet_->AddMedia(myMedia))
        workingSet_->WriteMediaPanel();
}
void frmMain::lvwMedia_AutoSize() { workset::lvwMedia_AutoSize(mediaView_); }

int frmMain::IssueBoxCount() const { return cboIssue_->count(); }
QString frmMain::IssueBoxItem(int index) const { return cboIssue_->itemText(index); }
int frmMain::IssueBoxIndex() const { return cboIssue_->currentIndex(); }
QString frmMain::IssueBoxText() const { return cboIssue_->currentText(); }
QString frmMain::ResultBoxText() const { return textKai_->text(); }

// ---- shutdown -----------------------------------------------------------------------------------------

bool frmMain::ExitProgram() {
    if (unloaded_) return true;
    exiting_ = true;
    const bool closed = close();
    exiting_ = false;
    return closed || unloaded_;
}

void frmMain::closeEvent(QCloseEvent* e) {
    if (unloaded_) {
        e->accept();
        return;
    }
    // The close box only hides the window while the notification icon can bring it back.
    if (!exiting_ && e->spontaneous() && HasTrayIcon && HasTrayIcon()) {
        hide();
        e->ignore();
        return;
    }
    if (Unload())
        e->accept();
    else
        e->ignore();
}

bool frmMain::Unload() {
    const bool dirty = MediaListDirty ? MediaListDirty() : workingSet_->MediaListDirty();
    const bool downloading = RunningJobs && RunningJobs() != 0;
    if (dirty || downloading) {
        const int answer =
            ui::dialogs().messageBox(this, QStringLiteral("确实要退出吗？"), ui::kYesNoCancel | ui::kQuestion,
                                     QStringLiteral("退出确认"));
        if (answer != ui::kYes) return false;
    }
    if (mainLoaded_) {
        // Tool windows close (and save their own settings) while everything they use is
        // still there; one that refuses keeps the program running, nothing saved.
        if (!ui::ToolWindowRegistry::instance().closeAll()) return false;
        if (miniForm_) miniForm_->hide();  // keeps its place
        SaveMainSettings();
        // Settings that could not reach their file end with the program: said before it ends.
        if (const QString lost = settings::SettingsWriteFailure(); !lost.isEmpty())
            ui::dialogs().messageBox(this, lost, ui::kOkOnly | ui::kExclamation, QStringLiteral("Quarnelby"));
        releaseShared();
    }
    unloaded_ = true;
    Q_EMIT unloaded();
    return true;
}

void frmMain::releaseShared() {
    if (pretreatment_) {
        formats::SetMediaPretreatment(nullptr);
        pretreatment_.reset();
    }
    if (clipboard_) {
        clipboard_->Stop();
        delete clipboard_;
        clipboard_ = nullptr;
    }
    if (busyCursor_) {
        busyCursor_ = false;
        QApplication::restoreOverrideCursor();
    }
}

void frmMain::SaveMainSettings() {
    using namespace mainwin;
    const Qt::WindowStates st = windowState();
    const bool minimized = st & Qt::WindowMinimized;
    const bool maximized = st & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (!minimized && !maximized) ui::SaveWindowPosition(this, keys::MainPosition);
    settings::SaveSetting(keys::FormState, QString::number(minimized ? 1 : maximized ? 2 : 0));
    settings::SaveSetting(keys::RightPosition, QString::number(m_cSplitRight.Position()));
    settings::SaveSetting(keys::LeftPosition, QString::number(m_cSplitMain.Position()));
    settings::SaveSetting(keys::CurrentIssue, QString::number(cboIssue_->currentIndex()));
    settings::SaveSetting(keys::ClipboardMonitor,
                          clipboardMonitorOn_ ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(keys::MiniFormShow, miniFormOn_ ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(keys::OptionOdds, QString::number(optionOdds_[1]->isChecked() ? 1 : 0));
    settings::SaveSetting(keys::BasicChart, BasicChartMode() ? QStringLiteral("1") : QStringLiteral("0"));
    const int exp = ExpectBasisButton();
    settings::SaveSetting(keys::OptionExp, QString::number(exp == 1 || exp == 2 ? exp : 0));
    if (!intTextFolder_.isEmpty() && QFileInfo(intTextFolder_).isDir())
        settings::SaveSetting(keys::IntTextFolder, intTextFolder_);
    if (mediaView_) {
        std::vector<int32_t> widths;
        for (int c = 0; c < MediaWorkingSet::ColumnCount; ++c) widths.push_back(mediaView_->columnWidth(c));
        settings::SaveSetting(keys::MediaColumnWidths, ColumnWidthsText(widths));
    }
}
