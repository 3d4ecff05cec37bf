// The combination cover and the streaming batch split: final counts against a brute-force
// count of the combinations each sub-bet passed in, the selection tests, the intermediate
// names, what a stop or a stale file leaves, and the split files byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/cover/ComboCover.h"
#include "tools/cover/StakeSplit.h"
#include "util/Combinations.h"

namespace test_combo_cover {

using namespace cover;

namespace {

QString put(const QString& dir, const QString& name, const QByteArray& text) {
    const QString p = dir + QLatin1Char('/') + name;
    testing_support::putBytes(p, text);
    return p;
}

// Media as masks at matches 1 and 2 (the others "3"), one line each.
QByteArray mediaLines(std::initializer_list<std::pair<const char*, const char*>> media) {
    QByteArray t;
    for (const auto& [a, b] : media) t += QByteArray("m\tx\t") + a + "-" + b + "-3-3-3-3-3-3-3-3-3-3-3-3\r\n";
    return t;
}

int digitMask(const char* item, int digit) {
    static const char kChar[3] = {'3', '1', '0'};
    return std::strchr(item, kChar[digit]) != nullptr;
}

QStringList linesOf(const QString& path) {
    const QByteArray b = testing_support::fileBytes(path);
    QStringList out;
    for (qsizetype i = 0; i + 16 <= b.size(); i += 16) out << QString::fromLatin1(b.mid(i, 14));
    return out;
}

}  // namespace

TEST(ComboCover, SelectionTestByCountAndByPrize) {
    // Count mode: the range as it stands; an uncovered sub-bet never passes "1-5".
    EXPECT_TRUE(InCoverRange(3, 9, 100, 0, 1, 5));
    EXPECT_FALSE(InCoverRange(0, 9, 100, 0, 1, 5));
    // Prize mode: 5,000,000 for an uncovered sub-bet, inside the default range.
    EXPECT_TRUE(InCoverRange(0, 9, 100, 1, 1000000, 5000000));
    EXPECT_FALSE(InCoverRange(0, 9, 100, 1, 1000000, 4999999));
    // Int(total × f / count): 1.3 below 14 matches, 0.91 with all 14.
    EXPECT_TRUE(InCoverRange(2, 9, 2000000, 1, 1299999, 1299999));
    EXPECT_TRUE(InCoverRange(2, 14, 2000000, 1, 909999, 910000));
    EXPECT_FALSE(InCoverRange(2, 14, 2000000, 1, 1299999, 1300000));
}

TEST(ComboCover, NamesAndModes) {
    EXPECT_EQ(ComboStepName(QStringLiteral("/d/out/pick.txt"), {0, 4, 11}, 12),
              QStringLiteral("/d/out/pick_01,05,12.txt"));
    EXPECT_EQ(ComboStepName(QStringLiteral("/d/out/pick.txt"), {0, 4, 8}, 9),
              QStringLiteral("/d/out/pick_1,5,9.txt"));
    EXPECT_EQ(ComboStepName(QStringLiteral("/d/a.b.txt"), {1, 2}, 3), QStringLiteral("/d/a_2,3.b.txt"));
    EXPECT_TRUE(ComboModes(2).isEmpty());
    EXPECT_EQ(ComboModes(5),
              (QStringList{QStringLiteral("5 选 2"), QStringLiteral("5 选 3"), QStringLiteral("5 选 4")}));
}

TEST(ComboCover, FinalCountsAreTheCombinationsEachSubBetPassedIn) {
    QTemporaryDir tmp;
    const std::vector<std::vector<std::pair<const char*, const char*>>> files = {
        {{"310", "31"}, {"3", "3"}}, {{"31", "310"}, {"0", "10"}}, {{"3", "1"}, {"10", "0"}, {"3", "3"}}};
    QStringList paths;
    for (size_t i = 0; i < files.size(); ++i) {
        QByteArray t;
        for (const auto& [a, b] : files[i]) t += mediaLines({{a, b}});
        paths << put(tmp.path(), QStringLiteral("f%1.txt").arg(i), t);
    }
    // Brute force: per pair of files, the sub-bets (match 1, match 2) whose count lies in 2..3.
    std::array<int, 9> finalCount{};
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}})
        for (int code = 0; code < 9; ++code) {
            int c = 0;
            for (int f : {x, y})
                for (const auto& [a, b] : files[size_t(f)])
                    c += digitMask(a, code / 3) && digitMask(b, code % 3);
            finalCount[size_t(code)] += c >= 2 && c <= 3 ? 1 : 0;
        }
    CoverState s;
    ComboRequest q;
    q.files = paths;
    q.games = {0, 1};
    q.k = 2;
    q.output = tmp.path() + QStringLiteral("/out.txt");
    q.range1 = QStringLiteral("2-3");
    q.range2 = QStringLiteral("1-3");
    int32_t started = 0, last = 0;
    CoverHooks h;
    h.start = [&](int32_t n, const QString&) { started = n; };
    h.progress = [&](int32_t v) { last = v; };
    const ComboResult r = RunComboCover(s, q, h);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(started, 4);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(r.intermediate.size(), 3);
    QStringList expected;
    for (int code = 0; code < 9; ++code) {
        EXPECT_EQ(s.CoverMap[size_t(code)], finalCount[size_t(code)]) << code;
        if (finalCount[size_t(code)] >= 1) {
            static const char kChar[3] = {'3', '1', '0'};
            expected << QString(QLatin1Char(kChar[code / 3])) + QLatin1Char(kChar[code % 3]) +
                            QString(12, QLatin1Char('*'));
        }
    }
    EXPECT_EQ(linesOf(q.output), expected);
    EXPECT_EQ(r.written, expected.size());
    EXPECT_EQ(r.status, QStringLiteral("媒体组合覆盖完毕，保存单注：%1注。").arg(expected.size()));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/out_1,2.txt")));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/out_2,3.txt")));

    // Without keeping them, the intermediate files go.
    q.keep = false;
    RunComboCover(s, q, h);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/out_1,2.txt")));
    EXPECT_TRUE(QFileInfo::exists(q.output));
}

