// The compare-discretization window: its settings, its run buttons and the run frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "tools/select/frmDisperseCompare.h"
#include "workset/save/OutputFormats.h"

namespace test_frm_disperse_compare {

using selecttool::frmDisperseCompare;

// Setting names without their prefix. The fixture deletes them before and after a test, so a
// setting missing from this list would carry its value from one test into the next.
const QStringList kKeys = {"txtMediaA", "txtMediaB", "txtOutput",     "cboDisperse",
                           "optFormat", "chkZcp",    "chkCountRange", "txtCountRange",
                           "txtRange",  "txtBasic",  "txtSuper",      "frmPosition2"};

QString key(const QString& k) { return QStringLiteral("DisperseCompare_") + k; }

// Builds a media line of three tab-separated fields, the name twice and the results joined by
// hyphens: line("m1", "133") gives m1, m1 and 1-3-3. The tests pass 14 results, one per match.
QString line(const QString& name, const QString& results) {
    QStringList items;
    for (QChar c : results) items << QString(c);
    return name + QLatin1Char('\t') + name + QLatin1Char('\t') + items.join(QLatin1Char('-'));
}

class FrmDisperseCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& k : kKeys) settings::DeleteSetting(key(k));
    }
    // Windows are locals of the test body and store their values when they are destroyed, which
    // comes before this call, so clearing here removes what they wrote.
    void TearDown() override {
        for (const QString& k : kKeys) settings::DeleteSetting(key(k));
    }
    QTemporaryDir dir;
    // Records what the window tells its main window: the panel text, the calls and whether a
    // progress is running. As a fixture member it outlives the windows, which are given its
    // address.
    RecordingMainServices main;
};

// A stored index outside the list, or a text that is no number, falls back to index 0. The format
// row accepts 3 and refuses 4 and -1; the type list has 14 items, so 13 gives N-14 and 14 falls
// back to N-1.
TEST_F(FrmDisperseCompareTest, StoredValuesApplyOnlyWhenTheyFit) {
    struct Case {
        const char* format;
        const char* type;
        int formatIndex;
        const char* typeText;
    } cases[] = {{"4", "x", 0, "N-1"}, {"-1", "14", 0, "N-1"}, {"3", "13", 3, "N-14"}, {"2", "2", 2, "N-3"}};
    for (const Case& c : cases) {
        settings::SaveSetting(key("optFormat"), QString::fromLatin1(c.format));
        settings::SaveSetting(key("cboDisperse"), QString::fromLatin1(c.type));
        frmDisperseCompare w(&main);
        EXPECT_EQ(w.FormatIndex(), c.formatIndex) << c.format;
        EXPECT_EQ(w.cboDisperse->currentText(), QString::fromLatin1(c.typeText)) << c.type;
        EXPECT_EQ(w.cboDisperse->count(), 14);
    }
    // The window's format row: "简约格式" is button 2 and writes code 4, as the run does.
    const std::optional<wssave::OutputFormat> plain =
        wssave::OutputFormatOf(QStringLiteral("frmDisperseCompare"), 2);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->code, selecttool::DisperseCompareCode(2));
    frmDisperseCompare w(&main);
    EXPECT_EQ(w.optFormat[2]->text(), QStringLiteral("简约格式"));
}

// Follows the settings through a window's life: the output name is read at construction, the media
// paths at the first activation, and the values are stored when the inner block destroys the
// window.
TEST_F(FrmDisperseCompareTest, PathsComeBackAtTheFirstActivationAndLabelsCountLines) {
    const QString a = dir.filePath("a.txt");
    ASSERT_TRUE(text::writeLinesAtomic(a, {line("m1", "33333333333333"), line("m2", "11111111111111")}));
    settings::SaveSetting(key("txtMediaA"), a);
    settings::SaveSetting(key("txtOutput"), QStringLiteral(" out.txt "));
    settings::SaveSetting(key("txtRange"), QStringLiteral(" r "));
    {
        frmDisperseCompare w(&main);
        EXPECT_EQ(w.txtOutput->text(), QStringLiteral(" out.txt "));
        EXPECT_TRUE(w.txtMediaA->text().isEmpty());  // not before the first activation
        w.Form_Activate();
        EXPECT_EQ(w.txtMediaA->text(), a);
        EXPECT_EQ(w.lblCountA->text(), QStringLiteral("3"));  // two lines and the last line end
        EXPECT_EQ(w.lblCountB->text(), QStringLiteral("0"));
        // A path with no file behind it leaves the label at the last count instead of resetting it
        // to 0.
        w.txtMediaA->setText(dir.filePath("missing.txt"));
        EXPECT_EQ(w.lblCountA->text(), QStringLiteral("3"));  // keeps its value
        w.txtMediaA->setText(QStringLiteral("  ") + a + QStringLiteral(" "));
        w.txtMediaA->setText(dir.filePath("missing.txt"));
        w.Form_Activate();  // later activations change nothing
        EXPECT_EQ(w.txtMediaA->text(), dir.filePath("missing.txt"));
        w.txtMediaB->setText(QStringLiteral(" b.txt "));
    }
    EXPECT_EQ(settings::GetSetting(key("txtMediaA")), dir.filePath("missing.txt"));
    EXPECT_EQ(settings::GetSetting(key("txtMediaB")), QStringLiteral("b.txt"));
    EXPECT_EQ(settings::GetSetting(key("txtOutput")), QStringLiteral("out.txt"));
    EXPECT_EQ(settings::GetSetting(key("txtRange")), QStringLiteral(" r "));  // untrimmed
    // A window closed before its first activation leaves the stored paths alone.
    { frmDisperseCompare w(&main); }
    // The media boxes of that window were still empty; storing them would have replaced b.txt with
    // an empty text.
    EXPECT_EQ(settings::GetSetting(key("txtMediaB")), QStringLiteral("b.txt"));
}

