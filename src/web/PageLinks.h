#pragma once
// Finished pages that prepare further work instead of feeding the current issue: a match-list
// page becomes the fixture file of the issue its job was made for, and a media-board index
// page queues a job for each board it links to and for each further index page.
#include <QString>
#include <cstdint>

namespace web {

class cDocument;
class cJob;
class DownloadQueue;

// The most further index pages one index page may queue.
inline constexpr int32_t kMaxLinkedPages = 200;

// Writes the fixture file of the document's issue (Qihao) from its fixture XML. A page that
// yields neither fixtures nor odds writes 14 "待  定" pairs, the title "足球比赛" and today's
// date, but only for an issue that has no fixture file yet. The issue record is not touched.
// Always true (done). A fixture file that cannot be written (nor its issue folder made) sets
// `failure` (when given) to failedWriteText("无法保存对阵文件", the file, the reason); else
// `failure` is emptied.
bool ApplyMatchListPage(cDocument& document, QString* failure = nullptr);

// Queues the jobs an index page leads to: one per distinct link whose "text address" the
// job's link pattern matches (a "sina" page's links are followed one level only), and one per
// further page 2..n when the job's address has a page placeholder and a page count (a number,
// or a pattern whose first group reads the last page number from the page; at most
// kMaxLinkedPages). New jobs are waiting (status 0) and carry the finished job's issue.
// Returns the number queued.
int32_t QueueLinkedPages(DownloadQueue& queue, cJob& job, cDocument& document);

}  // namespace web
