/*
 * Recognises four kinds of lottery page by marker texts and turns their votes or odds into number
 * tables. Each extractor hands scan a rule with a pattern, an acceptance test and a table size,
 * and gets a full table or one without rows. The match extractors reshape the result for the issue
 * record, while GamePageTableText picks an extractor by page kind and formats the table as tabbed
 * text.
 */
#include "web/GamePageTables.h"

#include <functional>

#include "platform/vb/VbFormat.h"
#include "web/PageRegex.h"

namespace web {

QString OddsPortalDomain() { return QStringLiteral("okooo.com"); }

namespace {

// The digits and at most one decimal point at the start of the text; 0 when there are none.
double leadingNumber(const QString& s) {
    qsizetype i = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // isDigit also accepts digits of other scripts; the limit leaves 0 to 9. A second point
        // ends the number, so "1.2.3" reads as 1.2.
        if (c.isDigit() && c.unicode() < 128) continue;
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        break;
    }
    bool ok = false;
    const double v = s.left(i).toDouble(&ok);
    return ok ? v : 0.0;
}

// The extractors fill this by position, so reordering the fields would change the meaning of every
// rule.
struct ScanRule {
    bool dropPercent = false;
    QString pattern;
    bool everyOtherTriple = false;      // only matches 0-2, 6-8, 12-14 ...
    std::function<bool(float)> accept;  // on the number read
    bool share = false;                 // store x / 100
    int32_t columns = 0;
    int32_t rows = 0;
};

GameTable scan(const QString& page, const ScanRule& rule) {
    QString text = page;
    if (rule.dropPercent) text.remove(QLatin1Char('%'));
    const regexp::VbRegExp re = detail::pageRegExp(rule.pattern);
    const int32_t wanted = rule.columns * rule.rows;
    std::vector<float> values;
    values.reserve(static_cast<size_t>(wanted));
    int32_t matchNo = -1;
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        // Counted before the tests, so a rejected number still holds its place in the triples:
        // matches 0 to 2 are used, 3 to 5 skipped, 6 to 8 used.
        ++matchNo;
        if (rule.everyOtherTriple && (matchNo / 3) % 2 != 0) return true;
        const float x = static_cast<float>(leadingNumber(text.mid(m.groupStart[0], m.groupLength[0])));
        if (!rule.accept(x)) return true;
        values.push_back(rule.share ? x / 100.0f : x);
        // False ends the search once the table is full, so further numbers on the page are
        // ignored.
        return static_cast<int32_t>(values.size()) < wanted;
    });
    GameTable t;
    t.columns = rule.columns;
    if (static_cast<int32_t>(values.size()) < wanted) return t;
    t.rows.assign(static_cast<size_t>(rule.rows), std::vector<float>(static_cast<size_t>(rule.columns)));
    // Values fill row by row: with four columns, value 13 goes to row 3, column 1.
    for (int32_t n = 0; n < wanted; ++n)
        t.rows[static_cast<size_t>(n / rule.columns)][static_cast<size_t>(n % rule.columns)] =
            values[static_cast<size_t>(n)];
    return t;
}

bool shareOk(float x) { return x / 100.0f > 0.0f && x / 100.0f <= 1.0f; }
bool oddsOk(float x) { return x > 1.0f && x <= 100.0f; }
// Unlike shareOk this accepts 0, so an outcome at 0% keeps its cell instead of letting later
// values move up into it.
bool percentOk(float x) { return x <= 100.0f; }

// A 3 x 14 game table as the issue record's outcome-by-match table.
model::SingleTable matchTable(const GameTable& t) {
    model::SingleTable out;
    if (t.isEmpty()) return out;
    out.dim(static_cast<int>(t.rows.size()));
    // The indices swap: a match is the row of the game table but the second index of the record's
    // table.
    for (size_t m = 0; m < t.rows.size(); ++m)
        for (int k = 0; k < 3; ++k) out(k, static_cast<int>(m)) = t.rows[m][static_cast<size_t>(k)];
    return out;
}

// The number must stand directly before a tag, so the vote rules remove percent signs first:
// ">12.5%<" becomes ">12.5<" and is stored as 0.125.
const QString kVotePattern = QStringLiteral("[\\n|>](\\d+?\\.\\d+?)<");

