// The working set's list model and view, its option dialogs, the sort window and the
// commands around them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>
#include <map>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/TurnInterference.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/WorksetDialogs.h"
#include "workset/frmSort.h"

namespace test_workset_windows {

namespace {

// Each of the first fourteen characters of digits becomes one match's mask, its value taken as the
// character minus '0'. The loop reads all fourteen unchecked, so a shorter literal would be read
// past its end. A '7' sets three bits and stands for three picks, a '3' for two, a '1' for one.
model::cQuarnelby media(const QString& name, const char* digits) {
    model::cQuarnelby m;
    model::MaskItems items{};
    for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(digits[i] - '0');
    m.setMasks(items);
    m.setName(name);
    return m;
}

}  // namespace

TEST(WorkingSetModel, BatchesKillsAndTheCoveringView) {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    QTreeWidget host;
    host.resize(400, 300);
    // A visible widget gets its resize event at once, while a hidden one gets it only before it is
    // shown; the geometry check near the end depends on that.
    host.show();
    QTreeView* view = workset::AttachMediaList(&host, ws);
    // The unchecked cast holds only while the view sits directly on a MediaListModel. With a proxy
    // model between them it would be undefined behaviour.
    auto* model = static_cast<MediaListModel*>(view->model());
    int resets = 0, inserts = 0, changes = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changes; });

    // Fifty additions inside the batch reach the view as one model reset and no row insertions;
    // the single addition after EndBatch is announced as one inserted row.
    ws.BeginBatch();
    for (int i = 0; i < 50; ++i) ws.AddMedia(media(QString::number(i), "11111111111111"));
    ws.EndBatch();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    ws.AddMedia(media(QStringLiteral("x"), "77111111111111"));
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(model->rowCount(), 51);
    EXPECT_EQ(model->columnCount(), 13);
    EXPECT_EQ(model->headerData(12, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("组合"));
    // Model rows count from 0, so row 50 is the 51st media. Its two sevens allow three picks each
    // and the other matches one, giving 3 * 3 = 9 combinations, padded on the left with blanks.
    EXPECT_EQ(model->index(50, 2).data().toString(), QStringLiteral("      9"));

    // Excluding only marks rows, hence a data change and no reset. Clearing the killed ones then
    // removes 49 of the fifty equal media, which leaves two rows and costs the second reset.
    ws.ExcludeDuplicates(1);
    EXPECT_EQ(changes, 1);  // one changed range for the whole run
    EXPECT_EQ(resets, 1);
    ws.MediaClearKilled();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model->rowCount(), 2);

    host.resize(500, 200);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 500, 200));
    view->selectionModel()->select(model->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Model row 1 comes back as 2, because the working set numbers its media from 1. Selecting the
    // whole row still yields one entry, not one per column.
    EXPECT_EQ(workset::SelectedRows(view), std::vector<int32_t>{2});
}

TEST(WorkingSetModel, OutlivesItsWorkingSet) {
    // Held by pointer so that the set can be destroyed while the model lives on. The model must
    // then answer as an empty list instead of reaching into the freed set.
    auto ws = std::make_unique<MediaWorkingSet>();
    MediaListModel model(*ws);
    ws->AddMedia(media(QStringLiteral("a"), "11111111111111"));
    ws.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.WorkingSet(), nullptr);
}

