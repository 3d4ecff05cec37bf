// frmCombo2Stakes offscreen: the checks before a run, the split of each media into its own
// file (names, numbering, bet order), the root folder, two inputs with one base name, Esc
// after the media in hand, a run that ends on a failed write, the pattern history, the
// settings and a look at the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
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
#include "tools/convert/frmCombo2Stakes.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_combo2stakes {

using convert::frmCombo2Stakes;
using testing_support::child;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

const char* const kKeys[] = {"Toto_Combo2Stakes_txtOutput", "Toto_Combo2Stakes_cboPattern",
                             "Toto_Combo2Stakes_optOutput", "Toto_Combo2Stakes_Position1"};
const char* const kSideFiles[] = {"Combo.txt", "PtrnSelFix.txt", "Ptrn.txt"};

void freshStart() {
    for (const char* f : kSideFiles) QFile::remove(app::SideFile(QString::fromLatin1(f)));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Posts Esc when the bar reaches `escAt`; presses "拆 转" and "取 消" at `pressAt`.
class Poking : public RecordingMainServices {
public:
    frmCombo2Stakes* window = nullptr;
    int32_t escAt = 0, pressAt = 0;
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (!window) return;
        if (v == pressAt) {
            window->cmdStart();
            window->cancel();
        }
        if (v == escAt)
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

QStringList lastTwo(const QString& path) {
    QStringList out;
    for (const QString& line : QString::fromLatin1(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts))
        out << line.right(2);
    return out;
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// A press and a release of one mouse button over the button.
void pressAndRelease(QWidget* w, Qt::MouseButton b) {
    const QPointF p(3, 3);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, {});
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, {});
    QApplication::sendEvent(w, &up);
}

// 48 and 96 bets, a line no parser reads, and the six bets of matches 13 and 14.
const QByteArray kWeek =
    "甲\t乙\t310-31-31-31-31-3-3-3-3-3-3-3-3-3\r\n"
    "310-31-31-31-31-31-3-3-3-3-3-3-3-3\r\n"
    "这一行不是媒体\r\n"
    "3-3-3-3-3-3-3-3-3-3-3-3-31-310\r\n";

}  // namespace

class FrmCombo2StakesTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    Poking main;
    QTemporaryDir dir;
};

TEST_F(FrmCombo2StakesTest, EachMediaIntoItsOwnFileInAFolderPerInput) {
    frmCombo2Stakes w(&main);
    EXPECT_EQ(w.windowTitle(), "批量复式拆转单注");
    // "拆 转" acts on a click, not on a right button's release.
    pressAndRelease(child<QPushButton>(w, "cmdStart"), Qt::RightButton);
    EXPECT_EQ(main.panelText, "");
    child<QPushButton>(w, "cmdStart")->click();
    EXPECT_EQ(main.panelText, "媒体文件列表为空。");

    const QString week = dir.path() + "/媒体/2009069.txt";
    putBytes(week, text::toGbk(QString::fromUtf8(kWeek)));
    w.fileList()->addPaths({week}, false);
    w.cmdStart();
    EXPECT_EQ(main.panelText, "复式拆转单注完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:4:1:批量复式拆转单注"));
    const QString out = dir.path() + "/媒体/2009069/";
    EXPECT_EQ(filesIn(out), (QStringList{"2009069_1(48).txt", "2009069_2(96).txt", "2009069_3(6).txt"}));
    EXPECT_EQ(fileBytes(out + "2009069_1(48).txt").size(), 48 * 16);
    EXPECT_EQ(lastTwo(out + "2009069_3(6).txt"), (QStringList{"33", "31", "30", "13", "11", "10"}));
    EXPECT_EQ(fileBytes(out + "2009069_3(6).txt").left(16), "33333333333333\r\n");
    EXPECT_FALSE(w.busy());
    EXPECT_FALSE(main.progressRunning);

    // "新文件夹：" without a text, and one that cannot be made.
    child<QRadioButton>(w, "optOutput_1")->setChecked(true);
    w.cmdStart();
    EXPECT_EQ(main.panelText, "单注集输出文件夹设置错误。");
    putBytes(dir.path() + "/blocker", "x");
    child<QLineEdit>(w, "txtOutput")->setText(dir.path() + "/blocker/out");
    w.cmdStart();
    EXPECT_EQ(main.panelText, "单注集输出文件夹设置错误。无法建立文件夹：" + dir.path() +
                                  "/blocker/out（路径中有一段不是文件夹）");

    // A missing root without its separator: made, and the base name's folder below it.
    child<QLineEdit>(w, "txtOutput")->setText("  " + dir.path() + "/out/new  ");
    w.cmdStart();
    EXPECT_EQ(main.panelText, "复式拆转单注完毕。");
    EXPECT_EQ(filesIn(dir.path() + "/out/new/2009069").size(), 3);
}

