// frmFilterCorvel offscreen: the checks of the runs in their order, the rows that 批量选取 and
// 批量统计 fill, the custom selection with a modifier, a stored negative count, a failed file
// in the final status, and what the window keeps from one opening to the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/vb/VbError.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/frmFilterCorvel.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_filter_corvel {

using batchfilter::frmFilterCorvel;

namespace {

using testing_support::fileBytes;
using testing_support::putBytes;

// Builds one line of a media file: the name, the fixed field a and the items, parted by tabs and
// ended by CR LF. The tests use it both for the input and for the expected output, so a kept line
// has to come back byte for byte.
QByteArray media(const char* name, const char* items) { return QByteArray(name) + "\ta\t" + items + "\r\n"; }

// The items are 14 positions parted by hyphens, and a position may hold several digits. A position
// is a hit when it contains the digit that the result has there, so an entry equal to kKai scores
// 14.
const char* const kKai = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kHit14 = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
// Position 1 holds 1 where kKai has 3, a miss; the last position, 10, still contains the 1 of
// kKai. That makes 13 hits.
const char* const kHit13 = "1-1-0-3-1-0-3-1-0-3-1-0-3-10";
// Positions 1 to 3 miss (0-0-3 against 3-1-0) and so does the last (30 against 1). Positions 4 to
// 13 hit, 310 among them because it contains 3, which makes 10 hits.
const char* const kHit10 = "0-0-3-3-1-0-3-1-0-3-1-0-310-30";

// The settings that freshStart deletes. A key that the window stores but this list lacks would
// live on into the next test, since the window takes its stored values when it is constructed.
const char* const kKeys[] = {
    "FilterCorvel_txtOutput",  "FilterCorvel_txtSelFree",      "FilterCorvel_chkMerge",
    "FilterCorvel_chkSelFree", "FilterCorvel_ComboIndexMedia", "FilterCorvel_ComboIndexAuthor",
    "FilterCorvel_frmPos2",    "FilterCorvel_SortType",        "FilterCorvel_txtTop",
    "FilterCorvel_txtBottom",  "FilterCorvel_SortCheck"};

// Removes the side files and settings so that a window constructed afterwards shows its defaults.
// It runs before and after each test, and a file that does not exist is no problem: QFile::remove
// returns false and the result is ignored.
void freshStart() {
    for (const char* f : {"FilterCorvel.lst", "FilterCorvel.txt", "mlst", "alst"})
        QFile::remove(app::SideFile(QString::fromLatin1(f)));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Gives the run a valid condition that drops nothing. With no history the pattern of 媒体名称 is .*,
// which matches any name, so the tests can foretell the output from the counts and the order
// alone.
void tickName(frmFilterCorvel& w) { w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(true); }

using testing_support::child;

// Reads the four result cells of one row as shown: the average hits of the front part, those of
// the back part, their difference, and the joint average. The row must exist, because topLevelItem
// gives null beyond the last one and the pointer is used unchecked.
QStringList rowCells(const frmFilterCorvel& w, int row) {
    QStringList out;
    const QTreeWidgetItem* it = w.fileList()->view()->topLevelItem(row);
    for (int c = 2; c <= 5; ++c) out << it->text(c);
    return out;
}

// A press and a release of the left button over `w` with the given modifiers held.
void clickWith(QWidget* w, Qt::KeyboardModifiers mods) {
    // A point just inside the widget's corner, so that the release counts as being over the
    // button.
    const QPointF p(3, 3);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
    // sendEvent delivers at once and returns after the handler does. A run started by the release
    // is therefore finished when clickWith returns, and the tests can look at its files directly.
    QApplication::sendEvent(w, &down);
    // For a release Qt leaves the released button out of the held buttons, hence NoButton here
    // while the press has LeftButton.
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &up);
}

}  // namespace

