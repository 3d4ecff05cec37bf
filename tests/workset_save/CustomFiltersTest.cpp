/*
 * The tests run the custom filters over small sets of media and check which ones end up killed,
 * what the filter returns, how the set is ordered and what the progress and panel calls recorded.
 * Filters mark media as killed and leave them in the set, so the marks are read by position, and
 * after an expectation filter that position is the sorted one. Expectations come from a made-up
 * share table put into the model's globals for the length of a test. The range parser and the
 * saved filter choices are tested on their own.
 */
#include <gtest/gtest.h>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "util/RangeTexts.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/CustomFilters.h"

namespace CustomFiltersTest_unit {

namespace {

// Same digit code as bits: 1 for "3", 2 for "1", 4 for "0", sums for several picks. "31" is
// therefore 3 and "310" is 7.
model::MaskItems masks(const char* digits) {
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(digits[i] - '0');
    return m;
}

model::cQuarnelby media(const char* digits, const QString& name = QString()) {
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(QStringLiteral("a"));
    q.setMasks(masks(digits));
    return q;
}

// at0 counts from 0 while KillMedia counts from 1, so KillMedia(7) shows up at index 6 here.
std::vector<bool> killedMarks(const MediaWorkingSet& ws) {
    std::vector<bool> out;
    for (int32_t i = 0; i < ws.Count(); ++i) out.push_back(ws.at0(size_t(i)).media.Killed());
    return out;
}

// Expectations under a made-up share table: media i of `values` picks "3" in match i (share
// values[i] - 9) and "1" (share 0) in the other matches 1..4, nine full matches and "1" in
// match 14, so its expectation is values[i].
class ExpectTableScope {
public:
    // The old basis is taken in the initializer list, before the body overwrites it. Nine full
    // matches add 1 each, hence the 9.0 taken off: 9.31 becomes a share of 0.31, and 8.70 a
    // negative one of -0.30.
    explicit ExpectTableScope(const std::vector<double>& values) : oldBasis_(model::ExpectBasis) {
        oldTable_ = model::StakeDistribution;
        model::OutcomeShares t(14);
        for (size_t i = 0; i < values.size(); ++i) t(0, int(i)) = float(values[i] - 9.0);
        model::StakeDistribution = t;
        model::ExpectBasis = 2;
    }
    // Restoring in the destructor also covers a test that leaves early.
    ~ExpectTableScope() {
        model::ExpectBasis = oldBasis_;
        model::StakeDistribution = oldTable_;
    }
    // mediaFor(1, 4) gives "2122", nine 7s and a closing 2. With count 5 the nine 7s reach match
    // 14. A larger count would run over the end of the string, so 5 is the limit.
    static model::cQuarnelby mediaFor(size_t i, size_t count) {
        char d[15] = "22222222222222";
        for (size_t k = 0; k < count; ++k) d[k] = k == i ? '1' : '2';
        for (size_t k = count; k < count + 9; ++k) d[k] = '7';
        return media(d, QStringLiteral("e%1").arg(i + 1));
    }

private:
    int32_t oldBasis_;
    model::OutcomeShares oldTable_;
};

// Read after a filter, the names show the order the sort left behind.
QStringList namesOf(const MediaWorkingSet& ws) {
    QStringList out;
    for (int32_t i = 0; i < ws.Count(); ++i) out << ws.at0(size_t(i)).media.Name();
    return out;
}

}  // namespace

TEST(CustomFilterCorvel, TripleRule) {
    struct Case {
        const char *a, *b, *c;
        bool triple;
    };
    // Thirteen matches must be alike in the three media, and some match must have 3, 1 and 0
    // covered by them together. In the fourth row match 1 is 7 throughout, so it counts as alike
    // and as covered, and the 14th may then hold just 1, 1, 2.
    const Case cases[] = {
        {"11111111111111", "11111111111112", "11111111111114", true},   // 3, 1, 0 in the 14th
        {"11111111111111", "11111111111112", "11111111111112", false},  // 3, 1, 1
        {"11111111111111", "11111111111111", "11111111111111", false},  // identical: same = 14
        {"71111111111111", "71111111111111", "71111111111112", true},   // 310 counts in both
        {"11111111111111", "11111111111122", "11111111111144", false},  // two matches differ
        {"31111111111111", "41111111111111", "31111111111111", true},   // 31, 0, 31 cover all three
    };
    for (const Case& c : cases)
        EXPECT_EQ(wssave::IsCorvelTriple(masks(c.a), masks(c.b), masks(c.c)), c.triple) << c.a << c.b << c.c;
}

TEST(CustomFilterCorvel, SelectionKeepsGreedyTriplesOnly) {
    RecordingMainServices svc;
    {
        MediaWorkingSet ws;
        ws.Yield = nullptr;
        ws.setServices(&svc);
        ws.AddMedia(media("11111111111111"));
        ws.AddMedia(media("11111111111112"));
        // The return value counts the media selected, not those killed: here it is 0 although both
        // media are killed.
        EXPECT_EQ(wssave::SelectCorvelTriples(ws), 0);  // too few for a triple
        EXPECT_EQ(killedMarks(ws), std::vector<bool>({true, true}));
        EXPECT_EQ(ws.MediaCount(), 0);
    }
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.setServices(&svc);
    // A run of four alike: the first three qualify; then a stray, then a triple with a killed
    // middle media.
    for (const char* d : {"11111111111111", "11111111111112", "11111111111114", "11111111111111",
                          "44444444444444", "22222222222221", "22222222222222", "22222222222224"})
        ws.AddMedia(media(d));
    ws.KillMedia(7);
    ws.setMediaListDirty(false);
    // Media 1 to 3 form a triple and the search goes on at 4. Media 2, 3, 4 would fit as well, but
    // 2 and 3 are used up, so 4 goes, and the stray 5 with it. Media 6 to 8 match; the killed 7
    // counts towards the 6 but stays killed.
    EXPECT_EQ(wssave::SelectCorvelTriples(ws), 6);
    EXPECT_EQ(killedMarks(ws), std::vector<bool>({false, false, false, true, true, false, true, false}));
    // Six selected less the one that was already killed.
    EXPECT_EQ(ws.MediaCount(), 5);
    // The end text is the same whatever was selected: the Media panel shows what is left.
    EXPECT_EQ(svc.panelText, QStringLiteral("媒体定制选取完毕。"));
    EXPECT_FALSE(svc.progressRunning);
}

TEST(CustomFilterNandrik, WithoutOddsOrderKillsEveryLiveMedia) {
    model::ResetIssueTable();
    RecordingMainServices svc;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.setServices(&svc);
    EXPECT_EQ(wssave::FilterNandrik(ws), 0);
    // An empty set returns before the progress display is started.
    EXPECT_TRUE(svc.calls.isEmpty());
    ws.AddMedia(media("11111111111111"));
    ws.AddMedia(media("37111111111124"));
    ws.AddMedia(media("11111111111111"));
    ws.KillMedia(3);
    // Read after media 3 is killed. The second media has 2 x 3 = 6 bets, so 1 and 6 are what the
    // filter takes off; the third must not be subtracted again.
    const float stakesBefore = ws.MediaStakes();
    // Two, since media already killed are not counted, while the progress below runs over all
    // three.
    EXPECT_EQ(wssave::FilterNandrik(ws), 2);
    EXPECT_EQ(ws.MediaCount(), 0);
    EXPECT_FLOAT_EQ(ws.MediaStakes(), stakesBefore - 1 - 6);
    EXPECT_TRUE(ws.MediaListDirty());
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:3:1:Nandrik过滤")));
}

TEST(CustomFilterExpect, RangeTexts) {
    struct Case {
        const char* text;
        bool ok;
        float lo, hi;
    };
    // Bounds may come in either order and are sorted. One number with "+" sets both bounds, a
    // leading "-" is refused rather than read as a sign, and the two separators cannot be mixed.
    const Case cases[] = {
        {"0.3-0.1", true, 0.1f, 0.3f},
        {"0.5+", true, 0.5f, 0.5f},
        {"0,0.1", true, 0.0f, 0.1f},
        {" 1 , 2 ", true, 1.0f, 2.0f},
        {"-0.5", false, 0, 0},
        {"1-2,3", false, 0, 0},
        {"", false, 0, 0},
        {"+", false, 0, 0},
        {"a-1", false, 0, 0},
        {"1,2,3", false, 0, 0},
    };
    for (const Case& c : cases) {
        // A start value that no row expects, so a parser that reports success without storing its
        // bounds is caught. After a refusal the bounds are not looked at.
        float lo = -7, hi = -7;
        EXPECT_EQ(util::GetDecimalRange(QString::fromUtf8(c.text), lo, hi), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(lo, c.lo) << c.text;
            EXPECT_FLOAT_EQ(hi, c.hi) << c.text;
        }
    }
}

TEST(CustomFilterExpect, SavedChoicesMustAllBeUsable) {
    struct Case {
        const char *x, *type, *range;
        bool ok;
    };
    // One whole row, then rows with an unusable option, an empty type, an empty range and a range
    // that is no number.
    const Case cases[] = {
        {"1", "0", "0-0.2", true}, {"2", "0", "0-0.2", false}, {"1", "", "0-0.2", false},
        {"0", "1", "", false},     {"0", "1", "x", false},
    };
    for (const Case& c : cases) {
        // The three settings are rewritten for each row, so nothing from the row before can help
        // the next one pass.
        settings::SaveSetting(QStringLiteral("Corvel_FilterExp_optX"), QString::fromUtf8(c.x));
        settings::SaveSetting(QStringLiteral("Corvel_FilterExp_Type"), QString::fromUtf8(c.type));
        settings::SaveSetting(QStringLiteral("Corvel_FilterExp_txtRange"), QString::fromUtf8(c.range));
        int32_t kind = -1, order = -1;
        float lo = 0, hi = 0;
        EXPECT_EQ(wssave::ReadExpectFilterSettings(kind, order, lo, hi), c.ok) << c.x << c.type << c.range;
        if (c.ok) {
            EXPECT_EQ(order, 1);
            EXPECT_EQ(kind, 0);
            EXPECT_FLOAT_EQ(hi, 0.2f);
        }
    }
}

TEST(CustomFilterExpect, SequentialComparesNeighbourPairsAfterSorting) {
    model::ResetIssueTable();
    const std::vector<double> values{8.70, 9.31, 8.90, 9.38, 9.00};
    ExpectTableScope scope(values);
    RecordingMainServices svc;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.setServices(&svc);
    // The fifth media has no match of its own among the first four. It gets its nine full matches
    // and nothing more, which is just the 9.00 wanted.
    for (size_t i = 0; i < values.size(); ++i) ws.AddMedia(ExpectTableScope::mediaFor(i, 4));
    // Descending: 9.38, 9.31 | 9.00, 8.90 | 8.70 (the odd one out takes no part).
    EXPECT_EQ(wssave::FilterByExpectDiff(ws, 0, 0, 0.0f, 0.1f), 0);
    EXPECT_EQ(namesOf(ws), QStringList({"e4", "e2", "e5", "e3", "e1"}));
    // Ascending: 8.70, 8.90 | 9.00, 9.31 | 9.38; differences 0.20 and 0.31 leave the range.
    EXPECT_EQ(wssave::FilterByExpectDiff(ws, 0, 1, 0.0f, 0.1f), 2);
    EXPECT_EQ(namesOf(ws), QStringList({"e1", "e3", "e5", "e2", "e4"}));
    // The second media of a failing pair goes: e3 at 8.90 and e2 at 9.31.
    EXPECT_EQ(killedMarks(ws), std::vector<bool>({false, true, false, true, false}));
    EXPECT_EQ(ws.MediaCount(), 3);
    EXPECT_EQ(svc.panelText, QStringLiteral("媒体期望值对比过滤完毕。"));
    // Five media make two pairs, and the progress counts pairs.
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:2:1:期望值顺序对比过滤")));
    // A bound itself is in range (0.20 with max 0.2); a difference below min leaves it.
    ws.MediaRestore();
    EXPECT_EQ(wssave::FilterByExpectDiff(ws, 0, 1, 0.15f, 0.2f), 1);  // 9.00 / 9.31 goes
    EXPECT_EQ(killedMarks(ws), std::vector<bool>({false, false, false, true, false}));
}

TEST(CustomFilterExpect, CyclicComparesLiveMediaOnly) {
    model::ResetIssueTable();
    const std::vector<double> values{9.50, 9.40, 9.00, 9.35, 9.10};
    ExpectTableScope scope(values);
    RecordingMainServices svc;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.setServices(&svc);
    for (size_t i = 0; i < values.size(); ++i) ws.AddMedia(ExpectTableScope::mediaFor(i, 5));
    ws.setMediaListDirty(false);
    // Descending 9.50, 9.40, 9.35, 9.10, 9.00 with [0, 0.2]: 9.10 and 9.00 are too far from
    // 9.50 and go first; 9.40 and 9.35 stay.
    EXPECT_EQ(wssave::FilterByExpectDiff(ws, 1, 0, 0.0f, 0.2f), 2);
    EXPECT_EQ(namesOf(ws), QStringList({"e1", "e2", "e4", "e5", "e3"}));
    EXPECT_EQ(killedMarks(ws), std::vector<bool>({false, false, false, true, true}));
    // Ten is the number of pairs among five media, 5 x 4 / 2.
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:10:1:期望值循环对比过滤")));
    // [0.1, 0.5]: 9.40 is exactly min away from 9.50 and stays, as does 9.00 exactly max
    // away; 9.35 lies 0.05 from the live 9.40 and goes.
    ws.MediaRestore();
    ws.setMediaListDirty(false);
    EXPECT_EQ(wssave::FilterByExpectDiff(ws, 1, 0, 0.1f, 0.5f), 1);
    // Index 2 is e4 with 9.35, the third in descending order, not the third one added.
    EXPECT_EQ(killedMarks(ws), std::vector<bool>({false, false, true, false, false}));
    // Nothing killed: the changed flag stays as it was.
    ws.MediaRestore();
    ws.setMediaListDirty(false);
    // The widest gap is 0.50, far below 5, so no pair fails.
    EXPECT_EQ(wssave::FilterByExpectDiff(ws, 1, 0, 0.0f, 5.0f), 0);
    EXPECT_FALSE(ws.MediaListDirty());
}

}  // namespace CustomFiltersTest_unit
