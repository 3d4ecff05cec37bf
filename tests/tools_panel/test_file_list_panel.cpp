// The file-list panel offscreen: adding, counting, removing, clearing, sorting, the start
// file, the pattern box, the list file, and every window's configuration.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "support/ClosesMeanwhile.h"
#include "support/PipeGuard.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/panel/FileListPanel.h"

namespace test_file_list_panel {

using testing_support::putBytes;

using namespace panel;

namespace {

QString label(const FileListPanel& p, const char* name) { return p.findChild<QLabel*>(name)->text(); }

QStringList column(const FileListPanel& p, int c) {
    QStringList out;
    for (int i = 0; i < p.rowCount(); ++i) out << p.rowText(i, c);
    return out;
}

int32_t hugeCount(const QString&) { return 2147483647; }

// Counts 3 for every file but "bad.txt", which fails the way a file system fault or a lack
// of memory would.
int32_t countOrThrow(const QString& path) {
    if (path.endsWith(QStringLiteral("bad.txt"))) throw std::runtime_error("disk fault");
    return 3;
}
// The same with the program's own error.
int32_t countOrThrowVb(const QString& path) {
    if (path.endsWith(QStringLiteral("bad.txt"))) throw vb::Error(75, "test", "文件夹无法读取。");
    return 3;
}

}  // namespace

TEST(FileListPanel, AddsInChosenOrderTwiceAndWithoutCountingUnderAModifier) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt", b = d.path() + "/b.txt";
    putBytes(a, "1\r\n2\r\n3\r\n");
    putBytes(b, "1\r\n");
    ui::ScriptedDialogService dlg;
    FileListPanel p(Preset("frmCorvelClassified"), nullptr);
    dlg.queueOpen({b, a}, 1);
    p.addFiles(0);
    dlg.queueOpen({a});
    p.addFiles(0);
    EXPECT_EQ(column(p, 0), QStringList({b, a, a}));
    EXPECT_EQ(column(p, 1), QStringList({"     1", "     3", "     3"}));
    EXPECT_EQ(p.total(), 7);
    EXPECT_EQ(dlg.openRequests[1].filterIndex, 1);  // the filter in use is kept
    EXPECT_EQ(dlg.openRequests[0].title, "选择媒体文件");
    dlg.queueOpen({b});
    p.addFiles(2);  // Ctrl held: listed, not read
    EXPECT_EQ(p.rowText(3, 1), "     0");
    EXPECT_EQ(p.total(), 7);
    EXPECT_EQ(label(p, "lblFiles"), "4");
    EXPECT_EQ(label(p, "lblLines"), "7");
    p.addFiles(0);  // cancelled: nothing changes
    EXPECT_EQ(p.rowCount(), 4);
    EXPECT_EQ(dlg.openRequests.back().fileName, b);  // the last single file is proposed
}

// A picked name that is not a regular file (a named pipe, a device, a file of /proc) is not
// listed, and is named; nothing opens it, so nothing waits on it.
TEST(FileListPanel, PipesAndDevicesAreNotListedAndAreNamed) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt", fifo = d.path() + "/fifo.txt";
    putBytes(a, "1\r\n2\r\n");
    const testing_support::PipeGuard pipe(fifo);
    ASSERT_TRUE(pipe.made());
    ui::ScriptedDialogService dlg;
    RecordingMainServices main;
    FileListPanel p(Preset("frmCorvelClassified"), &main);
    const QString refusal = QStringLiteral("不是普通文件（管道、设备或系统文件），未添加：");
    dlg.queueOpen({fifo, a});
    p.addFiles(0);
    EXPECT_EQ(column(p, 0), QStringList{a});
    EXPECT_EQ(p.total(), 2);
    EXPECT_TRUE(main.panelText.endsWith(refusal + QStringLiteral("fifo.txt。")))
        << main.panelText.toStdString();
    dlg.queueOpen({fifo, QStringLiteral("/dev/null")});
    p.addFiles(0);
    EXPECT_EQ(p.rowCount(), 1);
    EXPECT_EQ(main.panelText, refusal + QStringLiteral("fifo.txt、null。"));
    EXPECT_FALSE(pipe.waitedOn()) << "the panel opened the pipe and waited on it";
}

// The count total is a Long: the row whose count would carry it past one is listed with its
// count text, the total keeps its value, and the names after it are not added.
TEST(FileListPanel, ACountThatCarriesTheTotalPastALongEndsTheAdd) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, "x");
    PanelVariant v = Preset("frmCorvel");
    v.counter = hugeCount;
    FileListPanel p(v, nullptr);
    EXPECT_EQ(p.addPaths({a, a, a}, false), 1);
    EXPECT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.rowText(1, v.countColumn()), QStringLiteral("2147483647"));
    EXPECT_EQ(p.total(), 2147483647);
    // The labels keep their texts until an operation sets them.
    EXPECT_EQ(label(p, "lblFiles"), "0");
    EXPECT_EQ(label(p, "lblLines"), "0");

    // Chosen in the dialog, the row that passes the bound being the last one chosen: the add
    // ends without a word, never with the count of files added.
    {
        ui::ScriptedDialogService dlg;
        RecordingMainServices main;
        PanelVariant says = v;
        says.statusWhileAdding = true;  // the variant that tells the files added
        FileListPanel s(says, &main);
        ASSERT_EQ(s.addPaths({a}, false), 1);
        main.panelText.clear();
        dlg.queueOpen({a});
        s.addFiles(0);
        EXPECT_EQ(s.rowCount(), 2);
        EXPECT_EQ(s.total(), 2147483647);
        EXPECT_FALSE(main.panelText.contains(QStringLiteral("添加媒体文件："))) << main.panelText.toStdString();
    }

    // A folder add ends the same way.
    FileListPanel q(v, nullptr);
    EXPECT_EQ(q.addPaths({a}, false), 1);
    ui::ScriptedDialogService dlg;
    const QString folder = d.path() + "/f";
    QDir().mkpath(folder);
    for (const char* n : {"/1.txt", "/2.txt", "/3.txt"}) putBytes(folder + n, "x");
    dlg.queueFolder(folder);
    q.addFolder(0);
    EXPECT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.total(), 2147483647);

    // Reading the list file: the row that passes the bound is listed, not counted, and ends it.
    const QString lst = d.path() + "/l.lst";
    putBytes(lst, QByteArray("/x\t2147483000\r\n/y\t1000\r\n/z\t1\r\n"));
    FileListPanel r(v, nullptr);
    r.LoadFileList(lst);
    EXPECT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.total(), 2147483000);
}

