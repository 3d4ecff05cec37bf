#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbRnd.h"
#include "support/WriteFaults.h"
#include "tools/genvariants/IntBatMRoutines.h"
#include "tools/genvariants/IntBatMRun.h"

namespace test_int_bat_m_run {

using genvariants::ExpectMedia;
using genvariants::IntBatMControls;
using genvariants::IntBatMHooks;
using genvariants::IntBatMResult;
using genvariants::PickMediaPair;
using Masks = model::IntMasks;

Masks masksOf(std::initializer_list<int> v) {
    Masks m{};
    size_t i = 0;
    for (int x : v) m[i++] = uint8_t(x);
    return m;
}

ExpectMedia entry(const Masks& m, float e) {
    ExpectMedia x;
    x.Items = m;
    x.Expect = e;
    return x;
}

class IntBatMTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        generate::BetCountIndex();
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + QLatin1Char('/');
        savedDistribution_ = model::StakeDistribution;
        model::ResetIssueTable();
        model::SetIssueList({2026301});
        model::IssueRecord& r = model::IssueTable()[0];
        r.Issue = 2026301;
        r.Odds.dim(14);
        for (int m = 0; m < 14; ++m) {
            r.Odds(0, m) = 2.5f;
            r.Odds(1, m) = 3.0f;
            r.Odds(2, m) = 2.8f;
        }
        model::CalcIssueArrays(0);
        model::setCurrentIssueIndex(0);
        model::setCurrentIssue(2026301);
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::StakeDistribution = savedDistribution_;
        model::IntEnhanced = false;
        model::OutcomeTable.clear();
    }
    IntBatMControls controls(const QString& name) const {
        IntBatMControls c;
        c.output = root_ + name;
        c.gamesText = QStringLiteral("14");
        c.mediaText = QStringLiteral("1[14,0,0]");
        c.basis = 0;
        c.countText = QStringLiteral("100");
        c.repeatText = QStringLiteral("9");
        c.fixedSeed = true;
        return c;
    }
    IntBatMResult run(const IntBatMControls& c, std::function<void()> yield = {}) {
        IntBatMHooks h;
        h.report.status = [this](const QString& t) { statuses_ << t; };
        h.busy = &busy_;
        h.stop = &stop_;
        h.yield = std::move(yield);
        return genvariants::RunIntBatM(c, h);
    }
    static QStringList linesOf(const QString& path) { return text::readLines(path); }

    QTemporaryDir dir_;
    QString root_;
    QStringList statuses_;
    bool busy_ = false, stop_ = false;
    model::OutcomeShares savedDistribution_;
};

// ---- the routines ---------------------------------------------------------------------------

