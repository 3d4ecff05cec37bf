// frmWenlornClass offscreen: the first-start state, stored settings and their fallbacks, the
// keys of its boxes, a run through the window with Esc after the file in hand, and the
// refusals during a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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
#include "support/TestSupport.h"
#include "tools/classify/frmWenlornClass.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_wenlorn_class {

using classify::frmWenlornClass;
using testing_support::child;

namespace {

// All settings of this window that the tests clear. The first-start test depends on the list being
// complete: a key left over would replace the designed value it checks.
const char* const kKeys[] = {
    "WenlornClass_cboClass_0",    "WenlornClass_cboClass_1",  "WenlornClass_cboDisperse",
    "WenlornClass_SortType",      "WenlornClass_txtMax",      "WenlornClass_chkCountRange",
    "WenlornClass_txtCountRange", "WenlornClass_txtRange",    "WenlornClass_txtBasic",
    "WenlornClass_txtSuper",      "WenlornClass_SortCheck",   "WenlornClass_SortDirect",
    "WenlornClass_SortFrom",      "WenlornClass_SortSize",    "WenlornClass_SortRangeCheck",
    "WenlornClass_txtOutput",     "WenlornClass_chkDisperse", "WenlornClass_optClass",
    "WenlornClass_frmPosition3"};

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("ClassWenlorn.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Feeds a box one character at a time with key code 0, so the text of the event alone decides
// whether the character is taken.
void type(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Posts Esc to the window when the bar reaches `at`.
class EscAt : public RecordingMainServices {
public:
    QWidget* window = nullptr;
    // 0 is a real position of the bar, so this default does not switch the Esc off; a null window
    // does. A test that sets the window must choose the value before a run that moves the bar.
    int32_t at = 0;
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        // Posted instead of sent: the run sees the key when it next lets the message loop turn,
        // not in the middle of this call.
        if (v == at && window)
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

}  // namespace

class FrmWenlornClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        model::ResetIssueTable();
    }
    void TearDown() override { freshStart(); }
    EscAt main;
    QTemporaryDir dir;
};

TEST_F(FrmWenlornClassTest, FirstStartAndStoredSettings) {
    {
        frmWenlornClass w(&main);
        // inputs() gathers the state of the controls as a run would get it, so most defaults can
        // be checked without reading the boxes one by one.
        const classify::WenlornInputs in = w.inputs();
        EXPECT_FALSE(in.onePass);
        EXPECT_EQ(child<QComboBox>(w, "cboClass_0")->currentText(), "首-次-末 → 胜-平-负");
        EXPECT_EQ(in.max, "4");
        EXPECT_TRUE(in.chkDisperse);
        EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentText(), "N-4");
        EXPECT_FALSE(in.chkSort);
        EXPECT_FALSE(in.chkRange);
        EXPECT_FALSE(in.chkCountRange);
        EXPECT_EQ(in.range, "-2~2|-4~4");
        EXPECT_EQ(in.basic, "0-22");
        EXPECT_EQ(in.super, "0-10");
        EXPECT_EQ(in.output, "");
        EXPECT_EQ(in.size, "50%");
    }
    // Index 13 lies outside the list and falls back to N-4, the "x" becomes entry 0 and the empty
    // range the designed one. " 7 " is usable and arrives without its blanks.
    settings::SaveSetting("WenlornClass_cboDisperse", "13");
    settings::SaveSetting("WenlornClass_cboClass_1", "1");
    settings::SaveSetting("WenlornClass_optClass", "1");
    settings::SaveSetting("WenlornClass_SortType", "x");
    settings::SaveSetting("WenlornClass_txtMax", " 7 ");
    settings::SaveSetting("WenlornClass_txtRange", "");
    settings::SaveSetting("WenlornClass_SortDirect", "1");
    settings::SaveSetting("WenlornClass_frmPosition3", "10~20~900~700");
    {
        frmWenlornClass w(&main);
        EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentText(), "N-4");
        EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentIndex(), 0);
        const classify::WenlornInputs in = w.inputs();
        EXPECT_TRUE(in.onePass);
        EXPECT_EQ(in.classIndex, 1);
        EXPECT_TRUE(in.descending);
        EXPECT_EQ(in.max, "7");
        EXPECT_EQ(in.range, "-2~2|-4~4");
        EXPECT_EQ(w.pos(), QPoint(10, 20));
        // A typed text that is no entry chooses none.
        child<QComboBox>(w, "cboDisperse")->setEditText("N-99");
        // The box can be edited, so its text may match no entry; the index is then -1, and closing
        // stores it as it is.
        EXPECT_EQ(w.inputs().disperseIndex, -1);
        // The blanks around the path are gone from the stored setting.
        child<QLineEdit>(w, "txtOutput")->setText("  /x/y  ");
        w.show();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("WenlornClass_cboDisperse"), "-1");
    EXPECT_EQ(settings::GetSetting("WenlornClass_txtOutput"), "/x/y");
    EXPECT_EQ(settings::GetSetting("WenlornClass_optClass"), "1");
    {
        // "-1" is no entry: the fallback again.
        frmWenlornClass w(&main);
        // Index 3 is the entry N-4, the same fallback as for the stored 13.
        EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentIndex(), 3);
    }
}