// The argument of the release handlers is the modifier state: 0 runs once per compared media and
// writes numbered files, while 1 and 4 compare against the whole other set at once. cmdDisperseAB
// thins set A against B, cmdDisperseBA thins set B against A.
TEST_F(FrmDisperseCompareTest, RunsByButtonAndShift) {
    const QString a = dir.filePath("a.txt");
    const QString b = dir.filePath("b.txt");
    ASSERT_TRUE(text::writeLinesAtomic(a, {line("m1", "11133333333333"), line("m3", "13333333333333")}));
    ASSERT_TRUE(text::writeLinesAtomic(b, {line("c", "33333333333333")}));
    frmDisperseCompare w(&main);
    w.txtMediaA->setText(a);
    w.txtMediaB->setText(b);
    w.txtOutput->setText(dir.filePath("res.txt"));

    // Shift on "B vs A" at N-14 empties set A: nothing is written.
    w.cboDisperse->setCurrentIndex(13);
    // m1 differs from c in 3 matches and m3 in 1, both short of the 14 that N-14 asks for, so set
    // A ends up empty.
    w.cmdDisperseAB_MouseUp(1);
    EXPECT_EQ(main.panelText, QStringLiteral("离散化之后，媒体集A中没有符合条件的媒体数据。"));
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A plain release of "A vs B" keeps set B, one file per media of set A.
    w.cboDisperse->setCurrentIndex(0);
    w.cmdDisperseBA_MouseUp(0);
    EXPECT_EQ(main.panelText, QStringLiteral("对比离散化完毕，保存离散化媒体：2组。"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:2:1:对比离散化")));
    EXPECT_FALSE(main.progressRunning);
    // The group number goes before the extension, and the compared media leads its file: m1 first,
    // then c, which differs from it in 3 matches and passes N-1.
    EXPECT_EQ(text::readLines(dir.filePath("res_1.txt")),
              QStringList({line("m1", "11133333333333"), line("c", "33333333333333")}));

    // Plans on with an empty tolerance: refused before anything starts.
    w.chkZcp->setChecked(true);
    w.txtSuper->setText(QStringLiteral(" "));
    main.calls.clear();
    w.cmdDisperseBA_MouseUp(0);
    EXPECT_EQ(main.panelText, QStringLiteral("匹配范围/本级容错/超级容错设置错误。"));
    EXPECT_FALSE(main.calls.join('\n').contains(QStringLiteral("StartProgress")));
    // ... which the whole-set run does not look at.
    w.cmdDisperseBA_MouseUp(4);
    // c differs from both m1 and m3, so one media is kept. The whole-set text counts media (条),
    // the per-media text counts groups (组).
    EXPECT_EQ(main.panelText, QStringLiteral("对比离散化完毕，保存离散化媒体：1条。"));
}

// A press and a release of one mouse button over a widget with the given modifiers held.
void clickWith(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods) {
    const QPointF p(3, 3);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, mods);
    QApplication::sendEvent(w, &down);
    // At a release the button is the one let go and no button is held any more. sendEvent delivers
    // at once, so the handler has finished when this returns.
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, mods);
    QApplication::sendEvent(w, &up);
}

