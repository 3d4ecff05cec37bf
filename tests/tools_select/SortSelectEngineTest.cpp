// The slicing run over a media set file: positions of the tasks, percent starts, negative
// counts, rounding, names, empty files, the line count and the task files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/select/SortSelectEngine.h"

namespace SortSelectEngineTest {

using namespace sortselect;

namespace {

// The number is padded to four digits so that span can read it back from characters 1 to 4: 7
// gives L0007. This holds up to 9999; a longer number would be cut. The third field names one
// result for each of the 14 matches, which makes the line a media line.
QString mediaLine(int i) {
    return QStringLiteral("L%1\tA\t3-1-0-3-1-0-3-1-0-3-1-0-3-1").arg(i, 4, 10, QLatin1Char('0'));
}

// A media set of n kept lines L0001..Ln, with `junk` lines that are no media in between.
QString writeSet(const QString& dir, int n, const QString& name = QStringLiteral("set.txt"),
                 bool junk = false) {
    QString text;
    for (int i = 1; i <= n; ++i) {
        text += mediaLine(i) + QStringLiteral("\r\n");
        // One junk line follows each tenth media line, so a set of 1000 media has 1100 lines in
        // the file.
        if (junk && i % 10 == 0) text += QStringLiteral("no media here\r\n");
    }
    const QString path = dir + QLatin1Char('/') + name;
    EXPECT_TRUE(text::writeTextAtomic(path, text));
    return path;
}

QStringList readOut(const QString& path) {
    bool ok = false;
    const QString t = text::readText(path, &ok);
    // A missing file gives one marker line, so a size check can tell it from an empty file, which
    // gives an empty list.
    if (!ok) return {QStringLiteral("<missing>")};
    QStringList l = t.split(QStringLiteral("\r\n"));
    // Splitting at the line ends leaves an empty piece after the last one; without this step a
    // file of 10 lines would count 11.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// First and last line numbers of an output file; {0,0} when empty.
std::pair<int, int> span(const QString& path) {
    // The marker of a missing file has no number in it and also ends as {0,0}, so callers who
    // expect an empty file must check first that it exists.
    const QStringList l = readOut(path);
    if (l.isEmpty()) return {0, 0};
    return {l.first().mid(1, 4).toInt(), l.last().mid(1, 4).toInt()};
}

}  // namespace

TEST(SortSelectEngine, TaskPositionsAndNames) {
    QTemporaryDir tmp;
    // With the junk lines, positions and percentages are shown to count kept media: 10% starts at
    // 100, where a count of all 1100 lines would give 110.
    const QString big = writeSet(tmp.path(), 1000, QStringLiteral("set.txt"), true);
    // A positive count runs forward from the start, a negative one ends at it: 100 with -10 gives
    // 91 to 100. Ranges are cut to the set: 5 with -10 keeps 1 to 5, and start 0 with 10 covers
    // positions 0 to 9, of which 1 to 9 exist. Halves round to the even number, so 2.5 starts at 2
    // and 3.5 at 4, while the file name keeps the typed value. The full-width percent sign becomes
    // a plain one in the name.
    struct Case {
        QString start, count, file;
        int first, last, lines;
    } cases[] = {
        {"100", "-10", "set_100_-10.txt", 91, 100, 10},
        {"5", "-10", "set_5_-10.txt", 1, 5, 5},
        {"10%", "100", "set_10%_100.txt", 100, 199, 100},
        {QStringLiteral("50％"), "10", "set_50%_10.txt", 500, 509, 10},
        {"0", "10", "set_0_10.txt", 1, 9, 9},
        {"0%", "10", "set_0%_10.txt", 1, 9, 9},
        {"2.5", "1", "set_2.5_1.txt", 2, 2, 1},
        {"3.5", "1", "set_3.5_1.txt", 4, 4, 1},
        {"995", "20", "set_995_20.txt", 995, 1000, 6},
        {"2000", "5", "set_2000_5.txt", 0, 0, 0},  // nothing in range: still a file
        {"7", "0", "set_7_0.txt", 0, 0, 0},
    };
    SortSelectJob job;
    job.input = big;
    for (const Case& c : cases) job.rows.push_back({c.start, c.count, true});
    job.rows.push_back({"1", "3", false});  // unticked: not run
    EXPECT_EQ(RunSortSelect(job, {}), kDone);
    for (const Case& c : cases) {
        const QString path = tmp.path() + QLatin1Char('/') + c.file;
        // This has to come before the span check, which cannot tell a missing file from the empty
        // ones expected for 2000/5 and 7/0.
        ASSERT_TRUE(QFile::exists(path)) << c.file.toStdString();
        EXPECT_EQ(readOut(path).size(), c.lines) << c.file.toStdString();
        EXPECT_EQ(span(path), std::make_pair(c.first, c.last)) << c.file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/set_1_3.txt")));
}

TEST(SortSelectEngine, ShortSetSameTaskTwiceAndOutputFolder) {
    QTemporaryDir tmp;
    const QString path = writeSet(tmp.path(), 50, QStringLiteral("a.b.txt"));
    SortSelectJob job;
    job.input = path;
    // Neither folder level exists yet and the path has no separator at its end; the run has to
    // supply both.
    job.output = tmp.path() + QStringLiteral("/out/deeper");
    job.rows = {{"1", "100", true}, {"1", "100", true}, {"5", "-20", true}};
    EXPECT_EQ(RunSortSelect(job, {}), kDone);
    const QString o = tmp.path() + QStringLiteral("/out/deeper/");
    EXPECT_EQ(readOut(o + QStringLiteral("a_1_100.b.txt")).size(), 50);
    EXPECT_EQ(readOut(o + QStringLiteral("a_1_100.b.txt")).first(), mediaLine(1));
    EXPECT_EQ(span(o + QStringLiteral("a_5_-20.b.txt")), std::make_pair(1, 5));
    EXPECT_EQ(QDir(o).entryList(QDir::Files).size(), 2);  // the two equal tasks wrote one file
}

TEST(SortSelectEngine, OutputNamesFollowTheInputPath) {
    // The task's start and count go in before the first dot of the file name, so a.b.txt becomes
    // a_5_-20.b.txt; a name without an extension gets them at its end. With an empty output folder
    // the file goes next to the input.
    struct Case {
        const char* out;
        const char* input;
        const char* start;
        const char* count;
        const char* name;
    } cases[] = {
        {"/o/", "/d/set.txt", "10%", "200", "/o/set_10%_200.txt"},
        {"", "/d/set.txt", "1", "100", "/d/set_1_100.txt"},
        {"", "/d/a.b.txt", "5", "-20", "/d/a_5_-20.b.txt"},
        {"", "/d/plain", "2.5", "1", "/d/plain_2.5_1"},
        // Either separator; a dot with nothing after it is no extension.
        {"/o/", "C:\\data\\set.txt", "1", "100", "/o/set_1_100.txt"},
        {"", "C:\\data\\set.txt", "1", "100", "C:\\data\\set_1_100.txt"},
        {"/o/", "/d/set.", "1", "100", "/o/set._1_100"},
    };
    for (const Case& c : cases) {
        const auto t = ReadSliceTask(QString::fromLatin1(c.start), QString::fromLatin1(c.count));
        // The task is dereferenced below, so a start or count that could not be read has to end
        // the test here.
        ASSERT_TRUE(t) << c.start;
        EXPECT_EQ(SliceFileName(QString::fromLatin1(c.out), QString::fromLatin1(c.input), *t),
                  QString::fromLatin1(c.name))
            << c.input;
    }
}

TEST(SortSelectEngine, DescendingByBetCountAndFileOrderWhenUnsorted) {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/s.txt");
    // Bet counts 1, 2, 4 in file order.
    ASSERT_TRUE(text::writeTextAtomic(p, QStringLiteral("a\tx\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                                                        "b\tx\t31-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                                                        "c\tx\t31-10-0-3-1-0-3-1-0-3-1-0-3-1")));
    SortSelectJob job;
    job.input = p;
    job.rows = {{"1", "3", true}};
    job.sortKey = kByAmount;
    job.descending = true;
    EXPECT_EQ(RunSortSelect(job, {}), kDone);
    QStringList l = readOut(tmp.path() + QStringLiteral("/s_1_3.txt"));
    // The last line of the set has no line end and still has to be read as the third media.
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[0].startsWith(u'c'));
    EXPECT_TRUE(l[2].startsWith(u'a'));
    // The sort key is not part of the output name, so this run replaces s_1_3.txt and the file has
    // to be read again.
    job.sortKey = kByPosition;  // the direction does not matter without a key
    EXPECT_EQ(RunSortSelect(job, {}), kDone);
    l = readOut(tmp.path() + QStringLiteral("/s_1_3.txt"));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[0].startsWith(u'a'));
}

TEST(SortSelectEngine, StopsBeforeWriting) {
    QTemporaryDir tmp;
    const QString set = writeSet(tmp.path(), 5);
    SortSelectJob job;
    job.input = tmp.path() + QStringLiteral("/missing.txt");
    job.rows = {{"1", "3", true}};
    EXPECT_EQ(RunSortSelect(job, {}), kNoInput);
    job.input = set;
    job.rows = {{"1", "3", false}};
    EXPECT_EQ(RunSortSelect(job, {}), kNoTask);
    job.rows = {{"abc", "3", true}};
    // A start that is no number makes the row count as no task, the same result as an unticked
    // row, whereas a bad count throws.
    EXPECT_EQ(RunSortSelect(job, {}), kNoTask);
    const QString junk = tmp.path() + QStringLiteral("/junk.txt");
    ASSERT_TRUE(text::writeTextAtomic(junk, QStringLiteral("x\r\ny\r\n")));
    job.input = junk;
    job.rows = {{"1", "3", true}};
    // The input exists, but none of its lines is a media, which gives a different result from a
    // missing file.
    EXPECT_EQ(RunSortSelect(job, {}), kNoData);
    // A count that is not a number ends the run with an error.
    job.input = set;
    job.rows = {{"1", "x", true}};
    EXPECT_THROW(RunSortSelect(job, {}), vb::Error);
    // The two files are set.txt and junk.txt, so none of the runs above has left an output.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 2);
}

// A count beyond a Long stops the run with the overflow while the tasks are read, before any
// file is written (an earlier file of the same name stays as it was); a start beyond a Long
// stops it at its own task, after the files of the tasks before it.
TEST(SortSelectEngine, ANumberBeyondALongStopsTheRunWithTheOverflow) {
    // A Long ends at 2147483647. Two counts of 2000000000 fit one by one, but their total of
    // 4000000000 does not. In the last case the start itself still fits, but five lines from there
    // would end at 2147483651, so the run stops at that task with set_1_3.txt already written.
    struct Case {
        std::vector<grouptask::GroupTask> rows;
        QStringList written;  // the files the run leaves besides the set and the old file
    } const cases[] = {
        {{{"1", "3", true}, {"1", "99999999999999999999", true}}, {}},
        {{{"1", "3000000000", true}}, {}},
        {{{"1", "-99999999999", true}}, {}},
        {{{"1", "2000000000", true}, {"1", "2000000000", true}}, {}},  // the total overflows
        {{{"1", "3", true}, {"99999999999999999999", "1", true}}, {"set_1_3.txt"}},
        {{{"1", "3", true}, {"2147483647", "5", true}}, {"set_1_3.txt"}},
    };
    for (const Case& c : cases) {
        // Despite their names, Step holds the start position of a task and Start its count.
        SCOPED_TRACE(c.rows.back().Step.toStdString() + " " + c.rows.back().Start.toStdString());
        QTemporaryDir tmp;
        const QString set = writeSet(tmp.path(), 5);
        // As a floating-point number 99999999999999999999 is 1E+20, so this is the name an output
        // of the first case's second task would take.
        const QString old = tmp.path() + QStringLiteral("/set_1_1E+20.txt");
        ASSERT_TRUE(text::writeTextAtomic(old, QStringLiteral("old\r\n")));
        SortSelectJob job;
        job.input = set;
        job.rows = c.rows;
        try {
            RunSortSelect(job, {});
            // A run that returns normally must fail the case too, since the catch block would then
            // never check anything.
            ADD_FAILURE() << "no overflow";
        } catch (const vb::Error& e) {
            // 6 is the Visual Basic error number for an overflow.
            EXPECT_EQ(e.number, 6);
        }
        QStringList left = QDir(tmp.path()).entryList(QDir::Files, QDir::Name);
        left.removeAll(QStringLiteral("set.txt"));
        left.removeAll(QStringLiteral("set_1_1E+20.txt"));
        EXPECT_EQ(left, c.written);
        EXPECT_EQ(readOut(old), QStringList{QStringLiteral("old")});
    }
}

TEST(SortSelectEngine, LineCountCountsLineEnds) {
    QTemporaryDir tmp;
    // Line ends are counted, not lines of text, so a last line without its end adds nothing: three
    // letters on three lines with two ends give 2. A bare LF counts like CR LF. In the unequal
    // case the size is 16 bytes and the first line takes 4 with its end, so dividing would give 4
    // instead of 2.
    struct Case {
        QByteArray bytes;
        int lines;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"abc\r\n", 1},
        {"ab\r\ncd\r\n", 2},
        // Unequal lines whose size happens to be a multiple of the first line + 2.
        {"ab\r\nabcdefghij\r\n", 2},
        {"a\r\nb\r\nc", 2},
        {"a\nb\n", 2},
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString p = tmp.path() + QStringLiteral("/f%1.txt").arg(k++);
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // The count opens the file by its path, so the buffered bytes must be on disk first.
        f.close();
        EXPECT_EQ(GetTextFileLines(p), c.lines) << c.bytes.toStdString();
    }
    EXPECT_EQ(GetTextFileLines(tmp.path() + QStringLiteral("/none.txt")), 0);
}

