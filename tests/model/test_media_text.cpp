// Text forms of a media: the six layouts and their round trips through the pick-text
// readers, the covered-match lists and the hit-range shift.
#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <random>

#include "model/IssueTable.h"
#include "model/MediaLayouts.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"

namespace test_media_text {

using model::cQuarnelby;
using model::MaskItems;

namespace {

cQuarnelby mediaOf(std::vector<uint8_t> masks) {
    cQuarnelby q;
    q.setItems(masks);
    return q;
}

// The first eight entries are the masks 0 to 7, each once, and the last six repeat the first six,
// so this one media shows every mask text of a layout.
const std::vector<uint8_t> kExample = {7, 1, 3, 0, 4, 5, 6, 2, 7, 1, 3, 0, 4, 5};

// Reads a layout back with the mask texts of the layout (the inverse of GetString).
std::vector<uint8_t> decodeLayout(const QString& text, int layout) {
    std::vector<uint8_t> out;
    QHash<QString, uint8_t> byText;
    // t holds the texts of mask m in layouts 0 to 5. Layouts 0 and 2 share their texts and differ
    // only in the separator. An unknown piece becomes 99, which is no mask, so it fails the
    // comparison instead of passing for mask 0.
    for (int m = 0; m < 8; ++m) {
        const model::MaskRecord& r = model::MaskTable(m);
        const QString t[6] = {r.Text, r.Compact, r.Text, r.Letter, r.Symbol, r.Complement};
        byText.insert(t[layout], static_cast<uint8_t>(m));
    }
    // Layout 1 has no separators and its groups vary in length, so it needs a pattern: one bare
    // character, or two to three digits in brackets. Layouts 3 and 4 use one character per match;
    // the rest split at a space or a dash.
    if (layout == 1) {
        static const QRegularExpression re(QStringLiteral("[310#]|\\([310]{2,3}\\)"));
        for (const QRegularExpressionMatch& m : re.globalMatch(text))
            out.push_back(byText.value(m.captured(), 99));
    } else if (layout == 3 || layout == 4) {
        for (QChar c : text) out.push_back(byText.value(QString(c), 99));
    } else {
        const QStringList parts = text.split(layout == 2 ? u' ' : u'-');
        for (const QString& p : parts) out.push_back(byText.value(p, 99));
    }
    return out;
}

class MediaTextIssue : public ::testing::Test {
protected:
    // The issue table and StakeDistribution are globals. An issue is listed and chosen here so
    // that setProbs has a current record to write to. The distribution is saved and put back in
    // TearDown, which keeps these tests from affecting later ones.
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::setCurrentIssueIndex(0);
        savedDist_ = model::StakeDistribution;
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::StakeDistribution = savedDist_;
    }
    // Gives the current issue probabilities p3, p1, p0 at every match.
    void setProbs(float p3, float p1, float p0) {
        // Row 0 is "3", row 1 is "1" and row 2 is "0". The table gets its fourteen matches before
        // the first write.
        model::SingleTable& t = model::CurrentRecord()->Probs;
        t.dim(14);
        for (int m = 0; m < 14; ++m) {
            t(0, m) = p3;
            t(1, m) = p1;
            t(2, m) = p0;
        }
    }
    model::OutcomeShares savedDist_;
};

}  // namespace

TEST(MediaText, GetStringLayouts) {
    const cQuarnelby q = mediaOf(kExample);
    EXPECT_EQ(q.GetString(0), QStringLiteral("310-3-31-?-0-30-10-1-310-3-31-?-0-30"));
    EXPECT_EQ(q.GetString(1), QStringLiteral("(310)3(31)#0(30)(10)1(310)3(31)#0(30)"));
    EXPECT_EQ(q.GetString(2), QStringLiteral("310 3 31 ? 0 30 10 1 310 3 31 ? 0 30"));
    EXPECT_EQ(q.GetString(3), QStringLiteral("d3a?0bc1d3a?0b"));
    EXPECT_EQ(q.GetString(4), QStringLiteral("*3@?0$#1*3@?0$"));
    // Layout 5 writes the picks that are not taken: "310" becomes "?", "3" becomes "10", and a
    // match without a pick becomes "310".
    EXPECT_EQ(q.GetString(5), QStringLiteral("?-10-0-310-31-1-3-30-?-10-0-310-31-1"));
    EXPECT_EQ(q.GetString(6), QString());
    EXPECT_EQ(q.GetString(-1), QString());

    const cQuarnelby none;
    for (int t = 0; t <= 5; ++t) EXPECT_EQ(none.GetString(t), QString());

    const cQuarnelby zeros = mediaOf(std::vector<uint8_t>(14, 0));
    EXPECT_EQ(zeros.GetString(0), QStringList(14, QStringLiteral("?")).join(u'-'));
    EXPECT_EQ(zeros.GetString(1), QString(14, u'#'));
    EXPECT_EQ(zeros.GetString(5), QStringList(14, QStringLiteral("310")).join(u'-'));
    const cQuarnelby full = mediaOf(std::vector<uint8_t>(14, 7));
    EXPECT_EQ(full.GetString(3), QString(14, u'd'));
    EXPECT_EQ(full.GetString(4), QString(14, u'*'));
    EXPECT_EQ(full.GetString(5), QStringList(14, QStringLiteral("?")).join(u'-'));
}

