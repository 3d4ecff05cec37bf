// frmDaskeln offscreen: the first opening, the restore rules of its "status1" keys, the
// numbered file list and its list file, the step buttons, and the batch run's checks, stop
// key and busy refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/KeyFilter.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/panel/FileListPanel.h"
#include "tools/supercompare/pipeline/frmDaskeln.h"
#include "tools_oddsmatch/PictureChecks.h"

namespace test_frm_daskeln {

using daskeln::frmDaskeln;

// Closing a window writes both the settings section and the list file. Without this reset, what
// one test saved would be restored in the next test's window.
void freshStart() {
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    s.remove(QStringLiteral("status1"));
    QFile::remove(app::SideFile(QStringLiteral("Daskeln.lst")));
}

// Must run before the window is constructed, since the stored values are taken up while it opens.
void put(const char* key, const QString& value) {
    settings::SaveSetting(QStringLiteral("status1"), QString::fromLatin1(key), value);
}

// The close box can be pressed on purpose.
class TestWindow : public frmDaskeln {
public:
    using frmDaskeln::frmDaskeln;
    // A close() made by code is not taken for a press of the close box. Set this around the one
    // close() that stands for a press, and clear it again afterwards.
    bool closeBox = false;

protected:
    bool userClose(const QCloseEvent* e) const override { return closeBox || frmDaskeln::userClose(e); }
};

// Owns the window and the services it reports to. The services are declared first and stay the
// same through a reopening, so they outlive each window that refers to them. The destructor closes
// a window that is still open, also when a failed assertion ends the test early.
struct Opened {
    RecordingMainServices rec;
    TestWindow* w = nullptr;
    Opened() { w = new TestWindow(rec); }
    ~Opened() {
        if (w) close();
    }
    // The close does the saving; deleting alone would save nothing. The pointer is then cleared so
    // that the destructor does not close a second time. There must be an open window when this is
    // called.
    void close() {
        w->closeBox = false;
        w->close();
        delete w;
        w = nullptr;
    }
    // The old window has to save before the new one is built, or the new one would restore older
    // values. References taken from *w beforehand are dangling afterwards, so read through w
    // again.
    void reopen() {
        close();
        w = new TestWindow(rec);
    }
};

// Returns the number column as text, because the leading zeros are part of what is checked.
QStringList numbers(const frmDaskeln& w) {
    QStringList out;
    for (int i = 0; i < w.files->rowCount(); ++i) out << w.files->rowText(i, 0);
    return out;
}

// The returned path ends in a slash, so a file name can be appended directly.
QString dir() {
    const QString d = testing_support::programFolder() + QStringLiteral("frmdaskeln/");
    QDir().mkpath(d);
    return d;
}

// Row i ends in 1 for an odd i and in 0 for an even one, so however many media are asked for,
// there are at most two different bet texts. The full path is returned, ready for addPaths.
QString mediaFile(const QString& name, int media) {
    QString t;
    for (int i = 0; i < media; ++i)
        t += QStringLiteral("报\t作者%1\t3-31-310-3-3-3-3-3-3-3-3-3-3-%2\r\n").arg(i).arg(i % 2 ? "1" : "0");
    text::writeTextAtomic(dir() + name, t);
    return dir() + name;
}

}  // namespace test_frm_daskeln

using namespace test_frm_daskeln;

TEST(FrmDaskeln, FirstOpeningShowsTheDesign) {
    freshStart();
    Opened o;
    frmDaskeln& w = *o.w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tromsel超级对比"));
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_TRUE(w.optSort[0]->isChecked());
    EXPECT_TRUE(w.optOffset[0]->isChecked());
    EXPECT_EQ(w.cboTromselSort->currentText(), QStringLiteral("注数"));
    EXPECT_EQ(w.cboTromselSort->count(), 11);
    EXPECT_EQ(w.selectedTab(), 2);
    // The window has not been shown, so isVisible would be false for all its controls. isHidden
    // tells which panel was hidden on purpose.
    EXPECT_FALSE(w.fraStepExtra->isHidden());
    EXPECT_TRUE(w.fraStep[0]->isHidden());
    EXPECT_TRUE(w.txtTromselFileZsm->text().isEmpty());
    EXPECT_TRUE(w.txtTromselFileZcp->text().isEmpty());
    EXPECT_TRUE(w.txtTromselFileAve->text().isEmpty());
    EXPECT_EQ(w.txtAvePara->text(), QStringLiteral("-2.11,+3.11"));
    EXPECT_EQ(w.files->view()->headerItem()->text(0), QStringLiteral("序号"));
    EXPECT_EQ(w.files->view()->headerItem()->text(1), QStringLiteral("文件名"));
    EXPECT_EQ(w.files->view()->headerItem()->text(2), QStringLiteral("行数"));
}

