// The batch comparison-plan generator without its window: the parameter readers, the media
// order, the pairing of each mode, the output names and what the run writes and reports.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "SuperCompareFixture.h"
#include "groups/PlanTexts.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"
#include "tools/supercompare/planbatch/ZcpBatchRun.h"
#include "tools/supercompare/planbatch/ZcpPlanText.h"

namespace test_zcp_plan_batch {

using namespace supercompare;
using namespace supercompare_fixture;

namespace {

// The marker for an unreadable file keeps a plan that was not written apart from one that is
// empty.
QString readGbk(const QString& path) {
    bool ok = false;
    const QString t = text::readText(path, &ok);
    return ok ? t : QStringLiteral("<missing>");
}

// Fills just the fields the sort tests look at: the author to recognise the record by, and the two
// sort keys.
formats::MediaSummaryB rec(const QString& author, int32_t amount, float expect = 0) {
    formats::MediaSummaryB r;
    r.Author = author;
    r.Amount = amount;
    r.Expectation = expect;
    return r;
}

QStringList authors(const std::vector<formats::MediaSummaryB>& rs) {
    QStringList out;
    for (const auto& r : rs) out << r.Author;
    return out;
}

// A run over the files into `out` with the default template there.
ZcpBatInputs inputs(const QStringList& files, const QString& out, int mask) {
    ZcpBatInputs in;
    in.outputTemplate = DefaultZcpTemplate(out);
    in.useFileIssue = true;
    in.sortChoice = 0;
    // The mask is a sum of modes: 1 compares all pairs, 2 each media with the next, 4 disjoint
    // neighbours, 8 all pairs inside groups, and 16 is the merged plan of all pairs. 31 therefore
    // asks for the five together.
    in.modeMask = mask;
    in.matchRange = QStringLiteral("-2~2|-4~4");
    in.levelTolerance = QStringLiteral("0-22");
    in.superTolerance = QStringLiteral("0-10");
    in.groupSizeText = QStringLiteral("5");
    in.files = files;
    // The issue used for a file whose name yields none, or for every file once useFileIssue is
    // off.
    in.issueBoxText = QStringLiteral("2009070");
    return in;
}

// The keys "A1|..." of the single-bet media of singles(n), as the plans write them.
QStringList singleKeys(int n) {
    QStringList keys;
    for (const QString& l : singles(n)) {
        // The fields are separated by tabs, with the author second and the items third. Taking out
        // the dashes is enough here, because items of one digit need no parentheses.
        const QStringList f = l.split(u'\t');
        keys << f[1] + u'|' + QString(f[2]).remove(u'-');
    }
    return keys;
}

// Pairs run in list order with the lower index on the left, so n keys give n x (n - 1) / 2
// entries: 5 keys make 10 and 10 keys make 45.
QStringList allPairs(const QStringList& k, const QString& range = QStringLiteral("-2~2|-4~4")) {
    QStringList out;
    for (int i = 0; i < k.size(); ++i)
        for (int j = i + 1; j < k.size(); ++j) out << k[i] + u'-' + k[j] + u':' + range;
    return out;
}

}  // namespace

TEST(ZcpParameters, MatchRangeAndTolerances) {
    EXPECT_EQ(ParseMatchRange(QStringLiteral("-2~2|-4~4")), (std::vector<int32_t>{-2, 2, -4, 4}));
    // Bounds typed the wrong way round are returned as typed. ParseTolerance differs: it puts 22-0
    // in order as 0 to 22.
    EXPECT_EQ(ParseMatchRange(QStringLiteral("2~-2|4~-4")), (std::vector<int32_t>{2, -2, 4, -4}));
    // The match is strict. A blank or line end at either side, a missing second range, a letter or
    // a number too big for int32_t each give an empty vector instead of a partly filled one.
    for (const char* bad :
         {"-2~2|-4~4 ", " -2~2|-4~4", "-2~2|-4~4\n", "-2~2", "1~2|3~x", "", "1~2|3~99999999999"})
        EXPECT_TRUE(ParseMatchRange(QString::fromUtf8(bad)).empty()) << bad;

    struct Case {
        const char* text;
        bool ok;
        int32_t min, max;
    };
    // A single number is the upper bound with 0 below it, and 7.9 loses its fraction. A comma
    // separates as well as a dash. A minus sign is not read as a sign, so -5 and 0--5 fail, as
    // does a third number.
    const Case cases[] = {{"0-22", true, 0, 22}, {"22-0", true, 0, 22}, {"5", true, 0, 5},
                          {"7.9", true, 0, 7},   {"3,8", true, 3, 8},   {"1-2-3", false, 0, 0},
                          {"-5", false, 0, 0},   {"0--5", false, 0, 0}, {"", false, 0, 0},
                          {"a-3", false, 0, 0}};
    for (const Case& c : cases) {
        const std::optional<Tolerance> t = ParseTolerance(QString::fromUtf8(c.text));
        ASSERT_EQ(t.has_value(), c.ok) << c.text;
        if (t) {
            EXPECT_EQ(t->min, c.min) << c.text;
            EXPECT_EQ(t->max, c.max) << c.text;
        }
    }
    // The level tolerance fills the first two places and the super tolerance the last two.
    EXPECT_EQ(ParseTolerancePair(QStringLiteral("0-22"), QStringLiteral("0-10")),
              (std::vector<int32_t>{0, 22, 0, 10}));
    // A text that can't be read becomes 0 to 0 rather than being left out, so the second pair
    // keeps its place in the vector.
    EXPECT_EQ(ParseTolerancePair(QStringLiteral("x"), QStringLiteral("4")),
              (std::vector<int32_t>{0, 0, 0, 4}));
}

// A and C tie on both keys, which shows how equals are treated. Ascending gives A before C as in
// the file, and descending is that order turned round, so C comes before A. A plain stable sort in
// descending order would break this.
TEST(ZcpParameters, SortKeepsFileOrderAmongEqualsAscendingAndReversesItDescending) {
    const std::vector<formats::MediaSummaryB> abc = {rec("A", 8, 5.1f), rec("B", 12, 4.9f),
                                                     rec("C", 8, 5.1f)};
    EXPECT_EQ(authors(SortMediaSummaries(abc, kAmountDown)), QStringList({"B", "C", "A"}));
    EXPECT_EQ(authors(SortMediaSummaries(abc, kAmountUp)), QStringList({"A", "C", "B"}));
    EXPECT_EQ(authors(SortMediaSummaries(abc, kExpectUp)), QStringList({"B", "A", "C"}));
    EXPECT_EQ(authors(SortMediaSummaries(abc, kExpectDown)), QStringList({"C", "A", "B"}));
    // 4782969 is 3^14, the largest bet count of fourteen items with three choices each. Without
    // sorting it stays in the middle, where the file has it.
    const std::vector<formats::MediaSummaryB> big = {rec("A", 1), rec("B", 4782969), rec("C", 2)};
    EXPECT_EQ(authors(SortMediaSummaries(big, kNoSort)), QStringList({"A", "B", "C"}));
    EXPECT_EQ(SortChoiceText(kAmountDown), QStringLiteral("注数降序"));
    // Keys beyond the Long range: a small media among 500 of 3^14 bets still sorts first
    // ascending and last descending.
    std::vector<formats::MediaSummaryB> many(500, rec("L", 4782969));
    // Added last, so it has to travel the whole list to come first. With 501 records the product
    // 501 x 4782969 = 2396267469 is above 2147483647, where a 32-bit key made from position and
    // count would wrap.
    many.push_back(rec("S", 2));
    EXPECT_EQ(SortMediaSummaries(many, kAmountUp).front().Author, QStringLiteral("S"));
    EXPECT_EQ(SortMediaSummaries(many, kAmountDown).back().Author, QStringLiteral("S"));
}

// Ten media with a group size of 5 fall into two full groups. The group mode then writes two plans
// and the other four modes one each, which makes the six.
TEST(ZcpBatchRun, OneFileOfTenMediaGivesSixPlans) {
    IssueData issues;
    QTemporaryDir in, out;
    const QString file = in.path() + QStringLiteral("/m2009069.txt");
    writeMedia(file, singles(10));
    ZcpBatResult r = RunZcpBatch(inputs({file}, out.path(), 31), {});
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.status, QStringLiteral("媒体对比过滤条件生成完毕。"));
    EXPECT_EQ(r.written, 6);
    // The bracket holds the number of media and, after the arrow, the number of pairs. The merged
    // plan shows its pairs alone. Neighbours give 9, disjoint pairs 5 and all pairs 45.
    EXPECT_EQ(filesIn(out.path()),
              sorted({"m2009069_不排序_分组两两对比_第1组(5→10).zcp",
                      "m2009069_不排序_分组两两对比_第2组(5→10).zcp", "m2009069_不排序_分组对比(10→5).zcp",
                      "m2009069_不排序_合并两两对比(45).zcp", "m2009069_不排序_两两对比(10→45).zcp",
                      "m2009069_不排序_顺序对比(10→9).zcp"}));
    const QStringList k = singleKeys(10);
    // With one input file the merged plan has the same pairs as that file's own plan, so one
    // expected text serves both.
    const QString all = planText(defaultPrefix(), allPairs(k));
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/m2009069_不排序_两两对比(10→45).zcp")), all);
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/m2009069_不排序_合并两两对比(45).zcp")), all);
    // Groups are cut in list order, so the second one holds the keys from index 5 on.
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/m2009069_不排序_分组两两对比_第2组(5→10).zcp")),
              planText(defaultPrefix(), allPairs(k.mid(5))));
    // Consecutive pairs overlap, 0-1, 1-2 and so on, while disjoint pairs use each media once,
    // 0-1, 2-3 up to 8-9.
    QStringList consecutive, disjoint;
    for (int i = 0; i + 1 < 10; ++i) consecutive << k[i] + u'-' + k[i + 1] + QStringLiteral(":-2~2|-4~4");
    for (int i = 0; i < 5; ++i) disjoint << k[2 * i] + u'-' + k[2 * i + 1] + QStringLiteral(":-2~2|-4~4");
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/m2009069_不排序_顺序对比(10→9).zcp")),
              planText(defaultPrefix(), consecutive));
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/m2009069_不排序_分组对比(10→5).zcp")),
              planText(defaultPrefix(), disjoint));
    // The file is GBK with CR LF and the bell character after each item.
    EXPECT_TRUE(testing_support::fileBytes(out.path() + QStringLiteral("/m2009069_不排序_顺序对比(10→9).zcp"))
                    .startsWith(QByteArray("[\xB9\xFD\xC2\xCB]\r\n")));
}

