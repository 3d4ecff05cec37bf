/*
 * Runs web download jobs over a fixed number of socket slots. New jobs get a list row, join
 * JobQueue and trigger a tick of Timer1_Timer; a tick looks at one slot for a timeout or socket
 * error, then hands at most one queued job to a free slot, and sums up failures once nothing is
 * queued or running. JobQueue owns the jobs while JobSlots holds plain pointers to them, so a job
 * has to leave its slot before it is destroyed. The constructor replaces the shared job options
 * and page finisher, and the destructor puts them back.
 */
#include "web/DownloadQueue.h"

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/net/SocketSlot.h"
#include "web/JobSockets.h"
#include "web/UrlPlaceholders.h"

namespace web {

namespace DownloadQueue_detail {

// Gives null for an index outside the task table, which lets the callers skip a task that is not
// there.
const model::TaskDef* taskAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(model::TaskDefs.size())) return nullptr;
    return &model::TaskDefs[size_t(index)];
}

void rowChanged(cJob& job) {
    if (job.Row() && job.Row()->Changed) job.Row()->Changed();
}

// The results task's second page and the URL-configuration task sit at fixed places of the
// task table.
constexpr int32_t kUrlConfigTask = 6;
constexpr int32_t kResultsPageTask = 8;

}  // namespace DownloadQueue_detail

DownloadQueue::DownloadQueue(const QueueOptions& options, DownloadHooks hooks)
    : options_(options), hooks_(std::move(hooks)) {
    // JobsStatus divides by this number, so it must be at least 1.
    if (options_.OptSimulTask < 1) options_.OptSimulTask = 1;
    savedJobOptions_ = JobOptions();
    JobOptions().OptSimulTask = options_.OptSimulTask;
    JobOptions().OptUseIeProxy = options_.OptUseIeProxy;
    JobOptions().UpdateHost = options_.UpdateHost;
    JobOptions().UpdatePort = options_.UpdatePort;
    CreateMediaSockets(options_.OptSimulTask);
    // The callback captures this object, so it must not stay installed after the queue is gone.
    savedFinisher_ = SetPageFinisher([this](int32_t index) { finishPage(index); });
}

DownloadQueue::~DownloadQueue() {
    // Jobs let go of their sockets first, while both still exist; only then are the jobs destroyed
    // and the socket count set to 0.
    for (auto& job : JobQueue) job->DetachSock();
    JobQueue.clear();
    SetPageFinisher(std::move(savedFinisher_));
    CreateMediaSockets(0);
    JobOptions() = savedJobOptions_;
}

// Null outside 1..Count also covers the -1 that DispatchNextJob returns when no job may start.
cJob* DownloadQueue::Item(int32_t position) const {
    if (position < 1 || position > Count()) return nullptr;
    return JobQueue[size_t(position - 1)].get();
}

int32_t DownloadQueue::RunningJobs() const { return web::RunningJobs; }

void DownloadQueue::setTimer(bool on) {
    timerOn_ = on;
    if (hooks_.SetTimerEnabled) hooks_.SetTimerEnabled(on);
}

void DownloadQueue::showTaskCount() {
    if (hooks_.SetTaskPanel)
        hooks_.SetTaskPanel(QStringLiteral("任务：") + QString::number(JobCount()) + QStringLiteral("个"));
}

void DownloadQueue::showMain(const QString& text) {
    if (hooks_.SetMainPanel) hooks_.SetMainPanel(text);
}

bool DownloadQueue::rowSelected(int32_t position) const {
    return hooks_.RowSelected && hooks_.RowSelected(position);
}

// index is a slot number, not a queue position. A FinishPage hook replaces the default handling
// completely; without it the job is finished with an empty text and detached from its socket, and
// an empty slot is ignored.
void DownloadQueue::finishPage(int32_t index) {
    if (hooks_.FinishPage) {
        hooks_.FinishPage(index);
        return;
    }
    if (index < 0 || index >= static_cast<int32_t>(JobSlots.size())) return;
    if (cJob* job = JobSlots[size_t(index)]) {
        job->Finish(-1, -1, 0, QString());
        job->DetachSock();
    }
}

// ---- creating jobs ----------------------------------------------------------------------------

