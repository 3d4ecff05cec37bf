// The own media-table windows (14 and any-9) offscreen over temporary SQLite files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "MediaDbTestSupport.h"
#include "formats/MediaDb.h"
#include "platform/ui/UiYield.h"
#include "support/ScriptedDialogService.h"
#include "tools/mediadb/frmMedia2Table.h"

namespace test_media2table_window {

using namespace mediadb_test;
using mediadb_ui::frmMedia2Table;
using mediadb_ui::TableKind;

namespace {

// Runs the two media-table windows against a temporary database file and checks what they write,
// refuse, delete and remember. A test fills the shared working set, opens a window over it and
// types a path, which already makes the window read class names from that file. It then calls the
// window's command slots directly and compares the recorded panel text, progress calls and dialog
// questions with rows read back by SQL. The current issue, the stored settings and the working set
// are shared state, so their order of change matters within a test.
const QStringList kKeys14 = {"Media2Db14_Name",     "Media2Db14_Table",      "Media2Db14_Only14",
                             "Media2Db14_Exclude",  "Media2Db14_ClassCheck", "Media2Db14_ClassName",
                             "Media2Db14_Position1"};
// Same suffixes as the list above under the other window's prefix. The match-count key ends in
// Only14 here too, although the box it fills is called chkOnly9.
const QStringList kKeys9 = {"Media2Db9_Name",     "Media2Db9_Table",      "Media2Db9_Only14",
                            "Media2Db9_Exclude",  "Media2Db9_ClassCheck", "Media2Db9_ClassName",
                            "Media2Db9_Position1"};

// Fixture that gives a test its own temporary folder, scripted dialog answers and the recorder and
// working set of its base. Windows opened in a test keep pointers to ws and rec, so they must be
// destroyed before the fixture; locals in the test body are.
struct TableWindowTest : ::testing::Test, WorkingSetFixture {
    QTemporaryDir dir;
    ui::ScriptedDialogService dlg;
    void SetUp() override {
        // Settings outlive a window, so both key sets are cleared first. Otherwise a path, table
        // name or box state saved by one test would replace the defaults another test expects.
        clearSettings(kKeys14);
        clearSettings(kKeys9);
    }
    // Only a name inside the temporary folder: the file does not exist until a run, EnsureOwnDb or
    // a statement creates it.
    QString path() const { return dir.filePath("media.mdb"); }
    // The window gets a function returning the working set rather than the set itself, and the
    // recorder that collects its panel texts and progress calls.
    std::unique_ptr<frmMedia2Table> open(TableKind kind = TableKind::Full14) {
        return std::make_unique<frmMedia2Table>(
            kind, [this] { return &ws; }, &rec);
    }
    // Finds a box by object name. An unknown name gives a null pointer, which most callers
    // dereference at once, so renaming a widget crashes the test rather than failing it.
    static QLineEdit* edit(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }
    static QCheckBox* check(QWidget& w, const char* name) { return w.findChild<QCheckBox*>(name); }
};

}  // namespace

// Traces five media through the filters. With the defaults, item 2 is a duplicate of item 1, item
// 3 has 9 matches and item 5 is killed, so items 1 and 4 are written.
TEST_F(TableWindowTest, WritesUnderCurrentIssueSkippingDuplicatesKilledAndOtherMatchCounts) {
    add(media("C", "Au thor"));
    add(media("C", "Author"));         // the same author once blanks are gone
    add(media("C", "Author", 9));      // any-9 media
    add(media("C", "Author", 14, 2));  // other picks
    add(media("C", "Killed", 14, 4));
    // Items count from 1, so this is the medium named Killed. It stays in the set: the progress
    // below still runs to 5.
    ASSERT_TRUE(ws.KillMedia(5));
    auto w = open();
    edit(*w, "txtDb")->setText(path());  // a new file is made with the media tables
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：2条。"));
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:5:1:14场媒体→数据库")));
    EXPECT_EQ(rec.calls.last(), QStringLiteral("SetPanelText:添加媒体数据：2条。"));
    EXPECT_FALSE(rec.progressRunning);
    // The last part joins vs1 and vs14. The fourth argument of media() shows up in vs1, so item 4
    // gives 2 and 1, read as 21, and item 1 gives 11.
    EXPECT_EQ(column(path(),
                     "SELECT issue || ':' || classname || ':' || medianame || ':' || vs1 || vs14 "
                     "FROM media14 ORDER BY vs1"),
              QStringList({"2024001:C:Author:11", "2024001:C:Author:21"}));

    // The same run again writes nothing; without the duplicate test every full media is written.
    w->cmdOK();
    // Both candidates are already stored under 2024001, so the duplicate test also looks at rows
    // of earlier runs, not just at the current one.
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：0条。"));
    check(*w, "chkExclude")->setChecked(false);
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：3条。"));

    // Another issue in the main window files the next run under it; the any-9 media goes in
    // with zeros once the match-count box is clear.
    model::setCurrentIssue(2024002);
    // Items 1, 3 and 4 are written and item 2 is again a duplicate. Items 1 and 4 already exist
    // under 2024001 yet go in, so a duplicate is judged within one issue.
    check(*w, "chkExclude")->setChecked(true);
    check(*w, "chkOnly14")->setChecked(false);
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：3条。"));
    // Filtering on vs14 = 0 leaves just the any-9 medium: its pick sits in vs9, and the columns
    // beyond its nine matches hold 0 instead of NULL.
    EXPECT_EQ(column(path(),
                     "SELECT vs9 || ',' || vs10 || ',' || vs14 FROM media14 WHERE issue = 2024002 "
                     "AND vs14 = 0"),
              QStringList({"1,0,0"}));
}

// Runs the same checks on both windows from a table of expected names, captions and counts, so a
// difference between them has to be stated in that table.
TEST_F(TableWindowTest, TheTwoWindowsDifferOnlyInTheirPoints) {
    struct Kind {
        TableKind kind;
        const char *object, *caption, *table, *only, *onlyCaption, *progress;
        int written;  // of one full and two any-9 media (one a duplicate)
    };
    // Both counts are 1 for different reasons: the 14 window skips the two any-9 media, while the
    // any-9 window skips the full one and then the second of two equal ones.
    const Kind kinds[] = {
        {TableKind::Full14, "frmMedia2Db14", "14场媒体入库", "media14", "chkOnly14", "忽略非14场媒体",
         "14场媒体→数据库", 1},
        {TableKind::Any9, "frmMedia2Db9", "任9场媒体入库", "media9", "chkOnly9", "忽略非9场媒体",
         "任9场媒体→数据库", 1},
    };
    add(media("C", "A", 14));
    add(media("C", "A", 9));
    add(media("C", "A", 9));
    // Both passes use the same file. Each window writes to the table named in its own box, so the
    // second run does not disturb the rows of the first.
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.object);
        auto w = open(k.kind);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(k.object));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.caption));
        EXPECT_EQ(w->findChild<QPushButton*>("cmdOK")->text(), QString::fromUtf8(k.caption));
        EXPECT_EQ(edit(*w, "txtTable")->text(), QString::fromLatin1(k.table));
        ASSERT_NE(check(*w, k.only), nullptr);
        EXPECT_EQ(check(*w, k.only)->text(), QString::fromUtf8(k.onlyCaption));
        EXPECT_TRUE(check(*w, k.only)->isChecked());
        EXPECT_TRUE(check(*w, "chkExclude")->isChecked());
        EXPECT_FALSE(check(*w, "chkClass")->isChecked());
        edit(*w, "txtDb")->setText(path());
        w->cmdOK();
        EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：%1条。").arg(k.written));
        // The progress range is 3 in both passes: it covers the whole working set, including media
        // that are then skipped.
        EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:3:1:") + QString::fromUtf8(k.progress)));
    }
    // Column vs10 tells the two kinds apart: it is 0 after nine matches and 1 in the full medium.
    EXPECT_EQ(column(path(), "SELECT vs9 || vs10 FROM media9"), QStringList({"10"}));
    EXPECT_EQ(column(path(), "SELECT vs9 || vs10 FROM media14"), QStringList({"11"}));
}

