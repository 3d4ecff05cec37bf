// The listed-inputs table (ListedInputsRows.h) over the filtering, selecting and classifying
// windows: a listed file under the name of an output survives, the output takes a numbered
// name, the closing status counts it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "formats/IssueRefresh.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/frmFilterB.h"
#include "tools/batchfilter/frmFilterBat.h"
#include "tools/batchfilter/frmFilterCorvel.h"
#include "tools/batchfilter/frmFilterHarnel.h"
#include "tools/batchfilter/frmSelectScreen.h"
#include "tools/classify/frmCorvel.h"
#include "tools/classify/frmCorvelClassified.h"
#include "tools/classify/frmCorvelStat.h"
#include "tools/classify/frmPrelund2020.h"
#include "tools/classify/frmWenlornClass.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/panel/FileListPanel.h"
#include "tools/select/frmCorvelFilter.h"
#include "tools/select/frmDisperseBat.h"
#include "tools_panel/ListedInputsRows.h"
#include "tools_supercompare/SuperCompareFixture.h"
#include "workset/MediaWorkingSet.h"

namespace test_listed_inputs_kept_filters {

using namespace listed_inputs_rows;
using testing_support::child;
using testing_support::putBytes;

namespace {

// Ticks 媒体名称 with ".*": a condition that lets every media through.
template <typename W>
void tickName(W& w) {
    w.conditions()->check(QStringLiteral("媒体名称"))->setChecked(true);
}

// One Wenlorn classification of `file` into `out`, as the window runs it.
void classifyWenlorn(Env& e, const QStringList& files, const QString& out) {
    classify::frmWenlornClass w(&e.main);
    w.fileList()->addPaths(files, false);
    child<QCheckBox>(w, "chkDisperse")->setChecked(false);
    child<QLineEdit>(w, "txtOutput")->setText(out);
    w.cmdClassBat();
}

// The first file under `folder`, relative to it.
QString firstFileUnder(const QString& folder) {
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? QDir(folder).relativeFilePath(it.next()) : QString();
}

const Row kFilterRows[] = {
    {"frmFilterBat",
     [](Env& e) {
         // The whole output of m.txt in the output folder is 过滤_m(1).txt, a listed file.
         putBytes(e.dir + "/m.txt", kNamedMedia);
         const QString victim = UserFile(e.dir + "/out/过滤_m(1).txt");
         batchfilter::frmFilterBat w(&e.main);
         tickName(w);
         w.fileList()->addPaths({e.dir + "/m.txt", victim}, false);
         w.output()->setText(e.dir + "/out");
         child<QCheckBox>(w, "chkEntire")->setChecked(true);
         child<QCheckBox>(w, "chkOneByOne")->setChecked(false);
         w.cmdFilter();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmFilterHarnel",
     [](Env& e) {
         putBytes(e.dir + "/m.txt", kNamedMedia);
         const QString victim = UserFile(e.dir + "/out/m(1).txt");
         batchfilter::frmFilterHarnel w(&e.main);
         tickName(w);
         w.fileList()->addPaths({e.dir + "/m.txt", victim}, false);
         w.output()->setText(e.dir + "/out");
         w.cmdFilter();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmFilterCorvel",
     [](Env& e) {
         // The custom selection of t.txt beside it is t_定制选取(2).txt, a listed file.
         const int32_t basis = model::ExpectBasis;
         model::ExpectBasis = 3;
         QByteArray body;
         for (const char* n : {"e0", "e1", "e2", "e3", "e4"})
             body += QByteArray(n) + "\ta\t31-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
         putBytes(e.dir + "/t.txt", body);
         const QString victim = UserFile(e.dir + "/t_定制选取(2).txt");
         batchfilter::frmFilterCorvel w(&e.main);
         w.fileList()->addPaths({e.dir + "/t.txt", victim}, false);
         w.output()->clear();
         w.cmdSelect(0);
         model::ExpectBasis = basis;
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmFilterB",
     [](Env& e) {
         // The N-13 dispersion of set.txt is set_N-13.txt in the output folder, a listed file.
         putBytes(e.dir + "/set.txt",
                  "m0\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\nm1\ta\t1-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
         const QString victim = UserFile(e.dir + "/out/set_N-13.txt");
         batchfilter::frmFilterB w(&e.main);
         w.fileList()->addPaths({e.dir + "/set.txt", victim}, false);
         w.output()->setText(e.dir + "/out");
         w.cmdDisperse();
         return Ran{victim, child<QLabel>(w, "staBar")->text(), {}};
     }},
    {"frmCorvelFilter",
     [](Env& e) {
         // The bets of s.txt outside 14-14 go to s(2→1).txt beside it, a listed file.
         putBytes(e.dir + "/s.txt", "33333333333333\r\n11111111111111\r\n");
         const QString victim = UserFile(e.dir + "/s(2\u21921).txt");
         selecttool::frmCorvelFilter w(&e.main);
         w.fileList()->addPaths({e.dir + "/s.txt", victim}, false);
         child<QLineEdit>(w, "txtCombo")->setText("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
         child<QLineEdit>(w, "txtRange")->setText("14-14");
         child<QRadioButton>(w, "optType_1")->setChecked(true);
         w.cmdFilter();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmDisperseBat",
     [](Env& e) {
         // The first listed file's dispersion is 离散1.txt in the output folder, a listed file.
         putBytes(e.dir + "/in/f.txt", kNamedMedia);
         const QString victim = UserFile(e.dir + "/out/离散1.txt");
         selecttool::frmDisperseBat w(&e.main);
         w.fileList()->addPaths({e.dir + "/in/f.txt", victim}, false);
         child<QLineEdit>(w, "txtOutputDisperse")->setText(e.dir + "/out");
         w.cmdDisperse();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmCorvel",
     [](Env& e) {
         // The class file of in.txt's five media is 2026002_0001(5).zsm, a listed file.
         model::ResetIssueTable();
         MediaWorkingSet ws;
         ws.setServices(&e.main);
         ws.Yield = nullptr;
         e.main.workingSet = &ws;
         e.main.issues = QStringList{"2026001", "2026002"};
         e.main.issueIndex = 1;
         QString t;
         for (int i = 0; i < 5; ++i) t += QStringLiteral("m\t作者%1\t3-3-3-3-3-3-3-3-3-1-1-1-1-1\r\n").arg(i);
         putBytes(e.dir + "/in.txt", text::toGbk(t));
         const QString victim = UserFile(e.dir + "/out/2026002_0001(5).zsm");
         Ran ran;
         {
             classify::frmCorvel w(&e.main);
             w.fileList()->addPaths({e.dir + "/in.txt", victim}, false);
             child<QLineEdit>(w, "txtOutput")->setText(e.dir + "/out");
             child<QLineEdit>(w, "txtSlc")->setText("x");
             w.cmdClassify();
             ran = Ran{victim, e.main.panelText, {}};
         }
         e.main.workingSet = nullptr;
         return ran;
     }},
    {"frmCorvelClassified",
     [](Env& e) {
         // The class of a.txt's media by its first odds is a_09(1).txt, a listed file.
         putBytes(e.dir + "/a.txt", text::toGbk("m\t人\t3-3-3-3-3-3-3-3-3-1-1-1-1-1\r\n"));
         const QString victim = UserFile(e.dir + "/a_09(1).txt");
         classify::frmCorvelClassified w(&e.main);
         w.fileList()->addPaths({e.dir + "/a.txt", victim}, false);
         child<QLineEdit>(w, "txtOutput")->setText(e.dir + "/");
         child<QLineEdit>(w, "txtSlaRange")->setText("9-14");
         child<QLineEdit>(w, "txtSize")->setText("1");
         child<QLineEdit>(w, "txtFrom")->setText("1");
         w.cmdClass();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmPrelund2020",
     [](Env& e) {
         // The class file of a.txt is a-P1400.txt in the output folder, a listed file.
         supercompare_fixture::IssueData issues;
         issues.list({2009069});
         formats::SelectIssue(0);
         putBytes(e.dir + "/a.txt", QByteArray("33333333333333\r\n").repeated(10));
         const QString victim = UserFile(e.dir + "/out/a-P1400.txt");
         classify::frmPrelund2020 w(&e.main);
         w.fileList()->addPaths({e.dir + "/a.txt", victim}, false);
         child<QRadioButton>(w, "optClassify_3")->setChecked(true);
         child<QLineEdit>(w, "txtOutput")->setText(e.dir + "/out");
         w.cmdClassify();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"frmSelectScreen",
     [](Env& e) {
         // The screened media of in/a.txt for 2008001 are out/toto-2008001/2008001_a(3).txt,
         // a listed file.
         model::ResetIssueTable();
         model::SetIssueList({2008001});
         model::setCurrentIssueIndex(0);
         const QString screen = app::FilterFolder() + QStringLiteral("scrKeep.txt");
         putBytes(screen, "选取：1,10\r\n");
         putBytes(e.dir + "/in/a.txt", QByteArray(kNamedMedia).repeated(3));
         const QString victim = UserFile(e.dir + "/out/toto-2008001/2008001_a(3).txt");
         Ran ran;
         {
             batchfilter::frmSelectScreen w(QStringLiteral("frmSelectFix"), &e.main);
             w.cboName()->setCurrentIndex(w.cboName()->findText(QStringLiteral("scrKeep")));
             w.cboName_Click();
             w.fileList()->addPaths({e.dir + "/in/a.txt", victim}, false);
             w.output()->setText(e.dir + "/out");
             w.issuePanel()->optIssue[0]->setChecked(true);
             w.issuePanel()->txtIssue->setText(QStringLiteral("2008001"));
             w.cmdFilter();
             ran = Ran{victim, e.main.panelText, {}};
         }
         QFile::remove(screen);
         model::ResetIssueTable();
         return ran;
     }},
    {"frmCorvelStat",
     [](Env& e) {
         // The pairwise comparison of the listed 专家A-2011001(3).txt over 2011001 is
         // out/专家A-2011001(3)_两两对比_0,1.txt, a listed file.
         const QString root = e.dir + "/Media/";
         const QString savedRoot = app::StoreRoot();
         app::SetStoreRoot(root);
         putBytes(root + "toto-2011001/toto-2011001-result.txt", "3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
         const QString file = root + "toto-2011001/专家A-2011001(3).txt";
         putBytes(file, text::toGbk("名\t作者\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
                                    "名\t作者\t3-3-3-3-3-3-3-3-3-3-3-3-3-1\r\n"));
         const QString victim = UserFile(e.dir + "/out/专家A-2011001(3)_两两对比_0,1.txt");
         model::ResetIssueTable();
         model::SetIssueList({2011001, 2011002});
         model::setCurrentIssueIndex(1);
         Ran ran;
         {
             classify::frmCorvelStat w(&e.main);
             w.fileList()->addPaths({file, victim}, false);
             child<QLineEdit>(w, "txtOutput")->setText(e.dir + "/out");
             child<QCheckBox>(w, "chkGames_0")->setChecked(true);
             child<QCheckBox>(w, "chkGames_1")->setChecked(true);
             child<QRadioButton>(w, "optIssue_0")->setChecked(true);
             child<QLineEdit>(w, "txtIssue")->setText("2011001");
             w.cmdDistBat();
             ran = Ran{victim, e.main.panelText, {}};
         }
         model::ResetIssueTable();
         app::SetStoreRoot(savedRoot);
         return ran;
     }},
    {"frmWenlornClass",
     [](Env& e) {
         // A first run into a scratch folder names the class file of f.txt; the real run lists
         // a file of the user's own under that name in its output folder.
         model::ResetIssueTable();
         const QString f = e.dir + "/f.txt";
         // Three alike media: one class of three, a size the default count range takes.
         putBytes(f, text::toGbk(QStringLiteral("m\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n").repeated(3)));
         classifyWenlorn(e, {f}, e.dir + "/scratch");
         const QString name = firstFileUnder(e.dir + "/scratch");
         EXPECT_FALSE(name.isEmpty());
         const QString victim = UserFile(e.dir + "/out/" + name);
         e.main.panelText.clear();
         classifyWenlorn(e, {f, victim}, e.dir + "/out");
         return Ran{victim, e.main.panelText, {}};
     }},
};

class ListedInputsKeptFilters : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(ListedInputsKeptFilters, AListedInputOfTheOutputsNameSurvivesAndTheOutputTakesANumber) {
    CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(FilterWindows, ListedInputsKeptFilters, ::testing::ValuesIn(kFilterRows), RowName);

}  // namespace test_listed_inputs_kept_filters
