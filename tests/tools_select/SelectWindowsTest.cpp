// The sort-and-select window and the expectation comparison dialog offscreen: the task list
// commands, a run through the window, what the window keeps between openings, the dialog's
// range reading, its cancel and its saved choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cerrno>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/OwnStatus.h"
#include "support/NamedChild.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/select/ExpectFilterChoice.h"
#include "tools/select/SortSelectEngine.h"
#include "tools/select/frmCorvelFilterExp.h"
#include "tools/select/frmSortSelect.h"
#include "util/RangeTexts.h"
#include "workset/save/CustomFilters.h"

namespace SelectWindowsTest {

namespace {

using testing_support::child;

// Pictures are written to /tmp when QC_GRAB is set in the environment. The result of save is
// ignored, so a failed picture does not fail a test.
void grabTo(QWidget& w, const QString& name) {
    if (qEnvironmentVariableIsSet("QC_GRAB"))
        w.grab().save(QStringLiteral("/tmp/") + name + QStringLiteral(".png"));
}

}  // namespace

TEST(SortSelectWindow, TickInTheListReachesTheTasksAndTheCounter) {
    ui::ScriptedDialogService dialogs;
    // The window reads its task list back from this side file when it opens. A file left by an
    // earlier test would add rows and upset the counts below.
    QFile::remove(sortselect::SliceTaskSideFile());
    sortselect::frmSortSelect w;
    w.cmdAdd();
    w.cmdAdd();
    auto* view = child<QTreeView>(w, "lvwTask");
    ASSERT_TRUE(view);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 2);
    // The first column shows the row's number counted from 1, so the row at index 1 shows 2.
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("2"));
    // The counter is the plain number of ticked tasks, also when not all are ticked.
    model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    // The untick went through the view's model, so this shows that it reaches the task list
    // itself. Two tasks were added ticked, and one of them is left.
    EXPECT_FALSE(w.tasks().rows()[0].Ticked);
    EXPECT_EQ(w.tasks().CheckCount(), 1);
    EXPECT_EQ(child<QLabel>(w, "lblTotal")->text(), QStringLiteral("1"));
    // Showing the list again is no tick of the user's.
    w.refresh();
    EXPECT_EQ(w.tasks().CheckCount(), 1);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The list is emptied before closing, because closing with tasks in it would leave a side file
    // for the next test.
    w.cmdClear();
    w.close();
}

// A task table that cannot be exported (a full disk) is said in the window's status line with
// the file and the reason; the old file stays.
TEST(SortSelectWindow, ATaskExportThatCannotBeWrittenIsSaid) {
    // The dialog service is declared before the window, so it is destroyed after it and is still
    // there while the window closes.
    ui::ScriptedDialogService dialogs;
    QFile::remove(sortselect::SliceTaskSideFile());
    QTemporaryDir tmp;
    const QString target = tmp.path() + QStringLiteral("/tasks.txt");
    // The old content is put there first, so that the last check can tell a kept file from one
    // that was cut short or replaced.
    ASSERT_TRUE(text::writeTextAtomic(target, QStringLiteral("old\r\n")));
    sortselect::frmSortSelect w;
    w.cmdAdd();
    dialogs.queueSave(target);
    {
        // The write of tasks.txt fails with ENOSPC after half of its data. The block ends the
        // fault before the file is read back and before the window closes.
        testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                              QStringLiteral("tasks.txt"));
        w.cmdExportTask();
        // Exactly one failed write means that the export reached the fault and did not try again.
        EXPECT_EQ(full.failed().size(), 1);
    }
    // The message is made of the fixed words, the full path and the reason, here the text for
    // ENOSPC.
    EXPECT_EQ(w.ownStatus()->text(),
              QStringLiteral("任务清单保存失败：") + target + QStringLiteral("（磁盘空间不足）"));
    EXPECT_EQ(text::readText(target), QStringLiteral("old\r\n"));
    w.cmdClear();
    w.close();
}

