// The outside library's options dialog and run offscreen over temporary SQLite files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "MediaDbTestSupport.h"
#include "formats/MediaDb.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "tools/mediadb/RegisterMediaDbWindows.h"
#include "tools/mediadb/frmMedia2Db.h"
#include "tools/mediadb/frmMedia2Table.h"

namespace test_media2db_dialog {

using namespace mediadb_test;
using mediadb_ui::frmMedia2Db;
using mediadb_ui::Media2DbHandover;

namespace {

// The dialog fills its fields from these settings when it is built and saves them when it ends, so
// values left by one dialog would show up in the next test unless they are cleared.
const QStringList kKeys = {"Media2Db_RangeCheck",   "Media2Db_RangeText",  "Media2Db_FullCheck",
                           "Media2Db_ExcludeCheck", "Media2Db_ClassCheck", "Media2Db_Name",
                           "Media2Db_ClassName"};

// gtest builds a fresh fixture for each test: an empty working set, current issue 2024001 and a
// new temporary folder, so there is no library file until a run or the test itself creates one.
struct OutsideDialogTest : ::testing::Test, WorkingSetFixture {
    QTemporaryDir dir;
    // Answers to message boxes are queued here and the questions asked are read back from
    // messages; the dialogs under test are not handed this object.
    ui::ScriptedDialogService dlg;
    void SetUp() override { clearSettings(kKeys); }
    QString path() const { return dir.filePath("Zcdyj.mdb"); }
    static QLineEdit* edit(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }
    static QCheckBox* check(QWidget& w, const char* name) { return w.findChild<QCheckBox*>(name); }
    // One run whose dialog is answered by `fill` and then accepted.
    int32_t run(const std::function<void(frmMedia2Db&)>& fill) {
        // The callback stands in for the user: it gets the dialog in place of a person at the
        // screen, and cmdOK must come after fill because it takes over the values the fields hold
        // at that moment. The result is the number of media rows written, 0 when the run is
        // cancelled or fails.
        return mediadb_ui::Media2OutsideDb(&ws, &rec, nullptr, [&](frmMedia2Db& d) {
            fill(d);
            d.cmdOK();
        });
    }
    // With forceEmpty the class box is emptied, so each media is filed under its own class name.
    int32_t runOn(const QString& db, bool full = true, bool forceEmpty = true) {
        return run([&](frmMedia2Db& d) {
            // The path must be set before the class box: naming an existing library loads its
            // classes and puts the first one into txtClass, which would overwrite an earlier text
            // and force that class on the run.
            edit(d, "txtDb")->setText(db);
            check(d, "chkFull")->setChecked(full);
            if (forceEmpty) edit(d, "txtClass")->setText(QString());
        });
    }
};

}  // namespace

TEST_F(OutsideDialogTest, FirstClassAndNameCodesThenDuplicatesSkipped) {
    // Spaces are taken out of the author's name before a code is looked up, so "Au thor" and
    // "Author" share the code 00100001.
    add(media("Club", "Au thor"));
    add(media("Club", "Author"));     // same code, same picks: one row
    add(media("Club", "Other", 13));  // not 14 matches
    add(media("Club", "Killed"));
    // Positions in the set count from 1, so this kills "Killed". It is still counted in the
    // progress total of 4 below, but it gets neither a row nor a name code.
    ASSERT_TRUE(ws.KillMedia(4));
    EXPECT_EQ(runOn(path()), 1);
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体记录1条，新增名称1个，新增类别1个。"));
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:4:1:媒体→数据库")));
    EXPECT_FALSE(rec.progressRunning);
    // A class code has three digits, and a name code is its class code followed by five more: 001
    // and then 00100001. Media that are filtered out use up no code.
    EXPECT_EQ(column(path(), "SELECT code || '=' || name FROM code ORDER BY code"),
              QStringList({"001=Club", "00100001=Author"}));
    // Mask 1 is stored as "3", so matches 1, 13 and 14 joined give "333".
    EXPECT_EQ(column(path(),
                     "SELECT issue || ':' || code || ':' || count1 || ':' || vs1 || vs13 || vs14 "
                     "FROM shuju"),
              QStringList({"2024001:00100001:1:333"}));

    // Again: nothing new at all.
    EXPECT_EQ(runOn(path()), 0);
    // The same issue, code and picks are already stored, so the media is passed over as a
    // duplicate.
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体记录0条，新增名称0个，新增类别0个。"));

    // With the match-count box clear the 13-match media goes in with "?" for match 14.
    EXPECT_EQ(runOn(path(), false), 1);
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体记录1条，新增名称1个，新增类别0个。"));
    // "Other" got no code while it was filtered out, so it takes the next free one, 00100002. Its
    // mask for match 14 is 0, which is stored as "?".
    EXPECT_EQ(column(path(), "SELECT vs13 || vs14 FROM shuju WHERE code = '00100002'"), QStringList({"3?"}));
}

TEST_F(OutsideDialogTest, QuotesAndStatementTextStoredVerbatim) {
    // The quote would end a string literal if the text were pasted into a statement, and the rest
    // would then run as SQL of its own.
    const QString evil = QStringLiteral("O'Brien'; DROP TABLE code; --");
    add(media("Own", evil));
    EXPECT_EQ(run([&](frmMedia2Db& d) {
                  edit(d, "txtDb")->setText(path());
                  check(d, "chkClass")->setChecked(true);
                  edit(d, "txtClass")->setText(evil);
              }),
              1);
    // The forced class keeps its spaces while the media's name loses them. The class comes first
    // because 001 sorts before the longer 00100001.
    EXPECT_EQ(column(path(), "SELECT name FROM code ORDER BY code"),
              QStringList({evil, QString(evil).remove(QLatin1Char(' '))}));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM shuju"), QStringList({"1"}));
}

// No run takes place here: cmdOK on a dialog built directly only fills the handover values, which
// are then compared with what was typed.
TEST_F(OutsideDialogTest, HandoverValuesOfTheDialog) {
    struct Case {
        const char* name;
        bool rangeOn;
        QString rangeText;
        // No value means that the run does not filter by range.
        std::optional<std::pair<int32_t, int32_t>> range;
    };
    // Bounds are put in ascending order, and a single number serves as both. A missing lower bound
    // becomes -1000000000, and 1e12 is cut to 2147483647, the largest 32-bit value. Halves round
    // to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text that is no number gives no range
    // even with the box ticked.
    const Case cases[] = {
        {"range off", false, "128,2048", std::nullopt},
        {"comma", true, "128,2048", std::make_pair(128, 2048)},
        {"dash, reversed", true, "2048-128", std::make_pair(128, 2048)},
        {"one number", true, "500", std::make_pair(500, 500)},
        {"upper only", true, ",300", std::make_pair(-1000000000, 300)},
        {"halves to even", true, "2.5,3.5", std::make_pair(2, 4)},
        {"not a number", true, "abc", std::nullopt},
        {"nan is no number", true, "nan", std::nullopt},
        {"beyond a Long", true, "5,1e12", std::make_pair(5, 2147483647)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMedia2Db d(&rec);
        // Blanks around the path are dropped, while those around the class name below are kept.
        edit(d, "txtDb")->setText(QStringLiteral("  ") + path() + QStringLiteral(" "));
        check(d, "chkRange")->setChecked(c.rangeOn);
        edit(d, "txtRange")->setText(c.rangeText);
        edit(d, "txtClass")->setText(QStringLiteral(" Cls "));
        d.cmdOK();
        EXPECT_EQ(Media2DbHandover().Media2DbName, path());  // a new file in an existing folder
        EXPECT_EQ(Media2DbHandover().Media2DbRange, c.range);
        EXPECT_EQ(Media2DbHandover().Media2DbClassName, QStringLiteral(" Cls "));
        // The match-count box is not touched here; it starts ticked because SetUp cleared the
        // saved settings.
        EXPECT_TRUE(Media2DbHandover().Media2DbFull);
    }
    // A path in a folder that does not exist, and the forcing box clear.
    frmMedia2Db d(&rec);
    // A file that does not exist yet is accepted, as in the cases above, but its folder must
    // exist; otherwise the path is handed over empty.
    edit(d, "txtDb")->setText(dir.filePath("none/x.mdb"));
    check(d, "chkClass")->setChecked(false);
    d.cmdOK();
    EXPECT_TRUE(Media2DbHandover().Media2DbName.isEmpty());
    EXPECT_TRUE(Media2DbHandover().Media2DbClassName.isEmpty());
}

TEST_F(OutsideDialogTest, RangeAndForcedClassSteerTheRun) {
    add(media("A", "x", 14, 1, 1));  // 1 bet
    // The bets are the product of the picks in each match. Mask 3 has two bits set, so fourteen
    // such matches give 2^14 = 16384; mask 7 in the first match alone gives 3.
    add(media("B", "y", 14, 3, 3));  // 2^14 bets
    add(media("C", "z", 14, 7, 1));  // 3 bets
    EXPECT_EQ(run([&](frmMedia2Db& d) {
                  edit(d, "txtDb")->setText(path());
                  check(d, "chkRange")->setChecked(true);
                  // The reversed bounds become 2 to 3, and the upper one is included: C with 3
                  // bets passes, A with 1 and B with 16384 do not.
                  edit(d, "txtRange")->setText(QStringLiteral("3-2"));
                  edit(d, "txtClass")->setText(QStringLiteral("Forced"));
              }),
              1);
    EXPECT_EQ(column(path(), "SELECT name FROM code ORDER BY code"), QStringList({"Forced", "z"}));
    // The range box stays ticked from the last dialog; clear, and forcing with an empty box
    // files each media under its own name.
    EXPECT_EQ(run([&](frmMedia2Db& d) {
                  EXPECT_TRUE(check(d, "chkRange")->isChecked());
                  check(d, "chkRange")->setChecked(false);
                  // The box must be emptied by hand, as it would otherwise hold a class name and
                  // force that on all three media.
                  edit(d, "txtClass")->setText(QString());
              }),
              3);
    // C is written a second time because its new class gives it a new code, so it is no duplicate
    // of the row under "Forced". Class codes go on from 001 in the order of the media.
    EXPECT_EQ(column(path(), "SELECT code || name FROM code WHERE length(code) = 3 ORDER BY code"),
              QStringList({"001Forced", "002A", "003B", "004C"}));
}

TEST_F(OutsideDialogTest, CancelAndFailuresWriteNothingAndNeverReportSuccess) {
    add(media("C", "A"));
    // Cancel, the close box and an empty set end quietly.
    EXPECT_EQ(mediadb_ui::Media2OutsideDb(&ws, &rec, nullptr,
                                          [&](frmMedia2Db& d) {
                                              edit(d, "txtDb")->setText(path());
                                              // Argument 0 is the plain cancel; with a modifier
                                              // the same button counts names instead of just
                                              // closing.
                                              d.cmdCancel(0);
                                          }),
              0);
    EXPECT_EQ(mediadb_ui::Media2OutsideDb(&ws, &rec, nullptr,
                                          [&](frmMedia2Db& d) {
                                              edit(d, "txtDb")->setText(path());
                                              d.close();
                                          }),
              0);
    // Here the dialog is accepted with a valid path, so it is the lack of media alone that ends
    // the run.
    MediaWorkingSet empty;
    EXPECT_EQ(mediadb_ui::Media2OutsideDb(&empty, &rec, nullptr,
                                          [&](frmMedia2Db& d) {
                                              edit(d, "txtDb")->setText(path());
                                              d.cmdOK();
                                          }),
              0);
    // None of the three ways out may even create the library file, so it has to be made after the
    // dialog is accepted and media are found.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(rec.calls.filter(QStringLiteral("StartProgress")).isEmpty());

    // A file that is no database is said to be none, naming it, with the database's reason.
    const QString junk = dir.filePath("junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes lack the header of a SQLite file, so opening may succeed but reading fails. The
    // size is compared at the end to show that the run did not write over a file it could not
    // read.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(runOn(junk), 0);
    EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("指定的库文件不是可以读取的数据库：") + junk + "（"))
        << rec.panelText.toStdString();
    // The reason in the brackets comes from the database, so only its separator is checked and not
    // its wording.
    EXPECT_TRUE(rec.panelText.contains(QStringLiteral(" - "))) << rec.panelText.toStdString();
    EXPECT_FALSE(rec.progressRunning);
    EXPECT_EQ(QFile(junk).size(), 4096);
}

TEST_F(OutsideDialogTest, ARefusedRowIsSkippedCountedAndTheRunGoesOn) {
    // The first masks 1, 3 and 5 are stored in vs1 as "3", "31" and "30": bit 1 stands for 3, bit
    // 2 for 1 and bit 4 for 0. The trigger below picks out the second media by its "31".
    add(media("C", "A"));
    add(media("C", "B", 14, 3));
    add(media("C", "D", 14, 5));
    // The library refuses the second media's row: the first and third are written, the count
    // of the skipped one and the database's reason end the message.
    ASSERT_TRUE(mediadb::EnsureOutsideDb(path()));
    // column() serves here just to execute a statement and check that it succeeds; the result is
    // empty. ABORT undoes the refused insert alone and leaves an open transaction usable, so the
    // other rows can still be stored.
    column(path(),
           "CREATE TRIGGER refuse BEFORE INSERT ON shuju WHEN NEW.vs1 = '31' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Three names are reported for two rows because the name code of B is stored before its row is
    // refused, and it stays.
    EXPECT_EQ(runOn(path()), 2);
    const QString done =
        QStringLiteral("添加媒体记录2条，新增名称3个，新增类别1个。写入失败而跳过：媒体1条（");
    EXPECT_TRUE(rec.panelText.startsWith(done)) << rec.panelText.toStdString();
    EXPECT_TRUE(rec.panelText.contains(QStringLiteral("refused"))) << rec.panelText.toStdString();
    EXPECT_TRUE(rec.panelText.endsWith(QStringLiteral("）。"))) << rec.panelText.toStdString();
    EXPECT_FALSE(rec.progressRunning);
    EXPECT_EQ(column(path(), "SELECT vs1 FROM shuju ORDER BY code"), QStringList({"3", "30"}));
    // A second run finds the two stored and is refused the third again; without a refusal
    // the message is the three counts alone.
    EXPECT_EQ(runOn(path()), 0);
    EXPECT_TRUE(rec.panelText.startsWith(
        QStringLiteral("添加媒体记录0条，新增名称0个，新增类别0个。写入失败而跳过：媒体1条（")))
        << rec.panelText.toStdString();
    column(path(), "DROP TRIGGER refuse");
    // B already has its code from the first run, so its row goes in with no new name.
    EXPECT_EQ(runOn(path()), 1);
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体记录1条，新增名称0个，新增类别0个。"));
}

TEST_F(OutsideDialogTest, MaintenanceDeletes) {
    add(media("C", "A"));
    ASSERT_EQ(runOn(path()), 1);
    // The run files its rows under the model's current issue, so the same media is stored again
    // for 2024002. The dialog takes its issue from the main services, where issueIndex is still 0,
    // and therefore asks about 2024001 below.
    model::setCurrentIssue(2024002);
    ASSERT_EQ(runOn(path()), 1);

    frmMedia2Db d(&rec);
    edit(d, "txtDb")->setText(path());
    struct Step {
        void (frmMedia2Db::*button)();
        int answer;
        const char *question, *message, *remaining;  // message "": nothing said
    };
    // The steps build on each other, so their order matters: the rows go 2, 2, 1, 1, 0, 0. No and
    // Cancel change nothing and leave the panel text empty. Deleting an issue that has no rows
    // left still reports success.
    const Step steps[] = {
        {&frmMedia2Db::cmdDelete, ui::kNo, "确实要从数据库中删除2024001期媒体吗?", "", "2"},
        {&frmMedia2Db::cmdClearCode, ui::kCancel, "确实要删除code表中的全部记录吗?", "", "2"},
        {&frmMedia2Db::cmdDelete, ui::kYes, "确实要从数据库中删除2024001期媒体吗?",
         "2024001期媒体数据已删除。", "1"},
        {&frmMedia2Db::cmdDelete, ui::kYes, "确实要从数据库中删除2024001期媒体吗?",
         "2024001期媒体数据已删除。", "1"},
        {&frmMedia2Db::cmdClear, ui::kYes, "确实要从数据库中删除全部媒体吗?",
         "全部媒体数据已从数据库中删除。", "0"},
        {&frmMedia2Db::cmdClearCode, ui::kYes, "确实要删除code表中的全部记录吗?",
         "code表中的全部记录已删除。", "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.question);
        rec.panelText.clear();
        dlg.messages.clear();
        // The answer must be queued before the button is pressed, since the question is asked
        // within that call.
        dlg.queueAnswer(s.answer);
        (d.*s.button)();
        ASSERT_EQ(dlg.messages.size(), 1);
        EXPECT_EQ(dlg.messages[0].text, QString::fromUtf8(s.question));
        EXPECT_EQ(dlg.messages[0].title, QStringLiteral("数据库操作确认"));
        EXPECT_EQ(rec.panelText, QString::fromUtf8(s.message));
        EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM shuju"), QStringList({s.remaining}));
    }
    // Clearing the media leaves the codes alone; they go with the last step.
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM code"), QStringList({"0"}));

    // Without a file every delete fails after its question.
    edit(d, "txtDb")->setText(dir.filePath("gone.mdb"));
    const std::pair<void (frmMedia2Db::*)(), const char*> failing[] = {
        {&frmMedia2Db::cmdDelete, "2024001期媒体数据删除失败。"},
        {&frmMedia2Db::cmdClear, "媒体数据删除失败。"},
        {&frmMedia2Db::cmdClearCode, "删除操作失败。"},
    };
    for (const auto& [button, message] : failing) {
        dlg.queueAnswer(ui::kYes);
        (d.*button)();
        EXPECT_EQ(rec.panelText, QString::fromUtf8(message));
    }
}

// Every writer of the media database is turned away while another run holds it (its
// transaction hands the message loop turns), with a text naming that run; nothing is
// asked, written or deleted.
TEST_F(OutsideDialogTest, WritersAreRefusedWhileAnotherHoldsTheDatabase) {
    add(media("C", "A"));
    ASSERT_EQ(runOn(path()), 1);
    // The hold is taken after the first run, which would itself be refused otherwise, and holder
    // has to live until the last writer has been tried.
    const auto holder =
        testing_support::HoldElsewhere(kit::Uses{kit::Shared::MediaDb}, QStringLiteral("媒体分组统计"));
    ASSERT_TRUE(*holder);
    const QString refused = QStringLiteral("「媒体分组统计」正在使用媒体数据库，请等它完成后再试。");
    frmMedia2Db d(&rec);
    edit(d, "txtDb")->setText(path());
    auto table = std::make_unique<mediadb_ui::frmMedia2Table>(
        mediadb_ui::TableKind::Full14, [this] { return &ws; }, &rec);
    edit(*table, "txtDb")->setText(path());
    // With another issue current, a run that got past the hold would add a second row; under
    // 2024001 it would be skipped as a duplicate and the row count at the end would not show it.
    model::setCurrentIssue(2024002);
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"媒体→数据库", [&] { runOn(path()); }},
        {"删除本期", [&] { d.cmdDelete(); }},
        {"删除全部", [&] { d.cmdClear(); }},
        {"清空code表", [&] { d.cmdClearCode(); }},
        {"入库", [&] { table->cmdOK(); }},
        {"表中删除本期", [&] { table->cmdDelete(); }},
        {"表中删除全部", [&] { table->cmdClear(); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        // Cleared for each writer, so the refusal left by the one before cannot pass for its own.
        rec.panelText.clear();
        dlg.messages.clear();
        write();
        EXPECT_EQ(rec.panelText, refused);
        // The hold is checked before the user is asked, so no answer is queued for the deletes.
        EXPECT_TRUE(dlg.messages.isEmpty());
    }
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM shuju"), QStringList({"1"}));
}

TEST_F(OutsideDialogTest, ClassListMembersAndSettingsKept) {
    add(media("Alpha", "a1"));
    add(media("Alpha", "a2"));
    add(media("Beta", "b1"));
    ASSERT_EQ(runOn(path()), 3);
    // The run above saved its own values; without this the dialog would not show its defaults.
    clearSettings(kKeys);
    {
        frmMedia2Db d(&rec);
        auto* list = d.findChild<QTreeWidget*>("lvwClass");
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("类代码"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("类名称"));
        EXPECT_TRUE(check(d, "chkClass")->isChecked());
        EXPECT_EQ(edit(d, "txtRange")->text(), QStringLiteral("128,2048"));
        // Setting the text is enough to load the class list, with no button pressed.
        edit(d, "txtDb")->setText(path());
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(rec.panelText, QStringLiteral("载入类别信息：2条。"));
        EXPECT_EQ(edit(d, "txtClass")->text(), list->topLevelItem(0)->text(1));
        // Stands for a mouse click on the second class, whose name in column 1 is copied to the
        // box.
        emit list->itemClicked(list->topLevelItem(1), 0);
        EXPECT_EQ(edit(d, "txtClass")->text(), list->topLevelItem(1)->text(1));

        // Cancel with a modifier counts the names of the class code in txtClass.
        edit(d, "txtClass")->setText(QStringLiteral("001"));
        d.cmdCancel(1);
        ASSERT_EQ(dlg.messages.size(), 1);
        EXPECT_EQ(dlg.messages[0].text, QStringLiteral("记录总数：2"));
        EXPECT_FALSE(d.result() == QDialog::Accepted);

        // A file without the library's tables.
        const QString other = dir.filePath("other.mdb");
        // This makes a readable database of the other kind, so the failure comes from its tables
        // and not from the file.
        ASSERT_TRUE(mediadb::EnsureOwnDb(other));
        edit(d, "txtDb")->setText(other);
        EXPECT_EQ(list->topLevelItemCount(), 0);
        EXPECT_EQ(rec.panelText, QStringLiteral("数据库结构错误，或没有有效的分类数据。"));

        // The path goes first again: loading its classes fills txtClass, which must end up empty
        // for the check on the saved name.
        edit(d, "txtDb")->setText(path());
        check(d, "chkRange")->setChecked(true);
        edit(d, "txtRange")->setText(QStringLiteral("1-9"));
        check(d, "chkFull")->setChecked(false);
        check(d, "chkExclude")->setChecked(false);
        check(d, "chkClass")->setChecked(false);
        edit(d, "txtClass")->setText(QString());
        // A cancelled dialog keeps its field values too, though nothing is run.
        d.cmdCancel(0);
    }
    EXPECT_EQ(settings::GetSetting("Media2Db_RangeCheck"), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting("Media2Db_FullCheck"), QStringLiteral("0"));
    frmMedia2Db d(&rec);
    EXPECT_EQ(edit(d, "txtDb")->text(), path());
    EXPECT_TRUE(check(d, "chkRange")->isChecked());
    EXPECT_EQ(edit(d, "txtRange")->text(), QStringLiteral("1-9"));
    EXPECT_FALSE(check(d, "chkFull")->isChecked());
    EXPECT_FALSE(check(d, "chkExclude")->isChecked());
    EXPECT_FALSE(check(d, "chkClass")->isChecked());
    EXPECT_EQ(edit(d, "txtClass")->text(), QString());  // the saved empty name, not the first class
    // The list is loaded from the remembered path while the dialog is built, yet here the saved
    // class name wins over the first class.
    EXPECT_EQ(d.findChild<QTreeWidget*>("lvwClass")->topLevelItemCount(), 2);
}

TEST(MediaDbRegistry, WindowsOpenAndCloseAndTheOperationIsNamed) {
    RecordingMainServices rec;
    mediadb_ui::RegisterMediaDbWindows([] { return nullptr; }, [&rec] { return &rec; });
    // The registry is shared by the whole process, so each window opened here is closed again
    // before the test ends.
    auto& reg = ui::ToolWindowRegistry::instance();
    for (const char* name : {"frmMedia2Db14", "frmMedia2Db9"}) {
        QWidget* w = reg.ensure(QString::fromLatin1(name), nullptr);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        // No working set: the run says there are no media.
        static_cast<mediadb_ui::frmMedia2Table*>(w)->cmdOK();
        EXPECT_EQ(rec.panelText, QStringLiteral("尚未导入媒体数据。"));
        EXPECT_TRUE(reg.close(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(reg.isOpen(QString::fromLatin1(name)));
    }
    workset::WorksetContext ctx;
    ctx.workingSet = [] { return nullptr; };
    const auto ops = mediadb_ui::MediaDbOperations(ctx);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].name, QStringLiteral("MediaToDatabase"));
    // The missing set is noticed before a dialog is built; a modal one would wait here for input.
    EXPECT_EQ(ops[0].run(0, 0), 0);  // no working set: nothing, and no dialog
}

}  // namespace test_media2db_dialog
