// frmFilterBat offscreen: the checks of the run in their order, Esc after the file in hand,
// a second press during a run, the template extraction with its dialog, and what the window
// keeps from one opening to the next.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/frmFilterBat.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_filter_bat {

using testing_support::fileBytes;
using testing_support::putBytes;

using batchfilter::frmFilterBat;

namespace {

// Fourteen single picks, which make one bet. kTwo has two picks in the first match and one in the
// other 13, so 2 x 1 x ... x 1 = 2 bets.
const char* const kOne = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kTwo = "31-1-0-3-1-0-3-1-0-3-1-0-3-1";

// One line of a media file: name, author "a" and picks, parted by tabs and ended by CRLF. Results
// are compared byte for byte with this form.
QByteArray media(const char* name, const char* items) { return QByteArray(name) + "\ta\t" + items + "\r\n"; }

// Every test starts from the design state: no side files, no stored settings of the window.
void freshStart() {
    for (const char* f : {"FilterBat.lst", "FilterBat.txt", "mlst", "alst"})
        QFile::remove(app::SideFile(QString::fromLatin1(f)));
    // A key the window stores but this list lacks would leak into the next test.
    for (const char* k :
         {"FilterBat_txtOutput", "FilterBat_frmPos1", "FilterBat_SortType", "FilterBat_SortDirect",
          "FilterBat_SortFrom", "FilterBat_SortSize", "FilterBat_SortCheck", "FilterBat_SortRangeCheck",
          "FilterBat_chkEntire", "FilterBat_chkOneByOne", "FilterBat_ExtractFile",
          "FilterBat_ComboIndexMedia", "FilterBat_ComboIndexAuthor"})
        settings::DeleteSetting(QString::fromLatin1(k));
}

// Ticks 媒体名称 with ".*": a condition that lets every media through.
void tickName(frmFilterBat& w) { w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(true); }

using testing_support::child;

}  // namespace

// The recorder, the scripted dialogs and the folder belong to the fixture and outlive the windows
// made in the test bodies. A save request with no queued answer counts as a cancelled dialog.
class FrmFilterBatTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    // The name condition, bet counts 32-256, and two listed files: a 1-bet and a 2-bet media,
    // then two 1-bet media.
    void setUpExtraction(frmFilterBat& w) {
        tickName(w);
        // Only the text is set and the condition stays unticked, so the 1-bet and 2-bet media
        // still pass. The extraction takes the 32 from this text for its template names.
        w.conditions()->box(QStringLiteral("注数范围"))->setText("32-256");
        putBytes(dir.path() + "/1.txt", media("a", kOne) + media("b", kTwo));
        // Three of the four media share the picks of kOne, which gives the counts 3 and 1 when
        // both files are read.
        putBytes(dir.path() + "/2.txt", media("c", kOne) + media("d", kOne));
        w.fileList()->addPaths({dir.path() + "/1.txt", dir.path() + "/2.txt"}, false);
    }
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    QTemporaryDir dir;
};

