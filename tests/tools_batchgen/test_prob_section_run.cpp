// The probability-section runs: separate and union groups, names, repeatability, the checks
// before a run, Esc, missing odds and a file that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "model/IssueArrays.h"
#include "model/IssueProbSequence.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "tools/batchgen/ProbSectionRun.h"

namespace test_prob_section_run {

using namespace batchgen;

namespace {

// Builds a record with odds for all 14 matches. No match has two equal odds, so the ranking of its
// outcomes is unambiguous, and the lowest odds sit in the first, second or third column depending
// on the match, so a mix-up of outcome and rank changes the positions the tests compute.
model::IssueRecord oddsRecord(int32_t issue) {
    model::IssueRecord r;
    r.Issue = issue;
    r.Odds.dim(14);
    const float rows[14][3] = {
        {1.50f, 3.50f, 6.00f}, {1.90f, 3.20f, 4.00f}, {2.10f, 3.10f, 3.40f}, {4.00f, 3.30f, 1.70f},
        {3.60f, 1.80f, 4.20f}, {2.60f, 3.00f, 2.30f}, {1.30f, 4.80f, 8.00f}, {5.20f, 3.90f, 1.55f},
        {2.90f, 2.20f, 3.30f}, {2.00f, 3.30f, 3.50f}, {3.10f, 3.40f, 2.05f}, {1.65f, 3.60f, 5.00f},
        {2.40f, 3.10f, 2.80f}, {3.80f, 2.15f, 3.00f},
    };
    // The table is written match by match, while Odds takes the outcome first and the match
    // second.
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = rows[m][k];
    // Derives the tables from the odds just filled in; positions() later reads OddsRanks from
    // them.
    model::CalcIssueArrays(r);
    return r;
}

// Issue 0 has odds; issue 1 has only votes; issue 2 has votes and odds that miss a match.
class ProbSectionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& t = model::IssueTable();
        // The issue table and the current index are shared by the whole process, so both are kept
        // here and put back in TearDown; otherwise these three records would leak into other
        // tests.
        saved_ = t;
        savedCurrent_ = model::CurrentIssueIndex();
        t.clear();
        t.push_back(oddsRecord(2026001));
        model::IssueRecord votes;
        votes.Issue = 2026002;
        votes.Votes.dim(14);
        for (int m = 0; m < 14; ++m) {
            votes.Votes(0, m) = 0.5f;
            votes.Votes(1, m) = 0.3f;
            votes.Votes(2, m) = 0.2f;
        }
        // As the main window leaves a record it switched to: the derived tables are sized even
        // without odds.
        model::CalcIssueArrays(votes);
        t.push_back(votes);
        // Issue 2: votes, and odds with one unreadable match.
        model::IssueRecord partial = oddsRecord(2026003);
        // Match 7 (index 6) loses all three odds, while the other 13 matches keep theirs.
        partial.Odds(0, 6) = partial.Odds(1, 6) = partial.Odds(2, 6) = 0.0f;
        partial.Votes = votes.Votes;
        // oddsRecord() has already derived the tables from complete odds; they are derived again
        // so that they reflect the missing match and the added votes.
        model::CalcIssueArrays(partial);
        t.push_back(partial);
        model::setCurrentIssueIndex(0);
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        model::IssueTable() = saved_;
        model::setCurrentIssueIndex(savedCurrent_);
    }

