// Refreshing issue records from their files, selecting and switching the current issue.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"

namespace test_issuefiles_refresh {

using namespace formats;
using model::IssueRecord;

namespace {

// The bundled example issues: 2026001 .. 2026003 complete, 2026004 without a result file.
class IssueRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(testing_support::copyExamples(tmp_.path()));
        root_ = tmp_.path() + QStringLiteral("/Media/");
        app::SetStoreRoot(root_);
        model::ResetIssueTable();
        model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }
    QString file(int32_t issue, const QString& suffix) {
        return root_ + QStringLiteral("toto-%1/toto-%1-%2").arg(issue).arg(suffix);
    }
    // Moves a file's modification time forward, as an edit would.
    static void touch(const QString& path, int seconds = 5) {
        namespace fs = std::filesystem;
        const fs::path p = path.toStdString();
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(seconds));
    }

    QTemporaryDir tmp_;
    QString root_;
};

}  // namespace

TEST_F(IssueRefreshTest, ReloadsOnlyWhatChanged) {
    IssueRecord rec;
    EXPECT_EQ(RefreshIssueRecord(2026002, rec, 0), 1 | 2 | 4 | 8 | 16);
    EXPECT_EQ(rec.Title, QStringLiteral("东陆联赛第2轮"));
    EXPECT_GT(rec.CloseDate, 0);
    EXPECT_EQ(rec.Teams.UBound(), 13);
    EXPECT_EQ(rec.Odds.UBound(), 13);  // read from "-Odds.txt"
    EXPECT_EQ(rec.Votes.UBound(), 13);
    EXPECT_EQ(rec.Results.size(), 14u);
    EXPECT_EQ(rec.Results[6], 3);  // the postponed match
    EXPECT_EQ(rec.Prizes.size(), 8u);
    EXPECT_EQ(rec.Issue, 0);  // the refresh does not mark the record loaded
    const IssueRecord first = rec;

    // Nothing touched: nothing reloaded, nothing changed.
    EXPECT_EQ(RefreshIssueRecord(2026002, rec, 0), 0);
    EXPECT_EQ(rec.Odds, first.Odds);
    EXPECT_EQ(rec.VoteDate, first.VoteDate);

    // Only the vote file touched.
    touch(file(2026002, QStringLiteral("vote.txt")));
    EXPECT_EQ(RefreshIssueRecord(2026002, rec, 0), 4);
    EXPECT_GT(rec.VoteDate, first.VoteDate);

    // The result file with both lines gives 24.
    touch(file(2026002, QStringLiteral("result.txt")));
    EXPECT_EQ(RefreshIssueRecord(2026002, rec, 0), 24);

    // The odds file deleted: odds emptied, no bit, the old date kept.
    ASSERT_TRUE(QFile::remove(file(2026002, QStringLiteral("Odds.txt"))));
    EXPECT_EQ(RefreshIssueRecord(2026002, rec, 0), 0);
    EXPECT_EQ(rec.Odds.UBound(), -1);
    EXPECT_EQ(rec.OddsDate, first.OddsDate);
}

TEST_F(IssueRefreshTest, MissingAndShortFiles) {
    // An issue without any file: nothing read, every table empty.
    IssueRecord none;
    none.Odds.dim(14);
    none.Results.assign(14, 0);
    EXPECT_EQ(RefreshIssueRecord(2030001, none, 0), 0);
    EXPECT_EQ(none.Odds.UBound(), -1);
    EXPECT_EQ(none.Teams.UBound(), -1);
    EXPECT_EQ(none.TeamIds.UBound(), -1);
    EXPECT_EQ(none.Votes.UBound(), -1);
    EXPECT_TRUE(none.Results.empty());
    EXPECT_TRUE(none.Prizes.empty());

    // Issue 2026004 has no result file yet.
    IssueRecord rec;
    EXPECT_EQ(RefreshIssueRecord(2026004, rec, 0), 1 | 2 | 4);

    // A game file cut to 13 matches keeps the old date, so the next call reads it again.
    QStringList lines = text::readLines(file(2026003, QStringLiteral("game.txt")));
    lines.removeLast();
    ASSERT_TRUE(text::writeLinesAtomic(file(2026003, QStringLiteral("game.txt")), lines));
    IssueRecord short3;
    EXPECT_EQ(RefreshIssueRecord(2026003, short3, 0), 2 | 4 | 8 | 16);
    EXPECT_EQ(short3.GameDate, 0);
    EXPECT_EQ(short3.Teams.UBound(), 13);  // the rows read stay
    EXPECT_EQ(RefreshIssueRecord(2026003, short3, 0), 0);
    lines << QStringLiteral("甲队-乙队");
    ASSERT_TRUE(text::writeLinesAtomic(file(2026003, QStringLiteral("game.txt")), lines));
    EXPECT_EQ(RefreshIssueRecord(2026003, short3, 0), 1);
}

