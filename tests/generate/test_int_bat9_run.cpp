#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "IssueRunFixture.h"
#include "generate/BetCountIndex.h"
#include "generate/IntBat9Run.h"
#include "generate/RunSupport.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbRnd.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "workset/save/NameTemplate.h"

namespace test_int_bat9_run {

using generate::IntBat9Controls;
using generate::IntBat9Hooks;
using generate::IntBat9Kind;
using generate::IntBat9Result;

constexpr int32_t kIssueA = issue_run_fixture::kRunIssueA;
constexpr int32_t kIssueB = issue_run_fixture::kRunIssueB;

// Masks of one media line written in the plain form: matches joined by "-", "?" for none.
std::vector<QString> itemsOf(const QString& line) {
    const QStringList f = line.split(QLatin1Char('\t'));
    std::vector<QString> out;
    for (const QString& m : f.last().split(QLatin1Char('-'))) out.push_back(m);
    return out;
}

class IntBat9RunTest : public issue_run_fixture::IssueRunFixture {
protected:
    // Odds of two issues; the first has a vote file too.
    void SetUp() override { SetUpIssues(testing_support::kIssueOdds, testing_support::kIssueVotes, 12345); }

    // Folder mode, odds, any 7 matches, layout 96[1,5,1], 2 groups of 5, issue A.
    IntBat9Controls controls(std::vector<int32_t> issues = {kIssueA}) {
        IntBat9Controls c;
        c.output = out_.path();
        c.gamesText = QStringLiteral("7");
        c.issueSet = [issues] { return issues; };
        c.groupText = QStringLiteral("2");
        c.countText = QStringLiteral("5");
        c.mediaText = QStringLiteral("96[1,5,1]");
        c.gamesCount = 7;
        c.fileName = [](const QString& t, const QString& b, int32_t i, const QString& s, int32_t n,
                        const QString& g) { return wssave::FileName2ConvertIntBat9(t, b, i, s, n, g); };
        return c;
    }
    IntBat9Hooks hooks() {
        IntBat9Hooks h;
        h.status = [this](const QString& t) { panel_ = t; };
        h.stop = &stop_;
        h.busy = &busy_;
        return h;
    }
    QStringList filesIn(const QString& dir) const {
        QStringList l = QDir(dir).entryList(QDir::Files, QDir::Name);
        return l;
    }
};

TEST_F(IntBat9RunTest, ChecksRefuseWithTheirTextsAndWriteNothing) {
    const IntBat9Kind all[4] = {IntBat9Kind::Batch, IntBat9Kind::OneGroup, IntBat9Kind::ByTask,
                                IntBat9Kind::Merged};
    // The game count, in every kind and mode.
    for (const IntBat9Kind kind : all)
        for (int mode = 0; mode < 4; ++mode)
            for (const char* games : {"0", "15", "", "ab"}) {
                IntBat9Controls c = controls();
                c.gamesMode = mode;
                c.games[0] = true;
                c.gamesText = QString::fromLatin1(games);
                const IntBat9Result r = generate::RunIntBat9(kind, c, 0, hooks());
                EXPECT_TRUE(r.refused);
                EXPECT_EQ(panel_, QStringLiteral("任选场次设置错误。")) << int(kind) << mode << games;
            }
    struct Case {
        IntBat9Kind kind;
        std::function<void(IntBat9Controls&)> set;
        QString message;
    };
    const std::vector<Case> cases = {
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.gamesMode = 2; }, "尚未勾选场次，无法生成。"},
        {IntBat9Kind::Merged, [](IntBat9Controls& c) { c.gamesMode = 3; }, "尚未勾选场次，无法生成。"},
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.countText = "0"; },
         "每组条数/生成组数不能设置为零。"},
        {IntBat9Kind::OneGroup, [](IntBat9Controls& c) { c.countText = "0"; }, "每组条数不能设置为零。"},
        {IntBat9Kind::OneGroup, [](IntBat9Controls& c) { c.countText = "x"; }, "每组条数设置错误。"},
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.groupText = "x"; }, "生成组数/每组条数设置错误。"},
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.mediaText.clear(); }, "指定的媒体注数类型无效。"},
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.issueSet = {}; }, "尚未设定期次，或设置的期次有误。"},
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.output = ""; }, "媒体输出文件夹设置错误。"},
        {IntBat9Kind::Batch,
         [](IntBat9Controls& c) {
             c.disperse = true;
             c.disperseIndex = -1;
         },
         "离散化类型设置错误。"},
        {IntBat9Kind::ByTask, [](IntBat9Controls&) {}, "任务列表为空，或没有有效的任务，无法生成媒体。"},
        {IntBat9Kind::Merged, [](IntBat9Controls&) {}, "任务列表为空，或没有有效的任务，无法生成媒体。"},
        {IntBat9Kind::ByTask,
         [](IntBat9Controls& c) {
             c.tasks.AddRow(96, 2, true);
             c.groupText = "0";
         },
         "媒体生成组数不能设置为零。"},
        {IntBat9Kind::ByTask,
         [](IntBat9Controls& c) {
             c.tasks.AddRow(96, 2, true);
             c.groupText = "x";
         },
         "生成组数设置错误。"},
        {IntBat9Kind::Merged,
         [](IntBat9Controls& c) {
             c.tasks.AddRow(96, 2, true);
             c.countText = "x";
         },
         "生成组数/每组条数设置错误。"},
        {IntBat9Kind::Merged, [](IntBat9Controls& c) { c.tasks.AddRow(96, 0, true); },
         "每组条数/生成组数不能设置为零。"},
        // A layout of 6 matches on 3 ticked boxes, the stake kind or a task.
        {IntBat9Kind::Batch,
         [](IntBat9Controls& c) {
             c.gamesMode = 2;
             c.games[0] = c.games[4] = c.games[8] = true;
         },
         generate::IntBat9LayoutTooLargeText()},
        {IntBat9Kind::Merged,
         [](IntBat9Controls& c) {
             c.tasks.AddRow(96, 2, true);
             c.gamesMode = 1;
             c.games[0] = c.games[1] = c.games[2] = true;
         },
         generate::IntBat9LayoutTooLargeText()},
        // Mode 0 with a stake kind beyond cboGames.
        {IntBat9Kind::Batch, [](IntBat9Controls& c) { c.gamesText = "5"; },
         generate::IntBat9LayoutTooLargeText()},
        {IntBat9Kind::Batch,
         [](IntBat9Controls& c) {
             c.basis = 2;
             c.classPattern = "([";
         },
         generate::IntBat9BadClassText()},
    };
    for (const Case& k : cases) {
        IntBat9Controls c = controls();
        k.set(c);
        panel_.clear();
        const IntBat9Result r = generate::RunIntBat9(k.kind, c, 0, hooks());
        EXPECT_TRUE(r.refused) << k.message.toStdString();
        EXPECT_EQ(panel_, k.message);
        EXPECT_FALSE(busy_);
    }
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // Merged ignores txtCount only as a number; task by task goes ahead without one.
    IntBat9Controls c = controls();
    c.tasks.AddRow(8, 1, true);
    c.countText = "x";
    c.groupText = "1";
    EXPECT_FALSE(generate::RunIntBat9(IntBat9Kind::ByTask, c, 0, hooks()).refused);
    // Merged asks only that txtCount be a number: a negative or a huge one goes ahead.
    for (const char* count : {"-3", "99999999999"}) {
        c.countText = QString::fromLatin1(count);
        const IntBat9Result r = generate::RunIntBat9(IntBat9Kind::Merged, c, 0, hooks());
        EXPECT_FALSE(r.refused) << count << " " << panel_.toStdString();
        EXPECT_EQ(r.files, 1) << count;
    }
}

