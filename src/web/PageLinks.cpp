#include "web/PageLinks.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <memory>
#include <optional>

#include "formats/IssueFiles.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"
#include "web/DownloadQueue.h"
#include "web/IssueDataPages.h"
#include "web/PageRegex.h"
#include "web/cDocument.h"
#include "web/cJob.h"

namespace web {

namespace PageLinks_detail {

constexpr int kListMatches = 14;

// The whole part of a numeric text; nothing for other texts.
std::optional<double> wholeNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    return std::floor(*v);
}

// A new job of the same task as the finished one.
std::unique_ptr<cJob> followUpJob(const cJob& from) {
    auto job = std::make_unique<cJob>();
    job->setCode(from.Code());
    job->setTitle(from.Title());
    job->setMediaClass(from.MediaClass());
    job->setMethod(from.Method());
    job->setDefaultCookie(from.DefaultCookie());
    job->setpIssue(from.pIssue());
    // The follow-up belongs to the issue the first page was fetched for.
    job->setQihao(from.Qihao());
    job->setStatus(kJobQueued);
    return job;
}

}  // namespace PageLinks_detail

using namespace PageLinks_detail;

bool ApplyMatchListPage(cDocument& document, QString* failure) {
    if (failure) failure->clear();
    const int32_t issue = document.Qihao();
    // Only a seven-digit issue has a folder the fixture file could go to.
    if (issue < 1000000 || issue > 9999999) return true;
    try {
        FixtureOddsXml x;
        if (!ParseFixtureOddsXml(document.Source(), x)) {
            // Placeholders never replace fixtures the issue already has.
            if (formats::GetGameFileDate(issue) > 0) return true;
            x.fixtures.dim(kListMatches);
            for (int m = 0; m < kListMatches; ++m)
                x.fixtures(0, m) = x.fixtures(1, m) = QStringLiteral("待  定");
            x.title = QStringLiteral("足球比赛");
            x.closeDate = vb::Today();
        }
        // No close date read (negative) writes no close-date line.
        const int32_t saved =
            formats::SaveGameFile(issue, x.fixtures, x.title, x.closeDate < 0 ? 0 : x.closeDate);
        if (failure && (saved == formats::IssueFileWriteFailed || saved == formats::IssueFolderMissing)) {
            const QString file = formats::IssueGameFile(issue);
            const QString why = saved == formats::IssueFileWriteFailed
                                    ? text::lastWriteError()
                                    : text::missingFolderReason(QFileInfo(file).absolutePath());
            *failure = text::failedWriteText(QStringLiteral("无法保存对阵文件"), file, why);
        }
    } catch (...) {
        // A page that cannot be read or written is passed over.
    }
    return true;
}

int32_t QueueLinkedPages(DownloadQueue& queue, cJob& job, cDocument& document) {
    int32_t count = 0;
    if (document.Source().isEmpty()) return count;
    const QString pattern = job.pHrefs();
    const QString pageMax = job.pPageMax();
    const bool sina = job.Path().contains(QStringLiteral("sina"));

    auto append = [&](std::unique_ptr<cJob> next) {
        queue.AddJobRow(*next, true);
        queue.JobQueue.push_back(std::move(next));
        ++count;
    };

    try {
        if (!pattern.isEmpty()) {
            const regexp::VbRegExp re = detail::pageRegExp(pattern);
            QSet<QString> seen;
            const int32_t links = document.HrefCount();
            for (int32_t i = 0; i < links; ++i) {
                const std::shared_ptr<cHtmlRef> ref = document.HrefItem(i);
                if (!ref) continue;
                QString address = ref->Link();
                if (!address.contains(QStringLiteral("http")))
                    address = QStringLiteral("http://") + (sina ? job.Host() : job.Path()) + address;
                // Only blanks are cut off the text; TABs, line ends and wide blanks stay.
                const QString text = util::TrimBlanks(ref->Text());
                if (!re.Test(text + QLatin1Char(' ') + address)) continue;
                if (seen.contains(address)) continue;
                auto next = followUpJob(job);
                next->setUrl(address);
                next->setPageIndex(job.PageIndex() + 1);
                // A "sina" board is followed one level only.
                if (!sina) next->setpHrefs(pattern);
                seen.insert(address);
                append(std::move(next));
            }
        }

        if (job.Url().contains(QStringLiteral("<idx>")) && !pageMax.isEmpty()) {
            double last = 0;
            if (const auto n = wholeNumber(pageMax)) {
                last = *n;
            } else {
                const QString group = detail::firstGroup(detail::pageRegExp(pageMax), document.Source());
                if (const auto g = wholeNumber(group)) last = *g;
            }
            // A page count read from a page is bounded, so a broken page cannot flood the queue.
            const int32_t n = last > kMaxLinkedPages ? kMaxLinkedPages : static_cast<int32_t>(last);
            for (int32_t p = 2; p <= n; ++p) {
                auto next = followUpJob(job);
                QString url = job.Url();
                next->setUrl(url.replace(QStringLiteral("<idx>"), QString::number(p)));
                next->setPageIndex(p);
                append(std::move(next));
            }
        }
    } catch (...) {
        // A pattern that does not compile queues nothing more.
    }
    return count;
}

}  // namespace web
