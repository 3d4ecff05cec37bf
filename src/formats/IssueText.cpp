/*
 * Turns the published text of an issue into record fields, one line at a time. ParseIssueText
 * normalises separators and line ends, resets most of the record, then lets ParseIssueLine
 * classify each line and stores what it hands back. The classifier runs its tests in a fixed order
 * and the first match wins, so a line that fails one test can still be taken by a later one. The
 * per-kind counters double as row numbers: the n-th odds line belongs to the n-th match, whatever
 * other kinds of line stand between.
 */
#include "formats/IssueText.h"

#include <cfloat>
#include <cmath>

#include "model/BetCodes.h"
#include "model/OutcomeTable.h"
#include "platform/script/Lexer.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace formats {
namespace {

constexpr int kRows = model::kMatches;

// CSng: a value beyond the Single range overflows (error 6).
float toSingle(double v) {
    // Infinities and NaN pass through unchanged; only a finite value that is too large raises, and
    // ParseIssueLine turns that into IssueLineFailed.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) vb::raise(6);
    return static_cast<float>(v);
}

bool isNumeric(const QString& s) { return vb::IsNumeric(s); }

// Fixture halves: 2 to 6 characters, blanks included, and not a number.
bool isTeamName(const QString& s) { return s.size() >= 2 && s.size() <= 6 && !isNumeric(s); }

int32_t parseLine(const QString& line, std::vector<int32_t>& prizes, std::array<float, 3>& numbers,
                  QStringList& texts, double& date) {
    if (line.isEmpty()) return IssueLineEmpty;

    // A line shorter than two characters is compared with "12" appended.
    const QString key = (line + QStringLiteral("12")).left(2).toUpper();
    const QString colonTail = util::LastField(line, QStringLiteral(":"));
    if (key == QStringLiteral("竞猜")) {
        texts = QStringList{colonTail};
        return IssueLineTitle;
    }
    if (key == QStringLiteral("截止")) {
        double d = 0;
        // A tail that is not a date does not end the search: the line goes on to the tests below.
        if (script::parseDateText(colonTail, d)) {
            date = d;
            return IssueLineClose;
        }
    }
    if ((key == QStringLiteral("NO") || key == QStringLiteral("通知")) && !colonTail.isEmpty()) {
        texts = QStringList{colonTail};
        return IssueLineNotice;
    }

    const QStringList halves = line.split(QLatin1Char('-'));
    // Exactly one "-" is allowed, so a date such as 2010-05-01 gives three parts and is no
    // fixture.
    if (halves.size() == 2 && isTeamName(halves[0]) && isTeamName(halves[1])) {
        texts = halves;
        return IssueLineFixture;
    }

    const QStringList fields = line.split(QLatin1Char(','));
    if ((fields.size() == 7 || fields.size() == 8) &&
        std::all_of(fields.begin(), fields.end(), [](const QString& f) { return isNumeric(f); })) {
        // Filled apart from the caller's vector, so a number that raises in CLng leaves prizes as
        // it was.
        std::vector<int32_t> values;
        values.reserve(static_cast<size_t>(fields.size()));
        for (const QString& f : fields) values.push_back(vb::CLng(*vb::parseNumber(f)));
        prizes = std::move(values);
        return IssueLinePrizes;
    }

    const QStringList triple = line.split(QLatin1Char(' '));
    // The "." is required: "2.10 3.25 3.40" gets as far as the kind test, while "3 1 0" does not.
    if (triple.size() == 3 && line.contains(QLatin1Char('.')) &&
        std::all_of(triple.begin(), triple.end(), [](const QString& f) { return isNumeric(f); })) {
        std::array<float, 3> v{};
        for (int i = 0; i < 3; ++i) v[i] = toSingle(*vb::parseNumber(triple[i]));
        const int16_t kind = model::OddsTripleKind(v[0], v[1], v[2]);
        // The three values themselves decide between odds and percentages; any other kind falls
        // through to the tests below with numbers untouched.
        if (kind == 1 || kind == 2) {
            numbers = v;
            return kind == 1 ? IssueLineOdds : IssueLineVotes;
        }
    }

    if (model::Str2WildStake(line)) {
        texts = QStringList{line};
        return IssueLineResult;
    }

    if (line.size() < 10) return IssueLineOther;
    // In "2010123 竞猜" the issue number fills characters 0 to 6 and the keyword characters 8 and 9.
    // Character 7 is not checked.
    if (line.mid(8, 2) == QStringLiteral("竞猜")) {
        const auto issue = vb::parseNumber(line.left(7));
        if (issue && *issue >= 2007001 && *issue <= 2999999) {
            texts = QStringList{line};
            return IssueLineOtherIssue;
        }
    }
    return IssueLineOther;
}

}  // namespace

