// The frame of the six batch filter windows offscreen: the table of windows, counting, the
// shared list file, the folder walks, the output browse, Cancel while busy, the screening sort.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "platform/settings/AppPaths.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/FilterFrame.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"

namespace test_filter_frame {

using testing_support::putBytes;

using batchfilter::FilterFrame;

namespace {

QStringList column(const panel::FileListPanel& p, int c) {
    QStringList out;
    for (int i = 0; i < p.rowCount(); ++i) out << p.rowText(i, c);
    return out;
}

// The label must exist in the window: findChild gives null for an unknown name, and the result is
// used at once.
QString label(const FilterFrame& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }

// Every window starts without a list file of its own.
void removeListFiles() {
    // Five names cover six windows because frmFilterBat and frmFilterHarnel share FilterBat.lst. A
    // file left by an earlier test could bring its rows into the next one. Removing a file that is
    // not there fails without effect.
    for (const char* f : {"FilterBat.lst", "FilterCorvel.lst", "FilterB.lst", "SelFix.txt", "SelIsu.txt"})
        QFile::remove(app::SideFile(QString::fromLatin1(f)));
}

}  // namespace

TEST(FilterFrame, TheTableOfWindows) {
    struct Row {
        const char* window;
        const char* caption;
        const char* group;
        const char* groupCaption;
        QStringList columns;
        const char* browse;
        const char* cancel;
        bool hits;
        QString listFile;
    };
    const Row rows[] = {
        {"frmFilterBat",
         "批量足彩媒体过滤器",
         "fraFile",
         " 媒体文件 ",
         {"文件名", "行数"},
         "cmdBrowse",
         "cmdCancel",
         true,
         "FilterBat.lst"},
        {"frmFilterCorvel",
         "批量媒体过滤选取",
         "fraFile",
         " 媒体文件 ",
         {"文件名", "行数", "前平均", "后平均", "平均差", "合并平均"},
         "cmdBrowse",
         "cmdCancel",
         true,
         "FilterCorvel.lst"},
        {"frmFilterHarnel",
         "批量足彩媒体过滤(Harnel)",
         "fraFile",
         " 媒体文件 ",
         {"文件名", "行数"},
         "cmdBrowse",
         "cmdCancel",
         true,
         "FilterBat.lst"},
        {"frmFilterB",
         "足彩媒体集批量单注过滤/离散化",
         "fraFile",
         " 离散化媒体集 ",
         {"文件名", "行数"},
         "cmdOutput",
         "cmdCancel",
         true,
         "FilterB.lst"},
        {"frmSelectFix",
         "足彩固定媒体筛选",
         "fraFiles",
         " 媒体文件 ",
         {"文件名", "字节"},
         "cmdBrowse",
         "cmdExit",
         false,
         "SelFix.txt"},
        {"frmSelectIsu",
         "足彩分期媒体筛选",
         "fraFiles",
         " 媒体文件 ",
         {"文件名", "字节"},
         "cmdBrowse",
         "cmdExit",
         false,
         "SelIsu.txt"},
    };
    // A window added to FrameSetups fails here until it has its row in the table above, since the
    // loop visits only these rows.
    ASSERT_EQ(batchfilter::FrameSetups().size(), 6);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.window);
        FilterFrame w(QString::fromLatin1(r.window), nullptr);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(r.caption));
        auto* group = w.findChild<QGroupBox*>(r.group);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QString::fromUtf8(r.groupCaption));
        QStringList titles;
        for (int c = 0; c < w.fileList()->view()->columnCount(); ++c)
            titles << w.fileList()->view()->headerItem()->text(c);
        EXPECT_EQ(titles, r.columns);
        EXPECT_NE(w.findChild<QPushButton*>(r.browse), nullptr);
        EXPECT_NE(w.findChild<QPushButton*>(r.cancel), nullptr);
        EXPECT_EQ(w.hitLabels().size(), r.hits ? 6 : 0);
        for (QLabel* l : w.hitLabels()) EXPECT_TRUE(l->text().isEmpty());
        EXPECT_EQ(w.fileList()->listFilePath(), app::SideFile(r.listFile));
    }
}

