// The issue selection dialog offscreen: adding by all, range and sequence, clearing, the
// r.issue file written on close and read back on the next opening, export and import.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "formats/IssueRefresh.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "tools/kit/RunScope.h"
#include "uikit/frmIssueSelect.h"

namespace test_issueselect_dialog {

using namespace issueselect;

namespace {
QList<IssueRow> upper() {
    return {MakeIssueRow(2004028, QStringLiteral("首"), 5, 8, 3, 2, 0),
            MakeIssueRow(2010001, QStringLiteral("英超"), 12.5, 9, 3, 1, 120),
            MakeIssueRow(2010002, QString(), 501, 6, 5, 2, 4000000),
            MakeIssueRow(2010003, QStringLiteral("意甲"), 20, 7, 4, 3, 77)};
}
QStringList issuesOf(const QList<IssueRow>& rows) {
    QStringList out;
    for (const IssueRow& r : rows) out << r[0];
    return out;
}
}  // namespace

TEST(IssueSelectDialog, AddRangesClearAndRoundTrip) {
    QFile::remove(RightFile());
    QFile::remove(LeftFile());
    QFile::remove(MoneyHistoryFile());
    settings::DeleteSetting(QStringLiteral("IS_ComboMoney"));
    settings::DeleteSetting(QStringLiteral("IS_ComboSequ"));
    RecordingMainServices rec;
    {
        frmIssueSelect d(&rec);
        EXPECT_EQ(d.cboMoney->currentText(), QStringLiteral("0-501"));
        // 2004027 is older than the first issue that may be chosen: it is listed above but
        // never enters the chosen list, whatever its prize or sequence.
        d.setLeftRows(upper() << MakeIssueRow(2004027, QStringLiteral("旧"), 15, 8, 3, 2, 0));
        EXPECT_EQ(d.leftRows()[2][1], QStringLiteral("未定义"));
        EXPECT_EQ(d.leftRows()[1][2], QStringLiteral(" 12.50"));
        EXPECT_EQ(d.leftRows()[1][6], QStringLiteral("    120"));
        EXPECT_FALSE(d.lvwLeft->topLevelItem(0)->icon(0).isNull());  // every row has the small icon

        for (const char* range : {"10-20", "20,10", "10%-20%"}) {
            d.cmdRightClearAll();
            d.cboMoney->setEditText(QString::fromUtf8(range));
            d.cmdAddMoney();
            EXPECT_EQ(issuesOf(d.rightRows()),
                      (QStringList{QStringLiteral("2010001"), QStringLiteral("2010003")}))
                << range;
        }
        EXPECT_EQ(rec.panelText, QStringLiteral("添加指定奖金范围的期次：2期。"));
        EXPECT_FALSE(d.lvwRight->topLevelItem(0)->icon(0).isNull());
        d.cboMoney->setEditText(QStringLiteral("300-"));
        d.cmdAddMoney();
        EXPECT_EQ(d.rightCount(), QStringLiteral("3"));  // 501 joins
        d.cmdAddAll();                                   // 2004028 joins, 2004027 never
        EXPECT_EQ(rec.panelText, QStringLiteral("添加期次：1期。"));
        d.cmdAddAll();
        EXPECT_EQ(rec.panelText, QStringLiteral("添加期次：0期。"));
        EXPECT_EQ(d.cboMoney->count(), 4);  // "10-20", "20,10", "10%-20%", "300-"

        d.cmdRightClearAll();
        d.cboSequ->setEditText(QStringLiteral("1-2-3"));  // no range: every row
        d.cmdAddSequ();
        EXPECT_EQ(d.rightCount(), QStringLiteral("4"));
        EXPECT_EQ(d.cboSequ->count(), 0);
        d.cmdRightClearAll();
        d.cboSequ->setEditText(QString());  // empty: only the rows without a sequence
        d.cmdAddSequ();
        EXPECT_EQ(issuesOf(d.rightRows()), QStringList{QStringLiteral("2004028")});
        d.cmdAddAll();
        d.sortColumn(true, 0);  // first click on 期号: descending
        EXPECT_EQ(d.rightRows().first()[0], QStringLiteral("2010003"));
        d.accept();
    }
    EXPECT_EQ(ReadChosenIssues(), (QList<int32_t>{2010003, 2010002, 2010001, 2004028}));
    {
        frmIssueSelect d(&rec);
        EXPECT_EQ(d.leftRows(), upper());  // the row of 2004027 is not read back
        EXPECT_EQ(d.rightRows().size(), 4);
        EXPECT_EQ(d.cboMoney->count(), 4);
        d.cmdRightClearAll();
        EXPECT_EQ(rec.panelText, QStringLiteral("清除期次：4期。"));
        d.close();
    }
    EXPECT_FALSE(QFile::exists(RightFile()));
    EXPECT_TRUE(ReadChosenIssues().isEmpty());
}

TEST(IssueSelectDialog, ExportAndImport) {
    QFile::remove(RightFile());
    ui::ScriptedDialogService dlg;
    ui::setDialogService(&dlg);
    RecordingMainServices rec;
    const QString path = app::AppFolder() + QStringLiteral("出.issue");
    {
        frmIssueSelect d(&rec);
        d.setLeftRows(upper());
        d.cmdAddAll();
        dlg.queueSave(path);
        d.cmdRightExport();
        EXPECT_EQ(rec.panelText, QStringLiteral("导出期次：4期。"));
        d.cmdRightClearAll();
        dlg.queueOpen(QStringList{path});
        d.cmdRightImport();
        EXPECT_EQ(rec.panelText, QStringLiteral("导入期次：4期。"));
        EXPECT_EQ(d.rightRows(), upper());
        d.close();
    }
    // The two dialogs' file types, as the dialog names them.
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_EQ(dlg.saveRequests[0].filters,
              (QList<ui::FileFilter>{{QStringLiteral("期号文件(*.issue)"), QStringLiteral("*.issue")},
                                     {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}}));
    ASSERT_EQ(dlg.openRequests.size(), 1);
    EXPECT_EQ(
        dlg.openRequests[0].filters,
        (QList<ui::FileFilter>{{QStringLiteral("期号文件(*.issue;*.txt)"), QStringLiteral("*.issue;*.txt")},
                               {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}}));
    ui::setDialogService(nullptr);
}

namespace {
// A press and release of one mouse button at a point of a widget.
void clickAt(QWidget* w, QPoint p, Qt::MouseButton b) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)), b, b, {});
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)), b, Qt::NoButton, {});
    QApplication::sendEvent(w, &up);
}
QPushButton* buttonNamed(QWidget* w, const QString& caption) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}
}  // namespace

