/*
 * Carries match data from odds files to the table that random draws are made from. LoadOddsTable
 * normalises a text, regroups its numbers with OddsTextToRows, turns each usable row into shares
 * and lifts zeros, which matters because BuildOutcomeTable refuses a share of exactly 0.
 * BuildOutcomeTable then optionally reverses and enhances a copy of the shares before filling 1000
 * entries per match, and SelectMatchDraws can narrow the result to chosen matches. OddsToPl and
 * EuroOddsSection go the other way, from shares to odds and from odds to text. The counting and
 * base-15 helpers at the end stand apart from this path.
 */
#include "model/OutcomeTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "model/OddsConvert.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"

namespace model {

std::uint64_t DrawTable::nextStamp() {
    // Stamps start at 1. Relaxed order is enough, because the atomic increment alone keeps them
    // distinct across threads and no other data is published through it.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

DrawTable OutcomeTable;
bool IntReverse = false;
bool IntEnhanced = false;

int16_t OddsTripleKind(float a, float b, float c) {
    const float s = a * b + a * c + b * c;
    if (s == 0.0f) return 0;
    const float sum = a + b + c;
    // Percentages are tested first because a row can pass both tests: 1.05, 8, 91 sums to 100.05
    // and also has a payout ratio of about 0.92, and it counts as percentages.
    if (sum >= 99.0f && sum <= 101.0f) return 2;
    const float r = a * b * c / s;
    return (r >= 0.5f && r <= 1.5f) ? 1 : 0;
}

// Finds the middle value and swaps the other two, so 0.5, 0.3, 0.2 becomes 0.2, 0.3, 0.5. The last
// branch is the case where x0 is the middle one.
void ReverseShares(float& x0, float& x1, float& x2) {
    auto between = [](float v, float a, float b) { return (v >= a && v <= b) || (v >= b && v <= a); };
    if (between(x1, x0, x2))
        std::swap(x0, x2);
    else if (between(x2, x0, x1))
        std::swap(x0, x1);
    else
        std::swap(x1, x2);
}

// On a tie for the favourite, p3 goes before p0 and p0 before p1. Shares 0.5, 0.3, 0.2 become
// about 0.583, 0.25, 0.167.
void EnhanceProb(float& p3, float& p1, float& p0) {
    float* fav;
    float* x;
    float* y;
    if (p3 >= p1 && p3 >= p0) {
        fav = &p3, x = &p1, y = &p0;
    } else if (p0 >= p1 && p0 >= p3) {
        fav = &p0, x = &p3, y = &p1;
    } else {
        fav = &p1, x = &p3, y = &p0;
    }
    const double p = 100.0 * double(*fav);
    const float s = float(((7.0 * p - 100.0) / 3.0 - p * p / 100.0) / 100.0);
    *fav = s;
    const float xy = *x + *y;
    // Nothing to share out in proportion, and the division below would be by zero; the favourite
    // has already been replaced at this point.
    if (xy == 0.0f) return;
    const float nx = (1.0f - s) * *x / xy;
    *x = nx;
    *y = 1.0f - s - nx;
}

DrawTable BuildOutcomeTable(const OutcomeShares& shares, QString* why) {
    return BuildOutcomeTable(shares, IntReverse, IntEnhanced, why);
}

DrawTable BuildOutcomeTable(const OutcomeShares& input, bool reverse, bool enhanced, QString* why) {
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return DrawTable();
    };
    if (input.Matches() != 14) return refuse(QStringLiteral("概率表不是14场，无法建立抽签表"));
    for (int m = 0; m < 14; ++m)
        for (int o = 0; o < 3; ++o)
            if (input(o, m) == 0.0f)
                return refuse(QStringLiteral("第%1场有为0的概率，无法建立抽签表").arg(m + 1));

    OutcomeShares s = input;
    // The reversal comes first, so the lift applies to the favourite that results from it.
    if (reverse)
        for (int m = 0; m < 14; ++m) ReverseShares(s(0, m), s(1, m), s(2, m));
    if (enhanced)
        for (int m = 0; m < 14; ++m) EnhanceProb(s(0, m), s(1, m), s(2, m));

    std::array<int, 14 * 3> counts{};
    for (int m = 0; m < 14; ++m) {
        // The products are single precision, as the shares are.
        const float f0 = 1000.0f * s(0, m);
        const float f1 = 1000.0f * s(1, m);
        // Checked before the conversion to int, which is undefined for NaN, infinities and values
        // out of range.
        if (!std::isfinite(f0) || !std::isfinite(f1) || std::fabs(f0) > 1e6f || std::fabs(f1) > 1e6f)
            return refuse(QStringLiteral("第%1场的概率无效，无法建立抽签表").arg(m + 1));
        const int c0 = int(std::nearbyint(f0));
        const int c1 = int(std::nearbyint(f1));
        // The last outcome takes the remainder, so each match fills exactly 1000 entries whatever
        // the rounding: 0.4567 and 0.3 give 457, 300 and 243.
        const int c2 = 1000 - c0 - c1;
        if (c0 < 0 || c1 < 0) return refuse(QStringLiteral("第%1场有负的概率，无法建立抽签表").arg(m + 1));
        if (c2 < 0) return refuse(QStringLiteral("第%1场的概率之和超过1，无法建立抽签表").arg(m + 1));
        counts[size_t(m * 3)] = c0;
        counts[size_t(m * 3 + 1)] = c1;
        counts[size_t(m * 3 + 2)] = c2;
    }

    DrawTable table(kDrawTableSize);
    int16_t* out = table.data();
    // One pointer runs through the whole table, so match m starts at m * 1000 only because the
    // counts of each earlier match sum to 1000. Match 2 with outcome 1 is stored as 33.
    for (int m = 0; m < 14; ++m)
        for (int o = 0; o < 3; ++o) out = std::fill_n(out, counts[size_t(m * 3 + o)], int16_t(m * 16 + o));
    return table;
}

bool SelectMatchDraws(DrawTable& table, const std::vector<int32_t>& matches) {
    const size_t n = matches.size();
    if (n < 1 || n > 14) return false;
    // The whole list is checked before anything is built, which is why a refusal leaves the table
    // untouched.
    for (int32_t m : matches)
        if (m < 0 || m > 13 || size_t(m + 1) * kDrawsPerMatch > table.size()) return false;
    // Built apart from the source because the list may be in any order or repeat a match, so
    // writing in place could overwrite a block still to be read.
    DrawTable narrowed(n * kDrawsPerMatch);
    int16_t* out = narrowed.data();
    for (size_t j = 0; j < n; ++j) {
        const int16_t* in = table.data() + size_t(matches[j]) * kDrawsPerMatch;
        // The low four bits keep the outcome and the match part is replaced by the list position:
        // with matches {5, 2}, entry 81 (5 * 16 + 1) becomes 1.
        for (int e = 0; e < kDrawsPerMatch; ++e) *out++ = int16_t(int(j) * 16 + (in[e] & 15));
    }
    table = std::move(narrowed);
    return true;
}

QString OddsTextToRows(const QString& text) {
    static const QRegularExpression re(QStringLiteral("(\\d{1,2}\\.\\d{1,2})(?:#|\\r\\n)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList numbers;
    for (auto it = re.globalMatch(text); it.hasNext();) numbers << it.next().captured(1);
    // 42 is three numbers for each of 14 matches. When the count is not a multiple of 3, the
    // leftover numbers end in a space and not in a line end.
    if (numbers.size() < 42) return text;
    QString out;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        out += numbers[i];
        out += (i % 3 == 2) ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    return out;
}

// The three tests run in turn and see each other's changes: 1, 0, 0 becomes 0.999, 0.001, 0 and
// then 0.998, 0.001, 0.001, so the sum is kept.
void LiftZeroShares(OutcomeShares& t) {
    for (int m = 0; m < t.Matches(); ++m) {
        float& s3 = t(0, m);
        float& s1 = t(1, m);
        float& s0 = t(2, m);
        if (s3 == 0.0f) {
            s3 = 0.001f;
            (s0 >= s1 ? s0 : s1) -= 0.001f;
        }
        if (s1 == 0.0f) {
            s1 = 0.001f;
            (s3 >= s0 ? s3 : s0) -= 0.001f;
        }
        if (s0 == 0.0f) {
            s0 = 0.001f;
            (s3 >= s1 ? s3 : s1) -= 0.001f;
        }
    }
}

OutcomeShares LoadOddsTable(const QString& path) {
    OutcomeShares result;
    if (!QFileInfo(path).isFile()) return result;
    bool ok = false;
    QString text = text::readText(path, &ok);
    if (!ok || text.isEmpty()) return result;

    // Line ends are read as CR LF whatever the file holds. A row is a line with its end: a
    // last line without one is no row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF has become a single LF by now; otherwise this would turn one line end into two.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    text.remove(QLatin1Char('%'));
    text.remove(QChar(0xFF05));  // full-width percent
    // A "#" before the line end would keep the row pattern below from matching.
    text.replace(QStringLiteral("#\r\n"), QStringLiteral("\r\n"));
    text = OddsTextToRows(text);

    // Each number needs a decimal point. The bar inside the brackets is a literal separator, and
    // \s also takes line ends, so three numbers on consecutive lines form a row too.
    static const QRegularExpression row(
        QStringLiteral("(\\d+\\.\\d+)[\\t|\\s]+(\\d+\\.\\d+)[\\t|\\s]+(\\d+\\.\\d+)[\\t|\\s]*\\r\\n"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<std::array<float, 3>> rows;
    // Rows that fit none of the three kinds are skipped without counting towards the 14.
    for (auto it = row.globalMatch(text); it.hasNext() && rows.size() < 14;) {
        const QRegularExpressionMatch m = it.next();
        const float x = m.captured(1).toFloat();
        const float y = m.captured(2).toFloat();
        const float z = m.captured(3).toFloat();
        const float s = x + y + z;
        // For shares and percentages the middle value is recomputed as the remainder, so 45.0,
        // 30.1, 25.0 gives 0.45, 0.30, 0.25.
        if (s >= 0.99f && s <= 1.01f) {
            rows.push_back({x, 1.0f - x - z, z});
        } else if (s >= 99.0f && s <= 101.0f) {
            rows.push_back({x / 100.0f, 1.0f - x / 100.0f - z / 100.0f, z / 100.0f});
        } else if (auto p = OddsTriple2Prob(x, y, z)) {
            rows.push_back(*p);
        }
    }
    if (rows.size() < 14) return result;
    result.dim(14);
    for (int m = 0; m < 14; ++m)
        for (int o = 0; o < 3; ++o) result(o, m) = rows[size_t(m)][size_t(o)];
    LiftZeroShares(result);
    return result;
}

std::array<float, 3> OddsRowToPl(float a, float b, float c) {
    float k = 0.9f;
    for (float v : {a, b, c})
        if (v >= 0.9f) k = v * 1.01f;
    std::array<float, 3> odds{};
    const float v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) odds[size_t(i)] = (v[i] > 0.0f && v[i] < 1.0f) ? k / v[i] : 0.0f;
    return odds;
}

OutcomeShares OddsToPl(const OutcomeShares& shares) {
    OutcomeShares odds(shares.Matches());
    for (int m = 0; m < shares.Matches(); ++m) {
        const auto r = OddsRowToPl(shares(0, m), shares(1, m), shares(2, m));
        for (int o = 0; o < 3; ++o) odds(o, m) = r[size_t(o)];
    }
    return odds;
}

namespace {
// Two decimals (halves away from zero), a leading zero and "," between groups of three
// digits.
QString formatTwoDecimals(double v) {
    QString s = QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative) s.remove(0, 1);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    // Works from the right, so an insertion does not shift the positions still to come. The sign
    // was removed first, or -123.00 would get a comma after the minus.
    for (qsizetype i = point - 3; i > 0; i -= 3) s.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + s : s;
}
}  // namespace

QString EuroOddsSection(const OutcomeShares& odds, const QString& name) {
    if (odds.isEmpty()) return QString();
    QString out = QStringLiteral("[欧洲赔率]\r\n") + name + QLatin1Char('=');
    for (int m = 0; m < odds.Matches(); ++m)
        for (int o = 0; o < 3; ++o) out += formatTwoDecimals(double(odds(o, m))) + QLatin1Char('#');
    return out;
}

// The arguments may come in either order: 3 and 14 give 14 * 13 * 12 / 6 = 364. Dividing once at
// the end avoids fractional intermediate values.
int32_t Combin(int32_t a, int32_t b) {
    if (a == 0 || b == 0) return 1;
    const int32_t n = std::max(a, b);
    const int32_t r = std::min(a, b);
    double num = 1.0, den = 1.0;
    for (int32_t i = 0; i < r; ++i) {
        num *= double(n - i);
        den *= double(i + 1);
    }
    return vb::CLng(num / den);
}

std::array<int32_t, 7> UnpackBase15(int32_t value) {
    std::array<int32_t, 7> digits{};
    int32_t power = 11390625;  // 15^6
    for (int i = 0; i < 7; ++i) {
        // 240 unpacks to 0, 0, 0, 0, 1, 1, 0. The remainder also drops anything from 15^7 upwards
        // out of the first digit.
        digits[size_t(i)] = (value / power) % 15;
        power /= 15;
    }
    return digits;
}

int32_t PackBase15(const std::vector<int32_t>& digits) {
    if (digits.size() != 7) return -1;
    // Digits are not limited to 0..14, so the sum is kept in 64 bits and checked before narrowing;
    // error 6 is VB's "Overflow".
    int64_t sum = 0;
    int64_t power = 11390625;
    for (int i = 0; i < 7; ++i) {
        sum += int64_t(digits[size_t(i)]) * power;
        power /= 15;
    }
    if (sum > INT32_MAX || sum < INT32_MIN) vb::raise(6);
    return int32_t(sum);
}

}  // namespace model