// A group or media count beyond a Long is a number: its whole value overflows and the run ends
// through its error exit, writing nothing; a repetition count beyond a Long runs nothing and
// says the overflow.
TEST_F(IntBat9RunTest, CountsBeyondALongEndThroughTheErrorExit) {
    struct Case {
        IntBat9Kind kind;
        const char *group, *count;
    };
    const Case cases[] = {
        {IntBat9Kind::Batch, "99999999999", "5"},  {IntBat9Kind::Batch, "1", "99999999999"},
        {IntBat9Kind::Batch, "1", "-99999999999"}, {IntBat9Kind::OneGroup, "1", "99999999999"},
        {IntBat9Kind::ByTask, "99999999999", "5"}, {IntBat9Kind::Merged, "99999999999", "5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.group) + " / " + k.count + " kind " + std::to_string(int(k.kind)));
        IntBat9Controls c = controls();
        c.tasks.AddRow(8, 1, true);
        c.groupText = QString::fromLatin1(k.group);
        c.countText = QString::fromLatin1(k.count);
        const IntBat9Result r = generate::RunIntBat9(k.kind, c, 0, hooks());
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(panel_, generate::BatchGenFailedText(vb::standardDescription(6)));
        EXPECT_FALSE(busy_);
    }
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    int32_t runNo = 7;
    IntBat9Controls c = controls();
    for (const char* times : {"99999999999", "-99999999999"}) {
        c.timesText = QString::fromLatin1(times);
        const generate::IntBat9Repeat rep = generate::RepeatIntBat9(
            IntBat9Kind::Batch, [&] { return c; }, runNo, hooks());
        EXPECT_EQ(rep.runs, 0) << times;
        EXPECT_EQ(panel_, vb::standardDescription(6)) << times;
    }
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The products and sums the run forms from its counts are Longs: media per group times groups
// (and the sum of the task counts of the merged run), the progress maximum over the issues, and
// the serial width of each task of the task-by-task run. Beyond a Long the run ends through the
// error exit before anything is drawn or written.
TEST_F(IntBat9RunTest, ProductsOfTheCountsBeyondALongEndThroughTheErrorExit) {
    struct Case {
        const char* what;
        IntBat9Kind kind;
        const char *group, *count;
        std::vector<int32_t> taskCounts;
        std::vector<int32_t> issues;
    };
    const std::vector<Case> cases = {
        {"items x groups", IntBat9Kind::Batch, "100000", "100000", {}, {kIssueA}},
        {"issues x total", IntBat9Kind::Batch, "1100000000", "1", {}, {kIssueA, kIssueB}},
        // The sum comes first: with no group it still overflows.
        {"sum of the task counts", IntBat9Kind::Merged, "0", "1", {2000000000, 2000000000}, {kIssueA}},
        {"groups x sum", IntBat9Kind::Merged, "50000", "1", {50000}, {kIssueA}},
        {"issues x groups (merged)", IntBat9Kind::Merged, "1100000000", "1", {1}, {kIssueA, kIssueB}},
        {"issues x groups x tasks", IntBat9Kind::ByTask, "1100000000", "1", {1}, {kIssueA, kIssueB}},
        {"media count x groups of a task", IntBat9Kind::ByTask, "50000", "1", {50000}, {kIssueA}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        IntBat9Controls c = controls(k.issues);
        for (int32_t n : k.taskCounts) c.tasks.AddRow(8, n, true);
        c.groupText = QString::fromLatin1(k.group);
        c.countText = QString::fromLatin1(k.count);
        bool started = false;
        IntBat9Hooks h = hooks();
        h.startProgress = [&](int32_t, const QString&) { started = true; };
        h.setProgress = [this](int32_t) { stop_ = true; };  // a run that does draw ends at once
        stop_ = false;
        const IntBat9Result r = generate::RunIntBat9(k.kind, c, 0, h);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(panel_, generate::BatchGenFailedText(vb::standardDescription(6)));
        EXPECT_FALSE(busy_);
        if (k.kind != IntBat9Kind::ByTask) EXPECT_FALSE(started);
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
    stop_ = false;
}

TEST_F(IntBat9RunTest, MatchModesFillTheChosenMatches) {
    // Mode 2, boxes 1, 5, 9, layout 2[0,1,2... ] one double on three matches.
    IntBat9Controls c = controls();
    c.gamesMode = 2;
    c.games[0] = c.games[4] = c.games[8] = true;
    c.mediaText = QStringLiteral("2[2,1,0]");
    c.groupText = "1";
    c.countText = "20";
    ASSERT_EQ(generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks()).media, 20) << panel_.toStdString();
    const QStringList l2 = lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率2_1(20).txt"));
    ASSERT_EQ(l2.size(), 20);
    for (const QString& line : l2) {
        const std::vector<QString> m = itemsOf(line);
        ASSERT_EQ(m.size(), 14u);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(m[size_t(i)] == QStringLiteral("?"), i != 0 && i != 4 && i != 8) << line.toStdString();
        EXPECT_EQ(line.split('\t')[0], QStringLiteral("任N场智能媒体"));
    }
    // Mode 1, the first box: the match with the lowest first-choice odds (match 11, 1.36).
    c.gamesMode = 1;
    c.games = {};
    c.games[0] = true;
    c.mediaText = QStringLiteral("1[1,0,0]");
    c.countText = "2";
    ASSERT_EQ(generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks()).media, 2) << panel_.toStdString();
    for (const QString& line : lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_1(2).txt"))) {
        const std::vector<QString> m = itemsOf(line);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(m[size_t(i)] != QStringLiteral("?"), i == 10) << line.toStdString();
    }
    // Mode 0, N 9, T 2, D 3 (72): 2 triples, 3 doubles, 4 singles, 5 empty, positions varying.
    c = controls();
    c.gamesText = "9";
    c.mediaText = QStringLiteral("72[4,3,2]");
    c.groupText = "1";
    c.countText = "30";
    ASSERT_EQ(generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks()).media, 30) << panel_.toStdString();
    QSet<QString> emptyPatterns;
    for (const QString& line : lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率72_1(30).txt"))) {
        int len[4] = {0, 0, 0, 0};
        QString pattern;
        for (const QString& m : itemsOf(line)) {
            ++len[m == QStringLiteral("?") ? 0 : m.size()];
            pattern += m == QStringLiteral("?") ? '0' : '1';
        }
        EXPECT_EQ(len[3], 2);
        EXPECT_EQ(len[2], 3);
        EXPECT_EQ(len[1], 4);
        EXPECT_EQ(len[0], 5);
        emptyPatterns.insert(pattern);
    }
    EXPECT_GT(emptyPatterns.size(), 1);
}

TEST_F(IntBat9RunTest, GroupsSerialsNamesUniquenessAndTheCurrentIssue) {
    model::setCurrentIssueIndex(1);
    IntBat9Controls c = controls({kIssueA, 2001001, kIssueB});
    IntBat9Hooks h = hooks();
    QStringList progressTexts;
    h.progressText = [&](const QString& t) { progressTexts << t; };
    const IntBat9Result r = generate::RunIntBat9(IntBat9Kind::Batch, c, 0, h);
    EXPECT_EQ(r.files, 4);
    EXPECT_EQ(r.media, 20);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_FALSE(busy_);
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。以下期次不在期次列表中，已跳过：2001001。"));
    EXPECT_EQ(progressTexts.last(), QStringLiteral("生成完毕。"));
    EXPECT_FALSE(QDir(out_.path() + QStringLiteral("/toto-2001001")).exists());
    QSet<QString> media;
    for (const int32_t issue : {kIssueA, kIssueB}) {
        EXPECT_EQ(filesIn(issueDir(issue)),
                  QStringList({"智能媒体_赔率96_1(5).txt", "智能媒体_赔率96_2(5).txt"}));
        QStringList authors;
        for (const QString& f : filesIn(issueDir(issue)))
            for (const QString& line : lines(issueDir(issue) + f)) {
                authors << line.split('\t')[1];
                media.insert(line.split('\t')[2]);
            }
        QStringList expected;
        for (int i = 1; i <= 10; ++i)
            expected << QStringLiteral("赔率虚拟[96]_%1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(authors, expected);
    }
    EXPECT_EQ(media.size(), 20);

    // A fixed seed gives identical files.
    QTemporaryDir again;
    c.output = again.path();
    vb::globalRnd().setSeed(12345);
    generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks());
    for (const int32_t issue : {kIssueA, kIssueB})
        for (const QString& f : filesIn(issueDir(issue))) {
            const QString other = again.path() + QStringLiteral("/toto-") + QString::number(issue) + '/' + f;
            EXPECT_EQ(lines(other), lines(issueDir(issue) + f)) << f.toStdString();
        }
}

TEST_F(IntBat9RunTest, OutputNamesOfTemplateAndFolderModes) {
    IntBat9Controls c = controls();
    c.extension = QStringLiteral(".zsm");
    c.output = QStringLiteral("/out/<期号>_<依据>_<注数>_<条数>_<组号>.txt");
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::Batch, c, kIssueA, 0, "96", 1000, "01"),
              QStringLiteral("/out/2009069_赔率_96_1000_01.zsm"));
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::OneGroup, c, kIssueA, 0, "96", 1000, ""),
              QStringLiteral("/out/2009069_赔率_96_1000.zsm"));
    c.output = QStringLiteral("/out/<期号>-<注数>-Q<次序>-<组号>.txt");
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::Merged, c, kIssueA, 2, "", 5, "1"),
              QStringLiteral("/out/2009069-任务表-Q2-1.zsm"));
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::ByTask, c, kIssueA, 0, "8", 3, "1"),
              QStringLiteral("/out/2009069-8-Q<次序>-1.zsm"));
    c.extension = QStringLiteral(".txt");
    c.output = QStringLiteral("/足彩媒体/");
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::Batch, c, kIssueA, 0, "96", 1000, "01"),
              QStringLiteral("/足彩媒体/toto-2009069/智能媒体_赔率96_01(1000).txt"));
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::OneGroup, c, kIssueA, 0, "96", 1000, ""),
              QStringLiteral("/足彩媒体/2009069-96-1000.txt"));
    c.output = QStringLiteral("/out");
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::ByTask, c, kIssueA, 0, "96", 2, "01"),
              QStringLiteral("/out/toto-2009069/智能媒体_赔率_96_01(2).txt"));
    EXPECT_EQ(generate::IntBat9Path(IntBat9Kind::Merged, c, kIssueA, 0, "", 20, "01"),
              QStringLiteral("/out/toto-2009069/智能媒体_赔率_01(20).txt"));

    // One group per issue writes in the output folder itself; a template loses "_<组号>".
    c = controls({kIssueA, kIssueB});
    EXPECT_EQ(generate::RunIntBat9(IntBat9Kind::OneGroup, c, 0, hooks()).files, 2);
    EXPECT_TRUE(QFileInfo::exists(out_.path() + QStringLiteral("/2009069-96-5.txt")));
    EXPECT_TRUE(QFileInfo::exists(out_.path() + QStringLiteral("/2009070-96-5.txt")));
    c.output = out_.path() + QStringLiteral("/t/<期号>_<条数>_<组号>.txt");
    c.basis = 1;
    generate::RunIntBat9(IntBat9Kind::OneGroup, c, 0, hooks());
    EXPECT_EQ(filesIn(out_.path() + QStringLiteral("/t")), QStringList({"2009069_5.txt"}));  // B has no votes
    const QStringList l = lines(out_.path() + QStringLiteral("/t/2009069_5.txt"));
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0].split('\t')[1], QStringLiteral("投票虚拟[96]_1"));
}

