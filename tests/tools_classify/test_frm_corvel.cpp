// frmCorvel offscreen: the settings it restores and refuses, the keys its boxes take, the
// browse, a press through the window and the refusals while a run is going on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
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
#include "tools/classify/frmCorvel.h"
#include "tools/panel/FileListPanel.h"
#include "workset/MediaWorkingSet.h"

namespace test_frm_corvel {

using classify::frmCorvel;
using testing_support::child;

namespace {

// A key missing from this list would survive freshStart and carry a stored value from one test
// into the next.
const char* const kKeys[] = {"Corvel_Output",   "Corvel_ZsmPara",  "Corvel_ZcpPara",  "Corvel_Sort",
                             "Corvel_CheckAB",  "Corvel_CheckBC",  "Corvel_CheckZsm", "Corvel_CheckZcp",
                             "Corvel_Text_Sla", "Corvel_Text_Slb", "Corvel_Text_Slc"};

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("Corvel")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Each character goes out as its own press with key code 0, so a box can judge it by its text
// alone. sendEvent returns once the press is handled, so the box can be checked right after.
void type(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

// The working set and the services point at each other, and SetUp joins them before a test builds
// its window. Index 1 makes 2026002 the current issue, which shows in the output file name.
class FrmCorvelTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        model::ResetIssueTable();
        ws.setServices(&main);
        ws.Yield = nullptr;
        main.workingSet = &ws;
        main.issues = QStringList{"2026001", "2026002"};
        main.issueIndex = 1;
    }
    // A closing window saves its settings, so they are cleared after the test as well as before
    // it.
    void TearDown() override { freshStart(); }
    RecordingMainServices main;
    MediaWorkingSet ws;
    QTemporaryDir dir;
};

TEST_F(FrmCorvelTest, StoredSettingsAreAppliedOnlyInTheirForm) {
    struct Case {
        const char* key;
        const char* value;
        const char* box;  // the control to look at
        const char* shows;
    };
    // A Para setting needs exactly three parts divided by ^: 1^2 and 1^2^3^4 are dropped whole and
    // the defaults stay, while a^^c passes with an empty middle part. Text that is no number
    // leaves txtSla at its default 5.
    const Case cases[] = {
        {"Corvel_ZsmPara", "1-2|3-4^5^6", "txtZsmPara_0", "1-2|3-4"},
        {"Corvel_ZsmPara", "1^2", "txtZsmPara_0", "0-14|0-14"},
        {"Corvel_ZsmPara", "1^2^3^4", "txtZsmPara_2", "0-14"},
        {"Corvel_ZcpPara", "a^^c", "txtZcpPara_1", ""},
        {"Corvel_Text_Sla", "abc", "txtSla", "5"},
        {"Corvel_Text_Slb", "7", "txtSlb", "7"},
        {"Corvel_Output", "", "txtOutput", ""},
        {"Corvel_Output", "/x/y", "txtOutput", "/x/y"},
    };
    for (const Case& c : cases) {
        freshStart();
        settings::SaveSetting(QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        frmCorvel w(&main);
        EXPECT_EQ(child<QLineEdit>(w, c.box)->text(), QString::fromUtf8(c.shows)) << c.key << " " << c.value;
    }
    // A value that names no option, such as 4 or x, falls back to the first one.
    const char* const sorts[][2] = {
        {"2", "optSort_2"}, {"4", "optSort_0"}, {"x", "optSort_0"}, {"3", "optSort_3"}};
    for (const auto& s : sorts) {
        freshStart();
        settings::SaveSetting("Corvel_Sort", QString::fromLatin1(s[0]));
        frmCorvel w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, s[1])->isChecked()) << s[0];
    }
    freshStart();
    settings::SaveSetting("Corvel_CheckZsm", "0");
    settings::SaveSetting("Corvel_CheckAB", "1");
    settings::SaveSetting("Corvel_CheckBC", "2");
    {
        frmCorvel w(&main);
        EXPECT_FALSE(child<QCheckBox>(w, "chkZsm")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "chkSlaSlb")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(w, "chkSlbSlc")->isChecked());
        child<QRadioButton>(w, "optSort_1")->setChecked(true);
        child<QLineEdit>(w, "txtZcpPara_2")->setText("0-9");
        w.show();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("Corvel_Sort"), "1");
    // The two boxes left alone are saved with their defaults: closing writes the whole group
    // joined by ^, not just the edited part.
    EXPECT_EQ(settings::GetSetting("Corvel_ZcpPara"), "-2~2|-4~4^0-22^0-9");
    EXPECT_EQ(settings::GetSetting("Corvel_CheckZsm"), "0");
    EXPECT_EQ(settings::GetSetting("Corvel_Text_Sla"), "5");
}