TEST(FileListPanel, RemovingAndClearingKeepTheTotalAndDeleteTheListFile) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, QByteArray("x\r\n").repeated(123));
    FileListPanel p(Preset("frmCorvelClassified"), nullptr);
    p.setListFilePath(d.path() + "/list.txt");
    p.addPaths({a, a, a}, false);
    ASSERT_EQ(p.rowText(0, 1), "   123");
    putBytes(p.listFilePath(), "x\t1\r\n");

    p.removeSelected();  // nothing selected: labels set again, nothing deleted
    EXPECT_EQ(p.rowCount(), 3);
    p.selectRow(1);
    p.removeSelected();
    EXPECT_EQ(p.total(), 246);
    EXPECT_TRUE(QFile::exists(p.listFilePath()));  // rows left: the file stays
    p.selectRow(0);
    p.selectRow(1);
    p.removeSelected();
    EXPECT_EQ(p.total(), 0);
    EXPECT_FALSE(QFile::exists(p.listFilePath()));  // the last row went: so did the file

    putBytes(p.listFilePath(), "x\t1\r\n");
    p.clearList();  // an empty list: nothing happens
    EXPECT_TRUE(QFile::exists(p.listFilePath()));
    p.addPaths({a}, false);
    QFile::setPermissions(p.listFilePath(), QFileDevice::ReadOwner);
    p.clearList();
    EXPECT_FALSE(QFile::exists(p.listFilePath()));
    EXPECT_EQ(label(p, "lblFiles"), "0");
    EXPECT_EQ(label(p, "lblLines"), "0");
}

TEST(FileListPanel, SortsCountsAsText) {
    QTemporaryDir d;
    struct Case {
        const char* window;
        QStringList ascending;
    };
    const Case cases[] = {
        {"frmCorvelClassified", {"     7", "    99", "   100"}},
        {"frmDisperseBat", {"100", "7", "99"}},
    };
    for (const Case& c : cases) {
        ProgramMemory(c.window) = PanelMemory{};
        FileListPanel p(Preset(c.window), nullptr);
        p.sortByColumn(0);  // an empty list: nothing remembered
        EXPECT_EQ(ProgramMemory(c.window).sortOrder, 0);
        const QString files[] = {d.path() + "/x99.txt", d.path() + "/y100.txt", d.path() + "/z7.txt"};
        putBytes(files[0], QByteArray("x\r\n").repeated(99));
        putBytes(files[1], QByteArray("x\r\n").repeated(100));
        putBytes(files[2], QByteArray("x\r\n").repeated(7));
        p.addPaths({files[0], files[1], files[2]}, false);
        p.sortByColumn(0);  // the first click on "文件名" sorts descending
        EXPECT_EQ(p.GetListFiles(), QStringList({files[2], files[1], files[0]})) << c.window;
        p.sortByColumn(0);
        EXPECT_EQ(p.GetListFiles(), QStringList({files[0], files[1], files[2]})) << c.window;
        p.sortByColumn(1);  // another column keeps the order in force: ascending
        EXPECT_EQ(column(p, 1), c.ascending) << c.window;
        p.sortByColumn(1);
        EXPECT_EQ(column(p, 1).first(), c.ascending.last()) << c.window;
    }
}

TEST(FileListPanel, StartFilesOfTheDialog) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt", b = d.path() + "/b.txt";
    putBytes(a, "1\r\n");
    putBytes(b, "1\r\n");
    ui::ScriptedDialogService dlg;
    settings::SaveSetting("Zcp_Bat_AddFile", d.path() + "/deleted.txt");
    FileListPanel z(Preset("frmZcpBat"), nullptr);
    dlg.queueOpen({b, a});
    z.addFiles(0);
    EXPECT_TRUE(dlg.openRequests[0].fileName.isEmpty());  // the remembered file is gone
    EXPECT_EQ(dlg.openRequests[0].title, "添加媒体文件");
    EXPECT_EQ(settings::GetSetting("Zcp_Bat_AddFile"), b);  // the first file added
    z.addFiles(0);
    EXPECT_EQ(dlg.openRequests[1].fileName, b);

    settings::SaveSetting("IntTessup_Add_Files", d.path() + "/gone.txt");
    FileListPanel t(Preset("frmIntTessup"), nullptr);
    t.addFiles(0);
    EXPECT_EQ(dlg.openRequests[2].fileName, d.path() + "/gone.txt");  // proposed, existing or not
}

