// The probability-section window: design values, stored settings and their rules, the
// section buttons, the cancel button, the digit boxes and a run refused from the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "platform/settings/Settings.h"
#include "platform/vb/VbRnd.h"
#include "tools/batchgen/frmIntBatY.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"

namespace test_frm_int_bat_y {

using batchgen::frmIntBatY;

// These keys are deleted before and after each test. Closing a window writes settings, so a key
// missing here could change what a later test sees on opening.
const char* const kKeys[] = {"IntBatY_txtOutput", "IntBatY_optFormat", "IntBatY_optBase",  "IntBatY_chkEnhanced",
                             "IntBatY_txtGroup",  "IntBatY_txtSize",   "IntBatY_txtRepeat", "IntBatY_chkSame",
                             "IntBatY_chkSection", "IntBatY_frmPosition2"};

// Gives each test cleared settings, a temporary folder and scripted dialog answers. No test passes
// dialogs_ to a window, yet the answers queued in it are what the browse button receives.
class FrmIntBatYTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
    }
    static void set(const char* k, const QString& v) { settings::SaveSetting(QString::fromLatin1(k), v); }
    static QString get(const char* k) { return settings::GetSetting(QString::fromLatin1(k)); }
    // Packs the section boxes into one text, character i for box i, so that a single comparison
    // checks both how many are ticked and which ones.
    static QString checkedSections(const frmIntBatY& f) {
        QString s;
        for (QCheckBox* c : f.chkSection) s += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    RecordingMainServices services_;
    ui::ScriptedDialogService dialogs_;
    QTemporaryDir dir_;
};

TEST_F(FrmIntBatYTest, FirstOpeningShowsTheDesignValues) {
    frmIntBatY f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量单注智能媒体生成(Quibrel)"));
    EXPECT_TRUE(f.optBase[0]->isChecked());
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_TRUE(f.chkSame->isChecked());
    EXPECT_EQ(f.txtSize->text(), "100");
    EXPECT_EQ(f.txtGroup->text(), "10");
    EXPECT_EQ(checkedSections(f), QString(20, QLatin1Char('0')));
    EXPECT_EQ(f.lblSection->text(), "0");
    EXPECT_EQ(f.chkSection[0]->text(), QStringLiteral("区间01[240000]"));
    EXPECT_EQ(f.chkSection[18]->text(), QStringLiteral("区间19[240000]"));
    // With 240000 in each of the first nineteen sections, 19 * 240000 = 4560000, and the last one
    // adds 222969. The sum is 4782969, which is 3 to the power 14, so the last section is the
    // shorter remainder.
    EXPECT_EQ(f.chkSection[19]->text(), QStringLiteral("区间20[222969]"));
    EXPECT_TRUE(f.txtOutput->text().isEmpty());
    EXPECT_EQ(f.txtRepeat->text(), "100");
    // A child widget reports itself invisible until its window is shown, so the visibility checks
    // below would prove nothing without this call.
    f.show();
    EXPECT_FALSE(f.txtRepeat->isVisible());
    EXPECT_FALSE(f.lblProgress->isVisible());
    for (QRadioButton* r : f.optFormat) EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(f.optFormat[0]->isChecked());
}

TEST_F(FrmIntBatYTest, EveryOpeningRestartsTheRandomSource) {
    // Different seeds are set before the two openings. Drawing the same number after both shows
    // that construction puts the generator into a fixed state instead of continuing from the
    // current one.
    vb::globalRnd().setSeed(12345);
    float first = 0;
    {
        frmIntBatY f(&services_);
        first = vb::Rnd();
    }
    vb::globalRnd().setSeed(999);
    frmIntBatY g(&services_);
    EXPECT_EQ(vb::Rnd(), first);
}

TEST_F(FrmIntBatYTest, StoredSettingsAreReadByTheirRules) {
    // Row one has three section fields instead of twenty, so the whole list is ignored, and "abc"
    // and base "3" fall back to 10 and 0. Row two shows the group text being trimmed. In row three
    // "x" and " 1" both count as unticked, because a mark must be exactly "1", and base "02" falls
    // back to 0 as well.
    struct Case {
        const char* sections;
        const char* group;
        const char* base;
        QString wantSections, wantGroup;
        int wantBase;
        QString wantLabel;
    } cases[] = {
        {"1~0~1", "abc", "3", QString(20, QLatin1Char('0')), "10", 0, "0"},
        {"1~1~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~1", " 20 ", "2", "11000000000000000001", "20", 2, "3"},
        {"1~x~1~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~ 1", "7", "02", "10100000000000000000", "7", 0, "2"},
    };
    for (const Case& c : cases) {
        set("IntBatY_chkSection", QString::fromLatin1(c.sections));
        set("IntBatY_txtGroup", QString::fromLatin1(c.group));
        set("IntBatY_optBase", QString::fromLatin1(c.base));
        set("IntBatY_frmPosition2", "10~20~700");
        // The position stored above has three fields where a closing window writes four, and the
        // window must still open with its other settings applied.
        frmIntBatY f(&services_);
        EXPECT_EQ(checkedSections(f), c.wantSections) << c.sections;
        EXPECT_EQ(f.lblSection->text(), c.wantLabel) << c.sections;
        EXPECT_EQ(f.txtGroup->text(), c.wantGroup) << c.group;
        EXPECT_TRUE(f.optBase[size_t(c.wantBase)]->isChecked()) << c.base;
    }
}

