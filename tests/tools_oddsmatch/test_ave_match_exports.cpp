// The exports of the average matching window's rows without the window: the range sets, the
// grouped texts, the group ranges in description tables and super-media files, set names, and
// both kinds of operation records with their library files, ranges and exact bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AveRowsFixture.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/MatchExports.h"
#include "tools/oddsmatch/cMediaFilter.h"

namespace test_ave_match_exports {

using ave_rows_fixture::MakeAveRow;
using ave_rows_fixture::MakeAveRows;
using oddsmatch::AveRangeSets;
using oddsmatch::RangeSetKind;
using stats::AveMatchRow;

QStringList entries(const QString& dir) {
    QStringList n = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(n.begin(), n.end());
    return n;
}

QStringList setNames(const std::vector<oddsmatch::MatchRangeSet>& sets) {
    QStringList n;
    for (const auto& s : sets) n << s.Name;
    return n;
}

oddsmatch::RowTextFn aveText() {
    return [](const std::vector<stats::MatchRecord>& rows, int32_t i, bool noAuthor) {
        return oddsmatch::AveMatchRowText(rows, i, noAuthor, 2);
    };
}

class AveMatchExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        out = tmp.path() + QStringLiteral("/out/");
        library = tmp.path() + QStringLiteral("/lib/");
        QDir().mkpath(out);
        QDir().mkpath(library);
    }
    // Library files 1.zsm .. n.zsm with one super-media line each.
    void makeLibrary(int n) {
        for (int p = 1; p <= n; ++p)
            ASSERT_TRUE(
                text::writeTextAtomic(library + QString::number(p) + QStringLiteral(".zsm"),
                                      QStringLiteral("Y|L%1|31031031031031|1-2|3-4|保留\r\n").arg(p)));
    }
    QString lib(int p) const { return library + QString::number(p) + QStringLiteral(".zsm"); }
    QTemporaryDir tmp;
    QString out, library;
    RecordingMainServices main;
};

TEST_F(AveMatchExportsTest, RangeSetsFromTheFirstRow) {
    std::vector<AveMatchRow> rows = MakeAveRows(2, 10);
    EXPECT_EQ(setNames(AveRangeSets(rows, false)), QStringList({"A", "B"}));
    EXPECT_EQ(setNames(AveRangeSets(rows, true)), QStringList({"A", "B", QStringLiteral("平均加减")}));
    rows[1].SuperRange() = QStringLiteral("1-2");  // not the first row: no set
    rows[1].GroupMin() = 3;
    EXPECT_EQ(AveRangeSets(rows, false).size(), 2u);
    AveMatchRow& f = rows[0];
    f.GroupMin() = 1;
    f.AllMax() = 5;
    f.SuperRange() = QStringLiteral("4-9");
    f.AveMax = 0.5f;
    f.AveRange() = QStringLiteral("3-4");
    EXPECT_EQ(
        setNames(AveRangeSets(rows, false)),
        QStringList({"A", "B", QStringLiteral("原始"), QStringLiteral("差值"), QStringLiteral("超媒")}));
    EXPECT_EQ(setNames(AveRangeSets(rows, true)),
              QStringList({"A", "B", QStringLiteral("原始"), QStringLiteral("差值"),
                           QStringLiteral("平均差值"), QStringLiteral("平均加减"), QStringLiteral("平均")}));
    // Groups after Z.
    std::vector<AveMatchRow> many = {MakeAveRow(1, 5 * 28)};
    const auto sets = AveRangeSets(many, false);
    ASSERT_EQ(sets.size(), 28u);
    EXPECT_EQ(sets[25].Name, "Z");
    EXPECT_EQ(sets[26].Name, "AA");
    EXPECT_EQ(sets[27].Name, "AB");
    EXPECT_TRUE(AveRangeSets({}, true).empty());
}