TEST(ComboCover, StaleIntermediateFilesAreNotCountedAndEmptyStepsWriteEmptyFiles) {
    QTemporaryDir tmp;
    const QString a = put(tmp.path(), QStringLiteral("a.txt"), mediaLines({{"3", "3"}}));
    const QString b = put(tmp.path(), QStringLiteral("b.txt"), mediaLines({{"1", "1"}}));
    const QString none = put(tmp.path(), QStringLiteral("c.txt"), "no media\r\n");
    // A file of the name of the combination (b, c) from an earlier run: 5 lines of "00".
    const QString stale = tmp.path() + QStringLiteral("/out_2,3.txt");
    testing_support::putBytes(stale, QByteArray("00************\r\n").repeated(5));
    CoverState s;
    ComboRequest q;
    q.files = {a, b, none};
    q.games = {0, 1};
    q.k = 2;
    q.output = tmp.path() + QStringLiteral("/out.txt");
    q.range1 = QStringLiteral("1-5");
    q.range2 = QStringLiteral("2");
    const ComboResult r = RunComboCover(s, q);
    // Every pair holds a media, so every pair writes; (b, c) replaces the old file. 33 and 11
    // each passed in two pairs.
    EXPECT_EQ(r.intermediate.size(), 3);
    EXPECT_EQ(linesOf(stale), QStringList{QStringLiteral("11************")});
    EXPECT_EQ(linesOf(q.output),
              (QStringList{QStringLiteral("33************"), QStringLiteral("11************")}));

    // Two files without media: their combination writes nothing, and a stale file of that
    // name stays on disk but is not read by the final step.
    const QString none2 = put(tmp.path(), QStringLiteral("d.txt"), "no media\r\n");
    const QString stale2 = tmp.path() + QStringLiteral("/out2_2,3.txt");
    testing_support::putBytes(stale2, QByteArray("00************\r\n").repeated(5));
    q.files = {a, none, none2};
    q.output = tmp.path() + QStringLiteral("/out2.txt");
    q.range2 = QStringLiteral("1-9");
    const ComboResult r2 = RunComboCover(s, q);
    EXPECT_EQ(r2.intermediate.size(), 2);
    EXPECT_EQ(linesOf(stale2).size(), 5);
    EXPECT_EQ(linesOf(q.output), QStringList{QStringLiteral("33************")});

    // A first range that selects nothing leaves empty intermediate files.
    q.files = {a, b, none};
    q.output = tmp.path() + QStringLiteral("/out3.txt");
    q.range1 = QStringLiteral("7-9");
    const ComboResult r3 = RunComboCover(s, q);
    EXPECT_EQ(r3.intermediate.size(), 3);
    EXPECT_EQ(QFileInfo(tmp.path() + QStringLiteral("/out3_1,2.txt")).size(), 0);
    EXPECT_EQ(r3.status, QStringLiteral("媒体组合覆盖完毕，保存单注：0注。"));
    EXPECT_FALSE(QFileInfo::exists(q.output));  // the final step found no sub-bet at all
}

