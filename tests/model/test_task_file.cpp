#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <cstring>

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "util/TextHelpers.h"

namespace test_task_file {

using namespace model;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int32_t le32At(const QByteArray& b, qsizetype at) {
    int32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// A private program folder and task table for one test.
class TaskFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder;
    std::vector<TaskDef> savedDefs;
    std::array<uint8_t, 8> savedStamp{};

    void SetUp() override {
        folder = dir.path() + QLatin1Char('/');
        app::SetAppFolder(folder);
        savedDefs = TaskDefs;
        savedStamp = TaskDefsStampBytes;
    }
    void TearDown() override {
        app::SetAppFolder(testing_support::programFolder());
        TaskDefs = savedDefs;
        TaskDefsStampBytes = savedStamp;
    }
    QString stdPath() const { return folder + QStringLiteral("QuarnelbyCenter.std"); }
    QString bakPath() const { return folder + QStringLiteral("QuarnelbyCenter.std.bak"); }
    void put(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(text::writeBytesAtomic(path, bytes));
    }
};

TEST(BuiltInTasks, CodesNamesDaysAndLayouts) {
    const std::vector<TaskDef> defs = BuiltInTaskDefs();
    ASSERT_EQ(defs.size(), 15u);
    struct Row {
        int index;
        int32_t code;
        QString name;
        int32_t day;
        QString host;
    };
    const QList<Row> filled = {
        {0, 100, QStringLiteral("Ostrel综合数据"), -2, DataServiceHost},
        {1, 105, QStringLiteral("欧洲平均赔率"), -2, PortalHost},
        {3, 201, QStringLiteral("投注人气比例"), -2, VotePortalHost},
        {6, 120, QStringLiteral("网址配置信息"), -2, DataServiceHost},
        {8, 400, QStringLiteral("足彩开奖结果"), 2, PortalResultsHost},
        {10, 601, QStringLiteral("500彩票网足彩擂台"), -1, PortalContestHost},
        {11, 602, QStringLiteral("500彩票网任9场擂台"), -1, PortalContestHost},
        {13, 604, QStringLiteral("第一彩PK赛"), -1, OrderListHost},
        {14, 605, QStringLiteral("新浪媒体擂台"), -1, SportsPagesHost},
    };
    for (const Row& r : filled) {
        const TaskDef& t = defs[size_t(r.index)];
        SCOPED_TRACE(r.index);
        EXPECT_EQ(t.Code, r.code);
        EXPECT_EQ(t.MediaClass, r.name);
        EXPECT_EQ(t.Title, r.index == 6 ? QString() : r.name);
        EXPECT_EQ(t.DayOffset, r.day);
        EXPECT_EQ(t.Method, 1);
        EXPECT_EQ(t.Host, r.host);
        EXPECT_TRUE(t.Url.startsWith(QStringLiteral("http://") + r.host + QLatin1Char('/')));
        EXPECT_TRUE(t.DefaultCookie.isEmpty());
    }
    for (int blank : {2, 4, 5, 7, 9, 12}) {
        const TaskDef& t = defs[size_t(blank)];
        EXPECT_EQ(t.Code, 0);
        EXPECT_TRUE(t.MediaClass.isEmpty() && t.Title.isEmpty() && t.Url.isEmpty() && t.Host.isEmpty());
        EXPECT_EQ(t.Method, 0);
    }
    EXPECT_EQ(defs[0].Url,
              QStringLiteral("http://") + DataServiceHost + QStringLiteral("/toto14/<issue>.txt"));
    EXPECT_EQ(defs[0].pRecognize, QStringLiteral("\\|\\|\\|"));  // "|||" alone would match every page
    EXPECT_EQ(defs[6].Url, TaskFileUrl);
    EXPECT_EQ(defs[8].Url,
              QStringLiteral("http://") + PortalResultsHost + QStringLiteral("/shtml/sfc/<isu>.shtml"));
    EXPECT_TRUE(defs[11].Url.contains(QStringLiteral("lottype=2&sorttype=0&page=<idx>&pagesize=100")));
    EXPECT_EQ(defs[13].pRecognize, QStringLiteral("猜猜猜PK赛"));
    EXPECT_EQ(defs[13].pPageMax, QStringLiteral(">(\\d+?)<\\/span>页"));
    EXPECT_EQ(
        (std::array{defs[13].RowCells, defs[13].AuthorCell, defs[13].FirstPickCell, defs[13].LastPickCell}),
        (std::array{6, 2, 4, 4}));
    EXPECT_EQ(defs[14].pIssue, QStringLiteral("胜负彩媒体擂台(\\d{5})期"));
    EXPECT_EQ(
        (std::array{defs[14].RowCells, defs[14].AuthorCell, defs[14].FirstPickCell, defs[14].LastPickCell}),
        (std::array{25, 2, 3, 16}));
}

TEST_F(TaskFileTest, LoadTaskDefsWritesTheBuiltInTableThatReadsBackPlain) {
    TaskDefs.clear();
    ASSERT_TRUE(LoadTaskDefs());
    ASSERT_EQ(TaskDefs.size(), 15u);
    const QByteArray file = readAll(stdPath());
    ASSERT_GT(file.size(), 14);
    EXPECT_EQ(uint8_t(file[0]), 0x08);
    EXPECT_EQ(uint8_t(file[1]), 0x7B);
    EXPECT_EQ(le32At(file, 10), 15);
    EXPECT_EQ(std::memcmp(file.constData() + 2, TaskDefsStampBytes.data(), 8), 0);
    double stamp = 0;
    std::memcpy(&stamp, file.constData() + 2, 8);
    EXPECT_DOUBLE_EQ(stamp, TaskDefsStamp);
    EXPECT_GT(stamp, 40000.0);  // a date after 2009
    // Addresses are stored mirrored, the other texts as they are; memory keeps them plain.
    const QByteArray plainUrl = text::toGbk(TaskDefs[14].Url);
    EXPECT_FALSE(file.contains(plainUrl));
    EXPECT_TRUE(file.contains(text::toGbk(util::MirrorLetters(TaskDefs[14].Url))));
    EXPECT_TRUE(file.contains(text::toGbk(TaskDefs[14].pIssue)));
    EXPECT_TRUE(TaskDefs[14].Url.startsWith(QStringLiteral("http://")));

    const std::vector<TaskDef> written = TaskDefs;
    TaskDefs.clear();
    const GlobalLoadReport report = LoadGlobalData();
    EXPECT_TRUE(report.taskFileOk);
    ASSERT_EQ(TaskDefs.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(TaskDefs[i].Url, written[i].Url) << i;
        EXPECT_EQ(TaskDefs[i].Title, written[i].Title) << i;
        EXPECT_EQ(TaskDefs[i].pRecognize, written[i].pRecognize) << i;
        EXPECT_EQ(TaskDefs[i].LastPickCell, written[i].LastPickCell) << i;
    }
}

TEST_F(TaskFileTest, ShortOrBrokenTaskFilesStartWithTheBuiltInTable) {
    std::vector<TaskDef> six = BuiltInTaskDefs();
    six.resize(6);
    std::vector<TaskDef> eight = BuiltInTaskDefs();
    eight.resize(8);
    eight[0].Title = QStringLiteral("文件里的");
    const QByteArray whole8 = TaskFileBytes(eight, 45000.5);
    QByteArray badCheck = whole8;
    badCheck[0] = char(0x09);
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no file
        bool fromFile;
    };
    const QList<Case> cases = {
        {"missing", {}, false},
        {"six records", TaskFileBytes(six, 45000.25), false},
        {"no records", TaskFileBytes({}, 45000.25), false},
        {"wrong check value", badCheck, false},
        {"cut inside the third record", whole8.left(200), false},
        {"eight records", whole8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(stdPath());
        if (!c.bytes.isEmpty()) put(stdPath(), c.bytes);
        const GlobalLoadReport report = LoadGlobalData();
        EXPECT_EQ(report.taskFileOk, c.fromFile);
        if (c.fromFile) {
            ASSERT_EQ(TaskDefs.size(), 8u);
            EXPECT_EQ(TaskDefs[0].Title, QStringLiteral("文件里的"));
        } else {
            ASSERT_EQ(TaskDefs.size(), 15u);
            EXPECT_EQ(TaskDefs[14].Code, 605);
            EXPECT_EQ(TaskDefs[0].Title, QStringLiteral("Ostrel综合数据"));
            EXPECT_TRUE(report.messages.last().contains(QStringLiteral("使用内置下载任务")));
        }
        EXPECT_EQ(TaskDefs[6].Url, TaskFileUrl);
        // The file on disk is left as it was.
        EXPECT_EQ(readAll(stdPath()), c.bytes);
        if (c.bytes.size() >= 10)
            EXPECT_EQ(std::memcmp(c.bytes.constData() + 2, TaskDefsStampBytes.data(), 8), 0);
    }
}

TEST_F(TaskFileTest, SaveTaskFileTakesOnlyAWholeNewFile) {
    std::vector<TaskDef> defs = BuiltInTaskDefs();
    const QByteArray loaded = TaskFileBytes(defs, 45000.5);
    put(stdPath(), loaded);
    LoadGlobalData();
    ASSERT_EQ(TaskDefs.size(), 15u);

    const QByteArray fresh = TaskFileBytes(defs, 45001.5);
    QByteArray badCheck = fresh;
    badCheck[1] = char(0x7C);
    std::vector<TaskDef> badPattern = defs;
    badPattern[3].pHrefs = QStringLiteral("(unclosed");
    std::vector<TaskDef> hugeSpan = defs;
    hugeSpan[14].LastPickCell = INT32_MAX;  // the row reader would walk two thousand million cells
    std::vector<TaskDef> negativeCell = defs;
    negativeCell[13].FirstPickCell = -1;
    std::vector<TaskDef> six = defs;
    six.resize(6);
    QByteArray hugeCount = fresh;
    const int32_t huge = kMaxTaskRecords + 1;
    std::memcpy(hugeCount.data() + 10, &huge, 4);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QList<Case> refused = {
        {"short data", fresh.left(13)},
        {"wrong check value", badCheck},
        {"the loaded stamp", loaded},
        {"truncated", fresh.left(fresh.size() - 1)},
        {"overlong", fresh + QByteArray("x")},
        {"too few records", TaskFileBytes(six, 45001.5)},
        {"too many records", hugeCount},
        {"a pattern that does not compile", TaskFileBytes(badPattern, 45001.5)},
        {"a pick cell far beyond any row", TaskFileBytes(hugeSpan, 45001.5)},
        {"a negative cell number", TaskFileBytes(negativeCell, 45001.5)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(SaveTaskFile(c.bytes, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(readAll(stdPath()), loaded);
        EXPECT_FALSE(QFile::exists(bakPath()));
    }

    EXPECT_TRUE(SaveTaskFile(fresh));
    EXPECT_EQ(readAll(stdPath()), fresh);
    EXPECT_EQ(readAll(bakPath()), loaded);
    EXPECT_EQ(TaskDefs.size(), 15u);  // the loaded table stays until the next start
    EXPECT_EQ(std::memcmp(loaded.constData() + 2, TaskDefsStampBytes.data(), 8), 0);

    // The same new file again: nothing is replaced, the backup keeps the loaded file.
    EXPECT_FALSE(SaveTaskFile(fresh));
    EXPECT_EQ(readAll(stdPath()), fresh);
    EXPECT_EQ(readAll(bakPath()), loaded);

    // A second new file replaces the older backup.
    const QByteArray newer = TaskFileBytes(defs, 45002.5);
    EXPECT_TRUE(SaveTaskFile(newer));
    EXPECT_EQ(readAll(bakPath()), fresh);
    EXPECT_EQ(readAll(stdPath()), newer);
}

TEST_F(TaskFileTest, AFailedBackupWritesNothing) {
    const QByteArray loaded = TaskFileBytes(BuiltInTaskDefs(), 45000.5);
    put(stdPath(), loaded);
    LoadGlobalData();
    // A folder in the backup's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("QuarnelbyCenter.std.bak")));
    QString why;
    EXPECT_FALSE(SaveTaskFile(TaskFileBytes(BuiltInTaskDefs(), 45001.5), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(stdPath()), loaded);
}

TEST_F(TaskFileTest, WithoutAnOldFileTheNewOneIsWrittenAlone) {
    TaskDefsStampBytes.fill(0);
    const QByteArray fresh = TaskFileBytes(BuiltInTaskDefs(), 45001.5);
    EXPECT_TRUE(SaveTaskFile(fresh));
    EXPECT_EQ(readAll(stdPath()), fresh);
    EXPECT_FALSE(QFile::exists(bakPath()));
}

TEST(TaskIndexByCode, FirstEntryWithTheCode) {
    const std::vector<TaskDef> saved = TaskDefs;
    TaskDefs = BuiltInTaskDefs();
    TaskDefs[12].Code = 605;  // a second entry with the same code
    EXPECT_EQ(TaskIndexByCode(100), 0);
    EXPECT_EQ(TaskIndexByCode(400), 8);
    EXPECT_EQ(TaskIndexByCode(605), 12);
    EXPECT_EQ(TaskIndexByCode(0), 2);  // the first blank entry
    EXPECT_EQ(TaskIndexByCode(1000), -1);
    TaskDefs.clear();
    EXPECT_EQ(TaskIndexByCode(100), -1);
    TaskDefs = saved;
}

TEST(SplitUrl, HostFolderAndPath) {
    struct Case {
        QString address, host, folder, path;
        bool dotted;
    };
    const QList<Case> cases = {
        {"http://www.a.example/x/y.html", "www.a.example", "www.a.example/x/", "/x/y.html", true},
        {"HTTP://www.a.example/x/y/", "www.a.example", "www.a.example/x/y/", "/x/y/", true},
        {"http:// a.example/p?q=1 ", "a.example", "a.example/", "/p?q=1", true},
        {"localhost", "localhost", "localhost", "", false},
        {"www.b.example", "www.b.example", "www.b.example", "", true},
        {"https://s.example/p", "https:", "https://s.example/", "//s.example/p", false},
        {"a.b/c", "", "", "", false},  // six characters or fewer: nothing
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        QString host = QStringLiteral("old"), folder = QStringLiteral("old"), path = QStringLiteral("old");
        EXPECT_EQ(SplitUrl(c.address, host, folder, path), c.dotted) << c.address.toStdString();
        EXPECT_EQ(host, c.host) << c.address.toStdString();
        EXPECT_EQ(folder, c.folder) << c.address.toStdString();
        EXPECT_EQ(path, c.path) << c.address.toStdString();
    }
}

}  // namespace test_task_file