// Every layout written from random masks reads back to the same masks: layouts 0 and 1 through
// the record's own pick-text readers, all six through their mask texts.
TEST(MediaText, LayoutsRoundTrip) {
    // The fixed seed makes a failure repeatable. The first two rounds are overwritten with
    // all-zero and all-full masks, which random draws would hardly ever hit.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> mask(0, 7);
    for (int n = 0; n < 300; ++n) {
        std::vector<uint8_t> items(14);
        for (auto& m : items) m = static_cast<uint8_t>(mask(gen));
        if (n == 0) items.assign(14, 0);
        if (n == 1) items.assign(14, 7);
        const cQuarnelby q = mediaOf(items);
        for (int layout = 0; layout <= 5; ++layout) {
            SCOPED_TRACE(layout);
            EXPECT_EQ(decodeLayout(q.GetString(layout), layout), items);
        }
        cQuarnelby a, b, c, d;
        a.Init(QString(), QString(), q.GetString(0));
        // Compact text reaches the items in one of two ways. A match with two or three picks
        // brings a ")", which triggers the conversion; without such a match the text is exactly
        // fourteen characters, and Init reads each as one group.
        b.Init(QString(), QString(), q.GetString(1));  // compact text through Dyj2Std
        c.setComboZsm(q.GetString(1));
        d.setComboStd(q.GetString(0));
        EXPECT_EQ(a.Items(), items);
        EXPECT_EQ(b.Items(), items);
        EXPECT_EQ(c.Items(), items);
        EXPECT_EQ(d.Items(), items);
        EXPECT_EQ(a.Amount(), q.Amount());
        EXPECT_EQ(c.Length(), q.Length());
        EXPECT_EQ(d.Games(), q.Games());
        EXPECT_EQ(model::MediaItemsOfText(q.GetString(0)).value_or(MaskItems{}),
                  (MaskItems{items[0], items[1], items[2], items[3], items[4], items[5], items[6], items[7],
                             items[8], items[9], items[10], items[11], items[12], items[13]}));
    }
}

TEST(MediaText, LayoutComparisonAgreesWithTheLayoutText) {
    std::mt19937 gen(17);
    std::uniform_int_distribution<int> mask(0, 7);
    for (int round = 0; round < 300; ++round) {
        model::MaskItems m{};
        for (auto& v : m) v = uint8_t(mask(gen));
        cQuarnelby q;
        q.setMasks(m);
        for (int layout = 0; layout <= 5; ++layout) {
            // Two layouts can give the same text: with only the masks 0, 1, 2 and 4, layouts 3 and
            // 4 both write "?", "3", "1" and "0". The last check below therefore compares the
            // texts and doesn't simply demand a mismatch.
            const QString t = q.GetString(layout);
            ASSERT_TRUE(model::MediaLayoutEquals(m, layout, t)) << layout << " " << t.toStdString();
            // One character more, less or changed anywhere is another text.
            EXPECT_FALSE(model::MediaLayoutEquals(m, layout, t + u'-'));
            EXPECT_FALSE(model::MediaLayoutEquals(m, layout, QStringView(t).chopped(1)));
            QString changed = t;
            // The text is never empty here, so the remainder is a valid position. A "3" turns into
            // "1" and anything else into "3", so the character always changes.
            const qsizetype at = qsizetype(gen() % uint32_t(t.size()));
            changed[at] = changed[at] == u'3' ? u'1' : u'3';
            EXPECT_FALSE(model::MediaLayoutEquals(m, layout, changed)) << layout << " " << t.toStdString();
            // Another layout of the same masks only where the two texts are the same.
            for (int other = 0; other <= 5; ++other)
                EXPECT_EQ(model::MediaLayoutEquals(m, other, t), q.GetString(other) == t);
        }
    }
}

TEST(MediaText, GamesAndGameList) {
    std::vector<uint8_t> items(14, 0);
    items[1] = 3;
    items[4] = 1;
    items[13] = 7;
    const cQuarnelby q = mediaOf(items);
    // GetGames counts matches from 0, GameList from 1 with two digits. GameList is empty both when
    // all fourteen matches have a pick and when none has; GetGames tells the two apart.
    EXPECT_EQ(q.GetGames(), (std::vector<int32_t>{1, 4, 13}));
    EXPECT_EQ(q.GameList(), QStringLiteral("02_05_14"));
    EXPECT_EQ(mediaOf(std::vector<uint8_t>(14, 1)).GameList(), QString());
    EXPECT_EQ(mediaOf(std::vector<uint8_t>(14, 1)).GetGames().size(), 14u);
    EXPECT_TRUE(mediaOf(std::vector<uint8_t>(14, 0)).GetGames().empty());
    EXPECT_EQ(mediaOf(std::vector<uint8_t>(14, 0)).GameList(), QString());
    EXPECT_TRUE(cQuarnelby().GetGames().empty());
    EXPECT_EQ(cQuarnelby().GameList(), QString());
}

