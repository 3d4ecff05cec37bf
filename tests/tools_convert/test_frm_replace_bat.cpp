// frmReplaceBat offscreen: the checks in their order (matches before the list), a mapping
// refused without odds before any file is written, a run with its outputs, √ and ×, and the
// stored settings with their rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "tools/convert/frmReplaceBat.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_replace_bat {

using convert::frmReplaceBat;
using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// Everything the window stores under its own prefix. The defaults checked below hold only while
// all of these are absent.
const char* const kKeys[] = {"MediaReplaceBat_Games",     "MediaReplaceBat_Replace",
                             "MediaReplaceBat_optFormat", "MediaReplaceBat_chkGamesX",
                             "MediaReplaceBat_chk310X",   "MediaReplaceBat_chkExclude",
                             "MediaReplaceBat_txtOutput", "MediaReplaceBat_frmPos_1"};

// Clears the saved file list and the settings, which would otherwise pass from one window to the
// next.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("RX.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// The index runs from 0 to 13, so chkGame_0 is match 1 and chkGame_13 is match 14.
QCheckBox* game(const frmReplaceBat& w, int i) {
    return w.findChild<QCheckBox*>(QStringLiteral("chkGame_%1").arg(i));
}

QRadioButton* replaceButton(const frmReplaceBat& w, int i) {
    return w.findChild<QRadioButton*>(QStringLiteral("optReplace_%1").arg(i));
}

// Gives the index of the checked replacement, 0 to 7, or -1 when none is checked. No test expects
// -1, so a window without a choice fails the comparison.
int chosenReplace(const frmReplaceBat& w) {
    for (int i = 0; i < 8; ++i)
        if (replaceButton(w, i)->isChecked()) return i;
    return -1;
}

}  // namespace

class FrmReplaceBatTest : public ::testing::Test {
protected:
    // The issue table is global, so it is reset before the single issue is listed; index 0 can be
    // made current only once the list holds it. Setting the index alone brings in no odds, which
    // the refusals below depend on.
    void SetUp() override {
        freshStart();
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);  // no odds loaded
    }
    // Takes issue 2026001 out of the global table again so that later tests do not find it.
    void TearDown() override {
        freshStart();
        model::ResetIssueTable();
    }
    RecordingMainServices main;
    QTemporaryDir dir;
};

TEST_F(FrmReplaceBatTest, ChecksInTheirOrderAndARun) {
    frmReplaceBat w(&main);
    EXPECT_EQ(w.windowTitle(), "批量媒体替换");
    // Neither matches nor files are set here, so the message shows which check runs first.
    w.cmdReplace();
    EXPECT_EQ(main.panelText, "尚未勾选替换场次。");  // the match check comes first
    // The first and the last match, so the expected output shows both ends replaced and the twelve
    // between them untouched.
    game(w, 0)->setChecked(true);
    game(w, 13)->setChecked(true);
    w.cmdReplace();
    EXPECT_EQ(main.panelText, "尚未添加媒体集文件。");

    const QString in = dir.path() + "/in/a.mt.txt";
    putBytes(in, text::toGbk("东陆\t老周\t3-1-0-31-30-10-3-1-0-31-30-10-3-1\r\n"));
    w.fileList()->addPaths({in}, false);
    // A mapping without the current issue's odds: refused, nothing written.
    child<QCheckBox>(w, "chkGamesX")->setChecked(true);
    w.cmdReplace();
    EXPECT_EQ(main.panelText, "当前期没有赔率数据，无法进行场次映射或彩果映射。");
    child<QCheckBox>(w, "chkGamesX")->setChecked(false);
    child<QCheckBox>(w, "chk310X")->setChecked(true);
    // Now only the result mapping is on, with replacement 1. It is refused for want of odds just
    // as the match mapping was.
    replaceButton(w, 1)->setChecked(true);
    w.cmdReplace();
    EXPECT_EQ(main.panelText, "当前期没有赔率数据，无法进行场次映射或彩果映射。");
    // Both refusals come before the progress bar starts, and the folder still holds nothing but
    // the input.
    EXPECT_FALSE(main.calls.join('|').contains("StartProgress"));
    EXPECT_EQ(QDir(dir.path() + "/in").entryList(QDir::Files), QStringList({"a.mt.txt"}));

    // "310" with the result mapping needs no odds.
    replaceButton(w, 7)->setChecked(true);
    child<QRadioButton>(w, "optFormat_1")->setChecked(true);
    w.cmdReplace();
    EXPECT_EQ(main.panelText, "批量媒体替换完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:1:1:批量媒体替换"));
    // Match 1 goes from 3 to (310) and match 14 from 1 to (310); matches 2 to 13 keep their
    // choices, with brackets around the multiple ones. The whole ".mt.txt" ending gives way to
    // ".zsm", and the prefix keeps the output apart from its input.
    EXPECT_EQ(fileBytes(dir.path() + "/in/[替换]a.zsm"),
              text::toGbk("Y|老周|(310)10(31)(30)(10)310(31)(30)(10)3(310)|0-14|0-14|保留\r\n"));

    // An output folder: base name and extension there.
    child<QLineEdit>(w, "txtOutput")->setText(" " + dir.path() + "/out ");
    // The spaces around the folder are ignored, the run creates the folder, and the name carries
    // no prefix there.
    w.cmdReplace();
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/a.zsm"));

    // √ and × set all fourteen.
    child<QPushButton>(w, "cmdGamesAll");
    // Matches 1 and 14 are still ticked from the run, so this must tick the other twelve without
    // toggling those two.
    w.checkAllGames(true);
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(game(w, i)->isChecked());
    w.checkAllGames(false);
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(game(w, i)->isChecked());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(child<QLabel>(w, QStringLiteral("lblHits_%1").arg(i).toLatin1())->text().isEmpty());
}

