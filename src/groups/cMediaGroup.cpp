/*
 * Stores media as rows of 14 outcome masks with names and authors, and measures bets against all
 * rows at once. AddMedia and AddItems check their input, make room, append to three parallel lists
 * and then update running totals per match. Averages and expectations read those totals, while
 * Distribute turns each row into a pattern of hits and looks the measure up in a byte table shared
 * by the whole process. That table must be put in place by LoadDistTable or SetDistTable first,
 * except for the average of hits. The text methods write the masks as stored or remapped to
 * another order of outcomes.
 */
#include "groups/cMediaGroup.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/IssueTable.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"

namespace groups {

namespace {

const QString kOldGroupSource = QStringLiteral("QuarnelbyCenter.cMediaGroup");
const QString kTab = QStringLiteral("\t");
const QString kAnonymous = QStringLiteral("佚名");
const QString kXTail = QStringLiteral("|0-14|0-14|保留");

// ---- the distribution table ----

std::vector<uint8_t>& distTable() {
    // An empty vector stands for "not loaded"; DistTableLoaded tests nothing else.
    static std::vector<uint8_t> t;
    return t;
}

[[noreturn]] void raiseNoTable() {
    vb::raise(9, kOldGroupSource,
              QStringLiteral("下标越界：分布表未载入（缺少文件 %1）。").arg(DistTableFile()));
}

// ---- text forms of masks ----

void appendPlain(QString& out, std::span<const uint8_t> masks) {
    for (size_t j = 0; j < masks.size(); ++j) {
        if (j) out += u'-';
        out += model::MaskTable(masks[j]).Text;
    }
}

void appendCompact(QString& out, std::span<const uint8_t> masks) {
    for (const uint8_t m : masks) out += model::MaskTable(m).Compact;
}

// The placeholder for an unknown author counts as no author, so such a row is written without its
// name and author columns.
bool showsAuthor(const QString& name, const QString& author) {
    return !name.isEmpty() && !author.isEmpty() && author != kAnonymous;
}

}  // namespace

QString DistTableFile() { return app::SideFile(QStringLiteral("dist")); }

bool DistTableLoaded() { return !distTable().empty(); }

bool LoadDistTable() {
    if (DistTableLoaded()) return true;
    try {
        const QString path = DistTableFile();
        if (!text::fileExistsCi(path)) return false;
        QFile f(text::resolveCi(app::AppFolder(), QStringLiteral("QuarnelbyCenter.dist")));
        if (!text::openForReading(f)) return false;
        // The table is the file's first 1,376,256 bytes; a shorter file is no table.
        if (f.size() < kDistTableBytes) return false;
        const QByteArray bytes = f.read(kDistTableBytes);
        if (bytes.size() != kDistTableBytes) return false;
        // The bytes become the shared table only after a full read, so a failed load leaves the
        // state at "not loaded". Exceptions also end as false, which lets callers treat a missing
        // table as an ordinary case.
        std::vector<uint8_t> t(bytes.begin(), bytes.end());
        distTable() = std::move(t);
    } catch (...) {
        return false;
    }
    return DistTableLoaded();
}

bool SetDistTable(std::vector<uint8_t> bytes) {
    // The size is the one thing checked here; a byte above 14 shows up later as error 9 in
    // Distribute. A refused table leaves the current one in place.
    if (bytes.size() != static_cast<size_t>(kDistTableBytes)) return false;
    distTable() = std::move(bytes);
    return true;
}

// After this, measures that need the table raise error 9 until it is set or loaded again.
void UnloadDistTable() { distTable() = {}; }

uint8_t DistTableValue(int32_t measure, int32_t pattern, int32_t n) {
    if (!DistTableLoaded()) raiseNoTable();
    if (measure < 0 || measure >= kDistMeasures || pattern < 0 || pattern >= kDistPatterns || n < 1 ||
        n > model::kMatches)
        vb::raise(9, kOldGroupSource);
    // The measure varies fastest, then the hit pattern, then the number of matches n. Measure 3,
    // pattern 5 and n = 2 give 3 + 6 * (5 + 16384) = 98337. Distribute walks the same layout by
    // pointer, so the two must change together.
    return distTable()[static_cast<size_t>(measure) + 6u * (static_cast<size_t>(pattern) + 16384u * (n - 1))];
}

// ---- records ----

size_t cMediaGroup::slot(int32_t Index) const {
    // Callers count records from 1. An empty group has no valid index, so any access to it raises
    // error 9.
    if (Index < 1 || Index > Count()) vb::raise(9, kOldGroupSource);
    return static_cast<size_t>(Index - 1);
}

const QString& cMediaGroup::Name(int32_t Index) const { return names_[slot(Index)]; }
const QString& cMediaGroup::Author(int32_t Index) const { return authors_[slot(Index)]; }

std::vector<uint8_t> cMediaGroup::Items(int32_t Index) const {
    const auto& m = items_[slot(Index)];
    return std::vector<uint8_t>(m.begin(), m.end());
}

std::vector<uint8_t> cMediaGroup::MediaItems(int32_t Index, QString& szName, QString& szAuthor) const {
    const size_t i = slot(Index);
    szName = names_[i];
    szAuthor = authors_[i];
    return std::vector<uint8_t>(items_[i].begin(), items_[i].end());
}

void cMediaGroup::grow() {
    // capacity_ is a logical size that grows in steps of allocationSize_ and is separate from the
    // capacity of the vectors. With a step of 10, a group holding 20 of 20 goes to 30.
    if (Count() < capacity_) return;
    // A step below 1 cannot make room: the append fails before anything changes.
    if (allocationSize_ < 1) vb::raise(9, kOldGroupSource);
    // The sum is formed in 64 bits and capped, because the step could otherwise overflow a 32-bit
    // capacity.
    capacity_ = static_cast<int32_t>(
        std::min<int64_t>(int64_t(capacity_) + allocationSize_, std::numeric_limits<int32_t>::max()));
    // Small growth steps still grow the storage geometrically, so a group filled one record
    // at a time costs linear time.
    if (static_cast<size_t>(capacity_) > items_.capacity()) {
        const size_t want =
            std::max(static_cast<size_t>(capacity_), items_.capacity() + items_.capacity() / 2);
        // The three lists are reserved to the same size before the caller appends, since one index
        // must address the same record in all of them.
        items_.reserve(want);
        names_.reserve(want);
        authors_.reserve(want);
    }
}

void cMediaGroup::account(const model::MaskItems& m) {
    // The amount is the product of the choices per match, that is, the number of single bets the
    // row covers: one match with 2 choices, one with 3 and the rest with 1 give 6. The largest
    // product, 3 to the 14th power or 4782969, fits 32 bits.
    int32_t amount = 1;
    for (int j = 0; j < model::kMatches; ++j) {
        const uint8_t mask = m[size_t(j)];
        // Bits 0, 1 and 2 of a mask stand for outcomes 0, 1 and 2, so resultCounts_[s][j] is the
        // number of rows that a bet with outcome s at match j hits.
        resultCounts_[0][size_t(j)] += mask & 1;
        resultCounts_[1][size_t(j)] += (mask >> 1) & 1;
        resultCounts_[2][size_t(j)] += (mask >> 2) & 1;
        const int32_t f = model::MaskCount[mask];
        // An empty mask is skipped and does not turn the whole amount into 0.
        if (f > 0) {
            amount *= f;
            resultSums_[size_t(j)] += f;
        }
    }
    minAmount_ = std::min(minAmount_, amount);
    maxAmount_ = std::max(maxAmount_, amount);
}

void cMediaGroup::AddMedia(const model::cQuarnelby& media) {
    // Tested before grow, so a media without items leaves the group unchanged.
    if (!media.hasItems()) vb::raise(9, kOldGroupSource);
    grow();
    const model::MaskItems& m = media.masks();
    items_.push_back(m);
    names_.push_back(media.Name());
    authors_.push_back(media.Author());
    account(m);
}

void cMediaGroup::AddItems(std::span<const uint8_t> lItems) {
    if (lItems.size() != static_cast<size_t>(model::kMatches)) vb::raise(9, kOldGroupSource);
    model::MaskItems m{};
    for (int j = 0; j < model::kMatches; ++j) {
        // A mask has three bits, and account uses it as an index into tables of eight entries. All
        // 14 items are checked before anything is stored.
        if (lItems[size_t(j)] > 7) vb::raise(9, kOldGroupSource);
        m[size_t(j)] = lItems[size_t(j)];
    }
    grow();
    items_.push_back(m);
    // Empty texts keep the name and author lists in step with the items.
    names_.emplace_back();
    authors_.emplace_back();
    account(m);
}

void cMediaGroup::Clear() {
    // Records, totals and chosen matches are reset; the group's own name, file name and growth
    // step are not touched.
    capacity_ = 0;
    items_ = {};
    names_ = {};
    authors_ = {};
    resultCounts_ = {};
    resultSums_ = {};
    // Minimum and maximum start crossed, so the first record sets both. Range recognises an empty
    // group by the maximum still being below the minimum.
    minAmount_ = model::kStakeCount;
    maxAmount_ = 0;
    games_.assign(model::kMatches, 0);
    for (int j = 0; j < model::kMatches; ++j) games_[size_t(j)] = j;
}

// ---- names ----

QString cMediaGroup::Name() const {
    // A name that was set wins; otherwise it is derived from the file name.
    if (!name_.isEmpty()) return name_;
    if (filename_.isEmpty()) return {};
    // Separators are unified first so that splitting at "/" also works for a path written with
    // backslashes; "c/d/a.zsm" ends up as "a".
    const QString last = text::normalizeSeparators(filename_).section(u'/', -1);
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(QStringLiteral("\\.txt|\\.zsm"));
    return re.Replace(last, QString());
}

QString cMediaGroup::GamesList() const {
    QString out;
    for (size_t i = 0; i < games_.size(); ++i) {
        if (i) out += u',';
        out += QString::number(games_[i] + 1);
    }
    return out;
}

void cMediaGroup::setGamesList(const QString& szGames) {
    if (szGames.isEmpty()) return;
    // Marking matches in a table of flags drops duplicates and sorts them: "3,1,3" selects matches
    // 0 and 2. Pieces that are no number, including spans such as "5-7", are ignored.
    bool named[model::kMatches] = {};
    bool any = false;
    for (const QString& piece : szGames.split(u',')) {
        const std::optional<double> v = vb::parseNumber(piece);
        if (!v) continue;
        const double r = std::nearbyint(*v);  // halves to the even neighbour
        if (!(r >= 1 && r <= model::kMatches)) continue;
        named[static_cast<int>(r) - 1] = true;
        any = true;
    }
    // A text without one usable number keeps the earlier selection, so games_ does not become
    // empty here.
    if (!any) return;
    games_.clear();
    for (int j = 0; j < model::kMatches; ++j)
        if (named[j]) games_.push_back(j);
}

QString cMediaGroup::Range() const {
    if (maxAmount_ < minAmount_) return {};
    if (maxAmount_ == minAmount_) return QString::number(minAmount_);
    return QString::number(minAmount_) + u'-' + QString::number(maxAmount_);
}

// ---- measures ----

std::vector<int32_t> cMediaGroup::Distribute(int32_t lType1, int32_t lType2, std::span<const int32_t> lStake,
                                             std::span<const int32_t> lGames) const {
    // Unusable arguments and a group without records give an empty vector, not an error, so
    // callers must check the size before reading a slot. Match indices out of range do raise.
    if (lType1 < 0 || lType1 > 5 || lType2 < 0 || lType2 > 3 || items_.empty() ||
        lStake.size() != static_cast<size_t>(model::kMatches) || lGames.empty())
        return {};
    const size_t n = lGames.size();
    if (n > static_cast<size_t>(model::kMatches)) vb::raise(9, kOldGroupSource);
    for (const int32_t g : lGames)
        if (g < 0 || g >= model::kMatches) vb::raise(9, kOldGroupSource);

    std::vector<int32_t> r(DistResultSize, 0);
    int32_t sums = 0;
    // The total of choices marked at the chosen matches over all rows; it depends on the group and
    // the matches, not on the bet.
    for (const int32_t g : lGames) sums += resultSums_[size_t(g)];
    r[DistResultSum] = sums;

    if (lType1 == DistHits && lType2 == 3) {
        // Average of hits: the per-match counts already hold every record's hits.
        int32_t hits = 0;
        for (const int32_t g : lGames) {
            const int32_t s = lStake[size_t(g)];
            if (s < 0) vb::raise(9, kOldGroupSource);
            // Outcomes above 2 are open matches and hit nothing. This branch needs neither the
            // table nor a pass over the rows, and it leaves the bins at 0.
            if (s <= 2) hits += resultCounts_[size_t(s)][size_t(g)];
        }
        r[DistValueSum] = hits;
        r[DistCount] = Count();
        return r;
    }

    if (!DistTableLoaded()) raiseNoTable();
    // The bet's result at each chosen match as a mask bit (0 for "*" and "?").
    uint8_t bit[model::kMatches];
    uint8_t at[model::kMatches];
    for (size_t k = 0; k < n; ++k) {
        const int32_t s = lStake[size_t(lGames[k])];
        if (s < 0 || s > 4) vb::raise(9, kOldGroupSource);
        bit[k] = s <= 2 ? static_cast<uint8_t>(1u << s) : 0;
        at[k] = static_cast<uint8_t>(lGames[k]);
    }
    // Fixes the measure and the number of matches, so that stepping by 6 moves from one hit
    // pattern to the next.
    const uint8_t* plane = distTable().data() + lType1 + size_t(6) * 16384 * (n - 1);
    int32_t bins[15] = {};
    // The extremes start at the opposite ends of 0..14, and since there is at least one row both
    // are replaced by real values.
    int32_t lo = 14, hi = 0, total = 0;
    for (const model::MaskItems& m : items_) {
        uint32_t p = 0;
        // The first chosen match becomes the highest of n bits: hit, miss, hit gives binary 101,
        // so p = 5 and the byte read is plane[30]. The order of lGames therefore shapes the
        // pattern and matters for runs and intervals.
        for (size_t k = 0; k < n; ++k) p = (p << 1) | ((m[at[k]] & bit[k]) != 0);
        const int32_t v = plane[size_t(6) * p];
        if (v > 14) vb::raise(9, kOldGroupSource);  // no bin for it: a damaged table
        ++bins[v];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        total += v;
    }
    std::copy(std::begin(bins), std::end(bins), r.begin());
    r[DistMinValue] = lo;
    r[DistMaxValue] = hi;
    r[DistValueSum] = total;
    r[DistCount] = Count();
    return r;
}

float cMediaGroup::Ave(std::span<const int32_t> lStake) const {
    if (items_.empty() || lStake.size() != static_cast<size_t>(model::kMatches)) return 0;
    // Adds the rows hit at each of the 14 matches and divides by the number of rows; the matches
    // chosen in games_ play no part. Two rows with 9 and 6 hits give 7.5.
    int32_t hits = 0;
    for (int j = 0; j < model::kMatches; ++j) {
        const int32_t s = lStake[size_t(j)];
        if (s < 0) vb::raise(9, kOldGroupSource);
        if (s <= 2) hits += resultCounts_[size_t(s)][size_t(j)];
    }
    return static_cast<float>(static_cast<double>(hits) / Count());
}

float cMediaGroup::Expect() const {
    if (items_.empty()) return 0;
    int64_t sum = 0;
    for (const auto& row : resultCounts_)
        for (const int32_t c : row) sum += c;
    // The hits to expect per row if the three outcomes were equally likely. A single row with all
    // three choices everywhere has 42 marks, and 42 / 3 = 14; one choice per match gives 14 / 3,
    // about 4.67.
    return static_cast<float>(static_cast<double>(sum) / (double(Count()) * 3));
}

// ---- text forms ----

QString cMediaGroup::MediaText() const {
    QString out;
    out.reserve(Count() * 48);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (showsAuthor(names_[i], authors_[i])) out += names_[i] + kTab + authors_[i] + kTab;
        appendPlain(out, items_[i]);
        out += text::kCrLf;
    }
    return out;
}

