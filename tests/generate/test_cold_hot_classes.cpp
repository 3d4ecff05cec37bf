// The cold/warm/hot classes of an issue and their super-media files: the record lists of the
// nine classes over an issue's odds order, and the file names, folders and lines written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <set>

#include "generate/ColdHotClasses.h"
#include "model/GlobalTables.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace test_cold_hot_classes {

using generate::ColdHotRecord;

// The place of each match in the favourite order (lowest favourite odds first).
constexpr std::array<int, 14> kPlace = {5, 0, 13, 2, 9, 11, 1, 7, 3, 12, 4, 10, 6, 8};

// Matches m % 3 == 0 favour "3" then "1" then "0"; m % 3 == 1 favour "1", "0", "3";
// m % 3 == 2 favour "0", "3", "1". The favourite's odds rise with kPlace.
model::SingleTable makeOdds() {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        const float fav = 1.10f + 0.1f * float(kPlace[size_t(m)]);
        const float mid = 3.3f, out = 4.5f;
        const std::array<float, 3> byRank = {fav, mid, out};
        // outcome of rank k for this match
        static const int rankOutcome[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        for (int k = 0; k < 3; ++k) odds(rankOutcome[m % 3][k], m) = byRank[size_t(k)];
    }
    return odds;
}

// Masks of a match by its pattern: single / double as 热1 takes them, written compactly.
QString hot1Single(int m) {
    static const char16_t* t[3] = {u"3", u"1", u"0"};
    return QString::fromUtf16(t[m % 3]);
}
QString hot1Double(int m) {
    static const char16_t* t[3] = {u"(31)", u"(10)", u"(30)"};
    return QString::fromUtf16(t[m % 3]);
}

class ColdHotClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::IssueRecord& r = model::IssueTable()[0];
        r.Issue = 2009069;
        r.Odds = makeOdds();
        model::CalcIssueArrays(0);
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + QLatin1Char('/');
    }
    void TearDown() override { model::ResetIssueTable(); }

    static QStringList lines(const QString& path) { return text::readLines(path); }

    QTemporaryDir dir_;
    QString root_;
};

TEST_F(ColdHotClassesTest, NamesCountsAndOrderCheck) {
    ASSERT_EQ(generate::ColdHotClassNames().size(), 9u);
    EXPECT_EQ(generate::ColdHotClassName(0), QStringLiteral("冷1"));
    EXPECT_EQ(generate::ColdHotClassName(8), QStringLiteral("热3"));
    EXPECT_EQ(generate::ColdHotClassName(9), QString());
    EXPECT_EQ(generate::ColdHotClassOf(QStringLiteral("温2")), 4);
    EXPECT_EQ(generate::ColdHotClassOf(QStringLiteral("温")), -1);
    EXPECT_EQ(generate::ColdHotLineCount(4, 8), 45045);
    EXPECT_EQ(generate::ColdHotLineCount(12, 2), 91);
    EXPECT_EQ(generate::ColdHotLineCount(4, 5), 252252);
    EXPECT_EQ(generate::ColdHotLineCount(0, 0), 1);
    EXPECT_EQ(generate::ColdHotLineCount(10, 5), 0);
    EXPECT_EQ(generate::ColdHotLineCount(-1, 2), 0);

    const model::IssueRecord& r = model::IssueTable()[0];
    EXPECT_TRUE(generate::HasColdHotOrder(r));
    for (int m = 0; m < 14; ++m) EXPECT_EQ(r.ChoiceOrderPos[size_t(m)], kPlace[size_t(m)]);
}

TEST_F(ColdHotClassesTest, EmptyListsForBadInput) {
    EXPECT_TRUE(generate::ColdHotClasses(0, 0, 10, 5).empty());  // s + d > 14
    EXPECT_TRUE(generate::ColdHotClasses(9, 0, 4, 8).empty());
    EXPECT_TRUE(generate::ColdHotClasses(-1, 0, 4, 8).empty());
    EXPECT_TRUE(generate::ColdHotClasses(0, 1, 4, 8).empty());  // no such position
    EXPECT_TRUE(generate::ColdHotClasses(0, 0, -1, 8).empty());
    // An issue without odds has no odds order: no list over an empty order.
    model::IssueRecord bare;
    model::CalcIssueArrays(bare);
    EXPECT_FALSE(generate::HasColdHotOrder(bare));
    EXPECT_TRUE(generate::ColdHotClasses(6, bare, 12, 2).empty());
    model::IssueRecord zeroOdds;
    zeroOdds.Odds.dim(14);
    model::CalcIssueArrays(zeroOdds);
    EXPECT_TRUE(generate::ColdHotClasses(6, zeroOdds, 12, 2).empty());
}

