// frmFilterB offscreen: both jobs report on the window's own status line and progress bar
// (never the main window's), what the window keeps between openings, Cancel during a run
// stopping it before the window goes, and its picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OwnStatus.h"
#include "support/RecordingMainServices.h"
#include "tools/batchfilter/frmFilterB.h"
#include "tools/panel/FileListPanel.h"
#include "support/TestSupport.h"
#include "support/NamedChild.h"

namespace test_frm_filter_b {

using batchfilter::frmFilterB;

namespace {

using testing_support::putBytes;

// A setting the window stores but this list leaves out would carry over from one test into the
// next.
const char* const kKeys[] = {"FilterB_txtMedia", "FilterB_txtStake",  "FilterB_txtOutput",  "FilterB_txtHits",
                             "FilterB_optStyle", "FilterB_Pos2",      "FilterB_chkDisp",    "FilterB_szLastName",
                             "FilterB_szFolder"};

// Runs before and after each test. Windows are locals of the test body and are destroyed before
// TearDown, so whatever they store on closing is removed as well.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("FilterB.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

using testing_support::child;

// Builds n CRLF lines of name, tab, "a", tab and 14 single picks; mediaLines(2) gives m0 and m1.
// The picks are the same on every line, so the lines differ by name only.
QByteArray mediaLines(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += "m" + QByteArray::number(i) + "\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
    return out;
}

}  // namespace

// The fixture owns the recorder and the temporary folder, so both outlive the windows that the
// test bodies create on them.
class FrmFilterBTest : public ::testing::Test {
protected:
    void SetUp() override { freshStart(); }
    void TearDown() override { freshStart(); }
    RecordingMainServices main;
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.path() + "/" + n; }
};

// Runs both jobs on one window and then the second job with no output folder, reading staBar after
// each. The recorder is checked once at the end and so covers all three runs.
TEST_F(FrmFilterBTest, JobsReportOnTheWindowOnly) {
    frmFilterB w(&main);
    w.show();
    EXPECT_EQ(child<QLabel>(w, "staBar")->text(), QStringLiteral("足彩媒体集批量单注过滤/离散化。"));
    putBytes(path("set.txt"), mediaLines(3));
    putBytes(path("bets.txt"), "33333333333333\r\n11111111111111\r\n");
    child<QLineEdit>(w, "txtMedia")->setText(path("set.txt"));
    child<QLineEdit>(w, "txtStake")->setText(path("bets.txt"));
    // With 14 matches the range 0 to 14 covers any possible hit count, so neither bet is dropped
    // and two bets give two result files.
    child<QLineEdit>(w, "txtHits")->setText("0,14");
    w.output()->setText(path("out"));
    w.cmdFilter();
    EXPECT_EQ(child<QLabel>(w, "staBar")->text(), QStringLiteral("媒体过滤完毕，生成过滤结果文件：2个。"));
    EXPECT_TRUE(QFileInfo::exists(path("out/set_2.txt")));
    EXPECT_TRUE(child<QProgressBar>(w, "pBar1")->isHidden());

    // The second job takes its input from the file list, not from txtMedia, so the set has to be
    // added here as well.
    w.fileList()->addPaths({path("set.txt")}, false);
    w.cmdDisperse();
    EXPECT_EQ(child<QLabel>(w, "staBar")->text(), QStringLiteral("批量离散化完毕。"));
    EXPECT_TRUE(QFileInfo::exists(path("out/set_N-13.txt")));
    // An empty output folder must end the job with a message on the window's own line.
    w.output()->clear();
    w.cmdDisperse();
    EXPECT_EQ(child<QLabel>(w, "staBar")->text(), QStringLiteral("尚未设置输出文件夹，或文件夹设置错误。"));
    // On failure the recorded calls are printed, which shows what reached the main window.
    EXPECT_TRUE(main.calls.isEmpty()) << main.calls.join('\n').toStdString();
}

// Starts from stored values the window must not accept, then changes the controls, closes, and
// opens a second window on what was saved.
TEST_F(FrmFilterBTest, WhatTheWindowKeeps) {
    // An empty hit range falls back to "6,12", and a style of 2 falls back to the first button.
    settings::SaveSetting("FilterB_txtHits", "");
    settings::SaveSetting("FilterB_optStyle", "2");
    // The window writes 13 parts, for levels 0 to 12. A text of 12 is dropped whole: had its zeros
    // been used part by part, levels would come up off, but all are expected on.
    settings::SaveSetting("FilterB_chkDisp", "0~0~0~0~0~0~0~0~0~0~0~0");  // twelve parts
    {
        frmFilterB w(&main);
        EXPECT_EQ(child<QLineEdit>(w, "txtHits")->text(), "6,12");
        EXPECT_TRUE(child<QRadioButton>(w, "optStyle_0")->isChecked());
        for (bool on : w.levels()) EXPECT_TRUE(on);
        w.show();
        child<QLineEdit>(w, "txtHits")->setText("9");
        child<QLineEdit>(w, "txtMedia")->setText(" m.txt ");
        child<QRadioButton>(w, "optStyle_1")->setChecked(true);
        child<QCheckBox>(w, "chkDisp_1")->setChecked(false);
        child<QCheckBox>(w, "chkDisp_12")->setChecked(false);
        // Closing stores the values; the block then destroys this window before the settings are
        // read and the second window opens.
        w.close();
    }
    // Parts count from 0, so unticking chkDisp_1 and chkDisp_12 puts zeros in the second and the
    // last place.
    EXPECT_EQ(settings::GetSetting("FilterB_chkDisp"), "1~0~1~1~1~1~1~1~1~1~1~1~0");
    EXPECT_EQ(settings::GetSetting("FilterB_optStyle"), "1");
    // The media path is stored as typed, with its outer blanks.
    EXPECT_EQ(settings::GetSetting("FilterB_txtMedia"), " m.txt ");
    frmFilterB w(&main);
    EXPECT_EQ(child<QLineEdit>(w, "txtHits")->text(), "9");
    EXPECT_TRUE(child<QRadioButton>(w, "optStyle_1")->isChecked());
    EXPECT_FALSE(w.levels()[1]);
    EXPECT_FALSE(w.levels()[12]);
    EXPECT_TRUE(w.levels()[0]);
}

