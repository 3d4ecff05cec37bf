// frmCorvelGen offscreen: the design state, the settings and their rules, √ and ×, the browse
// buttons with and without a modifier, both runs with their messages, a run that cannot start
// twice, and a close during a run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/ShellOpen.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/convert/frmCorvelGen.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_gen {

using convert::frmCorvelGen;
using testing_support::child;
using testing_support::putBytes;

namespace {

// Two text fields, then the 14 matches, parted by tabs. The matches hold one, two or three results
// each, so the line is a compound and not a single bet.
const QByteArray kFull = "东陆晨报\t老周\t3-1-0-31-30-10-310-3-1-0-3-1-0-3\r\n";

const char* const kKeys[] = {"CorvelGen_chkM",     "CorvelGen_chkExcludeM", "CorvelGen_optFormat",
                             "CorvelGen_txtFileM", "CorvelGen_txtOutputM",  "CorvelGen_Pos2",
                             "CorvelGen_File",     "CorvelGen_Folder"};

// Removes the saved file list and settings. It runs before and after each test, so no window opens
// with what an earlier one stored.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("gen.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// The twelve boxes in index order, the order in which the setting stores them. A missing box would
// be a null pointer here and crash the test.
QList<bool> ticks(const frmCorvelGen& w) {
    QList<bool> out;
    for (int i = 0; i < 12; ++i)
        out << w.findChild<QCheckBox*>(QStringLiteral("chkM_%1").arg(i))->isChecked();
    return out;
}

QList<bool> allTicks(bool on) { return QList<bool>(12, on); }

}  // namespace

class FrmCorvelGenTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    // The shell hook is global, and a test's replacement refers to that test's local variables. It
    // has to be reset before another test could call it.
    void TearDown() override {
        freshStart();
        ui::ShellOpen() = {};
    }
    // As a member of the fixture it outlives the windows that the tests make on the stack and that
    // keep its address.
    RecordingMainServices main;
    QTemporaryDir dir;
};

// Checks the first opening, what a close stores, what the next opening reads back and which stored
// values are refused.
TEST_F(FrmCorvelGenTest, DesignStateAndSettingsKeptFromOneOpeningToTheNext) {
    {
        frmCorvelGen w(&main);
        EXPECT_EQ(w.windowTitle(), "批量足彩复式分解(Corvel)");
        EXPECT_EQ(ticks(w), allTicks(true));
        EXPECT_TRUE(child<QCheckBox>(w, "chkExcludeM")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());
        EXPECT_TRUE(child<QLineEdit>(w, "txtFileM")->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(w, "txtOutputM")->text().isEmpty());
        EXPECT_EQ(w.ownStatus()->text(), "批量足彩复式分解(Corvel)。");
        EXPECT_FALSE(w.ownStatus()->progressShown());

        child<QPushButton>(w, "lblNoneM")->click();
        EXPECT_EQ(ticks(w), allTicks(false));
        EXPECT_TRUE(child<QCheckBox>(w, "chkExcludeM")->isChecked());  // × touches the twelve alone
        child<QPushButton>(w, "lblAllM")->click();
        EXPECT_EQ(ticks(w), allTicks(true));
        // Clears the boxes with odd index, which gives the alternating 1~0 pattern expected in the
        // setting below.
        for (int i = 1; i < 12; i += 2)
            child<QCheckBox>(w, QStringLiteral("chkM_%1").arg(i).toLatin1())->setChecked(false);
        child<QCheckBox>(w, "chkExcludeM")->setChecked(false);
        child<QRadioButton>(w, "optFormat_2")->setChecked(true);
        child<QLineEdit>(w, "txtFileM")->setText(" /a/b.txt ");
        child<QLineEdit>(w, "txtOutputM")->setText("/out/");
        // The settings are expected after a shown window is closed, so both calls are needed
        // before they are read.
        w.show();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("CorvelGen_chkM"), "1~0~1~0~1~0~1~0~1~0~1~0");
    EXPECT_EQ(settings::GetSetting("CorvelGen_optFormat"), "2");
    EXPECT_EQ(settings::GetSetting("CorvelGen_txtFileM"), " /a/b.txt ");  // untrimmed
    {
        frmCorvelGen w(&main);
        EXPECT_EQ(ticks(w), QList<bool>({true, false, true, false, true, false, true, false, true, false,
                                         true, false}));
        EXPECT_FALSE(child<QCheckBox>(w, "chkExcludeM")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_2")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtOutputM")->text(), "/out/");
    }
    // Values of the wrong shape leave the design state.
    for (const char* bad : {"1~0~1~0~1~0~1~0~1~0~1", "1~0~1~0~1~0~1~0~1~0~1~0~1"}) {
        // One text has eleven values and the other thirteen; only twelve are accepted, and a list
        // of the wrong length is dropped whole instead of being used in part.
        settings::SaveSetting("CorvelGen_chkM", QString::fromLatin1(bad));
        // The other three are wrong in their own way: an option number that does not exist, a tick
        // that is neither 0 nor 1, and a position with three parts.
        settings::SaveSetting("CorvelGen_optFormat", "4");
        settings::SaveSetting("CorvelGen_chkExcludeM", "2");
        settings::SaveSetting("CorvelGen_Pos2", "1~2~3");
        frmCorvelGen w(&main);
        const QRect design = w.geometry();
        EXPECT_EQ(ticks(w), allTicks(true)) << bad;
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "chkExcludeM")->isChecked());
        EXPECT_EQ(w.geometry(), design);
    }
}