// The final step reads the step files as records: records ended by a LF alone (a step file
// saved again on Linux), CR LF and both mixed count alike, each record a media of one sub-bet.
TEST(ComboCover, StepFilesOfLfAndMixedRecordsCountAlike) {
    QTemporaryDir tmp;
    const QList<QByteArray> subBets = {"31************", "31************", "00************", "13************",
                                       "31************"};
    auto file = [&](const QString& name, const QList<QByteArray>& ends) {
        QByteArray b;
        for (qsizetype i = 0; i < subBets.size(); ++i) b += subBets[i] + ends[i % ends.size()];
        return put(tmp.path(), name, b);
    };
    const QString crlf = file(QStringLiteral("crlf.txt"), {"\r\n"});
    const QString lf = file(QStringLiteral("lf.txt"), {"\n"});
    const QString mixed = file(QStringLiteral("mixed.txt"), {"\n", "\r\n"});
    std::vector<int32_t> want(9, 0);
    want[size_t(0 * 3 + 1)] = 3;  // "31"
    want[size_t(2 * 3 + 2)] = 1;  // "00"
    want[size_t(1 * 3 + 0)] = 1;  // "13"
    for (const QString& path : {crlf, lf, mixed}) {
        CoverState s;
        const StepResult r =
            CoverAndSelect(s, {path}, {0, 1}, 0, 1, 9, tmp.path() + QStringLiteral("/out.txt"), {}, true);
        EXPECT_TRUE(r.ok) << path.toStdString();
        EXPECT_EQ(s.CoverMap, want) << path.toStdString();
        EXPECT_EQ(s.CoverTotalBets, 5.0f) << path.toStdString();
        EXPECT_EQ(linesOf(tmp.path() + QStringLiteral("/out.txt")),
                  (QStringList{QStringLiteral("31************"), QStringLiteral("13************"),
                               QStringLiteral("00************")}))
            << path.toStdString();
    }
}

