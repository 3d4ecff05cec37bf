/*
 * Shows the jobs of a download queue as rows of a tree widget and steps that queue with a timer.
 * Start builds the queue with hooks through which it reports rows, panel texts, timer switches and
 * finished pages. Row changes gather in dirty_ until a second timer redraws them together. rows_
 * and the tree's top-level items must stay in the same order, because positions from the queue
 * count from 1 and index both. RegisterOperations lets the menu commands reach the queue by name.
 */
#include "mainwin/JobListView.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include "mainwin/CommandDispatch.h"
#include "mainwin/MainStartup.h"
#include "mainwin/WebLinks.h"
#include "model/IssueRecord.h"
#include "model/IssueTable.h"
#include "web/PageLinks.h"
#include "web/cJob.h"

namespace mainwin {

namespace JobListView_detail {

// Row changes wait this long to be shown together.
constexpr int kRowFlushMs = 100;

// The picture of a row, by what the row says.
QIcon jobRowIcon(const QString& text) {
    // The row's first text is the key here, so it must match one of these words exactly; other
    // text gets an empty icon.
    QStyle* st = QApplication::style();
    if (text == QStringLiteral("队列")) return st->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (text == QStringLiteral("停止")) return st->standardIcon(QStyle::SP_MediaStop);
    if (text == QStringLiteral("连接")) return st->standardIcon(QStyle::SP_BrowserReload);
    if (text == QStringLiteral("接收")) return st->standardIcon(QStyle::SP_ArrowDown);
    if (text == QStringLiteral("完成")) return st->standardIcon(QStyle::SP_DialogApplyButton);
    if (text == QStringLiteral("失败")) return st->standardIcon(QStyle::SP_MessageBoxCritical);
    if (text == QStringLiteral("错误")) return st->standardIcon(QStyle::SP_MessageBoxWarning);
    return {};
}

}  // namespace JobListView_detail

JobListView::JobListView(QTreeWidget* lvwJob, std::function<void(const QString&, const QString&)> setPanel,
                         std::function<void(bool)> showJobList, QObject* parent)
    : QObject(parent), lvwJob_(lvwJob), setPanel_(std::move(setPanel)), showJobList_(std::move(showJobList)) {
    // Created stopped: the queue switches it on and off through SetTimerEnabled. Start replaces
    // the 200 ms with the queue options' step interval.
    timer1_ = new QTimer(this);
    timer1_->setInterval(200);
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (queue_) queue_->Timer1_Timer();
    });
    flush_ = new QTimer(this);
    // Single shot, started by the first change and not restarted by later ones: changes at 0, 40
    // and 90 ms are drawn once, at about 100 ms.
    flush_->setSingleShot(true);
    flush_->setInterval(JobListView_detail::kRowFlushMs);
    connect(flush_, &QTimer::timeout, this, &JobListView::FlushRows);
}

// The queue's hooks capture this, so the queue is destroyed here, while the members they use still
// exist, and after its ticks have stopped.
JobListView::~JobListView() {
    timer1_->stop();
    queue_.reset();
}

void JobListView::Start(const ProgramOptions& options, std::function<QString()> resultText) {
    web::QueueOptions o;
    o.OptSimulTask = options.OptSimulTask;
    o.OptConnTimeOut = options.OptConnTimeOut;
    o.OptRecvTimeOut = options.OptRecvTimeOut;
    o.OptRetryTimes = options.OptRetryTimes;
    o.OptUseIeProxy = options.OptUseIeProxy;
    o.UpdateHost = options.UpdateHost;
    o.UpdatePort = options.UpdatePort;
    web::DownloadHooks h;
    h.ResultText = std::move(resultText);
    // The current record is looked up at each call, so the prizes follow the issue selected then;
    // without a record the list is empty.
    h.IssuePrizes = [] {
        const model::IssueRecord* r = model::CurrentRecord();
        return r ? r->Prizes : std::vector<int32_t>{};
    };
    h.SetTimerEnabled = [this](bool on) {
        // Starting a running QTimer begins its interval anew, so repeated "on" requests would keep
        // pushing the next tick back.
        if (on && !timer1_->isActive()) timer1_->start();
        if (!on) timer1_->stop();
    };
    h.SetMainPanel = [this](const QString& t) {
        if (setPanel_) setPanel_(QStringLiteral("Main"), t);
    };
    h.SetTaskPanel = [this](const QString& t) {
        if (setPanel_) setPanel_(QStringLiteral("Task"), t);
    };
    h.ShowJobList = [this] {
        if (showJobList_) showJobList_(true);
    };
    h.RowSelected = [this](int32_t k) {
        // Position 1 is tree item 0. A position outside the tree yields null and counts as not
        // selected.
        QTreeWidgetItem* item = lvwJob_->topLevelItem(k - 1);
        return item && item->isSelected();
    };
    h.RowAdded = [this](const std::shared_ptr<web::JobRow>& row) { rowAdded(row); };
    h.RowRemoved = [this](int32_t k) { rowRemoved(k); };
    h.RowsCleared = [this] { rowsCleared(); };
    h.FinishPage = [this](int32_t index) { FinishPage(index); };
    // rows_ holds plain pointers to the old queue's rows, so they are dropped before that queue
    // goes.
    rowsCleared();
    queue_.reset();
    queue_ = std::make_unique<web::DownloadQueue>(o, std::move(h));
    timer1_->setInterval(o.StepIntervalMs);
}

