/*
 * Produces lists of issue numbers from two sources: a tab-separated text file, or a typed range
 * matched against the program's issue table. File issues keep the order of the file, while range
 * issues come back sorted. An empty list stands for unreadable input as well as for no match, so
 * callers can't tell these apart.
 */
#include "tools/kit/IssueChoice.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/IssueSelectFile.h"
#include "util/RangeTexts.h"

namespace kit {

std::vector<int32_t> ReadIssueFile(const QString& path) {
    std::vector<int32_t> issues;
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok || text.isEmpty()) return issues;
    // One mark per possible issue number drops the repeats in a single pass.
    std::vector<bool> taken(size_t(kLastToolIssue - kFirstToolIssue + 1), false);
    try {
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Splitting at line feeds leaves a carriage return on lines that end in both; without
            // this cut, a blank line would not look empty.
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.isEmpty()) continue;
            const int tab = line.indexOf(QLatin1Char('\t'));
            if (tab < 0) continue;  // fewer than two fields
            const std::optional<double> v = vb::parseNumber(QStringView(line).left(tab));
            if (!v) continue;
            const int32_t issue = vb::CLng(*v);
            // This test must come before the mark is looked up, since an issue outside the limits
            // would index beyond the vector.
            if (issue < kFirstToolIssue || issue > kLastToolIssue) continue;
            const size_t mark = size_t(issue - kFirstToolIssue);
            if (taken[mark]) continue;
            taken[mark] = true;
            issues.push_back(issue);
        }
    } catch (const vb::Error&) {
        // Issues already gathered from earlier lines are dropped too, not just the offending line.
        return {};  // a first field beyond a Long spoils the reading
    }
    return issues;
}

std::vector<int32_t> ReadChosenIssueFile() { return ReadIssueFile(issueselect::RightFile()); }

std::vector<int32_t> ListedIssuesBetween(int32_t min, int32_t max) {
    std::vector<int32_t> issues;
    // Both bounds are included, and a minimum above the maximum matches nothing.
    for (const int32_t issue : model::IssueList())
        if (issue >= min && issue <= max) issues.push_back(issue);
    std::sort(issues.begin(), issues.end());
    return issues;
}

// Only issues present in the table are returned, so "2008001-2008086" gives at most the listed
// ones in between. Nothing is caught here: with overflowRaises set, the error for a bound that is
// too large reaches the caller.
std::vector<int32_t> IssueSetOfRange(const QString& rangeText, bool overflowRaises) {
    int32_t min = 0, max = 0;
    const bool named = overflowRaises ? util::GetRangeOrOverflow(rangeText, min, max)
                                      : util::GetRange(rangeText, min, max);
    if (!named) return {};
    return ListedIssuesBetween(min, max);
}

}  // namespace kit
