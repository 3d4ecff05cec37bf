// frmCorvelSecond offscreen: the checks of a run, the outputs it asks for, an output folder
// that cannot be made, both bars, the settings and their rules, and a run that refuses a
// second start and a close.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OwnStatus.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/convert/frmCorvelSecond.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_second {

using convert::frmCorvelSecond;
using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// The two check boxes, the output folder and the window position: all that this window's tests
// must reset besides the list file.
const char* const kKeys[] = {"Corvel_chkOutput0", "Corvel_chkOutput1", "Corvel_Second_txtOutput",
                             "Corvel_Second_Position2"};

// Deletes the saved list as well as the settings. A list left behind could give a new window rows
// that a test expecting an empty list did not add.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("second.txt")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Fourteen results plus CR and LF make 16 bytes. The size checks below multiply line counts by
// this length.
const QByteArray kBet = "31031031031031\r\n";

// The window with its close box: every close event counts as the user's.
class WithCloseBox : public frmCorvelSecond {
public:
    using frmCorvelSecond::frmCorvelSecond;

protected:
    bool userClose(const QCloseEvent*) const override { return true; }
};

}  // namespace

// Settings are reset around each test, while the recorder and the temporary folder are new for
// each one.
class FrmCorvelSecondTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    RecordingMainServices main;
    QTemporaryDir dir;
};

TEST_F(FrmCorvelSecondTest, ChecksThenTheOutputsAsked) {
    frmCorvelSecond w(&main);
    EXPECT_EQ(w.windowTitle(), "批量二等单注输出(Corvel定制)");
    child<QCheckBox>(w, "chkOutput_0")->setChecked(false);
    child<QCheckBox>(w, "chkOutput_1")->setChecked(false);
    // The list is empty too at this point, yet the text is about the outputs: the check boxes are
    // looked at before the list.
    w.cmdSecond();
    EXPECT_EQ(main.panelText, "尚未勾选输出项目，无法输出二等奖单注。");
    child<QCheckBox>(w, "chkOutput_1")->setChecked(true);
    w.cmdSecond();
    EXPECT_EQ(main.panelText, "单注集合列表为空，无法输出二等奖单注。");
    EXPECT_FALSE(main.calls.join('|').contains("StartProgress"));

    // Only "分别输出": per-bet files, and an old "(二等)" file is left alone.
    const QString in = dir.path() + "/in/a.txt";
    // The same bet twice. The per-bet file is named after the bet, so both share one name, while
    // the combined file keeps a block for each.
    putBytes(in, kBet + kBet);
    putBytes(dir.path() + "/in/a(二等).txt", "old");
    w.fileList()->addPaths({in}, false);
    w.cmdSecond();
    EXPECT_EQ(main.panelText, "批量二等单注输出完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:1:1:输出二等奖单注"));
    EXPECT_EQ(fileBytes(dir.path() + "/in/a(二等).txt"), "old");
    // 29 lines are the bet itself plus 14 matches times 2 other results, 1 + 28. The size stays at
    // one block of 464 bytes although the bet occurs twice.
    EXPECT_EQ(fileBytes(dir.path() + "/in/a_31031031031031.txt").size(), 29 * 16);
    EXPECT_FALSE(w.ownBar()->progressShown());
    // The main bar counts files, 1 here, and the window's own bar counts bets, 2 here. The maximum
    // can still be read after the bar is hidden.
    EXPECT_EQ(w.ownBar()->progressBar()->maximum(), 2);  // the bets of the file in hand

    // A folder that cannot be made: beside the input, silently.
    putBytes(dir.path() + "/blocker", "x");
    child<QCheckBox>(w, "chkOutput_0")->setChecked(true);
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/blocker/out");
    w.cmdSecond();
    EXPECT_EQ(main.panelText, "批量二等单注输出完毕。");
    // "blocker" is a file, so no folder can be made under it and the output falls back to the
    // input's folder. It replaces the 3 bytes of "old" with two blocks, 2 x 29 x 16 = 928 bytes.
    EXPECT_EQ(fileBytes(dir.path() + "/in/a(二等).txt").size(), 2 * 29 * 16);

    // A folder typed without the final separator is made and used.
    child<QLineEdit>(w, "txtOutput")->setText(" " + dir.path() + "/made/here ");
    w.cmdSecond();
    // In a folder of its own the combined file keeps the input's plain name, without the suffix
    // used beside the input.
    EXPECT_TRUE(QFile::exists(dir.path() + "/made/here/a.txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/made/here/a_31031031031031.txt"));
}

