/*
 * Turns a one-line condition into terms, an operator, a range and a style, ties the terms to media
 * groups by file name, and judges bets by the number those groups yield. setSource cuts the text
 * apart with one shared regular expression object, whose pattern must be set anew before each use,
 * and ParseDistTerm reads a single term. Init and StatInit replace a group when its file name no
 * longer matches the field. Filter and Eval then share one path: sideValue asks the group for a
 * distribution, DistValue reduces it to a number, and verdict compares that number with the
 * bounds.
 */
#include "groups/cFilterDist.h"

#include <cmath>
#include <optional>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"

namespace groups {

namespace {

const QString kFilterDistSource = QStringLiteral("QuarnelbyCenter.cFilterDist");

// The two captures are the bounds. Signs and decimals are accepted, so "=-2.5,3" gives "-2.5" and
// "3", while a space after the comma or a bound such as ".5" prevents a match.
const QString kRangePattern = QStringLiteral("=(\\-?\\d+(?:\\.\\d+)?)(?:,|\uFF0C)(\\-?\\d+(?:\\.\\d+)?)");
const QString kDropPattern = QStringLiteral("(?:\\[|\\{)滤除(?:\\]|\\})");
const QString kKeepPattern = QStringLiteral("(?:\\[|\\{)保留(?:\\]|\\})");
// The sign must stand between "]" and "[", so the dash in "[1-7]" or in a file name like "a-b.txt"
// is not taken for the operator.
const QString kOperatorPattern = QStringLiteral("\\](\\+|\\-)\\[");

// The whole value of a numeric piece (halves to even); nothing for a piece that is no
// number or does not fit a Long.
std::optional<int64_t> wholeOf(QStringView piece) {
    const std::optional<double> v = vb::parseNumber(piece);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused too
    // and does not reach the integer cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<int64_t>(r);
}

// The numbers of a list such as "1,3,5-7" (pieces split at ","; a numeric piece is one
// number, "a-b" of two numeric ends every number between them ascending), keeping those in
// lo..hi, distinct, in order of first appearance. Pieces that are neither are passed over.
// This is the filter engine's Str2Set followed by its range filters; the groups library
// cannot call the filter engine, so the reading is repeated here.
std::vector<int32_t> valuesIn(const QString& text, int32_t lo, int32_t hi) {
    std::vector<int32_t> out;
    if (text.isEmpty()) return out;
    // One flag per value of lo..hi, indexed by v - lo. With 1..14, the text "3,1-4,3" gives 3, 1,
    // 2, 4.
    std::vector<bool> seen(static_cast<size_t>(hi - lo + 1), false);
    const auto add = [&](int64_t v) {
        if (v < lo || v > hi || seen[size_t(v - lo)]) return;
        seen[size_t(v - lo)] = true;
        out.push_back(static_cast<int32_t>(v));
    };
    for (const QString& piece : text.split(u',')) {
        if (const auto v = wholeOf(piece)) {
            add(*v);
            continue;
        }
        if (!piece.contains(u'-')) continue;
        const QStringList ends = piece.split(u'-');
        // A piece with more than one dash splits into three or more parts and is passed over.
        if (ends.size() != 2) continue;
        const auto a = wholeOf(ends[0]);
        const auto b = wholeOf(ends[1]);
        if (!a || !b) continue;
        // The ends may come in either order, so "7-5" adds 5, 6, 7. Clamping before the loop keeps
        // a piece such as "1-2000000000" from running through values that add would refuse anyway.
        const int64_t from = std::max<int64_t>(std::min(*a, *b), lo);
        const int64_t to = std::min<int64_t>(std::max(*a, *b), hi);
        for (int64_t v = from; v <= to; ++v) add(v);
    }
    return out;
}

int32_t statisticCode(const QString& word) {
    static const QString words[] = {QStringLiteral("累计"), QStringLiteral("合计"), QStringLiteral("最低"),
                                    QStringLiteral("最小"), QStringLiteral("最高"), QStringLiteral("最大"),
                                    QStringLiteral("平均")};
    // Runs parallel to words: entry i is the code of word i, and pairs of synonyms share a code. A
    // new word needs an entry in both arrays and a higher loop bound.
    static const int32_t codes[] = {0, 0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 7; ++i)
        if (word == words[i]) return codes[i];
    return -1;
}

int32_t measureCode(const QString& word) {
    static const QString words[] = {QStringLiteral("命中"),   QStringLiteral("段数"),
                                    QStringLiteral("连错"),   QStringLiteral("连中"),
                                    QStringLiteral("错间隔"), QStringLiteral("中间隔")};
    // The position in the list is itself the code that Distribute later receives as its measure,
    // so the order of the words must not change.
    for (int i = 0; i < 6; ++i)
        if (word == words[i]) return i;
    return -1;
}

// A range bound as VB's CSng reads it; error 6 when it does not fit a Single.
float boundOf(const QString& text) {
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) vb::raise(13, kFilterDistSource);
    // A bound such as 1 followed by 40 zeros reads well as a double but is too large for a float,
    // so the check for a finite value has to follow the narrowing. setSource catches the error and
    // sets style 0.
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) vb::raise(6, kFilterDistSource);
    return f;
}

}  // namespace

