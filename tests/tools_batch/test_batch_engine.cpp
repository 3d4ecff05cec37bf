// Batch media engines on temporary folders: parsers, names, appends, deletion rules, issue
// switch, merges, classification, stop after the current file, settings read rules.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "formats/MediaLoaders.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "tools/batch/BatchEngine.h"
#include "tools/batch/BatchSettings.h"
#include "tools/panel/FileListFile.h"

namespace test_batch_engine {

using namespace batch;

namespace {

// Fourteen games separated by "-". kB differs from kA in the first game alone, which has two picks
// instead of one; kFull has all three picks in every game, the kind of line that the merge test
// expects to be dropped by default.
const QString kA = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
const QString kB = QStringLiteral("31-1-0-3-1-0-3-1-0-3-1-0-3-1");
const QString kFull = QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");

// ASSERT_TRUE leaves just this helper when the write fails: the test is marked as failed but runs
// on. It also needs the helper to return void.
void put(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(text::writeLinesAtomic(path, lines));
}
QStringList lines(const QString& path) {
    QString t = text::readText(path);
    QStringList l = t.split(QStringLiteral("\r\n"));
    // Text that ends in CRLF splits into one empty piece too many: "a\r\nb\r\n" gives a, b and "".
    // Dropping it also turns empty text into an empty list, so size() is the number of lines.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// The context points at `main` and `stop` of the same object, so a BatchRun must be used where it
// was built; a copy's context would still point into the first one. The yield does nothing, so a
// run goes through without an event loop.
struct BatchRun {
    RecordingMainServices main;
    bool stop = false;
    RunContext ctx;
    BatchRun() {
        ctx.main = &main;
        ctx.stop = &stop;
        ctx.yield = [] {};
    }
};

// Replaces the first game (index 0) alone. Item 7 is the choice that writes 310: a line starting
// 3-1-0 comes out starting 310-1-0, as the append test checks.
ReplaceOptions replaceFirstMatch() {
    ReplaceOptions r;
    r.games = {0};
    r.item = 7;
    return r;
}

}  // namespace

// Three parts are a must, but a part may be empty or no number and then counts as 0. Halves go to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4. A dash and the full-width comma separate as the
// comma does.
TEST(BatchParsers, Get3NumberTable) {
    struct Case {
        const char* text;
        bool ok;
        int a, b, c;
    } cases[] = {
        {"10,10,10", true, 10, 10, 10}, {"5-6-7", true, 5, 6, 7},       {"10，20，30", true, 10, 20, 30},
        {"10,,30", true, 10, 0, 30},    {"10,x,30", true, 10, 0, 30},   {"2.5,3.5,1", true, 2, 4, 1},
        {"10,20", false, -1, -1, -1},   {"1,2,3,4", false, -1, -1, -1}, {"", false, -1, -1, -1},
        // A count beyond a Long is no count: no cut, and the outputs are left alone.
        {"10,99999999999,10", false, -1, -1, -1}, {"2147483648,1,1", false, -1, -1, -1},
        {"1,1,2147483647", true, 1, 1, 2147483647}};
    for (const auto& c : cases) {
        // No accepted case yields -1, so a value still at -1 afterwards shows that a refused text
        // left the outputs alone.
        int32_t a = -1, b = -1, d = -1;
        EXPECT_EQ(Get3Number(QString::fromUtf8(c.text), a, b, d), c.ok) << c.text;
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        EXPECT_EQ(d, c.c) << c.text;
    }
}

TEST(BatchParsers, TemplateTokens) {
    // The unknown token vanishes but the text around it stays, hence the two underscores in a row.
    EXPECT_EQ(
        FileName2ConvertReg(QStringLiteral("<期号>_<未知>_<名称><扩展名>"), 2009069, "", "", "a", ".txt", ""),
        QStringLiteral("2009069__a.txt"));
    EXPECT_EQ(FileName2ConvertReg(QStringLiteral("/x/plain.txt"), 1, "p", "q", "n", ".e", "s"),
              QStringLiteral("/x/plain.txt"));
    const QDateTime at(QDate(2009, 6, 7), QTime(8, 5, 3));
    // One moment fills all three tokens, with each part padded to two digits: 8:05:03 becomes
    // 080503.
    EXPECT_EQ(FileName2ConvertReg(QStringLiteral("<日期时间>|<日期>|<时间>"), 0, "", "", "", "", "", at),
              QStringLiteral("20090607080503|20090607|080503"));
    // Without a time given, the clock's: between the readings before and after.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString stamp = FileName2ConvertReg(QStringLiteral("<日期时间>"), 0, "", "", "", "", "");
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The stamps are digits of one fixed width, so comparing them as text is comparing them in
    // time.
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // The default template: media of issue 2009069 in folder .../m/x/ with size 100.
    const QString t =
        FileName2ConvertReg(DefaultMergeTemplate(), 2009069, "/d/m/x/", "/d/m/", "x", ".txt", "1-100");
    // The folder name x appears beside the issue in both the folder and the file, and the size
    // text 1-100 lands in the brackets. The home folder is the temporary one set by the test main.
    EXPECT_EQ(t, QDir::homePath() + QStringLiteral("/媒体分组合并/2009069-x/2009069-x_合并(1-100).txt"));
}

TEST(BatchFileRoutines, CountsGroupingConcatAndListFile) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    QFile f3(dir + "three.txt");
    f3.open(QIODevice::WriteOnly);
    f3.write("a\r\nb\r\nc\r\n");
    f3.close();
    QFile f2(dir + "open.txt");
    f2.open(QIODevice::WriteOnly);
    // The last line has no line end and is not counted: two line ends give 2, not 3.
    f2.write("a\r\nb\r\nc");
    f2.close();
    QFile f0(dir + "empty.txt");
    f0.open(QIODevice::WriteOnly);
    f0.close();
    EXPECT_EQ(CountFileLines(dir + "three.txt"), 3);
    EXPECT_EQ(CountFileLines(dir + "open.txt"), 2);
    EXPECT_EQ(CountFileLines(dir + "empty.txt"), 0);
    EXPECT_EQ(CountFileLines(dir + "missing.txt"), 0);

