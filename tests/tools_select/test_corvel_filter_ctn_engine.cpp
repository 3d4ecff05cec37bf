// The continuous-hit filter of the working set without a window: horizontal and vertical
// runs, result names, the merge and the refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/vb/VbError.h"
#include "support/WriteFaults.h"
#include "tools/select/CorvelFilterCtnEngine.h"

namespace test_corvel_filter_ctn_engine {

using namespace selecttool;
using batchfilter::MediaTextEntry;

namespace {

void putBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A media admitting "3" at the given matches (1-based) and "0" elsewhere.
MediaTextEntry media(const QString& line, std::initializer_list<int> hitMatches) {
    MediaTextEntry e;
    e.Items.fill(4);
    for (int m : hitMatches) e.Items[size_t(m - 1)] = 1;
    e.Line = line;
    e.packed = batchfilter::PackMediaMasks(e.Items);
    return e;
}

// A media hitting the all-"3" bet at its first h matches.
MediaTextEntry hitting(const QString& line, int h) {
    MediaTextEntry e;
    e.Items.fill(4);
    for (int m = 0; m < h; ++m) e.Items[size_t(m)] = 1;
    e.Line = line;
    e.packed = batchfilter::PackMediaMasks(e.Items);
    return e;
}

const QString kThrees = QStringLiteral("33333333333333");

struct Fixture {
    QTemporaryDir tmp;
    CtnRequest req;
    explicit Fixture(const QByteArray& bets = "33333333333333\r\n") {
        req.baseFile = tmp.path() + QStringLiteral("/base.txt");
        putBytes(req.baseFile, bets);
        req.importedPath = tmp.path() + QStringLiteral("/m/media.x.txt");
        QDir().mkpath(tmp.path() + QStringLiteral("/m"));
        req.rangeText = QStringLiteral("2-5");
        req.rangeVText = QStringLiteral("4");
    }
    QString at(const QString& name) const { return tmp.path() + QStringLiteral("/m/") + name; }
};

}  // namespace

TEST(CorvelCtnRun, HorizontalRangeAndNames) {
    EXPECT_EQ(ContinuousHits(media("a", {1, 2, 3, 7}).packed, PackBetMasks(model::Stake{})), 3);
    Fixture f;
    const std::vector<MediaTextEntry> set{media("a", {1, 2, 3, 7}),
                                          media("all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
                                          media("one", {5})};
    EXPECT_EQ(RunCtnFilter(f.req, set, {}), QStringLiteral("媒体连续命中过滤完毕。"));
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_33333333333333(1).x.txt"))), QByteArray("a\r\n"));
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_合并(1).x.txt"))), QByteArray("a\r\n"));
    f.req.remove = true;
    RunCtnFilter(f.req, set, {});
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_33333333333333(2).x.txt"))), QByteArray("all\r\none\r\n"));
}

TEST(CorvelCtnRun, Refusals) {
    Fixture f;
    const std::vector<MediaTextEntry> set{hitting("a", 3)};
    EXPECT_EQ(RunCtnFilter(f.req, {}, {}), QStringLiteral("尚未在主窗口导入媒体数据。"));
    CtnRequest r = f.req;
    r.rangeText = QStringLiteral("5");
    EXPECT_EQ(RunCtnFilter(r, set, {}), QStringLiteral("过滤条件设置错误，无法过滤。"));
    r.baseFile = f.tmp.path() + QStringLiteral("/none.txt");
    EXPECT_EQ(RunCtnFilter(r, set, {}), QStringLiteral("尚未指定基准单注文件，无法过滤。"));
    r = f.req;
    r.importedPath.clear();
    EXPECT_EQ(RunCtnFilter(r, set, {}), QStringLiteral("尚未设置输出文件夹，无法过滤。"));
    // With an output folder and no imported path the names carry no base and no extension;
    // missing levels are created.
    r.outputText = f.tmp.path() + QStringLiteral("/o/p/q");
    EXPECT_EQ(RunCtnFilter(r, set, {}), QStringLiteral("媒体连续命中过滤完毕。"));
    EXPECT_TRUE(QFileInfo::exists(f.tmp.path() + QStringLiteral("/o/p/q/_33333333333333(1)")));
    r = f.req;
    putBytes(r.baseFile, "bad\r\n");
    EXPECT_EQ(RunCtnFilter(r, set, {}), QStringLiteral("指定的基准单注文件中，没有有效的单注数据。"));
    // A base file that opens but cannot be read ends the run with a failure, not with the
    // message for a file without bets.
    if (QFileInfo(QStringLiteral("/proc/self/mem")).isFile()) {
        r.baseFile = QStringLiteral("/proc/self/mem");
        EXPECT_THROW(RunCtnFilter(r, set, {}), vb::Error);
    }
}

TEST(CorvelCtnRun, VerticalRuns) {
    struct Case {
        std::vector<int> hits;
        bool remove;
        QByteArray expected;
        int n;
    } cases[] = {
        {{4, 4, 2, 4, 4, 4, 1}, false, "m4\r\nm5\r\nm6\r\n", 3},
        {{4, 4, 2, 4, 4}, false, "m1\r\nm2\r\n", 2},
        {{4, 4, 2, 4, 2, 4, 4, 4}, false, "m6\r\nm7\r\nm8\r\n", 3},
        {{4, 1, 2, 4, 3}, true, "m2\r\nm3\r\n", 2},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.req.vertical = true;
        f.req.remove = c.remove;
        std::vector<MediaTextEntry> set;
        for (size_t i = 0; i < c.hits.size(); ++i)
            set.push_back(hitting(QStringLiteral("m%1").arg(i + 1), c.hits[i]));
        EXPECT_EQ(RunCtnFilter(f.req, set, {}), QStringLiteral("媒体纵向连续命中过滤完毕。"));
        EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_纵向_33333333333333(%1).x.txt").arg(c.n))),
                  c.expected);
        EXPECT_TRUE(QFileInfo::exists(f.at(QStringLiteral("media_纵向_合并(%1).x.txt").arg(c.n))));
    }
}

TEST(CorvelCtnRun, OpenMatchNamesAndEmptyResults) {
    // An open result never hits and shows "#" in the name; no media taken: "(0)" files, no merge.
    Fixture f("3333333333333x\r\n11111111111111\r\n");
    f.req.rangeText = QStringLiteral("14,14");
    const std::vector<MediaTextEntry> set{hitting("a", 14)};
    EXPECT_EQ(RunCtnFilter(f.req, set, {}), QStringLiteral("媒体连续命中过滤完毕。"));
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_3333333333333#(0).x.txt"))), QByteArray());
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_11111111111111(0).x.txt"))), QByteArray());
    const QStringList names = QDir(f.tmp.path() + QStringLiteral("/m")).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 2) << names.join(QLatin1Char(' ')).toStdString();
}