void JobListView::FinishPage(int32_t index) {
    // Works on a copy of readers_, so the hooks added below last for this page only, while batch_
    // is the same object for every page.
    web::PageFinishHooks h = readers_;
    h.SetMainPanel = [this](const QString& t) {
        if (setPanel_) setPanel_(QStringLiteral("Main"), t);
    };
    h.SetTaskPanel = [this](const QString& t) {
        if (setPanel_) setPanel_(QStringLiteral("Task"), t);
    };
    h.JobCount = [this] { return JobCount(); };
    h.QueueLinkedPages = [this](web::cJob& job, web::cDocument& document) {
        return queue_ ? web::QueueLinkedPages(*queue_, job, document) : 0;
    };
    web::MediaSock_Close(index, h, batch_);
}

void JobListView::showRow(const web::JobRow& row, QTreeWidgetItem& item) const {
    item.setText(0, row.Text);
    // A cell's index is also its column number; column 0 takes its text from row.Text instead.
    for (int c = web::kJobCellTask; c <= web::kJobCellComments; ++c) item.setText(c, row.Cells[size_t(c)]);
    // A long note ("超过重试次数，放弃下载。") is read whole from its tooltip.
    item.setToolTip(web::kJobCellComments, row.Cells[size_t(web::kJobCellComments)]);
    item.setIcon(0, JobListView_detail::jobRowIcon(row.Text));
}

void JobListView::fitNote(const QString& note) {
    // The note column widens to its longest note, so a failure's reason is read whole.
    if (note.isEmpty()) return;
    const int column = web::kJobCellComments;
    const int margin =
        2 * (lvwJob_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvwJob_) + 1);
    // With a focus margin of 2 the margin is 2 * (2 + 1) = 6, so a note 150 pixels wide asks for
    // 150 + 6 + 8 = 164. The column only grows; a shorter note later leaves the width alone.
    const int want = lvwJob_->fontMetrics().horizontalAdvance(note) + margin + 8;
    if (want > lvwJob_->columnWidth(column)) lvwJob_->setColumnWidth(column, want);
}

void JobListView::rowAdded(const std::shared_ptr<web::JobRow>& row) {
    web::JobRow* raw = row.get();
    // Constructing the item with the tree as parent appends it, matching the push_back below.
    auto* item = new QTreeWidgetItem(lvwJob_);
    showRow(*raw, *item);
    fitNote(raw->Cells[size_t(web::kJobCellComments)]);
    rows_.push_back(raw);
    // The closure is stored in the row itself, so it captures the plain pointer; a shared_ptr
    // would make the row keep itself alive.
    raw->Changed = [this, raw] {
        dirty_.insert(raw);
        if (!flush_->isActive()) flush_->start();
    };
}

void JobListView::rowRemoved(int32_t position) {
    if (position < 1 || position > static_cast<int32_t>(rows_.size())) return;
    // The pointer must leave dirty_ before the erase, which shifts later rows down: removing
    // position 2 of 3 takes index 1, and the former third row becomes position 2.
    dirty_.remove(rows_[size_t(position - 1)]);
    rows_.erase(rows_.begin() + (position - 1));
    // takeTopLevelItem hands over ownership, so the item has to be deleted here.
    delete lvwJob_->takeTopLevelItem(position - 1);
}

void JobListView::rowsCleared() {
    dirty_.clear();
    rows_.clear();
    lvwJob_->clear();
}

void JobListView::FlushRows() {
    if (dirty_.isEmpty()) return;
    // Walks rows_ rather than dirty_, because the index is needed to find the tree item, and a
    // pointer in dirty_ that is no longer in rows_ is never dereferenced.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!dirty_.contains(rows_[i])) continue;
        if (QTreeWidgetItem* item = lvwJob_->topLevelItem(int(i))) {
            showRow(*rows_[i], *item);
            fitNote(rows_[i]->Cells[size_t(web::kJobCellComments)]);
        }
    }
    dirty_.clear();
}

