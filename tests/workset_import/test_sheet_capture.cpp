/*
 * Feeds made-up web sheets of fourteen rows to the text import and reads back the numbered files
 * it writes to a temporary folder. The heading's key word picks the file number and title, each
 * row gives one group to a file, and the file holds a single line: source, title and fourteen
 * groups joined by dashes. A key word without rows writes nothing and falls to the data step,
 * whose refusal becomes the message.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "workset/import/TextImport.h"

namespace test_sheet_capture {

using namespace wsimport;

namespace {

// 14 rows made by `row(match)` after a heading line, each ended by CR LF.
template <typename F>
QString sheet(const QString& heading, F row) {
    QString t = heading + QStringLiteral("\r\n");
    for (int i = 1; i <= 14; ++i) t += row(i) + QStringLiteral("\r\n");
    return t;
}

QString repeated(const QString& group) {
    QStringList l;
    for (int i = 0; i < 14; ++i) l << group;
    return l.join(QLatin1Char('-'));
}

}  // namespace

TEST(SheetCapture, IndexSheetRowLayoutsAndTheirFiles) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/14/";
    struct Case {
        const char* label;
        QString text;
        int32_t number;  // sheet file written (0: none)
        QString line;    // its content
        QString message;
    };
    // The row layouts put other numbers next to the wanted group. In "1 主队 客队  10 3 " the 10 is
    // the pick and the 3 a result, so file 6 gets 10. In "01 主队 客队  3 31 10" file 1 gets the third
    // group, 10, and file 22 the first, 3, while 31 goes to neither.
    const Case cases[] = {
        {"one group at the line end",
         sheet(QStringLiteral("全氏拐 指数"), [](int i) { return QString("%1 主队 客队 31").arg(i); }), 4,
         QStringLiteral("买彩网\t全氏拐点\t") + repeated("31"), QStringLiteral("买彩网\t全氏拐点保存完毕。")},
        {"two blanks, a group, a result and a blank",
         sheet(QStringLiteral("凯利指数"), [](int i) { return QString("%1 主队 客队  10 3 ").arg(i); }), 6,
         QStringLiteral("买彩网\t凯利指数\t") + repeated("10"), QStringLiteral("买彩网\t凯利指数保存完毕。")},
        {"three groups: basic in the first, big in the third",
         sheet(QStringLiteral("博天堂科技"),
               [](int i) { return QString("%1 主队 客队  3 31 10").arg(i, 2, 10, QChar('0')); }),
         1, QStringLiteral("博天堂网\t大单\t") + repeated("10"),
         QStringLiteral("博天堂网大单、基本单保存完毕。")},
        {"a key word without rows goes on to the data step", QStringLiteral("盈亏指数\r\n没有数据\r\n"), 0,
         QString(), QStringLiteral("不是本期的数据，放弃采集。")},
    };
    for (const Case& c : cases) {
        // A file left by the previous case could otherwise pass for one written by this case, or
        // break the check that nothing was written.
        QDir(folder).removeRecursively();
        model::IssueRecord rec;
        const TextImportResult r = RunTextChain(c.text, 2009069, rec, folder);
        EXPECT_EQ(r.message, c.message) << c.label;
        if (c.number == 0) {
            EXPECT_FALSE(r.sheetTaken) << c.label;
            EXPECT_FALSE(QDir(folder).exists() && !QDir(folder).isEmpty()) << c.label;
            continue;
        }
        EXPECT_EQ(text::readText(SheetFilePath(folder, c.number)), c.line + QStringLiteral("\r\n"))
            << c.label;
        // The 博天堂 sheet also writes its basic column.
        if (c.number == 1)
            EXPECT_EQ(text::readText(SheetFilePath(folder, 22)),
                      QStringLiteral("博天堂网\t基本单\t") + repeated("3") + "\r\n");
    }
}

TEST(SheetCapture, ANewCopyReplacesOnlyItsOwnFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/14/";
    model::IssueRecord rec;
    auto index = [](const QString& pick) {
        return sheet(QStringLiteral("交易解彩"),
                     [&](int i) { return QString("%1 主队 客队 %2").arg(i).arg(pick); });
    };
    RunTextChain(index("3"), 2009069, rec, folder);
    RunTextChain(sheet(QStringLiteral("投注冷热"), [](int i) { return QString("%1 主 客 1").arg(i); }),
                 2009069, rec, folder);
    // This run has the same key word as the first, so it rewrites file 5 whole: its 3s become 0s
    // and nothing is appended, while file 11 from the run between stays as it was.
    RunTextChain(index("0"), 2009069, rec, folder);
    EXPECT_EQ(text::readText(SheetFilePath(folder, 5)),
              QStringLiteral("买彩网\t交易解彩\t") + repeated("0") + "\r\n");
    EXPECT_EQ(text::readText(SheetFilePath(folder, 11)),
              QStringLiteral("买彩网\t投注冷热\t") + repeated("1") + "\r\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(SheetCapture, ThreeMethodRowsWithMoreThanEightGroupsTakeTheLastEight) {
    QStringList items;
    const QString t =
        sheet(QStringLiteral("三原法"), [](int) { return QStringLiteral("3\t1\t0\t31\t10\t3\t1\t0\t310"); });
    // Nine groups: dropping the first leaves 1 0 31 10 3 1 0 310, whose groups 2, 4 and 6 are 0,
    // 10 and 1. They belong to files 2, 8 and 7 in that order.
    ASSERT_EQ(ParseThreeMethodSheet(t, items), (std::vector<int32_t>{2, 8, 7}));
    EXPECT_EQ(items, (QStringList{repeated("0"), repeated("10"), repeated("1")}));
}

}  // namespace test_sheet_capture
