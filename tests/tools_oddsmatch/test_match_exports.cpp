// The matching exports: statistics texts, grouped texts, description tables, condition
// super-media files and the two kinds of operation records, with their range sets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "MatchRowsFixture.h"
#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/oddsmatch/MatchExports.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "tools/oddsmatch/cMediaFilter.h"

namespace test_match_exports {

using match_rows_fixture::MakeRow;
using match_rows_fixture::MakeRows;
using oddsmatch::RangeSetKind;
using stats::MatchRecord;

// The entries of a folder in the order of their character codes.
QStringList names(const QString& dir) {
    QStringList n = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(n.begin(), n.end());
    return n;
}

QString textOf(const QString& path) { return text::readText(path); }

class MatchExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        out = tmp.path() + QStringLiteral("/out/");
        library = tmp.path() + QStringLiteral("/lib/");
        QDir().mkpath(out);
        QDir().mkpath(library);
        // Two rows with library files; row 1's group A is a hit range, row 2's an average range.
        rows = MakeRows(3);
        rows[0].StakeGroupTexts = {QStringLiteral("5-9"), QString()};
        rows[1].StakeGroupTexts = {QStringLiteral("3.5-7.2"), QString()};
        rows[2].StakeGroupTexts = {QString(), QString()};
        rows[1].RawMin = 3;
        rows[1].RawMax = 8;  // the first row has none: no raw set
        rows[0].DiffMin = 1;
        rows[0].DiffMax = 6;
        for (MatchRecord& r : rows) r.SuperCond = QStringLiteral("4-10");
        for (int p : {1, 2})
            ASSERT_TRUE(
                text::writeTextAtomic(library + QString::number(p) + QStringLiteral(".zsm"),
                                      QStringLiteral("Y|L%1|31031031031031|1-2|3-4|保留\r\n").arg(p)));
    }
    QTemporaryDir tmp;
    QString out, library;
    std::vector<MatchRecord> rows;
    RecordingMainServices main;
};

TEST_F(MatchExportsTest, RangeSetsComeFromTheFirstRow) {
    const auto sets = oddsmatch::ProRangeSets(rows, RangeSetKind::Super);
    QStringList n;
    for (const auto& s : sets) n << s.Name;
    EXPECT_EQ(n, QStringList({"A", "B", QStringLiteral("差值"), QStringLiteral("超媒")}));
    n.clear();
    for (const auto& s : oddsmatch::ProRangeSets(rows, RangeSetKind::Average)) n << s.Name;
    EXPECT_EQ(n, QStringList({"A", "B", QStringLiteral("差值"), QStringLiteral("平均")}));
    EXPECT_TRUE(oddsmatch::ProRangeSets({}, RangeSetKind::Super).empty());

    EXPECT_EQ(oddsmatch::SetOutputPath(QStringLiteral("/o/x.ZSM"), QStringLiteral(".zsm"), "A"),
              QStringLiteral("/o/x_A.zsm"));
    EXPECT_EQ(oddsmatch::SetOutputPath(QStringLiteral("/o/x.Zsm"), QStringLiteral(".zsm"), "A"),
              QStringLiteral("/o/x_A.zsm"));
    // A name without the extension gets it before the suffix, so the sets do not overwrite one another.
    EXPECT_EQ(
        oddsmatch::SetOutputPath(QStringLiteral("/o.zsm/x"), QStringLiteral(".zsm"), QStringLiteral("原始")),
        QStringLiteral("/o.zsm/x_原始.zsm"));
    EXPECT_EQ(oddsmatch::SetOutputPath(QStringLiteral("/o/y.DATA"), QStringLiteral(".data"), "B"),
              QStringLiteral("/o/y_B.data"));
}

TEST_F(MatchExportsTest, StatisticsTextsAppend) {
    rows[2].FileName = QStringLiteral("7B.ZSM");
    for (int round = 1; round <= 2; ++round) {
        const oddsmatch::ExportResult r = oddsmatch::WriteMatchText(rows, out, &main);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(r.count, 3);
    }
    EXPECT_EQ(names(out),
              QStringList({QStringLiteral("[综合匹配]12A.txt"), QStringLiteral("[综合匹配]7B.txt")}));
    const QString line0 = oddsmatch::GetMatchRowText(rows, 0, false) + QStringLiteral("\r\n");
    const QString line1 = oddsmatch::GetMatchRowText(rows, 1, false) + QStringLiteral("\r\n");
    EXPECT_EQ(textOf(out + QStringLiteral("[综合匹配]12A.txt")), line0 + line1 + line0 + line1);
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:3:1: 输出文本文件 ")));
}