TEST_F(IntBatMTest, MediaExpectation) {
    const Masks full = masksOf({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    const model::OutcomeShares& probs = model::CurrentRecord()->Probs;
    EXPECT_EQ(genvariants::MediaExpectOf(full, &probs), 14.0f);
    EXPECT_EQ(genvariants::MediaExpectOf(full, nullptr), 14.0f);
    const Masks nine = masksOf({7, 7, 0, 7, 7, 0, 7, 7, 0, 7, 7, 0, 7, 0});
    EXPECT_EQ(genvariants::MediaExpectOf(nine, &probs), 9.0f);
    EXPECT_EQ(genvariants::MediaExpectOf(nine, nullptr), 9.0f);
    const Masks single = masksOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(genvariants::MediaExpectOf(single, &probs), probs(0, 0));
    EXPECT_EQ(genvariants::MediaExpectOf(single, nullptr), float(1.0 / 3.0));

    // On the shared table: 14 triples; without a table the masks are empty and the
    // expectation 0.
    model::OutcomeTable.clear();
    float expect = 5;
    EXPECT_TRUE(genvariants::GenMediaExpect(14, 0, 14, expect).empty());
    EXPECT_EQ(expect, 0.0f);
    model::OutcomeTable = model::BuildOutcomeTable(probs);
    const std::vector<uint8_t> m = genvariants::GenMediaExpect(14, 0, 14, expect);
    EXPECT_EQ(m, std::vector<uint8_t>(14, 7));
    EXPECT_EQ(expect, 14.0f);
    // A media of 9 games: five empty masks.
    const std::vector<uint8_t> g9 = genvariants::GenMediaExpect(0, 0, 9, expect);
    ASSERT_EQ(g9.size(), 14u);
    EXPECT_EQ(std::count(g9.begin(), g9.end(), uint8_t(0)), 5);
}

TEST(IntBatMPick, ChosenAndPartner) {
    const Masks a = masksOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const Masks one = masksOf({1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});   // agrees at one match
    const Masks none = masksOf({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});  // at none
    const Masks two = masksOf({1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});   // at two
    int32_t chosen = -7, partner = -7;
    EXPECT_FALSE(PickMediaPair({}, true, chosen, partner));
    EXPECT_EQ(chosen, -7);

    // All equal: index 0 both ways (and no partner among equal media).
    const std::vector<ExpectMedia> equal = {entry(a, 5), entry(a, 5), entry(a, 5)};
    for (bool highest : {false, true}) {
        EXPECT_FALSE(PickMediaPair(equal, highest, chosen, partner));
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(partner, -7);
    }
    // Two media agreeing at exactly one match: each is the other's partner.
    const std::vector<ExpectMedia> pair = {entry(a, 4), entry(one, 6)};
    EXPECT_TRUE(PickMediaPair(pair, false, chosen, partner));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(partner, 1);
    EXPECT_TRUE(PickMediaPair(pair, true, chosen, partner));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(partner, 0);
    partner = -7;
    EXPECT_FALSE(
        PickMediaPair(std::vector<ExpectMedia>{entry(a, 4), entry(none, 6)}, false, chosen, partner));
    EXPECT_EQ(partner, -7);
    // The first qualifying partner in batch order; 12 differences are none; equal lowest
    // expectations take the earliest.
    const std::vector<ExpectMedia> batch = {entry(two, 3), entry(a, 2),   entry(none, 9),
                                            entry(one, 8), entry(one, 2), entry(one, 7)};
    EXPECT_TRUE(PickMediaPair(batch, false, chosen, partner));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(partner, 3);
    partner = -7;
    EXPECT_FALSE(PickMediaPair(batch, true, chosen, partner));  // none of them agrees once with it
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(partner, -7);
    EXPECT_FALSE(PickMediaPair(std::vector<ExpectMedia>{entry(a, 1), entry(two, 1)}, false, chosen, partner));
}

TEST(IntBatMLines, EachFormatByteForByte) {
    const Masks m = masksOf({1, 2, 4, 3, 5, 6, 7, 0, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(genvariants::IntBatMPairLine(0, m, QStringLiteral("07"), u'A'),
              QStringLiteral("智能媒体\t媒体_07A\t3-1-0-31-30-10-310-?-3-3-3-3-3-3"));
    EXPECT_EQ(genvariants::IntBatMPairLine(1, m, QStringLiteral("07"), u'B'),
              QStringLiteral("Y|媒体07B|310(31)(30)(10)(310)#333333|0-14|0-14|保留"));
    EXPECT_EQ(genvariants::IntBatMPairLine(2, m, QStringLiteral("07"), u'A'),
              QStringLiteral("310(31)(30)(10)(310)#333333"));
}

TEST_F(IntBatMTest, BetCountListOfNineGames) {
    QStringList want;
    for (const model::BetCountRecord& r : model::BetCountTable)
        if (r.Triples + r.Doubles <= 9) want << QString::number(r.BetCount);
    EXPECT_EQ(genvariants::IntBatMBetCountList(9), want.join(QStringLiteral(", ")));
    EXPECT_TRUE(genvariants::IntBatMBetCountList(9).startsWith(QStringLiteral("1, 2, 3, 4, ")));
    EXPECT_TRUE(genvariants::IntBatMBetCountList(0).isEmpty());
}

// ---- the run ------------------------------------------------------------------------------

TEST_F(IntBatMTest, PairsAreWrittenNumberedAndScreened) {
    IntBatMControls c = controls(QStringLiteral("out.txt"));
    c.format = 0;
    const IntBatMResult r = run(c);
    ASSERT_FALSE(r.refused) << r.status.toStdString();
    ASSERT_GT(r.pairs, 0);
    EXPECT_EQ(r.status, genvariants::IntBatMDoneText(r.pairs));
    EXPECT_EQ(statuses_.last(), QStringLiteral("批量智能媒体生成并筛选完毕。总计输出：%1组。").arg(r.pairs));
    const QStringList lines = linesOf(root_ + QStringLiteral("out.txt"));
    ASSERT_EQ(lines.size(), 2 * r.pairs);
    static const QRegularExpression kLine(
        QStringLiteral("^智能媒体\t媒体_(\\d)([AB])\t([310](-[310]){13})$"));
    for (int i = 0; i < lines.size(); i += 2) {
        const auto a = kLine.match(lines[i]), b = kLine.match(lines[i + 1]);
        ASSERT_TRUE(a.hasMatch() && b.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(a.captured(1), QString::number(i / 2 + 1));  // repeat 9: one digit
        EXPECT_EQ(a.captured(2), QStringLiteral("A"));
        EXPECT_EQ(b.captured(2), QStringLiteral("B"));
        const QStringList x = a.captured(3).split(u'-'), y = b.captured(3).split(u'-');
        int differ = 0;
        for (int k = 0; k < 14; ++k) differ += x[k] != y[k] ? 1 : 0;
        EXPECT_EQ(differ, 13);
    }
    // A second run while one is going on is refused and touches nothing.
    busy_ = true;
    const IntBatMResult second = run(controls(QStringLiteral("second.txt")));
    EXPECT_FALSE(second.started);
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("second.txt")));
    busy_ = false;
    // A fixed start gives the same file again.
    const QByteArray first = text::readBytes(root_ + QStringLiteral("out.txt"));
    ASSERT_FALSE(run(c).refused);
    EXPECT_EQ(text::readBytes(root_ + QStringLiteral("out.txt")), first);
    EXPECT_FALSE(busy_);
}

TEST_F(IntBatMTest, NumberWidthsFollowTheRepeatCount) {
    struct Case {
        const char* repeat;
        const char* firstNumber;
    };
    for (const Case k : {Case{"10", "01"}, Case{"1000", "0001"}}) {
        IntBatMControls c = controls(QStringLiteral("n.txt"));
        c.format = 1;
        c.repeatText = QString::fromLatin1(k.repeat);
        c.countText = QStringLiteral("60");
        ASSERT_GT(run(c).pairs, 0) << k.repeat;
        const QStringList lines = linesOf(root_ + QStringLiteral("n.txt"));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Y|媒体") + QString::fromLatin1(k.firstNumber) +
                                        QStringLiteral("A|")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|0-14|0-14|保留")));
    }
}

TEST_F(IntBatMTest, FewerGamesLeaveEmptyMatches) {
    IntBatMControls c = controls(QStringLiteral("g.txt"));
    c.gamesText = QStringLiteral("9");
    c.countText = QStringLiteral("300");
    c.repeatText = QStringLiteral("3");
    for (int format : {0, 2}) {
        c.format = format;
        const IntBatMResult r = run(c);
        ASSERT_GT(r.pairs, 0);
        for (const QString& l : linesOf(root_ + QStringLiteral("g.txt"))) {
            if (format == 0) EXPECT_EQ(l.section(u'\t', 2).count(u'?'), 5) << l.toStdString();
            if (format == 2) EXPECT_EQ(l.count(u'#'), 5) << l.toStdString();
        }
    }
}

TEST_F(IntBatMTest, NoPairAnEmptiedFileAndZeroPairs) {
    ASSERT_TRUE(text::writeTextAtomic(root_ + QStringLiteral("old.txt"), QStringLiteral("old\r\n")));
    IntBatMControls c = controls(QStringLiteral("old.txt"));
    c.countText = QStringLiteral("1");
    IntBatMResult r = run(c);
    EXPECT_EQ(r.pairs, 0);
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成并筛选完毕。总计输出：0组。"));
    EXPECT_TRUE(QFileInfo::exists(root_ + QStringLiteral("old.txt")));
    EXPECT_TRUE(text::readBytes(root_ + QStringLiteral("old.txt")).isEmpty());
    // Fourteen triples: every media equal, never a partner.
    c.countText = QStringLiteral("20");
    c.mediaText = QStringLiteral("4782969[0,0,14]");
    r = run(c);
    EXPECT_EQ(r.pairs, 0);
    EXPECT_FALSE(r.refused);
}

TEST_F(IntBatMTest, BasesAndChecks) {
    struct Case {
        const char *output, *games, *repeat, *count, *media, *message;
    };
    const Case cases[] = {
        {"  ", "14", "9", "9", "1[14,0,0]", "尚未设置输出文件。"},
        {"c.txt", "0", "9", "9", "1[14,0,0]", "任选场次设置错误。"},
        {"c.txt", "15", "9", "9", "1[14,0,0]", "任选场次设置错误。"},
        {"c.txt", "x", "9", "9", "1[14,0,0]", "任选场次设置错误。"},
        {"c.txt", "14", "", "9", "1[14,0,0]", "生成条数/重复次数设置错误。"},
        {"c.txt", "14", "9", "a", "1[14,0,0]", "生成条数/重复次数设置错误。"},
        {"c.txt", "14", "9", "9", "", "指定的媒体注数类型无效。"},
        {"c.txt", "9", "9", "9", "4782969[0,0,14]", "指定的媒体注数类型无效。"},
        {"c.txt", "14", "0", "9", "1[14,0,0]", "生成条数/重复次数不能设置为零。"},
        {"c.txt", "14", "9", "0", "1[14,0,0]", "生成条数/重复次数不能设置为零。"},
    };
    for (const Case& k : cases) {
        IntBatMControls c = controls(QString::fromLatin1(k.output));
        if (QString::fromLatin1(k.output).trimmed().isEmpty()) c.output = QString::fromLatin1(k.output);
        c.gamesText = QString::fromLatin1(k.games);
        c.repeatText = QString::fromLatin1(k.repeat);
        c.countText = QString::fromLatin1(k.count);
        c.mediaText = QString::fromLatin1(k.media);
        const IntBatMResult r = run(c);
        EXPECT_TRUE(r.refused) << k.message;
        EXPECT_EQ(r.status, QString::fromUtf8(k.message));
    }
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("c.txt")));
    // count x repeat beyond a Long: the failure's description, nothing written.
    IntBatMControls big = controls(QStringLiteral("c.txt"));
    big.countText = QStringLiteral("100000");
    big.repeatText = QStringLiteral("100000");
    IntBatMResult r = run(big);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.status, vb::standardDescription(6));
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("c.txt")));

    // No votes; no odds; an odds table with a zero share.
    IntBatMControls c = controls(QStringLiteral("c.txt"));
    c.basis = 1;
    EXPECT_EQ(run(c).status, QStringLiteral("没有有效的投票数据。"));
    model::IssueRecord& rec = model::IssueTable()[0];
    c.basis = 0;
    rec.Probs(2, 5) = 0;
    EXPECT_EQ(run(c).status, QStringLiteral("智能媒体生成依据的数据有错误。"));
    rec.Probs.clear();
    EXPECT_EQ(run(c).status, QStringLiteral("没有有效的赔率数据。"));
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("c.txt")));

    // Basis 2 without a distribution: thirds, left in place; every media of a batch has the
    // same expectation (no probabilities), so the first is always the first of the pair.
    model::StakeDistribution.clear();
    c.basis = 2;
    r = run(c);
    EXPECT_FALSE(r.refused) << r.status.toStdString();
    ASSERT_TRUE(model::coversMatches(model::StakeDistribution));
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(model::StakeDistribution(0, k), 1.0f / 3.0f);
        EXPECT_EQ(model::StakeDistribution(1, k), 1.0f - 1.0f / 3.0f - 1.0f / 3.0f);
        EXPECT_EQ(model::StakeDistribution(2, k), 1.0f / 3.0f);
    }
}

