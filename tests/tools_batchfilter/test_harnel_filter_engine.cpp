// The filter with exclusion and discretization on small files: exclusion and the levels in
// file order, the keys and the direction, the run of positions, the output names, the lines
// written as read, the file's own issue and the run's issue put back.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/HarnelFilterEngine.h"

namespace test_harnel_filter_engine {

using namespace batchfilter;

namespace {

using testing_support::fileBytes;
using testing_support::putBytes;

QByteArray line(const char* name, const char* items) { return QByteArray(name) + "\ta\t" + items; }
QByteArray lines(std::initializer_list<QByteArray> ls) {
    QByteArray out;
    for (const QByteArray& l : ls) out += l + "\r\n";
    return out;
}

// Bet counts 1, 2, 4, 8, 16.
const char* const kOne = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kTwo = "31-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kFour = "31-10-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kEight = "31-10-30-3-1-0-3-1-0-3-1-0-3-1";
const char* const kSixteen = "31-10-30-31-1-0-3-1-0-3-1-0-3-1";

filter::cFilter passAll() {
    filter::cFilter f;
    f.MediaPtrn = QStringLiteral(".*");
    return f;
}

HarnelOptions opts(bool exclude, int disperse, int key = 0, bool desc = false, int first = 0, int size = 0) {
    HarnelOptions o;
    o.exclude = exclude;
    o.disperse = disperse;
    o.sel.sortKey = key;
    o.sel.descending = desc;
    o.sel.first = first;
    o.sel.size = size;
    return o;
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

}  // namespace

class HarnelEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Runs one file into a fresh folder of its own and gives that folder.
    QString runOne(const QByteArray& body, const HarnelOptions& o, const QString& name = "m.txt") {
        const QString folder = dir.path() + QStringLiteral("/c%1/").arg(++n_);
        putBytes(folder + name, body);
        const BatFileOutcome r = FilterMediaFileEx(folder + name, passAll(), o, QString(), -1);
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        return folder;
    }
    QTemporaryDir dir;
    int n_ = 0;
};

TEST_F(HarnelEngineTest, ExclusionAndLevelOneKeepTheFirstOfEqualMasks) {
    // m3 repeats m1's masks under another name.
    const QByteArray body =
        lines({line("m1", kOne), line("m2", kTwo), line("m3", kOne), line("m4", kFour), line("m5", kEight)});
    const QByteArray four =
        lines({line("m1", kOne), line("m2", kTwo), line("m4", kFour), line("m5", kEight)});
    for (const HarnelOptions& o : {opts(true, 0), opts(false, 1)}) {
        const QString folder = runOne(body, o);
        EXPECT_EQ(filesIn(folder), QStringList({"m.txt", QStringLiteral("过滤_m(4).txt")}));
        EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_m(4).txt")), four);
    }
    // Neither: all five.
    EXPECT_TRUE(QFile::exists(runOne(body, opts(false, 0)) + QStringLiteral("过滤_m(5).txt")));
}

TEST_F(HarnelEngineTest, DiscretizationComparesWithTheKeptOnly) {
    // B differs from A in matches 1 and 2; C from A in 1..3 and from B in match 3 only.
    const char* a = kOne;
    const char* b = "1-0-0-3-1-0-3-1-0-3-1-0-3-1";
    const char* c = "1-0-3-3-1-0-3-1-0-3-1-0-3-1";
    const QString folder = runOne(lines({line("A", a), line("B", b), line("C", c)}), opts(false, 3));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_m(2).txt")), lines({line("A", a), line("C", c)}));
    // Level 4 keeps A alone; level 2 drops C (one match from B).
    EXPECT_TRUE(QFile::exists(runOne(lines({line("A", a), line("B", b), line("C", c)}), opts(false, 4)) +
                              QStringLiteral("过滤_m(1).txt")));
    EXPECT_EQ(fileBytes(runOne(lines({line("A", a), line("B", b), line("C", c)}), opts(false, 2)) +
                        QStringLiteral("过滤_m(2).txt")),
              lines({line("A", a), line("B", b)}));
}

TEST_F(HarnelEngineTest, KeysAndDirection) {
    const QByteArray body =
        lines({line("m2", kTwo), line("m8", kEight), line("m1", kOne), line("m4", kFour)});
    struct Case {
        int key;
        bool desc;
        QByteArray out;
    };
    const Case cases[] = {
        {1, true, lines({line("m8", kEight), line("m4", kFour), line("m2", kTwo), line("m1", kOne)})},
        {1, false, lines({line("m1", kOne), line("m2", kTwo), line("m4", kFour), line("m8", kEight)})},
        {0, true, body},  // no key: file order whatever the direction
        {0, false, body},
    };
    for (const Case& c : cases) {
        const QString folder = runOne(body, opts(true, 0, c.key, c.desc));
        EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_m(4).txt")), c.out) << c.key << c.desc;
    }
    // Key 10: first by the matches admitting 3, then 1, then 0.
    const char* x = "3-3-3-1-1-1-1-1-1-1-1-1-1-1";  // 3-11-0
    const char* y = "3-3-3-0-0-0-0-0-0-0-0-0-0-0";  // 3-0-11
    const char* z = "3-3-1-1-1-1-1-1-1-1-1-1-1-1";  // 2-12-0
    const QString folder = runOne(lines({line("x", x), line("y", y), line("z", z)}), opts(false, 0, 10));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_m(3).txt")),
              lines({line("z", z), line("y", y), line("x", x)}));
    // Keys map onto the measures of the media.
    const model::cQuarnelby m = formats::ParseMediaTextLine(QString::fromLatin1(line("m", kEight)));
    EXPECT_EQ(HarnelSortValue(m, 1), 8.0f);
    EXPECT_EQ(HarnelSortValue(m, 2), float(m.t3()));
    EXPECT_EQ(HarnelSortValue(m, 9), m.Expect());
    EXPECT_EQ(HarnelSortValue(m, 11), float(m.sla() * 225 + m.slb() * 15 + m.slc()));
}