// Removes one obstacle at a time and presses again, so each message shows which check comes next:
// condition, files, output mode, then the number texts.
TEST_F(FrmFilterBatTest, TheChecksOfTheRunInTheirOrder) {
    frmFilterBat w(&main);
    const QString out = dir.path() + "/out";
    w.output()->setText(out);
    // No condition and no file: the condition's message.
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("未设置过滤条件，或过滤条件设置错误。"));
    tickName(w);
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
    putBytes(dir.path() + "/m.txt", media("a", kOne));
    w.fileList()->addPaths({dir.path() + "/m.txt"}, false);
    // Condition and file are now in order, so having both output modes off is the only thing left
    // to complain about.
    child<QCheckBox>(w, "chkEntire")->setChecked(false);
    child<QCheckBox>(w, "chkOneByOne")->setChecked(false);
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未勾选输出方式(整体/逐条)。"));
    EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));
    EXPECT_FALSE(QFileInfo::exists(out));  // nothing was made before the checks passed

    // A bet-count text beyond a Long, its switch off: the run reports the overflow.
    child<QCheckBox>(w, "chkEntire")->setChecked(true);
    // 99999999999 is above 2147483647, the largest 32-bit value. The text is read even though its
    // condition is not ticked, and the run must end before any progress starts.
    w.conditions()->box(QStringLiteral("注数范围"))->setText("99999999999");
    w.cmdFilter();
    EXPECT_NE(main.panelText, QStringLiteral("批量媒体过滤完毕"));
    EXPECT_EQ(main.panelText, QStringLiteral("溢出"));
    EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));
    // A readable range lets the run go on. The 1-bet media lies outside 128 to 2048 and is still
    // written, because the condition is not ticked.
    w.conditions()->box(QStringLiteral("注数范围"))->setText("128,2048");

    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤完毕"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:1:1: 批量媒体过滤 ")));
    // The number in brackets is how many media passed, here 1, and the line comes out unchanged.
    EXPECT_EQ(fileBytes(out + "/过滤_m(1).txt"), media("a", kOne));
    EXPECT_FALSE(child<QLabel>(w, "lblProgress")->isVisible());
    // A flag left set would make later presses be ignored.
    EXPECT_FALSE(w.busy());
}

// The key event is posted before the run starts and waits in the queue until the run processes
// messages, so no second thread is needed.
TEST_F(FrmFilterBatTest, EscStopsAfterTheFileInHand) {
    frmFilterBat w(&main);
    tickName(w);
    QStringList paths;
    for (const char* n : {"/1.txt", "/2.txt", "/3.txt"}) {
        // Three lines per file, because the run first lets messages in after the second; a shorter
        // file 1 could be finished before Esc is seen.
        putBytes(dir.path() + n, media("a", kOne) + media("b", kTwo) + media("c", kOne));
        paths << dir.path() + n;
    }
    w.fileList()->addPaths(paths, false);
    // With only the whole-file output on, one input gives one result file, which makes the count
    // of written files in the status easy to check.
    child<QCheckBox>(w, "chkOneByOne")->setChecked(false);
    // Esc arrives while file 1 is read (the run lets messages in after its second line).
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.cmdFilter();
    // File 1 is completed with all three of its media, although Esc came while it was being read.
    // No output folder is set, so the result lies beside the input.
    EXPECT_TRUE(QFile::exists(dir.path() + "/过滤_1(3).txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/过滤_2(3).txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/过滤_3(3).txt"));
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤完毕（已停止：已写出1个文件）"));
}

// One file's failure must not end the run: x fails, y is still written, and the final status
// carries both the number of failures and the reason.
TEST_F(FrmFilterBatTest, AFileThatFailsIsCountedInTheFinalStatus) {
    frmFilterBat w(&main);
    tickName(w);
    putBytes(dir.path() + "/in/x.txt", media("a", kOne));
    putBytes(dir.path() + "/in/y.txt", media("a", kOne));
    // A plain file stands where the one-by-one output needs a folder named x, so creating that
    // folder fails.
    putBytes(dir.path() + "/out/x", "a file where the folder of x's media should go");
    w.fileList()->addPaths({dir.path() + "/in/x.txt", dir.path() + "/in/y.txt"}, false);
    w.output()->setText(dir.path() + "/out");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤完毕，1 个文件处理失败。无法创建文件夹：") +
                                  dir.path() + QStringLiteral("/out/x（文件已存在）"));
    // y comes after x in the list, so its result shows that the run went on past the failure.
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/过滤_y(1).txt"));
}

