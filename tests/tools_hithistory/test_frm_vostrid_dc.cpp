// The hit-history window: first opening and settings, side files at the first activation, the
// filter button, a run with the close box, 退 出 and Esc, the set-range editor, the exports
// through scripted dialogs and the table files of the four tabs.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "VostridFixture.h"
#include "formats/MediaLineParser.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "support/ClosesMeanwhile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "tools/hithistory/vostrid/frmVostridDC.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/SharedHold.h"
#include "tools/mediafilter/FilterFiles.h"
#include "uikit/FlexGrid.h"
#include "uikit/IssueSelectFile.h"
#include "workset/MediaWorkingSet.h"

namespace test_frm_vostrid_dc {

using hithistory::frmVostridDC;
using vostrid_fixture::HitItems;
using vostrid_fixture::MediaLine;

const char* const kVostridKeys[] = {
    "DC_txtMediaRoot",  "DC_txtIssue",       "DC_Position6",      "DC_opt14R9",       "DC_optIssue",
    "DC_optMethod",     "DC_chkFilter",      "DC_chkIssueLimit",  "DC_txtIssueLimit", "DC_chkMediaLimit",
    "DC_txtMediaLimit", "DC_FilterHitsFile", "DC_FilterDistFile", "DC_DistFile"};

void vostridType(QWidget* w, const QString& chars) {
    for (const QChar c : chars) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void vostridKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The close box: a close event from the window system.
void vostridCloseBox(QWidget& w) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    static_cast<QObject&>(w).event(&e);
}

class FrmVostridTest : public vostrid_fixture::VostridDataTest {
protected:
    void SetUp() override {
        VostridDataTest::SetUp();
        for (const char* k : kVostridKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(mediafilter::FilterSettingPath());
        QFile::remove(issueselect::RightFile());
        QFile::remove(authorFile());
        Put(2009001, QStringLiteral("a.txt"),
            {MediaLine(QStringLiteral("甲"), HitItems(kR1, 9)),
             MediaLine(QStringLiteral("乙"), HitItems(kR1, 12))});
        Put(2009002, QStringLiteral("a.txt"),
            {MediaLine(QStringLiteral("甲"), HitItems(kR2, 11)),
             MediaLine(QStringLiteral("乙"), HitItems(kR2, 5))});
        Put(2009003, QStringLiteral("b.txt"), {MediaLine(QStringLiteral("甲"), HitItems(kR3, 10))});
        main_.workingSet = &set_;
    }
    void TearDown() override {
        QFile::remove(mediafilter::FilterSettingPath());
        QFile::remove(authorFile());
        VostridDataTest::TearDown();
    }
    static QString authorFile() { return app::SideFile(QStringLiteral("Author.txt")); }
    void run(frmVostridDC& f, const QString& range = QStringLiteral("2009001-2009003")) {
        f.fraIssue->txtIssue->setText(range);
        f.cmdStat_MouseUp();
    }
    QString Out(const char* name) const { return root_ + QString::fromUtf8(name); }

    ui::ScriptedDialogService dlg_;
    RecordingMainServices main_;
    MediaWorkingSet set_;
};

TEST_F(FrmVostridTest, FirstOpeningSettingsAndTheirForms) {
    settings::SaveSetting(QStringLiteral("DC_Position6"), QStringLiteral("10~20~300"));
    settings::SaveSetting(QStringLiteral("DC_optMethod"), QStringLiteral("3"));
    {
        frmVostridDC f(&main_);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("媒体定制统计"));
        EXPECT_TRUE(f.opt14R9[0]->isChecked());
        EXPECT_TRUE(f.optMethod[0]->isChecked());
        EXPECT_FALSE(f.fraIssue->optIssue[0]->isChecked());
        EXPECT_FALSE(f.fraIssue->optIssue[1]->isChecked());
        EXPECT_FALSE(f.chkFilter->isChecked());
        EXPECT_FALSE(f.chkIssueLimit->isChecked());
        EXPECT_FALSE(f.chkMediaLimit->isChecked());
        EXPECT_EQ(f.txtIssueLimit->text(), QStringLiteral("10"));
        EXPECT_EQ(f.txtMediaLimit->text(), QStringLiteral("10"));
        EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008001-2008086"));
        EXPECT_EQ(f.fraIssue->cmdSelect->text(), QStringLiteral("期次选择"));
        EXPECT_EQ(f.txtMediaRoot->text(), app::StoreRoot());
        EXPECT_EQ(f.size(), QSize(1080, 640));  // three parts: the design size
        EXPECT_EQ(f.lblAuthorCount->text(), QStringLiteral("0"));
        // Key rules: digits only in the limits; digits, "-" and "," in the range.
        f.txtMediaLimit->clear();
        vostridType(f.txtMediaLimit, QStringLiteral("1a-2"));
        EXPECT_EQ(f.txtMediaLimit->text(), QStringLiteral("12"));
        f.fraIssue->txtIssue->clear();
        vostridType(f.fraIssue->txtIssue, QStringLiteral("2009001-x2009003"));
        EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2009001-2009003"));
        f.opt14R9[1]->setChecked(true);
        f.optMethod[2]->setChecked(true);
        f.chkIssueLimit->setChecked(true);
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_opt14R9")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_optIssue")), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_optMethod")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_chkIssueLimit")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_chkFilter")), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_txtMediaLimit")), QStringLiteral("12"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_txtIssue")), QStringLiteral("2009001-2009003"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_Position6")).split(QLatin1Char('~')).size(), 4);
    frmVostridDC g(&main_);
    EXPECT_TRUE(g.opt14R9[1]->isChecked());
    EXPECT_TRUE(g.optMethod[2]->isChecked());
    EXPECT_TRUE(g.fraIssue->optIssue[0]->isChecked());  // one option is restored from now on
    g.close();
}

