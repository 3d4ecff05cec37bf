// frmFlt offscreen: the empty list, a run with its outputs and names, an output folder that
// cannot be made, Esc after the file in hand, a second press during a run, a run that ends on
// a failed write, the hit captions that stay empty, and the settings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/frmFlt.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_flt {

using convert::frmFlt;
using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// Settings that outlive a window. Each name here is deleted around every test, so a setting that
// frmFlt starts to store must be added or it will leak from one test into the next.
const char* const kKeys[] = {"Flt_txtOutput", "Flt_optFormat", "Flt_frmPosition1", "Flt_File", "Flt_Folder"};

// Runs before and after each test, since the list file and the settings are shared by all windows.
// The first window of the settings test finds format 0 chosen only because nothing is stored.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("Flt.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Posts Esc to the window when the bar reaches `at`, and presses "批量转换" again there.
class Poking : public RecordingMainServices {
public:
    // Null until a test sets it, and while it is null this class only records. It must point to a
    // window that lives through the run.
    frmFlt* window = nullptr;
    int32_t escAt = 0, pressAt = 0;
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (!window) return;
        // A direct call from inside the run's own progress report, so cmdConvert is entered a
        // second time while the first is still on the stack.
        if (v == pressAt) window->cmdConvert();
        // Esc is posted and not sent, so it reaches the window only when the run lets events
        // through. The event queue takes ownership of the new event.
        if (v == escAt)
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

// Reads the captions lblHits_0 to lblHits_5 in order; the window must hold all six.
QStringList hitValues(const frmFlt& w) {
    QStringList out;
    for (int i = 0; i < 6; ++i) out << w.findChild<QLabel*>(QStringLiteral("lblHits_%1").arg(i))->text();
    return out;
}

}  // namespace

class FrmFltTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    Poking main;
    QTemporaryDir dir;

    // Writes p1.flt to pn.flt with the same two plans and returns their paths in order, so a test
    // can tell from the output names how far a run got.
    QStringList plans(int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i) {
            out << dir.path() + QStringLiteral("/in/p%1.flt").arg(i);
            // Both lines hold 14 matches. The second has multiple choices in brackets and a "#"
            // for a match without a choice, so one file covers each kind of mark.
            putBytes(out.back(), "c1=31031031031031\r\nc2=3(31)0#3(310)1031(10)033\r\n");
        }
        return out;
    }
};

TEST_F(FrmFltTest, RunsNamesAndMessages) {
    frmFlt w(&main);
    EXPECT_EQ(w.windowTitle(), "批量flt格式媒体转换器");
    w.cmdConvert();
    EXPECT_EQ(main.panelText, "尚未添加媒体集文件。");
    EXPECT_EQ(hitValues(w), QStringList(6, QString()));

    w.fileList()->addPaths(plans(2), false);
    child<QRadioButton>(w, "optFormat_2")->setChecked(true);  // 简约格式
    w.cmdConvert();
    EXPECT_EQ(main.panelText, "媒体批量转换完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:2:1:批量转换"));
    // The "c1=" label is dropped, each match is set off by a dash, (31) becomes 31 and "#" becomes
    // "?". With no output folder set, p1.flt gives p1.txt beside it.
    EXPECT_EQ(fileBytes(dir.path() + "/in/p1.txt"),
              "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n3-31-0-?-3-310-1-0-3-1-10-0-3-3\r\n");
    EXPECT_FALSE(w.busy());

    // An output folder that cannot be made: beside the inputs, silently.
    putBytes(dir.path() + "/blocker", "x");
    // "blocker" is a plain file, so no folder can be made below it.
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/blocker/sub");
    child<QRadioButton>(w, "optFormat_3")->setChecked(true);
    w.cmdConvert();
    EXPECT_EQ(main.panelText, "媒体批量转换完毕。");
    // This format keeps the brackets and the "#" and drops only the label.
    EXPECT_EQ(fileBytes(dir.path() + "/in/p2.zsm"), "31031031031031\r\n3(31)0#3(310)1031(10)033\r\n");
    EXPECT_EQ(hitValues(w), QStringList(6, QString()));

    // An input the naming would replace: a numbered name, and the closing text says so.
    const QString txt = dir.path() + "/in/q.txt";
    // The input already ends in .txt, the extension format 0 writes, so its output would land on
    // the input itself.
    putBytes(txt, "31031031031031\r\n");
    w.fileList()->clearList();
    w.fileList()->addPaths({txt}, false);
    child<QLineEdit>(w, "txtOutput")->clear();
    child<QRadioButton>(w, "optFormat_0")->setChecked(true);
    w.cmdConvert();
    EXPECT_EQ(main.panelText, "媒体批量转换完毕，1 个输出文件与列表中的输入文件同名，另存为编号文件名。");
    // The input must keep its bytes; the output goes to q(2).txt instead.
    EXPECT_EQ(fileBytes(txt), "31031031031031\r\n");
    EXPECT_EQ(fileBytes(dir.path() + "/in/q(2).txt"),
              text::toGbk("足彩单注\t佚名\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"));
}