TEST(FilterFrame, OutputBoxSitsInItsGroupBehindItsCaption) {
    struct OutRow {
        const char* window;
        const char* group;
        const char* groupCaption;
        const char* label;
        const char* caption;
    };
    const OutRow rows[] = {
        {"frmFilterBat", "fraSetting", " 输出选项 ", "lblCorvel", "文件夹："},
        {"frmFilterCorvel", "fraSetting", " 输出选项 ", "lblCorvel", "输出文件夹："},
        {"frmFilterHarnel", "fraSetting", " 输出选项 ", "lblCorvel", "文件夹："},
        {"frmFilterB", "fraOutput", " 输出设置 ", "lblFilter", "文件夹："},
        {"frmSelectFix", "fraOutput", " 输出设置 ", "lblSelectFix", "输出目录："},
        {"frmSelectIsu", "fraOutput", " 输出设置 ", "lblSelectFix", "输出目录："},
    };
    for (const OutRow& r : rows) {
        SCOPED_TRACE(r.window);
        FilterFrame w(QString::fromLatin1(r.window), nullptr);
        auto* group = w.findChild<QGroupBox*>(r.group);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QString::fromUtf8(r.groupCaption));
        // The search starts at the group, not at the window, so a label of the right name in
        // another group does not satisfy it. The output box is held more strictly: its direct
        // parent has to be the group.
        auto* label = group->findChild<QLabel*>(r.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(w.output()->parentWidget(), group);
    }
}

TEST(FilterFrame, CountsLinesOrBytesTwiceAndNotUnderAModifier) {
    removeListFiles();
    QTemporaryDir d;
    const QString three = d.path() + "/three.txt", two = d.path() + "/two.txt", one = d.path() + "/one.txt",
                  empty = d.path() + "/empty.txt";
    putBytes(three, "a\r\nb\r\nc\r\n");
    // Without a final break this file counts 2, not 3, while the unbroken "abc" of one.txt counts
    // 1 and an empty file 0. The expected column below depends on these endings.
    putBytes(two, "a\r\nb\r\nc");
    putBytes(one, "abc");
    putBytes(empty, "");
    FilterFrame w(QStringLiteral("frmFilterBat"), nullptr);
    panel::FileListPanel& p = *w.fileList();
    ui::ScriptedDialogService dlg;
    dlg.queueOpen({three, two, one, empty});
    p.addFiles(0);
    // The same path again makes a new row with its own count. No duplicate is dropped, and the
    // total becomes 3 + 2 + 1 + 0 + 3 = 9.
    dlg.queueOpen({three});
    p.addFiles(0);
    EXPECT_EQ(column(p, 1), QStringList({"3", "2", "1", "0", "3"}));
    EXPECT_EQ(p.total(), 9);
    dlg.queueOpen({three});
    p.addFiles(1);  // Shift: listed with the count 0
    EXPECT_EQ(p.rowText(5, 1), "0");
    EXPECT_EQ(label(w, "lblFiles"), "6");
    EXPECT_EQ(label(w, "lblLines"), "9");

    // The screening windows count bytes, the number first and blanks after.
    FilterFrame s(QStringLiteral("frmSelectFix"), nullptr);
    s.fileList()->addPaths({three, one}, false);
    // three.txt holds three lines of 3 bytes, so 9 bytes. The number is padded with blanks to six
    // characters, yet the total still adds numbers: 9 + 3 = 12.
    EXPECT_EQ(column(*s.fileList(), 1), QStringList({"9     ", "3     "}));
    EXPECT_EQ(s.fileList()->total(), 12);
}

