// frmFilterHarnel offscreen: discretization winning over exclusion in a run, the stored
// settings it refuses, what it keeps from one opening to the next, Esc between files, the
// failed files counted in the final status, and its picture.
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

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/frmFilterBat.h"
#include "tools/batchfilter/frmFilterHarnel.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_filter_harnel {

using batchfilter::frmFilterHarnel;

namespace {

using testing_support::fileBytes;
using testing_support::putBytes;

// Builds one media line with the fixed field a, tabs and CR LF. Expected files are put together
// from the same calls as the input, so the comparison covers the line ends too.
QByteArray media(const char* name, const char* items) { return QByteArray(name) + "\ta\t" + items + "\r\n"; }

// The reference entry of 14 single digits; media that share it count as twins.
const char* const kOne = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kNear = "1-1-0-3-1-0-3-1-0-3-1-0-3-1";  // one match from kOne

// Covers frmFilterHarnel and the output folder of frmFilterBat, because one test opens that window
// as well.
const char* const kKeys[] = {
    "FilterHarnel_txtOutput",   "FilterHarnel_ComboIndexMedia", "FilterHarnel_ComboIndexAuthor",
    "FilterHarnel_frmPos3",     "FilterHarnel_Disperse",        "FilterHarnel_SortType",
    "FilterHarnel_SortDirect",  "FilterHarnel_SortFrom",        "FilterHarnel_SortSize",
    "FilterHarnel_SortCheck",   "FilterHarnel_SortRangeCheck",  "FilterHarnel_chkExclude",
    "FilterHarnel_chkDisperse", "FilterBat_txtOutput"};

// Runs on both sides of each test. FilterBat.lst is the file list that this window shares with
// frmFilterBat, so a rest of it would show up as rows in the next window.
void freshStart() {
    for (const char* f : {"FilterBat.lst", "FilterHarnel.txt", "HarnelMedia", "HarnelAuthor", "mlst", "alst"})
        QFile::remove(app::SideFile(QString::fromLatin1(f)));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Ticks the condition whose default pattern .* fits any name. The run then passes its first check,
// and what is dropped afterwards is the work of the two reducing options.
void tickName(frmFilterHarnel& w) { w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(true); }

using testing_support::child;

// Posts an Esc when the bar reaches a value.
class EscAt : public RecordingMainServices {
public:
    // While this is null the class only records. It must point to a window that still exists when
    // the bar moves.
    QWidget* target = nullptr;
    int32_t at = 0;
    // Records first and then posts, so the call appears in the list in any case. The event is
    // posted and not sent: the window handles it when the run next lets messages in, not inside
    // SetProgress.
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (target && v == at)
            QCoreApplication::postEvent(target,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

}  // namespace

// Starts each test without stored values and with an empty folder of its own; the tests write
// their own input files.
class FrmFilterHarnelTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    QTemporaryDir dir;
};

// Both options are on when the window opens. options() then reports the level and switches the
// exclusion off, and the two runs show the difference in the files written.
TEST_F(FrmFilterHarnelTest, DiscretizationWinsOverExclusion) {
    frmFilterHarnel w(&main);
    // Both boxes checked by design; level N-2.
    child<QComboBox>(w, "cboDisperse")->setCurrentIndex(1);
    batchfilter::HarnelOptions o = w.options();
    EXPECT_FALSE(o.exclude);
    EXPECT_EQ(o.disperse, 2);

    // A, its twin and a media one match from A: N-2 keeps A alone, exclusion keeps A and B.
    tickName(w);
    // A2 has the same items as A, and B differs from A in one position. At N-2 one difference is
    // too few, so B goes as well; the exclusion removes just the equal A2.
    putBytes(dir.path() + "/m.txt", media("A", kOne) + media("A2", kOne) + media("B", kNear));
    w.fileList()->addPaths({dir.path() + "/m.txt"}, false);
    w.output()->setText(dir.path() + "/d");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤完毕"));
    // The number in the name is the count of media written, 1 here and 2 in the second run.
    EXPECT_EQ(fileBytes(dir.path() + "/d/m(1).txt"), media("A", kOne));

    child<QCheckBox>(w, "chkDisperse")->setChecked(false);
    child<QCheckBox>(w, "chkSort")->setChecked(false);  // equal bet counts: keep file order
    // options() is read again because it returns a copy of the state at the time of the call. With
    // the level box off, disperse is 0 and the tick of the exclusion counts.
    o = w.options();
    EXPECT_TRUE(o.exclude);
    EXPECT_EQ(o.disperse, 0);
    // Another folder keeps the outputs of the two runs apart.
    w.output()->setText(dir.path() + "/e");
    w.cmdFilter();
    EXPECT_EQ(fileBytes(dir.path() + "/e/m(2).txt"), media("A", kOne) + media("B", kNear));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:1:1: 批量媒体过滤 ")));
}

// The lower bound fails here: -3000000000 is below -2147483648, the smallest Long. The run ends
// with the text of error 6 and does not even make the output folder.
TEST_F(FrmFilterHarnelTest, ABoundBeyondALongStopsTheRunWithTheOverflowText) {
    frmFilterHarnel w(&main);
    tickName(w);
    putBytes(dir.path() + "/m.txt", media("A", kOne));
    w.fileList()->addPaths({dir.path() + "/m.txt"}, false);
    w.output()->setText(dir.path() + "/o");
    w.conditions()->check(QStringLiteral("胜局"))->setChecked(true);
    w.conditions()->box(QStringLiteral("胜局"))->setText(QStringLiteral("-3000000000,5"));
    w.cmdFilter();
    EXPECT_EQ(main.panelText, vb::standardDescription(6));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/o"));
}

TEST_F(FrmFilterHarnelTest, StoredValuesOutOfRangeLeaveTheDefaults) {
    // Each of the three values lies outside what its control offers. The window must then stay at
    // its first entries instead of failing or showing an empty box.
    settings::SaveSetting("FilterHarnel_SortType", "12");
    settings::SaveSetting("FilterHarnel_SortDirect", "2");
    settings::SaveSetting("FilterHarnel_Disperse", "13");
    {
        frmFilterHarnel w(&main);
        EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentIndex(), 0);
        EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentText(), QStringLiteral("注数"));
        EXPECT_TRUE(child<QRadioButton>(w, "optSort_0")->isChecked());
        EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentIndex(), 0);
    }
    // The same settings with values in range are taken over. For the level 12 is the last index,
    // shown as N-13, which makes the 13 above the first one refused.
    settings::SaveSetting("FilterHarnel_SortType", "10");
    settings::SaveSetting("FilterHarnel_Disperse", "12");
    frmFilterHarnel w(&main);
    EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentText(), QStringLiteral("首选、次选、末选"));
    EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentText(), "N-13");
}