TEST_F(FrmVostridTest, FirstActivationReadsTheSideFilesOnce) {
    ASSERT_TRUE(text::writeTextAtomic(authorFile(), QStringLiteral("甲\r\n乙\t0\r\n")));
    ASSERT_TRUE(
        text::writeTextAtomic(issueselect::RightFile(), QStringLiteral("2009002\tx\r\n2009003\ty\r\n")));
    frmVostridDC f(&main_);
    f.Form_Activate();
    EXPECT_EQ(f.authors().count(), 2);
    EXPECT_EQ(f.lblAuthorCount->text(), QStringLiteral("1"));
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("2期"));
    EXPECT_EQ(f.lblFilterCount->text(), QStringLiteral("0条"));
    ASSERT_TRUE(text::writeTextAtomic(authorFile(), QStringLiteral("丙\r\n")));
    f.Form_Activate();
    EXPECT_EQ(f.authors().count(), 2);
    // The filter dialog, also when cancelled, reloads the condition and its count.
    f.setFilterDialog([] {
        EXPECT_TRUE(
            text::writeTextAtomic(mediafilter::FilterSettingPath(), QStringLiteral("单注命中\t\t10,14\r\n")));
    });
    f.cmdFilter_Click();
    EXPECT_EQ(f.lblFilterCount->text(), QStringLiteral("1条"));
    f.setFilterDialog([] {});
    QFile::remove(mediafilter::FilterSettingPath());
    f.cmdFilter_Click();
    EXPECT_EQ(f.lblFilterCount->text(), QStringLiteral("0条"));
    f.authors().Clear();
    f.close();
    EXPECT_FALSE(QFileInfo::exists(authorFile()));  // an empty list deletes the file
}