TEST(ZcpBatchRun, ChecksRefuseBeforeAnythingIsWritten) {
    IssueData issues;
    QTemporaryDir in, out;
    const QString file = in.path() + QStringLiteral("/m.txt");
    writeMedia(file, singles(3));
    struct Case {
        int mask;
        const char* group;
        const char* range;
        const char* level;
        bool files;
        const char* message;
    };
    // The rows follow the order of the checks, since the first one that fails gives the message.
    // The range x passes because that check refuses a blank text here, so the tolerance or the
    // file list is what gets reported. The group size matters for masks containing 8, but one that
    // overflows is refused even with mask 1; 2147483648 is the first value past the Long range.
    const Case cases[] = {
        {31, "", "-2~2|-4~4", "0-22", true, "尚未设置“每组媒体条数”，无法生成条件。"},
        {9, "x", "-2~2|-4~4", "0-22", true, "尚未设置“每组媒体条数”，无法生成条件。"},
        {0, "5", "-2~2|-4~4", "0-22", true, "尚未勾选对比方式，无法生成条件。"},
        {1, "5", "  ", "0-22", true, "尚未设置匹配范围，无法生成条件。"},
        {1, "5", "x", "1-2-3", true, "本级容错设置错误，无法生成条件。"},
        {1, "5", "x", "", true, "本级容错设置错误，无法生成条件。"},
        {1, "5", "x", "0-22", false, "媒体文件列表为空，无法生成条件。"},
        // A group size beyond a Long is a number whose whole value overflows.
        {9, "99999999999", "-2~2|-4~4", "0-22", true, "溢出"},
        {1, "2147483648", "-2~2|-4~4", "0-22", true, "溢出"},
    };
    for (const Case& c : cases) {
        ZcpBatInputs i = inputs(c.files ? QStringList{file} : QStringList{}, out.path(), c.mask);
        i.groupSizeText = QString::fromUtf8(c.group);
        i.matchRange = QString::fromUtf8(c.range);
        i.levelTolerance = QString::fromUtf8(c.level);
        int started = 0;
        ZcpBatHooks h;
        // The start hook counts the runs that got past the checks. A refused run must not reach
        // it, or a window would show progress for work that never began.
        h.start = [&](int32_t) { ++started; };
        const ZcpBatResult r = RunZcpBatch(i, h);
        EXPECT_FALSE(r.ran) << c.message;
        EXPECT_EQ(r.status, QString::fromUtf8(c.message));
        EXPECT_EQ(started, 0);
        EXPECT_TRUE(filesIn(out.path()).isEmpty()) << c.message;
    }
}

