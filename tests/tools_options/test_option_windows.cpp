// The three option dialogs offscreen: captions, handover and refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/options/ExportOptions.h"
#include "tools/options/PevrelOptions.h"
#include "tools/options/RegisterOptionWindows.h"
#include "tools/options/ZsmZcpOptions.h"
#include "tools/options/frmExport.h"
#include "tools/options/frmPevrel.h"
#include "tools/options/frmZsmZcp.h"

namespace test_option_windows {

using namespace options;

// Runs one dialog twice against the shared Export object: first with a choice that needs the stake
// distribution, which is empty here, then with one that does not. Format 3 enables both frames, so
// the fault type counts: type 3 is refused with a message in the panel, type 0 goes on to the save
// dialog.
TEST(ExportWindow, RefusedWithoutStakeDistributionThenExports) {
    // A stored format index would be preselected when the dialog is built, so it is removed first.
    settings::DeleteSetting(QStringLiteral("FormatIndex"));
    model::StakeDistribution = model::OutcomeShares();
    RecordingMainServices rec;
    ui::ScriptedDialogService dlg;
    Export.ExportConvertMode = false;
    // A leftover path from an earlier run; the accept must drop it before the save dialog is
    // filled in.
    Export.ExportFileName = QStringLiteral("/no/such/old.txt");
    frmExport d(rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("媒体导出选项"));
    d.cboFormat->setCurrentIndex(3);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is raised by hand to make the dialog react to the new format.
    QMetaObject::invokeMethod(d.cboFormat, "activated", Q_ARG(int, 3));
    EXPECT_TRUE(d.FrameFault->isEnabled());
    d.OptionFaultType[3]->setChecked(true);
    d.cmdExport();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未生成注码分布数据，无法以当前方式导出。"));
    // The refusal comes before any file name is asked for.
    EXPECT_TRUE(dlg.saveRequests.isEmpty());

    d.OptionFaultType[0]->setChecked(true);
    const QString target = testing_support::programFolder() + QStringLiteral("/out.zsm");
    dlg.queueSave(target);
    d.cmdExport();
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_TRUE(dlg.saveRequests[0].fileName.isEmpty());  // the old file is gone
    // The recorded index counts from zero, so 1 is the second filter entry, the one for zsm.
    EXPECT_EQ(dlg.saveRequests[0].filterIndex, 1);
    EXPECT_EQ(dlg.saveRequests[0].defaultExt, QStringLiteral("zsm"));
    EXPECT_EQ(Export.ExportFileName, target);
    EXPECT_EQ(Export.ExportOptions.FormatCode, 3);
    // The upper hits box was not touched; its first-use text +1.4 arrives as the number 1.4.
    EXPECT_FLOAT_EQ(Export.ExportOptions.HitsMax, 1.4f);
    EXPECT_EQ(Export.UnpickedText, QStringLiteral("*"));
    // The format is remembered as decimal text for the next opening.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("FormatIndex")), QStringLiteral("3"));
}

// A value box whose number no Single holds is a failure of the accept: the path of the mode is
// emptied, the dialog stays open and says why, in either mode.
TEST(ExportWindow, ValueBeyondASingleKeepsTheDialogOpen) {
    settings::DeleteSetting(QStringLiteral("FormatIndex"));
    settings::DeleteSetting(QStringLiteral("RangeText"));
    // A one with 39 zeros is 10^39, above the largest Single of about 3.4 x 10^38. A double still
    // holds it, so it is the narrowing that has to be caught.
    const QString huge = QStringLiteral("1") + QString(39, QLatin1Char('0'));
    const QString folder = testing_support::programFolder();
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "conversion" : "export");
        RecordingMainServices rec;
        ui::ScriptedDialogService dlg;
        Export.ExportConvertMode = convert;
        Export.ExportFileName.clear();
        Export.ConvertFolder.clear();
        // The first round ends with FaultMax at 2.4; without a fresh record the check for 0 in the
        // second round could meet that leftover.
        Export.ExportOptions = ExportOptionsRecord();
        frmExport d(rec);
        d.txtFault[1]->setText(QStringLiteral("-") + huge);
        // Each mode asks its own question, a folder for conversion and a file for export. An
        // answer is queued so that an empty path afterwards comes from the bad number and not from
        // a cancelled dialog.
        if (convert)
            dlg.queueFolder(folder);
        else
            dlg.queueSave(folder + QStringLiteral("/out.txt"));
        d.cmdExport();
        EXPECT_TRUE(Export.ExportFileName.isEmpty());
        EXPECT_TRUE(Export.ConvertFolder.isEmpty());
        EXPECT_FLOAT_EQ(Export.ExportOptions.FaultMax, 0);
        EXPECT_NE(d.result(), QDialog::Accepted);
        // The message quotes the text of the box, sign included, so the user can find the value.
        EXPECT_TRUE(rec.panelText.contains(QStringLiteral("-") + huge)) << rec.panelText.toStdString();