// Sends real mouse events, then re-enters the window from inside a run. At N-14 c1 is 3 matches
// from m1 and 1 from m3, while c2 differs from both in all 14: against the whole of set B nothing
// is left, against c2 alone both media stay.
TEST_F(FrmDisperseCompareTest, ReleasesPickTheRunAndABusyRunRefusesButtonsAndCancel) {
    const QString a = dir.filePath("a.txt");
    const QString b = dir.filePath("b.txt");
    ASSERT_TRUE(text::writeLinesAtomic(a, {line("m1", "11133333333333"), line("m3", "13333333333333")}));
    ASSERT_TRUE(text::writeLinesAtomic(b, {line("c1", "33333333333333"), line("c2", "00000000000000")}));
    frmDisperseCompare w(&main);
    w.show();
    w.txtMediaA->setText(a);
    w.txtMediaB->setText(b);
    w.txtOutput->setText(dir.filePath("res.txt"));
    w.cboDisperse->setCurrentIndex(13);  // N-14: only media differing in every match are far

    // Any held modifier, any mouse button: the whole-set run over the file itself.
    for (const Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QFile::remove(dir.filePath("res.txt"));
        clickWith(w.cmdDisperseAB, Qt::RightButton, mod);
        EXPECT_EQ(main.panelText, QStringLiteral("离散化之后，媒体集A中没有符合条件的媒体数据。")) << mod;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("res.txt")));

    // A plain release runs per compared media; while it works, a second release and Cancel
    // do nothing (not even a check message), and an edited output name waits for the next run.
    int yields = 0;
    // Called from inside the run, once per compared media. Clearing the output name would expose a
    // second release that was accepted: it would report the missing name, which the check on the
    // calls looks for.
    w.onRunYield = [&] {
        ++yields;
        EXPECT_TRUE(w.busy());
        w.txtOutput->clear();
        clickWith(w.cmdDisperseBA, Qt::LeftButton, {});
        clickWith(w.cmdDisperseAB, Qt::LeftButton, Qt::ShiftModifier);
        w.cmdExit_MouseUp();
    };
    main.calls.clear();
    clickWith(w.cmdDisperseAB, Qt::LeftButton, {});
    // The callback refers to a local that dies before the window does.
    w.onRunYield = nullptr;
    EXPECT_EQ(yields, 2);
    EXPECT_EQ(main.calls.filter(QStringLiteral("StartProgress")).size(), 1);
    EXPECT_TRUE(main.calls.filter(QStringLiteral("尚未设置")).isEmpty());
    EXPECT_EQ(main.panelText, QStringLiteral("对比离散化完毕，保存离散化媒体：1组。"));
    // The number is the place of c2 in set B, not a count of files: c1 gave no group, yet the name
    // is res_2.
    EXPECT_TRUE(QFile::exists(dir.filePath("res_2.txt")));
    EXPECT_FALSE(w.busy());
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
}

// With the default N-1 both m1 (3 matches from c) and m2 (14) are kept, so there is something to
// write and both kinds of run reach the rename that fails.
TEST_F(FrmDisperseCompareTest, AFailingWholeSetRunStopsTheProgressAndShowsWhy) {
    const QString a = dir.filePath("a.txt");
    const QString b = dir.filePath("b.txt");
    ASSERT_TRUE(text::writeLinesAtomic(a, {line("m1", "11133333333333"), line("m2", "00000000000000")}));
    ASSERT_TRUE(text::writeLinesAtomic(b, {line("c", "33333333333333")}));
    frmDisperseCompare w(&main);
    w.txtMediaA->setText(a);
    w.txtMediaB->setText(b);
    w.txtOutput->setText(dir.filePath("whole.txt"));
    for (const int shift : {1, 0}) {
        SCOPED_TRACE(shift);
        main.calls.clear();
        // A new scope per pass counts its own hits; one hit means the run tried a single write.
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename);
        w.cmdDisperseAB_MouseUp(shift);
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_TRUE(main.calls.join('\n').contains(QStringLiteral("StartProgress")));
        EXPECT_FALSE(main.progressRunning);
        EXPECT_FALSE(w.busy());
        EXPECT_FALSE(main.panelText.startsWith(QStringLiteral("对比离散化完毕")));
        EXPECT_FALSE(main.panelText.isEmpty());
    }
}

// The output name is checked before the media files, and set A is the one reported although set B
// is empty as well. Both kinds of run go through these checks.
TEST_F(FrmDisperseCompareTest, ChecksComeBeforeAnyRun) {
    frmDisperseCompare w(&main);
    w.cmdDisperseAB_MouseUp(0);
    EXPECT_EQ(main.panelText, QStringLiteral("尚未设置离散化结果的保存文件名。"));
    w.txtOutput->setText(dir.filePath("res.txt"));
    w.cmdDisperseBA_MouseUp(2);
    EXPECT_EQ(main.panelText, QStringLiteral("媒体集A文件不存在。"));
    EXPECT_FALSE(main.calls.join('\n').contains(QStringLiteral("StartProgress")));
}

TEST_F(FrmDisperseCompareTest, Picture) {
    frmDisperseCompare w(&main);
    w.show();
    QApplication::processEvents();
    const QString out = qEnvironmentVariable("QC_SHOT_DIR");
    if (!out.isEmpty()) w.grab().save(out + QStringLiteral("/frmDisperseCompare.png"));
    // A label narrower than its size hint would show clipped text.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (!l->text().isEmpty()) EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
}

}  // namespace test_frm_disperse_compare