    // Seven paths give four groups. The empty path and bare.txt have no folder and are dropped,
    // both kinds of slash separate, and the groups stand in the order in which their folders first
    // appear, so 1.txt and 3.txt meet although D:\b comes between them.
    const auto g = GroupFilesByFolder(
        {"D:\\a\\1.txt", "D:\\b\\2.txt", "D:\\a\\3.txt", "", "bare.txt", "/A/x.txt", "/a/y.txt"});
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].folder, QStringLiteral("D:\\a\\"));
    EXPECT_EQ(g[0].paths, (QStringList{"D:\\a\\1.txt", "D:\\a\\3.txt"}));
    EXPECT_EQ(g[1].folder, QStringLiteral("D:\\b\\"));
    EXPECT_EQ(g[2].folder, QStringLiteral("/A/"));  // cases differ: two keys
    EXPECT_EQ(g[3].folder, QStringLiteral("/a/"));

    put(dir + "s1.txt", {"3*1"});
    QFile(dir + "s1.txt").resize(3);  // "3*1" without a line end
    // The empty and the missing source are passed over without failing the call, and the folder
    // sub is made on the way. The copy turns "*" into "#" and adds no line end of its own.
    EXPECT_TRUE(ConcatMediaFiles({dir + "s1.txt", dir + "empty.txt", dir + "nope.txt"}, dir + "sub/out.txt"));
    EXPECT_EQ(text::readBytes(dir + "sub/out.txt"), QByteArray("3#1"));

    const QString lst = dir + "Batch.lst";
    QFile lf(lst);
    lf.open(QIODevice::WriteOnly);
    // Two of the five lines are good. The others have a size that is no number, one cell too many,
    // or nothing at all.
    lf.write("/p/a.txt\t12\r\n/p/b.txt\tx\r\n/p/c.txt\t1\t2\r\n\r\n/p/d.txt\t3.7\r\n");
    lf.close();
    int64_t total = 0;
    std::vector<panel::ListRow> rows;
    ASSERT_TRUE(panel::LoadFileList(lst, panel::ListReader{}, rows, total));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].path, QStringLiteral("/p/a.txt"));
    EXPECT_EQ(rows[1].cells, QStringList{QStringLiteral("3.7")});
    // The fraction is lost in the total, where 12 and 3.7 give 15, but the row keeps its text
    // "3.7".
    EXPECT_EQ(total, 15);
    // Saving an empty list removes the file and counts as a success.
    EXPECT_TRUE(panel::SaveFileList(lst, panel::ListLayout::Pair, {}, {}));
    EXPECT_FALSE(QFile::exists(lst));
}