TEST(FrmDaskeln, RestoreRulesTable) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QString>> stored;
        std::function<void(frmDaskeln&)> check;
    };
    // Each row stores its keys first and then looks at a newly built window. A sort index outside
    // the 11 entries, such as 15 or -1, falls back to the first entry, as a word does. A group is
    // taken up when its number of parts fits, and is otherwise ignored as a whole.
    const std::vector<Case> cases = {
        {"sort 15",
         {{"Tromsel_cboTromselSort", "15"}},
         [](frmDaskeln& w) { EXPECT_EQ(w.cboTromselSort->currentIndex(), 0); }},
        {"sort -1",
         {{"Tromsel_cboTromselSort", "-1"}},
         [](frmDaskeln& w) { EXPECT_EQ(w.cboTromselSort->currentIndex(), 0); }},
        {"sort word",
         {{"Tromsel_cboTromselSort", "abc"}},
         [](frmDaskeln& w) { EXPECT_EQ(w.cboTromselSort->currentIndex(), 0); }},
        {"sort 3",
         {{"Tromsel_cboTromselSort", "3"}},
         [](frmDaskeln& w) { EXPECT_EQ(w.cboTromselSort->currentText(), QStringLiteral("负局")); }},
        {"steps of five",
         {{"TromselCheckStep", "1~0~1~1~1"}},
         [](frmDaskeln& w) {
             for (int i = 0; i < 5; ++i) EXPECT_EQ(w.chkStep[size_t(i)]->isChecked(), i != 1);
         }},
        {"steps of four",
         {{"TromselCheckStep", "0~0~0~0"}},
         [](frmDaskeln& w) {
             // Four parts do not fit five boxes, so none of the zeros is applied and the designed
             // ticks remain.
             for (QCheckBox* c : w.chkStep) EXPECT_TRUE(c->isChecked());
         }},
        {"a step part of 2 or a word",
         {{"TromselCheckStep", "2~x~0~1~1"}},
         [](frmDaskeln& w) {
             // isChecked is true for a grey box as well, so the part 2 passes here. The word
             // leaves the second box at its designed tick, and the 0 beside them is still applied.
             EXPECT_TRUE(w.chkStep[0]->isChecked());
             EXPECT_TRUE(w.chkStep[1]->isChecked());
             EXPECT_FALSE(w.chkStep[2]->isChecked());
         }},
        {"texts of nine",
         {{"TromselTextX", "a~b~c~d~e~f~g~h~i"}},
         [](frmDaskeln& w) {
             // With nine parts for ten boxes the first and the last box are examined, to show that
             // not even the leading parts were used.
             EXPECT_EQ(w.txtRange->text(), QStringLiteral("1,27"));
             EXPECT_EQ(w.txtSlc->text(), QStringLiteral("1"));
         }},
        {"texts of ten",
         {{"TromselTextX", "2,9~~4~5~6~1.1~20~2~3~4"}},
         [](frmDaskeln& w) {
             EXPECT_EQ(w.txtRange->text(), QStringLiteral("2,9"));
             // An empty part is a value of its own: it empties the box and does not bring back the
             // designed text.
             EXPECT_EQ(w.txtCover->text(), QString());
             EXPECT_EQ(w.txtMaxC->text(), QStringLiteral("6"));
             EXPECT_EQ(w.txtOffset[1]->text(), QStringLiteral("20"));
             EXPECT_EQ(w.txtSlc->text(), QStringLiteral("4"));
         }},
        {"a word for a number",
         {{"Tromsel_txtFrom", "abc"}},
         [](frmDaskeln& w) { EXPECT_EQ(w.txtFrom->text(), "1"); }},
        {"a word for a text",
         {{"Tromsel_txtLeftA", "abc"}},
         [](frmDaskeln& w) { EXPECT_EQ(w.txtLeftA->text(), "abc"); }},
        {"a check of 2",
         {{"Tromsel_chkCompare", "2"}},
         [](frmDaskeln& w) { EXPECT_TRUE(w.chkCompare->isChecked()); }},
        {"a check of 0",
         {{"Tromsel_chkCompare", "0"}},
         [](frmDaskeln& w) { EXPECT_FALSE(w.chkCompare->isChecked()); }},
        {"tab 1",
         {{"Tromsel_tabStrip_Index", "1"}},
         [](frmDaskeln& w) {
             // The tab index decides which panels are hidden: tab 1 shows the step frames and tab
             // 2 the extra panel.
             EXPECT_EQ(w.selectedTab(), 1);
             EXPECT_FALSE(w.fraStep[4]->isHidden());
             EXPECT_TRUE(w.fraStepExtra->isHidden());
         }},
        {"tab 2", {{"Tromsel_tabStrip_Index", "2"}}, [](frmDaskeln& w) { EXPECT_EQ(w.selectedTab(), 2); }},
        {"tab empty", {{"Tromsel_tabStrip_Index", ""}}, [](frmDaskeln& w) { EXPECT_EQ(w.selectedTab(), 2); }},
        {"tab word", {{"Tromsel_tabStrip_Index", "x"}}, [](frmDaskeln& w) { EXPECT_EQ(w.selectedTab(), 2); }},
        {"options",
         {{"Tromsel_optSort", "1"}, {"TromselOptOffset", "1"}},
         [](frmDaskeln& w) {
             EXPECT_TRUE(w.optSort[1]->isChecked());
             EXPECT_TRUE(w.optOffset[1]->isChecked());
         }},
        {"zsm group",
         {{"Tromsel_ZsmPara", "1-2~3-4~~S|1"}},
         [](frmDaskeln& w) {
             EXPECT_EQ(w.txtZsmPara[0]->text(), "1-2");
             EXPECT_EQ(w.txtZsmPara[2]->text(), "");
             EXPECT_EQ(w.txtZsmPara[3]->text(), "S|1");
         }},
    };
    // Declared outside the loop so that it outlives each window built on it.
    RecordingMainServices rec;
    for (const Case& c : cases) {
        // A row stores just its own keys, so the keys of the row before have to go first.
        freshStart();
        for (const auto& [k, v] : c.stored) put(k, v);
        TestWindow w(rec);  // dropped without closing: nothing is saved
        SCOPED_TRACE(c.what);
        c.check(w);
    }
    // A position of three parts leaves the window where it was designed.
    freshStart();
    // The temporary window is dropped at the end of the statement, so each line reads the position
    // of a newly opened one.
    const QPoint designed = TestWindow(rec).pos();
    put("Tromsel_frmPosition5", "10~20~300");
    EXPECT_EQ(TestWindow(rec).pos(), designed);
    // With all four parts present, the first two are the left and top position.
    put("Tromsel_frmPosition5", "10~20~300~200");
    EXPECT_EQ(TestWindow(rec).pos(), QPoint(10, 20));
}

