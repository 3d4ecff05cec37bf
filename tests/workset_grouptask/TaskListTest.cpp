// The grouping task list: adding from the boxes, the counter, the task files, the hand-over
// of ticked tasks and the template history.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "workset/grouptask/GroupTaskList.h"

namespace TaskListTest_unit {

using grouptask::GroupTask;
using grouptask::TaskList;

namespace {

QStringList rowTexts(const TaskList& l) {
    // A row reads "step,start", the reverse of the argument order of AddTasks, and a trailing "-"
    // marks it as unticked.
    QStringList out;
    for (const GroupTask& t : l.rows())
        out << QStringLiteral("%1,%2%3").arg(t.Step, t.Start, t.Ticked ? QString() : QStringLiteral("-"));
    return out;
}

}  // namespace

TEST(GroupTaskList, DefaultBoxesAddTenTasksStepsOuterStartsInner) {
    TaskList l;
    // Starts come first, then steps. Five starts times two steps give ten tasks, with all starts
    // listed under one step before the next step begins.
    const auto added = l.AddTasks(QStringLiteral("1,2,3,4,5"), QStringLiteral("5,10"));
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 10);
    EXPECT_EQ(rowTexts(l),
              QStringList({"5,1", "5,2", "5,3", "5,4", "5,5", "10,1", "10,2", "10,3", "10,4", "10,5"}));
    EXPECT_EQ(l.CounterText(), QStringLiteral("10"));
    // The same values again: duplicates.
    EXPECT_EQ(*l.AddTasks(QStringLiteral("1"), QStringLiteral("5")), 1);
    EXPECT_EQ(l.count(), 11);
    EXPECT_EQ(rowTexts(l).last(), QStringLiteral("5,1"));
}

TEST(GroupTaskList, BoxTextsAreSplitAtBlanksAndBothCommas) {
    struct Case {
        const char* starts;
        const char* steps;
        // No value means that one of the boxes held no piece at all. Zero means that there were
        // pieces but none was a usable number, as with "x" and "y".
        std::optional<int32_t> added;
        QStringList rows;
    } cases[] = {
        {"1, 2，3", "5", 3, {"5,1", "5,2", "5,3"}},  // the empty piece between "," and " " is skipped
        {"  7  ", " 4 ", 1, {"4,7"}},
        {"1,x,2", "3,,", 2, {"3,1", "3,2"}},
        {"1.5", "2", 1, {"2,1.5"}},
        {"", "5", std::nullopt, {}},
        {"1", "   ", std::nullopt, {}},
        {"x", "y", 0, {}},
    };
    for (const Case& c : cases) {
        TaskList l;
        EXPECT_EQ(l.AddTasks(QString::fromUtf8(c.starts), QString::fromUtf8(c.steps)), c.added) << c.starts;
        EXPECT_EQ(rowTexts(l), c.rows) << c.starts;
    }
}

TEST(GroupTaskList, CounterFollowsTicksRemovalsAndClears) {
    TaskList l;
    EXPECT_EQ(l.CounterText(), QStringLiteral("0"));
    l.ClearAll();
    EXPECT_EQ(l.CounterText(), QStringLiteral("0"));
    l.AddTasks(QStringLiteral("1,2,3,4,5"), QStringLiteral("5,10"));
    // Rows count from 0, so these are "5,2", "5,5" and "10,4", the three missing from the list
    // after DeleteUnticked().
    for (int r : {1, 4, 8}) l.UserTick(r, false);
    l.UserTick(1, false);  // no change: not counted twice
    EXPECT_EQ(l.CounterText(), QStringLiteral("7 Of 10"));
    l.DeleteUnticked();
    EXPECT_EQ(l.count(), 7);
    EXPECT_EQ(l.CounterText(), QStringLiteral("7"));
    EXPECT_EQ(rowTexts(l), QStringList({"5,1", "5,3", "5,4", "10,1", "10,2", "10,3", "10,5"}));
    // ClearAll() only takes the ticks away and keeps the seven rows; Clear() further down removes
    // the rows themselves. The counter drops the "Of" part when all rows are ticked or the list is
    // empty.
    l.ClearAll();
    EXPECT_EQ(l.CounterText(), QStringLiteral("0 Of 7"));
    l.UserTick(6, true);
    EXPECT_EQ(l.CounterText(), QStringLiteral("1 Of 7"));
    l.SelectAll();
    EXPECT_EQ(l.CounterText(), QStringLiteral("7"));
    l.Clear();
    EXPECT_EQ(l.CounterText(), QStringLiteral("0"));
}