TEST(FilterFrame, ListFileIsSharedAndEmptiedListsDeleteIt) {
    removeListFiles();
    const QString lst = app::SideFile(QStringLiteral("FilterBat.lst"));
    {
        FilterFrame bat(QStringLiteral("frmFilterBat"), nullptr);
        bat.fileList()->addPaths({"/gone/a.txt", "/gone/b.txt"}, true);
        // Closing is what saves the rows, so it has to come before the check for the file. The
        // second window, of another kind, then reads the same rows through activate.
        bat.close();  // unload writes the list
    }
    ASSERT_TRUE(QFile::exists(lst));
    {
        FilterFrame harnel(QStringLiteral("frmFilterHarnel"), nullptr);
        harnel.fileList()->activate();
        EXPECT_EQ(column(*harnel.fileList(), 0), QStringList({"/gone/a.txt", "/gone/b.txt"}));
        harnel.fileList()->selectRow(0);
        harnel.fileList()->selectRow(1);
        // Both rows go, as each selectRow adds to the selection. The file is deleted as soon as
        // the list is empty, without waiting for the window to close.
        harnel.fileList()->removeSelected();  // the last rows go: so does the file
        EXPECT_FALSE(QFile::exists(lst));
    }
    // Bad lines are skipped one by one; a listed file need not exist.
    putBytes(lst, "/m/a.txt\tabc\r\n/m/b.txt\t1\t2\r\n/m/c.txt\t12\r\nno tab\r\n");
    FilterFrame bat(QStringLiteral("frmFilterBat"), nullptr);
    bat.fileList()->activate();
    // Only one of the four lines has a path and a single numeric count: "abc" is no number, the
    // second line has a field too many and the last has no tab.
    EXPECT_EQ(column(*bat.fileList(), 0), QStringList({"/m/c.txt"}));
    EXPECT_EQ(bat.fileList()->total(), 12);

    // frmFilterCorvel keeps five fields a line; a two-field line is not its own.
    putBytes(app::SideFile(QStringLiteral("FilterCorvel.lst")),
             "/m/a.txt\t5\t1.5\t2.5\t-1\r\n/m/b.txt\t7\r\n");
    FilterFrame corvel(QStringLiteral("frmFilterCorvel"), nullptr);
    corvel.fileList()->activate();
    ASSERT_EQ(corvel.fileList()->rowCount(), 1);
    // Column 4 is 平均差, here 1.5 - 2.5 = -1 as stored in the file. The sixth column, 合并平均, has no
    // field in the line. The total takes the 5 of this row and nothing from the rejected one.
    EXPECT_EQ(corvel.fileList()->rowText(0, 4), "-1");
    EXPECT_EQ(corvel.fileList()->total(), 5);

    // 清空列表 on an empty list deletes nothing, not even a file without a usable line.
    putBytes(app::SideFile(QStringLiteral("FilterB.lst")), "junk\r\n");
    FilterFrame b(QStringLiteral("frmFilterB"), nullptr);
    b.fileList()->activate();
    ASSERT_EQ(b.fileList()->rowCount(), 0);
    // removeSelected above deletes the file when the last rows go. Here there was no row to clear,
    // so the file stays.
    b.fileList()->clearList();
    EXPECT_TRUE(QFile::exists(app::SideFile(QStringLiteral("FilterB.lst"))));
}

TEST(FilterFrame, HarnelWalksSubfoldersUnlessAModifierIsHeld) {
    removeListFiles();
    QTemporaryDir d;
    putBytes(d.path() + "/top.txt", "1\r\n");
    putBytes(d.path() + "/top.zsm", "1\r\n2\r\n");
    putBytes(d.path() + "/sub/a.txt.bak", "1\r\n");
    putBytes(d.path() + "/sub/toto-2009069-game.txt", "1\r\n");
    ui::ScriptedDialogService dlg;
    FilterFrame h(QStringLiteral("frmFilterHarnel"), nullptr);
    dlg.queueFolder(d.path() + "/");
    h.fileList()->addFolder(0);
    QStringList got = column(*h.fileList(), 0);
    got.sort();
    // a.txt.bak is listed although its name goes on after ".txt", and the toto file ending in
    // "-game" is left out. The total of 4 is 1 line from top.txt, 2 from top.zsm and 1 from
    // a.txt.bak. Sorting first keeps the check independent of the walk's order.
    EXPECT_EQ(got, QStringList({d.path() + "/sub/a.txt.bak", d.path() + "/top.txt", d.path() + "/top.zsm"}));
    EXPECT_EQ(h.fileList()->total(), 4);
    EXPECT_EQ(dlg.folderTitles.back(), "请选择存放媒体文件的文件夹：");

    FilterFrame h2(QStringLiteral("frmFilterHarnel"), nullptr);
    h2.fileList()->setListFilePath(QString());
    dlg.queueFolder(d.path() + "/");
    h2.fileList()->addFolder(4);  // Alt: the top folder only, nothing read
    got = column(*h2.fileList(), 0);
    got.sort();
    EXPECT_EQ(got, QStringList({d.path() + "/top.txt", d.path() + "/top.zsm"}));
    EXPECT_EQ(h2.fileList()->total(), 0);

    // frmFilterBat walks no subfolder.
    FilterFrame bat(QStringLiteral("frmFilterBat"), nullptr);
    bat.fileList()->setListFilePath(QString());
    dlg.queueFolder(d.path() + "/");
    bat.fileList()->addFolder(0);
    // The two rows are the files of the top folder. No modifier is held, a case in which
    // frmFilterHarnel does descend.
    EXPECT_EQ(bat.fileList()->rowCount(), 2);
}

