// The group statistics database: the store of a grouping run into the four tables made by the
// test (groups, classes, skipping, issues, number forms, missing tables, names with quotes,
// files that are no database, a failed commit), the class names, and the window's checks,
// file dialog and class list.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>

#include "StatToolsFixture.h"
#include "formats/SqliteConnection.h"
#include "formats/SqliteWriteRun.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "support/KilledChild.h"
#include "support/LockWait.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/stattools/GroupAveMemory.h"
#include "tools/stattools/GroupStatDb.h"
#include "tools/stattools/frmGroupAve.h"
#include "workset/MediaWorkingSet.h"

namespace test_group_stat_db {

using namespace stattools;

// Runs statements on the file through a private connection.
void execOn(const QString& path, const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "group_stat_db_test");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements) EXPECT_TRUE(q.exec(s)) << s.toStdString();
    }
    QSqlDatabase::removeDatabase("group_stat_db_test");
}

// The rows of a query, each row's fields joined by "|".
QStringList rowsOf(const QString& path, const QString& sql) {
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "group_stat_db_test");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i) f << q.value(i).toString();
            out << f.join('|');
        }
    }
    QSqlDatabase::removeDatabase("group_stat_db_test");
    return out;
}

QString statTable(const QString& name) {
    // Columns without a type keep what the store binds (integer or real).
    QString s =
        "CREATE TABLE " + name +
        " (issue INTEGER, groupname TEXT, classname TEXT, VARNUM, aveE, aveNM, aveHit, AVEHOT, AVESP, "
        "AVECP, AVEMP";
    for (int h = 14; h >= 0; --h) s += QString(", R%1").arg(h);
    for (int h = 14; h >= 0; --h) s += QString(", C%1").arg(h);
    return s + ", DDS)";
}

// A database with the four tables (autocode left out on request).
QString makeDb(const QString& path, bool withCodes = true) {
    QString media = "CREATE TABLE auto_shuju (issue INTEGER, classname TEXT, groupname TEXT, count1 INTEGER";
    for (int k = 1; k <= 14; ++k) media += QString(", vs%1 TEXT").arg(k);
    media += ")";
    QStringList s = {media, statTable("autogroup"), statTable("antiautogroup")};
    if (withCodes) s << "CREATE TABLE autocode (name TEXT)";
    execOn(path, s);
    return path;
}

// A media named `name` whose bet count is 2^doubles; `blank` leaves match 14 without a pick.
model::cQuarnelby named(const QString& name, int doubles = 0, bool blank = false) {
    model::MaskItems items{};
    for (int m = 0; m < 14; ++m) items[size_t(m)] = m < doubles ? 3 : 1;
    if (blank) items[13] = 0;
    model::cQuarnelby q;
    q.setMasks(items);
    q.setName(name);
    return q;
}

GroupStat runOf(const std::vector<model::cQuarnelby>& media, int32_t size, bool backward,
                std::optional<int32_t> limit = std::nullopt) {
    std::vector<const model::cQuarnelby*> refs;
    for (const auto& m : media) refs.push_back(&m);
    GroupStat r = ComputeGroupStat(refs, size, limit, std::vector<int32_t>(14, 0), backward);
    for (size_t i = 0; i < media.size(); ++i) r.selected.push_back(int32_t(i + 1));
    return r;
}

// 25 media of class A; media i has bet count 2^(i mod 8) and is told apart by its count and
// its group.
std::vector<model::cQuarnelby> twentyFive() {
    std::vector<model::cQuarnelby> v;
    for (int i = 1; i <= 25; ++i) v.push_back(named("A", i % 8));
    return v;
}

class GroupStatDbTest : public stattools_fixture::StatDataTest {
protected:
    void SetUp() override {
        StatDataTest::SetUp();
        db_ = makeDb(outDir_ + "groups.mdb");
        model::setCurrentIssue(2009003);
    }
    GroupStoreOptions opts(int what = 3, bool skip = true, const QString& cls = QString()) const {
        GroupStoreOptions o;
        o.path = db_;
        o.issue = model::CurrentIssue();
        o.what = what;
        o.skipExisting = skip;
        o.forcedClass = cls;
        return o;
    }
    QString db_;
};