// Gives each test its own folder with in/h.txt, whose three media a, b and c score 14, 13 and 10
// hits against the result that main hands out. Tests that set no output folder find their output
// beside the input.
class FrmFilterCorvelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a test constructs its window, which reads the settings and side files
        // at that moment.
        freshStart();
        model::ResetIssueTable();
        // ExpectBasis is shared by the whole process, so its value is kept here and put back in
        // TearDown. Without that, later tests in the same program would run with 3.
        saved_ = model::ExpectBasis;
        model::ExpectBasis = 3;
        // The averages in the rows are worked out against this text; a test that changes it
        // changes what the runs can count.
        main.resultText = QString::fromLatin1(kKai);
        putBytes(dir.path() + "/in/h.txt", media("a", kHit14) + media("b", kHit13) + media("c", kHit10));
    }
    void TearDown() override {
        freshStart();
        model::ExpectBasis = saved_;
    }
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    QTemporaryDir dir;
    // The value of model::ExpectBasis from before the test, held between SetUp and TearDown.
    int32_t saved_ = 0;
};

// Puts one obstacle after another in the way of both commands and clears them one by one. Each
// message proves that the earlier checks passed and that this one comes next: condition, files, a
// count of zero, a count that is no number.
TEST_F(FrmFilterCorvelTest, TheChecksOfTheRunsInTheirOrder) {
    frmFilterCorvel w(&main);
    const QString out = dir.path() + "/out";
    w.output()->setText(out);
    for (const bool stat : {false, true}) {
        // Both commands share the same checks, so the loop runs one body for 批量选取 and then for
        // 批量统计.
        const auto press = [&] { stat ? w.cmdStat() : w.cmdFilter(); };
        // Undoes what the first pass left behind. Without these two lines the second pass would
        // start with a condition and a file and miss the first two messages.
        w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(false);
        w.fileList()->clearList();
        press();  // no condition and no file: the condition's message
        EXPECT_EQ(main.panelText, QStringLiteral("未设置过滤条件，或过滤条件设置错误。"));
        tickName(w);
        press();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
        w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
        child<QLineEdit>(w, "txtTop")->setText("0");
        press();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体选取条数不能设置为零。"));
        // The front count is put right before the back count is emptied, so the next message can
        // come from the empty box alone.
        child<QLineEdit>(w, "txtTop")->setText("100");
        child<QLineEdit>(w, "txtBottom")->setText("");
        press();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体选取条数设置错误。"));
        // Restored so that the second pass begins with valid counts and meets the checks in the
        // same order.
        child<QLineEdit>(w, "txtBottom")->setText("100");
        // Joining the recorded calls makes this a search for the name in all of them, whatever
        // arguments follow it.
        EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));
        EXPECT_FALSE(QFileInfo::exists(out));  // nothing was made before the checks passed
    }
    w.fileList()->clearList();
    // The last message on the panel was the one about the counts, so this text can come only from
    // the custom selection, which makes its own check for an empty list.
    w.cmdSelect(0);
    EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
}

TEST_F(FrmFilterCorvelTest, ABoundBeyondALongStopsTheRunWithTheOverflowText) {
    frmFilterCorvel w(&main);
    const QString out = dir.path() + "/out";
    w.output()->setText(out);
    tickName(w);
    w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
    // Switched on or off, the box is read, and the run does not go on with one condition fewer.
    for (const bool on : {true, false}) {
        w.conditions()->check(QStringLiteral("注数范围"))->setChecked(on);
        // 99999999999 is above 2147483647, the largest Long, so reading the upper bound raises
        // error 6, whose standard text the panel then shows.
        w.conditions()->box(QStringLiteral("注数范围"))->setText(QStringLiteral("1,99999999999"));
        // Emptied so that the second pass cannot succeed on the text left by the first.
        main.panelText.clear();
        w.cmdFilter();
        EXPECT_EQ(main.panelText, vb::standardDescription(6)) << on;
        EXPECT_FALSE(main.calls.join("|").contains("StartProgress")) << on;
        EXPECT_FALSE(QFileInfo::exists(out)) << on;
    }
}

