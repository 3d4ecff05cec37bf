// The extension window and the pair-combined media window offscreen: their settings, the
// count labels, a run through each, Esc and a close by code during an extension, a failed
// write that keeps the old media file, and a picture of each window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/frmCorvelExtend.h"
#include "tools/convert/frmOmbrast1.h"

namespace test_frm_extend_ombrast {

using convert::frmCorvelExtend;
using convert::frmOmbrast1;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// One list for both windows, as the tests in this file share freshStart.
const char* const kKeys[] = {"CorvelExt_cboExtend", "CorvelExt_txtFileName", "CorvelExt_txtFolder",
                             "CorvelExt_Position1", "Ombrast1_txtFileStake", "Ombrast1_txtFileMedia",
                             "Ombrast1_Position1"};

// Only settings are cleared, since these windows are tested with single file names and not with a
// stored file list.
void freshStart() {
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Finds a child by type and object name at any depth. The result is null if either does not match,
// and the callers use it unchecked, so a renamed control stops the test at that point.
template <typename T>
T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

// Subfolders are left out, so the size of the result is the number of files.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Produces n different bets of 16 bytes each by counting in base 3, with the last match changing
// fastest. The digits 0, 1, 2 are written as 3, 1, 0, so i = 5, which is 12 in base 3, ends in
// "10" after twelve 3s. Bets repeat only beyond 3^14.
QByteArray betLines(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        QByteArray b(14, '3');
        int v = i;
        for (int m = 13; m >= 0; --m, v /= 3) b[m] = "310"[v % 3];
        out += b + "\r\n";
    }
    return out;
}

// The global tables are written and loaded once for the whole suite; the settings are reset for
// each test.
class ExtendWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The file has to be written before it can be loaded. The assertion leaves the function on
        // failure, so loading is not tried without it.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
    }
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
};

}  // namespace

TEST_F(ExtendWindowTest, SettingsCountAndRun) {
    QTemporaryDir d;
    const QString set = d.path() + "/set.txt";
    putBytes(set, betLines(100));  // 1,600 bytes
    settings::SaveSetting(QStringLiteral("CorvelExt_cboExtend"),
                          QStringLiteral("99"));  // out of range: item 0
    settings::SaveSetting(QStringLiteral("CorvelExt_txtFileName"), set);
    RecordingMainServices main;
    {
        frmCorvelExtend w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("足彩单注批量扩展"));
        auto* cbo = child<QComboBox>(&w, "cboExtend");
        ASSERT_EQ(cbo->count(), 13);
        EXPECT_EQ(cbo->currentIndex(), 0);
        // N+13 takes in every bet that differs from the given one in at most 13 matches: 3^14 =
        // 4782969 less the 2^14 = 16384 that differ in all 14 gives 4766585.
        EXPECT_EQ(cbo->itemText(12), QStringLiteral("N+13(1→4766585)"));
        EXPECT_EQ(w.countText(), QStringLiteral("100"));
        // 1601 bytes is not a multiple of the 16-byte line, so no bet count can be given and the
        // label is hidden along with it.
        putBytes(d.path() + "/odd.txt", QByteArray(1601, '3'));
        child<QLineEdit>(&w, "txtFileName")->setText(d.path() + "/odd.txt");
        EXPECT_EQ(w.countText(), QString());
        // The window has not been shown, so isVisible would be false in any case; isHidden tells
        // whether the label itself was hidden.
        EXPECT_TRUE(child<QLabel>(&w, "lblPrelund")->isHidden());

        putBytes(set, betLines(3));
        child<QLineEdit>(&w, "txtFileName")->setText(set);
        child<QLineEdit>(&w, "txtFolder")->setText(d.path() + "/out");
        // Item 1 is N+2, as the items start at N+1.
        cbo->setCurrentIndex(1);
        w.cmdExtend();
        EXPECT_EQ(main.panelText, QStringLiteral("足彩单注批量扩展完毕。"));
        EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:3:1:单注批量扩展")));
        EXPECT_EQ(filesIn(d.path() + "/out").size(), 3);
        // One file per bet, each with 393 lines: the bet itself, 14 x 2 = 28 bets with one match
        // changed, and 91 pairs x 4 = 364 with two changed.
        EXPECT_EQ(fileBytes(d.path() + "/out/set_N+2_33333333333333.txt").count('\n'), 393);
        EXPECT_FALSE(main.progressRunning);

        child<QLineEdit>(&w, "txtFileName")->setText(d.path() + "/gone.txt");
        w.cmdExtend();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。"));
        child<QLineEdit>(&w, "txtFileName")->setText(set);

        // Esc pressed during the run: the run ends after the bet in hand.
        QDir(d.path() + "/out").removeRecursively();
        // Esc is queued before the run starts and is delivered once the run handles events. It
        // goes to an input field, not to the window, as it would with the cursor in that field.
        QCoreApplication::postEvent(child<QLineEdit>(&w, "txtFolder"),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        w.cmdExtend();
        EXPECT_EQ(main.panelText, QStringLiteral("足彩单注批量扩展完毕。（已停止：已写出1个文件）"));
        EXPECT_LT(filesIn(d.path() + "/out").size(), 3);

        w.adjustSize();
        if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmCorvelExtend.png"));
        w.close();
    }
    // A second window shows what the first one stored on closing. The count of 3 is worked out
    // again from the restored file name.
    frmCorvelExtend again(&main);
    EXPECT_EQ(child<QComboBox>(&again, "cboExtend")->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>(&again, "txtFolder")->text(), d.path() + "/out");
    EXPECT_EQ(again.countText(), QStringLiteral("3"));
    again.close();
}

