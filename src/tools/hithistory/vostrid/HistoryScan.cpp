/*
 * Reads the media files of the chosen issues and turns them into hit counts per author and per
 * file. A run fills the shared HistoryState in a fixed order: issues, file listing, checked
 * authors, then the scan, which looks up that listing. The scan works in two passes. The walk's
 * callbacks first write raw hits into one slot per issue, and a second pass derives level counts,
 * range, sum and issue count from those slots. Authors with too few counted issues are dropped
 * last, so record indexes taken during the scan do not hold afterwards.
 */
#include "tools/hithistory/vostrid/HistoryScan.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "formats/IssueRefresh.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/vb/VbError.h"
#include "tools/hithistory/vostrid/AuthorList.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueMediaWalk.h"
#include "tools/stattools/AveStatEngine.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace hithistory {

namespace HistoryScan_detail {

bool historyIsFolder(const QString& f) {
    return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir();
}

// A path of the any-9 game holds "任9" or "R9" (any case).
bool historyAnyNinePath(const QString& path) {
    static const QRegularExpression re(QStringLiteral("任9|R9"), QRegularExpression::CaseInsensitiveOption);
    return re.match(path).hasMatch();
}

}  // namespace HistoryScan_detail

using namespace HistoryScan_detail;

// ---- tables ------------------------------------------------------------------------------------

std::span<const int32_t> AuthorHitTable::find(const QString& author) const {
    // The span points into data_, so a later add or keepOnly on the table makes it stale.
    const int32_t i = indexOf(author);
    return i < 0 ? std::span<const int32_t>{} : record(i);
}

// Does not look for an existing record; callers check indexOf first, because a second add would
// leave two records under one key. Growing data_ may also move it, which ends earlier spans.
int32_t AuthorHitTable::add(const QString& author) {
    const int32_t i = size();
    keys_.push_back(author);
    index_.insert(author, i);
    const size_t w = size_t(width());
    data_.resize(data_.size() + w, 0);
    int32_t* r = data_.data() + size_t(i) * w;
    std::fill(r, r + issues_, -1);
    // The lowest hits start at the top value so that the first counted issue can pull them down;
    // the highest start at 0 from the resize. With 3 issues the width is 22, slots 0..2 hold -1
    // and slot 18 holds 14.
    r[issues_ + 15] = 14;  // N + 16
    return i;
}

void AuthorHitTable::keepOnly(const std::vector<bool>& keep) {
    std::vector<QString> keys;
    std::vector<int32_t> data;
    const size_t w = size_t(width());
    for (size_t i = 0; i < keys_.size(); ++i) {
        // A flag list shorter than the table drops the records beyond its end.
        if (i >= keep.size() || !keep[i]) continue;
        keys.push_back(keys_[i]);
        data.insert(data.end(), data_.begin() + ptrdiff_t(i * w), data_.begin() + ptrdiff_t((i + 1) * w));
    }
    keys_ = std::move(keys);
    data_ = std::move(data);
    // Removal shifts positions, so the index is rebuilt: dropping record 1 of three moves record 2
    // to 1.
    index_.clear();
    for (size_t i = 0; i < keys_.size(); ++i) index_.insert(keys_[i], int32_t(i));
}

void MediaFileTable::addIfNew(const QString& path, const MediaFileRecord& record) {
    if (index.contains(path)) return;
    // size() is read before the path is appended, so it is the position the path and its record
    // are about to take.
    index.insert(path, size());
    paths << path;
    records.push_back(record);
}

// ---- helpers -----------------------------------------------------------------------------------

QString AuthorKey(const QString& author) {
    QString a = author;
    a.remove(QStringLiteral("(保满)"));
    return a;
}

bool AuthorListed(const QStringList& selection, const QString& author) {
    return selection.isEmpty() || selection.contains(author);
}

QStringList OrderAuthorKeys(const QStringList& selection, const AuthorHitTable& records) {
    QStringList out;
    QHash<QString, bool> taken;
    for (const QString& a : selection)
        if (records.contains(a) && !taken.contains(a)) {
            taken.insert(a, true);
            out << a;
        }
    // Keys in the table are unique, so this loop need not mark what it appends; taken only has to
    // hold the selection's authors.
    for (int32_t i = 0; i < records.size(); ++i)
        if (!taken.contains(records.keyAt(i))) out << records.keyAt(i);
    return out;
}