TEST_F(FrmCorvelSecondTest, SameNamesFromTwoFoldersAndAFailedOutputAreReported) {
    frmCorvelSecond w(&main);
    const QString a = dir.path() + "/x/s.txt", b = dir.path() + "/y/s.txt";
    putBytes(a, kBet);
    putBytes(b, kBet + kBet);
    // With per-bet files off, the only possible name clash is between the two combined files.
    child<QCheckBox>(w, "chkOutput_1")->setChecked(false);
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/out");
    w.fileList()->addPaths({a, b}, false);
    w.cmdSecond();
    EXPECT_EQ(main.panelText, "批量二等单注输出完毕，1 个合并文件与本次先写的文件同名，另存为编号文件名。");
    EXPECT_EQ(fileBytes(dir.path() + "/out/s.txt").size(), 29 * 16);
    EXPECT_EQ(fileBytes(dir.path() + "/out/s(2).txt").size(), 2 * 29 * 16);
}

TEST_F(FrmCorvelSecondTest, SettingsAndTheirRules) {
    {
        frmCorvelSecond w(&main);
        EXPECT_TRUE(child<QCheckBox>(w, "chkOutput_0")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "chkOutput_1")->isChecked());
        child<QCheckBox>(w, "chkOutput_0")->setChecked(false);
        child<QLineEdit>(w, "txtOutput")->setText("/some/out/");
        w.show();
        w.close();
    }
    // Check boxes are stored as "0" or "1", and the folder is kept with the separator it was typed
    // with.
    EXPECT_EQ(settings::GetSetting("Corvel_chkOutput0"), "0");
    EXPECT_EQ(settings::GetSetting("Corvel_chkOutput1"), "1");
    EXPECT_EQ(settings::GetSetting("Corvel_Second_txtOutput"), "/some/out/");
    {
        frmCorvelSecond w(&main);
        EXPECT_FALSE(child<QCheckBox>(w, "chkOutput_0")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), "/some/out/");
    }
    // "2" is neither of the stored states, so the box returns to its default, ticked.
    settings::SaveSetting("Corvel_chkOutput0", "2");
    settings::SaveSetting("Corvel_Second_Position2", "10~20~300~200~5");
    frmCorvelSecond w(&main);
    const QRect design = w.geometry();
    EXPECT_TRUE(child<QCheckBox>(w, "chkOutput_0")->isChecked());
    EXPECT_EQ(w.geometry(), design);

    ui::ScriptedDialogService dlg;
    QDir().mkpath(dir.path() + "/pick");
    dlg.queueFolder(dir.path() + "/pick");
    w.browse();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择媒体分类结果存放目录：");
    // The pick comes back without a final separator and the window adds one.
    EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), dir.path() + "/pick/");
}

TEST_F(FrmCorvelSecondTest, ARunRefusesASecondStartAndAUserClose) {
    WithCloseBox w(&main);
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << dir.path() + QStringLiteral("/r%1.txt").arg(i);
        // 800 bets in each of three files keep the run going long enough for the timer to fire
        // inside it.
        putBytes(files.back(), kBet.repeated(800));
    }
    w.fileList()->addPaths(files, false);
    child<QCheckBox>(w, "chkOutput_1")->setChecked(false);
    w.show();
    bool refused = false;
    int pokes = 0;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // Ticks outside a run are ignored without being counted, because the busy test comes
        // first. The first tick inside the run does the poking and later ones return at once.
        if (!w.busy() || pokes++ > 0) return;
        const int starts = int(main.calls.filter("StartProgress").size());
        w.cmdSecond();
        // A close event is created accepted, so finding it not accepted afterwards means that the
        // window refused it.
        QCloseEvent closeBox;
        QCoreApplication::sendEvent(&w, &closeBox);
        w.cancel();
        // All four must hold: no new start, the window still visible, the close refused, and no
        // close kept for later. `refused` begins as false, so the test also fails if the timer
        // never fires during a run.
        refused = int(main.calls.filter("StartProgress").size()) == starts && w.isVisible() &&
                  !closeBox.isAccepted() && !w.closePending();
    });
    // cmdSecond blocks until it is done, so the timer has to be started first and can fire only
    // when the run handles events.
    poke.start(0);
    w.cmdSecond();
    poke.stop();
    EXPECT_TRUE(refused);
    EXPECT_EQ(main.panelText, "批量二等单注输出完毕。");  // the whole list went through
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/r%1(二等).txt").arg(i)));
    // Gives a close that was merely postponed the chance to happen before visibility is checked
    // again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
}

}  // namespace test_frm_corvel_second