TEST_F(GroupStatDbTest, ForwardAndBackwardGroupsOfTwentyFive) {
    // Media repeat inside a group: without the skip every one is stored.
    const auto media = twentyFive();
    GroupStoreResult r = GroupStat2Db(runOf(media, 10, false), opts(3, false));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(GroupStoreMessage(r), "添加媒体20条，添加分类1个，添加分组统计信息2条。");
    EXPECT_EQ(rowsOf(db_, "SELECT groupname, COUNT(*) FROM auto_shuju GROUP BY groupname"),
              QStringList({"Ag0001|10", "Ag0002|10"}));
    // Media 1..10 in group 1: bet counts 2^1 .. 2^7, 1, 2, 4.
    EXPECT_EQ(rowsOf(db_, "SELECT count1 FROM auto_shuju WHERE groupname = 'Ag0001'"),
              QStringList({"2", "4", "8", "16", "32", "64", "128", "1", "2", "4"}));
    EXPECT_EQ(rowsOf(db_, "SELECT issue, classname FROM auto_shuju LIMIT 1"), QStringList({"2009003|A"}));
    EXPECT_EQ(rowsOf(db_, "SELECT name FROM autocode"), QStringList({"A"}));

    r = GroupStat2Db(runOf(media, 10, true), opts(3, false));
    EXPECT_EQ(GroupStoreMessage(r), "添加媒体20条，添加分类0个，添加分组统计信息2条。");
    // Backward: the 16th to 25th are group 1 (bet counts 2^0 .. 2^7, then 1, 2).
    EXPECT_EQ(rowsOf(db_, "SELECT count1 FROM auto_shuju WHERE groupname = 'Af0001'"),
              QStringList({"1", "2", "4", "8", "16", "32", "64", "128", "1", "2"}));
    EXPECT_EQ(rowsOf(db_, "SELECT COUNT(*) FROM auto_shuju WHERE groupname = 'Af0002'"), QStringList({"10"}));
    EXPECT_EQ(rowsOf(db_, "SELECT groupname FROM antiautogroup"), QStringList({"Af0001", "Af0002"}));
    EXPECT_EQ(rowsOf(db_, "SELECT groupname FROM autogroup"), QStringList({"Ag0001", "Ag0002"}));

    // A group count of 1 among three groups stores one group.
    const std::vector<model::cQuarnelby> thirty(30, named("C"));
    r = GroupStat2Db(runOf(thirty, 10, false, 1), opts(3, false));
    EXPECT_EQ(GroupStoreMessage(r), "添加媒体10条，添加分类1个，添加分组统计信息1条。");
}

TEST_F(GroupStatDbTest, ClassOfAGroupIsItsLastMedia) {
    const std::vector<model::cQuarnelby> media = {named("A", 1), named("A", 2), named("B", 3)};
    const GroupStoreResult r = GroupStat2Db(runOf(media, 3, false), opts());
    EXPECT_EQ(GroupStoreMessage(r), "添加媒体3条，添加分类2个，添加分组统计信息1条。");
    EXPECT_EQ(rowsOf(db_, "SELECT classname, groupname FROM auto_shuju"),
              QStringList({"A|Ag0001", "A|Ag0001", "B|Bg0001"}));
    EXPECT_EQ(rowsOf(db_, "SELECT classname, groupname FROM autogroup"), QStringList({"B|Bg0001"}));
    // A forced class files everything under it; its class row once.
    const GroupStoreResult f = GroupStat2Db(runOf(media, 3, false), opts(3, true, "强制"));
    EXPECT_EQ(GroupStoreMessage(f), "添加媒体3条，添加分类1个，添加分组统计信息1条。");
    EXPECT_EQ(rowsOf(db_, "SELECT DISTINCT groupname FROM auto_shuju WHERE classname = '强制'"),
              QStringList({"强制g0001"}));
}