TEST_F(IntBat9RunTest, RepetitionsNumberTheirFiles) {
    int32_t runNo = 0;
    IntBat9Controls c = controls();
    c.output = out_.path() + QStringLiteral("/<期号>_Q<次序>_<组号>.txt");
    c.groupText = "1";
    c.countText = "2";
    c.timesText = "3";
    int reads = 0;
    const auto read = [&] {
        ++reads;
        return c;
    };
    generate::IntBat9Repeat rep = generate::RepeatIntBat9(IntBat9Kind::Batch, read, runNo, hooks());
    EXPECT_EQ(rep.runs, 3);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(runNo, 3);
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕，总计执行：3次。"));
    EXPECT_EQ(filesIn(out_.path()),
              QStringList({"2009069_Q1_1.txt", "2009069_Q2_1.txt", "2009069_Q3_1.txt"}));

    // Zero runs nothing; an empty count runs once with the token kept.
    c.timesText = "0";
    c.output = out_.path() + QStringLiteral("/z/<期号>_Q<次序>.txt");
    rep = generate::RepeatIntBat9(IntBat9Kind::Batch, read, runNo, hooks());
    EXPECT_EQ(rep.runs, 0);
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕，总计执行：0次。"));
    EXPECT_FALSE(QDir(out_.path() + QStringLiteral("/z")).exists());
    c.timesText = "";
    rep = generate::RepeatIntBat9(IntBat9Kind::Batch, read, runNo, hooks());
    EXPECT_EQ(runNo, 0);
    EXPECT_EQ(filesIn(out_.path() + QStringLiteral("/z")), QStringList({"2009069_Q<次序>.txt"}));

    // Esc ends the repetition under way only: the next one starts afresh.
    {
        QTemporaryDir other;
        IntBat9Controls e = controls();
        e.output = other.path() + QStringLiteral("/<期号>_Q<次序>_<组号>.txt");
        e.timesText = "2";
        IntBat9Hooks h = hooks();
        int turns = 0;
        h.yield = [&] {
            if (++turns == 1) stop_ = true;  // Esc at the first media of the first run
        };
        rep = generate::RepeatIntBat9(
            IntBat9Kind::Batch, [&] { return e; }, runNo, h);
        EXPECT_EQ(rep.runs, 2);
        EXPECT_TRUE(rep.stopped);
        EXPECT_EQ(filesIn(other.path()),
                  QStringList({"2009069_Q1_1.txt", "2009069_Q2_1.txt", "2009069_Q2_2.txt"}));
        EXPECT_EQ(lines(other.path() + QStringLiteral("/2009069_Q2_2.txt")).size(), 5);
        stop_ = false;
    }

    // Repetitions that a check refuses while others run are counted in the final text, which
    // says why (each reason once). When every repetition is refused, nothing ran: the text says
    // only why.
    c.timesText = "2";
    c.countText = "0";
    rep = generate::RepeatIntBat9(IntBat9Kind::Batch, read, runNo, hooks());
    EXPECT_EQ(rep.failedRuns, 2);
    EXPECT_EQ(panel_, QStringLiteral("每组条数/生成组数不能设置为零。"));
    {
        QTemporaryDir other;
        IntBat9Controls e = controls();
        e.output = other.path() + QStringLiteral("/<期号>_Q<次序>_<组号>.txt");
        e.timesText = "3";
        int n = 0;
        rep = generate::RepeatIntBat9(
            IntBat9Kind::Batch,
            [&] {
                IntBat9Controls now = e;
                if (++n == 2) now.issueSet = [] { return std::vector<int32_t>{}; };
                return now;
            },
            runNo, hooks());
        EXPECT_EQ(rep.failedRuns, 1);
        EXPECT_EQ(
            panel_,
            QStringLiteral(
                "批量智能媒体生成完毕，总计执行：3次。其中1次未能完成：尚未设定期次，或设置的期次有误。"));
        EXPECT_EQ(filesIn(other.path()), QStringList({"2009069_Q1_1.txt", "2009069_Q1_2.txt",
                                                      "2009069_Q3_1.txt", "2009069_Q3_2.txt"}));
    }
    c.issueSet = [] { return std::vector<int32_t>{}; };
    c.countText = "2";
    rep = generate::RepeatIntBat9(IntBat9Kind::Batch, read, runNo, hooks());
    EXPECT_EQ(rep.failedRuns, 2);
    EXPECT_EQ(panel_, QStringLiteral("尚未设定期次，或设置的期次有误。"));

    // Writes that fail name their file, one per repetition: the text gives the first three,
    // each closed with its full stop.
    {
        QTemporaryDir other;
        const QString blocker = other.path() + QStringLiteral("/blocker");
        QFile plain(blocker);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        IntBat9Controls e = controls();
        e.output = blocker + QStringLiteral("/<期号>_Q<次序>_<组号>.txt");
        e.timesText = "5";
        rep = generate::RepeatIntBat9(
            IntBat9Kind::Batch, [&] { return e; }, runNo, hooks());
        EXPECT_EQ(rep.failedRuns, 5);
        const QString head = QStringLiteral("批量智能媒体生成完毕，总计执行：5次。其中5次未能完成：");
        ASSERT_TRUE(panel_.startsWith(head)) << panel_.toStdString();
        const QStringList said = panel_.mid(head.size()).split(QChar(u'。'), Qt::SkipEmptyParts);
        EXPECT_EQ(said.size(), 3) << panel_.toStdString();
        for (const QString& r : said)
            EXPECT_TRUE(r.startsWith(QStringLiteral("批量智能媒体生成失败："))) << r.toStdString();
        EXPECT_TRUE(panel_.endsWith(QChar(u'。'))) << panel_.toStdString();
    }
}

