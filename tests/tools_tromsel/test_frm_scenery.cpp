// frmScenery offscreen: the first opening, the restore rules of its keys, what closing
// writes, the key filters, and the batch run from the window (refusals, boxes written back,
// Esc between sets, 取  消 refused while busy).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/CheckValue.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "tools/panel/FileListPanel.h"
#include "tools/tromsel/scenery/frmScenery.h"

namespace test_frm_scenery {

using scenery::frmScenery;

namespace {

// The stored names that freshStart clears. The settings outlive a test, so a key that frmScenery
// stores but this list lacks would carry its value from one test into the next.
const char* const kSceneryKeys[] = {
    "Toto_Scenery_optSortFirst",   "Toto_Scenery_optSelectFirst", "Toto_Scenery_txtFirstPercent",
    "Toto_Scenery_txtFirstSla",    "Toto_Scenery_ZsmPara",        "Toto_Scenery_chkGroup",
    "Toto_Scenery_AvePara",        "Toto_Scenery_ZcpPara",        "Toto_Scenery_CyfPara",
    "Toto_Scenery_txtBasic",       "Toto_Scenery_txtSuper",       "Toto_Scenery_chkAveOffset",
    "Toto_Scenery_txtSmall",       "Toto_Scenery_txtSecondSla",   "Toto_Scenery_txtSecondSlb",
    "Toto_Scenery_txtSecondLimit", "Toto_Scenery_optSortThird",   "Toto_Scenery_txtThirdSla",
    "Toto_Scenery_txtThirdSlb",    "Toto_Scenery_OptSplit",       "Toto_Scenery_txtSubSet",
    "Toto_Scenery_txtSplitRange",  "Toto_Scenery_txtFileZsmA",    "Toto_Scenery_txtFileZsmB",
    "Toto_Scenery_txtFileZcp",     "Toto_Scenery_txtFileAve",     "Toto_Scenery_txtFileCyf",
    "Toto_Scenery_Position5"};

// Call this before constructing a frmScenery: the constructor already reads the keys, so clearing
// them later would not bring back the design values. Scenery.txt goes too, so that
// BatchFromTheWindow starts from an empty file list and can later take the file's existence as
// proof that it was written anew.
void freshStart() {
    for (const char* k : kSceneryKeys) settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(app::SideFile(QStringLiteral("Scenery.txt")));
}

// Four media, one per CRLF line: name, author and fourteen picks, parted by tabs. The first is all
// "3"; each other line differs from it at a single position, so no two media are equal.
const QByteArray kSet =
    "a\t甲\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nb\t乙\t1-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
    "c\t丙\t0-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nd\t丁\t3-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n";

// Delivers the press synchronously and straight to the widget, so neither focus nor a running
// event loop is needed and the box can be checked on the next line. `text` is what a line edit
// would insert; `key` alone types nothing.
void typeKey(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(FrmScenery, FirstOpeningShowsTheDesignValues) {
    freshStart();
    RecordingMainServices rec;
    frmScenery w(&rec);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("310Tromsel足彩"));
    EXPECT_TRUE(w.optSortFirst[2]->isChecked());
    EXPECT_TRUE(w.optSelectFirst[0]->isChecked());
    EXPECT_EQ(w.txtFirstPercent->text(), QStringLiteral("81"));
    EXPECT_TRUE(w.optSortThird[0]->isChecked());
    EXPECT_TRUE(w.OptSplit[0]->isChecked());
    for (QCheckBox* c : {w.chkZsmA, w.chkZsmB, w.chkZcp, w.chkAve, w.chkCyf, w.chkAveOffset})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(w.txtZsmPara[4]->text(), QStringLiteral("E|0-33"));
    EXPECT_EQ(w.txtFile[scenery::OutZsmA]->text(),
              QDir::homePath() + QStringLiteral("/Tromsel足彩A-1-0001.zsm"));
    EXPECT_EQ(w.txtFile[scenery::OutCyf]->text(),
              QDir::homePath() + QStringLiteral("/Tromsel足彩DB-0001.cyf"));
    // Runs the shown texts through the parser, which ties the boxes to the numbers: option index 2
    // gives sortFirst 2, and the percentage "81" becomes the share 0.81, compared as a float with
    // a small rounding tolerance.
    const scenery::SelectionSettings s = scenery::ReadSelectionSettings(w.selectionTexts());
    EXPECT_EQ(s.sortFirst, 2);
    EXPECT_FLOAT_EQ(s.firstShare, 0.81f);
    EXPECT_EQ(s.splitLo, 3);
    EXPECT_EQ(s.splitHi, 23);
    // Key filters: a letter does not reach txtSmall, a digit does; the range box of ZsmA takes "|".
    typeKey(w.txtSmall, Qt::Key_A, QStringLiteral("a"));
    // The cursor stands at the end of the design text, so the accepted digit is appended: "118"
    // becomes "1185".
    EXPECT_EQ(w.txtSmall->text(), QStringLiteral("118"));
    typeKey(w.txtSmall, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(w.txtSmall->text(), QStringLiteral("1185"));
    // Emptied first so that the final text shows exactly which keys got through. The filter
    // belongs to the single box: box 0 drops the "x", while box 1 below takes it.
    w.txtZsmPara[0]->clear();
    typeKey(w.txtZsmPara[0], Qt::Key_Bar, QStringLiteral("|"));
    typeKey(w.txtZsmPara[0], Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(w.txtZsmPara[0]->text(), QStringLiteral("|"));
    typeKey(w.txtZsmPara[1], Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(w.txtZsmPara[1]->text(), QStringLiteral("E|0-33x"));
}

TEST(FrmScenery, StoredValuesByTheirRules) {
    freshStart();
    // Five parts for six boxes: the value is rejected as a whole, so box 0 shows its design text
    // and not "a". The five parts of chkGroup match its five boxes and are applied.
    settings::SaveSetting(QStringLiteral("Toto_Scenery_ZsmPara"), QStringLiteral("a~b~c~d~e"));
    settings::SaveSetting(QStringLiteral("Toto_Scenery_chkGroup"), QStringLiteral("1~0~1~0~1"));
    // Not accepted as a choice, so the design option 2 stays ticked; the "1" for optSortThird is
    // taken. In the same way "abc" is no number and leaves txtSmall at "118".
    settings::SaveSetting(QStringLiteral("Toto_Scenery_optSortFirst"), QStringLiteral("4"));
    settings::SaveSetting(QStringLiteral("Toto_Scenery_optSortThird"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("Toto_Scenery_txtSmall"), QStringLiteral("abc"));
    settings::SaveSetting(QStringLiteral("Toto_Scenery_txtFileZcp"), QStringLiteral("/out/MT-0007.zcp"));
    RecordingMainServices rec;
    {
        frmScenery w(&rec);
        EXPECT_EQ(w.txtZsmPara[0]->text(), QStringLiteral("8-10|7-11"));
        EXPECT_EQ(w.txtZsmPara[5]->text(), QStringLiteral("S|0-14"));
        EXPECT_TRUE(w.chkZsmA->isChecked());
        EXPECT_FALSE(w.chkZsmB->isChecked());
        EXPECT_TRUE(w.chkZcp->isChecked());
        EXPECT_FALSE(w.chkAve->isChecked());
        EXPECT_TRUE(w.chkCyf->isChecked());
        EXPECT_TRUE(w.optSortFirst[2]->isChecked());
        EXPECT_TRUE(w.optSortThird[1]->isChecked());
        EXPECT_EQ(w.txtSmall->text(), QStringLiteral("118"));
        EXPECT_EQ(w.txtFile[scenery::OutZcp]->text(), QStringLiteral("/out/MT-0007.zcp"));
        w.txtZsmPara[3]->setText(QStringLiteral("9-10|8-11"));
        w.optSelectFirst[1]->setChecked(true);
        // The window was never shown, but close() still delivers the close event, and that is
        // where the settings are written.
        w.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_chkGroup")), QStringLiteral("1~0~1~0~1"));
    // Closing stores what the boxes show, so the rejected five-part value is replaced by six
    // parts, the edited fourth among them. The rejected "4" of optSortFirst likewise becomes "2"
    // below.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_ZsmPara")),
              QStringLiteral("8-10|7-11~E|0-33~S|0-14~9-10|8-11~E|0-33~S|0-14"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_optSelectFirst")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_optSortFirst")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_txtFileZcp")),
              QStringLiteral("/out/MT-0007.zcp"));

    // The output switches are whole numbers: "1.0" ticks, "0.4" rounds to 0.
    settings::SaveSetting(QStringLiteral("Toto_Scenery_chkGroup"), QStringLiteral("1.0~0.4~1~0~2"));
    frmScenery again(&rec);
    EXPECT_TRUE(again.chkZsmA->isChecked());
    EXPECT_FALSE(again.chkZsmB->isChecked());
    EXPECT_TRUE(again.chkZcp->isChecked());
    EXPECT_FALSE(again.chkAve->isChecked());
    // The fifth part is 2, a grey box, and isChecked() is true for grey as well as for ticked.
    // Telling the two apart takes ui::CheckValue, as the next test does.
    EXPECT_TRUE(again.chkCyf->isChecked());
}

TEST(FrmScenery, AGreyOutputSwitchIsChosenButNotWritten) {
    // A stored part 2 makes its box grey, as a check box's value: the run is not refused for
    // want of an output, the grey output writes nothing, and closing stores the 2 again. A
    // part beyond the check values (3) leaves that box and the ones after it as they were.
    freshStart();
    settings::SaveSetting(QStringLiteral("Toto_Scenery_chkGroup"), QStringLiteral("0~0~0~0~2"));
    RecordingMainServices rec;
    auto* w = new frmScenery(&rec);
    w->show();
    EXPECT_EQ(ui::CheckValue(w->chkCyf), 2);
    EXPECT_EQ(ui::CheckValue(w->chkZsmA), 0);
    const QString dir = testing_support::programFolder() + QStringLiteral("frm_scenery_grey/");
    // Leftovers of an earlier, aborted run must go first: an old DB-0001.cyf would make the check
    // that nothing was written fail.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    testing_support::putBytes(dir + QStringLiteral("1.txt"), kSet);
    w->fileList->addPaths({dir + QStringLiteral("1.txt")}, false);
    w->optSelectFirst[1]->setChecked(true);
    w->txtSecondLimit->setText(QStringLiteral("100"));
    w->optSortThird[2]->setChecked(true);
    w->txtSplitRange->setText(QStringLiteral("1-10"));
    w->txtFile[scenery::OutCyf]->setText(dir + QStringLiteral("DB-0001.cyf"));
    w->cmdTromsel_MouseUp();
    EXPECT_NE(rec.panelText, QStringLiteral("未勾选任何输出项目，无法进行批量处理。"));
    // Only the beginning is compared, because the message can go on with a remark in brackets, as
    // it does for the stopped run in BatchFromTheWindow.
    EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("310足彩Tromsel批量处理完毕。")))
        << rec.panelText.toStdString();
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("DB-0001.cyf")));
    w->close();
    delete w;
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_chkGroup")), QStringLiteral("0~0~0~0~2"));

    // Stored only after the first window has closed, since closing writes this same key. Part 1
    // clears chkZsmA, the 3 ends the reading, and the other four boxes keep their design tick
    // although zeros are stored for the last three.
    settings::SaveSetting(QStringLiteral("Toto_Scenery_chkGroup"), QStringLiteral("0~3~0~0~0"));
    frmScenery again(&rec);
    EXPECT_FALSE(again.chkZsmA->isChecked());
    for (QCheckBox* c : {again.chkZsmB, again.chkZcp, again.chkAve, again.chkCyf})
        EXPECT_EQ(ui::CheckValue(c), 1) << c->objectName().toStdString();
    QDir(dir).removeRecursively();
}

TEST(FrmScenery, BatchFromTheWindow) {
    freshStart();
    RecordingMainServices rec;
    auto* w = new frmScenery(&rec);
    w->show();
    // Refusals.
    w->cmdTromsel_MouseUp();
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体集列表为空，无法进行批量处理。"));
    const QString dir = testing_support::programFolder() + QStringLiteral("frm_scenery/");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (const char* n : {"1.txt", "2.txt", "3.txt"})
        testing_support::putBytes(dir + QString::fromLatin1(n), kSet);
    // Three sets, so that stopping in the second leaves one that must not be reached.
    w->fileList->addPaths({dir + "1.txt", dir + "2.txt", dir + "3.txt"}, false);
    for (QCheckBox* c : {w->chkZsmA, w->chkZsmB, w->chkZcp, w->chkAve, w->chkCyf}) c->setChecked(false);
    w->cmdTromsel_MouseUp();
    EXPECT_EQ(rec.panelText, QStringLiteral("未勾选任何输出项目，无法进行批量处理。"));

    // A run that keeps every media: the box numbers on; Esc during the second set ends it there,
    // and while busy 取  消 is refused.
    w->chkZsmA->setChecked(true);
    w->optSelectFirst[1]->setChecked(true);
    w->txtSecondLimit->setText(QStringLiteral("100"));
    w->optSortThird[2]->setChecked(true);
    w->txtSplitRange->setText(QStringLiteral("1-10"));
    w->txtFile[scenery::OutZsmA]->setText(dir + QStringLiteral("A-0001.zsm"));
    int turns = 0;
    // Called from inside cmdTromsel_MouseUp, so these checks run while the batch is under way. It
    // captures `turns` and `w` by reference; both must live as long as a run can call it.
    w->onRunYield = [&] {
        ++turns;
        EXPECT_TRUE(w->busy());
        w->cmdCancel_MouseUp();  // refused while busy
        EXPECT_TRUE(w->isVisible());
        if (turns == 2) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent to a text box, not to the window: Esc has to stop the run whichever child
            // receives the key.
            QApplication::sendEvent(w->txtSmall, &esc);
        }
    };
    w->cmdTromsel_MouseUp();
    EXPECT_EQ(turns, 2);
    EXPECT_FALSE(w->busy());
    // Esc ended the run only; the window itself stays open.
    EXPECT_TRUE(w->isVisible());
    // The box started at A-0001 and was numbered on once, for the second set. A-0003 must be
    // absent because the third set was never begun.
    EXPECT_EQ(w->txtFile[scenery::OutZsmA]->text(), dir + QStringLiteral("A-0002.zsm"));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("A-0001.zsm")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("A-0003.zsm")));
    // The number in the message counts written files, not sets: 3 files after 2 turns.
    EXPECT_EQ(rec.panelText, QStringLiteral("310足彩Tromsel批量处理完毕。（已停止：已写出3个文件）"));
    // The calls are joined into one text so that an entry merely containing the word is found too;
    // contains() on the list would need an entry equal to it.
    EXPECT_TRUE(rec.calls.join(' ').contains(QStringLiteral("StopProgress")));
    // The same call that was refused during the run now closes the window, as busy() is false
    // again.
    w->cmdCancel_MouseUp();
    EXPECT_FALSE(w->isVisible());
    // The list and the numbered name are kept for the next opening.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_Scenery_txtFileZsmA")),
              dir + QStringLiteral("A-0002.zsm"));
    EXPECT_TRUE(QFile::exists(app::SideFile(QStringLiteral("Scenery.txt"))));
    delete w;
}

}  // namespace test_frm_scenery