TEST_F(FrmCorvelTest, BoxesTakeOnlyTheirKeys) {
    frmCorvel w(&main);
    // Besides digits, txtSla takes nothing, txtZsmPara_0 takes | and -, and txtZcpPara_0 takes ~
    // as well. A refused character is skipped and typing goes on, so 1a-|2 leaves 12.
    const char* const cases[][3] = {
        {"txtSla", "1a-|2", "12"},
        {"txtZsmPara_0", "1|2-3~4,", "1|2-34"},
        {"txtZsmPara_1", "1|2-3~", "12-3"},
        {"txtZsmPara_2", "0-1x", "0-1"},
        {"txtZcpPara_0", "-1~1|2", "-1~1|2"},
        {"txtZcpPara_2", "~|5-", "5-"},
    };
    for (const auto& c : cases) {
        auto* box = child<QLineEdit>(w, c[0]);
        // The box starts with its default text, which would otherwise mix with the typed keys.
        box->clear();
        type(box, QString::fromUtf8(c[1]));
        EXPECT_EQ(box->text(), QString::fromUtf8(c[2])) << c[0];
    }
}

TEST_F(FrmCorvelTest, BrowseTakesOnlyAnExistingFolder) {
    ui::ScriptedDialogService dialogs;
    frmCorvel w(&main);
    auto* out = child<QLineEdit>(w, "txtOutput");
    out->setText(dir.path());
    dialogs.queueFolder(dir.path() + "/missing");
    w.cmdBrowse();
    // The chosen folder does not exist, so the box keeps its old path, which is also where the
    // dialog started.
    EXPECT_EQ(out->text(), dir.path());
    EXPECT_EQ(dialogs.folderStarts.value(0), dir.path());
    EXPECT_EQ(dialogs.folderTitles.value(0), "请选择输出文件夹：");
    QDir().mkpath(dir.path() + "/sub");
    dialogs.queueFolder(dir.path() + "/sub");
    w.cmdBrowse();
    EXPECT_EQ(out->text(), dir.path() + "/sub");
}

TEST_F(FrmCorvelTest, APressThroughTheWindow) {
    frmCorvel w(&main);
    w.cmdCorvel();
    EXPECT_EQ(main.panelText, "尚未指定媒体文件。");
    QString t;
    for (int i = 0; i < 5; ++i) t += QStringLiteral("m\t作者%1\t3-3-3-3-3-3-3-3-3-1-1-1-1-1\r\n").arg(i);
    const QString in = dir.path() + "/in.txt";
    testing_support::putBytes(in, text::toGbk(t));
    w.fileList()->addPaths({in}, false);
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/out");
    // setText bypasses the key check, so an x can stand in this box. cmdClassify runs in spite of
    // it, while cmdCorvel, pressed further down, refuses.
    child<QLineEdit>(w, "txtSlc")->setText("x");
    w.cmdClassify();
    EXPECT_EQ(main.panelText, "Corvel分类处理完毕。处理有效文件：1个。");
    EXPECT_TRUE(main.calls.contains("StartProgress:1:1: Corvel分类 "));
    // The run has to create the output folder itself. The name begins with the current issue, and
    // the 5 agrees with the five lines of the input.
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/2026002_0001(5).zsm"));
    EXPECT_FALSE(child<QLabel>(w, "lblProgress")->isVisible());
    w.cmdCorvel();
    EXPECT_EQ(main.panelText, "尚未指定首选/次选/末选差值。");

    // While a run is going on a second press and the close box are refused.
    main.calls.clear();
    w.show();
    // busyFlag gives a reference, so the test can act as if a run were going on without starting
    // one.
    w.busyFlag() = true;
    w.cmdClassify();
    EXPECT_TRUE(main.calls.isEmpty());
    w.cancel();
    EXPECT_TRUE(w.isVisible());
    // The flag has to fall before close, which would be refused while it is set.
    w.busyFlag() = false;
    w.close();
}

}  // namespace test_frm_corvel
