// frmDisperseBat offscreen: the checks of both runs in their order, the output names of a
// run, Esc after the file in hand, a failed file counted in the final status, and the
// settings kept from one opening to the next.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/panel/FileListPanel.h"
#include "tools/select/frmDisperseBat.h"

namespace test_frm_disperse_bat {

using selecttool::frmDisperseBat;

namespace {

using testing_support::fileBytes;
using testing_support::putBytes;

// kA has a single choice in each place and is 1 bet. kB opens with the two choices 31, so it is 2
// bets; the sorting test tells them apart by that.
const QByteArray kA = "a\tx\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
const QByteArray kB = "b\tx\t31-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";

// Covers both halves of the window, discretization and selection, along with its position and
// folders, so each test opens it in its design state.
const char* const kKeys[] = {
    "DisperseBat_Disperse",           "DisperseBat_SortTypeDisperse",  "DisperseBat_SortCheckDisperse",
    "DisperseBat_SortDirectDisperse", "DisperseBat_txtOutputDisperse", "DisperseBat_SortType",
    "DisperseBat_SortCheck",          "DisperseBat_SortDirect",        "DisperseBat_SortFrom",
    "DisperseBat_SortSize",           "DisperseBat_SortRangeCheck",    "DisperseBat_txtOutput",
    "DisperseBat_frmPosition1",       "DisperseBat_szLastName",        "DisperseBat_szFolder"};

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("Disperse.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

using testing_support::child;

// Posts Esc to the window when the bar reaches `at`: the run takes it at its next turn.
class EscAtProgress : public RecordingMainServices {
public:
    // While this is null no key is posted, and the class acts as a plain recorder.
    QWidget* window = nullptr;
    int32_t at = 0;
    int32_t last = 0;  // the last value given (StopProgress fills the bar)
    void SetProgress(int32_t v) override {
        // The base class still records the call, so the checks on its records keep working.
        RecordingMainServices::SetProgress(v);
        last = v;
        if (v == at && window)
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

}  // namespace

class FrmDisperseBatTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    // Cleaned afterwards as well, since a window that closes during the test writes its list and
    // settings again.
    void TearDown() override { freshStart(); }
    // A fixture member, so it outlives the windows in the test bodies, which hold its address.
    EscAtProgress main;
    QTemporaryDir dir;

    QStringList makeFiles(int n) {
        QStringList paths;
        for (int i = 1; i <= n; ++i) {
            // Two padded digits make path order the same as number order, on which the output
            // numbers depend.
            const QString p = dir.path() + QStringLiteral("/in/f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            // The first media is repeated as the third, so discretization should leave kA + kB and
            // the selection has two equal media to sort.
            putBytes(p, kA + kB + kA);
            paths << p;
        }
        return paths;
    }
};

// The type is made invalid while the folder is still blank, and the type message wins: the order
// is list, type, folder.
TEST_F(FrmDisperseBatTest, DiscretizationChecksAndNames) {
    frmDisperseBat w(&main);
    w.cmdDisperse();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
    w.fileList()->addPaths(makeFiles(12), false);
    w.cmdDisperse();
    EXPECT_EQ(main.panelText, QStringLiteral("输出文件夹设置错误。"));
    child<QComboBox>(w, "cboDisperse")->setCurrentIndex(-1);
    w.cmdDisperse();
    EXPECT_EQ(main.panelText, QStringLiteral("离散化类型设置错误。"));
    // None of the refused runs may have started the progress bar.
    EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));
    child<QComboBox>(w, "cboDisperse")->setCurrentIndex(0);

    // A folder that does not exist yet is made, parents included.
    const QString out = dir.path() + "/a/b/out";
    // The blanks around the folder must be trimmed, or the output would not be found under the
    // plain path below.
    child<QLineEdit>(w, "txtOutputDisperse")->setText(" " + out + " ");
    w.cmdDisperse();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体离散化处理完毕"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:12:1: 批量离散化 ")));
    // The numbers are as wide as the file count: twelve files give 01 to 12, and nine, further
    // down, give 1 to 9.
    EXPECT_EQ(fileBytes(out + "/离散01.txt"), kA + kB);
    EXPECT_EQ(fileBytes(out + "/离散12.txt"), kA + kB);
    EXPECT_FALSE(child<QLabel>(w, "lblProgress")->isVisible());
    EXPECT_FALSE(w.busy());

    // Nine files: one digit.
    w.fileList()->clearList();
    w.fileList()->addPaths(makeFiles(9), false);
    const QString out9 = dir.path() + "/nine";
    child<QLineEdit>(w, "txtOutputDisperse")->setText(out9);
    w.cmdDisperse();
    EXPECT_TRUE(QFile::exists(out9 + "/离散1.txt"));
    EXPECT_TRUE(QFile::exists(out9 + "/离散9.txt"));
}