TEST_F(IntBat9RunTest, TaskRunsByTaskAndMerged) {
    IntBat9Controls c = controls();
    c.tasks.AddRow(96, 2, true);
    c.tasks.AddRow(4, 9, false);
    c.tasks.AddRow(8, 3, true);
    const IntBat9Result byTask = generate::RunIntBat9(IntBat9Kind::ByTask, c, 0, hooks());
    EXPECT_EQ(byTask.files, 4);
    EXPECT_EQ(filesIn(issueDir(kIssueA)),
              QStringList({"智能媒体_赔率_8_1(3).txt", "智能媒体_赔率_8_2(3).txt",
                           "智能媒体_赔率_96_1(2).txt", "智能媒体_赔率_96_2(2).txt"}));
    const auto authors = [&](const QStringList& files) {
        QStringList a;
        for (const QString& f : files)
            for (const QString& line : lines(issueDir(kIssueA) + f)) a << line.split('\t')[1];
        return a;
    };
    EXPECT_EQ(authors({"智能媒体_赔率_96_1(2).txt", "智能媒体_赔率_96_2(2).txt"}),
              QStringList({"赔率虚拟[96]_1", "赔率虚拟[96]_2", "赔率虚拟[96]_3", "赔率虚拟[96]_4"}));
    EXPECT_EQ(authors({"智能媒体_赔率_8_1(3).txt", "智能媒体_赔率_8_2(3).txt"}),
              QStringList({"赔率虚拟[8]_1", "赔率虚拟[8]_2", "赔率虚拟[8]_3", "赔率虚拟[8]_4",
                           "赔率虚拟[8]_5", "赔率虚拟[8]_6"}));

    // Task by task yields after each group only: two tasks of two groups, two issues.
    {
        QTemporaryDir other;
        IntBat9Controls two = c;
        two.output = other.path();
        two.issueSet = [] { return std::vector<int32_t>{kIssueA, kIssueB}; };
        IntBat9Hooks h = hooks();
        int turns = 0;
        h.yield = [&] { ++turns; };
        EXPECT_EQ(generate::RunIntBat9(IntBat9Kind::ByTask, two, 0, h).files, 8);
        EXPECT_EQ(turns, 8);
    }

    QDir(issueDir(kIssueA)).removeRecursively();
    const IntBat9Result merged = generate::RunIntBat9(IntBat9Kind::Merged, c, 0, hooks());
    EXPECT_EQ(merged.files, 2);
    EXPECT_EQ(filesIn(issueDir(kIssueA)), QStringList({"智能媒体_赔率_1(5).txt", "智能媒体_赔率_2(5).txt"}));
    EXPECT_EQ(authors({"智能媒体_赔率_1(5).txt"}),
              QStringList({"赔率虚拟[96]_01", "赔率虚拟[96]_02", "赔率虚拟[8]_03", "赔率虚拟[8]_04",
                           "赔率虚拟[8]_05"}));
    EXPECT_EQ(authors({"智能媒体_赔率_2(5).txt"}),
              QStringList({"赔率虚拟[96]_06", "赔率虚拟[96]_07", "赔率虚拟[8]_08", "赔率虚拟[8]_09",
                           "赔率虚拟[8]_10"}));

    // Merged names carry "任务表" for the stake count.
    c.output = out_.path() + QStringLiteral("/m/<期号>_<注数>_<组号>.txt");
    generate::RunIntBat9(IntBat9Kind::Merged, c, 0, hooks());
    EXPECT_EQ(filesIn(out_.path() + QStringLiteral("/m")),
              QStringList({"2009069_任务表_1.txt", "2009069_任务表_2.txt"}));
}

