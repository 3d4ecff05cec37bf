/*
 * Reads the text boxes of a generation run into numbers, folders and layout records, and carries
 * the current issue, the progress scale and the failure wording through the run. The number
 * readers share one parse and one Long conversion and differ only in how they answer when either
 * step fails.
 */
#include "generate/RunSupport.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace generate {

namespace {
// At most this many skipped issues are named; the rest are counted.
constexpr size_t kRunNamedIssues = 10;
}  // namespace

std::optional<int32_t> RunWholeNumber(const QString& text, bool nonNegative) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    try {
        const int32_t n = vb::CLng(*v);
        if (nonNegative && n < 0) return std::nullopt;
        return n;
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<int32_t> RunCount(const QString& text, bool nonNegative) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    const int32_t n = vb::CLng(*v);
    if (nonNegative && n < 0) return std::nullopt;
    return n;
}

std::optional<int32_t> RunAttempts(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return 10;
    try {
        return std::max<int32_t>(1, vb::CLng(*v));
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

QString RunWithSlash(const QString& folder) { return util::WithSeparator(folder); }

QString RunOutputFolder(const QString& text) { return util::PrepareOutputFolder(text, true); }

const model::BetCountRecord* RunLayoutRecord(const QString& mediaText) {
    if (mediaText.isEmpty()) return nullptr;
    // The head before "[" is looked up, so "96[1,5,1]" searches for "96". The row is also checked
    // against the table's size, since the result points into the table itself.
    const int32_t row = BetCountRow(util::FirstField(mediaText, QStringLiteral("[")).trimmed());
    if (row < 0 || size_t(row) >= model::BetCountTable.size()) return nullptr;
    return &model::BetCountTable[size_t(row)];
}

QString RunFailureText(std::exception_ptr failure) {
    try {
        // Rethrowing is how the stored exception gets its type back; `failure` must not be null.
        std::rethrow_exception(failure);
    } catch (const vb::Error& e) {
        return e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

// Construct it before the run first changes the issue, since the value is noted here.
RunIssueKeeper::RunIssueKeeper() : saved_(model::CurrentIssueIndex()) {}
RunIssueKeeper::~RunIssueKeeper() { model::setCurrentIssueIndex(saved_); }

RunProgressScale::RunProgressScale(int64_t total) {
    const int64_t top = std::numeric_limits<int32_t>::max();
    // Rounded up, so that the scaled maximum fits: 5,000,000,000 gives step 3 and a maximum of
    // 1,666,666,666, where step 2 would still be too large.
    if (total > top) step = (total + top - 1) / top;
}

QString RunSkippedIssuesText(const std::vector<int32_t>& issues) {
    QStringList named;
    for (size_t i = 0; i < issues.size() && i < kRunNamedIssues; ++i) named << QString::number(issues[i]);
    QString text = named.join(QStringLiteral("、"));
    // The number is the full count, not the remainder: 12 issues give ten numbers and "等12期".
    if (issues.size() > kRunNamedIssues) text += QStringLiteral("等%1期").arg(issues.size());
    return text;
}

}  // namespace generate