// The members of the two check groups take their parts as whole numbers, as a check box's
// value: 2 makes the box grey, which no step reads as ticked; a grey box is saved as 2.
TEST(FrmDaskeln, CheckGroupPartsAreWholeNumbers) {
    freshStart();
    // Parts are rounded to whole numbers: 0.4 becomes 0 and 1.6 becomes 2.
    put("TromselCheckStep", "2~0.4~1.6~0~1");
    // The last part, 0.5, lies halfway and rounds to the even number 0, so chkSlc is clear. The
    // first part belongs to chkSortUp and the second to chkRange.
    put("TromselCheckX", "0~2~1~1~1~1~1~1~1~0.5");
    Opened o;
    frmDaskeln& w = *o.w;
    const int expected[5] = {2, 0, 2, 0, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ui::CheckValue(w.chkStep[i]), expected[i]) << i;
    EXPECT_EQ(ui::CheckValue(w.chkRange), 2);
    EXPECT_EQ(ui::CheckValue(w.chkSortUp), 0);
    EXPECT_EQ(ui::CheckValue(w.chkSlc), 0);
    const daskeln::DaskelnOptions opt = w.options();
    // Just the value 1 turns an option on. The two steps at 2 look ticked to isChecked but are off
    // in the options.
    EXPECT_EQ(opt.step, (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_FALSE(opt.range);
    EXPECT_FALSE(opt.sortUp);
    // Pictures are saved when the variable names a folder; the checks do not depend on it.
    const QString shots = qEnvironmentVariable("QC_DASKELN_SHOTS");
    if (!shots.isEmpty()) {
        w.selectTab(1);
        w.show();
        w.resize(w.sizeHint());
        QCoreApplication::processEvents();
        w.grab().save(shots + QStringLiteral("/daskeln-grey.png"));
    }

    // A grey step counts in the run's test that some step is ticked.
    w.chkStep[4]->setChecked(false);
    w.chkExtra->setChecked(false);
    w.chkTromselZsm->setChecked(false);
    w.chkTromselZcp->setChecked(false);
    w.chkTromselAve->setChecked(false);
    // The list needs an entry to get past the first check. The file is not read, because the run
    // stops at the missing outputs.
    w.files->addPaths({dir() + "x.txt"}, true);
    w.cmdDaskeln_MouseUp();
    // Reaching the message about outputs proves that the check for steps, which comes before it,
    // was passed.
    EXPECT_EQ(o.rec.panelText, QStringLiteral("尚未勾选/设置任何输出项目。"));
    // An empty list leaves no list file behind when the window closes.
    w.files->clearList();

    o.close();
    // The grey boxes come back as 2 and the step cleared above as 0. In the second group the 0.5
    // read at opening is saved as the 0 it was rounded to.
    EXPECT_EQ(settings::GetSetting("status1", "TromselCheckStep", QString()), "2~0~2~0~0");
    EXPECT_EQ(settings::GetSetting("status1", "TromselCheckX", QString()), "0~2~1~1~1~1~1~1~1~0");
}

TEST(FrmDaskeln, ClosingSavesInItsOwnSection) {
    freshStart();
    // Removes any earlier value from the default section, so that the last check can fail only
    // through what this window saves.
    settings::DeleteSetting(QStringLiteral("Tromsel_txtFrom"));
    Opened o;
    o.w->txtFrom->setText("7");
    o.w->chkStep[2]->setChecked(false);
    o.w->cboTromselSort->setCurrentIndex(4);
    o.w->txtTromselFileZsm->setText("/x/m.zsm");
    o.w->selectTab(1);
    // From here on the window is a new one, which is why the checks go through o.w and hold no
    // reference to it.
    o.reopen();
    EXPECT_EQ(o.w->txtFrom->text(), "7");
    EXPECT_FALSE(o.w->chkStep[2]->isChecked());
    EXPECT_EQ(o.w->cboTromselSort->currentIndex(), 4);
    EXPECT_EQ(o.w->txtTromselFileZsm->text(), "/x/m.zsm");
    EXPECT_EQ(o.w->selectedTab(), 1);
    EXPECT_EQ(settings::GetSetting("status1", "TromselCheckStep", QString()), "1~1~0~1~1");
    EXPECT_EQ(settings::GetSetting("status1", "Tromsel_tabStrip_Index", QString()), "1");
    EXPECT_FALSE(settings::HasSetting(QStringLiteral("Tromsel_txtFrom")));  // "status" untouched
}

TEST(FrmDaskeln, StepButtons) {
    freshStart();
    Opened o;
    frmDaskeln& w = *o.w;
    // Cleared beforehand to show that neither the button for none nor the one for all touches it:
    // it is not among the extra boxes.
    w.chkTromselRange->setChecked(false);
    w.cmdExtraNone_Click();
    for (QCheckBox* c : w.extraBoxes()) EXPECT_FALSE(c->isChecked());
    EXPECT_FALSE(w.chkTromselRange->isChecked());
    // Clearing the extra items leaves the box of the extra processing itself ticked.
    EXPECT_TRUE(w.chkExtra->isChecked());
    w.cmdExtraAll_Click();
    for (QCheckBox* c : w.extraBoxes()) EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(w.chkTromselRange->isChecked());
    w.cmdExtraCompare_Click();
    for (QCheckBox* c : w.extraBoxes()) EXPECT_EQ(c->isChecked(), c == w.chkCompare);
    // This button clears the five steps, ticks the extra processing and turns to its tab. The next
    // button does the reverse and turns to tab 1.
    w.cmdExtraOnly_MouseUp();
    for (QCheckBox* c : w.chkStep) EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(w.chkExtra->isChecked());
    EXPECT_EQ(w.selectedTab(), 2);
    w.cmdExtraNot_MouseUp();
    for (QCheckBox* c : w.chkStep) EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(w.chkExtra->isChecked());
    EXPECT_EQ(w.selectedTab(), 1);
    EXPECT_TRUE(w.fraStepExtra->isHidden());
}

TEST(FrmDaskeln, NumberedList) {
    freshStart();
    ui::ScriptedDialogService dlg;
    Opened o;
    frmDaskeln& w = *o.w;
    QStringList ten;
    for (int i = 1; i <= 10; ++i) ten << QStringLiteral("/m/%1.txt").arg(i);
    // The numbers are as wide as the row count: ten rows give "01" to "10", and removing one
    // renumbers the remaining nine with a single digit.
    w.files->addPaths(ten, true);
    EXPECT_EQ(numbers(w).front(), "01");
    EXPECT_EQ(numbers(w).back(), "10");
    // Rows count from 0, so this is /m/4.txt and /m/5.txt moves up into its place.
    w.files->selectRow(3);
    w.files->removeSelected();
    EXPECT_EQ(numbers(w), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(w.files->rowText(3, 1), "/m/5.txt");
    w.files->clearList();
    EXPECT_EQ(w.files->rowCount(), 0);

    // A list file of nine rows ending in a line end: ten pieces.
    QString nine;
    for (int i = 1; i <= 9; ++i) nine += QStringLiteral("/m/%1.txt\t%1\r\n").arg(i);
    text::writeTextAtomic(app::SideFile("Daskeln.lst"), nine);
    w.Form_Activate();
    // The width follows the pieces of the split text, and the empty piece after the last line end
    // is the tenth. Nine rows therefore read "01" to "09" until a removal renumbers them by the
    // true row count.
    EXPECT_EQ(numbers(w), (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09"}));
    // The stored counts are added up: 1 + 2 + ... + 9 = 45.
    EXPECT_EQ(w.files->total(), 45);
    w.files->selectRow(0);
    w.files->removeSelected();
    EXPECT_EQ(numbers(w).front(), "1");

    w.files->clearList();
    // A line is taken when it has exactly a path and a numeric count. The first has three fields
    // and the second a word for its count, so the third alone is loaded.
    text::writeTextAtomic(app::SideFile("Daskeln.lst"),
                          QStringLiteral("/m/a.txt\t3\t4\r\n/m/b.txt\tabc\r\n/m/c.txt\t2\r\n"));
    w.Form_Activate();
    EXPECT_EQ(w.files->rowCount(), 1);
    EXPECT_EQ(w.files->rowText(0, 1), "/m/c.txt");
    EXPECT_EQ(numbers(w), QStringList{"1"});
    // Emptied by removal: the list file goes, and the next activation brings nothing back.
    w.files->selectRow(0);
    w.files->removeSelected();
    EXPECT_FALSE(QFile::exists(app::SideFile("Daskeln.lst")));
    w.Form_Activate();
    EXPECT_EQ(w.files->rowCount(), 0);

    // Counting: two lines without a final line end count 1, an empty file 0; Shift skips it.
    testing_support::putBytes(dir() + "two.txt", "a\r\nb");
    testing_support::putBytes(dir() + "empty.txt", "");
    // With false the lines are counted while adding. Most other calls here pass true, which lets
    // them list paths that need not exist.
    w.files->addPaths({dir() + "two.txt", dir() + "empty.txt"}, false);
    EXPECT_EQ(w.files->rowText(0, 2), "1");
    EXPECT_EQ(w.files->rowText(1, 2), "0");
    dlg.queueOpen({dir() + "two.txt"});
    // The same path is accepted a second time and gets a row of its own, with count 0, so the
    // total stays 1.
    w.files->addFiles(1);
    EXPECT_EQ(w.files->rowText(2, 2), "0");
    EXPECT_EQ(w.files->total(), 1);
    EXPECT_EQ(dlg.openRequests.back().title, QStringLiteral("选择媒体文件"));

    // A cancelled folder browse: the next starts in the program folder.
    dlg.queueFolder(dir());
    w.files->addFolder(0);
    dlg.queueFolder(QString());
    w.files->addFolder(0);
    dlg.queueFolder(QString());
    w.files->addFolder(0);
    ASSERT_EQ(dlg.folderStarts.size(), 3);
    // Compared as directories, so that a slash at the end of one of the paths makes no difference.
    EXPECT_EQ(QDir(dlg.folderStarts[1]), QDir(dir()));
    EXPECT_EQ(QDir(dlg.folderStarts[2]), QDir(app::AppFolder()));
    EXPECT_EQ(dlg.folderTitles[0], QStringLiteral("请选择存放媒体文件的文件夹："));
}

// Adding a folder lists the files directly in it whose names are longer than their ending
// ".txt" or ".zsm" (any case): a file named just ".txt" is not a media file.
TEST(FrmDaskeln, AddedFolderTakesMediaFilesWithLongerNames) {
    freshStart();
    ui::ScriptedDialogService dlg;
    Opened o;
    frmDaskeln& w = *o.w;
    const QString d = dir() + QStringLiteral("scan/");
    // The folder is rebuilt from nothing, because the check compares the complete list of rows.
    QDir(d).removeRecursively();
    QDir().mkpath(d + QStringLiteral("sub"));
    // Two names consist of the ending alone, "c.doc" and "d.txt.bak" end differently, and
    // "sub/e.txt" lies one level down. That leaves the two files a and b.
    for (const char* name : {".txt", ".ZSM", "a.TXT", "b.zsm", "c.doc", "d.txt.bak", "sub/e.txt"})
        testing_support::putBytes(d + QString::fromUtf8(name), "x\r\n");
    dlg.queueFolder(d);
    w.files->addFolder(1);
    QStringList paths;
    for (int i = 0; i < w.files->rowCount(); ++i) paths << w.files->rowText(i, 1);
    EXPECT_EQ(paths, (QStringList{d + "a.TXT", d + "b.zsm"}));
}

TEST(FrmDaskeln, RunChecksInOrder) {
    freshStart();
    Opened o;
    frmDaskeln& w = *o.w;
    // No file and no step are given at the start, so the message shown tells which check comes
    // first. The test then satisfies one check at a time: files, steps, outputs.
    for (QCheckBox* c : w.chkStep) c->setChecked(false);
    w.chkExtra->setChecked(false);
    w.cmdDaskeln_MouseUp();
    EXPECT_EQ(o.rec.panelText, QStringLiteral("尚未添加媒体集文件。"));
    // A path that does not exist still passes the check for files; its absence is noticed when the
    // run reaches it.
    w.files->addPaths({dir() + "missing.txt"}, true);
    w.cmdDaskeln_MouseUp();
    EXPECT_EQ(o.rec.panelText, QStringLiteral("尚未勾选任何处理步骤。"));
    w.chkExtra->setChecked(true);
    // A ticked box with an empty path, and a path with its box clear, set no output.
    w.chkTromselZsm->setChecked(true);
    w.txtTromselFileZcp->setText(dir() + "p.zcp");
    w.chkTromselZcp->setChecked(false);
    w.chkTromselAve->setChecked(false);
    w.cmdDaskeln_MouseUp();
    EXPECT_EQ(o.rec.panelText, QStringLiteral("尚未勾选/设置任何输出项目。"));
    // Now one output has both its tick and its path, which is enough for the run to start.
    w.chkTromselZcp->setChecked(true);
    w.cmdDaskeln_MouseUp();
    // The one listed file is gone: nothing was written, and the end text says so.
    EXPECT_EQ(o.rec.panelText, QStringLiteral("Tromsel媒体新增处理完毕。没有写出输出文件：文件不存在。"));
    EXPECT_FALSE(w.busy());
    EXPECT_TRUE(w.lblProgress->isHidden());
}

// With the window's defaults every extra item is ticked (附加处理 or not: each item runs by its
// own box), and a small file leaves no media: the run writes no file and says which step left
// none. The reasons of several files are named once each.
TEST(FrmDaskeln, ARunThatWritesNothingSaysWhy) {
    freshStart();
    Opened o;
    TestWindow& w = *o.w;
    w.chkExtra->setChecked(false);
    // Emptied and made anew, so that any file found in it later was written by this test.
    QDir(dir() + "none").removeRecursively();
    QDir().mkpath(dir() + "none");
    w.txtTromselFileZsm->setText(dir() + "none/out.zsm");
    w.files->addPaths({mediaFile("d1.txt", 6), mediaFile("d2.txt", 6)}, true);
    w.cmdDaskeln_MouseUp();
    EXPECT_TRUE(QDir(dir() + "none").entryList(QDir::Files).isEmpty());
    const QString text = o.rec.panelText;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tromsel媒体新增处理完毕。没有写出输出文件：")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("后没有剩余媒体"))) << text.toStdString();
    // Both files end for the same reason, and it is named once.
    EXPECT_EQ(text.count(QStringLiteral("后没有剩余媒体")), 1) << text.toStdString();

    // The same file with every step cleared but ①'s bet-count order: the file is written and
    // the text is the plain one.
    for (QCheckBox* c : w.extraBoxes()) c->setChecked(false);
    for (QCheckBox* c : w.chkStep) c->setChecked(false);
    // One step has to stay ticked, or the run would be refused before it reads a file. With
    // chkRange clear this step removes no media.
    w.chkStep[0]->setChecked(true);
    w.chkRange->setChecked(false);
    w.cmdDaskeln_MouseUp();
    EXPECT_EQ(o.rec.panelText, QStringLiteral("Tromsel媒体新增处理完毕。"));
    // There is one output for each of the two listed files.
    EXPECT_EQ(QDir(dir() + "none").entryList(QDir::Files).size(), 2);
    QDir(dir() + "none").removeRecursively();
}

TEST(DaskelnEndText, SaysWhyNothingWasWritten) {
    using daskeln::DaskelnEndText;
    using daskeln::DaskelnFileResult;
    using daskeln::DaskelnRunTotals;
    const QString done = QStringLiteral("Tromsel媒体新增处理完毕。");
    // Makes the result of a file that had media but lost the last of them at the given stage.
    auto emptied = [](int stage) {
        DaskelnFileResult r;
        r.loaded = 5;
        r.emptiedAtStage = stage;
        return r;
    };
    struct Case {
        std::vector<DaskelnFileResult> files;
        bool missing;
        const char* text;
    };
    DaskelnFileResult written;
    written.loaded = 3;
    written.written << QStringLiteral("a.zsm");
    DaskelnFileResult failed;
    failed.loaded = 3;
    failed.failed << QStringLiteral("无法写入文件：/o/a.zsm（磁盘空间不足）");
    // Left at its defaults, this stands for a file in which no media was found.
    DaskelnFileResult noMedia;
    DaskelnFileResult broke;
    broke.loaded = 2;
    broke.error = QStringLiteral("溢出");
    // Four media were loaded and four are left, yet nothing was written, failed or raised an
    // error. This is the case for the text about ticked outputs without content.
    DaskelnFileResult nothingToWrite;
    nothingToWrite.loaded = 4;
    nothingToWrite.survivors = 4;
    // One written file is enough to drop the reasons of the others. Failed outputs are counted
    // together, here 2, with the first description alone. Other reasons are joined in the order
    // they first occur, without repeats: stage 7 twice and 15 once give two reasons.
    const Case cases[] = {
        {{written, emptied(3)}, false, ""},
        {{failed, failed}, false, "无法写入的输出文件：2个。无法写入文件：/o/a.zsm（磁盘空间不足）"},
        {{emptied(3)}, false, "没有写出输出文件：第③步后没有剩余媒体。"},
        {{emptied(7), emptied(7), emptied(15)},
         false,
         "没有写出输出文件：附加处理“对比”后没有剩余媒体；附加处理“冷热”后没有剩余媒体。"},
        {{noMedia}, true, "没有写出输出文件：文件中没有媒体；文件不存在。"},
        {{broke}, false, "没有写出输出文件：溢出。"},
        {{nothingToWrite}, false, "没有写出输出文件：勾选的输出项目没有可写的内容。"},
        {{}, false, "没有写出输出文件：没有处理任何文件。"},
    };
    for (const Case& c : cases) {
        DaskelnRunTotals t;
        for (const DaskelnFileResult& r : c.files) t.add(r);
        // Missing files are added last, so their reason comes after those of the files that were
        // read.
        if (c.missing) t.addMissing();
        EXPECT_EQ(DaskelnEndText(done, t), done + QString::fromUtf8(c.text));
    }
}

TEST(FrmDaskeln, EscStopsBetweenFilesAndBusyRefusesClosing) {
    freshStart();
    Opened o;
    TestWindow& w = *o.w;
    // The window must be shown, since the test later checks that it is still visible after the
    // refused closings.
    w.show();
    for (QCheckBox* c : w.extraBoxes()) c->setChecked(false);
    // chkExtra keeps its tick, which satisfies the check for a step, while none of its items runs.
    // All media of a file therefore reach the output.
    for (QCheckBox* c : w.chkStep) c->setChecked(false);
    w.chkTromselZcp->setChecked(false);
    w.chkTromselAve->setChecked(false);
    w.txtTromselFileZsm->setText(dir() + "out.zsm");
    // Old outputs would make the checks for existing and absent files meaningless.
    QFile::remove(dir() + "out_1.zsm");
    QFile::remove(dir() + "out_2.zsm");
    QFile::remove(dir() + "out_3.zsm");
    w.files->addPaths({mediaFile("a.txt", 3), mediaFile("b.txt", 4), mediaFile("c.txt", 5)}, true);
    bool checked = false;
    // The run does not return until it is over, so the only way to act during it is a timer that
    // fires when the run lets events through. The flag proves that this happened.
    QTimer::singleShot(0, &w, [&] {
        // Inside the run, before the first file: the close box and 取 消 do nothing.
        EXPECT_TRUE(w.busy());
        EXPECT_FALSE(w.lblProgress->isHidden());
        // The press is simulated for this one close() and then withdrawn, so that the later
        // teardown is not taken for the user's.
        w.closeBox = true;
        w.close();
        w.closeBox = false;
        w.cmdCancel_MouseUp();
        EXPECT_TRUE(w.isVisible());
        // Esc asks the run to stop but does not interrupt the file being worked on: the first is
        // completed and the second is not begun.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &esc);
        checked = true;
    });
    w.cmdDaskeln_MouseUp();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(QFile::exists(dir() + "out_1.zsm"));  // the file in hand is finished
    // Two heading lines and the three media of the first file.
    EXPECT_EQ(text::readLines(dir() + "out_1.zsm").size(), 2 + 3);
    EXPECT_FALSE(QFile::exists(dir() + "out_2.zsm"));
    // The box takes over the name that was really written, including its number.
    EXPECT_EQ(w.txtTromselFileZsm->text(), dir() + "out_1.zsm");
    EXPECT_EQ(o.rec.panelText, QStringLiteral("Tromsel媒体新增处理完毕。（已停止：已写出1个文件）"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.busy());
    // Without Esc every file is done, each under its own number.
    w.cmdDaskeln_MouseUp();
    EXPECT_TRUE(QFile::exists(dir() + "out_2.zsm"));
    EXPECT_TRUE(QFile::exists(dir() + "out_3.zsm"));
    EXPECT_TRUE(QFile::exists(dir() + "out_4.zsm"));
}

TEST(FrmDaskeln, OutputsThatCannotBeWrittenAreCounted) {
    freshStart();
    Opened o;
    TestWindow& w = *o.w;
    for (QCheckBox* c : w.extraBoxes()) c->setChecked(false);
    for (QCheckBox* c : w.chkStep) c->setChecked(false);
    w.chkTromselZcp->setChecked(false);
    w.chkTromselAve->setChecked(false);
    // The missing folder is what makes each write fail.
    QDir(dir() + "gone").removeRecursively();
    w.txtTromselFileZsm->setText(dir() + "gone/out.zsm");
    w.files->addPaths({mediaFile("w1.txt", 2), mediaFile("w2.txt", 2)}, true);
    w.cmdDaskeln_MouseUp();
    // The first is named with its reason: the folder is missing.
    const QString said = o.rec.panelText;
    // Both outputs fail and are counted, but just the first is described. The comparison stops
    // before the number in the file name, and the next check picks up at the ending.
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("Tromsel媒体新增处理完毕。无法写入的输出文件：2个。无法写入文件：") +
                        dir() + "gone/out"))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral(".zsm（文件夹不存在：") + dir() + "gone）"))
        << said.toStdString();
    EXPECT_FALSE(w.busy());
    // With the folder there, both files are written and the text is the plain one.
    QDir().mkpath(dir() + "gone");
    // The same window runs again with its list unchanged, so a failed run must leave it ready for
    // another.
    w.cmdDaskeln_MouseUp();
    EXPECT_EQ(o.rec.panelText, QStringLiteral("Tromsel媒体新增处理完毕。"));
    EXPECT_EQ(QDir(dir() + "gone").entryList(QDir::Files).size(), 2);
    QDir(dir() + "gone").removeRecursively();
}

TEST(FrmDaskeln, AFailureEscapingAFileEndsTheRunWithItsDescription) {
    freshStart();
    Opened o;
    TestWindow& w = *o.w;
    w.txtTromselFileZsm->setText(dir() + "fail.zsm");
    w.files->addPaths({mediaFile("f1.txt", 2), mediaFile("f2.txt", 2)}, true);
    int calls = 0;
    // Replaces the work on a file with one that throws. The return after the throw is not reached;
    // it gives the lambda the result type that runFile expects.
    w.runFile = [&](const QString&, int32_t, daskeln::DaskelnOptions&, const daskeln::DaskelnHooks&) {
        ++calls;
        throw std::runtime_error("磁盘已满");
        return daskeln::DaskelnFileResult{};
    };
    w.cmdDaskeln_MouseUp();
    // The second file is not tried: an error that escapes a file ends the whole run.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o.rec.panelText, QStringLiteral("磁盘已满"));
    // The busy state, the progress label and the progress report must be reset on this path too,
    // or the window would go on refusing to close.
    EXPECT_FALSE(w.busy());
    EXPECT_TRUE(w.lblProgress->isHidden());
    EXPECT_FALSE(o.rec.progressRunning);
}

TEST(FrmDaskeln, ListFileOnClosingAndRowIcons) {
    freshStart();
    Opened o;
    // Counting is skipped, which is why both lines of the list file carry a 0.
    o.w->files->addPaths({dir() + "x.txt", dir() + "y.zsm"}, true);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(o.w->files->view()->topLevelItem(i)->icon(0).isNull()) << i;
    o.close();
    // The path and the count, TAB between, CRLF after; the row numbers are not kept.
    EXPECT_EQ(text::fromGbk(testing_support::fileBytes(app::SideFile("Daskeln.lst"))),
              dir() + "x.txt\t0\r\n" + dir() + "y.zsm\t0\r\n");
    // Put back into o, so that its destructor closes and deletes this window too.
    o.w = new TestWindow(o.rec);
    // The saved list is read on activation, so the test calls it itself for a window that is not
    // shown.
    o.w->Form_Activate();
    EXPECT_EQ(numbers(*o.w), (QStringList{"1", "2"}));
    // Closing with an empty list removes the file.
    o.w->files->selectRow(0);
    o.w->files->selectRow(1);
    o.w->files->removeSelected();
    o.w->files->addPaths({dir() + "x.txt"}, true);
    o.w->files->clearList();
    o.close();
    EXPECT_FALSE(QFile::exists(app::SideFile("Daskeln.lst")));
}

TEST(FrmDaskeln, DialogChoicesLastAsLongAsTheWindow) {
    freshStart();
    ui::ScriptedDialogService dlg;
    Opened o;
    // The second argument is the filter chosen in the dialog, which the next request has to start
    // with.
    dlg.queueOpen({dir() + "x.txt"}, 1);
    o.w->files->addFiles(1);
    dlg.queueFolder(dir());
    o.w->files->addFolder(1);
    // The cancelled dialogs add no rows; they serve to record what the window asks for at its
    // second request.
    dlg.queueOpen(ui::FileDialogResult{});
    o.w->files->addFiles(1);
    dlg.queueFolder(QString());
    o.w->files->addFolder(1);
    ASSERT_EQ(dlg.openRequests.size(), 2);
    ASSERT_EQ(dlg.folderStarts.size(), 2);
    EXPECT_EQ(dlg.openRequests[1].filterIndex, 1);
    EXPECT_EQ(QDir(dlg.folderStarts[1]), QDir(dir()));
    // A new opening forgets both: the first filter, the program folder.
    o.w->files->clearList();
    // The dialog service stays the same while the window is replaced, so its recorded requests go
    // on from two to three.
    o.reopen();
    dlg.queueOpen(ui::FileDialogResult{});
    o.w->files->addFiles(1);
    dlg.queueFolder(QString());
    o.w->files->addFolder(1);
    ASSERT_EQ(dlg.openRequests.size(), 3);
    EXPECT_EQ(dlg.openRequests[2].filterIndex, 0);
    EXPECT_EQ(QDir(dlg.folderStarts[2]), QDir(app::AppFolder()));
}

TEST(FrmDaskeln, KeyFiltersOfTheOptionBoxes) {
    freshStart();
    Opened o;
    frmDaskeln& w = *o.w;
    const QString d = QStringLiteral("0123456789");
    // The boxes are grouped by allowed characters: digits alone for counts, with a comma or a
    // point for lists and decimals, and with a minus sign where ranges are typed. txtAvePara also
    // needs the plus sign for its offset form.
    const std::vector<std::pair<QLineEdit*, QString>> boxes = {
        {w.txtAuthorX, d},
        {w.txtCombo, d},
        {w.txtCompareA, d},
        {w.txtCompareB, d},
        {w.txtCover, d},
        {w.txtFrom, d},
        {w.txtMaxA, d},
        {w.txtMaxB, d},
        {w.txtMaxC, d},
        {w.txtSize, d},
        {w.txtSla, d},
        {w.txtSlaX, d},
        {w.txtSlb, d},
        {w.txtSlbX, d},
        {w.txtSlc, d},
        {w.txtSlcX, d},
        {w.txtDegree, d + ","},
        {w.txtQWB, d + ","},
        {w.txtExpect, d + "."},
        {w.txtOffset[0], d + "."},
        {w.txtOffset[1], d + "."},
        {w.txtQWA, d + "."},
        {w.txtQWA_1, d + "."},
        {w.txtQWA_2, d + "."},
        {w.txtQWB_1, d + "."},
        {w.txtQWB_2, d + "."},
        {w.txtLeftA, d + "-,"},
        {w.txtLeftB, d + "-,"},
        {w.txtRange, d + "-,"},
        {w.txtTromselBasic, d + "-"},
        {w.txtTromselSuper, d + "-"},
        {w.txtZsmPara[0], d + "-"},
        {w.txtZsmPara[1], d + "-"},
        {w.txtAvePara, d + "-.+,"},
    };
    // The order in which a filter lists its characters has no meaning, so both sides are sorted
    // before comparing.
    auto sorted = [](QString s) {
        std::sort(s.begin(), s.end());
        return s;
    };
    for (const auto& [box, allowed] : boxes) {
        // A filter is found as a child object of its box. The assertion after it is needed because
        // the pointer is used next.
        const auto* f = box->findChild<ui::KeyFilter*>();
        ASSERT_NE(f, nullptr) << box->objectName().toStdString();
        EXPECT_EQ(sorted(f->allowed()), sorted(allowed)) << box->objectName().toStdString();
    }
    // The file boxes, the match range and the two headings take any text.
    for (QLineEdit* box : {w.txtTromselFileZsm, w.txtTromselFileZcp, w.txtTromselFileAve, w.txtTromselZcp,
                           w.txtZsmPara[2], w.txtZsmPara[3]})
        EXPECT_EQ(box->findChild<ui::KeyFilter*>(), nullptr) << box->objectName().toStdString();
}

TEST(FrmDaskeln, OutputPickers) {
    freshStart();
    ui::ScriptedDialogService dlg;
    Opened o;
    frmDaskeln& w = *o.w;
    struct Case {
        std::function<void()> press;
        QLineEdit* box;
        QString title, ext;
    };
    const std::vector<Case> cases = {
        {[&] { w.cmdTromselZsm_Click(); }, w.txtTromselFileZsm, "ZSM文件保存为", "zsm"},
        {[&] { w.cmdTromselZcp_Click(); }, w.txtTromselFileZcp, "媒体对比ZCP文件保存为", "zcp"},
        {[&] { w.cmdTromselAve_Click(); }, w.txtTromselFileAve, "平均命中ZCP文件保存为", "zcp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The dialog has to start from the name already in the box, so a known one is set first.
        c.box->setText("/old/name." + c.ext);
        dlg.queueSave(ui::FileDialogResult{});  // cancelled: the box keeps its text
        c.press();
        EXPECT_EQ(c.box->text(), "/old/name." + c.ext);
        // This refers into the recorded requests, so it is read to the end before the second press
        // records another.
        const ui::FileDialogRequest& r = dlg.saveRequests.back();
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.fileName, "/old/name." + c.ext);
        EXPECT_EQ(r.defaultExt, c.ext);
        EXPECT_TRUE(r.overwritePrompt);
        EXPECT_EQ(r.filterIndex, 0);
        ASSERT_EQ(r.filters.size(), 2);
        EXPECT_EQ(r.filters[0].description, "文本文件(*." + c.ext + ")");
        EXPECT_EQ(r.filters[1].description, QStringLiteral("所有文件 (*.*)"));
        // An accepted name replaces the text of the box, in contrast to the cancelled dialog
        // above.
        dlg.queueSave("/new/out." + c.ext);
        c.press();
        EXPECT_EQ(c.box->text(), "/new/out." + c.ext);
    }
}

TEST(FrmDaskeln, LooksRight) {
    freshStart();
    Opened o;
    // A long name and a path in Chinese characters put the file list under strain in the picture.
    o.w->files->addPaths({"/媒体/toto-2009069/一个很长的媒体文件名称.txt", "/m/b.txt"}, true);
    o.w->show();
    o.w->resize(o.w->sizeHint());
    // Lets the pending layout and paint events finish, so that the checks see the final positions.
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("QC_DASKELN_SHOTS");
    // Both tabs are examined, because the controls of the hidden panel are not part of the
    // picture.
    for (int tab : {1, 2}) {
        SCOPED_TRACE(tab);
        o.w->selectTab(tab);
        QCoreApplication::processEvents();
        // The picture has the window's size and is not flat; every shown control lies inside
        // its parent, no caption is cut and no two captioned controls overlap.
        EXPECT_EQ(picture_checks::PictureProblems(*o.w), QStringList());
        if (!shots.isEmpty()) o.w->grab().save(shots + QStringLiteral("/daskeln%1.png").arg(tab));
    }
}