TEST_F(ColdHotClassesTest, AllSinglesAndAllTriples) {
    // s = 14: one record, every match the class's single rank; 冷 takes the outsider.
    const std::vector<ColdHotRecord> cold = generate::ColdHotClasses(0, 0, 14, 0);
    ASSERT_EQ(cold.size(), 1u);
    static const uint8_t outsider[3] = {4, 1, 2};  // "0", "3", "1" by m % 3
    for (int m = 0; m < 14; ++m) {
        EXPECT_EQ(cold[0].Items[size_t(m)], outsider[m % 3]) << m;
        EXPECT_EQ(cold[0].RankPattern[size_t(m)], 4) << m;
    }
    EXPECT_EQ(generate::ColdHotMediaExport(cold, root_, 2009069, 0, 1, false), 1);
    const QString file = root_ + QStringLiteral("toto-2009069/2009069-冷1-14-0-0(1).zsm");
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(lines(file), QStringList{QStringLiteral(
                               "Y|冷1:14-0-0:c-c-c-c-c-c-c-c-c-c-c-c-c-c|03103103103103|0-14|0-14|保留")});

    // s = d = 0: one record of triples.
    const std::vector<ColdHotRecord> all = generate::ColdHotClasses(7, 0, 0, 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(generate::ColdHotMediaExport(all, root_, 2009069, 7, 4782969, false), 1);
    QString items, pattern;
    for (int m = 0; m < 14; ++m) {
        items += QStringLiteral("(310)");
        pattern += (m ? QStringLiteral("-") : QString()) + QStringLiteral("abc");
    }
    const QString file0 = root_ + QStringLiteral("toto-2009069/2009069-热2-0-0-14(1).zsm");
    EXPECT_EQ(lines(file0), QStringList{QStringLiteral("Y|热2:0-0-14:") + pattern + QLatin1Char('|') + items +
                                        QStringLiteral("|0-14|0-14|保留")});
}

TEST_F(ColdHotClassesTest, TwelveSinglesTwoDoubles) {
    const std::vector<ColdHotRecord> hot = generate::ColdHotClasses(6, 0, 12, 2);
    ASSERT_EQ(hot.size(), 91u);
    // First: singles on 0..11, doubles on 12 and 13. Last: doubles on 0 and 1.
    auto itemsText = [](const std::set<int>& doubles) {
        QString want;
        for (int m = 0; m < 14; ++m) want += doubles.count(m) ? hot1Double(m) : hot1Single(m);
        return want;
    };
    EXPECT_EQ(generate::ColdHotMediaExport(hot, root_, 2009069, 6, 4, false), 91);
    const QStringList ls = lines(root_ + QStringLiteral("toto-2009069/2009069-热1-12-2-0(91).zsm"));
    ASSERT_EQ(ls.size(), 91);
    EXPECT_EQ(ls.first().section(QLatin1Char('|'), 2, 2), itemsText({12, 13}));
    EXPECT_EQ(ls.last().section(QLatin1Char('|'), 2, 2), itemsText({0, 1}));

    // The record whose doubles stand at places 2 and 8 of the favourite order: matches 3
    // (place 2) and 13 (place 8).
    const QString author = QStringLiteral("热1:12-2-0:a-a-ab-a-a-a-a-a-ab-a-a-a-a-a");
    int found = 0;
    for (const QString& l : ls) {
        if (l.section(QLatin1Char('|'), 1, 1) != author) continue;
        ++found;
        EXPECT_EQ(l, QStringLiteral("Y|") + author + QLatin1Char('|') + itemsText({3, 13}) +
                         QStringLiteral("|0-14|0-14|保留"));
    }
    EXPECT_EQ(found, 1);
}

TEST_F(ColdHotClassesTest, EveryRecordOfALayoutOnce) {
    // 4 singles, 5 doubles: 1001 x 252 records (the largest layout), each of the layout, no two alike;
    // singles take the class's single rank, doubles its pair.
    const std::vector<ColdHotRecord> recs = generate::ColdHotClasses(4, 0, 4, 5);  // 温2: 1 / 0+2
    ASSERT_EQ(recs.size(), 252252u);
    const model::IssueRecord& issue = model::IssueTable()[0];
    QSet<QByteArray> seen;
    for (const ColdHotRecord& r : recs) {
        int s = 0, d = 0, t = 0;
        for (int m = 0; m < 14; ++m) {
            const uint8_t it = r.Items[size_t(m)];
            const uint8_t rk = r.RankPattern[size_t(kPlace[size_t(m)])];
            const uint8_t single = uint8_t(1 << issue.OddsChoices(1, m));
            const uint8_t dbl = uint8_t((1 << issue.OddsChoices(0, m)) | (1 << issue.OddsChoices(2, m)));
            if (it == 7) {
                ++t;
                ASSERT_EQ(rk, 7);
            } else if (it == single) {
                ++s;
                ASSERT_EQ(rk, 2);
            } else {
                ++d;
                ASSERT_EQ(it, dbl);
                ASSERT_EQ(rk, 5);
            }
        }
        ASSERT_EQ(s, 4);
        ASSERT_EQ(d, 5);
        ASSERT_EQ(t, 5);
        seen.insert(QByteArray(reinterpret_cast<const char*>(r.Items.data()), 14));
    }
    EXPECT_EQ(seen.size(), 252252);
}

TEST_F(ColdHotClassesTest, WithoutDoublesTheFamilyAgrees) {
    for (const int first : {0, 3, 6}) {
        const std::vector<ColdHotRecord> a = generate::ColdHotClasses(first, 0, 5, 0);
        ASSERT_EQ(a.size(), 2002u);
        for (int k = 1; k < 3; ++k) EXPECT_EQ(generate::ColdHotClasses(first + k, 0, 5, 0), a) << first + k;
        // The files differ only in the class name.
        QStringList texts;
        for (int k = 0; k < 3; ++k) {
            const int cls = first + k;
            ASSERT_EQ(generate::ColdHotMediaExport(generate::ColdHotClasses(cls, 0, 5, 0), root_, 2009069,
                                                   cls, 19683, false),
                      2002);
            const QString name = generate::ColdHotClassName(cls);
            QString t = text::readText(root_ + QStringLiteral("toto-2009069/2009069-") + name +
                                       QStringLiteral("-5-0-9(2002).zsm"));
            texts << t.replace(name, QStringLiteral("X"));
        }
        EXPECT_EQ(texts[1], texts[0]);
        EXPECT_EQ(texts[2], texts[0]);
    }
}

TEST_F(ColdHotClassesTest, FoldersNothingWrittenAndFailures) {
    const std::vector<ColdHotRecord> recs = generate::ColdHotClasses(0, 0, 4, 8);
    ASSERT_EQ(recs.size(), 45045u);
    // By issue and by class: the same name in two folders, the same bytes.
    EXPECT_EQ(generate::ColdHotMediaExport(recs, root_ + QStringLiteral("a/b"), 2009069, 0, 2304, false),
              45045);
    EXPECT_EQ(generate::ColdHotMediaExport(recs, root_ + QStringLiteral("a/b/"), 2009069, 0, 2304, true),
              45045);
    const QString name = QStringLiteral("2009069-冷1-4-8-2(45045).zsm");
    const QString byIssue = root_ + QStringLiteral("a/b/toto-2009069/") + name;
    const QString byClass = root_ + QStringLiteral("a/b/冷1-2304/") + name;
    ASSERT_TRUE(QFileInfo(byIssue).isFile());
    ASSERT_TRUE(QFileInfo(byClass).isFile());
    EXPECT_EQ(text::readBytes(byIssue), text::readBytes(byClass));
    EXPECT_EQ(lines(byIssue).size(), 45045);
    // GBK on disk: 冷 is two bytes.
    EXPECT_TRUE(text::readBytes(byIssue).startsWith(text::toGbk(QStringLiteral("Y|冷1:4-8-2:"))));

    // Nothing for an empty list, a class outside 0..8, or a bet count not in BetCountTable.
    const QString other = root_ + QStringLiteral("other/");
    EXPECT_EQ(generate::ColdHotMediaExport({}, other, 2009069, 0, 2304, false), 0);
    EXPECT_EQ(generate::ColdHotMediaExport(recs, other, 2009069, 9, 2304, false), 0);
    EXPECT_EQ(generate::ColdHotMediaExport(recs, other, 2009069, 0, 2305, false), 0);
    EXPECT_EQ(generate::ColdHotMediaExport(recs, other, 2009069, 0, 5, true), 0);
    EXPECT_FALSE(QFileInfo::exists(other));

    // A folder that cannot be made (a file stands in its way), and a target that cannot be
    // replaced (a folder stands under its name): 0.
    ASSERT_TRUE(text::writeTextAtomic(root_ + QStringLiteral("blocked"), QStringLiteral("x")));
    EXPECT_EQ(generate::ColdHotMediaExport(recs, root_ + QStringLiteral("blocked/"), 2009069, 0, 2304, false),
              0);
    ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("c/toto-2009069/") + name));
    EXPECT_EQ(generate::ColdHotMediaExport(recs, root_ + QStringLiteral("c/"), 2009069, 0, 2304, false), 0);
}

}  // namespace test_cold_hot_classes
