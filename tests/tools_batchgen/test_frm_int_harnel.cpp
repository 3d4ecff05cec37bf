/*
 * Checks the Harnel batch window from its defaults through its condition file to complete runs.
 * The window loads the condition file and the settings when it is built and writes them at unload,
 * so a test prepares them first and reads them back once the form is gone. RunInput() shows what a
 * run would be given without starting one, while cmdInt_MouseUp() performs the run and reports
 * through the main services. The current issue and the issue table are global, so both fixtures
 * set them up and reset them. The second fixture supplies odds for one issue, which lets runs
 * write real output.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "generate/OneIssueRunFixture.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/frmIntHarnel.h"
#include "tools/kit/IssueRangePanel.h"

namespace test_frm_int_harnel {

using batchgen::frmIntHarnel;

// Gives the window three known issues, with the middle one current, so that a result made of the
// current issue cannot be confused with the first or the last of the range.
class FrmIntHarnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : {"IntHarnel_frmPosition2", "IntHarnel_FilterFile", "G2X_Pattern"})
            settings::DeleteSetting(QString::fromLatin1(k));
        // A condition file left by an earlier test would replace the defaults that the first test
        // checks.
        QFile::remove(frmIntHarnel::ConditionFile());
        ASSERT_TRUE(dir_.isValid());
        model::ResetIssueTable();
        model::SetIssueList({2008001, 2008002, 2008003});
        model::setCurrentIssue(2008002);
    }
    // The issue table and the current issue outlive the fixture, so they are put back for the
    // tests that follow in the same process.
    void TearDown() override {
        QFile::remove(frmIntHarnel::ConditionFile());
        model::ResetIssueTable();
        model::setCurrentIssue(0);
    }
    // Searches the recorded calls from the newest back and returns the text behind the prefix,
    // which is 13 characters long, or an empty string when no panel text was set.
    QString lastPanel() const {
        // The index is signed so that it can reach -1 and end the loop; with no calls it starts
        // there.
        for (qsizetype i = main_.calls.size() - 1; i >= 0; --i)
            if (main_.calls[i].startsWith(QStringLiteral("SetPanelText:"))) return main_.calls[i].mid(13);
        return QString();
    }
    QTemporaryDir dir_;
    RecordingMainServices main_;
    ui::ScriptedDialogService dialogs_;
};

// RunInput(false) takes the current issue alone and RunInput(true) the whole typed range, so
// 2008001-2008003 gives one issue or three.
TEST_F(FrmIntHarnelTest, RendersWithItsDefaultsAndPicksIssuesByModifier) {
    frmIntHarnel f(&main_);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量智能媒体生成(Harnel)"));
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("2048"));
    EXPECT_EQ(f.cboDisperse->currentIndex(), 0);  // no side file: first items
    EXPECT_EQ(f.cboSort->currentIndex(), 0);
    EXPECT_EQ(f.cboSort->count(), 10);
    EXPECT_FALSE(f.optBase[2]->isVisible());
    EXPECT_FALSE(f.txtRepeat->isVisible());
    if (qEnvironmentVariableIsSet("QC_GRAB")) f.grab().save(QStringLiteral("/tmp/frmIntHarnel.png"));
    f.issues->txtIssue->setText(QStringLiteral("2008001-2008003"));
    EXPECT_EQ(f.RunInput(false).issues, std::vector<int32_t>({2008002}));
    EXPECT_EQ(f.RunInput(true).issues, std::vector<int32_t>({2008001, 2008002, 2008003}));
    f.optFormat[2]->setChecked(true);
    // The format code is not the index of the button: the third button, index 2, gives code 4.
    EXPECT_EQ(batchgen::HarnelFormatCode(f.RunInput(false).format), 4);
}

TEST_F(FrmIntHarnelTest, SideFileWithoutListsStopsADiscretizedRun) {
    // The file has one key and one value on a line, split by a tab. It exists but names no choice
    // for the two lists, which leaves them at -1, whereas a missing file leaves them at their
    // first item.
    ASSERT_TRUE(text::writeTextAtomic(frmIntHarnel::ConditionFile(),
                                      QStringLiteral("生成组数\t2\r\n输出目录\t%1\r\n").arg(dir_.path())));
    frmIntHarnel f(&main_);
    f.show();
    EXPECT_EQ(f.cboDisperse->currentIndex(), -1);
    EXPECT_EQ(f.cboSort->currentIndex(), -1);
    f.chkDisperse->setChecked(true);
    // With the discretizing option ticked and no type selected, the run ends with the error text.
    f.cmdInt_MouseUp(0);
    EXPECT_EQ(lastPanel(), QStringLiteral("离散化类型设置错误。"));
}

// Three conversions in a row: one stopped by the output folder, one with the pattern prompt
// cancelled and one with a new pattern entered.
TEST_F(FrmIntHarnelTest, ConversionRefusesATemplateAndKeepsThePatternOnCancel) {
    frmIntHarnel f(&main_);
    f.show();
    f.issues->txtIssue->setText(QStringLiteral("2008001-2008001"));
    f.cmdG2X_MouseUp();  // the default template is no folder
    EXPECT_EQ(lastPanel(), QStringLiteral("媒体输出目录设置错误。"));
    settings::SaveSetting(QStringLiteral("G2X_Pattern"), QStringLiteral("媒体"));
    f.txtOutput->setText(dir_.path());
    // The false makes the prompt a cancelled one. The conversion still runs to its end, and the
    // stored pattern stays as it was.
    dialogs_.queueInput(QString(), false);
    f.cmdG2X_MouseUp();
    EXPECT_EQ(lastPanel(), QStringLiteral("批量媒体数据转换完毕。"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("G2X_Pattern")), QStringLiteral("媒体"));
    // An accepted prompt replaces the stored pattern.
    dialogs_.queueInput(QStringLiteral("2008.*"));
    f.cmdG2X_MouseUp();
    EXPECT_EQ(settings::GetSetting(QStringLiteral("G2X_Pattern")), QStringLiteral("2008.*"));
}

// The check values of the condition file are 0, 1 and 2: a 2 (the grayed box) is no tick, so
// the run takes the option off, and the file written at unload keeps the value read.
TEST_F(FrmIntHarnelTest, GrayedCheckValuesOfTheFileAreNoTickAndComeBack) {
    struct Case {
        const char* enhanced;
        const char* same;
        bool enhancedOn, sameOn;
    };
    // The second and third cases tick one option each, so two options swapped on reading or
    // writing would show up.
    const Case cases[] = {{"2", "2", false, false}, {"1", "0", true, false}, {"0", "1", false, true}};
    for (const Case& c : cases) {
        // Written before the form is built, because the constructor is where the values are read.
        ASSERT_TRUE(text::writeTextAtomic(frmIntHarnel::ConditionFile(),
                                          QStringLiteral("增强算法\t%1\r\n相同媒体\t%2\r\n")
                                              .arg(QLatin1String(c.enhanced), QLatin1String(c.same))));
        {
            frmIntHarnel f(&main_);
            f.show();
            const batchgen::HarnelInput in = f.RunInput(false);
            EXPECT_EQ(in.enhanced, c.enhancedOn) << c.enhanced;
            EXPECT_EQ(in.same, c.sameOn) << c.same;
            if (QLatin1String(c.enhanced) == QLatin1String("2")) {
                if (qEnvironmentVariableIsSet("QC_RENDER"))
                    f.grab().save(QStringLiteral("/tmp/frmIntHarnel2.png"));
                QCheckBox* box = f.chkSame;  // clicks leave the grayed state for good
                // A plain three-state QCheckBox would go from grayed to checked, unchecked and
                // back to grayed, so the third click is the one that proves the grayed state does
                // not return.
                box->click();
                box->click();
                box->click();
                EXPECT_EQ(box->checkState(), Qt::Checked);
                // Without this the file would be written with the clicked state, and the check for
                // the value 2 below would fail.
                box->setCheckState(Qt::PartiallyChecked);  // back to the file's value
            }
            // Cancel unloads the window, which writes the condition file; the closing brace then
            // destroys the form before the file is read.
            f.cmdCancel_MouseUp(0);
        }
        bool ok = false;
        const QString written = text::readText(frmIntHarnel::ConditionFile(), &ok);
        // The line breaks on both sides pin the whole line: the key must start it, and the value
        // must end it.
        EXPECT_TRUE(written.contains(QStringLiteral("\r\n增强算法\t%1\r\n").arg(QLatin1String(c.enhanced))))
            << c.enhanced;
        EXPECT_TRUE(written.contains(QStringLiteral("\r\n相同媒体\t%1\r\n").arg(QLatin1String(c.same))))
            << c.same;
    }
}

TEST_F(FrmIntHarnelTest, UnloadWritesTheConditionFile) {
    {
        frmIntHarnel f(&main_);
        f.show();
        f.txtGroup->setText(QStringLiteral("7"));
        f.cmdCancel_MouseUp(0);
    }
    bool ok = false;
    EXPECT_TRUE(text::readText(frmIntHarnel::ConditionFile(), &ok).contains(QStringLiteral("生成组数\t7")));
    EXPECT_TRUE(ok);
    // The position is stored as four numbers joined by tildes. A missing setting would split into
    // a single part and fail here.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntHarnel_frmPosition2")).split(QLatin1Char('~')).size(),
              4);
}

// A range box whose bound does not fit its type ends the run with the overflow: no media
// are written that would ignore the condition, and no completion text.
class FrmIntHarnelIssueTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override {
        SetUpIssue(testing_support::kIssueOdds[0], nullptr);
        model::setCurrentIssue(2008001);
        QFile::remove(frmIntHarnel::ConditionFile());
    }
    // The override hides the base version, so the base cleanup has to be called by hand.
    void TearDown() override {
        QFile::remove(frmIntHarnel::ConditionFile());
        OneIssueRunFixture::TearDown();
        model::setCurrentIssue(0);
    }
    RecordingMainServices main_;
};

TEST_F(FrmIntHarnelIssueTest, ARangeBeyondItsTypeEndsTheRunWithTheOverflowAndWritesNothing) {
    // 2147483648 is one more than a signed 32-bit integer holds, and 1e39 is beyond a float's
    // limit of about 3.4e38 though a double could hold it. The last case is the counter-check:
    // 99999 is above 32767 and still accepted, so that bound is wider than 16 bits.
    struct Case {
        const char* key;
        const char* text;
        bool overflow;
    } const cases[] = {
        {"注数范围", "99999999999,1", true},
        {"平局", "2147483648", true},
        {"期望命中", "1,1e39", true},
        {"注数范围", "1,99999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        // A new folder for each case, so the listing counts only what this case wrote.
        QTemporaryDir out;
        frmIntHarnel f(&main_);
        f.txtOutput->setText(out.path());
        // Two groups give two files, the number expected when the run succeeds.
        f.txtGroup->setText(QStringLiteral("2"));
        f.txtSize->setText(QStringLiteral("3"));
        f.chkDisperse->setChecked(false);
        f.panel->check(QString::fromUtf8(c.key))->setChecked(true);
        f.panel->box(QString::fromUtf8(c.key))->setText(QString::fromUtf8(c.text));
        // The services object is shared by the cases; without clearing, a completion text from one
        // case could be found in another.
        main_.panelHistory.clear();
        f.cmdInt_MouseUp(0);
        // The folder is read as soon as the handler returns, which works because the run ends
        // within that call.
        const QStringList written = testing_support::folderListing(out.path());
        if (c.overflow) {
            EXPECT_EQ(main_.panelText, QStringLiteral("批量智能媒体生成失败：溢出"));
            EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
            // panelText holds just the last message, so the history is searched for a completion
            // text that the failure message might have covered.
            EXPECT_FALSE(main_.panelHistory.contains(QStringLiteral("批量智能媒体生成完毕。")));
        } else {
            EXPECT_EQ(main_.panelText, QStringLiteral("批量智能媒体生成完毕。"));
            EXPECT_EQ(written.size(), 2) << written.join(", ").toStdString();
        }
        // A run that ends in the overflow has to leave the busy state too, just like a completed
        // one.
        EXPECT_FALSE(f.busy());
    }
}

// A box whose condition is not ticked takes no part in the run, whatever it holds: the run
// writes its media under the completion text.
TEST_F(FrmIntHarnelIssueTest, AnUntickedRangeBeyondItsTypeDoesNotStopTheRun) {
    // The same three texts that end a ticked run with the overflow in the test above.
    struct Case {
        const char* key;
        const char* text;
    } const cases[] = {
        {"注数范围", "99999999999,1"},
        {"平局", "2147483648"},
        {"期望命中", "1,1e39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        QTemporaryDir out;
        frmIntHarnel f(&main_);
        f.txtOutput->setText(out.path());
        f.txtGroup->setText(QStringLiteral("2"));
        f.txtSize->setText(QStringLiteral("3"));
        f.chkDisperse->setChecked(false);
        // Unticked explicitly, so the case does not depend on the panel's default; the text is set
        // afterwards and must stay unread by the run.
        f.panel->check(QString::fromUtf8(c.key))->setChecked(false);
        f.panel->box(QString::fromUtf8(c.key))->setText(QString::fromUtf8(c.text));
        f.cmdInt_MouseUp(0);
        EXPECT_EQ(main_.panelText, QStringLiteral("批量智能媒体生成完毕。"));
        EXPECT_EQ(testing_support::folderListing(out.path()).size(), 2);
        EXPECT_FALSE(f.busy());
    }
}

}  // namespace test_frm_int_harnel
