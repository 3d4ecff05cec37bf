/*
 * Turns two base issues into twelve patterns of 14 values for a target issue, then scores those
 * patterns against a result text or writes the chosen ones out as super-media lines.
 * BuildDiffSameTable makes the table, and ShowDiffSameEval and BuildDiffSameMedia read it together
 * with the window's inputs. Both take a criterion only when diffSameCriterionReady accepts it, so
 * the labels and the output follow the same choice. The settings functions work on the inputs
 * alone and need no table.
 */
#include "tools/genvariants/DiffSameEval.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "formats/IssueArraysAB.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLoaders.h"
#include "groups/PlanTexts.h"
#include "model/BetCodes.h"
#include "model/IssueChoiceArrays.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/CheckValues.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "tools/kit/IssueScope.h"

namespace genvariants {

namespace DiffSameEval_detail {

// Indexed by 3 x kind + set, the order in which BuildDiffSameTable stores its entries: index 7 is
// kind 2, set 1, the caption 赔率胜平负-相同. Reordering one without the other would put captions on the
// wrong patterns.
const char16_t* const kDiffSameCaptions[kDiffSameRows] = {
    u"票面胜平负-分歧：", u"票面胜平负-相同：", u"票面胜平负-综合：", u"票面首次末-分歧：",
    u"票面首次末-相同：", u"票面首次末-综合：", u"赔率胜平负-分歧：", u"赔率胜平负-相同：",
    u"赔率胜平负-综合：", u"赔率首次末-分歧：", u"赔率首次末-相同：", u"赔率首次末-综合：",
};

// The range of a fault text without its prefix ("E|" or "S|" in either case).
bool diffSameFaultRange(const QString& text, QChar letter, int32_t& min, int32_t& max) {
    // Only the given letter's prefix is taken out: with letter E, "E|0-1" and "e|0-1" both become
    // "0-1", while "S|0-1" goes to ParseRange with its prefix still on it.
    QString t = text;
    t.remove(QString(letter.toLower()) + u'|');
    t.remove(QString(letter.toUpper()) + u'|');
    return formats::ParseRange(t, min, max);
}

// Whether criterion c is evaluated and written: a full entry, its box chosen and both
// ranges readable.
bool diffSameCriterionReady(const DiffSameTable& table, const DiffSameInputs& in, int c, int32_t& minA,
                            int32_t& maxA, int32_t& minB, int32_t& maxB) {
    // complete() has to come first, because a table without entries cannot be indexed by c.
    if (!table.complete() || table.entries[size_t(c)].size() != size_t(model::kMatches)) return false;
    // A grey box (2) counts as not chosen here, though the settings text keeps it.
    if (in.checks[size_t(c)] != 1) return false;
    // Range A is not parsed at all when range B fails, so the four limits mean something only
    // after a true return.
    return formats::ParseRange(in.rangeB[size_t(c)], minB, maxB) &&
           formats::ParseRange(in.rangeA[size_t(c)], minA, maxA);
}

// Whether a listed issue's record (loaded when it never was) holds odds of 14 matches; the
// kinds written in choice ranks or in the favourite order need them on every issue.
bool diffSameHasOdds(int32_t issue) {
    const int32_t pos = model::IssuePosition(issue);
    // Loading works by position, not by issue number, and must come before RecordAt so that the
    // odds are there to be measured.
    if (pos < 0 || !formats::EnsureIssueLoaded(pos)) return false;
    const model::IssueRecord* r = model::RecordAt(pos);
    return r && model::coversMatches(r->Odds);
}

}  // namespace DiffSameEval_detail

using namespace DiffSameEval_detail;

QString DiffSameCaption(int c) {
    return c >= 0 && c < kDiffSameRows ? QString::fromUtf16(kDiffSameCaptions[c]) : QString();
}

QString DiffSameName(int c) {
    QString n = DiffSameCaption(c);
    // U+FF1A is the full-width colon that ends each caption. The bare name serves as the label of
    // a super-media line and as a media's author.
    n.remove(QChar(0xFF1A));
    return n;
}

DiffSameInputs::DiffSameInputs() {
    // With these defaults a pattern of 5 hits fails range A (3 to 4) but passes range B (2 to 5),
    // since both ends count as inside.
    rangeA.fill(QStringLiteral("3-4"));
    rangeB.fill(QStringLiteral("2-5"));
}

DiffSameTable BuildDiffSameTable(int32_t issueA, int32_t issueB, int32_t target) {
    // The conversions read each record at its own position; the scope puts the current issue
    // back whatever happens below.
    kit::IssueScope keep;
    DiffSameTable table;
    // Kind 0 needs only the results, so it serves as the test of both base issues. Returning
    // before the resize leaves complete() false, which the readers take as no table.
    if (formats::GetIssueArraysA(issueA, 0).empty() || formats::GetIssueArraysA(issueB, 0).empty())
        return table;
    // From here on the table counts as complete even if some entries stay empty; readers must
    // therefore check the size of each entry as well.
    table.entries.resize(size_t(kDiffSameRows));
    const bool odds = diffSameHasOdds(issueA) && diffSameHasOdds(issueB) && diffSameHasOdds(target);
    for (int32_t kind = 0; kind < 4; ++kind) {
        // Kinds 1 to 3 all depend on odds, so stopping at kind 1 leaves entries 3 to 11 empty and
        // keeps entries 0 to 2.
        if (kind > 0 && !odds) break;  // an issue without odds: empty entries
        const std::vector<int32_t> a = formats::GetIssueArraysA(issueA, kind);
        const std::vector<int32_t> b = formats::GetIssueArraysA(issueB, kind);
        std::vector<int32_t> diff, same, mixed;
        if (!model::SplitSameDiff(a, b, diff, same, mixed)) continue;  // no odds: empty entries
        // The three sets of a kind lie side by side: kind 2 fills entries 6, 7 and 8.
        table.entries[size_t(3 * kind)] = formats::GetIssueArraysB(diff, target, kind);
        table.entries[size_t(3 * kind + 1)] = formats::GetIssueArraysB(same, target, kind);
        table.entries[size_t(3 * kind + 2)] = formats::GetIssueArraysB(mixed, target, kind);
    }
    return table;
}

int32_t CountPatternHits(std::span<const int32_t> pattern, std::span<const int32_t> result) {
    int32_t hits = 0;
    // The shortest length bounds the loop, so an empty pattern or result gives 0 hits.
    const size_t n = std::min<size_t>({pattern.size(), result.size(), size_t(model::kMatches)});
    for (size_t i = 0; i < n; ++i)
        if (pattern[i] >= 0 && pattern[i] <= 2 && pattern[i] == result[i]) ++hits;
    return hits;
}

DiffSameView ShowDiffSameEval(const DiffSameTable& table, const DiffSameInputs& in,
                              const QString& resultText) {
    DiffSameView v;
    if (!table.complete()) return v;
    // An unreadable result text does not end the function: the patterns are still filled and all
    // labels stay empty.
    const std::optional<model::Stake> result = model::Str2Stake(resultText);
    int32_t faultsA = 0, faultsB = 0;
    for (int c = 0; c < kDiffSameRows; ++c) {
        const std::vector<int32_t>& e = table.entries[size_t(c)];
        // Set before the readiness test, so the patterns of criteria that are not chosen are shown
        // too.
        v.patterns[size_t(c)] = model::Stake2DashText(e);
        int32_t minA = 0, maxA = 0, minB = 0, maxB = 0;
        if (!result || !diffSameCriterionReady(table, in, c, minA, maxA, minB, maxB)) continue;
        const int32_t hits = CountPatternHits(e, *result);
        const bool inA = minA <= hits && hits <= maxA;
        const bool inB = minB <= hits && hits <= maxB;
        v.hits[size_t(c)] = QString::number(hits);
        v.evalA[size_t(c)] = inA ? QStringLiteral("√") : QStringLiteral("×");
        v.evalB[size_t(c)] = inB ? QStringLiteral("√") : QStringLiteral("×");
        // The two ranges are counted apart: 5 hits under the default ranges add a fault to A and
        // none to B.
        faultsA += inA ? 0 : 1;
        faultsB += inB ? 0 : 1;
    }
    if (result) {
        // Without a readable fault text the limits stay this wide, so that side cannot turn the
        // verdict to ×.
        int32_t minE = 0, maxE = 999999999, minS = 0, maxS = 999999999;
        if (!diffSameFaultRange(in.faultA, u'E', minE, maxE)) {
            // Set again so that the verdict does not depend on what a failed parse left in the two
            // limits.
            minE = 0;
            maxE = 999999999;
        }
        if (!diffSameFaultRange(in.faultB, u'S', minS, maxS)) {
            minS = 0;
            maxS = 999999999;
        }
        // With "E|0-1" and "S|0-0", one fault in A and none in B passes, while a single fault in B
        // fails.
        const bool ok = minE <= faultsA && faultsA <= maxE && minS <= faultsB && faultsB <= maxS;
        // Row 12 is the summary: its hits label carries the verdict and its other two labels the
        // fault counts.
        v.hits[kDiffSameRows] = ok ? QStringLiteral("√") : QStringLiteral("×");
        v.evalA[kDiffSameRows] = QString::number(faultsA);
        v.evalB[kDiffSameRows] = QString::number(faultsB);
    }
    return v;
}

DiffSameMedia BuildDiffSameMedia(const DiffSameTable& table, const DiffSameInputs& in, bool withMedia) {
    DiffSameMedia out;
    bool anyChosen = false;
    // A grey box passes this first test too; if no box is 1, the function ends further down with a
    // count of 0.
    for (int32_t v : in.checks) anyChosen = anyChosen || v != 0;
    if (!table.complete() || !anyChosen) return out;
    int32_t lo = 0, hi = 0;
    // Only whether the text reads matters here; lo and hi are not used, and the head keeps the
    // typed text or becomes empty.
    const QString headE = diffSameFaultRange(in.faultA, u'E', lo, hi) ? in.faultA : QString();
    const QString headS = diffSameFaultRange(in.faultB, u'S', lo, hi) ? in.faultB : QString();
    QStringList lines;
    for (int c = 0; c < kDiffSameRows; ++c) {
        int32_t minA = 0, maxA = 0, minB = 0, maxB = 0;
        if (!diffSameCriterionReady(table, in, c, minA, maxA, minB, maxB)) continue;
        const std::vector<int32_t>& e = table.entries[size_t(c)];
        // The ranges go in as typed, A before B, for example "3-4|2-5".
        lines << groups::SuperMediaLine(DiffSameName(c), model::Stake2HashText(e),
                                        in.rangeA[size_t(c)] + u'|' + in.rangeB[size_t(c)]);
        if (withMedia) {
            model::cQuarnelby m = model::MediaFromItems(e);
            m.setName(QStringLiteral("大赢家超级媒体"));
            // All media share one name, so the author field is what tells which criterion each
            // came from.
            m.setAuthor(DiffSameName(c));
            out.media.push_back(std::move(m));
        }
    }
    // Counted from the lines, so the count is the same whether or not media were asked for.
    out.count = int32_t(lines.size());
    // Without a criterion line the text stays empty instead of holding only the fault heads.
    if (out.count == 0) {
        out.media.clear();
        return out;
    }
    out.text = groups::SuperMediaFileText(headE, headS, lines);
    return out;
}

QString DiffSameChecksText(const std::array<int32_t, kDiffSameRows>& checks) {
    QStringList parts;
    for (int32_t v : checks) parts << QString::number(v);
    return parts.join(u'~');
}

// The line order (checks, ranges A, ranges B, fault A, fault B) is the one ApplyDiffSameSettings
// reads by index. The last CR LF matters as well: it yields the sixth piece which that function
// insists on.
QString DiffSameSettingsText(const DiffSameInputs& in) {
    const QStringList a(in.rangeA.begin(), in.rangeA.end());
    const QStringList b(in.rangeB.begin(), in.rangeB.end());
    const QString& crlf = text::kCrLf;
    return DiffSameChecksText(in.checks) + crlf + a.join(u'~') + crlf + b.join(u'~') + crlf + in.faultA +
           crlf + in.faultB + crlf;
}

bool ApplyDiffSameSettings(const QString& text, DiffSameInputs& in, int32_t* stoppedAt) {
    // Set before any return, so the caller finds -1 after a refused text too.
    if (stoppedAt) *stoppedAt = -1;
    if (text.isEmpty()) return false;
    const QStringList lines = text::splitLineEnds(text);
    if (lines.size() != 6) return false;
    if (const auto pieces = settings::ParseParts(lines[0], kDiffSameRows)) {
        for (int i = 0; i < kDiffSameRows; ++i) {
            const std::optional<int32_t> v = settings::ParseCheckValue(pieces->at(i));
            // Values go straight into `in` and are not rolled back: a bad piece 4 leaves boxes 0
            // to 3 changed. The return is still true, so only stoppedAt tells this case from a
            // full apply.
            if (!v) {
                if (stoppedAt) *stoppedAt = i;
                return true;
            }
            in.checks[size_t(i)] = *v;
        }
    }
    // The range texts are stored unchecked; one that does not read later makes its criterion not
    // ready.
    if (const auto parts = settings::ParseParts(lines[1], kDiffSameRows))
        for (int i = 0; i < kDiffSameRows; ++i) in.rangeA[size_t(i)] = parts->at(i);
    if (const auto parts = settings::ParseParts(lines[2], kDiffSameRows))
        for (int i = 0; i < kDiffSameRows; ++i) in.rangeB[size_t(i)] = parts->at(i);
    in.faultA = lines[3];
    in.faultB = lines[4];
    return true;
}

}  // namespace genvariants