TEST_F(AveMatchExportsTest, TextsAndGroupTexts) {
    std::vector<AveMatchRow> rows = MakeAveRows(100, 10);
    rows[40].Author = QStringLiteral("小林");
    const auto r = oddsmatch::WriteGroupText(rows, out, 36, false, &main, aveText());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(entries(out), QStringList({QStringLiteral("[分组文本]001-036.txt"),
                                         QStringLiteral("[分组文本]037-072.txt")}));
    const QStringList second = text::readLines(out + QStringLiteral("[分组文本]037-072.txt"));
    ASSERT_EQ(second.size(), 36);
    EXPECT_EQ(second[4], QStringLiteral("41\t") + oddsmatch::AveMatchRowText(rows, 40, false, 2));
    EXPECT_TRUE(second[4].startsWith(QStringLiteral("41\t小林\t")));
    // The no-author flag.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    ASSERT_TRUE(oddsmatch::WriteGroupText(rows, out, 36, true, &main, aveText()).ok);
    EXPECT_EQ(text::readLines(out + QStringLiteral("[分组文本]001-036.txt")).value(0),
              QStringLiteral("1\t") + oddsmatch::AveMatchRowText(rows, 0, true, 2));
    // 30 rows: no group, no file.
    std::vector<AveMatchRow> thirty = MakeAveRows(30);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    EXPECT_EQ(oddsmatch::WriteGroupText(thirty, out, 36, false, &main, aveText()).count, 0);
    EXPECT_TRUE(entries(out).isEmpty());

    // Row texts: appended to "[平均匹配]" files per source file.
    std::vector<AveMatchRow> two = MakeAveRows(2);
    two[1].FileName = QStringLiteral("3B.ZSM");
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE(oddsmatch::WriteMatchText(two, out, &main, QStringLiteral("[平均匹配]"), aveText()).ok);
    EXPECT_EQ(entries(out),
              QStringList({QStringLiteral("[平均匹配]12A.txt"), QStringLiteral("[平均匹配]3B.txt")}));
    const QStringList lines = text::readLines(out + QStringLiteral("[平均匹配]12A.txt"));
    EXPECT_EQ(lines, QStringList(2, oddsmatch::AveMatchRowText(two, 0, false, 2)));
}

// Each set's tables are written as the set is done: a set whose folder cannot be made ends the
// writer with its failure, and the tables of the sets before it stay.
TEST_F(AveMatchExportsTest, DescriptionTablesOfTheSetsBeforeAFailedOneStay) {
    std::vector<AveMatchRow> rows = MakeAveRows(3, 10);
    for (AveMatchRow& r : rows) {
        r.GroupRange()[0] = QStringLiteral("3-5");
        r.FileNumber = 7;
        r.FileLetter = 65;
    }
    const auto sets = AveRangeSets(rows, false);
    ASSERT_EQ(setNames(sets).mid(0, 2), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // A plain file stands where the folder of group B would go.
    ASSERT_TRUE(text::writeTextAtomic(out + QStringLiteral("媒体条件描述表_B"), QString()));
    const auto r = oddsmatch::WriteDescriptionTables(rows, out, sets, 12, &main);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("媒体条件描述表_B"))) << r.error.toStdString();
    EXPECT_EQ(text::readLines(out + QStringLiteral("媒体条件描述表_A/投注表07A.txt")),
              QStringList({"1\t3--5", "2\t3--5", "3\t3--5"}));
}

TEST_F(AveMatchExportsTest, GroupRangesInTablesAndSuperMedia) {
    const QStringList texts = {"3-5", "5-3", "5--3", "3,5", "4", "30%", "", "a-b", "2.5-3.5"};
    std::vector<AveMatchRow> rows;
    for (int i = 0; i < texts.size(); ++i) {
        rows.push_back(MakeAveRow(i + 1, 10));
        rows.back().GroupRange()[0] = texts[i];
        rows.back().FileNumber = 7;
        rows.back().FileLetter = 65;
    }
    const auto sets = AveRangeSets(rows, false);
    ASSERT_TRUE(oddsmatch::WriteDescriptionTables(rows, out, sets, 12, &main).ok);
    const QStringList a = text::readLines(out + QStringLiteral("媒体条件描述表_A/投注表07A.txt"));
    EXPECT_EQ(a, QStringList({"1\t3--5", "2\t3--5", "3\t3--5", "4\t3--5", "5\t4--4", "6\t30--30", "7", "8",
                              "9\t2--4"}));
    EXPECT_EQ(entries(out + QStringLiteral("媒体条件描述表_B")),
              QStringList({QStringLiteral("投注表07A.txt")}));

    // No file number above -1: nothing.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    ASSERT_TRUE(oddsmatch::WriteDescriptionTables(rows, out, sets, -1, &main).ok);
    EXPECT_TRUE(entries(out).isEmpty());

    // Super media: group A takes the rows with a hit range; group B (all empty) is deleted.
    const QString chosen = out + QStringLiteral("x.ZSM");
    ASSERT_TRUE(text::writeTextAtomic(out + QStringLiteral("x_B.zsm"), QStringLiteral("old\r\n")));
    const auto r = oddsmatch::WriteConditionZsm(rows, chosen, sets, &main);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(entries(out), QStringList({QStringLiteral("x_A.zsm")}));
    const QString items = rows[0].ItemsText;
    const auto line = [&](const QString& range) {
        return QStringLiteral("Y|老周|") + items + u'|' + range + QStringLiteral("|0-0|保留");
    };
    EXPECT_EQ(text::readLines(out + QStringLiteral("x_A.zsm")),
              QStringList({line("3-5"), line("3-5"), line("3-5"), line("3-5"), line("4-4"), line("30-30"),
                           line("2-4")}));
    // A chosen name without ".zsm": the sets keep their own files.
    const auto other = oddsmatch::WriteConditionZsm(rows, out + QStringLiteral("y.txt"), sets, &main);
    EXPECT_EQ(other.count, 1);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("y.txt_A.zsm")));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("y.txt")));
}

