// The condition list panel of the condition filter window offscreen: the pop-up menu and
// its commands, open and save as through scripted dialogs, loading a row into the editor,
// the value and verdict columns of 计 算, the mouse-up buttons with their Shift summaries,
// Ctrl+S and the sort box's history.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cerrno>

#include "filter/cFilterA.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "script/cMediaScript.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/filter/frmFilterA.h"
#include "tools_filter/FilterWindowFixture.h"

namespace test_filter_list_panel {

using namespace filterwin_test;

namespace {

// Puts a row into the list without going through the editor, so its checks and panel messages play
// no part. False means the row was refused, so callers assert the result before relying on the
// row.
bool addLine(frmFilterA& w, const QString& line, bool checked = true) {
    filter::cFilterA c;
    c.setSource(line);
    return w.AddConditionRow(c, checked);
}

// The keys hold style, main part and range in list order. Check marks, values and verdicts are not
// part of them and need their own checks.
QStringList rowKeys(const frmFilterA& w) {
    QStringList k;
    for (int i = 0; i < w.rowCount(); ++i) k << w.rowKey(i);
    return k;
}

// A press and a release of one mouse button with the given modifiers held.
void mouseClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods = {}) {
    // Events are sent synchronously, so whatever the handlers do has happened by the time the call
    // returns. The release reports no held button, as Qt does once the button is up.
    const QPointF p(3, 3);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, mods);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, mods);
    QApplication::sendEvent(w, &up);
}

// Sends a release without a press, for handlers that look at the release alone.
void mouseRelease(QWidget* w, Qt::MouseButton b) {
    const QPointF p(5, 5);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, {});
    QApplication::sendEvent(w, &up);
}

// A real space key event carries its character as text, so it is supplied here; other keys are
// sent with empty text and are recognised by their code.
void keyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &up);
}

// Reads one column from top to bottom. Column 0 holds the row number, 3 the range, 4 the
// calculated value and 5 the verdict mark.
QStringList column(const frmFilterA& w, int c) {
    QStringList k;
    for (int i = 0; i < w.rowCount(); ++i) k << w.rowText(i, c);
    return k;
}

}  // namespace

TEST(FilterAListPanel, PopupMenuStatesAndSaveCaption) {
    // The reset has to come before the window is built, because the constructor already reads the
    // name list, the settings and the first condition file.
    resetFilterWindowState();
    frmFilterA w(nullptr);
    struct Case {
        QString name;
        bool rows;
        bool saveEnabled;
        QString caption;
    };
    // The order of the cases matters: the row is added once and stays, so the case without rows
    // must come first. The caption shows the name without folder and extension, for slashes and
    // backslashes alike: D:\条件\old.zsm becomes old. Saving needs both a row and a name.
    const QList<Case> cases = {
        {QStringLiteral("a甲"), false, false, QStringLiteral("过滤条件保存到\"a甲\"(&S)")},
        {QStringLiteral("a甲"), true, true, QStringLiteral("过滤条件保存到\"a甲\"(&S)")},
        {QStringLiteral("/data/条件/规则.txt"), true, true, QStringLiteral("过滤条件保存到\"规则\"(&S)")},
        {QStringLiteral("D:\\条件\\old.zsm"), true, true, QStringLiteral("过滤条件保存到\"old\"(&S)")},
        {QString(), true, false, QStringLiteral("过滤条件保存到\"\"(&S)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.rows && w.rowCount() == 0) ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[胜]=5,8")));
        w.cboName->setEditText(c.name);
        // Caption and enabled states are worked out when the menu is prepared, so it has to be
        // prepared again after each change of the name or the rows.
        QMenu* m = w.PrepareQuickFilterMenu();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(w.mnuSave->text(), c.caption);
        EXPECT_EQ(w.mnuSave->isEnabled(), c.saveEnabled);
        EXPECT_TRUE(w.mnuOpen->isEnabled());
        for (QAction* a : {w.mnuSaveAs, w.mnuSelectAll, w.mnuUnselectAll, w.mnuDelete, w.mnuClear})
            EXPECT_EQ(a->isEnabled(), c.rows) << a->text().toStdString();
    }
    EXPECT_EQ(w.mnuSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QStringList captions;
    // Separators are written as "-" so that one comparison covers order, grouping and captions.
    // The save caption is empty between its quotes because the last case left the name box blank.
    for (QAction* a : w.PrepareQuickFilterMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("打开过滤条件..."), QStringLiteral("-"),
                           QStringLiteral("过滤条件保存到\"\"(&S)"), QStringLiteral("过滤条件另存为..."),
                           QStringLiteral("-"), QStringLiteral("全部勾选 √"), QStringLiteral("全部反选 □"),
                           QStringLiteral("-"), QStringLiteral("清除未勾选的过滤条件"),
                           QStringLiteral("清除全部过滤条件")}));

    // Only the right button's release over the list shows it.
    w.show();
    // The menu is fetched before the releases, so its visibility can be read after each of them.
    QMenu* m = w.PrepareQuickFilterMenu();
    mouseRelease(w.lvwFilter->viewport(), Qt::LeftButton);
    EXPECT_FALSE(m->isVisible());
    mouseRelease(w.lvwFilter->viewport(), Qt::RightButton);
    EXPECT_TRUE(m->isVisible());
    m->hide();
}

