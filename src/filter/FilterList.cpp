/*
 * Reads a condition list from text and applies such a list to a media group. Each line of the file
 * is tried as a directive first and becomes a condition only when ParseFilterDirective gives 0.
 * Applying a list has a fixed order: probe the sort condition on the first media, switch the
 * issue, filter, sort, cut to the run, and only then add media to the result. LoadFilterList and
 * FilterMediaGroup both catch vb::Error and return what they have by then.
 */
#include "filter/FilterList.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "formats/IssueRefresh.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"

namespace filter {

namespace {

// The group runs to the end of the line, tabs included; the direction is split off afterwards.
const QString kSortDirective = QStringLiteral("^排序(?:：|:)(.+?)$");
// Only digits match, so a line with a negative number is no directive and is tried as a condition
// instead.
const QString kSelectDirective = QStringLiteral("^选取(?:：|:)(\\d+?)(?:,|，)(\\d+?)$");

// CLng of a run of digits: error 6 beyond a Long.
int32_t toLong(const QString& digits) {
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    // Two checks are needed: 2147483648 converts well but exceeds a Long, while a much longer run
    // already fails in toLongLong. No lower bound is tested because the pattern admits no minus
    // sign.
    if (!ok || v > std::numeric_limits<int32_t>::max()) vb::raise(6);
    return static_cast<int32_t>(v);
}

// Whether a value orders media: Integer, Long, Single, Double, Decimal or Byte.
bool isSortNumber(const script::Value& v) {
    switch (v.type()) {
        case script::vtInteger:
        case script::vtLong:
        case script::vtSingle:
        case script::vtDouble:
        case script::vtByte:
            return true;
        default:
            return v.varType() == 14;  // Decimal
    }
}

}  // namespace

int32_t ParseFilterDirective(const QString& line, QString& szSort, int32_t& lDirect, int32_t& lFrom,
                             int32_t& lSize) {
    // The expression object is shared, so the pattern is set right before each Execute.
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(kSortDirective);
    regexp::VbMatches m = re.Execute(line);
    if (m.Count() > 0) {
        const QString t = m[0].SubMatches.value(0);
        const QString word = util::LastField(t, QStringLiteral("\t"));
        szSort = util::FirstField(t, QStringLiteral("\t"));
        lDirect = (word == QStringLiteral("1") || word == QStringLiteral("降序")) ? 1 : 0;
        return 1;
    }
    re.setPattern(kSelectDirective);
    m = re.Execute(line);
    if (m.Count() > 0) {
        // Both numbers are converted before either output is written, so an overflow in the second
        // leaves lFrom untouched too.
        const int32_t from = toLong(m[0].SubMatches.value(0));
        const int32_t size = toLong(m[0].SubMatches.value(1));
        lFrom = from;
        lSize = size;
        return 2;
    }
    return 0;
}

cFilterList LoadFilterList(const QString& path) {
    cFilterList list;
    if (path.isEmpty() || !text::fileExistsCi(path)) return list;
    const QFileInfo fi(text::normalizeSeparators(path));
    bool ok = false;
    const QString content = text::readText(text::resolveCi(fi.path(), fi.fileName()), &ok);
    if (!ok || content.isEmpty()) return list;
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    // A select directive with too large a number ends the reading here: the lines before it count,
    // those after it are never looked at.
    try {
        for (const QString& line : content.split(lineEnd)) {
            QString sort;
            int32_t direct = 0, from = 0, size = 0;
            switch (ParseFilterDirective(line, sort, direct, from, size)) {
                case 1:
                    list.setSortExpesss(sort);
                    list.setDirect(direct);
                    // Goes on to the next line of the file, so a directive is never parsed as a
                    // condition.
                    continue;
                case 2:
                    list.setSelectFrom(from);
                    list.setSelectSize(size);
                    continue;
                default:
                    break;
            }
            if (line.isEmpty()) continue;
            const QStringList fields = line.split(u'\t');
            // The field count matters: a line with a third field is kept even when its second is
            // "0".
            if (fields.size() == 2 && fields[1] == QStringLiteral("0")) continue;  // switched off
            auto condition = std::make_shared<cFilterA>();
            condition->setSource(fields[0]);
            if (condition->Style() != 0 &&
                (!condition->RangeStr().isEmpty() || condition->FilterType() == FilterScript))
                list.Add(std::move(condition), -1);
        }
    } catch (const vb::Error&) {
        // The list as read so far.
    }
    return list;
}

groups::cMediaGroupA FilterMediaGroup(const groups::cMediaGroupA& group, const cFilterList& list,
                                      vb::Error* error) {
    groups::cMediaGroupA result;
    // Cleared before the first return, so an error left from an earlier call cannot be taken for
    // one of this call.
    if (error) *error = vb::Error();
    const int32_t n = group.Count();
    if (n == 0) return result;
    try {
        const int32_t issue = group.Issue();
        const QString filename = group.Filename();
        const model::cQuarnelby first = group.Media(1);
        const int32_t conditions = list.Count();
        const int32_t direct = list.Direct();
        const int32_t selectFrom = list.SelectFrom();
        const int32_t selectSize = list.SelectSize();

        // The sort condition orders the media when its value for the first media is a number;
        // that test is made before the issue is switched, under the caller's current issue.
        cFilterA sortCondition;
        sortCondition.setSource(list.SortExpesss());
        bool sortable = false;
        script::Value value;
        // Without a usable sort condition Filter is not called, sortable stays false and the media
        // keep their group order.
        if (sortCondition.Style() >= 1 && sortCondition.FilterType() >= 1) {
            sortCondition.Filter(first, value);
            sortable = isSortNumber(value);
        }

        // Filter and sort under the group's issue, loading its record when it never was; the
        // guard puts the previous issue back on every way out.
        formats::IssueSwitchGuard guard(issue);
        if (guard.Switched()) {
            model::IssueRecord* r = model::CurrentRecord();
            if (r && r->Issue == 0) r->Issue = issue;
        }

        // Filter, keeping group order.
        std::vector<model::cQuarnelby> kept;
        for (int32_t i = 1; i <= n; ++i) {
            model::cQuarnelby media = i == 1 ? first : group.Media(i);
            // A list without conditions passes every media without being asked.
            if (conditions == 0 || list.Filter(media)) kept.push_back(std::move(media));
        }
        const int32_t k = static_cast<int32_t>(kept.size());
        if (k == 0) return result;

        // Order by the sort value (descending by the negated value).
        std::vector<int32_t> order(static_cast<size_t>(k));
        if (sortable) {
            cArraySort keys;
            keys.setAllocationSize(k);
            for (const model::cQuarnelby& media : kept) {
                // Reset for each media, so that no value of the one before can remain.
                value = script::Value();
                sortCondition.Filter(media, value);
                // Keys are compared as floats, so large values that differ only slightly can tie:
                // 16777217 becomes 16777216.
                float key =
                    static_cast<float>(value.toDouble());  // CSng: error 13 for a text that is no number
                // Negating lets the same ascending sort serve both directions: 5, 9, 7 become -5,
                // -9, -7 and come out as 9, 7, 5.
                if (direct != 0) key = -key;
                keys.Add(key, -1);
            }
            for (int32_t p = 1; p <= k; ++p) order[static_cast<size_t>(p - 1)] = keys.ItemIdx(p) - 1;
        } else {
            for (int32_t p = 0; p < k; ++p) order[static_cast<size_t>(p)] = p;
        }

        // The run to keep, 0-based positions first..last of the order.
        int64_t firstPos = 0, lastPos = k - 1;
        if (selectSize != 0) {
            // With k = 10, from 3 and size 4 the positions are 2..5. From 12 gives first 11 and
            // last 9, an empty run.
            if (selectFrom >= 1) {
                firstPos = int64_t{selectFrom} - 1;
                lastPos = std::min<int64_t>(k - 1, int64_t{selectFrom} + selectSize - 2);
            } else if (selectSize < k) {
                // With k = 10 and size 3 the run is 3..5; an odd remainder leaves the extra media
                // after the run.
                firstPos = (int64_t{k} - selectSize) / 2;
                lastPos = firstPos + selectSize - 1;
            }
        }
        firstPos = std::max<int64_t>(firstPos, 0);
        lastPos = std::min<int64_t>(lastPos, k - 1);

        result.setAllocationSize(lastPos >= firstPos ? static_cast<int32_t>(lastPos - firstPos + 1) : 1);
        for (int64_t p = firstPos; p <= lastPos; ++p)
            result.AddMedia(kept[static_cast<size_t>(order[static_cast<size_t>(p)])]);
        // Also reached when the run is empty, so such a result has no media but does carry the
        // issue and filename.
        result.setIssue(issue);
        result.setFilename(filename);
    } catch (const vb::Error& e) {
        if (error) *error = e;
    }
    return result;
}

}  // namespace filter