// Changes the controls, closes the window, checks the files it left and then opens a second one to
// compare. frmFilterBat is opened last, since it uses the same file list.
TEST_F(FrmFilterHarnelTest, WhatTheWindowKeeps) {
    {
        frmFilterHarnel w(&main);
        w.show();
        tickName(w);
        w.conditions()->box(QStringLiteral("胜局"))->setText("2,9");
        w.conditions()->check(QStringLiteral("胜局"))->setChecked(true);
        // Typed text is not a row of the history by itself. rememberPattern adds it, which gives
        // two rows together with the default .*.
        QComboBox* name = w.conditions()->combo(QStringLiteral("媒体名称"));
        name->setEditText("xyz");
        w.conditions()->rememberPattern(name);
        QComboBox* author = w.conditions()->combo(QStringLiteral("媒体作者"));
        author->setEditText("abc");
        w.conditions()->rememberPattern(author);
        // Row 0 is .* and row 1 the abc just added. Selecting it makes the window remember that
        // row for the next opening.
        author->setCurrentIndex(1);
        child<QComboBox>(w, "cboSort")->setCurrentIndex(7);
        child<QRadioButton>(w, "optSort_1")->setChecked(true);
        child<QLineEdit>(w, "txtFrom")->setText("3");
        child<QLineEdit>(w, "txtSize")->setText("7");
        child<QCheckBox>(w, "chkSort")->setChecked(false);
        child<QCheckBox>(w, "chkRange")->setChecked(false);
        child<QCheckBox>(w, "chkExclude")->setChecked(false);
        child<QComboBox>(w, "cboDisperse")->setCurrentIndex(4);
        // The blanks at both ends are removed before the path is stored, as the setting below
        // shows.
        w.output()->setText("  " + dir.path() + "/o ");
        putBytes(dir.path() + "/m.txt", media("a", kOne));
        w.fileList()->addPaths({dir.path() + "/m.txt"}, false);
        // Stores the settings, the condition file, the histories and the file list.
        w.close();
    }
    bool ok = false;
    const QString cond = text::readText(app::SideFile("FilterHarnel.txt"), &ok);
    ASSERT_TRUE(ok);
    // Twelve lines joined by CR LF with no break at the end split into exactly 12 parts; a closing
    // line break would make 13.
    EXPECT_EQ(cond.split("\r\n").size(), 12);  // only the twelve lines
    EXPECT_TRUE(QFile::exists(app::SideFile("HarnelMedia")));
    // The history file, unlike the condition file, ends with a line break after its last entry.
    EXPECT_EQ(text::readText(app::SideFile("HarnelAuthor"), &ok), QStringLiteral(".*\r\nabc\r\n"));
    EXPECT_FALSE(QFile::exists(app::SideFile("alst")));  // frmFilterBat's histories are not touched
    EXPECT_EQ(settings::GetSetting("FilterHarnel_txtOutput"), dir.path() + "/o");

    frmFilterHarnel w(&main);
    w.show();
    EXPECT_TRUE(w.conditions()->check(QStringLiteral("媒体名称"))->isChecked());
    EXPECT_TRUE(w.conditions()->check(QStringLiteral("胜局"))->isChecked());
    EXPECT_EQ(w.conditions()->box(QStringLiteral("胜局"))->text(), "2,9");
    EXPECT_EQ(w.conditions()->combo(QStringLiteral("媒体作者"))->currentText(), "abc");
    EXPECT_EQ(w.conditions()->combo(QStringLiteral("媒体名称"))->count(), 2);
    EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentIndex(), 7);
    EXPECT_TRUE(child<QRadioButton>(w, "optSort_1")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtFrom")->text(), "3");
    EXPECT_EQ(child<QLineEdit>(w, "txtSize")->text(), "7");
    EXPECT_FALSE(child<QCheckBox>(w, "chkSort")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkRange")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkExclude")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkDisperse")->isChecked());
    EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentIndex(), 4);
    EXPECT_EQ(w.output()->text(), dir.path() + "/o");
    // Called before the list is read, here and for frmFilterBat below, so that the stored rows are
    // loaded.
    w.fileList()->activate();
    EXPECT_EQ(w.fileList()->GetListFiles(), QStringList{dir.path() + "/m.txt"});
    w.close();

    // frmFilterBat shows the same file list.
    batchfilter::frmFilterBat bat(&main);
    bat.fileList()->activate();
    EXPECT_EQ(bat.fileList()->GetListFiles(), QStringList{dir.path() + "/m.txt"});
}

