// frmPrelund and frmPrelund2020 offscreen: settings, the count shown beside the file name,
// the browse buttons, a run of each window, the batch window's list and its count column.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/OwnStatus.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "tools/classify/frmPrelund.h"
#include "tools/classify/frmPrelund2020.h"
#include "tools/kit/SharedHold.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_prelund {

using classify::frmPrelund;
using classify::frmPrelund2020;
using testing_support::child;
using testing_support::putBytes;

namespace {

// The settings of both windows, the single one and the batch one, since one fixture serves both.
const char* const kKeys[] = {"Prelund_txtFileName",   "Prelund_txtFolder",   "Prelund_Position2",
                             "Prelund20_optClassify", "Prelund20_txtOutput", "Prelund20_Pos2"};

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("Prelund.txt")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// One issue, "3", "1", "0" in that order with probabilities 0.6, 0.25, 0.15.
void setUpIssue() {
    model::ResetIssueTable();
    model::SetIssueList({2009070});
    model::IssueRecord& rec = model::IssueTable()[0];
    rec.Issue = 2009070;
    rec.Probs.dim(14);
    rec.OddsRanks.dim(14);
    // Index 0 is "3", 1 is "1" and 2 is "0", alike in all 14 matches. The rank equals the index,
    // so "3" is the first choice everywhere, which the output names of the batch window rest on.
    const float p[3] = {0.6f, 0.25f, 0.15f};
    for (int m = 0; m < 14; ++m)
        for (int o = 0; o < 3; ++o) {
            rec.Probs(o, m) = p[o];
            rec.OddsRanks(o, m) = o;
        }
    model::setCurrentIssueIndex(0);
}

}  // namespace

class FrmPrelundTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        setUpIssue();
    }
    // Other suites in the same process share the issue table, so the made-up issue is taken out
    // again.
    void TearDown() override {
        freshStart();
        model::ResetIssueTable();
    }
    RecordingMainServices main;
    QTemporaryDir dir;
};

