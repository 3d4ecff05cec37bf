// Every window on the file-list panel that writes files: a listed input that bears the name an
// output would get survives byte for byte, the output takes a numbered name, and the closing
// status counts it. One row per window (the converting windows here, the others beside this
// file); each lists the input whose name its naming gives (the same folder, or the output
// folder) and runs the window's command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "formats/IssueRefresh.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/OwnStatus.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/convert/frmCombo2Stakes.h"
#include "tools/convert/frmCorvelGen.h"
#include "tools/convert/frmCorvelMerge.h"
#include "tools/convert/frmCorvelReverse.h"
#include "tools/convert/frmCorvelSecond.h"
#include "tools/convert/frmFlt.h"
#include "tools/convert/frmJoint.h"
#include "tools/convert/frmMapX.h"
#include "tools/convert/frmReplaceBat.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/panel/FileListPanel.h"
#include "tools_panel/ListedInputsRows.h"
#include "tools_supercompare/SuperCompareFixture.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"

namespace test_listed_inputs_kept {

using namespace listed_inputs_rows;
using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// The window's list gets the files in this order, uncounted.
template <typename W>
void list(W& w, const QStringList& files) {
    w.fileList()->clearList();
    w.fileList()->addPaths(files, false);
}

const Row kConvertRows[] = {
    {"frmFlt",
     [](Env& e) {
         const QString& d = e.dir;
         // a.flt converts to a.txt beside it, where the user's a.txt is listed too.
         putBytes(d + "/a.flt", kBet);
         putBytes(d + "/a.txt", kUserBytes);
         convert::frmFlt w(&e.main);
         list(w, {d + "/a.flt", d + "/a.txt"});
         child<QLineEdit>(w, "txtOutput")->clear();
         child<QRadioButton>(w, "optFormat_0")->setChecked(true);
         w.cmdConvert();
         return Ran{d + "/a.txt", e.main.panelText};
     }},
    {"frmReplaceBat",
     [](Env& e) {
         const QString& d = e.dir;
         // in/a.txt replaced into the output folder, where out/a.txt is another listed input.
         putBytes(d + "/in/a.txt", kMediaLine);
         putBytes(d + "/out/a.txt", kUserBytes);
         convert::frmReplaceBat w(&e.main);
         list(w, {d + "/in/a.txt", d + "/out/a.txt"});
         w.findChild<QCheckBox*>(QStringLiteral("chkGame0"))->setChecked(true);
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         child<QRadioButton>(w, "optFormat_0")->setChecked(true);
         w.cmdReplace();
         return Ran{d + "/out/a.txt", e.main.panelText};
     }},
    {"frmCorvelSecond",
     [](Env& e) {
         const QString& d = e.dir;
         // The merged file of in/a.txt is out/a.txt, a listed input.
         putBytes(d + "/in/a.txt", kBet);
         putBytes(d + "/out/a.txt", kUserBytes);
         convert::frmCorvelSecond w(&e.main);
         list(w, {d + "/in/a.txt", d + "/out/a.txt"});
         child<QCheckBox>(w, "chkOutput_0")->setChecked(true);
         child<QCheckBox>(w, "chkOutput_1")->setChecked(false);
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         w.cmdSecond();
         return Ran{d + "/out/a.txt", e.main.panelText};
     }},
    {"frmCorvelReverse",
     [](Env& e) {
         const QString& d = e.dir;
         putBytes(d + "/in/a.txt", kMediaLine);
         putBytes(d + "/out/a.txt", kUserBytes);
         convert::frmCorvelReverse w(&e.main);
         list(w, {d + "/in/a.txt", d + "/out/a.txt"});
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         child<QRadioButton>(w, "optFormat_2")->setChecked(true);  // plain items, .txt
         w.cmdConvert();
         return Ran{d + "/out/a.txt", e.main.panelText};
     }},
    {"frmCombo2Stakes",
     [](Env& e) {
         const QString& d = e.dir;
         // The one media of in/a.txt splits into in/a/a_1(1).txt, a listed input.
         putBytes(d + "/in/a.txt", kMediaLine);
         putBytes(d + "/in/a/a_1(1).txt", kUserBytes);
         convert::frmCombo2Stakes w(&e.main);
         list(w, {d + "/in/a.txt", d + "/in/a/a_1(1).txt"});
         child<QRadioButton>(w, "optOutput_0")->setChecked(true);
         w.cmdStart();
         return Ran{d + "/in/a/a_1(1).txt", e.main.panelText};
     }},
    {"frmCorvelMerge",
     [](Env& e) {
         const QString& d = e.dir;
         // Two bets merge into one pair: out/a_复式(1).zsm, a listed input.
         putBytes(d + "/in/a.txt", "31000000000000\r\n30000000000000\r\n");
         putBytes(d + "/out/a_复式(1).zsm", kUserBytes);
         convert::frmCorvelMerge w(&e.main);
         list(w, {d + "/in/a.txt", d + "/out/a_复式(1).zsm"});
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         w.cmdMerge(false);
         return Ran{d + "/out/a_复式(1).zsm", e.main.panelText};
     }},
    {"frmCorvelGen",
     [](Env& e) {
         // The 14选13 compounds of a/x.txt go beside it, where the user's file of that name is listed.
         putBytes(e.dir + "/a/x.txt", kNamedMedia);
         const QString victim = UserFile(e.dir + "/a/x_14选13(14).txt");
         convert::frmCorvelGen w(&e.main);
         list(w, {e.dir + "/a/x.txt", victim});
         w.checkAll(false);
         child<QCheckBox>(w, "chkM_11")->setChecked(true);
         w.cmdBat();
         return Ran{victim, w.ownStatus()->text(), {}};
     }},
    {"frmJoint",
     [](Env& e) {
         // The chosen output name is a listed set (the back half again): the splice takes a
         // numbered name, then its count.
         const QByteArray back = "*******0130130\r\n";
         putBytes(e.dir + "/front.txt", "3103103*******\r\n");
         putBytes(e.dir + "/back.txt", back);
         const QString victim = UserFile(e.dir + "/out.txt", back);
         convert::frmJoint w(&e.main);
         list(w, {e.dir + "/front.txt", e.dir + "/back.txt", victim});
         e.dialogs.queueSave(victim);
         w.cmdJoint();
         return Ran{victim, w.ownStatus()->text(), e.dir + "/out(2)(1).txt", back};
     }},
    {"frmMapX",
     [](Env& e) {
         // out/toto-2009069/m.txt, the mapped m.txt, is a listed file.
         supercompare_fixture::IssueData issues;
         issues.list({2009069});
         formats::SelectIssue(0);
         putBytes(e.dir + "/m.txt", kNamedMedia);
         const QString victim = UserFile(e.dir + "/out/toto-2009069/m.txt");
         convert::frmMapX w(&e.main);
         list(w, {e.dir + "/m.txt", victim});
         child<QLineEdit>(w, "txtOutput")->setText(e.dir + "/out");
         w.issuePanel()->optIssue[0]->setChecked(true);
         w.issuePanel()->txtIssue->setText("2009069");
         w.cmdMapX();
         return Ran{victim, e.main.panelText, {}};
     }},
    {"FileListPanel_exportList",
     [](Env& e) {
         // The list exported under the name of one of its own files.
         const QString victim = UserFile(e.dir + "/list.txt");
         convert::frmFlt w(&e.main);
         list(w, {victim});
         e.dialogs.queueSave(victim);
         w.fileList()->exportList();
         return Ran{victim, e.main.panelText, {}};
     }},
};

class ListedInputsKept : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(ListedInputsKept, AListedInputOfTheOutputsNameSurvivesAndTheOutputTakesANumber) {
    CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ConvertWindows, ListedInputsKept, ::testing::ValuesIn(kConvertRows), RowName);

TEST(ListedInputs, NamesAndCounts) {
    QTemporaryDir dir;
    const QString d = dir.path();
    putBytes(d + "/a.txt", "a");
    putBytes(d + "/a(2).txt", "taken");
    util::ListedInputs listed({d + "/a.txt", d + "/B.TXT", d + "/a(3).txt"});
    // Case, separators and dot segments do not hide a listed input.
    EXPECT_TRUE(listed.contains(d + "/./A.txt"));
    EXPECT_TRUE(listed.contains(QString(d + "/b.txt").replace('/', '\\')));
    EXPECT_FALSE(listed.contains(d + "/c.txt"));
    // A name that is free stays; a listed one takes the first name that is neither an existing
    // file nor listed (a(2) exists, a(3) is listed and not yet written).
    EXPECT_EQ(listed.outputName(d + "/c.txt"), d + "/c.txt");
    EXPECT_EQ(listed.outputName(d + "/a.txt"), QDir::cleanPath(d + "/a(4).txt"));
    EXPECT_EQ(listed.outputName(d + "/b.txt"), QDir::cleanPath(d + "/b(2).txt"));
    EXPECT_EQ(listed.renamed(), 2);
    EXPECT_EQ(listed.doneText(QStringLiteral("完毕。")),
              QStringLiteral("完毕，2 个输出文件与列表中的输入文件同名，另存为编号文件名。"));
    EXPECT_EQ(util::ListedInputs::WithRenamedNote(QStringLiteral("完毕。"), 0), QStringLiteral("完毕。"));
    // Nothing listed: every name passes.
    util::ListedInputs none;
    EXPECT_EQ(none.outputName(d + "/a.txt"), d + "/a.txt");
    EXPECT_EQ(none.renamed(), 0);
}

TEST(ListedInputs, AvoidWithoutAListKeepsOffTheOneInput) {
    QTemporaryDir dir;
    const QString d = dir.path();
    putBytes(d + "/in.txt", "in");
    bool renamed = false;
    // No list: the run's own input is still never the output.
    EXPECT_EQ(util::ListedInputs::Avoid(nullptr, d + "/IN.txt", d + "/in.txt", &renamed),
              QDir::cleanPath(d + "/IN(2).txt"));
    EXPECT_TRUE(renamed);
    EXPECT_EQ(util::ListedInputs::Avoid(nullptr, d + "/out.txt", d + "/in.txt", &renamed), d + "/out.txt");
    EXPECT_FALSE(renamed);
    // A list decides alone: the input it does not hold is no obstacle, a listed name is.
    const util::ListedInputs listed({d + "/other.txt"});
    EXPECT_EQ(util::ListedInputs::Avoid(&listed, d + "/in.txt", d + "/in.txt", &renamed), d + "/in.txt");
    EXPECT_FALSE(renamed);
    EXPECT_EQ(util::ListedInputs::Avoid(&listed, d + "/other.txt", d + "/in.txt", &renamed),
              QDir::cleanPath(d + "/other(2).txt"));
    EXPECT_TRUE(renamed);
}

}  // namespace test_listed_inputs_kept
