// frmCorvelReverse offscreen: both jobs on an empty list, the reversal's outputs and texts,
// the decomposition refused on a line total of 0, Esc after the media in hand, one busy flag
// for both jobs, runs that end on a failed write, the folder picks, the settings and a look
// at the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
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
#include "tools/convert/frmCorvelReverse.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_reverse {

using convert::frmCorvelReverse;
using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// Settings that outlive a window. They are shared by all the tests here, so a key missing from
// this list would carry one test's choices into the next.
const char* const kKeys[] = {"CorvelRev_txtOutput",    "CorvelRev_txtFolder", "CorvelRev_optFormat",
                             "CorvelRev_frmPosition2", "CorvelRev_File",      "CorvelRev_Folder"};

// Clears both kinds of stored state, the file list in Rev.lst and the settings. The fixture runs
// it before and after each test, so a test finds defaults even if an earlier run was cut short.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("Rev.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Posts Esc when the bar reaches `escAt`, and presses both run buttons at `pressAt`.
class Poking : public RecordingMainServices {
public:
    // While this is null the class only records. A test sets it once the window exists, and both
    // triggers then compare against the bar's value.
    frmCorvelReverse* window = nullptr;
    int32_t escAt = 0, pressAt = 0;
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (!window) return;
        // SetProgress is called from inside a running job, so these three calls re-enter the
        // window while it is busy. They must neither start a second job nor stop the first.
        if (v == pressAt) {
            window->cmdConvert();
            window->cmdDecompose();
            window->cancel();
        }
        // The key is posted, not sent, so it arrives only when the job next handles events, after
        // the step in hand. The event queue takes ownership, hence the heap allocation.
        if (v == escAt)
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

}  // namespace

// The tests declare their windows as locals, which are destroyed before TearDown. Anything a
// window stores as it goes is therefore still wiped, and `main` outlives every window that points
// to it.
class FrmCorvelReverseTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    Poking main;
    QTemporaryDir dir;

    // Inputs go into an "in" subfolder, so results written beside the input can be told apart from
    // those sent to an output folder.
    QString media(const char* name, const QByteArray& lines) {
        const QString p = dir.path() + "/in/" + QString::fromUtf8(name);
        putBytes(p, lines);
        return p;
    }
};

TEST_F(FrmCorvelReverseTest, TheReversalWithItsNamesAndTexts) {
    frmCorvelReverse w(&main);
    EXPECT_EQ(w.windowTitle(), "批量足彩复式转单注/批量足彩媒体反转");
    w.cmdConvert();
    EXPECT_EQ(main.panelText, "尚未添加媒体集文件。");
    w.cmdDecompose();
    EXPECT_EQ(main.panelText, "尚未添加媒体/复式文件。");
    EXPECT_TRUE(main.calls.filter("StartProgress").isEmpty());

    // Fourteen fields that cover each kind of choice. The reversal takes the complement within
    // 310: 3 gives 10, 1 gives 30, 0 gives 31, 31 gives 0, 30 gives 1 and 10 gives 3. A full 310
    // and the open "?" have no complement and stay as they are.
    const QString a = media("a.txt", "3-1-0-31-30-10-310-?-3-1-0-3-1-0\r\n");
    const QString junk = media("junk.txt", "nothing\r\n");
    w.fileList()->addPaths({a, junk}, false);
    child<QRadioButton>(w, "optFormat_3")->setChecked(true);  // 大赢家标准媒体
    w.cmdConvert();
    EXPECT_EQ(main.panelText, "足彩媒体批量反转完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:2:1: 批量反转 "));
    EXPECT_EQ(main.progressMoves, 2);  // the unreadable file is a step too
    // This format puts multiple choices in brackets, leaves single ones bare and writes the open
    // match as "#". The default name adds a suffix, so the input is not overwritten.
    EXPECT_EQ(fileBytes(dir.path() + "/in/a_反转.zsm"), "(10)(30)(31)013(310)#(10)(30)(31)(10)(30)(31)\r\n");
    EXPECT_FALSE(QFile::exists(dir.path() + "/in/junk_反转.zsm"));
    EXPECT_FALSE(main.progressRunning);

    // Into a folder, which is its own: the input stays and the text says so.
    child<QLineEdit>(w, "txtOutput")->setText("  " + dir.path() + "/in  ");
    child<QRadioButton>(w, "optFormat_2")->setChecked(true);  // 简约格式
    w.cmdConvert();
    // Named after its input, the result for a.txt would land on a.txt itself. It takes the next
    // numbered name, a(2).txt, and counts as 1; junk.txt yields no output and so adds nothing to
    // the count.
    EXPECT_EQ(main.panelText, "足彩媒体批量反转完毕，1 个输出文件与列表中的输入文件同名，另存为编号文件名。");
    EXPECT_EQ(fileBytes(a), "3-1-0-31-30-10-310-?-3-1-0-3-1-0\r\n");
    EXPECT_EQ(fileBytes(dir.path() + "/in/a(2).txt"), "10-30-31-0-1-3-310-?-10-30-31-10-30-31\r\n");

    // A folder that is made on the way.
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/new/sub");
    w.cmdConvert();
    EXPECT_EQ(fileBytes(dir.path() + "/new/sub/a.txt"), "10-30-31-0-1-3-310-?-10-30-31-10-30-31\r\n");
}