// The pattern shown at opening has two sources, the condition file and the remembered row of the
// history. This walks through a remembered -1 and through no remembered row at all.
TEST_F(FrmFilterHarnelTest, TheRememberedRowDecidesOverThePatternOfTheConditionFile) {
    {
        frmFilterHarnel w(&main);
        QComboBox* name = w.conditions()->combo(QStringLiteral("媒体名称"));
        name->setEditText("keep");
        w.conditions()->rememberPattern(name);
        name->setEditText("xyz");  // not a row: -1 is remembered, the text goes to the condition file
        w.close();
    }
    // The -1 says that the text was not a row. The next window then keeps xyz, the pattern from
    // the condition file.
    EXPECT_EQ(settings::GetSetting("FilterHarnel_ComboIndexMedia"), "-1");
    {
        frmFilterHarnel w(&main);
        EXPECT_EQ(w.conditions()->combo(QStringLiteral("媒体名称"))->currentText(), "xyz");
    }
    // Without a remembered row the first row of the history replaces the file's pattern.
    settings::DeleteSetting("FilterHarnel_ComboIndexMedia");
    frmFilterHarnel w(&main);
    QComboBox* name = w.conditions()->combo(QStringLiteral("媒体名称"));
    ASSERT_GE(name->count(), 1);
    EXPECT_EQ(name->currentText(), name->itemText(0));
    EXPECT_NE(name->currentText(), "xyz");
}

// The window reads the lines it knows and writes its own set when it closes, so foreign lines
// vanish and 胜局 survives with its bounds.
TEST_F(FrmFilterHarnelTest, TheConditionFileIsRewrittenWithTheTwelveLinesOnly) {
    // A file with a vote line of the batch filter and an unknown key: both are dropped.
    ASSERT_TRUE(text::writeTextAtomic(app::SideFile("FilterHarnel.txt"),
                                      QStringLiteral("投票期望\t1,2\r\n胜局\t3,4\r\nfoo\tbar")));
    {
        frmFilterHarnel w(&main);
        EXPECT_EQ(w.conditions()->box(QStringLiteral("胜局"))->text(), "3,4");
        // The line in the file is enough to tick the condition; nothing in it says so separately.
        EXPECT_TRUE(w.conditions()->check(QStringLiteral("胜局"))->isChecked());
        w.close();
    }
    bool ok = false;
    const QStringList rows = text::readText(app::SideFile("FilterHarnel.txt"), &ok).split("\r\n");
    // An assertion that ends the test, since the checks after it would say little about a file of
    // the wrong size.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_TRUE(rows.contains(QStringLiteral("胜局\t3,4")));
    for (const QString& r : rows)
        EXPECT_FALSE(r.startsWith("foo") || r.startsWith(QStringLiteral("投票"))) << r.toStdString();
}

