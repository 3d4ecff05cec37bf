/*
 * Turns the batch window's texts and one media file into what the plan builders and the limit
 * statistics work on. LoadComparisonMedia splits the file name, settles the issue, makes it
 * current if asked, then has the records loaded and sorted; ZcpKeys makes comparison keys of such
 * records. The parameter readers hold no state and answer unreadable text with an empty result or
 * zeros. The shared state touched here is the current issue and its record, which
 * MakeIssueCurrentAfresh changes within the caller's IssueScope, so that scope has to outlive the
 * loading.
 */
#include "tools/supercompare/planbatch/ZcpPlanText.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

#include "formats/IssueRefresh.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/cArraySort.h"

namespace supercompare {

namespace ZcpPlanText_detail {

// Rounds halves to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4. The range test
// is negated so that a NaN, which fails both comparisons, is refused too; casting it or an
// out-of-range value would be undefined.
std::optional<int32_t> wholeNumber(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= double(std::numeric_limits<int32_t>::min()) &&
          r <= double(std::numeric_limits<int32_t>::max())))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

}  // namespace ZcpPlanText_detail

QString SortChoiceText(int sortChoice) {
    switch (sortChoice) {
        case kAmountUp:
            return QStringLiteral("注数升序");
        case kAmountDown:
            return QStringLiteral("注数降序");
        case kExpectUp:
            return QStringLiteral("期望升序");
        case kExpectDown:
            return QStringLiteral("期望降序");
        default:
            return QStringLiteral("不排序");
    }
}

std::optional<int32_t> IssueBoxNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    return ZcpPlanText_detail::wholeNumber(*v);
}

// With useFileIssue set, a name carrying 2004027 falls back to the issue box, and the box's issue
// is then the one made current. With it clear the current issue stays, yet the box must still hold
// a number, because out.issue goes into the output names.
ComparisonMedia LoadComparisonMedia(const QString& path, int sortChoice, bool useFileIssue,
                                    const QString& issueBoxText) {
    ComparisonMedia out;
    if (path.isEmpty() || !text::fileExistsCi(path)) return out;
    QString extension;
    const int32_t named = util::ParseFileName(path, out.folder, out.base, extension);
    if (named >= kFirstFileIssue && useFileIssue) {
        out.issue = named;
    } else {
        const std::optional<int32_t> box = IssueBoxNumber(issueBoxText);
        if (!box) return out;
        out.issue = *box;
    }
    // The file's issue is made current, read anew and derived while the media are read; the
    // user's issue comes back by its index alone, its record as it was.
    kit::IssueScope current;
    if (useFileIssue) MakeIssueCurrentAfresh(current, out.issue);
    out.records = SortMediaSummaries(formats::LoadMediaSummariesB(path, false), sortChoice);
    out.ok = !out.records.empty();
    return out;
}

model::IssueRecord* MakeIssueCurrentAfresh(kit::IssueScope& scope, int32_t issue) {
    if (!scope.Switch(issue)) return nullptr;
    const int32_t pos = model::CurrentIssueIndex();
    model::IssueRecord* r = model::RecordAt(pos);
    if (!r) return nullptr;
    // The refresh has to come before the derivation, which works on the record at this position.
    formats::RefreshIssueRecord(issue, *r, 0);
    model::CalcIssueArrays(pos);
    return r;
}

std::vector<formats::MediaSummaryB> SortMediaSummaries(const std::vector<formats::MediaSummaryB>& records,
                                                       int sortChoice) {
    const size_t n = records.size();
    if (n < 2) return records;
    cArraySort keys;
    keys.setAllocationSize(int32_t(n));
    for (size_t i = 0; i < n; ++i) {
        double key = double(i);
        const formats::MediaSummaryB& r = records[i];
        switch (sortChoice) {
            case kAmountUp:
            case kAmountDown:
                // The index i stays below n, so it breaks ties without outweighing a difference of
                // one bet. Counts 5, 2, 5 give keys 15, 7, 17 and the order 1, 0, 2; negated they
                // give 2, 0, 1.
                key = double(int64_t(n) * int64_t(r.Amount) + int64_t(i));
                break;
            case kExpectUp:
            case kExpectDown:
                key = double(r.Expectation) * 10000.0 * double(n) + double(i);
                break;
            default:
                break;
        }
        if (sortChoice == kAmountDown || sortChoice == kExpectDown) key = -key;
        // A float holds whole numbers exactly up to 16777216; beyond that, neighbouring keys can
        // fall together.
        keys.Add(static_cast<float>(key));
    }
    std::vector<formats::MediaSummaryB> out;
    out.reserve(n);
    // ItemIdx counts from 1 in both its argument and its result, hence the +1 and -1.
    for (size_t j = 0; j < n; ++j) out.push_back(records[size_t(keys.ItemIdx(int32_t(j) + 1) - 1)]);
    return out;
}

QStringList ZcpKeys(const std::vector<formats::MediaSummaryB>& records) {
    QStringList keys;
    keys.reserve(qsizetype(records.size()));
    for (const formats::MediaSummaryB& r : records) keys << r.Author + u'|' + r.Text;
    return keys;
}

std::vector<int32_t> ParseMatchRange(const QString& text) {
    // "\z" refuses a trailing line break, which "$" would let through. "-2~2|-4~4" gives -2, 2,
    // -4, 4; the bounds of a pair are not put in order here.
    static const QRegularExpression re(QStringLiteral("^(-?[0-9]+)~(-?[0-9]+)\\|(-?[0-9]+)~(-?[0-9]+)\\z"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    std::vector<int32_t> out;
    for (int k = 1; k <= 4; ++k) {
        const std::optional<double> v = vb::parseNumber(m.captured(k));
        const std::optional<int32_t> w = v ? ZcpPlanText_detail::wholeNumber(*v) : std::nullopt;
        if (!w) return {};
        out.push_back(*w);
    }
    return out;
}

std::optional<Tolerance> ParseTolerance(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QString t = text;
    // "8-3" and "8,3" both become the parts 8 and 3 and give 3 to 8, while "5" gives 0 to 5.
    t.replace(u'-', u',');
    const QStringList parts = t.split(u',');
    std::vector<double> v;
    for (const QString& p : parts) {
        const std::optional<double> x = vb::parseNumber(p);
        if (!x) return std::nullopt;
        v.push_back(std::floor(*x));
    }
    Tolerance r;
    if (v.size() == 1) {
        const std::optional<int32_t> m = ZcpPlanText_detail::wholeNumber(std::fabs(v[0]));
        if (!m) return std::nullopt;
        r.max = *m;
    } else if (v.size() == 2) {
        const std::optional<int32_t> a = ZcpPlanText_detail::wholeNumber(v[0]);
        const std::optional<int32_t> b = ZcpPlanText_detail::wholeNumber(v[1]);
        if (!a || !b) return std::nullopt;
        r.min = std::min(*a, *b);
        r.max = std::max(*a, *b);
    } else {
        return std::nullopt;
    }
    if (r.min < 0 || r.max < 0) return std::nullopt;
    return r;
}

// An unreadable text looks the same as "0-0" in the result; a caller that must tell them apart has
// to ask ParseTolerance.
std::vector<int32_t> ParseTolerancePair(const QString& level, const QString& super) {
    std::vector<int32_t> out(4, 0);
    if (const std::optional<Tolerance> t = ParseTolerance(level)) {
        out[0] = t->min;
        out[1] = t->max;
    }
    if (const std::optional<Tolerance> t = ParseTolerance(super)) {
        out[2] = t->min;
        out[3] = t->max;
    }
    return out;
}

}  // namespace supercompare