// The run works on the files and the condition as they were when it started, so edits made in the
// window meanwhile must not change its result.
TEST_F(FrmFilterBatTest, ASecondPressDuringARunIsIgnored) {
    frmFilterBat w(&main);
    tickName(w);
    QStringList paths;
    for (const char* n : {"/1.txt", "/2.txt"}) {
        putBytes(dir.path() + n, media("a", kOne) + media("b", kTwo) + media("c", kOne));
        paths << dir.path() + n;
    }
    w.fileList()->addPaths(paths, false);
    child<QCheckBox>(w, "chkOneByOne")->setChecked(false);
    int presses = 0;
    // Queued before the run and fired from inside it, when it processes events; the captured
    // locals are still alive then.
    QTimer::singleShot(0, &w, [&] {
        // Mid-run: the list and the condition change, and both commands are pressed again.
        w.fileList()->clearList();
        w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(false);
        // Both commands must return at once while a run is on. Otherwise they would start a nested
        // run over the emptied list.
        w.cmdFilter();
        w.cmdExtract();
        ++presses;
    });
    w.cmdFilter();
    // Shows that the lambda really ran during cmdFilter, as nothing else in this test turns the
    // event loop.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(main.calls.filter("StartProgress").size(), 1);
    // The extraction was turned away before it even asked for a file name.
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    // The list was cleared and the condition unticked in mid-run, yet the run kept its own copies
    // of both.
    EXPECT_EQ(w.lastFiles(), paths);
    EXPECT_TRUE(w.lastCondition().FilterOK());
    EXPECT_TRUE(QFile::exists(dir.path() + "/过滤_1(3).txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/过滤_2(3).txt"));
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤完毕"));
}

// The stored value is the index in the list, counted from 0: 12 is the last valid one and 13 falls
// back to the first entry.
TEST_F(FrmFilterBatTest, StoredSortTypeOutOfRangeSelectsTheFirstKey) {
    settings::SaveSetting("FilterBat_SortType", "13");
    {
        frmFilterBat w(&main);
        EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentText(), QStringLiteral("注数"));
    }
    // The first window is already destroyed here, so nothing it saves can replace this value.
    settings::SaveSetting("FilterBat_SortType", "12");
    frmFilterBat w(&main);
    EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentText(), QStringLiteral("首选、次选、末选"));
    // The sort key is the list index plus one, so index 12 gives 13; 0 is kept for no sorting.
    EXPECT_EQ(w.selection().sortKey, 13);
    child<QCheckBox>(w, "chkSort")->setChecked(false);
    EXPECT_EQ(w.selection().sortKey, 0);
    // A slice text that is not a number leaves the slice out.
    child<QLineEdit>(w, "txtFrom")->setText("x");
    // A bad start clears the size too, so the slice is left out as a whole.
    EXPECT_EQ(w.selection().first, 0);
    EXPECT_EQ(w.selection().size, 0);
}

// The stored text is compared exactly, not as a number: "1.0" and " 1" would both convert to 1 and
// still give ascending order.
TEST_F(FrmFilterBatTest, StoredDirectionIsReadFromZeroOrOneOnly) {
    struct Case {
        const char* stored;
        bool descending;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"0", false}, Case{"1.0", false}, Case{" 1", false}, Case{"2", false}}) {
        settings::SaveSetting("FilterBat_SortDirect", c.stored);
        // A new window for each case, because the stored direction is taken up when the window is
        // built.
        frmFilterBat w(&main);
        EXPECT_EQ(child<QRadioButton>(w, "optSort_1")->isChecked(), c.descending) << c.stored;
        // The other button must hold the opposite state, so exactly one of the two is on.
        EXPECT_NE(child<QRadioButton>(w, "optSort_0")->isChecked(), c.descending) << c.stored;
    }
}

TEST_F(FrmFilterBatTest, TheTemplateNameIsReadWhenTheLinesAreBuilt) {
    frmFilterBat w(&main);
    tickName(w);
    QLineEdit* stakes = w.conditions()->box(QStringLiteral("注数范围"));
    // This text is in the box when the command starts; the result must not show its 32.
    stakes->setText("32-256");
    putBytes(dir.path() + "/1.txt", media("a", kOne) + media("b", kTwo));
    putBytes(dir.path() + "/2.txt", media("c", kOne));
    w.fileList()->addPaths({dir.path() + "/1.txt", dir.path() + "/2.txt"}, false);
    const QString target = dir.path() + "/t.txt";
    dialogs.queueSave(target);
    // The box is edited while the command works on the files.
    QTimer::singleShot(0, &w, [&] { stakes->setText("64,512"); });
    w.cmdExtract();
    bool ok = false;
    // The names carry 64, from the edited text. The picks of a and c are equal and make one line
    // with count 2; b alone gives count 1.
    EXPECT_EQ(text::readText(target, &ok), QStringLiteral("媒体模板64\t2\t") + kOne + "\r\n" +
                                               QStringLiteral("媒体模板64\t1\t") + kTwo + "\r\n");
}