TEST(WorkingSetDialogs, ReplaceDialogSettingsAndAnswers) {
    // One part short of the fourteen boxes, so the text is dropped as a whole: even boxes 0 and 2,
    // marked 1 here, stay clear. The option saved below is still restored.
    settings::SaveSetting(QStringLiteral("Replace_Games"),
                          QStringLiteral("1~0~1~0~0~0~0~0~0~0~0~0~0"));  // 13 parts
    settings::SaveSetting(QStringLiteral("Replace_Option"), QStringLiteral("3"));
    {
        frmMediaReplace d;
        for (int i = 0; i < 14; ++i) EXPECT_FALSE(d.chkGame(i)->isChecked());
        EXPECT_TRUE(d.optReplace(3)->isChecked());
        d.cmdReplace_Click();  // nothing checked: stays open
        EXPECT_EQ(d.ReplaceMask, 255);
        // Ticked as 4 then 1, but the answer lists them in ascending order, whatever the order of
        // the clicks.
        d.chkGame(4)->setChecked(true);
        d.chkGame(1)->setChecked(true);
        d.cmdReplace_Click();
        EXPECT_EQ(d.ReplaceGames, (std::vector<int32_t>{1, 4}));
        EXPECT_EQ(d.ReplaceMask, 3);
    }
    // Now fourteen parts, with ones at positions 1 and 4, which is the form the next dialog
    // accepts.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Replace_Games")),
              QStringLiteral("0~1~0~0~1~0~0~0~0~0~0~0~0~0"));
    {
        frmMediaReplace d;
        EXPECT_TRUE(d.chkGame(4)->isChecked());
        // Box 4 is ticked from the settings, yet cancelling hands over no matches and leaves the
        // mask at 255, the value that means no choice.
        d.cmdCancel_Click();
        EXPECT_TRUE(d.ReplaceGames.empty());
        EXPECT_EQ(d.ReplaceMask, 255);
    }
}

TEST(WorkingSetDialogs, EnterOnAReplaceMatchBoxPressesNoButton) {
    // Without saved ticks, box 2 is the only one set, which the count of one below relies on.
    settings::DeleteSetting(QStringLiteral("Replace_Games"));
    frmMediaReplace d;
    d.show();
    QApplication::setActiveWindow(&d);
    d.chkGame(2)->setFocus();
    d.chkGame(2)->setChecked(true);
    // Qt reports the main key and the keypad key under different codes, so both are tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // A key press the box does not accept travels on to its parent, and a QDialog answers
        // Enter by clicking its default button. The unchanged tick count, visibility and mask show
        // that no button acted.
        QApplication::sendEvent(d.chkGame(2), &press);
        int ticked = 0;
        for (int i = 0; i < 14; ++i) ticked += d.chkGame(i)->isChecked() ? 1 : 0;
        EXPECT_EQ(ticked, 1) << key;
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ReplaceMask, 255);
    }
    d.cmdCancel_Click();
}

