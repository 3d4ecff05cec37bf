// The listed-inputs table (ListedInputsRows.h) over the batch, generation, statistics, cover
// and Tromsel windows: a listed file under the name of an output survives, the output takes a
// numbered name, the closing status counts it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

#include "formats/IssueRefresh.h"
#include "generate/BetCountIndex.h"
#include "generate/TessupSourceText.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/TestSupport.h"
#include "tools/batch/BatchFileList.h"
#include "tools/batch/BatchSettings.h"
#include "tools/batch/frmBatch.h"
#include "tools/batchgen/frmIntCorvel.h"
#include "tools/batchgen/frmIntTessup.h"
#include "tools/cover/CoverList.h"
#include "tools/cover/CoverPanel.h"
#include "tools/cover/CoverState.h"
#include "tools/cover/frmCover.h"
#include "tools/cover/frmCoverEx.h"
#include "tools/cover/frmCoverTool.h"
#include "tools/customgen/frmCorvelInt.h"
#include "tools/panel/FileListPanel.h"
#include "tools/stattools/frmSortStat.h"
#include "tools/supercompare/pipeline/frmDaskeln.h"
#include "tools/supercompare/planbatch/frmZcpBat.h"
#include "tools/tromsel/TromselBatch.h"
#include "tools/tromsel/scenery/frmScenery.h"
#include "tools_panel/ListedInputsRows.h"
#include "tools_supercompare/SuperCompareFixture.h"
#include "tools_tromsel/TromselTestMedia.h"
#include "uikit/MatchChoice.h"

