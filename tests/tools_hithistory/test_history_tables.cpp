// The table files of the hit-history window: grid text round trip, field counts and line ends,
// and the per-file list file with its header, summary rows and empty rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "support/RecordingMainServices.h"
#include "tools/hithistory/vostrid/AuthorList.h"
#include "tools/hithistory/vostrid/HistorySummary.h"
#include "tools/hithistory/vostrid/HistoryTables.h"

namespace test_history_tables {

using namespace hithistory;

TEST(HistoryGridText, RoundTripKeepsTextsRowsAndColumns) {
    GridCells g;
    g.resize(3, 3);
    g.setText(0, 1, QStringLiteral("甲"));
    g.setText(1, 0, QStringLiteral("2009001"));
    g.setText(1, 1, QStringLiteral("-"));
    g.setText(2, 2, QStringLiteral("9-12"));
    const QString t = GridToText(g);
    EXPECT_EQ(t, QStringLiteral("\t甲\t\r\n2009001\t-\t\r\n\t\t9-12\r\n"));
    const std::optional<GridCells> back = TextToGrid(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rows, 3);
    EXPECT_EQ(back->cols, 3);
    EXPECT_EQ(back->texts, g.texts);
}

TEST(HistoryGridText, LinesOfAnotherFieldCountAndWithoutLineEndAreDropped) {
    const std::optional<GridCells> g =
        TextToGrid(QStringLiteral("a\tb\r\nc\r\n\r\nd\te\r\nx\ty\tz\r\nlast\tline"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->rows, 2);
    EXPECT_EQ(g->text(1, 0), QStringLiteral("d"));
    EXPECT_FALSE(TextToGrid(QStringLiteral("no line end")));
    EXPECT_FALSE(TextToGrid(QString()));
    EXPECT_FALSE(TextToGrid(QStringLiteral("\r\n\r\n")));
}

// Reading a grid text moves the main window's progress bar twice: "解析文本" over the lines,
// then "显示表格" over the rows kept, each with a turn of the message loop at the 1st, 11th,
// 21st ... step; the grid is shown while the second bar runs.
TEST(HistoryGridText, ReadingShowsBothProgressPhases) {
    QString t;
    for (int i = 0; i < 25; ++i)
        t += i % 8 == 7 ? QStringLiteral("odd\r\n") : QStringLiteral("a%1\tb\r\n").arg(i);
    RecordingMainServices main;
    int turns = 0;
    int shownAt = -1;
    QString shownCaption;
    const std::optional<GridCells> g = TextToGrid(
        t, &main, [&] { ++turns; },
        [&](const GridCells& cells) {
            shownAt = cells.rows;
            shownCaption = main.progressRunning ? main.progressCaption : QString();
        });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->rows, 22);  // lines 8, 16 and 24 have one field
    EXPECT_EQ(main.calls,
              (QStringList{QStringLiteral("StartProgress:25:1:解析文本"), QStringLiteral("StopProgress"),
                           QStringLiteral("StartProgress:22:1:显示表格"), QStringLiteral("StopProgress")}));
    EXPECT_EQ(turns, 6);
    EXPECT_EQ(shownAt, 22);
    EXPECT_EQ(shownCaption, QStringLiteral("显示表格"));

    // No line: no phase and nothing shown.
    main.calls.clear();
    EXPECT_FALSE(
        TextToGrid(QStringLiteral("no line end"), &main, {}, [&](const GridCells&) { shownAt = -2; }));
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_EQ(shownAt, 22);
}

TEST(HistoryListFile, RoundTripKeepsSummaryAndEmptyRows) {
    MediaFileTable t;
    MediaFileRecord a{};
    a[10] = 2, a[15] = 2, a[16] = 20, a[17] = 19, a[18] = 18;
    t.addIfNew(QStringLiteral("/x/甲.txt"), a);
    const MediaSummary m = SummariseMedia(t, 0);
    ui::KeyedListModel list;
    list.setHeaders(MediaSummaryHeaders());
    for (const QStringList& r : m.rows) {
        ui::KeyedListModel::Row row;
        row.texts = r;
        list.addRow(row);
    }
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/dist.txt");
    EXPECT_EQ(SaveListViewFile(list, p), 5);
    const QStringList lines = text::readText(p).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], MediaSummaryHeaders().join(QLatin1Char('\t')));
    EXPECT_EQ(lines[2], QString(19, QLatin1Char('\t')));  // the empty row

    ui::KeyedListModel back;
    back.setHeaders(MediaSummaryHeaders());
    back.addRow(QString(), {QStringLiteral("旧")});
    EXPECT_EQ(LoadListViewFile(back, p, 10), 4);  // the file row and the three summary rows
    ASSERT_EQ(back.count(), 6);                   // the separator and one more empty row
    EXPECT_EQ(back.text(0, 0), QStringLiteral("甲"));
    EXPECT_EQ(back.row(0).icon, 10);
    EXPECT_EQ(back.text(1, 0), QString());
    EXPECT_EQ(back.text(2, 0), QStringLiteral("最小值"));
    EXPECT_EQ(back.text(4, 0), QStringLiteral("平均值"));
    EXPECT_EQ(back.text(4, 17), list.text(4, 17));
    EXPECT_EQ(back.text(5, 0), QString());
    EXPECT_EQ(LoadListViewFile(back, dir.path() + QStringLiteral("/none.txt"), 10), 0);
    EXPECT_EQ(back.count(), 6);  // unchanged
}

