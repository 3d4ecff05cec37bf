/*
 * Scores the saved media files of issues against their results and builds one text line per issue.
 * PastIssueHitStats walks the issue table from the current index to its end and makes each issue
 * current through a guard. While the guard lives, ScanIssueMediaHits parses the issue's files and
 * sums hits, bets and expectations in a record, which PastIssueHitLine turns into text. The scan
 * must run inside the guard, since the expectations depend on the current issue's tables.
 */
#include "stats/PastIssueHitStats.h"

#include <QFileInfo>
#include <QStringList>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaTextParser.h"
#include "model/BetCodes.h"
#include "model/IssueRecord.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbFormat.h"

namespace stats {

namespace PastIssueHitStats_detail {

const QString& mediaFilePrefix() {
    static const QString prefix = QStringLiteral("足彩-媒体数据");
    return prefix;
}

// Two decimals with a leading zero, digits grouped, as the locale writes them.
QString averageText(double value) { return vb::FormatNumber(value, 2, true, false, true); }

// Stops the progress bar on every end of the run.
class ProgressStop {
public:
    // Keeps a reference to the hooks, not a copy, so the hooks must outlive this object.
    explicit ProgressStop(const PastIssueHitHooks& hooks) : hooks_(hooks) {}
    ~ProgressStop() {
        if (hooks_.stopProgress) hooks_.stopProgress();
    }
    ProgressStop(const ProgressStop&) = delete;
    ProgressStop& operator=(const ProgressStop&) = delete;

private:
    const PastIssueHitHooks& hooks_;
};

}  // namespace PastIssueHitStats_detail

bool IsPastIssueMediaFile(const QString& fileName) {
    const QString& prefix = PastIssueHitStats_detail::mediaFilePrefix();
    // The prefix is 7 characters long, so a name that is just the prefix fails the size test.
    return fileName.size() > prefix.size() && fileName.startsWith(prefix) &&
           !fileName.contains(QStringLiteral("任9"));
}

std::vector<QString> PastIssueMediaFiles(int32_t issue) {
    std::vector<QString> files;
    const QString folder = formats::IssueFolderPath(issue);
    if (!QFileInfo(folder).isDir()) return files;
    for (const QString& path : text::listFolderReadable(folder, text::ListKind::Files))
        if (IsPastIssueMediaFile(QFileInfo(path).fileName())) files.push_back(path);
    return files;
}

void ScanIssueMediaHits(int32_t issue, const std::vector<int32_t>& result, PastIssueHitRecord& record,
                        const std::function<void()>& yield) {
    record = PastIssueHitRecord{};
    for (const QString& path : PastIssueMediaFiles(issue)) {
        bool readable = false;
        const QStringList lines = text::readLines(path, &readable);
        // A file that cannot be read (gone since the listing, a dangling link) adds nothing.
        if (readable) {
            for (const QString& line : lines) {
                const model::cQuarnelby media = formats::ParseMediaText(line);
                const int32_t amount = media.Amount();
                if (amount < 1) continue;
                const int32_t h = media.hits(result);
                if (h < 0 || h > 14) continue;  // no 14 masks or no 14 codes: not a media to score
                record.MediaCount += 1;
                record.BetTotal += amount;
                record.ExpectSum += double(media.Expect());
                record.MathExpSum += double(media.MathExp());
                record.HitTotal += h;
                // The slots run from most to fewest hits: 12 hits count in slot 2, 14 in slot 0
                // and 0 in slot 14. The range check above keeps the index inside the array.
                record.HitCounts[size_t(14 - h)] += 1;
            }
        }
        // Sits outside the readable test, so it runs after an unreadable file too.
        if (yield) yield();
    }
}

QString PastIssueHitLine(int32_t issue, const model::IssueRecord& issueRecord,
                         const PastIssueHitRecord& record) {
    using PastIssueHitStats_detail::averageText;
    const QChar tab = QLatin1Char('\t');
    QString line = QString::number(issue) + tab + model::Stake2DashText(issueRecord.Results);
    const std::vector<int32_t>& prizes = issueRecord.Prizes;
    // Index 6 is read below, so a shorter list gets question marks instead; both branches write
    // three columns, which keeps the later ones aligned.
    if (prizes.size() >= 7) {
        for (size_t k : {size_t(2), size_t(4), size_t(6)}) line += tab + QString::number(prizes[k]);
    } else {
        line += QStringLiteral("\t?\t?\t?");
    }
    // Dividing by 1 when no media was counted avoids a division by zero.
    const double n = record.MediaCount > 0 ? double(record.MediaCount) : 1.0;
    line += tab + QString::number(record.MediaCount) + tab + QString::number(record.BetTotal);
    line += tab + averageText(double(record.HitTotal) / n);
    // Average hits above expectation: 30 hits against an expected sum of 27 over 3 media give (30
    // - 27) / 3 = 1. A negative figure means fewer hits than expected.
    line += tab + averageText((double(record.HitTotal) - record.ExpectSum) / n);
    line += tab + averageText((double(record.HitTotal) - record.MathExpSum) / n);
    for (int32_t count : record.HitCounts) line += tab + QString::number(count);
    line += QStringLiteral("\r\n");
    return line;
}

QString PastIssueHitStats(const PastIssueHitHooks& hooks) {
    const int32_t start = model::CurrentIssueIndex();
    const int32_t count = int32_t(model::IssueTable().size());
    // Returning before startProgress means stopProgress is not called for a bar that was never
    // started.
    if (start < 0 || start >= count) return {};

    if (hooks.startProgress) hooks.startProgress(count, true, QStringLiteral("媒体命中统计"));
    const PastIssueHitStats_detail::ProgressStop stopOnExit(hooks);
    QString text;
    for (int32_t i = start; i < count; ++i) {
        const int32_t issue = model::IssueNumberAt(i);
        // Brings the record up to date, derives it and makes it current, so the expectations
        // use this issue's tables; the remembered issue comes back when the guard ends.
        const formats::IssueSwitchGuard current(issue);
        if (!current.Switched()) continue;
        const model::IssueRecord* rec = model::RecordAt(i);
        if (!rec || rec->Results.size() != 14) continue;
        // The scan yields to the message loop: keep what the line needs.
        const model::IssueRecord snapshot = *rec;
        PastIssueHitRecord record;
        ScanIssueMediaHits(issue, snapshot.Results, record, hooks.yield);
        // An issue whose files hold no scorable media gets no line, though the bar still advances.
        if (record.MediaCount > 0) text += PastIssueHitLine(issue, snapshot, record);
        if (hooks.setProgress) hooks.setProgress(i);
    }
    return text;
}

}  // namespace stats