    // Takes section numbers from 1 to 20 as the file names show them and sets the flag one lower:
    // section 3 is sections[2]. The counts stay text, because reading them is part of what the run
    // is tested for. The "out" folder is not created here.
    ProbSectionControls controls(std::initializer_list<int> sections, const QString& group,
                                 const QString& size) const {
        ProbSectionControls c;
        c.output = dir_.path() + "/out";
        for (int s : sections) c.sections[size_t(s - 1)] = true;
        c.groupText = group;
        c.sizeText = size;
        return c;
    }
    // The hooks write into the fixture, and stop and busy point at its members, so a callback can
    // set stop_ in the middle of a run and a test can see whether busy_ was cleared afterwards.
    // yield and setProgress keep their defaults; tests that need them add their own.
    ProbSectionHooks hooks() {
        ProbSectionHooks h;
        h.status = [this](const QString& t) { statuses_ << t; };
        h.startProgress = [this](int32_t max, const QString&) { limit_ = max; };
        h.progressText = [this](const QString& t) { labels_ << t; };
        h.stop = &stop_;
        h.busy = &busy_;
        return h;
    }
    // A folder that does not exist gives an empty list, so a refused run and a run without output
    // look the same here.
    QStringList files(const QString& sub = "out") const {
        return QDir(dir_.path() + "/" + sub).entryList(QDir::Files, QDir::Name);
    }
    // The positions in the probability order of the bets of a file, in file order.
    static std::vector<int32_t> positions(const QString& path) {
        // Each bet is 16 bytes: 14 result characters and a line end. The outcomes 3, 1 and 0
        // become rows 0, 1 and 2 of OddsRanks, and the ranks form a base-3 number with the first
        // match as its highest digit. Rank 0 everywhere gives code 0; rank 2 in the last match
        // alone gives 2; rank 2 everywhere gives 4,782,968. ProbSequenceRank turns that code into
        // the place in the order.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // The ranks come from issue 0, whichever issue is current, so only files drawn for that
        // issue can be read back.
        const model::IssueRecord& r = model::IssueTable()[0];
        std::vector<int32_t> out;
        for (qsizetype at = 0; at + 16 <= all.size(); at += 16) {
            EXPECT_EQ(all.mid(at + 14, 2), QByteArray("\r\n"));
            int32_t code = 0;
            for (int m = 0; m < 14; ++m) {
                const char ch = all[at + m];
                const int o = ch == '3' ? 0 : ch == '1' ? 1 : 2;
                EXPECT_TRUE(ch == '3' || ch == '1' || ch == '0');
                code = code * 3 + r.OddsRanks(o, m);
            }
            out.push_back(model::ProbSequenceRank()[size_t(code)]);
        }
        return out;
    }

    QTemporaryDir dir_;
    std::vector<model::IssueRecord> saved_;
    int32_t savedCurrent_ = -1;
    QStringList statuses_, labels_;
    // Stays -1 until the run announces its progress range, which tells a missing call from a range
    // of 0.
    int32_t limit_ = -1;
    bool stop_ = false, busy_ = false;
};

}  // namespace

TEST_F(ProbSectionRunTest, SeparateRunWritesDistinctBetsOfEachSectionInPlaceOrder) {
    const ProbSectionResult r = RunProbSections(false, controls({1, 3}, "10", "100"), hooks());
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.stopped);
    EXPECT_FALSE(busy_);
    // Two sections of ten groups each: separate runs count every section's groups, 2 x 10 = 20.
    EXPECT_EQ(limit_, 20);
    EXPECT_EQ(r.files, 20);
    EXPECT_EQ(statuses_.last(), "批量单注智能媒体生成完毕。");
    const QStringList names = files();
    ASSERT_EQ(names.size(), 20);
    EXPECT_EQ(names.first(), "区间01第01组(100).txt");
    EXPECT_TRUE(names.contains("区间01第10组(100).txt"));
    EXPECT_TRUE(names.contains("区间03第01组(100).txt"));
    EXPECT_EQ(names.last(), "区间03第10组(100).txt");
    for (const QString& n : names) {
        const QString path = dir_.path() + "/out/" + n;
        // 100 bets of 16 bytes.
        EXPECT_EQ(QFileInfo(path).size(), 1600) << n.toStdString();
        const std::vector<int32_t> pos = positions(path);
        const int section = n.startsWith("区间01") ? 0 : 2;
        for (size_t i = 0; i < pos.size(); ++i) {
            // Dividing by the section length gives the section counted from 0: with 240,000 places
            // each, position 480,000 is the first of section 3 and gives 2.
            EXPECT_EQ(pos[i] / kProbSectionPlaces, section) << n.toStdString();
            if (i > 0) EXPECT_LT(pos[i - 1], pos[i]) << n.toStdString();  // ascending, so distinct
        }
    }
}

