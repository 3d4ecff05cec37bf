#include "web/MultiIssueCollection.h"

#include <QRegularExpression>
#include <memory>

#include "formats/MediaLoaders.h"
#include "model/GlobalTables.h"
#include "platform/ui/DialogService.h"
#include "web/DownloadQueue.h"
#include "web/JobSockets.h"
#include "web/PageFinish.h"
#include "web/cJob.h"

namespace web {

bool SameLongArrays(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

int32_t IssueListIndex(const QStringList& items, const QString& text) {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i] == text) return int32_t(i);
    return -1;
}

bool IssueRangeToIndexes(const QString& text, const QStringList& items, int32_t current, int32_t& first,
                         int32_t& last) {
    QString t = text;
    t.replace(QStringLiteral("，"), QStringLiteral(" "));
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    t.replace(QLatin1Char('-'), QLatin1Char(' '));
    const QStringList parts = t.split(QLatin1Char(' '));
    first = IssueListIndex(items, parts.value(0));
    last = parts.size() > 1 ? IssueListIndex(items, parts[1]) : current;
    if (last < first) std::swap(first, last);
    return first >= 0 && last >= 0;
}

// ---- the collection ----

void MultiIssueCollection::setTimer(bool on) {
    if (h_.SetTimerEnabled) h_.SetTimerEnabled(on);
}

void MultiIssueCollection::mainPanel(const QString& t) {
    if (h_.SetMainPanel) h_.SetMainPanel(t);
}

bool MultiIssueCollection::StartMultiIssueCollection() {
    const std::vector<int32_t> selected = h_.SelectedTasks ? h_.SelectedTasks() : std::vector<int32_t>{};
    if (selected.empty()) {
        mainPanel(QStringLiteral("请首先在左侧的树状视图中选择任务，再启动多期批量采集。"));
        return false;
    }
    const QString answer =
        ui::dialogs().inputBox(nullptr, QStringLiteral("请输入期号范围(以逗号或横杠分隔)："),
                               QStringLiteral("期号范围输入"), QString());
    const QStringList items = h_.IssueItems ? h_.IssueItems() : QStringList{};
    const int32_t box = h_.BoxIndex ? h_.BoxIndex() : -1;
    int32_t first = -1, last = -1;
    if (!IssueRangeToIndexes(answer, items, box, first, last)) {
        mainPanel(QStringLiteral("期号范围输入错误，无法采集。"));
        return false;
    }
    // The loop clears the working set before the first issue: changes not saved are asked
    // about first.
    if (h_.MediaCount && h_.MediaCount() > 0 && h_.MediaUnsaved && h_.MediaUnsaved()) {
        const int a = ui::dialogs().messageBox(
            nullptr, QStringLiteral("当前媒体尚未保存，多期批量采集将清除它们。是否继续？"),
            ui::kYesNo | ui::kQuestion | ui::kDefaultButton2, QStringLiteral("多期批量采集"));
        if (a != ui::kYes) return false;
    }
    CollectTasks = selected;
    CollectFirst = first;
    CollectLast = last;
    CollectIndex = first - 1;
    SavedIssueIndex = box;
    phase_ = Phase::Collect;
    waitShown_ = false;
    running_ = true;
    if (h_.SetBoxIndex) h_.SetBoxIndex(first);
    if (h_.ShowJobList) h_.ShowJobList();
    setTimer(true);
    return true;
}

void MultiIssueCollection::Timer3_Timer() {
    // A tick that arrives while a step waits on a modal question (the classified save asking
    // for a folder) is dropped: the step in progress finishes first.
    if (!running_ || CollectTasks.empty() || inStep_) return;
    struct StepScope {
        bool& flag;
        explicit StepScope(bool& f) : flag(f) { flag = true; }
        ~StepScope() { flag = false; }
    } scope(inStep_);
    const int64_t now = JobTick();
    switch (phase_) {
        case Phase::Collect: {
            const int32_t box = h_.BoxIndex ? h_.BoxIndex() : -1;
            if (box != CollectIndex) {
                if (waitForHold()) return;
                if (h_.MediaCount && h_.MediaCount() > 0 && h_.ClearMedia) h_.ClearMedia();
                if (h_.CreateJobs) h_.CreateJobs(CollectTasks);
                CollectIndex = box;
            }
            const int32_t running = h_.RunningJobs ? h_.RunningJobs() : 0;
            const int32_t waiting = h_.WaitingJobs ? h_.WaitingJobs() : 0;
            if (now - LastJobEndTick > kQuietMs && running == 0 && waiting == 0) {
                phase_ = Phase::PauseBeforeSave;
                until_ = now + kStepMs;
            }
            return;
        }
        case Phase::PauseBeforeSave:
            if (now < until_) return;
            if (waitForHold()) return;
            if (h_.MediaCount && h_.MediaCount() > 0) {
                const int32_t issue = h_.CurrentIssue ? h_.CurrentIssue() : 0;
                QString unsaved;
                if (h_.SaveMedia && h_.IssueFolder) unsaved = h_.SaveMedia(h_.IssueFolder(issue));
                // The next issue would clear media that are not on disk: the loop ends here,
                // with them in the working set under their issue and their jobs in the list.
                if (!unsaved.isEmpty()) {
                    endUnsaved(unsaved);
                    return;
                }
                if (h_.DeleteAllJobs) h_.DeleteAllJobs();
                phase_ = Phase::PauseAfterSave;
                until_ = now + kStepMs;
                return;
            }
            nextIssue();
            return;
        case Phase::PauseAfterSave:
            if (now < until_) return;
            nextIssue();
            return;
        case Phase::MoveOn:
            // An issue the user chose meanwhile is collected next.
            if (h_.BoxIndex && h_.BoxIndex() != CollectIndex) {
                phase_ = Phase::Collect;
                return;
            }
            nextIssue();
            return;
    }
}