// Tries one bad input after another and checks the text, that it does not look like the success
// message, that the progress has ended and that no row was stored.
TEST_F(TableWindowTest, RefusalsAndFailuresAreReportedNeverAsSuccess) {
    QFile junk(dir.filePath("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // A database's header followed by something else: the header's first words alone, and a
    // whole header (of a file that held the two media tables) before junk.
    QFile spoilt(dir.filePath("spoilt.mdb"));
    ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
    // The length 16 takes in the literal's closing zero byte, which belongs to the SQLite
    // signature. With the filler the file is 8192 bytes long.
    spoilt.write(QByteArray("SQLite format 3", 16) + QByteArray(8176, '\xa5'));
    spoilt.close();
    ASSERT_TRUE(mediadb::EnsureOwnDb(dir.filePath("malformed.mdb")));
    QFile malformed(dir.filePath("malformed.mdb"));
    // ReadWrite keeps the existing content; WriteOnly would truncate the file and lose the header
    // that this case needs.
    ASSERT_TRUE(malformed.open(QIODevice::ReadWrite));
    const qint64 size = malformed.size();
    // The SQLite header takes the first 100 bytes. It stays as written while everything after it
    // is overwritten, and the file keeps its size.
    ASSERT_TRUE(malformed.seek(100));
    malformed.write(QByteArray(size - 100, '\xa5'));
    malformed.close();
    ASSERT_TRUE(mediadb::EnsureOwnDb(path()));
    // The table exists and has the naming columns but no vs columns, so the name check passes and
    // the failure comes from the database itself. The helper column() serves here to run a plain
    // statement.
    column(path(), "CREATE TABLE broken (issue INTEGER, classname TEXT, medianame TEXT)");

    // One refused run: what goes into the two boxes, whether the working set is left empty, and
    // the expected text in one of three forms.
    struct Case {
        const char* name;
        QString db, table;
        bool emptySet;
        QString message;  // empty: an error text from the database; ending in "（": the start of
                          // the text, the database's reason follows
    };
    const QString notDb = QStringLiteral("指定的库文件不是可以读取的数据库：");
    // The path of two blanks and the table name of two blanks count as not given. SQLite itself
    // ignores case in table names, but the window does not, so MEDIA14 is refused although media14
    // exists.
    const Case cases[] = {
        {"empty working set", path(), "media14", true, "尚未导入媒体数据。"},
        {"empty path", "  ", "media14", false, "库文件或表名称错误。"},
        {"blank table", path(), "  ", false, "库文件或表名称错误。"},
        {"table in other case", path(), "MEDIA14", false, "指定的库文件中不存在名称为MEDIA14的表。"},
        {"file that is no database", dir.filePath("junk.mdb"), "media14", false,
         notDb + dir.filePath("junk.mdb") + "（"},
        {"database's first words followed by junk", dir.filePath("spoilt.mdb"), "media14", false,
         notDb + dir.filePath("spoilt.mdb") + "（"},
        {"database header followed by junk", dir.filePath("malformed.mdb"), "media14", false,
         notDb + dir.filePath("malformed.mdb") + "（"},
        {"folder that does not exist", dir.filePath("no/such/folder/x.mdb"), "media14", false, ""},
        {"table without pick columns", path(), "broken", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the set, then adds one valid medium unless the case wants none, so that in the
        // other cases the empty-set message cannot hide the one under test.
        ws.MediaClearAll();
        if (!c.emptySet) add(media("C", "A"));
        rec.panelText.clear();
        rec.calls.clear();
        auto w = open();
        edit(*w, "txtDb")->setText(c.db);
        edit(*w, "txtTable")->setText(c.table);
        // Typing the path may already have put a class-list error on the panel. Clearing it here
        // makes sure the text checked below comes from cmdOK.
        rec.panelText.clear();
        w->cmdOK();
        // The prefix form must be tested first, as it is also non-empty and would otherwise be
        // compared in full. Texts from the database are recognised by the " - " between error
        // number and description.
        if (c.message.endsWith(QStringLiteral("（")))
            EXPECT_TRUE(rec.panelText.startsWith(c.message) && rec.panelText.contains(QStringLiteral(" - ")))
                << rec.panelText.toStdString();
        else if (!c.message.isEmpty())
            EXPECT_EQ(rec.panelText, c.message);
        else
            EXPECT_TRUE(rec.panelText.contains(QStringLiteral(" - "))) << rec.panelText.toStdString();
        EXPECT_FALSE(rec.panelText.startsWith(QStringLiteral("添加媒体数据")));
        EXPECT_FALSE(rec.progressRunning);
    }
    // A missing folder is reported, not created on the way to the file.
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/x.mdb")));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM broken"), QStringList({"0"}));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"0"}));
}