TEST(FileListPanel, PatternFolderButton) {
    QTemporaryDir d;
    const QString root = d.path() + "/m/";
    putBytes(root + "09a.txt", "12345");
    putBytes(root + "s/09b.zsm", "12");
    putBytes(root + "x.txt", "1");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    FileListPanel p(Preset("frmSelectFix"), &main);
    ASSERT_TRUE(p.patternBox());
    p.patternBox()->setEditText("(");
    dlg.queueFolder(root);
    p.addFolder(0);
    EXPECT_EQ(p.rowCount(), 0);
    EXPECT_EQ(main.panelText, "添加媒体文件：0个。添加文件夹失败：正则表达式中的语法错误。");
    EXPECT_EQ(dlg.folderTitles[0], "请选择存放媒体数据的文件夹：");

    p.patternBox()->setEditText("^09");
    dlg.queueFolder(root);
    p.addFolder(0);
    EXPECT_EQ(column(p, 1), QStringList({"5     ", "2     "}));
    EXPECT_EQ(main.panelText, "添加媒体文件：2个。");
    EXPECT_EQ(main.progressCaption, "添加媒体文件");
    EXPECT_EQ(p.patternBox()->count(), 1);
    dlg.queueFolder(root);
    p.addFolder(0);
    EXPECT_EQ(p.patternBox()->count(), 1);  // a pattern is remembered once
    EXPECT_EQ(p.total(), 14);

    p.patternBox()->setEditText("^nothing");
    dlg.queueFolder(root);
    p.addFolder(0);
    EXPECT_EQ(main.panelText, "指定的文件夹下，没有有效的媒体文件。");
}

TEST(FileListPanel, AFailureWhileAddingAFolderEndsTheBarAndSaysSo) {
    // A file system fault and one of the program's own errors (a folder that cannot be read, a
    // count total out of range) end the press the same way: the bar stops, the failure is
    // named, and the row added before it is counted, numbered and announced.
    struct Case {
        const char* name;
        Counter counter;
        QString status;
    };
    const Case cases[] = {
        {"std::exception", countOrThrow, QStringLiteral("添加文件夹失败：disk fault。")},
        {"vb::Error", countOrThrowVb, QStringLiteral("添加文件夹失败：文件夹无法读取。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir d;
        RecordingMainServices main;
        ui::ScriptedDialogService dlg;
        PanelVariant v = DaskelnPreset();
        v.listFile.clear();
        v.signalsChanges = true;
        FileListPanel p(v, &main);
        int changes = 0;
        QObject::connect(&p, &FileListPanel::inputsChanged, [&changes] { ++changes; });
        FileListPanel::FolderSource source;
        source.key = QStringLiteral("test");
        source.title = QStringLiteral("t");
        source.scan = [&](const QString&) {
            return QStringList{d.path() + "/a.txt", d.path() + "/bad.txt", d.path() + "/c.txt"};
        };
        source.counter = c.counter;
        dlg.queueFolder(d.path());
        p.addFolderFrom(0, source);
        EXPECT_FALSE(main.progressRunning);
        EXPECT_EQ(main.panelText, c.status);
        EXPECT_EQ(column(p, 1), QStringList{d.path() + "/a.txt"});  // the row added before stays
        EXPECT_EQ(column(p, 0), QStringList{"1"});
        EXPECT_EQ(p.total(), 3);
        EXPECT_EQ(label(p, "lblFiles"), "1");
        EXPECT_EQ(label(p, "lblLines"), "3");
        EXPECT_EQ(changes, 1);
    }
}

// The adds hand out turns: before the files are listed (after the dialog) and between the
// files. Meanwhile the close box of the panel's window is refused and says why, and a close
// by code waits for the add's end, so the window (deleted when it closes) is not deleted under
// the add. The same for the files chosen in the dialog and for an imported list.
TEST(FileListPanel, ItsWindowStaysOpenWhileAnAddHandsOutTurns) {
    QTemporaryDir d;
    QStringList files;
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        putBytes(d.path() + "/" + n, "1\r\n");
        files << d.path() + "/" + n;
    }
    const QString list = d.path() + "/list.txt";
    struct Case {
        const char* add;
        int turn;  // the turn of the add at which the closes come
        int rows;
    };
    const Case cases[] = {{"folder", 1, 5}, {"folder", 2, 5}, {"folder", 4, 5},
                          {"files", 1, 2},  {"files", 3, 2},  {"list", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.add) + " at turn " + std::to_string(c.turn));
        RecordingMainServices main;
        ui::ScriptedDialogService dlg;
        QPointer<ui::ToolWindow> host = new ui::ToolWindow;
        host->setAttribute(Qt::WA_DeleteOnClose);
        host->setWindowTitle(QStringLiteral("测试窗口"));
        PanelVariant v = DaskelnPreset();
        v.listFile.clear();
        v.pumpAfterDialog = true;
        v.statusWhileAdding = true;
        auto* p = new FileListPanel(v, &main, host);
        host->show();
        QCoreApplication::processEvents();
        int turn = 0;
        testing_support::ClosesMeanwhile closes;
        turns::SetInsideTurnHook([&] {
            if (++turn != c.turn || !host) return;
            closes = testing_support::CloseBoxThenCloseByCode(host);
        });
        if (std::string(c.add) == "folder") {
            FileListPanel::FolderSource source;
            source.key = QStringLiteral("test");
            source.title = QStringLiteral("t");
            source.scan = [&](const QString&) { return files; };
            source.counter = [](const QString&) { return 3; };
            dlg.queueFolder(d.path());
            p->addFolderFrom(0, source);
        } else if (std::string(c.add) == "files") {
            dlg.queueOpen(files.mid(0, 2));
            p->addFiles(0);
        } else {
            putBytes(list, (files[0] + "\t3\r\n").toLocal8Bit());
            dlg.queueOpen(QStringList{list});
            p->importList();
        }
        turns::SetInsideTurnHook({});
        ASSERT_TRUE(host) << "the window was deleted under the add";
        EXPECT_TRUE(closes.boxRefused);
        EXPECT_TRUE(closes.codeWaits);
        EXPECT_EQ(main.notices, QStringList({ui::BusyCloseText(QStringLiteral("测试窗口"))}));
        EXPECT_EQ(p->rowCount(), c.rows);
        // The close by code comes once the add is over.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(host);
        delete host.data();
    }
}