TEST(BatchFileRoutines, DeepListingMatchesAnywhereInThePath) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "a.TXT", {kA});
    put(dir + "b.txt.bak", {kA});
    put(dir + "c.dat", {kA});
    put(dir + "x.zsm/inner.dat", {kA});
    const QStringList got = ListMediaFilesDeep(dir, QStringLiteral("\\.txt|\\.zsm|\\.jsm"));
    // a.TXT matches because case is ignored, b.txt.bak because the pattern may stand in mid-name,
    // and inner.dat through the name of its folder x.zsm.
    EXPECT_EQ(got.size(), 3);
    EXPECT_TRUE(got.filter("c.dat").isEmpty());
    // The folder x.zsm fits the pattern as well, yet it must not be listed itself.
    for (const QString& p : got) EXPECT_TRUE(QFileInfo(p).isFile()) << p.toStdString();
    EXPECT_TRUE(ListMediaFilesDeep(dir + "none/", ".*").isEmpty());
}

TEST(BatchReplace, OutputNamesAndAppendSemantics) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "s1/abc.txt", {kA});
    put(dir + "s2/abc.txt", {kB});
    EXPECT_EQ(FormatCode(2), 4);
    EXPECT_EQ(FormatExtension(1), QStringLiteral(".zsm"));
    const QString out = ResolveOutputFolder(dir + "out", 0);  // created
    // The returned folder ends in a slash, which the joins with file names below depend on.
    ASSERT_EQ(out, dir + "out/");
    EXPECT_TRUE(ResolveOutputFolder(dir + "out2", 2).isEmpty());  // a modifier: in place, not created
    EXPECT_FALSE(QFileInfo::exists(dir + "out2"));

    BatchRun r;
    auto rep = RunReplace({dir + "s1/abc.txt", dir + "s2/abc.txt"}, replaceFirstMatch(), false, 4, out, false,
                          r.ctx);
    EXPECT_EQ(rep.processed, 2);
    // Two sources with one base name end in one file; a second run appends again.
    EXPECT_EQ(lines(out + "abc.txt").size(), 2);
    // The file holds two lines from the first run, so one more source makes three.
    RunReplace({dir + "s1/abc.txt"}, replaceFirstMatch(), false, 4, out, false, r.ctx);
    const QStringList l = lines(out + "abc.txt");
    ASSERT_EQ(l.size(), 3);
    // Just the first game changes, from 3 to 310; the games after it keep their picks.
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("310-1-0")));
    EXPECT_EQ(r.main.panelText, QStringLiteral("批量媒体替换完毕。"));

    // Nothing ticked: the message, even with an empty list.
    BatchRun r2;
    RunReplace({}, ReplaceOptions{}, false, 0, QString(), false, r2.ctx);
    EXPECT_EQ(r2.main.panelText, QStringLiteral("尚未勾选替换场次。"));

    // With no output folder the result goes beside its source and takes a suffix, which keeps the
    // two names apart.
    EXPECT_EQ(ReplaceOutputPath("/m/toto-2009069/abc.txt", QString(), ".txt"),
              QStringLiteral("/m/toto-2009069/abc_替换.txt"));
    SelectOptions s;
    s.size = 100;
    EXPECT_EQ(SelectOutputPath("/m/toto-2009069/abc.txt", QString(), s),
              QStringLiteral("/m/toto-2009069/abc_选取100条.txt"));
    // Segments take the place of the single size in the name: `size` is still 100 here, but
    // 10+10+10 is what appears.
    s.segments = true;
    s.first = s.middle = s.last = 10;
    EXPECT_EQ(SelectOutputPath("/m/abc.txt", "/o/", s), QStringLiteral("/o/abc_选取10+10+10条.txt"));
    EXPECT_EQ(ReplaceSelectOutputPath("/m/abc.txt", "", s, ".zsm"),
              QStringLiteral("/m/abc_替换并选取10+10+10条.zsm"));
}