cFilterDist::cFilterDist()
    : groupA_(std::make_shared<cMediaGroup>()), groupB_(std::make_shared<cMediaGroup>()) {}

QString cFilterDist::StypeStr() const {
    if (style_ == 1) return QStringLiteral("保留");
    if (style_ == 2) return QStringLiteral("滤除");
    return {};
}

void cFilterDist::setMediaGroupA(std::shared_ptr<cMediaGroup> group) {
    groupA_ = std::move(group);
    // A null group leaves the file name as it was, so a later Init or StatInit can bind the side
    // again from that file.
    if (groupA_) fileNameA_ = groupA_->Filename();
}

void cFilterDist::setMediaGroupB(std::shared_ptr<cMediaGroup> group) {
    groupB_ = std::move(group);
    if (groupB_) fileNameB_ = groupB_->Filename();
}

// ---- the condition text ----

bool cFilterDist::ParseDistTerm(const QString& text, Term& out) {
    if (text.isEmpty()) return false;
    // "[最高连中][a.txt][1-7]" splits into "[最高连中", "a.txt" and "1-7]". Only the first and last parts
    // still carry an outer bracket, which the next lines strip.
    QStringList parts = text.split(QStringLiteral("]["));
    if (parts.size() < 2) return false;
    parts.first().remove(u'[');
    parts.last().remove(u']');
    const QString& head = parts[0];
    // The statistic word has two characters and the measure word two or three, so a valid head has
    // four or five.
    if (head.size() != 4 && head.size() != 5) return false;
    const int32_t stat = statisticCode(head.left(2));
    const int32_t measure = measureCode(head.mid(2));
    if (stat < 0 || measure < 0) return false;
    Term t;
    t.type1 = measure;
    t.type2 = stat;
    t.file = parts[1];
    // The defaults are all matches and all values 0..14. They stay in force when a section is left
    // out or holds no usable number, so neither list is empty after a successful parse.
    for (int32_t j = 0; j < model::kMatches; ++j) t.games.push_back(j);
    for (int32_t v = 0; v <= model::kMatches; ++v) t.dist.push_back(v);
    if (parts.size() > 2) {
        std::vector<int32_t> g = valuesIn(parts[2], 1, model::kMatches);
        if (!g.empty()) {
            // The text counts matches from 1 and the fields count from 0: "1-7" is stored as 0..6.
            for (int32_t& x : g) x -= 1;
            t.games = std::move(g);
        }
    }
    if (parts.size() > 3) {
        std::vector<int32_t> d = valuesIn(parts[3], 0, model::kMatches);
        if (!d.empty()) t.dist = std::move(d);
    }
    // The result is handed over only here, so a failed parse leaves the caller's term untouched.
    out = std::move(t);
    return true;
}

