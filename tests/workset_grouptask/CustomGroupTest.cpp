// The custom grouped save over files: positions a task selects, the joined group files, their
// names and the log, the list files, line counts and the folder search.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "workset/grouptask/CustomGroupEngine.h"

namespace CustomGroupTest_unit {

using grouptask::TaskIndexes;

namespace {

// Runs the grouped save against real files in temporary folders. A task's step and start pick
// positions from a file list, the picked files are joined byte for byte into one output named from
// a template, and a log lists each output with its sources. A recording service captures the
// progress calls, and a fixed clock makes the log name predictable. Further tests take the parts
// one at a time: position arithmetic, a single group file, list files, line counts, the folder
// search and the log path.
QDateTime fixedNow() { return QDateTime(QDate(2009, 6, 14), QTime(21, 5, 9)); }

// Pairs are written step first, then start, the reverse of how one might read a range: {5, 6}
// means every fifth file from the sixth on.
std::vector<wssave::GroupTaskSpec> tasks(std::initializer_list<std::pair<int, int>> l) {
    std::vector<wssave::GroupTaskSpec> out;
    for (auto [step, start] : l) out.push_back({step, start});
    return out;
}

}  // namespace

// Positions are 1-based while the result is 0-based. With 23 items, step 10 and start 5 the walk
// meets 5 and 15 and ends before 25, giving indexes 4 and 14. For start -4 and step 3 it passes -4
// and -1 without taking them and then takes 2, 5 and 8. Walking down by 1 from 7 over five items
// yields the fifth alone, and by 2 from 8 it jumps over 5 and yields nothing. The largest 32-bit
// step and start must end empty as well, without a wrapped sum turning up as a position.
TEST(CustomGroup, TaskPositionsOverAList) {
    struct Case {
        int32_t n, step, start;
        std::vector<int32_t> indexes;  // 0-based
    } cases[] = {
        {23, 5, 1, {0, 5, 10, 15, 20}},
        {23, 10, 5, {4, 14}},
        {5, 2, 1, {0, 2, 4}},
        {5, 2, 2, {1, 3}},
        {5, 5, 6, {}},           // start past the list
        {10, 4, 0, {3, 7}},      // start 0: the positions step, 2 x step
        {10, 3, -4, {1, 4, 7}},  // positions below 1 skipped
        {5, 0, 3, {2}},          // a step of 0 takes its start once and ends
        {5, 0, 9, {}},
        {5, -1, 7, {4}},  // walking down: the last item when met
        {5, -2, 8, {}},
        {5, -1, 3, {}},
        {0, 1, 1, {}},
        {3, 2147483647, 2147483647, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskIndexes(c.n, c.step, c.start), c.indexes) << c.n << " " << c.step << " " << c.start;
}

TEST(CustomGroup, RunJoinsTheFilesOfEachTaskAndLogsThem) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in/"));
    QDir().mkpath(in);
    QStringList files;
    // Each file holds two lines that start with its own name, so the joined output shows which
    // files went in and in what order.
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        const QString p = in + QString::fromLatin1(name) + QStringLiteral(".txt");
        ASSERT_TRUE(text::writeTextAtomic(p, QString::fromLatin1(name) + QStringLiteral("1\r\n") +
                                                 QString::fromLatin1(name) + QStringLiteral("2\r\n")));
        files << p;
    }
    // The output folder is not created here; the run has to make it.
    const QString out = dir.filePath(QStringLiteral("out/"));
    // The tokens stand for issue, group number, step, start and extension. The line count 条数
    // appears without angle brackets here and is replaced all the same; the next test uses it in
    // brackets.
    const QString templ = out + QStringLiteral("<期号>-第<组号>组[步进=<步进>&起始=<起始>](条数).<扩展名>");
    RecordingMainServices rec;
    grouptask::GroupRunContext ctx;
    ctx.services = &rec;
    ctx.clock = fixedNow;
    // The task {5, 6} starts past the five files and selects nothing. It produces no file and uses
    // up no group number, so the third task becomes group 2.
    const auto r = grouptask::GroupFilesByTasks(files, tasks({{2, 1}, {5, 6}, {2, 2}}), templ, true,
                                                QStringLiteral("2009069"), ctx);
    EXPECT_EQ(r.groups, 2);
    EXPECT_FALSE(r.logFailed);
    // The count in the name is the sum over the sources: three files of two lines give 6, and two
    // files give 4.
    const QString g1 = out + QStringLiteral("2009069-第1组[步进=2&起始=1](6).txt");
    const QString g2 = out + QStringLiteral("2009069-第2组[步进=2&起始=2](4).txt");
    EXPECT_EQ(text::readBytes(g1), QByteArray("a1\r\na2\r\nc1\r\nc2\r\ne1\r\ne2\r\n"));
    EXPECT_EQ(text::readBytes(g2), QByteArray("b1\r\nb2\r\nd1\r\nd2\r\n"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);  // two groups and the log

    // The time is written with full-width colons, since a Windows file name cannot hold the ASCII
    // one.
    EXPECT_EQ(r.logFile, out + QStringLiteral("log-2009-06-14 21：05：09.log"));
    // One block per group: the output path, then each source indented by four spaces, then an
    // empty line.
    const QString log = g1 + QStringLiteral("\r\n    ") + files[0] + QStringLiteral("\r\n    ") + files[2] +
                        QStringLiteral("\r\n    ") + files[4] + QStringLiteral("\r\n\r\n") + g2 +
                        QStringLiteral("\r\n    ") + files[1] + QStringLiteral("\r\n    ") + files[3] +
                        QStringLiteral("\r\n\r\n");
    EXPECT_EQ(text::readText(r.logFile), log);
    // The 3 agrees with the number of tasks, including the one that selects nothing, and not with
    // the two groups written.
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:3:1:媒体分组")));
    EXPECT_EQ(rec.calls.last(), QStringLiteral("StopProgress"));

    // Without a log: none is written and none is named.
    const auto r2 =
        grouptask::GroupFilesByTasks(files, tasks({{5, 1}}), dir.filePath(QStringLiteral("x/<组号>.txt")),
                                     false, QStringLiteral("2009069"), ctx);
    EXPECT_EQ(r2.groups, 1);
    EXPECT_TRUE(r2.logFile.isEmpty());
    // A step of 5 from 1 takes the first file alone, and the missing folder x is made for it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("x"))).entryList(QDir::Files), QStringList{"1.txt"});

    // A template written with backslashes: the group files and the log go into its folders.
    const QString back = dir.path() + QStringLiteral("\\y\\z\\<组号>.txt");
    const auto r3 =
        grouptask::GroupFilesByTasks(files, tasks({{5, 1}}), back, true, QStringLiteral("2009069"), ctx);
    EXPECT_EQ(r3.groups, 1);
    EXPECT_EQ(r3.logFile, dir.filePath(QStringLiteral("y/z/log-2009-06-14 21：05：09.log")));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("y/z"))).entryList(QDir::Files),
              QStringList({"1.txt", "log-2009-06-14 21：05：09.log"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(CustomGroup, GroupTextsAreJoinedAsTheyStand) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.mt.txt"));
    const QString b = dir.filePath(QStringLiteral("b.zsm"));
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    const QString noExt = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(text::writeBytesAtomic(a, QByteArray("x1\r\nx2")));  // no final line end
    ASSERT_TRUE(text::writeBytesAtomic(b, QByteArray("y1\r\n")));
    ASSERT_TRUE(text::writeBytesAtomic(noExt, QByteArray("z\r\n")));
    // Files with LF-only and mixed line ends: every line end counts, as a CR LF does.
    const QString lf = dir.filePath(QStringLiteral("lf.txt"));
    const QString mixed = dir.filePath(QStringLiteral("mixed.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(lf, QByteArray("p1\np2\n")));
    ASSERT_TRUE(text::writeBytesAtomic(mixed, QByteArray("q1\r\nq2\nq3")));
    // The extension comes from the first source that exists and has one: the missing file is
    // passed over, a.mt.txt gives mttxt without its inner dot, and a source without an extension
    // leaves the choice to b.zsm. If none qualifies, the name ends in a bare dot.
    const QString templ = dir.filePath(QStringLiteral("o/<组号>-<条数>.<扩展名>"));
    grouptask::GroupRunContext ctx;
    // No line end is added between sources, so an unfinished last line runs into the next file: x2
    // and y1 become x2y1. The count follows the line ends, which makes that group 2 lines. A group
    // whose sources are all missing still gets an empty file with count 0.
    struct Case {
        QStringList group;
        QString name;
        QByteArray body;
    } cases[] = {
        {{gone, a, b}, QStringLiteral("1-2.mttxt"), QByteArray("x1\r\nx2y1\r\n")},
        {{noExt, b}, QStringLiteral("2-2.zsm"), QByteArray("z\r\ny1\r\n")},
        {{gone}, QStringLiteral("3-0."), QByteArray()},
        {{lf, mixed}, QStringLiteral("4-4.txt"), QByteArray("p1\np2\nq1\r\nq2\nq3")},
    };
    int number = 0;
    for (const Case& c : cases) {
        // The counter is raised before the call, so the cases are numbered 1 to 4 like the
        // expected names.
        const QString entry = grouptask::WriteGroupFile(c.group, templ, 2009069, ++number, 1, 1, ctx);
        const QString path = dir.filePath(QStringLiteral("o/")) + c.name;
        // The returned text is the group's log entry. It opens with the output path, and a source
        // that was missing is not listed.
        EXPECT_TRUE(entry.startsWith(path + QStringLiteral("\r\n"))) << entry.toStdString();
        EXPECT_FALSE(entry.contains(gone));
        EXPECT_EQ(text::readBytes(path), c.body) << c.name.toStdString();
    }
    // An output that cannot be written gives no entry.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(text::writeBytesAtomic(blocker, QByteArray("x")));
    EXPECT_TRUE(
        grouptask::WriteGroupFile({b}, blocker + QStringLiteral("/<组号>.txt"), 0, 1, 1, 1, ctx).isEmpty());
}

TEST(CustomGroup, RunEndsWithoutIssueOrInputsAndGroupsSurviveAMissingLogFolder) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(f, QByteArray("1\r\n")));
    RecordingMainServices rec;
    grouptask::GroupRunContext ctx;
    ctx.services = &rec;
    const QString templ = dir.filePath(QStringLiteral("o/<组号>.txt"));
    // Four reasons to do nothing: an empty issue, an issue that is no number, no input files and
    // no tasks. Each must end the run before it creates a folder or calls a service, which the two
    // checks after them confirm.
    EXPECT_EQ(grouptask::GroupFilesByTasks({f}, tasks({{1, 1}}), templ, true, QString(), ctx).groups, 0);
    EXPECT_EQ(
        grouptask::GroupFilesByTasks({f}, tasks({{1, 1}}), templ, true, QStringLiteral("abc"), ctx).groups,
        0);
    EXPECT_EQ(
        grouptask::GroupFilesByTasks({}, tasks({{1, 1}}), templ, true, QStringLiteral("2009069"), ctx).groups,
        0);
    EXPECT_EQ(grouptask::GroupFilesByTasks({f}, {}, templ, true, QStringLiteral("2009069"), ctx).groups, 0);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("o"))).exists());
    EXPECT_TRUE(rec.calls.isEmpty());
    // An issue box without an issue number is a failure, told by its description.
    const struct {
        const char* text;
        const char* failure;
    } issues[] = {{"", "类型不匹配"}, {"abc", "类型不匹配"}, {"99999999999", "溢出"}, {"2009069", ""}};
    for (const auto& c : issues)
        EXPECT_EQ(grouptask::GroupFilesByTasks({f}, {}, templ, false, QString::fromUtf8(c.text), ctx).failure,
                  QString::fromUtf8(c.failure))
            << c.text;

    // The folder part holds a token: the groups are written, the log cannot be.
    const auto r =
        grouptask::GroupFilesByTasks({f}, tasks({{1, 1}}), dir.filePath(QStringLiteral("<期号>/<组号>.txt")),
                                     true, QStringLiteral("2009069"), ctx);
    // A failed log does not undo the groups. It is told by its own flag and an empty log name, and
    // progress is still closed.
    EXPECT_EQ(r.groups, 1);
    EXPECT_TRUE(r.logFailed);
    EXPECT_TRUE(r.logFile.isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2009069/1.txt"))));
    EXPECT_EQ(rec.calls.last(), QStringLiteral("StopProgress"));
}