void DownloadQueue::AddJobRow(cJob& job, bool Queued) {
    auto row = std::make_shared<JobRow>();
    row->Text = Queued ? QStringLiteral("队列") : QStringLiteral("停止");
    row->Cells[kJobCellTask] = job.Title();
    if (job.PageIndex() > 0) row->Cells[kJobCellPage] = QString::number(job.PageIndex());
    row->Icon = Queued ? kJobImageQueued : kJobIconStopped;
    // The row is complete before the hook sees it, and the hook comes before the move that empties
    // the pointer.
    if (hooks_.RowAdded) hooks_.RowAdded(row);
    job.AttachItem(std::move(row));
}

// The row is attached before the tick, because the tick may start this very job if a slot is free.
// A stopped job just joins the list, as only queued ones are dispatched.
void DownloadQueue::enqueue(std::unique_ptr<cJob> job, bool go) {
    AddJobRow(*job, go);
    JobQueue.push_back(std::move(job));
    Timer1_Timer();
}

int32_t DownloadQueue::CreateJobs(const std::vector<int32_t>& tasks, bool StartNow) {
    using namespace DownloadQueue_detail;
    if (tasks.empty()) return 0;
    setTimer(false);
    // Offline, the jobs are still made but stay stopped until StartJobs queues them.
    const bool go = StartNow && IsOnline();
    const int32_t status = go ? kJobQueued : kJobStopped;
    const int32_t issue = hooks_.CurrentIssue ? hooks_.CurrentIssue() : model::CurrentIssue();
    // The remainder shortens the issue: 2024081 gives 24081.
    const QString isuPlain = QString::number(issue % 2000000);
    QString resultsUrl, votesUrl, oddsUrl;
    int32_t total = 0;

    auto newJob = [&](const model::TaskDef& t) {
        auto job = std::make_unique<cJob>();
        job->setCode(t.Code);
        job->setQihao(issue);
        job->setMethod(t.Method);
        job->setStatus(status);
        return job;
    };

    for (const int32_t index : tasks) {
        const model::TaskDef* t = taskAt(index);
        if (!t) continue;
        auto job = newJob(*t);
        if (t->Code == 400) {
            PendingResultText = hooks_.ResultText ? hooks_.ResultText().trimmed() : QString();
            // Eight zeros stand unless the hook delivers exactly eight prizes.
            PendingPrizes.assign(8, 0);
            const std::vector<int32_t> prizes =
                hooks_.IssuePrizes ? hooks_.IssuePrizes() : std::vector<int32_t>{};
            if (prizes.size() == 8) {
                // The last prize moves to second place and those between shift up: 10, 20, 30, 40,
                // 50, 60, 70, 80 become 10, 80, 20, 30, 40, 50, 60, 70.
                static constexpr int kFrom[8] = {0, 7, 1, 2, 3, 4, 5, 6};
                for (int k = 0; k < 8; ++k) PendingPrizes[size_t(k)] = prizes[size_t(kFrom[k])];
            }
        }
        job->setTitle(t->Title);
        job->setMediaClass(t->MediaClass);
        job->setUrl(FillUrlPlaceholders(t->Url, issue, kJobUrlFills));
        job->setSubmit(FillUrlPlaceholders(t->Submit, issue, kJobUrlFills));
        job->setDefaultCookie(t->DefaultCookie);
        job->setNextOnly(t->NextOnly != 0);
        job->setpPageMax(t->pPageMax);
        job->setpHrefs(t->pHrefs);
        job->setpIssue(t->pIssue);
        job->setPageIndex(1);
        // The odds channel takes the job's own address (empty when the job refused it).
        if (t->Code == 105) {
            // Read now, since the job is moved into the queue a few lines on.
            oddsUrl = job->Url();
            oddsUrl.replace(QStringLiteral("http:"), QStringLiteral("https:"));
        }
        enqueue(std::move(job), go);
        total += 1;

        switch (t->Code) {
            case 100:
                if (const model::TaskDef* u = taskAt(kUrlConfigTask)) {
                    auto second = newJob(*u);
                    second->setTitle(u->MediaClass);
                    second->setUrl(u->Url);
                    enqueue(std::move(second), go);
                    total += 1;
                }
                break;
            // The address is only kept here; the request starts after the loop, so a task listed
            // twice still sends one.
            case 201:
                votesUrl = QStringLiteral("https://") + model::VotePortalHost +
                           QStringLiteral("/ajax/?method=data.statistic.popularity&format=json&LotteryNo=") +
                           isuPlain + QStringLiteral("&LotteryType=ToTo&Type=percent&Sort=2");
                break;
            case 400:
                if (const model::TaskDef* r = taskAt(kResultsPageTask)) {
                    auto second = newJob(*r);
                    second->setTitle(QStringLiteral("足彩开奖结果"));
                    second->setUrl(FillUrlPlaceholders(r->Url, issue, UrlIsu));
                    second->setPageIndex(2);
                    enqueue(std::move(second), go);
                    total += 1;
                    resultsUrl = FillUrlPlaceholders(r->Url, issue, UrlIsu | UrlIsuPlain);
                    resultsUrl.replace(QStringLiteral("http://"), QStringLiteral("https://"));
                }
                break;
            case 601:
            case 602:
                // Page 1 was queued above, so these 19 jobs make 20. The page number reaches the
                // address through UrlIdx.
                for (int32_t page = 2; page <= 20; ++page) {
                    auto more = newJob(*t);
                    more->setTitle(t->Title);
                    more->setMediaClass(t->MediaClass);
                    more->setUrl(FillUrlPlaceholders(t->Url, issue, kJobUrlFills | UrlIdx, page));
                    more->setSubmit(FillUrlPlaceholders(t->Submit, issue, kJobUrlFills));
                    more->setDefaultCookie(t->DefaultCookie);
                    more->setPageIndex(page);
                    enqueue(std::move(more), go);
                    total += 1;
                }
                break;
            default:
                break;
        }
    }

    showTaskCount();
    if (!resultsUrl.isEmpty()) {
        if (hooks_.StartHttp500) hooks_.StartHttp500(resultsUrl, issue);
        if (hooks_.StartHttp14)
            hooks_.StartHttp14(QStringLiteral("https://") + model::VotePortalHost +
                                   QStringLiteral("/zucai/") + isuPlain + QStringLiteral("/"),
                               issue);
    }
    if (!votesUrl.isEmpty() && hooks_.StartHttpVote) hooks_.StartHttpVote(votesUrl, issue);
    if (!oddsUrl.isEmpty() && hooks_.StartHttpOdds) hooks_.StartHttpOdds(oddsUrl, issue);
    setTimer(true);
    return total;
}

