// The fifteen export formats for one media, and the writer's headers, trailers and skips.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "workset/export/ExportFormats.h"

namespace ExportFormatsTest_unit {

using namespace wsexport;

namespace {

// Checks the export texts on two levels: single lines and hit bounds from one media, then whole
// files with their headers, trailers, fillers and skipped media. Tests that depend on the issue
// table reset it first, because hit bounds and some columns follow the current issue. The default
// items hold 20 choices over 14 matches and multiply out to 48 bets (2*3*2*2*2), and expected
// values below rest on these two numbers.
model::cQuarnelby fixtureMedia(const QString& name = QStringLiteral("测试"),
                               const QString& author = QStringLiteral("作者甲"),
                               const QString& items = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1")) {
    model::cQuarnelby m;
    m.Init(name, author, items);
    return m;
}

// Padding for the fixed-width columns, counted in GBK bytes: the two-character name takes 4 bytes
// and 19 spaces to fill 23, the three-character author 6 and 25 to fill 31.
QString sp(int n) { return QString(n, u' '); }

}  // namespace

TEST(ExportFormats, OneMediaInEveryFormat) {
    model::ResetIssueTable();
    const model::cQuarnelby m = fixtureMedia();
    ASSERT_EQ(m.Amount(), 48);
    ExportOptions o;
    o.FirstLow = 4, o.FirstHigh = 9, o.FirstKind = 0;
    // Absolute bounds are rounded to whole hits, so 1.4 and 12.6 come out as 1 and 13.
    o.SecondLow = 1.4f, o.SecondHigh = 12.6f, o.SecondKind = 0;  // 1 and 13
    ExportContext ctx;
    // The set size sets the width of the number in the template format: with 120 media, position 7
    // is written as 007.
    ctx.SetSize = 120;
    const QString combo = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");
    const QString name = QStringLiteral("测试") + sp(19), author = QStringLiteral("作者甲") + sp(25);
    // Counts of 3, 1 and 0 over the items (10, 5, 5); Expect under the even table (20/3); the
    // choice counts and Degree come from the media's own measures.
    const QString measures = QStringLiteral("\t48\t10\t5\t5\t%1\t%2\t%3\t%4\t6.67")
                                 .arg(m.sla())
                                 .arg(m.slb())
                                 .arg(m.slc())
                                 .arg(QString::number(m.Degree(), 'f', 2));
    // The place in this array is the format index, so the order must follow the format list.
    // Several formats replace the picks by symbols; the last one writes 3, 1 and 0 as A, B and C,
    // so 31 becomes AB and 10 becomes BC.
    const QString expected[ExportFormatCount] = {
        name + u'\t' + author + u'\t' + combo,
        combo + QStringLiteral(",4,9"),
        QStringLiteral("3(31)(310)3(31)3(10)3033(30)01"),
        QStringLiteral("Y|作者甲|3(31)(310)3(31)3(10)3033(30)01|4-9|1-13|保留"),
        QStringLiteral("作者甲=3 31 310 3 31 3 10 3 0 3 3 30 0 1"),
        QStringLiteral("1|作者甲=3 31 310 3 31 3 10 3 0 3 3 30 0 1|YYYYYYYYYYYYYY|命中场数|4-9|1-13;"),
        QStringLiteral("作者甲     3ad3a3c3033b01     4-9     1-13"),
        QStringLiteral("M=[3@*3@3#3033$01] ZQ=[4,9]"),
        combo,
        name + u'\t' + author + u'\t' + combo + sp(47 - combo.size()) + measures,
        combo + sp(47 - combo.size()) + QStringLiteral(" //") + name + u'\t' + author,
        QStringLiteral("3,31,310,3,31,3,10,3,0,3,3,30,0,1"),
        QStringLiteral("作者甲\t48注\t3\t31\t310\t3\t31\t3\t10\t3\t0\t3\t3\t30\t0\t1"),
        QStringLiteral("行7=") + combo,
        // expected hits 20/3: (-1, 1.5) gives 5..9, (-2, 2.5) gives 4..10
        QStringLiteral("Y|x-007|A,AB,ABC,A,AB,A,BC,A,C,A,A,AC,C,B|5-9|4-10|保留"),
    };
    // Stops the test before the loop indexes the list by format number.
    ASSERT_EQ(ExportFormatList().size(), ExportFormatCount);
    for (int f = 0; f < ExportFormatCount; ++f) {
        o.FormatIndex = f;
        // Position 7 shows in the two formats that number their lines, 行7 and x-007.
        EXPECT_EQ(ExportMediaLine(m, o, ctx, 7), expected[f])
            << "format " << f << " " << ExportFormatList()[f].toStdString();
    }
}

TEST(ExportFormats, MissTextAndHitBoundsKinds) {
    model::ResetIssueTable();
    model::cQuarnelby m = fixtureMedia();
    auto items = m.masks();
    // A zero mask is a match without a pick. Clearing the last match removes one choice, which
    // leaves the 19 used for the bounds below.
    items[13] = 0;
    m.setMasks(items);
    EXPECT_TRUE(ExportCombo(m, QStringLiteral("#")).endsWith(QStringLiteral("-0-#")));
    int lo = 0, hi = 0;
    // Kind 2 (mathematical): E = 19 / 3 = 6.33; -8..9 gives -2..16, limited to 0..14.
    ASSERT_TRUE(HitBounds(m, -8, 9, 2, lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 14);
    // Kind 0 rounds halves to even.
    ASSERT_TRUE(HitBounds(m, 2.5f, 3.5f, 0, lo, hi));
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 4);
}

TEST(ExportFormats, OddsKindTakesTheCurrentIssuesProbabilities) {
    // Fourteen single picks whose probabilities sum to 6.6 expected hits.
    model::ResetIssueTable();
    model::IssueRecord rec;
    rec.Issue = 2009069;
    rec.Probs.dim(14);
    // The media below picks 3 at each match, so just row 0 counts: 14 times 6.6/14 is 6.6. The
    // other two rows must not add to the sum.
    for (int g = 0; g < 14; ++g) rec.Probs(0, g) = 6.6f / 14, rec.Probs(1, g) = 0.3f, rec.Probs(2, g) = 0.2f;
    model::IssueTable().push_back(rec);
    model::setCurrentIssueIndex(0);
    const model::cQuarnelby m =
        fixtureMedia(QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    // The tail is the ",low,high" that this format appends to the combination. In the third case
    // 4.67 - 2 = 2.67 goes down to 2, and 4.67 + 1.5 + 0.99 = 7.16 goes down to 7.
    struct Case {
        float low, high;
        int32_t kind;
        const char* tail;
    } cases[] = {
        {-2, 1.5f, 1, ",4,9"},     // 6.6 - 2 down to 4; 6.6 + 1.5 + 0.99 down to 9
        {-8, 9, 1, ",0,14"},       // -2 and 16, limited to 0..14
        {-2, 1.5f, 2, ",2,7"},     // mathematical: 14 / 3 = 4.67
        {-1.5f, 2.5f, 0, ",0,2"},  // absolute: halves to the even neighbour
    };
    ExportOptions o;
    o.FormatIndex = FmtKelvaraCondition;
    for (const Case& c : cases) {
        o.FirstLow = c.low, o.FirstHigh = c.high, o.FirstKind = c.kind;
        // The context is empty, so the probabilities for kind 1 must come from the global current
        // issue.
        EXPECT_EQ(ExportMediaLine(m, o, ExportContext{}, 1),
                  QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3") + QString::fromLatin1(c.tail))
            << c.low << " " << c.high << " kind " << c.kind;
    }
    model::ResetIssueTable();
}

// Gives each file test its own temporary folder and a list of numbered media. Call make first,
// change single media in store if needed, then pass list() to the export and compare read().
class ExportFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<model::cQuarnelby> store;
    std::vector<const model::cQuarnelby*> ptrs;
    // Builds the media anew, so killed marks and cleared items from an earlier call are gone.
    // Names and authors count from 0, while positions in the files count from 1.
    void make(int n) {
        store.clear();
        for (int i = 0; i < n; ++i)
            store.push_back(fixtureMedia(QStringLiteral("m%1").arg(i), QStringLiteral("a%1").arg(i)));
    }
    // Collects the pointers afresh on each call because make may move the media in memory. The
    // span looks into ptrs, so it holds until the next list() or make().
    std::span<const model::cQuarnelby* const> list() {
        ptrs.clear();
        for (auto& m : store) ptrs.push_back(&m);
        return ptrs;
    }
    QString path() const { return dir.filePath(QStringLiteral("out.txt")); }
    // Decodes the whole file from GBK, so the comparisons are on text and include its line ends.
    QString read() const { return text::fromGbk(text::readBytes(path())); }
};

TEST_F(ExportFileTest, FeihuoConditionFileSkipsMediaWithoutPicks) {
    make(2);
    // Without picks the second media gives no line and is not counted, while header and trailer
    // are still written around the first.
    store[1].clearItems();
    ExportOptions o;
    o.FormatIndex = FmtFeihuoCondition;
    o.FirstLow = 4, o.FirstHigh = 9;
    const ExportResult r = ExportMediaToFile(path(), list(), o, ExportContext{});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(read(), QStringLiteral("[飞火足彩14场过滤条件1.0]\r\n0\r\n0\r\n[USERDEFINE]\r\n"
                                     "M=[3@*3@3#3033$01] ZQ=[4,9]\r\n[/USERDEFINE]\r\n"));
}

TEST_F(ExportFileTest, HappySuperIsOneTextWithoutLineEnd) {
    make(3);
    ExportOptions o;
    o.FormatIndex = FmtHappySuper;
    EXPECT_EQ(ExportMediaToFile(path(), list(), o, ExportContext{}).count, 3);
    const QString t = read();
    EXPECT_TRUE(t.startsWith(QStringLiteral("{超级媒体过滤}1|a0=")));
    // Each entry closes with a semicolon instead of a line end, so three media give three
    // semicolons on one line.
    EXPECT_EQ(t.count(u';'), 3);
    EXPECT_TRUE(t.endsWith(u';'));
    EXPECT_FALSE(t.contains(u'\n'));
    // Nothing selected: the header alone.
    std::vector<bool> none(3, false);
    EXPECT_EQ(ExportMediaToFile(path(), list(), o, ExportContext{}, &none).count, 0);
    EXPECT_EQ(read(), QStringLiteral("{超级媒体过滤}"));
}

// Five of the 23 media are killed, which leaves 18 lines. The filler is reckoned from the whole
// set, 23 up to 30, so 7 blank rows follow; reckoned from the 18 written lines it would be 2.
TEST_F(ExportFileTest, QuenlorFillsToTenOverTheWholeSet) {
    make(23);
    for (int i : {1, 4, 9, 15, 20}) store[i].setKilled(true);
    ExportOptions o;
    o.FormatIndex = FmtQuenlor;
    EXPECT_EQ(ExportMediaToFile(path(), list(), o, ExportContext{}).count, 18);
    const QStringList lines = read().split(QStringLiteral("\r\n"));
    // The text ends with CRLF, so the split yields one more, empty, entry after the 25 rows.
    ASSERT_EQ(lines.size(), 18 + 7 + 1);
    EXPECT_EQ(lines[18], QStringLiteral(",,,,,,,,,,,,,"));
    EXPECT_EQ(lines[24], QStringLiteral(",,,,,,,,,,,,,"));
    EXPECT_TRUE(lines[25].isEmpty());
}

TEST_F(ExportFileTest, PositionsCountSkippedMedia) {
    make(3);
    // Killing the middle media leaves a gap in the numbering: the second line written still
    // carries position 3.
    store[1].setKilled(true);
    ExportOptions o;
    o.FormatIndex = FmtMardvik;
    ExportMediaToFile(path(), list(), o, ExportContext{});
    const QStringList lines = read().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("行1=")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("行3=")));
    // The number is as wide as the set size needs: 9 media give x-9, 120 give x-001 to x-120.
    make(9);
    o.FormatIndex = FmtTemplate;
    ExportMediaToFile(path(), list(), o, ExportContext{});
    EXPECT_TRUE(read().split(QStringLiteral("\r\n"))[8].startsWith(QStringLiteral("Y|x-9|")));
    make(120);
    ExportMediaToFile(path(), list(), o, ExportContext{});
    const QStringList l120 = read().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(l120[0].startsWith(QStringLiteral("Y|x-001|")));
    EXPECT_TRUE(l120[119].startsWith(QStringLiteral("Y|x-120|")));
}

