// frmCorvelClassified offscreen: its settings and position, the keys of its boxes, the browse
// that ends the folder with a separator, a run through the window and its list file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/classify/frmCorvelClassified.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_classified {

using classify::frmCorvelClassified;
using testing_support::child;

namespace {

// These are the settings this suite touches, written in full because they are deleted by exact
// name. A setting that the tests store, or that closing the window writes, would carry over into
// the next test if it were left out here.
const char* const kKeys[] = {"Corvel_Class_txtSlaRange", "Corvel_Class_txtFrom", "Corvel_Class_txtSize",
                             "Corvel_Class_txtOutput",   "Corvel_Class_optSort", "Corvel_ClassPosition1"};

// Runs before and after each test, so a run that broke off earlier cannot feed its list file or
// settings into a later window.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("CorvelClass.txt")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Sends one key press per character with key code 0 and the character as its text, so a box has
// only the text to decide by. sendEvent delivers at once, and the caller can read the box straight
// after.
void type(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

class FrmCorvelClassifiedTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        model::ResetIssueTable();
    }
    void TearDown() override { freshStart(); }
    RecordingMainServices main;
    QTemporaryDir dir;
};

TEST_F(FrmCorvelClassifiedTest, SettingsAndPosition) {
    {
        // Nothing is stored yet, so the window must show its designed values.
        frmCorvelClassified w(&main);
        EXPECT_EQ(child<QLineEdit>(w, "txtSlaRange")->text(), "9-14");
        EXPECT_TRUE(child<QRadioButton>(w, "optSort_0")->isChecked());
    }
    // An empty range falls back to 9-14 and the "x" in txtFrom to 1, while 25 is kept. The
    // position is read as left~top~width~height, so 40~50~700~520 gives the point (40, 50) and the
    // size 700 by 520.
    settings::SaveSetting("Corvel_Class_txtSlaRange", "");
    settings::SaveSetting("Corvel_Class_optSort", "1");
    settings::SaveSetting("Corvel_Class_txtFrom", "x");
    settings::SaveSetting("Corvel_Class_txtSize", "25");
    settings::SaveSetting("Corvel_ClassPosition1", "40~50~700~520");
    {
        frmCorvelClassified w(&main);
        EXPECT_EQ(child<QLineEdit>(w, "txtSlaRange")->text(), "9-14");
        EXPECT_TRUE(child<QRadioButton>(w, "optSort_1")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtFrom")->text(), "1");
        EXPECT_EQ(child<QLineEdit>(w, "txtSize")->text(), "25");
        EXPECT_EQ(w.pos(), QPoint(40, 50));
        EXPECT_EQ(w.size(), QSize(700, 520));
    }
    // Sort choice 2 falls back to option 0, and a position of three parts is ignored as a whole.
    settings::SaveSetting("Corvel_Class_optSort", "2");
    settings::SaveSetting("Corvel_ClassPosition1", "40~50~700");
    {
        frmCorvelClassified w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optSort_0")->isChecked());
        EXPECT_NE(w.pos(), QPoint(40, 50));
        child<QRadioButton>(w, "optSort_1")->setChecked(true);
        w.show();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("Corvel_Class_optSort"), "1");
    EXPECT_EQ(settings::GetSetting("Corvel_Class_txtSize"), "25");
}

TEST_F(FrmCorvelClassifiedTest, KeysBrowseRunAndListFile) {
    frmCorvelClassified w(&main);
    auto* from = child<QLineEdit>(w, "txtFrom");
    from->clear();
    // txtFrom keeps digits alone, so "1,-2a" becomes 12; txtSlaRange also takes commas and dashes
    // and drops the x.
    type(from, "1,-2a");
    EXPECT_EQ(from->text(), "12");
    auto* range = child<QLineEdit>(w, "txtSlaRange");
    range->clear();
    type(range, "9,1-4x");
    EXPECT_EQ(range->text(), "9,1-4");

    ui::ScriptedDialogService dialogs;
    // A folder that does not exist leaves the box empty; the existing one is entered with a
    // separator at its end.
    dialogs.queueFolder(dir.path() + "/nope");
    w.cmdBrowse();
    EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), "");
    dialogs.queueFolder(dir.path());
    w.cmdBrowse();
    EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), dir.path() + "/");
    EXPECT_EQ(dialogs.folderTitles.value(0), "请选择媒体分类结果存放目录：");

    // The range box still holds "9,1-4" and the list is empty too, so this message shows that
    // cmdClass checks the range first.
    w.cmdClass();
    EXPECT_EQ(main.panelText, "尚未设置首赔范围，或首赔范围设置错误。");
    range->setText("9-14");
    w.cmdClassByGames();
    EXPECT_EQ(main.panelText, "媒体文件列表为空。");
    const QString in = dir.path() + "/a.txt";
    testing_support::putBytes(in, text::toGbk("m\t人\t3-3-3-3-3-3-3-3-3-1-1-1-1-1\r\n"));
    w.fileList()->addPaths({in}, false);
    child<QLineEdit>(w, "txtSize")->setText("1");
    from->setText("1");
    w.cmdClass();
    EXPECT_EQ(main.panelText, "媒体分类完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:1:1:媒体定制分类"));
    // txtOutput still holds the folder browsed above, which is why the result lies beside the
    // input.
    EXPECT_TRUE(QFile::exists(dir.path() + "/a_09(1).txt"));
    w.cmdClassByGames();
    EXPECT_EQ(main.panelText, "媒体按场次分类完毕。");

    // The list file: the title line and an empty line, then the rows.
    w.show();
    w.close();
    EXPECT_EQ(text::readText(app::SideFile("CorvelClass.txt")), "文件名\t行数\r\n\r\n" + in + "\t     1\r\n");
    // The rows come back once the list is activated, and the title line is not taken for a file.
    frmCorvelClassified again(&main);
    again.fileList()->activate();
    EXPECT_EQ(again.fileList()->GetListFiles(), QStringList{in});
}

}  // namespace test_frm_corvel_classified
