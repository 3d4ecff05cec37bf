// The match file of an issue.
#include "workset/export/MatchFile.h"

#include "model/BetCodes.h"
#include "platform/text/TextFile.h"

namespace wsexport {

QString MatchFileText(const model::IssueRecord& issue) {
    QString out = QString::number(issue.Issue) + QStringLiteral("\r\n");
    // Names are all or nothing: with fewer than kMatches fixtures, no line gets any, even for a
    // match that has them. Each line still keeps its number and both TABs, so match 3 becomes "3",
    // TAB, TAB, CR LF.
    const bool teams = issue.Teams.Matches() >= model::kMatches;
    for (int g = 0; g < model::kMatches; ++g) {
        out += QString::number(g + 1) + u'\t';
        if (teams)
            out += issue.Teams(0, g) + u'\t' + issue.Teams(1, g);
        else
            out += u'\t';
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool WriteMatchFile(const model::IssueRecord& issue, const QString& path, QString* error) {
    if (path.isEmpty()) return false;
    return text::writeBytesAtomic(path, text::toGbk(MatchFileText(issue)), error);
}

}  // namespace wsexport
