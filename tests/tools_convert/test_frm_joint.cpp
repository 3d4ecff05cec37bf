// The splicing tool offscreen: its list file (counts as written, vanished files dropped, the
// "合计" row kept), the estimated counts, adding files and a folder, the refusals, a splice
// through the scripted save dialog with its own status line, and a picture of the window.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTemporaryDir>

#include "platform/settings/AppPaths.h"
#include "platform/turns/Turns.h"
#include "platform/ui/OwnStatus.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/convert/frmJoint.h"
#include "tools/panel/FileListPanel.h"
#include "util/InputFiles.h"

namespace test_frm_joint {

using convert::frmJoint;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

QString listFile() { return app::SideFile(QStringLiteral("joint.lst")); }

}  // namespace

TEST(FrmJoint, EstimatedCountsHalveToEven) {
    QTemporaryDir d;
    const struct {
        int bytes;
        int32_t count;
    } cases[] = {{0, 0}, {8, 0}, {24, 2}, {40, 2}, {16, 1}, {29, 2}, {1600, 100}};
    for (const auto& c : cases) {
        const QString f = d.path() + QStringLiteral("/f%1.txt").arg(c.bytes);
        putBytes(f, QByteArray(c.bytes, 'x'));
        EXPECT_EQ(util::EstimateStakeCount(f), c.count) << c.bytes;
    }
    EXPECT_EQ(util::EstimateStakeCount(d.path() + "/missing.txt"), 0);
}

TEST(FrmJoint, ListFileAddsAndRefusals) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, "3103103*******\r\n");
    putBytes(listFile(), text::toGbk(a + "\t12.7\textra\r\n" + d.path() + "/vanished.txt\t5\r\n" +
                                     QStringLiteral("合计\t\r\n") + "\r\nbroken line\r\n"));
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    {
        frmJoint w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("足彩场次拼接工具"));
        EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("足彩场次拼接工具。"));
        panel::FileListPanel* list = w.fileList();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->rowText(0, 1), QStringLiteral("12.7"));
        EXPECT_EQ(list->rowText(1, 0), QStringLiteral("合计"));
        EXPECT_EQ(list->rowText(1, 1), QString());
        EXPECT_EQ(list->total(), 12);
        EXPECT_EQ(list->button(QStringLiteral("cmdClearSelected"))->text(), QStringLiteral("清除文件"));

        // Files of 8 bytes or less count 0: a list of only such files is refused.
        list->clearList();
        const QString tiny = d.path() + "/tiny.txt";
        putBytes(tiny, "12345678");
        dlg.queueOpen({tiny, a, tiny});
        list->addFiles(0);
        EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("添加文件：3个。"));
        EXPECT_EQ(list->total(), 1);
        EXPECT_EQ(dlg.openRequests.last().title, QStringLiteral("添加单注集文件"));
        list->clearList();
        list->addPaths({tiny}, false);
        w.cmdJoint();
        EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("尚未添加单注集合文件，无法拼接。"));
        EXPECT_TRUE(dlg.saveRequests.isEmpty());

        // A folder adds every file directly in it, whatever its extension.
        const QString folder = d.path() + "/bets";
        putBytes(folder + "/x.dat", QByteArray(32, 'x'));
        putBytes(folder + "/y.txt", QByteArray(16, 'x'));
        putBytes(folder + "/sub/z.txt", QByteArray(16, 'x'));
        list->clearList();
        dlg.queueFolder(folder + "/");
        list->addFolder(0);
        EXPECT_EQ(dlg.folderTitles.last(), QStringLiteral("请选择投注数据所在目录："));
        EXPECT_EQ(list->GetListFiles(), (QStringList{folder + "/x.dat", folder + "/y.txt"}));
        EXPECT_EQ(list->total(), 3);
        EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("添加文件：2个。"));
        EXPECT_FALSE(w.ownStatus()->progressShown());
        EXPECT_TRUE(main.calls.isEmpty());  // nothing through the main window
        w.close();
    }
    // The list was saved as path TAB count.
    EXPECT_EQ(QString::fromUtf8(fileBytes(listFile())),
              d.path() + "/bets/x.dat\t2\r\n" + d.path() + "/bets/y.txt\t1\r\n");
    QFile::remove(listFile());
}

