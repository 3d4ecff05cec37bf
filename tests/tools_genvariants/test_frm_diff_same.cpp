/*
 * Drives the real frmDiffSame window through its widgets and checks what it shows, stores, writes
 * to files and hands to the main window. The fixture supplies the issue list, and a recording
 * service object takes the place of the main window, so a test presses a button and then reads the
 * panel text, the logged calls and the added media. File dialogs are answered from a queue filled
 * beforehand. Settings persist outside the window objects, so they are cleared around each test,
 * and some tests close one window and open another to see what came back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "DiffSameFixture.h"
#include "model/cQuarnelby.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/genvariants/frmDiffSame.h"
#include "workset/MediaWorkingSet.h"

namespace test_frm_diff_same {

using genvariants::frmDiffSame;

// Five of these keys hold the window's own fields and are written when it closes; the last two
// remember the path last used for the media file and for the settings file. A new stored setting
// belongs in this list too, or its value leaks from one test into the defaults another expects.
const char* const kDiffSameKeys[] = {"DiffSame_chk",       "DiffSame_txtRangeA", "DiffSame_txtRangeB",
                                     "DiffSame_txtFaultA", "DiffSame_txtFaultB", "DiffSame_ZsmFile",
                                     "DiffSame_SetFile"};

// Keeps a copy of every media the window adds, in a working set of its own.
class DiffSameServices : public RecordingMainServices {
public:
    // The working set is owned here and the base class gets only a pointer to it, so window and
    // services see the same media and the pointer is valid as long as this object is.
    MediaWorkingSet ws;
    std::vector<model::cQuarnelby> media;
    DiffSameServices() { workingSet = &ws; }
    // Each media goes to two places: the vector lets a test look at one by index, and the working
    // set gives the stake total with which the expected media text is computed. The logged name
    // lets a test check the order against the column fitting and the panel text.
    void AddMedia2ListView(const model::cQuarnelby& m) override {
        calls << QStringLiteral("AddMedia2ListView");
        media.push_back(m);
        ws.AddMedia(m);
    }
    void lvwMedia_AutoSize() override { calls << QStringLiteral("lvwMedia_AutoSize"); }
};

class FrmDiffSameTest : public diff_same_fixture::DiffSameIssuesTest {
protected:
    // The base fixture runs first because issueTexts() belongs to it. Index 5 is the issue whose
    // two predecessors, 2026104 and 2026105, the window is expected to open with. resultText is
    // the result that the hit counts below can be checked against.
    void SetUp() override {
        DiffSameIssuesTest::SetUp();
        for (const char* k : kDiffSameKeys) settings::DeleteSetting(QString::fromLatin1(k));
        ASSERT_TRUE(out_.isValid());
        services_.issues = issueTexts();
        services_.issueIndex = 5;
        services_.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    }
    // The keys go before the base class tears down, in the reverse order of SetUp.
    void TearDown() override {
        for (const char* k : kDiffSameKeys) settings::DeleteSetting(QString::fromLatin1(k));
        DiffSameIssuesTest::TearDown();
    }
    QString path(const QString& name) const { return out_.path() + QLatin1Char('/') + name; }
    DiffSameServices services_;
    QTemporaryDir out_;
};

TEST_F(FrmDiffSameTest, OpensWithTheTwoIssuesBeforeTheCurrentOne) {
    // The constructor alone fills the issue boxes, the table and the rows; the checks up to
    // Ready() run before the window is shown.
    frmDiffSame f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("分歧媒体/相同媒体"));
    EXPECT_EQ(f.txtIssueA->text(), QStringLiteral("2026104"));
    EXPECT_EQ(f.txtIssueB->text(), QStringLiteral("2026105"));
    EXPECT_EQ(f.txtStakeA->text(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_EQ(f.txtStakeB->text(), QStringLiteral("1-*-0-*-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_TRUE(f.Table().complete());
    // Row 1 carries a star at places 1, 2 and 4, where the two result boxes differ (3 against 1, 1
    // against a star, 3 against a star), and the common digit elsewhere.
    EXPECT_EQ(f.txtDiffSame[1]->text(), QStringLiteral("*-*-0-*-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_EQ(f.txtRangeA[0]->text(), QStringLiteral("3-4"));
    EXPECT_EQ(f.txtFaultB->text(), QStringLiteral("S|0-0"));
    EXPECT_FALSE(f.lblHits[12]->text().isEmpty());  // the fault row of a complete result
    // Ready() stays false through construction even though the table is already complete, and
    // turns true only once the window has been shown.
    EXPECT_FALSE(f.Ready());
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.Ready());
    // Checking a box evaluates its row at once, with no button press. The 11 can be counted by
    // hand: row 1 agrees with resultText at place 3 and at places 5 to 14, and its three stars do
    // not count as hits.
    f.chkDiffSame[1]->setChecked(true);
    EXPECT_EQ(f.lblHits[1]->text(), QStringLiteral("11"));
    f.close();
}

TEST_F(FrmDiffSameTest, SteppingAndTypingIssues) {
    frmDiffSame f(&services_);
    f.show();
    // Setting the text of an issue box is enough to look the issue up, so the test can put the
    // window on either end of the list and then press the step button that has nowhere to go.
    f.txtIssueB->setText(QStringLiteral("2026106"));
    f.cmdUpB->mouseUp(1, 0, {});  // the newest: nothing
    EXPECT_EQ(f.txtIssueB->text(), QStringLiteral("2026106"));
    f.txtIssueA->setText(QStringLiteral("2026101"));
    f.cmdDownA->mouseUp(1, 0, {});  // the oldest: nothing
    EXPECT_EQ(f.txtIssueA->text(), QStringLiteral("2026101"));
    f.cmdUpB->mouseUp(2, 0, {});
    EXPECT_EQ(f.txtIssueB->text(), QStringLiteral("2026106"));

    f.txtIssueA->setText(QStringLiteral("2026104"));
    f.txtIssueB->setText(QStringLiteral("2026104"));
    // Both boxes may name the same issue; stepping down moves only box B, from 2026104 to 2026103,
    // and loads that issue's result along with it.
    f.cmdDownB->mouseUp(1, 0, {});
    EXPECT_EQ(f.txtIssueB->text(), QStringLiteral("2026103"));
    EXPECT_EQ(f.txtStakeB->text(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    ASSERT_TRUE(f.Table().complete());
    // complete() does not promise that every entry is filled: an issue with a result but no odds
    // still gives a complete table, with entry 4 empty.
    EXPECT_TRUE(f.Table().entries[4].empty());  // 2026103 has no odds

    // A partial number empties the result box and keeps the table.
    f.txtIssueB->setText(QStringLiteral("20261"));
    EXPECT_TRUE(f.txtStakeB->text().isEmpty());
    EXPECT_TRUE(f.Table().complete());
    f.txtIssueB->setText(QStringLiteral("99999999999"));  // beyond a Long: not listed
    EXPECT_TRUE(f.Table().complete());
    // Stepping starts from the issue named in the box, so a number that is not in the list has no
    // neighbour and the text stays as typed.
    f.cmdUpB->mouseUp(1, 0, {});
    EXPECT_EQ(f.txtIssueB->text(), QStringLiteral("99999999999"));
    // A base without result: an empty table, the rows show nothing.
    f.txtIssueB->setText(QStringLiteral("2026102"));
    EXPECT_TRUE(f.txtStakeB->text().isEmpty());
    // This differs from the unlisted numbers above: those leave the old table standing, while a
    // listed issue without a result replaces it with an empty one.
    EXPECT_TRUE(f.Table().entries.empty());
    EXPECT_TRUE(f.txtDiffSame[1]->text().isEmpty());
    // Stepping and typing change only the window's two base issues; the program's current issue
    // must not move with them.
    EXPECT_EQ(model::CurrentIssueIndex(), 5);
    f.close();
}

TEST_F(FrmDiffSameTest, SelectButtonsSetClearOrInvert) {
    frmDiffSame f(&services_);
    f.show();
    f.chkDiffSame[0]->setChecked(true);
    // With a modifier held, either button inverts instead of setting or clearing. Box 0 is checked
    // beforehand so that inverting (box 0 off, the rest on) can be told from selecting all.
    f.cmdSelectAll->mouseUp(1, ui::kShiftMask, {});
    EXPECT_FALSE(f.chkDiffSame[0]->isChecked());
    for (int c = 1; c < 12; ++c) EXPECT_TRUE(f.chkDiffSame[size_t(c)]->isChecked()) << c;
    EXPECT_EQ(f.lblHits[2]->text(), QStringLiteral("12"));  // re-evaluated
    f.cmdSelectNone->mouseUp(1, 0, {});
    for (QCheckBox* c : f.chkDiffSame) EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(f.lblHits[2]->text().isEmpty());
    // All boxes are clear at this point, so inverting turns them all on, the opposite of what this
    // button does without a modifier.
    f.cmdSelectNone->mouseUp(1, ui::kAltMask, {});
    for (QCheckBox* c : f.chkDiffSame) EXPECT_TRUE(c->isChecked());
    f.cmdSelectAll->mouseUp(1, 0, {});
    for (QCheckBox* c : f.chkDiffSame) EXPECT_TRUE(c->isChecked());
    f.close();
}

TEST_F(FrmDiffSameTest, ResultBoxesRefuseTypingAndRewriteOnKeyUp) {
    frmDiffSame f(&services_);
    f.show();
    f.txtStakeA->setFocus();
    // The box already holds a result, so a 3 that got through would show up as an extra character.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(f.txtStakeA, &press);
    EXPECT_EQ(f.txtStakeA->text(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    // Control characters are typed characters too: Backspace and Ctrl+V change nothing.
    f.txtStakeA->end(false);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(f.txtStakeA, &back);
    // The clipboard gets a text of its own, so that a paste slipping past the key handling would
    // visibly change the box.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    // The event carries the control character that Ctrl+V produces: V is the 22nd letter, hence
    // character 22. Backspace above likewise carries its own control character.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    QApplication::sendEvent(f.txtStakeA, &paste);
    EXPECT_EQ(f.txtStakeA->text(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    f.txtStakeA->setText(QStringLiteral("31*?0310310310"));  // as pasted
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(f.txtStakeA, &release);
    // The key release takes the 14 bare characters, in which a star and a question mark are
    // allowed, and writes them back with a dash between each two.
    EXPECT_EQ(f.txtStakeA->text(), QStringLiteral("3-1-*-?-0-3-1-0-3-1-0-3-1-0"));
    // This text also has 14 characters, so the x alone is what keeps it from being rewritten.
    f.txtStakeA->setText(QStringLiteral("31x10310310310"));  // not a result: stays
    QApplication::sendEvent(f.txtStakeA, &release);
    EXPECT_EQ(f.txtStakeA->text(), QStringLiteral("31x10310310310"));
    f.close();
}

TEST_F(FrmDiffSameTest, SettingsFileRoundTripAndItsRules) {
    ui::ScriptedDialogService dlg;
    const QString file = path(QStringLiteral("a.diff"));
    frmDiffSame f(&services_);
    f.show();
    // One value of each kind is changed from its default (a box, a range in each column, a fault
    // text), so the round trip would show a part that was dropped.
    f.chkDiffSame[3]->setChecked(true);
    f.txtRangeA[3]->setText(QStringLiteral("5"));
    f.txtRangeB[11]->setText(QStringLiteral("1-9"));
    f.txtFaultA->setText(QStringLiteral("E|0-3"));
    // Taken before the export, this text is the yardstick twice: the file must equal it, and so
    // must the window's settings after the import.
    const QString written = f.DiffSameSettingsText();

    dlg.queueSave(file);
    f.cmdSettingExport->mouseUp(1, 0, {});
    EXPECT_EQ(services_.panelText, QStringLiteral("设置信息保存完毕。"));
    EXPECT_EQ(text::readText(file), written);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_SetFile")), file);
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_EQ(dlg.saveRequests[0].title, QStringLiteral("设置信息保存为"));
    EXPECT_TRUE(dlg.saveRequests[0].overwritePrompt);

    // The window is moved away from the saved state before the import; otherwise an import that
    // did nothing would pass the comparison below. Shift inverts the boxes, so all twelve differ
    // from the file.
    f.cmdSelectNone->mouseUp(1, ui::kShiftMask, {});
    f.txtRangeA[3]->setText(QStringLiteral("1"));
    f.txtFaultA->clear();
    dlg.queueOpen(QStringList{file});
    f.cmdSettingImport->mouseUp(1, 0, {});
    EXPECT_EQ(services_.panelText, QStringLiteral("设置信息导入并设置完毕。"));
    EXPECT_EQ(f.DiffSameSettingsText(), written);
    EXPECT_TRUE(f.Ready());
    EXPECT_EQ(dlg.openRequests.last().fileName, file);     // the stored file, while it exists
    EXPECT_EQ(f.lblHits[3]->text(), QStringLiteral("1"));  // evaluated again

    // A last line without CR LF: not a settings file, said so, nothing changed.
    const QString bad = path(QStringLiteral("bad.diff"));
    // The settings text ends in CR LF, so cutting two characters leaves the fifth line
    // unterminated, and that is enough to refuse the whole file.
    ASSERT_TRUE(text::writeTextAtomic(bad, written.chopped(2)));
    // The 2 is a marker: the file holds 5 for this range, so a partial import would overwrite it.
    f.txtRangeA[3]->setText(QStringLiteral("2"));
    dlg.queueOpen(QStringList{bad});
    f.cmdSettingImport->mouseUp(1, 0, {});
    EXPECT_EQ(services_.panelText, QStringLiteral("不是有效的设置信息文件，未作任何设置。"));
    EXPECT_EQ(f.txtRangeA[3]->text(), QStringLiteral("2"));
    // The path is remembered once a file has been picked, even if its content is then refused.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_SetFile")), bad);

    // A sixth line without CR LF is ignored; eleven check values keep the boxes.
    const QString six = path(QStringLiteral("six.diff"));
    ASSERT_TRUE(text::writeTextAtomic(six, QStringLiteral("1~1~1~1~1~1~1~1~1~1~1\r\n") +
                                               written.section(QStringLiteral("\r\n"), 1, 4) +
                                               QStringLiteral("\r\nanything")));
    dlg.queueOpen(QStringList{six});
    f.cmdSettingImport->mouseUp(1, 0, {});
    EXPECT_EQ(services_.panelText, QStringLiteral("设置信息导入并设置完毕。"));
    EXPECT_FALSE(f.chkDiffSame[0]->isChecked());
    EXPECT_TRUE(f.chkDiffSame[3]->isChecked());
    // Only the check line is skipped for having eleven values instead of twelve; the lines after
    // it still apply, which is why the marker 2 has become 5.
    EXPECT_EQ(f.txtRangeA[3]->text(), QStringLiteral("5"));
    EXPECT_EQ(f.txtFaultA->text(), QStringLiteral("E|0-3"));

    // A stored file that is gone is not proposed; a cancelled dialog does nothing.
    ASSERT_TRUE(QFile::remove(six));
    // Clearing the panel text makes the empty check below meaningful, since the previous import
    // left its message there.
    services_.panelText.clear();
    f.cmdSettingImport->mouseUp(1, 0, {});
    EXPECT_TRUE(dlg.openRequests.last().fileName.isEmpty());
    EXPECT_TRUE(services_.panelText.isEmpty());
    f.close();
}

// A check value of 2 from a settings file is a grey box: shown, kept in the settings and
// written back, not chosen; a check piece that is no box value ends the import at that piece
// and says so.
TEST_F(FrmDiffSameTest, GreyBoxesAndBadCheckValuesOfASettingsFile) {
    ui::ScriptedDialogService dlg;
    const QString file = path(QStringLiteral("grey.diff"));
    // The 7s and 8s differ from the default ranges and from the 5s of the second file, so a range
    // box shows which source filled it.
    const QString ranges = QStringLiteral("7~7~7~7~7~7~7~7~7~7~7~7\r\n8~8~8~8~8~8~8~8~8~8~8~8\r\n");
    ASSERT_TRUE(text::writeTextAtomic(
        file, QStringLiteral("2~1~0~0~0~0~0~0~0~0~0~0\r\n") + ranges + QStringLiteral("E|0-9\r\nS|0-9\r\n")));
    {
        frmDiffSame f(&services_);
        f.show();
        dlg.queueOpen(QStringList{file});
        f.cmdSettingImport->mouseUp(1, 0, {});
        EXPECT_EQ(services_.panelText, QStringLiteral("设置信息导入并设置完毕。"));
        EXPECT_EQ(f.chkDiffSame[0]->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(f.chkDiffSame[1]->checkState(), Qt::Checked);
        EXPECT_TRUE(f.lblHits[0]->text().isEmpty());  // not chosen
        EXPECT_FALSE(f.lblHits[1]->text().isEmpty());
        EXPECT_TRUE(f.DiffSameSettingsText().startsWith(QStringLiteral("2~1~0~")));
        f.close();
    }
    // Closing the window wrote the grey box as 2, so the state survives outside the settings file
    // as well; the second window starts from this value.
    EXPECT_TRUE(settings::GetSetting(QStringLiteral("DiffSame_chk")).startsWith(QStringLiteral("2~1~0~")));
    {
        frmDiffSame f(&services_);
        EXPECT_EQ(f.chkDiffSame[0]->checkState(), Qt::PartiallyChecked);
        f.show();
        // Inverting counts grey as not chosen, so box 0 becomes checked and box 1 unchecked. The
        // ten boxes that were clear become checked, which is the state the failed import below has
        // to leave alone from box 3 on.
        f.cmdSelectAll->mouseUp(1, ui::kShiftMask, {});  // inverted: the grey box is chosen
        EXPECT_EQ(f.chkDiffSame[0]->checkState(), Qt::Checked);
        EXPECT_EQ(f.chkDiffSame[1]->checkState(), Qt::Unchecked);

        // "x" at the fourth piece: the first three boxes are set, nothing after them.
        const QString bad = path(QStringLiteral("bad.diff"));
        ASSERT_TRUE(text::writeTextAtomic(bad, QStringLiteral("0~0~1~x~0~0~0~0~0~0~0~0\r\n") +
                                                   QStringLiteral("5~5~5~5~5~5~5~5~5~5~5~5\r\n") +
                                                   QStringLiteral("5~5~5~5~5~5~5~5~5~5~5~5\r\n") +
                                                   QStringLiteral("E|0-5\r\nS|0-5\r\n")));
        f.chkDiffSame[3]->setChecked(true);
        dlg.queueOpen(QStringList{bad});
        f.cmdSettingImport->mouseUp(1, 0, {});
        // The message counts line and piece from 1: the x has index 3 among the pieces, so it is
        // reported as the fourth.
        EXPECT_EQ(services_.panelText, QStringLiteral("设置信息文件第1行第4个勾选值无效，导入在此中止。"));
        EXPECT_EQ(f.chkDiffSame[0]->checkState(), Qt::Unchecked);
        EXPECT_EQ(f.chkDiffSame[2]->checkState(), Qt::Checked);
        EXPECT_EQ(f.chkDiffSame[3]->checkState(), Qt::Checked);  // as it was
        EXPECT_EQ(f.chkDiffSame[4]->checkState(), Qt::Checked);  // as it was
        // The 7 came from the first file by way of the settings written at close; the 5s of this
        // file are not reached, because the import stops in its first line.
        EXPECT_EQ(f.txtRangeA[0]->text(), QStringLiteral("7"));
        EXPECT_EQ(f.txtFaultA->text(), QStringLiteral("E|0-9"));
        // Stopping half way must still leave the window ready and its rows evaluated, or the boxes
        // that were set would show no hits.
        EXPECT_TRUE(f.Ready());
        EXPECT_FALSE(f.lblHits[2]->text().isEmpty());  // the boxes set are evaluated
        f.close();
    }
}

TEST_F(FrmDiffSameTest, AddExportAndTheirFailures) {
    ui::ScriptedDialogService dlg;
    frmDiffSame f(&services_);
    f.show();
    // Nothing chosen: no dialog, no message.
    f.cmdAddZsm->mouseUp(1, 0, {});
    EXPECT_TRUE(dlg.saveRequests.isEmpty());
    EXPECT_TRUE(services_.media.empty());

    f.chkDiffSame[0]->setChecked(true);
    f.chkDiffSame[7]->setChecked(true);
    // Added, and the dialog cancelled: the media stay, no message.
    f.cmdAddZsm->mouseUp(1, 0, {});
    // One media is added for each chosen row, in row order, so index 1 is row 7 and not row 1.
    ASSERT_EQ(services_.media.size(), 2u);
    EXPECT_EQ(services_.media[1].Author(), QStringLiteral("赔率胜平负-相同"));
    // The expected text is computed from the services' own working set, which therefore has to
    // receive the same media as the list.
    EXPECT_EQ(services_.mediaText, MediaWorkingSet::RecountText(2, services_.ws.MediaStakes()));
    // The list's columns are fitted once the media are in, before the media panel is set.
    EXPECT_EQ(services_.calls.mid(0, 4),
              (QStringList{QStringLiteral("AddMedia2ListView"), QStringLiteral("AddMedia2ListView"),
                           QStringLiteral("lvwMedia_AutoSize"),
                           QStringLiteral("SetMediaText:") + services_.mediaText}));
    EXPECT_TRUE(services_.panelHistory.isEmpty());
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_EQ(dlg.saveRequests[0].title, QStringLiteral("超媒文件保存为"));
    EXPECT_EQ(dlg.saveRequests[0].defaultExt, QStringLiteral("zsm"));

    // The three buttons split the work: this one only adds, cmdZsm only writes the file, and
    // cmdAddZsm adds and then writes. The totals below follow from that: 2, then 4, still 4 after
    // cmdZsm, and 6 after the last cmdAddZsm.
    f.cmdAdd->mouseUp(1, 0, {});
    EXPECT_EQ(services_.panelText, QStringLiteral("添加超级媒体：2条。"));
    EXPECT_EQ(services_.media.size(), 4u);

    const QString zsm = path(QStringLiteral("out.zsm"));
    dlg.queueSave(zsm);
    f.cmdZsm->mouseUp(1, 0, {});
    EXPECT_EQ(services_.media.size(), 4u);
    EXPECT_EQ(services_.panelText, QStringLiteral("保存超级媒体：2条。"));
    const QString text = text::readText(zsm);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("E|0-1\r\nS|0-0\r\nY|票面胜平负-分歧|0##3##########|3-4|2-5|保留\r\n")));
    // Two fault lines plus one line for each of the two chosen rows make four line ends, the last
    // line being terminated too.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_ZsmFile")), zsm);

    // A write that fails says so, keeps the old file and the stored path.
    dlg.queueSave(path(QStringLiteral("other.zsm")));
    {
        // The fault lasts as long as this scope object, so the inner block keeps it to the one
        // press and later writes work normally.
        testing_support::WriteFaultScope fail(text::WriteStage::HalfData);
        f.cmdAddZsm->mouseUp(1, 0, {});
    }
    EXPECT_TRUE(services_.panelText.startsWith(QStringLiteral("超级媒体文件保存失败：")));
    EXPECT_EQ(services_.media.size(), 6u);  // added before the dialog
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other.zsm"))));
    // The media path is stored only after a successful write, unlike the import path, which is
    // kept even when the file is refused.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_ZsmFile")), zsm);
    EXPECT_EQ(dlg.saveRequests.last().fileName, zsm);

    dlg.queueSave(path(QStringLiteral("s.diff")));
    {
        testing_support::WriteFaultScope fail(text::WriteStage::AtRename);
        f.cmdSettingExport->mouseUp(1, 0, {});
    }
    EXPECT_TRUE(services_.panelText.startsWith(QStringLiteral("设置信息保存失败：")));
    // This test had not saved settings before, so the key must still be empty after the failed
    // export.
    EXPECT_TRUE(settings::GetSetting(QStringLiteral("DiffSame_SetFile")).isEmpty());
    f.close();
}

TEST_F(FrmDiffSameTest, StoredSettingsLoadAndUnloadWritesTheFiveKeys) {
    // The x is treated more leniently here than in an imported file: the box is cleared and
    // loading goes on to the last piece, where an import would stop.
    settings::SaveSetting(QStringLiteral("DiffSame_chk"), QStringLiteral("1~0~2~x~0~0~0~0~0~0~0~1"));
    settings::SaveSetting(QStringLiteral("DiffSame_txtRangeA"), QStringLiteral("1~2~3"));  // not 12: defaults
    // Twelve pieces, so this list is used and piece 10 reaches box 10. The three-piece list above
    // is dropped whole; its first values are not used.
    settings::SaveSetting(QStringLiteral("DiffSame_txtRangeB"), QStringLiteral("0~1~2~3~4~5~6~7~8~9~10~11"));
    settings::SaveSetting(QStringLiteral("DiffSame_txtFaultA"), QString());  // empty: the default
    settings::SaveSetting(QStringLiteral("DiffSame_txtFaultB"), QStringLiteral("S|1-2"));
    {
        frmDiffSame f(&services_);
        EXPECT_TRUE(f.chkDiffSame[0]->isChecked());
        EXPECT_EQ(f.chkDiffSame[2]->checkState(), Qt::PartiallyChecked);  // a 2 is a grey box
        EXPECT_EQ(f.chkDiffSame[3]->checkState(), Qt::Unchecked);         // no box value: clear
        EXPECT_TRUE(f.chkDiffSame[11]->isChecked());
        EXPECT_EQ(f.txtRangeA[1]->text(), QStringLiteral("3-4"));
        EXPECT_EQ(f.txtRangeB[10]->text(), QStringLiteral("10"));
        EXPECT_EQ(f.txtFaultA->text(), QStringLiteral("E|0-1"));
        EXPECT_EQ(f.txtFaultB->text(), QStringLiteral("S|1-2"));
        EXPECT_EQ(f.lblHits[0]->text(), QStringLiteral("1"));  // evaluated at load
        f.show();
        // A single range is changed after loading, so the text written at close must show 7 at
        // index 1 and the defaults elsewhere.
        f.txtRangeA[1]->setText(QStringLiteral("7"));
        f.close();
    }
    // Writing back normalises the stored text: the x has become 0, while the grey 2 is kept.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_chk")),
              QStringLiteral("1~0~2~0~0~0~0~0~0~0~0~1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_txtRangeA")),
              QStringLiteral("3-4~7~3-4~3-4~3-4~3-4~3-4~3-4~3-4~3-4~3-4~3-4"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_txtFaultA")), QStringLiteral("E|0-1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DiffSame_txtFaultB")), QStringLiteral("S|1-2"));
}

TEST_F(FrmDiffSameTest, TooFewIssuesBeforeTheCurrentOne) {
    // Only one issue precedes index 1, so box A has nothing to show. Without both bases the table
    // has no entries and the rows stay blank. The services still say index 5, so the window goes
    // by the model's index.
    model::setCurrentIssueIndex(1);
    frmDiffSame f(&services_);
    EXPECT_TRUE(f.txtIssueA->text().isEmpty());
    EXPECT_EQ(f.txtIssueB->text(), QStringLiteral("2026101"));
    EXPECT_TRUE(f.Table().entries.empty());
    EXPECT_TRUE(f.txtDiffSame[0]->text().isEmpty());
}

}  // namespace test_frm_diff_same