TEST(CustomGroup, ListFilesKeepTwoFieldRowsWithNumericCounts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.lst"));
    // Six lines, two of which qualify. The others drop out for a third field, a count that is no
    // number, being empty, or having a single field.
    ASSERT_TRUE(
        text::writeTextAtomic(path, QStringLiteral("/gone/a.txt\t12\r\n/b.txt\t3\tx\r\n/c.txt\tmany\r\n"
                                                   "\r\n/d.txt\t2.7\r\n/e.txt\r\n")));
    // The old row and the 99 must both be replaced by a successful load, not added to.
    std::vector<grouptask::FileRow> rows{{QStringLiteral("old"), QStringLiteral("1")}};
    int64_t total = 99;
    ASSERT_TRUE(grouptask::LoadFileList(path, rows, total));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Path, QStringLiteral("/gone/a.txt"));  // listed although missing
    // The count is kept as the text that was read, so saving the rows again writes 2.7 unchanged.
    EXPECT_EQ(rows[1].Lines, QStringLiteral("2.7"));
    // 12 and 2.7 give 14: the fraction is dropped, where rounding would have made 15.
    EXPECT_EQ(total, 14);

    const QString out = dir.filePath(QStringLiteral("o.lst"));
    EXPECT_EQ(grouptask::SaveFileList(rows, out), 2);
    EXPECT_EQ(text::readBytes(out), QByteArray("/gone/a.txt\t12\r\n/d.txt\t2.7\r\n"));
    // Saving an empty list removes the file written just before instead of leaving an empty one,
    // and that absence is what the load below runs into.
    EXPECT_EQ(grouptask::SaveFileList({}, out), 0);
    EXPECT_FALSE(QFile::exists(out));
    // A failed load must leave the caller's rows and total alone, so a list already on screen
    // survives a wrong path.
    EXPECT_FALSE(grouptask::LoadFileList(out, rows, total));  // missing: untouched
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(total, 14);
}