TEST_F(MediaTextIssue, GetOffsetShiftsAndClamps) {
    struct Case {
        std::vector<uint8_t> items;  // empty: a media without items
        float lo, hi;
        int type;
        float wantLo, wantHi;
    };
    // 14 single picks of "3" under probabilities 0.6/0.2/0.2: expectation 8.4; math 14/3.
    const std::vector<uint8_t> threes(14, 1);
    const std::vector<uint8_t> full(14, 7);
    // Types 1 to 3 add the expected number of hits to both bounds, plus 0.99 to the upper one, and
    // then drop the fraction: 8.4 - 2 = 6.4 gives 6. Types 0 and 7 add nothing. The lower bound is
    // held at 0 or more and the upper at 14 or less, so the lower can end above the upper, as in
    // 15 and 14.
    const Case cases[] = {
        {threes, 2.5f, 3.5f, 0, 2, 4},  // halves to even
        {threes, -1, 20, 7, 0, 14},     // only the clamping
        {threes, -2, 1, 1, 6, 10},      // 8.4 - 2 -> 6, 8.4 + 1 + 0.99 -> 10
        {threes, -2, 1, 2, 2, 6},       // 4.667 - 2 -> 2, 4.667 + 1.99 -> 6
        {threes, -2, 1, 3, 2, 6},       // no stake distribution: the math expectation
        {full, 0, 0, 1, 14, 14},       {full, 1, 2, 2, 15, 14},  // only the upper bound is capped
        {full, 0, 0, 3, 14, 14},       {{}, -2, 3, 1, 0, 3},     // no items: shift 0
    };
    setProbs(0.6f, 0.2f, 0.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.lo << " " << c.hi);
        cQuarnelby q;
        // setItems refuses an empty array, so the case without items leaves the new record as it
        // is.
        if (!c.items.empty()) q.setItems(c.items);
        std::vector<float> r = {c.lo, c.hi};
        EXPECT_TRUE(q.GetOffset(r, c.type));
        EXPECT_EQ(r[0], c.wantLo);
        EXPECT_EQ(r[1], c.wantHi);
    }
}

TEST_F(MediaTextIssue, GetOffsetTablesAndBadArrays) {
    // Nine single picks of "3", one full match and four matches without a pick.
    std::vector<uint8_t> items(14, 0);
    for (int i = 0; i < 9; ++i) items[i] = 1;
    items[9] = 7;
    const cQuarnelby q = mediaOf(items);
    // 9 x 0.6 + 1 = 6.4 under the issue; math expectation 9/3 + 1 = 4.
    setProbs(0.6f, 0.2f, 0.2f);
    // 6.4 - 2 = 4.4 gives 4, and 6.4 + 1 + 0.99 = 8.39 gives 8. The four matches without a pick
    // add nothing.
    std::vector<float> r = {-2, 1};
    ASSERT_TRUE(q.GetOffset(r, 1));
    EXPECT_EQ(r, (std::vector<float>{4, 8}));

    // The stake distribution weighs type 3.
    model::StakeDistribution.dim(14);
    // All stakes lie on "3", so the nine single picks count 1 each and the full match counts 1 as
    // well: 10 in all.
    for (int m = 0; m < 14; ++m) {
        model::StakeDistribution(0, m) = 1.0f;
        model::StakeDistribution(1, m) = 0;
        model::StakeDistribution(2, m) = 0;
    }
    r = {-2.5f, 1};  // 10 - 2.5 = 7.5 -> 7; 10 + 1 + 0.99 -> 11
    ASSERT_TRUE(q.GetOffset(r, 3));
    EXPECT_EQ(r, (std::vector<float>{7, 11}));

    // Without probabilities type 1 equals type 2.
    model::CurrentRecord()->Probs.clear();
    // Both use the expectation 4, so each range becomes 2 to 5: 2.5 loses its fraction, and so
    // does 4 + 0.5 + 0.99 = 5.49.
    std::vector<float> a = {-1.5f, 0.5f}, b = {-1.5f, 0.5f};
    ASSERT_TRUE(q.GetOffset(a, 1));
    ASSERT_TRUE(q.GetOffset(b, 2));
    EXPECT_EQ(a, b);

    // GetOffset changes the bounds in place and needs exactly two; with another size it returns
    // false and leaves the array untouched.
    for (std::vector<float> bad :
         {std::vector<float>{1}, std::vector<float>{1, 2, 3}, std::vector<float>{}}) {
        const std::vector<float> before = bad;
        EXPECT_FALSE(q.GetOffset(bad, 0));
        EXPECT_EQ(bad, before);
    }
}

}  // namespace test_media_text
