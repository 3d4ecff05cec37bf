/*
 * Drives single generation runs from source files and a plan text to the written media files, then
 * reads those files back and compares their lines. Each test puts sources below a temporary src
 * folder, and the run helper writes the plan and passes the fixture's options and hooks along. A
 * plan row of bet count and media count becomes a folder such as 6-20, with one output per source
 * name and a collected file. The floor, some switches and the data tables are globals that outlast
 * a run, hence the resets in set-up and tear-down.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "generate/BetCountIndex.h"
#include "generate/IntTessupRun.h"
#include "groups/GroupDistribution.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "util/TextHelpers.h"

namespace test_int_tessup_run {

using generate::IntPlanRow;
using generate::IntTessupHooks;
using generate::IntTessupOptions;

// A media file of a few media with spread stakes (compact lines).
QString sourceText(int variant = 0) {
    groups::cMediaGroupA g;
    model::MaskItems a{}, b{}, c{};
    for (int m = 0; m < 14; ++m) {
        // One bit per position, cycling 1, 2, 4. The variant shifts the cycle: position 0 has 1
        // for variant 0 and 2 for variant 1, so the two sources differ.
        a[size_t(m)] = uint8_t(1 << ((m + variant) % 3));
        b[size_t(m)] = uint8_t(m % 2 ? 3 : 6);
        c[size_t(m)] = uint8_t(m % 4 == 0 ? 7 : 4);
    }
    g.AddItems(a, 1, QStringLiteral("m"), QStringLiteral("a"));
    g.AddItems(b, 16384, QStringLiteral("m"), QStringLiteral("b"));
    g.AddItems(c, 2048, QStringLiteral("m"), QStringLiteral("c"));
    return g.MediaText(3);
}

// A file that cannot be read gives a single marker line, while an empty file gives an empty list.
// So isEmpty also shows that the file exists. The empty piece after the last line break is
// dropped.
QStringList linesOf(const QString& path) {
    bool ok = false;
    QString t = text::readText(path, &ok);
    if (!ok) return {QStringLiteral("<missing>")};
    QStringList l = t.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

class IntTessupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(dir_.isValid());
        src_ = dir_.path() + QStringLiteral("/src/");
        QDir().mkpath(src_);
        hooks_.status = [this](const QString& s) { statuses_ << s; };
        hooks_.stop = &stop_;
        hooks_.busy = &busy_;
        options_.settleMs = 0;
        model::IntReverse = false;
    }
    void TearDown() override {
        // Runs store the floor from their limit text here, and it would carry over into the next
        // test.
        groups::DistZFloor = 0;
        model::IntEnhanced = false;
    }
    QString addSource(const QString& name, const QString& body) {
        const QString p = src_ + name;
        QDir().mkpath(QFileInfo(p).absolutePath());
        EXPECT_TRUE(text::writeTextAtomic(p, body));
        return p;
    }
    QString plan(const QString& body) {
        const QString p = dir_.path() + QStringLiteral("/plan.txt");
        EXPECT_TRUE(text::writeTextAtomic(p, body));
        return p;
    }
    generate::IntTessupResult run(const QStringList& files, const QString& planBody, const QString& out = {},
                                  const QString& limit = QStringLiteral("1.4")) {
        return generate::RunIntTessup(files, limit, plan(planBody), !out.isEmpty(), out, options_, hooks_);
    }
    QTemporaryDir dir_;
    QString src_;
    IntTessupHooks hooks_;
    IntTessupOptions options_;
    bool stop_ = false, busy_ = false;
    QStringList statuses_;
};

TEST_F(IntTessupTest, PlanLinesAndDefault) {
    struct Case {
        const char* body;
        std::vector<std::pair<QString, int32_t>> rows;  // bet count text, media count
    };
    // A blank or a tab splits a row, and 3.6 media round to 4. A doubled or trailing blank, a word
    // in place of a number and an empty line each drop the row. 7 20 is well formed and is dropped
    // too, so 7 is no bet count a plan can use. Counts of 0 and below are kept.
    const Case cases[] = {
        {"6 20\r\n", {{"6", 20}}},
        {"6\t20\r\n16384 3.6\r\n", {{"6", 20}, {"16384", 4}}},
        {"6  20\r\n6 20 \r\n7 20\r\n6 x\r\n\r\nfoo\r\n", {}},
        {"1 0\r\n2 -3\r\n", {{"1", 0}, {"2", -3}}},
    };
    for (const Case& c : cases) {
        const std::vector<IntPlanRow> rows = generate::LoadIntPlan(plan(QString::fromUtf8(c.body)));
        ASSERT_EQ(rows.size(), c.rows.size()) << c.body;
        for (size_t i = 0; i < rows.size(); ++i) {
            // A row holds an index into BetCountTable, not the bet count itself, so the count is
            // looked up there.
            EXPECT_EQ(model::BetCountTable[size_t(rows[i].layout)].BetCount, c.rows[i].first.toInt())
                << c.body;
            EXPECT_EQ(rows[i].count, c.rows[i].second) << c.body;
        }
    }
    // A missing plan gives no rows rather than the default ones; it is the run that falls back to
    // the default plan.
    EXPECT_TRUE(generate::LoadIntPlan(dir_.path() + QStringLiteral("/none.txt")).empty());
    const auto def = generate::DefaultIntPlan();
    ASSERT_EQ(def.size(), 2u);
    // Layouts 0 and 73 are the ones with 1 and 16384 bets, as the folder names 1-100 and
    // 16384-1000 below show.
    EXPECT_EQ(def[0].layout, 0);
    EXPECT_EQ(def[0].count, 100);
    EXPECT_EQ(def[1].layout, 73);
    EXPECT_EQ(def[1].count, 1000);

    // a plan of invalid lines only runs the default plan
    const QString f = addSource(QStringLiteral("a.txt"), sourceText());
    const auto r = run({f}, QStringLiteral("x y z\r\n"));
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(linesOf(src_ + QStringLiteral("1-100/a-1-100.txt")).size(), 100);
    EXPECT_EQ(linesOf(src_ + QStringLiteral("16384-1000/a-16384-1000.txt")).size(), 1000);
    EXPECT_EQ(linesOf(src_ + QStringLiteral("1-100/src a 7B.txt")).size(), 100);
    EXPECT_EQ(linesOf(src_ + QStringLiteral("16384-1000/src a 7k.txt")).size(), 1000);
}

TEST_F(IntTessupTest, RowFolderNamesAndEmptyRow) {
    const QString f = addSource(QStringLiteral("b1.x.txt"), sourceText());
    options_.zsm = true;
    const auto r = run({f}, QStringLiteral("6 20\r\n1 0\r\n"));
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(statuses_.last(), QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_FALSE(busy_);
    // The base name ends at the first dot: b1.x.txt gives b1, not b1.x.
    const QStringList six = linesOf(src_ + QStringLiteral("6-20/b1-6-20.txt"));
    EXPECT_EQ(six.size(), 20);
    EXPECT_EQ(QSet<QString>(six.begin(), six.end()).size(), 20);  // unique within the source file
    EXPECT_EQ(linesOf(src_ + QStringLiteral("6-20/b1-6-20.zsm")), six);
    // The collected name is the source's folder and the first character of its name: b1 gives b
    // here, and 3x gives 3 in a later test.
    EXPECT_EQ(linesOf(src_ + QStringLiteral("6-20/src b.txt")), six);  // no tag
    EXPECT_EQ(linesOf(src_ + QStringLiteral("6-20/src b.zsm")), six);
    EXPECT_TRUE(QFileInfo::exists(src_ + QStringLiteral("1-0/b1-1-0.txt")));
    EXPECT_TRUE(linesOf(src_ + QStringLiteral("1-0/b1-1-0.txt")).isEmpty());
}

TEST_F(IntTessupTest, ModesAndSameDistribution) {
    const QString f = addSource(QStringLiteral("m.txt"), sourceText());
    // With this option separate runs over equal media give equal lines, which the comparisons
    // between modes rely on.
    options_.same = true;
    auto outOf = [&](int mode, const char* planBody) {
        options_.mode = mode;
        EXPECT_FALSE(run({f}, QString::fromLatin1(planBody)).failed);
        // The plan text 16384 7 turns into the folder and file part 16384-7. Runs with the same
        // plan write the same file, so its lines are taken before the next run.
        const QString name =
            QString::fromLatin1(planBody).split(QLatin1Char(' ')).join(QLatin1Char('-')).trimmed();
        return linesOf(src_ + name + QStringLiteral("/m-") + name + QStringLiteral(".txt"));
    };
    // one media in mode 2 comes from the enhanced table, as in mode 1
    const QStringList one0 = outOf(0, "16384 1"), one1 = outOf(1, "16384 1"), one2 = outOf(2, "16384 1");
    // Mode 2 draws half the count, rounded down, from the plain table and the rest from the
    // enhanced one: 1 / 2 = 0 plain and 1 enhanced here, 7 / 2 = 3 plain and 4 enhanced below.
    EXPECT_EQ(one2, one1);
    EXPECT_NE(one2, one0);
    // seven media in mode 2: three plain, then four enhanced
    const QStringList s0 = outOf(0, "16384 7"), s2 = outOf(2, "16384 7");
    ASSERT_EQ(s2.size(), 7);
    EXPECT_EQ(s2.mid(0, 3), s0.mid(0, 3));
    EXPECT_NE(s2.mid(3), s0.mid(3));

    // equal media in two files give equal outputs with the option, different ones without
    const QString g = addSource(QStringLiteral("n.txt"), sourceText());
    options_.mode = 0;
    EXPECT_FALSE(run({f, g}, QStringLiteral("6 20\r\n")).failed);
    EXPECT_EQ(linesOf(src_ + QStringLiteral("6-20/m-6-20.txt")),
              linesOf(src_ + QStringLiteral("6-20/n-6-20.txt")));
    options_.same = false;
    EXPECT_FALSE(run({f, g}, QStringLiteral("6 20\r\n")).failed);
    EXPECT_NE(linesOf(src_ + QStringLiteral("6-20/m-6-20.txt")),
              linesOf(src_ + QStringLiteral("6-20/n-6-20.txt")));
}

TEST_F(IntTessupTest, LimitTexts) {
    EXPECT_FLOAT_EQ(generate::IntTessupFloor(QString()), 0.014f);
    EXPECT_FLOAT_EQ(generate::IntTessupFloor(QStringLiteral("1.4.5")), 0.014f);
    EXPECT_FLOAT_EQ(generate::IntTessupFloor(QStringLiteral("40")), 0.4f);

    // 40: raised shares 0.4, the largest 0.2
    groups::DistZFloor = generate::IntTessupFloor(QStringLiteral("40"));
    groups::cMediaGroupA g;
    model::MaskItems a{};
    // Each position has only the bit for outcome 0, so outcomes 1 and 2 start with no share and
    // are raised to 0.4 each. That leaves 1 - 2 * 0.4 = 0.2 for outcome 0.
    a.fill(1);
    g.AddItems(a, 1, QStringLiteral("m"), QStringLiteral("a"));
    const model::OutcomeShares s = g.DistZ();
    EXPECT_NEAR(s(0, 0), 0.2f, 1e-6);
    EXPECT_NEAR(s(1, 0), 0.4f, 1e-6);
    EXPECT_NEAR(s(2, 0), 0.4f, 1e-6);

    // 50: no draw table, the run ends on its error path
    // (a first run leaves a full collection, which the failing run empties as it begins)
    const QString f = addSource(QStringLiteral("e.txt"), sourceText());
    ASSERT_FALSE(run({f}, QStringLiteral("6 20\r\n"), {}, QStringLiteral("1.4")).failed);
    ASSERT_EQ(linesOf(src_ + QStringLiteral("6-20/src e.txt")).size(), 20);
    QFile::remove(src_ + QStringLiteral("6-20/e-6-20.txt"));
    const auto r = run({f}, QStringLiteral("6 20\r\n"), {}, QStringLiteral("50"));
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(busy_);
    EXPECT_NE(statuses_.last(), QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_FALSE(QFileInfo::exists(src_ + QStringLiteral("6-20/e-6-20.txt")));
    // The collected file is still there but empty; a missing one would read as one line.
    EXPECT_TRUE(linesOf(src_ + QStringLiteral("6-20/src e.txt")).isEmpty());
}

// A floor below 0.05 leaves outcomes without draw entries: a layout that needs them ends
// that file with a message and the run goes on with the next file.
TEST_F(IntTessupTest, TinyFloorEndsOnlyThatFile) {
    groups::cMediaGroupA one;
    model::MaskItems a{};
    // With a single outcome staked and the limit 0.01, the other outcomes get a share of just
    // 0.0001. A media of 16384 bets, 2 to the power 14, takes two outcomes at each of the 14
    // positions, so it needs one that has no draw entry.
    a.fill(1);
    one.AddItems(a, 1, QStringLiteral("m"), QStringLiteral("a"));
    const QString bad = addSource(QStringLiteral("0bad.txt"), one.MediaText(3));
    const QString good = addSource(QStringLiteral("1good.txt"), sourceText());
    const QString bad2 = addSource(QStringLiteral("2bad.txt"), one.MediaText(3));
    const auto r = run({bad, good, bad2}, QStringLiteral("16384 5\r\n"), {}, QStringLiteral("0.01"));
    EXPECT_FALSE(r.failed);
    ASSERT_EQ(r.fileMessages.size(), 2);
    EXPECT_TRUE(r.fileMessages[0].contains(QStringLiteral("0bad.txt")));
    EXPECT_EQ(linesOf(src_ + QStringLiteral("16384-5/1good-16384-5.txt")).size(), 5);
    // The end text says how many files gave nothing and why the first did.
    const QString skipped =
        QStringLiteral("批量智能媒体生成完毕，2 个文件未能生成媒体。") + r.fileMessages[0];
    EXPECT_EQ(r.status, skipped);
    EXPECT_EQ(statuses_.last(), skipped);

    // So does the end text of a multi-group run, whose groups' own end texts it replaces.
    statuses_.clear();
    const auto g =
        generate::RunIntTessupGroups({bad, good}, 1, QStringLiteral("0.01"),
                                     plan(QStringLiteral("16384 5\r\n")), false, {}, options_, hooks_);
    // Both sources lie in src, so depth 1 makes one group of them. A file that cannot be drawn
    // does not make its group a failed one, and its message is the same as in the single run
    // above.
    EXPECT_EQ(g.failedGroups, 0);
    EXPECT_EQ(statuses_.last(),
              QStringLiteral("多期批量生成完毕，1 个文件未能生成媒体。") + r.fileMessages[0]);
}

TEST_F(IntTessupTest, GroupsAndSummary) {
    const QString out = dir_.path() + QStringLiteral("/out2024/");
    const QString f1 = addSource(QStringLiteral("3x.txt"), sourceText());
    const QString f2 = addSource(QStringLiteral("k3.txt"), sourceText(1));
    QDir().mkpath(out + QStringLiteral("1-100"));
    ASSERT_TRUE(
        text::writeTextAtomic(out + QStringLiteral("1-100/3old-1-100.txt"), QStringLiteral("OLD\r\n")));
    options_.collect = true;
    options_.zsm = true;
    const auto r = run({f1, f2}, QStringLiteral("1 1\r\n16384 1\r\n6 1\r\n1 100\r\n"), out);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(statuses_.last(), QStringLiteral("批量智能媒体生成完毕。"));
    // The digits come from the whole path, and the folders above may add some, so only the end is
    // certain.
    const QString digits = util::DigitsOf(out);
    ASSERT_TRUE(digits.endsWith(QStringLiteral("2024")));
    const QString g7b = out + digits + QStringLiteral(" 7B/");
    const QStringList grouped = QDir(g7b).entryList(QDir::Files);
    EXPECT_EQ(grouped, QStringList{digits + QStringLiteral(" 7B_3.txt")});  // k3 belongs to no group
    const QStringList b3 = linesOf(g7b + digits + QStringLiteral(" 7B_3.txt"));
    // The 101 lines are the 1 old line and the 100 from 3x. The 1-1 row adds nothing here, and the
    // 16384 row of 1 media makes no 7K folder.
    ASSERT_EQ(b3.size(), 101);
    EXPECT_EQ(b3[0], QStringLiteral("OLD"));  // the older output is grouped too
    EXPECT_FALSE(QFileInfo::exists(out + digits + QStringLiteral(" 7K")));

    const QString sum = out + QStringLiteral("媒体集汇总/");
    // The rows of 1 media feed the summary, one line from each of the two sources. Three such
    // rows, each as .txt and .zsm, make the 3 * 2 = 6 files counted below; the 1 100 row adds
    // none.
    EXPECT_EQ(linesOf(sum + QStringLiteral("4 zn.txt")).size(), 2);
    EXPECT_EQ(linesOf(sum + QStringLiteral("4 zn.zsm")).size(), 2);
    EXPECT_EQ(linesOf(sum + QStringLiteral("8 znk.txt")).size(), 2);
    EXPECT_EQ(linesOf(sum + QStringLiteral("6.txt")).size(), 2);
    EXPECT_EQ(QDir(sum).entryList(QDir::Files).size(), 6);

    // the multi-group core takes the digits of the last folder name only: none here
    const QString out2 = dir_.path() + QStringLiteral("/outx/");
    hooks_.startProgress = [](int32_t, const QString&) { ADD_FAILURE() << "no progress of its own"; };
    const auto r2 = generate::IntTessupFile({f1}, out2, {{0, 100}}, options_, hooks_);
    EXPECT_FALSE(r2.failed);
    EXPECT_EQ(linesOf(out2 + QStringLiteral("1-100/3x-1-100.txt")).size(), 100);
    EXPECT_EQ(linesOf(out2 + QStringLiteral("1-100/src 3 7B.txt")).size(), 100);
    for (const QString& d : QDir(out2).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(d.endsWith(QStringLiteral(" 7B"))) << d.toStdString();
}

TEST_F(IntTessupTest, SameBaseNameAndStop) {
    const QString a = addSource(QStringLiteral("one/d.txt"), sourceText());
    groups::cMediaGroupA other;  // a distribution unlike sourceText's
    model::MaskItems m{};
    for (int k = 0; k < 14; ++k) m[size_t(k)] = uint8_t(k % 3 ? 5 : 2);
    other.AddItems(m, 4, QStringLiteral("m"), QStringLiteral("a"));
    const QString b = addSource(QStringLiteral("two/d.txt"), other.MediaText(3));
    const QString c = addSource(QStringLiteral("two/e.txt"), sourceText(1));
    const QString out = dir_.path() + QStringLiteral("/o/");
    options_.same = true;
    EXPECT_FALSE(run({a, b}, QStringLiteral("6 5\r\n"), out).failed);
    // Both sources are called d.txt and write the same d-6-5.txt, so the second replaces the
    // first. The collected file, named after the first one's folder, keeps both: 5 + 5 = 10 lines,
    // the last 5 equal to the later output.
    const QStringList later = linesOf(out + QStringLiteral("6-5/d-6-5.txt"));
    const QStringList both = linesOf(out + QStringLiteral("6-5/one d.txt"));
    ASSERT_EQ(both.size(), 10);
    EXPECT_EQ(both.mid(5), later);
    EXPECT_NE(both.mid(0, 5), later);

    // Esc during the first file: its rows end after the current one, the run still closes
    // the collection, merges and reports done
    int yields = 0;
    hooks_.yield = [&] {
        // The second yield falls where the row 1 1 still gets finished and the row 6 1 is not
        // begun.
        if (++yields == 2) stop_ = true;
    };
    options_.collect = true;
    const auto r = run({a, c}, QStringLiteral("1 1\r\n6 1\r\n"), out);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(busy_);
    EXPECT_EQ(linesOf(out + QStringLiteral("1-1/one d 7B.txt")).size(), 1);
    EXPECT_TRUE(linesOf(out + QStringLiteral("6-1/one d.txt")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("1-1/e-1-1.txt")));
    EXPECT_EQ(linesOf(out + QStringLiteral("媒体集汇总/4 zn.txt")).size(), 1);
    // A stopped run ends with the same text as a full one; the stopped field of the result tells
    // them apart.
    EXPECT_EQ(statuses_.last(), QStringLiteral("批量智能媒体生成完毕。"));
}

// A limit that is no number (the key filter lets "1.4.5" through) gives the floor 0.014 and the
// run goes on; any number gives its hundredth, also 0 and below, whose zero shares end the run
// on its error path as a floor of 0 does.
TEST_F(IntTessupTest, ALimitThatIsNoNumberGivesTheDefaultFloor) {
    const QString f = addSource(QStringLiteral("d.txt"), sourceText());
    struct Case {
        const char* limit;
        float floor;
        bool drawn;  // the source's shares give a draw table
    };
    const Case limits[] = {{"abc", 0.014f, true},
                           {"1.4.5", 0.014f, true},
                           {"", 0.014f, true},
                           {"0", 0.0f, false},
                           {"-1", -0.01f, false}};
    for (const Case& c : limits) {
        SCOPED_TRACE(c.limit);
        statuses_.clear();
        const auto r = run({f}, QStringLiteral("6 2\r\n"), {}, QString::fromUtf8(c.limit));
        // The floor stays in the global after the run, even after a failed one, so it can be read
        // here.
        EXPECT_FLOAT_EQ(groups::DistZFloor, c.floor);
        EXPECT_EQ(r.failed, !c.drawn);
        EXPECT_EQ(statuses_.last() == QStringLiteral("批量智能媒体生成完毕。"), c.drawn);
        // 1 is the marker line that linesOf returns for a file that is not there.
        EXPECT_EQ(linesOf(src_ + QStringLiteral("6-2/d-6-2.txt")).size(), c.drawn ? 2 : 1);
        // Without this, the output of a drawn case would still be there for the case 0, which
        // expects none.
        QDir(src_ + QStringLiteral("6-2")).removeRecursively();
    }
    // The multi-group runs read the box alike.
    statuses_.clear();
    const auto g = generate::RunIntTessupGroups({f}, 1, QStringLiteral("1.4.5"),
                                                plan(QStringLiteral("6 2\r\n")), false, {}, options_, hooks_);
    EXPECT_FLOAT_EQ(groups::DistZFloor, 0.014f);
    EXPECT_EQ(g.failedGroups, 0);
    EXPECT_EQ(statuses_.last(), QStringLiteral("多期批量生成完毕。"));
}

TEST_F(IntTessupTest, RefusedWithoutTheDataFileAndWritesNothing) {
    const QString f = addSource(QStringLiteral("d.txt"), sourceText());
    // Without QuarnelbyCenter.dat the plan file cannot be read and the default plan has no
    // layout: both runs refuse and write no folder at all.
    ASSERT_TRUE(QFile::remove(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
    // The tables loaded in SetUp are still in memory, so they have to be loaded again for the loss
    // of the file to show. The next test's SetUp writes the file anew.
    model::LoadGlobalData();
    ASSERT_LT(generate::BetCountRow(QStringLiteral("16384")), 0);
    const QString refusal =
        QStringLiteral("数据文件QuarnelbyCenter.dat缺失或不完整，无法确定媒体的注数，未生成媒体。");
    statuses_.clear();
    const auto r = run({f}, QStringLiteral("6 2\r\n"));
    EXPECT_EQ(r.status, refusal);
    EXPECT_EQ(statuses_, QStringList{refusal});
    statuses_.clear();
    const auto g = generate::RunIntTessupGroups({f}, 1, QStringLiteral("1.4"), plan(QString()), false, {},
                                                options_, hooks_);
    EXPECT_EQ(g.status, refusal);
    EXPECT_FALSE(busy_);
    EXPECT_EQ(QDir(src_).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("src")});
}

}  // namespace test_int_tessup_run