TEST(SortSelectEngine, EqualSplitAndGroupCount) {
    auto texts = [](const std::vector<grouptask::GroupTask>& v) {
        QStringList out;
        for (const auto& t : v) out << t.Step + QLatin1Char('/') + t.Start;
        return out;
    };
    // A part group counts as a whole one: 250 lines in groups of 100 make 3. A group size of zero
    // gives -1, and an empty text gives no value at all.
    EXPECT_EQ(GroupCount(250, QStringLiteral("100")), 3);
    EXPECT_EQ(GroupCount(300, QStringLiteral("100")), 3);
    EXPECT_EQ(GroupCount(300, QStringLiteral("0")), -1);
    EXPECT_EQ(GroupCount(300, QString()), std::nullopt);
    // Starts move on by the group size, and the last group takes what is left: 250 - 200 = 50.
    EXPECT_EQ(texts(EqualSplitTasks(250, 100, 3)), (QStringList{"1/100", "101/100", "201/50"}));
    EXPECT_EQ(texts(EqualSplitTasks(300, 100, 3)), (QStringList{"1/100", "101/100", "201/100"}));
    // With no lines or a group size of zero there are no tasks, even though three groups are asked
    // for.
    EXPECT_TRUE(EqualSplitTasks(0, 100, 3).empty());
    EXPECT_TRUE(EqualSplitTasks(250, 0, 3).empty());
}

