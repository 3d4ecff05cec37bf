/*
 * Builds the display and export texts of match rows without changing a row or keeping any state.
 * Small functions make single cells, and the list, grid and export functions join them, so a
 * change to a cell's form shows wherever it is used. Headings and values are built apart and meet
 * only by position: a column added to one needs its partner in the other, and the column numbers
 * in ExtColumnColour have to follow.
 */
#include "tools/oddsmatch/MatchRowText.h"

#include <algorithm>

#include "util/cStringBuilder.h"

namespace oddsmatch {

using stats::MatchRecord;

int32_t HeadLineCount(const MatchRecord& r) { return int32_t(r.ConditionCounts.size()); }
int32_t TableCount(const MatchRecord& r) { return int32_t(r.StakeHitRanges[0].size()); }
int32_t GroupCount(const MatchRecord& r) { return TableCount(r) / 5; }

// Works from the last letter to the first; taking 1 off in each round is what makes A follow Z as
// AA. For g = 27, n starts at 28, becomes 27 and gives B with 1 left, then 0 gives A: AB. The
// 64-bit n keeps g + 1 from overflowing.
QString GroupLetter(int32_t g) {
    if (g < 0) return {};
    QString s;
    int64_t n = int64_t(g) + 1;
    while (n > 0) {
        --n;
        s.prepend(QChar(u'A' + char16_t(n % 26)));
        n /= 26;
    }
    return s;
}

QString GroupHeaderText(int32_t g) {
    return QStringLiteral("    ") + GroupLetter(g) + QStringLiteral("    ");
}

QString CountText(int32_t v) { return v >= 0 ? QString::number(v) : QString(); }

// t is used as an index without a test, so it must be 0 or 1.
QString ExtRangeText(const MatchRecord& r, int t) {
    return QString::number(r.RangeCounts[0][size_t(t)]) + u'-' + QString::number(r.RangeCounts[1][size_t(t)]);
}

QString ExtMinSumText(const MatchRecord& r) {
    return QString::number(int64_t(r.RangeCounts[0][0]) + int64_t(r.RangeCounts[0][1]));
}

QString TableRangeText(const MatchRecord& r, int32_t c) {
    // TableCount looks at the low values only, so the row of high values needs its own size test.
    if (c < 0 || c >= TableCount(r) || size_t(c) >= r.StakeHitRanges[1].size()) return {};
    return QString::number(r.StakeHitRanges[0][size_t(c)]) + u'-' +
           QString::number(r.StakeHitRanges[1][size_t(c)]);
}

QString ComputedRangeText(int32_t min, int32_t max) {
    // The sum is made in 64 bits so that two large limits cannot overflow. A range of 0 to 0 also
    // shows as empty.
    if (int64_t(min) + int64_t(max) == 0) return {};
    return QString::number(min) + u'-' + QString::number(max);
}

QStringList MatchListHeaders() {
    return {QStringLiteral("序号"),  QStringLiteral("媒体"),
            QStringLiteral("彩果"),  QStringLiteral("1赔"),
            QStringLiteral("2赔"),   QStringLiteral("3赔"),
            QStringLiteral("1"),     QStringLiteral("2"),
            QStringLiteral("3"),     QString(),
            QStringLiteral("1"),     QStringLiteral("2"),
            QStringLiteral("3"),     QString(),
            QStringLiteral("1"),     QStringLiteral("2"),
            QStringLiteral("3"),     QStringLiteral("1胆"),
            QStringLiteral("2胆"),   QStringLiteral("3胆"),
            QStringLiteral("差值1"), QStringLiteral("最小值"),
            QStringLiteral("差值2")};
}

QStringList MatchListTexts(const MatchRecord& r, int32_t firstHeadLines, bool showHits) {
    QStringList t;
    t.reserve(23);
    t << QString::number(r.Index) << r.Author << (showHits ? CountText(r.Hits) : QString())
      << QString::number(r.FirstChoiceCount) << QString::number(r.SecondChoiceCount)
      << QString::number(r.ThirdChoiceCount);
    // The first row's count decides, so all rows fill the same columns. A row with fewer lines
    // gets empty cells here, and one with more is cut at 14.
    if (firstHeadLines == 14) {
        for (size_t i = 0; i < 14; ++i)
            t << (i < r.ConditionCounts.size() ? CountText(r.ConditionCounts[i]) : QString());
        t << ExtRangeText(r, 0) << ExtMinSumText(r) << ExtRangeText(r, 1);
    }
    while (t.size() < 23) t << QString();
    return t;
}

QStringList ExtGridHeaders(const MatchRecord& first) {
    const int32_t n = HeadLineCount(first);
    QStringList h;
    for (int32_t c = 0; c < n + 7; ++c) h << QString();
    const auto put = [&h](int32_t c, const QString& s) {
        if (c >= 0 && c < h.size()) h[c] = s;
    };
    put(0, QStringLiteral("彩果"));
    put(1, QStringLiteral("1赔"));
    put(2, QStringLiteral("2赔"));
    put(3, QStringLiteral("3赔"));
    int32_t k = 1;
    for (int32_t i = 0; i <= n - 4; ++i) {
        if (first.ConditionCounts[size_t(i)] < 0) {
            k = 1;
            continue;
        }
        put(i + 4, (i >= n - 6 ? QStringLiteral(" ") : QString()) + QString::number(k));
        ++k;
    }
    put(n + 1, QStringLiteral("1胆"));
    put(n + 2, QStringLiteral("2胆"));
    put(n + 3, QStringLiteral("3胆"));
    put(n + 4, QStringLiteral("差值1"));
    put(n + 5, QStringLiteral("最小值"));
    put(n + 6, QStringLiteral("差值2"));
    return h;
}

// The length follows this row's own head lines, so the cells match ExtGridHeaders only when the
// first row has as many.
QStringList ExtGridValues(const MatchRecord& r) {
    const int32_t n = HeadLineCount(r);
    QStringList v;
    v << CountText(r.Hits) << QString::number(r.FirstChoiceCount) << QString::number(r.SecondChoiceCount)
      << QString::number(r.ThirdChoiceCount);
    for (int32_t i = 0; i < n; ++i) v << CountText(r.ConditionCounts[size_t(i)]);
    v << ExtRangeText(r, 0) << ExtMinSumText(r) << ExtRangeText(r, 1);
    return v;
}

// Head line i stands in column i + 4, so the last three are n + 1 to n + 3. The fixed numbers
// further down fit the 14-line layout only.
ExtColour ExtColumnColour(int32_t n, int32_t c) {
    if (c == 0 || c == n + 1 || c == n + 2 || c == n + 3) return ExtColour::Red;
    if (c == n + 5) return ExtColour::Blue;
    if (n == 14) {
        if (c == 4 || c == 5 || c == 8 || c == 9) return ExtColour::Blue;
        if (c == 6 || c == 10) return ExtColour::Red;
    }
    return ExtColour::Unchanged;
}

QString GetMatchRowText(const std::vector<MatchRecord>& rows, int32_t index, bool noAuthor) {
    if (index < 0 || size_t(index) >= rows.size()) return {};
    const MatchRecord& r = rows[size_t(index)];
    util::cStringBuilder sb;
    const QString tab = QStringLiteral("\t");
    if (!noAuthor) {
        sb.Append(r.Author);
        sb.Append(tab);
    }
    sb.Append(CountText(r.Hits) + tab + QString::number(r.FirstChoiceCount) + tab +
              QString::number(r.SecondChoiceCount) + tab + QString::number(r.ThirdChoiceCount) + tab);
    for (int32_t v : r.ConditionCounts) sb.Append(CountText(v) + tab);
    // The second tab at the end makes the empty field before the groups.
    sb.Append(ExtRangeText(r, 0) + tab + ExtMinSumText(r) + tab + ExtRangeText(r, 1) + tab + tab);
    const int32_t G = GroupCount(r);
    for (int32_t g = 0; g < G; ++g) {
        // A group's text ends without a tab, so the separator comes before each group but the
        // first. With an author, 14 head lines and 2 groups the line has 35 fields.
        if (g > 0) sb.Append(tab);
        for (int32_t k = 0; k < 5; ++k) sb.Append(TableRangeText(r, 5 * g + k) + tab);
        // value() gives an empty text when the row has fewer group texts than groups, which keeps
        // the field count.
        sb.Append(r.StakeGroupTexts.value(g));
    }
    return sb.ToString();
}

int32_t MaxFileNumber(const std::vector<MatchRecord>& rows) {
    int32_t m = -1;
    for (const MatchRecord& r : rows) m = std::max(m, r.FileNumber);
    return m;
}

}  // namespace oddsmatch