TEST(FileListPanel, FolderMemoryAndTreeScan) {
    QTemporaryDir d;
    const QString root = d.path() + "/z/";
    for (const char* n : {"a.txt", "B.ZSM", "c.doc", "x.txt.bak", "sub/d.txt"}) putBytes(root + n, "1\r\n");
    ui::ScriptedDialogService dlg;
    settings::SaveSetting("Zcp_Bat_AddFolder", QString());
    FileListPanel z(Preset("frmZcpBat"), nullptr);
    dlg.queueFolder(root);
    z.addFolder(0);
    QStringList names;
    for (const QString& f : z.GetListFiles()) names << f.mid(root.size());
    EXPECT_EQ(names, QStringList({"a.txt", "B.ZSM", "x.txt.bak", "sub/d.txt"}));
    EXPECT_EQ(settings::GetSetting("Zcp_Bat_AddFolder"), root);
    z.addFolder(0);  // cancelled: the setting stays, and is where the next press starts
    EXPECT_EQ(settings::GetSetting("Zcp_Bat_AddFolder"), root);
    EXPECT_EQ(dlg.folderStarts.back(), root);

    for (const char* w : {"frmTromselFiles", "frmFilterBat", "frmCoverTool", "frmCover", "frmIntCorvel"}) {
        ProgramMemory(w) = PanelMemory{};
        FileListPanel t(Preset(w), nullptr);
        t.addFolder(0);  // cancelled
        t.addFolder(0);
        EXPECT_EQ(dlg.folderStarts.back(), app::AppFolder()) << w;
        EXPECT_EQ(t.rowCount(), 0);
    }
    // In memory first, then the setting, then the program folder; a usable choice is saved.
    ProgramMemory("frmIntTessup") = PanelMemory{};
    settings::SaveSetting("IntTessup_Add_Folder", d.path() + "/gone");
    FileListPanel it(Preset("frmIntTessup"), nullptr);
    it.addFolder(0);
    EXPECT_EQ(dlg.folderStarts.back(), app::AppFolder());
    settings::SaveSetting("IntTessup_Add_Folder", root);
    it.addFolder(0);
    EXPECT_EQ(dlg.folderStarts.back(), root);
    dlg.queueFolder(root + "sub");
    it.addFolder(0);
    EXPECT_EQ(settings::GetSetting("IntTessup_Add_Folder"), root + "sub");
    EXPECT_EQ(it.rowCount(), 1);
    settings::SaveSetting("IntTessup_Add_Folder", root);
    it.addFolder(0);
    EXPECT_EQ(dlg.folderStarts.back(), root + "sub");  // the memory comes before the setting

    for (const char* w : {"frmDisperseBat", "frmWenlornClass"}) {
        ProgramMemory(w) = PanelMemory{};
        settings::SaveSetting(Preset(w).folderKey, root);
        FileListPanel t(Preset(w), nullptr);
        t.addFolder(0);
        EXPECT_EQ(dlg.folderStarts.back(), root) << w;
    }

    const std::pair<const char*, const char*> titles[] = {
        {"frmIntCorvel", "请选择存放媒体/赔率/投票文件的文件夹："},
        {"frmCorvelMerge", "请选择存放单注集文件的文件夹："},
        {"frmCorvelFilter", "请选择存放单注集文件的文件夹："},
        {"frmScenery", "请选择存放媒体集文件的文件夹："},
        {"frmCorvel", "请选择存放媒体文件的文件夹："}};
    for (const auto& [w, title] : titles) {
        FileListPanel t(Preset(w), nullptr);
        t.addFolder(0);
        EXPECT_EQ(dlg.folderTitles.back(), QString::fromUtf8(title)) << w;
    }
    EXPECT_EQ(Preset("frmCorvelMerge").progressCaption, "添加单注集文件");

    ProgramMemory("frmCorvelClassified") = PanelMemory{};
    FileListPanel c(Preset("frmCorvelClassified"), nullptr);
    c.addFolder(0);
    EXPECT_EQ(dlg.folderStarts.back(), QString());  // no fallback
}