        // the same box with a number a Single holds goes through
        d.txtFault[1]->setText(QStringLiteral("+2.4"));
        if (convert)
            dlg.queueFolder(folder);
        else
            dlg.queueSave(folder + QStringLiteral("/out.txt"));
        // The same dialog object is accepted again, which shows that a failed attempt leaves it
        // usable.
        d.cmdExport();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FLOAT_EQ(Export.ExportOptions.FaultMax, 2.4f);
        EXPECT_FALSE((convert ? Export.ConvertFolder : Export.ExportFileName).isEmpty());
    }
    // Export outlives the test, so the mode goes back to plain export for whatever runs next.
    Export.ExportConvertMode = false;
}

// Walks through the formats with a table of expected states, then types into the boxes key by key,
// and ends with an accepted export in the template format. Up to that last step no answer is
// queued, so each save dialog counts as cancelled and one window serves the whole walk.
TEST(ExportWindow, EveryFormatSetsItsFramesSampleAndPrefixBox) {
    settings::DeleteSetting(QStringLiteral("FormatIndex"));
    settings::DeleteSetting(QStringLiteral("txtTempPrefix"));
    model::StakeDistribution = model::OutcomeShares();
    RecordingMainServices rec;
    ui::ScriptedDialogService dlg;
    Export.ExportConvertMode = false;
    frmExport d(rec);
    // Formats 1 and 7 enable the first-level frame only; 3, 5 and 6 both; the others neither.
    // The prefix box shows for the template format alone; the save dialog takes the format's
    // filter entry and extension.
    struct Row {
        bool hits, fault;
        // Counted from one, while the save request counts from zero: format 14 is recorded as 4
        // and listed here as 5.
        int filter;
        const char* ext;
    } rows[15] = {{false, false, 1, "txt"}, {true, false, 1, "txt"},  {false, false, 1, "txt"},
                  {true, true, 2, "zsm"},   {false, false, 3, "mt"},  {true, true, 4, "txt"},
                  {true, true, 1, "txt"},   {true, false, 1, "txt"},  {false, false, 1, "txt"},
                  {false, false, 1, "txt"}, {false, false, 1, "txt"}, {false, false, 1, "txt"},
                  {false, false, 1, "txt"}, {false, false, 1, "txt"}, {false, false, 5, "omm"}};
    // With no stored index the dialog opens on format 0. Counting down makes each step a real
    // change of the combo box, the last one to 0 included.
    for (int f = 14; f >= 0; --f) {
        d.cboFormat->setCurrentIndex(f);
        QMetaObject::invokeMethod(d.cboFormat, "activated", Q_ARG(int, f));
        EXPECT_EQ(d.FrameHits->isEnabled(), rows[f].hits) << f;
        EXPECT_EQ(d.FrameFault->isEnabled(), rows[f].fault) << f;
        // The window is never shown, so isVisible would be false for every child; isHidden tells
        // whether the box itself was hidden.
        EXPECT_EQ(d.txtPrefix->isHidden(), f != 14) << f;
        EXPECT_EQ(d.lblSample->text(), ExportFormatList[size_t(f)].sample) << f;
        d.cmdExport();  // the save dialog is cancelled: the window stays open
        // Stops the test here, because last() must not be called on an empty list.
        ASSERT_FALSE(dlg.saveRequests.isEmpty());
        EXPECT_EQ(dlg.saveRequests.last().filterIndex + 1, rows[f].filter) << f;
        EXPECT_EQ(dlg.saveRequests.last().defaultExt, QString::fromLatin1(rows[f].ext)) << f;
        EXPECT_EQ(dlg.saveRequests.last().title, QStringLiteral("导出媒体数据")) << f;
    }
    // The value boxes take only signs, points and digits.
    d.cboFormat->setCurrentIndex(3);
    // The loop ended on format 0 with both frames off, and a disabled widget ignores key presses.
    // Format 3 turns both frames on before anything is typed.
    QMetaObject::invokeMethod(d.cboFormat, "activated", Q_ARG(int, 3));
    for (const auto& [key, text, kept] :
         std::initializer_list<std::tuple<int, const char*, bool>>{{Qt::Key_A, "a", false},
                                                                   {Qt::Key_Percent, "%", false},
                                                                   {Qt::Key_Plus, "+", true},
                                                                   {Qt::Key_5, "5", true}}) {
        // Emptied for each key, so the box afterwards holds exactly that key or nothing.
        d.txtHits[0]->setText(QString());
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(d.txtHits[0], &e);
        EXPECT_EQ(d.txtHits[0]->text(), kept ? QString::fromLatin1(text) : QString()) << text;
    }
    // This box follows another rule than the value boxes: percent sign and comma pass, the plus is
    // dropped. It is not emptied between the keys, so the accepted ones add up to 1%, in the order
    // typed.
    d.txtFault1->setText(QString());
    for (const char* t : {"1", "%", "+", ","}) {
        // The key code is left unknown, so the character can be told only from the text of the
        // event.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(t));
        QApplication::sendEvent(d.txtFault1, &e);
    }
    EXPECT_EQ(d.txtFault1->text(), QStringLiteral("1%,"));
    // The template prefix is handed over without its blanks and kept as typed.
    d.cboFormat->setCurrentIndex(14);
    QMetaObject::invokeMethod(d.cboFormat, "activated", Q_ARG(int, 14));
    // Trimming takes the two blanks in front and the one at the end, then stops at the TAB; the
    // blank before the 1 is inside the text and stays.
    d.txtPrefix->setText(QStringLiteral("  y 1 \t "));
    const QString target = testing_support::programFolder() + QStringLiteral("/tpl.omm");
    dlg.queueSave(target);
    d.cmdExport();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Export.ExportPrefix, QStringLiteral("y 1 \t"));  // blanks only: the TAB stays
    EXPECT_EQ(Export.ExportOptions.FormatCode, 14);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("txtTempPrefix")), QStringLiteral("  y 1 \t "));
    // Stored settings outlive the dialog. If they stayed, the next export window would open on
    // format 14 with this prefix.
    settings::DeleteSetting(QStringLiteral("txtTempPrefix"));
    settings::DeleteSetting(QStringLiteral("FormatIndex"));
}