TEST_F(ProbSectionRunTest, AGroupLargeEnoughToDrawRepeatsStillHoldsDistinctBets) {
    // 5,000 bets of one section: the draws repeat bets many times over.
    const ProbSectionResult r = RunProbSections(false, controls({1}, "1", "5000"), hooks());
    EXPECT_FALSE(r.failed) << r.status.toStdString();
    ASSERT_EQ(files(), QStringList({"区间01第1组(5000).txt"}));
    const std::vector<int32_t> pos = positions(dir_.path() + "/out/区间01第1组(5000).txt");
    // Repeats have to be replaced by further draws, not just dropped. Even draws of 5,000 from
    // 240,000 places would collide in about 52 pairs, so a file that merely left them out would
    // fall short here.
    ASSERT_EQ(pos.size(), 5000u);
    for (size_t i = 1; i < pos.size(); ++i) EXPECT_LT(pos[i - 1], pos[i]);
    // The positions ascend, so the last one bounds them all.
    EXPECT_LT(pos.back(), kProbSectionPlaces);
}

TEST_F(ProbSectionRunTest, UnionRunPutsTheLowerSectionFirst) {
    const ProbSectionResult r = RunProbSections(true, controls({1, 3}, "10", "100"), hooks());
    // A union run fills each group from all chosen sections together, so ten groups give ten
    // files, not twenty.
    EXPECT_EQ(r.files, 10);
    EXPECT_EQ(limit_, 10);
    const QStringList names = files();
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names.first(), "区间合并_第01组(100).txt");
    EXPECT_EQ(names.last(), "区间合并_第10组(100).txt");
    bool sawBoth = false;
    for (const QString& n : names) {
        const std::vector<int32_t> pos = positions(dir_.path() + "/out/" + n);
        // Stops the test before front() and back() are used on an empty list.
        ASSERT_EQ(pos.size(), 100u);
        for (size_t i = 0; i < pos.size(); ++i) {
            const int s = pos[i] / kProbSectionPlaces;
            EXPECT_TRUE(s == 0 || s == 2);
            if (i > 0) EXPECT_LT(pos[i - 1], pos[i]);
        }
        // The positions ascend, so looking at both ends is enough to see whether a file mixes the
        // two sections. One such file suffices, since the split within a group is left to the
        // draw.
        sawBoth = sawBoth || (pos.front() / kProbSectionPlaces == 0 && pos.back() / kProbSectionPlaces == 2);
    }
    EXPECT_TRUE(sawBoth);
}