QString cMediaGroup::MediaTextX(int32_t lFormat) const {
    // Unknown formats become -1, which writes a bare line end per record. This also keeps 4 for
    // the short layout alone.
    return choiceFormText(lFormat >= 0 && lFormat <= 3 ? lFormat : -1);
}

QString cMediaGroup::MediaTextXShort() const { return choiceFormText(4); }

QString cMediaGroup::choiceFormText(int32_t lFormat) const {
    if (items_.empty()) return {};
    const model::IssueRecord* rec = model::CurrentRecord();
    // The remapping depends on the current issue's odds order, so a group with records cannot be
    // written this way without it. An empty group has already returned.
    if (!rec || rec->OddsChoices.Matches() < model::kMatches) vb::raise(9, kOldGroupSource);
    // For each match and mask, the mask in odds-choice form (bit k = the k-th choice).
    uint8_t conv[model::kMatches][8];
    for (int j = 0; j < model::kMatches; ++j) {
        int32_t bitOf[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t o = rec->OddsChoices(k, j);
            if (o < 0 || o > 2) vb::raise(9, kOldGroupSource);
            bitOf[k] = 1 << o;
        }
        // All eight masks are converted in advance per match, leaving a plain lookup per item. If
        // the choices of a match are outcomes 2, 0, 1, then bitOf is 4, 1, 2 and mask 5 (outcomes
        // 0 and 2) becomes 3, the first and second choice.
        for (int m = 0; m < 8; ++m) {
            uint8_t x = 0;
            for (int k = 0; k < 3; ++k)
                if (m & bitOf[k]) x |= static_cast<uint8_t>(1u << k);
            conv[j][m] = x;
        }
    }
    QString out;
    out.reserve(Count() * 48);
    model::MaskItems x{};
    for (size_t i = 0; i < items_.size(); ++i) {
        for (int j = 0; j < model::kMatches; ++j) x[size_t(j)] = conv[j][items_[i][size_t(j)]];
        switch (lFormat) {
            case 0:
                out += names_[i] + kTab + authors_[i] + kTab;
                appendPlain(out, x);
                break;
            case 1:
                out += QStringLiteral("Y|") + authors_[i] + u'|';
                appendCompact(out, x);
                out += kXTail;
                break;
            case 2:
                out += authors_[i] + u'=';
                appendPlain(out, x);
                break;
            case 3:
                appendCompact(out, x);
                break;
            case 4:
                // The short layout: the 14 mapped items joined by "-", nothing else.
                appendPlain(out, x);
                break;
            default:
                break;
        }
        out += text::kCrLf;
    }
    return out;
}

