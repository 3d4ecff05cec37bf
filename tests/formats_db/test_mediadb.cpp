/*
 * Checks the media stores by writing small in-memory media lists to a temporary SQLite file and
 * reading the rows back. Two layouts are covered: the outside library, where numbered class and
 * name rows in code are joined to media rows in shuju, and own tables such as media14, which hold
 * the names in the row itself. Stores and deletes run first and report through DbResult; column()
 * then queries the file over a separate connection, so the expectations rest on stored rows and
 * not just on returned counts. Triggers that refuse chosen rows show how each layout behaves on
 * failure, and the range parser and qualification rules are tested without a file.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include "formats/MediaDb.h"

namespace test_mediadb {

using namespace mediadb;

namespace {

// Builds a media whose first `games` masks are 1 and the rest 0. Passing 9 therefore leaves vs10
// to vs14 empty, and two items made with the same arguments count as duplicates.
MediaDbItem item(const QString& cls, const QString& author, int games = 14, int amount = 1,
                 uint8_t firstMask = 1) {
    MediaDbItem m;
    m.Name = cls;
    m.Author = author;
    for (int k = 0; k < 14; ++k) m.masks[k] = k < games ? 1 : 0;
    // Comes after the loop so that it overrides the first mask; tests use it to get different
    // picks, or a value a trigger can recognise, under the same names.
    m.masks[0] = firstMask;
    m.Games = games;
    m.Amount = amount;
    return m;
}

// Reads one column of a query on the file (its own connection).
QStringList column(const QString& path, const QString& sql) {
    QStringList out;
    {
        // The inner block destroys the query and the connection before removeDatabase runs; Qt
        // warns and leaves queries unusable if a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mediadb_test_reader");
        db.setDatabaseName(path);
        // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value. Statements without result rows, such as UPDATE or CREATE, give an
        // empty list, so callers also use this to change the file.
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("mediadb_test_reader");
    return out;
}

// Each test gets a directory of its own. media.db does not exist in it until a store, an Ensure
// call or column() creates it.
struct MediaDbTest : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath("media.db"); }
    // Duplicates are skipped, and full is off; the duplicates test turns it on to have a 9-match
    // media rejected.
    OutsideOptions opts() const {
        OutsideOptions o;
        o.full = false;
        o.exclude = true;
        return o;
    }
};

}  // namespace

// A class code has three digits, and a name code is the class code plus five digits counted from 1
// within that class. Author is thus stored twice, as 00100001 under ClassA and 00200001 under
// ClassB. Spaces are removed from author names, so "Au thor" reads back as Author.
TEST_F(MediaDbTest, OutsideCodesStartAt001AndNamesNumberUpward) {
    std::vector<MediaDbItem> media = {item("ClassA", "Au thor"), item("ClassA", "Other"),
                                      item("ClassB", "Author")};
    DbResult r = Media2OutsideDb(path(), 2024001, media, opts());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(r.newClasses, 2);
    EXPECT_EQ(r.newNames, 3);
    EXPECT_EQ(
        column(path(), "SELECT code || '=' || name FROM code ORDER BY code"),
        QStringList({"001=ClassA", "00100001=Author", "00100002=Other", "002=ClassB", "00200001=Author"}));
    // The outside library stores picks as text: mask 1 becomes "3", so vs1 and vs14 joined read
    // "33".
    EXPECT_EQ(column(path(), "SELECT code || ':' || count1 || ':' || vs1 || vs14 FROM shuju ORDER BY code"),
              QStringList({"00100001:1:33", "00100002:1:33", "00200001:1:33"}));
    // averange1 of a name row counts the media stored under that name, here one.
    EXPECT_EQ(column(path(), "SELECT averange1 FROM code WHERE code = '00100001'"), QStringList({"1"}));
    auto classes = GetClassList(path());
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].first, "001");
    EXPECT_EQ(GetClassMembers(path(), "001"), QStringList({"Author", "Other"}));
    // The class argument must be three characters wide and read as a number: "1" is too short, " 1
    // " finds class 001, and "0a1" is not numeric.
    EXPECT_TRUE(GetClassMembers(path(), "1").isEmpty());
    EXPECT_EQ(GetClassMembers(path(), " 1 "), QStringList({"Author", "Other"}));  // a number in three places
    EXPECT_TRUE(GetClassMembers(path(), "0a1").isEmpty());
    EXPECT_EQ(GetClassMembers(path(), "002"), QStringList({"Author"}));

    // A later name takes the largest number of its class plus one, gaps below included.
    ASSERT_TRUE(column(path(), "UPDATE code SET code = '00100007' WHERE code = '00100002'").isEmpty());
    // The names now hold 00100001 and 00100007, so Third gets 00100008; the free number 00100002
    // is not reused.
    r = Media2OutsideDb(path(), 2024001, {item("ClassA", "Third")}, opts());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(column(path(), "SELECT code FROM code WHERE name = 'Third'"), QStringList({"00100008"}));
}

// Six media go in and two come out: the first of the equal pair, and the one whose first mask is
// 2.
TEST_F(MediaDbTest, OutsideDuplicatesSkippedButDifferentPicksWritten) {
    std::vector<MediaDbItem> media = {item("C", "A"), item("C", "A"), item("C", "A", 14, 1, 2),
                                      item("C", "A", 9), item("C", "A", 14, 0)};
    media.push_back(item("C", "A", 14, 1, 4));
    media.back().Killed = true;
    OutsideOptions o = opts();
    o.full = true;
    DbResult r = Media2OutsideDb(path(), 2024001, media, o);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written, 2);  // equal pair once; other picks; not the 9-match, zero-bet or killed one
    r = Media2OutsideDb(path(), 2024001, media, o);
    ASSERT_TRUE(r.ok);
    // None of the three counts can be negative, so a zero sum shows that a repeated store adds no
    // media, name or class.
    EXPECT_EQ(r.written + r.newNames + r.newClasses, 0);
    o.exclude = false;
    // Without exclusion both members of the equal pair are written again along with the other
    // picks, giving 3; the 9-match, zero-bet and killed media still stay out.
    r = Media2OutsideDb(path(), 2024001, media, o);
    EXPECT_EQ(r.written, 3);
}

TEST_F(MediaDbTest, QuotesAndSqlInNamesAreStoredVerbatim) {
    const QString evil = "O'Brien\"; DROP TABLE shuju; --'; DROP TABLE code";
    DbResult r = Media2OutsideDb(path(), 2024001, {item(evil, evil)}, opts());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The class row sorts first, since "001" is a prefix of its name code. The class keeps its
    // spaces while the author loses them.
    EXPECT_EQ(column(path(), "SELECT name FROM code ORDER BY code"),
              QStringList({evil, QString(evil).remove(' ')}));
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM shuju"), QStringList({"1"}));

    TableOptions t;
    // The file already exists as an outside library, and Media2Table adds no tables to an existing
    // file, so media14 has to be made here first.
    ASSERT_TRUE(EnsureOwnDb(path()));
    r = Media2Table(path(), "media14", 2024001, {item(evil, evil)}, t);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(GetClassNames(path(), "media14"), QStringList({evil}));
    // A table name that the file does not hold is refused, never spliced into a statement.
    r = Media2Table(path(), "media14; DROP TABLE code", 2024001, {item("a", "b")}, t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QString("指定的库文件中不存在名称为media14; DROP TABLE code的表。"));
    // The table name must match in case too, although SQLite itself would take MEDIA14 and media14
    // as the same table.
    EXPECT_FALSE(Media2Table(path(), "MEDIA14", 2024001, {item("a", "b")}, t).ok);
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM code"), QStringList({"2"}));
}

// Each step works on what the one before left: two issues, then only 2024002, then no media, then
// no codes. Deleting from a file that does not exist fails, unlike deleting an issue that has no
// rows.
TEST_F(MediaDbTest, OutsideDeletes) {
    ASSERT_TRUE(Media2OutsideDb(path(), 2024001, {item("C", "A")}, opts()).ok);
    ASSERT_TRUE(Media2OutsideDb(path(), 2024002, {item("C", "A")}, opts()).ok);
    EXPECT_TRUE(DeleteOutside(path(), OutsideDelete::Issue, 2024003).ok);  // no rows still succeeds
    EXPECT_TRUE(DeleteOutside(path(), OutsideDelete::Issue, 2024001).ok);
    EXPECT_EQ(column(path(), "SELECT issue FROM shuju"), QStringList({"2024002"}));
    EXPECT_TRUE(DeleteOutside(path(), OutsideDelete::AllMedia).ok);
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM shuju"), QStringList({"0"}));
    EXPECT_TRUE(DeleteOutside(path(), OutsideDelete::AllCodes).ok);
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM code"), QStringList({"0"}));
    EXPECT_FALSE(DeleteOutside(dir.filePath("missing.db"), OutsideDelete::AllMedia).ok);
}

TEST_F(MediaDbTest, OwnTablesWriteFilterDuplicatesAndDelete) {
    std::vector<MediaDbItem> media = {item("C", "A u"), item("C", "Au"), item("C", "Au", 9),
                                      item("C", "Au", 14, 1, 7)};
    TableOptions t;  // only 14, exclude on
    DbResult r = Media2Table(path(), "media14", 2024001, media, t);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // "A u" and "Au" with equal picks count as one, the 9-match media is filtered out, and the
    // media with first mask 7 is the second row.
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(Media2Table(path(), "media14", 2024001, media, t).written, 0);
    t.onlyGames = 9;
    r = Media2Table(path(), "media9", 2024002, media, t);
    EXPECT_EQ(r.written, 1);
    // Own tables keep the mask as a number, so mask 1 reads back as 1 and not as "3"; vs10 is the
    // first match the 9-match media leaves empty.
    EXPECT_EQ(column(path(), "SELECT vs1 || ',' || vs10 FROM media9"), QStringList({"1,0"}));
    t.forcedClass = "Forced";
    t.onlyGames = 14;
    // The forced class replaces C in the stored rows. media14 now holds two rows of C for 2024001
    // and two of Forced for 2024002.
    EXPECT_EQ(Media2Table(path(), "media14", 2024002, media, t).written, 2);
    EXPECT_EQ(GetClassNames(path(), "media14"), QStringList({"C", "Forced"}));
    EXPECT_TRUE(GetTableNames(path()).contains("media9"));

    // With false only the given issue goes, leaving the two Forced rows; with true the whole table
    // is emptied whatever the issue.
    EXPECT_TRUE(DeleteFromTable(path(), "media14", false, 2024001).ok);
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"2"}));
    EXPECT_TRUE(DeleteFromTable(path(), "media14", true).ok);
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM media14"), QStringList({"0"}));
    EXPECT_FALSE(DeleteFromTable(path(), "", true).ok);
    EXPECT_FALSE(DeleteFromTable(dir.filePath("none.db"), "media14", true).ok);
}

// The ways a trigger can refuse a row: the statement alone is undone (ABORT, FAIL), or the
// database drops the whole transaction (ROLLBACK).
const char* const kRefusals[] = {"ABORT", "FAIL", "ROLLBACK"};

// An own-table store stops at its first refused row, unlike the outside store, which carries on.
// The same rows are expected for all three kinds of refusal, so row A must survive even when
// ROLLBACK discards the open transaction.
TEST_F(MediaDbTest, OwnTableRunEndsAtTheFirstFailureAndKeepsWhatItWrote) {
    ASSERT_TRUE(Media2Table(path(), "media14", 2024001, {item("C", "Old")}, TableOptions{}).ok);
    // A user table lacking the pick columns: the run fails before any row.
    ASSERT_TRUE(
        column(path(), "CREATE TABLE broken (issue INTEGER, classname TEXT, medianame TEXT)").isEmpty());
    DbResult r = Media2Table(path(), "broken", 2024002, {item("C", "A")}, TableOptions{});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(" - ")) << r.message.toStdString();
    EXPECT_EQ(column(path(), "SELECT COUNT(*) FROM broken"), QStringList({"0"}));

    // The second media is refused: the run ends there with the database's reason; the first
    // stays written, the third is not tried.
    const std::vector<MediaDbItem> media = {item("C", "A"), item("C", "B", 14, 1, 2), item("C", "D")};
    for (const char* how : kRefusals) {
        SCOPED_TRACE(how);
        // vs1 = 2 matches only B, whose first mask is 2.
        column(path(), QString("CREATE TRIGGER stop BEFORE INSERT ON media14 WHEN NEW.vs1 = 2 "
                               "BEGIN SELECT RAISE(%1, 'refused'); END")
                           .arg(how));
        // The order matters because rows pile up: the run with exclusion adds A once, then the run
        // without it adds A again before B stops it, which gives Old, A, A.
        for (const bool exclude : {true, false}) {
            TableOptions t;
            t.exclude = exclude;
            r = Media2Table(path(), "media14", 2024002, media, t);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.message.contains("refused")) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains(" - ")) << r.message.toStdString();
            EXPECT_EQ(r.written, 1);
            EXPECT_EQ(column(path(), "SELECT medianame FROM media14 ORDER BY rowid"),
                      exclude ? QStringList({"Old", "A"}) : QStringList({"Old", "A", "A"}));
        }
        // Returns the table to the single Old row, and the trigger is dropped so that the next
        // round can create it under the same name.
        column(path(), "DELETE FROM media14 WHERE issue = 2024002");
        column(path(), "DROP TRIGGER stop");
    }
}

// The run reports ok although a statement was refused; only the counts and the stored rows show
// what is absent.
TEST_F(MediaDbTest, OutsideRunSkipsARefusedStatementAndGoesOn) {
    // Class C with names A and E, class D with name B; B is the one the database refuses.
    const std::vector<MediaDbItem> media = {item("C", "A", 14, 1), item("D", "B", 14, 2),
                                            item("C", "E", 14, 3)};
    struct Case {
        const char* what;
        QString trigger;  // %1: how the row is refused
        int written, names, classes;
        QStringList rows;   // the shuju rows: code:count1
        QStringList codes;  // the code rows: code=name:averange1
    };
    // The cases follow the write chain of B. A refused class D leaves no name or media under it; a
    // refused name leaves 002 without members; a refused media row leaves the name with count 0; a
    // refused count update keeps the media row, so written is 3, while the count stays 0. A and E
    // are stored in every case.
    const Case cases[] = {
        {"the media row",
         "CREATE TRIGGER stop BEFORE INSERT ON shuju WHEN NEW.count1 = 2 BEGIN SELECT RAISE(%1, 'refused'); "
         "END",
         2,
         3,
         2,
         {"00100001:1", "00100002:3"},
         {"001=C:", "00100001=A:1", "00100002=E:1", "002=D:", "00200001=B:0"}},
        {"the class row",
         "CREATE TRIGGER stop BEFORE INSERT ON code WHEN NEW.name = 'D' BEGIN SELECT RAISE(%1, 'refused'); "
         "END",
         2,
         2,
         1,
         {"00100001:1", "00100002:3"},
         {"001=C:", "00100001=A:1", "00100002=E:1"}},
        {"the name row",
         "CREATE TRIGGER stop BEFORE INSERT ON code WHEN NEW.name = 'B' BEGIN SELECT RAISE(%1, 'refused'); "
         "END",
         2,
         2,
         2,
         {"00100001:1", "00100002:3"},
         {"001=C:", "00100001=A:1", "00100002=E:1", "002=D:"}},
        {"the raise of the name's count",
         "CREATE TRIGGER stop BEFORE UPDATE ON code WHEN OLD.name = 'B' BEGIN SELECT RAISE(%1, 'refused'); "
         "END",
         3,
         3,
         2,
         {"00100001:1", "00100002:3", "00200001:2"},
         {"001=C:", "00100001=A:1", "00100002=E:1", "002=D:", "00200001=B:0"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const char* how : kRefusals) {
            SCOPED_TRACE(std::string(c.what) + " " + how);
            // Four cases times three refusals use twelve separate files, so no codes or triggers
            // carry over.
            const QString db = dir.filePath(QString("outside%1.db").arg(++n));
            // The tables must exist before a trigger can be attached to them.
            ASSERT_TRUE(EnsureOutsideDb(db));
            column(db, c.trigger.arg(how));
            const DbResult r = Media2OutsideDb(db, 2024001, media, opts());
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_EQ(r.written, c.written);
            EXPECT_EQ(r.newNames, c.names);
            EXPECT_EQ(r.newClasses, c.classes);
            EXPECT_EQ(column(db, "SELECT code || ':' || count1 FROM shuju ORDER BY code"), c.rows);
            // Joining NULL with || gives NULL in SQLite, so ifnull keeps class rows, which carry
            // no count, from reading back as empty text.
            EXPECT_EQ(column(db,
                             "SELECT code || '=' || name || ':' || ifnull(averange1, '') FROM code "
                             "ORDER BY code"),
                      c.codes);
        }
    }
}

TEST(MediaDbRange, ParseCountRangeCases) {
    struct Case {
        const char* text;
        bool ok;
        float lo, hi;
    };
    // A single number sets both ends, reversed ends are swapped, and a lower end that is absent or
    // infinite becomes -1000000000. Three parts, or text with no number, are refused.
    const Case cases[] = {{"128,2048", true, 128, 2048},
                          {"128-2048", true, 128, 2048},
                          {"2048,128", true, 128, 2048},
                          {"500", true, 500, 500},
                          {",300", true, -1000000000.0f, 300},
                          {"abc", false, 0, 0},
                          {"", false, 0, 0},
                          {"1,2,3", false, 0, 0},
                          {"12 %", true, 12, 12},
                          {"nan", false, 0, 0},
                          {"inf,5", true, -1000000000.0f, 5},
                          {"&H10", true, 16, 16},
                          {"1e3", true, 1000, 1000}};
    for (const Case& c : cases) {
        float lo = 0, hi = 0;
        EXPECT_EQ(ParseCountRange(c.text, lo, hi), c.ok) << c.text;
        if (c.ok) {
            // Exact comparison works because each expected bound is a whole number that a float
            // represents exactly.
            EXPECT_EQ(lo, c.lo) << c.text;
            EXPECT_EQ(hi, c.hi) << c.text;
        }
    }
    OutsideOptions o;
    o.hasRange = true;
    o.rangeLow = 128;
    o.rangeHigh = 2048;
    // Both ends of the range are inclusive. With the default options a media of 13 matches is
    // refused even though 500 bets lie within the range.
    EXPECT_TRUE(MediaQualifies(o, 128, 14));
    EXPECT_TRUE(MediaQualifies(o, 2048, 14));
    EXPECT_FALSE(MediaQualifies(o, 2049, 14));
    EXPECT_FALSE(MediaQualifies(o, 500, 13));
    EXPECT_EQ(PlainPick(0), "?");
    // Mask 6 is bits 2 and 4, the outcomes "1" and "0", written in that order; an empty mask shows
    // as "?".
    EXPECT_EQ(PlainPick(6), "10");
}

TEST_F(MediaDbTest, OwnTableRunLeavesTheTablesOfAnExistingFileAlone) {
    // The user's file: the target table, and a "media14" of another shape.
    ASSERT_TRUE(column(path(),
                       "CREATE TABLE mine (issue INTEGER, classname TEXT, medianame TEXT, "
                       "vs1, vs2, vs3, vs4, vs5, vs6, vs7, vs8, vs9, vs10, vs11, vs12, vs13, vs14)")
                    .isEmpty());
    ASSERT_TRUE(column(path(), "CREATE TABLE media14 (x TEXT)").isEmpty());
    const DbResult r = Media2Table(path(), "mine", 2024001, {item("C", "A")}, TableOptions{});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.written, 1);
    // sqlite_master also lists indexes and triggers, so this shows that the store added no schema
    // object at all and left the odd-shaped media14 in place.
    EXPECT_EQ(column(path(), "SELECT type || ':' || name FROM sqlite_master ORDER BY name"),
              QStringList({"table:media14", "table:mine"}));
    // A table the existing file lacks is refused, not made.
    EXPECT_FALSE(Media2Table(path(), "media9", 2024001, {item("C", "A", 9)}, TableOptions{}).ok);
    EXPECT_FALSE(GetTableNames(path()).contains("media9"));
}

}  // namespace test_mediadb
