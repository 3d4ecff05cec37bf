// The super-media condition set: conditions from lines and files, hits and the tests of
// single bets, and the operation-record texts byte for byte.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "tools/oddsmatch/cMediaFilter.h"

namespace test_media_filter {

using oddsmatch::cMediaFilter;

// A bet with one value in all fourteen places. The values are codes, not the printed digits: 0
// stands for a "3", 3 hits whatever the condition picks, 4 hits nothing, and 5 or 7 raises an
// error when hits are counted.
model::Stake all(int32_t outcome) {
    model::Stake s;
    s.fill(outcome);
    return s;
}

// The third field holds fourteen places: a bare digit is one pick, brackets group several picks
// for one place, and # is a place without a pick.
const QString kExample = QStringLiteral("Y|A|3(31)0#1(310)31031003|0-14|0-14|保留");

// The line end follows the last copy too, so the next text can be appended directly.
QString repeat(const QString& line, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += line + QStringLiteral("\r\n");
    return s;
}

// The fixed opening shared by HeaderString and DataString; it already holds one separator line.
QString head() {
    return QStringLiteral("301\r\n\r\n") + repeat(QStringLiteral("0"), 58) +
           QStringLiteral("/*****^^*****/\r\n") + QStringLiteral("202\r\n33333333333333\r\n\r\n0\r\n0\r\n");
}

// The fixed lines that close each source file's block in DataString, after its last condition.
QString trailer() {
    return repeat(QStringLiteral("0"), 8) + QStringLiteral("\r\n") + repeat(QStringLiteral("1"), 4) +
           QStringLiteral("38.000000\r\n33.000000\r\n") + repeat(QStringLiteral("0"), 42);
}

TEST(MediaFilter, TheExampleLine) {
    cMediaFilter f;
    f.AddFilter(kExample, QStringLiteral("f"), 2, 9);
    ASSERT_EQ(f.Count(), 1);
    // Each place is a bit mask: "3" is 1, "1" is 2 and "0" is 4, so (31) gives 3, (310) gives 7
    // and # gives 0.
    EXPECT_EQ(f.Items(0), std::vector<uint8_t>({1, 3, 4, 0, 2, 7, 1, 2, 4, 1, 2, 4, 4, 1}));
    QString file;
    // The bet text needs one character for each place, so (31) becomes a, (310) becomes d and #
    // becomes ?. The bounds 2 and 9 come from the AddFilter arguments, not from the 0-14 in the
    // line.
    EXPECT_EQ(f.Touzhushi(0, file), QStringLiteral("A\r\n3a0?1d31031003\r\n2\r\n9\r\n0\r\n0\r\n"));
    EXPECT_EQ(file, QStringLiteral("f"));
    // Code 0 hits the masks with bit 1 set: 1, 3, 7, 1, 1 and 1, six places. Code 3 reaches 14
    // because it counts even at the # place, whose mask is 0.
    EXPECT_EQ(f.hits(all(0), 0), 6);
    EXPECT_EQ(f.hits(all(3), 0), 14);
    EXPECT_EQ(f.hits(all(4), 0), 0);
    EXPECT_EQ(f.hits(all(0), 1), 0);  // outside the set
    int32_t h = -1, lo = -1, hi = -1;
    QString name, source;
    // True means the hits lie within the bounds: 6 is in 2 to 9, while the 0 hits of the next bet
    // are below 2. An index outside the set returns false and leaves h as it was.
    EXPECT_TRUE(f.Eval(all(0), 0, h, name, source, lo, hi));
    EXPECT_EQ(h, 6);
    EXPECT_EQ(source, kExample);
    EXPECT_FALSE(f.Eval(all(4), 0, h, name, source, lo, hi));
    h = -5;
    EXPECT_FALSE(f.Eval(all(0), 3, h, name, source, lo, hi));
    EXPECT_EQ(h, -5);

    model::Stake bad = all(0);
    bad[5] = 5;
    EXPECT_THROW(f.hits(bad, 0), vb::Error);
    // The mask 8 lies outside the three pick bits and raises the same error as a bad bet value.
    f.setItems(0, {1, 3, 4, 0, 2, 8, 1, 2, 4, 1, 2, 4, 4, 1});
    EXPECT_THROW(f.hits(all(0), 0), vb::Error);
}

TEST(MediaFilter, PickFields) {
    cMediaFilter f;
    f.AddFilter(QStringLiteral("Y|B|31031031031031|1-2|3-4|保留"), QString(), 0, 14);
    // Without brackets exactly fourteen picks are needed, so this line is dropped. A bracketed
    // field may be shorter or longer: missing places become 0, and groups after the fourteenth are
    // cut.
    f.AddFilter(QStringLiteral("Y|C|3103103103103|1-2|3-4|保留"), QString(), 0, 14);  // 13 picks
    f.AddFilter(QStringLiteral("Y|D|3(31)0|1-2|3-4|保留"), QString(), 0, 14);
    f.AddFilter(QStringLiteral("Y|E|3(31)0(10)33333333333|1-2|3-4|保留"), QString(), 0, 14);  // 15 groups
    f.AddFilter(QStringLiteral("E|0-33"), QString(), 0, 14);
    f.AddFilter(QString(), QString(), 0, 14);
    // B, D and E remain; dropped lines take no index, so Items(1) is D.
    ASSERT_EQ(f.Count(), 3);
    EXPECT_EQ(f.Items(0), std::vector<uint8_t>({1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}));
    // Thirteen dashes part fourteen places, and the eleven that the field does not fill stay
    // empty.
    EXPECT_EQ(cMediaFilter::Dyj2Std(QStringLiteral("3(31)0")), QStringLiteral("3-31-0-----------"));
    EXPECT_EQ(f.Items(1), std::vector<uint8_t>({1, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.Items(2), std::vector<uint8_t>({1, 3, 4, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    QString file;
    EXPECT_TRUE(f.Touzhushi(2, file).startsWith(QStringLiteral("E\r\n3a0c3333333333\r\n")));
}

TEST(MediaFilter, FilesBoundsAndTheTests) {
    QTemporaryDir tmp;
    const QString zsm = tmp.filePath(QStringLiteral("7.zsm"));
    ASSERT_TRUE(text::writeTextAtomic(
        zsm, QStringLiteral("E|0-33\r\nS|0-14\r\n") + kExample + QStringLiteral("\r\n") +
                 QStringLiteral("Y|B|31031031031031|1-2|3-4|保留\r\n") + kExample + QStringLiteral("\r\n")));
    cMediaFilter f;
    // The bounds are given upside down: AddFile puts them in order, so Min is 0 and Max is 14.
    // AddFilter further down keeps them as given, and with 14 to 0 no hit count can pass, not even
    // 14.
    f.AddFile(zsm, 14, 0);
    // The E and S lines are skipped, and the repeated example line counts again.
    ASSERT_EQ(f.Count(), 3);
    EXPECT_EQ(f.Min(1), 0);
    EXPECT_EQ(f.Max(1), 14);
    EXPECT_EQ(f.Filename(2), zsm);
    f.AddFile(tmp.filePath(QStringLiteral("none.zsm")), 0, 14);
    EXPECT_EQ(f.Count(), 3);
    f.AddFilter(kExample, QStringLiteral("x"), 14, 0);
    EXPECT_EQ(f.Min(3), 14);
    EXPECT_EQ(f.Max(3), 0);
    int32_t h, lo, hi;
    QString name, source;
    EXPECT_FALSE(f.Eval(all(3), 3, h, name, source, lo, hi));

    // Filter asks the conditions on the order list, which adding leaves empty: every bet
    // passes until Optimize puts the conditions on it, in the order they were added.
    cMediaFilter g;
    EXPECT_TRUE(g.Filter(all(0)));
    g.AddFilter(kExample, QString(), 0, 14);
    g.AddFilter(kExample, QString(), 7, 14);  // the bet of "3"s has 6 hits
    EXPECT_TRUE(g.Filter(all(0)));
    model::Stake bad = all(0);
    bad[0] = 7;
    EXPECT_TRUE(g.Filter(bad));  // no condition asked, so no range error either
    g.Optimize();
    EXPECT_FALSE(g.Filter(all(0)));
    EXPECT_THROW(g.Filter(bad), vb::Error);
    // The bounds are read when Filter runs, so a change works without another Optimize. They are
    // inclusive, 6 hits meeting a minimum of 6, and one failing condition rejects the bet, as the
    // maximum of 5 then shows.
    g.setMin(1, 6);
    EXPECT_TRUE(g.Filter(all(0)));
    g.setMax(0, 5);
    EXPECT_FALSE(g.Filter(all(0)));
    // Indexed properties outside the set.
    g.setMin(9, 1);
    EXPECT_EQ(g.Min(9), 0);
    EXPECT_EQ(g.Source(-1), QString());
    EXPECT_TRUE(g.Items(2).empty());
}

TEST(MediaFilter, EmptySet) {
    cMediaFilter f;
    EXPECT_EQ(f.Count(), 0);
    // Without conditions there is no data text at all, not even the opening; HeaderString still
    // gives it.
    EXPECT_EQ(f.DataString(), QString());
    EXPECT_EQ(f.GetAveString(QStringLiteral("dll"), QStringLiteral("a.zsm"), QStringLiteral("1-2")),
              QString());
    EXPECT_EQ(f.hits(all(0), 0), 0);
    EXPECT_TRUE(f.GetDict().isEmpty());
    EXPECT_EQ(f.HeaderString(), head() + QStringLiteral("/*****^^*****/\r\n"));
}

TEST(MediaFilter, ConditionFileOfTwoFiles) {
    cMediaFilter f;
    const QString b = QStringLiteral("Y|B|31031031031031|1-2|3-4|保留");
    f.AddFilter(kExample, QStringLiteral("F1"), 2, 9);
    f.AddFilter(b, QStringLiteral("F1"), 0, 14);
    f.AddFilter(b, QStringLiteral("F2"), 5, 6);
    const QList<QPair<QString, int32_t>> dict = f.GetDict();
    ASSERT_EQ(dict.size(), 2);
    EXPECT_EQ(dict[0], qMakePair(QStringLiteral("F1"), 2));
    // Conditions are grouped by source file in the order added. A block is 302, the file name, the
    // number of its conditions, the conditions and the trailer; the closing separator has no line
    // end.
    const QString want = head() + QStringLiteral("/*****^^*****/\r\n302\r\nF1\r\n2\r\n") +
                         QStringLiteral("A\r\n3a0?1d31031003\r\n2\r\n9\r\n0\r\n0\r\n") +
                         QStringLiteral("B\r\n31031031031031\r\n0\r\n14\r\n0\r\n0\r\n") + trailer() +
                         QStringLiteral("/*****^^*****/\r\n302\r\nF2\r\n1\r\n") +
                         QStringLiteral("B\r\n31031031031031\r\n5\r\n6\r\n0\r\n0\r\n") + trailer() +
                         QStringLiteral("/*****^^*****/");
    EXPECT_EQ(f.DataString(), want);
}

TEST(MediaFilter, DictionaryKeysAreCaseSensitiveInFirstOrder) {
    cMediaFilter f;
    // The second b joins the first entry and raises its count to 2, while A and a stay apart.
    for (const char* name : {"b", "A", "a", "b"}) f.AddFilter(kExample, QString::fromLatin1(name), 0, 14);
    const QList<QPair<QString, int32_t>> dict = f.GetDict();
    ASSERT_EQ(dict.size(), 3);
    EXPECT_EQ(dict[0], qMakePair(QStringLiteral("b"), 2));
    EXPECT_EQ(dict[1], qMakePair(QStringLiteral("A"), 1));
    EXPECT_EQ(dict[2], qMakePair(QStringLiteral("a"), 1));
}

TEST(MediaFilter, AverageRecords) {
    cMediaFilter f;
    f.AddFilter(kExample, QString(), 0, 14);
    f.AddFilter(QStringLiteral("Y|B|31031031031031|1-2|3-4|保留"), QString(), 0, 14);
    const QString record = f.GetAveString(
        QStringLiteral("C:\\dll"), QStringLiteral("D:\\媒体\\2009069_1.zsm"), QStringLiteral("3.5-7.2"));
    // The data part is one real line whose inner line ends are written out as #13#10. So
    // #13#1031031031031031 is a line end followed by the picks 31031031031031. The path is cut to
    // 2009069_1, without folder and extension.
    const QString want =
        QStringLiteral("400\r\nC:\\dll\r\n媒体平均匹配\r\n2#13#103a0?1d31031003#13#1031031031031031#13#10") +
        QStringLiteral(
            "3.5-7.2#13#100#13#100.00-0.00#13#10/*****^^*****/#13#102009069_1#13#100#13#1064396;1242024;") +
        QStringLiteral(
            "1241824;1242024;2090196990;1241724;0;44156620;2090197091;0;2090563640;1957864112;0;8388688;") +
        QStringLiteral(
            "1241860;1242716;0;0;1242100;0;0;1242120;0;0;5374032;2147343360;1242088;0;0;0;0;0;0;0;0;0;0;0;") +
        QStringLiteral(
            "0;0;0;2097152;#13#1038.00#13#1033.00#13#100.00#13#100.00#13#10#13#100#13#10\r\n1.1.0\r\n");
    // Compared by its beginning, because the next line names the program and is checked just for
    // not being empty.
    ASSERT_TRUE(record.startsWith(want)) << qPrintable(record);
    const QStringList lines = record.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_FALSE(lines[5].isEmpty());  // the line naming this program
    EXPECT_EQ(lines[6], QStringLiteral("/*****^^*****/"));
    EXPECT_EQ(lines[7], QString());
    // The folder is cut here too, but .Zsm stays: the extension is removed in lower case only.
    EXPECT_TRUE(f.GetAveString(QStringLiteral("d"), QStringLiteral("D:\\x.Zsm"), QStringLiteral("1-2"))
                    .contains(QStringLiteral("#13#10x.Zsm#13#10")));
    EXPECT_EQ(f.GetAveString(QStringLiteral("d"), QString(), QStringLiteral("1-2")), QString());
}

TEST(MediaFilter, OutsideTextsCannotAddLinesOrRecords) {
    cMediaFilter f;
    // A written-out #13#10 and a separator inside a name each turn into one blank, giving "x y z".
    // A real line break is two characters and gives two, hence "a  b" below.
    f.AddFilter(QStringLiteral("Y|x#13#10y/*****^^*****/z|31031031031031|1-2|3-4|保留"),
                QStringLiteral("a\r\nb"), 0, 14);
    QString file;
    EXPECT_EQ(f.Touzhushi(0, file).split(QStringLiteral("\r\n")).first(), QStringLiteral("x y z"));
    const QString data = f.DataString();
    EXPECT_TRUE(data.contains(QStringLiteral("\r\n302\r\na  b\r\n1\r\nx y z\r\n")));
    // One separator in the opening, one before the block and one at the end; a fourth would split
    // the block when the file is read.
    EXPECT_EQ(data.count(QStringLiteral("/*****^^*****/")), 3);
    const QString ave =
        f.GetAveString(QStringLiteral("d"), QStringLiteral("m\r\n#13#10n.zsm"), QStringLiteral("1-2"));
    // Seven line ends, the same eight parts as an ordinary record.
    EXPECT_EQ(ave.count(QStringLiteral("\r\n")), 7);
    EXPECT_TRUE(ave.contains(QStringLiteral("#13#10m   n#13#10")));
}

}  // namespace test_media_filter