TEST(IssueSelectDialog, HeaderClicksSortTheList) {
    QFile::remove(RightFile());
    QFile::remove(LeftFile());
    RecordingMainServices rec;
    frmIssueSelect d(&rec);
    d.resize(900, 600);
    d.show();
    d.setLeftRows(upper());
    QHeaderView* h = d.lvwLeft->header();
    auto clickHeader = [&](int column) {
        const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        clickAt(h->viewport(), p, Qt::LeftButton);
    };
    // Prize column: the blanks in front make the text order the value order.
    clickHeader(2);
    EXPECT_EQ(issuesOf(d.leftRows()), (QStringList{QStringLiteral("2004028"), QStringLiteral("2010001"),
                                                   QStringLiteral("2010003"), QStringLiteral("2010002")}));
    clickHeader(2);  // the same column again: reversed
    EXPECT_EQ(issuesOf(d.leftRows()), (QStringList{QStringLiteral("2010002"), QStringLiteral("2010003"),
                                                   QStringLiteral("2010001"), QStringLiteral("2004028")}));
    clickHeader(6);  // another column keeps the direction: descending sequence
    EXPECT_EQ(issuesOf(d.leftRows()), (QStringList{QStringLiteral("2010002"), QStringLiteral("2010001"),
                                                   QStringLiteral("2010003"), QStringLiteral("2004028")}));
    d.close();
}

TEST(IssueSelectDialog, RefreshRunsOnAnyMouseButtonRelease) {
    RecordingMainServices rec;
    frmIssueSelect d(&rec);
    QPushButton* refresh = buttonNamed(&d, QStringLiteral("刷 新"));
    ASSERT_NE(refresh, nullptr);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        rec.calls.clear();
        clickAt(refresh, QPoint(3, 3), b);
        EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:0:1:刷新并加载历史数据"))) << int(b);
    }
    d.close();
}