// The screening weighs media by the current issue's odds as they stood at the start: an
// issue list built again during a turn (other odds, the records moved) changes nothing.
TEST_F(IntBatMTest, AnIssueListRebuiltDuringATurnLeavesTheRunOnItsOdds) {
    const IntBatMControls c = controls(QStringLiteral("kept.txt"));
    ASSERT_FALSE(run(c).refused);
    const QByteArray undisturbed = text::readBytes(root_ + QStringLiteral("kept.txt"));
    bool rebuilt = false;
    const IntBatMResult r = run(c, [&] {
        if (rebuilt) return;
        rebuilt = true;
        model::ResetIssueTable();
        model::SetIssueList({2026301, 2026302});
        for (int32_t i = 0; i < 2; ++i) {
            model::IssueRecord& rec = model::IssueTable()[size_t(i)];
            rec.Issue = 2026301 + i;
            rec.Odds.dim(14);
            for (int m = 0; m < 14; ++m) {
                rec.Odds(0, m) = 1.2f + 0.3f * float(m % 5);
                rec.Odds(1, m) = 4.0f;
                rec.Odds(2, m) = 9.0f - 0.5f * float(m % 4);
            }
            model::CalcIssueArrays(i);
        }
        model::setCurrentIssueIndex(0);
    });
    ASSERT_TRUE(rebuilt);
    ASSERT_FALSE(r.refused) << r.status.toStdString();
    EXPECT_EQ(text::readBytes(root_ + QStringLiteral("kept.txt")), undisturbed);
}