QString tableLines(const GameTable& t, int decimals, double factor) {
    QString out;
    for (const auto& row : t.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += QLatin1Char('\t');
            out += vb::FormatNumber(double(row[c]) * factor, decimals);
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

}  // namespace

// The mark of the survey pages.
static const QString& SurveyMark() {
    static const QString mark = QStringLiteral("新浪网调查");
    return mark;
}

QStringList GamePageMarkers() { return {SurveyMark(), OddsPortalDomain()}; }

int32_t DetectGamePageKind(const QString& page) {
    const auto has = [&](const QString& s) { return page.contains(s, Qt::CaseSensitive); };
    const QString& survey = SurveyMark();
    if (has(survey) && has(QStringLiteral("进球彩"))) return 1;
    if (has(QStringLiteral("6场半全场")) && has(survey)) return 2;
    if (has(OddsPortalDomain()) && has(QStringLiteral("<B>6场半全场</B>"))) return 3;
    if (has(QStringLiteral("<B>4场进球</B>")) && has(OddsPortalDomain())) return 4;
    return 0;
}

model::SingleTable ExtractOddsCells(const QString& page) {
    return matchTable(
        scan(page, {false, QStringLiteral(">(\\d{1,2}\\.\\d{1,2})<"), false, oddsOk, false, 3, 14}));
}

model::SingleTable ExtractCommaPercents(const QString& page) {
    return matchTable(
        scan(page, {false, QStringLiteral(",(\\d{1,2}\\.\\d{1,2})%"), false, percentOk, true, 3, 14}));
}

model::SingleTable ExtractFontPercents(const QString& page) {
    return matchTable(
        scan(page, {false, QStringLiteral("[>|\\n]([\\d|\\.]+?)%<\\/font>"), false, percentOk, true, 3, 14}));
}

GameTable ExtractGoalsVotes(const QString& page) {
    return scan(page, {true, kVotePattern, false, shareOk, true, 4, 8});
}

GameTable ExtractHalfFullVotes(const QString& page) {
    return scan(page, {true, kVotePattern, false, shareOk, true, 3, 12});
}

GameTable ExtractHalfFullOdds(const QString& page) {
    // With every second triple skipped, the 18 values need at least 33 matches on the page.
    return scan(page, {false, QStringLiteral("[\\n|>](\\d{1,2}\\.\\d{1,2})\\s"), true, oddsOk, false, 3, 6});
}

GameTable ExtractGoalsOdds(const QString& page) {
    return scan(page, {false, QStringLiteral("[\\n|>](\\d{1,2}\\.\\d{1,2})<"), false, oddsOk, false, 4, 8});
}

GameTable GoalsOddsToProb(const GameTable& odds) {
    GameTable empty;
    empty.columns = 4;
    if (odds.columns != 4 || odds.rows.size() != 8) return empty;
    GameTable p = empty;
    for (const auto& row : odds.rows) {
        if (row.size() != 4) return empty;
        const double o0 = row[0], o1 = row[1], o2 = row[2], o3 = row[3];
        // r works out as 1 / (1/o0 + 1/o1 + 1/o2 + 1/o3), the factor that scales the reciprocal
        // odds to a sum of 1. Odds 2, 4, 8, 8 give s = 512 and r = 1, hence 0.5, 0.25, 0.125 and
        // 0.125.
        const double s = o1 * o2 * o3 + o0 * o2 * o3 + o0 * o1 * o3 + o0 * o1 * o2;
        if (s == 0) return empty;
        const double r = o0 * o1 * o2 * o3 / s;
        // One implausible row discards the whole table. This also keeps a single zero among the
        // odds, which makes r 0, away from the divisions below.
        if (r < 0.5 || r > 1.5) return empty;
        const double p0 = r / o0, p1 = r / o1, p2 = r / o2;
        p.rows.push_back({float(p0), float(p1), float(p2), float(1.0 - p0 - p1 - p2)});
    }
    return p;
}

GamePageText GamePageTableText(const QString& page) {
    GamePageText out;
    const int32_t kind = DetectGamePageKind(page);
    GameTable t;
    switch (kind) {
        case 1:
            t = ExtractGoalsVotes(page);
            break;
        case 2:
            t = ExtractHalfFullVotes(page);
            break;
        case 3:
            t = ExtractHalfFullOdds(page);
            break;
        case 4:
            t = ExtractGoalsOdds(page);
            break;
        default:
            return out;
    }
    if (t.isEmpty()) return out;
    // Set only once the table is complete, so a recognised page with too few numbers returns the
    // same as an unknown one.
    out.kind = kind;
    if (kind == 1 || kind == 2) {
        out.text = tableLines(t, 1, 100.0);
    } else if (kind == 3) {
        out.text = tableLines(t, 2, 1.0);
    } else {
        // Each row already ends its line, so the extra break leaves a blank line between odds and
        // percentages. If the conversion gives no rows, the odds still appear.
        out.text = tableLines(t, 2, 1.0) + QStringLiteral("\r\n") + tableLines(GoalsOddsToProb(t), 1, 100.0);
    }
    return out;
}

}  // namespace web
