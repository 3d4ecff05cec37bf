// The distribution condition: reading condition texts, verdicts over synthetic groups (with
// and without the distribution table) and binding the groups to media files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <memory>

#include "formats/MediaGroupLoad.h"
#include "formats/MediaLoaders.h"
#include "groups/cFilterDist.h"
#include "test_mediagroup_old_table.h"

namespace test_filterdist {

using groups::cFilterDist;
using groups::cMediaGroup;
using mediagroup_old_test::errorOf;
using mediagroup_old_test::SyntheticTable;
using Ints = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

namespace {

Ints range(int from, int to) {
    Ints v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

std::shared_ptr<cMediaGroup> groupOf(std::initializer_list<uint8_t> fills) {
    auto g = std::make_shared<cMediaGroup>();
    for (const uint8_t f : fills) g->AddItems(Bytes(14, f));
    return g;
}

cFilterDist conditionOf(const QString& text, std::shared_ptr<cMediaGroup> a,
                        std::shared_ptr<cMediaGroup> b = nullptr) {
    cFilterDist c;
    c.setSource(text);
    c.setMediaGroupA(std::move(a));
    if (b) c.setMediaGroupB(std::move(b));
    return c;
}

// Ten "3" then four "1".
const Ints kStake{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};

}  // namespace

TEST(FilterDistSource, Table) {
    struct Case {
        const char16_t* text;
        int style, op, type1A, type2A;
        const char16_t* fileA;
        Ints gamesA, distA;
        float min, max;
        const char16_t* range;
        const char16_t* main;
    };
    const float lo = -1000000000.0f, hi = 1000000000.0f;
    const Ints all = range(0, 13), values = range(0, 14);
    const Case cases[] = {
        // The program's own template: one term, empty range.
        {u"[平均命中][x]=", 1, 0, 0, 3, u"x", all, values, lo, hi, u"", u"[平均命中][x]"},
        // Two ranges: no range at all, and the ranges are read as part of the term.
        {u"[平均命中][x]=1,2=3,4", 1, 0, 0, 3, u"x=1,2=3,4", all, values, lo, hi, u"",
         u"[平均命中][x]=1,2=3,4"},
        // The full-width comma; matches in the order written; values of a reversed range.
        {u"[合计命中][m.txt][3,1,2,3][9-7,20]=2，5", 1, 0, 0, 0, u"m.txt", Ints{2, 0, 1}, Ints{7, 8, 9}, 2, 5,
         u"2,5", u"[合计命中][m.txt][3,1,2,3][9-7,20]"},
        {u"[最低段数][m.txt]=-0.5,1.5", 1, 0, 1, 1, u"m.txt", all, values, -0.5f, 1.5f, u"-0.5,1.5",
         u"[最低段数][m.txt]"},
        // Lists that leave nothing keep the defaults.
        {u"[最小错间隔][x][0,15,abc][15,-1]", 1, 0, 4, 1, u"x", all, values, lo, hi, u"",
         u"[最小错间隔][x][0,15,abc][15,-1]"},
        {u"[最大中间隔][x][14,1][0]=0,3", 1, 0, 5, 2, u"x", Ints{13, 0}, Ints{0}, 0, 3, u"0,3",
         u"[最大中间隔][x][14,1][0]"},
        // Markers: either bracket opens or closes; the drop marker counts anywhere.
        {u"[平均命中][x]=1,2{滤除}", 2, 0, 0, 3, u"x", all, values, 1, 2, u"1,2", u"[平均命中][x]"},
        {u"[平均命中][x][滤除}=1,2", 2, 0, 0, 3, u"x", all, values, 1, 2, u"1,2", u"[平均命中][x]"},
        {u"[保留][平均命中][x]=1,2", 1, 0, 0, 3, u"x", all, values, 1, 2, u"1,2", u"[平均命中][x]"},
        {u"[累计连错][x]{保留}", 1, 0, 2, 0, u"x", all, values, lo, hi, u"", u"[累计连错][x]"},
        // Unreadable texts: Style 0, what was read before the failure stays.
        {u"", 0, 0, 0, 0, u"", Ints{}, Ints{}, lo, hi, u"", u""},
        {u"[平均中][x]=1,2", 0, 0, 0, 0, u"", Ints{}, Ints{}, 1, 2, u"1,2", u"[平均中][x]"},
        {u"[平均胜负][x]", 0, 0, 0, 0, u"", Ints{}, Ints{}, lo, hi, u"", u"[平均胜负][x]"},
        {u"[中间命中][x]", 0, 0, 0, 0, u"", Ints{}, Ints{}, lo, hi, u"", u"[中间命中][x]"},
        {u"[平均命中]", 0, 0, 0, 0, u"", Ints{}, Ints{}, lo, hi, u"", u"[平均命中]"},
        {u"{滤除}=1,2", 0, 0, 0, 0, u"", Ints{}, Ints{}, 1, 2, u"1,2", u""},
        // A bound with an exponent is no range.
        {u"[平均命中][x]=1e9,2", 1, 0, 0, 3, u"x=1e9,2", all, values, lo, hi, u"", u"[平均命中][x]=1e9,2"},
        // A bound too large for a Single.
        {u"[平均命中][x]=999999999999999999999999999999999999999999,2", 0, 0, 0, 0, u"", Ints{}, Ints{}, lo,
         hi, u"999999999999999999999999999999999999999999,2", u""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        cFilterDist d;
        d.setSource(text);
        EXPECT_EQ(d.Source(), text);
        EXPECT_EQ(d.Style(), c.style);
        EXPECT_EQ(d.Operator(), c.op);
        EXPECT_EQ(d.Type1A(), c.type1A);
        EXPECT_EQ(d.Type2A(), c.type2A);
        EXPECT_EQ(d.FileNameA(), QString::fromUtf16(c.fileA));
        EXPECT_EQ(d.GamesA(), c.gamesA);
        EXPECT_EQ(d.DistA(), c.distA);
        EXPECT_EQ(d.Min(), c.min);
        EXPECT_EQ(d.Max(), c.max);
        EXPECT_EQ(d.RangeStr(), QString::fromUtf16(c.range));
        EXPECT_EQ(d.MainStr(), QString::fromUtf16(c.main));
        EXPECT_EQ(d.StypeStr(), c.style == 1   ? QStringLiteral("保留")
                                : c.style == 2 ? QStringLiteral("滤除")
                                               : QString());
    }
}

TEST(FilterDistSource, OperatorSplit) {
    cFilterDist d;
    d.setSource(QStringLiteral("[最高连中][a.txt][1-7]+[合计命中][b.txt][8-14][6,7]=1,50{滤除}"));
    EXPECT_EQ(d.Style(), 2);
    EXPECT_EQ(d.Operator(), 1);
    EXPECT_EQ(d.Type1A(), 3);
    EXPECT_EQ(d.Type2A(), 2);
    EXPECT_EQ(d.FileNameA(), QStringLiteral("a.txt"));
    EXPECT_EQ(d.GamesA(), range(0, 6));
    EXPECT_EQ(d.DistA(), range(0, 14));
    EXPECT_EQ(d.Type1B(), 0);
    EXPECT_EQ(d.Type2B(), 0);
    EXPECT_EQ(d.FileNameB(), QStringLiteral("b.txt"));
    EXPECT_EQ(d.GamesB(), range(7, 13));
    EXPECT_EQ(d.DistB(), (Ints{6, 7}));
    EXPECT_EQ(d.Min(), 1.0f);
    EXPECT_EQ(d.Max(), 50.0f);

    d.setSource(QStringLiteral("[平均命中][a]-[最低段数][b]"));
    EXPECT_EQ(d.Operator(), 2);
    EXPECT_EQ(d.Type1B(), 1);
    EXPECT_EQ(d.Type2B(), 1);
    EXPECT_EQ(d.Min(), -1000000000.0f);

    // The first operator splits; the rest belongs to term B.
    d.setSource(QStringLiteral("[平均命中][a]+[平均命中][b]-[平均命中][c]"));
    EXPECT_EQ(d.Style(), 1);
    EXPECT_EQ(d.Operator(), 1);
    EXPECT_EQ(d.FileNameA(), QStringLiteral("a"));
    EXPECT_EQ(d.FileNameB(), QStringLiteral("b]-[平均命中"));

    // An unreadable term B.
    d.setSource(QStringLiteral("[平均命中][x]+[平均命中]"));
    EXPECT_EQ(d.Style(), 0);
    EXPECT_EQ(d.Operator(), 1);
    EXPECT_EQ(d.FileNameA(), QStringLiteral("x"));
}

TEST(FilterDistVerdict, AverageHitsWithoutTable) {
    groups::UnloadDistTable();
    const auto a = groupOf({1, 2});  // all "3", all "1": 10 and 4 hits, average 7
    const auto b = groupOf({1});     // 10 hits
    struct Case {
        const char16_t* text;
        bool pass;
    };
    const Case cases[] = {
        {u"[平均命中][a]=7,7", true},
        {u"[平均命中][a]=7.5,8", false},
        {u"[平均命中][a]=-3,6.99", false},
        {u"[平均命中][a]=7,7{滤除}", false},
        {u"[平均命中][a]=7.5,8{滤除}", true},
        {u"[平均命中][a]=8,6", false},  // bounds not ordered: nothing is in range
        {u"[平均命中][a]=", true},      // the widest range
        {u"[平均命中][a]+[平均命中][b]=17,17", true},
        {u"[平均命中][a]+[平均命中][b]=16,16.9", false},
        {u"[平均命中][a]-[平均命中][b]=-3,-3", true},
        {u"[平均命中][a]-[平均命中][b]=-3,-3[滤除]", false},
        {u"[平均命中][a][11-14]=2,2", true},  // only the "1" record hits there: 4 / 2
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const cFilterDist d = conditionOf(text, a, b);
        EXPECT_EQ(d.Filter(kStake), c.pass);
    }
    const cFilterDist d = conditionOf(QStringLiteral("[平均命中][a]+[平均命中][b]"), a, b);
    EXPECT_EQ(d.MediaCountA(), 2);
    EXPECT_EQ(d.MediaCountB(), 1);

    // An unreadable text: the bet passes when the value lies outside the range.
    cFilterDist u = conditionOf(QStringLiteral("[平均中][a]=7,7"), a);
    EXPECT_EQ(u.Style(), 0);
    u.setType2A(3);
    u.setGamesA(range(0, 13));
    EXPECT_FALSE(u.Filter(kStake));
    u.setMin(8);
    u.setMax(9);
    EXPECT_TRUE(u.Filter(kStake));

    // Every other measure needs the table; an empty group fails the lookup.
    EXPECT_EQ(errorOf([&] { conditionOf(QStringLiteral("[最高连中][a]=1,2"), a).Filter(kStake); }), 9);
    EXPECT_EQ(
        errorOf([&] {
            conditionOf(QStringLiteral("[平均命中][a]=1,2"), std::make_shared<cMediaGroup>()).Filter(kStake);
        }),
        9);
    // Eval shows the bins of hits even for the average, so it needs the table too.
    std::vector<int32_t> ha, hb;
    float v = 0;
    EXPECT_EQ(errorOf([&] { conditionOf(QStringLiteral("[平均命中][a]=1,2"), a).Eval(kStake, ha, hb, v); }),
              9);
}

TEST(FilterDistVerdict, TableStatistics) {
    SyntheticTable table;
    const auto a = groupOf({1, 2});  // runs of hits: 10 and 4
    const auto b = groupOf({1});
    struct Case {
        const char16_t* text;
        float value;
    };
    const Case cases[] = {
        {u"[最高连中][a]", 10},
        {u"[最大连中][a]", 10},
        {u"[最低连中][a]", 4},
        {u"[平均连中][a]", 7},
        {u"[合计连中][a][1-14][4,10]", 2},
        {u"[累计连中][a][1-14][4]", 1},
        {u"[累计连中][a][1-14][5-9]", 0},
        {u"[最高连中][a][11-14]", 4},
        {u"[最低连错][a]", 4},          // the "3" record misses the last four
        {u"[最高错间隔][a][14,1]", 2},  // the "3" record's first miss is the first chosen match
        {u"[合计命中][a]", 2},          // every hit count is among the default values
        {u"[合计命中][a][1-14][10]+[最高段数][b]", 2},
        {u"[最高连中][a]-[平均命中][b]", 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        cFilterDist d = conditionOf(text, a, b);
        ASSERT_EQ(d.Style(), 1);
        std::vector<int32_t> ha, hb;
        float v = -1;
        EXPECT_TRUE(d.Eval(kStake, ha, hb, v));
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_EQ(ha.size(), 20u);
        EXPECT_EQ(hb.size(), d.Operator() ? 20u : 0u);
        d.setMin(c.value);
        d.setMax(c.value);
        EXPECT_TRUE(d.Filter(kStake));
        d.setMin(c.value + 0.5f);
        d.setMax(c.value + 1);
        EXPECT_FALSE(d.Filter(kStake));
        d.setStyle(2);
        EXPECT_TRUE(d.Filter(kStake));
    }

    // The average of hits shows its bins of hits.
    const cFilterDist avg = conditionOf(QStringLiteral("[平均命中][a]+[平均命中][b]=17,17"), a, b);
    std::vector<int32_t> ha, hb;
    float v = 0;
    EXPECT_TRUE(avg.Eval(kStake, ha, hb, v));
    EXPECT_FLOAT_EQ(v, 17);
    ASSERT_EQ(ha.size(), 20u);
    EXPECT_EQ(ha[10], 1);
    EXPECT_EQ(ha[4], 1);
    EXPECT_EQ(ha[17], 14);
    EXPECT_EQ(hb[10], 1);

    // An operator outside 0..2 passes every bet and leaves the outputs alone.
    cFilterDist odd = conditionOf(QStringLiteral("[最高连中][a]=100,200"), a);
    EXPECT_FALSE(odd.Filter(kStake));
    odd.setOperator(3);
    EXPECT_TRUE(odd.Filter(kStake));
    ha = {42};
    v = 5;
    EXPECT_TRUE(odd.Eval(kStake, ha, hb, v));
    EXPECT_EQ(ha, Ints{42});
    EXPECT_EQ(v, 5);

    // A chosen value outside the result fails the lookup.
    cFilterDist bad = conditionOf(QStringLiteral("[合计命中][a]"), a);
    bad.setDistA(Ints{20});
    EXPECT_EQ(errorOf([&] { bad.Filter(kStake); }), 9);
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A stand-in for the main window's group cache.
class FakeCache : public groups::MediaGroupCacheHost {
public:
    void FileList2MediaGroup(const QStringList& files) override {
        ++loads;
        for (const QString& f : files) {
            cMediaGroup g = formats::LoadMediaGroup(f);
            if (g.Count() > 0 && !cache.contains(f))
                cache.insert(f, std::make_shared<cMediaGroup>(std::move(g)));
        }
    }
    std::shared_ptr<cMediaGroup> CachedMediaGroup(const QString& path) const override {
        return cache.value(path);
    }
    QHash<QString, std::shared_ptr<cMediaGroup>> cache;
    int loads = 0;
};

}  // namespace

TEST(FilterDistBinding, InitAndStatInit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    const QString none = dir.filePath(QStringLiteral("none.txt"));
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    writeFile(a, "33333333333333\r\n11111111111111\r\n");
    writeFile(b, "33333333333333\r\n");
    writeFile(none, "no media here\r\n");

    const QString ab = QStringLiteral("[平均命中][%1]+[平均命中][%2]=17,17");
    {
        cFilterDist d;
        d.setSource(ab.arg(a, b));
        EXPECT_TRUE(formats::StatInitFromFiles(d));
        EXPECT_EQ(d.MediaCountA(), 2);
        EXPECT_EQ(d.MediaCountB(), 1);
        EXPECT_TRUE(d.Filter(kStake));
        d.setSource(ab.arg(a, missing));
        EXPECT_FALSE(formats::StatInitFromFiles(d));
        EXPECT_EQ(d.MediaCountB(), 0);
        d.setSource(ab.arg(none, b));
        EXPECT_FALSE(formats::StatInitFromFiles(d));
    }
    {
        // A group set directly keeps its file, so StatInit does not read it again.
        cFilterDist d;
        d.setSource(QStringLiteral("[平均命中][x]=10,10"));
        auto g = groupOf({1});
        g->setFilename(QStringLiteral("x"));
        d.setMediaGroupA(g);
        int reads = 0;
        EXPECT_TRUE(d.StatInit([&](const QString&) {
            ++reads;
            return cMediaGroup();
        }));
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(d.MediaGroupA(), g);
        EXPECT_TRUE(d.Filter(kStake));
    }
    {
        FakeCache host;
        cFilterDist d;
        d.setSource(ab.arg(a, b));
        EXPECT_TRUE(d.Init(host));
        EXPECT_EQ(d.MediaGroupA(), host.cache.value(a));
        EXPECT_EQ(d.MediaGroupB(), host.cache.value(b));
        EXPECT_TRUE(d.Filter(kStake));
        // A cached path keeps its first group even when the file changes.
        writeFile(a, "11111111111111\r\n");
        EXPECT_TRUE(d.Init(host));
        EXPECT_EQ(d.MediaCountA(), 2);
        d.setSource(ab.arg(a, missing));
        EXPECT_FALSE(d.Init(host));
        d.setSource(ab.arg(none, b));
        EXPECT_FALSE(d.Init(host));
        EXPECT_FALSE(host.cache.contains(none));
        d.setSource(QStringLiteral("[平均命中][%1]").arg(b));
        EXPECT_TRUE(d.Init(host));
        EXPECT_EQ(d.MediaCountA(), 1);
    }
}

}  // namespace test_filterdist
