// The batch cover tool offscreen: the combination modes following the file count, a
// combination cover through the window (names, progress, the run guard), the batch split
// with both output choices, the captions of its panel and its settings.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/cover/CoverPanel.h"
#include "tools/cover/CoverState.h"
#include "tools/cover/frmCoverEx.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MatchChoice.h"

namespace test_frm_cover_ex {

using namespace cover;

namespace {

// Every key that these tests must forget between runs. A new setting of the window belongs here as
// well, or its value leaks from one test into the next.
const char* const kKeys[] = {
    "MediaCoverEx_Games",         "MediaCoverEx_txtOutput",      "MediaCoverEx_optOutput",
    "MediaCoverEx_txtRange",      "MediaCoverEx_txtMoney",       "MediaCoverEx_chkRepeat",
    "MediaCoverEx_chkGamesX",     "MediaCoverEx_txtRangeCombo",  "MediaCoverEx_txtMoneyCombo",
    "MediaCoverEx_txtRangeFinal", "MediaCoverEx_txtMoneyFinal",  "MediaCoverEx_txtFileCombo",
    "MediaCoverEx_optCombo",      "MediaCoverEx_optFinal",       "MediaCoverEx_chkComboKeep",
    "MediaCoverEx_ColumnHeaders", "MediaCoverEx_cboX_ListIndex", "MediaCoverEx_frmPos3"};

void freshStart() {
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
    // The same list file as that of the other cover window, so files left there would turn up in
    // this one.
    QFile::remove(app::SideFile(QStringLiteral("MediaCover.lst")));
    SharedCoverState() = CoverState{};
}

// Each file holds one medium. On matches 1 and 2 the even files admit 33 and 13, the odd ones 33
// and 31, so 33 is common to all of them.
QStringList mediaFiles(const QString& dir, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString p = dir + QStringLiteral("/f%1.txt").arg(i);
        testing_support::putBytes(
            p, i % 2 ? "m\tx\t3-31-3-3-3-3-3-3-3-3-3-3-3-3\r\n" : "m\tx\t31-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
        out << p;
    }
    return out;
}

QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

TEST(FrmCoverEx, ModesFollowTheFileCountAndTheStoredIndexStandsInForAMissingChoice) {
    freshStart();
    QTemporaryDir tmp;
    // Stored before the window is built. The index is not applied until there are modes to choose
    // from.
    settings::SaveSetting(QStringLiteral("MediaCoverEx_cboX_ListIndex"), QStringLiteral("1"));
    RecordingMainServices main;
    frmCoverEx w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("批量媒体覆盖与拆分工具"));
    // The panel's own captions in this window.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdFiles"))->text(), QStringLiteral("<= 文件"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdFolder"))->text(), QStringLiteral("<= 文件夹"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdExportList"))->text(), QStringLiteral("导出清单"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdMoney"))->text(), QStringLiteral("选 择"));
    EXPECT_EQ(w.panel()->files()->listFilePath(), app::SideFile(QStringLiteral("MediaCover.lst")));