// While a folder is being added its bar lies over the button row: the close box and 关 闭 are
// refused and say why on the own status line, which the bar leaves free.
TEST(FrmJoint, TheCloseBoxWhileAFolderIsAddedSaysWhy) {
    QTemporaryDir d;
    const QString folder = d.path() + "/bets";
    for (const char* n : {"/a.txt", "/b.txt", "/c.txt"}) putBytes(folder + n, QByteArray(16, 'x'));
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    frmJoint w(&main);
    w.show();
    w.fileList()->clearList();
    dlg.queueFolder(folder + "/");
    QString said, saidByExit;
    bool refused = false;
    turns::SetInsideTurnHook([&] {
        if (refused || !w.ownStatus()->progressShown()) return;
        refused = true;
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);  // the close box
        static_cast<QObject*>(&w)->event(&e);
        EXPECT_FALSE(e.isAccepted());
        said = w.ownStatus()->text();
        w.ownStatus()->setText(QString());
        w.cmdExit();  // 关 闭
        saidByExit = w.ownStatus()->text();
    });
    w.fileList()->addFolder(0);
    turns::SetInsideTurnHook({});
    ASSERT_TRUE(refused);
    EXPECT_EQ(said, w.busyCloseText());
    EXPECT_EQ(saidByExit, w.busyCloseText());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.fileList()->rowCount(), 3);
    w.close();
    QFile::remove(listFile());
}

// Listed files that are gone when the run reaches them are passed over; when every one is
// gone, every bet is common to the files read and all 4,782,969 bets are written.
TEST(FrmJoint, WhenEveryListedFileIsGoneTheOutputHoldsEveryBet) {
    QFile::remove(listFile());
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, "3103103*******\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    frmJoint w(&main);
    w.fileList()->addPaths({a}, false);
    QFile::remove(a);
    dlg.queueSave(d.path() + "/all.txt");
    w.cmdJoint();
    EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("场次拼接完毕。生成并保存投注数据：4782969注。"));
    const QFileInfo out(d.path() + "/all(4782969).txt");
    ASSERT_TRUE(out.isFile());
    EXPECT_EQ(out.size(), int64_t(4782969) * 16);
    QFile f(out.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(32), QByteArray("33333333333333\r\n33333333333331\r\n"));
    f.close();
    w.close();
    QFile::remove(listFile());
}

TEST(FrmJoint, SplicesIntoACountedFile) {
    QFile::remove(listFile());
    QTemporaryDir d;
    const QString front = d.path() + "/front.txt";
    const QString back = d.path() + "/back.txt";
    putBytes(front, "3103103*******\r\n");
    putBytes(back, "*******0130130\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    frmJoint w(&main);
    w.fileList()->addPaths({front, back, back}, false);
    dlg.queueSave(d.path() + "/out.txt");
    w.cmdJoint();
    EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("场次拼接完毕。生成并保存投注数据：1注。"));
    EXPECT_EQ(dlg.saveRequests.last().title, QStringLiteral("拼接后的单注集合保存为"));
    EXPECT_EQ(fileBytes(d.path() + "/out(1).txt"), QByteArray("31031030130130\r\n"));
    EXPECT_FALSE(w.ownStatus()->progressShown());
    EXPECT_FALSE(w.busy());

    // The open and the save dialog share one name: the last output chosen (though renamed
    // since), the last single file added; a multiple selection clears it.
    dlg.queueOpen(ui::FileDialogResult{});
    w.fileList()->addFiles(0);
    EXPECT_EQ(dlg.openRequests.last().fileName, d.path() + "/out.txt");
    dlg.queueSave(ui::FileDialogResult{});
    w.cmdJoint();
    EXPECT_EQ(dlg.saveRequests.last().fileName, d.path() + "/out.txt");
    dlg.queueOpen({front});
    w.fileList()->addFiles(0);
    dlg.queueSave(ui::FileDialogResult{});
    w.cmdJoint();
    EXPECT_EQ(dlg.saveRequests.last().fileName, front);
    dlg.queueOpen({front, back});
    w.fileList()->addFiles(0);
    dlg.queueSave(ui::FileDialogResult{});
    w.cmdJoint();
    EXPECT_TRUE(dlg.saveRequests.last().fileName.isEmpty());
    w.fileList()->clearList();
    w.fileList()->addPaths({front, back, back}, false);

    // A deleted file is passed over (every file deleted: see the test above).
    QFile::remove(back);
    dlg.queueSave(d.path() + "/front-only.txt");
    w.cmdJoint();
    EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("场次拼接完毕。生成并保存投注数据：2187注。"));
    EXPECT_TRUE(main.calls.isEmpty());

    w.resize(620, 420);
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmJoint.png"));
    w.fileList()->clearList();
    w.close();
}

}  // namespace test_frm_joint
