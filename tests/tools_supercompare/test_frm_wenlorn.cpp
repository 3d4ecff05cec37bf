// The Wenlorn media processing window offscreen: its first opening, the settings and
// placement kept between openings, stepping through a numbered series, the sort buttons and
// their captions, the slc rebuild, the keys of the lists, saving a block and the layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "SuperCompareFixture.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "support/ClosesMeanwhile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/supercompare/blockeditor/frmWenlorn.h"

namespace test_frm_wenlorn {

using supercompare::frmWenlorn;
using testing_support::child;

namespace {

const char* const kKeys[] = {
    "Wenlorn_txtFile",        "Wenlorn_chkSlc",         "Wenlorn_txtPercent", "Wenlorn_chkAuto",
    "Wenlorn_chkSortByCombo", "Wenlorn_txtDiff",        "Wenlorn_txtLimit",   "Wenlorn_optSort",
    "Wenlorn_chkIncreaseZsm", "Wenlorn_chkIncreaseZcp", "Wenlorn_chkZsm",     "Wenlorn_chkZcp",
    "Wenlorn_ZsmPara",        "Wenlorn_ZcpRange0",      "Wenlorn_ZcpRange1",  "Wenlorn_optZcpRange",
    "Wenlorn_ZcpBasic",       "Wenlorn_ZcpSuper",       "Wenlorn_txtFileZsm", "Wenlorn_txtFileZcp",
    "frmWenlorn_State",       "frmWenlorn_Position6"};

void freshStart() {
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

void set(const char* key, const QString& value) { settings::SaveSetting(QString::fromLatin1(key), value); }

// Ten one-bet media whose combination order is their number p (the first three matches
// spell p in base 3 as "0", "1", "3"); the file lists them so that the first six (the 60 %
// share in file order) are p = 0, 1, 3, 4, 6, 7: in combination order the marked media form
// three blocks of two.
QStringList tenMedia() {
    const QString digit[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")};
    QStringList out;
    for (int p : {0, 1, 3, 4, 6, 7, 2, 5, 8, 9}) {
        QStringList parts;
        parts << digit[p / 9] << digit[(p / 3) % 3] << digit[p % 3];
        for (int m = 3; m < 14; ++m) parts << QStringLiteral("3");
        out << supercompare_fixture::line(QStringLiteral("P") + QString::number(p), parts.join(u'-'));
    }
    return out;
}

QString caption(const frmWenlorn& w, const char* name) { return child<ui::MouseUpButton>(w, name)->text(); }

QStringList captions(const frmWenlorn& w) {
    return {caption(w, "cmdExpect"), caption(w, "cmdDegree"), caption(w, "cmdCount"), caption(w, "cmdCombo")};
}

QStringList leftColumn(const frmWenlorn& w, int column) { return w.leftModel()->columnTexts(column); }

void key(QWidget* target, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(target, &release);
}

// The window set to 注数升序 (equal one-bet media keep file order), limit 2.
void countOrder(frmWenlorn& w) { child<QRadioButton>(w, "optSort_4")->setChecked(true); }

}  // namespace

TEST(FrmWenlorn, FirstOpeningShowsTheDesignState) {
    freshStart();
    RecordingMainServices main;
    frmWenlorn w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Wenlorn媒体处理工具"));
    for (const char* c :
         {"chkAuto", "chkSortByCombo", "chkZsm", "chkIncreaseZsm", "chkZcp", "chkIncreaseZcp", "chkSlc"})
        EXPECT_TRUE(child<QCheckBox>(w, c)->isChecked()) << c;
    EXPECT_TRUE(child<QRadioButton>(w, "optSort_0")->isChecked());
    EXPECT_EQ(child<QRadioButton>(w, "optSort_0")->text(), QStringLiteral("期望升序"));
    EXPECT_TRUE(child<QRadioButton>(w, "optZcpRange_0")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtPercent")->text(), QStringLiteral("60"));
    EXPECT_EQ(child<QLineEdit>(w, "txtDiff")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(w, "txtLimit")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZsmPara_0")->text(), QStringLiteral("8-10|7-11"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZsmPara_1")->text(), QStringLiteral("E|0-33"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZsmPara_2")->text(), QStringLiteral("S|0-14"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZcpRange_0")->text(), QStringLiteral("-1~1|-1~1"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZcpRange_1")->text(), QStringLiteral("-2~2|-2~2"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZcpBasic")->text(), QStringLiteral("0-22"));
    EXPECT_EQ(child<QLineEdit>(w, "txtZcpSuper")->text(), QStringLiteral("0-10"));
    EXPECT_EQ(child<QLineEdit>(w, "txtFileZsm")->text(),
              QDir::homePath() + QStringLiteral("/Wenlorn-Zsm-00001.zsm"));
    EXPECT_EQ(child<QLineEdit>(w, "txtFileZcp")->text(),
              QDir::homePath() + QStringLiteral("/Wenlorn-Zcp-00001.zcp"));
    EXPECT_EQ(captions(w), QStringList({"期望", "冷热", "注数", "组合"}));
    EXPECT_EQ(w.leftModel()->headers().first(), QStringLiteral("序号"));
    EXPECT_EQ(w.leftModel()->headers().size(), 20);
    EXPECT_EQ(w.rightModel()->headers().size(), 20);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(child<QLineEdit>(w, "txtFileName")->text().isEmpty());
    EXPECT_EQ(w.leftModel()->count(), 0);
    EXPECT_FALSE(w.isMaximized());
    QTemporaryDir shots;
    EXPECT_TRUE(w.grab().save(shots.filePath(QStringLiteral("frmWenlorn.png"))));
    w.close();
    EXPECT_EQ(settings::GetSetting(QStringLiteral("frmWenlorn_State")), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Wenlorn_ZsmPara")),
              QStringLiteral("8-10|7-11~E|0-33~S|0-14"));
    freshStart();
}

TEST(FrmWenlorn, ColumnsAreMadeAtTheirDesignWidths) {
    // 580 twips for the number columns, 460 for the choice counts and the matches, until a
    // fill sizes them to their contents; the slc column comes and goes with its box.
    freshStart();
    RecordingMainServices main;
    frmWenlorn w(&main);
    const auto px = [&](int twips) { return int((twips * w.logicalDpiX() + 720) / 1440); };
    const auto widths = [](QTreeView* v) {
        QList<int> out;
        for (int c = 0; c < v->header()->count(); ++c) out << v->header()->sectionSize(c);
        return out;
    };
    const auto expected = [&](const QList<int>& wide, int count) {
        QList<int> out;
        for (int c = 0; c < count; ++c) out << px(wide.contains(c) ? 580 : 460);
        return out;
    };
    EXPECT_EQ(widths(w.leftList()), expected({0, 1, 2}, 20));
    EXPECT_EQ(widths(w.rightList()), expected({0, 1, 5}, 20));
    child<QCheckBox>(w, "chkSlc")->setChecked(false);
    EXPECT_EQ(widths(w.leftList()), expected({0, 1, 2}, 19));
    EXPECT_EQ(widths(w.rightList()), expected({0, 1, 4}, 19));
    freshStart();
}

TEST(FrmWenlorn, SettingsRulesAndPlacement) {
    RecordingMainServices main;
    struct Case {
        const char* slc;  // nullptr: not stored
        bool ticked;
    };
    for (const Case& c :
         {Case{"0", false}, Case{"1", true}, Case{"", true}, Case{"x", true}, Case{nullptr, true}}) {
        freshStart();
        if (c.slc) set("Wenlorn_chkSlc", QString::fromLatin1(c.slc));
        frmWenlorn w(&main);
        EXPECT_EQ(child<QCheckBox>(w, "chkSlc")->isChecked(), c.ticked) << (c.slc ? c.slc : "missing");
        EXPECT_EQ(w.leftModel()->headers().contains(QStringLiteral("slc")), c.ticked);
    }
    freshStart();
    set("Wenlorn_optSort", QStringLiteral("6"));
    set("Wenlorn_chkAuto", QStringLiteral("2"));
    set("Wenlorn_ZsmPara", QStringLiteral("a~b"));
    set("Wenlorn_optZcpRange", QStringLiteral("1"));
    set("Wenlorn_txtPercent", QStringLiteral("abc"));
    set("frmWenlorn_State", QStringLiteral("0"));
    set("frmWenlorn_Position6", QStringLiteral("10~20~700"));
    {
        frmWenlorn w(&main);
        EXPECT_TRUE(child<QRadioButton>(w, "optSort_0")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "chkAuto")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtZsmPara_0")->text(), QStringLiteral("8-10|7-11"));
        EXPECT_EQ(child<QLineEdit>(w, "txtZsmPara_1")->text(), QStringLiteral("E|0-33"));
        EXPECT_EQ(child<QLineEdit>(w, "txtZsmPara_2")->text(), QStringLiteral("S|0-14"));
        EXPECT_TRUE(child<QRadioButton>(w, "optZcpRange_1")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtPercent")->text(), QStringLiteral("60"));
        EXPECT_NE(w.pos(), QPoint(10, 20));
    }
    // State "0" with four parts: the place applies.
    set("frmWenlorn_Position6", QStringLiteral("10~20~900~600"));
    {
        frmWenlorn w(&main);
        EXPECT_EQ(w.pos(), QPoint(10, 20));
        EXPECT_EQ(w.size(), QSize(900, 600));
    }
    // State "2": maximised, the place left aside; closing maximised stores "2".
    set("frmWenlorn_State", QStringLiteral("2"));
    {
        frmWenlorn w(&main);
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_NE(w.pos(), QPoint(10, 20));
        w.show();
        QApplication::processEvents();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("frmWenlorn_State")), QStringLiteral("2"));
    EXPECT_TRUE(settings::ParsePosition(settings::GetSetting(QStringLiteral("frmWenlorn_Position6"))));
    freshStart();
}

TEST(FrmWenlorn, SteppingThroughANumberedSeries) {
    freshStart();
    QTemporaryDir d;
    const QString x4 = d.path() + QStringLiteral("/x-004.txt"), x6 = d.path() + QStringLiteral("/x-006.txt");
    supercompare_fixture::writeMedia(x4, supercompare_fixture::singles(4));
    supercompare_fixture::writeMedia(x6, supercompare_fixture::singles(6));
    RecordingMainServices main;
    frmWenlorn w(&main);
    QLineEdit* file = child<QLineEdit>(w, "txtFileName");
    file->setText(x4);
    EXPECT_EQ(w.leftModel()->count(), 4);
    w.cmdFileStep(1);
    EXPECT_EQ(file->text(), x6);
    EXPECT_EQ(w.leftModel()->count(), 6);
    // PageUp in the display list steps back and goes no further.
    key(w.leftList(), Qt::Key_PageUp);
    EXPECT_EQ(file->text(), x4);
    EXPECT_EQ(w.leftModel()->count(), 4);
    w.cmdFileStep(-1);  // nothing below 004 (the walk ends at 000)
    EXPECT_EQ(file->text(), x4);
    key(file, Qt::Key_PageDown);
    EXPECT_EQ(file->text(), x6);
    w.cmdFileStep(1);  // no further file: the box and the lists stay
    EXPECT_EQ(file->text(), x6);
    EXPECT_EQ(w.leftModel()->count(), 6);
    // A deleted file and a name without digits change nothing.
    QFile::remove(x6);
    w.cmdFileStep(-1);
    EXPECT_EQ(file->text(), x6);
    const QString plain = d.path() + QStringLiteral("/plain.txt");
    supercompare_fixture::writeMedia(plain, supercompare_fixture::singles(2));
    file->setText(plain);
    EXPECT_EQ(w.leftModel()->count(), 2);
    w.cmdFileStep(1);
    w.cmdFileStep(-1);
    EXPECT_EQ(file->text(), plain);
    // A name that names no file loads nothing: the lists keep what they showed.
    file->setText(d.path() + QStringLiteral("/none.txt"));
    EXPECT_EQ(w.leftModel()->count(), 2);
    freshStart();
}

TEST(FrmWenlorn, SortButtonsAndTheirCaptions) {
    freshStart();
    QTemporaryDir d;
    // Bet counts 2, 1, 4 in file order (authors B2, B1, B4).
    const QString f = d.path() + QStringLiteral("/y-001.txt");
    supercompare_fixture::writeMedia(f, {supercompare_fixture::line("B2", supercompare_fixture::items(1)),
                                         supercompare_fixture::line("B1", supercompare_fixture::items(0)),
                                         supercompare_fixture::line("B4", supercompare_fixture::items(2))});
    RecordingMainServices main;
    frmWenlorn w(&main);
    // Without a file the buttons do nothing.
    w.cmdSort(2);
    EXPECT_EQ(captions(w), QStringList({"期望", "冷热", "注数", "组合"}));
    child<QCheckBox>(w, "chkAuto")->setChecked(false);
    child<QLineEdit>(w, "txtFileName")->setText(f);
    EXPECT_EQ(leftColumn(w, 2), QStringList({"2", "1", "4"}));
    w.cmdSort(2);
    EXPECT_EQ(caption(w, "cmdCount"), QStringLiteral("注数↑"));
    EXPECT_EQ(leftColumn(w, 2), QStringList({"1", "2", "4"}));
    EXPECT_EQ(leftColumn(w, 0), QStringList({"1", "2", "3"}));
    w.cmdSort(0);
    EXPECT_EQ(captions(w), QStringList({"期望↑", "冷热", "注数", "组合"}));
    w.cmdSort(2);
    EXPECT_EQ(captions(w), QStringList({"期望", "冷热", "注数↓", "组合"}));
    EXPECT_EQ(leftColumn(w, 2), QStringList({"4", "2", "1"}));

    // Automatic processing with 注数降序 and no combination order: "注数↓", and the next
    // release sorts ascending.
    child<QCheckBox>(w, "chkSortByCombo")->setChecked(false);
    child<QRadioButton>(w, "optSort_5")->setChecked(true);
    child<QCheckBox>(w, "chkAuto")->setChecked(true);
    EXPECT_EQ(captions(w), QStringList({"期望", "冷热", "注数↓", "组合"}));
    EXPECT_EQ(leftColumn(w, 2), QStringList({"4", "2", "1"}));
    w.cmdSort(2);
    EXPECT_EQ(caption(w, "cmdCount"), QStringLiteral("注数↑"));
    EXPECT_EQ(leftColumn(w, 2), QStringList({"1", "2", "4"}));
    // With 组合升序排列 the load shows "组合↑".
    child<QCheckBox>(w, "chkSortByCombo")->setChecked(true);
    EXPECT_EQ(captions(w), QStringList({"期望", "冷热", "注数", "组合↑"}));
    EXPECT_EQ(w.sortTag(3), 1);
    freshStart();
}

TEST(FrmWenlorn, BlocksSlcRebuildKeysAndSave) {
    freshStart();
    QTemporaryDir d;
    const QString x1 = d.path() + QStringLiteral("/x-001.txt"), x2 = d.path() + QStringLiteral("/x-002.txt");
    supercompare_fixture::writeMedia(x1, tenMedia());
    supercompare_fixture::writeMedia(x2, supercompare_fixture::singles(3));
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmWenlorn w(&main);
    countOrder(w);
    child<QLineEdit>(w, "txtFileZsm")->setText(d.path() + QStringLiteral("/out/W-Zsm-00001.zsm"));
    child<QLineEdit>(w, "txtFileZcp")->setText(d.path() + QStringLiteral("/out/W-Zcp-00001.zcp"));
    QLineEdit* unit = child<QLineEdit>(w, "txtUnit");
    child<QLineEdit>(w, "txtFileName")->setText(x1);
    ASSERT_EQ(w.blocks().units().size(), 3u);
    EXPECT_EQ(unit->text(), QStringLiteral("1"));
    EXPECT_EQ(w.rightModel()->count(), 2);
    EXPECT_EQ(captions(w), QStringList({"期望", "冷热", "注数", "组合↑"}));
    // The display list: the marked rows selected, the block numbers shown.
    EXPECT_EQ(leftColumn(w, 1), QStringList({"1", "1", "", "2", "2", "", "3", "3", "", ""}));
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(d.filePath(QStringLiteral("frmWenlorn-block.png"))));
    // Right arrow in the operation list: the next block, twice.
    key(w.rightList(), Qt::Key_Right);
    key(w.rightList(), Qt::Key_Right);
    EXPECT_EQ(unit->text(), QStringLiteral("3"));
    EXPECT_EQ(w.blocks().unitItems().Item(1), 6);
    // Toggling the slc column comes back at block 3, in the new columns.
    child<QCheckBox>(w, "chkSlc")->setChecked(false);
    EXPECT_EQ(unit->text(), QStringLiteral("3"));
    EXPECT_EQ(w.blocks().unitItems().Item(1), 6);
    EXPECT_EQ(w.rightModel()->headers().size(), 19);
    EXPECT_EQ(w.rightModel()->row(0).texts.size(), 19);
    EXPECT_TRUE(w.rightModel()->isChecked(0));
    // The left list's click on a row of block 2 shows it.
    w.leftRowClicked(3);
    EXPECT_EQ(unit->text(), QStringLiteral("2"));
    w.leftRowClicked(2);  // in no block
    EXPECT_EQ(unit->text(), QStringLiteral("2"));
    // Ticking the second row moves the basis.
    w.rightModel()->setData(w.rightModel()->index(1, 0), int(Qt::Checked), Qt::CheckStateRole);
    EXPECT_FALSE(w.rightModel()->isChecked(0));
    EXPECT_TRUE(w.rightModel()->isChecked(1));
    EXPECT_EQ(w.blocks().unitBasis(), 2);
    EXPECT_EQ(w.rightModel()->text(1, 1), QStringLiteral("0"));
    // The pop-up entry follows the difference box.
    child<QLineEdit>(w, "txtDiff")->setText(QString());
    w.prepareRightMenu();
    QAction* delDiff = w.rightMenu()->findChild<QAction*>(QStringLiteral("mnuRight_DelDiff"));
    ASSERT_TRUE(delDiff);
    EXPECT_EQ(delDiff->text(), QStringLiteral("删除差异值过大的媒体"));
    EXPECT_FALSE(delDiff->isEnabled());
    child<QLineEdit>(w, "txtDiff")->setText(QStringLiteral("3"));
    w.prepareRightMenu();
    EXPECT_EQ(delDiff->text(), QStringLiteral("删除差异值大于3的媒体"));
    EXPECT_TRUE(delDiff->isEnabled());
    // Ctrl+Shift+D does nothing; Ctrl+D deletes the selected row.
    w.rightList()->selectionModel()->select(w.rightModel()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    key(w.rightList(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.rightModel()->count(), 2);
    key(w.rightList(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w.rightModel()->count(), 1);
    EXPECT_EQ(w.blocks().unitBasis(), 1);

    // Ctrl+S in the operation list saves the block (one media) and loads the next file.
    key(w.rightList(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(main.panelText, QStringLiteral("过滤条件文本保存完毕。"));
    EXPECT_EQ(child<QLineEdit>(w, "txtFileName")->text(), x2);
    EXPECT_EQ(w.leftModel()->count(), 3);
    EXPECT_EQ(supercompare_fixture::filesIn(d.path() + QStringLiteral("/out")),
              QStringList({"W-Zcp-00001.zcp", "W-Zsm-00001.zsm"}));
    bool ok = false;
    EXPECT_TRUE(text::readText(d.path() + QStringLiteral("/out/W-Zsm-00001.zsm"), &ok)
                    .startsWith(QStringLiteral("E|0-33\r\nS|0-14\r\nY|P4|")));
    freshStart();
}

namespace {

// Four media told apart by their bet counts: A 1, B 32 (five doubles), C 27 (three triples),
// D 64 (six doubles). Under even odds the expectation grows with the picks, so 期望升序 with
// 60 % marks A and B; in combination order ("0", "10", "31", "310" first) A and B stand
// together and form the one valid block; in bet-count order A, C, B, D they do not.
QStringList fourMedia() {
    auto masks = [](const QString& first, int more, const QString& pick) {
        QStringList parts{first};
        for (int m = 1; m < 14; ++m) parts << (m <= more ? pick : QStringLiteral("3"));
        return parts.join(u'-');
    };
    return {
        supercompare_fixture::line(QStringLiteral("A"), masks(QStringLiteral("0"), 0, {})),
        supercompare_fixture::line(QStringLiteral("B"), masks(QStringLiteral("10"), 4, QStringLiteral("31"))),
        supercompare_fixture::line(QStringLiteral("C"),
                                   masks(QStringLiteral("310"), 2, QStringLiteral("310"))),
        supercompare_fixture::line(QStringLiteral("D"),
                                   masks(QStringLiteral("31"), 5, QStringLiteral("31")))};
}

// The authors of the operation list's rows, read from their bet counts.
QStringList shownAuthors(const frmWenlorn& w) {
    const int amount = w.rightModel()->headers().indexOf(QStringLiteral("注数"));
    const QMap<QString, QString> author = {{"1", "A"}, {"32", "B"}, {"27", "C"}, {"64", "D"}};
    QStringList out;
    for (const QString& a : w.rightModel()->columnTexts(amount)) out << author.value(a, a);
    return out;
}

// The authors of the super-media lines of a saved block.
QStringList savedAuthors(const QString& zsm) {
    bool ok = false;
    QStringList out;
    for (const QString& l : text::readText(zsm, &ok).split(QStringLiteral("\r\n")))
        if (l.startsWith(QStringLiteral("Y|"))) out << l.section(u'|', 1, 1);
    return out;
}

}  // namespace

TEST(FrmWenlorn, ASaveAfterASortWritesTheRowsShown) {
    freshStart();
    model::ResetIssueTable();  // even odds: the expectation follows the picks
    QTemporaryDir d;
    const QString file = d.path() + QStringLiteral("/w-001.txt");
    supercompare_fixture::writeMedia(file, fourMedia());
    const QString zsm = d.path() + QStringLiteral("/W.zsm");
    RecordingMainServices main;
    frmWenlorn w(&main);
    child<QLineEdit>(w, "txtFileZsm")->setText(zsm);
    child<QCheckBox>(w, "chkIncreaseZsm")->setChecked(false);
    child<QCheckBox>(w, "chkZcp")->setChecked(false);
    child<QLineEdit>(w, "txtFileName")->setText(file);
    ASSERT_EQ(shownAuthors(w), QStringList({"A", "B"}));
    ASSERT_EQ(leftColumn(w, 2), QStringList({"1", "32", "64", "27"}));
    // Whatever the operation list shows is what a save writes, and ticking a row counts the
    // differences against the rows shown.
    const auto saveWritesWhatIsShown = [&](const char* when) {
        SCOPED_TRACE(when);
        QFile::remove(zsm);
        const QStringList shown = shownAuthors(w);
        w.cmdSaveUnit();
        if (shown.isEmpty()) {
            EXPECT_FALSE(QFile::exists(zsm));
            EXPECT_EQ(main.panelText, QStringLiteral("操作列表中没有媒体，无法保存。"));
        } else {
            EXPECT_EQ(savedAuthors(zsm), shown);
        }
    };
    saveWritesWhatIsShown("the block of the load");
    // 注数: A, C, B, D. The marked A and B stand apart; no block holds two media.
    w.cmdSort(2);
    ASSERT_EQ(leftColumn(w, 2), QStringList({"1", "27", "32", "64"}));
    EXPECT_EQ(leftColumn(w, 1), QStringList({"1", "", "2", ""}));
    EXPECT_EQ(child<QLineEdit>(w, "txtUnit")->text(), QString());
    EXPECT_EQ(w.rightModel()->count(), 0);
    EXPECT_EQ(w.blocks().unitItems().Count(), 0);
    saveWritesWhatIsShown("after the sort");
    // Block 2 (B alone) from its row in the display list.
    w.leftRowClicked(2);
    EXPECT_EQ(shownAuthors(w), QStringList({"B"}));
    saveWritesWhatIsShown("block 2 after the sort");
    // In combination order (descending now) B and A stand together again: their block is shown.
    w.cmdSort(3);
    EXPECT_EQ(shownAuthors(w), QStringList({"B", "A"}));
    EXPECT_EQ(child<QLineEdit>(w, "txtUnit")->text(), QStringLiteral("1"));
    w.rightModel()->setData(w.rightModel()->index(1, 0), int(Qt::Checked), Qt::CheckStateRole);
    EXPECT_EQ(w.rightModel()->text(0, 1), QStringLiteral("5"));  // B differs from A in 5 matches
    saveWritesWhatIsShown("the block of the combination order");
    freshStart();
}

TEST(FrmWenlorn, NoLoadStartsDuringALoad) {
    freshStart();
    QTemporaryDir d;
    const QString x1 = d.path() + QStringLiteral("/x-001.txt"), x2 = d.path() + QStringLiteral("/x-002.txt");
    supercompare_fixture::writeMedia(x1, supercompare_fixture::singles(30));
    supercompare_fixture::writeMedia(x2, supercompare_fixture::singles(3));
    struct Case {
        const char* what;
        std::function<void(frmWenlorn&)> meanwhile;  // at the loader's first turn
        QString file;                                // named by the box at the end
        int rows;                                    // the display list's rows at the end
        QString said;
    };
    const Case cases[] = {
        {"PageDown in the display list: refused", [](frmWenlorn& w) { key(w.leftList(), Qt::Key_PageDown); },
         x1, 30, QStringLiteral("媒体文件正在载入，请稍后再试。")},
        {"the next-file button: refused", [](frmWenlorn& w) { w.cmdFileStep(1); }, x1, 30,
         QStringLiteral("媒体文件正在载入，请稍后再试。")},
        {"a save: refused", [](frmWenlorn& w) { w.cmdSaveUnit(); }, x1, 30,
         QStringLiteral("媒体文件正在载入，请稍后再试。")},
        {"a name typed into the box: loaded after this load",
         [&](frmWenlorn& w) { child<QLineEdit>(w, "txtFileName")->setText(x2); }, x2, 3,
         QStringLiteral("媒体文件正在载入，载入后按当前设置重新载入。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMainServices main;
        frmWenlorn w(&main);
        child<QCheckBox>(w, "chkAuto")->setChecked(false);
        int turns = 0;
        QTimer::singleShot(0, &w, [&] {
            ++turns;
            c.meanwhile(w);
        });
        child<QLineEdit>(w, "txtFileName")->setText(x1);
        EXPECT_EQ(turns, 1);
        EXPECT_TRUE(main.panelHistory.contains(c.said)) << main.panelHistory.join(u'/').toStdString();
        EXPECT_EQ(child<QLineEdit>(w, "txtFileName")->text(), c.file);
        EXPECT_EQ(w.leftModel()->count(), c.rows);
        EXPECT_EQ(int(w.blocks().rows().size()), c.rows);
        // Once the load is over the window loads again.
        w.cmdFileStep(c.file == x1 ? 1 : -1);
        EXPECT_EQ(child<QLineEdit>(w, "txtFileName")->text(), c.file == x1 ? x2 : x1);
        EXPECT_EQ(w.leftModel()->count(), c.file == x1 ? 3 : 30);
    }
    freshStart();
}

// The load of a media file and the save of a block hand out turns: the close box meanwhile is
// refused and says why, so the window, deleted when it closes, is not deleted under them; a
// close by code waits for their end.
TEST(FrmWenlorn, TheWindowStaysOpenWhileALoadOrASaveHandsOutTurns) {
    freshStart();
    QTemporaryDir d;
    const QString x1 = d.path() + QStringLiteral("/x-001.txt");
    supercompare_fixture::writeMedia(x1, tenMedia());
    for (const char* what : {"load", "save"}) {
        SCOPED_TRACE(what);
        RecordingMainServices main;
        ui::ScriptedDialogService dialogs;
        QPointer<frmWenlorn> w = new frmWenlorn(&main);
        w->setAttribute(Qt::WA_DeleteOnClose);
        countOrder(*w);
        child<QLineEdit>(*w, "txtFileZsm")->setText(d.path() + QStringLiteral("/out/W-Zsm-00001.zsm"));
        child<QLineEdit>(*w, "txtFileZcp")->setText(d.path() + QStringLiteral("/out/W-Zcp-00001.zcp"));
        if (std::string(what) == "save") child<QLineEdit>(*w, "txtFileName")->setText(x1);
        w->show();
        QApplication::processEvents();
        bool fired = false;
        testing_support::ClosesMeanwhile closes;
        turns::SetInsideTurnHook([&] {
            if (fired || !w) return;
            fired = true;
            closes = testing_support::CloseBoxThenCloseByCode(w);
        });
        if (std::string(what) == "load")
            child<QLineEdit>(*w, "txtFileName")->setText(x1);
        else
            w->cmdSaveUnit();
        turns::SetInsideTurnHook({});
        ASSERT_TRUE(fired);
        ASSERT_TRUE(w) << "the window was deleted under the " << what;
        EXPECT_TRUE(closes.boxRefused);
        EXPECT_TRUE(closes.codeWaits);
        EXPECT_EQ(main.notices, QStringList({ui::BusyCloseText(w->windowTitle())}));
        EXPECT_EQ(w->leftModel()->count(), 10);
        // The close by code comes once the run is over.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
        delete w.data();
    }
    freshStart();
}

TEST(FrmWenlorn, PickersAndTheBlockBox) {
    freshStart();
    QTemporaryDir d;
    const QString x1 = d.path() + QStringLiteral("/x-001.txt");
    supercompare_fixture::writeMedia(x1, tenMedia());
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmWenlorn w(&main);
    countOrder(w);
    QLineEdit* file = child<QLineEdit>(w, "txtFileName");
    // Cancel and a chosen file that does not exist leave the box; a file that exists loads.
    dialogs.queueOpen(ui::FileDialogResult{});
    w.cmdFileBrowse();
    dialogs.queueOpen(QStringList{d.path() + QStringLiteral("/none.txt")});
    w.cmdFileBrowse();
    EXPECT_TRUE(file->text().isEmpty());
    dialogs.queueOpen(QStringList{x1});
    w.cmdFileBrowse();
    EXPECT_EQ(file->text(), x1);
    EXPECT_EQ(w.leftModel()->count(), 10);
    ASSERT_EQ(dialogs.openRequests.size(), 3);
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("打开足彩媒体文件"));
    EXPECT_TRUE(dialogs.openRequests[0].mustExist);
    // The output pickers: a name is taken, Cancel leaves the box.
    dialogs.queueSave(d.path() + QStringLiteral("/a.zsm"));
    w.cmdZsm();
    EXPECT_EQ(child<QLineEdit>(w, "txtFileZsm")->text(), d.path() + QStringLiteral("/a.zsm"));
    dialogs.queueSave(ui::FileDialogResult{});
    w.cmdZcp();
    EXPECT_EQ(child<QLineEdit>(w, "txtFileZcp")->text(),
              QDir::homePath() + QStringLiteral("/Wenlorn-Zcp-00001.zcp"));
    ASSERT_EQ(dialogs.saveRequests.size(), 2);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("ZSM文件保存为"));
    EXPECT_EQ(dialogs.saveRequests[1].title, QStringLiteral("媒体对比ZCP文件保存为"));
    EXPECT_TRUE(dialogs.saveRequests[1].overwritePrompt);
    // The block box: Down and "=" step on, Up steps back, a typed number shows its block, a
    // number beyond the blocks changes nothing but the text.
    QLineEdit* unit = child<QLineEdit>(w, "txtUnit");
    key(unit, Qt::Key_Down);
    EXPECT_EQ(unit->text(), QStringLiteral("2"));
    key(unit, Qt::Key_Equal);
    EXPECT_EQ(unit->text(), QStringLiteral("3"));
    key(unit, Qt::Key_Up);
    EXPECT_EQ(unit->text(), QStringLiteral("2"));
    EXPECT_EQ(w.blocks().unitItems().Item(1), 3);
    unit->setText(QStringLiteral("5"));
    key(unit, Qt::Key_5);
    EXPECT_EQ(w.blocks().unitItems().Item(1), 3);
    unit->setText(QStringLiteral("1"));
    key(unit, Qt::Key_1);
    EXPECT_EQ(w.blocks().unitItems().Item(1), 0);
    // Delete by difference from the box, then showing the block again brings all back.
    child<QLineEdit>(w, "txtDiff")->setText(QStringLiteral("0"));
    w.cmdDelDiff();
    EXPECT_EQ(w.rightModel()->count(), 1);
    w.showUnit(0);
    EXPECT_EQ(w.rightModel()->count(), 2);
    freshStart();
}

namespace {

void mouse(QWidget* target, Qt::MouseButton b) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), b, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

}  // namespace

TEST(FrmWenlorn, ThePickersRunOnAClickTheOtherButtonsOnAnyRelease) {
    // The three pickers are clicked (the left button or the keyboard); the stepping buttons
    // act on the release of any mouse button and not from the keyboard.
    freshStart();
    QTemporaryDir d;
    const QString x1 = d.path() + QStringLiteral("/x-001.txt"), x2 = d.path() + QStringLiteral("/x-002.txt");
    supercompare_fixture::writeMedia(x1, supercompare_fixture::singles(2));
    supercompare_fixture::writeMedia(x2, supercompare_fixture::singles(3));
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmWenlorn w(&main);
    w.show();
    QApplication::processEvents();
    struct Picker {
        const char* button;
        QList<ui::FileDialogRequest>* requests;
    };
    for (const Picker& p :
         {Picker{"cmdFileBrowse", &dialogs.openRequests}, Picker{"cmdZsm", &dialogs.saveRequests},
          Picker{"cmdZcp", &dialogs.saveRequests}}) {
        auto* b = child<QPushButton>(w, p.button);
        const qsizetype before = p.requests->size();
        mouse(b, Qt::RightButton);
        EXPECT_EQ(p.requests->size(), before) << p.button;
        mouse(b, Qt::LeftButton);
        EXPECT_EQ(p.requests->size(), before + 1) << p.button;
        b->setFocus();
        key(b, Qt::Key_Space);
        EXPECT_EQ(p.requests->size(), before + 2) << p.button;
    }
    QLineEdit* file = child<QLineEdit>(w, "txtFileName");
    file->setText(x1);
    auto* next = child<QPushButton>(w, "cmdFileNext");
    next->setFocus();
    key(next, Qt::Key_Space);
    EXPECT_EQ(file->text(), x1);
    mouse(next, Qt::RightButton);
    EXPECT_EQ(file->text(), x2);
    w.close();
    freshStart();
}

TEST(FrmWenlorn, LayoutSharesTheWidthAndSurvivesShrinking) {
    freshStart();
    RecordingMainServices main;
    frmWenlorn w(&main);
    w.show();
    QGroupBox* left = child<QGroupBox>(w, "fraLeft");
    QGroupBox* right = child<QGroupBox>(w, "fraRight");
    const int design = right->minimumWidth();
    w.resize(design * 3, 700);
    QApplication::processEvents();
    EXPECT_LE(std::abs(left->width() - right->width()), 2);
    EXPECT_LT(child<QGroupBox>(w, "fraOutput")->geometry().bottom(),
              child<ui::MouseUpButton>(w, "cmdExit")->y());
    w.resize(design + 200, 600);
    QApplication::processEvents();
    EXPECT_EQ(right->width(), design);
    EXPECT_GT(left->width(), 0);
    w.resize(50, 50);
    QApplication::processEvents();
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        EXPECT_GE(c->width(), 0) << c->objectName().toStdString();
        EXPECT_GE(c->height(), 0) << c->objectName().toStdString();
    }
    w.close();
    freshStart();
}

}  // namespace test_frm_wenlorn