TEST_F(FrmCombo2StakesTest, InputsWithOneBaseNameKeepTheirOutputsApart) {
    frmCombo2Stakes w(&main);
    const QString a = dir.path() + "/m/a.txt", az = dir.path() + "/m/a.zsm", ab = dir.path() + "/m/A.b.txt";
    putBytes(a, "3-3-3-3-3-3-3-3-3-3-3-3-3-31\r\n");
    putBytes(az, "1-1-1-1-1-1-1-1-1-1-1-1-1-31\r\n");
    putBytes(ab, "0-0-0-0-0-0-0-0-0-0-0-0-0-31\r\n");
    w.fileList()->addPaths({a, az, ab}, false);
    w.cmdStart();
    EXPECT_EQ(main.panelText, "复式拆转单注完毕。2 个文件与前面的文件同名，输出到编号文件夹：a(2)、A(3)。");
    EXPECT_EQ(fileBytes(dir.path() + "/m/a/a_1(2).txt"), "33333333333333\r\n33333333333331\r\n");
    EXPECT_EQ(fileBytes(dir.path() + "/m/a(2)/a_1(2).txt"), "11111111111113\r\n11111111111111\r\n");
    EXPECT_EQ(fileBytes(dir.path() + "/m/A(3)/A_1(2).txt"), "00000000000003\r\n00000000000001\r\n");
    // A second run writes to the same places again.
    w.cmdStart();
    EXPECT_EQ(
        QDir(dir.path() + "/m").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
        (QStringList{"a", "a(2)", "A(3)"}));
}

TEST_F(FrmCombo2StakesTest, ANumberedFolderIsNotTakenAgainByALaterInput) {
    // a.zsm takes a(2); the later a(2).txt, whose own folder that is, takes the next one.
    frmCombo2Stakes w(&main);
    const QString a = dir.path() + "/m/a.txt", az = dir.path() + "/m/a.zsm", a2 = dir.path() + "/m/a(2).txt";
    putBytes(a, "3-3-3-3-3-3-3-3-3-3-3-3-3-31\r\n");
    putBytes(az, "1-1-1-1-1-1-1-1-1-1-1-1-1-31\r\n");
    putBytes(a2, "0-0-0-0-0-0-0-0-0-0-0-0-0-31\r\n");
    w.fileList()->addPaths({a, az, a2}, false);
    w.cmdStart();
    EXPECT_TRUE(main.panelText.startsWith("复式拆转单注完毕。2 个文件与前面的文件同名"))
        << main.panelText.toStdString();
    EXPECT_EQ(fileBytes(dir.path() + "/m/a(2)/a_1(2).txt"), "11111111111113\r\n11111111111111\r\n");
    QStringList all;
    for (const QString& d : QDir(dir.path() + "/m").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& f : filesIn(dir.path() + "/m/" + d)) all << d + "/" + f;
    EXPECT_EQ(all, (QStringList{"a/a_1(2).txt", "a(2)/a_1(2).txt", "a(3)/a(2)_1(2).txt"}));
}

TEST_F(FrmCombo2StakesTest, EscAfterTheMediaInHandAndAFailedWrite) {
    frmCombo2Stakes w(&main);
    const QString week = dir.path() + "/w.txt";
    putBytes(week, kWeek);
    w.fileList()->addPaths({week}, false);
    main.window = &w;
    main.pressAt = 1;  // a second start and Cancel do nothing
    main.escAt = 1;    // seen once the first media's file is done: the second one is finished too
    w.show();
    w.cmdStart();
    EXPECT_EQ(main.panelText, QStringLiteral("复式拆转单注完毕。（已停止：已写出2个文件）"));
    EXPECT_EQ(main.calls.filter("StartProgress").size(), 1);
    EXPECT_EQ(filesIn(dir.path() + "/w"), (QStringList{"w_1(48).txt", "w_2(96).txt"}));
    EXPECT_TRUE(w.isVisible());
    main.window = nullptr;

    testing_support::WriteFaultScope faults(text::WriteStage::HalfData, QStringLiteral("w_2("));
    w.cmdStart();
    EXPECT_TRUE(main.panelText.startsWith("拆分单注失败：")) << main.panelText.toStdString();
    EXPECT_TRUE(main.panelText.contains("w_2(96).txt"));
    EXPECT_FALSE(w.busy());
    EXPECT_FALSE(main.progressRunning);
}

