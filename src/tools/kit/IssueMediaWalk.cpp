/*
 * Feeds the media kept for a list of issues, line by line, into the caller's callbacks. For each
 * listed issue the record is refreshed and derived before its files are asked for, and one
 * IssueScope spans the whole walk, so the caller's issue comes back only at the end. File text
 * passes through the line parser straight to the media callback, and the stop flag is how the
 * caller ends the walk early.
 */
#include "tools/kit/IssueMediaWalk.h"

#include <QFile>

#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "model/BetCodes.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/IssueScope.h"

namespace kit {

namespace IssueMediaWalk_detail {

bool walkStopped(const IssueMediaWalk& w) { return w.stop && *w.stop; }

void walkLines(const QString& text, const IssueMediaWalk& w) {
    if (text.isEmpty() || !w.media) return;
    for (const QString& line : text::splitLineEnds(text)) w.media(formats::ParseMediaTextLine(line));
}

}  // namespace IssueMediaWalk_detail

using namespace IssueMediaWalk_detail;

void WalkIssueMedia(const std::vector<int32_t>& issues, const IssueMediaWalk& w) {
    IssueScope scope;
    for (size_t k = 0; k < issues.size(); ++k) {
        if (w.reached) w.reached(int32_t(k));
        const int32_t issue = issues[k];
        const int32_t position = model::IssuePosition(issue);
        model::IssueRecord* rec = position >= 0 ? model::RecordAt(position) : nullptr;
        if (rec) {
            formats::RefreshIssueRecord(issue, *rec, 0);
            model::CalcIssueArrays(position);
            rec->Issue = issue;
            scope.SwitchTo(position);
            const QStringList files = w.files ? w.files(issue) : QStringList{};
            if (rec->Results.size() == size_t(model::kMatches) && !files.isEmpty()) {
                if (w.beginIssue) w.beginIssue({int32_t(k), issue, position, rec});
                for (const QString& path : files) {
                    if (w.skipVanished && !QFile::exists(path)) continue;
                    bool ok = false;
                    const QString text = text::readText(path, &ok);
                    // The throw leaves without endFile or endIssue; callers must not count on
                    // those for cleanup.
                    if (!ok)
                        throw vb::Error(w.readError, w.errorSource,
                                        QStringLiteral("无法读取媒体文件：") + path);
                    walkLines(text, w);
                    if (w.endFile) w.endFile(path);
                    if (w.yield) w.yield();
                    // Leaves the file loop only, so endIssue still closes an issue that was begun.
                    if (walkStopped(w)) break;
                }
                if (w.endIssue) w.endIssue();
            }
        }
        // Passed-over issues reach this check too, so a stop set in `reached` takes effect even
        // without media.
        if (walkStopped(w)) break;
    }
}

}  // namespace kit
