// The two filter dialogs offscreen: open, run, close, settings and files written, reopen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "tools/mediafilter/RegisterFilterWindows.h"
#include "tools/mediafilter/frmFilter.h"
#include "tools/mediafilter/frmFilterSetting.h"
#include "workset/MediaWorkingSet.h"

namespace test_filter_windows {

using namespace mediafilter;

namespace {
// Here the digits matter only for the bet count, the product of the results allowed per match: 33
// followed by ones gives 2 x 2 = 4 bets, and 37 followed by ones gives 2 x 3 = 6.
model::cQuarnelby mk(const QString& name, const char* digits) {
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(digits[i] - '0');
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(QStringLiteral("甲"));
    q.setMasks(m);
    return q;
}
// The dialogs read these settings and files when they open and write them when they close. A test
// must call this before it creates a dialog, or it starts with the state an earlier test left
// behind.
void clearFilterSettings() {
    for (const char* k :
         {"TotoFilterPosTromsel10", "TotoCheckFilter", "TotoTextFilter", "TotoFilterComboIndexMedia",
          "TotoFilterComboIndexAuthor", "TotoFilter_txtAuthor1", "TotoFilter_chkSort", "frmFilterSettingPos1",
          "TotoFilterSetting_chkCurrent", "TotoFilterSetting_chkHistory"})
        settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(MediaHistoryPath());
    QFile::remove(AuthorHistoryPath());
    QFile::remove(FilterSettingPath());
}
}  // namespace

// Follows one dialog from first use to reopening: a run without conditions, a run with one, the
// saving on close, and a second dialog that must come up in the saved state.
TEST(MediaFilterWindow, RunCloseAndReopen) {
    clearFilterSettings();
    QLocale::setDefault(QLocale::c());
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    // Gives the recorder the set built here, which is the one the dialog's runs work on.
    rec.workingSet = &ws;
    rec.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    // The three media have 1, 4 and 6 bets.
    ws.AddMedia(mk(QStringLiteral("m1"), "11111111111111"));
    ws.AddMedia(mk(QStringLiteral("m2"), "33111111111111"));
    ws.AddMedia(mk(QStringLiteral("m3"), "37111111111111"));

    // A file another window keeps in the work folder survives the close.
    TempFiles::EnsureFolder();
    const QString foreign = TempFolder() + QStringLiteral("keep.tmp");
    ASSERT_TRUE(text::writeTextAtomic(foreign, QStringLiteral("x")));

    auto* w = new frmFilter(rec);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("足彩媒体过滤"));
    EXPECT_EQ(w->panel()->cboMedia->count(), 1);  // ".*" on first use
    // Without a tick the default texts in the boxes are not conditions, so the run only reports
    // that none is set.
    w->cmdFilter();
    EXPECT_EQ(rec.panelText, QStringLiteral("未设置过滤条件，无法过滤。"));

    w->panel()->chkStakes->setChecked(true);
    w->panel()->txtStakes->setText(QStringLiteral("2,6"));
    // The pattern is entered but not ticked. If it were applied, m3 would fail it, yet m3 has to
    // survive the next run.
    w->panel()->cboMedia->setEditText(QStringLiteral("m[12]"));
    w->cmdFilter();
    // Only m1 with its single bet lies outside 2 to 6. The limits are inclusive, so the six bets
    // of m3 still pass.
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：1条。"));
    EXPECT_TRUE(ws.Item(1).Killed());
    EXPECT_FALSE(ws.Item(2).Killed());
    EXPECT_FALSE(ws.Item(3).Killed());  // 6 bets
    EXPECT_EQ(w->lastFilter().Stakes_Max, 6);

