/*
 * The tests write sets of numbered media to group files and read the names back, so a list of
 * names is also the list of positions a group took. One route follows a plan of step and start
 * rows with a file name template; the other splits the set into equal groups in sequence,
 * crosswise or at random. A fixed clock and seeded generators make file names and draws
 * repeatable. Killed media are written like the others, and a failed write must end the run with a
 * message, closed progress and the old file intact.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <utility>

#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/GroupSave.h"

namespace GroupSaveTest_unit {

namespace {

// Media "m1".."mN" by authors "au1".."auN", each picking "3" in every match; the lines of a
// file are told apart by name.
void fill(MediaWorkingSet& ws, int n) {
    // Without a turn handler the run goes through without handing out turns.
    ws.Yield = nullptr;
    for (int i = 1; i <= n; ++i) {
        model::MaskItems m{};
        for (auto& x : m) x = 1;
        model::cQuarnelby q;
        q.setName(QStringLiteral("m%1").arg(i));
        q.setAuthor(QStringLiteral("au%1").arg(i));
        q.setMasks(m);
        ws.AddMedia(q);
    }
}

// The names of the media in a format-0 file, in line order.
QStringList namesIn(const QString& path) {
    // The name is the first tab field, padded with blanks that have to be trimmed off. The other
    // formats carry no name there.
    QStringList out;
    for (const QString& l : text::readLines(path)) out << l.section(u'\t', 0, 0).trimmed();
    return out;
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

}  // namespace

TEST(GroupSavePlan, RowsBecomeProgressionsOfPositions) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 10);
    ws.Item(2).setKilled(true);  // killed media are written too
    RecordingMainServices svc;
    // Both kinds of slash part folders, and neither folder exists yet, so the save has to make
    // them. The marks in angle brackets stand for group number, step, start, line count and
    // extension.
    const QString templ = tmp.path() + QStringLiteral("/sub\\deeper/G<组号>-<步进>-<起始>-<条数>.<扩展名>");
    // Rows: ordinary; start beyond N (no file, no number); step 0 (skipped, must end);
    // start below 1; negative step meeting N; negative step missing N.
    const std::vector<wssave::GroupTaskSpec> plan{{3, 2}, {1, 11}, {0, 4}, {4, -5}, {-2, 14}, {-3, 14}};
    const int32_t n = wssave::SaveGroupsByPlan(ws, plan, 0, templ, 2009069, &svc);
    // Rows that give no file use up no number, so the fourth row becomes G2.
    EXPECT_EQ(n, 3);
    const QString dir = tmp.path() + QStringLiteral("/sub/deeper/");
    // The doubled hyphens are a separator followed by a minus sign: start -5 in G2, step -2 in G3.
    EXPECT_EQ(filesIn(dir), QStringList({QStringLiteral("G1-3-2-3.txt"), QStringLiteral("G2-4--5-2.txt"),
                                         QStringLiteral("G3--2-14-1.txt")}));
    EXPECT_EQ(namesIn(dir + QStringLiteral("G1-3-2-3.txt")),
              QStringList({QStringLiteral("m2"), QStringLiteral("m5"), QStringLiteral("m8")}));
    EXPECT_EQ(namesIn(dir + QStringLiteral("G2-4--5-2.txt")),
              QStringList({QStringLiteral("m3"), QStringLiteral("m7")}));
    EXPECT_EQ(namesIn(dir + QStringLiteral("G3--2-14-1.txt")), QStringList({QStringLiteral("m10")}));
    // Progress counts the six rows of the plan, not the three files.
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:6:1:媒体分组")));
    EXPECT_EQ(svc.calls.last(), QStringLiteral("StopProgress"));
}

TEST(GroupSavePlan, FormatsAndLineEnds) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 2);
    const std::vector<wssave::GroupTaskSpec> plan{{1, 1}};
    struct Case {
        int32_t format;
        const char* file;
        QString firstLine;
    };
    // The compact form has one character per match and is shared by formats 1 and 2, so it is
    // taken from the media instead of being spelled out.
    const QString compact = ws.Item(1).GetString(1);
    ASSERT_EQ(compact.size(), 14);
    // Format 0 pads to 23 and 31 bytes: "m1" with 21 blanks, "au1" with 28. Format 1 also changes
    // the extension that the template mark is replaced with.
    const Case cases[] = {
        {0, "f.txt",
         QStringLiteral("m1") + QString(21, u' ') + u'\t' + QStringLiteral("au1") + QString(28, u' ') +
             u'\t' + QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3")},
        {1, "f.zsm", QStringLiteral("Y|au1|") + compact + QStringLiteral("|0-14|0-14|保留")},
        {2, "f.txt", compact},
    };
    for (const Case& c : cases) {
        // Formats 0 and 2 both write f.txt; emptying the folder keeps a file of an earlier case
        // from passing for a new one.
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
        EXPECT_EQ(wssave::SaveGroupsByPlan(ws, plan, c.format, tmp.path() + QStringLiteral("/f.<扩展名>"), 1,
                                           nullptr),
                  1);
        const QString path = tmp.path() + u'/' + QLatin1String(c.file);
        const QByteArray bytes = text::readBytes(path);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << c.format;
        // Two media and two line ends: the last line is closed like the first.
        EXPECT_EQ(bytes.count("\r\n"), 2) << c.format;
        EXPECT_EQ(text::readLines(path).value(0), c.firstLine) << c.format;
    }
}

TEST(GroupSavePlan, NothingForEmptySetOrPlanAndStopsAtAFailedWrite) {
    QTemporaryDir tmp;
    MediaWorkingSet empty;
    // An empty set ends the run before a file is made, and a missing services pointer is accepted.
    EXPECT_EQ(wssave::SaveGroupsByPlan(empty, {{1, 1}}, 0, tmp.path() + QStringLiteral("/a.txt"), 1, nullptr),
              0);
    MediaWorkingSet ws;
    fill(ws, 3);
    EXPECT_EQ(wssave::SaveGroupsByPlan(ws, {}, 0, tmp.path() + QStringLiteral("/a.txt"), 1, nullptr), 0);
    EXPECT_TRUE(filesIn(tmp.path()).isEmpty());
    // The second file's folder is taken by a plain file: the run ends with the count so far.
    ASSERT_TRUE(text::writeTextAtomic(tmp.path() + QStringLiteral("/2"), QStringLiteral("x")));
    RecordingMainServices svc;
    // Filled beforehand, so the checks below show that the run overwrites it on failure and clears
    // it on success.
    QString failure = QStringLiteral("left from before");
    // The group number is a folder here. Group 1 is written, group 2 meets the plain file named
    // "2", and group 3 is not tried although its folder could be made.
    const int32_t n = wssave::SaveGroupsByPlan(
        ws, {{1, 1}, {1, 2}, {1, 3}}, 0, tmp.path() + QStringLiteral("/<组号>/g.txt"), 1, &svc, &failure);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/1/g.txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/3/g.txt")));
    EXPECT_FALSE(svc.progressRunning);
    // The failure names the folder that could not be made and says how many files were saved.
    const QString said = QStringLiteral("媒体数据分组保存中止（已保存：1组），无法创建文件夹：") +
                         tmp.path() + QStringLiteral("/2");
    EXPECT_EQ(failure, said);
    // The caller's string and the panel get the same text.
    EXPECT_EQ(svc.panelText, said);
    // A run that does not fail leaves no failure behind.
    EXPECT_EQ(wssave::SaveGroupsByPlan(ws, {{1, 1}}, 0, tmp.path() + QStringLiteral("/ok.txt"), 1, nullptr,
                                       &failure),
              1);
    EXPECT_TRUE(failure.isEmpty());
}

namespace {

// A fixed time, so the stamp in the file names is 20090607080503 in each run.
const wssave::Clock kClock = [] { return QDateTime(QDate(2009, 6, 7), QTime(8, 5, 3)); };

// The groups of a split as lists of media names, file by file in name order.
std::vector<QStringList> groupsIn(const QString& dir) {
    // Name order equals group order because the numbers in the names are padded to one width.
    std::vector<QStringList> out;
    for (const QString& f : filesIn(dir)) out.push_back(namesIn(dir + u'/' + f));
    return out;
}

QStringList names(std::initializer_list<int> positions) {
    QStringList out;
    for (int p : positions) out << QStringLiteral("m%1").arg(p);
    return out;
}

}  // namespace

TEST(GroupSaveSplit, SequentialAndCrossTakeTheirPositions) {
    MediaWorkingSet ws;
    fill(ws, 10);
    // Position 4 still turns up in the expected groups: the split goes by position and ignores the
    // killed mark.
    ws.Item(4).setKilled(true);
    using Fn = int32_t (*)(MediaWorkingSet&, int32_t, int32_t, const QString&, int32_t, MainServices*,
                           const wssave::Clock&);
    // The size is the number of media per group. A wanted count of -1 means as many whole groups
    // as fit.
    struct Case {
        Fn fn;
        int32_t size, wanted;
        std::vector<QStringList> groups;
    };
    // Ten media in threes make three groups, and m10 is left over. Crosswise, group 1 steps by the
    // number of groups: 1, 4, 7 with three groups, 1, 3, 5 with two. A wanted count can lower the
    // number but not raise it, and 0 acts like -1. A size above 10, or of 0, gives no groups.
    const Case cases[] = {
        {&wssave::SaveGroupsSequential, 3, -1, {names({1, 2, 3}), names({4, 5, 6}), names({7, 8, 9})}},
        {&wssave::SaveGroupsCross, 3, -1, {names({1, 4, 7}), names({2, 5, 8}), names({3, 6, 9})}},
        {&wssave::SaveGroupsCross, 3, 2, {names({1, 3, 5}), names({2, 4, 6})}},
        {&wssave::SaveGroupsSequential,
         3,
         9,
         {names({1, 2, 3}), names({4, 5, 6}), names({7, 8, 9})}},  // only down
        {&wssave::SaveGroupsSequential, 3, 0, {names({1, 2, 3}), names({4, 5, 6}), names({7, 8, 9})}},
        {&wssave::SaveGroupsSequential, 10, -1, {names({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}},
        {&wssave::SaveGroupsSequential, 11, -1, {}},
        {&wssave::SaveGroupsCross, 0, -1, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        RecordingMainServices svc;
        EXPECT_EQ(c.fn(ws, c.size, c.wanted, tmp.path(), 0, &svc, kClock), int32_t(c.groups.size()));
        EXPECT_EQ(groupsIn(tmp.path()), c.groups) << c.size << " " << c.wanted;
        // Holds for the cases without groups too, where the run ends early.
        EXPECT_FALSE(svc.progressRunning);
    }
}

TEST(GroupSaveSplit, FileNamesCarryModeClockAndPaddedNumber) {
    MediaWorkingSet ws;
    fill(ws, 12);
    struct Case {
        int32_t size, format;
        QString first, last;
    };
    // The number is as wide as the group count: twelve groups give 01 to 12, while twelve media in
    // fours give 1 to 3.
    const Case cases[] = {
        {1, 0, QStringLiteral("顺序分组_20090607080503_01.txt"),
         QStringLiteral("顺序分组_20090607080503_12.txt")},
        {4, 1, QStringLiteral("顺序分组_20090607080503_1.zsm"),
         QStringLiteral("顺序分组_20090607080503_3.zsm")},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        wssave::SaveGroupsSequential(ws, c.size, -1, tmp.path(), c.format, nullptr, kClock);
        const QStringList files = filesIn(tmp.path());
        EXPECT_EQ(files.value(0), c.first);
        EXPECT_EQ(files.value(files.size() - 1), c.last);
    }
    QTemporaryDir tmp;
    RecordingMainServices svc;
    // Two groups of five use ten media, yet the progress below is set up for all twelve.
    EXPECT_EQ(wssave::SaveGroupsCross(ws, 5, -1, tmp.path(), 2, &svc, kClock), 2);
    EXPECT_EQ(filesIn(tmp.path()).value(0), QStringLiteral("交叉分组_20090607080503_1.txt"));
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:12:1:交叉分组保存")));
    // No folder, no files.
    EXPECT_EQ(wssave::SaveGroupsCross(ws, 5, -1, tmp.path() + QStringLiteral("/none"), 0, nullptr, kClock),
              0);
}

TEST(GroupSaveSplit, RandomDrawsDistinctPositionsRepeatablyBySeed) {
    MediaWorkingSet ws;
    fill(ws, 50);
    // A new folder and a newly seeded generator for each call, so runs share nothing but the set.
    // The lambda returns a value, which rules out ASSERT inside it.
    auto run = [&](uint32_t seed) {
        QTemporaryDir tmp;
        vb::RndGenerator rnd;
        rnd.setSeed(seed);
        // Fifty media in sevens make seven groups, 49 media, with one left undrawn.
        EXPECT_EQ(wssave::SaveGroupsRandom(ws, 7, -1, tmp.path(), 0, nullptr, kClock, &rnd), 7);
        EXPECT_EQ(filesIn(tmp.path()).value(0), QStringLiteral("随机分组_20090607080503_1.txt"));
        return groupsIn(tmp.path());
    };
    const auto a = run(12345);
    // ASSERT, because the first group is indexed further down.
    ASSERT_EQ(a.size(), 7u);
    QHash<QString, bool> seen;
    for (const QStringList& g : a) {
        EXPECT_EQ(g.size(), 7);
        // A new key starts as false; exchange hands back the old mark and sets it to true, so a
        // name drawn twice fails at its second appearance.
        for (const QString& s : g) EXPECT_FALSE(std::exchange(seen[s], true)) << s.toStdString();
    }
    EXPECT_EQ(seen.size(), 49);
    EXPECT_EQ(run(12345), a);
    EXPECT_NE(run(999), a);
    // The first draw of a seed picks the pool's position Int(Rnd * N) + 1.
    vb::RndGenerator probe;
    probe.setSeed(12345);
    // A second generator with the same seed repeats the first draw. It counts from 0, hence the 1
    // added to reach a position.
    EXPECT_EQ(a[0][0], QStringLiteral("m%1").arg(probe.below(50) + 1));
}

TEST(GroupSaveFailure, AFailedGroupFileKeepsItsOldCopyAndTheRunReportsIt) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    fill(ws, 9);
    RecordingMainServices svc;
    // The path has to match the name the split builds from the fixed clock, with one digit for
    // three groups.
    const QString second = tmp.path() + QStringLiteral("/顺序分组_20090607080503_2.txt");
    testing_support::expectFailedWritesKeepTarget(
        second,
        [&] {
            // A full run first, then the second file gets old text, so its survival can be told
            // from a rewrite.
            ASSERT_EQ(wssave::SaveGroupsSequential(ws, 3, -1, tmp.path(), 0, nullptr, kClock), 3);
            ASSERT_TRUE(text::writeTextAtomic(second, QStringLiteral("旧的分组\r\n")));
        },
        [&] {
            // Cleared so that a message from an earlier round cannot satisfy the check below.
            svc.panelText.clear();
            const int32_t n = wssave::SaveGroupsSequential(ws, 3, -1, tmp.path(), 0, &svc, kClock);
            // On failure a split returns 0 even though group 1 was written; the message alone
            // tells of it. The plan run further down returns the files saved so far.
            EXPECT_EQ(n, 0);
            EXPECT_FALSE(svc.progressRunning);
            // The file that could not be written is named, with the reason, and the group
            // written before it.
            EXPECT_TRUE(
                svc.panelText.startsWith(QStringLiteral("保存媒体数据中止（已保存：1组），无法写入文件：") +
                                         second + QStringLiteral("（")))
                << svc.panelText.toStdString();
            // Tells the helper whether the save claimed success. Here anything but 0 would be such
            // a claim.
            return n != 0;
        });

    // By plan: the files before the failed one count, the failed one keeps its old text.
    const QString templ = tmp.path() + QStringLiteral("/P<组号>.<扩展名>");
    // Step 3 from starts 1, 2 and 3 deals the nine media into three files of three, so P2 is in
    // the middle.
    const std::vector<wssave::GroupTaskSpec> plan{{3, 1}, {3, 2}, {3, 3}};
    const QString p2 = tmp.path() + QStringLiteral("/P2.txt");
    testing_support::expectFailedWritesKeepTarget(
        p2,
        [&] {
            ASSERT_EQ(wssave::SaveGroupsByPlan(ws, plan, 0, templ, 2009069, nullptr), 3);
            ASSERT_TRUE(text::writeTextAtomic(p2, QStringLiteral("旧\r\n")));
        },
        [&] {
            svc.panelText.clear();
            QString failure;
            const int32_t n = wssave::SaveGroupsByPlan(ws, plan, 0, templ, 2009069, &svc, &failure);
            EXPECT_EQ(n, 1);
            // The file that could not be written is named, with the reason.
            EXPECT_TRUE(
                failure.startsWith(QStringLiteral("媒体数据分组保存中止（已保存：1组），无法写入文件：") +
                                   p2 + QStringLiteral("（")))
                << failure.toStdString();
            EXPECT_EQ(svc.panelText, failure);
            // Since a failed plan still returns its count so far, success is the full 3 and not
            // just a value above 0.
            return n == 3;
        });
}

}  // namespace GroupSaveTest_unit