// With the order of the file kept, the front 2 are a and b and the back 1 is c. The cells follow
// from the hits: (14 + 13) / 2 = 13.5, 10 / 1 = 10, and the difference 3.5.
TEST_F(FrmFilterCorvelTest, SelectionFillsTheRowsAndWritesTheFiles) {
    frmFilterCorvel w(&main);
    tickName(w);
    const QString out = dir.path() + "/out";
    w.output()->setText(out);
    // Sorting off keeps a, b, c in file order; otherwise the front and back parts would depend on
    // the sort key.
    child<QCheckBox>(w, "chkSort")->setChecked(false);
    child<QLineEdit>(w, "txtTop")->setText("2");
    child<QLineEdit>(w, "txtBottom")->setText("1");
    child<QCheckBox>(w, "chkSelFree")->setChecked(true);
    child<QLineEdit>(w, "txtSelFree")->setText("3,1");
    // A file in which no line is a media. It takes part in the progress count, but its row is not
    // filled.
    putBytes(dir.path() + "/in/none.txt", media("x", "not a media"));
    w.fileList()->addPaths({dir.path() + "/in/h.txt", dir.path() + "/in/none.txt"}, false);
    // A mark in the row of the second file. It must still be there after the run, which shows that
    // a file without media leaves its row alone rather than blanking it.
    w.fileList()->view()->topLevelItem(1)->setText(2, "old");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤选取完毕"));
    // The first number is the count of listed files, here 2, and includes the one without media.
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:2:1: 批量媒体选取 ")));
    EXPECT_EQ(rowCells(w, 0), QStringList({"13.5000", "10.0000", "3.5000", ""}));
    EXPECT_EQ(w.fileList()->view()->topLevelItem(1)->text(2), "old");
    // With 合并 ticked the front 2 and the back 1 go into one file, here all three media.
    EXPECT_EQ(fileBytes(out + "/M1.txt"), media("a", kHit14) + media("b", kHit13) + media("c", kHit10));
    EXPECT_EQ(fileBytes(out + "/A1.txt"), media("c", kHit10) + media("a", kHit14));
    EXPECT_FALSE(QFile::exists(out + "/S1.txt"));
    EXPECT_FALSE(child<QLabel>(w, "lblProgress")->isVisible());
    EXPECT_FALSE(w.busy());

    // A result box of another length: the files are written, the rows keep their values.
    QFile::remove(out + "/M1.txt");
    main.resultText = "3103";
    // Without 合并 the front and back parts go to S1.txt and J1.txt, and no M1.txt is made.
    child<QCheckBox>(w, "chkMerge")->setChecked(false);
    w.cmdFilter();
    EXPECT_EQ(rowCells(w, 0), QStringList({"13.5000", "10.0000", "3.5000", ""}));
    EXPECT_TRUE(QFile::exists(out + "/S1.txt"));
    EXPECT_TRUE(QFile::exists(out + "/J1.txt"));
    EXPECT_FALSE(QFile::exists(out + "/M1.txt"));
}

// Uses the same counts as the selection test, but asks for statistics: the cells are filled and
// both folders stay as they were.
TEST_F(FrmFilterCorvelTest, StatisticsWriteNoFileAndShowTheJointAverage) {
    frmFilterCorvel w(&main);
    tickName(w);
    const QString out = dir.path() + "/out";
    // The folder is made beforehand, so the empty listing below speaks of a folder that exists and
    // not of a missing one.
    QDir().mkpath(out);
    w.output()->setText(out);
    child<QCheckBox>(w, "chkSort")->setChecked(false);
    child<QLineEdit>(w, "txtTop")->setText("2");
    child<QLineEdit>(w, "txtBottom")->setText("1");
    // Ticked to show that statistics write no file for the free selection either.
    child<QCheckBox>(w, "chkSelFree")->setChecked(true);
    w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
    w.cmdStat();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体统计完毕"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:1:1: 批量媒体统计 ")));
    // The joint average is taken over the media of both parts, (14 + 13 + 10) / 3 = 12.3333. The
    // mean of the two averages would be 11.75.
    EXPECT_EQ(rowCells(w, 0), QStringList({"13.5000", "10.0000", "3.5000", "12.3333"}));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(dir.path() + "/in").entryList(QDir::Files), QStringList({"h.txt"}));
    child<QCheckBox>(w, "chkMerge")->setChecked(false);
    w.cmdStat();
    // The joint average belongs to 合并. Switched off, the run blanks the cell, which still held
    // 12.3333 from the run before.
    EXPECT_EQ(rowCells(w, 0), QStringList({"13.5000", "10.0000", "3.5000", ""}));
}