// A group size larger than the file, also one beyond a Long, makes one group of every line.
TEST(SortSelectWindow, AGroupSizeBeyondTheFileSplitsIntoOneGroup) {
    QFile::remove(sortselect::SliceTaskSideFile());
    QTemporaryDir tmp;
    QString text;
    // The lines are named m1 to m250, each with fourteen results.
    for (int i = 1; i <= 250; ++i) text += QStringLiteral("m%1\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n").arg(i);
    const QString set = tmp.path() + QStringLiteral("/set.txt");
    ASSERT_TRUE(text::writeTextAtomic(set, text));
    // The three sizes are just larger than the file, beyond 32 bits, and beyond 64 bits (about
    // 10^20 against 9.2 * 10^18). A plain conversion to an integer would fail or wrap on the last
    // two.
    for (const char* size : {"1000", "99999999999", "99999999999999999999"}) {
        SCOPED_TRACE(size);
        sortselect::frmSortSelect w;
        child<QLineEdit>(w, "txtFileName")->setText(set);
        child<QLineEdit>(w, "txtGroupSize")->setText(QString::fromLatin1(size));
        // The label follows the text boxes at once; cmdGroup has not been called yet.
        EXPECT_EQ(child<QLabel>(w, "lblGroupCount")->text(), QStringLiteral("1"));
        w.cmdGroup();
        ASSERT_EQ(w.tasks().count(), 1);
        EXPECT_EQ(w.tasks().rows()[0].Step, QStringLiteral("1"));
        EXPECT_EQ(w.tasks().rows()[0].Start, QStringLiteral("250"));
        w.cmdClear();
        w.close();
    }
    QFile::remove(sortselect::SliceTaskSideFile());
    // The window keeps its box texts in the settings. They are deleted so that later tests do not
    // open with this file name or with a group size of 20 digits.
    settings::DeleteSetting(QStringLiteral("Sort_Select_txtFileName"));
    settings::DeleteSetting(QStringLiteral("Sort_Select_txtGroupSize"));
}

TEST(SortSelectWindow, ListCommandsRunAndSideFile) {
    ui::ScriptedDialogService dialogs;
    QFile::remove(sortselect::SliceTaskSideFile());
    QTemporaryDir tmp;
    QString text;
    for (int i = 1; i <= 250; ++i) text += QStringLiteral("m%1\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n").arg(i);
    const QString set = tmp.path() + QStringLiteral("/set.txt");
    ASSERT_TRUE(text::writeTextAtomic(set, text));
    {
        sortselect::frmSortSelect w;
        w.show();
        child<QLineEdit>(w, "txtFileName")->setText(set);
        EXPECT_EQ(child<QLabel>(w, "lblLines")->text(), QStringLiteral("250行"));
        // The group size has not been set here, so the 3 rests on the size the box opens with. A
        // size left in the settings by another test could change it.
        EXPECT_EQ(child<QLabel>(w, "lblGroupCount")->text(), QStringLiteral("3"));
        child<QLineEdit>(w, "txtGroupSize")->setText(QStringLiteral("0"));
        EXPECT_EQ(child<QLabel>(w, "lblGroupCount")->text(), QStringLiteral("3"));  // unchanged
        child<QLineEdit>(w, "txtGroupSize")->setText(QStringLiteral("100"));
        w.cmdGroup();
        ASSERT_EQ(w.tasks().count(), 3);
        // With 100 lines to a group the 250 lines split at 1, 101 and 201, and the last group gets
        // the remaining 50.
        EXPECT_EQ(w.tasks().rows()[2].Step, QStringLiteral("201"));
        EXPECT_EQ(w.tasks().rows()[2].Start, QStringLiteral("50"));
        // A start may be a percentage and a size may be negative. Both texts go unchanged into the
        // output name, set_10%_-20.txt.
        child<QLineEdit>(w, "txtFrom")->setText(QStringLiteral("10%"));
        child<QLineEdit>(w, "txtSize")->setText(QStringLiteral("-20"));
        w.cmdAdd();
        w.tasks().UserTick(0, false);
        // UserTick changes the task list directly, not through the view, so the window has to be
        // refreshed before the counter is read. Three groups and one added task make four, less
        // the unticked one.
        w.refresh();
        EXPECT_EQ(child<QLabel>(w, "lblTotal")->text(), QStringLiteral("3"));
        w.cmdSplit();
        EXPECT_EQ(w.ownStatus()->text(), sortselect::kDone);
        EXPECT_FALSE(w.ownStatus()->progressShown());
        EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/set_1_100.txt")));  // unticked
        EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/set_101_100.txt")));
        EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/set_10%_-20.txt")));
        grabTo(w, QStringLiteral("frmSortSelect"));
        // Closing stores the task list in the side file and the texts in the settings, which the
        // next block reads back.
        w.close();
    }
    {
        // The list, its ticks and the texts come back.
        sortselect::frmSortSelect w;
        ASSERT_EQ(w.tasks().count(), 4);
        EXPECT_FALSE(w.tasks().rows()[0].Ticked);
        EXPECT_EQ(w.tasks().CheckCount(), 3);
        EXPECT_EQ(child<QLineEdit>(w, "txtFrom")->text(), QStringLiteral("10%"));
        // The line count is not typed again: the window reads the file named by the restored text
        // when it opens.
        EXPECT_EQ(child<QLabel>(w, "lblLines")->text(), QStringLiteral("250行"));
        w.cmdDelete();
        EXPECT_EQ(w.tasks().count(), 3);
        w.cmdClear();
        w.close();
    }
    // Closing with an empty list leaves no side file, so the next opening starts without tasks.
    EXPECT_FALSE(QFile::exists(sortselect::SliceTaskSideFile()));
    // The bad value is saved while no window is open, because a closing window would write its own
    // text over it. A saved start that cannot be read falls back to 1.
    settings::SaveSetting(QStringLiteral("Sort_Select_txtFrom"), QStringLiteral("abc"));
    sortselect::frmSortSelect w;
    EXPECT_EQ(child<QLineEdit>(w, "txtFrom")->text(), QStringLiteral("1"));
    // Without a file the run stops at once.
    child<QLineEdit>(w, "txtFileName")->clear();
    w.cmdSplit();
    EXPECT_EQ(w.ownStatus()->text(), sortselect::kNoInput);
    w.close();
}

