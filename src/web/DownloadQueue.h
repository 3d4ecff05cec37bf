#pragma once
// The download queue: every job ever added (until deleted) in queue order, one row per job,
// and the scheduler that hands queued jobs to free socket slots one per step, restarts broken
// or stalled ones and fails them when their attempts are used up. No widgets: the main window
// shows the rows, runs the step on a timer and answers the hooks below.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "web/JobSockets.h"
#include "web/cJob.h"

namespace web {

struct QueueOptions {
    int32_t OptSimulTask = 10;    // socket slots
    int32_t OptConnTimeOut = 90;  // seconds connecting before a retry
    int32_t OptRecvTimeOut = 90;  // seconds without data before a retry
    int32_t OptRetryTimes = 99;   // attempts before a job fails
    bool OptUseIeProxy = true;
    QString UpdateHost;
    int32_t UpdatePort = 500;
    int32_t StepIntervalMs = 200;  // the scheduler's timer
};

// What the queue asks of its surroundings; every hook may be left empty.
struct DownloadHooks {
    // The current issue (seven digits; empty: model::CurrentIssue()), the result box's text,
    // the current issue's prize record.
    std::function<int32_t()> CurrentIssue;
    std::function<QString()> ResultText;
    std::function<std::vector<int32_t>()> IssuePrizes;
    // The issue-data channels (results, the results page's matches, votes, odds), each
    // given the address and the issue the jobs were made for.
    std::function<void(const QString& url, int32_t issue)> StartHttp500;
    std::function<void(const QString& url, int32_t issue)> StartHttp14;
    std::function<void(const QString& url, int32_t issue)> StartHttpVote;
    std::function<void(const QString& url, int32_t issue)> StartHttpOdds;
    // A page on slot `index` is whole. Empty: the job is finished without counts and gives
    // its socket back.
    std::function<void(int32_t index)> FinishPage;
    // The scheduler's timer was switched on or off.
    std::function<void(bool on)> SetTimerEnabled;
    // Status-bar panels "Main" and "Task".
    std::function<void(const QString& text)> SetMainPanel;
    std::function<void(const QString& text)> SetTaskPanel;
    // Show the job list in place of the basic-information list.
    std::function<void()> ShowJobList;
    // The job list: is row `position` (1-based) selected; a row was appended; row `position`
    // was removed; all rows were removed.
    std::function<bool(int32_t position)> RowSelected;
    std::function<void(const std::shared_ptr<JobRow>& row)> RowAdded;
    std::function<void(int32_t position)> RowRemoved;
    std::function<void()> RowsCleared;
};

class DownloadQueue {
public:
    // Copies the download options into JobOptions(), creates the socket slots and takes the
    // page finisher.
    DownloadQueue(const QueueOptions& options, DownloadHooks hooks = {});
    // Stops every job and gives back the slots, the page finisher and the options.
    ~DownloadQueue();
    DownloadQueue(const DownloadQueue&) = delete;
    DownloadQueue& operator=(const DownloadQueue&) = delete;

    DownloadHooks& Hooks() { return hooks_; }
    const QueueOptions& Options() const { return options_; }

    // Jobs of the tasks at these TaskDefs positions, queued (StartNow) or stopped; the count.
    int32_t CreateJobs(const std::vector<int32_t>& tasks, bool StartNow);
    // One job (code 1000, "指定链接中的媒体") per address; the count.
    int32_t CreateLinkJobs(const std::vector<QString>& addresses, bool StartNow);
    // Appends the job's row ("队列" icon 53 or "停止" icon 54) and attaches it to the job.
    void AddJobRow(cJob& job, bool Queued);

    // Appends a job made elsewhere (row, queue, one scheduler step).
    void AddJob(std::unique_ptr<cJob> job, bool Queued) { enqueue(std::move(job), Queued); }
    // Switches the scheduler's timer.
    void SetTimerEnabled(bool on) { setTimer(on); }

    // One scheduler step: check one slot, start at most one job.
    void Timer1_Timer();
    void JobsStatus();
    int32_t NextFreeSock();
    // Queue position (1..Count) of the next job to start; -1 when none.
    int32_t DispatchNextJob();
    // Start (or stop) all jobs or the selected ones that can be; the number started (stopped).
    int32_t StartJobs(bool All);
    int32_t StopJobs(bool All);
    int32_t DeleteSelectedJobs();
    void DeleteAllJobs();

    // ---- state ----
    int32_t Count() const { return static_cast<int32_t>(JobQueue.size()); }
    cJob* Item(int32_t position) const;  // 1-based; nullptr outside
    // Jobs in the queue (the "Task" panel's number).
    int32_t JobCount() const { return Count(); }
    int32_t RunningJobs() const;
    bool TimerEnabled() const { return timerOn_; }
    // The status text when the queue has run out with failed jobs.
    static QString SummaryText(int32_t finished, int32_t failed, const QString& firstFailure);

    std::vector<std::unique_ptr<cJob>> JobQueue;
    int32_t QueueCursor = 0;
    int32_t SlotCursor = 0;
    int32_t StatusCursor = 0;
    int32_t ThrottleCount = 0;
    int64_t ThrottleTick = 0;
    // Primed by a results task for the result readers.
    QString PendingResultText;
    std::vector<int32_t> PendingPrizes;

private:
    void setTimer(bool on);
    void showTaskCount();
    void showMain(const QString& text);
    bool rowSelected(int32_t position) const;
    // Adds a new job: row, queue, one scheduler step.
    void enqueue(std::unique_ptr<cJob> job, bool go);
    // Starts (or restarts) the job on its slot; a job that could not even start fails.
    void startDownload(cJob& job);
    void finishPage(int32_t index);
    // Once the queue has run out (no job on a slot, none waiting) after jobs were handed out,
    // and some of them failed: how many ended and failed, with the first failure's reason.
    void summarizeWhenDone();

    bool summaryDue_ = false;
    QueueOptions options_;
    bool timerOn_ = false;
    DownloadHooks hooks_;
    DownloadOptions savedJobOptions_;
    std::function<void(int32_t)> savedFinisher_;
};

}  // namespace web