TEST_F(FrmFilterCorvelTest, StoredNegativeBackCountTakesTheFrontOnly) {
    // Saved before the window is constructed, as it reads its settings then. A back count of -1
    // passes the checks, unlike zero or an empty box.
    settings::SaveSetting(QStringLiteral("FilterCorvel_txtBottom"), QStringLiteral("-1"));
    settings::SaveSetting(QStringLiteral("FilterCorvel_SortCheck"), QStringLiteral("0"));
    frmFilterCorvel w(&main);
    EXPECT_EQ(child<QLineEdit>(w, "txtBottom")->text(), "-1");
    tickName(w);
    child<QLineEdit>(w, "txtTop")->setText("2");
    w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
    w.cmdStat();
    // The back part is empty, so its average shows as 0.0000 and the difference equals the front
    // average. The joint average covers a and b alone: 27 / 2 = 13.5.
    EXPECT_EQ(rowCells(w, 0), QStringList({"13.5000", "0.0000", "13.5000", "13.5000"}));
    w.cmdFilter();
    // No output folder is set, so M1.txt lands beside h.txt. Media c is missing, as -1 takes
    // nothing from the end.
    EXPECT_EQ(fileBytes(dir.path() + "/in/M1.txt"), media("a", kHit14) + media("b", kHit13));
}