void cFilterDist::setSource(const QString& szSource) {
    source_ = szSource;
    // An empty text resets the style alone; terms, bounds and operator of the previous text remain
    // in their fields.
    if (szSource.isEmpty()) {
        style_ = 0;
        return;
    }
    try {
        regexp::VbRegExp& re = regexp::SharedRegExp();

        // The range: exactly one "=low,high" in the whole text.
        re.setPattern(kRangePattern);
        const regexp::VbMatches ranges = re.Execute(szSource);
        QString head;
        // Two or more ranges count the same as none: the bounds go wide open and the range text
        // stays in head for the term parser.
        if (ranges.Count() == 1) {
            const regexp::VbMatch& m = ranges[0];
            const QString low = m.SubMatch(0), high = m.SubMatch(1);
            rangeStr_ = low + u',' + high;
            min_ = boundOf(low);
            max_ = boundOf(high);
            head = szSource.left(m.FirstIndex);
        } else {
            min_ = -1000000000.0f;
            max_ = 1000000000.0f;
            rangeStr_.clear();
            head = szSource;
        }

        re.setPattern(kDropPattern);
        // The test needs the whole source, because head ends before the range and has lost a
        // marker that follows it. With neither marker present the condition counts as keep.
        style_ = re.Test(szSource) ? 2 : 1;

        QString main = re.Replace(head, QString());
        re.setPattern(kKeepPattern);
        main = re.Replace(main, QString());
        // A range that matched was cut off together with its "=", so this removes a trailing "="
        // that had no readable range behind it.
        if (main.endsWith(u'=')) main.chop(1);
        mainStr_ = main;
        if (main.isEmpty()) {
            style_ = 0;
            return;
        }

        // The operator splits at its first occurrence.
        QString termA = main, termB;
        re.setPattern(kOperatorPattern);
        const regexp::VbMatches ops = re.Execute(main);
        if (ops.Count() > 0) {
            const regexp::VbMatch& m = ops[0];
            operator_ = m.SubMatch(0) == QStringLiteral("+") ? 1 : 2;
            // The match starts at the "]" that closes the first term. In
            // "[最高连中][a.txt]+[合计命中][b.txt]" it is at 12, so left(13) keeps that bracket and
            // mid(14) skips the sign and starts at the "[" of the second term.
            termA = main.left(m.FirstIndex + 1);
            termB = main.mid(m.FirstIndex + 2);
        } else {
            operator_ = 0;
        }

        Term t;
        if (!ParseDistTerm(termA, t)) {
            style_ = 0;
            return;
        }
        type1A_ = t.type1;
        type2A_ = t.type2;
        fileNameA_ = t.file;
        gamesA_ = std::move(t.games);
        distA_ = std::move(t.dist);
        if (operator_ > 0) {
            Term b;
            if (!ParseDistTerm(termB, b)) {
                style_ = 0;
                return;
            }
            type1B_ = b.type1;
            type2B_ = b.type2;
            fileNameB_ = b.file;
            gamesB_ = std::move(b.games);
            distB_ = std::move(b.dist);
        }
    } catch (const vb::Error&) {
        style_ = 0;
    }
}

// ---- binding the groups ----

bool cFilterDist::Init(MediaGroupCacheHost& host) {
    const auto bind = [&host](const QString& file, std::shared_ptr<cMediaGroup>& group) {
        // A group whose name already matches is kept as it is, so a file that changed on disk is
        // not read again. On failure the old group stays in place.
        if (group && file == group->Filename()) return true;
        if (file.isEmpty() || !text::fileExistsCi(file)) return false;
        host.FileList2MediaGroup(QStringList{file});
        std::shared_ptr<cMediaGroup> cached = host.CachedMediaGroup(file);
        if (!cached) return false;
        group = std::move(cached);
        return true;
    };
    if (!bind(fileNameA_, groupA_)) return false;
    if (operator_ != 0 && !bind(fileNameB_, groupB_)) return false;
    return MediaCountA() > 0 && (operator_ == 0 || MediaCountB() > 0);
}

bool cFilterDist::StatInit(const MediaGroupLoader& load) {
    const auto bind = [&load](const QString& file, std::shared_ptr<cMediaGroup>& group) {
        if (group && file == group->Filename()) return;
        // Unlike Init, the new group belongs to this condition and not to a cache. A missing
        // loader gives an empty group, which the count test below turns into false.
        group = std::make_shared<cMediaGroup>(load ? load(file) : cMediaGroup());
    };
    bind(fileNameA_, groupA_);
    if (operator_ != 0) bind(fileNameB_, groupB_);
    return MediaCountA() > 0 && (operator_ == 0 || MediaCountB() > 0);
}

