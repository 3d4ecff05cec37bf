/*
 * Decides whether a media passes a set of ranges and two patterns. Small predicates tell which
 * ranges restrict anything, and both the counting methods and the tests build on them. Eval and
 * EvalBat run patternsPass and then measuresPass; Filter and FilterBat first build a temporary
 * cQuarnelby from the masks and go straight to measuresPass. Two pieces of state are shared with
 * other code: the regular-expression object, whose pattern is replaced here, and
 * model::ExpectBasis, which the batch tests switch for a while.
 */
#include "filter/cFilter.h"

#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbError.h"

namespace filter {

namespace {

constexpr float kStakesSpan = static_cast<float>(model::kStakeCount);

// A count range narrower than 0..14.
bool countActive(int32_t lo, int32_t hi) { return lo > 0 || hi < 14; }
bool stakesActive(float lo, float hi) { return lo > 0 || hi < kStakesSpan; }
// A real-valued range as the tests see it ...
bool realTested(float lo, float hi) { return lo > -1000 || hi < 1000; }
// ... and as FilterOK and FilterCount count it.
bool realCounted(float lo, float hi) { return lo >= -1000 || hi < 1000; }
bool narrowTested(int32_t lo, int32_t hi) { return lo >= 1 || hi <= 13; }

template <typename T, typename U>
bool inside(T value, U lo, U hi) {
    // Both sides go to double, which holds every int32_t and float exactly; comparing as float
    // could round a large count onto a bound.
    return static_cast<double>(lo) <= static_cast<double>(value) &&
           static_cast<double>(value) <= static_cast<double>(hi);
}

// Runs one test. An error raised inside it skips the test (it passes), as the filter never
// reports the errors of the media's members.
template <typename F>
bool passes(F&& test) {
    try {
        return test();
    } catch (const vb::Error&) {
        return true;
    }
}

// Switches ExpectBasis for a while and always puts it back.
class BasisSwitch {
public:
    BasisSwitch() : saved_(model::ExpectBasis) {}
    // Restoring in the destructor lets measuresPass return in the middle of a switched stretch.
    ~BasisSwitch() { model::ExpectBasis = saved_; }
    BasisSwitch(const BasisSwitch&) = delete;
    BasisSwitch& operator=(const BasisSwitch&) = delete;
    void use(int32_t basis) { model::ExpectBasis = basis; }

private:
    int32_t saved_;
};

constexpr long kBadPattern = 5017;

// Whether a pattern compiles. Uses the shared object, which keeps the pattern set.
bool patternCompiles(const QString& pattern, QString* description) {
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(pattern);
    try {
        // Testing an empty text is enough to bring out a pattern error; description is written
        // only in that case.
        re.Test(QString());
        return true;
    } catch (const vb::Error& e) {
        if (description) *description = e.description;
        return false;
    }
}

// The pattern test of a name or author: a match anywhere passes; a pattern that does not
// compile fails every media (it must not let everything through unnoticed); any other error
// skips the test.
bool patternPasses(const QString& pattern, const QString& text) {
    regexp::VbRegExp& re = regexp::SharedRegExp();
    try {
        // The object is shared, so the pattern is set before each test; another user, such as
        // patternCompiles, may have left its own.
        re.setPattern(pattern);
        return re.Test(text);
    } catch (const vb::Error& e) {
        return e.number != kBadPattern;
    }
}

model::cQuarnelby mediaOf(const std::vector<uint8_t>& bytItems) {
    model::cQuarnelby media;
    try {
        media.setItems(bytItems);
    } catch (const vb::Error&) {
        // Left without picks; the active ranges judge it as such.
    }
    return media;
}

model::cQuarnelby mediaOf(const model::MaskItems& masks) {
    model::cQuarnelby media;
    try {
        media.setMasks(masks);
    } catch (const vb::Error&) {
    }
    return media;
}

}  // namespace

cFilter::cFilter() = default;

// The hits and agreement ranges need their 14 entries here, the same condition measuresPass puts
// on them. A narrowed vote range alone makes the result true, although only EvalBat and FilterBat
// test it.
bool cFilter::FilterOK() const {
    return countActive(t3_min, t3_max) || countActive(t1_min, t1_max) || countActive(t0_min, t0_max) ||
           countActive(sla_min, sla_max) || countActive(slb_min, slb_max) || countActive(slc_min, slc_max) ||
           !MediaPtrn.isEmpty() || !AuthorPtrn.isEmpty() || stakesActive(Stakes_Min, Stakes_Max) ||
           realCounted(Degree_Min, Degree_Max) || realCounted(Expect_Min, Expect_Max) ||
           realCounted(DegreeVote_Min, DegreeVote_Max) || realCounted(ExpectVote_Min, ExpectVote_Max) ||
           (stake_.size() == model::kMatches && narrowTested(hitsMin_, hitsMax_)) ||
           (items_.size() == model::kMatches && narrowTested(matchMin_, matchMax_));
}

// With Hits_Min at 5 and no stake set, this counts one condition while FilterOK returns false, so
// neither answer can stand in for the other.
int32_t cFilter::FilterCount() const {
    const bool active[] = {
        countActive(t3_min, t3_max),
        countActive(t1_min, t1_max),
        countActive(t0_min, t0_max),
        countActive(sla_min, sla_max),
        countActive(slb_min, slb_max),
        countActive(slc_min, slc_max),
        !MediaPtrn.isEmpty(),
        !AuthorPtrn.isEmpty(),
        stakesActive(Stakes_Min, Stakes_Max),
        realCounted(Degree_Min, Degree_Max),
        realCounted(Expect_Min, Expect_Max),
        realCounted(DegreeVote_Min, DegreeVote_Max),
        realCounted(ExpectVote_Min, ExpectVote_Max),
        countActive(hitsMin_, hitsMax_),
        countActive(matchMin_, matchMax_),
    };
    int32_t n = 0;
    for (const bool a : active) n += a ? 1 : 0;
    return n;
}

int32_t cFilter::BadPattern(QString* description) const {
    if (!MediaPtrn.isEmpty() && !patternCompiles(MediaPtrn, description)) return 1;
    if (!AuthorPtrn.isEmpty() && !patternCompiles(AuthorPtrn, description)) return 2;
    return 0;
}

bool cFilter::patternsPass(const model::cQuarnelby& media) const {
    if (!MediaPtrn.isEmpty() && !patternPasses(MediaPtrn, media.Name())) return false;
    if (!AuthorPtrn.isEmpty() && !patternPasses(AuthorPtrn, media.Author())) return false;
    return true;
}

// Each range is checked for being active before its measure is asked for, so an unrestricted field
// costs no call on the media.
bool cFilter::measuresPass(const model::cQuarnelby& media, Basis basis) const {
    if (stakesActive(Stakes_Min, Stakes_Max) &&
        !passes([&] { return inside(media.Amount(), Stakes_Min, Stakes_Max); }))
        return false;

    struct CountRange {
        int32_t lo, hi;
        int32_t (model::cQuarnelby::*count)(model::MatchSet) const;
    };
    // Pointers to members let one loop serve the six counts, each taken over all matches. With
    // t3_min 5 and t3_max 14 the range is active, and a media whose t3 is 4 fails.
    const CountRange counts[] = {
        {t3_min, t3_max, &model::cQuarnelby::t3},    {t1_min, t1_max, &model::cQuarnelby::t1},
        {t0_min, t0_max, &model::cQuarnelby::t0},    {sla_min, sla_max, &model::cQuarnelby::sla},
        {slb_min, slb_max, &model::cQuarnelby::slb}, {slc_min, slc_max, &model::cQuarnelby::slc},
    };
    for (const CountRange& c : counts) {
        if (countActive(c.lo, c.hi) &&
            !passes([&] { return inside((media.*c.count)(model::kAllMatches), c.lo, c.hi); }))
            return false;
    }

    // An untested range gives true without a call. The measure is fetched only when the lambda
    // runs, so the same two lambdas serve either basis.
    const auto degreeIn = [&](float lo, float hi) {
        return !realTested(lo, hi) || passes([&] { return inside(media.Degree(), lo, hi); });
    };
    const auto expectIn = [&](float lo, float hi) {
        return !realTested(lo, hi) || passes([&] { return inside(media.Expect(), lo, hi); });
    };
    if (basis == Basis::Caller) {
        if (!degreeIn(Degree_Min, Degree_Max) || !expectIn(Expect_Min, Expect_Max)) return false;
    } else {
        // The object lives to the end of this block: the odds ranges run under 0, the vote ranges
        // under 1, and the caller's basis is back before the hits and agreement tests below. The
        // vote ranges have to follow use(1), since Degree and Expect take their basis from the
        // global.
        BasisSwitch sw;
        sw.use(0);
        if (!degreeIn(Degree_Min, Degree_Max) || !expectIn(Expect_Min, Expect_Max)) return false;
        sw.use(1);
        if (!degreeIn(DegreeVote_Min, DegreeVote_Max) || !expectIn(ExpectVote_Min, ExpectVote_Max))
            return false;
    }

    if (stake_.size() == model::kMatches && narrowTested(hitsMin_, hitsMax_) &&
        !passes([&] { return inside(media.hits(stake_), hitsMin_, hitsMax_); }))
        return false;
    if (items_.size() == model::kMatches && narrowTested(matchMin_, matchMax_) &&
        !passes([&] { return inside(media.MediaMatch(items_, matchType_, false), matchMin_, matchMax_); }))
        return false;
    return true;
}

// Patterns come first, so a media that fails by name has none of its measures computed.
bool cFilter::Eval(const model::cQuarnelby& media) const {
    return patternsPass(media) && measuresPass(media, Basis::Caller);
}

bool cFilter::EvalBat(const model::cQuarnelby& media) const {
    return patternsPass(media) && measuresPass(media, Basis::Batch);
}

// Bare masks carry no name or author, which is why the patterns are left out. The temporary media
// is built anew on each call.
bool cFilter::Filter(const std::vector<uint8_t>& bytItems) const {
    return measuresPass(mediaOf(bytItems), Basis::Caller);
}

bool cFilter::Filter(const model::MaskItems& masks) const {
    return measuresPass(mediaOf(masks), Basis::Caller);
}

bool cFilter::FilterBat(const std::vector<uint8_t>& bytItems) const {
    return measuresPass(mediaOf(bytItems), Basis::Batch);
}

bool cFilter::FilterBat(const model::MaskItems& masks) const {
    return measuresPass(mediaOf(masks), Basis::Batch);
}

}  // namespace filter