TEST(BatchReplace, DeletesOnlyWithShiftAloneAfterASuccessfulWrite) {
    // The box must be ticked and the modifier mask must be exactly 1. A mask of 3 contains that
    // bit too and is still refused, so a further key held down prevents the deletion.
    EXPECT_TRUE(DeleteSourceWanted(true, 1));
    EXPECT_FALSE(DeleteSourceWanted(true, 2));
    EXPECT_FALSE(DeleteSourceWanted(true, 3));
    EXPECT_FALSE(DeleteSourceWanted(false, 1));

    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "good.txt", {kA});
    put(dir + "junk.txt", {"not a media"});
    // The result of bad.txt cannot be written: a folder stands where the output goes.
    put(dir + "bad.txt", {kA});
    QDir().mkpath(dir + "bad_替换.txt");
    BatchRun r;
    // The `true` before the context asks for the sources to be deleted, so each source that
    // survives does so because of its own outcome.
    auto rep = RunReplace({dir + "good.txt", dir + "junk.txt", dir + "bad.txt", dir + "gone.txt"},
                          replaceFirstMatch(), false, 0, QString(), true, r.ctx);
    EXPECT_FALSE(QFile::exists(dir + "good.txt"));
    EXPECT_TRUE(QFile::exists(dir + "good_替换.txt"));
    EXPECT_TRUE(QFile::exists(dir + "junk.txt"));  // nothing written from it
    EXPECT_TRUE(QFile::exists(dir + "bad.txt"));   // its write failed
    EXPECT_EQ(rep.deleted, 1);
    // bad.txt is the one failure. junk.txt gave nothing to write and gone.txt does not exist, and
    // neither is counted as failed.
    ASSERT_EQ(rep.failed.size(), 1);
    EXPECT_TRUE(rep.failed[0].startsWith(dir + "bad.txt"));
    // The failed write is named with its reason.
    EXPECT_EQ(r.main.panelText, QStringLiteral("批量媒体替换完毕。失败 1 个文件。无法写入文件：") + dir +
                                    QStringLiteral("bad_替换.txt（同名的文件夹已存在）"));
    EXPECT_TRUE(r.main.panelHistory.filter(QStringLiteral("处理失败：") + dir + "bad.txt").size() == 1);
}

TEST(BatchReplace, NeverOverwritesItsOwnInput) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "abc.txt", {kA});
    BatchRun r;
    // The output folder is the source's own and no suffix is added there, so the output path is
    // the input itself. The file is reported as failed and kept, although deletion is asked for.
    auto rep = RunReplace({dir + "abc.txt"}, replaceFirstMatch(), false, 0, dir, true, r.ctx);
    EXPECT_EQ(lines(dir + "abc.txt"), QStringList{kA});
    EXPECT_EQ(rep.failed.size(), 1);
    EXPECT_EQ(rep.deleted, 0);
}