TEST(ZcpBatchRun, PairingOfEachMode) {
    IssueData issues;
    QTemporaryDir in, out;
    struct Case {
        int media;
        int mask;
        const char* group;
        QStringList names;
    };
    // Leftovers are dropped: of 3 media the third has no partner, and of 7 in groups of 3 the
    // seventh belongs to no group. A group of one is still a full group, so it gets a plan
    // although it has no pairs.
    const Case cases[] = {
        // One media: header-only plans for the first three modes, no group of 2.
        {1,
         15,
         "2",
         {"x_不排序_分组对比(1→0).zcp", "x_不排序_两两对比(1→0).zcp", "x_不排序_顺序对比(1→0).zcp"}},
        {3, 4, "5", {"x_不排序_分组对比(3→1).zcp"}},
        {7, 8, "3", {"x_不排序_分组两两对比_第1组(3→3).zcp", "x_不排序_分组两两对比_第2组(3→3).zcp"}},
        {2, 8, "1", {"x_不排序_分组两两对比_第1组(1→0).zcp", "x_不排序_分组两两对比_第2组(1→0).zcp"}},
    };
    for (const Case& c : cases) {
        // A fresh output folder per case, so that the list of names is exact and holds nothing
        // from the case before.
        QTemporaryDir o;
        const QString file = in.path() + QStringLiteral("/x.txt");
        writeMedia(file, singles(c.media));
        ZcpBatInputs i = inputs({file}, o.path(), c.mask);
        i.groupSizeText = QString::fromUtf8(c.group);
        EXPECT_TRUE(RunZcpBatch(i, {}).ran);
        EXPECT_EQ(filesIn(o.path()), sorted(c.names)) << c.media;
        const QStringList k = singleKeys(c.media);
        if (c.media == 1) EXPECT_EQ(readGbk(o.path() + u'/' + c.names[0]), planText(defaultPrefix(), {}));
        if (c.media == 3)
            EXPECT_EQ(readGbk(o.path() + u'/' + c.names[0]),
                      planText(defaultPrefix(), {k[0] + u'-' + k[1] + QStringLiteral(":-2~2|-4~4")}));
        // The second group of three starts at index 3, which leaves the key at index 6 out of both
        // plans.
        if (c.media == 7)
            EXPECT_EQ(readGbk(o.path() + u'/' + c.names[1]),
                      planText(defaultPrefix(), allPairs(k.mid(3, 3))));
    }
    // An empty super tolerance leaves the "S|" item out, the credit item stays; blanks around
    // the texts go.
    const QString file = in.path() + QStringLiteral("/y.txt");
    writeMedia(file, singles(2));
    ZcpBatInputs i = inputs({file}, out.path(), 1);
    // Blanks alone count as empty once trimmed. That drops the S| item, whereas a blank level
    // tolerance would refuse the run.
    i.superTolerance = QStringLiteral("  ");
    i.levelTolerance = QStringLiteral(" 0-22 ");
    i.matchRange = QStringLiteral(" -1~1|-3~3 ");
    ASSERT_TRUE(RunZcpBatch(i, {}).ran);
    const QStringList k = singleKeys(2);
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/y_不排序_两两对比(2→1).zcp")),
              planText(QStringLiteral("E|0-22;\a|QuarnelbyCenter;"),
                       {k[0] + u'-' + k[1] + QStringLiteral(":-1~1|-3~3")}));
}