TEST(FileListPanel, ModifiersPickTheFolderPatternOrWalkTheTree) {
    QTemporaryDir d;
    const QString root = d.path() + "/f/";
    for (const char* n : {"a.txt", "B.ZSM", "c.doc", "e.flt", "sub/d.txt", "sub/g.flt"})
        putBytes(root + n, "1\r\n2\r\n");
    auto names = [&root](const FileListPanel& p) {
        QStringList out;
        for (const QString& f : p.GetListFiles()) out << f.mid(root.size());
        return out;
    };
    ui::ScriptedDialogService dlg;

    PanelVariant pick = Preset("frmCorvel");
    pick.folderModifier = FolderModifier::PicksPattern;
    pick.modifierPattern = QStringLiteral("(\\.zsm$)|(\\.txt$)");
    struct Case {
        int shift;
        QStringList files;
        QString count;
    };
    for (const Case& k : {Case{0, {"a.txt", "B.ZSM"}, "2"}, Case{1, {"B.ZSM"}, "0"}, Case{2, {"a.txt"}, "0"},
                          Case{4, {"a.txt", "B.ZSM"}, "0"}}) {
        FileListPanel p(pick, nullptr);
        dlg.queueFolder(root);
        p.addFolder(k.shift);
        EXPECT_EQ(names(p), k.files) << k.shift;
        EXPECT_EQ(p.rowText(0, 1), k.count) << k.shift;
    }

    PanelVariant walk = Preset("frmCorvel");
    walk.scan = FolderScan::Endings;
    walk.scanEndings = {".txt", ".zsm", ".flt"};
    walk.folderModifier = FolderModifier::WalksTree;
    walk.modifierPattern = QStringLiteral("\\.flt|\\.zsm|\\.txt");
    FileListPanel flat(walk, nullptr);
    dlg.queueFolder(root);
    flat.addFolder(0);
    EXPECT_EQ(names(flat), QStringList({"a.txt", "B.ZSM", "e.flt"}));
    FileListPanel deep(walk, nullptr);
    dlg.queueFolder(root);
    deep.addFolder(2);  // Ctrl: every subfolder too, and the files are still counted
    QStringList got = names(deep);
    got.sort(Qt::CaseInsensitive);
    EXPECT_EQ(got, QStringList({"a.txt", "B.ZSM", "e.flt", "sub/d.txt", "sub/g.flt"}));
    EXPECT_EQ(deep.total(), 10);
}

TEST(FileListPanel, TheFltVariantFiltersScansAndKeepsItsKeys) {
    QTemporaryDir d;
    const QString root = d.path() + "/p/";
    for (const char* n : {"a.txt", "B.ZSM", "c.doc", "e.FLT", "sub/d.txt", "sub/g.flt"})
        putBytes(root + n, "1\r\n2\r\n");
    auto names = [&root](const FileListPanel& p) {
        QStringList out;
        for (const QString& f : p.GetListFiles()) out << f.mid(root.size());
        out.sort(Qt::CaseInsensitive);
        return out;
    };
    ui::ScriptedDialogService dlg;
    struct Case {
        const char* window;
        const char* prefix;
        const char* filter;
        QStringList flat, deep;
    };
    const Case cases[] = {
        {"frmFlt", "Flt", "flt文件(*.flt)", {"e.FLT"}, {"e.FLT", "sub/g.flt"}},
        {"frmCorvelGen",
         "CorvelGen",
         "媒体文件(*.txt;*.zsm;*.flt)",
         {"a.txt", "B.ZSM", "e.FLT"},
         {"a.txt", "B.ZSM", "e.FLT", "sub/d.txt", "sub/g.flt"}},
        {"frmCorvelReverse",
         "CorvelRev",
         "媒体文件(*.txt;*.zsm;*.flt)",
         {"a.txt", "B.ZSM", "e.FLT"},
         {"a.txt", "B.ZSM", "e.FLT", "sub/d.txt", "sub/g.flt"}},
    };
    for (const Case& c : cases) {
        const QString fileKey = QString::fromLatin1(c.prefix) + "_File";
        const QString folderKey = QString::fromLatin1(c.prefix) + "_Folder";
        settings::DeleteSetting(fileKey);
        settings::DeleteSetting(folderKey);
        const PanelVariant v = Preset(c.window);
        EXPECT_EQ(v.filters.front().description, QString::fromUtf8(c.filter)) << c.window;
        FileListPanel p(v, nullptr);

        // The folder button starts in the program folder until a folder was chosen; then there.
        p.addFolder(0);
        EXPECT_EQ(dlg.folderStarts.back(), app::AppFolder()) << c.window;
        EXPECT_EQ(dlg.folderTitles.back(), "请选择存放媒体文件的文件夹：");
        dlg.queueFolder(root);
        p.addFolder(0);
        EXPECT_EQ(names(p), c.flat) << c.window;
        EXPECT_EQ(settings::GetSetting(folderKey), root);
        p.addFolder(0);  // cancelled
        EXPECT_EQ(dlg.folderStarts.back(), root);
        settings::SaveSetting(folderKey, d.path() + "/gone");
        p.addFolder(0);
        EXPECT_EQ(dlg.folderStarts.back(), app::AppFolder());

        // With a modifier: every subfolder, still counted.
        p.clearList();
        dlg.queueFolder(root);
        p.addFolder(1);
        EXPECT_EQ(names(p), c.deep) << c.window;
        EXPECT_EQ(p.total(), 2 * c.deep.size());

        // The open dialog starts at the kept file and keeps the first file chosen.
        settings::SaveSetting(fileKey, root + "x.flt");
        dlg.queueOpen({root + "a.txt", root + "e.FLT"});
        p.addFiles(0);
        EXPECT_EQ(dlg.openRequests.back().fileName, root + "x.flt");
        EXPECT_EQ(dlg.openRequests.back().title, "选择媒体文件");
        EXPECT_EQ(settings::GetSetting(fileKey), root + "a.txt");
        EXPECT_EQ(p.rowText(p.rowCount() - 1, 1), "2");
        settings::DeleteSetting(fileKey);
        settings::DeleteSetting(folderKey);
    }
    EXPECT_EQ(Preset("frmFlt").listFile, "Flt.lst");
    EXPECT_EQ(Preset("frmCorvelGen").listFile, "gen.lst");
    EXPECT_EQ(Preset("frmCorvelReverse").listFile, "Rev.lst");
}