namespace test_listed_inputs_kept_runs {

using namespace listed_inputs_rows;
using testing_support::child;
using testing_support::putBytes;

namespace {

// A name whose serial number cannot be raised: the windows that number their outputs past
// existing files come back to it.
const char* const kStuck = "/v_2147483647.zsm";

// ASSERT_TRUE returns from the function it stands in, so a failed write ends this helper before
// LoadGlobalData, but the row that called it goes on and its test carries the recorded failure.
void loadGlobalData() {
    ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
    model::LoadGlobalData();
}

// A source media file of the Tessup generation.
void putStakeMedia(const QString& path) {
    // The caller passes a path in a src subfolder that nothing else has made, so the folder is
    // created before the file is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(text::writeTextAtomic(path, tessup_fixture::SourceText()));
}

// Each row is a test name and a lambda that builds its files under e.dir, runs one window or
// batch, and returns the listed file, the closing status text and a third value. That third value
// is empty except in frmBatch_classify, which gives the path of its output itself. CheckRow does
// the checking, so the rows make no claims about the output.
const Row kRunRows[] = {
    {"frmBatch_select",
     [](Env& e) {
         // In place, a.txt selects into a_选取10+10+10条.txt, a listed file.
         putBytes(e.dir + "/a.txt", kNamedMedia);
         // The 10+10+10 in the name follows from the default BatchSettings applied below. If those
         // defaults change, this name has to change with them, or the output no longer meets the
         // listed file and the row tests nothing.
         const QString victim = UserFile(e.dir + "/a_选取10+10+10条.txt");
         batch::frmBatch w(&e.main);
         w.applySettings(batch::BatchSettings{});
         w.fileList()->addPaths({e.dir + "/a.txt", victim}, false);
         w.cmdSelect(0);
         // The returned value is built before the window is destroyed, so panelText is what the
         // command left there, not something written while closing.
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmBatch_merge",
     [](Env& e) {
         // The merge's output file is a listed file.
         putBytes(e.dir + "/a.txt", kNamedMedia);
         const QString victim = UserFile(e.dir + "/out.txt");
         batch::frmBatch w(&e.main);
         batch::BatchSettings s;
         // Here the clash comes from the settings: the output path is the very path that is also
         // put in the list.
         s.outputMix = victim;
         w.applySettings(s);
         w.fileList()->addPaths({e.dir + "/a.txt", victim}, false);
         w.cmdMix();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmBatch_classify",
     [](Env& e) {
         // The class file of a.txt's media is a listed file; it takes a number, then its count.
         putBytes(e.dir + "/a.txt", kNamedMedia);
         // The key is made of the media's name a, its count of 14 games and the numbers of those
         // games, 01 to 14. It has to match what the classification builds from kNamedMedia.
         const QString key = QStringLiteral("a-14场-01_02_03_04_05_06_07_08_09_10_11_12_13_14");
         const QString victim = UserFile(e.dir + "/cls/" + key + ".txt");
         // The folder answer has to be queued before the command runs, because the command asks
         // for the folder while it is working.
         e.dialogs.queueFolder(e.dir + "/cls/");
         batch::frmBatch w(&e.main);
         w.applySettings(batch::BatchSettings{});
         w.fileList()->addPaths({e.dir + "/a.txt", victim}, false);
         w.cmdClassifiedByGames();
         // The (2) is the number that steps past the listed file and the (1) is the count put
         // behind it. The result is not simply the victim's name with a number, so the row states
         // the expected path.
         return Ran{victim, e.main.panelText, e.dir + "/cls/" + key + "(2)(1).txt"};
     }},
    {"frmIntTessup",
     [](Env& e) {
         // The row file of a.txt for the plan row "1 2" is a listed file.
         loadGlobalData();
         // The plan row "1 2" gives both the subfolder 1-2 and the suffix -1-2, so src/a.txt
         // becomes src/1-2/a-1-2.txt. EXPECT is used because the lambda returns a value, and
         // ASSERT compiles only in functions returning void.
         EXPECT_TRUE(text::writeTextAtomic(batchgen::frmIntTessup::PlanFile(), QStringLiteral("1 2\r\n")));
         putStakeMedia(e.dir + "/src/a.txt");
         const QString victim = UserFile(e.dir + "/src/1-2/a-1-2.txt");
         batchgen::frmIntTessup w(&e.main);
         w.lvwFile->addPaths({e.dir + "/src/a.txt", victim}, false);
         w.optOutput[0]->setChecked(true);
         w.chkCollect->setChecked(false);
         w.cmdIntTessup_MouseUp();
         // The plan file has a fixed place outside e.dir, so it is removed here; otherwise a later
         // test would find this row's plan.
         QFile::remove(batchgen::frmIntTessup::PlanFile());
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmIntCorvel",
     [](Env& e) {
         // The one group of the odds file a.txt is a_1_1(3).txt, a listed file.
         loadGlobalData();
         QByteArray odds;
         // Fourteen equal lines, one for each game, each with three odds.
         for (int i = 0; i < 14; ++i) odds += "2.10 3.20 3.50\r\n";
         putBytes(e.dir + "/a.txt", odds);
         const QString victim = UserFile(e.dir + "/a_1_1(3).txt");
         batchgen::frmIntCorvel w(&e.main);
         w.lvwFile->addPaths({e.dir + "/a.txt", victim}, false);
         // With the output box empty the group is written beside a.txt, which is where the victim
         // lies.
         w.txtOutput->clear();
         w.cboMedia->setCurrentIndex(0);  // 1[9,0,0]
         w.txtGroup->setText("1");
         // This count is the (3) in the victim's name. Together with the single group above it
         // keeps the run to one output, a_1_1(3).txt.
         w.txtCount->setText("3");
         w.cmdIntCorvel_MouseUp();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmCorvelInt_export",
     [](Env& e) {
         // The statistics table saved under the name of a listed file.
         const QString victim = UserFile(e.dir + "/out.txt");
         customgen::frmCorvelInt w(&e.main);
         // The victim is the sole listed path, so the clash comes entirely from the name picked in
         // the save dialog.
         w.lvwFile->addPaths({victim}, false);
         e.dialogs.queueSave(victim);
         w.cmdExport_MouseUp();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmCorvelInt_generate",
     [](Env& e) {
         // The one media group of the run is a listed file.
         supercompare_fixture::IssueData issues;
         // The issue number is the stem of the output name: 2009069 leads to 2009069_1_1(1).zsm.
         // The fixture, main.issues and the victim therefore have to name the same issue.
         issues.list({2009069});
         formats::SelectIssue(0);
         e.main.issues = QStringList{QStringLiteral("2009069")};
         e.main.issueIndex = 0;
         const QString victim = UserFile(e.dir + "/2009069_1_1(1).zsm");
         customgen::frmCorvelInt w(&e.main);
         w.lvwFile->addPaths({victim}, false);
         w.txtFolder->setText(e.dir);
         // The row is looked up by its bet count, not given as a fixed index, so the test does not
         // depend on the order of the box's entries.
         w.cboMedia->setCurrentIndex(generate::BetCountRow(QStringLiteral("1")));
         w.txtCount->setText("1");
         w.txtGroup->setText("1");
         w.chkMedia->setChecked(true);
         w.chkSingle->setChecked(false);
         w.cmdGen_MouseUp();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmZcpBat",
     [](Env& e) {
         // The all-pairs plan of r.txt is named as a listed file.
         supercompare_fixture::IssueData issues;
         issues.list({2009069});
         e.main.issues = QStringList{QStringLiteral("2009070")};
         e.main.issueIndex = 0;
         const QString file = e.dir + "/r.txt";
         supercompare_fixture::writeMedia(file, supercompare_fixture::singles(4));
         // Four media give 4*3/2 = 6 pairs, which is the (4→6) in the name. A change to the number
         // passed to singles() has to be carried into this name.
         const QString victim = UserFile(e.dir + "/两两对比(4→6).zcp");
         supercompare::frmZcpBat w(&e.main);
         w.fileList()->addPaths({file, victim}, false);
         // The template's <对比> becomes 两两对比 and its (条数) becomes (4→6), so the plan lands on the
         // victim's path.
         child<QComboBox>(w, "cboOutput")->setEditText(e.dir + "/<对比>(条数).zcp");
         w.cmdGen();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmSortStat_export",
     [](Env& e) {
         // The statistics table saved under the name of a listed file.
         const QString victim = UserFile(e.dir + "/t.txt");
         stattools::frmSortStat w(&e.main);
         w.statList()->addPaths({victim}, false);
         e.dialogs.queueSave(victim);
         w.cmdExport_Click();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmCover_export",
     [](Env& e) {
         // The merged export saved under the name of a listed file.
         cover::SharedCoverState() = cover::CoverState{};
         putBytes(e.dir + "/three.txt",
                  "a\tx\t310-310-3-3-3-3-3-3-3-3-3-3-3-3\r\nb\tx\t31-31-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         const QString victim = UserFile(e.dir + "/x.txt");
         cover::frmCover w(&e.main);
         cover::CoverPanel* p = w.panel();
         p->games()->box(0)->setChecked(true);
         p->games()->box(1)->setChecked(true);
         p->files()->addPaths({e.dir + "/three.txt", victim}, false);
         p->cmdCover();
         // The cover run fills this list, so the selection has to come after cmdCover and before
         // the export.
         p->coverList()->selectAll();
         e.dialogs.queueSave(victim);
         p->cmdExport();
         cover::SharedCoverState() = cover::CoverState{};
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmCoverTool",
     [](Env& e) {
         // The cover's output file is a listed file.
         putBytes(cover::GamesListFile(), "33333333333333\r\n");
         // Against that combination the media holds in 13 of 14 games: the 31 of the first game
         // contains a 3, while the third game is a 0.
         putBytes(e.dir + "/m.txt", "a\tx\t31-3-0-3-3-3-3-3-3-3-3-3-3-3\r\n");
         const QString victim = UserFile(e.dir + "/o.txt");
         cover::frmCoverTool w(&e.main);
         w.show();
         QCoreApplication::processEvents();  // the first activation reads the combinations
         w.files()->addPaths({e.dir + "/m.txt", victim}, false);
         w.txtFileName()->setText(victim);
         w.cmdCover();
         w.close();
         QFile::remove(cover::GamesListFile());
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmCoverEx_combo",
     [](Env& e) {
         // The combination cover's final file is a listed file.
         cover::SharedCoverState() = cover::CoverState{};
         putBytes(e.dir + "/f0.txt", "m\tx\t31-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         putBytes(e.dir + "/f1.txt", "m\tx\t3-31-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         putBytes(e.dir + "/f2.txt", "m\tx\t31-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         const QString victim = UserFile(e.dir + "/pick.txt");
         cover::frmCoverEx w(&e.main);
         w.panel()->files()->addPaths({e.dir + "/f0.txt", e.dir + "/f1.txt", e.dir + "/f2.txt", victim},
                                      false);
         // The modes depend on how many files are listed. The victim is the fourth file, so the
         // first entry reads 4 选 2; rebuilding has to follow addPaths and come before the index is
         // set.
         w.rebuildModes();
         w.cboX()->setCurrentIndex(0);  // 4 选 2
         w.panel()->games()->box(0)->setChecked(true);
         w.panel()->games()->box(1)->setChecked(true);
         w.txtFileCombo()->setText(victim);
         w.txtRangeFinal()->setText("1-220");
         w.cmdCombo();
         cover::SharedCoverState() = cover::CoverState{};
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmDaskeln",
     [](Env& e) {
         // The super-media box names a listed file whose number cannot be raised.
         QSettings(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter")).remove("status1");
         putBytes(e.dir + "/a.txt",
                  "报\t作者0\t3-31-310-3-3-3-3-3-3-3-3-3-3-0\r\n"
                  "报\t作者1\t3-31-310-3-3-3-3-3-3-3-3-3-3-1\r\n");
         // The number in the name is 2^31 - 1, the largest 32-bit signed integer, so raising it by
         // one would overflow.
         const QString victim = UserFile(e.dir + kStuck);
         {
             // The inner block destroys the window before status1 is removed the second time, so
             // nothing it may write on its way out stays behind.
             daskeln::frmDaskeln w(e.main);
             // All optional outputs and steps are switched off first, then the super media alone
             // is switched on, so the run has one output to name.
             for (QCheckBox* c : w.extraBoxes()) c->setChecked(false);
             for (QCheckBox* c : w.chkStep) c->setChecked(false);
             w.chkTromselZsm->setChecked(true);
             w.chkTromselZcp->setChecked(false);
             w.chkTromselAve->setChecked(false);
             w.txtTromselFileZsm->setText(victim);
             w.files->addPaths({e.dir + "/a.txt", victim}, true);
             w.cmdDaskeln_MouseUp();
         }
         QSettings(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter")).remove("status1");
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmTromselFiles",
     [](Env& e) {
         // The batch of the listed files writes its super media under a listed file's name.
         tromsel_test_media::WorkingSetFixture f;
         // The hand-over is a shared object that passes the files and names to the batch. It is
         // set back to its default before and after, so no other run picks up these paths.
         tromsel::BatchHandOver() = tromsel::TromselBatchHandOver();
         putBytes(e.dir + "/a.zsm",
                  "m1\t甲\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nm2\t乙\t3-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         const QString victim = UserFile(e.dir + kStuck);
         tromsel::BatchHandOver().files = {e.dir + "/a.zsm", victim};
         tromsel::BatchHandOver().zsmName = victim;
         tromsel::TromselBatchHooks h;
         // The hook supplies the run settings in place of a window. Filters, sorting and Tromsel
         // processing are all off, so the two media go to the output without those steps.
         h.settings = [] {
             tromsel::TromselRunSettings s;
             s.filterNormal = s.filterTromsel = false;
             s.sort = false;
             s.processTromsel = s.specialTromsel = false;
             return s;
         };
         h.yield = [] {};
         tromsel::RunTromselBatch(f.rec, &f.ws, {false, QString()}, h);
         tromsel::BatchHandOver() = tromsel::TromselBatchHandOver();
         // The batch reports to the fixture's recorder f.rec, not to e.main, so the status text is
         // taken from there.
         return Ran{victim, f.rec.panelText, {}};
     }},
    {"frmScenery",
     [](Env& e) {
         // The first super-media box names a listed file whose number cannot be raised.
         putBytes(e.dir + "/1.txt",
                  "a\t甲\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nb\t乙\t1-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
                  "c\t丙\t0-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nd\t丁\t3-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         const QString victim = UserFile(e.dir + kStuck);
         scenery::frmScenery w(&e.main);
         w.fileList->addPaths({e.dir + "/1.txt", victim}, false);
         // The five output boxes are cleared together and the first is ticked again below, so the
         // other names in txtFile play no part.
         for (QCheckBox* c : {w.chkZsmA, w.chkZsmB, w.chkZcp, w.chkAve, w.chkCyf}) c->setChecked(false);
         w.chkZsmA->setChecked(true);
         w.optSelectFirst[1]->setChecked(true);
         w.txtSecondLimit->setText("100");
         w.optSortThird[2]->setChecked(true);
         w.txtSplitRange->setText("1-10");
         w.txtFile[scenery::OutZsmA]->setText(victim);
         w.cmdTromsel_MouseUp();
         return Ran{victim, e.main.panelText, {}};
     }},
};

class ListedInputsKeptRuns : public ::testing::TestWithParam<Row> {};

}  // namespace

// One body serves all rows; a further window is covered by adding a row to kRunRows.
TEST_P(ListedInputsKeptRuns, AListedInputOfTheOutputsNameSurvivesAndTheOutputTakesANumber) {
    CheckRow(GetParam());
}

// gtest needs RowName to give each row a distinct name made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RunWindows, ListedInputsKeptRuns, ::testing::ValuesIn(kRunRows), RowName);

}  // namespace test_listed_inputs_kept_runs