int32_t DownloadQueue::CreateLinkJobs(const std::vector<QString>& addresses, bool StartNow) {
    const bool go = StartNow && IsOnline();
    int32_t made = 0;
    for (const QString& address : addresses) {
        auto job = std::make_unique<cJob>();
        job->setCode(1000);
        job->setTitle(QStringLiteral("指定链接中的媒体"));
        job->setUrl(address);
        job->setMethod(1);
        job->setPageIndex(made + 1);
        job->setStatus(go ? kJobQueued : kJobStopped);
        enqueue(std::move(job), go);
        ++made;
    }
    if (made > 0) {
        showTaskCount();
        if (!timerOn_) setTimer(true);
        if (hooks_.ShowJobList) hooks_.ShowJobList();
    }
    return made;
}

// ---- the scheduler ----------------------------------------------------------------------------

void DownloadQueue::startDownload(cJob& job) {
    // Compared with the count before the call and not with 0, since JobsStatus also sends retries
    // through here.
    const int32_t attempts = job.RetryTimes();
    job.Download();
    // Download counts every attempt it actually starts; one that stopped before connecting
    // (offline, no socket, bad address, unknown method) would sit on its slot for ever.
    if (job.RetryTimes() == attempts) {
        job.FailStart();
        job.DetachSock();
    }
}

// Starts at most one job per call, so three waiting jobs need three ticks. With no slot free it
// returns before looking at the queue; with a slot but no job to start it tries the summary.
void DownloadQueue::Timer1_Timer() {
    JobsStatus();
    const int32_t slot = NextFreeSock();
    if (slot < 0 || slot >= options_.OptSimulTask) return;
    const int32_t n = DispatchNextJob();
    cJob* job = Item(n);
    if (!job) {
        summarizeWhenDone();
        return;
    }
    summaryDue_ = true;
    // The slot is filled before the download begins, because finishPage finds the job through it.
    JobSlots[size_t(slot)] = job;
    job->AttachSock(slot);
    startDownload(*job);
}