TEST(SortSelectEngine, TaskFilesRoundTrip) {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/t.lst");
    ASSERT_TRUE(text::writeTextAtomic(p, QStringLiteral("10%\t-20\t1\r\n"
                                                        "5\tabc\r\n"
                                                        "7\r\n"
                                                        "\r\n"
                                                        "1\t100\t0\r\n"
                                                        "50％\t10\tx\textra\r\n")));
    grouptask::TaskList list;
    // The list starts with a row of its own to show that reading appends: 1 + 3 read rows make 4.
    list.Append({"3", "4", true});
    // The rows 5/abc, 7 and the blank line are dropped. In the third field 0 clears the tick,
    // while 1 and even x set it; a fourth field is ignored.
    EXPECT_EQ(ReadSliceTasks(list, p), 3);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.rows()[1].Step, "10%");
    EXPECT_EQ(list.rows()[1].Start, "-20");
    EXPECT_TRUE(list.rows()[1].Ticked);
    EXPECT_FALSE(list.rows()[2].Ticked);
    // The list keeps the full-width percent sign as it was typed.
    EXPECT_EQ(list.rows()[3].Step, QStringLiteral("50％"));
    EXPECT_TRUE(list.rows()[3].Ticked);
    EXPECT_EQ(list.CheckCount(), 3);

    const QString q = tmp.path() + QStringLiteral("/u.lst");
    // Unticked rows are written as well, so the list comes back with 4 rows and 3 ticks.
    EXPECT_EQ(WriteSliceTasks(list, q), 4);
    grouptask::TaskList back;
    EXPECT_EQ(ReadSliceTasks(back, q), 4);
    EXPECT_FALSE(back.rows()[2].Ticked);
    EXPECT_EQ(back.CheckCount(), 3);
    EXPECT_EQ(ReadSliceTasks(back, tmp.path() + QStringLiteral("/none.lst")), 0);
}

}  // namespace SortSelectEngineTest