// No run is started here: setting the path alone makes the window read the class names, so the
// error has to appear from that read.
TEST_F(TableWindowTest, TheClassListOfAFileThatIsNoDatabaseSaysSo) {
    QFile junk(dir.filePath("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    auto w = open();
    edit(*w, "txtDb")->setText(dir.filePath("junk.mdb"));
    EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("指定的库文件不是可以读取的数据库：") +
                                         dir.filePath("junk.mdb") + "（"))
        << rec.panelText.toStdString();
    EXPECT_EQ(w->findChild<QTreeWidget*>("lvwClass")->topLevelItemCount(), 0);
}

TEST_F(TableWindowTest, ARefusedRowEndsTheRunAndWhatWasWrittenStays) {
    add(media("C", "A"));
    add(media("C", "B", 14, 3));
    add(media("C", "D"));
    ASSERT_TRUE(mediadb::EnsureOwnDb(path()));
    // The trigger turns down just the second medium, whose vs1 is 3. ABORT undoes the failing
    // statement only, so whether row A survives depends on the run not rolling back its earlier
    // inserts.
    column(path(),
           "CREATE TRIGGER refuse BEFORE INSERT ON media14 WHEN NEW.vs1 = 3 "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto w = open();
    edit(*w, "txtDb")->setText(path());
    w->cmdOK();
    // The error's number and description; the first media stays written, the third is not tried.
    EXPECT_TRUE(rec.panelText.contains(QStringLiteral(" - ")) &&
                rec.panelText.contains(QStringLiteral("refused")))
        << rec.panelText.toStdString();
    EXPECT_FALSE(rec.panelText.startsWith(QStringLiteral("添加媒体数据")));
    EXPECT_FALSE(rec.progressRunning);
    // A stays and B was refused. D would have passed the trigger, so its absence shows that the
    // run stopped at the error.
    EXPECT_EQ(column(path(), "SELECT medianame FROM media14"), QStringList({"A"}));
}

TEST_F(TableWindowTest, ForcedClassIsStoredVerbatimAndBlankForcingKeepsOwnNames) {
    // A class name with a quote and SQL text inside. It must arrive as plain characters; if it ran
    // as SQL, the query at the end would find no media14 table.
    const QString evil = QStringLiteral("O'Brien'; DROP TABLE media14; --");
    add(media("Own", "A"));
    add(media("Own", "B"));
    auto w = open();
    edit(*w, "txtDb")->setText(path());
    check(*w, "chkClass")->setChecked(true);
    // The class box is ticked but holds only blanks, so this run stores both media under their own
    // class, Own.
    edit(*w, "txtClass")->setText(QStringLiteral("   "));
    w->cmdOK();
    // The outer blanks are trimmed before storing. Both media are written again because a
    // different class name makes them no duplicates of the first run's rows.
    edit(*w, "txtClass")->setText(QStringLiteral("  ") + evil + QStringLiteral(" "));
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：2条。"));
    // The quote character sorts before the letter w, so the forced name comes ahead of Own.
    EXPECT_EQ(column(path(), "SELECT DISTINCT classname FROM media14 ORDER BY classname"),
              QStringList({evil, "Own"}));
}

// Walks both delete commands through missing input, refusal, success and failure. The scripted
// answers are used up in the order queued, so each must be queued before the command that asks.
TEST_F(TableWindowTest, DeletesAskFirstAndReport) {
    add(media("C", "A"));
    {
        auto w = open();
        edit(*w, "txtDb")->setText(path());
        w->cmdOK();
        // Changing the issue between two runs of one medium gives one row under 2024001 and one
        // under 2024002.
        model::setCurrentIssue(2024002);
        w->cmdOK();
    }
    ASSERT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"2"}));

    auto w = open();
    // Checks before any question.
    edit(*w, "txtDb")->setText(dir.filePath("missing.mdb"));
    w->cmdDelete();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未指定库文件，或指定的库文件不存在。"));
    edit(*w, "txtDb")->setText(path());
    edit(*w, "txtTable")->setText(QString());
    w->cmdClear();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未指定表名称。"));
    // Neither command reached its question: a missing file and an empty table name are caught
    // before the user is asked.
    EXPECT_TRUE(dlg.messages.isEmpty());
    edit(*w, "txtTable")->setText(QStringLiteral("media14"));

    // No and Cancel change nothing and say nothing.
    rec.panelText.clear();
    // No answers cmdDelete and Cancel answers cmdClear; either must leave both rows in place.
    dlg.queueAnswer(ui::kNo);
    dlg.queueAnswer(ui::kCancel);
    w->cmdDelete();
    w->cmdClear();
    EXPECT_TRUE(rec.panelText.isEmpty());
    ASSERT_EQ(dlg.messages.size(), 2);
    // The question names 2024001 although the current issue was set to 2024002 above: deletion
    // goes by the issue box, whereas a run files under the current issue.
    EXPECT_EQ(dlg.messages[0].text, QStringLiteral("确实要从数据库中删除2024001期媒体吗?"));
    EXPECT_EQ(dlg.messages[0].title, QStringLiteral("数据库操作确认"));
    // The low three bits of the style hold the button set; masking them leaves icon and
    // default-button flags out of the comparison.
    EXPECT_EQ(dlg.messages[0].style & 7, ui::kYesNoCancel);
    EXPECT_EQ(dlg.messages[1].text, QStringLiteral("确实要删除数据库中的全部媒体吗?"));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"2"}));

    // The issue box's issue goes, the other stays; an issue without rows still reports success.
    dlg.queueAnswer(ui::kYes);
    w->cmdDelete();
    EXPECT_EQ(rec.panelText, QStringLiteral("2024001期媒体数据已删除。"));
    EXPECT_EQ(column(path(), "SELECT issue FROM media14"), QStringList({"2024002"}));
    dlg.queueAnswer(ui::kYes);
    w->cmdDelete();
    EXPECT_EQ(rec.panelText, QStringLiteral("2024001期媒体数据已删除。"));

    // A table the file lacks fails; then all rows go.
    edit(*w, "txtTable")->setText(QStringLiteral("nosuch"));
    dlg.queueAnswer(ui::kYes);
    w->cmdClear();
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体数据删除失败。"));
    edit(*w, "txtTable")->setText(QStringLiteral("media14"));
    dlg.queueAnswer(ui::kYes);
    w->cmdClear();
    EXPECT_EQ(rec.panelText, QStringLiteral("数据库中的全部媒体已删除。"));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"0"}));
}