// A listed file with an output's name stays; the output takes the next copy number, and the
// appends of one replacement run to one name still meet in one file.
TEST(BatchReplace, ListedFilesKeepTheirBytesAndAppendsMeetInOneNumberedFile) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "s1/abc.txt", {kA});
    put(dir + "s2/abc.txt", {kB});
    put(dir + "out/abc.txt", {"mine"});
    BatchRun r;
    // Both abc.txt sources aim at out/abc.txt, which is itself in the list.
    RunReplace({dir + "s1/abc.txt", dir + "s2/abc.txt", dir + "out/abc.txt"}, replaceFirstMatch(), false, 4,
               dir + "out/", false, r.ctx);
    EXPECT_EQ(lines(dir + "out/abc.txt"), QStringList{"mine"});
    EXPECT_EQ(lines(dir + "out/abc(2).txt").size(), 2);
    // The failure is out/abc.txt, whose output would be itself. The renamed output counts once,
    // although two sources were appended to it.
    EXPECT_EQ(r.main.panelText,
              QStringLiteral(
                  "批量媒体替换完毕。失败 1 个文件，1 个输出文件与列表中的输入文件同名，另存为编号文件名。"));

    // Group merge and file merge: the outputs of a folder that lists a file of their name.
    put(dir + "x/a.txt", {kA});
    put(dir + "x/x_合并(1-5).txt", {"mine"});
    MergeOptions g;
    g.abandon = false;
    g.sizes = {5};
    // Size 5 asks for x_合并(1-5).txt, the very name of the second listed file. The copy number
    // comes after the whole base name, giving (1-5)(2).
    RunMixGroup({dir + "x/a.txt", dir + "x/x_合并(1-5).txt"}, g, 2009001, r.ctx);
    EXPECT_EQ(lines(dir + "x/x_合并(1-5).txt"), QStringList{"mine"});
    EXPECT_TRUE(QFileInfo::exists(dir + "x/x_合并(1-5)(2).txt"));
    put(dir + "m/p/q/a.txt", {kA});
    put(dir + "o/p/q.txt", {"mine"});
    // The merged file is named after the last two folders of its sources: m/p/q/a.txt goes to
    // o/p/q.txt, which the list already holds.
    RunFileMerge({dir + "m/p/q/a.txt", dir + "o/p/q.txt"}, dir + "o/", r.ctx);
    EXPECT_EQ(lines(dir + "o/p/q.txt"), QStringList{"mine"});
    EXPECT_EQ(lines(dir + "o/p/q(2).txt"), QStringList{kA});
}

TEST(BatchSelect, WritesSourcesSwitchesIssueAndRestoresIt) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "m-2009069.txt", {kA, kB, kA});
    put(dir + "n-2009070.txt", {kB});
    // 2009069 has index 1 and the run starts at index 0. 2009070 is not in the table, so
    // n-2009070.txt has no index of its own to switch to.
    model::SetIssueList({2009068, 2009069});
    model::setCurrentIssueIndex(0);
    SelectOptions s;
    s.unique = true;
    s.useIssue = true;
    BatchRun r;
    std::vector<int32_t> seen;
    r.ctx.issueObserver = [&](int32_t i) { seen.push_back(i); };
    auto rep = RunSelect({dir + "m-2009069.txt", dir + "n-2009070.txt", dir + "missing.txt"}, s, QString(),
                         true, r.ctx);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0}));  // listed issue, then the one of the start
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    // missing.txt is not counted as processed.
    EXPECT_EQ(rep.processed, 2);
    // `unique` drops the second kA and keeps the order of the rest. The name says 0 because no
    // size was set.
    EXPECT_EQ(lines(dir + "m-2009069_选取0条.txt"), (QStringList{kA, kB}));
    EXPECT_FALSE(QFile::exists(dir + "m-2009069.txt"));
    EXPECT_EQ(r.main.panelText, QStringLiteral("批量媒体选取完毕"));
    // The issue table belongs to the process and the test main does not reset it, so the tests
    // that follow would otherwise see these issues.
    model::ResetIssueTable();
}