TEST(CustomGroup, LineCountsAndTheFolderSearch) {
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    // Line ends are counted, so an unfinished last line is left out: a, b and an open c give 2.
    // The exception is a file that has content but no line end at all, which counts as 1.
    struct Count {
        const char* name;
        QByteArray body;
        int32_t lines;
    } counts[] = {
        {"empty.txt", QByteArray(), 0},
        {"one.txt", QByteArray("a"), 1},
        {"ended.txt", QByteArray("a\r\nb\r\n"), 2},
        {"open.txt", QByteArray("a\r\nb\r\nc"), 2},
    };
    // These files stay in the root folder and turn up again in the search result below.
    for (const Count& c : counts) {
        ASSERT_TRUE(text::writeBytesAtomic(root + QString::fromLatin1(c.name), c.body));
        EXPECT_EQ(grouptask::CountFileLines(root + QString::fromLatin1(c.name)), c.lines) << c.name;
    }
    // A missing file counts as 0 lines, the same as an empty one.
    EXPECT_EQ(grouptask::CountFileLines(root + QStringLiteral("missing.txt")), 0);

    QDir().mkpath(root + QStringLiteral("s1/s2"));
    for (const char* name : {"X.TXT", "a.txt.bak", "b.doc", "s1/c.zsm", "s1/s2/d.jsm", "s1/s2/e.dat"})
        ASSERT_TRUE(text::writeBytesAtomic(root + QString::fromLatin1(name), QByteArray("1\r\n")));
    // The pattern is a regular expression matched anywhere in the path and without regard to case.
    // That is why a.txt.bak and X.TXT are found, while b.doc and e.dat are not.
    QStringList found = grouptask::ListMediaFilesDeep(root, QStringLiteral("\\.txt|\\.zsm|\\.jsm"));
    // Results carry the full path; they are made relative so that the comparison does not depend
    // on the temporary folder's name.
    for (QString& p : found) p = QDir(root).relativeFilePath(p);
    // The order matters: a folder's own files come first, sorted without regard to case so that
    // X.TXT follows open.txt, and then its subfolders.
    EXPECT_EQ(found, QStringList({"a.txt.bak", "empty.txt", "ended.txt", "one.txt", "open.txt", "X.TXT",
                                  "s1/c.zsm", "s1/s2/d.jsm"}));
    // A folder that does not exist gives an empty list, even with the empty pattern that matches
    // every path.
    EXPECT_TRUE(grouptask::ListMediaFilesDeep(root + QStringLiteral("nope/"), QString()).isEmpty());
    EXPECT_TRUE(grouptask::PathMatches(QStringLiteral("x.doc"), QStringLiteral(".*")));
    EXPECT_TRUE(grouptask::PathMatches(QStringLiteral("x.doc"), QString()));
}

TEST(CustomGroup, LogNameTakesTheTemplateFolder) {
    // The folder is cut from the template as it stands, with the issue token left unresolved. This
    // is what makes the log fail in the run above whose folder part holds that token.
    EXPECT_EQ(grouptask::GroupLogPath(QStringLiteral("/data/<期号>/x-<组号>.txt"), fixedNow()),
              QStringLiteral("/data/<期号>/log-2009-06-14 21：05：09.log"));
    // A template without a folder gives a bare log name, with no slash in front that would turn it
    // into a root path.
    EXPECT_EQ(grouptask::GroupLogPath(QStringLiteral("x.txt"), fixedNow()),
              QStringLiteral("log-2009-06-14 21：05：09.log"));
}

}  // namespace CustomGroupTest_unit
