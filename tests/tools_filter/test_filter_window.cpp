// The condition filter window offscreen: first start, stored indexes, the editor's buttons,
// duplicate rows, switching condition files and the list run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include "filter/cFilterA.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "tools/filter/frmFilterA.h"
#include "workset/MediaWorkingSet.h"

namespace test_filter_window {

namespace {

// Puts the store back to a first start: the window reads its settings, its two side files and the
// filter folder while it is constructed, so anything left by an earlier test would change the
// defaults checked here. Call it before writing a test's own files, because it empties the filter
// folder.
void clearFilterState() {
    for (const char* k : {"cboFilter", "cboSort", "cboName", "txtGames", "txtRange", "frmPosition_1"})
        settings::DeleteSetting(QStringLiteral("FilterA_") + QLatin1String(k));
    // Stored ranges have one key per index of cboFilter, 0 to 26. A leftover one would replace the
    // template range, as BadStoredIndexesSelectTheFirstItem shows for index 9.
    for (int i = 0; i < 27; ++i)
        settings::DeleteSetting(QStringLiteral("FilterA_txtRange_") + QString::number(i));
    QFile::remove(app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt"));
    QFile::remove(app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt"));
    QDir f(app::FilterFolder());
    // entryList returns bare names as a finished list, so removing files inside the loop does not
    // disturb it, and f.remove resolves each name against the folder.
    for (const QString& n : f.entryList(QDir::Files)) f.remove(n);
}

// A working set of a bet of two results, a single bet and a bet of four, served to the
// window by the stand-in of the main window.
struct ThreeMediaSet {
    // rec and ws point at each other, so the struct has to stay where it was built. Members are
    // destroyed in reverse order, so ws goes before the services it refers to.
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ThreeMediaSet() {
        ws.setServices(&rec);
        ws.Yield = nullptr;
        rec.workingSet = &ws;
        // Each digit is the mask of one match: 3 has two bits set and 7 has three. The bet counts
        // are therefore 2 x 2 = 4, then 1, then 2 x 3 = 6, and a range of 1 to 3 keeps only the
        // middle one.
        for (const char* m : {"33111111111111", "11111111111111", "37111111111111"}) {
            model::cQuarnelby q;
            model::MaskItems items{};
            // Reads exactly 14 characters, so each string above must have at least that many
            // digits.
            for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(m[i] - '0');
            q.setMasks(items);
            ws.AddMedia(q);
        }
    }
};

}  // namespace

TEST(FilterAWindow, FirstStartDefaults) {
    clearFilterState();
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("a甲.txt"),
                                      QStringLiteral("{保留}[胜]=5,8\r\n")));
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("b乙.txt"),
                                      QStringLiteral("{保留}[平]=1,2\r\n")));
    // The condition files must exist by now: the checks follow the constructor directly, without
    // show(), so the name box and the first file's rows are filled during construction.
    frmFilterA w(nullptr);
    EXPECT_EQ(w.txtGames->text(), QString());
    EXPECT_EQ(w.cboFilter->currentText(), QStringLiteral("媒体类别"));
    EXPECT_EQ(w.txtRange->text(), QStringLiteral("500wan*"));
    EXPECT_EQ(w.cboSort->count(), 22);
    EXPECT_EQ(w.cboSort->currentIndex(), 0);
    ASSERT_EQ(w.cboName->count(), 2);
    EXPECT_EQ(w.cboName->currentText(), QStringLiteral("a甲"));
    ASSERT_EQ(w.rowCount(), 1);  // the first file is loaded
    // The key joins action, condition and range with bars and drops the braces and the equals
    // sign: {保留}[胜]=5,8 becomes 保留|[胜]|5,8.
    EXPECT_EQ(w.rowKey(0), QStringLiteral("保留|[胜]|5,8"));
    // Loading rows from a file does not count as a change; only edits made afterwards do.
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(w.panel2(), QStringLiteral("过滤条件：1"));
}

TEST(FilterAWindow, BadStoredIndexesSelectTheFirstItem) {
    clearFilterState();
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("a甲.txt"),
                                      QStringLiteral("{保留}[胜]=5,8\r\n")));
    // Three kinds of unusable index: 40 lies past a list of one item, x is not a number and -3 is
    // below zero. Each falls back to item 0.
    settings::SaveSetting(QStringLiteral("FilterA_cboName"), QStringLiteral("40"));
    settings::SaveSetting(QStringLiteral("FilterA_cboFilter"), QStringLiteral("x"));
    settings::SaveSetting(QStringLiteral("FilterA_cboSort"), QStringLiteral("-3"));
    settings::SaveSetting(QStringLiteral("FilterA_txtRange_9"), QStringLiteral("3,4"));
    frmFilterA w(nullptr);
    EXPECT_EQ(w.cboName->currentIndex(), 0);
    EXPECT_EQ(w.cboFilter->currentIndex(), 0);
    EXPECT_EQ(w.cboSort->currentIndex(), 0);
    // A stored range for 胜 wins over its template.
    w.cboFilter->setCurrentIndex(9);
    // Setting the index from code does not send QComboBox's activated signal, so the test calls
    // the click handler itself to fill the range box.
    w.cboFilterClick(9);
    EXPECT_EQ(w.txtRange->text(), QStringLiteral("3,4"));
}