// Of the five equal media the plain selection keeps two and the one with the modifier writes the
// other three. The number in the file name is the count of media written, so (2) and (3) add up to
// the input.
TEST_F(FrmFilterCorvelTest, CustomSelectionWithAModifierWritesTheDroppedMedia) {
    frmFilterCorvel w(&main);
    QByteArray body;
    for (const char* n : {"e0", "e1", "e2", "e3", "e4"}) body += media(n, "31-1-0-3-1-0-3-1-0-3-1-0-3-1");
    putBytes(dir.path() + "/in/toto-2009069.txt", body);
    // No condition is ticked in this test; the custom selection runs without one.
    w.fileList()->addPaths({dir.path() + "/in/toto-2009069.txt"}, false);
    w.cmdSelect(2);  // Ctrl
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体定制选取完毕"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:1:1: 媒体定制选取 ")));
    EXPECT_EQ(fileBytes(dir.path() + "/in/toto-2009069_定制选取_反向(3).txt"),
              media("e1", "31-1-0-3-1-0-3-1-0-3-1-0-3-1") + media("e2", "31-1-0-3-1-0-3-1-0-3-1-0-3-1") +
                  media("e3", "31-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    w.cmdSelect(0);
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/toto-2009069_定制选取(2).txt"));
}

// A folder bearing the name of the output file makes the write fail. The run goes on with the next
// file, and the final status gives the number of failures with the reason.
TEST_F(FrmFilterCorvelTest, AFileThatFailsIsCountedInTheFinalStatus) {
    frmFilterCorvel w(&main);
    tickName(w);
    putBytes(dir.path() + "/in/y.txt", media("a", kHit14));
    QDir().mkpath(dir.path() + "/out/M1.txt");  // a folder where file 1's output should go
    w.output()->setText(dir.path() + "/out");
    w.fileList()->addPaths({dir.path() + "/in/h.txt", dir.path() + "/in/y.txt"}, false);
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤选取完毕，1 个文件处理失败。无法写入文件：") +
                                  dir.path() + QStringLiteral("/out/M1.txt（同名的文件夹已存在）"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/M2.txt"));
    // A file whose output could not be written gets no values in its row.
    EXPECT_EQ(rowCells(w, 0), QStringList({"", "", "", ""}));

    // The custom selection counts its failures too.
    QDir().mkpath(dir.path() + "/out/y_定制选取(1).txt");
    w.cmdSelect(0);
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体定制选取完毕，1 个文件处理失败。无法写入文件：") +
                                  dir.path() +
                                  QStringLiteral("/out/y_定制选取(1).txt（同名的文件夹已存在）"));
}

// The run is stopped by a key that already waits in the event queue. File 1 is finished and
// written, files 2 and 3 are not begun.
TEST_F(FrmFilterCorvelTest, EscEndsTheRunAfterTheFileInHand) {
    frmFilterCorvel w(&main);
    tickName(w);
    QStringList paths;
    for (const char* n : {"/1.txt", "/2.txt", "/3.txt"}) {
        putBytes(dir.path() + n, media("a", kHit14) + media("b", kHit13) + media("c", kHit10));
        paths << dir.path() + n;
    }
    w.fileList()->addPaths(paths, false);
    // Esc arrives while file 1 is read (the run lets messages in after its second line).
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.cmdFilter();
    EXPECT_TRUE(QFile::exists(dir.path() + "/M1.txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/M2.txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/M3.txt"));
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤选取完毕（已停止：已写出1个文件）"));
    EXPECT_FALSE(w.busy());
}

// Sets values that differ from the defaults, closes the window and opens another. The block ends
// the first window's life before the second one reads what was stored.
TEST_F(FrmFilterCorvelTest, WhatTheWindowKeeps) {
    {
        frmFilterCorvel w(&main);
        EXPECT_EQ(child<QComboBox>(w, "cboSort")->count(), 12);
        EXPECT_EQ(child<QComboBox>(w, "cboSort")->itemText(11), "复式组合");
        EXPECT_TRUE(child<QCheckBox>(w, "chkMerge")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(w, "chkSelFree")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtSelFree")->text(), "2,6,8,11-20");
        child<QComboBox>(w, "cboSort")->setCurrentIndex(11);
        child<QLineEdit>(w, "txtTop")->setText("7");
        child<QCheckBox>(w, "chkMerge")->setChecked(false);
        child<QCheckBox>(w, "chkSelFree")->setChecked(true);
        child<QLineEdit>(w, "txtSelFree")->setText("1-3");
        // The blanks around the path are there to be dropped; the setting below is compared
        // without them.
        w.output()->setText("  /somewhere ");
        tickName(w);
        w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
        // The cells of the rows are stored with the file list, between tabs, not just the paths.
        w.fileList()->view()->topLevelItem(0)->setText(2, "1.5000");
        // The code is the index of the box plus one, so entry 11 gives 12. Zero is kept for
        // sorting switched off, as the last line of this test checks.
        EXPECT_EQ(w.orderCode(), 12);
        // Closing is what writes the settings and the side files, so it must come before they are
        // read below.
        w.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("FilterCorvel_txtOutput")), "/somewhere");
    EXPECT_TRUE(text::readText(app::SideFile(QStringLiteral("FilterCorvel.lst"))).contains("\t1.5000\t"));
    EXPECT_TRUE(
        text::readText(app::SideFile(QStringLiteral("FilterCorvel.txt"))).startsWith("媒体名称\t.*\r\n"));
    frmFilterCorvel w(&main);
    EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentIndex(), 11);
    EXPECT_EQ(child<QLineEdit>(w, "txtTop")->text(), "7");
    EXPECT_FALSE(child<QCheckBox>(w, "chkMerge")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkSelFree")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtSelFree")->text(), "1-3");
    EXPECT_TRUE(w.conditions()->check(QStringLiteral("媒体名称"))->isChecked());
    child<QCheckBox>(w, "chkSort")->setChecked(false);
    EXPECT_EQ(w.orderCode(), 0);
}

