// The per-issue sort-and-select runs without a window: the checks and their order, the
// issue set, front/back selection by a key, thinning, selection by authors, the result file
// names, Esc, failures and the current issue kept.
#include <QFile>
#include <QFileInfo>

#include "SortBatFixture.h"
#include "tools/kit/IssueChoice.h"
#include "tools/select/SortBatEngine.h"

namespace test_sort_bat_engine {

using namespace sortbat;
using sortbat_fixture::MasksOf;
using sortbat_fixture::Row;
using sortbat_fixture::WinsOf;

const QString k2048 = QStringLiteral("500wan2048比拼");

// Runs the engine in two steps: an input is checked into a request, and the request is run.
// Sorting and RunAuthors fill in what a test varies and leave the rest at the input's defaults,
// which for sorting come to 300 in front, 100 at the back and N-1 thinning.
class SortBatEngineTest : public sortbat_fixture::SortBatDataTest {
protected:
    SortSelectInput Sorting(std::vector<int32_t> issues) const {
        SortSelectInput in;
        in.outputText = outDir_;
        in.issues = std::move(issues);
        in.kindText = k2048;
        return in;
    }
    // The check fills the request, so it must come before the run. EXPECT is used because the
    // fatal ASSERT forms need a function that returns void.
    SortBatResult RunSorting(const SortSelectInput& in, const SortBatHooks& hooks = {}) {
        SortBatRequest r;
        EXPECT_EQ(CheckSortSelect(in, r), QString());
        return RunSortBat(r, hooks);
    }
    // The kind .* takes media of all kinds and puts no kind into the file name, hence names such
    // as 2009069(12).txt. The single issue is used when the list is empty.
    SortBatResult RunAuthors(const QString& authors, int32_t issue, std::vector<int32_t> issues = {}) {
        AuthorSelectInput in;
        in.outputText = outDir_;
        in.issues = issues.empty() ? std::vector<int32_t>{issue} : issues;
        in.kindText = QStringLiteral(".*");
        in.authorText = authors;
        SortBatRequest r;
        EXPECT_EQ(CheckAuthorSelect(in, r), QString());
        return RunSortBat(r, {});
    }
};

// SortKeyCode adds 2 to the list index, so 6 gives 8; a box typed over has index -1 and gives 1,
// and sorting switched off gives 0.
TEST(SortBatTexts, KeyCodesKindsAuthorsAndNames) {
    EXPECT_EQ(SortKeyCode(true, 6), 8);
    EXPECT_EQ(SortKeyCode(true, 0), 2);
    EXPECT_EQ(SortKeyCode(true, 9), 11);
    EXPECT_EQ(SortKeyCode(true, -1), 1);
    EXPECT_EQ(SortKeyCode(false, 6), 0);
    EXPECT_EQ(KindOf(QStringLiteral("  ")), QStringLiteral(".*"));
    EXPECT_EQ(KindOf(QStringLiteral(" 500wan ")), QStringLiteral("500wan"));

    // Blank, comma and line break separate names, and \r\n counts as one break; two commas in a
    // row keep the empty name between them.
    EXPECT_EQ(SplitAuthors(QStringLiteral("A B\r\nC,D")), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(SplitAuthors(QStringLiteral("A,,B")), (QStringList{"A", "", "B"}));
    // The full-width comma and, further down, the tab are part of a name.
    EXPECT_EQ(SplitAuthors(QStringLiteral("甲，乙")), (QStringList{QStringLiteral("甲，乙")}));
    // Blanks at the ends go, a trailing line break stays and adds the empty name.
    EXPECT_EQ(SplitAuthors(QStringLiteral("  A B\n")), (QStringList{"A", "B", ""}));
    EXPECT_EQ(SplitAuthors(QStringLiteral("A\tB")), (QStringList{QStringLiteral("A\tB")}));

    struct Case {
        QString kind;
        int32_t button;
        QString name;
    };
    // Button 0 writes .txt and the other three .zsm. The number in brackets is the count of media
    // written; the kind .* is left out of the name, and a slash becomes an underscore, since it
    // would otherwise name a folder.
    const Case cases[] = {
        {k2048, 2, QStringLiteral("2009069-500wan2048比拼(300).zsm")},
        {QStringLiteral(".*"), 0, QStringLiteral("2009069(300).txt")},
        {k2048, 0, QStringLiteral("2009069-500wan2048比拼(300).txt")},
        {k2048, 1, QStringLiteral("2009069-500wan2048比拼(300).zsm")},
        {k2048, 3, QStringLiteral("2009069-500wan2048比拼(300).zsm")},
        // A kind that cannot stand in a file name as it is.
        {QStringLiteral("a/b"), 0, QStringLiteral("2009069-a_b(300).txt")},
    };
    for (const Case& c : cases) EXPECT_EQ(ResultFileName(2009069, c.kind, 300, c.button), c.name) << c.button;
    EXPECT_EQ(FormatCodeOf(2), 2);
    EXPECT_EQ(FormatCodeOf(3), 3);
}

// One request is passed through all the calls, and the input is mended step by step to reach the
// next check: folder, issues, then the front and back choice; for authors it is folder, count,
// authors, then issues.
TEST_F(SortBatEngineTest, ChecksInTheirOrder) {
    SortBatRequest r;
    SortSelectInput in = Sorting({});
    in.outputText = QStringLiteral("  ");
    EXPECT_EQ(CheckSortSelect(in, r), QStringLiteral("排序选取结果输出目录设置错误。"));
    // The folder check creates missing folders and fills r.folder with a trailing slash, and both
    // stay when a later check fails.
    in.outputText = outDir_ + QStringLiteral("new/deeper");
    EXPECT_EQ(CheckSortSelect(in, r), QStringLiteral("尚未设定期次，或设置的期次有误。"));
    EXPECT_TRUE(QFileInfo(outDir_ + QStringLiteral("new/deeper")).isDir());
    EXPECT_EQ(r.folder, outDir_ + QStringLiteral("new/deeper/"));
    in.issues = {2009069};
    in.frontOn = false;
    in.behindOn = false;
    EXPECT_EQ(CheckSortSelect(in, r), QStringLiteral("媒体选取方式设置有误。"));
    in.frontOn = true;
    in.frontText = QStringLiteral("x");
    EXPECT_EQ(CheckSortSelect(in, r), QStringLiteral("媒体选取方式设置有误。"));
    in.frontText = QStringLiteral("300");
    // The back count is 100 but its box is off, so the request carries 0.
    in.behindText = QStringLiteral("100");
    EXPECT_EQ(CheckSortSelect(in, r), QString());
    EXPECT_EQ(r.front, 300);
    EXPECT_EQ(r.behind, 0);
    // Discretization turns the unique pass off; no discretization leaves it.
    EXPECT_EQ(r.disperse, 1);
    EXPECT_FALSE(r.unique);
    in.disperseOn = false;
    ASSERT_EQ(CheckSortSelect(in, r), QString());
    EXPECT_EQ(r.disperse, 0);
    EXPECT_TRUE(r.unique);
    in.disperseOn = true;
    // Index 0 gives level 1, and -1 ends as level 0, which means off, so the unique pass is left
    // on again.
    in.disperseIndex = -1;  // typed into the box
    ASSERT_EQ(CheckSortSelect(in, r), QString());
    EXPECT_EQ(r.disperse, 0);
    EXPECT_TRUE(r.unique);

    AuthorSelectInput a;
    a.outputText = QString();
    EXPECT_EQ(CheckAuthorSelect(a, r), QStringLiteral("选取结果输出目录设置错误。"));
    a.outputText = outDir_;
    // Zero, negative, unreadable and empty counts are all refused with one text.
    for (const char* bad : {"0", "-3", "x", ""}) {
        a.countText = QString::fromLatin1(bad);
        EXPECT_EQ(CheckAuthorSelect(a, r), QStringLiteral("媒体选取条数设置错误。")) << bad;
    }
    a.countText = QStringLiteral("10");
    a.authorText = QStringLiteral("   ");
    EXPECT_EQ(CheckAuthorSelect(a, r), QStringLiteral("尚未设置媒体作者。"));
    // Only blanks are trimmed: a line break alone names empty authors and passes.
    a.authorText = QStringLiteral(" \r\n ");
    EXPECT_EQ(CheckAuthorSelect(a, r), QStringLiteral("尚未设定期次，或设置的期次有误。"));
    // The authors are in the request although the issue check after them failed. One line break
    // splits into two empty names.
    EXPECT_EQ(r.authors, (QStringList{QString(), QString()}));
    // An issue set that failed is reported at its place, after the count and author checks.
    a.issuesError = vb::Error(6, QString(), QStringLiteral("溢出"));
    a.countText = QStringLiteral("0");
    EXPECT_EQ(CheckAuthorSelect(a, r), QStringLiteral("媒体选取条数设置错误。"));
    a.countText = QStringLiteral("10");
    EXPECT_THROW(CheckAuthorSelect(a, r), vb::Error);
    a.issuesError.reset();
    a.authorText = QStringLiteral("A");
    EXPECT_EQ(CheckAuthorSelect(a, r), QStringLiteral("尚未设定期次，或设置的期次有误。"));
    a.issues = {2009069};
    EXPECT_EQ(CheckAuthorSelect(a, r), QString());
}

// The range text takes a hyphen or a comma between two issues and gives them in ascending order
// with those between; three parts give none. WithCurrentIssue appends the current issue when asked
// and otherwise leaves the list as it is.
TEST_F(SortBatEngineTest, IssueSetOfRangeAndCurrentIssue) {
    EXPECT_EQ(kit::IssueSetOfRange(QStringLiteral("2013017-2004028")),
              (std::vector<int32_t>{2004028, 2009069, 2013017}));
    EXPECT_TRUE(kit::IssueSetOfRange(QStringLiteral("2004028-2009069-2013017")).empty());
    EXPECT_EQ(WithCurrentIssue({}, true), (std::vector<int32_t>{2013017}));
    EXPECT_TRUE(WithCurrentIssue({}, false).empty());

    // The current issue inside the range is processed twice, the issue current before the
    // run is current after it.
    ASSERT_TRUE(formats::SelectIssue(1));
    // Index 1 is 2009069, so the set becomes 2004028, 2009069, 2013017 and 2009069 once more.
    const std::vector<int32_t> set =
        WithCurrentIssue(kit::IssueSetOfRange(QStringLiteral("2004028,2013017")), true);
    // The other issues have no media here; they are started but write nothing, which is why four
    // starts give two writes.
    WriteMedia(2009069, QStringLiteral("m.txt"), Numbered(5, k2048));
    std::vector<int32_t> seen;
    SortBatHooks hooks;
    hooks.issueStarted = [&](int32_t issue) { seen.push_back(issue); };
    const SortBatResult res = RunSorting(Sorting(set), hooks);
    EXPECT_EQ(seen, (std::vector<int32_t>{2004028, 2009069, 2013017, 2009069}));
    EXPECT_EQ(res.status, QStringLiteral("批量媒体排序选取完毕。"));
    EXPECT_EQ(res.filesWritten, 2);  // the same file twice
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("2009069-500wan2048比拼(5).txt")});
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

// Takes media from the front and the back of the sorted group, or the whole group unsorted when it
// has fewer than both parts ask for.
TEST_F(SortBatEngineTest, FrontAndBackBySortKey) {
    // 350 media with 300 + 100 wanted: written whole, in load order.
    WriteMedia(2009069, QStringLiteral("a.txt"), Numbered(200, k2048));
    WriteMedia(2009069, QStringLiteral("b.zsm"), Numbered(150, k2048, 200));
    // Another kind in the same folder; it would raise the count from 350 to 400 if the kind were
    // not checked.
    WriteMedia(2009069, QStringLiteral("other.txt"), Numbered(50, QStringLiteral("其他")));
    SortSelectInput in = Sorting({2009069});
    in.sortIndex = 0;  // "胜局"
    RunSorting(in);
    const QString whole = outDir_ + QStringLiteral("2009069-500wan2048比拼(350).txt");
    ASSERT_TRUE(QFileInfo::exists(whole));
    const groups::cMediaGroupA all = Read(whole);
    ASSERT_EQ(all.Count(), 350);
    for (int i = 1; i <= 350; ++i) EXPECT_EQ(all.Author(i), QStringLiteral("a%1").arg(i - 1));

    // 500 media: 400, the 300 with most wins first in descending order, then the 100 with fewest.
    WriteMedia(2009069, QStringLiteral("c.txt"), Numbered(150, k2048, 350));
    // The third file raises the group to 500, above the 400 wanted, so sorting and cutting now
    // apply.
    RunSorting(in);
    const groups::cMediaGroupA sel = Read(outDir_ + QStringLiteral("2009069-500wan2048比拼(400).txt"));
    ASSERT_EQ(sel.Count(), 400);
    std::vector<int> wins;
    for (int i = 1; i <= 400; ++i) wins.push_back(WinsOf(sel.Items(i)));
    EXPECT_TRUE(std::is_sorted(wins.rbegin(), wins.rend()));
    // The 100 left out lie between the two parts.
    std::vector<int> allWins;
    for (int i = 0; i < 500; ++i) allWins.push_back(WinsOf(MasksOf(i)));
    std::sort(allWins.rbegin(), allWins.rend());
    // Compared by win counts and not by author, since many media share a count and their order
    // among equals is not fixed here.
    EXPECT_EQ(std::vector<int>(wins.begin(), wins.begin() + 300),
              std::vector<int>(allWins.begin(), allWins.begin() + 300));
    EXPECT_EQ(std::vector<int>(wins.begin() + 300, wins.end()),
              std::vector<int>(allWins.end() - 100, allWins.end()));

    // Sorting off: the first 300 and the last 100 in load order, whichever direction.
    for (const bool desc : {true, false}) {
        // With no sort key the back part is the last 100 of 500, so item 301 is a400. Button 2
        // gives a .zsm name, which keeps this result apart from the .txt files written above.
        in.sortOn = false;
        in.descending = desc;
        in.formatButton = 2;
        RunSorting(in);
        const groups::cMediaGroupA plain = Read(outDir_ + QStringLiteral("2009069-500wan2048比拼(400).zsm"));
        ASSERT_EQ(plain.Count(), 400);
        EXPECT_EQ(plain.Author(1), QStringLiteral("a0"));
        EXPECT_EQ(plain.Author(300), QStringLiteral("a299"));
        EXPECT_EQ(plain.Author(301), QStringLiteral("a400"));
        EXPECT_EQ(plain.Author(400), QStringLiteral("a499"));
    }
}

// Two copies are added to six different media. Level 1 asks for a difference in at least one
// match, which drops the same media as the unique pass: both leave 6 of 8, and with both off all 8
// remain.
TEST_F(SortBatEngineTest, ThinningLevelOneEqualsUnique) {
    std::vector<Row> rows = Numbered(6, k2048);
    rows.push_back({MasksOf(2), k2048, QStringLiteral("dup2")});
    rows.push_back({MasksOf(0), k2048, QStringLiteral("dup0")});
    WriteMedia(2009069, QStringLiteral("m.txt"), rows);
    QStringList texts;
    for (const int mode : {0, 1, 2}) {  // unique only; N-1 with unique checked; neither
        SortSelectInput in = Sorting({2009069});
        in.sortOn = false;
        in.unique = mode != 2;
        in.disperseOn = mode == 1;
        SortBatRequest r;
        ASSERT_EQ(CheckSortSelect(in, r), QString());
        RunSortBat(r, {});
        const QStringList files = OutputFiles();
        ASSERT_EQ(files.size(), 1);
        QFile f(outDir_ + files[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        texts << files[0] + QString::fromLatin1(f.readAll());
        f.close();
        QFile::remove(outDir_ + files[0]);
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("2009069-500wan2048比拼(6)")));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("2009069-500wan2048比拼(8)")));
}