// Four presses on one window: a cancelled dialog, a full extraction, one stopped by Esc, and one
// that selects nothing. Later steps rely on the file and the setting left by the earlier ones.
TEST_F(FrmFilterBatTest, Extraction) {
    frmFilterBat w(&main);
    setUpExtraction(w);

    // A cancelled dialog: nothing read, nothing written, no message.
    main.calls.clear();
    // No answer is queued, so this request comes back as cancelled.
    w.cmdExtract();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("媒体数据保存为"));
    EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);
    EXPECT_TRUE(main.calls.isEmpty());

    const QString target = dir.path() + "/t.txt";
    dialogs.queueSave(target);
    w.cmdExtract();
    // The chosen path is stored at once, and the next dialog opens on it.
    EXPECT_EQ(settings::GetSetting("FilterBat_ExtractFile"), target);
    EXPECT_TRUE(QFile::exists(target));
    // Four media were read but only two different sets of picks, and the message counts the
    // templates.
    EXPECT_EQ(main.panelText, QStringLiteral("媒体数据提取完毕，提取媒体数据：2条。"));

    // The dialog starts at the file chosen last.
    dialogs.queueSave(target);
    // Esc while file 1 is read: what was gathered is written.
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.cmdExtract();
    EXPECT_EQ(dialogs.saveRequests.last().fileName, target);
    EXPECT_EQ(main.panelText,
              QStringLiteral("媒体数据提取完毕，提取媒体数据：2条。（已停止：已写出1个文件）"));
    bool ok = false;
    // Only file 1 was read, so kOne counts 1 and not 3. The old content of the target is replaced,
    // not added to.
    EXPECT_EQ(text::readText(target, &ok), QStringLiteral("媒体模板32\t1\t") + kOne + "\r\n" +
                                               QStringLiteral("媒体模板32\t1\t") + kTwo + "\r\n");

    // Nothing selected: no file, the message.
    w.conditions()->box(QStringLiteral("注数范围"))->setText("100,200");
    // Now the condition is ticked and the range counts: the media hold 1 or 2 bets, none lies
    // within 100 to 200, and nothing is selected.
    w.conditions()->check(QStringLiteral("注数范围"))->setChecked(true);
    const QString none = dir.path() + "/none.txt";
    dialogs.queueSave(none);
    w.cmdExtract();
    // The file was chosen in the dialog, but it must not be created when there is nothing to
    // write.
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(main.panelText, QStringLiteral("没有符合条件的媒体数据。"));
}

TEST_F(FrmFilterBatTest, TheExtractedFileHoldsTheCountedTemplates) {
    frmFilterBat w(&main);
    setUpExtraction(w);
    const QString target = dir.path() + "/t.txt";
    dialogs.queueSave(target);
    w.cmdExtract();
    const QString expected =
        QStringLiteral("媒体模板32\t3\t") + kOne + "\r\n" + QStringLiteral("媒体模板32\t1\t") + kTwo + "\r\n";
    bool ok = false;
    // kOne comes from a, c and d across both files, so equal picks are counted over the whole list
    // and not per file.
    EXPECT_EQ(text::readText(target, &ok), expected);
}