TEST(ZcpBatchRun, SortedByBetCountDescending) {
    IssueData issues;
    QTemporaryDir in, out;
    const QString file = in.path() + QStringLiteral("/s.txt");
    // Bet counts are the products of the choices: A and C have 2 x 2 x 2 = 8, and B has 2 x 2 x 3
    // = 12.
    writeMedia(file, {line("A", items(3)), line("B", items(2, 1)), line("C", items(3))});
    ZcpBatInputs i = inputs({file}, out.path(), 2);
    i.sortChoice = kAmountDown;
    ASSERT_TRUE(RunZcpBatch(i, {}).ran);
    const QString a = QStringLiteral("A|(31)(31)(31)33333333333"),
                  b = QStringLiteral("B|(31)(31)(310)33333333333"),
                  c = QStringLiteral("C|(31)(31)(31)33333333333");
    // Descending order is B, C, A, with the tied A and C reversed. The neighbours are therefore
    // B-C and C-A, and the plan shows the sort order through its pairs.
    EXPECT_EQ(readGbk(out.path() + QStringLiteral("/s_注数降序_顺序对比(3→2).zcp")),
              planText(defaultPrefix(), {b + u'-' + c + QStringLiteral(":-2~2|-4~4"),
                                         c + u'-' + a + QStringLiteral(":-2~2|-4~4")}));
}