// First follows the class list as the path and table change, then closes the window and checks
// that a new one comes up with the saved values.
TEST_F(TableWindowTest, ClassListAndSettingsKeptBetweenOpenings) {
    add(media("Alpha", "A"));
    add(media("Beta", "B"));
    // Fills the table without a window, so the class list has two names to read and no run has
    // touched the panel or the settings.
    ASSERT_TRUE(mediadb::Media2Table(path(), "media14", 2024001,
                                     {mediadb::FromMedia(ws.Item(1)), mediadb::FromMedia(ws.Item(2))}, {})
                    .ok);
    {
        auto w = open();
        auto* list = w->findChild<QTreeWidget*>("lvwClass");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("类名称"));
        // A marker text: the read shows its own progress text on the panel, and the marker must be
        // back afterwards.
        rec.panelText = QStringLiteral("before");
        edit(*w, "txtDb")->setText(path());
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(edit(*w, "txtClass")->text(), list->topLevelItem(0)->text(0));
        EXPECT_EQ(rec.panelText, QStringLiteral("before"));  // put back after the read
        EXPECT_TRUE(rec.panelHistory.contains(QStringLiteral("读取媒体类名称 ...")));
        // Typing towards another path: the list stays until a file is named.
        edit(*w, "txtDb")->setText(path() + "x");
        EXPECT_EQ(list->topLevelItemCount(), 2);
        // A click copies the class name.
        emit list->itemClicked(list->topLevelItem(1), 0);
        EXPECT_EQ(edit(*w, "txtClass")->text(), list->topLevelItem(1)->text(0));
        // A table the file lacks: the list empties and the failure shows.
        edit(*w, "txtTable")->setText(QStringLiteral("other"));
        // The path box held the longer name, so this counts as a change and starts a read. The
        // table name had to be set before it, or the read would still use media14.
        edit(*w, "txtDb")->setText(path());
        EXPECT_EQ(list->topLevelItemCount(), 0);
        EXPECT_EQ(rec.panelText, QStringLiteral("指定的库文件中不存在名称为other的表。"));

        edit(*w, "txtTable")->setText(QStringLiteral("media14"));
        check(*w, "chkOnly14")->setChecked(false);
        check(*w, "chkExclude")->setChecked(false);
        check(*w, "chkClass")->setChecked(true);
        edit(*w, "txtClass")->setText(QString());
        // Closing through cmdCancel stores the settings, so the boxes have to be in their final
        // state by now.
        w->cmdCancel();
    }
    EXPECT_EQ(settings::GetSetting("Media2Db14_Name"), path());
    EXPECT_EQ(settings::GetSetting("Media2Db14_Only14"), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting("Media2Db14_ClassCheck"), QStringLiteral("1"));
    EXPECT_EQ(settings::GetPosition("Media2Db14_Position1").has_value(), true);
    {
        auto w = open();
        EXPECT_EQ(edit(*w, "txtDb")->text(), path());
        // The restored path is enough to fill the list again; nothing is typed into this window.
        EXPECT_EQ(w->findChild<QTreeWidget*>("lvwClass")->topLevelItemCount(), 2);
        EXPECT_EQ(edit(*w, "txtTable")->text(), QStringLiteral("media14"));
        EXPECT_FALSE(check(*w, "chkOnly14")->isChecked());
        EXPECT_FALSE(check(*w, "chkExclude")->isChecked());
        EXPECT_TRUE(check(*w, "chkClass")->isChecked());
        EXPECT_EQ(edit(*w, "txtClass")->text(), QString());  // the saved empty name wins over the first class
    }
    // Values the boxes do not know leave the defaults; an empty table name keeps "media9".
    settings::SaveSetting("Media2Db9_Table", "");
    // A box setting is taken only as "0" or "1". With "x" and "2" the match-count box stays ticked
    // and the class box stays clear, as in a fresh window.
    settings::SaveSetting("Media2Db9_Only14", "x");
    settings::SaveSetting("Media2Db9_ClassCheck", "2");
    auto w9 = open(TableKind::Any9);
    EXPECT_EQ(edit(*w9, "txtTable")->text(), QStringLiteral("media9"));
    EXPECT_TRUE(check(*w9, "chkOnly9")->isChecked());
    EXPECT_FALSE(check(*w9, "chkClass")->isChecked());
}