TEST_F(FrmDisperseBatTest, TheListIsInPathOrderFromTheStartSoTheNumbersFollowIt) {
    const QStringList files = makeFiles(3);  // f01, f02, f03
    const QByteArray small = kA;
    // The other two files hold three media each, so output 1 can equal this content just when f01
    // was processed first.
    putBytes(files[0], small);  // f01 alone is told apart by its output
    {
        frmDisperseBat w(&main);
        // Added as f03, f01 and then f02, so neither the order within one call nor the order of
        // the calls may decide the numbering.
        w.fileList()->addPaths({files[2], files[0]}, false);
        w.fileList()->addPaths({files[1]}, false);
        EXPECT_EQ(w.fileList()->GetListFiles(), files);
        const QString out = dir.path() + "/o";
        child<QLineEdit>(w, "txtOutputDisperse")->setText(out);
        w.cmdDisperse();
        EXPECT_EQ(fileBytes(out + "/离散1.txt"), small);
        // Closing stores the list, so it has to happen before the list file is replaced below.
        w.close();
    }
    // The stored list read back in another order still comes up sorted.
    ASSERT_TRUE(text::writeTextAtomic(app::SideFile(QStringLiteral("Disperse.lst")),
                                      files[2] + "\t3\r\n" + files[0] + "\t1\r\n" + files[1] + "\t3"));
    frmDisperseBat w(&main);
    w.fileList()->activate();
    EXPECT_EQ(w.fileList()->GetListFiles(), files);
}

TEST_F(FrmDisperseBatTest, EscInTheThirdFileOfTenFinishesIt) {
    frmDisperseBat w(&main);
    main.window = &w;
    // The bar stands at 2 when two files are done. The key waits while file 3 is in hand, so that
    // file is finished, file 4 is not begun and the bar ends at 3.
    main.at = 2;  // Esc arrives as file 3 begins
    w.fileList()->addPaths(makeFiles(10), false);
    const QString out = dir.path() + "/out";
    child<QLineEdit>(w, "txtOutputDisperse")->setText(out);
    w.cmdDisperse();
    EXPECT_TRUE(QFile::exists(out + "/离散03.txt"));
    EXPECT_FALSE(QFile::exists(out + "/离散04.txt"));
    EXPECT_EQ(main.last, 3);
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体离散化处理完毕（已停止：已写出3个文件）"));
}

// The order of the checks is list, selection range, output folder: with the range emptied and the
// folder still blank, the range message comes first.
TEST_F(FrmDisperseBatTest, SelectionChecksAndOutputs) {
    frmDisperseBat w(&main);
    w.cmdSort();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
    w.fileList()->addPaths(makeFiles(2), false);
    child<QLineEdit>(w, "txtFrom")->clear();
    w.cmdSort();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体选取区间设置错误。"));
    child<QLineEdit>(w, "txtFrom")->setText("1");
    w.cmdSort();
    EXPECT_EQ(main.panelText, QStringLiteral("输出文件夹设置错误。"));
    EXPECT_FALSE(main.calls.join("|").contains("StartProgress"));

    const QString out = dir.path() + "/sel";
    child<QLineEdit>(w, "txtOutput")->setText(out);
    // The range unticked: all inside, the rest empty. 注数 ascending: a (1) before b (2).
    child<QCheckBox>(w, "chkRange")->setChecked(false);
    w.cmdSort();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体批量排序选取完毕。"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:2:1: 批量排序选取 ")));
    // a, b, a sorted by ascending count becomes a, a, b, and all of it goes to the front file.
    EXPECT_EQ(fileBytes(out + "/提取前/1.txt"), kA + kA + kB);
    EXPECT_EQ(fileBytes(out + "/提取后/2.txt"), QByteArray());
    // "100%" is the size 1.0: one media, the rest go behind. 注数 descending: b first.
    child<QCheckBox>(w, "chkRange")->setChecked(true);
    child<QLineEdit>(w, "txtSize")->setText("100%");
    child<QRadioButton>(w, "optSort_1")->setChecked(true);
    w.cmdSort();
    // Descending gives b, a, a. Starting at 1 with size 1 takes b, and the two equal media behind
    // it go to the other file.
    EXPECT_EQ(fileBytes(out + "/提取前/1.txt"), kB);
    EXPECT_EQ(fileBytes(out + "/提取后/1.txt"), kA + kA);
}