TEST_F(FrmVostridTest, RunKeepsTheWindowOpenAndFillsTheDisplays) {
    frmVostridDC f(&main_);
    f.show();
    f.cmdDiff_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未进行媒体命中统计。"));
    f.cmdHit2Set_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未进行媒体命中统计。"));
    int turns = 0;
    f.onRunYield = [&] {
        ++turns;
        EXPECT_TRUE(f.busy());
        vostridCloseBox(f);
        f.cmdExit->click();
        f.cmdDiff_MouseUp();  // nothing while busy
        f.cmdStat_MouseUp();
        EXPECT_TRUE(f.isVisible());
    };
    run(f);
    EXPECT_EQ(turns, 6);  // three media files, the author pass and the two author summaries
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.busy());
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    EXPECT_EQ(f.grdHits->rows(), 7);
    EXPECT_EQ(f.grdHits->text(0, 1), QStringLiteral("甲"));
    EXPECT_EQ(f.grdHits->text(5, 1), QStringLiteral("9-11"));
    EXPECT_EQ(f.grdDist->rows(), 16);
    EXPECT_EQ(f.distModel()->count(), 7);  // three files, the empty row, three summary rows
    for (int r = 0; r < f.distModel()->count(); ++r) EXPECT_EQ(f.distModel()->row(r).icon, 10) << r;
    EXPECT_EQ(f.lblAuthorCount->text(), QStringLiteral("2"));
    EXPECT_EQ(model::CurrentIssueIndex(), 3);

    // Esc ends the next run after the file in hand.
    f.onRunYield = [&] { vostridKey(f.cmdStat, Qt::Key_Escape); };
    run(f);
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。（已停止）"));
    EXPECT_EQ(f.grdHits->text(2, 1), QStringLiteral("-"));  // 2009002 was not reached
    EXPECT_EQ(f.distModel()->count(), 5);
    f.onRunYield = nullptr;

    // The comparison against the clicked author.
    run(f);
    f.lvwAuthor_ItemClick(1);
    EXPECT_EQ(f.comparedAuthor(), QStringLiteral("乙"));
    f.cmdDiff_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中对比统计完毕。"));
    f.close();
}

TEST_F(FrmVostridTest, ComparisonShowsTheReferenceInTheTab) {
    frmVostridDC f(&main_);
    f.authors().AddAuthorItem(QStringLiteral("乙"), true);
    f.authors().AddAuthorItem(QStringLiteral("甲"), true);
    run(f);
    f.cmdDiff_MouseUp();
    EXPECT_EQ(main_.panelText,
              QStringLiteral("请在媒体作者列表中点击媒体名称，以便与其他媒体进行命中对比统计。"));
    f.lvwAuthor_ItemClick(0);
    f.cmdDiff_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中对比统计完毕。"));
    EXPECT_EQ(f.SSTab->currentIndex(), 2);
    EXPECT_EQ(f.SSTab->tabText(2), QStringLiteral("各媒体命中-乙命中"));
    ASSERT_EQ(f.grdDiff->rows(), 18);
    EXPECT_EQ(f.grdDiff->text(0, 1), QStringLiteral("甲"));
    // 甲 against 乙: 9 - 12 in 2009001, 11 - 5 in 2009002; 2009003 has no 乙.
    EXPECT_EQ(f.grdDiff->text(-3 + 9, 1), QStringLiteral("50.0%"));
    EXPECT_EQ(f.grdDiff->text(6 + 9, 1), QStringLiteral("50.0%"));
    EXPECT_EQ(f.grdDiff->text(9, 1), QStringLiteral("-"));
    f.close();
}