TEST(FilterFrame, OutputBrowseStartsAtTheBoxAndKeepsItOnCancel) {
    QTemporaryDir d;
    ui::ScriptedDialogService dlg;
    FilterFrame bat(QStringLiteral("frmFilterBat"), nullptr);
    bat.output()->setText(d.path() + "/missing");
    dlg.queueFolder(d.path() + "/");
    bat.browseOutput();
    EXPECT_EQ(dlg.folderStarts.back(), QString());  // not a folder: no particular start
    EXPECT_EQ(dlg.folderTitles.back(), "请选择输出文件夹：");
    // This window stores the folder without the trailing slash, whereas frmSelectFix below stores
    // it with one even when the dialog returns none. Code that appends file names has to know
    // which form it gets.
    EXPECT_EQ(bat.output()->text(), d.path());
    bat.browseOutput();  // cancelled
    EXPECT_EQ(dlg.folderStarts.back(), d.path());
    EXPECT_EQ(bat.output()->text(), d.path());
    dlg.queueFolder(d.path() + "/nowhere/");
    bat.browseOutput();  // a folder that does not exist changes nothing
    EXPECT_EQ(bat.output()->text(), d.path());

    FilterFrame fix(QStringLiteral("frmSelectFix"), nullptr);
    dlg.queueFolder(d.path());
    fix.browseOutput();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择媒体筛选结果存放目录：");
    EXPECT_EQ(fix.output()->text(), d.path() + "/");

    FilterFrame b(QStringLiteral("frmFilterB"), nullptr);
    dlg.queueFolder(d.path() + "/");
    b.browseOutput();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择过滤结果输出文件夹：");
}

TEST(FilterFrame, CancelIsRefusedWhileBusyAndEscStopsTheRun) {
    FilterFrame w(QStringLiteral("frmFilterBat"), nullptr);
    w.fileList()->setListFilePath(QString());
    w.show();
    {
        // The window counts as busy for as long as this object lives. The end of the inner block
        // ends the run, so the second cancel is accepted and hides the window.
        kit::RunScope run(w, kit::Reporter());
        ASSERT_TRUE(run);
        w.findChild<QPushButton*>("cmdCancel");
        w.cancel();
        EXPECT_TRUE(w.isVisible());
        w.requestStop();
        // requestStop does not end the run by itself. It changes what stopped() reports, and the
        // code doing the work has to ask for it.
        EXPECT_TRUE(run.stopped());
    }
    w.cancel();
    EXPECT_FALSE(w.isVisible());
}

TEST(FilterFrame, ScreeningSortAsText) {
    removeListFiles();
    // The sort state is kept by window name outside the frame and outlives it, so without this
    // reset the first sort could start in the other direction.
    panel::ProgramMemory(QStringLiteral("frmSelectIsu")) = {};  // no sort of an earlier run
    QTemporaryDir d;
    const QString nine = d.path() + "/b.txt", ten = d.path() + "/a.txt";
    putBytes(nine, "123456789");
    putBytes(ten, "1234567890");
    FilterFrame s(QStringLiteral("frmSelectIsu"), nullptr);
    s.fileList()->addPaths({nine, ten}, false);
    s.fileList()->sortByColumn(1);  // 字节 first: ascending, as text
    // As text, "10" comes before "9" because "1" is below "9"; a numeric sort would give the
    // reverse.
    EXPECT_EQ(column(*s.fileList(), 1), QStringList({"10    ", "9     "}));
    s.fileList()->sortByColumn(0);  // another column keeps the direction
    EXPECT_EQ(column(*s.fileList(), 0), QStringList({ten, nine}));
    s.fileList()->sortByColumn(0);  // the same column reverses it
    EXPECT_EQ(column(*s.fileList(), 0), QStringList({nine, ten}));
}

TEST(FilterFrame, EveryWindowRenders) {
    // With QC_FRAME_SHOTS set to a folder, each window is also saved there as a PNG named after
    // it; unset, no picture is written. The result of save is not checked, so a missing folder
    // does not fail the test.
    const QString shots = qEnvironmentVariable("QC_FRAME_SHOTS");
    for (const batchfilter::FrameSetup& s : batchfilter::FrameSetups()) {
        FilterFrame w(s.window, nullptr);
        w.fileList()->setListFilePath(QString());
        w.fileList()->addPaths({"/媒体/toto-2009069/一个很长的媒体文件名称.txt", "/m/b.txt"}, true);
        w.output()->setText("/tmp/out");
        // Resizing comes after the texts are filled in, so that the size is worked out with them
        // in place. grab then paints the window although it was never shown.
        w.adjustSize();
        const QImage img = w.grab().toImage();
        EXPECT_FALSE(img.isNull());
        testing_support::expectShown(w, img, "txtOutput", QStringLiteral("/tmp/out"));
        testing_support::expectShown(w, img, s.groupName.toLatin1().constData());
        if (!shots.isEmpty()) img.save(shots + "/" + s.window + ".png");
    }
}

}  // namespace test_filter_frame
