/*
 * Filters media text files one by one and writes the surviving lines of each to a file of its own.
 * FilterMediaFilesEx() notes the current issue and passes its position to FilterMediaFileEx() for
 * each path. That function changes the program-wide current issue before it evaluates conditions
 * or sort keys, so files must not be processed side by side. Lines are carried along as their
 * source text and parsed again for sorting, which keeps the output identical to the input lines.
 */
#include "tools/batchfilter/HarnelFilterEngine.h"

#include <exception>

#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/cStringBuilder.h"

namespace batchfilter {

namespace HarnelFilterEngine_detail {

// The file's issue made current with its data brought up to date; any other file is
// measured under the run's issue.
void makeFileIssueCurrent(int32_t issue, int32_t runIssue) {
    // issue is an issue number, while runIssue is already a position. A number of 0 or below skips
    // the lookup and takes the same way as an unlisted issue.
    const int32_t pos = issue > 0 ? model::IssuePosition(issue) : -1;
    if (pos < 0) {
        model::setCurrentIssueIndex(runIssue);
        return;
    }
    model::setCurrentIssueIndex(pos);
    if (model::IssueRecord* r = model::RecordAt(pos)) {
        // The record is refreshed first, so that the arrays are calculated after its data is up to
        // date.
        formats::RefreshIssueRecord(issue, *r, 0);
        model::CalcIssueArrays(pos);
    }
}

}  // namespace HarnelFilterEngine_detail

using namespace HarnelFilterEngine_detail;

// The order of the names is the key numbering: 首选 at index 4 is key 5. Inserting a name shifts the
// keys after it.
QStringList HarnelSortKeyNames() {
    return {QStringLiteral("注数"),
            QStringLiteral("胜局"),
            QStringLiteral("平局"),
            QStringLiteral("负局"),
            QStringLiteral("首选"),
            QStringLiteral("次选"),
            QStringLiteral("末选"),
            QStringLiteral("冷热指数"),
            QStringLiteral("期望命中"),
            QStringLiteral("胜局、平局、负局"),
            QStringLiteral("首选、次选、末选")};
}

float HarnelSortValue(const model::cQuarnelby& m, int sortKey) { return model::MediaSortKey(m, sortKey); }

QStringList HarnelDisperseNames() {
    QStringList out;
    for (int k = 1; k <= kHarnelDisperseLevels; ++k) out << QStringLiteral("N-%1").arg(k);
    return out;
}

void ResolveHarnelReduction(bool excludeChecked, bool disperseChecked, int levelIndex, HarnelOptions& o) {
    // A combo without a selection gives index -1, hence level 0: discretization is then off and a
    // checked exclusion applies. Index 12 gives level 13, the last one accepted.
    const int level = levelIndex + 1;
    const bool disperse = disperseChecked && level >= 1 && level <= kHarnelDisperseLevels;
    o.exclude = excludeChecked && !disperse;
    o.disperse = disperse ? level : 0;
}

// The early returns for an unreadable or empty file, or one without surviving lines, give back the
// untouched outcome, with failed not set.
BatFileOutcome FilterMediaFileEx(const QString& path, const filter::cFilter& condition,
                                 const HarnelOptions& opt, const QString& outputFolder, int32_t runIssue,
                                 const std::function<void()>& yield, util::ListedInputs* listed) {
    BatFileOutcome r;
    try {
        QString content;
        if (!ReadMediaFileText(path, content)) return r;
        QString folder, base, ext;
        const int32_t issue = util::ParseFileName(path, folder, base, ext);
        if (content.isEmpty()) return r;
        makeFileIssueCurrent(issue, runIssue);

        const QStringList lines = BatMediaLines(content);
        if (lines.isEmpty()) return r;
        QStringList kept;
        {
            groups::cMediaGroupA group;
            for (const QString& line : lines) {
                model::cQuarnelby media = formats::ParseMediaTextLine(line);
                // A line that parses to no bets is dropped before the condition sees it.
                if (media.Amount() < 1 || !condition.Eval(media)) continue;
                // The raw line must be attached before the media joins the group, because
                // MediaSource() later hands back these texts for output.
                media.setSource(line);
                group.AddMedia(media);
            }
            if (opt.exclude) group.Exclude();
            // The range is tested again because the options can be filled without
            // ResolveHarnelReduction().
            if (opt.disperse >= 1 && opt.disperse <= kHarnelDisperseLevels) group.Disperse(opt.disperse);
            kept = group.MediaSource();
        }
        if (kept.isEmpty()) return r;

        cArraySort keys;
        for (int32_t i = 0; i < int32_t(kept.size()); ++i) {
            if (opt.sel.sortKey == 0) {
                // The position serves as the key, so file order is kept and the direction is not
                // applied to it here.
                keys.Add(float(i));
            } else {
                const float v = HarnelSortValue(formats::ParseMediaTextLine(kept[i]), opt.sel.sortKey);
                // Descending order is made by negation: 3 and 8 become -3 and -8, so the smaller
                // key now belongs to 8.
                keys.Add(opt.sel.descending ? -v : v);
            }
            // Yields at i = 1, 33, 65 and so on, which keeps the caller responsive in a long list;
            // a single line does not yield.
            if (i % 32 == 1 && yield) yield();
        }
        const std::vector<int32_t> chosen = BatChosenOrder(keys, opt.sel);
        if (chosen.empty()) return r;
        util::cStringBuilder sb;
        for (const int32_t at : chosen) sb.Append(kept[at] + text::kCrLf);
        const int32_t count = int32_t(chosen.size());
        const QString target =
            outputFolder.isEmpty()
                ? util::WithSeparator(folder) + QStringLiteral("过滤_") + BatCountedName(base, count, ext)
                : util::WithSeparator(outputFolder) + BatCountedName(base, count, ext);
        // Comes before the count is stored, so a write that raises leaves the outcome without
        // written lines.
        BatWriteFile(target, sb.ToString(), listed);
        r.written = count;
    } catch (const vb::Error& e) {
        r.failed = true;
        r.error = e.description;
    } catch (const std::exception& e) {
        r.failed = true;
        r.error = QString::fromLocal8Bit(e.what());
    }
    return r;
}

BatRunSummary FilterMediaFilesEx(const QStringList& paths, const filter::cFilter& condition,
                                 const HarnelOptions& opt, const QString& outputFolder,
                                 const std::function<bool(int32_t done)>& each,
                                 const std::function<void()>& yield,
                                 const std::function<void(int32_t i)>& before) {
    kit::IssueScope scope;  // the run's issue is current again on every way out
    const int32_t runIssue = scope.SavedIndex();
    return RunMediaFiles(
        paths,
        [&](const QString& path, util::ListedInputs* listed) {
            return FilterMediaFileEx(path, condition, opt, outputFolder, runIssue, yield, listed);
        },
        each, before);
}

}  // namespace batchfilter