TEST(ComboCover, PrizeModeAndAllFourteenMatches) {
    QTemporaryDir tmp;
    const QString a = put(tmp.path(), QStringLiteral("a.txt"), "m\tx\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    const QString b = put(tmp.path(), QStringLiteral("b.txt"), "m\tx\t1-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    CoverState s;
    std::vector<int32_t> all(14);
    for (int i = 0; i < 14; ++i) all[size_t(i)] = i;
    // Prize mode with the default range: the uncovered sub-bets (prize 5,000,000) pass; the
    // covered one has a prize of 0.
    StepResult r = CoverAndSelect(s, {a}, {0}, 1, 1000000, 5000000, tmp.path() + QStringLiteral("/p.txt"));
    EXPECT_EQ(linesOf(tmp.path() + QStringLiteral("/p.txt")),
              (QStringList{QStringLiteral("1*************"), QStringLiteral("0*************")}));
    // Count mode "1-5" never takes them.
    r = CoverAndSelect(s, {a}, {0}, 0, 1, 5, tmp.path() + QStringLiteral("/c.txt"));
    EXPECT_EQ(linesOf(tmp.path() + QStringLiteral("/c.txt")), QStringList{QStringLiteral("3*************")});
    // All 14 matches: no "*", and the factor 0.91 (2 sub-bets, prize Int(2 × 0.91 / 1) = 1).
    r = CoverAndSelect(s, {a, b}, all, 1, 1, 1, tmp.path() + QStringLiteral("/f.txt"));
    EXPECT_EQ(linesOf(tmp.path() + QStringLiteral("/f.txt")),
              (QStringList{QStringLiteral("33333333333333"), QStringLiteral("13333333333333")}));
    EXPECT_TRUE(s.CoverOpenGames.empty());
}

TEST(ComboCover, ChecksStopsAndAMissingOutputFolder) {
    QTemporaryDir tmp;
    const QString a = put(tmp.path(), QStringLiteral("a.txt"), mediaLines({{"3", "3"}}));
    CoverState s;
    ComboRequest q;
    q.range1 = q.range2 = QStringLiteral("1-5");
    q.k = 2;
    EXPECT_EQ(RunComboCover(s, q).status, QStringLiteral("尚未选择场次。"));
    q.games = {0, 1};
    EXPECT_EQ(RunComboCover(s, q).status, QStringLiteral("尚未添加媒体集文件。"));
    q.files = {a, a};
    EXPECT_EQ(RunComboCover(s, q).status, QStringLiteral("尚未选择组合方式，或组合方式设置错误。"));
    q.files = {a, a, a};
    EXPECT_EQ(RunComboCover(s, q).status, QStringLiteral("尚未指定组合覆盖输出文件。"));
    q.output = QStringLiteral("  ") + tmp.path() + QStringLiteral("/nowhere/out.txt ");
    q.range1 = QStringLiteral("1,2,3");
    EXPECT_EQ(RunComboCover(s, q).status, QStringLiteral("尚未设置组合覆盖选取范围，或范围设置错误。"));
    q.range1 = QStringLiteral("1-5");
    q.range2 = QStringLiteral("99999999999");
    EXPECT_EQ(RunComboCover(s, q).status, QStringLiteral("尚未设置最终覆盖选取范围，或范围设置错误。"));
    q.range2 = QStringLiteral("1-5");
    int started = 0;
    CoverHooks h;
    h.start = [&](int32_t, const QString&) { ++started; };
    EXPECT_EQ(RunComboCover(s, q, h).status, QStringLiteral("组合覆盖输出文件夹不存在。"));
    EXPECT_EQ(started, 0);

    // A stop: no final file; intermediate files kept or deleted as asked.
    q.output = tmp.path() + QStringLiteral("/out.txt");
    h.stopped = [] { return true; };
    ComboResult r = RunComboCover(s, q, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, QStringLiteral("媒体组合覆盖被终止。"));
    EXPECT_FALSE(QFileInfo::exists(q.output));
    int stopAfter = 2;  // the first step's file is written, the stop comes after it
    h.stopped = [&] { return --stopAfter < 0; };
    r = RunComboCover(s, q, h);
    EXPECT_EQ(r.intermediate, QStringList{tmp.path() + QStringLiteral("/out_1,2.txt")});
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/out_1,2.txt")));
    q.keep = false;
    stopAfter = 2;
    r = RunComboCover(s, q, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/out_1,2.txt")));

    // A step that cannot write its file: the run says so instead of its completion text.
    h.stopped = nullptr;
    q.keep = true;
    testing_support::WriteFaultScope faults(text::WriteStage::AtRename, QStringLiteral("out_1,3"));
    r = RunComboCover(s, q, h);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("媒体组合覆盖未能完成"))) << r.status.toStdString();
}