TEST_F(FrmCorvelReverseTest, TheDecompositionCountsStopsAndRefuses) {
    frmCorvelReverse w(&main);
    // Three lines, each a bet of its own, so the bar has three steps and a stop after the second
    // leaves one line unwritten.
    const QString a = media("a.txt",
                            "31-3-3-3-3-3-3-3-3-3-3-3-3-10\r\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                            "3-1-0-3-1-0-3-1-0-3-1-0-3-0\r\n");
    // Listed without counting: a line total of 0 is refused.
    w.fileList()->addPaths({a}, true);
    // The list is not empty here, but its line total is 0 because nothing was counted. The job
    // looks at that total, so the refusal text is the one for an empty list.
    w.cmdDecompose();
    EXPECT_EQ(main.panelText, "尚未添加媒体/复式文件。");
    EXPECT_TRUE(main.calls.filter("StartProgress").isEmpty());

    w.fileList()->clearList();
    w.fileList()->addPaths({a}, false);
    child<QLineEdit>(w, "txtFolder")->setText(dir.path() + "/sets");
    main.window = &w;
    main.pressAt = 1;  // a second start, Cancel: nothing
    // Esc is posted as the bar reaches 2 of 3. The second line is still finished, which is why
    // both the converted count and the file count are 2.
    main.escAt = 2;
    // The window has to be shown for the visibility check below to mean something: Esc during a
    // job stops the job and leaves the window open.
    w.show();
    w.cmdDecompose();
    EXPECT_EQ(main.panelText, QStringLiteral("批量转换完毕，总计转换复式：2个。（已停止：已写出2个文件）"));
    EXPECT_TRUE(main.calls.contains("StartProgress:3:1: 批量复式→单注集 "));
    // One start in all: neither button pressed at step 1 opened another run.
    EXPECT_EQ(main.calls.filter("StartProgress").size(), 1);
    // Each file is named after its line. In name order "3-" comes before "31" because "-" sorts
    // below the digits, so this is not the order of writing.
    EXPECT_EQ(QDir(dir.path() + "/sets").entryList(QDir::Files, QDir::Name),
              (QStringList{"3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt", "31-3-3-3-3-3-3-3-3-3-3-3-3-10.txt"}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.busy());
}

TEST_F(FrmCorvelReverseTest, RunsThatEndOnAFailedWriteSaySo) {
    frmCorvelReverse w(&main);
    const QString a = media("a.txt", "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    const QString b = media("b.txt", "3-1-0-3-1-0-3-1-0-3-1-0-3-0\r\n");
    w.fileList()->addPaths({a, b}, false);
    {
        // The fault is tied to the output name of b, so a's file is written first and the run then
        // breaks off with a result already on disk.
        testing_support::WriteFaultScope faults(text::WriteStage::BeforeData, QStringLiteral("b_反转"));
        w.cmdConvert();
    }
    EXPECT_TRUE(main.panelText.startsWith("足彩媒体批量反转中止，无法写入文件："))
        << main.panelText.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/in/a_反转.txt"));
    EXPECT_FALSE(main.progressRunning);
    // Both jobs share this flag. If a failed write left it set, the decomposition started next
    // would be refused and its checks would fail.
    EXPECT_FALSE(w.busy());
    {
        // The name pattern fits only b's line, which ends in 3-0; a's ends in 3-1. One line is
        // converted before the failure, and the text has to say so.
        testing_support::WriteFaultScope faults(text::WriteStage::HalfData, QStringLiteral("3-0.txt"));
        w.cmdDecompose();
    }
    EXPECT_TRUE(main.panelText.startsWith("批量复式→单注集中止（已转换复式：1个），无法写入文件："))
        << main.panelText.toStdString();
    EXPECT_FALSE(w.busy());
}

TEST_F(FrmCorvelReverseTest, SettingsFolderPicksAndALook) {
    {
        // The first window lives in its own block so that it has closed and stored its state
        // before the settings are read.
        frmCorvelReverse w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());
        child<QRadioButton>(w, "optFormat_2")->setChecked(true);
        child<QLineEdit>(w, "txtOutput")->setText("  /x/out  ");
        child<QLineEdit>(w, "txtFolder")->setText(" /x/sets");
        w.fileList()->addPaths({media("a.txt", "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n")}, false);
        w.show();
        w.close();
    }
    // The folders are stored without their outer blanks, the format as its option number and the
    // position as four parts joined by "~". The list file holds path, tab and line count.
    EXPECT_EQ(settings::GetSetting("CorvelRev_optFormat"), "2");
    EXPECT_EQ(settings::GetSetting("CorvelRev_txtOutput"), "/x/out");
    EXPECT_EQ(settings::GetSetting("CorvelRev_txtFolder"), "/x/sets");
    EXPECT_EQ(settings::GetSetting("CorvelRev_frmPosition2").split('~').size(), 4);
    EXPECT_TRUE(text::readText(app::SideFile("Rev.lst")).contains(dir.path() + "/in/a.txt\t1"));

    // A stored format of 4 is not taken over; the window falls back to option 0.
    settings::SaveSetting("CorvelRev_optFormat", "4");
    frmCorvelReverse w(&main);
    EXPECT_TRUE(child<QRadioButton>(w, "optFormat_0")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtFolder")->text(), "/x/sets");
    // The row was saved by the first window, since nothing has been added to this one.
    w.fileList()->activate();
    EXPECT_EQ(w.fileList()->rowCount(), 1);

    ui::ScriptedDialogService dlg;
    QDir().mkpath(dir.path() + "/pick");
    dlg.queueFolder(dir.path() + "/pick");
    w.browseOutput();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择反转复式输出文件夹：");
    // The dialog is given no starting folder, even though /x/out was saved for this field.
    EXPECT_EQ(dlg.folderStarts.back(), QString());
    EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), dir.path() + "/pick");
    // "gone" is never created, unlike "pick" above, so the dialog returns a path that does not
    // exist.
    dlg.queueFolder(dir.path() + "/gone");
    w.browseFolder();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择单注集输出文件夹：");
    EXPECT_EQ(child<QLineEdit>(w, "txtFolder")->text(), "/x/sets");  // a missing folder changes nothing

    // The window is not shown here, so it is given its preferred size before it is drawn. The
    // picture is saved only when the environment variable names a folder, but the grab itself is
    // tested in every run.
    w.resize(w.sizeHint());
    const QString shot = qEnvironmentVariable("QC_WINDOW_SHOTS");
    const QImage img = w.grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (!shot.isEmpty()) img.save(shot + "/frmCorvelReverse.png");
}

}  // namespace test_frm_corvel_reverse