// Authors are taken in the order given, with all their media, until the count is reached; if the
// names run out first, nothing is written. A has 12 and ends the search before B; C has 7, and B's
// 5 bring it to 12. D and E make 7, too few, while 10 is enough.
TEST_F(SortBatEngineTest, SelectionByAuthors) {
    std::vector<Row> rows;
    const auto add = [&](const QString& author, int n, int first) {
        for (int i = 0; i < n; ++i) rows.push_back({MasksOf(first + i), k2048, author});
    };
    add(QStringLiteral("A"), 12, 0);
    add(QStringLiteral("B"), 5, 100);
    add(QStringLiteral("C"), 7, 200);
    add(QStringLiteral("D"), 4, 300);
    add(QStringLiteral("E"), 3, 400);
    // The full-width comma belongs to this one author's name, so F alone finds nobody.
    add(QStringLiteral("F，G"), 10, 50);
    WriteMedia(2009069, QStringLiteral("m.txt"), rows);

    struct Case {
        QString authors;
        QString file;  // empty: none written
        QString firstAuthor;
    };
    const Case cases[] = {
        {QStringLiteral("A B"), QStringLiteral("2009069(12).txt"), QStringLiteral("A")},
        {QStringLiteral("a\r\nb"), QStringLiteral("2009069(12).txt"), QStringLiteral("A")},  // case ignored
        {QStringLiteral("C,B"), QStringLiteral("2009069(12).txt"), QStringLiteral("C")},
        {QStringLiteral("D,E"), QString(), QString()},
        {QStringLiteral("F，G"), QStringLiteral("2009069(10).txt"), QStringLiteral("F，G")},
        {QStringLiteral("F"), QString(), QString()},
    };
    for (const Case& c : cases) {
        for (const QString& f : OutputFiles()) QFile::remove(outDir_ + f);
        const SortBatResult res = RunAuthors(c.authors, 2009069);
        EXPECT_EQ(res.status, QStringLiteral("批量按作者选取媒体完毕。"));
        if (c.file.isEmpty()) {
            EXPECT_TRUE(OutputFiles().isEmpty()) << c.authors.toStdString();
            continue;
        }
        ASSERT_EQ(OutputFiles(), QStringList{c.file}) << c.authors.toStdString();
        const groups::cMediaGroupA g = Read(outDir_ + c.file);
        EXPECT_EQ(g.Author(1), c.firstAuthor);
    }
    // Two commas in a row name the empty author (media files give no such media, so the
    // group is made here).
    groups::cMediaGroupA group;
    for (int i = 0; i < 4; ++i) group.AddItems(MasksOf(i), 1, k2048, QStringLiteral("D"));
    for (int i = 10; i < 20; ++i) group.AddItems(MasksOf(i), 1, k2048, QString());
    // Filled by hand, without the checks. D has 4 media and the empty author 10, so "D,,E" gives
    // 14, while "D,E" stops at 4, short of the 10 asked for, and gives 0.
    SortBatRequest r;
    r.byAuthor = true;
    r.count = 10;
    r.authors = SplitAuthors(QStringLiteral("D,,E"));
    EXPECT_EQ(SelectGroup(group, r), 14);
    r.authors = SplitAuthors(QStringLiteral("D,E"));
    EXPECT_EQ(SelectGroup(group, r), 0);

    // The same through a media file: an "@" line whose author is only 《》 reads with the empty
    // author, and ",," collects it.
    {
        QString t;
        for (int i = 0; i < 3; ++i) {
            const groups::cMediaGroupA one = [&] {
                groups::cMediaGroupA g1;
                g1.AddItems(MasksOf(500 + i), 1, k2048, QStringLiteral("x"));
                return g1;
            }();
            t += QStringLiteral("《》@") + one.MediaString(1, 4) + QStringLiteral("\r\n");
        }
        ASSERT_TRUE(text::writeTextAtomic(app::IssueFolder(2004028) + QStringLiteral("e.txt"), t));
        const groups::cMediaGroupA loaded = formats::LoadMediaGroupABatch(
            {app::IssueFolder(2004028) + QStringLiteral("e.txt")}, QStringLiteral(".*"));
        ASSERT_EQ(loaded.Count(), 3);
        EXPECT_EQ(loaded.Author(1), QString());
        for (const QString& f : OutputFiles()) QFile::remove(outDir_ + f);
        AuthorSelectInput in;
        in.outputText = outDir_;
        in.issues = {2004028};
        in.kindText = QStringLiteral(".*");
        in.authorText = QStringLiteral("D,,E");
        // Exactly the number of media the empty author has: the count is reached when it is met,
        // not just when it is passed.
        in.countText = QStringLiteral("3");
        SortBatRequest er;
        ASSERT_EQ(CheckAuthorSelect(in, er), QString());
        RunSortBat(er, {});
        EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("2004028(3).txt")});
    }

    // C 7 then B 5: C's first, none of the others.
    for (const QString& f : OutputFiles()) QFile::remove(outDir_ + f);
    // C's 7 and B's 5 pass the count together, so A is not used although it has 12.
    RunAuthors(QStringLiteral("C B A"), 2009069);
    const groups::cMediaGroupA g = Read(outDir_ + QStringLiteral("2009069(12).txt"));
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(g.Author(i), i <= 7 ? QStringLiteral("C") : QStringLiteral("B"));
}