// The argument is the modifier state: any value but 0 opens the path in the box with the desktop,
// 0 shows the dialog.
TEST_F(FrmCorvelGenTest, BrowseButtonsAndTheShellWithAModifier) {
    ui::ScriptedDialogService dlg;
    QStringList opened;
    bool opens = true;  // what the desktop answers
    // Stands in for the desktop: it notes each path and answers with the current value of opens,
    // so the test can switch to a refusal later.
    ui::ShellOpen() = [&opened, &opens](const QString& p) {
        opened << p;
        return opens;
    };
    frmCorvelGen w(&main);
    // A modifier with an empty or missing path does nothing at all.
    w.browseFile(1);
    w.browsePath(2);
    child<QLineEdit>(w, "txtFileM")->setText(dir.path() + "/gone.txt");
    w.browseFile(4);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dlg.openRequests.isEmpty());
    EXPECT_TRUE(dlg.folderTitles.isEmpty());

    const QString in = dir.path() + "/in.txt";
    putBytes(in, kFull);
    // The blanks are there on purpose: the opened path and the dialog's start name below are
    // expected without them.
    child<QLineEdit>(w, "txtFileM")->setText(" " + in + " ");
    child<QLineEdit>(w, "txtOutputM")->setText(dir.path());
    w.browseFile(1);
    w.browsePath(2);
    EXPECT_EQ(opened, QStringList({in, dir.path()}));
    // An open that succeeds leaves the main window's status text alone.
    EXPECT_TRUE(main.panelText.isEmpty());
    // An open the desktop refuses is said in the status bar, for the file and the folder.
    opens = false;
    w.browseFile(1);
    EXPECT_EQ(main.panelText,
              QStringLiteral("无法打开") + in + QStringLiteral("：系统中没有可以打开它的浏览器或程序。"));
    // Emptied so that the next text can only come from the folder button.
    main.panelText.clear();
    w.browsePath(2);
    EXPECT_EQ(main.panelText, QStringLiteral("无法打开") + dir.path() +
                                  QStringLiteral("：系统中没有可以打开它的浏览器或程序。"));
    opens = true;

    // Without a modifier: the dialog, then the picker.
    dlg.queueOpen({dir.path() + "/chosen.txt"});
    w.browseFile(0);
    EXPECT_EQ(dlg.openRequests.back().title, "指定足彩复式群/媒体集文件");
    // The dialog starts from the file already in the box.
    EXPECT_EQ(dlg.openRequests.back().fileName, in);
    EXPECT_EQ(child<QLineEdit>(w, "txtFileM")->text(), dir.path() + "/chosen.txt");
    w.browseFile(0);  // cancelled: unchanged
    EXPECT_EQ(child<QLineEdit>(w, "txtFileM")->text(), dir.path() + "/chosen.txt");
    // The folder must exist before it is picked; the last step of this test shows that a missing
    // one is not taken.
    QDir().mkpath(dir.path() + "/picked");
    dlg.queueFolder(dir.path() + "/picked");
    w.browsePath(0);
    EXPECT_EQ(dlg.folderTitles.back(), "请选择结果文件存放文件夹：");
    EXPECT_EQ(dlg.folderStarts.back(), dir.path());
    // The picked path gets a closing separator in the box.
    EXPECT_EQ(child<QLineEdit>(w, "txtOutputM")->text(), dir.path() + "/picked/");
    // The picker returns a folder that is not on the disk, and the box keeps its former path.
    dlg.queueFolder(dir.path() + "/not-there");
    w.browsePath(0);
    EXPECT_EQ(child<QLineEdit>(w, "txtOutputM")->text(), dir.path() + "/picked/");
}