// The first window changes the controls and closes; then the side files and settings are checked,
// and a second window must show the same state.
TEST_F(FrmFilterBatTest, WhatTheWindowKeeps) {
    {
        frmFilterBat w(&main);
        w.show();
        tickName(w);
        w.conditions()->box(QStringLiteral("胜局"))->setText("2,9");
        w.conditions()->check(QStringLiteral("胜局"))->setChecked(true);
        QComboBox* author = w.conditions()->combo(QStringLiteral("媒体作者"));
        author->setEditText("abc");
        // Adds the typed text to the list behind the box. The list held only ".*", so the new
        // entry gets index 1; without this step the next line would select nothing.
        w.conditions()->rememberPattern(author);
        author->setCurrentIndex(1);
        child<QComboBox>(w, "cboSort")->setCurrentIndex(4);
        child<QRadioButton>(w, "optSort_1")->setChecked(true);
        child<QLineEdit>(w, "txtFrom")->setText("3");
        child<QLineEdit>(w, "txtSize")->setText("7");
        child<QCheckBox>(w, "chkRange")->setChecked(false);
        child<QCheckBox>(w, "chkOneByOne")->setChecked(false);
        // Two blanks in front and one behind, with a full-width space before the last.
        // QString::trimmed would cut that one too, so the window has to cut plain blanks only.
        w.output()->setText("  " + dir.path() + QStringLiteral("\u3000 "));
        w.close();
    }
    bool ok = false;
    const QString cond = text::readText(app::SideFile("FilterBat.txt"), &ok);
    ASSERT_TRUE(ok);
    // The file holds 14 lines with no line break after the last; a trailing break would make the
    // split give 15 parts.
    EXPECT_EQ(cond.split("\r\n").size(), 14);
    EXPECT_FALSE(cond.endsWith("\r\n"));
    EXPECT_TRUE(QFile::exists(app::SideFile("mlst")));
    // The pattern list, unlike the condition file, ends with a line break.
    EXPECT_EQ(text::readText(app::SideFile("alst"), &ok), QStringLiteral(".*\r\nabc\r\n"));
    EXPECT_EQ(settings::GetSetting("FilterBat_ComboIndexAuthor"), "1");
    // Blanks are cut, the full-width space stays.
    EXPECT_EQ(settings::GetSetting("FilterBat_txtOutput"), dir.path() + QStringLiteral("\u3000"));

    frmFilterBat w(&main);
    EXPECT_TRUE(w.conditions()->check(QStringLiteral("媒体名称"))->isChecked());
    EXPECT_TRUE(w.conditions()->check(QStringLiteral("胜局"))->isChecked());
    EXPECT_EQ(w.conditions()->box(QStringLiteral("胜局"))->text(), "2,9");
    // Needs both stored parts: the list from alst and the index 1 from the settings.
    EXPECT_EQ(w.conditions()->combo(QStringLiteral("媒体作者"))->currentText(), "abc");
    EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentIndex(), 4);
    EXPECT_TRUE(child<QRadioButton>(w, "optSort_1")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtFrom")->text(), "3");
    EXPECT_EQ(child<QLineEdit>(w, "txtSize")->text(), "7");
    EXPECT_FALSE(child<QCheckBox>(w, "chkRange")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkEntire")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkOneByOne")->isChecked());
    EXPECT_EQ(w.output()->text(), dir.path() + QStringLiteral("\u3000"));
}

TEST_F(FrmFilterBatTest, Renders) {
    frmFilterBat w(&main);
    // The window is never shown here, so it is given its proper size before the picture is taken.
    w.adjustSize();
    const QImage img = w.grab().toImage();
    EXPECT_FALSE(img.isNull());
    using testing_support::expectShown;
    expectShown(w, img, "fraSort", QStringLiteral(" 媒体排序 "));
    expectShown(w, img, "chkSort", QStringLiteral("排序，按："));
    expectShown(w, img, "lblSort_0", QStringLiteral("条开始，连续选取"));
    expectShown(w, img, "chkEntire", QStringLiteral("整体输出"));
    expectShown(w, img, "chkOneByOne", QStringLiteral("逐条输出"));
    // The picture is saved only when QC_FRAME_SHOTS names a folder, so an ordinary run leaves no
    // image behind.
    const QString shots = qEnvironmentVariable("QC_FRAME_SHOTS");
    if (!shots.isEmpty()) img.save(shots + "/frmFilterBat.png");
}

}  // namespace test_frm_filter_bat