std::vector<int32_t> IssueRangeSet(const QString& rangeText) {
    try {
        return kit::IssueSetOfRange(rangeText);
    } catch (const vb::Error&) {
        return {};  // a bound beyond a Long names no issue
    }
}

// ---- the scan ----------------------------------------------------------------------------------

AuthorHitTable ScanIssueMedia(const ScanSettings& s, const std::vector<int32_t>& issues,
                              const QStringList& checkedAuthors, HistoryState& state,
                              const ScanHooks& hooks) {
    // Cleared before the checks below, so a refused scan still leaves an empty file table, while
    // AuthorOrder keeps its former content.
    state.MediaFileStats = MediaFileTable{};
    if (!historyIsFolder(s.mediaRoot) || s.games < 1 || s.games > 14 || issues.empty()) return {};
    const int32_t n1 = int32_t(issues.size());  // N + 1
    AuthorHitTable result(n1);
    QHash<QString, bool> selection;
    for (const QString& a : checkedAuthors) selection.insert(a, true);
    const bool everyAuthor = selection.isEmpty();
    const bool anyNine = s.games == 9;
    MainServices* main = hooks.main;

    {
        const formats::CurrentIssueRefreshAtEnd refreshBack;  // ends after the walk's own scope
        if (main) main->StartProgress(n1, true, QStringLiteral("媒体命中统计"));
        // State shared by the callbacks: beginIssue sets the slot, position and result of the
        // current issue, media reads them and adds to fr, and endFile stores fr and clears it.
        int32_t i = 0, position = 0;
        std::vector<int32_t> result14;
        MediaFileRecord fr{};
        kit::IssueMediaWalk walk;
        walk.files = [&](int32_t issue) {
            QStringList files;
            // The prepared listing wins; an issue it does not hold is looked up in its own toto-
            // folder, which relies on the root ending with a slash.
            if (state.IssueMediaFiles.files.contains(issue)) {
                files = state.IssueMediaFiles.value(issue);
            } else {
                util::ListMediaFiles(
                    s.mediaRoot + QStringLiteral("toto-") + QString::number(issue) + QLatin1Char('/'), files,
                    anyNine);
            }
            // Game 9 keeps just the paths with the any-9 mark and other games keep just those
            // without it. The whole string is tested, so a mark in a folder part counts too.
            files.erase(
                std::remove_if(files.begin(), files.end(),
                               [anyNine](const QString& f) { return historyAnyNinePath(f) != anyNine; }),
                files.end());
            return files;
        };
        walk.errorSource = QStringLiteral("QuarnelbyCenter.frmVostridDC");
        walk.reached = [&](int32_t k) {
            if (main) main->SetProgress(k + 1);
        };
        walk.beginIssue = [&](const kit::IssueMediaStep& step) {
            i = step.ordinal;
            position = step.position;
            result14 = step.record->Results;
        };
        walk.media = [&](const model::cQuarnelby& media) {
            if (s.filterOn && s.filter && !stattools::MediaPassesFilter(media, true, *s.filter, position))
                return;
            if (media.Games() != s.games) return;
            const int32_t h = media.hits(result14);
            if (h < 0 || h > 14) return;
            // The file figures are taken before the author selection is applied, so they cover
            // unselected authors as well.
            fr[size_t(h)] += 1;
            fr[15] += 1;
            fr[16] += float(h);
            fr[17] += media.Expect();
            fr[18] += media.MathExp();
            const QString author = AuthorKey(media.Author());
            if (!everyAuthor && !selection.contains(author)) return;
            int32_t k = result.indexOf(author);
            if (k < 0) {
                k = result.add(author);
                result.record(k)[size_t(i)] = h;
                return;
            }
            // The first media of an author in an issue sets the slot, later ones reduce it. Hits
            // 9, 11, 10 end as 9 with kLowest, 11 with kHighest and -2 otherwise; -2 stays, since
            // it no longer equals -1.
            int32_t& p = result.record(k)[size_t(i)];
            if (p == -1)
                p = h;
            else if (s.method == kLowest) {
                if (h < p) p = h;
            } else if (s.method == kHighest) {
                if (h > p) p = h;
            } else {
                p = -2;
            }
        };
        walk.endFile = [&](const QString& file) {
            state.MediaFileStats.addIfNew(file, fr);
            // Needed even when addIfNew ignored a path it already had, or the counts would run
            // into the next file.
            fr = MediaFileRecord{};
        };
        walk.yield = hooks.yield;
        walk.stop = hooks.stop;
        kit::WalkIssueMedia(issues, walk);
    }
    if (main) main->StopProgress();
    if (result.isEmpty()) return result;

    // The author pass: the per-issue figures of every author, then the issue minimum.
    const int32_t a = result.size();
    if (main) main->StartProgress(a, true, QStringLiteral("媒体命中统计"));
    // Taken before the minimum is applied, so the order may name authors whose records are removed
    // below; readers must look each one up.
    state.AuthorOrder = OrderAuthorKeys(checkedAuthors, result);
    std::vector<bool> keep(size_t(a), true);
    for (int32_t j = 0; j < state.AuthorOrder.size(); ++j) {
        const int32_t k = result.indexOf(state.AuthorOrder[j]);
        std::span<int32_t> r = result.record(k);
        const int32_t n = n1 - 1;
        // Slots of -1 and -2 are skipped. With n = 2 and hits 10, -1, 12, slots 7 and 5 become 1,
        // the range 10 to 12, the sum 22 and the issue count 2. The pass adds to the record, so it
        // may run once per author.
        for (int32_t i = 0; i <= n; ++i) {
            const int32_t h = r[size_t(i)];
            if (h < 0) continue;
            r[size_t(n + 1 + (14 - h))] += 1;
            if (h < r[size_t(n + 16)]) r[size_t(n + 16)] = h;
            if (h > r[size_t(n + 17)]) r[size_t(n + 17)] = h;
            r[size_t(n + 18)] += h;
            r[size_t(n + 19)] += 1;
        }
        // The flag belongs to the record position k, not to the display position j.
        if (r[size_t(n + 19)] < s.issueMinimum) keep[size_t(k)] = false;
        if (main) main->SetProgress(j + 1);
        if (j % 128 == 1 && hooks.yield) hooks.yield();
    }
    // Done after the loop because removal would shift the indexes the loop still uses.
    result.keepOnly(keep);
    if (main) main->StopProgress();
    return result;
}