TEST(FileListPanel, TheSecondPrizeListCountsBetsWithTheBlanksAfter) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt", b = d.path() + "/b.zsm";
    putBytes(a, QByteArray(16 * 3, '3'));
    putBytes(b, QByteArray(29 * 2, '3'));
    FileListPanel p(Preset("frmCorvelSecond"), nullptr);
    p.setListFilePath(d.path() + "/list.txt");
    p.addPaths({a, b}, false);
    EXPECT_EQ(p.rowText(0, 1), "3     ");
    EXPECT_EQ(p.rowText(1, 1), "2     ");
    EXPECT_EQ(p.total(), 5);
    EXPECT_EQ(p.view()->headerItem()->text(1), "注数");
    p.unload();
    EXPECT_EQ(text::readBytes(d.path() + "/list.txt"),
              text::toGbk("文件名\t注数\r\n\r\n" + a + "\t3     \r\n" + b + "\t2     \r\n"));
    ui::ScriptedDialogService dlg;
    p.addFiles(0);
    EXPECT_EQ(dlg.openRequests.back().title, "选择单注集文件");
    EXPECT_EQ(dlg.openRequests.back().filters.front().description, "文本文件(*.txt;*.zsm)");
    EXPECT_EQ(Preset("frmCorvelSecond").progressCaption, "添加单注集文件");
    EXPECT_TRUE(Preset("frmCorvelSecond").sorts);
}

TEST(FileListPanel, ListFileThroughActivationAndUnload) {
    QTemporaryDir d;
    FileListPanel p(Preset("frmCorvel"), nullptr);
    p.setListFilePath(d.path() + "/corvel.lst");
    putBytes(p.listFilePath(), "/m/a.txt\t3\n/m/b.txt\t4\n");  // LF ends
    p.activate();
    EXPECT_EQ(p.rowCount(), 2);
    EXPECT_EQ(label(p, "lblLines"), "7");
    p.unload();
    EXPECT_EQ(text::readText(p.listFilePath()), "/m/a.txt\t3\r\n/m/b.txt\t4\r\n");

    // Titled: the header is written and never read back as a row.
    FileListPanel s(Preset("frmScenery"), nullptr);
    s.setListFilePath(d.path() + "/scenery.txt");
    putBytes(d.path() + "/a", "a\r\nb\r\n");
    s.addPaths({d.path() + "/a"}, false);
    EXPECT_EQ(s.rowText(0, 1), "     3");
    s.unload();
    EXPECT_TRUE(text::readText(s.listFilePath()).startsWith("文件名\t行数\r\n\r\n"));
    FileListPanel s2(Preset("frmScenery"), nullptr);
    s2.setListFilePath(s.listFilePath());
    s2.activate();
    EXPECT_EQ(s2.rowCount(), 1);
    EXPECT_EQ(s2.total(), 3);

    // Reload at the first activation only.
    FileListPanel c(Preset("frmCoverTool"), nullptr);
    c.setListFilePath(p.listFilePath());
    c.activate();
    c.clearList();
    putBytes(p.listFilePath(), "/m/a.txt\t3\r\n");
    c.activate();
    EXPECT_EQ(c.rowCount(), 0);
}

// Each window keeps its list in its own file of the program folder, in its layout: the
// titled ones head the rows with the column titles and an empty line; the file reads back.
TEST(FileListPanel, EveryWindowKeepsItsListFileInItsLayout) {
    QTemporaryDir d;
    enum Head { None, AllTitles, ThreeTitles };
    struct Case {
        const char* window;
        const char* file;
        Head head;
        int cells;  // the columns after the path that a row line holds
    };
    const Case cases[] = {
        {"frmTromselFiles", "Tromselst", None, 1},
        {"frmCorvel", "Corvel", None, 1},
        {"frmCorvelClassified", "CorvelClass.txt", AllTitles, 1},
        {"frmZcpBat", "WenlornZcp.txt", AllTitles, 1},
        {"frmCorvelFilter", "CorvelSieve.txt", AllTitles, 1},
        {"frmScenery", "Scenery.txt", AllTitles, 1},
        {"frmSelectFix", "SelFix.txt", AllTitles, 1},
        {"frmSelectIsu", "SelIsu.txt", AllTitles, 1},
        {"frmCombo2Stakes", "Combo.txt", AllTitles, 1},
        {"frmIntTessup", "Tessup.lst", None, 1},
        {"frmFilterBat", "FilterBat.lst", None, 1},
        {"frmIntCorvel", "Corvel_int.lst", None, 1},
        {"frmDisperseBat", "Disperse.lst", None, 1},
        {"frmWenlornClass", "ClassWenlorn.lst", None, 1},
        {"frmCorvelMerge", "CorvelMerge.txt", AllTitles, 1},
        {"frmCoverTool", "cover.lst", None, 1},
        {"frmFilterCorvel", "FilterCorvel.lst", None, 4},
        {"frmMapX", "MapX.lst", None, 1},
        {"frmCorvelStat", "CorvelStat.lst", None, 2},
        {"frmReplaceBat", "RX.lst", None, 1},
        {"frmCover", "MediaCover.lst", ThreeTitles, 2},
    };
    const QString listed = d.path() + "/a.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        FileListPanel p(Preset(QString::fromLatin1(c.window)), nullptr);
        EXPECT_TRUE(p.listFilePath().endsWith("/QuarnelbyCenter." + QString::fromLatin1(c.file)))
            << p.listFilePath().toStdString();
        p.setListFilePath(d.path() + "/list");
        p.addPaths({listed}, true);
        QStringList titles;
        for (int k = 0; k < p.view()->columnCount(); ++k) titles << p.view()->headerItem()->text(k);
        QString head;
        if (c.head == AllTitles) head = titles.join('\t') + "\r\n\r\n";
        if (c.head == ThreeTitles) head = titles.mid(0, 3).join('\t') + "\r\n\r\n";
        QString row = listed + '\t' + p.rowText(0, 1);
        for (int k = 1; k < c.cells; ++k) row += '\t';
        p.unload();
        EXPECT_EQ(text::readText(p.listFilePath()), head + row + "\r\n");
        FileListPanel back(Preset(QString::fromLatin1(c.window)), nullptr);
        back.setListFilePath(p.listFilePath());
        back.activate();
        EXPECT_EQ(column(back, 0), QStringList{listed});
    }
}