TEST_F(AveMatchExportsTest, OperationRecords) {
    makeLibrary(5);
    const QStringList texts = {"3-5", "2.5-3.5", "4", "", "30%"};
    std::vector<AveMatchRow> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(MakeAveRow(i + 1, 5));
        rows.back().GroupRange()[0] = texts[i];
        rows.back().AveMin = 1.5f;
        rows.back().AveMax = 3.0f;
        rows.back().AveAdjRange() = QStringLiteral("1.50-3.00");
    }
    const QString dll = QStringLiteral("C:\\Program Files\\智能投注师钻石版\\com\\ZZMTPJ.dll");
    ASSERT_TRUE(oddsmatch::WriteHitDataFiles(rows, library, out + QStringLiteral("h.Data"),
                                             AveRangeSets(rows, false), &main)
                    .ok);
    oddsmatch::AveDataForm form;
    form.FixedSteps = 5;
    form.GroupFileOnLibrary = true;
    main.calls.clear();
    ASSERT_TRUE(oddsmatch::WriteAveDataFiles(rows, library, out + QStringLiteral("v.DATA"),
                                             AveRangeSets(rows, true), dll, &main, {}, form)
                    .ok);
    EXPECT_EQ(main.calls.value(0), QStringLiteral("StartProgress:6:1: 输出Data文本 "));
    EXPECT_EQ(entries(out),
              QStringList({QStringLiteral("h_A.data"), QStringLiteral("v_A.data"),
                           QStringLiteral("v_平均加减.data"), QStringLiteral("v_平均差值.data")}));

    oddsmatch::cMediaFilter hits;
    hits.AddFile(lib(1), 3, 5);
    hits.AddFile(lib(3), 4, 4);
    hits.AddFile(lib(5), 30, 30);
    EXPECT_EQ(text::readText(out + QStringLiteral("h_A.data")), hits.DataString());

    const QString head = oddsmatch::cMediaFilter().HeaderString();
    const auto block = [&](int p, const QString& range) {
        oddsmatch::cMediaFilter one;
        one.AddFile(lib(p), 0, 14);
        return one.GetAveString(dll, lib(p), range);
    };
    EXPECT_EQ(text::readText(out + QStringLiteral("v_A.data")), head + block(2, QStringLiteral("2.5-3.5")));
    QString diff = head, adj = head;
    for (int p = 1; p <= 5; ++p) {
        diff += block(p, QStringLiteral("1.50-3.00"));
        adj += block(p, QStringLiteral("1.5-3"));
    }
    EXPECT_EQ(text::readText(out + QStringLiteral("v_平均差值.data")), diff);
    EXPECT_EQ(text::readText(out + QStringLiteral("v_平均加减.data")), adj);

    // The exact bytes of one small library file: the head, one 400 record, no line end added.
    std::vector<AveMatchRow> one = {rows[1]};
    one[0].AveMin = one[0].AveMax = 0;
    const QString single = tmp.path() + QStringLiteral("/one.data");
    ASSERT_TRUE(
        oddsmatch::WriteAveDataFiles(one, library, single, AveRangeSets(one, true), dll, &main, {}, form).ok);
    const QString want =
        QStringLiteral("301\r\n\r\n") + QStringLiteral("0\r\n").repeated(58) +
        QStringLiteral("/*****^^*****/\r\n") +
        QStringLiteral("202\r\n33333333333333\r\n\r\n0\r\n0\r\n/*****^^*****/\r\n") +
        QStringLiteral("400\r\n") + dll +
        QStringLiteral("\r\n媒体平均匹配\r\n1#13#1031031031031031#13#101.5-3#13#100#13#100.00-0.00#13#10") +
        QStringLiteral(
            "/*****^^*****/#13#101#13#100#13#1064396;1242024;1241824;1242024;2090196990;1241724;0;") +
        QStringLiteral(
            "44156620;2090197091;0;2090563640;1957864112;0;8388688;1241860;1242716;0;0;1242100;0;0;") +
        QStringLiteral(
            "1242120;0;0;5374032;2147343360;1242088;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2097152;#13#1038.00") +
        QStringLiteral("#13#1033.00#13#100.00#13#100.00#13#10#13#100#13#10\r\n1.1.0\r\n") +
        QStringLiteral("QuarnelbyCenter 足彩媒体综合匹配\r\n/*****^^*****/\r\n");
    EXPECT_EQ(text::readBytes(tmp.path() + QStringLiteral("/one_平均加减.data")), text::toGbk(want));
    EXPECT_EQ(text::readBytes(tmp.path() + QStringLiteral("/one_A.data")),
              text::toGbk(head + block(1, "2.5-3.5")));

    // The sets' names: ".Data" and ".DATA" read as ".data".
    std::vector<AveMatchRow> raw = {rows[0]};
    raw[0].GroupMin() = 3;
    raw[0].GroupMax() = 9;
    ASSERT_TRUE(oddsmatch::WriteAveDataFiles(raw, library, tmp.path() + QStringLiteral("/rec.Data"),
                                             AveRangeSets(raw, true), dll, &main, {}, form)
                    .ok);
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/rec_原始.data")));
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/rec_平均加减.data")));
    EXPECT_TRUE(text::readText(tmp.path() + QStringLiteral("/rec_原始.data")).contains("#13#103-9#13#10"));
}