int32_t ParseIssueLine(const QString& line, std::vector<int32_t>& prizes, std::array<float, 3>& numbers,
                       QStringList& texts, double& date) {
    // A VB error costs only the line that raised it; the caller goes on with the next one.
    try {
        return parseLine(line, prizes, numbers, texts, date);
    } catch (const vb::Error&) {
        return IssueLineFailed;
    }
}

std::vector<int32_t> ParseIssueText(const QString& source, model::IssueRecord& record) {
    QString text = source;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QChar(0xFF1A), QLatin1Char(':'));  // "："
    text.replace(QChar(0xFF0D), QLatin1Char('-'));  // "－"
    // CR LF must go before the lone CR: the other way round each line end would become two LFs and
    // add an empty line to the counts.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Leaves before the resets below, so an empty text changes nothing in the record.
    if (text.isEmpty()) return {};

    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<int32_t> counts(kIssueLineKinds, 0);
    record.Teams.dim(kRows);
    record.Odds.dim(kRows);
    record.Votes.dim(kRows);
    record.Prizes.assign(8, 0);
    record.CloseDate = 0;
    record.Title.clear();

    std::vector<int32_t> prizes;
    std::array<float, 3> numbers{};
    QStringList texts;
    for (const QString& line : lines) {
        double date = 0;
        const int32_t kind = ParseIssueLine(line, prizes, numbers, texts, date);
        switch (kind) {
            case IssueLineTitle:
                record.Title = texts.value(0);
                break;
            case IssueLineClose:
                record.CloseDate = date;
                break;
            case IssueLineFixture:
            case IssueLineOdds:
            case IssueLineVotes: {
                // The counter is raised only after the switch, so it still holds the number of
                // earlier lines of this kind: 0 for the first.
                const int row = counts[static_cast<size_t>(kind)];
                if (row >= kRows) break;  // beyond the fourteenth: counted, not used
                if (kind == IssueLineFixture) {
                    record.Teams(0, row) = texts.value(0);
                    record.Teams(1, row) = texts.value(1);
                } else if (kind == IssueLineOdds) {
                    for (int r = 0; r < 3; ++r) record.Odds(r, row) = numbers[static_cast<size_t>(r)];
                } else {
                    // A line's 45.5 is stored as 0.455.
                    for (int r = 0; r < 3; ++r)
                        record.Votes(r, row) = numbers[static_cast<size_t>(r)] / 100.0f;
                }
                break;
            }
            case IssueLineResult: {
                // The classifier hands back only the line, so it is converted again here. A later
                // result line replaces an earlier one.
                const auto stake = model::Str2WildStake(texts.value(0));
                if (stake) record.Results.assign(stake->begin(), stake->end());
                break;
            }
            case IssueLinePrizes:
                // Seven numbers fill entries 0 to 6; entry 7 stays 0 unless an earlier line of
                // eight has set it.
                if (prizes.size() == 7) {
                    std::copy(prizes.begin(), prizes.end(), record.Prizes.begin());
                } else if (prizes.size() == 8) {
                    // The order of the result file's prize line: sales, any-9 sales, then
                    // the six counts and amounts.
                    record.Prizes[0] = prizes[0];
                    // A line a,b,c,d,e,f,g,h is stored as a,c,d,e,f,g,h,b: the second number moves
                    // to the end and the six after it move down one.
                    for (int i = 1; i <= 6; ++i)
                        record.Prizes[static_cast<size_t>(i)] = prizes[static_cast<size_t>(i) + 1];
                    record.Prizes[7] = prizes[1];
                }
                break;
            case IssueLineNotice:
                record.Notice = texts.value(0);
                break;
            case IssueLineOtherIssue:
                record.OtherIssues += texts.value(0) + QStringLiteral("\r\n");
                break;
            default:
                break;
        }
        // A failed line is -1 and must not be used as an index. The highest kind, 20, is the last
        // of the 21 entries.
        if (kind >= 0) ++counts[static_cast<size_t>(kind)];
    }
    return counts;
}

}  // namespace formats