TEST(StakeSplit, EachMediaStreamsToItsFileInGetStakesOrder) {
    QTemporaryDir tmp;
    const QString week = put(tmp.path() + QStringLiteral("/m"), QStringLiteral("week.txt"),
                             "a\tx\t31-1-0-3-1-0-3-1-0-3-1-0-310-30\r\n"  // 2 × 3 × 2 = 12 bets
                             "not media\r\n"
                             "b\tx\t3-1-0-3-1-0-3-1-0-3-1-31-31-30\r\n");  // 8 bets
    BatchSplitResult r = RunBatchSplit({week, tmp.path() + QStringLiteral("/m/gone.zsm")}, QString());
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.media, 2);
    EXPECT_EQ(r.records, 20);
    const QString dir = tmp.path() + QStringLiteral("/m/week");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("week_1(12).txt"), QStringLiteral("week_2(8).txt")}));
    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("/m/gone")).isDir());
    const QStringList first = linesOf(dir + QStringLiteral("/week_1(12).txt"));
    ASSERT_EQ(first.size(), 12);
    EXPECT_EQ(first[0], QStringLiteral("31031031031033"));
    EXPECT_EQ(first[1], QStringLiteral("31031031031030"));
    EXPECT_EQ(first[2], QStringLiteral("31031031031013"));
    EXPECT_EQ(first[6], QStringLiteral("11031031031033"));
    // The same bets as the media's table.
    model::cQuarnelby q;
    q.setComboStd(QStringLiteral("31-1-0-3-1-0-3-1-0-3-1-0-310-30"));
    const model::StakeTable t = q.GetStakes();
    std::vector<model::Stake> rows(size_t(t.Count()));
    for (int32_t i = 0; i < t.Count(); ++i)
        for (int m = 0; m < 14; ++m) rows[size_t(i)][size_t(m)] = t.at(m, i);
    EXPECT_EQ(testing_support::fileBytes(dir + QStringLiteral("/week_1(12).txt")),
              model::Stakes2Text(rows).toLatin1());

    // Into one folder; a stop after the first media.
    QTemporaryDir out;
    int calls = 0;
    BatchSplitHooks h;
    h.stopped = [&] { return ++calls >= 1; };
    r = RunBatchSplit({week}, out.path() + QLatin1Char('/'), h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(QDir(out.path() + QStringLiteral("/week")).entryList(QDir::Files),
              QStringList{QStringLiteral("week_1(12).txt")});

    // A file that cannot be written ends the run and says so.
    testing_support::WriteFaultScope faults(text::WriteStage::HalfData, QStringLiteral("week_2("));
    r = RunBatchSplit({week}, out.path() + QLatin1Char('/'));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.media, 1);
    EXPECT_TRUE(BatchSplitFailureText(r).contains(QStringLiteral("week_2(8).txt")));
}

// A mode with more combinations than a run can step through is refused before its table is
// built (33 选 16 would ask for about 1.2e9 columns); the largest allowed count still runs the
// usual checks after it.
TEST(ComboCover, AModeOfTooManyCombinationsIsRefusedBeforeItsTableIsBuilt) {
    QTemporaryDir tmp;
    CoverState s;
    ComboRequest q;
    for (int i = 0; i < 33; ++i) q.files << tmp.path() + QStringLiteral("/m%1.txt").arg(i);
    q.games = {0, 1};
    q.k = 16;
    q.output = tmp.path() + QStringLiteral("/out.txt");
    q.range1 = QStringLiteral("1-5");
    q.range2 = QStringLiteral("1-5");
    ComboResult r = RunComboCover(s, q);
    EXPECT_EQ(
        r.status,
        QStringLiteral("组合方式“33 选 16”共有1166803110种组合，超过100000种，无法运行，请选择较少的组合。"));
    EXPECT_FALSE(QFileInfo::exists(q.output));
    EXPECT_EQ(util::CombinationCount(33, 16, kMaxComboSteps), kMaxComboSteps + 1);
    EXPECT_EQ(util::CombinationCount(33, 16, INT64_MAX / 64), 1166803110);
    EXPECT_EQ(util::CombinationCount(9, 5, 1000), 126);
    EXPECT_EQ(util::CombinationCount(5, 0, 1000), 0);
    // 17 选 8 = 24310 combinations: not refused for its size (the missing output folder is
    // what stops it).
    q.files = q.files.mid(0, 17);
    q.k = 8;
    q.output = tmp.path() + QStringLiteral("/no-such-folder/out.txt");
    r = RunComboCover(s, q);
    EXPECT_EQ(r.status, QStringLiteral("组合覆盖输出文件夹不存在。"));
}

}  // namespace test_combo_cover