TEST_F(IntBat9RunTest, EscWritesTheMediaDrawnAndNothingAfter) {
    IntBat9Controls c = controls({kIssueA, kIssueB});
    c.groupText = "3";
    c.countText = "2000";
    IntBat9Hooks h = hooks();
    int turns = 0;
    // Yields come at the 1st and 1025th media: Esc at the second.
    h.yield = [&] {
        if (++turns == 2) stop_ = true;
    };
    const IntBat9Result r = generate::RunIntBat9(IntBat9Kind::Batch, c, 0, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.files, 1);
    EXPECT_EQ(filesIn(issueDir(kIssueA)), QStringList({"智能媒体_赔率96_1(2000).txt"}));
    EXPECT_EQ(lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率96_1(2000).txt")).size(), 1025);
    EXPECT_FALSE(QDir(issueDir(kIssueB)).exists());
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。"));

    // Merged: the stop after the first task writes that task's media.
    QDir(issueDir(kIssueA)).removeRecursively();
    stop_ = false;
    c.tasks.AddRow(96, 2, true);
    c.tasks.AddRow(8, 3, true);
    turns = 0;
    h.yield = [&] {
        if (++turns == 1) stop_ = true;
    };
    generate::RunIntBat9(IntBat9Kind::Merged, c, 0, h);
    EXPECT_EQ(filesIn(issueDir(kIssueA)), QStringList({"智能媒体_赔率_1(5).txt"}));
    EXPECT_EQ(lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率_1(5).txt")).size(), 2);
}

// An item is given up only where the distance cannot be met; when every try of the unique draw
// meets a media the run holds, the last draw is taken (so media repeat once the distinct ones
// ran out). A repeated run names the given-up media of all its repetitions.
TEST_F(IntBat9RunTest, HopelessDrawsAreGivenUpAndCounted) {
    // Distance 5 on three chosen matches can be met by the first media only.
    IntBat9Controls c = controls();
    c.gamesMode = 2;
    c.games[0] = c.games[1] = c.games[2] = true;
    c.mediaText = QStringLiteral("1[3,0,0]");
    c.groupText = "1";
    c.countText = "4";
    c.disperse = true;
    c.disperseIndex = 4;
    const IntBat9Result r = generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks());
    EXPECT_EQ(r.media, 1);
    EXPECT_EQ(r.givenUp, 3);
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。有3条媒体无法满足离散度要求，已放弃。"));

    // Repeated: the end text counts the given-up media of every repetition.
    int32_t runNo = 0;
    c.timesText = "2";
    QDir(issueDir(kIssueA)).removeRecursively();
    const generate::IntBat9Repeat rep = generate::RepeatIntBat9(
        IntBat9Kind::Batch, [&] { return c; }, runNo, hooks());
    EXPECT_EQ(rep.runs, 2);
    EXPECT_EQ(panel_,
              QStringLiteral("批量智能媒体生成完毕，总计执行：2次。有6条媒体无法满足离散度要求，已放弃。"));

    // 27 distinct media of three single results, 40 asked for without a distance: every item
    // is drawn, the last 13 or more repeat media of the run.
    c.disperse = false;
    c.countText = "40";
    QDir(issueDir(kIssueA)).removeRecursively();
    const IntBat9Result all = generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks());
    EXPECT_EQ(all.media, 40);
    EXPECT_EQ(all.givenUp, 0);
    EXPECT_EQ(panel_, QStringLiteral("批量智能媒体生成完毕。"));
    const QStringList written = lines(issueDir(kIssueA) + QStringLiteral("智能媒体_赔率1_1(40).txt"));
    EXPECT_EQ(written.size(), 40);
    QSet<QString> seen;
    for (const QString& line : written) seen.insert(line.split('\t')[2]);
    EXPECT_LE(seen.size(), 27);
    EXPECT_GE(seen.size(), 20);  // repeats come only once the distinct media thin out
}