// A draw that the kernel cannot complete (the stake distribution gives "0" no entry in twelve
// matches, and the triple must go to one of them) is no media: the run ends with the failure,
// no empty media enters a batch, and the old file stays.
TEST_F(IntBatMTest, ADrawTheTableCannotCompleteEndsTheRun) {
    model::StakeDistribution.dim(model::kMatches);
    for (int k = 0; k < model::kMatches; ++k) {
        const bool scarce = k < 12;
        model::StakeDistribution(0, k) = scarce ? 0.6f : 1.0f / 3.0f;
        model::StakeDistribution(1, k) = scarce ? 0.3996f : 1.0f / 3.0f;
        model::StakeDistribution(2, k) = scarce ? 0.0004f : 1.0f / 3.0f;
    }
    const QString target = root_ + QStringLiteral("scarce.txt");
    for (const char* games : {"13", "14"}) {
        SCOPED_TRACE(games);
        ASSERT_TRUE(text::writeTextAtomic(target, QStringLiteral("old line\r\n")));
        IntBatMControls c = controls(QStringLiteral("scarce.txt"));
        c.basis = 2;
        c.gamesText = QString::fromLatin1(games);
        c.mediaText = QStringLiteral("3[12,0,1]");
        c.countText = QStringLiteral("100");
        c.repeatText = QStringLiteral("5");
        const IntBatMResult r = run(c);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.status, QStringLiteral("无法生成注数为3的媒体。"));
        EXPECT_EQ(r.pairs, 0);
        EXPECT_EQ(text::readText(target), QStringLiteral("old line\r\n"));
        EXPECT_FALSE(busy_);
    }
}