// Walks through the checks in their order: the input file first, then the output folder, then the
// ticks.
TEST_F(FrmCorvelGenTest, SingleRunMessagesAndResults) {
    frmCorvelGen w(&main);
    w.cmdM();
    EXPECT_EQ(w.ownStatus()->text(), "尚未指定复式群/媒体集文件，或文件设置错误。");
    const QString in = dir.path() + "/2009069.txt";
    // The same compound twice, so that the result shows whether doubles are kept.
    putBytes(in, kFull + kFull);
    child<QLineEdit>(w, "txtFileM")->setText(in);
    w.checkAll(false);
    const QString out = dir.path() + "/new/out";
    child<QLineEdit>(w, "txtOutputM")->setText(out);
    w.cmdM();
    EXPECT_EQ(w.ownStatus()->text(), "尚未勾选组合类型。");
    EXPECT_TRUE(QDir(out).exists());  // made before the check

    // Box i stands for 14选(i + 2), so box 10 is 14选12. There are 91 ways to choose 12 of 14
    // matches, and two compounds with doubles kept give the 182 in the file name.
    child<QCheckBox>(w, "chkM_10")->setChecked(true);
    child<QCheckBox>(w, "chkExcludeM")->setChecked(false);
    // The second format gives the .zsm extension; the batch test, which leaves the first one set,
    // gets .txt.
    child<QRadioButton>(w, "optFormat_1")->setChecked(true);
    w.cmdM();
    EXPECT_EQ(w.ownStatus()->text(), "足彩复式分解完毕。");
    EXPECT_TRUE(QFile::exists(out + "/2009069_14选12(182).zsm"));
    EXPECT_FALSE(w.ownStatus()->progressShown());
    // The bar's range is the 91 combinations of one compound, not the 182 lines of the file.
    EXPECT_EQ(w.ownStatus()->progressBar()->maximum(), 91);
    EXPECT_FALSE(w.busy());
    EXPECT_TRUE(main.calls.isEmpty());  // nothing went to the main window
}

// The batch checks the ticks before the list. The first message goes to the window's own status
// line, the one about the empty list to the main window.
TEST_F(FrmCorvelGenTest, BatchRunMessagesAndFiles) {
    frmCorvelGen w(&main);
    w.checkAll(false);
    w.cmdBat();
    EXPECT_EQ(w.ownStatus()->text(), "尚未勾选组合类型。");
    child<QCheckBox>(w, "chkM_11")->setChecked(true);
    w.cmdBat();
    EXPECT_EQ(main.panelText, "尚未添加媒体集文件。");

    const QString a = dir.path() + "/a/x.txt", b = dir.path() + "/b/y.txt";
    putBytes(a, kFull);
    // A file without media gets no output, and the batch goes on to the next one and ends with its
    // usual text.
    putBytes(b, "no media\r\n");  // fails its checks silently
    const QString c = dir.path() + "/c/z.txt";
    // This compound comes twice as well, but doubles are left out by default: 14选13 has 14
    // combinations, and the name says 14, not 28.
    putBytes(c, kFull + kFull);
    w.fileList()->addPaths({a, b, c}, false);
    w.cmdBat();
    EXPECT_EQ(w.ownStatus()->text(), "足彩批量复式分解完毕。");
    EXPECT_TRUE(QFile::exists(dir.path() + "/a/x_14选13(14).txt"));  // beside each input
    EXPECT_TRUE(QFile::exists(dir.path() + "/c/z_14选13(14).txt"));  // unique by default
    EXPECT_EQ(QDir(dir.path() + "/b").entryList(QDir::Files), QStringList({"y.txt"}));
    // The bar counts input files here, and the one that failed its checks is among the three.
    EXPECT_EQ(w.ownStatus()->progressBar()->maximum(), 3);
    EXPECT_FALSE(w.ownStatus()->progressShown());
}

// A close during a run must not destroy the window under the running code: the run ends first,
// then the window goes.
TEST_F(FrmCorvelGenTest, NoSecondRunAndACloseEndsTheRunAfterTheCompoundInHand) {
    QString in = dir.path() + "/many.txt";
    QByteArray many;
    // 14选7 has 3432 combinations, so 60 compounds would make 205920 lines, enough work for the
    // timer to get its turn during the run.
    for (int i = 0; i < 60; ++i) many += kFull;
    putBytes(in, many);
    // On the heap, because the window deletes itself when it closes. The guard turns null at that
    // moment and is the only way to ask about it afterwards.
    auto* w = new frmCorvelGen(&main);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmCorvelGen> guard(w);
    child<QLineEdit>(*w, "txtFileM")->setText(in);
    w->checkAll(false);
    child<QCheckBox>(*w, "chkM_5")->setChecked(true);  // 14选7
    child<QCheckBox>(*w, "chkExcludeM")->setChecked(false);
    w->show();
    // While the run yields, a second press of either button does nothing; then the window
    // is closed.
    int yields = 0;
    bool secondRefused = false;
    QTimer poke;
    // A timer with interval 0 fires whenever events are processed, and during the run that happens
    // only when the run yields. The guard and busy() are tested first, as the window may be idle
    // or gone.
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!guard || !guard->busy()) return;
        // Only the first yield acts; later ones must not press or close again while the run comes
        // to its end.
        if (++yields == 1) {
            const QString before = guard->ownStatus()->text();
            guard->cmdM();
            guard->cmdBat();
            // A refused start leaves the status text as it was and the first run still busy.
            secondRefused = guard->ownStatus()->text() == before && guard->busy();
            guard->close();
        }
    });
    poke.start(0);
    // Returns only when the run has ended, so the timer's function does its work inside this call.
    w->cmdM();
    poke.stop();
    EXPECT_TRUE(secondRefused);
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions in the queue, so they are sent by hand; without this
    // the guard would still point to the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());  // closed once the run ended
    // Hidden files are listed too: the ended run leaves neither a result nor a partly written file
    // beside the input.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"many.txt"}));
}

}  // namespace test_frm_corvel_gen