TEST(ZcpBatchRun, LargeBetCountsAreStillPlanned) {
    // 500 media of 3^14 bets: n x bet count passes the Long range.
    IssueData issues;
    QTemporaryDir in, out;
    QStringList lines;
    for (int i = 0; i < 500; ++i) lines << line(QStringLiteral("A") + QString::number(i), items(0, 14));
    const QString file = in.path() + QStringLiteral("/big.txt");
    writeMedia(file, lines);
    // Mode 2 keeps the plan at 499 pairs. Comparing all pairs of 500 media would make 124750.
    ZcpBatInputs i = inputs({file}, out.path(), 2);
    i.sortChoice = kAmountUp;
    const ZcpBatResult r = RunZcpBatch(i, {});
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(filesIn(out.path()), QStringList({"big_注数升序_顺序对比(500→499).zcp"}));
}

TEST(ZcpBatchRun, TemplateTokens) {
    // A fixed time makes the date and time tokens predictable. The single digits show that the
    // values are padded with zeros, as in 20240305 and 070809.
    const auto clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); };
    struct Case {
        const char* tmpl;
        const char* expected;
    };
    // Values go in as they are, even with slashes, and the $1 in the name must not be taken as a
    // capture reference. Unknown tokens vanish, the English ones among them, and so does text
    // between two of them, like mid. Separators left over are tidied: a dash before the bracket
    // goes, _-_ shrinks to one underscore and a double dot to one. No extension is added.
    const Case cases[] = {
        {"/o/<期号>-<路径>|<名称>_<排序方式>_<对比类型>(条数).zcp",
         "/o/2009069-/in/|m$1_不排序_两两对比(3→3).zcp"},
        {"/o/<文件名>-<未知>(条数).zcp", "/o/m$1(3→3).zcp"},
        {"/o/<文件名>_-<未知>_x.zcp", "/o/m$1_x.zcp"},
        {"/o/<a>mid<b>_<条数>.zcp", "/o/_3→3.zcp"},
        {"/o/<文件名>-(条数)..zcp", "/o/m$1(3→3).zcp"},
        {"/o/<日期>_<时间>_<日期时间>_<DATE>.zcp", "/o/20240305_070809_20240305070809.zcp"},
        {"/o/<FILENAME><文件名>", "/o/m$1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZcpBatFileName2ConvertReg(QString::fromUtf8(c.tmpl), QStringLiteral("/in/"),
                                            QStringLiteral("m$1"), 2009069, QStringLiteral("不排序"),
                                            QStringLiteral("两两对比"), QStringLiteral("3→3"), clock),
                  QString::fromUtf8(c.expected))
            << c.tmpl;
    // A slash is added after a plain folder, but a folder that already ends in a separator gets no
    // second one.
    EXPECT_EQ(DefaultZcpTemplate(QStringLiteral("/x")),
              QStringLiteral("/x/<文件名>_<排序>_<对比>(条数).zcp"));
    EXPECT_EQ(DefaultZcpTemplate(QStringLiteral("D:\\y\\")),
              QStringLiteral("D:\\y\\<文件名>_<排序>_<对比>(条数).zcp"));
}