// In a QDialog, Enter in a line edit normally reaches the default button. Both exporting and
// cancelling empty ExportFileName, so a path that survives the key press shows that neither ran.
TEST(ExportWindow, EnterInATextBoxNeitherExportsNorCancels) {
    RecordingMainServices rec;
    ui::ScriptedDialogService dlg;
    Export.ExportConvertMode = false;
    const QString last = testing_support::programFolder() + QStringLiteral("/last.txt");
    frmExport d(rec);
    // The window has to be really shown, as the checks below tell open from closed by isVisible.
    d.show();
    QApplication::processEvents();
    // The focus leaves the export button for a text box, as a click into the box does.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(d.btnExport, &out);
    for (QLineEdit* box : {d.txtHits[0], d.txtFault[1], d.txtFault1, d.txtChar, d.txtPrefix}) {
        // Set again for each box, so one failing box does not spoil the result of the next.
        Export.ExportFileName = last;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        // Lets anything the key press has posted run before the checks.
        QApplication::processEvents();
        EXPECT_TRUE(d.isVisible()) << box->text().toStdString();
        EXPECT_EQ(Export.ExportFileName, last);
        EXPECT_TRUE(dlg.saveRequests.isEmpty());
    }
    // A focused button still answers Enter itself.
    d.btnCancel->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.btnCancel, &enter);
    EXPECT_FALSE(d.isVisible());
    // The path still held its last value after the loop, so it is the cancel that emptied it.
    EXPECT_TRUE(Export.ExportFileName.isEmpty());
}