TEST_F(IssueRefreshTest, SelectAndLoadOnce) {
    ASSERT_EQ(model::IssueTable().size(), 4u);
    EXPECT_FALSE(SelectIssue(4));
    EXPECT_EQ(model::CurrentIssueIndex(), -1);
    ASSERT_TRUE(SelectIssue(2));
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_EQ(model::CurrentIssue(), 2026003);
    ASSERT_NE(model::CurrentRecord(), nullptr);
    EXPECT_EQ(model::CurrentRecord()->Title, QStringLiteral("东陆联赛第3轮"));
    EXPECT_EQ(model::CurrentRecord()->ChoiceOrder.size(), 14u);  // derived
    EXPECT_EQ(model::CurrentRecord()->Probs.UBound(), 13);

    ASSERT_TRUE(EnsureIssueLoaded(0));
    IssueRecord& r0 = model::IssueTable()[0];
    EXPECT_EQ(r0.Issue, 2026001);
    EXPECT_EQ(r0.Probs.UBound(), 13);
    // Once loaded it is not reloaded, even when its files change.
    touch(file(2026001, QStringLiteral("vote.txt")));
    const double voteDate = r0.VoteDate;
    ASSERT_TRUE(EnsureIssueLoaded(0));
    EXPECT_EQ(r0.VoteDate, voteDate);
    EXPECT_FALSE(EnsureIssueLoaded(9));
}

TEST_F(IssueRefreshTest, SwitchGuardRestoresTheCurrentIssueOnEveryPath) {
    ASSERT_TRUE(SelectIssue(3));
    const IssueRecord before = model::IssueTable()[3];

    {
        IssueSwitchGuard g(2026001);
        EXPECT_TRUE(g.Switched());
        EXPECT_EQ(model::CurrentIssueIndex(), 0);
        EXPECT_EQ(model::CurrentRecord()->Odds.UBound(), 13);
        EXPECT_EQ(model::CurrentRecord()->ChoiceOrder.size(), 14u);
        EXPECT_EQ(model::CurrentIssue(), 2026004);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 3);
    EXPECT_EQ(model::CurrentIssue(), 2026004);
    EXPECT_EQ(model::IssueTable()[3].Odds, before.Odds);
    EXPECT_EQ(model::IssueTable()[3].ChoiceOrder, before.ChoiceOrder);

    // An error passing through the evaluation.
    try {
        IssueSwitchGuard g(2026002);
        EXPECT_EQ(model::CurrentIssueIndex(), 1);
        throw std::runtime_error("evaluation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 3);

    // The restored record is refreshed: a result that arrived meanwhile is picked up.
    {
        IssueSwitchGuard g(2026001);
        ASSERT_EQ(SaveResultFile(2026004, std::vector<int32_t>(14, 0), {}), IssueFileOk);
    }
    EXPECT_EQ(model::CurrentRecord()->Results, std::vector<int32_t>(14, 0));
    EXPECT_GE(model::CurrentRecord()->FirstHits, 1);

    // An issue that is not listed leaves the current issue alone.
    {
        IssueSwitchGuard g(2099001);
        EXPECT_FALSE(g.Switched());
        EXPECT_EQ(model::CurrentIssueIndex(), 3);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 3);

    // Switching to the current issue itself changes nothing on the way out.
    {
        IssueSwitchGuard g(2026004);
        EXPECT_EQ(model::CurrentIssueIndex(), 3);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 3);

    // No issue current before: back to none.
    model::setCurrentIssueIndex(-1);
    {
        IssueSwitchGuard g(2026003);
        EXPECT_EQ(model::CurrentIssueIndex(), 2);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), -1);
}

}  // namespace test_issuefiles_refresh
