// The schema-driven condition panel as a widget: typing, the single-bet rewrite, √ / ×,
// the main window's result, export and import through the dialogs, the history combos.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/FilterFrame.h"
#include "tools/mediafilter/FilterPanel.h"
#include "tools/panel/FileListPanel.h"

namespace test_condition_panel {

using namespace batchfilter;

namespace {

// Sends a press and a release for each character because the panel uses both: the press decides
// whether the character is let in, the release looks at the whole text. The key code is 0, so the
// character's text is what counts. Sending directly needs neither focus nor a shown window.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// A press and a release of one mouse button over the button.
void mouseClick(QWidget* w, Qt::MouseButton b) {
    // The point is local to the widget and is mapped to the screen for the event's global
    // position.
    const QPointF p(3, 3);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, {});
    QApplication::sendEvent(w, &down);
    // The held buttons are those left after the event, so a release of the one button carries
    // none.
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, {});
    QApplication::sendEvent(w, &up);
}

}  // namespace

TEST(ConditionPanel, TypingFiltersKeysAndRewritesTheSingleBet) {
    ConditionPanel p(FilterBat14Schema(), nullptr, true);
    QLineEdit* kai = p.box("单注命中");
    kai->clear();
    // Thirteen picks are one short of the 14 matches, so the text stays as typed; the next
    // character completes it and brings in the hyphens.
    type(kai, "3103103103103");
    EXPECT_EQ(kai->text(), "3103103103103");
    type(kai, "1");
    EXPECT_EQ(kai->text(), "3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    // Fourteen characters long but with a letter at the end, so length alone must not start the
    // rewrite.
    kai->setText("3103103103103a");  // pasted: left alone on the next release
    type(kai, "2");                  // dropped, but the release still looks at the text
    EXPECT_EQ(kai->text(), "3103103103103a");

    QLineEdit* stakes = p.box("注数范围");
    stakes->clear();
    type(stakes, "12,a中");
    EXPECT_EQ(stakes->text(), "12,中");  // double-byte characters pass here only
    QLineEdit* wins = p.box("胜局");
    wins->clear();
    // This box takes digits and commas: the dot and the double-byte character are dropped, and
    // "1.5" turns into "15".
    type(wins, "1.5,中");
    EXPECT_EQ(wins->text(), "15,");
    QLineEdit* degree = p.box("赔率冷热");
    degree->clear();
    // A decimal box lets the dot through and still drops the letter.
    type(degree, "1.5x");
    EXPECT_EQ(degree->text(), "1.5");
    // An input method commits its text without key presses, so a filter on key events alone would
    // miss it.
    QInputMethodEvent ime;
    ime.setCommitString("7中");
    QCoreApplication::sendEvent(wins, &ime);
    EXPECT_EQ(wins->text(), "15,7");  // an input method's characters follow the same rule
    QLineEdit* vote = p.box("投票冷热");
    vote->clear();
    // Unlike the odds box beside it, this one lets a letter in.
    type(vote, "x");
    EXPECT_EQ(vote->text(), "x");
}

TEST(ConditionPanel, CheckButtonsAndTheResultBox) {
    RecordingMainServices main;
    main.resultText = "3-1-0";
    ConditionPanel p(FilterBat14Schema(), &main, true);
    mouseClick(p.findChild<QPushButton*>("cmdCheckAll"), Qt::RightButton);
    for (const ConditionState& s : p.values()) EXPECT_TRUE(s.on);
    mouseClick(p.findChild<QPushButton*>("cmdUnCheckAll"), Qt::LeftButton);
    // Compares the whole state of each row, texts as well as ticks.
    EXPECT_EQ(p.values(), DefaultValues(FilterBat14Schema()));
    // Takes the text offered by the main window's services and puts it in the single-bet box.
    p.resultToKai();
    EXPECT_EQ(p.box("单注命中")->text(), "3-1-0");
    p.clearKai();
    EXPECT_EQ(p.box("单注命中")->text(), "");
    // The last argument false leaves out the check buttons, and the other schema has its own set
    // of rows.
    ConditionPanel sel(Select12Schema(), &main, false);
    EXPECT_EQ(sel.findChild<QPushButton*>("cmdCheckAll"), nullptr);
    EXPECT_NE(sel.check("冷热指数"), nullptr);
    EXPECT_EQ(sel.check("投票冷热"), nullptr);
}

TEST(ConditionPanel, ExportThenImportAndAFailedExportSaysSo) {
    QTemporaryDir d;
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    ConditionPanel p(FilterBat14Schema(), &main, true);
    ConditionValues v = DefaultValues(FilterBat14Schema());
    // One row in three is ticked, so an import that ticked all rows or none would not compare
    // equal. The two texts below cover a first box and a second one.
    for (size_t i = 0; i < v.size(); i += 3) v[i].on = true;
    v[2].text = "1,2";
    v.back().text2 = "3,";
    p.setValues(v);
    const QString file = d.path() + "/c.txt";
    // The answer has to be queued before the export asks for a file name.
    dlg.queueSave(file);
    p.exportConditions();
    EXPECT_EQ(main.panelText, "媒体过滤条件保存完毕。");
    EXPECT_EQ(dlg.saveRequests[0].title, "导出媒体过滤条件");
    EXPECT_TRUE(dlg.saveRequests[0].overwritePrompt);
    EXPECT_EQ(text::readText(file), WriteBatConditions(v));

    // Back to the defaults first, so that the equality below can come only from the import.
    p.setValues(DefaultValues(FilterBat14Schema()));
    dlg.queueOpen({file});
    p.importConditions();
    EXPECT_EQ(p.values(), v);
    EXPECT_EQ(main.panelText, "媒体过滤条件导入完毕。");
    EXPECT_EQ(dlg.openRequests[0].title, "打开媒体过滤条件");

    // frmFilterCorvel's file: 冷热指数 and 期望命中 are skipped.
    mediafilter::FilterPanelValues corvel;
    corvel.chkDegree = true;
    corvel.chkStakes = true;
    ASSERT_TRUE(text::writeTextAtomic(file, mediafilter::WriteFilterFile(corvel)));
    p.setValues(DefaultValues(FilterBat14Schema()));
    dlg.queueOpen({file});
    p.importConditions();
    EXPECT_TRUE(p.check("注数范围")->isChecked());
    // The ticked chkDegree of that file must not end up on this row, while chkStakes does reach
    // 注数范围 above.
    EXPECT_FALSE(p.check("赔率冷热")->isChecked());

    // An empty file applies nothing and claims no success (the batch filter windows).
    p.emptyImportSaysEmpty = true;
    const QString empty = d.path() + "/empty.txt";
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    const ConditionValues before = p.values();
    dlg.queueOpen({empty});
    p.importConditions();
    EXPECT_EQ(p.values(), before);
    EXPECT_EQ(main.panelText, "所选的条件文件是空文件，没有导入任何条件。");

    // A file that cannot be written: the status bar says so, with the file and the reason.
    main.panelText.clear();
    dlg.queueSave(d.path() + "/no/such/folder/c.txt");
    p.exportConditions();
    EXPECT_EQ(main.panelText, "媒体过滤条件保存失败：" + d.path() + "/no/such/folder/c.txt（文件夹不存在：" +
                                  d.path() + "/no/such/folder）");
    // A write failing over the earlier file keeps it and says so.
    p.setValues(v);
    // At this point the file still holds the text of the other window, and the panel holds v, so a
    // target that was overwritten would differ. The last function reports whether the export
    // succeeded, judged by the absence of the interrupted-write message.
    testing_support::expectFailedWritesKeepTarget(
        file, [&] { ASSERT_EQ(text::readText(file), mediafilter::WriteFilterFile(corvel)); },
        [&] {
            main.panelText.clear();
            dlg.queueSave(file);
            p.exportConditions();
            return main.panelText != "媒体过滤条件保存失败：" + file + "（写入中断）";
        });
    // A cancelled export does nothing and forgets the file.
    main.panelText.clear();
    // No answer is queued, and the dialog then acts as cancelled.
    p.exportConditions();
    EXPECT_EQ(main.panelText, "");
}

TEST(ConditionPanel, HistoriesGrowOnLeavingAndRoundTrip) {
    settings::DeleteSetting(QStringLiteral("T_IndexMedia"));  // no position stored by an earlier run
    settings::DeleteSetting(QStringLiteral("T_IndexAuthor"));
    QTemporaryDir d;
    const QString m = d.path() + "/m.lst", a = d.path() + "/a.lst";
    // Four lines give two rows: the blank line and the repeated "abc" are dropped.
    ASSERT_TRUE(text::writeTextAtomic(m, "abc\r\n\r\nabc\r\nx.*\r\n"));
    {
        ConditionPanel p(FilterBat14Schema(), nullptr, true);
        p.loadHistories(m, a, "T_IndexMedia", "T_IndexAuthor");
        QComboBox* media = p.combo("媒体名称");
        EXPECT_EQ(media->count(), 2);
        EXPECT_EQ(media->currentText(), "abc");      // no stored position: the first row
        EXPECT_EQ(p.combo("媒体作者")->count(), 1);  // ".*" when the file gives nothing
        // Differs from "abc" in case alone and still becomes a row of its own; remembering it a
        // second time adds nothing.
        media->setEditText("ABC");
        p.rememberPattern(media);
        p.rememberPattern(media);
        EXPECT_EQ(media->count(), 3);
        // Row 1 is "x.*", the position that the second panel has to find again.
        media->setCurrentIndex(1);
        p.combo("媒体作者")->setCurrentIndex(0);
        p.combo("媒体作者")->setEditText("typed over");  // no longer the picked row
        p.saveHistories(m, a, "T_IndexMedia", "T_IndexAuthor");
    }
    // The new pattern goes to the end, and the file is written without the blank and the repeat.
    EXPECT_EQ(text::readText(m), "abc\r\nx.*\r\nABC\r\n");
    EXPECT_EQ(settings::GetSetting("T_IndexMedia"), "1");
    // The edited text matches no picked row, so -1 is stored although row 0 had been chosen
    // before.
    EXPECT_EQ(settings::GetSetting("T_IndexAuthor"), "-1");
    ConditionPanel q(FilterBat14Schema(), nullptr, true);
    q.loadHistories(m, a, "T_IndexMedia", "T_IndexAuthor");
    EXPECT_EQ(q.combo("媒体名称")->currentText(), "x.*");
}

TEST(ConditionPanel, DecimalRowShowsOddsAndVoteSideBySide) {
    ConditionPanel panel(FilterBat14Schema(), nullptr, true);
    // Positions are set by the layout, so the panel is sized, shown and its events processed
    // before any coordinate is read.
    panel.resize(panel.sizeHint());
    panel.show();
    QCoreApplication::processEvents();
    QList<QWidget*> boxes;
    for (const char* name : {"txtDegree", "txtDegreeVote", "txtExpect", "txtExpectVote"})
        boxes << panel.findChild<QWidget*>(name);
    for (int i = 0; i < boxes.size(); ++i) {
        // Stops at a missing box before it is used; box 0 is checked in the first pass, so later
        // passes can compare with it.
        ASSERT_NE(boxes[i], nullptr);
        EXPECT_EQ(boxes[i]->y(), boxes[0]->y());
        if (i > 0) EXPECT_GT(boxes[i]->x(), boxes[i - 1]->x());
    }
    // The boxes keep their places in the condition text.
    const QStringList lines = panel.conditionText().split("\r\n");
    ASSERT_GE(lines.size(), 7);
    // In the text the odds expectation comes before the vote degree, while on screen the vote
    // degree stands second. Placing boxes side by side must not change the order that is written.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("赔率期望\t")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("投票冷热\t")));
}

TEST(ConditionPanel, RendersInTheFrame) {
    // The pictures are saved only when this variable names a folder; otherwise the test just
    // checks that the frame renders.
    const QString shots = qEnvironmentVariable("QC_FRAME_SHOTS");
    for (const char* w : {"frmFilterBat", "frmFilterCorvel"}) {
        FilterFrame f(QString::fromLatin1(w), nullptr);
        f.fileList()->setListFilePath(QString());
        const bool bat = QLatin1String(w) == QLatin1String("frmFilterBat");
        // The frame's body is the parent and deletes the panel, so nothing is freed here.
        auto* panel =
            new ConditionPanel(bat ? FilterBat14Schema() : Select12Schema(), nullptr, bat, f.body());
        auto* lay = new QVBoxLayout(f.body());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(panel);
        // Has to follow the adding of the panel, so that the frame takes its size from it before
        // the picture is grabbed.
        f.adjustSize();
        const QImage img = f.grab().toImage();
        EXPECT_FALSE(img.isNull());
        if (!shots.isEmpty()) img.save(shots + "/" + w + "_conditions.png");
    }
}

}  // namespace test_condition_panel