TEST(ZcpBatchRun, IssueOfTheNames) {
    IssueData issues;
    QTemporaryDir in, out;
    const QString early = in.path() + QStringLiteral("/a2003001_.txt");
    const QString none = in.path() + QStringLiteral("/b.txt");
    const QString named = in.path() + QStringLiteral("/c2009069_.txt");
    for (const QString& f : {early, none, named}) writeMedia(f, singles(2));
    ZcpBatInputs i = inputs({early, none, named}, out.path(), 1);
    i.outputTemplate = out.path() + QStringLiteral("/<期号>_<文件名>.zcp");
    ASSERT_TRUE(RunZcpBatch(i, {}).ran);
    // The number in c2009069_ is taken as the issue. 2003001 is not accepted, so that file falls
    // back to the box just like b, which has no number.
    EXPECT_EQ(filesIn(out.path()),
              sorted({"2009069_c2009069_.zcp", "2009070_a2003001_.zcp", "2009070_b.zcp"}));
    // Without the file's issue every name takes the box's; a box without a number plans none
    // of the files whose issue it would give.
    QTemporaryDir o2;
    i.outputTemplate = o2.path() + QStringLiteral("/<期号>_<文件名>.zcp");
    i.useFileIssue = false;
    i.issueBoxText = QStringLiteral("abc");
    // The files are passed over one by one rather than the run being refused, which is why the
    // status is still the completion text although nothing was written.
    const ZcpBatResult r = RunZcpBatch(i, {});
    EXPECT_TRUE(filesIn(o2.path()).isEmpty());
    EXPECT_EQ(r.status, QStringLiteral("媒体对比过滤条件生成完毕。"));
}

TEST(ZcpBatchRun, PlansNeverReplaceAListedFileAndFailedWritesAreCounted) {
    IssueData issues;
    QTemporaryDir in;
    const QString file = in.path() + QStringLiteral("/p.txt");
    writeMedia(file, singles(3));
    const QByteArray before = testing_support::fileBytes(file);
    // The output folder is the input folder, and the template below gives the plan the very name
    // of its source, p.txt.
    ZcpBatInputs i = inputs({file}, in.path(), 1);
    i.outputTemplate = in.path() + QStringLiteral("/<文件名>.txt");
    ZcpBatResult r = RunZcpBatch(i, {});
    // The plan named as the listed file takes the next copy number.
    EXPECT_EQ(testing_support::fileBytes(file), before);
    // The change of name is no failure. It is told in the status and shows in outputs, which holds
    // the path really written.
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.outputs, QStringList{in.path() + QStringLiteral("/p(2).txt")});
    EXPECT_EQ(
        r.status,
        QStringLiteral("媒体对比过滤条件生成完毕，1 个输出文件与列表中的输入文件同名，另存为编号文件名。"));

    QTemporaryDir out;
    // Neither new nor deeper exists yet, so the run has to make two levels of folders.
    i.outputTemplate = DefaultZcpTemplate(out.path() + QStringLiteral("/new/deeper"));
    i.modeMask = 1 | 16;
    {
        testing_support::WriteFaultScope faults(text::WriteStage::HalfData);
        r = RunZcpBatch(i, {});
        // Without a name filter the fault meets both plans. Two hits show that the merged plan is
        // still tried after the file's own plan has failed.
        EXPECT_EQ(faults.hits(), 2);
    }
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(r.written, 0);
    // The merged plan that could not be written ends the run without its completion text and
    // is named with its reason.
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("无法写入的条件文件：2个。无法写入文件：") + out.path() +
                                    QStringLiteral("/new/deeper/p_不排序_合并两两对比(3).zcp")))
        << r.status.toStdString();
    EXPECT_TRUE(r.status.endsWith(QStringLiteral("（写入中断）"))) << r.status.toStdString();
    // A write broken off halfway leaves neither the plan nor a leftover part under another name.
    EXPECT_TRUE(filesIn(out.path() + QStringLiteral("/new/deeper")).isEmpty());
    // The missing folders are made before the write.
    r = RunZcpBatch(i, {});
    // The same inputs work once the fault scope has closed, so the failed run left nothing that
    // stands in the way of a second try.
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(filesIn(out.path() + QStringLiteral("/new/deeper")).size(), 2);
}