TEST(FilterAListPanel, AddedRowsKeepTheColumnsAcrossTheList) {
    resetFilterWindowState();
    frmFilterA w(nullptr);
    w.resize(560, 420);
    w.show();
    QApplication::processEvents();
    QHeaderView* h = w.lvwFilter->header();
    // Two rounds, because the columns must fill the list both after the first row and after a
    // later one.
    for (int round = 1; round <= 2; ++round) {
        w.txtExpress->setText(QStringLiteral("[胜]"));
        // The ranges come out as 4,8 and 5,8. Equal ones would make the second row a duplicate,
        // and it would not be added.
        w.txtRange->setText(QStringLiteral("%1,8").arg(round + 3));
        w.cmdAdd2List();
        QApplication::processEvents();
        ASSERT_EQ(w.rowCount(), round);
        int total = 0;
        for (int c = 0; c < h->count(); ++c) {
            // A column may not be narrower than its header text needs. Column 5 is the exception,
            // where 38 pixels are enough; for the others the second limit is so large that it
            // never applies.
            EXPECT_GE(h->sectionSize(c), std::min(h->sectionSizeHint(c), c == 5 ? 38 : 1 << 20)) << c;
            total += h->sectionSize(c);
        }
        // No strip of narrow columns with the rest of the list empty.
        EXPECT_GE(total, w.lvwFilter->viewport()->width()) << round;
        EXPECT_GT(h->sectionSize(2), h->sectionSize(1));
    }
    // A picture of the window is saved only when the environment variable names a file, so an
    // ordinary run leaves nothing behind.
    if (!qEnvironmentVariableIsEmpty("QC_FILTERA_PNG")) w.grab().save(qEnvironmentVariable("QC_FILTERA_PNG"));
}