TEST_F(IntBatMTest, EscEndsAfterTheBatchWithThePairsSoFar) {
    IntBatMControls c = controls(QStringLiteral("esc.txt"));
    c.countText = QStringLiteral("600");
    c.repeatText = QStringLiteral("50");
    int yields = 0;
    // Media 1, 244, 487 of batch 1, then the turn after batch 1, then media 730 of batch 2.
    const IntBatMResult r = run(c, [&] {
        if (++yields == 5) stop_ = true;
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_LE(r.pairs, 2);
    EXPECT_EQ(r.status, genvariants::IntBatMDoneText(r.pairs));
    EXPECT_EQ(linesOf(root_ + QStringLiteral("esc.txt")).size(), 2 * r.pairs);
    EXPECT_FALSE(busy_);
}

TEST_F(IntBatMTest, AFailedWriteLeavesTheOldFile) {
    const QString target = root_ + QStringLiteral("keep.txt");
    testing_support::expectFailedWritesKeepTarget(
        target, [&] { ASSERT_TRUE(text::writeTextAtomic(target, QStringLiteral("old line\r\n"))); },
        [&] {
            const IntBatMResult r = run(controls(QStringLiteral("keep.txt")));
            EXPECT_FALSE(r.status.startsWith(QStringLiteral("批量智能媒体生成并筛选完毕")));
            return !r.failed;
        });
    EXPECT_FALSE(busy_);
}

}  // namespace test_int_bat_m_run