TEST_F(FrmFilterBTest, HitRangeBoxTakesDigitsAndCommaOnly) {
    frmFilterB w(&main);
    QLineEdit* box = child<QLineEdit>(w, "txtHits");
    // Starts from an empty box so that the final text can come from the keys alone.
    box->clear();
    box->setFocus();
    for (QChar c : QStringLiteral("6a-,1x2")) {
        // The key code is 0 and only the event's text carries the character, so the box must judge
        // the text. Of "6a-,1x2" it keeps 6, comma, 1 and 2.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->text(), "6,12");
}

TEST_F(FrmFilterBTest, CancelDuringARunStopsItAndCloses) {
    putBytes(path("set.txt"), mediaLines(300));
    QByteArray bets;
    for (int i = 0; i < 50; ++i) bets += "33333333333333\r\n";
    putBytes(path("bets.txt"), bets);
    frmFilterB w(&main);
    w.show();
    // The 50 equal bets would give many result files if the run were not stopped, which makes an
    // early stop visible.
    child<QLineEdit>(w, "txtMedia")->setText(path("set.txt"));
    child<QLineEdit>(w, "txtStake")->setText(path("bets.txt"));
    child<QLineEdit>(w, "txtHits")->setText("0,14");
    w.output()->setText(path("out"));
    QPushButton* cancel = child<QPushButton>(w, "cmdCancel");
    // Clicked at the first turn of the event loop, while the media set loads.
    QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
    // Blocks until the run ends, so the click has to be queued beforehand; it is delivered when
    // the run lets events in.
    w.cmdFilter();
    EXPECT_EQ(child<QLabel>(w, "staBar")->text(),
              QStringLiteral("媒体过滤完毕，生成过滤结果文件：1个。（已停止：已写出1个文件）"));
    // The bet in hand is finished and written, and the second is not started.
    EXPECT_FALSE(QFileInfo::exists(path("out/set_2.txt")));
    EXPECT_TRUE(w.isVisible());  // it goes once the event loop has its turn
    // Delivers the close that was put off until the run had returned.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    // Cancel with no run closes at once.
    frmFilterB v(&main);
    v.show();
    child<QPushButton>(v, "cmdCancel")->click();
    EXPECT_FALSE(v.isVisible());
}

// Same load as the Cancel test, but the stop comes from a close event. The window must stop the
// run and still go, not swallow the event.
TEST_F(FrmFilterBTest, CloseBoxDuringARunIsNotRefused) {
    putBytes(path("set.txt"), mediaLines(300));
    QByteArray bets;
    for (int i = 0; i < 50; ++i) bets += "33333333333333\r\n";
    putBytes(path("bets.txt"), bets);
    frmFilterB w(&main);
    w.show();
    child<QLineEdit>(w, "txtMedia")->setText(path("set.txt"));
    child<QLineEdit>(w, "txtStake")->setText(path("bets.txt"));
    child<QLineEdit>(w, "txtHits")->setText("0,14");
    w.output()->setText(path("out"));
    // The close box (a close from the window system) while the bets are being filtered.
    bool sent = false;
    QTimer::singleShot(0, &w, [&] {
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);  // sendEvent would clear the mark
        // event() is protected in QWidget and public in QObject, hence the cast; the call is
        // virtual and still reaches the window's handler.
        static_cast<QObject&>(w).event(&e);
        sent = true;
    });
    w.cmdFilter();
    // Without the close event the checks below would prove nothing, so the test ends here if the
    // run never let the timer fire.
    ASSERT_TRUE(sent);
    EXPECT_FALSE(QFileInfo::exists(path("out/set_2.txt")));  // the run stopped after bet 1
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FrmFilterBTest, Picture) {
    frmFilterB w(&main);
    w.show();
    QCoreApplication::processEvents();
    const QImage img = w.grab().toImage();
    EXPECT_GT(img.width(), 500);
    // Pictures are written only when QC_SHOTS names a folder; the checks run either way.
    const QString shots = qEnvironmentVariable("QC_SHOTS");
    if (!shots.isEmpty()) img.save(shots + "/frmFilterB.png");
    // The progress bar lies over the command row.
    w.ownStatus()->startProgress(10);
    const QRect bar = child<QProgressBar>(w, "pBar1")->geometry();
    for (const char* b : {"cmdFilter", "cmdDisperse", "cmdCancel"}) {
        QPushButton* p = child<QPushButton>(w, b);
        // mapTo gives the button's place in window coordinates, while geometry() is relative to
        // the bar's parent. The two compare only as long as the bar sits directly in the window.
        EXPECT_TRUE(bar.contains(QRect(p->mapTo(&w, QPoint(0, 0)), p->size()))) << b;
    }
    if (!shots.isEmpty()) w.grab().toImage().save(shots + "/frmFilterB_run.png");
    w.ownStatus()->stopProgress();
}

}  // namespace test_frm_filter_b