QString cMediaGroup::MediaTextXX(std::span<const int32_t> S2N1, const model::LongTable& X2G1,
                                 std::span<const int32_t> S2N2, const model::LongTable& X2G2, int32_t lItem,
                                 int32_t lFormat) const {
    if (items_.empty()) return {};
    const size_t pairs = S2N1.size();
    if (S2N2.size() < pairs) vb::raise(9, kOldGroupSource);
    std::vector<uint8_t> start;
    // Decides the row length. With fewer than 14 pairs and a filler, the row has 14 places: 3
    // pairs and filler 7 give 7 at the places no pair targets. Otherwise it has one place per
    // pair, and targets must lie below the number of pairs.
    if (pairs != static_cast<size_t>(model::kMatches) && lItem != -1) {
        if (lItem < 0 || lItem > 7) vb::raise(9, kOldGroupSource);
        start.assign(model::kMatches, static_cast<uint8_t>(lItem));
        for (const int32_t t : S2N1) {
            if (t < 0 || t >= model::kMatches) vb::raise(9, kOldGroupSource);
            // Target places start empty because the mapping below adds bits with OR; a filler left
            // there would mix with the result.
            start[size_t(t)] = 0;
        }
    } else {
        start.assign(pairs, 0);
        for (const int32_t t : S2N1)
            if (t < 0 || static_cast<size_t>(t) >= pairs) vb::raise(9, kOldGroupSource);
    }
    for (size_t j = 0; j < pairs; ++j)
        if (S2N2[j] < 0 || S2N2[j] >= model::kMatches) vb::raise(9, kOldGroupSource);

    QString out;
    std::vector<uint8_t> x;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Starting afresh keeps bits of the previous record out of this one.
        x = start;
        const model::MaskItems& m = items_[i];
        for (size_t j = 0; j < pairs; ++j) {
            const int32_t s = S2N2[j], t = S2N1[j];
            for (int k = 0; k < 3; ++k) {
                // Each pair reads match s and writes place t, matched through the choice number k:
                // if choice k is outcome 2 at the source and outcome 1 at the target, bit 4 of the
                // stored mask becomes bit 2 of the new one.
                const int32_t from = X2G2.at(k, s);
                // An outcome out of range in the source table is passed over, while one in the
                // target table raises, and only when a record has the matching bit set.
                if (from < 0 || from > 7 || !(m[size_t(s)] & (1 << from))) continue;
                const int32_t to = X2G1.at(k, t);
                if (to < 0 || to > 2) vb::raise(9, kOldGroupSource);  // no mask bit for it
                x[size_t(t)] |= static_cast<uint8_t>(1u << to);
            }
        }
        switch (lFormat) {
            case 0:
                out += names_[i] + kTab + authors_[i] + kTab;
                appendPlain(out, x);
                break;
            case 1:
                out += QStringLiteral("Y|") + authors_[i] + u'|';
                appendCompact(out, x);
                out += kXTail;
                break;
            case 2:
                appendCompact(out, x);
                break;
            default:
                break;
        }
        out += text::kCrLf;
    }
    return out;
}

QString cMediaGroup::MediaSummary() const {
    QString out;
    // A preview of at most ten records. Line ends go between the lines, so the text has none at
    // its end, and a line of dots shows that more records follow.
    const size_t shown = std::min<size_t>(items_.size(), 10);
    for (size_t i = 0; i < shown; ++i) {
        if (i) out += text::kCrLf;
        if (showsAuthor(names_[i], authors_[i])) out += authors_[i] + u'|';
        appendPlain(out, items_[i]);
    }
    if (items_.size() > 10) out += text::kCrLf + QStringLiteral("......");
    return out;
}

}  // namespace groups