TEST_F(FrmVostridTest, SetRangeEditorAndTheExports) {
    frmVostridDC f(&main_);
    f.show();
    run(f);
    uikit::FlexGrid* g = f.grdHits;
    QLineEdit* input = g->editor();
    ASSERT_TRUE(input);
    g->setCurrentCell(6, 0);  // column 0 does not edit
    g->setCurrentCell(3, 1);  // nor another row
    EXPECT_NE(g->cellBackColor(3, 1), uikit::FlexGrid::kEditBack);
    g->setCurrentCell(6, 1);
    EXPECT_EQ(g->cellBackColor(6, 1), uikit::FlexGrid::kEditBack);
    EXPECT_EQ(g->cellForeColor(6, 1), uikit::FlexGrid::kEditFore);
    vostridType(input, QStringLiteral("8x-a12"));
    vostridKey(input, Qt::Key_Left);
    vostridKey(input, Qt::Key_Down);
    EXPECT_EQ(g->text(6, 1), QStringLiteral("8-12"));
    EXPECT_EQ(g->row(), 6);
    EXPECT_EQ(g->col(), 1);
    g->setCurrentCell(6, 2);
    EXPECT_EQ(g->cellBackColor(6, 1), frmVostridDC::InfoBackColor());

    // Kelvara export of the set range; the working set must hold media.
    f.cmdFactory_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("请将当期媒体数据导入到主窗口的媒体列表。"));
    const QString items = HitItems(kR1, 14);
    set_.AddMedia(formats::ParseMediaTextLine(MediaLine(QStringLiteral("甲"), items)));
    set_.AddMedia(formats::ParseMediaTextLine(MediaLine(QStringLiteral("乙"), items)));
    dlg_.queueSave(Out("k.txt"));
    f.cmdFactory_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("导出Kelvara媒体命中过滤条件：1条。"));
    EXPECT_EQ(text::readText(Out("k.txt")), items + QStringLiteral(",8,12  //甲\r\n"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_FilterHitsFile")), Out("k.txt"));
    dlg_.queueSave(Out("k2.txt"));
    f.cmdFactory_MouseUp(ui::kCtrlMask);  // the "命中范围" row
    EXPECT_EQ(main_.panelText, QStringLiteral("导出Kelvara媒体命中过滤条件：2条。"));
    f.cmdHit2Set_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体设置范围已重置为历史命中范围。"));
    EXPECT_EQ(g->text(6, 2), g->text(5, 2));
    dlg_.queueSave(Out("s.ymt"));
    f.cmdYmt_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("导出500wan超媒过滤条件：2条。"));
    dlg_.queueSave(Out("d.txt"));
    f.cmdDistFilter_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("导出Kelvara命中分布过滤条件：18条。"));
    EXPECT_TRUE(text::readText(Out("d.txt"))
                    .split(QStringLiteral("\r\n"))[16]
                    .startsWith(QStringLiteral("[赔率偏差]=")));
    f.close();
}

// The two exports of the set hand turns after their dialogs; a list emptied meanwhile writes
// nothing and says why, as an empty list does before the dialog.
TEST_F(FrmVostridTest, ExportsOfTheSetWriteNothingWhenTheListWasEmptiedAfterTheDialog) {
    frmVostridDC f(&main_);
    f.show();
    run(f);
    const QString items = HitItems(kR1, 14);
    struct Case {
        const char* file;
        bool ymt;
        const char* said;
    };
    for (const Case c : {Case{"k.txt", false, "请将当期媒体数据导入到主窗口的媒体列表。"},
                         Case{"s.ymt", true, "请从主窗口媒体列表导入当期媒体数据。"}}) {
        SCOPED_TRACE(c.file);
        set_.AddMedia(formats::ParseMediaTextLine(MediaLine(QStringLiteral("甲"), items)));
        dlg_.queueSave(Out(c.file));
        testing_support::AtFirstTurn clearAtTheTurn([&] { set_.MediaClearAll(); });
        if (c.ymt)
            f.cmdYmt_MouseUp(0);
        else
            f.cmdFactory_MouseUp(0);
        EXPECT_TRUE(clearAtTheTurn.fired());
        EXPECT_EQ(main_.panelText, QString::fromUtf8(c.said));
        EXPECT_FALSE(QFileInfo::exists(Out(c.file)));
    }
    f.close();
}

// The reset of the set ranges, the two exports of the set and the author export hand the
// message loop turns as they go; meanwhile the window is busy (the close box keeps it open)
// and the exports of the set hold the working set they read.
TEST_F(FrmVostridTest, ResetAndExportsHandOutTurnsUnderTheirHolds) {
    frmVostridDC f(&main_);
    f.show();
    run(f);
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    const QString items = HitItems(kR1, 14);
    for (int i = 0; i < 12; ++i)
        set_.AddMedia(formats::ParseMediaTextLine(
            MediaLine(i % 2 ? QStringLiteral("乙") : QStringLiteral("甲"), items)));
    QStringList turns;
    bool setHeld = true, readsTheSet = false;
    f.onRunYield = [&] {
        turns << main_.progressCaption + QLatin1Char(':') + QString::number(main_.progressValue);
        EXPECT_TRUE(f.busy());
        vostridCloseBox(f);
        EXPECT_TRUE(f.isVisible());
        if (readsTheSet) {
            const turns::Turn inside;  // as another window's command would ask
            setHeld = setHeld && !kit::Refusal(kit::Uses{kit::Shared::WorkingSet, &set_}).isEmpty();
        }
    };
    f.cmdHit2Set_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体设置范围已重置为历史命中范围。"));
    EXPECT_EQ(turns, QStringList{QStringLiteral("命中范围→设置范围:1")});
    turns.clear();
    readsTheSet = true;
    dlg_.queueSave(Out("k.txt"));
    f.cmdFactory_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("导出Kelvara媒体命中过滤条件：12条。"));
    EXPECT_EQ(turns, QStringList{QStringLiteral("导出Kelvara媒体命中过滤条件:1")});
    turns.clear();
    dlg_.queueSave(Out("s.ymt"));
    f.cmdYmt_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("导出500wan超媒过滤条件：12条。"));
    EXPECT_EQ(turns, (QStringList{QStringLiteral("导出500wan超媒:1"), QStringLiteral("导出500wan超媒:11")}));
    EXPECT_TRUE(setHeld);
    readsTheSet = false;
    turns.clear();
    dlg_.queueSave(Out("authors.txt"));
    f.cmdAuthorExport_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("导出媒体作者名称：2条。"));
    EXPECT_EQ(turns.size(), 1);
    EXPECT_EQ(text::readText(Out("authors.txt")), QStringLiteral("甲\r\n乙\r\n"));
    f.onRunYield = nullptr;
    EXPECT_FALSE(f.busy());
    f.close();
}