// ---- the run -----------------------------------------------------------------------------------

RunOutcome RunHistoryStat(const HistoryRunSettings& settings, HistoryState& state, AuthorList& authors,
                          const ScanHooks& hooks) {
    MainServices* main = hooks.main;
    const auto status = [main](const QString& t) {
        if (main) main->SetPanelText(t);
    };
    QString root = util::TrimBlanks(settings.mediaRootText);
    if (!historyIsFolder(root)) {
        status(QStringLiteral("尚未指定媒体文件夹，或指定的文件夹不存在。"));
        return RunOutcome::NoMediaRoot;
    }
    root = text::normalizeSeparators(root);
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    try {
        state.ChosenIssues = settings.issues ? settings.issues() : std::vector<int32_t>{};
    } catch (const vb::Error&) {
        state.ChosenIssues.clear();  // a bound beyond a Long names no issue
    }
    if (state.ChosenIssues.empty()) {
        status(QStringLiteral("尚未指定统计期次。"));
        return RunOutcome::NoIssues;
    }
    // Outside the try, so an overflow leaves from here: ChosenIssues is already new, while the
    // records are still those of the previous run.
    const int32_t issueMinimum = settings.issueMinimum ? settings.issueMinimum() : 0;
    const QString kept = main ? main->GetPanelText() : QString();
    status(QStringLiteral("加载媒体文件 ..."));
    state.IssueMediaFiles = util::MediaFilesByIssue(root, settings.games == 9);
    status(kept);
    state.CheckedAuthors = authors.CollectCheckedAuthors();

    ScanSettings s;
    s.mediaRoot = root;
    s.games = settings.games;
    s.issueMinimum = issueMinimum;
    s.filterOn = settings.filterOn;
    s.filter = settings.filter;
    s.method = settings.method;
    // The issues and authors are passed by reference out of the same state; the scan itself writes
    // only MediaFileStats and AuthorOrder, so its inputs do not change under it.
    state.AuthorHits = ScanIssueMedia(s, state.ChosenIssues, state.CheckedAuthors, state, hooks);
    // Just an empty list is filled, so a list the user already works with keeps its entries.
    if (authors.count() == 0) authors.FillAuthorList(state.AuthorHits, false);
    return RunOutcome::Scanned;
}

}  // namespace hithistory
