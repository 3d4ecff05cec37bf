// Every window on the file-list panel that writes files: a listed input that bears the name an
// output would get survives byte for byte, the output takes a numbered name, and the closing
// status counts it. One row per window; each lists the input whose name its naming gives (the
// same folder, or the output folder) and runs the window's command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/convert/frmCombo2Stakes.h"
#include "tools/convert/frmCorvelMerge.h"
#include "tools/convert/frmCorvelReverse.h"
#include "tools/convert/frmCorvelSecond.h"
#include "tools/convert/frmFlt.h"
#include "tools/convert/frmReplaceBat.h"
#include "tools/panel/FileListPanel.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"

namespace test_listed_inputs_kept {

using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

const QByteArray kUserBytes = "the user's own file, not media\r\n";
const QByteArray kMediaLine = "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
const QByteArray kBet = "31031031031031\r\n";

// What a row leaves for the checks: the listed input that must survive and the status shown.
struct Ran {
    QString victim;
    QString status;
};

struct Row {
    const char* window;
    std::function<Ran(const QString& dir, RecordingMainServices& main)> run;
};

// The window's list gets the files in this order, uncounted or counted as the window does.
template <typename W>
void list(W& w, const QStringList& files) {
    w.fileList()->clearList();
    w.fileList()->addPaths(files, false);
}

const Row kRows[] = {
    {"frmFlt",
     [](const QString& d, RecordingMainServices& main) {
         // a.flt converts to a.txt beside it, where the user's a.txt is listed too.
         putBytes(d + "/a.flt", kBet);
         putBytes(d + "/a.txt", kUserBytes);
         convert::frmFlt w(&main);
         list(w, {d + "/a.flt", d + "/a.txt"});
         child<QLineEdit>(w, "txtOutput")->clear();
         child<QRadioButton>(w, "optFormat_0")->setChecked(true);
         w.cmdConvert();
         return Ran{d + "/a.txt", main.panelText};
     }},
    {"frmReplaceBat",
     [](const QString& d, RecordingMainServices& main) {
         // in/a.txt replaced into the output folder, where out/a.txt is another listed input.
         putBytes(d + "/in/a.txt", kMediaLine);
         putBytes(d + "/out/a.txt", kUserBytes);
         convert::frmReplaceBat w(&main);
         list(w, {d + "/in/a.txt", d + "/out/a.txt"});
         w.findChild<QCheckBox*>(QStringLiteral("chkGame0"))->setChecked(true);
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         child<QRadioButton>(w, "optFormat_0")->setChecked(true);
         w.cmdReplace();
         return Ran{d + "/out/a.txt", main.panelText};
     }},
    {"frmCorvelSecond",
     [](const QString& d, RecordingMainServices& main) {
         // The merged file of in/a.txt is out/a.txt, a listed input.
         putBytes(d + "/in/a.txt", kBet);
         putBytes(d + "/out/a.txt", kUserBytes);
         convert::frmCorvelSecond w(&main);
         list(w, {d + "/in/a.txt", d + "/out/a.txt"});
         child<QCheckBox>(w, "chkOutput_0")->setChecked(true);
         child<QCheckBox>(w, "chkOutput_1")->setChecked(false);
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         w.cmdSecond();
         return Ran{d + "/out/a.txt", main.panelText};
     }},
    {"frmCorvelReverse",
     [](const QString& d, RecordingMainServices& main) {
         putBytes(d + "/in/a.txt", kMediaLine);
         putBytes(d + "/out/a.txt", kUserBytes);
         convert::frmCorvelReverse w(&main);
         list(w, {d + "/in/a.txt", d + "/out/a.txt"});
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         child<QRadioButton>(w, "optFormat_2")->setChecked(true);  // plain items, .txt
         w.cmdConvert();
         return Ran{d + "/out/a.txt", main.panelText};
     }},
    {"frmCombo2Stakes",
     [](const QString& d, RecordingMainServices& main) {
         // The one media of in/a.txt splits into in/a/a_1(1).txt, a listed input.
         putBytes(d + "/in/a.txt", kMediaLine);
         putBytes(d + "/in/a/a_1(1).txt", kUserBytes);
         convert::frmCombo2Stakes w(&main);
         list(w, {d + "/in/a.txt", d + "/in/a/a_1(1).txt"});
         child<QRadioButton>(w, "optOutput_0")->setChecked(true);
         w.cmdStart();
         return Ran{d + "/in/a/a_1(1).txt", main.panelText};
     }},
    {"frmCorvelMerge",
     [](const QString& d, RecordingMainServices& main) {
         // Two bets merge into one pair: out/a_复式(1).zsm, a listed input.
         putBytes(d + "/in/a.txt", "31000000000000\r\n30000000000000\r\n");
         putBytes(d + "/out/a_复式(1).zsm", kUserBytes);
         convert::frmCorvelMerge w(&main);
         list(w, {d + "/in/a.txt", d + "/out/a_复式(1).zsm"});
         child<QLineEdit>(w, "txtOutput")->setText(d + "/out");
         w.cmdMerge(false);
         return Ran{d + "/out/a_复式(1).zsm", main.panelText};
     }},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.window; }

class ListedInputsKept : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(ListedInputsKept, AListedInputOfTheOutputsNameSurvivesAndTheOutputTakesANumber) {
    const Row& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    const Ran ran = row.run(dir.path(), main);
    EXPECT_EQ(fileBytes(ran.victim), kUserBytes) << row.window;
    EXPECT_TRUE(ran.status.contains(QStringLiteral("个输出文件与列表中的输入文件同名，另存为编号文件名")))
        << row.window << ": " << ran.status.toStdString();
    // The output went to the first copy-numbered name of the input it spared.
    const QString numbered = util::NextFreeFileName(ran.victim, 10, util::FreeName::CopyNumber,
                                                    [&](const QString& n) { return n == ran.victim; });
    EXPECT_NE(numbered, ran.victim);
    EXPECT_TRUE(QFile::exists(numbered)) << row.window << ": " << numbered.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWritingPanelWindow, ListedInputsKept, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.window);
                         });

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

}  // namespace test_listed_inputs_kept