TEST_F(MatchExportsTest, GroupTextsOfWholeGroups) {
    const std::vector<MatchRecord> many = MakeRows(150);
    for (int round = 1; round <= 2; ++round) {
        const oddsmatch::ExportResult r = oddsmatch::WriteGroupText(many, out, 36, true, &main);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.count, 4);
    }
    EXPECT_EQ(
        names(out),
        QStringList({QStringLiteral("[分组文本]001-036.txt"), QStringLiteral("[分组文本]037-072.txt"),
                     QStringLiteral("[分组文本]073-108.txt"), QStringLiteral("[分组文本]109-144.txt")}));
    const QStringList lines = text::readLines(out + QStringLiteral("[分组文本]109-144.txt"));
    ASSERT_EQ(lines.size(), 36);  // overwritten, not appended
    EXPECT_EQ(lines[0], QStringLiteral("109\t") + oddsmatch::GetMatchRowText(many, 108, true));
    EXPECT_EQ(oddsmatch::WriteGroupText(rows, tmp.path(), 36, false, &main).count,
              0);  // fewer rows than a group

    testing_support::WriteFaultScope fault(text::WriteStage::HalfData);
    const oddsmatch::ExportResult failed = oddsmatch::WriteGroupText(many, out, 36, true, &main);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(main.calls.last(), QStringLiteral("StopProgress"));
}

TEST_F(MatchExportsTest, DescriptionTables) {
    rows[0].FileNumber = 7;
    rows[1].FileNumber = -1;  // no number: left out
    rows[2].FileNumber = 7;
    rows[2].FileLetter = 'B';
    const auto sets = oddsmatch::ProRangeSets(rows, RangeSetKind::Super);
    ASSERT_TRUE(oddsmatch::WriteDescriptionTables(rows, out, sets, 12, &main).ok);
    EXPECT_EQ(names(out),
              QStringList({QStringLiteral("媒体条件描述表_A"), QStringLiteral("媒体条件描述表_B"),
                           QStringLiteral("媒体条件描述表_差值"), QStringLiteral("媒体条件描述表_超媒")}));
    const QString a = out + QStringLiteral("媒体条件描述表_A/");
    EXPECT_EQ(names(a), QStringList({QStringLiteral("投注表07A.txt"), QStringLiteral("投注表07B.txt")}));
    EXPECT_EQ(text::readLines(a + QStringLiteral("投注表07A.txt")), QStringList({QStringLiteral("1\t5--9")}));
    EXPECT_EQ(text::readLines(a + QStringLiteral("投注表07B.txt")), QStringList({QStringLiteral("3")}));
    EXPECT_EQ(text::readLines(out + QStringLiteral("媒体条件描述表_差值/投注表07A.txt")),
              QStringList({QStringLiteral("1\t1--6")}));
    EXPECT_EQ(text::readLines(out + QStringLiteral("媒体条件描述表_超媒/投注表07B.txt")),
              QStringList({QStringLiteral("3\t4--10")}));
    EXPECT_TRUE(oddsmatch::WriteDescriptionTables(rows, tmp.path() + "/none/", sets, -1, &main).ok);
    EXPECT_FALSE(QDir(tmp.path() + "/none").exists());
}