TEST_F(IntBat9RunTest, StakeDistributionOfTheIssueMediaOfTheClass) {
    // Three media of class "甲" on "3" everywhere, three of "乙" on "0".
    groups::cMediaGroupA g;
    model::MaskItems three{}, zero{};
    three.fill(1);
    zero.fill(4);
    for (int i = 0; i < 3; ++i) g.AddItems(three, 1, QStringLiteral("甲"), QStringLiteral("a"));
    for (int i = 0; i < 3; ++i) g.AddItems(zero, 1, QStringLiteral("乙"), QStringLiteral("b"));
    const QString dir = app::IssueFolder(kIssueA);
    ASSERT_TRUE(text::writeTextAtomic(dir + QStringLiteral("m.txt"), g.MediaText(0)));
    const auto share = [&](const QString& pattern, const QString& result) {
        QDir(issueDir(kIssueA)).removeRecursively();
        IntBat9Controls c = controls();
        c.basis = 2;
        c.classPattern = pattern;
        c.gamesText = "14";
        c.mediaText = QStringLiteral("1[14,0,0]");
        c.groupText = "1";
        c.countText = "60";
        generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks());
        const QStringList l = lines(issueDir(kIssueA) + QStringLiteral("智能媒体_注码1_1(60).txt"));
        EXPECT_EQ(l.value(0).split('\t').value(1), QStringLiteral("注码虚拟[1]_01"));
        int hits = 0, all = 0;
        for (const QString& line : l)
            for (const QString& m : itemsOf(line)) {
                ++all;
                hits += m == result;
            }
        return all ? double(hits) / all : 0.0;
    };
    // 4/6 of the share on the class's result (one added to every sum, as one is empty).
    EXPECT_GT(share(QStringLiteral("甲"), QStringLiteral("3")), 0.55);
    EXPECT_GT(share(QStringLiteral("乙"), QStringLiteral("0")), 0.55);
    // The pattern is read in the loader's dialect: "\u7532" is 甲 there.
    EXPECT_GT(share(QStringLiteral("\\u7532"), QStringLiteral("3")), 0.55) << panel_.toStdString();
}