TEST_F(FrmCombo2StakesTest, ThePatternHistory) {
    // The fallback file is read while the history file is missing.
    putBytes(app::SideFile("Ptrn.txt"), "old\r\n");
    {
        frmCombo2Stakes w(&main);
        QComboBox* box = w.fileList()->patternBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->count(), 1);
        EXPECT_EQ(box->currentText(), "old");
    }
    putBytes(app::SideFile("PtrnSelFix.txt"), "\\.txt$\r\n2009\r\n\\.txt$\r\n\r\n");
    settings::SaveSetting("Toto_Combo2Stakes_cboPattern", "1");
    {
        frmCombo2Stakes w(&main);
        QComboBox* box = w.fileList()->patternBox();
        EXPECT_EQ(box->count(), 2);  // a doubled line once, no empty entry, not the fallback
        EXPECT_EQ(box->currentIndex(), 1);
        box->addItem("\\.zsm$");
        box->setCurrentIndex(2);
        w.show();
        w.close();
    }
    EXPECT_EQ(fileBytes(app::SideFile("PtrnSelFix.txt")), "\\.txt$\r\n2009\r\n\\.zsm$\r\n");
    EXPECT_EQ(fileBytes(app::SideFile("Ptrn.txt")), "old\r\n");
    EXPECT_EQ(settings::GetSetting("Toto_Combo2Stakes_cboPattern"), "2");
    for (const char* stored : {"-1", "7", "x"}) {
        settings::SaveSetting("Toto_Combo2Stakes_cboPattern", stored);
        frmCombo2Stakes w(&main);
        EXPECT_EQ(w.fileList()->patternBox()->currentIndex(), 0) << stored;
    }
    {
        // An empty history deletes the file.
        frmCombo2Stakes w(&main);
        w.fileList()->patternBox()->clear();
        w.show();
        w.close();
    }
    EXPECT_FALSE(QFile::exists(app::SideFile("PtrnSelFix.txt")));
}

TEST_F(FrmCombo2StakesTest, SettingsTheFolderPickAndALook) {
    {
        frmCombo2Stakes w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optOutput_0")->isChecked());
        child<QRadioButton>(w, "optOutput_1")->setChecked(true);
        child<QLineEdit>(w, "txtOutput")->setText(" /x/out");
        const QString a = dir.path() + "/a.txt";
        putBytes(a, kWeek);
        w.fileList()->addPaths({a}, false);
        w.show();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("Toto_Combo2Stakes_optOutput"), "1");
    EXPECT_EQ(settings::GetSetting("Toto_Combo2Stakes_txtOutput"), " /x/out");  // as typed
    EXPECT_EQ(settings::GetSetting("Toto_Combo2Stakes_Position1").split('~').size(), 4);
    EXPECT_TRUE(QFile::exists(app::SideFile("Combo.txt")));

    frmCombo2Stakes w(&main);
    EXPECT_TRUE(child<QRadioButton>(w, "optOutput_1")->isChecked());
    w.fileList()->activate();
    EXPECT_EQ(w.fileList()->rowCount(), 1);
    EXPECT_EQ(w.fileList()->total(), 4);

    ui::ScriptedDialogService dlg;
    QDir().mkpath(dir.path() + "/pick");
    dlg.queueFolder(dir.path() + "/pick");
    child<QPushButton>(w, "cmdBrowse")->click();
    EXPECT_EQ(dlg.folderTitles.back(), "请选择单注集数据存放目录：");
    EXPECT_EQ(dlg.folderStarts.back(), QString());
    EXPECT_EQ(child<QLineEdit>(w, "txtOutput")->text(), dir.path() + "/pick/");

    w.resize(w.sizeHint());
    const QImage img = w.grab().toImage();
    EXPECT_FALSE(img.isNull());
    const QString shot = qEnvironmentVariable("QC_WINDOW_SHOTS");
    if (!shot.isEmpty()) img.save(shot + "/frmCombo2Stakes.png");
}

}  // namespace test_frm_combo2stakes