// The two turns after an export's dialog: the window is busy from them on, so a close then
// waits for the export instead of deleting the window under it.
TEST_F(FrmVostridTest, AWindowClosedInTheTurnsAfterAnExportsDialogStaysUntilItIsWritten) {
    const QString items = HitItems(kR1, 14);
    for (const bool ymt : {false, true}) {
        SCOPED_TRACE(ymt ? "ymt" : "kelvara");
        QPointer<frmVostridDC> f = new frmVostridDC(&main_);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        run(*f);
        ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
        set_.AddMedia(formats::ParseMediaTextLine(MediaLine(QStringLiteral("甲"), items)));
        dlg_.queueSave(Out(ymt ? "closed.ymt" : "closed.txt"));
        testing_support::ClosesMeanwhile closes;
        {
            testing_support::AtFirstTurn watch([&] { closes = testing_support::CloseBoxThenCloseByCode(f); });
            if (ymt)
                f->cmdYmt_MouseUp(0);
            else
                f->cmdFactory_MouseUp(0);
        }
        EXPECT_TRUE(closes.boxRefused);
        EXPECT_TRUE(closes.codeWaits);
        EXPECT_TRUE(main_.panelText.startsWith(ymt ? QStringLiteral("导出500wan超媒过滤条件：")
                                                   : QStringLiteral("导出Kelvara媒体命中过滤条件：")))
            << main_.panelText.toStdString();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(f);
        delete f.data();
    }
}

// The .ymt export and the author export start their dialogs from the file chosen last, also
// when no file of that name exists (an export that wrote no line leaves none).
TEST_F(FrmVostridTest, YmtAndAuthorExportsStartFromTheFileChosenLast) {
    frmVostridDC f(&main_);
    f.show();
    run(f);
    set_.AddMedia(formats::ParseMediaTextLine(MediaLine(QStringLiteral("丁"), HitItems(kR1, 14))));
    dlg_.queueSave(Out("none.ymt"));
    f.cmdYmt_MouseUp(0);
    ASSERT_EQ(main_.panelText, QStringLiteral("导出500wan超媒过滤条件：0条。"));
    ASSERT_FALSE(QFileInfo::exists(Out("none.ymt")));
    f.cmdYmt_MouseUp(0);  // cancelled
    EXPECT_EQ(dlg_.saveRequests.last().fileName, Out("none.ymt"));

    dlg_.queueSave(Out("authors.txt"));
    f.cmdAuthorExport_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("导出媒体作者名称：2条。"));
    ASSERT_TRUE(QFile::remove(Out("authors.txt")));
    f.cmdAuthorExport_MouseUp();  // cancelled
    EXPECT_EQ(dlg_.saveRequests.last().fileName, Out("authors.txt"));
    f.close();
}