TEST(FileListPanel, ImportReplacesTheRowsAndExportWritesTheLayout) {
    QTemporaryDir d;
    ui::ScriptedDialogService dlg;
    RecordingMainServices main;
    settings::SaveSetting("Export_List_File", d.path() + "/gone.txt");
    settings::SaveSetting("Import_List_File", QString());
    FileListPanel p(Preset("frmCover"), &main);
    p.setListFilePath(QString());
    p.addPaths({"/nowhere/a.txt"}, false);
    putBytes(d.path() + "/in.lst", "文件名\t行数\t命中n场\r\n\r\n/m/x.txt\t5\t2\r\n/m/y.txt\t6\t\r\n");
    dlg.queueOpen({d.path() + "/in.lst"});
    p.importList();
    EXPECT_EQ(p.GetListFiles(), QStringList({"/m/x.txt", "/m/y.txt"}));
    EXPECT_EQ(label(p, "lblLines"), "11");
    EXPECT_EQ(p.rowText(0, 2), "2");
    EXPECT_EQ(dlg.openRequests[0].title, "导入文件清单");
    EXPECT_EQ(dlg.openRequests[0].filters[0].description, "清单文件(*.txt)");
    EXPECT_EQ(dlg.openRequests[0].fileName, QString());
    EXPECT_EQ(settings::GetSetting("Import_List_File"), d.path() + "/in.lst");
    dlg.queueSave(d.path() + "/out.lst");
    p.exportList();
    EXPECT_EQ(text::readText(d.path() + "/out.lst"),
              "文件名\t行数\t命中n场\r\n\r\n/m/x.txt\t5\t2\r\n/m/y.txt\t6\t\r\n");
    EXPECT_EQ(dlg.saveRequests[0].title, "导出文件清单");
    EXPECT_EQ(dlg.saveRequests[0].filters[0].description, "文本文件(*.txt)");
    EXPECT_TRUE(dlg.saveRequests[0].overwritePrompt);
    EXPECT_EQ(dlg.saveRequests[0].fileName, QString());  // the remembered file is gone
    EXPECT_EQ(settings::GetSetting("Export_List_File"), d.path() + "/out.lst");
    EXPECT_EQ(main.panelText, "文件清单导出完毕。");
    p.exportList();  // cancelled: the key stays
    EXPECT_EQ(dlg.saveRequests[1].fileName, d.path() + "/out.lst");
    EXPECT_EQ(settings::GetSetting("Export_List_File"), d.path() + "/out.lst");
    putBytes(d.path() + "/pair.lst", "/m/x.txt\t5\r\n");
    dlg.queueOpen({d.path() + "/pair.lst"});
    p.importList();  // two fields: every line dropped
    EXPECT_EQ(p.rowCount(), 0);
    EXPECT_EQ(dlg.openRequests[1].fileName, d.path() + "/in.lst");
    main.panelText.clear();
    p.exportList();  // an empty list exports nothing
    EXPECT_EQ(dlg.saveRequests.size(), 2);
}

// A list that cannot be written is a failure that names the file and the reason, at every
// step of the write; the old file stays.
TEST(FileListPanel, AFailedExportNamesTheFileAndTheReason) {
    QTemporaryDir d;
    ui::ScriptedDialogService dlg;
    RecordingMainServices main;
    FileListPanel p(Preset("frmCover"), &main);
    p.setListFilePath(QString());
    p.addPaths({"/nowhere/a.txt"}, false);
    const QString target = d.path() + "/out.lst";
    putBytes(target, "old\r\n");
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        main.panelText.clear();
        {
            testing_support::WriteFaultScope fault(stage, QStringLiteral("out.lst"));
            dlg.queueSave(target);
            p.exportList();
            EXPECT_EQ(fault.hits(), 1) << testing_support::stageName(stage);
        }
        EXPECT_EQ(main.panelText,
                  QStringLiteral("文件清单导出失败：") + target + QStringLiteral("（写入中断）"))
            << testing_support::stageName(stage);
        EXPECT_EQ(text::readText(target), QStringLiteral("old\r\n"));
    }
}

// Every listed file carries the same small file icon, however its row came: from the add
// buttons or from the list file.
TEST(FileListPanel, EveryRowCarriesTheFileIcon) {
    QTemporaryDir d;
    const QString root = d.path() + "/m/";
    putBytes(root + "a.txt", "1\r\n");
    putBytes(root + "b.zsm", "1\r\n");
    ui::ScriptedDialogService dlg;
    for (const PanelVariant& v : Presets()) {
        SCOPED_TRACE(v.window.toStdString());
        if (v.scan == FolderScan::Custom || v.folderModifier != FolderModifier::SkipsCount) continue;
        ProgramMemory(v.window) = PanelMemory{};
        FileListPanel p(v, nullptr);
        p.setListFilePath(QString());
        dlg.queueOpen({root + "a.txt"});
        p.addFiles(0);
        dlg.queueFolder(root);
        p.addFolder(0);
        ASSERT_GE(p.rowCount(), 2);
        for (int i = 0; i < p.rowCount(); ++i)
            EXPECT_FALSE(p.view()->topLevelItem(i)->icon(0).isNull()) << "row " << i;
        p.setListFilePath(d.path() + "/list.txt");
        p.unload();
        FileListPanel back(v, nullptr);
        back.setListFilePath(p.listFilePath());
        back.activate();
        ASSERT_EQ(back.rowCount(), p.rowCount());
        for (int i = 0; i < back.rowCount(); ++i)
            EXPECT_FALSE(back.view()->topLevelItem(i)->icon(0).isNull()) << "reloaded row " << i;
    }
}