TEST_F(ExportFileTest, DetailedHeaderHasHitsColumnOnlyWithAResult) {
    make(1);
    ExportOptions o;
    o.FormatIndex = FmtDetailed;
    ExportMediaToFile(path(), list(), o, ExportContext{});
    EXPECT_FALSE(read().contains(QStringLiteral("实中")));
    ExportContext ctx;
    // A result of 0 stands for the outcome "3". Giving a result at all is what adds the hits
    // column to header and lines.
    ctx.Result = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // all "3"
    ExportMediaToFile(path(), list(), o, ctx);
    const QStringList lines = read().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t期望\t实中")));
    // An empty line separates the header from the first media, which is therefore at index 2.
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t10")));  // 10 matches admit "3"
}

TEST_F(ExportFileTest, FailedWriteIsReportedAndEmptyListWritesNothing) {
    make(2);
    ExportOptions o;
    const ExportResult bad =
        ExportMediaToFile(dir.filePath(QStringLiteral("no/such/out.txt")), list(), o, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.count, 0);
    // An empty list creates no file at all, unlike a list whose media are all unselected, which
    // still gets its header.
    store.clear();
    EXPECT_EQ(ExportMediaToFile(path(), list(), o, {}).count, 0);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ExportFileTest, TablesChangedAtATurnCountForTheLinesAfterIt) {
    // A current issue whose odds choices and probabilities another window changes while the
    // export hands the message loop its first turn (after the first media written).
    model::ResetIssueTable();
    model::SetIssueList({2026007});
    model::setCurrentIssueIndex(0);
    // Changes both tables of the current issue in place: shift rotates the order of the odds
    // choices, and first sets the probability of "3". The three probabilities still sum to 1, as
    // 0.5 + 0.3 + 0.2 or 0.1 + 0.3 + 0.6.
    auto setTables = [](int shift, float first) {
        model::IssueRecord& r = *model::CurrentRecord();
        r.Probs.dim(14);
        r.OddsChoices.dim(14);
        for (int g = 0; g < 14; ++g) {
            r.Probs(0, g) = first, r.Probs(1, g) = 0.3f, r.Probs(2, g) = 0.7f - first;
            for (int k = 0; k < 3; ++k) r.OddsChoices(k, g) = (k + g + shift) % 3;
        }
    };
    setTables(0, 0.5f);
    make(5);
    ExportOptions o;
    o.FirstLow = -1, o.FirstHigh = 1, o.FirstKind = 1;
    o.SecondLow = -1, o.SecondHigh = 1, o.SecondKind = 2;
    for (int f : {int(FmtDetailed), int(FmtDyjSuper)}) {
        o.FormatIndex = f;
        // The previous format's run left the changed tables behind, so each format starts from the
        // first ones again.
        setTables(0, 0.5f);
        const QString before = ExportMediaLine(store[1], o, {}, 2);
        // The expected file is put together from single lines: the header and first media under
        // the old tables, the other four under the new ones.
        QString want = ExportHeader(f, false) + ExportMediaLine(store[0], o, {}, 1) + text::kCrLf;
        setTables(1, 0.1f);
        // If both tables gave the same line, the comparison of the files would prove nothing.
        ASSERT_NE(ExportMediaLine(store[1], o, {}, 2), before);  // the change shows in the lines
        for (int i = 1; i < 5; ++i) want += ExportMediaLine(store[size_t(i)], o, {}, i + 1) + text::kCrLf;
        // Back to the old tables before the export, which must meet the change during its own run.
        setTables(0, 0.5f);
        ExportRunHooks hooks;
        int turns = 0;
        hooks.yield = [&] {
            if (turns++ == 0) setTables(1, 0.1f);
        };
        EXPECT_EQ(ExportMediaToFile(path(), list(), o, ExportContext{}, nullptr, hooks).count, 5);
        EXPECT_EQ(read(), want) << "format " << f;
    }
    model::ResetIssueTable();
}

}  // namespace ExportFormatsTest_unit