TEST(WorkingSetDialogs, MatchChoiceAndExchangeScheme) {
    settings::DeleteSetting(QStringLiteral("Selected_Games"));
    frmMediaSelect s;
    s.cmdSelect_MouseUp();  // nothing ticked: stays open, no hand-over
    EXPECT_TRUE(s.SelectedGames.empty());
    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    // With the order reversed, the first nine entries are matches 13 down to 5 and the last five
    // are 4 down to 0. A choice that ignored the order would give other sets.
    model::CurrentRecord()->ChoiceOrder = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    s.cmdX9_MouseUp(0);
    s.cmdSelect_MouseUp();
    EXPECT_EQ(s.SelectedGames, (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // This replaces the earlier ticks instead of adding to them; otherwise all fourteen matches
    // would come back.
    s.cmdX9_MouseUp(1);  // Shift: the other five
    s.cmdSelect_MouseUp();
    EXPECT_EQ(s.SelectedGames, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // The issue table is shared by the whole process, so it is put back for the tests that follow.
    model::ResetIssueTable();

    // A scheme saved earlier would otherwise be loaded into the new dialog.
    QFile::remove(frmExchange::StateFile());
    frmExchange e;
    QString panel;
    e.SetPanelText = [&](const QString& t) { panel = t; };
    for (int i = 0; i < 14; ++i) e.chkExchange(i)->setChecked(false);
    e.cmdOK_MouseUp();
    EXPECT_EQ(panel, QStringLiteral("尚未勾选/设置场次置换方案。"));
    e.chkExchange(0)->setChecked(true);
    e.cboExchange(0)->setCurrentIndex(2);
    e.chkExchange(5)->setChecked(true);
    // Index -1 leaves a combo box without a selection. The ticked match 5 is then skipped, while
    // the valid pair 0 to 2 is still handed over.
    e.cboExchange(5)->setCurrentIndex(-1);  // names no match
    e.cmdOK_MouseUp();
    EXPECT_EQ(e.ExchangeScheme, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
}

TEST(WorkingSetDialogs, SortWindowRunsAndRemembers) {
    // The window reads these when it is built, so they must be saved before it is created.
    settings::SaveSetting(QStringLiteral("SortType"), QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("SortDirect"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("SortFrom"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("SortSize"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("SortCheck"), QStringLiteral("x"));  // ignored: stays checked
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    ws.AddMedia(media(QStringLiteral("1"), "11111111111111"));
    ws.AddMedia(media(QStringLiteral("9"), "77111111111111"));
    ws.AddMedia(media(QStringLiteral("4"), "33111111111111"));
    // Allocated with new because the window deletes itself on closing; an object on the stack
    // would be destroyed twice.
    auto* f = new frmSort(ws, &rec);
    EXPECT_TRUE(f->chkSort()->isChecked());
    EXPECT_TRUE(f->optSort(1)->isChecked());
    EXPECT_EQ(f->txtSize()->text(), QStringLiteral("2"));
    // The media hold 1, 9 and 4 combinations. Sorted downwards they run 9, 4, 1, and the range of
    // two from position 1 keeps 9 and 4 and drops the last.
    f->cmdStart_Click();
    ASSERT_EQ(ws.Count(), 2);
    EXPECT_EQ(ws.Item(1).Name(), QStringLiteral("9"));
    EXPECT_EQ(ws.Item(2).Name(), QStringLiteral("4"));

    f->chkSort()->setChecked(false);
    // With both sorting and range switched off there is nothing to run, so the start only reports
    // it.
    f->chkRange()->setChecked(false);
    f->cmdStart_Click();
    EXPECT_EQ(rec.panelText, QStringLiteral("未设置有效的参数，无法排序/取区间。"));
    f->cboSort()->setCurrentIndex(8);
    // f must not be used after this, so what the window remembered is read from the settings.
    f->close();  // deletes itself
    EXPECT_EQ(settings::GetSetting(QStringLiteral("SortType")), QStringLiteral("8"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("SortCheck")), QStringLiteral("0"));
}

TEST(WorkingSetCommands, DialogsOnlyForAFilledSetAndCancelledChoicesDoNothing) {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    int asked = 0;
    workset::WorksetChoosers ask;
    ask.chooseGames = [&] {
        ++asked;
        return std::vector<int32_t>{};
    };
    ask.chooseExchange = [&] {
        ++asked;
        return std::vector<std::pair<int32_t, int32_t>>{};
    };
    ask.chooseReplace = [&] {
        ++asked;
        // The mask 255 alone marks a cancelled choice, even though a match is listed.
        return std::make_pair(std::vector<int32_t>{0}, uint8_t(255));
    };
    EXPECT_EQ(workset::SelectMediaByGames(ws, ask), 0);
    workset::ExchangeMediaList(ws, ask);
    workset::ReplaceMediaList(ws, ask);
    EXPECT_EQ(asked, 0);  // empty set: no dialog

    ws.AddMedia(media(QStringLiteral("a"), "11111111111111"));
    EXPECT_EQ(workset::SelectMediaByGames(ws, ask), 0);
    workset::ExchangeMediaList(ws, ask);
    workset::ReplaceMediaList(ws, ask);
    EXPECT_EQ(asked, 3);
    // Every chooser was asked once, but a cancelled answer returns before any progress starts.
    EXPECT_TRUE(rec.calls.filter(QStringLiteral("StartProgress")).isEmpty());

    ask.chooseReplace = [] { return std::make_pair(std::vector<int32_t>{0}, uint8_t(2)); };
    workset::ReplaceMediaList(ws, ask);
    // Mask 2 shows as pick 1 in the text: the mask is a bit value, not the digit displayed.
    EXPECT_EQ(ws.Item(1).Combo().left(2), QStringLiteral("1-"));

    workset::CopyCurrentMediaCombo(ws, &rec);  // no current media
    EXPECT_NE(rec.panelText, QStringLiteral("当前媒体复式已复制到系统剪贴板上。"));
    ws.ItemClick(1);
    workset::CopyCurrentMediaCombo(ws, &rec);
    EXPECT_EQ(rec.panelText, QStringLiteral("当前媒体复式已复制到系统剪贴板上。"));
}

// A set that another run holds: the selection by matches refuses with the holder's text
// before it asks for the matches.
TEST(WorkingSetCommands, SelectionByMatchesOfAHeldSetRefusesBeforeItAsks) {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    ws.AddMedia(media(QStringLiteral("a"), "11111111111111"));
    int asked = 0;
    workset::WorksetChoosers ask;
    ask.chooseGames = [&] {
        ++asked;
        return std::vector<int32_t>{0};
    };
    // The chooser would return a real match, so the result 0 comes from the refusal and not from
    // an empty choice.
    ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(ws, QStringLiteral("别的窗口")));
    EXPECT_EQ(workset::SelectMediaByGames(ws, ask), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rec.panelText, ws.BusyMessage());
    EXPECT_FALSE(ws.Item(1).Killed());
    ws.EndOuterRun();
}

TEST(WorkingSetCommands, NamedOperationsReachTheWorkingSetOfTheMoment) {
    RecordingMainServices rec;
    auto ws = std::make_unique<MediaWorkingSet>();
    ws->setServices(&rec);
    ws->Yield = nullptr;
    workset::WorksetContext c;
    // The set is looked up on each call and not stored, so the operations also cope once it is
    // gone.
    c.workingSet = [&]() { return ws.get(); };
    c.services = [&]() -> MainServices* { return &rec; };
    c.selectedRows = [] { return std::vector<int32_t>{1}; };
    c.choosers.chooseGames = [] { return std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}; };
    std::map<QString, std::function<int32_t(int32_t, int32_t)>> ops;
    for (const auto& op : workset::WorksetOperations(c)) ops[op.name] = op.run;
    // A missing name would make ops[...] below insert an empty std::function, and calling that
    // throws.
    for (const char* name :
         {"MediaRestore", "MediaClearKilled", "MediaClearUnKilled", "DeleteSelectedMedia",
          "KeepSelectedMedia", "ClearAllMedia", "RefreshMediaDisplay", "CopyCurrentMedia",
          "ExcludeDuplicates", "DisperseMedia", "KeepMediaOfMatchCount", "SelectMediaByMatches",
          "ExchangeMedia", "ReplaceMedia", "ReverseMedia", "ReverseMediaCorvel", "SortMediaByCombo"})
        EXPECT_TRUE(ops.count(QString::fromLatin1(name))) << name;

    for (int i = 0; i < 3; ++i) ws->AddMedia(media(QString::number(i), "11111111111111"));
    // Equal to the other three in its first nine matches only. Excluding duplicates therefore
    // kills two of the four, but selecting by matches 0 to 8 sees four equal media and kills
    // three.
    ws->AddMedia(media(QStringLiteral("9"), "11111111100000"));
    EXPECT_EQ(ops["ExcludeDuplicates"](1, 0), 2);
    EXPECT_EQ(ops["MediaRestore"](0, 0), 2);
    EXPECT_EQ(ops["DisperseMedia"](1, 0), 2);
    EXPECT_EQ(ops["MediaRestore"](0, 0), 2);
    EXPECT_EQ(ops["SelectMediaByMatches"](0, 0), 3);
    EXPECT_EQ(ops["MediaClearKilled"](0, 0), 3);
    // Row 1 is the one media left after clearing, so deleting it empties the set.
    EXPECT_EQ(ops["DeleteSelectedMedia"](0, 0), 1);
    EXPECT_EQ(ws->Count(), 0);
    ws.reset();
    EXPECT_EQ(ops["MediaRestore"](0, 0), 0);  // no working set: nothing
}

}  // namespace test_workset_windows