QString DownloadQueue::SummaryText(int32_t finished, int32_t failed, const QString& firstFailure) {
    return QStringLiteral("下载任务已结束：完成") + QString::number(finished) + QStringLiteral("个，失败") +
           QString::number(failed) + QStringLiteral("个。首个失败：") + firstFailure;
}

// Reports once per run of downloads. It waits while a slot is taken or a job is queued, leaving
// summaryDue_ set so that a later tick tries again; stopped jobs do not hold it up. The counts
// cover the whole list, including jobs of earlier runs, and without a failure no text is shown.
void DownloadQueue::summarizeWhenDone() {
    if (!summaryDue_) return;
    for (const cJob* j : JobSlots)
        if (j) return;
    int32_t finished = 0, failed = 0;
    QString first;
    for (const auto& job : JobQueue) {
        if (job->Status() == kJobQueued) return;
        if (job->Status() == kJobFinished) ++finished;
        if (job->Status() != kJobFailed) continue;
        if (++failed > 1) continue;
        // A job that gave up after its retries names first what kept failing, so a status line
        // too narrow for the whole text still shows it.
        const bool retried = job->ErrNumber() == kJobErrRetries && !job->LastSockError().isEmpty();
        first = job->Title() + QStringLiteral("：") +
                (retried ? job->LastSockError() + QStringLiteral("，") : QString()) + job->ErrString();
    }
    summaryDue_ = false;
    if (failed > 0) showMain(SummaryText(finished, failed, first));
}

// Looks at one slot per call and moves on, so with 5 slots each is seen at every fifth call.
void DownloadQueue::JobsStatus() {
    const int32_t s = StatusCursor;
    if (s >= 0 && s < static_cast<int32_t>(JobSlots.size())) {
        if (cJob* job = JobSlots[size_t(s)]) {
            if (job->ReceivingTime() > options_.OptRecvTimeOut ||
                job->ConnectingTime() > options_.OptConnTimeOut || job->Status() == kJobSockError) {
                // Retries keep the slot. With OptRetryTimes 3, a job counted from 0 gets three
                // started attempts in all before it fails.
                if (job->RetryTimes() < options_.OptRetryTimes) {
                    startDownload(*job);
                } else {
                    job->setStatus(kJobFailed);
                    job->Failed();
                    job->DetachSock();
                    JobSlots[size_t(s)] = nullptr;
                }
            }
        }
    }
    StatusCursor = (s + 1) % options_.OptSimulTask;
}

// Goes round from the slot after the last one given out: with 4 slots and SlotCursor 3 it tries 3,
// 0, 1, 2.
int32_t DownloadQueue::NextFreeSock() {
    const int32_t n = std::min<int32_t>(options_.OptSimulTask, static_cast<int32_t>(JobSlots.size()));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t s = (SlotCursor + k) % n;
        if (!JobSlots[size_t(s)]) {
            SlotCursor = (s + 1) % n;
            return s;
        }
    }
    return -1;
}

// QueueCursor holds the 1-based position started last, which is also the 0-based index of the
// next: 2 in a list of 5 gives the order 3, 4, 5, 1, 2. The remainder keeps it valid after
// deletions.
int32_t DownloadQueue::DispatchNextJob() {
    const int32_t n = Count();
    if (n == 0) return -1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = ((QueueCursor + k) % n) + 1;
        cJob* job = Item(i);
        if (job->Status() != kJobQueued) continue;
        if (!job->Url().contains(QStringLiteral("betbrain"))) {
            ThrottleCount = 0;
            QueueCursor = i;
            return i;
        }
        // Addresses with the text tested above are throttled. Three start without waiting, at
        // counts 1 to 3; the fourth waits until more than 5499 ticks have passed since the third,
        // then starts and resets the count. Starting an address without that text resets it too.
        ThrottleCount += 1;
        const int64_t now = JobTick();
        if (ThrottleCount < 4) {
            ThrottleTick = now;
            QueueCursor = i;
            return i;
        }
        // A job held back is passed over, not ended, so jobs behind it can still start; it stays
        // queued, which also keeps the summary waiting.
        if (now - ThrottleTick > 5499) {
            ThrottleCount = 0;
            ThrottleTick = 0;
            QueueCursor = i;
            return i;
        }
    }
    QueueCursor = 0;
    return -1;
}

