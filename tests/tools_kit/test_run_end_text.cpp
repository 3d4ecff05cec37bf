#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "tools/kit/RunEndText.h"

namespace test_run_end_text {

// A repeated run some of whose repetitions Esc stopped says which, how many ran whole and
// how many files it wrote.
TEST(RunEndText, StoppedRepetitionsSayWhichWereStoppedAndThatTheOthersRan) {
    const QString done = QStringLiteral("批量智能媒体生成完毕，总计执行：10次。");
    struct Case {
        std::vector<int32_t> stopped;
        int32_t whole, files;
        QString said;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5},
         5,
         40,
         done + QStringLiteral("（第1-5次已停止，其余5次已完整执行；已写出40个文件）")},
        {{1, 2, 4, 9},
         6,
         7,
         done + QStringLiteral("（第1-2、4、9次已停止，其余6次已完整执行；已写出7个文件）")},
        // Two repetitions failed a check: the whole ones are not "the rest".
        {{3}, 7, 2, done + QStringLiteral("（第3次已停止，7次已完整执行；已写出2个文件）")},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0, done + QStringLiteral("（第1-10次已停止；已写出0个文件）")},
        {{6}, 9, -1, done + QStringLiteral("（第6次已停止，其余9次已完整执行）")},
        {{}, 10, 40, done},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::StoppedRepetitionsText(done, 10, c.stopped, c.whole, c.files), c.said)
            << c.said.toStdString();
    EXPECT_EQ(kit::StoppedRepetitionsText(QString(), 10, {1}, 9, 4), QString());
}

// A file that the run writes again is one file: a later repetition that writes the same
// names adds none.
TEST(RunEndText, AFileWrittenAgainIsCountedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    kit::RunWrites writes;
    for (int pass = 0; pass < 3; ++pass)
        for (const char* name : {"a.txt", "b.txt"})
            ASSERT_TRUE(text::writeTextAtomic(dir.filePath(QString::fromLatin1(name)), QStringLiteral("x")));
    EXPECT_EQ(writes.count(), 2);
    writes.add(1);  // one the run counts itself
    EXPECT_EQ(writes.count(), 3);
    EXPECT_EQ(writes.stoppedText(QStringLiteral("完毕。")),
              QStringLiteral("完毕。（已停止：已写出3个文件）"));
}

}  // namespace test_run_end_text