TEST(BatchSelect, EscStopsAfterTheCurrentFile) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    QStringList files;
    for (int i = 1; i <= 10; ++i) {
        put(dir + QStringLiteral("f%1.txt").arg(i), {kA});
        files << dir + QStringLiteral("f%1.txt").arg(i);
    }
    BatchRun r;
    r.stop = true;  // cleared at the start
    int labels = 0;
    r.ctx.label = [&](const QString& t) {
        // The label of a file is shown before its work is done, so the flag is up while file 3 is
        // still to be written. That file is finished, and the run ends before file 4.
        if (t.startsWith(QStringLiteral("正在选取：3 Of 10"))) r.stop = true;  // Esc while file 3 runs
        if (!t.isEmpty()) ++labels;
    };
    auto rep = RunSelect(files, SelectOptions{}, QString(), false, r.ctx);
    EXPECT_EQ(rep.processed, 3);
    EXPECT_TRUE(QFile::exists(dir + "f3_选取0条.txt"));
    EXPECT_FALSE(QFile::exists(dir + "f4_选取0条.txt"));
    EXPECT_EQ(r.main.progressMoves, 3);  // the bar moved for files 1..3 only
    // A stopped run closes with the same message as a complete one, so the text alone does not
    // tell them apart.
    EXPECT_EQ(r.main.panelText, QStringLiteral("批量媒体选取完毕"));
}

TEST(BatchMerge, AbandonFullCodesAndSizes) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    for (int i = 1; i <= 3; ++i) put(dir + QStringLiteral("full%1.txt").arg(i), {kFull});
    QStringList full = {dir + "full1.txt", dir + "full2.txt", dir + "full3.txt"};
    MergeOptions m;
    BatchRun r;
    // The default options abandon full codes, and these files hold nothing else, so there is no
    // result and no file is made.
    RunMix(full, m, dir + "out.txt", r.ctx);
    EXPECT_EQ(r.main.panelText, QStringLiteral("没有符合条件的媒体数据。"));
    EXPECT_FALSE(QFile::exists(dir + "out.txt"));
    m.abandon = false;
    // The three files hold the same line; with `unique` on they would not give the three lines
    // expected below.
    m.unique = false;
    RunMix(full, m, dir + "o/out.ZSM", r.ctx);
    // The upper-case extension still selects the format whose lines start with "Y|".
    const QStringList z = lines(dir + "o/out.ZSM");
    ASSERT_EQ(z.size(), 3);
    EXPECT_TRUE(z[0].startsWith("Y|"));
    EXPECT_EQ(r.main.panelText, QStringLiteral("媒体合并完毕。"));

    // Twelve files merged; 1 and 10 keeps the first 10.
    QStringList many;
    // The first game is 0 for even and 1 for odd numbers, so the twelve files hold just two
    // different codes. The counts below need `unique` off, as it is in both sets of options.
    for (int i = 0; i < 12; ++i) {
        QString items = kA;
        items.replace(0, 1, i % 2 ? "1" : "0");
        put(dir + QStringLiteral("x/%1.txt").arg(i), {QStringLiteral("n%1\ta%1\t").arg(i) + items});
        many << dir + QStringLiteral("x/%1.txt").arg(i);
    }
    m.from = 1;
    m.size = 10;
    RunMix(many, m, dir + "ten.txt", r.ctx);
    EXPECT_EQ(lines(dir + "ten.txt").size(), 10);

    // Group merge: sizes 5-7,5 give three files named after the folder.
    MergeOptions g;
    g.abandon = false;
    g.unique = false;
    g.sizes = {5, 6, 7};
    BatchRun r2;
    // The twelve sources share the folder x and form one group, which has lines enough for the
    // largest size, 7.
    RunMixGroup(many, g, 2009001, r2.ctx);
    EXPECT_EQ(lines(dir + "x/x_合并(1-5).txt").size(), 5);
    EXPECT_EQ(lines(dir + "x/x_合并(1-7).txt").size(), 7);
    EXPECT_EQ(r2.main.panelText, QStringLiteral("媒体分组合并完毕。"));
    g.templ = dir + "t/<期号>-<名称>_(<选取>)<扩展名>";
    g.sizes = {2};
    // Size 2 fills <选取> with 1-2, and the issue is the number passed in, as the paths carry none.
    RunMixGroup(many, g, 2009001, r2.ctx);
    EXPECT_EQ(lines(dir + "t/2009001-x_(1-2).txt").size(), 2);
    // With no size left there is nothing to select, so the run ends with a message about the
    // setting.
    g.sizes.clear();
    RunMixGroup(many, g, 0, r2.ctx);
    EXPECT_EQ(r2.main.panelText, QStringLiteral("连续选取注数设置错误。"));
}

