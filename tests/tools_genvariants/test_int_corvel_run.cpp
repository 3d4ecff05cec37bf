#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "tools/genvariants/IntCorvelRun.h"
#include "tools/intbat9/IntBat9Panel.h"

namespace test_int_corvel_run {

using genvariants::IntCorvelControls;
using genvariants::IntCorvelHooks;
using genvariants::IntCorvelResult;
using genvariants::RunIntCorvel;

QString oddsLines(const QString& row, int n, const QString& end) {
    QString s;
    for (int i = 0; i < n; ++i) s += row + end;
    return s;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class IntCorvelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + QLatin1Char('/');
    }
    void TearDown() override {
        model::IntReverse = false;
        model::IntEnhanced = false;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(root_ + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return root_ + name;
    }
    QString writeOdds(const QString& name) {
        return write(name,
                     oddsLines(QStringLiteral("2.10 3.20 3.50"), 14, QStringLiteral("\r\n")).toLatin1());
    }
    // A media file: `n` media of one single pick per match, "3" everywhere except match 5,
    // which alternates "3" and "1"; no media ever picks "0".
    QString writeMedia(const QString& name, int n) {
        groups::cMediaGroupA g;
        for (int i = 0; i < n; ++i) {
            model::MaskItems m{};
            m.fill(1);
            m[4] = i % 2 ? 2 : 1;
            g.AddItems(m, 1, QStringLiteral("m"), QStringLiteral("a%1").arg(i));
        }
        EXPECT_TRUE(text::writeTextAtomic(root_ + name, g.MediaText(0, QString())));
        return root_ + name;
    }
    IntCorvelControls controls(QStringList files) {
        IntCorvelControls c;
        c.files = std::move(files);
        c.gamesText = QStringLiteral("9");
        c.mediaText = QStringLiteral("2[8,1,0]");
        c.groupText = QStringLiteral("2");
        c.countText = QStringLiteral("5");
        return c;
    }
    IntCorvelResult run(const IntCorvelControls& c) {
        IntCorvelHooks h;
        h.busy = &busy_;
        h.stop = &stop_;
        h.yield = [this] {
            busyInYield_ = busyInYield_ && busy_;
            if (stopAfterYields_ > 0 && --stopAfterYields_ == 0) stop_ = true;
        };
        h.runningChanged = [this](bool on) { running_.push_back(on); };
        return RunIntCorvel(c, h);
    }
    QStringList outputs() const {
        return QDir(root_).entryList({QStringLiteral("*(*)*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir_;
    QString root_;
    bool busy_ = false, stop_ = false;
    bool busyInYield_ = true;    // the busy flag stood at every turn of the loop
    std::vector<bool> running_;  // the running look, as switched
    int stopAfterYields_ = 0;
};

TEST_F(IntCorvelRunTest, FlagsAndRunningLookAroundARun) {
    const QString a = writeOdds(QStringLiteral("a.txt"));
    IntCorvelControls c = controls({a});
    c.groupText = QStringLiteral("1");
    stop_ = true;  // an Esc left from before is cleared when the run starts
    const IntCorvelResult done = run(c);
    ASSERT_FALSE(done.failed) << done.status.toStdString();
    EXPECT_FALSE(done.stopped);
    EXPECT_TRUE(busyInYield_);
    EXPECT_FALSE(busy_);
    EXPECT_EQ(running_, (std::vector<bool>{true, false}));

    // A failing run clears the busy flag but keeps the running look (the label names the file).
    running_.clear();
    c.mapped = true;  // no current issue: the mapped text fails
    const IntCorvelResult failed = run(c);
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(busy_);
    EXPECT_EQ(running_, (std::vector<bool>{true}));

    // A refused run touches neither the flags nor the look.
    running_.clear();
    c.groupText = QStringLiteral("0");
    stop_ = true;
    EXPECT_TRUE(run(c).refused);
    EXPECT_TRUE(stop_);
    EXPECT_TRUE(running_.empty());
}

TEST_F(IntCorvelRunTest, LayoutListFollowsTheGameCount) {
    const QStringList nine = intbat9::LayoutItems(9);
    ASSERT_EQ(nine.size(), 55);
    EXPECT_EQ(nine.mid(0, 4), (QStringList{"1[9,0,0]", "2[8,1,0]", "3[8,0,1]", "4[7,2,0]"}));
    EXPECT_EQ(intbat9::LayoutItems(14).size(), 120);
}

TEST_F(IntCorvelRunTest, LayoutsGiveTheirMasks) {
    const QString odds = writeOdds(QStringLiteral("odds.txt"));
    IntCorvelControls c = controls({odds});
    c.mediaText = QStringLiteral("1[9,0,0]");
    c.groupText = QStringLiteral("1");
    ASSERT_FALSE(run(c).failed);
    groups::cMediaGroupA g = formats::LoadMediaGroupA(root_ + QStringLiteral("odds_1_1(5).txt"));
    ASSERT_EQ(g.Count(), 5);
    for (int i = 0; i < g.Count(); ++i) {
        int singles = 0, empty = 0;
        for (uint8_t m : g.masks(i)) {
            singles += (m == 1 || m == 2 || m == 4) ? 1 : 0;
            empty += m == 0 ? 1 : 0;
        }
        EXPECT_EQ(singles, 9);
        EXPECT_EQ(empty, 5);
        EXPECT_EQ(g.Author(i + 1), QStringLiteral("智能媒体_1_%1").arg(i + 1));
    }

    c.gamesText = QStringLiteral("14");
    c.mediaText = QStringLiteral("4782969[0,0,14]");
    ASSERT_FALSE(run(c).failed);
    g = formats::LoadMediaGroupA(root_ + QStringLiteral("odds_4782969_1(5).txt"));
    ASSERT_EQ(g.Count(), 5);  // one media is possible: every later one repeats it
    for (int i = 0; i < g.Count(); ++i)
        for (uint8_t m : g.masks(i)) EXPECT_EQ(m, 7);
}

TEST_F(IntCorvelRunTest, NamesAndSerials) {
    const QString a = writeMedia(QStringLiteral("2009069a.txt"), 20);
    const QString b = writeMedia(QStringLiteral("a.b.txt"), 20);
    IntCorvelControls c = controls({a, b});
    c.groupText = QStringLiteral("10");
    c.countText = QStringLiteral("1000");
    const IntCorvelResult r = run(c);
    ASSERT_FALSE(r.failed) << r.status.toStdString();
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(r.files, 20);
    EXPECT_FALSE(busy_);
    for (const QString& base : {QStringLiteral("2009069a"), QStringLiteral("a")}) {
        for (int g = 1; g <= 10; ++g) {
            const QString path =
                root_ + base + QStringLiteral("_2_%1(1000).txt").arg(g, 2, 10, QLatin1Char('0'));
            const groups::cMediaGroupA grp = formats::LoadMediaGroupA(path);
            ASSERT_EQ(grp.Count(), 1000) << path.toStdString();
            EXPECT_EQ(grp.Author(1),
                      QStringLiteral("智能媒体_2_%1").arg((g - 1) * 1000 + 1, 5, 10, QLatin1Char('0')));
            EXPECT_EQ(grp.Name(1), QStringLiteral("智能媒体"));
        }
        EXPECT_EQ(formats::LoadMediaGroupA(root_ + base + QStringLiteral("_2_10(1000).txt")).Author(1000),
                  QStringLiteral("智能媒体_2_10000"));
    }

    QDir(root_).removeRecursively();
    QDir().mkpath(root_);
    writeMedia(QStringLiteral("2009069a.txt"), 20);
    c = controls({a});
    c.groupText = QStringLiteral("9");
    c.countText = QStringLiteral("5");
    ASSERT_FALSE(run(c).failed);
    EXPECT_EQ(outputs().size(), 9);
    const groups::cMediaGroupA first =
        formats::LoadMediaGroupA(root_ + QStringLiteral("2009069a_2_1(5).txt"));
    const groups::cMediaGroupA last = formats::LoadMediaGroupA(root_ + QStringLiteral("2009069a_2_9(5).txt"));
    ASSERT_EQ(first.Count(), 5);
    ASSERT_EQ(last.Count(), 5);
    EXPECT_EQ(first.Author(1), QStringLiteral("智能媒体_2_01"));
    EXPECT_EQ(last.Author(5), QStringLiteral("智能媒体_2_45"));
}

TEST_F(IntCorvelRunTest, SharesOfOddsVotesAndMediaFiles) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool table;
    };
    const Case cases[] = {
        {"crlf", oddsLines("2.10 3.20 3.50", 14, "\r\n").toLatin1(), true},
        {"lf", oddsLines("2.10 3.20 3.50", 14, "\n").toLatin1(), true},
        // Without the line end after its last line the file holds 13 rows: no table.
        {"open", oddsLines("2.10 3.20 3.50", 14, "\r\n").toLatin1().chopped(2), false},
        {"votes", oddsLines("45.5% 30.2% 24.3%", 14, "\r\n").toLatin1(), true},
        {"whole", oddsLines("45 30 25", 14, "\r\n").toLatin1(), false},
        {"thirteen", oddsLines("2.10 3.20 3.50", 13, "\r\n").toLatin1(), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& k : cases) {
        const QString path = write(QString::fromLatin1(k.name) + QStringLiteral(".txt"), k.bytes);
        EXPECT_EQ(model::coversMatches(genvariants::CorvelShares(path)), k.table) << k.name;
    }
    const model::OutcomeShares votes = genvariants::CorvelShares(root_ + QStringLiteral("votes.txt"));
    EXPECT_NEAR(votes(0, 0), 0.455f, 1e-4);
    EXPECT_NEAR(votes(1, 0), 0.302f, 1e-4);
    EXPECT_NEAR(votes(2, 0), 0.243f, 1e-4);
    EXPECT_FALSE(model::coversMatches(genvariants::CorvelShares(root_ + QStringLiteral("missing.txt"))));

    // Media that never pick "0": every stake sum gets 1, so "0" keeps a share.
    const model::OutcomeShares media = genvariants::CorvelShares(writeMedia(QStringLiteral("m.txt"), 4));
    ASSERT_TRUE(model::coversMatches(media));
    EXPECT_NEAR(media(2, 0), 1.0f / 7.0f, 1e-4);  // 4 bets on "3", 0 on "1" and "0", each raised by 1
    EXPECT_NEAR(media(0, 0), 5.0f / 7.0f, 1e-4);
    EXPECT_GT(media(2, 4), 0.0f);

    // The files without a table are passed over; the empty one does not end the run.
    IntCorvelControls c = controls({root_ + QStringLiteral("empty.txt"), root_ + QStringLiteral("whole.txt"),
                                    root_ + QStringLiteral("open.txt"), root_ + QStringLiteral("lf.txt")});
    c.groupText = QStringLiteral("1");
    const IntCorvelResult r = run(c);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("lf_2_1(5).txt")});
}

TEST_F(IntCorvelRunTest, SameShareRepeatsAndCountsRound) {
    const QString a = writeOdds(QStringLiteral("a.txt"));
    const QString b = writeOdds(QStringLiteral("b.txt"));
    IntCorvelControls c = controls({a, b});
    c.groupText = QStringLiteral("1");
    c.countText = QStringLiteral("1.5");
    ASSERT_FALSE(run(c).failed);
    const QByteArray first = readAll(root_ + QStringLiteral("a_2_1(2).txt"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, readAll(root_ + QStringLiteral("b_2_1(2).txt")));
    c.countText = QStringLiteral("2.5");
    c.files = {a};
    vb::globalRnd().setSeed(12345);
    ASSERT_FALSE(run(c).failed);
    EXPECT_EQ(readAll(root_ + QStringLiteral("a_2_1(2).txt")), first);

    c.same = false;
    c.countText = QStringLiteral("50");
    ASSERT_FALSE(run(c).failed);
    EXPECT_EQ(formats::LoadMediaGroupA(root_ + QStringLiteral("a_2_1(50).txt")).Count(), 50);
}

TEST_F(IntCorvelRunTest, EscWritesTheGroupSoFar) {
    IntCorvelControls c = controls({writeOdds(QStringLiteral("a.txt"))});
    c.countText = QStringLiteral("3000");
    stopAfterYields_ = 3;  // file start, media 1, media 1025
    const IntCorvelResult r = run(c);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("a_2_1(3000).txt")});
    EXPECT_EQ(formats::LoadMediaGroupA(root_ + QStringLiteral("a_2_1(3000).txt")).Count(), 1025);
}

TEST_F(IntCorvelRunTest, ChecksRefuseBeforeAnyFile) {
    const QString a = writeOdds(QStringLiteral("a.txt"));
    struct Case {
        const char* games;
        const char* media;
        const char* groups;
        const char* count;
        const char* message;
    };
    const Case cases[] = {
        {"2", "2[8,1,0]", "-2", "10", "生成组数/每组条数设置错误。"},
        {"9", "2[8,1,0]", "2", "-5", "生成组数/每组条数设置错误。"},
        {"9", "2[8,1,0]", "x", "5", "生成组数/每组条数设置错误。"},
        {"9", "2[8,1,0]", "0", "5", "每组条数/生成组数不能设置为零。"},
        {"15", "2[8,1,0]", "2", "5", "任选场次设置错误。"},
        {"abc", "2[8,1,0]", "2", "5", "任选场次设置错误。"},
        {"12", "4782969[0,0,14]", "2", "5", "任选场次设置错误。"},
        {"9", "", "2", "5", "指定的媒体注数类型无效。"},
    };
    for (const Case& k : cases) {
        IntCorvelControls c = controls({a});
        c.gamesText = QString::fromLatin1(k.games);
        c.mediaText = QString::fromLatin1(k.media);
        c.groupText = QString::fromLatin1(k.groups);
        c.countText = QString::fromLatin1(k.count);
        const IntCorvelResult r = run(c);
        EXPECT_TRUE(r.refused) << k.groups << " " << k.count;
        EXPECT_EQ(r.status, QString::fromUtf8(k.message)) << k.games << " " << k.groups << " " << k.count;
    }
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_EQ(run(controls({})).status, QStringLiteral("尚未添加媒体/赔率/投票文件。"));

    // A count beyond a Long is a number whose whole value overflows: the error path, nothing
    // written; so is a product of the two beyond a Long.
    const char* const overflowing[][2] = {
        {"99999999999", "5"}, {"2", "99999999999"}, {"-99999999999", "5"}, {"100000", "100000"}};
    for (const auto& k : overflowing) {
        IntCorvelControls c = controls({a});
        c.gamesText = QStringLiteral("9");
        c.mediaText = QStringLiteral("2[8,1,0]");
        c.groupText = QString::fromLatin1(k[0]);
        c.countText = QString::fromLatin1(k[1]);
        const IntCorvelResult r = run(c);
        EXPECT_TRUE(r.failed) << k[0] << " " << k[1];
        EXPECT_EQ(r.status, vb::standardDescription(6)) << k[0] << " " << k[1];
    }
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(IntCorvelRunTest, FormatsAndOutputFolder) {
    const QString a = writeOdds(QStringLiteral("a.txt"));
    IntCorvelControls c = controls({a});
    c.groupText = QStringLiteral("1");
    c.output = root_ + QStringLiteral("out/deep");
    for (int f = 0; f < 4; ++f) {
        c.format = f;
        ASSERT_FALSE(run(c).failed);
    }
    const QStringList names = QDir(root_ + QStringLiteral("out/deep")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"a_2_1(5).mt.txt", "a_2_1(5).txt", "a_2_1(5).zsm"}));
    EXPECT_TRUE(readAll(root_ + QStringLiteral("out/deep/a_2_1(5).mt.txt")).contains('='));

    // An output folder that cannot be made (a file stands in its way).
    c.output = a + QStringLiteral("/sub");
    EXPECT_EQ(run(c).status, QStringLiteral("指定的输出文件夹不存在，且无法被创建。无法建立文件夹：") +
                                 c.output + QStringLiteral("（路径中有一段不是文件夹）"));

    // The mapped text without a current issue ends on the error path; the flags are reset.
    c.output.clear();
    c.mapped = true;
    const IntCorvelResult r = run(c);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(busy_);
    EXPECT_NE(r.status, QStringLiteral("批量智能媒体生成完毕。"));
}

}  // namespace test_int_corvel_run