// A long per-file list hands the message loop a turn while it is written (at row 728, 1457,
// ... of the list) and while it is read back (at piece 242, 485, ... of the file, counted
// from 0, the header line being piece 0).
TEST(HistoryListFile, WritingAndReadingALongListHandOutTurns) {
    struct Case {
        int rows, writeTurns, readTurns;
    };
    // Pieces read: the header, the rows and the empty piece after the last line end.
    const Case cases[] = {{3, 0, 0}, {241, 0, 1}, {727, 0, 3}, {728, 1, 3}, {1457, 2, 6}};
    for (const Case& k : cases) {
        ui::KeyedListModel list;
        list.setHeaders(MediaSummaryHeaders());
        for (int i = 0; i < k.rows; ++i) {
            ui::KeyedListModel::Row row;
            row.texts = QStringList{QStringLiteral("f%1.txt").arg(i), QStringLiteral("1")};
            while (row.texts.size() < MediaSummaryHeaders().size()) row.texts << QStringLiteral("0");
            list.addRow(row);
        }
        QTemporaryDir dir;
        const QString p = dir.path() + QStringLiteral("/dist.txt");
        int turns = 0;
        const auto turn = [&] { ++turns; };
        EXPECT_EQ(SaveListViewFile(list, p, nullptr, turn), k.rows) << k.rows;
        EXPECT_EQ(turns, k.writeTurns) << k.rows;
        EXPECT_EQ(ListViewToText(list), text::readText(p)) << k.rows;
        turns = 0;
        ui::KeyedListModel back;
        back.setHeaders(MediaSummaryHeaders());
        EXPECT_EQ(LoadListViewFile(back, p, 10, turn), k.rows) << k.rows;
        EXPECT_EQ(turns, k.readTurns) << k.rows;
        EXPECT_EQ(back.count(), k.rows + 1) << k.rows;
    }
}

TEST(HistoryListFile, EmptyListDeletesTheFile) {
    ui::KeyedListModel list;
    list.setHeaders(MediaSummaryHeaders());
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/dist.txt");
    ASSERT_TRUE(text::writeTextAtomic(p, QStringLiteral("x")));
    EXPECT_EQ(SaveListViewFile(list, p), 0);
    EXPECT_FALSE(QFileInfo::exists(p));
    EXPECT_EQ(ListViewToText(list), QString());
}

// An emptied list whose file cannot be deleted (a folder stands at its name, which no file
// removal takes away) is a failure naming the file, for both list savers, not a save of 0 rows.
TEST(HistoryListFile, UndeletableFileOfAnEmptiedListIsAFailure) {
    ui::KeyedListModel dist;
    dist.setHeaders(MediaSummaryHeaders());
    ui::KeyedListModel authorModel;
    const AuthorList authors(&authorModel);
    struct Saver {
        const char* what;
        std::function<int32_t(const QString&, QString*)> save;
    };
    const Saver savers[] = {
        {"list view", [&](const QString& p, QString* e) { return SaveListViewFile(dist, p, e); }},
        {"authors", [&](const QString& p, QString* e) { return authors.SaveAuthorList(p, nullptr, e); }},
    };
    for (const Saver& k : savers) {
        QTemporaryDir dir;
        const QString p = dir.path() + QStringLiteral("/list.txt");
        ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inner")));
        QString error;
        EXPECT_EQ(k.save(p, &error), -1) << k.what;
        EXPECT_EQ(error, QStringLiteral("无法删除文件：") + p) << k.what;
        EXPECT_TRUE(QFileInfo(p).isDir()) << k.what;
        // Once the name is free again the emptied list saves as 0 rows.
        ASSERT_TRUE(QDir(p).removeRecursively());
        error.clear();
        EXPECT_EQ(k.save(p, &error), 0) << k.what;
        EXPECT_TRUE(error.isEmpty()) << k.what;
    }
}

}  // namespace test_history_tables