TEST(BatchMerge, FileMergeAndClassification) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    put(dir + "m/toto-2009069/x/a.txt", {"3*1"});
    put(dir + "m/toto-2009069/x/b.txt", {kA});
    BatchRun r;
    // Both sources lie in toto-2009069/x and so end up in one file, x.txt below toto-2009069, in
    // list order. The "*" of the first becomes "#" here as well.
    RunFileMerge({dir + "m/toto-2009069/x/a.txt", dir + "m/toto-2009069/x/b.txt"}, dir + "out/", r.ctx);
    EXPECT_EQ(lines(dir + "out/toto-2009069/x.txt"), (QStringList{"3#1", kA}));
    EXPECT_EQ(r.main.panelText, QStringLiteral("媒体文件合并完毕。"));

    // Any value but 0 marks a game as used, whatever its size: indexes 0, 2 and 4 hold 1, 3 and 7
    // and give games 01, 03 and 05, three in all.
    EXPECT_EQ(GamesKey({1, 0, 3, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}), QStringLiteral("3场-01_03_05"));
    EXPECT_EQ(GamesKey({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
              QStringLiteral("14场-01_02_03_04_05_06_07_08_09_10_11_12_13_14"));

    // "#" stands for a game left out, so this line uses games 1 to 9.
    const QString nine = QStringLiteral("3-1-0-3-1-0-3-1-0-#-#-#-#-#");
    // Three lines use fourteen games, two use nine, and "rubbish" fits no class and is dropped.
    // The number of lines goes into the brackets of each file name.
    put(dir + "abc.txt", {kA, nine, kA, "rubbish", nine, kA});
    RunClassify({dir + "abc.txt"}, dir + "cls/", r.ctx);
    EXPECT_EQ(lines(dir + "cls/abc-14场-01_02_03_04_05_06_07_08_09_10_11_12_13_14(3).txt").size(), 3);
    EXPECT_EQ(lines(dir + "cls/abc-9场-01_02_03_04_05_06_07_08_09(2).txt"), (QStringList{nine, nine}));
    EXPECT_EQ(QDir(dir + "cls").entryList(QDir::Files).size(), 2);
    EXPECT_EQ(r.main.panelText, QStringLiteral("批量媒体分类保存完毕"));
    // A second pass gets new files; the first pass's files stay.
    put(dir + "abc.txt", {nine});
    RunClassify({dir + "abc.txt"}, dir + "cls/", r.ctx);
    // This pass finds a single line, so the name ends in (1) and does not meet the earlier (2).
    EXPECT_TRUE(QFile::exists(dir + "cls/abc-9场-01_02_03_04_05_06_07_08_09(1).txt"));
    EXPECT_EQ(lines(dir + "cls/abc-9场-01_02_03_04_05_06_07_08_09(2).txt").size(), 2);
}

TEST(BatchSettingsRules, ReadRules) {
    // With three items the positions 0 to 2 are good; a number outside them or a text that is no
    // number falls back to 0.
    EXPECT_EQ(ReadComboPosition("5", 3), 0);
    EXPECT_EQ(ReadComboPosition("-1", 3), 0);
    EXPECT_EQ(ReadComboPosition("2", 3), 2);
    EXPECT_EQ(ReadComboPosition("x", 3), 0);
    std::array<bool, 14> g{};
    // Thirteen parts are one short of the fourteen games, and the text is refused.
    EXPECT_FALSE(ReadGames("1~1~1~1~1~1~1~1~1~1~1~1~1", g));
    // Just "1" switches a game on; the "2" in second place reads as off.
    EXPECT_TRUE(ReadGames("1~2~1~0~0~0~0~0~0~0~0~0~0~1", g));
    EXPECT_TRUE(g[0]);
    EXPECT_FALSE(g[1]);
    EXPECT_TRUE(g[13]);

    settings::SaveSetting("MediaBatch_chkDeleteSource", "True");  // not "0"/"1": stays on
    settings::SaveSetting("MediaBatch_chkIssue", "1");
    settings::SaveSetting("MediaBatch_Replace", "6.6");    // rounds to 7
    settings::SaveSetting("MediaBatch_optFormat", "3.0");  // not exactly "3"
    settings::SaveSetting("MediaBatch_SortSize", "abc");   // not numeric
    settings::SaveSetting("MediaBatch_SortSizeM", "5,6");  // any non-empty text
    settings::SaveSetting("MediaBatch_SortType", "10");
    settings::SaveSetting("MediaBatch_Disperse", "13");  // past the 13 items
    settings::SaveSetting("MediaBatch_frmPos8", "1~2~3");
    // Each bad value falls back by itself and leaves its neighbours alone: sortSize returns to
    // 100, disperse to 0, and the position with three parts is dropped.
    BatchSettings s = LoadBatchSettings(3);
    EXPECT_TRUE(s.deleteSource);
    EXPECT_TRUE(s.issue);
    EXPECT_EQ(s.replace, 7);
    EXPECT_EQ(s.optFormat, 0);
    EXPECT_EQ(s.sortSize, QStringLiteral("100"));
    EXPECT_EQ(s.sortSizeM, QStringLiteral("5,6"));
    EXPECT_EQ(s.sortType, 10);
    EXPECT_EQ(s.disperse, 0);
    EXPECT_TRUE(s.position.isEmpty());
    s.output = "  /tmp/x  ";
    s.games[3] = true;
    SaveBatchSettings(s);
    // The blanks around the folder are trimmed when it is saved, not just when it is read.
    EXPECT_EQ(settings::GetSetting("MediaBatch_txtOutput"), QStringLiteral("/tmp/x"));
    EXPECT_EQ(LoadBatchSettings(3).games[3], true);
}

// A file whose name is not text, reached through its readable name, is grouped with the files
// of the folder it lies in, so that what is written for the group goes there.
TEST(BatchEngineGroups, AFileReachedThroughItsReadableNameJoinsItsOwnFolder) {
    // One folder holds the readable names and the other the files themselves, so the test can tell
    // which of the two a group is put under.
    QTemporaryDir names, dir;
    text::setReadableNamesFolder(names.path());
    const QByteArray folder = QFile::encodeName(dir.path());
    testing_support::putByteNamedFile(folder, "a.txt", "x\r\n");
    testing_support::putByteNamedFile(folder, testing_support::kGbkName, "x\r\n");
    const QStringList listed = text::listFolderReadable(dir.path());
    ASSERT_EQ(listed.size(), 2);
    const auto g = GroupFilesByFolder(listed);
    // One group shows that both files were traced to the folder they lie in, and the next check
    // that this is `dir` and not the folder of readable names.
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].folder, dir.path() + u'/');
    EXPECT_EQ(g[0].paths, listed);
    // The folder of readable names is set for the whole process, so it is taken back here, after
    // the names in it are removed.
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
}

}  // namespace test_batch_engine