TEST(GroupTaskList, TaskFilesReadTheLineTableAndWriteUntickedWithZero) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.task"));
    // Four of the seven lines load. The empty line, the non-numeric step "a" and the lone "5" are
    // skipped. Only a third field of "0" unticks a row, so "x" leaves it ticked; a fourth field is
    // ignored, and a bare LF ends a line as well.
    ASSERT_TRUE(text::writeTextAtomic(
        path, QStringLiteral("5\t1\r\n5\t1\tx\r\n\r\n10\t3\t0\r\na\t1\r\n5\r\n7\t2\t0\textra\n")));
    TaskList l;
    // A row already in the list, to show that loading replaces the rows instead of adding to them.
    l.AddTasks(QStringLiteral("9"), QStringLiteral("9"));
    EXPECT_EQ(l.LoadTaskList(path), 4);
    EXPECT_EQ(rowTexts(l), QStringList({"5,1", "5,1", "10,3-", "7,2-"}));
    EXPECT_EQ(l.CounterText(), QStringLiteral("2 Of 4"));

    const QString out = dir.filePath(QStringLiteral("out.task"));
    // Saving writes and counts all rows, ticked or not. A ticked row gets no third field, so the
    // "x" that was read is not written back.
    EXPECT_EQ(l.SaveTaskList(out), 4);
    EXPECT_EQ(text::readBytes(out), QByteArray("5\t1\r\n5\t1\r\n10\t3\t0\r\n7\t2\t0\r\n"));

    // Missing and empty files leave the list alone; an empty list leaves the file alone.
    const QString empty = dir.filePath(QStringLiteral("empty.task"));
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    EXPECT_EQ(l.LoadTaskList(empty), 0);
    EXPECT_EQ(l.LoadTaskList(dir.filePath(QStringLiteral("missing.task"))), 0);
    EXPECT_EQ(l.count(), 4);
    TaskList none;
    // A result of 0 here means that nothing was written, so the earlier contents of the file
    // survive.
    EXPECT_EQ(none.SaveTaskList(out), 0);
    EXPECT_EQ(text::readBytes(out), QByteArray("5\t1\r\n5\t1\r\n10\t3\t0\r\n7\t2\t0\r\n"));
}

TEST(GroupTaskList, HandOverRoundsHalvesToEvenAndFailsWhole) {
    TaskList l;
    EXPECT_TRUE(l.GetCheckedTasks().empty());
    // Texts become integers only at the hand-over. Halves go to the even neighbour, so 2.5 gives 2
    // while 3.5 gives 4.
    l.Append({QStringLiteral("2.5"), QStringLiteral("1"), true});
    l.Append({QStringLiteral("9"), QStringLiteral("9"), false});
    l.Append({QStringLiteral("3.5"), QStringLiteral("0"), true});
    const auto tasks = l.GetCheckedTasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].Step, 2);
    EXPECT_EQ(tasks[0].Start, 1);
    EXPECT_EQ(tasks[1].Step, 4);
    EXPECT_EQ(tasks[1].Start, 0);

    // One ticked row that does not fit, 3000000000 against a maximum of 2147483647, empties the
    // whole result, including the two good tasks. An empty result can therefore mean a bad value
    // as well as no ticks.
    l.Append({QStringLiteral("5"), QStringLiteral("3000000000"), true});  // past a 32-bit integer
    EXPECT_TRUE(l.GetCheckedTasks().empty());
    l.ClearAll();
    EXPECT_TRUE(l.GetCheckedTasks().empty());
}

TEST(GroupTaskList, TypingFilterPassesDigitsSeparatorsAndControls) {
    // 8, 22 and 13 are the control characters of Backspace, Ctrl+V and Enter, which have to pass
    // for editing and pasting to work.
    for (QChar c : {QChar(u'0'), QChar(u'9'), QChar(u','), QChar(u' '), QChar(8), QChar(22), QChar(13)})
        EXPECT_TRUE(grouptask::TaskKeyAllowed(c)) << int(c.unicode());
    // The filter is stricter than the splitting: AddTasks accepts "1.5" and the full-width comma
    // 0xFF0C, yet neither the point nor that comma can be typed.
    for (QChar c : {QChar(u'a'), QChar(u'.'), QChar(u'-'), QChar(0xFF0C), QChar(u'中')})
        EXPECT_FALSE(grouptask::TaskKeyAllowed(c)) << int(c.unicode());
}

TEST(GroupTaskList, TemplateHistoryFallsBackToTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.comb"));
    // Receives the entries that were loaded. It is cleared before each further load so that
    // entries of an earlier one do not count as already known.
    QSet<QString> known;
    EXPECT_EQ(grouptask::LoadComboHistory(path, known), QStringList{grouptask::DefaultTemplate()});
    EXPECT_TRUE(grouptask::DefaultTemplate().endsWith(
        QStringLiteral("/媒体分组/<期号>-第<组号>组[步进=<步进>&起始=<起始>](条数).<扩展名>")));

    // A file that exists but holds only blank lines counts as no history, just like a missing one.
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("\r\n\r\n")));
    known.clear();
    EXPECT_EQ(grouptask::LoadComboHistory(path, known), QStringList{grouptask::DefaultTemplate()});

    // Four lines give two entries: the blank one is skipped and the repeated first one is kept
    // once, at its first place.
    ASSERT_TRUE(
        text::writeTextAtomic(path, QStringLiteral("a/<组号>.txt\r\n\r\nB/x.txt\r\na/<组号>.txt\r\n")));
    known.clear();
    EXPECT_EQ(grouptask::LoadComboHistory(path, known), QStringList({"a/<组号>.txt", "B/x.txt"}));
    EXPECT_EQ(known.size(), 2);

    // Saving does not filter: the empty entry becomes a blank line, which a later load would skip.
    EXPECT_TRUE(grouptask::SaveComboHistory({QStringLiteral("z"), QString()}, path));
    EXPECT_EQ(text::readBytes(path), QByteArray("z\r\n\r\n"));
    // An empty history removes the file instead of leaving an empty one, and still reports
    // success.
    EXPECT_TRUE(grouptask::SaveComboHistory({}, path));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace TaskListTest_unit