TEST_F(FrmDisperseBatTest, AFileThatFailsIsCountedInTheFinalStatus) {
    frmDisperseBat w(&main);
    w.fileList()->addPaths(makeFiles(3), false);
    const QString out = dir.path() + "/out";
    child<QLineEdit>(w, "txtOutputDisperse")->setText(out);
    {
        // The fault hits the second output alone. The run must go on to the third file and give
        // both the number of failures and the reason at the end.
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("离散2"));
        w.cmdDisperse();
    }
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体离散化处理完毕，1 个文件处理失败。无法写入文件：") +
                                  out + QStringLiteral("/离散2.txt（写入中断）"));
    EXPECT_TRUE(QFile::exists(out + "/离散1.txt"));
    EXPECT_FALSE(QFile::exists(out + "/离散2.txt"));
    EXPECT_TRUE(QFile::exists(out + "/离散3.txt"));

    const QString sel = dir.path() + "/sel";
    child<QLineEdit>(w, "txtOutput")->setText(sel);
    {
        // The folder is part of the pattern, so the fault strikes the rear file of the third input
        // and not the front file with the same number.
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("提取后/3"));
        w.cmdSort();
    }
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体批量排序选取完毕，1 个文件处理失败。无法写入文件：") +
                                  sel + QStringLiteral("/提取后/3.txt（写入中断）"));
    EXPECT_TRUE(QFile::exists(sel + "/提取后/2.txt"));
}

TEST_F(FrmDisperseBatTest, SettingsAndTheListAreKept) {
    const QStringList files = makeFiles(2);
    {
        frmDisperseBat w(&main);
        w.fileList()->addPaths(files, false);
        // Every value set here differs from the design state, so a setting that was not stored
        // would show up after reopening.
        child<QComboBox>(w, "cboDisperse")->setCurrentIndex(4);
        child<QComboBox>(w, "cboSortDisperse")->setCurrentIndex(8);
        child<QCheckBox>(w, "chkSortDisperse")->setChecked(false);
        child<QRadioButton>(w, "optSortDisperse_1")->setChecked(true);
        child<QLineEdit>(w, "txtOutputDisperse")->setText("  /tmp/x  ");
        child<QComboBox>(w, "cboSort")->setCurrentIndex(10);
        child<QLineEdit>(w, "txtFrom")->setText("7");
        child<QLineEdit>(w, "txtSize")->setText("30%");
        child<QCheckBox>(w, "chkRange")->setChecked(false);
        w.close();
    }
    // Read from the store itself: the folder is trimmed when saved, not just when used.
    EXPECT_EQ(settings::GetSetting("DisperseBat_txtOutputDisperse"), QStringLiteral("/tmp/x"));
    EXPECT_EQ(settings::GetSetting("DisperseBat_SortDirectDisperse"), QStringLiteral("1"));
    // A listed file that is gone stays on the list.
    QFile::remove(files[1]);
    frmDisperseBat w(&main);
    w.fileList()->activate();
    EXPECT_EQ(w.fileList()->GetListFiles(), files);
    EXPECT_EQ(child<QComboBox>(w, "cboDisperse")->currentIndex(), 4);
    EXPECT_EQ(child<QComboBox>(w, "cboSortDisperse")->currentIndex(), 8);
    EXPECT_FALSE(child<QCheckBox>(w, "chkSortDisperse")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, "optSortDisperse_1")->isChecked());
    EXPECT_EQ(child<QComboBox>(w, "cboSort")->currentIndex(), 10);
    EXPECT_EQ(child<QLineEdit>(w, "txtFrom")->text(), QStringLiteral("7"));
    EXPECT_EQ(child<QLineEdit>(w, "txtSize")->text(), QStringLiteral("30%"));
    EXPECT_FALSE(child<QCheckBox>(w, "chkRange")->isChecked());
    // Values that do not fit leave the design state.
    w.close();
    settings::SaveSetting("DisperseBat_Disperse", "13");
    settings::SaveSetting("DisperseBat_SortDirect", "2");
    settings::SaveSetting("DisperseBat_SortFrom", "x");
    frmDisperseBat w2(&main);
    // Each unfit value falls back by itself: the index 13 to the first entry, the direction 2 to
    // the first button and the text x to 1.
    EXPECT_EQ(child<QComboBox>(w2, "cboDisperse")->currentIndex(), 0);
    EXPECT_TRUE(child<QRadioButton>(w2, "optSort_0")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w2, "txtFrom")->text(), QStringLiteral("1"));
}

}  // namespace test_frm_disperse_bat