TEST_F(AveMatchExportsTest, LibraryWithoutNumberedFiles) {
    ASSERT_TRUE(text::writeTextAtomic(library + QStringLiteral("x.zsm"),
                                      QStringLiteral("Y|x|31031031031031|1-2|3-4|保留\r\n")));
    std::vector<AveMatchRow> rows = MakeAveRows(3, 5);
    for (AveMatchRow& r : rows) {
        r.GroupRange()[0] = QStringLiteral("2.5-3.5");
        r.AllMin() = 1;
        r.AllMax() = 6;
        r.SuperRange() = QStringLiteral("3-5");
        r.AveRange() = QStringLiteral("4-5");
    }
    ASSERT_TRUE(oddsmatch::WriteHitDataFiles(rows, library, out + QStringLiteral("h.data"),
                                             AveRangeSets(rows, false), &main)
                    .ok);
    EXPECT_TRUE(entries(out).isEmpty());
    oddsmatch::AveDataForm form;
    form.GroupFileOnLibrary = true;
    ASSERT_TRUE(oddsmatch::WriteAveDataFiles(rows, library, out + QStringLiteral("v.data"),
                                             AveRangeSets(rows, true), QStringLiteral("d"), &main, {}, form)
                    .ok);
    EXPECT_EQ(entries(out), QStringList({QStringLiteral("v_差值.data"), QStringLiteral("v_平均.data"),
                                         QStringLiteral("v_平均加减.data")}));
    const QString head = oddsmatch::cMediaFilter().HeaderString();
    for (const QString& n : entries(out)) EXPECT_EQ(text::readText(out + n), head) << qPrintable(n);

    // A library file without a usable line: found, so the group file is written (head only).
    ASSERT_TRUE(
        text::writeTextAtomic(library + QStringLiteral("1.zsm"), QStringLiteral("no media here\r\n")));
    ASSERT_TRUE(oddsmatch::WriteAveDataFiles(rows, library, out + QStringLiteral("v.data"),
                                             AveRangeSets(rows, true), QStringLiteral("d"), &main, {}, form)
                    .ok);
    EXPECT_EQ(text::readText(out + QStringLiteral("v_A.data")), head);
    // The combined window's rule: a group file only with a record.
    QFile::remove(out + QStringLiteral("v_A.data"));
    ASSERT_TRUE(oddsmatch::WriteAveDataFiles(rows, library, out + QStringLiteral("v.data"),
                                             AveRangeSets(rows, true), QStringLiteral("d"), &main)
                    .ok);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("v_A.data")));
}

TEST_F(AveMatchExportsTest, AFailedWriteKeepsTheOldFile) {
    makeLibrary(2);
    std::vector<AveMatchRow> rows = MakeAveRows(2, 5);
    for (AveMatchRow& r : rows) r.AveAdjRange() = QStringLiteral("1-2");
    const QString path = out + QStringLiteral("v.data");
    const QString target = out + QStringLiteral("v_平均加减.data");
    testing_support::expectFailedWritesKeepTarget(
        target, [&] { ASSERT_TRUE(text::writeTextAtomic(target, QStringLiteral("old"))); },
        [&] {
            RecordingMainServices m;
            const oddsmatch::ExportResult r =
                oddsmatch::WriteAveDataFiles(rows, library, path, AveRangeSets(rows, true), "d", &m);
            EXPECT_EQ(m.calls.last(), QStringLiteral("StopProgress"));
            if (!r.ok) EXPECT_TRUE(r.error.contains(QStringLiteral("v_平均加减.data")));
            return r.ok;
        });
    // A grouped text file likewise.
    const QString group = out + QStringLiteral("[分组文本]1-2.txt");
    testing_support::expectFailedWritesKeepTarget(
        group, [&] { ASSERT_TRUE(text::writeTextAtomic(group, QStringLiteral("old"))); },
        [&] { return oddsmatch::WriteGroupText(rows, out, 2, false, nullptr, aveText()).ok; });
}

}  // namespace test_ave_match_exports
