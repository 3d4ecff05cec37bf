#pragma once
// The job list of the main window: the download queue, the timer that steps its scheduler,
// and the rows of lvwJob. Row changes of the jobs are gathered and shown together a moment
// later, so a page arriving in many pieces does not repaint the list for each one.
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "web/DownloadQueue.h"
#include "web/PageFinish.h"

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace mainwin {

struct ProgramOptions;

class JobListView : public QObject {
public:
    // setPanel(key, text) writes a status-bar panel ("Main", "Task"); showJobList(true)
    // shows the job list in place of the basic-information list.
    JobListView(QTreeWidget* lvwJob, std::function<void(const QString& key, const QString& text)> setPanel,
                std::function<void(bool on)> showJobList, QObject* parent = nullptr);
    ~JobListView() override;

    // Creates the queue with the options read at start-up (the socket slots, the timer's
    // interval); the result box's text for results tasks comes from resultText.
    void Start(const ProgramOptions& options, std::function<QString()> resultText);
    bool Started() const { return bool(queue_); }
    // The readers of finished pages (set before or after Start). The panels, the job count
    // and the follow-up jobs of index pages are this list's own.
    void SetPageReaders(web::PageFinishHooks readers) { readers_ = std::move(readers); }
    // The fixture-list batch counters of the page finisher.
    web::FixtureBatchCount& FixtureBatch() { return batch_; }
    // A finished page on socket slot `index`, read by its task code.
    void FinishPage(int32_t index);
    web::DownloadQueue* Queue() { return queue_.get(); }
    QTimer* Timer1() const { return timer1_; }

    int32_t JobCount() const { return queue_ ? queue_->JobCount() : 0; }
    int32_t RunningJobs() const { return queue_ ? queue_->RunningJobs() : 0; }
    // The address of the first selected row's job ("JobVisit"); empty when none.
    QString SelectedJobAddress() const;

    // "AddTaskJobs", "StartJobs", "StopJobs", "DeleteSelectedJobs", "DeleteAllJobs",
    // "VisitJobPage" in the operation registry. A job command that changes nothing says why
    // in the "Main" panel.
    void RegisterOperations();
    static QString NoJobsText();
    static QString NoJobSelectedText();
    static QString NothingToStartText();
    static QString NothingToStopText();
    // Writes the gathered row changes to the list now.
    void FlushRows();

private:
    void rowAdded(const std::shared_ptr<web::JobRow>& row);
    void rowRemoved(int32_t position);
    void rowsCleared();
    void showRow(const web::JobRow& row, QTreeWidgetItem& item) const;
    void fitNote(const QString& note);
    // Why a job command did nothing: no jobs, no row selected (unless `all`), else
    // `nothingToDo` (when not empty).
    void sayWhyNot(bool all, const QString& nothingToDo);

    QTreeWidget* lvwJob_;
    std::function<void(const QString&, const QString&)> setPanel_;
    std::function<void(bool)> showJobList_;
    std::unique_ptr<web::DownloadQueue> queue_;
    web::PageFinishHooks readers_;
    web::FixtureBatchCount batch_;
    QTimer* timer1_ = nullptr;
    QTimer* flush_ = nullptr;
    std::vector<web::JobRow*> rows_;  // in list order
    QSet<web::JobRow*> dirty_;
};

}  // namespace mainwin