TEST_F(FrmReplaceBatTest, StoredSettingsAndTheirRules) {
    {
        frmReplaceBat w(&main);
        // Design: no match, "*", the first format, both mappings off, uniqueness on.
        for (int i = 0; i < 14; ++i) EXPECT_FALSE(game(w, i)->isChecked());
        EXPECT_EQ(chosenReplace(w), 0);
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(w, "chkGamesX")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(w, "chk310X")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "chkExclude")->isChecked());
        game(w, 1)->setChecked(true);
        game(w, 12)->setChecked(true);
        replaceButton(w, 5)->setChecked(true);
        // The opposite of the default, so the stored "0" can be told from a setting that was never
        // written.
        child<QCheckBox>(w, "chkExclude")->setChecked(false);
        child<QLineEdit>(w, "txtOutput")->setText("  /r/out  ");
        w.show();
        w.close();
    }
    // One flag for each match in order: indexes 1 and 12 are the second and the thirteenth place.
    EXPECT_EQ(settings::GetSetting("MediaReplaceBat_Games"), "0~1~0~0~0~0~0~0~0~0~0~0~1~0");
    EXPECT_EQ(settings::GetSetting("MediaReplaceBat_Replace"), "5");
    EXPECT_EQ(settings::GetSetting("MediaReplaceBat_chkExclude"), "0");
    EXPECT_EQ(settings::GetSetting("MediaReplaceBat_txtOutput"), "/r/out");

    // The stored index is rounded (halves to even) and applied for 0 to 7.
    const std::pair<const char*, int> cases[] = {{"2.5", 2}, {"6.6", 7}, {"3.5", 4}, {"-0.4", 0},
                                                 {"7.5", 0}, {"8", 0},   {"x", 0},   {" 6 ", 6}};
    // 2.5 gives 2 and 3.5 gives 4, both ties going to the even number. 7.5 rounds to 8, which is
    // out of range, so the choice stays at the default 0, as it does for "8" and "x". Spaces
    // around a number do no harm.
    for (const auto& [stored, chosen] : cases) {
        settings::SaveSetting("MediaReplaceBat_Replace", QString::fromLatin1(stored));
        // The stored value is read while the window is built, so each case needs a new one.
        frmReplaceBat w(&main);
        EXPECT_EQ(chosenReplace(w), chosen) << stored;
    }
    // Fourteen parts or nothing.
    settings::SaveSetting("MediaReplaceBat_Games", "1~1~1~1~1~1~1~1~1~1~1~1~1");
    {
        frmReplaceBat w(&main);
        // Thirteen ticks were stored. One part too few drops the whole text, and no match is
        // ticked.
        for (int i = 0; i < 14; ++i) EXPECT_FALSE(game(w, i)->isChecked());
    }
    // The first window stored "0" here; it must go before the default for an absent setting can
    // show.
    settings::DeleteSetting("MediaReplaceBat_chkExclude");
    // Fourteen parts this time, so the text is used: the unreadable last part counts as unticked
    // and the first tick still holds.
    settings::SaveSetting("MediaReplaceBat_Games", "1~0~0~0~0~0~0~0~0~0~0~0~0~x");
    frmReplaceBat w(&main);
    EXPECT_TRUE(game(w, 0)->isChecked());
    EXPECT_FALSE(game(w, 13)->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkExclude")->isChecked());  // ticked when absent
}

}  // namespace test_frm_replace_bat