TEST(CorvelCtnRun, MergeCountsEveryOccurrence) {
    // Two base bets; "dup" stands twice in the working set and is taken for both bets: it
    // occurs four times, more often than there are bets, and is left out of the merge; "x",
    // taken for both, stands in it once. Two equal base bets give the same file twice; its
    // lines count twice.
    Fixture f("33333333333333\r\n33311133333333\r\n");
    f.req.rangeText = QStringLiteral("0,14");
    const std::vector<MediaTextEntry> set{hitting("dup", 3), hitting("dup", 3), hitting("x", 2)};
    RunCtnFilter(f.req, set, {});
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_33333333333333(3).x.txt"))),
              QByteArray("dup\r\ndup\r\nx\r\n"));
    EXPECT_EQ(fileBytes(f.at(QStringLiteral("media_合并(1).x.txt"))), QByteArray("x\r\n"));

    QTemporaryDir tmp;
    const QString a = tmp.path() + QStringLiteral("/a.txt");
    const QString b = tmp.path() + QStringLiteral("/b.txt");
    putBytes(a, "p\r\nq\r\n");
    putBytes(b, "q\r\nr\r\n");
    EXPECT_EQ(MergeResultFiles({a, b, a}, tmp.path() + QStringLiteral("/m<条数>.txt"), 1, 2), 2);
    EXPECT_EQ(fileBytes(tmp.path() + QStringLiteral("/m(2).txt")), QByteArray("p\r\nr\r\n"));
    // A line twice in one file occurs twice, as it would in two files.
    const QString c = tmp.path() + QStringLiteral("/c.txt");
    putBytes(c, "s\r\nt\r\ns\r\n");
    EXPECT_EQ(MergeResultFiles({c}, tmp.path() + QStringLiteral("/n<条数>.txt"), 1, 1), 1);
    EXPECT_EQ(fileBytes(tmp.path() + QStringLiteral("/n(1).txt")), QByteArray("t\r\n"));
}

TEST(CorvelCtnRun, FailedWriteShowsItsText) {
    Fixture f;
    const std::vector<MediaTextEntry> set{hitting("a", 3)};
    testing_support::WriteFaultScope faults(text::WriteStage::BeforeData, QStringLiteral("_33333333333333"));
    const QString status = RunCtnFilter(f.req, set, {});
    EXPECT_NE(status, QStringLiteral("媒体连续命中过滤完毕。"));
    // The file and the reason.
    EXPECT_TRUE(status.startsWith(QStringLiteral("无法写入文件："))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("_33333333333333(1)"))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("（写入中断）"))) << status.toStdString();
    EXPECT_GE(faults.hits(), 1);
}

}  // namespace test_corvel_filter_ctn_engine