// The average window's description tables hand the message loop a turn whenever the bar
// position leaves 1 on division by 100 (positions 1, 101, 201, ...); the pro window's every 100
// steps.
TEST_F(MatchExportsTest, DescriptionTablesYieldAtTheirWindowsBarPositions) {
    struct Bar : RecordingMainServices {
        int32_t last = 0;
        void SetProgress(int32_t v) override {
            last = v;
            RecordingMainServices::SetProgress(v);
        }
    };
    struct Case {
        int rows;
        int32_t remainder;  // 1 the average window, 0 the pro window
        QList<int32_t> at;  // bar positions at the turns
    };
    const Case cases[] = {
        {3, 1, {1}}, {30, 1, {1, 101}}, {60, 1, {1, 101, 201}}, {3, 0, {}}, {60, 0, {100, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 rows, remainder %2").arg(c.rows).arg(c.remainder).toStdString());
        std::vector<MatchRecord> many = MakeRows(c.rows);
        for (MatchRecord& r : many) {
            r.StakeGroupTexts = {QStringLiteral("5-9"), QString()};
            r.SuperCond = QStringLiteral("4-10");
        }
        many[0].DiffMin = 1;
        many[0].DiffMax = 6;
        const auto sets = oddsmatch::ProRangeSets(many, RangeSetKind::Super);
        ASSERT_EQ(sets.size(), size_t(4));  // A, B, 差值, 超媒: four bar steps a row
        Bar bar;
        QList<int32_t> at;
        ASSERT_TRUE(oddsmatch::WriteDescriptionTables(
                        many, out, sets, 12, &bar, [&] { at << bar.last; }, c.remainder)
                        .ok);
        EXPECT_EQ(at, c.at);
    }
}

TEST_F(MatchExportsTest, ConditionSuperMediaFiles) {
    const QString path = out + QStringLiteral("c");
    ASSERT_TRUE(text::writeTextAtomic(out + QStringLiteral("c_B.zsm"), QStringLiteral("old\r\n")));
    const oddsmatch::ExportResult r =
        oddsmatch::WriteConditionZsm(rows, path, oddsmatch::ProRangeSets(rows, RangeSetKind::Super), &main);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 3);
    // The empty letter file went; no raw file, as the first row has no raw range.
    EXPECT_EQ(names(out), QStringList({QStringLiteral("c_A.zsm"), QStringLiteral("c_差值.zsm"),
                                       QStringLiteral("c_超媒.zsm")}));
    const QString items = rows[0].ItemsText;
    EXPECT_EQ(text::readLines(out + QStringLiteral("c_A.zsm")),
              QStringList({QStringLiteral("Y|老周|") + items + QStringLiteral("|5-9|0-0|保留"),
                           QStringLiteral("Y|老周|") + items + QStringLiteral("|4-7|0-0|保留")}));
    EXPECT_EQ(text::readLines(out + QStringLiteral("c_差值.zsm")).value(1),
              QStringLiteral("Y|老周|") + items + QStringLiteral("|0-0|0-0|保留"));
}

TEST_F(MatchExportsTest, OperationRecordsSplitHitAndAverageRanges) {
    model::BettingDllFile = QStringLiteral("/opt/tzs/ZZMTPJ.dll");
    const QString hit = out + QStringLiteral("h.data"), ave = out + QStringLiteral("v.DATA");
    ASSERT_TRUE(oddsmatch::WriteHitDataFiles(rows, library, hit,
                                             oddsmatch::ProRangeSets(rows, RangeSetKind::Super), &main)
                    .ok);
    ASSERT_TRUE(oddsmatch::WriteAveDataFiles(rows, library, ave,
                                             oddsmatch::ProRangeSets(rows, RangeSetKind::Average),
                                             oddsmatch::FindBettingDll(), &main)
                    .ok);
    model::BettingDllFile = model::DefaultBettingDllFile();
    EXPECT_EQ(names(out), QStringList({QStringLiteral("h_A.data"), QStringLiteral("h_差值.data"),
                                       QStringLiteral("h_超媒.data"), QStringLiteral("v_A.data"),
                                       QStringLiteral("v_差值.data"), QStringLiteral("v_平均.data")}));
    // 5-9 only among the hit records, 3.5-7.2 only among the average ones.
    const QString hitA = textOf(out + QStringLiteral("h_A.data"));
    EXPECT_TRUE(hitA.contains(QStringLiteral("\r\nL1\r\n31031031031031\r\n5\r\n9\r\n")));
    EXPECT_FALSE(hitA.contains(QStringLiteral("L2")));
    const QString aveA = textOf(out + QStringLiteral("v_A.data"));
    EXPECT_EQ(aveA.count(QStringLiteral("\r\n400\r\n")), 1);
    EXPECT_TRUE(aveA.contains(QStringLiteral("\r\n400\r\n/opt/tzs/ZZMTPJ.dll\r\n媒体平均匹配\r\n")));
    EXPECT_TRUE(aveA.contains(QStringLiteral("#13#103.5-7.2#13#10")));
    EXPECT_TRUE(aveA.contains(QStringLiteral("#13#102#13#10")));  // the media name of 2.zsm
    // The average set takes every row with a readable AveCond (none here): the head alone.
    EXPECT_EQ(textOf(out + QStringLiteral("v_平均.data")), oddsmatch::cMediaFilter().HeaderString());
    // 差值: every row with a library file, row 3 has none.
    EXPECT_EQ(textOf(out + QStringLiteral("h_差值.data")).count(QStringLiteral("\r\n302\r\n")), 2);
    EXPECT_EQ(textOf(out + QStringLiteral("v_差值.data")).count(QStringLiteral("\r\n400\r\n")), 2);
}

// The outside program's library is sought on the drives C to Z, which Wine keeps as links
// under its prefix's "dosdevices"; the path written is the Windows one. A path set in the ini
// file is taken as it stands; with no drive holding the library the C: path is used.
TEST_F(MatchExportsTest, BettingLibrarySoughtOnTheDrivesCToZ) {
    const QByteArray wasPrefix = qgetenv("WINEPREFIX");
    const bool hadPrefix = qEnvironmentVariableIsSet("WINEPREFIX");
    const QString prefix = tmp.path() + QStringLiteral("/wine");
    qputenv("WINEPREFIX", prefix.toLocal8Bit());
    const QString cPath = model::DefaultBettingDllFile();
    const QString tail = QStringLiteral("/Program Files/智能投注师钻石版/com/ZZMTPJ.dll");
    const auto place = [&](const QString& drive) {
        const QString file = prefix + QStringLiteral("/dosdevices/") + drive + tail;
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("x")));
    };
    struct Case {
        const char* drives;  // drives holding the library
        QString want;
    };
    const Case cases[] = {
        {"", cPath},
        {"e:", QStringLiteral("E:\\Program Files\\智能投注师钻石版\\com\\ZZMTPJ.dll")},
        {"z:,d:", QStringLiteral("D:\\Program Files\\智能投注师钻石版\\com\\ZZMTPJ.dll")},
        {"c:,d:", cPath},
    };
    for (const Case& c : cases) {
        QDir(prefix).removeRecursively();
        for (const QString& d : QString::fromLatin1(c.drives).split(u',', Qt::SkipEmptyParts)) place(d);
        EXPECT_EQ(oddsmatch::FindBettingDll(), c.want) << c.drives;
    }
    model::BettingDllFile = QStringLiteral("/opt/tzs/ZZMTPJ.dll");  // set in the ini file
    EXPECT_EQ(oddsmatch::FindBettingDll(), QStringLiteral("/opt/tzs/ZZMTPJ.dll"));
    model::BettingDllFile = model::DefaultBettingDllFile();
    if (hadPrefix)
        qputenv("WINEPREFIX", wasPrefix);
    else
        qunsetenv("WINEPREFIX");
}

TEST_F(MatchExportsTest, AFailedRecordFileEndsTheWriter) {
    const QString hit = out + QStringLiteral("h.data");
    testing_support::WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("h_A"));
    const oddsmatch::ExportResult r = oddsmatch::WriteHitDataFiles(
        rows, library, hit, oddsmatch::ProRangeSets(rows, RangeSetKind::Super), &main);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("h_A.data")));
    EXPECT_TRUE(names(out).isEmpty());  // it stopped at the first set
    EXPECT_EQ(main.calls.last(), QStringLiteral("StopProgress"));

    // A condition beyond a Long ends the writer with the reason.
    rows[0].StakeGroupTexts[0] = QStringLiteral("1-99999999999");
    const oddsmatch::ExportResult big = oddsmatch::WriteConditionZsm(
        rows, out + QStringLiteral("z.zsm"), oddsmatch::ProRangeSets(rows, RangeSetKind::Super), &main);
    EXPECT_FALSE(big.ok);
    EXPECT_FALSE(big.error.isEmpty());
}

}  // namespace test_match_exports