// The list that a window writes when it closes: a write that fails (a full disk, a folder that
// cannot be written) or a list file that cannot be deleted for an empty list is said in the main
// window's status bar with the file and the reason, and the old file stays; a list written
// whole says nothing.
TEST(FileListPanel, AListThatCannotBeWrittenWhenTheWindowClosesIsSaid) {
    QTemporaryDir d;
    RecordingMainServices main;
    const QString list = d.path() + "/corvel.lst";
    struct Case {
        const char* what;
        bool rows;
        text::WriteStage stage;
        int error;  // 0: no failure injected
        QString reason;
    } cases[] = {
        {"full disk", true, text::WriteStage::HalfData, ENOSPC, QStringLiteral("磁盘空间不足")},
        {"folder not writable", true, text::WriteStage::Open, EACCES, QStringLiteral("没有写入权限")},
        {"empty list, a folder in the file's place", false, text::WriteStage::Open, 0,
         QStringLiteral("同名的文件夹已存在")},
        {"written whole", true, text::WriteStage::Open, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(list).removeRecursively();
        QFile::remove(list);
        const bool folderInPlace = !c.rows && !c.reason.isEmpty();
        if (folderInPlace) {
            ASSERT_TRUE(QDir().mkpath(list + "/inside"));
        } else {
            putBytes(list, "old\r\n");
        }
        main.panelText.clear();
        FileListPanel p(Preset("frmCorvel"), &main);
        p.setListFilePath(list);
        if (c.rows) p.addPaths({"/m/a.txt"}, true);
        QString said;
        {
            std::unique_ptr<testing_support::WriteErrorScope> fault;
            if (c.error)
                fault = std::make_unique<testing_support::WriteErrorScope>(c.stage, c.error, "corvel.lst");
            said = p.unload();
        }
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            EXPECT_TRUE(main.panelText.isEmpty()) << main.panelText.toStdString();
            EXPECT_TRUE(text::readText(list).startsWith("/m/a.txt\t"));
            continue;
        }
        const QString expected = QStringLiteral("文件清单保存失败：") + list + "（" + c.reason + "）";
        EXPECT_EQ(said, expected);
        EXPECT_EQ(main.panelText, expected);
        if (folderInPlace)
            EXPECT_TRUE(QFileInfo(list).isDir());
        else
            EXPECT_EQ(text::readBytes(list), QByteArray("old\r\n"));
    }
}

TEST(FileListPanel, EveryPresetBuilds) {
    const QString shots = qEnvironmentVariable("QC_PANEL_SHOTS");
    ASSERT_EQ(Presets().size(), 28);
    for (const PanelVariant& v : Presets()) {
        FileListPanel p(v, nullptr);
        p.setListFilePath(QString());
        p.addPaths({"/媒体/toto-2009069/一个很长的媒体文件名称.txt", "/m/b.txt"}, true);
        p.resize(520, 240);
        EXPECT_EQ(p.view()->columnCount(), 2 + v.extraColumns.size()) << v.window.toStdString();
        EXPECT_EQ(p.view()->headerItem()->text(1), v.countTitle);
        EXPECT_NE(p.button("cmdFiles"), nullptr);
        EXPECT_EQ(p.patternBox() != nullptr, v.scan == FolderScan::PatternBox);
        const QImage img = p.grab().toImage();
        EXPECT_FALSE(img.isNull());
        if (!shots.isEmpty()) img.save(shots + "/" + v.window + ".png");
    }
}

}  // namespace test_file_list_panel

namespace test_file_list_panel {

// Renumbering after a removal hands the message loop turns; a command of the list taken
// meanwhile (the list cleared, rows removed) leaves the renumbering with fewer rows, not with
// rows that are gone.
TEST(FileListPanel, ARemovalSurvivesTheListChangingDuringItsTurns) {
    for (const char* meanwhile : {"clear", "remove"}) {
        SCOPED_TRACE(meanwhile);
        PanelVariant v = DaskelnPreset();
        v.listFile.clear();
        FileListPanel p(v, nullptr);
        QStringList paths;
        for (int i = 0; i < 30; ++i) paths << QStringLiteral("/nowhere/m%1.txt").arg(i);
        p.addPaths(paths, true);
        p.selectRow(0);
        int turn = 0;
        turns::SetInsideTurnHook([&] {
            if (++turn != 1) return;
            if (std::string(meanwhile) == "clear") {
                p.clearList();
            } else {
                for (int r = 0; r < 25; ++r) p.selectRow(r);
                p.removeSelected();
            }
        });
        p.removeSelected();
        turns::SetInsideTurnHook({});
        if (std::string(meanwhile) == "clear") {
            EXPECT_EQ(p.rowCount(), 0);
        } else {
            ASSERT_EQ(p.rowCount(), 4);
            EXPECT_EQ(p.rowText(3, 0), QStringLiteral("4"));
        }
    }
}

}  // namespace test_file_list_panel
