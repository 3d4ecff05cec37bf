/*
 * Runs the single-bet generator without a window and checks the files, messages and flags it
 * leaves. The fixture builds one issue with probabilities; controls() supplies texts as a user
 * would type them, run() adds the hooks and a fixed clock, and files() and lines() read back what
 * was written. Where two runs are compared, the shared random generator is seeded right before
 * each of them. In the tests N is the number of bets drawn per repetition, F the first rank kept,
 * S the number kept, K the repetitions and M the repetitions merged into one file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

#include "model/BetCodes.h"
#include "model/GenIntMedia.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/WriteFaults.h"
#include "tools/customgen/SkelvaneRun.h"

namespace test_skelvane_run {

using customgen::RunSkelvane;
using customgen::SkelvaneControls;
using customgen::SkelvaneHooks;
using customgen::SkelvaneResult;

// Month, hour, minute and second are single digits, so a missing leading zero would change the
// expected 20090613080509.
const QDateTime kSkelvaneNow(QDate(2009, 6, 13), QTime(8, 5, 9));

// Holds the temporary output folder, the flags shared with a run and the saved global basis. The
// model's state is global, so SetUp and TearDown bracket each test with a known one.
class SkelvaneRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + QLatin1Char('/');
        savedBasis_ = model::ExpectBasis;
        // Basis 0 ranks bets by the issue's probabilities, which is what expectOf() adds up.
        model::ExpectBasis = 0;
        model::ResetIssueTable();
        model::SetIssueList({2026201});
        model::IssueRecord& r = model::IssueTable()[0];
        r.Issue = 2026201;
        r.Odds.dim(14);
        for (int m = 0; m < 14; ++m) {
            // The favourite rotates through the results, so mixed-up rows would show. For m = 4
            // result 1 has odds 1.9, result 2 has 3.4 and result 0 has 5.2. Even at m = 13 the
            // favourite's 2.8 stays below 3.4.
            r.Odds(m % 3, m) = 1.5f + 0.1f * float(m);
            r.Odds((m + 1) % 3, m) = 3.4f;
            r.Odds((m + 2) % 3, m) = 5.2f;
        }
        model::CalcIssueArrays(0);
        model::setCurrentIssueIndex(0);
        model::setCurrentIssue(2026201);
        // Stops here if the probabilities were not derived, since later tests read or overwrite
        // Probs directly.
        ASSERT_TRUE(model::coversMatches(r.Probs));
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::ExpectBasis = savedBasis_;
        // A global switch of the model, put back so that a run's setting does not reach other
        // tests.
        model::IntEnhanced = false;
    }
    // Base case: 40 bets, 10 kept, 3 repetitions. The remaining fields keep their struct defaults,
    // and tests override just what they examine.
    SkelvaneControls controls(const QString& folder) const {
        SkelvaneControls c;
        c.folderText = folder;
        c.countText = QStringLiteral("40");
        c.sizeText = QStringLiteral("10");
        c.loopText = QStringLiteral("3");
        return c;
    }
    SkelvaneResult run(const SkelvaneControls& c, std::function<void()> yield = {}) {
        SkelvaneHooks h;
        h.report.status = [this](const QString& t) { statuses_ << t; };
        // The run works on the fixture's own flags, so a yield callback can set stop_ during the
        // run and the test can see busy_ cleared afterwards.
        h.busy = &busy_;
        h.stop = &stop_;
        h.yield = std::move(yield);
        h.clock = [] { return kSkelvaneNow; };
        return RunSkelvane(c, h);
    }
    // Sorting by name equals the order of writing because the numbers in the names are
    // zero-padded.
    QStringList files(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    static QStringList lines(const QString& path) { return text::readLines(path); }
    // The expectation of a written bet under the issue's probabilities.
    static float expectOf(const QString& line) {
        const model::IssueRecord* r = model::CurrentRecord();
        float e = 0;
        for (int m = 0; m < 14; ++m) {
            // A written bet has one character per match: '3' is row 0, '1' is row 1 and the
            // remaining one is row 2.
            const int o = line[m] == u'3' ? 0 : line[m] == u'1' ? 1 : 2;
            e += r->Probs(o, m);
        }
        return e;
    }

    QTemporaryDir dir_;
    QString root_;
    QStringList statuses_;
    bool busy_ = false, stop_ = false;
    int32_t savedBasis_ = 0;
};

TEST_F(SkelvaneRunTest, SeededRunsRepeatAndEveryBetIsWrittenInKeyOrder) {
    SkelvaneControls c = controls(root_ + QStringLiteral("a"));
    c.sizeText = QStringLiteral("40");  // F = 1, S = N
    c.loopText = QStringLiteral("2");
    // Seeding comes right before the run, as other draws from the global generator would shift the
    // sequence.
    vb::globalRnd().setSeed(4242);
    SkelvaneResult r = run(c);
    ASSERT_FALSE(r.refused) << r.status.toStdString();
    EXPECT_EQ(r.status, QStringLiteral("单注智能媒体生成完毕。"));
    EXPECT_EQ(r.files, 2);
    EXPECT_FALSE(busy_);
    const QStringList a = files(root_ + QStringLiteral("a"));
    ASSERT_EQ(a, (QStringList{QStringLiteral("智能单注_20090613080509(40)_1.txt"),
                              QStringLiteral("智能单注_20090613080509(40)_2.txt")}));
    const QString first = root_ + QStringLiteral("a/") + a[0];
    const QStringList all = lines(first);
    ASSERT_EQ(all.size(), 40);
    // With S = N the file holds the entire ranking, so neighbours must rise or be equal; equal
    // sums are allowed.
    for (int i = 1; i < all.size(); ++i) EXPECT_LE(expectOf(all[i - 1]), expectOf(all[i])) << i;
    // The last bet is also ended by CR LF, yet the file reads back as 40 lines, not 41.
    EXPECT_TRUE(text::readBytes(first).endsWith("\r\n"));
    EXPECT_EQ(all[0].size(), 14);

    c.folderText = root_ + QStringLiteral("b");
    vb::globalRnd().setSeed(4242);
    ASSERT_FALSE(run(c).refused);
    // Comparing the second file shows that the seed fixes later repetitions too, and that the
    // folder has no influence on the draws.
    EXPECT_EQ(text::readBytes(root_ + QStringLiteral("b/") + a[1]),
              text::readBytes(root_ + QStringLiteral("a/") + a[1]));

    // The S lowest are the head of the whole ranking; descending keeps the S highest.
    c.folderText = root_ + QStringLiteral("c");
    c.sizeText = QStringLiteral("7");
    c.loopText = QStringLiteral("1");
    vb::globalRnd().setSeed(4242);
    ASSERT_FALSE(run(c).refused);
    EXPECT_EQ(lines(root_ + QStringLiteral("c/智能单注_20090613080509(7)_1.txt")), all.mid(0, 7));
    c.descending = true;
    // With N = 40 and S = 7, rank 34 is the last valid start: 34 + 7 - 1 = 40.
    c.fromText = QStringLiteral("34");
    c.folderText = root_ + QStringLiteral("d");
    vb::globalRnd().setSeed(4242);
    ASSERT_FALSE(run(c).refused);
    QStringList highest = lines(root_ + QStringLiteral("d/智能单注_20090613080509(7)_1.txt"));
    ASSERT_EQ(highest.size(), 7);
    // Positions 34..40 of the falling order are the 7 lowest, in reverse.
    QStringList low = all.mid(0, 7);
    std::reverse(low.begin(), low.end());
    // Compared as sets, because bets with equal sums may stand in a different order in the two
    // directions; the falling order is checked separately below.
    EXPECT_EQ(QSet<QString>(highest.begin(), highest.end()), QSet<QString>(low.begin(), low.end()));
    for (int i = 1; i < highest.size(); ++i) EXPECT_GE(expectOf(highest[i - 1]), expectOf(highest[i]));
}

// A single bet is the draw of the media's own intelligent fill with no second result: for the
// same random number both take the same table entry at a match, also where the number times
// 1000 lies just below a whole number (a product in single precision rounds some of those up
// to the next entry). The test looks for such a number at a border between two results of a
// match's block and lets both draws meet it at that match.
TEST_F(SkelvaneRunTest, SingleBetsAreTheIntelligentFillsDraws) {
    const model::IssueRecord* r = model::CurrentRecord();
    ASSERT_NE(r, nullptr);
    const model::DrawTable table = model::BuildOutcomeTable(r->Probs);
    ASSERT_EQ(table.size(), size_t(model::kDrawTableSize));
    uint32_t found = 0;
    int match = -1;
    for (uint32_t x = 1; x < 0x1000000u && match < 0; ++x) {
        // A multiple of 2^-24 below 1 fits a float exactly, so rounding enters just with the
        // multiplication by 1000.
        const float rf = float(x) / 16777216.0f;
        // For x = 11744051 the product is 699.999988. In single precision that rounds to 700, in
        // double precision it truncates to 699, so the two pick different table entries.
        const int single = std::min(int(rf * 1000.0f), 999);
        const int exact = std::min(int(double(rf) * 1000.0), 999);
        if (single == exact) continue;
        for (int k = 0; k < 14 && match < 0; ++k)
            if ((table[size_t(k * 1000 + single)] & 15) != (table[size_t(k * 1000 + exact)] & 15)) {
                found = x;
                match = k;
            }
    }
    // Without such a number the comparison below could pass for either kind of rounding.
    ASSERT_GE(match, 0);
    // The state from which the draw of that match takes `found`: next() is s * A + C modulo
    // 2^24, one number per match.
    const uint32_t A = 0x43FD43FDu, C = 0xC39EC3u;
    uint32_t inv = A;
    // Newton's iteration for the inverse of an odd number modulo 2^32. A is its own inverse to 3
    // bits, and each step doubles that: 6, 12, 24, 48, so five steps are more than enough. The
    // unsigned wrap-around is intended.
    for (int i = 0; i < 5; ++i) inv *= 2u - A * inv;
    uint32_t seed = found;
    // Undoes one generator step per pass, match + 1 passes in total, because the draw for match 0
    // already advances the state once. Masking to 24 bits is valid since 2^24 divides 2^32.
    for (int k = 0; k <= match; ++k) seed = ((seed - C) * inv) & 0xFFFFFFu;
    vb::RndGenerator a, b;
    // Two generators in the same state, so neither draw uses up numbers of the other.
    a.setSeed(seed);
    b.setSeed(seed);
    customgen::SkelvaneDrawer drawer(table, r->Probs, false, a);
    model::StakeCode code = -1;
    float key = 0;
    ASSERT_TRUE(drawer.DrawSingleBet(code, key, false));
    model::IntMasks masks{};
    ASSERT_TRUE(model::GenIntMediaInto(table, 0, 0, 14, masks, b));
    const model::Stake stake = model::Code2Stake(code);
    // Equality with a single bit also shows that the fill added no second result at that match.
    for (int k = 0; k < 14; ++k) EXPECT_EQ(masks[size_t(k)], 1 << stake[size_t(k)]) << "match " << k + 1;
}

TEST_F(SkelvaneRunTest, TheExpectationBasisRanksTheBetsButDoesNotDrawThem) {
    // Vote shares that favour the outcome the odds make least likely.
    model::IssueRecord& rec = model::IssueTable()[0];
    rec.Votes.dim(14);
    for (int m = 0; m < 14; ++m)
        for (int o = 0; o < 3; ++o) rec.Votes(o, m) = 1.0f - rec.Probs(o, m) - 0.5f * float(o == 1);
    // Shares of 0.5, 0.3 and 0.2 become votes of 0.5, 0.2 and 0.8, so the two bases order the bets
    // differently. The votes need not add up to 1 here.
    SkelvaneControls c = controls(root_ + QStringLiteral("odds"));
    c.sizeText = QStringLiteral("40");
    c.loopText = QStringLiteral("1");
    const QString name = QStringLiteral("/智能单注_20090613080509(40)_1.txt");
    vb::globalRnd().setSeed(99);
    ASSERT_FALSE(run(c).refused);
    model::ExpectBasis = 1;
    c.folderText = root_ + QStringLiteral("votes");
    // The same seed as for the first run, so a difference between the files can come just from the
    // basis.
    vb::globalRnd().setSeed(99);
    ASSERT_FALSE(run(c).refused);
    const QStringList byOdds = lines(root_ + QStringLiteral("odds") + name);
    const QStringList byVotes = lines(root_ + QStringLiteral("votes") + name);
    ASSERT_EQ(byOdds.size(), 40);
    EXPECT_NE(byVotes, byOdds);
    QStringList a = byOdds, b = byVotes;
    a.sort();
    b.sort();
    // Sorting removes the ranking; equal lists then mean the same bets, duplicates included.
    EXPECT_EQ(a, b);  // the same draws
    auto voteExpect = [&rec](const QString& line) {
        float e = 0;
        for (int m = 0; m < 14; ++m) e += rec.Votes(line[m] == u'3' ? 0 : line[m] == u'1' ? 1 : 2, m);
        return e;
    };
    for (int i = 1; i < byVotes.size(); ++i)
        EXPECT_LE(voteExpect(byVotes[i - 1]), voteExpect(byVotes[i])) << i;
}

TEST_F(SkelvaneRunTest, EscAfterARepetitionKeepsTheFilesSoFar) {
    SkelvaneControls c = controls(root_ + QStringLiteral("esc"));
    // With N = 250 the yields at every hundredth draw run on across repetitions: draw 301 is draw
    // 51 of repetition 2.
    c.countText = QStringLiteral("250");
    c.loopText = QStringLiteral("5");
    int yields = 0;
    // Draws 1, 101, 201 of repetition 1, then 301 in repetition 2.
    const SkelvaneResult r = run(c, [&] {
        // The stop is set in the middle of repetition 2, which is still finished and written. That
        // gives two files out of five and the normal closing message.
        if (++yields == 4) stop_ = true;
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, QStringLiteral("单注智能媒体生成完毕。"));
    EXPECT_EQ(files(root_ + QStringLiteral("esc")).size(), 2);
    EXPECT_FALSE(busy_);
}

TEST_F(SkelvaneRunTest, UniqueBetsAcrossRepetitionsAndExhaustedSlots) {
    SkelvaneControls c = controls(root_ + QStringLiteral("u"));
    c.exclude = true;
    c.countText = QStringLiteral("500");
    c.sizeText = QStringLiteral("500");
    // 6 × 500 = 3000 bets must all differ, within a file as well as between files.
    c.loopText = QStringLiteral("6");
    ASSERT_EQ(run(c).files, 6);
    QSet<QString> seen;
    int total = 0;
    for (const QString& f : files(root_ + QStringLiteral("u"))) {
        for (const QString& l : lines(root_ + QStringLiteral("u/") + f)) {
            seen.insert(l);
            ++total;
        }
    }
    EXPECT_EQ(total, 3000);
    EXPECT_EQ(seen.size(), 3000);

    // One bet only can be drawn: the other slots stay empty, rank last and write nothing.
    model::IssueRecord& rec = model::IssueTable()[0];
    for (int m = 0; m < 14; ++m) {
        // A table of 1000 entries per match has no room for a share of 0.0002, which is a fifth of
        // an entry, so result 0 fills each block. Probs is set directly and must not be
        // recalculated from the odds afterwards.
        rec.Probs(0, m) = 0.9996f;
        rec.Probs(1, m) = 0.0002f;
        rec.Probs(2, m) = 0.0002f;
    }
    c.folderText = root_ + QStringLiteral("x");
    c.enhanced = false;
    c.countText = QStringLiteral("3");
    c.sizeText = QStringLiteral("3");
    c.loopText = QStringLiteral("2");
    const SkelvaneResult r = run(c);
    // Two repetitions of three slots make six, and the one possible bet fills the first: 6 - 1 =
    // 5.
    EXPECT_EQ(r.emptySlots, 5);
    EXPECT_EQ(r.status, QStringLiteral("单注智能媒体生成完毕。唯一化未能抽到新单注的位置：5个。"));
    const QStringList x = files(root_ + QStringLiteral("x"));
    ASSERT_EQ(x.size(), 2);
    EXPECT_EQ(lines(root_ + QStringLiteral("x/") + x[0]), QStringList{QStringLiteral("33333333333333")});
    // A repetition without a new bet still produces its file, with no bytes in it.
    EXPECT_TRUE(text::readBytes(root_ + QStringLiteral("x/") + x[1]).isEmpty());
}

TEST_F(SkelvaneRunTest, FileNamesOfPlainAndMergedRuns) {
    struct Case {
        const char* name;
        bool merge;
        const char* mergeText;
        const char* loop;
        QStringList first2;
        int count;
    };
    const QString p = QStringLiteral("智能单注_20090613080509");
    // Files number K / M rounded down, and the padding follows that number, not K: 100 / 5 = 20
    // gives two digits. M above K is cut to K, so 9 becomes 3 with one file. An empty M writes as
    // if merging were off.
    const Case cases[] = {
        {"plain100", false, "5", "100", {p + "(10)_001.txt", p + "(10)_002.txt"}, 100},
        {"merge5", true, "5", "100", {p + "(10×5)_01.txt", p + "(10×5)_02.txt"}, 20},
        {"k7m3", true, "3", "7", {p + "(10×3)_1.txt", p + "(10×3)_2.txt"}, 2},
        {"mOverK", true, "9", "3", {p + "(10×3)_1.txt"}, 1},
        {"emptyM", true, "", "9", {p + "(10)_1.txt", p + "(10)_2.txt"}, 9},
    };
    for (const Case& k : cases) {
        // Each case gets its own folder, since the files in it are counted.
        SkelvaneControls c = controls(root_ + QString::fromLatin1(k.name));
        c.countText = QStringLiteral("10");
        c.merge = k.merge;
        c.mergeText = QString::fromLatin1(k.mergeText);
        c.loopText = QString::fromLatin1(k.loop);
        const SkelvaneResult r = run(c);
        const QStringList f = files(root_ + QString::fromLatin1(k.name));
        EXPECT_EQ(f.size(), k.count) << k.name;
        EXPECT_EQ(r.files, k.count) << k.name;
        EXPECT_EQ(f.mid(0, int(k.first2.size())), k.first2) << k.name;
    }
    EXPECT_EQ(files(root_ + QStringLiteral("plain100")).last(), p + QStringLiteral("(10)_100.txt"));
    // Merged files hold their M repetitions; the last of K = 7, M = 3 is drawn, not written.
    EXPECT_EQ(lines(root_ + QStringLiteral("k7m3/") + p + QStringLiteral("(10×3)_2.txt")).size(), 30);

    // Other words in angle brackets stay; the tokens are replaced in their order.
    SkelvaneControls c = controls(root_ + QStringLiteral("tok"));
    // The last token lacks its closing bracket and must stay as typed, as must the unknown first
    // one.
    c.prefixText = QStringLiteral("<期号>_<日期>_<时间>_<日期时间>_<日期时");
    c.loopText = QStringLiteral("1");
    ASSERT_EQ(run(c).files, 1);
    EXPECT_EQ(files(root_ + QStringLiteral("tok")),
              QStringList{QStringLiteral("<期号>_20090613_080509_20090613080509_<日期时(10)_1.txt")});
}

TEST_F(SkelvaneRunTest, ChecksAndTheirMessages) {
    struct Case {
        const char *count, *from, *size, *loop, *message;
    };
    // Each row is valid up to the field under test, so the message also proves the order of
    // checks: count, selection, repetitions. 99999999999 does not fit in 32 bits. From 4 with size
    // 8 would end at rank 11 of 10.
    const Case cases[] = {
        {"", "1", "1", "1", "尚未设定单注智能媒体条数。"},
        {"0", "1", "1", "1", "单注智能媒体生成条数设置错误。"},
        {"99999999999", "1", "1", "1", "单注智能媒体生成条数设置错误。"},
        {"10", "", "1", "1", "尚未设定单注智能媒体的选取方式。"},
        {"10", "1", "x", "1", "尚未设定单注智能媒体的选取方式。"},
        {"10", "0", "1", "1", "单注智能媒体的选取方式设置无效。"},
        {"10", "11", "1", "1", "单注智能媒体的选取方式设置无效。"},
        {"10", "4", "8", "1", "单注智能媒体的选取方式设置无效。"},
        {"10", "1", "0", "1", "单注智能媒体的选取方式设置无效。"},
        {"10", "4", "7", "", "尚未设定重复操作次数。"},
        {"10", "4", "7", "0", "重复操作次数设置错误。"},
    };
    for (const Case& k : cases) {
        SkelvaneControls c = controls(root_ + QStringLiteral("chk"));
        c.countText = QString::fromLatin1(k.count);
        c.fromText = QString::fromLatin1(k.from);
        c.sizeText = QString::fromLatin1(k.size);
        c.loopText = QString::fromLatin1(k.loop);
        const SkelvaneResult r = run(c);
        EXPECT_TRUE(r.refused) << k.count << " " << k.from << " " << k.size << " " << k.loop;
        // The expected messages are UTF-8 literals, while the inputs above are plain ASCII and can
        // go through fromLatin1.
        EXPECT_EQ(r.status, QString::fromUtf8(k.message)) << k.count << " " << k.from << " " << k.size;
    }
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("chk")));  // the folder check comes later
    SkelvaneControls ok = controls(root_ + QStringLiteral("ok"));
    ok.countText = QStringLiteral("10");
    ok.fromText = QStringLiteral("4");
    ok.sizeText = QStringLiteral("7");  // S = N - F + 1
    EXPECT_FALSE(run(ok).refused);
    EXPECT_EQ(lines(root_ + QStringLiteral("ok/智能单注_20090613080509(7)_1.txt")).size(), 7);

    // A missing folder is made one level only.
    SkelvaneControls deep = controls(QStringLiteral("  ") + root_ + QStringLiteral("no/such  "));
    EXPECT_EQ(run(deep).status, QStringLiteral("尚未指定保存目录或指定的目录不存在。无法建立文件夹：") +
                                    root_ + QStringLiteral("no/such（文件夹不存在：") + root_ +
                                    QStringLiteral("no）"));
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("no")));
    SkelvaneControls none = controls(QString());
    EXPECT_EQ(run(none).status, QStringLiteral("尚未指定保存目录或指定的目录不存在。"));

    // No odds; a share of 0 (the table is emptied).
    SkelvaneControls c = controls(root_ + QStringLiteral("odds"));
    model::IssueRecord& rec = model::IssueTable()[0];
    // One zero probability, at result 1 of match 3, is enough to reject the issue, with a
    // different message than for missing probabilities.
    rec.Probs(1, 3) = 0;
    EXPECT_EQ(run(c).status, QStringLiteral("赔率数据不存在或格式错误，无法生成智能媒体。"));
    EXPECT_TRUE(model::OutcomeTable.empty());
    EXPECT_TRUE(QFileInfo(root_ + QStringLiteral("odds")).isDir());  // made before the odds check
    rec.Probs.clear();
    EXPECT_EQ(run(c).status, QStringLiteral("未找到有效的赔率数据，无法生成智能媒体。"));
    // No current issue at all gives the same message as an issue whose probabilities were cleared.
    model::setCurrentIssueIndex(-1);
    EXPECT_EQ(run(c).status, QStringLiteral("未找到有效的赔率数据，无法生成智能媒体。"));
    EXPECT_FALSE(busy_);
}

TEST_F(SkelvaneRunTest, AFailedWriteEndsTheRunWithItsReasonAndNoPartialFile) {
    SkelvaneControls c = controls(root_ + QStringLiteral("w"));
    c.loopText = QStringLiteral("3");
    {
        // The fault lasts as long as this block, so the second run below fails because of its path
        // and not because of the injected error.
        testing_support::WriteFaultScope fail(text::WriteStage::HalfData);
        const SkelvaneResult r = run(c);
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.status.startsWith(QStringLiteral("无法写入文件："))) << r.status.toStdString();
        EXPECT_EQ(r.files, 0);
    }
    // Hidden files are listed too, so a leftover temporary file would also be noticed.
    EXPECT_TRUE(QDir(root_ + QStringLiteral("w")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(busy_);
    // A prefix naming a folder that does not exist.
    c.prefixText = QStringLiteral("gone/智能单注");
    const SkelvaneResult r = run(c);
    EXPECT_TRUE(r.failed);
    EXPECT_NE(r.status, customgen::SkelvaneDoneText());
}

TEST(SkelvaneNames, PrefixAndFileName) {
    // Expects the combined token and the two separate ones to give the same digits, and an unknown
    // word in brackets to stay.
    EXPECT_EQ(customgen::SkelvanePrefix(QStringLiteral("a<日期时间>b<日期><时间><DATE>"), kSkelvaneNow),
              QStringLiteral("a20090613080509b20090613080509<DATE>"));
    // The numbers are size, repetitions merged, file number and digits. One merged repetition
    // leaves out the "×" part, and 7 in three digits becomes 007.
    EXPECT_EQ(customgen::SkelvaneFileName(QStringLiteral("/x/"), QStringLiteral("p"), 50, 1, 7, 3),
              QStringLiteral("/x/p(50)_007.txt"));
    EXPECT_EQ(customgen::SkelvaneFileName(QStringLiteral("/x/"), QStringLiteral("p"), 50, 5, 12, 2),
              QStringLiteral("/x/p(50×5)_12.txt"));
}

}  // namespace test_skelvane_run
