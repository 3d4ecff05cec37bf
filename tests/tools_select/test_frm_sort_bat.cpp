// The batch sort-and-select window: controls and stored settings, the kind list side file,
// the issue set with the current issue, the commands' messages, Esc and the end texts.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "SortBatFixture.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/select/frmSortBat.h"

namespace test_frm_sort_bat {

using sortbat::frmSortBat;

// Deleted before a test so that a window opens with its design values. HarnelSort_ is the prefix
// of this window's settings.
const char* const kKeys[] = {"HarnelSort_txtOutput",   "HarnelSort_ComboIndexMedia", "HarnelSort_optFormat",
                             "HarnelSort_optSort",     "HarnelSort_chkSort",         "HarnelSort_cboSort",
                             "HarnelSort_txtIssue",    "HarnelSort_optIssue",        "HarnelSort_chkFront",
                             "HarnelSort_txtFront",    "HarnelSort_chkBehind",       "HarnelSort_txtBehind",
                             "HarnelSort_txtSelect",   "HarnelSort_txtAuthor",       "HarnelSort_chkExclude1",
                             "HarnelSort_chkExclude2", "HarnelSort_chkDisperse",     "HarnelSort_Disperse",
                             "HarnelSort_chkCurrent",  "HarnelSort_frmPos2"};

// Adds a fresh window state to the data fixture, which supplies the output folder and the media
// writers. The base is set up first and torn down last, so the kind file is removed while the base
// data is in place.
class FrmSortBatTest : public sortbat_fixture::SortBatDataTest {
protected:
    void SetUp() override {
        SortBatDataTest::SetUp();
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(sortbat::MediaKindFile());
    }
    void TearDown() override {
        QFile::remove(sortbat::MediaKindFile());
        SortBatDataTest::TearDown();
    }
    RecordingMainServices main_;
};

// The first window shows the design values, then changes some and stores them on close; the second
// reads them back. The new kind travels through its own side file, the other values through the
// settings.
TEST_F(FrmSortBatTest, ControlsSettingsAndKinds) {
    {
        frmSortBat f(&main_);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("批量媒体排序选取(Pherran)"));
        EXPECT_EQ(f.cboMedia->count(), 3);
        EXPECT_EQ(f.cboMedia->currentText(), QStringLiteral("500wan2048比拼"));
        EXPECT_EQ(f.cboSort->currentText(), QStringLiteral("冷热指数"));
        EXPECT_EQ(f.cboDisperse->count(), 13);
        EXPECT_TRUE(f.optSort[1]->isChecked());
        EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2004028-2013017"));
        EXPECT_TRUE(f.txtAuthor->toPlainText().isEmpty());
        EXPECT_EQ(f.optFormat[2]->text(), QStringLiteral("简约格式"));
        // isVisibleTo gives an answer for a window that has not been shown, where isVisible would
        // be false for all its controls.
        EXPECT_FALSE(f.lblProgress->isVisibleTo(&f));

        f.cboMedia->setEditText(QStringLiteral("新类型"));
        f.cboMedia_LostFocus();
        // The second loss of focus finds the kind in the list already and adds nothing: 3 items
        // become 4, not 5.
        f.cboMedia_LostFocus();
        EXPECT_EQ(f.cboMedia->count(), 4);
        f.cboMedia->setCurrentIndex(3);
        f.txtAuthor->setPlainText(QStringLiteral("A\nB"));
        f.cboSort->setCurrentIndex(2);
        f.chkCurrent->setChecked(false);
        f.close();
    }
    // Line breaks are stored as ^|^ and turned back into breaks on load.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("HarnelSort_txtAuthor")), QStringLiteral("A^|^B"));
    EXPECT_EQ(sortbat::LoadMediaKinds(sortbat::MediaKindFile()).size(), 4);
    settings::SaveSetting(QStringLiteral("HarnelSort_cboSort"), QStringLiteral("12"));
    frmSortBat g(&main_);
    EXPECT_EQ(g.cboMedia->currentText(), QStringLiteral("新类型"));
    EXPECT_EQ(g.txtAuthor->toPlainText(), QStringLiteral("A\nB"));
    EXPECT_EQ(g.cboSort->currentIndex(), 6);  // out of the list: the design item
    EXPECT_FALSE(g.chkCurrent->isChecked());
    g.close();
}