TEST(ZcpBatchRun, TheCurrentIssueComesBack) {
    IssueData issues;
    // Index 1 makes 2009070 current, while the file belongs to 2009069 at index 0. Loading must
    // therefore switch issues, and a forgotten switch back would show.
    issues.list({2009069, 2009070}, 1);
    QTemporaryDir in, out;
    const QString file = in.path() + QStringLiteral("/k2009069_.txt");
    writeMedia(file, singles(4));
    ZcpBatInputs i = inputs({file}, out.path(), 1 | 16);
    i.sortChoice = kExpectUp;
    std::vector<int32_t> seen;
    ZcpBatHooks h;
    // Each turn of the message loop notes the current index. This catches a switch still open
    // while other code could run, not just one left open at the end.
    h.yield = [&] { seen.push_back(model::CurrentIssueIndex()); };
    ASSERT_TRUE(RunZcpBatch(i, h).ran);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    // Without a single turn the loop below would pass with nothing checked.
    ASSERT_FALSE(seen.empty());
    for (int32_t s : seen) EXPECT_EQ(s, 1);
    // A media measured under its file's issue: loading switches to it and back.
    const ComparisonMedia m = LoadComparisonMedia(file, kExpectUp, true, QStringLiteral("2009070"));
    EXPECT_EQ(m.issue, 2009069);
    EXPECT_EQ(m.records.size(), 4u);
    // The records are in ascending order of expectation, so a first one above zero means the
    // others are too, and that the values really were worked out.
    EXPECT_GT(m.records[0].Expectation, 0.f);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    // An error thrown inside the run (here by the message-loop turn) leaves it there too.
    h.yield = [] { throw std::runtime_error("stop"); };
    // The error must reach the caller, and the index is checked afterwards because the way out by
    // exception has to restore it as well.
    EXPECT_THROW(RunZcpBatch(i, h), std::runtime_error);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

TEST(ZcpBatchRun, LoadingUnderTheFilesIssueGivesBackOnlyTheIndex) {
    // The user's issue is made current again without being read anew: what its record holds
    // now (here a result that no file of the issue holds) stays as it was.
    IssueData issues;
    issues.list({2009069, 2009070}, 1);
    QTemporaryDir in;
    const QString file = in.path() + QStringLiteral("/k2009069_.txt");
    writeMedia(file, singles(3));
    model::IssueRecord* mine = model::RecordAt(1);
    ASSERT_NE(mine, nullptr);
    // Fourteen zeros serve as a mark. Reading the issue again from its files would replace them,
    // and the last check would see it.
    mine->Results.assign(14, 0);
    const ComparisonMedia m = LoadComparisonMedia(file, kExpectUp, true, QStringLiteral("2009070"));
    EXPECT_EQ(m.issue, 2009069);
    EXPECT_EQ(m.records.size(), 3u);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    // The record is looked up afresh, so the check is on what the table holds now and not on what
    // the earlier pointer refers to.
    EXPECT_EQ(model::RecordAt(1)->Results, std::vector<int32_t>(14, 0));
}

TEST(ZcpBatchRun, OnlyAMergedPlanThatCannotBeWrittenTakesTheCompletionTextAway) {
    IssueData issues;
    QTemporaryDir in, out;
    const QString file = in.path() + QStringLiteral("/p.txt");
    writeMedia(file, singles(3));
    const QString done = QStringLiteral("媒体对比过滤条件生成完毕。");
    const QString plan = out.path() + QStringLiteral("/p_不排序_两两对比(3→3).zcp");
    const QString merged = out.path() + QStringLiteral("/p_不排序_合并两两对比(3).zcp");
    struct Case {
        const char* failing;  // a part of the failing plan's name
        QString status;
    };
    const Case cases[] = {
        // A file's plan that cannot be written: the run goes on and completes.
        {"_不排序_两两对比", done + QStringLiteral("无法写入的条件文件：1个。无法写入文件：") + plan +
                                 QStringLiteral("（写入中断）")},
        // The merged plan: the run ends there, without the completion text.
        {"_合并两两对比",
         QStringLiteral("无法写入的条件文件：1个。无法写入文件：") + merged + QStringLiteral("（写入中断）")},
    };
    for (const Case& c : cases) {
        // The fault is bound to a part of the name, so one plan fails per case. The merged name
        // does not contain the first text, because 合并 stands between the sort text and 两两对比.
        testing_support::WriteFaultScope faults(text::WriteStage::HalfData, QString::fromUtf8(c.failing));
        const ZcpBatResult r = RunZcpBatch(inputs({file}, out.path(), 1 | 16), {});
        EXPECT_EQ(faults.hits(), 1) << c.failing;
        // The other plan is written in both cases. The file's own plan comes before the merged
        // one, so it is already on disk when the merged plan fails.
        EXPECT_EQ(r.written, 1) << c.failing;
        EXPECT_EQ(r.status, c.status) << c.failing;
    }
}

}  // namespace test_zcp_plan_batch