TEST(FilterAListPanel, CheckMarksRemoveUncheckedAndRemoveAll) {
    resetFilterWindowState();
    // Two of the four lines end in a tab and 0 and load unchecked, which gives the count 2 Of 4.
    // The file is written before the window exists because the constructor loads it.
    ASSERT_TRUE(writeFilterFile(QStringLiteral("四条"),
                                QStringLiteral("{保留}[胜]=5,8\r\n{保留}[平]=1,2\t0\r\n{滤除}[负]=0,3\r\n"
                                               "{保留}[媒体注数]=1,9\t0\r\n")));
    ui::ScriptedDialogService dlg;
    frmFilterA w(nullptr);
    ASSERT_EQ(w.rowCount(), 4);
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：2 Of 4"));

    // With everything checked the two counts are equal and the "Of" part disappears; the command
    // also marks the list as changed.
    w.mnuQuickFilterSelectAll();
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：4"));
    EXPECT_TRUE(w.changed());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.rowChecked(i));

    w.mnuQuickFilterUnselectAll();
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：0 Of 4"));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(w.rowChecked(i));

    // The user's marks keep the count.
    w.setRowChecked(0, true);
    w.setRowChecked(2, true);
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：2 Of 4"));

    // The selected row goes with the unchecked ones: replacing then needs a new click.
    w.selectRow(1);
    // Rows 1 and 3 are unchecked, so 平 and 媒体注数 go. The two left over are renumbered 1 and 2, and
    // the selection that pointed at row 1 must not slide onto its new neighbour.
    w.mnuQuickFilterDelete();
    EXPECT_EQ(w.panel1(), QStringLiteral("清除未勾选的过滤条件：2条。"));
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：2"));
    EXPECT_EQ(rowKeys(w), (QStringList{QStringLiteral("保留|[胜]|5,8"), QStringLiteral("滤除|[负]|0,3")}));
    EXPECT_EQ(column(w, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_FALSE(w.cmdReplaceButton->isEnabled());
    // Called directly although the button is disabled, to reach the method's own test for a
    // missing selection.
    w.cmdReplace();
    EXPECT_EQ(w.panel1(), QStringLiteral("请点击过滤条件列表，以确定替换位置。"));
    w.mnuQuickFilterDelete();
    EXPECT_EQ(w.panel1(), QStringLiteral("清除未勾选的过滤条件：0条。"));
    EXPECT_EQ(column(w, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // Remove all asks first; Cancel keeps the rows.
    dlg.queueAnswer(ui::kCancel);
    w.mnuQuickFilterClear();
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(dlg.messages[0].text, QStringLiteral("确实要清除全部过滤条件吗？"));
    EXPECT_EQ(dlg.messages[0].title, QStringLiteral("操作确认"));
    EXPECT_EQ(dlg.messages[0].style, int(ui::kOkCancel));
    EXPECT_EQ(w.rowCount(), 2);
    // A row is selected first, so that the disabled replace button below is the result of clearing
    // the list.
    w.selectRow(0);
    dlg.queueAnswer(ui::kOK);
    w.mnuQuickFilterClear();
    EXPECT_EQ(w.rowCount(), 0);
    EXPECT_EQ(w.panel1(), QStringLiteral("全部过滤条件已清除。"));
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：0"));
    EXPECT_FALSE(w.cmdReplaceButton->isEnabled());
    // An empty list: nothing is asked.
    w.mnuQuickFilterClear();
    // Still two messages, the cancelled question and the confirmed one.
    EXPECT_EQ(dlg.messages.size(), 2);
    // A new row counts from zero again.
    ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[胜]=5,8")));
    // Unchecks the single new row and checks it again. A count carried over from the removed rows
    // would show up as something other than 1.
    w.mnuQuickFilterUnselectAll();
    w.setRowChecked(0, true);
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：1"));
}

TEST(FilterAListPanel, OpenAddsRowsAndTakesTheName) {
    resetFilterWindowState();
    ASSERT_TRUE(writeFilterFile(QStringLiteral("a甲"), QStringLiteral("{保留}[胜]=5,8\r\n")));
    // The second line repeats the row of a甲, so opening this file on top of it can add only one of
    // its two rows.
    ASSERT_TRUE(
        writeFilterFile(QStringLiteral("b乙"), QStringLiteral("{保留}[平]=1,2\r\n{保留}[胜]=5,8\r\n")));
    const QString outside = testing_support::programFolder() + QStringLiteral("外部条件/");
    QDir().mkpath(outside);
    ASSERT_TRUE(text::writeTextAtomic(outside + QStringLiteral("x.txt"),
                                      QStringLiteral("{保留}[负]=0,3\r\n{滤除}[#]=1,2\t0\r\n")));
    ASSERT_TRUE(text::writeTextAtomic(outside + QStringLiteral("none.txt"), QStringLiteral("garbage\r\n")));
    ui::ScriptedDialogService dlg;
    frmFilterA w(nullptr);
    ASSERT_EQ(w.currentFile(), QStringLiteral("a甲"));

    // A cancelled dialog changes nothing; the name box's file is offered.
    w.mnuQuickFilterOpen();
    ASSERT_EQ(dlg.openRequests.size(), 1);
    // This refers to an element of the recorded list, so it may be used only until the next dialog
    // call, which can move the elements when it adds its own request.
    const ui::FileDialogRequest& r = dlg.openRequests[0];
    EXPECT_EQ(r.title, QStringLiteral("打开过滤条件文本"));
    EXPECT_EQ(r.fileName, filterFile(QStringLiteral("a甲")));
    EXPECT_TRUE(r.mustExist);
    EXPECT_FALSE(r.multiSelect);
    EXPECT_EQ(r.defaultExt, QStringLiteral("txt"));
    EXPECT_EQ(r.filters, (QList<ui::FileFilter>{{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                                                {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}}));
    EXPECT_EQ(w.rowCount(), 1);

    // A name already in the box: the rows are added, duplicates refused, no switch.
    dlg.queueOpen(QStringList{filterFile(QStringLiteral("b乙"))});
    // The file's two rows count as one import because [胜] with 5,8 is already in the list. The new
    // row goes to the end.
    w.mnuQuickFilterOpen();
    EXPECT_EQ(w.panel1(), QStringLiteral("导入并添加过滤条件：1条。"));
    EXPECT_EQ(rowKeys(w), (QStringList{QStringLiteral("保留|[胜]|5,8"), QStringLiteral("保留|[平]|1,2")}));
    EXPECT_EQ(w.currentFile(), QStringLiteral("a甲"));
    EXPECT_FALSE(w.changed());

    // Nothing usable: the count is 0 and the name box stays; the path is offered next time.
    dlg.queueOpen(QStringList{outside + QStringLiteral("none.txt")});
    w.mnuQuickFilterOpen();
    EXPECT_EQ(w.panel1(), QStringLiteral("导入并添加过滤条件：0条。"));
    // The box has shown b乙 since the previous open, which picked that entry but left a甲 as the
    // current file.
    EXPECT_EQ(w.cboName->currentText(), QStringLiteral("b乙"));
    // No answer is queued, so this dialog is cancelled; it is opened only to see which path it
    // offers.
    w.mnuQuickFilterOpen();
    EXPECT_EQ(dlg.openRequests.last().fileName, outside + QStringLiteral("none.txt"));

    // A new name: it is taken into the box and the window switches to that file.
    dlg.queueOpen(QStringList{outside + QStringLiteral("x.txt")});
    w.mnuQuickFilterOpen();
    EXPECT_EQ(w.panel1(), QStringLiteral("导入并添加过滤条件：2条。"));
    EXPECT_EQ(w.cboName->currentText(), outside + QStringLiteral("x.txt"));
    EXPECT_EQ(w.currentFile(), outside + QStringLiteral("x.txt"));
    // Switching replaces the list with the contents of the new file: neither the row of a甲 nor the
    // one imported from b乙 may remain.
    EXPECT_EQ(rowKeys(w), (QStringList{QStringLiteral("保留|[负]|0,3"), QStringLiteral("滤除|[#]|1,2")}));
    EXPECT_FALSE(w.rowChecked(1));
    EXPECT_FALSE(w.changed());
}

TEST(FilterAListPanel, BrowseAndSaveAsOfferNamesAndTakeTheChoice) {
    resetFilterWindowState();
    ASSERT_TRUE(writeFilterFile(QStringLiteral("a甲"), QStringLiteral("{保留}[胜]=5,8\r\n")));
    ui::ScriptedDialogService dlg;
    frmFilterA w(nullptr);
    const QString mine = app::FilterFolder() + QStringLiteral("我的过滤条件.txt");
    const QString existing = filterFile(QStringLiteral("a甲"));
    struct Offer {
        QString name, offered;
    };
    // An existing file is offered by its full path whether the box holds its short name or its
    // path. A blank name or a path into a missing folder falls back to the default name in the
    // filter folder. A new plain name is trimmed and gets folder and extension.
    const QList<Offer> offers = {
        {QStringLiteral("a甲"), existing},
        {existing, existing},
        {QString(), mine},
        {QStringLiteral("  "), mine},
        {QStringLiteral("/no/such/x.txt"), mine},
        {QStringLiteral("新 "), filterFile(QStringLiteral("新"))},
    };
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.name.toStdString());
        w.cboName->setEditText(o.name);
        // The argument is the state of the modifier keys, and 0 means none is held. With no answer
        // queued both dialogs are cancelled, so each leaves one request and the name box keeps its
        // text for the next check.
        w.cmdBrowseMouseUp(0);
        w.mnuQuickFilterSaveAs();
        ASSERT_EQ(dlg.saveRequests.size(), 2);
        for (const ui::FileDialogRequest& r : dlg.saveRequests) {
            EXPECT_EQ(r.fileName, o.offered);
            EXPECT_EQ(r.title, QStringLiteral("媒体过滤条件保存为"));
            EXPECT_EQ(r.filters[1].description, QStringLiteral("所有文件 (*.*)"));
            EXPECT_EQ(r.defaultExt, QStringLiteral("txt"));
        }
        EXPECT_FALSE(dlg.saveRequests[0].overwritePrompt);  // browsing writes nothing
        EXPECT_TRUE(dlg.saveRequests[1].overwritePrompt);
        // Cleared so that in the next case browsing is again request 0 and saving request 1.
        dlg.saveRequests.clear();
    }

    // Browsing takes the name only: the window switches, but no file is written.
    w.cboName->setEditText(QStringLiteral("a甲"));
    dlg.queueSave(filterFile(QStringLiteral("浏览")));
    w.cmdBrowseMouseUp(2);  // Ctrl is not Shift
    EXPECT_EQ(w.cboName->currentText(), QStringLiteral("浏览"));
    // The chosen file lies in the filter folder, so it enters the box by its short name, as the
    // last entry.
    EXPECT_EQ(w.cboName->itemText(w.cboName->count() - 1), QStringLiteral("浏览"));
    EXPECT_FALSE(QFile::exists(filterFile(QStringLiteral("浏览"))));
    EXPECT_EQ(w.rowCount(), 1);  // no such file: the rows stay

    // Save as writes the list and makes the file the current one.
    w.chkSelect->setChecked(false);
    dlg.queueSave(filterFile(QStringLiteral("另存")));
    w.mnuQuickFilterSaveAs();
    EXPECT_EQ(w.panel1(), QStringLiteral("保存过滤条件：1条。"));
    // With selecting switched off and no sort text loaded from the file, nothing follows the
    // condition, not even the empty separator line.
    EXPECT_EQ(text::readText(filterFile(QStringLiteral("另存"))), QStringLiteral("{保留}[胜]=5,8\r\n"));
    EXPECT_EQ(w.cboName->currentText(), QStringLiteral("另存"));
    EXPECT_EQ(w.currentFile(), QStringLiteral("另存"));
    EXPECT_FALSE(w.changed());

    // A path that cannot be written is reported as a failure and the change stays pending.
    ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[平]=1,2")));
    // Selecting all marks the list as changed, so the final check shows that the failed save did
    // not clear the mark.
    w.mnuQuickFilterSelectAll();
    dlg.queueSave(testing_support::programFolder() + QStringLiteral("无此目录/y.txt"));
    w.mnuQuickFilterSaveAs();
    EXPECT_TRUE(w.panel1().startsWith(QStringLiteral("保存过滤条件失败"))) << w.panel1().toStdString();
    EXPECT_TRUE(w.changed());
}

TEST(FilterAListPanel, DoubleClickShowsTheRowInTheEditor) {
    resetFilterWindowState();
    // Remembered ranges of the names must not replace the row's own range.
    settings::SaveSetting(QStringLiteral("FilterA_txtRange_9"), QStringLiteral("3,4"));
    // The saved ranges belong to indexes 9 and 24, both of which occur in the cases below. If
    // picking the name restored them last, the first case would show 3,4 and not its own 2,4.
    settings::SaveSetting(QStringLiteral("FilterA_txtRange_24"), QStringLiteral("1,1"));
    frmFilterA w(nullptr);
    struct Case {
        QString line;
        int index;
        bool remove;
        QString field;  // the main field's text
        int match;      // -1: not checked
        int map;        // -1: not checked
    };
    // Each line is paired with the editor state it should produce. The match numbers follow the
    // tags: 0 for 精确, 2 for 反向, 3 for 相似. The first line, for example, gives index 9, remove on,
    // games 1-5, match 0 and map off.
    const QList<Case> cases = {
        {QStringLiteral("{滤除}[胜][1-5][精确]=2,4"), 9, true, QStringLiteral("1-5"), 0, 0},
        {QStringLiteral("{保留}[胜平负][反向]=1,3"), 15, false, QString(), 2, 0},
        {QStringLiteral("{保留}[媒体注数][赔率顺序][1-9]=128,512"), 2, false, QStringLiteral("1-9"), -1, 1},
        {QStringLiteral("{保留}[媒体作者]=张.*"), 1, false, QString(), -1, -1},
        {QStringLiteral("3-1-0-3-3-3-3-3-3-3-3-3-3-3,10,14"), 24, false,
         QStringLiteral("3-1-0-3-3-3-3-3-3-3-3-3-3-3"), -1, -1},
        {QStringLiteral("{滤除}[3-1-0-3-3-3-3-3-3-3-3-3-3-1][相似]=2,5"), 24, true,
         QStringLiteral("3-1-0-3-3-3-3-3-3-3-3-3-3-1"), 3, 0},
        {QStringLiteral("{保留}Amount < 500"), 26, false, QStringLiteral("Amount < 500"), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Start the editor from another name and style.
        w.cboFilter->setCurrentIndex(5);
        w.cboFilterClick(5);
        // The style is set to the opposite of the row's, and the games box gets a 9, so loading
        // has to change both. A leftover 9 would show in the 胜平负 case, which expects an empty box.
        w.optStyle[c.remove ? 0 : 1]->setChecked(true);
        w.txtGames->setText(QStringLiteral("9"));
        ASSERT_TRUE(addLine(w, c.line));
        const int row = w.rowCount() - 1;
        w.selectRow(row);
        w.lvwFilterDblClick();
        EXPECT_EQ(w.cboFilter->currentIndex(), c.index);
        EXPECT_EQ(w.optStyle[1]->isChecked(), c.remove);
        EXPECT_EQ(w.txtRange->text(), w.rowText(row, 3));
        // The main field depends on the index: 24 uses the combination box, 25 and above the
        // expression box, 2 to 23 the games box. Index 1 has no field of its own to check here.
        if (c.index == 24)
            EXPECT_EQ(w.txtCombo->text(), c.field);
        else if (c.index >= 25)
            EXPECT_EQ(w.txtExpress->text(), c.field);
        else if (c.index >= 2)
            EXPECT_EQ(w.txtGames->text(), c.field);
        if (c.match >= 0) EXPECT_TRUE(w.optMatch[c.match]->isChecked());
        if (c.map >= 0) EXPECT_EQ(w.chkMap->isChecked(), c.map == 1);
        // The editor now composes the row itself: adding it again is refused as a duplicate.
        w.cmdAdd2List();
        // The refusal is the proof of the round trip: what the editor composes has the same style,
        // main part and range as the row it was loaded from.
        EXPECT_EQ(w.panel1(), QStringLiteral("该过滤条件已存在于列表中，请勿重复添加。"));
    }

    // The mouse on the list: a click selects the row for 替 换, a double click loads it.
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[负][2-4]=1,2")));
    const int row = w.rowCount() - 1;
    w.lvwFilter->scrollToBottom();
    // The centre of the cell is in viewport coordinates and depends on the layout, so the window
    // is sized, shown and scrolled to the end first. The events then go to the viewport, where an
    // item view receives its mouse input.
    const QPointF p = w.lvwFilter->visualRect(w.lvwFilter->model()->index(row, 2)).center();
    QWidget* vp = w.lvwFilter->viewport();
    // Sends one left-button event at that point. The held buttons are passed separately because a
    // release reports none.
    auto send = [vp, p](QEvent::Type t, Qt::MouseButtons held) {
        QMouseEvent e(t, p, vp->mapToGlobal(p), Qt::LeftButton, held, {});
        QApplication::sendEvent(vp, &e);
    };
    // The selection is dropped first, so the enabled replace button can only come from the click.
    // The events then follow Qt's order for a double click: press, release, double click, release.
    w.selectRow(-1);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_TRUE(w.cmdReplaceButton->isEnabled());
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(w.cboFilter->currentIndex(), 11);
    EXPECT_EQ(w.txtGames->text(), QStringLiteral("2-4"));
    EXPECT_EQ(w.txtRange->text(), QStringLiteral("1,2"));
}

TEST(FilterAListPanel, CalcFillsValueAndVerdictColumns) {
    resetFilterWindowState();
    // The first medium has four bets and allows a draw in its first two games; the second is one
    // bet with no draw. That is enough to turn the verdicts of the two checked rows.
    MediaSet set({"33111111111111", "11111111111111"});
    frmFilterA w(&set.rec);
    ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[媒体注数]=1,3")));
    ASSERT_TRUE(addLine(w, QStringLiteral("{滤除}[平]=1,14")));
    ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[媒体注数]=5,10"), false));
    // The line in the editor is separate from the list: its range 1,2 decides the mark in the
    // panel text, while the rows are judged by their own ranges.
    w.cboFilter->setCurrentIndex(2);
    w.cboFilterClick(2);
    w.txtGames->clear();
    w.txtRange->setText(QStringLiteral("1,2"));

    w.cmdCalc();  // no current media: nothing is filled
    EXPECT_EQ(column(w, 4), (QStringList{QString(), QString(), QString()}));

    set.ws.ItemClick(2);  // a single bet of home wins
    w.cmdCalc();
    EXPECT_EQ(w.panel1(), QStringLiteral("计算结果：1 √"));
    // The single bet gives 1, 0 and 1. 1 lies in 1,3, so the first row keeps it. 0 draws lie
    // outside 1,14, so the removing row lets it pass. 1 is not in 5,10, so the third row fails.
    EXPECT_EQ(column(w, 4), (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(column(w, 5), (QStringList{QStringLiteral("√"), QStringLiteral("√"), QStringLiteral("×")}));
    EXPECT_EQ(w.lblEval->text(), QStringLiteral("√"));  // the unchecked row does not count

    set.ws.ItemClick(1);  // four bets, two draws
    w.cmdCalc();
    EXPECT_EQ(w.panel1(), QStringLiteral("计算结果：4 ×"));
    EXPECT_EQ(column(w, 4), (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("4")}));
    // Four bets miss 1,3 and 5,10. The two draws do lie in 1,14, but that row removes what
    // matches, so its verdict is negative too.
    EXPECT_EQ(column(w, 5), (QStringList{QStringLiteral("×"), QStringLiteral("×"), QStringLiteral("×")}));
    EXPECT_EQ(w.lblEval->text(), QStringLiteral("×"));

    // A line the editor cannot compose leaves the columns as they were.
    set.ws.ItemClick(2);
    // The current medium has just been changed to the single bet, so a recalculated list would
    // show 1, 0 and 1 again. The old 4, 2 and 4 prove that the error stopped the work before it
    // reached the rows.
    w.cboFilter->setCurrentIndex(24);
    w.cboFilterClick(24);
    w.txtCombo->setText(QStringLiteral("3-3"));
    w.cmdCalc();
    EXPECT_EQ(w.panel1(), QStringLiteral("复式格式错误。"));
    EXPECT_EQ(column(w, 4), (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("4")}));

    // Replacing a row keeps its value and verdict.
    w.cboFilter->setCurrentIndex(2);
    w.cboFilterClick(2);
    w.txtGames->clear();
    w.txtRange->setText(QStringLiteral("2,3"));
    // The range changes from 1,3 to 2,3, but the value and verdict columns are not calculated
    // again until the next calculation.
    w.selectRow(0);
    w.cmdReplace();
    EXPECT_EQ(w.rowKey(0), QStringLiteral("保留|[媒体注数]|2,3"));
    EXPECT_EQ(w.rowText(0, 4), QStringLiteral("4"));
    EXPECT_EQ(w.rowText(0, 5), QStringLiteral("×"));

    // Loading a file clears the result label.
    ASSERT_TRUE(writeFilterFile(QStringLiteral("c丙"), QStringLiteral("{保留}[胜]=5,8\r\n")));
    w.LoadConditionFile(filterFile(QStringLiteral("c丙")), true);
    EXPECT_EQ(w.lblEval->text(), QString());
}

TEST(FilterAListPanel, MouseUpButtonsShiftSummariesAndCtrlS) {
    resetFilterWindowState();
    ASSERT_TRUE(
        writeFilterFile(QStringLiteral("a甲"),
                        QStringLiteral("{保留}[胜]=5,8\r\n{保留}[平]=1,2\t0\r\n\r\n排序：[负]=\t降序\r\n"
                                       "选取：0，50\r\n")));
    // Kept for a later comparison, which shows that the summaries wrote nothing to the file.
    const QString original = text::readText(filterFile(QStringLiteral("a甲")));
    ui::ScriptedDialogService dlg;
    frmFilterA w(nullptr);
    w.show();
    ASSERT_EQ(w.rowCount(), 2);

    // Shift alone on "...": the summary of the checked rows and the row's settings.
    mouseClick(w.cmdBrowseButton, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(dlg.messages.size(), 1);
    // The count takes checked rows only, and 平 is unchecked. The select numbers were read from a
    // line with a full-width comma.
    EXPECT_EQ(dlg.messages[0].text, QStringLiteral("Count = 1\r\nExpress = [负]=\r\nSelect = 0 , 50"));
    EXPECT_EQ(dlg.messages[0].title, QStringLiteral("QuarnelbyCenter"));
    EXPECT_EQ(dlg.messages[0].style, int(ui::kOkOnly));
    EXPECT_TRUE(dlg.saveRequests.isEmpty());

    // Shift alone on 保 存: the summary of the file as the batch tools read it; nothing saved.
    w.mnuQuickFilterSelectAll();
    mouseClick(w.cmdSaveButton, Qt::RightButton, Qt::ShiftModifier);
    // The count is still 1 although both rows are now checked in the window: this summary comes
    // from the saved file and not from the list.
    EXPECT_EQ(dlg.messages.last().text, QStringLiteral("Count = 1\r\nExpress = [负]=\r\nSelect = 0 , 50"));
    w.cboName->setEditText(QStringLiteral("不存在"));
    mouseClick(w.cmdSaveButton, Qt::LeftButton, Qt::ShiftModifier);
    // A file that does not exist gives zeros and an empty expression, and asking for it must not
    // create it.
    EXPECT_EQ(dlg.messages.last().text, QStringLiteral("Count = 0\r\nExpress = \r\nSelect = 0 , 0"));
    EXPECT_FALSE(QFile::exists(filterFile(QStringLiteral("不存在"))));
    EXPECT_EQ(text::readText(filterFile(QStringLiteral("a甲"))), original);
    EXPECT_EQ(dlg.messages.size(), 3);

    // Shift with Ctrl is no summary: the release saves.
    w.cboName->setEditText(QStringLiteral("a甲"));
    mouseClick(w.cmdSaveButton, Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(dlg.messages.size(), 3);
    EXPECT_EQ(w.panel1(), QStringLiteral("保存过滤条件：2条。"));
    EXPECT_FALSE(w.changed());

    // The editor's buttons act on any button's release, never from the keyboard.
    w.cboFilter->setCurrentIndex(11);
    w.cboFilterClick(11);
    w.txtGames->clear();
    // A push button would normally react to the space bar. This one listens for mouse releases, so
    // the key must add no row.
    keyClick(w.cmdAddButton, Qt::Key_Space);
    EXPECT_EQ(w.rowCount(), 2);
    mouseClick(w.cmdAddButton, Qt::RightButton);
    EXPECT_EQ(w.rowCount(), 3);
    EXPECT_TRUE(w.changed());

    // Ctrl+S from the list saves; Ctrl+Shift+S does nothing.
    keyClick(w.lvwFilter, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.changed());
    // The message of the earlier add is still in the panel, a second sign that the shortcut with
    // Shift did nothing.
    EXPECT_EQ(w.panel1(), QStringLiteral("添加过滤条件：1条。"));
    keyClick(w.lvwFilter, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(w.panel1(), QStringLiteral("保存过滤条件：3条。"));
    // 平 has lost its tab and 0 because all rows were checked before, and 负 carries the range
    // template of its name, 5,8. Only the start is compared, since the select line comes after it.
    EXPECT_TRUE(text::readText(filterFile(QStringLiteral("a甲")))
                    .startsWith(QStringLiteral(
                        "{保留}[胜]=5,8\r\n{保留}[平]=1,2\r\n{保留}[负]=5,8\r\n\r\n排序：[负]=\t降序\r\n")));
    w.close();
}

TEST(FilterAListPanel, SortBoxRemembersATypedText) {
    resetFilterWindowState();
    frmFilterA w(nullptr);
    ASSERT_EQ(w.cboSort->count(), 22);
    w.cboSort->setEditText(QStringLiteral("[胜]="));  // one of the defaults
    w.cboSortLostFocus();
    EXPECT_EQ(w.cboSort->count(), 22);
    w.cboSort->setEditText(QStringLiteral("[胜][1-3]="));
    w.cboSortLostFocus();
    // Leaving the box a second time with the same text must not add it again.
    w.cboSortLostFocus();
    ASSERT_EQ(w.cboSort->count(), 23);
    // The 22 defaults take the places 0 to 21, so the typed text becomes entry 22 and is the one
    // now selected.
    EXPECT_EQ(w.cboSort->currentIndex(), 22);
    EXPECT_TRUE(w.changed());
    w.close();
    // The list is written when the window closes, in box order, so the typed text follows the last
    // default.
    EXPECT_TRUE(text::readText(app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt"))
                    .endsWith(QStringLiteral("[首次末]=\r\n[胜][1-3]=\r\n")));
}

// The name and sort boxes' lists that the window writes when it closes: on a full disk each
// is said in the main window's status bar with its file and the reason; the old files stay.
TEST(FilterAListPanel, BoxListsThatCannotBeWrittenWhenTheWindowClosesAreSaid) {
    resetFilterWindowState();
    const QString names = app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt");
    const QString sorts = app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt");
    ASSERT_TRUE(text::writeTextAtomic(sorts, QStringLiteral("[胜]=\r\n")));
    // The recording services stand in for the main window, whose status bar is the place left for
    // a message once this window is closing.
    MediaSet set({"33111111111111"});
    frmFilterA w(&set.rec);
    w.cboName->addItem(QStringLiteral("甲"));
    {
        // While the scope lives, writing a file whose path matches the last argument stops halfway
        // with the error for a full disk. Both list files match it, which gives the two failures
        // counted below.
        testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                              QStringLiteral("QuarnelbyCenter."));
        w.close();
        EXPECT_EQ(full.failed().size(), 2);
    }
    EXPECT_EQ(set.rec.panelText, QStringLiteral("过滤条件名称列表保存失败：") + names +
                                     QStringLiteral("（磁盘空间不足）；排序条件列表保存失败：") + sorts +
                                     QStringLiteral("（磁盘空间不足）"));
    // The name list did not exist before, so the half-written data may not leave a file behind
    // under its name.
    EXPECT_FALSE(QFile::exists(names));
    EXPECT_EQ(text::readText(sorts), QStringLiteral("[胜]=\r\n"));
}

TEST(FilterAListPanel, SelectNumbersTakeDigitsOnly) {
    resetFilterWindowState();
    frmFilterA w(nullptr);
    ASSERT_FALSE(w.changed());
    // Sends only the key press, with the character as text, straight to the box. The text is what
    // matters: the last refused key has the code of a comma but carries the full-width one.
    auto type = [](QLineEdit* e, int key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, {}, text);
        QApplication::sendEvent(e, &down);
    };
    for (QLineEdit* e : {w.txtFrom, w.txtSize}) {
        const QString before = e->text();
        type(e, Qt::Key_Minus, QStringLiteral("-"));
        type(e, Qt::Key_Period, QStringLiteral("."));
        type(e, Qt::Key_A, QStringLiteral("a"));
        type(e, Qt::Key_Comma, QStringLiteral("，"));
        EXPECT_EQ(e->text(), before);
        // Checked for the first box only, because the 7 typed there marks the window as changed
        // for the rest of the test.
        if (e == w.txtFrom) EXPECT_FALSE(w.changed());  // refused keys change nothing
        type(e, Qt::Key_7, QStringLiteral("7"));
        EXPECT_EQ(e->text(), before + QStringLiteral("7"));
        EXPECT_TRUE(w.changed());
        // Backspace carries no text, so a filter that looks for digits has to let it through as an
        // editing key.
        type(e, Qt::Key_Backspace, QString());
        EXPECT_EQ(e->text(), before);
    }
}

TEST(FilterAListPanel, NameListDropsMissingFilesAndAsksForThePreviousFile) {
    resetFilterWindowState();
    const QString side = app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt");
    ASSERT_TRUE(writeFilterFile(QStringLiteral("a甲"), QStringLiteral("{保留}[胜]=5,8\r\n")));
    // The list holds a name without a file, the same valid name twice, an empty line and a path
    // that does not exist. Only one a甲 may be left in the box.
    ASSERT_TRUE(
        text::writeTextAtomic(side, QStringLiteral("消失\r\na甲\r\n\r\na甲\r\n/no/such/file.txt\r\n")));
    ui::ScriptedDialogService dlg;
    {
        frmFilterA w(nullptr);
        ASSERT_EQ(w.cboName->count(), 1);
        EXPECT_EQ(w.currentFile(), QStringLiteral("a甲"));
        w.cboNameLostFocus();  // an entry of the box adds nothing
        EXPECT_EQ(w.cboName->count(), 1);

        w.mnuQuickFilterUnselectAll();  // a change
        w.cboName->setEditText(QStringLiteral("新名"));
        dlg.queueAnswer(ui::kNo);
        w.cboNameLostFocus();  // the switch asks first; no such file: the rows stay
        // The name is in the box by now, so the second call neither adds it nor asks again: two
        // entries and one message.
        w.cboNameLostFocus();
        EXPECT_EQ(w.cboName->count(), 2);
        // The new name has no file to load, so the rows stay, and the unsaved change still belongs
        // to a甲. That is why the question at closing names a甲 again.
        EXPECT_EQ(w.rowCount(), 1);
        ASSERT_EQ(dlg.messages.size(), 1);
        dlg.queueAnswer(ui::kYes);
        w.close();  // still offers the previous file
        ASSERT_EQ(dlg.messages.size(), 2);
        EXPECT_EQ(dlg.messages[0].text, QStringLiteral("过滤条件已更改，是否将更改保存到a甲中？"));
        EXPECT_EQ(dlg.messages[1].text, dlg.messages[0].text);
        EXPECT_EQ(dlg.messages[0].title, QStringLiteral("Quarnelby提示"));
    }
    EXPECT_EQ(text::readText(filterFile(QStringLiteral("a甲"))), QStringLiteral("{保留}[胜]=5,8\t0\r\n"));
    // 新名 is written although it has no file yet: missing files are dropped when the list is read,
    // not when it is written.
    EXPECT_EQ(text::readText(side), QStringLiteral("a甲\r\n新名\r\n"));

    // No side file and no condition file: closing leaves no side file.
    resetFilterWindowState();
    ASSERT_TRUE(text::writeTextAtomic(side, QStringLiteral("消失\r\n")));
    {
        frmFilterA w(nullptr);
        EXPECT_EQ(w.cboName->count(), 0);
        w.close();
    }
    // An empty box means the list file is removed at closing, not left with its stale name.
    EXPECT_FALSE(QFile::exists(side));
}

TEST(FilterAListPanel, FilterNowButtonKillsTheMediaOutsideTheLine) {
    resetFilterWindowState();
    MediaSet set({"33111111111111", "11111111111111", "37111111111111", "31111111111111"});
    frmFilterA w(&set.rec);
    QPushButton* now = nullptr;
    // The button is looked up by its caption among the window's children, and the assertion below
    // stops the test if the caption ever changes.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("立即过滤")) now = b;
    ASSERT_NE(now, nullptr);
    w.cboFilter->setCurrentIndex(2);
    w.cboFilterClick(2);
    w.txtGames->clear();
    w.txtRange->setText(QStringLiteral("1，3"));
    keyClick(now, Qt::Key_Space);  // an ordinary click, so the keyboard works too
    std::vector<bool> killed;
    for (int i = 1; i <= set.ws.Count(); ++i) killed.push_back(set.ws.Item(i).Killed());
    // The bets are 4, 1, 6 and 2. The range, typed with a full-width comma, is read as 1,3, so the
    // first and third are killed and two remain.
    EXPECT_EQ(killed, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(w.panel1(), QStringLiteral("媒体过滤完毕，总计滤掉：2条。"));
    EXPECT_EQ(set.ws.MediaCount(), 2);
    // The immediate run uses the line in the editor alone. It adds no row to the list and leaves
    // nothing to save.
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(w.rowCount(), 0);
    // The survivors pass: nothing more is killed.
    keyClick(now, Qt::Key_Space);
    EXPECT_EQ(w.panel1(), QStringLiteral("媒体过滤完毕，总计滤掉：0条。"));
    EXPECT_EQ(set.ws.MediaCount(), 2);
}

TEST(FilterAListPanel, ReturnInABoxAddsATypedEntryOnce) {
    resetFilterWindowState();
    frmFilterA w(nullptr);
    // An editable QComboBox can insert typed text by itself on Return, depending on its insert
    // policy. The exact counts show that this does not come on top of the window's own adding.
    auto typeReturn = [](QComboBox* box, const QString& text) {
        box->setEditText(text);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(box->lineEdit(), &down);
    };
    typeReturn(w.cboName, QStringLiteral("新条件"));
    EXPECT_EQ(w.cboName->count(), 1);
    typeReturn(w.cboSort, QStringLiteral("[胜][1-5]="));
    EXPECT_EQ(w.cboSort->count(), 23);
    typeReturn(w.cboFilter, QStringLiteral("无名"));
    // The condition names are a fixed list with the indexes 0 to 26, so a text that is none of
    // them must not become an entry.
    EXPECT_EQ(w.cboFilter->count(), 27);
}

TEST(FilterAListPanel, FailedSaveAtSwitchKeepsTheListAndAtCloseIsShown) {
    resetFilterWindowState();
    ASSERT_TRUE(writeFilterFile(QStringLiteral("a甲"), QStringLiteral("{保留}[胜]=5,8\r\n")));
    ASSERT_TRUE(writeFilterFile(QStringLiteral("b乙"), QStringLiteral("{保留}[平]=1,2\r\n")));
    ui::ScriptedDialogService dlg;
    {
        frmFilterA w(nullptr);
        ASSERT_EQ(w.currentFile(), QStringLiteral("a甲"));
        ASSERT_TRUE(addLine(w, QStringLiteral("{保留}[负]=0,3")));
        w.mnuQuickFilterSelectAll();
        // The loaded file can no longer be replaced: a folder holding a file took its name.
        ASSERT_TRUE(QFile::remove(filterFile(QStringLiteral("a甲"))));
        // A folder with a file in it cannot be overwritten by a save, so each attempt to write a甲
        // now fails.
        ASSERT_TRUE(QDir().mkpath(filterFile(QStringLiteral("a甲"))));
        ASSERT_TRUE(text::writeTextAtomic(filterFile(QStringLiteral("a甲")) + QStringLiteral("/keep"),
                                          QStringLiteral("x")));

        dlg.queueAnswer(ui::kYes);
        w.cboName->setCurrentIndex(1);
        w.cboNameClick(1);
        EXPECT_TRUE(w.panel1().startsWith(QStringLiteral("保存过滤条件失败"))) << w.panel1().toStdString();
        // The failed save calls off the switch: the current file and the box go back to a甲, and
        // both rows and the pending change survive for another attempt.
        EXPECT_EQ(w.currentFile(), QStringLiteral("a甲"));
        EXPECT_EQ(w.cboName->currentIndex(), 0);
        EXPECT_EQ(w.rowCount(), 2);
        EXPECT_TRUE(w.changed());

        dlg.queueAnswer(ui::kYes);
        w.close();
        // The three messages are the question at the switch, the question at closing and the
        // failure itself. At the switch the failure went to the panel, but at closing the panel
        // disappears with the window, so a message box has to say it.
        ASSERT_EQ(dlg.messages.size(), 3);
        EXPECT_TRUE(dlg.messages[2].text.startsWith(QStringLiteral("保存过滤条件失败")));
        EXPECT_EQ(dlg.messages[2].style, int(ui::kOkOnly | ui::kExclamation));
    }
    EXPECT_EQ(text::readText(filterFile(QStringLiteral("a甲")) + QStringLiteral("/keep")),
              QStringLiteral("x"));
    EXPECT_EQ(text::readText(filterFile(QStringLiteral("b乙"))), QStringLiteral("{保留}[平]=1,2\r\n"));
    // Removes the folder, which would otherwise stand in the way of any later test that writes a
    // condition file under this name.
    QDir(filterFile(QStringLiteral("a甲"))).removeRecursively();
}

TEST(FilterAListPanel, ListRunReportsWhatHappened) {
    resetFilterWindowState();
    {
        MediaSet none({});
        frmFilterA w(&none.rec);
        mouseClick(w.cmdFilterButton, Qt::RightButton);
        EXPECT_EQ(w.panel1(), QStringLiteral("尚未采集或导入媒体，无法过滤/选取。"));
    }
    MediaSet set({"33111111111111", "11111111111111", "37111111111111"});
    frmFilterA w(&set.rec);
    // Selecting is switched off because it alone would be enough for a run; with the list empty as
    // well, there is nothing to do.
    w.chkSelect->setChecked(false);
    mouseClick(w.cmdFilterButton, Qt::LeftButton);
    EXPECT_EQ(w.panel1(), QStringLiteral("过滤条件列表为空，或未设置选取条件。"));

    // No condition but a sort text: the set is ordered (descending bet counts).
    w.chkSort->setChecked(true);
    w.cboSort->setEditText(QStringLiteral("[媒体注数]="));
    w.optSort[1]->setChecked(true);
    mouseClick(w.cmdFilterButton, Qt::MiddleButton);
    EXPECT_EQ(w.panel1(), QStringLiteral("媒体过滤/选取完毕。"));
    std::vector<double> amounts;
    for (int i = 1; i <= set.ws.Count(); ++i) amounts.push_back(double(set.ws.Item(i).Amount()));
    // The media were added with 4, 1 and 6 bets. Sorting changes their order in the set itself and
    // removes none of them.
    EXPECT_EQ(amounts, (std::vector<double>{6, 4, 1}));

    // A condition that fails while it runs: the set stays and no completion is claimed.
    w.chkSort->setChecked(false);
    // After the sort the single bet is item 3. On it the line gives 1 / (1 - 4) < 0, a truth
    // value, so it is accepted into the list. The run then meets the medium with 4 bets, where the
    // divisor is 0.
    mediascript::ScriptEngine().bind(set.ws.Item(3));  // the line is tried on a single bet
    ASSERT_TRUE(addLine(w, QStringLiteral("{保留}1 / (Amount - 4) < 0")));
    mouseClick(w.cmdFilterButton, Qt::LeftButton);
    EXPECT_EQ(w.panel1(), QStringLiteral("媒体过滤/选取未完成，媒体列表未改动。"));
    // Also the medium with 6 bets is still there, although 1 / (6 - 4) < 0 is false for it: a run
    // that breaks off must not apply part of its result.
    EXPECT_EQ(set.ws.Count(), 3);
}

}  // namespace test_filter_list_panel