TEST(SortSelectWindow, PositionTaskFileStartAndCancelDuringRun) {
    ui::ScriptedDialogService dialogs;
    QFile::remove(sortselect::SliceTaskSideFile());
    QTemporaryDir tmp;
    const QString key = QStringLiteral("Sort_Select_frmPos2");
    // A left edge below 0 is neither applied nor saved.
    settings::SaveSetting(key, QStringLiteral("-40~30~600~500"));
    {
        sortselect::frmSortSelect w;
        // The saved text is left~top~width~height. The check says just that the saved left edge
        // was not taken, since the place the window gets instead is up to the platform.
        EXPECT_NE(w.x(), -40);
        w.move(-25, 40);
        w.close();
    }
    // The window was closed at a left edge of -25, so the earlier text has to be unchanged.
    EXPECT_EQ(settings::GetSetting(key), QStringLiteral("-40~30~600~500"));
    settings::SaveSetting(key, QStringLiteral("20~30~600~500"));
    {
        sortselect::frmSortSelect w;
        EXPECT_EQ(w.pos(), QPoint(20, 30));
        w.move(35, 45);
        w.close();
    }
    // Only the position is compared, because the stored width and height depend on the size the
    // window really got.
    EXPECT_TRUE(settings::GetSetting(key).startsWith(QStringLiteral("35~45~")));

    // The export dialog starts at the last task file even when it is gone; the import dialog
    // only when it exists.
    const QString gone = tmp.path() + QStringLiteral("/gone.lst");
    // The path is in the temporary folder but no such file is written, so the two dialogs can be
    // seen to treat a missing file differently.
    settings::SaveSetting(QStringLiteral("TaskList_File"), gone);
    {
        sortselect::frmSortSelect w;
        w.cmdAdd();
        w.cmdExportTask();
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        EXPECT_EQ(dialogs.saveRequests[0].fileName, gone);
        w.cmdImportTask();
        ASSERT_EQ(dialogs.openRequests.size(), 1);
        EXPECT_TRUE(dialogs.openRequests[0].fileName.isEmpty());
        w.cmdClear();
        w.close();
    }

    // Cancel during a run is not refused: the run ends, then the window closes.
    QString text;
    for (int i = 1; i <= 300; ++i) text += QStringLiteral("m%1\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n").arg(i);
    const QString set = tmp.path() + QStringLiteral("/run.txt");
    ASSERT_TRUE(text::writeTextAtomic(set, text));
    sortselect::frmSortSelect w;
    w.show();
    child<QLineEdit>(w, "txtFileName")->setText(set);
    child<QLineEdit>(w, "txtFrom")->setText(QStringLiteral("1"));
    child<QLineEdit>(w, "txtSize")->setText(QStringLiteral("100"));
    w.cmdAdd();
    bool clicked = false;
    // The timer cannot fire before events are processed, which first happens inside cmdSplit. So
    // clicked becomes true only if the run lets events through while the window is busy.
    QTimer::singleShot(0, &w, [&] {
        clicked = w.busy();
        grabTo(w, QStringLiteral("frmSortSelectRunning"));
        child<QPushButton>(w, "cmdCancel")->click();
    });
    w.cmdSplit();
    EXPECT_TRUE(clicked);
    // The cancel arrives during the one task, yet its file is finished and counted, and the status
    // names both the end and the stop.
    EXPECT_EQ(w.ownStatus()->text(), sortselect::kDone + QStringLiteral("（已停止：已写出1个文件）"));
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/run_1_100.txt")));
    // The window closes through the event loop after the run has returned. Up to five rounds are
    // allowed, and the loop ends as soon as the window is hidden.
    for (int i = 0; i < 5 && w.isVisible(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

// A task list that cannot be saved says so, naming the file and the reason; a saved one
// leaves no such word.
TEST(SortSelectWindow, AFailedTaskListExportSaysWhy) {
    ui::ScriptedDialogService dialogs;
    QFile::remove(sortselect::SliceTaskSideFile());
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/tasks.lst");
    sortselect::frmSortSelect w;
    w.cmdAdd();
    const QString before = w.ownStatus()->text();
    // The write is broken at three stages: on opening, halfway through the data, and at the final
    // rename. The target did not exist before, so after each of them there must still be no file
    // under its name.
    for (const text::WriteStage stage :
         {text::WriteStage::Open, text::WriteStage::HalfData, text::WriteStage::AtRename}) {
        dialogs.queueSave(path);
        testing_support::WriteFaultScope fault(stage);
        w.cmdExportTask();
        // Without a hit the fault was not reached, and the checks below would say nothing about
        // this stage.
        EXPECT_GE(fault.hits(), 1);
        EXPECT_FALSE(QFile::exists(path));
        const QString said = w.ownStatus()->text();
        EXPECT_TRUE(said.startsWith(QStringLiteral("任务清单保存失败"))) << said.toStdString();
        EXPECT_TRUE(said.contains(path)) << said.toStdString();
        grabTo(w, QStringLiteral("frmSortSelectExportFailed"));
    }
    // The failure text would otherwise still stand there. With the old text back, the comparison
    // after the good export shows that success adds no words of its own.
    w.ownStatus()->setText(before);
    dialogs.queueSave(path);
    w.cmdExportTask();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w.ownStatus()->text(), before);
    w.cmdClear();
    w.close();
    // The export remembers its file in this setting; it is removed so that later dialogs do not
    // start in this temporary folder.
    settings::DeleteSetting(QStringLiteral("TaskList_File"));
}

// 导出清单 without tasks and 顺序等分 without lines or without a group size say why they do
// nothing, and ask for no file.
TEST(SortSelectWindow, ListCommandsThatCannotActSayWhy) {
    ui::ScriptedDialogService dialogs;
    QFile::remove(sortselect::SliceTaskSideFile());
    QTemporaryDir tmp;
    sortselect::frmSortSelect w;
    w.cmdExportTask();
    // The empty list is noticed before the save dialog is opened, so no request has been recorded.
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("任务清单为空，没有可导出的任务。"));
    // The status is emptied so that the next message is known to come from cmdGroup and not from
    // the command before.
    w.ownStatus()->setText(QString());
    w.cmdGroup();
    EXPECT_EQ(w.tasks().count(), 0);
    EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("尚未读入媒体文件，无法等分。"));
    QString text;
    for (int i = 1; i <= 5; ++i) text += QStringLiteral("m%1\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n").arg(i);
    const QString set = tmp.path() + QStringLiteral("/set.txt");
    ASSERT_TRUE(text::writeTextAtomic(set, text));
    child<QLineEdit>(w, "txtFileName")->setText(set);
    // Zero, an empty text and a text that is no number are refused with the same words, and no
    // task is added. The file is loaded by now, so the earlier message about missing media no
    // longer applies.
    for (const char* size : {"0", "", "x"}) {
        SCOPED_TRACE(size);
        child<QLineEdit>(w, "txtGroupSize")->setText(QString::fromLatin1(size));
        w.ownStatus()->setText(QString());
        w.cmdGroup();
        EXPECT_EQ(w.tasks().count(), 0);
        EXPECT_EQ(w.ownStatus()->text(), QStringLiteral("每组条数应为大于0的整数。"));
    }
    w.close();
    QFile::remove(sortselect::SliceTaskSideFile());
    settings::DeleteSetting(QStringLiteral("Sort_Select_txtFileName"));
    settings::DeleteSetting(QStringLiteral("Sort_Select_txtGroupSize"));
}