    w->panel()->chkMedia->setChecked(true);
    // The entry is added directly because the box does not lose the focus here, which is what
    // normally records a typed pattern.
    w->panel()->cboMedia->addItem(QStringLiteral("m[12]"));
    w->chkSort->setChecked(true);
    w->txtAuthor->setPlainText(QStringLiteral("乙\n甲"));
    // Closing is the moment when ticks, texts, author list and pattern histories are saved. The
    // checks below read them from the settings and files, not from the window.
    w->close();
    EXPECT_TRUE(QFileInfo::exists(foreign));
    // The ones stand at index 0 for media and index 2 for stakes.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoCheckFilter")),
              QStringLiteral("1~0~1~0~0~0~0~0~0~0~0~0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoFilter_txtAuthor1")), QStringLiteral("乙^|^甲"));
    EXPECT_EQ(text::readLines(MediaHistoryPath()),
              (QStringList{QStringLiteral(".*"), QStringLiteral("m[12]")}));

    // The second dialog opens with an empty result box, so its single-bet text cannot come from
    // there.
    rec.resultText.clear();
    auto* again = new frmFilter(rec);
    EXPECT_TRUE(again->panel()->chkStakes->isChecked());
    EXPECT_EQ(again->panel()->txtStakes->text(), QStringLiteral("2,6"));
    // The result box is copied only into an empty single-bet box.
    EXPECT_EQ(again->panel()->txtKai->text(), QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    // The default entry and m[12] were both read back from the history file.
    EXPECT_EQ(again->panel()->cboMedia->count(), 2);
    EXPECT_TRUE(again->chkSort->isChecked());
    EXPECT_EQ(again->txtAuthor->toPlainText(), QStringLiteral("乙\n甲"));
    // The dialog does not revive media itself; it passes the request to the main window services.
    again->cmdRestore();
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("MediaRestore")));
    again->close();
    QFile::remove(foreign);
}