// The author export does not wait for another operation of the window: pressed during a
// run's turn it writes the list at once.
TEST_F(FrmVostridTest, AuthorExportDuringARunWritesTheList) {
    frmVostridDC f(&main_);
    f.show();
    f.authors().AddTypedAuthors(QStringLiteral("甲、乙"));
    bool pressed = false;
    f.onRunYield = [&] {
        if (pressed) return;
        pressed = true;
        ASSERT_TRUE(f.busy());
        dlg_.queueSave(Out("during.txt"));
        f.cmdAuthorExport_MouseUp();
        EXPECT_EQ(main_.panelText, QStringLiteral("导出媒体作者名称：2条。"));
    };
    run(f);
    f.onRunYield = nullptr;
    EXPECT_TRUE(pressed);
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    EXPECT_EQ(text::readText(Out("during.txt")), QStringLiteral("甲\r\n乙\r\n"));
    f.close();
}

TEST_F(FrmVostridTest, TableFilesOfTheFourTabs) {
    frmVostridDC f(&main_);
    f.cmdHitsExport_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未进行媒体命中统计。"));
    f.cmdExportDist_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未进行媒体命中统计。"));
    f.cmdDiffExport_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未进行媒体命中分布对比统计。"));
    EXPECT_TRUE(dlg_.saveRequests.isEmpty());

    run(f);
    const hithistory::GridCells before = frmVostridDC::CellsOf(f.grdHits);
    dlg_.queueSave(Out("hits.txt"));
    f.cmdHitsExport_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体历史命中表格导出完毕。"));
    f.grdHits->clear();
    f.grdHits->setRows(1);
    dlg_.queueOpen(QStringList{Out("hits.txt")});
    f.cmdHitsImport_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("统计表格导入完毕。"));
    const hithistory::GridCells after = frmVostridDC::CellsOf(f.grdHits);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.cols, before.cols);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(f.grdHits->cellBackColor(6, 2), frmVostridDC::InfoBackColor());
    // The Kelvara export works on the imported table.
    set_.AddMedia(formats::ParseMediaTextLine(MediaLine(QStringLiteral("乙"), HitItems(kR1, 3))));
    dlg_.queueSave(Out("k.txt"));
    f.cmdFactory_MouseUp(ui::kShiftMask);
    EXPECT_EQ(main_.panelText, QStringLiteral("导出Kelvara媒体命中过滤条件：1条。"));

    dlg_.queueSave(Out("dist.txt"));
    f.cmdExportDist_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中分布数据保存完毕。"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("DC_DistFile")), Out("dist.txt"));
    dlg_.queueOpen(QStringList{Out("dist.txt")});
    f.cmdImportDist_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中分布统计结果导入完毕。"));
    EXPECT_EQ(f.distModel()->count(), 8);  // one more empty row
    EXPECT_EQ(dlg_.openRequests.back().fileName, Out("dist.txt"));
    f.close();
}

// The six grid buttons each remember their own last file: a table exported from a tab does
// not become the start of that tab's import dialog, nor of another tab's.
TEST_F(FrmVostridTest, EachGridButtonRemembersItsOwnFile) {
    frmVostridDC f(&main_);
    run(f);
    dlg_.queueSave(Out("hits.txt"));
    f.cmdHitsExport_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体历史命中表格导出完毕。"));
    dlg_.queueOpen(QStringList{Out("hits.txt")});
    f.cmdHitsImport_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("统计表格导入完毕。"));
    EXPECT_TRUE(dlg_.openRequests.back().fileName.isEmpty());
    dlg_.queueSave(Out("dist.txt"));
    f.cmdDistExport_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中分布比例表格导出完毕。"));
    EXPECT_TRUE(dlg_.saveRequests.back().fileName.isEmpty());
    dlg_.queueSave(Out("hits2.txt"));
    f.cmdHitsExport_MouseUp();
    EXPECT_EQ(dlg_.saveRequests.back().fileName, Out("hits.txt"));
    dlg_.queueOpen(QStringList{Out("dist.txt")});
    f.cmdHitsImport_MouseUp();
    EXPECT_EQ(dlg_.openRequests.back().fileName, Out("hits.txt"));
    dlg_.queueOpen(QStringList{Out("dist.txt")});
    f.cmdDistImport_MouseUp();
    EXPECT_TRUE(dlg_.openRequests.back().fileName.isEmpty());
    // An export starts from its last file also when that file is gone; an import drops it.
    ASSERT_TRUE(QFile::remove(Out("hits2.txt")));
    dlg_.queueSave(ui::FileDialogResult{});  // cancelled
    f.cmdHitsExport_MouseUp();
    EXPECT_EQ(dlg_.saveRequests.back().fileName, Out("hits2.txt"));
    ASSERT_TRUE(QFile::remove(Out("dist.txt")));
    dlg_.queueOpen(QStringList{Out("hits.txt")});
    f.cmdDistImport_MouseUp();
    EXPECT_TRUE(dlg_.openRequests.back().fileName.isEmpty());
    f.close();
}