TEST_F(HarnelEngineTest, TheRunOfPositions) {
    const QByteArray body =
        lines({line("a", kOne), line("b", kTwo), line("c", kFour), line("d", kEight), line("e", kSixteen)});
    QString folder = runOne(body, opts(true, 0, 0, false, 3, 10));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_m(3).txt")),
              lines({line("c", kFour), line("d", kEight), line("e", kSixteen)}));
    folder = runOne(body, opts(true, 0, 0, false, 6, 10));
    EXPECT_EQ(filesIn(folder), QStringList{"m.txt"});  // nothing written
    for (const auto& [first, size] : {std::pair{0, 2}, std::pair{2, 0}})
        EXPECT_TRUE(QFile::exists(runOne(body, opts(true, 0, 0, false, first, size)) +
                                  QStringLiteral("过滤_m(5).txt")));
}

TEST_F(HarnelEngineTest, OutputNamesAndBytes) {
    // Blanks, separators and a double-byte name are written exactly as read; an unreadable
    // line and an empty one are dropped; the last line needs no line end.
    const QByteArray l1 =
        text::toGbk(QStringLiteral("名称 1\t作者\t")) + "  31 - 1-0-3-1-0-3-1-0-3-1-0-3-1  ";
    const QByteArray l2 = line("b", kFour);
    const QByteArray body = l1 + "\r\nnot a media\r\n\r\n" + l2;
    const QString in = dir.path() + "/m/";
    putBytes(in + "a.b.txt", body);
    ASSERT_EQ(FilterMediaFileEx(in + "a.b.txt", passAll(), opts(true, 0), QString(), -1).written, 2);
    EXPECT_EQ(fileBytes(in + QStringLiteral("过滤_a(2).b.txt")), l1 + "\r\n" + l2 + "\r\n");

    const QString out = dir.path() + "/out/";
    QDir().mkpath(out);
    FilterMediaFileEx(in + "a.b.txt", passAll(), opts(true, 0), out, -1);
    EXPECT_EQ(filesIn(out), QStringList{"a(2).b.txt"});

    // A folder that cannot be created: the output goes beside its input, with the prefix.
    QFile::remove(in + QStringLiteral("过滤_a(2).b.txt"));
    putBytes(dir.path() + "/plain", "a file");
    const QString none = BatOutputFolder(dir.path() + "/plain/sub");
    EXPECT_TRUE(none.isEmpty());
    const BatRunSummary s = FilterMediaFilesEx({in + "a.b.txt"}, passAll(), opts(true, 0), none, {});
    EXPECT_EQ(s.files, 1);
    EXPECT_TRUE(QFile::exists(in + QStringLiteral("过滤_a(2).b.txt")));

    // A missing file, a file of blank lines and a file nothing passes write nothing and do
    // not fail; an output that cannot be written fails the file.
    EXPECT_FALSE(FilterMediaFileEx(in + "none.txt", passAll(), opts(true, 0), QString(), -1).failed);
    putBytes(in + "blank.txt", "\r\n\r\n");
    EXPECT_EQ(FilterMediaFileEx(in + "blank.txt", passAll(), opts(true, 0), QString(), -1).written, 0);
    const BatFileOutcome bad =
        FilterMediaFileEx(in + "a.b.txt", passAll(), opts(true, 0), dir.path() + "/plain/", -1);
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.written, 0);
}