TEST_F(FrmFilterCorvelTest, ButtonReleasesCarryTheModifiersAndASecondPressIsIgnored) {
    frmFilterCorvel w(&main);
    QByteArray body;
    for (const char* n : {"e0", "e1", "e2", "e3", "e4"}) body += media(n, "31-1-0-3-1-0-3-1-0-3-1-0-3-1");
    putBytes(dir.path() + "/in/toto-2009069.txt", body);
    w.fileList()->addPaths({dir.path() + "/in/toto-2009069.txt"}, false);
    // Ctrl held at the click has the same effect as cmdSelect(2): the dropped media are written,
    // and the plain file is not.
    clickWith(child<QWidget>(w, "cmdSelect"), Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/toto-2009069_定制选取_反向(3).txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/in/toto-2009069_定制选取(2).txt"));
    clickWith(child<QWidget>(w, "cmdSelect"), Qt::NoModifier);
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/toto-2009069_定制选取(2).txt"));

    // While 批量选取 runs, the three commands are pressed again with another condition and
    // another list: the running selection keeps its own, and nothing else starts.
    tickName(w);
    w.fileList()->clearList();
    w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
    // Emptied so that the count of StartProgress below covers the run of 批量选取 and whatever the
    // nested presses might start.
    main.calls.clear();
    bool pressed = false;
    // Queued, so the lambda waits until the run started below lets messages in and then executes
    // in the middle of it. With w as the context object, a call still pending when w goes is
    // dropped together with it.
    QMetaObject::invokeMethod(
        &w,
        [&] {
            pressed = true;
            w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(false);
            w.fileList()->clearList();
            w.fileList()->addPaths({dir.path() + "/in/toto-2009069.txt"}, false);
            clickWith(child<QWidget>(w, "cmdFilter"), Qt::NoModifier);
            clickWith(child<QWidget>(w, "cmdStat"), Qt::NoModifier);
            clickWith(child<QWidget>(w, "cmdSelect"), Qt::NoModifier);
        },
        Qt::QueuedConnection);
    clickWith(child<QWidget>(w, "cmdFilter"), Qt::NoModifier);
    // Without this the test could pass although the presses were never made during the run.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤选取完毕"));
    EXPECT_EQ(main.calls.filter(QStringLiteral("StartProgress")).size(), 1);
    // The condition and the files are taken over at the start of the run, so the box cleared and
    // the list replaced by the lambda do not reach it.
    EXPECT_TRUE(w.lastCondition().FilterOK());
    EXPECT_EQ(w.lastFiles(), QStringList({dir.path() + "/in/h.txt"}));
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/M1.txt"));
}

// Draws the filled window into an image and looks for the captions of its controls in it.
TEST_F(FrmFilterCorvelTest, Renders) {
    frmFilterCorvel w(&main);
    w.fileList()->setListFilePath(QString());
    tickName(w);
    w.fileList()->addPaths({dir.path() + "/in/h.txt"}, false);
    w.cmdStat();  // the rows filled and the columns fitted
    // Brings the window to the size its layout asks for before it is grabbed, as it is not shown
    // here.
    w.adjustSize();
    const QImage img = w.grab().toImage();
    EXPECT_FALSE(img.isNull());
    using testing_support::expectShown;
    expectShown(w, img, "fraSort", QStringLiteral(" 媒体排序 "));
    expectShown(w, img, "chkSort", QStringLiteral("升序排列，按："));
    expectShown(w, img, "chkMerge", QStringLiteral("合并"));
    expectShown(w, img, "chkSelFree", QStringLiteral("自由选取："));
    // The picture is saved only when this variable names a folder. The folder must exist, because
    // QImage::save makes none.
    const QString shots = qEnvironmentVariable("QC_FRAME_SHOTS");
    if (!shots.isEmpty()) img.save(shots + "/frmFilterCorvel.png");
}

}  // namespace test_frm_filter_corvel