TEST_F(IntBat9RunTest, AFailedWriteIsReportedAsAFailure) {
    model::setCurrentIssueIndex(1);
    IntBat9Controls c = controls({kIssueA, kIssueB});
    QFile blocker(out_.path() + QStringLiteral("/toto-2009069"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const IntBat9Result r = generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks());
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(panel_.startsWith(QStringLiteral("批量智能媒体生成失败："))) << panel_.toStdString();
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_FALSE(busy_);
    EXPECT_FALSE(QDir(issueDir(kIssueB)).exists());
    // A run refuses to start while another is under way.
    busy_ = true;
    panel_.clear();
    EXPECT_TRUE(generate::RunIntBat9(IntBat9Kind::Batch, controls(), 0, hooks()).refused);
    EXPECT_TRUE(panel_.isEmpty());
}

// A folder that cannot be made (a read-only disk) is said with that reason: the output folder
// before the run starts, an issue folder where the run ends; never as a folder that does not
// exist.
TEST_F(IntBat9RunTest, AFolderThatCannotBeMadeIsSaidWithItsReason) {
    const QString readOnly = text::writeErrorReason(EROFS);
    {
        IntBat9Controls c = controls();
        c.output = out_.path() + QStringLiteral("/new");
        const testing_support::WriteErrorScope disk(text::WriteStage::MakeFolder, EROFS);
        EXPECT_TRUE(generate::RunIntBat9(IntBat9Kind::Batch, c, 0, hooks()).refused);
        EXPECT_EQ(panel_, QStringLiteral("媒体输出文件夹设置错误。") +
                              text::failedWriteText(QStringLiteral("无法建立文件夹"), c.output, readOnly));
    }
    {
        const testing_support::WriteErrorScope disk(text::WriteStage::MakeFolder, EROFS,
                                                    QStringLiteral("toto-"));
        const IntBat9Result r = generate::RunIntBat9(IntBat9Kind::Batch, controls(), 0, hooks());
        EXPECT_TRUE(r.failed);
        EXPECT_GE(disk.failed().size(), 1);
        EXPECT_TRUE(panel_.endsWith(QStringLiteral("（") + readOnly + QStringLiteral("）")))
            << panel_.toStdString();
        EXPECT_FALSE(panel_.contains(QStringLiteral("不存在"))) << panel_.toStdString();
    }
    EXPECT_FALSE(QDir(issueDir(kIssueA)).exists());
}

}  // namespace test_int_bat9_run