// The section is passed counting from 0 and shown from 1 in two digits, so 19 becomes 20; the
// group already counts from 1. Its width is that of the group count: 5 groups give "5", 12 give
// "03", 100 give "001". Union names leave the section out.
TEST(ProbSectionNames, GroupNumbersArePaddedToTheGroupCount) {
    struct Case {
        bool unionRun;
        int section, group, groups, size;
        const char* name;
    } cases[] = {
        {false, 0, 1, 10, 100, "区间01第01组(100).txt"},   {false, 19, 5, 5, 7, "区间20第5组(7).txt"},
        {false, 2, 1, 100, 9, "区间03第001组(9).txt"},     {true, 4, 100, 100, 9, "区间合并_第100组(9).txt"},
        {true, 0, 3, 12, 100, "区间合并_第03组(100).txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbSectionGroupPath("F/", c.unionRun, c.section, c.group, c.groups, c.size),
                  QString("F/") + QString::fromUtf8(c.name));
    EXPECT_EQ(ProbSectionBets(0), 240000);
    // The last section is shorter: 14 matches have 3^14 = 4,782,969 bets, and 19 sections of
    // 240,000 take 4,560,000 of them.
    EXPECT_EQ(ProbSectionBets(19), 222969);
}

TEST_F(ProbSectionRunTest, SameDataGivesIdenticalFilesAndTheOrderIsBuiltOncePerIssue) {
    // Detaches the stored order from any issue, so the first run must build it even if an earlier
    // test in this process already did so for the same index.
    model::setProbSequenceIssue(-1);
    ProbSectionControls c = controls({2}, "2", "50");
    const ProbSectionResult first = RunProbSections(false, c, hooks());
    EXPECT_TRUE(first.ordered);
    EXPECT_TRUE(labels_.contains("概率排序 ..."));
    // Both runs append to the same list; without clearing it, the first run's sorting label would
    // still be found after the second.
    labels_.clear();
    c.output = dir_.path() + "/again";
    const ProbSectionResult second = RunProbSections(false, c, hooks());
    EXPECT_FALSE(second.ordered);
    EXPECT_FALSE(labels_.contains("概率排序 ..."));
    for (const QString& n : files()) {
        QFile a(dir_.path() + "/out/" + n), b(dir_.path() + "/again/" + n);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << n.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    EXPECT_EQ(files("again").size(), 2);
    // Without the option the draws differ.
    c.same = false;
    c.output = dir_.path() + "/third";
    RunProbSections(false, c, hooks());
    QFile a(dir_.path() + "/out/区间02第1组(50).txt"), b(dir_.path() + "/third/区间02第1组(50).txt");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Two independent draws of 50 bets from 240,000 agree so rarely that equal files would mean
    // the same draw was repeated.
    EXPECT_NE(a.readAll(), b.readAll());
}

TEST_F(ProbSectionRunTest, ChecksBeforeTheRunRefuseWithTheirMessages) {
    // The first case lacks both a folder and a section and expects the folder message, which fixes
    // the order of these two checks.
    struct Case {
        bool unionRun;
        std::vector<int> sections;
        QString output, group, size, message;
    } cases[] = {
        {false, {}, "", "10", "100", "智能媒体输出目录设置错误。"},
        {false, {}, "out", "10", "100", "尚未勾选任何区间。"},
        {false, {1}, "out", "0", "100", "每组条数/生成组数不能设置为零。"},
        {false, {1}, "out", "1x", "100", "生成组数/每组条数设置错误。"},
    };
    for (const Case& k : cases) {
        ProbSectionControls c;
        // An empty folder text must stay empty; with the temporary path in front it would pass as
        // a valid folder.
        c.output = k.output.isEmpty() ? QString() : dir_.path() + "/" + k.output;
        for (int s : k.sections) c.sections[size_t(s - 1)] = true;
        c.groupText = k.group;
        c.sizeText = k.size;
        statuses_.clear();
        const ProbSectionResult r = RunProbSections(k.unionRun, c, hooks());
        EXPECT_TRUE(r.refused) << k.message.toStdString();
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.status, k.message);
        // value(0) gives an empty text when nothing was reported, so the comparison fails instead
        // of reading past the list.
        EXPECT_EQ(statuses_.value(0), k.message);
        EXPECT_FALSE(busy_);
    }
    EXPECT_TRUE(files().isEmpty());
    // A count beyond a Long is a number whose whole value overflows: the run fails, nothing
    // is written.
    const char* const overflowing[][2] = {{"99999999999", "10"}, {"1", "-99999999999"}};
    for (const auto& k : overflowing) {
        ProbSectionControls c;
        c.output = dir_.path() + "/out";
        c.sections[0] = true;
        c.groupText = QString::fromLatin1(k[0]);
        c.sizeText = QString::fromLatin1(k[1]);
        const ProbSectionResult r = RunProbSections(false, c, hooks());
        // Unlike the cases above, these end as failed and not as refused: the text passes as a
        // number and only its conversion overflows, which is error 6.
        EXPECT_TRUE(r.failed) << k[0] << " " << k[1];
        EXPECT_EQ(r.status, ProbSectionFailedText(vb::standardDescription(6))) << k[0] << " " << k[1];
        EXPECT_FALSE(busy_);
    }
    EXPECT_TRUE(files().isEmpty());
}

// No check refuses a size that the chosen sections cannot reach: such a group never
// completes, and the run draws until Esc, then ends with its closing text. Negative counts
// are no refusal either.
TEST_F(ProbSectionRunTest, AGroupLargerThanItsSectionsRunsUntilEsc) {
    // Section 1 holds 240,000 bets and section 20 holds 222,969, so 300,000 and 230,000 are out of
    // reach for them. Sections 19 and 20 together hold 462,969, one fewer than the 462,970 asked
    // for. With -2 groups there is nothing to draw and the run ends by itself, while a size of
    // -100 draws until Esc.
    struct Case {
        bool unionRun;
        std::vector<int> sections;
        const char *group, *size;
        bool untilEsc;
    } cases[] = {
        {false, {1}, "1", "300000", true},     {false, {20}, "1", "230000", true},
        {false, {1, 20}, "1", "230000", true}, {true, {20}, "1", "230000", true},
        {true, {19, 20}, "1", "462970", true}, {false, {1}, "-2", "100", false},
        {false, {1}, "2", "-100", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.group << " x " << k.size);
        ProbSectionControls c = controls({}, QString::fromLatin1(k.group), QString::fromLatin1(k.size));
        for (int sec : k.sections) c.sections[size_t(sec - 1)] = true;
        c.output = dir_.path() + "/big";
        ProbSectionHooks h = hooks();
        int yields = 0;
        h.yield = [&] {
            // stop_ is still true from the case before, so later cases need the run to clear it at
            // its start; a leftover stop would end the drawing before 300 yields.
            if (++yields == 300) stop_ = true;
        };
        const ProbSectionResult r = RunProbSections(k.unionRun, c, h);
        EXPECT_FALSE(r.refused);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(yields >= 300, k.untilEsc);
        EXPECT_EQ(r.status, QStringLiteral("批量单注智能媒体生成完毕。"));
        EXPECT_TRUE(files("big").isEmpty());
        EXPECT_FALSE(busy_);
    }
}

TEST_F(ProbSectionRunTest, EscInTheThirdGroupLeavesTwoFiles) {
    ProbSectionHooks h = hooks();
    h.setProgress = [this](int32_t p) {
        // Progress 2 is reported once two groups are done, so the stop takes effect before the
        // third file is written.
        if (p == 2) stop_ = true;
    };
    const ProbSectionResult r = RunProbSections(false, controls({1}, "5", "100"), h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(files(), QStringList({"区间01第1组(100).txt", "区间01第2组(100).txt"}));
    // A run ended by Esc closes with the same text as a complete one; only the stopped flag tells
    // them apart.
    EXPECT_EQ(r.status, "批量单注智能媒体生成完毕。");
    EXPECT_FALSE(busy_);
}

TEST_F(ProbSectionRunTest, MissingOddsAndAnUnwritableFileAreReportedAsFailures) {
    ProbSectionResult r;
    // These are places in the table, not issue numbers: 1 has votes only, 2 has odds with a gap.
    for (int32_t issue : {1, 2}) {
        model::setCurrentIssueIndex(issue);
        ProbSectionControls c = controls({1}, "1", "10");
        c.basis = 1;
        // Should the run start drawing, Esc ends it after a while.
        ProbSectionHooks h = hooks();
        int yields = 0;
        h.yield = [&] {
            if (++yields == 2000) stop_ = true;
        };
        r = RunProbSections(false, c, h);
        // The missing odds are found after the run has started, so they count as a failure and not
        // as a refusal.
        EXPECT_TRUE(r.started) << issue;
        EXPECT_TRUE(r.failed) << issue;
        EXPECT_EQ(r.status, ProbSectionNoOddsText()) << issue;
        EXPECT_NE(r.status, ProbSectionDoneText()) << issue;
        EXPECT_TRUE(files().isEmpty()) << issue;
        EXPECT_FALSE(busy_) << issue;
    }

    // A folder in the way of the first group's file.
    model::setCurrentIssueIndex(0);
    // The folder carries the exact name of the file to be written, with an unpadded group number
    // because there is only one group, so the file cannot be created.
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/out/区间01第1组(10).txt"));
    r = RunProbSections(false, controls({1}, "1", "10"), hooks());
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.status.startsWith("批量单注智能媒体生成失败")) << r.status.toStdString();
    EXPECT_FALSE(busy_);
}

}  // namespace test_prob_section_run