    const QStringList files = mediaFiles(tmp.path(), 5);
    // With n files the modes run from 2 to n - 1 at a time, so two files offer none.
    w.panel()->files()->addPaths(files.mid(0, 2), false);
    w.rebuildModes();
    EXPECT_EQ(w.cboX()->count(), 0);
    // A match is ticked so that the refusal is about the missing mode and not about the matches.
    w.panel()->games()->box(0)->setChecked(true);
    w.cmdCombo();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未选择组合方式，或组合方式设置错误。"));
    w.panel()->files()->addPaths(files.mid(2), false);
    // Called by hand after addPaths. The removal and the clearing further down rebuild the modes
    // by themselves.
    w.rebuildModes();
    EXPECT_EQ(items(w.cboX()),
              (QStringList{QStringLiteral("5 选 2"), QStringLiteral("5 选 3"), QStringLiteral("5 选 4")}));
    EXPECT_EQ(w.cboX()->currentIndex(), 1);  // the stored index
    // Removing a file rebuilds the modes and keeps the chosen index where it still exists.
    w.cboX()->setCurrentIndex(2);
    w.panel()->files()->selectRow(4);
    w.panel()->files()->removeSelected();
    EXPECT_EQ(items(w.cboX()), (QStringList{QStringLiteral("4 选 2"), QStringLiteral("4 选 3")}));
    // Index 2 was chosen, but four files offer two modes. The choice falls back to the first one,
    // not to the stored index 1, because something had been chosen.
    EXPECT_EQ(w.cboX()->currentIndex(), 0);
    w.panel()->files()->clearList();
    EXPECT_EQ(w.cboX()->count(), 0);
    // The emptied box has no choice: the stored index stands in again, not the first mode.
    w.panel()->files()->addPaths(files, false);
    w.rebuildModes();
    EXPECT_EQ(w.cboX()->currentIndex(), 1) << "the stored index stands in whenever nothing is chosen";
    // Differs from the stored 1, so the value read after closing must have been written by the
    // window.
    w.cboX()->setCurrentIndex(0);
    w.close();
    EXPECT_EQ(settings::GetSetting(QStringLiteral("MediaCoverEx_cboX_ListIndex")), QStringLiteral("0"));
    freshStart();
}

TEST(FrmCoverEx, TwelveFilesThreeAtATimeWriteTheirIntermediatesAndTheFinalFile) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCoverEx w(&main);
    w.panel()->files()->addPaths(mediaFiles(tmp.path(), 12), false);
    // Needed before an index can be set; index 1 is three at a time.
    w.rebuildModes();
    w.cboX()->setCurrentIndex(1);  // 12 选 3
    w.panel()->games()->box(0)->setChecked(true);
    w.panel()->games()->box(1)->setChecked(true);
    // A separate folder keeps the twelve media files out of the count below.
    QDir().mkpath(tmp.path() + QStringLiteral("/out"));
    w.txtFileCombo()->setText(tmp.path() + QStringLiteral("/out/pick.txt"));
    // There are 220 combinations. 33 lies in all of them, 31 and 13 in 200 each, because 20
    // combinations draw from the six files that lack the code. The range has to reach 220 to keep
    // 33.
    w.txtRangeFinal()->setText(QStringLiteral("1-220"));
    w.cmdCombo();
    // 220 combinations and one more step make 221, the same as the number of files written: 220
    // intermediates and the final one.
    EXPECT_EQ(main.calls.filter(QStringLiteral("StartProgress:221:1:媒体组合覆盖")).size(), 1);
    const QStringList names = QDir(tmp.path() + QStringLiteral("/out")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 221);
    // The file numbers are padded to the width of the largest, here two digits, and the names of
    // the combinations differ by them.
    EXPECT_TRUE(names.contains(QStringLiteral("pick_01,02,03.txt")));
    EXPECT_TRUE(names.contains(QStringLiteral("pick_10,11,12.txt")));
    EXPECT_TRUE(names.contains(QStringLiteral("pick.txt")));
    // 33, 31 and 13 over matches 1 and 2, each passing in every combination that covers it.
    EXPECT_EQ(main.panelText, QStringLiteral("媒体组合覆盖完毕，保存单注：3注。"));
    EXPECT_EQ(testing_support::fileBytes(tmp.path() + QStringLiteral("/out/pick.txt")),
              QByteArray("33************\r\n31************\r\n13************\r\n"));
    w.close();
    freshStart();
}

// The close box while a folder's files are added to the list is refused and says why on the
// status line.
TEST(FrmCoverEx, TheCloseBoxWhileAFolderIsAddedSaysWhyItIsRefused) {
    freshStart();
    QTemporaryDir tmp;
    // The returned list is not needed; the files just have to lie in the folder that the dialog
    // will answer with.
    mediaFiles(tmp.path(), 3);
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    dialogs.queueFolder(tmp.path());
    frmCoverEx w(&main);
    w.show();
    QString said;
    bool tried = false;
    // Fires while cmdFolder below is adding files, which is when the window counts as busy.
    QTimer::singleShot(0, &w, [&] {
        tried = true;
        EXPECT_TRUE(w.busy());
        // A plain close() sends an event that is not marked as coming from the user. The flag
        // makes this one look like a click on the close box.
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);  // the user's close box
        // event() is protected in QWidget but public in QObject, hence the cast.
        static_cast<QObject*>(&w)->event(&e);
        // Read at once, since the rest of the folder run may write to the status line again.
        said = main.panelText;
    });
    w.panel()->cmdFolder(0);
    ASSERT_TRUE(tried);
    EXPECT_EQ(said, w.busyCloseText());
    EXPECT_TRUE(w.isVisible());
    // The refused close did not cut the work short: all three files arrived.
    EXPECT_EQ(w.panel()->files()->GetListFiles().size(), 3);
    w.close();
    freshStart();
}

TEST(FrmCoverEx, NineFilesAndTheRunGuard) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCoverEx w(&main);
    w.show();
    w.panel()->files()->addPaths(mediaFiles(tmp.path(), 9), false);
    w.rebuildModes();
    w.cboX()->setCurrentIndex(1);  // 9 选 3
    w.panel()->games()->box(0)->setChecked(true);
    w.txtFileCombo()->setText(tmp.path() + QStringLiteral("/pick.txt"));
    bool tried = false;
    // Both commands of the window are tried from inside a running combination, then cancel; none
    // may start a run or close it.
    QTimer::singleShot(0, &w, [&] {
        tried = true;
        EXPECT_TRUE(w.busy());
        w.cmdCombo();
        w.cmdResolve();
        w.cancel();
    });
    w.cmdCombo();
    EXPECT_TRUE(tried);
    // Any second entry would mean that one of the inner commands got through.
    EXPECT_EQ(main.calls.filter(QStringLiteral("StartProgress")).size(), 1);
    EXPECT_TRUE(w.isVisible());
    // With nine files one digit is enough, so the numbers are not padded.
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/pick_1,5,9.txt")));
    w.close();
    freshStart();
}