// No condition file exists, so the list starts empty and its rows come from the buttons alone.
// Each command reports its outcome in panel1, which is how a refusal is told from a success.
TEST(FilterAWindow, EditorMessagesAndDuplicates) {
    clearFilterState();
    RecordingMainServices rec;
    frmFilterA w(&rec);
    w.cboFilter->setCurrentIndex(9);
    w.cboFilterClick(9);
    w.txtGames->clear();
    w.cmdAdd2List();
    EXPECT_EQ(w.panel1(), QStringLiteral("添加过滤条件：1条。"));
    EXPECT_TRUE(w.changed());
    w.cmdAdd2List();
    EXPECT_EQ(w.panel1(), QStringLiteral("该过滤条件已存在于列表中，请勿重复添加。"));
    EXPECT_EQ(w.rowCount(), 1);

    // Adding a row does not make it the target of a replacement; a row has to be selected first.
    w.cmdReplace();
    EXPECT_EQ(w.panel1(), QStringLiteral("请点击过滤条件列表，以确定替换位置。"));
    // The range is part of what makes a row unique, so the same condition with 1,2 instead of 5,8
    // is accepted as a second row.
    w.txtRange->setText(QStringLiteral("1,2"));
    w.cmdAdd2List();
    ASSERT_EQ(w.rowCount(), 2);
    // The duplicate check covers the whole list, not just the selected row: 1,2 already stands in
    // the row at index 1, so row 0 keeps 5,8. The unused range 6,9 then goes through.
    w.selectRow(0);
    w.cmdReplace();  // the line of row 2
    EXPECT_EQ(w.panel1(), QStringLiteral("该过滤条件已存在于列表中，无需替换。"));
    EXPECT_EQ(w.rowKey(0), QStringLiteral("保留|[胜]|5,8"));
    w.txtRange->setText(QStringLiteral("6,9"));
    w.cmdReplace();
    EXPECT_EQ(w.panel1(), QStringLiteral("过滤条件替换完毕。"));
    EXPECT_EQ(w.rowKey(0), QStringLiteral("保留|[胜]|6,9"));

    w.cmdCalc();
    EXPECT_EQ(w.panel1(), QStringLiteral("请首先指定“当前媒体”(点击主窗口媒体列表)。"));
    w.cmdFilterNow();
    EXPECT_EQ(w.panel1(), QStringLiteral("尚未导入或采集媒体数据，无法过滤。"));
    w.cboFilter->setEditText(QStringLiteral("无名"));
    w.cmdAdd2List();
    EXPECT_EQ(w.panel1(), QStringLiteral("过滤条件设置错误，无法添加。"));
}

TEST(FilterAWindow, SaveSwitchAndRun) {
    clearFilterState();
    ui::ScriptedDialogService dlg;
    // The dialog service is set globally and points at a local object, so it has to be reset
    // before dlg goes out of scope.
    ui::setDialogService(&dlg);
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("a甲.txt"),
                                      QStringLiteral("{保留}[媒体注数]=1,3\r\n")));
    // The 0 after the tab loads the row unchecked; the line in the other file has no such field
    // and its row takes part in the run.
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("b乙.txt"),
                                      QStringLiteral("{保留}[平]=1,2\t0\r\n")));
    ThreeMediaSet set;
    RecordingMainServices& rec = set.rec;
    MediaWorkingSet& ws = set.ws;
    {
        // The inner block destroys the window before the services and the working set it uses.
        frmFilterA w(&rec);
        ASSERT_EQ(w.currentFile(), QStringLiteral("a甲"));
        w.chkSelect->setChecked(false);
        w.cmdFilter();
        EXPECT_EQ(w.panel1(), QStringLiteral("媒体过滤/选取完毕。"));
        // The run removes failing media from the working set itself: the counts 4 and 6 fall
        // outside 1 to 3, so three media become one.
        EXPECT_EQ(ws.Count(), 1);  // only the single bet passes 1..3

        // A change, then another name: the question comes; No loads the other file.
        w.cboFilter->setCurrentIndex(10);
        w.cboFilterClick(10);
        w.txtGames->clear();
        w.cmdAdd2List();
        // The answer must be queued first, because the question is asked inside cboNameClick.
        dlg.queueAnswer(ui::kNo);
        w.cboName->setCurrentIndex(1);
        w.cboNameClick(1);
        EXPECT_EQ(w.currentFile(), QStringLiteral("b乙"));
        ASSERT_EQ(w.rowCount(), 1);
        EXPECT_FALSE(w.rowChecked(0));
        // Answering No drops the added row, so the first file still holds its original single
        // line.
        EXPECT_EQ(text::readText(app::FilterFolder() + QStringLiteral("a甲.txt")),
                  QStringLiteral("{保留}[媒体注数]=1,3\r\n"));
        w.cmdSave();
        // Unchecked rows are saved and counted too.
        EXPECT_EQ(w.panel1(), QStringLiteral("保存过滤条件：1条。"));
        w.cmdFilter();  // nothing checked, sorting off
        EXPECT_EQ(w.panel1(), QStringLiteral("过滤条件列表为空，或未设置选取条件。"));
        w.close();
    }
    ui::setDialogService(nullptr);
    EXPECT_EQ(text::readText(app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt")),
              QStringLiteral("a甲\r\nb乙\r\n"));
}