TEST(HarnelEngine, ReductionChoice) {
    struct Case {
        bool exclude, disperse;
        int index;
        bool wantExclude;
        int wantLevel;
    };
    const Case cases[] = {
        {true, true, 1, false, 2},                                // discretization wins
        {true, false, 1, true, 0},                                // no discretization: level 0
        {false, true, 12, false, 13}, {true, true, -1, true, 0},  // no level chosen: no discretization
        {false, false, 4, false, 0},
    };
    for (const Case& c : cases) {
        HarnelOptions o;
        ResolveHarnelReduction(c.exclude, c.disperse, c.index, o);
        EXPECT_EQ(o.exclude, c.wantExclude) << c.index;
        EXPECT_EQ(o.disperse, c.wantLevel) << c.index;
    }
    EXPECT_EQ(HarnelSortKeyNames().size(), kHarnelSortKeys);
    EXPECT_EQ(HarnelDisperseNames().front(), "N-1");
    EXPECT_EQ(HarnelDisperseNames().back(), "N-13");
}

// The bundled example issues 2026001 .. 2026004.
class HarnelIssueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(testing_support::copyExamples(tmp.path()));
        app::SetStoreRoot(tmp.path() + QStringLiteral("/Media/"));
        model::ResetIssueTable();
        model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
        for (int32_t p = 0; p < int32_t(model::IssueList().size()); ++p) formats::EnsureIssueLoaded(p);
        runPos = model::IssuePosition(2026001);
        model::setCurrentIssueIndex(runPos);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }
    // The sla of each media under an issue.
    static std::vector<int32_t> slaUnder(int32_t position, const QList<QByteArray>& ls) {
        const int32_t saved = model::CurrentIssueIndex();
        model::setCurrentIssueIndex(position);
        std::vector<int32_t> out;
        for (const QByteArray& l : ls)
            out.push_back(formats::ParseMediaTextLine(QString::fromLatin1(l)).sla());
        model::setCurrentIssueIndex(saved);
        return out;
    }
    QTemporaryDir tmp;
    int32_t runPos = -1;
};