TEST(FrmCoverEx, BatchSplitBesideEachFileOrIntoOneFolder) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCoverEx w(&main);
    w.cmdResolve();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体文件列表为空。"));
    const QString week = tmp.path() + QStringLiteral("/m/week.txt");
    // The first medium has 2 × 2 × 2 = 8 bets, from matches 1, 13 and 14, and the second 2 × 3 × 2
    // = 12. These numbers return in the brackets of the file names.
    testing_support::putBytes(week,
                              "a\tx\t31-1-0-3-1-0-3-1-0-3-1-0-31-30\r\n"
                              "b\tx\t31-1-0-3-1-0-3-1-0-3-1-0-310-30\r\n");
    w.panel()->files()->addPaths({week}, false);
    w.cmdResolve();
    EXPECT_EQ(main.panelText, QStringLiteral("复式拆分单注完毕。"));
    EXPECT_EQ(main.calls.filter(QStringLiteral("StartProgress:2:1:批量复式拆分单注")).size(), 1);
    // By default the output goes into a folder beside the media file, named after it, with one
    // file per medium.
    EXPECT_EQ(QDir(tmp.path() + QStringLiteral("/m/week")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("week_1(8).txt"), QStringLiteral("week_2(12).txt")}));
    // The second choice collects everything under one folder, so an empty folder box is refused.
    w.optOutput(1)->setChecked(true);
    w.txtOutput()->setText(QString());
    w.cmdResolve();
    EXPECT_EQ(main.panelText, QStringLiteral("单注集输出文件夹设置错误。"));
    // The blanks around the path are dropped when it is used, and the missing folders are created.
    // Each media file still gets its own subfolder, here week.
    w.txtOutput()->setText(QStringLiteral(" ") + tmp.path() + QStringLiteral("/new/place "));
    w.cmdResolve();
    EXPECT_EQ(main.panelText, QStringLiteral("复式拆分单注完毕。"));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/new/place/week/week_2(12).txt")));
    w.close();
    // The window's own settings come back.
    frmCoverEx again(&main);
    EXPECT_TRUE(again.optOutput(1)->isChecked());
    // The text comes back with its blanks, so the trimming touches the path in use and not the box
    // or the setting.
    EXPECT_EQ(again.txtOutput()->text(), QStringLiteral(" ") + tmp.path() + QStringLiteral("/new/place "));
    again.close();
    freshStart();
}

// The save-as picker of the combination output starts from the box's own text and the first
// file type each time, whatever was chosen the time before.
TEST(FrmCoverEx, TheOutputPickerStartsFromTheBoxAndTheFirstFileType) {
    freshStart();
    QTemporaryDir tmp;
    const QString chosen = tmp.path() + QStringLiteral("/all.dat");
    testing_support::putBytes(chosen, "x");
    ui::ScriptedDialogService dialogs;
    RecordingMainServices main;
    frmCoverEx w(&main);
    // Emptied so that the text checked next can come from nothing but the picker.
    w.txtFileCombo()->clear();
    dialogs.queueSave(chosen, 1);  // the second type, 所有文件
    w.cmdBrowseCombo();
    EXPECT_EQ(w.txtFileCombo()->text(), chosen);
    struct Case {
        QString box;
    };
    // The empty box comes first, right after a choice, when a remembered name or file type would
    // show up in the request.
    for (const Case& c : {Case{QString()}, Case{tmp.path() + QStringLiteral("/typed.txt")}}) {
        w.txtFileCombo()->setText(c.box);
        dialogs.queueSave(ui::FileDialogResult{});
        w.cmdBrowseCombo();
        const ui::FileDialogRequest& q = dialogs.saveRequests.back();
        EXPECT_EQ(q.fileName, c.box);
        // The earlier choice was made with type 1, so 0 here means that it was not carried over.
        EXPECT_EQ(q.filterIndex, 0) << c.box.toStdString();
        EXPECT_EQ(q.title, QStringLiteral("组合覆盖结果保存为"));
        EXPECT_TRUE(q.overwritePrompt);
        EXPECT_EQ(w.txtFileCombo()->text(), c.box);  // a cancel changes nothing
    }
    w.close();
    freshStart();
}

}  // namespace test_frm_cover_ex