// ---- verdicts ----

float cFilterDist::DistValue(const std::vector<int32_t>& r, const std::vector<int32_t>& dist,
                             int32_t lType2) {
    const auto at = [&r](int32_t i) {
        if (i < 0 || static_cast<size_t>(i) >= r.size()) vb::raise(9, kFilterDistSource);
        return r[size_t(i)];
    };
    switch (lType2) {
        case 0: {
            float sum = 0;
            // Adds the bins of the chosen values: for values 6 and 7, with 3 media at 6 and 2 at
            // 7, the total is 5.
            for (const int32_t d : dist) sum += static_cast<float>(at(d));
            return sum;
        }
        case 1:
            return static_cast<float>(at(cMediaGroup::DistMinValue));
        case 2:
            return static_cast<float>(at(cMediaGroup::DistMaxValue));
        case 3: {
            const int32_t count = at(cMediaGroup::DistCount);
            if (count == 0) return 0;
            return static_cast<float>(static_cast<double>(at(cMediaGroup::DistValueSum)) / count);
        }
        default:
            return 0;
    }
}

float cFilterDist::sideValue(const cMediaGroup* g, int32_t t1, int32_t t2, const std::vector<int32_t>& games,
                             const std::vector<int32_t>& dist, std::span<const int32_t> stake,
                             std::vector<int32_t>* hits) const {
    // A missing group yields an empty distribution, and DistValue raises error 9 as soon as it
    // reads a slot of it.
    std::vector<int32_t> r = g ? g->Distribute(t1, t2, stake, games) : std::vector<int32_t>{};
    const float v = DistValue(r, dist, t2);
    // Reached from Eval only. Fetching the bins for an average of hits needs the distribution
    // table, although the average itself does not, so load the table before calling Eval.
    if (hits) {
        // The average of hits carries no bins: show the bins of hits instead.
        if (t1 == DistHits && t2 == 3 && g) r = g->Distribute(DistHits, 0, stake, games);
        *hits = std::move(r);
    }
    return v;
}

bool cFilterDist::verdict(float v) const {
    // Both bounds belong to the range: with 1..50 the value 50 is kept by style 1 and dropped by
    // style 2. A style other than 1 is judged as a drop, so check Style for 0 before relying on
    // the verdict.
    const bool inRange = min_ <= v && v <= max_;
    return inRange ? style_ == 1 : style_ != 1;
}

bool cFilterDist::Filter(std::span<const int32_t> Stake) const {
    // Side A is measured before the operator is looked at, so this can raise error 9 even for an
    // operator outside 0..2, where Eval returns first.
    const float a = sideValue(groupA_.get(), type1A_, type2A_, gamesA_, distA_, Stake, nullptr);
    float v = a;
    switch (operator_) {
        case 0:
            break;
        case 1:
            v = a + sideValue(groupB_.get(), type1B_, type2B_, gamesB_, distB_, Stake, nullptr);
            break;
        case 2:
            v = a - sideValue(groupB_.get(), type1B_, type2B_, gamesB_, distB_, Stake, nullptr);
            break;
        default:
            return true;
    }
    return verdict(v);
}

bool cFilterDist::Eval(std::span<const int32_t> Stake, std::vector<int32_t>& lHitsA,
                       std::vector<int32_t>& lHitsB, float& sngValue) const {
    if (operator_ < 0 || operator_ > 2) return true;
    // The distributions are collected in locals so that an error on either side leaves all the
    // caller's outputs unchanged.
    std::vector<int32_t> hitsA, hitsB;
    float v = sideValue(groupA_.get(), type1A_, type2A_, gamesA_, distA_, Stake, &hitsA);
    if (operator_ != 0) {
        const float b = sideValue(groupB_.get(), type1B_, type2B_, gamesB_, distB_, Stake, &hitsB);
        v = operator_ == 1 ? v + b : v - b;
    }
    lHitsA = std::move(hitsA);
    lHitsB = std::move(hitsB);
    sngValue = v;
    return verdict(v);
}

}  // namespace groups
