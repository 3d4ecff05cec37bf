#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "generate/BetCountIndex.h"
#include "generate/TaskList.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"

namespace test_task_list {

using generate::IntTask;
using generate::TaskList;
using generate::TaskRow;

class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_EQ(model::BetCountTable.size(), 120u);
        ASSERT_TRUE(dir_.isValid());
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
};

TEST_F(TaskListTest, BetCountIndexTakesExactDecimalTexts) {
    EXPECT_EQ(generate::BetCountIndex().size(), 120);
    const int32_t row = generate::BetCountRow(QStringLiteral("2048"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(model::BetCountTable[size_t(row)].BetCount, 2048);
    for (const char* no : {"", "7", "08", "2048 ", "2,048", "2048.0", "-8", "999"})
        EXPECT_EQ(generate::BetCountRow(QString::fromLatin1(no)), -1) << no;
    EXPECT_GE(generate::BetCountRow(QStringLiteral("4782969")), 0);
}

TEST_F(TaskListTest, SequenceAddsCheckedRows) {
    TaskList t;
    EXPECT_EQ(t.AddSequence(QStringLiteral("8 32:2048,999"), QStringLiteral("3"), QStringLiteral("2")), 6);
    const std::vector<int32_t> want = {8, 32, 2048, 8, 32, 2048};
    ASSERT_EQ(t.Count(), 6);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(t.Rows()[i], (TaskRow{want[i], 3, true}));
        EXPECT_EQ(t.Rows()[i].Product(), int64_t(want[i]) * 3);
    }
    EXPECT_EQ(t.TaskMedia(), 18);
    EXPECT_EQ(t.TaskStakes(), 2 * 3 * (8 + 32 + 2048));

    struct Case {
        const char *seq, *repeat, *loop;
        int32_t added;
        int32_t media;  // of each row
    };
    const Case cases[] = {
        {"8,32", "", "", 2, 1},        // empty texts count as 1
        {"8,32", "abc", "x", 2, 1},    // so do texts that are no numbers
        {"8,32", "5", "0", 0, 5},      // no loop, no rows
        {"8,32", "0", "1", 2, 0},      // rows of product 0
        {"", "3", "2", 0, 3},          // nothing to read
        {"7,999, ,", "3", "2", 0, 3},  // no bet count among them
    };
    for (const Case& c : cases) {
        TaskList u;
        EXPECT_EQ(u.AddSequence(QString::fromLatin1(c.seq), QString::fromLatin1(c.repeat),
                                QString::fromLatin1(c.loop)),
                  c.added)
            << c.seq << "|" << c.repeat << "|" << c.loop;
        ASSERT_EQ(u.Count(), c.added);
        for (const TaskRow& r : u.Rows()) EXPECT_EQ(r.MediaCount, c.media);
    }
    // Counts beyond 32 bits, or a list grown past its bound, are refused whole.
    TaskList big;
    EXPECT_EQ(big.AddSequence(QStringLiteral("8"), QStringLiteral("9999999999"), QStringLiteral("1")), -1);
    EXPECT_EQ(big.AddSequence(QStringLiteral("8,32"), QStringLiteral("1"), QStringLiteral("600000")), -1);
    EXPECT_EQ(big.Count(), 0);
}

TEST_F(TaskListTest, TotalsFollowChecksDeletionAndRenumbering) {
    TaskList t;
    t.AddSequence(QStringLiteral("8,32,2048"), QStringLiteral("2"), QStringLiteral("1"));
    EXPECT_EQ(t.TaskStakes(), 2 * (8 + 32 + 2048));
    EXPECT_TRUE(t.SetChecked(1, false));
    EXPECT_FALSE(t.SetChecked(1, false));  // no change
    EXPECT_FALSE(t.SetChecked(3, true));   // no such row
    EXPECT_EQ(t.TaskStakes(), 2 * (8 + 2048));
    EXPECT_EQ(t.TaskMedia(), 4);
    t.RemoveUnchecked();
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Rows()[1].BetCount, 2048);
    EXPECT_EQ(t.TaskStakes(), 2 * (8 + 2048));
    // The largest bet count times 449 media passes 32 bits; the totals keep it.
    t.AddRow(4782969, 449, true);
    t.AddRow(4782969, 449, true);
    EXPECT_EQ(t.Rows()[2].Product(), 2147553081LL);
    EXPECT_EQ(t.TaskStakes(), 2 * (8 + 2048) + 2 * 2147553081LL);
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.TaskStakes(), 0);
    EXPECT_EQ(t.TaskMedia(), 0);
}

