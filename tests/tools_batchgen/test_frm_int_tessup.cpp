/*
 * Tests the Tessup window's file list, its root folder button, its list file and its cancel
 * handling; no generation run is started. Files of chosen sizes are laid out in a temporary tree,
 * scripted dialogs pick the folders, and the rows and line total of the list are compared with
 * counts worked out by hand. The last picked root is remembered both in the settings and in a
 * memory held by the program, so the fixture clears both before a test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchgen/frmIntTessup.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_int_tessup {

using batchgen::frmIntTessup;

// Cleared before and after a test; the Add_ keys hold remembered folders, which would otherwise
// become the starting folder of a later prompt.
const char* const kKeysT[] = {"IntTessup_Output",     "IntTessup_Limit",     "IntTessup_chkSame",
                              "IntTessup_chkCollect", "IntTessup_optOutput", "IntTessup_chkZsm",
                              "IntTessup_optMode",    "IntTessup_Position3", "IntTessup_Add_Folder",
                              "IntTessup_Add_Root",   "IntTessup_Add_Root2", "IntTessup_Add_Root3"};

// Creates the missing parent folders and a file of exactly the given size. The content is only the
// letter x without line breaks, so a line count can come from nothing but the size.
void putTessupBytes(const QString& path, int size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

class FrmIntTessupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kKeysT) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntTessup::ListFile());
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path() + QLatin1Char('/');
        // Deleting the settings does not reach this memory, so it is emptied through the reference
        // the call returns.
        panel::ProgramMemory(QStringLiteral("frmIntTessup/IntTessup_Add_Root")) = {};
    }
    void TearDown() override {
        for (const char* k : kKeysT) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntTessup::ListFile());
    }
    RecordingMainServices services_;
    QTemporaryDir dir_;
    QString base_;
};

TEST_F(FrmIntTessupTest, RootCountsBySizeAndShiftGivesZero) {
    ui::ScriptedDialogService dlg;
    frmIntTessup f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量智能媒体生成(Tessup定制)"));
    // The sizes fit lines of 16 or 29 bytes: 32 is 2 x 16 and 58 is 2 x 29. 464 is a multiple of
    // both, and the expected 29 lines mean that 16 is used; with 29 it would count as 16 lines.
    putTessupBytes(base_ + QStringLiteral("r/top.txt"), 32);
    putTessupBytes(base_ + QStringLiteral("r/A/a.txt"), 32);
    putTessupBytes(base_ + QStringLiteral("r/A/b.txt"), 58);
    putTessupBytes(base_ + QStringLiteral("r/B/c.txt"), 464);
    putTessupBytes(base_ + QStringLiteral("r/B/toto-2009069-game.txt"), 30);
    dlg.queueFolder(base_ + QStringLiteral("r"));
    f.cmdRoot_MouseUp(1, 0);
    // Five files exist, but top.txt lies in the root itself and the toto- file is passed over,
    // which leaves a.txt, b.txt and c.txt.
    ASSERT_EQ(f.lvwFile->rowCount(), 3);
    EXPECT_EQ(f.lvwFile->total(), 2 + 2 + 29);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntTessup_Add_Root")), base_ + QStringLiteral("r"));
    // The second pick starts from the remembered root; Shift adds zeros.
    dlg.queueFolder(base_ + QStringLiteral("r"));
    f.cmdRoot_MouseUp(1, 1);
    EXPECT_EQ(dlg.folderStarts.last(), base_ + QStringLiteral("r"));
    // The same three files are added again as new rows, so duplicates are kept; with their counts
    // at zero the total stays 33.
    EXPECT_EQ(f.lvwFile->rowCount(), 6);
    EXPECT_EQ(f.lvwFile->total(), 33);
    dlg.queueFolder(base_ + QStringLiteral("r/A"));
    f.lvwFile->addFolder(1);
    // addFolder() takes the files lying directly in the chosen folder, here a.txt and b.txt, so 6
    // rows become 8.
    EXPECT_EQ(f.lvwFile->rowCount(), 8);
    EXPECT_EQ(f.lvwFile->total(), 33);
    // A root with files only in itself gives nothing.
    dlg.queueFolder(base_ + QStringLiteral("r/A"));
    f.cmdRoot_MouseUp(1, 0);
    EXPECT_EQ(f.lvwFile->rowCount(), 8);
}

TEST_F(FrmIntTessupTest, ListFileRulesAndSettings) {
    {
        QFile lst(frmIntTessup::ListFile());
        ASSERT_TRUE(lst.open(QIODevice::WriteOnly));
        // A heading line and three rows. Only the row with exactly two columns and a numeric count
        // is kept; b.txt has a third column and c.txt has no number. The kept path was never
        // created by this test, so a row does not need an existing file.
        lst.write(
            "\xce\xc4\xbc\xfe\xc3\xfb\t\xd0\xd0\xca\xfd\r\n/gone/a.txt\t7\r\n/x/b.txt\t1\t2\r\n/x/"
            "c.txt\tabc\r\n");
    }
    settings::SaveSetting(QStringLiteral("IntTessup_chkZsm"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("IntTessup_Position3"), QStringLiteral("1~2~3"));
    frmIntTessup f(&services_);
    EXPECT_TRUE(f.chkZsm->isChecked());
    f.lvwFile->activate();
    ASSERT_EQ(f.lvwFile->rowCount(), 1);
    EXPECT_EQ(f.lvwFile->rowText(0, 0), QStringLiteral("/gone/a.txt"));
    EXPECT_EQ(f.lvwFile->total(), 7);
    f.lvwFile->selectRow(0);
    // Taking out the last row deletes the list file.
    f.lvwFile->removeSelected();
    EXPECT_FALSE(QFileInfo::exists(frmIntTessup::ListFile()));
    QFile lst(frmIntTessup::ListFile());
    // Opening for writing is enough to create an empty file again; clearing a list that is already
    // empty must then leave it in place.
    ASSERT_TRUE(lst.open(QIODevice::WriteOnly));
    lst.close();
    f.lvwFile->clearList();
    EXPECT_TRUE(QFileInfo::exists(frmIntTessup::ListFile()));

    f.txtOutput->setText(QStringLiteral("/9/out2"));
    f.cmdCancel_MouseUp(1);
    // Cancel with 1 as its argument shows the digits of the output path: /9/out2 gives 92.
    EXPECT_EQ(services_.panelText, QStringLiteral("92"));
}

// The list takes the left of the file frame; a column on its right holds, from the top,
// the four folder buttons side by side, the files, remove and clear buttons and the counts.
TEST_F(FrmIntTessupTest, TheFileButtonsStandInAColumnRightOfTheList) {
    frmIntTessup f(&services_);
    testing_support::expectColumnRightOfList(
        f, QStringLiteral("lvwFile"),
        {"cmdFolder", "cmdFiles", "cmdClearSelected", "cmdClear", "lblFiles", "lblLines"});
    // The root buttons stand beside the folder button, in that order.
    const QWidget* before = f.findChild<QWidget*>(QStringLiteral("cmdFolder"));
    for (const char* name : {"cmdRoot", "cmdRoot2", "cmdRoot3"}) {
        const QWidget* w = f.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        // Positions are mapped to the form, so they compare even if the parents differ. A button
        // must start at or past the right edge of the one before: with x 10 and width 20 that is
        // 30 or more.
        EXPECT_GT(w->mapTo(&f, QPoint(0, 0)).x(), before->mapTo(&f, QPoint(0, 0)).x() + before->width() - 1)
            << name;
        EXPECT_EQ(w->mapTo(&f, QPoint(0, 0)).y(), before->mapTo(&f, QPoint(0, 0)).y()) << name;
        // Moves the reference on, so each root button is measured against its direct neighbour.
        before = w;
    }
}

TEST_F(FrmIntTessupTest, BusyRefusesCancelAndRender) {
    frmIntTessup f(&services_);
    f.show();
    QApplication::processEvents();
    // The flag is set by hand to put the window in the state of a running job, in which cancel
    // must not close it.
    f.busyFlag() = true;
    f.cmdCancel_MouseUp(0);
    // Handles pending events first, so a close that was merely delayed would be noticed by the
    // check.
    QApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
    // Has to be cleared before the second cancel, which would otherwise be refused as well.
    f.busyFlag() = false;
    if (qEnvironmentVariableIsSet("QC_RENDER")) f.grab().save(QStringLiteral("/tmp/frmIntTessup.png"));
    f.cmdCancel_MouseUp(0);
    QApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
}

}  // namespace test_frm_int_tessup
