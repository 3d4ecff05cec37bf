// The single-bet set filter without a window: the condition line, the hit rule, the result
// names and contents, and what a failed write leaves.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "filter/cFilter.h"
#include "filter/cFilterA.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"
#include "support/WriteFaults.h"
#include "tools/select/CorvelFilterCtnEngine.h"
#include "tools/select/CorvelFilterEngine.h"

namespace test_corvel_filter_engine {

using namespace selecttool;

namespace {

const QString kAll = QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
const QString kArrow = QString(QChar(0x2192));

void putBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray betLines(const QList<QByteArray>& bets) {
    QByteArray b;
    for (const QByteArray& x : bets) b += x + "\r\n";
    return b;
}

QString run(const QStringList& files, const QString& combo, const QString& range, bool remove,
            const QString& out = {}) {
    return RunCorvelFilter(files, combo, range, remove, out, {});
}

}  // namespace

TEST(CorvelFilterCondition, LinesThatReadAndLinesThatDoNot) {
    struct Case {
        QString combo, range;
        bool ok;
        int min, max;
    } cases[] = {
        {kAll, QStringLiteral("8-11"), true, 8, 11},
        {kAll, QStringLiteral("8,11"), true, 8, 11},
        {kAll, QStringLiteral("8,11,5"), true, 8, 11},
        {kAll, QStringLiteral("0,20"), true, 0, 14},
        {kAll, QStringLiteral("11,8"), true, 11, 8},
        {kAll, QStringLiteral("8"), false, 0, 0},
        {QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-#"), QStringLiteral("8,11"),
         false, 0, 0},
        {QStringLiteral("310,310-310-310-310-310-310-310-310-310-310-310-310-310"), QStringLiteral("8,11"),
         false, 0, 0},
        {QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("8,11"), false, 0, 0},
        {QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("8,11"), false, 0, 0},
    };
    for (const Case& c : cases) {
        CorvelCondition cond;
        EXPECT_EQ(GetFilterCondition(c.combo, c.range, false, cond), c.ok)
            << c.combo.toStdString() << " " << c.range.toStdString();
        if (c.ok) {
            EXPECT_EQ(cond.min, c.min);
            EXPECT_EQ(cond.max, c.max);
        }
    }
    CorvelCondition cond;
    ASSERT_TRUE(GetFilterCondition(QStringLiteral("31-*-?*-0-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("1,1"),
                                   true, cond));
    EXPECT_EQ(cond.pattern[0], 3);
    EXPECT_EQ(cond.pattern[1], 0);
    EXPECT_EQ(cond.pattern[2], 0);
    EXPECT_EQ(cond.pattern[3], 4);
    EXPECT_EQ(cond.type, 1);
    // A refused condition writes nothing.
    EXPECT_EQ(run({QStringLiteral("/nonexistent.txt")}, kAll, QStringLiteral("8"), false),
              QStringLiteral("过滤条件设置错误，无法过滤。"));
    EXPECT_EQ(run({}, kAll, QStringLiteral("8,11"), false), QStringLiteral("单注集合列表为空，无法过滤。"));
}

// The two condition readers share the program's regular-expression object with the media
// conditions, which ignore letter case and replace every match: reading a condition leaves
// the object searching that way.
TEST(CorvelFilterCondition, ReadingAConditionLeavesTheSharedExpressionCaseBlindAndGlobal) {
    for (int reader = 0; reader < 2; ++reader) {
        CorvelCondition cond;
        int32_t lo = 0, hi = 0;
        ASSERT_TRUE(reader == 0 ? GetFilterCondition(kAll, QStringLiteral("8,11"), false, cond)
                                : GetCtnRange(QStringLiteral("3-5"), lo, hi));
        filter::cFilter f;
        f.MediaPtrn = QStringLiteral("abc");
        model::cQuarnelby m;
        m.setName(QStringLiteral("xABCx"));
        EXPECT_TRUE(f.Eval(m)) << reader;
        filter::cFilterA a;
        a.setSource(QStringLiteral("[x][胜]{滤除}{滤除}=1,2"));
        EXPECT_TRUE(a.MapX()) << reader;
        EXPECT_EQ(a.MainStr(), QStringLiteral("[x][胜]")) << reader;
    }
}

TEST(CorvelFilterRun, SurvivorsNamesAndOrder) {
    QTemporaryDir tmp;
    const QString in = tmp.path() + QStringLiteral("/a.b.txt");
    // 4 bets and a last line without its line end (not read), a bad line (skipped), an open match.
    putBytes(in, betLines({"33333333333333", "31333333333333", "bad", "11111111111111", "0333333333333x"}) +
                     "03333333333333");
    const QString single = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    struct Case {
        QString combo, range;
        bool remove;
        QByteArray expected;
        int kept;
    } cases[] = {
        {single, QStringLiteral("14,14"), false, "33333333333333\r\n", 1},
        {single, QStringLiteral("14,14"), true, "31333333333333\r\n11111111111111\r\n0333333333333*\r\n", 3},
        // "31" at match 2 admits 3 and 1: the first two bets hit 14.
        {QStringLiteral("3-31-3-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("14,14"), false,
         "33333333333333\r\n31333333333333\r\n", 2},
        // thirteen "*" groups and 1,1: only match 1 counts.
        {QStringLiteral("0-*-*-*-*-*-*-*-*-*-*-*-*-*"), QStringLiteral("1,1"), false, "0333333333333*\r\n",
         1},
        // the open match 14 never hits: the bet hits 12 of the single bet.
        {single, QStringLiteral("12-12"), false, "0333333333333*\r\n", 1},
        {kAll, QStringLiteral("0,20"), false,
         "33333333333333\r\n31333333333333\r\n11111111111111\r\n0333333333333*\r\n", 4},
        {kAll, QStringLiteral("0,20"), true, "", 0},
        {kAll, QStringLiteral("11,8"), false, "", 0},
        {kAll, QStringLiteral("11,8"), true,
         "33333333333333\r\n31333333333333\r\n11111111111111\r\n0333333333333*\r\n", 4},
    };
    for (const Case& c : cases) {
        const QString out =
            tmp.path() + QStringLiteral("/a(4") + kArrow + QString::number(c.kept) + QStringLiteral(").txt");
        QFile::remove(out);
        EXPECT_EQ(run({in}, c.combo, c.range, c.remove), QStringLiteral("单注集批量过滤完毕。"));
        EXPECT_EQ(fileBytes(out), c.expected) << c.combo.toStdString() << " " << c.range.toStdString();
    }
    // Nothing provisional is left behind.
    for (const QString& name : QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(kArrow + QLatin1Char('x'))) << name.toStdString();
}

TEST(CorvelFilterRun, MissingAndEmptyFilesAreSkippedAndOutputFolder) {
    QTemporaryDir tmp;
    const QString good = tmp.path() + QStringLiteral("/in/g.txt");
    const QString empty = tmp.path() + QStringLiteral("/in/e.txt");
    putBytes(good, betLines({"33333333333333"}));
    putBytes(empty, "bad\r\n");
    const QStringList files{tmp.path() + QStringLiteral("/in/gone.txt"), empty, good};
    EXPECT_EQ(run(files, kAll, QStringLiteral("0,14"), false, tmp.path() + QStringLiteral("/out")),
              QStringLiteral("单注集批量过滤完毕。"));
    EXPECT_EQ(QDir(tmp.path() + QStringLiteral("/out")).entryList(QDir::Files),
              QStringList{QStringLiteral("g(1") + kArrow + QStringLiteral("1).txt")});
    // An output folder whose parent is missing: results go beside the input.
    run({good}, kAll, QStringLiteral("14,14"), true, tmp.path() + QStringLiteral("/no/such"));
    EXPECT_TRUE(
        QFileInfo::exists(tmp.path() + QStringLiteral("/in/g(1") + kArrow + QStringLiteral("0).txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/no")));
}

TEST(CorvelFilterRun, FailedWriteRaisesAndKeepsTheOldResult) {
    QTemporaryDir tmp;
    const QString in = tmp.path() + QStringLiteral("/s.txt");
    putBytes(in, betLines({"33333333333333", "11111111111111"}));
    const QString out = tmp.path() + QStringLiteral("/s(2") + kArrow + QStringLiteral("2).txt");
    putBytes(out, "old");
    for (text::WriteStage stage : testing_support::kWriteStages) {
        testing_support::WriteFaultScope faults(stage);
        try {
            run({in}, kAll, QStringLiteral("0,14"), false);
            ADD_FAILURE() << "no failure at " << testing_support::stageName(stage);
        } catch (const vb::Error& e) {
            EXPECT_FALSE(e.description.isEmpty());
        }
        EXPECT_EQ(fileBytes(out), QByteArray("old"));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    // Without faults the finished result replaces the old file.
    run({in}, kAll, QStringLiteral("0,14"), false);
    EXPECT_EQ(fileBytes(out), QByteArray("33333333333333\r\n11111111111111\r\n"));
}

TEST(CorvelFilterRun, AFileThatOpensButCannotBeReadEndsTheRun) {
    // The process's memory file opens, but reading it from its start fails: the run must stop
    // with a failure rather than skip the file and report completion.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    if (!QFileInfo(unreadable).isFile()) GTEST_SKIP() << "no /proc";
    QTemporaryDir tmp;
    const QString good = tmp.path() + QStringLiteral("/g.txt");
    putBytes(good, betLines({"33333333333333"}));
    try {
        run({unreadable, good}, kAll, QStringLiteral("0,14"), false, tmp.path() + QStringLiteral("/out"));
        ADD_FAILURE() << "an unreadable file was skipped";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description.contains(unreadable)) << e.description.toStdString();
    }
    // The run ended there: the next file was not filtered.
    EXPECT_TRUE(QDir(tmp.path() + QStringLiteral("/out")).entryList(QDir::Files).isEmpty());
}

TEST(CorvelFilterRun, AStopOrAFileChangedWhileReadLeavesNoResult) {
    // 40,000 bets: more than one read of the file. The run yields every 1024 bets; at the
    // third yield the file is changed or the run is stopped.
    QTemporaryDir tmp;
    const QString in = tmp.path() + QStringLiteral("/big.txt");
    QByteArray bytes;
    char line[14];
    for (model::StakeCode c = 0; c < 40000; ++c) {
        model::Code2StakeChars(c * 97, line);
        bytes.append(line, 14).append("\r\n");
    }
    const auto putInput = [&] {
        putBytes(in, bytes);
        // An old time, so that a rewrite within the same clock tick still changes it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    };
    const QString out = tmp.path() + QStringLiteral("/out/");
    ASSERT_TRUE(QDir().mkpath(out));
    CorvelCondition cond;
    ASSERT_TRUE(GetFilterCondition(kAll, QStringLiteral("0,14"), false, cond));

    putInput();
    int yields = 0;
    const CorvelFileResult whole = FilterStakeFile(in, cond, out, [&] { ++yields; });
    EXPECT_EQ(yields, 40);  // at bets 1, 1025, ..., 39937
    EXPECT_EQ(whole.outPath, out + QStringLiteral("big(40000") + kArrow + QStringLiteral("40000).txt"));
    EXPECT_EQ(fileBytes(whole.outPath), bytes);
    QFile::remove(whole.outPath);

    struct Case {
        const char* what;
        std::function<void()> change;  // empty: the run is stopped instead
    } cases[] = {
        {"stopped", {}},
        {"grown",
         [&] {
             QFile f(in);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("33333333333333\r\n");
         }},
        {"cut", [&] { ASSERT_TRUE(QFile::resize(in, bytes.size() / 2)); }},
        {"rewritten",
         [&] {
             QFile f(in);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("11111111111111\r\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putInput();
        yields = 0;
        bool stop = false;
        const auto yield = [&] {
            if (++yields != 3) return;
            if (c.change)
                c.change();
            else
                stop = true;
        };
        try {
            const CorvelFileResult r = FilterStakeFile(in, cond, out, yield, [&] { return stop; });
            EXPECT_TRUE(stop) << "a changed file was filtered as if it were whole";
            EXPECT_EQ(r.read, 0);
            EXPECT_TRUE(r.outPath.isEmpty());
        } catch (const vb::Error& e) {
            EXPECT_TRUE(c.change);
            EXPECT_EQ(e.description, QStringLiteral("无法读取单注集文件：") + in);
        }
        if (!c.change) EXPECT_EQ(yields, 3);  // no bet read after the stop
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

}  // namespace test_corvel_filter_engine