TEST_F(FrmPrelundTest, CountSettingsBrowseAndRun) {
    const QString f = dir.path() + "/set.txt";
    // A line is 14 digits and CRLF, 16 bytes, so cutting at 464 bytes leaves 29 whole lines, the
    // number the label must show.
    putBytes(f, QByteArray("33333333333333\r\n11111111111111\r\n").repeated(29).left(464));
    settings::SaveSetting("Prelund_txtFileName", f);
    settings::SaveSetting("Prelund_Position2", "1~2~3");
    frmPrelund w(&main);
    auto* name = child<QLineEdit>(w, "txtFileName");
    EXPECT_EQ(name->text(), f);
    EXPECT_FALSE(child<QLabel>(w, "lblCount")->isHidden());
    EXPECT_EQ(child<QLabel>(w, "lblCount")->text(), "29");
    putBytes(dir.path() + "/thirty.txt", QByteArray(30, '3'));
    // The labels follow the text of the box at once. Thirty characters without a line end give no
    // count, so both labels are hidden instead of showing a wrong number.
    name->setText(dir.path() + "/thirty.txt");
    EXPECT_TRUE(child<QLabel>(w, "lblCount")->isHidden());
    EXPECT_TRUE(child<QLabel>(w, "lblPrelund")->isHidden());

    ui::ScriptedDialogService dialogs;
    dialogs.queueOpen({f});
    w.cmdBrowseFileName();
    EXPECT_EQ(name->text(), f);
    EXPECT_EQ(dialogs.openRequests.value(0).title, "选择单注集合文件");
    // The dialog was opened with the name that stood in the box before the choice.
    EXPECT_EQ(dialogs.openRequests.value(0).fileName, dir.path() + "/thirty.txt");
    // The folder picker starts at the input's folder while txtFolder names none.
    dialogs.queueFolder(dir.path());
    w.cmdBrowseFolder();
    EXPECT_EQ(dialogs.folderStarts.value(0), dir.path());
    EXPECT_EQ(dialogs.folderTitles.value(0), "请选择分类结果存放文件夹：");
    EXPECT_EQ(child<QLineEdit>(w, "txtFolder")->text(), dir.path());

    w.cmdMerge();
    EXPECT_EQ(main.panelText, "单注集合分类并保存完毕。");
    // The bar runs over the 29 lines of the input, not over files. They hold two distinct sets,
    // and the output name carries (2), just as it does for the 4000 lines of the next test.
    EXPECT_TRUE(main.calls.contains("StartProgress:29:1:单注集分类"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/set-A(2).txt"));
    w.show();
    w.close();
    EXPECT_EQ(settings::GetSetting("Prelund_txtFolder"), dir.path());
}

// The loader hands the message loop turns while it reads a long set; the ratings that follow
// use the current issue and its records, which another window must not change meanwhile.
TEST_F(FrmPrelundTest, TheIssueIsHeldWhileTheSetLoads) {
    const QString f = dir.path() + "/long.txt";
    // 4000 lines, enough for the loader to let the message loop turn at least once, which the
    // assertion on fired() confirms.
    putBytes(f, QByteArray("33333333333333\r\n11111111111111\r\n").repeated(2000));
    frmPrelund w(&main);
    child<QLineEdit>(w, "txtFileName")->setText(f);
    child<QLineEdit>(w, "txtFolder")->setText(dir.path());
    QString issueRefusal, tableRefusal;
    {
        // Runs inside the first turn of the message loop, in the place of another window that
        // wants the shared data. Refusal gives a text naming the holder while the data is held,
        // and an empty one when it is free.
        testing_support::AtFirstTurn at([&] {
            issueRefusal = kit::Refusal(kit::Shared::CurrentIssue);
            tableRefusal = kit::Refusal(kit::Shared::IssueTable);
        });
        w.cmdMerge();
        // If the loop never turned, the lambda did not run and the two texts would say nothing
        // about the hold.
        ASSERT_TRUE(at.fired());
    }
    EXPECT_TRUE(issueRefusal.contains(QStringLiteral("Prelund定制分类"))) << issueRefusal.toStdString();
    EXPECT_TRUE(tableRefusal.contains(QStringLiteral("Prelund定制分类"))) << tableRefusal.toStdString();
    EXPECT_EQ(main.panelText, "单注集合分类并保存完毕。");
    EXPECT_TRUE(QFile::exists(dir.path() + "/long-A(2).txt"));
    // The hold ends with the run; if it stayed, other windows would be refused from then on.
    EXPECT_TRUE(kit::Refusal(kit::Shared::CurrentIssue).isEmpty());
}

TEST_F(FrmPrelundTest, TheBatchWindow) {
    settings::SaveSetting("Prelund20_optClassify", "2");
    {
        frmPrelund2020 w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optClassify_2")->isChecked());
    }
    // A number beyond the options and a text that is no number both fall back to the first option.
    // The setting is read on construction, so each value needs a new window.
    for (const char* v : {"5", "x"}) {
        settings::SaveSetting("Prelund20_optClassify", v);
        frmPrelund2020 w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optClassify_0")->isChecked()) << v;
    }
    frmPrelund2020 w(&main);
    w.cmdClassify();
    EXPECT_EQ(main.panelText, "单注集合列表为空，无法分类。");

    const QString a = dir.path() + "/a.txt", b = dir.path() + "/b.txt", c = dir.path() + "/c.txt";
    putBytes(a, QByteArray("33333333333333\r\n").repeated(10));              // 160 bytes
    putBytes(b, QByteArray("3-3-3-3-3-3-3-3-3-3-3-3-3-1\r\n").repeated(2));  // 58 bytes
    // Thirty bytes, the size for which the single window hides its count, are listed as 1 here.
    putBytes(c, QByteArray(30, '1'));
    w.fileList()->addPaths({b, a, c}, false);
    // The counts agree with file size by line length: 58 / 29 = 2 for the dashed form and 160 / 16
    // = 10 for the plain one. They are padded to six characters.
    EXPECT_EQ(w.fileList()->rowText(0, 1), "     2");
    EXPECT_EQ(w.fileList()->rowText(1, 1), "    10");
    EXPECT_EQ(w.fileList()->rowText(2, 1), "     1");
    // A click on the column title sorts the rows; the run and the list file take that order.
    w.fileList()->sortByColumn(0);
    // The sort may go either way, so the order found is kept and used below to build the expected
    // list file.
    const QStringList sorted = w.fileList()->GetListFiles();
    EXPECT_TRUE(sorted == (QStringList{a, b, c}) || sorted == (QStringList{c, b, a}));

    child<QRadioButton>(w, "optClassify_3")->setChecked(true);
    // Neither level of this folder exists; the run has to create both.
    const QString out = dir.path() + "/p/q";
    child<QLineEdit>(w, "txtOutput")->setText(out);
    w.cmdClassify();
    EXPECT_EQ(main.panelText, "单注集批量分类完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:3:1:单注集批量分类"));
    // The digits count the choices by rank: fourteen first choices give 14, 0, 0 and so P1400;
    // thirteen "3" and one "1" give 13, 1, 0 and so P1310.
    EXPECT_TRUE(QFile::exists(out + "/a-P1400.txt"));
    EXPECT_TRUE(QFile::exists(out + "/b-P1310.txt"));
    EXPECT_FALSE(w.own()->progressShown());
    EXPECT_TRUE(child<QLabel>(w, "staBar")->isHidden());

    w.show();
    w.close();
    // Looked up by path, because the order of the rows is known only at run time.
    const QHash<QString, QString> counts{{a, "    10"}, {b, "     2"}, {c, "     1"}};
    QString expected = "文件名\t注数\r\n\r\n";
    for (const QString& p : sorted) expected += p + "\t" + counts[p] + "\r\n";
    EXPECT_EQ(text::readText(app::SideFile("Prelund.txt")), expected);
    EXPECT_EQ(settings::GetSetting("Prelund20_optClassify"), "3");
    EXPECT_EQ(settings::GetSetting("Prelund20_txtOutput"), out);
}

}  // namespace test_frm_prelund
