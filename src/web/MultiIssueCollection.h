#pragma once
// Batch downloads over a range of issues: the multi-issue collection (the selected tasks run
// issue after issue, each issue's media saved into its folder) and the batch of fixture-list
// jobs. No widgets: the main window answers the hooks and drives Timer3_Timer from a 500 ms
// timer. The loop's pauses are states that later steps finish, so no step runs inside another.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace web {

class DownloadQueue;
struct FixtureBatchCount;

// True when both arrays have the same upper bound, at least 0, and equal elements.
bool SameLongArrays(const std::vector<int32_t>& a, const std::vector<int32_t>& b);

// The position of the first item of `items` (the issue box's texts) equal to `text`; -1.
int32_t IssueListIndex(const QStringList& items, const QString& text);

// "，", "," and "-" become blanks and the text is split at blanks (empty parts kept);
// first = the box position of the first part, last = that of the second part or, with one
// part, `current`; the two in ascending order. True when both are at least 0.
bool IssueRangeToIndexes(const QString& text, const QStringList& items, int32_t current, int32_t& first,
                         int32_t& last);

struct CollectionHooks {
    std::function<std::vector<int32_t>()> SelectedTasks;  // task indexes chosen in the tree
    // The issue box: its item texts, its position, moving it (which makes that issue current).
    std::function<QStringList()> IssueItems;
    std::function<int32_t()> BoxIndex;
    std::function<void(int32_t position)> SetBoxIndex;
    std::function<int32_t()> CurrentIssue;
    // The working set: rows shown, whether it holds changes not saved, clearing it, saving it
    // classified into a folder (the answer: why the save did not complete, a failed write or
    // a stop; empty when every media was saved).
    std::function<int32_t()> MediaCount;
    std::function<bool()> MediaUnsaved;
    std::function<void()> ClearMedia;
    std::function<QString(const QString& folder)> SaveMedia;
    // The download queue: jobs of the tasks for the current issue (started), deleting all,
    // jobs holding a socket, jobs still waiting for one.
    std::function<int32_t(const std::vector<int32_t>& tasks)> CreateJobs;
    std::function<void()> DeleteAllJobs;
    std::function<int32_t()> RunningJobs;
    std::function<int32_t()> WaitingJobs;
    // Panels "Main" and "Media", the job list in place of the basic list, the loop's timer.
    std::function<void(const QString&)> SetMainPanel;
    std::function<void(const QString&)> SetMediaPanel;
    std::function<void()> ShowJobList;
    std::function<void(bool on)> SetTimerEnabled;
    // The folder of an issue's media (ends with "/").
    std::function<QString(int32_t issue)> IssueFolder;
    // Why the current issue or the working set, which every step changes, cannot change now
    // (another run holds them; the refusal names it); empty when they are free. The loop
    // waits while it is not empty.
    std::function<QString()> HeldRefusal;
};

class MultiIssueCollection {
public:
    // Idle between two steps (and the length of each pause).
    static constexpr int32_t kStepMs = 500;
    // Sockets must have been free this long before an issue counts as done.
    static constexpr int64_t kQuietMs = 1999;

    explicit MultiIssueCollection(CollectionHooks hooks) : h_(std::move(hooks)) {}

    // Asks for the range (DialogService) and starts the loop; false when nothing started.
    bool StartMultiIssueCollection();
    // One step of the loop (the 500 ms timer).
    void Timer3_Timer();
    // Stops the loop; answers the issue-box position kept at the start (-1 or more). The
    // caller clears the working set, moves the box and reports.
    int32_t Stop();
    bool Running() const { return running_; }
    // Said after the save's own text when a save leaves media unsaved and the loop ends.
    static QString UnsavedEndText();

    std::vector<int32_t> CollectTasks;
    int32_t CollectFirst = 0;
    int32_t CollectLast = 0;
    int32_t CollectIndex = -1;
    int32_t SavedIssueIndex = -1;

private:
    // MoveOn: the move to the next issue waits for a hold to end.
    enum class Phase { Collect, PauseBeforeSave, PauseAfterSave, MoveOn };
    void nextIssue();
    bool waitForHold();
    void finish();
    // The save of the current issue's media did not complete (why): the loop ends, leaving
    // the working set, the issue and the job list as they are.
    void endUnsaved(const QString& why);
    void setTimer(bool on);
    void mainPanel(const QString& t);

    CollectionHooks h_;
    bool running_ = false;
    bool inStep_ = false;
    Phase phase_ = Phase::Collect;
    int64_t until_ = 0;
    bool waitShown_ = false;  // the hold the loop waits for is named on the status line
};

// The batch fixture command: asks for an issue range (DialogService) and queues one
// fixture-list job (code 131) per issue, with the address of the average-odds task (code
// 105). Sets the batch counters; answers the number of jobs queued. Reports through the
// queue's hooks.
int32_t CreateMatchListJobs(DownloadQueue& queue, FixtureBatchCount& batch);

}  // namespace web