TEST_F(GroupStatDbTest, SkippingAndIssues) {
    const std::vector<model::cQuarnelby> media = {named("A", 1), named("A", 2), named("A", 3), named("A", 4)};
    const GroupStat run = runOf(media, 2, false);
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(run, opts())),
              "添加媒体4条，添加分类1个，添加分组统计信息2条。");
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(run, opts())),
              "添加媒体0条，添加分类0个，添加分组统计信息0条。");
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(run, opts(3, false))),
              "添加媒体4条，添加分类0个，添加分组统计信息0条。");
    model::setCurrentIssue(2009002);
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(run, opts())),
              "添加媒体4条，添加分类0个，添加分组统计信息2条。");
    EXPECT_EQ(rowsOf(db_, "SELECT issue, COUNT(*) FROM auto_shuju GROUP BY issue"),
              QStringList({"2009002|4", "2009003|8"}));
    // Only the statistics: no media and no class row.
    model::setCurrentIssue(2009001);
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(run, opts(2))),
              "添加媒体0条，添加分类0个，添加分组统计信息2条。");
    // A media repeated inside a group is stored once when existing rows are skipped, twice
    // otherwise.
    const std::vector<model::cQuarnelby> twice = {named("D", 1), named("D", 1)};
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(runOf(twice, 2, false), opts())),
              "添加媒体1条，添加分类1个，添加分组统计信息1条。");
    EXPECT_EQ(GroupStoreMessage(GroupStat2Db(runOf(twice, 2, true), opts(1, false))),
              "添加媒体2条，添加分类0个，添加分组统计信息0条。");
}

TEST_F(GroupStatDbTest, ValuesAndTheirForms) {
    const std::vector<model::cQuarnelby> media = {named("A", 0, true), named("A", 1), named("A", 2)};
    ASSERT_TRUE(GroupStat2Db(runOf(media, 3, false), opts()).ok);
    EXPECT_EQ(rowsOf(db_, "SELECT count1, vs1, vs13, vs14 FROM auto_shuju"),
              QStringList({"1|3|3|?", "2|31|3|3", "4|31|3|3"}));
    // aveNM = (1 + 2 + 4) / 3 stored from its seven-digit form; R14..R0 and DDS whole numbers
    // (hits 13, 14, 14: one break).
    EXPECT_EQ(rowsOf(db_, "SELECT aveNM, typeof(aveNM), R0, typeof(R0), DDS, R13 FROM autogroup"),
              QStringList({"2.333333|real|0|integer|1|1"}));
    EXPECT_EQ(GroupDbNumber(22.f / 3).toDouble(), 7.333333);
    EXPECT_EQ(GroupDbNumber(12.5f).toDouble(), 12.5);
    EXPECT_EQ(GroupDbNumber(-1.f).typeId(), QMetaType::LongLong);
    EXPECT_EQ(GroupDbName("A", 0, 10000), "Ag10000");
    EXPECT_EQ(GroupDbName("B", 1, 3), "Bf0003");
}

TEST_F(GroupStatDbTest, MissingTablesQuotesAndFilesThatAreNoDatabase) {
    const QString noCodes = makeDb(outDir_ + "nocodes.mdb", false);
    const QString evil = "x'); DROP TABLE auto_shuju;--";
    const std::vector<model::cQuarnelby> media = {named(evil, 1), named("O'Brien", 2)};
    GroupStoreOptions o = opts();
    const GroupStoreResult r = GroupStat2Db(runOf(media, 2, false), o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(GroupStoreMessage(r), "添加媒体2条，添加分类2个，添加分组统计信息1条。");
    EXPECT_EQ(rowsOf(db_, "SELECT classname FROM auto_shuju"), QStringList({evil, "O'Brien"}));
    EXPECT_EQ(rowsOf(db_, "SELECT name FROM autocode"), QStringList({evil, "O'Brien"}));
    EXPECT_TRUE(LoadClassNames(noCodes).isEmpty());

    const QString text = outDir_ + "plain.mdb";
    testing_support::putBytes(text, QByteArray("this is no database, only some text\r\n").repeated(40));
    const QByteArray before = testing_support::fileBytes(text);
    o.path = text;
    const GroupStoreResult bad = GroupStat2Db(runOf(media, 2, false), o);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.startsWith("无法打开数据库文件：")) << bad.error.toStdString();
    EXPECT_EQ(testing_support::fileBytes(text), before);
    EXPECT_TRUE(LoadClassNames(text).isEmpty());
    EXPECT_TRUE(LoadClassNames(outDir_ + "missing.mdb").isEmpty());
    EXPECT_FALSE(QFile::exists(outDir_ + "missing.mdb"));
}