// Checks that a run, which lets events through while it works, cannot be started twice, closed, or
// crossed by the other window.
TEST_F(TableWindowTest, RunHoldsTheWindowAndRefusesASecondStart) {
    for (int i = 0; i < 30; ++i) add(media("C", QStringLiteral("A%1").arg(i)));
    auto w = open();
    auto w9 = open(TableKind::Any9);
    w->show();
    edit(*w, "txtDb")->setText(path());
    edit(*w9, "txtDb")->setText(path());
    // With the box ticked the any-9 window would skip these 14-match media anyway, and its empty
    // table would prove nothing about the refusal.
    check(*w9, "chkOnly9")->setChecked(false);
    // These arrive while the run hands the message loop a turn: a second start, a close, 取 消,
    // and the other window's run and delete on the same file. The close and 取 消 are refused
    // and say why where the user looks while the progress bar runs.
    bool fired = false;
    QStringList said;
    // A zero timer fires only when control returns to the event loop, so the lambda runs inside
    // cmdOK below. The flag fired makes the test fail if the run gives no such turn.
    QTimer::singleShot(0, w.get(), [&] {
        fired = true;
        EXPECT_TRUE(w->busy());
        w->cmdOK();
        w->close();
        w->cmdCancel();
        // Copied here, before the other window's attempts, so that said holds just the replies to
        // close and cmdCancel. The second cmdOK adds no notice.
        said = rec.notices;
        w9->cmdOK();
        w9->cmdClear();
    });
    w->cmdOK();
    EXPECT_TRUE(fired);
    // The store cannot be stopped: the word offers no Esc.
    const QString why = QStringLiteral("「14场媒体入库") + QStringLiteral("」正在运行，请等它完成后再关闭。");
    EXPECT_EQ(said, QStringList({why, why}));
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：30条。"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->busy());
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"30"}));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media9"), QStringList({"0"}));
    // One progress start means that neither the second start nor the other window's run got going.
    // This must be counted before the any-9 run below, which starts its own.
    EXPECT_EQ(rec.calls.filter(QStringLiteral("StartProgress")).size(), 1);
    // The other window's cmdClear was turned down before asking, so no question could appear in
    // the middle of the run.
    EXPECT_TRUE(dlg.messages.isEmpty());
    // Once the run is over the other window writes.
    w9->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：30条。"));
}

// Covers the Esc path, which goes through reject() instead of close(), on a window that would
// delete itself when closed.
TEST_F(TableWindowTest, EscapeDuringARunLeavesTheWindowOpen) {
    for (int i = 0; i < 30; ++i) add(media("C", QStringLiteral("A%1").arg(i)));
    // Created with plain new because WA_DeleteOnClose lets the window free itself; the owning
    // pointer from open() would delete it a second time. QPointer turns null if the window dies
    // during the run.
    QPointer<frmMedia2Table> w = new frmMedia2Table(
        TableKind::Full14, [this] { return &ws; }, &rec);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    edit(*w, "txtDb")->setText(path());
    // Esc (the dialog's reject) arrives while the run hands the message loop a turn.
    QTimer::singleShot(0, w.data(), [&] { w->reject(); });
    w->cmdOK();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体数据：30条。"));
    // With the run over the close is accepted, and the attribute set above then disposes of the
    // window.
    w->close();
}

}  // namespace test_media2table_window