// The message tells which check stopped a command. A range is sorted whichever end comes first,
// and the current issue, 2013017, is appended even when the range already holds it, so it appears
// twice. Three numbers joined by hyphens are no range, which leaves just the current issue.
TEST_F(FrmSortBatTest, IssueSetAndMessages) {
    frmSortBat f(&main_);
    f.fraIssue->txtIssue->setText(QStringLiteral("2013017-2004028"));
    EXPECT_EQ(f.GetIssueSet(), (std::vector<int32_t>{2004028, 2009069, 2013017, 2013017}));
    f.fraIssue->txtIssue->setText(QStringLiteral("2004028-2009069-2013017"));
    EXPECT_EQ(f.GetIssueSet(), (std::vector<int32_t>{2013017}));
    f.fraIssue->optIssue[1]->setChecked(true);  // no choice made in this window yet
    EXPECT_EQ(f.GetIssueSet(), (std::vector<int32_t>{2013017}));
    f.chkCurrent->setChecked(false);
    EXPECT_TRUE(f.GetIssueSet().empty());

    // With the current issue off the set is empty, and the command ends at the issue check
    // although the folder is valid.
    f.txtOutput->setText(outDir_);
    f.cmdStart_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));
    f.fraIssue->optIssue[0]->setChecked(true);
    f.fraIssue->txtIssue->setText(QStringLiteral("2009069"));
    f.chkFront->setChecked(false);
    f.chkBehind->setChecked(false);
    f.cmdStart_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体选取方式设置有误。"));
    f.cmdAuthor_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未设置媒体作者。"));
    // A number beyond a Long stops the command before it starts, with a text of its own.
    f.chkFront->setChecked(true);
    f.txtFront->setText(QStringLiteral("99999999999"));
    // Cleared so that a StartProgress found below could only come from this command.
    main_.calls.clear();
    f.cmdStart_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("溢出"));
    EXPECT_NE(main_.panelText, QStringLiteral("批量媒体排序选取完毕。"));
    EXPECT_FALSE(main_.calls.join(QLatin1Char('|')).contains(QStringLiteral("StartProgress")));
    f.close();
}

// Three runs in one window: one stopped by Esc, one by authors, one that fails to write. After the
// stopped and the failed run the current issue must be what it was before, though the run goes
// through other issues.
TEST_F(FrmSortBatTest, RunWritesStopsAndKeepsTheIssue) {
    for (const int32_t issue : {2004028, 2009069, 2013017})
        WriteMedia(issue, QStringLiteral("m.txt"), Numbered(4, QStringLiteral("500wan2048比拼")));
    const int32_t before = model::CurrentIssueIndex();
    frmSortBat f(&main_);
    f.txtOutput->setText(outDir_);
    f.chkCurrent->setChecked(false);
    int yields = 0;
    // Esc arrives while the first issue is in hand. That issue is still written and the other two
    // are left out, so the yield comes once.
    f.onRunYield = [&] {
        ++yields;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &esc);
    };
    f.cmdStart_MouseUp();
    EXPECT_EQ(yields, 1);
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("2004028-500wan2048比拼(4).txt")});
    EXPECT_EQ(main_.panelText, QStringLiteral("批量媒体排序选取完毕。（已停止：已写出1个文件）"));
    EXPECT_FALSE(f.busy());
    EXPECT_FALSE(f.lblProgress->isVisibleTo(&f));
    EXPECT_EQ(model::CurrentIssueIndex(), before);

    f.onRunYield = nullptr;
    f.optFormat[3]->setChecked(true);
    // Blank, line break and comma separate the names and case is ignored, so A3 finds a3. One
    // media from each of four authors reaches the 4 asked for, and button 3 writes a .zsm.
    f.txtAuthor->setPlainText(QStringLiteral("a0 a1\na2,A3"));
    f.txtSelect->setText(QStringLiteral("4"));
    f.cmdAuthor_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("批量按作者选取媒体完毕。"));
    EXPECT_TRUE(QFileInfo::exists(outDir_ + QStringLiteral("2013017-500wan2048比拼(4).zsm")));

    // A failed write shows its own text.
    f.cboMedia->setEditText(QStringLiteral("500wan2048比拼"));
    const QString sub = outDir_ + QStringLiteral("sub");
    f.txtOutput->setText(sub);
    // Once the first issue is done its folder is replaced by a plain file of the same name, so the
    // next write cannot reach its path. A failing ASSERT_TRUE leaves just this lambda, not the
    // test.
    f.onRunYield = [&] {
        QDir(sub).removeRecursively();
        QFile blocker(sub);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    };
    f.cmdStart_MouseUp();
    EXPECT_NE(main_.panelText, QStringLiteral("批量媒体排序选取完毕。"));
    // The folder goes after the first issue (2004028): the next one with media fails.
    EXPECT_EQ(main_.panelText,
              QStringLiteral("无法写入文件：") + sub +
                  QStringLiteral("/2009069-500wan2048比拼(4).zsm（路径中有一段不是文件夹）"));
    EXPECT_EQ(model::CurrentIssueIndex(), before);

    if (qEnvironmentVariableIsSet("QC_SORTBAT_PNG")) {
        f.show();
        f.grab().save(QStringLiteral("/tmp/frmSortBat.png"));
    }
    f.close();
}

