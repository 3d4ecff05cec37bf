/*
 * Runs whole generation requests through RunIntRequest and checks what reaches the main window or
 * the disk. IntMode selects the route: 1 fills the media list, 2 writes one file, 3 writes a file
 * per group and 4 works through a task list. A Recorder stands in for the window by supplying the
 * hooks and keeping what they receive. The requests read the current issue and the stake
 * distribution from global tables, so the fixture fills these before each test and clears them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "generate/BetCountIndex.h"
#include "generate/IntRuns.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"

namespace test_int_runs {

using generate::IntRequest;
using generate::IntRunHooks;
using generate::IntRunResult;

// Gives all 14 matches the same three shares, in the row order "3", "1", "0".
model::OutcomeShares sharesOf(float a, float b, float c) {
    model::OutcomeShares s(14);
    for (int m = 0; m < 14; ++m) {
        s(0, m) = a;
        s(1, m) = b;
        s(2, m) = c;
    }
    return s;
}

// A request names its bet count by row in the bet count list, not by the count itself, so tests
// translate it here.
int32_t rowOf(int32_t betCount) { return generate::BetCountRow(QString::number(betCount)); }

// Records what a run hands the main window.
struct Recorder {
    // The hooks capture this, so a Recorder must stay alive and in place while a run uses them.
    std::vector<model::cQuarnelby> media;
    QStringList status;
    int batches = 0, open = 0, panels = 0, starts = 0, stops = 0;
    QStringList sizes;  // the list's state at each sizing of its columns
    QString caption;
    // A length of -1 means progress was never started, which differs from a run of 0 media.
    int32_t length = -1, last = 0;
    IntRunHooks hooks() {
        IntRunHooks h;
        h.addMedia = [this](const model::cQuarnelby& q) {
            media.push_back(q);
            return true;
        };
        h.beginAdd = [this] {
            ++batches;
            ++open;
        };
        h.endAdd = [this] { --open; };
        h.writeMediaPanel = [this] { ++panels; };
        h.autoSizeColumns = [this] {
            // Records how many media had arrived and whether a batch was still open, so sizing too
            // early or inside a batch changes the text.
            sizes << QStringLiteral("%1 media, %2").arg(media.size()).arg(open ? "adding" : "shown");
        };
        h.startProgress = [this](int32_t len, const QString& c) {
            ++starts;
            length = len;
            caption = c;
        };
        h.setProgress = [this](int32_t v) { last = v; };
        h.stopProgress = [this] { ++stops; };
        h.status = [this](const QString& s) { status << s; };
        return h;
    }
};

class IntRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data file has to exist before LoadGlobalData reads it.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        model::ResetIssueTable();
        model::SetIssueList({2009068, 2009069});
        // SetIssueList creates the rows, so the record is taken only afterwards. Index 1 is the
        // second issue of the list, 2009069.
        model::IssueRecord& r = model::IssueTable()[1];
        r.Issue = 2009069;
        r.Probs = sharesOf(0.5f, 0.3f, 0.2f);
        r.Votes = sharesOf(0.4f, 0.4f, 0.2f);
        // The current index and the current issue number are separate globals and must name the
        // same record.
        model::setCurrentIssueIndex(1);
        model::setCurrentIssue(2009069);
        model::IntEnhanced = false;
        model::IntReverse = false;
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        // The tables outlive a test, so anything left here would be seen by the next one.
        model::ResetIssueTable();
        model::StakeDistribution = model::OutcomeShares();
        model::OutcomeTable.clear();
    }
    // Builds a mode 1 request. Tests for the file modes start from it and change IntMode.
    IntRequest single(int32_t betCount, int32_t count) const {
        IntRequest r;
        r.IntMode = 1;
        r.IntBetIndex = rowOf(betCount);
        r.IntMediaCount = count;
        return r;
    }
    QTemporaryDir dir_;
};

// Names are padded to the digits of the media count: 1000 media start at 0001, while 9 media get
// no padding. The author joins the label of the basis with the bet count in brackets.
TEST_F(IntRunsTest, SingleRunNamesAndAuthors) {
    Recorder rec;
    IntRunResult res = generate::RunIntRequest(single(1296, 1000), rec.hooks());
    EXPECT_TRUE(res.ran && res.ok);
    ASSERT_EQ(rec.media.size(), 1000u);
    EXPECT_EQ(rec.media.front().Name(), QStringLiteral("智能媒体0001"));
    // Index 41 counts from 0, so it holds number 42.
    EXPECT_EQ(rec.media[41].Name(), QStringLiteral("智能媒体0042"));
    EXPECT_EQ(rec.media.back().Name(), QStringLiteral("智能媒体1000"));
    for (const model::cQuarnelby& q : rec.media) {
        EXPECT_EQ(q.Author(), QStringLiteral("赔率虚拟[1296]"));
        EXPECT_EQ(q.Amount(), 1296);
    }
    EXPECT_EQ(rec.status.back(), QStringLiteral("智能媒体生成完毕。"));
    EXPECT_EQ(rec.caption, QStringLiteral("智能媒体生成"));
    EXPECT_EQ(rec.length, 1000);
    EXPECT_EQ(rec.last, 1000);
    EXPECT_EQ(rec.batches, 1);
    // A batch that was begun but not ended would leave this above 0.
    EXPECT_EQ(rec.open, 0);
    EXPECT_EQ(rec.stops, 1);
    EXPECT_EQ(rec.panels, 1);
    // The columns are sized once, when every row is in the list.
    EXPECT_EQ(rec.sizes, QStringList{QStringLiteral("1000 media, shown")});
    // The run leaves its table in the global: 14 matches of 1000 entries each.
    EXPECT_EQ(model::OutcomeTable.size(), 14000u);

    Recorder nine;
    IntRequest r = single(8, 9);
    r.IntBasedOn = 1;
    generate::RunIntRequest(r, nine.hooks());
    ASSERT_EQ(nine.media.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(nine.media[size_t(i)].Name(), QStringLiteral("智能媒体%1").arg(i + 1));
    EXPECT_EQ(nine.media[0].Author(), QStringLiteral("投票虚拟[8]"));

    // No media asked for: nothing added, still finished.
    Recorder none;
    generate::RunIntRequest(single(8, 0), none.hooks());
    EXPECT_TRUE(none.media.empty());
    EXPECT_EQ(none.status.back(), QStringLiteral("智能媒体生成完毕。"));
}

TEST_F(IntRunsTest, SameSeedGivesTheSameMedia) {
    IntRequest r = single(432, 50);
    r.IntSame = true;
    Recorder a, b;
    generate::RunIntRequest(r, a.hooks());
    // Moving the source shows that equal media come from the reset IntSame asks for, not from a
    // source that happened to stand still.
    vb::Rnd();  // the source moved on between the runs
    generate::RunIntRequest(r, b.hooks());
    ASSERT_EQ(a.media.size(), 50u);
    ASSERT_EQ(b.media.size(), 50u);
    bool allSame = true, anyDiffer = false;
    for (size_t i = 0; i < 50; ++i) {
        allSame = allSame && a.media[i].masks() == b.media[i].masks();
        // Without this check, a run that produced one identical media 50 times would also pass.
        if (i > 0) anyDiffer = anyDiffer || a.media[i].masks() != a.media[0].masks();
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDiffer);
}

// Mode 0 and bet row -1 both count as cancelled, and such a run returns before it touches the
// table, the random source or the window. Unusable basis data also gives ran = false, but with a
// status text.
TEST_F(IntRunsTest, CancelledAndUnusableRequests) {
    Recorder rec;
    // The five-entry table and the seed 12345 are markers that show whether a cancelled run
    // changed anything.
    model::OutcomeTable.assign(5, 1);
    vb::globalRnd().setSeed(12345);
    IntRequest cancelled = single(8, 10);
    cancelled.IntMode = 0;
    EXPECT_FALSE(generate::RunIntRequest(cancelled, rec.hooks()).ran);
    cancelled = single(8, 10);
    cancelled.IntBetIndex = -1;
    EXPECT_FALSE(generate::RunIntRequest(cancelled, rec.hooks()).ran);
    EXPECT_EQ(model::OutcomeTable.size(), 5u);  // untouched
    EXPECT_EQ(vb::globalRnd().seed(), 12345u);  // and the random source neither seeded nor drawn
    EXPECT_TRUE(rec.media.empty());
    EXPECT_TRUE(rec.status.isEmpty());

    // Shares with a 0 give no table: the run says so and adds nothing.
    model::StakeDistribution = sharesOf(0.5f, 0.5f, 0.0f);
    IntRequest r = single(8, 10);
    r.IntBasedOn = 2;
    IntRunResult res = generate::RunIntRequest(r, rec.hooks());
    EXPECT_FALSE(res.ran);
    EXPECT_EQ(rec.status.back(), QStringLiteral("引用的数据不存在或格式错误，无法生成智能媒体。"));
    EXPECT_TRUE(rec.media.empty());
    // The recorder served all three requests, so none of them started the progress display.
    EXPECT_EQ(rec.starts, 0);

    // The dialog's basis checks.
    QString why;
    EXPECT_TRUE(generate::BasisUsable(0, &why));
    model::StakeDistribution = model::OutcomeShares();
    EXPECT_FALSE(generate::BasisUsable(2, &why));
    EXPECT_EQ(why, QStringLiteral("没有有效的注码分布数据，无法生成媒体。"));
    // Votes for 13 matches instead of 14 count as no valid votes.
    model::IssueTable()[1].Votes = model::OutcomeShares(13);
    EXPECT_FALSE(generate::BasisUsable(1, &why));
    EXPECT_EQ(why, QStringLiteral("没有有效的投票数据，无法生成媒体。"));
    // With no current issue there is no record to take odds from, so basis 0, usable a moment ago,
    // is refused.
    model::setCurrentIssueIndex(-1);
    EXPECT_FALSE(generate::BasisUsable(0, &why));
    EXPECT_EQ(why, QStringLiteral("没有有效的赔率数据，无法生成媒体。"));
}

// Mode 2 sends nothing to the list. Each line holds 14 picks joined by "-", one character per
// result.
TEST_F(IntRunsTest, ExportToOneFile) {
    IntRequest r = single(72, 20);
    r.IntMode = 2;
    r.IntExportFile = dir_.filePath(QStringLiteral("out.txt"));
    Recorder rec;
    IntRunResult res = generate::RunIntRequest(r, rec.hooks());
    EXPECT_TRUE(res.ok);
    EXPECT_TRUE(rec.media.empty());
    EXPECT_EQ(rec.status.back(), QStringLiteral("智能媒体导出完毕。"));
    EXPECT_EQ(rec.caption, QStringLiteral("导出智能媒体"));
    const QStringList lines = text::readLines(r.IntExportFile);
    ASSERT_EQ(lines.size(), 20);
    for (const QString& l : lines) {
        const QStringList items = l.split(QLatin1Char('-'));
        ASSERT_EQ(items.size(), 14) << l.toStdString();
        int bets = 1;
        // The bet count is the product of the pick lengths: two triples and three doubles give 3 *
        // 3 * 2 * 2 * 2 = 72.
        for (const QString& it : items) bets *= int(it.size());
        EXPECT_EQ(bets, 72) << l.toStdString();
    }
    EXPECT_TRUE(text::readBytes(r.IntExportFile).endsWith("\r\n"));

    // A file that cannot be written is reported, not announced as done.
    Recorder bad;
    // out.txt already exists as a file, so it cannot serve as a folder and the write must fail.
    r.IntExportFile = dir_.filePath(QStringLiteral("out.txt/x.txt"));
    res = generate::RunIntRequest(r, bad.hooks());
    // A failed write still counts as a run that took place: ran stays true, ok turns false, and
    // the progress display is closed once.
    EXPECT_TRUE(res.ran);
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(bad.status.back().startsWith(QStringLiteral("智能媒体导出失败")));
    EXPECT_EQ(bad.stops, 1);
}

// Progress covers the whole run, 3 groups of 5 making 15, while the media numbers start again at 1
// in each file.
TEST_F(IntRunsTest, GroupFiles) {
    IntRequest r = single(8, 5);
    r.IntMode = 3;
    r.IntGroupCount = 3;
    r.IntExportFolder = dir_.path();
    Recorder rec;
    IntRunResult res = generate::RunIntRequest(r, rec.hooks());
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(res.made, 15);
    EXPECT_EQ(rec.status.back(), QStringLiteral("智能媒体分组导出完毕。"));
    EXPECT_EQ(rec.length, 15);
    EXPECT_EQ(rec.last, 15);
    for (int g = 1; g <= 3; ++g) {
        const QStringList lines = text::readLines(dir_.filePath(QStringLiteral("09069.mt=%1").arg(g)));
        ASSERT_EQ(lines.size(), 5) << g;
        for (int m = 1; m <= 5; ++m) EXPECT_TRUE(lines[m - 1].startsWith(QStringLiteral("赔率%1=").arg(m)));
    }
    // The name uses the last five digits of the issue, keeping the leading zero: 2009069 gives
    // 09069. The group number is padded to the digits of the group count, so 1 of 12 becomes 01.
    EXPECT_EQ(generate::IntGroupFileName(QStringLiteral("/x"), 2009069, 1, 12),
              QStringLiteral("/x/09069.mt=01"));

    // Twelve groups of 10 media pad both numbers.
    r.IntGroupCount = 12;
    r.IntMediaCount = 10;
    r.IntBasedOn = 1;
    generate::RunIntRequest(r, rec.hooks());
    const QStringList lines = text::readLines(dir_.filePath(QStringLiteral("09069.mt=12")));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("投票01=")));

    // A folder that is gone runs the single run into the working set instead.
    r.IntExportFolder = dir_.filePath(QStringLiteral("gone"));
    Recorder fallback;
    generate::RunIntRequest(r, fallback.hooks());
    // The fallback makes the media of one group, 10, not the 120 of twelve groups.
    EXPECT_EQ(fallback.media.size(), 10u);
}

TEST_F(IntRunsTest, TaskListRun) {
    IntRequest r;
    r.IntMode = 4;
    r.IntBetIndex = 0;
    // Each task pairs a bet count with a number of media. IntTaskTotal is the sum, 3 + 10 = 13,
    // and matches both the two-digit names and the progress length.
    r.IntTasks = {{8, 3}, {2048, 10}};
    r.IntTaskTotal = 13;
    Recorder rec;
    generate::RunIntRequest(r, rec.hooks());
    ASSERT_EQ(rec.media.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(rec.media[size_t(i)].Name(),
                  QStringLiteral("智能媒体%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Numbering runs on across tasks, so media 1 to 3 have 8 bets and media 4 to 13 have 2048.
        const int bets = i < 3 ? 8 : 2048;
        EXPECT_EQ(rec.media[size_t(i)].Author(), QStringLiteral("赔率虚拟[%1]").arg(bets));
        EXPECT_EQ(rec.media[size_t(i)].Amount(), bets);
    }
    EXPECT_EQ(rec.status.back(), QStringLiteral("智能媒体生成完毕。"));
    EXPECT_EQ(rec.length, 13);
    EXPECT_EQ(rec.panels, 1);
    // Both tasks share one sizing of the columns, made after the last media is in.
    EXPECT_EQ(rec.sizes, QStringList{QStringLiteral("13 media, shown")});
}

}  // namespace test_int_runs