// The first yield sets the stop flag, which the run reads through the pointer, so the flag must
// live as long as the run. The issue in hand is written, its progress is not reported, and the
// status is the plain end text; the note about stopping is added by the window.
TEST_F(SortBatEngineTest, EscFinishesTheIssueInHand) {
    for (const int32_t issue : {2004028, 2009069, 2013017})
        WriteMedia(issue, QStringLiteral("m.txt"), Numbered(3, k2048));
    const int32_t before = model::CurrentIssueIndex();
    bool stop = false;
    std::vector<int32_t> progress;
    SortBatHooks hooks;
    hooks.stop = &stop;
    hooks.yield = [&] { stop = true; };
    hooks.progress = [&](int32_t d) { progress.push_back(d); };
    const SortBatResult res = RunSorting(Sorting({2004028, 2009069, 2013017}), hooks);
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, QStringLiteral("批量媒体排序选取完毕。"));
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("2004028-500wan2048比拼(3).txt")});
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(model::CurrentIssueIndex(), before);
}

// An issue without media is passed over without a failure: 2004028 has none and leaves no file.
// The later parts deal with a failing write, an overflow in the check and a kind that is no valid
// expression.
TEST_F(SortBatEngineTest, KindsWithSlashAndFailures) {
    WriteMedia(2009069, QStringLiteral("m.txt"), Numbered(3, QStringLiteral("a/b")));
    WriteMedia(2013017, QStringLiteral("m.txt"), Numbered(3, QStringLiteral("a/b")));
    SortSelectInput in = Sorting({2004028, 2009069, 2013017});
    in.kindText = QStringLiteral("a/b");
    SortBatResult res = RunSorting(in);
    EXPECT_FALSE(res.failed);
    EXPECT_EQ(OutputFiles(),
              (QStringList{QStringLiteral("2009069-a_b(3).txt"), QStringLiteral("2013017-a_b(3).txt")}));

    // A write that fails ends the run with its own text; earlier files stay, the current
    // issue comes back.
    const int32_t before = model::CurrentIssueIndex();
    const QString sub = outDir_ + QStringLiteral("sub");
    in.outputText = sub;
    SortBatRequest r;
    ASSERT_EQ(CheckSortSelect(in, r), QString());
    SortBatHooks hooks;
    // Called before the issue is written. By then 2009069 has been through the folder; putting a
    // plain file in the folder's place makes the write for 2013017 fail.
    hooks.issueStarted = [&](int32_t issue) {
        if (issue == 2013017) {  // the folder goes away under the run
            QDir(sub).removeRecursively();
            QFile blocker(sub);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
    };
    res = RunSortBat(r, hooks);
    EXPECT_TRUE(res.failed);
    EXPECT_NE(res.status, QStringLiteral("批量媒体排序选取完毕。"));
    EXPECT_EQ(res.status, QStringLiteral("无法写入文件：") + sub +
                              QStringLiteral("/2013017-a_b(3).txt（路径中有一段不是文件夹）"));
    EXPECT_EQ(model::CurrentIssueIndex(), before);

    // A count too large for a Long fails as an overflow.
    in.outputText = outDir_;
    in.frontText = QStringLiteral("3000000000");
    // 3000000000 is above 2147483647, the largest Long, so the check throws and no run begins.
    EXPECT_THROW(CheckSortSelect(in, r), vb::Error);

    // A kind that is no valid expression matches nothing.
    for (const QString& f : OutputFiles()) QFile::remove(outDir_ + f);
    // Put back to a valid count, or the check would throw before the kind is tried.
    in.frontText = QStringLiteral("300");
    in.kindText = QStringLiteral("a[");
    res = RunSorting(in);
    EXPECT_FALSE(res.failed);
    EXPECT_TRUE(OutputFiles().isEmpty());
}

// A missing file gives the default kinds. Loading drops empty lines and exact repeats but keeps x
// and X apart; saving an empty list deletes the file, so the defaults come back at the next load.
TEST_F(SortBatEngineTest, KindListSideFile) {
    const QString path = outDir_ + QStringLiteral("kinds.lst");
    EXPECT_EQ(LoadMediaKinds(path), DefaultMediaKinds());
    ASSERT_TRUE(text::writeLinesAtomic(
        path, {QStringLiteral("x"), QString(), QStringLiteral("X"), QStringLiteral("x")}));
    EXPECT_EQ(LoadMediaKinds(path), (QStringList{QStringLiteral("x"), QStringLiteral("X")}));
    ASSERT_TRUE(SaveMediaKinds({QStringLiteral("k1"), QStringLiteral("k2")}, path));
    EXPECT_EQ(LoadMediaKinds(path), (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
    ASSERT_TRUE(SaveMediaKinds({}, path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace test_sort_bat_engine
