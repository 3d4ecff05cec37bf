#include "web/PageFinish.h"

#include <limits>

#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "web/JobSockets.h"
#include "web/cDocument.h"
#include "web/cJob.h"

namespace web {

namespace PageFinish_detail {

constexpr int32_t kLinkJobCode = 1000;
// Counts of the data-service file: title, close date, fixtures; other issues' lines.
constexpr size_t kMakerTitleLines = 2, kMakerFixtureLines = 4, kMakerOtherIssueLines = 10;

void say(const std::function<void(const QString&)>& panel, const QString& text) {
    if (panel) panel(text);
}

// The bet sum as the row's whole number (halves to even), kept within the row's range.
int32_t wholeBets(float bets) {
    if (!(bets >= 0)) return 0;
    if (double(bets) >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return vb::CLng(double(bets));
}

void showTaskCount(const PageFinishHooks& h) {
    say(h.SetTaskPanel, QStringLiteral("任务：%1个").arg(h.JobCount ? h.JobCount() : 0));
}

// The media report on the Main panel.
void reportMedia(const PageFinishHooks& h, const PageMediaResult& r) {
    const QString text = MediaReportText(r);
    if (!text.isEmpty()) say(h.SetMainPanel, text);
}

// Runs a media reader; an empty hook reads nothing.
template <typename F, typename... A>
PageMediaResult readMedia(const F& reader, A&&... args) {
    return reader ? reader(std::forward<A>(args)...) : PageMediaResult{};
}

int32_t countAt(const std::vector<int32_t>& counts, size_t k) { return k < counts.size() ? counts[k] : 0; }

}  // namespace PageFinish_detail

using namespace PageFinish_detail;

bool PageIsUtf8(int32_t code) {
    return code == 603 || code == 604 || code == 605 || code == 105 || code == 131;
}

QString MediaReportText(const PageMediaResult& r) {
    if (r.added > 0)
        return QStringLiteral("添加媒体：%1条，%2注。").arg(r.added).arg(vb::numberToString(r.bets, true));
    return r.message;
}

void PreparePageDocument(cDocument& document, cJob& job) {
    const int32_t code = job.Code();
    document.setTaskCode(code);
    document.setMediaClass(job.MediaClass());
    document.setSource(PageIsUtf8(code) ? job.ContentUTF8() : job.Content());
    document.setQihao(job.Qihao());
    if (code == kLinkJobCode) {
        // A page the user pointed at: a media-list page of a known task keeps that task's
        // code, anything else is read line by line like an imported file.
        int32_t recognised = 0;
        try {
            recognised = document.MediaType();
        } catch (...) {
            recognised = 0;
        }
        document.setTaskCode(recognised >= 500 && recognised <= 699 ? recognised : 0);
        if (document.MediaClass().isEmpty()) document.setMediaClass(job.Title());
    }
}

void FinishJobPage(cJob& job, const PageFinishHooks& h, FixtureBatchCount& batch) {
    const int32_t code = job.Code();
    std::vector<cDocument> documents(1);
    cDocument& document = documents.front();
    PreparePageDocument(document, job);

    if (document.Source().isEmpty()) {
        // Results and vote shares also come over the HTTP channels.
        const bool channels = code == 201 || code == 400;
        job.Finish(-1, -1, 0, channels ? QStringLiteral("采集完毕。") : QStringLiteral("尚未更新。"));
        return;
    }
    if (document.Source() == QStringLiteral("没有相应赛程")) {
        job.Finish(-1, -1, 0, QStringLiteral("尚未公布。"));
        return;
    }

    switch (code) {
        case 100: {
            std::vector<int32_t> counts;
            if (h.ApplyMakerDataFile) counts = h.ApplyMakerDataFile(document, h.MessageBox);
            job.Finish(-1, -1, 0, QString());
            if (countAt(counts, kMakerOtherIssueLines) > 0 && h.RebuildIssueBox) h.RebuildIssueBox();
            int32_t basic = 0;
            for (size_t k = kMakerTitleLines; k <= kMakerFixtureLines; ++k) basic += countAt(counts, k);
            if (basic != 0 && h.ShowBasicList) h.ShowBasicList();
            return;
        }
        case 105:
        case 400:
        case 401:
            // The data of these tasks comes over the HTTP channels; the page is not read.
            job.Finish(-1, -1, 0, QString());
            return;
        case 110:
            if (h.ApplyOkoooOddsPage) h.ApplyOkoooOddsPage(document);
            job.Finish(-1, -1, 0, QString());
            return;
        case 111:
            if (h.ApplyOkoooVotePage) h.ApplyOkoooVotePage(document);
            job.Finish(-1, -1, 0, QString());
            return;
        case 120: {
            bool changed = false;
            if (h.SaveTaskFile) changed = h.SaveTaskFile(job.BinaryData());
            job.Finish(-1, -1, 0, QString());
            if (changed && h.MessageBox)
                h.MessageBox(QStringLiteral("网址配置信息已更新，建议您从菜单退出软件并重新运行Quarnelby。"),
                             QStringLiteral("系统提示"));
            return;
        }
        case 131: {
            QString failure;
            const bool done = h.ApplyMatchListPage && h.ApplyMatchListPage(document, &failure);
            if (!failure.isEmpty()) {
                // A fixture file that could not be written is said at once, on the row too.
                if (++batch.MatchFailed == 1) batch.FirstFailure = failure;
                say(h.SetMainPanel, failure);
            }
            if (done) {
                ++batch.MatchDone;
                if (batch.MatchDone == batch.MatchExpected) {
                    if (h.RebuildIssueBox) h.RebuildIssueBox();
                    QString end = QStringLiteral("足彩对阵信息(共%1期)采集完毕。").arg(batch.MatchExpected);
                    if (batch.MatchFailed > 0)
                        end += QStringLiteral("%1期的对阵文件未能保存。").arg(batch.MatchFailed) +
                               batch.FirstFailure;
                    say(h.SetMainPanel, end);
                }
            }
            job.Finish(-1, -1, 0, failure);
            return;
        }
        case 201:
            if (h.ApplyVoteSharePage) h.ApplyVoteSharePage(job);
            job.Finish(-1, -1, 0, QString());
            return;
        case 601:
        case 602:
        case 603:
        case 605: {
            PageMediaResult r;
            if (code == 603)
                r = readMedia(h.DiYiCaiPage2Media, documents);
            else if (code == 605)
                r = readMedia(h.SinaPage2Media, documents);
            else
                r = readMedia(h.Media500Page2Media, documents, code - 600);
            reportMedia(h, r);
            job.Finish(r.added, wholeBets(r.bets), 0, QString());
            showTaskCount(h);
            return;
        }
        case 604:
        case kLinkJobCode: {
            PageMediaResult r;
            if (!job.NextOnly()) {
                r = readMedia(h.Documents2Media, documents);
                reportMedia(h, r);
            }
            // A page the user gave leads nowhere further.
            const int32_t n = code == 604 && h.QueueLinkedPages ? h.QueueLinkedPages(job, document) : 0;
            job.Finish(r.added, wholeBets(r.bets), n, QString());
            showTaskCount(h);
            return;
        }
        default:
            // No reader for this code: the job still ends, its page unread.
            job.Finish(-1, -1, 0, QString());
            return;
    }
}

void MediaSock_Close(int32_t index, const PageFinishHooks& hooks, FixtureBatchCount& batch) {
    if (index < 0 || index >= static_cast<int32_t>(JobSlots.size())) return;
    cJob* job = JobSlots[size_t(index)];
    if (!job) return;
    // Boxes wait until the job is finished and its slot free: a box runs the message loop.
    std::vector<std::pair<QString, QString>> boxes;
    PageFinishHooks h = hooks;
    h.MessageBox = [&boxes](const QString& text, const QString& title) { boxes.emplace_back(text, title); };
    try {
        FinishJobPage(*job, h, batch);
    } catch (...) {
        // A reader that failed unexpectedly still leaves a finished row and a free slot.
        if (job->Status() != kJobFinished) job->Finish(-1, -1, 0, QString());
    }
    job->DetachSock();
    if (index < static_cast<int32_t>(JobSlots.size()) && JobSlots[size_t(index)] == job)
        JobSlots[size_t(index)] = nullptr;
    if (hooks.MessageBox)
        for (const auto& [text, title] : boxes) hooks.MessageBox(text, title);
}

}  // namespace web