QString JobListView::SelectedJobAddress() const {
    if (!queue_) return {};
    // With several rows selected the first in list order wins; with none the result is empty,
    // which VisitJobPage takes as nothing to open.
    for (int32_t k = 1; k <= queue_->Count(); ++k) {
        QTreeWidgetItem* item = lvwJob_->topLevelItem(k - 1);
        if (item && item->isSelected()) return queue_->Item(k)->RealUrl();
    }
    return {};
}

void JobListView::RegisterOperations() {
    // The registry can outlive this view. The QPointer turns null when the view is destroyed, and
    // the operations then return without touching it. They also test queue_, which is null until
    // Start has run.
    const QPointer<JobListView> p(this);
    auto& registry = OperationRegistry::instance();
    registry.add(QStringLiteral("AddTaskJobs"), [p](const OpArgs& a) {
        OpResult r;
        if (p && p->queue_) r.n = p->queue_->CreateJobs(a.list, a.arg != 0);
        return r;
    });
    // The job commands say why they did nothing: an empty list, no row selected, or no job
    // in a state the command changes.
    registry.add(QStringLiteral("StartJobs"), [p](const OpArgs& a) {
        OpResult r;
        if (p && p->queue_) {
            // A nonzero arg means all jobs, zero the selected ones; sayWhyNot gets the same flag
            // so that it asks for a selection only when one was needed.
            r.n = p->queue_->StartJobs(a.arg != 0);
            if (r.n == 0) p->sayWhyNot(a.arg != 0, NothingToStartText());
        }
        return r;
    });
    registry.add(QStringLiteral("StopJobs"), [p](const OpArgs& a) {
        OpResult r;
        if (p && p->queue_) {
            r.n = p->queue_->StopJobs(a.arg != 0);
            if (r.n == 0) p->sayWhyNot(a.arg != 0, NothingToStopText());
        }
        return r;
    });
    registry.add(QStringLiteral("DeleteSelectedJobs"), [p](const OpArgs&) {
        OpResult r;
        if (p && p->queue_) {
            r.n = p->queue_->DeleteSelectedJobs();
            // With the empty text, a selection that deleted nothing stays silent; only an empty
            // list or a missing selection is reported.
            if (r.n == 0) p->sayWhyNot(false, QString());
        }
        return r;
    });
    registry.add(QStringLiteral("DeleteAllJobs"), [p](const OpArgs&) {
        OpResult r;
        if (p && p->queue_) {
            // Counted before the deletion, since the count is the result and would be gone
            // afterwards.
            r.n = p->queue_->JobCount();
            if (r.n == 0)
                p->sayWhyNot(true, QString());
            else
                p->queue_->DeleteAllJobs();
        }
        return r;
    });
    registry.add(QStringLiteral("VisitJobPage"), [p](const OpArgs&) {
        OpResult r;
        QString address = p ? p->SelectedJobAddress() : QString();
        if (address.isEmpty()) {
            if (p) p->sayWhyNot(false, QString());
            r.ok = false;
            return r;
        }
        // A pasted link may come without its scheme; the job fetched it over http.
        if (!address.contains(QStringLiteral("://"))) address = QStringLiteral("http://") + address.trimmed();
        r.ok = OpenWebAddress(address);
        if (!r.ok) p->setPanel_(QStringLiteral("Main"), OpenFailedText(address));
        return r;
    });
}

QString JobListView::NoJobsText() { return QStringLiteral("任务列表中没有任务。"); }
QString JobListView::NoJobSelectedText() { return QStringLiteral("尚未选定任务。"); }
QString JobListView::NothingToStartText() { return QStringLiteral("没有可以启动的任务。"); }
QString JobListView::NothingToStopText() { return QStringLiteral("没有可以停止的任务。"); }

// The order of the tests decides the message. With three jobs, none selected, and StartJobs on the
// selection, the user reads that no job is selected; with the all flag the same list gives the
// caller's text. An empty list comes first in both cases.
void JobListView::sayWhyNot(bool all, const QString& nothingToDo) {
    if (!setPanel_) return;
    QString text;
    if (JobCount() == 0)
        text = NoJobsText();
    else if (!all && lvwJob_->selectedItems().isEmpty())
        text = NoJobSelectedText();
    else
        text = nothingToDo;
    if (!text.isEmpty()) setPanel_(QStringLiteral("Main"), text);
}

}  // namespace mainwin