TEST_F(FrmFltTest, EscEndsAfterTheFileInHandAndASecondPressIsIgnored) {
    frmFlt w(&main);
    main.window = &w;
    main.pressAt = 1;
    main.escAt = 2;
    w.fileList()->addPaths(plans(5), false);
    w.show();
    w.cmdConvert();
    // Five files are listed and Esc is posted at 2, so the closing text counts 2 files.
    EXPECT_EQ(main.panelText, QStringLiteral("媒体批量转换完毕。（已停止：已写出2个文件）"));
    EXPECT_EQ(main.calls.filter("StartProgress").size(), 1);  // the press at 1 did nothing
    // p2 present and p3 absent fix the stopping point: ending one file earlier or later fails one
    // of the two checks.
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/p2.txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/in/p3.txt"));
}

TEST_F(FrmFltTest, ARunThatEndsOnAFailedWriteSaysSo) {
    frmFlt w(&main);
    w.fileList()->addPaths(plans(3), false);
    // Makes the write of p2.txt fail before any data. The scope object must stay alive until
    // cmdConvert returns.
    testing_support::WriteFaultScope faults(text::WriteStage::BeforeData, QStringLiteral("p2.txt"));
    w.cmdConvert();
    EXPECT_TRUE(main.panelText.startsWith("媒体批量转换中止，无法写入文件："))
        << main.panelText.toStdString();
    // The file written before the failure stays, and p3 is never tried: a failed write ends the
    // run and is not skipped.
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/p1.txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/in/p3.txt"));
    // The failing path has to close the progress bar and clear the busy state just as a normal end
    // does.
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
}

TEST_F(FrmFltTest, SettingsAndTheFolderPicker) {
    {
        frmFlt w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());
        child<QRadioButton>(w, "optFormat_3")->setChecked(true);
        child<QLineEdit>(w, "txtOutput")->setText("  /x/out  ");
        w.show();
        w.close();
    }
    // Closing the first window stored these values. The folder is trimmed on the way, and the next
    // window must read both back.
    EXPECT_EQ(settings::GetSetting("Flt_optFormat"), "3");
    EXPECT_EQ(settings::GetSetting("Flt_txtOutput"), "/x/out");
    EXPECT_EQ(settings::GetSetting("Flt_frmPosition1").split('~').size(), 4);
    {
        frmFlt w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_3")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), "/x/out");
    }
    // "1.0" is not taken as format 1; the window falls back to format 0.
    settings::SaveSetting("Flt_optFormat", "1.0");
    frmFlt w(&main);
    EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());

    ui::ScriptedDialogService dlg;
    QDir().mkpath(dir.path() + "/pick");
    // The answer has to be queued before browse() asks for a folder.
    dlg.queueFolder(dir.path() + "/pick");
    w.browse();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择输出文件夹：");
    EXPECT_EQ(dlg.folderStarts.back(), QString());                              // /x/out does not exist
    EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), dir.path() + "/pick");  // no separator added
}

}  // namespace test_frm_flt