// The mode is set before the dialog is built, because captions and the hidden check box are looked
// at straight after construction. A folder from an earlier run must not survive a cancelled
// browse, or the caller would take it for a choice.
TEST(ExportWindow, ConversionModeAndCancel) {
    RecordingMainServices rec;
    ui::ScriptedDialogService dlg;
    Export.ExportConvertMode = true;
    Export.ConvertFolder = QStringLiteral("/x");
    frmExport d(rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("批量媒体格式转换选项"));
    EXPECT_EQ(d.btnExport->text(), QStringLiteral("转换(&C)"));
    EXPECT_TRUE(d.CheckExport->isHidden());
    d.cmdExport();  // folder browser cancelled: the dialog stays open
    EXPECT_TRUE(Export.ConvertFolder.isEmpty());
    d.cmdCancel();
    EXPECT_TRUE(Export.ConvertFolder.isEmpty());
    Export.ExportConvertMode = false;
}

// Two dialogs live one after the other, each in its own block, so the second can know the edits of
// the first only through the stored settings. The handover object is shared and is read after each
// dialog is gone.
TEST(ZsmZcpWindow, AcceptAndCancel) {
    settings::DeleteSetting(QStringLiteral("ZsmZcp_txtZsm"));
    {
        frmZsmZcp d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("超级媒体/超级对比输出选项"));
        d.txtFileZsm->setText(QStringLiteral(" /tmp/a.zsm "));
        // An unchecked part hands over an empty path, which tells the caller to leave it out.
        d.chkZcp->setChecked(false);
        d.cmdOK();
    }
    EXPECT_EQ(ZsmZcp.ZsmFile, QStringLiteral("/tmp/a.zsm"));
    EXPECT_TRUE(ZsmZcp.ZcpFile.isEmpty());
    {
        frmZsmZcp d;
        // Unchecked is not the first-use state, so this value comes from the accept of the first
        // dialog.
        EXPECT_FALSE(d.chkZcp->isChecked());
        d.txtZsmPara[0]->setText(QStringLiteral("1-1"));
        d.cmdCancel();
    }
    // The first dialog had filled this path; cancelling the second one clears it.
    EXPECT_TRUE(ZsmZcp.ZsmFile.isEmpty());
    EXPECT_EQ(LoadZsmZcpState().zsmPara[0], QStringLiteral("1-1"));  // edits kept after a cancel
}

// The check happens on accept: a folder that does not exist gives a message in the panel, and the
// same dialog can then be corrected and accepted.
TEST(PevrelWindow, MissingFolderKeepsDialogOpen) {
    RecordingMainServices rec;
    frmPevrel d(rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("定制格式转换"));
    d.txtFolder->setText(QStringLiteral("/no/such/folder"));
    d.cmdConvert();
    EXPECT_EQ(rec.panelText, QStringLiteral("指定的文件夹不存在，无法进行媒体转换。"));
    d.txtFolder->setText(testing_support::programFolder());
    // The index of the chosen button becomes the numbering value, here 1.
    d.optCode[1]->setChecked(true);
    d.cmdConvert();
    EXPECT_EQ(Pevrel.PevrelFolder, testing_support::programFolder());
    EXPECT_EQ(Pevrel.PevrelNumbering, 1);
}

// Asks the registry for each window by name, as the program does, and closes it again. A null
// window ends the test at once, with the name in the message.
TEST(OptionWindowsRegistry, OpenAndClose) {
    RecordingMainServices rec;
    RegisterOptionWindows(rec);
    auto& reg = ui::ToolWindowRegistry::instance();
    for (const char* name : {"frmPevrel", "frmZsmZcp", "frmExport"}) {
        QWidget* w = reg.ensure(QString::fromLatin1(name), nullptr);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(reg.close(QString::fromLatin1(name))) << name;
    }
    // The handover is shared by the whole program, so it is put back to its initial value.
    ZsmZcp = ZsmZcpHandover();
}

}  // namespace test_option_windows