TEST_F(FrmIntBatYTest, SettingsAreWrittenWhenTheWindowCloses) {
    {
        frmIntBatY f(&services_);
        f.chkSection[0]->setChecked(true);
        f.chkSection[19]->setChecked(true);
        f.txtOutput->setText("  /tmp/x/  ");
        // The two texts are treated differently: the folder is trimmed when it is saved, while the
        // size is stored with its blank and trimmed when the next window reads it.
        f.txtSize->setText(" 5");
        f.optBase[1]->setChecked(true);
        f.chkSame->setChecked(false);
        f.show();
        f.close();
    }
    EXPECT_EQ(get("IntBatY_chkSection"), "1~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~0~1");
    EXPECT_EQ(get("IntBatY_txtOutput"), "/tmp/x/");
    EXPECT_EQ(get("IntBatY_txtSize"), " 5");
    EXPECT_EQ(get("IntBatY_optBase"), "1");
    EXPECT_EQ(get("IntBatY_chkSame"), "0");
    EXPECT_EQ(get("IntBatY_optFormat"), "0");
    // Just the number of fields is compared, not the coordinates in them.
    EXPECT_EQ(get("IntBatY_frmPosition2").split('~').size(), 4);
    frmIntBatY g(&services_);
    EXPECT_EQ(g.txtSize->text(), "5");
    EXPECT_EQ(g.lblSection->text(), "2");
    EXPECT_FALSE(g.chkSame->isChecked());
}

TEST_F(FrmIntBatYTest, SectionButtonsCancelDigitsAndFolder) {
    frmIntBatY f(&services_);
    f.chkSection[3]->setChecked(true);
    // Inverting one ticked box out of twenty leaves 19, and inverting again restores the single
    // box. The label has to follow each change.
    f.cmdSectionNot_Click();
    EXPECT_EQ(f.lblSection->text(), "19");
    f.cmdSectionNot_Click();
    EXPECT_EQ(f.lblSection->text(), "1");
    EXPECT_TRUE(f.chkSection[3]->isChecked());
    f.cmdSectionAll_Click();
    EXPECT_EQ(f.lblSection->text(), "20");
    f.cmdSectionNone_Click();
    EXPECT_EQ(f.lblSection->text(), "0");

    // Typed characters: digits and control keys only.
    f.txtSize->clear();
    for (QChar c : QStringLiteral("1a2")) {
        // Key code 0 leaves the text as the sole carrier of the character, so the filter has to
        // judge the text.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.txtSize, &e);
    }
    EXPECT_EQ(f.txtSize->text(), "12");

    // Cancel with a modifier toggles the repeat box and never closes.
    f.show();
    f.cmdCancel_MouseUp(1);
    EXPECT_TRUE(f.txtRepeat->isVisible());
    f.cmdCancel_MouseUp(2);
    EXPECT_FALSE(f.txtRepeat->isVisible());
    EXPECT_TRUE(f.isVisible());
    // During a run Cancel does nothing; Esc asks the run to stop.
    f.busyFlag() = true;
    f.cmdCancel_MouseUp(0);
    EXPECT_TRUE(f.isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc goes to an input box and not to the window, as it would with the focus there, and still
    // has to reach the stop request.
    QApplication::sendEvent(f.txtSize, &esc);
    EXPECT_TRUE(f.stopRequested());
    f.busyFlag() = false;

    dialogs_.queueFolder(dir_.path());
    f.cmdBrowse_MouseUp();
    EXPECT_EQ(dialogs_.folderTitles.value(0), QStringLiteral("请选择智能媒体存放目录："));
    EXPECT_EQ(f.txtOutput->text(), dir_.path() + "/");
    // An empty folder stands for a cancelled dialog and must leave the earlier path, with its
    // added slash, in place.
    dialogs_.queueFolder(QString());
    f.cmdBrowse_MouseUp();
    EXPECT_EQ(f.txtOutput->text(), dir_.path() + "/");

    f.cmdCancel_MouseUp(0);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrmIntBatYTest, ARunChecksTheFolderFirst) {
    frmIntBatY f(&services_);
    f.cmdIntOneByOne_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("智能媒体输出目录设置错误。"));
    f.txtOutput->setText(dir_.path());
    // The folder is now set, so this second run gets as far as the section check. The two calls
    // use different buttons, which shows one check through each.
    f.cmdIntUnion_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未勾选任何区间。"));
    EXPECT_TRUE(f.LastResult().refused);
    EXPECT_FALSE(f.busy());
}

}  // namespace test_frm_int_bat_y