// ---- commands ---------------------------------------------------------------------------------

int32_t DownloadQueue::StartJobs(bool All) {
    if (JobQueue.empty()) return 0;
    setTimer(false);
    int32_t count = 0;
    const int32_t n = Count();
    for (int32_t k = 1; k <= n; ++k) {
        if (!All && !rowSelected(k)) continue;
        cJob& job = *Item(k);
        const int32_t s = job.Status();
        if (s != kJobStopped && s != kJobSockError && s != kJobFailed) continue;
        // A broken job still holds its slot; queued again it would be handed a second one
        // while the first still names it.
        job.DetachSock();
        job.setStatus(kJobQueued);
        // Gives the job its full number of attempts again.
        job.setRetryTimes(0);
        if (const auto& row = job.Row()) {
            for (int c = kJobCellSize; c <= kJobCellComments; ++c) row->Cells[size_t(c)].clear();
            row->SecondImage = kJobImageQueued;
            row->Text = QStringLiteral("队列");
            DownloadQueue_detail::rowChanged(job);
        }
        ++count;
    }
    setTimer(true);
    if (count > 0) {
        showMain(QStringLiteral("启动任务：") + QString::number(count) + QStringLiteral("个。"));
        if (hooks_.ShowJobList) hooks_.ShowJobList();
    }
    return count;
}

int32_t DownloadQueue::StopJobs(bool All) {
    if (JobQueue.empty()) return 0;
    setTimer(false);
    int32_t count = 0;
    const int32_t n = Count();
    for (int32_t k = 1; k <= n; ++k) {
        if (!All && !rowSelected(k)) continue;
        cJob& job = *Item(k);
        const int32_t s = job.Status();
        // A job with a socket error is not in this list: JobsStatus could still retry it, so it is
        // stopped too.
        if (s == kJobStopped || s == kJobFinished || s == kJobFailed) continue;
        job.StopIt();
        ++count;
    }
    setTimer(true);
    if (count > 0) {
        showMain(QStringLiteral("停止任务：") + QString::number(count) + QStringLiteral("个。"));
        if (hooks_.ShowJobList) hooks_.ShowJobList();
    }
    return count;
}

int32_t DownloadQueue::DeleteSelectedJobs() {
    if (JobQueue.empty()) return 0;
    int32_t count = 0;
    // Goes from the end, so erasing position 5 leaves position 3 valid for a later step, in the
    // queue and in the rows shown.
    for (int32_t k = Count(); k >= 1; --k) {
        if (!rowSelected(k)) continue;
        cJob& job = *Item(k);
        // Socket and row must be released while the job exists; erase destroys it.
        job.DetachSock();
        job.DetachItem();
        JobQueue.erase(JobQueue.begin() + (k - 1));
        if (hooks_.RowRemoved) hooks_.RowRemoved(k);
        ++count;
    }
    if (count == 0) return 0;
    showTaskCount();
    showMain(QStringLiteral("删除任务：") + QString::number(count) + QStringLiteral("个。"));
    return count;
}

void DownloadQueue::DeleteAllJobs() {
    if (JobQueue.empty()) return;
    for (int32_t i = 0; i < options_.OptSimulTask; ++i) {
        if (net::SocketSlot* sock = MediaSock(i)) {
            // Bounded at 8 tries, so a socket that does not reach state 0 cannot hold the program
            // here.
            for (int tries = 0; tries < 8 && sock->State() != 0; ++tries) sock->Close();
        }
        if (i < static_cast<int32_t>(JobSlots.size()) && JobSlots[size_t(i)]) {
            JobSlots[size_t(i)]->DetachSock();
            // Emptied before the jobs are destroyed, or JobsStatus would follow a pointer to a
            // freed job.
            JobSlots[size_t(i)] = nullptr;
        }
    }
    for (auto& job : JobQueue) job->DetachItem();
    JobQueue.clear();
    if (hooks_.RowsCleared) hooks_.RowsCleared();
    showTaskCount();
    showMain(QStringLiteral("全部任务已删除。"));
}

}  // namespace web