// 期数不少于 and 条数不少于 ticked: a number beyond a Long ends the run with the overflow, before
// the scan, and the displays keep the last run's figures; it is never read as no minimum.
TEST_F(FrmVostridTest, MinimumsBeyondALongEndTheRun) {
    frmVostridDC f(&main_);
    const auto authorsShown = [&] {
        QStringList a;
        for (int c = 1; c < f.grdHits->cols(); ++c) a << f.grdHits->text(0, c);
        return a;
    };
    // The media count of the 最小值 row: the fewest media of the files at the media minimum.
    const auto fewestMedia = [&] {
        for (int r = 0; r < f.distModel()->count(); ++r)
            if (f.distModel()->row(r).texts.value(0) == QStringLiteral("最小值"))
                return f.distModel()->row(r).texts.value(1);
        return QStringLiteral("none");
    };
    // Each run records every author: the list is emptied first (a run fills an empty list).
    const auto runAll = [&] {
        f.authors().Clear();
        run(f);
    };
    f.chkIssueLimit->setChecked(true);
    f.txtIssueLimit->setText(QStringLiteral("3"));
    f.chkMediaLimit->setChecked(true);
    f.txtMediaLimit->setText(QStringLiteral("2"));
    runAll();
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    ASSERT_EQ(authorsShown(), QStringList{QStringLiteral("甲")});  // 乙 has media in two issues
    ASSERT_EQ(fewestMedia(), QStringLiteral("2"));                 // b.txt holds one media

    for (QLineEdit* box : {f.txtIssueLimit, f.txtMediaLimit})
        for (const char* value : {"99999999999", "-99999999999", "99999999999999999999"}) {
            const QString kept = box->text();
            box->setText(QString::fromLatin1(value));
            runAll();
            EXPECT_EQ(main_.panelText, QStringLiteral("溢出"))
                << box->objectName().toStdString() << " " << value;
            EXPECT_EQ(authorsShown(), QStringList{QStringLiteral("甲")}) << value;
            EXPECT_EQ(fewestMedia(), QStringLiteral("2")) << value;
            EXPECT_FALSE(f.busy());
            box->setText(kept);
        }
    // Not ticked, the boxes play no part.
    f.chkIssueLimit->setChecked(false);
    f.chkMediaLimit->setChecked(false);
    f.txtIssueLimit->setText(QStringLiteral("99999999999"));
    f.txtMediaLimit->setText(QStringLiteral("99999999999"));
    runAll();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    EXPECT_EQ(authorsShown(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(fewestMedia(), QStringLiteral("1"));
    f.close();
}

// 过滤 ticked: a condition file whose reading was cut by a number beyond a Long (the filter
// dialog writes bounds as typed) ends the run with the overflow, instead of scanning under the
// conditions read before the cut and saying the statistics are done; unticked, it plays no part.
TEST_F(FrmVostridTest, ConditionFileCutByAnOverflowEndsAFilteredRun) {
    frmVostridDC f(&main_);
    const auto authorsShown = [&] {
        QStringList a;
        for (int c = 1; c < f.grdHits->cols(); ++c) a << f.grdHits->text(0, c);
        return a;
    };
    const auto runWith = [&](const QString& conditions, bool ticked) {
        ASSERT_TRUE(text::writeTextAtomic(mediafilter::FilterSettingPath(), conditions));
        f.cmdFilter_Click();
        f.chkFilter->setChecked(ticked);
        f.authors().Clear();
        run(f);
    };
    runWith(QStringLiteral("媒体作者\t^甲$\r\n"), true);
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    ASSERT_EQ(authorsShown(), QStringList{QStringLiteral("甲")});

    const QString cut[] = {QStringLiteral("注数范围\t1,99999999999\r\n媒体作者\t^乙$\r\n"),
                           QStringLiteral("媒体作者\t^乙$\r\n胜局\t-99999999999\r\n")};
    for (const QString& conditions : cut) {
        runWith(conditions, true);
        EXPECT_TRUE(main_.panelText.startsWith(QStringLiteral("过滤条件文件第")))
            << main_.panelText.toStdString();
        EXPECT_TRUE(main_.panelText.contains(QStringLiteral("溢出"))) << main_.panelText.toStdString();
        EXPECT_EQ(authorsShown(), QStringList{QStringLiteral("甲")}) << conditions.toStdString();
        EXPECT_FALSE(f.busy());
    }
    runWith(cut[0], false);
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    EXPECT_EQ(authorsShown(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    f.close();
}

// The displays hand the message loop a turn as they fill, each after its first author (and
// every tenth after), with the bar moved to that author: the author summaries, the comparison's
// difference pass and the filling of its grid.
TEST_F(FrmVostridTest, SummariesAndComparisonYieldAsTheyFill) {
    Put(2009001, QStringLiteral("c.txt"), {MediaLine(QStringLiteral("丙"), HitItems(kR1, 7))});
    frmVostridDC f(&main_);
    QStringList turns;
    f.onRunYield = [&] {
        if (main_.progressCaption != QStringLiteral("媒体命中统计"))
            turns << main_.progressCaption + QLatin1Char(':') + QString::number(main_.progressValue);
    };
    run(f);
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。"));
    EXPECT_EQ(turns, (QStringList{QStringLiteral("显示统计结果:1"), QStringLiteral("显示统计结果:1")}));
    run(f);  // the comparison needs a run that started with checked authors
    turns.clear();
    f.lvwAuthor_ItemClick(0);
    ASSERT_FALSE(f.comparedAuthor().isEmpty());
    f.cmdDiff_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中对比统计完毕。"));
    EXPECT_EQ(turns,
              (QStringList{QStringLiteral("对比统计，计算差值:2"), QStringLiteral("对比统计，显示结果:2")}));
    EXPECT_EQ(f.grdDiff->cols(), 3);
    f.close();
}

TEST_F(FrmVostridTest, CommandsWithNothingToWorkOnSayWhy) {
    frmVostridDC f(&main_);
    ASSERT_EQ(f.authors().count(), 0);
    struct Case {
        const char* what;
        std::function<void()> click;
        const char* text;
    };
    const Case cases[] = {
        {"add without a name",
         [&] {
             f.txtAuthor->setText(QStringLiteral("   "));
             f.cmdAuthorAdd_MouseUp();
         },
         "尚未输入媒体作者名称。"},
        {"delete on an empty list", [&] { f.cmdAuthorDelete_Click(); }, "媒体作者列表为空。"},
        {"clear on an empty list", [&] { f.cmdAuthorClear_Click(); }, "媒体作者列表为空。"},
        {"export of an empty list", [&] { f.cmdAuthorExport_MouseUp(); }, "媒体作者列表为空，无法导出。"},
    };
    for (const Case& c : cases) {
        main_.panelText = QStringLiteral("-");
        c.click();
        EXPECT_EQ(main_.panelText, QString::fromUtf8(c.text)) << c.what;
    }
    EXPECT_TRUE(dlg_.saveRequests.isEmpty());
    EXPECT_EQ(f.authors().count(), 0);

    // A hit distribution read back from a file has no bounds: its conditions cannot be written.
    run(f);
    dlg_.queueSave(Out("dist.txt"));
    f.cmdExportDist_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("媒体命中分布数据保存完毕。"));
    f.close();
    frmVostridDC g(&main_);
    dlg_.queueOpen(QStringList{Out("dist.txt")});
    g.cmdImportDist_MouseUp();
    ASSERT_GT(g.distModel()->count(), 0);
    const qsizetype asked = dlg_.saveRequests.size();
    g.cmdDistFilter_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未进行媒体命中统计。"));
    EXPECT_EQ(dlg_.saveRequests.size(), asked);
    g.close();
}

}  // namespace test_frm_vostrid_dc