TEST_F(FrmFilterHarnelTest, EscEndsTheRunAfterTheFileInHand) {
    // Declared before the window, so it is destroyed after it and the services outlive the window
    // that uses them.
    EscAt esc;
    frmFilterHarnel w(&esc);
    esc.target = &w;
    esc.at = 2;  // handled in the pause after file 2, so file 3 is the one in hand
    tickName(w);
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        // No output folder is set in this test. The results then lie beside the sources and carry
        // the prefix 过滤_, which the runs with a folder do not have.
        const QString p = dir.path() + QStringLiteral("/%1.txt").arg(i);
        putBytes(p, media("a", kOne) + media("b", kNear));
        paths << p;
    }
    w.fileList()->addPaths(paths, false);
    // With the level off the two different media both stay, hence the (2) in each name.
    child<QCheckBox>(w, "chkDisperse")->setChecked(false);
    w.cmdFilter();
    // One condition covers both sides: files 1 to 3 must exist, 4 and 5 must not.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(QFile::exists(dir.path() + QStringLiteral("/过滤_%1(2).txt").arg(i)), i <= 3) << i;
    EXPECT_EQ(esc.panelText, QStringLiteral("批量媒体过滤完毕（已停止：已写出3个文件）"));
    EXPECT_FALSE(w.busy());
    // The label shown during the run must be hidden after an early end too.
    EXPECT_FALSE(child<QLabel>(w, "lblProgress")->isVisible());
}

// The output of x.txt cannot be written because a folder has its name. y.txt is still written, and
// the status names the count and the path that failed.
TEST_F(FrmFilterHarnelTest, FailedFilesAreCountedInTheFinalStatus) {
    frmFilterHarnel w(&main);
    tickName(w);
    putBytes(dir.path() + "/in/x.txt", media("a", kOne));
    putBytes(dir.path() + "/in/y.txt", media("a", kOne));
    QDir().mkpath(dir.path() + "/out/x(1).txt");  // a folder where x's output should go
    w.fileList()->addPaths({dir.path() + "/in/x.txt", dir.path() + "/in/y.txt"}, false);
    w.output()->setText(dir.path() + "/out");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体过滤完毕，1 个文件处理失败。无法写入文件：") +
                                  dir.path() + QStringLiteral("/out/x(1).txt（同名的文件夹已存在）"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/y(1).txt"));
}

// The condition is checked before the file list: with neither set, the first message is about the
// condition.
TEST_F(FrmFilterHarnelTest, TheChecksOfTheRunInTheirOrder) {
    frmFilterHarnel w(&main);
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("未设置过滤条件，或过滤条件设置错误。"));
    tickName(w);
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
    EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));

    // A run length beyond a 32-bit number (pasted) ends the run with the error, before any file.
    putBytes(dir.path() + "/m.txt", media("a", kOne));
    w.fileList()->addPaths({dir.path() + "/m.txt"}, false);
    // Above 2147483647, so the conversion overflows. The value is set in code, as a paste would do
    // it.
    child<QLineEdit>(w, "txtSize")->setText("99999999999");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("溢出"));
    EXPECT_NE(main.panelText, QStringLiteral("批量媒体过滤完毕"));
    EXPECT_NE(main.panelText, QStringLiteral("尚未添加媒体文件。"));
    EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));
    // No output folder is set, so a result would appear beside m.txt. Finding m.txt alone proves
    // that nothing was written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"m.txt"});
    EXPECT_FALSE(w.busy());
}

TEST_F(FrmFilterHarnelTest, Renders) {
    frmFilterHarnel w(&main);
    // The window is not shown, so it is brought to the size of its layout here before it is drawn.
    w.adjustSize();
    const QImage img = w.grab().toImage();
    EXPECT_FALSE(img.isNull());
    using testing_support::expectShown;
    expectShown(w, img, "fraSort", QStringLiteral(" 媒体排序 "));
    expectShown(w, img, "chkRange", QStringLiteral("选取，从"));
    expectShown(w, img, "lblSort_0", QStringLiteral("始，连续选取"));
    expectShown(w, img, "chkExclude", QStringLiteral("复式唯一化"));
    expectShown(w, img, "chkDisperse", QStringLiteral("离散化："));
    // Saves the picture for a look by eye when the variable is set; normal runs leave no file
    // behind.
    const QString shots = qEnvironmentVariable("QC_FRAME_SHOTS");
    if (!shots.isEmpty()) img.save(shots + "/frmFilterHarnel.png");
}

}  // namespace test_frm_filter_harnel