// The refresh over the bundled example issues: one row per issue with odds, results and
// prizes (2026004 has no result yet), its sequence from the sequence file or "      0".
TEST(IssueSelectDialog, RefreshListsTheDrawnIssues) {
    QTemporaryDir tmp;
    ASSERT_TRUE(testing_support::copyExamples(tmp.path()));
    app::SetStoreRoot(tmp.path() + QStringLiteral("/Media/"));
    model::ResetIssueTable();
    model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
    ASSERT_TRUE(text::writeTextAtomic(SequenceFile(),
                                      QStringLiteral("2026002\t 1234567\r\n2026003 x 88\r\n2026001 99")));
    RecordingMainServices rec;
    for (int32_t issue : model::IssueList()) rec.issues << QString::number(issue);
    ASSERT_EQ(rec.issues.size(), 4);
    {
        frmIssueSelect d(&rec);
        d.cmdRefresh();
        QStringList rows;
        for (const IssueRow& r : d.leftRows()) rows << r.join(QLatin1Char('|'));
        // No first prize won reads 501; the sequence line without a line end is not read.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("2026001|东陆联赛第1轮|501.00| 3| 7| 4|      0"),
                                     QStringLiteral("2026002|东陆联赛第2轮| 32.96| 7| 6| 0|1234567"),
                                     QStringLiteral("2026003|东陆联赛第3轮|501.00| 6| 4| 4|     88")}));
        EXPECT_EQ(d.leftCount(), QStringLiteral("3"));
        EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:4:1:刷新并加载历史数据")));
        EXPECT_EQ(rec.calls.last(), QStringLiteral("StopProgress"));
        EXPECT_EQ(rec.progressValue, 4);
        // The dialog's lists right-align the prize and count columns (3 to 7), in both lists.
        d.cmdAddAll();
        for (QTreeWidget* list : {d.lvwLeft, d.lvwRight}) {
            ASSERT_GT(list->topLevelItemCount(), 0);
            for (int c = 0; c < 7; ++c)
                EXPECT_EQ(list->topLevelItem(0)->textAlignment(c) & Qt::AlignHorizontal_Mask,
                          c >= 2 ? Qt::AlignRight : 0)
                    << c;
        }
        d.close();
    }
    QFile::remove(SequenceFile());
    model::ResetIssueTable();
    app::SetStoreRoot(QString());
}

// 刷 新 reloads the issue records whose files changed. In a turn of another window's run that
// holds the issue list it writes none of them: the run keeps reading the records it started
// with, the refusal names the run, the rows are listed from the records as they stand; the
// refresh after the run reads the changed file.
TEST(IssueSelectDialog, RefreshInATurnOfARunHoldingTheIssueListWritesNoRecord) {
    QTemporaryDir tmp;
    ASSERT_TRUE(testing_support::copyExamples(tmp.path()));
    app::SetStoreRoot(tmp.path() + QStringLiteral("/Media/"));
    model::ResetIssueTable();
    model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
    RecordingMainServices rec;
    for (int32_t issue : model::IssueList()) rec.issues << QString::number(issue);
    const auto rowsOf = [](const frmIssueSelect& d) {
        QStringList rows;
        for (const IssueRow& r : d.leftRows()) rows << r.join(QLatin1Char('|'));
        return rows;
    };
    {
        frmIssueSelect d(&rec);
        d.cmdRefresh();
        const QStringList rowsBefore = rowsOf(d);
        ASSERT_EQ(rowsBefore.size(), 3);
        const int32_t pos = model::IssuePosition(2026001);
        const std::vector<int32_t> results = model::RecordAt(pos)->Results;
        // A newer result file of the issue arrives on disk.
        const QString file = tmp.path() + QStringLiteral("/Media/toto-2026001/toto-2026001-result.txt");
        ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n\r\n"
                                                               "1,1,0,0,1,1,1,1\r\n")));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        f.close();
        QString said;
        QStringList rowsInTurn;
        {
            ui::ToolWindow window;
            window.setWindowTitle(QStringLiteral("读期次的运行"));
            kit::RunScope run(window, kit::Reporter{}, kit::Uses{kit::Shared::IssueTable});
            ASSERT_TRUE(run);
            testing_support::AtFirstTurn at([&] {
                d.cmdRefresh();
                said = rec.panelText;
                rowsInTurn = rowsOf(d);
            });
            ui::yield();
            ASSERT_TRUE(at.fired());
            EXPECT_EQ(model::RecordAt(pos)->Results, results);
        }
        EXPECT_EQ(said, QStringLiteral("「读期次的运行」正在使用期次列表，请等它完成后再试。"));
        EXPECT_EQ(rowsInTurn, rowsBefore);
        d.cmdRefresh();
        EXPECT_EQ(model::RecordAt(pos)->Results, std::vector<int32_t>(14, 0));
        d.close();
    }
    model::ResetIssueTable();
    app::SetStoreRoot(QString());
}

