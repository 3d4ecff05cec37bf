/*
 * Runs the multi-group generator on real files in a temporary folder and checks the folders it
 * makes, its status texts and its counts. The fixture writes and loads the global data, then ties
 * the generator's hooks to its own fields, so a test can set the stop flag and watch the busy flag
 * while a run is under way. Sources are put at chosen paths because the folder names above a file
 * decide its group.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "generate/IntTessupRun.h"
#include "generate/TessupSourceText.h"
#include "groups/GroupDistribution.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "util/InputFiles.h"

namespace test_int_tessup_groups {

using generate::FileName2IssueStr;

QString groupSource() { return tessup_fixture::SourceText(); }

class IntTessupGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path() + QStringLiteral("/");
        hooks_.status = [this](const QString& s) { statuses_ << s; };
        hooks_.stop = &stop_;
        hooks_.busy = &busy_;
        options_.settleMs = 0;
        plan_ = base_ + QStringLiteral("plan.txt");
        ASSERT_TRUE(text::writeTextAtomic(plan_, QStringLiteral("1 2\r\n")));
    }
    // A run leaves its floor in this global, so it is put back before another test starts.
    void TearDown() override { groups::DistZFloor = 0; }
    // Empty bytes stand for the default source text, so this helper cannot make an empty file. The
    // QFile closes when the function returns, which puts the bytes on disk before a run opens the
    // path.
    QString file(const QString& rel, const QByteArray& bytes = {}) {
        const QString p = base_ + rel;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.isEmpty() ? groupSource().toLatin1() : bytes);
        return p;
    }
    generate::IntTessupGroupsResult run(const QStringList& files, int depth) {
        return generate::RunIntTessupGroups(files, depth, QStringLiteral("1.4"), plan_, false, {}, options_,
                                            hooks_);
    }
    QTemporaryDir dir_;
    QString base_, plan_;
    generate::IntTessupHooks hooks_;
    generate::IntTessupOptions options_;
    bool stop_ = false, busy_ = false;
    QStringList statuses_;
};

TEST(IntTessupKeys, LastFolderNames) {
    EXPECT_EQ(FileName2IssueStr(QStringLiteral("/m/X/a.txt"), 1), QStringLiteral("X"));
    EXPECT_EQ(FileName2IssueStr(QStringLiteral("/m/X/a.txt"), 2), QStringLiteral("m/X"));
    EXPECT_EQ(FileName2IssueStr(QStringLiteral("/r/m/X/a.txt"), 3), QStringLiteral("r/m/X"));
    EXPECT_EQ(FileName2IssueStr(QStringLiteral("/a.txt"), 1), QString());  // the root has no name
    // Depth 2 needs two folder names; with only m above the file the key is empty, not a shortened
    // m.
    EXPECT_EQ(FileName2IssueStr(QStringLiteral("/m/a.txt"), 2), QString());
    EXPECT_EQ(FileName2IssueStr(QStringLiteral("a.txt"), 1), QString());
}

TEST_F(IntTessupGroupsTest, GroupsWriteIntoTheirSourceFolders) {
    const QString x = file(QStringLiteral("m/X/a.txt"));
    const QString y = file(QStringLiteral("m/Y/b.txt"));
    // Both depths must give the same folders: depth 1 joins the key X to the root m, depth 2 joins
    // m/X to the base folder. The second pass therefore writes where the first did.
    for (int depth : {1, 2}) {
        statuses_.clear();
        const auto r = run({x, y}, depth);
        EXPECT_EQ(r.groups, 2) << depth;
        EXPECT_EQ(r.failedGroups, 0);
        EXPECT_TRUE(
            QFileInfo(base_ + QStringLiteral("m/X/单注")).isDir() ||
            !QDir(base_ + QStringLiteral("m/X")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            << depth;
        EXPECT_FALSE(
            QDir(base_ + QStringLiteral("m/Y")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // The plan's one row (1 bet, 2 media per file) has its folder "1-2" in each group's own.
        for (const char* group : {"m/X", "m/Y"})
            EXPECT_EQ(QDir(base_ + QString::fromLatin1(group)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("1-2")})
                << group << " " << depth;
        EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("X")));
        EXPECT_EQ(statuses_.last(), depth == 1 ? QStringLiteral("多期批量生成完毕。")
                                               : QStringLiteral("高级多期批量生成完毕。"));
        EXPECT_FALSE(busy_);
    }
}

TEST_F(IntTessupGroupsTest, CaseTwiceAndNoKey) {
    const QString a = file(QStringLiteral("m/X/a.txt"));
    const QString b = file(QStringLiteral("m/x/b.txt"));
    // X and x differ in case and stay two groups, while the second mention of a adds none.
    EXPECT_EQ(run({a, b, a}, 1).groups, 2);
    // A bare file name has no folder, hence an empty key, and goes into no group.
    EXPECT_EQ(run({QStringLiteral("a.txt")}, 1).groups, 0);
    EXPECT_EQ(statuses_.last(), QStringLiteral("没有检索到符合条件的文件。"));
}

TEST_F(IntTessupGroupsTest, BusyHeldStopKeptAndFailuresCounted) {
    const QString a = file(QStringLiteral("m/X/a.txt"));
    const QString b = file(QStringLiteral("m/Y/b.txt"));
    const QString c = file(QStringLiteral("m/Z/c.txt"));
    // Y's output folder cannot be made: a plain file stands where the folder would go.
    QFile::remove(base_ + QStringLiteral("m/Y/b.txt"));
    QDir(base_ + QStringLiteral("m/Y")).removeRecursively();
    QFile blocker(base_ + QStringLiteral("m/Y"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    std::vector<bool> busyBetween;
    hooks_.progressText = [&](const QString& t) {
        if (t.startsWith(QStringLiteral("正在生成："))) busyBetween.push_back(busy_);
    };
    // b is still passed although its file is gone: the key Y comes from the path text alone, so
    // the group is counted and then fails. The 3 groups include the failed one.
    auto r = run({a, b, c}, 1);
    EXPECT_EQ(r.groups, 3);
    EXPECT_EQ(r.failedGroups, 1);
    EXPECT_NE(statuses_.last().indexOf(QStringLiteral("1 组生成失败")), -1) << statuses_.last().toStdString();
    for (bool held : busyBetween) EXPECT_TRUE(held);
    EXPECT_FALSE(busy_);

    // Each group clears the stop flag when it starts: an Esc given before a group starts has
    // no effect.
    hooks_.progressText = [&](const QString& t) {
        if (t == QStringLiteral("正在生成：Z")) stop_ = true;
    };
    r = run({a, c, file(QStringLiteral("m/W/d.txt"))}, 1);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.groups, 3);
}

TEST_F(IntTessupGroupsTest, EscWhileYieldingBetweenGroupsHasNoEffect) {
    const QString a = file(QStringLiteral("m/X/a.txt"));
    const QString b = file(QStringLiteral("m/Y/b.txt"));
    // Esc arrives during the yield that follows the first group's end; the next group's
    // start clears it.
    bool groupEnded = false;
    // This replaces the fixture's hook, so it must go on filling statuses_ for the check of the
    // last text. The text compared here is the end text of a single group.
    hooks_.status = [&](const QString& s) {
        statuses_ << s;
        if (s == QStringLiteral("批量智能媒体生成完毕。")) groupEnded = true;
    };
    int groupYields = 0;
    hooks_.yield = [&] {
        // The counter moves only once a group has ended, because && skips the right side before
        // that. The first such yield sees 0 and sets the flag; later ones see 1 or more and leave
        // it alone.
        if (groupEnded && groupYields++ == 0) stop_ = true;
    };
    const auto r = run({a, b}, 1);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.groups, 2);
    EXPECT_FALSE(QDir(base_ + QStringLiteral("m/Y")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(statuses_.last(), QStringLiteral("多期批量生成完毕。"));

    // Esc during a group ends that group and then the run.
    groupEnded = false;
    // The status hook above is still in place: it sets groupEnded at the group's end text, and
    // from then on the yields leave the flag alone. The run ends all the same, after 1 group.
    hooks_.yield = [&] {
        if (!groupEnded) stop_ = true;
    };
    const auto s = run({a, b}, 1);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.groups, 1);
}

TEST_F(IntTessupGroupsTest, OutputRoots) {
    const QString a = file(QStringLiteral("m/X/a.txt"));
    const QString b = file(QStringLiteral("t/Q/b.txt"));
    auto madeIn = [&](const QString& rel) {
        return !QDir(base_ + rel).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    };
    // Another tree's group lands below the first file's root.
    EXPECT_EQ(run({a, b}, 1).groups, 2);
    // At depth 1 the first file leaves m as the root, so the key Q becomes m/Q and t/Q gets no
    // output.
    EXPECT_TRUE(madeIn(QStringLiteral("m/Q")));
    EXPECT_FALSE(madeIn(QStringLiteral("t/Q")));
    // A new folder is made and takes every group by its key.
    const auto r = generate::RunIntTessupGroups({a, b}, 2, QStringLiteral("1.4"), plan_, true,
                                                QStringLiteral("  ") + base_ + QStringLiteral("out/new  "),
                                                options_, hooks_);
    // The path was given with blanks at both ends and no closing slash, yet the folders are found
    // under the plain path. The depth 2 keys m/X and t/Q keep the groups apart there.
    EXPECT_EQ(r.groups, 2);
    EXPECT_TRUE(madeIn(QStringLiteral("out/new/m/X")));
    EXPECT_TRUE(madeIn(QStringLiteral("out/new/t/Q")));
    // A new folder that cannot be made.
    file(QStringLiteral("blk"));
    generate::RunIntTessupGroups({a}, 1, QStringLiteral("1.4"), plan_, true, base_ + QStringLiteral("blk/o"),
                                 options_, hooks_);
    EXPECT_EQ(statuses_.last(), QStringLiteral("指定的输出文件夹不存在，且无法被创建。无法建立文件夹：") +
                                    base_ + QStringLiteral("blk/o（路径中有一段不是文件夹）"));
}

TEST_F(IntTessupGroupsTest, WalksAndCounts) {
    file(QStringLiteral("r/top.txt"));
    // Depth 1 means files exactly one folder below the start, so top.txt is not listed.
    EXPECT_TRUE(generate::GetSubFolderFiles(base_ + QStringLiteral("r"), QStringLiteral("\\.txt|\\.zsm"), 1)
                    .isEmpty());
    file(QStringLiteral("r/A/a.txt.bak"));
    file(QStringLiteral("r/A/toto-2009069-game.txt"));
    file(QStringLiteral("r/A/b.TXT"));
    file(QStringLiteral("r/A/c.Zsm"));
    file(QStringLiteral("r/A/B/deep.txt"));
    // The pattern matches anywhere in the name and in either case: a.txt.bak, b.TXT and c.Zsm all
    // pass. The toto name fits the pattern too but is left out, and deep.txt lies a level too low.
    QStringList one =
        generate::GetSubFolderFiles(base_ + QStringLiteral("r"), QStringLiteral("\\.txt|\\.zsm"), 1);
    for (QString& p : one) p = QFileInfo(p).fileName();
    one.sort();
    EXPECT_EQ(one,
              (QStringList{QStringLiteral("a.txt.bak"), QStringLiteral("b.TXT"), QStringLiteral("c.Zsm")}));
    QStringList two =
        generate::GetSubFolderFiles(base_ + QStringLiteral("r"), QStringLiteral("\\.txt|\\.zsm"), 2);
    ASSERT_EQ(two.size(), 1);
    EXPECT_TRUE(two[0].endsWith(QStringLiteral("/A/B/deep.txt")));

    const struct {
        int size;
        int count;
    } cases[] = {{32, 2}, {58, 2}, {30, 1}, {464, 29}};
    // The files hold no line breaks, so the count comes from the size. 32 is 2 times 16 and 58 is
    // 2 times 29; 464 divides by both and counts as 29 sixteens, not 16 twenty-nines.
    for (const auto& c : cases)
        EXPECT_EQ(
            util::GetStakeFileCount(file(QStringLiteral("s/%1.txt").arg(c.size), QByteArray(c.size, 'x'))),
            c.count)
            << c.size;
    EXPECT_EQ(util::GetStakeFileCount(base_ + QStringLiteral("missing.txt")), 0);
}

}  // namespace test_int_tessup_groups