TEST_F(TaskListTest, FileLinesFollowTheReadingRules) {
    write(QStringLiteral("a.imt"),
          "8\t3\r\n"           // checked 8 x 3
          "8\t3\t0\r\n"        // unchecked
          "8\t3\tx\tmore\r\n"  // checked, further fields ignored
          "\r\n"               // empty
          "7\t3\r\n"           // 7 is no bet count
          "8\tabc\r\n"         // no number
          "8\r\n"              // one field
          "32\t0\r\n"          // product 0
          "32\t-2\r\n"         // negative
          "32\t2.5\n"          // halves to even, LF end
          "2048\t1\t0");       // last line without end
    TaskList t;
    EXPECT_EQ(t.LoadTaskList(path(QStringLiteral("a.imt"))), 5);
    const std::vector<TaskRow> want = {
        {8, 3, true}, {8, 3, false}, {8, 3, true}, {32, 2, true}, {2048, 1, false}};
    EXPECT_EQ(t.Rows(), want);
    EXPECT_EQ(t.TaskStakes(), 24 + 24 + 64);
    EXPECT_EQ(t.TaskMedia(), 3 + 3 + 2);

    // Rows are appended; a missing file adds nothing.
    EXPECT_EQ(t.LoadTaskList(path(QStringLiteral("none.imt"))), 0);
    EXPECT_EQ(t.LoadTaskList(path(QStringLiteral("a.imt"))), 5);
    EXPECT_EQ(t.Count(), 10);

    // A media count beyond 32 bits ends the reading at its line.
    write(QStringLiteral("b.imt"), "8\t1\r\n8\t99999999999\r\n32\t1\r\n");
    TaskList u;
    EXPECT_EQ(u.LoadTaskList(path(QStringLiteral("b.imt"))), 1);
    EXPECT_EQ(u.Count(), 1);
}

TEST_F(TaskListTest, AReadRowPastALongEndsTheReadingAtItsLine) {
    // Products and the totals of the checked rows are Longs while a file is read: the line
    // whose product, or whose addition to a total, passes 2147483647 ends the reading there.
    struct Case {
        const char* lines;
        std::vector<TaskRow> rows;
        int64_t stakes, media;
    };
    const Case cases[] = {
        // 4782969 x 449 = 2147553081: the product itself
        {"8\t1\r\n4782969\t449\r\n32\t1\r\n", {{8, 1, true}}, 8, 1},
        // also an unchecked row and a negative media count
        {"8\t1\r\n4782969\t449\t0\r\n32\t1\r\n", {{8, 1, true}}, 8, 1},
        {"8\t1\r\n4782969\t-449\r\n32\t1\r\n", {{8, 1, true}}, 8, 1},
        // 4782969 x 448 = 2142770112 fits; the stake total then passes the bound at its 8
        {"4782969\t448\r\n4782969\t448\t0\r\n8\t1000000\r\n32\t1\r\n",
         {{4782969, 448, true}, {4782969, 448, false}},
         2142770112LL,
         448},
        // the largest product and total that fit
        {"4782969\t448\r\n8\t589167\r\n", {{4782969, 448, true}, {8, 589167, true}}, 2147483448LL, 589615},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        write(QStringLiteral("wide.imt"), c.lines);
        TaskList t;
        EXPECT_EQ(t.LoadTaskList(path(QStringLiteral("wide.imt"))), int32_t(c.rows.size()));
        EXPECT_EQ(t.Rows(), c.rows);
        EXPECT_EQ(t.TaskStakes(), c.stakes);
        EXPECT_EQ(t.TaskMedia(), c.media);
    }
}