TEST_F(ExtendWindowTest, ACloseByCodeStopsTheRun) {
    QTemporaryDir d;
    const QString set = d.path() + "/set.txt";
    putBytes(set, betLines(5));
    RecordingMainServices main;
    // Allocated on the heap because the window deletes itself on closing. The QPointer turns null
    // at that moment, so the test can see it without touching a dead object.
    auto* w = new frmCorvelExtend(&main);
    QPointer<frmCorvelExtend> alive(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    child<QLineEdit>(w, "txtFileName")->setText(set);
    // The close is queued, so it takes effect inside cmdExtend when that handles events. The run
    // must end early and still return before the window is destroyed.
    QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
    w->cmdExtend();
    EXPECT_EQ(main.panelText, QStringLiteral("足彩单注批量扩展完毕。（已停止：已写出1个文件）"));
    // No output folder is set, so the results land beside the input. A full run would leave 6
    // files here, the input and five results.
    EXPECT_LT(filesIn(d.path()).size(), 6);  // the input and fewer than five files
    // processEvents by itself does not carry out deferred deletions, so they are sent explicitly.
    // The loop allows a few rounds and ends as soon as the window is gone.
    for (int i = 0; i < 5 && alive; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(alive.isNull());
}

// Uses no fixture, so it resets the settings itself at both ends.
TEST(FrmOmbrast1, CountsRunAndFailedWrite) {
    freshStart();
    QTemporaryDir d;
    const QString stakes = d.path() + "/s.txt";
    const QString media = d.path() + "/m.txt";
    putBytes(stakes, betLines(100));
    settings::SaveSetting(QStringLiteral("Ombrast1_txtFileStake"), stakes);
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    {
        frmOmbrast1 w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("足彩单注集组合媒体生成"));
        EXPECT_EQ(w.stakeCountText(), QStringLiteral("100"));
        // Each pair of bets makes one media line: 100 x 99 / 2 = 4950.
        EXPECT_EQ(w.mediaCountText(), QStringLiteral("4950"));
        w.cmdStake2Media();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未指定媒体集文件名。"));

        putBytes(d.path() + "/t.txt", betLines(29));
        dlg.queueOpen({d.path() + "/t.txt"});
        w.cmdBrowseStake();
        EXPECT_EQ(dlg.openRequests.last().title, QStringLiteral("选择单注集合文件"));
        // The open dialog starts from the file now in the field. The save dialog below is given no
        // name, because the media field is still empty.
        EXPECT_EQ(dlg.openRequests.last().fileName, stakes);
        EXPECT_EQ(w.stakeCountText(), QStringLiteral("29"));
        // The new file has 29 bets, so 29 x 28 / 2 = 406 pairs. The same number turns up as the
        // length of the bar and as the line count of the result.
        EXPECT_EQ(w.mediaCountText(), QStringLiteral("406"));
        dlg.queueSave(media);
        w.cmdBrowseMedia();
        EXPECT_EQ(dlg.saveRequests.last().title, QStringLiteral("媒体文件保存为"));
        EXPECT_TRUE(dlg.saveRequests.last().fileName.isEmpty());  // no such file yet

        w.cmdStake2Media();
        EXPECT_EQ(main.panelText, QStringLiteral("足彩单注集组合媒体生成完毕。"));
        EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:406:1:单注集组合媒体生成")));
        EXPECT_EQ(fileBytes(media).count('\n'), 406);
        {
            // A failed write ends with its own text and leaves the older file.
            testing_support::WriteFaultScope faults(text::WriteStage::HalfData);
            // The write breaks off halfway through the data. The earlier result must still have
            // all its 406 lines, so the new data may not go straight over the old file.
            w.cmdStake2Media();
            // Shows that the fault really struck; without it the unchanged file would prove
            // nothing.
            EXPECT_GE(faults.hits(), 1);
        }
        EXPECT_NE(main.panelText, QStringLiteral("足彩单注集组合媒体生成完毕。"));
        EXPECT_FALSE(main.panelText.isEmpty());
        EXPECT_EQ(fileBytes(media).count('\n'), 406);
        EXPECT_FALSE(main.progressRunning);
        w.adjustSize();
        if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmOmbrast1.png"));
        w.close();
    }
    // The media path came from the save dialog, so finding it here shows that picked names are
    // stored as well as typed ones.
    frmOmbrast1 again(&main);
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtFileMedia"))->text(), media);
    again.close();
    freshStart();
}

}  // namespace test_frm_extend_ombrast