// A combo box typed over no longer names its item: the sort key becomes the bet count and
// discretization is off; the stored index is -1, which opens on the design item.
TEST_F(FrmSortBatTest, TypedCombosLoseTheirIndex) {
    const QString kind = QStringLiteral("500wan2048比拼");
    // The bet count is the product of the results allowed per match: twoDoubles has two matches
    // with two results, 2 x 2 = 4 bets, and oneTriple has one with three. By wins allWins leads
    // with 14, by bets twoDoubles leads, so the first media shows which key was used.
    std::vector<uint8_t> allWins(14, 1);     // 14 wins, 1 bet
    std::vector<uint8_t> twoDoubles(14, 4);  // 2 wins, 4 bets
    twoDoubles[0] = twoDoubles[1] = 3;
    std::vector<uint8_t> oneTriple(14, 2);  // 1 win, 3 bets
    oneTriple[0] = 7;
    WriteMedia(2009069, QStringLiteral("m.txt"),
               {{allWins, kind, QStringLiteral("wins")},
                {twoDoubles, kind, QStringLiteral("bets")},
                {oneTriple, kind, QStringLiteral("triple")},
                {oneTriple, kind, QStringLiteral("again")}});
    {
        frmSortBat f(&main_);
        f.txtOutput->setText(outDir_);
        f.chkCurrent->setChecked(false);
        f.fraIssue->txtIssue->setText(QStringLiteral("2009069"));
        f.cboSort->setCurrentIndex(0);  // "胜局"
        // Had the box kept index 0, the author read back below would be "wins".
        f.cboSort->setEditText(QStringLiteral("注数"));
        // Without a back part and with 1 in front, the file holds the top media alone.
        f.chkBehind->setChecked(false);
        f.txtFront->setText(QStringLiteral("1"));
        f.cmdStart_MouseUp();
        ASSERT_EQ(OutputFiles(), QStringList{QStringLiteral("2009069-500wan2048比拼(1).txt")});
        EXPECT_EQ(Read(outDir_ + OutputFiles()[0]).Author(1), QStringLiteral("bets"));
        QFile::remove(outDir_ + OutputFiles()[0]);

        // Discretization typed over: off, and with 复式唯一化 clear nothing is thinned.
        f.txtFront->setText(QStringLiteral("300"));
        // The front count of 300 is more than the 4 media, so the number in the file name drops
        // below 4 just when something is thinned; "triple" and "again" have equal results and
        // would become one.
        f.chkExclude1->setChecked(false);
        f.cboDisperse->setEditText(QStringLiteral("N-x"));
        f.cmdStart_MouseUp();
        EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("2009069-500wan2048比拼(4).txt")});
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("HarnelSort_cboSort")), QStringLiteral("-1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("HarnelSort_Disperse")), QStringLiteral("-1"));
    frmSortBat g(&main_);
    EXPECT_EQ(g.cboSort->currentText(), QStringLiteral("冷热指数"));
    EXPECT_EQ(g.cboDisperse->currentText(), QStringLiteral("N-1"));
    g.close();
}

// A range bound beyond a Long processes no issue, not even the current one, and the command
// ends with the failure's own text; the output folder check still comes first.
TEST_F(FrmSortBatTest, RangeBeyondALongRunsNothing) {
    // Media for the current issue, so that a run started by mistake would leave a file to be
    // found.
    WriteMedia(2013017, QStringLiteral("m.txt"), Numbered(4, QStringLiteral("500wan2048比拼")));
    frmSortBat f(&main_);
    f.txtOutput->setText(QString());
    f.fraIssue->txtIssue->setText(QStringLiteral("99999999999"));
    ASSERT_TRUE(f.chkCurrent->isChecked());
    f.cmdStart_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("排序选取结果输出目录设置错误。"));
    f.txtOutput->setText(QStringLiteral("  ") + outDir_ + QStringLiteral(" "));
    // A valid author and count let the author command pass its own checks, which come before the
    // issue set, and reach the overflow.
    f.txtAuthor->setPlainText(QStringLiteral("a0"));
    f.txtSelect->setText(QStringLiteral("1"));
    for (const bool byAuthor : {false, true}) {
        main_.panelText.clear();
        byAuthor ? f.cmdAuthor_MouseUp() : f.cmdStart_MouseUp();
        EXPECT_TRUE(OutputFiles().isEmpty()) << byAuthor;
        EXPECT_FALSE(main_.panelText.isEmpty()) << byAuthor;
        // An overflow must not be taken for an empty issue set, which has a text of its own.
        EXPECT_NE(main_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。")) << byAuthor;
        EXPECT_NE(main_.panelText, QStringLiteral("批量媒体排序选取完毕。")) << byAuthor;
        EXPECT_NE(main_.panelText, QStringLiteral("批量按作者选取媒体完毕。")) << byAuthor;
    }
    f.close();
    EXPECT_EQ(settings::GetSetting(QStringLiteral("HarnelSort_txtOutput")), outDir_);  // stored trimmed
}

}  // namespace test_frm_sort_bat