// The closing message without the database's reason at its end ("…（19 - refused）。" becomes
// "…。"), and that reason.
std::pair<QString, QString> splitReason(const QString& message) {
    if (!message.endsWith(QStringLiteral("）。"))) return {message, QString()};
    const qsizetype open = message.lastIndexOf(QStringLiteral("（"));
    return {message.left(open) + QStringLiteral("。"), message.mid(open + 1, message.size() - open - 3)};
}

TEST_F(GroupStatDbTest, AMissingTableOrARefusedStatementCostsOnlyItsOwnRows) {
    // Four media of classes A, A, B, B in two groups of two; each case spoils one database.
    const std::vector<model::cQuarnelby> media = {named("A", 1), named("A", 2), named("B", 3), named("B", 4)};
    struct Case {
        const char* what;
        QStringList change;   // run on a fresh database with the four tables
        int stored;           // 1 media, 2 statistics, 3 both
        const char* message;  // the closing message, without the database's reason of a refusal
    };
    const QString noDds = statTable("autogroup").replace(", DDS)", ")");
    const Case cases[] = {
        // A table the database lacks: its statements are skipped, the rest is stored.
        {"no class table",
         {"DROP TABLE autocode"},
         3,
         "添加媒体4条，添加分类0个，添加分组统计信息2条。数据库中没有数据表：autocode，其记录未写入。"},
        {"no statistics table",
         {"DROP TABLE autogroup"},
         3,
         "添加媒体4条，添加分类2个，添加分组统计信息0条。数据库中没有数据表：autogroup，其记录未写入。"},
        {"no media table (skipping would read it first)",
         {"DROP TABLE auto_shuju"},
         3,
         "添加媒体0条，添加分类2个，添加分组统计信息2条。数据库中没有数据表：auto_shuju，其记录未写入。"},
        {"neither media nor class table",
         {"DROP TABLE auto_shuju", "DROP TABLE autocode"},
         3,
         "添加媒体0条，添加分类0个，添加分组统计信息2条。数据库中没有数据表：auto_shuju、autocode，"
         "其记录未写入。"},
        // What the store is not asked to write may be missing without a word.
        {"only statistics, no media or class table",
         {"DROP TABLE auto_shuju", "DROP TABLE autocode"},
         2,
         "添加媒体0条，添加分类0个，添加分组统计信息2条。"},
        {"only media, no statistics table",
         {"DROP TABLE autogroup"},
         1,
         "添加媒体4条，添加分类2个，添加分组统计信息0条。"},
        // A statement the database refuses is skipped and not counted; the rest is stored, what
        // ran before it stays, and the message counts what was skipped.
        {"a statistics column missing",
         {"DROP TABLE autogroup", noDds},
         3,
         "添加媒体4条，添加分类2个，添加分组统计信息0条。写入失败而跳过：分组统计信息2条。"},
        {"the third media row refused",
         {"CREATE TRIGGER refuse BEFORE INSERT ON auto_shuju WHEN NEW.count1 = 8 "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
         3,
         "添加媒体3条，添加分类2个，添加分组统计信息2条。写入失败而跳过：媒体1条。"},
        {"the third media row refused, with the whole transaction rolled back by the database",
         {"CREATE TRIGGER refuse BEFORE INSERT ON auto_shuju WHEN NEW.count1 = 8 "
          "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END"},
         3,
         "添加媒体3条，添加分类2个，添加分组统计信息2条。写入失败而跳过：媒体1条。"},
        {"the second class row refused",
         {"CREATE TRIGGER refuse BEFORE INSERT ON autocode WHEN NEW.name = 'B' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
         1,
         "添加媒体4条，添加分类1个，添加分组统计信息0条。写入失败而跳过：分类1个。"},
        {"the second statistics row refused",
         {"CREATE TRIGGER refuse BEFORE INSERT ON autogroup WHEN NEW.groupname = 'Bg0002' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
         3,
         "添加媒体4条，添加分类2个，添加分组统计信息1条。写入失败而跳过：分组统计信息1条。"},
        {"the second statistics row refused, with the whole transaction rolled back by the database",
         {"CREATE TRIGGER refuse BEFORE INSERT ON autogroup WHEN NEW.groupname = 'Bg0002' "
          "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END"},
         3,
         "添加媒体4条，添加分类2个，添加分组统计信息1条。写入失败而跳过：分组统计信息1条。"},
        {"every kind refused once",
         {"CREATE TRIGGER r1 BEFORE INSERT ON auto_shuju WHEN NEW.count1 = 2 "
          "BEGIN SELECT RAISE(FAIL, 'refused'); END",
          "CREATE TRIGGER r2 BEFORE INSERT ON autocode WHEN NEW.name = 'A' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
          "CREATE TRIGGER r3 BEFORE INSERT ON autogroup WHEN NEW.groupname = 'Ag0001' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
         3,
         "添加媒体3条，添加分类1个，添加分组统计信息1条。写入失败而跳过：媒体1条、分类1个、分组统计信息1条"
         "。"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = makeDb(outDir_ + QString("spoilt%1.mdb").arg(++n));
        execOn(path, {"INSERT INTO autocode (name) VALUES ('old')"});
        execOn(path, c.change);
        const QStringList tables = rowsOf(path, "SELECT name FROM sqlite_master WHERE type = 'table'");
        auto rowCount = [&](const QString& t) {
            return tables.contains(t) ? rowsOf(path, "SELECT COUNT(*) FROM " + t).join("").toInt() : -1;
        };
        auto rowCounts = [&] {
            return std::vector<int>{rowCount("auto_shuju"), rowCount("autocode"), rowCount("autogroup")};
        };
        const std::vector<int> before = rowCounts();
        GroupStoreOptions o = opts(c.stored);
        o.path = path;
        int stops = 0;
        GroupStoreHooks h;
        h.stopProgress = [&] { ++stops; };
        const GroupStoreResult r = GroupStat2Db(runOf(media, 2, false), o, h);
        EXPECT_EQ(stops, 1);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const auto [message, reason] = splitReason(GroupStoreMessage(r));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // A refusal is told with the database's own reason, in the form "<code> - <text>".
        if (message.contains(QStringLiteral("跳过")))
            EXPECT_TRUE(reason.contains(" - ")) << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        // The rows the message counts are in the tables that are there, and no other.
        std::vector<int> after = before;
        if (after[0] >= 0) after[0] += r.media;
        if (after[1] >= 0) after[1] += r.classes;
        if (after[2] >= 0) after[2] += r.stats;
        EXPECT_EQ(rowCounts(), after);
    }
}

TEST_F(GroupStatDbTest, AFailedCommitLeavesTheDatabaseAsItWas) {
    const testing_support::LockWait wait(100);
    const std::vector<model::cQuarnelby> media = {named("A", 1), named("A", 2)};
    execOn(db_, {"INSERT INTO autocode (name) VALUES ('old')"});
    QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "group_stat_db_reader");
    reader.setDatabaseName(db_);
    reader.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
    ASSERT_TRUE(reader.open());
    {
        // A reader in the middle of its read holds the file: the store's commit cannot finish.
        QSqlQuery hold(reader);
        hold.setForwardOnly(true);
        ASSERT_TRUE(reader.transaction());
        ASSERT_TRUE(hold.exec("SELECT name FROM autocode"));
        ASSERT_TRUE(hold.next());
        const GroupStoreResult r = GroupStat2Db(runOf(media, 2, false), opts());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith("数据库写入失败：")) << r.error.toStdString();
        hold.finish();
        reader.rollback();
    }
    reader.close();
    reader = QSqlDatabase();
    QSqlDatabase::removeDatabase("group_stat_db_reader");
    EXPECT_EQ(rowsOf(db_, "SELECT COUNT(*) FROM auto_shuju"), QStringList({"0"}));
    EXPECT_EQ(rowsOf(db_, "SELECT name FROM autocode"), QStringList({"old"}));
}

// A grouping run's result without computing it: n media of one class, each with picks of its
// own, in groups of ten, each group with statistics values.
GroupStat largeRun(int n) {
    GroupStat run;
    run.size = 10;
    run.direction = 0;
    for (int i = 0; i < n; ++i) {
        mediadb::MediaDbItem m;
        m.Name = "A";
        int x = i;
        for (int k = 0; k < 14; ++k) {
            m.masks[size_t(k)] = uint8_t(1 + x % 7);
            x /= 7;
        }
        m.Amount = 1 + i % 300;
        run.media.push_back(m);
        run.selected.push_back(i + 1);
    }
    run.groups.assign(size_t(n / run.size), GroupStatValues{});
    return run;
}

qlonglong countOf(const QString& path, const QString& table) {
    const QStringList rows = rowsOf(path, "SELECT COUNT(*) FROM " + table);
    return rows.isEmpty() ? -1 : rows.first().toLongLong();
}

// Killed at media 15,000 of 20,000, the store keeps every batch but its last.
TEST_F(GroupStatDbTest, AKilledStoreKeepsAllButItsLastBatch) {
    constexpr int kMedia = 20000, kKillAt = 15000;
    const GroupStat run = largeRun(kMedia);
    GroupStoreHooks hooks;
    hooks.progress = [](int32_t i) {
        if (i == kKillAt) testing_support::killThisProcess();
    };
    const int batch = formats::CurrentWriteBatch().rows;
    ASSERT_LT(batch, kKillAt / 2);
    EXPECT_EQ(testing_support::runKilledInChild([&] { GroupStat2Db(run, opts(), hooks); }), "");
    const qlonglong rows = countOf(db_, "auto_shuju");
    EXPECT_GE(rows, kKillAt - batch);
    EXPECT_LE(rows, kKillAt);
    EXPECT_EQ(rowsOf(db_, "SELECT name FROM autocode"), QStringList({"A"}));
}

// A batch that cannot be committed (another program holds a read open from the statistics
// phase on) ends the store, which says the file, the reason and what the batches before kept;
// those rows stay.
TEST_F(GroupStatDbTest, ABatchThatCannotBeCommittedIsSaidWithWhatWasKept) {
    const testing_support::LockWait wait(50);
    const GroupStat run = largeRun(2 * formats::CurrentWriteBatch().rows + 1000);
    std::optional<QSqlDatabase> reader;
    std::optional<QSqlQuery> hold;
    GroupStoreHooks hooks;
    hooks.startProgress = [&](int32_t, const QString& caption) {
        if (caption != "统计信息→数据库") return;
        reader = QSqlDatabase::addDatabase("QSQLITE", "group_stat_db_reader");
        reader->setDatabaseName(db_);
        ASSERT_TRUE(reader->open());
        ASSERT_TRUE(reader->transaction());
        hold.emplace(*reader);
        hold->setForwardOnly(true);
        ASSERT_TRUE(hold->exec("SELECT * FROM sqlite_master"));
        ASSERT_TRUE(hold->next());
    };
    const GroupStoreResult r = GroupStat2Db(run, opts(), hooks);
    ASSERT_TRUE(hold);
    hold.reset();
    reader->rollback();
    reader->close();
    reader.reset();
    QSqlDatabase::removeDatabase("group_stat_db_reader");
    EXPECT_FALSE(r.ok);
    const qlonglong rows = countOf(db_, "auto_shuju");
    EXPECT_GT(rows, 0);
    EXPECT_EQ(r.media, rows);
    EXPECT_EQ(r.stats, countOf(db_, "autogroup"));
    EXPECT_TRUE(r.error.startsWith("数据库写入失败：" + db_ + "（")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QString("已保存的记录：媒体%1条，分类%2个，分组统计信息%3条")
                                     .arg(r.media)
                                     .arg(r.classes)
                                     .arg(r.stats)))
        << r.error.toStdString();
}

// A file that another program holds locked is waited for and then named: one it may not even
// read, and one it may read but not write, where the store ends at its first row rather than
// waiting the whole wait for each of its statements.
TEST_F(GroupStatDbTest, ALockHeldByAnotherProgramIsWaitedForAndNamed) {
    const testing_support::LockWait wait(100);
    std::vector<model::cQuarnelby> media;
    for (int i = 0; i < 40; ++i) media.push_back(named("A", i % 8));
    const struct {
        const char* begin;
        QString error;
    } cases[] = {
        {"BEGIN EXCLUSIVE", formats::DbInUseText(db_)},
        {"BEGIN IMMEDIATE", formats::LockedRunText(db_, "媒体0条，分类0个，分组统计信息0条")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin);
        GroupStoreResult r;
        {
            const testing_support::LockHolder other(db_, c.begin);
            ASSERT_TRUE(other.ok());
            r = GroupStat2Db(runOf(media, 10, false), opts(3, false));
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_LE(r.skippedMedia + r.skippedClasses + r.skippedStats, 1);
        EXPECT_EQ(countOf(db_, "auto_shuju"), 0);
    }
}

TEST_F(GroupStatDbTest, ClassNamesInRowOrder) {
    execOn(db_, {"INSERT INTO autocode (name) VALUES ('乙')", "INSERT INTO autocode (name) VALUES ('甲')",
                 "INSERT INTO autocode (name) VALUES ('乙')"});
    EXPECT_EQ(LoadClassNames(db_), QStringList({"乙", "甲"}));
    execOn(db_, {"INSERT INTO autocode (name) VALUES (NULL)"});
    EXPECT_TRUE(LoadClassNames(db_).isEmpty());
}

// ---- the window ---------------------------------------------------------------------------

class GroupAveDbWindowTest : public GroupStatDbTest {
protected:
    void SetUp() override {
        GroupStatDbTest::SetUp();
        for (const char* k : {"GroupAveClassCheck", "GroupAveClassName", "GroupAveSize", "GroupAveDb",
                              "GroupAveCount", "GroupAveCheckFilterUse"})
            settings::DeleteSetting(QString::fromLatin1(k));
        groupAveMemory() = {};
        ws_.setServices(&main_);
        ws_.Yield = nullptr;
        main_.workingSet = &ws_;
    }
    ui::ScriptedDialogService dlg_;
    RecordingMainServices main_;
    MediaWorkingSet ws_;
};

TEST_F(GroupAveDbWindowTest, ChecksInTheirOrderAndAStoreOfTheRunItGrouped) {
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ws_.AddMedia(named(i < 20 ? "A" : "Z", i % 14)));
    frmGroupAve f(&main_);
    f.txtDb->setText(outDir_ + "none.mdb");
    f.chkMedia2Db->setChecked(false);
    f.chkStat2Db->setChecked(false);
    f.cmdDb_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未进行分组统计，无法入库。");
    f.txtSize->setText("10");
    f.cmdForward_MouseUp();
    ASSERT_EQ(f.groupStat().groups.size(), 2u);
    f.cmdDb_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未指定库文件，无法入库。");
    f.txtDb->setText(db_);
    f.cmdDb_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未勾选入库项目，无法入库。");
    f.txtSize->setText("0");
    f.cmdDb_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未进行分组统计，无法入库。");
    // The store files the run's own groups even after the size box and the working set changed.
    f.txtSize->setText("5");
    f.txtGroupCount->setText("1");
    ws_.MediaClearAll();
    f.chkMedia2Db->setChecked(true);
    f.chkStat2Db->setChecked(true);
    f.cmdDb_MouseUp();
    EXPECT_EQ(main_.panelText, "添加媒体20条，添加分类1个，添加分组统计信息2条。");
    EXPECT_TRUE(main_.calls.contains("StartProgress:25:1:分组媒体→数据库"));
    EXPECT_TRUE(main_.calls.contains("StartProgress:2:1:统计信息→数据库"));
    EXPECT_EQ(rowsOf(db_, "SELECT DISTINCT groupname FROM auto_shuju"), QStringList({"Ag0001", "Ag0002"}));
    // A file that is no database is said to be one.
    const QString text = outDir_ + "text.mdb";
    testing_support::putBytes(text, QByteArray(4096, 'x'));
    f.txtDb->setText(text);
    EXPECT_EQ(main_.panelText, "数据库结构错误，或没有有效的分类数据。");
    f.cmdDb_MouseUp();
    EXPECT_TRUE(main_.panelText.startsWith("无法打开数据库文件：")) << main_.panelText.toStdString();
}

TEST_F(GroupAveDbWindowTest, ClassListDialogAndClicks) {
    execOn(db_, {"INSERT INTO autocode (name) VALUES ('甲')", "INSERT INTO autocode (name) VALUES ('乙')"});
    settings::SaveSetting("GroupAveDb", db_);
    {
        frmGroupAve f(&main_);
        // The stored path loads the list at once; an empty class box takes the first class.
        EXPECT_EQ(f.lvwClass->topLevelItemCount(), 2);
        EXPECT_EQ(f.txtClass->text(), "甲");
        EXPECT_EQ(main_.panelText, "载入类别信息：2条。");
        f.lvwClass_ItemClick(f.lvwClass->topLevelItem(1));
        EXPECT_EQ(f.txtClass->text(), "乙");
        EXPECT_FALSE(f.chkClass->isChecked());
        // A typed path of no file leaves the list.
        f.txtDb->setText(outDir_ + "nothing.mdb");
        EXPECT_EQ(f.lvwClass->topLevelItemCount(), 2);
        // A database without autocode: the message and an empty list.
        const QString noCodes = makeDb(outDir_ + "nocodes.mdb", false);
        dlg_.queueOpen({noCodes}, 1);
        f.cmdBrowse_MouseUp();
        ASSERT_EQ(dlg_.openRequests.size(), 1);
        EXPECT_EQ(dlg_.openRequests[0].title, "请指定媒体数据库文件");
        EXPECT_EQ(dlg_.openRequests[0].defaultExt, "mdb");
        EXPECT_EQ(dlg_.openRequests[0].filterIndex, 0);
        EXPECT_EQ(f.txtDb->text(), noCodes);
        EXPECT_EQ(f.lvwClass->topLevelItemCount(), 0);
        EXPECT_EQ(main_.panelText, "数据库结构错误，或没有有效的分类数据。");
        f.close();
    }
    // The dialog's file and file type outlive the window; a cancel changes nothing.
    frmGroupAve g(&main_);
    g.cmdBrowse_MouseUp();
    ASSERT_EQ(dlg_.openRequests.size(), 2);
    EXPECT_EQ(dlg_.openRequests[1].fileName, outDir_ + "nocodes.mdb");
    EXPECT_EQ(dlg_.openRequests[1].filterIndex, 1);
    EXPECT_EQ(g.txtDb->text(), outDir_ + "nocodes.mdb");
    EXPECT_EQ(g.txtClass->text(), "乙");
}

}  // namespace test_group_stat_db