TEST(ExpectFilterDialog, RangeTexts) {
    // The bounds come back in rising order whichever way they are typed: "0.1,0" gives 0 to 0.1. A
    // minus sign can separate two bounds or be a sign: "0.1-0" is a range and "-0.5,0.5" starts
    // below zero, but "-0.5" alone is refused. A single accepted number is both bounds.
    struct Case {
        const char* text;
        bool ok;
        float lo, hi;
    } cases[] = {
        {"0,0.1", true, 0, 0.1f},  {"0.1,0", true, 0, 0.1f},        {"0.1-0", true, 0, 0.1f},
        {"-0.5", false, 0, 0},     {"-0.5,0.5", true, -0.5f, 0.5f}, {"+0.2", true, 0.2f, 0.2f},
        {"0.5", true, 0.5f, 0.5f}, {"1,2,3", false, 0, 0},          {"", false, 0, 0},
        {"a,1", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both start at 99, which no case expects, so a bound that was not written shows up. For
        // refused texts the values are not checked.
        float lo = 99, hi = 99;
        EXPECT_EQ(util::GetDecimalRange(QString::fromLatin1(c.text), lo, hi), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(lo, c.lo) << c.text;
            EXPECT_FLOAT_EQ(hi, c.hi) << c.text;
        }
    }
}

TEST(ExpectFilterDialog, CancelAcceptAndSavedChoice) {
    ui::ScriptedDialogService dialogs;
    // The saved choice is emptied first, so the dialog opens with its default range and no type
    // counts as saved.
    for (const char* k : {"Corvel_FilterExp_optX", "Corvel_FilterExp_Type", "Corvel_FilterExp_txtRange"})
        settings::SaveSetting(QString::fromLatin1(k), QString());
    int32_t kind = 0, order = 0;
    float lo = 0, hi = 0;
    {
        expectfilter::frmCorvelFilterExp d;
        d.show();
        // Opening the dialog leaves the type at -1, the value for no choice, so a caller can tell
        // a cancel from a pick.
        EXPECT_EQ(expectfilter::ExpectFilterType, -1);
        EXPECT_EQ(child<QLineEdit>(d, "txtRange")->text(), QStringLiteral("0,0.1"));
        grabTo(d, QStringLiteral("frmCorvelFilterExp"));
        child<QLineEdit>(d, "txtRange")->setText(QStringLiteral("0.2,0.3"));
        child<QRadioButton>(d, "optX1")->setChecked(true);
        d.cmdCancel();
    }
    // Cancelled: no choice, but the texts are kept; with no saved type Ctrl+6 would ask.
    EXPECT_EQ(expectfilter::ExpectFilterType, -1);
    EXPECT_EQ(expectfilter::ExpectFilterOrder, -1);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Corvel_FilterExp_txtRange")), QStringLiteral("0.2,0.3"));
    EXPECT_FALSE(wssave::ReadExpectFilterSettings(kind, order, lo, hi));
    {
        expectfilter::frmCorvelFilterExp d;
        d.show();
        EXPECT_TRUE(child<QRadioButton>(d, "optX1")->isChecked());
        child<QLineEdit>(d, "txtRange")->setText(QStringLiteral("-0.5"));
        // The button is clicked, not the method called, so the whole way from the button to the
        // message is covered. After the refusal the dialog stays open and the type stays -1.
        child<QPushButton>(d, "cmdFilter")->click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("差值范围设置错误！"));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误提示"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(expectfilter::ExpectFilterType, -1);
        // A bound beyond a Single is refused the same way.
        child<QLineEdit>(d, "txtRange")->setText(QStringLiteral("0,1e39"));
        // 1e39 is a valid double but larger than the largest float, about 3.4e38, so it cannot be
        // stored as a bound.
        child<QPushButton>(d, "cmdFilter")->click();
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("差值范围设置错误！"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(expectfilter::ExpectFilterType, -1);
        child<QLineEdit>(d, "txtRange")->setText(QStringLiteral("0.3-0.1"));
        // The range is typed from high to low and comes out as 0.1 to 0.3. The argument 1 is the
        // type that is found afterwards in ExpectFilterType.
        d.acceptWith(1);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(expectfilter::ExpectFilterType, 1);
    EXPECT_EQ(expectfilter::ExpectFilterOrder, 1);
    EXPECT_FLOAT_EQ(expectfilter::ExpectFilterMin, 0.1f);
    EXPECT_FLOAT_EQ(expectfilter::ExpectFilterMax, 0.3f);
    // The saved choice now lets Ctrl+6 filter without the dialog.
    ASSERT_TRUE(wssave::ReadExpectFilterSettings(kind, order, lo, hi));
    // These values were read from the settings, not from the globals checked above. The variables
    // started at 0, so a 1 shows that they were really filled.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(order, 1);
    EXPECT_FLOAT_EQ(lo, 0.1f);
}

}  // namespace SelectWindowsTest
