#pragma once
// Finishing a downloaded page: when the server closes a job's connection, the page becomes a
// document, the reader its task code names takes it (issue data, the task file, media boards,
// follow-up links), the job's row reports the outcome and the socket slot is given back.
// The readers and the window's answers come in as hooks, so the dispatch runs without a
// window; an empty hook is a reader that reads nothing.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace web {

class cDocument;
class cJob;

// What a media reader reports back: media added, their bets, a notice (or empty).
struct PageMediaResult {
    int32_t added = 0;
    float bets = 0;
    QString message;
};

// The fixture-list batch: jobs expected and read so far (the batch command resets both).
struct FixtureBatchCount {
    int32_t MatchExpected = 0;
    int32_t MatchDone = 0;
    // Fixture files of the batch that could not be written, and the first of them with its
    // reason, for the batch's end text.
    int32_t MatchFailed = 0;
    QString FirstFailure;
};

struct PageFinishHooks {
    // A message box with an OK button (text, title).
    using BoxFunction = std::function<void(const QString& text, const QString& title)>;
    // Issue-data readers. The data-service file answers its line counts per kind and shows
    // its notice through the box it is given.
    std::function<std::vector<int32_t>(cDocument&, const BoxFunction& showBox)> ApplyMakerDataFile;
    std::function<bool(cDocument&)> ApplyOkoooOddsPage;
    std::function<bool(cDocument&)> ApplyOkoooVotePage;
    std::function<bool(cJob&)> ApplyVoteSharePage;
    // The match-list page (answers done; a fixture file it could not write is said in
    // `failure`) and the follow-up jobs of an index page (the count).
    std::function<bool(cDocument&, QString* failure)> ApplyMatchListPage;
    std::function<int32_t(cJob&, cDocument&)> QueueLinkedPages;
    // Media readers into the working set.
    std::function<PageMediaResult(std::vector<cDocument>&, int32_t boardType)> Media500Page2Media;
    std::function<PageMediaResult(std::vector<cDocument>&)> DiYiCaiPage2Media;
    std::function<PageMediaResult(std::vector<cDocument>&)> SinaPage2Media;
    std::function<PageMediaResult(std::vector<cDocument>&)> Documents2Media;
    // The downloaded task file; true when it replaced the one on disk.
    std::function<bool(const QByteArray&)> SaveTaskFile;
    // A message box with an OK button. MediaSock_Close shows its boxes only after the slot
    // was given back, so nothing that runs while a box is open meets a half-finished job.
    BoxFunction MessageBox;
    // The issue box filled again from the issue folders, its position kept.
    std::function<void()> RebuildIssueBox;
    // The basic-information list in place of the job list.
    std::function<void()> ShowBasicList;
    // Status-bar panels "Main" and "Task"; the number of jobs in the queue.
    std::function<void(const QString&)> SetMainPanel;
    std::function<void(const QString&)> SetTaskPanel;
    std::function<int32_t()> JobCount;
};

// Task codes whose pages are read as UTF-8 (every other page as GBK).
bool PageIsUtf8(int32_t code);

// The document a finished page becomes: TaskCode, MediaClass, Source and Qihao of the job.
// A page at an address the user gave (code 1000) is read like an imported file (task code 0),
// unless it is recognised as a media-list page of a task (its code 500..699 is taken, so its
// table rows are read).
void PreparePageDocument(cDocument& document, cJob& job);

// Reads the job's page by its task code and finishes the job; the slot is left to the caller.
void FinishJobPage(cJob& job, const PageFinishHooks& hooks, FixtureBatchCount& batch);

// The page on socket slot `index` is whole: the job there has its page read and finished,
// and gives the slot back. A slot without a job is ignored.
void MediaSock_Close(int32_t index, const PageFinishHooks& hooks, FixtureBatchCount& batch);

// "添加媒体：12条，3456注。" for media added, else the reader's notice, else empty.
QString MediaReportText(const PageMediaResult& r);

}  // namespace web