TEST_F(TaskListTest, TotalsOfAllRowsStayWithin64Bits) {
    // The largest row: 4782969 x 2147483647; 897 of them fit 64 bits, 898 do not.
    const int64_t p = int64_t(4782969) * 2147483647;
    const int64_t most = std::numeric_limits<int64_t>::max() / p;
    ASSERT_EQ(most, 897);
    TaskList t;
    // Rows that the add button and the ticks build (their arithmetic is the program's own).
    for (int64_t i = 0; i < most; ++i) ASSERT_TRUE(t.AddRow(4782969, 2147483647, i % 2 == 0));
    ASSERT_EQ(t.Count(), most);
    EXPECT_EQ(t.TaskStakes(), ((most + 1) / 2) * p);
    // Unchecked rows count too: ticking all of them keeps a true total.
    for (int32_t i = 0; i < t.Count(); ++i) t.SetChecked(i, true);
    EXPECT_EQ(t.TaskStakes(), most * p);
    EXPECT_FALSE(t.AddRow(4782969, 2147483647, false));
    EXPECT_EQ(t.Count(), most);
    EXPECT_TRUE(t.AddRow(8, 2, true));  // what is left of the range still takes small rows
    t.RemoveUnchecked();
    t.Clear();

    // The add button refuses the whole sequence when it would pass the bound.
    EXPECT_EQ(t.AddSequence(QStringLiteral("4782969"), QStringLiteral("2147483647"), QStringLiteral("898")),
              -1);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.AddSequence(QStringLiteral("4782969"), QStringLiteral("2147483647"), QStringLiteral("897")),
              897);
    EXPECT_EQ(t.TaskStakes(), most * p);
    const QString one = QStringLiteral("1");
    EXPECT_EQ(t.AddSequence(QStringLiteral("4782969"), QStringLiteral("2147483647"), one), -1);
    // Deleting rows makes room again.
    t.SetChecked(0, false);
    t.RemoveUnchecked();
    EXPECT_EQ(t.AddSequence(QStringLiteral("4782969"), QStringLiteral("2147483647"), one), 1);
}

TEST_F(TaskListTest, WriteAndReadBackRoundTrip) {
    TaskList t;
    t.AddSequence(QStringLiteral("8,32,2048,6561,19683"), QStringLiteral("2"), QStringLiteral("2"));
    t.AddRow(96, 0, true);  // product 0: written, not read back
    t.SetChecked(2, false);
    t.SetChecked(7, false);
    int yields = 0;
    EXPECT_EQ(t.SaveTaskList(path(QStringLiteral("r.imt")), nullptr, [&] { ++yields; }), 11);
    EXPECT_EQ(yields, 1);  // after the 1st row (the 33rd is not there)
    EXPECT_EQ(text::readBytes(path(QStringLiteral("r.imt"))).left(16), QByteArray("8\t2\r\n32\t2\r\n2048\t"));

    TaskList back;
    EXPECT_EQ(back.LoadTaskList(path(QStringLiteral("r.imt"))), 10);
    std::vector<TaskRow> want = t.Rows();
    want.pop_back();
    EXPECT_EQ(back.Rows(), want);
    EXPECT_EQ(back.TaskStakes(), t.TaskStakes());

    // An empty list leaves the file alone; a failed write reports 0 and why.
    EXPECT_EQ(TaskList().SaveTaskList(path(QStringLiteral("r.imt"))), 0);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("r.imt"))));
    QString why;
    EXPECT_EQ(t.SaveTaskList(path(QStringLiteral("r.imt/inside.imt")), &why), 0);
    EXPECT_FALSE(why.isEmpty());

    // A failed save over the list keeps the old one whole.
    TaskList small;
    small.AddRow(8, 1, true);
    testing_support::expectFailedWritesKeepTarget(
        path(QStringLiteral("r.imt")), [] {},
        [&] {
            why.clear();
            const int32_t n = small.SaveTaskList(path(QStringLiteral("r.imt")), &why);
            EXPECT_FALSE(why.isEmpty());
            return n != 0;
        });
    EXPECT_EQ(back.LoadTaskList(path(QStringLiteral("r.imt"))), 10);
}

TEST_F(TaskListTest, CheckedAndValidTasks) {
    TaskList t;
    EXPECT_TRUE(t.GetValidTasks(9, 9).empty());
    t.AddRow(8, 3, true);      // 3 doubles
    t.AddRow(2048, 2, true);   // 11 doubles
    t.AddRow(32, 0, true);     // media count 0 is taken
    t.AddRow(6561, 1, false);  // unchecked
    int64_t media = 0;
    EXPECT_EQ(t.CheckedTasks(&media), (std::vector<IntTask>{{8, 3}, {2048, 2}, {32, 0}}));
    EXPECT_EQ(media, 5);
    EXPECT_EQ(t.GetValidTasks(9, 9), (std::vector<IntTask>{{8, 3}, {32, 0}}));
    EXPECT_EQ(t.GetValidTasks(14, 14), (std::vector<IntTask>{{8, 3}, {2048, 2}, {32, 0}}));
    EXPECT_TRUE(t.GetValidTasks(9, 0).empty());
    EXPECT_TRUE(t.GetValidTasks(0, 9).empty());
    EXPECT_TRUE(t.GetValidTasks(15, 9).empty());
}

}  // namespace test_task_list