TEST_F(FrmWenlornClassTest, BoxesTakeOnlyTheirKeys) {
    frmWenlornClass w(&main);
    // Each row names the box, the keys typed and the text that must remain. The percent sign
    // passes in txtSize but not in txtFrom; the comma passes in txtCountRange but not in txtBasic,
    // where "0-2,2|" leaves "0-22".
    const char* const cases[][3] = {{"txtFrom", "1-2%a", "12"},
                                    {"txtMax", "3,4", "34"},
                                    {"txtSize", "5-0%,", "50%"},
                                    {"txtCountRange", "3,2-3~", "3,2-3"},
                                    {"txtBasic", "0-2,2|", "0-22"},
                                    {"txtSuper", "0~1-0", "01-0"},
                                    {"txtRange", "-2~2|x", "-2~2|x"},
                                    // Double-byte characters come as codes below 32: the boxes
                                    // that pass every such code take them, the others drop them.
                                    {"txtFrom", "1中", "1中"},
                                    {"txtMax", "４2", "４2"},
                                    {"txtSize", "5％", "5％"},
                                    {"txtCountRange", "3，中", "3"},
                                    {"txtBasic", "0－2", "02"},
                                    {"txtSuper", "中1", "1"}};
    for (const auto& c : cases) {
        auto* box = child<QLineEdit>(w, c[0]);
        // Some boxes start with a designed text, which would otherwise stand before the typed
        // keys.
        box->clear();
        type(box, QString::fromUtf8(c[1]));
        EXPECT_EQ(box->text(), QString::fromUtf8(c[2])) << c[0];
    }
}

TEST_F(FrmWenlornClassTest, EscEndsTheRunAfterTheFileInHand) {
    frmWenlornClass w(&main);
    main.window = &w;
    // The empty list is refused before the bar starts, so no Esc is posted although the window is
    // already set.
    w.cmdClassBat();
    EXPECT_EQ(main.panelText, "尚未添加媒体文件。");
    QStringList files;
    // Four files with two rows each: fourteen 3s, and thirteen 3s with one 1. With four files
    // there is work left after the second, which the stop must prevent.
    for (int i = 1; i <= 4; ++i) {
        const QString p = dir.path() + QStringLiteral("/f%1.txt").arg(i);
        testing_support::putBytes(
            p, text::toGbk("m\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nm\tb\t3-3-3-3-3-3-3-3-3-3-3-3-3-1\r\n"));
        files << p;
    }
    w.fileList()->addPaths(files, false);
    // This box starts ticked, so it has to be cleared for a run without that step.
    child<QCheckBox>(w, "chkDisperse")->setChecked(false);
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/out");
    main.at = 1;  // Esc while the second file is in hand
    w.show();
    w.cmdClassBat();
    // The usual closing text with a note added: a stopped run still ends in the normal way.
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体分类处理完毕。（已停止）"));
    EXPECT_TRUE(main.calls.contains("StartProgress:4:1: 批量媒体分类处理 "));
    // Two passes: 首-次-末 (14-00-00 and 13-01-00 apart) then 胜-平-负: no class of two.
    EXPECT_TRUE(QFileInfo(dir.path() + "/out/对比2").isDir());
    EXPECT_FALSE(QFileInfo(dir.path() + "/out/对比3").exists());
    // The window itself is still shown, so the label must have been hidden on its own.
    EXPECT_FALSE(child<QLabel>(w, "lblProgress")->isVisible());
    EXPECT_FALSE(w.busy());

    // During a run Cancel and the close box are refused and a second start does nothing.
    main.calls.clear();
    // Sets the busy state by hand through the returned reference, so the refusals can be tested
    // without a run in progress.
    w.busyFlag() = true;
    w.cmdClassBat();
    EXPECT_TRUE(main.calls.isEmpty());
    w.cancel();
    EXPECT_TRUE(w.isVisible());
    w.busyFlag() = false;
    // With the flag cleared the same call closes the window, which shows that the flag alone held
    // it open.
    w.cancel();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace test_frm_wenlorn_class