// The close box and 关 闭 while 立即过滤 runs are refused; each says why where the user looks
// while the progress bar runs, and the run goes on to its end.
TEST(FilterAWindow, ACloseDuringAFilterRunIsRefusedAndSaysWhy) {
    clearFilterState();
    ui::ScriptedDialogService dlg;
    ui::setDialogService(&dlg);
    ThreeMediaSet set;
    RecordingMainServices& rec = set.rec;
    {
        frmFilterA w(&rec);
        // Needed for the later isVisible check, which can only show that the close was refused if
        // the window was visible before.
        w.show();
        w.cboFilter->setCurrentIndex(10);
        w.cboFilterClick(10);
        w.txtGames->clear();
        QStringList said;
        {
            // The callback fires from within cmdFilterNow, so the close arrives in the middle of
            // the run. The notices are copied at that moment, which keeps later ones out of the
            // comparison.
            testing_support::AtFirstTurn at([&] {
                w.close();
                said = rec.notices;
            });
            w.cmdFilterNow();
            ASSERT_TRUE(at.fired()) << rec.panelText.toStdString();
        }
        // The filter run cannot be stopped: the word offers no Esc.
        EXPECT_EQ(said, QStringList{QStringLiteral("「") + w.windowTitle() +
                                    QStringLiteral("」正在运行，请等它完成后再关闭。")});
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("媒体过滤完毕"))) << rec.panelText.toStdString();
        dlg.queueAnswer(ui::kNo);
        w.close();
    }
    ui::setDialogService(nullptr);
}

TEST(FilterAWindow, RegisteredByName) {
    filterwin::RegisterFilterWindows([] { return nullptr; });
    auto& reg = ui::ToolWindowRegistry::instance();
    ASSERT_TRUE(reg.contains(QStringLiteral("frmFilterA")));
    // The registry is one shared instance, so the window made here is closed through it again at
    // the end of the test.
    QWidget* w = reg.ensure(QStringLiteral("frmFilterA"), nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(reg.close(QStringLiteral("frmFilterA")));
}

TEST(FilterAWindow, SideFilesWithLfEndsAreRead) {
    clearFilterState();
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("a甲.txt"),
                                      QStringLiteral("{保留}[胜]=5,8\r\n")));
    ASSERT_TRUE(text::writeTextAtomic(app::FilterFolder() + QStringLiteral("b乙.txt"),
                                      QStringLiteral("{保留}[平]=1,2\r\n")));
    // The listed order wins over the folder's: b乙 comes first and is the file loaded. The empty
    // line and the repeated name are skipped, so four lines give two items.
    ASSERT_TRUE(text::writeTextAtomic(app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt"),
                                      QStringLiteral("b乙\na甲\n\nb乙\n")));
    ASSERT_TRUE(text::writeTextAtomic(app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt"),
                                      QStringLiteral("[胜]=\n[平]=\r\n[胜]=\n")));
    frmFilterA w(nullptr);
    ASSERT_EQ(w.cboName->count(), 2);
    EXPECT_EQ(w.cboName->itemText(0), QStringLiteral("b乙"));
    EXPECT_EQ(w.cboName->itemText(1), QStringLiteral("a甲"));
    EXPECT_EQ(w.currentFile(), QStringLiteral("b乙"));
    ASSERT_EQ(w.cboSort->count(), 2);
    // This line ended in CR LF among LF lines; the exact text shows that no CR stays attached.
    EXPECT_EQ(w.cboSort->itemText(1), QStringLiteral("[平]="));
    w.close();
    // Closing writes the list back without the duplicate and with CR LF after every line.
    EXPECT_EQ(text::readText(app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt")),
              QStringLiteral("[胜]=\r\n[平]=\r\n"));
}

// Without a sort file the box takes its 22 built-in texts. Their order matters because the chosen
// sort is stored as an index: moving a text would make a stored number select another one.
TEST(FilterAWindow, EmptySortBoxGetsTheSortTextsInOrder) {
    clearFilterState();
    frmFilterA w(nullptr);
    QStringList texts;
    for (int i = 0; i < w.cboSort->count(); ++i) texts << w.cboSort->itemText(i);
    EXPECT_EQ(texts.join(QLatin1Char(' ')),
              QStringLiteral("[媒体注数]= [赔率冷热]= [投票冷热]= [赔率期望]= [投票期望]= [赔率期望积]= "
                             "[投票期望积]= [胜]= [平]= [负]= [胜平]= [胜负]= [平负]= [胜平负]= [#]= [首]= "
                             "[次]= [末]= [首次]= [首末]= [次末]= [首次末]="));
    w.close();
}

}  // namespace test_filter_window