// Return in a range box neither lists the typed text (only 奖金↓ and 序列↓ list a range)
// nor presses a button of the dialog.
TEST(IssueSelectDialog, ReturnInARangeBoxDoesNothing) {
    QFile::remove(RightFile());
    QFile::remove(MoneyHistoryFile());
    QFile::remove(SequHistoryFile());
    RecordingMainServices rec;
    frmIssueSelect d(&rec);
    d.show();
    d.setLeftRows(upper());
    for (QComboBox* box : {d.cboMoney, d.cboSequ}) {
        box->setFocus();
        box->setEditText(QStringLiteral("1-2-3"));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(box->lineEdit(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(box->lineEdit(), &up);
        EXPECT_EQ(box->count(), 0);
        EXPECT_EQ(box->currentText(), QStringLiteral("1-2-3"));
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.rightCount(), QStringLiteral("0"));
    EXPECT_TRUE(rec.calls.isEmpty());
    d.close();
}

// 选定↓ copies the selected rows as they stand, also when the upper list (read from
// QuarnelbyCenter.l.issue without a repeat check) shows an issue twice.
TEST(IssueSelectDialog, AddSelectedCopiesTheSelectedRows) {
    QFile::remove(RightFile());
    QList<IssueRow> rows = upper();
    IssueRow again = rows[1];
    again[1] = QStringLiteral("英超重排");
    rows << again;
    RecordingMainServices rec;
    frmIssueSelect d(&rec);
    d.setLeftRows(rows);
    d.lvwLeft->topLevelItem(4)->setSelected(true);
    d.lvwLeft->topLevelItem(3)->setSelected(true);
    d.cmdAddSelected();
    EXPECT_EQ(d.rightRows(), (QList<IssueRow>{rows[3], again}));
    EXPECT_EQ(rec.panelText, QStringLiteral("添加期次：2期。"));
    d.lvwLeft->topLevelItem(1)->setSelected(true);
    d.cmdAddSelected();  // the same issue again: nothing added
    EXPECT_EQ(rec.panelText, QStringLiteral("添加期次：0期。"));
    EXPECT_EQ(d.rightCount(), QStringLiteral("2"));
    d.close();
}

// Typing in a range box keeps digits, ",", ".", "-" and editing keys and drops every other
// character, key by key: a text that came from the settings with "%" stays editable.
TEST(IssueSelectDialog, RangeBoxesTakeRangeKeysOnly) {
    settings::SaveSetting(QStringLiteral("IS_ComboMoney"), QStringLiteral("10%-20%"));
    RecordingMainServices rec;
    frmIssueSelect d(&rec);
    settings::DeleteSetting(QStringLiteral("IS_ComboMoney"));
    auto type = [](QComboBox* box, int key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, {}, text);
        QApplication::sendEvent(box->lineEdit(), &down);
    };
    ASSERT_EQ(d.cboMoney->currentText(), QStringLiteral("10%-20%"));
    d.cboMoney->lineEdit()->end(false);
    type(d.cboMoney, Qt::Key_5, QStringLiteral("5"));
    type(d.cboMoney, Qt::Key_A, QStringLiteral("a"));
    type(d.cboMoney, Qt::Key_Percent, QStringLiteral("%"));
    type(d.cboMoney, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(d.cboMoney->currentText(), QStringLiteral("10%-20%5"));
    type(d.cboMoney, Qt::Key_Backspace, QString());
    EXPECT_EQ(d.cboMoney->currentText(), QStringLiteral("10%-20%"));

    d.cboSequ->setEditText(QString());
    for (const char* ch : {"1", ",", "2", ".", "5", "-", "x", "，", "9"})
        type(d.cboSequ, 0, QString::fromUtf8(ch));
    EXPECT_EQ(d.cboSequ->currentText(), QStringLiteral("1,2.5-9"));
    // Ctrl+A stays an editing key also where the platform gives it the text "a".
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(d.cboSequ->lineEdit(), &selectAll);
    EXPECT_EQ(d.cboSequ->lineEdit()->selectedText(), QStringLiteral("1,2.5-9"));
    d.close();
}

// The upper list is not rebuilt when the dialog opens: an empty one stays empty (with the
// issue table holding drawn issues) until 刷 新, and a saved one is shown as it was left.
TEST(IssueSelectDialog, OpensWithWhatTheUpperListHeldUntilRefresh) {
    QTemporaryDir tmp;
    ASSERT_TRUE(testing_support::copyExamples(tmp.path()));
    app::SetStoreRoot(tmp.path() + QStringLiteral("/Media/"));
    model::ResetIssueTable();
    model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
    QFile::remove(LeftFile());
    QFile::remove(RightFile());
    QFile::remove(SequenceFile());
    RecordingMainServices rec;
    for (int32_t issue : model::IssueList()) rec.issues << QString::number(issue);
    ASSERT_EQ(rec.issues.size(), 4);
    {
        frmIssueSelect d(&rec);
        EXPECT_TRUE(d.leftRows().isEmpty());
        EXPECT_EQ(d.leftCount(), QStringLiteral("0"));
        EXPECT_FALSE(rec.calls.contains(QStringLiteral("StartProgress:4:1:刷新并加载历史数据")));
        d.cmdRefresh();
        EXPECT_EQ(issuesOf(d.leftRows()), (QStringList{QStringLiteral("2026001"), QStringLiteral("2026002"),
                                                       QStringLiteral("2026003")}));
        EXPECT_EQ(d.leftCount(), QStringLiteral("3"));
        d.close();
    }
    QFile::remove(LeftFile());
    ASSERT_TRUE(WriteIssueFile(LeftFile(), upper()));
    {
        frmIssueSelect d(&rec);
        EXPECT_EQ(d.leftRows(), upper());  // the row of 2004027 is not read back
        d.close();
    }
    QFile::remove(LeftFile());
    model::ResetIssueTable();
    app::SetStoreRoot(QString());
}

// The sequence box shows the whole default band "1-4782969", at the dialog's opening size and
// at the smallest size its layout allows.
TEST(IssueSelectDialog, SequenceBoxShowsTheWholeBand) {
    settings::DeleteSetting(QStringLiteral("IS_Position2"));
    settings::DeleteSetting(QStringLiteral("IS_ComboSequ"));
    RecordingMainServices rec;
    frmIssueSelect d(&rec);
    d.show();
    QApplication::processEvents();
    auto fits = [&](const QComboBox* box) {
        const QString band = QStringLiteral("1-4782969");
        const QLineEdit* e = box->lineEdit();
        // The line edit keeps a margin of 2 pixels on each side of its text.
        return e->width() >= e->fontMetrics().horizontalAdvance(band) + 4;
    };
    EXPECT_EQ(d.cboSequ->currentText(), QStringLiteral("1-4782969"));
    EXPECT_TRUE(fits(d.cboSequ)) << d.cboSequ->lineEdit()->width();
    d.resize(d.minimumSizeHint());
    QApplication::processEvents();
    EXPECT_TRUE(fits(d.cboSequ)) << d.cboSequ->lineEdit()->width();
    EXPECT_TRUE(fits(d.cboMoney)) << d.cboMoney->lineEdit()->width();
    d.close();
}

}  // namespace test_issueselect_dialog