// While another run holds the current issue or the working set, the loop neither clears,
// saves nor moves on: it waits, says once who holds them, and goes on when the hold ends.
bool MultiIssueCollection::waitForHold() {
    const QString why = h_.HeldRefusal ? h_.HeldRefusal() : QString();
    if (why.isEmpty()) {
        waitShown_ = false;
        return false;
    }
    if (!waitShown_) mainPanel(why);
    waitShown_ = true;
    return true;
}

void MultiIssueCollection::nextIssue() {
    phase_ = Phase::Collect;
    // The end clears the set and puts the user's issue back: it waits for a hold as well.
    if (waitForHold()) {
        phase_ = Phase::MoveOn;
        return;
    }
    if (CollectIndex < CollectLast) {
        if (h_.SetBoxIndex) h_.SetBoxIndex(CollectIndex + 1);
        // A refused move leaves the box on the issue just saved: that issue is not collected
        // again, the move is tried again at the next step.
        if (h_.BoxIndex && h_.BoxIndex() == CollectIndex) phase_ = Phase::MoveOn;
        return;
    }
    finish();
}

void MultiIssueCollection::finish() {
    running_ = false;
    setTimer(false);
    if (h_.MediaCount && h_.MediaCount() > 0) {
        if (h_.ClearMedia) h_.ClearMedia();
        if (h_.SetMediaPanel) h_.SetMediaPanel(QStringLiteral("媒体：0条，0注"));
    }
    if (SavedIssueIndex >= 0 && h_.SetBoxIndex) h_.SetBoxIndex(SavedIssueIndex);
    mainPanel(QStringLiteral("多期批量采集完毕。采集期数：") +
              QString::number(CollectLast - CollectFirst + 1));
}

void MultiIssueCollection::endUnsaved(const QString& why) {
    running_ = false;
    phase_ = Phase::Collect;
    waitShown_ = false;
    setTimer(false);
    mainPanel(why + UnsavedEndText());
}

QString MultiIssueCollection::UnsavedEndText() {
    return QStringLiteral("；多期批量采集被终止，本期媒体仍在媒体列表中。");
}

int32_t MultiIssueCollection::Stop() {
    running_ = false;
    phase_ = Phase::Collect;
    waitShown_ = false;
    setTimer(false);
    return SavedIssueIndex;
}

// ---- the batch of fixture lists ----

int32_t CreateMatchListJobs(DownloadQueue& queue, FixtureBatchCount& batch) {
    DownloadHooks& h = queue.Hooks();
    QString answer = ui::dialogs().inputBox(nullptr, QStringLiteral("请输入期次范围："),
                                            QStringLiteral("期次范围输入"), QString());
    answer.replace(QStringLiteral("，"), QStringLiteral(","));
    int32_t lo = 0, hi = 0;
    if (!formats::ParseRange(answer, lo, hi)) return 0;
    // The range keeps the order it was written in: a falling one queues nothing.
    int32_t first = lo, last = hi;
    {
        QString t = answer;
        t.replace(QStringLiteral("--"), QStringLiteral(","));
        t.replace(QLatin1Char('-'), QLatin1Char(','));
        const QStringList parts = t.split(QLatin1Char(','));
        int32_t a = 0, b = 0;
        if (parts.size() == 2 && formats::ParseRange(parts[0], a, a) && formats::ParseRange(parts[1], b, b) &&
            a > b) {
            first = a;
            last = b;
        }
    }
    constexpr int32_t kLow = 2004028, kHigh = 9999999;
    if (first < kLow || first > kHigh || last < kLow || last > kHigh) {
        if (h.SetMainPanel) h.SetMainPanel(QStringLiteral("期次范围输入错误。"));
        return 0;
    }
    const int32_t t = model::TaskIndexByCode(105);
    const model::TaskDef* task =
        (t >= 0 && t < int32_t(model::TaskDefs.size())) ? &model::TaskDefs[size_t(t)] : nullptr;
    if (!task) {
        if (h.SetMainPanel) h.SetMainPanel(QStringLiteral("没有平均赔率下载任务，无法添加对阵任务。"));
        return 0;
    }
    batch.MatchExpected = std::max(0, last - first + 1);
    batch.MatchDone = 0;
    batch.MatchFailed = 0;
    batch.FirstFailure.clear();
    int32_t added = 0;
    for (int32_t i = first; i <= last; ++i) {
        auto job = std::make_unique<cJob>();
        job->setCode(131);
        job->setQihao(i);
        job->setTitle(QString::number(i) + QStringLiteral("期对阵"));
        QString url = task->Url;
        url.replace(QStringLiteral("<isu>"), QStringLiteral("%1").arg(i - 2000000, 5, 10, QLatin1Char('0')));
        job->setUrl(url);
        job->setMediaClass(QStringLiteral("平均赔率"));
        job->setMethod(1);
        job->setStatus(kJobQueued);
        queue.AddJob(std::move(job), true);
        ++added;
    }
    if (!queue.TimerEnabled()) queue.SetTimerEnabled(true);
    if (h.ShowJobList) h.ShowJobList();
    return added;
}

}  // namespace web