// 删 除, 反 删 and 恢 复 pressed while a run has the message loop: the run holds the set, so
// each says why it does nothing now, and the run ends as if nobody had pressed them.
TEST(MediaFilterWindow, ButtonsPressedDuringARunSayWhyAndLeaveTheSet) {
    clearFilterSettings();
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    rec.workingSet = &ws;
    // Each fourth media has 2 x 3 = 6 bets and the others have one, so 10 of the 40 exceed the
    // first range of 1 to 3.
    for (int i = 1; i <= 40; ++i)
        ws.AddMedia(mk(QStringLiteral("m%1").arg(i), i % 4 == 0 ? "37111111111111" : "11111111111111"));
    frmFilter w(rec);
    w.panel()->chkStakes->setChecked(true);
    w.panel()->txtStakes->setText(QStringLiteral("1,3"));
    w.cmdFilter();  // kills the ten media of 6 bets
    ASSERT_EQ(rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：10条。"));

    // The 30 media still alive have one bet each, so this run kills none of its own. Any
    // difference in the set afterwards must come from the buttons.
    w.panel()->txtStakes->setText(QStringLiteral("1,1"));
    QStringList said;
    // A count of -1 after the run would show that the callback never got this far.
    int countInside = -1;
    // The callback has to be in place before cmdFilter starts. It fires when the run first lets
    // the message loop turn, and so presses the buttons in the middle of the run.
    testing_support::AtFirstTurn turn([&] {
        for (auto press : {&frmFilter::cmdDelete, &frmFilter::cmdDelRev}) {
            // Cleared before each press, so the text collected next was written by that press and
            // not by the run.
            rec.panelText.clear();
            (w.*press)();
            said << rec.panelText;
        }
        // Emptying the call list ensures that a MediaRestore found in it comes from this press.
        rec.calls.clear();
        w.cmdRestore();
        said << (rec.calls.contains(QStringLiteral("MediaRestore")) ? QStringLiteral("passed on")
                                                                    : QString());
        countInside = ws.Count();
    });
    w.cmdFilter();
    // This must hold before said is indexed: had the callback not fired, the list would be empty.
    ASSERT_TRUE(turn.fired());
    for (int i = 0; i < 2; ++i) {
        // The message has to name both the window that holds the set and the thing it holds, so
        // the user knows what to wait for.
        EXPECT_TRUE(said[i].contains(QStringLiteral("足彩媒体过滤"))) << i << " " << said[i].toStdString();
        EXPECT_TRUE(said[i].contains(QStringLiteral("媒体列表"))) << i << " " << said[i].toStdString();
    }
    EXPECT_EQ(said[2], QStringLiteral("passed on"));  // the main window's set answers it
    EXPECT_EQ(countInside, 40);
    // Neither delete button removed anything. Had 删 除 worked, the ten killed media would be gone.
    EXPECT_EQ(ws.Count(), 40);
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：0条。"));
    int killed = 0;
    for (int i = 1; i <= ws.Count(); ++i) killed += ws.Item(i).Killed() ? 1 : 0;
    // The ten killed by the first run are still killed, so nothing was revived or swapped during
    // the second run.
    EXPECT_EQ(killed, 10);
}

// Every whole-number range box is read, ticked or not: a number beyond a Long ends the run
// with the overflow and kills nothing; it never leaves its condition out. A decimal box holds
// such a number as it is (it fits a Single) and filters by it.
TEST(MediaFilterWindow, ANumberBeyondALongEndsTheRunTickedOrNot) {
    clearFilterSettings();
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    rec.workingSet = &ws;
    ws.AddMedia(mk(QStringLiteral("m1"), "11111111111111"));
    ws.AddMedia(mk(QStringLiteral("m2"), "33111111111111"));
    auto* w = new frmFilter(rec);
    FilterPanelWidget* p = w->panel();
    // A complete bet is needed here; with fewer than fourteen results the hits condition would
    // drop out for a reason that has nothing to do with the number.
    p->txtKai->setText(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    struct Box {
        const char* what;
        QCheckBox* tick;
        QLineEdit* box;
    };
    // Eight boxes, each ticked and unticked, each with three texts: 48 runs. The texts put the
    // large number alone, in second place and below zero.
    std::vector<Box> boxes = {{"txtStakes", p->chkStakes, p->txtStakes}, {"txtHits", p->chkHits, p->txtHits}};
    for (size_t i = 0; i < 6; ++i) boxes.push_back({"txt310", p->chk310[i], p->txt310[i]});
    for (const Box& b : boxes)
        for (const bool ticked : {true, false})
            for (const char* value : {"99999999999", "5,99999999999", "-99999999999"}) {
                SCOPED_TRACE(std::string(b.what) + " " + value + (ticked ? " ticked" : ""));
                // The old text is put back after each run, so only one box holds an excessive
                // number at a time.
                const QString kept = b.box->text();
                // In the unticked rounds the box under test sets no condition. Without this tick
                // the run could end with the message that no condition is set instead of the
                // overflow.
                p->chkMedia->setChecked(true);  // a condition that is set, passed by every media
                b.tick->setChecked(ticked);
                b.box->setText(QString::fromLatin1(value));
                w->cmdFilter();
                EXPECT_EQ(rec.panelText, QStringLiteral("溢出"));
                // The boxes are read before any media is judged, so the overflow leaves no
                // half-filtered set.
                EXPECT_FALSE(ws.Item(1).Killed());
                EXPECT_FALSE(ws.Item(2).Killed());
                b.tick->setChecked(false);
                b.box->setText(kept);
            }
    p->chkDegree->setChecked(true);
    // A single number is both limits, so a media would need exactly this degree to pass. Neither
    // does, and both are killed.
    p->txtDegree->setText(QStringLiteral("99999999999"));
    w->cmdFilter();
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：2条。"));
    w->close();
}

// The settings dialog keeps its conditions in the condition file, and the picked history entries
// as positions in the settings. When both give a pattern on opening, a valid position is
// preferred.
TEST(FilterSettingWindow, ConditionFileWrittenOnCloseAndComboPositionWins) {
    clearFilterSettings();
    RecordingMainServices rec;
    {
        // The inner scope destroys the dialog before the file is examined, and before the next
        // dialog is opened on new contents.
        frmFilterSetting d(rec);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("媒体过滤条件设置"));
        EXPECT_EQ(d.panel()->values(), FilterPanelValues());
        d.chkCurrent->setChecked(true);
        d.accept();
    }
    const QStringList lines = text::readText(FilterSettingPath()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12);
    // All conditions are off, yet all twelve lines are written. The ticked chkCurrent does not
    // appear here because it is stored as a setting of its own.
    for (const QString& l : lines) EXPECT_TRUE(l.endsWith(QStringLiteral("\t0")));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoFilterSetting_chkCurrent")), QStringLiteral("1"));

    // A valid saved position replaces the pattern of the condition file.
    ASSERT_TRUE(text::writeLinesAtomic(MediaHistoryPath(), {QStringLiteral("甲.*"), QStringLiteral("乙.*")}));
    FilterPanelValues v;
    v.chkMedia = true;
    v.media = QStringLiteral("文件");
    ASSERT_TRUE(SaveConditionFile(FilterSettingPath(), v));
    // Positions count from 0, so 1 selects 乙.* from the two history lines, while the file says 文件.
    settings::SaveSetting(QStringLiteral("TotoFilterComboIndexMedia"), QStringLiteral("1"));
    // Answers the file dialogs from a queue, so each answer must be queued before the command that
    // asks for it.
    ui::ScriptedDialogService dlg;
    const QString exported = testing_support::programFolder() + QStringLiteral("/exported.txt");
    {
        frmFilterSetting d(rec);
        EXPECT_TRUE(d.chkCurrent->isChecked());
        EXPECT_EQ(d.panel()->cboMedia->currentText(), QStringLiteral("乙.*"));
        // Only the pattern text is replaced by the position; the tick still comes from the
        // condition file.
        EXPECT_TRUE(d.panel()->chkMedia->isChecked());
        rec.resultText.clear();
        // With an empty result box the command empties the single-bet box instead of leaving the
        // old bet in place.
        d.cmdResult2Kai();
        EXPECT_TRUE(d.panel()->txtKai->text().isEmpty());
        d.panel()->txtKai->setText(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-1"));
        dlg.queueSave(exported);
        d.cmdExport();
        EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤条件保存完毕。"));
        const FilterPanelValues before = d.panel()->values();
        // Back to the defaults, so that equality after the import proves the values came from the
        // exported file.
        d.panel()->setValues(FilterPanelValues());
        dlg.queueOpen(QStringList{exported});
        d.cmdImport();
        EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤条件导入完毕。"));
        EXPECT_EQ(d.panel()->values(), before);
        d.reject();  // no cancel: the file is rewritten all the same
    }
    FilterPanelValues back;
    ASSERT_TRUE(LoadConditionFile(FilterSettingPath(), back));
    // The pattern that won on opening is now in the file as well, so 文件 is gone and both sources
    // agree.
    EXPECT_EQ(back.media, QStringLiteral("乙.*"));
    EXPECT_EQ(back.kai, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-1"));
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_EQ(dlg.saveRequests[0].title, QStringLiteral("导出媒体过滤条件"));
}

// The windows are opened by name through the registry, so this also guards the two registered
// names. ensure() must return a window for each, and close() must report that it closed one.
TEST(FilterWindowsRegistry, OpenAndClose) {
    RecordingMainServices rec;
    RegisterFilterWindows(rec);
    auto& reg = ui::ToolWindowRegistry::instance();
    for (const char* name : {"frmFilter", "frmFilterSetting"}) {
        QWidget* w = reg.ensure(QString::fromLatin1(name), nullptr);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(reg.close(QString::fromLatin1(name))) << name;
    }
}

TEST(FilterSettingWindow, PatternTypedOverPickedEntryIsNotReplacedOnReopen) {
    clearFilterSettings();
    RecordingMainServices rec;
    ASSERT_TRUE(text::writeLinesAtomic(MediaHistoryPath(), {QStringLiteral("甲.*"), QStringLiteral("乙.*")}));
    {
        frmFilterSetting d(rec);
        // Two picks to compare: the media entry is typed over afterwards, while the author entry
        // stays as picked.
        d.panel()->cboMedia->setCurrentIndex(1);
        d.panel()->cboAuthor->setCurrentIndex(0);                        // picked and left as it is
        // Changing the text of an editable combo box does not change its current index, which
        // still says 1. Saving that index would bring back 乙.* on the next opening.
        d.panel()->cboMedia->lineEdit()->setText(QStringLiteral("丙"));  // typed over the pick
        d.accept();
    }
    // The position is stored as -1 because the text no longer matches the picked entry. This makes
    // the next dialog use the pattern from the condition file.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoFilterComboIndexMedia")), QStringLiteral("-1"));
    // The untouched pick keeps its position, here the single default entry.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoFilterComboIndexAuthor")), QStringLiteral("0"));
    frmFilterSetting again(rec);
    EXPECT_EQ(again.panel()->cboMedia->currentText(), QStringLiteral("丙"));
    again.accept();
}

// Collects the captions from the finished widget trees, so a button or frame that is missing or
// renamed shows up even though no other test looks for it.
TEST(FilterWindows, FramesAndButtonsCarryTheirCaptions) {
    clearFilterSettings();
    RecordingMainServices rec;
    // findChildren searches all levels, so frames inside the shared panel are found too. The lists
    // are compared in the order found, which makes the order of creation part of the expectation.
    auto titles = [](const QWidget& w) {
        QStringList out;
        for (const QGroupBox* g : w.findChildren<QGroupBox*>()) out << g->title();
        return out;
    };
    auto buttons = [](const QWidget& w) {
        QStringList out;
        for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) out << b->text();
        return out;
    };
    frmFilter f(rec);
    EXPECT_EQ(titles(f), (QStringList{QStringLiteral("媒体排序"), QStringLiteral(" 媒体过滤 ")}));
    frmFilterSetting s(rec);
    EXPECT_EQ(titles(s), QStringList{QStringLiteral(" 媒体过滤 ")});
    // QC_FILTER_SHOTS=<folder>: pictures of the two dialogs to look at.
    if (const QString shots = qEnvironmentVariable("QC_FILTER_SHOTS"); !shots.isEmpty()) {
        f.adjustSize();
        s.adjustSize();
        f.grab().save(shots + "/frmFilter.png");
        s.grab().save(shots + "/frmFilterSetting.png");
    }
    // These belong to the panel that both dialogs contain, so they are expected in each of them.
    // The list after this one holds what each dialog adds.
    const QStringList panelChecks = {QStringLiteral("媒体名称："), QStringLiteral("媒体作者："),
                                     QStringLiteral("注数范围："), QStringLiteral("胜局："),
                                     QStringLiteral("冷热指数："), QStringLiteral("期望命中："),
                                     QStringLiteral("单注：")};
    const QStringList own[] = {
        {QStringLiteral("按媒体作者排序："), QStringLiteral("过 滤"), QStringLiteral("删 除"),
         QStringLiteral("反 删"), QStringLiteral("恢 复"), QStringLiteral("取 消")},
        {QStringLiteral("清空单注"), QStringLiteral("开奖号码→单注"), QStringLiteral("当期过滤"),
         QStringLiteral("历史过滤"), QStringLiteral("导 出"), QStringLiteral("导 入"),
         QStringLiteral("确 定")},
    };
    const QWidget* windows[] = {&f, &s};
    for (int i = 0; i < 2; ++i) {
        // Only the presence of each caption is checked, so additional buttons do not make the test
        // fail.
        const QStringList texts = buttons(*windows[i]);
        for (const QString& t : panelChecks + own[i])
            EXPECT_TRUE(texts.contains(t)) << i << " " << t.toStdString();
    }
}

TEST(MediaFilterWindow, ClickingAButtonLeavesThePatternBoxAndRecordsItsText) {
    clearFilterSettings();
    RecordingMainServices rec;
    frmFilter w(rec);
    // Focus moves only within an active window, so the dialog has to be shown and activated, and
    // the events handled, before the focus checks mean anything.
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // A click gives the button the focus (the keyboard still does not press it) ...
    for (ui::MouseUpButton* b : {w.btnFilter, w.btnDelete, w.btnDelRev, w.btnRestore, w.btnCancel})
        EXPECT_TRUE(b->focusPolicy() & Qt::ClickFocus) << b->text().toStdString();
    // ... so the pattern box loses it and records its text, the empty text included.
    for (const QString& typed : {QStringLiteral("丁.*"), QString()}) {
        w.panel()->cboMedia->setFocus();
        QApplication::processEvents();
        w.panel()->cboMedia->setEditText(typed);
        // This moves the focus as a click would but does not press the button, so no filter run
        // starts.
        w.btnFilter->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // Index 0 is the default .* entry, so a recorded text is found at 1 or later. A result of
        // -1 would mean it was not recorded.
        EXPECT_GE(w.panel()->cboMedia->findText(typed), 1) << typed.toStdString();
    }
    // The default entry, 丁.* and the empty text.
    EXPECT_EQ(w.panel()->cboMedia->count(), 3);
    // Space and Return on the focused button do nothing.
    for (int key : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w.btnFilter, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w.btnFilter, &up);
    }
    // A press of the filter button would have left a message, if only that no condition is set.
    EXPECT_TRUE(rec.panelText.isEmpty());
}

// In a Qt dialog, Return in a text box can press a default button. Here that might close the
// dialog or overwrite the bet, so both effects are checked.
TEST(FilterSettingWindow, EnterInATextBoxPressesNoButton) {
    clearFilterSettings();
    RecordingMainServices rec;
    // Differs from the bet entered below, so an unwanted copy of the result would be visible in
    // the box.
    rec.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    frmFilterSetting d(rec);
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    d.panel()->txtKai->setText(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    for (QLineEdit* box : {d.panel()->txtStakes, d.panel()->txtHits, d.panel()->txtKai}) {
        box->setFocus();
        QApplication::processEvents();
        // The main keyboard and the numeric keypad send different key codes, and both must have no
        // effect.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &up);
        }
    }
    EXPECT_EQ(d.panel()->txtKai->text(), QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    // Still visible, so the confirm button was not triggered either.
    EXPECT_TRUE(d.isVisible());
    // A focused click button answers the keyboard.
    d.btnResult2Kai->setFocus();
    QApplication::processEvents();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // A button fires when the space bar is released, so the press alone is not enough and the
    // release has to follow.
    QApplication::sendEvent(d.btnResult2Kai, &space);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(d.btnResult2Kai, &spaceUp);
    // The bet has been replaced by the result text, which shows that this button, unlike those of
    // the filter dialog, does react to the keyboard.
    EXPECT_EQ(d.panel()->txtKai->text(), rec.resultText);
    d.accept();
}

}  // namespace test_filter_windows