TEST_F(HarnelIssueTest, AFileIsMeasuredUnderItsOwnIssue) {
    const QList<QByteArray> ls = {line("h", "3-3-3-3-3-3-3-3-3-3-3-3-3-3"),
                                  line("d", "1-1-1-1-1-1-1-1-1-1-1-1-1-1"),
                                  line("a", "0-0-0-0-0-0-0-0-0-0-0-0-0-0")};
    const int32_t own = model::IssuePosition(2026004);
    const std::vector<int32_t> underOwn = slaUnder(own, ls), underRun = slaUnder(runPos, ls);
    const auto top = [&](const std::vector<int32_t>& v) {
        return int(std::max_element(v.begin(), v.end()) - v.begin());
    };
    // The fixture issues rank the results differently, so the top media tells them apart.
    ASSERT_NE(top(underOwn), top(underRun));
    QByteArray body;
    for (const QByteArray& l : ls) body += l + "\r\n";
    const QString folder = tmp.path() + "/files/";
    putBytes(folder + "toto-2026004.txt", body);
    putBytes(folder + "toto-2030001.txt", body);            // not a listed issue
    putBytes(folder + "plain.txt", body);                   // no issue in the name
    const HarnelOptions o = opts(false, 0, 5, true, 1, 1);  // 首选, largest first, one line
    const BatRunSummary s =
        FilterMediaFilesEx({folder + "toto-2030001.txt", folder + "plain.txt", folder + "toto-2026004.txt"},
                           passAll(), o, QString(), [&](int32_t done) {
                               // Within the run the file's issue stays current.
                               EXPECT_EQ(model::CurrentIssueIndex(), done == 3 ? own : runPos) << done;
                               return true;
                           });
    EXPECT_EQ(s.files, 3);
    EXPECT_TRUE(s.failed.isEmpty());
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_toto-2026004(1).txt")), ls[top(underOwn)] + "\r\n");
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_toto-2030001(1).txt")), ls[top(underRun)] + "\r\n");
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_plain(1).txt")), ls[top(underRun)] + "\r\n");
    EXPECT_EQ(model::CurrentIssueIndex(), runPos);  // the run's issue is current again

    // An exception in the middle of the run puts it back as well.
    EXPECT_THROW(
        FilterMediaFilesEx({folder + "toto-2026004.txt", folder + "plain.txt"}, passAll(), o, QString(),
                           [&](int32_t) -> bool {
                               EXPECT_EQ(model::CurrentIssueIndex(), own);
                               throw std::runtime_error("stop");
                           }),
        std::runtime_error);
    EXPECT_EQ(model::CurrentIssueIndex(), runPos);
}

TEST_F(HarnelIssueTest, TheFileIssueIsReloadedWhenItsOddsFileChanged) {
    const QList<QByteArray> ls = {line("h", "3-3-3-3-3-3-3-3-3-3-3-3-3-3"),
                                  line("d", "1-1-1-1-1-1-1-1-1-1-1-1-1-1"),
                                  line("a", "0-0-0-0-0-0-0-0-0-0-0-0-0-0")};
    const int32_t own = model::IssuePosition(2026004);
    const auto top = [&](const std::vector<int32_t>& v) {
        return int(std::max_element(v.begin(), v.end()) - v.begin());
    };
    const int before = top(slaUnder(own, ls));
    // New odds on disk after the record was loaded: the away side is the favourite everywhere.
    const QString odds = formats::IssueOddsFile(2026004);
    QByteArray rows;
    for (int i = 0; i < 14; ++i) rows += "9.00\t6.00\t1.20\r\n";
    putBytes(odds, rows);
    {
        QFile f(odds);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    QByteArray body;
    for (const QByteArray& l : ls) body += l + "\r\n";
    const QString folder = tmp.path() + "/reload/";
    putBytes(folder + "toto-2026004.txt", body);
    const BatRunSummary s = FilterMediaFilesEx({folder + "toto-2026004.txt"}, passAll(),
                                               opts(false, 0, 5, true, 1, 1), QString(), {});
    EXPECT_TRUE(s.failed.isEmpty());
    // The record now measures with the new odds, and the file was measured with them.
    const int after = top(slaUnder(own, ls));
    ASSERT_NE(after, before);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("过滤_toto-2026004(1).txt")), ls[after] + "\r\n");
    EXPECT_EQ(model::CurrentIssueIndex(), runPos);
}

}  // namespace test_harnel_filter_engine
